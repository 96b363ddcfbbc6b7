/*
 * Shows the payments due in a window of dates and lets the user change that window. open() stores
 * the opener's values and loads; fetch() reads with from_ and to_, and build() draws the reply
 * under the tab in view_. act() handles the taps: a tab only redraws, a retry or a newly picked
 * window reads again, and a section or supplier opens the evidence page with data already in the
 * reply. Handlers that need the reply do nothing while reply_ is empty, as it is during a load.
 */
#include "final/payables/screen/payments_due_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/payments_due_api.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "kits/final_shared/final_date_selector.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace pd = payments_due;
namespace pw = payables_words;

PaymentsDueState::PaymentsDueState(QObject* parent) : PayablesReportState(parent) {}

void PaymentsDueState::open(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.ledgerGuid = optionalText(p, "ledgerGuid");
  in_.asOn = asOnOf(p, {"asOnYmd"});
  from_ = optionalText(p, "fromYmd");
  to_ = optionalText(p, "toYmd");
  // The base works from its own copies: canFetch() refuses an empty companyGuid_, and
  // openVoucher() and pickSupplier() pass both on.
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
  setShown(true);
  load();
}

QString PaymentsDueState::listKey() const {
  // The window is part of the key but the tab is not, so a new window sends the list to its top
  // while a change of tab keeps the place.
  return QStringLiteral("payments-due-") + from_.value_or(QString()) + u'-' + to_.value_or(QString());
}

QCoro::Task<Json> PaymentsDueState::fetch() {
  ++reads_;
  const PaymentsDueApi api(call_);
  // With no window chosen, from_ and to_ go out as nullopt; the window shown is then taken from
  // the reply by replyWindow().
  auto job = api.load(in_.asOn, in_.companyGuid, from_, in_.ledgerGuid, to_);
  co_return co_await std::move(job);
}

payables_view::Built PaymentsDueState::build() {
  // A static null stands in until a reply arrives. Being an lvalue like *reply_, it lets the
  // choice below be made without copying the whole reply.
  static const Json kNone;
  return pd::page(in_, answer_, reply_ ? *reply_ : kNone, view_, layout_);
}

void PaymentsDueState::openEvidence(const QString& title, const QString& section, const Json& data, bool supplierLevel) {
  if (!reply_) return;
  // The window comes from the reply and not from from_ and to_, which stay unset when the opener
  // gave no dates.
  const auto [from, to] = pd::replyWindow(*reply_);
  const Json map{{"title", json::toStd(title)}, {"from", json::toStd(from)}, {"to", json::toStd(to)},
                 {"section", json::toStd(section)}, {"data", data}, {"supplierLevel", supplierLevel}};
  services_->push(ScreenIds::payablesDueEvidence, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                                   {QStringLiteral("companyName"), in_.companyName},
                                                   {QStringLiteral("asOn"), in_.asOn},
                                                   {QStringLiteral("map"), QString::fromUtf8(json::dump(map))},
                                                   {QStringLiteral("call"), QVariant::fromValue(call_)}});
}

void PaymentsDueState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"window") {
    launchAndLog(chooseWindow(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"info") {
    launchAndLog(showInfo(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"tab") {
    // Other names are refused because view_.tab is also used as the section key when a supplier is
    // tapped.
    if (arg == view_.tab || (arg != u"selected" && arg != u"earlier")) return;
    view_.tab = arg;
    rebuild();
  } else if (name == u"section") {
    if (!reply_) return;
    // A section passes its whole object as data; a supplier, further down, passes just its own
    // entry and sets supplierLevel.
    openEvidence(pd::sectionLabel(arg), arg, pw::at(pw::at(*reply_, "sections"), arg.toUtf8().constData()), false);
  } else if (name == u"party") {
    if (!reply_) return;
    const Json& parties = pw::at(pw::at(pw::at(*reply_, "sections"), view_.tab.toUtf8().constData()), "parties");
    bool ok = false;
    const int i = arg.toInt(&ok);
    // The index belongs to the current tab's parties: with three of them, "0" to "2" are accepted
    // and "3" is ignored.
    if (!ok || !parties.is_array() || i < 0 || size_t(i) >= parties.size()) return;
    openEvidence(QStringLiteral("Supplier bills"), view_.tab, parties[size_t(i)], true);
  }
}

QCoro::Task<void> PaymentsDueState::chooseWindow() {
  QPointer<PaymentsDueState> self(this);
  if (!reply_ || !opener_) co_return;
  const auto [from, to] = pd::replyWindow(*reply_);
  FinalDatePickerInputs inputs;
  // A reply without a window starts the picker on the as-on day.
  inputs.initial.fromYmd = from.isEmpty() ? in_.asOn : from;
  // A missing end takes the start, which gives a window of a single day.
  inputs.initial.toYmd = to.isEmpty() ? inputs.initial.fromYmd : to;
  inputs.initial.label = QStringLiteral("Payment dates");
  inputs.initial.key = QStringLiteral("custom");
  inputs.initial.description.clear();
  inputs.initial.includesFuture = false;
  for (const Json& q : pw::payablesRows(pw::at(*reply_, "quick_periods"))) {
    FinalDateSelection s;
    s.fromYmd = json::valueText(pw::at(q, "from_ymd"));
    s.toYmd = json::valueText(pw::at(q, "to_ymd"));
    s.label = json::valueText(pw::at(q, "label"));
    s.key = QStringLiteral("custom");
    inputs.additionalQuickPeriods.push_back(std::move(s));
  }
  // inputs.api is a raw pointer, so `dates` has to stay in this coroutine's frame until the picker
  // has answered.
  auto dates = std::make_shared<FinalDateApi>(orCloud(call_));
  inputs.api = dates.get();
  auto job = opener_->open(dialogs(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(job);
  // While the picker was open the page may have gone, or a load may have cleared reply_, which the
  // next line dereferences.
  if (!self || !self->isShown() || !picked || !self->reply_) co_return;
  // Compared with the reply held now and not with the window read before the wait, so picking the
  // dates already shown makes no call.
  if (std::pair{picked->fromYmd, picked->toYmd} == pd::replyWindow(*self->reply_)) co_return;
  self->from_ = picked->fromYmd;
  self->to_ = picked->toYmd;
  // Set before load(), whose first rebuild then already draws the "selected" tab.
  self->view_.tab = QStringLiteral("selected");
  self->load();
}

QCoro::Task<void> PaymentsDueState::showInfo() {
  if (!reply_) co_return;
  auto job = showPayablesInfo(dialogs(), *reply_);
  co_await std::move(job);
}
