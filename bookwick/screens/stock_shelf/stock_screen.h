#pragma once
// The stock shelf: a company's stock items as on a date with quantity in hand and value at cost, for all
// godowns or one, the five most valuable first or every item from the least valuable, a local search and
// the terms searched before. Replies must echo the company, date and godown asked for and be complete.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace entity_search {
class EntitySearchTextPreparation;
}

// One item of a checked reply (the display row), before sorting and searching.
struct SqlLabStockItem {
  QString itemGuid;
  QString item;
  QString unit;
  QString group;
  QString kind;
  std::optional<double> inHand;
  std::optional<double> value;
  std::optional<double> avgCost;
  QString notes;  // empty: none

  // A reply row; fields taken as text are written as text, numbers are numbers or number texts.
  static SqlLabStockItem fromJson(const Json& row);
};

// What one list row shows, all worded here.
struct SqlLabStockRow {
  QString rowKey;
  QString itemGuid;
  QString name;        // "Item not recorded" when the item has no name
  bool named = false;  // drawn as a link; taps open it only with an item GUID as well
  QString accessibleName;
  QString kind;
  QString group;
  QString unit;
  QString inHand;
  bool hasValue = false;
  QString value;
  QString avgCost;
  QString notes;

  bool operator==(const SqlLabStockRow&) const = default;
  static SqlLabStockRow from(const SqlLabStockItem& item);
};

enum class SqlLabStockSort { Moving, Recent, Richest, Poorest };

namespace sql_lab_stock {

// Today's local date as yyyyMMdd.
QString todayYmd();
// b when a is not eight characters long, a when b is not, else the smaller as text (a when equal).
QString earlierOf(const QString& a, const QString& b);
// The date the shelf starts on: the earlier of the caller's date and today.
QString startingDate(const QString& callerDate, const QString& today);

struct CountFacts {
  bool loading = false;
  bool failed = false;
  int shown = 0;
  int base = 0;
  std::optional<qint64> matched = std::nullopt;
  QString query = QString();
};
QString countLine(const CountFacts& f);

// The rows a view shows, as indices into `base`: with a query the ranked matches; else the first five in
// the server's order (`Richest`) or every row with a number value from the last, then those without.
std::vector<int> shownRows(const std::vector<SqlLabStockItem>& base, SqlLabStockSort sort, const QString& query,
                           entity_search::EntitySearchTextPreparation* preparation = nullptr);

QString sortLabel(SqlLabStockSort sort);

}  // namespace sql_lab_stock

// What the shelf calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class SqlLabStockServices {
 public:
  // Named cloud calls over `rpc`; none: the shared cloud client.
  explicit SqlLabStockServices(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~SqlLabStockServices() = default;
  SqlLabStockServices(const SqlLabStockServices&) = delete;
  SqlLabStockServices& operator=(const SqlLabStockServices&) = delete;

  // Where named cloud calls go; gives the reply's data.
  const CallRoutePtr& rpc() const { return rpc_; }
  virtual QCoro::Task<QStringList> searchedBefore(QString companyGuid);
  virtual QCoro::Task<void> recordSearch(QString companyGuid, QString term);
  // The as-on date picker over `host`, starting on `asOn`: the chosen yyyyMMdd or none.
  virtual QCoro::Task<std::optional<QString>> pickDate(DialogHost* host, QString asOn);
  // Opens the item's stock snapshot (company, item, date).
  virtual void openSnapshot(QString companyGuid, QString itemGuid, QString asOn);

 private:
  CallRoutePtr rpc_;
};

using SqlLabStockServicesPtr = std::shared_ptr<SqlLabStockServices>;

// One segment of the sort bar; its objectName is its key. `textStyle` is the lab's chip text: {color, size,
// weight, lineHeight, letterSpacing}.
struct SqlLabSortSegment {
  int sort = 0;
  QString label;
  QColor fill;
  QColor edge;
  QVariantMap textStyle;
  bool offered = false;
  bool selected = false;
  QString accessibleName;
  QString key;
  bool operator==(const SqlLabSortSegment&) const = default;
};

class SqlLabStockScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString asOn READ asOn NOTIFY pillsChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY pillsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY pillsChanged)
  Q_PROPERTY(QString datePillLabel READ datePillLabel NOTIFY pillsChanged)
  Q_PROPERTY(bool godownPillShown READ godownPillShown NOTIFY pillsChanged)
  Q_PROPERTY(QString godownName READ godownName NOTIFY pillsChanged)
  Q_PROPERTY(QString godownPillLabel READ godownPillLabel NOTIFY pillsChanged)
  Q_PROPERTY(QString godownGuid READ godownGuid NOTIFY pillsChanged)
  Q_PROPERTY(int sort READ sortIndex NOTIFY searchChanged)
  Q_PROPERTY(KeyedListModelBase* sortSegments READ sortSegmentsModel CONSTANT)
  Q_PROPERTY(QString query READ query NOTIFY searchChanged)
  Q_PROPERTY(QStringList chips READ chips NOTIFY searchChanged)
  Q_PROPERTY(bool chipsShown READ chipsShown NOTIFY searchChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY bodyChanged)
  Q_PROPERTY(QString sortFirstLine READ sortFirstLine NOTIFY bodyChanged)
  Q_PROPERTY(bool summaryShown READ summaryShown NOTIFY bodyChanged)
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY bodyChanged)
  Q_PROPERTY(QString footnote READ footnote NOTIFY bodyChanged)

 public:
  // What the body shows: the read running, its error, no item, or the items' rows.
  enum class Body { Loading, Error, Empty, Rows };
  Q_ENUM(Body)

  explicit SqlLabStockScreenState(QObject* parent = nullptr);
  ~SqlLabStockScreenState() override;

  void setServices(SqlLabStockServicesPtr services) { services_ = std::move(services); }

  // Opens the shelf on a company and the caller's date: the stock load, the godown load and the chips.
  Q_INVOKABLE void start(const QString& companyGuid, const QString& callerDate);
  // What start() sets before it loads: the company, the stock date, shown.
  void prepare(const QString& companyGuid, const QString& callerDate);
  Q_INVOKABLE void setSearchText(const QString& text);
  Q_INVOKABLE void chooseSort(int sort);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void tapChip(const QString& term);
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void chooseDate();
  Q_INVOKABLE void chooseGodown();

  QCoro::Task<void> load();
  QCoro::Task<void> loadGodowns();
  QCoro::Task<void> loadSearchedBefore();
  QCoro::Task<void> dateFlow();
  QCoro::Task<void> godownFlow();
  QCoro::Task<void> chipFlow(QString term);
  // Changes the date as the picker would hand it back.
  void changeDate(const QString& ymd);
  // Chooses a godown as the sheet would hand it back ("" for all godowns).
  void changeGodown(const QString& guid);

  KeyedListModelBase* rows() const { return rows_; }
  QString companyGuid() const { return company_; }
  QString asOn() const { return asOn_; }
  QString asOnText() const;
  QString asOnLine() const;
  QString datePillLabel() const;
  bool godownPillShown() const { return godowns_.size() >= 2; }
  QString godownName() const;
  QString godownPillLabel() const;
  QString godownGuid() const { return godown_; }
  // The godown sheet's entries: {guid, name, checked}, "All godowns" first.
  QVariantList godownChoices() const;
  const std::vector<std::pair<QString, QString>>& godowns() const { return godowns_; }
  SqlLabStockSort sort() const { return sort_; }
  int sortIndex() const { return int(sort_); }
  std::vector<SqlLabSortSegment> sortSegments() const;
  KeyedListModel<SqlLabSortSegment>* sortSegmentsModel() const { return sortSegmentsModel_; }
  QString query() const { return query_; }
  QStringList chips() const { return chips_; }
  bool chipsShown() const { return query_.isEmpty() && searchText_.isEmpty() && !chips_.isEmpty(); }
  QString countLine() const;
  QString sortFirstLine() const;
  bool summaryShown() const { return !countLine().isEmpty() || !sortFirstLine().isEmpty(); }
  Body body() const;
  QString emptyText() const;
  QString footnote() const;
  const std::vector<int>& shown() const { return shown_; }
  // The item behind shown row `index`.
  const SqlLabStockItem& shownItem(int index) const { return base().items[size_t(shown_[size_t(index)])]; }

  static inline const QString kLoadFailed = QStringLiteral("Could not load your stock. Tap to try again.");

 Q_SIGNALS:
  void changed();
  // The date and godown pills.
  void pillsChanged();
  // The sort, the search and its chips.
  void searchChanged();
  // The lines above and below the list, and what the body shows.
  void bodyChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return kLoadFailed; }
  void statusSettled() override;

 private:
  struct View {
    std::vector<SqlLabStockItem> items;
    std::vector<SqlLabStockRow> rows;  // worded once per load
    std::optional<qint64> matched;
    QString note;
  };
  const View& base() const;
  void refreshRows();
  QCoro::Task<Json> call(QString name, Json args);

  SqlLabStockServicesPtr services_ = std::make_shared<SqlLabStockServices>();
  KeyedListModel<SqlLabStockRow>* rows_;
  std::unique_ptr<entity_search::EntitySearchTextPreparation> preparation_;
  QString company_;
  QString asOn_;
  SqlLabStockSort sort_ = SqlLabStockSort::Richest;
  View all_;
  std::optional<View> godownView_;
  // The running read: the godown it is for ("" the whole stock) and what it found, kept for its reply check.
  QString readGodown_;
  std::optional<View> read_;
  std::vector<std::pair<QString, QString>> godowns_;
  QString godown_;
  QString searchText_;
  QString query_;
  QStringList chips_;
  std::vector<int> shown_;
  KeyedListModel<SqlLabSortSegment>* sortSegmentsModel_ = nullptr;
  NotifyGroups groups_{&SqlLabStockScreenState::pillsChanged, &SqlLabStockScreenState::searchChanged,
                       &SqlLabStockScreenState::bodyChanged};
};
