// Each voucher page's reply check as a table: a valid reply bent one way, and the sentence the check gives
// (none: it passes). The tables follow the order of each check's sentences.
#include "core/errors.h"
#include "final/voucher_snapshots/contra_voucher_api.h"
#include "final/voucher_snapshots/journal_voucher_api.h"
#include "final/voucher_snapshots/note_voucher_api.h"
#include "final/voucher_snapshots/payment_voucher_api.h"
#include "final/voucher_snapshots/purchase_voucher_api.h"
#include "final/voucher_snapshots/receipt_voucher_api.h"
#include "final/voucher_snapshots/stock_journal_voucher_api.h"
#include "tests/support/test_support.h"
#include "tests/voucher_snapshots/voucher_replies.h"

#include <gtest/gtest.h>

#include <functional>

namespace voucher_snapshot_checks_test {

using namespace voucher_replies;

// One row of a table. bend changes a copy of the valid reply in place, sentence is compared as a
// whole and not by a part of it, and name appears in the failure message to tell the rows apart.
struct Case {
  const char* name;
  std::function<void(Json&)> bend;
  const char* sentence;  // "" when the reply passes
};

// The sentence `check` throws for the reply, or "" when it passes.
template <typename Check>
std::string outcome(Check check, const Json& reply) {
  // Only a FormatError counts as a refusal. Another exception, such as a JSON type error from a
  // check that read a field without testing it, passes through and fails the test instead of
  // looking like a proper sentence.
  try {
    check(reply);
  } catch (const FormatError& e) {
    return e.userMessage().toStdString();
  }
  return {};
}

// Runs the unchanged reply first, since a refusal there would make the rows below meaningless. The
// expectations do not stop the run, so one failing row still leaves the others to be reported.
template <typename Check>
void runTable(const Json& valid, const std::vector<Case>& cases, Check check) {
  EXPECT_EQ(outcome(check, valid), "") << "the valid reply";
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the bends from adding up, so rows can be moved or removed
    // without changing the outcome of the rest.
    Json reply = valid;
    c.bend(reply);
    EXPECT_EQ(outcome(check, reply), c.sentence) << c.name;
  }
}

// A check throws at the first rule that fails, so a bend must leave the earlier rules satisfied to
// reach the one it is meant for. That is why several rows below change a count or a second copy of
// a line along with the value under test. The same holds for the tables of the other vouchers.
TEST(VoucherSnapshotChecks, Contra) {
  const auto check = [](const Json& r) { ContraVoucherApi::validate(r, {kCompany, kVoucher}); };
  runTable(contra(),
           {
               {"another voucher's echo", [](Json& r) { r["selections"]["voucher_guid"] = "v-2"; }, "Contra voucher selection changed."},
               {"unavailable without anything else",
                [](Json& r) { r = Json{{"page_id", "contra.voucher_snapshot"}, {"selections", r["selections"]}, {"state", "unavailable"}}; }, ""},
               {"another root", [](Json& r) { r["header"]["resolved_root"] = "Payment"; }, "Contra voucher is incomplete."},
               {"a title that is a number", [](Json& r) { r["title"] = 7; }, "Contra explanation missing."},
               {"accounts not a list", [](Json& r) { r["accounts"] = Json::object(); }, "Contra lines missing."},
               {"the same id twice", [](Json& r) { r["accounts"][1]["id"] = "1"; }, "Contra line identity changed."},
               {"a line that is not an object", [](Json& r) { r["bills"][0] = 5; }, "Contra line identity changed."},
               {"\"1,000.00\"", [](Json& r) { r["bills"][0]["absolute_amount"] = "1,000.00"; }, "Invalid exact contra amount."},
               {"account_count off by one", [](Json& r) { r["account_count"] = 3; }, "Incomplete contra rows."},
               {"an account line with one field more", [](Json& r) { r["accounts"][0]["extra"] = nullptr; }, "Contra evidence changed."},
               {"a ledger line without its copy",
                [](Json& r) {
                  // The count is lowered together with the list. With account_count left at 2, the
                  // row would stop at "Incomplete contra rows." and not reach the rule that a
                  // ledger line needs its copy among the accounts.
                  r["accounts"].erase(1);
                  r["account_count"] = 1;
                },
                "Contra entries missing."},
               {"transfer_established the text \"true\"", [](Json& r) { r["transfer_established"] = "true"; }, "Contra entries missing."},
               {"a credited line not \"From\"", [](Json& r) {
                  // The ledger line and its copy in accounts get the same new direction. Changing
                  // one of them would make the two differ and give "Contra evidence changed."
                  // first.
                  r["ledger"][0]["direction"] = "Original entry";
                  r["accounts"][0]["direction"] = "Original entry";
                }, "Contra direction missing."},
               {"false with an amount",
                [](Json& r) {
                  // The directions in both lists are made neutral to fit a transfer that is not
                  // established. What remains wrong is the transfer_amount still in the reply. The
                  // next row tests the reverse, an established transfer with a null amount.
                  r["transfer_established"] = false;
                  for (const char* k : {"ledger", "accounts"})
                    for (Json& l : r[k]) l["direction"] = "Original entry";
                },
                "Unestablished transfer amount."},
               {"true without one", [](Json& r) { r["transfer_amount"] = nullptr; }, "Unestablished transfer amount."},
               {"\"₹5\"", [](Json& r) { r["transfer_amount"] = "₹5"; }, "Invalid exact contra amount."},
               {"a grouped voucher_foot", [](Json& r) { r["voucher_foot"] = "5,000.00"; }, "Invalid exact contra amount."},
           },
           check);
}

// The valid journal has ledger rows on the debit side, the credit side and among the other
// entries, and the rows below move or drop them to test each link. A null credit_total passes,
// while a total written with a comma does not.
TEST(VoucherSnapshotChecks, Journal) {
  const auto check = [](const Json& r) { JournalVoucherApi::validate(r, {kCompany, kVoucher}); };
  runTable(journal(),
           {
               {"state \"error\"", [](Json& r) { r["state"] = "error"; }, "Journal voucher selection changed."},
               {"a date that is a number", [](Json& r) { r["header"]["date"] = 20250401; }, "Journal voucher is incomplete."},
               {"no cash_note", [](Json& r) { r.erase("cash_note"); }, "Journal explanation missing."},
               {"no bills list", [](Json& r) { r.erase("bills"); }, "Journal lines missing."},
               {"the ids 7 and \"7\" in one list",
                [](Json& r) {
                  // Ids are compared by their text, so the number 7 and the text "7" are the same
                  // id within one list.
                  r["ledger"][0]["id"] = 7;
                  r["ledger"][1]["id"] = "7";
                },
                "Journal line identity changed."},
               {"a grouped debit_total", [](Json& r) { r["ledger"][0]["absolute_amount"] = "1,200.00"; }, "Invalid exact journal amount."},
               {"debit_count 2 with three rows",
                [](Json& r) {
                  // Three rows against a debit_count of 2. They are copies of one ledger row, so
                  // they need the new ids given in the loop below. Otherwise the rule on repeated
                  // ids would refuse them before the count is looked at.
                  r["debits"] = Json::array({r["ledger"][0], r["ledger"][0], r["ledger"][0]});
                  for (int i = 0; i < 3; ++i) r["debits"][i]["id"] = "d" + std::to_string(i);
                  r["debit_count"] = 2;
                },
                "Incomplete journal rows."},
               {"a credit row \"Credit\" against a \"Debit\" ledger row",
                [](Json& r) {
                  // The row keeps the id of a debit ledger row but claims to be a credit, so it no
                  // longer equals the ledger row with that id. This is refused as changed
                  // evidence, before the sides are considered.
                  r["credits"][0] = r["ledger"][0];
                  r["credits"][0]["side"] = "Credit";
                },
                "Journal evidence changed."},
               {"a credit row with side \"Debit\" as its ledger row",
                [](Json& r) {
                  // Here the copy is exact, so the comparison with the ledger passes. The refusal
                  // comes from a "Debit" row standing in the credits list.
                  r["credits"][0] = r["ledger"][0];
                },
                "Journal entry sides changed."},
               {"a ledger row on no side",
                [](Json& r) {
                  // List and count are emptied together so that the count still agrees. The ledger
                  // row that stood in other_entries is then covered by no list, which is the rule
                  // under test.
                  r["other_entries"] = Json::array();
                  r["other_count"] = 0;
                },
                "Journal entries missing."},
               {"a debit_total with a comma", [](Json& r) { r["debit_total"] = "1,200.00"; }, "Invalid exact journal amount."},
               {"a null credit_total", [](Json& r) { r["credit_total"] = nullptr; }, ""},
           },
           check);
}

// The note check also depends on the scope, which carries the note type. The scope is therefore
// tested first, on load and on validate, and the table of bent replies follows for credit notes.
TEST(VoucherSnapshotChecks, Notes) {
  // A bad scope fails before any call, and so before any reply is looked at.
  int calls = 0;
  // A route that answers with a valid note and counts how often it is called. The counter is
  // captured by reference, so it is declared before the route and outlives it.
  const CallRoutePtr route = makeCallRoute([&calls](QString, Json) -> QCoro::Task<Json> {
    ++calls;
    co_return Json(note());
  });
  // The first scope names a type that is neither of the two notes. The second has a voucher guid
  // of spaces, which counts as empty.
  for (const NoteVoucherScope& bad : {NoteVoucherScope{kCompany, kVoucher, "Sales"}, NoteVoucherScope{kCompany, "  ", "Credit Note"}}) {
    EXPECT_THROW(testing_support::run(NoteVoucherApi(route).load(bad)), FormatError);
    // validate refuses the scope with the same sentence although the reply handed to it is a valid
    // note.
    EXPECT_EQ(outcome([&](const Json& r) { NoteVoucherApi::validate(r, bad); }, note()), "Choose an exact note.");
  }
  // No call was counted, so both scopes were refused before the route was used. The good scope
  // below then raises the count to 1, which shows that the counter works and that load makes a
  // single call.
  EXPECT_EQ(calls, 0);
  EXPECT_NO_THROW(testing_support::run(NoteVoucherApi(route).load({kCompany, kVoucher, "Credit Note"})));
  EXPECT_EQ(calls, 1);

  // Credit and debit notes share one check but answer with different page ids. A valid reply of
  // one type is therefore refused under the scope of the other, as the lines below show.
  const auto check = [](const Json& r) { NoteVoucherApi::validate(r, {kCompany, kVoucher, "Credit Note"}); };
  const auto debitCheck = [](const Json& r) { NoteVoucherApi::validate(r, {kCompany, kVoucher, "Debit Note"}); };
  EXPECT_EQ(outcome(debitCheck, note("Debit Note")), "");
  EXPECT_EQ(outcome(debitCheck, note("Credit Note")), "Note selection changed.") << "answered with the credit note page id";
  runTable(note(),
           {
               {"family Debit Note", [](Json& r) { r["family"] = "Debit Note"; }, "Note admission changed."},
               {"is_cancelled \"1\"", [](Json& r) { r["header"]["is_cancelled"] = "1"; }, "Note admission changed."},
               {"is_optional true", [](Json& r) { r["header"]["is_optional"] = true; }, "Note admission changed."},
               {"is_cancelled 0", [](Json& r) { r["header"]["is_cancelled"] = 0; }, ""},
               {"30 February", [](Json& r) { r["header"]["date"] = "20250230"; }, "Note date is invalid."},
               {"seven digits", [](Json& r) { r["header"]["date"] = "2025041"; }, "Note date is invalid."},
               {"an eight-digit number", [](Json& r) { r["header"]["date"] = 20250401; }, ""},
               {"no about_bills", [](Json& r) { r.erase("about_bills"); }, "Note details are incomplete."},
               {"inventory missing", [](Json& r) { r.erase("inventory"); }, "Note lines are missing."},
               {"a line of another voucher", [](Json& r) { r["inventory"][0]["voucher_guid"] = "v-2"; }, "Note line identity changed."},
               {"a number amount", [](Json& r) { r["inventory"][0]["absolute_amount"] = 500; }, "Invalid exact note amount."},
               {"a party line not the party's", [](Json& r) { r["party_lines"][0]["is_party_ledger"] = false; }, "Party detail changed."},
               {"a party line with another group path",
                [](Json& r) { r["party_lines"][0]["group_path"] = "Sundry Debtors"; },
                "Party detail changed."},
               {"party with two matching party lines",
                [](Json& r) {
                  // The second line is a copy of the party's ledger line under a new id, added to
                  // both ledger and party_lines. It matches its ledger row and passes the earlier
                  // rule, and what is left is that two lines could now be the party.
                  Json second = r["ledger"][0];
                  second["id"] = "9";
                  r["ledger"].push_back(second);
                  r["party_lines"].push_back(second);
                },
                "Party occurrence is ambiguous."},
               {"no party, any party lines", [](Json& r) { r["party"] = nullptr; }, ""},
               {"bill_count \"2\"", [](Json& r) { r["bill_count"] = "0"; }, "Bill references are incomplete."},
               {"bill_count 2.5",
                [](Json& r) {
                  // Two bills against a count of 2.5. If the count were cut to a whole number it
                  // would become 2 and match, so this row shows that the fraction is not dropped
                  // before the comparison.
                  r["bills"] = Json::array({line("b1", "Debit", "1.00"), line("b2", "Debit", "1.00")});
                  r["bill_count"] = 2.5;
                },
                "Bill references are incomplete."},
               {"a grouped party_amount", [](Json& r) { r["party_amount"] = "5,90.00"; }, "Invalid exact note amount."},
           },
           check);
}

// An id may appear in two lists, because identity is checked within one list; that row sets
// bill_count to 1 so the added bill is counted. Amounts may have a minus sign and a single
// decimal, as in "-800.5", but no currency sign. A source that is missing from the ledger and one
// whose amount differs give the same sentence.
TEST(VoucherSnapshotChecks, Payment) {
  const auto check = [](const Json& r) { PaymentVoucherApi::validate(r, {kCompany, kVoucher}); };
  runTable(payment(),
           {
               {"another page's id", [](Json& r) { r["page_id"] = "receipt.voucher_snapshot"; }, "Payment voucher selection changed."},
               {"another company in the header", [](Json& r) { r["header"]["company_guid"] = "co-2"; }, "Payment voucher is incomplete."},
               {"no source_basis", [](Json& r) { r.erase("source_basis"); }, "Payment explanation missing."},
               {"sources missing", [](Json& r) { r.erase("sources"); }, "Payment lines missing."},
               {"a side of its own", [](Json& r) { r["debits"][0]["side"] = "Dr"; }, "Payment line identity changed."},
               {"the same id in two lists", [](Json& r) { r["bills"] = Json::array({r["debits"][0]}); r["bill_count"] = 1; }, ""},
               {"a signed fraction", [](Json& r) { r["paid_amount"] = "-800.5"; }, ""},
               {"source_count off by one", [](Json& r) { r["source_count"] = 2; }, "Incomplete payment rows."},
               {"a source amount unlike its ledger row", [](Json& r) { r["sources"][0]["absolute_amount"] = "799.00"; }, "Payment evidence changed."},
               {"a source missing from the ledger", [](Json& r) { r["sources"][0]["id"] = "9"; }, "Payment evidence changed."},
               {"a currency sign", [](Json& r) { r["voucher_foot"] = "₹800"; }, "Invalid exact payment amount."},
           },
           check);
}

// The counts and flags are tested for their type here: item_count as the text "1" is refused.
// party_kind may be missing, but if present it may not be a map. Repeating an id within items is
// refused, while the same line in items and preview_items passes.
TEST(VoucherSnapshotChecks, Purchase) {
  const auto check = [](const Json& r) { PurchaseVoucherApi::validate(r, {kCompany, kVoucher}); };
  runTable(purchase(),
           {
               {"another voucher's echo", [](Json& r) { r["selections"]["voucher_guid"] = "v-2"; }, "Purchase voucher selection changed."},
               {"item_count as text", [](Json& r) { r["item_count"] = "1"; }, "Purchase voucher is incomplete."},
               {"has_more_items as text", [](Json& r) { r["has_more_items"] = "false"; }, "Purchase voucher is incomplete."},
               {"a detail_label that is a number", [](Json& r) { r["detail_label"] = 3; }, "Purchase voucher is incomplete."},
               {"a party_kind that is a map", [](Json& r) { r["party_kind"] = Json::object(); }, "Purchase voucher is incomplete."},
               {"no party_kind", [](Json& r) { r.erase("party_kind"); }, ""},
               {"bills missing", [](Json& r) { r.erase("bills"); }, "Purchase voucher lines are missing."},
               {"the same id twice", [](Json& r) { r["items"].push_back(r["items"][0]); }, "Purchase voucher line identity changed."},
               {"the same id in items and preview", [](Json& r) { r["preview_items"] = r["items"]; }, ""},
               {"a number display_amount", [](Json& r) { r["items"][0]["display_amount"] = 1000; }, "Invalid exact purchase amount."},
               {"a ledger side none of the four", [](Json& r) { r["ledger"][0]["side"] = "Cr"; }, "Purchase voucher is incomplete."},
               {"a grouped party_amount", [](Json& r) { r["party_amount"] = "1,180.00"; }, "Invalid exact purchase amount."},
           },
           check);
}

TEST(VoucherSnapshotChecks, Receipt) {
  const auto check = [](const Json& r) { ReceiptVoucherApi::validate(r, {kCompany, kVoucher}); };
  Json deduction = receipt();
  // The whole table runs on a receipt marked as a customer deduction, because the row with two
  // credits needs that mark to reach its rule. runTable first confirms that the marked reply
  // passes as it stands.
  deduction["counterpart_note_kind"] = "customer_deduction";
  runTable(deduction,
           {
               {"state missing", [](Json& r) { r.erase("state"); }, "Receipt voucher selection changed."},
               {"multiple_sources as text", [](Json& r) { r["multiple_sources"] = "false"; }, "Receipt voucher is incomplete."},
               {"30 February", [](Json& r) { r["header"]["date"] = "20250230"; }, "Receipt voucher date or admission is invalid."},
               {"is_cancelled \"1\"", [](Json& r) { r["header"]["is_cancelled"] = "1"; }, "Receipt voucher date or admission is invalid."},
               {"bank_credits missing", [](Json& r) { r.erase("bank_credits"); }, "Receipt voucher lines are missing."},
               {"the same id twice in credits", [](Json& r) { r["credits"].push_back(r["credits"][0]); }, "Receipt voucher line identity changed."},
               {"a side of its own", [](Json& r) { r["bills"] = Json::array({line("b1", "Cr", "1.00")}); }, "Receipt entry side is unavailable."},
               {"a grouped display_amount", [](Json& r) { r["ledger"][0]["display_amount"] = "9,00"; }, "Invalid exact receipt amount."},
               {"a source amount unlike its ledger row", [](Json& r) { r["sources"][0]["display_amount"] = "901.00"; }, "Receipt detail no longer matches the original entry."},
               {"a source ledger_name unlike its ledger row", [](Json& r) { r["sources"][0]["ledger_name"] = "ICICI"; }, "Receipt detail no longer matches the original entry."},
               {"a bill with no ledger line", [](Json& r) { r["bills"] = Json::array({line("b1", "Credit", "1.00")}); }, ""},
               {"a deduction with two credits",
                [](Json& r) {
                  // The extra credit is added to the ledger as well, under the new id "4", so it
                  // still matches an original entry and repeats no id. What remains to refuse is a
                  // deduction with two credits instead of one.
                  Json second = r["ledger"][1];
                  second["id"] = "4";
                  r["ledger"].push_back(second);
                  r["credits"].push_back(second);
                },
                "Receipt deduction details are incomplete."},
               {"a text received_amount with a sign", [](Json& r) { r["received_amount"] = "₹900"; }, "Invalid exact receipt amount."},
           },
           check);
}

// Nearly all refusals share one sentence, so a passing row cannot show by itself which rule spoke.
// The bends therefore keep the rest of the reply consistent, and a new row should do the same.
// Amounts that are not exact text have a sentence of their own.
TEST(VoucherSnapshotChecks, StockJournal) {
  const auto check = [](const Json& r) { StockJournalVoucherApi::validate(r, {kCompany, kVoucher}); };
  const char* changed = "Stock Journal voucher evidence changed.";
  runTable(stockJournal(),
           {
               {"another page's id", [](Json& r) { r["page_id"] = "journal.voucher_snapshot"; }, changed},
               {"another root", [](Json& r) { r["header"]["resolved_root"] = "Stock journal"; }, changed},
               {"no batch_info", [](Json& r) { r.erase("batch_info"); }, changed},
               {"a number absolute_amount", [](Json& r) { r["ledger"][0]["absolute_amount"] = 25; }, "Exact value unavailable."},
               {"a quantity that is a number", [](Json& r) { r["inventory"][0]["quantity"] = 2.5; }, changed},
               {"a missing count", [](Json& r) { r.erase("ledger_count"); }, changed},
               {"inward_count 2 with one line", [](Json& r) { r["inward_count"] = 2; }, changed},
               {"an outward line with side \"Inward\"",
                [](Json& r) {
                  // The outward line and its counterpart in inventory are changed alike. The two
                  // still agree, so the refusal comes from the side "Inward" in the outward list
                  // and not from a difference between the copies.
                  r["outward"][0]["side"] = "Inward";
                  r["inventory"][0]["side"] = "Inward";
                },
                changed},
               {"a direction line with its keys reordered",
                [](Json& r) {
                  // Builds the same line with its keys in reverse. The values are unchanged, so a
                  // refusal shows that key order is part of the comparison. This relies on Json
                  // keeping the order in which keys were added.
                  Json reordered = Json::object();
                  // This is a reference into the reply, so the new object must be complete before
                  // it replaces the line at the end.
                  const Json& l = r["inward"][0];
                  std::vector<std::string> keys;
                  for (auto it = l.begin(); it != l.end(); ++it) keys.push_back(it.key());
                  for (auto k = keys.rbegin(); k != keys.rend(); ++k) reordered[*k] = l[*k];
                  r["inward"][0] = reordered;
                },
                changed},
               {"the identical line", [](Json& r) { r["inward"][0] = r["inventory"][1]; }, ""},
               {"an inventory line in no direction",
                [](Json& r) {
                  // The count is set to 0 with the list, so the counts agree. The inward line is
                  // then left in inventory without a direction, which is what the row tests.
                  r["inward"] = Json::array();
                  r["inward_count"] = 0;
                },
                changed},
               {"a nested batch whose side differs",
                [](Json& r) {
                  // The batch is held in three places: the top-level list, its inventory line and
                  // the outward copy of that line. All three get the new side, so the copies agree
                  // and only the batch differs from the side of its line.
                  r["batches"][0]["side"] = "Inward";
                  r["inventory"][0]["batches"][0]["side"] = "Inward";
                  // The whole line is copied after its nested batch was changed. Copied earlier,
                  // the outward line would keep the old side and differ from inventory.
                  r["outward"][0] = r["inventory"][0];
                },
                changed},
               {"a top-level batch in no line and not unlinked",
                [](Json& r) {
                  // The extra batch gets its own id and is counted, so identity and count hold.
                  // The reply passes, which shows that a top-level batch need not belong to a
                  // line.
                  Json extra = r["batches"][0];
                  extra["id"] = "b9";
                  r["batches"].push_back(extra);
                  r["batch_count"] = 2;
                },
                ""},
               {"a grouped inward_value", [](Json& r) { r["inward_value"] = "4,00.00"; }, "Exact value unavailable."},
           },
           check);
}

}  // namespace voucher_snapshot_checks_test
