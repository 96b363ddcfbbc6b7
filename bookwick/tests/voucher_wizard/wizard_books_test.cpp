// End to end: the medium sample books synced in full from the Tally stand-in into the cloud stand-in, then
// the wizard by hand over the masters the cloud gives: its type picker, its defaults and a Payment's pickers,
// each compared with the books themselves; a sale through its steps and a payment queued, stored and listed.
#include "tests/support/sample_books_groups.h"
#include "tests/voucher_wizard/books_wizard_services.h"
#include "tests/support/standin_books.h"
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/api/queue_api.h"
#include "services/api/voucher_masters_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "models/account_model.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"
#include "screens/mobile/wizard_item_sheet.h"
#include "screens/mobile/wizard_items_step.h"
#include "screens/mobile/wizard_party_step.h"
#include "screens/mobile/wizard_pick_list.h"
#include "screens/mobile/wizard_review_step.h"
#include "screens/mobile/wizard_taxes_step.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/voucher_wizard/wizard_fixture.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <algorithm>

namespace wizard_books_test {

using namespace api_test;
namespace sb = sample_books;

// Two tests share one fixture, and each begins with its own full sync, so the cloud masters the
// wizard loads can be held against the in-memory books, guid by guid and name by name. The first
// test reads the pickers and defaults and ends on an unbalanced Payment, queuing nothing. The
// second queues two vouchers, reads their rows straight from the database, then follows them
// through the pending list, a claim and a posting. Dialogs are answered by closures over local
// variables, so the wanted answer has to be set before the flow that opens the sheet is run.
QString qs(const std::string& s) { return QString::fromStdString(s); }

using standin_books::mediumBooks;

constexpr auto under = sample_books_groups::underGroup;

// Splits the ledgers for the Payment test: a ledger under one of these four groups belongs on the
// credit side, any other on the debit side. Each ledger thus lands in exactly one expected list,
// and a change to the wizard's own split has to be matched here.
bool cashOrBank(const sb::Books& books, const sb::Ledger& l) {
  for (const char* g : {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"})
    if (under(books, l.parent, g)) return true;
  return false;
}

class WizardBooks : public standin_books::StandinBooks {
 protected:
  // The company is connected here, before a test body runs its sync. GoogleTest builds a new
  // fixture for each test, so this happens once per test.
  WizardBooks()
      : StandinBooks(mediumBooks(), {.routes = {"workspaces", "ingest", "voucher_prompt", "voucher_queue"}, .dropQueue = true}) {
    connectCompany();
  }

  // An empty result means the sync succeeded; otherwise it holds the failure text, which is why
  // the tests assert that it is false.
  std::optional<QString> fullSync() { return runSync(true); }

  // Bound once the base class is built and before the constructor's body runs, so it can be used
  // in both.
  const sb::Books& books = standinBooks();
};

TEST_F(WizardBooks, WizardMastersMatchBooks) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);

  const auto services = books_wizard::booksWizard(company, std::nullopt);
  ScriptedDialogs dialogs;
  QStringList mains, seconds;
  // Empty until the Payment part, so the type picker's rows are recorded and the sheet is then
  // dismissed, leaving the voucher type as it was.
  QString answerWith;
  // A plain QObject stands in for the sheet: preparing the request puts the pick list on it as a
  // property, and the rows are read from there. The lists are cleared on each call, so they
  // describe the latest sheet and must be copied before the next flow if still needed.
  dialogs.answerDialog = [&](const ModalRequest& request) -> std::optional<QVariant> {
    QObject sheet;
    request.prepare(&sheet);
    auto* list = sheet.property("pickList").value<WizardPickList*>();
    mains.clear();
    seconds.clear();
    std::optional<int> answer;
    for (const auto& r : list->visibleRows()) {
      mains << r.main;
      seconds << r.second;
      // The first row of that name wins, but the loop runs on so that the recorded rows are
      // complete. The answer is the row's own index, not its position among the visible rows.
      if (r.main == answerWith && !answer) answer = r.index;
    }
    if (!answer) return std::nullopt;
    return QVariant(*answer);
  };
  MobileAddVoucherWizardScreenState wizard;
  wizard.setServices(services);
  wizard.setDialogs(&dialogs);
  wizard.start();
  // Loading also ends when the fetch fails, so the next check, with its error text, tells the two
  // outcomes apart.
  ASSERT_TRUE(wizard_fixture::waitFor([&] { return !wizard.loading(); }, 30000));
  ASSERT_TRUE(wizard.ready()) << wizard.errorText().toStdString();
  EXPECT_TRUE(wizard.hasResolver());

  // The type picker lists exactly the books' voucher types, each with its primary type.
  run(wizard.pickVoucherTypeFlow());
  QMap<QString, QString> expectedTypes;
  // The primary type is the parent if there is one, else the reserved name, else the type's own
  // name. A type "Counter Sale" under "Sales" expects "Sales"; a type "Sales" with neither expects
  // itself. The map is keyed by name, so the size check below relies on type names being unique in
  // the books.
  for (const sb::VoucherType& t : books.voucherTypes)
    expectedTypes.insert(qs(t.name), qs(t.parent.empty() ? (t.reservedName.empty() ? t.name : t.reservedName) : t.parent));
  ASSERT_EQ(mains.size(), expectedTypes.size());
  for (int i = 0; i < mains.size(); ++i) {
    ASSERT_TRUE(expectedTypes.contains(mains[i])) << mains[i].toStdString();
    // The separator is part of the expected prefix; without it "Sales" would also accept a row
    // that reads "Sales Order".
    EXPECT_TRUE(seconds[i].startsWith(expectedTypes.value(mains[i]) + QStringLiteral(" · ")))
        << mains[i].toStdString() << ": " << seconds[i].toStdString();
  }

  // The defaults: the only sales ledger (none with two), the first CGST, SGST and round-off ledgers.
  std::vector<const sb::Ledger*> salesLedgers;
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sales Accounts")) salesLedgers.push_back(&l);
  // A default is expected for exactly one sales ledger; with none or several the draft must leave
  // it empty.
  if (salesLedgers.size() == 1) {
    ASSERT_TRUE(wizard.draft().salesLedger);
    EXPECT_EQ(wizard.draft().salesLedger->ledgerGuid, qs(salesLedgers[0]->guid));
  } else {
    EXPECT_FALSE(wizard.draft().salesLedger) << salesLedgers.size() << " sales ledgers";
  }
  // The hints form the outer loop, so an earlier hint beats an earlier ledger: if "Round-off" is
  // listed before "Round Off", the latter is still found first. The search runs over the draft's
  // ledgers because "first" depends on their order.
  const auto firstNamed = [&](std::initializer_list<const char*> hints) -> std::optional<QString> {
    for (const char* hint : hints)
      for (const auto& l : wizard.draft().ledgers)
        if (l.name.contains(QLatin1String(hint), Qt::CaseInsensitive)) return l.ledgerGuid;
    return std::nullopt;
  };
  // Turns a missing default into an empty guid, so that no default equals no ledger of that name.
  // Two empties would pass as equal, hence the separate check below that a CGST ledger was found.
  const auto guidOf = [](const std::optional<voucher_draft::LedgerRow>& l) { return l ? std::optional(l->ledgerGuid) : std::nullopt; };
  EXPECT_EQ(guidOf(wizard.draft().cgstLedger), firstNamed({"CGST"}));
  EXPECT_EQ(guidOf(wizard.draft().sgstLedger), firstNamed({"SGST"}));
  EXPECT_EQ(guidOf(wizard.draft().roundOffLedger), firstNamed({"Round Off", "Round-off"}));
  EXPECT_TRUE(wizard.draft().cgstLedger) << "the books hold a CGST ledger";
  // The wizard's ledgers are the books' ledgers.
  QSet<QString> bookGuids, wizardGuids;
  for (const sb::Ledger& l : books.ledgers) bookGuids.insert(qs(l.guid));
  for (const auto& l : wizard.draft().ledgers) wizardGuids.insert(l.ledgerGuid);
  // Compared as sets, so order does not matter. This also ties the defaults above to the books,
  // since they were looked up in the wizard's own ledger list.
  EXPECT_EQ(wizardGuids, bookGuids);

  // A Payment: the debit picker offers every ledger outside cash and bank, the credit picker the others.
  const auto payment = std::find_if(wizard.draft().voucherTypes.begin(), wizard.draft().voucherTypes.end(),
                                    [](const auto& t) { return t.primaryType == QStringLiteral("Payment"); });
  ASSERT_NE(payment, wizard.draft().voucherTypes.end());
  wizard.applyVoucherType(*payment);
  wizard.goNext();
  ASSERT_EQ(wizard.step(), 1) << "a Payment is numbered automatically in the books";
  QStringList debitSide, creditSide;
  const sb::Ledger* supplier = nullptr;
  const sb::Ledger* bank = nullptr;
  // One pass fills both expected lists and takes the first creditor and the first bank ledger as
  // the answers for the two pickers.
  for (const sb::Ledger& l : books.ledgers) {
    (cashOrBank(books, l) ? creditSide : debitSide) << qs(l.name);
    if (!supplier && under(books, l.parent, "Sundry Creditors")) supplier = &l;
    if (!bank && under(books, l.parent, "Bank Accounts")) bank = &l;
  }
  ASSERT_TRUE(supplier && bank);
  answerWith = qs(supplier->name);
  run(wizard.pickEntryLedgerFlow(0));
  QStringList offered = mains;
  // Both sides are sorted because the order of the picker is not what is compared; as lists, they
  // still differ if a name is missing or doubled.
  std::sort(offered.begin(), offered.end());
  std::sort(debitSide.begin(), debitSide.end());
  EXPECT_EQ(offered, debitSide);
  answerWith = qs(bank->name);
  run(wizard.pickEntryLedgerFlow(1));
  offered = mains;
  std::sort(offered.begin(), offered.end());
  std::sort(creditSide.begin(), creditSide.end());
  EXPECT_EQ(offered, creditSide);

  // A supplier debited 1,000 against a bank credited 999.99 stays on the step with the difference.
  wizard.setEntryAmount(0, QStringLiteral("1000"));
  // The gap is a single paisa, 1000.00 - 999.99 = 0.01, so a check that tolerated one paisa would
  // let the step pass and fail this test.
  wizard.setEntryAmount(1, QStringLiteral("999.99"));
  // A bill-wise supplier goes on account, so only the difference stands in the way.
  for (int i = 0; i < 2; ++i) {
    if (!wizard.entryRows()[size_t(i)].showBill) continue;
    answerWith = QStringLiteral("On Account");
    run(wizard.pickEntryBillTypeFlow(i));
    EXPECT_EQ(wizard.entryRows()[size_t(i)].billType, QStringLiteral("On Account"));
  }
  wizard.goNext();
  EXPECT_EQ(wizard.step(), 1);
  // An unchanged step does not say what held it. Asking for the issue shows that it is the
  // difference and not, say, a missing bill reference.
  const std::optional<voucher_draft::StepIssue> issue = voucher_draft::issueFor(wizard.draft(), 1);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->message, QStringLiteral("Debit and Credit must match — difference 0.01."));
  EXPECT_EQ(wizard.stripValues().at(2), QStringLiteral("0.01"));
}

// The voucher as the queue stored it: its payload, its user.
struct StoredRow {
  voucher_queue::VoucherQueuePayload payload;
  QString user;
};

// Reads the table directly, so the checks see what was stored and not what an API returns. No row,
// or a row without a payload, gives an empty result, which lets the caller poll it until the
// voucher arrives.
std::optional<StoredRow> storedRow(const QString& remoteId) {
  const auto r = PgCluster::shared().query(
      QStringLiteral("SELECT payload_json, user_id FROM voucher_queue WHERE remote_id = '%1'").arg(remoteId));
  if (r.rows.empty() || !r.rows[0][0]) return std::nullopt;
  return StoredRow{voucher_queue::VoucherQueuePayload::fromJsonText(r.rows[0][0]->toUtf8()), *r.rows[0][1]};
}

// Works for any list whose elements carry a std::string guid: voucher types, stock items, godowns
// and ledgers alike.
bool hasGuid(const auto& list, const QString& guid) {
  return std::any_of(list.begin(), list.end(), [&](const auto& x) { return qs(x.guid) == guid; });
}

TEST_F(WizardBooks, QueuedInvoiceMatchesBooks) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);
  // The record holds both a number and an e-mail. The stored row is later expected to carry the
  // e-mail, so a voucher filed under 42 would fail there. The pending list is given the same
  // record.
  const QString userText = QStringLiteral(
      R"({"user_id":42,"email":"owner@example.com","full_name":"Owner","is_verified":true,"created_at":"2025-01-01T00:00:00Z"})");
  const auto services = books_wizard::booksWizard(company, userText, books_wizard::BooksWizardServices::Member::Owner);
  // The sheets answered as a user would: a pick sheet taps the row named `pickName`, the item line sheet is
  // worked by `driveItem`.
  ScriptedDialogs dialogs;
  QString pickName;
  std::function<std::optional<bool>(WizardItemSheetState&)> driveItem;
  // The two kinds of sheet are told apart by the end of the view's name. An empty result dismisses
  // a sheet, whereas a false from the item sheet is passed on as an answer.
  dialogs.answerDialog = [&](const ModalRequest& request) -> std::optional<QVariant> {
    QObject sheet;
    if (request.prepare) request.prepare(&sheet);
    if (request.view.toString().endsWith(QLatin1String("WizardItemSheet.qml"))) {
      auto* state = sheet.property("sheetState").value<WizardItemSheetState*>();
      if (!state || !driveItem) return std::nullopt;
      const std::optional<bool> saved = driveItem(*state);
      if (!saved) return std::nullopt;
      return QVariant(*saved);
    }
    auto* list = sheet.property("pickList").value<WizardPickList*>();
    if (!list) return std::nullopt;
    for (const auto& r : list->visibleRows())
      if (r.main == pickName) return QVariant(r.index);
    return std::nullopt;
  };
  // Services and dialogs are set before the start, which begins loading. The checks are EXPECTs
  // because GoogleTest's fatal assertions need a function returning void, and this one returns the
  // wizard.
  const auto openWizard = [&]() {
    auto w = std::make_unique<MobileAddVoucherWizardScreenState>();
    w->setServices(services);
    w->setDialogs(&dialogs);
    w->start();
    EXPECT_TRUE(wizard_fixture::waitFor([&] { return !w->loading(); }, 30000));
    EXPECT_TRUE(w->ready()) << w->errorText().toStdString();
    return w;
  };
  const auto typeOf = [](MobileAddVoucherWizardScreenState& w, const char* primary) {
    const auto& types = w.draft().voucherTypes;
    const auto best = voucher_draft::bestVoucherTypeFor(types, QString::fromLatin1(primary));
    ASSERT_TRUE(best) << primary;
    w.applyVoucherType(*best);
  };
  // For a draft filled in directly: the refresh brings the screen state up to date with it, and
  // each step is checked here because jumping to the last one does not go through them one by one.
  const auto queue = [&](MobileAddVoucherWizardScreenState& w) {
    w.refresh();
    for (int s = 0; s < w.stepCount(); ++s) {
      const auto issue = voucher_draft::issueFor(w.draft(), s);
      ASSERT_FALSE(issue) << "step " << s << ": " << issue->message.toStdString();
    }
    w.jumpTo(w.stepCount() - 1);
    run(w.submitFlow());
    // The flow has ended by now; still being in the submitting state is taken as the sign that the
    // voucher was queued.
    ASSERT_TRUE(w.submitting()) << "not queued";
  };
  const auto continueTo = [](MobileAddVoucherWizardScreenState& w, int step) {
    w.goNext();
    const auto issue = voucher_draft::issueFor(w.draft(), step - 1);
    ASSERT_EQ(w.step(), step) << (issue ? issue->message.toStdString() : std::string());
  };

  // A sales invoice to a debtor of the books, step by step: two stock items at their synced MRP and GST.
  auto sale = openWizard();
  typeOf(*sale, "Sales");
  // A reference to the wizard's live draft, so each later read sees what the flows have changed.
  const auto& d = sale->draft();
  continueTo(*sale, 1);
  for (const auto& l : d.ledgers)
    if (voucher_draft::isInvoiceParty(l) && voucher_draft::inGroups(l, {"Sundry Debtors"})) {
      pickName = l.name;
      break;
    }
  run(sale->partyStep()->pickPartyFlow());
  ASSERT_TRUE(d.partyLedger);
  EXPECT_EQ(d.partyLedger->name, pickName);
  EXPECT_FALSE(d.buyerName.isEmpty());
  ASSERT_TRUE(d.companyState);
  // Supplying within the company's own state makes the sale intra-state, so CGST and SGST apply
  // and not IGST. The tax lines checked further down depend on this.
  pickName = *d.companyState;
  run(sale->partyStep()->pickPlaceFlow());
  ASSERT_EQ(d.placeOfSupply, d.companyState);
  sale->partyStep()->setBillName(QStringLiteral("PH-1"));
  continueTo(*sale, 2);

  ASSERT_FALSE(d.godowns.isEmpty());
  QStringList chosen;
  for (const auto& st : d.stockItems) {
    if (chosen.size() == 2) break;
    // Names must differ because the sheet's row is found by name. The quantities come out as 2 and
    // then 3, so lines swapped on the way would show.
    if (!(st.mrpRate > 0) || !(st.cgstRate > 0) || st.baseUnits.isEmpty() || chosen.contains(st.name)) continue;
    const QString qty = QString::number(chosen.size() + 2);
    // The item is captured by reference, which holds because the sheet is run to its end within
    // the same turn of the loop. The search narrows the rows, and the exact name is still compared
    // since a search can match longer names too.
    driveItem = [&st, qty](WizardItemSheetState& s) -> std::optional<bool> {
      s.stockList()->setSearch(st.name);
      for (const auto& r : s.stockList()->visibleRows())
        if (r.main == st.name) {
          s.choose(r.index);
          break;
        }
      if (!s.chosen()) return std::nullopt;
      s.chooseGodown(0);
      s.setQtyText(qty);
      s.setRateText(QString::number(st.mrpRate, 'f', 2));
      return s.confirm();
    };
    run(sale->itemsStep()->openItemLineSheet(std::nullopt));
    chosen.append(st.name);
  }
  ASSERT_EQ(d.items.size(), 2) << "the books hold two stock items with an MRP and GST";
  double goods = 0, cgst = 0, sgst = 0;
  for (const auto& line : d.items) {
    // Goods are rounded line by line, while the taxes are summed unrounded and rounded once at the
    // end. Two lines with a tax of 0.124 each give 0.248, so 0.25; rounding each first would give
    // 0.24.
    goods += voucher_draft::roundPaise(line.quantity * line.rate);
    cgst += line.quantity * line.rate * line.cgstRate / 100;
    sgst += line.quantity * line.rate * line.sgstRate / 100;
  }
  continueTo(*sale, 3);
  if (!d.salesLedger) {
    // Several sales ledgers leave the choice to the user: the first, as the picker lists them.
    for (const auto& l : d.ledgers)
      if (voucher_draft::inGroups(l, {"Sales Accounts"})) {
        pickName = l.name;
        break;
      }
    run(sale->taxesStep()->pickLedgerFlow(QStringLiteral("salesLedger")));
  }
  ASSERT_TRUE(d.salesLedger);
  continueTo(*sale, 4);
  sale->reviewStep()->setNarration(QStringLiteral("Being goods sold"));
  // Queue for Tally is the Review's main button.
  EXPECT_EQ(sale->mainButtonText(), QStringLiteral("Queue for Tally"));
  // On the last step this starts the submission without handing back a task to run, so the stored
  // row is polled for.
  sale->goNext();
  const QString saleId = sale->remoteId();
  ASSERT_TRUE(wizard_fixture::waitFor([&] { return storedRow(saleId).has_value(); }, 30000)) << "not queued";
  const auto saleRow = storedRow(saleId);
  ASSERT_TRUE(saleRow);
  EXPECT_EQ(saleRow->user, "owner@example.com");  // the token's user, not the phone's number
  const auto& p = saleRow->payload;
  EXPECT_TRUE(hasGuid(books.voucherTypes, p.voucherTypeGuid));
  EXPECT_EQ(p.narration, QStringLiteral("Being goods sold"));
  EXPECT_EQ(p.partyLedgerGuid, d.partyLedger->ledgerGuid);
  ASSERT_TRUE(p.party);
  EXPECT_EQ(p.party->buyerName, d.buyerName);
  EXPECT_EQ(p.party->placeOfSupply, d.companyState);
  ASSERT_TRUE(p.salesLedgerGuid);
  const auto salesLedger = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return qs(l.guid) == *p.salesLedgerGuid; });
  ASSERT_NE(salesLedger, books.ledgers.end());
  EXPECT_TRUE(under(books, salesLedger->parent, "Sales Accounts"));
  ASSERT_EQ(p.items.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(hasGuid(books.stockItems, p.items[i].stockItemGuid));
    EXPECT_TRUE(hasGuid(books.godowns, p.items[i].godownGuid));
    EXPECT_DOUBLE_EQ(p.items[i].qty * p.items[i].rate, d.items[int(i)].quantity * d.items[int(i)].rate);
  }
  // The goods travel as item lines and not as ledger entries, so the credits start from their
  // value. With goods of 1000 and 90 each of CGST and SGST, the party's debit of 1180 balances
  // 1000 + 90 + 90. The tolerance below covers floating-point sums and is smaller than a paisa.
  double dr = 0, cr = goods;
  std::optional<double> cgstLine, sgstLine;
  for (const auto& e : p.entries) {
    (e.isDebit ? dr : cr) += e.amount;
    if (d.cgstLedger && e.ledgerGuid == d.cgstLedger->ledgerGuid) cgstLine = e.amount;
    if (d.sgstLedger && e.ledgerGuid == d.sgstLedger->ledgerGuid) sgstLine = e.amount;
  }
  EXPECT_NEAR(dr, cr, 0.001);
  ASSERT_TRUE(cgstLine && sgstLine);
  EXPECT_DOUBLE_EQ(*cgstLine, voucher_draft::roundPaise(cgst));
  EXPECT_DOUBLE_EQ(*sgstLine, voucher_draft::roundPaise(sgst));
  EXPECT_EQ(p.entries.front().ledgerGuid, d.partyLedger->ledgerGuid);
  EXPECT_DOUBLE_EQ(p.entries.front().amount, sale->figures().roundedTotal);
  // The card is expected to show the sum of the debits, which can exceed the party's amount: a
  // total of 1180.40 rounded to 1180 leaves 0.40 debited to round-off, and the sum is 1180.40.
  double saleDebits = 0;
  for (const auto& e : p.entries)
    if (e.isDebit) saleDebits += e.amount;

  // A generic payment to a creditor of the books, from its bank.
  auto pay = openWizard();
  typeOf(*pay, "Payment");
  auto& g = pay->editDraft();
  for (const auto& l : g.ledgers) {
    // Entry 0 is the debit and entry 1 the credit. The test for an empty guid keeps the first
    // matching ledger of each group.
    if (!g.entries[0].ledgerGuid && voucher_draft::inGroups(l, {"Sundry Creditors"})) g.entries[0].ledgerGuid = l.ledgerGuid;
    if (!g.entries[1].ledgerGuid && voucher_draft::inGroups(l, {"Bank Accounts"})) g.entries[1].ledgerGuid = l.ledgerGuid;
  }
  g.entries[0].amountText = g.entries[1].amountText = QStringLiteral("2500");
  g.entries[0].billType = QStringLiteral("On Account");
  queue(*pay);
  const auto payRow = storedRow(pay->remoteId());
  ASSERT_TRUE(payRow);
  ASSERT_EQ(payRow->payload.entries.size(), 2u);
  for (const auto& e : payRow->payload.entries) EXPECT_TRUE(hasGuid(books.ledgers, e.ledgerGuid));
  // Another user's voucher in the same company.
  PgCluster::shared().exec(QStringLiteral(
      "INSERT INTO voucher_queue (remote_id, user_id, company_guid, account_id, payload_json, status, created_at)"
      " VALUES ('theirs', 'someone.else@example.com', '%1', 'ws-1', '%2', 'queued', now())")
                               .arg(company, QString::fromUtf8(payRow->payload.toJsonText())));

  // The pending list: both, QUEUED, the sale with its amount; never the other user's.
  MobilePendingVouchersScreenState list;
  list.setServices(std::make_shared<books_wizard::BooksPendingServices>(userText));
  list.start();
  ASSERT_TRUE(wizard_fixture::waitFor([&] { return list.body() == MobilePendingVouchersScreenState::Body::List; }, 10000))
      << list.errorText().toStdString();
  // Looks the card up afresh by remote id and returns a copy, so it has to be called again after
  // each reload.
  const auto cardOf = [&](const QString& id) -> std::optional<PendingVoucherCard> {
    for (const auto& c : list.cardRows())
      if (c.key == id) return c;
    return std::nullopt;
  };
  ASSERT_EQ(list.cardRows().size(), 2u);
  ASSERT_TRUE(cardOf(saleId));
  EXPECT_EQ(cardOf(saleId)->badge, "QUEUED");
  EXPECT_EQ(cardOf(saleId)->amountText, QStringLiteral("₹ ") + QString::number(saleDebits, 'f', 2));
  EXPECT_TRUE(cardOf(pay->remoteId()));
  EXPECT_FALSE(cardOf(QStringLiteral("theirs")));

  // The office PC claims it and marks it posted: the next reload shows it POSTED with its Tally id.
  voucher_queue::CloudVoucherQueueService pc(QueueApi::instance());
  // The claim comes first and must succeed before the voucher is marked posted under its Tally id.
  const auto claim = run(pc.claimForWrite(saleId, company, QStringLiteral("pc-office"), false, false));
  ASSERT_EQ(claim.result, voucher_queue::QueueClaimResult::claimed);
  run(pc.markPosted(saleId, company, QStringLiteral("TALLY-77")));
  // Asks the list to reload now; the wait then checks that the card is there before reading its
  // badge.
  list.tick();
  ASSERT_TRUE(wizard_fixture::waitFor([&] { return cardOf(saleId) && cardOf(saleId)->badge == "POSTED"; }, 5000));
  EXPECT_EQ(cardOf(saleId)->tallyIdText, "Tally ID: TALLY-77");
  list.stop();
}

}  // namespace wizard_books_test
