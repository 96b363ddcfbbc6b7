#pragma once
// How quickly one customer pays and whether that is getting slower, at one cut: the summary (the payment speed
// card) or the change view (the earlier and recent groups of paid bills, each bill opening its journey), with
// the closing and overdue card under both. The reply is checked whole before anything shows; the bill pages
// and the overdue bills open vouchers through the one road, answering a voucher outside the vouchers list's
// selection from report B4's drill.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final/customer_analysis/kit/customer_payment_speed_concern.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class DialogHost;

// The readers and small texts every payment speed page prints its rows with; none of them fails.
namespace payment_speed {
std::optional<QString> clean(const Json* value);
std::optional<double> number(const Json* value);
// A number rounded half away from zero; a text only when it is a whole number ("5.0" is none).
std::optional<qint64> integer(const Json* value);
Json map(const Json* value);
// A list's items, an item that is not a map becoming an empty record; anything else an empty list.
std::vector<Json> maps(const Json* value);
// "5 Mar 2025" (short: "5 Mar") for eight digits naming a real day; "—" for anything else.
QString date(const Json* value, bool shortForm = false);
QString range(const Json& group);
QString paymentDays(const Json* value);
QString paymentBillLabel(const Json& row);
QString rowKey(const Json& row);
QString voucherNumber(const Json& row);

// The whole-reply check of getFinalCustomerPaymentSpeed; FormatError with the check's sentence.
struct Asked {
  QString companyGuid, ledgerGuid, fromDate, toYmd;
  std::optional<qint64> sampleSize;
};
void checkReply(const Json& reply, const Asked& asked);
// The customer scope the reply's links work in; none when the reply does not name this customer and cut.
std::optional<CustomerSnapshotScope> historyScope(const Json& reply, const QString& companyGuid, const QString& ledgerGuid);
// An overdue row may open its journey: the journey names the scope's company, customer and selections and
// the row's voucher.
bool journeyFits(const Json& row, const std::optional<CustomerSnapshotScope>& scope);

// The overdue card's texts.
struct OverdueTexts {
  QString closingLabel, closingCompact, closingExact, closingCaption;
  QString overdueCompact, overdueExact, overdueCaption, overdueBasis, overdueRule;
  QString partial, unassessed, supportTitle, emptyText;
};
OverdueTexts overdueTexts(const Json& reply);
}  // namespace payment_speed

// The route a payment speed voucher opening reads through: every call as it is, except that a voucher check
// answering "not_in_selection" is answered from B4's drill for that voucher, once B4 confirms the scope.
CallRoutePtr paymentSpeedVoucherRoute(CallRoutePtr rpc, CustomerSnapshotScope scope, QString voucherGuid);

// What the payment speed pages reach outside themselves; each member's own body is the program's own, and a
// test derives and overrides what it substitutes.
class PaymentSpeedServices {
 public:
  PaymentSpeedServices() = default;
  virtual ~PaymentSpeedServices() = default;
  PaymentSpeedServices(const PaymentSpeedServices&) = delete;
  PaymentSpeedServices& operator=(const PaymentSpeedServices&) = delete;

  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  virtual QCoro::Task<std::optional<QString>> chooseDate(DialogHost* host, QString date);
  // Pushes a page by id (the payment status screen, the ledger, another payment speed screen, the bill pages).
  virtual void open(QString id, QVariantMap properties);
  virtual void information(DialogHost* host, QString title, QString basis, Json fields, QString footer);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
  virtual void notice(QObject* context, QString text);
};

using PaymentSpeedServicesPtr = std::shared_ptr<PaymentSpeedServices>;

// Opens a row's voucher: a one-row probe of the customer's vouchers, then the one road through
// paymentSpeedVoucherRoute; any failure ends in the notice while `view` is shown. A row whose scope names
// another company or customer than the screen's opens nothing. Completes when done.
QCoro::Task<void> openPaymentSpeedVoucher(QPointer<ScreenState> view, Json row, QString companyName,
                                          QString companyGuid, QString ledgerGuid, CallRoutePtr rpc,
                                          PaymentSpeedServicesPtr services);

struct PaymentSpeedBillTile {
  QString key, label, days, dateText, amount;
  bool operator==(const PaymentSpeedBillTile&) const = default;
};

struct PaymentSpeedIdentity {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentSpeedIdentity)
  Q_PROPERTY(QString asOnNote MEMBER asOnNote)
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(QString sampleText MEMBER sampleText)
  Q_PROPERTY(bool sampleEnabled MEMBER sampleEnabled)
 public:
  QString asOnNote, dateText, sampleText;
  bool sampleEnabled = false;
  bool operator==(const PaymentSpeedIdentity&) const = default;
};

struct PaymentSpeedOverdue {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentSpeedOverdue)
  Q_PROPERTY(QString closingLabel MEMBER closingLabel)
  Q_PROPERTY(QString closingCompact MEMBER closingCompact)
  Q_PROPERTY(QString closingExact MEMBER closingExact)
  Q_PROPERTY(QString closingCaption MEMBER closingCaption)
  Q_PROPERTY(QString overdueCompact MEMBER overdueCompact)
  Q_PROPERTY(QString overdueExact MEMBER overdueExact)
  Q_PROPERTY(QString overdueCaption MEMBER overdueCaption)
  Q_PROPERTY(QString overdueBasis MEMBER overdueBasis)
  Q_PROPERTY(QString overdueRule MEMBER overdueRule)
  Q_PROPERTY(QString partial MEMBER partial)
  Q_PROPERTY(QString unassessed MEMBER unassessed)
  Q_PROPERTY(QString supportTitle MEMBER supportTitle)
 public:
  QString closingLabel, closingCompact, closingExact, closingCaption, overdueCompact, overdueExact, overdueCaption, overdueBasis, overdueRule, partial, unassessed, supportTitle;
  bool operator==(const PaymentSpeedOverdue&) const = default;
};

struct PaymentSpeedGroup {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentSpeedGroup)
  Q_PROPERTY(QString earlierChip MEMBER earlierChip)
  Q_PROPERTY(QString recentChip MEMBER recentChip)
  Q_PROPERTY(bool earlierSelected MEMBER earlierSelected)
  Q_PROPERTY(QString typical MEMBER typical)
  Q_PROPERTY(QString range MEMBER range)
 public:
  QString earlierChip, recentChip;
  bool earlierSelected = false;
  QString typical, range;
  bool operator==(const PaymentSpeedGroup&) const = default;
};

struct PaymentSpeedSampleSheet {
  Q_GADGET
  QML_VALUE_TYPE(customerPaymentSpeedSampleSheet)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(int min MEMBER min)
  Q_PROPERTY(int max MEMBER max)
  Q_PROPERTY(int value MEMBER value)
  Q_PROPERTY(bool sliderEnabled MEMBER sliderEnabled)
 public:
  bool shown = false;
  int min = 0, max = 0, value = 0;
  bool sliderEnabled = false;
  bool operator==(const PaymentSpeedSampleSheet&) const = default;
};

class CustomerPaymentSpeedState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(bool changeView READ changeView NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY frameChanged)
  Q_PROPERTY(PaymentSpeedIdentity identity READ identity NOTIFY replyChanged)
  Q_PROPERTY(QString reasonText READ reasonText NOTIFY replyChanged)
  Q_PROPERTY(bool overdueShown READ overdueShown NOTIFY replyChanged)
  Q_PROPERTY(PaymentSpeedOverdue overdue READ overdue NOTIFY replyChanged)
  Q_PROPERTY(bool scopeShown READ scopeShown NOTIFY replyChanged)
  Q_PROPERTY(QString selected READ selected NOTIFY groupChanged)
  Q_PROPERTY(PaymentSpeedGroup group READ group NOTIFY groupChanged)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(QVariant answer READ answerValue NOTIFY replyChanged)
  Q_PROPERTY(PaymentSpeedSampleSheet sampleSheet READ sampleSheet NOTIFY replyChanged)

 public:
  enum class Phase { NoCustomer, Loading, Failed, Nothing, Available, Unavailable };
  Q_ENUM(Phase)

  struct Inputs {
    QString companyGuid, companyName, fromDate, toDate, ledgerGuid, customerName;
    CallRoutePtr rpc;
    bool changeView = false;
    std::optional<qint64> sampleSize;
    QString initialGroup = QStringLiteral("recent");
  };

  explicit CustomerPaymentSpeedState(QObject* parent = nullptr);
  void setServices(PaymentSpeedServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, fromDate / fromYmd, toDate / toYmd, ledgerGuid, customerName / customer,
  // rpc / call / api, changeView, sampleSize, initialGroup (else view).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(Inputs inputs);
  Q_INVOKABLE void close();

  Q_INVOKABLE void chooseGroup(const QString& group);
  Q_INVOKABLE void chooseCustomer();
  Q_INVOKABLE void chooseDate();
  Q_INVOKABLE void applySample(int value);
  Q_INVOKABLE void openBill(const QString& key);
  Q_INVOKABLE void openPaymentHistory();
  Q_INVOKABLE void openBalanceBills(const QString& status = QStringLiteral("open"));
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void openOverdueBills();
  Q_INVOKABLE void openInformation();
  Q_INVOKABLE void openOverdueInformation();
  // The card's own sheet: "Payment speed", the median basis, the as-on footer.
  Q_INVOKABLE void openConcernInformation();
  // Opened without a customer: the picker, once the page is on screen.
  Q_INVOKABLE void startPicking();

  QCoro::Task<void> chooseCustomerFlow();
  QCoro::Task<void> chooseDateFlow();
  Json request() const;

  Phase phase() const;
  QString title() const;
  bool changeView() const { return in_.changeView; }
  QString companyName() const { return in_.companyName; }
  QString customerName() const { return customerName_; }
  QString ledgerGuid() const { return ledgerGuid_; }
  QString toYmd() const { return toYmd_; }
  std::optional<qint64> sampleSize() const { return sampleSize_; }
  PaymentSpeedIdentity identity() const;
  QString reasonText() const;
  bool overdueShown() const;
  PaymentSpeedOverdue overdue() const;
  bool scopeShown() const { return scope().has_value(); }
  std::optional<CustomerSnapshotScope> scope() const;
  QString selected() const { return selected_; }
  PaymentSpeedGroup group() const;
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<PaymentSpeedBillTile>& billList() const { return bills_->rows(); }
  const Json* reply() const { return reply_ ? &*reply_ : nullptr; }
  QVariant answerValue() const;
  // min, max, value and whether the slider moves; empty when the sheet does not open.
  PaymentSpeedSampleSheet sampleSheet() const;
  // The properties "See payment history" pushes a second screen with.
  QVariantMap historyProperties() const;

 Q_SIGNALS:
  void frameChanged();
  void replyChanged();
  void groupChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return !ledgerGuid_.isEmpty(); }
  void statusSettled() override;

 private:
  Json shownGroup() const;
  void showGroup();

  Inputs in_;
  PaymentSpeedServicesPtr services_ = std::make_shared<PaymentSpeedServices>();
  QString ledgerGuid_, customerName_, toYmd_, selected_;
  std::optional<qint64> sampleSize_;
  std::optional<Json> reply_;
  Json asked_;
  bool picking_ = false;
  KeyedListModel<PaymentSpeedBillTile>* bills_;
  NotifyGroups notify_{&CustomerPaymentSpeedState::frameChanged, &CustomerPaymentSpeedState::replyChanged,
                       &CustomerPaymentSpeedState::groupChanged};
};

// The page a bill tile opens when its row carries no journey: the bill's days to pay and a note.
class PaymentSpeedBillDetailState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString daysLine READ daysLine NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
 public:
  explicit PaymentSpeedBillDetailState(QObject* parent = nullptr) : ScreenState(parent) {}
  // row (map or JSON text).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setRow(Json row);
  QString daysLine() const;
  QString asOnLine() const;
 Q_SIGNALS:
  void changed();
 private:
  Json row_ = Json::object();
};

struct PaymentSpeedOverdueEntry {
  QString key, title, caption, amount, basis, dueLine, overdueLine, unavailable;
  bool journey = false, tappable = false;
  QVariantMap dueJourney;
  bool operator==(const PaymentSpeedOverdueEntry&) const = default;
};

// The overdue bills list: one entry per overdue bill, each with its voucher line, due basis and due-date
// journey link, opening the bill's journey when it belongs to the scope, else its voucher.
class PaymentSpeedVoucherListState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool narrow READ narrow NOTIFY layoutChanged)
 public:
  explicit PaymentSpeedVoucherListState(QObject* parent = nullptr);
  void setServices(PaymentSpeedServicesPtr services) { services_ = std::move(services); }
  // title, companyName, companyGuid, ledgerGuid, emptyText, rows (list or JSON text), scope (map of the
  // scope's four keys), rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(QString title, QString companyName, QString companyGuid, QString ledgerGuid, QString emptyText,
                 std::vector<Json> rows, std::optional<CustomerSnapshotScope> scope, CallRoutePtr rpc);
  Q_INVOKABLE void tap(const QString& key);
  Q_INVOKABLE void openJourney(const QString& key);
  QCoro::Task<void> openVoucher(Json row);

  QString title() const { return title_; }
  QString emptyText() const { return emptyText_; }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<PaymentSpeedOverdueEntry>& entryList() const { return entries_->rows(); }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  // The amount under the caption: narrower than 360 or text above 1.3.
  bool narrow() const;
  BillVoucherOpener opener() const;

 Q_SIGNALS:
  void changed();
  void layoutChanged();

 private:
  void rebuild();
  const Json* rowOf(const QString& key) const;

  PaymentSpeedServicesPtr services_ = std::make_shared<PaymentSpeedServices>();
  QString title_, companyName_, companyGuid_, ledgerGuid_, emptyText_;
  std::vector<Json> rows_;
  std::optional<CustomerSnapshotScope> scope_;
  CallRoutePtr rpc_;
  double layoutWidth_ = 390, textScale_ = 1;
  KeyedListModel<PaymentSpeedOverdueEntry>* entries_;
};
