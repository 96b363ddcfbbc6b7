// The pending vouchers list over a scripted queue: the cards of each status, the loads and their failures,
// cancel and discard, the timer, a late reply; then the list and the bill page drawn offscreen.
#include "app_state/app_state.h"
#include "models/account_model.h"
#include "screens/bill_entry/bill_entry_screen_ids.h"
#include "screens/bill_entry/bill_entry_screens.h"
#include "screens/bill_entry/bill_entry_web_screen.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/api_client.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "services/voucher_queue/queued_voucher_failure.h"
#include "tests/support/test_support.h"
#include "tests/voucher_wizard/wizard_fixture.h"
#include "tests/voucher_wizard/wizard_screen_fixture.h"

#include <QTest>
#include <qcoro/qcorotimer.h>

namespace pending_vouchers_test {

using namespace wizard_fixture;
using voucher_queue::PendingVoucherRow;
using voucher_queue::QueueEntry;
using Card = PendingVoucherCard;
using Tone = MobilePendingVouchersScreenState::Tone;
using Body = MobilePendingVouchersScreenState::Body;

// Both sides share one ledger guid, since the cards are checked for sides and amounts and not for
// ledgers.
QueueEntry line(bool debit, double amount) {
  QueueEntry e;
  e.ledgerGuid = QStringLiteral("l");
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

// The default entries balance, one debit and one credit of 1180, so a plain row gives a card with
// "₹ 1180.00", "1 Dr • 1 Cr" and "05-Apr-2025". The status goes in as given, so a test can also
// pass one the program has no case for.
PendingVoucherRow pending(const char* id, const char* status, std::vector<QueueEntry> entries = {line(true, 1180), line(false, 1180)}) {
  PendingVoucherRow r;
  r.remoteId = id;
  r.companyGuid = QStringLiteral("co-1");
  r.status = status;
  r.payload.date = QStringLiteral("20250405");
  r.payload.entries = std::move(entries);
  return r;
}

// The user_id of 42 is a number here, but the queue's calls carry it as the text "42", which
// ScriptedQueue checks and records.
const QString kUser = QStringLiteral(R"({"user_id":42,"email":"asha@example.in","full_name":"Asha","is_verified":true,"created_at":"2026-01-01T00:00:00Z"})");

// Each case names just what sets its card apart from a plain queued one, yet whole cards are
// compared, so a field that changes without being named fails the case too.
TEST(PendingListCases, CardOfEachStatus) {
  struct Case {
    const char* what;
    PendingVoucherRow row;
    std::function<void(Card&)> expect;  // fills what differs from a plain queued card
  };
  // The amount adds up the debit lines alone: a single credit of 500 gives "₹ 0.00", not 500.
  PendingVoucherRow noDebit = pending("a", "queued", {line(false, 500)});
  // Debits of 1000 and 180 give 1180; the credit of 1180 is counted in "2 Dr • 1 Cr" but not added
  // to the amount.
  PendingVoucherRow twoDebits = pending("b", "queued", {line(true, 1000), line(true, 180), line(false, 1180)});
  twoDebits.payload.narration = QStringLiteral("Counter sale");
  PendingVoucherRow postedWithId = pending("c", "posted");
  postedWithId.tallyVoucherId = QStringLiteral("4711");
  PendingVoucherRow failedWithError = pending("d", "failed");
  failedWithError.errorMessage = QStringLiteral("Ledger 'Cash' does not exist");
  // With no entries and no date the card has to leave amount, date and counts blank. Zeros such as
  // "₹ 0.00" would read as a real voucher of nothing.
  PendingVoucherRow unreadable = pending("e", "queued", {});
  unreadable.payloadUnreadable = true;
  unreadable.payload.date.clear();

  const Case cases[] = {
      {"no debit line", noDebit, [](Card& c) { c.amountText = "₹ 0.00"; c.countsText = "0 Dr • 1 Cr"; }},
      {"two debit lines", twoDebits,
       [](Card& c) { c.amountText = "₹ 1180.00"; c.countsText = "2 Dr • 1 Cr"; c.narration = "Counter sale"; }},
      {"held", pending("f", "held"),
       [](Card& c) { c.badge = "TEST HOLD"; c.icon = "⏸"; c.heldText = "Validation entry · will not post to Tally"; }},
      {"posting", pending("g", "posting"),
       [](Card& c) { c.tone = int(Tone::Blue); c.icon = "cloud-sync"; c.badge = "POSTING"; c.canCancel = false; }},
      {"posted without an id", pending("h", "posted"),
       [](Card& c) { c.tone = int(Tone::Green); c.icon = "check-circle"; c.badge = "POSTED"; c.canCancel = false; }},
      {"posted with its id", postedWithId,
       [](Card& c) {
         c.tone = int(Tone::Green); c.icon = "check-circle"; c.badge = "POSTED"; c.canCancel = false;
         c.tallyIdText = "Tally ID: 4711";
       }},
      {"failed without a message", pending("i", "failed"),
       [](Card& c) { c.tone = int(Tone::Red); c.icon = "error"; c.badge = "FAILED"; c.canCancel = false; }},
      {"failed with its reason", failedWithError,
       [](Card& c) {
         // The card keeps two texts for a failure: the reason as worded by
         // queuedVoucherFailureText, and the stored message unchanged as the detail.
         c.tone = int(Tone::Red); c.icon = "error"; c.badge = "FAILED"; c.canCancel = false;
         c.failureText = voucher_queue::queuedVoucherFailureText("Ledger 'Cash' does not exist");
         c.failureDetail = "Ledger 'Cash' does not exist";
       }},
      {"cancelled", pending("j", "cancelled"),
       [](Card& c) { c.tone = int(Tone::Grey); c.icon = "block"; c.badge = "CANCELLED"; c.canCancel = false; }},
      {"a status this phone does not know", pending("k", "archived"),
       [](Card& c) { c.badge = "ARCHIVED"; c.canCancel = false; }},
      {"a payload that cannot be read", unreadable,
       [](Card& c) { c.amountText.clear(); c.dateText.clear(); c.countsText.clear(); c.unreadableText = "Details could not be read."; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Card want;
    want.key = c.row.remoteId;
    want.companyGuid = "co-1";
    want.status = c.row.status;
    want.tone = int(Tone::Orange);
    want.icon = "clock";
    want.badge = "QUEUED";
    want.amountText = "₹ 1180.00";
    want.dateText = "05-Apr-2025";
    want.countsText = "1 Dr • 1 Cr";
    want.canCancel = true;
    // Runs after the defaults above are set, so that a case can overwrite them; called earlier,
    // its changes would be lost.
    c.expect(want);
    EXPECT_EQ(MobilePendingVouchersScreenState::cardFor(c.row), want);
  }
  // The card carries its tone as a number, so this checks that the numbers for failed and waiting
  // also end in different colours.
  EXPECT_FALSE(MobilePendingVouchersScreenState::toneColor(int(Tone::Red)) ==
               MobilePendingVouchersScreenState::toneColor(int(Tone::Orange)));
}

// A queue the test answers: each list call takes the next reply (rows, or a failure), after its delay.
struct ScriptedQueue {
  // Tests fill this by position, so the order of the fields matters: {rows, false, 300} is a good
  // reply after 300 ms, and {{}, true} is a failure without rows.
  struct Reply {
    std::vector<PendingVoucherRow> rows;
    bool fail = false;
    int delayMs = 0;
  };
  QList<Reply> replies;
  Reply steady;  // once the script is used up
  int lists = 0;
  QStringList cancels, discards;
  // One answer serves both cancelQueued and discardHeld; false plays a voucher that can no longer
  // be taken back.
  bool cancelAnswer = true;

  // The list's outside calls over this queue, for `user`.
  class Services final : public PendingVouchersServices {
   public:
    // Holds the queue by reference, so the queue has to outlive these services and any reply still
    // waiting.
    Services(ScriptedQueue& queue, std::optional<QString> user) : queue_(queue), user_(std::move(user)) {}
    QCoro::Task<std::optional<QString>> storedUser() override { co_return std::optional<QString>(user_); }
    QCoro::Task<std::vector<PendingVoucherRow>> listForUser(QString userId) override {
      ScriptedQueue& q = queue_;  // held in the frame: the services may go while the reply waits
      EXPECT_EQ(userId, "42");
      ++q.lists;
      // The reply is taken before the wait, so calls get replies in the order they were made even
      // when an earlier one finishes later. It is a copy, so a test may change the script
      // meanwhile.
      const Reply r = q.replies.isEmpty() ? q.steady : q.replies.takeFirst();
      if (r.delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(r.delayMs));
      // A failure also comes after its delay, and as an exception, so the screen meets it where
      // the awaited call returns.
      if (r.fail) throw ApiException(503, QStringLiteral("unavailable"), QStringLiteral("down"));
      co_return r.rows;
    }
    QCoro::Task<bool> cancelQueued(QString remoteId, QString userId, QString companyGuid) override {
      // Joined in the order of the arguments, for example "q1/42/co-1", so a swapped user and
      // company would show.
      queue_.cancels << remoteId + "/" + userId + "/" + companyGuid;
      co_return queue_.cancelAnswer;
    }
    QCoro::Task<bool> discardHeld(QString companyGuid, QString remoteId) override {
      // The company comes first here and no user is passed, so a held voucher is recorded as
      // "co-1/h1".
      queue_.discards << companyGuid + "/" + remoteId;
      co_return queue_.cancelAnswer;
    }

   private:
    ScriptedQueue& queue_;
    std::optional<QString> user_;
  };
  PendingVouchersServicesPtr services(std::optional<QString> user = kUser) {
    return std::make_shared<Services>(*this, std::move(user));
  }
};

class PendingListCasesFlow : public ::testing::Test {
 protected:
  // Declared before the state, so it is destroyed after it; the state's services point into this
  // queue.
  ScriptedQueue queue;
  std::unique_ptr<MobilePendingVouchersScreenState> state = std::make_unique<MobilePendingVouchersScreenState>();
  // The message queue is shared by the whole process, and the tests read its last entry, so
  // messages of an earlier test must not remain.
  PendingListCasesFlow() { MessageHelper::instance().clear(); }

  // The services have to be set before start(), which makes the first load. The body is already
  // the spinner before that, so the list never begins as empty or failed. The wait ends when
  // loading does, whether the load gave rows, nothing or an error.
  void start(std::optional<QString> user = kUser) {
    state->setServices(queue.services(user));
    EXPECT_EQ(state->body(), Body::Spinner);
    state->start();
    ASSERT_TRUE(waitFor([&] { return !state->loading(); }));
  }
  QStringList keys() const {
    QStringList out;
    for (const auto& c : state->cardRows()) out << c.key;
    return out;
  }
  static QStringList messages() {
    QStringList out;
    for (const auto& n : MessageHelper::instance().queue()) out << n.message;
    return out;
  }
};

TEST_F(PendingListCasesFlow, LoadsAndTheirFailures) {
  // No stored user: the sentence, and Retry does nothing until a user is known.
  start(std::nullopt);
  EXPECT_EQ(state->body(), Body::Error);
  EXPECT_EQ(state->errorText(), "Please login first.");
  state->reload();
  state->tick();
  // Gives queued events a turn, so that a load put off by either call would still show in the
  // count.
  QCoreApplication::processEvents();
  EXPECT_EQ(queue.lists, 0);
}

TEST_F(PendingListCasesFlow, EmptyThenDownThenBackByItself) {
  queue.replies = {{}};
  start();
  EXPECT_EQ(state->body(), Body::Empty);
  // An empty list keeps its timer, since vouchers may still be queued after the page has opened.
  EXPECT_TRUE(state->timerActive());

  // Used up in order: one queued row for the reload, a failure for the first tick, and the same
  // row as posted for the second.
  queue.replies = {{{pending("r1", "queued")}}, {{}, true}, {{pending("r1", "posted")}}};
  state->reload();
  ASSERT_TRUE(waitFor([&] { return state->body() == Body::List; }));
  // The stand-in goes down: the next tick shows the error view without a spinner first.
  state->tick();
  EXPECT_NE(state->body(), Body::Spinner);
  ASSERT_TRUE(waitFor([&] { return state->body() == Body::Error; }));
  EXPECT_FALSE(state->errorText().isEmpty());
  state->tick();
  ASSERT_TRUE(waitFor([&] { return state->body() == Body::List; }));
  // The badge proves that the rows come from the new reply and are not the ones held from before
  // the failure.
  EXPECT_EQ(state->cardRows().at(0).badge, "POSTED");
}

TEST_F(PendingListCasesFlow, CancelDiscardAndRefusal) {
  // A steady reply, so the same three rows come back after each reload and can still be cancelled
  // by key.
  queue.steady = {{pending("q1", "queued"), pending("h1", "held"), pending("p1", "posting")}};
  start();
  ASSERT_EQ(keys(), (QStringList{"q1", "h1", "p1"}));

  // Held: discarded, not cancelled; then a silent reload.
  const int before = queue.lists;
  // The task ends only after the reload that follows the discard, so the counts below can be read
  // without a wait.
  testing_support::run(state->cancel(QStringLiteral("h1")));
  EXPECT_EQ(queue.discards, QStringList{"co-1/h1"});
  EXPECT_TRUE(queue.cancels.isEmpty());
  EXPECT_EQ(messages().last(), "Cancelled.");
  EXPECT_EQ(queue.lists, before + 1);
  EXPECT_FALSE(state->loading());

  // Posting: nothing is asked.
  testing_support::run(state->cancel(QStringLiteral("p1")));
  EXPECT_EQ(queue.lists, before + 1);

  // A PC took it meanwhile: refused, and the list reloads silently.
  queue.cancelAnswer = false;
  testing_support::run(state->cancel(QStringLiteral("q1")));
  // The user id comes from the stored user and the company from the row itself.
  EXPECT_EQ(queue.cancels, QStringList{"q1/42/co-1"});
  EXPECT_EQ(messages().last(), "Could not cancel — it may already be posting.");
  // One reload for h1, none for p1 and one for q1. A refusal reloads as well, so that the card can
  // show what became of the voucher.
  EXPECT_EQ(queue.lists, before + 2);
}

TEST_F(PendingListCasesFlow, ALateOlderReplyIsIgnored) {
  queue.replies = {{{pending("new", "queued")}}};
  start();
  // The first reload is slow and carries the old list; the second, quick, carries the new one.
  queue.replies = {{{pending("old", "queued")}, false, 300}, {{pending("new", "posted")}}};
  // Both ticks are made without a wait, so two loads are open at once: the first sleeps for 300 ms
  // while the second answers straight away.
  state->tick();
  state->tick();
  // Three list calls: one from start() and one for each tick.
  ASSERT_TRUE(waitFor([&] { return queue.lists == 3 && state->cardRows().at(0).status == "posted"; }));
  QElapsedTimer t;
  t.start();
  // Waits 500 ms, past the slow reply's 300, so the old list has arrived by the time of the
  // checks. Without this they would pass before it could do harm.
  waitFor([&] { return t.elapsed() > 500; }, 1000);
  EXPECT_EQ(keys(), QStringList{"new"});
  EXPECT_EQ(state->cardRows().at(0).status, "posted");
}

TEST_F(PendingListCasesFlow, ASilentReloadThatChangesNothingRebuildsNoCard) {
  queue.steady = {{pending("a", "queued"), pending("b", "posted")}};
  start();
  QAbstractItemModel* model = state->cards();
  // The counter is connected after the first load, so filling the list does not count.
  int touched = 0;
  const auto count = [&touched] { ++touched; };
  // A reset, or a removal followed by an insert, would leave the right rows in the list but build
  // their cards anew, so those signals are counted along with dataChanged.
  QObject::connect(model, &QAbstractItemModel::dataChanged, count);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, count);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, count);
  QObject::connect(model, &QAbstractItemModel::rowsMoved, count);
  QObject::connect(model, &QAbstractItemModel::modelReset, count);
  const int before = queue.lists;
  state->tick();
  // The count goes up when the call begins, not when its reply has been taken in, hence the extra
  // turn of the event loop before the check.
  ASSERT_TRUE(waitFor([&] { return queue.lists == before + 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(touched, 0);
  // One status moved: one row told, none rebuilt.
  queue.steady.rows[1].status = QStringLiteral("failed");
  state->tick();
  ASSERT_TRUE(waitFor([&] { return state->cardRows().at(1).badge == "FAILED"; }));
  // Tone, icon and badge all change when posted becomes failed, but the row must be told once, not
  // once for each field.
  EXPECT_EQ(touched, 1);
}

TEST_F(PendingListCasesFlow, LeavingStopsTheTimer) {
  queue.replies = {{}};
  start();
  ASSERT_TRUE(state->timerActive());
  state->stop();
  EXPECT_FALSE(state->timerActive());
  const int before = queue.lists;
  // Calls the tick by hand after stop(): a page that has been left must not load, even if a tick
  // still reaches it.
  state->tick();
  QCoreApplication::processEvents();
  EXPECT_EQ(queue.lists, before);
}

// The list and the bill page drawn in the real window, the wizard handing over to the list.
class PendingOnScreen : public wizard_screen_fixture::WizardScreen {
 protected:
  ScriptedQueue queue;

  // The pending list is registered by the tests that open it, with this fixture's queue behind it.
  PendingOnScreen() { registerBillEntryScreens(); }
  // The selected company belongs to the whole process; left set, it would break a later test that
  // expects "No company selected".
  ~PendingOnScreen() override { AppState::setSelectedCompany(std::nullopt); }
  // A card's long narration is cut at its two lines on purpose.
  void expectLooksRight(const QString& what) {
    expectContrast(what);
    expectInside(what, 2);
  }
  // Runs the body for four looks, light and dark, each at font scales 1.0 and 1.3. The tag, such
  // as "dark_1.3", marks failures and goes into the picture names. The window is settled before
  // each call, so the body measures the new look and not the one before.
  template <typename F>
  void eachLook(F&& body) {
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
        SCOPED_TRACE(tag.toStdString());
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        settled();
        body(tag);
      }
  }
};

// One card for each status, one with an unknown status and one that cannot be read, so contrast
// and fit are checked for every badge colour and extra line these rows bring.
TEST_F(PendingOnScreen, PendingListCasesDrawnOnePerStatus) {
  PendingVoucherRow posted = pending("p3", "posted");
  posted.tallyVoucherId = QStringLiteral("4711");
  PendingVoucherRow failed = pending("p4", "failed");
  failed.errorMessage = QStringLiteral("Ledger 'Cash' does not exist");
  PendingVoucherRow unreadable = pending("p7", "held", {});
  unreadable.payloadUnreadable = true;
  PendingVoucherRow queued = pending("p0", "queued");
  queued.payload.narration = QStringLiteral("Counter sale to Mehta Stores, two cartons of soap and one of detergent, "
                                            "delivered by hand the same afternoon");
  queue.steady = {{queued, pending("p1", "held"), pending("p2", "posting"), posted, failed, pending("p5", "cancelled"),
                   pending("p6", "archived"), unreadable}};
  registerPendingVouchersScreen(queue.services());
  Navigator::instance().open(ScreenIds::pendingVouchers);
  ASSERT_TRUE(waitFor([&] { return item("pendingList") != nullptr; }));
  settled();
  EXPECT_EQ(textOf("pendingAmount"), "₹ 1180.00");
  EXPECT_EQ(textOf("pendingCounts"), "1 Dr • 1 Cr");
  EXPECT_EQ(textOf("pendingDate"), "05-Apr-2025");

  eachLook([&](const QString& tag) {
    auto* list = item("pendingList");
    // The top and the end are drawn separately, because the cards may not all fit in the window at
    // once.
    for (const double y : {0.0, 100000.0}) {
      // For the end this first jumps far past it, so that the last cards are built and
      // contentHeight can settle.
      list->setProperty("contentY", y);
      EXPECT_TRUE(harness.settleLayout());
      // Brings the position back to the true end. With a content of 2000 in a list 800 high, the
      // smaller of 100000 and 1200 is 1200; for the top it stays 0.
      list->setProperty("contentY", std::min(y, list->property("contentHeight").toDouble() - list->height()));
      EXPECT_TRUE(harness.settleLayout());
      harness.savePng(QStringLiteral("pending_%1_%2").arg(tag).arg(y > 0 ? "end" : "top"));
      expectLooksRight(tag);
    }
    list->setProperty("contentY", 0);
  });

  // The empty view.
  queue.steady = {};
  item("pendingList")->setProperty("contentY", 0);
  // Asks the page's own state to refresh and runs that to its end, so the test does not have to
  // wait for the timer.
  testing_support::run(qobject_cast<MobilePendingVouchersScreenState*>(
      Navigator::instance().currentPage()->property("screenState").value<QObject*>())->refresh(false));
  ASSERT_TRUE(waitFor([&] { return item("pendingEmptyTitle") != nullptr; }));
  EXPECT_EQ(textOf("pendingEmptyTitle"), "No vouchers yet");
}

TEST_F(PendingOnScreen, QueuedThenTheListTakesTheWizardsPlace) {
  // The wizard gets the same stored user as the list, whose queue expects the id 42.
  userText = kUser;
  std::vector<voucher_queue::PendingVoucher> sent;
  services->membershipIs = []() -> QCoro::Task<std::optional<AccountMembership>> {
    co_return AccountMembership(QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QString(), QStringLiteral("owner"));
  };
  services->restrictionIs = [](QString action) { return action; };
  // Records the voucher and answers with its own id. Nothing is passed on to the list's queue, so
  // the row the list shows is the one scripted below.
  services->enqueueIs = [&sent](voucher_queue::PendingVoucher v) -> QCoro::Task<QString> {
    sent.push_back(v);
    co_return v.remoteId;
  };
  queue.steady = {{pending("remote-1", "queued")}};
  registerPendingVouchersScreen(queue.services());
  openWizard();
  auto* wizard = this->wizard();
  ASSERT_NE(wizard, nullptr);
  applyType(*wizard, QStringLiteral("Payment"));
  auto& d = wizard->editDraft();
  // The draft is changed in place, which is why refresh() follows. Both lines carry 250, so the
  // voucher balances.
  d.entries[0].ledgerGuid = QStringLiteral("l-supp");
  d.entries[0].amountText = QStringLiteral("250");
  d.entries[0].billName = QStringLiteral("KS/9");
  d.entries[1].ledgerGuid = QStringLiteral("l-bank");
  d.entries[1].amountText = QStringLiteral("250");
  wizard->refresh();
  wizard->jumpTo(2);
  // Steps count from 0, so this is the third and last. From an earlier step goNext() would only
  // move on and queue nothing.
  ASSERT_EQ(wizard->step(), 2);
  wizard->goNext();  // "Queue for Tally" on the last step
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::pendingVouchers; }));
  ASSERT_EQ(sent.size(), 1u);
  // The test never names a party; the wizard has to pick it from the entries, the supplier's
  // ledger and not the bank's.
  EXPECT_EQ(sent[0].payload.partyLedgerGuid, "l-supp");
  ASSERT_TRUE(waitFor([&] { return item("pendingBadgeText") != nullptr; }));
  EXPECT_EQ(textOf("pendingBadgeText"), "QUEUED");
  // The dashboard and the list. Had the list been opened on top of the wizard the depth would be
  // 3, and going back would show a voucher that is already queued.
  EXPECT_EQ(Navigator::instance().depth(), 2);
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
}

TEST_F(PendingOnScreen, BillEntryPageOffersNoReading) {
  Navigator::instance().open(ScreenIds::billEntry);
  ASSERT_TRUE(waitFor([&] { return item("billEntryCompany") != nullptr; }));
  EXPECT_EQ(textOf("billEntryCompany"), "No company selected");
  company_model::Company co;
  co.companyGuid = QStringLiteral("co-1");
  co.companyName = QStringLiteral("Asha Traders");
  AppState::setSelectedCompany(co);
  // The page was open before the company was set, so its line has to follow the change without
  // being opened again.
  settled();
  EXPECT_EQ(textOf("billEntryCompany"), "Against the books of Asha Traders");
  // A name of nothing but spaces counts as no company, so the line never ends in a blank.
  EXPECT_EQ(BillEntryWebScreenState::companyLineFor(QStringLiteral("  ")), "No company selected");

  QQuickItem* choose = item("bill-entry-choose");
  ASSERT_NE(choose, nullptr);
  EXPECT_EQ(choose->property("label").toString(), "Reading on this device · Coming soon");
  // Pressing it changes nothing: it has no action and the page stays where it began.
  const QPointF centre = choose->mapToScene(QPointF(choose->width() / 2, choose->height() / 2));
  // A real click at the button's centre in window coordinates, so it takes the same path as a
  // user's press.
  QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre.toPoint());
  settled();
  auto* bill = qobject_cast<BillEntryWebScreenState*>(
      Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(bill->phase(), BillEntryWebScreenState::Phase::Idle);
  // The phase text is compared exactly, underscore included, so renaming a phase shows up here.
  EXPECT_EQ(BillEntryWebScreenState::phaseText(bill->phase()), "_Phase.idle");
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::billEntry);
  EXPECT_NE(item("bill-entry-device-soon"), nullptr);

  eachLook([&](const QString& tag) {
    harness.savePng(QStringLiteral("bill_entry_") + tag);
    expectLooksRight(tag);
  });
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
}

}  // namespace pending_vouchers_test
