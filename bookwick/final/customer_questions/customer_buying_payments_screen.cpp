/*
 * Turns one server reply about a customer into the texts, flags and bill rows that a QML screen
 * binds to. open() fixes the customer, day and call route and starts the first read. fetch() asks
 * for the bills at offset 0 and fetchSection() for later pages, and both replies end in take().
 * That replaces reply_, the sale row and the receipt row, while bill rows are replaced or
 * appended. billMaps_ keeps the raw bill objects in step with the model's rows, and openBill()
 * depends on that.
 */
#include "final/customer_questions/customer_buying_payments_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <algorithm>
#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;
using customer_questions::dayText;

namespace buying_payments {

// The server's own balance_meaning wins whenever it is a string. Without it only the direction
// "Cr" reads as a customer credit; a missing or different direction falls to "Still to receive".
QString closingLabel(const Json& closing) {
  if (!json::textIs(closing, "state", QStringLiteral("available"))) return QStringLiteral("Balance unavailable");
  const Json& meaning = member(closing, "balance_meaning");
  if (meaning.is_string()) return json::text(meaning);
  return json::textIs(closing, "direction", QStringLiteral("Cr")) ? QStringLiteral("Customer credit balance")
                                                                  : QStringLiteral("Still to receive");
}

ActivityRow lastSale(const Json& reply) {
  const Json& sale = member(reply, "last_sale");
  if (!json::textIs(sale, "state", QStringLiteral("available"))) {
    const QString reason = json::textAt(sale, "reason");
    return {QStringLiteral("Last sale unavailable"), reason.isEmpty() ? QStringLiteral("The last sale could not be verified.") : reason,
            false};
  }
  const Json& bill = member(sale, "bill");
  const QString date = dayText(json::valueText(member(bill, "ymd")));
  // dayText() answers an unreadable day with this exact text, so 20250230 gives a row that cannot
  // be tapped. The two literals must stay equal, or an undated sale would become tappable.
  return {date, json::valueText(member(bill, "voucher_number")), date != QLatin1String("Date unavailable")};
}

ActivityRow lastReceipt(const Json& reply) {
  const Json& receipt = member(reply, "last_receipt");
  if (json::textIs(receipt, "state", QStringLiteral("available")))
    return {dayText(json::valueText(member(receipt, "date"))), QStringLiteral("Cash or bank receipt"), true};
  // A confirmed absence of receipts is still tappable because openReceiptFlow() explains it in a
  // note. Any state other than these two means the history is unknown, which must not read as "no
  // receipt".
  if (json::textIs(receipt, "state", QStringLiteral("no_money")))
    return {QStringLiteral("No receipt found"), QStringLiteral("In the available synced books"), true};
  return {QStringLiteral("Receipt history unavailable"), QStringLiteral("We cannot confirm the latest payment."), false};
}

QString latestEntryLine(const Json& reply) {
  if (!json::present(reply, "latest_book_date"))
    return QStringLiteral("Latest company entry is unavailable. Newer unsynced entries may change this answer.");
  return QStringLiteral("Latest company entry: ") + dayText(json::valueText(member(reply, "latest_book_date"))) +
         QStringLiteral(". Newer unsynced entries may change this answer.");
}

QString billsText(const Json& reply, bool rowsGathered) {
  const Json& bills = member(reply, "bills");
  const QString reason = json::textAt(bills, "reason");
  if (json::oneOf(member(bills, "state"), {"available", "partial", "empty"})) {
    // Ledger mode is tested before the rows because it gives a text even when rows were gathered.
    // Mode "ledger" without a reason gives the bill-wise sentence, while the same reply in another
    // mode gives nothing once one row is held.
    if (json::textIs(bills, "mode", QStringLiteral("ledger")))
      return reason.isEmpty() ? QStringLiteral("Bill-wise detail is unavailable. The ledger closing remains shown above.") : reason;
    if (rowsGathered) return {};
    return reason.isEmpty() ? QStringLiteral("No unpaid bills found in the available synced books.") : reason;
  }
  return reason.isEmpty() ? QStringLiteral("Open bill details are unavailable.") : reason;
}

}  // namespace buying_payments

CustomerBuyingPaymentsScreenState::CustomerBuyingPaymentsScreenState(QObject* parent)
    : CustomerAnswerState(parent),
      bills_(new KeyedListModel<BuyingBillRow>(
          {{"key", &BuyingBillRow::key},
           {"date", &BuyingBillRow::date},
           {"number", &BuyingBillRow::number},
           {"amount", &BuyingBillRow::amount}},
          [](const BuyingBillRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[BUYING PAYMENTS] "));
}

CustomerBuyingPaymentsScreenState::~CustomerBuyingPaymentsScreenState() = default;

void CustomerBuyingPaymentsScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  std::optional<QString> asOn;
  // An empty day becomes no day at all, so the request carries none and take() adopts the day the
  // reply names.
  if (const QString d = text(p, "asOnYmd"); !d.isEmpty()) asOn = d;
  setShown(true);
  open(text(p, "companyGuid"), text(p, "companyName"), text(p, "ledgerGuid"),
       text(p, "customer").isEmpty() ? text(p, "customerName") : text(p, "customer"), asOn, questionRouteOf(p));
}

void CustomerBuyingPaymentsScreenState::open(QString companyGuid, QString companyName, QString ledgerGuid,
                                             QString customerName, std::optional<QString> asOn, CallRoutePtr route) {
  // A parent's rebuild reads nothing again.
  if (opened_) return;
  // Set before the read starts so that a repeated open() cannot start a second one. It also ties
  // the object to one customer: later calls with other inputs are ignored.
  opened_ = true;
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  ledgerGuid_ = std::move(ledgerGuid);
  customerName_ = std::move(customerName);
  asOn_ = std::move(asOn);
  route_ = std::move(route);
  emit inputsChanged();
  retry();
}

QCoro::Task<Json> CustomerBuyingPaymentsScreenState::fetch() {
  // The api object stays in this coroutine's frame until the awaited load() ends, as load() is its
  // member and may still use it. The fixed offset 0 makes a fresh read start again from the first
  // bills.
  const CustomerBuyingPaymentsApi api(route_);
  auto job = api.load(asOn_, companyGuid_, ledgerGuid_, 0);
  co_return co_await std::move(job);
}

bool CustomerBuyingPaymentsScreenState::acceptReply(const Json& reply) {
  take(reply, false);
  return true;
}

void CustomerBuyingPaymentsScreenState::take(const Json& reply, bool append) {
  // A next page's reply stands for the whole answer; its rows join the ones gathered.
  reply_ = reply;
  // Only a real day is taken over: a malformed echo would be sent back on every later read.
  const QString day = json::valueText(member(reply, "as_on_date"));
  // A reply dated 20250131 to a request without a day pins asOn_, so the next page asks for the
  // same day, asOnLine() has a text and changeDateFlow() can run.
  if (QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid()) asOn_ = day;
  sale_ = buying_payments::lastSale(reply);
  receipt_ = buying_payments::lastReceipt(reply);
  // billMaps_ and the rows must keep the same length and order, because openBill() uses a row's
  // position to find its raw object. A fresh answer empties both; an appended page extends both.
  if (!append) billMaps_.clear();
  std::vector<BuyingBillRow> rows = append ? bills_->rows() : std::vector<BuyingBillRow>{};
  const Json& list = member(member(reply, "bills"), "rows");
  if (list.is_array())
    for (const Json& r : list) {
      const Json row = r.is_object() ? r : Json::object();
      BuyingBillRow b;
      b.invoiceKey = json::valueText(member(row, "invoice_key"));
      b.voucherGuid = json::valueText(member(row, "voucher_guid"));
      // A page repeated by the server must not count a bill twice.
      const bool seen = append && std::any_of(rows.begin(), rows.end(), [&](const BuyingBillRow& o) {
        // The pair is compared rather than key, which ends in a row number and so differs for a
        // repeated bill. Bills of one voucher with different invoice keys both stay. On a first
        // page nothing is dropped.
        return o.voucherGuid == b.voucherGuid && o.invoiceKey == b.invoiceKey;
      });
      if (seen) continue;
      // The count of rows held so far makes the key unique even if a first page repeats a bill.
      // With ten rows held, voucher v1 and invoice A7 give v1/A7#10, and the next row added ends
      // in #11.
      b.key = b.voucherGuid + QLatin1Char('/') + b.invoiceKey + QLatin1Char('#') + QString::number(billMaps_.size());
      b.date = dayText(json::valueText(json::present(row, "invoice_date_ymd") ? member(row, "invoice_date_ymd") : member(row, "date_ymd")));
      const QString number = json::valueText(member(row, "voucher_number"));
      b.number = number.isEmpty() ? json::valueText(member(row, "reference")) : number;
      b.amount = QbMoney::exactText(member(row, "remaining_principal"));
      rows.push_back(std::move(b));
      billMaps_.push_back(row);
    }
  bills_->setRows(std::move(rows));
  emit answerChanged();
  emit billsChanged();
}

void CustomerBuyingPaymentsScreenState::statusSettled() {
  emit answerChanged();
  emit billsChanged();
}

QString CustomerBuyingPaymentsScreenState::asOnLine() const {
  return asOn_ ? QStringLiteral("As on ") + dayText(*asOn_) : QString();
}

bool CustomerBuyingPaymentsScreenState::unavailable() const {
  return reply_ && json::textIs(*reply_, "state", QStringLiteral("unavailable"));
}

QString CustomerBuyingPaymentsScreenState::unavailableText() const {
  if (!unavailable()) return {};
  const QString reason = json::textAt(*reply_, "reason");
  return reason.isEmpty() ? QStringLiteral("This answer is unavailable.") : reason;
}

bool CustomerBuyingPaymentsScreenState::closingShown() const {
  return reply_ && json::textIs(member(*reply_, "closing"), "state", QStringLiteral("available"));
}

QString CustomerBuyingPaymentsScreenState::closingLabel() const {
  // The label is filled whenever a reply is held, so an unavailable closing still says so while
  // closingCompact() and closingExact() are empty.
  return reply_ ? buying_payments::closingLabel(member(*reply_, "closing")) : QString();
}

QString CustomerBuyingPaymentsScreenState::closingCompact() const {
  return closingShown() ? QbMoney::compact(QbFields::number(member(member(*reply_, "closing"), "display_amount"))) : QString();
}

QString CustomerBuyingPaymentsScreenState::closingExact() const {
  return closingShown() ? QbMoney::exactText(member(member(*reply_, "closing"), "display_amount")) : QString();
}

QString CustomerBuyingPaymentsScreenState::latestEntryLine() const {
  return reply_ ? buying_payments::latestEntryLine(*reply_) : QString();
}

QString CustomerBuyingPaymentsScreenState::billsText() const {
  // The model's rows are counted, not the latest page's, so an empty last page does not claim that
  // there are no unpaid bills while earlier ones are listed.
  return reply_ ? buying_payments::billsText(*reply_, !bills_->rows().empty()) : QString();
}

QString CustomerBuyingPaymentsScreenState::moreLabel() const {
  if (!reply_ || unavailable() || more_->loading()) return {};
  // A failed page leaves reply_ untouched, so a retry asks for the same offset. Failure is tested
  // before hasMore() so that the label offers that retry.
  if (more_->failed()) return QStringLiteral("Could not load more bills. Retry");
  return CustomerBuyingPaymentsApi::hasMore(*reply_) ? QStringLiteral("Load more bills") : QString();
}

void CustomerBuyingPaymentsScreenState::loadMore() { launchAndLog(loadMoreFlow(), QStringLiteral("[BUYING PAYMENTS] ")); }

QCoro::Task<void> CustomerBuyingPaymentsScreenState::loadMoreFlow() {
  if (!reply_) co_return;
  co_await readSection(more_);
}

QCoro::Task<Json> CustomerBuyingPaymentsScreenState::fetchSection(ScreenSection*) {
  const Json& next = member(member(member(*reply_, "bills"), "paging"), "next_offset");
  // hasMore() can say yes from the has_more flag alone, so the offset may still be missing. The
  // read then fails instead of assuming one.
  if (!next.is_number_integer()) throw FormatError(QStringLiteral("Bill paging is incomplete."));
  const CustomerBuyingPaymentsApi api(route_);
  // The offset is copied out before the wait, since next refers into reply_, which take()
  // replaces. A next_offset of 10 in the first reply asks for offset 10, and the reply to that
  // supplies the one after.
  auto job = api.load(asOn_, companyGuid_, ledgerGuid_, next.get<qint64>());
  co_return co_await std::move(job);
}

bool CustomerBuyingPaymentsScreenState::acceptSectionReply(ScreenSection*, Json& page) {
  take(page, true);
  return true;
}

void CustomerBuyingPaymentsScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[BUYING PAYMENTS] ")); }

QCoro::Task<void> CustomerBuyingPaymentsScreenState::changeDateFlow() {
  if (!asOn_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickAsOn(dialogs(), *asOn_, QStringLiteral("Choose balance date"), route_);
  const std::optional<QString> picked = co_await std::move(job);
  // The screen can be gone when the picker closes, so self is tested before me is touched; another
  // order could read a destroyed object. No pick, or the current day picked again, ends here
  // without a new read.
  if (!ScreenState::stillShown(self) || !picked || picked == me->asOn_) co_return;
  me->asOn_ = *picked;
  me->retry();
}

void CustomerBuyingPaymentsScreenState::openBill(const QString& key) {
  const std::vector<BuyingBillRow>& rows = bills_->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key != key || !reply_) continue;
    const Json& row = billMaps_[i];
    QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_},
                  {QStringLiteral("companyName"), companyName_},
                  {QStringLiteral("ledgerGuid"), ledgerGuid_},
                  {QStringLiteral("customerName"), customerName_},
                  {QStringLiteral("fromDate"), json::valueText(member(member(member(*reply_, "bills"), "selections"), "from_date"))},
                  {QStringLiteral("toDate"), asOn_.value_or(QString())},
                  {QStringLiteral("call"), QVariant::fromValue(route_)}};
    if (member(row, "invoice_key").is_string()) p.insert(QStringLiteral("invoiceKey"), json::textAt(row, "invoice_key"));
    if (member(row, "voucher_guid").is_string()) p.insert(QStringLiteral("voucherGuid"), json::textAt(row, "voucher_guid"));
    // The lambda takes its values as parameters because those live in the coroutine's frame.
    // Captures would live in the temporary lambda, which is gone after this statement while the
    // push may still be waiting.
    launchAndLog(
        [](CustomerQuestionServicesPtr services, QVariantMap props) -> QCoro::Task<void> {
          co_await services->push(ScreenIds::customerBillJourney, std::move(props));
        }(services_, std::move(p)),
        QStringLiteral("[BUYING PAYMENTS] "));
    return;
  }
}

void CustomerBuyingPaymentsScreenState::openSale() {
  if (!reply_ || !sale_.tappable) return;
  const Json& bill = member(member(*reply_, "last_sale"), "bill");
  const QDate day = QDate::fromString(json::valueText(member(bill, "ymd")), QStringLiteral("yyyyMMdd"));
  // The snapshot covers a single day, with the sale's day as both ends: 20250214 gives 14 Feb to
  // 14 Feb.
  const SalesBillSnapshotScope scope{companyGuid_, json::valueText(member(bill, "voucher_guid")), day, day};
  const QVariantMap p = salesBillSnapshotProperties(scope, companyName_, salesBillLoaderOver(SalesBillSnapshotApi(route_)));
  launchAndLog(
      [](CustomerQuestionServicesPtr services, QVariantMap props) -> QCoro::Task<void> {
        co_await services->push(ScreenIds::salesBillSnapshot, std::move(props));
      }(services_, p),
      QStringLiteral("[BUYING PAYMENTS] "));
}

void CustomerBuyingPaymentsScreenState::openReceipt() { launchAndLog(openReceiptFlow(), QStringLiteral("[BUYING PAYMENTS] ")); }

QCoro::Task<void> CustomerBuyingPaymentsScreenState::openReceiptFlow() {
  if (!reply_) co_return;
  const Json& receipt = member(*reply_, "last_receipt");
  // With no receipt there is no day to open, so a note explains what was searched and what does
  // not count as cash. It names asOn_ as the limit of the search.
  if (json::textIs(receipt, "state", QStringLiteral("no_money"))) {
    auto job = services_->note(
        dialogs(), QStringLiteral("Receipt history"),
        QStringLiteral(
            "No cash or bank receipt from this customer was found in the available synced books on or before ") +
            dayText(asOn_.value_or(QString())) +
            QStringLiteral(".\n\nCredit notes and journal adjustments do not count as cash received. Newer "
                           "transactions not yet synced may change this answer."));
    co_await std::move(job);
    co_return;
  }
  if (!json::textIs(receipt, "state", QStringLiteral("available"))) co_return;
  const QVariantMap p{{QStringLiteral("kind"), QStringLiteral("receipt")},
                      {QStringLiteral("wording"), QStringLiteral("When did this customer last pay us?")},
                      {QStringLiteral("companyGuid"), companyGuid_},
                      {QStringLiteral("companyName"), companyName_},
                      {QStringLiteral("ledgerName"), customerName_},
                      {QStringLiteral("ledgerGuid"), ledgerGuid_},
                      {QStringLiteral("asOnYmd"), asOn_.value_or(QString())},
                      {QStringLiteral("call"), QVariant::fromValue(route_)}};
  auto job = services_->push(ScreenIds::latestLedgerDay, p);
  co_await std::move(job);
}

// Static because the wording depends on no reply, so about() can show it even before an answer has
// arrived.
QString CustomerBuyingPaymentsScreenState::infoText() {
  return QStringLiteral(
      "This view brings together the latest posted Sales bill, latest cash or bank receipt, and ledger closing at the "
      "selected date. A credit note or journal adjustment is not a cash receipt.\n\n"
      "An old sale or an unpaid bill alone does not prove that a customer has stopped paying. The dates and missing "
      "receipt history are shown separately. Newer transactions not yet synced may change this answer.\n\n"
      "Unpaid bills open the existing Bill Journey. Recorded credit terms take priority; otherwise the existing customer "
      "or company payment habit applies.");
}

void CustomerBuyingPaymentsScreenState::about() {
  launchAndLog(services_->note(dialogs(), QStringLiteral("About this answer"), infoText()),
               QStringLiteral("[BUYING PAYMENTS] "));
}
