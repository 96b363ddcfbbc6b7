#pragma once
// "Buying & payment": one customer's sales including GST against cash and bank received, month by month, the
// closing balance at each month end, the overdue headline with the habit behind the due dates, and the
// vouchers behind every figure ("customer.buying_payment_trend"). A reply is shown only when it names its
// question and page and echoes the company and ledger. The supporting vouchers are a page of their own; a row
// opens its voucher only inside the screen's company and customer ledger, after the server confirms it.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/position/customer_position_picking.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointF>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class DialogHost;

// The six-month windows of the bars, aligned to multiples of 6 from the oldest month.
struct TrendMonthWindows {
  static constexpr int kSize = 6;
  // The window holding the last month: the largest multiple of 6 not above count − 1 (0 for none).
  static int startForLast(int count);
  static int end(int start, int count) { return std::min(start + kSize, count); }
  static bool paging(int count) { return count > kSize; }
  static bool earlierEnabled(int start) { return start > 0; }
  static bool laterEnabled(int start, int count) { return start + kSize < count; }
  // Six back, held to 0..count − 1 (0 when there is no month).
  static int earlier(int start, int count);
  static int later(int start) { return start + kSize; }
};

// A bar's fill: a signed fraction of the half-height, held to −1..1, above or below the middle line.
struct TrendBarGeometry {
  double top = 0, height = 0;  // the filled part, from the top of the bar
  static TrendBarGeometry of(double fraction, double barHeight);
  bool operator==(const TrendBarGeometry&) const = default;
};

// The closing line: one point per month, held to 0..1; a single point at the left edge.
struct ClosingLineGeometry {
  static std::vector<QPointF> points(const std::vector<double>& values, double width, double height);
};

namespace buying_payment {
QString habitLabel(const QString& source);
// "5 March 2025" for a real day; "—" otherwise.
QString fullDate(const QString& ymd);
// A month map's closing_point_fraction: a number or numeric text held to 0..1, else 0.5.
double closingPoint(const Json& month);
// A bar fraction: held to −1..1; none when absent or unreadable ("?").
std::optional<double> barFraction(const Json& month, const char* key);
}  // namespace buying_payment

struct MonthSlot {
  QString key;  // "buying-payment-month-" and the month key
  // Its place in the window, the model's key: paging keeps the six delegates and changes their figures.
  int position = 0;
  QString axisLabel, label;
  int index = 0;
  bool selected = false, salesKnown = false, receiptsKnown = false;
  double sales = 0, receipts = 0;
  bool operator==(const MonthSlot&) const = default;
};

// What the trend and its support list reach outside themselves; each member's own body is the program's own,
// and a test derives and overrides what it substitutes.
class BuyingPaymentServices {
 public:
  BuyingPaymentServices() = default;
  virtual ~BuyingPaymentServices() = default;
  BuyingPaymentServices(const BuyingPaymentServices&) = delete;
  BuyingPaymentServices& operator=(const BuyingPaymentServices&) = delete;

  // The picker over the chain's route; the chosen row, or none.
  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  virtual void openPage(QString id, QVariantMap properties);
  // The information sheet and the month's details sheet.
  virtual QCoro::Task<void> information(DialogHost* host, QString title, QString basisLine, Json answer,
                                        Json fieldNotes, QString cutoffNote);
  virtual void notice(QObject* context, QString text);
  // The voucher road (openCustomerVoucher).
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                        QString voucherGuid, Json request, CallRoutePtr rpc,
                                        std::function<bool()> canPresent);
};

using BuyingPaymentServicesPtr = std::shared_ptr<BuyingPaymentServices>;

struct BuyingPaymentHeadline {
  Q_GADGET
  QML_VALUE_TYPE(customerBuyingPaymentHeadline)
  Q_PROPERTY(QString asOnCaption MEMBER asOnCaption)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString overdueNote MEMBER overdueNote)
  Q_PROPERTY(QString unassessed MEMBER unassessed)
  Q_PROPERTY(bool overdueShown MEMBER overdueShown)
  Q_PROPERTY(QString habitLine MEMBER habitLine)
  Q_PROPERTY(QString overdueCompact MEMBER overdueCompact)
  Q_PROPERTY(QString overdueExact MEMBER overdueExact)
  Q_PROPERTY(QString sinceValue MEMBER sinceValue)
  Q_PROPERTY(QString sinceDetail MEMBER sinceDetail)
  Q_PROPERTY(QString salesSinceCompact MEMBER salesSinceCompact)
  Q_PROPERTY(QString salesSinceExact MEMBER salesSinceExact)
  Q_PROPERTY(QString salesSinceButton MEMBER salesSinceButton)
  Q_PROPERTY(bool salesSinceEnabled MEMBER salesSinceEnabled)
  Q_PROPERTY(QString overdueBillsButton MEMBER overdueBillsButton)
  Q_PROPERTY(bool overdueBillsEnabled MEMBER overdueBillsEnabled)
  Q_PROPERTY(QString lastReceipt MEMBER lastReceipt)
 public:
  QString asOnCaption, headline, overdueNote, unassessed;
  bool overdueShown = false;
  QString habitLine, overdueCompact, overdueExact, sinceValue, sinceDetail, salesSinceCompact, salesSinceExact, salesSinceButton;
  bool salesSinceEnabled = false;
  QString overdueBillsButton;
  bool overdueBillsEnabled = false;
  QString lastReceipt;
  bool operator==(const BuyingPaymentHeadline&) const = default;
};

struct BuyingPaymentMonth {
  Q_GADGET
  QML_VALUE_TYPE(customerBuyingPaymentMonth)
  Q_PROPERTY(bool hasMonths MEMBER hasMonths)
  Q_PROPERTY(QString partialCaption MEMBER partialCaption)
  Q_PROPERTY(QString selectedLabel MEMBER selectedLabel)
  Q_PROPERTY(QString selectedWhere MEMBER selectedWhere)
  Q_PROPERTY(QString salesCompact MEMBER salesCompact)
  Q_PROPERTY(QString salesExact MEMBER salesExact)
  Q_PROPERTY(QString receiptsCompact MEMBER receiptsCompact)
  Q_PROPERTY(QString receiptsExact MEMBER receiptsExact)
  Q_PROPERTY(bool salesSupport MEMBER salesSupport)
  Q_PROPERTY(bool receiptsSupport MEMBER receiptsSupport)
  Q_PROPERTY(bool pagingShown MEMBER pagingShown)
  Q_PROPERTY(bool earlierEnabled MEMBER earlierEnabled)
  Q_PROPERTY(bool laterEnabled MEMBER laterEnabled)
  Q_PROPERTY(QString closingDate MEMBER closingDate)
  Q_PROPERTY(QString closingCompact MEMBER closingCompact)
  Q_PROPERTY(QString closingExact MEMBER closingExact)
 public:
  bool hasMonths = false;
  QString partialCaption, selectedLabel, selectedWhere, salesCompact, salesExact, receiptsCompact, receiptsExact;
  bool salesSupport = false, receiptsSupport = false, pagingShown = false, earlierEnabled = false, laterEnabled = false;
  QString closingDate, closingCompact, closingExact;
  bool operator==(const BuyingPaymentMonth&) const = default;
};

class CustomerBuyingPaymentTrendScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY frameChanged)
  // asOnCaption, headline, overdueNote, unassessed, overdueShown, habitLine, overdueCompact, overdueExact,
  // sinceValue, sinceDetail, salesSinceCompact, salesSinceExact, salesSinceButton, salesSinceEnabled,
  // overdueBillsButton, overdueBillsEnabled, lastReceipt
  Q_PROPERTY(BuyingPaymentHeadline headline READ headline NOTIFY headlineChanged)
  // partialCaption, selectedLabel, selectedWhere, salesCompact, salesExact, receiptsCompact, receiptsExact,
  // salesSupport, receiptsSupport, pagingShown, earlierEnabled, laterEnabled, closingDate, closingCompact,
  // closingExact, hasMonths
  Q_PROPERTY(BuyingPaymentMonth month READ month NOTIFY monthChanged)
  Q_PROPERTY(QList<qreal> closingValues READ closingValues NOTIFY monthChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY monthChanged)
  Q_PROPERTY(KeyedListModelBase* monthSlots READ monthSlots CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool factsStacked READ factsStacked NOTIFY layoutChanged)
  Q_PROPERTY(bool metricsStacked READ metricsStacked NOTIFY layoutChanged)
 public:
  enum class Body { NoCustomer, Loading, Failed, Nothing, Unavailable, Report };
  Q_ENUM(Body)
  explicit CustomerBuyingPaymentTrendScreenState(QObject* parent = nullptr);
  void setServices(BuyingPaymentServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customer / customerName, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, QString ledgerGuid,
            QString customerName, CallRoutePtr rpc);
  Q_INVOKABLE void start();
  Q_INVOKABLE void chooseCustomer();
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void earlierMonths();
  Q_INVOKABLE void laterMonths();
  // "sales", "receipts", "since", "overdue"
  Q_INVOKABLE void openSupport(const QString& which);
  Q_INVOKABLE void showMonthDetails();
  Q_INVOKABLE void showInformation();

  Json request() const;
  Body body() const;
  QString companyName() const { return companyName_; }
  QString customerName() const { return customerName_; }
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }
  FinalDateSelection periodSelection() const;
  QString unavailableText() const;
  bool hasReply() const { return reply_.has_value(); }
  BuyingPaymentHeadline headline() const;
  BuyingPaymentMonth month() const;
  QList<qreal> closingValues() const;
  int selectedIndex() const;
  int windowStart() const { return windowStart_; }
  KeyedListModelBase* monthSlots() const { return slots_; }
  const std::vector<MonthSlot>& slotList() const { return slots_->rows(); }
  double layoutWidth() const { return layout_.width; }
  void setLayoutWidth(double w);
  double textScale() const { return layout_.textScale; }
  void setTextScale(double s);
  bool factsStacked() const { return layout_.width - 32 < 360 || layout_.textScale > 1.2; }
  bool metricsStacked() const { return layout_.width - 64 < 320 || layout_.textScale > 1.2; }
  const std::optional<Json>& held() const { return reply_; }

 Q_SIGNALS:
  void frameChanged();
  void headlineChanged();
  void monthChanged();
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ && !ledgerGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;
  void statusSettled() override { changed(); }

 private:
  const Json& reply() const;
  const std::vector<Json>& months() const { return months_; }
  Json selectedMonth() const;
  void load();
  void changed();
  void rebuildSlots();

  BuyingPaymentServicesPtr services_ = std::make_shared<BuyingPaymentServices>();
  QString companyGuid_, companyName_, ledgerGuid_, customerName_, fromYmd_, toYmd_;
  std::optional<FinalDateSelection> selection_;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  std::vector<Json> months_;  // the reply's months, read once: every paging and selection walks them
  int selected_ = 0, windowStart_ = 0;
  bool started_ = false;
  customer_position::LayoutInputs layout_;
  KeyedListModel<MonthSlot>* slots_;
  NotifyGroups groups_{&CustomerBuyingPaymentTrendScreenState::frameChanged,
                       &CustomerBuyingPaymentTrendScreenState::headlineChanged,
                       &CustomerBuyingPaymentTrendScreenState::monthChanged};
};

struct SupportRow {
  QString key, viewKey, guid, title, amount, dateLine;
  bool openable = false, busy = false;
  QString journey, journeyAsOn, journeyAmount, party, billLabel;
  int index = 0;
  bool operator==(const SupportRow&) const = default;
};

// The vouchers behind one figure of the trend, five at first, ten more a tap.
class BuyingPaymentSupportState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)
  Q_PROPERTY(QVariant route READ route NOTIFY changed)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  explicit BuyingPaymentSupportState(QObject* parent = nullptr);
  void setServices(BuyingPaymentServicesPtr services) { services_ = std::move(services); }
  // title, companyName, companyGuid, ledgerGuid, note, rows (JSON text), rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString title, QString companyName, QString companyGuid, QString ledgerGuid, QString note,
            const Json& rows, CallRoutePtr rpc);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openRow(int index);
  QCoro::Task<void> openFlow(int index);

  QString title() const { return title_; }
  QString note() const { return note_; }
  QString companyName() const { return companyName_; }
  QString moreLabel() const;
  QVariant route() const;
  QString lastNotice() const { return lastNotice_; }
  QString busyGuid() const { return busy_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<SupportRow>& rowList() const { return rows_->rows(); }

 Q_SIGNALS:
  void changed();

 private:
  void show();
  BuyingPaymentServicesPtr services_ = std::make_shared<BuyingPaymentServices>();
  QString title_, companyName_, companyGuid_, ledgerGuid_, note_, busy_, lastNotice_;
  std::vector<Json> all_;
  CallRoutePtr rpc_;
  int visible_ = 5;
  KeyedListModel<SupportRow>* rows_;
};
