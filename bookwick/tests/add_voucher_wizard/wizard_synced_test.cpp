// A payment made in the wizard over the synced medium books: posted through the voucher writer into the
// Tally stand-in, not posted twice, and brought back to the cloud by the next sync.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"
#include "kits/base/message_helper.h"

#include <gtest/gtest.h>

namespace wizard_synced_test {

using namespace synced_books;
using Draft = voucher_draft::VoucherDraft;

class WizardPaymentPostedAndSynced : public SyncedMediumBooks {};

TEST_F(WizardPaymentPostedAndSynced, ThroughTallyIntoTheSyncedBooks) {
  ASSERT_FALSE(sync(true));
  const sb::Books& b = books();
  const sb::Ledger *bank = nullptr, *expense = nullptr;
  for (const auto& l : b.ledgers) {
    if (!bank && l.parent == "Bank Accounts" && plain(l.name)) bank = &l;
    if (!expense && l.parent == "Indirect Expenses" && !l.isBillwiseOn && plain(l.name)) expense = &l;
  }
  ASSERT_TRUE(bank && expense);
  std::size_t bankIndex = 0;
  while (b.ledgers[bankIndex].name != bank->name) ++bankIndex;
  const sb::Paise bankBefore = sb::ledgerClosings(b, "20991231")[bankIndex];
  const sb::Paise expenseBefore = sb::ledgerClosings(b, "20991231")[std::size_t(expense - b.ledgers.data())];

  // The wizard over the cloud's masters of the synced company, posting through the real writer.
  AddVoucherWizardScreenState state;
  AddVoucherWizardServices services = AddVoucherWizardServices::defaults();
  const QString guid = company();
  services.selectedCompanyGuid = [guid]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(guid); };
  services.localCompany = [](QString) -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; };
  state.setServices(services);
  state.setShown(true);
  run(state.loadMasters());
  ASSERT_TRUE(state.ready()) << state.errorText().toStdString();
  QList<bool> closes;
  QObject::connect(&state, &AddVoucherWizardScreenState::closeRequested, [&](bool posted) { closes << posted; });

  auto ledgerGuid = [&](const sb::Ledger& l) {
    for (const auto& row : state.ledgers())
      if (row.name == text(l.name)) return row.ledgerGuid;
    return QString();
  };
  const QString bankGuid = ledgerGuid(*bank), expenseGuid = ledgerGuid(*expense);
  ASSERT_FALSE(bankGuid.isEmpty());
  ASSERT_FALSE(expenseGuid.isEmpty());
  std::optional<voucher_draft::VoucherTypeRow> payment;
  for (const auto& t : state.voucherTypes())
    if (t.name == u"Payment"_s) payment = t;
  ASSERT_TRUE(payment);
  state.applyVoucherType(*payment);
  const QDate day = QDate::fromString(text(b.company.startingFrom), u"yyyyMMdd"_s).addDays(40);
  state.setDate(QDateTime(day, QTime(10, 0)));
  state.setNarrationText(u"Office rent for the month"_s);
  state.editDraft([&](Draft& d) {
    d.entries.clear();
    auto dr = voucher_draft::EntryModel::onSide(true);
    dr.ledgerGuid = expenseGuid;
    dr.amountText = u"1234.50"_s;
    auto cr = voucher_draft::EntryModel::onSide(false);
    cr.ledgerGuid = bankGuid;
    cr.amountText = u"1234.50"_s;
    d.entries << dr << cr;
  });
  state.jumpTo(int(state.steps().size()) - 1);
  ASSERT_TRUE(state.lastStep()) << state.stepTitle().toStdString();

  MessageHelper::instance().clear();
  run(state.postTask());
  EXPECT_EQ(closes, QList<bool>{true}) << MessageHelper::instance().message().toStdString();
  const sb::Voucher* inTally = keptOnce(state.remoteId());
  ASSERT_TRUE(inTally);
  EXPECT_EQ(inTally->voucherType, "Payment");
  EXPECT_EQ(inTally->date, day.toString(u"yyyyMMdd"_s).toStdString());
  std::map<std::string, sb::Paise> lines;
  for (const auto& l : inTally->ledgerLines) lines[l.ledgerName] += l.amount;
  EXPECT_EQ(lines, (std::map<std::string, sb::Paise>{{expense->name, -123450}, {bank->name, 123450}}));
  const std::string voucherGuid = inTally->guid;

  // The same wizard posting again carries the same remote id: Tally is asked and nothing is written.
  const int imports = importsSent();
  closes.clear();
  run(state.postTask());
  EXPECT_EQ(importsSent(), imports);
  keptOnce(state.remoteId());

  // Tally's closings moved by the amount, and the next sync brings the voucher and the bank's balance back.
  const auto closings = sb::ledgerClosings(books(), "20991231");
  EXPECT_EQ(closings[bankIndex], bankBefore + 123450);
  EXPECT_EQ(closings[std::size_t(expense - books().ledgers.data())], expenseBefore - 123450);
  ASSERT_FALSE(sync(false));
  const Json detail = run(client->rpc(u"getVoucherDetail"_s, Json{{"companyGuid", b.company.guid}, {"voucherGuid", voucherGuid}}));
  const std::string dump = detail.dump();
  EXPECT_NE(dump.find(bank->name), std::string::npos) << dump.substr(0, 400);
  EXPECT_NE(dump.find(expense->name), std::string::npos) << dump.substr(0, 400);
  EXPECT_NE(dump.find("1234.5"), std::string::npos) << dump.substr(0, 400);
  const QString cloudPaise = value(
      u"SELECT (coalesce((SELECT sum((row->>'amount')::numeric) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
      u" AND row->>'ledger_name' = '%1'), 0) + coalesce((SELECT (row->>'opening_balance')::numeric FROM ingest_rows"
      u" WHERE tbl = 'ledgers' AND row->>'name' = '%1' LIMIT 1), 0)) * 100"_s.arg(text(bank->name).replace(u"'"_s, u"''"_s)));
  EXPECT_EQ(cloudPaise.section(u'.', 0, 0).toLongLong(), bankBefore + 123450);
  MessageHelper::instance().clear();
}

}  // namespace wizard_synced_test
