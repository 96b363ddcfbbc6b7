#include "kits/report/onb_sales_snapshot.h"

#include "core/errors.h"
#include "kits/report/onb_remote_db.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const Json& nullJson() {
  static const Json n;
  return n;
}

const Json& at(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullJson();
  const auto it = obj.find(key);
  return it == obj.end() ? nullJson() : *it;
}

QString asText(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

// A number as it is; a text parsed whole; nothing or anything unreadable gives none.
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

const Json& rowsOf(const Json& v) { return v.is_array() ? v : emptyList(); }

// Tabs, then the ledger tab when there is one; the first section with the id.
const Json* findSection(const Json& contribution, const std::string& id) {
  std::vector<const Json*> tabs;
  for (const Json& t : rowsOf(at(contribution, "tabs"))) tabs.push_back(&t);
  const Json& ledgerTab = at(contribution, "ledger_tab");
  if (!ledgerTab.is_null()) tabs.push_back(&ledgerTab);
  for (const Json* tab : tabs)
    for (const Json& s : rowsOf(at(*tab, "sections")))
      if (s.is_object() && at(s, "id").is_string() && at(s, "id").get<std::string>() == id) return &s;
  return nullptr;
}

std::vector<OnbRankedRow> ranked(const Json* section) {
  std::vector<OnbRankedRow> out;
  if (!section) return out;
  const Json& rows = rowsOf(at(*section, "rows"));
  out.reserve(rows.size());
  for (const Json& r : rows) {
    OnbRankedRow row;
    row.label = asText(at(r, "label"));
    row.amount = fNeed(at(r, "amount"), "a row amount");
    row.sharePct = fNum(at(r, "share_pct"));
    out.push_back(std::move(row));
  }
  return out;
}

QString textOr(const Json& v, const QString& fallback) { return v.is_string() ? asText(v) : fallback; }

}  // namespace

Json onbSalesSelection(const QString& companyGuid, const OnbPeriod& period) {
  Json s = Json::object();
  s["companyGuid"] = companyGuid.toStdString();
  s["fromDate"] = period.from.toStdString();
  s["toDate"] = period.to.toStdString();
  s["compareFromDate"] = period.compareFrom.toStdString();
  s["compareToDate"] = period.compareTo.toStdString();
  s["query"] = "";
  s["limit"] = 100000;
  return s;
}

OnbSalesSnapshot onbReadSalesSnapshot(const Json& reply, const Json& selection, const OnbPeriod& period) {
  const Json& sel = at(reply, "selection");
  const bool same = at(reply, "page_id") == Json("sales.dashboard") && at(sel, "company_guid") == selection["companyGuid"] &&
                    at(sel, "from_date") == selection["fromDate"] && at(sel, "to_date") == selection["toDate"] &&
                    at(sel, "previous_from_date") == selection["compareFromDate"] &&
                    at(sel, "previous_to_date") == selection["compareToDate"];
  if (!same) throw FormatError(QStringLiteral("Sales answer does not match its selection"));
  const Json& summary = at(reply, "summary").is_object() ? at(reply, "summary") : nullJson();
  const Json& contribution = at(reply, "contribution").is_object() ? at(reply, "contribution") : nullJson();

  OnbSalesSnapshot s;
  s.period = period;
  const Json* customers = findSection(contribution, "customer");
  const Json* ledgers = findSection(contribution, "sales_ledger");
  const Json* items = nullptr;
  for (const Json& tab : rowsOf(at(contribution, "tabs"))) {
    if (!(at(tab, "id") == Json("items_ledgers"))) continue;
    for (const Json& sec : rowsOf(at(tab, "sections")))
      if (at(sec, "id") == Json("item")) s.itemRankingAvailable = true;
    break;
  }
  if (s.itemRankingAvailable) items = findSection(contribution, "item");

  s.netSales = fNeed(at(summary, "net_sales"), "net sales");
  s.grossSales = fNeed(at(summary, "gross_sales"), "gross sales");
  s.gst = fNeed(at(summary, "gst"), "GST");
  s.invoiceValue = fNeed(at(summary, "invoice_value"), "invoice value");
  const Json& bills = at(summary, "bills");
  if (!bills.is_number() || !std::isfinite(bills.get<double>()))
    throw FormatError(QStringLiteral("Sales answer is missing bills"));
  s.bills = bills.is_number_integer() ? bills.get<qint64>() : qint64(std::trunc(bills.get<double>()));

  s.rankedCustomers = ranked(customers);
  s.rankedItems = ranked(items);
  s.rankedLedgers = ranked(ledgers);

  s.changePct = fNum(at(summary, "change_pct"));
  const Json& reason = at(summary, "comparison_reason");
  if (!reason.is_null() && !reason.is_string()) throw FormatError(QStringLiteral("Sales answer has an unreadable comparison reason"));
  if (reason.is_string()) s.comparisonReason = asText(reason);
  s.salesWithoutItemsAmount = fNum(at(contribution, "sales_without_items_amount"));
  s.otherInvoiceAdjustments = fNum(at(summary, "other_invoice_adjustments"));
  s.previousNetSales = fNum(at(summary, "previous_net_sales")).value_or(0);
  s.returns = fNum(at(summary, "returns")).value_or(0);
  const Json& rb = at(summary, "return_bills");
  s.returnBills = rb.is_number() && std::isfinite(rb.get<double>()) ? qint64(std::trunc(rb.get<double>())) : 0;
  s.booksEndYmd = textOr(at(summary, "books_end_ymd"), {});
  s.booksStartYmd = textOr(at(summary, "books_start_ymd"), {});
  s.effectiveFromYmd = textOr(at(summary, "effective_from_ymd"), period.from);
  s.effectiveToYmd = textOr(at(summary, "effective_to_ymd"), period.to);
  s.effectiveFromLater = s.effectiveFromYmd > period.from;
  return s;
}

QCoro::Task<OnbSalesSnapshot> OnbSalesRepository::load(QString companyGuid, bool compare, OnbPeriod period) const {
  Q_UNUSED(compare);  // the card asks without; the comparison series come with the deck
  const Json selection = onbSalesSelection(companyGuid, period);
  auto db = db_;
  const Json reply = co_await db->longAnswer(QStringLiteral("getFinalSalesDashboard"), selection);
  co_return onbReadSalesSnapshot(reply, selection, period);
}

QCoro::Task<Json> OnbSalesRepository::contribution(OnbPeriod period) const {
  auto db = db_;
  const Json selection = onbSalesSelection(db->companyGuid(), period);
  Json reply = co_await db->finalAnswer(QStringLiteral("getFinalSalesContribution"), selection);
  const Json* echoed = reply.is_object() ? json::object(reply, "selection") : nullptr;
  if (!echoed || json::textOf(*echoed, "company_guid") != db->companyGuid() ||
      json::textOf(*echoed, "from_date") != period.from || json::textOf(*echoed, "to_date") != period.to)
    throw FormatError(QStringLiteral("Sales contribution changed scope."));
  co_return reply;
}

QString OnbSalesRepository::contributionPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period,
                                                            const QDate& today) {
  return preloadKeyForPeriod(companyGuid, period, today) + QStringLiteral(":contribution");
}

QString OnbSalesRepository::preloadKey(const QString& companyGuid, OnbPeriodKind kind, const QDate& today) {
  if (kind == OnbPeriod::defaultKind(today)) return preloadPrefix(companyGuid);
  return preloadPrefix(companyGuid) + u':' + kindName(kind);
}

QString OnbSalesRepository::preloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period, const QDate& today) {
  if (period.kind == OnbPeriodKind::custom)
    return preloadPrefix(companyGuid) + QStringLiteral(":range:") + period.from + u':' + period.to;
  return preloadKey(companyGuid, period.kind, today);
}
