/*
 * Checks a cash or bank balance answer before its figures are used, throwing at the first broken
 * rule. The echoed question, scope, company and day are compared first; amounts and history are
 * read only when the state is "available". The history rules run on the last five rows that
 * cashBankHomeHistory returns, so older rows need only be maps.
 */
#include "kits/qb/cash_bank_balance_check.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using json::member;
using json::textIs;



bool amountOk(const Json& obj, const char* key) {
  const std::optional<double> n = QbFields::number(member(obj, key));
  return n && std::isfinite(*n) && *n >= 0;
}

// Fixed width and plain digits let the history check order two dates by comparing their texts.
bool eightDigits(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::vector<Json> cashBankHomeHistory(const Json& answer) {
  const Json& history = member(answer, "history");
  if (!history.is_array()) throw FormatError(QStringLiteral("Balance history is not a list"));
  std::vector<Json> rows;
  for (const Json& row : history) {
    if (!row.is_object()) throw FormatError(QStringLiteral("Balance history row is not a map"));
    rows.push_back(row);
  }
  // Seven rows lose the first two. The size test is needed because end() - 5 would lie before the
  // beginning of a shorter list.
  if (rows.size() > 5) rows.erase(rows.begin(), rows.end() - 5);
  return rows;
}

void validateCashBankHomeBalance(const Json& answer, const QString& companyGuid, const QString& asOnYmd,
                                 const QString& questionId, const QString& scopeId) {
  const Json& selections = member(answer, "selections");
  if (!textIs(answer, "question_id", questionId) || !textIs(answer, "scope_id", scopeId) || !selections.is_object() ||
      !textIs(selections, "company_guid", companyGuid) || !textIs(selections, "as_on", asOnYmd) ||
      !textIs(answer, "as_on", asOnYmd) || !member(answer, "tags").is_object())
    throw FormatError(QStringLiteral("Balance scope changed"));
  // Every other state passes without figures, so a caller must still look at the state before
  // reading an amount.
  if (!textIs(answer, "state", QStringLiteral("available"))) return;
  if (!amountOk(answer, "balance_amount") || !amountOk(answer, "credit_amount"))
    throw FormatError(QStringLiteral("Missing balance"));
  const std::vector<Json> history = cashBankHomeHistory(answer);
  if (history.size() != 5 || !textIs(history.back(), "date", asOnYmd))
    throw FormatError(QStringLiteral("Missing balance history"));
  std::string previous;
  for (const Json& row : history) {
    const Json& date = member(row, "date");
    // The shape is tested first because get_ref throws on a value that is not a string. Dates must
    // rise strictly, so a repeated day fails as well as a step back.
    if (!eightDigits(date) || (!previous.empty() && date.get_ref<const std::string&>() <= previous))
      throw FormatError(QStringLiteral("Invalid history date"));
    previous = date.get_ref<const std::string&>();
    for (const char* key : {"balance_amount", "credit_amount", "balance_fraction", "credit_fraction"}) {
      const std::optional<double> n = QbFields::number(member(row, key));
      const bool fraction = std::string_view(key).ends_with("fraction");
      if (!n || !std::isfinite(*n) || *n < 0 || (fraction && *n > 1)) throw FormatError(QStringLiteral("Missing history"));
    }
  }
}

bool cashBankFiguresStacked(double textScale) { return 14 * textScale > 21; }
