/*
 * Declares the screen state behind one customer's payment status page, the row and hero values it
 * hands to QML, and the services through which it reaches pickers, the ledger, vouchers and
 * notices. Inputs arrive through open or setInputs. The read runs through the hooks that
 * ScreenState calls: fetch, acceptReply, failureText and statusSettled, the last of which calls
 * show. QML reads the results from list models and from properties tied to three notify signals,
 * so a change reaches the view when its own signal is raised. Coroutine flows take their arguments
 * by value because they can outlast the caller.
 */
#pragma once
// Report B4 for one customer: the recorded bills with what remains on each, by status tab, searched and paged
// from one books version ("bills"), or the period's ledger movements when bill-wise tracking is off
// ("ledger"). Every reply is checked against the request before anything shows; a bill opens its journey and
// a voucher opens through the one road, confirmed as getFinalReceivablesDrill.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class FinalQuestionApi;

// Equality covers both fields, so a row that keeps its key but changes its text compares as
// different.
struct PaymentStatusBillRow {
  QString key, rowText;
  bool operator==(const PaymentStatusBillRow&) const = default;
};
// The amount is a QVariant, which can hold no value at all, so an amount that is not known can be
// kept apart from a real zero.
struct PaymentStatusMovementRow {
  QString key, title, dateText, rowText;
  QVariant amount;
  bool operator==(const PaymentStatusMovementRow&) const = default;
};
struct PaymentStatusTab {
  QString key, label;
  bool selected = false;
  bool operator==(const PaymentStatusTab&) const = default;
};
struct PaymentStatusLine {
  QString key, label;
  QVariant amount;
  bool operator==(const PaymentStatusLine&) const = default;
};
struct PaymentStatusInfo {
  QString label, text;
  bool operator==(const PaymentStatusInfo&) const = default;
};

// The voucher route of B4 screens: the one road's confirming call goes out as getFinalReceivablesDrill.
CallRoutePtr receivablesDrillRoute(CallRoutePtr route);

// A voucher request's customer scope when it names this company and customer and carries the voucher; none
// (the row refused) otherwise. An absent or empty request passes as no link.
bool wrongVoucherRequest(const Json& row, const QString& companyGuid, const QString& ledgerGuid);

// What the payment status reaches outside itself; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class CustomerPaymentStatusServices {
 public:
  // Has to be spelled out, because declaring the deleted copy constructor below stops the language
  // from supplying a default constructor.
  CustomerPaymentStatusServices() = default;
  virtual ~CustomerPaymentStatusServices() = default;
  // Copying is barred because a copy made through this base type would drop a derived class's
  // overrides and quietly go back to the bodies here.
  CustomerPaymentStatusServices(const CustomerPaymentStatusServices&) = delete;
  CustomerPaymentStatusServices& operator=(const CustomerPaymentStatusServices&) = delete;

  // A public data member, not a virtual, so a substitute is put in by assigning it and not by
  // overriding.
  FinalDatePickerOpenerPtr periods = FinalDatePickerOpener::defaults();
  // An empty optional can report that no customer was chosen, which an empty map could not say
  // clearly. The strings come by value so that the coroutine owns them while it is suspended.
  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  virtual void openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName, CallRoutePtr rpc);
  // The context is a QPointer, which turns null if the object is destroyed during the wait.
  // canPresent is a callback and not a flag, so the answer is worked out when it is asked for,
  // after any reads in between, and not when the call starts.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
  // Takes a raw pointer, unlike openVoucher, so a caller that has awaited something must first
  // make sure the object still exists.
  virtual void notice(QObject* context, QString text);
};

using CustomerPaymentStatusServicesPtr = std::shared_ptr<CustomerPaymentStatusServices>;

// The customer's detailed ledger for `scope`, pushed through the navigator over `rpc`.
void openCustomerDetailedLedger(const CustomerSnapshotScope& scope, const QString& companyName,
                                const QString& customerName, const CallRoutePtr& rpc);

// A value type: QML receives a copy through the hero property, so a later reply shows up when
// replyChanged makes the binding read it again, not by changing the copy already held.
struct PaymentStatusHero {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentStatusHero)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QVariant amount MEMBER amount)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(bool partial MEMBER partial)
 public:
  QString label, compact;
  QVariant amount;
  QString reason;
  bool partial = false;
  bool operator==(const PaymentStatusHero&) const = default;
};

// Each property that is not constant belongs to one of three signals: frameChanged for inputs and
// labels, replyChanged for what the answer holds, flagsChanged for phase and progress. Code that
// changes a member must raise the signal its property names, or the bindings keep the old value.
class CustomerPaymentStatusState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY flagsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerLabel READ customerLabel NOTIFY frameChanged)
  Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY frameChanged)
  Q_PROPERTY(QString dateBasis READ dateBasis NOTIFY frameChanged)
  Q_PROPERTY(QString search READ search NOTIFY frameChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY frameChanged)
  Q_PROPERTY(PaymentStatusHero hero READ hero NOTIFY replyChanged)
  Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY replyChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(QString asOn READ asOn NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tabs READ tabs CONSTANT)
  Q_PROPERTY(KeyedListModelBase* heroLines READ heroLines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* movementLines READ movementLines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(KeyedListModelBase* movements READ movements CONSTANT)
  Q_PROPERTY(KeyedListModelBase* information READ information CONSTANT)
  Q_PROPERTY(bool creditShown READ creditShown NOTIFY replyChanged)
  Q_PROPERTY(QString creditBasis READ creditBasis NOTIFY replyChanged)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY replyChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY replyChanged)
  Q_PROPERTY(bool loadMoreShown READ loadMoreShown NOTIFY replyChanged)
  Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel NOTIFY replyChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flagsChanged)
  Q_PROPERTY(bool hasInformation READ hasInformation NOTIFY replyChanged)
  Q_PROPERTY(QVariant voucherOpener READ voucherOpener CONSTANT)
  Q_PROPERTY(QVariant route READ routeValue NOTIFY frameChanged)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY flagsChanged)

 public:
  // The phase property notifies through flagsChanged, not replyChanged. A new answer that moves
  // the page from Loading to Bills therefore has to raise flagsChanged as well, or the view stays
  // on its loading form.
  enum class Phase { NoCustomer, Loading, Failed, Unavailable, Bills, Ledger };
  Q_ENUM(Phase)

  explicit CustomerPaymentStatusState(QObject* parent = nullptr);
  // Replaces the default services made at services_. Call it before open, so that nothing has
  // started on the defaults.
  void setServices(CustomerPaymentStatusServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customerName / customer, status, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // Without a customer the picker opens (after the first frame, from the view).
  void setInputs(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, QString ledgerGuid,
                 QString customerName, QString status, CallRoutePtr rpc);
  Q_INVOKABLE void close();

  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE void chooseTab(const QString& key);
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void chooseCustomer();
  Q_INVOKABLE void openFullLedger();
  // Opened without a customer: the picker, once the page is on screen.
  Q_INVOKABLE void startPicking();

  QCoro::Task<void> load(bool more);
  QCoro::Task<void> choosePeriodFlow();
  QCoro::Task<void> chooseCustomerFlow();
  // Takes the row by value: a reload may replace pageRows_ while the flow is suspended, and a
  // reference into that list would then dangle.
  QCoro::Task<void> openVoucherFlow(Json row);

  Json request(bool more) const;
  Phase phase() const;
  QString companyName() const { return companyName_; }
  QString companyGuid() const { return companyGuid_; }
  // Falls back to a prompt, so this is text for display. Code that needs the name itself uses
  // customerName, which stays empty when none is known.
  QString customerLabel() const { return customerName_.isEmpty() ? QStringLiteral("Choose customer") : customerName_; }
  // Decided by the ledger guid and not by the name: a name without a guid still counts as no
  // customer.
  bool hasCustomer() const { return !ledgerGuid_.isEmpty(); }
  QString dateBasis() const;
  QString search() const { return search_; }
  QString searchHint() const;
  PaymentStatusHero hero() const;
  QString unavailableReason() const;
  // The as-on day is the end of the period: for 20240401 to 20240430 it is 20240430.
  QString asOn() const { return toYmd_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  KeyedListModelBase* tabs() const { return tabs_; }
  // Returns a reference to the model's own rows, so copy what must outlive the next refill of the
  // model. The other list accessors of this kind work the same way.
  const std::vector<PaymentStatusTab>& tabList() const { return tabs_->rows(); }
  KeyedListModelBase* heroLines() const { return heroLines_; }
  const std::vector<PaymentStatusLine>& heroLineList() const { return heroLines_->rows(); }
  KeyedListModelBase* movementLines() const { return movementLines_; }
  const std::vector<PaymentStatusLine>& movementLineList() const { return movementLines_->rows(); }
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<PaymentStatusBillRow>& billList() const { return bills_->rows(); }
  KeyedListModelBase* movements() const { return movements_; }
  const std::vector<PaymentStatusMovementRow>& movementList() const { return movements_->rows(); }
  KeyedListModelBase* information() const { return information_; }
  const std::vector<PaymentStatusInfo>& informationList() const { return information_->rows(); }
  // Read straight from the model, so the information rows must be in place before replyChanged is
  // raised, or the binding picks up the previous answer.
  bool hasInformation() const { return !information_->rows().empty(); }
  bool creditShown() const;
  bool creditShownContext() const;
  QString creditBasis() const;
  QString emptyLine() const;
  QString explanation() const;
  bool loadMoreShown() const;
  QString loadMoreLabel() const;
  // The ScreenState qualifier is needed: this class has its own status(), the tab's text, which
  // hides the base one. Together with loadingMore it splits a single Loading status by more_, so
  // at most one of the two is true.
  bool loadingFirst() const { return ScreenState::status() == Status::Loading && !more_; }
  bool loadingMore() const { return ScreenState::status() == Status::Loading && more_; }
  bool failed() const { return ScreenState::status() == Status::Failed; }
  bool openingVoucher() const { return openingVoucher_; }
  QString status() const { return status_; }
  QString ledgerGuid() const { return ledgerGuid_; }
  QString customerName() const { return customerName_; }
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }
  // Null until an answer is held. The pointer leads into the optional, so it must not be kept
  // across a new read.
  const Json* reply() const { return reply_ ? &*reply_ : nullptr; }
  const std::vector<Json>& pageRows() const { return pageRows_; }
  // The property is declared CONSTANT, so QML does not look for a change. The opener must be
  // complete before the view first reads it.
  QVariant voucherOpener() const { return QVariant::fromValue(opener_); }
  const BillVoucherOpener& opener() const { return opener_; }
  QVariant routeValue() const { return QVariant::fromValue(rpc_); }
  QString lastNotice() const { return lastNotice_; }

 Q_SIGNALS:
  void frameChanged();
  void replyChanged();
  void flagsChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  // Rebuilds what is shown once the base class reports that a read's status has settled.
  void statusSettled() override { show(); }

 private:
  // Being const and returning nothing, it can refuse a reply only by throwing, and it leaves the
  // state as it was when it does.
  void validateReply(const Json& reply, const Json& request) const;
  Json currentPaging() const;
  void show();
  void startFirstPage();

  // Gives the page working services from construction, so calling setServices is optional.
  CustomerPaymentStatusServicesPtr services_ = std::make_shared<CustomerPaymentStatusServices>();
  // status_ is the one member here with a starting value, so the tab is "open" until something
  // else is set.
  QString companyGuid_, companyName_, fromYmd_, toYmd_, ledgerGuid_, customerName_, status_ = QStringLiteral("open");
  FinalDateSelection period_;
  CallRoutePtr rpc_;
  QString search_;
  // A member and not a separate object, so it is destroyed with the state and cannot fire
  // afterwards.
  QTimer searchTimer_;
  // Optional, so that "no answer yet" differs from an answer that is an empty JSON value; reply()
  // turns the first into null.
  std::optional<Json> reply_;
  std::vector<Json> pageRows_, creditRows_;
  // The running (or last) read: a further page or the first, what it asked and the books' fingerprint before it.
  bool more_ = false;
  Json asked_;
  std::optional<QString> fingerprint_;
  bool openingVoucher_ = false, opened_ = false;
  QString lastNotice_;
  BillVoucherOpener opener_;
  KeyedListModelBase* barActions_ = nullptr;
  // These six models have no starting value, so the constructor must create each of them before an
  // accessor such as tabList follows the pointer.
  KeyedListModel<PaymentStatusTab>* tabs_;
  KeyedListModel<PaymentStatusLine>* heroLines_;
  KeyedListModel<PaymentStatusLine>* movementLines_;
  KeyedListModel<PaymentStatusBillRow>* bills_;
  KeyedListModel<PaymentStatusMovementRow>* movements_;
  KeyedListModel<PaymentStatusInfo>* information_;
  // Names the three signals used by the NOTIFY clauses above. A property given a new signal of its
  // own needs that signal added here too.
  NotifyGroups groups_{&CustomerPaymentStatusState::frameChanged, &CustomerPaymentStatusState::replyChanged,
                       &CustomerPaymentStatusState::flagsChanged};
};
