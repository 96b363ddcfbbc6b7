/*
 * Answers read calls that each show one stored voucher as a page of JSON, with one call for each
 * base voucher type in a table. A request is checked, the voucher's row is found and its state and
 * type are tested; then its child rows are loaded into one Voucher, a function for the type fills
 * the reply, and the test switches alter it last. Bad requests and unknown vouchers are thrown as
 * refusals, while a voucher that exists but cannot be shown gets a normal reply with a reason.
 * Sums are kept in whole paise and written as decimal text.
 */
#include "standins/cloud/ingest/voucher_snapshots.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

namespace cloud_standin {

// A named namespace, not an anonymous one: unity builds put this file beside others with helpers of these names.
namespace voucher_snapshot_replies {

using stored_rows::text;

struct Page {
  const char* call;
  const char* pageId;
  const char* root;  // the base type the page reads
};
// The root texts are compared with the base type the books give and again when voucherSnapshot
// picks the page function, so a new row also needs a branch there; without one it would fall
// through to the stock journal page. copiedList chooses by the same texts.
const Page kPages[] = {
    {"getFinalContraVoucherSnapshot", "contra.voucher_snapshot", "Contra"},
    {"getFinalJournalVoucherSnapshot", "journal.voucher_snapshot", "Journal"},
    {"getFinalCreditNoteVoucherSnapshot", "credit_note.voucher_snapshot", "Credit Note"},
    {"getFinalDebitNoteVoucherSnapshot", "debit_note.voucher_snapshot", "Debit Note"},
    {"getFinalPaymentVoucherSnapshot", "payment.voucher_snapshot", "Payment"},
    {"getFinalPurchaseVoucherSnapshot", "purchase.voucher_snapshot", "Purchase"},
    {"getFinalReceiptVoucherSnapshot", "receipt.voucher_snapshot", "Receipt"},
    {"getFinalStockJournalVoucherSnapshot", "stock_journal.voucher_snapshot", "Stock Journal"},
};

std::optional<std::int64_t> paise(const Json& row, const char* key) {
  const auto it = row.find(key);
  // A missing, null or text amount gives no value, which keeps "Not recorded" apart from a true
  // zero.
  if (it == row.end() || !it->is_number()) return std::nullopt;
  // Rounding is needed because a double seldom holds a decimal exactly: 19.99 times 100 comes out
  // just under 1999, and plain truncation would lose a paisa.
  return std::llround(it->get<double>() * 100.0);
}

// Paise as the exact decimal text of rupees: 123456 -> "1234.56", -5 -> "-0.05".
std::string exact(std::int64_t p) {
  // The sign is taken off first and written by hand, because -5 / 100 is 0 in whole numbers and
  // the minus would be lost.
  const std::int64_t a = p < 0 ? -p : p;
  std::string paisePart = std::to_string(a % 100);
  // Keeps two decimals: 1005 paise must read "10.05", not "10.5".
  if (paisePart.size() < 2) paisePart.insert(0, "0");
  return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + paisePart;
}
// An amount that was not recorded becomes null in the reply, never "0.00". The next helper does
// the same but drops the sign.
Json exactOr(std::optional<std::int64_t> p) { return p ? Json(exact(*p)) : Json(nullptr); }
Json absOr(std::optional<std::int64_t> p) { return p ? Json(exact(*p < 0 ? -*p : *p)) : Json(nullptr); }

// Tally's sign: a debit is negative.
const char* sideOf(std::optional<std::int64_t> p) {
  if (!p) return "Not recorded";
  return *p < 0 ? "Debit" : *p > 0 ? "Credit" : "Zero";
}

// Reads a flag however the row holds it: true, a number other than 0, or exactly "1", "true" or
// "Yes". Anything else, including null, a missing key or "yes", counts as not set.
bool stored(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return false;
  return (it->is_boolean() && it->get<bool>()) || (it->is_number() && it->get<double>() != 0) ||
         (it->is_string() && (*it == "1" || *it == "true" || *it == "Yes"));
}

// One voucher read once: its rows, and the ledgers it names with their groups.
struct Voucher {
  // The store and the books are held by reference, so both must outlive the Voucher;
  // voucherSnapshot keeps them for the whole call.
  IngestStore& store;
  const books_model::Books& books;
  std::string company, guid;
  Json header = Json::object();
  Json ledgerRows = Json::array(), billRows = Json::array(), stockRows = Json::array(), batchRows = Json::array();
  // Ledgers looked up so far, by name. A name the company does not have is kept as an empty value,
  // so it too is looked up once.
  std::map<std::string, std::optional<Json>> ledgers = {};

  // The reference stays good while more names are added, since a std::map does not move its
  // entries. ledgerLines relies on this.
  const std::optional<Json>& ledger(const std::string& name) {
    auto it = ledgers.find(name);
    if (it == ledgers.end()) it = ledgers.emplace(name, store.rowNamed(company, "ledgers", name)).first;
    return it->second;
  }
  // Empty when the ledger is unknown or has no parent; callers test for that before they ask the
  // books about the group.
  std::string groupOf(const std::string& name) {
    const auto& l = ledger(name);
    return l ? text(*l, "parent") : std::string();
  }
  bool cashOrBank(const std::string& name) {
    const std::string g = groupOf(name);
    return !g.empty() && (books.under(g, "Cash-in-Hand") || books.under(g, "Bank Accounts") || books.under(g, "Bank OD A/c"));
  }
  // Starts a line with its id and owners. The callers' prefixes, L for ledger, B for bill, S for
  // stock and T for batch, keep ids apart within a voucher, and the numbers follow the order of
  // the rows from 1: the second bill line ends in ":B2".
  Json line(const std::string& id) const {
    Json l = Json::object();
    l["id"] = guid + ":" + id;
    l["company_guid"] = company;
    l["voucher_guid"] = guid;
    return l;
  }

  // Every ledger line with the fields any page reads of it.
  Json ledgerLines() {
    Json out = Json::array();
    std::size_t n = 0;
    for (const Json& r : ledgerRows) {
      const std::string name = text(r, "ledger_name");
      const std::optional<std::int64_t> p = paise(r, "amount");
      Json l = line("L" + std::to_string(++n));
      l["ledger_name"] = name;
      const std::string group = groupOf(name);
      std::string path, reserved;
      // The conditional yields a temporary, which this reference keeps alive to the end of the
      // loop body. A ledger without a group gets an empty chain, and its path and reserved group
      // become null.
      const auto& chain = group.empty() ? std::vector<books_model::Link>{} : books.chain(group);
      // The path is written from the chain's last link to its first, so links A, B, C read "C > B
      // > A". The reserved group is searched the other way, and the first link that has one wins.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : " > ") + it->name;
      for (const auto& link : chain)
        if (reserved.empty() && !link.reserved.empty()) reserved = link.reserved;
      l["group_path"] = path.empty() ? Json(nullptr) : Json(path);
      l["root_name"] = group.empty() ? Json(nullptr) : Json(group);
      l["reserved_group"] = reserved.empty() ? Json(nullptr) : Json(reserved);
      const auto& master = ledger(name);
      l["resolved_ledger_guid"] = master ? Json(text(*master, "ledger_guid")) : Json(nullptr);
      // Turned into a real boolean here, because note and purchase compare this field with true.
      l["is_party_ledger"] = stored(r, "is_party_ledger");
      l["side"] = sideOf(p);
      // The signed amount keeps Tally's sign, so a debit of 500 is "-500.00"; the absolute and
      // display amounts are both "500.00".
      l["amount"] = exactOr(p);
      l["absolute_amount"] = absOr(p);
      l["display_amount"] = absOr(p);
      out.push_back(std::move(l));
    }
    return out;
  }

  Json billLines() {
    Json out = Json::array();
    std::size_t n = 0;
    for (const Json& r : billRows) {
      const std::optional<std::int64_t> p = paise(r, "amount");
      Json l = line("B" + std::to_string(++n));
      l["side"] = sideOf(p);
      l["absolute_amount"] = absOr(p);
      l["display_amount"] = absOr(p);
      l["bill_name"] = text(r, "bill_name");
      l["bill_type"] = text(r, "bill_type");
      l["ledger_name"] = text(r, "ledger_name");
      out.push_back(std::move(l));
    }
    return out;
  }
};

// Adds the absolute amounts of one side in paise, reading them back from their text. Call it with
// "Debit" or "Credit": lines on those sides have an amount, while a "Not recorded" line holds
// null, which cannot be read as a string.
std::int64_t sumOf(const Json& lines, const char* side) {
  std::int64_t s = 0;
  for (const Json& l : lines)
    if (l["side"] == side) s += std::llround(std::stod(l["absolute_amount"].get<std::string>()) * 100.0);
  return s;
}

// Copies the chosen lines in their order and gives an empty array when none fits. The test is
// handed the element itself, not a copy, and purchase depends on that when it compares addresses.
Json listWhere(const Json& lines, const std::function<bool(const Json&)>& keep) {
  Json out = Json::array();
  for (const Json& l : lines)
    if (keep(l)) out.push_back(l);
  return out;
}

void contra(Voucher& v, Json& r) {
  Json ledger = v.ledgerLines();
  // Established: one cash or bank line credited and one debited by the same amount.
  const Json* from = nullptr;
  // These pointers lead into the ledger array, so no line may be added to it while they are in
  // use.
  const Json* to = nullptr;
  int credits = 0, debits = 0;
  for (const Json& l : ledger) {
    if (!v.cashOrBank(l["ledger_name"].get<std::string>())) continue;
    // The pointer keeps the last match, which is why it is read only when the count is exactly 1.
    if (l["side"] == "Credit") ++credits, from = &l;
    if (l["side"] == "Debit") ++debits, to = &l;
  }
  // The counts are tested first, so a null pointer is never followed. Bank credited 500 and cash
  // debited 500 is a transfer; bank credited 500 with cash debited 490 and charges of 10 is not,
  // as the two amounts differ.
  const bool established = credits == 1 && debits == 1 && from->at("absolute_amount") == to->at("absolute_amount");
  // Copied out before the loop below writes into the same lines.
  const Json amount = established ? from->at("absolute_amount") : Json(nullptr);
  for (Json& l : ledger)
    l["direction"] = established && l["side"] == "Credit" ? "From" : established && l["side"] == "Debit" ? "To" : "Original entry";
  const Json bills = v.billLines();
  r["title"] = established ? "Money moved between your own accounts" : "Contra entries as recorded";
  r["amount_label"] = "Amount transferred";
  r["basis"] = established ? "One cash or bank account was credited and one debited by the same amount."
                           : "The entries do not show one account paying another by one amount.";
  r["note"] = "Each entry as the voucher records it.";
  r["entry_info"] = "The entry as recorded; the ledger's group is the one synced now.";
  r["bill_info"] = "The bill allocation as recorded in this voucher.";
  r["about_amount"] = "The amount is the credited cash or bank line when one account paid another.";
  r["about_scope"] = "This voucher only.";
  r["limitations"] = "Clearing dates and bank statements are not read.";
  r["transfer_established"] = established;
  r["transfer_amount"] = amount;
  r["voucher_foot"] = exact(sumOf(ledger, "Debit"));
  r["ledger"] = ledger;
  // The same lines once more under a second key; copiedList names this one as the copy for a
  // contra.
  r["accounts"] = ledger;
  r["account_count"] = ledger.size();
  r["bills"] = bills;
  r["bill_count"] = bills.size();
}

void journal(Voucher& v, Json& r) {
  const Json ledger = v.ledgerLines();
  const Json debits = listWhere(ledger, [](const Json& l) { return l["side"] == "Debit"; });
  const Json credits = listWhere(ledger, [](const Json& l) { return l["side"] == "Credit"; });
  // Takes the lines with a zero or missing amount, so each ledger line lands in exactly one of the
  // three lists and the counts add up to the whole.
  const Json others = listWhere(ledger, [](const Json& l) { return l["side"] == "Zero" || l["side"] == "Not recorded"; });
  const Json bills = v.billLines();
  bool cash = false;
  for (const Json& l : ledger) cash = cash || v.cashOrBank(l["ledger_name"].get<std::string>());
  r["title"] = "Journal entries as recorded";
  r["pattern"] = std::to_string(debits.size()) + " debit and " + std::to_string(credits.size()) + " credit entries";
  r["cash_note"] = cash ? "A cash or bank ledger is part of this journal." : "No cash or bank ledger is part of this journal.";
  r["note"] = "Each entry as the voucher records it.";
  r["entry_info"] = "The entry as recorded; the ledger's group is the one synced now.";
  r["bill_info"] = "The bill allocation as recorded in this voucher.";
  r["about_amount"] = "Totals add the recorded debit and credit entries.";
  r["ledger"] = ledger;
  r["debits"] = debits;
  r["credits"] = credits;
  r["other_entries"] = others;
  r["bills"] = bills;
  r["debit_count"] = debits.size();
  r["credit_count"] = credits.size();
  r["other_count"] = others.size();
  r["bill_count"] = bills.size();
  r["debit_total"] = exact(sumOf(ledger, "Debit"));
  r["credit_total"] = exact(sumOf(ledger, "Credit"));
  r["voucher_foot"] = exact(sumOf(ledger, "Debit"));
}

// Serves both credit and debit notes; family is the base type and changes the labels and the
// context text, not the way the lines are read.
void note(Voucher& v, Json& r, const std::string& family) {
  const Json ledger = v.ledgerLines();
  const Json partyLines = listWhere(ledger, [](const Json& l) { return l["is_party_ledger"] == true; });
  const Json bills = v.billLines();
  Json inventory = Json::array();
  std::size_t n = 0;
  for (const Json& s : v.stockRows) {
    const std::optional<std::int64_t> p = paise(s, "amount");
    Json l = v.line("S" + std::to_string(++n));
    l["side"] = sideOf(p);
    l["absolute_amount"] = absOr(p);
    l["stock_item_name"] = text(s, "stock_item_name");
    // The billed quantity is shown, and the actual one stands in when no billed quantity is
    // recorded.
    l["quantity"] = text(s, "billed_qty").empty() ? text(s, "actual_qty") : text(s, "billed_qty");
    l["rate"] = text(s, "rate");
    inventory.push_back(std::move(l));
  }
  const std::string partyName = text(v.header, "party_name");
  // The party's own line is given when there is exactly one. With none or several, party and
  // party_amount are null, and party_lines still shows what was found.
  const Json party = partyLines.size() == 1 ? partyLines[0] : Json(nullptr);
  r["family"] = family;
  r["party_name"] = partyName;
  r["party_group"] = partyName.empty() ? std::string() : v.groupOf(partyName);
  r["amount_label"] = family == "Credit Note" ? "Credited to the party" : "Debited to the party";
  r["party_amount"] = party.is_object() ? party["absolute_amount"] : Json(nullptr);
  r["posting_context"] = family == "Credit Note" ? "Sales return or allowance" : "Purchase return or charge";
  r["about_context"] = "The posting context comes from the note's type and its ledgers.";
  r["about_groups"] = "Groups are the ones synced now, not those when the note was made.";
  r["about_amount"] = "The party amount is the party's own line on the note.";
  r["about_items"] = "Items as the note records them.";
  r["about_bills"] = "Bill allocations as the note records them.";
  r["party"] = party;
  r["party_lines"] = partyLines;
  r["ledger"] = ledger;
  r["inventory"] = inventory;
  r["bills"] = bills;
  r["bill_count"] = bills.size();
  r["voucher_foot"] = exact(sumOf(ledger, "Debit"));
}

void payment(Voucher& v, Json& r) {
  const Json ledger = v.ledgerLines();
  // The money leaves through credited cash or bank lines. A supplier debited 1000 and a bank
  // credited 1000 gives one source and a paid amount of "1000.00".
  const Json sources = listWhere(ledger, [&](const Json& l) {
    return l["side"] == "Credit" && v.cashOrBank(l["ledger_name"].get<std::string>());
  });
  const Json debits = listWhere(ledger, [](const Json& l) { return l["side"] == "Debit"; });
  const Json bills = v.billLines();
  r["title"] = "Money paid out";
  r["amount_label"] = "Amount paid";
  // Null when no cash or bank line is credited: a "0.00" would claim that nothing was paid, where
  // the voucher just does not show from which account.
  r["paid_amount"] = sources.empty() ? Json(nullptr) : Json(exact(sumOf(sources, "Credit")));
  r["voucher_foot"] = exact(sumOf(ledger, "Debit"));
  r["sources"] = sources;
  r["source_count"] = sources.size();
  r["debits"] = debits;
  r["debit_count"] = debits.size();
  r["bills"] = bills;
  r["bill_count"] = bills.size();
  r["ledger"] = ledger;
  r["source_basis"] = "Paid-from accounts are the credited cash and bank ledgers.";
  r["note"] = "As recorded in this voucher.";
  r["about_amount"] = "The paid amount adds the credited cash and bank lines.";
}

void receipt(Voucher& v, Json& r) {
  const Json ledger = v.ledgerLines();
  const auto cash = [&](const Json& l) { return v.cashOrBank(l["ledger_name"].get<std::string>()); };
  // The mirror of a payment: money arrives on debited cash or bank lines. This list and the next
  // three split the debit and credit lines by side and by cash or not; zero and unrecorded lines
  // are seen only in the full ledger list.
  const Json sources = listWhere(ledger, [&](const Json& l) { return l["side"] == "Debit" && cash(l); });
  const Json credits = listWhere(ledger, [&](const Json& l) { return l["side"] == "Credit" && !cash(l); });
  const Json others = listWhere(ledger, [&](const Json& l) { return l["side"] == "Debit" && !cash(l); });
  const Json bankCredits = listWhere(ledger, [&](const Json& l) { return l["side"] == "Credit" && cash(l); });
  const Json bills = v.billLines();
  // The shape of a payment received short: the customer credited 1000, the bank debited 980 and a
  // discount debited 20. The counterpart_note_kind key is present in that case alone.
  const bool deduction = credits.size() == 1 && sources.size() == 1 && others.size() == 1;
  const std::string party = text(v.header, "party_name");
  if (!party.empty()) r["party_name"] = party;
  r["amount_label"] = "Amount received";
  r["received_amount"] = sources.empty() ? Json(nullptr) : Json(exact(sumOf(sources, "Debit")));
  r["multiple_sources"] = sources.size() > 1;
  r["receipt_status"] = "Received into the debited cash and bank accounts.";
  if (deduction) r["counterpart_note_kind"] = "customer_deduction";
  r["counterpart_note"] = "The credited ledgers as recorded.";
  r["about_amount"] = "The received amount adds the debited cash and bank lines.";
  r["about_entries"] = "Entries as the voucher records them.";
  r["about_bills"] = "Bill allocations as the voucher records them.";
  r["ledger"] = ledger;
  r["sources"] = sources;
  r["credits"] = credits;
  r["other_debits"] = others;
  r["bank_credits"] = bankCredits;
  r["bills"] = bills;
}

void purchase(Voucher& v, Json& r) {
  const Json ledger = v.ledgerLines();
  // The first line marked as party is taken and later ones stay in the breakup. The pointer leads
  // into the ledger array, which is const and so cannot move under it.
  const Json* party = nullptr;
  for (const Json& l : ledger)
    if (l["is_party_ledger"] == true && !party) party = &l;
  const std::string partyName = text(v.header, "party_name");
  Json items = Json::array();
  std::size_t n = 0;
  for (const Json& s : v.stockRows) {
    Json l = v.line("S" + std::to_string(++n));
    l["stock_item_name"] = text(s, "stock_item_name");
    l["billed_qty"] = text(s, "billed_qty");
    l["actual_qty"] = text(s, "actual_qty");
    l["rate"] = text(s, "rate");
    l["display_amount"] = absOr(paise(s, "amount"));
    items.push_back(std::move(l));
  }
  Json preview = Json::array();
  // At most three items are previewed: with five, item_count is 5, three are listed and
  // has_more_items is true.
  for (std::size_t i = 0; i < std::min<std::size_t>(3, items.size()); ++i) preview.push_back(items[i]);
  // Compares addresses, not contents, so just the party's own line is left out even if another
  // line looks the same. With no party line, nothing is left out.
  const Json breakup = listWhere(ledger, [&](const Json& l) { return &l != party; });
  // Expenses are listed for a purchase without stock lines: the debited ledgers other than the
  // party, less those under "Duties & Taxes". With items the list is empty.
  const Json expenses = items.empty() ? listWhere(breakup, [&](const Json& l) {
    const std::string g = v.groupOf(l["ledger_name"].get<std::string>());
    return l["side"] == "Debit" && !(g.size() && v.books.under(g, "Duties & Taxes"));
  })
                                      : Json::array();
  std::string kind = "other";
  if (party) {
    // The kind comes from the party ledger's group, not from its name. A party outside these
    // groups, or no party line, stays "other".
    const std::string g = v.groupOf(party->at("ledger_name").get<std::string>());
    if (!g.empty() && v.books.under(g, "Cash-in-Hand")) kind = "cash";
    else if (!g.empty() && v.books.under(g, "Bank Accounts")) kind = "bank";
    else if (!g.empty() && v.books.under(g, "Sundry Creditors")) kind = "supplier";
  }
  if (!partyName.empty()) r["party_name"] = partyName;
  r["amount_label"] = "Amount credited to the party";
  r["party_amount"] = party ? party->at("absolute_amount") : Json(nullptr);
  r["party_kind"] = kind;
  r["payment_status"] = kind == "supplier" ? "On credit: the supplier's bill stays open until paid." : "Paid when booked.";
  r["about_amount"] = "The amount is the party's own line on the voucher.";
  r["detail_label"] = "Expenses recorded";
  r["item_count"] = items.size();
  r["has_more_items"] = items.size() > preview.size();
  r["preview_items"] = preview;
  r["items"] = items;
  r["expenses"] = expenses;
  r["breakup"] = breakup;
  r["ledger"] = ledger;
  r["bills"] = v.billLines();
}

void stockJournal(Voucher& v, Json& r) {
  // Stock lines by direction; a batch belongs to the first line of its item and direction.
  const auto directionOf = [](const Json& row) -> std::string {
    const auto it = row.find("is_deemed_positive");
    // A direction that is missing or null must not pass for Outward, which is what a plain flag
    // test would make of it.
    if (it == row.end() || it->is_null()) return "Unclassified";
    return stored(row, "is_deemed_positive") ? "Inward" : "Outward";
  };
  const auto itemGuid = [&](const std::string& name) {
    const std::optional<Json> item = v.store.rowNamed(v.company, "stock_items", name);
    const std::string g = item ? text(*item, "stock_item_guid") : std::string();
    // The item's name stands in when the item or its guid is not found, so the lines still carry a
    // value to match on.
    return g.empty() ? name : g;
  };
  // Each item name is looked up once, although batches and stock lines often repeat it.
  std::map<std::string, std::string> guids;
  const auto guidOf = [&](const std::string& name) -> const std::string& {
    auto it = guids.find(name);
    if (it == guids.end()) it = guids.emplace(name, itemGuid(name)).first;
    return it->second;
  };
  Json batches = Json::array();
  // Runs alongside batches: entry i is the key of batch i, so both must grow together in this
  // loop.
  std::vector<std::pair<std::string, std::string>> batchKeys;  // item, direction
  std::size_t n = 0;
  for (const Json& b : v.batchRows) {
    const std::string item = text(b, "stock_item_name");
    Json l = v.line("T" + std::to_string(++n));
    l["side"] = directionOf(b);
    l["quantity"] = text(b, "actual_qty");
    l["stock_item_guid"] = guidOf(item);
    l["stock_item_name"] = item;
    l["godown_name"] = text(b, "godown_name");
    l["batch_name"] = text(b, "batch_name");
    // Here the key is left out when no amount was recorded, unlike the other pages, which write
    // null.
    if (const auto p = paise(b, "amount")) l["absolute_amount"] = exact(*p < 0 ? -*p : *p);
    batchKeys.emplace_back(item, l["side"].get<std::string>());
    batches.push_back(std::move(l));
  }
  // Marks batches already given to a line. If two Inward lines hold the same item, the first takes
  // all its inward batches and the second shows a batch_count of 0, so no batch is counted twice.
  std::vector<bool> linked(batches.size(), false);
  Json inventory = Json::array();
  n = 0;
  std::int64_t inwardValue = 0, outwardValue = 0;
  for (const Json& s : v.stockRows) {
    const std::string item = text(s, "stock_item_name");
    const std::string side = directionOf(s);
    Json l = v.line("S" + std::to_string(++n));
    l["side"] = side;
    l["quantity"] = text(s, "actual_qty");
    l["stock_item_guid"] = guidOf(item);
    l["stock_item_name"] = item;
    l["rate"] = text(s, "rate");
    const std::optional<std::int64_t> p = paise(s, "amount");
    if (p) l["absolute_amount"] = exact(*p < 0 ? -*p : *p);
    // Values add up without their sign, in paise. Unclassified lines go into neither total.
    if (p && side == "Inward") inwardValue += std::llabs(*p);
    if (p && side == "Outward") outwardValue += std::llabs(*p);
    Json own = Json::array();
    Json places = Json::array();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      if (linked[i] || batchKeys[i].first != item || batchKeys[i].second != side) continue;
      linked[i] = true;
      own.push_back(batches[i]);
      const Json& godown = batches[i]["godown_name"];
      // Each godown is listed once, in the order its batches come, and a blank name is skipped.
      if (!godown.get<std::string>().empty() && std::find(places.begin(), places.end(), godown) == places.end())
        places.push_back(godown);
    }
    l["places"] = places;
    l["batch_scope_note"] = own.empty() ? "" : "Batches recorded under this item line.";
    l["batch_count"] = own.size();
    l["batches"] = own;
    inventory.push_back(std::move(l));
  }
  // Batches whose item and direction fit no stock line are shown apart rather than dropped.
  Json unlinked = Json::array();
  for (std::size_t i = 0; i < batches.size(); ++i)
    if (!linked[i]) unlinked.push_back(batches[i]);
  const auto bySide = [&](const char* side) {
    return listWhere(inventory, [side](const Json& l) { return l["side"] == side; });
  };
  // These ledger lines are built here and hold only the name and the signed amount, not the group
  // or side fields that ledgerLines adds.
  Json ledger = Json::array();
  n = 0;
  for (const Json& lr : v.ledgerRows) {
    Json l = v.line("L" + std::to_string(++n));
    l["ledger_name"] = text(lr, "ledger_name");
    l["amount"] = exactOr(paise(lr, "amount"));
    ledger.push_back(std::move(l));
  }
  const Json bills = v.billLines();
  const Json inward = bySide("Inward"), outward = bySide("Outward"), others = bySide("Unclassified");
  r["title"] = "Stock moved as recorded";
  r["pattern"] = std::to_string(outward.size()) + " out · " + std::to_string(inward.size()) + " in";
  r["note"] = "Each stock line as the voucher records it.";
  r["about_amount"] = "Values are the recorded amounts of the stock lines.";
  r["entry_info"] = "The item line as recorded.";
  r["batch_info"] = "The batch allocation as recorded.";
  r["inventory"] = inventory;
  r["inward"] = inward;
  r["outward"] = outward;
  r["other_entries"] = others;
  r["batches"] = batches;
  r["unlinked_batches"] = unlinked;
  r["ledger"] = ledger;
  r["bills"] = bills;
  r["inventory_count"] = inventory.size();
  r["inward_count"] = inward.size();
  r["outward_count"] = outward.size();
  r["other_count"] = others.size();
  r["batch_count"] = batches.size();
  r["ledger_count"] = ledger.size();
  r["bill_count"] = bills.size();
  r["inward_value"] = exact(inwardValue);
  r["outward_value"] = exact(outwardValue);
}

// The first list whose lines copy another's, and the count that goes with the first list.
const char* copiedList(const std::string& root) {
  if (root == "Contra") return "accounts";
  if (root == "Journal" || root == "Payment") return "debits";
  if (root == "Receipt") return "sources";
  if (root == "Stock Journal") return "inward";
  if (root == "Purchase") return "preview_items";
  return "party_lines";
}

// Changes a finished reply on purpose, as the switches ask; with all of them off it changes
// nothing. The first two switches need a copied list with at least one line and are skipped
// otherwise.
void bend(Json& r, const std::string& root, const VoucherSnapshotSwitches& s) {
  Json* list = nullptr;
  if (auto it = r.find(copiedList(root)); it != r.end() && it->is_array() && !it->empty()) list = &*it;
  if (s.copiedLineChanged && list) {
    Json& l = (*list)[0];
    // Adding a digit to the text makes the copy differ from its source: "500.00" becomes
    // "500.001". A null amount becomes "1".
    l["absolute_amount"] = l["absolute_amount"].is_string() ? Json(l["absolute_amount"].get<std::string>() + "1") : Json("1");
  }
  if (s.keysReordered && list) {
    Json reversed = Json::object();
    const Json& l = (*list)[0];
    // The keys are gathered first and put back last to first with their values unchanged. The new
    // order shows only if the Json type keeps insertion order; nlohmann's plain json sorts its
    // keys.
    std::vector<std::string> keys;
    for (auto it = l.begin(); it != l.end(); ++it) keys.push_back(it.key());
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = l[*k];
    (*list)[0] = std::move(reversed);
  }
  if (s.countOffByOne)
    for (auto it = r.begin(); it != r.end(); ++it)
      if (it.key().size() > 6 && it.key().ends_with("_count") && it->is_number_integer()) {
        *it = it->get<std::int64_t>() + 1;
        // One count is changed, the first in the reply's key order. A receipt page has no such
        // key, so this switch leaves it as it is.
        break;
      }
}

}  // namespace voucher_snapshot_replies

using namespace voucher_snapshot_replies;

const std::vector<std::string>& voucherSnapshotCalls() {
  // Built once from the page table, so the calls that get a route are the ones voucherSnapshot can
  // look up.
  static const std::vector<std::string> calls = [] {
    std::vector<std::string> c;
    for (const Page& p : kPages) c.emplace_back(p.call);
    return c;
  }();
  return calls;
}

Json voucherSnapshot(IngestStore& store, const std::string& call, const Json& request,
                     const VoucherSnapshotSwitches& switches) {
  const Page* page = nullptr;
  for (const Page& p : kPages)
    if (call == p.call) page = &p;
  if (!page) throw IngestRefusalError(404, "unknown_call", "No such call.");
  // A value that is missing or not a string reads as empty, so a number sent as companyGuid gets
  // the 400 refusal below instead of a JSON type error.
  const auto textOnly = [&](const char* key) {
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string company = textOnly("companyGuid");
  const std::string guid = textOnly("voucherGuid");
  if (company.empty() || guid.empty())
    throw IngestRefusalError(400, "invalid_request", "companyGuid and voucherGuid are required.");
  // The lookup is bound to the company, so a guid that belongs to another company's voucher is
  // answered as not found.
  const std::optional<Json> row = store.rowWithKey(company, "vouchers", guid);
  if (!row) throw IngestRefusalError(404, "voucher_not_found", "This company has no such voucher.");

  Json reply = Json::object();
  reply["page_id"] = page->pageId;
  // Echoes what was asked for, in both available and unavailable replies. One switch makes the
  // voucher guid in the echo differ from the request.
  reply["selections"] = {{"company_guid", company},
                         {"voucher_guid", switches.otherVoucherEcho ? guid + "-other" : guid}};
  const books_model::Books books(store.connection(), company);
  const std::string root = books.baseType(text(*row, "voucher_type"));
  std::string reason;
  // The first reason that holds is the one given: a deleted voucher of the wrong type is reported
  // as deleted. The type is compared by its base, so a company's own voucher type is judged by the
  // one it stems from.
  if (stored(*row, "is_deleted")) reason = "This voucher was deleted in Tally.";
  else if (stored(*row, "is_cancelled")) reason = "This voucher is cancelled in Tally.";
  else if (stored(*row, "is_optional")) reason = "This voucher is optional in Tally and not part of the books.";
  else if (root != page->root) reason = "This voucher is a " + (root.empty() ? std::string("voucher of another type") : root) + " voucher, not a " + page->root + " voucher.";
  if (!reason.empty()) {
    // An unavailable reply ends here with its state and reason; it has no header or lines, and the
    // child rows are not read.
    reply["state"] = "unavailable";
    reply["reason"] = reason;
    return reply;
  }

  // The values are given by position, so they must follow the order of the fields in Voucher. The
  // four empty arrays are filled just below.
  Voucher v{store, books, company, guid, Json::object(), Json::array(), Json::array(), Json::array(), Json::array(), {}};
  v.header = {{"company_guid", company},
              {"voucher_guid", guid},
              {"resolved_root", root},
              {"date", text(*row, "date")},
              {"voucher_type", text(*row, "voucher_type")},
              {"voucher_number", text(*row, "voucher_number")},
              {"narration", text(*row, "narration")},
              {"is_deleted", false},
              {"is_cancelled", false},
              {"is_optional", false}};
  v.ledgerRows = store.rowsUnder(company, "voucher_ledger_entries", guid);
  v.billRows = store.rowsUnder(company, "voucher_bill_allocations", guid);
  v.stockRows = store.rowsUnder(company, "voucher_inventory_entries", guid);
  v.batchRows = store.rowsUnder(company, "voucher_batch_allocations", guid);
  const std::string partyName = text(*row, "party_ledger_name");
  // Copied before the party's name is added, so the reply's header does not carry it. The page
  // functions read it from v.header and decide themselves whether to show it.
  Json header = v.header;
  v.header["party_name"] = partyName;

  reply["state"] = "available";
  reply["header"] = header;
  // The root has already been matched with the page's own, so the last branch is reached by a
  // stock journal alone.
  if (root == "Contra") contra(v, reply);
  else if (root == "Journal") journal(v, reply);
  else if (root == "Credit Note" || root == "Debit Note") note(v, reply, root);
  else if (root == "Payment") payment(v, reply);
  else if (root == "Purchase") purchase(v, reply);
  else if (root == "Receipt") receipt(v, reply);
  else stockJournal(v, reply);
  // Must come last, since it alters lists and counts that the page function has just written.
  bend(reply, root, switches);
  return reply;
}

void registerVoucherSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                   std::shared_ptr<VoucherSnapshotSwitches> switches) {
  for (const std::string& call : voucherSnapshotCalls()) {
    // The name is a bare pointer into the static list behind voucherSnapshotCalls, so it stays
    // valid after this loop ends. A copy of that list would leave it dangling.
    addCompanyReadRoute(standin, cloud, {.name = call.c_str(), .companyKey = "companyGuid", .storeRequired = true, .objectBody = true},
                        [cloud, switches, call](pg_conn*, const Json& body) {
                          // The switches are read at each request, so a change to the shared
                          // object shows in the next reply. Without such an object the defaults
                          // apply.
                          return voucherSnapshot(*cloud->store, call, body, switches ? *switches : VoucherSnapshotSwitches{});
                        });
  }
}

void wireVoucherSnapshotsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerVoucherSnapshotRoutes(s, r.ingest, r.voucherSnapshots);
}

}  // namespace cloud_standin
