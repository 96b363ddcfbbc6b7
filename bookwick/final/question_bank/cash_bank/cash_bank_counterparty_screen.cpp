/*
 * Shows cash and bank movement by counterparty, or for one party in party mode, and lets the user
 * drill from ledgers and months down to vouchers. The filters in f_ and the dates in period_ form
 * request(); the reply is checked against it, kept whole in reply_, and drawn by build() into
 * rows_ and answer_. Drilling needs no further read for its levels: each one is cut from the row
 * tapped and pushed on trail_, whose last entry is what gets drawn. drawn_ points at the Json
 * behind each drawn row, in the same order, and tapRow uses it to find what was tapped. A changed
 * filter or period starts a new read, which returns to the top level.
 */
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"
#include "core/async.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/question_entity_pick.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/story_value.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QDate>
#include <QSet>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace {
const QString kCashCounterpartyScope = QStringLiteral("Cash and bank answer changed its scope.");
// Lets one list of money choices carry both broad scopes and single accounts: all, bank and cash
// stand as they are, and an account is this prefix followed by its ledger guid. chooseMoney takes
// the prefix off again.
const QString kCashCounterpartyAccountPrefix = QStringLiteral("account:");
const QString kPartyPeriod = QStringLiteral("cash_bank_party_period");

[[noreturn]] void cashCounterpartyFail() { throw FormatError(kCashCounterpartyScope); }
bool cashCounterpartyUnavailable(const Json& m) { return textIs(m, "state", QStringLiteral("unavailable")); }
// Anything but a string reads as empty, so callers can build names and keys without testing types;
// a number in such a field counts as no text.
QString textOr(const Json& m, const char* key) {
  const Json& v = member(m, key);
  return v.is_string() ? json::text(v) : QString();
}
// True for a key that is there with a null value, which a plain null test could not tell from a
// missing key.
bool present(const Json& m, const char* key) { return m.is_object() && m.contains(key); }
}  // namespace

namespace cash_bank_counterparty {

void validate(const Json& reply, const Json& request, bool partyMode) {
  if (!reply.is_object()) cashCounterpartyFail();
  const Json& s = member(reply, "selections");
  // Party mode answers for one side and one party: both must come back.
  if (partyMode && (!s.is_object() || member(s, "side") != member(request, "side") ||
                    member(s, "counter_ledger_guid") != member(request, "counter_ledger_guid")))
    cashCounterpartyFail();
  // The checks from here on apply in both modes. All failures throw the same sentence, so the
  // message does not tell which one broke.
  if (!textIs(reply, "question_id", json::textAt(request, "report_id")) || !s.is_object()) cashCounterpartyFail();
  for (const char* key : {"company_guid", "from_date", "to_date", "money_scope"})
    if (member(s, key) != member(request, key)) cashCounterpartyFail();
  const Json& account = member(s, "money_ledger_guid");
  // An account that was asked for must come back; when none was asked for, the echo must be null.
  // Otherwise one account's figures could stand under a heading for all of them.
  if (present(request, "money_ledger_guid") ? account != member(request, "money_ledger_guid") : !account.is_null())
    cashCounterpartyFail();
  // The other keys sent: an echo that disagrees would show money paid as received, or another group's.
  for (const char* key : {"side", "counter_scope", "counter_group", "counter_ledger_guid", "group_view", "movement"}) {
    // A key the reply does not echo is let through. One that it does echo must equal what was
    // sent, or be null when nothing was sent: with no counter_group in the request, an echoed
    // group name is refused and null passes.
    if (!present(s, key)) continue;
    const Json& echoed = s[key];
    if (present(request, key) ? echoed != request[key] : !echoed.is_null()) cashCounterpartyFail();
  }
  // Required of unavailable replies as well, which is why the loops over these lists elsewhere do
  // not test for an array first.
  for (const char* key : {"rows", "money_accounts", "counter_groups", "counter_ledgers"})
    if (!member(reply, key).is_array()) cashCounterpartyFail();
  const Json& total = member(reply, "total");
  // The total is null exactly when the reply is unavailable and a string otherwise. A bare JSON
  // number is refused here, although number() could read one.
  if (cashCounterpartyUnavailable(reply) ? !total.is_null() : !total.is_string()) cashCounterpartyFail();
  if (!member(reply, "tags").is_object() || !member(reply, "field_info").is_object()) cashCounterpartyFail();
}

// Text is trimmed before parsing, so " 12.50 " gives 12.5. Empty text, words and non-finite text
// such as nan give no value, which callers keep apart from 0.
std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = json::text(v).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

bool isMonthRow(const Json& row) { return present(row, "month"); }
// A row that has months as well as a voucher guid is not treated as a voucher, so tapping it goes
// a level down.
bool isVoucherRow(const Json& row) { return present(row, "voucher_guid") && !present(row, "months"); }

// The first six characters are year and month. 20240401 and 20240430 match; 20240430 and 20240501
// do not, nor do the same months of two years.
bool oneMonth(const QString& fromYmd, const QString& toYmd) { return fromYmd.left(6) == toYmd.left(6); }

// Builds the level that opens under a tapped row, or gives nothing when the row has no children to
// show. The order of the cases decides what wins when a row carries several kinds of children.
std::optional<Json> drillLevel(const Json& row, bool scopeFixed, const QString& fromYmd, const QString& toYmd) {
  const std::string name = json::toStd(textOr(row, "ledger_name"));
  if (member(row, "direct_route_label").is_string()) {
    // A level of one made-up row that stands for the direct posting. It carries no
    // direct_route_label of its own, so tapping it moves on to its months instead of coming back
    // to this case.
    Json route{{"ledger_name", member(row, "direct_route_label")},
               {"group", "Cash or bank posted directly"},
               {"amount", member(row, "amount")},
               {"is_direct_route", true}};
    // Without months that made-up row has nothing beneath it, and a tap on it opens no level.
    if (present(row, "months")) route["months"] = row["months"];
    return Json{{"title", name + " · route"}, {"rows", Json::array({std::move(route)})}};
  }
  const Json& months = member(row, "months");
  // From the summary for one month: the month is the period, so its vouchers at once. A row with more
  // than one month for such a period is not expected; its first month is taken.
  if (scopeFixed && months.is_array() && oneMonth(fromYmd, toYmd)) {
    // Starts as an empty array, so a month without vouchers still opens a level, with no rows in
    // it.
    Json rows = Json::array();
    if (!months.empty() && member(months[0], "vouchers").is_array()) rows = months[0]["vouchers"];
    return Json{{"title", name + " · vouchers"}, {"rows", std::move(rows)}};
  }
  // Ledgers come before months and months before vouchers, so a row holding both ledgers and
  // months opens its ledgers.
  for (const char* key : {"ledgers", "months", "vouchers"}) {
    const Json& children = member(row, key);
    if (!present(row, key)) continue;
    // A list of the wrong type ends the search here instead of falling through to the next kind.
    if (!children.is_array()) return std::nullopt;
    if (std::string(key) == "ledgers") return Json{{"title", name + " · ledgers"}, {"rows", children}};
    // The kind marks the level as paged, and page 0 gives shownRows and the page buttons their
    // starting number.
    if (std::string(key) == "months")
      return Json{{"title", name + " · months"}, {"rows", children}, {"kind", "months"}, {"page", 0}};
    return Json{{"title", json::toStd(textOr(row, "month")) + " · vouchers"}, {"rows", children}};
  }
  return std::nullopt;
}

// Returns pointers into the level passed in, so they last no longer than its rows do.
std::vector<const Json*> shownRows(const Json& level) {
  std::vector<const Json*> out;
  const Json& rows = member(level, "rows");
  if (!rows.is_array()) return out;
  size_t from = 0, count = rows.size();
  if (textIs(level, "kind", QStringLiteral("months"))) {
    const Json& page = member(level, "page");
    // Months are shown three at a time and a negative page counts as 0. With 8 months, page 2
    // starts at index 6 and yields the last two.
    from = size_t(std::max<std::int64_t>(0, page.is_number_integer() ? page.get<std::int64_t>() : 0)) * 3;
    count = 3;
  }
  for (size_t i = from; i < rows.size() && i < from + count; ++i) out.push_back(&rows[i]);
  return out;
}

QString scopeSummary(const Filters& f, const Json* reply) {
  QString money;
  // The filter holds a guid, so the account's name has to be looked up in the reply; without a
  // reply the broad wording stands in.
  if (!f.moneyLedger.isEmpty() && reply)
    for (const Json& a : member(*reply, "money_accounts"))
      if (textIs(a, "ledger_guid", f.moneyLedger)) {
        money = textOr(a, "ledger_name");
        break;
      }
  if (money.isEmpty())
    money = f.money == QStringLiteral("bank")   ? QStringLiteral("Bank Accounts + Bank OD")
            : f.money == QStringLiteral("cash") ? QStringLiteral("Cash only")
                                                : QStringLiteral("All cash, bank & OD");
  // Internal transfers have no counterparty, so the second half of the line is left out.
  if (f.internal) return money + QStringLiteral(" · internal transfers");
  QString other;
  // The narrowest filter names the other side: a ledger before a group, and a group before the
  // broad scope.
  if (!f.counterLedger.isEmpty()) {
    other = QStringLiteral("Selected ledger");
    if (reply)
      for (const Json& l : member(*reply, "counter_ledgers"))
        if (textIs(l, "ledger_guid", f.counterLedger)) {
          other = textOr(l, "ledger_name");
          break;
        }
  } else if (!f.group.isEmpty()) {
    other = f.group;
  } else {
    static const std::pair<const char*, const char*> words[] = {{"debtors", "Sundry Debtors"},
                                                                {"creditors", "Sundry Creditors"},
                                                                {"income", "Direct income"},
                                                                {"expenses", "Direct expenses"}};
    // Stays for the value all and for a value the table does not list.
    other = QStringLiteral("All main groups");
    for (const auto& [value, word] : words)
      if (f.counter == QLatin1String(value)) other = QString::fromLatin1(word);
  }
  return money + QStringLiteral(" · ") + other;
}

}  // namespace cash_bank_counterparty

namespace cbc = cash_bank_counterparty;

// ---- the screen -------------------------------------------------------------------------------------------

namespace {
// The value doubles as the row's key, so buildChoices removes repeated values before filling these
// lists.
KeyedListModel<CounterpartyChoice>* choices(QObject* parent) {
  return new KeyedListModel<CounterpartyChoice>(
      {{"value", &CounterpartyChoice::value}, {"label", &CounterpartyChoice::label}},
      [](const CounterpartyChoice& c) { return c.value; }, parent);
}
// Two rows of one key (a ledger twice) cannot both be in a keyed list: the later one gets its position.
void uniqueKeys(std::vector<CounterpartyRow>& rows) {
  // Keys a, b, a become a, b, a-2: the first holder keeps its key and the later one gets its index
  // added.
  QSet<QString> seen;
  for (size_t i = 0; i < rows.size(); ++i)
    if (seen.contains(rows[i].key))
      rows[i].key += QStringLiteral("-") + QString::number(i);
    else
      seen.insert(rows[i].key);
}
QString defaultText(const Json& defaults, const char* key, const QString& fallback) {
  // An empty string is still a string and is kept; the fallback is for a missing default or one of
  // another type.
  const Json& v = member(defaults, key);
  return v.is_string() ? json::text(v) : fallback;
}
}  // namespace

QCoro::Task<void> CashBankCounterpartyServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// The plain service has no party chooser and answers with nothing. partyFlow asks
// hasPartyChooser() before it calls this.
QCoro::Task<std::optional<FinalHomeSearchRow>> CashBankCounterpartyServices::chooseParty(QString, QString) { co_return std::nullopt; }

CashBankCounterpartyScreenState::CashBankCounterpartyScreenState(QObject* parent)
    : CashBankPeriodState(parent),
      rows_(new KeyedListModel<CounterpartyRow>(
          {{"key", &CounterpartyRow::key},
           {"index", &CounterpartyRow::index},
           {"layout", &CounterpartyRow::layout},
           {"rank", &CounterpartyRow::rank},
           {"name", &CounterpartyRow::name},
           {"line", &CounterpartyRow::line},
           {"value", &CounterpartyRow::value},
           {"detail", &CounterpartyRow::detail},
           {"exact", &CounterpartyRow::exact},
           {"amountKey", &CounterpartyRow::amountKey},
           {"fraction", &CounterpartyRow::fraction},
           {"expense", &CounterpartyRow::expense}},
          [](const CounterpartyRow& r) { return r.key; }, this)),
      moneyChoices_(choices(this)),
      counterChoices_(choices(this)),
      groupChoices_(choices(this)),
      ledgerChoices_(choices(this)) {
  setLogPrefix(QStringLiteral("[CASH PARTIES] "));
}

void CashBankCounterpartyScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  Inputs in;
  in.companyGuid = text(p, "companyGuid");
  in.companyName = text(p, "companyName");
  in.fromYmd = yearStartOr(text(p, "fromYmd"));
  in.toYmd = dayOr(text(p, "toYmd"));
  const QVariant call = p.value(QString::fromLatin1(kCall));
  in.route = routeOf(call);
  // The same call value is read twice: as the route for this page's own reads and, when it
  // converts, as the api that partyFlow hands to the ledger picker.
  if (call.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    in.api = call.value<std::shared_ptr<const FinalQuestionApi>>();
  // Opened without its question (a walk through every screen), the page answers who paid the company.
  in.listingId = text(p, "listingId").isEmpty() ? QStringLiteral("cash_bank.received.all.v1") : text(p, "listingId");
  in.wording = text(p, "wording");
  in.basisLine = text(p, "basisLine");
  in.destination = text(p, "destination");
  in.defaults = p.value(QStringLiteral("defaults")).value<StoryValue>();
  in.moneyScope = text(p, "moneyScope");
  in.moneyLedger = text(p, "moneyLedgerGuid");
  in.partyGuid = text(p, "partyGuid");
  in.partyName = text(p, "partyName");
  // The key must be present and false for the scope to be fixed; leaving showFilters out keeps the
  // filters.
  in.scopeFixed = p.contains(QStringLiteral("showFilters")) && !p.value(QStringLiteral("showFilters")).toBool();
  in.pickParty = p.value(QStringLiteral("pickParty")).toBool();
  open(std::move(in));
}

void CashBankCounterpartyScreenState::open(Inputs in) {
  // The page's inputs are fixed for its life: once shown, new inputs are not taken up.
  if (opened_) return;
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  // Gives the reference below something lasting to bind to when there are no defaults, without
  // copying the defaults when there are.
  static const Json none = Json::object();
  const Json& d = in_.defaults && in_.defaults->is_object() ? *in_.defaults : none;
  f_ = {};
  f_.side = defaultText(d, "side", QStringLiteral("in"));
  // The word account is not a broad scope, so it is skipped in favour of the default. request()
  // writes it by itself whenever a single account is selected.
  f_.money = !in_.moneyScope.isEmpty() && in_.moneyScope != QStringLiteral("account")
                 ? in_.moneyScope
                 : defaultText(d, "money_scope", QStringLiteral("all"));
  f_.counter = defaultText(d, "counter_scope", QStringLiteral("all"));
  // Counts only a JSON true; a missing value or the text "true" leaves the group view off.
  f_.groups = member(d, "group_view") == Json(true);
  f_.internal = textIs(d, "movement", QStringLiteral("internal"));
  f_.moneyLedger = in_.moneyLedger;
  f_.counterLedger = in_.partyGuid;
  f_.counterName = in_.partyName;
  reply_.reset();
  trail_.clear();
  // Runs before the first read, so the fixed filter choices are there and the list is empty while
  // the page loads.
  build(true);
  emit frameChanged();
  retry();
}

QString CashBankCounterpartyScreenState::title() const {
  if (partyMode())
    return f_.side == QStringLiteral("in") ? QStringLiteral("Receipts from a party")
                                           : QStringLiteral("Payments to a party");
  return QStringLiteral("Cash & bank");
}

QString CashBankCounterpartyScreenState::listKey() const {
  // The key follows the depth: cash-bank-results-0 at the top, cash-bank-results-2 two levels
  // down. Turning a page of months leaves the depth, and so the key, as it was.
  if (!partyMode()) return QStringLiteral("cash-bank-results-") + QString::number(trail_.size());
  return QStringLiteral("party-period-") + f_.counterLedger + QStringLiteral("-") +
         (trail_.empty() ? QStringLiteral("summary") : textOr(trail_.back(), "month"));
}

Json CashBankCounterpartyScreenState::request() const {
  // With an account selected the scope is sent as account, while f_.money keeps the broad choice
  // made before it.
  Json r{{"report_id", json::toStd(in_.listingId)},
         {"company_guid", json::toStd(in_.companyGuid)},
         {"from_date", json::toStd(period_.fromYmd)},
         {"to_date", json::toStd(period_.toYmd)},
         {"side", json::toStd(f_.side)},
         {"money_scope", f_.moneyLedger.isEmpty() ? json::toStd(f_.money) : std::string("account")}};
  // Optional keys are left out, not sent empty, because validate() reads their presence: a key
  // that was sent must be echoed the same, and one that was not must come back as null.
  if (!f_.moneyLedger.isEmpty()) r["money_ledger_guid"] = json::toStd(f_.moneyLedger);
  r["counter_scope"] = json::toStd(f_.counter);
  if (!f_.group.isEmpty()) r["counter_group"] = json::toStd(f_.group);
  if (!f_.counterLedger.isEmpty()) r["counter_ledger_guid"] = json::toStd(f_.counterLedger);
  r["group_view"] = f_.groups;
  r["movement"] = f_.internal ? "internal" : "external";
  return r;
}

QCoro::Task<Json> CashBankCounterpartyScreenState::fetch() {
  // tapRow remembers this number, so a voucher opened from an earlier answer is not presented
  // after a new read has begun.
  ++reads_;
  trail_.clear();
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool CashBankCounterpartyScreenState::acceptReply(const Json& reply) {
  // This entry point gets a const reply and has to copy it before handing it on, since
  // acceptOwnedReply moves from its argument.
  Json copy = reply;
  return acceptOwnedReply(copy);
}

// The reply is kept as it came, not copied: it holds every month and voucher of every row, and the
// company's ledgers for the choices, however few rows a page shows.
bool CashBankCounterpartyScreenState::acceptOwnedReply(Json& reply) {
  // Must come before the move: it throws on a reply of another scope, and reply_ then keeps its
  // earlier value.
  cbc::validate(reply, request(), partyMode());
  reply_ = std::move(reply);
  // Levels are cut from the reply they were opened in. One left over would be drawn by build() in
  // place of the new top level.
  trail_.clear();
  build(true);
  emit frameChanged();
  return true;
}

QString CashBankCounterpartyScreenState::failureText(const std::exception&) {
  return QStringLiteral("Cash & bank could not be loaded. Retry");
}

CounterpartyFilters CashBankCounterpartyScreenState::filters() const {
  const bool in = f_.side == QStringLiteral("in");
  CounterpartyFilters f;
  f.moneyLabel = in ? QStringLiteral("Money received through") : QStringLiteral("Money paid through");
  // Built the same way as the values in buildChoices, so the selected account matches its entry in
  // the list.
  f.moneyValue = f_.moneyLedger.isEmpty() ? f_.money : kCashCounterpartyAccountPrefix + f_.moneyLedger;
  // Transfers between own accounts have no counterparty to filter by, and in party mode the party
  // is already settled.
  f.counterShown = !f_.internal && !partyMode();
  f.counterLabel = in ? QStringLiteral("Received from") : QStringLiteral("Paid to");
  f.counterValue = f_.counter;
  f.groupValue = f_.group;
  f.ledgerValue = f_.counterLedger;
  return f;
}

void CashBankCounterpartyScreenState::buildChoices() {
  // The fixed entries go in first, and since the first of equal values is kept, a value in the
  // reply cannot push one of them out.
  std::vector<CounterpartyChoice> money = {{QStringLiteral("all"), QStringLiteral("All cash, bank & OD")},
                                           {QStringLiteral("bank"), QStringLiteral("Bank Accounts + Bank OD")},
                                           {QStringLiteral("cash"), QStringLiteral("Cash only")}};
  // The empty value means no filter: choosing it empties the field in f_, and request() then
  // leaves the key out.
  std::vector<CounterpartyChoice> groups = {{QString(), QStringLiteral("All groups")}};
  std::vector<CounterpartyChoice> ledgers = {{QString(), QStringLiteral("All ledgers")}};
  if (reply_) {
    for (const Json& a : member(*reply_, "money_accounts"))
      if (member(a, "ledger_guid").is_string())
        money.push_back(
            {kCashCounterpartyAccountPrefix + json::textAt(a, "ledger_guid"), OnbLedgerName::displayCase(textOr(a, "ledger_name"))});
    for (const Json& g : member(*reply_, "counter_groups"))
      if (g.is_string() && !json::text(g).isEmpty()) groups.push_back({json::text(g), json::text(g)});
    // With a group selected, the ledger list is limited to that group's ledgers.
    for (const Json& l : member(*reply_, "counter_ledgers"))
      if (member(l, "ledger_guid").is_string() && (f_.group.isEmpty() || textIs(l, "group", f_.group)))
        ledgers.push_back({json::textAt(l, "ledger_guid"), OnbLedgerName::displayCase(textOr(l, "ledger_name"))});
  }
  // Keys are values: a list the reply repeats a value in keeps its first (looked up in a set: a company's
  // ledgers run to thousands).
  const auto unique = [](std::vector<CounterpartyChoice> v) {
    std::vector<CounterpartyChoice> out;
    out.reserve(v.size());
    QSet<QString> seen;
    seen.reserve(qsizetype(v.size()));
    for (CounterpartyChoice& c : v)
      if (!seen.contains(c.value)) {
        seen.insert(c.value);
        out.push_back(std::move(c));
      }
    return out;
  };
  moneyChoices_->setRows(unique(std::move(money)));
  groupChoices_->setRows(unique(std::move(groups)));
  ledgerChoices_->setRows(unique(std::move(ledgers)));
  counterChoices_->setRows({{QStringLiteral("all"), QStringLiteral("All main groups")},
                            {QStringLiteral("debtors"), QStringLiteral("Sundry Debtors")},
                            {QStringLiteral("creditors"), QStringLiteral("Sundry Creditors")},
                            {QStringLiteral("income"), QStringLiteral("Directly booked income")},
                            {QStringLiteral("expenses"), QStringLiteral("Directly booked expenses")}});
}

// The second test is met at text scales above about 1.3: a scale of 1.4 gives 21 and counts as
// narrow, 1.25 gives 18.75 and does not.
bool CashBankCounterpartyScreenState::narrow() const { return width_ < 360 || 15 * scale_ > 19.5; }

CounterpartyRow CashBankCounterpartyScreenState::rowOf(const Json& row, int index, int position,
                                                       const std::vector<std::optional<double>>& amounts) const {
  // The index is what a tap sends back; the position gives the rank. Position and amounts matter
  // to the Ranked layout alone, which is why buildParty can pass 0 and an empty list for vouchers.
  CounterpartyRow r;
  r.index = index;
  const bool month = cbc::isMonthRow(row), voucher = cbc::isVoucherRow(row);
  // A direct route row is named by its label even among internal transfers, where other rows read
  // as from one account to another.
  const bool direct = member(row, "is_direct_route") == Json(true);
  if (month) {
    r.name = OnbFmt::month(textOr(row, "month"));
  } else if (voucher) {
    r.name = (textOr(row, "voucher_type") + QStringLiteral(" ") + textOr(row, "voucher_number")).trimmed();
  } else if (f_.internal && !direct) {
    r.name = textOr(row, "from_ledger_name") + QStringLiteral(" → ") + textOr(row, "ledger_name");
  } else {
    r.name = textOr(row, "ledger_name");
  }
  r.line = voucher ? OnbFmt::date(textOr(row, "date")) : textOr(row, "group");
  const std::optional<double> amount = cbc::number(member(row, "amount"));
  r.exact = QbMoney::exactText(member(row, "amount"));
  // Vouchers get Narrow in party mode on a tight screen, ledgers and months of external movement
  // are Ranked with a bar, and the remaining rows are Plain.
  if (partyMode() && voucher && narrow()) {
    r.layout = CounterpartyRow::Narrow;
  } else if (!voucher && !f_.internal) {
    r.layout = CounterpartyRow::Ranked;
    r.rank = QString::number(position + 1);
    r.value = QbMoney::compact(amount);
    r.fraction = QbRankedRow::fraction(amount, amounts);
    r.detail = r.line.isEmpty() ? r.exact : r.line + QStringLiteral(" · ") + r.exact;
    r.expense = f_.side == QStringLiteral("out");
  } else {
    r.layout = CounterpartyRow::Plain;
    r.name = OnbLedgerName::displayCase(r.name);
  }
  // Month and ledger rows are keyed by what they stand for. Vouchers add their index because one
  // voucher may be listed more than once, and internal routes use the index alone because two
  // routes can end in the same ledger.
  const QString guid = textOr(row, "ledger_guid");
  if (month) {
    r.key = QStringLiteral("cash-bank-row-") + textOr(row, "month");
  } else if (voucher) {
    r.key = QStringLiteral("cash-bank-voucher-") + textOr(row, "voucher_guid") + QStringLiteral("-") +
            QString::number(index);
  } else if (f_.internal || guid.isEmpty()) {
    r.key = QStringLiteral("cash-bank-route-") + QString::number(index);
  } else {
    r.key = QStringLiteral("cash-bank-row-") + guid;
  }
  // The first of these that is text gives the key, so a row with both a ledger and a voucher guid
  // is keyed by its ledger.
  for (const char* key : {"ledger_guid", "month", "voucher_guid"})
    if (member(row, key).is_string()) {
      r.amountKey = QStringLiteral("cash-bank-amount-") + json::textAt(row, key);
      break;
    }
  return r;
}

void CashBankCounterpartyScreenState::build(bool choices) {
  // The choices depend on the reply and the filters, so drilling, paging and resizing redraw
  // without rebuilding them.
  if (choices) buildChoices();
  drawn_.clear();
  answer_ = {};
  if (reply_) {
    if (partyMode())
      buildParty();
    else
      buildCounterparty();
  } else {
    rows_->setRows({});
  }
  emit answerChanged();
}

void CashBankCounterpartyScreenState::buildCounterparty() {
  const Json& r = *reply_;
  const bool in = f_.side == QStringLiteral("in");
  const bool off = cashCounterpartyUnavailable(r);
  const Json* level = trail_.empty() ? nullptr : &trail_.back();
  std::vector<const Json*> shown;
  size_t all = 0;
  if (level) {
    shown = cbc::shownRows(*level);
    // Counts the whole level while shown holds one page of it: with 8 months, shown has 3 entries
    // and all is 8. The page buttons need the larger number.
    all = member(*level, "rows").size();
  } else {
    for (const Json& row : member(r, "rows")) shown.push_back(&row);
    all = shown.size();
  }
  std::vector<std::optional<double>> amounts;
  // Collected before any row is built, because each bar is sized against the amounts of all the
  // rows being drawn.
  for (const Json* row : shown) amounts.push_back(cbc::number(member(*row, "amount")));
  std::vector<CounterpartyRow> rows;
  for (size_t i = 0; i < shown.size(); ++i) rows.push_back(rowOf(*shown[i], int(i), int(i), amounts));
  uniqueKeys(rows);
  // Kept in the same order as the rows, so the index a tap sends back finds its Json here.
  drawn_ = shown;
  rows_->setRows(std::move(rows));

  const bool months = level && textIs(*level, "kind", QStringLiteral("months"));
  const std::int64_t page =
      months && member(*level, "page").is_number_integer() ? (*level)["page"].get<std::int64_t>() : 0;
  const std::optional<double> total = cbc::number(member(r, "total"));
  const auto note = [&](const char* amountKey, const char* countKey, const char* words) {
    const std::optional<double> a = cbc::number(member(r, amountKey));
    // Belongs to the top level, and a missing or zero amount says nothing. With 3 as the count,
    // the text reads as the amount, then across 3, then the words passed in.
    if (level || !a || *a == 0) return QString();
    return QbMoney::exact(a) + QStringLiteral(" across ") + json::valueText(member(r, countKey)) +
           QString::fromUtf8(words);
  };
  answer_ = {};
  answer_.wording = in_.wording;
  answer_.basisLine = in_.basisLine;
  answer_.totalLabel = f_.internal ? QStringLiteral("Money moved internally") : in ? QStringLiteral("Money received") : QStringLiteral("Money paid");
  answer_.unavailable = off;
  answer_.unavailableText = QStringLiteral("This account cannot be separated from the other cash or bank accounts on one transfer voucher.");
  // Separates a real total of zero from no total; the 0 stored below for the second case is just a
  // filler.
  answer_.hasTotal = total.has_value();
  answer_.total = total.value_or(0);
  answer_.filtersShown = !level && !in_.scopeFixed;
  answer_.scopeLine = cbc::scopeSummary(f_, &r);
  answer_.heading = level ? textOr(*level, "title") : f_.internal ? QStringLiteral("From account → To account") : in ? QStringLiteral("Received from") : QStringLiteral("Paid to");
  answer_.emptyText = all == 0 ? QStringLiteral("No matching movement in this period.") : QString();
  answer_.unallocatedNote = note("unallocated", "unallocated_vouchers", " multi-account vouchers is included in the total but not guessed against a party.");
  answer_.excludedNote = note("excluded_unallocated", "excluded_unallocated_vouchers", " multi-account vouchers cannot be assigned to this filter and is left out.");
  // With 8 months, next is enabled on page 0 (3 is below 8) and page 1 (6 is below 8) and disabled
  // on page 2 (9 is not). Exactly three months need no paging.
  answer_.pagingShown = months && all > 3;
  answer_.previousEnabled = months && page > 0;
  answer_.nextEnabled = months && size_t(page + 1) * 3 < all;
}

// Points into reply_, and is null when no party is selected or the reply has no row for it, so
// callers must handle a party without movement.
const Json* CashBankCounterpartyScreenState::partyRow() const {
  if (!reply_) return nullptr;
  for (const Json& row : member(*reply_, "rows"))
    if (!f_.counterLedger.isEmpty() && textIs(row, "ledger_guid", f_.counterLedger)) return &row;
  return nullptr;
}

void CashBankCounterpartyScreenState::buildParty() {
  const Json& r = *reply_;
  const bool in = f_.side == QStringLiteral("in");
  const QString word = in ? QStringLiteral("Receipts") : QStringLiteral("Payments");
  const Json* party = partyRow();
  // The name from the selection comes first, because a party without movement has no row to take
  // one from.
  const QString name = !f_.counterName.isEmpty() ? f_.counterName
                       : party                   ? textOr(*party, "ledger_name")
                                                 : QStringLiteral("Selected party");
  // Decided by the dates, not by how many months came back: a range over two months shows the
  // month list even if one of them has movement.
  const bool several = !cbc::oneMonth(period_.fromYmd, period_.toYmd);
  const Json* level = trail_.empty() ? nullptr : &trail_.back();
  const bool monthList = !level && several;

  std::vector<const Json*> shown;
  std::vector<CounterpartyRow> rows;
  // One of three lists is drawn: the months of a longer period, the vouchers of an opened month,
  // or the party's events when the period lies within a single month.
  if (party && monthList) {
    const Json& months = member(*party, "months");
    if (months.is_array())
      for (auto it = months.rbegin(); it != months.rend(); ++it) shown.push_back(&*it);
    std::vector<std::optional<double>> amounts;
    for (const Json* m : shown) amounts.push_back(cbc::number(member(*m, "amount")));
    for (size_t i = 0; i < shown.size(); ++i) {
      const Json& m = *shown[i];
      const std::optional<double> a = amounts[i];
      CounterpartyRow row;
      row.index = int(i);
      row.key = QStringLiteral("cash-bank-row-") + textOr(m, "month");
      row.layout = CounterpartyRow::Ranked;
      row.name = OnbFmt::month(textOr(m, "month"));
      // The sign is put on by hand because the amount is shortened without it: -1500 becomes a
      // minus followed by the short form of 1500. A missing amount shows a dash, not zero.
      row.value = !a ? QStringLiteral("—") : (*a < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(*a));
      row.fraction = QbRankedRow::fraction(a, amounts);
      row.detail = OnbFmt::moneyText(member(m, "amount"), true);
      row.exact = QbMoney::exactText(member(m, "amount"));
      row.expense = !in;
      rows.push_back(std::move(row));
    }
  } else if (party) {
    const Json& vouchers = level ? member(*level, "rows") : member(*party, "events");
    if (vouchers.is_array())
      for (const Json& v : vouchers) shown.push_back(&v);
    for (size_t i = 0; i < shown.size(); ++i) rows.push_back(rowOf(*shown[i], int(i), 0, {}));
  }
  uniqueKeys(rows);
  drawn_ = shown;
  rows_->setRows(std::move(rows));

  const std::optional<double> total = cbc::number(member(r, "total"));
  const std::optional<double> excluded = cbc::number(member(r, "excluded_unallocated"));
  const QString lower = word.toLower();
  answer_ = {};
  answer_.partyName = name;
  answer_.partyLabel = QStringLiteral("Party");
  answer_.totalCardLabel = in ? QStringLiteral("Money received from") : QStringLiteral("Money paid to");
  answer_.unavailable = cashCounterpartyUnavailable(r);
  answer_.unavailableText = QStringLiteral("This account movement cannot be assigned to a party on a multi-account voucher.");
  answer_.hasTotal = total.has_value();
  answer_.total = total.value_or(0);
  answer_.actualLine = QStringLiteral("Actual ") + lower + QStringLiteral(" · internal transfers excluded");
  answer_.monthLabel = level ? OnbFmt::month(textOr(*level, "month")) : QString();
  answer_.monthAmount = level ? QbMoney::exactText(member(*level, "amount")) : QString();
  answer_.scopeLine = cbc::scopeSummary(f_, &r);
  answer_.heading = monthList ? word + QStringLiteral(" by month") : in ? QStringLiteral("Receipt vouchers") : QStringLiteral("Payment vouchers");
  // The reply can be valid and still hold nothing for this party; this line then explains the
  // empty list.
  answer_.noPartyNote = party ? QString() : QStringLiteral("No ") + lower + QStringLiteral(" for this party in the selected period and account.");
  answer_.excludedNote = excluded && *excluded != 0 ? QbMoney::exact(excluded) + QStringLiteral(" could not be allocated to a party and is excluded from this answer.") : QString();
  answer_.filtersShown = !level;
}

void CashBankCounterpartyScreenState::pushLevel(Json level) {
  trail_.push_back(std::move(level));
  // Neither the reply nor a filter has changed, so the choices are left alone.
  build();
  emit frameChanged();
}

void CashBankCounterpartyScreenState::tapRow(int index) {
  if (!reply_ || index < 0 || size_t(index) >= drawn_.size()) return;
  // Copied, because pushLevel grows trail_ and rebuilds drawn_ while the row's contents are still
  // in use.
  const Json row = *drawn_[size_t(index)];
  // Tested before the mode, since a voucher opens the same way from the counterparty list and from
  // a party.
  if (cbc::isVoucherRow(row)) {
    VoucherDrilldownOptions options;
    // The page's own route reads the voucher and its pages; a page that has read again since is told so.
    const CallRoutePtr route = orCloud(in_.route);
    options.snapshotRpc = route;
    options.load = voucherDetailsFromBooks(route);
    QPointer<CashBankCounterpartyScreenState> self(this);
    const int at = reads_;
    options.canPresent = [self, at] { return self && self->isShown() && self->reads_ == at; };
    launchAndLog(
        services_->openVoucher(QPointer<QObject>(this), {in_.companyGuid, in_.companyName, textOr(row, "voucher_guid")},
                              std::move(options)),
        QStringLiteral("[CASH PARTIES] "));
    return;
  }
  if (partyMode()) {
    // A month of the party's list: its vouchers.
    if (!trail_.empty() || !cbc::isMonthRow(row)) return;
    // A month without a voucher list opens an empty level instead of ignoring the tap.
    Json vouchers = member(row, "vouchers").is_array() ? row["vouchers"] : Json::array();
    // The month and amount travel with the level because buildParty shows them above the vouchers
    // and listKey uses the month.
    pushLevel(Json{{"title", json::toStd(OnbFmt::month(textOr(row, "month")))},
                   {"month", member(row, "month")},
                   {"amount", member(row, "amount")},
                   {"rows", std::move(vouchers)}});
    return;
  }
  if (std::optional<Json> level = cbc::drillLevel(row, in_.scopeFixed, period_.fromYmd, period_.toYmd))
    pushLevel(std::move(*level));
}

void CashBankCounterpartyScreenState::previousPage() {
  if (trail_.empty() || !answer_.previousEnabled) return;
  // The flag tested above was worked out by build() from this same level and needs a page above 0,
  // so the number cannot drop below zero.
  trail_.back()["page"] = trail_.back()["page"].get<std::int64_t>() - 1;
  build();
}

void CashBankCounterpartyScreenState::nextPage() {
  if (trail_.empty() || !answer_.nextEnabled) return;
  // nextEnabled is set for month levels alone, and drillLevel gives those a page number to add to.
  trail_.back()["page"] = trail_.back()["page"].get<std::int64_t>() + 1;
  build();
}

bool CashBankCounterpartyScreenState::back() {
  // False tells the caller that no level was open and the step back is still to be taken.
  if (trail_.empty()) return false;
  trail_.pop_back();
  build();
  emit frameChanged();
  return true;
}

void CashBankCounterpartyScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

void CashBankCounterpartyScreenState::change(const FinalDateSelection& chosen) {
  // The control handing back the selection it was given is no change.
  if (&chosen == &period_ || chosen == period_) return;
  period_ = chosen;
  emit frameChanged();
  retry();
}

void CashBankCounterpartyScreenState::chooseMoney(const QString& value) {
  if (value.startsWith(kCashCounterpartyAccountPrefix)) {
    // An account's value, the prefix followed by G1, leaves G1 here. The broad scope in f_.money
    // stays as it was, and request() sends account in its place.
    f_.moneyLedger = value.mid(kCashCounterpartyAccountPrefix.size());
  } else {
    f_.money = value;
    f_.moneyLedger.clear();
  }
  // On the counterparty page the chosen ledger is a filter and is dropped with the old account. In
  // party mode it is the subject of the page, so it stays.
  if (!partyMode()) {
    f_.counterLedger.clear();
    f_.counterName.clear();
  }
  build(true);
  retry();
}

void CashBankCounterpartyScreenState::chooseCounter(const QString& value) {
  // The filters narrow from scope to group to ledger, so a new scope clears both below it, and
  // chooseGroup clears the ledger alone.
  f_.counter = value;
  f_.group.clear();
  f_.counterLedger.clear();
  f_.counterName.clear();
  build(true);
  retry();
}

void CashBankCounterpartyScreenState::chooseGroup(const QString& value) {
  f_.group = value;
  f_.counterLedger.clear();
  f_.counterName.clear();
  build(true);
  retry();
}

void CashBankCounterpartyScreenState::chooseLedger(const QString& value) {
  f_.counterLedger = value;
  // The stored name belonged to the previous ledger; cleared, it lets buildParty take the name
  // from the reply's row.
  f_.counterName.clear();
  build(true);
  retry();
}

void CashBankCounterpartyScreenState::chooseParty() { launchAndLog(partyFlow(), QStringLiteral("[CASH PARTIES] ")); }

QCoro::Task<void> CashBankCounterpartyScreenState::partyFlow() {
  // The page may be closed or destroyed while the picker is open, so the coroutine checks this
  // pointer after waiting, before it touches a member again.
  QPointer<CashBankCounterpartyScreenState> self(this);
  std::optional<FinalHomeSearchRow> picked;
  if (services_->hasPartyChooser()) {
    auto job = services_->chooseParty(period_.fromYmd, period_.toYmd);
    picked = co_await std::move(job);
  } else if (in_.pickParty) {
    QuestionEntityPickerInputs inputs;
    inputs.kind = QStringLiteral("ledger");
    inputs.api = in_.api;
    inputs.scope = {in_.companyGuid, in_.companyName, period_.fromDate(), period_.toDate()};
    auto job = openQuestionEntityPickerThroughDoor(std::move(inputs));
    picked = co_await std::move(job);
  }
  if (!stillShown(QPointer<ScreenState>(self.data())) || !picked) co_return;
  // A pick from another company, of another kind or without a guid is ignored, and the present
  // party stays selected.
  if (picked->companyGuid != in_.companyGuid || picked->kind != QStringLiteral("ledger") ||
      picked->entityGuid.isEmpty())
    co_return;
  f_.counterLedger = picked->entityGuid;
  f_.counterName = picked->label;
  build(true);
  emit frameChanged();
  retry();
}

void CashBankCounterpartyScreenState::setTextScale(double s) {
  // Compared before the base class stores the new value, so a repeated scale causes no rebuild.
  if (s == scale_) return;
  CashBankPeriodState::setTextScale(s);
  if (reply_) build();
}

void CashBankCounterpartyScreenState::setLayoutWidth(double w) {
  if (w == width_) return;
  CashBankPeriodState::setLayoutWidth(w);
  // Width matters only through narrow(), and rowOf asks that for the vouchers of party mode, so
  // the other mode has nothing to redraw.
  if (reply_ && partyMode()) build();
}
