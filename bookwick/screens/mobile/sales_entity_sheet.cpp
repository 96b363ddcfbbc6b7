/*
 * Turns one searched sales name into a page to open, and feeds the sheet shown for an item or a
 * state. setInputs() must run before start(), because fetch() builds its requests from the entity
 * and period stored there. acceptReply() keeps the raw reply rows, and refresh() turns them into
 * the bill and ranking lists, cut to the counts shown so far. Load-more taps raise those counts
 * and reuse the held rows; bills are read again only when the held ones run out. Tap handlers map
 * a list index back to raw rows, so both must keep the same order.
 */
#include "screens/mobile/sales_entity_sheet.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/phone_sales_doors.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSalesEntitySep = QStringLiteral(" · ");
const QString kSalesEntityItemsChange = QStringLiteral("sales.items.change_vs_previous_period");

// A missing key and a JSON null both give an empty string, and blanks are trimmed, so callers need
// only test isEmpty(). Numbers come back in their text form.
QString salesEntityRowText(const Json& row, std::string_view key) {
  const Json* v = json::find(row, key);
  if (!v || v->is_null()) return {};
  return json::textForm(*v).trimmed();
}

// `comparison` makes openQuestion() add the earlier period's dates and a measure to the question's
// selections.
struct ItemQuestion {
  const char* title;
  const char* id;
  bool comparison;
};
// The order is shared state: setInputs() lists the questions in this order and openQuestion() uses
// the tapped row's index straight into this table.
const ItemQuestion kItemQuestions[] = {
    {"Top customers", "sales.items.top_customers_for_item", false},
    {"States sold in", "sales.items.by_state", false},
    {"Quantity sold · vs comparison period", "sales.items.change_vs_previous_period", true},
};

// The selections travel as JSON text because page properties are a flat QVariantMap.
QVariantMap questionPage(const QString& id, const QString& title, const QString& companyGuid, const QString& companyName,
                         const OnbPeriod& p, const Json& selections) {
  return {{QStringLiteral("questionId"), id},          {QStringLiteral("title"), title},
          {QStringLiteral("companyGuid"), companyGuid}, {QStringLiteral("companyName"), companyName},
          {QStringLiteral("fromYmd"), p.from},          {QStringLiteral("toYmd"), p.to},
          {QStringLiteral("selections"), QString::fromUtf8(json::dump(selections))}};
}

}  // namespace

// The ledger guid is trimmed here, so the search route and the ranking tap can both pass it as
// they read it.
QVariantMap salesCustomerSnapshotProperties(const QString& companyGuid, const QString& companyName,
                                            const QString& ledgerGuid, const QString& name, const OnbPeriod& p) {
  return {{QStringLiteral("companyGuid"), companyGuid}, {QStringLiteral("companyName"), companyName},
          {QStringLiteral("ledgerGuid"), ledgerGuid.trimmed()}, {QStringLiteral("customerName"), name},
          {QStringLiteral("fromDate"), p.from},          {QStringLiteral("toDate"), p.to}};
}

// A customer goes to a full page; an item or a state goes to the overlay, or through plain `open`
// when no openSheet is set. The entity is packed with toMap() and rebuilt by the sheet's
// setInputs(). Only the period's two dates and its label are passed on, so the sheet works out the
// comparison dates again from them.
void showSalesEntitySnapshot(const SalesSearchServices& services, const QString& companyGuid, const QString& companyName,
                             const SalesSearchEntity& e, const OnbPeriod& period) {
  if (e.kind == OnbSalesFinderKind::customer) {
    // The snapshot is looked up by ledger guid, so a guid of blanks counts as missing and ends
    // here with a notice, if a notice handler is set.
    if (e.ledgerGuid.trimmed().isEmpty()) {
      if (services.notice) services.notice(QStringLiteral("This customer link is unavailable. Refresh Sales and try again."));
      return;
    }
    services.open(ScreenIds::customerSnapshot,
                  salesCustomerSnapshotProperties(companyGuid, companyName, e.ledgerGuid, e.name, period));
    return;
  }
  (services.openSheet ? services.openSheet : services.open)(ScreenIds::salesEntitySnapshot,
                {{QStringLiteral("companyGuid"), companyGuid}, {QStringLiteral("companyName"), companyName},
                 {QStringLiteral("entity"), e.toMap()},        {QStringLiteral("fromYmd"), period.from},
                 {QStringLiteral("toYmd"), period.to},         {QStringLiteral("periodLabel"), period.label}});
}

// The number is what one more tap will add: 3 of 10 shown gives "Load next 3", 3 of 5 gives "Load
// next 2", and 5 of 5 gives no button.
QString salesRankingMoreLabel(int shown, int total) {
  if (shown >= total) return {};
  return QStringLiteral("Load next ") + QString::number(std::min(3, total - shown));
}

QString salesBracketMoney(const std::optional<double>& v) {
  if (!v || !std::isfinite(*v)) return {};
  // The half-paisa margin keeps rounding residue out of brackets: -0.004 is formatted as it
  // stands, while -250 becomes the money text of 250 inside brackets. Infinite and NaN values have
  // already been turned into empty text.
  if (*v >= -0.005) return OnbFmt::money(*v);
  return u'(' + OnbFmt::money(std::fabs(*v)) + u')';
}

// Each model is told which field is its row key, so keys must stay distinct within a list. The
// models are children of this object, which therefore owns and deletes them.
SalesEntitySheetState::SalesEntitySheetState(QObject* parent)
    : ScreenState(parent),
      activity_(new KeyedListModel<SalesSheetBillRow>({{"rowKey", &SalesSheetBillRow::key},
                                                       {"title", &SalesSheetBillRow::title},
                                                       {"caption", &SalesSheetBillRow::caption},
                                                       {"amount", &SalesSheetBillRow::amount},
                                                       {"canOpen", &SalesSheetBillRow::canOpen}},
                                                      [](const SalesSheetBillRow& r) { return r.key; }, this)),
      questions_(new KeyedListModel<SalesSheetQuestionRow>({{"rowKey", &SalesSheetQuestionRow::key},
                                                            {"title", &SalesSheetQuestionRow::title}},
                                                           [](const SalesSheetQuestionRow& r) { return r.key; }, this)),
      rankings_(new KeyedListModel<SalesSheetRankRow>({{"rowKey", &SalesSheetRankRow::key},
                                                       {"type", &SalesSheetRankRow::type},
                                                       {"rank", &SalesSheetRankRow::rank},
                                                       {"label", &SalesSheetRankRow::label},
                                                       {"amount", &SalesSheetRankRow::amount},
                                                       {"tappable", &SalesSheetRankRow::tappable}},
                                                      [](const SalesSheetRankRow& r) { return r.key; }, this)) {}

// Stores what the later reads and taps depend on, but starts no read itself.
void SalesEntitySheetState::setInputs(const QString& companyGuid, const QString& companyName, const QVariantMap& entity,
                                      const QString& fromYmd, const QString& toYmd, const QString& periodLabel) {
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  entity_ = SalesSearchEntity::fromMap(entity);
  // The period is rebuilt from its two dates, which also gives the comparison dates used by
  // openQuestion() and analyse(). A label handed over by the opener replaces the derived one, so
  // both screens name the period alike.
  period_ = phone_sales::periodOf(fromYmd, toYmd);
  if (!periodLabel.isEmpty()) period_.label = periodLabel;
  std::vector<SalesSheetQuestionRow> qs;
  // For a state the list stays empty, and setRows() below still runs, so questions of an earlier
  // item are cleared.
  if (isItem())
    for (const ItemQuestion& q : kItemQuestions)
      qs.push_back({QStringLiteral("sales-search-item-question-") + QLatin1String(q.id), QString::fromUtf8(q.title),
                    QLatin1String(q.id)});
  questions_->setRows(qs);
  Q_EMIT inputsChanged();
  Q_EMIT figuresChanged();
}

QString SalesEntitySheetState::kindNoun() const { return isItem() ? QStringLiteral("Item") : QStringLiteral("State"); }
QString SalesEntitySheetState::displayName() const { return OnbLedgerName::displayCase(entity_.name); }
QString SalesEntitySheetState::analyseLine() const {
  return isItem() ? QStringLiteral("Item sales against the comparison period") : QStringLiteral("Sales by state, city and place");
}

QString SalesEntitySheetState::netSales() const {
  const auto a = entity_.amount();
  return a ? OnbFmt::compact(a) : QString();
}
// Without an amount the line falls back to the period label alone, with no separator left hanging.
QString SalesEntitySheetState::netLine() const {
  const auto a = entity_.amount();
  return a ? OnbFmt::money(a) + kSalesEntitySep + period_.label : period_.label;
}
QString SalesEntitySheetState::secondTitle() const {
  return isItem() ? QStringLiteral("Stock in hand") : QStringLiteral("Bills · share");
}
QString SalesEntitySheetState::secondValue() const {
  // An item shows no figure here because its stock is not part of the sales row; secondLine()
  // points to the item page instead.
  if (isItem() || !entity_.row) return {};
  const auto bills = json::integer(*entity_.row, "bills");
  return bills ? QString::number(*bills) + QStringLiteral(" bills") : QString();
}
QString SalesEntitySheetState::secondLine() const {
  if (isItem()) return QStringLiteral("Open item for stock");
  const auto share = entity_.row ? salesRowNumber(*entity_.row, "share_pct") : std::nullopt;
  return share ? OnbFmt::pct(share) + QStringLiteral(" of Sales in its country") : QStringLiteral("NA");
}
// Gives 1 for a rise, -1 for a fall and 0 for none or unknown. The 0.5 margin matches
// salesSearchMovementWords(), which calls such a change unchanged: 0.4 gives 0, -12 gives -1.
// Change both together.
int SalesEntitySheetState::movementTone() const {
  const auto change = entity_.row ? salesRowNumber(*entity_.row, "change") : std::nullopt;
  if (!change || std::fabs(*change) < 0.5) return 0;
  return *change > 0 ? 1 : -1;
}
QString SalesEntitySheetState::activityLine() const {
  return isItem() ? QStringLiteral("Newest Sales vouchers carrying this item · item value before GST and bill "
                                   "adjustments. Purchases are not listed here.")
                  : QStringLiteral("Newest Sales vouchers billed to this state · invoice value.");
}
QString SalesEntitySheetState::basisLine() const { return OnbFmt::window(period_.from, period_.to); }

// Held but hidden bills come first; after that the server must both report more and give a usable
// next limit. With 10 bills held and 9 shown the answer is yes without asking the server's flags.
bool SalesEntitySheetState::activityMore() const {
  if (int(rows_.size()) > activityShown_) return true;
  return hasMore_ && nextLimit_ > 0;
}

// Unlike salesSearchSelection(), this carries the place's path and no comparison dates.
Json SalesEntitySheetState::placeSelection() const {
  Json path = Json::array();
  for (const QString& p : entity_.path) path.push_back(json::toStd(p));
  return Json{{"companyGuid", json::toStd(companyGuid_)}, {"fromDate", json::toStd(period_.from)},
              {"toDate", json::toStd(period_.to)}, {"geoPath", path}};
}

// Members are read only before the first co_await; afterwards each branch works on its own locals.
// Keep it so, since the sheet may close while a read is under way.
QCoro::Task<Json> SalesEntitySheetState::fetch() {
  const FinalSalesDashboardApi& api = services_.salesApi();
  if (entity_.kind == OnbSalesFinderKind::place) {
    // Both reads start together; the places are awaited first.
    auto places = api.geography(placeSelection(), 10, QString());
    auto bills = api.geographyDrill(placeSelection(), QStringLiteral("all"), QStringLiteral("invoice_value"), QString(),
                                    activityLimit_);
    Json geography = co_await std::move(places);
    Json drill = co_await std::move(bills);
    co_return Json{{"geography", std::move(geography)}, {"drill", std::move(drill)}};
  }
  // An item that cannot be opened has no bills to ask for. An empty drill object lets
  // acceptReply() run as usual and leave the lists empty.
  if (!entity_.canOpen) co_return Json{{"drill", Json::object()}};
  auto read = api.drill(salesSearchSelection(companyGuid_, period_), QStringLiteral("item"), entity_.key, QString(),
                        activityLimit_);
  Json drill = co_await std::move(read);
  co_return Json{{"drill", std::move(drill)}};
}

// Replaces everything held from the last reply instead of appending. That fits the way bills are
// paged: a larger limit is asked for and the reply is taken as the whole list, so appending would
// double the first bills.
bool SalesEntitySheetState::acceptReply(const Json& reply) {
  const Json& drill = json::member(reply, "drill");
  rows_.clear();
  if (json::textOf(drill, "state") != u"unavailable")
    if (const Json* rows = json::array(drill, "rows"))
      for (const Json& r : *rows)
        if (r.is_object()) rows_.push_back(r);
  // A missing flag compares unequal to true, so an incomplete reply ends the paging instead of
  // offering a button.
  hasMore_ = json::boolean(drill, "has_more") == true;
  nextLimit_ = int(json::integer(drill, "next_limit").value_or(0));
  rankingRows_.clear();
  if (const Json* geo = json::find(reply, "geography"); geo && geo->is_object()) {
    if (const Json* tabs = json::array(*geo, "tabs"))
      for (const Json& tab : *tabs) {
        if (!tab.is_object()) continue;
        const QString id = json::textOf(tab, "id");
        if (id == u"places") continue;
        // The title is also the ranking's identity: shownPerRanking_ is keyed by it and each list
        // row carries it, so that tapRanking() can find its way back to the rows.
        const QString title = id == u"customers" ? QStringLiteral("Top customers")
                              : id == u"items"   ? QStringLiteral("Top items sold")
                                                 : salesEntityRowText(tab, "label");
        // The sections of a tab are joined into one run, so two sections of 2 and 3 rows make a
        // ranking numbered 1 to 5. A tab without rows gets no card.
        std::vector<Json> rows;
        if (const Json* sections = json::array(tab, "sections"))
          for (const Json& section : *sections)
            if (const Json* sr = section.is_object() ? json::array(section, "rows") : nullptr)
              for (const Json& r : *sr)
                if (r.is_object()) rows.push_back(r);
        if (!rows.empty()) rankingRows_.emplace_back(title, std::move(rows));
      }
  }
  return true;
}

// Rebuilds both lists from the held rows without any read, so it can run after a reply and after a
// mere change of the shown counts.
void SalesEntitySheetState::refresh() {
  std::vector<SalesSheetBillRow> bills;
  // Taking rows from the front without skipping any keeps list index and rows_ index equal, which
  // openActivity() relies on.
  for (std::size_t i = 0; i < rows_.size() && int(i) < activityShown_; ++i) {
    const Json& r = rows_[i];
    SalesSheetBillRow b;
    b.key = QStringLiteral("sales-search-activity-") + salesEntityRowText(r, "voucher_guid");
    b.title = salesEntityRowText(r, "voucher_type");
    if (b.title.isEmpty()) b.title = QStringLiteral("Sale");
    QStringList parts;
    for (const QString& p : {salesEntityRowText(r, "voucher_number"), salesEntityRowText(r, "date").isEmpty() ? QString() : OnbFmt::date(salesEntityRowText(r, "date")),
                             salesEntityRowText(r, "customer")})
      if (!p.isEmpty()) parts << p;
    b.caption = parts.join(kSalesEntitySep);
    const auto amount = salesRowNumber(r, "amount");
    b.amount = amount ? OnbFmt::money(amount) : QString();
    // The same two conditions are tested again in openActivity(); a row should look tappable
    // exactly when the tap leads somewhere.
    b.canOpen = json::boolean(r, "can_open") == true && !salesEntityRowText(r, "voucher_guid").isEmpty();
    bills.push_back(b);
  }
  activity_->setRows(bills);
  std::vector<SalesSheetRankRow> ranks;
  for (const auto& [title, rows] : rankingRows_) {
    const auto it = shownPerRanking_.find(title);
    // A ranking starts with 3 rows. The clamp covers a remembered count larger than the present
    // list: 6 remembered with 4 rows now held shows 4.
    const int shown = std::clamp(it == shownPerRanking_.end() ? 3 : it->second, 0, int(rows.size()));
    // Five rows with 3 shown become five list rows: this title, ranks 1 to 3 and a "Load next 2"
    // button.
    ranks.push_back({QStringLiteral("sales-search-rank-title-") + title, 0, title, 0, title, {}, false});
    for (int i = 0; i < shown; ++i) {
      const Json& r = rows[std::size_t(i)];
      const auto amount = salesRowNumber(r, "amount");
      ranks.push_back({QStringLiteral("sales-search-rank-") + title + u'-' + salesEntityRowText(r, "key"), 1, title, i + 1,
                       OnbLedgerName::displayCase(salesEntityRowText(r, "label")), amount ? OnbFmt::compact(amount) : QString(),
                       salesEntityRowText(r, "kind") == u"customer" && !salesEntityRowText(r, "ledger_guid").isEmpty()});
    }
    const QString more = salesRankingMoreLabel(shown, int(rows.size()));
    if (!more.isEmpty()) ranks.push_back({QStringLiteral("sales-search-rank-more-") + title, 2, title, 0, more, {}, true});
  }
  rankings_->setRows(ranks);
  Q_EMIT detailChanged();
}

// Shows three more bills. With 10 held, the taps raise the count from 3 to 6, 9 and 12 using held
// rows only; the tap after that raises it to 15 and reads again.
void SalesEntitySheetState::loadNextActivity() {
  if (!activityMore()) return;
  // This must be worked out before the count is raised, or a tap that could still be served from
  // held rows would cause a read.
  const bool read = int(rows_.size()) <= activityShown_;
  activityShown_ += 3;
  if (!read) {
    refresh();
    return;
  }
  // fetch() sends this limit, so it has to be set before reload() starts.
  activityLimit_ = nextLimit_;
  launchAndLog(reload(), QStringLiteral("[SALES SHEET] "));
}

void SalesEntitySheetState::openActivity(int index) {
  if (index < 0 || index >= int(rows_.size()) || index >= activityShown_) return;
  const Json& r = rows_[std::size_t(index)];
  if (json::boolean(r, "can_open") != true || salesEntityRowText(r, "voucher_guid").isEmpty()) return;
  services_.open(ScreenIds::recentSaleBill, {{QStringLiteral("companyGuid"), companyGuid_},
                                              {QStringLiteral("companyName"), companyName_},
                                              {QStringLiteral("voucherGuid"), salesEntityRowText(r, "voucher_guid")},
                                              {QStringLiteral("fromYmd"), period_.from},
                                              {QStringLiteral("toYmd"), period_.to}});
}

// A question is asked about an item key, so states and items that cannot be opened are turned
// away, as is an index outside the table.
void SalesEntitySheetState::openQuestion(int index) {
  if (!isItem() || !entity_.canOpen || index < 0 || index >= int(std::size(kItemQuestions))) return;
  const ItemQuestion& q = kItemQuestions[index];
  Json selections{{"item_key", json::toStd(entity_.key)}};
  if (q.comparison) {
    selections["previous_from_date"] = json::toStd(period_.compareFrom);
    selections["previous_to_date"] = json::toStd(period_.compareTo);
    selections["measure"] = "quantity";
  }
  services_.open(ScreenIds::finalQuestionAnswer,
                 questionPage(QLatin1String(q.id), QString::fromUtf8(q.title) + kSalesEntitySep + entity_.name, companyGuid_,
                              companyName_, period_, selections));
}

void SalesEntitySheetState::openItem() {
  if (!openItemShown()) return;
  services_.open(ScreenIds::stockSnapshot, {{QStringLiteral("companyGuid"), companyGuid_},
                                             {QStringLiteral("companyName"), companyName_},
                                             {QStringLiteral("itemGuid"), entity_.key},
                                             {QStringLiteral("asOnYmd"), period_.to}});
}

// For an item this asks the same question id as the table's comparison entry, but leaves out
// "measure", which openQuestion() sets to quantity.
void SalesEntitySheetState::analyse() {
  if (entity_.kind == OnbSalesFinderKind::place) {
    const SalesDestination markets =
        phone_sales::sectionOpening(SalesExploreSection::markets, {companyGuid_, companyName_, period_});
    services_.open(markets.screenId, markets.properties);
    return;
  }
  if (!entity_.canOpen) return;
  const Json selections{{"item_key", json::toStd(entity_.key)},
                        {"previous_from_date", json::toStd(period_.compareFrom)},
                        {"previous_to_date", json::toStd(period_.compareTo)}};
  services_.open(ScreenIds::finalQuestionAnswer,
                 questionPage(kSalesEntityItemsChange, QStringLiteral("Item sales vs comparison period · ") + entity_.name,
                              companyGuid_, companyName_, period_, selections));
}

// One handler serves the whole flat list: titles are not tappable, a more button widens its
// ranking, and a ranked customer opens its snapshot.
void SalesEntitySheetState::tapRanking(int index) {
  const SalesSheetRankRow* row = nullptr;
  if (index >= 0 && index < rankings_->size()) row = &rankings_->rows()[std::size_t(index)];
  if (!row || !row->tappable) return;
  for (const auto& [title, rows] : rankingRows_) {
    if (title != row->ranking) continue;
    if (row->type == 2) {
      const auto it = shownPerRanking_.find(title);
      // The stored count is capped at the rows held: 3 shown of 5 becomes min(5, 6) = 5, after
      // which refresh() draws no button. The new list replaces the tapped row, so nothing may use
      // `row` after refresh().
      shownPerRanking_[title] = std::min(int(rows.size()), (it == shownPerRanking_.end() ? 3 : it->second) + 3);
      refresh();
      return;
    }
    // Ranks start at 1 and the vector at 0. Only customer rows with a ledger guid are marked
    // tappable, so the guid read here is filled.
    const Json& r = rows[std::size_t(row->rank - 1)];
    services_.open(ScreenIds::customerSnapshot,
                   salesCustomerSnapshotProperties(companyGuid_, companyName_, salesEntityRowText(r, "ledger_guid"),
                                                   salesEntityRowText(r, "label"), period_));
    return;
  }
}
