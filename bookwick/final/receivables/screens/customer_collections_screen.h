#pragma once
// Who paid the firm in a period and with which receipts: the customer list under the period control, the
// total and a search, and a customer's receipts view with the vouchers behind his figure; a receipt is
// confirmed by the server before its voucher opens. The read and its checks are collections_reply's.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/receivables/collections_reply.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <algorithm>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class CollectionsServices {
 public:
  CollectionsServices() = default;
  virtual ~CollectionsServices() = default;
  CollectionsServices(const CollectionsServices&) = delete;
  CollectionsServices& operator=(const CollectionsServices&) = delete;

  // openCustomerVoucher: completes when the voucher page closes; a refusal or failed call throws.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc, std::function<bool()> canPresent);
  virtual void notice(QObject* context, QString message);
  virtual QCoro::Task<void> showInformation(DialogHost* host, QString title, QString body);
};

using CollectionsServicesPtr = std::shared_ptr<CollectionsServices>;

struct CollectionsCustomerRow {
  QString key, ledgerGuid, name, amount;
};
struct CollectionsReceiptRow {
  QString key, voucherGuid, title, date, amount;
};

class CollectionsState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY framed)
  Q_PROPERTY(QString title READ title NOTIFY framed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY framed)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY framed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY framed)
  Q_PROPERTY(QString heroValue READ heroValue NOTIFY listed)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY listed)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY listed)
  Q_PROPERTY(QString search READ search NOTIFY listed)
  Q_PROPERTY(QString customersEmpty READ customersEmpty NOTIFY listed)
  Q_PROPERTY(QString customersMore READ customersMore NOTIFY listed)
  Q_PROPERTY(QString detailKey READ detailKey NOTIFY detailed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY detailed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY detailed)
  Q_PROPERTY(bool missing READ missing NOTIFY detailed)
  Q_PROPERTY(QString customerValue READ customerValue NOTIFY detailed)
  Q_PROPERTY(QString customerExact READ customerExact NOTIFY detailed)
  Q_PROPERTY(QString receiptsEmpty READ receiptsEmpty NOTIFY detailed)
  Q_PROPERTY(QString receiptsMore READ receiptsMore NOTIFY detailed)
  Q_PROPERTY(bool opening READ opening NOTIFY detailed)
  Q_PROPERTY(KeyedListModelBase* customers READ customers CONSTANT)
  Q_PROPERTY(KeyedListModelBase* receipts READ receipts CONSTANT)

 public:
  enum class Phase { Loading, Failed, Customers, Receipts };
  Q_ENUM(Phase)

  explicit CollectionsState(QObject* parent = nullptr);
  ~CollectionsState() override;

  void setServices(CollectionsServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, fromDate / fromYmd, toDate / toYmd, rpc / call / api. Only another company
  // or other days read again; another company also clears the search and the chosen customer.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const QVariantMap& properties, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  QCoro::Task<void> load();

  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void loadMoreCustomers();
  Q_INVOKABLE void loadMoreReceipts();
  Q_INVOKABLE void chooseCustomer(const QString& ledgerGuid);
  // The back control, Escape and the system back: a chosen customer closes first (false: stay).
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void changePeriod(const QVariantMap& selection);
  QCoro::Task<void> applyPeriod(QString fromYmd, QString toYmd, QVariantMap selection);
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  Q_INVOKABLE void info();
  Q_INVOKABLE void openReceipt(const QString& voucherGuid);
  QCoro::Task<void> openReceiptFlow(QString voucherGuid);

  // A customer row puts the amount under the name below 280 wide or once 15-point text passes 20.
  Q_INVOKABLE static bool rowStacked(double width, double textScale) { return width < 280 || 15 * textScale > 20; }
  Q_INVOKABLE static double heroSize(double width) { return width >= 360 ? 34 : 27; }
  // The next "Load more" step: the rows not shown, between 0 and 10.
  static int batch(int rows, int shown) { return std::clamp(rows - shown, 0, 10); }
  static QString period(const Json& current);

  Phase phase() const;
  QString title() const;
  QString companyName() const { return companyName_; }
  bool hasReply() const { return read_ && read_->reply().has_value(); }
  FinalDateSelection selection() const;
  QString heroValue() const;
  QString heroExact() const;
  QString listTitle() const;
  QString search() const { return search_; }
  QString customersEmpty() const;
  QString customersMore() const;
  QString detailKey() const;
  QString periodLine() const;
  QString customerName() const;
  bool missing() const { return read_ && read_->customerMissing(); }
  QString customerValue() const;
  QString customerExact() const;
  QString receiptsEmpty() const;
  QString receiptsMore() const;
  bool opening() const { return opening_; }
  KeyedListModelBase* customers() const { return customers_; }
  KeyedListModelBase* receipts() const { return receipts_; }
  const collections_reply::CollectionsRead* read() const { return read_.get(); }
  QString information() const;

 Q_SIGNALS:
  // Per group of the view: the frame, the customer list, the receipts view.
  void framed();
  void listed();
  void detailed();

 private:
  void refresh();
  std::vector<const Json*> matching() const;
  int matched_ = 0;  // the rows the search matches, counted by the last refresh
  std::vector<const Json*> receiptShares() const;
  bool stillWanted(quint64 token, const QString& ledger) const;

  CollectionsServicesPtr services_ = std::make_shared<CollectionsServices>();
  CallRoutePtr rpc_;
  QString companyGuid_, companyName_, fromDate_, toDate_, inputFrom_, inputTo_, search_;
  std::optional<QVariantMap> chosen_;
  std::unique_ptr<collections_reply::CollectionsRead> read_;
  bool opening_ = false;
  quint64 generation_ = 0;  // raised by every read and on close: a receipt on its way is dropped
  KeyedListModel<CollectionsCustomerRow>* customers_;
  KeyedListModel<CollectionsReceiptRow>* receipts_;
};
