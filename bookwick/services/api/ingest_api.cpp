/*
 * Builds request bodies from rows and ids, posts them one at a time and reads the replies into Qt
 * types. Bodies held as Json go through post(), which adds the lease; rows already kept as text
 * get the lease from uploadBodyText() and go through postText(). Both paths meet in send(), which
 * repeats a request after a server failure or a lost answer. Uploads to tables replaced by parent
 * are first grouped by scope, so that no parent is spread over two requests. A few queries log a
 * failure and return an empty result; the other operations let the exception reach the caller.
 */
#include "services/api/ingest_api.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/cloud_session.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace {

const QString kIngest = QStringLiteral("/v1/ingest/");
const QString kOps = QStringLiteral("/v1/ingest/ops/");

// Texts built outside coroutines: GCC 12 cannot keep a literal's array in a coroutine frame.
QString txt(const char* s) { return QString::fromUtf8(s); }

Json guidText(const QString& s) { return json::fromQString(s); }

// An empty list gives [] and not null, so a caller that adds the key for an empty list still sends
// an array.
Json textArray(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(json::fromQString(s));
  return a;
}

// A JSON number truncated to an integer. Throws FormatError for anything that is not a number and for a
// number outside the signed 64-bit range, which would otherwise wrap (2^64 - 1 to -1).
qint64 truncatedAlterId(const Json& v) {
  // Tested first because is_number_integer() is also true for unsigned values; in the other order
  // 2^64 - 1 would reach the unchecked conversion below.
  if (v.is_number_unsigned()) {
    const quint64 u = v.get<quint64>();
    if (u > quint64(std::numeric_limits<qint64>::max()))
      throw FormatError(txt("the alteration id %1 is past the largest one this app can hold").arg(u));
    return qint64(u);
  }
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_float()) {
    // Truncation is toward zero: 12.9 gives 12 and -12.9 gives -12.
    const double d = std::trunc(v.get<double>());
    // 2^63 is exact as a double; every double below it (and from -2^63 up) converts without wrapping.
    constexpr double kLimit = 9223372036854775808.0;
    // NaN compares false with both limits, so the range tests alone would let it through to the
    // cast; isfinite() stops it.
    if (!std::isfinite(d) || d >= kLimit || d < -kLimit)
      throw FormatError(txt("the alteration id %1 is past the largest one this app can hold").arg(json::textForm(v)));
    return qint64(d);
  }
  throw FormatError(txt("an alteration id is not a number"));
}

void noteOversize(const QString& table, const char* what, std::size_t rows) {
  vlog::print(QString::fromUtf8("[ingest-api] %1: one %2 needs an over-size request (%3 rows) — sent whole, never split.")
                  .arg(table, QString::fromLatin1(what))
                  .arg(rows));
}

// Takes and returns the body by value so that calls can be nested; the innermost call adds its key
// first. The body must be an object (or null, which becomes one), as operator[] with a key throws
// on other types. A key already present is overwritten.
Json put(Json body, const char* key, Json value) {
  body[key] = std::move(value);
  return body;
}

// The body of one table upload; `parentKeys` only when given.
Json uploadBody(const QString& companyGuid, Json rows, const QStringList* parentKeys) {
  // "rows" is written even when it is empty, while a null and an empty `parentKeys` both leave
  // that key out. uploadBodyText() writes its keys in this same order, so a change here has to be
  // made there too.
  Json body = Json::object();
  body["companyGuid"] = guidText(companyGuid);
  body["rows"] = std::move(rows);
  if (parentKeys && !parentKeys->isEmpty()) body["parentKeys"] = textArray(*parentKeys);
  return body;
}

}  // namespace

// Built on first use and shared by the whole process: a lease set on this object goes into the
// requests of everyone who uses it.
IngestApi& IngestApi::instance() {
  static IngestApi api;
  return api;
}

ApiClient& IngestApi::client() const { return cloudClient(client_); }

QCoro::Task<Json> IngestApi::post(QString path, Json body, bool* resent) {
  // The lease is added once, ahead of send(), so each repeat of this request names the same hold
  // even if setSyncLease() is called during a wait. A body that already has the key keeps its own
  // value.
  if (lease_ && body.is_object() && !body.contains("syncLease")) body["syncLease"] = json::fromQString(*lease_);
  co_return co_await send(std::move(path), std::move(body), QByteArray(), resent);
}

// Passing no Json is what makes send() take the text. The lease cannot be added at this point, so
// the caller must have written it into the body already.
QCoro::Task<Json> IngestApi::postText(QString path, QByteArray body) {
  co_return co_await send(std::move(path), std::nullopt, std::move(body), nullptr);
}

// `text` counts only when `body` is empty. The loop has no end condition of its own: it is left by
// a reply, by an error that is not worth repeating, or by the failure of the last try.
QCoro::Task<Json> IngestApi::send(QString path, std::optional<Json> body, QByteArray text, bool* resent) {
  for (int attempt = 1;; ++attempt) {
    // Declared outside the try because C++ forbids co_await in a catch handler: the handlers only
    // note the reason, and the wait happens after them.
    QString failure;
    try {
      // Two statements: GCC 12 miscompiles co_await inside a conditional expression.
      Json data;
      // The path and the body are passed without std::move, since the next try needs them whole.
      if (body)
        data = co_await client().post(path, *body);
      else
        data = co_await client().postText(path, text);
      // A reply that is not an object becomes {}, so callers can look up keys at once; value(),
      // for one, throws on any other type.
      co_return data.is_object() ? data : Json::object();
    } catch (const ApiException& e) {
      // A status below 500 is the server's decision on the request, and the same request would
      // meet it again, so it leaves at the first try. A 503 is repeated after tries 1 to 3 and
      // thrown after try 4.
      if (e.statusCode() < 500 || attempt >= kTries) throw;
      failure = e.text();
    } catch (const TransportError& e) {
      // Repeated whether or not the lost request can have reached the server, so an operation sent
      // through here must bear being carried out twice.
      if (attempt >= kTries) throw;
      failure = errorText(e);
    } catch (const TimeoutError& e) {
      if (attempt >= kTries) throw;
      failure = errorText(e);
    }
    // Only ever set, never cleared: a caller that passes one flag to several requests learns
    // whether any of them was repeated.
    if (resent) *resent = true;
    // Doubles with each failure: tries 1, 2 and 3 are followed by 1, 2 and 4 seconds. The fourth
    // failure has already been thrown above, so the waits add up to 7 seconds at most.
    const int waitSeconds = 1 << (attempt - 1);
    vlog::print(txt("[ingest-api] %1: %2 — sending again in %3s (try %4 of %5)")
                    .arg(path, failure)
                    .arg(waitSeconds)
                    .arg(attempt + 1)
                    .arg(kTries));
    co_await Clock::instance().sleep(std::chrono::seconds(waitSeconds));
  }
}

QStringList IngestApi::replaceScope(const QString& table) {
  // Built once, at the first call. A table not listed gets an empty scope, which makes chunkRows()
  // cut purely by count. A table the cloud replaces by parent therefore has to be here: with a
  // parent split over two requests, the second part would replace the first.
  static const QHash<QString, QStringList> scopes = {
      {QStringLiteral("unit_uqc_history"), {QStringLiteral("unit_guid")}},
      {QStringLiteral("company_addresses"), {QStringLiteral("company_guid")}},
      {QStringLiteral("company_registrations"), {QStringLiteral("company_guid")}},
      {QStringLiteral("voucher_ledger_entries"), {QStringLiteral("voucher_guid")}},
      {QStringLiteral("voucher_inventory_entries"), {QStringLiteral("voucher_guid")}},
      {QStringLiteral("voucher_batch_allocations"), {QStringLiteral("voucher_guid")}},
      {QStringLiteral("voucher_bill_allocations"), {QStringLiteral("voucher_guid")}},
      {QStringLiteral("ledger_bill_allocations"), {QStringLiteral("ledger_guid")}},
      {QStringLiteral("ledger_contacts"), {QStringLiteral("ledger_guid")}},
      {QStringLiteral("ledger_mailing_details"), {QStringLiteral("ledger_guid")}},
      {QStringLiteral("ledger_gst_registrations"), {QStringLiteral("ledger_guid")}},
      {QStringLiteral("stock_item_hsn_history"), {QStringLiteral("stock_item_guid")}},
      {QStringLiteral("stock_item_batch_allocation"), {QStringLiteral("stock_item_guid")}},
      {QStringLiteral("stock_item_closing_balance"), {QStringLiteral("stock_item_guid")}},
      {QStringLiteral("stock_item_gst_history"), {QStringLiteral("stock_item_guid")}},
      {QStringLiteral("udf_values"), {QStringLiteral("parent_guid")}},
      {QStringLiteral("reports"),
       {QStringLiteral("company_guid"), QStringLiteral("type"), QStringLiteral("start_date"),
        QStringLiteral("end_date")}},
  };
  return scopes.value(table);
}

QString IngestApi::scopeText(const QStringList& scope, const Json& row) {
  QStringList parts;
  for (const QString& column : scope) {
    const std::string key = column.toStdString();
    const auto it = row.is_object() ? row.find(key) : row.end();
    parts << (it == row.end() || it->is_null() ? QStringLiteral("null") : json::textForm(*it));
  }
  return parts.join(QChar(0));
}

// Appends without clearing, so that scopeKey() can join several columns in one buffer. A string
// "null" and a JSON null give the same key, which does no more than put their rows in one group.
void IngestApi::appendScopeValue(const Json& value, std::string& out) {
  if (value.is_null())
    out += "null";
  else if (value.is_string())
    out += value.get_ref<const std::string&>();
  else
    out += json::toStd(json::textForm(value));
}

namespace {

// The scope of a row as bytes: the same grouping as scopeText, without building a QString per row.
void scopeKey(const std::vector<std::string>& scope, const Json& row, std::string& out) {
  // The caller hands in the same string for row after row; clearing it normally keeps its memory,
  // so later keys seldom need an allocation.
  out.clear();
  bool first = true;
  for (const std::string& column : scope) {
    // The separator keeps column borders in the key: without it the values "ab", "c" and "a", "bc"
    // would both read "abc" and two parents would fall into one group.
    if (!first) out.push_back('\0');
    first = false;
    const auto it = row.is_object() ? row.find(column) : row.end();
    if (it == row.end())
      out += "null";
    else
      IngestApi::appendScopeValue(*it, out);
  }
}

// Requests of kMaxRows rows; with a scope, a parent's rows kept in one request. `keyOf(i, key)` puts row
// i's scope key in `key`.
template <class KeyOf>
std::vector<std::vector<std::size_t>> chunkRows(std::size_t n, bool scoped, KeyOf keyOf) {
  // Holds positions only; the rows themselves are neither read nor moved except through `keyOf`.
  // No rows give no chunks, so callers must handle that case themselves if a request still has to
  // go.
  std::vector<std::vector<std::size_t>> out;
  if (!scoped) {
    // 1,200 rows give chunks of 500, 500 and 200.
    for (std::size_t i = 0; i < n; i += IngestApi::kMaxRows) {
      std::vector<std::size_t> chunk;
      for (std::size_t k = i; k < std::min(n, i + IngestApi::kMaxRows); ++k) chunk.push_back(k);
      out.push_back(std::move(chunk));
    }
    return out;
  }
  // Groups in the order their scope first occurs; each group's rows in input order.
  std::unordered_map<std::string, std::size_t> groupOf;
  std::vector<std::vector<std::size_t>> groups;
  std::string key, previous;
  std::size_t previousGroup = 0;
  for (std::size_t i = 0; i < n; ++i) {
    keyOf(i, key);
    // The test of `i` matters when the first key is empty: it would equal the still empty
    // `previous` and index a group that does not exist yet. The shortcut spares the hash lookup
    // for neighbouring rows of one parent.
    if (i > 0 && key == previous) {  // a parent's rows usually come together
      groups[previousGroup].push_back(i);
      continue;
    }
    // groups.size() is the position a new group is about to take, so the emplace_back() has to
    // follow before anything else changes `groups`. For a known key the stored position stands.
    // Keys A, A, B, A give the groups {0, 1, 3} and {2}.
    auto [it, fresh] = groupOf.try_emplace(key, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
    previous = key;
    previousGroup = it->second;
  }
  std::vector<std::size_t> current;
  for (auto& g : groups) {
    // Whole groups are packed in order until the next would pass the limit; exactly 500 still
    // fits. Groups of 300, 150, 100 and 700 rows give requests of 450, 100 and 700. A group over
    // the limit thus travels alone, and the test for an empty `current` keeps an empty chunk from
    // being put out before it.
    if (!current.empty() && current.size() + g.size() > std::size_t(IngestApi::kMaxRows)) {
      out.push_back(std::move(current));
      // A moved-from vector is valid but its content is unspecified; clear() makes it surely empty
      // before it is filled again.
      current.clear();
    }
    current.insert(current.end(), g.begin(), g.end());
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

}  // namespace

std::vector<std::vector<std::size_t>> IngestApi::chunkForIngest(const QString& table, const Json& rows) {
  // Anything but an array counts as no rows.
  const std::size_t n = rows.is_array() ? rows.size() : 0;
  std::vector<std::string> scope;
  // The column names are converted once here, since scopeKey() looks them up in each row.
  for (const QString& c : replaceScope(table)) scope.push_back(c.toStdString());
  return chunkRows(n, !scope.empty(), [&](std::size_t i, std::string& key) { scopeKey(scope, rows[i], key); });
}

// Grouping looks at the stored keys alone, so rows of one parent must have been given equal keys
// when they were written.
std::vector<std::vector<std::size_t>> IngestApi::chunkForIngest(const QString& table, const JsonRows& rows) {
  return chunkRows(rows.size(), !replaceScope(table).isEmpty(),
                   [&](std::size_t i, std::string& key) { key.assign(rows.key(i)); });
}

QByteArray IngestApi::uploadBodyText(const QString& companyGuid, const JsonRows& rows,
                                     const std::vector<std::size_t>& chunk, const QStringList* parentKeys,
                                     const std::optional<QString>& lease) {
  // The parts around the rows are written first, so that the size of the whole body is known
  // before it is allocated.
  std::string head, tail;
  JsonText h(head);
  h.raw("{\"companyGuid\":");
  h.text(companyGuid);
  h.raw(",\"rows\":[");
  JsonText t(tail);
  t.raw(']');
  if (parentKeys && !parentKeys->isEmpty()) {
    t.raw(",\"parentKeys\":[");
    for (qsizetype k = 0; k < parentKeys->size(); ++k) {
      if (k) t.raw(',');
      t.text((*parentKeys)[k]);
    }
    t.raw(']');
  }
  if (lease) {
    t.raw(",\"syncLease\":");
    t.text(*lease);
  }
  t.raw('}');
  // The rows go straight into the body: it is the largest text of a sync, copied once.
  qsizetype size = qsizetype(head.size() + tail.size());
  // One byte a row for the comma, which is one more than needed: rows of 10, 20 and 30 bytes
  // reserve 63 and use 62. The appends below therefore never outgrow the reserved space.
  for (std::size_t i : chunk) size += qsizetype(rows.row(i).size()) + 1;
  QByteArray body;
  body.reserve(size);
  body.append(head.data(), qsizetype(head.size()));
  // `chunk` lists positions in `rows`, which need not be neighbours when a parent's rows were
  // scattered in the input.
  for (std::size_t k = 0; k < chunk.size(); ++k) {
    if (k) body.append(',');
    const std::string_view row = rows.row(chunk[k]);
    body.append(row.data(), qsizetype(row.size()));
  }
  body.append(tail.data(), qsizetype(tail.size()));
  return body;
}

// The arguments are taken by value because the coroutine uses them after it has been suspended,
// when a caller's own objects may be gone.
QCoro::Task<void> IngestApi::ingest(QString table, Json rows, QString companyGuid, QStringList parentKeys) {
  const std::size_t n = rows.is_array() ? rows.size() : 0;
  const QString path = kIngest + table;
  if (n == 0) {
    // Parent keys without rows still make one request, with an empty "rows"; without either there
    // is nothing to tell the cloud.
    if (parentKeys.isEmpty()) co_return;
    co_await post(path, uploadBody(companyGuid, Json::array(), &parentKeys));
    co_return;
  }
  // The cut has to be complete before the loop starts, because it reads scope columns from rows
  // that the loop then moves out.
  const auto chunks = chunkForIngest(table, rows);
  bool first = true;
  for (const auto& chunk : chunks) {
    if (chunk.size() > std::size_t(kMaxRows))
      noteOversize(table, "parent", chunk.size());
    Json part = Json::array();
    // Moving leaves a null behind in `rows`. That is harmless because chunkRows() puts each
    // position in exactly one chunk.
    for (std::size_t i : chunk) part.push_back(std::move(rows[i]));
    // The parent keys go with the first request alone: 1,200 rows of a table without a scope make
    // three requests, and the second and third have no "parentKeys".
    Json body = uploadBody(companyGuid, std::move(part), first ? &parentKeys : nullptr);
    first = false;
    // A failed request ends the upload here: the error reaches the caller and nothing later is sent.
    co_await post(path, std::move(body));
  }
}

QCoro::Task<void> IngestApi::ingest(QString table, JsonRows rows, QString companyGuid, QStringList parentKeys) {
  const QString path = kIngest + table;
  if (rows.empty()) {
    if (parentKeys.isEmpty()) co_return;
    // The empty chunk gives "rows":[], the same request the Json overload makes in this case.
    co_await postText(path, uploadBodyText(companyGuid, rows, {}, &parentKeys, lease_));
    co_return;
  }
  const auto chunks = chunkForIngest(table, rows);
  bool first = true;
  for (const auto& chunk : chunks) {
    if (chunk.size() > std::size_t(kMaxRows)) noteOversize(table, "parent", chunk.size());
    // The lease is read anew for each chunk, so a change made between two requests shows in the
    // next one; a repeat inside send() reuses the finished bytes.
    QByteArray body = uploadBodyText(companyGuid, rows, chunk, first ? &parentKeys : nullptr, lease_);
    first = false;
    // A failed request ends the upload here: the error reaches the caller and nothing later is sent.
    co_await postText(path, std::move(body));
  }
}

// Posted beside the tables and not under ops/. The reply is not read: returning without an
// exception is the success.
QCoro::Task<void> IngestApi::ensureSchema(QString companyGuid) {
  co_await post(kIngest + txt("ensureSchema"), put(Json::object(), "companyGuid", guidText(companyGuid)));
}

QCoro::Task<void> IngestApi::company(Json row) {
  // The row sits under its own key, so the lease that post() adds lands beside it and not among
  // its columns.
  co_await post(kIngest + txt("company"), put(Json::object(), "company", std::move(row)));
}

QCoro::Task<void> IngestApi::resolveForeignKeys(QString companyGuid) {
  const Json data = co_await post(kOps + txt("resolveForeignKeys"), put(Json::object(), "companyGuid", guidText(companyGuid)));
  // Failures listed in the reply are only logged and the call still returns normally; an exception
  // comes only from the request itself or from reading its reply.
  if (const Json* failed = json::object(data, "failed"))
    for (auto it = failed->begin(); it != failed->end(); ++it)
      vlog::print(txt("[FK][ERROR] resolveForeignKeys: \"%1\" failed: %2")
                      .arg(json::toQString(it.key()), json::textForm(it.value()).remove(QLatin1Char('"'))));
  if (const Json* still = json::object(data, "stillNull"))
    for (auto it = still->begin(); it != still->end(); ++it)
      vlog::print(txt("[FK][WARN] %1: %2 rows still NULL after resolution")
                      .arg(json::toQString(it.key()), json::textForm(it.value())));
}

// 0 is the answer when the cloud has no value, when the request fails after its tries, and when
// the value is not a usable number. Only the last two leave a line in the log.
QCoro::Task<qint64> IngestApi::maxAlterId(QString companyGuid, QString table) {
  QString failure;
  try {
    const Json data = co_await post(kOps + txt("maxAlterId"),
                                    put(put(Json::object(), "companyGuid", guidText(companyGuid)), "table", json::fromQString(table)));
    const auto it = data.find("value");
    if (it == data.end() || it->is_null()) co_return 0;
    co_return truncatedAlterId(*it);
  } catch (const std::exception& e) {
    failure = errorText(e);
  }
  vlog::print(txt("[ingest-api] maxAlterId(%1) -> 0 (%2)").arg(table, failure));
  co_return 0;
}

CompanySyncStatus IngestApi::readSyncStatus(const Json& data) {
  CompanySyncStatus s;
  const auto it = data.find("state");
  // This text form serves values that are not strings; a string is read again below as its plain
  // content.
  QString state = it == data.end() || it->is_null() ? QString() : json::textForm(*it);
  if (it != data.end() && it->is_string()) state = json::toQString(it->get<std::string>());
  state = state.trimmed();
  // Blank text counts as missing, so "  " gives "not_start" while " complete " gives "complete".
  // Other text passes through without being checked against the known states.
  s.state = state.isEmpty() ? txt("not_start") : state;
  const auto dc = data.find("deviceChanged");
  // Only a JSON true counts. The type is tested first because get<bool>() throws on another type.
  s.deviceChanged = dc != data.end() && dc->is_boolean() && dc->get<bool>();
  return s;
}

QCoro::Task<CompanySyncStatus> IngestApi::syncStatus(QString companyGuid) {
  // The device id is awaited first because the body needs it. A failure of either await goes to
  // the caller, unlike in maxAlterId().
  const QString device = co_await CloudSession::instance().deviceId();
  const Json data = co_await post(kOps + txt("syncProcess"),
                                  put(put(Json::object(), "companyGuid", guidText(companyGuid)), "deviceId", json::fromQString(device)));
  co_return readSyncStatus(data);
}

QCoro::Task<QString> IngestApi::syncProcess(QString companyGuid) {
  const CompanySyncStatus s = co_await syncStatus(companyGuid);
  co_return s.state;
}

QCoro::Task<void> IngestApi::ledgerClosingBalances(QString companyGuid, Json rows,
                                                   std::optional<QStringList> deleteDates) {
  // All rows go in one request whatever their number, and a request goes even with none, so dates
  // to delete can be sent alone.
  Json body = uploadBody(companyGuid, rows.is_array() ? std::move(rows) : Json::array(), nullptr);
  // No list leaves the key out, whereas an empty list is sent as []; the cloud can tell the two
  // apart.
  if (deleteDates) body["deleteDates"] = textArray(*deleteDates);
  co_await post(kOps + txt("ledgerClosingBalances"), std::move(body));
}

QCoro::Task<void> IngestApi::godownStockClosing(QString companyGuid, Json rows, std::optional<QStringList> deleteDates) {
  Json body = uploadBody(companyGuid, rows.is_array() ? std::move(rows) : Json::array(), nullptr);
  if (deleteDates) body["deleteDates"] = textArray(*deleteDates);
  co_await post(kOps + txt("godownStockClosing"), std::move(body));
}

QCoro::Task<void> IngestApi::stockItemClosingBalance(QString companyGuid, Json rows,
                                                     std::optional<QStringList> deleteDates) {
  if (!rows.is_array() || rows.empty()) co_return;
  // The table name is given only for its scope: all rows of one stock_item_guid stay in one
  // request, although the path used is an operation and not the table's own.
  for (const auto& chunk : chunkForIngest(txt("stock_item_closing_balance"), rows)) {
    if (chunk.size() > std::size_t(kMaxRows))
      noteOversize(QString::fromLatin1("stock_item_closing_balance"), "item", chunk.size());
    Json part = Json::array();
    for (std::size_t i : chunk) part.push_back(std::move(rows[i]));
    Json body = uploadBody(companyGuid, std::move(part), nullptr);
    if (deleteDates) body["deleteDates"] = textArray(*deleteDates);
    co_await post(kOps + txt("stockItemClosingBalance"), std::move(body));
  }
}

QCoro::Task<QHash<QString, QString>> IngestApi::stockItemGuidByName(QString companyGuid) {
  const Json data = co_await post(kOps + txt("stockItemGuidByName"), put(Json::object(), "companyGuid", guidText(companyGuid)));
  QHash<QString, QString> out;
  // A name whose value is null stays in the result with an empty GUID, so it can be told from a
  // name the cloud did not return.
  if (const Json* map = json::object(data, "map"))
    for (auto it = map->begin(); it != map->end(); ++it)
      out.insert(json::toQString(it.key()), it.value().is_null() ? QString()
                                            : it.value().is_string() ? json::toQString(it.value().get<std::string>())
                                                                     : json::textForm(it.value()));
  co_return out;
}

// Anything but an array gives an empty list. Nulls and empty strings are dropped, while order and
// duplicates are kept: ["b", null, "", "a", "b"] gives b, a, b.
QStringList IngestApi::stringList(const Json& value) {
  QStringList out;
  if (!value.is_array()) return out;
  for (const Json& v : value) {
    const QString s = v.is_null() ? QString() : v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v);
    if (!s.isEmpty()) out << s;
  }
  return out;
}

QCoro::Task<QStringList> IngestApi::voucherGuidsBelowCaptureVersion(QString companyGuid, QString fromYmd, int limit,
                                                                    QString toYmd) {
  const Json data = co_await post(kOps + txt("voucherGuidsBelowCaptureVersion"),
                                  put(put(put(put(put(Json::object(), "companyGuid", guidText(companyGuid)), "version", kCaptureVersion), "limit", limit), "fromYmd", json::fromQString(fromYmd)), "toYmd", json::fromQString(toYmd)));
  // A reply without "guids" reads as null here and so becomes an empty list. A failed request is
  // thrown, unlike in voucherGuidsMissingEntries().
  co_return stringList(data.value("guids", Json()));
}

QCoro::Task<QStringList> IngestApi::voucherGuidsMissingEntries(QString companyGuid) {
  try {
    const Json data = co_await post(kOps + txt("voucherGuidsMissingEntries"),
                                    put(Json::object(), "companyGuid", guidText(companyGuid)));
    co_return stringList(data.value("guids", Json()));
  } catch (const std::exception& e) {
    // The failure ends here, so an empty list can mean either no such vouchers or no answer; only
    // the log tells which.
    vlog::print(txt("[ingest-api] voucherGuidsMissingEntries -> [] (%1)").arg(errorText(e)));
  }
  co_return QStringList();
}

QCoro::Task<QHash<QString, qint64>> IngestApi::voucherAlterIdsInRange(QString companyGuid, QString fromYmd,
                                                                      QString toYmd) {
  QString failure;
  try {
    const Json data = co_await post(kOps + txt("voucherAlterIdsInRange"),
                                    put(put(put(Json::object(), "companyGuid", guidText(companyGuid)), "fromYmd", json::fromQString(fromYmd)), "toYmd", json::fromQString(toYmd)));
    // Local to the try, so the result is all or nothing: one id that truncatedAlterId() refuses
    // discards the entries already read and the caller gets an empty map.
    QHash<QString, qint64> out;
    const Json* index = json::object(data, "index");
    if (!index) co_return out;
    for (auto it = index->begin(); it != index->end(); ++it) {
      if (it.value().is_null()) {
        // A voucher without an alteration id stays in the map as 0, so its presence in the cloud
        // is not lost.
        out.insert(json::toQString(it.key()), 0);
        continue;
      }
      out.insert(json::toQString(it.key()), truncatedAlterId(it.value()));
    }
    co_return out;
  } catch (const std::exception& e) {
    failure = errorText(e);
  }
  vlog::print(txt("[ingest-api] voucherAlterIdsInRange -> {} (%1)").arg(failure));
  co_return QHash<QString, qint64>();
}

QHash<QString, CloudVoucherKey> IngestApi::guidKeys(const Json& data) {
  QHash<QString, CloudVoucherKey> out;
  const Json* guids = json::array(data, "guids");
  if (!guids) return out;
  // The three lists are parallel: position i in each belongs to the same voucher. Missing or
  // shorter lists of dates or numbers only leave those fields empty.
  const Json* dates = json::array(data, "dates");
  const Json* numbers = json::array(data, "numbers");
  const auto textAt = [](const Json* list, std::size_t i) {
    if (!list || i >= list->size() || (*list)[i].is_null()) return QString();
    const Json& v = (*list)[i];
    return v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v);
  };
  for (std::size_t i = 0; i < guids->size(); ++i) {
    const Json& g = (*guids)[i];
    // Skipping an entry does not shift the others, as `i` still counts it: with guids [a, null, b]
    // and dates [d1, d2, d3], b gets d3. If a GUID occurs twice, the later entry wins.
    if (g.is_null()) continue;
    const QString guid = g.is_string() ? json::toQString(g.get<std::string>()) : json::textForm(g);
    if (guid.isEmpty()) continue;
    out.insert(guid, CloudVoucherKey{textAt(dates, i), textAt(numbers, i)});
  }
  return out;
}

QHash<QString, QString> IngestApi::guidDates(const Json& data) {
  QHash<QString, QString> out;
  // Read through guidKeys() so that both views of a reply skip the same entries and settle
  // duplicates alike.
  const QHash<QString, CloudVoucherKey> keys = guidKeys(data);
  for (auto it = keys.begin(); it != keys.end(); ++it) out.insert(it.key(), it->date);
  return out;
}

QCoro::Task<QHash<QString, QString>> IngestApi::allVoucherGuidDates(QString companyGuid) {
  const Json data = co_await post(kOps + txt("allVoucherGuids"), put(Json::object(), "companyGuid", guidText(companyGuid)));
  co_return guidDates(data);
}

QCoro::Task<QHash<QString, CloudVoucherKey>> IngestApi::allVoucherKeys(QString companyGuid) {
  // The same operation that allVoucherGuidDates() asks for; only the reading of the reply differs.
  const Json data = co_await post(kOps + txt("allVoucherGuids"), put(Json::object(), "companyGuid", guidText(companyGuid)));
  co_return guidKeys(data);
}

QCoro::Task<std::optional<QSet<QString>>> IngestApi::deleteVouchers(QStringList guids, QString companyGuid) {
  // An empty set says that nothing moved, which is certain when nothing is removed; nullopt at the
  // end says that it is not known.
  if (guids.isEmpty()) co_return QSet<QString>();
  QSet<QString> moved;
  bool told = false;
  bool resent = false;
  // 1,100 GUIDs go as 500, 500 and 100, mid() stopping at the end of the list. If a later slice
  // throws, the earlier ones have already been carried out.
  for (qsizetype i = 0; i < guids.size(); i += kMaxRows) {
    const Json data = co_await post(kOps + txt("deleteVouchers"),
                                    put(put(Json::object(), "companyGuid", guidText(companyGuid)), "guids", textArray(guids.mid(i, kMaxRows))),
                                    &resent);
    // The key alone counts as an answer, even with an empty list. The test also guards the lookup
    // below: operator[] on a const object requires the key to exist.
    if (data.contains("stockItemGuids")) {
      told = true;
      for (const QString& g : stringList(data["stockItemGuids"])) moved.insert(g);
    }
  }
  // A slice sent again may have been removed by its first copy, whose answer named the items: the cloud's
  // answer no longer says every item that moved.
  if (!told || resent) co_return std::nullopt;
  co_return moved;
}

QCoro::Task<void> IngestApi::deleteCompanyData(QString companyGuid) {
  co_await post(kOps + txt("deleteCompanyData"), put(Json::object(), "companyGuid", guidText(companyGuid)));
}

// Only asks the cloud; it does not change `lease_`. Requests name the hold only after the caller
// passes the id to setSyncLease().
QCoro::Task<int> IngestApi::syncLease(QString companyGuid, QString leaseId, QString action, SyncLeaseHolder holder) {
  Json body = put(put(Json::object(), "companyGuid", guidText(companyGuid)), "leaseId", guidText(leaseId));
  body["action"] = json::fromQString(action);
  // Details that were not given are left out of the body instead of being sent as an empty text or
  // 0.
  if (!holder.deviceName.isEmpty()) body["deviceName"] = json::fromQString(holder.deviceName);
  if (holder.processId > 0) body["processId"] = holder.processId;
  if (!holder.replaces.isEmpty()) body["replaces"] = json::fromQString(holder.replaces);
  const Json data = co_await post(kOps + txt("syncLease"), std::move(body));
  const auto seconds = data.find("seconds");
  // A missing value or one that is not an integer gives 0, so a caller must be ready for a hold
  // without a stated duration.
  co_return seconds != data.end() && seconds->is_number_integer() ? seconds->get<int>() : 0;
}

QCoro::Task<void> IngestApi::resetCompanyData(QString companyGuid) {
  co_await post(kOps + txt("resetCompanyData"), put(Json::object(), "companyGuid", guidText(companyGuid)));
}
