/*
 * Turns the single receivables reply held by the read object into a by-place screen: a hero, a
 * list of states, and pushed pages for a state's districts and a district's customers. The getters
 * dig into that reply afresh on each call, and changed() makes the list and the bound properties
 * follow it. Places are addressed by their position in the reply's arrays, so list rows, pages and
 * tap handlers must count alike. A pushed page copies its content from the owning screen when
 * opened and sends its taps back there. open() comes first, since it creates the read.
 */
#include "final/receivables/screens/receivables_by_place_screen.h"

#include "core/async.h"
#include "core/log.h"
#include "final/receivables/screens/receivables_balance_question_screen.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "final/receivables/screens/screen_inputs.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <nlohmann/json.hpp>

namespace {

using receivables_inputs::at;
using receivables_inputs::text;
using receivables_inputs::firstText;
using receivables_inputs::routeOf;

// An element that is not a map becomes an empty map instead of being skipped, so positions here
// match positions in the reply: [A, null, B] gives three entries and B keeps index 2. Anything but
// an array gives an empty vector, which callers treat as no places.
std::vector<Json> receivablesByMaps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  for (const Json& e : v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}

// A missing or unreadable count becomes 0, and a fraction is cut off.
int whole(const Json& v) { return int(QbFields::number(v).value_or(0)); }

// Blank lines are dropped here, so a caller may append optional text without testing it first;
// hero() relies on this when the reply has no basis text.
ReceivablesPlaceHero heroMap(const QString& label, const Json& amount, QStringList lines, const QString& note) {
  QStringList kept;
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty()) kept << l;
  return {.label = label, .value = QbMoney::compact(QbFields::number(amount)), .exact = QbMoney::exactText(amount), .lines = kept,
          .note = note};
}

// Only the exact text "owes" counts. A customer with another side, or with none, is shown from
// "credit_amount" and marked as a credit.
bool owes(const Json& customer) { return at(customer, "side") == "owes"; }

}  // namespace

QCoro::Task<std::optional<QString>> ByPlaceServices::chooseAsOn(DialogHost* host, QString asOn) {
  return chooseAuditAsOnDate(host, std::move(asOn));
}

void ByPlaceServices::push(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<void> ByPlaceServices::openSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc) {
  return openReceivablesCustomerSnapshot(std::move(company), std::move(customer), std::move(scope), std::move(rpc));
}

QCoro::Task<void> ByPlaceServices::showExport(DialogHost* host, QString csv, QString title) { return showQbExport(host, csv, title); }

ByPlaceState::ByPlaceState(QObject* parent)
    : ScreenState(parent), states_(receivables_screens::makeReportLines(this)) {
  setLogPrefix(QStringLiteral("[RECEIVABLES-BY-PLACE] "));
  // The states property is CONSTANT, so the model itself has to be refilled whenever changed()
  // fires. Outside the Answered phase it is set empty, so that old states do not stay beside a
  // note or a failure.
  connect(this, &ByPlaceState::changed, this, [this] {
    std::vector<receivables_screens::ReportLine> rows;
    if (phase() == Phase::Answered) {
      const std::vector<Json> s = stateMaps();
      for (size_t i = 0; i < s.size(); ++i) rows.push_back(placeRow(s[i], int(i)));
    }
    states_->setRows(std::move(rows));
  });
}

ByPlaceState::~ByPlaceState() = default;

void ByPlaceState::open(const QVariantMap& p) { open(p, routeOf(p)); }

void ByPlaceState::open(const QVariantMap& p, CallRoutePtr rpc) {
  companyName_ = firstText(p, {"companyName", "company"});
  setShown(true);
  // The dates change only through the date choice.
  if (started_) {
    // The company name may just have been replaced, and this signal is what makes the bindings
    // read it again; the read itself is left alone.
    Q_EMIT changed();
    return;
  }
  started_ = true;
  companyGuid_ = firstText(p, {"companyGuid"});
  // Either date may come under several names, and the first name that holds a value is used. The
  // as-on day goes to the read, while the from date is kept only to scope a customer's snapshot.
  const auto [from, asOn] =
      receivables_loaders::periodOr(firstText(p, {"fromDate", "fromYmd"}), firstText(p, {"asOn", "asOnYmd", "toYmd", "toDate"}));
  fromDate_ = from;
  rpc_ = std::move(rpc);
  QPointer<ByPlaceState> self(this);
  // The callback holds a guarded pointer, so a report that arrives once the screen is destroyed
  // does nothing.
  read_ = std::make_unique<receivables_loaders::ByPlaceRead>(companyGuid_, asOn,
                                                             rpc_, [self] {
                                                               if (self) Q_EMIT self->changed();
                                                             });
  launchAndLog(load(), QStringLiteral("[RECEIVABLES-BY-PLACE] "));
}

void ByPlaceState::close() {
  read_.reset();
  setShown(false);
}

void ByPlaceState::retry() { launchAndLog(load(), QStringLiteral("[RECEIVABLES-BY-PLACE] ")); }

QCoro::Task<void> ByPlaceState::load() {
  if (!read_) co_return;
  auto loading = read_->load();
  co_await std::move(loading);
}

// Points into the read's own storage, so use it at once and do not keep it across a co_await: a
// new read or close() can take the reply away. Null means there is no read or no reply yet.
const Json* ByPlaceState::reply() const { return read_ && read_->reply() ? &*read_->reply() : nullptr; }

std::vector<Json> ByPlaceState::stateMaps() const { return reply() ? receivablesByMaps(at(*reply(), "states")) : std::vector<Json>{}; }

// The order of the tests matters. Loading wins even when an earlier reply is still held, and a
// finished read without a reply counts as failed. A "partial" reply lands in Answered and carries
// its warning in the hero's note instead.
ByPlaceState::Phase ByPlaceState::phase() const {
  if (!read_ || read_->loading()) return Phase::Loading;
  if (read_->failed() || !read_->reply()) return Phase::Failed;
  const Json& state = at(*reply(), "state");
  return state == "unavailable" || state == "zero" ? Phase::Note : Phase::Answered;
}

// Gives text for the same two states that phase() maps to Note; a state added to one must be added
// to the other. The reply's own wording is preferred, with a fixed sentence as the fallback.
QString ByPlaceState::note() const {
  if (!reply()) return {};
  const Json& r = *reply();
  if (at(r, "state") == "unavailable")
    return at(r, "reason").is_string() ? text(at(r, "reason")) : QStringLiteral("These books are not available.");
  if (at(r, "state") == "zero") {
    const Json& zero = at(at(at(r, "presentation"), "states"), "zero");
    return zero.is_string() ? text(zero) : QStringLiteral("No customer owes us anything on this date.");
  }
  return {};
}

// A "zero" day passes this test too, so only "unavailable" or a missing reply stops exportList().
bool ByPlaceState::shareShown() const { return reply() && at(*reply(), "state") != "unavailable"; }

ReceivablesPlaceHero ByPlaceState::hero() const {
  if (!reply()) return {};
  const Json& r = *reply();
  const Json& totals = at(r, "totals");
  const Json& presentation = at(r, "presentation");
  QStringList lines{text(at(totals, "customers_owing")) + QStringLiteral(" owing · ") + text(at(totals, "customers_in_credit")) +
                    QStringLiteral(" in credit")};
  const Json& credit = at(totals, "customer_credit_total");
  // The credit line appears only for an amount other than 0; a missing amount counts as 0.
  if (QbFields::number(credit).value_or(0) != 0) lines << QStringLiteral("Credit we hold: ") + QbMoney::exactText(credit);
  lines << (at(presentation, "basis").is_string() ? text(at(presentation, "basis")) : QString());
  const Json& partial = at(at(presentation, "states"), "partial");
  const QString note = at(r, "state") == "partial" && partial.is_string() ? text(partial) : QString();
  const Json& label = at(presentation, "hero_label");
  return heroMap(label.is_string() ? text(label) : QStringLiteral("Customers owe us"), at(totals, "total_owed"), lines, note);
}

// One customer owing and two in credit give "1 customer owes · 2 in credit"; none owing gives "0
// customers owe" with no credit part when that count is 0.
QString ByPlaceState::counts(const Json& place) {
  const int owing = whole(at(place, "customers_owing")), credit = whole(at(place, "customers_in_credit"));
  QString out = QString::number(owing) + (owing == 1 ? QStringLiteral(" customer owes") : QStringLiteral(" customers owe"));
  if (credit > 0) out += QStringLiteral(" · %1 in credit").arg(credit);
  return out;
}

// The index travels with the row because it is the number openState() and openDistrict() expect
// back. It must therefore be the place's position in its own array.
receivables_screens::ReportLine ByPlaceState::placeRow(const Json& place, int index) {
  return {QStringLiteral("receivables-place-") + text(at(place, "key")), QStringLiteral("place"), text(at(place, "label")),
          QbMoney::compact(QbFields::number(at(place, "owed"))), QbMoney::exactText(at(place, "owed_exact")), {},
          counts(place), {}, index};
}

QString ByPlaceState::placeBasis() const {
  return reply() ? text(at(at(*reply(), "presentation"), "place_basis")) : QString();
}

QStringList ByPlaceState::caveats() const {
  QStringList out;
  if (!reply()) return out;
  const Json& c = at(at(*reply(), "presentation"), "caveats");
  if (c.is_array())
    for (const Json& e : c) out << text(e);
  return out;
}

// A negative district asks for the state's own page. An index outside the arrays returns a default
// page whose shown is false, and openState() and openDistrict() use that as their test that the
// place exists before pushing anything.
ReceivablesPlacePage ByPlaceState::page(int state, int district) const {
  const std::vector<Json> s = stateMaps();
  if (state < 0 || state >= int(s.size())) return {};
  const Json& st = s[size_t(state)];
  const std::vector<Json> districts = receivablesByMaps(at(st, "districts"));
  const bool onDistrict = district >= 0;
  if (onDistrict && district >= int(districts.size())) return {};
  const Json& place = onDistrict ? districts[size_t(district)] : st;
  QStringList lines{text(at(place, "customers_owing")) + QStringLiteral(" owing · ") + text(at(place, "customers_in_credit")) +
                    QStringLiteral(" in credit")};
  if (QbFields::number(at(place, "credit")).value_or(0) != 0)
    lines << QStringLiteral("Credit we hold here: ") + QbMoney::exactText(at(place, "credit_exact"));
  return {true,
          onDistrict ? text(at(place, "label")) + QStringLiteral(" · ") + text(at(st, "label")) : text(at(place, "label")),
          companyName_,
          QStringLiteral("As on ") + OnbFmt::fullDate(QDate::fromString(asOn(), QStringLiteral("yyyyMMdd"))),
          heroMap(QStringLiteral("Customers here owe us"), at(place, "owed"), lines, {}),
          onDistrict ? QStringLiteral("Customers") : QStringLiteral("By district"),
          onDistrict};
}

// Uses the same index rules as page(): districts for a negative district, otherwise that
// district's customers. An index out of range gives no rows.
std::vector<receivables_screens::ReportLine> ByPlaceState::pageRows(int state, int district) const {
  std::vector<receivables_screens::ReportLine> rows;
  const std::vector<Json> s = stateMaps();
  if (state < 0 || state >= int(s.size())) return rows;
  const std::vector<Json> districts = receivablesByMaps(at(s[size_t(state)], "districts"));
  if (district < 0) {
    for (size_t i = 0; i < districts.size(); ++i) rows.push_back(placeRow(districts[i], int(i)));
    return rows;
  }
  if (district >= int(districts.size())) return rows;
  const std::vector<Json> customers = receivablesByMaps(at(districts[size_t(district)], "customers"));
  for (size_t i = 0; i < customers.size(); ++i) {
    const Json& c = customers[i];
    QStringList sub;
    if (!at(c, "city").is_null())
      sub << (at(c, "city_label").is_string() ? text(at(c, "city_label")) : QStringLiteral("City")) + QStringLiteral(": ") +
                 text(at(c, "city"));
    // Compared with true itself, so a missing flag or a flag sent as text adds no line.
    if (at(c, "state_conflict") == true) sub << QStringLiteral("PIN is in another state");
    rows.push_back({QStringLiteral("receivables-place-customer-") + text(at(c, "ledger_guid")), QStringLiteral("customer"),
                    text(at(c, "customer")), {}, OnbFmt::moneyText(at(c, owes(c) ? "amount" : "credit_amount"), true),
                    owes(c) ? QStringLiteral("(Dr)") : QStringLiteral("(Cr)"), sub.join(u'\n'), {}, int(i)});
  }
  return rows;
}

void ByPlaceState::openState(int state) {
  if (!page(state, -1).shown) return;
  declareReceivablesScreenIds();
  services_->push(ScreenIds::receivablesPlace,
                 {{QStringLiteral("owner"), QVariant::fromValue<QObject*>(this)}, {QStringLiteral("stateIndex"), state}, {QStringLiteral("districtIndex"), -1}});
}

void ByPlaceState::openDistrict(int state, int district) {
  if (!page(state, district).shown) return;
  declareReceivablesScreenIds();
  services_->push(ScreenIds::receivablesPlace, {{QStringLiteral("owner"), QVariant::fromValue<QObject*>(this)},
                                               {QStringLiteral("stateIndex"), state},
                                               {QStringLiteral("districtIndex"), district}});
}

void ByPlaceState::openCustomer(int state, int district, int customer) {
  launchAndLog(openCustomerFlow(state, district, customer), QStringLiteral("[RECEIVABLES-BY-PLACE] "));
}

// Walks down state, district and customer, checking each index before using it, and quietly stops
// when one no longer fits the reply. The snapshot gets the screen's from date and the read's as-on
// day.
QCoro::Task<void> ByPlaceState::openCustomerFlow(int state, int district, int customer) {
  const std::vector<Json> s = stateMaps();
  if (state < 0 || state >= int(s.size())) co_return;
  const std::vector<Json> districts = receivablesByMaps(at(s[size_t(state)], "districts"));
  if (district < 0 || district >= int(districts.size())) co_return;
  const std::vector<Json> customers = receivablesByMaps(at(districts[size_t(district)], "customers"));
  if (customer < 0 || customer >= int(customers.size())) co_return;
  const Json& c = customers[size_t(customer)];
  CustomerSnapshotScope scope{companyGuid_, text(at(c, "ledger_guid")), fromDate_, asOn()};
  auto opened = services_->openSnapshot(companyName_, text(at(c, "customer")), std::move(scope), rpc_);
  co_await std::move(opened);
}

void ByPlaceState::chooseDate() {
  if (phase() == Phase::Loading) return;
  // The guarded pointer is a parameter and not a capture, because captures die with this temporary
  // lambda while the coroutine is still suspended. The body runs at once up to the picker, so self
  // needs no check before it; afterwards the screen may be gone.
  [](QPointer<ByPlaceState> self) -> QCoro::Task<void> {
    std::optional<QString> picked;
    try {
      auto choice = self->services_->chooseAsOn(self->dialogs(), self->asOn());
      picked = co_await std::move(choice);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[RECEIVABLES-BY-PLACE] as on choice failed: ") + QString::fromUtf8(e.what()));
      co_return;
    }
    if (!self) co_return;
    auto applied = self->applyDate(picked);
    co_await std::move(applied);
  }(this);
}

QCoro::Task<void> ByPlaceState::applyDate(std::optional<QString> picked) {
  // No picked day means the picker was cancelled. Choosing the day already shown is ignored too,
  // which spares a needless read.
  if (!isShown() || !read_ || !picked || *picked == asOn()) co_return;
  // The dates are yyyyMMdd text, so comparing them as text compares them as days. With a from date
  // in April and a picked day in March, the from date moves back to that March day and the period
  // never runs backwards.
  if (fromDate_ > *picked) fromDate_ = *picked;
  auto moved = read_->setAsOn(*picked);
  co_await std::move(moved);
}

// One record per customer, in the reply's order of state, district and customer. The balance comes
// from the amount that fits the customer's side, and the Dr or Cr column tells which it was.
QString ByPlaceState::csv() const {
  std::vector<Json> records;
  const QString day = OnbFmt::fullDate(QDate::fromString(asOn(), QStringLiteral("yyyyMMdd")));
  for (const Json& st : stateMaps())
    for (const Json& d : receivablesByMaps(at(st, "districts")))
      for (const Json& c : receivablesByMaps(at(d, "customers")))
        records.push_back(Json{{"company", json::toStd(companyName_)}, {"as_on", json::toStd(day)}, {"state", at(st, "label")},
                               {"district", at(d, "label")}, {"customer", at(c, "customer")},
                               {"balance", at(c, owes(c) ? "amount" : "credit_amount")}, {"side", owes(c) ? "Dr" : "Cr"}});
  // This list fixes the column order, and its names repeat the record keys above; change both
  // together.
  return QbFields::csv({QStringLiteral("company"), QStringLiteral("as_on"), QStringLiteral("state"), QStringLiteral("district"),
                        QStringLiteral("customer"), QStringLiteral("balance"), QStringLiteral("side")},
                       records);
}

void ByPlaceState::exportList() {
  if (!shareShown()) return;
  services_->showExport(dialogs(), csv(), QStringLiteral("Who owes us, by place"));
}

void PlacePageState::open(const QVariantMap& p) {
  // An owner that is missing or of another type gives null, and the page then opens empty with
  // shown false.
  owner_ = qobject_cast<ByPlaceState*>(p.value(QStringLiteral("owner")).value<QObject*>());
  state_ = p.value(QStringLiteral("stateIndex"), -1).toInt();
  district_ = p.value(QStringLiteral("districtIndex"), -1).toInt();
  setShown(true);
  // The page keeps what it was opened with: the owner's later reads do not change it.
  content_ = owner_ ? owner_->page(state_, district_) : ReceivablesPlacePage{};
  rows_->setRows(owner_ ? owner_->pageRows(state_, district_) : std::vector<receivables_screens::ReportLine>{});
  Q_EMIT changed();
}

// A row is a district on a state page and a customer on a district page. The owner pointer clears
// itself when the owning screen is destroyed, and taps then do nothing.
void PlacePageState::tap(int row) {
  if (!owner_) return;
  if (district_ < 0) owner_->openDistrict(state_, row);
  else owner_->openCustomer(state_, district_, row);
}
