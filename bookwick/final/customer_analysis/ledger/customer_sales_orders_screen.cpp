/*
 * Drives two pages: the pending sales orders with their checks, and the item lines of one order.
 * On the first, open() stores the selection and starts a read, acceptReply() compares the reply
 * with that selection and keeps its rows, and rebuild() turns them into the two list models.
 * Showing more lines only runs rebuild() again, while a new period drops the reply and reads
 * afresh. The second page takes its selection from openOrder() and reads that order by its GUID.
 * Both open vouchers through the shared services class.
 */
#include "final/customer_analysis/ledger/customer_sales_orders_screen.h"

#include "core/errors.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "final/customer_analysis/ledger/customer_ledger_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace cr = customer_readers;

namespace {

// Gives an empty text for a missing key and for a JSON null alike; a value that is not a string,
// such as a number, comes back in its text form.
QString textAtKey(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  return it->is_string() ? json::toQString(it->get<std::string>()) : json::textForm(*it);
}

// Null means that the key is missing; a key holding JSON null gives a pointer to that null, so
// callers that care must test both. The pointer leads into the row and is good only while the row
// lives unchanged.
const Json* field(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it == row.end() ? nullptr : &*it;
}

}  // namespace

namespace sales_orders {

// The quality mark wins over the date: a row marked needs_checking shows no date even when
// due_date is filled.
QString dueText(const Json& row) {
  if (textAtKey(row, "due_date_quality") == u"needs_checking") return QStringLiteral("Due date needs checking in Tally");
  return QStringLiteral("Recorded due ") + OnbFmt::fullDate(textAtKey(row, "due_date"));
}

// With 12 rows and 10 shown it gives "Load 2 more"; with 5 shown, 7 are left and it gives "Load 5
// more".
QString moreLabel(int shown, int total, const QString& tail) {
  if (shown >= total) return {};
  return QStringLiteral("Load ") + QString::number(std::min(5, total - shown)) + QStringLiteral(" more") + tail;
}

// The order of the tests matters: the pointer, the type and the size are settled before element 1
// is touched, since indexing a const JSON array past its end is undefined.
std::optional<QString> possibleSaleGuid(const Json* v) {
  if (!v || !v->is_array() || v->size() < 2 || !(*v)[1].is_string() || (*v)[1].get<std::string>().empty())
    return std::nullopt;
  return json::toQString((*v)[1].get<std::string>());
}

}  // namespace sales_orders

QCoro::Task<void> CustomerSalesOrdersServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                           VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

void CustomerSalesOrdersServices::openLines(QVariantMap p) {
  Navigator::instance().open(ScreenIds::customerSalesOrderLines, p);
}

CustomerSalesOrdersState::CustomerSalesOrdersState(QObject* parent)
    : ScreenState(parent),
      items_(new KeyedListModel<SalesOrderItem>({{"itemKey", &SalesOrderItem::key},
                                                 {"header", &SalesOrderItem::header},
                                                 {"orderGuid", &SalesOrderItem::orderGuid},
                                                 {"title", &SalesOrderItem::title},
                                                 {"customer", &SalesOrderItem::customer},
                                                 {"meta", &SalesOrderItem::meta},
                                                 {"due", &SalesOrderItem::due},
                                                 {"value", &SalesOrderItem::value},
                                                 {"warning", &SalesOrderItem::warning},
                                                 {"saleButton", &SalesOrderItem::saleButton},
                                                 {"row", &SalesOrderItem::row}},
                                                [](const SalesOrderItem& i) { return i.key; }, this)),
      checks_(new KeyedListModel<SalesOrderCheck>({{"checkKey", &SalesOrderCheck::key},
                                                   {"title", &SalesOrderCheck::title},
                                                   {"voucherGuid", &SalesOrderCheck::voucherGuid},
                                                   {"index", &SalesOrderCheck::index}},
                                                  [](const SalesOrderCheck& c) { return c.key; }, this)) {
  setLogPrefix(QStringLiteral("[SALES ORDERS] "));
}

void CustomerSalesOrdersState::open(const QVariantMap& p) {
  open(openerText(p, "companyGuid"), openerText(p, "companyName"), openerText(p, "customerName", "customer"),
       openerText(p, "ledgerGuid"), openerText(p, "fromYmd", "fromDate"), openerText(p, "toYmd", "toDate"),
       customerChainRoute(p));
}

void CustomerSalesOrdersState::open(QString companyGuid, QString companyName, QString customerName, QString ledgerGuid,
                                    QString fromYmd, QString toYmd, CallRoutePtr rpc) {
  // Compared before the moves below overwrite the stored selection. The names and the route itself
  // are not compared, so a change in those alone starts no read. Without a stored route, as on the
  // first call, nothing counts as the same.
  const bool same = rpc_ && companyGuid == companyGuid_ && ledgerGuid == ledgerGuid_ && fromYmd == fromYmd_ &&
                    toYmd == asOnYmd_;
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  ledgerGuid_ = std::move(ledgerGuid);
  fromYmd_ = std::move(fromYmd);
  asOnYmd_ = std::move(toYmd);
  rpc_ = std::move(rpc);
  setShown(true);
  if (same) return;
  // rebuild() lists nothing without a reply, so clearing it first takes the earlier selection's
  // lines off the page before the new read starts. rows_ and issues_ keep their old content until
  // the next accepted reply.
  reply_.reset();
  rebuild();
  retry();
}

// Builds the selection for both sides: fetch() sends it and acceptReply() compares the reply with
// it. The end of the period doubles as the as-on date. Without a ledger GUID the key is left out
// altogether, and the list then covers every customer.
Json CustomerSalesOrdersState::request() const {
  Json r{{"report_id", "sales.pending_orders"},
         {"company_guid", json::toStd(companyGuid_)},
         {"from_date", json::toStd(fromYmd_)},
         {"to_date", json::toStd(asOnYmd_)},
         {"as_on", json::toStd(asOnYmd_)}};
  if (!ledgerGuid_.isEmpty()) r["ledger_guid"] = json::toStd(ledgerGuid_);
  return r;
}

QCoro::Task<Json> CustomerSalesOrdersState::fetch() {
  // Counted as the read starts, not when it ends, so a voucher still opening from an earlier tap
  // is held back as soon as a new read begins.
  ++reads_;
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalBusinessQuestion"), request());
  co_return co_await std::move(job);
}

bool CustomerSalesOrdersState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Orders could not be read"));
  // A reply that names what it answers must name what was asked.
  if (const Json* sel = json::object(reply, "selections")) {
    // Built from the fields as they stand when the reply arrives, so a reply for a period that has
    // since been changed does not match.
    const Json asked = request();
    for (const char* key : {"company_guid", "from_date", "to_date"})
      if (!sel->contains(key) || !json::equals((*sel)[key], asked[key]))
        throw FormatError(QStringLiteral("Orders belong to another selection"));
    // The ledger is compared only when one was asked for; a request for the whole company sent no
    // ledger GUID to hold the reply to.
    if (!ledgerGuid_.isEmpty() && (!sel->contains("ledger_guid") || !json::equals((*sel)["ledger_guid"], asked["ledger_guid"])))
      throw FormatError(QStringLiteral("Orders belong to another selection"));
  }
  // Every check that throws comes before this point, so a refused reply leaves the last accepted
  // one in place. The reply, its rows and its checks are replaced together, and rebuild() must
  // follow to bring the models in line.
  reply_ = reply;
  rows_ = cr::maps(field(reply, "rows"));
  issues_ = cr::maps(field(reply, "unavailable_order_lines"));
  rebuild();
  return true;
}

void CustomerSalesOrdersState::statusSettled() { Q_EMIT changed(); }

// Remakes both lists from the stored reply and the two shown counts, without reading. It has to
// run after any change to those; with no reply both lists come out empty.
void CustomerSalesOrdersState::rebuild() {
  std::vector<SalesOrderItem> items;
  QString previous;
  // The limit counts pending lines, not headers: five lines spread over two orders give seven list
  // items.
  const int shown = reply_ ? std::min<int>(linesShown_, int(rows_.size())) : 0;
  for (int i = 0; i < shown; ++i) {
    const Json& r = rows_[size_t(i)];
    const QString order = textAtKey(r, "order_voucher_guid");
    // When the row says its order has one due date, the due text stands once on the header;
    // otherwise, or when the key is missing, it stands on each line.
    const bool uniform = r.value("order_due_uniform", false) == true;
    // Rows are grouped only where they are neighbours. The test on i gives the first row its
    // header even when its order GUID is empty and so equals the initial previous.
    if (i == 0 || order != previous) {
      SalesOrderItem h;
      // The row index keeps header keys apart when an order comes back later in the list: orders
      // A, A, B, A give order-A-0, order-B-2 and order-A-3.
      h.key = QStringLiteral("order-%1-%2").arg(order).arg(i);
      h.header = true;
      h.orderGuid = order;
      h.title = QStringLiteral("Order ") + textAtKey(r, "voucher_number") + QStringLiteral(" →");
      if (ledgerGuid_.isEmpty()) h.customer = textAtKey(r, "customer_name");
      // The count comes from the row, not from the lines listed so far, so an order partly shown
      // still states its full figure. A missing or null count reads "Unknown item lines", and
      // exactly 1 takes the singular.
      const Json* count = field(r, "order_item_line_count");
      const QString n = count && !count->is_null() ? json::textForm(*count) : QStringLiteral("Unknown");
      const bool one = count && count->is_number() && count->get<double>() == 1;
      h.meta = OnbFmt::fullDate(textAtKey(r, "voucher_date")) + QStringLiteral(" · ") + n +
               (one ? QStringLiteral(" item line") : QStringLiteral(" item lines"));
      if (uniform) h.due = sales_orders::dueText(r);
      items.push_back(std::move(h));
    }
    previous = order;
    SalesOrderItem l;
    l.key = QStringLiteral("pending-order-") + textAtKey(r, "source_line_key");
    l.orderGuid = order;
    const QString item = textAtKey(r, "stock_item_name");
    l.title = item.isEmpty() ? QStringLiteral("Item not recorded") : item;
    const Json* value = field(r, "pending_value");
    l.value = OnbFmt::moneyText(value ? *value : Json(), true);
    l.meta = textAtKey(r, "pending_quantity") + u' ' + textAtKey(r, "unit") + QStringLiteral(" still to supply");
    if (!uniform) l.due = sales_orders::dueText(r);
    l.warning = textAtKey(r, "unlinked_sale_warning");
    const Json* sale = field(r, "possible_unlinked_sale");
    l.saleButton = sale && sale->is_array();
    // Headers shift the positions in the list, so the line keeps its index in rows_: the first row
    // stands at list position 1 but carries 0. openPossibleSale() expects this index.
    l.row = i;
    items.push_back(std::move(l));
  }
  items_->setRows(std::move(items));
  std::vector<SalesOrderCheck> checks;
  const int checksShown = reply_ ? std::min<int>(checksShown_, int(issues_.size())) : 0;
  for (int i = 0; i < checksShown; ++i) {
    const Json& c = issues_[size_t(i)];
    const QString number = textAtKey(c, "voucher_number");
    const QString reason = textAtKey(c, "reason");
    QString guid = textAtKey(c, "order_voucher_guid");
    // The check falls back to its plain voucher GUID when it names no order. If both are empty the
    // check is still listed, but a tap on it does nothing.
    if (guid.isEmpty()) guid = textAtKey(c, "voucher_guid");
    checks.push_back({QStringLiteral("check-%1").arg(i),
                      (number.isEmpty() ? QStringLiteral("Order") : number) + QStringLiteral(" · ") +
                          (reason.isEmpty() ? QStringLiteral("Recorded evidence needs checking") : reason),
                      guid, i});
  }
  // Keys here are positions, so check-0 is whatever check comes first in the current reply.
  checks_->setRows(std::move(checks));
  Q_EMIT changed();
}

void CustomerSalesOrdersState::moreLines() {
  // The count may pass the number of rows: with 12 it goes 5, 10, 15, where rebuild() stops at 12
  // and moreLabel() turns empty.
  linesShown_ += 5;
  rebuild();
}
void CustomerSalesOrdersState::moreChecks() {
  checksShown_ += 5;
  rebuild();
}

QString CustomerSalesOrdersState::periodLine() const { return OnbFmt::window(fromYmd_, asOnYmd_) + QStringLiteral(" · Change"); }
QString CustomerSalesOrdersState::asOnLine() const {
  return QStringLiteral("As on ") + OnbFmt::fullDate(asOnYmd_) + QStringLiteral(" · recorded item quantities");
}

QString CustomerSalesOrdersState::valueHeading() const {
  if (reply_ && !field(*reply_, "pending_value")) return QStringLiteral("Confirmed amount on assessed lines");
  return QStringLiteral("Pending order value");
}

QString CustomerSalesOrdersState::valueCompact() const {
  if (!reply_) return QStringLiteral("Amount unavailable");
  const Json* v = field(*reply_, "pending_value");
  // A pending value that is missing or null gives way to the known part of it; if that is no
  // number either, the amount is shown as unavailable.
  if (!v || v->is_null()) v = field(*reply_, "known_pending_value");
  const std::optional<double> n = cr::number(v);
  return n ? QbMoney::compact(n) : QStringLiteral("Amount unavailable");
}

QString CustomerSalesOrdersState::valueExact() const {
  if (!reply_) return {};
  // Picks the amount just as valueCompact() does, so the short and the exact figure speak of the
  // same value; change both together. Without a number it stays empty, as the short form already
  // says so.
  const Json* v = field(*reply_, "pending_value");
  if (!v || v->is_null()) v = field(*reply_, "known_pending_value");
  if (!cr::number(v)) return {};
  return QbMoney::exactText(*v);
}

QString CustomerSalesOrdersState::emptyText() const {
  // Stays empty before a reply, and also when there are no pending lines but some order checks,
  // since the checks then fill the page.
  if (!reply_ || !rows_.empty() || !issues_.empty()) return {};
  if (textAtKey(*reply_, "state") == u"unavailable") return QStringLiteral("Order evidence is unavailable.");
  return QStringLiteral("No assessed pending lines were found. Check order exceptions before treating this as no "
                        "open orders.");
}

QString CustomerSalesOrdersState::linesMoreLabel() const {
  return reply_ ? sales_orders::moreLabel(linesShown_, int(rows_.size())) : QString();
}
QString CustomerSalesOrdersState::checksHeading() const {
  return reply_ && !issues_.empty() ? QString::number(issues_.size()) + QStringLiteral(" order checks") : QString();
}
QString CustomerSalesOrdersState::checksMoreLabel() const {
  return reply_ ? sales_orders::moreLabel(checksShown_, int(issues_.size()), QStringLiteral(" to check")) : QString();
}

void CustomerSalesOrdersState::choosePeriod() { launchAndLog(choosePeriodFlow(), QStringLiteral("[SALES ORDERS] ")); }

// Asks for a period and reads again if the dates differ. A dismissed picker changes nothing.
QCoro::Task<void> CustomerSalesOrdersState::choosePeriodFlow() {
  // The page can close or be destroyed while the picker is open, so members are touched after the
  // wait only once stillShown() has passed.
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs in;
  FinalDateSelection custom;
  custom.fromYmd = fromYmd_;
  custom.toYmd = asOnYmd_;
  // The last choice is offered again only while its dates are still those on the page, because
  // open() may have set others since; otherwise the picker starts from the bare dates.
  in.initial = selection_ && selection_->fromYmd == fromYmd_ && selection_->toYmd == asOnYmd_ ? *selection_ : custom;
  auto job = services_->periods->open(dialogs(), in);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  // Kept even when the dates are unchanged, so the picker next opens on the choice as it was made;
  // only different dates go on to a read.
  me->selection_ = *chosen;
  if (chosen->fromYmd == me->fromYmd_ && chosen->toYmd == me->asOnYmd_) co_return;
  me->fromYmd_ = chosen->fromYmd;
  me->asOnYmd_ = chosen->toYmd;
  // The old period's lines leave the page before the read, and both lists start again at five,
  // whereas open() keeps the counts.
  me->reply_.reset();
  me->linesShown_ = me->checksShown_ = 5;
  me->rebuild();
  auto read = me->reload();
  co_await std::move(read);
}

void CustomerSalesOrdersState::openVoucher(const QString& guid) {
  if (guid.isEmpty()) return;
  VoucherDrilldownOptions options;
  // The chain's own route reads the voucher, and a page that moved on is told so.
  options.snapshotRpc = rpc_;
  // Shown, and no newer read since the tap.
  QPointer<CustomerSalesOrdersState> self(this);
  // The count at the tap travels with the request: a tap at 3 may no longer present its voucher
  // once another fetch() has made it 4.
  const int at = reads_;
  options.canPresent = [self, at] { return self && self->isShown() && self->reads_ == at; };
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), {companyGuid_, companyName_, guid}, std::move(options)),
               QStringLiteral("[SALES ORDERS] "));
}

// The number is looked up in all rows, not just those shown, and the first row of the order
// settles it. If no row matches, the page still opens, with an empty title.
void CustomerSalesOrdersState::openOrder(const QString& orderGuid) {
  if (orderGuid.isEmpty()) return;
  QString number;
  for (const Json& r : rows_)
    if (textAtKey(r, "order_voucher_guid") == orderGuid) {
      number = textAtKey(r, "voucher_number");
      break;
    }
  // These names must match the ones SalesOrderLinesState::open() looks up; a name changed on one
  // side only would arrive there as an empty text. The ledger GUID and dates go along so that the
  // order is read under the same selection.
  services_->openLines({{QStringLiteral("companyGuid"), companyGuid_},
                        {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("ledgerGuid"), ledgerGuid_},
                        {QStringLiteral("fromYmd"), fromYmd_},
                        {QStringLiteral("toYmd"), asOnYmd_},
                        {QStringLiteral("orderGuid"), orderGuid},
                        {QStringLiteral("orderNumber"), number},
                        {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}

void CustomerSalesOrdersState::openPossibleSale(int row) {
  // Takes the index carried by a line, not its place in the list. A header carries -1 and is
  // turned away here.
  if (row < 0 || row >= int(rows_.size())) return;
  if (const std::optional<QString> guid = sales_orders::possibleSaleGuid(field(rows_[size_t(row)], "possible_unlinked_sale")))
    openVoucher(*guid);
}

void CustomerSalesOrdersState::openCheck(int index) {
  // Bounded by the checks on show, not by all of issues_: with five of nine listed, index 6 opens
  // nothing.
  if (index < 0 || index >= int(checkList().size())) return;
  openVoucher(checkList()[size_t(index)].voucherGuid);
}

// ---- the order's lines -----------------------------------------------------------------------------------------

SalesOrderLinesState::SalesOrderLinesState(QObject* parent)
    : ScreenState(parent),
      lines_(new KeyedListModel<SalesOrderLine>({{"lineKey", &SalesOrderLine::key},
                                                 {"item", &SalesOrderLine::item},
                                                 {"quantities", &SalesOrderLine::quantities},
                                                 {"value", &SalesOrderLine::value},
                                                 {"warning", &SalesOrderLine::warning},
                                                 {"saleButton", &SalesOrderLine::saleButton},
                                                 {"row", &SalesOrderLine::row}},
                                                [](const SalesOrderLine& l) { return l.key; }, this)) {
  setLogPrefix(QStringLiteral("[SALES ORDERS] "));
}

// Unlike the orders page, this one reads on every call, even for the order it already holds. The
// fields are set before retry() because fetch() builds its request from them.
void SalesOrderLinesState::open(const QVariantMap& p) {
  const auto text = [&p](const char* k) { return p.value(QString::fromLatin1(k)).toString(); };
  companyGuid_ = text("companyGuid");
  companyName_ = text("companyName");
  ledgerGuid_ = text("ledgerGuid");
  fromYmd_ = text("fromYmd");
  toYmd_ = text("toYmd");
  orderGuid_ = text("orderGuid");
  orderNumber_ = text("orderNumber");
  rpc_ = customerChainRoute(p);
  setShown(true);
  Q_EMIT changed();
  retry();
}

QString SalesOrderLinesState::heading() const {
  return QStringLiteral("Order item lines · as on ") + OnbFmt::fullDate(toYmd_);
}

QCoro::Task<Json> SalesOrderLinesState::fetch() {
  // Names the same report as the list, narrowed to one order by voucher_guid, with the end date
  // again serving as the as-on date.
  Json r{{"report_id", "sales.pending_orders"}, {"company_guid", json::toStd(companyGuid_)},
         {"from_date", json::toStd(fromYmd_)},  {"to_date", json::toStd(toYmd_)},
         {"as_on", json::toStd(toYmd_)},        {"voucher_guid", json::toStd(orderGuid_)}};
  if (!ledgerGuid_.isEmpty()) r["ledger_guid"] = json::toStd(ledgerGuid_);
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalBusinessQuestionDrill"), std::move(r));
  co_return co_await std::move(job);
}

bool SalesOrderLinesState::acceptReply(const Json& reply) {
  // The rows are kept beside the model because openPossibleSale() goes back to them by the index
  // each line carries.
  rows_ = cr::maps(reply.is_object() ? field(reply, "rows") : nullptr);
  std::vector<SalesOrderLine> out;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Json& r = rows_[i];
    const QString unit = textAtKey(r, "unit");
    const QString item = textAtKey(r, "stock_item_name");
    const Json* value = field(r, "pending_value");
    const Json* sale = field(r, "possible_unlinked_sale");
    // All the lines are listed at once, without paging. The three quantities are taken from the
    // row and not worked out here: "10", "6" and "4" with the unit "Nos" give "Ordered 10 Nos ·
    // linked supply 6 Nos · to supply 4 Nos".
    out.push_back({QStringLiteral("line-%1").arg(i), item.isEmpty() ? QStringLiteral("Item") : item,
                   QStringLiteral("Ordered ") + textAtKey(r, "ordered_quantity") + u' ' + unit +
                       QStringLiteral(" · linked supply ") + textAtKey(r, "delivered_quantity") + u' ' + unit +
                       QStringLiteral(" · to supply ") + textAtKey(r, "pending_quantity") + u' ' + unit,
                   OnbFmt::moneyText(value ? *value : Json(), true), textAtKey(r, "unlinked_sale_warning"),
                   sale && sale->is_array(), int(i)});
  }
  lines_->setRows(std::move(out));
  return true;
}

void SalesOrderLinesState::openVoucher(const QString& guid) {
  if (guid.isEmpty()) return;
  VoucherDrilldownOptions options;
  options.snapshotRpc = rpc_;
  QPointer<ScreenState> self(this);
  // The voucher may appear as long as this page is still shown; unlike the orders page, no count
  // of reads is compared.
  options.canPresent = [self] { return ScreenState::stillShown(self); };
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), {companyGuid_, companyName_, guid}, std::move(options)),
               QStringLiteral("[SALES ORDERS] "));
}

// Opens the voucher of the order itself; with an empty order GUID nothing happens.
void SalesOrderLinesState::openOrder() { openVoucher(orderGuid_); }

void SalesOrderLinesState::openPossibleSale(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  if (const std::optional<QString> guid = sales_orders::possibleSaleGuid(field(rows_[size_t(row)], "possible_unlinked_sale")))
    openVoucher(*guid);
}
