// A GST sale entered through the wizard's views over the synced medium books: two of the books' items (one found
// by its HSN in the item dialog), a taxable freight and a party-side discount, rounding on; posted by its button
// through the voucher writer into the Tally stand-in once, with the figures the wizard showed, and brought back by
// the next sync; then a receipt from that customer filled from one typed line, after which the cloud's balance is
// the books' own.
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/add_voucher_wizard/wizard_view_driver.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"

#include <gtest/gtest.h>
#include <cmath>

namespace wizard_invoice_synced_test {

using namespace synced_books;
using voucher_draft::LedgerRow;
using voucher_draft::StockRow;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_WIZARD_TEST_DIR "/WizardHost.qml"));

class WizardInvoicePostedAndSynced : public SyncedMediumBooks, protected wizard_test::WizardViewDriver {
 protected:
  std::optional<QVariant> result;
  std::optional<QCoro::Task<void>> awaiting;

  // The wizard pushed over a first page through the navigator, its result awaited as the program does.
  AddVoucherWizardScreenState* push() {
    result.reset();
    awaiting.emplace([](std::optional<QVariant>& out) -> QCoro::Task<void> {
      out = co_await Navigator::instance().push(ScreenIds::addVoucherWizard);
    }(result));
    if (!h.settleUntil([&] { return one("wizardFrame") != nullptr && one("wizardBasics") != nullptr; }, 30000)) return nullptr;
    h.settle();
    return qobject_cast<AddVoucherWizardScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  }
  // Adds a stock line through the item dialog: searched by `query`, the row named `item` tapped, the godown
  // picked when none is preselected, quantity and rate typed, saved.
  void addItem(const QString& query, const QString& item, const QString& qty, const QString& rate) {
    tap(one("wizardAddItem"));
    ASSERT_TRUE(h.settleUntil([&] { return one("wizardItemSearch") != nullptr; }));
    h.settle();
    typeInto(one("wizardItemSearch"), query);
    QQuickItem* row = rowLabelled("wizardItemSearchRow", item);
    ASSERT_TRUE(row) << "no row " << item.toStdString() << " for " << query.toStdString();
    tap(row);
    ASSERT_TRUE(h.settleUntil([&] { return one("wizardItemQtyInput") != nullptr; }));
    EXPECT_EQ(textOf("wizardItemChosenName"), item);
    if (one("wizardItemGodown") && shown("wizardMenuEntry").isEmpty()) {
      auto* state = qobject_cast<AddVoucherWizardScreenState*>(
          Navigator::instance().currentPage()->property("screenState").value<QObject*>());
      if (state && state->godowns().size() > 1) {
        tap(one("wizardItemGodown"));
        ASSERT_TRUE(h.settleUntil([&] { return one("wizardMenuEntry") != nullptr; }));
        tap(one("wizardMenuEntry"));
      }
    }
    typeInto(one("wizardItemQtyInput"), qty);
    typeInto(one("wizardItemRateInput"), rate);
    tap(one("wizardItemSave"));
    ASSERT_TRUE(h.settleUntil([&] { return h.find(u"wizardItemDialog"_s) == nullptr; })) << MessageHelper::instance().message().toStdString();
    h.settle();
  }
};

TEST_F(WizardInvoicePostedAndSynced, GstSaleThroughTheViewsIntoTallyAndTheSyncedBooks) {
  ASSERT_FALSE(sync(true));
  cloud_standin::wireRoutes(standin, routes, {"sales_dashboard"});
  const QDate day = clock.nowUtc().date();
  const std::string ymd = day.toString(u"yyyyMMdd"_s).toStdString();
  auto netSales = [&] {
    const Json reply = run(client->rpc(u"getFinalSalesSummary"_s,
                                       Json{{"companyGuid", books().company.guid}, {"fromDate", ymd}, {"toDate", ymd}}));
    const Json* summary = reply.contains("summary") ? &reply["summary"] : nullptr;
    return summary && summary->contains("net_sales") ? (*summary)["net_sales"].get<double>() : -1.0;
  };
  const double netBefore = netSales();
  ASSERT_GE(netBefore, 0);

  // The synced company, with no local row.
  wizard_test::registerSyncedCompanyWizard(company());
  ASSERT_TRUE(h.load(kHost, {}, QSize(1280, 800))) << h.warnings().join('\n').toStdString();
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settle();
  // However the test ends, the page closes while what its await writes to still exists.
  struct Closing {
    ~Closing() { Navigator::instance().replaceAll(ScreenIds::dashboard); }
  } closing;
  AddVoucherWizardScreenState* state = push();
  ASSERT_TRUE(state) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return state->ready(); }, 30000)) << state->errorText().toStdString();

  // From the masters the wizard loaded: a sales type, a customer of the company's own state, two items with GST
  // rates and distinct HSN codes, two ledgers a charge may use.
  // Names are typed into searches, so they are in plain letters.
  const auto isPlain = [](const std::optional<QString>& t) { return !t || plain(t->toStdString()); };
  std::optional<voucher_draft::VoucherTypeRow> sales;
  for (const auto& t : state->voucherTypes())
    if (t.primaryType == u"Sales"_s && !sales && plain(t.name.toStdString())) sales = t;
  ASSERT_TRUE(sales);
  const QString home = state->companyState().value_or(QString()).trimmed().toLower();
  std::optional<LedgerRow> party;
  for (const auto& l : state->ledgers())
    if (!party && l.parent == u"Sundry Debtors"_s && isPlain(l.name) &&
        l.mailingState.value_or(QString()).trimmed().toLower() == home)
      party = l;
  ASSERT_TRUE(party) << "no customer in " << home.toStdString();
  std::vector<StockRow> goods;
  for (const auto& s : state->stockItems())
    if (goods.size() < 2 && s.cgstRate > 0 && s.hsn && !s.hsn->isEmpty() && isPlain(s.name) &&
        (goods.empty() || goods[0].hsn != s.hsn))
      goods.push_back(s);
  ASSERT_EQ(goods.size(), 2u);
  std::vector<LedgerRow> chargeLedgers;
  for (const auto& l : state->ledgers())
    if (chargeLedgers.size() < 2 && state->isChargeLedgerAllowed(l) && l.parent != u"Duties & Taxes"_s &&
        isPlain(l.name))
      chargeLedgers.push_back(l);
  ASSERT_EQ(chargeLedgers.size(), 2u);

  // Basics: the sales type from its sheet, a voucher number typed; the date stays today's.
  pickInSheet(one("wizardTypeFieldBox"), sales->name.toLower(), sales->name);
  EXPECT_EQ(valueOf("wizardTypeField"), sales->name);
  EXPECT_EQ(shown("wizardRailRow").size(), 5);
  typeInto(one("wizardVoucherNoInput"), u"WZ-101"_s);
  tap(one("wizardMain"));

  // Party: the customer found in the sheet; its place of supply is the company's state.
  ASSERT_TRUE(one("wizardPartyStep"));
  pickInSheet(one("wizardPartyFieldBox"), party->name.toLower(), party->name);
  EXPECT_EQ(valueOf("wizardPartyField"), party->name);
  EXPECT_TRUE(state->isIntraState());
  tap(one("wizardMain"));

  // Items through the dialog: the first found by its HSN code, the second by its name.
  ASSERT_TRUE(one("wizardItemsStep")) << MessageHelper::instance().message().toStdString();
  addItem(*goods[0].hsn, goods[0].name, u"3"_s, u"120.50"_s);
  addItem(goods[1].name.toLower(), goods[1].name, u"2.5"_s, u"80"_s);
  ASSERT_EQ(shown("wizardItemRow").size(), 2);
  EXPECT_EQ(textOf("wizardItemsSubtotal"), voucher_draft::money(3 * 120.5 + 2.5 * 80));
  tap(one("wizardMain"));

  // Taxes: a freight in the GST base and a discount flipped to the party's side, each ledger picked in the sheet.
  ASSERT_TRUE(one("wizardTaxesStep")) << MessageHelper::instance().message().toStdString();
  // "Add charge" opens the ledger sheet for the new line at once.
  tap(one("wizardAddCharge"));
  chooseInSheet(chargeLedgers[0].name.toLower(), chargeLedgers[0].name);
  typeInto(one("wizardChargeAmount", 0), u"150"_s);
  tap(one("wizardAddCharge"));
  chooseInSheet(chargeLedgers[1].name.toLower(), chargeLedgers[1].name);
  tap(one("wizardChargeEffect", 1));
  typeInto(one("wizardChargeAmount", 1), u"25"_s);
  const auto charges = shown("wizardChargeRow");
  ASSERT_EQ(charges.size(), 2);
  EXPECT_EQ(textOf("wizardChargeLedger", 0), chargeLedgers[0].name);
  EXPECT_EQ(textOf("wizardChargeLedger", 1), chargeLedgers[1].name);
  EXPECT_TRUE(charges[0]->property("inGstBase").toBool());
  EXPECT_NE(textOf("wizardChargeEffect", 0), textOf("wizardChargeEffect", 1));
  // The ledger card: an account ledger and a round-off ledger where the masters named none; rounding on.
  if (valueOf("wizardLedgerField", 0) == u"Select ledger"_s) {
    std::optional<LedgerRow> account;
    for (const auto& l : state->ledgers())
      if (!account && state->isInvoiceAccountLedger(l) && isPlain(l.name)) account = l;
    ASSERT_TRUE(account);
    pickInSheet(one("wizardLedgerFieldBox", 0), account->name.toLower(), account->name);
  }
  EXPECT_NE(valueOf("wizardLedgerField", 0), u"Select ledger"_s);
  if (valueOf("wizardLedgerField", 4) == u"Select ledger"_s)
    pickInSheet(one("wizardLedgerFieldBox", 4), chargeLedgers[0].name.toLower(), chargeLedgers[0].name);
  if (!one("wizardRoundOffBox")->property("checked").toBool()) tap(one("wizardRoundOffBox"));
  ASSERT_TRUE(one("wizardRoundOffBox")->property("checked").toBool());

  // The totals worked out here from the lines by the wizard's rules.
  const double v0 = 3 * 120.5, v1 = 2.5 * 80, items = v0 + v1;
  const double r0 = goods[0].cgstRate + goods[0].sgstRate, r1 = goods[1].cgstRate + goods[1].sgstRate;
  const double t0 = v0 + 150 * v0 / items, t1 = v1 + 150 * v1 / items;
  const double cgst = r0 == r1 ? (t0 + t1) * r0 / 200 : t0 * r0 / 200 + t1 * r1 / 200;
  const double gross = items + 150 + 2 * cgst - 25;
  const double rounded = std::floor(gross + 0.5);
  const auto m = [](double rupees) { return voucher_draft::money(rupees); };
  const QMap<QString, QString> shownFooter = footer();
  EXPECT_EQ(shownFooter, (QMap<QString, QString>{{u"Taxable"_s, m(items + 150)}, {u"GST"_s, m(2 * cgst)},
                                                 {u"Invoice total"_s, m(rounded)}}));
  tap(one("wizardMain"));

  // The review: the same figures, the party and both items named.
  ASSERT_TRUE(one("wizardReviewSummary")) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(textOf("wizardReviewTotal"), m(rounded));
  QMap<QString, QString> totals;
  for (QQuickItem* r : shown("wizardReviewTotalRow")) totals[r->property("label").toString()] = r->property("value").toString();
  EXPECT_EQ(totals.value(u"Taxable value"_s), m(items + 150));
  EXPECT_EQ(totals.value(u"Round off"_s), m(rounded - gross));
  const QString review = reviewed().join(u"\n"_s);
  for (const QString& named : {party->name, goods[0].name, goods[1].name})
    EXPECT_TRUE(review.contains(named)) << named.toStdString() << " not in\n" << review.toStdString();
  EXPECT_EQ(footer(), shownFooter);

  // Posted by its button: the stand-in holds it once, the party debited the rounded total, CGST and SGST as shown.
  // What is read of the page is read before the post closes it.
  const QString remoteId = state->remoteId();
  ASSERT_TRUE(state->draft().cgstLedger && state->draft().sgstLedger);
  const LedgerRow cgstLedger = *state->draft().cgstLedger, sgstLedger = *state->draft().sgstLedger;
  // Notices stay up while time stands still, so each can be read.
  clock.setAutoAdvance(false);
  ASSERT_TRUE(postedByTheMainButton(result)) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(*result, QVariant(true));
  const sb::Voucher* inTally = keptOnce(remoteId);
  ASSERT_TRUE(inTally);
  EXPECT_EQ(MessageHelper::instance().message(), u"Posted to Tally. Voucher ID: "_s + QString::number(inTally->masterId));
  EXPECT_EQ(inTally->date, ymd);
  std::map<std::string, sb::Paise> lines;
  for (const auto& l : inTally->ledgerLines) lines[l.ledgerName] += l.amount;
  const auto paise = [](double rupees) { return sb::Paise(std::llround(rupees * 100)); };
  EXPECT_EQ(lines[party->name.toStdString()], -paise(rounded)) << "the party debited the rounded total";
  EXPECT_NEAR(double(lines[cgstLedger.name.toStdString()]), double(paise(cgst)), 1);
  EXPECT_NEAR(double(lines[sgstLedger.name.toStdString()]), double(paise(cgst)), 1);
  const std::string voucherGuid = inTally->guid;

  // The next sync brings the voucher back with the review's ledgers.
  clock.setAutoAdvance(true);
  ASSERT_FALSE(sync(false));
  const Json detail = run(client->rpc(u"getVoucherDetail"_s, Json{{"companyGuid", books().company.guid}, {"voucherGuid", voucherGuid}}));
  const std::string dump = detail.dump();
  EXPECT_NE(dump.find(party->name.toStdString()), std::string::npos) << dump.substr(0, 400);
  EXPECT_NE(dump.find(cgstLedger.name.toStdString()), std::string::npos) << dump.substr(0, 400);
  // The day's net sales rose by exactly the items' value.
  EXPECT_NEAR(netSales() - netBefore, items, 0.005);

  // Then a receipt from that customer: one line typed in the prompt card, filled by its button, posted.
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settle();
  AddVoucherWizardScreenState* receipt = push();
  ASSERT_TRUE(receipt);
  ASSERT_TRUE(h.settleUntil([&] { return receipt->ready(); }, 30000)) << receipt->errorText().toStdString();
  // A bare number is no amount to the reading (it wants a currency word, a unit or "for", "of", "amount"...),
  // so the sentence fills the type, the date and both ledgers and the amount is typed on the lines.
  typeInto(one("wizardPromptInput"), u"received 5000 from %1 in cash today"_s.arg(party->name.toLower()));
  clock.setAutoAdvance(false);
  MessageHelper::instance().clear();
  tap(one("wizardPromptFill"));
  const QString filled = MessageHelper::instance().message();
  EXPECT_TRUE(filled.startsWith(u"Filled "_s) && filled.contains(party->name)) << filled.toStdString();
  ASSERT_TRUE(receipt->voucherType());
  EXPECT_EQ(receipt->voucherType()->primaryType, u"Receipt"_s);
  EXPECT_EQ(valueOf("wizardTypeField"), receipt->voucherType()->name);
  EXPECT_EQ(valueOf("wizardDateField"), u"20-Mar-2025"_s);
  typeInto(one("wizardVoucherNoInput"), u"WZ-R1"_s);
  tap(one("wizardMain"));
  ASSERT_TRUE(one("wizardLedgerLines")) << MessageHelper::instance().message().toStdString();
  ASSERT_EQ(shown("wizardEntryCard").size(), 2);
  EXPECT_NE(valueOf("wizardEntryLedger", 0), u"Select ledger"_s);
  EXPECT_EQ(valueOf("wizardEntryLedger", 1), party->name);
  EXPECT_EQ(textOf("wizardEntryAmountInput", 1), QString());
  typeInto(one("wizardEntryAmountInput", 0), u"5000"_s);
  typeInto(one("wizardEntryAmountInput", 1), u"5000"_s);
  tap(one("wizardMain"));
  ASSERT_TRUE(one("wizardReviewSummary")) << MessageHelper::instance().message().toStdString();
  const QString receiptId = receipt->remoteId();
  tap(one("wizardMain"));
  ASSERT_TRUE(h.settleUntil([&] { return result.has_value(); }, 60000)) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(*result, QVariant(true));
  const sb::Voucher* receiptInTally = keptOnce(receiptId);
  ASSERT_TRUE(receiptInTally);
  sb::Paise partyCredit = 0;
  for (const auto& l : receiptInTally->ledgerLines)
    if (l.ledgerName == party->name.toStdString()) partyCredit += l.amount;
  EXPECT_EQ(partyCredit, 500000) << "the customer credited what was received";
  clock.setAutoAdvance(true);

  // After the next sync the customer's balance in the cloud is the stand-in books' own closing.
  ASSERT_FALSE(sync(false));
  const sb::Books& b = books();
  std::size_t at = 0;
  while (at < b.ledgers.size() && b.ledgers[at].name != party->name.toStdString()) ++at;
  ASSERT_LT(at, b.ledgers.size());
  const sb::Paise booksClosing = sb::ledgerClosings(b, "20991231")[at];
  const QString cloudPaise = value(
      u"SELECT (coalesce((SELECT sum((row->>'amount')::numeric) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
      u" AND row->>'ledger_name' = '%1'), 0) + coalesce((SELECT (row->>'opening_balance')::numeric FROM ingest_rows"
      u" WHERE tbl = 'ledgers' AND row->>'name' = '%1' LIMIT 1), 0)) * 100"_s.arg(QString(party->name).replace(u"'"_s, u"''"_s)));
  EXPECT_EQ(cloudPaise.section(u'.', 0, 0).toLongLong(), booksClosing);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  MessageHelper::instance().clear();
}

}  // namespace wizard_invoice_synced_test
