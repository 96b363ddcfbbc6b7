/*
 * Verifies that a booked-against-paid reply answers the question that was asked, then words its
 * items and writes its export. expenseSettlementCheck goes from identity to state to amounts and
 * throws FormatError at the first mismatch. Amounts may arrive as numbers or as decimal texts, and
 * expenseSettlementDecimal is the one rule for both, used by the check, the zero test and the
 * money text. The later helpers do not throw on odd items themselves: they skip them or fall back
 * to a general wording.
 */
#include "final/expenses/expense_settlement.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"

#include <string_view>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace settlement_rules {

// A JSON null is returned as a pointer to it, so callers that treat null as absent must test for
// it.
const Json* stAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// Absent, null and non-text values all read as an empty text, so comparing the result with a fixed
// word simply fails for them.
QString stTextAtKey(const Json& map, const char* key) {
  const Json* v = stAt(map, key);
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

// -?digits(.digits)?, read by hand: the check meets six of these on every booking.
bool stPlainDecimal(std::string_view s) {
  // For "-12.50" the index passes the sign, stops at the point after 12, steps over it and ends at
  // the size, so it passes. "12.", ".5", "+1", "1e5" and an empty text fail, because each run of
  // digits needs at least one and nothing may follow.
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  ++i;
  return digits() && i == s.size();
}
bool stPlainDecimal(const QString& s) { return stPlainDecimal(std::string_view(s.toStdString())); }

[[noreturn]] void stRefuse(const QString& sentence) { throw FormatError(sentence); }

// A list of maps, else a format error.
const Json& stMapsAt(const Json& item, const char* key) {
  // Returns a reference into item, so the item must outlive the loop over it. An empty list is
  // accepted.
  const Json* v = stAt(item, key);
  if (!v || !v->is_array()) stRefuse(u"Expense answer has no "_s + QLatin1String(key));
  for (const Json& m : *v)
    if (!m.is_object()) stRefuse(u"Expense answer has no "_s + QLatin1String(key));
  return *v;
}

std::optional<double> stAmountOf(const Json& item, const char* key) {
  const Json* v = stAt(item, key);
  if (!expenseSettlementDecimal(v)) return std::nullopt;
  return v->is_number() ? v->get<double>() : QString::fromStdString(v->get<std::string>()).toDouble();
}

QString stCell(const Json& v) {
  QString t = json::textForm(v);
  // A text that starts like a formula gets a leading apostrophe: =A1 becomes '=A1. Plain decimals
  // such as -12.50 are exempt, so negative amounts stay numbers, and JSON numbers are not touched.
  // This must run before the quoting below, or the first character would be the quote.
  if (v.is_string() && !t.isEmpty() && !stPlainDecimal(t)) {
    const QChar c = t.front();
    if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r') t.prepend(u'\'');
  }
  t.replace(u"\""_s, u"\"\""_s);
  return u'"' + t + u'"';
}

// The comma is added before each cell but the first, so an empty list gives an empty line.
QString stLine(const std::vector<QString>& cells) {
  QString out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? u","_s : QString()) + cells[i];
  return out;
}

}  // namespace settlement_rules

using namespace settlement_rules;

bool expenseSettlementDecimal(const Json* value) {
  if (!value) return false;
  // Infinity and NaN are refused here, so an accepted JSON number can be compared and shown.
  if (value->is_number()) return std::isfinite(value->get<double>());
  return value->is_string() && stPlainDecimal(std::string_view(value->get_ref<const std::string&>()));
}

void expenseValidateAmounts(const Json& item) {
  for (const char* key : kExpenseSettlementAmounts)
    if (!expenseSettlementDecimal(stAt(item, key))) stRefuse(u"Missing amount"_s);
}

void expenseSettlementCheck(const Json& reply, const ExpenseSettlementScope& scope) {
  const QString changed = u"Expense answer changed scope"_s;
  if (!reply.is_object() || stTextAtKey(reply, "question_id") != scope.reportId || !stAt(reply, "question_id")->is_string())
    stRefuse(changed);
  const Json* selections = stAt(reply, "selections");
  if (!selections || !selections->is_object()) stRefuse(changed);
  // An absent or non-text selection never matches, so a partial echo is refused just like a wrong
  // one.
  const auto echoes = [&](const char* key, const QString& want) {
    const Json* v = stAt(*selections, key);
    return v && v->is_string() && QString::fromStdString(v->get<std::string>()) == want;
  };
  if (!echoes("company_guid", scope.companyGuid) || !echoes("from_date", scope.fromYmd) || !echoes("to_date", scope.toYmd))
    stRefuse(changed);
  // Null and absent tags are made the same on both sides before comparing: a reply with null tags
  // matches a scope that has none.
  const Json* tags = stAt(reply, "tags");
  if (tags && tags->is_null()) tags = nullptr;
  const Json* asked = scope.tags && !scope.tags->is_null() ? scope.tags.get() : nullptr;
  // Tags on one side only are a changed scope. The contents are compared only when both sides have
  // them, which keeps the dereferences valid.
  if (bool(tags) != bool(asked) || (tags && !json::equals(*tags, *asked))) stRefuse(changed);
  const QString state = stTextAtKey(reply, "state");
  if (state != u"available" && state != u"partial" && state != u"unavailable") stRefuse(u"Missing state"_s);
  // Leaves before the amounts, so an unavailable reply may come without figures or heads.
  if (state == u"unavailable") return;
  // The same six amounts are required at three levels: the reply, each head and each booking in
  // the head's rows. A head's parties are not tested here, which is why expenseHeadGroups checks
  // their shape itself.
  expenseValidateAmounts(reply);
  for (const Json& head : stMapsAt(reply, "heads")) {
    expenseValidateAmounts(head);
    for (const Json& booking : stMapsAt(head, "rows")) expenseValidateAmounts(booking);
  }
}

bool expensePartlyMatched(const Json& item) {
  return stTextAtKey(item, "state") == u"partial" || stTextAtKey(item, "payment_state") == u"partial";
}

// An unreadable amount gives no value and so answers false, the same as zero; use
// expenseSettlementDecimal to tell the two apart.
bool expenseAmountNonZero(const Json& item, const char* key) {
  const std::optional<double> v = stAmountOf(item, key);
  return v && *v != 0;
}

QString expenseSettlementMoney(const Json& item, const char* key) {
  const Json* v = stAt(item, key);
  // Hands over the JSON value itself rather than a parsed double, so a decimal text is not rounded
  // on the way.
  return expenseSettlementDecimal(v) ? QbMoney::exactText(*v) : u"—"_s;
}

QString expenseBookingDate(const QString& ymd) {
  // Only the length is tested, not the characters: 20240401 becomes 01-04-2024, and an empty text
  // comes back empty.
  if (ymd.size() != 8) return ymd;
  return ymd.mid(6, 2) + u'-' + ymd.mid(4, 2) + u'-' + ymd.left(4);
}

// An unknown or empty code ends at the last sentence, which claims least, so a new code still gets
// a wording.
QString expenseSettlementReason(const QString& code) {
  if (code == u"expense_credit_requires_original_bill_link")
    return u"Expense reduction: the original bill or refund is not linked."_s;
  if (code == u"unallocated_party_payments_prevent_unpaid_claim")
    return u"The party has unlinked payments. The remaining booking cannot be called unpaid."_s;
  if (code == u"tax_or_multiple_lines_no_expense_share_inferred")
    return u"Tax, multiple heads or other voucher lines prevent an exact payment split."_s;
  if (code == u"supplier_evidence_unavailable") return u"Complete supplier bill evidence is unavailable."_s;
  return u"The books do not establish an exact booking-to-payment link."_s;
}

// The groups hold pointers into head, so the reply must be kept while they are used. Parties in
// any other state are left out.
ExpenseHeadGroups expenseHeadGroups(const Json& head) {
  ExpenseHeadGroups g;
  const Json* parties = stAt(head, "parties");
  if (!parties || !parties->is_array()) return g;
  for (const Json& p : *parties) {
    if (!p.is_object()) continue;
    const QString state = stTextAtKey(p, "party_state");
    if (state == u"recorded") {
      g.parties.push_back(&p);
    } else if (state == u"unidentified") {
      const Json* rows = stAt(p, "rows");
      // A party without a usable list of rows is skipped, not refused, and the remaining parties
      // are still grouped.
      if (!rows || !rows->is_array()) continue;
      for (const Json& b : *rows) {
        if (!b.is_object()) continue;
        (stTextAtKey(b, "reason") == u"direct_cash_bank" ? g.direct : g.loose).push_back(&b);
      }
    }
  }
  return g;
}

QString expenseSettlementCsv(const Json& exportBlock, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd) {
  QStringList lines;
  // Fixed labels are wrapped as JSON so that they pass through the same quoting as the data.
  lines << stLine({stCell(Json("Company")), stCell(json::fromQString(companyName))});
  lines << stLine({stCell(Json("From")), stCell(json::fromQString(fromYmd)), stCell(Json("To")), stCell(json::fromQString(toYmd))});
  // A row that is no list yields an empty line instead of being dropped, so the lines still match
  // the reply's rows one to one.
  const auto listLine = [](const Json* list) {
    std::vector<QString> cells;
    if (list && list->is_array())
      for (const Json& c : *list) cells.push_back(stCell(c));
    return stLine(cells);
  };
  lines << listLine(stAt(exportBlock, "columns"));
  if (const Json* rows = stAt(exportBlock, "rows"); rows && rows->is_array())
    for (const Json& r : *rows) lines << listLine(&r);
  return lines.join(u'\n');
}
