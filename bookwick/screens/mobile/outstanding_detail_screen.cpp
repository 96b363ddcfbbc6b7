#include "screens/mobile/outstanding_detail_screen.h"

#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/qb/qb_widgets.h"
#include "screens/mobile/analytics_sources.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"
#include "widgets/charts/report_chart_state.h"

#include <QPointer>
#include <cmath>
#include <exception>

namespace od = outstanding_detail;

namespace {
const QString kOutstandingDetailPrefix = QStringLiteral("[OUTSTANDING] ");
const QString kPayablesInfo =
    QStringLiteral("Credit closing balances under Sundry Creditors as on the selected date (payables.position).");
const QString kReceivablesInfo = QString::fromUtf8(
    "Net Sundry Debtors closing balance as on the selected date (Who owes us, and how much? — R1): what customers owe "
    "less credit balances held for them. The same figure as the Home Receivables box. Ageing (R2) applies receipts "
    "oldest first and ages by due date.");

// The figures read "NA" for a failed read; the reason goes to the log.
void logFailure(const char* what, const std::exception& e) {
  vlog::print(kOutstandingDetailPrefix + QString::fromLatin1(what) + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
}

template <typename T>
QCoro::Task<std::optional<T>> outstandingDetailOrNone(QCoro::Task<T> task, const char* what) {
  try {
    co_return co_await std::move(task);
  } catch (const std::exception& e) {
    logFailure(what, e);
    co_return std::nullopt;
  }
}

QString money2(double amount) { return QStringLiteral("₹") + AmountFormatter::formatIndian(amount); }
}  // namespace

std::optional<std::pair<QString, QString>> OutstandingDetailServices::company() {
  const auto& c = AppState::selectedCompany();
  if (!c) return std::nullopt;
  return std::pair{c->companyGuid, c->companyName};
}

std::pair<QDate, QDate> OutstandingDetailServices::range() {
  const DateRange r = AppDateRange::value();
  return std::pair{r.start, r.end};
}

QCoro::Task<std::optional<QString>> OutstandingDetailServices::chooseAsOn(DialogHost* host, QString current) {
  FinalAsOnOptions options;
  options.title = QStringLiteral("Outstanding as on");
  auto job = showFinalAsOnDateSelector(host, std::move(current), options);
  co_return co_await std::move(job);
}

QCoro::Task<void> OutstandingDetailServices::openExport(od::ExportTable t) {
  declareMobileScreenIds();
  QVariantList rows;
  for (const QStringList& r : t.rows) rows.push_back(r);
  // No period: the export page shows no period line under the title.
  auto job = Navigator::instance().push(ScreenIds::metricExcelExport,
                                        {{QStringLiteral("companyName"), t.companyName},
                                         {QStringLiteral("fileName"), t.fileName},
                                         {QStringLiteral("bytes"), ExcelExportScreen::csvBytes(t.headers, t.rows, t.csvTitle)},
                                         {QStringLiteral("tableTitle"), t.title},
                                         {QStringLiteral("headers"), t.headers},
                                         {QStringLiteral("rows"), rows}});
  co_await std::move(job);
}

OutstandingDetailScreenState::OutstandingDetailScreenState(QObject* parent)
    : ScreenState(parent),
      chartPoints_(ReportChartState::pointModel(this)),
      chartLegend_(ReportChartState::legendModel(this)),
      tieRows_(new KeyedListModel<OutstandingTieRow>({{"rowKey", &OutstandingTieRow::key},
                                                      {"label", &OutstandingTieRow::label},
                                                      {"value", &OutstandingTieRow::value},
                                                      {"strong", &OutstandingTieRow::strong}},
                                                     [](const OutstandingTieRow& r) { return r.key; }, this)) {
  const auto partyModel = [this] {
    return new KeyedListModel<OutstandingPartyRow>({{"rowKey", &OutstandingPartyRow::key},
                                                    {"name", &OutstandingPartyRow::name},
                                                    {"dateLine", &OutstandingPartyRow::dateLine},
                                                    {"amount", &OutstandingPartyRow::amount},
                                                    {"initial", &OutstandingPartyRow::initial},
                                                    {"group", &OutstandingPartyRow::group},
                                                    {"oldestPill", &OutstandingPartyRow::oldestPill},
                                                    {"avatar", &OutstandingPartyRow::avatar}},
                                                   [](const OutstandingPartyRow& r) { return r.key; }, this);
  };
  dayWise_ = partyModel();
  valueWise_ = partyModel();
  ledgerWise_ = partyModel();
  ranked_ = new KeyedListModel<OutstandingRankRow>({{"rowKey", &OutstandingRankRow::key},
                                                    {"rank", &OutstandingRankRow::rank},
                                                    {"name", &OutstandingRankRow::name},
                                                    {"line", &OutstandingRankRow::line},
                                                    {"amount", &OutstandingRankRow::amount},
                                                    {"disc", &OutstandingRankRow::disc},
                                                    {"numeral", &OutstandingRankRow::numeral}},
                                                   [](const OutstandingRankRow& r) { return r.key; }, this);
  pageRows_ = new KeyedListModel<OutstandingPageRow>({{"rowKey", &OutstandingPageRow::key},
                                                      {"kind", &OutstandingPageRow::kind},
                                                      {"card", &OutstandingPageRow::card},
                                                      {"first", &OutstandingPageRow::first},
                                                      {"last", &OutstandingPageRow::last},
                                                      {"index", &OutstandingPageRow::index},
                                                      {"title", &OutstandingPageRow::title},
                                                      {"subtitle", &OutstandingPageRow::subtitle},
                                                      {"name", &OutstandingPageRow::name},
                                                      {"dateLine", &OutstandingPageRow::dateLine},
                                                      {"amount", &OutstandingPageRow::amount},
                                                      {"initial", &OutstandingPageRow::initial},
                                                      {"group", &OutstandingPageRow::group},
                                                      {"oldestPill", &OutstandingPageRow::oldestPill},
                                                      {"rank", &OutstandingPageRow::rank},
                                                      {"line", &OutstandingPageRow::line},
                                                      {"avatar", &OutstandingPageRow::avatar},
                                                      {"disc", &OutstandingPageRow::disc},
                                                      {"numeral", &OutstandingPageRow::numeral}},
                                                     [](const OutstandingPageRow& r) { return r.key; }, this);
  setLogPrefix(kOutstandingDetailPrefix);
  rebuildPage();
}

OutstandingDetailScreenState::~OutstandingDetailScreenState() = default;

void OutstandingDetailScreenState::open(const QVariantMap& p) {
  receivable_ = p.value(QStringLiteral("metric")).toString() == u"receivable";
  if (const auto c = services_->company()) {
    companyGuid_ = c->first;
    companyName_ = c->second;
  }
  std::tie(start_, end_) = services_->range();
  setShown(true);
  rangeWatch_ = connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this, [this] {
    if (!isShown()) return;
    const DateRange r = AppDateRange::value();
    onDateRangeChanged(r.start, r.end);
  });
  Q_EMIT framed();
  launchAndLog(loadData(), kOutstandingDetailPrefix);
}

void OutstandingDetailScreenState::close() {
  ++loadToken_;
  disconnect(rangeWatch_);
  setShown(false);
}

QCoro::Task<void> OutstandingDetailScreenState::loadData() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const quint64 token = ++loadToken_;
  if (companyGuid_.isEmpty()) {
    loadingFlag_ = false;
    Q_EMIT framed();
    co_return;
  }
  if (!loadingFlag_) {
    refreshing_ = true;
    Q_EMIT framed();
  }
  const QString from = fromYmd(), to = toYmd(), company = companyGuid_;
  const AnalyticsSources sources(services_->rpc());
  std::optional<double> total;
  AnalyticsSent exact;
  std::vector<AnalyticsRow> rows;
  std::vector<AnalyticsBand> bands;
  std::optional<AnalyticsAgeingTie> tie;
  bool bandsMissing = false;
  std::optional<QString> info;
  try {
    if (!receivable_) {
      auto job = sources.payables(to, company);
      AnalyticsHeadline h = co_await std::move(job);
      total = h.value;
      exact = h.exactValue;
      bands = h.bands;
      tie = h.tie;
      rows = h.rows;
      std::stable_sort(rows.begin(), rows.end(),
                       [](const AnalyticsRow& a, const AnalyticsRow& b) { return a.amount.value_or(0) > b.amount.value_or(0); });
      bandsMissing = bands.empty() && !h.isZero;
      info = h.info ? *h.info : kPayablesInfo;
    } else {
      auto r1 = outstandingDetailOrNone(sources.receivablesR1(to, company), "receivables R1");
      auto ageing = outstandingDetailOrNone(sources.receivablesAgeingAnswer(to, from, company), "receivables ageing");
      std::optional<AnalyticsHeadline> h = co_await std::move(r1);
      std::optional<AnalyticsAgeingAnswer> a = co_await std::move(ageing);
      if (h) {
        total = h->value;
        exact = h->exactValue;
        rows = h->rows;
      }
      if (a) {
        bands = a->bands;
        tie = a->tie;
      } else {
        bandsMissing = true;
      }
      info = kReceivablesInfo;
    }
  } catch (const std::exception& e) {
    logFailure("outstanding read", e);
    total.reset();
    info.reset();
  }
  // A newer load (or the page leaving) overtook this one: what it read is of another period.
  if (!self || token != me->loadToken_ || !me->isShown()) co_return;
  me->total_ = total;
  me->totalMissing_ = !total;
  me->bandsMissing_ = bandsMissing;
  me->tie_ = bandsMissing ? std::nullopt : tie;
  const od::Figure f = od::figureOf(total);
  me->valueText_ = f.value;
  me->unitText_ = f.unit;
  me->exactText_ = total ? std::optional<QString>(exact ? QbMoney::exactText(*exact) : QStringLiteral("—")) : std::nullopt;
  const QString infoText = info.value_or(QStringLiteral("NA"));
  MetricMeta meta;
  meta.id = me->receivable_ ? QStringLiteral("R1") : QStringLiteral("payables.position");
  meta.label = me->summaryLabel();
  meta.info = infoText;
  meta.basis = infoText;
  meta.gstBasis = GstBasis::notApplicable;
  meta.timeBasis = TimeBasis::asOn;
  me->serverMeta_ = std::move(meta);
  me->rows_ = std::move(rows);
  me->bands_ = std::move(bands);
  me->parties_ = od::partiesOf(me->rows_);
  me->rebuildChart();
  me->rebuildLists();
  me->loadingFlag_ = false;
  me->refreshing_ = false;
  ++me->loadsStored_;
  Q_EMIT me->framed();
  Q_EMIT me->figured();
  Q_EMIT me->listed();
}

void OutstandingDetailScreenState::chooseDate() { launchAndLog(openDatePopup(), kOutstandingDetailPrefix); }

QCoro::Task<void> OutstandingDetailScreenState::openDatePopup() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OutstandingDetailServicesPtr services = services_;  // kept for the await: new services may replace it
  auto job = services->chooseAsOn(dialogs(), toYmd());
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self)) co_return;
  me->applyPickedDate(picked);
}

void OutstandingDetailScreenState::applyPickedDate(const std::optional<QString>& picked) {
  if (!picked || !isShown()) return;
  const QDate end = QDate::fromString(*picked, QStringLiteral("yyyyMMdd"));
  if (!end.isValid() || end == end_) return;
  onDateRangeChanged(od::startForEnd(start_, end), end);
}

void OutstandingDetailScreenState::onDateRangeChanged(QDate start, QDate end) {
  start_ = start;
  end_ = end;
  Q_EMIT framed();
  launchAndLog(loadData(), kOutstandingDetailPrefix);
}

void OutstandingDetailScreenState::setToggleIndex(int index) {
  if (index != 0 && index != 1) return;
  toggleIndex_ = index;
  rebuildPage();
  Q_EMIT framed();
}

void OutstandingDetailScreenState::setChartType(int type) {
  chartType_ = reportChartTypeAt(type);
  Q_EMIT figured();
}

void OutstandingDetailScreenState::flipShowAll(const QString& list) {
  if (list == u"day") showAllDay_ = !showAllDay_;
  else if (list == u"value") showAllValue_ = !showAllValue_;
  else if (list == u"ledger") showAllLedger_ = !showAllLedger_;
  else return;
  rebuildLists();
  Q_EMIT listed();
}

QString OutstandingDetailScreenState::chipLabel(int type) { return od::chipLabel(reportChartTypeAt(type)); }

QString OutstandingDetailScreenState::dateText() const {
  return QStringLiteral("As on ") + end_.toString(QStringLiteral("dd-MM-yyyy"));
}

QString OutstandingDetailScreenState::ageingNote() const {
  return receivable_ ? QStringLiteral("Receipts applied oldest first; age by due date (R2).")
                     : QStringLiteral("Age from bill / opening reference date. This is not an overdue report.");
}

QString OutstandingDetailScreenState::dayEmpty() const {
  return receivable_ ? QStringLiteral("No parties found") : QStringLiteral("No vendors found");
}

QString OutstandingDetailScreenState::rankedLine() const {
  const QString on = PeriodLabel::formatDisplayDate(end_);
  return receivable_ ? QStringLiteral("Usual paying days as on ") + on + QString::fromUtf8(" (Who owes us — R1)")
                     : QStringLiteral("Suppliers we owe most, as on ") + on;
}

bool OutstandingDetailScreenState::hasPoints() const { return chartPoints_->rowCount() > 0; }

void OutstandingDetailScreenState::rebuildChart() {
  std::vector<ChartDataPoint> points;
  for (const AnalyticsBand& b : bands_)
    if (b.amount) points.push_back({b.label, *b.amount});
  chartPoints_->setRows(std::move(points));
  chartLegend_->setRows({{QStringLiteral("Outstanding Amount"), QColor(0xE5, 0x39, 0x35)}});
  std::vector<OutstandingTieRow> lines;
  if (tie_)
    for (const od::TieLine& l : od::tieLines(*tie_, receivable_))
      lines.push_back({l.key.isEmpty() ? l.label : l.key, l.label, l.value, l.strong});
  tieRows_->setRows(std::move(lines));
}

void OutstandingDetailScreenState::rebuildLists() {
  const QString datePrefix = receivable_ ? QStringLiteral("Oldest bill: ") : QStringLiteral("Oldest unpaid: ");
  const QString group = receivable_ ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors");
  const auto rowsOf = [&](const std::vector<od::PaymentDueParty>& list, bool all) {
    std::vector<OutstandingPartyRow> out;
    const int n = all ? int(list.size()) : std::min(5, int(list.size()));
    for (int i = 0; i < n; ++i) {
      const od::PaymentDueParty& p = list[std::size_t(i)];
      const QString date = p.oldestBillDate ? PeriodLabel::formatDisplayDate(*p.oldestBillDate) : QStringLiteral("NA");
      OutstandingPartyRow r;
      r.key = QString::number(i) + u'|' + p.name;
      r.name = p.name;
      r.dateLine = datePrefix + date;
      r.amount = money2(p.amount);
      r.initial = p.name.isEmpty() ? QStringLiteral("?") : p.name.left(1).toUpper();
      r.group = group;
      r.oldestPill = QStringLiteral("Oldest: ") + date;
      r.avatar = od::avatarColour(i);
      out.push_back(std::move(r));
    }
    return out;
  };
  dayWise_->setRows(rowsOf(od::oldestFirst(parties_), showAllDay_));
  valueWise_->setRows(rowsOf(od::largestFirst(parties_), showAllValue_));
  ledgerWise_->setRows(rowsOf(parties_, showAllLedger_));

  std::vector<OutstandingRankRow> ranked;
  const std::vector<AnalyticsRow> picked = receivable_ ? od::fastestPaying(rows_) : od::topVendors(rows_);
  for (int i = 0; i < int(picked.size()); ++i) {
    const AnalyticsRow& r = picked[std::size_t(i)];
    OutstandingRankRow row;
    row.key = QString::number(i) + u'|' + r.name;
    row.rank = QString::number(i + 1);
    row.name = r.name;
    if (receivable_) {
      row.line = od::habitLine(*r.habitDays);
      row.amount = money2(*r.amount);
      static const QColor discs[] = {QColor(0xF5, 0x9E, 0x0B), QColor(0x9C, 0xA3, 0xAF), QColor(0xCD, 0x7F, 0x32)};
      row.disc = i < 3 ? discs[i] : QColor(0xE5, 0xE7, 0xEB);
      // White reads too faintly on the gold, silver and bronze discs: the numeral is moved towards what reads.
      row.numeral = od::readableInk(i < 3 ? QColor(Qt::white) : QColor(0x6B, 0x72, 0x80), row.disc);
    } else {
      row.amount = r.exactAmount ? QbMoney::exactText(*r.exactAmount) : QStringLiteral("—");
      row.disc = QColor(0xE5, 0xE7, 0xEB);
      row.numeral = QColor(0x37, 0x41, 0x51);
    }
    ranked.push_back(std::move(row));
  }
  ranked_->setRows(std::move(ranked));
  rebuildPage();
}

void OutstandingDetailScreenState::rebuildPage() {
  using K = PageRowKind;
  std::vector<OutstandingPageRow> out;
  const auto add = [&](K kind, const QString& card, const QString& key) -> OutstandingPageRow& {
    OutstandingPageRow r;
    r.kind = int(kind);
    r.card = card;
    r.key = card + u':' + key;
    out.push_back(std::move(r));
    return out.back();
  };
  const auto partyCard = [&](const QString& card, const QString& title, const QString& subtitle, KeyedListModel<OutstandingPartyRow>* rows,
                             const QString& empty, const QString& more) {
    OutstandingPageRow& t = add(K::Title, card, QStringLiteral("title"));
    t.title = title;
    t.subtitle = subtitle;
    t.first = true;
    for (int i = 0; i < rows->rowCount(); ++i) {
      const OutstandingPartyRow& p = rows->rows()[std::size_t(i)];
      OutstandingPageRow& r = add(K::Party, card, p.key);
      r.index = i;
      r.name = p.name;
      r.dateLine = p.dateLine;
      r.amount = p.amount;
      r.initial = p.initial;
      r.group = p.group;
      r.oldestPill = p.oldestPill;
      r.avatar = p.avatar;
    }
    if (rows->rowCount() == 0) add(K::Empty, card, QStringLiteral("empty")).title = empty;
    if (!more.isEmpty()) add(K::SeeMore, card, QStringLiteral("more")).title = more;
    out.back().last = true;
    add(K::Gap, card, QStringLiteral("gap"));
  };
  partyCard(QStringLiteral("day"), QStringLiteral("AGING PARTY WISE (DAY-WISE)"), QStringLiteral("Oldest open bill first"), dayWise_,
            dayEmpty(), daySeeMore());
  partyCard(QStringLiteral("value"), QStringLiteral("PARTY WISE AGING (VALUE WISE)"), QString(), valueWise_,
            QStringLiteral("No party wise value found"), valueSeeMore());
  {
    OutstandingPageRow& t = add(K::Title, QStringLiteral("ranked"), QStringLiteral("title"));
    t.title = rankedTitle();
    t.subtitle = rankedLine();
    t.first = true;
    for (const OutstandingRankRow& r : ranked_->rows()) {
      OutstandingPageRow& row = add(K::Ranked, QStringLiteral("ranked"), r.key);
      row.rank = r.rank;
      row.name = r.name;
      row.line = r.line;
      row.amount = r.amount;
      row.disc = r.disc;
      row.numeral = r.numeral;
    }
    if (ranked_->rowCount() == 0) add(K::Empty, QStringLiteral("ranked"), QStringLiteral("empty")).title = QStringLiteral("No data available");
    out.back().last = true;
    add(K::Gap, QStringLiteral("ranked"), QStringLiteral("gap"));
  }
  if (toggleIndex_ == 0) {
    partyCard(QStringLiteral("ledger"), QStringLiteral("LEDGER WISE OUTSTANDING"), QString(), ledgerWise_, QStringLiteral("No ledger data found"),
              ledgerSeeMore());
  } else {
    OutstandingPageRow& t = add(K::Title, QStringLiteral("group"), QStringLiteral("title"));
    t.title = QStringLiteral("GROUP WISE OUTSTANDING");
    t.first = true;
    add(K::GroupNa, QStringLiteral("group"), QStringLiteral("na")).last = true;
    add(K::Gap, QStringLiteral("group"), QStringLiteral("gap"));
  }
  pageRows_->setRows(std::move(out));
}

od::ExportTable OutstandingDetailScreenState::exportTable() const {
  return od::exportTable(receivable_, companyName_, end_, rows_);
}

void OutstandingDetailScreenState::shareExcel() { launchAndLog(openExcelExport(), kOutstandingDetailPrefix); }

QCoro::Task<void> OutstandingDetailScreenState::openExcelExport() {
  const OutstandingDetailServicesPtr services = services_;
  auto job = services->openExport(exportTable());
  co_await std::move(job);
}

QVariant OutstandingDetailScreenState::serverMetaValue() const {
  if (!serverMeta_) return QVariantMap();
  const MetricMeta& m = *serverMeta_;
  return QVariantMap{{QStringLiteral("id"), m.id},
                     {QStringLiteral("label"), m.label},
                     {QStringLiteral("info"), m.info},
                     {QStringLiteral("basis"), m.basis},
                     {QStringLiteral("includes"), m.includes},
                     {QStringLiteral("excludes"), m.excludes},
                     {QStringLiteral("caveats"), m.caveats},
                     {QStringLiteral("gstBasis"), QStringLiteral("notApplicable")},
                     {QStringLiteral("timeBasis"), m.timeBasis == TimeBasis::asOn ? QStringLiteral("asOn") : QStringLiteral("periodFlow")}};
}
