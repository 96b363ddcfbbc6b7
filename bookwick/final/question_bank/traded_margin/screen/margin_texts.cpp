/*
 * Turns loosely typed reply values into the figures and labels shown on screen. Readers such as
 * number and map absorb a wrong type by giving none or an empty container; formatters such as
 * compact and percent build on them and put a fixed wording in place of a figure they cannot read.
 * The bill and answer helpers combine several fields to tell a figure that is missing from one
 * that has no meaning. Nothing but constants is kept between calls, and defaultPeriod alone reads
 * the clock.
 */
#include "final/question_bank/traded_margin/screen/margin_texts.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"
#include "utils/audit_number_formatter.h"

#include <QDate>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace margin_texts {

namespace {
const QString kUnavailable = u"Unavailable"_s;
}

std::optional<double> number(const Json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

Json map(const Json& v) { return v.is_object() ? v : Json::object(); }

const Json& mapRef(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}

Rows rowsOf(const Json& v) { return Rows{v.is_array() ? &v : nullptr}; }

Json rows(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  for (const Json& e : v) out.push_back(map(e));
  return out;
}

QString text(const Json& v) {
  if (v.is_null()) return {};
  return json::textForm(v);
}

QString compact(const Json& v) {
  const std::optional<double> n = number(v);
  if (!n) return kUnavailable;
  QString t = AuditNumberFormatter::compactIndianNumber(*n);
  // The no-break space keeps the parts of the figure on one line when the text wraps.
  t.replace(u' ', QChar(0x00A0));
  return t;
}

QString money(const Json& v) {
  if (v.is_null()) return kUnavailable;
  return OnbFmt::moneyText(v, true);
}

QString percent(const Json& v) {
  const std::optional<double> n = number(v);
  if (!n) return kUnavailable;
  return QString::number(*n, 'f', 2) + u'%';
}

QString quantity(const Json& qty, const Json& unit) {
  const std::optional<QString> q = AuditNumberFormatter::exactDecimal(qty);
  if (!q) return u"Not recorded"_s;
  return (*q + u' ' + text(unit)).trimmed();
}

bool nonPositiveSales(const Json& answer) {
  if (!json::textIs(answer, "state", u"available"_s)) return false;
  const std::optional<double> n = number(json::member(answer, "net_sales"));
  return n && *n <= 0;
}

QString salesBasisLabel(const Json& answer) {
  // Negative is tested first, so net sales of -200 with no bills still reads "Negative net sales";
  // an unreadable figure counts as 0 here and falls to the bill count.
  if (number(json::member(answer, "net_sales")).value_or(0) < 0) return u"Negative net sales"_s;
  const std::optional<double> bills = number(json::member(map(json::member(answer, "sales_summary")), "bills"));
  if (bills && *bills == 0) return u"Nil sales"_s;
  return u"Nil net sales"_s;
}

QString billPercent(const Json& bill) {
  const std::optional<double> sales = number(json::member(bill, "sales_value"));
  if (json::textIs(bill, "state", u"available"_s) && json::member(bill, "margin_pct").is_null() && sales && *sales <= 0)
    return u"Not applicable"_s;
  return percent(json::member(bill, "margin_pct"));
}

std::array<Rate, 3> billRates(const Json& bill) {
  const Json& qty = json::member(bill, "quantity");
  const QString unit = text(json::member(bill, "unit"));
  const QString per = unit.isEmpty() ? u"unit"_s : unit;
  // A bill in several units has no single total, so the caption stands in when `quantity` is null
  // and at least two unit entries exist; with one entry the null goes to quantity() as usual.
  const bool separate = qty.is_null() && rows(json::member(bill, "quantity_by_unit")).size() >= 2;
  const bool estimated = json::member(bill, "is_estimated") == Json(true);
  return {Rate{u"Quantity"_s, separate ? u"Separate units"_s : quantity(qty, json::member(bill, "unit"))},
          Rate{(estimated ? u"Estimated cost"_s : u"Cost"_s) + u" / "_s + per, money(json::member(bill, "cost_rate"))},
          Rate{u"Sold / "_s + per, money(json::member(bill, "sale_rate"))}};
}

// `toYmd` is settled first because the start is derived from it: an end of 20250315 gives
// 20240401, and 20250401 gives itself. An end that does not parse is left as it is, and the start
// then comes from today's date.
void defaultPeriod(QString& fromYmd, QString& toYmd) {
  const QDate today = Clock::instance().indiaToday();
  if (toYmd.isEmpty()) toYmd = today.toString(u"yyyyMMdd"_s);
  if (fromYmd.isEmpty()) {
    const QDate parsed = QDate::fromString(toYmd, u"yyyyMMdd"_s);
    const QDate to = parsed.isValid() ? parsed : today;
    fromYmd = QDate(to.month() >= 4 ? to.year() : to.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  }
}

}  // namespace margin_texts
