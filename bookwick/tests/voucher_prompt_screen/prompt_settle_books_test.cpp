// End to end over the medium books synced through the stand-ins: a receipt from a customer with open bills
// shows exactly the books' open bills, oldest first; the automatic plan clears the oldest and leaves what is
// over on account; two bills picked with one amount typed, continued and queued, carry what the page showed.
#include "tests/voucher_prompt_screen/prompt_books_fixture.h"

#include "models/account_model.h"
#include "screens/mobile/voucher_prompt/prompt_batch_page.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "standins/cloud/ingest/voucher_prompt_batches.h"
#include "standins/cloud/ingest/voucher_prompt_bills.h"

namespace prompt_books_test {

namespace {

// One bill as the books tell it. The name is the key that later references match on, dates stay as
// yyyyMMdd text so that comparing strings compares days, paise is what the bill was raised for and
// pending is what is left of it. debit marks the customer's side.
struct ExpectedBill {
  std::string name, date;
  sb::Paise paise = 0, pending = 0;
  bool debit = false;
};

// A ledger's open bills on the day as its vouchers tell them: the opening bills and New Refs, less what an
// Agst Ref naming each took; a customer's (debit) bills only, oldest first.
std::vector<ExpectedBill> openDebitBills(const sb::Books& books, const sb::Ledger& ledger, const std::string& day) {
  // Bills of both signs are gathered here and the credit ones fall away at the end, so a reference
  // naming a credit bill meets that bill and is not taken for an unknown one.
  std::vector<ExpectedBill> all;
  // The pointer returned points into the vector, so it holds until the next push_back; the callers
  // below use it at once and add a bill only when it came back null.
  const auto find = [&](const std::string& name) -> ExpectedBill* {
    for (ExpectedBill& b : all)
      if (b.name == name) return &b;
    return nullptr;
  };
  for (const sb::OpeningBill& o : ledger.openingBills) {
    // Text dates in yyyyMMdd order the same way as the days do, so a plain string comparison
    // leaves out bills dated after the day. A bill dated on the day itself counts.
    if (o.openingBalance == 0 || o.billDate > day) continue;
    // A negative opening balance is a debit. One of -300000 enters as 300000 raised, 300000
    // pending and debit true.
    all.push_back({o.name, o.billDate, std::llabs(o.openingBalance), std::llabs(o.openingBalance), o.openingBalance < 0});
  }
  // Vouchers are taken in the order the books hold them, and a reference works on the bills
  // gathered so far: an Agst Ref finds its bill among the opening bills and the New Refs met
  // before it.
  for (const sb::Voucher& v : books.vouchers) {
    // Cancelled, deleted and optional vouchers leave the bills as they are, and so do vouchers
    // dated after the day.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date > day) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName != ledger.name) continue;
      for (const sb::BillRef& r : l.bills) {
        if (r.amount == 0 || r.name.empty()) continue;
        if (r.billType == "New Ref") {
          // A New Ref repeating a known name on the same side adds to that bill, which keeps its
          // first date, so a name has one row here. On the other side it changes nothing.
          if (ExpectedBill* known = find(r.name)) {
            if (known->debit == (r.amount < 0)) {
              known->paise += std::llabs(r.amount);
              known->pending += std::llabs(r.amount);
            }
          } else {
            all.push_back({r.name, v.date, std::llabs(r.amount), std::llabs(r.amount), r.amount < 0});
          }
        } else if (r.billType == "Agst Ref") {
          // A reference settles a bill when its sign is opposite to the bill's: a debit bill goes
          // down by a positive amount. The cut stops at what is pending, so 160000 against a
          // pending 150000 leaves 0 and not a negative balance.
          if (ExpectedBill* known = find(r.name); known && known->debit == (r.amount > 0))
            known->pending -= std::min<sb::Paise>(std::llabs(r.amount), known->pending);
        }
      }
    }
  }
  std::vector<ExpectedBill> open;
  // Filtering waits until every voucher has been read, since a later reference can still bring a
  // bill down to nothing.
  for (const ExpectedBill& b : all)
    if (b.debit && b.pending > 0) open.push_back(b);
  // The stable sort keeps bills of the same day in the order they were met, opening bills before
  // voucher bills. The page is compared with this list row by row, so ties matter too.
  std::stable_sort(open.begin(), open.end(), [](const ExpectedBill& a, const ExpectedBill& b) { return a.date < b.date; });
  return open;
}

// Typed amounts and expected texts both start from paise through here, so a difference in the
// page's formatting shows up as a failure and not as a rounding difference between two ways of
// writing the figure.
QString plain(sb::Paise p) { return qs(sb::rupees(p)); }
// Turns 20250228 into 2025-02-28, the form tallyDate is given below. Text that is no such date
// gives an invalid QDate and so an empty string.
QString isoOf(const std::string& ymd) { return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")).toString(Qt::ISODate); }

}  // namespace

// One long run in two halves over the same loaded books: a receipt set against bills, then a sale
// split over batches. The second half uses the customer and the opening found in the first, and
// each half ends by reading the queued payload back from the database.
TEST_F(PromptBooks, SettlementMatchesBooks) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedOwnersWizardLoaded(wizard));
  const QString company = qs(books.company.guid);

  // A bill-wise customer, plainly named, with at least two open bills today; and a bank account.
  const std::string today = "20250315";
  // The name is placed inside a typed sentence that has to be read back to the same ledger, so
  // names with an opening bracket or with characters outside ASCII are passed over.
  const auto plainName = [](const QString& n) {
    return !n.contains(QLatin1Char('(')) && std::all_of(n.begin(), n.end(), [](QChar c) { return c.unicode() < 127; });
  };
  // Points at a row of the wizard's draft, not at a copy, and is used until the end of the test,
  // so the draft's ledgers must stay as they are meanwhile.
  const voucher_draft::LedgerRow* customer = nullptr;
  std::vector<ExpectedBill> open;
  for (const sb::Ledger& l : books.ledgers) {
    if (customer) break;
    if (!l.isBillwiseOn) continue;
    std::vector<ExpectedBill> bills = openDebitBills(books, l, today);
    // The steps below pick the second bill and type an amount for it, so two bills are needed and
    // the second must have at least 100 paise open. More than eight is passed over to keep the
    // list short.
    if (bills.size() < 2 || bills.size() > 8 || bills[1].pending < 100) continue;
    // A ledger in the books is not enough: the wizard must have the same name under Sundry
    // Debtors, since the guid used to answer questions and to find the payload entry comes from
    // the wizard's row.
    for (const auto& row : wizard.draft().ledgers)
      if (row.name == qs(l.name) && row.rootGroup == QLatin1String("Sundry Debtors") && plainName(row.name)) {
        customer = &row;
        open = std::move(bills);
        break;
      }
  }
  ASSERT_NE(customer, nullptr);
  // A bank whose name holds no figure the line could take for the amount, when the books have one.
  const voucher_draft::LedgerRow* bank = nullptr;
  // The first plainly named bank is taken, and it gives way only when its own name holds a digit
  // and the new one has none. With "Bank 12" followed by "City Bank" the second wins, and later
  // rows no longer replace it.
  for (const auto& row : wizard.draft().ledgers)
    if (row.rootGroup == QLatin1String("Bank Accounts") && plainName(row.name) &&
        (!bank || (std::any_of(bank->name.begin(), bank->name.end(), [](QChar c) { return c.isDigit(); }) &&
                   std::none_of(row.name.begin(), row.name.end(), [](QChar c) { return c.isDigit(); }))))
      bank = &row;
  ASSERT_NE(bank, nullptr);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  // The opening is shared by the receipt and the sale, and both halves end in a post, so onPost
  // has to be set before anything is typed.
  ASSERT_TRUE(opening && opening->onPost);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.setShown(true);
  prompt.start();
  // Edits on the bills are checked after a pause, so the test clock is moved past it first.
  // Waiting for both flags matters: a reading can be over while a check is still due, and the
  // page's figures are compared only once neither is.
  const auto settled = [&] {
    clock.advance(std::chrono::milliseconds(200));
    return waitLong([&] { return !prompt.busy() && !prompt.billChecking(); }, 20000);
  };
  // Read the line, answering every question but the bills' (the party is the customer).
  sb::Paise total = 0;
  // The amount is 250.00 more than all the open bills together. With 3,000.00 and 1,500.00 open
  // the line says 4,750.00, which clears both and must leave exactly 250.00 on account.
  for (const ExpectedBill& b : open) total += b.pending;
  const sb::Paise over = 25000;
  const QString amount = plain(total + over);
  prompt.setWords(QStringLiteral("received %1 from %2 into %3").arg(amount, customer->name, bank->name));
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  // Stops at the bill question, because the page behind it is what the test looks at. The limit of
  // six keeps a reading that asks the same thing again from looping without end.
  for (int step = 0; step < 6 && prompt.understanding()->question() && prompt.understanding()->question()->id != QLatin1String("bill"); ++step) {
    // Copied, because answer() starts another reading that can replace the understanding this
    // question belongs to.
    const VoucherQuestion q = *prompt.understanding()->question();
    // An amount is answered with a figure, so it may come without options; for other questions the
    // first option is the fallback, and front() on an empty list would be undefined.
    ASSERT_TRUE(q.id == QLatin1String("amount") || !q.options.empty()) << q.id.toStdString();
    prompt.answer(q.id, q.id.endsWith(QLatin1String("party")) ? customer->ledgerGuid
                        : q.id == QLatin1String("cashBank")    ? bank->ledgerGuid
                        : q.id == QLatin1String("amount")      ? amount
                                                               : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  // The loop also ends when no question is left or its steps run out, so there must be a question
  // before its id is read.
  ASSERT_TRUE(prompt.understanding()->question()) << prompt.understanding()->data().dump().substr(0, 900);
  ASSERT_EQ(prompt.understanding()->question()->id, QStringLiteral("bill"));
  PromptBillSettlement* page = prompt.settlement();
  ASSERT_TRUE(page->shown());
  EXPECT_EQ(page->party(), customer->name);

  // Exactly the customer's open bills in the books, oldest first, with their dates and what is open.
  ASSERT_EQ(page->rows().size(), open.size());
  // Both lists run oldest first, so comparing by index proves the order as well as the contents.
  // The sizes were asserted equal, which keeps the index in range on both sides.
  for (size_t i = 0; i < open.size(); ++i) {
    const PromptSettlementBill& row = page->rows()[i];
    EXPECT_EQ(row.name, qs(open[i].name));
    EXPECT_EQ(row.date, TallyVoucherView::tallyDate(isoOf(open[i].date)));
    EXPECT_EQ(row.open, QStringLiteral("Open ") + OnbFmt::moneyText(plain(open[i].pending)));
    // The automatic plan clears every bill; the rest stays on account.
    EXPECT_TRUE(row.selected) << row.name.toStdString();
    EXPECT_EQ(row.adjust, PromptBillSettlement::input(plain(open[i].pending)));
  }
  // The two figures divide the typed amount between them: what the bills take and what is over
  // must add up to total plus over.
  EXPECT_EQ(page->onAccount(), OnbFmt::moneyText(plain(over)));
  EXPECT_EQ(prompt.barToBills(), OnbFmt::moneyText(plain(total)));

  // The amount of the oldest bill alone: the plan takes it and nothing else.
  page->setAmountText(PromptBillSettlement::input(plain(open[0].pending)));
  ASSERT_TRUE(settled());
  ASSERT_FALSE(prompt.billError()) << prompt.billError()->toStdString();
  // With exactly the oldest bill's balance received, the automatic plan has nothing left for the
  // second bill or for the account. Both rows are read after the check, since the plan comes back
  // with it.
  EXPECT_TRUE(page->rows()[0].selected);
  EXPECT_FALSE(page->rows()[1].selected);
  EXPECT_EQ(page->onAccount(), OnbFmt::moneyText(QStringLiteral("0.00")));

  // The next bill picked too, with an amount typed for it: the oldest gives way to it.
  const sb::Paise typed = std::min<sb::Paise>(open[1].pending, 10000);
  // Picking a second bill turns the automatic plan into a manual one that keeps the first pick.
  // The typed amount is at most 100.00 and at most what is open on the bill: 800.00 open gives
  // 100.00, while 50.00 open gives 50.00.
  page->toggle(qs(open[1].name));
  ASSERT_TRUE(settled());
  page->setBillText(qs(open[1].name), PromptBillSettlement::input(plain(typed)));
  ASSERT_TRUE(settled());
  ASSERT_FALSE(prompt.billError());
  // Reads the plan out of the understanding, past the page, so the mode and validity checked are
  // the reply's own. It is empty when the settlement does not apply, hence the assert before it is
  // used.
  const std::optional<Json> plan = VoucherPromptScreenState::billPlan(*prompt.understanding());
  ASSERT_TRUE(plan);
  EXPECT_EQ((*plan)["mode"], "manual");
  EXPECT_EQ((*plan)["valid"], true) << plan->dump();
  // Kept as text now, because the next steps leave this page and the queued payload is later
  // compared with what was shown here.
  const QString shownFirst = page->rows()[0].adjust, shownSecond = page->rows()[1].adjust;
  // A typed amount is served before the untyped pick, which gets the rest. With 3,000.00 received
  // and 100.00 typed for the second bill, the first is left with 2,900.00.
  EXPECT_EQ(shownFirst, PromptBillSettlement::input(plain(open[0].pending - typed)));
  EXPECT_EQ(shownSecond, PromptBillSettlement::input(plain(typed)));
  for (size_t i = 2; i < page->rows().size(); ++i) EXPECT_FALSE(page->rows()[i].selected);

  // Continue, then queued: the payload's bills are the page's and add up to the amount.
  prompt.tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  // Whatever is still asked takes its first option, but the bill question must not return: that
  // would mean the settlement was not taken as answered.
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_NE(q.id, QStringLiteral("bill")) << prompt.understanding()->data().dump().substr(0, 900);
    ASSERT_FALSE(q.options.empty());
    prompt.answer(q.id, q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_TRUE(prompt.understanding()->postable()) << prompt.understanding()->data().dump().substr(0, 900);
  // post() opens a sheet and nothing more; the voucher goes out on the sheet's own "post" action.
  // That is why the sheet is waited for before the action is sent.
  prompt.post();
  ASSERT_TRUE(waitLong([&] { return prompt.sheets()->postOpen(); }, 5000));
  clock.advance(std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  prompt.sheets()->postAction(QStringLiteral("post"));
  ASSERT_TRUE(waitLong([&] { return prompt.stage() == VoucherPromptScreenState::Stage::After; }, 20000))
      << prompt.toastText().toStdString();
  // The id the post reported is the link to the queue. Exactly one row under it shows that the
  // voucher was stored and was not stored twice.
  const QString remoteId = json::textOf(prompt.posted()->data(), "remoteIdUsed");
  const auto stored = PgCluster::shared().query(
      QStringLiteral("SELECT payload_json FROM voucher_queue WHERE remote_id = '%1'").arg(remoteId));
  ASSERT_EQ(stored.rows.size(), 1u);
  const Json payload = Json::parse(stored.rows.front().front().value_or(QString()).toStdString());
  const Json* party = nullptr;
  // The party's entry is found by ledger guid, since its place among the entries is not fixed by
  // anything checked here. The pointer stays good because payload lives to the end of the test.
  for (const Json& e : payload["entries"])
    if (e.value("ledger_guid", std::string()) == customer->ledgerGuid.toStdString()) party = &e;
  ASSERT_NE(party, nullptr) << payload.dump();
  const Json& allocations = (*party)["bill_allocations"];
  // Bills that were not picked must be absent, not present with a zero amount, so the count is
  // exact. It also keeps the indexes below in range.
  ASSERT_EQ(allocations.size(), 2u) << allocations.dump();
  sb::Paise sum = 0;
  const QString shown[] = {shownFirst, shownSecond};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(allocations[i]["bill_type"], "Agst Ref");
    EXPECT_EQ(allocations[i]["name"], open[i].name);
    // The payload holds rupees as a floating-point number, so the product is rounded and not cut:
    // 0.29 times 100 comes out just below 29 and would otherwise become 28 paise.
    const sb::Paise p = std::llround(allocations[i]["amount"].get<double>() * 100);
    EXPECT_EQ(PromptBillSettlement::input(plain(p)), shown[i]);
    sum += p;
  }
  // The first bill gave up what the second took, so together they still make the oldest bill's
  // balance, which was the amount received. The entry's own amount matches it, leaving nothing on
  // account.
  EXPECT_EQ(sum, open[0].pending);
  EXPECT_EQ(std::llround((*party)["amount"].get<double>() * 100), open[0].pending);

  // A sale of a batch-wise item: the page shows the books' batches with what each holds; a split over two
  // batches, checked, confirmed and queued, carries those two allocations.
  const sb::StockItem* batchItem = nullptr;
  // The closings below are indexed in step with books.stockItems, so the item's position is kept
  // along with the pointer to it.
  size_t itemAt = 0;
  for (size_t i = 0; i < books.stockItems.size() && !batchItem; ++i) {
    const sb::StockItem& st = books.stockItems[i];
    if (!st.isBatchwiseOn || !plainName(qs(st.name))) continue;
    // The unit goes into the typed sentence, so an item without one cannot serve here, and its
    // name must be known to the wizard as well as to the books.
    for (const auto& row : wizard.draft().stockItems)
      if (row.name == qs(st.name) && !row.baseUnits.isEmpty() && row.cgstRate > 0) {
        batchItem = &st;
        itemAt = i;
      }
  }
  ASSERT_NE(batchItem, nullptr);
  // What the books hold of it in each godown and batch at the month end before today.
  const std::vector<sb::ItemClosing> shelf = sb::stockClosings(books, "20250228");
  std::vector<sb::GodownBatchClosing> held;
  // Quantities are in thousandths of a unit, so 2000 is two whole units. That minimum leaves
  // something for the first batch once a unit has been moved to the second.
  for (const sb::GodownBatchClosing& b : shelf[itemAt].byGodownBatch)
    if (b.quantity >= 2000) held.push_back(b);
  ASSERT_GE(held.size(), 2u) << batchItem->name;
  // The division drops any part of a unit, then one whole unit is taken off for the second batch.
  // A holding of 5400 gives 5000 less 1000, so 4000 and 1000 make a line of 5 units; the smallest
  // holding, 2000, gives 1000 and 1000.
  const sb::Milli firstPart = held[0].quantity / 1000 * 1000 - 1000, secondPart = 1000;
  const QString unit = qs(batchItem->baseUnits);
  const QString quantity = qs(sb::quantityText(firstPart + secondPart));
  VoucherPromptScreenState sale;
  sale.setOpening(opening);
  sale.setShown(true);
  sale.start();
  // The counterpart of settled() for the sale: it moves the clock past the pause and waits for the
  // batch check as well as for the reading.
  const auto checked = [&] {
    clock.advance(std::chrono::milliseconds(200));
    return waitLong([&] { return !sale.busy() && !sale.batchChecking(); }, 20000);
  };
  sale.setWords(QStringLiteral("sold %1 %2 %3 @100 to %4").arg(quantity, unit, qs(batchItem->name), customer->name));
  ASSERT_TRUE(run(sale.understand(true, std::nullopt, true, false)));
  // The question's id begins with the item's place on the voucher, so the loop looks at how the id
  // ends. It stops there to leave the split unanswered for the page.
  for (int step = 0; step < 6 && sale.understanding()->question() &&
                     !sale.understanding()->question()->id.endsWith(QLatin1String(".batchAllocations"));
       ++step) {
    const VoucherQuestion q = *sale.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString();
    sale.answer(q.id, q.id.endsWith(QLatin1String("party")) ? customer->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !sale.busy(); }, 20000));
  }
  ASSERT_TRUE(sale.understanding()->question()) << sale.understanding()->data().dump().substr(0, 900);
  ASSERT_EQ(sale.understanding()->question()->id, QStringLiteral("item.0.batchAllocations"));
  const std::vector<Json> plans = VoucherPromptScreenState::stockBatchPlans(*sale.understanding());
  ASSERT_EQ(plans.size(), 1u);
  // The plan counts stock as on the month end before the voucher's day, the same date the closings
  // above were worked out for, so the two can be compared.
  EXPECT_EQ(plans[0]["stockAsOn"], "2025-02-28");
  PromptBatchPage* batches = sale.batchPage();
  ASSERT_TRUE(batches->shown());
  const QString planId = QStringLiteral("item.0.batchAllocations");
  // The page's list mixes batch rows with other kinds such as the foot, so indexes into it are not
  // row numbers. This returns copies of the batch rows alone, taken afresh on each call because
  // edits change the list.
  const auto rowsOnPage = [&] {
    std::vector<PromptBatchItem> out;
    for (const PromptBatchItem& i : batches->rows())
      if (i.kind == QLatin1String("row")) out.push_back(i);
    return out;
  };
  // The foot carries the verdict on the whole split. If the list has none, a default item comes
  // back.
  const auto foot = [&] {
    for (const PromptBatchItem& i : batches->rows())
      if (i.kind == QLatin1String("foot")) return i;
    return PromptBatchItem();
  };
  // The split the page starts from names only batches the books hold in that godown, within what each holds,
  // and takes the whole line.
  sb::Milli suggested = 0;
  for (const PromptBatchItem& r : rowsOnPage()) {
    // Batch and godown are matched together, since one batch name can lie in several godowns. The
    // whole shelf is searched and not held, as the suggested split may draw on a batch with less
    // than two units.
    const auto it = std::find_if(shelf[itemAt].byGodownBatch.begin(), shelf[itemAt].byGodownBatch.end(), [&](const auto& b) {
      return qs(b.batchName) == r.batchName && qs(b.godownName) == r.godown;
    });
    ASSERT_NE(it, shelf[itemAt].byGodownBatch.end()) << r.batchName.toStdString() << " in " << r.godown.toStdString();
    const auto q = cloud_standin::quantityOf(r.qty.toStdString());
    ASSERT_TRUE(q);
    EXPECT_LE(*q, it->quantity);
    suggested += *q;
  }
  EXPECT_EQ(suggested, firstPart + secondPart);
  EXPECT_TRUE(foot().valid);
  // One row asking more than the first batch holds: the page says what the books hold of it.
  const auto godownGuid = [&](const sb::GodownBatchClosing& b) {
    // The books name a godown while the page wants its guid, so the name is searched among the
    // page's own choices and the first hit is used. No hit gives an empty string.
    const QVariantList found = batches->choices(planId, false, qs(b.godownName));
    return found.isEmpty() ? QString() : found.front().toMap().value(QStringLiteral("value")).toString();
  };
  while (rowsOnPage().size() > 1) batches->removeRow(planId, rowsOnPage().back().rowKey);
  // The rows were taken off from the back until one was left. Its rowKey, not its position, names
  // it in every later edit.
  int key = rowsOnPage().front().rowKey;
  batches->setField(planId, key, QStringLiteral("batch_name"), qs(held[0].batchName));
  batches->choose(planId, key, false, godownGuid(held[0]));
  // One whole unit more than the batch holds, the smallest whole step that must be refused: with
  // 5400 held the row asks for 6400.
  batches->setField(planId, key, QStringLiteral("qty"), qs(sb::quantityText(held[0].quantity + 1000)));
  ASSERT_TRUE(checked());
  // Asking too much is not a failed check. The reply came back well, so batchError stays empty and
  // the complaint is among the foot's issues.
  ASSERT_FALSE(sale.batchError());
  // The five texts go in through a single arg() call, so a percent sign and digit inside a batch
  // or godown name is not taken for another placeholder. %4 stands twice and gets the unit both
  // times.
  const QString tooMuch = QStringLiteral("Batch 1: %1 in %2 holds %3 %4; this row takes %5 %4.")
                           .arg(qs(held[0].batchName), qs(held[0].godownName), qs(sb::quantityText(held[0].quantity)), unit,
                                qs(sb::quantityText(held[0].quantity + 1000)));
  EXPECT_TRUE(foot().issues.contains(tooMuch)) << foot().issues.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(foot().valid);
  // Split over two batches: checked, then confirmed with the server's key.
  batches->setField(planId, key, QStringLiteral("qty"), qs(sb::quantityText(firstPart)));
  batches->addRow(planId);
  // The new row is the last one, so its key is read from the back. From here on key means the
  // second row; the first keeps its batch and its reduced quantity.
  key = rowsOnPage().back().rowKey;
  batches->setField(planId, key, QStringLiteral("batch_name"), qs(held[1].batchName));
  batches->choose(planId, key, false, godownGuid(held[1]));
  batches->setField(planId, key, QStringLiteral("qty"), qs(sb::quantityText(secondPart)));
  ASSERT_TRUE(checked());
  // "Continue" has to find a split the server accepted, so an invalid foot ends the test here with
  // its issues in the message.
  ASSERT_TRUE(foot().valid) << foot().issues.join(QLatin1Char('|')).toStdString();
  const std::vector<PromptBatchItem> split = rowsOnPage();
  ASSERT_EQ(split.size(), 2u);
  sale.tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitLong([&] { return !sale.busy(); }, 20000));
  for (int step = 0; step < 4 && sale.understanding()->question(); ++step) {
    const VoucherQuestion q = *sale.understanding()->question();
    ASSERT_FALSE(q.id.endsWith(QLatin1String(".batchAllocations"))) << sale.understanding()->data().dump().substr(0, 900);
    ASSERT_FALSE(q.options.empty());
    sale.answer(q.id, q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !sale.busy(); }, 20000));
  }
  ASSERT_TRUE(sale.understanding()->postable()) << sale.understanding()->data().dump().substr(0, 900);
  // The item row's summary lists the two confirmed batches.
  const auto summary = VoucherPromptScreenState::stockBatchSummary(*sale.understanding(), 0, nullptr);
  // The summary follows the order of the rows on the page, first batch then second, and the
  // payload is expected in that order too.
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].batch, qs(held[0].batchName));
  EXPECT_EQ(summary[1].batch, qs(held[1].batchName));
  sale.post();
  ASSERT_TRUE(waitLong([&] { return sale.sheets()->postOpen(); }, 5000));
  clock.advance(std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  sale.sheets()->postAction(QStringLiteral("post"));
  ASSERT_TRUE(waitLong([&] { return sale.stage() == VoucherPromptScreenState::Stage::After; }, 20000))
      << sale.toastText().toStdString();
  const auto queued = PgCluster::shared().query(QStringLiteral("SELECT payload_json FROM voucher_queue WHERE remote_id = '%1'")
                                                    .arg(json::textOf(sale.posted()->data(), "remoteIdUsed")));
  ASSERT_EQ(queued.rows.size(), 1u);
  const Json salePayload = Json::parse(queued.rows.front().front().value_or(QString()).toStdString());
  const Json* line = nullptr;
  // The line is found by the item's guid, as the party's entry was in the receipt, and the pointer
  // looks into salePayload.
  for (const Json& e : salePayload["inventory"])
    if (e.value("stock_item_guid", std::string()) == batchItem->guid) line = &e;
  ASSERT_NE(line, nullptr) << salePayload.dump();
  const Json& taken = (*line)["batch_allocations"];
  ASSERT_EQ(taken.size(), 2u) << line->dump();
  sb::Paise value = 0;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(taken[i]["batch_name"], held[i].batchName);
    EXPECT_EQ(qs(taken[i]["godown_guid"].get<std::string>()), godownGuid(held[i]));
    EXPECT_EQ(taken[i]["qty"], sb::quantityText(i == 0 ? firstPart : secondPart));
    // Batch amounts are texts, so the quantity parser reads them into thousandths of a rupee, and
    // dividing by ten gives paise: "400.00" becomes 400000 and then 40000.
    value += *cloud_standin::quantityOf(taken[i]["amount"].get<std::string>()) / 10;
  }
  // The batch values must add up to the line's value to the paisa, though one side is text and the
  // other a rounded number.
  EXPECT_EQ(value, std::llround((*line)["amount"].get<double>() * 100));
  readsEnd(prompt);
  readsEnd(sale);
}

}  // namespace prompt_books_test

namespace settlement_plan_cases {

using cloud_standin::OpenBill;

// Oldest first, amounts in paise. B2 was partly settled before: 200000 raised, 150000 open.
// Together 550000 is open, which is why the case that receives 600000 leaves 500.00 on account.
std::vector<OpenBill> bills() {
  return {{"B1", "20250101", "20250131", 300000, 300000}, {"B2", "20250110", "", 200000, 150000}, {"B3", "20250201", "", 100000, 100000}};
}

std::vector<std::string> takes(const Json& plan) {
  std::vector<std::string> out;
  for (const Json& r : plan["rows"]) out.push_back(r["amount"].get<std::string>());
  return out;
}

// The plan the stand-in makes: the oldest first, or the user's picks with typed amounts; its checks worded.
TEST(SettlementPlanCases, AutoAndManualPlans) {
  // The amount received is in paise and the results are rupee texts. takes has one figure for each
  // bill in the order of bills(), whatever order the user picked them in.
  struct Case {
    const char* what;
    std::int64_t amount;
    Json draft;
    std::vector<std::string> takes;
    const char* allocated;
    const char* onAccount;
    std::vector<std::string> errors;
  };
  const auto manual = [](Json selected, Json amounts = Json::object()) {
    return Json{{"mode", "manual"}, {"selected", selected}, {"amounts", amounts}};
  };
  // Typed amounts are served first and the rest fills the untyped picks in picked order: 2,000.00
  // with 1,200 typed on B2 leaves 800.00 for B1. An amount too large for its bill is kept and
  // reported, so 1,600.00 stays and 3,400.00 goes on account. When 900 and 500 are taken from
  // 1,000.00, the account shows 0.00 and not a negative figure. A figure that cannot be read takes
  // nothing, and an unknown bill is passed over while B1 still fills.
  const std::vector<Case> cases = {
      {"auto, part of the oldest", 100000, Json::object(), {"1000.00", "0.00", "0.00"}, "1000.00", "0.00", {}},
      {"auto, over every bill", 600000, Json{{"mode", "auto"}}, {"3000.00", "1500.00", "1000.00"}, "5500.00", "500.00", {}},
      {"manual, picked order fills", 200000, manual({"B3", "B1"}), {"1000.00", "0.00", "1000.00"}, "2000.00", "0.00", {}},
      {"manual, typed first", 200000, manual({"B1", "B2"}, {{"B2", "1,200"}}), {"800.00", "1200.00", "0.00"}, "2000.00", "0.00", {}},
      {"manual, typed over pending", 500000, manual({"B2"}, {{"B2", "1600"}}), {"0.00", "1600.00", "0.00"}, "1600.00", "3400.00",
       {"Bill B2: \u20B91,600.00 is more than the \u20B91,500.00 still open on it."}},
      {"manual, more than the amount", 100000, manual({"B1", "B3"}, {{"B1", "900"}, {"B3", "500"}}), {"900.00", "0.00", "500.00"},
       "1400.00", "0.00", {"The bills take \u20B91,400.00, more than the \u20B91,000.00 received."}},
      {"manual, a bad figure", 100000, manual({"B1"}, {{"B1", "12.345"}}), {"0.00", "0.00", "0.00"}, "0.00", "1000.00",
       {"Enter the amount for bill B1 in rupees and paise."}},
      {"manual, an unknown bill", 100000, manual({"B9", "B1"}), {"1000.00", "0.00", "0.00"}, "1000.00", "0.00",
       {"Bill B9 is not open for this party."}},
  };
  for (const Case& c : cases) {
    const Json plan = cloud_standin::settlementPlan(bills(), c.amount, c.draft, true);
    EXPECT_EQ(takes(plan), c.takes) << c.what;
    EXPECT_EQ(plan["allocated"], c.allocated) << c.what;
    EXPECT_EQ(plan["onAccount"], c.onAccount) << c.what;
    EXPECT_EQ(plan["errors"].get<std::vector<std::string>>(), c.errors) << c.what;
    // Money left on account does not make a plan invalid; an error does.
    EXPECT_EQ(plan["valid"], c.errors.empty()) << c.what;
  }
  // Each row as the page reads it: the bill's dates, open balance, what stays open and whether it is in.
  const Json plan = cloud_standin::settlementPlan(bills(), 100000, Json::object(), true);
  EXPECT_EQ(plan["rows"][0]["date"], "2025-01-01");
  EXPECT_EQ(plan["rows"][0]["dueDate"], "2025-01-31");
  EXPECT_FALSE(plan["rows"][1].contains("dueDate"));
  EXPECT_EQ(plan["rows"][1]["balance"], "1500.00");
  EXPECT_EQ(plan["rows"][0]["stillDue"], "2000.00");
  EXPECT_EQ(plan["rows"][0]["selected"], true);
  EXPECT_EQ(plan["rows"][1]["selected"], false);
  EXPECT_EQ(plan["mode"], "auto");
}

}  // namespace settlement_plan_cases

namespace batch_plan_cases {

using cloud_standin::BatchLineAsk;
using cloud_standin::ShelfBatch;

const Json kGodowns = Json::array({{{"guid", "g-main"}, {"name", "Main Location"}}, {{"guid", "g-back"}, {"name", "Back Store"}}});

// 12.5 kg of an item worth 1,250.00 sold from Main Location; the shelf holds two batches there and one behind.
BatchLineAsk sale() { return {2, "st-1", "Toor Dal", "kg", 12500, 125000, true, "g-main"}; }
// One batch name lies in two godowns, so a name alone does not settle which stock is meant. The
// quantities are thousandths: 5, 20 and 3 kg, 28 in all, enough for the 12.5 kg line.
std::vector<ShelfBatch> shelf() {
  return {{"B2303-004-1", "g-main", "Main Location", 5000}, {"B2406-004", "g-main", "Main Location", 20000},
          {"B2303-004-1", "g-back", "Back Store", 3000}};
}

// Makes an array even of a single row, which keeps a sent split apart from the null that stands
// for nothing sent.
Json sent(std::initializer_list<Json> rows) { return Json(rows); }
Json row(const char* batch, const char* godown, const char* qty) { return {{"batch_name", batch}, {"godown_guid", godown}, {"qty", qty}}; }
// The presence of an amount is what makes a value typed; row() leaves it out, so that value is
// worked out from the quantity.
Json typed(Json r, const char* amount) {
  r["amount"] = amount;
  return r;
}

// A key missing from a row gives an empty text, so the column keeps one entry per row and stays in
// step with the others.
std::vector<std::string> column(const Json& plan, const char* key) {
  std::vector<std::string> out;
  for (const Json& r : plan["rows"]) out.push_back(r.value(key, std::string()));
  return out;
}

// The split the stand-in reads: the shelf's batches in name order when nothing was sent; a sent split with its
// values worked out by quantity (the last untyped one taking the paise left), typed values kept; its checks.
TEST(BatchPlanCases, SplitsValuesAndChecks) {
  struct Case {
    const char* what;
    BatchLineAsk line;
    Json sent;
    std::vector<std::string> batches, qty, amounts;
    const char* remainingQty;
    const char* remainingAmount;
    std::vector<std::string> issues;
  };
  // The same line coming in. No shelf stock is suggested for it, so with nothing sent its plan is
  // one unnamed row for the whole quantity.
  BatchLineAsk purchase = sale();
  purchase.outward = false;
  // The line is 100.00 a kg, so 4.2 kg is 420.00. With nothing sent, batch names order the split:
  // 5 and 3 kg of B2303-004-1 from both godowns, then 4.5 kg of B2406-004. A typed 600 for 5 kg
  // stays, and the other row takes the 650.00 left and not 750.00. What remains can be negative:
  // 14 kg against 12.5 gives -1.5 and -150.00.
  const std::vector<Case> cases = {
      {"nothing sent: the oldest batch first, each what it holds", sale(), nullptr, {"B2303-004-1", "B2303-004-1", "B2406-004"},
       {"5", "3", "4.5"}, {"500.00", "300.00", "450.00"}, "0", "0.00", {}},
      {"a purchase with nothing sent: one unnamed row", purchase, nullptr, {""}, {"12.5"}, {"1250.00"}, "0", "0.00",
       {"Batch 1: enter a batch name."}},
      {"two rows, the values by quantity", sale(), sent({row("B2303-004-1", "g-main", "4.2"), row("B2406-004", "g-main", "8.3")}),
       {"B2303-004-1", "B2406-004"}, {"4.2", "8.3"}, {"420.00", "830.00"}, "0", "0.00", {}},
      {"a typed value kept, the rest to the other", sale(),
       sent({typed(row("B2303-004-1", "g-main", "5"), "600"), row("B2406-004", "g-main", "7.5")}), {"B2303-004-1", "B2406-004"},
       {"5", "7.5"}, {"600.00", "650.00"}, "0", "0.00", {}},
      {"more than the batch holds", sale(), sent({row("B2303-004-1", "g-main", "12.5")}), {"B2303-004-1"}, {"12.5"}, {"1250.00"}, "0",
       "0.00", {"Batch 1: B2303-004-1 in Main Location holds 5 kg; this row takes 12.5 kg."}},
      {"a godown not chosen and a batch not there", sale(), sent({row("B2303-004-1", "", "2.5"), row("B9", "g-back", "10")}),
       {"B2303-004-1", "B9"}, {"2.5", "10"}, {"250.00", "1000.00"}, "0", "0.00",
       {"Batch 1: choose a godown.", "Batch 2: no stock of batch B9 in Back Store."}},
      {"short of the line", sale(), sent({row("B2406-004", "g-main", "10")}), {"B2406-004"}, {"10"}, {"1000.00"}, "2.5", "250.00", {}},
      {"over the line", sale(), sent({row("B2406-004", "g-main", "13"), row("B2303-004-1", "g-back", "1")}), {"B2406-004", "B2303-004-1"},
       {"13", "1"}, {"1300.00", "100.00"}, "-1.5", "-150.00", {"The batches take 14 kg, more than the line's 12.5 kg."}},
      {"a bad quantity", sale(), sent({row("B2406-004", "g-main", "12.5005")}), {"B2406-004"}, {"12.5005"}, {"0.00"}, "12.5", "1250.00",
       {"Batch 1: enter the quantity as a number with at most three decimals."}},
      {"typed values off the line", sale(),
       sent({typed(row("B2303-004-1", "g-main", "5"), "400"), typed(row("B2406-004", "g-main", "7.5"), "700")}),
       {"B2303-004-1", "B2406-004"}, {"5", "7.5"}, {"400.00", "700.00"}, "0", "150.00",
       {"The batch values come to \u20B91,100.00; the line is \u20B91,250.00."}},
      {"the last row removed", sale(), Json::array(), {}, {}, {}, "12.5", "1250.00", {}},
  };
  for (const Case& c : cases) {
    const Json plan = cloud_standin::batchPlan(c.line, shelf(), kGodowns, Json::array(), c.sent);
    EXPECT_EQ(column(plan, "batch_name"), c.batches) << c.what;
    EXPECT_EQ(column(plan, "qty"), c.qty) << c.what;
    EXPECT_EQ(column(plan, "amount"), c.amounts) << c.what;
    EXPECT_EQ(plan["remainingQty"], c.remainingQty) << c.what;
    EXPECT_EQ(plan["remainingAmount"], c.remainingAmount) << c.what;
    EXPECT_EQ(plan["issues"].get<std::vector<std::string>>(), c.issues) << c.what;
    // Having no issues is not enough. The case short of the line has none, yet 2.5 kg is left over
    // and the plan is not valid; a split without rows is not valid either.
    const bool valid = c.issues.empty() && std::string(c.remainingQty) == "0" && std::string(c.remainingAmount) == "0.00" &&
                       !c.qty.empty();
    EXPECT_EQ(plan["valid"], valid) << c.what;
    // The key comes with a valid plan and is absent otherwise, so there is nothing to confirm an
    // unfinished split with.
    EXPECT_EQ(plan.contains("confirmationKey"), valid) << c.what;
    // An empty array counts as sent and null does not. That tells a user who removed the last row,
    // who gets an empty split, from a first reading, which gets the suggested one.
    EXPECT_EQ(plan.contains("inputRows"), c.sent.is_array()) << c.what;
  }
}

// The key vouches for the rows as read: the same split read again gives it again, whether its values came worked
// out or were sent back typed; any change of a row gives another.
TEST(BatchPlanCases, TheKeyFollowsTheRowsAsRead) {
  const Json first = cloud_standin::batchPlan(sale(), shelf(), kGodowns, Json::array(), nullptr);
  ASSERT_TRUE(first.contains("confirmationKey"));
  EXPECT_EQ(first["answerId"], "item.2.batchAllocations");
  EXPECT_EQ(first["confirmationAnswerId"], "item.2.batchConfirmation");
  EXPECT_EQ(first["totalQty"], "12.5");
  EXPECT_EQ(first["totalAmount"], "1250.00");
  // The rows go back with the amounts that were worked out, which now count as typed. The key must
  // come out the same, or a split confirmed unchanged would no longer match.
  const Json again = cloud_standin::batchPlan(sale(), shelf(), kGodowns, Json::array(), first["rows"]);
  EXPECT_EQ(again["confirmationKey"], first["confirmationKey"]);
  // One kg moves from the first row to the third: 4, 3 and 5.5 still make 12.5, and the amounts
  // sent along still make 1,250.00. The plan stays valid, so the new key is due to the quantities
  // alone.
  Json moved = first["rows"];
  moved[0]["qty"] = "4";
  moved[2]["qty"] = "5.5";
  const Json other = cloud_standin::batchPlan(sale(), shelf(), kGodowns, Json::array(), moved);
  ASSERT_EQ(other["valid"], true) << other.dump();
  EXPECT_NE(other["confirmationKey"], first["confirmationKey"]);
  // Texts stand for thousandths, so 125 is 0.125 and "1,200.5" is 1200500. A negative quantity can
  // be written, as an excess needs it, but is refused when read, and so is a fourth decimal.
  EXPECT_EQ(cloud_standin::quantityText(-1500), "-1.5");
  EXPECT_EQ(cloud_standin::quantityText(125), "0.125");
  EXPECT_EQ(cloud_standin::quantityOf("1,200.5"), 1200500);
  EXPECT_FALSE(cloud_standin::quantityOf("1.2345"));
  EXPECT_FALSE(cloud_standin::quantityOf("-2"));
}

}  // namespace batch_plan_cases
