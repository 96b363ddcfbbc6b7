// The prompt drawn offscreen and reached from the wizard's own "Say it": what the wizard hands it, its
// queue callback's refusals, the hand-over back to manual entry, the question view's options and the
// pictures of each stage at phone and desktop size, both text sizes and both themes.
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screens.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/support/skip_ahead_clock.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"
#include "tests/voucher_wizard/wizard_screen_fixture.h"

#include "models/account_model.h"
#include "models/user.h"

namespace {

using namespace wizard_screen_fixture;
using prompt_fixture::option;
using prompt_fixture::question;
using prompt_fixture::readySale;
using prompt_fixture::reply;
using prompt_fixture::Request;
using prompt_fixture::ScriptedReading;
using testing_support::run;
using Stage = VoucherPromptScreenState::Stage;

// Builds on the wizard fixture: the prompt opens from a real wizard page, while the reading, the
// membership and the queue behind it are scripted members that a test can change between steps.
// The services are set in the constructor, so they are in place before openPrompt() draws
// anything. The helpers go from small to large: tapBar() waits out the guard, readToReview() uses
// tapBar(), and postedFromReview() carries on from the review that readToReview() reached.
class PromptOnScreen : public WizardScreen {
 protected:
  // Declared ahead of scopedClock, which is built from it. Members are built in the order they are
  // declared and destroyed in reverse, so the scope ends while the clock it was given still
  // exists.
  SkipAheadClock clock;
  ScopedClock scopedClock{clock};
  // Stands in for the reading service. `answer` makes the reply to each reading, `balance` the
  // reply about the party's balance, and `held` keeps a reply back until release(), so that a test
  // can look at the prompt while it waits.
  ScriptedReading reading;
  // Starts as an owner, who may queue. A test can assign another role after the prompt is open,
  // because the service lambda reads this member at each call and not once at the start.
  std::optional<AccountMembership> membership = AccountMembership(
      QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QStringLiteral("asha@example.in"), QStringLiteral("owner"));
  // One element for each call to the queue, in call order, with the company guid and the drafts of
  // that call. Its size therefore counts posts and not vouchers: a post of two drafts would add
  // one element with two drafts in it.
  std::vector<std::pair<QString, std::vector<QueueApi::PromptDraft>>> queued;
  // The status acknowledged for each draft of the next post. It has to be set before Post is
  // tapped, since the queue lambda reads it then; the after stage that follows shows the matching
  // phase.
  PromptQueueStatus ackStatus = PromptQueueStatus::queued;

  PromptOnScreen() {
    // The prompt's sheets, fades and spinners run on the harness's animation clock.
    harness.stepAnimations();
    registerVoucherPromptScreens();
    masters = invoiceMasters();
    userText = userRecord(42);
    // From here on the services the prompt reaches are replaced by the fixture's own. The base
    // class has already been built at this point, so `services`, `masters` and `userText` exist
    // and can be filled in.
    services->understandRouteIs = reading.route();
    services->membershipIs = [this]() -> QCoro::Task<std::optional<AccountMembership>> {
      std::optional<AccountMembership> copy = membership;
      co_return copy;
    };
    // The action is put into the text so that a test can tell from the message which right was
    // asked for: "queue vouchers" comes back as "No access to queue vouchers".
    services->restrictionIs = [](QString action) { return QStringLiteral("No access to ") + action; };
    // Both parameters are taken by value, so the coroutine's frame owns them. The call is recorded
    // first and then acknowledged with one pair for each draft in the same order: a single draft
    // "rid-1" gives one pair of "rid-1" and ackStatus.
    services->enqueuePromptBatchIs = [this](QString guid,
                                         std::vector<QueueApi::PromptDraft> drafts) -> QCoro::Task<PromptQueueAcknowledgement> {
      queued.emplace_back(guid, drafts);
      PromptQueueAcknowledgement ack;
      for (const auto& d : drafts) ack.emplace_back(d.remoteId, ackStatus);
      co_return ack;
    };
  }
  // Looks the state up afresh at each call and gives null while any other page is on top, which is
  // how openPrompt() knows the prompt has arrived. A page whose screenState is of another type
  // also gives null, through qobject_cast.
  VoucherPromptScreenState* prompt() {
    if (Navigator::instance().currentId() != ScreenIds::mobileVoucherPrompt) return nullptr;
    return qobject_cast<VoucherPromptScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  }
  // The wizard, then its "Say it".
  void openPrompt() {
    openWizard();
    tap(QStringLiteral("voucher.sayIt"));
    ASSERT_TRUE(waitFor([&] { return prompt() != nullptr; }));
    settled();
  }
  void typeLine(const QString& line) {
    // The words are set on the state and not typed key by key, so no focus or keyboard is needed.
    // They replace what the box held, which is why a test can call this again for its next line.
    prompt()->setWords(line);
    EXPECT_TRUE(harness.settleLayout());
  }
  // The bar ignores taps, and draws itself so, for a moment after the view changes; so does the post
  // check's Post after it opens.
  // A wait for them jumps the clock to their end rather than spending it.
  bool calm() override {
    VoucherPromptScreenState* p = prompt();
    // Without a prompt there is nothing to wait for, so the wizard's own steps are not held up.
    // postArmed() is asked only while the post check is open; with the sheet closed its value must
    // not keep the screen from counting as calm.
    const bool still = !p || (!p->settling() && (!p->sheets()->postOpen() || p->sheets()->postArmed()));
    // The question has a side effect: asking it while a guard is up moves the clock. Polling it,
    // as pastGuard() does, is therefore enough to end the guard, and no real time has to pass.
    if (!still) clock.skipToNext(std::chrono::milliseconds(200));
    return still;
  }
  // A reading, the microphone and the after stage's current step each run a spinner.
  bool spinning() override {
    VoucherPromptScreenState* p = prompt();
    // The base class's answer still counts, so the wizard's own spinners are not lost. The after
    // stage gives true for as long as it is shown, whatever its phase, because only the stage is
    // looked at here.
    return WizardScreen::spinning() || (p && (p->busy() || p->listening() || p->stage() == Stage::After));
  }
  void pastGuard() {
    // prompt() is asked as well as calm(), because calm() alone is already true when no prompt is
    // on screen and the wait would end before there was a bar to tap.
    ASSERT_TRUE(harness.settleUntil([&] { return prompt() && calm(); }));
    EXPECT_TRUE(harness.settleLayout());
  }
  // The way to tap anything in the bar. A plain tap inside the guarded moment is ignored, and the
  // test would then wait for a stage that does not come.
  void tapBar(const QString& key) {
    pastGuard();
    tap(key);
  }
  // The line typed and read up to its review, the reading done.
  testing::AssertionResult readToReview(const QString& line) {
    // Gives an AssertionResult so that ASSERT_TRUE at the call ends the test itself; an ASSERT
    // inside a void helper would end only the helper. The line is part of the message, as one test
    // reads many lines in a row.
    typeLine(line);
    tapBar(QStringLiteral("voucher.prepare"));
    VoucherPromptScreenState* p = prompt();
    // Both conditions are needed. An entry can be on screen with a further reading under way, the
    // state pictured as "entry_busy", and its rows and figures could still change under the checks
    // that follow.
    if (!waitFor([&] { return p->stage() == Stage::Review && !p->busy(); }))
      return testing::AssertionFailure() << "no review of \"" << line.toStdString() << "\"";
    return testing::AssertionSuccess();
  }
  // The review sent through the post check's Post to the after stage.
  testing::AssertionResult postedFromReview() {
    VoucherPromptScreenState* p = prompt();
    // Two guards lie on this path. tapBar() waits out the one on the bar, and the post check's
    // Post has its own after the sheet opens, which calm() counts through postArmed(); the screen
    // is settled between the two taps for that reason.
    tapBar(QStringLiteral("voucher.send"));
    if (!waitFor([&] { return p->sheets()->postOpen(); })) return testing::AssertionFailure() << "no post check";
    settled();
    tap(QStringLiteral("postCheck.post"));
    if (!waitFor([&] { return p->stage() == Stage::After; })) return testing::AssertionFailure() << "not at the after stage";
    settled();
    return testing::AssertionSuccess();
  }
  // The look the pictures are taken in; the prompt's stages run once for each look, so the pictures
  // share out over the test's shards.
  bool dark = false;
  // Text size as a factor, 1.0 being plain. It takes effect when shootAll() hands it to the font
  // scale notifier, so setting this member alone changes nothing on screen.
  double scale = 1.0;
  QString lookTag(QSize size) const {
    // Phone size, light, at plain text size gives "390x844_light_1.0". The 'f' format with one
    // decimal keeps the ".0", so the names stay of one pattern: 1.0 would otherwise come out as
    // "1" beside "1.3".
    return QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(scale, 0, 'f', 1);
  }
  // Desktop size, then phone size, where the window stays for the checks that follow.
  // `arrange` runs at each size before its picture (a scroll that depends on the size).
  void shootAll(const QString& name, const std::function<void()>& arrange = {}) {
    // Theme and text size are set again for each picture and not once per test, because they are
    // shared by the whole process and a step in between may have changed them, as the open ledgers
    // card of StagesLook does.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
      const QString tag = name + QLatin1Char('_') + lookTag(size);
      // Puts the picture's name into any failure raised in this turn of the loop, whether by
      // `arrange` or by the check at the end. Without it a failure would not say at which size it
      // happened.
      SCOPED_TRACE(tag.toStdString());
      harness.window()->resize(size);
      settled();
      // Runs after the resize has settled, because a scroll position worked out from the old width
      // would be wrong: text wraps differently at 390 than at 1280, and the content's height
      // changes with it.
      if (arrange) arrange();
      // Saved ahead of the check below, so that the picture of a layout that fails is there to
      // look at. A name such as "entry" ends up as "voucher_prompt_entry_1280x800_dark_1.3".
      harness.savePng(QStringLiteral("voucher_prompt_") + tag);
      expectInside(tag, 2);
    }
  }
  // Both notifiers outlive the test, so a dark or enlarged look would leak into the next test run
  // in the same process. This body runs before the base class is destroyed, so the harness is
  // still there when the changes are announced.
  ~PromptOnScreen() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

// Adds nothing of its own but the name. The behaviour tests hang on this suite and run once, while
// PromptLooks, built on the same fixture, runs each of its bodies for four looks.
class PromptHandOffCases : public PromptOnScreen {};

TEST_F(PromptHandOffCases, SayItHandsThePromptTheCompanyAndTheQueue) {
  openPrompt();
  // The callbacks are taken from the opening and called directly, without the post check, so that
  // a refusal reaches the test as an exception and not as something drawn on the screen. The
  // pointer is used only while the prompt is still open.
  const VoucherPromptOpening* o = prompt()->opening();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->companyGuid, QStringLiteral("co-1"));
  EXPECT_EQ(o->companyName, QStringLiteral("Asha Traders"));
  EXPECT_TRUE(o->resolver);
  EXPECT_TRUE(o->onPost && o->onSendEntries);
  EXPECT_EQ(textOf(QStringLiteral("voucher.title")), QStringLiteral("New entry"));
  EXPECT_EQ(textOf(QStringLiteral("voucher.company")), QStringLiteral("Asha Traders"));

  // A postable reading of this company is queued under its remote id.
  reading.answer = [](const Request&) { return readySale(); };
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100"));
  tapBar(QStringLiteral("voucher.prepare"));
  ASSERT_TRUE(waitFor([&] { return prompt()->stage() == Stage::Review; }));
  const PromptQueueAcknowledgement ack = run(o->onPost(*prompt()->understanding()));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, QStringLiteral("co-1"));
  ASSERT_EQ(queued[0].second.size(), 1u);
  EXPECT_EQ(queued[0].second[0].remoteId, QStringLiteral("rid-1"));
  EXPECT_EQ(ack.size(), 1u);

  // Refusals: a reading of another company, then no right to sync data.
  Json other = readySale();
  other["companyGuid"] = "co-2";
  // The guid is changed both in the reading and in the argument, so the reading agrees with
  // itself. What is left to refuse is that it belongs to co-2 while the prompt was opened for
  // co-1.
  const VoucherUnderstanding foreign = VoucherUnderstanding::fromJson(other, QStringLiteral("co-2"));
  // The inner catch checks the words shown to the user and throws the error on, so that
  // EXPECT_THROW around it still sees its type. Without the rethrow the outer check would fail
  // even on the right refusal.
  EXPECT_THROW(
      {
        try {
          run(o->onPost(foreign));
        } catch (const FormatError& e) {
          EXPECT_EQ(e.userMessage(), QStringLiteral("Check the company and complete every entry."));
          throw;
        }
      },
      FormatError);
  // Same account and company, only the role differs, and the prompt was opened while the role was
  // still owner. That the same callback now refuses shows that the right is looked up when posting
  // and not when opening.
  membership = AccountMembership(QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QStringLiteral("asha@example.in"),
                                 QStringLiteral("viewer"));
  try {
    run(o->onPost(*prompt()->understanding()));
    // Reached only when the post went through without an exception; without this line a missing
    // refusal would pass unnoticed.
    ADD_FAILURE() << "a viewer queued";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("No access to queue vouchers"));
  }
  // Still the one post from above: both refusals came before the queue was called, not after it.
  EXPECT_EQ(queued.size(), 1u);

  // Back in review steps to the line; from there Back closes the prompt and leaves the wizard as it was.
  Navigator::instance().back();
  // The first Back changes only the stage inside the page, so it can be checked at once. The
  // second one closes the page itself, and that is waited for.
  EXPECT_EQ(prompt()->stage(), Stage::Compose);
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));
}

// For the moment after the view changes the bar takes no tap, and its buttons show it: drawn not ready, then
// ready again as the moment ends, each as its own state says.
TEST_F(PromptHandOffCases, BarButtonsShowTheTapGuard) {
  openPrompt();
  reading.answer = [](const Request&) { return readySale(); };
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100"));
  // The compose bar may still be in its own guarded moment after typing. That one is waited out
  // first, so that the direct tap below is taken and the guard seen afterwards is the review's.
  pastGuard();
  // Not the fixture's tap: its settling jumps the clock past the moment looked at here.
  prompt()->tapBar(QStringLiteral("voucher.prepare"));
  // Each button as drawn in the review's first moment.
  std::vector<std::pair<QString, bool>> drawn;
  ASSERT_TRUE(harness.settleUntil([&] {
    VoucherPromptScreenState* p = prompt();
    // settling() has to hold in the same pass that reads the buttons. A pass that came after the
    // guard would find them ready and prove nothing about the guarded moment.
    if (!p || p->stage() != Stage::Review || p->busy() || !p->settling()) return false;
    // Emptied on each pass, because a pass that finds one button missing gives up half-way. What
    // is left in the list at the end is then a full bar from a single pass, without doubles.
    drawn.clear();
    for (const PromptBarButton& b : p->barRow()) {
      QQuickItem* button = item(b.key);
      if (!button) return false;
      drawn.emplace_back(b.key, button->property("active").toBool());
    }
    return !drawn.empty();
  }));
  for (const auto& [key, enabled] : drawn) EXPECT_FALSE(enabled) << key.toStdString() << " is drawn ready while it takes no tap";
  pastGuard();
  for (const PromptBarButton& b : prompt()->barRow()) {
    QQuickItem* button = item(b.key);
    ASSERT_NE(button, nullptr) << b.key.toStdString();
    // Compared with the state's own `enabled` and not with true, since a button may rightly stay
    // off after the guard has ended.
    EXPECT_EQ(button->property("active").toBool(), b.enabled) << b.key.toStdString();
  }
}

TEST_F(PromptHandOffCases, NoUserNoQueueAndNoResolverNoPrompt) {
  // Cleared before the prompt is opened, because the wizard decides on the callbacks as it puts
  // the opening together. Both come out empty, and the review's button then becomes Done instead
  // of one that sends.
  userText.reset();
  openPrompt();
  EXPECT_FALSE(prompt()->opening()->onPost);
  EXPECT_FALSE(prompt()->opening()->onSendEntries);
  reading.answer = [](const Request&) { return readySale(); };
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100"));
  tapBar(QStringLiteral("voucher.prepare"));
  ASSERT_TRUE(waitFor([&] { return prompt()->stage() == Stage::Review; }));
  pastGuard();
  ASSERT_NE(item(QStringLiteral("voucher.done")), nullptr) << "without queue callbacks the entry's button is Done";
  Navigator::instance().back();
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));

  // A second wizard state that belongs to no page and has had no company chosen. It has services,
  // so the missing company is what keeps openPrompt() from going anywhere, and the wizard already
  // on screen stays the current page.
  auto bare = std::make_unique<MobileAddVoucherWizardScreenState>();
  bare->setServices(services);
  run(bare->openPrompt());
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileAddVoucherWizard) << "no company, no resolver";
}

TEST_F(PromptHandOffCases, TheHandOverFillsTheWizardAndNamesWhatItCannotKeep) {
  openPrompt();
  // The wizard's page lies directly below the prompt, so it is found from the prompt while that is
  // still on top. After the hand-over has closed the prompt the same lookup would no longer lead
  // here, but the state taken now stays usable because its page stays.
  auto* w = [&] {
    Navigator::instance().currentPage();
    return qobject_cast<MobileAddVoucherWizardScreenState*>(
        Navigator::instance().pageBelow(Navigator::instance().currentPage())->property("screenState").value<QObject*>());
  }();
  ASSERT_NE(w, nullptr);
  Json r = readySale();
  r["voucherType"] = {{"guid", "vt-s"}, {"name", "Sales"}};
  r["voucherNumber"] = {{"number", "43"}};
  r["party"] = {{"guid", "l-cust"}, {"name", "Mehta Stores"}};
  r["billAllocations"] = Json::array({{{"name", "INV-7"}}});
  r["items"] = Json::array({{{"item", {{"guid", "si-pen"}}}, {"quantity", "10"}, {"rate", "100"}, {"basis", "exclusive"}}});
  // The figures agree with each other: 10 at 100 is 1,000 taxable, 9% of that is 90 each for CGST
  // and SGST, and 1,000 + 90 + 90 is 1,180. The form can work out the same bill, so this hand-over
  // raises no issue.
  r["quote"] = {{"lines", Json::array({{{"netRate", "100"}}})},
                {"totals", {{"taxable", "1000.00"}, {"cgst", "90.00"}, {"sgst", "90.00"}, {"igst", "0.00"}, {"gross", "1180.00"}}},
                {"roundOff", true}};
  r["review"]["quantities"] = Json::array({{{"itemGuid", "si-pen"}, {"cgstRate", 9}, {"sgstRate", 9}, {"igstRate", 0}}});
  const VoucherUnderstanding sale = VoucherUnderstanding::fromJson(r, QStringLiteral("co-1"));

  // Another company: nothing changes and the prompt stays.
  Json other = r;
  other["companyGuid"] = "co-9";
  // Refused on the company alone, before anything is filled in. The prompt staying on top matters,
  // as the user would otherwise lose the reading together with the refused hand-over.
  w->continuePromptManually(VoucherUnderstanding::fromJson(other, QStringLiteral("co-9")), QStringLiteral("x"));
  EXPECT_TRUE(messages().contains(QStringLiteral("Choose the company again.")));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileVoucherPrompt);

  // The blanks around the line are there on purpose: the line quoted back in the wizard below is
  // expected without them.
  w->continuePromptManually(sale, QStringLiteral("  sold 10 pens to mehta  "));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));
  const auto& d = w->draft();
  EXPECT_TRUE(w->continuedFromPrompt());
  EXPECT_EQ(d.voucherNumber, QStringLiteral("43"));
  ASSERT_TRUE(d.partyLedger);
  EXPECT_EQ(d.partyLedger->ledgerGuid, QStringLiteral("l-cust"));
  EXPECT_EQ(d.billType, QStringLiteral("On Account")) << "one allocation without a type";
  EXPECT_EQ(d.billName, QStringLiteral("INV-7"));
  EXPECT_TRUE(d.billNameEdited);
  ASSERT_EQ(d.items.size(), 1);
  EXPECT_EQ(d.items[0].stockItemGuid, std::optional<QString>(QStringLiteral("si-pen")));
  EXPECT_DOUBLE_EQ(d.items[0].rate, 100);
  EXPECT_FALSE(d.cgstLedger) << "the reading names no CGST ledger";
  EXPECT_EQ(w->promptLineText(),
            QStringLiteral("From your line: sold 10 pens to mehta\nCheck the details below and complete anything missing."));

  // Several references, mixed lines and a paisa off each name what the form cannot keep.
  struct Case {
    // Alters a copy of the sale above in one place, so that each case has a single reason for its
    // issue.
    std::function<void(Json&)> change;
    QString issue;
  };
  // The third case turns on a single paisa: 1,000 + 90 + 90 gives 1180.00 while the reading says
  // 1180.01. The form works the total out for itself, so even this difference has to be told to
  // the user.
  const Case cases[] = {
      {[](Json& j) { j["billAllocations"] = Json::array({{{"name", "A"}}, {{"name", "B"}}}); },
       "This entry has several bill references. Return to the prompt to keep every reference."},
      {[](Json& j) { j["items"].push_back({{"account", true}, {"ledger", {{"guid", "l-sales"}}}}); },
       "This entry mixes stock and value-only lines. Return to the prompt to keep every line."},
      {[](Json& j) { j["quote"]["totals"]["gross"] = "1180.01"; },
       "The full form would change the checked GST or bill total. Return to prompt entry to keep the checked figures."},
  };
  // Checked before the cases run, so that an issue found below is known to come from the changed
  // reading and not from the first hand-over.
  EXPECT_TRUE(w->promptIssueText().isEmpty()) << w->promptIssueText().toStdString();
  for (const Case& c : cases) {
    // Starts again from the untouched sale each time. Were the changes to pile up, the second case
    // would also carry the two bill references of the first, and its issue could not be told
    // apart.
    Json changed = r;
    c.change(changed);
    w->continuePromptManually(VoucherUnderstanding::fromJson(changed, QStringLiteral("co-1")), QStringLiteral("again"));
    EXPECT_EQ(w->promptIssueText(), c.issue);
    EXPECT_TRUE(messages().contains(c.issue));
  }
  // The prompt was closed by the first hand-over, so these further calls came with the wizard
  // already on top. One that closed the current page without looking would have closed the wizard.
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileAddVoucherWizard) << "a hand-over closes only the prompt";
}

}  // namespace

namespace {

// Light and dark, each at both text sizes.
class PromptLooks : public PromptOnScreen, public testing::WithParamInterface<int> {
 protected:
  // The number packs two choices: 0 is light at 1.0, 1 light at 1.3, 2 dark at 1.0 and 3 dark at
  // 1.3. They are only stored here; shootAll() puts them into effect.
  PromptLooks() {
    dark = GetParam() >= 2;
    scale = GetParam() % 2 ? 1.3 : 1.0;
  }
};

// One long walk through the prompt on a single page, so the order of the steps matters. Each new
// part sets the scripted answer first, then calls newEntry() to leave the previous review, and
// then reads its line. `p` can be kept throughout, because the prompt is not closed before the
// end.
TEST_P(PromptLooks, StagesLook) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  // Compose with the guide and a draft card.
  p->discardDraft();
  shootAll(QStringLiteral("compose_guide"));
  expectContrast(QStringLiteral("compose"));

  // Listening, the words heard so far in the box; then those words kept and the card that offers them.
  static ScriptedRecogniser recogniser;  // outlives every prompt page
  p->setVoice(new DeviceVoucherVoiceInput(&recogniser, p));
  testing_support::run(p->speakFlow());
  ASSERT_TRUE(p->listening());
  // The flag says whether the words are final. With false they appear in the box while listening
  // goes on; the same words with true end the listening, which is asserted right after.
  recogniser.say(QStringLiteral("sold 20 tin oil to mehta"), false);
  settled();
  ASSERT_NE(item(QStringLiteral("voucher.listening")), nullptr);
  shootAll(QStringLiteral("compose_listening"));
  recogniser.say(QStringLiteral("sold 20 tin oil to mehta"), true);
  ASSERT_FALSE(p->listening());
  // Saved while the words are still in the box, and only then is the box emptied. loadDraft()
  // finds the saved line again and offers it in the card, so the card can be checked without
  // restarting anything.
  p->saveDraft();
  p->setWords(QString());
  p->loadDraft();
  settled();
  ASSERT_TRUE(p->compose()->draftShown());
  EXPECT_EQ(textOf(QStringLiteral("voucher.draft.text")), QStringLiteral("“sold 20 tin oil to mehta”"));
  for (const char* key : {"voucher.draft.continue", "voucher.draft.discard"}) {
    const QQuickItem* b = item(QString::fromLatin1(key));
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->width(), 120) << key << ": the button keeps its label's width";
  }
  shootAll(QStringLiteral("compose_draft"));
  expectContrast(QStringLiteral("draft card"));
  p->discardDraft();

  // Reading, held.
  reading.held = true;
  // Seven options are sent and five are expected on screen: l-cust, l-gst-cust, a, b and c. The
  // sixth, d, is the one checked to be missing. The reply itself is held back, so the Reading
  // stage stays up long enough for its picture.
  reading.answer = [](const Request&) {
    return reply("ask", {{"kind", "Sales"}, {"partyText", "mehta"},
                         {"questions", Json::array({question("party", "Who bought it?",
                                                             Json::array({option("l-cust", "Mehta Stores", true, "Sundry Debtors · 4 recent"),
                                                                          option("l-gst-cust", "Patel Agencies"),
                                                                          option("a", "Anand Traders"), option("b", "Bharat Stores"),
                                                                          option("c", "City Mart"), option("d", "Deccan Mart"),
                                                                          option("e", "Eastern Supply")}))})}});
  };
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100 + GST, bill no DM-0417, delivered today by the evening van"));
  tapBar(QStringLiteral("voucher.prepare"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Reading; }));
  shootAll(QStringLiteral("reading"));
  // Lets the held reply through and ends the hold, so the readings that follow are answered
  // straight away until `held` is set again.
  reading.release();
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Review; }));
  EXPECT_EQ(textOf(QStringLiteral("voucher.questionText")), QStringLiteral("Who bought it?"));
  EXPECT_EQ(textOf(QStringLiteral("voucher.questionCount")), QStringLiteral("NEEDED TO POST THIS"));
  EXPECT_NE(item(QStringLiteral("answer.party.l-cust")), nullptr);
  EXPECT_EQ(item(QStringLiteral("answer.party.d")), nullptr) << "five of seven are shown";
  shootAll(QStringLiteral("question"));
  expectContrast(QStringLiteral("question"));

  // The stop view of a line the prompt cannot prepare, with the Tally steps.
  reading.answer = [](const Request&) {
    return reply("unsupported", {{"notes", Json::array({"Cancelling bill 42. Change it in Tally on the office PC."})}});
  };
  p->stopReading();
  typeLine(QStringLiteral("cancel bill 42"));
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("cancel bill 42")));
  settled();
  // The note had two sentences. Only the first is shown as the reason; what to do in Tally has an
  // item of its own, checked on the next line.
  EXPECT_EQ(textOf(QStringLiteral("voucher.stopReason")), QStringLiteral("Cancelling bill 42."));
  EXPECT_NE(item(QStringLiteral("voucher.tallySteps")), nullptr);
  EXPECT_NE(item(QStringLiteral("voucher.done")), nullptr);
  shootAll(QStringLiteral("stopped"));

  // The finished entry, its number against books synced days before the clock's today, and the bill-wise row.
  reading.answer = [](const Request&) {
    Json sale = readySale();
    sale["voucherNumber"] = {{"number", "DM-0418"}, {"source", "next after DM-0417 (28-03-2026)"}};
    sale["booksAsOf"] = "2026-03-28T09:00:00Z";
    sale["billType"] = "New Ref";
    sale["voucherType"] = {{"guid", "vt-s"}, {"name", "Sales"}, {"alternatives", Json::array({{{"guid", "vt-gst"}, {"name", "GST Sales"}}})}};
    return sale;
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100")));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.gst")), nullptr);
  // 20 tins at 100 come to 2,000, and with 360 of GST the bar shows 2,360.
  EXPECT_EQ(textOf(QStringLiteral("bar.total")), QStringLiteral("₹2,360.00"));
  EXPECT_NE(item(QStringLiteral("entry.voucherNumber.change")), nullptr);
  EXPECT_NE(item(QStringLiteral("entry.billWise")), nullptr);
  shootAll(QStringLiteral("entry"));
  expectContrast(QStringLiteral("entry"));
  // A reading under way: the entry faded under the busy pill.
  reading.held = true;
  // Started without waiting, because the reading is held and run() would not come back until it
  // was released. The lambda captures nothing and takes `p` as a parameter: parameters are copied
  // into the coroutine's frame, while captures live in the closure, a temporary that is gone after
  // this statement.
  launchAndLog([](VoucherPromptScreenState* s) -> QCoro::Task<void> { co_await s->understand(); }(p),
               QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitFor([&] { return p->busy(); }));
  settled();
  EXPECT_NE(item(QStringLiteral("voucher.busy")), nullptr);
  shootAll(QStringLiteral("entry_busy"));
  reading.release();
  ASSERT_TRUE(waitFor([&] { return !p->busy(); }));

  // The sheets behind the rows: the number's text sheet (its button drawn disabled while the field is
  // blank), the date sheet with its calendar, and the party's picker.
  pastGuard();
  tap(QStringLiteral("entry.voucherNumber"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->textOpen(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("sheet.title")), QStringLiteral("Bill no."));
  EXPECT_TRUE(item(QStringLiteral("textSheet.use"))->property("active").toBool());
  shootAll(QStringLiteral("text_sheet"));
  expectContrast(QStringLiteral("text sheet"));
  p->sheets()->setTextValue(QStringLiteral("  "));
  settled();
  // Two blanks count as no number, although the field is not empty. The sheet is then closed
  // without its button, so the entry keeps the number it had.
  EXPECT_FALSE(item(QStringLiteral("textSheet.use"))->property("active").toBool());
  tap(QStringLiteral("sheet.text.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->textOpen(); }));

  tap(QStringLiteral("entry.date.datePart"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->dateOpen(); }));
  settled();
  EXPECT_NE(item(QStringLiteral("sheet.date.Today")), nullptr);
  shootAll(QStringLiteral("date_sheet"));
  expectContrast(QStringLiteral("date sheet"));
  tap(QStringLiteral("sheet.calendar"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->calendarOpen(); }));
  shootAll(QStringLiteral("calendar"));
  // The same key is tapped twice, because it steps back one level at a time: the first tap leaves
  // the calendar for the plain date sheet, the second closes that sheet. The wait between them
  // keeps the second tap from landing on the calendar.
  tap(QStringLiteral("sheet.date.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->calendarOpen(); }));
  tap(QStringLiteral("sheet.date.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->dateOpen(); }));
  // The head line's type opens the type picker, not the date sheet.
  tap(QStringLiteral("entry.date.type"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->pickerOpen(); }));
  EXPECT_FALSE(p->sheets()->dateOpen());
  EXPECT_EQ(p->sheets()->pickerTitle(), QStringLiteral("Choose the bill type"));
  tap(QStringLiteral("sheet.picker.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->pickerOpen(); }));

  tap(QStringLiteral("entry.pick.party"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->pickerOpen(); }));
  // The picker searches a moment after the last keystroke: the answer is in once it has asked and stopped.
  int pickerChanges = 0;
  // pickerSearching() is false before the search has begun as well as after it has ended, so by
  // itself it would let the wait pass at once. Counting the changes tells the two apart. The
  // connection is made before the query is set, so that the first change is not missed.
  const auto counting = QObject::connect(p->sheets(), &PromptSheets::pickerChanged, [&] { ++pickerChanges; });
  p->sheets()->setPickerQuery(QStringLiteral("me"));
  // The result is kept and asserted only after the disconnect. An ASSERT here would leave the test
  // with the connection still in place, and the slot would then write to a counter that no longer
  // exists.
  const bool searched = harness.settleUntil([&] { return pickerChanges >= 2 && !p->sheets()->pickerSearching(); });
  QObject::disconnect(counting);
  ASSERT_TRUE(searched);
  shootAll(QStringLiteral("picker"));
  expectContrast(QStringLiteral("picker"));
  tap(QStringLiteral("sheet.picker.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->pickerOpen(); }));

  // The item sheet with a changed rate, and the add-line sheet.
  tap(QStringLiteral("entry.item.0"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->item()->isOpen(); }));
  p->sheets()->item()->setRate(QStringLiteral("120"));
  // The new rate sends the figures off to be worked out again, and they read "working" until that
  // is done. The picture waits for it, as it would otherwise show a different state from run to
  // run.
  ASSERT_TRUE(harness.settleUntil([&] { return p->sheets()->item()->figures() != QLatin1String("working"); }));
  EXPECT_NE(item(QStringLiteral("sheet.qty")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("sheet.use")), QStringLiteral("Save the item"));
  shootAll(QStringLiteral("item_sheet"));
  expectContrast(QStringLiteral("item sheet"));
  // Closed without saving, so the rate of 120 stays in the sheet and the entry keeps its own.
  tap(QStringLiteral("sheet.item.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->item()->isOpen(); }));
  pastGuard();
  // The entry scrolled as a finger would, so the add control stands clear of the bar below it.
  if (QQuickItem* entry = item(QStringLiteral("voucher.entry")))
    entry->setProperty("contentY", std::max(0.0, entry->property("contentHeight").toDouble() - entry->height()));
  EXPECT_TRUE(harness.settleLayout());
  tap(QStringLiteral("entry.addLine"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->textOpen(); }));
  settled();
  // The sheet for a new line is the same text sheet as the one for the number above, so textOpen()
  // cannot tell which one came up. The title does.
  EXPECT_EQ(textOf(QStringLiteral("sheet.title")), QStringLiteral("Add an item"));
  shootAll(QStringLiteral("add_line_sheet"));
  tap(QStringLiteral("sheet.text.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->textOpen(); }));

  // A receipt takes the money card.
  reading.answer = [](const Request&) {
    return reply("ready", {{"kind", "Receipt"}, {"amount", "1500"}, {"postable", true},
                           {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}, {"state", "Gujarat"}}},
                           {"companyState", "Maharashtra"},
                           {"cashBank", {{"guid", "l-bank"}, {"name", "City Cooperative Bank"}}},
                           {"billAllocations", Json::array({{{"bill_type", "Agst Ref"}, {"name", "DM-0417"}, {"amount", "1500"}}})}});
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("received 1500 from mehta into city bank")));
  settled();
  EXPECT_NE(item(QStringLiteral("card.money")), nullptr);
  EXPECT_NE(item(QStringLiteral("entry.pick.cashBank")), nullptr);
  shootAll(QStringLiteral("money_entry"));
  expectContrast(QStringLiteral("money entry"));

  // A purchase whose supplier's bill is a detail: its row opens the bill's number.
  reading.answer = [](const Request&) {
    Json bill = readySale();
    bill["kind"] = "Purchase";
    bill["detailCategories"] = Json::array({{{"key", "supplierBill"}, {"title", "Supplier's bill"}, {"field", "billNo"},
                                             {"fields", Json::array({{{"key", "billNo"}, {"label", "Bill no."}}})}}});
    return bill;
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("bought 20 tin oil from mehta @100")));
  settled();
  tap(QStringLiteral("entry.reference"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->detail()->isOpen(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("sheet.title")), QStringLiteral("Supplier's bill"));
  EXPECT_NE(item(QStringLiteral("detail.field.billNo")), nullptr);
  tap(QStringLiteral("detail.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->detail()->isOpen(); }));

  // A page of optional questions, with Skip in the bar.
  reading.answer = [](const Request&) {
    const auto optional = [](const char* id, const char* text, Json options) { return question(id, text, options, false); };
    // This question has no options, so it can only be answered by typing. `free` describes the
    // field, which is found below under the question's id with "typed" at the end.
    Json typed = optional("detail.order.no", "Their order number?", Json::array());
    typed["free"] = {{"keyboard", "text"}, {"hint", "Order number"}};
    return reply("ask", {{"kind", "Sales"},
                         {"questions", Json::array({optional("detail.dispatch.via", "How did it go out?",
                                                             Json::array({option("van", "Own van", true), option("courier", "Courier")})),
                                                    optional("detail.transport.mode", "By road or rail?",
                                                             Json::array({option("road", "By road"), option("rail", "By rail")})),
                                                    typed})}});
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100 + GST")));
  settled();
  EXPECT_NE(item(QStringLiteral("voucher.pageHead")), nullptr);
  EXPECT_NE(item(QStringLiteral("voucher.pageQuestion.detail.transport.mode")), nullptr);
  EXPECT_NE(item(QStringLiteral("answer.detail.order.no.typed")), nullptr);
  EXPECT_NE(item(QStringLiteral("voucher.skipPage")), nullptr);
  shootAll(QStringLiteral("page"));
  expectContrast(QStringLiteral("page"));

  // The draft view of a line the prompt keeps but cannot prepare.
  reading.answer = [](const Request&) {
    // Also "unsupported", but unlike the cancelled bill above it names a kind, an amount and a
    // party, and says what blocks it. That is enough for the prompt to show a draft card in place
    // of the stop view.
    return reply("unsupported", {{"kind", "Payment"}, {"amount", "1200.50"},
                                 {"party", {{"guid", "l-sup"}, {"name", "Deccan Mart"}}},
                                 {"blockedBecause", Json::array({"Payments by cheque are not prepared here yet. Enter the "
                                                                 "cheque in Tally, or say cash or bank transfer."})}});
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("paid deccan mart 1200.50 by cheque")));
  settled();
  EXPECT_NE(item(QStringLiteral("voucher.draft")), nullptr);
  EXPECT_NE(item(QStringLiteral("draft.card")), nullptr);
  EXPECT_NE(item(QStringLiteral("entry.draft.gap.1")), nullptr);
  EXPECT_NE(item(QStringLiteral("voucher.addVoucher")), nullptr);
  shootAll(QStringLiteral("draft"));
  expectContrast(QStringLiteral("draft"));

  // The reading review, and its kind sheet.
  reading.answer = [](const Request&) {
    // Built from the finished sale, so the fields to look over are all there. The status and the
    // missing `postable` turn it into a question, and the id "fieldReview" brings up the review of
    // the fields instead of a plain list of answers.
    Json r = readySale();
    r["status"] = "ask";
    r.erase("postable");
    Json review = question("fieldReview", "Check what was read", Json::array({option("ok", "These are right")}));
    review["detail"] = "Read \"mehta\" as Mehta Stores.";
    r["questions"] = Json::array({review});
    return r;
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100")));
  settled();
  EXPECT_NE(item(QStringLiteral("voucher.fieldReview")), nullptr);
  EXPECT_NE(item(QStringLiteral("fieldReview.title")), nullptr);
  EXPECT_NE(item(QStringLiteral("voucher.confirmFields")), nullptr);
  shootAll(QStringLiteral("field_review"));
  expectContrast(QStringLiteral("field review"));
  tap(QStringLiteral("entry.fieldReview.kind"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->choiceOpen(); }));
  settled();
  EXPECT_NE(item(QStringLiteral("fieldReview.kind.Debit Note")), nullptr);
  shootAll(QStringLiteral("kind_sheet"));
  expectContrast(QStringLiteral("kind sheet"));
  tap(QStringLiteral("sheet.choice.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->choiceOpen(); }));

  // The bill card with its GST block and ledgers card open.
  reading.answer = [](const Request&) {
    Json sale = readySale();
    sale["quote"]["totals"]["tax"] = "360";
    sale["quote"]["totals"]["adjustment"] = "-0.40";
    sale["items"][0]["gstRate"] = 18;
    sale["taxMode"] = "intraState";
    sale["taxReason"] = "the party is in Maharashtra";
    sale["goodsLedger"] = {{"guid", "l-sales"}, {"name", "Sales A/c"}};
    // The ledgers are keyed by tax and rate, as in "CGST@9". The row on screen spells the same
    // pair with colons, which is why it is looked up further down as "tax:CGST:9".
    sale["taxLedgers"] = {{"CGST@9", {{"guid", "l-c"}, {"name", "Output CGST 9%"}}}, {"SGST@9", {{"guid", "l-s"}, {"name", "Output SGST 9%"}}}};
    sale["roundOffLedger"] = {{"guid", "l-round"}, {"name", "Round Off"}};
    sale["billType"] = "New Ref";
    return sale;
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100 + GST")));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.ledgers")), nullptr);
  shootAll(QStringLiteral("entry_ledgers_closed"));
  tap(QStringLiteral("entry.gst"));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.gst.tax.0")), nullptr);
  shootAll(QStringLiteral("entry_gst_open"));
  expectContrast(QStringLiteral("entry, gst open"));
  // The ledgers card sits below the fold: opened from the state, then scrolled to.
  p->entryView()->tapRow(QStringLiteral("ledgers"));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.pick.ledger.tax:CGST:9")), nullptr);
  QQuickItem* entry = item(QStringLiteral("voucher.entry"));
  entry->setProperty("contentY", entry->property("contentHeight").toReal() - entry->height());
  EXPECT_TRUE(harness.settleLayout());
  // Checked before the look is changed below, so each of the four runs still tests the contrast of
  // its own theme.
  expectContrast(QStringLiteral("entry, ledgers open"));
  // Its picture is named for the light theme at the plain text size whatever look this case runs in: that look
  // first, then the end again, as the content's height follows the text size.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  EXPECT_TRUE(harness.settleLayout());
  entry->setProperty("contentY", entry->property("contentHeight").toReal() - entry->height());
  EXPECT_TRUE(harness.settleLayout());
  // The name has no look tag, so all four runs write the same file. With the theme and the text
  // size fixed first, it does not matter which of them writes last. The next shootAll() puts the
  // run's own look back.
  harness.savePng(QStringLiteral("voucher_prompt_entry_ledgers_open_390x844_light_1.0"));
  entry->setProperty("contentY", 0);

  // Two vouchers from one line: the purchase and its payment.
  reading.answer = [](const Request&) {
    Json bill = readySale();
    bill.erase("companyGuid");
    bill["kind"] = "Purchase";
    bill["reference"] = "DM-0417";
    Json pay = {{"kind", "Payment"}, {"amount", "2360"}, {"postable", true},
                {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                {"cashBank", {{"guid", "l-cash"}, {"name", "Cash"}}}};
    return reply("ready", {{"kind", "Purchase"}, {"linkedAs", "purchase_then_payment"}, {"entries", Json::array({bill, pay})}});
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("bought 20 tin oil from mehta @100 bill DM-0417 paid cash")));
  settled();
  EXPECT_NE(item(QStringLiteral("voucher.pair")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("pair.why")), QStringLiteral("Purchase bill + payment from Cash"));
  // Ids count from zero and headings from one, so "pair.1" is the voucher headed "2".
  EXPECT_EQ(textOf(QStringLiteral("pair.1.head")), QStringLiteral("2 · PAYMENT"));
  EXPECT_NE(item(QStringLiteral("card.pair.1.money")), nullptr);
  EXPECT_NE(item(QStringLiteral("entry.pair1.pick.then.cashBank")), nullptr);
  shootAll(QStringLiteral("pair"));
  expectContrast(QStringLiteral("pair"));
  // Its second voucher, scrolled to.
  QQuickItem* pair = item(QStringLiteral("voucher.pair"));
  pair->setProperty("contentY", pair->property("contentHeight").toReal() - pair->height());
  EXPECT_TRUE(harness.settleLayout());
  // The tag is given the phone size because shootAll() has just left the window there; nothing
  // resizes it in between.
  harness.savePng(QStringLiteral("voucher_prompt_pair_end_") + lookTag(QSize(390, 844)));
}

// The Tally preview of an invoice with its panels, a chip's panel and the page zoomed; the particulars of a
// receipt and the Dr/Cr lines of a journal; the accounting card; the number sheet with its words.
TEST_P(PromptLooks, TallyAndSheetsLook) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  reading.answer = [](const Request&) {
    Json sale = readySale();
    sale["voucherType"] = {{"guid", "vt-s"}, {"name", "GST Sales"}};
    sale["voucherNumber"] = {{"number", "S/0043"}, {"source", "next after S/0042 (04-03-2026)"}};
    sale["date"] = {{"iso", "2026-03-05"}};
    sale["goodsLedger"] = {{"guid", "l-sales"}, {"name", "Sales A/c"}};
    sale["items"][0]["gstRate"] = 18;
    sale["items"][0]["gstSource"] = "item master";
    sale["items"][0]["lastToParty"] = {{"rate", "98"}, {"unit", "tin"}, {"number", "S/0031"}, {"date", "20260212"}};
    sale["items"].push_back({{"account", true}, {"ledger", {{"guid", "l-frt"}, {"name", "Freight Outward"}}}, {"rate", "150"}});
    // One quote line for each item and in the same order: first the oil at 20 times 100, then the
    // freight of 150. The freight line has no net rate, as it is an amount on a ledger and not a
    // quantity at a price.
    sale["quote"]["lines"] = Json::array({{{"taxable", "2000"}, {"netRate", "100"}}, {{"taxable", "150"}}});
    // The totals follow from the two lines: 2,000 + 150 is 2,150, 9% of that is 193.50, twice that
    // is 387, and 2,150 + 387 - 0.40 is 2,536.60.
    sale["quote"]["totals"] = {{"taxable", "2150"}, {"cgst", "193.50"}, {"sgst", "193.50"}, {"tax", "387"}, {"adjustment", "-0.40"},
                               {"gross", "2536.60"}};
    sale["taxLedgers"] = {{"CGST@9", {{"guid", "l-c"}, {"name", "Output CGST 9%"}}}, {"SGST@9", {{"guid", "l-s"}, {"name", "Output SGST 9%"}}}};
    sale["roundOffLedger"] = {{"guid", "l-round"}, {"name", "Round Off"}};
    sale["taxMode"] = "intraState";
    sale["payload"]["narration"] = "sold 20 tin oil to mehta, freight 150";
    sale["detailCategories"] = Json::array(
        {{{"key", "billTo"}, {"title", "Bill to"}, {"fields", Json::array({{{"key", "name"}, {"label", "Buyer"}}, {{"key", "gstin"}, {"label", "GSTIN"}}})}},
         {{"key", "shipTo"}, {"title", "Ship to"}, {"fields", Json::array({{{"key", "name"}, {"label", "Consignee"}}})}},
         {{"key", "dispatch"}, {"title", "Dispatch"},
          {"fields", Json::array({{{"key", "via"}, {"label", "Dispatched through"}}, {{"key", "lrDate"}, {"label", "LR date"}, {"keyboard", "date"}}})}}});
    // The transport date is the same as the entry's, and `source` says that it was taken from
    // there and not given by the user. That mark is what brings up the notes about the date, both
    // in the detail sheet and in the preview.
    sale["details"] = {{"values", {{"billTo", {{"name", "Mehta Stores"}, {"gstin", "27AABCM1234F1Z5"}}},
                                   {"shipTo", {{"name", "Mehta Stores Godown, Bhiwandi"}}},
                                   {"dispatch", {{"via", "Own van"}, {"lrDate", "2026-03-05"}}}}},
                       {"source", {{"dispatch.lrDate", "bill date"}}}};
    return sale;
  };
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100 + GST and freight 150")));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.item.0.last")), nullptr);
  // Ledger lines are counted apart from the stock lines. The freight is the second of the items,
  // yet it is number 0 among the accounts, and its amount is reached as "account.0.amount" below.
  EXPECT_NE(item(QStringLiteral("entry.pick.acct.0")), nullptr);
  shootAll(QStringLiteral("bill_lines"));
  expectContrast(QStringLiteral("bill lines"));
  // The amount sheet of the ledger line, with the amount in words.
  p->entryView()->tapRow(QStringLiteral("account.0.amount"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->numberOpen(); }));
  p->sheets()->setNumberText(QStringLiteral("1,00,000"));
  settled();
  // The amount is entered with Indian grouping, 1,00,000, which is one lakh. The words below the
  // field let a user catch a slipped zero.
  EXPECT_EQ(textOf(QStringLiteral("sheet.words")), QStringLiteral("₹1,00,000.00 · Indian Rupee One Lakh Only"));
  shootAll(QStringLiteral("number_sheet"));
  expectContrast(QStringLiteral("number sheet"));
  p->sheets()->closeNumber();
  settled();
  // The dispatch detail sheet: a text field, the date box with its bill-date note, and Save off until a change.
  auto detail = p->entryView()->openDetail(-1, QStringLiteral("dispatch"));
  // The call that opened the sheet is not waited for; isOpen() says when the sheet is there, and
  // the test then works on it while it is up.
  ASSERT_TRUE(waitFor([&] { return p->sheets()->detail()->isOpen(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("detail.billDate.lrDate")),
            QStringLiteral("Same as the entry date. Change it if the LR shows another date."));
  EXPECT_NE(item(QStringLiteral("detail.field.via")), nullptr);
  shootAll(QStringLiteral("detail_sheet"));
  expectContrast(QStringLiteral("detail sheet"));
  p->sheets()->detail()->pickDate(QStringLiteral("lrDate"));
  settled();
  shootAll(QStringLiteral("detail_sheet_calendar"));
  p->sheets()->detail()->close();
  settled();

  // The Tally preview, a chip's panel brought into view, and the page zoomed in.
  tapBar(QStringLiteral("voucher.tally"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Tally; }));
  settled();
  // The date arrives as 2026-03-05 and is drawn the way Tally writes it, with no leading zero and
  // a two-digit year.
  EXPECT_EQ(textOf(QStringLiteral("tally.date")), QStringLiteral("5-Mar-26"));
  EXPECT_NE(item(QStringLiteral("tally.zoom.d.billTo")), nullptr);
  EXPECT_EQ(item(QStringLiteral("tally.zoom.d.shipTo")), nullptr) << "ship to shares the party's chip";
  EXPECT_NE(item(QStringLiteral("tally.billDateNote")), nullptr);
  shootAll(QStringLiteral("tally_invoice"));
  expectContrast(QStringLiteral("tally invoice"));
  tap(QStringLiteral("tally.zoom.d.dispatch"));
  settled();
  EXPECT_EQ(p->tally()->focus(), QStringLiteral("d.dispatch"));
  shootAll(QStringLiteral("tally_panel"));
  tap(QStringLiteral("tally.zoom.d.dispatch"));
  settled();
  EXPECT_EQ(p->tally()->focus(), QStringLiteral("whole")) << "the selected chip again shows the whole voucher";
  // Zoomed, the page runs past the window on purpose: the area clips it, so only the picture is kept.
  for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
    harness.window()->resize(size);
    settled();
    // Goes back to the whole page first, because the previous size left it zoomed in. Starting
    // from the same state at both sizes is what lets the double tap be expected to end at a scale
    // of 2.2 each time.
    p->tally()->show(QStringLiteral("whole"));
    settled();
    p->tally()->doubleTap(120, 160);
    settled();
    EXPECT_DOUBLE_EQ(p->tally()->scale(), 2.2);
    harness.savePng(QStringLiteral("voucher_prompt_tally_zoomed_") + lookTag(size));
  }
  p->tally()->doubleTap(120, 160);
  settled();
  // Back leaves the preview for the entry.
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Review; }));

  // A receipt against bills in particulars, and a journal's Dr/Cr lines with its accounting card.
  reading.answer = [](const Request&) {
    // The amounts agree on each level: 1,000 against DM-0417 and 500 on account make up the 1,500
    // received, and the bank is debited with what the party is credited. The preview draws on the
    // ledger lines as well as the bills, so both are given.
    return reply("ready", {{"kind", "Receipt"}, {"amount", "1500"}, {"postable", true}, {"date", {{"iso", "2026-03-05"}}},
                           {"voucherType", {{"name", "Receipt"}}},
                           {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                           {"cashBank", {{"guid", "l-bank"}, {"name", "City Cooperative Bank"}, {"account", "bank"}}},
                           {"payload", {{"entries", Json::array({{{"ledger", "City Cooperative Bank"}}})}}},
                           {"review", {{"debitTotal", "1500"}, {"creditTotal", "1500"}, {"balanced", true},
                                       {"ledgerLines", Json::array({{{"side", "debit"}, {"ledgerGuid", "l-bank"}, {"name", "City Cooperative Bank"}, {"amount", "1500"}},
                                                                    {{"side", "credit"}, {"ledgerGuid", "l-cust"}, {"name", "Mehta Stores"}, {"amount", "1500"}}})}}},
                           {"billAllocations", Json::array({{{"bill_type", "Agst Ref"}, {"name", "DM-0417"}, {"amount", "1000"}, {"stillDue", "360"}},
                                                            {{"bill_type", "On Account"}, {"amount", "500"}}})}});
  };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("received 1500 from mehta into city bank")));
  settled();
  // The start of the reading is printed when the button is missing, as whether the preview is
  // offered depends on what the reading holds.
  ASSERT_NE(item(QStringLiteral("voucher.tally")), nullptr) << p->understanding()->data().dump().substr(0, 300);
  tapBar(QStringLiteral("voucher.tally"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Tally; }));
  settled();
  shootAll(QStringLiteral("tally_particulars"));
  expectContrast(QStringLiteral("tally particulars"));
  reading.answer = [](const Request&) {
    // A journal has neither a party nor a cash or bank account, so its lines carry everything.
    // They are given twice, once as the reading's own lines and once in the review with the
    // totals, and the two must agree: 12,500 on either side.
    return reply("ready", {{"kind", "Journal"}, {"postable", true}, {"date", {{"iso", "2026-03-31"}}},
                           {"journalLines", Json::array({{{"side", "debit"}, {"ledger", {{"guid", "l-dep"}, {"name", "Depreciation"}}}, {"amount", "12500"}},
                                                         {{"side", "credit"}, {"ledger", {{"guid", "l-mac"}, {"name", "Plant and Machinery"}}}, {"amount", "12500"}}})},
                           {"payload", {{"entries", Json::array({{{"ledger", "Depreciation"}}})}}},
                           {"review", {{"debitTotal", "12500"}, {"creditTotal", "12500"}, {"balanced", true},
                                       {"ledgerLines", Json::array({{{"answerId", "jv.0"}, {"ledgerGuid", "l-dep"}, {"name", "Depreciation"}, {"side", "debit"}, {"amount", "12500"}},
                                                                    {{"answerId", "jv.1"}, {"ledgerGuid", "l-mac"}, {"name", "Plant and Machinery"}, {"side", "credit"}, {"amount", "12500"}}})}}}});
  };
  // Leaves the preview first, so that the next entry starts from the review. The new answer is
  // already set but is not asked for until the next line is read.
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Review; }));
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("depreciation on machinery 12500")));
  settled();
  EXPECT_NE(item(QStringLiteral("entry.debitTotal")), nullptr);
  shootAll(QStringLiteral("accounting_entry"));
  expectContrast(QStringLiteral("accounting entry"));
  tapBar(QStringLiteral("voucher.tally"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Tally; }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("tally.debitTotal")), QStringLiteral("Debit  12,500.00"));
  shootAll(QStringLiteral("tally_accounting"));
  expectContrast(QStringLiteral("tally accounting"));
}

// The balance block (plain and disputed) with its info sheet, the post check of a sale and of a pair, and
// the after stage in each phase.
TEST_P(PromptLooks, QueueLook) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  // A local that the answer lambda holds by reference, so that a change made to it further down
  // shows in the next reading without setting a new answer.
  Json sale = readySale();
  sale["voucherNumber"] = {{"number", "S/0043"}};
  sale["date"] = {{"iso", "2026-03-05"}};
  reading.answer = [&](const Request&) { return sale; };
  bool disputed = false;
  // The balance is asked for apart from the reading, so it has its own scripted reply. `disputed`
  // is held by reference too, and turning it on switches the next reply over.
  reading.balance = [&](const Request&) {
    // The figures explain the dispute: Tally's saved 12,500 against entries of 12,000 leaves the
    // difference of 500.
    if (disputed)
      return Json{{"partyBalance", {{"state", "disputed"}, {"reason", "Tally's figure and the entries differ."},
                                    {"syncedShort", "Synced today, 10:30 am"},
                                    {"disputed", {{"saved_tally", "12500"}, {"saved_as_on", "20260228"}, {"entries", "12000"},
                                                  {"difference", "500"}}}}}};
    // What is owed grows by the bill: 12,500 + 2,360 = 14,860. The 1,500 not yet synced is shown
    // as a row of its own and is not part of that sum.
    return Json{{"partyBalance", {{"group", "Sundry Debtors"}, {"before", {{"display", "12500"}, {"direction", "Dr"}}},
                                  {"after", {{"display", "14860"}, {"direction", "Dr"}}},
                                  {"unsynced", {{"count", 1}, {"entries", {{"display", "1500"}, {"direction", "Dr"}}}}},
                                  {"basis", "ledger_closing_as_on"}, {"checkedAgainstSavedAsOn", "20260228"},
                                  {"information", {{"before", "What Mehta Stores owed before this bill."},
                                                   {"after", "What it will owe once this bill is in Tally."}}}}}};
  };
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100"));
  tapBar(QStringLiteral("voucher.prepare"));
  // The balance comes after the reading, so neither the stage nor busy() tells that it is there.
  // Without the last condition the block checked below could still be missing.
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Review && !p->busy() && p->balance().has_value(); }));
  settled();
  ASSERT_NE(item(QStringLiteral("entry.balance.after")), nullptr);
  ASSERT_NE(item(QStringLiteral("entry.balance.info")), nullptr);
  ASSERT_NE(item(QStringLiteral("entry.balance.unsynced")), nullptr);
  shootAll(QStringLiteral("balance_block"));
  expectContrast(QStringLiteral("balance block"));
  p->entryView()->tapRow(QStringLiteral("balance.after"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->balanceInfoOpen(); }));
  shootAll(QStringLiteral("balance_info"));
  tap(QStringLiteral("balance.info.close"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->balanceInfoOpen(); }));

  // The post check of the sale, then queued: the after stage saved.
  tapBar(QStringLiteral("voucher.send"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->postOpen(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("postCheck.reference")), QStringLiteral("Bill no. S/0043"));
  ASSERT_NE(item(QStringLiteral("postCheck.changeNumber")), nullptr);
  shootAll(QStringLiteral("post_check_sale"));
  expectContrast(QStringLiteral("post check"));
  tap(QStringLiteral("postCheck.post"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::After; }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("after.head")), QStringLiteral("Queued, not in Tally yet."));
  ASSERT_NE(item(QStringLiteral("voucher.after.saved")), nullptr);
  shootAll(QStringLiteral("after_saved"));
  expectContrast(QStringLiteral("after saved"));

  // Picked up, then in Tally, each from a new entry.
  for (const auto& [status, name] : {std::pair{PromptQueueStatus::fetched, "pickedUp"}, std::pair{PromptQueueStatus::posted, "posted"}}) {
    // Set before the post, as the acknowledgement is made while posting. "fetched" ends in the
    // phase drawn as pickedUp and "posted" in the one of the same name, each with an item that
    // proves it.
    ackStatus = status;
    tapBar(QStringLiteral("voucher.new"));
    ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100")));
    ASSERT_TRUE(postedFromReview());
    ASSERT_NE(item(QStringLiteral("voucher.after.") + QString::fromLatin1(name)), nullptr) << name;
    shootAll(QStringLiteral("after_") + QString::fromLatin1(name));
  }
  // The posted phase is still on screen, as it came last in the loop. These two checks rely on
  // that order.
  EXPECT_NE(item(QStringLiteral("after.seeBill")), nullptr);
  EXPECT_NE(item(QStringLiteral("after.send")), nullptr);
  // One post from the step-by-step check above and one from each turn of the loop.
  EXPECT_EQ(queued.size(), 3u);

  // A disputed balance, and the check of a sale with its cash receipt.
  ackStatus = PromptQueueStatus::queued;
  tapBar(QStringLiteral("voucher.new"));
  disputed = true;
  sale["revision"] = 2;
  typeLine(QStringLiteral("sold 20 tin oil to mehta @100"));
  tapBar(QStringLiteral("voucher.prepare"));
  ASSERT_TRUE(waitFor([&] { return p->stage() == Stage::Review && !p->busy() && p->balance().has_value(); }));
  settled();
  ASSERT_NE(item(QStringLiteral("entry.balance.disputed")), nullptr);
  shootAll(QStringLiteral("balance_disputed"));
  // The receipt is for 2,360, the whole of the sale. It has a remote id of its own, different from
  // the sale's, so that the two vouchers of the pair stay two separate vouchers in the queue.
  Json receipt = reply("ready", {{"kind", "Receipt"}, {"postable", true}, {"amount", "2360"},
                                 {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                                 {"cashBank", {{"guid", "l-cash"}, {"name", "Cash in hand"}, {"account", "cash"}}},
                                 {"review", {{"debitTotal", "2360"}, {"creditTotal", "2360"}, {"balanced", true},
                                             {"ledgerLines", Json::array({{{"side", "debit"}, {"ledgerGuid", "l-cash"}, {"name", "Cash in hand"}, {"amount", "2360"}},
                                                                          {{"side", "credit"}, {"ledgerGuid", "l-cust"}, {"name", "Mehta Stores"}, {"amount", "2360"}}})}}},
                                 {"payload", {{"entries", Json::array({{{"ledger", "Mehta Stores"}}})}}},
                                 {"remoteIdUsed", "rid-pair-2"}});
  Json first = readySale();
  Json pair = readySale();
  pair["entries"] = Json::array({first, receipt});
  pair["linkedAs"] = "sale_then_receipt";
  reading.answer = [&](const Request&) { return pair; };
  p->newEntry();
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100 and received in cash")));
  tapBar(QStringLiteral("voucher.send"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->postOpen(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("postCheck.section.1")), QStringLiteral("2 · WHAT YOU GOT"));
  shootAll(QStringLiteral("post_check_pair"));
  // Closes the check without posting the pair, so the test ends on the review and not on an after
  // stage.
  tap(QStringLiteral("postCheck.notYet"));
  ASSERT_TRUE(waitFor([&] { return !p->sheets()->postOpen(); }));
}

// The details card with its add buttons, the strip with a bank date offered for the entry, the narration's
// detail sheet, and the after stage with its optional details added late and the values kept in Velmora.
TEST_P(PromptLooks, DetailsLook) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  const auto field = [](const char* key, const char* label, const char* keyboard = "text") {
    return Json{{"key", key}, {"label", label}, {"keyboard", keyboard}};
  };
  // The one field here that is marked as staying in the app and as not sent. It is filled in along
  // with the transport number, so the card must show both values and say in a note which of them
  // does not go to Tally.
  Json kept = field("vehicleNo", "Vehicle no.");
  kept["goes"] = "velmora";
  kept["sent"] = false;
  // What a category carries decides where it turns up. Order and bank have a question to ask and
  // are looked for in the strip; dispatch already has values and shows a summary in the card.
  const Json categories = Json::array(
      {{{"key", "dispatch"}, {"title", "Dispatch"}, {"fields", Json::array({field("lrNo", "LR no."), kept})}},
       {{"key", "order"}, {"title", "Order"}, {"field", "orderNo"}, {"ask", "Any order number?"},
        {"fields", Json::array({field("orderNo", "Order no.")})}},
       {{"key", "bank"}, {"title", "Cheque or transfer"}, {"field", "instrumentDate"}, {"ask", "When did the money come?"},
        {"suggest", "2026-03-05"}, {"fields", Json::array({field("instrumentDate", "Transfer date", "date")})}},
       {{"key", "eway"}, {"title", "E-way bill"}, {"rare", true}, {"fields", Json::array({field("billNo", "E-way bill no.")})}},
       {{"key", "narration"}, {"title", "Narration"}, {"fields", Json::array({field("text", "Narration")})}}});
  Json sale = readySale();
  sale["date"] = {{"iso", "2026-03-05"}};
  sale["payload"]["narration"] = "20 tins to Mehta, paid into the bank";
  sale["detailCategories"] = categories;
  sale["details"] = {{"values", {{"dispatch", {{"lrNo", "88213"}, {"vehicleNo", "MH12 AB 1234"}}}}},
                     {"where", {{"dispatch.vehicleNo", "velmora"}}}};
  reading.answer = [&](const Request& q) {
    Json out = sale;
    // Gives the chosen date back as a value of the entry, the way a real reading would. The prompt
    // shows what the latest reading says, so without this the picked date would be gone after the
    // next one.
    if (const Json& a = q.params["answers"]; a.contains("detail.bank.instrumentDate"))
      out["details"]["values"]["bank"] = {{"instrumentDate", a["detail.bank.instrumentDate"]}};
    return out;
  };
  // The cards' heights settle over a few frames; the end is taken again once they have.
  // The item at the top of the entry view.
  const auto reveal = [&](const QString& name) {
    // Stops quietly when the view or the target is not there, so a missing item shows up in the
    // checks at the call and not here.
    QQuickItem* f = item(QStringLiteral("voucher.entry"));
    QQuickItem* target = item(name);
    if (!f || !target) return;
    auto* content = f->property("contentItem").value<QQuickItem*>();
    // Leaves 40 above the target and keeps the position inside the scroll range. With the target
    // at 900, a content of 1500 and a view of 700, the wanted 860 becomes 800. The inner max
    // matters for content shorter than the view: std::clamp needs its upper bound to be no less
    // than its lower one.
    f->setProperty("contentY", std::clamp(target->mapToItem(content, QPointF(0, 0)).y() - 40, 0.0,
                                          std::max(0.0, f->property("contentHeight").toDouble() - f->height())));
    EXPECT_TRUE(harness.settleLayout());
  };
  const auto toBottom = [&] {
    // The second pass measures the height again after the first has settled; a single pass could
    // stop short of an end that has moved meanwhile.
    for (int i = 0; i < 2; ++i) {
      if (QQuickItem* f = item(QStringLiteral("voucher.entry")))
        f->setProperty("contentY", std::max(0.0, f->property("contentHeight").toDouble() - f->height()));
      EXPECT_TRUE(harness.settleLayout());
    }
  };
  ASSERT_TRUE(readToReview(QStringLiteral("sold 20 tin oil to mehta @100")));
  settled();
  toBottom();
  ASSERT_NE(item(QStringLiteral("entry.detailsCard")), nullptr);
  ASSERT_NE(item(QStringLiteral("strip")), nullptr);
  // The spaces inside each value are non-breaking, and so is the one before the dot. A line can
  // then break only after the dot, and neither the number nor the vehicle is torn apart.
  EXPECT_EQ(textOf(QStringLiteral("detail.dispatch.summary")),
            QStringLiteral("LR\u00A088213\u00A0· MH12\u00A0AB\u00A01234"));
  EXPECT_EQ(textOf(QStringLiteral("detail.dispatch.note")), QStringLiteral("Saved in Velmora only: vehicle no."));
  EXPECT_NE(item(QStringLiteral("detail.more")), nullptr);
  EXPECT_NE(item(QStringLiteral("strip.field.orderNo")), nullptr);
  // The scroll is handed over to be done again at each size, since the end of the content lies
  // elsewhere at each width.
  shootAll(QStringLiteral("details_card"), toBottom);
  expectContrast(QStringLiteral("details card"));

  // A bank date unlike the entry's: the offer above the strip.
  p->entryView()->tapButton(QStringLiteral("strip.bank.other"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->dateOpen(); }));
  // Two days before the entry's own 5 March. The difference is what leads to the offer; the
  // suggested date is the entry's date and would give no reason for one.
  p->sheets()->pickDay(QStringLiteral("2026-03-03"));
  // The picked day goes through another reading first, and the offer comes out of its answer.
  // Waiting for busy() alone could pass before that reading had started.
  ASSERT_TRUE(waitFor([&] { return !p->busy() && p->suggestion().has_value(); }));
  settled();
  toBottom();
  ASSERT_NE(item(QStringLiteral("entry.dateOffer")), nullptr);
  ASSERT_NE(item(QStringLiteral("entry.dateOffer.keep")), nullptr);
  shootAll(QStringLiteral("strip_date_offer"), [&] { reveal(QStringLiteral("entry.dateOffer")); });
  expectContrast(QStringLiteral("date offer"));
  // Scrolled into sight, then tapped as the user would.
  reveal(QStringLiteral("entry.dateOffer.keep"));
  // Keeping the entry's date is an answer as well: the offer has to go away and not come back with
  // the next layout.
  tap(QStringLiteral("entry.dateOffer.keep"));
  settled();
  EXPECT_EQ(item(QStringLiteral("entry.dateOffer")), nullptr);

  // The narration's sheet with its speech language.
  auto open = p->entryView()->openDetail(-1, QStringLiteral("narration"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->detail()->isOpen(); }));
  settled();
  ASSERT_NE(item(QStringLiteral("detail.voice.language")), nullptr);
  shootAll(QStringLiteral("detail_sheet_narration"));
  expectContrast(QStringLiteral("narration sheet"));
  p->sheets()->detail()->close();
  settled();

  // Queued without the order: it waits under "Optional details", added late; the vehicle stays in Velmora.
  ASSERT_TRUE(postedFromReview());
  ASSERT_NE(item(QStringLiteral("after.stillToDo")), nullptr);
  // The section starts folded, so the button for the order is looked for only after it has been
  // opened.
  tap(QStringLiteral("after.stillToDo.toggle"));
  settled();
  ASSERT_NE(item(QStringLiteral("after.add.order")), nullptr);
  p->after()->addLate(QStringLiteral("order"));
  ASSERT_TRUE(waitFor([&] { return p->sheets()->detail()->isOpen(); }));
  p->sheets()->detail()->setText(QStringLiteral("orderNo"), QStringLiteral("PO-77"));
  p->sheets()->detail()->save();
  // The row that says what was added takes the place of the button that offered it, so once this
  // row is there the button must be gone, as checked below.
  ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("after.late.order")) != nullptr; }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("after.late.order")), QStringLiteral("Added: PO-77"));
  EXPECT_EQ(item(QStringLiteral("after.add.order")), nullptr);
  ASSERT_NE(item(QStringLiteral("after.kept")), nullptr);
  // This scrolls the after stage's own view, not the entry's, so the helper above cannot be used
  // again. The view is the "saved" one because ackStatus was left at queued in this test.
  shootAll(QStringLiteral("after_optional_details"), [&] {
    for (int i = 0; i < 2; ++i) {
      if (QQuickItem* f = item(QStringLiteral("voucher.after.saved")))
        f->setProperty("contentY", std::max(0.0, f->property("contentHeight").toDouble() - f->height()));
      EXPECT_TRUE(harness.settleLayout());
    }
  });
  expectContrast(QStringLiteral("after optional details"));
}

// The names come out as light_10, light_13, dark_10 and dark_13; googletest allows no dot in a
// test's name, so 1.3 is written 13. The tests of this suite that are defined further down are
// covered too, as the tests are matched with their parameters only when the program starts.
INSTANTIATE_TEST_SUITE_P(EachLook, PromptLooks, testing::Range(0, 4), [](const testing::TestParamInfo<int>& info) {
  return std::string(info.param >= 2 ? "dark" : "light") + (info.param % 2 ? "_13" : "_10");
});

}  // namespace

namespace {

// The settlement page of a receipt from Mehta Stores: a suggested plan over nine bills.
Json settlementReading(const Request& r) {
  // A first reading may come without answers, so an empty object takes their place and the lookups
  // below need no further check. The choice between the two makes a temporary, which the const
  // reference keeps alive to the end of the function.
  const Json& a = r.params.contains("answers") ? r.params["answers"] : Json::object();
  // The plan adds up: three bills of 8,000 take 24,000 of the 25,000, and 1,000 is left on
  // account. An amount among the answers replaces the 25,000, while the split stays as written.
  Json plan = {{"amount", a.contains("amount") ? a["amount"] : Json("25000")},
               {"mode", "auto"},
               {"valid", true},
               {"errors", Json::array()},
               {"allocated", "24000"},
               {"onAccount", "1000"},
               {"reason", "Set against the oldest open bills first."},
               {"balanceBasis", "Balances as synced from Tally."},
               {"rows", Json::array()}};
  // Gives SB-401 to SB-409, dated 11 to 19 June. The first three are picked and left with nothing
  // due; the others keep their 8,000. The date is made by adding one digit to the text, so the
  // loop must not go past 9.
  for (int i = 1; i <= 9; ++i)
    plan["rows"].push_back({{"name", "SB-" + std::to_string(400 + i)}, {"date", "2025-06-1" + std::to_string(i)},
                            {"amount", i <= 3 ? "8000" : "0"}, {"balance", "8000"}, {"selected", i <= 3},
                            {"reason", i <= 3 ? "Oldest first." : ""}, {"stillDue", i <= 3 ? "0" : "8000"}});
  // An answer about the bills means the user has changed the plan. It is then manual and is
  // refused each time, whatever was picked, which gives the test an error to look at without
  // working out real amounts.
  if (a.contains("bill.settlement")) {
    plan["mode"] = "manual";
    plan["valid"] = false;
    plan["errors"] = Json::array({"SB-401 has only ₹8,000.00 open."});
    // The answer is JSON written into a string, so it is taken out as text and parsed a second
    // time.
    const Json draft = Json::parse(a["bill.settlement"].get<std::string>());
    // Each pick is taken from the user's own list, so a bill ticked on the page is still ticked
    // after the reading. A draft without a list leaves every bill unpicked.
    for (Json& row : plan["rows"])
      row["selected"] = draft.contains("selected") &&
                        std::find(draft["selected"].begin(), draft["selected"].end(), row["name"]) != draft["selected"].end();
  }
  return reply("ask", {{"kind", "Receipt"},
                       {"amount", plan["amount"]},
                       {"party", {{"guid", "l-cust"}, {"name", "Mehta   Stores"}}},
                       {"cashBank", {{"guid", "l-bank"}, {"name", "City Bank"}}},
                       {"billSettlement", plan},
                       {"questions", Json::array({question("bill", "Which bills does it settle?")})}});
}

}  // namespace

TEST_P(PromptLooks, SettlementLooks) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  p->discardDraft();
  reading.answer = settlementReading;
  ASSERT_TRUE(readToReview(QStringLiteral("received 25000 from mehta into city bank")));
  settled();
  ASSERT_NE(item(QStringLiteral("settlement.bills")), nullptr);
  // The reading does ask a question with the id "bill", but the settlement page answers it, so the
  // question must not be drawn a second time in its plain form.
  EXPECT_EQ(item(QStringLiteral("voucher.question.bill")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("settlement.heading")), QStringLiteral("Set off bills"));
  EXPECT_EQ(textOf(QStringLiteral("settlement.allocated")), QStringLiteral("To bills ₹24,000.00"));
  EXPECT_NE(item(QStringLiteral("settlement.search")), nullptr);
  EXPECT_NE(item(QStringLiteral("settlement.billAmount.SB-401")), nullptr);
  EXPECT_EQ(item(QStringLiteral("settlement.billAmount.SB-404")), nullptr) << "only a picked bill has its field";
  shootAll(QStringLiteral("settlement_suggested"));
  expectContrast(QStringLiteral("settlement"));

  // A bill ticked: a manual plan the server refuses, its error in the bar, "Continue" off.
  p->settlement()->toggle(QStringLiteral("SB-404"));  // below the fold at phone size
  // The check may not have started yet when this is first asked, and billChecking() would then be
  // false too early. The error text proves that the answer has come back.
  ASSERT_TRUE(waitFor([&] { return !p->billChecking() && !p->barSettleError().isEmpty(); }));
  settled();
  EXPECT_EQ(textOf(QStringLiteral("settlement.error")), QStringLiteral("SB-401 has only ₹8,000.00 open."));
  // The bill had no amount field in the suggested plan. It has one now because the reading
  // returned it as picked.
  EXPECT_NE(item(QStringLiteral("settlement.billAmount.SB-404")), nullptr);
  shootAll(QStringLiteral("settlement_manual_error"));

  // Searched to one bill, then to none.
  p->settlement()->setSearch(QStringLiteral("407"));
  settled();
  // All nine names begin alike, and "407" is part of only one of them, so SB-401 has to disappear.
  EXPECT_NE(item(QStringLiteral("settlement.bill.SB-407")), nullptr);
  EXPECT_EQ(item(QStringLiteral("settlement.bill.SB-401")), nullptr);
  shootAll(QStringLiteral("settlement_searched"));
  p->settlement()->setSearch(QStringLiteral("nothing"));
  settled();
  EXPECT_NE(item(QStringLiteral("settlement.noMatch")), nullptr);
}

namespace {

// A sale of two batch-wise items: oil split over a batch that holds too little, ghee in boxes not yet split.
Json batchReading(const Request&) {
  // The split adds up, 6 + 4 = 10 and 9,000 + 6,000 = 15,000, so nothing remains. It is still not
  // valid, because batch A1 holds 4 and is asked for 6: a remainder of zero is not enough for a
  // split to be accepted.
  Json oil = {{"answerId", "item.0.batchAllocations"}, {"confirmationAnswerId", "item.0.batchConfirmation"},
              {"stockGuid", "s-oil"}, {"name", "Tin Oil 15 L"}, {"unit", "Nos"}, {"totalQty", "10"},
              {"totalAmount", "15000.00"}, {"godownGuid", "g-main"}, {"valid", false},
              {"rows", Json::array({{{"batch_name", "A1"}, {"godown_guid", "g-main"}, {"qty", "6"}, {"amount", "9000.00"}},
                                    {{"batch_name", "A2"}, {"godown_guid", "g-back"}, {"qty", "4"}, {"amount", "6000.00"}}})},
              {"remainingQty", "0"}, {"remainingAmount", "0.00"},
              {"issues", Json::array({"Batch A1 in Main Godown holds 4 Nos; this asks 6."})},
              {"godownOptions", Json::array({{{"guid", "g-main"}, {"name", "Main Godown"}}, {{"guid", "g-back"}, {"name", "Back Store"}}})},
              {"history", Json::array({{{"name", "A0"}, {"godown", "Main Godown"}, {"usedDate", "2025-02-11"}}})}};
  // No rows at all, so the whole of the 24 and the 12,480 remains. This item also has a second
  // unit, with 2 boxes standing for the 24, which is what gives its rows a second quantity field.
  Json ghee = {{"answerId", "item.1.batchAllocations"}, {"confirmationAnswerId", "item.1.batchConfirmation"},
               {"stockGuid", "s-ghee"}, {"name", "Desi Ghee 1 kg"}, {"unit", "Nos"}, {"additionalUnit", "Box"},
               {"totalQty", "24"}, {"totalAlternateQty", "2"}, {"totalAmount", "12480.00"}, {"godownGuid", "g-main"},
               {"valid", false}, {"remainingQty", "24"}, {"remainingAmount", "12480.00"},
               {"godownOptions", Json::array({{{"guid", "g-main"}, {"name", "Main Godown"}}})}};
  // Only the oil is asked about, yet plans for both items are sent, and the editor is expected to
  // show both.
  return reply("ask", {{"kind", "Sales"},
                       {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                       {"batchPlans", Json::array({oil, ghee})},
                       {"questions", Json::array({question("item.0.batchAllocations", "Which batches?")})}});
}

}  // namespace

TEST_P(PromptLooks, BatchLooks) {
  openPrompt();
  VoucherPromptScreenState* p = prompt();
  p->discardDraft();
  reading.answer = batchReading;
  ASSERT_TRUE(readToReview(QStringLiteral("sold 10 tin oil and 24 ghee to mehta")));
  settled();
  ASSERT_NE(item(QStringLiteral("batch.editor")), nullptr);
  // As on the settlement page, the editor takes the place of the question and the two must not
  // both be drawn.
  EXPECT_EQ(item(QStringLiteral("voucher.question.item.0.batchAllocations")), nullptr);
  ASSERT_NE(item(QStringLiteral("item.0.batchAllocations.1.qty")), nullptr);
  // The ghee came without rows, so this row 0 is one the editor puts there itself, blank, for the
  // user to start from.
  ASSERT_NE(item(QStringLiteral("item.1.batchAllocations.0.alternate_qty")), nullptr);
  EXPECT_EQ(item(QStringLiteral("item.0.batchAllocations.0.alternate_qty")), nullptr) << "oil has no alternate unit";
  shootAll(QStringLiteral("batch_page"));

  // The godown sheet of oil's first row, searched to nothing.
  tap(QStringLiteral("item.0.batchAllocations.0.godown"));
  settled();
  ASSERT_NE(item(QStringLiteral("batch.choice.search")), nullptr);
  shootAll(QStringLiteral("batch_sheet"));
}
