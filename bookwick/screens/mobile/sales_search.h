#pragma once
// The sales page's "Search all sales" card: one field that finds names (customers, items, states) or sale
// bills (by number or date) within the page's period. The query is read by SalesSearchIntent; a read waits
// for a 280 ms pause in typing (on the installed Clock) and a late reply is dropped by the bill-read token,
// the intent it was started for, or the card having gone.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_sales_snapshot.h"
#include "services/api/sales_search_intent.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One name found: a customer, an item or a state (kind place).
struct SalesSearchEntity {
  OnbSalesFinderKind kind = OnbSalesFinderKind::customer;
  QString name;
  QString key;
  QString ledgerGuid;
  std::shared_ptr<const Json> row;  // the server's row as received; none when handed without one
  QStringList path;
  bool canOpen = false;

  std::optional<double> amount() const;
  static SalesSearchEntity fromDashboardRow(OnbSalesFinderKind kind, const Json& row);
  static SalesSearchEntity fromPlaceRow(const Json& row);
  // As the navigator carries it to the entity snapshot, and back.
  QVariantMap toMap() const;
  static SalesSearchEntity fromMap(const QVariantMap& map);
};

// A row figure read leniently: a number as it is, numeric text parsed, anything else none.
std::optional<double> salesRowNumber(const Json& row, std::string_view key);

// companyGuid, fromDate, toDate, compareFromDate, compareToDate of the period.
Json salesSearchSelection(const QString& companyGuid, const OnbPeriod& period);
// Names for a query: at most 4 customers, then 4 items, then 4 states; fails when any read fails.
QCoro::Task<std::vector<SalesSearchEntity>> loadSalesSearchEntities(const FinalSalesDashboardApi& api, Json selection,
                                                                    QString query);
QString salesSearchRowWords(const SalesSearchEntity& e);
QString salesSearchMovementWords(const SalesSearchEntity& e);
// A bill row's caption: type, number and date, the empty ones left out, joined by " · ".
QString salesBillCaption(const Json& row);

// What the card and the sheet open, and how: tests give their own.
struct SalesSearchServices {
  std::shared_ptr<const FinalSalesDashboardApi> api;  // none: the standard client
  std::function<void(QString id, QVariantMap properties)> open;
  // The entity sheet: a see-through page over the current one.
  std::function<void(QString id, QVariantMap properties)> openSheet;
  std::function<void(QString text)> notice;
  static SalesSearchServices defaults();
  const FinalSalesDashboardApi& salesApi() const;
};

struct SalesSearchNameRow {
  QString key;     // the view key "sales-search-entity-<kind>-<key>"
  QString header;  // the group's header on its first row, else empty
  bool divider = false;
  int kind = 0;  // OnbSalesFinderKind
  QString name;
  QString caption;
  int index = 0;  // into the entities
  bool operator==(const SalesSearchNameRow&) const = default;
};

struct SalesSearchBillRow {
  QString key;  // "sales-search-bill-<voucher guid>"
  QString title;
  QString caption;
  QString amount;  // empty: the NA mark
  bool canOpen = false;
  bool operator==(const SalesSearchBillRow&) const = default;
};

class SalesSearchSectionState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Results { Nothing, AmountNa, FindingNames, NamesFailed, NamesEmpty, Names, FindingBills, BillsFailed, BillsEmpty, Bills };
  Q_ENUM(Results)

 private:
  Q_PROPERTY(QString text READ text NOTIFY resultsChanged)
  Q_PROPERTY(bool clearShown READ clearShown NOTIFY resultsChanged)
  Q_PROPERTY(Results results READ results NOTIFY resultsChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY resultsChanged)
  Q_PROPERTY(QString billHeading READ billHeading NOTIFY resultsChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY resultsChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY resultsChanged)
  Q_PROPERTY(QObject* names READ names CONSTANT)
  Q_PROPERTY(QObject* bills READ bills CONSTANT)

 public:
  explicit SalesSearchSectionState(QObject* parent = nullptr);
  void setServices(SalesSearchServices s) { services_ = std::move(s); }

  // The card's inputs; another company or dates reset the results and keep the text.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd, const QString& periodLabel);
  Q_INVOKABLE void setText(const QString& text);
  Q_INVOKABLE void clear();
  Q_INVOKABLE void submit();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openBill(int index);
  Q_INVOKABLE void openName(int index);

  QString text() const { return text_; }
  bool clearShown() const { return !text_.trimmed().isEmpty(); }
  Results results() const;
  QString emptyText() const;
  QString billHeading() const;
  bool hasMore() const { return hasMore_; }
  bool loadingMore() const { return more_->loading(); }
  QObject* names() const { return names_; }
  QObject* bills() const { return bills_; }
  const std::vector<SalesSearchEntity>& entities() const { return entities_; }
  const std::vector<Json>& billRows() const { return billRows_; }
  const std::optional<SalesSearchIntent>& intent() const { return intent_; }
  int nextLimit() const { return nextLimit_; }
  const OnbPeriod& period() const { return period_; }

 Q_SIGNALS:
  void resultsChanged();
  // The field should give up its focus (a result is opened).
  void releaseFocus();

 protected:
  // The text's one read, after the typing pauses: the names it may mean, or the bills it finds; the next
  // bills are the More section. A new text drops the read under way and shows it reading.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;
  QCoro::Task<Json> fetchSection(ScreenSection*) override { return readBills(nextLimit_); }
  bool acceptSectionReply(ScreenSection*, Json& reply) override { return takeBills(reply); }
  void sectionSettled(ScreenSection*) override { refreshRows(); }

 private:
  void reset();
  void refreshRows();
  QCoro::Task<void> afterPause(quint64 typing, QString trimmed);
  QCoro::Task<Json> readBills(int limit);
  bool takeBills(const Json& reply);
  void openEntity(const SalesSearchEntity& e);

  SalesSearchServices services_ = SalesSearchServices::defaults();
  QString companyGuid_, companyName_;
  OnbPeriod period_;
  QString text_;
  quint64 typing_ = 0;  // bumped by every change: a pause timer of an older text does nothing
  bool pausing_ = false;  // the typing pause runs: no read is under way yet
  std::optional<SalesSearchIntent> intent_;
  bool submitWaiting_ = false;
  std::optional<std::vector<SalesSearchEntity>> entitiesRead_;
  std::vector<SalesSearchEntity> entities_;
  std::vector<Json> billRows_;
  bool hasMore_ = false;
  int nextLimit_ = 0;
  ScreenSection* more_ = addSection(SectionKind::More);
  KeyedListModel<SalesSearchNameRow>* names_;
  KeyedListModel<SalesSearchBillRow>* bills_;
};
