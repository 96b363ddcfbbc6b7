/*
 * Runs the ITC review page from the opener's inputs to the built rows. Two dates are held: the one
 * the opener gave and the one now shown, which the date picker may change. Inputs are compared
 * with the opener's values and the read uses the shown date, so repeated inputs do not undo a
 * picked date. A read ends in the stored reply, from which the rows are built and the bills
 * opened.
 */
#include "final/payables/screen/itc_unpaid_review_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/itc_unpaid_review_api.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_screen_ids.h"

#include <nlohmann/json.hpp>

#include <QPointer>

ItcUnpaidReviewState::ItcUnpaidReviewState(QObject* parent) : PayablesReportState(parent) {}

// Leaves in_.date alone, so callers decide whether the shown date goes back to the opener's.
void ItcUnpaidReviewState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.ledgerGuid = optionalText(p, "ledgerGuid");
  asOn_ = asOnOf(p, {"asOnYmd", "toYmd"});
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
}

void ItcUnpaidReviewState::open(const QVariantMap& p) {
  take(p);
  in_.date = asOn_;
  setShown(true);
  load();
}

void ItcUnpaidReviewState::setInputs(const QVariantMap& p) {
  // Copied before take() overwrites them. If the page opened on 20240331 and the user picked
  // 20240430, sending 20240331 again changes nothing and 20240430 stays.
  const QString company = in_.companyGuid, asOn = asOn_;
  const std::optional<QString> ledger = in_.ledgerGuid;
  const CallRoutePtr call = call_;
  take(p);
  if (in_.companyGuid == company && asOn_ == asOn && in_.ledgerGuid == ledger && call_ == call) return;
  in_.date = asOn_;
  load();
}

QCoro::Task<Json> ItcUnpaidReviewState::fetch() {
  ++reads_;
  const ItcUnpaidReviewApi api(call_);
  auto job = api.load(in_.companyGuid, in_.date, in_.ledgerGuid);
  co_return co_await std::move(job);
}

payables_view::Built ItcUnpaidReviewState::build() {
  // Static, so the page can be handed a reference to a null reply before the first answer.
  static const Json kNone;
  return itc_unpaid_review::page(in_, answer_, reply_ ? *reply_ : kNone, layout_);
}

void ItcUnpaidReviewState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"date") {
    launchAndLog(chooseDate(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"bill") {
    const Json& rows = reply_ ? payables_words::at(*reply_, "rows") : Json();
    bool ok = false;
    const int i = arg.toInt(&ok);
    // The tap carries a row index as text; anything unreadable, negative or past the end of the
    // current rows is ignored.
    if (!ok || !rows.is_array() || i < 0 || size_t(i) >= rows.size()) return;
    // Wrapped under "bill" and sent as JSON text, since the properties travel as a variant map.
    const Json map{{"bill", rows[size_t(i)]}};
    services_->push(ScreenIds::itcBillDetail, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                               {QStringLiteral("companyName"), in_.companyName},
                                               {QStringLiteral("asOn"), in_.date},
                                               {QStringLiteral("map"), QString::fromUtf8(json::dump(map))},
                                               {QStringLiteral("call"), QVariant::fromValue(call_)}});
  }
}

QCoro::Task<void> ItcUnpaidReviewState::chooseDate() {
  QPointer<ItcUnpaidReviewState> self(this);
  auto job = services_->chooseAsOn(dialogs(), in_.date, {}, call_);
  const std::optional<QString> picked = co_await std::move(job);
  // The page may be destroyed or hidden while the picker is open, so `self` is tested before any
  // member is used.
  if (!self || !self->isShown() || !picked || *picked == self->in_.date) co_return;
  self->in_.date = *picked;
  self->load();
}
