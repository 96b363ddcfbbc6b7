#pragma once
// An item's purchase rate over a period: the latest month against the earliest, a chart of the weighted
// monthly rate with a selectable month, and the months, each opening its bills on a page of their own (whose
// bills open their vouchers). The page keeps its reply in the report state; a new period drops the old reply.
#include "core/call_route.h"
#include "core/json.h"
#include "final/purchase/screen/purchase_views.h"
#include "final/purchase/purchase_readers.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

// The rate page's comparison card: its headline, whether the comparison is there (then the latest rate
// and month, the change and the earlier rate), the basis and whether the reply explains itself.
struct PurchaseRateComparison {
  Q_GADGET
  QML_VALUE_TYPE(purchaseRateComparison)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(QString latest MEMBER latest)
  Q_PROPERTY(QString latestMonth MEMBER latestMonth)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString earlier MEMBER earlier)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(bool hasInfo MEMBER hasInfo)
 public:
  QString headline;
  bool available = false;
  QString latest, latestMonth, change, earlier, basis;
  bool hasInfo = false;
  bool operator==(const PurchaseRateComparison&) const = default;
};

// The rate chart's placing: its size, the rate labels' width, the plot's height, the grid lines (y, label),
// the month labels (x, text) and a point per month (x, y, usable, selected).
struct PurchaseRateGeometry {
  Q_GADGET
  QML_VALUE_TYPE(purchaseRateGeometry)
  Q_PROPERTY(double width MEMBER width)
  Q_PROPERTY(double height MEMBER height)
  Q_PROPERTY(double leftWidth MEMBER leftWidth)
  Q_PROPERTY(double plotHeight MEMBER plotHeight)
  Q_PROPERTY(QVariantList grid MEMBER grid)
  Q_PROPERTY(QVariantList labels MEMBER labels)
  Q_PROPERTY(QVariantList points MEMBER points)
 public:
  double width = 0, height = 0, leftWidth = 0, plotHeight = 0;
  QVariantList grid, labels, points;
  bool operator==(const PurchaseRateGeometry&) const = default;
};

// The selected month's tile under the chart.
struct PurchaseRateTile {
  Q_GADGET
  QML_VALUE_TYPE(purchaseRateTile)
  Q_PROPERTY(QString month MEMBER month)
  Q_PROPERTY(QString rate MEMBER rate)
  Q_PROPERTY(QString vouchers MEMBER vouchers)
 public:
  QString month, rate, vouchers;
  bool operator==(const PurchaseRateTile&) const = default;
};

// The chart block: its mode (PurchaseRateTrendScreenState::ChartMode), the message when there is no chart,
// else the unit line, whether it swipes, the selected position, the tile and the geometry.
struct PurchaseRateChartBlock {
  Q_GADGET
  QML_VALUE_TYPE(purchaseRateChartBlock)
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(QString unitLine MEMBER unitLine)
  Q_PROPERTY(bool swipe MEMBER swipe)
  Q_PROPERTY(int selected MEMBER selected)
  Q_PROPERTY(PurchaseRateTile tile MEMBER tile)
  Q_PROPERTY(PurchaseRateGeometry geometry MEMBER geometry)
 public:
  int mode = 0;
  QString message, unitLine;
  bool swipe = false;
  int selected = 0;
  PurchaseRateTile tile;
  PurchaseRateGeometry geometry;
  bool operator==(const PurchaseRateChartBlock&) const = default;
};

// The month's bills page: its dates, rate, message, the line for none and the bills (key, index, supplier,
// rate, message, quantity, date, voucher).
struct PurchaseRateMonthPage {
  Q_GADGET
  QML_VALUE_TYPE(purchaseRateMonthPage)
  Q_PROPERTY(QString dates MEMBER dates)
  Q_PROPERTY(QString rate MEMBER rate)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QVariantList bills MEMBER bills)
 public:
  QString dates, rate, message, empty;
  QVariantList bills;
  bool operator==(const PurchaseRateMonthPage&) const = default;
};

// The texts and geometry both pages draw, from the checked reply.
namespace purchase_rate_views {
// A rate as exact rupees, then " / <unit>" when the unit is a non-empty text; "—" for no rate.
QString rate(const Json& value, const Json& unit);
PurchaseRateComparison comparison(const Json& reply);
// One row per month: key, month, rate, message, vouchers.
QVariantList months(const Json& reply);
// The chart block.
PurchaseRateChartBlock chart(const Json& series, std::optional<int> remembered, double available, double textScale);
// The info map's texts in order.
QStringList info(const Json& reply);
// The month page: dates, rate, message, empty, bills (key, guid, supplier, rate, message, quantity, date, voucher).
PurchaseRateMonthPage monthPage(const Json& month);
}  // namespace purchase_rate_views

class PurchaseRateTrendScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString itemName READ itemName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY inputsChanged)
  Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
  Q_PROPERTY(PurchaseRateComparison comparison READ comparison NOTIFY answerChanged)
  // The month rows (row: key, index, month, rate, message, vouchers), keyed by month.
  Q_PROPERTY(KeyedListModelBase* months READ monthsModel CONSTANT)
  Q_PROPERTY(QStringList info READ info NOTIFY answerChanged)
  Q_PROPERTY(PurchasePalette colours READ colours CONSTANT)
  Q_PROPERTY(PurchaseRateChartBlock noChart READ noChart CONSTANT)
 public:
  // What the chart card shows: no usable month, months in different units, or the chart.
  enum ChartMode { NoChart, MixedUnits, Chart };
  Q_ENUM(ChartMode)

  explicit PurchaseRateTrendScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel (or itemName), fromYmd, toYmd, api (or call).
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close() { setShown(false); }
  Q_INVOKABLE void dateChanged(const QVariantMap& selection);
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  // The chart block at the width the page has; a tap (released at x) selects a usable month.
  Q_INVOKABLE PurchaseRateChartBlock chart(double available, double textScale) const;
  // The block drawn while the card is hidden.
  PurchaseRateChartBlock noChart() const { return {}; }
  Q_INVOKABLE void tapChart(double x, double available, double textScale);
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openSelected();

  QString companyName() const { return companyName_; }
  QString itemName() const { return itemName_; }
  FinalDateSelection period() const;
  bool hasAnswer() const { return reply_ != nullptr; }
  bool failed() const { return status() == Status::Failed; }
  PurchaseRateComparison comparison() const;
  QVariantList months() const;
  KeyedListModelBase* monthsModel() const { return months_; }
  QStringList info() const;
  static PurchasePalette colours();

  const PurchaseRateTrendScope& scope() const { return scope_; }
  const Json* reply() const { return reply_.get(); }
  std::optional<int> selected() const { return selected_; }
  void setServices(PurchaseQuestionServicesPtr services) { services_ = std::move(services); }

 Q_SIGNALS:
  void inputsChanged();
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return !scope_.companyGuid.isEmpty() && !scope_.itemGuid.isEmpty(); }
  QString failureText(const std::exception&) override { return QStringLiteral("Purchase rates could not be read."); }
  void statusSettled() override;

 private:
  PurchaseRateTrendScope scope_;
  FinalDateSelection period_;
  QString companyName_, itemName_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::shared_ptr<const Json> reply_;
  std::optional<int> selected_;
  QVariant api_;
  PurchaseQuestionServicesPtr services_ = std::make_shared<PurchaseQuestionServices>();
  KeyedListModel<PurchaseRowItem>* months_;
};

// The month's bills: the period of the month, its rate and each bill, a bill opening its voucher.
class PurchaseRateMonthBillsState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
  Q_PROPERTY(PurchaseRateMonthPage page READ page NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(PurchasePalette colours READ colours CONSTANT)
 public:
  explicit PurchaseRateMonthBillsState(QObject* parent = nullptr);

  // companyGuid, companyName, itemName, month (the row as JSON text), call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close() { setShown(false); }
  Q_INVOKABLE void openBill(int index);

  QString companyName() const { return companyName_; }
  QString itemName() const { return itemName_; }
  PurchaseRateMonthPage page() const { return page_; }
  bool opening() const { return opening_; }
  QString error() const { return error_; }
  static PurchasePalette colours();
  void setServices(PurchaseQuestionServicesPtr services) { services_ = std::move(services); }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> openTask(Json bill);
  QString companyGuid_, companyName_, itemName_;
  Json month_;
  PurchaseRateMonthPage page_;
  CallRoutePtr route_;
  bool opening_ = false;
  QString error_;
  PurchaseQuestionServicesPtr services_ = std::make_shared<PurchaseQuestionServices>();
};
