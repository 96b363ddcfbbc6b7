// End to end over the medium books synced through the stand-ins: a sale read from the prompt, the party's
// balance against the books' closing, queued through the wizard's callbacks into the stand-in's queue, the
// next balance counting it as not in Tally yet, the pending list showing it, a sale with its receipt queued
// in one request, and a lost reply tapped again giving the same ids and no new row.
#include "tests/voucher_prompt_screen/prompt_books_fixture.h"

#include "models/account_model.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"

namespace prompt_books_test {

namespace {

sb::Paise signedPaise(const VoucherBalanceSide& s) {
  const sb::Paise p = std::llround(s.display.toDouble() * 100);
  return s.direction == QStringLiteral("Dr") ? -p : p;
}

int queueRows(const QString& company) {
  const auto r = PgCluster::shared().query(
      QStringLiteral("SELECT count(*)::text FROM voucher_queue WHERE company_guid = '%1'").arg(company));
  // The queue's table is made at its first use.
  return r.failed || r.rows.empty() || !r.rows.front().front() ? 0 : r.rows.front().front()->toInt();
}

}  // namespace

TEST_F(PromptBooks, PromptQueueMatchesBooks) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedOwnersWizardLoaded(wizard));
  const QString company = qs(books.company.guid);
  const QString userText = kOwnerUserText;

  // A customer owing something today, in plain letters, and an item with a unit and GST.
  const QString today = QDate(2025, 3, 15).toString(QStringLiteral("yyyyMMdd"));
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, today.toStdString());
  const voucher_draft::LedgerRow* customer = nullptr;
  sb::Paise closing = 0;
  for (size_t i = 0; i < books.ledgers.size() && !customer; ++i) {
    if (closings[i] == 0) continue;
    for (const auto& l : wizard.draft().ledgers)
      if (l.name == qs(books.ledgers[i].name) && l.rootGroup == QLatin1String("Sundry Debtors") &&
          !l.name.contains(QLatin1Char('(')) && std::all_of(l.name.begin(), l.name.end(), [](QChar c) { return c.unicode() < 127; })) {
        customer = &l;
        closing = closings[i];
      }
  }
  ASSERT_NE(customer, nullptr);
  const voucher_draft::StockRow* item = firstPlainGstItem(wizard.draft());
  ASSERT_NE(item, nullptr);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening && opening->onPost && opening->onSendEntries);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.setShown(true);
  prompt.start();
  const auto readLine = [&](const QString& line) {
    prompt.setWords(line);
    if (!run(prompt.understand(true, std::nullopt, true, false))) return false;
    for (int step = 0; step < 6 && prompt.understanding()->question(); ++step) {
      const VoucherQuestion q = *prompt.understanding()->question();
      if (q.options.empty()) return false;
      prompt.answer(q.id, q.id.endsWith(QLatin1String("party")) ? customer->ledgerGuid : q.options.front().value);
      if (!waitLong([&] { return !prompt.busy(); }, 20000)) return false;
    }
    return prompt.understanding()->status() == QLatin1String("ready") && prompt.understanding()->postable();
  };
  // The toast's clock runs with the fixture's, so the last one said is kept here.
  QString lastToast;
  QObject::connect(&prompt, &VoucherPromptScreenState::toastChanged, &prompt, [&] {
    if (!prompt.toastText().isEmpty()) lastToast = prompt.toastText();
  });
  const auto queueIt = [&] {
    lastToast.clear();
    prompt.post();
    if (!waitLong([&] { return prompt.sheets()->postOpen(); }, 5000)) {
      ADD_FAILURE() << "no post check: postable " << prompt.understanding()->postable() << " canSend "
                    << prompt.canSend(*prompt.understanding());
      return false;
    }
    clock.advance(std::chrono::milliseconds(200));
    QCoreApplication::processEvents();
    prompt.sheets()->postAction(QStringLiteral("post"));
    return waitLong([&] { return prompt.stage() == VoucherPromptScreenState::Stage::After || !lastToast.isEmpty(); }, 20000);
  };
  const QString line = QStringLiteral("sold 5 %1 %2 @150 to %3").arg(item->baseUnits, item->name, customer->name);
  ASSERT_TRUE(readLine(line)) << prompt.understanding()->data().dump().substr(0, 900);
  ASSERT_TRUE(waitLong([&] { return prompt.balance().has_value() && !prompt.balanceLoading(); }, 20000));
  const QString gross = json::textOf(prompt.understanding()->totals(), "gross");
  const sb::Paise grossPaise = std::llround(gross.toDouble() * 100);
  // "Now" is the customer's closing today; after this bill it owes the gross more.
  ASSERT_TRUE(prompt.balance()->before && prompt.balance()->after);
  EXPECT_EQ(signedPaise(*prompt.balance()->before), closing);
  EXPECT_EQ(signedPaise(*prompt.balance()->after), closing - grossPaise);
  QStringList block;
  for (const auto& r : prompt.entryView()->entryRows())
    if (r.kind == PromptRowKind::Balance) block << r.text;
  ASSERT_GE(block.size(), 2);
  EXPECT_TRUE(block[1].contains(OnbFmt::moneyText(QString::number(std::llabs(closing) / 100.0, 'f', 2)))) << block[1].toStdString();

  // Queued: the stand-in's row holds the payload with the books' GUIDs.
  const int rowsBefore = queueRows(company);
  ASSERT_TRUE(queueIt()) << prompt.toastText().toStdString();
  ASSERT_EQ(prompt.stage(), VoucherPromptScreenState::Stage::After) << prompt.toastText().toStdString();
  EXPECT_EQ(prompt.after()->headline(), QStringLiteral("Queued, not in Tally yet."));
  const QString remoteId = json::textOf(prompt.posted()->data(), "remoteIdUsed");
  EXPECT_EQ(queueRows(company), rowsBefore + 1);
  const auto stored = PgCluster::shared().query(
      QStringLiteral("SELECT payload_json FROM voucher_queue WHERE remote_id = '%1'").arg(remoteId));
  ASSERT_EQ(stored.rows.size(), 1u);
  const Json payload = Json::parse(stored.rows.front().front().value_or(QString()).toStdString());
  ASSERT_TRUE(payload["entries"].is_array());
  std::set<std::string> guids;
  for (const sb::Ledger& l : books.ledgers) guids.insert(l.guid);
  for (const Json& e : payload["entries"]) EXPECT_TRUE(guids.count(e.value("ledger_guid", std::string()))) << e.dump();

  // The next entry's balance counts the queued one as not in Tally yet.
  prompt.newEntry();
  ASSERT_TRUE(readLine(line));
  ASSERT_TRUE(waitLong([&] { return prompt.balance().has_value() && !prompt.balanceLoading(); }, 20000));
  EXPECT_EQ(PromptBalance::unsyncedLine(*prompt.balance()),
            QStringLiteral("1 entry in Velmora, not in Tally yet: ") + OnbFmt::moneyText(gross));

  // The pending list shows it.
  MobilePendingVouchersScreenState list;
  list.setServices(std::make_shared<books_wizard::BooksPendingServices>(userText));
  list.start();
  ASSERT_TRUE(waitLong([&] { return list.body() == MobilePendingVouchersScreenState::Body::List; }, 10000))
      << list.errorText().toStdString();
  bool listed = false;
  for (const auto& c : list.cardRows()) listed = listed || c.key == remoteId;
  EXPECT_TRUE(listed);

  // A sale with its receipt: two rows in one request; a lost reply tapped again gives the same ids, no new row.
  prompt.newEntry();
  ASSERT_TRUE(readLine(line + QStringLiteral(" and received in cash"))) << prompt.understanding()->data().dump().substr(0, 600);
  ASSERT_EQ(prompt.understanding()->linked().size(), 2u);
  const int beforePair = queueRows(company);
  QStringList idsSent;
  for (const auto& r : prompt.understanding()->linked()) idsSent << json::textOf(r.data(), "remoteIdUsed");
  ASSERT_EQ(idsSent.size(), 2);
  ASSERT_NE(idsSent[0], idsSent[1]);
  standin.queueFault(QStringLiteral("enqueuePrompt"), {cloud_standin::Fault::CutOffUnframed, 0});
  // The toast's five seconds are held still while it is read.
  clock.setAutoAdvance(false);
  const bool lost = queueIt();
  clock.setAutoAdvance(true);
  ASSERT_TRUE(lost) << prompt.sheets()->postOpen() << " posting " << prompt.posting() << " busy " << prompt.busy()
                         << " settling " << prompt.settling() << " phase " << prompt.phase().has_value();
  EXPECT_TRUE(lastToast.startsWith(QStringLiteral("Queue not confirmed. "))) << lastToast.toStdString();
  EXPECT_FALSE(prompt.phase());
  const int afterLost = queueRows(company);
  prompt.hideToast();
  ASSERT_TRUE(queueIt()) << prompt.toastText().toStdString();
  ASSERT_EQ(prompt.stage(), VoucherPromptScreenState::Stage::After) << prompt.toastText().toStdString();
  ASSERT_EQ(prompt.pairPosted().size(), 2u);
  EXPECT_EQ(queueRows(company), beforePair + 2);
  // The lost reply's rows were stored; the same tap again answers them, never new ones.
  EXPECT_EQ(afterLost, beforePair + 2);
  QStringList idsPosted;
  for (const auto& r : prompt.pairPosted()) idsPosted << json::textOf(r.data(), "remoteIdUsed");
  EXPECT_EQ(idsPosted, idsSent);
  for (const auto& r : prompt.pairPosted()) {
    const auto row = PgCluster::shared().query(QStringLiteral("SELECT count(*)::text FROM voucher_queue WHERE remote_id = '%1'")
                                                   .arg(json::textOf(r.data(), "remoteIdUsed")));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows.front().front(), QStringLiteral("1"));
  }
  readsEnd(prompt);
}

}  // namespace prompt_books_test
