// The fixed-asset and capital ledger replies (snapshot and full ledger) and which family member reads and
// checks vouchers through which form.
#include "final/ledger_snapshot/expense_ledger_api.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/loan_ledger_api.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"

namespace fixed_asset_ledger_test {

using namespace ledger_fixtures;
using testing_support::run;

// Builds one posting in the shape the replies carry. Company, ledger and entry_id "1" are fixed,
// so the voucher id is what tells two postings apart. The default date lies inside the fixture
// period 20240401 to 20250331. The side is spelled "debit" or "credit", unlike the "Dr" and "Cr"
// used for directions.
Json entry(const char* voucher, const char* side, const char* date = "20240610") {
  return {{"amount", "1000.00"}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"entry_id", "1"},
          {"voucher_guid", voucher}, {"voucher_type", "Purchase"}, {"voucher_number", "7"},
          {"voucher_date", date}, {"side", side}, {"counter_ledger_names", {"Supplier"}}};
}

// The key doubles as the label, and the amount is 1000.00 even when rows is empty. The untouched
// snapshot is accepted with such an empty section, so the reader does not demand that an amount
// equal the sum of its rows.
Json section(const char* key, Json rows) {
  return {{"key", key}, {"amount", "1000.00"}, {"label", key}, {"rows", std::move(rows)}};
}

Json block(Json sections) { return {{"amount", "1000.00"}, {"sections", std::move(sections)}}; }

// A summary row is a movement block with four more fields, which is why its sections can go
// through the same checks as the movement blocks. Direction takes "Dr" or "Cr"; prefix is the text
// shown before the amount.
Json summaryRow(const char* key, const char* direction, const char* prefix, Json sections) {
  Json r = block(std::move(sections));
  r["key"] = key;
  r["label"] = key;
  r["prefix"] = prefix;
  r["direction"] = direction;
  return r;
}

// A fixed asset bought once, depreciated once; `capital` turns the names and directions round.
Json snapshot(bool capital = false) {
  // An asset grows on Dr and capital grows on Cr, so `in` is the direction of additions and `out`
  // that of depreciation and reductions.
  const char* in = capital ? "Cr" : "Dr";
  const char* out = capital ? "Dr" : "Cr";
  // Postings spell the side out while summary rows use the short form. Both pairs have to turn
  // together, because a posting whose side disagrees with its summary row is refused.
  const char* inSide = capital ? "credit" : "debit";
  const char* outSide = capital ? "debit" : "credit";
  // The part both kinds share. The selections have to echo what scope() asks for, or the reader
  // stops there. A zero opening has a null direction, while the closing 800.00 carries Dr; these
  // stay the same for capital and its reader accepts them.
  Json r = parse(R"({
    "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"},
    "state": "available",
    "balances": {"opening": {"amount": "0", "display_amount": "0", "direction": null},
                 "closing": {"amount": "800.00", "display_amount": "800.00", "direction": "Dr"}},
    "display_balances": {"opening": {"amount": "0", "display_amount": "0.00", "direction": null},
                         "closing": {"amount": "800.00", "display_amount": "800.00", "direction": "Dr"}},
    "display_basis": "Dr",
    "data_fingerprint": "fp-1"
  })");
  r["page_id"] = capital ? "ledger.capital.snapshot" : "ledger.fixed_asset.snapshot";
  r["identity"] = {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Computers"},
                   {"kind", capital ? "capital" : "fixed_asset"}};
  // The posting j1 is dated 20250331, the last day of the period, so an accepted snapshot also
  // proves that the end date is inclusive. In additions the empty "transfers" section must stay
  // ahead of "other", since the section keys are checked by position.
  r["movement"] = {
      {"additions", block({section("transfers", Json::array()), section("other", {entry("p1", inSide)})})},
      {"reductions", block({section("depreciation", {entry("j1", outSide, "20250331")})})}};
  // The summary repeats p1 and j1 from the movement blocks, which is allowed: repeats are looked
  // for among the summary rows themselves. The depreciation prefix is not the ASCII hyphen;
  // SnapshotCases shows "- " refused in its place.
  r["summary_rows"] = {
      summaryRow("additions", in, "+ ", {section("transfers", Json::array()), section("other", {entry("p1", inSide)})}),
      summaryRow("depreciation", out, "\xE2\x88\x92 ", {section("depreciation", {entry("j1", outSide, "20250331")})}),
      summaryRow("reductions", out, "", {section("transfers", Json::array()), section("other", Json::array())})};
  return r;
}

// Starts from the snapshot so that selections, identity and balances are the same in both replies,
// then swaps the snapshot's own parts for a list of postings.
Json fullLedger(bool capital = false) {
  Json r = snapshot(capital);
  r["page_id"] = capital ? "ledger.capital.ledger" : "ledger.fixed_asset.ledger";
  // Taking data_fingerprint out leaves ledger_entries_data_fingerprint as the sole evidence, so
  // the cases that remove that key test the right one.
  for (const char* key : {"display_balances", "display_basis", "movement", "summary_rows", "data_fingerprint"}) r.erase(key);
  r["ledger_entries_data_fingerprint"] = "fp-2";
  // The first posting has no counter ledger names, which the full ledger accepts although a
  // movement section refuses the same gap. The sides are the same for both kinds, so a full
  // ledger's sides are not tied to the kind.
  Json bare = entry("p1", "debit");
  bare.erase("counter_ledger_names");
  r["ledger_entries"] = {bare, entry("j1", "credit", "20250331")};
  return r;
}

// Runs one reader over a canned reply and gives the sentence it failed with, or an empty string
// when the reply was accepted. The reader type can be named to put the same reply before the
// capital reader.
template <typename Api = FixedAssetLedgerApi>
QString failure(const Json& reply, bool full = false) {
  // The reply is captured by value and returned whatever call is made, so this helper says nothing
  // about call names; tests of those look at `sent` on a Script of their own.
  Script s{[reply](const QString&, const Json&) { return reply; }};
  return failureOf(Api(s.route()).load(scope(), full));
}

TEST(FixedAssetReplyChecks, SnapshotCases) {
  // One change to an otherwise good snapshot. The pointer is a JSON pointer, "" leaving the reply
  // as it is; the value "<absent>" removes the key, which differs from setting it to null; an
  // empty sentence means the reply is accepted.
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  // The echo check: page id, state and selections must fit the request before the content matters.
  // A period ending 20250330 instead of 20250331 is enough to fail it.
  const char* noMatch = "Ledger reply does not match selection.";
  // A summary row's key, direction and prefix must agree with each other. Row 1 is depreciation on
  // Cr, so turning its direction to Dr fails, while a null prefix passes.
  const char* summaryChanged = "Ledger summary changed.";
  // A summary posting must stand on its row's side and appear once, counted by voucher and entry
  // together. Renaming j1 to p1 makes a second p1 with entry "1" and fails; changing j1's entry to
  // "2" leaves the pair unique and passes.
  const char* posting = "Ledger summary posting repeated or changed.";
  // Raised when the sections of a block are missing or carry the wrong key for their place, as
  // when the first section of additions is "other" instead of "transfers".
  const char* movements = "Ledger movements unavailable.";
  // A posting must belong to the chosen ledger and period, have a non-empty entry id, and list its
  // counter ledgers as strings, though the list may be empty. 20250401 is one day late and gets
  // this sentence; 20250230 is no calendar date and gets the period's sentence instead.
  const char* entrySel = "Ledger entry selection changed.";
  // Each row changes one place, so the sentence shows which check caught it. Amounts must be plain
  // decimal strings: the number 1000, "1e3" and "8,00.00" are all refused. A minus is fine in
  // display_amount, but in amount it contradicts the stated side.
  const std::vector<Case> cases = {
      {"", Json(), ""},
      {"/page_id", "ledger.fixed_asset.ledger", noMatch},
      {"/state", "changed", noMatch},
      {"/selections/to_date", "20250330", noMatch},
      {"/identity/kind", "capital", "Ledger identity changed."},
      {"/identity/ledger_name", Json(), "Ledger identity changed."},
      {"/balances/closing/direction", "dr", "Ledger direction unavailable."},
      // Display balances: the key alone asks for a basis, in its exact case.
      {"/display_balances", "<absent>", ""},
      {"/display_basis", "dr", "Ledger sign basis unavailable."},
      {"/display_balances", Json(), "Ledger figure unavailable."},
      {"/display_balances/closing/display_amount", "8,00.00", "Ledger figure unavailable."},
      {"/display_balances/closing/display_amount", "-800.00", ""},
      {"/display_balances/closing/amount", "-800.00", "Ledger balance side changed."},
      {"/display_balances/opening/direction", "Dr", "Ledger balance side changed."},
      // Summary rows.
      {"/summary_rows", "<absent>", ""},
      {"/summary_rows", Json::array(), "Ledger summary unavailable."},
      {"/summary_rows", Json(), "Ledger summary unavailable."},
      {"/summary_rows/1", Json(3), "Ledger details unavailable."},
      {"/summary_rows/1/key", "reductions", summaryChanged},
      {"/summary_rows/1/key", "depreciation_reversal", summaryChanged},  // its direction is the asset's Dr
      {"/summary_rows/1/direction", "Dr", summaryChanged},
      {"/summary_rows/1/prefix", "- ", summaryChanged},
      {"/summary_rows/1/prefix", Json(), ""},
      {"/summary_rows/0/label", Json(1), summaryChanged},
      {"/summary_rows/1/sections/0/rows/0/side", "zero", posting},
      {"/summary_rows/1/sections/0/rows/0/side", "debit", posting},
      {"/summary_rows/1/sections/0/rows/0/voucher_guid", "p1", posting},
      {"/summary_rows/1/sections/0/rows/0/entry_id", "2", ""},
      {"/summary_rows/1/sections", "x", "Ledger details unavailable."},
      // Movement blocks.
      {"/movement/additions/amount", Json(1000), "Ledger figure unavailable."},
      {"/movement/additions/sections", Json::array(), movements},
      {"/movement/additions/sections/0/key", "other", movements},
      {"/movement/reductions/sections/0/key", "other", movements},
      {"/movement/additions/sections/1/label", Json(), "Ledger section unavailable."},
      {"/movement/additions/sections/1/amount", "1e3", "Ledger figure unavailable."},
      {"/movement/additions/sections/1/rows/0/side", "zero", ""},
      {"/movement/reductions/sections/0/rows/0/voucher_date", "20250401", entrySel},
      {"/movement/reductions/sections/0/rows/0/voucher_date", "20250230", "Select a customer and a valid period."},
      {"/movement/additions/sections/1/rows/0/counter_ledger_names", "<absent>", entrySel},
      {"/movement/additions/sections/1/rows/0/counter_ledger_names", parse("[1]"), entrySel},
      {"/movement/additions/sections/1/rows/0/counter_ledger_names", Json::array(), ""},
      {"/movement/additions/sections/1/rows/0/ledger_guid", "led-2", entrySel},
      {"/movement/additions/sections/1/rows/0/entry_id", "", entrySel},
      {"/movement/additions/sections/1/rows/0/amount", Json(), "Ledger figure unavailable."},
      // A summary row's sections go through the movement checks too.
      {"/summary_rows/2/sections/0/key", "depreciation", movements},
      {"/data_fingerprint", "", "Ledger evidence unavailable."},
  };
  for (const Case& c : cases) {
    // An empty JSON pointer means the whole document, so passing it on to with() would replace the
    // reply by null. The empty case is therefore answered with the plain snapshot.
    const Json reply = *c.pointer ? with(snapshot(), c.pointer, c.value) : snapshot();
    EXPECT_EQ(failure(reply), QString::fromUtf8(c.sentence)) << c.pointer << " " << c.value.dump();
  }
  // The same posting twice inside one movement block is no repeat.
  Json twice = snapshot();
  // Puts p1 into "transfers" while "other" beside it already holds p1 with the same entry id. The
  // summary rows are left alone, so their repeat check does not come into play.
  twice["movement"]["additions"]["sections"][0]["rows"] = {entry("p1", "debit")};
  EXPECT_EQ(failure(twice), QString());
  // Summary rows without reductions; with a second depreciation; a depreciation_reversal in its own direction.
  Json noReductions = snapshot();
  // Index 2 is the reductions row. The two rows left are good in themselves, so what fails is the
  // set as a whole.
  noReductions["summary_rows"].erase(2);
  EXPECT_EQ(failure(noReductions), QStringLiteral("Ledger summary incomplete."));
  Json twoDepreciations = snapshot();
  // Goes in between depreciation and reductions. It has no postings, so the repeated-posting check
  // cannot be what refuses it.
  twoDepreciations["summary_rows"].insert(twoDepreciations["summary_rows"].begin() + 2,
                                          summaryRow("depreciation", "Cr", "", {section("depreciation", Json::array())}));
  EXPECT_EQ(failure(twoDepreciations), QStringLiteral("Ledger summary changed."));
  Json reversal = snapshot();
  // The same key was refused in the table when put on the Cr row; here it comes with Dr and is
  // accepted, even after the reductions row.
  reversal["summary_rows"].push_back(summaryRow("depreciation_reversal", "Dr", "+ ", {section("depreciation", Json::array())}));
  EXPECT_EQ(failure(reversal), QString());
  // An unavailable reply comes back with nothing past the echo looked at.
  const Json gone = parse(R"({"page_id": "ledger.fixed_asset.snapshot", "state": "unavailable", "reason": "Not synced",
      "selections": {"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"}})");
  Script s{[gone](const QString&, const Json&) { return gone; }};
  // The reply is returned, not raised as a failure, so a caller has to look at the state before it
  // uses balances or identity, which this reply does not have.
  EXPECT_EQ(run(FixedAssetLedgerApi(s.route()).load(scope())), gone);
}

TEST(FixedAssetReplyChecks, CapitalReadsItsOwnCallsAndDirections) {
  // The script answers by the end of the call name, so a reader that asked for the wrong form
  // would also get the wrong page id back.
  Script s{[](const QString& name, const Json&) { return name.endsWith(u"Snapshot") ? snapshot(true) : fullLedger(true); }};
  const CapitalLedgerApi capital(s.route());
  EXPECT_EQ(run(capital.load(scope())), snapshot(true));
  EXPECT_EQ(run(capital.load(scope(), true)), fullLedger(true));
  ASSERT_EQ(s.sent->size(), 2u);
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalCapitalLedgerSnapshot"));
  EXPECT_EQ((*s.sent)[1].name, QStringLiteral("getFinalCapitalLedger"));
  EXPECT_EQ((*s.sent)[0].params, scope().selections());
  EXPECT_EQ(capital.kind(), QStringLiteral("capital"));
  // The fixed-asset reader refuses capital's reply at its page id, and the asset's directions are wrong for capital.
  EXPECT_EQ(failure(snapshot(true)), QStringLiteral("Ledger reply does not match selection."));
  // The layers are put right one at a time to show the order of the checks. With the page id
  // corrected, the identity still says fixed_asset and fails.
  EXPECT_EQ(failure<CapitalLedgerApi>(with(snapshot(), "/page_id", "ledger.capital.snapshot")),
            QStringLiteral("Ledger identity changed."));
  // With page id and kind both corrected, the additions row still says Dr where capital wants Cr,
  // so the summary check is the one reached.
  Json assetDirections = with(with(snapshot(), "/page_id", "ledger.capital.snapshot"), "/identity/kind", "capital");
  EXPECT_EQ(failure<CapitalLedgerApi>(assetDirections), QStringLiteral("Ledger summary changed."));
}

TEST(FixedAssetReplyChecks, FullLedgerArrivesWholeWithItsOwnFingerprint) {
  Script s{[](const QString&, const Json&) { return fullLedger(); }};
  const FixedAssetLedgerApi api(s.route());
  // An offset of 50 is handed in as a continuation, yet the parameters sent are just the
  // selections: the full ledger comes in one reply and has no next page to ask for.
  EXPECT_EQ(run(api.load(scope(), true, Json{{"offset", 50}})), fullLedger());
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalFixedAssetLedger"));
  EXPECT_EQ((*s.sent)[0].params, scope().selections());  // no continuation

  // A ledger without postings is a good reply, but the next check shows that it still needs its
  // fingerprint.
  EXPECT_EQ(failure(with(fullLedger(), "/ledger_entries", Json::array()), true), QString());
  EXPECT_EQ(failure(with(with(fullLedger(), "/ledger_entries", Json::array()), "/ledger_entries_data_fingerprint", "<absent>"), true),
            QStringLiteral("Ledger evidence unavailable."));
  EXPECT_EQ(failure(with(fullLedger(), "/ledger_entries_data_fingerprint", "<absent>"), true),
            QStringLiteral("Ledger evidence unavailable."));
  // 20240331 is the day before the period starts, so the start of the range is checked as well as
  // the end.
  EXPECT_EQ(failure(with(fullLedger(), "/ledger_entries/1/voucher_date", "20240331"), true),
            QStringLiteral("Ledger entry selection changed."));
  EXPECT_EQ(failure(with(fullLedger(), "/ledger_entries", Json::object()), true), QStringLiteral("Ledger details unavailable."));
  EXPECT_EQ(failure(with(fullLedger(), "/balances/opening/amount", "1,000"), true), QStringLiteral("Ledger figure unavailable."));
  // A full ledger given to a snapshot request is stopped at its page id.
  EXPECT_EQ(failure(fullLedger(), false), QStringLiteral("Ledger reply does not match selection."));

  // A scope that is no scope is refused before any call.
  const std::size_t sent = s.sent->size();
  // The leading space in " led-1" is the one thing wrong here: ids are refused as they stand, not
  // trimmed. The count taken just before shows that the route was not called.
  EXPECT_EQ(failureOf(api.load({"co-1", " led-1", "20240401", "20250331"})), QStringLiteral("Select a customer and a valid period."));
  EXPECT_EQ(s.sent->size(), sent);
}

// One posting's voucher as the ledger saw it: a purchase of computers from a supplier.
Json presentation() {
  // The asked posting e1 appears twice, as "selected" and as the line in "entries" marked
  // selected. The zero line has a null direction, which is allowed for a line without a side.
  return parse(R"({
    "state": "available", "company_guid": "co-1", "ledger_guid": "led-1", "period_from": "20240401", "period_to": "20250331",
    "exact_voucher_guid": "p1",
    "voucher_presentation": {
      "voucher_guid": "p1", "voucher_date": "20240610", "voucher_type": "Purchase", "voucher_number": "7",
      "selected": {"entry_id": "e1", "ledger_guid": "led-1", "ledger_name": "Computers", "amount": "1000.00", "direction": "Dr"},
      "entries": [{"entry_id": "e0", "ledger_name": "Supplier", "amount": "1000.00", "direction": "Cr", "selected": false},
                  {"entry_id": "e1", "ledger_name": "Computers", "amount": "1000.00", "direction": "Dr", "selected": true},
                  {"entry_id": "e2", "ledger_name": "Round Off", "amount": "0", "direction": null, "selected": false}]
    }
  })");
}

TEST(FixedAssetReplyChecks, VoucherPresentationCases) {
  // Read as in SnapshotCases, with the pointer going into presentation().
  struct Case {
    const char* pointer;
    Json value;
    const char* sentence;
  };
  // The echoed scope and the selected posting must be those asked for, here p1 and e1. Entry "e2"
  // is a real line of this voucher and is still refused as the selected one.
  const char* changed = "Voucher posting changed.";
  // Covers type and number as well as date; all three must be strings. 20250401 falls just outside
  // the period and gets this sentence, while 20241131 is no calendar date and gets the period's.
  const char* dateChanged = "Voucher date changed.";
  // Each line needs a string entry id, a ledger name, a direction of Dr, Cr or null, and a true
  // boolean in "selected", so the string "false" fails. An empty list of lines is accepted.
  const char* lines = "Voucher lines unavailable.";
  const std::vector<Case> cases = {
      {"", Json(), ""},
      {"/state", "changed", changed},
      {"/company_guid", "co-2", changed},
      {"/ledger_guid", "led-2", changed},
      {"/exact_voucher_guid", "p2", changed},
      {"/period_from", "20240402", changed},
      {"/period_to", "<absent>", changed},
      {"/voucher_presentation", Json::array(), changed},
      {"/voucher_presentation/voucher_guid", "p2", changed},
      {"/voucher_presentation/selected", "<absent>", changed},
      {"/voucher_presentation/selected/entry_id", "e2", changed},
      {"/voucher_presentation/selected/ledger_guid", "led-2", changed},
      {"/voucher_presentation/selected/ledger_name", Json(), changed},
      {"/voucher_presentation/selected/direction", "dr", changed},
      {"/voucher_presentation/selected/direction", Json(), ""},
      // A posting changed twice over: the posting's own check comes first.
      {"/voucher_presentation/selected/amount", Json(5), "Ledger figure unavailable."},
      {"/voucher_presentation/voucher_date", "20250401", dateChanged},
      {"/voucher_presentation/voucher_date", Json(20240610), dateChanged},
      {"/voucher_presentation/voucher_type", Json(), dateChanged},
      {"/voucher_presentation/voucher_number", Json(7), dateChanged},
      {"/voucher_presentation/voucher_date", "20241131", "Select a customer and a valid period."},
      {"/voucher_presentation/entries", Json::object(), "Ledger details unavailable."},
      {"/voucher_presentation/entries/0", "Supplier", "Ledger details unavailable."},
      {"/voucher_presentation/entries", Json::array(), ""},
      {"/voucher_presentation/entries/0/amount", "1,000.00", "Ledger figure unavailable."},
      {"/voucher_presentation/entries/0/entry_id", Json(0), lines},
      {"/voucher_presentation/entries/0/ledger_name", "<absent>", lines},
      {"/voucher_presentation/entries/0/direction", "Debit", lines},
      {"/voucher_presentation/entries/0/selected", "false", lines},
  };
  for (const Case& c : cases) {
    const Json reply = *c.pointer ? with(presentation(), c.pointer, c.value) : presentation();
    Script s{[reply](const QString&, const Json&) { return reply; }};
    // The reply carries no fingerprint to compare, so "fp-1" has no bearing on these results; what
    // becomes of it is checked below in the parameters sent.
    EXPECT_EQ(failureOf(FixedAssetLedgerApi(s.route()).voucherPresentation(scope(), "p1", "e1", "fp-1")), QString::fromUtf8(c.sentence))
        << c.pointer << " " << c.value.dump();
  }
  // What is asked, by kind: the scope's selections with the posting and the parent fingerprint; the
  // presentation comes back as it was sent.
  Script s{[](const QString&, const Json&) { return presentation(); }};
  // What comes back is the inner voucher_presentation object alone; the scope around it is used
  // for the checks and then dropped.
  EXPECT_EQ(run(CapitalLedgerApi(s.route()).voucherPresentation(scope(), "p1", "e1", "fp-2")), presentation()["voucher_presentation"]);
  ASSERT_EQ(s.sent->size(), 1u);
  EXPECT_EQ((*s.sent)[0].name, QStringLiteral("getFinalCapitalLedgerVoucher"));
  Json asked = scope().selections();
  asked["voucher_guid"] = "p1";
  asked["entry_id"] = "e1";
  asked["parent_data_fingerprint"] = "fp-2";
  EXPECT_EQ((*s.sent)[0].params, asked);
  // The result is thrown away, since the call name left in `sent` is what the next line needs.
  failureOf(FixedAssetLedgerApi(s.route()).voucherPresentation(scope(), "p1", "e1", "fp-2"));
  EXPECT_EQ((*s.sent)[1].name, QStringLiteral("getFinalFixedAssetLedgerVoucher"));
  // A scope that is no scope asks nothing.
  EXPECT_EQ(failureOf(FixedAssetLedgerApi(s.route()).voucherPresentation({"co-1", "led-1", "20250401", "20240401"}, "p1", "e1", "fp-1")),
            QStringLiteral("Select a customer and a valid period."));
  // The period handed in ends a year before it starts, and the count is still the two calls made
  // above.
  EXPECT_EQ(s.sent->size(), 2u);
}

// Which form each member reads and checks vouchers through, seen by the calls it makes.
TEST(FixedAssetReplyChecks, FamilyDispatch) {
  // An empty object is no good reply to any reader, so each call below is expected to fail after
  // it has been sent. The recorded name is the whole result.
  Script s{[](const QString&, const Json&) { return Json::object(); }};
  // Takes the reader by its base type, so the name recorded shows what the derived reader chose.
  // An empty string means that no call went out.
  const auto callOf = [&](const CashBankLedgerApi& api, bool full) {
    s.sent->clear();
    failureOf(api.loadWithAccountType(scope(), std::nullopt, Json(), full));
    return s.sent->empty() ? QString() : s.sent->back().name;
  };
  // Relies on a call having been sent: back() on an empty list is undefined, so the scope given
  // here has to be a valid one.
  const auto voucherCallOf = [&](const CashBankLedgerApi& api) {
    s.sent->clear();
    failureOf(api.verifyVoucher(scope(), "v1", "fp-1"));
    return s.sent->back().name;
  };
  // All five readers share one script, which is why both helpers clear `sent` before they call.
  const CashBankLedgerApi plain(s.route());
  const FixedAssetLedgerApi asset(s.route());
  const CapitalLedgerApi capital(s.route());
  const LoanLedgerApi loan(s.route());
  const ExpenseLedgerApi expense(s.route());
  EXPECT_EQ(callOf(plain, false), QStringLiteral("getFinalCashBankLedgerSnapshot"));
  EXPECT_EQ(callOf(plain, true), QStringLiteral("getFinalCashBankLedger"));
  EXPECT_EQ(callOf(asset, true), QStringLiteral("getFinalFixedAssetLedger"));
  EXPECT_EQ(callOf(capital, false), QStringLiteral("getFinalCapitalLedgerSnapshot"));
  EXPECT_EQ(callOf(loan, true), QStringLiteral("getFinalLoanLedger"));
  EXPECT_EQ(callOf(expense, false), QStringLiteral("getFinalExpenseLedgerSnapshot"));
  // The list type is written out because the pointers have different types and could not be
  // deduced together. These four verify a voucher through the cash-bank call, even though the
  // asset and capital readers have voucher calls of their own for voucherPresentation.
  for (const CashBankLedgerApi* api : std::initializer_list<const CashBankLedgerApi*>{&plain, &asset, &capital, &expense})
    EXPECT_EQ(voucherCallOf(*api), QStringLiteral("getFinalCashBankLedgerVoucher"));
  EXPECT_EQ(voucherCallOf(loan), QStringLiteral("getFinalLoanLedgerVoucher"));
  // A chosen bank account type outside the full ledger always reads the cash-bank snapshot.
  s.sent->clear();
  // The loan reader would ask for its own ledger, but with the account type "cc" and `full` false
  // the choice of type wins.
  failureOf(loan.loadWithAccountType(scope(), QStringLiteral("cc"), Json(), false));
  EXPECT_EQ(s.sent->back().name, QStringLiteral("getFinalCashBankLedgerSnapshot"));
}

}  // namespace fixed_asset_ledger_test
