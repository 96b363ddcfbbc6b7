#pragma once
// "Sales": one company and period, its comparison, the summary card and the customers, items and sales
// ledgers. The screen owns every read: the contribution and the summary first (each by its own call), then
// the whole dashboard, which replaces them; a search reads 300 ms after the last keystroke, dropping what
// the running read brings; "View all" and "Show top 3" change the row limit and read again.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "core/shared_outcome.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/loading/loading_message.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

class SalesMonthFocusState;

// The pending read of sales by place at the top level that the sales dashboard hands its card.
using SalesPreparedGeography = SharedOutcome<Json>;
Q_DECLARE_METATYPE(SalesPreparedGeography)

// What the sales screens call outside themselves; a test passes its own.
struct SalesServices {
  std::function<void(const QString& id, const QVariantMap& properties)> open;
  // A page over the current one that lets it show through (the month route).
  std::function<void(const QString& id, const QVariantMap& properties)> overlay;
  std::function<void(const QString& text)> snack;
  // The company's last-synced time as the app holds it (empty when unknown), for openers that pass none.
  std::function<QString(const QString& companyGuid)> lastSynced;
  static SalesServices defaults();
  // Opens a customer's snapshot for the period (no comparison) on the navigator the sales page stands on;
  // a scope that does not check opens nothing and says why.
  void openCustomer(const QString& companyName, const QString& customerName, const QString& companyGuid,
                    const QString& ledgerGuid, const QString& from, const QString& to) const;
};

// The opener's inputs, read in one place: companyGuid, companyName, fromDate/toDate (dates or yyyyMMdd),
// compare, compareFromDate/compareToDate, syncRevision (else lastSyncedAt), initialTab (else
// contributionTab, else customers), call (a CallRoutePtr; none: the cloud through the answer cache).
struct SalesInputs {
  QString companyGuid, companyName, from, to, compareFrom, compareTo, syncRevision, initialTab;
  bool compare = false;
  // The design: pencil (the dashboard's own) unless the opener asks for the plain one.
  bool pencil = true;
  CallRoutePtr route;
  static SalesInputs read(const QVariantMap& p);
};

struct SalesFigureLine {
  QString key, sign, label, amount, exact;
  int tone = 0;  // 0 plain, 1 minus (red), 2 total (green wash)
  bool canOpen = false;
  bool operator==(const SalesFigureLine&) const = default;
};
// A line of the plain break-up (a label and an amount line): its amount as shown and the amount's tooltip.
struct SalesAmountLineRow {
  QString key, label, amount, tooltip;
  bool canOpen = false;
  bool operator==(const SalesAmountLineRow&) const = default;
};
struct SalesTile {
  QString key, caption, value, foot;
  bool canOpen = false;
  bool operator==(const SalesTile&) const = default;
};
struct SalesMonthBar {
  QString key, label, value;
  double fraction = 0;
  bool partial = false, canOpen = false;
  int index = 0;
  bool operator==(const SalesMonthBar&) const = default;
};
// A labelled amount: the compact figure over the exact one.
struct SalesAmount {
  QString key, label, amount, exact;
  bool operator==(const SalesAmount&) const = default;
};
struct SalesTab {
  QString id, label, count;
  bool selected = false;
  bool operator==(const SalesTab&) const = default;
};
// One line of the contribution: a row of a section, or the note of a section without rows. The section's line
// stands on its first line, its "View all …" and "Show top 3" on its last.
struct SalesRankedRow {
  QString key, kind, label, initials, amount, exact, share, bills, previous;
  // The plain design's rank (1 for the first row), first detail line and bar colour (#AARRGGBB).
  int rank = 0;
  QString detail, barColor;
  double fraction = 0;
  bool canOpen = false, customerLink = false, first = false, negative = false;
  int section = 0, row = -1;  // row -1: the section's note line
  QString heading, note, more, moreKey;
  // On a section's first line: its information sheet (title and notes); on its last: its caveats.
  QString infoTitle;
  QStringList info, caveats;
  bool showTop = false;
  bool operator==(const SalesRankedRow&) const = default;
};

// The list model of labelled amounts.
KeyedListModel<SalesAmount>* amountModel(QObject* parent);

namespace sales_summary {
// The pencil card's break-up lines and tiles of a summary; the month bars of its chart (bars as a share of
// the largest magnitude), every line tappable only when its figure is present.
std::vector<SalesFigureLine> breakup(const Json& summary);
// The plain card's seven break-up lines, ending with "Vouchers".
std::vector<SalesAmountLineRow> plainBreakup(const Json& summary);
// An amount line puts its label above the amount when narrower than 260 pt or above a text scale of 1.3.
bool amountLineStacked(double width, double textScale);
std::vector<SalesTile> tiles(const Json& summary);
std::vector<SalesMonthBar> months(const Json& summary, bool comparing);
// The comparison lines, or the one reason line; none while the comparison is not shown.
QStringList comparison(const Json& summary, bool showComparison, bool comparing);
// The lines under the chart for a chosen month: its value, the pace, the days elapsed.
QStringList monthLines(const Json& entry, bool comparing);
// The tiles stack when 14 pt text at the user's scale is larger than 20 pt.
bool tilesStacked(double textScale);
}  // namespace sales_summary

namespace sales_contribution {
// The lines of every section of a tab: rows with their bars (a share of the largest magnitude, at least 0.015),
// initials and share, each section's line and paging.
std::vector<SalesRankedRow> rows(const Json& tab, bool reading, bool comparing);
// The ranked row's narrow form: a screen narrower than 360 pt or a text scale above 1.3.
bool rankedRowNarrow(double screenWidth, double textScale);
// The match count: `matched_count`, else the rows sent.
int matchCount(const Json& section);
// "12 matches · <basis>"; "1 match" ends there when the section has no basis.
QString countLine(const Json& section);
// "<title> · ₹1.50 K (₹1,500.00) · 2 matches · <basis>"; a section without title starts at the count.
QString sectionLine(const Json& section);
// "View all 42 customers" while the section has more than it sent.
QString viewAll(const Json& section);
// "Show top 3" when the section shows more than 3 rows.
bool showTop(const Json& section);
// The initials of a label: the first letters of its first two pieces, the first two of a lone piece, "·".
QString initials(const QString& label);
// The status line: the comparison's, then "Reading matching sales…".
QStringList status(const Json& contribution, bool comparing, bool reading);
// The "items_ledgers" bridge: label and compact and exact figure, per line.
std::vector<SalesAmount> bridge(const Json& contribution, const QString& tabId);
}  // namespace sales_contribution

class FinalSalesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY frameChanged)
  Q_PROPERTY(QString comparisonText READ comparisonText NOTIFY frameChanged)
  Q_PROPERTY(bool comparing READ comparing NOTIFY frameChanged)
  Q_PROPERTY(QString comparisonNote READ comparisonNote NOTIFY frameChanged)
  // The compare control's inputs: the main period, how the comparison was chosen ("off" while none shows:
  // "lastYear", "before", "custom"), the comparison period.
  Q_PROPERTY(FinalDateSelection mainSelection READ mainSelection NOTIFY frameChanged)
  Q_PROPERTY(QString relation READ relation NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparisonSelection READ comparisonSelection NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY frameChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY frameChanged)
  // The assistant's button: a company is known and the page is not the ledger-only one.
  Q_PROPERTY(bool showAsk READ showAsk NOTIFY frameChanged)
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
  Q_PROPERTY(bool summaryFailed READ summaryFailed NOTIFY summaryChanged)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY summaryChanged)
  Q_PROPERTY(QString netExactLine READ netExactLine NOTIFY summaryChanged)
  Q_PROPERTY(bool netOpens READ netOpens NOTIFY summaryChanged)
  Q_PROPERTY(QStringList comparisonLines READ comparisonLines NOTIFY summaryChanged)
  Q_PROPERTY(QStringList summaryCaveats READ summaryCaveats NOTIFY summaryChanged)
  // The notes of the summary's information sheet, and of the contribution's ("Items and Sales ledgers").
  Q_PROPERTY(QStringList summaryInformation READ summaryInformation NOTIFY summaryChanged)
  Q_PROPERTY(QStringList contributionInformation READ contributionInformation NOTIFY contributionChanged)
  Q_PROPERTY(QStringList monthLines READ monthLines NOTIFY summaryChanged)
  Q_PROPERTY(QString monthPill READ monthPill NOTIFY summaryChanged)
  Q_PROPERTY(KeyedListModelBase* breakup READ breakupModel CONSTANT)
  Q_PROPERTY(bool pencil READ pencil NOTIFY frameChanged)
  // The plain design's break-up lines, shown while the break-up is open.
  Q_PROPERTY(KeyedListModelBase* plainBreakup READ plainBreakupModel CONSTANT)
  Q_PROPERTY(bool breakupOpen READ breakupOpen NOTIFY summaryChanged)
  Q_PROPERTY(KeyedListModelBase* tiles READ tilesModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* months READ monthsModel CONSTANT)
  Q_PROPERTY(bool reading READ reading NOTIFY contributionChanged)
  Q_PROPERTY(bool contributionFailed READ contributionFailed NOTIFY contributionChanged)
  Q_PROPERTY(bool hasData READ hasData NOTIFY contributionChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY contributionChanged)
  Q_PROPERTY(KeyedListModelBase* tabs READ tabsModel CONSTANT)
  // The same tabs for the plain design's segmented control: ids and labels in the reply's order.
  Q_PROPERTY(QStringList tabIds READ tabIds NOTIFY contributionChanged)
  Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY contributionChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY contributionChanged)
  Q_PROPERTY(QStringList status READ status NOTIFY contributionChanged)
  Q_PROPERTY(bool matchesSearch READ matchesSearch NOTIFY contributionChanged)
  Q_PROPERTY(KeyedListModelBase* bridge READ bridgeModel CONSTANT)
  Q_PROPERTY(QStringList contributionCaveats READ contributionCaveats NOTIFY contributionChanged)
  Q_PROPERTY(QString comparisonUnavailable READ comparisonUnavailable NOTIFY contributionChanged)
  Q_PROPERTY(QString search READ search NOTIFY contributionChanged)
  // The month sheet over the page, opened from a chart month.
  Q_PROPERTY(QObject* month READ monthObject CONSTANT)
  // The pending read of sales by place at the top level, handed to its card (invalid while none exists).
  Q_PROPERTY(QVariant geographyRead READ geographyRead NOTIFY geographyChanged)
  Q_PROPERTY(bool hasGeographyRead READ hasGeographyRead NOTIFY geographyChanged)
  Q_PROPERTY(QString syncRevision READ syncRevision NOTIFY geographyChanged)
  Q_PROPERTY(QVariant call READ call NOTIFY geographyChanged)

 public:
  explicit FinalSalesScreenState(QObject* parent = nullptr);
  void setServices(SalesServices services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(SalesInputs inputs);
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void setTab(const QString& id);
  Q_INVOKABLE void viewAll(int section);
  Q_INVOKABLE void showTop();
  Q_INVOKABLE void compareOn();
  // New dates from the period control; a comparison choice {main, relation, compare} from its picker.
  Q_INVOKABLE void applyDates(const QVariantMap& period);
  Q_INVOKABLE void applyCompare(const QVariantMap& choice);
  Q_INVOKABLE void removeComparison();
  Q_INVOKABLE void openFigure(const QString& key);
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void openCustomer(int index);
  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void toggleBreakup();
  // The layouts that switch with the width and the text scale, decided here for the views.
  Q_INVOKABLE bool amountLineStacked(double width, double textScale) const {
    return sales_summary::amountLineStacked(width, textScale);
  }
  Q_INVOKABLE bool rankedRowNarrow(double screenWidth, double textScale) const {
    return sales_contribution::rankedRowNarrow(screenWidth, textScale);
  }
  // `barRect` (window coordinates) and `barColor`: the tapped bar, which the month route flies into its panel.
  Q_INVOKABLE void openMonth(int index, QRectF barRect = QRectF(), QColor barColor = QColor());
  void retry() override;

  // The selection every read sends: company, period, comparison dates (always), sync revision.
  Json selection() const;
  int limit() const { return limit_; }
  const std::optional<Json>& summary() const { return summary_; }
  const std::optional<Json>& dashboard() const { return dashboard_; }
  // The messages the server prepared for the voucher drill, bound to the session of the read that brought them.
  const PreparedLoadingHandle& preparedLoading() const { return preparedLoading_; }
  // The prepared top level of sales by place, for the place view's slot (empty until it answers).
  const std::optional<Json>& geography() const { return geography_; }
  QVariant geographyRead() const;
  bool hasGeographyRead() const { return geographyRead_.valid(); }
  QString syncRevision() const { return in_.syncRevision; }
  QVariant call() const { return in_.route ? QVariant::fromValue(in_.route) : QVariant(); }

  QString companyName() const { return in_.companyName; }
  QString companyGuid() const { return in_.companyGuid; }
  QString fromYmd() const { return in_.from; }
  QString toYmd() const { return in_.to; }
  bool showAsk() const { return !in_.companyGuid.trimmed().isEmpty() && in_.initialTab != u"sales_ledgers"; }
  QString periodText() const;
  QString comparisonText() const;
  bool comparing() const { return comparing_; }
  QString comparisonNote() const;
  FinalDateSelection mainSelection() const;
  QString relation() const { return comparing_ ? relation_ : QStringLiteral("off"); }
  FinalDateSelection comparisonSelection() const;
  bool hasSummary() const { return summary_.has_value(); }
  // A summary the whole dashboard brought stands over a failed read of it alone.
  bool summaryFailed() const { return summaryPart_->failed() && !summary_; }
  QString netCompact() const;
  QString netExactLine() const;
  bool netOpens() const;
  QStringList comparisonLines() const;
  QStringList summaryCaveats() const;
  QStringList summaryInformation() const;
  QStringList contributionInformation() const;
  QStringList monthLines() const;
  QString monthPill() const;
  KeyedListModelBase* breakupModel() const { return breakup_; }
  bool pencil() const { return in_.pencil; }
  KeyedListModelBase* plainBreakupModel() const { return plainBreakup_; }
  const std::vector<SalesAmountLineRow>& plainBreakupList() const { return plainBreakup_->rows(); }
  bool breakupOpen() const { return breakupOpen_; }
  KeyedListModelBase* tilesModel() const { return tiles_; }
  KeyedListModelBase* monthsModel() const { return months_; }
  const std::vector<SalesMonthBar>& monthList() const { return months_->rows(); }
  const std::vector<SalesRankedRow>& rowList() const { return rows_->rows(); }
  const std::vector<SalesTab>& tabList() const { return tabs_->rows(); }
  // Reading until the matching sales are checked.
  bool reading() const {
    return ScreenState::status() == Status::Loading || ScreenState::status() == Status::Idle;
  }
  bool contributionFailed() const { return ScreenState::status() == Status::Failed; }
  bool hasData() const { return dashboard_.has_value(); }
  QString tab() const { return tab_; }
  KeyedListModelBase* tabsModel() const { return tabs_; }
  QStringList tabIds() const;
  QStringList tabLabels() const;
  KeyedListModelBase* rowsModel() const { return rows_; }
  QString title() const;
  QStringList status() const;
  bool matchesSearch() const { return shownQuery_ == search_.trimmed(); }
  KeyedListModelBase* bridgeModel() const { return bridge_; }
  QStringList contributionCaveats() const;
  QString comparisonUnavailable() const;
  QString search() const { return search_; }
  SalesMonthFocusState* month() const { return month_; }
  QObject* monthObject() const;

 Q_SIGNALS:
  void frameChanged();
  void summaryChanged();
  void contributionChanged();
  void geographyChanged();

 protected:
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  bool canFetchSection(const ScreenSection* section) const override { return section != summaryPart_ || !summary_; }
  void sectionSettled(ScreenSection* section) override;

 private:
  void read();
  void prepareGeography();
  QCoro::Task<void> readGeography(QString key, SharedOutcome<Json> read);
  QCoro::Task<void> completeDashboard(quint64 token, Json selection, QString query, int limit, LoadingSessionStamp session);
  Json contributionForDisplay(const Json& reply) const;
  const Json& shownTab() const;
  void buildSummary();
  void buildContribution();
  void openDrill(const QString& kind, const QString& key);
  void choosePeriod(const QString& from, const QString& to, const QString& compareFrom, const QString& compareTo);

  SalesServices services_ = SalesServices::defaults();
  SalesInputs in_;
  bool opened_ = false, comparing_ = false;
  QString compareFrom_, compareTo_, tab_, search_, shownQuery_;
  QString relation_ = QStringLiteral("off");
  QVariantMap mainSelection_;  // the main period as last chosen in a control, kept for its label
  int limit_ = 3, selected_ = -1;
  // What the running read asked, taken as it began.
  struct Asked {
    Json selection;
    QString query;
    int limit = 3;
    LoadingSessionStamp session;
  } asked_;
  // The matching sales (the page follows them) and the summary read alone (only while none is held).
  ScreenSection* contributionPart_;
  ScreenSection* summaryPart_;
  std::optional<Json> summary_, dashboard_, geography_;
  SharedOutcome<Json> geographyRead_;
  PreparedLoadingHandle preparedLoading_;
  QString geographyKey_;
  QTimer debounce_;
  KeyedListModel<SalesAmountLineRow>* plainBreakup_;
  KeyedListModel<SalesFigureLine>* breakup_;
  bool breakupOpen_ = false;
  KeyedListModel<SalesTile>* tiles_;
  KeyedListModel<SalesMonthBar>* months_;
  KeyedListModel<SalesTab>* tabs_;
  KeyedListModel<SalesRankedRow>* rows_;
  KeyedListModel<SalesAmount>* bridge_;
  SalesMonthFocusState* month_;
};
