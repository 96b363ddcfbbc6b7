/*
 * Loads the entries behind one figure of an answer and turns the reply into texts and list models
 * for the page. Inputs arrive as navigator properties, are turned back into a struct, and
 * setInputs() starts the load. fetch() asks for the drill, acceptOwnedReply() checks and keeps the
 * reply, and rebuild() derives the hero, rows and order from it before signalling a change. Taps
 * look up the raw reply row by the index of the drawn row, so reply and views must be rebuilt
 * together. Leaving the page goes through replaceable service functions, while information, ledger
 * entries and export open over it.
 */
#include "final/question_bank/final_question_drill_screen.h"
#include "final/question_bank/final_question_drill_parts.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "final/question_bank/sales_order_snapshot_screen.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/message_helper.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

#include <cmath>

using namespace Qt::StringLiterals;

// ---- properties --------------------------------------------------------------------------------------------

namespace {

QString jsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

// A missing, null or empty-text property gives no value, so it stays distinct from a map that is
// present but empty. The empty-text test is separate because in Qt 6 a variant holding a null
// QString does not itself count as null.
std::optional<Json> optionalMap(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return std::nullopt;
  return jsonMapFromVariant(v);
}

}  // namespace

// The inverse of finalQuestionDrillInputs(), so a key added here needs its reader there. A default
// Json is null, not an object, so selections or a parent row left unset are written as an empty
// object.
QVariantMap finalQuestionDrillProperties(const FinalQuestionDrillInputs& in) {
  QVariantMap p{{u"rowNoun"_s, in.rowNoun},
                {u"questionId"_s, in.questionId},
                {u"companyGuid"_s, in.companyGuid},
                {u"companyName"_s, in.companyName},
                {u"fromYmd"_s, in.fromYmd},
                {u"toYmd"_s, in.toYmd},
                {u"identity"_s, in.identity},
                {u"selections"_s, jsonText(in.selections.is_object() ? in.selections : Json::object())},
                {u"drillKind"_s, in.drillKind},
                {u"parentRow"_s, jsonText(in.parentRow.is_object() ? in.parentRow : Json::object())},
                {u"basisLine"_s, in.basisLine}};
  // Optional maps are written only when set. An absent key reads back as an invalid variant, which
  // optionalMap() turns into no value again.
  if (in.quantity) p.insert(u"quantity"_s, jsonText(*in.quantity));
  if (in.mode) p.insert(u"mode"_s, jsonText(*in.mode));
  if (in.valueFields) p.insert(u"valueFields"_s, jsonText(*in.valueFields));
  if (in.api) p.insert(u"api"_s, QVariant::fromValue(in.api));
  return p;
}

// Accepts properties from finalQuestionDrillProperties() as well as looser ones from other
// openers. Missing keys fall back to defaults instead of failing.
FinalQuestionDrillInputs finalQuestionDrillInputs(const QVariantMap& p) {
  FinalQuestionDrillInputs in;
  // The fallback applies only to a missing or null property. Without rowNoun the result is "bill",
  // but a rowNoun present as empty text stays empty.
  const auto text = [&p](const QString& key, const QString& otherwise = QString()) {
    const QVariant v = p.value(key);
    return v.isValid() && !v.isNull() ? v.toString() : otherwise;
  };
  in.rowNoun = text(u"rowNoun"_s, u"bill"_s);
  in.questionId = text(u"questionId"_s);
  in.companyGuid = text(u"companyGuid"_s);
  in.companyName = text(u"companyName"_s);
  in.fromYmd = text(u"fromYmd"_s);
  in.toYmd = text(u"toYmd"_s);
  in.identity = text(u"identity"_s);
  in.selections = jsonMapFromVariant(p.value(u"selections"_s));
  in.drillKind = text(u"drillKind"_s, u"row"_s);
  in.parentRow = jsonMapFromVariant(p.value(u"parentRow"_s));
  in.basisLine = text(u"basisLine"_s);
  in.quantity = optionalMap(p.value(u"quantity"_s));
  in.mode = optionalMap(p.value(u"mode"_s));
  in.valueFields = optionalMap(p.value(u"valueFields"_s));
  const QVariant api = p.value(u"api"_s);
  // Variant types are matched exactly by pointer type, so const and non-const API pointers are
  // tried in turn. A bare call route is wrapped in a new API object. If nothing matches, the API
  // stays null and api() later uses the shared one.
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    in.api = api.value<std::shared_ptr<const FinalQuestionApi>>();
  else if (api.canConvert<std::shared_ptr<FinalQuestionApi>>())
    in.api = api.value<std::shared_ptr<FinalQuestionApi>>();
  else if (api.canConvert<CallRoutePtr>())
    in.api = std::make_shared<const FinalQuestionApi>(api.value<CallRoutePtr>());
  return in;
}

// Each function navigates by screen id and captures nothing, so the set can be copied freely and
// outlive the state that uses it.
FinalQuestionDrillServices FinalQuestionDrillServices::defaults() {
  FinalQuestionDrillServices s;
  s.openVoucher = [](QString companyGuid, QString companyName, QString voucherGuid) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown, {{u"companyGuid"_s, companyGuid},
                                                                      {u"companyName"_s, companyName},
                                                                      {u"voucherGuid"_s, voucherGuid}});
  };
  // The nested drill takes the same properties round trip as the first one, so any input it needs
  // must survive finalQuestionDrillProperties().
  s.openDrill = [](FinalQuestionDrillInputs inputs) {
    Navigator::instance().open(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(inputs));
  };
  s.openOrderSnapshot = [](Json snapshot) {
    Navigator::instance().open(ScreenIds::salesOrderSnapshot, {{u"snapshot"_s, jsonText(snapshot)}});
  };
  // The bill is looked up in a window of a single day: 5 March 2024 gives "20240305" as both
  // fromDate and toDate.
  s.openSalesBill = [](QString companyGuid, QString voucherGuid, QDate day, QString companyName,
                       std::shared_ptr<const FinalQuestionApi> api) {
    const QString ymd = day.toString(u"yyyyMMdd"_s);
    // The route is taken from this pointer below, so a null API must be replaced first.
    if (!api) api = FinalQuestionApi::shared();
    // The page reads the bill on the question API's own road.
    Navigator::instance().open(ScreenIds::salesBillSnapshot,
                               {{u"companyGuid"_s, companyGuid},
                                {u"voucherGuid"_s, voucherGuid},
                                {u"fromDate"_s, ymd},
                                {u"toDate"_s, ymd},
                                {u"companyName"_s, companyName},
                                {u"loader"_s, QVariant::fromValue(api->requestRoute())}});
  };
  // The journey map and the amount travel as text. The call route is left out when null, so the
  // key's presence means there is one.
  s.openJourney = [](BillDueDateJourneyRequest r) {
    QVariantMap p{{u"journey"_s, jsonText(r.journey)},  {u"companyName"_s, r.companyName},
                  {u"companyGuid"_s, r.companyGuid},    {u"party"_s, r.party},
                  {u"reference"_s, r.reference},        {u"asOn"_s, r.asOn},
                  {u"amount"_s, json::textForm(r.amount)}, {u"voucherGuid"_s, r.voucherGuid}};
    if (r.call) p.insert(u"call"_s, QVariant::fromValue(r.call));
    Navigator::instance().open(ScreenIds::billDueDateJourney, p);
  };
  return s;
}

// ---- the state ---------------------------------------------------------------------------------------------

using namespace final_question_drill;

// Each model pairs the role names the view reads with struct members, plus a function giving a
// row's key. The models are created once and only their rows change, which is why the properties
// exposing them can be constant.
FinalQuestionDrillScreenState::FinalQuestionDrillScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<DrillRowView>(
          {{"rowKey", &DrillRowView::key},
           {"number", &DrillRowView::number},
           {"itemName", &DrillRowView::itemName},
           {"party", &DrillRowView::party},
           {"date", &DrillRowView::date},
           {"value", &DrillRowView::value},
           {"meta", &DrillRowView::meta},
           {"opensVoucher", &DrillRowView::opensVoucher},
           {"itemLines", &DrillRowView::itemLines},
           {"journey", &DrillRowView::journey}},
          [](const DrillRowView& r) { return r.key; }, this)),
      orderLines_(new KeyedListModel<DrillOrderLineRow>(
          {{"lineName", &DrillOrderLineRow::lineName}, {"lineFields", &DrillOrderLineRow::lineFields}},
          [](const DrillOrderLineRow& r) { return r.key; }, this)),
      orderDocuments_(new KeyedListModel<DrillDocumentRow>(
          {{"number", &DrillDocumentRow::number}, {"kindLine", &DrillDocumentRow::kindLine}},
          [](const DrillDocumentRow& r) { return r.key; }, this)),
      actions_(QbBarAction::model(this)) {
  setLogPrefix(u"[QB DRILL] "_s);
  services_ = FinalQuestionDrillServices::defaults();
  // The actions model has no change signal of its own in this class, so it is refilled on each
  // changed(). The actions therefore disappear when a load clears the reply and return when the
  // new one is accepted.
  connect(this, &FinalQuestionDrillScreenState::changed, this, [this] { actions_->setRows(actions()); });
}

FinalQuestionDrillScreenState::~FinalQuestionDrillScreenState() = default;

// Replaces the whole set, not single entries. A function left empty turns its tap into a no-op,
// since callers test it first.
void FinalQuestionDrillScreenState::setServices(FinalQuestionDrillServices services) { services_ = std::move(services); }

// The fallback is looked up on each call and not stored in the inputs, so inputs().api still shows
// whether the opener supplied one.
std::shared_ptr<const FinalQuestionApi> FinalQuestionDrillScreenState::api() const {
  return in_.api ? in_.api : FinalQuestionApi::shared();
}

// The inputs must be in place before the load begins, because the request is built from them. Both
// maps are forced to objects here so later code need not handle a null or a list.
void FinalQuestionDrillScreenState::setInputs(FinalQuestionDrillInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.selections.is_object()) in_.selections = Json::object();
  if (!in_.parentRow.is_object()) in_.parentRow = Json::object();
  setShown(true);
  started_ = true;
  // The base version is called by name because this class's retry() does nothing unless the last
  // load failed, which would block a first load.
  ScreenState::retry();
}

void FinalQuestionDrillScreenState::open(const QVariantMap& properties) {
  setInputs(finalQuestionDrillInputs(properties));
}

void FinalQuestionDrillScreenState::retry() {
  if (failed()) ScreenState::retry();
}

// Builds the same request as exportFlow(), without the export flag and with the selections exactly
// as opened.
QCoro::Task<Json> FinalQuestionDrillScreenState::fetch() {
  // Dropping the old reply and rebuilding first empties the lists and leaves a hero made from the
  // inputs alone. Otherwise old rows would stay tappable while new ones load.
  reply_.reset();
  rebuild();
  FinalQuestionDrillRequest request;
  request.companyGuid = in_.companyGuid;
  request.fromYmd = in_.fromYmd;
  request.identity = in_.identity;
  request.questionId = in_.questionId;
  request.selections = std::make_shared<const Json>(in_.selections);
  request.toYmd = in_.toYmd;
  request.drillKind = in_.drillKind;
  // The API's own road, held across the await: the page may go first.
  const CallRoutePtr route = api()->requestRoute();
  co_return co_await route->call(u"getFinalQuestionDrill"_s, FinalQuestionApi::drillParams(request));
}

// Returns whether there are rows. A reply without rows is still kept, so the hero, the unavailable
// reason and the bar actions can be drawn from it.
bool FinalQuestionDrillScreenState::acceptOwnedReply(Json& reply) {
  FinalQuestionDrillResult result = FinalQuestionDrillResult::fromReply(std::move(reply));
  // The check throws before reply_ is assigned, so a rejected reply never reaches the views or the
  // tap handlers.
  checkForScreen(result, in_);
  reply_ = std::make_shared<const FinalQuestionDrillResult>(std::move(result));
  rebuild();
  return !reply_->rows().empty();
}

// The error's detail goes to the log only; the page gets one fixed sentence.
QString FinalQuestionDrillScreenState::failureText(const std::exception& e) {
  vlog::print(u"[QB DRILL] load failed: "_s + ::errorText(e));
  return kFailed;
}

// Recomputes all drawn state from in_ and reply_, and accepts a null reply. It is the one place
// that fills the models, so call it whenever reply_ changes.
void FinalQuestionDrillScreenState::rebuild() {
  hero_ = hero(in_, reply_.get());
  std::vector<DrillRowView> views;
  // Cleared first, so that a missing or unavailable reply leaves no order behind and showsOrder()
  // turns false.
  order_.reset();
  if (reply_ && !reply_->unavailableReason()) {
    if (in_.questionId == kOrderQuestion) {
      order_ = order(in_, *reply_);
    } else {
      views.reserve(reply_->rows().size());
      int i = 0;
      // One view is made per reply row, in the same order. The tap handlers depend on this, as
      // they use one index for both lists; skipping or sorting rows here would open the wrong
      // voucher.
      for (const auto& r : reply_->rows()) views.push_back(row(in_, *reply_, *r, i++));
    }
  }
  // The copy is taken before the vector is moved into the model. The tap handlers read their flags
  // from this copy.
  rowViews_ = views;
  rows_->setRows(std::move(views));
  std::vector<DrillOrderLineRow> lines;
  std::vector<DrillDocumentRow> docs;
  if (order_) {
    // The key is the line's position, "0" for the first and "1" for the second, so two lines with
    // the same item name remain separate rows.
    for (const DrillOrderLine& l : order_->lines)
      lines.push_back({QString::number(lines.size()), l.name,
                       QVariantList{QVariantMap{{u"label"_s, u"Ordered quantity"_s}, {u"value"_s, l.orderedQuantity}},
                                    QVariantMap{{u"label"_s, u"Item value · excl. GST"_s}, {u"value"_s, l.value}},
                                    QVariantMap{{u"label"_s, u"Order date"_s}, {u"value"_s, l.orderDate}},
                                    QVariantMap{{u"label"_s, u"Fully supplied"_s}, {u"value"_s, l.fulfilled}}}});
    for (const DrillLinkedDocument& d : order_->documents)
      docs.push_back({QString::number(docs.size()), d.number, d.kindLine});
  }
  orderLines_->setRows(std::move(lines));
  orderDocuments_->setRows(std::move(docs));
  // Emitted last, once every member is updated, because listeners read the getters straight away.
  Q_EMIT changed();
}

// The namespace is spelled out because the member of the same name would hide the free function.
QString FinalQuestionDrillScreenState::title() const { return final_question_drill::title(in_, reply_.get()); }

// Empty until a reply is in. An unavailable reply still offers information and export.
std::vector<QbBarAction> FinalQuestionDrillScreenState::actions() const {
  std::vector<QbBarAction> out;
  if (!reply_) return out;
  const auto add = [&out](const QString& name, const QString& label, const QString& kind) {
    out.push_back({name, label, kind});
  };
  // The identity is what this action opens as a voucher, so it is offered only for item lines with
  // an identity, and not for the order question.
  if (reply_->presentation().rowGrain() == u"inventory_line" && in_.questionId != kOrderQuestion && !in_.identity.isEmpty())
    add(u"qbDrillOpenVoucher"_s, u"Open exact Tally voucher"_s, u"open"_s);
  add(u"qbDrillInformation"_s, u"About these figures"_s, u"info"_s);
  add(u"qbDrillExport"_s, u"Export complete drill"_s, u"share"_s);
  return out;
}

// The flag hasExact keeps "no exact amount" apart from an exact amount that is empty text, since
// both reach the page as an empty string.
QbDrillHero FinalQuestionDrillScreenState::heroView() const {
  return {.title = hero_.title,
          .headline = hero_.headline,
          .hasExact = hero_.exact.has_value(),
          .exact = hero_.exact.value_or(QString()),
          .basisLine = hero_.basisLine,
          .period = hero_.period,
          .facts = hero_.facts};
}

QString FinalQuestionDrillScreenState::rule() const {
  if (!reply_) return QString();
  return reply_->presentation().parentChildRule().value_or(QString());
}

// Empty text covers both no reply yet and a reply that is available.
QString FinalQuestionDrillScreenState::unavailable() const {
  return reply_ ? reply_->unavailableReason().value_or(QString()) : QString();
}

// The reply's grain wins over the inputs, so the title can change once the reply arrives.
QString FinalQuestionDrillScreenState::listTitle() const {
  if (reply_ && reply_->presentation().rowGrain() == u"inventory_line") return u"Recorded item lines"_s;
  return rowsTitle(in_);
}

QString FinalQuestionDrillScreenState::emptyNote() const {
  if (reply_ && reply_->presentation().rowGrain() == u"inventory_line") return u"No recorded item lines in this selection."_s;
  return u"No bills in this selection."_s;
}

QbDrillOrder FinalQuestionDrillScreenState::orderView() const {
  if (!order_) return {};
  return {.customer = order_->customer, .serviceTime = order_->serviceTime};
}

// The negative test comes before the cast, because -1 as size_t would be a huge number. The
// pointer refers into reply_ and must not be kept past the next load.
const Json* FinalQuestionDrillScreenState::rowAt(int index) const {
  if (!reply_ || index < 0 || size_t(index) >= reply_->rows().size()) return nullptr;
  return reply_->rows()[size_t(index)].get();
}

void FinalQuestionDrillScreenState::tapRow(int index) {
  const Json* r = rowAt(index);
  // The index is checked against the views as well: they are empty for the order question and for
  // an unavailable reply, even if the reply holds rows.
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].opensVoucher) return;
  if (services_.openVoucher)
    services_.openVoucher(in_.companyGuid, in_.companyName, json::textOf(*r, "voucher_guid"));
}

// Opens a further drill whose inputs are derived from this row. The itemLines flag worked out in
// row() decides whether the tap counts.
void FinalQuestionDrillScreenState::openItemLines(int index) {
  const Json* r = rowAt(index);
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].itemLines) return;
  if (services_.openDrill) services_.openDrill(itemLinesInputs(in_, *reply_, *r));
}

void FinalQuestionDrillScreenState::openJourney(int index) {
  const Json* r = rowAt(index);
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].journey) return;
  BillDueDateJourneyRequest request = journeyRequest(in_, *reply_, *r);
  // The journey reads on the API's customer route, not on the request route that fetch() uses.
  request.call = api()->customerRoute();
  if (services_.openJourney) services_.openJourney(std::move(request));
}

void FinalQuestionDrillScreenState::tapDocument(int index) { launchAndLog(documentFlow(index), u"[QB DRILL] "_s); }

QCoro::Task<void> FinalQuestionDrillScreenState::documentFlow(int index) {
  if (!reply_ || !reply_->answer() || !order_) co_return;
  // The index from the page is applied to the raw list in the answer, so the drawn documents must
  // keep that list's order and length.
  const Json* docs = json::array(*reply_->answer(), "linked_documents");
  if (!docs || index < 0 || size_t(index) >= docs->size()) co_return;
  // This reference points into reply_, which a new load resets. It is used only before the
  // co_await below; the target carries its own values.
  const Json& d = (*docs)[size_t(index)];
  const DrillDocumentTarget t = documentTarget(*reply_, d);
  switch (t.kind) {
    case DrillDocumentTarget::Kind::OrderSnapshot:
      if (services_.openOrderSnapshot) services_.openOrderSnapshot((*reply_->answer())["order_snapshot"]);
      co_return;
    case DrillDocumentTarget::Kind::SalesBill:
      if (services_.openSalesBill) services_.openSalesBill(in_.companyGuid, t.voucherGuid, t.day, in_.companyName, api());
      co_return;
    // Only this kind leaves the switch and goes on to the sheet; the other two hand over to a
    // service and finish.
    case DrillDocumentTarget::Kind::LedgerEntries:
      break;
  }
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Final/QuestionBank/DrillLedgerEntriesSheet.qml"_s);
  request.properties = {{u"title"_s, t.sheetTitle}, {u"lines"_s, t.sheetLines}};
  auto job = host->open(std::move(request));
  co_await std::move(job);
}

// The voucher action passes the drill's identity without checking it again, relying on actions()
// to offer it only when it is set. Unknown names do nothing.
void FinalQuestionDrillScreenState::action(const QString& name) {
  if (name == u"qbDrillOpenVoucher") {
    if (services_.openVoucher) services_.openVoucher(in_.companyGuid, in_.companyName, in_.identity);
  } else if (name == u"qbDrillInformation") {
    launchAndLog(informationFlow(), u"[QB DRILL] "_s);
  } else if (name == u"qbDrillExport") {
    launchAndLog(exportFlow(), u"[QB DRILL] "_s);
  }
}

QCoro::Task<void> FinalQuestionDrillScreenState::informationFlow() {
  if (!reply_) co_return;
  // Answer and information are copied out, with an empty object for a missing one.
  const Json answer = reply_->answer() ? *reply_->answer() : Json::object();
  const Json information = reply_->information() ? *reply_->information() : Json::object();
  auto job = showQbInformation(dialogs(), in_.basisLine, answer, information, OnbFmt::window(in_.fromYmd, in_.toYmd),
                               parentName(in_));
  co_await std::move(job);
}

// Reads the drill again with the export flag, builds the CSV and shows it in a sheet. The page may
// close during any wait, so members are touched after one only once stillShown() has confirmed the
// screen.
QCoro::Task<void> FinalQuestionDrillScreenState::exportFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Copied because in_ may be replaced or destroyed while the export waits; the columns and the
  // sheet's name must match the request that was sent.
  const FinalQuestionDrillInputs inputs = in_;
  FinalQuestionDrillRequest request;
  request.companyGuid = in_.companyGuid;
  request.fromYmd = in_.fromYmd;
  request.identity = in_.identity;
  request.questionId = in_.questionId;
  request.selections =
      std::make_shared<const Json>(reply_ ? overlaid(in_.selections, reply_->selections()) : in_.selections);
  request.toYmd = in_.toYmd;
  request.drillKind = in_.drillKind;
  request.exportCsv = true;
  // Holding the API here keeps it alive through the call even if the state goes away.
  const std::shared_ptr<const FinalQuestionApi> client = api();
  QString csv;
  bool ok = false;
  try {
    auto job = client->drill(std::move(request));
    const FinalQuestionDrillResult result = co_await std::move(job);
    // A refusal is thrown so that it takes the same path as a network or format error: logged,
    // then reported with the one export notice.
    if (result.unavailableReason()) throw RefusalError(*result.unavailableReason());
    if (!ScreenState::stillShown(self)) co_return;
    QStringList columns = exportColumns(inputs, result);
    std::vector<Json> rows = exportRows(result);
    // The CSV of a large drill is written off the UI thread.
    QFuture<QString> future = QtConcurrent::run(
        [columns = std::move(columns), rows = std::move(rows)] { return QbFields::csv(columns, rows); });
    // The worker owns the columns and rows moved into it, so it needs nothing from this object
    // while it runs.
    csv = co_await future;
    ok = true;
  } catch (const std::exception& e) {
    vlog::print(u"[QB DRILL] export failed: "_s + ::errorText(e));
  }
  // Checked again because the CSV step was another wait, and a failed request arrives here without
  // passing the check above.
  if (!ScreenState::stillShown(self)) co_return;
  if (!ok) {
    me->notice_ = kExportFailed;
    MessageHelper::show(me, MessageHelper::Kind::Error, kExportFailed, std::chrono::seconds(4));
    Q_EMIT me->noticeShown(kExportFailed);
    co_return;
  }
  // Stored before the sheet opens, so lastExportCsv() is already set while it is showing. Nothing
  // after the final wait touches the state.
  me->lastCsv_ = csv;
  auto sheet = showQbExport(me->dialogs(), csv, parentName(inputs));
  co_await std::move(sheet);
}
