#pragma once
// The generic drill screen: the vouchers, bills or recorded item lines behind one figure of a generic
// answer (a row, the headline, or one voucher's item lines), and for the order question the detail of one
// sales order. The reply is read once, as it arrives, into the texts the view draws: a reply whose shape
// the screen could not draw fails the load there ("These entries could not be loaded.").
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/final_question_drill.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
// The inputs hold JSON maps by value; only the Question Bank's screens include this header.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

class FinalQuestionApi;

// What the screen is opened with, fixed for its life.
struct FinalQuestionDrillInputs {
  QString rowNoun = QStringLiteral("bill");
  QString questionId;
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  QString identity;
  Json selections;  // a map
  QString drillKind = QStringLiteral("row");
  Json parentRow;  // a map, "name" set to the row's label
  QString basisLine;
  std::optional<Json> quantity;  // the parent answer's quantity block
  std::optional<Json> mode;      // the parent answer's active mode
  // The opener's value fields, a map: "key" the parent row's value field, "drill_hero_value_field" the dotted
  // path of the hero value in the drill reply (the answer, else the reply itself), "drill_voucher_value_field"
  // each row's value field. Each one named here wins over the mode's and the reply block's.
  std::optional<Json> valueFields;
  std::shared_ptr<const FinalQuestionApi> api;  // none: the shared default API
};
Q_DECLARE_METATYPE(std::shared_ptr<const FinalQuestionApi>)

// The navigator's properties that open the drill screen on these inputs (maps as exact JSON texts).
QVariantMap finalQuestionDrillProperties(const FinalQuestionDrillInputs& inputs);
// Back from the properties: strings, maps as JSON texts or QVariantMaps, the API as a shared pointer to a
// FinalQuestionApi (const or not) or a call route.
FinalQuestionDrillInputs finalQuestionDrillInputs(const QVariantMap& properties);

// The journey of a bill as its link hands it on.
struct BillDueDateJourneyRequest {
  Json journey;  // a copy of the row's "due_date_journey"
  QString companyName;
  QString party;
  QString reference;
  QString asOn;
  Json amount;
  QString voucherGuid;  // empty: the journey offers no voucher to open
  QString companyGuid;
  CallRoutePtr call;  // what the journey reads more with
};

struct FinalQuestionDrillServices {
  std::function<void(QString companyGuid, QString companyName, QString voucherGuid)> openVoucher;
  // A further drill screen over this one (the "Item lines" of a voucher row).
  std::function<void(FinalQuestionDrillInputs inputs)> openDrill;
  std::function<void(Json snapshot)> openOrderSnapshot;
  std::function<void(QString companyGuid, QString voucherGuid, QDate day, QString companyName,
                     std::shared_ptr<const FinalQuestionApi> api)>
      openSalesBill;
  std::function<void(BillDueDateJourneyRequest request)> openJourney;
  // The program's own: each page by its screen id.
  static FinalQuestionDrillServices defaults();
};

// ---- what the screen draws, worked out from its inputs and the reply ---------------------------------------

struct DrillHeroView {
  QString title;  // the parent name in display case
  QString headline;
  std::optional<QString> exact;
  QString basisLine;
  QString period;
  QStringList facts;
};

struct DrillRowView {
  QString key;
  QString number;
  QString itemName;  // item lines only; empty when not shown
  QString party;     // empty when not shown
  QString date;
  QString value;
  QString meta;  // empty for none
  bool opensVoucher = false;
  bool itemLines = false;
  bool journey = false;
  bool operator==(const DrillRowView&) const = default;
};

struct DrillOrderLine {
  QString name;
  QString orderedQuantity;
  QString value;
  QString orderDate;
  QString fulfilled;
};

struct DrillLinkedDocument {
  QString number;
  QString kindLine;
};

// A line of the order as its card shows it (roles lineName, lineFields: label, value).
struct DrillOrderLineRow {
  QString key;  // its place in the order
  QString lineName;
  QVariantList lineFields;
  bool operator==(const DrillOrderLineRow&) const = default;
};

// A linked document as the list shows it.
struct DrillDocumentRow {
  QString key;  // its place in the list
  QString number, kindLine;
  bool operator==(const DrillDocumentRow&) const = default;
};

struct DrillOrderView {
  QString customer;
  std::vector<DrillOrderLine> lines;
  QString serviceTime;
  std::vector<DrillLinkedDocument> documents;
};

// Where a tap on a linked document leads.
struct DrillDocumentTarget {
  enum class Kind { OrderSnapshot, SalesBill, LedgerEntries } kind = Kind::LedgerEntries;
  QDate day;  // the bill's day
  QString voucherGuid;
  QString sheetTitle;
  QVariantList sheetLines;  // {name, amount}
};

namespace final_question_drill {
inline const QString kOrderQuestion = QStringLiteral("sales.order_service_time");
inline const QString kFailed = QStringLiteral("These entries could not be loaded.");
inline const QString kExportFailed = QStringLiteral("This export could not be loaded.");

// Throws FormatError when a member the screen draws has a kind it cannot show.
void checkForScreen(const FinalQuestionDrillResult& reply, const FinalQuestionDrillInputs& in);
QString title(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply);
QString rowsTitle(const FinalQuestionDrillInputs& in);
DrillHeroView hero(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply);
DrillRowView row(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row, int index);
QString rowValue(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row);
std::optional<QString> rowMeta(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row);
DrillOrderView order(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply);
DrillDocumentTarget documentTarget(const FinalQuestionDrillResult& reply, const Json& document);
// The inputs of the item-lines drill of a voucher row.
FinalQuestionDrillInputs itemLinesInputs(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply,
                                         const Json& row);
BillDueDateJourneyRequest journeyRequest(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply,
                                         const Json& row);
// The export's columns (each once) and rows (with "date" taken from "d" on item lines).
QStringList exportColumns(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply);
std::vector<Json> exportRows(const FinalQuestionDrillResult& reply);
}  // namespace final_question_drill

// The hero as the page reads it: title, headline, the exact amount (hasExact: there is one), basis line, period, facts.
struct QbDrillHero {
  Q_GADGET
  QML_VALUE_TYPE(qbDrillHero)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(bool hasExact MEMBER hasExact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QStringList facts MEMBER facts)
 public:
  QString title;
  QString headline;
  bool hasExact = false;
  QString exact;
  QString basisLine;
  QString period;
  QStringList facts;
  bool operator==(const QbDrillHero&) const = default;
};

// The order's detail as the page reads it: customer and time to full supply; its lines and linked documents
// are the state's `orderLines` and `orderDocuments`.
struct QbDrillOrder {
  Q_GADGET
  QML_VALUE_TYPE(qbDrillOrder)
  Q_PROPERTY(QString customer MEMBER customer)
  Q_PROPERTY(QString serviceTime MEMBER serviceTime)
 public:
  QString customer;
  QString serviceTime;
  bool operator==(const QbDrillOrder&) const = default;
};

class FinalQuestionDrillScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // Once the reply is in (`status` Loaded or Empty): the order's detail rather than the list.
  Q_PROPERTY(bool showsOrder READ showsOrder NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* actions READ actionsModel CONSTANT)
  Q_PROPERTY(QbDrillHero hero READ heroView NOTIFY changed)
  Q_PROPERTY(QString rule READ rule NOTIFY changed)
  Q_PROPERTY(QString unavailable READ unavailable NOTIFY changed)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QbDrillOrder order READ orderView NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* orderLines READ orderLines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* orderDocuments READ orderDocuments CONSTANT)
  Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY changed)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY changed)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY changed)

 public:
  explicit FinalQuestionDrillScreenState(QObject* parent = nullptr);
  ~FinalQuestionDrillScreenState() override;

  void setServices(FinalQuestionDrillServices services);
  // Sets the inputs and starts the first load.
  void setInputs(FinalQuestionDrillInputs inputs);
  // From the view's properties.
  Q_INVOKABLE void open(const QVariantMap& properties);

  // Reads again after a failure only.
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void action(const QString& name);
  Q_INVOKABLE void tapRow(int index);
  Q_INVOKABLE void openItemLines(int index);
  Q_INVOKABLE void openJourney(int index);
  Q_INVOKABLE void tapDocument(int index);

  // Public so that a test awaits them.
  QCoro::Task<void> exportFlow();
  QCoro::Task<void> informationFlow();
  QCoro::Task<void> documentFlow(int index);

  const FinalQuestionDrillInputs& inputs() const { return in_; }
  const FinalQuestionDrillResult* reply() const { return reply_.get(); }
  bool failed() const { return status() == Status::Failed; }
  // The last export's CSV (empty before one), as handed to the export sheet.
  const QString& lastExportCsv() const { return lastCsv_; }
  const QString& notice() const { return notice_; }

  QString title() const;
  bool showsOrder() const { return order_.has_value(); }
  // The bar's actions: open the voucher (an inventory line's drill), information, export.
  std::vector<QbBarAction> actions() const;
  KeyedListModelBase* actionsModel() const { return actions_; }
  QbDrillHero heroView() const;
  QString rule() const;
  QString unavailable() const;
  QString listTitle() const;
  QString emptyNote() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<DrillRowView>& rowViews() const { return rowViews_; }
  QbDrillOrder orderView() const;
  KeyedListModelBase* orderLines() const { return orderLines_; }
  const std::vector<DrillOrderLineRow>& orderLineRows() const { return orderLines_->rows(); }
  KeyedListModelBase* orderDocuments() const { return orderDocuments_; }
  const std::vector<DrillDocumentRow>& orderDocumentRows() const { return orderDocuments_->rows(); }
  QString loadingLabel() const { return QStringLiteral("Preparing supporting vouchers…"); }
  QString companyGuid() const { return in_.companyGuid; }
  QString fromYmd() const { return in_.fromYmd; }
  QString toYmd() const { return in_.toYmd; }

 Q_SIGNALS:
  void changed();
  // A short message for the page's snack bar.
  void noticeShown(const QString& text);

 protected:
  // The drill's read, and its check: a reply the screen could not draw fails the load.
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  std::shared_ptr<const FinalQuestionApi> api() const;
  void rebuild();
  const Json* rowAt(int index) const;

  FinalQuestionDrillServices services_;
  FinalQuestionDrillInputs in_;
  bool started_ = false;
  std::shared_ptr<const FinalQuestionDrillResult> reply_;
  DrillHeroView hero_;
  std::vector<DrillRowView> rowViews_;
  std::optional<DrillOrderView> order_;
  KeyedListModel<DrillRowView>* rows_;
  KeyedListModel<DrillOrderLineRow>* orderLines_;
  KeyedListModel<DrillDocumentRow>* orderDocuments_;
  KeyedListModel<QbBarAction>* actions_;
  QString lastCsv_;
  QString notice_;
};
