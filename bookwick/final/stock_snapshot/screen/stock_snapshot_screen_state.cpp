/*
 * Drives the snapshot page of one stock item. reads_ holds the data and reports through changed(),
 * which rebuilds the movement view and the cards from it. The builders' loose maps become typed
 * structs, so a card can be compared with its last value and signalled only when it differs.
 * Choices about the view alone, such as a tab, an open list or a row count, rebuild from the held
 * data, while a month, godown, date or further page hands a change to reads_. The sheets are
 * filled when they are opened and keep that content until the next opening.
 */
#include "final/stock_snapshot/screen/stock_snapshot_screen_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/stock_snapshot/stock_movement_card.h"
#include "final/stock_snapshot/stock_snapshot_cards.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "final/stock_snapshot/stock_snapshot_kit.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/stock_detail_kit.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The sheets and lists as the view reads them, from the cards' maps.
StockEntriesSheet stockEntriesOf(const QVariantMap& m) { return {m.value(u("title")).toString(), m.value(u("entries")).toList()}; }
StockBillSheet stockBillsOf(const QVariantMap& m) {
  return {m.value(u("title")).toString(), m.value(u("notes")).toStringList(), m.value(u("rows")).toList()};
}
// The map carries period and finished only when the card has them, so contains() gives the flag
// ahead of each. When a key is absent, value() gives an empty map and the nested part is filled
// with blanks. infoOpen comes from the page, not from the card.
StockRatesCard stockRatesOf(const QVariantMap& m, bool infoOpen) {
  const QVariantMap period = m.value(u("period")).toMap();
  const QVariantMap finished = m.value(u("finished")).toMap();
  return {m.value(u("title")).toString(),
          m.value(u("buying")).toBool(),
          m.value(u("averages")).toBool(),
          m.value(u("lines")).toList(),
          m.contains(u("period")),
          {period.value(u("button")).toString(), period.value(u("dated")).toBool(), period.value(u("notes")).toStringList()},
          m.contains(u("finished")),
          {finished.value(u("title")).toString(), finished.value(u("range")).toString(), finished.value(u("lines")).toList(),
           finished.value(u("note")).toString()},
          m.value(u("info")).toString(),
          infoOpen};
}
// A missing loadMore, panel or next reads as an empty map: its shown is false and its size or
// offset 0. A zero there means nothing by itself, which is why loadMoreGodowns() and nextBatches()
// test shown before they use the number.
StockGodownsCard stockGodownsOf(const QVariantMap& m) {
  const QVariantMap more = m.value(u("loadMore")).toMap();
  const QVariantMap panel = m.value(u("panel")).toMap();
  const QVariantMap next = panel.value(u("next")).toMap();
  return {m.value(u("title")).toString(),
          m.value(u("right")).toString(),
          m.value(u("rows")).toList(),
          m.value(u("notes")).toStringList(),
          {more.value(u("shown")).toBool(), more.value(u("enabled")).toBool(), more.value(u("size")).toLongLong()},
          {panel.value(u("shown")).toBool(), panel.value(u("loading")).toBool(), panel.value(u("rows")).toList(),
           panel.value(u("empty")).toBool(), {next.value(u("shown")).toBool(), next.value(u("offset")).toLongLong()},
           panel.value(u("note")).toString()}};
}
// The values are matched to the fields of StockMovementView by position. Many neighbours have the
// same type, so two texts or two flags swapped here would still compile and show in each other's
// place.
StockMovementView stockMovementOf(const QVariantMap& m) {
  const auto text = [&](const char* key) { return m.value(QLatin1String(key)).toString(); };
  const auto flag = [&](const char* key) { return m.value(QLatin1String(key)).toBool(); };
  const auto list = [&](const char* key) { return m.value(QLatin1String(key)).toList(); };
  const QVariantMap flow = m.value(u("flow")).toMap();
  return {text("heading"),
          text("unitCaption"),
          text("range"),
          list("legend"),
          list("columns"),
          flag("negative"),
          m.value(u("selectedGround")).value<QColor>(),
          m.value(u("selectedInk")).value<QColor>(),
          flag("hasSelection"),
          flag("showWindow"),
          text("windowRange"),
          flag("earlierEnabled"),
          flag("laterEnabled"),
          text("earlierMonth"),
          text("laterMonth"),
          list("toggles"),
          text("stripMonth"),
          list("strip"),
          m.contains(u("flow")),
          {flow.value(u("title")).toString(), flow.value(u("chip")).toString(), flow.value(u("partialNote")).toString(),
           flow.value(u("opening")).toString(), flow.value(u("closing")).toString(), flow.value(u("lines")).toList()},
          text("selectedMonth"),
          text("note")};
}
// The production card's rows with their type as the view compares it.
QVariantList stockProductionRowsOf(const QVariantList& rows) {
  // Built once, at the first call. The text under "type" is replaced by the enum's number, so
  // "more" becomes the value of MoreRow; a missing or unknown type becomes NoteRow and the row is
  // still shown as a note.
  static const QHash<QString, StockSnapshotScreenState::ProductionRow> types{
      {u("line"), StockSnapshotScreenState::LineRow},   {u("rule"), StockSnapshotScreenState::RuleRow},
      {u("more"), StockSnapshotScreenState::MoreRow},   {u("label"), StockSnapshotScreenState::LabelRow},
      {u("note"), StockSnapshotScreenState::NoteRow}};
  QVariantList out;
  out.reserve(rows.size());
  for (const QVariant& r : rows) {
    QVariantMap row = r.toMap();
    row[u("type")] = int(types.value(row.value(u("type")).toString(), StockSnapshotScreenState::NoteRow));
    out << row;
  }
  return out;
}
StockProductionEntries stockProductionOf(const QVariantMap& m) {
  return {m.value(u("note")).toString(), m.value(u("entries")).toList(), m.value(u("closingNote")).toString()};
}

// The reader an opener hands over: a question API (its own road), a call route, or none (the cloud).
std::optional<StockSnapshotApi> apiFrom(const QVariant& v) {
  // A variant that holds a null pointer falls through to the next test and in the end to nullopt,
  // for which setInputs() puts a default StockSnapshotApi.
  if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>()) {
    if (auto q = v.value<std::shared_ptr<const FinalQuestionApi>>()) return StockSnapshotApi(q->customerRoute());
  }
  if (v.canConvert<CallRoutePtr>()) {
    if (auto r = v.value<CallRoutePtr>()) return StockSnapshotApi(r);
  }
  return std::nullopt;
}

// The result is nullopt both without data and when the data names no month. changed() needs
// hadData_ beside it to tell the two apart.
std::optional<QString> selectedMonth(const std::optional<Json>& data) {
  if (!data) return std::nullopt;
  const Json m = json::member(snapshotMap(json::member(*data, "material_selection")), "month");
  return m.is_null() ? std::nullopt : std::optional<QString>(json::valueText(m));
}

}  // namespace

QCoro::Task<std::optional<QString>> StockSnapshotServices::chooseAsOn(DialogHost* host, QString current,
                                                                     std::optional<QString> earliest) {
  return chooseAuditAsOnDate(host, current, nullptr, std::move(earliest));
}

QCoro::Task<std::optional<FinalDateSelection>> StockSnapshotServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

void StockSnapshotServices::openVoucher(QString companyGuid, QString companyName, QString voucherGuid) {
  Navigator::instance().open(ScreenIds::universalVoucherDrilldown,
                             {{u("companyGuid"), companyGuid}, {u("companyName"), companyName}, {u("voucherGuid"), voucherGuid}});
}

StockSnapshotScreenState::StockSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      reads_(std::make_unique<StockSnapshotReads>([this] { changed(); },
                                                  [this](QString company, QString name, QString guid) {
                                                    // services_ is looked up when a voucher is opened,
                                                    // not when this callback is made, so services put in
                                                    // place after construction are the ones used.
                                                    services_->openVoucher(company, name, guid);
                                                  })) {
}

// The callbacks held by reads_ use this object, so it is closed while the cards and services_
// still exist.
StockSnapshotScreenState::~StockSnapshotScreenState() { reads_->close(); }

void StockSnapshotScreenState::open(const QVariantMap& p) {
  std::optional<QString> asOn;
  // Both loops run to the end, so the later key wins when both are filled: asOnYmd over asOnDate,
  // and below, focus over focusKey. With focusKey "usage" and focus "average_rates" the page opens
  // on the average rates. Empty values do not replace an earlier one.
  for (const char* key : {"asOnDate", "asOnYmd"})
    if (const QString v = p.value(u(key)).toString(); !v.isEmpty()) asOn = v;
  QString focus;
  for (const char* key : {"focusKey", "focus"})
    if (const QVariant v = p.value(u(key)); v.typeId() == QMetaType::QString && !v.toString().isEmpty()) focus = v.toString();
  setShown(true);
  setInputs(p.value(u("companyGuid")).toString(), p.value(u("itemGuid")).toString(), asOn, focus, apiFrom(p.value(u("api"))));
}

// Only the company and the item decide whether the choices are reset. A new date, focus or api for
// the same item leaves the rate tab, the production side and the open lists as the user set them.
void StockSnapshotScreenState::setInputs(QString companyGuid, QString itemGuid, std::optional<QString> asOnDate, QString focus,
                                         std::optional<StockSnapshotApi> api) {
  // Another item (or the first): the view's choices start afresh; the same item keeps them over every read.
  if (!reads_->started() || companyGuid != reads_->page().companyGuid || itemGuid != reads_->page().itemGuid) resetChoices(focus);
  // The test above has to come first: this call replaces the page it compares with, and the
  // strings are moved away here.
  reads_->setPage({std::move(companyGuid), std::move(itemGuid), std::move(asOnDate), std::move(focus),
                   api.value_or(StockSnapshotApi())});
}

// The focus picks the starting side: "average_rates" the averages tab, "usage" the usage side, and
// any other text neither. No card is rebuilt here; the fields take effect at the next rebuild.
void StockSnapshotScreenState::resetChoices(const QString& focus) {
  averages_ = focus == u"average_rates";
  usageMode_ = focus == u"usage";
  ratesInfoOpen_ = false;
  movementToo_ = false;
  openGodown_.clear();
  batchSearch_.clear();
  shownRows_.clear();
  detailView_ = materialsOpen_ = usageOpen_ = false;
  closeBills();
}

void StockSnapshotScreenState::close() {
  reads_->close();
  closeEntries();
}

void StockSnapshotScreenState::retry() { launchAndLog(reads_->read(Json::object()), u("[STOCK SNAPSHOT] ")); }

void StockSnapshotScreenState::changed() {
  // A snapshot whose selected month differs closes both production lists; the table or graph choice stays.
  const std::optional<QString> month = selectedMonth(reads_->data());
  // hadData_ makes the first data count as a change even when it names no month, since shownMonth_
  // is then nullopt too and the months alone would compare equal. A re-read of the same month
  // keeps the lists open, and data that went away and came back closes them. The flags must be
  // settled before rebuild(), which hands them to the movement card.
  if (reads_->data() && (!hadData_ || month != shownMonth_)) {
    materialsOpen_ = usageOpen_ = false;
  }
  hadData_ = reads_->data().has_value();
  shownMonth_ = month;
  rebuild();
  Q_EMIT frameChanged();
}

// The graph and the table are filled from one card map, so they cannot show different replies.
// Without data both are emptied. Unlike the cards, the movement is not compared with its last
// value, and contentChanged goes out at each call.
void StockSnapshotScreenState::rebuild() {
  movementTable_ = {};
  if (const auto& data = reads_->data()) {
    const QVariantMap card = stock_movement::card(*data, reads_->busy(), materialsOpen_, usageOpen_, false);  // the page stays light
    movement_ = stockMovementOf(card);
    movementTable_ = {card.value(u("tableHeader")).toList(), card.value(u("tableRows")).toList(),
                      card.value(u("tableFooter")).toString(), card.value(u("toggles")).toList()};
  } else {
    movement_ = {};
  }
  rebuildCards();
  Q_EMIT contentChanged();
}

void StockSnapshotScreenState::rebuildCards() {
  // The slot is filled before the signal goes out, so a handler that reads the card back gets the
  // new value. cardsRebuilt_ counts real changes: a re-read with equal content adds 0, one that
  // alters the stock card alone adds 1.
  const auto put = [this](auto& slot, auto value, void (StockSnapshotScreenState::*signal)()) {
    if (slot == value) return;
    slot = std::move(value);
    ++cardsRebuilt_;
    Q_EMIT(this->*signal)();
  };
  const std::optional<Json>& data = reads_->data();
  // Without data each card goes back to its empty value, and only those that held something send a
  // signal.
  if (!data) {
    put(blocks_, QStringList(), &StockSnapshotScreenState::blocksChanged);
    put(head_, StockSnapshotHead(), &StockSnapshotScreenState::headChanged);
    put(stockCard_, StockSnapshotStockCard(), &StockSnapshotScreenState::stockCardChanged);
    put(ratesCard_, StockRatesCard(), &StockSnapshotScreenState::ratesCardChanged);
    put(godownsCard_, StockGodownsCard(), &StockSnapshotScreenState::godownsCardChanged);
    put(productionCard_, StockProductionCard(), &StockSnapshotScreenState::productionCardChanged);
    footer_.clear();
    return;
  }
  const QString focus = focusKey();
  // An empty focus is an opener that named none: the whole snapshot.
  const QStringList blocks = stock_cards::blocks(focus.isEmpty() ? std::nullopt : std::optional<QString>(focus), stock_kit::kind(*data));
  put(blocks_, blocks, &StockSnapshotScreenState::blocksChanged);
  // Set before the head is built, because the head carries the footer as its last field. A change
  // in the footer alone thus makes the head differ and sends headChanged.
  footer_ = stock_cards::footer(*data);
  const QVariantMap card = stock_cards::headCard(*data, asOnShown());
  const auto text = [&](const char* key) { return card.value(QLatin1String(key)).toString(); };
  put(head_,
      StockSnapshotHead{text("companyName"), text("itemName"), text("kind"), text("roleNote"), text("date"), text("dateLabel"), footer_},
      &StockSnapshotScreenState::headChanged);
  // A card whose block is not listed is left as it was, so blocks_, not the content of a card,
  // tells what belongs to the page.
  if (blocks.contains(u("stock"))) {
    const StockCardTexts t = stock_cards::stockCard(*data);
    put(stockCard_, StockSnapshotStockCard{t.booksThrough, t.quantity, t.unit, t.value, t.valueExact, t.averageCost, t.notes},
        &StockSnapshotScreenState::stockCardChanged);
  }
  if (blocks.contains(u("rates"))) {
    put(ratesCard_, stockRatesOf(stock_cards::ratesCard(*data, averages_), ratesInfoOpen_), &StockSnapshotScreenState::ratesCardChanged);
  }
  if (blocks.contains(u("godowns")))
    // The read's own progress is the frame's (busy), so a re-read leaves an unchanged card as it was.
    put(godownsCard_, stockGodownsOf(stock_cards::godownsCard(*data, openGodown_, false)), &StockSnapshotScreenState::godownsCardChanged);
  if (blocks.contains(u("production"))) {
    // This card hides the head's card of the outer scope, while text() above still reads the
    // head's.
    const QVariantMap card = stock_cards::productionCard(*data, usageMode_, shownRows_);
    put(productionCard_,
        StockProductionCard{card.value(u("title")).toString(), card.value(u("note")).toString(),
                            stockProductionRowsOf(card.value(u("rows")).toList()),
                            card.value(u("switchLabel")).toString(),
                            movementToo_ ? u("Hide its stock movement") : u("See its stock movement")},
        &StockSnapshotScreenState::productionCardChanged);
  }
}

QString StockSnapshotScreenState::firstFailureText() const {
  const QString server = reads_->failureText();
  return server.isEmpty() ? u("The item snapshot could not be loaded.") : server;
}
QString StockSnapshotScreenState::bannerText() const {
  const QString server = reads_->failureText();
  return server.isEmpty() ? u("Could not read these dates. Your selections are kept.") : server;
}

void StockSnapshotScreenState::chooseRateTab(int index) {
  // Index 1 is the averages tab and any other index the other one. With averages_ false, index 0
  // returns here and index 1 rebuilds. Both tabs come from the held data, so no read is started.
  if (averages_ == (index == 1)) return;
  averages_ = index == 1;
  rebuildCards();
}

void StockSnapshotScreenState::toggleRatesInfo() {
  ratesInfoOpen_ = !ratesInfoOpen_;
  rebuildCards();
}

void StockSnapshotScreenState::openBills(const QString& block, bool last) {
  if (!reads_->data()) return;
  bills_ = stockBillsOf(stock_cards::billSheet(*reads_->data(), block, last));
  billsOpen_ = true;
  Q_EMIT billsChanged();
}
// Only the flag drops; bills_ keeps its content until the next opening. Closing a closed sheet
// sends no signal, so resetChoices() and openVoucher() can call this without asking first.
void StockSnapshotScreenState::closeBills() {
  if (!billsOpen_) return;
  billsOpen_ = false;
  Q_EMIT billsChanged();
}

void StockSnapshotScreenState::chooseRatePeriod() {
  if (reads_->busy() || !reads_->data()) return;
  const QVariantMap bounds = stock_cards::periodChoice(*reads_->data());
  if (bounds.isEmpty()) return;  // a period without both dates cannot seed the picker
  FinalDatePickerInputs inputs;
  inputs.initial.fromYmd = bounds.value(u("from")).toString();
  inputs.initial.toYmd = bounds.value(u("to")).toString();
  inputs.initial.label = u("Custom range");
  inputs.initial.key = u("custom");
  inputs.initial.description.clear();
  inputs.initial.includesFuture = false;
  inputs.title = u("Choose rate period");
  if (const QString latest = bounds.value(u("latest")).toString(); !latest.isEmpty()) inputs.latestYmd = latest;
  QPointer<StockSnapshotScreenState> self(this);
  // Copied now because inputs is moved into the picker below. They let a pick of the same two
  // dates end without a read.
  const QString from = inputs.initial.fromYmd, to = inputs.initial.toYmd;
  // The lambda captures nothing and takes all it needs as parameters. A coroutine keeps its
  // parameters in its own frame, but captures would die with the temporary lambda while the picker
  // is still open.
  launchAndLog(
      [](QPointer<StockSnapshotScreenState> self, StockSnapshotServicesPtr services, DialogHost* host, FinalDatePickerInputs inputs,
         QString from, QString to) -> QCoro::Task<void> {
        const std::optional<FinalDateSelection> picked = co_await services->choosePeriod(host, std::move(inputs));
        if (!picked || !self || !self->isShown()) co_return;
        if (picked->fromYmd == from && picked->toYmd == to) co_return;
        // The kind and the anchor are sent as null along with the dates, so the change names all
        // four period keys and not just the two picked.
        self->reads_->select(Json{{"periodKind", nullptr},
                                  {"periodAnchor", nullptr},
                                  {"periodFromDate", json::toStd(picked->fromYmd)},
                                  {"periodToDate", json::toStd(picked->toYmd)}});
      }(self, services_, dialogs(), std::move(inputs), from, to),
      u("[STOCK SNAPSHOT] "));
}

void StockSnapshotScreenState::tapGodown(const QString& guid) {
  if (guid.isEmpty()) return;
  // Worked out before openGodown_ is overwritten. With A open, a tap on A closes it and reads
  // nothing, while a tap on B opens B and reads it with an empty search from offset 0, so A's
  // search and page are not carried over.
  const bool closing = openGodown_ == guid;
  openGodown_ = closing ? QString() : guid;
  batchSearch_.clear();
  rebuildCards();
  if (!closing) reads_->select(Json{{"godownGuid", json::toStd(guid)}, {"batchSearch", ""}, {"batchOffset", 0}});
}

// A new text starts again at offset 0, since an offset reached under the old text belongs to
// another list. An empty text is accepted and clears the search.
void StockSnapshotScreenState::searchBatches(const QString& text) {
  if (openGodown_.isEmpty() || text == batchSearch_) return;
  batchSearch_ = text;
  reads_->select(Json{{"godownGuid", json::toStd(openGodown_)}, {"batchSearch", json::toStd(text)}, {"batchOffset", 0}});
}

void StockSnapshotScreenState::nextBatches() {
  // This refers into godownsCard_, which a rebuild can replace; the offset is copied into the Json
  // before select() runs. The busy test keeps a second tap from asking for the same offset while a
  // read is under way.
  const StockBatchesNext& next = godownsCard_.panel.next;
  if (reads_->busy() || !next.shown) return;
  reads_->select(Json{{"batchOffset", next.offset}});
}

void StockSnapshotScreenState::loadMoreGodowns() {
  const StockGodownsPaging& more = godownsCard_.loadMore;
  if (reads_->busy() || !more.shown) return;
  // Godowns grow by asking for a larger page, unlike the batches, which move on by offset.
  reads_->select(Json{{"godownPageSize", more.size}});
}

void StockSnapshotScreenState::showMoreProduction(const QString& listKey) {
  const auto it = shownRows_.find(listKey);
  // A list without an entry counts as showing 10 rows, so the first tap gives 60 and the second
  // 110. Each list key has its own count.
  shownRows_[listKey] = (it == shownRows_.end() ? 10 : it->second) + 50;
  rebuildCards();
}

void StockSnapshotScreenState::switchProductionSide() {
  usageMode_ = !usageMode_;
  // The counts belong to the side being left; the other side starts at its first rows.
  shownRows_.clear();
  rebuildCards();
}

double StockSnapshotScreenState::heroSize(double widthAt20, double inner) {
  // The text is measured once, at size 20, and its width is taken to grow in step with the size: a
  // width of 120 at 20 counts as 120 * 32 / 20 = 192 at 32.
  return stock_cards::heroSize([widthAt20](double size) { return widthAt20 * size / 20; }, inner);
}

void StockSnapshotScreenState::selectMonth(const QString& month) {
  if (reads_->busy() || !reads_->data() || month.isEmpty()) return;
  Json change{{"month", json::toStd(month)}};
  reads_->select(std::move(change));
}

// The graph and the table are both held already, so a switch needs only the signal and no rebuild.
void StockSnapshotScreenState::chooseView(int index) {
  detailView_ = index == 1;
  Q_EMIT contentChanged();
}

// Needs the full rebuild(), as does toggleUsage(): the open flags go into the movement card, which
// rebuildCards() does not touch.
void StockSnapshotScreenState::toggleMaterials() {
  materialsOpen_ = !materialsOpen_;
  rebuild();
}
void StockSnapshotScreenState::toggleUsage() {
  usageOpen_ = !usageOpen_;
  rebuild();
}
// rebuildCards() renews the words of the production card's button. contentChanged is sent as well
// because movementShown() depends on this flag and rebuildCards() sends signals for the cards
// alone.
void StockSnapshotScreenState::showMovementToo() {
  movementToo_ = !movementToo_;
  rebuildCards();
  Q_EMIT contentChanged();
}

void StockSnapshotScreenState::openEntries(const QString& month) {
  if (!reads_->data()) return;
  entries_ = stockEntriesOf(stock_movement::entriesSheet(*reads_->data(), month));
  entriesOpen_ = true;
  Q_EMIT entriesChanged();
}
void StockSnapshotScreenState::closeEntries() {
  if (!entriesOpen_) return;
  entriesOpen_ = false;
  Q_EMIT entriesChanged();
}

// The sheet the voucher was picked from closes first: a sheet lies over the whole window, so it would stay
// over the voucher's page.
void StockSnapshotScreenState::openVoucher(const QString& voucherGuid) {
  closeEntries();
  closeBills();
  reads_->voucher(voucherGuid);
}

void StockSnapshotScreenState::chooseAsOn() {
  if (reads_->busy() || !reads_->data()) return;
  std::optional<QString> earliest;
  // The end of a chosen rate period becomes the earliest as-on date passed to the picker. When
  // periodToDate is absent or null, no lower bound is given.
  if (const Json* to = json::find(reads_->selection(), "periodToDate"); to && to->is_string()) earliest = json::text(*to);
  QPointer<StockSnapshotScreenState> self(this);
  launchAndLog(
      [](QPointer<StockSnapshotScreenState> self, StockSnapshotServicesPtr services, DialogHost* host, QString now,
         std::optional<QString> earliest) -> QCoro::Task<void> {
        const std::optional<QString> picked = co_await services->chooseAsOn(host, now, std::move(earliest));
        if (!picked || !self || !self->isShown()) co_return;
        self->reads_->chooseAsOn(*picked);
      }(self, services_, dialogs(), reads_->asOnShown(), std::move(earliest)),
      u("[STOCK SNAPSHOT] "));
}

QStringList StockSnapshotScreenState::informationParagraphs() const {
  if (!reads_->data()) return {};
  const Json& data = *reads_->data();
  QStringList out;
  // A part that is missing, not a text or empty adds no paragraph, so the closing sentence about
  // synced books can stand alone. part is held in a variable because v may refer into it.
  for (const auto& [section, key] : {std::pair{"presentation", "role_note"}, {"rates", "info"}}) {
    const Json part = snapshotMap(json::member(data, section));
    if (const Json& v = json::member(part, key); v.is_string() && !v.get_ref<const std::string&>().empty()) out << json::text(v);
  }
  out << u("Based on synced books. Quantities use the item's own unit; no quantity conversion.");
  return out;
}

void StockSnapshotScreenState::openInformation() {
  if (!reads_->data()) return;  // before the first snapshot the button does nothing
  showStockInformation(dialogs(), informationParagraphs());
}

// Held data wins over a failure: when a later read fails, the snapshot stays on the page, and
// FirstFailed is given only when there is no data to show.
StockSnapshotScreenState::Body StockSnapshotScreenState::body() const {
  if (reads_->data()) return Body::Snapshot;
  return reads_->failed() ? Body::FirstFailed : Body::Loading;
}

StockSnapshotPalette StockSnapshotScreenState::colors() {
  const OnbTheme& t = OnbTheme::light();  // the page stays light in dark mode
  // fromRgba keeps the alpha in the top byte, which QColor's constructor from a plain QRgb
  // ignores. Through that constructor 0x0A000000 would be solid black instead of a faint shade.
  const auto c = [](quint32 v) { return QColor::fromRgba(v); };
  return {c(t.page),  c(t.card),        c(t.border),      c(t.ink),         c(t.muted),      c(t.accent),
          c(t.fill),  c(0xFFEEF0F3u),   c(0xFF4A4A5Au),   c(0x0A000000u),   c(t.warnTint)};
}

// movementToo_ counts only beside the production block. With blocks of just "production" the
// movement is hidden until showMovementToo() is called, while a listed "movement" block shows it
// whatever the flag says.
bool StockSnapshotScreenState::movementShown() const {
  if (blocks_.contains(u("movement"))) return true;
  return blocks_.contains(u("production")) && movementToo_;
}

bool StockSnapshotScreenState::productionShown() const { return blocks_.contains(u("production")); }

// Worked out from the held data at each call and empty while the list is closed. The last argument
// picks the list: false here, true in usageList().
StockProductionEntries StockSnapshotScreenState::materials() const {
  if (!reads_->data() || !materialsOpen_) return {};
  return stockProductionOf(stock_kit::productionEntries(*reads_->data(), false));
}

StockProductionEntries StockSnapshotScreenState::usageList() const {
  if (!reads_->data() || !usageOpen_) return {};
  return stockProductionOf(stock_kit::productionEntries(*reads_->data(), true));
}
