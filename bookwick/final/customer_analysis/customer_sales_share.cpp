/*
 * Turns the S5 report's JSON into the texts, figures and rows of the customer share report and
 * keeps its on-screen state. The free functions in sales_share are pure: they read one report and
 * return values, with missing numbers carried as empty optionals. The state object listens to the
 * page. Each reportChanged signal runs refresh(), which takes a copy of the report, resets what no
 * longer fits it, refills the row models and may ask for a default period. Changes of basis or
 * period go back through the page as requests, and the result arrives by the same signal. A basis
 * key in the report decides whether the ranking is read from the sales or the outstanding data.
 */
#include "final/customer_analysis/customer_sales_share.h"

#include "core/async.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace sales_share {

namespace {
// The optional keeps a missing figure apart from a real zero, which the captions and the hero
// figure below depend on.
std::optional<double> num(const Json& m, const char* key) { return ca::number(ca::at(m, key)); }
// Only a JSON boolean true counts; an absent key, a number 1 or the text "true" gives false. The
// type test must come before get<bool>(), which throws on other types.
bool isTrue(const Json& m, const char* key) {
  const Json* v = ca::at(m, key);
  return v && v->is_boolean() && v->get<bool>();
}
QVariantMap amount(const char* key, const char* label, std::optional<double> value) {
  return {{QStringLiteral("key"), QString::fromLatin1(key)},
          {QStringLiteral("label"), QString::fromUtf8(label)},
          {QStringLiteral("compact"), QbMoney::compact(value)},
          {QStringLiteral("exact"), QbMoney::exact(value)}};
}
}  // namespace

// Words a change between two percentages as points, since a percent sign would read as relative
// growth. A formatted "+2.5%" becomes "+2.5 points"; the missing marker is returned as it is,
// without a unit.
QString points(std::optional<double> pp) {
  const QString t = OnbFmt::pctSigned(pp);
  if (t == OnbFmt::kMissing) return OnbFmt::kMissing;
  QString out = t;
  const qsizetype at = out.indexOf(QLatin1Char('%'));
  if (at >= 0) out.replace(at, 1, QStringLiteral(" points"));
  return out;
}

// Fills the view even when share_view is absent: shareShown is then false, while period, basis,
// headline and summary still come from the report itself. heroShown also needs a current share, so
// the view can show its amounts without a hero figure.
SalesShareView salesView(const Json& report) {
  const Json& v = ca::map(report, "share_view");
  const std::optional<double> share = num(v, "current_share_pct");
  QVariantList tracks;
  // Each side name is the prefix of its keys: "prior" reads prior_label, prior_share_pct,
  // prior_fill_ratio and so on. A renamed key therefore has to change for both sides.
  for (const char* side : {"current", "prior"}) {
    const std::string s(side);
    const QString label = ca::text(v, (s + "_label").c_str());
    const std::optional<double> pct = num(v, (s + "_share_pct").c_str());
    const QString shareText = pct ? QbMoney::share(pct) : OnbFmt::kMissing;
    tracks.push_back(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(side)},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("shareText"), shareText},
                                 {QStringLiteral("fill"), ca::ratio(ca::at(v, (s + "_fill_ratio").c_str()))},
                                 {QStringLiteral("available"), isTrue(v, (s + "_composition_available").c_str())},
                                 {QStringLiteral("note"), ca::text(v, (s + "_share_note").c_str())},
                                 {QStringLiteral("accessible"), label + QLatin1Char(' ') + shareText}});
  }
  SalesShareView view;
  view.periodLabel = ca::text(report, "period_label");
  view.basisLabel = ca::text(report, "basis_label");
  view.headline = ca::text(report, "headline");
  view.shareShown = !v.empty();
  view.heroShown = !v.empty() && share.has_value();
  view.hero = QbMoney::share(share);
  view.heroCaption = QStringLiteral("of full company Sales in ") + ca::text(v, "current_label");
  view.tracks = tracks;
  view.current = QVariantList{amount("current", "This customer", num(v, "current_customer_sales")),
                                                   amount("company_current", "Company Sales", num(v, "company_current_sales"))};
  view.prior = QVariantList{amount("prior", "This customer", num(v, "prior_customer_sales")),
                                                 amount("company_prior", "Company Sales", num(v, "company_prior_sales"))};
  view.movement = QStringLiteral("Share movement: ") + points(num(v, "share_change_pp"));
  view.summary = ca::text(report, "summary");
  view.sourceLabel = ca::text(v, "source_label");
  view.freshnessNote = ca::text(v, "freshness_note");
  return view;
}

// Builds one side, "current" or "prior", of the outstanding comparison. The side name selects the
// block inside outstanding_view and also the date: to_date for current, compare_to_date for prior.
OutstandingShareSide outstandingSide(const Json& report, const char* side) {
  const Json& s = ca::map(ca::map(report, "outstanding_view"), side);
  const Json& sel = ca::map(report, "selections");
  const std::optional<double> share = num(ca::map(s, "totals"), "selected_positive_share");
  const std::optional<double> balance = num(ca::map(s, "totals"), "selected_actual_balance");
  const std::optional<double> total = num(ca::map(s, "company_totals"), "positive_receivable_denominator");
  QString caption = ca::text(s, "reason");
  // A reason given by the report wins over these texts. The order of the tests matters, because
  // balance is dereferenced only after it is known to exist. With no share, a missing balance is
  // unavailable, a balance of 0 has nothing to concentrate, and a balance of 4000 leaves the
  // company total as the cause.
  if (caption.isEmpty())
    caption = share              ? QStringLiteral("of total customer outstanding")
              : !balance         ? QStringLiteral("Customer outstanding is unavailable for this date.")
              : *balance <= 0    ? QStringLiteral("This customer has no positive outstanding to concentrate.")
                                 : QStringLiteral("No positive company outstanding is available for this share.");
  const bool current = QLatin1String(side) == QLatin1String("current");
  OutstandingShareSide out;
  out.key = QStringLiteral("outstanding-share-") + QString::fromLatin1(side);
  out.side = QString::fromLatin1(side);
  out.dateLine = QStringLiteral("As at ") + OnbFmt::date(ca::text(sel, current ? "to_date" : "compare_to_date"));
  out.shareText = share ? QbMoney::share(share) : OnbFmt::kMissing;
  out.large = current;
  out.caption = caption;
  out.balanceCompact = QbMoney::compact(balance);
  out.balanceExact = QbMoney::exact(balance);
  out.totalCompact = QbMoney::compact(total);
  out.totalExact = QbMoney::exact(total);
  return out;
}

// Returns the first visible customers, ranked from 1, or with a negative visible the other lines
// alone, all with rank 0. For 12 customers, visible 5 gives ranks 1 to 5 and sets more to true;
// visible 15 gives all 12 and sets it to false. more may be null.
QVariantList rankedRows(const Json& ranking, const QString& selectedLedger, int visible, bool* more) {
  const std::vector<Json> customers = ca::maps(ranking, "customers"), others = ca::maps(ranking, "other_lines");
  // Bars are scaled against the values of both lists, including customers not yet shown, so
  // revealing more rows does not change the scale of those already on screen.
  std::vector<std::optional<double>> all;
  for (const auto* list : {&customers, &others})
    for (const Json& r : *list) all.push_back(num(r, "net_sales"));
  const bool shares = isTrue(ranking, "shares_available");
  const auto row = [&](const Json& r, int rank) {
    const std::optional<double> v = num(r, "net_sales");
    const QString guid = ca::text(r, "ledger_guid");
    QString detail = shares ? QbMoney::share(num(r, "share_pct")) : OnbFmt::kMissing;
    // The empty test keeps rows without a ledger guid from being marked as this customer when no
    // ledger is selected.
    if (!guid.isEmpty() && guid == selectedLedger) detail += QStringLiteral(" · This customer");
    // The key falls back to the customer name when there is no guid. A missing value is not
    // flagged negative.
    return QVariantMap{{QStringLiteral("key"), QStringLiteral("share-rank-") + (guid.isEmpty() ? ca::text(r, "customer") : guid)},
                       {QStringLiteral("rank"), rank},
                       {QStringLiteral("name"), ca::text(r, "customer")},
                       {QStringLiteral("valueText"), QbMoney::compact(v)},
                       {QStringLiteral("fraction"), QbRankedRow::fraction(v, all)},
                       {QStringLiteral("detail"), detail},
                       {QStringLiteral("exact"), QbMoney::exact(v)},
                       {QStringLiteral("negative"), v.value_or(0) < 0}};
  };
  QVariantList out;
  for (int i = 0; i < std::min<int>(visible, int(customers.size())); ++i) out.push_back(row(customers[size_t(i)], i + 1));
  if (more) *more = visible < int(customers.size());
  if (visible < 0)
    for (const Json& r : others) out.push_back(row(r, 0));
  return out;
}

// Empty once everything is visible, so 5 of 12 gives "Show more customers (5 of 12)" and 15 of 12
// gives nothing.
QString moreCustomersText(int visible, int total) {
  if (visible >= total) return {};
  return QStringLiteral("Show more customers (%1 of %2)").arg(visible).arg(total);
}

}  // namespace sales_share

namespace ss = sales_share;

CustomerSalesShareReportState::CustomerSalesShareReportState(QObject* parent)
    : QObject(parent), customersModel_(analysisRowModel(this)), otherModel_(analysisRowModel(this)),
      sheetModel_(analysisRowModel(this)) {}

// Drops the link to the former page first, so that its signals no longer refresh this object.
// Setting the same page again does nothing. With a null page refresh() returns at once, and the
// last report stays in place.
void CustomerSalesShareReportState::setPage(CustomerAnalysisPageState* page) {
  if (page == page_) return;
  QObject::disconnect(pageLink_);
  page_ = page;
  if (page_) pageLink_ = connect(page_, &CustomerAnalysisPageState::reportChanged, this, &CustomerSalesShareReportState::refresh);
  Q_EMIT pageSet();
  refresh();
}

// Takes over the page's current S5 report, or an empty object when there is none. A change of the
// loading flag counts as a change just as new content does.
void CustomerSalesShareReportState::refresh() {
  if (!page_) return;
  const auto& byId = page_->reportsById();
  const auto it = byId.find(QStringLiteral("S5"));
  Json next = it == byId.end() ? Json::object() : it->second;
  const bool loading = page_->isLoading(QStringLiteral("S5"));
  const bool changed = next != report_ || loading != wasLoading_;
  // These references point into report_ and next, so the customer comparison has to be finished
  // before next is moved into report_.
  const Json& was = ca::map(report_, "selections");
  const Json& now = ca::map(next, "selections");
  const bool otherCustomer = ca::text(was, "company_guid") != ca::text(now, "company_guid") ||
                             ca::text(was, "ledger_guid") != ca::text(now, "ledger_guid");
  report_ = std::move(next);
  wasLoading_ = loading;
  // Open bills, the row count and a pending default period belong to the former report. An
  // unchanged report keeps them, so an unrelated page signal does not close what the user opened.
  if (changed) {
    openBills_.clear();
    visible_ = 5;
    openingDefault_ = false;
    rebuildEvidence();
  }
  showCustomers();
  // Emitted even when the report is the same, because the error text is read live from the page
  // and is not part of the comparison above.
  Q_EMIT reportChanged();
  Q_EMIT openChanged();
  // Runs on the first refresh and then only when the company or ledger guid differs, so a new
  // period for the same customer does not bring the default back. If the first refresh found no
  // report, the guids going from empty to filled count as another customer, and the default is
  // tried then.
  if (!started_ || otherCustomer) {
    started_ = true;
    openDefaultYear();
  }
}

void CustomerSalesShareReportState::openDefaultYear() {
  // Asked by the report itself unless it was opened from the hub for this one report.
  if (!page_ || page_->inputs().openedFromHub) return;
  const Json& initial = ca::map(report_, "initial_period_request");
  if (initial.empty()) return;
  // Makes busy() true before the request is launched, which blocks a change of basis in between.
  // The next refresh that sees a changed report or loading flag clears it.
  openingDefault_ = true;
  Q_EMIT reportChanged();
  const Json seen = report_;
  QPointer<CustomerSalesShareReportState> self(this);
  // After the current frame, and only while the report shown is still the one seen.
  QTimer::singleShot(0, this, [self, seen, initial] {
    // A refresh may have cleared the flag or replaced the report while this waited; either one
    // cancels the request.
    if (!self || !self->page_ || !self->openingDefault_ || self->report_ != seen) return;
    launchAndLog(self->page_->changeSalesPeriod(seen, initial), QStringLiteral("[CUSTOMER ANALYSIS] "));
  });
}

bool CustomerSalesShareReportState::outstanding() const {
  return ca::text(report_, "concentration_basis") == u"outstanding";
}

// Covers both stretches of a request: the wait before the default period is launched, and the
// page's own loading after that.
bool CustomerSalesShareReportState::busy() const {
  return openingDefault_ || (page_ && page_->isLoading(QStringLiteral("S5")));
}

QString CustomerSalesShareReportState::errorText() const {
  return page_ ? page_->errorOf(QStringLiteral("S5")).value_or(QString()) : QString();
}

QString CustomerSalesShareReportState::basisLabel() const { return ca::text(report_, "basis_label"); }
QString CustomerSalesShareReportState::summary() const { return ca::text(report_, "summary"); }

// The result can refer into report_, so don't hold it across a refresh.
const Json& CustomerSalesShareReportState::ranking() const {
  return ca::map(ca::map(report_, outstanding() ? "outstanding_view" : "share_view"), "ranking");
}

// Tells a ranking that is absent or not an object from one that is present but has no customers.
bool CustomerSalesShareReportState::rankingShown() const {
  const Json& view = ca::map(report_, outstanding() ? "outstanding_view" : "share_view");
  const Json* r = ca::at(view, "ranking");
  return r && r->is_object();
}

QString CustomerSalesShareReportState::rankingHeader() const {
  return QStringLiteral("Customers by ") + (outstanding() ? QStringLiteral("outstanding") : QStringLiteral("Sales")) +
         QStringLiteral(" share");
}

QString CustomerSalesShareReportState::rankingSubheading() const {
  if (outstanding()) return QStringLiteral("As at ") + OnbFmt::date(ca::text(ca::map(report_, "selections"), "to_date"));
  return ca::text(ca::map(report_, "share_view"), "current_label");
}

// Empty when shares are available; otherwise the ranking's own reason, or a general sentence if it
// gives none.
QString CustomerSalesShareReportState::rankingNote() const {
  const Json& r = ranking();
  const Json* available = ca::at(r, "shares_available");
  if (available && available->is_boolean() && available->get<bool>()) return {};
  const QString reason = ca::text(r, "reason");
  return reason.isEmpty() ? QStringLiteral("Shares are unavailable because the company total is not positive.") : reason;
}

// Splits one ranking over two models: the customers up to visible_, and the other lines in full,
// requested with -1.
void CustomerSalesShareReportState::showCustomers() {
  const QString ledger = ca::text(ca::map(report_, "selections"), "ledger_guid");
  setModelRows(customersModel_, ss::rankedRows(ranking(), ledger, visible_));
  QVariantList others = ss::rankedRows(ranking(), ledger, -1);
  setModelRows(otherModel_, others);
}

QString CustomerSalesShareReportState::moreCustomers() const {
  return ss::moreCustomersText(visible_, int(ca::maps(ranking(), "customers").size()));
}

// Works on a copy of the report's selections, so the bills are read for the same customer and
// dates as the figures shown, with report id and drill key added.
Json CustomerSalesShareReportState::billsRequest(const QString& drillKey) const {
  Json request = ca::map(report_, "selections");
  request["report_id"] = "S5";
  request["drill_key"] = json::toStd(drillKey);
  return request;
}

void CustomerSalesShareReportState::rebuildEvidence() {
  // A section opened anew reads anew; closing it drops its reply.
  if (evidence_) evidence_->deleteLater();
  // deleteLater() leaves the old object alive until the event loop runs again, so the pointer is
  // cleared here to stop anyone reading it through this state.
  evidence_ = nullptr;
  if (openBills_.isEmpty() || !page_) return;
  evidence_ = new SalesInlineEvidenceState(billsRequest(openBills_), page_->drillServices(), this);
  evidence_->read();
}

// Refills the one shared sheet according to which; an unknown value leaves it empty.
void CustomerSalesShareReportState::showInformation(const QString& which) {
  QVariantList paragraphs;
  if (which == u"report") {
    paragraphs = ca::informationParagraphs(QStringLiteral("Customer Concentration"), report_);
  } else if (which == u"calculation") {
    paragraphs = ca::informationParagraphs(QStringLiteral("How customer share is calculated"), report_);
  } else if (which == u"current" || which == u"prior") {
    // A copy of the side's data, given the report's summary and basis label because the paragraphs
    // are built from a single object. Either becomes null when the report lacks it.
    Json side = ca::map(ca::map(report_, "outstanding_view"), which == u"current" ? "current" : "prior");
    side["summary"] = report_.contains("summary") ? report_["summary"] : Json(nullptr);
    side["info"] = report_.contains("basis_label") ? report_["basis_label"] : Json(nullptr);
    paragraphs = ca::informationParagraphs(QStringLiteral("Outstanding calculation and scope"), side);
  }
  setModelRows(sheetModel_, paragraphs);
}

// Any value but "outstanding" means sales. Ignored while a request is under way or when the basis
// is already in use.
void CustomerSalesShareReportState::chooseBasis(const QString& basis) {
  if (!page_ || busy()) return;
  const QString want = basis == u"outstanding" ? QStringLiteral("outstanding") : QStringLiteral("sales");
  if (want == (outstanding() ? u"outstanding"_qs : u"sales"_qs)) return;
  // Only the copy gets the new basis. report_ keeps the old one until the page delivers a report,
  // so the figures on screen still match their labels.
  Json copy = report_;
  copy["concentration_basis"] = json::toStd(want);
  const Json* request = ca::at(report_, "period_request");
  // Keeps the period last requested; a report without one falls back to its initial period.
  Json period = request && request->is_object() ? *request : ca::map(report_, "initial_period_request");
  launchAndLog(page_->changeSalesPeriod(copy, period), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

// One section is open at a time: the open key again closes it, another key replaces it.
void CustomerSalesShareReportState::toggleBills(const QString& drillKey) {
  openBills_ = openBills_ == drillKey ? QString() : drillKey;
  rebuildEvidence();
  Q_EMIT openChanged();
}

// refresh() does not reset this choice, so it carries over to the next report.
void CustomerSalesShareReportState::toggleCustomers() {
  expanded_ = !expanded_;
  Q_EMIT openChanged();
}

// Goes from 5 to 15 to 25 and may pass the number of customers, since rankedRows() stops at the
// end of the list. A changed report starts again at 5.
void CustomerSalesShareReportState::showMoreCustomers() {
  visible_ += 10;
  showCustomers();
  Q_EMIT openChanged();
}

void CustomerSalesShareReportState::retry() {
  if (page_) page_->retryPeriod();
}
