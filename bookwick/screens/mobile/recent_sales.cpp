/*
 * Reads the newest sale bills of a period for a card, and one bill in full for a page, and turns
 * the JSON replies into display rows. On the card a reply lands in rows_, and refresh() rebuilds
 * the list model from it; opening a row passes the voucher guid, company and dates on to the bill
 * page. That page needs setInputs() before start(), checks its reply against the scope it asked
 * for, and makes one SaleBillView from it. Sharing runs apart from that read: it gets the voucher
 * detail itself, builds a PDF and hands it over.
 */
#include "screens/mobile/recent_sales.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/report/onb_fmt.h"
#include "platform/share_sheet.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/sales_entity_sheet.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "sql_lab/sql_lab_db.h"

#include <QDate>
#include <QPointer>

namespace {

const QString kRecentSalesSep = QStringLiteral(" · ");

// One static object, so the readers below can return a reference to it that stays valid after they
// return.
const Json& emptyObject() {
  static const Json e = Json::object();
  return e;
}
// Lenient readers: a value that is not an object reads as an empty one, a list's non-objects as empty ones.
const Json& objectAt(const Json& parent, std::string_view key) {
  // The result points into the parent or at the shared empty object, so lookups can be chained
  // without checks, but the parent must outlive it.
  const Json* v = parent.is_object() ? json::find(parent, key) : nullptr;
  return v && v->is_object() ? *v : emptyObject();
}
// The pointers lead into the parent and hold only while it lives. A non-object keeps its place as
// an empty entry, so the count and positions still match the reply's list.
std::vector<const Json*> objectsAt(const Json& parent, std::string_view key) {
  std::vector<const Json*> out;
  const Json* v = parent.is_object() ? json::find(parent, key) : nullptr;
  if (v && v->is_array())
    for (const Json& e : *v) out.push_back(e.is_object() ? &e : &emptyObject());
  return out;
}
QString billText(const Json& parent, std::string_view key) {
  const Json* v = parent.is_object() ? json::find(parent, key) : nullptr;
  // Missing, null and blank values all come back empty, so callers need only isEmpty() to choose a
  // fallback.
  if (!v || v->is_null()) return {};
  return json::textForm(*v).trimmed();
}
std::optional<double> amountAt(const Json& parent, std::string_view key) {
  const Json* v = parent.is_object() ? json::find(parent, key) : nullptr;
  // A number sent as text gives no amount rather than zero, which keeps an unknown figure apart
  // from a real 0.
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

QString billCaption(const Json& row) {
  QStringList parts;
  // Empty parts are left out before joining, so a bill without a number reads as type and date
  // with one separator between them.
  for (const QString& p : {billText(row, "voucher_type"), billText(row, "voucher_number")})
    if (!p.isEmpty()) parts << p;
  if (const QString d = billText(row, "date"); !d.isEmpty()) parts << OnbFmt::date(d);
  return parts.join(kRecentSalesSep);
}

QString summaryLabel(const Json& line) {
  const QString kind = billText(objectAt(line, "withholding"), "kind");
  const QString ledger = billText(line, "ledger");
  if (kind.isEmpty()) return ledger;
  // Only an effect of "less" gives "Less"; any other value, or none, gives "Add". Kind "TDS" with
  // effect "less" reads "Less TDS · " and the ledger name.
  return (billText(line, "effect") == u"less" ? QStringLiteral("Less ") : QStringLiteral("Add ")) + kind + kRecentSalesSep + ledger;
}

}  // namespace

// ---- the card ----

RecentSalesCardState::RecentSalesCardState(QObject* parent)
    : ScreenState(parent),
      model_(new KeyedListModel<RecentSaleRow>({{"rowKey", &RecentSaleRow::key},
                                                {"title", &RecentSaleRow::title},
                                                {"caption", &RecentSaleRow::caption},
                                                {"amount", &RecentSaleRow::amount},
                                                {"canOpen", &RecentSaleRow::canOpen}},
                                               [](const RecentSaleRow& r) { return r.key; }, this)) {}

void RecentSalesCardState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                     const QString& toYmd) {
  // The name is stored before the early return because it plays no part in the read; a changed
  // name alone still reaches the page openRow() opens.
  companyName_ = companyName;
  // Idle is let through so that the first call reads even if its values equal the empty initial
  // ones. After a failure the same inputs do nothing here; retry() is the way to read again.
  if (companyGuid == companyGuid_ && fromYmd == from_ && toYmd == to_ && status() != Status::Idle) return;
  companyGuid_ = companyGuid;
  from_ = fromYmd;
  to_ = toYmd;
  // body() answers Rows while rows_ holds anything, so the former company's bills must go before
  // the new read. Clearing the paging fields also stops loadMore() from using the old limit.
  rows_.clear();
  hasMore_ = false;
  nextLimit_ = 0;
  launchAndLog(reload(), QStringLiteral("[RECENT SALES] "));
}

void RecentSalesCardState::retry() { launchAndLog(reload(), QStringLiteral("[RECENT SALES] ")); }

void RecentSalesCardState::loadMore() {
  // A reply without next_limit leaves nextLimit_ at 0, and this check keeps such a value from
  // being sent as a limit.
  if (more_->loading() || !hasMore_ || nextLimit_ <= 0) return;
  launchAndLog(readSection(more_), QStringLiteral("[RECENT SALES] "));
}

QCoro::Task<Json> RecentSalesCardState::readBills(int limit) {
  // The selection is a local of the coroutine, so it lives until the awaited call has finished.
  const Json selection{{"companyGuid", json::toStd(companyGuid_)}, {"fromDate", json::toStd(from_)},
                       {"toDate", json::toStd(to_)}};
  auto job = services_.salesApi().drill(selection, QStringLiteral("all"), QStringLiteral("invoice_value"), QString(), limit);
  co_return co_await std::move(job);
}

bool RecentSalesCardState::acceptReply(const Json& reply) {
  // Both the first read and the longer one land here and replace the rows: going from 3 bills to
  // 10 leaves 10 in rows_, not 13. The result tells whether there is any row to show.
  rows_.clear();
  if (json::textOf(reply, "state") != u"unavailable")
    if (const Json* rows = json::array(reply, "rows"))
      for (const Json& r : *rows)
        if (r.is_object()) rows_.push_back(r);
  // The comparison with true makes a missing flag count as no more bills.
  hasMore_ = json::boolean(reply, "has_more") == true;
  nextLimit_ = int(json::integer(reply, "next_limit").value_or(0));
  return !rows_.empty();
}

void RecentSalesCardState::sectionSettled(ScreenSection* section) {
  // The notice callback may be unset, so it is tested before the call. The rows already shown
  // stay, since a failed read did not reach acceptReply().
  if (section->failed() && services_.notice) services_.notice(QStringLiteral("Could not load the next Sales bills."));
  // Needed after success and failure alike, because loadingMore is announced to QML only through
  // changed().
  refresh();
}

void RecentSalesCardState::openRow(int index) {
  // setInputs() empties rows_ while the model still holds its old rows, so an index from the list
  // can be out of range here.
  if (index < 0 || index >= int(rows_.size())) return;
  const Json& r = rows_[std::size_t(index)];
  if (json::boolean(r, "can_open") != true) return;
  services_.open(ScreenIds::recentSaleBill, {{QStringLiteral("companyGuid"), companyGuid_},
                                              {QStringLiteral("companyName"), companyName_},
                                              {QStringLiteral("voucherGuid"), billText(r, "voucher_guid")},
                                              {QStringLiteral("fromYmd"), from_},
                                              {QStringLiteral("toYmd"), to_}});
}

RecentSalesCardState::Body RecentSalesCardState::body() const {
  // Rows are tested before the status, so bills already read stay visible while a retry runs or
  // after it fails. Idle counts as Reading, which keeps "No Sales vouchers" from showing before
  // anything was asked.
  if (!rows_.empty()) return Body::Rows;
  if (status() == Status::Idle || status() == Status::Loading) return Body::Reading;
  if (status() == Status::Failed) return Body::Failed;
  return Body::Empty;
}

QString RecentSalesCardState::line() const {
  return QStringLiteral("The newest Sales vouchers in ") + OnbFmt::window(from_, to_) + QStringLiteral(" · invoice value");
}

QString RecentSalesCardState::emptyText() const {
  switch (body()) {
    case Body::Reading: return QStringLiteral("Reading the latest Sales vouchers");
    case Body::Failed: return QStringLiteral("Recent Sales could not be read.");
    case Body::Empty: return QStringLiteral("No Sales vouchers in ") + OnbFmt::window(from_, to_) + u'.';
    case Body::Rows: return {};
  }
  return {};
}

void RecentSalesCardState::refresh() {
  std::vector<RecentSaleRow> out;
  for (const Json& r : rows_) {
    RecentSaleRow row;
    // The key comes from the voucher, not the position, so a bill keeps it when the longer read
    // returns more rows.
    row.key = QStringLiteral("recent-sale-") + billText(r, "voucher_guid");
    row.title = billText(r, "customer");
    if (row.title.isEmpty()) row.title = billText(r, "label");
    row.caption = billCaption(r);
    const auto amount = salesRowNumber(r, "amount");
    row.amount = amount ? OnbFmt::money(amount) : QString();
    row.canOpen = json::boolean(r, "can_open") == true;
    out.push_back(row);
  }
  // The model is filled before changed() goes out, so listeners find the rows in step with body()
  // and hasMore(). One model row is made for each entry of rows_ in the same order, which
  // openRow() relies on.
  model_->setRows(out);
  Q_EMIT changed();
}

// ---- the bill page ----

SaleBillView saleBillView(const Json& reply, int itemLimit) {
  // Depends on nothing but its arguments. Missing sections read as empty objects, so a sparse
  // reply gives fallback words instead of an exception.
  SaleBillView v;
  const Json& sections = objectAt(reply, "sections");
  const Json& bill = objectAt(sections, "bill");
  const Json& items = objectAt(sections, "items");
  const Json& summary = objectAt(bill, "bill_summary");
  v.kicker = billText(bill, "voucher_type");
  if (v.kicker.isEmpty()) v.kicker = QStringLiteral("Sales invoice");
  v.party = billText(objectAt(bill, "billing"), "name");
  if (v.party.isEmpty()) v.party = billText(bill, "counterparty_label");
  // Read once and used for both the heading figure and the closing summary line, so the two cannot
  // differ.
  const auto total = amountAt(summary, "final_total");
  v.invoiceValue = total ? OnbFmt::money(total) : QString();
  const QString ymd = billText(bill, "ymd");
  v.line = billText(bill, "voucher_number") + kRecentSalesSep + (ymd.isEmpty() ? QString() : OnbFmt::date(ymd));

  const auto totalCount = json::integer(items, "total_count").value_or(0);
  // Both the inventory flag and a count other than zero are needed for the count text: 3 shown of
  // 7 reads "3 of 7 items".
  if (json::boolean(items, "has_inventory") == true && totalCount != 0)
    v.itemsLine = QString::number(json::integer(items, "shown_count").value_or(0)) + QStringLiteral(" of ") +
                  QString::number(totalCount) + (totalCount == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
  else
    v.itemsLine = QStringLiteral("No item lines were recorded in Tally.");
  int n = 0;
  for (const Json* row : objectsAt(items, "rows")) {
    SaleBillItem item;
    // Numbered by position because the same stock item may stand on several lines of a bill and
    // its name would repeat.
    item.key = QStringLiteral("recent-sale-item-") + QString::number(n++);
    item.name = billText(*row, "stock_item_name");
    QString qty = billText(*row, "billed_qty");
    // The billed quantity is preferred; the actual one is used only when no billed quantity was
    // given.
    if (qty.isEmpty()) qty = billText(*row, "actual_qty");
    QStringList parts;
    if (!qty.isEmpty()) parts << qty;
    if (const QString rate = billText(*row, "rate"); !rate.isEmpty()) parts << QStringLiteral("Rate ") + rate;
    item.caption = parts.join(kRecentSalesSep);
    const auto amount = amountAt(*row, "item_amount");
    item.amount = amount ? OnbFmt::money(amount) : QString();
    v.items.push_back(item);
  }
  // The button's words and its limit are set together, as toggleItems() uses the limit for the
  // next read. With has_more and next_limit 10 it offers more items at 10; once 10 were asked for
  // and none remain, it offers the top 3. A bill that fits in the first 3 gets no button.
  if (json::boolean(items, "has_more") == true) {
    v.itemsButton = QStringLiteral("Show more items");
    v.itemsButtonLimit = int(json::integer(items, "next_limit").value_or(0));
  } else if (itemLimit > 3) {
    v.itemsButton = QStringLiteral("Show top 3 items");
    v.itemsButtonLimit = 3;
  }

  int lineNo = 0;
  // The counter also moves on for NA lines, so a numbered key tells the place in the list. After
  // two ledger lines with figures (0 and 1), Net sales and GST take 2 and 3 under NA keys, and
  // Invoice value, if it follows directly, is "recent-sale-line-4".
  const auto add = [&](const QString& label, const std::optional<double>& value, bool strong) {
    SaleBillLine l;
    l.label = label;
    l.figure = salesBracketMoney(value);
    l.strong = strong;
    l.key = l.figure.isEmpty() ? QStringLiteral("recent-sale-na-") + label
                               : QStringLiteral("recent-sale-line-") + QString::number(lineNo);
    ++lineNo;
    v.summary.push_back(l);
  };
  for (const Json* line : objectsAt(summary, "lines")) {
    // A line that lowers the bill (a round off down, a discount) may come as its size with the effect "less".
    std::optional<double> amount = amountAt(*line, "amount");
    // Only a positive amount is turned, so one that already carries its minus is not flipped back:
    // 0.40 with "less" becomes -0.40, and -0.40 stays.
    if (amount && *amount > 0 && billText(*line, "effect") == u"less") amount = -*amount;
    add(summaryLabel(*line), amount, false);
  }
  // These two go in without a value, so they keep their place in the summary as NA rows.
  add(QStringLiteral("Net sales"), std::nullopt, true);
  add(QStringLiteral("GST"), std::nullopt, false);
  if (json::boolean(summary, "show_before_tds_tcs") == true)
    add(QStringLiteral("Total before TDS/TCS"), amountAt(summary, "total_before_tds_tcs"), true);
  // The amounts keep the sign they came with; the label says whether the line is added or taken
  // off.
  for (const Json* line : objectsAt(summary, "withholding_lines")) add(summaryLabel(*line), amountAt(*line, "amount"), false);
  add(QStringLiteral("Invoice value"), total, true);
  v.narration = billText(objectAt(bill, "recorded_voucher"), "narration");
  return v;
}

QCoro::Task<std::optional<VoucherDetail>> SaleBillServices::detail(UniversalVoucherRequest r) {
  // A local of the coroutine, so the service stays alive until the read it started is done.
  const VoucherDetailService service;
  auto job = service.fromDb(std::move(r));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<VlPdfDoc>> SaleBillServices::pdf(QString guid, QString name, VoucherDetail d) {
  VoucherLedgerPdf pdf(SqlLabDb::instance());
  auto job = pdf.voucherPdf(std::move(guid), std::move(name), std::move(d));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> SaleBillServices::share(QByteArray bytes, QString name) {
  auto job = ShareSheet::instance().shareFile(std::move(bytes), QStringLiteral("application/pdf"), std::move(name));
  co_return co_await std::move(job);
}

void SaleBillServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

void SaleBillServices::notice(QString text) {
  // The message goes to whichever page is current at the time of the call, which after a long
  // share need not be the bill page.
  MessageHelper::show(Navigator::instance().currentPage(), MessageHelper::Kind::Error, text, std::chrono::seconds(4));
}

// Both models belong to this object and are never replaced, only refilled, which is what lets the
// items and summary properties be CONSTANT.
RecentSaleBillScreenState::RecentSaleBillScreenState(QObject* parent)
    : ScreenState(parent),
      items_(new KeyedListModel<SaleBillItem>({{"rowKey", &SaleBillItem::key},
                                               {"name", &SaleBillItem::name},
                                               {"caption", &SaleBillItem::caption},
                                               {"amount", &SaleBillItem::amount}},
                                              [](const SaleBillItem& r) { return r.key; }, this)),
      summary_(new KeyedListModel<SaleBillLine>({{"rowKey", &SaleBillLine::key},
                                                 {"label", &SaleBillLine::label},
                                                 {"figure", &SaleBillLine::figure},
                                                 {"strong", &SaleBillLine::strong}},
                                                [](const SaleBillLine& r) { return r.key; }, this)) {}

void RecentSaleBillScreenState::setInputs(const QString& companyGuid, const QString& companyName,
                                          const QString& voucherGuid, const QString& fromYmd, const QString& toYmd) {
  // Only stores the values; nothing is read until start() or toggleItems() runs.
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  voucherGuid_ = voucherGuid;
  from_ = fromYmd;
  to_ = toYmd;
}

SalesBillSnapshotScope RecentSaleBillScreenState::scope() const {
  // The dates must be eight digits such as "20240415"; any other form gives an invalid QDate
  // rather than an error here.
  return {companyGuid_, voucherGuid_, QDate::fromString(from_, QStringLiteral("yyyyMMdd")),
          QDate::fromString(to_, QStringLiteral("yyyyMMdd"))};
}

QCoro::Task<Json> RecentSaleBillScreenState::fetch() {
  // Taken once before the wait, so the reply is checked against the scope that was asked for even
  // if setInputs() runs meanwhile.
  const SalesBillSnapshotScope s = scope();
  const SalesBillSnapshotApi api(services_->call());
  auto job = api.load(s, itemLimit_);
  Json reply = co_await std::move(job);
  SalesBillSnapshotApi::validate(reply, s);
  // A reply can pass the scope check and still hold no bill; throwing makes that a failed read,
  // for which failureText() gives its fixed sentence in place of the exception's own words.
  if (json::textOf(reply, "state") != u"available") throw FormatError(QStringLiteral("Sales bill is unavailable"));
  co_return reply;
}

bool RecentSaleBillScreenState::acceptReply(const Json& reply) {
  view_ = saleBillView(reply, itemLimit_);
  // The models are filled before the signal, so the texts and both lists show the same bill when
  // QML reads them again.
  items_->setRows(view_.items);
  summary_->setRows(view_.summary);
  Q_EMIT viewChanged();
  return true;
}

QString RecentSaleBillScreenState::failureText(const std::exception&) {
  return QStringLiteral("This sale bill could not be read from the synced books.");
}

void RecentSaleBillScreenState::toggleItems() {
  if (view_.itemsButton.isEmpty()) return;
  // Set before start() because fetch() and then acceptReply() use it. The whole bill is read again
  // with the new limit, and if that fails the limit stays, so a later start() asks for the same
  // number of items.
  itemLimit_ = view_.itemsButtonLimit;
  start();
}

QCoro::Task<void> RecentSaleBillScreenState::shareBill() {
  if (sharing_) co_return;
  // The page can be closed during any of the waits below; the pointer then turns null, and no
  // member may be touched after a wait without testing it.
  QPointer<RecentSaleBillScreenState> self(this);
  sharing_ = true;
  Q_EMIT sharingChanged();
  const SaleBillServicesPtr services = services_;  // kept for the awaits: new services may replace it
  // Copied before the first wait, so the voucher read and the PDF concern the same bill even if
  // the inputs change.
  const QString company = companyGuid_, name = companyName_, voucher = voucherGuid_;
  bool ok = false;
  try {
    auto detailRead = services->detail(UniversalVoucherRequest{company, name, voucher});
    const std::optional<VoucherDetail> detail = co_await std::move(detailRead);
    // Each step that yields nothing throws, so all failures meet in the catch below and lead to a
    // single message.
    if (!detail) throw FormatError(QStringLiteral("sale bill voucher unavailable"));
    auto build = services->pdf(company, name, *detail);
    const std::optional<VlPdfDoc> doc = co_await std::move(build);
    if (!doc || doc->bytes.isEmpty()) throw FormatError(QStringLiteral("sale bill PDF unavailable"));
    auto handOver = services->share(doc->bytes, doc->fileName);
    const std::optional<QString> refused = co_await std::move(handOver);
    // The share call answers with a sentence when it could not hand the file over, so an empty
    // result is the success.
    ok = !refused;
  } catch (const std::exception&) {
  }
  // Goes through the local services pointer, not the object, so it works even when the page is
  // already gone.
  if (!ok) services->notice(QStringLiteral("Could not prepare this sale bill."));
  if (!self) co_return;
  // Cleared after success and failure alike; left set, it would make the check at the top turn
  // down every later share.
  self->sharing_ = false;
  Q_EMIT self->sharingChanged();
}

void RecentSaleBillScreenState::openVoucher() {
  // Passes on the same scope this page reads with, so both pages show the same voucher and period.
  // It needs the inputs but no finished read.
  services_->open(ScreenIds::salesBillSnapshot, salesBillSnapshotProperties(scope(), companyName_));
}
