// Queue for Tally from the phone wizard over scripted services: the right to sync, the user and company,
// the step sweep, a failed enqueue retried under the same remote id, and the pending list in the wizard's
// place after the pause.
#include "core/clock.h"
#include "models/account_model.h"
#include "models/user.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/wizard_party_step.h"
#include "services/api/api_client.h"
#include "tests/support/test_support.h"
#include "tests/voucher_wizard/wizard_fixture.h"


namespace queue_submit_test {

using namespace wizard_fixture;

// Drives the phone wizard's submit flow against scripted answers for membership, user and enqueue.
// The scripted lambdas read the fixture's fields when they are called, so a test changes an answer
// by assigning a field, and every voucher that reaches the enqueue lands in one shared list. The
// clock is a fake that stands still, which lets the messages be read while a successful submit
// waits in its pause. The last test leaves the submit out and checks the built payload directly.
class QueueSubmit : public WizardFixture {
 public:
  // Empty means the user has no workspace. The owner role is what the successful submit runs with.
  std::optional<AccountMembership> membership =
      AccountMembership(QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QStringLiteral("asha@example.in"),
                        QStringLiteral("owner"));
  // Counts attempts, not successes: a voucher is recorded here even when its enqueue then fails.
  std::vector<voucher_queue::PendingVoucher> sent;
  // The next enqueues fail with these, in order.
  QList<std::function<void()>> enqueueFailures;
  FakeClock clock;
  // Declared after the clock it is built on, because members are destroyed in reverse order and
  // this one has to go first.
  std::unique_ptr<ScopedClock> scoped;
  // Messages queued while the clock stands: what the user was told, in order.
  QStringList seen;

  QueueSubmit() {
    userText = userRecord(42);
    services->membershipIs = [this]() -> QCoro::Task<std::optional<AccountMembership>> {
      std::optional<AccountMembership> copy = membership;  // co_return of the member itself would move out of it
      co_return copy;
    };
    services->restrictionIs = [](QString action) { return QStringLiteral("No access to ") + action; };
    // Records first, then fails if a failure is waiting. takeFirst() removes the failure before it
    // is called, so one queued failure spoils one attempt and the next goes through.
    services->enqueueIs = [this](voucher_queue::PendingVoucher v) -> QCoro::Task<QString> {
      sent.push_back(v);
      if (!enqueueFailures.isEmpty()) enqueueFailures.takeFirst()();
      co_return v.remoteId;
    };
    clock.setAutoAdvance(false);
    scoped = std::make_unique<ScopedClock>(clock);
  }

  // A receipt: cash in from the bill-wise customer, on account.
  void fillReceipt(MobileAddVoucherWizardScreenState& s) {
    // The type goes in first: the lines below index entries 0 and 1 without adding them, so the
    // draft must already hold both.
    applyType(s, QStringLiteral("Receipt"));
    auto& d = s.editDraft();
    d.entries[0].ledgerGuid = QStringLiteral("l-cash");
    d.entries[0].amountText = QStringLiteral("500");
    d.entries[1].ledgerGuid = QStringLiteral("l-cust");
    d.entries[1].amountText = QStringLiteral("500");
    d.entries[1].billType = QStringLiteral("On Account");
    s.refresh();
  }
  // Runs the submit; the pause after a success is let pass once what was shown is noted.
  void submit(MobileAddVoucherWizardScreenState& s) {
    bool done = false;
    // Captures nothing and takes its state as parameters: the lambda object is a temporary that is
    // gone after this statement, while the coroutine may still be suspended and would read its
    // captures through it.
    auto task = [](MobileAddVoucherWizardScreenState& w, bool& flag) -> QCoro::Task<void> {
      co_await w.submitFlow();
      flag = true;
    }(s, done);
    const auto paused = [this] {
      return std::find(clock.sleeps().begin(), clock.sleeps().end(), std::chrono::milliseconds(300)) != clock.sleeps().end();
    };
    // A refusal or a failed enqueue ends the flow without a pause, while a success stops in the
    // 300 ms sleep, so either one ends this wait.
    ASSERT_TRUE(waitFor([&] { return done || paused(); }));
    seen = messages();
    // Nothing else moves the clock, so without this step a successful flow would stay in its pause
    // and the wait below would time out.
    if (!done) clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitFor([&] { return done; }));
  }
};

TEST_F(QueueSubmit, RefusalsSendNothing) {
  struct Case {
    const char* what;
    std::function<void(QueueSubmit&)> before;  // what the wizard finds when it opens
    std::function<void(QueueSubmit&, MobileAddVoucherWizardScreenState&)> edit;  // on the last step
    QString message;
    int step;
  };
  const auto nothing = [](QueueSubmit&, MobileAddVoucherWizardScreenState&) {};
  const Case cases[] = {
      {"no workspace", [](QueueSubmit& f) { f.membership.reset(); }, nothing, "No access to queue vouchers", 2},
      {"a viewer may not sync", [](QueueSubmit& f) { f.membership->role = QStringLiteral("viewer"); }, nothing,
       "No access to queue vouchers", 2},
      {"no user", [](QueueSubmit& f) { f.userText.reset(); }, nothing, "Please log in and pick a company first.", 2},
      {"an incomplete step is where the user is taken", [](QueueSubmit&) {},
       [](QueueSubmit&, MobileAddVoucherWizardScreenState& s) {
         s.editDraft().entries[1].amountText.clear();
         s.refresh();
       },
       "Line 2 — Amount is required.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases change the shared fixture, so each starts from a full one. The first empties the
    // membership, and the second writes through membership->role, which needs a value there.
    membership = AccountMembership(QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QString(), QStringLiteral("owner"));
    userText = userRecord(42);
    sent.clear();
    c.before(*this);
    auto s = started();
    fillReceipt(*s);
    s->jumpTo(2);
    ASSERT_EQ(s->step(), 2);
    c.edit(*this, *s);
    // Drops whatever was said while opening and filling, since the check below wants the refusal
    // to be the one message.
    MessageHelper::instance().clear();
    submit(*s);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(seen, QStringList{c.message});
    EXPECT_FALSE(s->submitting());
    EXPECT_EQ(s->step(), c.step);
  }
}

TEST_F(QueueSubmit, AFailedEnqueueKeepsTheVoucherAndTheSameRemoteIdGoesAgain) {
  enqueueFailures << [] { throw ApiException(503, QStringLiteral("unavailable"), QStringLiteral("Try later")); };
  auto s = started();
  fillReceipt(*s);
  s->jumpTo(2);
  submit(*s);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(s->submitting());
  EXPECT_EQ(s->mainButtonText(), "Queue for Tally");
  ASSERT_EQ(seen.size(), 1);
  // The failure's wording is left open; it just must not be the success message.
  EXPECT_NE(seen[0], "Queued. Your Windows app will post it to Tally.");

  submit(*s);
  ASSERT_EQ(sent.size(), 2u) << seen.join(" | ").toStdString();
  // The equal id is what marks both attempts as one voucher; a fresh id on the retry would make it
  // look like a second one.
  EXPECT_EQ(sent[0].remoteId, sent[1].remoteId);
  EXPECT_EQ(sent[1].userIdentifier, "42");
  EXPECT_EQ(sent[1].companyGuid, "co-1");
  const auto& p = sent[1].payload;
  EXPECT_EQ(p.voucherTypeGuid, "vt-rec");
  EXPECT_EQ(p.partyLedgerGuid, "l-cust");
  ASSERT_EQ(p.entries.size(), 2u);
  ASSERT_EQ(p.entries[1].billAllocations.size(), 1u);
  EXPECT_EQ(p.entries[1].billAllocations[0].name, "On Account");
  EXPECT_EQ(seen.last(), "Queued. Your Windows app will post it to Tally.");
  // Unlike after a failure, the flag stays set once the flow has ended, so the button does not
  // return to "Queue for Tally" for a voucher already queued.
  EXPECT_TRUE(s->submitting());
  EXPECT_EQ(s->mainButtonText(), "Queuing…");
}

TEST_F(QueueSubmit, APartyChosenOnTheWizardTravelsInTheInvoice) {
  auto s = started();
  applyType(*s, QStringLiteral("Sales"));
  s->setVoucherDate(QDate(2025, 4, 5));
  // The address is stored as a JSON array of lines; the payload joins them with a space, giving
  // "12 MG Road Pune".
  for (auto& l : s->editDraft().ledgers)
    if (l.ledgerGuid == QLatin1String("l-cust")) l.mailingAddress = QStringLiteral(R"(["12 MG Road","Pune"])");
  pickMain(QStringLiteral("Mehta Stores"));
  testing_support::run(s->partyStep()->pickPartyFlow());
  // Day, month, two-digit year: 5 April 2025 gives 050425, while the payload's own date is written
  // year first as 20250405. Day and month differ, so a swap would show.
  EXPECT_EQ(s->draft().billName, "050425");  // bill-wise, nothing typed: the date
  auto& d = s->editDraft();
  d.amountOnly = true;
  d.directAmount = 1000;
  d.directGstRate = 18;
  s->refresh();
  const auto built = s->buildPayload();
  ASSERT_TRUE(built.payload) << built.refusal.toStdString();
  ASSERT_TRUE(built.payload->party);
  EXPECT_EQ(built.payload->party->buyerName, "Mehta Stores");
  EXPECT_EQ(built.payload->party->buyerAddress, "12 MG Road Pune");
  EXPECT_EQ(built.payload->date, "20250405");
  ASSERT_TRUE(built.payload->partyBill);
  EXPECT_EQ(built.payload->partyBill->billName, "050425");
  // The first entry carries the total with tax: 1000 plus 18 % (180) is 1180.
  EXPECT_EQ(built.payload->entries.front().amount, 1180);
}

}  // namespace queue_submit_test
