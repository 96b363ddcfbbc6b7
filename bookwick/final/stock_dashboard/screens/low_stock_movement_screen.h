#pragma once
// One item's stock over one period ("Stock movement"): stock in hand and its cover, received and issued by
// month, stock left at each month end, the highest-selling customer and open orders, each leading to its
// evidence; and the two evidence pages: one month's movements ("Apr 2025 movements"), and the open order lines
// or the top customer's bills. Only the movement page reads (LowStockApi.movement); the others show what it
// hands over, and every line opens its voucher through the universal drilldown over the same call route.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class DialogHost;
struct FinalDatePickerInputs;

// What the movement, month and evidence pages reach outside themselves; each member's own body is the
// program's own, a test derives and overrides.
class StockMovementPageServices {
 public:
  StockMovementPageServices() = default;
  virtual ~StockMovementPageServices() = default;
  StockMovementPageServices(const StockMovementPageServices&) = delete;
  StockMovementPageServices& operator=(const StockMovementPageServices&) = delete;

  virtual void open(QString id, QVariantMap properties);
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  // Checks one voucher against the item and its month (StockMovementApi.voucher); throws when it does not match.
  virtual QCoro::Task<void> checkVoucher(CallRoutePtr rpc, QString companyGuid, QString fromYmd, QString itemGuid, QString toYmd,
                                         QString voucherGuid);
  // Opens one voucher through the universal drilldown and completes when it closes.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, CallRoutePtr rpc);
  // The month page's notice: "This voucher could not be opened. Please retry." for 4 s.
  virtual void notify(QObject* context, QString message);
};

using StockMovementPageServicesPtr = std::shared_ptr<StockMovementPageServices>;

namespace stock_movement_pages {
// The period line of the movement pages: "01-Apr-2025 – 30-Jun-2025 · All godowns".
QString periodLine(const QString& fromYmd, const QString& toYmd);
// A month page's quantity: stockSummaryQuantity of a decimal text, a space and the unit ("—" for any other value).
QString quantity(const Json& value, const QString& unit);
inline const QString kVoucherFailed = QStringLiteral("This voucher could not be opened. Please retry.");
}  // namespace stock_movement_pages

// One month of the movement charts: its bar pair, its point on the closing line and what each says aloud.
struct StockMovementMonth {
  QString month;
  int index = 0;
  QString label;
  QVariant received, issued;  // the month's quantities, or null
  bool gap = false;
  QString spoken, lineSpoken;
  bool operator==(const StockMovementMonth&) const = default;
};

// The highest-selling customer card; not shown when the reply ranks none.
struct LowStockCustomer {
  Q_GADGET
  QML_VALUE_TYPE(lowStockCustomer)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
 public:
  bool shown = false;
  QString name;
  QString line;
  QString compact;
  QString exact;
  bool operator==(const LowStockCustomer&) const = default;
};

// The page's texts and chart values once a reply is shown (`shown`); its months are `months`.
struct LowStockMovementContent {
  Q_GADGET
  QML_VALUE_TYPE(lowStockMovementContent)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString inStock MEMBER inStock)
  Q_PROPERTY(QString cover MEMBER cover)
  Q_PROPERTY(bool monthsEmpty MEMBER monthsEmpty)
  Q_PROPERTY(QString unitLine MEMBER unitLine)
  Q_PROPERTY(QString partialNote MEMBER partialNote)
  Q_PROPERTY(QString latestPoint MEMBER latestPoint)
  Q_PROPERTY(QString stateNote MEMBER stateNote)
  Q_PROPERTY(QString axisHigh MEMBER axisHigh)
  Q_PROPERTY(QString axisLow MEMBER axisLow)
  Q_PROPERTY(QList<qreal> rangeValues MEMBER rangeValues)
  Q_PROPERTY(QList<qreal> closing MEMBER closing)
  Q_PROPERTY(QString firstValue MEMBER firstValue)
  Q_PROPERTY(LowStockCustomer customer MEMBER customer)
  Q_PROPERTY(QString salesNote MEMBER salesNote)
  Q_PROPERTY(QString purchaseNote MEMBER purchaseNote)
 public:
  bool shown = false;
  QString name;
  QString inStock;
  QString cover;
  bool monthsEmpty = false;
  QString unitLine;
  QString partialNote;
  QString latestPoint;
  QString stateNote;
  QString axisHigh;
  QString axisLow;
  QList<qreal> rangeValues;
  QList<qreal> closing;
  QString firstValue;
  LowStockCustomer customer;
  QString salesNote;
  QString purchaseNote;
  bool operator==(const LowStockMovementContent&) const = default;
};

class LowStockMovementScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLineText NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(LowStockMovementContent content READ content NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(bool noItem READ noItem NOTIFY changed)

 public:
  explicit LowStockMovementScreenState(QObject* parent = nullptr);
  void setServices(StockMovementPageServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, itemGuid, fromYmd, toYmd, call / api / rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void openMonth(int index, const QString& series);
  Q_INVOKABLE void openOrders();
  Q_INVOKABLE void openBills();
  Q_INVOKABLE void openSnapshot();
  Q_INVOKABLE void openInformation();
  // The charts' slots at a width and text scale: {axis, content, slot, swipe}.
  Q_INVOKABLE static QVariantMap barSlots(double width, int months, double textScale);
  Q_INVOKABLE static QVariantMap lineSlots(double width, int months, double textScale);
  Q_INVOKABLE static QString tapSeries(double xInSlot, double slotWidth);
  Q_INVOKABLE static bool largeText(double textScale);
  void changePeriod(const FinalDateSelection& selection);
  QCoro::Task<void> choosePeriodFlow();

  QString companyName() const { return companyName_; }
  QString periodLineText() const { return stock_movement_pages::periodLine(period_.fromYmd, period_.toYmd); }
  bool failed() const { return status() == Status::Failed; }
  bool hasReply() const { return reply_.has_value(); }
  // Opened without an item (by its id alone): nothing to read.
  bool noItem() const { return opened_ && itemGuid_.isEmpty(); }
  LowStockMovementContent content() const { return content_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<StockMovementMonth>& monthList() const { return months_->rows(); }
  const FinalDateSelection& period() const { return period_; }
  int readCount() const { return reads_; }
  QStringList informationParagraphs() const;

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_ && !itemGuid_.isEmpty(); }
  void statusSettled() override;

 private:
  void read();
  void rebuild();
  QVariantMap handOn() const;

  StockMovementPageServicesPtr services_ = std::make_shared<StockMovementPageServices>();
  bool opened_ = false;
  QString companyGuid_, companyName_, itemGuid_, inFrom_, inTo_;
  FinalDateSelection period_;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  LowStockMovementContent content_;
  KeyedListModel<StockMovementMonth>* months_;
  int reads_ = 0;
};

struct StockMovementLine {
  QString key, voucherGuid, number, dateLine, party, godown, received, issued, occurrences;
  bool opening = false;
  bool operator==(const StockMovementLine&) const = default;
};

// A label and its quantity on the month page ("Opening stock", "12 kg").
struct StockMonthFact {
  QString label, value;
  bool operator==(const StockMonthFact&) const = default;
};

// One month's movements of the item; lists switch by chip without a read.
class LowStockMonthScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
  Q_PROPERTY(QString dates READ dates NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* facts READ facts CONSTANT)
  Q_PROPERTY(QString series READ series NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit LowStockMonthScreenState(QObject* parent = nullptr);
  void setServices(StockMovementPageServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, itemGuid, itemName, unit, month (the month's map as JSON text), series, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void chooseSeries(const QString& series);
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  QCoro::Task<void> openVoucherFlow(QString voucherGuid);

  QString title() const;
  QString companyName() const { return companyName_; }
  QString itemName() const { return itemName_; }
  QString dates() const;
  KeyedListModelBase* facts() const { return facts_; }
  const std::vector<StockMonthFact>& factList() const { return facts_->rows(); }
  QString series() const { return series_; }
  QString emptyText() const;
  bool opening() const { return !openingGuid_.isEmpty(); }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockMovementLine>& lineList() const { return lines_->rows(); }

 Q_SIGNALS:
  void changed();

 private:
  void rebuild();
  StockMovementPageServicesPtr services_ = std::make_shared<StockMovementPageServices>();
  QString companyGuid_, companyName_, itemGuid_, itemName_, unit_, series_ = QStringLiteral("closing"), openingGuid_;
  Json month_ = Json::object();
  CallRoutePtr rpc_;
  KeyedListModel<StockMovementLine>* lines_;
  KeyedListModel<StockMonthFact>* facts_;
};

struct StockEvidenceLine {
  QString key, voucherGuid, number, date, detail, figure, amount;
  bool operator==(const StockEvidenceLine&) const = default;
};

// An open order whose pending quantity cannot be established.
struct StockEvidenceCheck {
  QString key, title, subtitle, voucherGuid;
  bool operator==(const StockEvidenceCheck&) const = default;
};

// The open order lines of the item, or the top customer's bills of it; no state of its own.
class LowStockEvidenceScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString subheading READ subheading NOTIFY changed)
  Q_PROPERTY(QString amount READ amount NOTIFY changed)
  Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* checks READ checks CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit LowStockEvidenceScreenState(QObject* parent = nullptr);
  void setServices(StockMovementPageServicesPtr services) { services_ = std::move(services); }
  // title, kind ("orders" or "bills"), companyGuid, companyName, heading, subheading, lines, checks (JSON texts),
  // notes, amount, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);

  QString title() const { return title_; }
  QString companyName() const { return companyName_; }
  QString heading() const { return heading_; }
  QString subheading() const { return subheading_; }
  QString amount() const { return amount_; }
  QStringList notes() const { return notes_; }
  QString emptyText() const;
  KeyedListModelBase* checks() const { return checks_; }
  const std::vector<StockEvidenceCheck>& checkList() const { return checks_->rows(); }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockEvidenceLine>& lineList() const { return lines_->rows(); }

 Q_SIGNALS:
  void changed();

 private:
  StockMovementPageServicesPtr services_ = std::make_shared<StockMovementPageServices>();
  QString title_, kind_, companyGuid_, companyName_, heading_, subheading_, amount_;
  QStringList notes_;
  KeyedListModel<StockEvidenceCheck>* checks_;
  CallRoutePtr rpc_;
  KeyedListModel<StockEvidenceLine>* lines_;
};
