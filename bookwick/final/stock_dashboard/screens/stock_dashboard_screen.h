#pragma once
// The stock page of a company ("Stock"), and with its full-list flag the "Stock items" page: the Stock-in-Hand
// headline as on a date, the items ranked by value, by closing quantity within one unit or by the period's
// sales, the four report doors and the "About this stock value" sheet. One read (StockDashboardApi) runs on
// every change of ranking, unit, as-on date or period; each page it opens gets the same call route.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/stock_dashboard_api.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class DialogHost;
struct FinalDatePickerInputs;

// One ranked row as the view draws it.
struct StockDashboardRow {
  QString key;
  int rank = 0;
  QString name, subtitle;
  double bar = -1;  // the share bar's fill from 0 to 1; below 0 none
  QString valueNote, snapshotLine;
  bool salesButton = false;
  QString figure, scaleWord, exactUnder;
  bool first = false;
  bool operator==(const StockDashboardRow&) const = default;
};

// One of the four report doors under the list.
struct StockDashboardDoor {
  QString key, title, subtitle, mark, tone;
  bool operator==(const StockDashboardDoor&) const = default;
};

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class StockDashboardServices {
 public:
  StockDashboardServices() = default;
  virtual ~StockDashboardServices() = default;
  StockDashboardServices(const StockDashboardServices&) = delete;
  StockDashboardServices& operator=(const StockDashboardServices&) = delete;

  // Pushes a page by its id.
  virtual void open(QString id, QVariantMap properties);
  // The as-on picker on the current day; the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString current);
  // The period picker that the period control's "Change" and "More periods" open; the picked period or none.
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
};

using StockDashboardServicesPtr = std::shared_ptr<StockDashboardServices>;

namespace stock_dashboard {
// A compact amount split into its figure and scale word: "-₹1.50 Cr" gives {"-1.50", "Cr"}, "₹950" {"950", ""}.
std::pair<QString, QString> parts(const QString& compact);
// The measure a sort steers: "selling", "qty" or "value".
QString measureOf(const QString& sort);
}  // namespace stock_dashboard

// The value card's texts; empty before the first reply.
struct StockDashboardHeadline {
  Q_GADGET
  QML_VALUE_TYPE(stockDashboardHeadline)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QStringList beside MEMBER beside)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString information MEMBER information)
  Q_PROPERTY(QString subtotalLabel MEMBER subtotalLabel)
  Q_PROPERTY(QString subtotal MEMBER subtotal)
  Q_PROPERTY(QString subtotalExact MEMBER subtotalExact)
  Q_PROPERTY(QStringList notes MEMBER notes)
 public:
  QString label;
  QString figure;
  QString exact;
  QStringList beside;
  QString basisLine;
  QString information;
  QString subtotalLabel;
  QString subtotal;
  QString subtotalExact;
  QStringList notes;
  bool operator==(const StockDashboardHeadline&) const = default;
};

// The item card's frame (its rows are `rows`); units are maps {value, text, current}. Empty before the first reply.
struct StockDashboardCard {
  Q_GADGET
  QML_VALUE_TYPE(stockDashboardCard)
  Q_PROPERTY(bool stockShown MEMBER stockShown)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(QString measure MEMBER measure)
  Q_PROPERTY(int measureIndex MEMBER measureIndex)
  Q_PROPERTY(QString header MEMBER header)
  Q_PROPERTY(QString orderText MEMBER orderText)
  Q_PROPERTY(QString orderSpoken MEMBER orderSpoken)
  Q_PROPERTY(bool lowest MEMBER lowest)
  Q_PROPERTY(QVariantList units MEMBER units)
  Q_PROPERTY(QString unitText MEMBER unitText)
  Q_PROPERTY(QStringList caption MEMBER caption)
  Q_PROPERTY(bool periodShown MEMBER periodShown)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QString browse MEMBER browse)
 public:
  bool stockShown = false;
  QString unavailable;
  QString measure;
  int measureIndex = -1;
  QString header;
  QString orderText;
  QString orderSpoken;
  bool lowest = false;
  QVariantList units;
  QString unitText;
  QStringList caption;
  bool periodShown = false;
  QString empty;
  QString browse;
  bool operator==(const StockDashboardCard&) const = default;
};

class StockDashboardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool fullList READ fullList NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY frameChanged)
  Q_PROPERTY(QString asOnYmd READ asOnYmd NOTIFY frameChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(StockDashboardHeadline headline READ headline NOTIFY changed)
  Q_PROPERTY(StockDashboardCard card READ card NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* doors READ doors CONSTANT)
  Q_PROPERTY(bool showAssistant READ showAssistant NOTIFY changed)
  Q_PROPERTY(QString sort READ sort NOTIFY changed)
  Q_PROPERTY(QString unit READ unitText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit StockDashboardScreenState(QObject* parent = nullptr);
  void setServices(StockDashboardServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, initialSort (or sort), unit, asOnYmd, all, call / api / rpc.
  // A later call reads again only for another company, period or route.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void setSort(const QString& sort);
  // 0 value, 1 quantity, 2 selling: the current direction with that measure.
  Q_INVOKABLE void chooseMeasure(int measure);
  Q_INVOKABLE void toggleOrder();
  Q_INVOKABLE void chooseUnit(const QString& unit);
  Q_INVOKABLE void chooseAsOn();
  // A period from the period control (its quick choices or its picker): the ranking's period, read again.
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  // The period control asks its quick periods through the dashboard's call and opens the dashboard's picker.
  Q_INVOKABLE void attachPeriodControl(QObject* controlState);
  Q_INVOKABLE void openRow(const QString& key);
  Q_INVOKABLE void openSales(const QString& key);
  Q_INVOKABLE void openFullList();
  Q_INVOKABLE void openDoor(const QString& door);
  Q_INVOKABLE void openInformation();
  Q_INVOKABLE void refresh() { retry(); }
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE static bool largeText(double textScale);
  // The rows' figures move under the name when the text is large or the row is narrow.
  Q_INVOKABLE static bool stackRow(double textScale, double rowWidth);
  QCoro::Task<void> chooseAsOnFlow();

  bool fullList() const { return fullList_; }
  QString title() const;
  QString companyName() const { return companyName_; }
  QString companyGuid() const { return companyGuid_; }
  QString asOnText() const;
  QString asOnYmd() const { return asOn_; }
  QString fromYmd() const { return period_.fromYmd; }
  QString failure() const { return status() == Status::Failed ? errorText() : QString(); }
  bool hasReply() const { return reply_.has_value(); }
  StockDashboardHeadline headline() const { return headline_; }
  StockDashboardCard card() const { return card_; }
  KeyedListModelBase* doors() const { return doors_; }
  const std::vector<StockDashboardDoor>& doorList() const { return doors_->rows(); }
  bool showAssistant() const;
  QString sort() const { return sort_; }
  QString unitText() const { return unit_.value_or(QString()); }
  std::optional<QString> unit() const { return unit_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<StockDashboardRow>& rowList() const { return rows_->rows(); }
  QStringList informationParagraphs() const;
  const FinalDateSelection& period() const { return period_; }
  StockDashboardApi::Ask ask() const;
  int readCount() const { return reads_; }

 Q_SIGNALS:
  void changed();
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  void read();
  void rebuild();
  void applyDates();
  QVariantMap handOn() const;

  StockDashboardServicesPtr services_ = std::make_shared<StockDashboardServices>();
  bool opened_ = false, fullList_ = false;
  QString companyGuid_, companyName_, inFrom_, inTo_, asOn_, sort_ = QStringLiteral("high_value");
  std::optional<QString> unit_;
  FinalDateSelection period_;
  CallRoutePtr rpc_;
  std::shared_ptr<FinalDateApi> dates_;
  QPointer<QObject> periodControl_;
  std::optional<Json> reply_;
  StockDashboardHeadline headline_;
  StockDashboardCard card_;
  int reads_ = 0;
  KeyedListModel<StockDashboardRow>* rows_;
  KeyedListModel<StockDashboardDoor>* doors_;
};
