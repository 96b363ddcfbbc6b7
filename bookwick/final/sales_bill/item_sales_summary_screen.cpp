/*
 * Turns an item's sales reply into worded cards and opens the bills behind them. In the summary
 * state, open() and choosePeriod() set the scope and call retry(); fetch() loads the checked reply
 * and acceptReply() words it into text members and four keyed row models. The raw reply is kept
 * too, because a tapped row's key is looked up there to find its bills. Those bills travel as JSON
 * text to the second state, which lists them and opens a single bill or the buyer's last sale. A
 * period without sales starts a separate last-sale read, guarded by a round number.
 */
#include "final/sales_bill/item_sales_summary_screen.h"

#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using item_answer::numberAt;
using item_answer::signedMoney;
using item_answer::valueAt;

namespace item_sales_summary {

// Only the first six characters of the period are formatted, so "20240401" is read as "202404".
// Either entered_from or entered_to being set is enough to add " (part)".
QString monthLabel(const Json& month) {
  QString label = OnbFmt::month(valueAt(month, "period").left(6));
  if (!json::member(month, "entered_to").is_null() || !json::member(month, "entered_from").is_null())
    label += QStringLiteral(" (part)");
  return label;
}

// Gives the fullest sentence the dates allow, and nothing when the note is no object or holds
// neither date. The test for both dates must come first, or a note with two dates would stop at
// the end-only sentence.
QString coverageLine(const Json& note) {
  if (!note.is_object()) return {};
  const QString start = valueAt(note, "books_start"), end = valueAt(note, "books_end");
  if (!start.isEmpty() && !end.isEmpty())
    return QStringLiteral("Your books are entered from ") + OnbFmt::fullDate(start) + QStringLiteral(" to ") +
           OnbFmt::fullDate(end) + QLatin1Char('.');
  if (!end.isEmpty()) return QStringLiteral("Your books are entered up to ") + OnbFmt::fullDate(end) + QLatin1Char('.');
  if (!start.isEmpty()) return QStringLiteral("Your books start on ") + OnbFmt::fullDate(start) + QLatin1Char('.');
  return {};
}

// Drops entries that are not objects and gives an empty list for anything but an array, so callers
// can loop without checking each row. The rows are copies: a pointer to one lasts only as long as
// the returned vector.
std::vector<Json> rows(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  for (const Json& r : v)
    if (r.is_object()) out.push_back(r);
  return out;
}

// Scales by magnitude, so a negative value gets a bar as long as its positive twin. With width 100
// and largest 200, a value of -50 gives 25, while a value of 1 gives 0.5 and is raised to 2 so
// that it still shows. Zero gets no bar, and testing largest for zero also avoids the division.
// The largest passed in must not be negative.
double barLength(double width, double value, double largest) {
  if (value == 0 || largest == 0) return 0;
  return std::max(2.0, width * std::abs(value) / largest);
}

// The place joins the key so that two rows of the same voucher stay apart: guid "g1" at places 0
// and 3 gives "g1#0" and "g1#3". Places must therefore differ within one list.
SummaryBillRow billRow(const Json& row, int place) {
  SummaryBillRow r;
  r.key = valueAt(row, "voucher_guid") + QLatin1Char('#') + QString::number(place);
  // Trimming only decides whether there is a number at all; a real number is shown as it came. A
  // blank one becomes, for instance, "Unnumbered Credit Note", or "Unnumbered voucher" when the
  // root is empty as well.
  const QString number = valueAt(row, "voucher_number").trimmed();
  const QString root = valueAt(row, "voucher_root");
  r.name = !number.isEmpty() ? valueAt(row, "voucher_number")
                             : QStringLiteral("Unnumbered ") + (root.isEmpty() ? QStringLiteral("voucher") : root);
  QStringList caption;
  const QString date = valueAt(row, "date");
  if (!date.isEmpty()) caption << OnbFmt::date(date);
  if (!valueAt(row, "customer").isEmpty()) caption << valueAt(row, "customer");
  if (root == u"Credit Note") caption << QStringLiteral("Credit Note");
  const Json& units = json::member(row, "units");
  if (units.is_array())
    for (const Json& u : units)
      if (const auto q = numberAt(u, "quantity")) caption << QbQty::withUnit(*q, valueAt(u, "unit"));
  // An empty piece would leave a stray separator between its neighbours, so such pieces go before
  // the join.
  caption.removeAll(QString());
  r.caption = caption.join(QStringLiteral(" · "));
  r.amount = signedMoney(json::member(row, "value"));
  return r;
}

QString billsSubtitle(const QString& subtitle, qsizetype count) {
  return subtitle + QStringLiteral(" · ") + QString::number(count) + (count == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

}  // namespace item_sales_summary

namespace {
namespace iss = item_sales_summary;
// A property that was not passed reads as an empty string, the same as one passed empty.
QString salesSummaryProp(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }
QString plural(qint64 n, const char* one, const char* many) { return QString::fromUtf8(n == 1 ? one : many); }
QString count(const Json& v) { return OnbFmt::count(v.is_number() ? v.get<double>() : 0.0); }
// Cuts the fraction off (2.9 becomes 2) and reads a non-number as 0, so an absent count behaves
// like "none" in the tests of acceptReply().
qint64 whole(const Json& v) { return v.is_number() ? qint64(v.get<double>()) : 0; }
}  // namespace

// Each model gets its role names with the row member behind each, and a function that yields the
// row's key. For months, buyers and returners the key is a value from the reply, which
// openMonth(), openBuyer() and openReturner() search for again, so both sides must use the same
// field. The models are children of this object and live as long as it does; a new reply replaces
// their rows, not the models.
ItemSalesSummaryScreenState::ItemSalesSummaryScreenState(QObject* parent)
    : ItemAnswerState(parent),
      split_(new KeyedListModel<SummarySplitRow>({{"key", &SummarySplitRow::key},
                                                  {"label", &SummarySplitRow::label},
                                                  {"amount", &SummarySplitRow::amount},
                                                  {"quantity", &SummarySplitRow::quantity},
                                                  {"tappable", &SummarySplitRow::tappable}},
                                                 [](const SummarySplitRow& r) { return r.key; }, this)),
      months_(new KeyedListModel<SummaryMonthRow>({{"key", &SummaryMonthRow::key},
                                                   {"label", &SummaryMonthRow::label},
                                                   {"amount", &SummaryMonthRow::amount},
                                                   {"labelWidth", &SummaryMonthRow::labelWidth},
                                                   {"value", &SummaryMonthRow::value}},
                                                  [](const SummaryMonthRow& r) { return r.key; }, this)),
      buyers_(new KeyedListModel<SummaryPartyRow>({{"key", &SummaryPartyRow::key},
                                                   {"name", &SummaryPartyRow::name},
                                                   {"detail", &SummaryPartyRow::detail},
                                                   {"amount", &SummaryPartyRow::amount}},
                                                  [](const SummaryPartyRow& r) { return r.key; }, this)),
      returners_(new KeyedListModel<SummaryPartyRow>({{"key", &SummaryPartyRow::key},
                                                      {"name", &SummaryPartyRow::name},
                                                      {"detail", &SummaryPartyRow::detail},
                                                      {"amount", &SummaryPartyRow::amount}},
                                                     [](const SummaryPartyRow& r) { return r.key; }, this)) {}

// takeRoute() has to run before the typed open(), which is handed route_ as its last argument.
void ItemSalesSummaryScreenState::open(const QVariantMap& p) {
  setShown(true);
  takeRoute(p);
  open(salesSummaryProp(p, "companyName"), salesSummaryProp(p, "itemLabel"),
       {salesSummaryProp(p, "companyGuid"), salesSummaryProp(p, "itemGuid"), salesSummaryProp(p, "fromYmd"), salesSummaryProp(p, "toYmd")}, route_);
}

// Does nothing unless firstOpening() allows it, so a repeated call cannot overwrite a period
// chosen since; later date changes go through choosePeriod(). The inputs are announced before
// retry() so that the item and dates can show while the read is still running.
void ItemSalesSummaryScreenState::open(QString companyName, QString itemName, ItemSalesSummaryScope scope, CallRoutePtr route) {
  if (!firstOpening()) return;
  companyName_ = std::move(companyName);
  itemName_ = std::move(itemName);
  scope_ = std::move(scope);
  useRoute(std::move(route));
  period_ = FinalDateSelection();
  period_.fromYmd = scope_.fromDate;
  period_.toYmd = scope_.toDate;
  emit inputsChanged();
  retry();
}

FinalDateSelection ItemSalesSummaryScreenState::periodSelection() const { return period_; }

// Idle counts as Reading, so the page never says "no sales" before it has asked. available_ only
// tells Available from Zero once a reply has been accepted, which is why the status is looked at
// first.
ItemSalesSummaryScreenState::Answer ItemSalesSummaryScreenState::answer() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Answer::Reading;
    case Status::Failed: return Answer::Failed;
    default: return available_ ? Answer::Available : Answer::Zero;
  }
}

QString ItemSalesSummaryScreenState::noSalesLine() const {
  return QStringLiteral("No sales of ") + itemName_ + QStringLiteral(" from ") + OnbFmt::fullDate(scope_.fromDate) +
         QStringLiteral(" to ") + OnbFmt::fullDate(scope_.toDate) + QLatin1Char('.');
}

void ItemSalesSummaryScreenState::applyPeriod(const QVariantMap& period) { choosePeriod(finalSelectionFromMap(period)); }

// A choice with the same two dates can still differ in its other fields, so the selection is
// stored and announced either way, but the scope and the read are left alone. New dates must be in
// scope_ before retry(), because fetch() reads them from there.
void ItemSalesSummaryScreenState::choosePeriod(const FinalDateSelection& period) {
  const bool sameDates = period.fromYmd == scope_.fromDate && period.toYmd == scope_.toDate;
  period_ = period;
  if (!sameDates) scope_ = scope_.withDates(period.fromYmd, period.toYmd);
  emit inputsChanged();
  if (!sameDates) retry();
}

void ItemSalesSummaryScreenState::openQuick(const QString& key) { launchAndLog(openQuickFlow(key), QStringLiteral("[ITEM SALES] ")); }

// The screen may be closed or destroyed while the period is looked up, so after the await it is
// reached only through the guarded pointer. When no period is found, the current one stays.
QCoro::Task<void> ItemSalesSummaryScreenState::openQuickFlow(QString key) {
  QPointer<ItemSalesSummaryScreenState> self(this);
  auto job = quickPeriod(key);
  const std::optional<FinalDateSelection> found = co_await std::move(job);
  if (!self || !self->isShown() || !found) co_return;
  self->choosePeriod(*found);
}

// The api object is a local of this coroutine so that it outlives the await; load() is a member
// coroutine running on it.
QCoro::Task<Json> ItemSalesSummaryScreenState::fetch() {
  const ItemSalesSummaryApi api(route_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

// Runs for available and zero replies alike. The copy in reply_ is what the open methods later
// search, so it must always belong to the same reply as the rows on show.
bool ItemSalesSummaryScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  available_ = valueAt(reply, "data_state") == u"available";
  std::vector<SummarySplitRow> split;
  std::vector<SummaryMonthRow> months;
  std::vector<SummaryPartyRow> buyers, returners;
  // Every text is emptied first, since the lines below fill many of them only under a condition
  // and a zero reply fills none; otherwise words from the earlier period would remain.
  coverage_ = net_ = netQuantity_ = billsLine_ = ownBranch_ = missing_ = buyersTitle_ = QString();
  largestMonth_ = 0;
  if (available_) {
    // Indexing a const reply needs the key to be there; validate() has made sure of that for
    // summary, months, customers and return_parties in an available reply. Other parts are read
    // through json::member().
    const Json& s = reply["summary"];
    const Json& units = json::member(s, "units");
    // Amounts in different units are not added together: each unit gives its own piece, and a unit
    // with no number under this key is left out.
    const auto qtyOf = [&](const char* key) {
      QStringList out;
      for (const Json& u : iss::rows(units))
        if (const auto q = numberAt(u, key)) out << QbQty::withUnit(*q, valueAt(u, "unit"));
      return out.join(QStringLiteral(" · "));
    };
    coverage_ = iss::coverageLine(json::member(reply, "coverage_note"));
    net_ = QbMoney::exact(numberAt(s, "net_value").value_or(0));
    netQuantity_ = qtyOf("net_quantity");
    const qint64 customers = whole(json::member(reply, "customer_count"));
    const qint64 returns = whole(json::member(s, "return_bills"));
    // With 3 bills, 1 customer and no returns this reads "3 Sales bills to 1 customer; nothing
    // came back." Any returns end the sentence at the full stop, and the split rows tell the rest.
    billsLine_ = count(json::member(s, "sale_bills")) + QStringLiteral(" Sales bills to ") + count(json::member(reply, "customer_count")) +
                 plural(customers, " customer", " customers") + (returns != 0 ? QStringLiteral(".") : QStringLiteral("; nothing came back."));
    // Without returns, sold and net would say the same thing twice, so the split stays empty.
    // Otherwise it runs from Sold, through the one or two kinds of Credit Note that have any
    // notes, down to Net.
    if (returns > 0) {
      split.push_back({QStringLiteral("sold"), QStringLiteral("Sold"), QbMoney::exact(numberAt(s, "gross_value").value_or(0)),
                       qtyOf("gross_quantity"), false});
      const Json& back = json::member(reply, "goods_back");
      // goods_back is not among the parts validate() insists on, so the count is tested before
      // "notes" is indexed. The tappable rows carry exactly the two keys openSplit() answers to.
      if (whole(json::member(back, "notes")) > 0) {
        const qint64 n = whole(back["notes"]);
        split.push_back({QStringLiteral("returns"),
                         QStringLiteral("Came back on ") + count(back["notes"]) + plural(n, " Credit Note", " Credit Notes") + QStringLiteral(" ›"),
                         QbMoney::exact(numberAt(back, "value").value_or(0)), qtyOf("return_quantity"), true});
      }
      const Json& noQty = json::member(reply, "no_quantity_notes");
      if (whole(json::member(noQty, "notes")) > 0) {
        const qint64 n = whole(noQty["notes"]);
        split.push_back({QStringLiteral("no-quantity-notes"),
                         count(noQty["notes"]) + plural(n, " Credit Note", " Credit Notes") + QStringLiteral(" with no quantity, no goods back ›"),
                         QbMoney::exact(numberAt(noQty, "value").value_or(0)), QString(), true});
      }
      // Reuses the headline's own texts, so the last row of the split cannot differ from it.
      split.push_back({QStringLiteral("net"), QStringLiteral("Net"), net_, netQuantity_, false});
    }
    const std::optional<double> own = numberAt(reply, "own_branch_value");
    if (own && *own != 0)
      ownBranch_ = QStringLiteral("Includes ") + QbMoney::exact(own) + QStringLiteral(" sold to your own branches, net of their Credit Notes.");
    const qint64 missing = whole(json::member(s, "missing_quantity_lines"));
    if (missing > 0)
      missing_ = QString::number(missing) + plural(missing, " line", " lines") + QStringLiteral(" carry no readable quantity; their value is counted.");
    const std::vector<Json> monthRows = iss::rows(reply["months"]);
    // One month alone has nothing to be compared with, so the month rows begin at two; below that
    // largestMonth_ stays 0 too.
    if (monthRows.size() >= 2)
      for (const Json& m : monthRows) {
        const double v = numberAt(m, "value").value_or(0);
        largestMonth_ = std::max(largestMonth_, std::abs(v));
        const bool part = m.contains("entered_from") || m.contains("entered_to");
        // The amount keeps its sign while the value for the bar loses it. Months of 2000 and -500
        // give a largest of 2000 and a second bar a quarter as long. A month with an entered bound
        // gets the wider label column to make room for " (part)".
        months.push_back({valueAt(m, "period"), iss::monthLabel(m), signedMoney(json::member(m, "value")), part ? 118.0 : 78.0,
                          std::abs(v)});
      }
    const std::vector<Json> buyerRows = iss::rows(reply["customers"]);
    // The reply may list fewer buyers than it counts: 5 rows with a count of 12 give "Who bought
    // most (top 5 of 12)", while 5 of 5 give "Who bought it". A missing count reads as 0 and also
    // gives the plain title.
    const double customerCount = numberAt(reply, "customer_count").value_or(0);
    if (!buyerRows.empty())
      buyersTitle_ = double(buyerRows.size()) < customerCount
                         ? QStringLiteral("Who bought most (top ") + QString::number(buyerRows.size()) + QStringLiteral(" of ") +
                               count(reply["customer_count"]) + QLatin1Char(')')
                         : QStringLiteral("Who bought it");
    for (const Json& c : buyerRows) {
      QStringList detail;
      if (const auto q = numberAt(c, "quantity")) detail << QbQty::withUnit(*q, valueAt(c, "primary_unit"));
      detail << count(json::member(c, "bills")) + plural(whole(json::member(c, "bills")), " bill", " bills");
      buyers.push_back({valueAt(c, "customer_key"), valueAt(c, "customer"), detail.join(QStringLiteral(" · ")),
                        signedMoney(json::member(c, "value"))});
    }
    for (const Json& r : iss::rows(reply["return_parties"])) {
      QStringList detail;
      for (const Json& u : iss::rows(json::member(r, "units")))
        if (const auto q = numberAt(u, "return_quantity")) detail << QbQty::withUnit(*q, valueAt(u, "unit"));
      detail << count(json::member(r, "return_bills")) + plural(whole(json::member(r, "return_bills")), " Credit Note", " Credit Notes");
      returners.push_back({valueAt(r, "ledger_guid"), valueAt(r, "party"), detail.join(QStringLiteral(" · ")),
                           signedMoney(json::member(r, "return_value"))});
    }
  } else {
    // The no-sales card asks when the item last sold, afresh each time it is built.
    launchAndLog(readLastSale(++lastSaleRound_), QStringLiteral("[ITEM SALES] "));
  }
  // Both branches arrive here, so a zero reply hands over four empty lists and clears the rows of
  // the period before.
  split_->setRows(std::move(split));
  months_->setRows(std::move(months));
  buyers_->setRows(std::move(buyers));
  returners_->setRows(std::move(returners));
  return true;
}

// Runs beside the main read and reports through lastSaleChanged alone: once at the start with the
// line emptied, and once when the line is worded.
QCoro::Task<void> ItemSalesSummaryScreenState::readLastSale(quint64 round) {
  QPointer<ItemSalesSummaryScreenState> self(this);
  lastSaleReading_ = true;
  lastSaleLine_.clear();
  emit lastSaleChanged();
  // Copied before the await because choosePeriod() can change scope_ meanwhile; the sentence must
  // name the day that was asked about.
  const QString to = scope_.toDate;
  std::vector<Json> candidates;
  try {
    const ItemLastSaleApi api(route_);
    auto job = api.load({scope_.companyGuid, scope_.itemGuid, to, std::nullopt, std::nullopt});
    const Json reply = co_await std::move(job);
    if (valueAt(reply, "state") == u"available")
      for (const Json& r : reply["last_sale"]["rows"])
        if (json::member(r, "latest_candidate") == Json(true)) candidates.push_back(r);
  } catch (const std::exception&) {
    candidates.clear();
  }
  // Each zero reply raises lastSaleRound_. If round 2 starts while round 1 is still waiting, round
  // 1 finds 2 here and leaves without touching the line or the reading flag, which now belong to
  // round 2.
  if (!self || self->lastSaleRound_ != round) co_return;
  QString line;
  if (candidates.empty()) {
    line = QStringLiteral("No sale of this item is recorded up to ") + OnbFmt::fullDate(to) + QLatin1Char('.');
  } else {
    // Several rows can be marked as the latest; the first in the reply's order is the one worded.
    // The amount and its unit are added only when the row has a numeric value.
    const Json& r = candidates.front();
    line = QStringLiteral("Last sold on ") + OnbFmt::fullDate(valueAt(r, "date")) + QStringLiteral(" to ") + valueAt(r, "customer");
    if (const auto v = numberAt(r, "value")) line += QStringLiteral(" at ") + QbMoney::exact(v) + QStringLiteral(" /") + valueAt(r, "unit");
    line += QLatin1Char('.');
  }
  self->lastSaleReading_ = false;
  self->lastSaleLine_ = line;
  emit self->lastSaleChanged();
}

// The rows are packed as JSON text, so the bills page gets its own copy and does not depend on
// this state or its reply. The route and question_ go along for the calls made from there.
QVariantMap ItemSalesSummaryScreenState::billsProperties(const QString& title, const QString& subtitle, const std::vector<Json>& rows,
                                                         const Json* buyer) const {
  Json list = Json::array();
  for (const Json& r : rows) list.push_back(r);
  QVariantMap p{{QStringLiteral("billsTitle"), title},
                {QStringLiteral("subtitle"), subtitle},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("companyGuid"), scope_.companyGuid},
                {QStringLiteral("itemGuid"), scope_.itemGuid},
                {QStringLiteral("itemName"), itemName_},
                {QStringLiteral("toYmd"), scope_.toDate},
                {QStringLiteral("rowsJson"), QString::fromStdString(list.dump())},
                {QStringLiteral("call"), QVariant::fromValue(route_)},
                {QStringLiteral("api"), QVariant::fromValue(question_)}};
  // Added only when the list belongs to one buyer; without it latestSale() on the bills page does
  // nothing.
  if (buyer) p.insert(QStringLiteral("buyerJson"), QString::fromStdString(buyer->dump()));
  return p;
}

void ItemSalesSummaryScreenState::openBills(const QString& title, const QString& subtitle,
                                            const std::vector<Json>& rows, const Json* buyer) {
  // The lambda captures nothing and takes the services and properties as parameters, because
  // parameters are moved into the coroutine while captures would end with the temporary lambda at
  // the first wait. It also never touches this state, so the screen may go away during the push.
  launchAndLog(
      [](ItemAnswerServicesPtr services, QVariantMap p) -> QCoro::Task<void> {
        auto job = services->push(ScreenIds::itemSalesBills, std::move(p));
        co_await std::move(job);
      }(services_, billsProperties(title, subtitle, rows, buyer)),
      QStringLiteral("[ITEM SALES] "));
}

// Looks the key up in the latest accepted reply and opens the first match; a key no longer in it
// does nothing.
void ItemSalesSummaryScreenState::openMonth(const QString& key) {
  for (const Json& m : iss::rows(json::member(reply_, "months")))
    if (valueAt(m, "period") == key) return openBills(iss::monthLabel(m), itemName_, iss::rows(json::member(m, "bill_rows")), nullptr);
}

// &c points into the temporary list made for this loop. That holds because billsProperties()
// writes the buyer out as text before openBills() returns.
void ItemSalesSummaryScreenState::openBuyer(const QString& key) {
  for (const Json& c : iss::rows(json::member(reply_, "customers")))
    if (valueAt(c, "customer_key") == key) return openBills(valueAt(c, "customer"), itemName_, iss::rows(json::member(c, "bill_rows")), &c);
}

void ItemSalesSummaryScreenState::openReturner(const QString& key) {
  for (const Json& r : iss::rows(json::member(reply_, "return_parties")))
    if (valueAt(r, "ledger_guid") == key)
      return openBills(valueAt(r, "party"), QStringLiteral("Credit Notes for ") + itemName_, iss::rows(json::member(r, "bill_rows")), nullptr);
}

// The "sold" and "net" rows match neither key, so a tap on them opens nothing.
void ItemSalesSummaryScreenState::openSplit(const QString& key) {
  if (key == u"returns")
    openBills(QStringLiteral("Goods that came back"), itemName_, iss::rows(json::member(json::member(reply_, "goods_back"), "bill_rows")), nullptr);
  else if (key == u"no-quantity-notes")
    openBills(QStringLiteral("Credit Notes with no quantity"), QStringLiteral("No goods came back on these"),
              iss::rows(json::member(json::member(reply_, "no_quantity_notes"), "bill_rows")), nullptr);
}

// ---- the bills page

ItemSalesBillsScreenState::ItemSalesBillsScreenState(QObject* parent)
    : ItemAnswerState(parent),
      bills_(new KeyedListModel<SummaryBillRow>({{"key", &SummaryBillRow::key},
                                                 {"name", &SummaryBillRow::name},
                                                 {"caption", &SummaryBillRow::caption},
                                                 {"amount", &SummaryBillRow::amount}},
                                                [](const SummaryBillRow& r) { return r.key; }, this)) {}

// Builds the whole page from the properties, with no call for data here.
void ItemSalesBillsScreenState::open(const QVariantMap& p) {
  setShown(true);
  takeRoute(p);
  title_ = salesSummaryProp(p, "title");
  companyName_ = salesSummaryProp(p, "companyName");
  companyGuid_ = salesSummaryProp(p, "companyGuid");
  itemGuid_ = salesSummaryProp(p, "itemGuid");
  itemName_ = salesSummaryProp(p, "itemName");
  toYmd_ = salesSummaryProp(p, "toYmd");
  // Parsing with exceptions off turns missing or broken text into a discarded value, which is not
  // an array, so the page opens with an empty list instead of throwing.
  rows_ = iss::rows(Json::parse(salesSummaryProp(p, "rowsJson").toStdString(), nullptr, false));
  const Json buyer = Json::parse(salesSummaryProp(p, "buyerJson").toStdString(), nullptr, false);
  // A text that is absent or holds no object becomes null, the state latestSale() tests for.
  buyer_ = buyer.is_object() ? buyer : Json();
  subtitle_ = iss::billsSubtitle(salesSummaryProp(p, "subtitle"), qsizetype(rows_.size()));
  std::vector<SummaryBillRow> bills;
  // Rows are worded in the order of rows_, so bill i in the model and rows_[i] are the same bill.
  // openBill() depends on this; sorting or filtering one list alone would open the wrong bill.
  int place = 0;
  for (const Json& r : rows_) bills.push_back(iss::billRow(r, place++));
  bills_->setRows(std::move(bills));
  emit inputsChanged();
}

// The shown row has no guid or date of its own, so the match's index leads back to the raw row. A
// Credit Note opens as a voucher, anything else as a Sales bill, which also takes the date.
void ItemSalesBillsScreenState::openBill(const QString& key) {
  const auto& list = bills_->rows();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].key != key) continue;
    const Json& r = rows_[i];
    if (valueAt(r, "voucher_root") == u"Credit Note")
      launchAndLog(openVoucher(companyGuid_, valueAt(r, "voucher_guid")), QStringLiteral("[ITEM BILLS] "));
    else
      launchAndLog(openSalesBill(companyGuid_, valueAt(r, "voucher_guid"), valueAt(r, "date")), QStringLiteral("[ITEM BILLS] "));
  }
}

// Works only for a list opened from a buyer who has a key; from a month, a returner or a split row
// it returns at once. The last sale is asked as on the period's last day, with the customer
// already set.
void ItemSalesBillsScreenState::latestSale() {
  if (!buyer_.is_object()) return;
  const QString key = valueAt(buyer_, "customer_key");
  if (key.isEmpty()) return;
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("itemGuid"), itemGuid_},
                {QStringLiteral("itemLabel"), itemName_},
                {QStringLiteral("asOnYmd"), toYmd_},
                {QStringLiteral("listingId"), QStringLiteral("item.last_sale")},
                {QStringLiteral("wording"), QStringLiteral("What was the last sale of this item?")},
                {QStringLiteral("focus"), QStringLiteral("last_sale")},
                {QStringLiteral("customerGuid"), key},
                {QStringLiteral("customerName"), valueAt(buyer_, "customer")},
                {QStringLiteral("chooseCustomer"), false},
                {QStringLiteral("call"), QVariant::fromValue(route_)},
                {QStringLiteral("api"), QVariant::fromValue(question_)}};
  launchAndLog(
      [](ItemAnswerServicesPtr services, QVariantMap props) -> QCoro::Task<void> {
        auto job = services->push(ScreenIds::itemLastSale, std::move(props));
        co_await std::move(job);
      }(services_, std::move(p)),
      QStringLiteral("[ITEM BILLS] "));
}
