/*
 * Checks the movement and growth replies before they are read, and turns their export blocks into
 * CSV text. checkMovement and checkGrowth return nothing: they either pass or throw through
 * refuse, so a reader may rely on the shapes they tested only after they return. movementCsv and
 * growthCsv first compare the identity the export carries with the one asked for, then share
 * exportCsv to put the page's own columns in front. Lookups go through at, which treats a JSON
 * null like an absent key, so "optional" here means absent or null.
 */
#include "final/expenses/expense_comparison.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"

#include <QStringList>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace expense_comparison {

namespace {

// The pointer refers into map itself, so it is valid only while that JSON lives unchanged. A value
// that is not an object has no keys, which lets callers look up in unchecked data and get nullptr
// instead of an exception.
const Json* at(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
[[noreturn]] void refuse(const QString& sentence) { throw FormatError(sentence); }

// Absent, or a list whose every entry is a map.
bool mapsOrAbsent(const Json* v) {
  // The null test comes first because callers pass the result of at directly. An empty list
  // passes.
  if (!v) return true;
  if (!v->is_array()) return false;
  for (const Json& e : *v)
    if (!e.is_object()) return false;
  return true;
}

// The export's columns and rows, with ours first and set on every row.
QString exportCsv(const Json& exportAnswer, const QStringList& ours, const std::vector<Json>& values,
                  const QString& noExport) {
  // A null export block is refused with the same sentence as an absent one, and the caller
  // supplies that sentence.
  const Json* ex = at(exportAnswer, "export");
  if (!ex || !ex->is_object()) refuse(noExport);
  QStringList columns = ours;
  // Without a columns list the CSV still has our columns; entries that are not texts are skipped
  // rather than refused.
  if (const Json* cols = at(*ex, "columns"); cols && cols->is_array())
    for (const Json& c : *cols)
      if (c.is_string()) columns << json::toQString(c.get<std::string>());
  std::vector<Json> rows;
  if (const Json* list = at(*ex, "rows"); list && list->is_array())
    for (const Json& r : *list) {
      // An entry that is no map cannot hold named cells, so it is left out and the remaining rows
      // keep their order.
      if (!r.is_object()) continue;
      Json row = r;
      // Names and values are paired by index, so values needs at least as many entries as ours.
      // The assignment replaces a field of the same name that the reply's row already had, so our
      // value wins. The row is a copy because the answer is const.
      for (int i = 0; i < ours.size(); ++i) row[json::toStd(ours[i])] = values[size_t(i)];
      rows.push_back(std::move(row));
    }
  return QbFields::csv(columns, rows);
}

// An unselected name becomes a JSON null, so its key still exists on each row and stays paired
// with its column.
Json textOrNull(const std::optional<QString>& t) { return t ? json::fromQString(*t) : Json(nullptr); }

}  // namespace

// Steps run from the totals to the details, and the first failure decides the sentence. An answer
// that is no map fails at once with "Missing previous_value", since at finds nothing in it.
void checkMovement(const Json& answer, const QString& companyGuid) {
  for (const char* key : {"previous_value", "current_value", "change"}) {
    const Json* v = at(answer, key);
    if (!v || !v->is_number()) refuse(u"Missing "_s + QLatin1String(key));
  }
  // An absent or null company passes; a present one must be a text equal to companyGuid, so a
  // number is refused too.
  if (const Json* company = at(answer, "company_guid");
      company && (!company->is_string() || json::toQString(company->get<std::string>()) != companyGuid))
    refuse(u"Company differs"_s);
  for (const char* key : {"rows", "previous_months", "current_months", "previous_vouchers", "current_vouchers"})
    if (!mapsOrAbsent(at(answer, key))) refuse(u"Rows are not as agreed"_s);
  // Runs after the list check above, which is what makes iterating these lists as maps valid.
  // Amounts inside a row are optional, but one that is present must be a number: a value of "12"
  // as text is refused.
  for (const Json* list : {at(answer, "rows"), at(answer, "previous_vouchers"), at(answer, "current_vouchers")})
    if (list)
      for (const Json& r : *list)
        for (const char* key : {"previous_value", "current_value", "change", "value"})
          if (const Json* v = at(r, key); v && !v->is_number()) refuse(u"Rows are not as agreed"_s);
  if (const Json* sales = at(answer, "sales")) {
    if (!sales->is_object()) refuse(u"Rows are not as agreed"_s);
    // Stricter than the rows: once sales is present, both of its amounts must be there, and a null
    // one counts as absent and is refused.
    for (const char* key : {"previous_value", "current_value"})
      if (const Json* v = at(*sales, key); !v || !v->is_number()) refuse(u"Rows are not as agreed"_s);
  }
}

// The first source found wins: note, then reason, then fallback. A null note falls through to the
// reason, while an empty text note is returned as it is.
QString unavailableText(const Json* answer, const std::optional<QString>& reason, const QString& fallback) {
  if (answer) {
    if (const Json* note = at(*answer, "history_note")) {
      if (!note->is_string()) refuse(u"History note is not a text"_s);
      return json::toQString(note->get<std::string>());
    }
  }
  if (reason) return *reason;
  return fallback;
}

QString compactOrExact(double amount) {
  // Both conditions must hold for the exact form: 999.5 and -12.25 are exact, 250 is compact
  // because it is whole, and 1000.5 is compact because of its size. NaN fails the size test and
  // goes to compact.
  if (std::fabs(amount) < 1000 && amount != std::trunc(amount)) return QbMoney::exact(amount);
  return QbMoney::compact(amount);
}

// Only a rise gets a sign here; zero and falls are passed on as compactOrExact words them.
QString changeText(double change) { return (change > 0 ? u"+"_s : QString()) + compactOrExact(change); }

QString movementCsv(const Json& exportAnswer, const QString& companyGuid, const QString& companyName,
                    const std::optional<QString>& ledgerName, const std::optional<QString>& againstName) {
  // An export without a company is accepted, but one that carries a company must match, so another
  // company's rows never get this companyName written on them.
  if (const Json* company = at(exportAnswer, "company_guid");
      company && (!company->is_string() || json::toQString(company->get<std::string>()) != companyGuid))
    refuse(u"Export of another company"_s);
  // The two lists must stay in the same order, because exportCsv pairs them by position.
  return exportCsv(exportAnswer, {u"company"_s, u"selected_expense_ledger"_s, u"selected_booked_against"_s},
                   {json::fromQString(companyName), textOrNull(ledgerName), textOrNull(againstName)},
                   u"Unavailable export"_s);
}

namespace {
// Unlike the optional checks, an absent, null or non-text value counts as no echo here.
bool echoes(const Json& answer, const char* key, const QString& value) {
  const Json* v = at(answer, key);
  return v && v->is_string() && json::toQString(v->get<std::string>()) == value;
}
bool echoesAsk(const Json& answer, const GrowthAsk& ask) {
  return echoes(answer, "company_guid", ask.companyGuid) && echoes(answer, "current_from_date", ask.fromYmd) &&
         echoes(answer, "current_to_date", ask.toYmd) && echoes(answer, "previous_from_date", ask.previousFromYmd) &&
         echoes(answer, "previous_to_date", ask.previousToYmd);
}
bool isMap(const Json* v) { return v && v->is_object(); }
bool numberOrAbsent(const Json& m, const char* key) {
  const Json* v = at(m, key);
  return !v || v->is_number();
}
}  // namespace

void checkGrowth(const Json& answer, const GrowthAsk& ask) {
  // This step must come first: it proves that sales is a map, and the next expression dereferences
  // it without asking again.
  if (!echoesAsk(answer, ask) || !isMap(at(answer, "growth_comparison")) || !isMap(at(answer, "sales")))
    refuse(u"The comparison scope is incomplete."_s);
  // The ratio may be absent, and so may either of its sides, but whatever is present must be a
  // map. Both growth maps are required.
  const Json* ratio = at(answer, "cost_ratio");
  const bool ok = isMap(at(answer, "expense_growth")) && isMap(at(answer, "sales_growth")) &&
                  (!ratio || (ratio->is_object() && (!at(*ratio, "previous") || isMap(at(*ratio, "previous"))) &&
                              (!at(*ratio, "current") || isMap(at(*ratio, "current"))))) &&
                  numberOrAbsent(answer, "previous_value") && numberOrAbsent(answer, "current_value") &&
                  numberOrAbsent(*at(answer, "sales"), "previous_value") &&
                  numberOrAbsent(*at(answer, "sales"), "current_value") && mapsOrAbsent(at(answer, "month_comparison"));
  if (!ok) refuse(u"The comparison is not as agreed."_s);
  // The list is known to hold only maps by now. A month may lack either amount, but a present one
  // must be a number.
  if (const Json* months = at(answer, "month_comparison"))
    for (const Json& m : *months)
      if (!numberOrAbsent(m, "expense_value") || !numberOrAbsent(m, "sales_value"))
        refuse(u"The comparison is not as agreed."_s);
}

QString growthCsv(const Json& exportAnswer, const GrowthAsk& ask, const QString& companyName) {
  // Only what names the request is compared: an export may leave the echo out, never name another.
  for (const auto& [key, value] : {std::pair{"company_guid", ask.companyGuid}, {"current_from_date", ask.fromYmd},
                                   {"current_to_date", ask.toYmd}, {"previous_from_date", ask.previousFromYmd},
                                   {"previous_to_date", ask.previousToYmd}})
    if (at(exportAnswer, key) && !echoes(exportAnswer, key, value)) refuse(u"Export of another request"_s);
  // Only the company is added here, so the requested dates are compared above but not written as
  // columns.
  return exportCsv(exportAnswer, {u"company"_s}, {json::fromQString(companyName)}, u"No export"_s);
}

}  // namespace expense_comparison
