/*
 * Asks for search suggestions for a company and period and turns the reply into kind and label
 * pairs. load() builds on loadEntries(), which sends params() and hands the reply to read(). One
 * bad entry throws and discards the whole list, so a caller gets either fully checked examples or
 * an error.
 */
#include "kits/home/final_home_search_examples_api.h"

#include "core/errors.h"
#include "kits/home/home_search_cloud_route.h"
#include "kits/home/home_search_text.h"

#include <nlohmann/json.hpp>

#include <QSet>

namespace {

[[noreturn]] void refuseExample(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

bool blank(const std::optional<QString>& t) { return !t || t->trimmed().isEmpty(); }

}  // namespace

Json FinalHomeSearchExamplesApi::params(const HomeSearchScope& scope) {
  Json p = Json::object();
  p["companyGuid"] = json::toStd(scope.companyGuid);
  p["fromDate"] = json::toStd(ymd(scope.fromDate));
  p["toDate"] = json::toStd(ymd(scope.toDate));
  return p;
}

QList<FinalHomeSearchExample> FinalHomeSearchExamplesApi::read(const HomeSearchScope& scope, const Json& reply) {
  const Json* examples = reply.is_object() ? json::array(reply, "examples") : nullptr;
  // Company and both dates must come back exactly as sent. An empty list passes and gives an empty
  // result.
  if (!examples || json::string(reply, "company_guid") != scope.companyGuid ||
      json::string(reply, "from_date") != ymd(scope.fromDate) || json::string(reply, "to_date") != ymd(scope.toDate) ||
      examples->size() > 3)
    refuseExample("Search examples changed company or period");
  QList<FinalHomeSearchExample> out;
  QSet<QString> seen;
  for (const Json& e : *examples) {
    if (!e.is_object()) refuseExample("Invalid search example");
    const QString kind = json::string(e, "kind").value_or(QString());
    const std::optional<QString> guid = json::string(e, "guid"), label = json::string(e, "label");
    if (json::string(e, "company_guid") != scope.companyGuid || (kind != u"ledger" && kind != u"item") || blank(guid) ||
        blank(label))
      refuseExample("Invalid search example");
    const QString trimmed = label->trimmed();
    // Both tests look at the trimmed label, so outer blanks do not count against the length limit;
    // the label handed out below keeps them.
    if (home_search::codePoints(trimmed) > home_search::kMaxQueryCodePoints || !home_search::hasLetterOrDigit(trimmed))
      refuseExample("Invalid search example");
    // The separator keeps kind and guid from running together. With the kind in the identity, a
    // ledger and an item may share a guid, while the same pair twice is refused.
    const QString identity = kind + u'\x1f' + *guid;
    if (seen.contains(identity)) refuseExample("Invalid search example");
    seen.insert(identity);
    out.append({kind, *label});
  }
  qsizetype ledgers = 0, items = 0;
  for (const FinalHomeSearchExample& e : out) (e.kind == u"ledger" ? ledgers : items) += 1;
  // The size limit above does not settle the mix: one ledger and two items are three entries, yet
  // are refused here.
  if (ledgers > 2 || items > 1) refuseExample("Invalid example categories");
  return out;
}

QCoro::Task<QList<FinalHomeSearchExample>> FinalHomeSearchExamplesApi::loadEntries(HomeSearchScope scope) const {
  // Held in a local so that the route pointer stays in the coroutine's frame across the await.
  const CallRoutePtr rpc = homeSearchRouteOr(rpc_);
  auto job = rpc->call(QStringLiteral("getFinalHomeSearchExamples"), params(scope));
  const Json reply = co_await std::move(job);
  co_return read(scope, reply);
}

QCoro::Task<QStringList> FinalHomeSearchExamplesApi::load(HomeSearchScope scope) const {
  auto job = loadEntries(std::move(scope));
  const QList<FinalHomeSearchExample> entries = co_await std::move(job);
  QStringList labels;
  for (const FinalHomeSearchExample& e : entries) labels << e.label;
  co_return labels;
}
