// End to end: the medium sample books synced in full from the Tally stand-in into the cloud stand-in, the
// wizard loaded over the masters the cloud gives, then the prompt it opens reading a sale of a synced item
// to a synced customer, and the hand-over back to the wizard, each figure compared with the books.
#include "tests/voucher_prompt_screen/prompt_books_fixture.h"

namespace prompt_books_test {

TEST_F(PromptBooks, PromptReadsBooks) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedWizardLoaded(wizard));
  const QString company = qs(books.company.guid);

  // A synced item with a unit and GST, and a synced customer, as the books have them.
  const voucher_draft::StockRow* item = firstPlainGstItem(wizard.draft());
  ASSERT_NE(item, nullptr);
  const voucher_draft::LedgerRow* customer = nullptr;
  for (const auto& l : wizard.draft().ledgers)
    if (l.rootGroup == QLatin1String("Sundry Debtors") && !l.name.contains(QLatin1Char('('))) {
      customer = &l;
      break;
    }
  ASSERT_NE(customer, nullptr);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening);
  EXPECT_FALSE(opening->onPost) << "no user is signed in";
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.start();
  const QString line = QStringLiteral("sold 20 %1 %2 to %3 @150 + GST").arg(item->baseUnits, item->name, customer->name);
  prompt.setWords(line);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false))) << prompt.compose()->error().toStdString();
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_NE(q.baseId(), QStringLiteral("voucherType")) << "the usual type is picked by the round";
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString() << " " << prompt.understanding()->data().dump().substr(0, 900) << " line: " << line.toStdString();
    QString value = q.options.front().value;
    if (q.id == QLatin1String("party")) value = customer->ledgerGuid;
    prompt.answer(q.id, value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  const VoucherUnderstanding& r = *prompt.understanding();
  ASSERT_EQ(r.status(), QStringLiteral("ready")) << r.data().dump().substr(0, 600);
  EXPECT_EQ(json::textOf(*r.party(), "guid"), customer->ledgerGuid);

  const Json totals = r.totals();
  const double taxable = 20 * 150.0;
  EXPECT_EQ(json::textOf(totals, "taxable"), QString::number(taxable, 'f', 2));
  const bool within = !customer->mailingState || customer->mailingState->compare(*wizard.draft().companyState, Qt::CaseInsensitive) == 0;
  const double tax = within ? std::round(taxable * item->cgstRate) / 100 + std::round(taxable * item->sgstRate) / 100
                            : std::round(taxable * item->igstRate) / 100;
  const double gross = std::floor(taxable + tax + 0.5);
  EXPECT_EQ(json::textOf(totals, "gross"), QString::number(gross, 'f', 2));

  // The number after the books' last bill of the type the reading took.
  const QString typeName = r.name("voucherType").value_or(QString());
  std::int64_t last = -1;
  QString expected;
  int types = 0;
  for (const sb::VoucherType& t : books.voucherTypes)
    if ((t.parent.empty() ? t.reservedName : t.parent) == "Sales" || t.name == "Sales") ++types;
  static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
  for (const sb::Voucher& v : books.vouchers) {
    const auto m = trailing.match(qs(v.voucherNumber));
    if (qs(v.voucherType) != typeName || !m.hasMatch() || m.captured(2).toLongLong() <= last) continue;
    last = m.captured(2).toLongLong();
    expected = m.captured(1) + QStringLiteral("%1").arg(last + 1, int(m.capturedLength(2)), 10, QLatin1Char('0'));
  }
  ASSERT_GE(last, 0) << "the books hold bills of " << typeName.toStdString();
  ASSERT_TRUE(r.entity("voucherNumber"));
  EXPECT_EQ(json::textOf(*r.entity("voucherNumber"), "number"), expected);
  // Its source names the last bill and its day, as the number row and the old-books line read it.
  const QString source = json::textOf(*r.entity("voucherNumber"), "source");
  static const QRegularExpression after(QStringLiteral("^next after (\\S+) \\((\\d{2})-(\\d{2})-(\\d{4})\\)$"));
  const auto said = after.match(source);
  ASSERT_TRUE(said.hasMatch()) << source.toStdString();
  EXPECT_EQ(said.captured(1).right(int(QString::number(last).size())), QString::number(last));
  EXPECT_TRUE(PromptEntry::oldBooksLine(r).startsWith(QStringLiteral("Last bill in your books (synced "))) << PromptEntry::oldBooksLine(r).toStdString();
  // The GST block reads the rate from the item line and the tax from the totals.
  const auto gst = PromptEntry::gstRows(r, true);
  ASSERT_FALSE(gst.empty());
  EXPECT_EQ(gst.front().figure, OnbFmt::moneyText(QString::number(tax, 'f', 2)));
  // Where the line said the customer, and every reading asked for logged with whether the model was allowed.
  bool heardParty = false;
  for (const VoucherHeardSpan& h : r.heard())
    heardParty |= h.role == QLatin1String("party") &&
                  line.mid(h.start, h.end - h.start).compare(customer->name, Qt::CaseInsensitive) == 0;
  EXPECT_TRUE(heardParty) << r.data().value("heard", Json()).dump();
  const std::vector<Json>& log = routes.voucherPrompt->understandLog;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.front()["allowAi"].get<bool>());
  if (types > 1) {
    EXPECT_TRUE(prompt.autoPicked().contains(QStringLiteral("voucherType")));
  }
  EXPECT_TRUE(r.postable());
  // The books hold an input and an output ledger of each duty head: the one the sales use was picked as the
  // usual, by its head and rate, and no purchase ledger stands on the bill.
  bool taxPicked = false;
  for (const QString& k : prompt.autoPicked()) taxPicked |= k.startsWith(QLatin1String("ledger.tax:"));
  EXPECT_TRUE(taxPicked) << QStringList(prompt.autoPicked().values()).join(u',').toStdString();
  EXPECT_TRUE(prompt.autoPicked().contains(within ? QStringLiteral("ledger.tax:CGST:") + QString::number(item->cgstRate)
                                                  : QStringLiteral("ledger.tax:IGST:") + QString::number(item->igstRate)));
  int taxLines = 0;
  for (const Json& l : r.reviewLines()) {
    const QString name = json::textOf(l, "name");
    if (!name.contains(QLatin1String("GST")) || name.startsWith(QLatin1String("Sales"))) continue;
    ++taxLines;
    EXPECT_TRUE(name.startsWith(QLatin1String("Output "))) << name.toStdString();
  }
  EXPECT_EQ(taxLines, within ? 2 : 1);
  // The books are as of the sync just run: read as a time, and not old.
  EXPECT_TRUE(PromptEntry::booksAsOf(r).has_value()) << r.data().value("booksAsOf", "none");
  EXPECT_FALSE(PromptEntry::booksOld(r, QDateTime::currentDateTimeUtc().toLocalTime().date()));

  // Handed to the wizard: its review total is the prompt's gross and nothing is left to mend.
  opening->onContinueManually(r, prompt.words());
  EXPECT_TRUE(wizard.continuedFromPrompt());
  EXPECT_TRUE(wizard.promptIssueText().isEmpty()) << wizard.promptIssueText().toStdString();
  EXPECT_DOUBLE_EQ(wizard.figures().roundedTotal, gross);

  // The item sheet's answer reprices the line; a bill total within a rupee is taken as the round off, one
  // further off is refused with the reading's own sentence.
  ASSERT_TRUE(run(prompt.edit(QStringLiteral("item.0.rate"), QStringLiteral("160|exclusive"), QStringLiteral("Rate is now ₹160.00."),
                              QStringLiteral("item.0"))));
  EXPECT_EQ(json::textOf(prompt.understanding()->totals(), "taxable"), QStringLiteral("3200.00"));
  const QString repriced = json::textOf(prompt.understanding()->totals(), "gross");
  const QString near = QString::number(repriced.toDouble() - 0.4, 'f', 2);
  EXPECT_EQ(run(prompt.submitBillTotal(near)), std::nullopt);
  EXPECT_EQ(json::textOf(prompt.understanding()->totals(), "gross"), near);
  const Json kept = prompt.understanding()->totals();
  EXPECT_EQ(json::textOf(kept, "adjustment"),
            QString::number(near.toDouble() - json::textOf(kept, "taxable").toDouble() - json::textOf(kept, "tax").toDouble(), 'f', 2));
  const auto refused = run(prompt.submitBillTotal(QString::number(repriced.toDouble() + 50, 'f', 2)));
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->startsWith(QStringLiteral("A bill total of ₹"))) << refused->toStdString();

  // With the reading-check switch on, the same line comes back for its fields to be checked, and the round
  // never answers that itself.
  routes.voucherPrompt->readingCheck = true;
  prompt.newEntry();
  prompt.setWords(line);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 4 && prompt.understanding()->question() &&
                     prompt.understanding()->question()->id != QLatin1String("fieldReview");
       ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    prompt.answer(q.id, q.id == QLatin1String("party") ? customer->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_TRUE(prompt.understanding()->question());
  EXPECT_EQ(prompt.understanding()->question()->id, QStringLiteral("fieldReview"));
  EXPECT_TRUE(VoucherPromptScreenState::needsReadingCheck(*prompt.understanding()));
  EXPECT_TRUE(prompt.entryView()->reviewShown());
  prompt.answer(QStringLiteral("fieldReview"), QStringLiteral("checked"), false, QStringLiteral("Fields checked"));
  ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  EXPECT_EQ(prompt.understanding()->status(), QStringLiteral("ready"));
  EXPECT_FALSE(routes.voucherPrompt->understandLog.back()["allowAi"].get<bool>()) << "the answer was sent without the model";
  routes.voucherPrompt->readingCheck = false;

  // A bill to cancel is stopped with the steps to take in Tally, not prepared.
  prompt.newEntry();
  prompt.setWords(QStringLiteral("cancel bill 42"));
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  ASSERT_EQ(prompt.understanding()->status(), QStringLiteral("unsupported"));
  EXPECT_FALSE(VoucherPromptScreenState::hasDraft(*prompt.understanding()));
  EXPECT_TRUE(prompt.entryView()->stopShown());
  EXPECT_EQ(prompt.entryView()->stopReason(), QStringLiteral("Cancelling bill 42."));
  EXPECT_EQ(prompt.entryView()->stopMore(), QStringList{QStringLiteral("Change it in Tally on the office PC.")});
  EXPECT_TRUE(prompt.entryView()->tallySteps());

  // A receipt already synced, said again with its party, day and amount, is stopped as already in the books.
  const sb::Voucher* receipt = nullptr;
  std::int64_t paid = 0;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.kind != sb::VoucherKind::Receipt || v.partyLedgerName.empty() || qs(v.partyLedgerName).contains(QLatin1Char('('))) continue;
    for (const auto& l : v.ledgerLines)
      if (l.ledgerName == v.partyLedgerName && std::llabs(l.amount) % 100 == 0) paid = std::llabs(l.amount);
    if (paid > 0) {
      receipt = &v;
      break;
    }
  }
  ASSERT_NE(receipt, nullptr);
  const QDate on = QDate::fromString(qs(receipt->date), QStringLiteral("yyyyMMdd"));
  const QString again = QStringLiteral("received %1 from %2 on %3")
                            .arg(QString::number(paid / 100), qs(receipt->partyLedgerName), on.toString(QStringLiteral("dd-MM-yyyy")));
  prompt.newEntry();
  prompt.setWords(again);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_TRUE(q.id == QLatin1String("amount") || !q.options.empty()) << q.id.toStdString() << " line: " << again.toStdString();
    prompt.answer(q.id, q.id == QLatin1String("amount") ? QString::number(paid / 100) : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  const VoucherUnderstanding& dup = *prompt.understanding();
  ASSERT_EQ(dup.status(), QStringLiteral("unsupported")) << again.toStdString() << " " << dup.data().dump().substr(0, 600);
  ASSERT_TRUE(dup.data().contains("duplicate"));
  EXPECT_EQ(json::textOf(dup.data()["duplicate"], "voucherNumber"), qs(receipt->voucherNumber));
  EXPECT_FALSE(VoucherPromptScreenState::hasDraft(dup));
  EXPECT_EQ(prompt.title(), QStringLiteral("Already in your books"));
  // A rupee more is another entry.
  prompt.newEntry();
  prompt.setWords(QString(again).replace(QString::number(paid / 100), QString::number(paid / 100 + 1)));
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    prompt.answer(q.id, q.id == QLatin1String("amount") ? QString::number(paid / 100 + 1) : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  EXPECT_FALSE(prompt.understanding()->data().contains("duplicate"));

  // Two items on one line: each its own line at its own synced rate, one bill over both.
  const voucher_draft::StockRow* second = nullptr;
  for (const auto& s : wizard.draft().stockItems)
    if (&s != item && plainGstItem(s) &&
        !s.name.contains(item->name, Qt::CaseInsensitive) && !item->name.contains(s.name, Qt::CaseInsensitive)) {
      second = &s;
      if (s.cgstRate != item->cgstRate) break;
    }
  ASSERT_NE(second, nullptr);
  const QString two = QStringLiteral("sold 20 %1 %2 @150 and 5 %3 %4 @80 to %5 + GST")
                          .arg(item->baseUnits, item->name, second->baseUnits, second->name, customer->name);
  prompt.newEntry();
  prompt.setWords(two);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString() << " line: " << two.toStdString();
    prompt.answer(q.id, q.id == QLatin1String("party") ? customer->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  const VoucherUnderstanding& both = *prompt.understanding();
  ASSERT_EQ(both.status(), QStringLiteral("ready")) << two.toStdString() << " " << both.data().dump().substr(0, 900);
  ASSERT_EQ(both.items().size(), 2u) << both.data()["items"].dump();
  EXPECT_EQ(json::textOf(both.data()["items"][1]["item"], "guid"), second->stockItemGuid);
  const auto taxOf = [&](const voucher_draft::StockRow& s, double t) {
    return within ? std::round(t * s.cgstRate) / 100 + std::round(t * s.sgstRate) / 100 : std::round(t * s.igstRate) / 100;
  };
  const double bothTax = taxOf(*item, 3000) + taxOf(*second, 400);
  EXPECT_EQ(json::textOf(both.totals(), "taxable"), QStringLiteral("3400.00"));
  EXPECT_EQ(json::textOf(both.totals(), "gross"), QString::number(std::floor(3400 + bothTax + 0.5), 'f', 2));
  EXPECT_TRUE(both.postable());

  // A purchase paid at once reads as a linked pair: the bill, then the payment of its gross, on the pair view.
  const voucher_draft::LedgerRow* supplier = nullptr;
  for (const auto& l : wizard.draft().ledgers)
    if (l.rootGroup == QLatin1String("Sundry Creditors") && !l.name.contains(QLatin1Char('('))) {
      supplier = &l;
      break;
    }
  ASSERT_NE(supplier, nullptr);
  const QString pairLine = QStringLiteral("bought 10 %1 %2 from %3 @100 + GST and paid by cash").arg(item->baseUnits, item->name, supplier->name);
  prompt.newEntry();
  prompt.setWords(pairLine);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 5 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString() << " line: " << pairLine.toStdString();
    prompt.answer(q.id, q.id == QLatin1String("party") ? supplier->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  const VoucherUnderstanding& pair = *prompt.understanding();
  ASSERT_EQ(pair.status(), QStringLiteral("ready")) << pair.data().dump().substr(0, 900);
  EXPECT_EQ(pair.linkedAs(), QStringLiteral("purchase_then_payment"));
  const auto linked = pair.linked();
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_EQ(linked[0].kind(), QStringLiteral("Purchase"));
  EXPECT_EQ(linked[1].kind(), QStringLiteral("Payment"));
  EXPECT_EQ(json::textOf(*linked[1].party(), "guid"), supplier->ledgerGuid);
  EXPECT_EQ(linked[1].amount(), json::textOf(linked[0].totals(), "gross"));
  EXPECT_TRUE(pair.postable());
  EXPECT_TRUE(prompt.entryView()->pairShown());
  readsEnd(prompt);
}

}  // namespace prompt_books_test
