// The wizard's voucher as the Tally writer's records, and the post: its guards, verdicts and remote id.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "tests/add_voucher_wizard/draft_rows.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace wizard_payload_test {

using namespace tally_writer;
using voucher_draft::LedgerRow;
using Draft = voucher_draft::VoucherDraft;

using draft_rows::ledger;
using draft_rows::type;

// An item line that suits both kinds of supply: the rate is split in halves for CGST and SGST and
// given whole for IGST, so 18 means 9 + 9 within a state or 18 across states. A `gst` of 0 leaves
// tax out, which the rounding cases use to keep their sums plain.
voucher_draft::ItemLine line(const QString& name, double qty, double rate, double gst = 18) {
  voucher_draft::ItemLine l;
  l.stockItemGuid = name;
  l.name = name;
  l.unit = QStringLiteral("Nos");
  l.hsn = QStringLiteral("8471");
  // This guid must match the godown that invoice() puts in the draft, since the payload shows the
  // godown by name.
  l.godownGuid = QStringLiteral("g1");
  l.gstKnown = true;
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = l.sgstRate = gst / 2;
  l.igstRate = gst;
  return l;
}

// An invoice in Maharashtra with every ledger it may need chosen.
void invoice(Draft& d, const QString& primary = "Sales") {
  // The order matters: the lines below and the cases choose ledgers by index, with 7 being Freight
  // and 8 Rent. Add new ledgers at the end.
  d.ledgers = {ledger("ravi", "Ravi Stores", "Sundry Debtors"), ledger("sales", "Local Sales", "Sales Accounts"),
               ledger("purchase", "Purchases", "Purchase Accounts"), ledger("cgst", "CGST 9%", "Duties & Taxes"),
               ledger("sgst", "SGST 9%", "Duties & Taxes"), ledger("igst", "IGST 18%", "Duties & Taxes"),
               ledger("round", "Round Off", "Indirect Expenses"), ledger("freight", "Freight", "Indirect Expenses"),
               ledger("rent", "Rent", "Indirect Expenses"), ledger("acme", "Acme Supplies", "Sundry Creditors", true),
               ledger("bank", "HDFC Bank", "Bank Accounts")};
  d.godowns = {{QStringLiteral("g1"), QStringLiteral("Main Location")}};
  d.voucherType = type(primary == "Sales" ? "GST Sale" : "GST Purchase", primary);
  d.voucherPrimary = primary;
  // Company state and place of supply are equal, which makes the tax CGST plus SGST. A case that
  // wants IGST changes the place afterwards.
  d.companyState = d.placeOfSupply = QStringLiteral("Maharashtra");
  d.partyLedger = d.ledgers[0];
  // A purchase takes Purchases as its main ledger, held in the same field that a sale uses.
  d.salesLedger = primary == "Sales" ? d.ledgers[1] : d.ledgers[2];
  d.cgstLedger = d.ledgers[3];
  d.sgstLedger = d.ledgers[4];
  d.igstLedger = d.ledgers[5];
  d.roundOffLedger = d.ledgers[6];
}

// Writes an entry as one line, such as "Dr Ravi Stores 1180.00 party [S/7|New Ref|1180.00]", so
// the cases can state side, ledger, amount, flags and bills in readable text.
QString text(const LedgerEntry& e) {
  QString out = QStringLiteral("%1 %2 %3").arg(e.isDebit ? "Dr" : "Cr", e.ledgerName, QString::number(e.amount, 'f', 2));
  if (e.isParty) out += QStringLiteral(" party");
  if (e.isGstTax) out += QStringLiteral(" gst");
  // One bracket per bill allocation: name, type, amount.
  for (const auto& b : e.billAllocations)
    out += QStringLiteral(" [%1|%2|%3]").arg(b.name, b.billType, QString::number(b.amount, 'f', 2));
  return out;
}

// Quantity and rate are shown as they are, while the amount has two decimals, so a case can set
// the raw rate 100.005 beside the rounded 100.01.
QString text(const InventoryItem& i) {
  return QStringLiteral("%1 %2 @ %3 = %4 in %5 via %6")
      .arg(i.stockItemName, QString::number(i.quantity), QString::number(i.rate), QString::number(i.amount, 'f', 2),
           i.godownName, i.ledgerName);
}

// A template because the inventory and the accounting payload are separate types that both carry
// `ledgerEntries`.
template <typename Payload>
QStringList entries(const Payload& p) {
  QStringList out;
  for (const auto& e : p.ledgerEntries) out << text(e);
  return out;
}

// One invoice and what it must become. `set` fills the draft; a case expects either stock and
// ledger lines, or a refusal with both lists empty.
struct InvoiceCase {
  const char* what;
  std::function<void(Draft&)> set;
  QStringList stock;
  QStringList ledgers;  // empty with a refusal
  QString refusal;
};

TEST(PayloadCases, InvoiceEntries) {
  // The same sentence is expected from two cases, with rounding on and off.
  const QString doNotAddUp = "The lines of this voucher do not add up to its total. Check its items and charges.";
  const InvoiceCase cases[] = {
      {"10 x 100 and 2.5 x 40 at 18% within one state, rounding on",
       [](Draft& d) {
         // Items come to 1000 + 100 = 1100 and the tax to 99 + 99, so the party owes 1298. That is
         // already a whole number, so no round-off entry appears. Local Sales has no entry of its
         // own because the stock lines carry it.
         invoice(d);
         d.items = {line("Widget", 10, 100), line("Nut", 2.5, 40)};
       },
       {"Widget 10 @ 100 = 1000.00 in Main Location via Local Sales", "Nut 2.5 @ 40 = 100.00 in Main Location via Local Sales"},
       {"Dr Ravi Stores 1298.00 party", "Cr CGST 9% 99.00 gst", "Cr SGST 9% 99.00 gst"}},
      {"the same with an amount of 500 also typed",
       [](Draft& d) {
         // The typed 500 joins the 1100 of items: 9% of 1600 is 144 for each tax and the total is
         // 1888. Having no stock line behind it, the 500 needs its own Local Sales entry.
         invoice(d);
         d.items = {line("Widget", 10, 100), line("Nut", 2.5, 40)};
         d.directAmount = 500;
         d.directGstRate = 18;
       },
       {"Widget 10 @ 100 = 1000.00 in Main Location via Local Sales", "Nut 2.5 @ 40 = 100.00 in Main Location via Local Sales"},
       {"Dr Ravi Stores 1888.00 party", "Cr Local Sales 500.00", "Cr CGST 9% 144.00 gst", "Cr SGST 9% 144.00 gst"}},
      {"amount only 5000 at 18% across states",
       [](Draft& d) {
         invoice(d);
         // Gujarat against the company's Maharashtra turns the tax into a single IGST entry: 18%
         // of 5000 is 900.
         d.placeOfSupply = QStringLiteral("Gujarat");
         d.amountOnly = true;
         d.directAmount = 5000;
         d.directGstRate = 18;
       },
       {},
       {"Dr Ravi Stores 5900.00 party", "Cr Local Sales 5000.00", "Cr IGST 18% 900.00 gst"}},
      {"a purchase of 1298.40 rounded: the round-off ledger credited 0.40",
       [](Draft& d) {
         // The stock is debited 1298.40 and the supplier credited 1298.00, so the missing credit
         // of 0.40 goes to Round Off.
         invoice(d, "Purchase");
         d.items = {line("Widget", 1, 1298.40, 0)};
       },
       {"Widget 1 @ 1298.4 = 1298.40 in Main Location via Purchases"},
       {"Cr Ravi Stores 1298.00 party", "Cr Round Off 0.40"}},
      {"the same as a sale: the round-off ledger debited 0.40",
       [](Draft& d) {
         // The sides turn round for a sale: stock credited 1298.40, party debited 1298.00, and
         // Round Off debited 0.40.
         invoice(d);
         d.items = {line("Widget", 1, 1298.40, 0)};
       },
       {"Widget 1 @ 1298.4 = 1298.40 in Main Location via Local Sales"},
       {"Dr Ravi Stores 1298.00 party", "Dr Round Off 0.40"}},
      {"a difference of 0.004 makes no round-off entry",
       [](Draft& d) {
         // The line is written as 100.00 and the party as 100.00. The 0.004 vanishes in rounding
         // to the paisa, and an entry of 0.00 would be pointless.
         invoice(d);
         d.items = {line("Widget", 1, 100.004, 0)};
       },
       {"Widget 1 @ 100.004 = 100.00 in Main Location via Local Sales"},
       {"Dr Ravi Stores 100.00 party"}},
      {"rounding off: the party takes what the paisa-rounded lines leave",
       [](Draft& d) {
         invoice(d);
         d.applyRoundOff = false;
         // Both lines round up, to 100.01 and 0.01, so the party gets 100.02. Rounding the raw
         // total of 100.01 instead would leave the voucher one paisa out.
         d.items = {line("Widget", 1, 100.005, 0), line("Bolt", 1, 0.005, 0)};
       },
       {"Widget 1 @ 100.005 = 100.01 in Main Location via Local Sales", "Bolt 1 @ 0.005 = 0.01 in Main Location via Local Sales"},
       {"Dr Ravi Stores 100.02 party"}},
      {"a charge and a discount keep their own sides",
       [](Draft& d) {
         invoice(d);
         d.items = {line("Widget", 1, 1000, 0)};
         // Freight adds 100 and is credited like the sale; the entry whose last flag is true takes
         // 10 off and is debited. The party owes 1000 + 100 - 10 = 1090.
         d.charges = {{d.ledgers[7], 100, false, false}, {d.ledgers[8], 10, false, true}};
       },
       {"Widget 1 @ 1000 = 1000.00 in Main Location via Local Sales"},
       {"Dr Ravi Stores 1090.00 party", "Cr Freight 100.00", "Dr Rent 10.00"}},
      {"a charge with no ledger is in the total with no entry behind it: nothing is sent",
       [](Draft& d) {
         invoice(d);
         d.items = {line("Widget", 1, 1000, 0)};
         // The total says 1100 while the lines that can be written come to 1000, so the voucher is
         // refused instead of sent short.
         d.charges = {{std::nullopt, 100, false, false}};
       },
       {},
       {},
       doNotAddUp},
      {"the same with rounding off",
       [](Draft& d) {
         invoice(d);
         // With rounding off the party normally takes what the lines leave. This case makes sure
         // that does not hide the 100 that has no ledger.
         d.applyRoundOff = false;
         d.items = {line("Widget", 1, 1000, 0)};
         d.charges = {{std::nullopt, 100, false, false}};
       },
       {},
       {},
       doNotAddUp},
  };
  for (const InvoiceCase& c : cases) {
    AddVoucherWizardScreenState s;
    s.editDraft(c.set);
    const auto built = s.buildInventoryPayload();
    EXPECT_EQ(built.refusal, c.refusal) << c.what;
    // A refusal must come without a payload, and there is nothing more to compare in that case.
    if (!c.refusal.isEmpty()) {
      EXPECT_FALSE(built.payload) << c.what;
      continue;
    }
    ASSERT_TRUE(built.payload) << c.what;
    QStringList stock;
    // Adds up the voucher with debits positive and credits negative; a balanced one ends at zero.
    double signedSum = 0;
    for (const auto& i : built.payload->items) {
      stock << text(i);
      // Stock stands on the credit side when goods go out and on the debit side when they come in.
      // In the first case that gives -1100 + 1298 - 99 - 99 = 0.
      signedSum += built.payload->isOutward ? -i.amount : i.amount;
    }
    for (const auto& e : built.payload->ledgerEntries) signedSum += e.isDebit ? e.amount : -e.amount;
    // Joined into plain text so that a mismatch prints as readable lines.
    EXPECT_EQ(stock.join('\n').toStdString(), c.stock.join('\n').toStdString()) << c.what;
    EXPECT_EQ(entries(*built.payload).join('\n').toStdString(), c.ledgers.join('\n').toStdString()) << c.what;
    // The tolerance covers floating-point noise only; a single paisa out would fail.
    EXPECT_NEAR(signedSum, 0, 1e-9) << c.what << ": the written voucher balances to the paisa";
  }
}

TEST(PayloadCases, InvoiceHeadPartyBlockAndBillNames) {
  AddVoucherWizardScreenState s;
  s.setDate(QDateTime(QDate(2025, 4, 5), QTime(9, 0)));
  s.setCompanyGstinText(QStringLiteral(" 27aaaaa0000a1z5 "));
  s.setNarrationText(QStringLiteral("  Being goods sold  "));
  // The address holds an empty line and stray spaces; the payload is expected to keep the two real
  // lines, trimmed.
  s.setPartyTexts({QStringLiteral(" Ravi "), QStringLiteral("Shop 4\n\n  MG Road \n"), {}, {}, {}});
  s.editDraft([](Draft& d) {
    invoice(d);
    // These fields are set on the draft's chosen party, which is a copy, so the matching row in
    // `d.ledgers` keeps its old values. The payload has to read the chosen one.
    d.partyLedger->isBillWise = true;
    d.partyLedger->gstin = QStringLiteral("27BBBBB0000B1Z5");
    d.partyLedger->mailingCountry = QStringLiteral("India");
    d.items = {line("Widget", 10, 100)};
  });
  auto p = *s.buildInventoryPayload().payload;
  EXPECT_EQ(p.date, "20250405");
  // The typed GSTIN is trimmed and put in capitals on its way into the payload.
  EXPECT_EQ(p.companyGstin, "27AAAAA0000A1Z5");
  EXPECT_EQ(p.narration, "Being goods sold");
  // An untyped number is sent as null and not as an empty text.
  EXPECT_EQ(p.voucherNumber, std::nullopt);
  EXPECT_EQ(p.voucherTypeName, "GST Sale");
  EXPECT_EQ(p.partyGstin, "27BBBBB0000B1Z5");
  EXPECT_EQ(p.remoteId, s.remoteId());
  EXPECT_TRUE(p.isOutward);
  ASSERT_TRUE(p.party);
  EXPECT_EQ(p.party->buyerName, "Ravi");
  EXPECT_EQ(p.party->buyerAddress, (QStringList{"Shop 4", "MG Road"}));
  EXPECT_EQ(p.party->consigneeState, "Maharashtra");
  EXPECT_EQ(p.party->countryOfResidence, "India");
  ASSERT_TRUE(p.dispatch);
  // The dispatch block is present even with nothing typed, its fields being null, whereas the
  // e-way block is left out altogether.
  EXPECT_FALSE(p.dispatch->deliveryNoteNo || p.dispatch->motorVehicleNo);
  EXPECT_FALSE(p.eway);
  // No number: the remote id's first eight characters in capitals name the bill.
  EXPECT_EQ(text(p.ledgerEntries.front()),
            QStringLiteral("Dr Ravi Stores 1180.00 party [%1|New Ref|1180.00]").arg(s.remoteId().left(8).toUpper()));
  // The payload is built anew on each call, so the three names can be tried on one state. A typed
  // bill name comes first, then the voucher number, then the start of the remote id.
  s.setVoucherNoText(QStringLiteral(" S/7 "));
  EXPECT_EQ(text(s.buildInventoryPayload().payload->ledgerEntries.front()), "Dr Ravi Stores 1180.00 party [S/7|New Ref|1180.00]");
  s.editDraft([](Draft& d) { d.billName = QStringLiteral(" INV-1 "); d.billType = QStringLiteral("Agst Ref"); });
  EXPECT_EQ(text(s.buildInventoryPayload().payload->ledgerEntries.front()), "Dr Ravi Stores 1180.00 party [INV-1|Agst Ref|1180.00]");
  // An empty text gives no lines at all, where a plain split would give one empty line.
  EXPECT_EQ(AddVoucherWizardScreenState::splitLines(""), QStringList{});
}

// One ledger-mode voucher: the typed lines, the party expected to head it, and the entries or the
// refusal.
struct LedgerCase {
  const char* what;
  QString primary;
  // The amount is text because that is how the draft holds it, so the cases also cover its
  // parsing: "250.5" and "250.50" must balance.
  QList<std::tuple<bool, QString, QString, QString, QString>> lines;  // debit, ledger guid, amount, bill type, name
  std::optional<QString> party;
  QStringList ledgers;
  QString refusal;
};

TEST(PayloadCases, LedgerModeEntries) {
  // Bill details are sent for bill-wise ledgers alone: Rent's "New Ref" yields no bracket. On
  // Account without a name takes its type as the name. In the three-decimal case each 10.005
  // becomes 10.01, so the debits are 20.02, and the bank line, typed as 20.01, is written as
  // 20.02. Typed sides of 100 and 90 are a real difference and are refused.
  const LedgerCase cases[] = {
      {"a journal to a bill-wise creditor On Account with no name",
       "Journal",
       {{true, "rent", "1000", "New Ref", ""}, {false, "acme", "1000", "On Account", ""}},
       QStringLiteral("Acme Supplies"),
       {"Dr Rent 1000.00", "Cr Acme Supplies 1000.00 [On Account|On Account|1000.00]"}},
      {"a payment without a bill-wise ledger has no party",
       "Payment",
       {{true, "rent", "250.5", "New Ref", ""}, {false, "bank", "250.50", "New Ref", ""}},
       std::nullopt,
       {"Dr Rent 250.50", "Cr HDFC Bank 250.50"}},
      {"a named bill against a reference; an empty name of a new reference stays empty",
       "Payment",
       {{true, "acme", "100", "Agst Ref", " INV-9 "}, {true, "acme", "50", "New Ref", " "}, {false, "bank", "150", "New Ref", ""}},
       QStringLiteral("Acme Supplies"),
       {"Dr Acme Supplies 100.00 [INV-9|Agst Ref|100.00]", "Dr Acme Supplies 50.00 [|New Ref|50.00]", "Cr HDFC Bank 150.00"}},
      {"three-decimal lines rounded to the paisa: the last line takes what is left",
       "Journal",
       {{true, "rent", "10.005", "", ""}, {true, "freight", "10.005", "", ""}, {false, "bank", "20.01", "", ""}},
       std::nullopt,
       {"Dr Rent 10.01", "Dr Freight 10.01", "Cr HDFC Bank 20.02"}},
      {"lines that do not balance are not sent",
       "Journal",
       {{true, "rent", "100", "", ""}, {false, "bank", "90", "", ""}},
       std::nullopt,
       {},
       "The lines of this voucher do not add up to its total. Check its items and charges."},
  };
  for (const LedgerCase& c : cases) {
    AddVoucherWizardScreenState s;
    s.setReferenceText(QStringLiteral(" R1 "));
    s.editDraft([&](Draft& d) {
      // Used here for its ledgers; the type and primary it sets are replaced just below.
      invoice(d);
      d.voucherType = type(c.primary, c.primary);
      d.voucherPrimary = c.primary;
      // Starts from an empty list, so the entries compared are those of the case and nothing else.
      d.entries.clear();
      for (const auto& [debit, guid, amount, billType, name] : c.lines) {
        // The side is set first through the model's own maker, and the case's fields are then laid
        // over it.
        auto e = voucher_draft::EntryModel::onSide(debit);
        e.ledgerGuid = guid;
        e.amountText = amount;
        e.billType = billType;
        e.billName = name;
        d.entries << e;
      }
    });
    const auto built = s.buildGenericPayload();
    EXPECT_EQ(built.refusal, c.refusal) << c.what;
    if (!c.refusal.isEmpty()) {
      EXPECT_FALSE(built.payload) << c.what;
      continue;
    }
    ASSERT_TRUE(built.payload) << c.what;
    EXPECT_EQ(entries(*built.payload).join('\n').toStdString(), c.ledgers.join('\n').toStdString()) << c.what;
    // The heading party is the bill-wise ledger among the lines, and null when there is none.
    EXPECT_EQ(built.payload->partyLedgerName, c.party) << c.what;
    EXPECT_EQ(built.payload->reference, "R1") << c.what;
    EXPECT_EQ(built.payload->voucherTypeName, c.primary) << c.what;
    EXPECT_EQ(built.payload->remoteId, s.remoteId()) << c.what;
  }
}

// A loaded journal whose posts go to a scripted writer.
struct PostRig {
  // The script is shared between the services that load the masters and the writer that replaces
  // them.
  std::shared_ptr<wizard_test::Script> script = std::make_shared<wizard_test::Script>();
  std::unique_ptr<AddVoucherWizardScreenState> state;
  QList<VoucherPayload> sent;
  QList<SalesVoucherPayload> sentSales;
  // Left as it is, this is an answer without success; a test sets it before posting.
  TallyWriteResult answer;
  QTimer* gate = nullptr;  // while set, the writer waits for it
  // One value per close request, telling whether the wizard closed after a post.
  QList<bool> closes;

  PostRig() {
    script->masters = Json::parse(R"({
      "company": {"company_name": "Velmora Traders"},
      "voucher_types": [{"voucher_type_guid": "vj", "name": "Journal", "reserved_name": "Journal"}],
      "ledgers": [{"ledger_guid": "rent", "name": "Rent", "parent": "Indirect Expenses"},
                  {"ledger_guid": "acme", "name": "Acme Supplies", "parent": "Sundry Creditors", "is_billwise_on": 1}]
    })");
    // The masters are loaded through the ordinary scripted services before the recording writer
    // takes over further down.
    state = wizard_test::loaded(script);
    // What the writer was sent, answered with `answer` (once `gate` times out, while it is set).
    class RigWriter final : public wizard_test::ScriptedWizardServices {
     public:
      // The writer keeps a reference to the rig, and the close handler below captures `this`, so a
      // rig must stay where it was made and not be copied or moved.
      RigWriter(std::shared_ptr<wizard_test::Script> script, PostRig& rig)
          : ScriptedWizardServices(std::move(script)), rig_(rig) {}
      QCoro::Task<TallyWriteResult> postAccounting(VoucherPayload p) override {
        // Noted before the wait, so a test can count what was sent while the answer is still held
        // back.
        rig_.sent << p;
        if (rig_.gate) co_await qCoro(rig_.gate, &QTimer::timeout);
        co_return rig_.answer;
      }
      QCoro::Task<TallyWriteResult> postSales(SalesVoucherPayload p) override {
        // Sales vouchers are kept in their own list, so a journal sent down the wrong path would
        // show.
        rig_.sentSales << p;
        co_return rig_.answer;
      }

     private:
      PostRig& rig_;
    };
    state->setServices(std::make_shared<RigWriter>(script, *this));
    QObject::connect(state.get(), &AddVoucherWizardScreenState::closeRequested, [this](bool posted) { closes << posted; });
    state->editDraft([](Draft& d) {
      // The draft's type is taken from the loaded masters, as a user's choice would be, and the
      // primary is set to match it.
      d.voucherType = voucher_draft::bestVoucherTypeFor(d.voucherTypes, "Journal");
      d.voucherPrimary = QStringLiteral("Journal");
      draft_rows::rentOnAccountToAcme(d);
      d.step = 2;
    });
  }
};

TEST(PayloadCases, VerdictNotices) {
  {
    PostRig rig;
    // The message helper is one shared instance, so it is emptied before each post; otherwise a
    // notice from an earlier step could satisfy the check.
    MessageHelper::instance().clear();
    // A failure that brings no words of its own must fall back to the general sentence checked
    // below.
    rig.answer.userMessage = std::nullopt;
    testing_support::run(rig.state->postTask());
    EXPECT_EQ(MessageHelper::instance().message(), "Tally rejected the voucher.");
    // A rejected voucher leaves the wizard open, no longer posting and with its entries intact, so
    // the user can correct and post again.
    EXPECT_TRUE(rig.closes.isEmpty());
    EXPECT_FALSE(rig.state->posting());
    EXPECT_EQ(rig.state->draft().entries[1].amountText, "1000");

    // The second attempt runs on the same rig, which lets the remote ids of both attempts be
    // compared.
    rig.answer = {true, QStringLiteral("12345"), {}, {}};
    MessageHelper::instance().clear();
    testing_support::run(rig.state->postTask());
    EXPECT_EQ(MessageHelper::instance().message(), "Posted to Tally. Voucher ID: 12345");
    EXPECT_EQ(rig.closes, QList<bool>{true});
    ASSERT_EQ(rig.sent.size(), 2);
    EXPECT_EQ(rig.sent[0].remoteId, rig.state->remoteId());
    EXPECT_EQ(rig.sent[1].remoteId, rig.sent[0].remoteId) << "every attempt from one wizard carries one id";
    EXPECT_EQ(rig.sent[0].partyLedgerName, "Acme Supplies");
    EXPECT_TRUE(rig.sentSales.isEmpty());
  }
  {
    PostRig rig;
    // Success without a voucher id gets a sentence that does not mention one.
    rig.answer = {true, std::nullopt, {}, {}};
    MessageHelper::instance().clear();
    testing_support::run(rig.state->postTask());
    EXPECT_EQ(MessageHelper::instance().message(), "Posted to Tally successfully.");
    rig.answer = {false, std::nullopt, QStringLiteral("Couldn’t reach Tally. Make sure Tally is open and try again."), {}};
    // The successful post above has already recorded a close, so the list is emptied to see
    // whether the failure adds another.
    rig.closes.clear();
    MessageHelper::instance().clear();
    testing_support::run(rig.state->postTask());
    EXPECT_EQ(MessageHelper::instance().message(), "Couldn’t reach Tally. Make sure Tally is open and try again.");
    EXPECT_TRUE(rig.closes.isEmpty());
  }
  MessageHelper::instance().clear();
}

// Holds the first post open at the writer and tries to start another in the meantime.
TEST(PayloadCases, APostWhileOneRunsDoesNothing) {
  PostRig rig;
  QTimer gate;
  gate.setSingleShot(true);
  rig.gate = &gate;
  rig.answer = {true, QStringLiteral("7"), {}, {}};
  // post() returns while the writer waits on the gate, so the posting state and the button text
  // can be read in between.
  rig.state->post();
  EXPECT_TRUE(rig.state->posting());
  EXPECT_EQ(rig.state->mainButtonText(), "Posting…");
  rig.state->post();
  // Going forward is tried too, since it must not start a second post either.
  rig.state->goNext();
  EXPECT_EQ(rig.sent.size(), 1);
  // Opens the gate: the timer fires once events are processed, and the waiting writer then gives
  // its answer.
  gate.start(0);
  // Turns the event loop until the post ends, at most 500 times for up to 10 ms each. A post that
  // never finishes therefore fails the next check after about five seconds instead of hanging the
  // run.
  for (int i = 0; i < 500 && rig.state->posting(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(rig.state->posting());
  EXPECT_EQ(rig.closes, QList<bool>{true});
  // Counted again after the end, in case a refused attempt had been queued and sent later.
  EXPECT_EQ(rig.sent.size(), 1);
  MessageHelper::instance().clear();
}

TEST(PayloadCases, CtrlEnterLandsOnTheFirstStepNotReady) {
  MessageHelper::instance().clear();
  // Declared before the state so that it outlives the writer, which holds a reference to it.
  bool posted = false;
  AddVoucherWizardScreenState s;
  class NotingWriter final : public AddVoucherWizardServices {
   public:
    explicit NotingWriter(bool& posted) : posted_(posted) {}
    // Records that it was called; in this test that alone would be the failure.
    QCoro::Task<TallyWriteResult> postSales(SalesVoucherPayload) override {
      posted_ = true;
      co_return TallyWriteResult{};
    }

   private:
    bool& posted_;
  };
  s.setServices(std::make_shared<NotingWriter>(posted));
  s.setShown(true);
  // A full invoice apart from the sales ledger, so there is a single reason to refuse the post.
  s.editDraft([](Draft& d) {
    invoice(d);
    d.items = {line("Widget", 10, 100)};
    d.salesLedger.reset();
  });
  s.post();
  // The refusal moves the user to the step with the missing choice and marks its field, here index
  // 3, where the sales ledger is chosen.
  EXPECT_EQ(s.step(), 3);
  EXPECT_EQ(s.steps()[3].title, "Taxes & charges");
  EXPECT_EQ(s.badKeys(), QStringList{"salesLedger"});
  // The check comes before anything is sent, so the writer is not reached and the state never
  // stays in posting.
  EXPECT_FALSE(posted);
  EXPECT_FALSE(s.posting());
  MessageHelper::instance().clear();
}

}  // namespace wizard_payload_test
