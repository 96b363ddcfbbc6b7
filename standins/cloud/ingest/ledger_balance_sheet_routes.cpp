/*
 * Turns one ledger's voucher lines for a period into the JSON replies for loan, fixed asset,
 * capital and duties ledgers, with a further reply that sums the Fixed Assets group. A request
 * becomes an Ask, the ledger's place under its root group is checked, and a ledger that fails is
 * answered "unavailable" before its amounts are read. Money is signed paise: debits are below zero
 * and credits above, so closing = opening - debits + credits. The asset and duties replies read
 * postings once through postingsOf and derive totals from that vector. The group reply runs
 * assetSnapshot for its members over one SharedRead.
 */
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/ledger_snapshot_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>

namespace ledger_snapshot_rows {

const std::vector<std::string> kLoanRoots{"Secured Loans", "Unsecured Loans", "Loans (Liability)"};

// The ledger's first group among `roots` (itself when it is one), or "" when it sits under none of them.
std::string rootAmong(pg_conn* conn, const Ask& a, const std::vector<std::string>& roots) {
  if (!a.known) return {};
  // A direct parent match is answered before the books model is asked for, so the model is needed
  // just for ledgers in nested groups.
  if (std::find(roots.begin(), roots.end(), a.parent) != roots.end()) return a.parent;
  return modelOf(conn, a).firstOf(a.parent, roots);
}

// Writes "available" with the identity block, or "unavailable" with a reason, straight into
// `reply`; on false the caller returns or copies that reason and reads no figures. `notOne` is the
// reason for a ledger that exists but sits elsewhere, while an unknown ledger gets its own text.
bool balanceSheetIdentity(pg_conn* conn, const Ask& a, const char* kind, const std::vector<std::string>& roots,
                          const char* notOne, Json& reply) {
  // An unknown ledger also comes back as an empty root, which is why the reason below is chosen by
  // `a.known` and not by the root.
  const std::string root = rootAmong(conn, a, roots);
  // An overdraft account is a bank ledger, read on the cash and bank page.
  if (!a.known || root.empty() || (std::string(kind) == "loan" && (a.parent == "Bank OD A/c" || !a.root.empty()))) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? notOne : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", kind}, {"ledger_name", a.name},
                       {"root_group", root}, {"group_name", a.parent}};
  return true;
}

const Json kLoanFieldInfo{
    {"opening", "What the loan stood at before the first day: its opening in Tally with every earlier voucher."},
    {"closing", "The opening with the period's additions less its deductions, at the end of the last day."},
    {"additions", "Credits to the loan in the period: money received on it and interest added to it."},
    {"deductions", "Debits to the loan in the period: repayments and amounts set off against it."}};

// The chart's points for every day of the period, each holding the day's closing.
Json everyDay(const Json& points, const std::string& from, const std::string& to) {
  // Dates are zero-padded yyyymmdd text, so string order is date order. With points on 20240401
  // and 20240403 and a period of those three days, `days` is 2 and the output has three points at
  // fractions 0, 0.5 and 1, the middle one repeating the first point's closing.
  Json out = Json::array();
  // A one-day period has zero days between its ends; the floor of 1 keeps the fraction at 0
  // instead of dividing by zero.
  const std::int64_t days = std::max<std::int64_t>(1, cloud_standin::daysBetween(from, to));
  // `next` moves forward and is not reset, so the points must be in date order. The inner loop
  // takes in the points dated up to the day, leaving the latest one held.
  size_t next = 0;
  Json held;
  for (std::string d = from; d <= to; d = cloud_standin::addDays(d, 1)) {
    while (next < points.size() && points[next]["date"].get<std::string>() <= d) held = points[next++];
    // A copy, because the held point is used again for later days that have no point of their own.
    Json p = held;
    p["date"] = d;
    p["x_fraction"] = double(cloud_standin::daysBetween(from, d)) / double(days);
    out.push_back(std::move(p));
  }
  return out;
}

// Additions (credits) or deductions (debits) by the group of each voucher's first other ledger.
Json loanMovement(pg_conn* conn, const Ask& a, bool additions) {
  // Maps a ledger's name to its group's name; the vouchers below name their other ledger by name,
  // so this is how they find a group.
  std::map<std::string, std::string> parents;
  for (const TextRow& r : stored_rows::textRows(conn, kParentsSql, {a.company})) parents[r[0].value_or("")] = r[1].value_or("");
  std::map<std::string, std::map<std::string, Paise>> byGroup;
  for (const TextRow& r : stored_rows::textRows(conn, kFirstOtherSql, periodParams(a))) {
    const std::string other = r[0] ? *r[0] : std::string("(no other ledger)");
    const Paise v = paiseOf(additions ? r[2] : r[1]);
    // A voucher with nothing on the wanted side is dropped here, so it cannot create an empty
    // group row.
    if (!v) continue;
    const auto p = parents.find(other);
    // A ledger with no known or an empty group becomes a group of its own name, so its amount
    // still appears in the reply.
    byGroup[p == parents.end() || p->second.empty() ? other : p->second][other] += v;
  }
  // Party months are fetched once for the whole side and matched to ledgers by name further down,
  // which avoids a read per ledger.
  const Json parties = cloud_standin::ledgerPartyMonths(conn, a.company, a.name, a.from, a.to, additions ? "credit" : "debit");
  Json rows = Json::array();
  for (const auto& [group, ledgers] : byGroup) {
    Paise total = 0;
    Json list = Json::array(), groups = Json::array();
    for (const auto& [name, paise] : ledgers) {
      total += paise;
      list.push_back(Json{{"ledger_name", name}, {"amount", moneyText(paise)}});
      // A ledger without a matching party key still has its amount in the list; it just adds
      // nothing to the party groups.
      for (const Json& party : parties)
        if (party.value("key", std::string()) == name) groups.push_back(party);
    }
    rows.push_back(Json{{"key", group}, {"label", group}, {"amount", moneyText(total)}, {"ledgers", std::move(list)},
                        {"party_month_groups", std::move(groups)}});
  }
  return rows;
}

Json loanSnapshot(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.loan.snapshot");
  reply["data_fingerprint"] = a.fingerprint;
  if (!balanceSheetIdentity(conn, a, "loan", kLoanRoots, "This ledger is not a loan ledger.", reply)) return reply;
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  // A loan is owed on the credit side, so credits raise the closing. Opening 100000, debits 20000
  // and credits 5000 give 85000 paise, and the change in period below is -15000.
  const Paise closing = opening - totals.debit + totals.credit;
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}, {"additions", moneyText(totals.credit)},
                       {"deductions", moneyText(totals.debit)}};
  reply["movement"] = {{"additions", loanMovement(conn, a, true)}, {"deductions", loanMovement(conn, a, false)}};
  // The story's chart over the day nets; a loan is owed on the credit side, so its highest is the most owed.
  Json story = cloud_standin::ledgerStoryChart(a.from, a.to, opening, dayNets(conn, a));
  Json points = textFigures(story["points"]);
  for (Json& p : points) p.erase("balance_side_label");
  // Built after the side label is erased, so the daily points lack it too, and before `points` is
  // moved into the reply.
  Json daily = everyDay(points, a.from, a.to);
  // With this switch on, the daily series ends one day before the period does; the chart's own
  // points are left as they are.
  if (sw.dailyPointShort && !daily.empty()) daily.erase(daily.end() - 1);
  // The chart's maximum is a floating figure in whole currency units; it is rounded to the nearest
  // paise before it becomes money text, so binary fractions do not cut a paise off.
  reply["chart"] = {{"points", std::move(points)}, {"daily_points", std::move(daily)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", moneyText(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  // Labels follow the closing's sign, and exactly zero has its own wording in both. The change in
  // period is signed, so a loan paid down shows a negative amount.
  reply["presentation"] = {
      {"closing_label", closing > 0 ? "Payable in books" : closing < 0 ? "Debit balance in books" : "Closing balance"},
      {"balance_side_label", closing > 0 ? "Credit balance" : closing < 0 ? "Debit balance" : "Nil balance"},
      {"period_change", {{"label", "Change in period"}, {"amount", moneyText(closing - opening)}}}};
  Json latest = Json::array();
  // A voucher is judged by its net on this ledger, not line by line, and one that nets to zero
  // counts as an addition. The amount keeps its sign, unlike the postings of the asset pages.
  for (const VoucherRow& v : voucherPage(conn, a, 0, 10, true))
    latest.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
                          {"voucher_date", v.date}, {"voucher_type", v.type}, {"voucher_number", v.number},
                          {"kind", v.net() >= 0 ? "addition" : "deduction"},
                          {"label", v.net() >= 0 ? "Added to the loan" : "Taken off the loan"},
                          {"ledger_name", firstOther(v.others)}, {"amount", moneyText(v.net())}});
  reply["latest_activity"] = std::move(latest);
  reply["field_info"] = kLoanFieldInfo;
  return reply;
}

// Shares the identity check with the snapshot, so a ledger refused there is refused here;
// fullLedgerPages then fills the reply with the page of entries.
Json loanLedger(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.loan.ledger");
  if (!balanceSheetIdentity(conn, a, "loan", kLoanRoots, "This ledger is not a loan ledger.", reply)) return reply;
  fullLedgerPages(conn, a, request, 50, reply);
  // The switch touches continuation requests alone: the first page keeps the real fingerprint, and
  // a later page carries a different one.
  if (sw.otherFingerprint && json::present(request, "continuation")) reply["entries"]["data_fingerprint"] = a.fingerprint + "-other";
  return reply;
}

// The amount is without a sign and `side` carries the direction, so -1205 paise gives "debit" with
// 12.05. A zero line has the side "zero", which the group snapshot relies on to leave it out.
Json postingJson(const Ask& a, const Posting& p) {
  return Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"entry_id", p.id}, {"voucher_guid", p.voucher},
              {"voucher_type", p.details.type}, {"voucher_number", p.details.number}, {"voucher_date", p.date},
              {"side", p.paise < 0 ? "debit" : p.paise > 0 ? "credit" : "zero"}, {"amount", moneyText(std::llabs(p.paise))},
              {"counter_ledger_names", p.details.others}};
}

// The last value is read as `capital`. It turns round which side grows the balance and which sign
// is displayed, and it switches off the depreciation rows.
const AssetKind kFixedAsset{"fixed_asset", {"Fixed Assets"}, false};
const AssetKind kCapital{"capital", {"Capital Account"}, true};

// Reads the period's lines first and completes them with their vouchers' type, number and other
// ledgers in a single fillDetails call.
std::vector<Posting> postingsOf(pg_conn* conn, const Ask& a) {
  std::vector<Posting> out;
  for (const TextRow& r : stored_rows::textRows(conn, kPostingsSql, periodParams(a)))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), paiseOf(r[3]), {}});
  // Pointers into `out` are taken after its last push_back, since a growing vector moves its
  // elements and would leave earlier pointers dangling. fillDetails writes through them.
  std::vector<VoucherRow*> refs;
  for (Posting& p : out) {
    p.details.voucher = p.voucher;
    refs.push_back(&p.details);
  }
  fillDetails(conn, a, refs);
  return out;
}

// What the totals and daily reads give, worked out from postings already read (each of those reads walks
// the same period's lines again).
Totals totalsOf(const std::vector<Posting>& postings) {
  // Lines of -500, 200 and 0 paise give a debit of 500, a credit of 200 and three lines; both
  // totals are kept as positive amounts.
  Totals t;
  // The views point into the postings' own voucher strings, which outlive this set. A voucher with
  // several lines on the ledger is counted once.
  std::set<std::string_view> vouchers;
  for (const Posting& p : postings) {
    if (p.paise < 0) t.debit -= p.paise;
    if (p.paise > 0) t.credit += p.paise;
    vouchers.insert(p.voucher);
  }
  t.vouchers = std::int64_t(vouchers.size());
  t.lines = std::int64_t(postings.size());
  return t;
}

// Postings come in date order, so each day's lines sit together.
std::vector<std::pair<std::string, Paise>> dayNets(const std::vector<Posting>& postings) {
  std::vector<std::pair<std::string, Paise>> out;
  for (const Posting& p : postings) {
    // A new pair starts when the date changes, so lines of -500 and 200 on one day and 100 on a
    // later one give nets of -300 and 100. Unordered postings would make the same day appear
    // twice.
    if (out.empty() || out.back().first != p.date) out.emplace_back(p.date, 0);
    out.back().second += p.paise;
  }
  return out;
}

// One builder for four pages: `k` picks asset or capital, and `fullLedger` picks the flat list of
// postings or the sectioned summary. `shared` is null for a single ledger and set when the group
// snapshot reads many members.
Json assetSnapshot(pg_conn* conn, const Json& request, const AssetKind& k, bool fullLedger, bool repeated,
                   const SharedRead* shared) {
  const Ask a = readAsk(conn, request, shared);
  Json reply = base(a, (std::string("ledger.") + k.kind + (fullLedger ? ".ledger" : ".snapshot")).c_str());
  if (!balanceSheetIdentity(conn, a, k.kind, k.roots, k.capital ? "This ledger is not a capital ledger." : "This ledger is not a fixed asset.",
                            reply))
    return reply;
  // Read once and used for the totals, the entry list and the sections, so these agree with each
  // other.
  const std::vector<Posting> postings = postingsOf(conn, a);
  const Totals totals = totalsOf(postings);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from, a.model.get());
  const Paise closing = opening - totals.debit + totals.credit;
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  // The ledger page stops here, before any posting is classified. Its entries carry the
  // fingerprint with an "-entries" suffix, which assetVoucher accepts beside the plain one.
  if (fullLedger) {
    Json entries = Json::array();
    for (const Posting& p : postings) entries.push_back(postingJson(a, p));
    reply["ledger_entries"] = std::move(entries);
    reply["ledger_entries_data_fingerprint"] = a.fingerprint + "-entries";
    return reply;
  }
  // Shown in the kind's own sign: an asset's debit, capital's credit, above zero.
  const auto shown = [&](Paise p) {
    Json b = balance(p);
    // The balance itself keeps the books' sign. An asset standing at -100000 paise displays as
    // 1000.00, and one that has gone into credit displays below zero.
    b["display_amount"] = moneyText(k.capital ? p : -p);
    return b;
  };
  reply["display_basis"] = k.capital ? "Cr" : "Dr";
  reply["display_balances"] = {{"opening", shown(opening)}, {"closing", shown(closing)}};

  // Each posting's row and section: a line against depreciation is depreciation (or its reversal), one against
  // another ledger of the same kind a transfer, anything else other.
  std::map<std::string, bool> sameKind;
  // Answers are remembered by ledger name, as the same other ledger tends to recur across
  // postings. A name with no row found is remembered as not of this kind.
  const auto isSameKind = [&](const std::string& name) {
    const auto it = sameKind.find(name);
    if (it != sameKind.end()) return it->second;
    bool same = false;
    std::vector<TextRow> parents;
    if (!shared)
      parents = stored_rows::textRows(conn, "SELECT parent FROM books_ledgers($1) WHERE name = $2 LIMIT 1", {a.company, name});
    else if (const auto p = shared->parentOf.find(name); p != shared->parentOf.end())
      parents.push_back(TextRow{p->second});
    // Builds a small Ask holding just what rootAmong needs: the name, its parent, the known flag,
    // without which it answers "", and this Ask's model to climb with.
    for (const TextRow& r : parents)
      same = !rootAmong(conn, Ask{a.company, {}, {}, {}, name, r[0].value_or(""), {}, {}, {}, false, true, {}, a.model}, k.roots).empty();
    return sameKind[name] = same;
  };
  struct Section {
    Paise paise = 0;
    Json rows = Json::array();
  };
  std::map<std::string, std::map<std::string, Section>> rows;  // row key -> section key
  for (const Posting& p : postings) {
    const bool debit = p.paise < 0;
    bool depreciation = false, transfer = false;
    for (const Json& o : p.details.others)
      if (o.is_string()) {
        // Every other ledger on the voucher is looked at, and one match is enough to mark the
        // whole line. Capital has no depreciation, so there the name means nothing special.
        depreciation = depreciation || (!k.capital && o.get<std::string>() == "Depreciation");
        transfer = transfer || isSameKind(o.get<std::string>());
      }
    // For an asset `capital` is false, so a debit grows it; for capital it is true, so a credit
    // does. A zero line counts as a credit here, but adds nothing to the amounts.
    const bool grows = debit != k.capital;  // an asset grows by a debit, capital by a credit
    std::string row = grows ? "additions" : "reductions";
    // Depreciation outranks a transfer: a line whose voucher names both "Depreciation" and another
    // asset goes wholly to depreciation. A debit to the asset against it is the reversal.
    if (depreciation) row = grows ? "depreciation_reversal" : "depreciation";
    Section& s = rows[row][depreciation ? "depreciation" : transfer ? "transfers" : "other"];
    s.paise += std::llabs(p.paise);
    s.rows.push_back(postingJson(a, p));
  }
  // Turns chosen sections of one row into JSON and sums them. It copies the section rows, because
  // the same key is asked for again when the movement is built.
  const auto block = [&](const std::string& key, const std::vector<std::pair<std::string, std::string>>& sections) {
    Paise total = 0;
    Json list = Json::array();
    for (const auto& [skey, label] : sections) {
      // The lookup creates a missing section, so a section without postings is still listed, with
      // a zero amount and an empty array.
      Section& s = rows[key][skey];
      total += s.paise;
      list.push_back(Json{{"key", skey}, {"label", label}, {"amount", moneyText(s.paise)}, {"rows", s.rows}});
    }
    return Json{{"amount", moneyText(total)}, {"sections", std::move(list)}};
  };
  const std::vector<std::pair<std::string, std::string>> plain{{"transfers", "Transfers"}, {"other", "Other"}};
  const std::vector<std::pair<std::string, std::string>> dep{{"depreciation", "Depreciation"}};
  const char* grow = k.capital ? "Cr" : "Dr";
  const char* shrink = k.capital ? "Dr" : "Cr";
  Json summary = Json::array();
  const auto summaryRow = [&](const char* key, const char* label, const char* prefix, const char* direction,
                              const std::vector<std::pair<std::string, std::string>>& sections) {
    Json r = block(key, sections);
    r["key"] = key;
    r["label"] = label;
    r["prefix"] = prefix;
    r["direction"] = direction;
    summary.push_back(std::move(r));
  };
  summaryRow("additions", "Additions", "+ ", grow, plain);
  if (!k.capital) {
    summaryRow("depreciation", "Depreciation", "\xE2\x88\x92 ", shrink, dep);
    // The emptiness test must come before block is called for this key, since block creates the
    // sections it looks up and the row would then no longer be empty.
    if (!rows["depreciation_reversal"].empty()) summaryRow("depreciation_reversal", "Depreciation reversed", "+ ", grow, dep);
  }
  summaryRow("reductions", k.capital ? "Drawings and reductions" : "Reductions", "\xE2\x88\x92 ", shrink, plain);
  // When `repeated` is set, the first section that has rows gets its first row a second time, its
  // amount unchanged; clearing the flag limits this to one duplicate.
  for (Json& row : summary)
    for (Json& section : row["sections"])
      if (repeated && !section["rows"].empty()) {
        section["rows"].push_back(section["rows"][0]);
        repeated = false;
      }
  reply["summary_rows"] = std::move(summary);
  // The movement: every addition, and every reduction with depreciation among its sections.
  Json reductions = block("reductions", plain);
  if (!k.capital) {
    Json dep = block("depreciation", {{"depreciation", "Depreciation"}});
    Json& list = reductions["sections"];
    // Position 1 puts depreciation between transfers and other. The total set by block covered
    // just those two, so it is worked out again below with depreciation included.
    list.insert(list.begin() + 1, dep["sections"][0]);
    reductions["amount"] = moneyText(rows["reductions"]["transfers"].paise + rows["reductions"]["other"].paise +
                                 rows["depreciation"]["depreciation"].paise);
  }
  reply["movement"] = {{"additions", block("additions", plain)}, {"reductions", std::move(reductions)}};
  reply["data_fingerprint"] = a.fingerprint;
  return reply;
}

// One posting's voucher as the ledger sees it: the voucher's every line, the posting's own marked. A drill
// naming another books version is answered "changed"; a posting that is not this ledger's, or lies outside
// the period, "unavailable".
const char* const kVoucherHeadSql =
    "SELECT voucher_day, coalesce(row->>'voucher_type', ''), coalesce(row->>'voucher_number', '') FROM books_stored($1, 'vouchers')"
    " WHERE key = $2 AND voucher_day IS NOT NULL ORDER BY id DESC LIMIT 1";
// A voucher's lines are found by its guid in `scope`, and the id order gives the drill a steady
// sequence.
const char* const kVoucherLinesSql =
    "SELECT id::text, coalesce(line_ledger, ''), coalesce(line_paise, 0)::text FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE scope = $2 ORDER BY id";

Json assetVoucher(pg_conn* conn, const Json& request, const AssetKind& k) {
  const Ask a = readAsk(conn, request);
  const std::string voucher = field(request, "voucher_guid"), entry = field(request, "entry_id");
  Json reply{{"selections", a.selections}, {"company_guid", a.company}, {"ledger_guid", a.guid}, {"period_from", a.from},
             {"period_to", a.to}, {"exact_voucher_guid", voucher}};
  const std::string parent = field(request, "parent_data_fingerprint");
  // The drill may be opened from the summary or from the entry list, so both forms of the current
  // fingerprint are accepted. This comes before the identity check: with stale books the answer is
  // "changed", whatever the ledger is.
  if (parent != a.fingerprint && parent != a.fingerprint + "-entries") {
    reply["state"] = "changed";
    return reply;
  }
  // A scratch object takes the identity, so its state and identity block do not end up in this
  // reply; just the reason is copied over.
  Json identity;
  if (!balanceSheetIdentity(conn, a, k.kind, k.roots, "This ledger is not of this kind.", identity)) {
    reply["state"] = "unavailable";
    reply["reason"] = identity["reason"];
    return reply;
  }
  const std::vector<TextRow> head = stored_rows::textRows(conn, kVoucherHeadSql, {a.company, voucher});
  // With no voucher head the date stays empty and sorts before the period's first day, so the
  // check below returns before head[0] is read again.
  const std::string date = head.empty() ? std::string() : head[0][0].value_or("");
  // A zero line has neither side and gives JSON null.
  const auto side = [](Paise p) { return p < 0 ? Json("Dr") : p > 0 ? Json("Cr") : Json(); };
  Json entries = Json::array(), selected;
  for (const TextRow& r : stored_rows::textRows(conn, kVoucherLinesSql, {a.company, voucher})) {
    const Paise p = paiseOf(r[2]);
    // Both the line's id and its ledger name must match, so an entry id that belongs to another
    // ledger of the same voucher is not marked.
    const bool mine = r[0].value_or("") == entry && r[1].value_or("") == a.name;
    entries.push_back(Json{{"entry_id", r[0].value_or("")}, {"ledger_name", r[1].value_or("")}, {"amount", moneyText(std::llabs(p))},
                           {"direction", side(p)}, {"selected", mine}});
    if (mine)
      selected = Json{{"entry_id", entry}, {"ledger_guid", a.guid}, {"ledger_name", a.name}, {"amount", moneyText(std::llabs(p))},
                      {"direction", side(p)}};
  }
  // `selected` stays null unless a line matched. The day bounds are inclusive, so postings on the
  // first and last day pass.
  if (selected.is_null() || date < a.from || date > a.to) {
    reply["state"] = "unavailable";
    reply["reason"] = "This posting is not in the ledger for the period.";
    return reply;
  }
  reply["state"] = "available";
  reply["voucher_presentation"] = {{"voucher_guid", voucher}, {"voucher_date", date}, {"voucher_type", head[0][1].value_or("")},
                                   {"voucher_number", head[0][2].value_or("")}, {"selected", std::move(selected)},
                                   {"entries", std::move(entries)}};
  return reply;
}

// The Fixed Assets group: every ledger under it read as its own snapshot, their movement lines summed with
// the transfers between members kept apart (they net to zero within the group), and each member's closing.
const char* const kMembersSql =
    "SELECT ledger_guid, name, parent, is_revenue::text, coalesce(nature, '') FROM books_ledgers($1) ORDER BY id DESC";

// A money text of ours ("-12.05") back to paise, exactly.
Paise paiseOfMoney(const Json& v) {
  // Reads "-12.05" as a sign, 12 and 05, giving -(1200 + 5) = -1205. Taking the sign off first
  // matters for "-0.05", where the whole part is 0 and could not carry it.
  const std::string t = json::toStd(json::text(v));
  const bool negative = !t.empty() && t[0] == '-';
  const std::string digits = negative ? t.substr(1) : t;
  const auto dot = digits.find('.');
  // Expects plain digits: strtoll stops at the first other character, so grouping commas would cut
  // the number short. Empty text gives zero.
  Paise whole = std::strtoll(digits.substr(0, dot).c_str(), nullptr, 10) * 100;
  // Padding then cutting to two digits makes ".5" mean 50 paise and ignores any third decimal.
  if (dot != std::string::npos) whole += std::strtoll((digits.substr(dot + 1) + "00").substr(0, 2).c_str(), nullptr, 10);
  return negative ? -whole : whole;
}

Json fixedAssetGroupSnapshot(pg_conn* conn, const Json& request) {
  const std::string company = field(request, "company_guid");
  const std::string from = day(request, "from_date"), to = day(request, "to_date");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  // Built once and read by every member: building it refuses a looping tree.
  SharedRead shared{std::make_shared<const books_model::Books>(conn, company), fingerprintOf(conn, company), {}, {}};
  // References into `shared`, which lives to the end of the function; the members' snapshots are
  // given the same object.
  const books_model::Books& model = *shared.model;
  const std::string& fingerprint = shared.fingerprint;
  Json reply{{"page_id", "group.fixed_asset.snapshot"},
             {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}}},
             {"state", "available"},
             {"identity", {{"company_guid", company}, {"kind", "fixed_asset_group"}, {"root_group", "Fixed Assets"}}},
             {"data_fingerprint", fingerprint}};
  std::map<std::string, std::pair<std::string, std::string>> members;  // guid -> name, parent (latest row)
  std::set<std::string> met;
  // Rows arrive newest first, so the first row met for a guid is its latest and decides
  // membership. A ledger since moved out of Fixed Assets is not brought back by an older row.
  for (const TextRow& r : stored_rows::textRows(conn, kMembersSql, {company})) {
    const std::string guid = r[0].value_or(""), parent = r[2].value_or("");
    // try_emplace keeps the first parent seen for a name, which is the newest. This runs for
    // ledgers outside the group as well, since a posting's other ledger can be any of them.
    if (r[1]) shared.parentOf.try_emplace(*r[1], parent);
    if (guid.empty() || !met.insert(guid).second) continue;
    // The guid is the map's key, so the stored row starts at the name; code reading it must count
    // its columns from there.
    shared.ledgers.emplace(guid, TextRow(r.begin() + 1, r.end()));
    if (parent == "Fixed Assets" || !model.firstOf(parent, {"Fixed Assets"}).empty()) members[guid] = {r[1].value_or(""), parent};
  }
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> ordered(members.begin(), members.end());
  // The members map is ordered by guid; this puts the reply's ledgers, and the rows gathered from
  // them, in order of name.
  std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.second.first < y.second.first; });
  Paise opening = 0, closing = 0, grossDebit = 0, grossCredit = 0;
  struct Line {
    Paise paise = 0;
    Json rows = Json::array();
  };
  std::map<std::string, Line> lines;
  Line transfers;
  Paise transferDebits = 0;
  Json ledgers = Json::array();
  for (const auto& [guid, np] : ordered) {
    const Json one = assetSnapshot(conn, Json{{"company_guid", company}, {"ledger_guid", guid}, {"from_date", from}, {"to_date", to}},
                                   kFixedAsset, false, false, &shared);
    // An unavailable reply has no balances or summary rows, and reading a missing key of a const
    // Json is undefined, so the state must be tested first.
    if (json::text(json::member(one, "state")) != QStringLiteral("available")) continue;
    const Paise o = paiseOfMoney(one["balances"]["opening"]["amount"]);
    const Paise c = paiseOfMoney(one["balances"]["closing"]["amount"]);
    // Signed closings are netted, while the gross figures split them by side. Closings of -500000
    // and 20000 give a net of -480000, with 5000.00 gross debit and 200.00 gross credit.
    opening += o;
    closing += c;
    (c < 0 ? grossDebit : grossCredit) += std::llabs(c);
    Json member{{"ledger_guid", guid}, {"ledger_name", np.first}, {"snapshot", {{"data_fingerprint", fingerprint}}},
                {"opening", balance(o)}, {"closing", balance(c)}};
    if (np.second != "Fixed Assets") member["group_name"] = np.second;
    ledgers.push_back(std::move(member));
    for (const Json& row : one["summary_rows"]) {
      const std::string key = json::toStd(json::text(row["key"]));
      for (const Json& section : row["sections"])
        for (Json entry : section["rows"]) {
          const std::string side = json::toStd(json::text(entry["side"]));
          // Zero lines are left out, so they cannot make a row or the transfers block appear in
          // the group's reply.
          if (side != "debit" && side != "credit") continue;
          // Posting amounts carry no sign, so these sums are sizes; the direction is told by the
          // row's key.
          const Paise p = paiseOfMoney(entry["amount"]);
          entry["ledger_name"] = np.first;
          entry["parent_data_fingerprint"] = fingerprint;
          const bool transfer = json::text(section["key"]) == QStringLiteral("transfers");
          // Transfers are pulled out of whichever row they came from, additions or reductions,
          // into one list, so neither total is swollen by moves inside the group.
          Line& into = transfer ? transfers : lines[key];
          into.paise += p;
          // A move between two members shows as a credit in one and a debit in the other. Counting
          // debits alone reports a 1000.00 transfer once, though both of its rows are listed.
          if (transfer && side == "debit") transferDebits += p;
          into.rows.push_back(std::move(entry));
        }
    }
  }
  Json summary = Json::array();
  const auto line = [&](const char* key, const char* label, const char* direction) {
    summary.push_back(Json{{"key", key}, {"label", label}, {"direction", direction}, {"amount", moneyText(lines[key].paise)},
                           {"rows", lines[key].rows}});
  };
  line("additions", "Additions", "Dr");
  // Shown just when it has rows; the other lines appear even at zero, as the lookup in `line`
  // creates an empty one.
  if (!lines["depreciation_reversal"].rows.empty()) line("depreciation_reversal", "Depreciation reversed", "Dr");
  line("depreciation", "Depreciation", "Cr");
  line("reductions", "Reductions", "Cr");
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  reply["gross_debit_balances"] = moneyText(grossDebit);
  reply["gross_credit_balances"] = moneyText(grossCredit);
  // Sides are worth showing once some member closes in credit; otherwise the members are debit or
  // nil.
  reply["show_balance_sides"] = grossCredit != 0;
  reply["show_internal_transfers"] = !transfers.rows.empty();
  // The count is taken before the array is moved into the reply on the next line, as a moved-from
  // array would no longer give it.
  reply["ledger_count"] = ledgers.size();
  reply["ledgers"] = std::move(ledgers);
  reply["summary_rows"] = std::move(summary);
  reply["internal_transfers"] = {{"amount", moneyText(transferDebits)}, {"label", "Transfers within Fixed Assets"},
                                 {"note", "Moved between the group's own ledgers: they change no total."},
                                 {"rows", std::move(transfers.rows)}};
  reply["movement_note"] = "Transfers between Fixed Assets ledgers are shown apart.";
  return reply;
}

// A root group and every group under it, by a walk over the groups alone (a loop ends the walk), and the
// company's ledgers with their groups, latest rows: cheaper than the whole books model for reads of one
// group's ledgers.
const char* const kTreeSql =
    "WITH RECURSIVE g AS (SELECT name, parent, reserved_name FROM books_groups($1)),"
    " tree(name) AS (SELECT name FROM g WHERE name = $2 OR reserved_name = $2"
    "  UNION SELECT g.name FROM g JOIN tree t ON g.parent = t.name)"
    " SELECT name FROM tree";
// DISTINCT ON keeps the first row for a guid, and id DESC makes that the latest. Postgres requires
// the ORDER BY to begin with the same expression. A row without a ledger_guid is known by its key.
const char* const kLedgerRowsSql =
    "SELECT DISTINCT ON (coalesce(row->>'ledger_guid', key)) coalesce(row->>'ledger_guid', key), coalesce(row->>'name', ''),"
    " coalesce(row->>'parent', '') FROM books_stored($1, 'ledgers')"
    " ORDER BY coalesce(row->>'ledger_guid', key), id DESC";

std::set<std::string> groupTree(pg_conn* conn, const std::string& company, const std::string& root) {
  // Starting with the root's own name means a ledger directly under it is found even if the
  // company has no group row for it. The query also matches the reserved name, so a renamed root
  // still leads to its subgroups.
  std::set<std::string> out{root};
  for (const TextRow& r : stored_rows::textRows(conn, kTreeSql, {company, root})) out.insert(r[0].value_or(""));
  return out;
}

std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company) {
  std::vector<LedgerRow> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLedgerRowsSql, {company}))
    if (r[0] && !r[0]->empty()) out.push_back({*r[0], r[1].value_or(""), r[2].value_or("")});
  return out;
}

// One Duties & Taxes ledger: credits add to it, debits reduce it; its drill groups each side by the first
// other ledger of each voucher, then by month, then the vouchers.
const AssetKind kDutiesTax{"duties_tax", {"Duties & Taxes"}, false};
// Takes the latest stored row of the ledger; a missing tax type reads as empty, and the snapshot
// then falls back on the ledger's name.
const char* const kTaxTypeSql =
    "SELECT coalesce(row->>'tax_type', '') FROM books_stored($1, 'ledgers')"
    " WHERE coalesce(row->>'ledger_guid', key) = $2 ORDER BY id DESC LIMIT 1";

std::string monthLabel(const std::string& yyyymm) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "202404" gives month 4, index 3 and "Apr 2024". The text needs at least six digits with a
  // month from 01 to 12, as the index is not checked.
  return std::string(kMonths[std::stoi(yyyymm.substr(4, 2)) - 1]) + " " + yyyymm.substr(0, 4);
}

// The rows are built member by member in place: an initializer list makes each pair a small array first, and
// a busy tax ledger's year is some 50,000 rows.
Json dutiesGroups(const Ask& a, const std::vector<Posting>& postings, int side) {  // side: 0 all, 1 credits, -1 debits
  struct Month {
    Paise credit = 0, debit = 0;
    Json rows = Json::array();
  };
  struct Party {
    Paise credit = 0, debit = 0;
    std::map<std::string, Month> months;
  };
  // Ordered maps make the output sorted: parties by name, and months by yyyymm, which is also time
  // order.
  std::map<std::string, Party> parties;
  for (const Posting& p : postings) {
    // Zero lines are dropped even when both sides are wanted, so the groups can hold fewer rows
    // than the reply's ledger_entries.
    if ((side > 0 && p.paise <= 0) || (side < 0 && p.paise >= 0) || p.paise == 0) continue;
    // The posting's amount goes to a single party, the voucher's first other ledger, and to one of
    // its months. With "Cash" first, 1800 and -500 paise in April give credit 18.00 and debit 5.00
    // for both party and month.
    Party& party = parties[firstOther(p.details.others)];
    Month& m = party.months[p.date.substr(0, 6)];
    (p.paise > 0 ? party.credit : party.debit) += std::llabs(p.paise);
    (p.paise > 0 ? m.credit : m.debit) += std::llabs(p.paise);
    Json row = Json::object();
    // The JSON object keeps its members in an ordered vector underneath; appending to it skips the
    // search for an existing key. The keys must therefore be distinct, and their order here is the
    // order in the reply.
    auto& members = static_cast<Json::object_t::Container&>(row.get_ref<Json::object_t&>());
    members.reserve(9);
    members.emplace_back("key", p.id);
    members.emplace_back("voucher_guid", p.voucher);
    members.emplace_back("entry_id", p.id);
    members.emplace_back("voucher_type", p.details.type);
    members.emplace_back("voucher_number", p.details.number);
    members.emplace_back("voucher_date", p.date);
    members.emplace_back("amount_prefix", "");
    members.emplace_back("signed_amount", moneyText(p.paise));
    members.emplace_back("amount", moneyText(std::llabs(p.paise)));
    m.rows.push_back(std::move(row));
  }
  Json out = Json::array();
  for (auto& [name, party] : parties) {
    // Month keys join the party name and the month, so the same month under two parties has
    // different keys. The rows are moved out, leaving the months empty afterwards.
    Json months = Json::array();
    for (auto& [key, m] : party.months)
      months.push_back(Json{{"key", name + ":" + key}, {"label", monthLabel(key)}, {"credit", moneyText(m.credit)}, {"debit", moneyText(m.debit)},
                            {"has_credit", m.credit != 0}, {"has_debit", m.debit != 0}, {"rows", std::move(m.rows)}});
    out.push_back(Json{{"key", name}, {"label", name}, {"credit", moneyText(party.credit)}, {"debit", moneyText(party.debit)},
                       {"has_credit", party.credit != 0}, {"has_debit", party.debit != 0}, {"months", std::move(months)}});
  }
  (void)a;
  return out;
}

Json dutiesTaxSnapshot(pg_conn* conn, const Json& request) {
  // Fills the Ask by hand from the ledger rows and the group walk, so the placement check needs no
  // books model. The parts not set here keep their defaults.
  Ask a;
  a.company = field(request, "company_guid");
  a.guid = field(request, "ledger_guid");
  a.from = day(request, "from_date");
  a.to = day(request, "to_date");
  if (a.to < a.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  a.selections = Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"from_date", a.from}, {"to_date", a.to}};
  // ledgerRows gives one row per guid, so at most one matches; with none, `known` stays at its
  // default and the reply is unavailable.
  for (const LedgerRow& l : ledgerRows(conn, a.company))
    if (l.guid == a.guid) {
      a.known = true;
      a.name = l.name;
      a.parent = l.parent;
    }
  a.fingerprint = fingerprintOf(conn, a.company);
  Json reply{{"selections", a.selections}};
  // Membership tests the ledger's direct group against the full set of groups under the root, so a
  // ledger several levels down passes too.
  if (!a.known || !groupTree(conn, a.company, "Duties & Taxes").count(a.parent)) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? "This ledger is not under Duties & Taxes." : "This ledger is not in the synced books.";
    return reply;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", "duties_tax"}, {"ledger_name", a.name},
                       {"root_group", "Duties & Taxes"}, {"group_name", a.parent}};
  const std::vector<Posting> postings = postingsOf(conn, a);
  const Totals totals = totalsOf(postings);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise closing = opening - totals.debit + totals.credit;
  // Keeps the books' sign, unlike the asset pages: tax owed is a credit and shows above zero, with
  // the label telling the side.
  const auto shown = [](Paise p) {
    Json b = balance(p);
    b["signed_display_amount"] = moneyText(p);
    b["balance_label"] = p > 0 ? "Credit balance" : p < 0 ? "Debit balance" : "Nil balance";
    return b;
  };
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  reply["display_balances"] = {{"opening", shown(opening)}, {"closing", shown(closing)}};
  reply["data_fingerprint"] = a.fingerprint;
  Json entries = Json::array();
  std::int64_t credits = 0, debits = 0;
  // Lists the zero lines too, but they raise neither count. The counts are of lines, so a voucher
  // with two credits on this ledger adds two.
  for (const Posting& p : postings) {
    Json entry = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(entry.get_ref<Json::object_t&>());
    members.reserve(7);
    members.emplace_back("company_guid", a.company);
    members.emplace_back("ledger_guid", a.guid);
    members.emplace_back("entry_id", p.id);
    members.emplace_back("voucher_guid", p.voucher);
    members.emplace_back("voucher_date", p.date);
    members.emplace_back("signed_amount", moneyText(p.paise));
    members.emplace_back("amount", moneyText(std::llabs(p.paise)));
    entries.push_back(std::move(entry));
    if (p.paise > 0) ++credits;
    if (p.paise < 0) ++debits;
  }
  reply["ledger_entries"] = std::move(entries);
  // The same postings are grouped three times because a one-sided view also drops parties and
  // months that have nothing on that side.
  reply["groups"] = {{"all", dutiesGroups(a, postings, 0)}, {"credits", dutiesGroups(a, postings, 1)}, {"debits", dutiesGroups(a, postings, -1)}};
  reply["movement"] = {{"additions", {{"amount", moneyText(totals.credit)}, {"entry_count", credits}}},
                       {"reductions", {{"amount", moneyText(totals.debit)}, {"entry_count", debits}}}};
  std::string type;
  for (const TextRow& r : stored_rows::textRows(conn, kTaxTypeSql, {a.company, a.guid})) type = r[0].value_or("");
  // The stored tax type wins once trimmed and lowercased, so " GST " becomes "gst"; one of blanks
  // alone counts as missing.
  std::string kind = QString::fromStdString(type).trimmed().toLower().toStdString();
  const QString upper = QString::fromStdString(a.name).toUpper();
  // The name is searched in upper case, so "Tds on rent" gives "tds". TDS is looked for first, so
  // a name holding both is "tds", and one with neither is "others".
  if (kind.empty()) kind = upper.contains(QLatin1String("TDS")) ? "tds" : upper.contains(QLatin1String("TCS")) ? "tcs" : "others";
  reply["tax_kind"] = kind;
  reply["show_chart"] = true;
  // The nets come from the postings already in hand and need their date order; days without
  // postings are filled in later by everyDay.
  Json story = cloud_standin::ledgerStoryChart(a.from, a.to, opening, dayNets(postings));
  Json points = textFigures(story["points"]);
  // `points` is copied here, not moved, because everyDay reads it in the same expression.
  reply["chart"] = {{"points", points}, {"daily_points", everyDay(points, a.from, a.to)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", moneyText(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  reply["explanation"] = "The opening in the books, plus the period's credits, less its debits, gives the closing book balance. "
                         "No portal liability or refund is inferred.";
  return reply;
}

}  // namespace ledger_snapshot_rows
