#pragma once
// One customer's open bills on one as-on date by payment timing: overdue, not yet due, or not judged, from
// report "customer.payment_timing". The summary shows the groups; a group opens this screen again as a drill
// listing its bills (or the unpaid ledger entries of a ledger without bills), searched and paged from one
// books version. A bill leads to its journey, an entry to its voucher through the one road.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TimingGroupRow {
  QString key, label, subtitle, amountText, doubtful;
  bool tappable = false;
  bool operator==(const TimingGroupRow&) const = default;
};
struct TimingBillRow {
  QString key, dateLabel, label, amountText, detail;
  bool operator==(const TimingBillRow&) const = default;
};
struct TimingBalanceLine {
  QString key, label, amountText;
  bool operator==(const TimingBalanceLine&) const = default;
};

// What a drill tells its parent when its date changes.
struct TimingDateSink {
  std::function<void(QString)> tell;
};
Q_DECLARE_METATYPE(TimingDateSink)

namespace payment_timing {
// QbMoney.compact, or the exact text when a non-zero amount would read as the compact zero.
QString compact(const Json* value);
bool compactFallsBack(const Json* value);
// "3 bills", "1 open bill"; entries instead of bills in entries mode.
QString count(qint64 n, bool entries, const QString& prefix = {});
}  // namespace payment_timing

// What the payment timing reaches outside itself; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class CustomerPaymentTimingServices {
 public:
  CustomerPaymentTimingServices() = default;
  virtual ~CustomerPaymentTimingServices() = default;
  CustomerPaymentTimingServices(const CustomerPaymentTimingServices&) = delete;
  CustomerPaymentTimingServices& operator=(const CustomerPaymentTimingServices&) = delete;

  virtual QCoro::Task<QString> referenceDay(CallRoutePtr rpc);
  virtual QCoro::Task<std::optional<QString>> chooseDate(DialogHost* host, QString date, CallRoutePtr rpc);
  // Pushes the drill and finishes when it is closed.
  virtual QCoro::Task<void> openDrill(QVariantMap properties);
  virtual void openJourney(BillJourneyScreenState::Inputs inputs);
  virtual void openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName, CallRoutePtr rpc);
  virtual void openLastPayment(QVariantMap properties);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
  virtual void notice(QObject* context, QString text);
};

using CustomerPaymentTimingServicesPtr = std::shared_ptr<CustomerPaymentTimingServices>;

struct PaymentTimingHero {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentTimingHero)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QVariant value MEMBER value)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool exactOnly MEMBER exactOnly)
  Q_PROPERTY(QString drillAmount MEMBER drillAmount)
  Q_PROPERTY(QString drillLine MEMBER drillLine)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString countLine MEMBER countLine)
  Q_PROPERTY(QString unassessedLine MEMBER unassessedLine)
  Q_PROPERTY(bool groupsShown MEMBER groupsShown)
 public:
  QString compact;
  QVariant value;
  QString exact;
  bool exactOnly = false;
  QString drillAmount, drillLine, heading;
  bool shown = false;
  QString countLine, unassessedLine;
  bool groupsShown = false;
  bool operator==(const PaymentTimingHero&) const = default;
};

struct PaymentTimingLastPayment {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentTimingLastPayment)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(bool tappable MEMBER tappable)
 public:
  bool shown = false;
  QString title, line;
  bool tappable = false;
  bool operator==(const PaymentTimingLastPayment&) const = default;
};

class CustomerPaymentTimingState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY flagsChanged)
  Q_PROPERTY(bool drill READ drill NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerLabel READ customerLabel NOTIFY replyChanged)
  Q_PROPERTY(QString dateLine READ dateLine NOTIFY frameChanged)
  Q_PROPERTY(bool dateReady READ dateReady NOTIFY frameChanged)
  Q_PROPERTY(QString coverageLine READ coverageLine NOTIFY textsChanged)
  Q_PROPERTY(QString evidenceLine READ evidenceLine NOTIFY textsChanged)
  Q_PROPERTY(QString nounLine READ nounLine NOTIFY textsChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY textsChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY replyChanged)
  Q_PROPERTY(bool retryShown READ retryShown NOTIFY replyChanged)
  Q_PROPERTY(PaymentTimingHero hero READ hero NOTIFY replyChanged)
  Q_PROPERTY(KeyedListModelBase* groups READ groups CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* balance READ balance CONSTANT)
  Q_PROPERTY(PaymentTimingLastPayment lastPayment READ lastPayment NOTIFY replyChanged)
  Q_PROPERTY(bool ledgerShown READ ledgerShown NOTIFY replyChanged)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY replyChanged)
  Q_PROPERTY(bool loadMoreShown READ loadMoreShown NOTIFY replyChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flagsChanged)
  Q_PROPERTY(QString extraLines READ extraLines NOTIFY replyChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY textsChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY textsChanged)

 public:
  enum class Phase { Loading, Failed, Unavailable, Answered };
  Q_ENUM(Phase)

  explicit CustomerPaymentTimingState(QObject* parent = nullptr);
  void setServices(CustomerPaymentTimingServicesPtr services) { services_ = std::move(services); }

  // companyGuid, ledgerGuid, companyName, customerName / customer, toDate / asOnYmd / toYmd, date, group,
  // onDateChanged, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(QString companyGuid, QString ledgerGuid, QString companyName, QString customerName, QString toDate,
                 QString date, std::optional<Json> group, TimingDateSink onDateChanged, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE void changeDate();
  Q_INVOKABLE void openGroup(const QString& id);
  Q_INVOKABLE void openRow(const QString& key);
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void openLastPayment();

  QCoro::Task<void> start();
  QCoro::Task<void> load(bool more);
  QCoro::Task<void> changeDateFlow();
  QCoro::Task<void> openGroupFlow(Json group);
  QCoro::Task<void> openVoucherFlow(Json record);
  Json request(bool more) const;

  Phase phase() const;
  bool drill() const { return group_.has_value(); }
  QString groupId() const;
  QString title() const;
  QString companyName() const { return companyName_; }
  QString customerLabel() const;
  QString dateLine() const;
  bool dateReady() const { return !date_.isEmpty(); }
  QString date() const { return date_; }
  QString coverageLine() const;
  QString evidenceLine() const;
  QString nounLine() const;
  QString searchHint() const;
  QString unavailableText() const;
  bool retryShown() const;
  PaymentTimingHero hero() const;
  KeyedListModelBase* groups() const { return groups_; }
  const std::vector<TimingGroupRow>& groupList() const { return groups_->rows(); }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<TimingBillRow>& rowList() const { return rows_->rows(); }
  KeyedListModelBase* balance() const { return balance_; }
  const std::vector<TimingBalanceLine>& balanceList() const { return balance_->rows(); }
  PaymentTimingLastPayment lastPayment() const;
  bool ledgerShown() const;
  QString emptyLine() const;
  bool loadMoreShown() const;
  bool loadingMore() const { return more_->loading(); }
  bool loading() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  QString extraLines() const;
  QString explanation() const;
  QString infoText() const;
  bool entries() const;
  const std::vector<Json>& pageRows() const { return pageRows_; }
  const Json* reply() const { return reply_ ? &*reply_ : nullptr; }

 Q_SIGNALS:
  void frameChanged();
  void replyChanged();
  void flagsChanged();
  void textsChanged();

 protected:
  // The first page is the page's read (after the books' reference day when the page came without a date);
  // a further page is its More section, whose failure fails the page.
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { show(); }
  QCoro::Task<Json> fetchSection(ScreenSection*) override;
  bool acceptSectionReply(ScreenSection*, Json& reply) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  void validate(const Json& reply, const Json& request, bool more) const;
  void takePage(Json& reply);
  Json summaryGroups() const;
  void show();

  CustomerPaymentTimingServicesPtr services_ = std::make_shared<CustomerPaymentTimingServices>();
  QString companyGuid_, ledgerGuid_, companyName_, customerName_, date_, search_;
  std::optional<Json> group_;
  TimingDateSink onDateChanged_;
  CallRoutePtr rpc_;
  QTimer searchTimer_;
  std::optional<Json> reply_;
  std::vector<Json> pageRows_;
  Json asked_;  // the request of the read under way (page or further page), for its check
  bool opening_ = false, started_ = false;
  ScreenSection* more_ = addSection(SectionKind::More);
  BillVoucherOpener opener_;
  KeyedListModel<TimingGroupRow>* groups_;
  KeyedListModel<TimingBillRow>* rows_;
  KeyedListModel<TimingBalanceLine>* balance_;
  NotifyGroups notify_{&CustomerPaymentTimingState::frameChanged, &CustomerPaymentTimingState::replyChanged,
                       &CustomerPaymentTimingState::flagsChanged, &CustomerPaymentTimingState::textsChanged};
};
