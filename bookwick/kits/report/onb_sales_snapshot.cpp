/*
 * Reads the sales answers into a snapshot for the deck and a contribution against the earlier
 * period. The snapshot reader first checks that the reply belongs to the selection sent, then
 * finds the ranking sections by id and converts their rows. Headline figures and row amounts are
 * required and throw FormatError when missing; other figures are left empty or set to 0. The
 * lookup helpers return references and pointers into the reply, so it must stay alive and
 * unchanged during a read, while the results hold their own copies.
 */
#include "kits/report/onb_sales_snapshot.h"

#include "core/errors.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// One shared null gives failed lookups something lasting to refer to, since they return by
// reference.
const Json& salesSnapshotNullJson() {
  static const Json n;
  return n;
}

// Lookups can be chained through missing levels: a key sought in a missing summary is again null,
// with no throw.
const Json& salesSnapshotAt(const Json& obj, const char* key) {
  if (!obj.is_object()) return salesSnapshotNullJson();
  const auto it = obj.find(key);
  return it == obj.end() ? salesSnapshotNullJson() : *it;
}

QString asText(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return json::textForm(v);
}

// A number as it is; anything else but nothing read as text; none when that is no number.
std::optional<double> fNum(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_null()) return std::nullopt;
  bool ok = false;
  const double d = asText(v).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

double fNeed(const Json& v, const char* what) {
  const auto d = fNum(v);
  if (!d || !std::isfinite(*d)) throw FormatError(QStringLiteral("Sales answer is missing ") + QString::fromUtf8(what));
  return *d;
}

const Json& emptyList() {
  static const Json l = Json::array();
  return l;
}

// Anything that is not a list becomes a shared empty one, so callers can loop without a check. The
// result refers to the argument, which must outlive the loop.
const Json& rowsOf(const Json& v) { return v.is_array() ? v : emptyList(); }

// The type is tested first because get_ref throws when the value is not a string.
bool idIs(const Json& obj, const char* id) {
  const Json& v = salesSnapshotAt(obj, "id");
  return v.is_string() && v.get_ref<const std::string&>() == id;
}

// Tabs, then the ledger tab when there is one; the first section with the id.
const Json* findSection(const Json& contribution, const char* id) {
  // Order decides: a section in the ledger tab is used only when no ordinary tab has the id. The
  // pointers lead into `contribution` and stay valid as long as it does.
  std::vector<const Json*> tabs;
  for (const Json& t : rowsOf(salesSnapshotAt(contribution, "tabs"))) tabs.push_back(&t);
  const Json& ledgerTab = salesSnapshotAt(contribution, "ledger_tab");
  if (!ledgerTab.is_null()) tabs.push_back(&ledgerTab);
  for (const Json* tab : tabs)
    for (const Json& s : rowsOf(salesSnapshotAt(*tab, "sections")))
      if (idIs(s, id)) return &s;
  return nullptr;
}

// The snapshot uses this tab to decide whether items are ranked; the contribution takes its item
// rows from it.
const Json* itemsLedgersTab(const Json& contribution) {
  for (const Json& tab : rowsOf(salesSnapshotAt(contribution, "tabs")))
    if (idIs(tab, "items_ledgers")) return &tab;
  return nullptr;
}

// A null section gives an empty list. A row without a readable amount fails the whole read rather
// than being dropped, while a missing share just stays empty.
std::vector<OnbRankedRow> ranked(const Json* section) {
  std::vector<OnbRankedRow> out;
  if (!section) return out;
  const Json& rows = rowsOf(salesSnapshotAt(*section, "rows"));
  out.reserve(rows.size());
  for (const Json& r : rows) {
    OnbRankedRow row;
    row.label = asText(salesSnapshotAt(r, "label"));
    row.amount = fNeed(salesSnapshotAt(r, "amount"), "a row amount");
    row.sharePct = fNum(salesSnapshotAt(r, "share_pct"));
    out.push_back(std::move(row));
  }
  return out;
}

// A section's own count of its rows in all: a whole number at least 0, or text holding one; none otherwise.
std::optional<qint64> matchedCount(const Json* section) {
  if (!section) return std::nullopt;
  const std::optional<double> n = fNum(salesSnapshotAt(*section, "matched_count"));
  // The upper bound keeps the conversion to qint64 in range. 12.7 counts as 12; -1 gives none.
  if (!n || !std::isfinite(*n) || *n < 0 || *n > 1e15) return std::nullopt;
  return qint64(std::trunc(*n));
}

// Stricter than fNum: digits sent as text give none. Fractions are cut toward zero, so 6.9 becomes
// 6.
std::optional<int> wholeNumber(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return int(std::trunc(d));
}

// Reads one series of a chart: "value" for the current period, another field for the earlier one.
// Entries whose field is not a number are left out, so two series from the same chart can differ
// in length and the same index need not mean the same entry.
std::vector<OnbPoint> points(const Json& list, const char* field) {
  // The string_view makes this compare characters; comparing the two char pointers directly would
  // not.
  const bool current = std::string_view(field) == "value";
  std::vector<OnbPoint> out;
  for (const Json& e : rowsOf(list)) {
    const Json& v = salesSnapshotAt(e, field);
    if (!v.is_number()) continue;
    OnbPoint p;
    p.key = asText(salesSnapshotAt(e, "key"));
    const Json& previousLabel = salesSnapshotAt(e, "previous_label");
    // An earlier point prefers its own label and falls back to the current one when none was sent.
    p.label = asText(!current && !previousLabel.is_null() ? previousLabel : salesSnapshotAt(e, "label"));
    p.value = v.get<double>();
    // Being partial or having a projection applies to the current series only; earlier points keep
    // both unset.
    p.partial = current && salesSnapshotAt(e, "partial") == Json(true);
    if (current) p.projected = fNum(salesSnapshotAt(e, "projected"));
    p.elapsedDays = wholeNumber(salesSnapshotAt(e, "elapsed_days"));
    p.totalDays = wholeNumber(salesSnapshotAt(e, "total_days"));
    out.push_back(std::move(p));
  }
  return out;
}

// An empty string is kept as sent; the fallback is for a missing value or one of another type.
QString textOr(const Json& v, const QString& fallback) { return v.is_string() ? asText(v) : fallback; }

// Looser than ranked() about everything but the amount: a missing previous amount, change or bill
// count becomes 0, so a 0 there does not prove that the cloud sent one. A missing change_pct stays
// empty.
std::vector<OnbSalesContributionRow> contributionRows(const Json* section) {
  std::vector<OnbSalesContributionRow> out;
  if (!section) return out;
  for (const Json& r : rowsOf(salesSnapshotAt(*section, "rows"))) {
    OnbSalesContributionRow row;
    row.key = asText(salesSnapshotAt(r, "key"));
    row.label = asText(salesSnapshotAt(r, "label"));
    row.ledgerGuid = asText(salesSnapshotAt(r, "ledger_guid"));
    row.amount = fNeed(salesSnapshotAt(r, "amount"), "a row amount");
    const Json& prev = salesSnapshotAt(r, "previous_amount");
    row.previousAmount = prev.is_number() ? prev.get<double>() : 0;
    const Json& share = salesSnapshotAt(r, "share_pct");
    // NaN marks a share that was not sent, apart from a real 0. It is unequal even to itself, so
    // it has to be tested with std::isnan.
    row.sharePct = share.is_number() ? share.get<double>() : std::numeric_limits<double>::quiet_NaN();
    const Json& change = salesSnapshotAt(r, "change");
    row.change = change.is_number() ? change.get<double>() : 0;
    const Json& changePct = salesSnapshotAt(r, "change_pct");
    if (changePct.is_number()) row.changePct = changePct.get<double>();
    row.bills = wholeNumber(salesSnapshotAt(r, "bills")).value_or(0);
    out.push_back(std::move(row));
  }
  return out;
}

// One row flagged with a JSON true is enough; the flag as text or as 1 does not count.
bool anyComparison(const Json* section) {
  if (!section) return false;
  for (const Json& r : rowsOf(salesSnapshotAt(*section, "rows")))
    if (salesSnapshotAt(r, "comparison_available") == Json(true)) return true;
  return false;
}

}  // namespace

// Names, titles and descriptions sit in three parallel switches, so a new section needs a case in
// each. Without a default case compilers can warn about a missing one; a value outside the enum
// gives an empty text.
QString exploreSectionName(OnbSalesExploreSection s) {
  switch (s) {
    case OnbSalesExploreSection::salesChangeDrivers: return QStringLiteral("salesChangeDrivers");
    case OnbSalesExploreSection::performance: return QStringLiteral("performance");
    case OnbSalesExploreSection::customers: return QStringLiteral("customers");
    case OnbSalesExploreSection::items: return QStringLiteral("items");
    case OnbSalesExploreSection::markets: return QStringLiteral("markets");
    case OnbSalesExploreSection::returnsAndDiscounts: return QStringLiteral("returnsAndDiscounts");
    case OnbSalesExploreSection::orders: return QStringLiteral("orders");
  }
  return {};
}

QString exploreSectionTitle(OnbSalesExploreSection s) {
  switch (s) {
    case OnbSalesExploreSection::salesChangeDrivers: return QStringLiteral("Why did Sales change?");
    case OnbSalesExploreSection::performance: return QStringLiteral("Sales performance");
    case OnbSalesExploreSection::customers: return QStringLiteral("Customer Sales Comparison");
    case OnbSalesExploreSection::items: return QStringLiteral("Items & selling rates");
    case OnbSalesExploreSection::markets: return QStringLiteral("Markets");
    case OnbSalesExploreSection::returnsAndDiscounts: return QStringLiteral("Returns & discounts");
    case OnbSalesExploreSection::orders: return QStringLiteral("Orders to fulfil");
  }
  return {};
}

// The separators are middle dots written as escapes, which keeps the source independent of its
// file encoding.
QString exploreSectionDescription(OnbSalesExploreSection s) {
  switch (s) {
    case OnbSalesExploreSection::salesChangeDrivers:
      return QStringLiteral("Quantity \u00b7 selling rate \u00b7 change in items sold");
    case OnbSalesExploreSection::performance:
      return QStringLiteral("Monthly trend \u00b7 daily pace \u00b7 bill size \u00b7 sales register");
    case OnbSalesExploreSection::customers: return QStringLiteral("Compare customers across any two periods");
    case OnbSalesExploreSection::items:
      return QStringLiteral("Value \u00b7 quantity \u00b7 rate movement \u00b7 trader spread");
    case OnbSalesExploreSection::markets: return QStringLiteral("State \u00b7 city \u00b7 pincode \u00b7 GSTIN");
    case OnbSalesExploreSection::returnsAndDiscounts:
      return QStringLiteral("Credit notes \u00b7 returned customers/items \u00b7 giveaways");
    case OnbSalesExploreSection::orders: return QStringLiteral("Pending \u00b7 overdue \u00b7 customer \u00b7 item");
  }
  return {};
}

QString finderKindName(OnbSalesFinderKind k) {
  switch (k) {
    case OnbSalesFinderKind::customer: return QStringLiteral("customer");
    case OnbSalesFinderKind::item: return QStringLiteral("item");
    case OnbSalesFinderKind::place: return QStringLiteral("place");
  }
  return {};
}

// Returns the snapshot's own list, not a copy, so the reference lasts no longer than the snapshot.
// A kind outside the enum gets the customers.
const std::vector<OnbRankedRow>& OnbSalesSnapshot::ranked(OnbRankKind kind) const {
  switch (kind) {
    case OnbRankKind::party: return rankedCustomers;
    case OnbRankKind::item: return rankedItems;
    case OnbRankKind::ledger: return rankedLedgers;
  }
  return rankedCustomers;
}

// Both counts are stored before the cut, because afterwards the list sizes no longer tell how many
// rows there were. A negative n is treated as 0 and empties the lists; the ledgers get no stored
// count.
void OnbSalesSnapshot::keepTopRows(int n) {
  const size_t keep = size_t(std::max(0, n));
  customersMatched = rankedCustomersCount();
  itemsMatched = rankedItemsMergedCount();
  for (std::vector<OnbRankedRow>* list : {&rankedCustomers, &rankedItems, &rankedLedgers})
    if (list->size() > keep) list->resize(keep);
}

// These keys are in camel case, while the reply echoes them in snake case and calls the compare
// dates previous_from_date and previous_to_date. onbCheckSalesScope pairs the two spellings, so a
// renamed key has to change in both places.
Json onbSalesSelection(const QString& companyGuid, const OnbPeriod& period, qint64 limit) {
  Json s = Json::object();
  s["companyGuid"] = companyGuid.toStdString();
  s["fromDate"] = period.from.toStdString();
  s["toDate"] = period.to.toStdString();
  s["compareFromDate"] = period.compareFrom.toStdString();
  s["compareToDate"] = period.compareTo.toStdString();
  s["query"] = "";
  s["limit"] = limit;
  return s;
}

// A key missing from the reply reads as null, which never equals the text that was sent, so an
// incomplete echo fails as well. The query and the limit are not compared.
void onbCheckSalesScope(const Json& reply, const char* pageId, const Json& selection) {
  const Json& sel = salesSnapshotAt(reply, "selection");
  const bool same = salesSnapshotAt(reply, "page_id") == Json(pageId) && salesSnapshotAt(sel, "company_guid") == salesSnapshotAt(selection, "companyGuid") &&
                    salesSnapshotAt(sel, "from_date") == salesSnapshotAt(selection, "fromDate") && salesSnapshotAt(sel, "to_date") == salesSnapshotAt(selection, "toDate") &&
                    salesSnapshotAt(sel, "previous_from_date") == salesSnapshotAt(selection, "compareFromDate") &&
                    salesSnapshotAt(sel, "previous_to_date") == salesSnapshotAt(selection, "compareToDate");
  if (!same) throw FormatError(QStringLiteral("Sales answer does not match its selection"));
}

// `selection` must be the one the reply was asked with, and `period` the one it was built from.
OnbSalesSnapshot onbReadSalesSnapshot(const Json& reply, const Json& selection, const OnbPeriod& period, bool compare) {
  onbCheckSalesScope(reply, "sales.dashboard", selection);
  // A summary that is not a map becomes null and fails at net sales below. A contribution that is
  // not a map only leaves the rankings empty.
  const Json& summary = salesSnapshotAt(reply, "summary").is_object() ? salesSnapshotAt(reply, "summary") : salesSnapshotNullJson();
  const Json& contribution = salesSnapshotAt(reply, "contribution").is_object() ? salesSnapshotAt(reply, "contribution") : salesSnapshotNullJson();

  OnbSalesSnapshot s;
  s.period = period;
  const Json* customers = findSection(contribution, "customer");
  const Json* items = findSection(contribution, "item");
  const Json* ledgers = findSection(contribution, "sales_ledger");
  // findSection above can find an "item" section in any tab, but items count as ranked only when
  // the items_ledgers tab holds one. Otherwise the item list and its count stay unset.
  if (const Json* tab = itemsLedgersTab(contribution))
    for (const Json& sec : rowsOf(salesSnapshotAt(*tab, "sections")))
      if (idIs(sec, "item")) s.itemRankingAvailable = true;

  s.netSales = fNeed(salesSnapshotAt(summary, "net_sales"), "net sales");
  s.grossSales = fNeed(salesSnapshotAt(summary, "gross_sales"), "gross sales");
  s.gst = fNeed(salesSnapshotAt(summary, "gst"), "GST");
  s.invoiceValue = fNeed(salesSnapshotAt(summary, "invoice_value"), "invoice value");
  const Json& bills = salesSnapshotAt(summary, "bills");
  // Bills must be a real JSON number; unlike the four amounts above, digits sent as text are
  // refused.
  if (!bills.is_number() || !std::isfinite(bills.get<double>()))
    throw FormatError(QStringLiteral("Sales answer is missing bills"));
  // A whole number is taken directly because large ones could lose digits on the way through a
  // double.
  s.bills = bills.is_number_integer() ? bills.get<qint64>() : qint64(std::trunc(bills.get<double>()));

  s.points = points(salesSnapshotAt(summary, "chart"), "value");
  s.rankedCustomers = ranked(customers);
  s.customersMatched = matchedCount(customers);
  if (s.itemRankingAvailable) {
    s.rankedItems = ranked(items);
    s.itemsMatched = matchedCount(items);
  }
  s.rankedLedgers = ranked(ledgers);

  // Empty when not sent, so a missing change stays apart from a change of 0.
  s.changePct = fNum(salesSnapshotAt(summary, "change_pct"));
  const Json& reason = salesSnapshotAt(summary, "comparison_reason");
  // Null or missing just means no reason was given; a value of another type fails the read.
  if (!reason.is_null() && !reason.is_string())
    throw FormatError(QStringLiteral("Sales answer has an unreadable comparison reason"));
  if (reason.is_string()) s.comparisonReason = asText(reason);
  s.salesWithoutItemsAmount = fNum(salesSnapshotAt(contribution, "sales_without_items_amount"));
  s.otherInvoiceAdjustments = fNum(salesSnapshotAt(summary, "other_invoice_adjustments"));
  // Here and for returns, a missing figure cannot be told from a real 0.
  s.previousNetSales = fNum(salesSnapshotAt(summary, "previous_net_sales")).value_or(0);
  s.returns = fNum(salesSnapshotAt(summary, "returns")).value_or(0);
  const Json& rb = salesSnapshotAt(summary, "return_bills");
  s.returnBills = rb.is_number() && std::isfinite(rb.get<double>()) ? qint64(std::trunc(rb.get<double>())) : 0;
  // Both series come from compare_chart, not from the chart read above. The earlier one is filled
  // only when the reply says a comparison is available; without `compare` both stay empty.
  if (compare) {
    s.compareCurrentPoints = points(salesSnapshotAt(summary, "compare_chart"), "value");
    if (salesSnapshotAt(summary, "chart_comparison_available") == Json(true))
      s.comparePreviousPoints = points(salesSnapshotAt(summary, "compare_chart"), "previous_value");
  }
  s.booksEndYmd = textOr(salesSnapshotAt(summary, "books_end_ymd"), {});
  s.booksStartYmd = textOr(salesSnapshotAt(summary, "books_start_ymd"), {});
  // If the reply names no effective dates, the requested ones stand, and the flag below then stays
  // false.
  s.effectiveFromYmd = textOr(salesSnapshotAt(summary, "effective_from_ymd"), period.from);
  s.effectiveToYmd = textOr(salesSnapshotAt(summary, "effective_to_ymd"), period.to);
  // This compares texts, which follows date order only while both are year first and equally wide:
  // 20240410 comes after 20240401.
  s.effectiveFromLater = s.effectiveFromYmd > period.from;
  return s;
}

// No scope check happens here, so callers run onbCheckSalesScope on the full reply first. The
// reason is stored whether or not a comparison turns out to be available.
OnbSalesContribution onbReadSalesContribution(const Json& contribution, QString reason) {
  OnbSalesContribution c;
  c.comparisonReason = std::move(reason);
  const Json* customers = findSection(contribution, "customer");
  const Json* items = nullptr;
  if (const Json* tab = itemsLedgersTab(contribution)) {
    const Json& sections = rowsOf(salesSnapshotAt(*tab, "sections"));
    // The first section of the tab is taken whatever its id, whereas the snapshot looks for the id
    // "item".
    if (!sections.empty()) items = &sections.front();
  }
  c.customers = contributionRows(customers);
  c.items = contributionRows(items);
  // A comparison in either list is enough, so one of them may still have no flagged row.
  c.comparisonAvailable = anyComparison(customers) || anyComparison(items);
  c.itemLinesTotal = items ? fNum(salesSnapshotAt(*items, "total")).value_or(0) : 0;
  // These two stay empty when not sent, while itemLinesTotal above falls back to 0.
  c.salesWithoutItemsAmount = fNum(salesSnapshotAt(contribution, "sales_without_items_amount"));
  c.residualAmount = fNum(salesSnapshotAt(contribution, "residual_amount"));
  return c;
}
