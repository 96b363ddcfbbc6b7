#pragma once
// One customer's unpaid bills on one report date in three windows (recently overdue, due now, upcoming),
// all from one read of getFinalCustomerDues; the window of 7, 14 or 30 days is a request setting, the tabs
// only switch the section shown. Each bill leads to its due-date journey and its voucher. The screen has its
// own customer picker (`DuesCustomerPickerState`).
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/page_action.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

struct CustomerDuesBill {
  QString key, title, dueLine, amountText, billDate, dueDate, basis, voucherGuid, journey, amount;
  bool operator==(const CustomerDuesBill&) const = default;
};
struct CustomerDuesChip {
  int days = 7;
  bool selected = false;
  bool operator==(const CustomerDuesChip&) const = default;
};

// The basis of a bill's due date as the dues list words it.
QString duesBasisText(const Json& bill);

// What the dues page reaches outside itself; each member's own body is the program's own, and a test derives
// and overrides what it substitutes.
class CustomerDuesServices {
 public:
  CustomerDuesServices() = default;
  virtual ~CustomerDuesServices() = default;
  CustomerDuesServices(const CustomerDuesServices&) = delete;
  CustomerDuesServices& operator=(const CustomerDuesServices&) = delete;

  // The screen's own picker; the chosen row ({ledger_guid, customer}) or none.
  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString asOn);
  // The reference day the as-on picker starts from when no report date came.
  virtual QCoro::Task<QString> referenceDay(CallRoutePtr rpc);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, QString companyGuid, QString companyName,
                                        QString voucherGuid, CallRoutePtr rpc, std::function<bool()> canPresent);
  virtual void close(QObject* context);
};

using CustomerDuesServicesPtr = std::shared_ptr<CustomerDuesServices>;

struct CustomerDuesHero {
  Q_GADGET
  QML_VALUE_TYPE(customerDuesHero)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QString badge MEMBER badge)
  Q_PROPERTY(bool danger MEMBER danger)
  Q_PROPERTY(QString reason MEMBER reason)
 public:
  QString heading, compact, exact, period, badge;
  bool danger = false;
  QString reason;
  bool operator==(const CustomerDuesHero&) const = default;
};

class CustomerDuesState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Tab tab READ tab NOTIFY frameChanged)
  Q_PROPERTY(QString customerTitle READ customerTitle NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString asOn READ asOn NOTIFY frameChanged)
  Q_PROPERTY(QString asOnLabel READ asOnLabel NOTIFY frameChanged)
  Q_PROPERTY(bool windowShown READ windowShown NOTIFY frameChanged)
  Q_PROPERTY(QString windowCaption READ windowCaption NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY flagsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flagsChanged)
  Q_PROPERTY(bool informationOpen READ informationOpen NOTIFY flagsChanged)
  Q_PROPERTY(CustomerDuesHero hero READ hero NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY replyChanged)
  Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY replyChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY replyChanged)
  Q_PROPERTY(QVariant route READ routeValue NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)

 public:
  enum class Tab { RecentlyOverdue, DueNow, Upcoming };
  Q_ENUM(Tab)

  explicit CustomerDuesState(QObject* parent = nullptr);
  void setServices(CustomerDuesServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, customer / customerName, ledgerGuid, asOnYmd / toYmd, tab, api / rpc / call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(QString companyGuid, QString companyName, QString customerName, QString ledgerGuid, QString asOn,
                 Tab tab, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void selectTab(int tab);
  Q_INVOKABLE void chooseWindow(int days);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void toggleInformation();
  Q_INVOKABLE void chooseCustomer();
  Q_INVOKABLE void chooseAsOn();
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  // Opened without a customer: the picker, once the page is on screen.
  Q_INVOKABLE void startPicking();
  // The voucher action a bill's due-date journey offers; none for a bill without a voucher.
  Q_INVOKABLE QVariant voucherAction(const QString& voucherGuid);

  QCoro::Task<void> load();
  QCoro::Task<void> chooseCustomerFlow();
  QCoro::Task<void> chooseAsOnFlow();
  Json request() const;

  Tab tab() const { return tab_; }
  QString customerTitle() const { return customerName_.isEmpty() ? QStringLiteral("Choose a customer") : customerName_; }
  QString companyName() const { return companyName_; }
  QString companyGuid() const { return companyGuid_; }
  QString asOn() const { return asOn_; }
  QString asOnLabel() const;
  bool windowShown() const { return tab_ != Tab::DueNow; }
  QString windowCaption() const { return tab_ == Tab::Upcoming ? QStringLiteral("Next") : QStringLiteral("Past"); }
  KeyedListModelBase* chips() const { return chips_; }
  // Busy until the first reply, as the page opens reading.
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  bool informationOpen() const { return informationOpen_; }
  CustomerDuesHero hero() const;
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<CustomerDuesBill>& billList() const { return bills_->rows(); }
  QString emptyText() const;
  QString moreLabel() const;
  QString notice() const;
  int windowDays() const { return windowDays_; }
  int shownBills() const { return shown_; }
  QString ledgerGuid() const { return ledgerGuid_; }
  QVariant routeValue() const { return QVariant::fromValue(rpc_); }

 Q_SIGNALS:
  void frameChanged();
  void replyChanged();
  void flagsChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return !ledgerGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;
  void statusSettled() override { show(); }

 private:
  Json section() const;
  std::vector<Json> sectionBills() const;
  void show();

  CustomerDuesServicesPtr services_ = std::make_shared<CustomerDuesServices>();
  QString companyGuid_, companyName_, customerName_, ledgerGuid_, asOn_;
  Tab tab_ = Tab::DueNow;
  int windowDays_ = 7, shown_ = 5;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  bool informationOpen_ = false;
  KeyedListModel<CustomerDuesChip>* chips_;
  KeyedListModel<CustomerDuesBill>* bills_;
  NotifyGroups groups_{&CustomerDuesState::frameChanged, &CustomerDuesState::replyChanged, &CustomerDuesState::flagsChanged};
};

struct DuesCustomerRow {
  QString ledgerGuid, customer;
  bool operator==(const DuesCustomerRow&) const = default;
};

// The dues screen's own picker: the company's customers (cash and bank left out) for a question, searched.
class DuesCustomerPickerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit DuesCustomerPickerState(QObject* parent = nullptr);
  // companyGuid, companyName, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(QString companyGuid, QString companyName, CallRoutePtr rpc);
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE QVariantMap rowAt(const QString& ledgerGuid) const;
  QCoro::Task<void> read();

  QString companyName() const { return companyName_; }
  bool failed() const { return status() == Status::Failed; }
  bool reading() const { return !kept_ && !failed(); }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<DuesCustomerRow>& rowList() const { return rows_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { show(); }

 private:
  void show();
  QString companyGuid_, companyName_, query_;
  CallRoutePtr rpc_;
  std::optional<std::vector<DuesCustomerRow>> kept_;
  KeyedListModel<DuesCustomerRow>* rows_;
};
