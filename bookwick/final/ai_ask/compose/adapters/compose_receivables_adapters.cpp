/*
 * Turns the replies of the receivables calls into ComposeRead values and builds the adapters that
 * send those calls. composeReceivablesAdapters copies the rows of kAdapters into adapters; a read
 * then runs readOne, which builds the body with bodyFor, awaits the call and hands the reply to
 * that row's reader. The readers follow one pattern: prove the reply echoes the request, settle
 * the state word, read the headline figure where there is one, then collect the rows. Bodies and
 * readers are paired by hand, so a value sent in bodyFor has to agree with the echo its reader
 * insists on. A reply that fails a check throws FormatError, while a request without its customer
 * throws ArgumentError.
 */
#include "final/ai_ask/compose/adapters/compose_receivables_adapters.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "services/api/cloud_route.h"

#include <QSet>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Marked noreturn so that code after a failed check may use the value it tested, such as *d in
// must, without another branch. The second overload lets plain literals be passed as they are.
[[noreturn]] void receivablesRefuse(const QString& reason) { throw FormatError(reason); }
[[noreturn]] void receivablesRefuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// A value that is not an object becomes null, and receivablesAt passes null on, so the two chain
// through optional levels without a check at each step. Use need instead where the object has to
// be there.
const Json* receivablesMapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
const Json* receivablesAt(const Json* map, const char* key) { return map ? json::find(*map, key) : nullptr; }

// The reference points into the reply itself, so it holds only while the caller's Json lives. The
// word names the part in the error, as in "ageing totals is missing".
const Json& need(const Json* v, const char* word) {
  if (!v || !v->is_object()) receivablesRefuse(QString::fromUtf8(word) + QStringLiteral(" is missing"));
  return *v;
}

// The text form trimmed; none is empty.
QString trimmedText(const Json* v) { return v && !v->is_null() ? json::valueText(*v).trimmed() : QString(); }

// Turns an unreadable headline amount into a refusal, so it can't slip through as 0. Row amounts
// go through CustomerRows::amount or their own check, which word the error for a row.
double must(const Json* v, const QString& word) {
  const std::optional<double> d = composeMoneyReader(v);
  if (!d) receivablesRefuse(word + QStringLiteral(" is not a readable amount"));
  return *d;
}

// Exactly the text sent.
bool receivablesEchoes(const Json* v, const QString& want) { return v && json::textIs(*v, want); }
// The customer when one was asked about; absent when none was.
bool echoesOrAbsent(const Json* v, const std::optional<QString>& want) { return want ? receivablesEchoes(v, *want) : !v; }

// Compares the trimmed text, so spaces around the echoed id are forgiven here, unlike in
// receivablesEchoes. A missing value reads as empty text and so fails against a real company id.
void checkCompany(const ComposeRequest& r, const Json* v) {
  if (trimmedText(v) != r->companyGuid) receivablesRefuse("reply is for a different company");
}

// Throws ArgumentError, not FormatError, because the fault lies in the request and not in a reply.
// bodyFor reaches it before the call is sent, and the readers for one customer call it again to
// check the echo.
QString customerGuid(const ComposeRequest& r) {
  const auto it = r->names.constFind(QStringLiteral("customer"));
  if (it == r->names.constEnd() || (*it)->guid.isEmpty()) throw ArgumentError(QStringLiteral("customer was not resolved"));
  return (*it)->guid;
}

// Weighs the state word against the figure. "available" with 0 comes out as zero and with 250 as
// ready; "partial" stays partial even at 0, since an incomplete figure proves nothing about zero;
// "zero" with 250 is refused. The word "unavailable" has to be dealt with before this, or it would
// be read like "available".
ComposeState stateFor(const QString& word, double figure) {
  const bool zero = composeIsZero(figure);
  if (word == QLatin1String("zero") && !zero) receivablesRefuse("state says zero but the figure is not zero");
  if (word == QLatin1String("partial")) return ComposeState::partial;
  return zero ? ComposeState::zero : ComposeState::ready;
}

// The shared last step for reads that carry data. It checks nothing, so state, figure and rows
// must already agree; figure may be empty, as it is for the collection priority list.
ComposeRead receivablesFilled(const ComposeRequest& r, const QString& id, const QString& label, const QString& basis,
                   ComposeState state, std::optional<double> figure, QList<ComposeRow> rows, bool asOn) {
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  f.state = state;
  f.figure = figure;
  f.rows = std::move(rows);
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

// The state words fromR1, fromAgeing and the dues reader accept. Collections and collection
// priority take a narrower set and test it themselves.
bool isState(const QString& s) {
  return s == QLatin1String("available") || s == QLatin1String("zero") || s == QLatin1String("partial") ||
         s == QLatin1String("unavailable");
}

// A word that is a JSON text; a number or none gives the empty word.
QString word(const Json* v) { return v && v->is_string() ? json::text(*v) : QString(); }

// A customer row's identity and label, once each read.
struct CustomerRows {
  QSet<QString> seen;
  QList<ComposeRow> rows;
  // Both the key and the label must have text after trimming. The label's field name differs
  // between replies ("customer" or "customer_name"), so the caller passes it.
  std::pair<QString, QString> identity(const Json& row, const char* labelKey) const {
    const QString key = trimmedText(json::find(row, "ledger_guid")), label = trimmedText(json::find(row, labelKey));
    if (key.isEmpty() || label.isEmpty()) receivablesRefuse("customer row has no identity");
    return {key, label};
  }
  void once(const QString& key) {
    if (seen.contains(key)) receivablesRefuse("a customer appears twice");
    seen.insert(key);
  }
  double amount(const Json* v) const {
    const std::optional<double> d = composeMoneyReader(v);
    if (!d) receivablesRefuse("customer amount is not a readable amount");
    return *d;
  }
};

const QString kOwingBasis = QStringLiteral("Ledger closing balances, including GST");
const QString kCreditBasis =
    QStringLiteral("Ledger closing balances, including GST. Credit balances may include advances and adjustments.");
const QString kR1Unavailable = QStringLiteral("Receivables are not available as on this date");
const QString kAgeingBasis = QStringLiteral(
    "Open bills by days past the payment due date, oldest-first matching (FIFO) of receipts and credits.");
const QString kAgeingLabel = QStringLiteral("Open bills by age");
const QString kCollectionsBasis = QStringLiteral(
    "Money received from customers into cash or bank during the period. Credit notes, discounts, TDS and other "
    "non-cash adjustments are excluded.");
const QString kDuesBasis = QStringLiteral(
    "Open bill money due now, after receipts and credits. Recorded terms first, then the customer's payment habit.");
const QString kPriorityBasis = QStringLiteral("Collection ladder: recorded terms, own habit, then book habit.");

// Reads two answers out of one dashboard reply. The credit flag picks the id, label, total, row
// list, amount field and count, and these must switch together, or the count would be checked
// against the other list. The reply's own report id is R1 in both cases, even though the credit
// read is filed under another id.
ComposeRead fromR1(const ComposeRequest& r, const Json& reply, bool credit) {
  const QString id = credit ? QStringLiteral("receivables.credit_balances") : QStringLiteral("R1");
  const QString label = credit ? QStringLiteral("Customer credit balances") : QStringLiteral("Customers owe");
  const Json& answer = need(json::find(reply, "answer"), "receivables answer");
  const Json& scope = need(json::find(answer, "scope"), "receivables scope");
  if (!receivablesEchoes(json::find(answer, "report_id"), QStringLiteral("R1")) || !receivablesEchoes(json::find(scope, "report_id"), QStringLiteral("R1")))
    receivablesRefuse("not the R1 answer");
  checkCompany(r, json::find(scope, "company_guid"));
  // Only the end date is compared, because the body for this call sends asOnDate and no start
  // date.
  if (!receivablesEchoes(json::find(scope, "as_on"), r->to)) receivablesRefuse("reply is for a different as-on date");
  const QString state = word(json::find(answer, "state"));
  if (!isState(state)) receivablesRefuse("receivables state is missing");
  // Returns before the totals are touched, so an unavailable answer need not carry totals or rows
  // to be accepted.
  if (state == QLatin1String("unavailable")) return composeUnavailable(r, id, label, kOwingBasis, kR1Unavailable, true);
  const Json& totals = need(json::find(answer, "company_totals"), "receivables totals");
  const double total = must(json::find(totals, credit ? "customer_credit_total" : "total_owed"), label + QStringLiteral(" total"));
  // The two lists sit at different levels: credit rows inside company_totals, owing rows beside it
  // in the answer.
  const Json* list = credit ? json::find(totals, "customer_credit_rows") : json::find(answer, "export_rows");
  if (!list || !list->is_array()) receivablesRefuse("no customer rows");
  CustomerRows rows;
  for (const Json& row : *list) {
    if (!row.is_object()) receivablesRefuse("customer row unreadable");
    const auto [key, name] = rows.identity(row, "customer");
    if (trimmedText(json::find(row, "company_guid")) != r->companyGuid) receivablesRefuse("customer row is for another company");
    rows.once(key);
    const double amount = rows.amount(json::find(row, credit ? "credit_amount" : "amount"));
    // Written as a negated comparison so that NaN is refused too, along with 0 and negative
    // amounts; amount <= 0 would let NaN through. Both lists therefore hold positive figures,
    // credit balances included.
    if (!(amount > 0)) receivablesRefuse("customer amount is not positive");
    rows.rows.append(ComposeRow({key, name, amount}));
  }
  // An empty optional compares unequal to a number, so a missing count is refused just like a
  // wrong one: 12 rows need a stated 12.
  const std::optional<qint64> count = json::integer(totals, credit ? "customers_in_credit" : "customers_owing");
  if (count != qint64(rows.rows.size())) receivablesRefuse("customer count does not match the rows");
  // total is passed twice: once to settle the state against the word, once as the headline figure.
  // The rows are moved out, so the count check above has to come first.
  return receivablesFilled(r, id, label, credit ? kCreditBasis : kOwingBasis, stateFor(state, total), total, std::move(rows.rows), true);
}

// Serves both the whole-company ageing and one customer's. With oneCustomer set, the customer is
// resolved before the reply is looked at, and it then decides whether the ledger echoes must match
// or be absent.
ComposeRead fromAgeing(const ComposeRequest& r, const Json& reply, bool oneCustomer) {
  const std::optional<QString> customer = oneCustomer ? std::optional<QString>(customerGuid(r)) : std::nullopt;
  const QString id = oneCustomer ? QStringLiteral("customer.ageing") : QStringLiteral("R2");
  if (!receivablesEchoes(json::find(reply, "page_id"), QStringLiteral("receivables.ageing"))) receivablesRefuse("not the ageing page");
  checkCompany(r, json::find(reply, "company_guid"));
  // The page and the answer inside it are checked separately. A selected_band is refused because
  // its figures would cover one band and not the whole ageing.
  if (!receivablesEchoes(json::find(reply, "from_date"), r->from) || !receivablesEchoes(json::find(reply, "to_date"), r->to) ||
      !receivablesEchoes(json::find(reply, "method"), QStringLiteral("fifo_adjusted")) ||
      !receivablesEchoes(json::find(reply, "clock"), QStringLiteral("due_date")) || json::find(reply, "selected_band") ||
      !echoesOrAbsent(json::find(reply, "ledger_guid"), customer))
    receivablesRefuse("ageing reply is for a different selection");
  const Json& answer = need(json::find(reply, "answer"), "ageing answer");
  const Json& scope = need(json::find(answer, "scope"), "ageing scope");
  // The answer spells the same choices differently from the page: fifoAdjusted and dueDate here,
  // fifo_adjusted and due_date above. Changing the method or clock means changing ageingBody and
  // both checks.
  if (!receivablesEchoes(json::find(answer, "report_id"), QStringLiteral("R2")) || !receivablesEchoes(json::find(scope, "company_guid"), r->companyGuid) ||
      !receivablesEchoes(json::find(scope, "as_on"), r->to) || !echoesOrAbsent(json::find(scope, "selected_ledger_guid"), customer) ||
      !receivablesEchoes(json::find(scope, "method"), QStringLiteral("fifoAdjusted")) ||
      !receivablesEchoes(json::find(scope, "clock"), QStringLiteral("dueDate")))
    receivablesRefuse("ageing answer is for a different selection");
  const QString state = word(json::find(answer, "state"));
  if (!isState(state)) receivablesRefuse("ageing state is missing");
  if (state == QLatin1String("unavailable"))
    return composeUnavailable(r, id, kAgeingLabel, kAgeingBasis,
                              QStringLiteral("Ageing is not available as on this date"), true);
  const Json& totals = need(json::find(answer, "totals"), "ageing totals");
  // bands gives the names in order and band_amounts gives the figure for each name. With bands
  // ["A", "B"] and amounts {"B": 200, "A": 500} the rows come out as A 500, then B 200. An amount
  // whose name is not in bands is not read.
  const Json* bands = json::find(totals, "bands");
  const Json* amounts = json::find(totals, "band_amounts");
  if (!bands || !bands->is_array() || !amounts || !amounts->is_object()) receivablesRefuse("ageing bands are missing");
  const double gross = must(json::find(totals, "gross_open_bills"), QStringLiteral("open bills total"));
  QSet<QString> seen;
  QList<ComposeRow> rows;
  for (const Json& band : *bands) {
    // The trimmed name is both the lookup key in band_amounts and the row's key and label, so a
    // blank or repeated name would make a row that can't be told apart.
    const QString name = json::valueText(band).trimmed();
    if (name.isEmpty() || seen.contains(name)) receivablesRefuse("ageing band is unreadable");
    seen.insert(name);
    const std::optional<double> amount = composeMoneyReader(json::find(*amounts, json::toStd(name)));
    if (!amount) receivablesRefuse(QStringLiteral("band ") + name + QStringLiteral(" is not a readable amount"));
    rows.append(ComposeRow({name, name, *amount}));
  }
  return receivablesFilled(r, id, kAgeingLabel, kAgeingBasis, stateFor(state, gross), gross, std::move(rows), true);
}

// The method and clock sent here are the ones fromAgeing requires back. ledger_guid is left out
// altogether for the whole company, as that reader refuses a reply that names a ledger when none
// was asked for.
Json ageingBody(const ComposeRequest& r, bool oneCustomer) {
  Json body{{"company_guid", json::toStd(r->companyGuid)}, {"from_date", json::toStd(r->from)}, {"to_date", json::toStd(r->to)},
            {"method", "fifo_adjusted"}, {"clock", "due_date"}};
  if (oneCustomer) body["ledger_guid"] = json::toStd(customerGuid(r));
  return body;
}

// Picks the body by adapter id. The last return has no test of its own, so an id without a branch
// gets the collection priority body; a new row in kAdapters therefore needs a branch here too. Key
// spelling follows each call: camelCase for the dashboard, snake_case for the others.
Json bodyFor(const QString& id, const ComposeRequest& r) {
  const std::string company = json::toStd(r->companyGuid), from = json::toStd(r->from), to = json::toStd(r->to);
  if (id == QLatin1String("R12")) return Json{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  if (id == QLatin1String("R1") || id == QLatin1String("receivables.credit_balances"))
    return Json{{"companyGuid", company}, {"asOnDate", to}};
  if (id == QLatin1String("R2")) return ageingBody(r, false);
  if (id == QLatin1String("customer.ageing")) return ageingBody(r, true);
  // The 7 here and the 7 that composeReadFromCustomerDues compares with window_days have to change
  // together, or the dues replies will be refused.
  if (id == QLatin1String("customer.dues"))
    return Json{{"company_guid", company}, {"ledger_guid", json::toStd(customerGuid(r))}, {"as_on", to}, {"window_days", 7}};
  // The limit of 1 applies to a page this code doesn't read. The reader takes export_rows and
  // requires its length to equal match_count, so with 40 matching customers it still expects 40
  // rows there.
  return Json{{"report_id", "receivables.collection_priority"}, {"company_guid", company}, {"as_on", to},
              {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}};
}

using Reader = ComposeRead (*)(const ComposeRequest&, const Json&);

// A plain table row, filled by position: the four flags stand side by side as bools, so swapping
// two of them compiles without complaint. A null lists leaves the adapter's own default in place.
struct AdapterRow {
  const char* id;
  const char* label;
  const char* call;
  Reader reader;
  bool acrossPeriods, asOn, customer, keepOrder;
  const char* lists;
};

// Ids may share a call: R1 and credit balances read the same dashboard reply through different
// readers, and so do the two ageing rows. keepOrder is set for the ageing rows alone, whose bands
// arrive in an order that carries meaning. The customer flag has to agree with the bodyFor
// branches that call customerGuid.
const AdapterRow kAdapters[] = {
    {"R12", "Collections", "getFinalCustomerCollections", &composeReadFromCollections, true, false, false, false, "customer"},
    {"R1", "Customers owe", "getFinalReceivablesDashboard", &composeReadFromReceivablesOwing, true, true, false, false, "customer"},
    {"receivables.credit_balances", "Customer credit balances", "getFinalReceivablesDashboard", &composeReadFromCreditBalances,
     true, true, false, false, nullptr},
    {"R2", "Open bills by age", "getFinalReceivablesAgeing", &composeReadFromAgeing, true, true, false, true, nullptr},
    {"customer.ageing", "Open bills by age", "getFinalReceivablesAgeing", &composeReadFromCustomerAgeing, true, true, true, true, nullptr},
    {"customer.dues", "Customer dues now", "getFinalCustomerDues", &composeReadFromCustomerDues, false, true, true, false, nullptr},
    {"receivables.collection_priority", "Customers to follow up first", "getFinalBusinessQuestionExport",
     &composeReadFromCollectionPriority, false, true, false, false, nullptr},
};

// The body first, so a step without its customer fails with nothing sent.
QCoro::Task<ComposeRead> readOne(CallRoutePtr call, QString id, QString name, Reader reader, ComposeRequest r) {
  Json body = bodyFor(id, r);
  // The reply is kept in a local until the reader is done, because need and json::find hand out
  // references and pointers into it.
  const Json reply = co_await call->call(name, std::move(body));
  co_return reader(r, reply);
}

}  // namespace

// These four wrappers give the flagged readers the plain signature that the Reader column of
// kAdapters takes.
ComposeRead composeReadFromReceivablesOwing(const ComposeRequest& r, const Json& reply) { return fromR1(r, reply, false); }
ComposeRead composeReadFromCreditBalances(const ComposeRequest& r, const Json& reply) { return fromR1(r, reply, true); }
ComposeRead composeReadFromAgeing(const ComposeRequest& r, const Json& reply) { return fromAgeing(r, reply, false); }
ComposeRead composeReadFromCustomerAgeing(const ComposeRequest& r, const Json& reply) { return fromAgeing(r, reply, true); }

ComposeRead composeReadFromCollections(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("R12"), label = QStringLiteral("Collections");
  // A selected_month means the page was narrowed to one month, so its total would not be the one
  // for the period asked.
  if (!receivablesEchoes(json::find(reply, "page_id"), QStringLiteral("receivables.customer_collections")) ||
      json::find(reply, "selected_month"))
    receivablesRefuse("not the whole-period collections page");
  checkCompany(r, json::find(reply, "company_guid"));
  if (!receivablesEchoes(json::find(reply, "from_date"), r->from) || !receivablesEchoes(json::find(reply, "to_date"), r->to))
    receivablesRefuse("reply is for a different period");
  const Json& answer = need(json::find(reply, "answer"), "collections answer");
  // The company is checked again inside the answer. Where selections is missing, the null passes
  // through both helpers and reads as empty text, which checkCompany refuses for a real company
  // id.
  checkCompany(r, receivablesAt(receivablesMapOf(json::find(answer, "selections")), "company_guid"));
  const Json& current = need(json::find(answer, "current"), "collections period");
  if (!receivablesEchoes(json::find(current, "from"), r->from) || !receivablesEchoes(json::find(current, "to"), r->to))
    receivablesRefuse("collections period does not match");
  // This comes before the state is read, so the row list has to be there, though it may be empty,
  // even when collections are unavailable.
  const Json* list = json::find(answer, "export_rows");
  if (!list || !list->is_array()) receivablesRefuse("no customer rows");
  // The reply's own explanation of what counts as cash wins over the built-in text, and the
  // unavailable read carries it too.
  const QString basis = composeTextReader(receivablesAt(receivablesMapOf(json::find(answer, "metadata")), "cash_meaning")).value_or(kCollectionsBasis);
  const QString state = word(json::find(answer, "state"));
  // "zero" and "partial" are refused here. A zero read comes instead from the amount, when
  // stateFor is given "available" with a figure of 0.
  if (state != QLatin1String("available") && state != QLatin1String("unavailable")) receivablesRefuse("collections state is missing");
  if (state == QLatin1String("unavailable"))
    return composeUnavailable(r, id, label, basis,
                              composeTextReader(json::find(answer, "reason"))
                                  .value_or(QStringLiteral("Collections are not available for this period")),
                              false);
  const double total = must(json::find(answer, "amount"), QStringLiteral("collections total"));
  CustomerRows rows;
  for (const Json& row : *list) {
    if (!row.is_object()) receivablesRefuse("customer row unreadable");
    const auto [key, name] = rows.identity(row, "customer_name");
    if (trimmedText(json::find(row, "company_guid")) != r->companyGuid) receivablesRefuse("customer row is for another company");
    // The rows carry their own period, and a row from other dates would not belong to the total
    // even if the page's dates match.
    const Json* period = receivablesMapOf(json::find(row, "current"));
    if (!period || !receivablesEchoes(receivablesAt(period, "from"), r->from) || !receivablesEchoes(receivablesAt(period, "to"), r->to))
      receivablesRefuse("customer row period does not match");
    rows.once(key);
    const QString rowState = word(json::find(row, "state"));
    // One unavailable customer fails the whole read, because the stated total could no longer be
    // explained by the rows.
    if (rowState == QLatin1String("unavailable")) receivablesRefuse("a customer amount is unavailable but the total is stated");
    if (rowState != QLatin1String("available")) receivablesRefuse("customer state is missing");
    // The sign is not tested here, unlike in fromR1, so a zero or negative amount is kept as a
    // row.
    rows.rows.append(ComposeRow({key, name, rows.amount(json::find(row, "amount"))}));
  }
  // The count is optional in this reply: absent, the check is skipped; present, it must equal the
  // rows, so a count of 3 with 2 rows is refused.
  if (const std::optional<qint64> count = json::integer(answer, "customer_count"); count && *count != qint64(rows.rows.size()))
    receivablesRefuse("customer count does not match the rows");
  return receivablesFilled(r, id, label, basis, stateFor(QStringLiteral("available"), total), total, std::move(rows.rows), false);
}

ComposeRead composeReadFromCustomerDues(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("customer.dues"), label = QStringLiteral("Customer dues now");
  const QString customer = customerGuid(r);
  const Json& sel = need(json::find(reply, "selections"), "dues selection");
  const Json* days = json::find(sel, "window_days");
  // is_number comes before get, which would throw the library's own error on text. The comparison
  // is made as a double, so 7 and 7.0 both pass, while "7" as text is refused.
  if (!receivablesEchoes(json::find(reply, "page_id"), id) || !receivablesEchoes(json::find(sel, "company_guid"), r->companyGuid) ||
      !receivablesEchoes(json::find(sel, "ledger_guid"), customer) || !receivablesEchoes(json::find(sel, "as_on"), r->to) || !days ||
      !days->is_number() || days->get<double>() != 7)
    receivablesRefuse("dues reply is for a different selection");
  const Json& due = need(json::find(reply, "due_now"), "due-now section");
  const QString state = word(json::find(due, "state"));
  if (!isState(state)) receivablesRefuse("dues state is missing");
  if (state == QLatin1String("unavailable"))
    return composeUnavailable(
        r, id, label, kDuesBasis,
        composeTextReader(json::find(due, "reason")).value_or(QStringLiteral("Dues are not available as on this date")),
        true);
  const double figure = must(json::find(due, "due_now_amount"), QStringLiteral("due-now amount"));
  const Json* list = json::find(due, "rows");
  if (!list || !list->is_array()) receivablesRefuse("no due bills");
  QSet<QString> seen;
  QList<ComposeRow> rows;
  for (const Json& bill : *list) {
    if (!bill.is_object()) receivablesRefuse("due bill unreadable");
    // Either the voucher or the reference is enough to identify a bill, but one of them must be
    // there.
    const QString guid = trimmedText(json::find(bill, "voucher_guid")), ref = trimmedText(json::find(bill, "reference"));
    if (guid.isEmpty() && ref.isEmpty()) receivablesRefuse("due bill has no identity");
    // The pair is the key because neither half has to be unique: a voucher V with references B1
    // and B2 gives "V|B1" and "V|B2", two separate bills.
    const QString key = guid + QLatin1Char('|') + ref;
    if (seen.contains(key)) receivablesRefuse("a due bill appears twice");
    seen.insert(key);
    const QString number = trimmedText(json::find(bill, "voucher_number"));
    const std::optional<double> amount = composeMoneyReader(json::find(bill, "amount"));
    if (!amount) receivablesRefuse("bill amount is not a readable amount");
    // The label falls back from the reference to the voucher number to the guid. It can't end up
    // empty, because a bill with no reference must have had a guid to get this far.
    rows.append(ComposeRow({key, !ref.isEmpty() ? ref : !number.isEmpty() ? number : guid, *amount}));
  }
  return receivablesFilled(r, id, label, kDuesBasis, stateFor(state, figure), figure, std::move(rows), true);
}

// Gives a list with no headline figure, so the state comes straight from the reply's word and not
// from stateFor, which needs a figure to test.
ComposeRead composeReadFromCollectionPriority(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("receivables.collection_priority"), label = QStringLiteral("Customers to follow up first");
  const Json& sel = need(json::find(reply, "selections"), "priority selection");
  if (!receivablesEchoes(json::find(reply, "question_id"), id) || !receivablesEchoes(json::find(sel, "company_guid"), r->companyGuid) ||
      !receivablesEchoes(json::find(sel, "as_on"), r->to) || !receivablesEchoes(json::find(sel, "order"), QStringLiteral("mostMoney")))
    receivablesRefuse("priority reply is for a different selection");
  const QString basis = trimmedText(json::find(reply, "basis_line")).isEmpty() ? kPriorityBasis : trimmedText(json::find(reply, "basis_line"));
  const QString state = word(json::find(reply, "state"));
  if (state != QLatin1String("available") && state != QLatin1String("zero")) receivablesRefuse("priority state is missing");
  const Json* list = json::find(reply, "export_rows");
  // The list must be whole: a missing match_count fails this comparison as well as a different
  // one, so a shortened export is not shown as the full list.
  if (!list || !list->is_array() || json::integer(reply, "match_count") != qint64(list->size()))
    receivablesRefuse("priority list is incomplete");
  if (state == QLatin1String("zero") && !list->empty()) receivablesRefuse("state says zero but customers are listed");
  CustomerRows rows;
  for (const Json& row : *list) {
    if (!row.is_object()) receivablesRefuse("customer row unreadable");
    const auto [key, name] = rows.identity(row, "customer");
    if (trimmedText(json::find(row, "company_guid")) != r->companyGuid) receivablesRefuse("customer row has no identity");
    rows.once(key);
    rows.rows.append(ComposeRow({key, name, rows.amount(json::find(row, "amount"))}));
  }
  return receivablesFilled(r, id, label, basis, state == QLatin1String("zero") ? ComposeState::zero : ComposeState::ready, std::nullopt,
                std::move(rows.rows), true);
}

QList<ComposeAdapter> composeReceivablesAdapters(CallRoutePtr rpc) {
  // The route is settled once and shared by the adapters through their captures.
  const CallRoutePtr call = orCloud(std::move(rpc));
  QList<ComposeAdapter> out;
  for (const AdapterRow& s : kAdapters) {
    ComposeAdapter a;
    a.id = QString::fromLatin1(s.id);
    a.label = QString::fromUtf8(s.label);
    const QString name = QString::fromLatin1(s.call);
    const Reader reader = s.reader;
    const QString id = a.id;
    // A plain lambda that passes copies into readOne. The coroutine then owns what it needs and
    // doesn't refer back to this lambda's captures while it waits.
    a.read = [call, id, name, reader](ComposeRequest r) { return readOne(call, id, name, reader, std::move(r)); };
    a.acrossPeriods = s.acrossPeriods;
    a.listsRows = true;
    a.asOn = s.asOn;
    a.keepOrder = s.keepOrder;
    // Tells the engine to supply a "customer" name, the same key that customerGuid looks up in
    // r->names.
    if (s.customer) a.nameKinds = {QStringLiteral("customer")};
    if (s.lists) a.lists = QString::fromLatin1(s.lists);
    out << a;
  }
  return out;
}

}  // namespace compose
