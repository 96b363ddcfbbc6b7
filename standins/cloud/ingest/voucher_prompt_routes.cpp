// The voucher prompt's calls, by read-only SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/voucher_prompt_routes.h"
#include "standins/cloud/ingest/voucher_prompt_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/voucher_sentence_reading.h"
#include "standins/cloud/ingest/voucher_masters_rows.h"

#include "core/reply_check.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/voucher_prompt_batches.h"
#include "standins/cloud/ingest/voucher_prompt_bills.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace cloud_standin {

namespace voucher_prompt_rows {

Json voucherMasters(pg_conn* conn, const std::string& company) { return syncedVoucherMasters(conn, company); }

std::string money(std::int64_t paise) {
  // The sign is printed apart from the digits, because -50 / 100 is 0 and would lose it. So -50
  // gives "-0.50" and 123405 gives "1234.05".
  const std::int64_t a = std::llabs(paise);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

// Rounds to the nearest paisa where a plain cast would cut off: 19.99 * 100 comes out just under
// 1999 in binary, and a cast would make it 1998.
std::int64_t paiseOf(double rupees) { return std::llround(rupees * 100); }

// Eight digits without separators sort as text in date order, which the SQL comparisons on days
// rely on.
std::string ymd(const QDate& d) { return json::toStd(d.toString(QStringLiteral("yyyyMMdd"))); }

// The day a body names as "today" (yyyy-MM-dd); the stand-in's own day otherwise.
QDate todayOf(const Json& body) {
  const QDate d = QDate::fromString(json::textOf(body, "today"), Qt::ISODate);
  return d.isValid() ? d : QDate::currentDate();
}

// Gives JSON null, not an empty object, when the masters hold no ledger with this guid.
Json ledgerObject(const VoucherMasters& m, const QString& guid) {
  for (const Json& l : m.ledgers)
    if (json::textIs(l, "ledger_guid", guid)) return {{"name", json::member(l, "name")}, {"guid", json::toStd(guid)}};
  return nullptr;
}

// The pointer leads into `rows`, so the caller must keep that array alive and unchanged while
// using it. The first of several matching rows wins, and no match gives a null pointer.
const Json* rowWith(const Json& rows, const char* key, const QString& guid) {
  for (const Json& r : rows)
    if (json::textIs(r, key, guid)) return &r;
  return nullptr;
}

// The ledger whose name holds every one of `words`, among those not deleted; the first in the masters' order.
std::optional<QString> ledgerNamed(const VoucherMasters& m, std::initializer_list<const char*> words) {
  for (const Json& l : m.ledgers) {
    const QString name = json::textOf(l, "name");
    bool all = true;
    // Each word is matched as a substring in any letter case and in any order, so "round" is also
    // found in "Ground Rent". An empty word list leaves the flag true and picks the first ledger.
    for (const char* w : words) all = all && name.contains(QLatin1String(w), Qt::CaseInsensitive);
    if (all) return json::textOf(l, "ledger_guid");
  }
  return std::nullopt;
}

// The value is already in paise and may carry a fraction, so nothing is multiplied here, unlike
// paiseOf. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t roundedPaise(double value) { return std::llround(value); }

std::vector<TaxLedger> taxLedgersOf(pg_conn* conn, const std::string& company, const char* head,
                                    const std::vector<QString>& typeNames) {
  // A prefix pattern: "CGST" also finds a head with more text after it. The column is upper-cased
  // in the query but this text is not, so `head` must be passed in capitals.
  const std::string like = std::string(head) + "%";
  std::vector<TaxLedger> out;
  for (const auto& r : textRows(conn,
                                "SELECT row->>'ledger_guid', row->>'name' FROM books_stored($1, 'ledgers')"
                                " WHERE upper(coalesce(row->>'gst_duty_head', '')) LIKE $2"
                                " AND NOT books_flag(row, 'is_deleted') ORDER BY row->>'name'",
                                {company, like}))
    if (r[0] && r[1]) out.push_back({QString::fromStdString(*r[0]), QString::fromStdString(*r[1]), 0});
  // With one ledger or none there is nothing to rank, so the costlier count over the entries is
  // skipped. A `uses` of 0 in such a list therefore doesn't mean that the ledger is unused.
  if (out.size() < 2) return out;
  for (const auto& r : textRows(conn,
                                "SELECT e.line_ledger, coalesce(v.voucher_type, ''), count(*)::text"
                                " FROM books_stored($1, 'voucher_ledger_entries') e JOIN books_stored($1, 'vouchers') v ON"
                                "  v.key = e.scope"
                                " WHERE e.line_ledger IN"
                                "  (SELECT row->>'name' FROM books_stored($1, 'ledgers')"
                                "   WHERE upper(coalesce(row->>'gst_duty_head', '')) LIKE $2)"
                                " GROUP BY 1, 2",
                                {company, like})) {
    if (!r[0] || !r[1] || !r[2]) continue;
    // The query groups by ledger and voucher type, and types outside `typeNames` drop out here.
    // What remains is summed per ledger: 5 lines under one wanted type and 2 under another give 7
    // uses.
    if (std::find(typeNames.begin(), typeNames.end(), QString::fromStdString(*r[1])) == typeNames.end()) continue;
    // Entry lines carry the ledger's name, not its guid, so the counts are joined to the ledgers
    // by name.
    for (TaxLedger& t : out)
      if (t.name == QString::fromStdString(*r[0])) t.uses += std::atoll(r[2]->c_str());
  }
  // The stable sort keeps the query's name order among ledgers used equally often, so the first
  // choice doesn't change from one reading to the next.
  std::stable_sort(out.begin(), out.end(), [](const TaxLedger& a, const TaxLedger& b) { return a.uses > b.uses; });
  return out;
}

// The voucher type's primary type: its parent's reserved name (or name) where it has a parent, else its own.
QString primaryTypeOf(const VoucherMasters& m, const Json& t) {
  // One step up is taken: a type "Counter Sales" under a parent with the reserved name "Sales" is
  // a "Sales" type. Where the parent isn't among the masters, the type's own names decide.
  if (const Json* parent = rowWith(m.voucherTypes, "voucher_type_guid", json::textOf(t, "parent_guid")))
    return json::textOf(*parent, "reserved_name").isEmpty() ? json::textOf(*parent, "name") : json::textOf(*parent, "reserved_name");
  const QString reserved = json::textOf(t, "reserved_name");
  return reserved.isEmpty() ? json::textOf(t, "name") : reserved;
}

// The names of the voucher types whose primary type is `kind`.
std::vector<QString> typeNamesOf(const VoucherMasters& m, const QString& kind) {
  std::vector<QString> out;
  for (const Json& t : m.voucherTypes) {
    const QString name = json::textOf(t, "name");
    // The comparison is exact, letter case included, so `kind` must be spelled as the masters
    // spell it. The type's own name is collected, not the primary one, because vouchers are later
    // matched by that name.
    if (primaryTypeOf(m, t) == kind) out.push_back(name);
  }
  return out;
}

// A synced voucher of the kind, the party and the day whose party line carries the amount: the entry is already in.
std::optional<Json> duplicateOf(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
                                const std::string& partyName, const QDate& day, std::int64_t paise) {
  // The party's line is found by ledger name, and its absolute amount is compared, so a debit and
  // a credit line both match. `paise` must therefore be passed without a sign. Parameters travel
  // as text, hence the cast to bigint.
  const auto rows = textRows(conn,
                             "SELECT coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
                             " coalesce(v.row->>'voucher_guid', v.key)"
                             " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
                             "  l.scope = v.key AND l.line_ledger = $2"
                             " WHERE v.voucher_day = $3"
                             "  AND abs(l.line_paise) = $4::bigint",
                             {company, partyName, ymd(day), std::to_string(paise)});
  for (const auto& r : rows) {
    const QString type = QString::fromStdString(r[0].value_or(""));
    // A voucher of another kind with the same party, day and amount is no duplicate: a receipt of
    // 500 doesn't hide a sale of 500. The first row that passes ends the search.
    if (std::find(typeNames.begin(), typeNames.end(), type) == typeNames.end()) continue;
    return Json{{"voucherType", r[0].value_or("")}, {"voucherNumber", r[1].value_or("")},
                {"voucherGuid", r[2].value_or("")}, {"date", json::toStd(day.toString(Qt::ISODate))}};
  }
  return std::nullopt;
}

// Works in three steps: the matching types in the masters' order, one grouped count for all of
// them, then one query for the last number of each type that has vouchers.
std::vector<TypeUse> typesOf(pg_conn* conn, const std::string& company, const VoucherMasters& m, const QString& kind) {
  std::vector<TypeUse> out;
  for (const Json& t : m.voucherTypes) {
    const QString name = json::textOf(t, "name");
    if (primaryTypeOf(m, t) == kind) out.push_back(TypeUse{json::textOf(t, "voucher_type_guid"), name, 0, std::nullopt});
  }
  if (out.empty()) return out;
  // How many vouchers each type has, from the index by type.
  std::map<QString, std::int64_t> counts;
  for (const auto& r : textRows(conn,
                                "SELECT voucher_type, count(*)::text FROM books_stored($1, 'vouchers')"
                                " WHERE voucher_type IS NOT NULL GROUP BY voucher_type",
                                {company}))
    if (r[0] && r[1]) counts[QString::fromStdString(*r[0])] = std::atoll(r[1]->c_str());
  for (TypeUse& use : out) {
    use.count = counts.count(use.name) ? counts[use.name] : 0;
    // An unused type keeps `lastNumber` unset, which tells "no voucher yet" apart from a voucher
    // numbered 0.
    if (use.count == 0) continue;
    // The voucher with the highest number at the end of its voucher number, the first stored of equals.
    const auto last = textRows(conn,
                               "SELECT row->>'voucher_number', row->>'date' FROM books_stored($1, 'vouchers')"
                               " WHERE voucher_type = $2 AND voucher_tail IS NOT NULL"
                               " ORDER BY voucher_tail DESC, id LIMIT 1",
                               {company, json::toStd(use.name)});
    if (last.empty() || !last[0][0]) continue;
    // The first group is lazy so that the second takes the whole run of digits at the end.
    // "S/0042" splits into "S/" and "0042"; a greedy first group would leave just "2". A number
    // that doesn't end in a digit has no match and leaves the fields unset.
    static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
    const auto match = trailing.match(QString::fromStdString(*last[0][0]).trimmed());
    if (!match.hasMatch()) continue;
    use.lastNumber = match.captured(2).toLongLong();
    use.prefix = match.captured(1);
    // The parsed number loses its leading zeros, so the width is kept beside it: 42 with width 4
    // can be followed by "0043".
    use.width = int(match.capturedLength(2));
    use.lastText = match.captured(0);
    // Dates with and without hyphens are brought to eight digits first: "2024-04-05" and
    // "20240405" both become "05-04-2024". Any other length leaves the date empty.
    const QString day = last[0][1] ? QString::fromStdString(*last[0][1]).remove(QLatin1Char('-')) : QString();
    use.lastDate = day.size() == 8 ? day.mid(6, 2) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-') + day.left(4)
                                   : QString();
  }
  return out;
}

// "<a purchase or sale> and paid|received [by|in|into|from] <cash or bank>": the bill and its payment or receipt,
// read as a linked pair. The later voucher's answers come under "then.", and so do its questions.
Json understand(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  // Splits the sentence where the payment clause starts. "bought pens from Ravi 500 and paid by
  // cash" gives the text before " and", the word "paid" and the account "cash"; the linking word
  // is dropped.
  static const QRegularExpression tail(
      QStringLiteral("\\s+and\\s+(paid|received)(?:\\s+(?:by|in|into|from|via|through))?\\s*(.*)$"),
      QRegularExpression::CaseInsensitiveOption);
  const QString text = json::textOf(body, "text");
  const auto m = tail.match(text);
  if (!m.hasMatch()) return understandOne(conn, body, state);
  Json firstBody = body;
  firstBody["text"] = json::toStd(text.left(m.capturedStart()));
  // The bill must be read before its payment, because the second sentence and its answers are
  // built from the party and amount found here.
  Json first = understandOne(conn, firstBody, state);
  const bool paid = m.captured(1).compare(QLatin1String("paid"), Qt::CaseInsensitive) == 0;
  const QString kind = json::textOf(first, "kind");
  // "paid" pairs with a purchase and "received" with a sale, and both party and amount must be
  // known. Otherwise the reply is the first reading alone, with any questions it has; once those
  // are answered, the same text can form the pair.
  if (kind != QLatin1String(paid ? "Purchase" : "Sales") || !first.contains("party") || !first.contains("amount")) return first;
  Json answers = Json::object();
  for (auto it = json::member(body, "answers").begin(); json::member(body, "answers").is_object() && it != json::member(body, "answers").end(); ++it)
    if (it.key().rfind("then.", 0) == 0) answers[it.key().substr(5)] = it.value();
  // Set after the loop, so these replace any "then.party" or "then.amount" sent in. Both vouchers
  // of the pair stay on one party and one amount.
  answers["party"] = json::member(first["party"], "guid");
  answers["amount"] = first["amount"];
  const QString account = m.captured(2).trimmed();
  Json thenBody = body;
  thenBody["answers"] = answers;
  // Each voucher of the pair is queued under its own id; the same line read again gives the same two.
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) thenBody["remoteId"] = r.get<std::string>() + "-2";
  // The second voucher is read from a sentence made here, such as "paid 500 to Ravi by cash", with
  // cash assumed when no account was said. The three texts go in through one arg call, so a "%2"
  // inside a party's name isn't replaced in turn.
  thenBody["text"] = json::toStd((paid ? QStringLiteral("paid %1 to %2 by %3") : QStringLiteral("received %1 from %2 in %3"))
                                     .arg(json::textOf(first, "amount"), json::textOf(first["party"], "name"),
                                          account.isEmpty() ? QStringLiteral("cash") : account));
  Json then = understandOne(conn, thenBody, state);
  Json out = {{"companyGuid", first["companyGuid"]}, {"requiresConfirmation", true}, {"modelCalls", first["modelCalls"]},
              {"linkedAs", paid ? "purchase_then_payment" : "sale_then_receipt"},
              {"entries", Json::array({first, then})}};
  if (first.contains("booksAsOf")) out["booksAsOf"] = first["booksAsOf"];
  Json questions = json::member(first, "questions").is_array() ? first["questions"] : Json::array();
  for (Json q : json::member(then, "questions").is_array() ? then["questions"] : Json::array()) {
    // The prefix keeps a question of the second voucher from clashing with the same question of
    // the first, and it brings the answer back through the prefix test above.
    q["id"] = "then." + q.value("id", "");
    questions.push_back(q);
  }
  const bool ready = first["status"] == "ready" && then["status"] == "ready";
  // A pair that is neither ready nor has a question left is "unsupported", since the user could do
  // nothing to complete it.
  out["status"] = ready ? "ready" : questions.empty() ? "unsupported" : "ask";
  // Both vouchers must be postable, and a reading without the flag counts as not postable, so half
  // a pair is not offered for posting.
  out["postable"] = ready && first.value("postable", false) && then.value("postable", false);
  if (!questions.empty()) out["questions"] = questions;
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) out["remoteIdUsed"] = r;
  return out;
}

// The company's masters and their parser: read again only when a master row (or the company's own) was added,
// changed or removed since the last reading. Every write gives its rows a later transaction id, and a removal
// lowers the count.
VoucherPromptMastersMemo::Held mastersOf(pg_conn* conn, const std::string& company, VoucherPromptMastersMemo* memo) {
  const auto read = [&] {
    // The parser is built from the very masters stored beside it, and both are held as shared
    // pointers to const, so a reply can go on using them after the memo has replaced its entry.
    auto masters = std::make_shared<const VoucherMasters>(VoucherMasters::fromJson(voucherMasters(conn, company)));
    auto parser = std::make_shared<const VoucherPromptParser>(VoucherPromptParser::fromMasters(*masters));
    return VoucherPromptMastersMemo::Held{std::string(), std::move(masters), std::move(parser)};
  };
  if (!memo) return read();
  // The mark joins row count, highest id, highest row transaction and the company's own
  // transaction, for example "120:5321:88012:87990". It is taken before the masters are read: a
  // write in between leaves an old mark on new rows, which costs one more reading, not a stale
  // answer. A master table used by the parser must be in this list, or its changes go unnoticed.
  const auto marks = textRows(conn,
                              "SELECT count(*)::text || ':' || coalesce(max(id), 0)::text || ':'"
                              " || coalesce(max(xmin::text::bigint), 0)::text || ':'"
                              " || coalesce((SELECT max(xmin::text::bigint) FROM ingest_companies WHERE company_guid = $1), 0)::text"
                              " FROM ingest_rows WHERE company_guid = $1"
                              " AND tbl IN ('voucher_types', 'ledgers', 'groups', 'stock_items', 'godowns', 'units')",
                              {company});
  const std::string mark = marks.empty() || !marks[0][0] ? std::string() : *marks[0][0];
  {
    // The lock covers the lookup and is released before the masters are read, so a slow reading
    // doesn't hold up other companies. Two calls may then read the same masters at once, and the
    // later one's result stays.
    std::lock_guard<std::mutex> hold(memo->lock);
    const auto it = memo->byCompany.find(company);
    if (!mark.empty() && it != memo->byCompany.end() && it->second.mark == mark) return it->second;
  }
  VoucherPromptMastersMemo::Held fresh = read();
  fresh.mark = mark;
  std::lock_guard<std::mutex> hold(memo->lock);
  memo->byCompany[company] = fresh;
  return fresh;
}

std::optional<Party> partyOf(pg_conn* conn, const std::string& company, const std::string& guid) {
  const auto rows = textRows(conn,
                             "SELECT row->>'name', coalesce(row->>'parent', '') FROM books_stored($1, 'ledgers')"
                             " WHERE row->>'ledger_guid' = $2 LIMIT 1",
                             {company, guid});
  // A ledger without a name counts as not found, because the balance queries go by name. A missing
  // parent is accepted as an empty group.
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return Party{*rows[0][0], rows[0][1].value_or(std::string())};
}

// Negative paise are a debit. -25000 shows as "250.00" with "Dr", meaning "owes you" for a
// customer and "advance paid" for a creditor. The display has no sign because the direction
// carries it, and zero has no direction.
Json side(std::int64_t paise, bool creditor) {
  Json s = {{"display", money(std::llabs(paise))}};
  if (paise < 0) {
    s["direction"] = "Dr";
    s["meaning"] = creditor ? "advance paid" : "owes you";
  } else if (paise > 0) {
    s["direction"] = "Cr";
    s["meaning"] = creditor ? "you owe" : "credit balance";
  } else {
    s["meaning"] = "nothing due";
  }
  return s;
}

// The company's queued vouchers not yet posted that post to the party, from the queue's rows: how many and
// their total on the party (debit negative). None without a queue table.
std::pair<std::int64_t, std::int64_t> unsyncedOf(pg_conn* conn, const std::string& company, const std::string& guid,
                                                 const std::string& remoteId) {
  // to_regclass answers NULL for a table that doesn't exist, whereas selecting from it would raise
  // an error.
  const auto table = textRows(conn, "SELECT to_regclass('voucher_queue')::text", {});
  if (table.empty() || !table[0][0]) return {0, 0};
  // The voucher being asked about is left out by its remote id, since its lines are already shown
  // as this entry; otherwise it would appear a second time among the unsynced ones.
  const auto found = textRows(conn,
                              "SELECT payload_json FROM voucher_queue WHERE company_guid = $1 AND remote_id <> $2"
                              " AND status IN ('queued', 'held', 'fetched', 'posting', 'failed')",
                              {company, remoteId});
  std::int64_t count = 0, total = 0;
  for (const auto& row : found) {
    if (!row[0]) continue;
    // Exceptions are turned off for this parse, so one malformed payload doesn't fail the whole
    // balance.
    const Json payload = Json::parse(*row[0], nullptr, false);
    const Json* entries = json::array(payload, "entries");
    if (!entries) continue;
    // Vouchers are counted, not lines: a voucher with a credit of 1000 and a debit of 200 on the
    // party adds 80000 paise to the total but 1 to the count.
    bool counts = false;
    for (const Json& e : *entries) {
      if (!json::textIs(e, "ledger_guid", QString::fromStdString(guid))) continue;
      const std::int64_t p = paiseOf(json::number(e, "amount").value_or(0));
      total += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      counts = true;
    }
    if (counts) ++count;
  }
  return {count, total};
}

Json partyBalance(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  const std::string guid = json::toStd(json::textOf(body, "partyGuid"));
  const std::optional<Party> party = partyOf(conn, company, guid);
  // An unknown party is answered with a null balance, not with a refusal.
  if (!party) return {{"partyBalance", nullptr}};
  const QDate today = todayOf(body);
  const books_model::Books books(conn, company);
  const bool creditor = books.under(party->group, "Sundry Creditors");
  // Debit negative, as the books keep it: the closing at the end of the day is the next day's opening.
  const std::int64_t before = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(today.addDays(1)));
  const auto [unsyncedCount, unsyncedTotal] =
      unsyncedOf(conn, company, guid, json::toStd(json::textOf(body, "remoteId")));
  std::int64_t after = before;
  std::int64_t entryPaise = 0;
  // Kept apart from the sum, because lines on the party that cancel out still post to him although
  // `entryPaise` ends at 0.
  bool posts = false;
  if (const Json* entries = json::array(json::member(body, "payload"), "entries"))
    for (const Json& e : *entries) {
      if (!json::textIs(e, "ledger_guid", QString::fromStdString(guid))) continue;
      const std::int64_t p = paiseOf(json::number(e, "amount").value_or(0));
      // Amounts are unsigned rupees with a debit flag. From a credit of 100000 paise, a debit line
      // of 400 gives 60000.
      after += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      entryPaise += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      posts = true;
    }
  // The group the wording reads: a sub-group of debtors or creditors is reported as the one above it.
  const std::string reserved = books.firstOf(party->group, {"Sundry Debtors", "Sundry Creditors"});
  Json out = {{"group", reserved.empty() ? party->group : reserved}};
  if (unsyncedCount > 0)
    out["unsynced"] = {{"count", unsyncedCount}, {"entries", side(unsyncedTotal, creditor)}};
  // Tally's saved closing of the last month end on or before the day.
  const auto saved = textRows(conn,
                              "SELECT row->>'closing_date', (row->>'amount')::text FROM books_stored($1, 'ledger_closing_balances')"
                              " WHERE row->>'ledger_guid' = $2"
                              " AND replace(row->>'closing_date', '-', '') <= $3"
                              " ORDER BY replace(row->>'closing_date', '-', '') DESC LIMIT 1",
                              {company, guid, ymd(today)});
  if (!saved.empty() && saved[0][0] && saved[0][1]) {
    std::string asOn = *saved[0][0];
    asOn.erase(std::remove(asOn.begin(), asOn.end(), '-'), asOn.end());
    const QDate savedDay = QDate::fromString(QString::fromStdString(asOn), QStringLiteral("yyyyMMdd"));
    const std::int64_t tally = paiseOf(std::atof(saved[0][1]->c_str()));
    // The entries are totalled again as on the saved day, not today; vouchers entered after that
    // day would otherwise look like a disagreement.
    const std::int64_t entriesThen = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(savedDay.addDays(1)));
    // One rupee of difference is tolerated: 100 paise pass and 101 are disputed.
    if (std::llabs(tally - entriesThen) > 100) {
      out["state"] = "disputed";
      out["reason"] = "The synced entries and Tally's saved balance disagree.";
      out["disputed"] = {{"saved_tally", money(tally)}, {"saved_as_on", asOn}, {"saved_missing", "false"},
                         {"entries", money(entriesThen)}, {"difference", money(tally - entriesThen)}};
      out["entryPosts"] = false;
      // A disputed balance ends here, without "before", "after", "basis" or lines, so no figure is
      // offered as the balance while the two sources disagree. The group and the unsynced part
      // stay in the reply.
      return {{"partyBalance", out}};
    }
    // Present when a saved closing was found and agreed; without one the balance is still given,
    // just with no date of checking.
    out["checkedAgainstSavedAsOn"] = asOn;
  }
  out["before"] = side(before, creditor);
  if (posts) out["after"] = side(after, creditor);
  out["basis"] = "ledger_closing_as_on";
  // Without the entry's lines nothing is known of what it does to the party: only lines that leave him out say so.
  if (json::array(json::member(body, "payload"), "entries")) out["entryPosts"] = posts;
  // Where no later sync has completed, the time of the first complete one stands in. The time is
  // converted to UTC before the literal "Z" is added.
  const auto synced = textRows(conn,
                               "SELECT to_char(coalesce(last_complete_at, first_complete_at) AT TIME ZONE 'UTC',"
                               " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies WHERE company_guid = $1",
                               {company});
  if (!synced.empty() && synced[0][0]) out["syncedAt"] = *synced[0][0];
  if (state.balanceLines.count(company)) {
    // The side is written after the amount: -25000 gives "₹250.00 Dr", and zero has no suffix.
    const auto figure = [](std::int64_t paise) {
      return "₹" + money(std::llabs(paise)) + (paise < 0 ? " Dr" : paise > 0 ? " Cr" : "");
    };
    Json lines = Json::array({{{"key", "before"}, {"text", "Balance now " + money(std::llabs(before))}, {"figure", figure(before)}}});
    // The three figures add up in signed paise: before plus this entry is after. When the entry
    // leaves the party out, a single line says so instead.
    if (posts) {
      lines.push_back({{"key", "entry"}, {"text", "This entry"}, {"figure", figure(entryPaise)}});
      lines.push_back({{"key", "after"}, {"text", "After this entry " + money(std::llabs(after))}, {"figure", figure(after)}});
    } else {
      lines.push_back({{"key", "noAfter"}, {"text", "This entry does not post to the party"}});
    }
    if (out.contains("syncedAt")) lines.push_back({{"key", "synced"}, {"text", "Synced " + out["syncedAt"].get<std::string>()}});
    out["lines"] = lines;
  }
  return {{"partyBalance", out}};
}

// Serves a refusal queued for the call, if any.
void failIfQueued(VoucherPromptCloudState& state, const char* call) {
  const auto it = state.failNext.find(call);
  if (it == state.failNext.end() || it->second <= 0) return;
  // Counted down before the throw, so a value of 2 refuses two calls and lets the third through.
  --it->second;
  throw IngestRefusalError(500, "internal", "The voucher prompt service failed.");
}

}  // namespace voucher_prompt_rows

void registerVoucherPromptRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<VoucherPromptCloudState> state) {
  using namespace voucher_prompt_rows;
  // Made once, before the handlers are registered, so that all requests share one memo; a memo the
  // caller has already set is kept. Each handler captures the state's shared pointer by value,
  // which keeps the state alive as long as the routes.
  if (!state->mastersMemo) state->mastersMemo = std::make_shared<VoucherPromptMastersMemo>();
  addCompanyReadRoute(standin, cloud, {"getVoucherMasters", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "getVoucherMasters");
                        return voucherMasters(conn, json::toStd(json::textOf(body, "companyGuid")));
                      });
  addCompanyReadRoute(standin, cloud, {"understandVoucherPrompt", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        // Checked before the log is written, so a refused call doesn't appear in
                        // `understandLog`.
                        failIfQueued(*state, "understandVoucherPrompt");
                        const Json& allow = json::member(body, "allowAi");
                        // Logged before the reading, so a reading that throws is recorded too.
                        // Anything but a boolean false counts as allowed, a missing field
                        // included.
                        state->understandLog.push_back(
                            {{"text", json::member(body, "text")}, {"allowAi", !allow.is_boolean() || allow.get<bool>()}});
                        return understand(conn, body, *state);
                      });
  addCompanyReadRoute(standin, cloud, {"voucherPromptPartyBalance", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "voucherPromptPartyBalance");
                        // Answers with a list where an object is usual, before any query is run,
                        // so the company's rows don't matter here.
                        if (state->partyBalanceList) return Json{{"partyBalance", Json::array()}};
                        return partyBalance(conn, body, *state);
                      });
  addCompanyReadRoute(standin, cloud, {"getScanAliases", "companyGuid", true},
                      [state](pg_conn*, const Json& body) {
                        // The aliases come from the state, not the database, which is why the
                        // connection parameter has no name.
                        failIfQueued(*state, "getScanAliases");
                        const auto it = state->scanAliases.find(json::toStd(json::textOf(body, "companyGuid")));
                        return Json{{"aliases", it == state->scanAliases.end() ? Json::array() : it->second}};
                      });
}

void wireVoucherPromptRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerVoucherPromptRoutes(s, r.ingest, r.voucherPrompt);
}

}  // namespace cloud_standin
