/*
 * The set picked_ is what everything else is worked out from: the flags in the list model, the
 * Continue label and the ids given to the service. start() shows the step and launches prePick(),
 * which may fill the set a little later. Continue and Skip both end in leave(), which has the ids
 * held on the device and then moves the flow to account creation. While that runs, saving_ blocks
 * toggling, going back and a second leave. Both coroutines ask after their wait whether the step
 * is still shown before they touch it.
 */
#include "mob_why_velmora_step.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "services/auth/join_reasons_service.h"

QCoro::Task<std::optional<QStringList>> MobWhyVelmoraServices::pending() { return JoinReasonsService::pending(); }

QCoro::Task<void> MobWhyVelmoraServices::rememberOnDevice(QStringList ids) {
  return JoinReasonsService::rememberOnDevice(std::move(ids));
}

namespace mob_why_velmora {

// Built once, on the first call, and shared. Its rows keep `picked` false, because refresh() marks
// a copy.
const std::vector<JoinReason>& reasons() {
  static const std::vector<JoinReason> all{
      {QStringLiteral("ask_questions"), QStringLiteral("chat"), QStringLiteral("Ask questions about my books"),
       QStringLiteral("Type a question, get the answer from my data")},
      {QStringLiteral("see_business"), QStringLiteral("dashboard"), QStringLiteral("See my business on my phone"),
       QStringLiteral("Sales, dues, bank, stock etc.")},
      {QStringLiteral("collect_payments"), QStringLiteral("rupee"), QStringLiteral("Collect payments faster"),
       QStringLiteral("Who owes me, how much, since when")},
      {QStringLiteral("add_vouchers"), QStringLiteral("note-add"), QStringLiteral("Add any voucher to Tally"),
       QString::fromUtf8("Sales, purchase, payment, receipt or your own types — from the app")},
      {QStringLiteral("scan_bill"), QStringLiteral("scanner"), QStringLiteral("Scan or upload a bill"),
       QString::fromUtf8("Take a photo, or upload a photo or PDF — it becomes a Tally entry")},
      {QStringLiteral("e_invoice_eway"), QStringLiteral("checklist"), QStringLiteral("Raise e-invoices and e-way bills"),
       QStringLiteral("File with the government from the app")},
  };
  return all;
}

QString optionKey(const QString& id) { return QStringLiteral("why-velmora-") + id; }

}  // namespace mob_why_velmora

// Two roles are computed from the row: for collect_payments, `key` gives
// "why-velmora-collect_payments" and `spoken` gives "Collect payments faster. Who owes me, how
// much, since when".
MobWhyVelmoraStepState::MobWhyVelmoraStepState(QObject* parent)
    : ScreenState(parent),
      model_(new KeyedListModel<JoinReason>(
          {{"reasonId", &JoinReason::id},
           {"icon", &JoinReason::icon},
           {"title", &JoinReason::title},
           {"subtitle", &JoinReason::subtitle},
           {"picked", &JoinReason::picked},
           {"key", [](const JoinReason& r) { return mob_why_velmora::optionKey(r.id); }},
           {"spoken", [](const JoinReason& r) { return r.title + QStringLiteral(". ") + r.subtitle; }}},
          [](const JoinReason& r) { return r.id; }, this)) {
  refresh();
}

QObject* MobWhyVelmoraStepState::flowObject() const { return flow_.data(); }

// An object of another type casts to null, which clears the flow but keeps the services taken
// earlier.
void MobWhyVelmoraStepState::setFlow(QObject* flow) {
  auto* f = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (f == flow_) return;
  flow_ = f;
  if (f) services_ = f->services().whyVelmora;
  Q_EMIT flowChanged();
  // canGoBack depends on the flow yet notifies through changed(), so flowChanged() alone would
  // leave it stale in the view.
  Q_EMIT changed();
}

void MobWhyVelmoraStepState::start() {
  setShown(true);
  launchAndLog(prePick(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobWhyVelmoraStepState::prePick() {
  // The QPointer turns null if the step is destroyed during the wait, so it is asked before `me`,
  // a plain pointer, is used again.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobWhyVelmoraServicesPtr services = me->services_;
  auto reading = services->pending();
  const std::optional<QStringList> held = co_await std::move(reading);
  if (!ScreenState::stillShown(self) || !held) co_return;
  // Something picked already wins over what was held.
  if (!me->picked_.isEmpty()) co_return;
  for (const QString& id : *held) me->picked_.insert(id);
  me->refresh();
}

// Walks the fixed list because a QSet has no dependable order: picking see_business and then
// ask_questions still gives ask_questions first.
QStringList MobWhyVelmoraStepState::picked() const {
  QStringList out;
  for (const JoinReason& r : mob_why_velmora::reasons())
    if (picked_.contains(r.id)) out << r.id;
  return out;
}

QString MobWhyVelmoraStepState::continueLabel() const {
  const qsizetype n = picked().size();
  return n > 0 ? QString::fromUtf8("Continue · ") + QString::number(n) + QStringLiteral(" picked")
               : QStringLiteral("Continue");
}

bool MobWhyVelmoraStepState::canGoBack() const { return !saving_ && flow_ && flow_->canGoBack(); }

// Must follow a change to picked_, since the model holds copies of the rows and does not see the
// set.
void MobWhyVelmoraStepState::refresh() {
  std::vector<JoinReason> rows = mob_why_velmora::reasons();
  for (JoinReason& r : rows) r.picked = picked_.contains(r.id);
  model_->setRows(std::move(rows));
  Q_EMIT changed();
}

void MobWhyVelmoraStepState::toggle(const QString& id) {
  if (saving_) return;
  bool known = false;
  // An id outside the fixed list is ignored, so the view cannot add an unknown one.
  for (const JoinReason& r : mob_why_velmora::reasons()) known = known || r.id == id;
  if (!known) return;
  if (picked_.contains(id)) {
    picked_.remove(id);
  } else {
    picked_.insert(id);
  }
  refresh();
}

void MobWhyVelmoraStepState::continueWithPicks() {
  if (!canContinue()) return;
  launchAndLog(leave(picked()), QStringLiteral("[ONBOARDING] "));
}

void MobWhyVelmoraStepState::skip() {
  if (saving_) return;
  // An empty list is passed whatever is picked, and picked_ itself is left as it was.
  launchAndLog(leave({}), QStringLiteral("[ONBOARDING] "));
}

void MobWhyVelmoraStepState::back() {
  if (canGoBack()) flow_->back();
}

QCoro::Task<void> MobWhyVelmoraStepState::leave(QStringList ids) {
  // The callers check this too, but leave() can be called directly, and a second run would hold
  // the ids twice and call goTo() twice.
  if (saving_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->saving_ = true;
  Q_EMIT me->changed();
  // Holding them never stops the person: a failure is only logged.
  try {
    const MobWhyVelmoraServicesPtr services = me->services_;
    auto holding = services->rememberOnDevice(std::move(ids));
    co_await std::move(holding);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[ONBOARDING] holding the reasons for joining failed: ") + ::errorText(e));
  }
  // A step that went away during the wait must not move the flow on.
  if (!ScreenState::stillShown(self)) co_return;
  me->saving_ = false;
  Q_EMIT me->changed();
  if (me->flow_) me->flow_->goTo(MobStep::CreateAccount);
}
