/*
 * Asks for one page of recent vouchers and lets it through whole or not at all. load builds the
 * request with params, waits for the reply and hands it to read with the same scope, category and
 * offset. read first takes the page's fields and rows by their JSON kind, with rowOf testing each
 * row on its own, and then compares the result with the request. The first broken rule throws, so
 * a caller never holds a half-tested page.
 */
#include "kits/home/home_recent_activity_api.h"

#include "kits/home/home_search_cloud_route.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QSet>

namespace home_activity {

const QStringList& categoryKeys() {
  static const QStringList keys{QStringLiteral("all"), QStringLiteral("sales"), QStringLiteral("purchases"),
                                QStringLiteral("money_in"), QStringLiteral("money_out")};
  return keys;
}

// An unknown key gives a null text, so a key added to categoryKeys needs its label here too.
QString categoryLabel(const QString& key) {
  if (key == u"all") return QStringLiteral("All");
  if (key == u"sales") return QStringLiteral("Sales");
  if (key == u"purchases") return QStringLiteral("Purchases");
  if (key == u"money_in") return QStringLiteral("Money in");
  if (key == u"money_out") return QStringLiteral("Money out");
  return {};
}

// Kinds and categories are different sets: "credit_note" and "debit_note" are kinds but no
// category keys, and "all" is no kind.
bool isKind(const QString& kind) {
  static const QSet<QString> kinds{QStringLiteral("sales"),      QStringLiteral("credit_note"), QStringLiteral("purchases"),
                                   QStringLiteral("debit_note"), QStringLiteral("money_in"),    QStringLiteral("money_out")};
  return kinds.contains(kind);
}

}  // namespace home_activity

namespace {

[[noreturn]] void wrongKind(const char* key) {
  throw HomeActivityTypeError(QStringLiteral("Recent activity: \"%1\" is of the wrong kind").arg(QLatin1String(key)));
}
[[noreturn]] void badRow() { throw FormatError(QStringLiteral("Invalid recent voucher")); }
[[noreturn]] void otherScope() { throw FormatError(QStringLiteral("Recent activity scope differs")); }

// A missing key reads as null.
const Json& at(const Json& map, const char* key) {
  static const Json null;
  const auto it = map.find(key);
  return it == map.end() ? null : *it;
}

// For a required field: a missing or null key throws, while an empty text passes.
QString text(const Json& map, const char* key) {
  const Json& v = at(map, key);
  if (!v.is_string()) wrongKind(key);
  return json::toQString(v.get<std::string>());
}

// Missing and null both become none. A JSON number still throws, so an amount must arrive as text
// and keeps its decimals exactly as sent.
std::optional<QString> textOrNull(const Json& map, const char* key) {
  const Json& v = at(map, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) wrongKind(key);
  return json::toQString(v.get<std::string>());
}

// The match covers the whole text only because the patterns carry \A and \z themselves; one
// without them would accept a fitting part.
bool fullMatch(const QRegularExpression& re, const QString& s) {
  // \z, not $: a final line feed must not pass.
  return re.match(s).hasMatch();
}

HomeActivityRow rowOf(const Json& element) {
  if (!element.is_object()) wrongKind("rows");
  const Json row = element;  // copied before it is read
  HomeActivityRow r;
  r.companyGuid = text(row, "company_guid");
  r.voucherGuid = text(row, "voucher_guid");
  r.date = text(row, "date");
  r.voucherNumber = text(row, "voucher_number");
  // These two are read only to prove that they are texts; the row does not keep them.
  text(row, "voucher_type");
  text(row, "voucher_family");
  r.kind = text(row, "kind");
  r.label = text(row, "label");
  r.partyName = text(row, "party_name");
  r.amount = textOrNull(row, "amount");
  r.amountLabel = textOrNull(row, "amount_label");
  r.amountReason = textOrNull(row, "amount_reason");
  r.dateWarning = textOrNull(row, "date_warning");
  const Json& categories = at(row, "categories");
  if (!categories.is_array()) wrongKind("categories");
  for (const Json& c : categories) {
    if (!c.is_string()) wrongKind("categories");
    r.categories << json::toQString(c.get<std::string>());
  }

  // This tests the form, not the calendar: "20261399" passes here and meets only the period test
  // in read.
  static const QRegularExpression date(QStringLiteral(R"(\A\d{8}\z)"));
  // "-1250.50" and "7" pass; "1,250.50", "+5", ".5" and "5." do not.
  static const QRegularExpression amount(QStringLiteral(R"(\A-?\d+(\.\d+)?\z)"));
  // An empty voucher number or party name is allowed.
  if (r.companyGuid.isEmpty() || r.voucherGuid.isEmpty() || !fullMatch(date, r.date) || !home_activity::isKind(r.kind) ||
      r.label.isEmpty() || (r.amount && !fullMatch(amount, *r.amount)) || r.categories.isEmpty())
    badRow();
  // "all" is a filter and not a property of a voucher, so a row that carries it is refused.
  for (const QString& c : r.categories)
    if (c == u"all" || !home_activity::categoryKeys().contains(c)) badRow();
  return r;
}

}  // namespace

Json HomeRecentActivityApi::params(const HomeActivityScope& scope, const QString& category, qint64 offset,
                                   qint64 pageSize, const std::optional<QString>& snapshot) {
  Json p = Json::object();
  p["companyGuid"] = json::toStd(scope.companyGuid);
  p["fromDate"] = json::toStd(scope.fromYmd);
  p["toDate"] = json::toStd(scope.toYmd);
  p["category"] = json::toStd(category);
  p["offset"] = offset;
  p["pageSize"] = pageSize;
  // Without a snapshot the key is left out of the request, not sent as null.
  if (snapshot) p["snapshot"] = json::toStd(*snapshot);
  return p;
}

HomeActivityPage HomeRecentActivityApi::read(const Json& reply, const HomeActivityScope& scope, const QString& category,
                                             qint64 offset) {
  if (!reply.is_object()) throw HomeActivityTypeError(QStringLiteral("Recent activity: the reply is not a map"));
  HomeActivityPage page;
  page.state = text(reply, "state");
  page.reason = textOrNull(reply, "reason");
  page.info = text(reply, "info");
  page.snapshot = textOrNull(reply, "snapshot");
  page.lastSyncedAt = textOrNull(reply, "last_synced_at");
  const Json& more = at(reply, "has_more");
  if (!more.is_boolean()) wrongKind("has_more");
  page.hasMore = more.get<bool>();
  const Json& next = at(reply, "next_offset");
  // Only a JSON integer will do: 20 passes, 20.0 is a float and throws.
  if (!next.is_null() && !next.is_number_integer()) wrongKind("next_offset");
  if (!next.is_null()) page.nextOffset = next.get<qint64>();
  const Json& rows = at(reply, "rows");
  if (!rows.is_array()) wrongKind("rows");
  for (const Json& r : rows) page.rows.append(rowOf(r));

  // A missing echo is read as null, which is not the expected text, so leaving one out counts as a
  // different scope.
  const auto echoes = [&](const char* key, const QString& expected) {
    return json::equals(at(reply, key), json::fromQString(expected));
  };
  if (!echoes("company_guid", scope.companyGuid) || !echoes("from", scope.fromYmd) || !echoes("to", scope.toYmd) ||
      !echoes("category", category))
    otherScope();
  static const QSet<QString> states{QStringLiteral("available"), QStringLiteral("empty"), QStringLiteral("unavailable"),
                                    QStringLiteral("stale")};
  if (!states.contains(page.state)) otherScope();
  // A further page must move forward: at offset 20 a next offset of 40 passes, while 20 would ask
  // for the same page again. It must also name its snapshot. On the last page neither is looked
  // at.
  if (page.hasMore && (!page.nextOffset || *page.nextOffset <= offset || !page.snapshot)) otherScope();
  QSet<QString> seen;
  for (const HomeActivityRow& r : page.rows) {
    // Dates are compared as texts, which matches calendar order only because rowOf has ensured
    // eight digits; the scope's dates must have the same form. Both ends of the period are
    // included, and seen covers this page alone.
    if (r.companyGuid != scope.companyGuid || r.date < scope.fromYmd || r.date > scope.toYmd || seen.contains(r.voucherGuid) ||
        (category != u"all" && !r.categories.contains(category)))
      otherScope();
    seen.insert(r.voucherGuid);
  }
  return page;
}

// The arguments are taken by value because scope, category and offset are read again after the
// wait, when a caller's own variables may be gone.
QCoro::Task<HomeActivityPage> HomeRecentActivityApi::load(HomeActivityScope scope, QString category, qint64 offset,
                                                          qint64 pageSize, std::optional<QString> snapshot) const {
  const CallRoutePtr route = homeSearchRouteOr(route_);
  auto job = route->call(kCallName, params(scope, category, offset, pageSize, snapshot));
  const Json reply = co_await std::move(job);
  co_return read(reply, scope, category, offset);
}
