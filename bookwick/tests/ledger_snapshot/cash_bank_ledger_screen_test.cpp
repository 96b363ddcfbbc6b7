// The cash and bank ledger page over scripted routes: the account-type question and its choice, the store's
// limits, the full ledger's page checks, late replies, voucher taps and the CC/OD view's activity paging;
// then the real page offscreen, with its retry and its screenshots.
#include "core/clock.h"
#include "core/reply_check.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_openers.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "platform/preferences_store.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/sent_tap.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"
#include "tests/support/view_shots.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTimer>

namespace cash_bank_ledger_screen_test {

using namespace ledger_page_looks;

using namespace ledger_fixtures;
using testing_support::run;

// The period and ledger that clueReply echoes back. The snapshot and full ledger replies echo the
// request itself instead.
const Json kSelections = Json::parse(
    R"({"company_guid": "co-1", "ledger_guid": "led-1", "from_date": "20240401", "to_date": "20250331"})");

// A "Bank Accounts" ledger closing on the credit side, asked for as the request says.
Json snapshotFor(const Json& request, const char* direction = "Cr") {
  // The figures agree with each other: an opening of 100.00 Cr plus 650.00 credit less 500.00
  // debit closes on 250.00 Cr. The bar fractions are shares of the largest figure, 650: 100 gives
  // 0.15, 500 gives 0.77 and 250 gives 0.38. Keep them in step when changing an amount.
  Json r = Json::parse(R"({
    "page_id": "ledger.cash_bank.snapshot", "state": "available",
    "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "kind": "bank", "ledger_name": "HDFC Bank",
                 "root_group": "Bank Accounts"},
    "balances": {
      "opening": {"amount": "100.00", "display_amount": "100.00", "direction": "Cr", "signed_cash_amount": "-100.00"},
      "closing": {"amount": "250.00", "display_amount": "250.00", "direction": "Cr", "signed_cash_amount": "-250.00"},
      "period_debit": "500.00", "period_credit": "650.00"},
    "presentation": {"negative_caption": "Negative book balance",
                     "bar_fractions": {"opening": 0.15, "receipts": 0.77, "payments": 1, "closing": 0.38}},
    "data_fingerprint": "v1"})");
  // Echoing the request lets a test tell which of several reads the page ended up showing.
  r["selections"] = request;
  // Changes the side of the closing and nothing else, which is enough to steer whether the page
  // asks about the account type.
  r["balances"]["closing"]["direction"] = direction;
  // The CC/OD block is added just when the request carries the type, so a page that saved "cc" but
  // did not send it would not get the CC view.
  if (json::textIs(request, "bank_account_type", QStringLiteral("cc"))) {
    r["bank_account_type"] = "cc";
    r["bank_cc"] = Json::parse(R"({
      "hero_label": "Overdraft used", "hero_amount": "250.00", "data_fingerprint": "v1",
      "period_change": {"label": "more drawn in the period", "amount": "150.00"},
      "lowest": {"label": "Lowest", "amount": "-300.00", "date": "20240601"},
      "highest": {"label": "Highest", "amount": "-10.00", "date": "20240402"},
      "receipt_breakdown": {"state": "available", "rows": [{"label": "Sundry Debtors", "amount": "500.00"}]},
      "payment_breakdown": {"state": "available", "rows": [{"label": "Sundry Creditors", "amount": "650.00"}]},
      "chart": {"points": [{"date": "20240401", "amount": "1", "x_fraction": 0, "y_fraction": 1}],
                "daily_points": [{"date": "20240401", "amount": "1", "x_fraction": 0, "y_fraction": 1}],
                "ticks": [{"amount": "0", "y_fraction": 0.5}]},
      "latest_activity": [], "voucher_count": 0})");
  }
  return r;
}

// The clue tells the page whether the account looks like CC/OD. The page asks the user on a credit
// closing when suggest_cc is true.
Json clueReply(bool suggest) {
  Json c{{"state", "available"}, {"suggest_cc", suggest}, {"basis", "daily_closing_selected_period"}};
  c["selections"] = kSelections;
  return c;
}

// Builds one page of the full ledger with vouchers numbered from first. For first 0, count 3 and
// more true, it holds v0 to v2 and continues at offset 3; the next page then starts at v3. A page
// starting at an earlier number repeats a voucher.
Json fullLedgerPage(const Json& request, int first, int count, bool more, const char* fingerprint = "f1") {
  Json r = Json::parse(R"({"page_id": "ledger.cash_bank.ledger", "state": "available",
      "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "kind": "bank", "ledger_name": "HDFC Bank"},
      "ledger": {"company_guid": "co-1", "ledger_guid": "led-1",
                 "opening": {"amount": "0.00", "display_amount": "0.00"},
                 "closing": {"amount": "-50.00", "display_amount": "50.00", "direction": "Dr"}}})");
  r["selections"] = request;
  Json rows = Json::array();
  for (int i = first; i < first + count; ++i)
    rows.push_back({{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v" + std::to_string(i)},
                    {"date", "20240501"}, {"voucher_details", {{"voucher_type", "Receipt"}, {"voucher_number", std::to_string(i)}}},
                    {"debit", "10.00"}, {"credit", "0.00"},
                    {"running_balance", {{"amount", "-10.00"}, {"display_amount", "10.00"}, {"direction", "Dr"}}}});
  // The continuation is an explicit null on the last page, not a missing field. The fingerprint is
  // what ties pages together: a second page with another value stands for books that changed in
  // between.
  r["entries"] = {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"rows", rows}, {"data_fingerprint", fingerprint},
                  {"continuation", more ? Json{{"offset", first + count}} : Json()},
                  {"explanations", {{"rows.debit", "Money into the account."}, {"rows.credit", "Money out of the account."}}}};
  // Explanations for the opening, closing and running balance; those for the debit and credit
  // columns travel in the entries above. The info button test expects these exact sentences.
  r["field_info"] = {{"opening", "The balance before the first day."}, {"closing", "Opening plus debits less credits."},
                     {"running_balance", "The balance after this voucher."}};
  return r;
}

// The signed-in e-mail and the workspace as the test's texts hold them when read; the e-mail after `emailAfter`
// on the clock.
class GivenIdentity : public BankAccountTypeStore::Identity {
 public:
  // The texts are shared, not copied, so a test can change the signed-in e-mail after the store is
  // built and the store's next read sees the new one.
  GivenIdentity(std::shared_ptr<QString> email, std::shared_ptr<QString> workspace, std::chrono::milliseconds emailAfter = {})
      : email_(std::move(email)), workspace_(std::move(workspace)), emailAfter_(emailAfter) {}
  QCoro::Task<std::optional<QString>> email() const override {
    // The delay runs on Clock::instance(), so a test with a FakeClock decides when the e-mail
    // arrives and no real time passes.
    if (emailAfter_.count() > 0) co_await Clock::instance().sleep(emailAfter_);
    co_return QString(*email_);  // a copy: co_return moves
  }
  QCoro::Task<std::optional<QString>> workspace() const override { co_return QString(*workspace_); }

 private:
  // The test holds the other reference to each text and writes through it.
  std::shared_ptr<QString> email_, workspace_;
  std::chrono::milliseconds emailAfter_;
};

// An identity that answers without delay, for the tests where the store's time limit plays no
// part.
std::shared_ptr<const GivenIdentity> give(std::shared_ptr<QString> email, std::shared_ptr<QString> workspace) {
  return std::make_shared<const GivenIdentity>(std::move(email), std::move(workspace));
}

// A few turns of the event loop, for what should not happen.
void settle() {
  // Each turn runs a zero timer, so events already queued are handled, without waiting for real
  // time to pass. Work that waits on a FakeClock or on a gate does not move on here.
  QEventLoop loop;
  for (int i = 0; i < 50; ++i) {
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Gives up after 2000 turns of about a millisecond each and returns without failing, so the caller
// has to check the condition itself afterwards.
void spinUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  for (int i = 0; i < 2000 && !done(); ++i) {
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// A dialog host whose dialog stays open until the test answers it or the page closes it.
class HeldDialogs : public DialogHost {
 public:
  QList<ModalRequest> opened;
  // Turns null by itself when the dialog object is deleted, which is how the tests see that the
  // page closed it.
  QPointer<QObject> dialog;
  // Stays empty when the dialog goes away without a reply, so open() then returns the same result
  // as a dismissal.
  std::optional<QVariant> answer;
  async_detail::Signal done;
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  // Hands the page a bare object as its dialog and waits without a time limit. Two things end the
  // wait: reply(), or the object being destroyed. Without the connection to destroyed, a page that
  // closed its dialog would leave this coroutine waiting for good.
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    opened << request;
    auto* d = new QObject;
    dialog = d;
    if (request.prepare) request.prepare(d);
    QObject::connect(d, &QObject::destroyed, &done, &async_detail::Signal::fired);
    co_await waitForSignal(&done, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return answer;
  }
  void reply(std::optional<QVariant> a) {
    // The answer is stored before the signal fires, because open() reads it as soon as it resumes.
    answer = std::move(a);
    Q_EMIT done.fired();
  }
};

// Base of the page tests: keeps preferences, identity, scripted replies and dialogs in memory and
// records what the page sends and opens. Tests change these members and then call page(); the
// members outlive the page, which the lambdas holding this need.
class CashBankPage : public ::testing::Test {
 protected:
  void SetUp() override { PreferencesStore::setInstance(&prefs); }
  // The instance points at a member of this fixture, so it has to be cleared before the fixture
  // goes away.
  void TearDown() override { PreferencesStore::setInstance(nullptr); }

  // The page over the script, its store on this test's preferences and identity.
  std::unique_ptr<CashBankLedgerScreenState> page(bool fullLedger = false) {
    // Services and dialogs are set before openWith, because openWith starts the first read and may
    // soon ask a question. The result is not loaded yet; callers spin until it is.
    auto s = std::make_unique<CashBankLedgerScreenState>();
    auto services = std::make_shared<ScriptedLedgerServices>();
    services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
    // Records the guid and returns at once, so the page's opening state ends directly. Tests that
    // need it to last put in their own services.
    services->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      openedVouchers << r.voucherGuid;
      co_return;
    };
    services->onOpen = [this](QString id, QVariantMap p) { openedPages << qMakePair(id, p); };
    services->onTopmost = [](const QObject*) { return true; };
    s->setServices(services);
    s->setDialogs(&dialogs);
    // Makes a new Api object for each page. That matters because the page compares Api objects
    // when it is opened again.
    s->openWith(scope(), QStringLiteral("Sahyadri Traders"), QStringLiteral("HDFC Bank"),
                std::make_shared<const CashBankLedgerApi>(script.route()), fullLedger);
    return s;
  }
  // The requests of one name in the order they were sent, as copies, so later traffic does not
  // change a list already taken.
  std::vector<Sent> sentNamed(const char* name) const {
    std::vector<Sent> out;
    for (const Sent& s : *script.sent)
      if (s.name == QLatin1String(name)) out.push_back(s);
    return out;
  }
  // Finds the saved type by its key prefix, so the tests need not know how the rest of the key is
  // made. Empty means that nothing is saved.
  std::optional<QString> stored() {
    for (const QString& k : prefs.keys())
      if (k.startsWith(BankAccountTypeStore::kKeyPrefix)) return prefs.text(k);
    return std::nullopt;
  }

  MemoryPreferencesStore prefs;
  std::shared_ptr<QString> email = std::make_shared<QString>(QStringLiteral("owner@example.com"));
  std::shared_ptr<QString> workspace = std::make_shared<QString>(QStringLiteral("ws-1"));
  // The script reads this at each clue request, so a test can change it up to the moment the page
  // asks.
  bool suggest = true;
  // Requests other than the clue get a snapshot, so tests that read the full ledger or a voucher
  // must replace the answer.
  Script script{[this](const QString& name, const Json& p) {
    if (name == QStringLiteral("getFinalBankAccountTypeClue")) return clueReply(suggest);
    return snapshotFor(p);
  }};
  ScriptedDialogs dialogs;
  QStringList openedVouchers;
  QList<QPair<QString, QVariantMap>> openedPages;
};

TEST_F(CashBankPage, ACreditClosingAsksOnceAndYesReadsTheLedgerAsCcOd) {
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(true); };
  auto s = page();
  // The plain read finishes as Loaded too, so the status alone would stop the wait too early; the
  // second read has to be there as well.
  spinUntil([&] { return sentNamed("getFinalCashBankLedgerSnapshot").size() >= 2 && s->status() == ScreenState::Status::Loaded; });
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened[0].properties.value(QStringLiteral("title")).toString(), QStringLiteral("Is this a CC / OD account?"));
  const auto reads = sentNamed("getFinalCashBankLedgerSnapshot");
  // Nothing was saved at the first read, so it must leave the type out. The answer "yes" is what
  // puts "cc" on the second.
  EXPECT_FALSE(reads[0].params.contains("bank_account_type"));
  EXPECT_EQ(reads[1].params["bank_account_type"], "cc");
  EXPECT_EQ(stored(), QStringLiteral("cc"));
  EXPECT_TRUE(s->showsCcView());
  EXPECT_EQ(s->ccView()->heroLabel(), QStringLiteral("Overdraft used"));
  // Entry 2 of the menu is CC / OD and entry 1 is the bank account; the tick marks the saved one.
  EXPECT_EQ(s->accountMenu()[2], QStringLiteral("✓ CC / OD account"));
}

TEST_F(CashBankPage, DismissingStoresNothingAndTheNextLoadAsksAgain) {
  // No answer is scripted, so the dialog comes back dismissed.
  auto s = page();
  spinUntil([&] { return dialogs.opened.size() == 1; });
  settle();  // let the dismissal settle
  EXPECT_FALSE(stored());
  run(s->load());
  spinUntil([&] { return dialogs.opened.size() == 2; });
  EXPECT_EQ(dialogs.opened.size(), 2);
  // One snapshot per load: unlike an answer, a dismissal does not make the page read again.
  EXPECT_EQ(sentNamed("getFinalCashBankLedgerSnapshot").size(), 2u);
}

TEST_F(CashBankPage, BankAccountSendsNoTypeAndTallyGroupingRemovesTheChoice) {
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(false); };
  auto s = page();
  // Answering "no" saves "bank" and reads the ledger once more, so the wait covers both the stored
  // value and the second request.
  spinUntil([&] { return stored() == QStringLiteral("bank") && sentNamed("getFinalCashBankLedgerSnapshot").size() == 2; });
  spinUntil([&] { return !s->loading(); });
  EXPECT_EQ(stored(), QStringLiteral("bank"));
  // "bank" is kept on this device and not sent; the request looks the same as before the choice.
  EXPECT_FALSE(sentNamed("getFinalCashBankLedgerSnapshot")[1].params.contains("bank_account_type"));
  EXPECT_EQ(s->accountMenu()[1], QStringLiteral("✓ Bank account"));
  EXPECT_EQ(dialogs.opened.size(), 1);  // a saved type is not asked about
  // Saving no type removes the stored entry, and the menu loses its tick.
  run(s->saveAccountType(std::nullopt));
  EXPECT_FALSE(stored());
  EXPECT_EQ(s->accountMenu()[1], QStringLiteral("Bank account"));
}

TEST_F(CashBankPage, ADebitClosingOrNoSuggestionIsNeverAsked) {
  // The clue would suggest CC/OD, so the debit closing alone is what keeps the question away.
  script.answer = [](const QString& name, const Json& p) {
    return name == QStringLiteral("getFinalBankAccountTypeClue") ? clueReply(true) : snapshotFor(p, "Dr");
  };
  auto s = page();
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  settle();
  EXPECT_TRUE(dialogs.opened.isEmpty());
  // The page does not even send for the clue when the closing is on the debit side.
  EXPECT_TRUE(sentNamed("getFinalBankAccountTypeClue").empty());
}

TEST_F(CashBankPage, AStoreSlowerThanHalfASecondLoadsPlainWithItsMessage) {
  FakeClock clock;
  // The clock stands still unless the test moves it, which makes the order of the time limit and
  // the slow e-mail certain.
  clock.setAutoAdvance(false);
  ScopedClock scoped(clock);
  auto s = std::make_unique<CashBankLedgerScreenState>();
  auto services = std::make_shared<ScriptedLedgerServices>();
  // The e-mail comes slowly.
  const auto slow = std::make_shared<const GivenIdentity>(std::make_shared<QString>(QStringLiteral("owner@example.com")), workspace,
                                                          std::chrono::milliseconds(600));
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, slow);
  services->onTopmost = [](const QObject*) { return true; };
  s->setServices(services);
  s->setDialogs(&dialogs);
  s->openWith(scope(), {}, {}, std::make_shared<const CashBankLedgerApi>(script.route()), false);
  settle();
  EXPECT_TRUE(script.sent->empty());  // still working out the key
  // At 500 ms the page gives up on the saved type and reads the ledger without it. The e-mail is
  // still 100 ms away.
  clock.advance(std::chrono::milliseconds(500));
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  clock.advance(std::chrono::milliseconds(200));  // the late key is dropped
  // The clock now stands at 700 ms, past the e-mail's 600. The message is still there, so the late
  // answer did not replace it.
  EXPECT_EQ(s->accountTypeMessage(), QStringLiteral("Saved account type could not be read."));
  EXPECT_FALSE(sentNamed("getFinalCashBankLedgerSnapshot")[0].params.contains("bank_account_type"));
  settle();
  // The closing is on the credit side and the clue would suggest CC/OD, yet a page that could not
  // read its saved type does not ask for one.
  EXPECT_TRUE(dialogs.opened.isEmpty());
}

TEST_F(CashBankPage, ASaveAfterAnotherUserSignedInFails) {
  suggest = false;
  auto s = page();
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  *email = QStringLiteral("clerk@example.com");
  run(s->saveAccountType(QStringLiteral("cc")));
  EXPECT_EQ(s->accountTypeMessage(), QStringLiteral("Account type was not saved. Please try again."));
  EXPECT_FALSE(stored());
}

TEST_F(CashBankPage, FullLedgerPagesAreCheckedAsAWhole) {
  struct Case {
    const char* what;
    std::function<Json(const Json&)> second;
    bool fails;
  };
  // The first page is v0 to v2 with fingerprint f1. A good second page starts at v3 and keeps f1;
  // the page from v2 repeats a voucher, and f2 stands for other books. The number 250 is accepted
  // where text is usual, but a credit that is not there at all fails the page.
  const std::vector<Case> cases = {
      {"a further page", [](const Json& p) { return fullLedgerPage(p, 3, 2, false); }, false},
      {"a repeated voucher", [](const Json& p) { return fullLedgerPage(p, 2, 2, false); }, true},
      {"other books", [](const Json& p) { return fullLedgerPage(p, 3, 2, false, "f2"); }, true},
      {"a debit sent as the number 250",
       [](const Json& p) { return with(fullLedgerPage(p, 3, 2, false), "/entries/rows/0/debit", Json(250)); }, false},
      {"a missing credit",
       [](const Json& p) { return with(fullLedgerPage(p, 3, 2, false), "/entries/rows/0/credit", "<absent>"); }, true},
      {"a row of another ledger",
       [](const Json& p) { return with(fullLedgerPage(p, 3, 2, false), "/entries/rows/1/ledger_guid", "led-2"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A request that carries a continuation is the one for the second page.
    script.answer = [&c](const QString&, const Json& p) {
      return p.contains("continuation") ? c.second(p) : fullLedgerPage(p, 0, 3, true);
    };
    // Each case gets a new page, so a failure in one does not carry over to the next.
    auto s = page(true);
    spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
    ASSERT_EQ(s->voucherRows().size(), 3u);
    EXPECT_TRUE(s->canLoadMore());
    run(s->load(true));
    // One bad row fails the load as a whole; the page does not keep the good rows beside it.
    EXPECT_EQ(s->status() == ScreenState::Status::Failed, c.fails);
    if (!c.fails) {
      EXPECT_EQ(s->voucherRows().size(), 5u);
      EXPECT_FALSE(s->canLoadMore());
    }
    // The list of requests grows over all cases, so the last one belongs to this case. It must
    // send back the offset that the first page gave.
    EXPECT_EQ(sentNamed("getFinalCashBankLedger").back().params["continuation"], Json({{"offset", 3}}));
  }
}

TEST_F(CashBankPage, ANewPeriodMidLoadDropsTheLateReplyAndClosesTheDialog) {
  HeldDialogs held;
  auto gate = std::make_shared<async_detail::Signal>();
  auto s = std::make_unique<CashBankLedgerScreenState>();
  auto services = std::make_shared<ScriptedLedgerServices>();
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
  services->onTopmost = [](const QObject*) { return true; };
  s->setServices(services);
  s->setDialogs(&held);
  auto log = std::make_shared<std::vector<Sent>>();
  bool holdNext = false;
  // Snapshots wait at the gate while holdNext is set, and the clue never does. The request is
  // logged before the wait, and the flag is read when the request arrives, so clearing it later
  // does not release a read already held.
  CallRoutePtr route = makeCallRoute([&, log, gate](QString name, Json p) -> QCoro::Task<Json> {
    log->push_back({name, p});
    if (name == QStringLiteral("getFinalBankAccountTypeClue")) co_return clueReply(true);
    if (holdNext) co_await waitForSignal(gate.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return snapshotFor(p);
  });
  s->openWith(scope(), {}, {}, std::make_shared<const CashBankLedgerApi>(route), false);
  spinUntil([&] { return held.opened.size() == 1; });
  ASSERT_TRUE(held.dialog);
  holdNext = true;
  // The dialog belongs to the load that the new period replaces, so the page has to close it.
  s->pickPeriod(QStringLiteral("20240401"), QStringLiteral("20240930"));
  spinUntil([&] { return !held.dialog; });
  EXPECT_FALSE(held.dialog) << "the old load's dialog closes";
  // A second period is picked while the read for the first is still held, so two replies are now
  // outstanding.
  s->pickPeriod(QStringLiteral("20241001"), QStringLiteral("20250331"));
  settle();
  holdNext = false;
  // One signal wakes both waiting reads. If the page took whichever came last or first without
  // checking, the period shown would depend on their order.
  Q_EMIT gate->fired();  // both held replies come back now, the older one first
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  // The reply echoes its request, so to_date 20250331 shows that the second pick won.
  EXPECT_EQ(json::textAt(json::member(*s->reply(), "selections"), "to_date"), QStringLiteral("20250331"));
  EXPECT_FALSE(stored());
}

TEST_F(CashBankPage, TapsWhileAVoucherOpensDoNothing) {
  suggest = false;
  auto gate = std::make_shared<async_detail::Signal>();
  // The voucher check's reply repeats the guid asked for, with the same ledger and period; that is
  // what the page compares before it opens the voucher.
  script.answer = [](const QString& name, const Json& p) {
    if (name == QStringLiteral("getFinalCashBankLedgerVoucher"))
      return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"period_from", "20240401"}, {"period_to", "20250331"},
                  {"exact_voucher_guid", p["voucher_guid"]}, {"state", "available"},
                  {"rows", {{{"voucher_guid", p["voucher_guid"]}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"}}}}};
    return fullLedgerPage(p, 0, 3, false);
  };
  auto s = page(true);
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  auto services = std::make_shared<ScriptedLedgerServices>();
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
  // Opening waits at the gate, so the page stays in its opening state until the test lets go.
  services->onOpenVoucher = [this, gate](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
    openedVouchers << r.voucherGuid;
    co_await waitForSignal(gate.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
  };
  s->setServices(services);
  s->openVoucherTapped(QStringLiteral("v1"));
  spinUntil([&] { return openedVouchers.size() == 1; });
  EXPECT_TRUE(s->openingVoucher());
  s->openVoucherTapped(QStringLiteral("v2"));
  settle();
  EXPECT_EQ(openedVouchers, QStringList{QStringLiteral("v1")});
  // The second tap is stopped before the check is sent, not just before the voucher opens.
  EXPECT_EQ(sentNamed("getFinalCashBankLedgerVoucher").size(), 1u);
  Q_EMIT gate->fired();
  spinUntil([&] { return !s->openingVoucher(); });
  EXPECT_FALSE(s->openingVoucher());

  // A voucher the check refuses gives the snack bar, gone after 4 s of the clock.
  script.answer = [](const QString& name, const Json& p) {
    // An empty object lacks the fields the check compares, so it stands for a refusal.
    return name == QStringLiteral("getFinalCashBankLedgerVoucher") ? Json::object() : fullLedgerPage(p, 0, 3, false);
  };
  FakeClock clock;
  clock.setAutoAdvance(false);
  // Put in place before the tap, so that the snack bar's 4 seconds run on this clock.
  ScopedClock scoped(clock);
  s->openVoucherTapped(QStringLiteral("v2"));
  spinUntil([&] { return !s->snackText().isEmpty(); });
  EXPECT_EQ(s->snackText(), QStringLiteral("This voucher could not be opened. Refresh the ledger and try again."));
  // 3900 ms is just short of the 4 seconds and the text must still show; another 200 ms makes 4100
  // and it must be gone.
  clock.advance(std::chrono::milliseconds(3900));
  settle();
  EXPECT_FALSE(s->snackText().isEmpty());
  clock.advance(std::chrono::milliseconds(200));
  spinUntil([&] { return s->snackText().isEmpty(); });
  EXPECT_TRUE(s->snackText().isEmpty());
}

TEST_F(CashBankPage, TheSnapshotRowsAndTheirDoors) {
  suggest = false;
  auto s = page();
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  EXPECT_EQ(s->title(), QStringLiteral("Bank ledger"));
  EXPECT_EQ(s->negativeCaption(), QStringLiteral("Negative book balance"));
  ASSERT_EQ(s->story()->rowCount(), 4);
  // Both calls end in onOpen, which notes the page id and its properties and opens nothing.
  s->openFullLedger();
  s->openGroups(QStringLiteral("payments"));
  ASSERT_EQ(openedPages.size(), 2);
  EXPECT_TRUE(openedPages[0].second.value(QStringLiteral("fullLedger")).toBool());
  // The name came from openWith and has to travel on, so the full ledger can show it.
  EXPECT_EQ(openedPages[0].second.value(QStringLiteral("ledgerName")).toString(), QStringLiteral("HDFC Bank"));
  EXPECT_EQ(openedPages[1].first, QStringLiteral("ledgerPartyMonthDrill"));
  // A rebuild with the same scope, api and mode reads nothing again.
  const size_t sent = script.sent->size();
  auto api = std::make_shared<const CashBankLedgerApi>(script.route());
  // The scope is equal, but the Api is another object, which the page takes as a new source.
  s->openWith(scope(), {}, {}, api, false);
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  EXPECT_EQ(script.sent->size(), sent + 2);  // another api object reads again (the snapshot and its clue)
  // Now scope, Api and mode are all as before, so the count must not move.
  s->openWith(scope(), {}, {}, api, false);
  settle();
  EXPECT_EQ(script.sent->size(), sent + 2);
}

TEST_F(CashBankPage, APickedPeriodReadsTheLedgerForIt) {
  suggest = false;
  auto s = page();
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  // The picker's answer is a map with both dates in yyyyMMdd form and the key of the choice.
  dialogs.answerDialog = [](const ModalRequest&) {
    return std::optional<QVariant>(QVariantMap{{QStringLiteral("fromYmd"), QStringLiteral("20240701")},
                                               {QStringLiteral("toYmd"), QStringLiteral("20240930")},
                                               {QStringLiteral("key"), QStringLiteral("custom")}});
  };
  run(s->changePeriodFlow());
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  const auto reads = sentNamed("getFinalCashBankLedgerSnapshot");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[1].params["from_date"], "20240701");
  EXPECT_EQ(reads[1].params["to_date"], "20240930");
  EXPECT_EQ(s->periodText(), QStringLiteral("01-Jul-2024 – 30-Sep-2024"));
  // A dismissed picker gives an empty result; the page keeps its period and sends nothing.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };  // dismissed
  run(s->changePeriodFlow());
  EXPECT_EQ(sentNamed("getFinalCashBankLedgerSnapshot").size(), 2u);
}

// The openers' properties make each page in snapshot mode over the given scope, names and Api.
TEST_F(CashBankPage, TheOpenersPropertiesOpenEachPageOnItsApi) {
  suggest = false;
  const CustomerSnapshotScope asked{QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20240401"),
                                    QStringLiteral("20250331")};
  CashBankLedgerScreenState cash;
  auto services = std::make_shared<ScriptedLedgerServices>();
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
  cash.setServices(services);
  // Opens the page from the property map alone, so a key that the opener and the page spell
  // differently shows up here as a lost scope or name.
  cash.open(cashBankSnapshotProperties(std::make_shared<const CashBankLedgerApi>(script.route()), QStringLiteral("Sahyadri"),
                                       QStringLiteral("HDFC Bank"), asked));
  spinUntil([&] { return cash.status() == ScreenState::Status::Loaded; });
  EXPECT_FALSE(cash.fullLedger());
  EXPECT_TRUE(cash.currentScope().sameAs(asked));
  EXPECT_EQ(cash.companyName(), QStringLiteral("Sahyadri"));
  ASSERT_EQ(sentNamed("getFinalCashBankLedgerSnapshot").size(), 1u);
  EXPECT_EQ(sentNamed("getFinalCashBankLedgerSnapshot")[0].params["from_date"], "20240401");

  ExpenseLedgerScreenState expense;
  // The reply is too thin for a real page. That is enough here, as this half looks at the request
  // and the name, and so it waits for the request and not for Loaded.
  Script expenseScript{[](const QString&, const Json& p) { return Json{{"page_id", "x"}, {"selections", p}}; }};
  expense.open(expenseSnapshotProperties(std::make_shared<const ExpenseLedgerApi>(expenseScript.route()),
                                         QStringLiteral("Sahyadri"), QStringLiteral("Shop Rent"), asked));
  spinUntil([&] { return !expenseScript.sent->empty(); });
  ASSERT_EQ(expenseScript.sent->size(), 1u);
  EXPECT_EQ(expenseScript.sent->front().name, QStringLiteral("getFinalExpenseLedgerSnapshot"));
  EXPECT_EQ(expenseScript.sent->front().params["ledger_guid"], "led-1");
  EXPECT_EQ(expense.ledgerName(), QStringLiteral("Shop Rent"));
}

// The CC/OD view's activity.

Json ccReply(int rows, std::optional<Json> continuation, int count) {
  // Asking with type "cc" makes snapshotFor add the block that the rows go into. The rows get the
  // guids a0, a1 and so on.
  Json r = snapshotFor(Json{{"bank_account_type", "cc"}});
  r["bank_cc"]["latest_activity"] = Json::array();
  for (int i = 0; i < rows; ++i)
    r["bank_cc"]["latest_activity"].push_back({{"company_guid", "co-1"}, {"ledger_guid", "led-1"},
                                               {"voucher_guid", "a" + std::to_string(i)}, {"label", "x"},
                                               {"date", "20240501"}, {"amount", "1"}});
  r["bank_cc"]["voucher_count"] = count;
  // An empty optional leaves the field out, while Json() writes a null. Both are tried, because a
  // reply may mark its end either way.
  if (continuation) r["bank_cc"]["activity_continuation"] = *continuation;
  return r;
}

TEST(BankCcView, UnpagedRowsShowFiveAtATime) {
  BankCcSnapshotViewState view;
  // All 12 rows are in the reply and there is no continuation, so loadMore has nothing to fetch
  // and just uncovers the next rows.
  view.setReply(std::make_shared<const Json>(ccReply(12, std::nullopt, 12)));
  std::vector<size_t> shown{view.activityRows().size()};
  // The button's text is empty once all rows show, which ends the loop: 5, then 10, then the
  // remaining 2.
  while (!view.pagingButton().isEmpty()) {
    run(view.loadMore());
    shown.push_back(view.activityRows().size());
  }
  EXPECT_EQ(shown, (std::vector<size_t>{5, 10, 12}));
  // A null continuation must mean the same as none, and three rows fit without a button.
  view.setReply(std::make_shared<const Json>(ccReply(3, Json(), 3)));
  EXPECT_EQ(view.activityRows().size(), 3u);
  EXPECT_TRUE(view.pagingButton().isEmpty());
}

TEST(BankCcView, PagedActivityFailsChangesAndSendsOneRequestAtATime) {
  auto gate = std::make_shared<async_detail::Signal>();
  int requests = 0;
  Json page;
  bool changed = false;
  BankCcSnapshotViewState view;
  // Waits after counting the request, then reads page and changed when it resumes, so the test can
  // set both while a request is in flight.
  view.setPageLoader(ccPages([&, gate](Json) -> QCoro::Task<Json> {
    ++requests;
    co_await waitForSignal(gate.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    // This exception is told apart from other failures: the rows on show are out of date, so the
    // view offers a refresh instead of a retry.
    if (changed) throw BankCcActivityChanged();
    co_return Json(page);  // a copy: co_return moves from an lvalue
  }));
  const Json cont{{"offset", 5}};
  view.setReply(std::make_shared<const Json>(ccReply(5, cont, 7)));
  EXPECT_EQ(view.pagingButton(), QStringLiteral("Load more"));
  // Starts as rows a0 to a6 and loses the first five below, leaving a5 and a6. The count of 8
  // disagrees with the 7 of the first reply and with the 5 + 2 rows, so this page must be refused.
  page = Json{{"latest_activity", ccReply(7, std::nullopt, 8)["bank_cc"]["latest_activity"]}, {"voucher_count", 8},
              {"continuation", nullptr}};
  for (int i = 0; i < 5; ++i) page["latest_activity"].erase(0);
  view.pagingTapped();
  view.pagingTapped();  // a second quick tap
  settle();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(view.pagingButton(), QStringLiteral("Loading…"));
  Q_EMIT gate->fired();
  spinUntil([&] { return view.pagingButton() == QStringLiteral("Retry"); });
  EXPECT_EQ(view.pagingLine(), QStringLiteral("More entries could not be loaded. Please retry."));
  EXPECT_FALSE(view.activityChanged());

  // With the count back at 7, the same two rows are accepted on the retry.
  page["voucher_count"] = 7;
  view.pagingTapped();
  spinUntil([&] { return requests == 2; });
  Q_EMIT gate->fired();
  spinUntil([&] { return view.activityRows().size() == 7; });
  EXPECT_EQ(view.activityRows().size(), 7u);
  EXPECT_TRUE(view.pagingButton().isEmpty());

  changed = true;
  // The new reply drops the view back to its first five rows, ready for the third request.
  view.setReply(std::make_shared<const Json>(ccReply(5, cont, 7)));
  EXPECT_EQ(view.activityRows().size(), 5u);
  int refreshes = 0;
  QObject::connect(&view, &BankCcSnapshotViewState::refreshAsked, [&] { ++refreshes; });
  view.pagingTapped();
  spinUntil([&] { return requests == 3; });
  Q_EMIT gate->fired();
  spinUntil([&] { return view.activityChanged(); });
  EXPECT_EQ(view.pagingButton(), QStringLiteral("Refresh snapshot"));
  // In this state the tap emits refreshAsked for the owner to act on; the view itself sends no
  // request.
  view.pagingTapped();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(requests, 3);
}

// The real page.

class CashBankPageView : public CashBankPage {
 protected:
  // Runs the base set-up first, then registers the screens with services over this fixture's
  // store, so the page made through ScreenRegistry uses them.
  void SetUp() override {
    CashBankPage::SetUp();
    auto services = std::make_shared<ScriptedLedgerServices>();
    services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
    services->onOpenVoucher = [](QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) -> QCoro::Task<void> { co_return; };
    services->onOpen = [](QString, QVariantMap) {};
    registerLedgerSnapshotScreens(services);
  }
  void TearDown() override {
    // applyLook changes settings that outlive a test, so they are put back here for whichever test
    // follows.
    plainLook();
    CashBankPage::TearDown();
  }
  // Builds the page the way the program does, from the registry's view and set-up with a property
  // map. A route passed in replaces the script; without one the fixture's script answers.
  QObject* load(QmlHarness& h, QSize size, bool fullLedger = false, const CallRoutePtr& route = nullptr) {
    const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")},
                            {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
                            {QStringLiteral("fromDate"), QStringLiteral("20240401")},
                            {QStringLiteral("toDate"), QStringLiteral("20250331")},
                            {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                            {QStringLiteral("ledgerName"), QStringLiteral("HDFC Bank")},
                            {QStringLiteral("fullLedger"), fullLedger},
                            {QStringLiteral("rpc"), QVariant::fromValue(route ? route : script.route())}};
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::cashBankLedgerSnapshot), props, size,
                           ScreenRegistry::setupFor(ScreenIds::cashBankLedgerSnapshot));
    h.settleLayout();
    h.settle(80);
    return root;
  }
  // The page's state object, through its QML property. It gives null if the property holds
  // something else.
  static CashBankLedgerScreenState* stateOf(QObject* root) {
    return qobject_cast<CashBankLedgerScreenState*>(root->property("screenState").value<QObject*>());
  }
  void shoot(QmlHarness& h, const QString& name) {
    h.settle(120);
    expectReadableShot(h, name);
  }
};

// Declared here for the retry test; the body stands in a later block of this namespace.
void tapItem(QmlHarness& h, QQuickItem* item);

TEST_F(CashBankPageView, ThePageShowsItsFiguresAndRetriesAfterAFailure) {
  suggest = false;
  bool failing = true;
  int reads = 0;
  // Clue requests are not counted, so reads holds ledger reads alone. The failing flag is looked
  // at on each request, which lets the same route recover later.
  CallRoutePtr route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    if (name != QStringLiteral("getFinalBankAccountTypeClue")) ++reads;
    if (failing) throw FormatError(QStringLiteral("down"));
    co_return name == QStringLiteral("getFinalBankAccountTypeClue") ? clueReply(false) : snapshotFor(p);
  });
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, QSize(390, 844), false, route);
  ASSERT_TRUE(root);
  CashBankLedgerScreenState* state = stateOf(root);
  h.settleUntil([&] { return state->status() == ScreenState::Status::Failed; });
  h.settleLayout();
  // One button worded as the failure, no separate sentence; tapping it reads the ledger again.
  auto* retry = qobject_cast<QQuickItem*>(h.find(QStringLiteral("ledgerRetry")));
  ASSERT_TRUE(retry);
  EXPECT_TRUE(retry->isVisible());
  EXPECT_EQ(retry->property("text").toString(), QStringLiteral("This ledger could not be read. Retry"));
  EXPECT_FALSE(qobject_cast<QQuickItem*>(h.find(QStringLiteral("ledgerFailed")))->isVisible());
  shoot(h, QStringLiteral("cash_bank_snapshot_failed"));
  // Taken after the failure, so the check below measures what the tap alone caused.
  const int before = reads;
  failing = false;
  tapItem(h, retry);
  h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
  // Exactly one more: the retry button must not start two reads.
  EXPECT_EQ(reads, before + 1);
  h.settle(50);
  EXPECT_EQ(h.find(QStringLiteral("ledger-closing-hero"))->property("text").toString(), state->closingCompact());
  EXPECT_FALSE(state->closingCompact().isEmpty());
  EXPECT_TRUE(h.find(QStringLiteral("accountTypeMenuButton"))->property("visible").toBool());
  // QML reports broken bindings and missing properties as warnings and carries on, so they are
  // checked here on purpose.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CashBankPageView, Screenshots) {
  for (const auto& [dark, size, scale] : pageLooks()) {
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    suggest = false;
    // Set again for each look, because the full ledger part below leaves its own answer behind.
    script.answer = [this](const QString& name, const Json& p) {
      if (name == QStringLiteral("getFinalBankAccountTypeClue")) return clueReply(suggest);
      return snapshotFor(p);
    };
    {
      // The block ends the first page and its window before the full ledger is loaded.
      QmlHarness h;
      h.stepAnimations();
      QObject* root = load(h, size);
      ASSERT_TRUE(root);
      h.settleUntil([&] { return stateOf(root)->status() == ScreenState::Status::Loaded; });
      shoot(h, QStringLiteral("cash_bank_snapshot") + tail);
      // Saving the type makes the page read again, and the script answers that request with the CC
      // block.
      run(stateOf(root)->saveAccountType(QStringLiteral("cc")));
      h.settleUntil([&] { return stateOf(root)->showsCcView(); });
      shoot(h, QStringLiteral("cash_bank_cc") + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    prefs.keys();
    // The saved "cc" would otherwise make the next look start in the CC view instead of the plain
    // snapshot.
    for (const QString& k : prefs.keys()) prefs.remove(k);
    script.answer = [](const QString&, const Json& p) { return fullLedgerPage(p, 0, 4, true); };
    {
      QmlHarness h;
      h.stepAnimations();
      QObject* root = load(h, size, true);
      ASSERT_TRUE(root);
      h.settleUntil([&] { return stateOf(root)->status() == ScreenState::Status::Loaded; });
      shoot(h, QStringLiteral("cash_bank_full_ledger") + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace cash_bank_ledger_screen_test

namespace cash_bank_ledger_screen_test {

// The texts the page shows, every visible text item under the root.
QStringList shownTexts(QQuickItem* item) {
  QStringList out;
  // A hidden item ends the walk for its whole subtree, so text inside a folded section is not
  // listed.
  if (!item || !item->isVisible()) return out;
  // Other items have a text property too, buttons for one. Limiting this to QQuickText keeps a
  // button's caption from being listed twice.
  if (item->metaObject()->indexOfProperty("text") >= 0 && item->inherits("QQuickText"))
    out << item->property("text").toString();
  for (QQuickItem* child : item->childItems()) out << shownTexts(child);
  return out;
}

void tapItem(QmlHarness& h, QQuickItem* item) {
  // Taps the item and lets the page handle it for a moment. The item must be inside the window, so
  // callers scroll to it first where needed.
  sendTapAt(item);
  h.settle(30);
}

// The items under `item` whose object name starts with `prefix`.
std::vector<QQuickItem*> itemsNamed(QQuickItem* item, const QString& prefix) {
  std::vector<QQuickItem*> out;
  if (!item) return out;
  // isVisible() also takes the parents into account, so an item under a hidden parent is left out
  // although the walk still goes there.
  if (item->objectName().startsWith(prefix) && item->isVisible()) out.push_back(item);
  for (QQuickItem* child : item->childItems())
    for (QQuickItem* found : itemsNamed(child, prefix)) out.push_back(found);
  return out;
}

// The full ledger makes only the cards in sight, and "Load more" adds the next hundred without making the
// cards already there again.
TEST_F(CashBankPageView, TheFullLedgerMakesOnlyTheCardsInSight) {
  // The first page holds v0 to v99 and the second v100 to v199, matching the offset of 100 that
  // fullLedgerPage hands out.
  script.answer = [](const QString&, const Json& p) {
    return p.contains("continuation") ? fullLedgerPage(p, 100, 100, false) : fullLedgerPage(p, 0, 100, true);
  };
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, QSize(390, 844), true);
  ASSERT_TRUE(root);
  CashBankLedgerScreenState* state = stateOf(root);
  h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
  h.settle(50);
  ASSERT_EQ(state->voucherRows().size(), 100u);
  const std::vector<QQuickItem*> before = itemsNamed(h.window()->contentItem(), QStringLiteral("cash-bank-voucher-"));
  ASSERT_FALSE(before.empty());
  // A hundred vouchers are loaded but fewer than 20 cards exist, so the list makes its cards as
  // they are needed.
  EXPECT_LT(before.size(), 20u);
  EXPECT_EQ(before.front()->objectName(), QStringLiteral("cash-bank-voucher-v0"));
  state->loadMoreTapped();
  h.settleUntil([&] { return state->voucherRows().size() == 200u; });
  h.settle(50);
  const std::vector<QQuickItem*> after = itemsNamed(h.window()->contentItem(), QStringLiteral("cash-bank-voucher-"));
  EXPECT_EQ(after.size(), before.size());
  // Comparing the pointers shows that the first card is the same object; a rebuilt list would show
  // the same text in a new item.
  EXPECT_EQ(after.front(), before.front());
  EXPECT_FALSE(state->canLoadMore());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Each full-ledger figure the reply explains has an info button; a tap opens its label and explanation with
// "Close", and does not open the voucher under it. A figure without an explanation has no button.
TEST_F(CashBankPageView, FullLedgerFiguresExplainHowTheyAreWorkedOut) {
  int otherCalls = 0;
  script.answer = [&otherCalls](const QString& name, const Json& p) {
    // The page needs just its ledger read here, so any other request means that a tap went through
    // to the voucher card.
    if (name != QStringLiteral("getFinalCashBankLedger")) ++otherCalls;
    Json r = fullLedgerPage(p, 0, 2, false);
    // Without this explanation the Credit figure must have no button, while Debit beside it keeps
    // its own.
    r["entries"]["explanations"].erase("rows.credit");
    return r;
  };
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, QSize(390, 844), true);
  ASSERT_TRUE(root);
  CashBankLedgerScreenState* state = stateOf(root);
  h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
  h.settleLayout();
  h.settle(50);
  QQuickItem* content = h.window()->contentItem();
  EXPECT_TRUE(itemsNamed(content, QStringLiteral("figureInfo-Credit")).empty());
  // The closing line includes the amount and is part of the button's object name, so it is taken
  // from the state.
  const QString closing = state->closingLine();
  ASSERT_TRUE(closing.startsWith(QStringLiteral("Closing balance · ")));
  const struct {
    QString button, title, text;
  } cases[] = {{QStringLiteral("figureInfo-Opening balance"), QStringLiteral("Opening balance"), QStringLiteral("The balance before the first day.")},
               {QStringLiteral("figureInfo-Debit"), QStringLiteral("Debit"), QStringLiteral("Money into the account.")},
               {QStringLiteral("figureInfo-Balance"), QStringLiteral("Balance"), QStringLiteral("The balance after this voucher.")},
               {QStringLiteral("figureInfo-") + closing, closing, QStringLiteral("Opening plus debits less credits.")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    // Debit and Balance have a button on each voucher card, so a search can find several; the
    // first one is used.
    const std::vector<QQuickItem*> buttons = itemsNamed(content, c.button);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.front()->property("tip").toString(), QStringLiteral("How this is worked out"));
    // The closing figure sits below the rows: the list is scrolled to it first.
    if (buttons.front()->mapToScene(QPointF(0, buttons.front()->height())).y() > h.window()->height()) {
      // Without the scroll, the tap would land outside the window and reach nothing.
      QMetaObject::invokeMethod(h.find(QStringLiteral("cashBankLedgerList")), "positionViewAtEnd");
      h.settleLayout();
    }
    tapItem(h, buttons.front());
    h.settle(80);
    QObject* dialog = h.find(QStringLiteral("figureInfoDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(h.find(QStringLiteral("figureInfoTitle"))->property("text").toString(), c.title);
    EXPECT_EQ(h.find(QStringLiteral("figureInfoText"))->property("text").toString(), c.text);
    auto* close = qobject_cast<QQuickItem*>(h.find(QStringLiteral("figureInfoClose")));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->property("text").toString(), QStringLiteral("Close"));
    if (c.title == QStringLiteral("Debit")) shoot(h, QStringLiteral("cash_bank_figure_info"));
    tapItem(h, close);
    // The dialog may be deleted or merely hidden after "Close", and either counts as closed. The
    // next case must not start before that.
    h.settleUntil([&] { QObject* d = h.find(QStringLiteral("figureInfoDialog")); return !d || !d->property("visible").toBool(); });
  }
  EXPECT_EQ(otherCalls, 0) << "an info tap opened the voucher under it";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Both "About these figures" sections start folded and open on a tap: the snapshot's lists its text
// field notes then the fixed sentence, the CC/OD view's its block's text notes; notes that are not text are skipped.
TEST_F(CashBankPageView, AboutTheseFiguresIsFoldedUntilTapped) {
  suggest = false;
  script.answer = [](const QString& name, const Json& p) {
    if (name == QStringLiteral("getFinalBankAccountTypeClue")) return clueReply(false);
    Json r = snapshotFor(p);
    // The opening note is text and the closing note is the number 3, which must be skipped and not
    // shown as "3".
    r["field_info"] = {{"opening", "Opening is the balance the day before."}, {"closing", 3}};
    // The plain reply has no CC block, and the lookup yields null there, so notes are added to CC
    // replies alone.
    if (r["bank_cc"].is_object())
      r["bank_cc"]["field_info"] = {{"hero", "Overdraft used is the debit you owe."}, {"lowest", nullptr}};
    return r;
  };
  QmlHarness h;
  h.stepAnimations();
  // The window is 4000 high, so both sections lie inside it and can be tapped without scrolling.
  QObject* root = load(h, QSize(390, 4000));
  ASSERT_TRUE(root);
  CashBankLedgerScreenState* state = stateOf(root);
  h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
  h.settleLayout();
  auto* rootItem = qobject_cast<QQuickItem*>(root);
  const QString note = QStringLiteral("Opening is the balance the day before.");
  // The fixed sentence comes after the reply's notes, so it is the last line.
  const QString fixed = state->aboutLines().constLast();
  ASSERT_TRUE(fixed.startsWith(QStringLiteral("A minus sign")));
  EXPECT_FALSE(shownTexts(rootItem).contains(note));
  EXPECT_FALSE(shownTexts(rootItem).contains(fixed));
  auto* about = qobject_cast<QQuickItem*>(h.find(QStringLiteral("cashAboutFigures")));
  ASSERT_TRUE(about);
  tapItem(h, about);
  h.settleLayout();
  QStringList texts = shownTexts(rootItem);
  EXPECT_TRUE(texts.contains(note));
  EXPECT_TRUE(texts.contains(fixed));
  // The number from field_info must not turn up as a text of its own.
  EXPECT_FALSE(texts.contains(QStringLiteral("3")));
  // A second tap folds the section again.
  tapItem(h, about);
  h.settleLayout();
  EXPECT_FALSE(shownTexts(rootItem).contains(note));

  run(state->saveAccountType(QStringLiteral("cc")));
  h.settleUntil([&] { return state->showsCcView(); });
  h.settleLayout();
  const QString ccNote = QStringLiteral("Overdraft used is the debit you owe.");
  // The null note for "lowest" is dropped, which leaves a single line.
  ASSERT_EQ(state->ccView()->aboutLines(), QStringList{ccNote});
  EXPECT_FALSE(shownTexts(rootItem).contains(ccNote));
  auto* ccAbout = qobject_cast<QQuickItem*>(h.find(QStringLiteral("ccAboutFigures")));
  ASSERT_TRUE(ccAbout);
  tapItem(h, ccAbout);
  h.settleLayout();
  EXPECT_TRUE(shownTexts(rootItem).contains(ccNote));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace cash_bank_ledger_screen_test

namespace cash_bank_ledger_screen_test {

// A period picked inside the page survives a rebuild with an equal scope and the same Api; a rebuild whose
// mode differs reads again from the page's own scope; the page's end voids a read in flight and removes an
// open account-type dialog.
TEST_F(CashBankPage, RebuildsKeepAPickedPeriodAndTheEndVoidsALateRead) {
  HeldDialogs held;
  auto gate = std::make_shared<async_detail::Signal>();
  bool hold = false;
  auto log = std::make_shared<std::vector<Sent>>();
  // Like the fixture's script, but ledger reads can be held at the gate and the full ledger has
  // its own answer. The hold and suggest flags are read at each request.
  CallRoutePtr route = makeCallRoute([&, log, gate](QString name, Json p) -> QCoro::Task<Json> {
    log->push_back({name, p});
    if (name == QStringLiteral("getFinalBankAccountTypeClue")) co_return clueReply(suggest);
    if (hold) co_await waitForSignal(gate.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return name == QStringLiteral("getFinalCashBankLedger") ? fullLedgerPage(p, 0, 3, false) : snapshotFor(p);
  });
  auto s = std::make_unique<CashBankLedgerScreenState>();
  auto services = std::make_shared<ScriptedLedgerServices>();
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
  services->onTopmost = [](const QObject*) { return true; };
  s->setServices(services);
  s->setDialogs(&held);
  suggest = false;
  const auto api = std::make_shared<const CashBankLedgerApi>(route);
  s->openWith(scope(), {}, {}, api, false);
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  s->pickPeriod(QStringLiteral("20240701"), QStringLiteral("20240930"));
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  const size_t sent = log->size();

  // Equality is judged against the scope last passed in, not the picked one. If the page compared
  // with the picked period, any rebuild around it would throw the user's choice away.
  s->openWith(scope(), {}, {}, api, false);  // an equal scope object, the same Api
  settle();
  EXPECT_EQ(log->size(), sent);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240701"));

  s->openWith(scope(), {}, {}, api, true);  // the same scope and Api, the full ledger
  spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  ASSERT_EQ(log->size(), sent + 1);
  EXPECT_EQ(log->back().name, QStringLiteral("getFinalCashBankLedger"));
  // The mode changed, so the page starts over from the scope it is given, and the pick from July
  // to September is gone.
  EXPECT_EQ(log->back().params["from_date"], "20240401") << "the picked period goes with the old page";
  EXPECT_EQ(s->voucherRows().size(), 3u);

  // The snapshot again, asking about the account type: the dialog is up when the page ends.
  suggest = true;
  s->openWith(scope(), {}, {}, api, false);
  spinUntil([&] { return held.opened.size() == 1; });
  ASSERT_TRUE(held.dialog);
  // A read held in flight when the page ends is applied nowhere.
  hold = true;
  // The retry replaces the load that asked, so its dialog closes, while its own read now waits at
  // the gate.
  s->retry();
  spinUntil([&] { return !held.dialog; });
  // Another period puts a second read at the gate, so the end has to void both.
  s->openWith(scope().withDates(QStringLiteral("20240401"), QStringLiteral("20240630")), {}, {}, api, false);
  settle();
  // Ends the page while the replies are still out. Releasing the gate afterwards lets them arrive
  // at a page that must ignore them.
  s->end();
  hold = false;
  Q_EMIT gate->fired();
  settle();
  EXPECT_FALSE(s->reply()) << "a read voided by the end is not applied";
  EXPECT_FALSE(held.dialog);
}

// The CC/OD view takes a new reply only by identity: the same reply object keeps the loaded rows; another
// voids a page in flight, shows 5 rows again and reads nothing.
TEST(BankCcView, ANewReplyVoidsAPageInFlightAndTheSameOneKeepsTheRows) {
  auto gate = std::make_shared<async_detail::Signal>();
  int requests = 0;
  // Rows a5 and a6 follow on from the a0 to a4 of the first reply, and 5 + 2 matches the count of
  // 7, so this page is accepted.
  Json page{{"latest_activity", Json::array()}, {"voucher_count", 7}, {"continuation", nullptr}};
  for (int i = 5; i < 7; ++i)
    page["latest_activity"].push_back({{"company_guid", "co-1"}, {"ledger_guid", "led-1"},
                                       {"voucher_guid", "a" + std::to_string(i)}, {"label", "x"},
                                       {"date", "20240501"}, {"amount", "1"}});
  bool holdPage = false;
  BankCcSnapshotViewState view;
  view.setPageLoader(ccPages([&, gate](Json) -> QCoro::Task<Json> {
    // The request is counted before it waits, so the test can tell that a page is in flight.
    ++requests;
    if (holdPage) co_await waitForSignal(gate.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return Json(page);
  }));
  const Json cont{{"offset", 5}};
  // Kept in a variable because the same pointer is passed in again below.
  const auto reply = std::make_shared<const Json>(ccReply(5, cont, 7));
  view.setReply(reply);
  view.pagingTapped();
  spinUntil([&] { return view.activityRows().size() == 7; });
  ASSERT_EQ(view.activityRows().size(), 7u);
  view.setReply(reply);  // the same object: kept
  EXPECT_EQ(view.activityRows().size(), 7u);

  view.setReply(std::make_shared<const Json>(ccReply(5, cont, 7)));  // an equal reply, another object
  EXPECT_EQ(view.activityRows().size(), 5u);
  EXPECT_EQ(view.pagingButton(), QStringLiteral("Load more"));
  holdPage = true;
  view.pagingTapped();
  spinUntil([&] { return requests == 2; });
  // The page asked for above is still held. The new reply has to clear the busy state as well, or
  // the button would stay on "Loading…" for a page that will not be used.
  view.setReply(std::make_shared<const Json>(ccReply(5, cont, 7)));
  EXPECT_EQ(view.pagingButton(), QStringLiteral("Load more")) << "busy is cleared";
  // The old page now arrives with two rows that would fit the new reply perfectly, so just the
  // voiding keeps them out.
  Q_EMIT gate->fired();
  settle();
  EXPECT_EQ(view.activityRows().size(), 5u) << "the voided page adds nothing";
  EXPECT_EQ(requests, 2) << "a new reply reads nothing";
}

}  // namespace cash_bank_ledger_screen_test

namespace cash_bank_ledger_screen_test {

// The page's QML passes every property it declares, so an opener that sends the yyyyMMdd keys arrives with
// empty fromDate and toDate beside them: the page reads the dates that are there.
TEST_F(CashBankPage, OpenReadsTheDatesAnOpenerSentBesideEmptyOnes) {
  suggest = false;
  CashBankLedgerScreenState s;
  auto services = std::make_shared<ScriptedLedgerServices>();
  services->givenStore = std::make_shared<const BankAccountTypeStore>(&prefs, give(email, workspace));
  services->onTopmost = [](const QObject*) { return true; };
  s.setServices(services);
  s.setDialogs(&dialogs);
  // Both spellings of the dates are present, as they are when QML passes its declared defaults.
  // The empty fromDate and toDate must not win over the filled fromYmd and toYmd.
  s.open({{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
          {QStringLiteral("fromDate"), QString()}, {QStringLiteral("toDate"), QString()},
          {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
          {QStringLiteral("fullLedger"), false}, {QStringLiteral("rpc"), QVariant::fromValue(script.route())}});
  // Waits for any final state, so a page that failed for want of dates is reported by the next
  // line instead of running into the wait's limit.
  spinUntil([&] { return s.status() != ScreenState::Status::Loading && s.status() != ScreenState::Status::Idle; });
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  const auto reads = sentNamed("getFinalCashBankLedgerSnapshot");
  // One read with the right dates: the page must not first read with the empty ones and then
  // again.
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].params["from_date"], "20240401");
  EXPECT_EQ(reads[0].params["to_date"], "20250331");
}

}  // namespace cash_bank_ledger_screen_test
