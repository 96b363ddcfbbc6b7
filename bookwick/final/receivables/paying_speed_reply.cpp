#include "final/receivables/paying_speed_reply.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace paying_speed_reply {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromLatin1(sentence)); }

bool sameText(const Json& v, const QString& want) { return v.is_string() && json::toQString(v.get<std::string>()) == want; }

// A whole number as JSON holds one: 3 passes, 3.0 and "3" do not.
std::optional<std::int64_t> whole(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

std::optional<double> amountOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = json::toQString(v.get<std::string>()).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

QString direction(bool faster) { return faster ? QStringLiteral("faster") : QStringLiteral("slower"); }
QString countKey(bool faster) { return direction(faster) + QStringLiteral("_count"); }
QString title(bool faster) { return QStringLiteral("Customers paying ") + direction(faster); }
QString callName(bool faster) {
  return faster ? QStringLiteral("getFinalCustomersPayingFaster") : QStringLiteral("getFinalCustomersPayingSlower");
}
QString undashed(const QString& day) { return QString(day).remove(QLatin1Char('-')); }

Json request(const QString& companyGuid, const QString& from, const QString& to) {
  return Json{{"company_guid", json::toStd(companyGuid)}, {"from_date", json::toStd(undashed(from))}, {"to_date", json::toStd(undashed(to))}};
}

void validate(const Json& reply, bool faster, const QString& companyGuid, const QString& from, const QString& to) {
  const Json& selection = json::member(reply, "selection");
  const Json& state = json::member(reply, "state");
  if (!sameText(json::member(reply, "page_id"), QStringLiteral("receivables.customers_paying_") + direction(faster)) ||
      !selection.is_object() || !sameText(json::member(selection, "company_guid"), companyGuid) ||
      !sameText(json::member(selection, "from_date"), from) || !sameText(json::member(selection, "to_date"), to) ||
      !json::member(reply, "rows").is_array() || !(state == "available" || state == "zero" || state == "unavailable"))
    fail("Payment speed scope is inconsistent");
  if (state == "unavailable") return;

  const std::string key = json::toStd(countKey(faster));
  const auto count = whole(json::member(reply, key.c_str())), unknown = whole(json::member(reply, "unknown_count")),
             assessed = whole(json::member(reply, "assessed_count")),
             customers = whole(json::member(reply, "customer_count"));
  for (const auto& n : {count, unknown, assessed, customers})
    if (!n || *n < 0) fail("Payment speed coverage is missing");

  const Json& rows = json::member(reply, "rows");
  const QString asOn =
      json::member(reply, "as_on").is_null() ? QString() : json::textForm(json::member(reply, "as_on"));
  const bool eightDigits = asOn.size() == 8 && std::all_of(asOn.begin(), asOn.end(), [](QChar c) { return c.isDigit(); });
  if (*assessed + *unknown != *customers || *count > *assessed || std::int64_t(rows.size()) != *count || !eightDigits || asOn > to)
    fail("Payment speed count or date is inconsistent");

  std::set<std::string> ledgers;
  for (const Json& row : rows) {
    if (!row.is_object()) fail("Missing customer");
    const Json& ledger = json::member(row, "ledger_guid");
    const Json& name = json::member(row, "customer");
    const auto earlier = whole(json::member(row, "earlier_days")), recent = whole(json::member(row, "recent_days")),
               sample = whole(json::member(row, "sample_size"));
    bool ok = sameText(json::member(row, "company_guid"), companyGuid) && ledger.is_string() &&
              !ledger.get<std::string>().empty() && ledgers.insert(ledger.get<std::string>()).second &&
              name.is_string() && !json::toQString(name.get<std::string>()).trimmed().isEmpty() &&
              json::member(row, "shift") == (faster ? "improved" : "worsened") && earlier && recent && sample &&
              amountOf(json::member(row, "amount")).has_value();
    if (ok && faster) {
      const auto byDays = whole(json::member(row, "days_faster"));
      ok = byDays && *byDays >= 1 && *byDays == *earlier - *recent;
    }
    const Json& drill = json::member(row, "drill");
    ok = ok && drill.is_object() && sameText(json::member(drill, "company_guid"), companyGuid) &&
         json::member(drill, "ledger_guid") == ledger && sameText(json::member(drill, "from_date"), from) &&
         sameText(json::member(drill, "to_date"), to);
    if (!ok) fail("Payment speed customer is inconsistent");
  }
}

QString days(std::int64_t n) { return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days")); }

std::optional<QString> changeLine(const Json& row, bool faster) {
  if (faster) return days(whole(json::member(row, "days_faster")).value_or(0)) + QStringLiteral(" faster");
  const Json& headline = json::member(row, "headline");
  return headline.is_string() ? std::optional<QString>(json::toQString(headline.get<std::string>())) : std::nullopt;
}

QString balanceLabel(const Json& amount) {
  const double a = amountOf(amount).value_or(0);
  return a < 0 ? QStringLiteral("Credit balance") : a == 0 ? QStringLiteral("Nil balance") : QStringLiteral("To receive");
}

}  // namespace paying_speed_reply
