// A GST sale made in the wizard over the synced medium books: two of the books' items (one found by its HSN in
// the item dialog), a taxable freight and a party-side discount, rounding on; posted through the voucher writer
// into the Tally stand-in once, with the figures the wizard showed, and brought back by the next sync; then a
// receipt from that customer filled from one typed line, after which the cloud's balance is the books' own.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_item_dialog.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "kits/base/message_helper.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"

#include <gtest/gtest.h>
#include <cmath>

namespace wizard_invoice_synced_test {

using namespace synced_books;
using Draft = voucher_draft::VoucherDraft;
using voucher_draft::LedgerRow;
using voucher_draft::StockRow;

class WizardInvoicePostedAndSynced : public SyncedMediumBooks {};

TEST_F(WizardInvoicePostedAndSynced, GstSaleThroughTallyIntoTheSyncedBooks) {
  ASSERT_FALSE(sync(true));
  cloud_standin::wireRoutes(standin, routes, {"sales_dashboard"});
  const QDate day = QDate(2025, 3, 15);
  const std::string ymd = day.toString(u"yyyyMMdd"_s).toStdString();
  auto netSales = [&] {
    const Json reply = run(client->rpc(u"getFinalSalesSummary"_s,
                                       Json{{"companyGuid", books().company.guid}, {"fromDate", ymd}, {"toDate", ymd}}));
    const Json* summary = reply.contains("summary") ? &reply["summary"] : nullptr;
    return summary && summary->contains("net_sales") ? (*summary)["net_sales"].get<double>() : -1.0;
  };
  const double netBefore = netSales();
  ASSERT_GE(netBefore, 0);
  AddVoucherWizardScreenState state;
  AddVoucherWizardServices services = AddVoucherWizardServices::defaults();
  const QString guid = company();
  services.selectedCompanyGuid = [guid]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(guid); };
  services.localCompany = [](QString) -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; };
  state.setServices(services);
  state.setShown(true);
  run(state.loadMasters());
  ASSERT_TRUE(state.ready()) << state.errorText().toStdString();
  ScriptedDialogs host;
  state.setDialogs(&host);
  QList<bool> closes;
  QObject::connect(&state, &AddVoucherWizardScreenState::closeRequested, [&](bool posted) { closes << posted; });

  // A sales type, a customer of the company's own state, and two items with GST rates, one with an HSN code.
  std::optional<voucher_draft::VoucherTypeRow> sales;
  for (const auto& t : state.voucherTypes())
    if (t.primaryType == u"Sales"_s && !sales) sales = t;
  ASSERT_TRUE(sales);
  state.applyVoucherType(*sales);
  const QString home = state.companyState().value_or(QString()).trimmed().toLower();
  std::optional<LedgerRow> party;
  for (const auto& l : state.ledgers())
    if (!party && l.parent == u"Sundry Debtors"_s && plain(l.name.toStdString()) &&
        l.mailingState.value_or(QString()).trimmed().toLower() == home)
      party = l;
  ASSERT_TRUE(party) << "no customer in " << home.toStdString();
  std::vector<StockRow> goods;
  for (const auto& s : state.stockItems())
    if (goods.size() < 2 && s.cgstRate > 0 && s.hsn && !s.hsn->isEmpty() && plain(s.name.toStdString()) &&
        (goods.empty() || goods[0].hsn != s.hsn))
      goods.push_back(s);
  ASSERT_EQ(goods.size(), 2u);
  std::vector<LedgerRow> chargeLedgers;
  for (const auto& l : state.ledgers())
    if (chargeLedgers.size() < 2 && state.isChargeLedgerAllowed(l) && l.parent != u"Duties & Taxes"_s) chargeLedgers.push_back(l);
  ASSERT_EQ(chargeLedgers.size(), 2u);

  state.setVoucherNoText(u"WZ-101"_s);
  state.setDate(QDateTime(day, QTime(10, 0)));
  state.applyPartyLedger(*party);
  EXPECT_TRUE(state.isIntraState());

  // The items through the dialog: the first found by its HSN code.
  auto addItem = [&](const StockRow& item, const QString& qty, const QString& rate, bool byHsn) {
    host.answerDialog = [&](const ModalRequest& r) -> std::optional<QVariant> {
      auto* d = qobject_cast<WizardItemDialog*>(r.properties.value("model").value<QObject*>());
      if (!d) return std::nullopt;
      d->setSearch(byHsn ? *item.hsn : item.name);
      int at = -1;
      for (const auto& row : d->listedRows())
        if (row.name == item.name) at = row.index;
      EXPECT_GE(at, 0) << item.name.toStdString();
      d->choose(at);
      d->chooseGodown(0);
      d->setQty(qty);
      d->setRate(rate);
      return QVariant(d->confirm());
    };
    run(state.openItemLineDialog());
  };
  addItem(goods[0], u"3"_s, u"120.50"_s, true);
  addItem(goods[1], u"2.5"_s, u"80"_s, false);
  ASSERT_EQ(state.draft().items.size(), 2);

  // A taxable freight and a discount on the party's side, each ledger picked through the sheet.
  auto answerSheet = [&](const QString& pick) {
    host.answerDialog = [pick](const ModalRequest& r) -> std::optional<QVariant> {
      auto* sheet = qobject_cast<WizardSearchSheet*>(r.properties.value("model").value<QObject*>());
      if (!sheet) return std::nullopt;
      for (const SheetRow& row : sheet->listedRows())
        if (row.label == pick) return QVariant(row.index);
      return QVariant(-1);
    };
  };
  answerSheet(chargeLedgers[0].name);
  state.addChargeLine();
  run(state.pickChargeLedger(0));
  state.setChargeAmount(0, u"150"_s);
  answerSheet(chargeLedgers[1].name);
  state.addChargeLine();
  run(state.pickChargeLedger(1));
  state.flipChargeEffect(1);
  state.setChargeAmount(1, u"25"_s);
  if (!state.draft().salesLedger) {
    for (const auto& l : state.ledgers())
      if (state.isInvoiceAccountLedger(l)) {
        answerSheet(l.name);
        break;
      }
    run(state.pickCardLedgerTask(0));
  }
  ASSERT_TRUE(state.draft().salesLedger);
  if (!state.draft().roundOffLedger)
    state.editDraft([&](Draft& d) { d.roundOffLedger = chargeLedgers[0]; });
  ASSERT_TRUE(state.roundOff());

  // The totals worked out here from the lines by the wizard's rules.
  const double v0 = 3 * 120.5, v1 = 2.5 * 80, items = v0 + v1;
  const double r0 = goods[0].cgstRate + goods[0].sgstRate, r1 = goods[1].cgstRate + goods[1].sgstRate;
  const double t0 = v0 + 150 * v0 / items, t1 = v1 + 150 * v1 / items;
  const double cgst = r0 == r1 ? (t0 + t1) * r0 / 200 : t0 * r0 / 200 + t1 * r1 / 200;
  const double gross = items + 150 + 2 * cgst - 25;
  const double rounded = std::floor(gross + 0.5);
  EXPECT_NEAR(state.subtotalItems(), items, 1e-9);
  EXPECT_NEAR(state.cgstTotal(), cgst, 1e-9);
  EXPECT_NEAR(state.roundedTotal(), rounded, 1e-9);
  EXPECT_EQ(state.reviewTotalText(), voucher_draft::money(rounded));

  state.jumpTo(int(state.steps().size()) - 1);
  ASSERT_TRUE(state.lastStep()) << state.stepTitle().toStdString() << ": "
                                << state.issueFor(state.step()).value_or(voucher_draft::StepIssue{}).message.toStdString();
  MessageHelper::instance().clear();
  run(state.postTask());
  ASSERT_EQ(closes, QList<bool>{true}) << MessageHelper::instance().message().toStdString();
  const sb::Voucher* inTally = keptOnce(state.remoteId());
  ASSERT_TRUE(inTally);
  std::map<std::string, sb::Paise> lines;
  for (const auto& l : inTally->ledgerLines) lines[l.ledgerName] += l.amount;
  const auto paise = [](double rupees) { return sb::Paise(std::llround(rupees * 100)); };
  EXPECT_EQ(lines[party->name.toStdString()], -paise(rounded)) << "the party debited the rounded total";
  EXPECT_NEAR(double(lines[state.draft().cgstLedger->name.toStdString()]), double(paise(cgst)), 1);
  EXPECT_NEAR(double(lines[state.draft().sgstLedger->name.toStdString()]), double(paise(cgst)), 1);
  const std::string voucherGuid = inTally->guid;

  // The next sync brings the voucher back with the review's ledgers.
  ASSERT_FALSE(sync(false));
  const Json detail = run(client->rpc(u"getVoucherDetail"_s, Json{{"companyGuid", books().company.guid}, {"voucherGuid", voucherGuid}}));
  const std::string dump = detail.dump();
  EXPECT_NE(dump.find(party->name.toStdString()), std::string::npos) << dump.substr(0, 400);
  EXPECT_NE(dump.find(state.draft().cgstLedger->name.toStdString()), std::string::npos) << dump.substr(0, 400);
  // The day's net sales rose by exactly the items' value.
  EXPECT_NEAR(netSales() - netBefore, items, 0.005);

  // Then a receipt from that customer, typed in the prompt card, filled and posted.
  AddVoucherWizardScreenState receipt;
  receipt.setServices(services);
  receipt.setShown(true);
  run(receipt.loadMasters());
  ASSERT_TRUE(receipt.ready());
  QList<bool> receiptCloses;
  QObject::connect(&receipt, &AddVoucherWizardScreenState::closeRequested, [&](bool posted) { receiptCloses << posted; });
  receipt.setPromptText(u"received rs 5000 cash from %1 today"_s.arg(party->name.toLower()));
  MessageHelper::instance().clear();
  receipt.runPromptFill();
  ASSERT_TRUE(receipt.voucherType()) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(receipt.voucherType()->primaryType, u"Receipt"_s) << MessageHelper::instance().message().toStdString();
  ASSERT_EQ(receipt.draft().entries.size(), 2);
  EXPECT_EQ(receipt.draft().entries[1].ledgerGuid, party->ledgerGuid);
  EXPECT_EQ(receipt.draft().entries[1].amountText, u"5000.00"_s);
  receipt.setVoucherNoText(u"WZ-R1"_s);
  receipt.jumpTo(int(receipt.steps().size()) - 1);
  ASSERT_TRUE(receipt.lastStep()) << receipt.issueFor(receipt.step()).value_or(voucher_draft::StepIssue{}).message.toStdString();
  run(receipt.postTask());
  ASSERT_EQ(receiptCloses, QList<bool>{true}) << MessageHelper::instance().message().toStdString();
  ASSERT_TRUE(keptOnce(receipt.remoteId()));

  // After the next sync the customer's balance in the cloud is the stand-in books' own closing.
  ASSERT_FALSE(sync(false));
  const sb::Books& b = books();
  std::size_t at = 0;
  while (at < b.ledgers.size() && b.ledgers[at].name != party->name.toStdString()) ++at;
  ASSERT_LT(at, b.ledgers.size());
  const sb::Paise closing = sb::ledgerClosings(b, "20991231")[at];
  const QString cloudPaise = value(
      u"SELECT (coalesce((SELECT sum((row->>'amount')::numeric) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
      u" AND row->>'ledger_name' = '%1'), 0) + coalesce((SELECT (row->>'opening_balance')::numeric FROM ingest_rows"
      u" WHERE tbl = 'ledgers' AND row->>'name' = '%1' LIMIT 1), 0)) * 100"_s.arg(QString(party->name).replace(u"'"_s, u"''"_s)));
  EXPECT_EQ(cloudPaise.section(u'.', 0, 0).toLongLong(), closing);
  MessageHelper::instance().clear();
}

}  // namespace wizard_invoice_synced_test
