/*
 * Checks decimal texts, closing values and whole summary replies, and formats quantities for
 * display. Quantities stay text from reply to screen and are never turned into floating point, so
 * no digit is lost. The decimal test carries the rest: both validators accept figures by it, and
 * the formatter repeats it before slicing the text by position. A read sends its request and
 * returns the reply only after the summary validator has passed it, closing values included.
 */
#include "kits/qb/stock_summary_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QSet>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// One index moves from left to right through sign, whole part and fraction. For "-12.50" it stands
// at 1 after the sign, 3 after the whole digits, 4 after the point and 6 at the end, which equals
// the size, so the text passes.
bool isStockDecimal(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && text[i] == u'-') ++i;
  // Takes a run of ASCII digits and reports whether there was at least one, which is why "", "-",
  // ".5" and "5." all fail.
  const auto digits = [&] {
    const qsizetype start = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < n && text[i] == u'.') {
    ++i;
    if (!digits()) return false;
  }
  // Leftover characters refuse the text: "1,200" stops at index 1 of 5.
  return i == n;
}

// A JSON number is refused even when whole; only the string form counts as exact.
bool isStockDecimal(const Json& v) {
  return v.is_string() && isStockDecimal(json::toQString(v.get_ref<const std::string&>()));
}

Json validateStockSummaryClosingValue(const Json& value) {
  // The contains tests tell a missing key from a null one: null may be a valid answer below, a
  // missing key is not.
  if (!value.is_object() || !json::member(value, "available").is_boolean() || !value.contains("exact_decimal") ||
      !value.contains("quantity") || !value.contains("reason"))
    throw FormatError(u"Incomplete closing value."_s);
  Json copy = value;
  const bool available = copy.at("available").get<bool>();
  for (const char* key : {"exact_decimal", "quantity"}) {
    const Json& v = copy.at(key);
    // Null is allowed only while the value is unavailable. A text that is present must be a
    // decimal in either case.
    if ((!v.is_null() && !isStockDecimal(v)) || (available && v.is_null()))
      throw FormatError(u"Incomplete closing value decimal."_s);
  }
  if (const Json& reason = copy.at("reason"); !reason.is_null() && !reason.is_string())
    throw FormatError(u"Incomplete closing value explanation."_s);
  return copy;
}

QString stockSummaryQuantity(const QString& text) {
  if (!isStockDecimal(text)) return u"—"_s;
  const bool negative = text.startsWith(u'-');
  const QString body = negative ? text.mid(1) : text;
  const qsizetype dot = body.indexOf(u'.');
  const QString whole = dot < 0 ? body : body.left(dot);
  // Trailing zeros go only from the fraction: "12.500" leaves "5", and "12.000" leaves nothing, so
  // the point is dropped as well.
  QString fraction = dot < 0 ? QString() : body.mid(dot + 1);
  while (fraction.endsWith(u'0')) fraction.chop(1);
  QString grouped;
  if (whole.size() <= 3) {
    grouped = whole;
  } else {
    // The last three digits form one group and the rest go in pairs from the right: "1234567"
    // starts as "567", then gains "34," and "12," to give "12,34,567". The max stops the last step
    // at the front when one digit is left, as in "1,23,456".
    grouped = whole.right(3);
    qsizetype end = whole.size() - 3;
    while (end > 0) {
      const qsizetype start = std::max<qsizetype>(0, end - 2);
      grouped.prepend(whole.mid(start, end - start) + u',');
      end = start;
    }
  }
  QString out = negative ? u"\u2212"_s : QString();
  out += grouped;
  if (!fraction.isEmpty()) out += u'.' + fraction;
  return out;
}

QString stockSummaryQuantity(const Json& value) {
  if (!value.is_string()) return u"—"_s;
  return stockSummaryQuantity(json::toQString(value.get_ref<const std::string&>()));
}

void StockSummaryApi::validate(const Json& reply, const QString& companyGuid, const QString& fromYmd, const QString& toYmd) {
  const Json& items = json::member(reply, "items");
  const std::optional<qint64> count = reply.is_object() ? json::integer(reply, "item_count") : std::nullopt;
  // The stated count must equal the rows received, so a shortened list is refused; an empty list
  // with a count of 0 passes.
  if (!reply.is_object() || !json::textIs(reply, "company_guid", companyGuid) || !json::textIs(reply, "from_date", fromYmd) ||
      !json::textIs(reply, "to_date", toYmd) || !items.is_array() || !count || *count != qint64(items.size()))
    throw FormatError(u"Stock summary scope is incomplete."_s);
  QSet<QString> seen;
  for (const Json& item : items) {
    const auto incomplete = [] { throw FormatError(u"Incomplete stock item."_s); };
    if (!item.is_object()) incomplete();
    const Json& guid = json::member(item, "item_guid");
    if (!guid.is_string() || guid.get_ref<const std::string&>().empty()) incomplete();
    const QString g = json::toQString(guid.get_ref<const std::string&>());
    // A repeated guid refuses the whole reply, so each accepted item can be found by its guid
    // alone.
    if (seen.contains(g)) incomplete();
    seen.insert(g);
    if (!json::member(item, "name").is_string() || !json::member(item, "unit").is_string() ||
        !json::member(item, "quantities_available").is_boolean() || !json::member(item, "exact_decimal").is_object())
      incomplete();
    validateStockSummaryClosingValue(json::member(item, "closing_value"));
    const bool available = item.at("quantities_available").get<bool>();
    const Json& exact = item.at("exact_decimal");
    for (const char* key : {"opening_quantity", "inward_quantity", "outward_quantity", "closing_quantity"}) {
      const Json& q = json::member(exact, key);
      // The same rule as for closing values: an item with available quantities must state all
      // four, a zero as the text "0" and not as null.
      if ((!q.is_null() && !isStockDecimal(q)) || (available && q.is_null()))
        throw FormatError(u"Incomplete stock quantity."_s);
    }
  }
}

QCoro::Task<Json> StockSummaryApi::read(QString companyGuid, QString fromYmd, QString toYmd) const {
  Json args = Json::object();
  args["companyGuid"] = json::toStd(companyGuid);
  // Always requested, because the validator demands a closing value object on every item.
  args["includeClosingValue"] = true;
  args["fromDate"] = json::toStd(fromYmd);
  args["toDate"] = json::toStd(toYmd);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(u"getFinalStockSummary"_s, std::move(args));
  Json reply = co_await std::move(job);
  validate(reply, companyGuid, fromYmd, toYmd);
  co_return reply;
}
