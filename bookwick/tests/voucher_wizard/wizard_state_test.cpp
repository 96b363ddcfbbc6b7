// The wizard's state over scripted masters: the load with its failures and retry, the type picker, the
// moves between steps with their marks, the totals strip, the ledger lines and the pick lists.
#include "services/api/user_messages.h"
#include "tests/voucher_wizard/wizard_fixture.h"

#include <map>

namespace wizard_state_test {

using namespace wizard_fixture;
using Body = MobileAddVoucherWizardScreenState::Body;

// Both suites are the same fixture under two names, so a test in either gets its own freshly built
// fixture: settings scripted in one test do not reach the next, but they do carry over within a
// test from one wizard to the next.
class PhoneVoucherTypes : public WizardFixture {};
class PhoneWizardSteps : public WizardFixture {};

// Two parts share one fixture: a table of loads that must fail with a sentence and leave the
// draft's types empty, then a failed load followed by a retry over a draft that already holds
// choices.
TEST_F(PhoneVoucherTypes, LoadFailuresSayWhyAndRetryFillsOnlyWhatIsEmpty) {
  struct Case {
    const char* what;
    // The change is made through the fixture passed in, so a case is plain data and can break one
    // setting before its wizard starts.
    std::function<void(WizardFixture&)> arrange;
    QString sentence;
  };
  // This copy is not thrown. It feeds UserMessages::friendly to give the expected sentence, and
  // must keep the same status and text as the error the "call fails" case throws.
  const HttpStatusError down(503, QStringLiteral("The service is busy."));
  const Case cases[] = {
      {"no company", [](WizardFixture& f) { f.companyGuid = QString(); },
       QStringLiteral("No company selected. Pick a company first.")},
      {"unknown company", [](WizardFixture& f) { f.masters.company = Json::object(); },
       QStringLiteral("Selected company not found on server. Please re-sync.")},
      {"call fails", [](WizardFixture& f) { f.failures << [] { throw HttpStatusError(503, QStringLiteral("The service is busy.")); }; },
       UserMessages::friendly(&down, QStringLiteral("load this"))},
      {"bad user record", [](WizardFixture& f) { f.userText = QStringLiteral("{not json"); },
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the fixture, so the four settings they touch are put back first. Without
    // this the missing company of the first case would still stop the later ones, and they would
    // fail for the wrong reason.
    companyGuid = QStringLiteral("co-1");
    userText.reset();
    masters = smallMasters();
    failures.clear();
    c.arrange(*this);
    auto s = started();
    EXPECT_FALSE(s->loading());
    // An empty sentence means the case does not pin the wording. The check below still demands
    // some text, so a bad user record may not fail silently.
    if (!c.sentence.isEmpty()) {
      EXPECT_EQ(s->errorText(), c.sentence);
    }
    EXPECT_FALSE(s->errorText().isEmpty());
    EXPECT_FALSE(s->ready());
    EXPECT_TRUE(s->draft().voucherTypes.isEmpty());
  }

  // A choice made before a failed load survives the retry; the defaults fill the rest.
  failures = {[] { throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("No connection.")); }};
  companyGuid = QStringLiteral("co-1");
  userText.reset();
  masters = smallMasters();
  // Counting restarts here because the table above made calls of its own. The 2 expected at the
  // end is then the failed load plus the one retry.
  fetches = 0;
  auto s = started();
  ASSERT_FALSE(s->errorText().isEmpty());
  voucher_draft::LedgerRow mine;
  mine.ledgerGuid = QStringLiteral("l-mine");
  mine.name = QStringLiteral("My Sales");
  // These two values go in while the load stands failed. The retry must leave them alone and take
  // the ledgers still empty, such as CGST and round-off, from the masters.
  s->editDraft().salesLedger = mine;
  s->setCompanyGstin(QStringLiteral("27TYPED0000A1Z5"));
  s->retry();
  // retry() starts a load and returns before it ends, so the draft is read after ready() turns
  // true.
  ASSERT_TRUE(waitFor([&] { return s->ready(); }));
  EXPECT_EQ(s->draft().salesLedger->ledgerGuid, QStringLiteral("l-mine"));
  EXPECT_EQ(s->draft().cgstLedger->name, QStringLiteral("Output CGST 9%"));
  EXPECT_EQ(s->draft().roundOffLedger->name, QStringLiteral("Round-off")) << "by the second hint";
  EXPECT_EQ(*s->companyGstin(), QStringLiteral("27TYPED0000A1Z5")) << "a typed GSTIN stays";
  EXPECT_EQ(*s->draft().placeOfSupply, QStringLiteral("Maharashtra"));
  EXPECT_EQ(fetches, 2);
}

TEST_F(PhoneVoucherTypes, EachWizardItsOwnRemoteIdAndAClosedOneTakesNothing) {
  auto a = started();
  auto b = started();
  EXPECT_FALSE(a->remoteId().isEmpty());
  EXPECT_NE(a->remoteId(), b->remoteId());
  const QString kept = a->remoteId();
  a->retry();
  ASSERT_TRUE(waitFor([&] { return !a->loading(); }));
  EXPECT_EQ(a->remoteId(), kept) << "a wizard keeps its id for its life";

  // Closed while the masters still load: the late reply changes nothing.
  fetchDelayMs = 80;
  // Built by hand instead of through started(), which returns with the load over. Here the wizard
  // has to be caught in the middle of its load, with the reply 80 ms away.
  auto s = std::make_unique<MobileAddVoucherWizardScreenState>();
  s->setServices(services);
  s->start();
  EXPECT_TRUE(s->loading());
  // Being hidden is what closes the wizard for this check. It comes after start(), so the call is
  // already on its way and its reply has to be dropped on arrival.
  s->setShown(false);
  QElapsedTimer t;
  t.start();
  // The wait runs to 400 ms, well past the 80 ms reply. Without it the checks below would pass
  // simply because nothing had arrived yet.
  waitFor([&] { return t.elapsed() > 400; }, 1000);
  // Four calls: one for each of the first two wizards, one for the retry and one for the closed
  // wizard. This shows that the draft below is empty because the reply was ignored, not because no
  // call went out.
  EXPECT_EQ(fetches, 4) << "the call was made";
  EXPECT_TRUE(s->draft().voucherTypes.isEmpty());
  EXPECT_TRUE(s->draft().ledgers.isEmpty());
  EXPECT_FALSE(s->draft().salesLedger);
  EXPECT_TRUE(s->companyName().isEmpty());
}

TEST_F(PhoneVoucherTypes, TypePickerListsSortedTypesAndAPickSwitchesTheMode) {
  auto s = started();
  ASSERT_TRUE(s->ready());
  EXPECT_EQ(s->draft().voucherType->name, QStringLiteral("Sales"));
  EXPECT_EQ(s->stepCount(), 5);
  // The answer is scripted before the flow runs, since run() drives the flow to its end and the
  // sheet is answered on the way.
  pickMain(QStringLiteral("Payment"));
  testing_support::run(s->pickVoucherTypeFlow());
  ASSERT_EQ(sheetTitles, QStringList{QStringLiteral("Voucher type")});
  EXPECT_EQ(sheetMains.first(), (QStringList{"Sales", "Purchase", "Payment", "Receipt", "Journal"}));
  // The second lines run parallel to the main texts: index 2 is Payment and index 4 is Journal in
  // the list above.
  EXPECT_EQ(sheetSeconds.first().at(2), QStringLiteral("Payment · Automatic numbering"));
  EXPECT_EQ(sheetSeconds.first().at(4), QStringLiteral("Journal · Manual numbering"));
  EXPECT_EQ(s->draft().voucherType->name, QStringLiteral("Payment"));
  // Payment is entered as ledger lines, so the five steps of a Sales voucher shrink to three, and
  // the counter text follows at once.
  EXPECT_EQ(s->stepCount(), 3);
  EXPECT_EQ(s->stepCounter(), QStringLiteral("STEP 1 OF 3"));

  // A dismissed sheet changes nothing.
  pick = [](const WizardPickList&) { return std::nullopt; };
  testing_support::run(s->pickVoucherTypeFlow());
  EXPECT_EQ(s->draft().voucherType->name, QStringLiteral("Payment"));

  // No types: a warning and no sheet.
  masters.voucherTypes = Json::array();
  // The first wizard loaded its types earlier, so a second one is started to see the emptied list.
  auto empty = started();
  // sheetTitles gathers the sheets of the whole test, so "no sheet" is checked as an unchanged
  // count, not as an empty list.
  const qsizetype sheets = sheetTitles.size();
  testing_support::run(empty->pickVoucherTypeFlow());
  EXPECT_EQ(sheetTitles.size(), sheets);
  EXPECT_TRUE(messages().contains(QStringLiteral("No voucher types found in this company.")));
  // With no type to choose, the primary still reads Sales, so the wizard has a mode to work in
  // although voucherType is unset.
  EXPECT_FALSE(empty->draft().voucherType);
  EXPECT_EQ(empty->draft().voucherPrimary, QStringLiteral("Sales"));
}

// Journal is numbered by hand in these masters, which makes the blank number the one thing that
// holds the first step.
TEST_F(PhoneWizardSteps, ContinueMarksTheStepAndAMarkGoesOnceFilled) {
  auto s = started();
  applyType(*s, QStringLiteral("Journal"));
  EXPECT_EQ(s->numberHint(), QStringLiteral("Required — type the number"));
  s->goNext();
  EXPECT_EQ(s->step(), 0);
  EXPECT_EQ(s->flaggedFields(), QStringList{QStringLiteral("vno")});
  EXPECT_TRUE(s->vnoBad());
  EXPECT_FALSE(s->typeBad());
  EXPECT_TRUE(messages().contains(QStringLiteral("Voucher no. is required.")));
  // Setting the number checks the existing mark again. Three spaces count as blank and keep it,
  // while "J-7" clears it without another Continue.
  s->setVoucherNumber(QStringLiteral("   "));
  EXPECT_TRUE(s->vnoBad()) << "spaces are blank";
  s->setVoucherNumber(QStringLiteral("J-7"));
  EXPECT_FALSE(s->vnoBad()) << "the mark goes at the next rebuild, before Continue";
  EXPECT_TRUE(s->flaggedFields().isEmpty());
  s->goNext();
  EXPECT_EQ(s->step(), 1);
  EXPECT_EQ(s->body(), Body::Lines);
  EXPECT_EQ(s->stepTitle(), QStringLiteral("Ledger lines"));
}

TEST_F(PhoneWizardSteps, JumpsLandOnTheFirstIncompleteStepAndBackLeavesTheFirst) {
  auto s = started();
  ASSERT_EQ(s->body(), Body::Basics);
  int closes = 0;
  QObject::connect(s.get(), &MobileAddVoucherWizardScreenState::closeRequested, [&] { ++closes; });
  // A forward jump checks the steps on its way and stops at the first incomplete one. From step 0
  // towards 4, Basics passes and Party fails, so the wizard lands on step 1 with its field marked,
  // as Continue would mark it.
  s->jumpTo(4);
  EXPECT_EQ(s->step(), 1) << "Review from a complete Basics lands on Party";
  EXPECT_EQ(s->flaggedFields(), QStringList{QStringLiteral("party")});
  EXPECT_TRUE(messages().contains(QStringLiteral("Party ledger is required.")));
  s->jumpTo(1);
  EXPECT_EQ(s->flaggedFields(), QStringList{QStringLiteral("party")}) << "the current dot changes nothing";
  // Going back drops the marks along with the step, so Party is not shown in red before it is
  // tried again.
  s->jumpTo(0);
  EXPECT_EQ(s->step(), 0) << "an earlier dot moves unchecked";
  EXPECT_TRUE(s->flaggedFields().isEmpty());
  s->goNext();
  EXPECT_EQ(s->step(), 1);
  s->goBack();
  EXPECT_EQ(s->step(), 0);
  EXPECT_EQ(closes, 0);
  // Already on step 0, Back emits closeRequested instead of moving. The wizard itself stays usable
  // after the signal, and the test goes on with the same object.
  s->goBack();
  EXPECT_EQ(closes, 1) << "Back on the first step closes the wizard";

  // The dots follow the step: done, current, later.
  s->goNext();
  // dots() gives the model under a general type, so the cast is needed to read its rows directly.
  // The wizard stands on step 1 here: dot 0 is behind it with its connector done, dot 1 is current
  // and dot 2 lies ahead.
  const auto& dots = static_cast<KeyedListModel<WizardDotRow>*>(s->dots())->rows();
  ASSERT_EQ(dots.size(), 5u);
  EXPECT_EQ(dots[0].look, 0);
  EXPECT_TRUE(dots[0].connectorDone);
  EXPECT_EQ(dots[1].look, 1);
  EXPECT_EQ(dots[2].look, 2);
  EXPECT_EQ(dots[1].label, QStringLiteral("Party"));
}

// A strip value shows a dash while there is nothing to add up. Diff is debit less credit with a
// negative result in brackets: 1000 - 1250 gives (250.00), and 1000 - 1000.5 gives (0.50).
TEST_F(PhoneWizardSteps, TotalsStripInEachMode) {
  auto s = started();
  EXPECT_EQ(s->stripLabels(), (QStringList{"Taxable", "GST", "Total"}));
  EXPECT_EQ(s->stripValues(), (QStringList{"—", "—", "—"}));
  applyType(*s, QStringLiteral("Payment"));
  EXPECT_EQ(s->stripLabels(), (QStringList{"Debit", "Credit", "Diff"}));
  EXPECT_EQ(s->stripValues(), (QStringList{"—", "—", "—"}));
  s->setEntryAmount(0, QStringLiteral("1000"));
  s->setEntryAmount(1, QStringLiteral("1250"));
  EXPECT_EQ(s->stripValues(), (QStringList{"1,000.00", "1,250.00", "(250.00)"}));
  s->setEntryAmount(1, QStringLiteral("1000.5x"));
  // The line keeps the filtered text as typed, without padding it to two decimals. The strip does
  // its own formatting.
  EXPECT_EQ(s->draft().entries[1].amountText, QStringLiteral("1000.5")) << "the numeric filter";
  EXPECT_EQ(s->stripValues().at(2), QStringLiteral("(0.50)"));
}

TEST_F(PhoneWizardSteps, TypingInAFieldTellsOnlyItsGroup) {
  using S = MobileAddVoucherWizardScreenState;
  auto s = started();
  applyType(*s, QStringLiteral("Payment"));
  // A name enters the map when its signal first fires. Comparing the whole map with one entry of 1
  // therefore proves both that the right group was told once and that the other three stayed
  // silent.
  std::map<std::string, int> told;
  const auto count = [&](void (S::*signal)(), const char* name) {
    QObject::connect(s.get(), signal, s.get(), [&told, name] { ++told[name]; });
  };
  // The counters are connected after the type is applied, so the signals of that switch are not
  // counted.
  count(&S::loadChanged, "load");
  count(&S::frameChanged, "frame");
  count(&S::stripChanged, "strip");
  count(&S::basicsChanged, "basics");
  // The general signal is counted apart from the groups because it may come more than once for an
  // edit, while a group's own signal may not.
  int changed = 0;
  QObject::connect(s.get(), &S::changed, s.get(), [&changed] { ++changed; });

  struct Case {
    const char* what;
    std::function<void()> type;
    const char* group;
  };
  const Case cases[] = {
      {"voucher number", [&] { s->setVoucherNumber(QStringLiteral("P-7")); }, "basics"},
      {"reference", [&] { s->setReference(QStringLiteral("INV-42")); }, "basics"},
      {"line amount", [&] { s->setEntryAmount(0, QStringLiteral("500")); }, "strip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    changed = 0;
    c.type();
    EXPECT_GE(changed, 1) << "the something-changed event still comes";
    EXPECT_EQ(told, (std::map<std::string, int>{{c.group, 1}}));
  }

  // The same text again moves nothing.
  told.clear();
  s->setEntryAmount(0, QStringLiteral("500"));
  EXPECT_TRUE(told.empty());
}

TEST_F(PhoneWizardSteps, LedgerLinesAddRemoveFlipAndPickBySide) {
  auto s = started();
  applyType(*s, QStringLiteral("Payment"));
  s->goNext();
  ASSERT_EQ(s->body(), Body::Lines);
  // The rows are asked for again at each use, because the steps below change the lines and an
  // earlier result would be out of date.
  auto rows = [&] { return s->entryRows(); };
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_TRUE(rows()[0].debit);
  EXPECT_FALSE(rows()[1].debit);
  EXPECT_FALSE(rows()[0].showRemove);
  EXPECT_EQ(rows()[0].ledgerText, QStringLiteral("Select ledger"));
  EXPECT_TRUE(rows()[0].ledgerMuted);

  // A Payment's debit line offers every ledger outside cash and bank; its credit line those.
  pickMain(QStringLiteral("Kiran Supplies"));
  testing_support::run(s->pickEntryLedgerFlow(0));
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Debit ledger"));
  EXPECT_FALSE(sheetMains.last().contains(QStringLiteral("Cash")));
  EXPECT_FALSE(sheetMains.last().contains(QStringLiteral("HDFC Bank")));
  EXPECT_TRUE(sheetMains.last().contains(QStringLiteral("Shop Rent")));
  // The second line is looked up by the position of its main text, so this check does not depend
  // on the order of the ledgers.
  EXPECT_EQ(sheetSeconds.last().at(sheetMains.last().indexOf("Kiran Supplies")), QStringLiteral("Sundry Creditors"));
  EXPECT_EQ(rows()[0].ledgerText, QStringLiteral("Kiran Supplies"));
  EXPECT_TRUE(rows()[0].showBill) << "a bill-wise ledger shows its bill fields";
  EXPECT_EQ(rows()[0].billType, QStringLiteral("New Ref"));
  pickMain(QStringLiteral("HDFC Bank"));
  testing_support::run(s->pickEntryLedgerFlow(1));
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Credit ledger"));
  // The whole list is compared here, which proves that no ledger outside cash and bank slips into
  // a Payment's credit side.
  EXPECT_EQ(sheetMains.last(), (QStringList{"Cash", "HDFC Bank"}));
  EXPECT_FALSE(rows()[1].showBill);

  pickMain(QStringLiteral("On Account"));
  testing_support::run(s->pickEntryBillTypeFlow(0));
  EXPECT_EQ(sheetMains.last(), (QStringList{"New Ref", "Agst Ref", "On Account", "Advance"}));
  EXPECT_EQ(rows()[0].billType, QStringLiteral("On Account"));

  // A flipped line keeps its ledger, and the next pick offers the new side's ledgers.
  s->flipEntry(1);
  EXPECT_TRUE(rows()[1].debit);
  EXPECT_EQ(rows()[1].ledgerText, QStringLiteral("HDFC Bank"));
  // The sheet still opens and is recorded before it is dismissed, which is how its new title can
  // be checked while the ledger stays as it was.
  pick = [](const WizardPickList&) { return std::nullopt; };
  testing_support::run(s->pickEntryLedgerFlow(1));
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Debit ledger"));
  EXPECT_EQ(rows()[1].ledgerText, QStringLiteral("HDFC Bank")) << "a dismissed sheet changes nothing";
  s->flipEntry(1);

  // "Remove" from three lines, never below two.
  s->addEntry(true);
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_TRUE(rows()[2].debit);
  for (const auto& r : rows()) EXPECT_TRUE(r.showRemove);
  s->removeEntry(0);
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0].ledgerText, QStringLiteral("HDFC Bank")) << "the lines after it move up";
  EXPECT_EQ(rows()[0].title, QStringLiteral("Line 1"));
  for (const auto& r : rows()) EXPECT_FALSE(r.showRemove);
  // With two lines left the call itself is refused, so the minimum does not rest on the hidden
  // Remove button.
  s->removeEntry(0);
  EXPECT_EQ(rows().size(), 2u);
}

// Kiran Supplies is bill-wise and starts as New Ref, so its line needs a bill reference as well as
// an amount. The lines hold two faults at first, and they are cleared one after the other.
TEST_F(PhoneWizardSteps, LinesThatDoNotBalanceStayWithTheDifference) {
  auto s = started();
  applyType(*s, QStringLiteral("Payment"));
  s->goNext();
  pickMain(QStringLiteral("Kiran Supplies"));
  testing_support::run(s->pickEntryLedgerFlow(0));
  pickMain(QStringLiteral("HDFC Bank"));
  testing_support::run(s->pickEntryLedgerFlow(1));
  s->setEntryAmount(0, QStringLiteral("1000"));
  s->setEntryAmount(1, QStringLiteral("999.99"));
  s->goNext();
  EXPECT_EQ(s->step(), 1);
  EXPECT_TRUE(messages().contains(QStringLiteral("Line 1 — Bill reference is required.")));
  EXPECT_TRUE(s->entryRows()[0].billBad);
  // Filling the reference clears the mark at once. The next Continue gets past this check and then
  // stops on the totals.
  s->setEntryBillName(0, QStringLiteral("INV-9"));
  EXPECT_FALSE(s->entryRows()[0].billBad);
  s->goNext();
  EXPECT_EQ(s->step(), 1);
  EXPECT_TRUE(messages().contains(QStringLiteral("Debit and Credit must match — difference 0.01.")));
  // 1000 - 999.99 leaves 0.01, shown without brackets because the debit side is larger. Even this
  // smallest difference holds the step.
  EXPECT_EQ(s->stripValues().at(2), QStringLiteral("0.01"));
  s->setEntryAmount(1, QStringLiteral("1000"));
  s->goNext();
  EXPECT_EQ(s->step(), 2);
  EXPECT_EQ(s->body(), Body::Review);
  EXPECT_EQ(s->mainButtonText(), QStringLiteral("Queue for Tally"));
}

// The hint asks for a number when the method contains "manual" in any letter case, so the padded
// "AUTOMATIC (MANUAL OVERRIDE)" counts as manual although it begins with "automatic". No method at
// all reads as automatic.
TEST_F(PhoneWizardSteps, NumberHintByNumberingMethod) {
  struct Case { const char* method; const char* hint; };
  const Case cases[] = {{nullptr, "Automatic — Tally will number it"},
                        {"Manual", "Required — type the number"},
                        {"  AUTOMATIC (MANUAL OVERRIDE) ", "Required — type the number"},
                        {"Automatic", "Automatic — Tally will number it"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method ? c.method : "none");
    // A single type is served, so the hint read below can come from no other type's numbering
    // method.
    masters.voucherTypes = Json::array({voucherType("vt-s", "Sales", c.method)});
    auto s = started();
    EXPECT_TRUE(s->ready()) << s->errorText().toStdString();
    EXPECT_EQ(s->numberHint(), QString::fromUtf8(c.hint));
  }
  // A wizard that was never started and has no services must still give texts that can be shown.
  MobileAddVoucherWizardScreenState fresh;
  EXPECT_EQ(fresh.voucherTypeText(), QStringLiteral("Select voucher type"));
  EXPECT_TRUE(fresh.voucherTypeMuted());
  EXPECT_EQ(fresh.numberHint(), QStringLiteral("Automatic — Tally will number it"));
}

TEST_F(PhoneWizardSteps, PickListsFilterOnLowerCaseKeysInTheGivenOrder) {
  const std::vector<WizardPickItem> items = {{"Sales A/c", "Sales Accounts"},     {"Cash", "Cash-in-Hand"},
                                             {"Counter", "Local Sales"},          {"Office  Rent", "Indirect Expenses"},
                                             {"Wholesale Goods", "Purchase Accounts"}};
  struct Case { const char* search; QStringList mains; };
  // The search is trimmed and lower-cased, then looked for in both texts of an item. "SALES" finds
  // Counter by its second line "Local Sales" but not "Wholesale Goods", which holds just "sale".
  // Spaces inside are not evened out, so "office rent" with one space misses "Office  Rent" with
  // two.
  const Case cases[] = {{"SALES", {"Sales A/c", "Counter"}},
                        {"sale", {"Sales A/c", "Counter", "Wholesale Goods"}},
                        {"  cash ", {"Cash"}},
                        {"office rent", {}},
                        {"", {"Sales A/c", "Cash", "Counter", "Office  Rent", "Wholesale Goods"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    WizardPickList list(QStringLiteral("Ledger"), items);
    list.setSearch(QString::fromUtf8(c.search));
    QStringList mains;
    for (const auto& r : list.visibleRows()) mains << r.main;
    EXPECT_EQ(mains, c.mains);
    EXPECT_EQ(list.nothingMatches(), c.mains.isEmpty());
  }
  WizardPickList none(QStringLiteral("Ledger"), items);
  none.setSearch(QStringLiteral("  ZZZ "));
  // The message quotes the search as it was matched, trimmed and in lower case, not as it was
  // typed.
  EXPECT_EQ(none.noMatchText(), QStringLiteral("Nothing matches \"zzz\"."));
  // A sheet without items counts as nothing matching even before a search is typed.
  WizardPickList empty(QStringLiteral("Ledger"), {});
  EXPECT_TRUE(empty.nothingMatches());
  EXPECT_EQ(empty.noMatchText(), QStringLiteral("Nothing matches \"\"."));

  voucher_draft::LedgerRow party;
  party.parent = QStringLiteral("Sundry Debtors");
  party.isBillWise = true;
  party.gstin = QStringLiteral("27AAAPL1234C1ZV");
  EXPECT_EQ(MobileAddVoucherWizardScreenState::partySecondLine(party),
            QStringLiteral("Sundry Debtors · bill-wise · 27AAAPL1234C1ZV"));
  // The empty group keeps its place in the joined line, so the text begins with the separator. The
  // bill-wise part goes together with its separator.
  party.parent.clear();
  party.isBillWise = false;
  EXPECT_EQ(MobileAddVoucherWizardScreenState::partySecondLine(party), QStringLiteral(" · 27AAAPL1234C1ZV"));
}

// Typing on one sheet, where a longer search looks only at the rows left by the shorter one, lists what a
// fresh sheet lists; the rows change in place and only positions whose item changed are signalled.
TEST_F(PhoneWizardSteps, PickListRowsChangeInPlaceOnlyWhereTheyDiffer) {
  const std::vector<WizardPickItem> items = {{"Sales A/c", "Sales Accounts"},     {"Cash", "Cash-in-Hand"},
                                             {"Counter", "Local Sales"},          {"Office  Rent", "Indirect Expenses"},
                                             {"Wholesale Goods", "Purchase Accounts"}};
  const auto mains = [](const WizardPickList& l) {
    QStringList out;
    for (const auto& r : l.visibleRows()) out << r.main;
    return out;
  };
  WizardPickList typed(QStringLiteral("Ledger"), items);
  // The order mixes narrowing with its opposite. "s" to "sale" can work on the rows left, but
  // "sale" to "sa" must bring rows back. "xes" matches nothing, so the "es" after it has to look
  // beyond the empty result, and "  es " must list the same as "es".
  for (const char* text : {"s", "sa", "sal", "sale", "sa", "", "e", "es", "  es ", "xes", "es", "ales", "a"}) {
    SCOPED_TRACE(text);
    typed.setSearch(QString::fromUtf8(text));
    WizardPickList fresh(QStringLiteral("Ledger"), items);
    fresh.setSearch(QString::fromUtf8(text));
    EXPECT_EQ(mains(typed), mains(fresh));
  }

  // Each pair is the first and last row of one signal, both included. {{1, 2}} thus also demands
  // that two neighbouring changes come as one signal, not as two.
  struct Case { const char* from; const char* to; std::vector<std::pair<int, int>> changed, removed, inserted; };
  const Case cases[] = {
      // 0..4 to 0, 2, 4: the first row stays, two take new items, the tail goes.
      {"", "sa", {{1, 2}}, {{3, 4}}, {}},
      // 0..4 to 0, 1, 2, 4: only the fourth position changes.
      {"", "a", {{3, 3}}, {{4, 4}}, {}},
      // 0, 2, 4 back to all: positions 1 and 2 change, two rows come at the end.
      {"sa", "", {{1, 2}}, {}, {{3, 4}}},
      // 0, 1, 2, 4 to all: only the fourth position changes, one row comes at the end.
      {"a", "s", {{3, 3}}, {}, {{4, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    WizardPickList list(QStringLiteral("Ledger"), items);
    // The starting search is set before the signals are connected, so what gets recorded belongs
    // to the second search alone.
    list.setSearch(QString::fromUtf8(c.from));
    QAbstractListModel* rows = list.rows();
    std::vector<std::pair<int, int>> changed, removed, inserted;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rows,
                     [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a.row(), b.row()); });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, rows,
                     [&](const QModelIndex&, int a, int b) { removed.emplace_back(a, b); });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows,
                     [&](const QModelIndex&, int a, int b) { inserted.emplace_back(a, b); });
    list.setSearch(QString::fromUtf8(c.to));
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(inserted, c.inserted);
    WizardPickList fresh(QStringLiteral("Ledger"), items);
    fresh.setSearch(QString::fromUtf8(c.to));
    EXPECT_EQ(mains(list), mains(fresh));
    // The count is asserted first because the loop below uses the model's row numbers as indexes
    // into the fresh list. Reading through data() also checks that the model serves the same rows
    // as visibleRows().
    ASSERT_EQ(rows->rowCount(), int(fresh.visibleRows().size()));
    for (int r = 0; r < rows->rowCount(); ++r)
      EXPECT_EQ(rows->data(rows->index(r), WizardPickRows::Main).toString(), fresh.visibleRows()[size_t(r)].main);
  }
}

TEST_F(PhoneWizardSteps, DatePickerKeepsItsRangeAndADismissalKeepsTheDay) {
  auto s = started();
  const QString before = s->dateText();
  // The answers are used up in order: a dismissal, the day before the first allowed one, the day
  // after the last allowed one, and a good day. The first three must leave the date alone, so the
  // wizard checks the range itself even when a picker hands back a day outside it.
  QList<QVariant> answers = {QVariant(), QVariant(QDate(1999, 12, 31)), QVariant(QDate(2100, 1, 2)),
                             QVariant(QDate(2024, 3, 9))};
  dialogs.answerDialog = [&](const ModalRequest& r) -> std::optional<QVariant> {
    EXPECT_EQ(r.properties.value("firstDay").toDate(), QDate(2000, 1, 1));
    EXPECT_EQ(r.properties.value("lastDay").toDate(), QDate(2100, 1, 1));
    const QVariant a = answers.takeFirst();
    // An invalid value stands for the dismissed dialog and is turned into no answer at all, which
    // differs from an answer that carries a bad date.
    if (!a.isValid()) return std::nullopt;
    return a;
  };
  for (int i = 0; i < 3; ++i) {
    testing_support::run(s->pickVoucherDateFlow());
    EXPECT_EQ(s->dateText(), before) << i;
  }
  testing_support::run(s->pickVoucherDateFlow());
  EXPECT_EQ(s->voucherDay(), QDate(2024, 3, 9));
  // The month's name depends on the locale, so the expected text is built with the same locale
  // instead of being written out.
  EXPECT_EQ(s->dateText(), QLocale().toString(QDate(2024, 3, 9), QStringLiteral("dd-MMM-yyyy")));
}

// A day before the books begin is told on Continue, the step kept and the day left as picked; a day in the
// books goes on.
TEST_F(PhoneWizardSteps, ADayBeforeTheBooksIsToldNotReplaced) {
  masters.company["starting_from"] = "20230401";
  auto s = started();
  // Payment is numbered automatically, so no missing number can hold the first step and the date
  // alone decides.
  applyType(*s, QStringLiteral("Payment"));
  s->setVoucherDate(QDate(2020, 6, 1));
  s->goNext();
  EXPECT_EQ(s->step(), 0);
  EXPECT_TRUE(messages().contains(
      QStringLiteral("The voucher date 01-Jun-2020 is before the books begin on 01-Apr-2023. Pick a date from then on.")))
      << messages().join(u'|').toStdString();
  EXPECT_EQ(s->voucherDay(), QDate(2020, 6, 1)) << "the day is kept, not replaced";
  s->jumpTo(2);
  EXPECT_EQ(s->step(), 0) << "a jump stops at the basics too";
  // The first day of the books is itself allowed: "20230401" is 1 April 2023, and that day passes
  // the check that stopped 1 June 2020.
  s->setVoucherDate(QDate(2023, 4, 1));
  s->goNext();
  EXPECT_EQ(s->step(), 1);
}

}  // namespace wizard_state_test
