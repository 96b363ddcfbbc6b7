/*
 * Answers income questions about one company's stored vouchers as a JSON reply, for an income call
 * or a sales-and-income call. The request is read into an Ask, the company's groups and ledgers
 * into a Scope, and a drill is then checked against both. The ledgers left after the filters are
 * summed per voucher into Lines, which become rows of heads, ledgers or vouchers, a headline and a
 * page. Ask, Line and the row builders hold pointers into the Scope, so it has to outlive them
 * unchanged. Bad requests leave by an exception; an empty period or a missing comparison is an
 * ordinary reply with its own state.
 */
#include "standins/cloud/ingest/income_question_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace cloud_standin {

namespace {

using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

// The reserved names double as the values of `root` in Head and Ledger. They are compared as text
// with std::string, so a renamed group still matches through its root and not through its shown
// name.
const char* const kSales = "Sales Accounts";
const char* const kDirect = "Direct Incomes";
const char* const kIndirect = "Indirect Incomes";
const char* const kDuties = "Duties & Taxes";
const char* const kOtherIncome = "other_income";  // the sales-and-income call's drill over both income heads
// Caps the page only: an export sends every row whatever the limit is.
constexpr std::int64_t kMaxLimit = 500;

Paise absPaise(Paise p) { return p < 0 ? -p : p; }

// Being noreturn, it lets callers use a value straight after the check, as integerAt does with its
// iterator.
[[noreturn]] void refuse(const std::string& code, const std::string& why) { throw IngestRefusalError(400, code, why); }

// A missing key and a value of another type both read as empty text, so callers that need a value
// test for empty and refuse there.
std::string textAt(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Absent or null: not chosen. Anything but a non-empty text is a bad request.
std::optional<std::string> optionalText(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) refuse("invalid_request", std::string(key) + " must be a text");
  return it->get<std::string>();
}

// Both bounds are included. A number written with a fraction, such as 10.0, is refused too,
// because JSON parsing stores it as a float and not as an integer. The fallback is returned
// without a range check, so it has to lie within the bounds itself.
std::int64_t integerAt(const Json& body, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  if (!it->is_number_integer() || it->get<std::int64_t>() < low || it->get<std::int64_t>() > high)
    refuse("invalid_request", std::string(key) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return it->get<std::int64_t>();
}

using stored_rows::isYmd;

// For yyyyMMdd texts the order of the characters is the order of the days, so `to < from` needs no
// parsing; that holds only once isYmd has accepted both. The length is the distance between the
// two days: 20200101 to 20291231 is 3652, so ten full years with their leap days stay under 3660.
void checkPeriod(const std::string& from, const std::string& to, const char* what) {
  if (!isYmd(from) || !isYmd(to) || to < from)
    refuse("invalid_request", std::string(what) + " must be yyyyMMdd days, the first not after the last");
  const QDate a = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate b = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  if (a.daysTo(b) > 3660) refuse("invalid_request", std::string(what) + " is longer than ten years");
}

using stored_rows::moneyText;

// The change in percent with one decimal, rounded half away from zero, in integers so no binary fraction
// moves a figure.
std::string deltaPercent(Paise now, Paise before) {
  // Times 1000 gives tenths of a percent, and 128 bits keep that product from overflowing.
  // Dividing by the size of `before` lets the sign follow the direction of the change: from -200
  // to -100 is 50.0, not -50.0. `before` must not be zero, which each caller tests first. From 800
  // to 1150: 350000 / 800 is 437 with 400 left, which rounds up to 438 and reads "43.8".
  const __int128 num = static_cast<__int128>(now - before) * 1000;
  const __int128 den = before < 0 ? -static_cast<__int128>(before) : before;
  __int128 q = num / den, r = num % den;
  if (r < 0) r = -r;
  // The direction comes from `num`, since the quotient may be 0 and have no sign. From 10000 to
  // 9995, -5000 / 10000 gives 0 with 5000 left, exactly half, so q becomes -1.
  if (2 * r >= den) q += num < 0 ? -1 : 1;
  // The sign is split off after rounding: -1 / 10 is 0 in integers and would lose the minus of
  // "-0.1", while a change that rounds to 0 reads "0.0" and never "-0.0".
  const bool negative = q < 0;
  const long long a = static_cast<long long>(negative ? -q : q);
  return std::string(negative ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

// The name is what the company calls the group and is shown to the user; the guid identifies the
// head in choices, rows and drills.
struct Head {
  std::string guid, name, root;  // root: the reserved group it stands for
};

// `head` points into Scope::heads and stays null for ledgers under Duties & Taxes. A null head is
// how the rest of the code tells a tax ledger from an income ledger.
struct Ledger {
  std::string name, guid, group, root;  // root: kSales, kDirect, kIndirect or kDuties
  const Head* head = nullptr;
  bool tds = false;
};

// The books' ledgers and heads for one call.
struct Scope {
  // The parts point into each other: ledgers into `heads`, both maps into `ledgers`. Adding to
  // either vector later could move its elements and leave those pointers dangling, and a copied
  // Scope would still point into the one it was copied from. Moving it keeps them valid, since the
  // vectors' storage moves along.
  std::vector<Head> heads;  // in scope order
  std::vector<Ledger> ledgers;
  std::map<std::string, const Ledger*> byName, byGuid;
  bool hasTds = false;
};

// Builds the heads first, then attaches each ledger to its head, then indexes the ledgers. The
// call decides the heads: the income call leaves Sales Accounts out, so no ledger there gets that
// root.
Scope scopeOf(pg_conn* conn, const std::string& company, IncomeCall call) {
  const books_model::Books books(conn, company);
  std::vector<std::string> roots;
  if (call == IncomeCall::salesIncome) roots.push_back(kSales);
  roots.push_back(kDirect);
  roots.push_back(kIndirect);
  // Duties & Taxes is walked for ledgers but is no head: its ledgers are needed for the tax and
  // TDS amounts of whole vouchers, yet can't be chosen as income.
  std::vector<std::string> walk = roots;
  walk.push_back(kDuties);
  const std::map<std::string, std::string>& groupGuids = books.groupGuids();
  Scope s;
  s.heads.reserve(roots.size());
  // A head is the books' own group of that reserved name (it may be renamed).
  for (const std::string& root : roots) {
    // The reserved name itself is the fallback when no group's chain begins with it. With a group
    // renamed to "Revenue" whose reserved name is "Sales Accounts", the head gets the name
    // "Revenue" and keeps the root "Sales Accounts".
    std::string name = root;
    for (const auto& [group, guid] : groupGuids)
      if (books.chain(group).front().reserved == root) name = group;
    const auto g = groupGuids.find(name);
    // A head without a guid could be neither chosen nor drilled into, so it is left out, and the
    // income ledgers under it are dropped below.
    if (g == groupGuids.end() || g->second.empty()) continue;
    s.heads.push_back({g->second, name, root});
  }
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
    const std::string& name = r.name;
    const std::string& parent = r.parent;
    const std::string root = books.firstOf(parent, walk);
    if (root.empty()) continue;
    Ledger l{name, r.guid, parent, root};
    // Taking addresses is possible here because `heads` is complete by now. Roots are distinct, so
    // at most one head matches.
    for (const Head& h : s.heads)
      if (h.root == root) l.head = &h;
    // A tax ledger counts as TDS by its name alone, in upper or lower case. `hasTds` records that
    // such a ledger exists, whether or not it has entries in the period.
    if (root == kDuties) {
      const QString n = QString::fromStdString(name);
      l.tds = n.contains(QStringLiteral("TDS"), Qt::CaseInsensitive);
      s.hasTds = s.hasTds || l.tds;
    } else if (!l.head) {
      // Every non-tax ledger kept therefore has a head, which the row builders read without a null
      // check.
      continue;
    }
    s.ledgers.push_back(std::move(l));
  }
  // Indexed only after the last push_back, because a growing vector moves its elements. If a name
  // or guid occurs twice, the later ledger takes the entry. Ledgers without a guid are found by
  // name only.
  for (const Ledger& l : s.ledgers) {
    s.byName[l.name] = &l;
    if (!l.guid.empty()) s.byGuid[l.guid] = &l;
  }
  return s;
}

// One ledger's lines on one counting voucher of a window, a credit up.
struct Line {
  // Both amounts are zero or more, as the query splits entries by sign. Entries of +50000 and
  // -2000 for one ledger on one voucher make a single Line with credit 50000, debit 2000 and net
  // 48000. Number, type and party stay blank until voucherFields fills them.
  const Ledger* ledger = nullptr;
  std::string voucher, day, number, type, party;
  Paise credit = 0, debit = 0;
  Paise net() const { return credit - debit; }
};

// Each counted ledger's credits and debits on each voucher of the window; the vouchers' own fields are read
// apart (voucherFields), for the vouchers a reply sends.
const char* const kSumsSql =
    "SELECT l.line_ledger, v.key, v.voucher_day, '', '', '',"
    "  sum(CASE WHEN l.line_paise > 0 THEN l.line_paise ELSE 0 END)::bigint::text,"
    "  sum(CASE WHEN l.line_paise < 0 THEN -l.line_paise ELSE 0 END)::bigint::text"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
    "  l.line_ledger IS NOT NULL AND l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)) AND l.scope = v.key"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " GROUP BY 1, 2, 3 ORDER BY 3, 2, 1";

// Lines arrive by day, then voucher, then ledger. The voucher list is never sorted again, so the
// query's order is what keeps its pages consistent from one request to the next.
std::vector<Line> linesOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                          const Scope& scope, const std::vector<const Ledger*>& ledgers) {
  std::vector<Line> out;
  // With no ledger to count the answer is known to be empty, so no query is sent.
  if (ledgers.empty()) return out;
  Json names = Json::array();
  for (const Ledger* l : ledgers) names.push_back(l->name);
  for (const TextRow& r : textRows(conn, kSumsSql, {company, from, to, names.dump()})) {
    const auto l = scope.byName.find(r[0].value_or(""));
    if (l == scope.byName.end()) continue;
    out.push_back({l->second, r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), r[5].value_or(""),
                   std::strtoll(r[6].value_or("0").c_str(), nullptr, 10), std::strtoll(r[7].value_or("0").c_str(), nullptr, 10)});
  }
  return out;
}

// The number, type and party of the lines' vouchers among `keys`.
void voucherFields(pg_conn* conn, const std::string& company, const std::set<std::string>& keys, std::vector<Line>& lines) {
  // Lines whose voucher isn't among the keys are left as they are. Several lines may share a
  // voucher, so the fields go through a map and are copied to each of them.
  if (keys.empty()) return;
  Json list = Json::array();
  for (const std::string& k : keys) list.push_back(k);
  std::map<std::string, std::array<std::string, 3>> fields;
  for (const TextRow& r : textRows(conn,
                                   "SELECT key, coalesce(row->>'voucher_number', ''), coalesce(row->>'voucher_type', ''),"
                                   "  coalesce(row->>'party_ledger_name', '') FROM books_stored($1, 'vouchers')"
                                   " WHERE key IN (SELECT jsonb_array_elements_text($2::jsonb))",
                                   {company, list.dump()}))
    fields[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or(""), r[3].value_or("")};
  for (Line& l : lines)
    if (const auto f = fields.find(l.voucher); f != fields.end()) {
      l.number = f->second[0];
      l.type = f->second[1];
      l.party = f->second[2];
    }
}

// The whole vouchers' lines on the Sales Accounts, tax and TDS ledgers: voucher -> ledger -> net (a credit up).
std::map<std::string, std::map<const Ledger*, Paise>> wholeVoucherLines(pg_conn* conn, const std::string& company,
                                                                          const Scope& scope, const std::set<std::string>& vouchers) {
  // Reads by voucher and not by the answer's filters: a chosen head or ledger doesn't narrow it,
  // and no dates are needed because the keys already come from the period's lines. A voucher with
  // no entry on these ledgers is absent from the result, which callers tell apart from a net of
  // zero.
  std::map<std::string, std::map<const Ledger*, Paise>> out;
  Json names = Json::array(), keys = Json::array();
  for (const Ledger& l : scope.ledgers)
    if (l.root == kSales || l.root == kDuties) names.push_back(l.name);
  for (const std::string& v : vouchers) keys.push_back(v);
  if (names.empty() || keys.empty()) return out;
  for (const TextRow& r : textRows(conn,
                                   "SELECT l.scope, l.line_ledger, sum(l.line_paise)::bigint::text FROM books_stored($1, 'voucher_ledger_entries') l"
                                   " WHERE l.line_ledger IS NOT NULL"
                                   "  AND l.line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb))"
                                   "  AND l.scope IN (SELECT jsonb_array_elements_text($3::jsonb))"
                                   " GROUP BY 1, 2",
                                   {company, names.dump(), keys.dump()})) {
    const auto l = scope.byName.find(r[1].value_or(""));
    if (l != scope.byName.end()) out[r[0].value_or("")][l->second] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
  }
  return out;
}

// The request as the answer reads it.
struct Ask {
  // Filled in two steps: readAsk sets what the request says by itself, and readDrill sets `level`
  // and the fields after it once the Scope is known. `drillHead` and `drillLedger` point into that
  // Scope.
  std::string question, company, from, to;
  std::int64_t limit = 10, offset = 0;
  bool exportAll = false;
  std::optional<std::string> rootGroup, ledger, compareFrom, compareTo;
  Json drill;  // null when none
  // The drill read back.
  std::string level;                      // "" (top), "ledgers", "vouchers"
  bool comparisonPeriod = false;
  const Head* drillHead = nullptr;        // level ledgers
  bool otherIncome = false;               // level ledgers over both income heads
  const Ledger* drillLedger = nullptr;    // level vouchers
  // Depends on the question alone; comparison dates are accepted with other questions too and
  // don't turn them into comparisons.
  bool compares() const { return question == "income.comparison" || question == "income.change_drivers"; }
};

Ask readAsk(const Json& request, IncomeCall call) {
  Ask a;
  a.question = textAt(request, "question_id");
  // Checked first, so that the rest can rely on an id belonging to this call.
  if (!answersIncomeQuestion(call, a.question))
    refuse("unknown_question", "No income question is answered under this id.");
  a.company = textAt(request, "company_guid");
  if (a.company.empty()) refuse("invalid_request", "company_guid is required");
  a.from = textAt(request, "from_date");
  a.to = textAt(request, "to_date");
  checkPeriod(a.from, a.to, "the dates");
  a.limit = integerAt(request, "limit", 10, 1, kMaxLimit);
  a.offset = integerAt(request, "offset", 0, 0, 10'000'000);
  if (const auto it = request.find("export"); it != request.end() && !it->is_null()) {
    if (!it->is_boolean()) refuse("invalid_request", "export must be true or left out");
    a.exportAll = it->get<bool>();
  }
  a.rootGroup = optionalText(request, "root_group_guid");
  a.ledger = optionalText(request, "ledger_guid");
  a.compareFrom = optionalText(request, "compare_from_date");
  a.compareTo = optionalText(request, "compare_to_date");
  // Either both dates are there or neither is, so later code tests only the first before using the
  // pair.
  if (a.compareFrom.has_value() != a.compareTo.has_value())
    refuse("invalid_request", "compare_from_date and compare_to_date go together");
  if (a.compareFrom) checkPeriod(*a.compareFrom, *a.compareTo, "the comparison dates");
  if (const auto it = request.find("drill"); it != request.end() && !it->is_null()) {
    // Only the shape is checked here. The keys and values wait for readDrill, which needs the
    // heads and ledgers to judge them.
    if (!it->is_object()) refuse("invalid_drill", "drill must be a map this answer gave");
    a.drill = *it;
  }
  return a;
}

// A drill is read back as a request: only its own keys, and only heads and ledgers inside the chosen scope.
void readDrill(Ask& a, const Scope& scope, IncomeCall call) {
  // Must run after root_group_guid has been checked, since a chosen head limits what a drill may
  // name. On return either there is no drill and the level is empty, or exactly one of
  // `drillHead`, `otherIncome` and `drillLedger` is set.
  if (a.drill.is_null()) return;
  static const std::set<std::string> keys = {"level", "period", "head", "ledger"};
  for (const auto& [k, v] : a.drill.items())
    if (!keys.count(k) || !v.is_string()) refuse("invalid_drill", "The drill is not one this answer gave.");
  a.level = textAt(a.drill, "level");
  const std::string period = textAt(a.drill, "period");
  if (period != "main" && period != "comparison") refuse("invalid_drill", "The drill is not one this answer gave.");
  a.comparisonPeriod = period == "comparison";
  // The main function dereferences both comparison dates for such a drill, so they have to be
  // present from here on.
  if (a.comparisonPeriod && !a.compareFrom) refuse("invalid_drill", "A comparison drill needs the comparison dates.");
  const Head* chosen = nullptr;
  if (a.rootGroup)
    for (const Head& h : scope.heads)
      if (h.guid == *a.rootGroup) chosen = &h;
  // Level and period have been found by now and unknown keys are refused, so a size of 3 with
  // "head" means exactly level, period and head. The vouchers branch below counts on the same.
  if (a.level == "ledgers" && a.drill.size() == 3 && a.drill.contains("head")) {
    const std::string head = textAt(a.drill, "head");
    // Accepted under the same conditions as the "Other income" total offers it: the
    // sales-and-income call with no head chosen.
    if (head == kOtherIncome && call == IncomeCall::salesIncome && !a.rootGroup) {
      a.otherIncome = true;
      return;
    }
    for (const Head& h : scope.heads)
      if (h.guid == head && (!a.rootGroup || &h == chosen)) a.drillHead = &h;
    if (!a.drillHead) refuse("invalid_drill", "The drill names a head outside this answer.");
    return;
  }
  if (a.level == "vouchers" && a.drill.size() == 3 && a.drill.contains("ledger")) {
    const auto l = scope.byGuid.find(textAt(a.drill, "ledger"));
    // Tax ledgers are in `byGuid` as well, so a ledger without a head is refused. A chosen head
    // and a chosen ledger must both agree with the drill.
    if (l == scope.byGuid.end() || !l->second->head || (a.rootGroup && l->second->head != chosen) ||
        (a.ledger && l->second->guid != *a.ledger))
      refuse("invalid_drill", "The drill names a ledger outside this answer.");
    a.drillLedger = l->second;
    return;
  }
  refuse("invalid_drill", "The drill is not one this answer gave.");
}

// Makes the three-key text map that readDrill takes back, for example level "ledgers", period
// "main" and a head's guid. The two have to change together, or the reply's own drills would be
// refused.
Json drillOf(const char* level, bool comparison, const char* key, const std::string& value) {
  return Json{{"level", level}, {"period", comparison ? "comparison" : "main"}, {key, value}};
}

// Credits and debits of a set of lines.
struct Sum {
  // Vouchers are kept as a set because one voucher may touch several counted ledgers: two lines on
  // the same voucher give `lines` 2 and one voucher.
  Paise credit = 0, debit = 0;
  std::set<std::string> vouchers;
  std::int64_t lines = 0;
  void add(const Line& l) {
    credit += l.credit;
    debit += l.debit;
    vouchers.insert(l.voucher);
    ++lines;
  }
  Paise net() const { return credit - debit; }
};

Json tagsOf(IncomeCall call) {
  return Json{{"entity", "ledger"},
              {"variable", call == IncomeCall::income ? "income" : "sales_and_income"},
              {"answer", "amount"},
              {"date_basis", "voucher_date"}};
}

// The last wording serves "income.where_from", the one id left once readAsk has refused unknown
// ones.
const char* wordingOf(const std::string& id) {
  if (id == "income.comparison") return "How did income compare with another period?";
  if (id == "income.change_drivers") return "Which income ledgers changed the most?";
  if (id == "sales_income.where_from") return "Where did sales and income come from?";
  return "Where did income come from?";
}

const char* basisOf(IncomeCall call) {
  return call == IncomeCall::income
             ? "Credits less debits on the ledgers under Direct and Indirect Incomes, cancelled and optional vouchers left out."
             : "Credits less debits on the ledgers under Sales Accounts, Direct and Indirect Incomes, cancelled and optional "
               "vouchers left out.";
}

std::string headLabel(const Scope& scope, const std::optional<std::string>& guid, IncomeCall call) {
  if (guid)
    for (const Head& h : scope.heads)
      if (h.guid == *guid) return h.name;
  return call == IncomeCall::income ? "All income heads" : "All Sales and Income heads";
}

// The ledgers this answer counts: under the chosen head, the chosen ledger, the drill's head or ledger, and
// only the other income when the drill asks for it.
std::vector<const Ledger*> countedLedgers(const Scope& scope, const Ask& a) {
  // Filters add up, so a ledger has to pass each that is set. A chosen ledger outside the chosen
  // head isn't an error: nothing is counted and the reply says there was no activity. The same
  // list serves the main and the comparison period.
  std::vector<const Ledger*> counted;
  for (const Ledger& l : scope.ledgers) {
    if (!l.head) continue;
    if (a.rootGroup && l.head->guid != *a.rootGroup) continue;
    if (a.ledger && l.guid != *a.ledger) continue;
    if (a.drillHead && l.head != a.drillHead) continue;
    if (a.otherIncome && l.root == kSales) continue;
    if (a.drillLedger && &l != a.drillLedger) continue;
    counted.push_back(&l);
  }
  return counted;
}

// The selections echoed, the switches bending them.
Json incomeSelections(const Ask& a, const IncomeQuestionSwitches& sw) {
  // Optional selections appear only when they were sent, while `drill` is present in every echo,
  // null when there is none.
  Json selections{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}};
  if (a.rootGroup) selections["root_group_guid"] = *a.rootGroup;
  if (a.ledger) selections["ledger_guid"] = *a.ledger;
  if (a.compareFrom) selections["compare_from_date"] = *a.compareFrom;
  if (a.compareTo) selections["compare_to_date"] = *a.compareTo;
  selections["drill"] = a.drill;
  // The switches change the echo and not the Ask, so the figures still belong to the real request.
  // With a last day of 20240401 the echo says 20240331; the extra key is added only when a drill
  // was sent.
  if (sw.otherEcho)
    selections["to_date"] = QDate::fromString(QString::fromStdString(a.to), QStringLiteral("yyyyMMdd"))
                                .addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  if (sw.extraDrillKey && selections["drill"].is_object()) selections["drill"]["extra"] = "1";
  return selections;
}

// The reply's question, selections, basis and field notes, and the heads to choose from.
Json incomeReplyHead(const Ask& a, const Scope& scope, IncomeCall call, Json selections) {
  // The part shared by every reply, whatever its state; state, rows and totals are added by the
  // caller. `scope_choices` lists all heads even when one is chosen, so the user can switch.
  const char* destination = call == IncomeCall::income ? "built_income_question" : "built_sales_income_question";
  Json reply{{"question_id", a.question},
             {"question",
              {{"id", a.question}, {"destination", destination}, {"tags", tagsOf(call)}, {"wording", wordingOf(a.question)},
               {"basis_line", basisOf(call)}}},
             {"selections", std::move(selections)},
             {"basis_line", basisOf(call)},
             {"field_info",
              {{"amount", "Credits less debits on the counted ledgers in the period."},
               {"income_credit", "What the counted ledgers were credited with."},
               {"income_debit", "What the counted ledgers were debited with: returns, reversals and corrections."}}}};
  Json choices = Json::array();
  for (const Head& h : scope.heads) choices.push_back({{"guid", h.guid}, {"label", h.name}});
  reply["scope_choices"] = std::move(choices);
  reply[call == IncomeCall::income ? "income_scope_label" : "sales_income_scope_label"] = headLabel(scope, a.rootGroup, call);
  return reply;
}

// Each row's bar against the largest, a negative one marked.
void barIncomeRows(std::vector<Json>& rs) {
  // Needs the rows' `_net`, so it runs before that key is removed. The scale is the largest size
  // regardless of sign: nets of 8000 and -2000 give 1.0 and 0.25, the second marked negative. When
  // all nets are zero the bars are 0.0, which avoids dividing by zero.
  Paise largest = 0;
  for (const Json& r : rs) largest = std::max(largest, absPaise(r["_net"].get<Paise>()));
  for (Json& r : rs) {
    const Paise n = absPaise(r["_net"].get<Paise>());
    r["bar_fraction"] = largest == 0 ? 0.0 : double(n) / double(largest);
    if (r["_net"].get<Paise>() < 0) r["negative"] = true;
  }
}

// Sorts by signed net, so negative rows end up last; the stable sort keeps equal rows in their
// scope order.
void incomeRowsByAmount(std::vector<Json>& rs) {
  std::stable_sort(rs.begin(), rs.end(), [](const Json& x, const Json& y) { return x["_net"].get<Paise>() > y["_net"].get<Paise>(); });
}

// The vouchers' rows. Their own fields and whole-voucher amounts are read for the vouchers sent: the page's,
// or every one for an export.
Json incomeVoucherRows(pg_conn* conn, const Ask& a, const Scope& scope, IncomeCall call, std::vector<Line>& lines,
                       std::vector<Json>& rows) {
  // A vouchers drill counts a single ledger, so each Line is one voucher and its index is its
  // row's index. The range picked here must match the one putIncomePage cuts. Rows outside it are
  // still built, for the row count, but with blank fields that are not sent.
  std::set<std::string> keys;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (a.exportAll || (std::int64_t(i) >= a.offset && std::int64_t(i) < a.offset + a.limit))
      keys.insert(lines[i].voucher);
  voucherFields(conn, a.company, keys, lines);
  const auto whole = wholeVoucherLines(conn, a.company, scope, keys);
  for (const Line& l : lines) {
    Json r{{"key", l.voucher},
           {"label", l.party.empty() ? (l.type.empty() ? std::string("Voucher") : l.type) : l.party},
           {"amount", moneyText(l.net())},
           {"voucher_guid", l.voucher},
           {"voucher_number", l.number},
           {"voucher_type", l.type},
           {"booking_date", l.day},
           {"income_credit", moneyText(l.credit)},
           {"income_debit", moneyText(l.debit)}};
    // A net below zero is a debit. TDS debits and credits are kept apart and their net is debits
    // less credits: a ledger net of -1000 gives a debit of 1000 and a recorded net of 1000. Sales
    // and tax keep a credit as positive. The flags separate "no such entry", where the key is left
    // out, from entries that cancel to zero.
    Paise sales = 0, tax = 0, tdsDr = 0, tdsCr = 0;
    bool hasSales = false, hasTax = false, hasTds = false;
    if (const auto w = whole.find(l.voucher); w != whole.end())
      for (const auto& [ledger, net] : w->second) {
        if (ledger->root == kSales) sales += net, hasSales = true;
        else if (ledger->tds) (net < 0 ? tdsDr : tdsCr) += absPaise(net), hasTds = true;
        else tax += net, hasTax = true;
      }
    if (hasSales) r["sales_accounts_amount"] = moneyText(sales);
    if (hasTax) r["whole_voucher_tax_amount"] = moneyText(tax);
    if (hasTds && call == IncomeCall::income) {
      r["recorded_tds_debit"] = moneyText(tdsDr);
      r["recorded_tds_credit"] = moneyText(tdsCr);
      r["recorded_tds_net"] = moneyText(tdsDr - tdsCr);
    }
    if (!l.party.empty()) r["counterparty"] = l.party;
    rows.push_back(std::move(r));
  }
  return Json::array({"booking_date", "voucher_type", "voucher_number", "label", "income_credit", "income_debit", "amount"});
}

// The ledgers' rows, against the comparison's when comparing, by their change.
Json incomeLedgerRows(const Ask& a, const std::vector<const Ledger*>& counted, const std::vector<Line>& lines,
                      const std::vector<Line>& earlier, bool comparing, std::vector<Json>& rows) {
  // A ledger with entries in just one of the periods still gets a row, with zero for the other;
  // one with entries in neither is skipped.
  std::map<const Ledger*, Sum> now, then;
  for (const Line& l : lines) now[l.ledger].add(l);
  for (const Line& l : earlier) then[l.ledger].add(l);
  for (const Ledger* l : counted) {
    const bool inNow = now.count(l), inThen = then.count(l);
    if (!inNow && !inThen) continue;
    const Sum s = inNow ? now[l] : Sum{};
    Json r{{"key", l->guid.empty() ? l->name : l->guid},
           {"label", l->name},
           {"amount", moneyText(s.net())},
           {"income_credit", moneyText(s.credit)},
           {"income_debit", moneyText(s.debit)},
           {"income_ledger_guid", l->guid},
           {"root_group", l->head->name},
           {"group_name", l->group},
           {"_net", s.net()}};
    if (comparing) {
      const Sum p = inThen ? then[l] : Sum{};
      r["main_amount"] = moneyText(s.net());
      r["compare_amount"] = moneyText(p.net());
      // No percentage exists against zero, and deltaPercent would divide by it, so a message takes
      // its place.
      if (p.net() != 0) r["delta_percent"] = deltaPercent(s.net(), p.net());
      else r["delta_percent_state_message"] = "No earlier amount to compare with.";
      r["main_drill"] = drillOf("vouchers", false, "ledger", l->guid);
      r["compare_drill"] = drillOf("vouchers", true, "ledger", l->guid);
      // `_change` and `_net` are working keys for sorting and bars; incomeQuestionAnswer removes
      // them before the rows are sent.
      r["_change"] = absPaise(s.net() - p.net());
    } else {
      // Carries the period on, so going from a comparison drill's ledgers to their vouchers stays
      // in the comparison period.
      r["drill"] = drillOf("vouchers", a.comparisonPeriod, "ledger", l->guid);
    }
    rows.push_back(std::move(r));
  }
  if (comparing)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& x, const Json& y) { return x["_change"].get<Paise>() > y["_change"].get<Paise>(); });
  else
    incomeRowsByAmount(rows);
  // Bars measure the main period's net even when the rows are sorted by change, so the first row
  // needn't have the longest bar.
  barIncomeRows(rows);
  return comparing ? Json::array({"label", "root_group", "main_amount", "compare_amount", "delta_percent"})
                      : Json::array({"label", "root_group", "group_name", "income_credit", "income_debit", "amount"});
}

// The heads' rows, against the comparison's when comparing.
Json incomeHeadRows(const Scope& scope, const std::vector<Line>& lines, const std::vector<Line>& earlier, bool comparing,
                    std::vector<Json>& rows) {
  // Lines come from counted ledgers only, so their head is never null.
  std::map<const Head*, Sum> now, then;
  for (const Line& l : lines) now[l.ledger->head].add(l);
  for (const Line& l : earlier) then[l.ledger->head].add(l);
  for (const Head& h : scope.heads) {
    const bool inNow = now.count(&h), inThen = then.count(&h);
    if (!inNow && !inThen) continue;
    const Sum s = inNow ? now[&h] : Sum{};
    Json r{{"key", h.guid},
           {"label", h.name},
           {"amount", moneyText(s.net())},
           {"income_credit", moneyText(s.credit)},
           {"income_debit", moneyText(s.debit)},
           {"_net", s.net()}};
    if (comparing) {
      const Sum p = inThen ? then[&h] : Sum{};
      r["main_amount"] = moneyText(s.net());
      r["compare_amount"] = moneyText(p.net());
      if (p.net() != 0) r["delta_percent"] = deltaPercent(s.net(), p.net());
      else r["delta_percent_state_message"] = "No earlier amount to compare with.";
      r["main_drill"] = drillOf("ledgers", false, "head", h.guid);
      r["compare_drill"] = drillOf("ledgers", true, "head", h.guid);
    } else {
      // Heads are listed only at the top level, where no drill has chosen the comparison period,
      // so the period is the main one.
      r["drill"] = drillOf("ledgers", false, "head", h.guid);
    }
    rows.push_back(std::move(r));
  }
  // When comparing, the heads keep their scope order.
  if (!comparing) incomeRowsByAmount(rows);
  barIncomeRows(rows);
  return comparing ? Json::array({"label", "main_amount", "compare_amount", "delta_percent"})
                      : Json::array({"label", "income_credit", "income_debit", "amount"});
}

// The headline, with the recorded TDS of the whole vouchers behind the income call's figure.
Json incomeHero(pg_conn* conn, const Ask& a, const Scope& scope, IncomeCall call, const Sum& total, const Sum& before,
                bool comparing, std::optional<std::pair<Paise, Paise>>& tds) {
  // Sums cover the whole selection and not just the page sent.
  Json hero{{"label", a.level.empty() ? (call == IncomeCall::income ? "Income booked" : "Sales and income booked")
                                      : "Entries in this selection"},
            {"amount", moneyText(total.net())},
            {"income_credit", moneyText(total.credit)},
            {"income_debit", moneyText(total.debit)},
            {"line_count", total.lines},
            {"voucher_count", std::int64_t(total.vouchers.size())}};
  if (comparing) {
    hero["main_amount"] = moneyText(total.net());
    hero["compare_amount"] = moneyText(before.net());
    hero["change_label"] = "Change from the comparison period: " + moneyText(total.net() - before.net());
    if (before.net() != 0) hero["delta_percent"] = deltaPercent(total.net(), before.net());
    else hero["delta_percent_state_message"] = "The comparison period has no income, so no percentage is given.";
  }
  // Leaves `tds` unset when the books have no TDS ledger, and sets it to zeros when they have one
  // without entries on these vouchers. incomeSecondaryTotals reads that difference as
  // "unavailable" or an available zero.
  if (call == IncomeCall::income && scope.hasTds) {
    const auto whole = wholeVoucherLines(conn, a.company, scope, total.vouchers);
    Paise dr = 0, cr = 0;
    for (const auto& [v, ledgers] : whole)
      for (const auto& [ledger, net] : ledgers)
        if (ledger->tds) (net < 0 ? dr : cr) += absPaise(net);
    tds = {dr, cr};
    hero["recorded_tds_debit"] = moneyText(dr);
    hero["recorded_tds_credit"] = moneyText(cr);
  }
  return hero;
}

// Supporting totals, outside drills: sales and other income apart, or the recorded TDS.
Json incomeSecondaryTotals(const Ask& a, const Scope& scope, IncomeCall call, const std::vector<Line>& lines,
                           const std::optional<std::pair<Paise, Paise>>& tds) {
  Json totals = Json::array();
  if (call == IncomeCall::salesIncome) {
    Paise sales = 0, other = 0;
    for (const Line& l : lines) (l.ledger->root == kSales ? sales : other) += l.net();
    const Head* salesHead = nullptr;
    for (const Head& h : scope.heads)
      if (h.root == kSales) salesHead = &h;
    const bool salesCounted = salesHead && (!a.rootGroup || *a.rootGroup == salesHead->guid);
    totals.push_back({{"label", "Sales Accounts"},
                      {"basis", "Credits less debits on the ledgers under Sales Accounts."},
                      {"state", salesCounted ? "available" : "unavailable"},
                      {"amount", moneyText(sales)},
                      {"drill", salesCounted ? drillOf("ledgers", false, "head", salesHead->guid) : Json()}});
    if (!salesCounted) totals.back()["state_message"] = "Sales Accounts are outside the chosen head.";
    // Other income counts unless the chosen head is the sales head. With Direct Incomes chosen,
    // sales is unavailable and other income available, but without a drill, because readDrill
    // refuses the combined drill once a head is chosen.
    const bool otherCounted = !a.rootGroup || !salesHead || *a.rootGroup != salesHead->guid;
    Json otherTotal{{"label", "Other income"},
                    {"basis", "Credits less debits on the ledgers under Direct and Indirect Incomes."},
                    {"state", otherCounted ? "available" : "unavailable"},
                    {"amount", moneyText(other)},
                    {"drill", otherCounted && !a.rootGroup ? drillOf("ledgers", false, "head", kOtherIncome) : Json()}};
    if (!otherCounted) otherTotal["state_message"] = "Other income is outside the chosen head.";
    totals.push_back(std::move(otherTotal));
  } else if (tds) {
    totals.push_back({{"label", "Recorded TDS"},
                      {"basis", "TDS ledger lines under Duties & Taxes on the vouchers behind this figure, debits less credits."},
                      {"state", "available"},
                      {"amount", moneyText(tds->first - tds->second)},
                      {"drill", nullptr}});
  } else {
    totals.push_back({{"label", "Recorded TDS"},
                      {"basis", "TDS ledger lines under Duties & Taxes on the vouchers behind this figure."},
                      {"state", "unavailable"},
                      {"state_message", "The books have no TDS ledger under Duties & Taxes."},
                      {"drill", nullptr}});
  }
  return totals;
}

// The page of rows asked for, every row for an export, and the counts.
void putIncomePage(Json& reply, const std::vector<Json>& rows, const Json& columns, const Ask& a, const IncomeQuestionSwitches& sw) {
  // `shown_count` is the position reached in the list, not the size of the page. With 25 rows and
  // a limit of 10, offset 10 gives 20 shown and a next offset of 20; offset 20 sends five rows,
  // gives 25 and has no more. An offset past the end sends no rows and also reports no more.
  const std::int64_t count = std::int64_t(rows.size());
  Json page = Json::array();
  if (a.exportAll) {
    Json all = Json::array();
    for (const Json& r : rows) all.push_back(r);
    // The switch drops the last row while `complete` stays true, so the export holds one row fewer
    // than `row_count` says.
    if (sw.shortExport && !all.empty()) all.erase(all.end() - 1);
    for (std::int64_t i = 0; i < count && i < a.limit; ++i) page.push_back(rows[i]);
    reply["export"] = {{"columns", columns}, {"rows", std::move(all)}, {"complete", true}};
  } else {
    for (std::int64_t i = a.offset; i < count && i < a.offset + a.limit; ++i) page.push_back(rows[i]);
    reply["export"] = {{"columns", columns}, {"complete", false}};
  }
  // An export's page starts at the first row whatever offset was sent, so the counts start from 0
  // as well.
  const std::int64_t first = a.exportAll ? 0 : a.offset;
  const std::int64_t shown = std::min(count, first + std::int64_t(page.size()));
  reply["state"] = "available";
  reply["rows"] = std::move(page);
  // The switch makes later pages report one row more than the first did, 26 after 25, while
  // `has_more` and `next_offset` still follow the real count.
  reply["row_count"] = count + (sw.movedRowCount && a.offset > 0 ? 1 : 0);
  reply["shown_count"] = shown;
  if (first > 0) reply["displayed_count"] = shown;
  reply["has_more"] = shown < count;
  if (shown < count) reply["next_offset"] = shown;
}

}  // namespace

Json incomeQuestionAnswer(pg_conn* conn, const Json& request, IncomeCall call, const IncomeQuestionSwitches& sw) {
  Ask a = readAsk(request, call);
  const Scope scope = scopeOf(conn, a.company, call);
  if (a.rootGroup && std::none_of(scope.heads.begin(), scope.heads.end(), [&](const Head& h) { return h.guid == *a.rootGroup; }))
    refuse("invalid_request", "root_group_guid is no income head of this company");
  if (a.ledger) {
    const auto l = scope.byGuid.find(*a.ledger);
    // Tax ledgers are known by guid too, but have no head and so can't be chosen.
    if (l == scope.byGuid.end() || !l->second->head) refuse("invalid_request", "ledger_guid is no income ledger of this company");
  }
  readDrill(a, scope, call);

  const std::vector<const Ledger*> counted = countedLedgers(scope, a);
  Json reply = incomeReplyHead(a, scope, call, incomeSelections(a, sw));

  // A drill shows one period only, so even a comparing question stops comparing below the top
  // level.
  const bool comparing = a.compares() && a.level.empty();
  // Replies before any entries are read, as there is nothing to set the period against. `min`
  // returns one row even without vouchers, holding null, which becomes the shorter sentence.
  if (a.compares() && !a.compareFrom) {
    // The books' first day, for the sentence.
    const std::vector<TextRow> first = textRows(conn,
        "SELECT min(voucher_day) FROM books_stored($1, 'vouchers') WHERE voucher_day IS NOT NULL", {a.company});
    const std::string since = first.empty() ? std::string() : first[0][0].value_or("");
    reply["state"] = "needs_comparison";
    reply["state_message"] = since.empty() ? "Choose a period to compare with."
                                           : "Choose a period to compare with; the books begin on " + since + ".";
    reply["rows"] = Json::array();
    return reply;
  }

  const std::string from = a.comparisonPeriod ? *a.compareFrom : a.from, to = a.comparisonPeriod ? *a.compareTo : a.to;
  std::vector<Line> lines = linesOf(conn, a.company, from, to, scope, counted);
  std::vector<Line> earlier;
  if (comparing) earlier = linesOf(conn, a.company, *a.compareFrom, *a.compareTo, scope, counted);

  Sum total;
  for (const Line& l : lines) total.add(l);
  Sum before;
  for (const Line& l : earlier) before.add(l);

  // Only when both periods are empty: a comparison with entries in just one of them still shows
  // its rows.
  if (lines.empty() && earlier.empty()) {
    reply["state"] = a.level.empty() ? "no_activity" : "empty";
    reply["state_message"] = a.level.empty() ? "No income entries were booked in this period." : "No entries match this selection.";
    reply["rows"] = Json::array();
    return reply;
  }

  // The rows of the level.
  std::vector<Json> rows;
  Json columns;
  if (a.level == "vouchers") columns = incomeVoucherRows(conn, a, scope, call, lines, rows);
  else if (a.level == "ledgers" || a.question == "income.change_drivers")
    columns = incomeLedgerRows(a, counted, lines, earlier, comparing, rows);
  else
    columns = incomeHeadRows(scope, lines, earlier, comparing, rows);
  // Has to come before putIncomePage copies the rows. Ranks number the whole list, so the first
  // row at offset 10 has rank 11.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].erase("_net");
    rows[i].erase("_change");
    if (a.level != "vouchers") rows[i]["rank"] = std::int64_t(i + 1);
  }

  // The headline.
  std::optional<std::pair<Paise, Paise>> tds;
  // Must run before the supporting totals, which read the TDS amounts it fills in.
  reply["hero"] = incomeHero(conn, a, scope, call, total, before, comparing, tds);

  // Supporting totals, outside drills.
  if (a.level.empty()) reply["secondary_totals"] = incomeSecondaryTotals(a, scope, call, lines, tds);

  putIncomePage(reply, rows, columns, a, sw);
  reply["list_title"] = a.level == "vouchers" ? "Vouchers" : (a.level == "ledgers" || a.question == "income.change_drivers" ? "Ledgers" : "Heads");
  return reply;
}

// Each call knows only its own ids, so "sales_income.where_from" is unknown to the income call and
// the income ids are unknown to the other.
bool answersIncomeQuestion(IncomeCall call, const std::string& questionId) {
  static const std::set<std::string> incomeIds = {"income.where_from", "income.comparison", "income.change_drivers"};
  static const std::set<std::string> salesIds = {"sales_income.where_from"};
  return (call == IncomeCall::income ? incomeIds : salesIds).count(questionId) > 0;
}

}  // namespace cloud_standin
