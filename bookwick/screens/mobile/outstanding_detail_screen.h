#pragma once
// The phone's drill-down of money outstanding on one side of the books as on one date: payables (what the
// firm owes its suppliers) or receivables (what customers owe). One headline total with its exact amount,
// the ageing in bands with its tie to the balance, the parties by oldest bill and by amount, the early
// payers or top vendors, the ledger-wise list, the as-on date that can move, and the party list shared as
// a spreadsheet. Figures come only from the analytics sources; each load takes a token, so a load of an
// earlier date that ends late stores nothing.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "models/metric_meta.h"
#include "screens/mobile/outstanding_detail_cards.h"

#include <QColor>
#include <QDate>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AnalyticsSources;

// What the screen calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class OutstandingDetailServices {
 public:
  // The sources' calls through `rpc`; none: the cloud client.
  explicit OutstandingDetailServices(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~OutstandingDetailServices() = default;
  OutstandingDetailServices(const OutstandingDetailServices&) = delete;
  OutstandingDetailServices& operator=(const OutstandingDetailServices&) = delete;

  const CallRoutePtr& rpc() const { return rpc_; }
  // The selected company (GUID, name), read once when the screen starts.
  virtual std::optional<std::pair<QString, QString>> company();
  // The app-wide range the screen starts from.
  virtual std::pair<QDate, QDate> range();
  // The as-on picker titled "Outstanding as on" on the current end; the picked day (yyyyMMdd) or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString current);
  // Opens the spreadsheet export of the table.
  virtual QCoro::Task<void> openExport(outstanding_detail::ExportTable table);

 private:
  CallRoutePtr rpc_;
};

using OutstandingDetailServicesPtr = std::shared_ptr<OutstandingDetailServices>;

struct OutstandingPartyRow {
  QString key, name, dateLine, amount, initial, group, oldestPill;
  QColor avatar;
  bool operator==(const OutstandingPartyRow&) const = default;
};

struct OutstandingRankRow {
  QString key, rank, name, line, amount;
  QColor disc, numeral;
  bool operator==(const OutstandingRankRow&) const = default;
};

// One row of the page's list below the ageing card: a piece of one of the lower cards (its title, a party, its
// empty line, its see-more link, an early payer or vendor, the group-wise mark) or the gap between two cards,
// so only the rows in sight are made however many parties there are.
struct OutstandingPageRow {
  QString key;
  int kind = 0;
  QString card;  // "day", "value", "ranked", "ledger", "group"
  bool first = false, last = false;
  int index = 0;
  QString title, subtitle, name, dateLine, amount, initial, group, oldestPill, rank, line;
  QColor avatar, disc, numeral;
  bool operator==(const OutstandingPageRow&) const = default;
};

struct OutstandingTieRow {
  QString key, label, value;
  bool strong = false;
  bool operator==(const OutstandingTieRow&) const = default;
};

class OutstandingDetailScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool receivable READ receivable NOTIFY framed)
  Q_PROPERTY(QString title READ title NOTIFY framed)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY framed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY framed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY framed)
  Q_PROPERTY(QColor tone READ tone NOTIFY framed)
  Q_PROPERTY(QString ageingNote READ ageingNote NOTIFY framed)
  Q_PROPERTY(int toggleIndex READ toggleIndex NOTIFY framed)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY framed)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY framed)

  Q_PROPERTY(QString summaryLabel READ summaryLabel NOTIFY figured)
  Q_PROPERTY(bool totalMissing READ totalMissing NOTIFY figured)
  Q_PROPERTY(QString valueText READ valueText NOTIFY figured)
  Q_PROPERTY(QString unitText READ unitText NOTIFY figured)
  Q_PROPERTY(QString exactText READ exactText NOTIFY figured)
  // The info button's meta, made a map only for the dashboard kit's button (empty until figured).
  Q_PROPERTY(QVariant serverMeta READ serverMetaValue NOTIFY figured)
  Q_PROPERTY(bool bandsMissing READ bandsMissing NOTIFY figured)
  Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY figured)
  Q_PROPERTY(int chartType READ chartType NOTIFY figured)
  Q_PROPERTY(bool tieShown READ tieShown NOTIFY figured)
  Q_PROPERTY(KeyedListModelBase* chartPoints READ chartPoints CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chartLegend READ chartLegend CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tie READ tie CONSTANT)

  // The cards' fixed colours: the accent blue, the early payers' green on its pale ground, the amber tile,
  // the top vendors' red and the spreadsheet badge.
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor earlyInk READ earlyInk CONSTANT)
  Q_PROPERTY(QColor earlyGround READ earlyGround CONSTANT)
  Q_PROPERTY(QColor amberTile READ amberTile CONSTANT)
  Q_PROPERTY(QColor amberInk READ amberInk CONSTANT)
  Q_PROPERTY(QColor vendorsInk READ vendorsInk CONSTANT)
  Q_PROPERTY(QColor sheetBadge READ sheetBadge CONSTANT)
  Q_PROPERTY(KeyedListModelBase* pageRows READ pageRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* dayWise READ dayWise CONSTANT)
  Q_PROPERTY(KeyedListModelBase* valueWise READ valueWise CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ledgerWise READ ledgerWise CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ranked READ ranked CONSTANT)
  Q_PROPERTY(QString daySeeMore READ daySeeMore NOTIFY listed)
  Q_PROPERTY(QString valueSeeMore READ valueSeeMore NOTIFY listed)
  Q_PROPERTY(QString ledgerSeeMore READ ledgerSeeMore NOTIFY listed)
  Q_PROPERTY(QString dayEmpty READ dayEmpty NOTIFY listed)
  Q_PROPERTY(bool partiesEmpty READ partiesEmpty NOTIFY listed)
  Q_PROPERTY(bool rankedEmpty READ rankedEmpty NOTIFY listed)
  Q_PROPERTY(QString rankedTitle READ rankedTitle NOTIFY listed)
  Q_PROPERTY(QString rankedLine READ rankedLine NOTIFY listed)

 public:
  enum class PageRowKind { Title, Party, Empty, SeeMore, Ranked, GroupNa, Gap };
  Q_ENUM(PageRowKind)
  explicit OutstandingDetailScreenState(QObject* parent = nullptr);
  ~OutstandingDetailScreenState() override;
  void setServices(OutstandingDetailServicesPtr services) { services_ = std::move(services); }

  // metric ("receivable" or any other for payables); reads the company once and loads the app's range.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close();
  QCoro::Task<void> loadData();
  Q_INVOKABLE void chooseDate();
  QCoro::Task<void> openDatePopup();
  // A new end date from the picker: the start moves to 1 April when it lies after it.
  void applyPickedDate(const std::optional<QString>& picked);
  // A new period: stored and loaded.
  void onDateRangeChanged(QDate start, QDate end);
  Q_INVOKABLE void setToggleIndex(int index);
  Q_INVOKABLE void setChartType(int type);
  // "day", "value" or "ledger".
  Q_INVOKABLE void flipShowAll(const QString& list);
  Q_INVOKABLE void shareExcel();
  QCoro::Task<void> openExcelExport();
  outstanding_detail::ExportTable exportTable() const;
  Q_INVOKABLE static QString chipLabel(int type);
  Q_INVOKABLE static QColor readable(const QColor& ink, const QColor& ground) { return outstanding_detail::readableInk(ink, ground); }
  Q_INVOKABLE static QColor tint(const QColor& colour, const QColor& ground, double alpha) {
    return outstanding_detail::tintOver(colour, ground, alpha);
  }

  static QColor accent() { return QColor(0x2D, 0x8B, 0xE0); }
  static QColor earlyInk() { return QColor(0x1B, 0x8A, 0x5A); }
  static QColor earlyGround() { return QColor(0xE8, 0xF5, 0xEE); }
  static QColor amberTile() { return QColor(0xFE, 0xF3, 0xC7); }
  static QColor amberInk() { return QColor(0xB4, 0x53, 0x09); }
  static QColor vendorsInk() { return QColor(0xDC, 0x26, 0x26); }
  static QColor sheetBadge() { return QColor(0x15, 0x80, 0x3D); }
  bool receivable() const { return receivable_; }
  QString title() const { return receivable_ ? QStringLiteral("Receivables") : QStringLiteral("Payables"); }
  bool firstLoad() const { return loadingFlag_; }
  bool refreshing() const { return refreshing_; }
  QString dateText() const;
  QColor tone() const { return receivable_ ? QColor(0x16, 0xA3, 0x4A) : QColor(0xEF, 0x44, 0x44); }
  QString ageingNote() const;
  int toggleIndex() const { return toggleIndex_; }
  QString fromYmd() const { return start_.toString(QStringLiteral("yyyyMMdd")); }
  QString toYmd() const { return end_.toString(QStringLiteral("yyyyMMdd")); }
  QDate start() const { return start_; }
  QDate end() const { return end_; }
  QString summaryLabel() const { return receivable_ ? QStringLiteral("Total Receivable") : QStringLiteral("Total Payable"); }
  bool totalMissing() const { return totalMissing_; }
  QString valueText() const { return valueText_; }
  QString unitText() const { return unitText_; }
  QString exactText() const { return exactText_.value_or(QString()); }
  const std::optional<MetricMeta>& serverMeta() const { return serverMeta_; }
  QVariant serverMetaValue() const;
  bool bandsMissing() const { return bandsMissing_; }
  bool hasPoints() const;
  int chartType() const { return int(chartType_); }
  bool tieShown() const { return !bandsMissing_ && tie_.has_value(); }
  KeyedListModelBase* chartPoints() const { return chartPoints_; }
  KeyedListModelBase* chartLegend() const { return chartLegend_; }
  KeyedListModelBase* tie() const { return tieRows_; }
  KeyedListModelBase* pageRows() const { return pageRows_; }
  KeyedListModelBase* dayWise() const { return dayWise_; }
  KeyedListModelBase* valueWise() const { return valueWise_; }
  KeyedListModelBase* ledgerWise() const { return ledgerWise_; }
  KeyedListModelBase* ranked() const { return ranked_; }
  QString daySeeMore() const { return outstanding_detail::seeMore(int(parties_.size()), showAllDay_); }
  QString valueSeeMore() const { return outstanding_detail::seeMore(int(parties_.size()), showAllValue_); }
  QString ledgerSeeMore() const { return outstanding_detail::seeMore(int(parties_.size()), showAllLedger_); }
  QString dayEmpty() const;
  bool partiesEmpty() const { return parties_.empty(); }
  bool rankedEmpty() const { return ranked_->rowCount() == 0; }
  QString rankedTitle() const { return receivable_ ? QStringLiteral("Fastest Paying Parties") : QStringLiteral("Top Vendors"); }
  QString rankedLine() const;
  const std::vector<AnalyticsRow>& rows() const { return rows_; }
  const std::vector<outstanding_detail::PaymentDueParty>& parties() const { return parties_; }
  std::optional<double> total() const { return total_; }
  const std::vector<AnalyticsBand>& bands() const { return bands_; }
  const std::optional<AnalyticsAgeingTie>& ageingTie() const { return tie_; }
  // How many loads stored their figures (a load overtaken by a newer one stores nothing).
  int loadsStored() const { return loadsStored_; }

 Q_SIGNALS:
  void framed();
  void figured();
  void listed();

 private:
  void rebuildLists();
  void rebuildChart();
  void rebuildPage();

  OutstandingDetailServicesPtr services_ = std::make_shared<OutstandingDetailServices>();
  bool receivable_ = false;
  QString companyGuid_;
  std::optional<QString> companyName_;
  QDate start_, end_;
  bool loadingFlag_ = true, refreshing_ = false;
  quint64 loadToken_ = 0;
  int loadsStored_ = 0;
  std::optional<double> total_;
  bool totalMissing_ = false;
  QString valueText_ = QStringLiteral("—"), unitText_;
  std::optional<QString> exactText_;
  std::optional<MetricMeta> serverMeta_;
  std::vector<AnalyticsRow> rows_;
  bool bandsMissing_ = false;
  std::vector<AnalyticsBand> bands_;
  std::optional<AnalyticsAgeingTie> tie_;
  ReportChartType chartType_ = ReportChartType::bar;
  std::vector<outstanding_detail::PaymentDueParty> parties_;
  int toggleIndex_ = 0;
  bool showAllDay_ = false, showAllValue_ = false, showAllLedger_ = false;
  QMetaObject::Connection rangeWatch_;
  KeyedListModel<ChartDataPoint>* chartPoints_;
  KeyedListModel<ChartLegendItem>* chartLegend_;
  KeyedListModel<OutstandingTieRow>* tieRows_;
  KeyedListModel<OutstandingPartyRow>* dayWise_;
  KeyedListModel<OutstandingPartyRow>* valueWise_;
  KeyedListModel<OutstandingPartyRow>* ledgerWise_;
  KeyedListModel<OutstandingRankRow>* ranked_;
  KeyedListModel<OutstandingPageRow>* pageRows_;
};
