/*
 * Keeps review decisions, ledger masters and ledger decisions on the server, with one post
 * function that sends each request and unwraps its reply. Loading a year's review decisions also
 * remembers the revision of each row; saving sends those revisions back as the expected ones and
 * updates them from the records in the reply. The snapshot and ledger-decision helpers are made on
 * first use and call through the store that owns them. Reads let a failed call reach the caller,
 * while saves turn the cloud client's failure into a sentence in the result.
 */
#include "services/gst/gst_working_papers.h"

#include "services/api/api_client.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace gst_recon;

namespace {

const QString kNoCompany = QStringLiteral("No company is selected, so there is nothing to file this decision against.");
const QString kNoYear = QStringLiteral(
    "No financial year is selected. A decision belongs to the year whose reconciliation it was made on.");
const QString kNoIdentity = QStringLiteral("This row has no stable identity, so a decision on it could not be found again.");
const QString kNoAnswer = QString::fromUtf8(
    "This decision could not be saved — the server did not answer. Nothing was changed. Please try again.");
const QString kUnsaid = QStringLiteral("The server did not say what happened to this decision. Reload to see it.");

// The reply's data; an inner `data` map is taken when there is one.
const Json& dataOf(const Json& reply) {
  if (reply.is_object()) {
    const auto it = reply.find("data");
    if (it != reply.end() && it->is_object()) return *it;
  }
  return reply;
}

// A missing key, a value that is no list and a reply that is no map all give an empty list. Items
// that are not maps are left out, so callers can look up fields in each item directly.
std::vector<Json> listOf(const Json& map, const char* key) {
  std::vector<Json> out;
  if (!map.is_object()) return out;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array()) return out;
  for (const auto& item : *it)
    if (item.is_object()) out.push_back(item);
  return out;
}

QString textField(const Json& map, const char* key) {
  if (!map.is_object()) return {};
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  return json::textForm(*it);
}

// Numbers sent as text are read too: "1250.50" gives 1250.5. Missing or unreadable values give 0.
double numberField(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  const auto it = map.find(key);
  if (it == map.end()) return 0;
  if (it->is_number()) return it->get<double>();
  bool ok = false;
  const double d = json::textForm(*it).trimmed().toDouble(&ok);
  return ok ? d : 0;
}

int intField(const Json& map, const char* key, int fallback) {
  if (!map.is_object()) return fallback;
  const auto it = map.find(key);
  if (it == map.end()) return fallback;
  if (it->is_number_integer()) return int(it->get<qint64>());
  // A fractional number is cut towards zero, so 3.9 reads as 3; an infinite or NaN value takes the
  // fallback.
  if (it->is_number()) {
    const double d = it->get<double>();
    return std::isfinite(d) ? int(std::trunc(d)) : fallback;
  }
  bool ok = false;
  const int n = json::textForm(*it).trimmed().toInt(&ok);
  return ok ? n : fallback;
}

std::string str(const QString& s) { return json::toStd(s); }

// The parts are joined as given, without trimming, so load and saveMany must be passed the same
// company and year texts to meet in the cache.
QString cacheKey(const QString& company, const QString& fy) { return company + u'|' + fy; }

GstLedgerDecisionRecord readLedgerRecord(const Json& m) {
  // Filled by position, so the order must follow the fields of GstLedgerDecisionRecord.
  return {textField(m, "ledgerGuid"), textField(m, "decision"), textField(m, "head"), textField(m, "decidedBy"),
          textField(m, "basis"),      textField(m, "why"),      textField(m, "ledgerNameAtDecision"),
          intField(m, "revision", 1)};
}

// UTC now as ISO 8601 with milliseconds (microseconds are never set by this clock) and a Z.
QString fetchedAtNow() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

}  // namespace

GstReviewRecord gstReadReviewRecord(const Json& m) {
  GstReviewRecord r;
  r.rowKey = textField(m, "rowKey");
  r.statusText = textField(m, "status");
  r.reason = textField(m, "reason");
  r.decidedBy = textField(m, "decidedBy");
  r.decidedAt = textField(m, "decidedAt");
  r.bucketAtDecision = textField(m, "bucketAtDecision");
  r.docDateAtDecision = textField(m, "docDateAtDecision");
  r.booksValueAtDecision = numberField(m, "booksValueAtDecision");
  r.portalValueAtDecision = numberField(m, "portalValueAtDecision");
  // A record that names no revision counts as its first.
  r.revision = intField(m, "revision", 1);
  return r;
}

// The path chooses the way out: "/v1/rpc/getGstReviewDecisions" becomes the named call
// "getGstReviewDecisions", and a path without that prefix is posted whole. The client is looked up
// at each call, not when the route is made. The lambda captures nothing and takes its arguments by
// value, so a suspended call does not depend on the lambda or the caller's texts.
CallRoutePtr GstServerWorkingPapers::cloudPost() {
  static const CallRoutePtr route = makeCallRoute([](QString path, Json body) -> QCoro::Task<Json> {
    static const QString rpc = QStringLiteral("/v1/rpc/");
    if (path.startsWith(rpc)) co_return co_await ApiClient::instance().rpcFromServer(path.mid(rpc.size()), body);
    co_return co_await ApiClient::instance().post(path, std::move(body));
  });
  return route;
}

// One store for the whole process, so everyone who goes through gstWorkingPapers shares the same
// remembered revisions.
GstServerWorkingPapers& GstServerWorkingPapers::instance() {
  static GstServerWorkingPapers store;
  return store;
}

GstServerWorkingPapers& gstWorkingPapers() { return GstServerWorkingPapers::instance(); }

GstServerWorkingPapers::GstServerWorkingPapers(CallRoutePtr post) : post_(std::move(post)) {}
GstServerWorkingPapers::~GstServerWorkingPapers() = default;

QCoro::Task<Json> GstServerWorkingPapers::post(QString path, Json body) const {
  const Json reply = co_await post_->call(std::move(path), std::move(body));
  co_return dataOf(reply);
}

// Made on the first request and owned by the store, so the reference is good only while the store
// lives. The helper calls back through this store's post.
const GstServerSnapshot& GstServerWorkingPapers::ledgerSnapshot() {
  if (!snapshot_) snapshot_ = std::make_unique<GstServerSnapshot>(*this);
  return *snapshot_;
}

const GstServerLedgerDecisions& GstServerWorkingPapers::ledgerDecisions() {
  if (!decisions_) decisions_ = std::make_unique<GstServerLedgerDecisions>(*this);
  return *decisions_;
}

// None means this year was not loaded through this store; an empty map means it was loaded and
// held no decisions. saveMany depends on the same difference.
std::optional<QHash<QString, int>> GstServerWorkingPapers::revisionsOf(const QString& companyGuid, const QString& fy) const {
  const auto it = revisions_.constFind(cacheKey(companyGuid, fy));
  if (it == revisions_.constEnd()) return std::nullopt;
  return *it;
}

QCoro::Task<GstReviewSnapshot> GstServerWorkingPapers::load(QString companyGuid, QString fy) {
  if (companyGuid.trimmed().isEmpty() || fy.trimmed().isEmpty()) co_return GstReviewSnapshot();
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  body["fy"] = str(fy);
  // A failure here leaves the function before the cache is touched, so the revisions of an earlier
  // load stay.
  const Json reply = co_await post(QStringLiteral("/v1/rpc/getGstReviewDecisions"), std::move(body));
  std::vector<GstReviewRecord> records;
  for (const auto& m : listOf(reply, "records")) records.push_back(gstReadReviewRecord(m));
  // The revisions are taken from the snapshot and not from the raw list, so with a repeated row
  // key the remembered revision is that of the record the caller gets.
  GstReviewSnapshot snapshot(records);
  QHash<QString, int> seen;
  for (const auto& r : snapshot.records()) seen.insert(r.rowKey, r.revision);
  // Replaces the year's whole map, so rows the server no longer lists are forgotten.
  revisions_.insert(cacheKey(companyGuid, fy), seen);
  co_return snapshot;
}

QCoro::Task<std::vector<Json>> GstServerWorkingPapers::history(QString companyGuid, QString fy, GstReviewKeyOutcome key) {
  // A row without a key can have nothing filed under it, so the server is not asked.
  if (!key.key) co_return std::vector<Json>{};
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  body["fy"] = str(fy);
  body["rowKey"] = str(key.key->rowKey);
  const Json reply = co_await post(QStringLiteral("/v1/rpc/getGstReviewHistory"), std::move(body));
  co_return listOf(reply, "history");
}

QCoro::Task<GstReviewSaveResult> GstServerWorkingPapers::save(QString bucket, QString companyGuid, QString docDate,
                                                              QString fy, GstReviewKeyOutcome key, double booksValue,
                                                              double portalValue, GstReviewStatus status,
                                                              QString supplier, QString reason) {
  // Filled by position in the field order of GstReviewDecision, which differs from the order of
  // this function's parameters.
  std::vector<GstReviewDecision> one{{std::move(key), status, std::move(reason), std::move(bucket), std::move(docDate),
                                      std::move(supplier), booksValue, portalValue}};
  auto results = co_await saveMany(std::move(companyGuid), std::move(one), std::move(fy));
  // saveMany gives one result for each decision, refused or not, so the front is there.
  co_return results.front();
}

QCoro::Task<std::vector<GstReviewSaveResult>> GstServerWorkingPapers::saveMany(QString companyGuid,
                                                                               std::vector<GstReviewDecision> decisions,
                                                                               QString fy) {
  // One slot for each decision in the caller's order, made before anything can be refused, so
  // every way out returns a list of the same length.
  std::vector<GstReviewSaveResult> results(decisions.size());
  const QString refusedAll = companyGuid.trimmed().isEmpty() ? kNoCompany
                             : fy.trimmed().isEmpty()        ? kNoYear
                                                             : QString();
  if (!refusedAll.isEmpty()) {
    for (auto& r : results) r.reason = refusedAll;
    co_return results;
  }
  const QString key = cacheKey(companyGuid, fy);
  // Whether the year was loaded decides if expected revisions are sent at all.
  const bool cached = revisions_.contains(key);
  Json entries = Json::array();
  // With three decisions of which the middle one has no key, this holds 0 and 2, so the second
  // outcome goes to the third result.
  std::vector<size_t> sent;  // decision index of each entry
  for (size_t i = 0; i < decisions.size(); ++i) {
    const auto& d = decisions[i];
    if (!d.key.key) {
      // Only this decision is refused, with the reason the key builder gave; the others are still
      // sent.
      results[i].reason = d.key.reason.isEmpty() ? kNoIdentity : d.key.reason;
      continue;
    }
    Json e = Json::object();
    e["rowKey"] = str(d.key.key->rowKey);
    e["status"] = str(gstReviewStatusName(d.status));
    e["reason"] = str(d.reason);
    e["bucket"] = str(d.bucket);
    // Sent in canonical form because stalenessAgainst later compares the stored text with a
    // canonical date.
    e["docDate"] = str(gstReviewCanonicalDate(d.docDate));
    e["supplier"] = str(d.supplier);
    e["booksValue"] = d.booksValue;
    e["portalValue"] = d.portalValue;
    // A row last seen at revision 3 sends 3, and a row absent from the loaded year sends 0. If the
    // year was not loaded the field is left out, since 0 would then claim knowledge this store
    // does not have.
    if (cached) e["expectedRevision"] = revisions_.value(key).value(d.key.key->rowKey, 0);
    entries.push_back(std::move(e));
    sent.push_back(i);
  }
  if (sent.empty()) co_return results;

  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  body["fy"] = str(fy);
  body["decisions"] = std::move(entries);
  Json reply;
  QString failure;
  try {
    reply = co_await post(QStringLiteral("/v1/gst/saveGstReviewDecisions"), std::move(body));
  } catch (const ApiException& e) {
    failure = e.message().trimmed().isEmpty() ? kNoAnswer : e.message();
  } catch (...) {
    failure = kNoAnswer;
  }
  if (!failure.isEmpty()) {
    // One failed call fails every decision that was sent; those refused earlier for want of a key
    // keep their own reason.
    for (size_t i : sent) results[i].reason = failure;
    co_return results;
  }
  const auto outcomes = listOf(reply, "outcomes");
  // Static because the loop binds a reference to it when the reply has fewer outcomes than
  // decisions. Such a decision then ends with the kUnsaid sentence.
  static const Json empty = Json::object();
  for (size_t n = 0; n < sent.size(); ++n) {
    const Json& o = n < outcomes.size() ? outcomes[n] : empty;
    auto& result = results[sent[n]];
    std::optional<GstReviewRecord> record;
    if (const auto it = o.find("record"); it != o.end() && it->is_object()) record = gstReadReviewRecord(*it);
    if (record) {
      // Looked up after the call, since the cache may have changed while it was awaited. Any
      // record that came back updates it, even beside a refusal, so the next save expects the
      // server's current revision. A year that was not loaded gets no entry: a map with only this
      // row would make later saves send 0 for all the others.
      const auto cache = revisions_.find(key);
      if (cache != revisions_.end()) cache->insert(record->rowKey, record->revision);
    }
    const QString what = textField(o, "outcome");
    // Success needs both the record and one of these two words. "unchanged" gives the record with
    // written left false; anything else ends as a refusal.
    if (record && (what == QLatin1String("written") || what == QLatin1String("unchanged"))) {
      result.record = record;
      result.written = what == QLatin1String("written");
    } else {
      const QString refusal = textField(o, "refusal");
      result.reason = refusal.isEmpty() ? kUnsaid : refusal;
    }
  }
  co_return results;
}

// None stands for no company or no stored snapshot, which differs from a snapshot whose lists are
// empty. Failures of the call go to the caller.
QCoro::Task<std::optional<GstLedgerSnapshot>> GstServerSnapshot::read(QString companyGuid) const {
  if (companyGuid.trimmed().isEmpty()) co_return std::nullopt;
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  const Json reply = co_await store_.post(QStringLiteral("/v1/rpc/getGstLedgerSetup"), std::move(body));
  const auto it = reply.is_object() ? reply.find("snapshot") : reply.end();
  if (!reply.is_object() || it == reply.end() || !it->is_object()) co_return std::nullopt;
  GstLedgerSnapshot snap;
  // Filled by position: a ledger has no reserved name, so its last place stays empty, and a group
  // leaves the tax type and duty head places empty.
  for (const auto& m : listOf(*it, "ledgers"))
    snap.ledgers.push_back({textField(m, "guid"), textField(m, "name"), textField(m, "parentName"),
                            textField(m, "taxType"), textField(m, "gstDutyHead"), {}});
  for (const auto& m : listOf(*it, "groups"))
    snap.groups.push_back({textField(m, "guid"), textField(m, "name"), textField(m, "parentName"), {}, {},
                           textField(m, "reservedName")});
  co_return snap;
}

QCoro::Task<GstSnapshotSaveResult> GstServerSnapshot::replace(QString companyGuid, std::vector<GstTallyMaster> ledgers,
                                                              std::vector<GstTallyMaster> groups,
                                                              QString tallyCompany) const {
  if (companyGuid.trimmed().isEmpty())
    co_return GstSnapshotSaveResult{0, 0, QStringLiteral("No company is selected, so there is nothing to file these masters against.")};
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  body["tallyCompany"] = str(tallyCompany);
  body["fetchedAt"] = str(fetchedAtNow());
  Json l = Json::array(), g = Json::array();
  // Inner braces that each begin with a text make a JSON object of named fields, not a nested
  // list.
  for (const auto& m : ledgers)
    l.push_back({{"guid", str(m.guid)}, {"name", str(m.name)}, {"parentName", str(m.parentName)},
                 {"taxType", str(m.taxType)}, {"gstDutyHead", str(m.gstDutyHead)}});
  for (const auto& m : groups)
    g.push_back({{"guid", str(m.guid)}, {"name", str(m.name)}, {"parentName", str(m.parentName)},
                 {"reservedName", str(m.reservedName)}});
  body["ledgers"] = std::move(l);
  body["groups"] = std::move(g);
  try {
    const Json reply = co_await store_.post(QStringLiteral("/v1/gst/putGstLedgerSnapshot"), std::move(body));
    // A count missing from the reply is taken as the number sent, so the lists must still be whole
    // here; the loops above only read them.
    co_return GstSnapshotSaveResult{intField(reply, "ledgers", int(ledgers.size())),
                                    intField(reply, "groups", int(groups.size())), {}};
  } catch (const ApiException& e) {
    co_return GstSnapshotSaveResult{
        0, 0,
        e.message().trimmed().isEmpty()
            ? QStringLiteral("The ledger details could not be saved. The ones already on file were kept. Please try again.")
            : e.message()};
  }
}

QCoro::Task<GstLedgerDecisions> GstServerLedgerDecisions::forCompany(QString companyGuid) const {
  GstLedgerDecisions out;
  if (companyGuid.trimmed().isEmpty()) co_return out;
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  // The same call that GstServerSnapshot::read makes, this time for its "decisions" part. The
  // records come out keyed by ledger GUID.
  const Json reply = co_await store_.post(QStringLiteral("/v1/rpc/getGstLedgerSetup"), std::move(body));
  for (const auto& m : listOf(reply, "decisions")) {
    auto rec = readLedgerRecord(m);
    out.insert(rec.ledgerGuid, std::move(rec));
  }
  co_return out;
}

QCoro::Task<std::vector<GstLedgerSaveOutcome>> GstServerLedgerDecisions::saveEngine(
    QString companyGuid, std::vector<GstLedgerDecisionInput> inputs) const {
  // Hands on the task of saveAs without awaiting it; the two public saves differ only in the
  // author they name.
  return saveAs(QStringLiteral("engine"), std::move(companyGuid), std::move(inputs));
}

QCoro::Task<std::vector<GstLedgerSaveOutcome>> GstServerLedgerDecisions::saveUser(
    QString companyGuid, std::vector<GstLedgerDecisionInput> inputs) const {
  return saveAs(QStringLiteral("user"), std::move(companyGuid), std::move(inputs));
}

// Saves ledger answers under the given author, with one outcome for each input in the same order.
// Unlike saveMany it sends no expected revision and remembers nothing from the reply.
QCoro::Task<std::vector<GstLedgerSaveOutcome>> GstServerLedgerDecisions::saveAs(
    QString by, QString companyGuid, std::vector<GstLedgerDecisionInput> inputs) const {
  std::vector<GstLedgerSaveOutcome> out(inputs.size());
  if (companyGuid.trimmed().isEmpty()) {
    for (auto& o : out)
      o.reason = QStringLiteral("No company is selected, so there is nothing to file this ledger decision against.");
    co_return out;
  }
  // Nothing to save means no call to the server.
  if (inputs.empty()) co_return out;
  Json list = Json::array();
  for (const auto& in : inputs)
    list.push_back({{"ledgerGuid", str(in.ledgerGuid)}, {"decision", str(gstName(in.decision))},
                    {"head", str(gstName(in.head))},       {"basis", str(gstName(in.basis))},
                    {"why", str(in.why)},                  {"ledgerName", str(in.ledgerName)}});
  Json body = Json::object();
  body["companyGuid"] = str(companyGuid);
  body["by"] = str(by);
  body["decisions"] = std::move(list);
  Json reply;
  try {
    reply = co_await store_.post(QStringLiteral("/v1/gst/saveGstLedgerDecisions"), std::move(body));
  } catch (const ApiException& e) {
    const QString why = e.message().trimmed().isEmpty() ? kNoAnswer : e.message();
    // The inputs travel in one request, so a failed call gives each of them the same reason.
    for (auto& o : out) o.reason = why;
    co_return out;
  }
  const auto outcomes = listOf(reply, "outcomes");
  static const Json empty = Json::object();
  for (size_t i = 0; i < out.size(); ++i) {
    // Outcomes are paired with inputs by position; an input beyond the end of the reply reads the
    // empty map and ends with a reason instead of a record.
    const Json& o = i < outcomes.size() ? outcomes[i] : empty;
    std::optional<GstLedgerDecisionRecord> record;
    if (const auto it = o.find("record"); it != o.end() && it->is_object()) record = readLedgerRecord(*it);
    const QString what = textField(o, "outcome");
    auto& result = out[i];
    if (record && what == QLatin1String("written")) {
      result.record = record;
      result.written = true;
    } else if (record && what == QLatin1String("unchanged")) {
      // The record is returned with both flags unset, which tells an answer already on file from a
      // new one.
      result.record = record;
    } else if (record && what == QLatin1String("keptUser")) {
      // The server's word that the user's answer was kept. The record comes back with written
      // unset, so the caller can show what is on file.
      result.record = record;
      result.keptUser = true;
    } else {
      // Also reached when the word is a known one but no record came with it.
      const QString refusal = textField(o, "refusal");
      result.reason = refusal.isEmpty() ? QStringLiteral("The server did not say what happened to this answer.") : refusal;
    }
  }
  co_return out;
}
