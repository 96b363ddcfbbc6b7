/*
 * Answers balance, ledger and voucher reads for three asset group families out of the synced books
 * in PostgreSQL. advancesMembers turns a request into the ledgers concerned, with postings,
 * opening and closing; advancesRead and advancesVoucher both start from that list, so they agree
 * on which ledgers belong. Amounts stay signed integer paise, debit negative and credit positive,
 * until they are written as text. A read hands out the fingerprint of the company's data, and a
 * voucher request has to bring the same one back before its lines are looked at.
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

// The root names the group whose tree decides membership, so it has to match the group name in the
// books exactly; the kind only travels back in the reply's identity.
const AdvancesFamily kAdvances{"advances", "Loans & Advances (Asset)", "Loans & Advances (Asset)"};
const AdvancesFamily kInvestment{"investment", "Investments", "Investments"};
const AdvancesFamily kDeposits{"deposits", "Deposits (Asset)", "Deposits (Asset)"};

const char* sideLabel(Paise p) { return p < 0 ? "Debit balance" : p > 0 ? "Credit balance" : "Nil balance"; }

// Keeps whatever balance() writes and adds the side in words, so -40000 paise is labelled "Debit
// balance" and 0 "Nil balance".
Json shownBalance(Paise p) {
  Json b = balance(p);
  b["balance_label"] = sideLabel(p);
  return b;
}

// The members asked for: the one ledger, or every ledger under the root; none when the ledger is not of
// the family (the reason then says why).
std::vector<Member> advancesMembers(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool group, std::string& reason) {
  const std::string company = field(request, "company_guid");
  const std::string from = day(request, "from_date"), to = day(request, "to_date");
  // The dates are compared as text, which follows the calendar only while both are year-first and
  // of fixed width. Equal dates pass and give a one-day period.
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  const std::set<std::string> tree = groupTree(conn, company, f.root);
  const std::string asked = field(request, "ledger_guid");
  const std::string fingerprint = fingerprintOf(conn, company);
  std::vector<Member> out;
  // Separates the two refusals further down: a ledger found in the books but outside the root's
  // tree, and one not found at all.
  bool known = false;
  for (const LedgerRow& l : ledgerRows(conn, company)) {
    if (!group && l.guid != asked) continue;
    known = true;
    if (!tree.count(l.parent)) continue;
    Member m;
    // Filled by position, so a change to the order of Ask's fields has to be repeated here.
    m.ask = Ask{company, l.guid, from, to, l.name, l.parent, {}, {}, fingerprint, false, true, {}};
    out.push_back(std::move(m));
  }
  // Only ledger scope gives a reason. A group without ledgers returns an empty list and no reason,
  // and the callers go on with zero totals.
  if (!group && out.empty())
    reason = known ? std::string("This ledger is not under ") + f.root + "." : "This ledger is not in the synced books.";
  // The name order set here is also the order of the member lists in the reply and of entries that
  // share a date.
  std::sort(out.begin(), out.end(), [](const Member& x, const Member& y) { return x.ask.name < y.ask.name; });
  for (Member& m : out) {
    m.postings = postingsOf(conn, m.ask);
    const Totals t = totalsOf(m.postings);
    m.opening = stored_rows::ledgerOpeningPaise(conn, company, m.ask.name, from);
    // Debits push the balance down and credits lift it, in line with the paise signs. An opening
    // of -50000 with 20000 debited and 30000 credited closes at -40000, still a debit balance.
    m.closing = m.opening - t.debit + t.credit;
  }
  return out;
}

// Turns the books' sign round for the reader, since a debit increases an asset: a posting of
// -25000 paise is shown as plus 25000 with the "+ " prefix, a credit as minus. A zero posting has
// no prefix.
Json advancesEntry(const Member& m, const Posting& p) {
  Json e = postingJson(m.ask, p);
  e["ledger_name"] = m.ask.name;
  const bool adds = p.paise < 0;
  e["signed_amount"] = moneyText(adds ? std::llabs(p.paise) : -std::llabs(p.paise));
  e["amount_prefix"] = p.paise == 0 ? "" : adds ? "+ " : "\xE2\x88\x92 ";
  return e;
}

// Builds the reply in two depths: with fullLedger it stops after the common head and the flat
// entry list, otherwise it adds movement, members, chart and explanations.
Json advancesRead(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool fullLedger,
                  const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  // Any scope other than "group", a missing one included, is read as a single ledger.
  const bool group = json::textIs(request, "scope", QStringLiteral("group"));
  const std::string company = field(request, "company_guid");
  Json selections{{"company_guid", company}, {"scope", group ? "group" : "ledger"}};
  if (!group) selections["ledger_guid"] = field(request, "ledger_guid");
  selections["from_date"] = day(request, "from_date");
  selections["to_date"] = day(request, "to_date");
  Json reply{{"selections", selections}};
  std::string reason;
  std::vector<Member> members = advancesMembers(conn, request, f, group, reason);
  // Past this return a ledger request has at least one member, which every use of members[0] below
  // depends on. Group scope may still have none.
  if (!reason.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = reason;
    return reply;
  }
  const std::string from = selections["from_date"], to = selections["to_date"];
  reply["state"] = "available";
  Json identity{{"company_guid", company}, {"kind", f.kind}, {"scope", group ? "group" : "ledger"}};
  if (group) identity["group_name"] = f.root;
  else {
    identity["ledger_guid"] = members[0].ask.guid;
    identity["ledger_name"] = members[0].ask.name;
  }
  reply["identity"] = std::move(identity);
  // The split sides are summed without sign while the net keeps it: closings of -30000 and 10000
  // give a net of -20000, a debit side of 30000 and a credit side of 10000.
  Paise opening = 0, closing = 0, debitClosing = 0, creditClosing = 0;
  for (const Member& m : members) {
    opening += m.opening;
    closing += m.closing;
    (m.closing < 0 ? debitClosing : creditClosing) += std::llabs(m.closing);
  }
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  if (group) {
    reply["balances"]["debit_closing"] = moneyText(debitClosing);
    reply["balances"]["credit_closing"] = moneyText(creditClosing);
  }
  reply["display_balances"] = {{"opening", shownBalance(opening)}, {"closing", shownBalance(closing)}};
  reply["data_fingerprint"] = fingerprintOf(conn, company);
  // A closing of exactly zero leaves the position null, neither receivable nor payable.
  reply["balance_position"] = closing < 0 ? Json(group ? "Net receivable" : "Receivable")
                              : closing > 0 ? Json(group ? "Net payable" : "Payable") : Json();
  // Every posting of the members in date order.
  std::vector<std::pair<const Member*, const Posting*>> all;
  // The pairs point into members and their postings, so members must not grow, shrink or be
  // reordered while this list is in use.
  for (const Member& m : members)
    for (const Posting& p : m.postings) all.emplace_back(&m, &p);
  // Stability matters: entries of one date stay in member name order, and within a member in the
  // order its postings were read.
  std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.second->date < y.second->date; });
  if (fullLedger) {
    Json entries = Json::array();
    for (const auto& [m, p] : all) entries.push_back(advancesEntry(*m, *p));
    reply["ledger_entries"] = std::move(entries);
    return reply;
  }
  Paise added = 0, reduced = 0;
  Json addRows = Json::array(), reduceRows = Json::array();
  // Nets per date across the members, kept by the map in date order for the chart. A day whose
  // debits and credits cancel still has its entry, with 0.
  std::map<std::string, Paise> days;
  for (const auto& [m, p] : all) {
    days[p->date] += p->paise;
    // A zero posting goes into neither list, though it does appear among the full ledger's
    // entries.
    if (p->paise < 0) {
      added += -p->paise;
      addRows.push_back(advancesEntry(*m, *p));
    } else if (p->paise > 0) {
      reduced += p->paise;
      reduceRows.push_back(advancesEntry(*m, *p));
    }
  }
  // Party months are worked out for one ledger by its name, so group scope gets an empty array
  // instead.
  const auto groups = [&](const char* side) {
    return group ? Json::array() : cloud_standin::ledgerPartyMonths(conn, company, members[0].ask.name, from, to, side);
  };
  reply["movement"] = {{"additions", {{"amount", moneyText(added)}, {"rows", std::move(addRows)}, {"groups", groups("debit")}}},
                       {"reductions", {{"amount", moneyText(reduced)}, {"rows", std::move(reduceRows)}, {"groups", groups("credit")}}}};
  if (group) {
    Json list = Json::array(), active = Json::array(), nil = Json::array();
    for (const Member& m : members) {
      Json row{{"ledger_guid", m.ask.guid}, {"ledger_name", m.ask.name}, {"closing", shownBalance(m.closing)}};
      // Copied here because the same row is moved into the active or nil list straight after.
      list.push_back(row);
      (m.closing == 0 ? nil : active).push_back(std::move(row));
    }
    reply["member_count"] = members.size();
    reply["members"] = std::move(list);
    // With this switch the first active member becomes its bare name instead of an object; the
    // full members list keeps its objects.
    if (sw.memberRowAsText && !active.empty()) active[0] = active[0]["ledger_name"];
    if (!sw.groupWithoutMemberLists) {
      reply["active_members"] = std::move(active);
      reply["nil_members"] = std::move(nil);
    }
    // The split says something only when both sides hold money; with one side at zero it would
    // repeat the net closing.
    reply["show_balance_split"] = debitClosing != 0 && creditClosing != 0;
  }
  // The chart over the day nets, an asset read on its debit side.
  std::vector<std::pair<std::string, Paise>> nets(days.begin(), days.end());
  Json story = cloud_standin::ledgerStoryChart(from, to, opening, nets);
  Json points = textFigures(story["points"]);
  // The side codes are replaced before everyDay reads the points, so the daily points are made
  // from the worded labels. Anything but "Dr" or "Cr" becomes nil.
  for (Json& pt : points) pt["balance_side_label"] = pt["balance_side_label"] == "Dr" ? "Debit balance" : pt["balance_side_label"] == "Cr" ? "Credit balance" : "Nil balance";
  // Has to run before points is moved into the reply on the next statement.
  Json daily = everyDay(points, from, to);
  // The maximum comes as a floating-point amount and is rounded to whole paise, not cut: 0.29 *
  // 100 comes out just under 29, and truncation would lose a paisa.
  reply["chart"] = {{"points", std::move(points)}, {"daily_points", std::move(daily)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", moneyText(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  reply["explanation"] = std::string("The balance in the books: the opening with every debit added and every credit taken off, ") +
                         (group ? std::string("over every ledger under ") + f.root + " and its subgroups." : std::string("for this ledger."));
  // Keys are dotted paths into the reply. The table is the same for both scopes, so it also
  // describes members that only a group reply carries.
  reply["field_info"] = {{"balance_position", "Which side the closing stands on."},
                         {"display_balances", "Opening and closing as the books carry them, with their side."},
                         {"movement.additions", "Debits in the period: amounts given or added."},
                         {"movement.reductions", "Credits in the period: amounts received back or taken off."},
                         {"members", "Every ledger of the group with its closing."},
                         {"member_count", "The ledgers under the group, its subgroups included."},
                         {"balances.debit_closing", "The closings on the debit side, added up."},
                         {"balances.credit_closing", "The closings on the credit side, added up."},
                         {"chart", "Each day's closing balance."},
                         {"ledger_entries", "Every entry of the period, in date order."}};
  return reply;
}

// One entry's voucher with its every line, the tapped one selected.
Json advancesVoucher(pg_conn* conn, const Json& request, const AdvancesFamily& f) {
  const bool group = json::textIs(request, "scope", QStringLiteral("group"));
  const std::string company = field(request, "company_guid");
  const std::string voucher = field(request, "voucher_guid"), entry = field(request, "entry_id");
  Json selections{{"company_guid", company}, {"scope", group ? "group" : "ledger"}};
  if (!group) selections["ledger_guid"] = field(request, "ledger_guid");
  selections["from_date"] = day(request, "from_date");
  selections["to_date"] = day(request, "to_date");
  Json reply{{"selections", selections}, {"company_guid", company}, {"exact_voucher_guid", voucher}};
  // Checked before any voucher is read: when the books have changed since the parent read, the
  // reply says so and carries no figures.
  if (field(request, "parent_data_fingerprint") != fingerprintOf(conn, company)) {
    reply["state"] = "changed";
    return reply;
  }
  std::string reason;
  const std::vector<Member> members = advancesMembers(conn, request, f, group, reason);
  // Voucher lines are matched to members by ledger name. The pointers lead into members, which
  // therefore has to outlive the map.
  std::map<std::string, const Member*> byName;
  for (const Member& m : members) byName[m.ask.name] = &m;
  const std::vector<TextRow> head = stored_rows::textRows(conn, kVoucherHeadSql, {company, voucher});
  // A voucher that isn't found leaves the date empty, which sorts before any real from_date. The
  // check below then refuses it, and head[0] is not reached.
  const std::string date = head.empty() ? std::string() : head[0][0].value_or("");
  const auto side = [](Paise p) { return p < 0 ? Json("Dr") : p > 0 ? Json("Cr") : Json(); };
  Json entries = Json::array(), selected;
  for (const TextRow& r : stored_rows::textRows(conn, kVoucherLinesSql, {company, voucher})) {
    const Paise p = paiseOf(r[2]);
    const auto it = byName.find(r[1].value_or(""));
    // The entry id alone is not enough: its ledger must also be among the members, so an entry on
    // a ledger outside the family is not selected.
    const bool mine = r[0].value_or("") == entry && it != byName.end();
    // Lines on other ledgers are listed too, so the whole voucher shows. Amounts are unsigned,
    // with the side given by direction, null for zero.
    entries.push_back(Json{{"entry_id", r[0].value_or("")}, {"ledger_name", r[1].value_or("")}, {"amount", moneyText(std::llabs(p))},
                           {"direction", side(p)}, {"selected", mine}});
    if (mine)
      selected = Json{{"entry_id", entry}, {"ledger_guid", it->second->ask.guid}, {"ledger_name", it->second->ask.name},
                      {"amount", moneyText(std::llabs(p))}};
  }
  // Both ends of the period count as inside. An entry that belongs to a member but is dated
  // outside the period gets the same refusal as an unknown one.
  if (selected.is_null() || date < selections["from_date"].get<std::string>() || date > selections["to_date"].get<std::string>()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This entry is not in the ledger for the period.";
    return reply;
  }
  reply["state"] = "available";
  reply["voucher_presentation"] = {{"voucher_guid", voucher}, {"voucher_date", date}, {"voucher_type", head[0][1].value_or("")},
                                   {"voucher_number", head[0][2].value_or("")}, {"selected", std::move(selected)},
                                   {"entries", std::move(entries)}};
  return reply;
}

}  // namespace ledger_snapshot_rows
