/*
 * Shows one saved statement (trial balance, balance sheet or profit and loss) of the selected
 * company for a chosen period. load() reads the periods and then the lines of the first choice,
 * while changePeriod() reads only lines; both go through fetch(), which periodsToo_ tells what to
 * read. Fetched lines wait in readLines_ until acceptReply() moves them to lines_. rebuild() then
 * derives all rows, totals and sections from lines_, the type, the width and the turnover switch,
 * so a change to one of these has to be followed by it.
 */
#include "screens/analysis/report_view_screen_state.h"

#include "core/value_notifier.h"
#include "kits/base/app_colors.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "screens/analysis/statement_views.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"

#include <nlohmann/json.hpp>

namespace {

using statement_views::Tone;

// The colour is looked up when a row is built and stored in it, so a row keeps its old ink until
// the next rebuild().
QColor toneColor(Tone t) {
  switch (t) {
    case Tone::Debit: return AppColors::badgeLossInk();
    case Tone::Credit: return AppColors::badgeGainInk();
    case Tone::Muted: return AppColors::mutedText();
    case Tone::Plain: break;
  }
  return AppColors::text();
}

// Lines that stand for no group of ledgers.
bool isGroupLine(const QString& name) {
  // The stock lines must match exactly, while a profit and loss line is found by its words in any
  // case, so "Profit & Loss A/c" is caught too.
  return name != QLatin1String("Opening Stock") && name != QLatin1String("Closing Stock") &&
         !name.toUpper().contains(QStringLiteral("PROFIT & LOSS"));
}

AnalysisPeriod periodOf(const Json& map) {
  // contains() is asked before each [], because on a const nlohmann object [] requires the key to
  // exist. It is also false for anything but an object, so such an entry ends in the same error.
  if (!map.contains("start_date") || !map["start_date"].is_string() || !map.contains("end_date") || !map["end_date"].is_string())
    throw FormatError(QStringLiteral("The saved periods could not be read."));
  return {json::textOf(map, "start_date"), json::textOf(map, "end_date")};
}

template <typename Row>
KeyedListModel<Row>* sideModel(QObject* parent) {
  // The roles are bound to members by name, so Row can be any type that has these seven.
  return new KeyedListModel<Row>({{"rowKey", &Row::key}, {"name", &Row::name}, {"kind", &Row::kind}, {"amount", &Row::amount},
                                  {"ink", &Row::ink}, {"band", &Row::band}, {"bold", &Row::bold}},
                                 [](const Row& r) { return r.key; }, parent);
}

}  // namespace

ReportViewScreenState::ReportViewScreenState(QObject* parent)
    : ScreenState(parent),
      sheetEntries_(new KeyedListModel<AnalysisSheetEntry>(
          {{"entryKey", &AnalysisSheetEntry::key}, {"heading", &AnalysisSheetEntry::heading}, {"text", &AnalysisSheetEntry::text},
           {"period", &AnalysisSheetEntry::period}, {"selected", &AnalysisSheetEntry::selected}},
          [](const AnalysisSheetEntry& e) { return e.key; }, this)),
      tbRows_(new KeyedListModel<AnalysisTbRow>(
          {{"rowKey", &AnalysisTbRow::key}, {"name", &AnalysisTbRow::name}, {"kind", &AnalysisTbRow::kind},
           {"debit", &AnalysisTbRow::debit}, {"debitColor", &AnalysisTbRow::debitColor}, {"credit", &AnalysisTbRow::credit},
           {"creditColor", &AnalysisTbRow::creditColor}},
          [](const AnalysisTbRow& r) { return r.key; }, this)),
      leftRows_(sideModel<AnalysisSideRow>(this)),
      rightRows_(sideModel<AnalysisSideRow>(this)) {
  setLogPrefix(QStringLiteral("[ANALYSIS] "));
  services_ = AnalysisServices::defaults();
  // Rows hold finished colours, so a switch between light and dark has to build them again.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] { rebuild(); });
}

void ReportViewScreenState::setServices(AnalysisServicesPtr services) {
  services_ = std::move(services);
  // The old watch belongs to the services just replaced. Before the first opening no new one is
  // made; openWith() does that.
  QObject::disconnect(companyWatch_);
  if (started_ && services_->companyChanges)
    companyWatch_ = connect(services_->companyChanges, &TextNotifier::changed, this, [this] { onCompanyChanged(); });
}

void ReportViewScreenState::open(const QString& reportType) {
  // A text that matches neither spelling of a type opens the trial balance.
  ReportType t = ReportType::trialBalance;
  for (ReportType c : {ReportType::balanceSheet, ReportType::profitLoss, ReportType::trialBalance})
    if (report_type::toString(c) == reportType || report_type::storedName(c) == reportType) t = c;
  openWith(t);
}

void ReportViewScreenState::openWith(ReportType type) {
  type_ = type;
  started_ = true;
  setShown(true);
  // Dropping the old watch first keeps it at one when the screen is opened again; otherwise one
  // company change would start two loads.
  QObject::disconnect(companyWatch_);
  if (services_->companyChanges)
    companyWatch_ = connect(services_->companyChanges, &TextNotifier::changed, this, [this] { onCompanyChanged(); });
  services_->screenView(screenViewName());
  Q_EMIT frameChanged();
  launchAndLog(load(), QStringLiteral("[ANALYSIS] "));
}

void ReportViewScreenState::refresh() { launchAndLog(load(), QStringLiteral("[ANALYSIS] ")); }

void ReportViewScreenState::choosePeriod(int index) { launchAndLog(changePeriod(index), QStringLiteral("[ANALYSIS] ")); }

void ReportViewScreenState::onCompanyChanged() {
  if (!isShown() || !services_->companyChanges) return;
  // A notification for the company already shown is ignored. Before a first read has stored a
  // company the two differ, so a change then does start a load.
  if (services_->companyChanges->value() == companyGuid_) return;
  refresh();
}

ReportViewScreenState::Kind ReportViewScreenState::kind() const {
  switch (type_) {
    case ReportType::balanceSheet: return Kind::BalanceSheet;
    case ReportType::profitLoss: return Kind::ProfitLoss;
    case ReportType::trialBalance: break;
  }
  return Kind::TrialBalance;
}

QString ReportViewScreenState::title() const {
  switch (type_) {
    case ReportType::balanceSheet: return QStringLiteral("Balance Sheet");
    case ReportType::profitLoss: return QStringLiteral("P&L");
    case ReportType::trialBalance: break;
  }
  return QStringLiteral("Trial Balance");
}

QString ReportViewScreenState::screenViewName() const {
  // The screen view is counted under the long name, while the page title is the short "P&L".
  return type_ == ReportType::profitLoss ? QStringLiteral("Profit & Loss") : title();
}

std::optional<AnalysisPeriod> ReportViewScreenState::selected() const {
  // The index is checked against the present list, so callers get either a real period or none and
  // need no range check of their own.
  if (!selected_ || *selected_ < 0 || size_t(*selected_) >= periods_.size()) return std::nullopt;
  return periods_[size_t(*selected_)];
}

QString ReportViewScreenState::periodText() const {
  const auto s = selected();
  const QString date = s ? analysis_period::dayText(s->end()) : QString();
  return (type_ == ReportType::balanceSheet ? QStringLiteral("As at ") : QStringLiteral("As on ")) + date;
}

QString ReportViewScreenState::emptyTitle() const { return QStringLiteral("No saved ") + title() + QStringLiteral(" yet."); }

QStringList ReportViewScreenState::periodLabels() const {
  QStringList out;
  for (const AnalysisPeriod& p : periods_) out << p.label();
  return out;
}

QString ReportViewScreenState::tieText() const { return statementTieSentence(tieSentence_, tieIssues_); }

void ReportViewScreenState::setShowTurnover(bool turnover) {
  if (showTurnover_ == turnover) return;
  showTurnover_ = turnover;
  rebuild();
  Q_EMIT frameChanged();
}

void ReportViewScreenState::setWidth(double width) {
  // Only crossing the limit between narrow and wide matters; other resizing ends here without
  // rebuilding rows.
  const bool wide = statement_views::isWide(width);
  if (wide == wide_) return;
  wide_ = wide;
  rebuild();  // only the form in use is worked out
  Q_EMIT frameChanged();
}

void ReportViewScreenState::openGroup(const QString& name) {
  const auto s = selected();
  // Needs a period and a company, and a line that stands for a group. The profit and loss
  // statement opens no groups.
  if (!s || !companyGuid_ || !isGroupLine(name) || type_ == ReportType::profitLoss) return;
  services_->openScreen(ScreenIds::groupDetail, {{QStringLiteral("companyGuid"), *companyGuid_},
                                                {QStringLiteral("companyName"), companyName()},
                                                {QStringLiteral("groupName"), name},
                                                {QStringLiteral("fromDate"), s->startDate},
                                                {QStringLiteral("toDate"), s->endDate}});
}

QCoro::Task<void> ReportViewScreenState::load() {
  // fetch() takes no arguments, so what it should read is left in this member just before
  // reload().
  periodsToo_ = true;
  co_await reload();
}

QCoro::Task<void> ReportViewScreenState::changePeriod(int index) {
  if (index < 0 || size_t(index) >= periods_.size()) co_return;
  selected_ = index;
  // Moves the mark in the period sheet at once; the lines of the earlier period stay until the new
  // ones are accepted.
  rebuild();
  Q_EMIT frameChanged();
  periodsToo_ = false;
  co_await reload();
}

QCoro::Task<Json> ReportViewScreenState::fetch() {
  // The same guard follows each wait below: a destroyed screen or a newer request ends this read
  // before it can write to members.
  QPointer<ReportViewScreenState> self(this);
  const quint64 mine = currentRequest();
  const auto gone = [&] { return !self || !self->isCurrent(mine); };
  auto* me = this;
  if (periodsToo_) {
    auto reading = services_->selectedCompany();
    const std::optional<Json> row = co_await std::move(reading);
    if (gone()) co_return Json();
    // Without a company nothing held is cleared, and "empty" is true only if no periods are left
    // from an earlier read.
    if (!row) co_return Json{{"empty", me->periods_.empty()}};
    const QString guid = json::textOf(*row, "company_guid");
    const QString name = json::textOf(*row, "company_name");
    ReportsApi api(me->services_->route);
    auto asking = api.getReportPeriods(guid, me->wireName());
    const QList<Json> reply = co_await std::move(asking);
    if (gone()) co_return Json();
    // The periods are collected in a local list, so one that cannot be read throws before the
    // company, the periods or the selection change.
    std::vector<AnalysisPeriod> periods;
    for (const Json& p : reply) periods.push_back(periodOf(p));
    me->companyGuid_ = guid;
    me->companyName_ = name;
    me->periods_ = std::move(periods);
    me->selected_ = analysis_period::initialSelection(me->periods_);
    // The old lines may belong to another company or period and must not appear under the new list
    // while the lines are being read.
    me->lines_.clear();
    me->rebuild();
    Q_EMIT me->frameChanged();
  }
  // The selected period's lines, or none without a company or a period.
  const auto period = me->selected();
  // Both are needed for the request; with no saved periods initialSelection() gives none and the
  // read ends here with "empty" true.
  if (!me->companyGuid_ || !period) {
    me->lines_.clear();
    me->rebuild();
    co_return Json{{"empty", me->periods_.empty()}};
  }
  ReportsApi api(me->services_->route);
  // The two texts go back just as they were sent. period is a copy, so it does not depend on
  // periods_ staying the same during the wait.
  auto reading = api.getReportLines(*me->companyGuid_, me->wireName(), period->startDate, period->endDate);
  QList<Report> lines = co_await std::move(reading);
  if (gone()) co_return Json();
  // The lines are parked as typed objects, and the reply only says that they are there. lines_
  // stays as it is until acceptReply().
  me->readLines_ = std::move(lines);
  co_return Json{{"lines", true}};
}

bool ReportViewScreenState::acceptReply(const Json& reply) {
  // {"empty": true} returns false, and {"empty": false} returns true because periods are still
  // held.
  if (!reply.contains("lines")) return !reply.value("empty", false);
  lines_ = std::move(readLines_);
  readLines_.clear();
  rebuild();
  return true;
}

QString ReportViewScreenState::failureText(const std::exception& e) {
  return UserMessages::friendly(&e, QStringLiteral("load the ") + title());
}

void ReportViewScreenState::rebuild() {
  namespace sv = statement_views;
  std::vector<AnalysisSheetEntry> entries;
  // The running number counts headings too and makes each key unique even when texts repeat:
  // "0|FULL YEAR", then "1|Current FY (FY 2024-25)".
  int n = 0;
  for (const auto& e : analysis_period::sheetEntries(periods_))
    entries.push_back({QString::number(n++) + u'|' + e.text, e.heading, e.text, e.period, !e.heading && e.period == selectedIndex()});
  sheetEntries_->setRows(std::move(entries));

  const std::vector<Report> lines = sv::visibleLines(lines_);
  // The tables start empty and one case fills at most its own, so setting them all further down
  // also clears what another type or width had left.
  std::vector<AnalysisTbRow> tb;
  std::vector<AnalysisSideRow> left, right;
  std::optional<sv::SheetView> sheet;
  // Totals and banner are cleared for the same reason, as a case sets only those it uses.
  tbDebitTotal_ = tbCreditTotal_ = banner_ = QString();
  leftTotal_ = rightTotal_ = resultLabel_ = resultAmount_ = QString();
  const QColor none(Qt::transparent);
  // The position is part of the key, so two lines of the same name remain separate rows.
  const auto key = [](int i, const QString& name) { return QString::number(i) + u'|' + name; };
  switch (type_) {
    case ReportType::trialBalance: {
      // The narrow form is a statement sheet instead of a table: tb stays empty and the sheet goes
      // into sections_ below. The turnover switch matters only here.
      if (!wide_) {
        sheet = sv::trialBalanceStatement(lines, showTurnover_);
        break;
      }
      const sv::TbTable t = sv::trialBalanceTable(lines);
      for (size_t i = 0; i < t.rows.size(); ++i) {
        const sv::TbRow& r = t.rows[i];
        tb.push_back({key(int(i), r.name), r.name, r.kind, r.debit.text, toneColor(r.debit.tone), r.credit.text, toneColor(r.credit.tone)});
      }
      tbDebitTotal_ = t.debitTotal;
      tbCreditTotal_ = t.creditTotal;
      banner_ = t.banner;
      break;
    }
    case ReportType::balanceSheet: {
      if (!wide_) {
        sheet = sv::balanceSheetStatement(lines);
        break;
      }
      const sv::BsPanels p = sv::balanceSheetPanels(lines);
      // The profit and loss line wins over the first line for ink and band; both are bold, and
      // other rows have a transparent band.
      const auto rowOf = [&](int i, const sv::BsRow& r) {
        const bool pl = r.highlight == sv::BsHighlight::ProfitLoss, first = r.highlight == sv::BsHighlight::First;
        return AnalysisSideRow{key(i, r.name), r.name, QString(), r.amount,
                               pl ? AppColors::badgeGainInk() : first ? AppColors::analysisFirstInk() : AppColors::text(),
                               pl ? AppColors::analysisProfitTint() : first ? AppColors::analysisFirstBand() : none, pl || first};
      };
      for (size_t i = 0; i < p.liabilities.size(); ++i) left.push_back(rowOf(int(i), p.liabilities[i]));
      for (size_t i = 0; i < p.assets.size(); ++i) right.push_back(rowOf(int(i), p.assets[i]));
      leftTotal_ = p.liabilitiesTotal;
      rightTotal_ = p.assetsTotal;
      banner_ = p.banner;
      break;
    }
    case ReportType::profitLoss: {
      const QColor red = AppColors::badgeLossInk(), green = AppColors::badgeGainInk();
      const auto rowOf = [&](int i, const sv::PlRow& r, const QColor& ink) {
        return AnalysisSideRow{key(i, r.name), r.name, r.kind, r.amount, ink, none, r.balancing};
      };
      // The sides swap with the width: wide has expenses left and income right, narrow has income
      // left and expenses right. The ink goes with the kind of row, red for expenses and green for
      // income. Side totals exist only when wide, the result only when narrow.
      if (wide_) {
        const sv::PlTwoSided s = sv::profitLossTwoSided(lines);
        for (size_t i = 0; i < s.expenses.size(); ++i) left.push_back(rowOf(int(i), s.expenses[i], red));
        for (size_t i = 0; i < s.income.size(); ++i) right.push_back(rowOf(int(i), s.income[i], green));
        leftTotal_ = s.expensesTotal;
        rightTotal_ = s.incomeTotal;
      } else {
        const sv::PlPanels p = sv::profitLossPanels(lines);
        for (size_t i = 0; i < p.income.size(); ++i) left.push_back(rowOf(int(i), p.income[i], green));
        for (size_t i = 0; i < p.expenses.size(); ++i) right.push_back(rowOf(int(i), p.expenses[i], red));
        resultLabel_ = p.resultLabel;
        resultAmount_ = p.resultAmount;
        profit_ = p.profit;
      }
      break;
    }
  }
  tbRows_->setRows(std::move(tb));
  leftRows_->setRows(std::move(left));
  rightRows_->setRows(std::move(right));
  // Only a narrow trial balance or balance sheet has a sheet; otherwise the sections, tie
  // sentence, issues and footnote of an earlier one are removed.
  if (sheet) {
    sections_ = StatementSections({sheet->section});
    tieSentence_ = sheet->sentence;
    tieIssues_ = sheet->issues;
    footnote_ = sheet->footnote;
  } else {
    sections_ = StatementSections();
    tieSentence_.clear();
    tieIssues_.clear();
    footnote_.reset();
  }
  // The signals come after every member is set, so a handler of one that reads values of another
  // does not meet a half-built state.
  Q_EMIT tableChanged();
  Q_EMIT sheetChanged();
  Q_EMIT sidesChanged();
}
