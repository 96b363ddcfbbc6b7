/*
 * Asks for ledger-group balances and payments by purpose, and turns each reply into a compose read
 * whose rows are proved against its headline. An adapter's read builds the scope or body from the
 * request, awaits the reply and passes it to the matching composeReadFrom function. That function
 * first matches the reply to the request, then collects Row values and a headline and hands them
 * to ready, which runs checkRows before it builds the read. Amounts keep pointers into the reply's
 * JSON for the exact sum, so the reply must stay alive until the reader returns.
 */
#include "final/ai_ask/compose/adapters/compose_ledger_group_adapters.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/receivables/debtors_group_api.h"
#include "services/api/cloud_route.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <QSet>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

[[noreturn]] void ledgerGroupRefuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// These look-ups accept null and pass it on, so they can be nested without a test at each level; a
// missing map ends as a missing value.
const Json* ledgerGroupMapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
const Json* ledgerGroupAt(const Json* map, const char* key) { return map ? json::find(*map, key) : nullptr; }
bool ledgerGroupEchoes(const Json* v, const QString& want) { return v && json::textIs(*v, want); }

// An amount, with the values it was read from so that its exact decimal (a text by its digits, a number by
// its shortest text) can be made when a sum lands near the 0.01 allowed: at most two values, each signed.
struct LedgerGroupAmount {
  // One value from the reply and the sign it counts with. The pointer is borrowed from the reply,
  // and a null one marks an unused slot.
  struct Term {
    const Json* from;
    int sign;
  };
  double value = 0;
  Term terms[2] = {{nullptr, 0}, {nullptr, 0}};

  // Drops the sign of the amount and flips its terms along with it, so value and terms still
  // describe the same sum.
  LedgerGroupAmount magnitude() const { return value < 0 ? negated() : *this; }
  LedgerGroupAmount negated() const {
    LedgerGroupAmount out = *this;
    out.value = -value;
    // The terms must turn with the value: exactOf rebuilds the amount from them alone and would
    // otherwise give the old sign.
    for (Term& t : out.terms) t.sign = -t.sign;
    return out;
  }
  // Of two single amounts only.
  LedgerGroupAmount operator-(const LedgerGroupAmount& o) const {
    // For 500 less 120 the value is 380 and the terms are 500 with plus and 120 with minus. A
    // second term on either side would be lost here, hence the limit to single amounts.
    LedgerGroupAmount out{value - o.value, {terms[0], {o.terms[0].from, -o.terms[0].sign}}};
    return out;
  }
};

// "^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$", checked by hand: it is met once a row.
bool isNumberText(std::string_view t) {
  const auto digits = [&](std::size_t& i) {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - from;
  };
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t whole = digits(i);
  std::size_t fraction = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    fraction = digits(i);
  }
  // A lone sign or point has no digits and is refused, while "5." and ".5" each have some and
  // pass.
  if (whole == 0 && fraction == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits(i) == 0) return false;
  }
  return i == t.size();
}

LedgerMovementDecimal exactOf(const Json& v) {
  // A JSON number has no written digits left to read, so its decimal comes from the double.
  if (v.is_number()) return LedgerMovementDecimal(v.get<double>());
  static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  QString t = json::toQString(v.get_ref<const std::string&>()).trimmed();
  if (t.startsWith(QLatin1Char('+'))) t = t.mid(1);
  // "+12.50" loses its plus and keeps its digits as 12.50. Accepted forms outside the plain
  // pattern, such as "1e3" or ".5", go through a double first.
  return plain.match(t).hasMatch() ? LedgerMovementDecimal(t) : LedgerMovementDecimal(t.toDouble());
}

LedgerMovementDecimal exactOf(const LedgerGroupAmount& a) {
  // Starts from zero and skips empty slots, so an amount without terms is exactly zero.
  LedgerMovementDecimal sum = LedgerMovementDecimal::zero();
  for (const LedgerGroupAmount::Term& t : a.terms)
    if (t.from) sum = t.sign < 0 ? sum - exactOf(*t.from) : sum + exactOf(*t.from);
  return sum;
}

// A finite number; or a trimmed text that reads as a number, a sign and an exponent allowed.
std::optional<LedgerGroupAmount> ledgerGroupMoney(const Json* v) {
  if (!v) return std::nullopt;
  double d = 0;
  if (v->is_number()) {
    d = v->get<double>();
  } else if (v->is_string()) {
    const std::string& raw = v->get_ref<const std::string&>();
    std::size_t from = raw.find_first_not_of(" \t\n\r\f\v"), to = raw.find_last_not_of(" \t\n\r\f\v");
    if (from == std::string::npos) return std::nullopt;
    // from_chars does not take a leading plus, so parsing starts after it. The pattern still sees
    // the sign, which is why "+-5" is refused although "-5" would parse.
    std::size_t start = from + (raw[from] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(raw.data() + start, raw.data() + to + 1, d);
    // from_chars reads what the pattern allows, and more ("inf", "0x1"): the pattern settles the rest.
    if (ec != std::errc() || end != raw.data() + to + 1 || !isNumberText(std::string_view(raw).substr(from, to - from + 1))) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d)) return std::nullopt;
  // A negative zero is stored as plain zero. The single term points at the source value, ready for
  // an exact sum.
  return LedgerGroupAmount{d == 0 ? 0.0 : d, {{v, 1}, {nullptr, 0}}};
}

// Cr plus, Dr minus; no side only for a balance that is zero by the usual test.
std::optional<LedgerGroupAmount> creditPlus(const Json* balance) {
  const Json* b = ledgerGroupMapOf(balance);
  const std::optional<LedgerGroupAmount> shown = ledgerGroupMoney(ledgerGroupAt(b, "display_amount"));
  if (!shown) return std::nullopt;
  // The side alone decides the sign, whatever sign the shown amount has: "-250.00" with Dr becomes
  // 250 and then minus 250.
  const LedgerGroupAmount size = shown->magnitude();
  const Json* side = ledgerGroupAt(b, "direction");
  if (ledgerGroupEchoes(side, QStringLiteral("Cr"))) return size;
  if (ledgerGroupEchoes(side, QStringLiteral("Dr"))) return size.negated();
  // A balance within the zero test but without a side counts as exactly zero, with no term to add
  // to the exact sum.
  if ((!side || side->is_null()) && composeIsZero(size.value)) return LedgerGroupAmount{};
  return std::nullopt;
}

// A text that is not blank, as it stands.
std::optional<QString> ledgerGroupText(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>());
  return t.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The maps of a list in order; anything else none.
std::vector<const Json*> rowsOf(const Json* v) {
  std::vector<const Json*> out;
  if (v && v->is_array())
    for (const Json& e : *v)
      if (e.is_object()) out.push_back(&e);
  return out;
}

// An empty amount means the reply's figure could not be read. The readers add such a row anyway,
// and checkRows refuses the whole read.
struct Row {
  QString key, label;
  std::optional<LedgerGroupAmount> amount;
};

// No key twice; every row read; the rows within 0.01 of the headline, exactly.
void checkRows(const QList<Row>& rows, const LedgerGroupAmount& headline) {
  QSet<QString> keys;
  for (const Row& r : rows) {
    if (keys.contains(r.key)) ledgerGroupRefuse("two rows share one key");
    keys.insert(r.key);
  }
  double sum = 0;
  for (const Row& r : rows) {
    // From here on each row has an amount, which the exact sum below and ready both rely on when
    // they dereference it.
    if (!r.amount) ledgerGroupRefuse("row figure unreadable");
    sum += r.amount->value;
  }
  // Doubles settle all but a gap near the cent allowed; that one is settled on the decimals as written.
  const double near = std::abs(sum - headline.value);
  if (near < 0.0099) return;
  if (near <= 0.0101) {
    LedgerMovementDecimal exact = LedgerMovementDecimal::zero();
    for (const Row& r : rows) exact = exact + exactOf(*r.amount);
    LedgerMovementDecimal gap = exact - exactOf(headline);
    if (gap.sign() < 0) gap = -gap;
    static const LedgerMovementDecimal cent("0.01");
    if (gap.compareTo(cent) <= 0) return;
  }
  ledgerGroupRefuse("rows do not add up to the headline");
}

ComposeRead ready(const ComposeRequest& r, const QString& basis, const QString& id, const QString& label,
                  const QList<Row>& rows, const LedgerGroupAmount& headline, bool asOn) {
  // This must come before the rows are copied, since it is what guarantees that their amounts are
  // there.
  checkRows(rows, headline);
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  f.figure = headline.value;
  // The state follows the headline alone: rows that cancel out, such as 80 and minus 80, still
  // appear under a zero state.
  f.state = composeIsZero(headline.value) ? ComposeState::zero : ComposeState::ready;
  for (const Row& row : rows) f.rows.append(ComposeRow({row.key, row.label, row.amount->value}));
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

// Company and both dates must come back exactly as asked. A date in another format counts as a
// mismatch.
void checkSelections(const ComposeRequest& r, const Json& reply) {
  const Json* sel = ledgerGroupMapOf(json::find(reply, "selections"));
  if (!sel || !ledgerGroupEchoes(ledgerGroupAt(sel, "company_guid"), r->companyGuid) || !ledgerGroupEchoes(ledgerGroupAt(sel, "from_date"), r->from) ||
      !ledgerGroupEchoes(ledgerGroupAt(sel, "to_date"), r->to))
    ledgerGroupRefuse("reply is for a different company or date");
}

// A missing or blank reason gives the fallback, so an unavailable read has some text to show.
QString reasonOr(const Json& reply, const char* fallback) {
  return ledgerGroupText(json::find(reply, "reason")).value_or(QString::fromUtf8(fallback));
}

// The creditors and duties ids are also what their replies must state as page_id, so changing one
// here changes what its reader accepts.
const QString kDebtorsId = QStringLiteral("customer.debtors.group_snapshot");
const QString kDebtorsLabel = QStringLiteral("To receive from customers");
const QString kDebtorsBasis = QStringLiteral("Sundry Debtors in debit · including GST · customer credit balances kept apart");
const QString kCreditorsId = QStringLiteral("group.creditors.snapshot");
const QString kCreditorsLabel = QStringLiteral("Owed to suppliers (net)");
const QString kCreditorsBasis = QStringLiteral("Sundry Creditors · credit balances less debit balances · as on the date");
const QString kDutiesId = QStringLiteral("group.duties_tax.snapshot");
const QString kDutiesLabel = QStringLiteral("Duties & Taxes net balance");
const QString kDutiesBasis = QStringLiteral("Duties & Taxes group · credit (payable) plus, debit (input/refundable) minus");

struct PurposeRow {
  const char* id;
  const char* label;
  const char* basis;
};
// Read twice: composeLedgerGroupAdapters makes one adapter for each entry, and
// composeReadFromPaymentPurpose finds its label and basis here by the request's id.
const PurposeRow kPurposes[] = {
    {"cash_bank.payment_purpose.v1", "Money paid, by purpose", "All cash, bank and OD · internal transfers excluded"},
    {"cash_bank.cash_spent.v1", "Money spent, by purpose", "All cash, bank and OD · internal transfers excluded"},
};

ComposeAdapter ledgerGroupAdapter(const QString& id, const QString& label, bool asOn, ComposeReadFn read) {
  ComposeAdapter a;
  a.id = id;
  a.label = label;
  a.read = std::move(read);
  a.acrossPeriods = a.listsRows = true;
  a.asOn = asOn;
  return a;
}

}  // namespace

// The total and the debit rows are taken with the signs they are sent with; no direction is read.
// The selections come first, so even an unavailable reply must belong to this request.
ComposeRead composeReadFromDebtorsGroup(const ComposeRequest& r, const Json& reply) {
  checkSelections(r, reply);
  if (json::textIs(reply, "state", QStringLiteral("unavailable")))
    return composeUnavailable(r, kDebtorsId, kDebtorsLabel, kDebtorsBasis,
                              reasonOr(reply, "Customer balances are not available"), true);
  const std::optional<LedgerGroupAmount> owed = ledgerGroupMoney(ledgerGroupAt(ledgerGroupMapOf(json::find(reply, "totals")), "total_owed"));
  if (!owed) ledgerGroupRefuse("no total owed");
  QList<Row> rows;
  for (const Json* row : rowsOf(json::find(reply, "debit_rows"))) {
    const std::optional<QString> key = ledgerGroupText(json::find(*row, "ledger_guid"));
    if (!key) ledgerGroupRefuse("customer has no identity");
    const std::optional<QString> name = ledgerGroupText(json::find(*row, "customer"));
    if (!name) ledgerGroupRefuse("customer has no name");
    // Customers are told apart by ledger GUID, so two with the same name are fine. An unreadable
    // amount is left empty for checkRows to refuse.
    rows.append({*key, *name, ledgerGroupMoney(json::find(*row, "amount"))});
  }
  return ready(r, kDebtorsBasis, kDebtorsId, kDebtorsLabel, rows, *owed, true);
}

ComposeRead composeReadFromCreditorsGroup(const ComposeRequest& r, const Json& reply) {
  if (!ledgerGroupEchoes(json::find(reply, "page_id"), kCreditorsId)) ledgerGroupRefuse("reply is for a different company or date");
  checkSelections(r, reply);
  const std::optional<LedgerGroupAmount> credit = ledgerGroupMoney(json::find(reply, "credit_balances"));
  const std::optional<LedgerGroupAmount> debit = ledgerGroupMoney(json::find(reply, "debit_balances"));
  // A missing total on either side makes the read unavailable, not an error, and this is settled
  // before any row is looked at.
  if (!credit || !debit)
    return composeUnavailable(r, kCreditorsId, kCreditorsLabel, kCreditorsBasis,
                              QStringLiteral("Creditor balances are not available"), true);
  // Both totals are taken without sign. Credit of 900 and debit of 150 give 750, which rows of
  // plus 600, plus 300 and minus 150 then have to match.
  const LedgerGroupAmount headline = credit->magnitude() - debit->magnitude();
  QList<Row> rows;
  // The sections are flattened into one list, so a ledger that appears in two of them counts as a
  // repeated key and is refused.
  for (const Json* section : rowsOf(json::find(reply, "sections")))
    for (const Json* row : rowsOf(json::find(*section, "rows"))) {
      const std::optional<QString> key = ledgerGroupText(json::find(*row, "ledger_guid"));
      if (!key) ledgerGroupRefuse("creditor has no identity");
      const std::optional<QString> name = ledgerGroupText(json::find(*row, "ledger_name"));
      if (!name) ledgerGroupRefuse("creditor has no name");
      rows.append({*key, *name, creditPlus(json::find(*row, "closing"))});
    }
  return ready(r, kCreditorsBasis, kCreditorsId, kCreditorsLabel, rows, headline, true);
}

// The page id is tested after the unavailable state, so an unavailable reply is accepted without
// one, while a reply with figures must name this question.
ComposeRead composeReadFromDutiesTaxGroup(const ComposeRequest& r, const Json& reply) {
  checkSelections(r, reply);
  if (json::textIs(reply, "state", QStringLiteral("unavailable")))
    return composeUnavailable(r, kDutiesId, kDutiesLabel, kDutiesBasis,
                              reasonOr(reply, "Duties & Taxes is not available"), true);
  if (!ledgerGroupEchoes(json::find(reply, "page_id"), kDutiesId)) ledgerGroupRefuse("not this question");
  const std::optional<LedgerGroupAmount> closing = creditPlus(ledgerGroupAt(ledgerGroupMapOf(json::find(reply, "balances")), "closing"));
  if (!closing) ledgerGroupRefuse("closing balance unreadable");
  QList<Row> rows;
  for (const Json* category : rowsOf(json::find(reply, "categories"))) {
    const std::optional<QString> name = ledgerGroupText(json::find(*category, "name"));
    if (!name) ledgerGroupRefuse("category has no name");
    const std::optional<LedgerGroupAmount> credit = ledgerGroupMoney(json::find(*category, "gross_credit_balances"));
    const std::optional<LedgerGroupAmount> debit = ledgerGroupMoney(json::find(*category, "gross_debit_balances"));
    // The name is both key and label, so two categories of one name are refused. Both gross
    // balances are needed: if one cannot be read, the row has no amount and the read fails.
    rows.append({*name, *name, credit && debit ? std::optional<LedgerGroupAmount>(credit->magnitude() - debit->magnitude()) : std::nullopt});
  }
  return ready(r, kDutiesBasis, kDutiesId, kDutiesLabel, rows, *closing, true);
}

ComposeRead composeReadFromPaymentPurpose(const ComposeRequest& r, const Json& reply) {
  const PurposeRow* purpose = nullptr;
  // The id picks the entry, and the same id must then come back as the reply's question_id.
  for (const PurposeRow& p : kPurposes)
    if (r->id == QLatin1String(p.id)) purpose = &p;
  if (!purpose) ledgerGroupRefuse("not a payment question");
  const QString id = QString::fromLatin1(purpose->id), label = QString::fromUtf8(purpose->label), basis = QString::fromUtf8(purpose->basis);
  const Json* sel = ledgerGroupMapOf(json::find(reply, "selections"));
  // Besides company and dates, the reply must cover money_scope "all" and name no single money
  // ledger; otherwise a part of the payments would pass for the whole.
  if (!ledgerGroupEchoes(json::find(reply, "question_id"), id) || !sel || !ledgerGroupEchoes(ledgerGroupAt(sel, "company_guid"), r->companyGuid) ||
      !ledgerGroupEchoes(ledgerGroupAt(sel, "from_date"), r->from) || !ledgerGroupEchoes(ledgerGroupAt(sel, "to_date"), r->to) ||
      !ledgerGroupEchoes(ledgerGroupAt(sel, "money_scope"), QStringLiteral("all")) || ledgerGroupAt(sel, "money_ledger_guid"))
    ledgerGroupRefuse("reply is for a different selection");
  if (json::textIs(reply, "state", QStringLiteral("unavailable")))
    return composeUnavailable(r, id, label, basis, reasonOr(reply, "Some vouchers are incomplete"), false);
  const std::optional<LedgerGroupAmount> total = ledgerGroupMoney(json::find(reply, "total"));
  if (!total) ledgerGroupRefuse("no total");
  QList<Row> rows;
  for (const Json* row : rowsOf(json::find(reply, "purpose_rows"))) {
    const std::optional<QString> key = ledgerGroupText(json::find(*row, "category"));
    if (!key) ledgerGroupRefuse("purpose has no identity");
    // A category without a label shows its key instead.
    rows.append({*key, ledgerGroupText(json::find(*row, "label")).value_or(*key), ledgerGroupMoney(json::find(*row, "amount"))});
  }
  return ready(r, basis, id, label, rows, *total, false);
}

namespace {

// Coroutines of their own, so a read's frame holds its copies whatever becomes of the adapter.
QCoro::Task<ComposeRead> readDebtors(CallRoutePtr call, ComposeRequest r) {
  // Named, not temporaries: what a co_await holds across its suspension lives in the frame.
  const DebtorsGroupApi api(call);
  // The scope is moved into the call, but the request stays in the frame because the reader needs
  // it after the wait.
  CustomerSnapshotScope scope{r->companyGuid, QStringLiteral("directory"), r->from, r->to};
  const Json reply = co_await api.load(std::move(scope));
  co_return composeReadFromDebtorsGroup(r, reply);
}

// Shared by the groups whose scope has the fields companyGuid, fromDate and toDate. The reader is
// a plain function pointer, so the waiting frame depends on no captured state for it.
template <typename Api, typename Scope>
QCoro::Task<ComposeRead> readGroup(CallRoutePtr call, ComposeRequest r, ComposeRead (*reader)(const ComposeRequest&, const Json&)) {
  Scope scope;
  scope.companyGuid = r->companyGuid;
  scope.fromDate = r->from;
  scope.toDate = r->to;
  const Api api(call);
  const Json reply = co_await api.load(std::move(scope));
  co_return reader(r, reply);
}

QCoro::Task<ComposeRead> readPurpose(CallRoutePtr call, QString id, ComposeRequest r) {
  Json body = Json::object();
  body["report_id"] = json::toStd(id);
  body["company_guid"] = json::toStd(r->companyGuid);
  body["from_date"] = json::toStd(r->from);
  body["to_date"] = json::toStd(r->to);
  // The reader insists on getting this value back in the selections, so the two must change
  // together.
  body["money_scope"] = "all";
  const Json reply = co_await call->call(QStringLiteral("getFinalBusinessQuestion"), std::move(body));
  co_return composeReadFromPaymentPurpose(r, reply);
}

}  // namespace

QList<ComposeAdapter> composeLedgerGroupAdapters(CallRoutePtr rpc) {
  // The route is settled once, and each read captures its own shared copy, so the adapters stay
  // usable after this function has returned.
  const CallRoutePtr call = orCloud(std::move(rpc));
  QList<ComposeAdapter> out;
  out << ledgerGroupAdapter(kDebtorsId, kDebtorsLabel, true, [call](ComposeRequest r) { return readDebtors(call, std::move(r)); });
  out << ledgerGroupAdapter(kCreditorsId, kCreditorsLabel, true, [call](ComposeRequest r) {
    return readGroup<CreditorsGroupApi, CreditorsGroupScope>(call, std::move(r), &composeReadFromCreditorsGroup);
  });
  out << ledgerGroupAdapter(kDutiesId, kDutiesLabel, true, [call](ComposeRequest r) {
    return readGroup<DutiesTaxGroupApi, DutiesTaxGroupScope>(call, std::move(r), &composeReadFromDutiesTaxGroup);
  });
  for (const PurposeRow& p : kPurposes) {
    const QString id = QString::fromLatin1(p.id);
    // Payments cover the whole window, so these are not marked as on a date, unlike the three
    // balances above.
    out << ledgerGroupAdapter(id, QString::fromUtf8(p.label), false, [call, id](ComposeRequest r) { return readPurpose(call, id, std::move(r)); });
  }
  return out;
}

}  // namespace compose
