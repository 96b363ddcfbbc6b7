/*
 * Builds the income, expense, cash and bank adapters, and turns their replies into compose reads.
 * An adapter's read sends its question, awaits the reply and gives it to a reader, which checks
 * that the reply belongs to the request, looks at its state, and collects rows under unique keys.
 * Income arrives in pages that composeMergeIncomePages joins before a reader sees them. A reply
 * that contradicts the request or itself throws through moneyRefuse, while one that simply has no
 * figure ends in moneyUnavailable. Expense amounts are JSON numbers; income, cash and bank amounts
 * are decimal texts.
 */
#include "final/ai_ask/compose/adapters/compose_money_adapters.h"

#include "core/reply_check.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/income_question_api.h"
#include "services/api/cloud_route.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QRegularExpression>
#include <QSet>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

[[noreturn]] void moneyRefuse(const char* reason) { throw FormatError(QString::fromUtf8(reason)); }

// An amount with the exact decimal it was written as, for the sums against a stated total.
struct Amount {
  double value = 0;
  // Taken from the written digits when the text is plain, otherwise from the double. addsUp
  // compares this member and ignores value.
  LedgerMovementDecimal exact = LedgerMovementDecimal::zero();
};

LedgerMovementDecimal exactOfDouble(double d) { return LedgerMovementDecimal(d); }

// Null goes through these look-ups unharmed, so they can be nested, and a missing map shows up as
// a missing value at the end.
const Json* mapOf(const Json* v) { return v && v->is_object() ? v : nullptr; }
const Json* at(const Json* map, const char* key) { return map ? json::find(*map, key) : nullptr; }
bool absentOrNull(const Json* v) { return !v || v->is_null(); }
// Strictly the JSON value true: a missing member, null, the number 1 or the text "true" all count
// as false.
bool isTrue(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }

// A text that is not blank once trimmed, returned as it stands.
std::optional<QString> textOf(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>());
  return t.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Exactly this text, as sent.
bool echoes(const Json* v, const QString& want) { return v && json::textIs(*v, want); }

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool moneyIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool moneyIsDigit(char c) { return c >= '0' && c <= '9'; }

// "^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$", checked by hand: a list's reader meets it once a row. Plain when
// the text past a '+' is also "^-?\d+(\.\d+)?$": no exponent, and a point only between digits.
bool isDecimalText(std::string_view t, bool& plain) {
  const auto digits = [&](std::size_t& i) {
    const std::size_t from = i;
    while (i < t.size() && moneyIsDigit(t[i])) ++i;
    return i - from;
  };
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t whole = digits(i);
  bool point = false;
  std::size_t fraction = 0;
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    fraction = digits(i);
  }
  // A bare sign or point is refused here. "5." and ".5" pass, since one side of the point has
  // digits.
  if (whole == 0 && fraction == 0) return false;
  bool exponent = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits(i) == 0) return false;
  }
  // "12.50" is plain; "5.", ".5" and "1e3" are valid but not plain. The flag is set even when text
  // is left over, so it means something only if the function returns true.
  plain = !exponent && whole > 0 && (!point || fraction > 0);
  return i == t.size();
}

// Text only: a sign, digits with an optional point, an optional exponent, trimmed as a QString trims. A JSON
// number gives none. Its digits without a '+' go to `plainDigits` (when asked) if it is plain.
std::optional<double> readDecimal(const Json* v, std::optional<QString>* plainDigits) {
  if (!v || !v->is_string()) return std::nullopt;
  const std::string& raw = v->get_ref<const std::string&>();
  std::string_view t(raw);
  while (!t.empty() && moneyIsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && moneyIsBlank(t.back())) t.remove_suffix(1);
  // A blank past ASCII (a no-break space) trims too: such ends are trimmed as text.
  std::string wide;
  // A byte of 0x80 or more belongs to a character outside ASCII, which the byte-wise trimming
  // above cannot judge. Ordinary amounts skip this conversion.
  if (!t.empty() && (static_cast<unsigned char>(t.front()) >= 0x80 || static_cast<unsigned char>(t.back()) >= 0x80)) {
    // The trimmed copy is kept in a variable outside this block because t goes on pointing into
    // it.
    wide = json::toQString(raw).trimmed().toStdString();
    t = wide;
  }
  bool plain = false;
  if (!isDecimalText(t, plain)) return std::nullopt;
  // from_chars refuses a leading plus, so "+12.5" is parsed as "12.5"; a minus stays in place.
  const std::string_view unsigned_ = t.front() == '+' ? t.substr(1) : t;
  double d = 0;
  const auto [end, ec] = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), d);
  // Past a double's range the value is QString's, as it always was: an infinity above, 0 below.
  if (ec != std::errc() || end != unsigned_.data() + unsigned_.size())
    d = QString::fromLatin1(t.data(), qsizetype(t.size())).toDouble();
  // A text such as "1e999" ends as infinity and is refused here, while "1e-999" is accepted as 0.
  if (!std::isfinite(d)) return std::nullopt;
  // The digits are handed over without the plus but with their trailing zeros, so the decimal is
  // built from what was written.
  if (plainDigits && plain) *plainDigits = QString::fromLatin1(unsigned_.data(), qsizetype(unsigned_.size()));
  return d;
}

std::optional<Amount> decimalOf(const Json* v) {
  std::optional<QString> plain;
  const std::optional<double> d = readDecimal(v, &plain);
  if (!d) return std::nullopt;
  // "+1250.50" gives the value 1250.5 and a decimal made from "1250.50". "1.5e3" is not plain, so
  // its decimal is made from the double 1500.
  return Amount{*d, plain ? LedgerMovementDecimal(*plain) : exactOfDouble(*d)};
}

// A row's value alone, read as decimalOf reads it: its exact decimal is not made.
std::optional<double> decimalValueOf(const Json* v) { return readDecimal(v, nullptr); }

// A finite JSON number, exact as its shortest text; texts give none.
std::optional<Amount> numberOf(const Json* v) {
  const std::optional<double> d = composeNumberReader(v);
  if (!d) return std::nullopt;
  return Amount{*d, exactOfDouble(*d)};
}

// Keeps "no amount" apart from an amount of zero when only the double is wanted for a row.
std::optional<double> valueOf(const std::optional<Amount>& a) {
  return a ? std::optional<double>(a->value) : std::nullopt;
}

// The parts against the total: at most 0.01 apart, exactly.
bool addsUp(const QList<Amount>& parts, const Amount& total) {
  // The sum is done in decimals, so rounding cannot build up over a long list. Parts of 33.33,
  // 33.33 and 33.33 pass against 100.00 with a gap of exactly 0.01; a sum of 99.98 does not.
  LedgerMovementDecimal sum = LedgerMovementDecimal::zero();
  for (const Amount& p : parts) sum = sum + p.exact;
  LedgerMovementDecimal gap = sum - total.exact;
  // The gap is made positive, so parts above the total are treated like parts below it.
  if (gap.sign() < 0) gap = -gap;
  static const LedgerMovementDecimal cent("0.01");
  return gap.compareTo(cent) <= 0;
}

// Takes a year and month written as six digits: "202404" is kept, while "202413" has no such month
// and "2024-04" has the wrong shape. The text itself becomes the row key.
std::optional<QString> monthKeyOf(const Json* v) {
  static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>());
  if (!six.match(t).hasMatch()) return std::nullopt;
  const int m = t.mid(4, 2).toInt();
  return m >= 1 && m <= 12 ? std::optional<QString>(t) : std::nullopt;
}

ComposeRead moneyUnavailable(ComposeReadFields f, const QString& reason) {
  f.state = ComposeState::unavailable;
  f.unavailableReason = reason;
  // Clears whatever the caller had already filled in, so an unavailable read cannot carry a figure
  // or rows.
  f.figure.reset();
  f.rows.clear();
  return ComposeRead(std::move(f));
}

ComposeRead zeroRead(ComposeReadFields f, QList<ComposeRow> rows = {}) {
  f.state = ComposeState::zero;
  // Zero is a stated figure here, unlike the empty one of an unavailable read. The rows are for a
  // monthly answer, which still lists its months.
  f.figure = 0.0;
  f.rows = std::move(rows);
  return ComposeRead(std::move(f));
}

ComposeRead filled(ComposeReadFields f, ComposeState state, std::optional<double> figure, QList<ComposeRow> rows) {
  f.state = state;
  // An empty figure is allowed: the partial reads pass none, and their rows stand without a
  // headline.
  f.figure = figure;
  f.rows = std::move(rows);
  return ComposeRead(std::move(f));
}

// Keys seen so far in one read; a second one fails. One look-up a key.
struct KeySet {
  QSet<QString> seen;
  void add(const QString& key) {
    // The set does not grow when the key is already in it, so comparing sizes finds a duplicate
    // without a separate search.
    const qsizetype before = seen.size();
    seen.insert(key);
    if (seen.size() == before) moneyRefuse("two rows share one key");
  }
};

// The basis shown when an income reply has no basis_line of its own. The expense default below
// serves in the same way.
const QString& incomeDefaultBasis() {
  static const QString s = QStringLiteral("Credit less debit as booked · Sales Accounts excluded");
  return s;
}
const QString& expenseDefaultBasis() {
  static const QString s = QStringLiteral("Booked · debit less credit · before TDS");
  return s;
}

// --- Income ---------------------------------------------------------------------------------------

ComposeRead income(const ComposeRequest& r, const Json& reply, const QString& id, const QString& label, bool months) {
  // The identity checks come before the state is read, so even an empty or unavailable reply must
  // be for this question, company and period.
  if (!echoes(json::find(reply, "question_id"), id)) moneyRefuse("not this question");
  const Json* sel = mapOf(json::find(reply, "selections"));
  if (!sel || !echoes(at(sel, "company_guid"), r->companyGuid) || !echoes(at(sel, "from_date"), r->from) ||
      !echoes(at(sel, "to_date"), r->to))
    moneyRefuse("reply is for a different selection");
  // A reply limited to one group or ledger, or one with comparison dates or a drill, would
  // otherwise be shown as the whole income of the period. A null member counts as not set.
  for (const char* key : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date", "drill"})
    if (!absentOrNull(at(sel, key))) moneyRefuse("reply carries a narrower selection");
  ComposeReadFields f = composeReadFields(r, id, label, textOf(json::find(reply, "basis_line")).value_or(incomeDefaultBasis()));
  const Json* state = json::find(reply, "state");
  const Json* hero = mapOf(json::find(reply, "hero"));
  const Json* rows = json::find(reply, "rows");
  // Both states mean zero income, but only if nothing contradicts them: a row, or a headline that
  // is not zero, makes the reply fail. A missing headline is accepted.
  if (echoes(state, QStringLiteral("empty")) || echoes(state, QStringLiteral("no_activity"))) {
    const std::optional<Amount> figure = decimalOf(at(hero, "amount"));
    if ((rows && rows->is_array() && !rows->empty()) || (figure && !composeIsZero(figure->value)))
      moneyRefuse("an empty answer that carries figures");
    return zeroRead(std::move(f));
  }
  // These known states give an unavailable read with the reply's own message where it has one. A
  // state outside the known ones is refused just below.
  if (echoes(state, QStringLiteral("unavailable")) || echoes(state, QStringLiteral("needs_comparison")) ||
      echoes(state, QStringLiteral("error")))
    return moneyUnavailable(std::move(f), textOf(json::find(reply, "state_message"))
                                         .value_or(QStringLiteral("Income is not available for this period")));
  if (!echoes(state, QStringLiteral("available"))) moneyRefuse("unknown answer state");
  // A missing headline is not acted on yet. The rows are checked first, so a malformed list is an
  // error even when there is no figure.
  const std::optional<Amount> figure = decimalOf(at(hero, "amount"));
  if (!rows || !rows->is_array()) moneyRefuse("no rows");
  QList<ComposeRow> out;
  KeySet keys;
  for (const Json& row : *rows) {
    if (!row.is_object()) moneyRefuse("row has no identity");
    // In the trend each key must be a valid month, and the label is made from it. In the other
    // lists any text that is not blank will do, and it doubles as the label when none is sent.
    std::optional<QString> key = months ? monthKeyOf(json::find(row, "key")) : textOf(json::find(row, "key"));
    if (!key) moneyRefuse("row has no identity");
    const QString rowLabel = months ? composeMonthLabel(*key) : textOf(json::find(row, "label")).value_or(*key);
    // An amount that cannot be read leaves the row in place with no figure. The rows are not
    // summed against the headline here.
    out.append(ComposeRow({*key, rowLabel, decimalValueOf(json::find(row, "amount"))}));
  }
  for (const ComposeRow& row : out) keys.add(row->key);
  const bool more = isTrue(json::find(reply, "has_more"));
  if (!more) {
    // Once the reply says nothing more follows, the rows must number exactly row_count: 240 stated
    // and 239 received is refused. A list that is cut short skips this test.
    const std::optional<qint64> count = json::integer(reply, "row_count");
    if (!count || *count != out.size()) moneyRefuse("rows are missing from the list");
  }
  if (!figure) return moneyUnavailable(std::move(f), QStringLiteral("The books state no income figure for this period"));
  // A list that still has more rows gives a partial read without a figure, although a headline was
  // found.
  if (more) return filled(std::move(f), ComposeState::partial, std::nullopt, std::move(out));
  return filled(std::move(f), ComposeState::ready, figure->value, std::move(out));
}

QCoro::Task<ComposeRead> readIncome(CallRoutePtr cloud, ComposeRequest r, QString id,
                                    ComposeRead (*reader)(const ComposeRequest&, const Json&)) {
  IncomeQuestionScope scope;
  scope.questionId = id;
  scope.companyGuid = r->companyGuid;
  scope.fromDate = r->from;
  scope.toDate = r->to;
  // Named so that it lives in the coroutine's frame through the waits below, along with the scope.
  const IncomeQuestionApi api(orCloud(std::move(cloud)));
  std::vector<Json> pages;
  qint64 offset = 0;
  // The loop ends after 50 pages at the latest. If the last of them still says has_more, the merge
  // keeps that flag and income gives a partial read.
  for (int page = 0; page < 50; ++page) {
    pages.push_back(co_await api.load(scope, false, 100, offset));
    // This reference into the vector is good only until the next page is pushed, so what is needed
    // from it is taken within this round.
    const Json& got = pages.back();
    // A page in another state ends the loop, but it stays in the list for the merge and the reader
    // to judge.
    if (!echoes(json::find(got, "state"), QStringLiteral("available")) || !isTrue(json::find(got, "has_more"))) break;
    const std::optional<qint64> next = json::integer(got, "next_offset");
    // Without progress the same page would be fetched again and again. From offset 0 a next offset
    // of 100 is accepted; 0 or a missing one is refused.
    if (!next || *next <= offset) moneyRefuse("income paging did not advance");
    offset = *next;
  }
  co_return reader(r, composeMergeIncomePages(std::move(pages)));
}

// --- Expenses -------------------------------------------------------------------------------------

void expenseCompany(const ComposeRequest& r, const Json& answer, bool required) {
  // A company that is stated must match in either case. The flag decides only whether leaving it
  // out is an error.
  const Json* company = json::find(answer, "company_guid");
  if (!absentOrNull(company)) {
    if (!echoes(company, r->companyGuid)) moneyRefuse("reply is for a different company");
  } else if (required) {
    moneyRefuse("reply names no company");
  }
}

void datesIfStated(const ComposeRequest& r, const Json& answer, bool required) {
  const Json* from = json::find(answer, "from_date");
  const Json* to = json::find(answer, "to_date");
  // Dates may be left out together when they are not required. If just one is there, the check
  // below fails on the other.
  if (!from && !to && !required) return;
  if (!echoes(from, r->from) || !echoes(to, r->to)) moneyRefuse("reply is for a different period");
}

QString expenseBasis(const Json& answer) { return textOf(json::find(answer, "basis")).value_or(expenseDefaultBasis()); }

// The shared reader behind the four expense lists, which differ in the member that identifies a
// row and the member that holds the total. The rows are read before the state, so a bad row fails
// the answer in any state.
ComposeRead expenseList(const ComposeRequest& r, const Json& answer, const QString& id, const char* keyField,
                        const QString& label, const char* totalField) {
  ComposeReadFields f = composeReadFields(r, id, label, expenseBasis(answer));
  datesIfStated(r, answer, false);
  const Json* rows = json::find(answer, "rows");
  if (!rows || !rows->is_array()) moneyRefuse("no rows");
  QList<ComposeRow> out;
  KeySet keys;
  for (const Json& row : *rows) {
    const std::optional<QString> key = row.is_object() ? textOf(json::find(row, keyField)) : std::nullopt;
    if (!key) moneyRefuse("row has no identity");
    keys.add(*key);
    // The name falls back to the key. A value that is not a number leaves the row without a
    // figure.
    out.append(ComposeRow({*key, textOf(json::find(row, "name")).value_or(*key), valueOf(numberOf(json::find(row, "value")))}));
  }
  const std::optional<Amount> total = numberOf(json::find(answer, totalField));
  const Json* state = json::find(answer, "data_state");
  if (echoes(state, QStringLiteral("zero"))) {
    // Zero must agree with the rest: no rows, and a total that is either missing or zero.
    if (!out.isEmpty() || (total && !composeIsZero(total->value))) moneyRefuse("a zero answer that carries figures");
    expenseCompany(r, answer, false);
    return zeroRead(std::move(f));
  }
  if (echoes(state, QStringLiteral("partial"))) {
    // A partial answer has to name its company only when it brings rows, since without rows there
    // is nothing to attribute.
    expenseCompany(r, answer, !out.isEmpty());
    return filled(std::move(f), ComposeState::partial, std::nullopt, std::move(out));
  }
  if (echoes(state, QStringLiteral("ready"))) {
    expenseCompany(r, answer, true);
    // Ready without a total is treated as unavailable, even if rows were read, because there is no
    // headline to show.
    if (!total) return moneyUnavailable(std::move(f), QStringLiteral("The books state no total for this period"));
    return filled(std::move(f), ComposeState::ready, total->value, std::move(out));
  }
  moneyRefuse("unknown answer state");
}

// The answer's months as rows; with a total, the amounts must add up to it when every month with entries
// has one.
QList<ComposeRow> monthsAddUp(const Json& answer, const std::optional<Amount>& total) {
  const Json* months = json::find(answer, "months");
  if (!months || !months->is_array()) moneyRefuse("no months");
  QList<ComposeRow> out;
  QList<Amount> amounts;
  KeySet keys;
  bool allRead = true;
  for (const Json& month : *months) {
    const std::optional<QString> key = month.is_object() ? monthKeyOf(json::find(month, "month")) : std::nullopt;
    // The second look-up runs only when the key was readable, so an item that is not an object is
    // refused below without being searched.
    const Json* entries = key ? json::find(month, "has_entries") : nullptr;
    if (!key || !entries || !entries->is_boolean()) moneyRefuse("month unreadable");
    std::optional<double> value;
    // A month without entries keeps an empty value, not 0, and adds nothing to the sum.
    if (entries->get<bool>()) {
      const std::optional<Amount> a = numberOf(json::find(month, "value"));
      if (a) {
        amounts.append(*a);
        value = a->value;
      } else {
        // One unreadable month switches off the comparison with the total, because the remaining
        // months could not be expected to reach it. The month itself still appears, without a
        // figure.
        allRead = false;
      }
    }
    out.append(ComposeRow({*key, composeMonthLabel(*key), value}));
  }
  for (const ComposeRow& row : out) keys.add(row->key);
  const std::optional<qint64> inWindow = json::integer(answer, "months_in_window");
  // A window of April to June has to bring three months. A month left out would otherwise go
  // unnoticed when no total is compared.
  if (!inWindow || *inWindow != out.size()) moneyRefuse("months do not match the window");
  // Months of 400 and 350 match a total of 750. The zero and partial readers pass no total and so
  // skip this.
  if (total && allRead && !addsUp(amounts, *total)) moneyRefuse("months do not add up to the total");
  return out;
}

// Gives a reference into the request's names, which is good while the request lives. A missing
// choice is an ArgumentError, since the request is at fault and not a reply.
const ComposeEntity& chosenHead(const ComposeRequest& r) {
  const auto it = r->names.constFind(QStringLiteral("ledger"));
  if (it == r->names.constEnd()) throw ArgumentError(QStringLiteral("no expense head was chosen"));
  return *it;
}

using AnswerReader = ComposeRead (*)(const ComposeRequest&, const Json&);

// The label is used only when no answer comes back; otherwise the reader supplies its own.
// Everything is taken by value, so the frame keeps it through the wait.
QCoro::Task<ComposeRead> readExpense(CallRoutePtr cloud, ComposeRequest r, QString id, QString label, AnswerReader reader,
                                     Json selections) {
  const auto api = std::make_shared<FinalQuestionApi>(orCloud(std::move(cloud)));
  FinalQuestionAnswerRequest request;
  request.companyGuid = r->companyGuid;
  request.fromYmd = r->from;
  request.questionId = id;
  request.toYmd = r->to;
  request.selections = std::make_shared<const Json>(std::move(selections));
  const FinalQuestionAnswer answer = co_await api->answer(std::move(request));
  // The reader gets an answer only if it is an object, so it can look up members directly.
  // Anything else becomes an unavailable read with the answer's reason, or a general one.
  if (answer.answer() && answer.answer()->is_object()) co_return reader(r, *answer.answer());
  co_return moneyUnavailable(composeReadFields(r, id, label, expenseDefaultBasis()),
                        answer.unavailableReason().value_or(QStringLiteral("Expenses are not available")));
}

// --- Cash and bank --------------------------------------------------------------------------------

struct CashAsk {
  const char* id;
  const char* label;
  const char* side;
  const char* movement;
};
// side and movement are both sent in the question and required back by
// composeReadFromCashBankMovement, so an edit here alters what is asked and what is accepted.
constexpr CashAsk kCashAsks[] = {
    {"cash_bank.received.all.v1", "Money received", "in", "external"},
    {"cash_bank.paid.all.v1", "Money paid", "out", "external"},
    {"cash_bank.internal_transfers.v1", "Moved between own cash and bank accounts", "in", "internal"},
};

const QString& externalBasis() {
  static const QString s = QStringLiteral("All cash, bank and overdraft accounts · own-account transfers excluded");
  return s;
}
const QString& internalBasis() {
  static const QString s = QStringLiteral("Contra and other own-account transfers · external movement excluded");
  return s;
}

void balanceEcho(const ComposeRequest& r, const Json& reply) {
  const Json* sel = mapOf(json::find(reply, "selections"));
  // A balance belongs to one day, the end of the window, so the start date plays no part. The day
  // must come back both in the selections and in the reply itself.
  if (!sel || !echoes(at(sel, "company_guid"), r->companyGuid) || !echoes(at(sel, "as_on"), r->to) ||
      !echoes(json::find(reply, "as_on"), r->to))
    moneyRefuse("reply is for a different date or company");
}

ComposeReadFields asOnFields(const ComposeRequest& r, const char* id, const char* label, const QString& basis) {
  ComposeReadFields f = composeReadFields(r, QString::fromLatin1(id), QString::fromUtf8(label), basis);
  // Marks the read as a balance on a date, which composeReadFields is not told about.
  f.asOn = true;
  return f;
}

// An account's GUID and name, both present.
std::pair<QString, QString> accountIdentity(const Json& account) {
  // The object test comes first, so an account of another JSON type is refused as one without
  // identity.
  const std::optional<QString> guid = account.is_object() ? textOf(json::find(account, "ledger_guid")) : std::nullopt;
  const std::optional<QString> name = account.is_object() ? textOf(json::find(account, "ledger_name")) : std::nullopt;
  if (!guid || !name) moneyRefuse("account has no identity");
  return {*guid, *name};
}

QCoro::Task<Json> business(CallRoutePtr rpc, Json body) {
  // Kept in a local, so the route stays alive in this frame until the reply has come.
  const CallRoutePtr route = orCloud(std::move(rpc));
  co_return co_await route->call(QStringLiteral("getFinalBusinessQuestion"), std::move(body));
}

// Sets what the money adapters have in common. The as-on mark and the monthly series mark are left
// to the callers.
ComposeAdapter moneyAdapter(const QString& id, const QString& label, ComposeReadFn read) {
  ComposeAdapter a;
  a.id = id;
  a.label = label;
  a.read = std::move(read);
  a.acrossPeriods = a.listsRows = true;
  return a;
}

}  // namespace

// --- Income readers -------------------------------------------------------------------------------

Json composeMergeIncomePages(std::vector<Json> pages) {
  if (pages.empty()) moneyRefuse("no income page");
  // This refers to the first page inside the vector. Its rows are moved out in the loop, but its
  // state, row_count and headline stay readable for the comparisons.
  const Json& first = pages.front();
  const auto heroAmount = [](const Json& page) { return at(mapOf(json::find(page, "hero")), "amount"); };
  // Two missing values count as equal, while one missing against one present does not.
  const auto same = [](const Json* a, const Json* b) { return (!a && !b) || (a && b && *a == *b); };
  Json gathered = Json::array();
  const Json* previousNext = nullptr;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Json& page = pages[i];
    // Pages that differ in state, row count or headline come from different results, and joining
    // them would mix two answers.
    if (!same(json::find(page, "state"), json::find(first, "state")) ||
        !same(json::find(page, "row_count"), json::find(first, "row_count")) || !same(heroAmount(page), heroAmount(first)))
      moneyRefuse("income pages disagree");
    Json* rows = page.is_object() && page.contains("rows") ? &page["rows"] : nullptr;
    if (!rows || !rows->is_array()) moneyRefuse("income page has no rows");
    if (i > 0) {
      // The offset named by the page before must equal the number of rows gathered so far. If the
      // first page brings 100 rows, it must name 100; with 99 rows a row is missing and the merge
      // stops.
      const std::optional<qint64> next = previousNext ? json::asInteger(*previousNext) : std::nullopt;
      if (!next || *next != qint64(gathered.size())) moneyRefuse("income pages are not contiguous");
    }
    // Rows are moved, not copied, which leaves hollow values in the page. Nothing reads them
    // afterwards.
    for (Json& row : *rows) gathered.push_back(std::move(row));
    previousNext = json::find(page, "next_offset");
  }
  const Json& last = pages.back();
  if (!isTrue(json::find(last, "has_more"))) {
    // The count is compared only when the last page says nothing follows. If more was left unread,
    // the flag goes on to the reader instead.
    const std::optional<qint64> count = json::integer(first, "row_count");
    if (!count || *count != qint64(gathered.size())) moneyRefuse("income pages do not hold every row");
  }
  // The merged reply takes its headline, selections and other members from the first page. The
  // rows and paging members are then replaced.
  Json merged = first;
  // Counted before the move on the next line, after which gathered no longer holds the rows.
  const std::size_t shown = gathered.size();
  merged["rows"] = std::move(gathered);
  merged["shown_count"] = shown;
  const Json* more = json::find(last, "has_more");
  const Json* next = json::find(last, "next_offset");
  // Paging members describe the end of the joined list, so they come from the last page. A missing
  // flag becomes null, which the reader takes as nothing more.
  merged["has_more"] = more ? *more : Json();
  // When the last page names no next offset, the one copied from the first page has to go, or it
  // would point back into rows already joined.
  if (next) merged["next_offset"] = *next;
  else merged.erase("next_offset");
  return merged;
}

ComposeRead composeReadFromIncomeOverview(const ComposeRequest& r, const Json& merged) {
  return income(r, merged, QStringLiteral("income.overview"), QStringLiteral("Income booked"), false);
}
ComposeRead composeReadFromIncomeHeads(const ComposeRequest& r, const Json& merged) {
  return income(r, merged, QStringLiteral("income.heads"), QStringLiteral("Income booked, by head"), false);
}
ComposeRead composeReadFromIncomeGroups(const ComposeRequest& r, const Json& merged) {
  return income(r, merged, QStringLiteral("income.groups"), QStringLiteral("Income booked, by group"), false);
}
// The one income reader whose rows are months: the last argument makes each key a year and month
// and builds the label from it.
ComposeRead composeReadFromIncomeTrend(const ComposeRequest& r, const Json& merged) {
  return income(r, merged, QStringLiteral("income.trend"), QStringLiteral("Income booked"), true);
}

// --- Expense readers ------------------------------------------------------------------------------

ComposeRead composeReadFromExpenseMoneyWent(const ComposeRequest& r, const Json& answer) {
  return expenseList(r, answer, QStringLiteral("expenses.money_went"), "group_guid",
                     QStringLiteral("Expenses booked, by group"), "total_booked_value");
}
ComposeRead composeReadFromExpenseTopHeads(const ComposeRequest& r, const Json& answer) {
  return expenseList(r, answer, QStringLiteral("expenses.heads.top"), "expense_ledger_guid",
                     QStringLiteral("Expenses booked, by head"), "total_heads_value");
}
ComposeRead composeReadFromExpenseHeadsInMinus(const ComposeRequest& r, const Json& answer) {
  return expenseList(r, answer, QStringLiteral("expenses.heads.in_minus"), "expense_ledger_guid",
                     QStringLiteral("Expense heads in minus"), "total_minus_value");
}
ComposeRead composeReadFromExpenseIncomeHeadsInDebit(const ComposeRequest& r, const Json& answer) {
  return expenseList(r, answer, QStringLiteral("expenses.income_heads.in_debit"), "expense_ledger_guid",
                     QStringLiteral("Income heads with money going out"), "total_income_heads_in_debit_value");
}

ComposeRead composeReadFromExpenseMonthly(const ComposeRequest& r, const Json& answer) {
  ComposeReadFields f = composeReadFields(r, QStringLiteral("expenses.monthly"), QStringLiteral("Expenses booked"), expenseBasis(answer));
  datesIfStated(r, answer, true);
  const std::optional<Amount> total = numberOf(json::find(answer, "total_value"));
  const Json* state = json::find(answer, "data_state");
  if (echoes(state, QStringLiteral("zero"))) {
    // The months are listed even when nothing was booked. No total is passed, so their sum is not
    // compared.
    QList<ComposeRow> rows = monthsAddUp(answer, std::nullopt);
    // The count of months with entries must be there and be 0; a missing one is refused as well.
    const std::optional<qint64> withEntries = json::integer(answer, "months_with_entries");
    if (!withEntries || *withEntries != 0 || (total && !composeIsZero(total->value)))
      moneyRefuse("a zero answer that carries figures");
    expenseCompany(r, answer, false);
    return zeroRead(std::move(f), std::move(rows));
  }
  if (echoes(state, QStringLiteral("partial"))) {
    QList<ComposeRow> rows = monthsAddUp(answer, std::nullopt);
    expenseCompany(r, answer, true);
    // The rows are shown without a headline, even if the answer states a total, since a partial
    // total would look complete.
    return filled(std::move(f), ComposeState::partial, std::nullopt, std::move(rows));
  }
  if (echoes(state, QStringLiteral("ready"))) {
    expenseCompany(r, answer, true);
    // Decided before the months are read, so a ready answer without a total is unavailable
    // whatever its months hold.
    if (!total) return moneyUnavailable(std::move(f), QStringLiteral("The books state no total for this period"));
    QList<ComposeRow> rows = monthsAddUp(answer, total);
    return filled(std::move(f), ComposeState::ready, total->value, std::move(rows));
  }
  moneyRefuse("unknown answer state");
}

ComposeRead composeReadFromExpenseHeadByMonth(const ComposeRequest& r, const Json& answer) {
  // The head comes from the request, and the answer must name the same one before anything else in
  // it is used.
  const ComposeEntity& head = chosenHead(r);
  if (!echoes(json::find(answer, "expense_ledger_guid"), head->guid)) moneyRefuse("reply is for a different head");
  const QString basis = expenseBasis(answer);
  datesIfStated(r, answer, true);
  const std::optional<QString> name = textOf(json::find(answer, "name"));
  // The label takes the head's name from the answer, such as "Spend on Rent" for a head named
  // Rent.
  const QString label = name ? QStringLiteral("Spend on ") + *name : QStringLiteral("Spend on one expense head");
  ComposeReadFields f = composeReadFields(r, QStringLiteral("expenses.head_by_month"), label, basis);
  const Json* state = json::find(answer, "data_state");
  // No entries is reported as unavailable, not as zero, and needs no company in the answer.
  if (echoes(state, QStringLiteral("no_entries")))
    return moneyUnavailable(std::move(f), QStringLiteral("No entry on this head in this period"));
  const bool partial = echoes(state, QStringLiteral("partial"));
  if (!partial && !echoes(state, QStringLiteral("ready"))) moneyRefuse("unknown answer state");
  expenseCompany(r, answer, true);
  const std::optional<Amount> total = numberOf(json::find(answer, "total_value"));
  // In the partial case the months are read without a total, so a sum that falls short is no
  // error.
  if (partial) return filled(std::move(f), ComposeState::partial, std::nullopt, monthsAddUp(answer, std::nullopt));
  if (!total) return moneyUnavailable(std::move(f), QStringLiteral("The books state no total for this head"));
  QList<ComposeRow> rows = monthsAddUp(answer, total);
  return filled(std::move(f), ComposeState::ready, total->value, std::move(rows));
}

// --- Cash and bank readers ------------------------------------------------------------------------

ComposeRead composeReadFromBankBalance(const ComposeRequest& r, const Json& reply) {
  if (!echoes(json::find(reply, "question_id"), QStringLiteral("bank.balance_position.v1"))) moneyRefuse("not this question");
  balanceEcho(r, reply);
  ComposeReadFields f = asOnFields(r, "bank.balance_position.v1", "Money in bank",
                                   QStringLiteral("Bank and OD ledgers · debit and credit balances separate"));
  // Any state but "available" gives an unavailable read, even one that is not known. The movement
  // and source readers below refuse an unknown state.
  if (!echoes(json::find(reply, "state"), QStringLiteral("available")))
    return moneyUnavailable(std::move(f), QStringLiteral("The bank balance is not available"));
  const Json* accounts = json::find(reply, "accounts");
  if (!accounts || !accounts->is_array()) moneyRefuse("no accounts");
  QList<ComposeRow> rows;
  // Unreadable amounts are kept for now. They are refused only once the balance is known to be
  // stated, so a reply without a balance is unavailable and not an error.
  QList<std::optional<Amount>> amounts;
  KeySet keys;
  for (const Json& account : *accounts) {
    const auto [guid, name] = accountIdentity(account);
    // Accounts of other sections are left out of rows and sum, but they too must have a GUID and a
    // name, because that is checked first.
    if (!echoes(json::find(account, "section"), QStringLiteral("bank"))) continue;
    keys.add(guid);
    const std::optional<Amount> amount = decimalOf(json::find(account, "display_amount"));
    amounts.append(amount);
    rows.append(ComposeRow({guid, name, valueOf(amount)}));
  }
  const std::optional<Amount> money = decimalOf(json::find(reply, "money_in_bank"));
  if (!money) return moneyUnavailable(std::move(f), QStringLiteral("The books state no bank balance"));
  // An empty list is not shown as a zero balance, even if the reply states one.
  if (accounts->empty()) return moneyUnavailable(std::move(f), QStringLiteral("No bank account was found in the books"));
  QList<Amount> parts;
  for (const std::optional<Amount>& a : amounts) {
    if (!a) moneyRefuse("account balance unreadable");
    parts.append(*a);
  }
  // The accounts are added with the signs they were sent with, and money_in_bank has to match
  // within the cent that addsUp allows.
  if (!addsUp(parts, *money)) moneyRefuse("accounts do not add up to the balance");
  return filled(std::move(f), composeIsZero(money->value) ? ComposeState::zero : ComposeState::ready, money->value,
                std::move(rows));
}

ComposeRead composeReadFromBankAccounts(const ComposeRequest& r, const Json& reply) {
  if (!echoes(json::find(reply, "question_id"), QStringLiteral("bank.accounts_balance.v1"))) moneyRefuse("not this question");
  balanceEcho(r, reply);
  const QString plain = QStringLiteral("Bank Accounts · debit balances; credit balances kept apart");
  ComposeReadFields f = asOnFields(r, "bank.accounts_balance.v1", "Money held in bank accounts", plain);
  if (!echoes(json::find(reply, "state"), QStringLiteral("available")))
    return moneyUnavailable(std::move(f), QStringLiteral("The bank balances are not available"));
  const Json* accounts = json::find(reply, "accounts");
  if (!accounts || !accounts->is_array()) moneyRefuse("no accounts");
  QList<ComposeRow> rows;
  QList<Amount> parts;
  KeySet keys;
  for (const Json& account : *accounts) {
    const auto [guid, name] = accountIdentity(account);
    // Only accounts in debit become rows and count towards the balance. The reply's credit_amount
    // covers the others in the basis line.
    if (!echoes(json::find(account, "direction"), QStringLiteral("Dr"))) continue;
    const std::optional<Amount> amount = decimalOf(json::find(account, "display_amount"));
    // Here an unreadable amount is refused at once, before the stated balance is looked at, and a
    // missing balance is an error too.
    if (!amount) moneyRefuse("account balance unreadable");
    keys.add(guid);
    parts.append(*amount);
    rows.append(ComposeRow({guid, name, amount->value}));
  }
  const std::optional<Amount> balance = decimalOf(json::find(reply, "balance_amount"));
  const std::optional<Amount> credit = decimalOf(json::find(reply, "credit_amount"));
  if (!balance || !credit) moneyRefuse("no balance stated");
  if (!addsUp(parts, *balance)) moneyRefuse("accounts do not add up to the balance");
  // Credit balances are not set off against the figure. When there are some, the basis line names
  // their amount, rounded to two decimals, so the reader knows what was left out.
  if (!composeIsZero(credit->value))
    f.basisLine = plain + QStringLiteral(" · credit balances of ₹") + credit->exact.rounded(2).toString() +
                  QStringLiteral(" not counted here");
  return filled(std::move(f), composeIsZero(balance->value) ? ComposeState::zero : ComposeState::ready, balance->value,
                std::move(rows));
}

// Serves the three questions in kCashAsks. The request's id picks the entry, and the reply must
// then repeat its question id, side and movement.
ComposeRead composeReadFromCashBankMovement(const ComposeRequest& r, const Json& reply) {
  const CashAsk* ask = nullptr;
  for (const CashAsk& s : kCashAsks)
    if (r->id == QLatin1String(s.id)) ask = &s;
  if (!ask) moneyRefuse("not a cash and bank question");
  const QString id = QString::fromLatin1(ask->id);
  if (!echoes(json::find(reply, "question_id"), id)) moneyRefuse("not this question");
  const Json* sel = mapOf(json::find(reply, "selections"));
  const QString side = QString::fromLatin1(ask->side), movement = QString::fromLatin1(ask->movement);
  // Looked up before sel is tested, which works because at passes null on. The view must be
  // present and false; a missing one is refused with the rest.
  const Json* groupView = at(sel, "group_view");
  if (!sel || !echoes(at(sel, "company_guid"), r->companyGuid) || !echoes(at(sel, "from_date"), r->from) ||
      !echoes(at(sel, "to_date"), r->to) || !echoes(at(sel, "side"), side) ||
      !echoes(at(sel, "money_scope"), QStringLiteral("all")) || !echoes(at(sel, "counter_scope"), QStringLiteral("all")) ||
      !groupView || !groupView->is_boolean() || groupView->get<bool>() || !echoes(json::find(reply, "side"), side) ||
      !echoes(json::find(reply, "movement"), movement))
    moneyRefuse("reply is for a different selection");
  // One money ledger, counter group or counter ledger in the selections would make this a part of
  // the movement under the label of the whole.
  for (const char* key : {"money_ledger_guid", "counter_group", "counter_ledger_guid"})
    if (!absentOrNull(at(sel, key))) moneyRefuse("reply carries a narrower selection");
  const bool internal = movement == QLatin1String("internal");
  ComposeReadFields f = composeReadFields(r, id, QString::fromUtf8(ask->label), internal ? internalBasis() : externalBasis());
  const Json* state = json::find(reply, "state");
  if (echoes(state, QStringLiteral("unavailable")))
    return moneyUnavailable(std::move(f), QStringLiteral("Some vouchers are incomplete in the synced books"));
  if (!echoes(state, QStringLiteral("available"))) moneyRefuse("unknown answer state");
  const Json* rows = json::find(reply, "rows");
  if (!rows || !rows->is_array()) moneyRefuse("no rows");
  QList<ComposeRow> out;
  KeySet keys;
  for (const Json& row : *rows) {
    if (!row.is_object()) moneyRefuse("row unreadable");
    const std::optional<QString> to = textOf(json::find(row, "ledger_guid"));
    const std::optional<QString> toName = textOf(json::find(row, "ledger_name"));
    std::optional<QString> key;
    QString label;
    // An external row is one party and is keyed by its ledger GUID. An internal row is a transfer
    // between two accounts, so one GUID is not enough to tell it apart.
    if (!internal) {
      key = to;
      if (key) label = toName.value_or(*key);
    } else {
      const std::optional<QString> from = textOf(json::find(row, "from_ledger_guid"));
      if (from && to) {
        // A transfer from g1 to g2 gets the key "route:g1|g2", and the way back has a different
        // one. If either end is unknown, the voucher of the first event identifies the row;
        // without that too, the row is refused below.
        key = QStringLiteral("route:") + *from + QLatin1Char('|') + *to;
      } else if (const Json* events = json::find(row, "events"); events && events->is_array() && !events->empty() &&
                                                                  events->front().is_object()) {
        if (const auto voucher = textOf(json::find(events->front(), "voucher_guid")))
          key = QStringLiteral("unpaired:") + *voucher;
      }
      // The label shows the direction, such as "Cash → Bank", with "Accounts" for an end that has
      // no name.
      label = textOf(json::find(row, "from_ledger_name")).value_or(QStringLiteral("Accounts")) + QStringLiteral(" → ") +
              toName.value_or(QStringLiteral("Accounts"));
    }
    if (!key) moneyRefuse("row has no identity");
    out.append(ComposeRow({*key, label, decimalValueOf(json::find(row, "amount"))}));
  }
  // The amount not placed must be stated even when it is zero. If it is not zero it gets a row of
  // its own, so it stays visible beside the parties.
  const std::optional<Amount> unplaced = decimalOf(json::find(reply, "unallocated"));
  if (!unplaced) moneyRefuse("unplaced money is not stated");
  if (!composeIsZero(unplaced->value))
    out.append(ComposeRow({QStringLiteral("__unallocated__"), QStringLiteral("Not placed on a party"), unplaced->value}));
  // Run after the extra row was added, so that row's key is covered by the duplicate check as
  // well.
  for (const ComposeRow& row : out) keys.add(row->key);
  const std::optional<Amount> total = decimalOf(json::find(reply, "total"));
  if (!total) return moneyUnavailable(std::move(f), QStringLiteral("The books state no total"));
  // Zero needs both a zero total and no rows. Rows that cancel out leave the read ready with a
  // figure of 0.
  const ComposeState s = composeIsZero(total->value) && out.isEmpty() ? ComposeState::zero : ComposeState::ready;
  return filled(std::move(f), s, total->value, std::move(out));
}

ComposeRead composeReadFromReceiptSources(const ComposeRequest& r, const Json& reply) {
  const QString id = QStringLiteral("cash_bank.receipt_sources.v1");
  if (!echoes(json::find(reply, "question_id"), id)) moneyRefuse("not this question");
  const Json* sel = mapOf(json::find(reply, "selections"));
  if (!sel || !echoes(at(sel, "company_guid"), r->companyGuid) || !echoes(at(sel, "from_date"), r->from) ||
      !echoes(at(sel, "to_date"), r->to))
    moneyRefuse("reply is for a different selection");
  ComposeReadFields f = composeReadFields(r, id, QStringLiteral("Money received, by source"),
                             QStringLiteral("Recorded sources · deductions and internal transfers shown separately"));
  const Json* state = json::find(reply, "state");
  if (echoes(state, QStringLiteral("unavailable")))
    return moneyUnavailable(std::move(f), QStringLiteral("Some vouchers are incomplete in the synced books"));
  if (!echoes(state, QStringLiteral("available"))) moneyRefuse("unknown answer state");
  const Json* categories = json::find(reply, "categories");
  if (!categories || !categories->is_array()) moneyRefuse("no categories");
  QList<ComposeRow> out;
  // Kept beside the rows because the exact decimals are needed for the sum later, and a row holds
  // just the double.
  QList<std::optional<Amount>> amounts;
  for (const Json& c : *categories) {
    const std::optional<QString> key = c.is_object() ? textOf(json::find(c, "id")) : std::nullopt;
    if (!key) moneyRefuse("source has no identity");
    const std::optional<Amount> amount = decimalOf(json::find(c, "amount"));
    amounts.append(amount);
    out.append(ComposeRow({*key, textOf(json::find(c, "label")).value_or(*key), valueOf(amount)}));
  }
  const Json* adjustments = mapOf(json::find(reply, "adjustments"));
  const std::optional<Amount> adjusted = decimalOf(at(adjustments, "amount"));
  // Deductions must be stated even when they are zero; their absence would leave the sum below
  // unexplained.
  if (!adjusted) moneyRefuse("deductions are not stated");
  if (!composeIsZero(adjusted->value)) {
    // Deductions count as one more part with their own sign: sources of 900 and 150 with a
    // deduction of minus 50 have to meet a total of 1000.
    amounts.append(adjusted);
    out.append(ComposeRow({textOf(at(adjustments, "id")).value_or(QStringLiteral("adjustments")),
                           textOf(at(adjustments, "label")).value_or(QStringLiteral("Deductions & adjustments")),
                           adjusted->value}));
  }
  KeySet keys;
  for (const ComposeRow& row : out) keys.add(row->key);
  const std::optional<Amount> total = decimalOf(json::find(reply, "total"));
  if (!total) return moneyUnavailable(std::move(f), QStringLiteral("The books state no total"));
  QList<Amount> parts;
  for (const std::optional<Amount>& a : amounts) {
    // Comes after the total was found, so a reply without a total is unavailable even if one of
    // its sources is unreadable.
    if (!a) moneyRefuse("source amount unreadable");
    parts.append(*a);
  }
  if (!addsUp(parts, *total)) moneyRefuse("sources do not add up to the total");
  const ComposeState s = composeIsZero(total->value) && out.isEmpty() ? ComposeState::zero : ComposeState::ready;
  return filled(std::move(f), s, total->value, std::move(out));
}

// --- The group ------------------------------------------------------------------------------------

ComposeAdapter composeExpenseHeadByMonthAdapter(CallRoutePtr cloud) {
  ComposeAdapter a = moneyAdapter(QStringLiteral("expenses.head_by_month"), QStringLiteral("Spend on one expense head"),
                             [cloud](ComposeRequest r) -> QCoro::Task<ComposeRead> {
                               // Without a chosen head nothing is sent.
                               const Json selections{{"ledger_guid", json::toStd(chosenHead(r)->guid)}};
                               co_return co_await readExpense(cloud, r, QStringLiteral("expenses.head_by_month"),
                                                              QStringLiteral("Spend on one expense head"),
                                                              &composeReadFromExpenseHeadByMonth, selections);
                             });
  // This marks the rows as months, and the "ledger" kind below is the very name under which
  // chosenHead looks for the expense head.
  a.monthlySeries = true;
  a.nameKinds = {QStringLiteral("ledger")};
  return a;
}

// Expense and income questions go over the cloud route, bank and cash questions over rpc. The
// order of the list is the order in which the adapters are added below.
QList<ComposeAdapter> composeMoneyAdapters(CallRoutePtr rpc, CallRoutePtr cloud) {
  const auto expense = [cloud](const char* id, const char* label, AnswerReader reader, bool monthly = false) {
    // The texts are turned into QStrings before the capture, so the read does not depend on the
    // pointers passed in.
    const QString qid = QString::fromLatin1(id), text = QString::fromUtf8(label);
    ComposeAdapter a = moneyAdapter(qid, text, [cloud, qid, text, reader](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      // An empty selections object asks for the whole period; only the adapter for one expense
      // head sends a selection.
      co_return co_await readExpense(cloud, r, qid, text, reader, Json::object());
    });
    a.monthlySeries = monthly;
    return a;
  };
  // This local name hides the reader function income for the rest of the function; it builds
  // adapters and reads nothing.
  const auto income = [cloud](const char* id, const char* label, AnswerReader reader, bool monthly = false) {
    const QString qid = QString::fromLatin1(id);
    ComposeAdapter a = moneyAdapter(qid, QString::fromUtf8(label), [cloud, qid, reader](ComposeRequest r) -> QCoro::Task<ComposeRead> {
      co_return co_await readIncome(cloud, r, qid, reader);
    });
    a.monthlySeries = monthly;
    return a;
  };
  // The body comes as a function because company and dates are known only when a request arrives;
  // it is called anew for each read.
  const auto asked = [rpc](const char* id, const char* label, std::function<Json(const ComposeRequest&)> body,
                           AnswerReader reader, bool asOn) {
    ComposeAdapter a = moneyAdapter(QString::fromLatin1(id), QString::fromUtf8(label),
                               [rpc, body, reader](ComposeRequest r) -> QCoro::Task<ComposeRead> {
                                 const Json reply = co_await business(rpc, body(r));
                                 co_return reader(r, reply);
                               });
    a.asOn = asOn;
    return a;
  };
  const auto balanceBody = [](const char* id) {
    return [id](const ComposeRequest& r) {
      // A list of pairs that start with a text becomes a JSON object. Only the window's end is
      // sent, as as_on, and balanceEcho requires the same date back.
      return Json{{"report_id", id}, {"company_guid", json::toStd(r->companyGuid)}, {"as_on", json::toStd(r->to)}};
    };
  };

  QList<ComposeAdapter> out;
  out << expense("expenses.money_went", "Expenses booked, by group", &composeReadFromExpenseMoneyWent);
  out << expense("expenses.heads.top", "Expenses booked, by head", &composeReadFromExpenseTopHeads);
  out << expense("expenses.heads.in_minus", "Expense heads in minus", &composeReadFromExpenseHeadsInMinus);
  out << expense("expenses.income_heads.in_debit", "Income heads with money going out",
                 &composeReadFromExpenseIncomeHeadsInDebit);
  out << expense("expenses.monthly", "Expenses booked", &composeReadFromExpenseMonthly, true);
  out << composeExpenseHeadByMonthAdapter(cloud);
  out << income("income.overview", "Income booked", &composeReadFromIncomeOverview);
  out << income("income.heads", "Income booked, by head", &composeReadFromIncomeHeads);
  out << income("income.groups", "Income booked, by group", &composeReadFromIncomeGroups);
  out << income("income.trend", "Income booked", &composeReadFromIncomeTrend, true);
  out << asked("bank.accounts_balance.v1", "Money held in bank accounts", balanceBody("bank.accounts_balance.v1"),
               &composeReadFromBankAccounts, true);
  out << asked("bank.balance_position.v1", "Money in bank", balanceBody("bank.balance_position.v1"),
               &composeReadFromBankBalance, true);
  for (const CashAsk& ask : kCashAsks) {
    // The entry is captured by value, so the body does not rely on the loop variable once the loop
    // has moved on.
    out << asked(ask.id, ask.label,
                 [ask](const ComposeRequest& r) {
                   // The fixed values here are the ones the reader tests in the reply's
                   // selections: both scopes "all" and group_view false. A change on one side
                   // alone would make every reply fail.
                   return Json{{"report_id", ask.id},         {"company_guid", json::toStd(r->companyGuid)},
                               {"from_date", json::toStd(r->from)}, {"to_date", json::toStd(r->to)},
                               {"side", ask.side},             {"money_scope", "all"},
                               {"counter_scope", "all"},        {"group_view", false},
                               {"movement", ask.movement}};
                 },
                 &composeReadFromCashBankMovement, false);
  }
  // No side or movement is sent for this one, and its reader checks just the question, the company
  // and the two dates.
  out << asked("cash_bank.receipt_sources.v1", "Money received, by source",
               [](const ComposeRequest& r) {
                 return Json{{"report_id", "cash_bank.receipt_sources.v1"},
                             {"company_guid", json::toStd(r->companyGuid)},
                             {"from_date", json::toStd(r->from)},
                             {"to_date", json::toStd(r->to)}};
               },
               &composeReadFromReceiptSources, false);
  return out;
}

}  // namespace compose
