/*
 * Asks the server for one customer's summary, checks that the reply answers the question, and
 * turns it into row lists and a chart. open() and load() store what to ask, fetch() sends it, and
 * acceptReply() puts the reply into data_, the source of the rows. The chosen series, basis and
 * period key decide which part of data_ is read, and a change to one of them runs rebuildChart()
 * and rebuild(). The free functions hold wording and arithmetic and keep no changing state.
 * Supporting bills are read apart, on demand, and an accepted reply drops them.
 */
#include "final/customer_analysis/customer_summary_screen.h"
#include "final/customer_analysis/customer_summary_parts.h"
#include "final/customer_analysis/kit/customer_ledger_money.h"

#include "final/customer_analysis/customer_analysis_metrics.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "utils/amount_formatter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace customer_summary {

// The figure is a key in several places of the reply: the sales amounts, the charts and the basis
// notes. Two cases differ: known() and amount() read receipts from the receipt map, and the pair
// has its own chart map.
const std::vector<Series>& series() {
  static const std::vector<Series> all = {
      {u"sales"_qs, u"Sales only"_qs, u"net_sales"_qs, u"Sales · before GST"_qs},
      {u"receipts"_qs, u"Receipts only"_qs, u"receipts"_qs, u"Cash/bank receipts"_qs},
      {u"notes"_qs, u"Credit Notes"_qs, u"returns"_qs, u"Credit Notes · before GST"_qs},
      {u"pair"_qs, u"Sales & receipts"_qs, u"invoice_value"_qs, u"Net billed and receipts"_qs},
      {u"adjustments"_qs, u"Invoice adjustments"_qs, u"other_invoice_adjustments"_qs, u"Invoice adjustments"_qs}};
  return all;
}

const Series& seriesOf(const QString& id) {
  for (const Series& s : series())
    if (s.id == id) return s;
  // An unknown id falls back to the first entry, so Sales must stay at the front of series().
  return series().front();
}

// Only receipts and the pair can be asked for at opening; "notes", say, opens as Sales.
QString initialSeries(const QString& asked) {
  return asked == u"receipts" || asked == u"pair" ? asked : u"sales"_qs;
}

std::vector<std::pair<QString, QString>> figureRows(const QString& s) {
  if (s == u"pair") return {{u"invoice_value"_qs, u"Net billed · incl. GST"_qs}, {u"receipts"_qs, u"Cash/bank receipts"_qs}};
  const Series& x = seriesOf(s);
  return {{x.figure, x.title}};
}

QString evidenceWord(const QString& s) {
  if (s == u"receipts") return u"receipts"_qs;
  if (s == u"notes") return u"Credit Notes"_qs;
  if (s == u"pair") return u"bills and receipts"_qs;
  if (s == u"adjustments") return u"how the bill total is made up"_qs;
  return u"supporting bills"_qs;
}

QString pageTitle(const QString& s) {
  if (s == u"receipts") return u"Receipts summary"_qs;
  if (s == u"pair") return u"Sales & receipts"_qs;
  return u"Sales summary"_qs;
}

// Receipts have a state of their own, while the other figures of a period share one sales_state,
// so a period can have its sales known and its receipts not.
bool known(const Json& e, const QString& key) {
  if (key == u"receipts") return ca::text(ca::map(e, "receipt"), "state") == u"available";
  return ca::text(e, "sales_state") == u"available";
}

// An empty result means the reply has no number, which callers keep apart from zero. The temporary
// string lives until the call ends, so its pointer is good for that long.
std::optional<double> amount(const Json& e, const QString& key) {
  if (key == u"receipts") return ca::number(ca::at(ca::map(e, "receipt"), "amount"));
  return ca::number(ca::at(ca::map(e, "sales"), key.toStdString().c_str()));
}

// Known codes win over the server's own reason, which is used for receipts only; the last sentence
// covers the rest, so the result is never empty.
QString reason(const Json& e, const QString& key, const Json& books) {
  const bool receipts = key == u"receipts";
  const QString code = receipts ? ca::text(ca::map(e, "receipt"), "reason_code") : ca::text(e, "sales_reason_code");
  if (code == u"before_books")
    return u"Your books start on "_qs + OnbFmt::date(ca::text(books, "from_date")) + u". This period begins before that."_qs;
  if (code == u"after_books")
    return u"Your books have entries up to "_qs + OnbFmt::date(ca::text(books, "to_date")) + u". This period runs past that."_qs;
  if (code == u"comparison_outside")
    return u"Sales are not compared because the comparison period is outside your books. Choose another comparison period."_qs;
  if (code == u"selected_outside") return u"Sales are not compared because the selected period is outside your books."_qs;
  if (code == u"not_debtor")
    return u"Receipts are shown for ledgers under Sundry Debtors. This ledger is kept under another group in your books."_qs;
  if (receipts) {
    const QString r = ca::text(ca::map(e, "receipt"), "reason");
    if (!r.isEmpty()) return r;
  }
  return u"Not available for these dates."_qs;
}

// The dash is part of the first text, so the two can be shown apart or joined with a space, as
// periodRows() does.
std::pair<QString, QString> dates(const Json& e) {
  return {OnbFmt::date(ca::text(e, "from_date")) + u" –"_qs, OnbFmt::date(ca::text(e, "to_date"))};
}

// Picks one unit for amounts shown side by side, from the median of their sizes without sign. For
// 40,000 and 3,00,000 the median is 1,70,000, and the formatter's unit for that serves both. No
// amounts give no unit.
QString unitOf(const std::vector<std::optional<double>>& amounts) {
  std::vector<double> v;
  for (const auto& a : amounts)
    if (a) v.push_back(std::abs(*a));
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  return AmountFormatter::format(median).value(u"unit"_qs);
}

// Writes 2,50,000 in "L" as "₹2.50 L" and its negative as "-₹2.50 L", with the sign before the
// rupee mark. Zero is plain "₹0" in any unit, an empty unit gives the exact amount, and a unit
// other than Cr or L divides by a thousand.
QString inUnit(double value, const QString& unit) {
  if (value == 0) return u"₹0"_qs;
  if (unit.isEmpty()) return QbMoney::exact(value);
  const double div = unit == u"Cr" ? 1e7 : unit == u"L" ? 1e5 : 1e3;
  return (value < 0 ? u"-"_qs : QString()) + u"₹"_qs + QString::number(std::abs(value) / div, 'f', 2) + u' ' + unit;
}

namespace {
QString grainWord(const QString& grain, bool plural) {
  if (grain == u"week") return plural ? u"weeks"_qs : u"weekly"_qs;
  if (grain == u"month") return plural ? u"months"_qs : u"monthly"_qs;
  if (grain == u"quarter") return plural ? u"quarters"_qs : u"quarterly"_qs;
  if (grain == u"year") return plural ? u"years"_qs : u"yearly"_qs;
  return plural ? u"periods"_qs : u"by period"_qs;
}
}  // namespace

QString trendLabel(const Json& trend) {
  QString label = ca::text(trend, "period_label");
  if (label.isEmpty())
    label = OnbFmt::date(ca::text(trend, "from_date")) + u" – "_qs + OnbFmt::date(ca::text(trend, "to_date"));
  return label + u" · "_qs + grainWord(ca::text(trend, "grain"), false);
}

QString periodsWord(const Json& trend) { return grainWord(ca::text(trend, "grain"), true); }

// Finds the period to select after a reply or a change of basis. In the trend it is the one with
// exactly the dates of the selected period; if those dates cut across bars, as 10 April to 20 May
// does over months, none matches and chartHint() asks for a choice.
std::optional<QString> defaultKey(const Json& reply, const QString& basis) {
  const std::vector<Json> periods = ca::maps(reply, "periods");
  if (periods.empty()) return std::nullopt;
  if (basis == u"comparison") return u"current"_qs;
  const QString from = ca::text(periods[0], "from_date"), to = ca::text(periods[0], "to_date");
  for (const Json& p : ca::maps(ca::map(reply, "trend"), "periods"))
    if (ca::text(p, "from_date") == from && ca::text(p, "to_date") == to) return ca::text(p, "key");
  return std::nullopt;
}

// Widths for the five series cards, with gaps of 12. Width 324 at scale 1 gives three of (324 -
// 24) / 3 = 100 and two of (324 - 12) / 2 = 156. A narrower page or larger text gives two to a
// row, as 144 at width 300 and scale 1.3; below 240 or above scale 1.6 a card takes the full
// width.
std::vector<double> cardWidths(double w, double s) {
  if (w < 240 || s > 1.6) return std::vector<double>(5, w);
  if (w >= 280 && s <= 1.15) {
    const double third = (w - 24) / 3, half = (w - 12) / 2;
    return {third, third, third, half, half};
  }
  return std::vector<double>(5, (w - 12) / 2);
}

// With 60 rows and 25 shown it reads "Show 25 more · 35 not shown", with 50 shown "Show 10 more ·
// 10 not shown". The step of 25 must equal the one in showMore().
QString moreLabel(int total, int shown) {
  const int remaining = total - shown;
  if (remaining <= 0) return {};
  return u"Show "_qs + QString::number(std::min(remaining, 25)) + u" more · "_qs + QString::number(remaining) +
         u" not shown"_qs;
}

std::vector<MadeUpRow> madeUpRows(const Json& e) {
  static const struct {
    const char16_t* label;
    const char* key;
    bool strong;
  } table[] = {{u"Sales", "gross_sales", false},
               {u"Less: Credit Notes", "returns", false},
               {u"Sales before GST", "net_sales", true},
               {u"GST", "gst", false},
               {u"Other amounts on the bills (freight, TCS, round-off)", "other_invoice_adjustments", false},
               {u"  of which TCS", "tcs", false},
               {u"Bill total including GST", "invoice_value", true}};
  const Json& sales = ca::map(e, "sales");
  std::vector<MadeUpRow> out;
  for (const auto& r : table) {
    const std::optional<double> v = ca::number(ca::at(sales, r.key));
    // TCS is a part of the row above it, so it is left out when zero or missing; the other rows
    // stay, with an empty amount where the reply has none.
    if (std::string_view(r.key) == "tcs" && v.value_or(0) == 0) continue;
    out.push_back({QString::fromUtf16(r.label), QString::fromLatin1(r.key), r.strong, v});
  }
  return out;
}

// Starts from the period's drill values, lets the drill reply's selections replace them, and sets
// the voucher last so that neither source can replace it.
Json billRequest(const Json& drill, const Json* drillReply, const QString& voucherGuid) {
  Json out = drill.is_object() ? drill : Json::object();
  if (drillReply) {
    const Json& sel = ca::map(*drillReply, "selections");
    for (auto it = sel.begin(); it != sel.end(); ++it) out[it.key()] = it.value();
  }
  out["voucher_guid"] = voucherGuid.toStdString();
  return out;
}

bool drillEchoes(const Json& drill, const Json& reply) {
  const Json& sel = ca::map(reply, "selections");
  // Compares only the keys the drill itself holds, so a request without a comparison range is not
  // refused for lacking one.
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date", "compare_to_date",
                          "history_from_date", "history_to_date"})
    if (ca::at(drill, key) && ca::text(sel, key) != ca::text(drill, key)) return false;
  return true;
}

}  // namespace customer_summary

namespace cs = customer_summary;

QCoro::Task<void> CustomerSummaryServices::openBill(QPointer<QObject> context, CallRoutePtr rpc,
                                                    std::function<bool()> stillCurrent, QString companyName,
                                                    Json request) {
  auto job = openCustomerAnalysisVoucher(std::move(context), std::move(rpc), std::move(stillCurrent),
                                         std::move(companyName), std::move(request));
  co_await std::move(job);
}

// The chart and the row models are created once here and only refilled later, so what is bound to
// them stays bound. A bar opened in the chart ends in select() with its period key.
CustomerSummaryState::CustomerSummaryState(QObject* parent)
    : ScreenState(parent), chart_(new AnalysisChartState(this)), related_(analysisRowModel(this)) {
  for (auto*& m : models_)
    m = new KeyedListModel<SummaryRow>({{"rowKey", &SummaryRow::key}, {"kind", &SummaryRow::kind}, {"row", &SummaryRow::row}},
                                       [](const SummaryRow& r) { return r.key; }, this);
  setLogPrefix(u"[CUSTOMER SUMMARY] "_qs);
  connect(chart_, &AnalysisChartState::opened, this, [this](const QString& key) { select(key); });
}

// Accepts the full selections, or single values that fill only the keys the selections lack. The
// series is looked for under three names, and the first that is not empty wins.
void CustomerSummaryState::open(const QVariantMap& p) {
  Json sel = json::parse(QJsonDocument(QJsonObject::fromVariantMap(p.value(u"selections"_qs).toMap())).toJson(QJsonDocument::Compact));
  const auto fill = [&](const char* key, const char* prop) {
    const QString v = p.value(QString::fromLatin1(prop)).toString();
    if (!sel.contains(key) && !v.isEmpty()) sel[key] = v.toStdString();
  };
  fill("company_guid", "companyGuid");
  fill("ledger_guid", "ledgerGuid");
  fill("from_date", "fromYmd");
  fill("to_date", "toYmd");
  QString name = p.value(u"customerName"_qs).toString();
  if (name.isEmpty()) name = p.value(u"customer"_qs).toString();
  QString series = p.value(u"initialSeries"_qs).toString();
  if (series.isEmpty()) series = p.value(u"series"_qs).toString();
  if (series.isEmpty()) series = p.value(u"mode"_qs).toString();
  setRelatedReports(p.value(u"relatedReports"_qs).toStringList());
  open(std::move(sel), p.value(u"companyName"_qs).toString(), name, series, customerChainRoute(p));
}

void CustomerSummaryState::setRelatedReports(const QStringList& ids) {
  QVariantList rows;
  for (const QString& id : ids)
    rows.push_back(QVariantMap{{u"key"_qs, u"related-report-"_qs + id}, {u"id"_qs, id}, {u"label"_qs, customer_metrics::relatedLabel(id)}});
  setModelRows(related_, rows);
}

// Hands on the page's own selections, not the dates of a period picked later, since load() does
// not change selections_.
void CustomerSummaryState::openRelated(const QString& id) {
  Q_EMIT relatedRequested(id, customer_metrics::relatedIsRoutine(id),
                          QJsonDocument::fromJson(json::dump(selections_)).object().toVariantMap());
}

// Opening again with equal selections and the same route updates the names and shows the page but
// keeps its data, period and open lists. A changed question loads anew with the series last
// chosen, as the initial series counts only the first time.
void CustomerSummaryState::open(Json selections, QString companyName, QString customerName, QString initialSeries,
                                CallRoutePtr rpc) {
  const bool first = !rpc_;
  const bool same = !first && json::equals(selections, selections_) && rpc == rpc_;
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  setShown(true);
  if (same) return;
  selections_ = std::move(selections);
  rpc_ = std::move(rpc);
  if (first) series_ = cs::initialSeries(initialSeries);
  load(std::nullopt);
}

// A missing selection is sent as null, so the four keys are present in the request. A picked
// period travels beside the page's own dates and does not replace them.
Json CustomerSummaryState::request() const {
  Json r = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"}) {
    const Json* v = ca::at(selections_, key);
    r[key] = v ? *v : Json(nullptr);
  }
  if (lastPeriod_) {
    r["period_request"] = *lastPeriod_;
    r["period_report_id"] = "S1";
  }
  return r;
}

// The period is stored first because request() and acceptReply() both read it; no period means the
// page's own dates. Open evidence, the full list and the paging go back to their start, as they
// belong to the old dates.
void CustomerSummaryState::load(std::optional<Json> period) {
  lastPeriod_ = std::move(period);
  evidenceKey_.reset();
  showAll_ = false;
  shown_ = 25;
  ScreenState::retry();
  rebuild();
}

QCoro::Task<Json> CustomerSummaryState::fetch() {
  const CallRoutePtr route = rpc_;
  auto job = route->call(u"getFinalCustomerSummary"_qs, request());
  co_return co_await std::move(job);
}

// The checks throw before a member changes, so a refused reply leaves the earlier data_ and its
// selection as they were.
bool CustomerSummaryState::acceptReply(const Json& reply) {
  const Json& sel = ca::map(reply, "selections");
  if (ca::text(reply, "page_id") != u"customer.summary" || ca::text(reply, "state") != u"available" ||
      ca::text(sel, "company_guid") != ca::text(selections_, "company_guid") ||
      ca::text(sel, "ledger_guid") != ca::text(selections_, "ledger_guid"))
    throw FormatError(cs::kScopeMismatch);
  // The reply must answer the dates asked: the picked period's, else the page's own.
  const Json& asked = lastPeriod_ ? *lastPeriod_ : selections_;
  if (ca::text(sel, "from_date") != ca::text(asked, "from_date") || ca::text(sel, "to_date") != ca::text(asked, "to_date"))
    throw FormatError(cs::kScopeMismatch);
  data_ = reply;
  drills_.clear();
  // The new generation makes readDrill() discard bills still on their way for the previous
  // summary, and with the cache empty the next look reads them again.
  ++generation_;
  selectedKey_ = cs::defaultKey(reply, basis_);
  rebuildChart();
  return true;
}

QString CustomerSummaryState::failureText(const std::exception&) { return u"Customer summary could not be read."_qs; }

// The pointer leads into data_ and is good only until the next reply, so code that waits should
// copy the entry first. It is null when nothing is selected or the key is not among the periods of
// the current basis.
const Json* CustomerSummaryState::selectedPeriod() const {
  if (!selectedKey_) return nullptr;
  for (const Json* p : chartPeriods())
    if (ca::text(*p, "key") == *selectedKey_) return p;
  return nullptr;
}

std::vector<const Json*> CustomerSummaryState::chartPeriods() const {
  std::vector<const Json*> out;
  if (!data_) return out;
  const Json* list = basis_ == u"trend" ? ca::at(ca::map(*data_, "trend"), "periods") : ca::at(*data_, "periods");
  if (list && list->is_array())
    for (const Json& p : *list)
      if (p.is_object()) out.push_back(&p);
  return out;
}

// The selected period and the basis stay, so series can be compared over the same dates; an open
// evidence list closes because its rows were of the other series.
void CustomerSummaryState::setSeries(const QString& s) {
  series_ = cs::seriesOf(s).id;
  evidenceKey_.reset();
  shown_ = 25;
  rebuildChart();
  rebuild();
}

// The two bases read different lists of periods, so the selection is chosen anew. Anything but
// "comparison" counts as the trend.
void CustomerSummaryState::setBasis(const QString& b) {
  basis_ = b == u"comparison" ? b : u"trend"_qs;
  selectedKey_ = data_ ? cs::defaultKey(*data_, basis_) : std::nullopt;
  evidenceKey_.reset();
  showAll_ = false;
  shown_ = 25;
  rebuildChart();
  rebuild();
}

void CustomerSummaryState::select(const QString& key) {
  selectedKey_ = key;
  evidenceKey_.reset();
  shown_ = 25;
  rebuildChart();
  rebuild();
}

void CustomerSummaryState::toggleEvidence() {
  const Json* p = selectedPeriod();
  if (!p) return;
  // The period's key is kept instead of a flag: rebuild() shows evidence only while this key is
  // the selected period's.
  evidenceKey_ = evidenceKey_ ? std::nullopt : std::optional<QString>(ca::text(*p, "key"));
  shown_ = 25;
  rebuild();
}

void CustomerSummaryState::showMore() {
  shown_ += 25;
  // Only the open lists grow: the rest of the page stays as it is.
  const Json* p = data_ ? selectedPeriod() : nullptr;
  if (!p || !evidenceKey_ || *evidenceKey_ != ca::text(*p, "key")) return;
  evidence_ = evidenceOf(*p);
  setEvidenceRows();
}

void CustomerSummaryState::toggleShowAll() {
  showAll_ = !showAll_;
  rebuild();
}

void CustomerSummaryState::toggleMadeUp() {
  madeUpOpen_ = !madeUpOpen_;
  rebuild();
}

QVariantList CustomerSummaryState::cardWidths(double width, double textScale) const {
  QVariantList out;
  for (double w : cs::cardWidths(width, textScale)) out.push_back(w);
  return out;
}

// The reply's selections win over the page's own, so after a picked period the line names the
// dates on screen.
QString CustomerSummaryState::periodText() const {
  const Json& sel = data_ ? ca::map(*data_, "selections") : selections_;
  QString t = OnbFmt::date(ca::text(sel, "from_date")) + u" – "_qs + OnbFmt::date(ca::text(sel, "to_date"));
  if (!ca::text(sel, "compare_from_date").isEmpty())
    t += u" · against "_qs + OnbFmt::date(ca::text(sel, "compare_from_date")) + u" – "_qs +
         OnbFmt::date(ca::text(sel, "compare_to_date"));
  return t;
}

QVariantList CustomerSummaryState::seriesCards() const {
  QVariantList out;
  for (const cs::Series& s : cs::series())
    out.push_back(QVariantMap{{u"series"_qs, s.id}, {u"label"_qs, s.card}, {u"current"_qs, s.id == series_}});
  return out;
}

QVariantList CustomerSummaryState::hero() const {
  QVariantList out;
  if (!data_) return out;
  const std::vector<Json> periods = ca::maps(*data_, "periods");
  // Entry 0 is the selected period and entry 1 the comparison; with fewer than two there is no
  // hero.
  if (periods.size() < 2) return out;
  const Json& books = ca::map(*data_, "books");
  for (const auto& [key, title] : cs::figureRows(series_)) {
    std::optional<double> a[2];
    for (int i = 0; i < 2; ++i)
      if (cs::known(periods[size_t(i)], key)) a[i] = cs::amount(periods[size_t(i)], key);
    const QString unit = cs::unitOf({a[0], a[1]});
    QVariantList sides;
    for (int i = 0; i < 2; ++i) {
      const Json& e = periods[size_t(i)];
      const auto [from, to] = cs::dates(e);
      // The exact amount is given only when the text is written in a unit; without a unit the text
      // is already exact. A side without an amount gives its reason instead.
      sides.push_back(QVariantMap{{u"title"_qs, i == 0 ? u"Selected period"_qs : u"Comparison period"_qs},
                                  {u"name"_qs, ca::text(e, "name")},
                                  {u"fromText"_qs, from},
                                  {u"toText"_qs, to},
                                  {u"amountText"_qs, a[i] ? cs::inUnit(*a[i], unit) : QString()},
                                  {u"exact"_qs, a[i] && !unit.isEmpty() ? QVariant(*a[i]) : QVariant()},
                                  {u"reason"_qs, a[i] ? QString() : cs::reason(e, key, books)}});
    }
    out.push_back(QVariantMap{{u"key"_qs, key}, {u"title"_qs, title}, {u"unit"_qs, unit}, {u"sides"_qs, sides}});
  }
  return out;
}

QString CustomerSummaryState::chartCaption() const {
  if (basis_ == u"trend") return data_ ? cs::trendLabel(ca::map(*data_, "trend")) : QString();
  return u"Selected and comparison period · same rupee scale"_qs;
}

bool CustomerSummaryState::chartShown() const {
  if (!data_) return false;
  return basis_ == u"comparison" || ca::text(ca::map(*data_, "trend"), "state") == u"available";
}

QString CustomerSummaryState::chartHint() const {
  if (selectedPeriod() || chartPeriods().empty()) return {};
  return u"These are whole "_qs + cs::periodsWord(data_ ? ca::map(*data_, "trend") : Json::object()) +
         u". Tap a bar to see that period."_qs;
}

QString CustomerSummaryState::showAllText() const {
  // chartPeriods() is empty without a reply, so data_ is known to be set after this test.
  if (basis_ != u"trend" || chartPeriods().empty()) return {};
  return (showAll_ ? u"Hide all "_qs : u"Show all "_qs) + cs::periodsWord(ca::map(*data_, "trend"));
}

QVariantList CustomerSummaryState::periodRows() const {
  QVariantList out;
  if (!showAll_) return out;
  const QString figure = cs::seriesOf(series_).figure;
  for (const Json* p : chartPeriods()) {
    QString title = ca::text(*p, "name");
    if (title.isEmpty()) title = ca::text(*p, "label");
    QString subtitle;
    // In the pair the row's amount is the billed total, so the subtitle carries the receipts; for
    // the other series it carries the dates.
    if (series_ == u"pair") {
      const Json& r = ca::map(*p, "receipt");
      if (ca::text(r, "state") == u"available") {
        const std::optional<double> a = ca::number(ca::at(r, "amount"));
        subtitle = u"Received "_qs + (a ? (*a < 0 ? u"-"_qs : QString()) + OnbFmt::money(std::abs(*a)) : u"—"_qs);
      } else {
        subtitle = u"Received not available"_qs;
      }
    } else {
      const auto [from, to] = cs::dates(*p);
      subtitle = from + u' ' + to;
    }
    const bool k = cs::known(*p, figure);
    out.push_back(QVariantMap{{u"key"_qs, ca::text(*p, "key")},
                              {u"title"_qs, title},
                              {u"subtitle"_qs, subtitle},
                              {u"known"_qs, k},
                              {u"amount"_qs, k ? summary_parts::amountValue(cs::amount(*p, figure)) : QVariant()}});
  }
  return out;
}

QVariantList CustomerSummaryState::madeUp() const {
  QVariantList out;
  if (!data_ || !madeUpOpen_) return out;
  const std::vector<Json> periods = ca::maps(*data_, "periods");
  const Json& books = ca::map(*data_, "books");
  for (size_t i = 0; i < std::min<size_t>(2, periods.size()); ++i) {
    const Json& e = periods[i];
    QString heading = ca::text(e, "label");
    if (const QString n = ca::text(e, "name"); !n.isEmpty()) heading += u" · "_qs + n;
    const auto [from, to] = cs::dates(e);
    QVariantList rows;
    QString why;
    // One sales_state governs the whole split, so the rows come together or a single reason
    // replaces them.
    if (ca::text(e, "sales_state") != u"available") {
      why = cs::reason(e, u"net_sales"_qs, books);
    } else {
      for (const cs::MadeUpRow& r : cs::madeUpRows(e))
        rows.push_back(QVariantMap{{u"label"_qs, r.label}, {u"strong"_qs, r.strong}, {u"amount"_qs, summary_parts::amountValue(r.amount)}});
    }
    out.push_back(QVariantMap{{u"key"_qs, ca::text(e, "key")}, {u"heading"_qs, heading}, {u"fromText"_qs, from},
                              {u"toText"_qs, to}, {u"reason"_qs, why}, {u"rows"_qs, rows}});
  }
  return out;
}

QVariantList CustomerSummaryState::basisNotes() const {
  QVariantList out;
  if (!data_) return out;
  const Json& basis = ca::map(*data_, "basis");
  const auto note = [&](const char* key, bool strong) {
    const QString t = ca::text(basis, key);
    if (!t.isEmpty()) out.push_back(QVariantMap{{u"text"_qs, t}, {u"strong"_qs, strong}});
  };
  if (series_ == u"pair") {
    note("invoice_value", false);
    note("receipts", false);
    note("pair", true);
  } else {
    note(cs::seriesOf(series_).figure.toStdString().c_str(), false);
  }
  return out;
}

void CustomerSummaryState::rebuildChart() {
  AnalysisChartState::Options o;
  const cs::Series& s = cs::seriesOf(series_);
  o.reportId = series_ == u"pair" ? u"customer-summary-pair"_qs : u"customer-summary-"_qs + s.figure;
  o.openHint = u"Select period"_qs;
  o.selectedKey = selectedKey_.value_or(QString());
  o.highlightSelection = true;
  o.showExact = true;
  if (series_ == u"notes" || series_ == u"adjustments") o.family = OnbFamily::neutral;
  Json chart = Json::object();
  if (data_ && chartShown()) {
    const bool trend = basis_ == u"trend";
    if (series_ == u"pair")
      chart = ca::map(ca::map(*data_, "pair_charts"), trend ? "trend" : "comparison");
    else
      chart = ca::map(ca::map(*data_, trend ? "charts" : "comparison_charts"), s.figure.toStdString().c_str());
  }
  // An empty chart is passed on too when there is nothing to show, since leaving the call out
  // would keep the earlier one.
  chart_->setChart(chart, o);
}

// Derives the selected period's card and evidence from the current choices, then refills the
// models. evidenceOf() may start a read of bills here, whose end calls rebuild() again; the cached
// entry keeps that from going round.
void CustomerSummaryState::rebuild() {
  selected_ = {};
  evidence_.clear();
  if (const Json* p = data_ ? selectedPeriod() : nullptr) {
    const Json& books = ca::map(*data_, "books");
    const QString key = ca::text(*p, "key");
    const bool open = evidenceKey_ && *evidenceKey_ == key;
    QString heading = ca::text(*p, "name");
    if (heading.isEmpty()) heading = ca::text(*p, "label");
    const auto [from, to] = cs::dates(*p);
    QVariantList figures;
    for (const auto& [fkey, title] : cs::figureRows(series_)) {
      const bool k = cs::known(*p, fkey);
      figures.push_back(QVariantMap{{u"title"_qs, title},
                                    {u"known"_qs, k},
                                    {u"amount"_qs, k ? summary_parts::amountValue(cs::amount(*p, fkey)) : QVariant()},
                                    {u"reason"_qs, k ? QString() : cs::reason(*p, fkey, books)}});
    }
    // Receipts can be opened even without a total, since their list explains itself; the other
    // series need a known figure, and for the pair that is the billed total alone.
    const bool toggle = series_ == u"receipts" || cs::known(*p, cs::seriesOf(series_).figure);
    const QString word = cs::evidenceWord(series_);
    selected_ = {true, key, heading, from, to, figures, toggle, open, (open ? u"Hide "_qs : u"Show "_qs) + word};
    if (toggle && open) evidence_ = evidenceOf(*p);
  }
  // The slots of models_ have a fixed order shared with setEvidenceRows(), which fills slot 2
  // alone so that showMore() leaves the other lists untouched.
  models_[0]->setRows(rowsOf(seriesCards(), "series"));
  models_[1]->setRows(rowsOf(hero(), "key"));
  setEvidenceRows();
  models_[3]->setRows(rowsOf(periodRows(), "key"));
  models_[4]->setRows(rowsOf(madeUp(), "key"));
  models_[5]->setRows(rowsOf(basisNotes(), "text"));
  Q_EMIT selectionChanged();
  Q_EMIT changed();
}

void CustomerSummaryState::setEvidenceRows() { models_[2]->setRows(rowsOf(evidence_, "rowKey")); }

// Rows keep their keys across rebuilds, so an open list keeps its delegates.
std::vector<SummaryRow> CustomerSummaryState::rowsOf(const QVariantList& list, const char* keyName) {
  std::vector<SummaryRow> rows;
    std::map<QString, int> seen;
    for (const QVariant& v : list) {
      const QVariantMap m = v.toMap();
      QString key = m.value(QString::fromLatin1(keyName)).toString();
      // Rows without a key use their kind, and a repeat gets its count: three captions become
      // "caption", "caption#1" and "caption#2". The numbers follow the order of the list, so a
      // caption put in front shifts those after it.
      if (key.isEmpty()) key = m.value(u"kind"_qs).toString();
      const int n = seen[key]++;
      rows.push_back({n ? key + u'#' + QString::number(n) : key, m.value(u"kind"_qs).toString(), m});
    }
    return rows;
}

