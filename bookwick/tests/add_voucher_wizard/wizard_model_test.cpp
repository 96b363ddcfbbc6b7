// The wizard's load, its refusals and the classification of the masters it loads.
#include "core/errors.h"
#include "screens/home/add_voucher_wizard/wizard_classification.h"
#include "services/api/user_messages.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"

#include <gtest/gtest.h>

namespace wizard_model_test {

using namespace wizard_test;

// A small company: voucher types with a cycle and an unknown primary, groups with a user group below Indirect
// Expenses, two Sales Accounts ledgers and the tax ledgers in book order.
Json books() {
  // The last voucher type, the last ledger and the last godown have empty names, so a load keeps 9
  // of 10 types, 7 of 8 ledgers and 1 of 2 godowns. Ravi Stores points at group guid "gone", which
  // no group here carries. The tests below count on these rows and on their order, so a row added
  // or moved here changes their expected numbers and defaults.
  return Json::parse(R"({
    "company": {"company_name": "Velmora Traders", "state": "  Maharashtra ", "gstin": "27AAAAA0000A1Z5"},
    "voucher_types": [
      {"voucher_type_guid": "vs", "name": "Sales", "reserved_name": "Sales"},
      {"voucher_type_guid": "vgs", "name": "GST Sales", "parent_guid": "vs"},
      {"voucher_type_guid": "vti", "name": "Tax Invoice", "parent_guid": "vs"},
      {"voucher_type_guid": "vgsti", "name": "GST Sales Tax Invoice", "parent_guid": "vs"},
      {"voucher_type_guid": "vsi", "name": "Sales Invoice"},
      {"voucher_type_guid": "va", "name": "Loop A", "parent_guid": "vb"},
      {"voucher_type_guid": "vb", "name": "Loop B", "parent_guid": "va", "parent_name": "Receipt"},
      {"voucher_type_guid": "vm", "name": "Memo", "reserved_name": "Memorandum"},
      {"voucher_type_guid": "vat", "name": "Staff", "reserved_name": "Attendance"},
      {"voucher_type_guid": "", "name": ""}
    ],
    "groups": [
      {"group_guid": "gsa", "name": "Sales Accounts", "reserved_name": "Sales Accounts"},
      {"group_guid": "gie", "name": "Indirect Expenses", "reserved_name": "Indirect Expenses"},
      {"group_guid": "gof", "name": "Office Costs", "parent_guid": "gie"},
      {"group_guid": "gdt", "name": "Duties & Taxes", "reserved_name": "Duties & Taxes"},
      {"group_guid": "gu1", "name": "Top User Group"}
    ],
    "ledgers": [
      {"ledger_guid": "l1", "name": "Local Sales", "parent": "Sales Accounts", "parent_guid": "gsa"},
      {"ledger_guid": "l2", "name": "Export Sales", "parent": "Sales Accounts", "parent_guid": "gsa"},
      {"ledger_guid": "l3", "name": "Input CGST 9%", "parent": "Duties & Taxes", "parent_guid": "gdt"},
      {"ledger_guid": "l4", "name": "Output CGST 9%", "parent": "Duties & Taxes", "parent_guid": "gdt"},
      {"ledger_guid": "l5", "name": "Stationery", "parent": "Office Costs", "parent_guid": "gof"},
      {"ledger_guid": "l6", "name": "Ravi Stores", "parent": "Sundry Debtors", "parent_guid": "gone",
       "is_billwise_on": 1, "mailing_address": "[\"12 Main Rd\", \"Pune\"]"},
      {"ledger_guid": "l7", "name": "Misc", "parent": "Top User Group", "parent_guid": "gu1"},
      {"ledger_guid": "l8", "name": ""}
    ],
    "stock_items": [{"stock_item_guid": "s1", "name": "Widget", "base_units": "Nos", "latest_cgst_rate": 9}],
    "godowns": [{"godown_guid": "g1", "name": "Main Location"}, {"godown_guid": "g2", "name": ""}]
  })");
}

// Gives a copy of the first ledger with exactly this name, or nullopt. Several callers dereference
// the result without looking, so the names they ask for must stay in books().
std::optional<voucher_draft::LedgerRow> ledgerNamed(const AddVoucherWizardScreenState& s, const QString& name) {
  for (const auto& l : s.ledgers())
    if (l.name == name) return l;
  return std::nullopt;
}

// Each case scripts one way for a load to end badly and expects the same end state: no longer
// loading, not ready, an error sentence and no ledgers.
TEST(WizardModelCases, LoadRefusalsAndFailures) {
  struct Case {
    const char* what;
    std::optional<QString> companyGuid;
    Json masters;
    std::exception_ptr failure;
    QString sentencePrefix;
  };
  // The ledgers stay in these masters, so the refusal can come from nothing but the empty company
  // map.
  Json emptyCompany = books();
  emptyCompany["company"] = Json::object();
  const Case cases[] = {
      {"no company", std::nullopt, books(), nullptr, "No company selected. Please pick a company in Settings first."},
      {"blank company", QString(), books(), nullptr, "No company selected. Please pick a company in Settings first."},
      {"empty company map beside ledgers", QStringLiteral("c1"), emptyCompany, nullptr,
       "Selected company not found on server. Please re-sync."},
      {"cloud unreachable", QStringLiteral("c1"), books(),
       std::make_exception_ptr(TransportError(TransportError::Kind::ConnectionRefused, "offline")),
       QStringLiteral("Couldn’t load this. ")},
      {"bad reply", QStringLiteral("c1"), Json::parse(R"({"ledgers": {}})"), nullptr,
       QStringLiteral("Couldn’t load this. ")},
  };
  // A fresh script and state per case keep an error or ledger list from one load out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto script = std::make_shared<Script>();
    script->companyGuid = c.companyGuid;
    script->masters = c.masters;
    script->cloudFailure = c.failure;
    auto state = loaded(script);
    // A failed load has to end the loading state too, or the page would go on waiting with its
    // error already set.
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->ready());
    // Only the start is compared, because the words after "Couldn’t load this." depend on the
    // failure. The three refusals at the top of the table give their whole sentence as the prefix.
    EXPECT_TRUE(state->errorText().startsWith(c.sentencePrefix)) << state->errorText().toStdString();
    EXPECT_TRUE(state->ledgers().isEmpty());
  }
  // The cloud's failure is worded by its kind, the same sentence the rest of the program gives.
  auto script = std::make_shared<Script>();
  // The expected text is built from the very exception the script throws, so this pins the shared
  // wording function and its "load this" argument, not a particular sentence.
  script->cloudFailure = std::make_exception_ptr(TimeoutError("slow"));
  EXPECT_EQ(loaded(script)->errorText(),
            UserMessages::friendly(script->cloudFailure, QStringLiteral("load this")));
}

// Three loads run on one state: one that fails, a retry that succeeds and fills in defaults, and
// one after the user's edits, which must not put those defaults back.
TEST(WizardModelCases, RetryLoadsAgainAndKeepsChoices) {
  auto script = std::make_shared<Script>();
  script->cloudFailure = std::make_exception_ptr(TransportError(TransportError::Kind::ConnectionRefused, "x"));
  auto state = loaded(script);
  ASSERT_FALSE(state->errorText().isEmpty());
  // The state keeps hold of the same script, so changing it here changes what the next load gets.
  script->cloudFailure = nullptr;
  script->masters = books();
  testing_support::run(state->loadMasters());
  ASSERT_TRUE(state->ready());
  // Input CGST 9% stands before Output CGST 9% in the books and so becomes the default.
  EXPECT_EQ(state->draft().cgstLedger->name, "Input CGST 9%");

  // Each value set here differs from what a load picks by itself: the CGST default is the Input
  // ledger, the place defaults to Maharashtra, and the sales ledger is left unset because two
  // qualify. A reload that reset any of them would show.
  state->editDraft([&](auto& d) {
    d.cgstLedger = ledgerNamed(*state, "Output CGST 9%");
    d.placeOfSupply = QStringLiteral("Karnataka");
    d.salesLedger = ledgerNamed(*state, "Export Sales");
  });
  testing_support::run(state->loadMasters());
  // The failed load counts as a fetch as well, which makes three with the retry and this reload.
  EXPECT_EQ(script->fetches, 3);
  EXPECT_EQ(state->draft().cgstLedger->name, "Output CGST 9%");
  EXPECT_EQ(state->draft().placeOfSupply, "Karnataka");
  EXPECT_EQ(state->draft().salesLedger->name, "Export Sales");
}

// Where the GSTIN comes from: the cloud's company map is asked first, and the local row is used
// when that map has no GSTIN key at all.
TEST(WizardModelCases, CompanyFromCloudOrLocalRow) {
  struct Case {
    const char* what;
    Json company;
    std::optional<Json> local;
    std::optional<QString> gstin;
  };
  // A key that is present but holds a placeholder still settles the matter: "[]" gives no GSTIN
  // although the local row has 29BBB. In the first case gsttin wins over gstin and is trimmed but
  // keeps its case, so " 27aaa " becomes "27aaa".
  const Case cases[] = {
      {"cloud gsttin first", Json::parse(R"({"gsttin": " 27aaa ", "gstin": "X"})"), Json::parse(R"({"gstin": "L"})"),
       QStringLiteral("27aaa")},
      {"local row when the cloud has none", Json::parse(R"({"company_name": "A"})"),
       Json::parse(R"({"company_gstin": "29BBB"})"), QStringLiteral("29BBB")},
      {"[] counts as present", Json::parse(R"({"gstin": "[]"})"), Json::parse(R"({"gstin": "29BBB"})"), std::nullopt},
      {"not applicable counts as present", Json::parse(R"({"company_gstin": "Not Applicable"})"),
       Json::parse(R"({"gstin": "29BBB"})"), std::nullopt},
      {"neither", Json::parse(R"({"company_name": "A"})"), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json m = books();
    // Just the company map is swapped. The other masters stay, so the load still reaches ready.
    m["company"] = c.company;
    auto script = std::make_shared<Script>();
    script->masters = m;
    script->localRow = c.local;
    auto state = loaded(script);
    ASSERT_TRUE(state->ready());
    EXPECT_EQ(state->companyGstin(), c.gstin);
    // The text field shows an empty string where the GSTIN itself is null.
    EXPECT_EQ(state->companyGstinText(), c.gstin.value_or(QString()));
  }
  // A GSTIN the user already typed stays; the company's name and trimmed state come from the masters.
  auto script = std::make_shared<Script>();
  script->masters = books();
  // Built by hand instead of through loaded(), since the GSTIN has to be typed before the masters
  // arrive.
  auto state = std::make_unique<AddVoucherWizardScreenState>();
  state->setServices(scripted(script));
  state->setShown(true);
  state->setCompanyGstinText("29ZZZ");
  testing_support::run(state->loadMasters());
  EXPECT_EQ(state->companyGstinText(), "29ZZZ");
  // The typed text and the company's own GSTIN are held apart: keeping 29ZZZ in the field leaves
  // the loaded value readable here.
  EXPECT_EQ(state->companyGstin(), "27AAAAA0000A1Z5");
  EXPECT_EQ(state->companyName(), "Velmora Traders");
  EXPECT_EQ(state->companyState(), "Maharashtra");
  // The place of supply starts as the company's state, taken after trimming.
  EXPECT_EQ(state->draft().placeOfSupply, "Maharashtra");
}

TEST(WizardModelCases, VoucherTypesCategoriesAndDefault) {
  auto script = std::make_shared<Script>();
  script->masters = books();
  auto state = loaded(script);
  ASSERT_TRUE(state->ready());
  // Keyed by name to check how each type's primary was found: by reserved name, through its
  // parent, or, failing both, its own name as for Sales Invoice.
  QHash<QString, QString> primary;
  for (const auto& t : state->voucherTypes()) primary.insert(t.name, t.primaryType);
  EXPECT_EQ(state->voucherTypes().size(), 9);  // the nameless row is dropped
  EXPECT_EQ(primary["GST Sales"], "Sales");
  EXPECT_EQ(primary["Sales Invoice"], "Sales Invoice");
  EXPECT_EQ(primary["Loop A"], "Loop A");  // the walk stops at the cycle on the row it reached
  EXPECT_EQ(primary["Loop B"], "Receipt");  // its own parent name is a primary type
  EXPECT_EQ(primary["Memo"], "Memorandum");
  // Sales, Receipt and Attendance come in their ranked order; the names after them stand
  // alphabetically.
  EXPECT_EQ(state->categories(),
            (QStringList{"Sales", "Receipt", "Attendance", "Loop A", "Memorandum", "Sales Invoice"}));
  EXPECT_EQ(voucher_draft::categoryRank("Sales Invoice"), 8);
  EXPECT_EQ(state->category(), "Sales");
  ASSERT_TRUE(state->voucherType());
  // Sales, GST Sales and Tax Invoice all come earlier in the books, so the default is chosen by
  // its name and not by position.
  EXPECT_EQ(state->voucherType()->name, "GST Sales Tax Invoice");
  // No loaded type has Payment as its primary, and the selection is then cleared; keeping the old
  // type would leave it under the wrong category.
  state->selectFirstVoucherTypeFor("Payment");
  EXPECT_FALSE(state->voucherType());
  // The category is matched without regard to case, and against the derived primary: Loop B is
  // found through its parent name.
  state->selectFirstVoucherTypeFor("receipt");
  EXPECT_EQ(state->voucherType()->name, "Loop B");
}

TEST(WizardModelCases, LedgersGroupsAndDefaults) {
  auto script = std::make_shared<Script>();
  script->masters = books();
  auto state = loaded(script);
  ASSERT_TRUE(state->ready());
  EXPECT_EQ(state->ledgers().size(), 7);
  EXPECT_EQ(state->godowns().size(), 1);
  const auto stationery = *ledgerNamed(*state, "Stationery");
  // The walk goes from Office Costs up to Indirect Expenses, whose reserved name makes it the
  // root. The path is written from the nearest group outwards.
  EXPECT_EQ(stationery.rootGroup, "Indirect Expenses");
  EXPECT_EQ(stationery.groupPath, "Office Costs > Indirect Expenses");
  // The question names Direct Expenses while the ledger sits under Indirect Expenses, and the
  // answer is still yes.
  EXPECT_TRUE(add_voucher_wizard::ledgerInAnyReservedGroup(stationery, {"Direct Expenses"}));
  // A top group without a reserved name serves as the root under its own name.
  EXPECT_EQ(ledgerNamed(*state, "Misc")->rootGroup, "Top User Group");

  const auto ravi = *ledgerNamed(*state, "Ravi Stores");
  // An unknown parent guid leaves both root and path empty. The ledger still counts as an invoice
  // party below, on the strength of its parent text "Sundry Debtors".
  EXPECT_EQ(ravi.rootGroup, "");
  EXPECT_EQ(ravi.groupPath, "");
  EXPECT_TRUE(ravi.isBillWise);
  EXPECT_EQ(ravi.mailingAddress, "12 Main Rd Pune");
  EXPECT_TRUE(state->isInvoicePartyLedger(ravi));
  EXPECT_FALSE(state->isCashOrBankLedger(ravi));
  EXPECT_TRUE(state->isDutiesAndTaxesLedger(*ledgerNamed(*state, "Input CGST 9%")));

  // Two ledgers sit under Sales Accounts, so there is no single one to offer and the draft's sales
  // ledger stays empty for the user to choose.
  EXPECT_FALSE(state->onlyLedgerUnder("Sales Accounts"));
  EXPECT_FALSE(state->draft().salesLedger);
  EXPECT_EQ(state->draft().cgstLedger->name, "Input CGST 9%");
  // The row carries no rate field; the 9 is read out of the name "Input CGST 9%".
  EXPECT_EQ(state->draft().cgstLedger->gstRateFromName, 9);
  // No ledger in these books is named for SGST, and the default stays empty instead of settling
  // for another tax ledger.
  EXPECT_FALSE(state->draft().sgstLedger);
  // A hint that finds nothing is passed over for the next one, and case is ignored.
  EXPECT_EQ(state->ledgerByNameHint({"nothing", "stationery"})->name, "Stationery");
}

TEST(WizardModelCases, TextFunctions) {
  // Grouping is Indian, three digits and then pairs, so 1234567.5 reads 12,34,567.50. A negative
  // amount goes in brackets and zero becomes a dash.
  EXPECT_EQ(voucher_draft::money(-1234567.5), "(12,34,567.50)");
  EXPECT_EQ(voucher_draft::money(999), "999.00");
  EXPECT_EQ(voucher_draft::money(0), "—");
  struct Clean {
    std::optional<QString> in;
    std::optional<QString> out;
  };
  const Clean cleans[] = {
      {QString::fromUtf16(u"\u0001 \u0007\t \u007f"), std::nullopt},
      {QStringLiteral("Not Applicable"), std::nullopt},
      {QStringLiteral("{}"), std::nullopt},
      {std::nullopt, std::nullopt},
      {QString::fromUtf16(u" Pune\u0002 "), QStringLiteral("Pune")},
  };
  for (const auto& c : cleans) EXPECT_EQ(voucher_draft::cleanString(c.in), c.out);
  struct Address {
    QString in;
    std::optional<QString> out;
  };
  // Blank and null elements are skipped and the rest joined with one space. Text that does not
  // both open and close with a bracket is kept as it is, an empty list gives null, and an object
  // element is written as compact JSON.
  const Address addresses[] = {
      {R"(["12 Main Rd", " ", null, "Pune"])", QStringLiteral("12 Main Rd Pune")},
      {R"(["12 Main Rd", "Pune")", QStringLiteral("[\"12 Main Rd\", \"Pune\"")},  // no closing bracket
      {R"(["12 Main Rd",  "Pune ])", QStringLiteral("12 Main Rd Pune")},  // not JSON: split at the quotes
      {R"([])", std::nullopt},
      {R"([{"a": 1}])", QStringLiteral("{\"a\":1}")},
  };
  for (const auto& a : addresses) EXPECT_EQ(add_voucher_wizard::cleanAddressString(a.in), a.out) << a.in.toStdString();
}

}  // namespace wizard_model_test
