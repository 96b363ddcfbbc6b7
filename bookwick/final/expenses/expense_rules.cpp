/*
 * Refuses expense replies that lack what the pages draw, and builds the rows from those that pass.
 * The expenseCheck functions and expenseRequireMonths run first and throw FormatError at the first
 * failing step; the row helpers are more lenient and show "—" or an empty bar for an unreadable
 * value. For months, expenseMonthValues gives the values that expenseMonthRow scales its bar
 * against, so both must be fed from the same list.
 */
#include "final/expenses/expense_rules.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A JSON null comes back as a pointer to that null, not as nullptr. Callers therefore test the
// type as well, as isNumber and isText do, or ask is_null themselves.
const Json* at(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

bool isNumber(const Json* v) { return v && v->is_number(); }
bool isText(const Json* v) { return v && v->is_string(); }

[[noreturn]] void refuse(const QString& sentence) { throw FormatError(sentence); }

// Any other state, including "no_entries", makes the answer unusable; expenseCheckOneHeadByMonth
// lets that one through before it gets here.
bool usableState(const Json& answer) {
  const Json* s = at(answer, "data_state");
  if (!isText(s)) return false;
  const std::string& t = s->get_ref<const std::string&>();
  return t == "ready" || t == "zero" || t == "partial";
}

}  // namespace

// Built on the first call and kept until the program ends, which is why headListKind can hand out
// pointers into it.
const std::vector<HeadListKind>& headListKinds() {
  static const std::vector<HeadListKind> kinds = {
      {u"expenses.heads.top"_s, u"Biggest expense heads"_s, u"total_heads_value"_s, u"head"_s, u"heads"_s},
      {u"expenses.heads.in_minus"_s, u"Expense heads in minus"_s, u"total_minus_value"_s, u"head in minus"_s,
       u"heads in minus"_s},
      {u"expenses.income_heads.in_debit"_s, u"Income heads with money out"_s, u"total_income_heads_in_debit_value"_s,
       u"income head"_s, u"income heads"_s}};
  return kinds;
}

const HeadListKind* headListKind(const QString& questionId) {
  for (const HeadListKind& s : headListKinds())
    if (s.questionId == questionId) return &s;
  return nullptr;
}

// The temporary key text lives until the end of the lookup statement, and only the found value is
// kept. A null or a number written as text is refused like an absent key.
double expenseRequire(const Json& answer, const QString& key) {
  const Json* v = at(answer, key.toStdString().c_str());
  if (!isNumber(v)) refuse(u"Answer has no "_s + key);
  return v->get<double>();
}

std::optional<double> expenseNumber(const Json* value) {
  if (!isNumber(value)) return std::nullopt;
  return value->get<double>();
}

// The noun follows the truncated number: 1.7 becomes 1 and takes the singular, 2.9 becomes 2 and
// takes the plural. Zero takes the plural, and so does a value that is absent, not a number or not
// finite, since count stays 0.
QString expenseCountOf(const Json* value, const QString& one, const QString& several) {
  double count = 0;
  if (isNumber(value)) {
    const double v = std::trunc(value->get<double>());
    if (std::isfinite(v)) count = v;
  }
  return OnbFmt::count(count) + u' ' + (count == 1 ? one : several);
}

QString expenseVoucherCount(const Json* value) { return expenseCountOf(value, u"voucher"_s, u"vouchers"_s); }

QString expenseName(const Json* value) { return isText(value) ? json::toQString(value->get<std::string>()) : u"—"_s; }

// Only the absent pointer is handled here; json::asInteger decides about whatever value is
// present.
std::optional<qint64> expenseRank(const Json* value) {
  if (!value) return std::nullopt;
  return json::asInteger(*value);
}

// The returned pointers refer into the given list, so the answer must outlive them. Absent and
// null both give an empty result, whereas one entry that is no map refuses the whole list.
std::vector<const Json*> expenseMaps(const Json* value) {
  std::vector<const Json*> out;
  if (!value || value->is_null()) return out;
  if (!value->is_array()) refuse(u"Not a list of maps"_s);
  out.reserve(value->size());
  for (const Json& e : *value) {
    if (!e.is_object()) refuse(u"Not a list of maps"_s);
    out.push_back(&e);
  }
  return out;
}

// A given valueText replaces the compact wording but not the bar, which still comes from value. A
// row without a value counts as 0 for the colour, so it is marked as an expense.
ExpenseRow expenseRow(const std::vector<std::optional<double>>& values, const QString& key, const QString& name,
                      const QString& subLine, bool tappable, std::optional<qint64> rank, std::optional<double> value,
                      std::optional<QString> valueText) {
  ExpenseRow r;
  r.key = key;
  r.rank = rank;
  r.name = name;
  r.valueText = valueText ? *valueText : QbMoney::compact(value);
  r.fraction = QbRankedRow::fraction(value, values);
  // Keeps NaN and infinity out of the bar. A NaN would also make a row unequal to its own copy,
  // because ExpenseRow's comparison includes the fraction.
  if (!std::isfinite(r.fraction)) r.fraction = 0;
  r.subLine = subLine;
  r.expense = value.value_or(0) >= 0;
  r.tappable = tappable;
  return r;
}

// Each flag is overwritten, so rows joined from several lists get dividers by their final
// position. Call it once the order is settled.
std::vector<ExpenseRow> expenseDivided(std::vector<ExpenseRow> rows) {
  for (size_t i = 0; i < rows.size(); ++i) rows[i].divided = i > 0;
  return rows;
}

// The result has one entry for each month, in the same order. A month without entries gives none
// even if it carries a value, so that value cannot stretch the scale of the other bars.
std::vector<std::optional<double>> expenseMonthValues(const std::vector<const Json*>& months) {
  std::vector<std::optional<double>> out;
  out.reserve(months.size());
  for (const Json* m : months) {
    const Json* has = at(*m, "has_entries");
    out.push_back(has && has->is_boolean() && has->get<bool>() ? expenseNumber(at(*m, "value")) : std::nullopt);
  }
  return out;
}

// The key uses the month's raw text, not its display name, so changing the wording of
// OnbFmt::month leaves row keys alone.
ExpenseRow expenseMonthRow(const Json& month, const std::vector<std::optional<double>>& values, const QString& subLine,
                           bool tappable) {
  const Json* m = at(month, "month");
  const QString text = isText(m) ? json::toQString(m->get<std::string>()) : QString();
  const QString key = u"expense-month-"_s + text;
  const QString name = OnbFmt::month(text);
  const Json* has = at(month, "has_entries");
  if (has && has->is_boolean() && has->get<bool>()) {
    const auto value = expenseNumber(at(month, "value"));
    return expenseRow(values, key, name, subLine, tappable, std::nullopt, value, QbMoney::compact(value));
  }
  // A month without entries ignores the caller's subLine and tappable, and passes no value, so a
  // number sent with it is not shown.
  return expenseRow(values, key, name, u"No entries"_s, false, std::nullopt, std::nullopt, u"—"_s);
}

void expenseRequireState(const Json& answer) {
  if (!usableState(answer)) refuse(u"Answer has no usable state"_s);
}

// The total is tested first and the state last, so a reply with several gaps is refused for the
// earliest. A value must be a number even in a month without entries. An empty list of months
// passes.
void expenseRequireMonths(const Json& answer) {
  expenseRequire(answer, u"total_value"_s);
  const Json* months = at(answer, "months");
  if (!months || !months->is_array()) refuse(u"Answer has no months"_s);
  for (const Json& m : *months) {
    // The order matters: the object test and the has_entries presence test come before the
    // dereference.
    if (!m.is_object() || !isText(at(m, "month")) || !at(m, "has_entries") || !at(m, "has_entries")->is_boolean() ||
        !isText(at(m, "from_date")) || !isText(at(m, "to_date")) || !isNumber(at(m, "value")))
      refuse(u"A month is incomplete"_s);
    // A month's heads are drawn as rows: one that is no map fails here, not while drawing.
    const Json* heads = at(m, "heads");
    // Heads are optional, and here null has to be let through explicitly because at does not hide
    // it.
    if (heads && !heads->is_null()) {
      if (!heads->is_array()) refuse(u"A month is incomplete"_s);
      for (const Json& h : *heads)
        if (!h.is_object()) refuse(u"A month is incomplete"_s);
    }
  }
  expenseRequireState(answer);
}

// The total's key differs by question, so the caller passes it in. The name of a head is not
// required, as expenseName shows "—" for one that is no text.
void expenseCheckHeadList(const Json& answer, const QString& totalKey) {
  expenseRequire(answer, totalKey);
  const Json* rows = at(answer, "rows");
  if (!rows || !rows->is_array()) refuse(u"No heads"_s);
  for (const Json& r : *rows)
    if (!r.is_object() || !isText(at(r, "expense_ledger_guid")) || !isNumber(at(r, "value")))
      refuse(u"A head is incomplete"_s);
  expenseRequireState(answer);
}

void expenseCheckMoneyWent(const Json& answer) {
  expenseRequire(answer, u"total_booked_value"_s);
  // Proves that all three lists exist, which the dereference of rows below depends on.
  for (const char* key : {"rows", "groups", "heads"}) {
    const Json* v = at(answer, key);
    if (!v || !v->is_array()) refuse(u"Incomplete expense answer"_s);
  }
  // The groups are drawn as rows: one that is no map fails the read.
  for (const Json& r : *at(answer, "rows"))
    if (!r.is_object()) refuse(u"Incomplete expense answer"_s);
  expenseRequireState(answer);
}

// Only the list itself is tested; its entries are not looked at here, and expenseMaps refuses one
// that is no map.
void expenseCheckHeadPicker(const Json& answer) {
  expenseRequire(answer, u"total_heads_value"_s);
  const Json* rows = at(answer, "rows");
  if (!rows || !rows->is_array()) refuse(u"No heads"_s);
  expenseRequireState(answer);
}

// A head with nothing booked is a valid answer, so it returns before the total and months are
// demanded. Without this step expenseRequireState would refuse it.
void expenseCheckOneHeadByMonth(const Json& answer) {
  const Json* s = at(answer, "data_state");
  if (isText(s) && s->get_ref<const std::string&>() == "no_entries") return;
  expenseRequireMonths(answer);
}

// Stricter about each row than expenseCheckHeadList: the guid must not be empty, the name must be
// a text and the value finite. No total is asked for.
void expenseCheckHomeCard(const Json& answer) {
  const Json* rows = at(answer, "rows");
  if (!usableState(answer) || !rows || !rows->is_array()) refuse(u"Incomplete expense answer"_s);
  for (const Json& r : *rows) {
    // These lookups may precede the object test because at returns nullptr for anything that is no
    // map.
    const Json* guid = at(r, "expense_ledger_guid");
    const Json* value = at(r, "value");
    if (!r.is_object() || !isText(guid) || guid->get_ref<const std::string&>().empty() || !isText(at(r, "name")) ||
        !isNumber(value) || !std::isfinite(value->get<double>()))
      refuse(u"Incomplete expense head"_s);
  }
}
