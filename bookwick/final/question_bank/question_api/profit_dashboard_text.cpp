#include "final/question_bank/question_api/profit_dashboard_text.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace profit_dashboard {

using json::member;

namespace {
const QString kMinus = QStringLiteral("\u2212");

bool isZeroText(const QString& t) {
  for (const QChar c : t)
    if (c != QLatin1Char('0') && c != QLatin1Char('.') && c != QLatin1Char('-')) return false;
  return true;
}
}  // namespace

std::optional<QString> decimalOf(const Json& value) {
  static const QRegularExpression shape(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  QString text;
  if (value.is_string()) text = json::text(value).trimmed();
  else if (value.is_number()) text = json::textForm(value);
  else return std::nullopt;
  if (!shape.match(text).hasMatch()) return std::nullopt;
  return text;
}

QString money(const Json& value) {
  const std::optional<QString> d = decimalOf(value);
  if (!d) return OnbFmt::kMissing;
  const bool negative = d->startsWith(QLatin1Char('-')) && !isZeroText(*d);
  const QString magnitude = d->startsWith(QLatin1Char('-')) ? d->mid(1) : *d;
  // At least 1000 when the whole part has four digits once leading zeros go: decided on the text, exactly.
  QString whole = magnitude.section(QLatin1Char('.'), 0, 0);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  const double m = magnitude.toDouble();
  return (negative ? kMinus : QString()) + (whole.size() >= 4 ? OnbFmt::compact(m) : OnbFmt::money(m));
}

QString pct(const Json& value) {
  if (value.is_null()) return OnbFmt::kMissing;
  return json::valueText(value) + QLatin1Char('%');
}

AmountText amountRow(const Json& value) {
  const std::optional<QString> d = decimalOf(value);
  if (!d) return {QStringLiteral("Unavailable"), QString(), false};
  return {OnbFmt::compact(d->toDouble()), OnbFmt::moneyText(*d, true), true};
}

std::vector<OverviewLine> overviewLines(const Json& figures) {
  std::vector<OverviewLine> out{{QStringLiteral("gross_profit"), QStringLiteral("Gross profit"), &member(figures, "gross_profit")}};
  const Json& income = member(figures, "indirect_income");
  // Shown unless it is missing, none or reads as zero; a text that does not read still shows, as "Unavailable".
  const std::optional<QString> incomeText = decimalOf(income);
  if (!income.is_null() && !(incomeText && isZeroText(*incomeText)))
    out.push_back({QStringLiteral("indirect_income"), QStringLiteral("Add: indirect income"), &income});
  out.push_back({QStringLiteral("indirect_expenses"), QStringLiteral("Less: indirect expenses"), &member(figures, "indirect_expenses")});
  out.push_back({QStringLiteral("net_profit"), QStringLiteral("Net profit"), &member(figures, "net_profit")});
  return out;
}

QStringList periodNotes(const Json& period) {
  QStringList out;
  const Json& items = member(period, "note_items");
  if (items.is_array()) {
    for (const Json& n : items) {
      const QString id = json::textAt(n, "id");
      if (id != QLatin1String("tax_never") && id != QLatin1String("depreciation_never")) out << json::textAt(n, "text");
    }
    return out;
  }
  const Json& notes = member(period, "notes");
  if (notes.is_array())
    for (const Json& n : notes) out << json::valueText(n);
  return out;
}

QString driverLabel(const Json& driver, const Json& comparison) {
  const QString head = json::textAt(driver, "head");
  if (head == QLatin1String("sales_volume")) return QStringLiteral("Sales and direct income");
  if (head == QLatin1String("gross_margin")) return QStringLiteral("Gross margin");
  if (head == QLatin1String("finance_cost")) return QStringLiteral("Interest and bank charges");
  if (head == QLatin1String("running_expenses")) {
    const Json& adjustments = member(member(member(comparison, "drills"), "running_expenses"), "adjustments");
    return adjustments.is_array() && !adjustments.empty() ? QStringLiteral("Running expenses and reclassification")
                                                          : QStringLiteral("Running expenses");
  }
  return json::valueText(member(driver, "label"));
}

QStringList comparisonNotes(const Json& comparison) {
  QStringList out;
  const auto textOf = [](const Json& n) { return n.is_object() ? json::textAt(n, "text") : json::valueText(n); };
  const std::pair<const char*, QString> lists[] = {
      {"notes", QString()}, {"current_notes", QStringLiteral("Main period: ")}, {"previous_notes", QStringLiteral("Earlier period: ")}};
  for (const auto& [key, prefix] : lists) {
    const Json& notes = member(comparison, key);
    if (notes.is_array())
      for (const Json& n : notes) out << prefix + textOf(n);
  }
  return out;
}

double fraction(const Json& value) {
  const std::optional<QString> d = decimalOf(value);
  return d ? std::clamp(d->toDouble(), 0.0, 1.0) : 0.0;
}

QString contractFault(const Json& reply) {
  if (!member(member(reply, "period"), "figures").is_object()) return QStringLiteral("figures");
  const Json& monthly = member(reply, "monthly");
  if (!member(monthly, "chart").is_object()) return QStringLiteral("chart");
  for (const Json& m : member(monthly, "months"))
    if (!m.is_object()) return QStringLiteral("months");
  const Json& comparison = member(reply, "comparison");
  if (json::textAt(comparison, "state") == QLatin1String("available")) {
    const Json& bridge = member(comparison, "bridge");
    if (!bridge.is_array()) return QStringLiteral("bridge");
    for (const Json& d : bridge)
      if (!d.is_object()) return QStringLiteral("bridge");
  }
  return {};
}

}  // namespace profit_dashboard
