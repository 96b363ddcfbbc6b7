/*
 * Builds each reply in layers: base makes the envelope, line and its variants make the rows, and a
 * page function adds its own texts, lists, counts and totals. Every call returns a fresh value, so
 * a test can bend its copy without touching another's. Rows that appear in several lists are
 * separate copies, and counts and totals are written by hand, so a change to one has to be carried
 * to the others.
 */
#pragma once
// Small, valid replies of the seven voucher pages for company "co-1" and voucher "v-1": a test bends one
// field and sees what the page's check says.
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace voucher_replies {

inline const char* kCompany = "co-1";
inline const char* kVoucher = "v-1";

// A null amount becomes a JSON null, with the key still present, instead of being read as a C
// string. Amounts are unsigned decimal text; the side tells the direction.
inline Json line(const std::string& id, const char* side, const char* amount) {
  return Json{{"id", id}, {"company_guid", kCompany}, {"voucher_guid", kVoucher}, {"side", side},
              {"absolute_amount", amount ? Json(amount) : Json(nullptr)}};
}

// The root serves as both resolved_root and voucher_type. The company and voucher GUIDs stand in
// selections and in the header, and match those that line puts on each row.
inline Json base(const char* pageId, const char* root) {
  return Json{{"page_id", pageId},
              {"selections", {{"company_guid", kCompany}, {"voucher_guid", kVoucher}}},
              {"state", "available"},
              {"header",
               {{"company_guid", kCompany},
                {"voucher_guid", kVoucher},
                {"resolved_root", root},
                {"date", "20250401"},
                {"voucher_type", root},
                {"voucher_number", "7"},
                {"narration", "Moved for salaries"}}}};
}

// Any ledger outside the bank group has to pass its own root, as Cash does in contra.
inline Json ledgerLine(const std::string& id, const char* side, const char* amount, const char* name,
                       const char* root = "Bank Accounts") {
  Json l = line(id, side, amount);
  l["ledger_name"] = name;
  l["root_name"] = root;
  return l;
}

inline Json contra() {
  Json r = base("contra.voucher_snapshot", "Contra");
  Json a = ledgerLine("1", "Credit", "5000.00", "HDFC Bank");
  a["direction"] = "From";
  Json b = ledgerLine("2", "Debit", "5000.00", "Cash", "Cash-in-Hand");
  b["direction"] = "To";
  Json bill = line("b1", "Debit", "5000.00");
  bill["bill_name"] = "INV-9";
  bill["bill_type"] = "Agst Ref";
  bill["ledger_name"] = "Cash";
  // Each text gets its own key as its value, such as "the title", so a field shown in the wrong
  // place can be told from the right one.
  for (const char* k : {"title", "amount_label", "basis", "limitations", "entry_info", "bill_info", "note",
                        "about_amount", "about_scope"})
    r[k] = std::string("the ") + k;
  r["transfer_established"] = true;
  // The transfer equals the voucher foot and the amount on each side: 5000.00 credited to the bank
  // and 5000.00 debited to cash.
  r["transfer_amount"] = "5000.00";
  r["voucher_foot"] = "5000.00";
  r["ledger"] = Json::array({a, b});
  r["accounts"] = Json::array({a, b});
  r["account_count"] = 2;
  r["bills"] = Json::array({bill});
  r["bill_count"] = 1;
  return r;
}

inline Json journal() {
  Json r = base("journal.voucher_snapshot", "Journal");
  const Json d = ledgerLine("1", "Debit", "1200.00", "Rent", "Indirect Expenses");
  const Json c = ledgerLine("2", "Credit", "1200.00", "Landlord", "Sundry Creditors");
  // A row with neither a side nor an amount. It belongs in other_entries and adds nothing to
  // either total.
  const Json z = ledgerLine("3", "Not recorded", nullptr, "Memo", "Suspense");
  for (const char* k : {"title", "pattern", "cash_note", "entry_info", "bill_info", "note", "about_amount"})
    r[k] = std::string("the ") + k;
  r["warning"] = nullptr;
  // The three lists below split these rows without overlap: one debit, one credit and one other
  // make the three here.
  r["ledger"] = Json::array({d, c, z});
  r["debits"] = Json::array({d});
  r["credits"] = Json::array({c});
  r["other_entries"] = Json::array({z});
  r["bills"] = Json::array();
  r["debit_count"] = 1;
  r["credit_count"] = 1;
  r["other_count"] = 1;
  r["bill_count"] = 0;
  r["debit_total"] = "1200.00";
  r["credit_total"] = "1200.00";
  r["voucher_foot"] = "1200.00";
  return r;
}

// Adds a signed amount beside the unsigned one, with debits negative: a Debit of "590.00" gives
// amount "-590.00" and absolute_amount "590.00". The amount must not be null here, since it is
// used as a string.
inline Json noteLedger(const std::string& id, const char* side, const char* amount, const char* name, bool party) {
  Json l = line(id, side, amount);
  l["ledger_name"] = name;
  l["amount"] = std::string(side) == "Debit" ? std::string("-") + amount : std::string(amount);
  l["resolved_ledger_guid"] = "lg-" + id;
  l["reserved_group"] = party ? "Sundry Debtors" : "Sales Accounts";
  l["group_path"] = party ? "Current Assets > Sundry Debtors" : "Sales Accounts";
  l["is_party_ledger"] = party;
  return l;
}

inline Json note(const char* type = "Credit Note") {
  // Compared as std::string because two char pointers would compare addresses, not text. Any type
  // other than "Credit Note" gets the debit note page id, while the type itself goes unchanged
  // into the header and family.
  const bool credit = std::string(type) == "Credit Note";
  Json r = base(credit ? "credit_note.voucher_snapshot" : "debit_note.voucher_snapshot", type);
  r["header"]["is_cancelled"] = false;
  r["family"] = type;
  const Json party = noteLedger("1", "Credit", "590.00", "Asha Traders", true);
  const Json sales = noteLedger("2", "Debit", "590.00", "Sales Returns", false);
  Json item = line("i1", "Debit", "500.00");
  item["stock_item_name"] = "Steel rod";
  // 5 Nos at 100.00 make the row's 500.00.
  item["quantity"] = "5 Nos";
  item["rate"] = "100.00/Nos";
  for (const char* k : {"party_name", "party_group", "amount_label", "posting_context", "about_context",
                        "about_groups", "about_amount", "about_items", "about_bills"})
    r[k] = std::string("the ") + k;
  r["party_amount"] = "590.00";
  // The party row is copied into party, party_lines and ledger, so a test that bends one leaves
  // the other two as they were.
  r["party"] = party;
  r["party_lines"] = Json::array({party});
  r["ledger"] = Json::array({party, sales});
  r["inventory"] = Json::array({item});
  r["bills"] = Json::array();
  r["bill_count"] = 0;
  r["voucher_foot"] = "590.00";
  return r;
}

inline Json payment() {
  Json r = base("payment.voucher_snapshot", "Payment");
  const Json bank = ledgerLine("1", "Credit", "800.00", "HDFC Bank");
  const Json rent = ledgerLine("2", "Debit", "800.00", "Rent", "Indirect Expenses");
  for (const char* k : {"title", "amount_label", "source_basis", "note", "about_amount"}) r[k] = std::string("the ") + k;
  r["paid_amount"] = "800.00";
  r["voucher_foot"] = "800.00";
  r["ledger"] = Json::array({bank, rent});
  // The credit row is the source of the money and the debit row is what it paid for; both are for
  // 800.00, the paid amount and the foot.
  r["sources"] = Json::array({bank});
  r["source_count"] = 1;
  r["debits"] = Json::array({rent});
  r["debit_count"] = 1;
  r["bills"] = Json::array();
  r["bill_count"] = 0;
  return r;
}

inline Json purchaseLine(const std::string& id, const char* amount) {
  Json l = line(id, "Debit", amount);
  // The key is removed, not set to null, so these rows carry their amount under display_amount
  // alone.
  l.erase("absolute_amount");
  l["display_amount"] = amount;
  return l;
}

inline Json purchase() {
  Json r = base("purchase.voucher_snapshot", "Purchase");
  for (const char* k : {"amount_label", "payment_status", "about_amount", "detail_label"}) r[k] = std::string("the ") + k;
  r["party_name"] = "Kiran Steel";
  // The item's 1000.00 and the tax of 180.00 add up to the 1180.00 credited to the supplier.
  r["party_amount"] = "1180.00";
  r["party_kind"] = "supplier";
  r["item_count"] = 1;
  r["has_more_items"] = false;
  Json item = purchaseLine("i1", "1000.00");
  item["stock_item_name"] = "Steel rod";
  item["billed_qty"] = "10 Nos";
  item["actual_qty"] = "10 Nos";
  item["rate"] = "100.00/Nos";
  Json ledger = ledgerLine("1", "Credit", "1180.00", "Kiran Steel", "Sundry Creditors");
  Json tax = purchaseLine("t1", "180.00");
  tax["ledger_name"] = "Input GST";
  r["ledger"] = Json::array({ledger});
  r["items"] = Json::array({item});
  // The preview holds the same single item as the full list, in keeping with has_more_items being
  // false.
  r["preview_items"] = Json::array({item});
  r["expenses"] = Json::array();
  r["breakup"] = Json::array({tax});
  r["bills"] = Json::array();
  return r;
}

// The amount is carried three ways: a Debit of "900.00" has amount "-900.00", while display_amount
// and absolute_amount stay "900.00".
inline Json receiptLine(const std::string& id, const char* side, const char* amount, const char* name) {
  Json l = line(id, side, amount);
  l["amount"] = std::string(side) == "Debit" ? std::string("-") + amount : std::string(amount);
  l["display_amount"] = amount;
  l["ledger_name"] = name;
  l["root_name"] = "Bank Accounts";
  return l;
}

inline Json receipt() {
  Json r = base("receipt.voucher_snapshot", "Receipt");
  for (const char* k : {"amount_label", "receipt_status", "about_amount", "about_entries", "about_bills",
                        "counterpart_note"})
    r[k] = std::string("the ") + k;
  r["party_name"] = "Asha Traders";
  r["received_amount"] = "900.00";
  r["multiple_sources"] = false;
  const Json bank = receiptLine("1", "Debit", "900.00", "HDFC Bank");
  // The party is credited with more than was received: 900.00 into the bank and 100.00 of TDS
  // together settle 1000.00.
  const Json party = receiptLine("2", "Credit", "1000.00", "Asha Traders");
  const Json tds = receiptLine("3", "Debit", "100.00", "TDS Receivable");
  r["ledger"] = Json::array({bank, party, tds});
  r["sources"] = Json::array({bank});
  r["credits"] = Json::array({party});
  r["other_debits"] = Json::array({tds});
  r["bank_credits"] = Json::array();
  r["bills"] = Json::array();
  return r;
}

// Each row is worth 400.00, and its item GUID comes from the row id, so rows with different ids
// are different items even though they share a name.
inline Json stockLine(const std::string& id, const char* side, const char* quantity) {
  Json l = line(id, side, "400.00");
  l["quantity"] = quantity;
  l["stock_item_guid"] = "item-" + id;
  l["stock_item_name"] = "Copper wire";
  return l;
}

inline Json stockJournal() {
  Json r = base("stock_journal.voucher_snapshot", "Stock Journal");
  for (const char* k : {"title", "pattern", "note", "about_amount", "entry_info", "batch_info"})
    r[k] = std::string("the ") + k;
  Json batch = stockLine("b1", "Outward", "2.500 kg");
  // stockLine made this "item-b1"; it is set to the outward row's item GUID so that the batch
  // belongs to that row.
  batch["stock_item_guid"] = "item-s1";
  batch["godown_name"] = "Main Location";
  batch["batch_name"] = "LOT-1";
  Json out = stockLine("s1", "Outward", "2.500 kg");
  // 2.500 kg at 160.00 make the row's 400.00.
  out["rate"] = "160.00/kg";
  out["places"] = Json::array({"Main Location"});
  out["batch_scope_note"] = "";
  // This copies the batch, so its fields have to be complete before this point. The same batch is
  // listed again at the top level.
  out["batches"] = Json::array({batch});
  out["batch_count"] = 1;
  Json in = stockLine("s2", "Inward", "2.500 kg");
  in["rate"] = "160.00/kg";
  in["places"] = Json::array({"Shop"});
  in["batch_scope_note"] = "";
  in["batches"] = Json::array();
  in["batch_count"] = 0;
  Json ledger = line("l1", "Debit", "25.00");
  ledger["ledger_name"] = "Freight";
  // line sets no signed amount, so it is written by hand, negative for a debit as in the other
  // replies.
  ledger["amount"] = "-25.00";
  r["inventory"] = Json::array({out, in});
  r["inward"] = Json::array({in});
  r["outward"] = Json::array({out});
  r["other_entries"] = Json::array();
  r["batches"] = Json::array({batch});
  r["unlinked_batches"] = Json::array();
  r["ledger"] = Json::array({ledger});
  r["bills"] = Json::array();
  r["inventory_count"] = 2;
  r["inward_count"] = 1;
  r["outward_count"] = 1;
  r["other_count"] = 0;
  r["batch_count"] = 1;
  r["ledger_count"] = 1;
  r["bill_count"] = 0;
  // Both sides are worth 400.00; the 25.00 of freight is a ledger row and is in neither value.
  r["inward_value"] = "400.00";
  r["outward_value"] = "400.00";
  return r;
}

}  // namespace voucher_replies
