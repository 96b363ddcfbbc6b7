/*
 * Turns a company's books into a burn snapshot: the money paid out of cash and bank in a window,
 * and what it was for. Loading uses the host's loader when one is set; otherwise it reads the
 * ledger tree, folds the window and, if asked, the comparison window over that same tree. Money
 * paid to a card-like ledger is first spread over what that ledger was charged with, and only then
 * are the remaining creditors matched to the heads their bills were booked under. The ledger tree
 * is cached per company. The static helpers choose sections, gather similar names and cut the
 * window into cells.
 */
#include "kits/report/onb_burn_repository.h"
#include "kits/report/onb_burn_rows.h"

#include "core/errors.h"
#include "core/json.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_host.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <unordered_map>

using onb_burn_rows::guidOf;
using onb_burn_rows::numberOf;

namespace {

const char* const kGroupsSql = "SELECT group_guid, name, reserved_name, parent_guid FROM groups WHERE company_guid = ?";
// Entries on a deleted ledger find nothing in the map built from this, and the window walk passes
// over them.
const char* const kLedgersSql = "SELECT ledger_guid, name, parent_guid FROM ledgers WHERE company_guid = ? AND is_deleted = 0";
// MAX without GROUP BY gives one row even when no voucher matches, with d null. So no row at all
// means the read failed, while a null means the books hold no voucher.
const char* const kLatestSql =
    "SELECT MAX(date) d FROM vouchers WHERE company_guid = ? AND is_deleted = 0 AND is_cancelled = 0";

// A text column that may be empty; anything but text or nothing is refused.
std::optional<QString> textOrNone(const Json& row, std::string_view key) {
  // A missing column counts as empty, like a null one; only a value of another kind, such as a
  // number, throws.
  if (!row.is_object() || !row.contains(key)) return std::nullopt;
  const Json& v = row.at(std::string(key));
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw FormatError(QStringLiteral("A books row has a column of the wrong kind."));
  return json::toQString(v.get<std::string>());
}

// Reads the first eight characters, so "20240405" with a time behind it still gives 5 April 2024.
// A date that does not exist, such as "20240230", gives nothing.
std::optional<QDate> dayOf(const QString& ymd) {
  const QDate d = QDate::fromString(ymd.left(8), QStringLiteral("yyyyMMdd"));
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The zero padding matters: 5 April 2024 must come out as "20240405" to match the keys of the day
// sums, and it makes text order the same as date order.
QString ymdOf(const QDate& d) {
  return QStringLiteral("%1%2%3").arg(d.year(), 4, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0'));
}

}  // namespace

// Builds each ledger's place in the group tree once per company. A kept map is returned without
// reading the books again, so a ledger renamed or moved since then still shows its old place while
// the entry stays.
QCoro::Task<std::shared_ptr<const OnbLedgerMap>> OnbBurnRepository::ledgerMap(QString companyGuid) const {
  // A copy: the task would move a returned entry out of the cache.
  if (const auto it = cache_->find(companyGuid); it != cache_->end()) {
    std::shared_ptr<const OnbLedgerMap> kept = it->second;
    co_return kept;
  }
  // The coroutine goes on with its own copies of these two, so nothing after the first co_await
  // reads a member of the repository.
  const auto db = db_;
  const auto cache = cache_;
  Json args = Json::array({json::toStd(companyGuid)});
  auto groupsRead = db->rawQuery(QString::fromLatin1(kGroupsSql), args);
  const std::vector<Json> groups = co_await std::move(groupsRead);
  // Names are for showing, keys are for deciding. The key is the reserved name when there is one,
  // so a predefined group that the user renamed is still recognised; a group without one is known
  // by its plain name.
  QHash<QString, QString> names, keys;
  QHash<QString, std::optional<QString>> parents;
  for (const Json& g : groups) {
    const QString guid = guidOf(g, "group_guid");
    const QString name = textOrNone(g, "name").value_or(QString());
    const QString reserved = textOrNone(g, "reserved_name").value_or(QString());
    names.insert(guid, name);
    keys.insert(guid, reserved.isEmpty() ? name : reserved);
    parents.insert(guid, textOrNone(g, "parent_guid"));
  }
  auto ledgersRead = db->rawQuery(QString::fromLatin1(kLedgersSql), args);
  const std::vector<Json> ledgers = co_await std::move(ledgersRead);
  auto map = std::make_shared<OnbLedgerMap>();
  for (const Json& l : ledgers) {
    const QString guid = guidOf(l, "ledger_guid");
    OnbBurnLed led;
    led.name = textOrNone(l, "name").value_or(QString());
    led.parentGuid = textOrNone(l, "parent_guid");
    // Walk up until the tree ends, names no group or loops back.
    QSet<QString> visited;
    std::optional<QString> at = led.parentGuid;
    // Testing for the key first keeps keys[] from adding an entry for an unknown group, and the
    // visited set ends a chain that loops back on itself.
    while (at && keys.contains(*at) && !visited.contains(*at)) {
      visited.insert(*at);
      const QString& key = keys[*at];
      if (!led.groupKeys.contains(key)) led.groupKeys << key;
      // Overwritten at each step, so it ends as the topmost group reached. A ledger under "Rent",
      // itself under "Indirect Expenses", gets both as group keys and "Indirect Expenses" as its
      // primary key.
      led.primaryKey = key;
      at = parents.value(*at);
    }
    // A parent that names no group leaves both fields empty, which the fold reads as having no
    // group to gather under.
    if (led.parentGuid && keys.contains(*led.parentGuid)) {
      led.parentName = names.value(*led.parentGuid);
      led.parentKey = keys.value(*led.parentGuid);
    }
    // This flag splits a voucher in the window walk: lines on these ledgers are the money moved,
    // the other lines say what it went to.
    led.isCashOrBank = led.has(QStringLiteral("Cash-in-Hand")) || led.has(QStringLiteral("Bank Accounts")) ||
                       led.has(QStringLiteral("Bank OD A/c"));
    map->put(guid, std::move(led));
  }
  // Kept and handed out as const, because later calls for this company share this one map.
  std::shared_ptr<const OnbLedgerMap> done = map;
  (*cache)[companyGuid] = done;
  co_return done;
}

// Gives the day of the newest voucher as yyyyMMdd, or nothing when the books have none or its date
// is shorter than eight characters. Only a reply without a row throws.
QCoro::Task<std::optional<QString>> OnbBurnRepository::latestVoucherYmd(QString companyGuid) const {
  const auto db = db_;
  auto read = db->rawQuery(QString::fromLatin1(kLatestSql), Json::array({json::toStd(companyGuid)}));
  const std::vector<Json> rows = co_await std::move(read);
  if (rows.empty()) throw FormatError(QStringLiteral("The latest voucher date did not come."));
  const Json& row = rows.front();
  if (!row.is_object() || !row.contains("d") || !row.at("d").is_string()) co_return std::nullopt;
  const QString d = json::toQString(row.at("d").get<std::string>());
  if (d.size() < 8) co_return std::nullopt;
  co_return d.left(8);
}

// Picks the section for a ledger paid directly; the first matching test wins and operating takes
// the rest. The order counts: a tax-named ledger under "Deposits (Asset)" is parked before its
// name is looked at.
OnbBurnSectionId OnbBurnRepository::directSection(const OnbBurnLed& led) {
  if (led.primaryKey == u"Capital Account") return OnbBurnSectionId::withdrawals;
  if (led.primaryKey == u"Fixed Assets") return OnbBurnSectionId::assets;
  if (led.primaryKey == u"Investments") return OnbBurnSectionId::parked;
  // Asked through has and not by primaryKey, which holds only the topmost group and would miss
  // this one when it sits lower in the chain.
  if (led.has(QStringLiteral("Deposits (Asset)"))) return OnbBurnSectionId::parked;
  if (led.primaryKey == u"Loans (Liability)") return OnbBurnSectionId::finance;
  // Advances are parked, except tax paid ahead: "TDS Receivable" in this group is operating,
  // "Staff Advance" is parked.
  if (led.has(QStringLiteral("Loans & Advances (Asset)")))
    return isStatutoryTax(led.name) ? OnbBurnSectionId::operating : OnbBurnSectionId::parked;
  return OnbBurnSectionId::operating;
}

// Compares whole words made of the letters A to Z, so "CGST9%" gives CGST and matches, while "Taxi
// Fare" gives TAXI and does not. TAX alone is too vague: "Income Tax" passes, "Professional Tax"
// does not.
bool OnbBurnRepository::isStatutoryTax(const QString& name) {
  static const QRegularExpression split(QStringLiteral("[^A-Z]+"));
  const QStringList words = name.toUpper().split(split, Qt::SkipEmptyParts);
  static const QStringList taxes{QStringLiteral("GST"), QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"),
                                 QStringLiteral("UTGST"), QStringLiteral("TDS"), QStringLiteral("TCS")};
  for (const QString& w : words)
    if (taxes.contains(w)) return true;
  if (!words.contains(QStringLiteral("TAX"))) return false;
  for (const char* w : {"ADVANCE", "INCOME", "SELF", "ASSESSMENT"})
    if (words.contains(QLatin1String(w))) return true;
  return false;
}

// "Credit Cards" matches through the first form, which needs no word end. The other two want a
// whole word, so "Cardiology" and "ICC Dues" do not match.
const QRegularExpression& OnbBurnRepository::cardName() {
  static const QRegularExpression re(QStringLiteral("CREDIT\\s*CARD|\\bCARD\\b|\\bCC\\b"), QRegularExpression::CaseInsensitiveOption);
  return re;
}

// Tells whether a word merely qualifies the name before it and may be cut from its end. "(18%)",
// "A/c", "No.", "Q1" and a lone "&" do; "Apr24" does not, since it has three letters in a row.
bool OnbBurnRepository::isQual(const QString& word) {
  static const QRegularExpression marks(QStringLiteral("[()\\[\\]{}.,:;/#*&-]"));
  static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?%?$"));
  static const QRegularExpression letters(QStringLiteral("[A-Za-z]{3,}"));
  static const QRegularExpression digit(QStringLiteral("\\d"));
  QString w = word;
  w.remove(marks);
  // A word made of marks alone is worth nothing in a name, so it counts as a qualifier.
  if (w.isEmpty()) return true;
  if (number.match(w).hasMatch()) return true;
  if (digit.match(w).hasMatch() && !letters.match(w).hasMatch()) return true;
  const QString lower = w.toLower();
  return lower == u"no" || lower == u"nos" || lower == u"ac";
}

// Cuts qualifiers from the end only and keeps at least one word: "Phone No. 12" gives "Phone",
// "Rent 2024" gives "Rent". Nothing comes back when no word was cut, so a bare "Rent" has no stem.
std::optional<QString> OnbBurnRepository::stemOf(const QString& name) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
  const qsizetype before = words.size();
  while (words.size() > 1 && isQual(words.back())) words.removeLast();
  if (words.size() == before) return std::nullopt;
  return words.join(u' ');
}

// The stable sort keeps equal amounts in the order they came. Negative amounts, such as net
// refunds, end last.
void OnbBurnRepository::sortByAmount(std::vector<OnbBurnUnit>& units) {
  std::stable_sort(units.begin(), units.end(), [](const OnbBurnUnit& a, const OnbBurnUnit& b) { return a.amount > b.amount; });
}

// Gathers units that differ only in trailing qualifiers and share a parent group: "Rent 1" of 300
// and "Rent 2" of 200 become "Rent" of 500 with both as children. Units without a stem come first
// in the result and the groups after them, so callers sort afterwards.
std::vector<OnbBurnUnit> OnbBurnRepository::stemFold(const std::vector<OnbBurnUnit>& units, const OnbLedgerMap& ledgers) {
  // Units carry a name and no GUID, so the parent is looked up by name; of two ledgers with one
  // name the later in the map's order counts. A name that belongs to no ledger gets no parent.
  QHash<QString, std::optional<QString>> parentByName;
  for (const QString& guid : ledgers.order) {
    const OnbBurnLed& l = ledgers.byGuid[guid];
    parentByName.insert(l.name, l.parentGuid);
  }
  std::vector<OnbBurnUnit> out;
  // Groups keyed by (parent GUID or none, stem), in the order first met.
  struct Group {
    std::optional<QString> parent;
    QString stem;
    std::vector<OnbBurnUnit> units;
  };
  std::vector<Group> groups;
  for (const OnbBurnUnit& u : units) {
    const std::optional<QString> stem = stemOf(u.name);
    if (!stem) {
      out.push_back(u);
      continue;
    }
    const std::optional<QString> parent = parentByName.value(u.name);
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.parent == parent && x.stem == *stem; });
    if (g == groups.end()) {
      groups.push_back({parent, *stem, {}});
      // The push may have moved the vector's storage, so the iterator is taken anew.
      g = groups.end() - 1;
    }
    g->units.push_back(u);
  }
  for (Group& g : groups) {
    // A stem met once is no group: the unit goes back under its full name, qualifier included.
    if (g.units.size() < 2) {
      out.push_back(g.units.front());
      continue;
    }
    OnbBurnUnit head{g.stem, 0, {}, false, std::nullopt};
    for (const OnbBurnUnit& u : g.units) {
      head.amount += u.amount;
      head.unnamed = head.unnamed || u.unnamed;
    }
    // Done after the sum, because the move empties the group's list.
    head.children = std::move(g.units);
    sortByAmount(head.children);
    out.push_back(std::move(head));
  }
  return out;
}

// Gathers the units below 4% of the sum into one line. Of 600, 350, 30 and 20 the limit is 40, so
// the last two become "Other Exps" of 50. That line goes last whatever its size, and the large
// units keep the order they came in.
std::vector<OnbBurnUnit> OnbBurnRepository::club(const std::vector<OnbBurnUnit>& units) {
  double sum = 0;
  for (const OnbBurnUnit& u : units) sum += u.amount;
  // Three units or fewer need no gathering, and a sum of zero or less gives no meaningful 4%
  // limit.
  if (sum <= 0 || units.size() <= 3) return units;
  std::vector<OnbBurnUnit> large, small;
  for (const OnbBurnUnit& u : units) (u.amount >= 0.04 * sum ? large : small).push_back(u);
  // A single small unit keeps its own name, as folding it would save no line.
  if (small.size() <= 1) return units;
  OnbBurnUnit other{QStringLiteral("Other Exps"), 0, {}, false, std::nullopt};
  for (const OnbBurnUnit& u : small) {
    other.amount += u.amount;
    other.unnamed = other.unnamed || u.unnamed;
  }
  if (other.unnamed) other.note = QStringLiteral("includes money paid with no name in the books");
  other.children = std::move(small);
  large.push_back(std::move(other));
  return large;
}

// Counts both end days: 20240401 to 20240430 is 30. A date that cannot be read gives 0.
qint64 OnbBurnRepository::span(const QString& fromYmd, const QString& toYmd) {
  const auto from = dayOf(fromYmd), to = dayOf(toYmd);
  if (!from || !to) return 0;
  return from->daysTo(*to) + 1;
}

// Cuts the window into days, weeks or months by its length, with 0 for a day or month without
// payments so that the row of cells has no gaps. Unreadable or reversed dates give no cells.
std::vector<OnbBurnCell> OnbBurnRepository::cells(const QString& fromYmd, const QString& toYmd, const std::map<QString, double>& days) {
  const auto from = dayOf(fromYmd), to = dayOf(toYmd);
  std::vector<OnbBurnCell> out;
  if (!from || !to || *to < *from) return out;
  const qint64 d = from->daysTo(*to);
  const auto dayAmount = [&](const QDate& day) {
    const auto it = days.find(ymdOf(day));
    return it == days.end() ? 0.0 : it->second;
  };
  // d is one less than the number of days, so this covers up to 31 days. The fold marks cells as
  // days when its span is under 32; the two limits must move together.
  if (d <= 30) {
    for (QDate day = *from; day <= *to; day = day.addDays(1)) out.push_back({ymdOf(day), dayAmount(day)});
    return out;
  }
  // From 101 days on there is a cell per month; 32 to 100 days go by weeks. April to June has d =
  // 90 and gives 13 weekly cells, while a full year gives 12 monthly ones.
  if (d > 99) {
    std::map<QString, double> months;
    for (const auto& [ymd, amount] : days) months[ymd.left(6) + QStringLiteral("01")] += amount;
    // Starting on the first keeps addMonths from shortening dates: from 31 January it would step
    // to the end of February and then stay on that day number. The first cell therefore bears the
    // month's first day even when the window starts later.
    for (QDate m(from->year(), from->month(), 1); m <= *to; m = m.addMonths(1)) {
      const auto it = months.find(ymdOf(m));
      out.push_back({ymdOf(m), it == months.end() ? 0.0 : it->second});
    }
    return out;
  }
  for (QDate start = *from; start <= *to; start = start.addDays(7)) {
    // The last week stops at the window's end: 32 days give four full weeks and a cell of 4 days.
    const QDate end = std::min(start.addDays(6), *to);
    double sum = 0;
    for (QDate day = start; day <= end; day = day.addDays(1)) sum += dayAmount(day);
    out.push_back({ymdOf(start), sum});
  }
  return out;
}

// ---- payment attribution ----

namespace {

// GUIDs bound in one statement, so that a long list does not grow it without limit: 900 go out as
// 400, 400 and 100.
constexpr size_t kChunk = 400;

// In these statements an amount below 0 is a debit and one above 0 a credit, so debits are negated
// wherever they serve as weights.
const char* const kHeadOfVouchersSql =
    "SELECT voucher_guid vg, ledger_guid lg, amount a FROM voucher_ledger_entries WHERE company_guid = ? AND amount < 0 AND "
    "voucher_guid IN (";
const char* const kBillPaymentsSql =
    "SELECT vba.ledger_guid lg, vba.bill_name bn, vba.amount a FROM voucher_bill_allocations vba JOIN vouchers v ON "
    "v.voucher_guid = vba.voucher_guid               AND v.company_guid = vba.company_guid WHERE vba.company_guid = ? AND "
    "vba.bill_type = 'Agst Ref'   AND vba.ledger_guid IN (";
const char* const kBillPaymentsTail =
    ")   AND substr(v.date, 1, 8) >= ? AND substr(v.date, 1, 8) <= ?   AND v.is_deleted = 0 AND v.is_cancelled = 0 AND "
    "v.is_optional = 0";
// Has no date limit, since a bill paid in the window may have been opened long before it.
const char* const kBillOpenersSql =
    "SELECT vba.ledger_guid lg, vba.bill_name bn, vba.voucher_guid vg FROM voucher_bill_allocations vba JOIN vouchers v ON "
    "v.voucher_guid = vba.voucher_guid               AND v.company_guid = vba.company_guid WHERE vba.company_guid = ? AND "
    "vba.bill_type = 'New Ref'   AND vba.ledger_guid IN (";
const char* const kBillOpenersTail = ")   AND v.is_deleted = 0 AND v.is_cancelled = 0";
const char* const kOlderBillsSql =
    "SELECT c.ledger_guid lg, c.voucher_guid vg, v.date d, c.amount a FROM voucher_ledger_entries c JOIN vouchers v ON "
    "v.voucher_guid = c.voucher_guid               AND v.company_guid = c.company_guid WHERE c.company_guid = ? AND c.amount "
    "> 0   AND c.ledger_guid IN (";
// The date order is relied on: headsForPayments uses up the bills oldest first. The window's end
// is included, so bills booked during the window count too.
const char* const kOlderBillsTail =
    ")   AND substr(v.date, 1, 8) <= ?   AND v.is_deleted = 0 AND v.is_cancelled = 0   AND v.voucher_type NOT IN "
    "('Payment','Receipt','Contra') ORDER BY v.date";
const char* const kEarlierDebitsSql =
    "SELECT c.ledger_guid lg, SUM(-c.amount) v FROM voucher_ledger_entries c JOIN vouchers v ON v.voucher_guid = "
    "c.voucher_guid               AND v.company_guid = c.company_guid WHERE c.company_guid = ? AND c.amount < 0   AND "
    "c.ledger_guid IN (";
// Strictly before the window's start. The window's own payments must not be counted as already
// spent on older bills.
const char* const kEarlierDebitsTail =
    ")   AND substr(v.date, 1, 8) < ?   AND v.is_deleted = 0 AND v.is_cancelled = 0   AND v.is_optional = 0 GROUP BY 1";
// Pairs each credit of a payee with the debit lines of the same voucher, at whatever date, so the
// answer reflects the ledger's whole history.
const char* const kCounterpartSql =
    "SELECT c.ledger_guid cg, d.ledger_guid dg, d.amount a FROM voucher_ledger_entries c JOIN vouchers v ON v.voucher_guid = "
    "c.voucher_guid               AND v.company_guid = c.company_guid JOIN voucher_ledger_entries d ON d.voucher_guid = "
    "c.voucher_guid               AND d.company_guid = c.company_guid AND d.amount < 0 WHERE c.company_guid = ? AND "
    "c.amount > 0   AND c.ledger_guid IN (";
const char* const kCounterpartTail =
    ")   AND v.is_deleted = 0 AND v.is_cancelled = 0   AND v.voucher_type NOT IN ('Payment','Receipt','Contra')";
const char* const kStatisticsSql =
    "SELECT c.ledger_guid cg, c.voucher_guid vg, d.ledger_guid dg,        v.voucher_type vt FROM voucher_ledger_entries c "
    "JOIN vouchers v ON v.voucher_guid = c.voucher_guid               AND v.company_guid = c.company_guid JOIN "
    "voucher_ledger_entries d ON d.voucher_guid = c.voucher_guid               AND d.company_guid = c.company_guid AND "
    "d.amount < 0 WHERE c.company_guid = ? AND c.amount > 0 AND c.ledger_guid IN (";
const char* const kStatisticsTail =
    ")   AND v.is_deleted = 0 AND v.is_cancelled = 0   AND v.voucher_type NOT IN ('Payment','Receipt','Contra')";
// Left open at the end, trailing blank included: dissolveSettlement appends an optional date range
// and then the GROUP BY.
const char* const kChargesSql =
    "SELECT d.ledger_guid dg, SUM(-d.amount) v FROM voucher_ledger_entries c JOIN vouchers v ON v.voucher_guid = "
    "c.voucher_guid               AND v.company_guid = c.company_guid JOIN voucher_ledger_entries d ON d.voucher_guid = "
    "c.voucher_guid               AND d.company_guid = c.company_guid AND d.amount < 0 WHERE c.company_guid = ? AND "
    "c.ledger_guid = ? AND c.amount > 0   AND d.ledger_guid <> c.ledger_guid   AND v.is_deleted = 0 AND v.is_cancelled = 0 "
    "  AND v.voucher_type NOT IN ('Payment','Receipt','Contra') ";

// The entry with the largest weight above 0, the first met on a tie.
std::optional<QString> heaviest(const std::vector<std::pair<QString, double>>& weights) {
  std::optional<QString> best;
  // Starting at 0 means an empty list, or one without a positive weight, gives no head.
  double top = 0;
  for (const auto& [guid, w] : weights)
    if (w > top) {
      top = w;
      best = guid;
    }
  return best;
}

// A list and not a map, because heaviest settles a tie by which entry was met first.
void addWeight(std::vector<std::pair<QString, double>>& weights, const QString& guid, double amount) {
  for (auto& [g, w] : weights)
    if (g == guid) {
      w += amount;
      return;
    }
  weights.emplace_back(guid, amount);
}

// A ledger absent from the map is refused as well as cash and bank, so a chosen head can be looked
// up.
bool knownNonMoney(const OnbLedgerMap& ledgers, const QString& guid) {
  const OnbBurnLed* l = ledgers.find(guid);
  return l && !l->isCashOrBank;
}

}  // namespace

// Runs one statement per batch of GUIDs and joins the rows. Order and grouping hold only within a
// batch, which is enough as long as the GUIDs are distinct: each ledger's rows then come from a
// single batch. An empty list reads nothing.
QCoro::Task<std::vector<Json>> OnbBurnRepository::chunked(QString head, QString tail, QString companyGuid,
                                                          std::vector<QString> guids, Json after) const {
  std::vector<Json> out;
  const auto db = db_;
  for (size_t at = 0; at < guids.size(); at += kChunk) {
    const size_t n = std::min(kChunk, guids.size() - at);
    QStringList marks;
    // Bound by position: the company in the head, then the GUIDs, then the values the tail asks
    // for.
    Json args = Json::array({json::toStd(companyGuid)});
    for (size_t i = 0; i < n; ++i) {
      marks << QStringLiteral("?");
      args.push_back(json::toStd(guids[at + i]));
    }
    if (after.is_array())
      for (const Json& a : after) args.push_back(a);
    auto read = db->rawQuery(head + marks.join(u',') + tail, std::move(args));
    std::vector<Json> rows = co_await std::move(read);
    for (Json& r : rows) out.push_back(std::move(r));
  }
  co_return out;
}

// Names for each voucher the ledger with its largest debit that is neither cash nor bank: with
// Rent at -900 and a tax at -162 it is Rent. A voucher without such a line has no entry in the
// result.
QCoro::Task<std::map<QString, QString>> OnbBurnRepository::headOfVouchers(QString companyGuid, std::vector<QString> vouchers,
                                                                          std::shared_ptr<const OnbLedgerMap> ledgers) const {
  std::map<QString, QString> heads;
  if (vouchers.empty()) co_return heads;
  auto read = chunked(QString::fromLatin1(kHeadOfVouchersSql), QStringLiteral(")"), companyGuid, vouchers, Json::array());
  const std::vector<Json> rows = co_await std::move(read);
  std::map<QString, double> weight;
  for (const Json& r : rows) {
    const QString vg = guidOf(r, "vg");
    const std::optional<QString> lg = textOrNone(r, "lg");
    const double a = *numberOf(r, "a", false);
    if (!lg || !knownNonMoney(*ledgers, *lg)) continue;
    const auto it = weight.find(vg);
    // A strict comparison, so of two equal debits the row read first stays.
    if (it == weight.end() || -a > it->second) {
      weight[vg] = -a;
      heads[vg] = *lg;
    }
  }
  co_return heads;
}

// Finds the ledger each payee's money was really for, by three routes: the bills paid in the
// window, else the oldest bills still open, else what the payee's bills were usually booked to.
// The heaviest ledger wins and takes the payee whole; the amount is not split.
QCoro::Task<std::map<QString, std::optional<QString>>> OnbBurnRepository::headsForPayments(
    QString companyGuid, QString fromYmd, QString toYmd, std::vector<QString> payees, OnbAmounts paid,
    std::shared_ptr<const OnbLedgerMap> ledgers) const {
  std::map<QString, std::optional<QString>> heads;
  // Each payee gets an entry even when nothing is found, because the fold looks them up with at(),
  // which throws on a missing key.
  for (const QString& p : payees) heads[p] = std::nullopt;
  if (payees.empty()) co_return heads;
  const Json window = Json::array({json::toStd(fromYmd), json::toStd(toYmd)});

  // Bills paid in the window, per payee in order of first appearance.
  std::map<QString, std::vector<std::pair<QString, double>>> billPaid;
  {
    auto read = chunked(QString::fromLatin1(kBillPaymentsSql), QString::fromLatin1(kBillPaymentsTail), companyGuid, payees, window);
    for (const Json& r : co_await std::move(read)) {
      const std::optional<QString> lg = textOrNone(r, "lg"), bn = textOrNone(r, "bn");
      const double a = numberOf(r, "a", true).value_or(0);
      // Only debits settle a bill, and a line without a bill name cannot be traced to its opener.
      if (!lg || !bn || bn->isEmpty() || a >= 0) continue;
      addWeight(billPaid[*lg], *bn, -a);
    }
  }
  std::vector<QString> withBills, without;
  for (const QString& p : payees) (billPaid.count(p) ? withBills : without).push_back(p);
  // Who opened each bill.
  std::map<std::pair<QString, QString>, QString> opener;
  if (!withBills.empty()) {
    auto read = chunked(QString::fromLatin1(kBillOpenersSql), QString::fromLatin1(kBillOpenersTail), companyGuid, withBills,
                        Json::array());
    for (const Json& r : co_await std::move(read)) {
      const std::optional<QString> lg = textOrNone(r, "lg"), bn = textOrNone(r, "bn"), vg = textOrNone(r, "vg");
      // Keyed by ledger and bill name together, since two suppliers may both have a bill called
      // "1".
      if (lg && bn && vg) opener[{*lg, *bn}] = *vg;
    }
  }
  // Older bills (oldest first) and earlier debits of the payees without bill payments.
  std::map<QString, std::vector<std::pair<QString, double>>> older;
  std::map<QString, double> earlier;
  if (!without.empty()) {
    auto olderRead = chunked(QString::fromLatin1(kOlderBillsSql), QString::fromLatin1(kOlderBillsTail), companyGuid, without,
                             Json::array({json::toStd(toYmd)}));
    for (const Json& r : co_await std::move(olderRead))
      older[guidOf(r, "lg")].emplace_back(guidOf(r, "vg"), *numberOf(r, "a", false));
    auto earlierRead = chunked(QString::fromLatin1(kEarlierDebitsSql), QString::fromLatin1(kEarlierDebitsTail), companyGuid,
                               without, Json::array({json::toStd(fromYmd)}));
    for (const Json& r : co_await std::move(earlierRead)) earlier[guidOf(r, "lg")] = *numberOf(r, "v", false);
  }
  std::vector<QString> vouchers;
  {
    // Several bills may share a voucher; it is asked for once.
    QSet<QString> seen;
    for (const auto& [bill, vg] : opener)
      if (!seen.contains(vg)) seen.insert(vg), vouchers.push_back(vg);
    for (const auto& [lg, bills] : older)
      for (const auto& [vg, amount] : bills)
        if (!seen.contains(vg)) seen.insert(vg), vouchers.push_back(vg);
  }
  auto headsRead = headOfVouchers(companyGuid, vouchers, ledgers);
  const std::map<QString, QString> voucherHead = co_await std::move(headsRead);
  const auto headOf = [&](const QString& vg) -> std::optional<QString> {
    const auto it = voucherHead.find(vg);
    return it == voucherHead.end() ? std::nullopt : std::optional<QString>(it->second);
  };

  std::vector<QString> unresolved;
  for (const QString& payee : payees) {
    std::vector<std::pair<QString, double>> weights;
    if (const auto bills = billPaid.find(payee); bills != billPaid.end())
      for (const auto& [bill, total] : bills->second) {
        const auto o = opener.find({payee, bill});
        // A bill whose opening is not found adds no weight, and the payee's other bills decide.
        if (o == opener.end()) continue;
        const auto h = headOf(o->second);
        // A voucher whose largest debit is the payee itself says nothing about what the money was
        // for.
        if (!h || *h == payee) continue;
        addWeight(weights, *h, total);
      }
    // Payees with bill payments never take this route, as no older bills were read for them; if
    // their bills name no head they go on to the counterpart route.
    if (weights.empty() && !billPaid.count(payee)) {
      double before = earlier.count(payee) ? earlier[payee] : 0;
      double left = paid.value(payee);
      for (const auto& [vg, amount] : older[payee]) {
        double rest = amount;
        // Earlier debits use up the oldest bills first. With bills of 100, 200 and 300, 150 paid
        // earlier and 250 paid now, the first bill is gone and the second keeps 150. The payment
        // covers that 150 and 100 of the third, so the second bill's head wins.
        if (before > 0) {
          const double off = std::min(before, rest);
          before -= off;
          rest -= off;
        }
        if (rest > 0.005 && left > 0.005) {
          const double used = std::min(rest, left);
          // Taken off before the head is known: a bill without one still uses up its share of the
          // payment, which must not slide on to newer bills.
          left -= used;
          const auto h = headOf(vg);
          if (h && *h != payee) addWeight(weights, *h, used);
          if (left <= 0.005) break;
        }
      }
    }
    heads[payee] = heaviest(weights);
    if (!heads[payee]) unresolved.push_back(payee);
  }

  // The counterpart route for the rest.
  if (!unresolved.empty()) {
    auto read = chunked(QString::fromLatin1(kCounterpartSql), QString::fromLatin1(kCounterpartTail), companyGuid, unresolved,
                        Json::array());
    std::map<QString, std::vector<std::pair<QString, double>>> counter;
    for (const Json& r : co_await std::move(read)) {
      const QString cg = guidOf(r, "cg");
      const std::optional<QString> dg = textOrNone(r, "dg");
      const double a = *numberOf(r, "a", false);
      if (!dg || *dg == cg || !knownNonMoney(*ledgers, *dg)) continue;
      addWeight(counter[cg], *dg, -a);
    }
    // A payee without counterparts keeps its empty head, and the fold then judges it by its
    // opening balance.
    for (const QString& p : unresolved)
      if (const auto it = counter.find(p); it != counter.end()) heads[p] = heaviest(it->second);
  }
  co_return heads;
}

// Picks out ledgers that work like a card: much is charged to them and one payment clears it. A
// ledger qualifies by the pattern of its postings or by a card name in the right place.
QCoro::Task<std::vector<QString>> OnbBurnRepository::settlementLedgers(QString companyGuid, std::vector<QString> candidates,
                                                                      std::shared_ptr<const OnbLedgerMap> ledgers) const {
  std::vector<QString> found;
  if (candidates.empty()) co_return found;
  std::vector<QString> open, liability;
  for (const QString& c : candidates) {
    const OnbBurnLed* l = ledgers->find(c);
    if (l && l->isCashOrBank) continue;
    open.push_back(c);
    // Loans are left out of the pattern test only; they stay in open and can still qualify by
    // name.
    if (l && l->primaryKey != u"Loans (Liability)" &&
        (l->has(QStringLiteral("Sundry Creditors")) || l->has(QStringLiteral("Current Liabilities"))))
      liability.push_back(c);
  }
  if (!liability.empty()) {
    struct Count {
      QSet<QString> counterparts, vouchers;
      int rows = 0, purchases = 0;
    };
    std::map<QString, Count> counts;
    auto read = chunked(QString::fromLatin1(kStatisticsSql), QString::fromLatin1(kStatisticsTail), companyGuid, liability,
                        Json::array());
    for (const Json& r : co_await std::move(read)) {
      const QString cg = guidOf(r, "cg"), vg = guidOf(r, "vg");
      const std::optional<QString> dg = textOrNone(r, "dg");
      const std::optional<QString> vt = textOrNone(r, "vt");
      if (!dg || *dg == cg || !knownNonMoney(*ledgers, *dg)) continue;
      Count& c = counts[cg];
      c.counterparts.insert(*dg);
      c.vouchers.insert(vg);
      // Counts debit lines, so a voucher split over three ledgers adds three here and one to
      // vouchers. An entry exists only once a row was counted, so the division below never meets
      // zero.
      ++c.rows;
      if (vt && vt->toUpper() == u"PURCHASE") ++c.purchases;
    }
    for (const QString& c : liability) {
      const auto it = counts.find(c);
      if (it == counts.end()) continue;
      const Count& n = it->second;
      // With 3 counterparts, 5 vouchers and 4 purchase lines out of 10 the share is 0.4 and the
      // ledger qualifies; at 5 out of 10 it is an ordinary supplier.
      if (n.counterparts.size() >= 3 && n.vouchers.size() >= 5 && double(n.purchases) / double(n.rows) < 0.5) found.push_back(c);
    }
  }
  // The card name counts where a card's balance sits: current liabilities, loans or an overdraft, or a group
  // named like cards; a supplier whose name holds "Card" stays a supplier.
  const QRegularExpression& card = cardName();
  for (const QString& c : open) {
    if (std::find(found.begin(), found.end(), c) != found.end()) continue;
    const OnbBurnLed* l = ledgers->find(c);
    if (!l || l->primaryKey == u"Direct Expenses" || l->primaryKey == u"Indirect Expenses") continue;
    // A card-like group outweighs the ledger's own name and the creditors rule: "Staff Dues" in a
    // group "Credit Cards" qualifies, while "Card Printers" directly under "Sundry Creditors" does
    // not.
    const bool cardGroup = card.match(l->parentName).hasMatch() || card.match(l->parentKey).hasMatch();
    const bool cardPlace = !l->has(QStringLiteral("Sundry Creditors")) &&
                           (l->has(QStringLiteral("Current Liabilities")) || l->has(QStringLiteral("Loans (Liability)")) ||
                            l->has(QStringLiteral("Bank OD A/c")));
    if (!cardGroup && !cardPlace) continue;
    if (card.match(l->name).hasMatch() || cardGroup) found.push_back(c);
  }
  co_return found;
}

// Replaces payments to settlement ledgers by lines for what those ledgers were charged with. It
// takes the ledgers out of creditors and direct by reference, so both must outlive the task, and
// the caller must choose its paid creditors only after awaiting it.
QCoro::Task<std::vector<OnbSettlementLine>> OnbBurnRepository::dissolveSettlement(QString companyGuid, QString fromYmd,
                                                                                  QString toYmd, OnbAmounts& creditors,
                                                                                  OnbAmounts& direct,
                                                                                  std::shared_ptr<const OnbLedgerMap> ledgers) const {
  std::vector<OnbSettlementLine> lines;
  std::vector<QString> candidates;
  for (const QString& g : creditors.order)
    if (creditors.value(g) + direct.value(g) > 0.004) candidates.push_back(g);
  // A ledger present in both lists was already weighed above by its sum.
  for (const QString& g : direct.order)
    if (!creditors.contains(g) && direct.value(g) > 0.004) candidates.push_back(g);
  auto found = settlementLedgers(companyGuid, candidates, ledgers);
  const std::vector<QString> settlement = co_await std::move(found);
  if (settlement.empty()) co_return lines;
  const QSet<QString> isSettlement(settlement.begin(), settlement.end());
  const auto db = db_;
  // Each settlement ledger's charges, in the window first, else over all time.
  std::vector<std::vector<std::pair<QString, double>>> charges;
  for (const QString& s : settlement) {
    std::vector<std::pair<QString, double>> got;
    // The second round, without dates, runs only when the window gave no usable charge, as when a
    // card is cleared for an earlier period.
    for (const bool windowOnly : {true, false}) {
      QString sql = QString::fromLatin1(kChargesSql);
      Json args = Json::array({json::toStd(companyGuid), json::toStd(s)});
      if (windowOnly) {
        sql += QStringLiteral("AND substr(v.date,1,8) BETWEEN ? AND ? ");
        args.push_back(json::toStd(fromYmd));
        args.push_back(json::toStd(toYmd));
      }
      sql += QStringLiteral("GROUP BY 1");
      auto read = db->rawQuery(sql, std::move(args));
      for (const Json& r : co_await std::move(read)) {
        const std::optional<QString> dg = textOrNone(r, "dg");
        const double v = *numberOf(r, "v", false);
        // A charge on another settlement ledger is dropped, since that ledger is itself being
        // dissolved and cannot serve as a final head.
        if (!dg || !knownNonMoney(*ledgers, *dg) || isSettlement.contains(*dg)) continue;
        addWeight(got, *dg, v);
      }
      if (!got.empty()) break;
    }
    // Pushed even when empty, because charges and settlement are read by the same index below.
    charges.push_back(std::move(got));
  }
  // The parties charged (suppliers, customers) take their heads through their bills.
  std::vector<QString> parties;
  for (const auto& c : charges)
    for (const auto& [g, v] : c)
      if (const OnbBurnLed* l = ledgers->find(g);
          l && (l->has(QStringLiteral("Sundry Creditors")) || l->has(QStringLiteral("Sundry Debtors"))) &&
          std::find(parties.begin(), parties.end(), g) == parties.end())
        parties.push_back(g);
  std::map<QString, std::optional<QString>> partyHeads;
  if (!parties.empty()) {
    auto read = headsForPayments(companyGuid, fromYmd, toYmd, parties, OnbAmounts{}, ledgers);
    partyHeads = co_await std::move(read);
  }
  // Gives a charged ledger its section and head. Its own group decides first, then the head found
  // through its bills, and a creditor without one goes to "Suppliers". The fold looks for that
  // exact word to merge these lines with its other suppliers.
  const auto place = [&](const QString& c) -> std::pair<OnbBurnSectionId, QString> {
    const OnbBurnLed* l = ledgers->find(c);
    const QString name = l ? l->name : QString();
    const QString key = l ? l->primaryKey : QString();
    if (key == u"Direct Expenses" || key == u"Indirect Expenses") return {OnbBurnSectionId::operating, name};
    if (key == u"Fixed Assets") return {OnbBurnSectionId::assets, name};
    if (key == u"Investments") return {OnbBurnSectionId::parked, name};
    if (key == u"Purchase Accounts") return {OnbBurnSectionId::operating, QStringLiteral("Suppliers")};
    const auto h = partyHeads.find(c);
    if (h != partyHeads.end() && h->second) {
      const OnbBurnLed* head = ledgers->find(*h->second);
      const QString headKey = head ? head->primaryKey : QString();
      if (headKey == u"Purchase Accounts") return {OnbBurnSectionId::operating, QStringLiteral("Suppliers")};
      if (headKey == u"Fixed Assets") return {OnbBurnSectionId::assets, head ? head->name : QString()};
      return {OnbBurnSectionId::operating, head ? head->name : QString()};
    }
    if (l && l->has(QStringLiteral("Sundry Creditors"))) return {OnbBurnSectionId::operating, QStringLiteral("Suppliers")};
    return {OnbBurnSectionId::operating, name};
  };
  for (size_t i = 0; i < settlement.size(); ++i) {
    const QString& s = settlement[i];
    const double paidAmount = creditors.value(s) + direct.value(s);
    // Removed from both so that the fold does not place the same money a second time as a creditor
    // or a direct payment.
    creditors.remove(s);
    direct.remove(s);
    if (paidAmount <= 0.004) continue;
    const OnbBurnLed* sl = ledgers->find(s);
    const QString sName = sl ? sl->name : QString();
    // With no known charges the whole payment stays one operating line under the ledger's own
    // name.
    if (charges[i].empty()) {
      lines.push_back({OnbBurnSectionId::operating, sName, sName, paidAmount});
      continue;
    }
    double total = 0;
    for (const auto& [g, v] : charges[i]) total += v;
    for (const auto& [g, v] : charges[i]) {
      const auto [section, head] = place(g);
      const OnbBurnLed* cl = ledgers->find(g);
      const QString cName = cl ? cl->name : QString();
      // When the charged ledger is itself the head, repeating its name would say nothing, so the
      // line shows only the settlement ledger; otherwise it shows both.
      const QString line = head == cName ? sName + QStringLiteral(" (card)") : cName + QStringLiteral(" \u00b7 ") + sName + QStringLiteral(" (card)");
      // The payment is shared in proportion to the charges: 500 paid against charges of 600 and
      // 400 gives 300 and 200. The lines add up to what was paid, not to what was charged.
      lines.push_back({section, head, line, total != 0 ? paidAmount * v / total : 0});
    }
  }
  co_return lines;
}

// A loader set on the host takes over the whole job, comparison included; the reading below runs
// only without one.
QCoro::Task<OnbBurnSnapshot> OnbBurnRepository::load(QString companyGuid, bool compare, OnbPeriod period) const {
  if (const std::optional<OnbBurnLoaderPtr> loader = OnbRunwayHost::burnLoader(); loader && *loader) {
    QString booksEnd;
    // The end of the books is an extra here: if it cannot be read, the loader still runs and gets
    // an empty text.
    try {
      auto latest = latestVoucherYmd(companyGuid);
      booksEnd = (co_await std::move(latest)).value_or(QString());
    } catch (const std::exception&) {
    }
    auto first = (*loader)->load(companyGuid, period, booksEnd);
    OnbBurnSnapshot s = co_await std::move(first);
    if (!compare) co_return s;
    // The comparison window is loaded as a period of its own, with its dates standing in both the
    // window's and the comparison's places.
    const OnbPeriod other{OnbPeriodKind::custom, period.compareFrom, period.compareTo,    period.compareLabel,
                          period.compareFrom,    period.compareTo,   period.compareLabel, period.bucket};
    try {
      auto second = (*loader)->load(companyGuid, other, booksEnd);
      const OnbBurnSnapshot c = co_await std::move(second);
      // No cells and no total are passed here, so an empty window is not shown as a burn of zero.
      if (c.isEmpty()) co_return s.withComparison({}, std::nullopt);
      co_return s.withComparison(c.cells, c.totalBurn);
    } catch (const std::exception&) {
      // The comparison failing leaves the window uncompared.
      co_return s;
    }
  }
  // One map serves both folds, so the two windows are sorted by the same group tree.
  auto mapRead = ledgerMap(companyGuid);
  const std::shared_ptr<const OnbLedgerMap> ledgers = co_await std::move(mapRead);
  auto windowFold = fold(companyGuid, period.from, period.to, ledgers);
  const Fold w = co_await std::move(windowFold);
  std::optional<Fold> c;
  if (compare) {
    auto compareFold = fold(companyGuid, period.compareFrom, period.compareTo, ledgers);
    Fold got = co_await std::move(compareFold);
    // A comparison window without any outflow stays unset, and the snapshot then carries no
    // comparison instead of a zero.
    if (got.outflowVouchers > 0) c = std::move(got);
  }
  auto latest = latestVoucherYmd(companyGuid);
  const std::optional<QString> end = co_await std::move(latest);
  OnbBurnSnapshot s;
  // The period is moved only here, after its comparison dates were last needed.
  s.period = std::move(period);
  s.booksEndYmd = end.value_or(QString());
  s.moneyOut = w.moneyOut;
  s.transfers = w.transfers;
  s.totalBurn = w.totalBurn;
  s.sections = w.sections;
  s.cells = w.cells;
  s.cellsAreDays = w.cellsAreDays;
  s.outflowVouchers = w.outflowVouchers;
  s.activeDays = w.activeDays;
  s.spanDays = w.spanDays;
  if (c) {
    s.comparisonTotal = c->totalBurn;
    s.comparisonCells = c->cells;
  }
  co_return s;
}
