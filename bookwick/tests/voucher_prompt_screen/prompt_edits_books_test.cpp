// End to end over the medium books synced through the stand-ins: a two-item sale read, its first item's
// quantity changed in the item sheet (the preview, then the new reading, against the books' rate and the
// item's synced GST), the last-price line against the party's last synced sale of the item, another party
// found through the picker's search, and the Tally preview's ledgers, number and words.
#include "screens/mobile/voucher_prompt/prompt_details.h"
#include "tests/voucher_prompt_screen/prompt_books_fixture.h"

#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "services/exporters/invoice_amount_words.h"

#include <QElapsedTimer>

#include <set>

namespace prompt_books_test {

namespace {

// Gives the first row with the key, or null when the page has none. The pointer leads into the
// caller's vector, so that vector must outlive it and stay unchanged while the row is read.
const TallyRow* tallyRow(const std::vector<TallyRow>& rows, const QString& key) {
  for (const TallyRow& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

}  // namespace

// One prompt carries all the steps, each starting from the state the last one left: the reading,
// the item sheet, the picker, then the Tally preview. Expected figures are worked out here from
// the books and the draft, so moving a step changes what the later ones should find.
TEST_F(PromptBooks, PromptEditsMatchBooks) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedWizardLoaded(wizard));
  const QString company = qs(books.company.guid);

  // A customer's last sale (as the books count it) of an item with a unit and GST, and a second such item.
  const auto stockRow = [&](const std::string& name) -> const voucher_draft::StockRow* {
    // Matches the exact name and asks for a plain GST item too, so a null means either that the
    // draft lacks the item or that it doesn't suit this test. The row pointed to belongs to the
    // wizard's draft, which has to stay as loaded to the end.
    for (const auto& s : wizard.draft().stockItems)
      if (s.name == qs(name) && plainGstItem(s)) return &s;
    return nullptr;
  };
  const auto debtor = [&](const std::string& name) -> const voucher_draft::LedgerRow* {
    // Only a ledger whose root group is Sundry Debtors counts, so one kept in a sub-group is taken
    // as well. A name with a bracket is passed over and never reaches the typed line.
    for (const auto& l : wizard.draft().ledgers)
      if (l.name == qs(name) && l.rootGroup == QLatin1String("Sundry Debtors") && !l.name.contains(QLatin1Char('('))) return &l;
    return nullptr;
  };
  const sb::Voucher* lastSale = nullptr;
  const voucher_draft::StockRow* first = nullptr;
  const voucher_draft::LedgerRow* customer = nullptr;
  // Walks the bills from the last stored backwards and stops at the first whose party and final
  // stock line both qualify. This settles the customer and the item; the bill itself is only a
  // first candidate, as the next loop sets it again.
  for (auto v = books.vouchers.rbegin(); v != books.vouchers.rend() && !lastSale; ++v) {
    if (v->kind != sb::VoucherKind::Sales || v->isCancelled || v->isOptional || v->isDeleted || v->stockLines.empty()) continue;
    const auto* c = debtor(v->partyLedgerName);
    const auto* s = stockRow(v->stockLines.back().itemName);
    if (!c || !s) continue;
    lastSale = &*v;
    customer = c;
    first = s;
  }
  ASSERT_NE(lastSale, nullptr);
  // That party's last line of the item over every synced sale, the latest day and the last stored.
  const sb::StockLine* lastLine = nullptr;
  // Every match overwrites the one before, so the last in stored order stays; no dates are
  // compared, and the loop relies on the books' vouchers running in day order. It can end on a
  // later bill than the search above, which looked only at each bill's final stock line.
  for (const sb::Voucher& v : books.vouchers) {
    if (v.kind != sb::VoucherKind::Sales || v.isCancelled || v.isOptional || v.isDeleted || qs(v.partyLedgerName) != customer->name) continue;
    for (const sb::StockLine& l : v.stockLines)
      if (qs(l.itemName) == first->name) {
        // Line and bill are set together, because the rate checked below comes from the line while
        // the number and date come from its bill. If a bill holds the item twice, its later line
        // wins.
        lastLine = &l;
        lastSale = &v;
      }
  }
  ASSERT_NE(lastLine, nullptr);
  const voucher_draft::StockRow* second = nullptr;
  // Neither name may contain the other, in any letter case: both go into one typed line, and a
  // name inside the other could be matched to the wrong item.
  for (const auto& s : wizard.draft().stockItems)
    if (&s != first && plainGstItem(s) &&
        !s.name.contains(first->name, Qt::CaseInsensitive) && !first->name.contains(s.name, Qt::CaseInsensitive)) {
      second = &s;
      break;
    }
  ASSERT_NE(second, nullptr);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.start();
  // As said, the lines come to 5 × 150 = 750 and 3 × 200 = 600. The second line is never edited,
  // so its 600 is still in the totals after the first one's quantity changes.
  const QString line = QStringLiteral("sold 5 %1 %2 @150, 3 %3 %4 @200 to %5")
                           .arg(first->baseUnits, first->name, second->baseUnits, second->name, customer->name);
  prompt.setWords(line);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false))) << prompt.compose()->error().toStdString();
  // Answers at most six questions. If one is still open after that, the loop just ends and the
  // "ready" check below fails, so a question that keeps returning cannot hang the test.
  for (int step = 0; step < 6 && prompt.understanding()->question(); ++step) {
    // A copy is kept because the answer sets off a new reading, and the question belongs to the
    // old one.
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString() << " " << prompt.understanding()->data().dump().substr(0, 600);
    prompt.answer(q.id, q.id == QLatin1String("party") ? customer->ledgerGuid : q.options.front().value);
    // The next question may only be looked at once the new reading is in; before that the loop
    // would see the question just answered.
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_EQ(prompt.understanding()->status(), QStringLiteral("ready")) << prompt.understanding()->data().dump().substr(0, 900);
  ASSERT_EQ(prompt.understanding()->items().size(), 2u) << line.toStdString();
  // A customer without a mailing state counts as being in the company's own state. True means CGST
  // plus SGST is expected below, false means IGST.
  const bool within = !customer->mailingState ||
                      customer->mailingState->compare(*wizard.draft().companyState, Qt::CaseInsensitive) == 0;

  // The last-price line is the party's last synced sale of the item: its rate, unit, bill and day.
  const Json item0 = prompt.understanding()->items()[0];
  ASSERT_TRUE(item0.contains("lastToParty")) << item0.dump();
  const Json& last = item0["lastToParty"];
  // The books hold the rate in paise and its sign is dropped here, so a stored 15000 or -15000 is
  // expected as "150.00".
  EXPECT_EQ(json::textOf(last, "rate"), QString::number(std::llabs(lastLine->rate) / 100.0, 'f', 2));
  EXPECT_EQ(json::textOf(last, "number"), qs(lastSale->voucherNumber));
  EXPECT_EQ(json::textOf(last, "date"), qs(lastSale->date));
  const QDate day = QDate::fromString(qs(lastSale->date), QStringLiteral("yyyyMMdd"));
  const auto lastText = PromptEntry::lastToParty(*prompt.understanding(), item0, 2025);
  ASSERT_TRUE(lastText);
  // Only the start of the text is compared, up to the day of the month without a leading zero: a
  // bill of 20250805 must read "on bill <number>, 5". What follows the day is left unchecked.
  EXPECT_TRUE(lastText->startsWith(QStringLiteral("Last price to this party: ") +
                                   OnbFmt::moneyText(QString::number(std::llabs(lastLine->rate) / 100.0, 'f', 2)) +
                                   QStringLiteral(" per ") + first->baseUnits + QStringLiteral(" on bill ") +
                                   qs(lastSale->voucherNumber) + QStringLiteral(", ") + QString::number(day.day())))
      << lastText->toStdString();
  // Within the state the two halves are added for show: 9 and 9 give "18% GST, from the item in
  // Tally". Outside it the IGST rate stands alone.
  EXPECT_EQ(PromptEntry::gstSource(item0), PromptSheets::trimZeros(QString::number(within ? first->cgstRate + first->sgstRate : first->igstRate)) +
                                                QStringLiteral("% GST, from the item in Tally"));

  // Item 0's quantity changed in its sheet: the preview, then the new reading, give the books' rate times
  // the new quantity, and the GST at each item's synced rate.
  launchAndLog(prompt.entryView()->openItem(-1, 0), QStringLiteral("[TEST] "));
  // Opening was launched, not awaited, so the sheet is polled until it reports itself open before
  // any field is read or set.
  PromptItemSheet* sheet = prompt.sheets()->item();
  ASSERT_TRUE(waitLong([&] { return sheet->isOpen(); }, 5000));
  EXPECT_EQ(sheet->quantity(), QStringLiteral("5"));
  sheet->setQuantity(QStringLiteral("7"));
  // The fixture's clock moves only when told to, so a delay counted on it has to be stepped over
  // by hand before the preview can be waited for.
  clock.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(waitLong([&] { return sheet->figures() == QLatin1String("preview"); }, 20000)) << sheet->figures().toStdString();
  EXPECT_EQ(sheet->lineFigure(), OnbFmt::moneyText(QStringLiteral("1050.00")));
  // Taxable amounts in paise: 7 × 150.00 is 105000 for the changed line and 3 × 200.00 is 60000
  // for the other.
  const std::int64_t t0 = 105000, t1 = 60000;
  // Each tax on each line is rounded to a whole paisa by itself, and only then are they added.
  // Rounding the sum instead could differ by a paisa: two halves of 10.5 give 11 + 11 = 22, while
  // 21 rounded once stays 21.
  const auto tax = [&](double rate, std::int64_t paise) { return std::llround(paise * rate / 100); };
  const std::int64_t taxPaise = within ? tax(first->cgstRate, t0) + tax(first->sgstRate, t0) + tax(second->cgstRate, t1) + tax(second->sgstRate, t1)
                                       : tax(first->igstRate, t0) + tax(second->igstRate, t1);
  // The bill is rounded to the nearest rupee, with 50 paise going up. At 18% on both lines the tax
  // is 29700, so 194700 stays 1947.00; a sum of 12350 would become 12400 and 12349 would become
  // 12300.
  const std::int64_t gross = (t0 + t1 + taxPaise + 50) / 100 * 100;
  EXPECT_EQ(sheet->totalFigure(), OnbFmt::moneyText(QString::number(gross / 100.0, 'f', 2)));
  EXPECT_FALSE(prompt.busy()) << "the preview leaves the screen as it was";
  sheet->use();
  // Not being busy isn't enough here, as that may also hold before the new reading has begun. The
  // changed line's own taxable amount shows that the reading with 7 has arrived.
  ASSERT_TRUE(waitLong([&] { return !prompt.busy() && json::textOf(prompt.understanding()->quoteLines()[0], "taxable") == QLatin1String("1050.00"); }, 20000));
  const Json totals = prompt.understanding()->totals();
  EXPECT_EQ(json::textOf(totals, "taxable"), QStringLiteral("1650.00"));
  EXPECT_EQ(json::textOf(totals, "tax"), QString::number(taxPaise / 100.0, 'f', 2));
  EXPECT_EQ(json::textOf(totals, "gross"), QString::number(gross / 100.0, 'f', 2));
  const auto rows = prompt.entryView()->entryRows();
  // The rows are held in a local, so the iterator found here stays good for the checks that
  // follow. The row still names the 5 first said, although the line now counts 7.
  const auto was = std::find_if(rows.begin(), rows.end(), [](const PromptEntryRow& r) { return r.key == QLatin1String("item.0.was"); });
  ASSERT_NE(was, rows.end());
  EXPECT_EQ(was->text, QStringLiteral("was 5 ") + first->baseUnits);

  // Another party found through the picker's search among the books' ledgers.
  const voucher_draft::LedgerRow* other = nullptr;
  // The search below types this ledger's first five letters and expects the present customer not
  // to turn up. Hence a name of at least six characters, whose first five don't also begin the
  // customer's name.
  for (const auto& l : wizard.draft().ledgers)
    if (l.rootGroup == QLatin1String("Sundry Debtors") && l.ledgerGuid != customer->ledgerGuid && l.name.size() >= 6 &&
        !l.name.contains(QLatin1Char('(')) && !customer->name.startsWith(l.name.left(5), Qt::CaseInsensitive)) {
      other = &l;
      break;
    }
  ASSERT_NE(other, nullptr);
  launchAndLog(prompt.entryView()->openPicker(QStringLiteral("party"), QStringLiteral("party")), QStringLiteral("[TEST] "));
  PromptSheets* sheets = prompt.sheets();
  ASSERT_TRUE(waitLong([&] { return sheets->pickerOpen(); }, 5000));
  EXPECT_EQ(sheets->pickerCurrent(), customer->name);
  sheets->setPickerQuery(other->name.left(5));
  clock.advance(std::chrono::milliseconds(300));
  // Both conditions are needed: before the search starts the picker isn't searching either, but
  // its list is still empty.
  ASSERT_TRUE(waitLong([&] { return !sheets->pickerSearching() && !sheets->pickerFound().empty(); }, 10000))
      << sheets->pickerEmpty().toStdString();
  const auto found = sheets->pickerFound();
  EXPECT_LE(found.size(), 8u);
  EXPECT_TRUE(std::none_of(found.begin(), found.end(), [&](const PromptFoundRow& f) { return f.name == customer->name; }));
  // This one has to stop the test, because the next step picks exactly this ledger from the list;
  // the checks above it only record a failure and go on.
  ASSERT_TRUE(std::any_of(found.begin(), found.end(), [&](const PromptFoundRow& f) { return f.guid == other->ledgerGuid; }))
      << other->name.toStdString();
  sheets->pickMaster(other->ledgerGuid);
  ASSERT_TRUE(waitLong([&] { return !prompt.busy() && json::textOf(*prompt.understanding()->party(), "guid") == other->ledgerGuid; }, 20000));
  // A changed party can raise questions again, for instance when the new one leads to other
  // ledgers. The first option is good enough, as only the party itself is compared by name further
  // on.
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    prompt.answer(q.id, q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }

  // The Tally preview: the synced ledgers' names, the number after the books' last bill, the gross in words.
  clock.advance(std::chrono::milliseconds(200));  // past the tap guard
  prompt.tapBar(QStringLiteral("voucher.tally"));
  // Checked without a wait, so the tap has to change the stage at once.
  ASSERT_EQ(prompt.stage(), VoucherPromptScreenState::Stage::Tally);
  // Kept as a local, since the pointers from tallyRow lead into it.
  const auto page = prompt.tally()->rowList();
  // Bound to the present reading, which holds because nothing from here on answers or edits the
  // prompt.
  const VoucherUnderstanding& r = *prompt.understanding();
  std::set<QString> ledgerNames;
  for (const sb::Ledger& l : books.ledgers) ledgerNames.insert(qs(l.name));
  ASSERT_NE(tallyRow(page, QStringLiteral("party")), nullptr);
  EXPECT_EQ(tallyRow(page, QStringLiteral("party"))->b, other->name);
  ASSERT_NE(tallyRow(page, QStringLiteral("goods")), nullptr);
  EXPECT_TRUE(ledgerNames.count(tallyRow(page, QStringLiteral("goods"))->b)) << tallyRow(page, QStringLiteral("goods"))->b.toStdString();
  // The count isn't fixed: the new party may be in another state, which turns a pair of taxes into
  // a single one. At least one row must be there, or the loop would pass without checking
  // anything.
  int taxRows = 0;
  for (const TallyRow& t : page)
    if (t.key.startsWith(QLatin1String("tax."))) {
      ++taxRows;
      EXPECT_TRUE(ledgerNames.count(t.a)) << t.a.toStdString();
    }
  EXPECT_GE(taxRows, 1);
  const QString typeName = r.name("voucherType").value_or(QString());
  std::int64_t lastNumber = -1;
  QString expected;
  // The lazy first part leaves the whole closing run of digits to the second: "INV-0099" splits
  // into "INV-" and "0099", "A-12/07" into "A-12/" and "07". A number that doesn't end in a digit
  // has no match and is passed over.
  static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
  for (const sb::Voucher& v : books.vouchers) {
    const auto m = trailing.match(qs(v.voucherNumber));
    // Keeps the highest number of this voucher type, not the last one stored. Cancelled and
    // deleted vouchers are not left out, so their numbers count as used. Starting from -1 lets a
    // number of 0 through as well.
    if (qs(v.voucherType) != typeName || !m.hasMatch() || m.captured(2).toLongLong() <= lastNumber) continue;
    lastNumber = m.captured(2).toLongLong();
    // The next number keeps the old width as a minimum: "0099" becomes "0100", "007" becomes
    // "008", and "99" simply grows to "100".
    expected = m.captured(1) + QStringLiteral("%1").arg(lastNumber + 1, int(m.capturedLength(2)), 10, QLatin1Char('0'));
  }
  ASSERT_GE(lastNumber, 0);
  EXPECT_EQ(tallyRow(page, QStringLiteral("band"))->b, QStringLiteral("No. ") + expected);
  // Read afresh, because the gross worked out earlier belonged to the first customer and the new
  // party's tax may round differently.
  const QString grossNow = json::textOf(r.totals(), "gross");
  EXPECT_EQ(tallyRow(page, QStringLiteral("total"))->d, TallyVoucherView::amount(grossNow));
  EXPECT_EQ(tallyRow(page, QStringLiteral("words"))->a, InvoiceAmountWords::sentence(grossNow.toDouble()).value_or(QString()));
  // If the amount could not be put into words, the fallback above would be an empty string and
  // would match an empty row; this check rules that out.
  EXPECT_FALSE(tallyRow(page, QStringLiteral("words"))->a.isEmpty());
  readsEnd(prompt);
}

// A ledger line said among the items ("<charge ledger> @200") is read from the books' charge ledgers: its
// own number among the ledger lines, its amount and another ledger taken as answers, the review's lines
// balanced; each reading well inside the stand-in's time.
TEST_F(PromptBooks, LedgerLinesAmongItemsReadFromBooks) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedWizardLoaded(wizard));
  const QString company = qs(books.company.guid);
  const auto& d = wizard.draft();
  const voucher_draft::StockRow* stock = firstPlainGstItem(d);
  const voucher_draft::LedgerRow* customer = nullptr;
  std::vector<const voucher_draft::LedgerRow*> charges;
  for (const auto& l : d.ledgers) {
    if (!customer && l.rootGroup == QLatin1String("Sundry Debtors") && !l.name.contains(QLatin1Char('('))) customer = &l;
    // Looks at the direct parent only, so a charge ledger in a sub-group is not taken here. Names
    // with "@" are left out because that sign introduces the price in the typed line.
    const bool charge = l.parent.startsWith(QLatin1String("Indirect ")) || l.parent.startsWith(QLatin1String("Direct "));
    if (charge && l.name.size() >= 3 && !l.name.contains(QLatin1Char('(')) && !l.name.contains(QLatin1Char('@'))) charges.push_back(&l);
  }
  ASSERT_NE(stock, nullptr);
  ASSERT_NE(customer, nullptr);
  ASSERT_GE(charges.size(), 2u);
  const voucher_draft::LedgerRow* charge = charges[0];
  const voucher_draft::LedgerRow* other = charges[1];
  for (const auto* c : charges)
    if (c->name.size() > charge->name.size()) charge = c;  // the longest, so no other name hides inside it
  // Keeps the two ledgers apart. If the longest name is the second in the list, the first takes
  // its place as the other; in any other case the second is already a different one.
  if (other == charge) other = charges[0];

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.start();
  const QString line = QStringLiteral("sold 5 %1 %2 @150, %3 @200 to %4").arg(stock->baseUnits, stock->name, charge->name, customer->name);
  prompt.setWords(line);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false))) << prompt.compose()->error().toStdString();
  for (int step = 0; step < 6 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString();
    prompt.answer(q.id, q.id == QLatin1String("party") ? customer->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_EQ(prompt.understanding()->status(), QStringLiteral("ready")) << prompt.understanding()->data().dump().substr(0, 900);
  // Asks the prompt again on each call, so the same checks see the newest reading after every
  // answer.
  const auto items = [&] { return prompt.understanding()->items(); };
  ASSERT_EQ(items().size(), 2u) << line.toStdString();
  EXPECT_FALSE(items()[0].value("account", false));
  // The flag marks a ledger line among the items, and a missing flag reads as false. So the charge
  // is item 1 of the bill, yet "acct.0" in the answers and row keys below.
  ASSERT_TRUE(items()[1].value("account", false)) << items()[1].dump();
  EXPECT_EQ(json::textOf(items()[1]["ledger"], "guid"), charge->ledgerGuid);
  EXPECT_EQ(json::textOf(items()[1], "rate"), QStringLiteral("200.00"));
  const auto keys = [&] {
    QStringList out;
    for (const auto& r : prompt.entryView()->entryRows()) out << r.key;
    return out;
  };
  EXPECT_TRUE(keys().contains(QStringLiteral("pick.acct.0"))) << keys().join(u' ').toStdString();
  // Gives the amount of the first review line on that ledger, or an empty string if there is none.
  // The last check on the old charge uses this to show that its line is gone.
  const auto ledgerAmount = [&](const QString& guid) {
    for (const Json& l : prompt.understanding()->data()["review"]["ledgerLines"])
      if (json::textOf(l, "ledgerGuid") == guid) return json::textOf(l, "amount");
    return QString();
  };
  EXPECT_EQ(ledgerAmount(charge->ledgerGuid), QStringLiteral("200.00"));
  EXPECT_EQ(json::textOf(prompt.understanding()->totals(), "taxable"), QStringLiteral("950.00")) << "5 × 150 and the 200";

  // The amount changed: "acct.0.amount" gives the line, the totals and the review line.
  prompt.answer(QStringLiteral("acct.0.amount"), QStringLiteral("1,250.50"));
  ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  EXPECT_EQ(json::textOf(items()[1], "rate"), QStringLiteral("1250.50"));
  EXPECT_EQ(json::textOf(prompt.understanding()->quoteLines()[1], "taxable"), QStringLiteral("1250.50"));
  EXPECT_EQ(ledgerAmount(charge->ledgerGuid), QStringLiteral("1250.50"));
  EXPECT_TRUE(prompt.understanding()->data()["review"].value("balanced", false));
  // Another ledger: "acct.0" names it and the amount stays.
  QElapsedTimer took;
  // Real time, not the fixture's clock: it runs from just before the answer until the screen is no
  // longer busy, so the polling counts too.
  took.start();
  prompt.answer(QStringLiteral("acct.0"), other->ledgerGuid);
  ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  const qint64 ms = took.elapsed();
  EXPECT_EQ(json::textOf(items()[1]["ledger"], "guid"), other->ledgerGuid);
  EXPECT_EQ(json::textOf(items()[1]["ledger"], "name"), other->name);
  EXPECT_EQ(ledgerAmount(other->ledgerGuid), QStringLiteral("1250.50"));
  EXPECT_EQ(ledgerAmount(charge->ledgerGuid), QString());
  EXPECT_LT(ms, 3000) << "a reading of the medium books";
  readsEnd(prompt);
}

// A charge ledger in a group of its own under Indirect Expenses, taking GST, said among the items of a sale to
// a customer kept under a sub-group of Sundry Debtors: the line is found, taxed at the goods' rate, and the
// customer is read as one.
TEST_F(PromptBooks, ChargesUnderSubGroupsTakeTheGoodsGst) {
  // The order matters: the sync brings the rows that are copied below, and the wizard loads only
  // after the copies are in, so that its draft includes them.
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const std::string company = books.company.guid;
  PgCluster& pg = PgCluster::shared();
  // Copies the synced Indirect Expenses group and overrides three fields; with || the right-hand
  // value wins, so everything else stays as the sync wrote it. If no such group were there, the
  // insert would add nothing and raise no error.
  pg.exec(QString::fromStdString(
      "INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) SELECT company_guid, tbl, scope, 'grp-selling',"
      " row || jsonb_build_object('name', 'Selling Expenses', 'parent', 'Indirect Expenses', 'group_guid', 'grp-selling')"
      " FROM ingest_rows WHERE company_guid = '" + company + "' AND tbl = 'groups' AND row->>'name' = 'Indirect Expenses' LIMIT 1"));
  // The ledger is made the same way from one directly under Indirect Expenses. It names the new
  // group as its parent, which puts it two levels down, and is marked as taking GST.
  pg.exec(QString::fromStdString(
      "INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) SELECT company_guid, tbl, scope, 'led-freight-out',"
      " row || jsonb_build_object('name', 'Freight Outward Charges', 'parent', 'Selling Expenses', 'ledger_guid',"
      " 'led-freight-out', 'is_gst_applicable', true) FROM ingest_rows WHERE company_guid = '" + company +
      "' AND tbl = 'ledgers' AND row->>'parent' = 'Indirect Expenses' LIMIT 1"));
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(wizardLoaded(wizard));
  const auto& d = wizard.draft();
  const voucher_draft::StockRow* stock = firstPlainGstItem(d);
  const voucher_draft::LedgerRow* customer = nullptr;
  // Tests the direct parent and not the root group, since the point is a customer one level below
  // Sundry Debtors. The group check further on must still give the root's name.
  for (const auto& l : d.ledgers)
    if (!customer && l.parent == QLatin1String("Debtors - Pune") && !l.name.contains(QLatin1Char('('))) customer = &l;
  ASSERT_NE(stock, nullptr);
  ASSERT_NE(customer, nullptr) << "the books keep customers under a sub-group";

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.start();
  const QString line = QStringLiteral("sold 5 %1 %2 @150, Freight Outward Charges @200 to %3").arg(stock->baseUnits, stock->name, customer->name);
  prompt.setWords(line);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false))) << prompt.compose()->error().toStdString();
  for (int step = 0; step < 6 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_FALSE(q.options.empty()) << q.id.toStdString();
    prompt.answer(q.id, q.id == QLatin1String("party") ? customer->ledgerGuid : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  const VoucherUnderstanding u = *prompt.understanding();
  ASSERT_EQ(u.status(), QStringLiteral("ready")) << u.data().dump().substr(0, 900);
  EXPECT_EQ(json::textOf(u.data()["party"], "group"), QStringLiteral("Sundry Debtors"));
  const auto items = u.items();
  ASSERT_EQ(items.size(), 2u) << line.toStdString();
  ASSERT_TRUE(items[1].value("account", false)) << items[1].dump();
  EXPECT_EQ(json::textOf(items[1]["ledger"], "guid"), QStringLiteral("led-freight-out"));
  EXPECT_EQ(json::textOf(items[1], "gstRate"), json::textOf(items[0], "gstRate")) << "the goods' rate";
  EXPECT_EQ(json::textOf(items[1], "gstSource"), QStringLiteral("as the goods on this bill"));
  // Each line's tax at the item's synced rates, rounded by line as the items are.
  const bool within = json::textOf(u.data(), "taxMode") == QLatin1String("intraState");
  // Takes paise and rounds each half by itself within the state. At 9 and 9 the goods' 75000 give
  // 6750 + 6750 and the charge's 20000 give 1800 + 1800, together 17100, or "171.00".
  const auto tax = [&](double paise) {
    if (!within) return std::llround(paise * stock->igstRate / 100);
    return std::llround(paise * stock->cgstRate / 100) + std::llround(paise * stock->sgstRate / 100);
  };
  const std::int64_t expected = tax(75000) + tax(20000);
  EXPECT_EQ(json::textOf(u.totals(), "taxable"), QStringLiteral("950.00"));
  // Built from whole paise, with the remainder padded to two digits: 17105 must read "171.05",
  // where an unpadded join would give "171.5".
  EXPECT_EQ(json::textOf(u.totals(), "tax"), QString::number(expected / 100) + QLatin1Char('.') +
                                                 QStringLiteral("%1").arg(expected % 100, 2, 10, QLatin1Char('0')));
  EXPECT_TRUE(u.data()["review"].value("balanced", false));
  // The card's line says where its GST came from.
  bool shown = false;
  for (const auto& r : prompt.entryView()->entryRows())
    if (r.key == QLatin1String("pick.acct.0")) shown = r.sub.contains(QStringLiteral("GST, as the goods on this bill"));
  EXPECT_TRUE(shown);
  // Its balance is worded as a customer's.
  ASSERT_TRUE(waitLong([&] { return prompt.balance().has_value() && !prompt.balanceLoading(); }, 20000));
  EXPECT_EQ(prompt.balance()->group, QStringLiteral("Sundry Debtors"));
}

// The details each kind of voucher offers, read from the synced books: the buyer's particulars from the
// customer's ledger on a sale, the supplier's bill on a purchase, the instrument of a payment through a bank
// ledger (none through cash); answers fill them, and a field kept in Velmora stays out of the payload.
TEST_F(PromptBooks, DetailCategoriesFollowTheKind) {
  MobileAddVoucherWizardScreenState wizard;
  ASSERT_TRUE(syncedWizardLoaded(wizard));
  const QString company = qs(books.company.guid);
  const auto& d = wizard.draft();
  const voucher_draft::StockRow* stock = firstPlainGstItem(d);
  const voucher_draft::LedgerRow *customer = nullptr, *supplier = nullptr, *bank = nullptr, *cash = nullptr;
  for (const auto& l : d.ledgers) {
    if (l.name.contains(QLatin1Char('('))) continue;
    // The GSTIN and the state are required because the buyer's details are compared with both
    // further on; a customer lacking either would prove nothing.
    if (!customer && l.rootGroup == QLatin1String("Sundry Debtors") && l.gstin && l.mailingState) customer = &l;
    if (!supplier && l.rootGroup == QLatin1String("Sundry Creditors")) supplier = &l;
    if (!bank && l.rootGroup == QLatin1String("Bank Accounts")) bank = &l;
    if (!cash && l.rootGroup == QLatin1String("Cash-in-Hand")) cash = &l;
  }
  ASSERT_TRUE(stock && customer && supplier && bank && cash);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.start();
  // Reads a line, answering the party and the cash or bank account with the ones given.
  const auto read = [&](const QString& line, const QString& party, const QString& account) {
    prompt.newEntry();
    prompt.setWords(line);
    if (!run(prompt.understand(true, std::nullopt, true, false))) return false;
    for (int step = 0; step < 6 && prompt.understanding()->question(); ++step) {
      const VoucherQuestion q = *prompt.understanding()->question();
      // A bank ledger's own number can hide the amount said: the amount is answered.
      if (q.options.empty() && q.id != QLatin1String("amount")) return false;
      prompt.answer(q.id, q.id == QLatin1String("amount")     ? QStringLiteral("500")
                          : q.id == QLatin1String("party")    ? party
                          : q.id == QLatin1String("cashBank") ? account
                                                              : q.options.front().value);
      if (!waitLong([&] { return !prompt.busy(); }, 20000)) return false;
    }
    return prompt.understanding()->status() == QStringLiteral("ready");
  };
  // The list keeps the order in which the categories are offered, and comparing string lists takes
  // order into account. The checks that reach a category by its index rest on that.
  const auto keys = [&] {
    QStringList out;
    for (const VoucherDetailCategory& c : prompt.understanding()->detailCategories()) out << c.key;
    return out;
  };

  // No account is given, as a sale on credit should not ask for one.
  ASSERT_TRUE(read(QStringLiteral("sold 5 %1 %2 @150 to %3").arg(stock->baseUnits, stock->name, customer->name),
                   customer->ledgerGuid, {}));
  EXPECT_EQ(keys(), (QStringList{"billTo", "dispatch", "eway", "narration"}));
  // A copy, so that these checks keep to the sale as first read while the edits below bring new
  // readings.
  const VoucherUnderstanding sale = *prompt.understanding();
  EXPECT_EQ(sale.detail(QStringLiteral("billTo"), QStringLiteral("gstin")), customer->gstin);
  EXPECT_EQ(sale.detail(QStringLiteral("billTo"), QStringLiteral("state")), customer->mailingState);
  EXPECT_EQ(sale.detailSource(QStringLiteral("billTo"), QStringLiteral("gstin")), std::optional<QString>(QStringLiteral("ledger")));
  // Index 2 is "eway" in the order just checked.
  EXPECT_TRUE(sale.detailCategories()[2].rare);
  QStringList strip;
  for (const auto& r : prompt.entryView()->entryRows()) strip << r.key;
  EXPECT_TRUE(strip.contains(QStringLiteral("strip.dispatch"))) << "the LR number asked before posting";
  EXPECT_FALSE(strip.contains(QStringLiteral("strip.eway"))) << "a rare category is not asked";
  // The dispatch answered: the LR number goes with the voucher, the vehicle stays in Velmora.
  ASSERT_TRUE(run(prompt.editMany({{QStringLiteral("detail.dispatch.lrNo"), QStringLiteral("LR-55")},
                                   {QStringLiteral("detail.dispatch.vehicleNo"), QStringLiteral("MH12 AB 1234")}},
                                  QStringLiteral("Dispatch saved."), QStringLiteral("detail.dispatch"))));
  const VoucherUnderstanding sent = *prompt.understanding();
  EXPECT_EQ(sent.detail(QStringLiteral("dispatch"), QStringLiteral("lrNo")), std::optional<QString>(QStringLiteral("LR-55")));
  const Json payload = *sent.payload();
  EXPECT_EQ(json::textOf(payload["details"]["dispatch"], "lrNo"), QStringLiteral("LR-55"));
  EXPECT_FALSE(payload["details"]["dispatch"].contains("vehicleNo"));
  // Exactly one entry means that the vehicle number is listed as kept and that the LR number,
  // which does go with the voucher, is not.
  const auto kept = prompt_details::keptOnly(sent, 2025);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].second, QStringLiteral("MH12 AB 1234"));
  ASSERT_TRUE(run(prompt.editMany({{QStringLiteral("detail.narration.narration"), QStringLiteral("Sent by road")}},
                                  QStringLiteral("Narration saved."), QStringLiteral("detail.narration"))));
  // The narration sits at the top of the payload, not under "details" like the dispatch fields.
  EXPECT_EQ(json::textOf(*prompt.understanding()->payload(), "narration"), QStringLiteral("Sent by road"));

  ASSERT_TRUE(read(QStringLiteral("bought 5 %1 %2 @150 from %3").arg(stock->baseUnits, stock->name, supplier->name),
                   supplier->ledgerGuid, {}));
  EXPECT_EQ(keys(), (QStringList{"supplierBill", "dispatch", "eway", "narration"}));

  ASSERT_TRUE(read(QStringLiteral("paid 500 to %1 from %2").arg(supplier->name, bank->name), supplier->ledgerGuid, bank->ledgerGuid))
      << (prompt.understanding() ? prompt.understanding()->data().dump().substr(0, 1200) : prompt.compose()->error().toStdString());
  // Has to hold before the categories are looked at: had the payment been read through another
  // ledger, the instrument's details would be right or wrong for a different reason.
  ASSERT_EQ(json::textOf(prompt.understanding()->data()["cashBank"], "guid"), bank->ledgerGuid);
  EXPECT_EQ(keys(), (QStringList{"bank", "narration"}));
  EXPECT_EQ(prompt.understanding()->detailCategories()[0].ask, std::optional<QString>(QStringLiteral("Date on the cheque?")));
  ASSERT_TRUE(read(QStringLiteral("paid 500 to %1 in cash").arg(supplier->name), supplier->ledgerGuid, cash->ledgerGuid));
  EXPECT_EQ(keys(), QStringList{"narration"}) << "cash has no instrument";
  readsEnd(prompt);
}

}  // namespace prompt_books_test
