/*
 * Shows a user's queued vouchers as cards, reloads them while the screen is shown, and cancels
 * those that are still waiting. start() reads the stored user first, since each reload asks the
 * queue by that user's id. Each reply is turned into cards by cardFor() and reaches the model only
 * when something changed. rows_ keeps a second copy of the cards, which body() and cancel() read.
 * A reply that arrives after the screen is gone or a newer reload has begun is dropped. A cancel
 * ends in a silent reload, so the list shows what the queue now holds.
 */
#include "screens/mobile/mobile_pending_vouchers_screen.h"

#include "core/json.h"
#include "models/user.h"
#include "kits/base/app_colors.h"
#include "services/api/queue_api.h"
#include "services/api/user_messages.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "services/voucher_queue/queued_voucher_failure.h"
#include "utils/period_label.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

#include <QPointer>
#include <QTimer>

using voucher_queue::PendingVoucherRow;

namespace {
const QString kMobilePendingLogPrefix = QStringLiteral("[PENDING_VOUCHERS] ");
// Five seconds between timer ticks.
constexpr int kReloadMs = 5000;

// The one rule for what may be cancelled. It decides both whether a card offers the action and
// whether cancel() goes ahead, so the two can't disagree.
bool cancellable(const QString& status) { return status == QLatin1String("queued") || status == QLatin1String("held"); }
}  // namespace

QCoro::Task<std::optional<QString>> PendingVouchersServices::storedUser() { return SecureStorage::getUser(); }

QCoro::Task<std::vector<voucher_queue::PendingVoucherRow>> PendingVouchersServices::listForUser(QString userId) {
  return voucher_queue::CloudVoucherQueueService::instance().listForUser(std::move(userId));
}

QCoro::Task<bool> PendingVouchersServices::cancelQueued(QString remoteId, QString userId, QString companyGuid) {
  return voucher_queue::CloudVoucherQueueService::instance().cancelQueued(std::move(remoteId), std::move(userId),
                                                                           std::move(companyGuid));
}

// The argument order turns round here: the company comes first in this call and second in the
// API's. Both are strings, so a mix-up would compile.
QCoro::Task<bool> PendingVouchersServices::discardHeld(QString companyGuid, QString remoteId) {
  return QueueApi::instance().discardHeld(std::move(remoteId), std::move(companyGuid));
}

MobilePendingVouchersScreenState::MobilePendingVouchersScreenState(QObject* parent)
    : ScreenState(parent),
      timer_(new QTimer(this)),
      cards_(new KeyedListModel<PendingVoucherCard>({{"remoteId", &PendingVoucherCard::key},
                                                     {"status", &PendingVoucherCard::status},
                                                     {"tone", &PendingVoucherCard::tone},
                                                     {"icon", &PendingVoucherCard::icon},
                                                     {"badge", &PendingVoucherCard::badge},
                                                     {"amountText", &PendingVoucherCard::amountText},
                                                     {"dateText", &PendingVoucherCard::dateText},
                                                     {"narration", &PendingVoucherCard::narration},
                                                     {"countsText", &PendingVoucherCard::countsText},
                                                     {"tallyIdText", &PendingVoucherCard::tallyIdText},
                                                     {"failureText", &PendingVoucherCard::failureText},
                                                     {"failureDetail", &PendingVoucherCard::failureDetail},
                                                     {"heldText", &PendingVoucherCard::heldText},
                                                     {"unreadableText", &PendingVoucherCard::unreadableText},
                                                     {"canCancel", &PendingVoucherCard::canCancel}},
                                                    [](const PendingVoucherCard& c) { return c.key; }, this)) {
  setLogPrefix(kMobilePendingLogPrefix);
  // The first frame shows the spinner.
  setLoading(true);
  timer_->setInterval(kReloadMs);
  connect(timer_, &QTimer::timeout, this, &MobilePendingVouchersScreenState::tick);
  // body() is worked out from the loading flag and the error text, so a change of either must also
  // announce the body.
  for (auto signal : {&ScreenState::loadingChanged, &ScreenState::errorTextChanged})
    connect(this, signal, this, &MobilePendingVouchersScreenState::bodyChanged);
}

MobilePendingVouchersScreenState::~MobilePendingVouchersScreenState() = default;

void MobilePendingVouchersScreenState::setServices(PendingVouchersServicesPtr services) { services_ = std::move(services); }

void MobilePendingVouchersScreenState::start() {
  // Must come before the first load, because refresh() returns at once while the screen isn't
  // shown.
  setShown(true);
  launchAndLog(initAndRefresh(), kMobilePendingLogPrefix);
  // The timer doesn't wait for the user to be read; until then refresh() finds no user and
  // returns.
  timer_->start();
}

// Besides ending the ticks, this makes a refresh launched later return before it asks the queue.
void MobilePendingVouchersScreenState::stop() {
  timer_->stop();
  setShown(false);
}

bool MobilePendingVouchersScreenState::timerActive() const { return timer_->isActive(); }

MobilePendingVouchersScreenState::Body MobilePendingVouchersScreenState::body() const {
  // The order matters: the spinner covers an error, and an error covers rows that are still held
  // from an earlier load.
  if (loading()) return Body::Spinner;
  if (!errorText().isEmpty()) return Body::Error;
  return rows_.empty() ? Body::Empty : Body::List;
}

QCoro::Task<void> MobilePendingVouchersScreenState::initAndRefresh() {
  // The screen may be destroyed during a wait, so the guarded pointer is checked after it before
  // any member is touched.
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto userJob = services_->storedUser();
  const std::optional<QString> stored = co_await std::move(userJob);
  if (!ScreenState::stillShown(self)) co_return;
  if (!stored) {
    me->setLoading(false);
    me->setErrorText(QStringLiteral("Please login first."));
    co_return;
  }
  try {
    // The user is built in full before it is assigned, so unreadable stored text leaves user_ as
    // it was and ends in the error view.
    me->user_ = std::make_unique<User>(User::fromJson(json::parse(stored->toUtf8())));
  } catch (const std::exception& e) {
    me->setLoading(false);
    me->setErrorText(UserMessages::friendly(&e, QStringLiteral("load this")));
    co_return;
  }
  co_await me->refresh(false);
}

void MobilePendingVouchersScreenState::launchRefresh(bool silent) { launchAndLog(refresh(silent), kMobilePendingLogPrefix); }

// A silent reload leaves the current view in place while it waits; the other kind shows the
// spinner first.
QCoro::Task<void> MobilePendingVouchersScreenState::refresh(bool silent) {
  if (!user_ || !isShown()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // A reply that is no longer the latest is dropped, so an older reload never writes over a newer one.
  const quint64 token = reloads_.next();
  if (!silent) setLoading(true);
  const QString userId = QString::number(user_->userId);
  try {
    auto listJob = services_->listForUser(userId);
    const std::vector<PendingVoucherRow> rows = co_await std::move(listJob);
    if (!ScreenState::stillShown(self) || !me->reloads_.isCurrent(token)) co_return;
    // The rows go in before the spinner is taken down, so the body goes straight to the list or
    // the empty view that matches them.
    me->setRows(rows);
    me->setErrorText(QString());
    // Done for silent reloads too: one may overtake a reload that had raised the spinner, and the
    // overtaken one returns without lowering it.
    me->setLoading(false);
  } catch (const std::exception& e) {
    if (!ScreenState::stillShown(self) || !me->reloads_.isCurrent(token)) co_return;
    // A failed reload shows the error even when it was silent. The cards are kept, and the next
    // good reply clears the text and brings them back.
    me->setErrorText(UserMessages::friendly(&e, QStringLiteral("load this")));
    me->setLoading(false);
  }
  // A silent reload can turn an empty list into a filled one, or back, with neither the loading
  // flag nor the error text changing, so the body is announced here as well.
  emit me->bodyChanged();
}

void MobilePendingVouchersScreenState::setRows(const std::vector<PendingVoucherRow>& rows) {
  std::vector<PendingVoucherCard> next;
  next.reserve(rows.size());
  for (const auto& r : rows) next.push_back(cardFor(r));
  // An unchanged reply stops here, so a routine reload doesn't touch the model or the view built
  // on it.
  if (next == rows_) return;
  rows_ = next;
  cards_->setRows(std::move(next));
}

void MobilePendingVouchersScreenState::cancelVoucher(const QString& remoteId) {
  launchAndLog(cancel(remoteId), kMobilePendingLogPrefix);
}

// The id is taken by value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<void> MobilePendingVouchersScreenState::cancel(QString remoteId) {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const PendingVoucherCard& c) { return c.key == remoteId; });
  // The card may have changed status or left the list since it was drawn, so the tap is checked
  // against the current rows. Nothing is sent if it no longer qualifies.
  if (it == rows_.end() || !cancellable(it->status) || !user_) co_return;
  // Status and company are copied out before the wait, since a reload during it may replace rows_
  // and leave the iterator dangling.
  const bool held = it->status == QLatin1String("held");
  const QString companyGuid = it->companyGuid;
  QPointer<ScreenState> self(this);
  auto* me = this;
  try {
    // A held voucher is discarded through the queue API, a queued one is cancelled through the
    // queue service. Only the second call takes the user's id.
    auto job = held ? services_->discardHeld(companyGuid, remoteId)
                    : services_->cancelQueued(remoteId, QString::number(user_->userId), companyGuid);
    const bool done = co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    if (done)
      MessageHelper::showSuccess(me, QStringLiteral("Cancelled."));
    else
      MessageHelper::showError(me, QStringLiteral("Could not cancel — it may already be posting."));
  } catch (const std::exception& e) {
    if (ScreenState::stillShown(self))
      MessageHelper::showError(me, UserMessages::friendly(&e, QStringLiteral("cancel this")));
    // After a failed call the list isn't reloaded here; a refusal, where the call answers false,
    // does go on to the reload below.
    co_return;
  }
  co_await me->refresh(true);
}

// A number that matches no tone falls out of the switch and gets the same colour as orange.
QColor MobilePendingVouchersScreenState::toneColor(int tone) {
  switch (Tone(tone)) {
    case Tone::Orange: return AppColors::warningFg();
    case Tone::Blue: return AppColors::infoFg();
    case Tone::Green: return AppColors::successFg();
    case Tone::Red: return AppColors::dangerFg();
    case Tone::Grey: return AppColors::mutedText();
  }
  return AppColors::warningFg();
}

// Fills the card in two parts: the look, from the status alone, then the figures, from the
// payload. Texts that don't apply stay empty.
PendingVoucherCard MobilePendingVouchersScreenState::cardFor(const PendingVoucherRow& row) {
  PendingVoucherCard c;
  c.key = row.remoteId;
  c.companyGuid = row.companyGuid;
  c.status = row.status;
  // These defaults are the look of a waiting voucher: "queued" gets the badge "QUEUED", an orange
  // tone and the clock. A status with no branch below keeps them too, with its own name as the
  // badge.
  c.badge = row.status.toUpper();
  c.tone = int(Tone::Orange);
  c.icon = QStringLiteral("clock");
  const QString& s = row.status;
  if (s == QLatin1String("held")) {
    c.icon = QStringLiteral("⏸");
    c.badge = QStringLiteral("TEST HOLD");
    c.heldText = QStringLiteral("Validation entry · will not post to Tally");
  } else if (s == QLatin1String("posting")) {
    c.tone = int(Tone::Blue);
    c.icon = QStringLiteral("cloud-sync");
  } else if (s == QLatin1String("posted")) {
    c.tone = int(Tone::Green);
    c.icon = QStringLiteral("check-circle");
    if (row.tallyVoucherId && !row.tallyVoucherId->isEmpty())
      c.tallyIdText = QStringLiteral("Tally ID: ") + *row.tallyVoucherId;
  } else if (s == QLatin1String("failed")) {
    c.tone = int(Tone::Red);
    c.icon = QStringLiteral("error");
    // A failed voucher without a message keeps the red look, with both failure texts empty.
    if (row.errorMessage && !row.errorMessage->isEmpty()) {
      c.failureText = voucher_queue::queuedVoucherFailureText(*row.errorMessage);
      c.failureDetail = voucher_queue::queuedVoucherTallyLine(*row.errorMessage);
    }
  } else if (s == QLatin1String("cancelled")) {
    c.tone = int(Tone::Grey);
    c.icon = QStringLiteral("block");
  }
  c.canCancel = cancellable(s);

  // Leaves only after the status part is done, so a voucher with an unreadable payload still shows
  // its state and can still be cancelled. Amount, date and counts stay empty.
  if (row.payloadUnreadable) {
    c.unreadableText = QStringLiteral("Details could not be read.");
    return c;
  }
  // Only the debit side is summed, since in a balanced voucher the credits repeat the same total.
  // Debits of 600 and 400 against a credit of 1000 give "₹ 1000.00" and "2 Dr • 1 Cr"; with no
  // entries it reads "₹ 0.00" and "0 Dr • 0 Cr".
  double debits = 0;
  int dr = 0, cr = 0;
  for (const auto& e : row.payload.entries) {
    if (e.isDebit) {
      debits += e.amount;
      ++dr;
    } else {
      ++cr;
    }
  }
  c.amountText = QStringLiteral("₹ ") + QString::number(debits, 'f', 2);
  c.dateText = PeriodLabel::formatPeriodLabel(row.payload.date);
  c.narration = row.payload.narration.value_or(QString());
  c.countsText = QStringLiteral("%1 Dr • %2 Cr").arg(dr).arg(cr);
  return c;
}
