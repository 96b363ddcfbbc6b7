#pragma once
// "Who owes us?" and "Customer credit balances": the R1 answer for one day, read and checked against the
// company and day asked; the hero figure, the searched and paged customer rows, the workings to net
// receivables, the CSV of every row, the explanations, and the as-on date that can move the from date back.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "final/receivables/screens/report_lines.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// Opens the customer snapshot for the scope through the given route (none: the cloud's); the scope's
// FormatError reaches the caller.
QCoro::Task<void> openReceivablesCustomerSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc);

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class BalanceQuestionServices {
 public:
  BalanceQuestionServices() = default;
  virtual ~BalanceQuestionServices() = default;
  BalanceQuestionServices(const BalanceQuestionServices&) = delete;
  BalanceQuestionServices& operator=(const BalanceQuestionServices&) = delete;

  // The as-on picker on the current day; the picked day (yyyyMMdd) or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString asOn);
  // The customer snapshot (openReceivablesCustomerSnapshot).
  virtual QCoro::Task<void> openSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc);
  virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString title);
  virtual QCoro::Task<void> showInformation(DialogHost* host, QString title, QString body);
};

using BalanceQuestionServicesPtr = std::shared_ptr<BalanceQuestionServices>;

struct BalanceCustomerRow {
  QString key, ledgerGuid, name, amount, side;
};

class BalanceQuestionState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY framed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY framed)
  Q_PROPERTY(QString asOn READ asOn NOTIFY framed)
  Q_PROPERTY(bool credit READ credit NOTIFY framed)
  Q_PROPERTY(QString heroHeading READ heroHeading NOTIFY framed)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY framed)
  Q_PROPERTY(QString heroValue READ heroValue NOTIFY answered)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY answered)
  Q_PROPERTY(QString countLine READ countLine NOTIFY answered)
  Q_PROPERTY(KeyedListModelBase* workings READ workings CONSTANT)
  Q_PROPERTY(QString search READ search NOTIFY listed)
  Q_PROPERTY(bool clearShown READ clearShown NOTIFY listed)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY listed)
  Q_PROPERTY(QString moreText READ moreText NOTIFY listed)
  Q_PROPERTY(int shown READ shown NOTIFY listed)
  Q_PROPERTY(int matches READ matches NOTIFY listed)
  Q_PROPERTY(bool workingsOpen READ workingsOpen NOTIFY workingsOpenChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit BalanceQuestionState(QObject* parent = nullptr);
  ~BalanceQuestionState() override;

  void setServices(BalanceQuestionServicesPtr services) { services_ = std::move(services); }
  // The page's inputs (companyGuid, companyName, asOn / toYmd, fromDate / fromYmd, credit, rpc / call / api).
  // The first call reads; later ones read again only when the company, dates or side changed, and clear
  // the search when the company or the side did.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const QVariantMap& properties, CallRoutePtr rpc);
  Q_INVOKABLE void close();

  QCoro::Task<void> load() { return reload(); }
  Q_INVOKABLE void chooseDate();
  QCoro::Task<void> applyDate(std::optional<QString> picked);
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void clearSearch() { setSearch(QString()); }
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void toggleWorkings();
  Q_INVOKABLE void openCustomer(const QString& key);
  QCoro::Task<void> openRow(Json row);
  Q_INVOKABLE void exportList();
  Q_INVOKABLE void info();

  // The hero figure's size: 34 on a screen at least 360 wide, else 27.
  Q_INVOKABLE static double heroSize(double width) { return width >= 360 ? 34 : 27; }
  // A credit row puts its name above the amount at most 400 wide or once the text scale passes 1.3.
  Q_INVOKABLE static bool creditRowStacked(double width, double textScale) {
    return width <= 400 || 14.5 * textScale > 18.85;
  }

  QString title() const;
  QString companyName() const { return companyName_; }
  QString asOn() const { return asOn_; }
  QString fromDate() const { return fromDate_; }
  bool credit() const { return credit_; }
  QString heroHeading() const;
  QString listTitle() const;
  QString heroValue() const;
  QString heroExact() const;
  QString countLine() const;
  KeyedListModelBase* workings() const { return workings_; }
  QString search() const { return search_; }
  bool clearShown() const { return !search_.trimmed().isEmpty(); }
  QString emptyLine() const;
  QString moreText() const;
  int shown() const { return shown_; }
  int matches() const { return int(matching_.size()); }
  bool workingsOpen() const { return workingsOpen_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::optional<Json>& answer() const { return answer_; }
  QString csv() const;
  QString information() const;

 Q_SIGNALS:
  void framed();
  void answered();
  void listed();
  void workingsOpenChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  void relist();
  std::vector<BalanceCustomerRow> shownRows(size_t from, size_t to) const;
  static QString asOnDateOr(const QString& asOn);

  BalanceQuestionServicesPtr services_ = std::make_shared<BalanceQuestionServices>();
  CallRoutePtr rpc_, givenRpc_;
  QString companyGuid_, companyName_, asOn_, fromDate_, sentAsOn_;
  QString inputAsOn_, inputFrom_;
  bool credit_ = false, started_ = false, workingsOpen_ = false;
  std::optional<Json> answer_;
  std::vector<Json> matching_;
  QString search_;
  int shown_ = 5;
  KeyedListModel<BalanceCustomerRow>* rows_;
  KeyedListModel<receivables_screens::ReportLine>* workings_;
};
