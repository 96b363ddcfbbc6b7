/*
 * Holds the fixed lines of a profit statement and builds the detail sheet of one line from the
 * reply. Control runs from build(), which gathers a line's amount, share, title, definition and
 * note, to toMap(), which words the result for the view. A line is explained either by a working
 * of signed rows or, when working() has none, by its list of ledgers. Lines are joined by their
 * ids: a working row's opens names the line whose sheet explains it, down to lines that end in
 * ledgers. Figures are taken from the reply and never calculated here.
 */
#include "final/question_bank/profit/profit_line_sheet.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <QHash>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_statement {

// The order is the order of the statement, with each result after the amounts that lead to it. The
// table is static, so the pointers that shown() and find() give out stay valid while the program
// runs.
const std::vector<Line>& lines() {
  static const std::vector<Line> table{
      {"", "Sales and direct income", "trade_income", "", false, false, false},
      {"Less", "Cost of sales", "cost_of_sales", "", false, false, false},
      {"", "Gross profit", "gross_profit", "GP", true, false, false},
      {"Less", "Running expenses", "running_expenses", "", false, false, false},
      {"", "Operating profit before depreciation", "ebitda", "EBITDA", true, false, false},
      {"Less", "Depreciation", "depreciation", "", false, false, false},
      {"", "Operating profit", "operating_profit", "EBIT", true, false, true},
      {"Add", "Other income", "other_income", "", false, false, false},
      {"Less", "Interest and bank charges", "finance_cost", "", false, false, false},
      {"", "Profit before tax", "profit_before_tax", "PBT", true, false, true},
      {"Less", "Income tax", "income_tax", "", false, false, false},
      {"", "Net profit", "net_profit", "PAT", true, true, false},
  };
  return table;
}

// Without booked tax, profit before tax would only repeat net profit, so it and the tax line are
// left out: 12 lines become 10 and net profit follows interest directly.
std::vector<const Line*> shown(bool taxBooked) {
  std::vector<const Line*> out;
  for (const Line& l : lines()) {
    const QLatin1String key(l.key);
    if (!taxBooked && (key == QLatin1String("profit_before_tax") || key == QLatin1String("income_tax"))) continue;
    out.push_back(&l);
  }
  return out;
}

// Gives nullptr for an id that has a sheet but no line in the statement, such as "sales" or
// "purchases"; callers must check.
const Line* find(const QString& key) {
  for (const Line& l : lines())
    if (key == QLatin1String(l.key)) return &l;
  return nullptr;
}

}  // namespace profit_statement

namespace profit_sheet {

namespace {

// The first row with this head wins. The pointer leads into reply and is valid only as long as
// reply is unchanged.
const Json* commonRow(const Json& reply, const QString& head) {
  const Json& rows = member(reply, "common_size");
  if (!rows.is_array()) return nullptr;
  for (const Json& r : rows)
    if (r.is_object() && json::textIs(r, "head", head)) return &r;
  return nullptr;
}

// A figure as text: numbers in their text form, anything else an empty text (shown as "—").
QString figure(const Json& reply, const char* key) {
  const Json& v = member(member(reply, "figures"), key);
  return v.is_string() || v.is_number() ? json::valueText(v) : QString();
}

// No value stands for a share the reply does not give, which toMap() turns into an empty text
// instead of a bare percent sign.
std::optional<QString> shareText(const Json& v) {
  if (v.is_string()) return json::text(v);
  if (v.is_number()) return json::valueText(v);
  return std::nullopt;
}

}  // namespace

// Only a boolean true counts; a missing value, a null or the text "true" means no booked tax.
bool taxBooked(const Json& reply) { return member(reply, "tax_booked_in_period").is_boolean() && member(reply, "tax_booked_in_period").get<bool>(); }

// The reply's own label for the line is preferred, with the table's wording used when the row is
// missing or its label is empty.
QString tradeLabel(const Json& reply) {
  const Json* row = commonRow(reply, QStringLiteral("trade_income"));
  const QString label = row ? json::textAt(*row, "label") : QString();
  return label.isEmpty() ? QStringLiteral("Sales and direct income") : label;
}

// Two lines take their amount from their common_size row, all others from figures. A missing row
// or an amount that is neither text nor number gives an empty text.
QString amountOf(const Json& reply, const QString& key) {
  if (key == QLatin1String("running_expenses") || key == QLatin1String("trade_income")) {
    const Json* row = commonRow(reply, key);
    if (!row) return QString();
    const Json& a = member(*row, "amount");
    return a.is_string() || a.is_number() ? json::valueText(a) : QString();
  }
  return figure(reply, key.toUtf8().constData());
}

// The line's percentShare decides the source: true reads the reply's percent_of_trade_income by
// key, false reads the line's common_size row. An id without a statement line, such as
// "purchases", has no share.
std::optional<QString> shareOf(const Json& reply, const QString& lineId) {
  const profit_statement::Line* line = profit_statement::find(lineId);
  if (!line) return std::nullopt;
  if (line->percentShare) return shareText(member(member(reply, "percent_of_trade_income"), line->key));
  const Json* row = commonRow(reply, lineId);
  return row ? shareText(member(*row, "percent_of_trade_income")) : std::nullopt;
}

// No result means that the line has no working and build() must list its ledgers instead. In a
// row, the last value is the id of the sheet it opens; it is empty for the total and for opening
// and closing stock, which lead nowhere. Following the first rows down from net profit with booked
// tax gives profit before tax, EBIT, EBITDA, gross profit and sales. The "=" sign is also what
// toMap() uses to mark the total.
std::optional<std::vector<WorkingRow>> working(const Json& reply, const QString& id) {
  const QString minus = QStringLiteral("\u2212");
  const auto f = [&reply](const char* key) { return figure(reply, key); };
  using Rows = std::vector<WorkingRow>;
  if (id == QLatin1String("trade_income"))
    return Rows{{"", "Sales", f("sales"), "sales"},
                {"+", "Direct income", f("direct_income"), "direct_income"},
                {"=", tradeLabel(reply), amountOf(reply, id), ""}};
  // Starts from sales and direct income separately, so each opens its own ledgers without a stop
  // at their sum.
  if (id == QLatin1String("gross_profit"))
    return Rows{{"", "Sales", f("sales"), "sales"},
                {"+", "Direct income", f("direct_income"), "direct_income"},
                {minus, "Cost of sales", f("cost_of_sales"), "cost_of_sales"},
                {"=", "Gross profit", f("gross_profit"), ""}};
  if (id == QLatin1String("cost_of_sales"))
    return Rows{{"", "Opening stock", f("opening_stock"), ""},
                {"+", "Purchases", f("purchases"), "purchases"},
                {"+", "Direct expenses", f("direct_expenses"), "direct_expenses"},
                {minus, "Closing stock", f("closing_stock"), ""},
                {"=", "Cost of sales", f("cost_of_sales"), ""}};
  if (id == QLatin1String("ebitda"))
    return Rows{{"", "Gross profit", f("gross_profit"), "gross_profit"},
                {minus, "Running expenses", amountOf(reply, QStringLiteral("running_expenses")), "running_expenses"},
                {"=", "EBITDA", f("ebitda"), ""}};
  if (id == QLatin1String("operating_profit"))
    return Rows{{"", "EBITDA", f("ebitda"), "ebitda"},
                {minus, "Depreciation", f("depreciation"), "depreciation"},
                {"=", "EBIT", f("operating_profit"), ""}};
  if (id == QLatin1String("profit_before_tax"))
    return Rows{{"", "EBIT", f("operating_profit"), "operating_profit"},
                {"+", "Other income", f("other_income"), "other_income"},
                {minus, "Interest and bank charges", f("finance_cost"), "finance_cost"},
                {"=", "PBT", f("profit_before_tax"), ""}};
  if (id == QLatin1String("net_profit")) {
    // The working has to match the lines that shown() keeps. With booked tax it starts at PBT;
    // without it there is no PBT line to open, so it starts at EBIT and takes in other income and
    // interest itself.
    if (taxBooked(reply))
      return Rows{{"", "PBT", f("profit_before_tax"), "profit_before_tax"},
                  {minus, "Income tax", f("income_tax"), "income_tax"},
                  {"=", "PAT (net profit)", f("net_profit"), ""}};
    return Rows{{"", "EBIT", f("operating_profit"), "operating_profit"},
                {"+", "Other income", f("other_income"), "other_income"},
                {minus, "Interest and bank charges", f("finance_cost"), "finance_cost"},
                {"=", "Net profit", f("net_profit"), ""}};
  }
  return std::nullopt;
}

// Two titles depend on the reply: trade income uses the label passed in, and net profit drops
// "PAT" when no tax is booked. An id that is not in the table is returned as its own title.
QString title(const QString& id, bool tax, const QString& trade) {
  if (id == QLatin1String("trade_income")) return trade;
  if (id == QLatin1String("net_profit") && !tax) return QStringLiteral("Net profit");
  static const QHash<QString, QString> titles{
      {"sales", "Sales"},
      {"direct_income", "Direct income"},
      {"cost_of_sales", "Cost of sales"},
      {"gross_profit", "Gross profit"},
      {"running_expenses", "Running expenses"},
      {"ebitda", "EBITDA"},
      {"depreciation", "Depreciation"},
      {"operating_profit", "EBIT · operating profit"},
      {"other_income", "Other income"},
      {"finance_cost", "Interest and bank charges"},
      {"profit_before_tax", "PBT · profit before tax"},
      {"income_tax", "Income tax"},
      {"net_profit", "PAT · net profit"},
      {"purchases", "Purchases"},
      {"direct_expenses", "Direct expenses"}};
  return titles.value(id, id);
}

// Only these four results have an explanation; other ids give no value, and toMap() passes an
// empty text.
std::optional<QString> definition(const QString& id) {
  static const QHash<QString, QString> definitions{
      {"ebitda",
       "Profit from the business before interest, depreciation and income tax. Banks use it to judge how easily you can pay "
       "interest."},
      {"operating_profit", "Profit from the business after depreciation, before interest, other income and income tax."},
      {"profit_before_tax", "Profit after interest and other income, before income tax."},
      {"net_profit", "What is left after every expense and income tax: your net profit."}};
  const auto it = definitions.constFind(id);
  return it == definitions.cend() ? std::nullopt : std::optional<QString>(*it);
}

// Accepts any id. One that is unknown still gives a sheet, titled with the id itself, with no
// working and whatever ledgers the reply lists under it.
Sheet build(const Json& reply, const QString& id) {
  Sheet s;
  s.lineId = id;
  s.amount = (id == QLatin1String("running_expenses") || id == QLatin1String("trade_income")) ? amountOf(reply, id)
                                                                                              : figure(reply, id.toUtf8().constData());
  s.share = shareOf(reply, id);
  s.working = working(reply, id);
  // Only running expenses can have evidence, so for all other lines this is null and the
  // adjustments below stay empty.
  const Json* evidence = id == QLatin1String("running_expenses") && member(reply, "running_expense_evidence").is_object()
                             ? &member(reply, "running_expense_evidence")
                             : nullptr;
  const Json* source = nullptr;
  // The evidence's ledgers come before the general lists entry with the same id, which is the
  // fallback when the evidence has no such array.
  if (evidence && member(*evidence, "ledgers").is_array()) source = &member(*evidence, "ledgers");
  else if (member(member(reply, "lists"), id.toUtf8().constData()).is_array())
    source = &member(member(reply, "lists"), id.toUtf8().constData());
  s.title = title(id, taxBooked(reply), tradeLabel(reply));
  s.definition = definition(id);
  if (id == QLatin1String("finance_cost"))
    s.note = QStringLiteral("Interest ") + OnbFmt::moneyText(member(member(reply, "figures"), "interest")) +
             QStringLiteral(" · bank and loan charges ") +
             OnbFmt::moneyText(member(member(reply, "figures"), "finance_charges_and_other")) + QLatin1Char('.');
  else if (id == QLatin1String("running_expenses"))
    s.note = QStringLiteral("Indirect expenses other than interest, depreciation and income tax, which have their own lines.");
  // Ledgers are set only when there is no working. With no source they are set to an empty array
  // rather than left unset, so the view can tell "0 ledgers" from a line that has no ledger
  // section. Entries that are not objects are dropped here, so toMap() can read fields from each
  // one.
  if (!s.working) {
    Json ledgers = Json::array();
    if (source)
      for (const Json& l : *source)
        if (l.is_object()) ledgers.push_back(l);
    s.ledgers = std::move(ledgers);
  }
  if (evidence && member(*evidence, "adjustments").is_array())
    for (const Json& a : member(*evidence, "adjustments"))
      if (a.is_object()) s.adjustments.push_back(a);
  return s;
}

// One is singular and every other count plural: "1 ledger", "0 ledgers", "2 ledgers".
QString ledgerHeading(qsizetype count) {
  return QString::number(count) + QStringLiteral(" ledger") + (count == 1 ? QString() : QStringLiteral("s"));
}

// Keeps the innermost group: "Expenses > Office > Rent" gives "Rent", and a path without the
// separator comes back whole.
QString lastGroup(const QString& path) {
  const QStringList parts = path.split(QStringLiteral(" > "));
  return parts.isEmpty() ? path : parts.last();
}

QString adjustmentAmount(const Json& amount) { return OnbFmt::moneyText(amount, true); }

QVariantMap toMap(const Sheet& s) {
  // The number serves only the compact form, while "exact" is worded from the amount's text. An
  // empty or unreadable amount becomes no value, not 0, so a missing figure does not look like a
  // real zero.
  const std::optional<double> parsed = [&]() -> std::optional<double> {
    bool ok = false;
    const double v = s.amount.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  }();
  QVariantMap m{{"lineId", s.lineId},
                {"title", s.title},
                {"compact", OnbFmt::compact(parsed)},
                {"exact", OnbFmt::moneyText(s.amount)},
                {"share", s.share ? *s.share + QStringLiteral("% of sales and direct income") : QString()},
                {"definition", s.definition.value_or(QString())},
                {"note", s.note.value_or(QString())}};
  // A row that opens another sheet gets the "›" mark on its label, and its opens value tells the
  // view which id to build next.
  QVariantList working;
  if (s.working)
    for (const WorkingRow& r : *s.working)
      working.push_back(QVariantMap{{"sign", r.sign},
                                    {"label", r.label + (r.opens.isEmpty() ? QString() : QStringLiteral("  ›"))},
                                    {"exact", OnbFmt::moneyText(r.amount)},
                                    {"opens", r.opens},
                                    {"total", r.sign == QLatin1String("=")}});
  m.insert("working", working);
  // The place is the ledger's position in s.ledgers, so a tapped row leads back to its Json there.
  // The group is left empty when group_path is not a text.
  QVariantList ledgers;
  if (s.ledgers)
    for (size_t i = 0; i < s.ledgers->size(); ++i) {
      const Json& l = (*s.ledgers)[i];
      const Json& path = member(l, "group_path");
      ledgers.push_back(QVariantMap{{"key", QStringLiteral("profit-ledger-") + json::valueText(member(l, "ledger_guid"))},
                                    {"name", OnbLedgerName::displayCase(json::valueText(member(l, "ledger_name")))},
                                    {"group", path.is_string() ? lastGroup(json::text(path)) : QString()},
                                    {"exact", OnbFmt::moneyText(member(l, "amount"))},
                                    {"place", int(i)}});
    }
  // Tells a sheet without a ledger section from one whose section is empty; the ledgers list and
  // its count look the same in both cases.
  m.insert("hasLedgers", s.ledgers.has_value());
  m.insert("ledgers", ledgers);
  m.insert("ledgerCount", int(ledgers.size()));
  m.insert("ledgerHeading", ledgerHeading(ledgers.size()));
  QVariantList adjustments;
  // As with place above, index is the position in s.adjustments, counted from 0.
  for (size_t i = 0; i < s.adjustments.size(); ++i) {
    const Json& a = s.adjustments[i];
    adjustments.push_back(QVariantMap{{"key", QStringLiteral("profit-reclassification-") + json::valueText(member(a, "ledger_guid"))},
                                      {"name", json::valueText(member(a, "ledger_name"))},
                                      {"amount", adjustmentAmount(member(a, "amount"))},
                                      {"index", int(i)}});
  }
  m.insert("adjustments", adjustments);
  return m;
}

}  // namespace profit_sheet
