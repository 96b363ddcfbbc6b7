// A payment made in the wizard's views over the synced medium books: refused while Tally is closed with every
// input kept, posted once although Tally's reply to the import is lost, and brought back to the cloud by the
// next sync.
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/add_voucher_wizard/wizard_view_driver.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"
#include "kits/base/message_helper.h"

#include <QQuickItem>
#include <QSet>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_synced_test {

using namespace synced_books;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_WIZARD_TEST_DIR "/WizardHost.qml"));

class WizardPaymentPostedAndSynced : public SyncedMediumBooks, protected wizard_test::WizardViewDriver {
 protected:
  // What the ledger-lines step shows of its inputs, in reading order.
  QStringList lineInputs() const {
    QStringList out;
    for (const char* name : {"wizardEntryLedger", "wizardEntryBillType"})
      for (QQuickItem* i : shown(name)) out << i->property("value").toString();
    for (const char* name : {"wizardEntryAmountInput", "wizardEntryBillNameInput"})
      for (QQuickItem* i : shown(name)) out << i->property("text").toString();
    return out;
  }
  qint64 cloudPaise(const std::string& ledger) {
    const QString paise = value(
        u"SELECT (coalesce((SELECT sum((row->>'amount')::numeric) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
        u" AND row->>'ledger_name' = '%1'), 0) + coalesce((SELECT (row->>'opening_balance')::numeric FROM ingest_rows"
        u" WHERE tbl = 'ledgers' AND row->>'name' = '%1' LIMIT 1), 0)) * 100"_s.arg(text(ledger).replace(u"'"_s, u"''"_s)));
    return paise.section(u'.', 0, 0).toLongLong();
  }
};

TEST_F(WizardPaymentPostedAndSynced, ThroughTheViewsIntoTallyAndTheSyncedBooks) {
  ASSERT_FALSE(sync(true));
  const sb::Books& b = books();
  const sb::Ledger *creditor = nullptr, *bank = nullptr;
  for (const auto& l : b.ledgers) {
    if (!creditor && l.parent == "Sundry Creditors" && l.isBillwiseOn && !l.openingBills.empty() && plain(l.name))
      creditor = &l;
    if (!bank && l.parent == "Bank Accounts" && plain(l.name)) bank = &l;
  }
  ASSERT_TRUE(creditor && bank);
  const std::size_t creditorIndex = std::size_t(creditor - b.ledgers.data());
  const std::size_t bankIndex = std::size_t(bank - b.ledgers.data());
  const std::string creditorName = creditor->name, bankName = bank->name;
  const std::string billName = creditor->openingBills.front().name;
  const auto before = sb::ledgerClosings(b, "20991231");

  // The wizard pushed over a first page, on the cloud's masters of the synced company and the real writer.
  // The synced company, with no local row.
  wizard_test::registerSyncedCompanyWizard(company());
  ASSERT_TRUE(h.load(kHost, {}, QSize(1280, 800))) << h.warnings().join('\n').toStdString();
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settle();
  std::optional<QVariant> result;
  auto opened = [&]() -> QCoro::Task<void> { result = co_await Navigator::instance().push(ScreenIds::addVoucherWizard); };
  auto task = opened();
  // However the test ends, the page closes while what its await writes to still exists.
  struct Closing {
    ~Closing() { Navigator::instance().replaceAll(ScreenIds::dashboard); }
  } closing;
  ASSERT_TRUE(h.settleUntil([&] { return one("wizardFrame") != nullptr; }, 30000)) << h.warnings().join('\n').toStdString();
  h.settle();
  auto* state = qobject_cast<AddVoucherWizardScreenState*>(
      Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);

  // Basics: the Payment type from its sheet; the date stays today's.
  pickInSheet(one("wizardTypeFieldBox"), u"payment"_s, u"Payment"_s);
  EXPECT_EQ(valueOf("wizardTypeField"), u"Payment"_s);
  EXPECT_EQ(shown("wizardRailRow").size(), 3);
  EXPECT_EQ(valueOf("wizardDateField"), u"20-Mar-2025"_s);
  tap(one("wizardMain"));
  ASSERT_TRUE(one("wizardLedgerLines"));

  // Ledger lines: the creditor debited against its open bill, the bank credited.
  ASSERT_EQ(shown("wizardEntryCard").size(), 2);
  pickInSheet(one("wizardEntryLedgerBox", 0), text(creditorName), text(creditorName));
  pickInSheet(one("wizardEntryLedgerBox", 1), text(bankName), text(bankName));
  EXPECT_EQ(valueOf("wizardEntryLedger", 0), text(creditorName));
  EXPECT_EQ(valueOf("wizardEntryLedger", 1), text(bankName));
  pickInSheet(one("wizardEntryBillTypeBox"), {}, u"Agst Ref"_s);
  typeInto(one("wizardEntryBillNameInput"), text(billName));
  typeInto(one("wizardEntryAmountInput", 0), u"1234.50"_s);
  typeInto(one("wizardEntryAmountInput", 1), u"1234.50"_s);
  EXPECT_EQ(textOf("wizardEntryBillNameInput"), text(billName));
  QStringList figures;
  for (QQuickItem* f : shown("wizardFigure")) figures << f->property("value").toString();
  EXPECT_TRUE(figures.contains(u"1,234.50"_s)) << figures.join(u", "_s).toStdString();
  const QStringList entered = lineInputs();
  EXPECT_EQ(entered, (QStringList{text(creditorName), text(bankName), u"Agst Ref"_s, u"1234.50"_s, u"1234.50"_s, text(billName)}));
  tap(one("wizardMain"));
  ASSERT_TRUE(one("wizardReviewSummary")) << MessageHelper::instance().message().toStdString();
  typeInto(one("wizardNarration"), u"Part payment of the bill"_s);
  const QStringList review = reviewed();
  ASSERT_EQ(review.size(), 3);
  EXPECT_TRUE(review[0].startsWith(u"Voucher basics: Payment"_s)) << review[0].toStdString();
  EXPECT_TRUE(review[1].contains(text(creditorName))) << review[1].toStdString();

  // Notices stay up while time stands still, so each can be read.
  clock.setAutoAdvance(false);
  // Tally closed: the post is refused with its sentence and the page keeps every input.
  const QString remoteId = state->remoteId();
  const quint16 port = tallyStandin.port();
  tallyStandin.stop();
  MessageHelper::instance().clear();
  tap(one("wizardMain"));
  ASSERT_TRUE(h.settleUntil([&] { return !MessageHelper::instance().message().isEmpty(); }, 60000));
  EXPECT_EQ(MessageHelper::instance().message(), u"Couldn\u2019t reach Tally. Make sure Tally is open and try again."_s);
  h.settleUntil([&] { return !state->posting(); }, 10000);
  h.settle();
  EXPECT_FALSE(result);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::addVoucherWizard);
  EXPECT_EQ(importsSent(), 0);
  EXPECT_EQ(reviewed(), review);
  tap(one("wizardReviewEdit", 1));
  ASSERT_TRUE(one("wizardLedgerLines"));
  EXPECT_EQ(lineInputs(), entered);
  tap(one("wizardMain"));
  ASSERT_TRUE(one("wizardReviewSummary"));
  EXPECT_EQ(reviewed(), review);

  // Tally open again, its answer to the import lost: the same remote id is found in Tally, not posted twice.
  ASSERT_TRUE(tallyStandin.start(port));
  tallyStandin.setFaultOn(tally_standin::Fault::LostReply, "<IMPORTDATA>", 1);
  const qsizetype requestsBefore = tallyStandin.requests().size();
  EXPECT_EQ(state->remoteId(), remoteId) << "every attempt carries the one id";
  ASSERT_TRUE(postedByTheMainButton(result)) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(*result, QVariant(true));
  const sb::Voucher* inTally = keptOnce(remoteId);
  ASSERT_TRUE(inTally);
  EXPECT_EQ(MessageHelper::instance().message(), u"Posted to Tally. Voucher ID: "_s + QString::number(inTally->masterId));
  // The writer sent one import (the network layer may resend that same request when its connection closes
  // unanswered; Tally refuses the copy) and then found the voucher by its remote id.
  QSet<QByteArray> imports;
  for (const QByteArray& r : tallyStandin.requests().mid(requestsBefore))
    if (r.contains("<IMPORTDATA>")) imports.insert(r);
  EXPECT_EQ(imports.size(), 1);
  ASSERT_FALSE(imports.isEmpty());
  EXPECT_TRUE(imports.begin()->contains(remoteId.toUtf8()));
  EXPECT_FALSE(tallyStandin.requests().last().contains("<IMPORTDATA>")) << "the last word was the check by remote id";
  EXPECT_EQ(inTally->voucherType, "Payment");
  EXPECT_EQ(inTally->date, "20250320");
  std::map<std::string, sb::Paise> lines;
  for (const auto& l : inTally->ledgerLines) {
    lines[l.ledgerName] += l.amount;
    if (l.ledgerName == creditorName) {
      ASSERT_EQ(l.bills.size(), 1u);
      EXPECT_EQ(l.bills[0].billType, "Agst Ref");
      EXPECT_EQ(l.bills[0].name, billName);
      EXPECT_EQ(l.bills[0].amount, -123450);
    }
  }
  EXPECT_EQ(lines, (std::map<std::string, sb::Paise>{{creditorName, -123450}, {bankName, 123450}}));
  const auto after = sb::ledgerClosings(books(), "20991231");
  EXPECT_EQ(after[creditorIndex], before[creditorIndex] - 123450);
  EXPECT_EQ(after[bankIndex], before[bankIndex] + 123450);

  clock.setAutoAdvance(true);
  // The next sync brings the voucher back: the creditor's cloud balance is Tally's.
  ASSERT_FALSE(sync(false));
  EXPECT_EQ(cloudPaise(creditorName), after[creditorIndex]);
  EXPECT_EQ(cloudPaise(bankName), after[bankIndex]);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  MessageHelper::instance().clear();
}

}  // namespace wizard_synced_test
