// The phone wizard's last step: the voucher checked, built into the queued-voucher payload and queued for
// the office PC, then the pending list in the wizard's place.
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "models/account_model.h"
#include "models/user.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/api/user_messages.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>
#include <QPointer>

namespace vd = voucher_draft;

namespace {
// Off unless a developer turns the category's debug level on (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(payloadDump, "velmora.voucher_wizard.payload", QtInfoMsg)

const QString kSubmitPrefix = QStringLiteral("[VOUCHER_WIZARD] ");

// The payload as indented JSON between markers, for a developer reading the console: it holds GSTINs and
// addresses, so it goes to a debug category only, never the diagnostic sink, a file or the sync log.
void debugDumpQueuePayload(const voucher_queue::VoucherQueuePayload& p, bool invoice) {
  if (!payloadDump().isDebugEnabled()) return;
  QStringList lines;
  lines << QStringLiteral("[VOUCHER_WIZARD] ---- queue payload ----")
        << QStringLiteral("[VOUCHER_WIZARD] mode %1, %2 item(s), %3 entr(ies), e-way %4")
               .arg(invoice ? "invoice" : "generic")
               .arg(p.items.size())
               .arg(p.entries.size())
               .arg(p.eway ? "yes" : "no")
        << QString::fromStdString(p.toJson().dump(2)) << QStringLiteral("[VOUCHER_WIZARD] ---- end ----");
  qCDebug(payloadDump).noquote() << lines.join(QLatin1Char('\n'));
}
}  // namespace

vd::QueueTexts MobileAddVoucherWizardScreenState::queueTexts() const {
  vd::QueueTexts t = queueTexts_;
  t.date = voucherDate_.date();
  t.remoteId = remoteId_;
  t.narration = narration_;
  t.reference = reference_;
  if (t.companyGstin.trimmed().isEmpty()) t.companyGstin = companyGstin_.value_or(QString());
  return t;
}

vd::QueuePayloadOutcome MobileAddVoucherWizardScreenState::buildPayload() const {
  if (vd::isInventoryMode(draft_)) return vd::buildInvoicePayload(draft_, figures_, queueTexts());
  return vd::buildGenericPayload(draft_, queueTexts());
}

void MobileAddVoucherWizardScreenState::submit() { launchAndLog(submitFlow(), kSubmitPrefix); }

QCoro::Task<void> MobileAddVoucherWizardScreenState::submitFlow() {
  if (submitting_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;

  const MobileVoucherWizardServicesPtr services = services_;  // kept for the awaits: new services may replace it
  auto membershipJob = services->membership();
  const std::optional<AccountMembership> membership = co_await std::move(membershipJob);
  if (!ScreenState::stillShown(self)) co_return;
  if (!membership || !membership->canSyncData()) {
    MessageHelper::showError(me, services->restrictionMessage(QStringLiteral("queue vouchers")));
    co_return;
  }
  if (!me->user_ || !me->companyGuid_ || me->companyGuid_->isEmpty()) {
    MessageHelper::showError(me, QStringLiteral("Please log in and pick a company first."));
    co_return;
  }
  for (int s = 0; s < me->stepCount(); ++s)
    if (me->blockedBy(s)) co_return;

  const bool invoice = vd::isInventoryMode(me->draft_);
  if (invoice && vd::hasEwayInput(me->draft_)) {
    const bool go = co_await me->confirmEwayNotice();
    if (!go || !ScreenState::stillShown(self)) co_return;
  }

  vd::QueuePayloadOutcome built = me->buildPayload();
  if (!built.payload) {
    MessageHelper::showError(me, built.refusal);
    co_return;
  }
  me->submitting_ = true;
  me->refresh();
  debugDumpQueuePayload(*built.payload, invoice);

  voucher_queue::PendingVoucher voucher;
  voucher.remoteId = me->remoteId_;
  voucher.userIdentifier = QString::number(me->user_->userId);
  voucher.companyGuid = *me->companyGuid_;
  voucher.payload = std::move(*built.payload);
  try {
    auto enqueueJob = services->enqueue(std::move(voucher));
    co_await std::move(enqueueJob);
  } catch (const std::exception& e) {
    if (!ScreenState::stillShown(self)) co_return;
    MessageHelper::showError(me, UserMessages::friendly(&e, QStringLiteral("queue this voucher")));
    me->submitting_ = false;
    me->refresh();
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  MessageHelper::showSuccess(me, QStringLiteral("Queued. Your Windows app will post it to Tally."));
  co_await Clock::instance().sleep(std::chrono::milliseconds(300));
  if (!ScreenState::stillShown(self)) co_return;
  // In the wizard's place, so going back from the list does not come back here.
  Navigator::instance().replace(ScreenIds::pendingVouchers);
}
