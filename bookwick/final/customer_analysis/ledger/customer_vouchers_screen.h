#pragma once
// The vouchers of one customer ledger in one period, five at a time from one books version: searched,
// filtered by voucher type and sorted by the server, checked against the request before a row is shown; the
// customer and the period can change, the full ledger opens, and a row opens its voucher through the one road.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/ledger/customer_ledger_screen.h"
#include "final_records/customer_snapshot_scope.h"
#include "final_records/customer_snapshot_section.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_control.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <set>
#include <vector>

struct CustomerVoucherRow {
  QString voucherGuid;
  QString title;  // "Sales · S/12"
  QString dateText;
  QString debitLine;   // "₹1,500.00 Dr", or empty when not shown
  QString creditLine;  // "₹1,500.00 Cr", or empty
  bool operator==(const CustomerVoucherRow&) const = default;
};

// What the vouchers page reaches outside itself; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class CustomerVouchersServices {
 public:
  CustomerVouchersServices() = default;
  virtual ~CustomerVouchersServices() = default;
  CustomerVouchersServices(const CustomerVouchersServices&) = delete;
  CustomerVouchersServices& operator=(const CustomerVouchersServices&) = delete;

  FinalDatePickerOpenerPtr periods = FinalDatePickerOpener::defaults();
  // The picker over the same route; the chosen row, or none.
  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  virtual void openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName, CallRoutePtr rpc);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
  virtual QCoro::Task<void> information(DialogHost* host, QString title, QString body);
  virtual void notice(QObject* context, QString text);
};

using CustomerVouchersServicesPtr = std::shared_ptr<CustomerVouchersServices>;

class CustomerVouchersScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerLabel READ customerLabel NOTIFY frameChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY frameChanged)
  Q_PROPERTY(QString search READ search NOTIFY frameChanged)
  Q_PROPERTY(bool progress READ progress NOTIFY flagsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flagsChanged)
  Q_PROPERTY(bool refreshShown READ refreshShown NOTIFY flagsChanged)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY flagsChanged)
  Q_PROPERTY(bool tappable READ tappable NOTIFY flagsChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY frameChanged)
  Q_PROPERTY(bool loadMoreShown READ loadMoreShown NOTIFY frameChanged)
  Q_PROPERTY(bool loadMoreEnabled READ loadMoreEnabled NOTIFY flagsChanged)
  Q_PROPERTY(int kindIndex READ kindIndex NOTIFY frameChanged)
  Q_PROPERTY(int sortIndex READ sortIndex NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* kindChoices READ kindChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* sortChoices READ sortChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY flagsChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  // A row of at least 320 at a text scale up to 1.3: the icon before the text, the amounts at its right.
  Q_PROPERTY(bool amountsBeside READ amountsBeside NOTIFY layoutChanged)

 public:
  explicit CustomerVouchersScreenState(QObject* parent = nullptr);

  void setServices(CustomerVouchersServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid, fromYmd, toYmd, companyName, customer / customerName, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // A scope that fails its check stops the screen (FormatError); a new scope or route starts afresh.
  void setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName, CallRoutePtr rpc);
  Q_INVOKABLE void close();

  Q_INVOKABLE void retry() override;  // "Try again": a further page when rows are shown, else a first page
  Q_INVOKABLE void refreshList();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE void chooseKind(int index);
  Q_INVOKABLE void chooseSort(int index);
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void changeCustomer();
  Q_INVOKABLE void openFullLedger();
  Q_INVOKABLE void openRow(const QString& voucherGuid);
  Q_INVOKABLE void showInformation();

  QCoro::Task<void> loadPage(bool more);
  QCoro::Task<void> choosePeriodFlow();
  QCoro::Task<void> changeCustomerFlow();
  QCoro::Task<void> voucherFlow(QString voucherGuid);
  QCoro::Task<void> informationFlow();

  Json request(bool more) const;
  QString informationText() const;

  QString companyName() const { return companyName_; }
  QString customerLabel() const { return name_.isEmpty() ? QStringLiteral("Choose customer") : name_; }
  QString periodLine() const;
  QString search() const { return search_; }
  bool progress() const { return loadingFirst() || loadingMore() || opening_; }
  // Reading until the first page came, as the page opens reading.
  bool loadingFirst() const { return (status() == Status::Idle || status() == Status::Loading) && !more_; }
  bool loadingMore() const { return status() == Status::Loading && more_; }
  bool opening() const { return opening_; }
  bool failed() const { return status() == Status::Failed; }
  bool refreshShown() const { return failed() && !held_.empty(); }
  bool emptyShown() const { return !loadingFirst() && !failed() && held_.empty(); }
  bool tappable() const { return !loadingFirst() && !loadingMore() && !failed() && !opening_; }
  QString countLine() const;
  bool loadMoreShown() const;
  bool loadMoreEnabled() const { return !loadingFirst() && !loadingMore() && !failed(); }
  int kindIndex() const;
  int sortIndex() const;
  KeyedListModelBase* kindChoices() const { return kindChoices_; }
  KeyedListModelBase* sortChoices() const { return sortChoices_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<CustomerVoucherRow>& rowList() const { return rows_->rows(); }
  QString lastNotice() const { return lastNotice_; }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool amountsBeside() const;
  const CustomerSnapshotScope& scope() const { return scope_; }
  QString kind() const { return kind_; }
  QString sort() const { return sort_; }
  QString name() const { return name_; }

 Q_SIGNALS:
  void frameChanged();
  void flagsChanged();
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { groups_.tell(this); }

 private:
  CustomerSnapshotSection entries() const;
  void showRows();
  void notify(const QString& text);
  void startFirstPage();

  CustomerVouchersServicesPtr services_ = std::make_shared<CustomerVouchersServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, name_;
  CallRoutePtr rpc_;
  bool opened_ = false;
  std::optional<FinalDateSelection> selection_;
  QString search_;
  QString kind_ = QStringLiteral("all"), sort_ = QStringLiteral("newest");
  std::shared_ptr<const Json> entries_;
  std::vector<CustomerSnapshotSection> held_;
  std::set<QString> heldGuids_;
  QTimer searchTimer_;
  // The running (or last) read: a further page or the first, what it asked and the entries' fingerprint before it.
  bool more_ = false;
  Json asked_;
  QString fingerprint_;
  bool opening_ = false;
  QString lastNotice_;
  double layoutWidth_ = 390;
  double textScale_ = 1;
  KeyedListModel<CustomerLedgerChoice>* kindChoices_;
  KeyedListModel<CustomerLedgerChoice>* sortChoices_;
  KeyedListModel<CustomerVoucherRow>* rows_;
  NotifyGroups groups_{&CustomerVouchersScreenState::frameChanged, &CustomerVouchersScreenState::flagsChanged,
                       &CustomerVouchersScreenState::layoutChanged};
};
