#pragma once
// One customer's sales and cash/bank receipts for a period and its comparison ("customer.summary"): the five
// series, the hero of both periods, the chart card with one period selectable, the made-up card, and the
// evidence of the selected period (its bills through the analysis drill, its receipts and Credit Notes).
// The server adds everything up; the page reads keys, chooses units, pages lists and checks the echo.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace customer_summary {

inline const QString kScopeMismatch = QStringLiteral("Customer summary scope does not match");
inline const QString kVoucherMismatch = QStringLiteral("Voucher identity does not match");

struct Series {
  QString id, card, figure, title;
};
const std::vector<Series>& series();
const Series& seriesOf(const QString& id);  // an unknown id is "sales"
// Only "sales", "receipts" and "pair" open the page; anything else opens it on "sales".
QString initialSeries(const QString& asked);
// (figure key, title) rows of a series: two for "pair".
std::vector<std::pair<QString, QString>> figureRows(const QString& series);
QString evidenceWord(const QString& series);
QString pageTitle(const QString& series);

bool known(const Json& entry, const QString& key);
std::optional<double> amount(const Json& entry, const QString& key);
QString reason(const Json& entry, const QString& key, const Json& books);
// The dates of an entry: from " –" and to.
std::pair<QString, QString> dates(const Json& entry);

// The unit of the median of the amounts that exist: "Cr", "L", "K" or "" (exact).
QString unitOf(const std::vector<std::optional<double>>& amounts);
QString inUnit(double value, const QString& unit);
QString trendLabel(const Json& trend);
QString periodsWord(const Json& trend);
std::optional<QString> defaultKey(const Json& reply, const QString& basis);
// Widths of the five cards at width W and text scale s.
std::vector<double> cardWidths(double width, double textScale);
// "Show 25 more · 35 not shown", or empty when nothing is left.
QString moreLabel(int total, int shown);

struct MadeUpRow {
  QString label, key;
  bool strong = false;
  std::optional<double> amount;
};
// The made-up rows; the TCS row only when TCS, read as a number, is not zero.
std::vector<MadeUpRow> madeUpRows(const Json& entry);

// The argument map of one bill: the period's drill map, the drill reply's selections over it, the bill.
Json billRequest(const Json& drill, const Json* drillReply, const QString& voucherGuid);
// Whether a drill reply answers the drill asked: its selections name the same company, ledger and dates.
bool drillEchoes(const Json& drill, const Json& reply);

}  // namespace customer_summary

// One row of the page's lists: its key and what the view reads of it.
struct SummaryRow {
  QString key;
  QString kind;  // the row's `kind`: the view picks the row's delegate by it
  QVariantMap row;
  bool operator==(const SummaryRow&) const = default;
};

// What the summary reaches outside itself; each member's own body is the program's own, and a test derives
// and overrides what it substitutes.
class CustomerSummaryServices {
 public:
  CustomerSummaryServices() = default;
  virtual ~CustomerSummaryServices() = default;
  CustomerSummaryServices(const CustomerSummaryServices&) = delete;
  CustomerSummaryServices& operator=(const CustomerSummaryServices&) = delete;

  FinalDatePickerOpenerPtr periods = FinalDatePickerOpener::defaults();
  // Opens one bill of the summary (the map of `billRequest`).
  virtual QCoro::Task<void> openBill(QPointer<QObject> context, CallRoutePtr rpc, std::function<bool()> stillCurrent,
                                     QString companyName, Json request);
  VoucherDoorPtr openReceipt = throughRegisteredVoucherDoor();
};

using CustomerSummaryServicesPtr = std::shared_ptr<CustomerSummaryServices>;

struct CustomerSummarySelected {
  Q_GADGET
  QML_VALUE_TYPE(customerSummarySelected)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString fromText MEMBER fromText)
  Q_PROPERTY(QString toText MEMBER toText)
  Q_PROPERTY(QVariantList figures MEMBER figures)
  Q_PROPERTY(bool toggle MEMBER toggle)
  Q_PROPERTY(bool open MEMBER open)
  Q_PROPERTY(QString toggleText MEMBER toggleText)
 public:
  bool shown = false;
  QString key, heading, fromText, toText;
  QVariantList figures;
  bool toggle = false, open = false;
  QString toggleText;
  bool operator==(const CustomerSummarySelected&) const = default;
};

class CustomerSummaryState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString series READ seriesId NOTIFY changed)
  Q_PROPERTY(QString basis READ basis NOTIFY changed)
  Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY changed)
  Q_PROPERTY(QString chartCaption READ chartCaption NOTIFY changed)
  Q_PROPERTY(bool chartShown READ chartShown NOTIFY changed)
  Q_PROPERTY(QString chartHint READ chartHint NOTIFY changed)
  Q_PROPERTY(QString showAllText READ showAllText NOTIFY changed)
  Q_PROPERTY(bool showAll READ showAll NOTIFY changed)
  Q_PROPERTY(bool madeUpOpen READ madeUpOpen NOTIFY changed)
  Q_PROPERTY(CustomerSummarySelected selected READ selected NOTIFY selectionChanged)
  Q_PROPERTY(KeyedListModelBase* seriesCards READ seriesCardsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* hero READ heroModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* evidence READ evidenceModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* periodRows READ periodRowsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* madeUp READ madeUpModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* basisNotes READ basisNotesModel CONSTANT)
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)
  // The related reports a metric tile asked for, each {key, id, label}; none when opened otherwise.
  Q_PROPERTY(KeyedListModelBase* related READ relatedModel CONSTANT)

 public:
  explicit CustomerSummaryState(QObject* parent = nullptr);
  void setServices(CustomerSummaryServicesPtr services) { services_ = std::move(services); }

  // selections (a map) or companyGuid / ledgerGuid / fromYmd / toYmd; companyName; customerName / customer;
  // series / mode / initialSeries; rpc / call / api. New selections or another route read again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Json selections, QString companyName, QString customerName, QString initialSeries, CallRoutePtr rpc);
  // Reads again with a period picked on the page (its map as sent: grain, comparison_mode, dates).
  void load(std::optional<Json> period);
  Q_INVOKABLE void retry() override { load(lastPeriod_); }
  Q_INVOKABLE void setSeries(const QString& series);
  Q_INVOKABLE void setBasis(const QString& basis);
  Q_INVOKABLE void select(const QString& key);
  Q_INVOKABLE void toggleEvidence();
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void toggleShowAll();
  Q_INVOKABLE void toggleMadeUp();
  Q_INVOKABLE void openBill(const QString& voucherGuid);
  // A related report: a routine (a customer question or the bill status) or a report of the analysis.
  Q_INVOKABLE void openRelated(const QString& id);
  void setRelatedReports(const QStringList& ids);
  KeyedListModelBase* relatedModel() const { return related_; }
  Q_INVOKABLE void openReceipt(const QString& voucherGuid);
  // An evidence row by its kind: a bill, else a receipt.
  Q_INVOKABLE void openEvidenceRow(const QString& kind, const QString& voucherGuid);
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE QVariantList cardWidths(double width, double textScale) const;
  QCoro::Task<void> choosePeriodFlow();
  QCoro::Task<void> openBillFlow(QString voucherGuid);
  QCoro::Task<void> openReceiptFlow(QString voucherGuid);

  QString title() const { return customer_summary::pageTitle(series_); }
  QString customerName() const { return customerName_; }
  QString seriesId() const { return series_; }
  QString basis() const { return basis_; }
  bool hasData() const { return data_.has_value(); }
  QString periodText() const;
  QVariantList seriesCards() const;
  QVariantList hero() const;
  QString chartTitle() const { return customer_summary::seriesOf(series_).title; }
  QString chartCaption() const;
  bool chartShown() const;
  QString chartHint() const;
  CustomerSummarySelected selected() const { return selected_; }
  // The lists as the models hold them (for tests).
  QVariantList evidence() const { return evidence_; }
  QString showAllText() const;
  bool showAll() const { return showAll_; }
  QVariantList periodRows() const;
  bool madeUpOpen() const { return madeUpOpen_; }
  QVariantList madeUp() const;
  QVariantList basisNotes() const;
  AnalysisChartState* chart() const { return chart_; }
  KeyedListModelBase* seriesCardsModel() const { return models_[0]; }
  KeyedListModelBase* heroModel() const { return models_[1]; }
  KeyedListModelBase* evidenceModel() const { return models_[2]; }
  KeyedListModelBase* periodRowsModel() const { return models_[3]; }
  KeyedListModelBase* madeUpModel() const { return models_[4]; }
  KeyedListModelBase* basisNotesModel() const { return models_[5]; }

  // For tests and the bench.
  std::optional<QString> selectedKey() const { return selectedKey_; }
  std::optional<QString> evidenceKey() const { return evidenceKey_; }
  int shown() const { return shown_; }
  int drillReads() const { return drillReads_; }
  const std::optional<Json>& data() const { return data_; }
  Json request() const;

 Q_SIGNALS:
  void relatedRequested(const QString& id, bool routine, const QVariantMap& selections);
  void changed();
  void selectionChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ != nullptr; }
  void statusSettled() override { rebuild(); }
  QString failureText(const std::exception& error) override;

 private:
  struct Drill {
    bool running = true, failed = false;
    Json reply;
  };
  const Json* selectedPeriod() const;
  std::vector<const Json*> chartPeriods() const;
  void rebuild();
  void rebuildChart();
  void setEvidenceRows();
  static std::vector<SummaryRow> rowsOf(const QVariantList& list, const char* keyName);
  QVariantList evidenceOf(const Json& entry);
  void pagedRows(QVariantList& out, const std::vector<Json>& rows, const std::function<QVariantMap(const Json&)>& row);
  QVariantList receiptRows(const Json& entry);
  Drill& salesDrill(const Json& entry);
  QCoro::Task<void> readDrill(QString cacheKey, Json drill, quint64 generation);

  CustomerSummaryServicesPtr services_ = std::make_shared<CustomerSummaryServices>();
  Json selections_ = Json::object();
  QString companyName_, customerName_;
  CallRoutePtr rpc_;
  std::optional<Json> data_;
  std::optional<Json> lastPeriod_;
  QString series_ = QStringLiteral("sales"), basis_ = QStringLiteral("trend");
  std::optional<QString> selectedKey_, evidenceKey_;
  int shown_ = 25;
  bool showAll_ = false, madeUpOpen_ = false, opening_ = false;
  std::map<QString, Drill> drills_;
  quint64 generation_ = 0;  // one per accepted reply: a drill of an older reply lands nowhere
  int drillReads_ = 0;
  CustomerSummarySelected selected_;
  QVariantList evidence_;
  AnalysisChartState* chart_;
  KeyedListModel<SummaryRow>* models_[6];
  AnalysisRowModel* related_;
};
