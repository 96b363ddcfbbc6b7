#pragma once
// How one customer's overdue amount moved between an earlier and a latest date ("customer.overdue_movement"):
// the reply is shown only when it names its question and echoes the company, ledger and both dates; then the
// headline, the two positions with their bars and the change, the two-point trend, the open exposure and the
// bills behind the movement. The bills lists and the open exposure are pages of their own over what the reply
// already holds; the only call they make opens a voucher.
#include "kits/final_shared/final_date_api.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/position/customer_position_picking.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointF>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class DialogHost;

namespace overdue_movement {
enum class Tone { Improved, Worsened, Neutral };
Tone toneOf(const QString& classification);
// "Not flagged", "Unchanged", "₹1.25 L lower"; empty when there is no change to tell.
QString changeText(const QString& classification, std::optional<double> change);
// The server's headline with its first "Overdue position" shortened to "Overdue".
QString headline(const QString& text);
QString billLabel(const Json& bill);
// cleared_amount, |movement_amount|, |net_movement_amount|, amount, current_amount, earlier_amount: the first present.
std::optional<double> billAmount(const Json& bill);
QString billSubtitle(const Json& bill);
// "Reduced by Receipt 42 · 05-Apr-2024"; "Added by Voucher" when nothing is known.
QString evidenceText(const QString& prefix, const Json& evidence);
// movement_bills.bill_count when it is a JSON integer, else 0.
int movementBillCount(const Json& reply);
QString movementBillsText(int count);
// The two dates' figures stack below 360 wide, or once a 12.5 font grows past 20.
bool singleColumn(double width, double textScale);
// The compact money split at its first space: ₹1.25 and L.
struct HeroParts {
  QString big, small;
};
HeroParts heroParts(std::optional<double> amount);
}  // namespace overdue_movement

// The two-point trend: drawable, the points on a drawing 68 high across `width`; else the flat placeholder.
struct OverdueTrendGeometry {
  static constexpr double kHeight = 68, kBaseline = 58, kRise = 40, kInset = 14;
  bool drawable = false;
  QPointF earlier, latest;
  static OverdueTrendGeometry of(bool drawable, double earlierAmount, double latestAmount, double width);
  bool operator==(const OverdueTrendGeometry&) const = default;
};

// What the movement and its exposure page reach outside themselves; each member's own body is the program's
// own, and a test derives and overrides what it substitutes.
class OverdueMovementServices {
 public:
  OverdueMovementServices() = default;
  virtual ~OverdueMovementServices() = default;
  OverdueMovementServices(const OverdueMovementServices&) = delete;
  OverdueMovementServices& operator=(const OverdueMovementServices&) = delete;

  // The picker over the chain's route; the chosen row, or none.
  virtual QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString companyGuid, QString companyName,
                                                               CallRoutePtr rpc);
  // A page of this area, or the ageing screen, by id.
  virtual void openPage(QString id, QVariantMap properties);
  virtual void notice(QObject* context, QString text);
  virtual QCoro::Task<void> rule(DialogHost* host, QString text);
};

using OverdueMovementServicesPtr = std::shared_ptr<OverdueMovementServices>;

// One date's overdue position.
struct OverduePositionView {
  Q_GADGET
  QML_VALUE_TYPE(customerOverduePositionView)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(bool history MEMBER history)
  Q_PROPERTY(QString heroBig MEMBER heroBig)
  Q_PROPERTY(QString heroSmall MEMBER heroSmall)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool barShown MEMBER barShown)
  Q_PROPERTY(double barFraction MEMBER barFraction)
 public:
  QString label, dateText;
  bool history = false;
  QString heroBig, heroSmall, exact;
  bool barShown = false;
  double barFraction = 0;
  bool operator==(const OverduePositionView&) const = default;
};

// One date's open exposure.
struct OverdueExposureView {
  Q_GADGET
  QML_VALUE_TYPE(customerOverdueExposureView)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool history MEMBER history)
 public:
  QString label, compact, exact;
  bool history = false;
  bool operator==(const OverdueExposureView&) const = default;
};

// One date's exposure card.
struct ExposureCardView {
  Q_GADGET
  QML_VALUE_TYPE(customerExposureCardView)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString overdue MEMBER overdue)
  Q_PROPERTY(bool smallShown MEMBER smallShown)
  Q_PROPERTY(QString small MEMBER small)
  Q_PROPERTY(QString notDue MEMBER notDue)
  Q_PROPERTY(bool dueNowShown MEMBER dueNowShown)
  Q_PROPERTY(QString dueNow MEMBER dueNow)
  Q_PROPERTY(bool unassessedShown MEMBER unassessedShown)
  Q_PROPERTY(QString unassessed MEMBER unassessed)
 public:
  QString title, compact, exact, overdue;
  bool smallShown = false;
  QString small, notDue;
  bool dueNowShown = false;
  QString dueNow;
  bool unassessedShown = false;
  QString unassessed;
  bool operator==(const ExposureCardView&) const = default;
};

class CustomerOverdueMovementScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // frame
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection mainSelection READ mainSelection NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparisonSelection READ comparisonSelection NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY frameChanged)
  // headline and positions
  Q_PROPERTY(QString headline READ headline NOTIFY positionsChanged)
  Q_PROPERTY(QString headlineCaption READ headlineCaption NOTIFY positionsChanged)
  Q_PROPERTY(QString exposureHeadline READ exposureHeadline NOTIFY positionsChanged)
  Q_PROPERTY(QString changeText READ changeText NOTIFY positionsChanged)
  Q_PROPERTY(int tone READ tone NOTIFY positionsChanged)
  Q_PROPERTY(OverduePositionView latest READ latest NOTIFY positionsChanged)
  Q_PROPERTY(OverduePositionView earlier READ earlier NOTIFY positionsChanged)
  // trend, exposure and the rows
  Q_PROPERTY(bool trendDrawable READ trendDrawable NOTIFY trendChanged)
  Q_PROPERTY(double trendEarlier READ trendEarlier NOTIFY trendChanged)
  Q_PROPERTY(double trendLatest READ trendLatest NOTIFY trendChanged)
  Q_PROPERTY(QString trendLabel READ trendLabel NOTIFY trendChanged)
  Q_PROPERTY(bool trendPartial READ trendPartial NOTIFY trendChanged)
  Q_PROPERTY(OverdueExposureView exposureLatest READ exposureLatest NOTIFY trendChanged)
  Q_PROPERTY(OverdueExposureView exposureEarlier READ exposureEarlier NOTIFY trendChanged)
  Q_PROPERTY(QString movementText READ movementText NOTIFY trendChanged)
  Q_PROPERTY(bool movementEnabled READ movementEnabled NOTIFY trendChanged)
  // layout
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool stacked READ stacked NOTIFY layoutChanged)

 public:
  enum class Body { NoCustomer, Loading, Failed, Nothing, Unavailable, Report };
  Q_ENUM(Body)
  enum ToneValue { Improved = 0, Worsened = 1, Neutral = 2 };
  Q_ENUM(ToneValue)

  explicit CustomerOverdueMovementScreenState(QObject* parent = nullptr);
  void setServices(OverdueMovementServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customer / customerName, rpc / call / api.
  // Reads when a customer is given; else the picker opens after the first frame (`start`).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd, QString ledgerGuid,
            QString customerName, CallRoutePtr rpc);
  // After the first frame: the picker when no customer is held.
  Q_INVOKABLE void start();
  Q_INVOKABLE void chooseCustomer();
  Q_INVOKABLE void applyDate(const QString& ymd, bool earlierDate);
  Q_INVOKABLE void applyMain(const QVariantMap& period) { applyDate(period.value(QStringLiteral("toYmd")).toString(), false); }
  Q_INVOKABLE void applyComparison(const QVariantMap& period) {
    applyDate(period.value(QStringLiteral("toYmd")).toString(), true);
  }
  Q_INVOKABLE void openLatest();
  Q_INVOKABLE void openEarlier();
  Q_INVOKABLE void openMovementBills();
  Q_INVOKABLE void openExposure();
  Q_INVOKABLE void openAgeing();
  Q_INVOKABLE void showRule();

  Json request() const;
  Body body() const;
  QString companyName() const { return companyName_; }
  QString customerName() const { return customerName_; }
  QString ledgerGuid() const { return ledgerGuid_; }
  QString earlierYmd() const { return earlierYmd_; }
  QString latestYmd() const { return latestYmd_; }
  FinalDateSelection mainSelection() const;
  FinalDateSelection comparisonSelection() const;
  QString unavailableText() const;
  QString lastNotice() const { return lastNotice_; }
  QString headline() const;
  QString headlineCaption() const;
  QString exposureHeadline() const;
  QString changeText() const;
  int tone() const;
  // label, dateText, history, heroBig, heroSmall, exact, barShown, barFraction, tappable
  OverduePositionView latest() const { return position(true); }
  OverduePositionView earlier() const { return position(false); }
  bool trendDrawable() const;
  double trendEarlier() const;
  double trendLatest() const;
  QString trendLabel() const;
  bool trendPartial() const;
  // label, compact, exact, history
  OverdueExposureView exposureLatest() const { return exposure(true); }
  OverdueExposureView exposureEarlier() const { return exposure(false); }
  QString movementText() const;
  bool movementEnabled() const { return overdue_movement::movementBillCount(reply()) > 0; }
  double layoutWidth() const { return layout_.width; }
  void setLayoutWidth(double w);
  double textScale() const { return layout_.textScale; }
  void setTextScale(double s);
  bool stacked() const { return overdue_movement::singleColumn(layout_.width, layout_.textScale); }
  const std::optional<Json>& held() const { return reply_; }
  int reads() const { return reads_; }

 Q_SIGNALS:
  void frameChanged();
  void positionsChanged();
  void trendChanged();
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ && !ledgerGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  const Json& reply() const;
  OverduePositionView position(bool latestDate) const;
  OverdueExposureView exposure(bool latestDate) const;
  QString classification() const;
  void load();
  void openBills(const QString& title, const QString& asOn, const Json& bills);
  void changed();

  OverdueMovementServicesPtr services_ = std::make_shared<OverdueMovementServices>();
  QString companyGuid_, companyName_, ledgerGuid_, customerName_, earlierYmd_, latestYmd_;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  bool started_ = false;
  int reads_ = 0;
  QString lastNotice_;
  customer_position::LayoutInputs layout_;
  NotifyGroups groups_{&CustomerOverdueMovementScreenState::frameChanged,
                       &CustomerOverdueMovementScreenState::positionsChanged,
                       &CustomerOverdueMovementScreenState::trendChanged};
};

// One line of a bills list: a bill, one of its due-date journey links, its reason, or one of its evidence rows.
struct OverdueBillItem {
  enum Kind { Bill = 0, Journey = 1, Reason = 2, Evidence = 3 };
  QString key, viewKey;  // viewKey: the object name a test finds it by
  int kind = Bill;
  QString title, subtitle, amount;
  QString voucherGuid;  // the voucher a tap opens; empty: none
  bool gapAfter = false, lastOfBill = false;
  // a journey link
  QString journey, asOn, journeyAmount, linkText, party, reference;
  bool operator==(const OverdueBillItem&) const = default;
};

// The bills list's one outside call; its own body is the program's own, and a test derives and overrides it.
class OverdueBillsServices {
 public:
  OverdueBillsServices() = default;
  virtual ~OverdueBillsServices() = default;
  OverdueBillsServices(const OverdueBillsServices&) = delete;
  OverdueBillsServices& operator=(const OverdueBillsServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                        VoucherDrilldownOptions options);
};

using OverdueBillsServicesPtr = std::shared_ptr<OverdueBillsServices>;

// The bills behind one overdue figure, as the movement reply gave them.
class OverdueBillsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(bool noBills READ noBills NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariant route READ route NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
 public:
  // OverdueBillItem::Kind, for the view.
  enum ItemKind { Bill = OverdueBillItem::Bill, Journey = OverdueBillItem::Journey, Reason = OverdueBillItem::Reason,
                  Evidence = OverdueBillItem::Evidence };
  Q_ENUM(ItemKind)
  explicit OverdueBillsScreenState(QObject* parent = nullptr);
  void setServices(OverdueBillsServicesPtr services) { services_ = std::move(services); }
  // title, asOnYmd, companyGuid, companyName, customerName, bills (a JSON list as text), rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString title, QString asOnYmd, QString companyGuid, QString companyName, QString customerName,
            const Json& bills, CallRoutePtr rpc);
  // Opens the voucher of a bill or evidence row; nothing while one opens.
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  QCoro::Task<void> voucherFlow(QString voucherGuid);

  QString title() const { return title_; }
  QString asOnLine() const;
  QString companyName() const { return companyName_; }
  bool noBills() const { return bills_.empty(); }
  bool busy() const { return busy_; }
  QVariant route() const;
  KeyedListModelBase* items() const { return items_; }
  const std::vector<OverdueBillItem>& itemList() const { return items_->rows(); }

 Q_SIGNALS:
  void changed();

 private:
  OverdueBillsServicesPtr services_ = std::make_shared<OverdueBillsServices>();
  QString title_, asOn_, companyGuid_, companyName_, customerName_;
  std::vector<Json> bills_;
  CallRoutePtr rpc_;
  bool busy_ = false;
  KeyedListModel<OverdueBillItem>* items_;
};

// "Open exposure": the latest and the earlier card over the movement reply.
class ExposureComparisonState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(bool comparable READ comparable NOTIFY changed)
  Q_PROPERTY(ExposureCardView latestCard READ latestCard NOTIFY changed)
  Q_PROPERTY(ExposureCardView earlierCard READ earlierCard NOTIFY changed)
 public:
  explicit ExposureComparisonState(QObject* parent = nullptr);
  void setServices(OverdueMovementServicesPtr services) { services_ = std::move(services); }
  // reply (JSON text), customerName, companyGuid, companyName, rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const Json& reply, QString customerName, QString companyGuid, QString companyName, CallRoutePtr rpc);
  Q_INVOKABLE void openSmallBalances(bool latestCard);

  QString customerName() const { return customerName_; }
  bool comparable() const;
  // title, compact, exact, overdue, smallShown, small, notDue, dueNowShown, dueNow, unassessedShown, unassessed
  ExposureCardView latestCard() const { return card(true); }
  ExposureCardView earlierCard() const { return card(false); }

 Q_SIGNALS:
  void changed();

 private:
  ExposureCardView card(bool latest) const;
  OverdueMovementServicesPtr services_ = std::make_shared<OverdueMovementServices>();
  Json reply_ = Json::object();
  QString customerName_, companyGuid_, companyName_;
  CallRoutePtr rpc_;
};
