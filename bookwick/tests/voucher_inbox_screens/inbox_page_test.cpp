// The phone-voucher inbox page over a scripted inbox service: its notices and messages, the Tally check
// before a write, the list with its filters and detail, and the new-masters section; the page's words as
// tables of cases.
#include "core/clock.h"
#include "core/errors.h"
#include "core/value_notifier.h"
#include "kits/preflight_door/preflight_sheet_door.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "services/voucher_queue/queued_voucher_failure.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "widgets/company_preflight/company_preflight_sheet.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace inbox_page_test {

using namespace voucher_inbox;
using namespace voucher_inbox_page;
using testing_support::run;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;
using voucher_queue::QueueNewMaster;

const QUrl kView(QStringLiteral("qrc:/Velmora/VoucherInbox/MobileVoucherInboxScreen.qml"));
// The fixture's clock starts at this instant and ago() counts back from it, so claim ages come out
// as exact minutes whatever the time on the machine that runs the tests.
const QDateTime kNow(QDate(2024, 4, 5), QTime(10, 0), Qt::UTC);
const QString kMe = QStringLiteral("pc-me");
const QString kCo = QStringLiteral("co-1");

// kNow is in UTC, so its printed digits are UTC and the Z added by hand is correct: ago(15) gives
// 2024-04-05T09:45:00.000Z. It returns an optional so it can go straight into row() as the claim
// time.
std::optional<QString> ago(int minutes) {
  return kNow.addSecs(-60 * minutes).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// The guids here are those row() and the Screenshots sale put into their payloads. A row titled
// "Receipt · Ravi Stores" depends on vt-rcpt and l-party being found here, so change both places
// together.
const char* kMasters = R"({
  "company": {"company_name": "Acme Traders"},
  "voucher_types": [{"voucher_type_guid": "vt-sales", "name": "Sales"}, {"voucher_type_guid": "vt-rcpt", "name": "Receipt"}],
  "ledgers": [{"ledger_guid": "l-party", "name": "Ravi Stores"}, {"ledger_guid": "l-cash", "name": "Cash"},
              {"ledger_guid": "l-sales", "name": "Sales A/c"}],
  "stock_items": [{"stock_item_guid": "s-bolt", "name": "Bolt", "base_units": "Nos"}]
})";

// A receipt of `amount` from Ravi Stores, in the state the words give.
LocalInboxVoucher row(const QString& id, const QString& local, std::optional<QString> cloud, double amount = 100,
                      std::optional<QString> claimedBy = {}, std::optional<QString> claimedAt = {}) {
  // The local and cloud states are set separately because the page judges them together: "pending"
  // with "queued" is waiting, while "pending" with "fetched" and another PC's id is taken
  // elsewhere.
  LocalInboxVoucher r;
  r.remoteId = id;
  r.companyGuid = kCo;
  r.voucherDate = QStringLiteral("20240405");
  r.localStatus = local;
  r.fetchedAt = QStringLiteral("2024-04-05T09:00:00.000");
  r.cloudStatus = std::move(cloud);
  r.cloudClaimedBy = std::move(claimedBy);
  r.cloudClaimedAt = std::move(claimedAt);
  r.payload.voucherTypeGuid = QStringLiteral("vt-rcpt");
  r.payload.date = QStringLiteral("20240405");
  r.payload.partyLedgerGuid = QStringLiteral("l-party");
  // Both entries carry the same amount on opposite sides, so a row balances until a test changes
  // one of them, as the imbalance check does with 99.99 against 100.
  r.payload.entries = {QueueEntry{QStringLiteral("l-cash"), true, amount, {}, {}},
                       QueueEntry{QStringLiteral("l-party"), false, amount, {}, {}}};
  // The words "does not exist" lead the callout to say that a ledger, item or voucher type isn't
  // in Tally. Tests that need another reason overwrite this after the call.
  if (local == QLatin1String("failed")) r.errorMessage = QStringLiteral("Ledger 'X' does not exist");
  // A posted row gets both the Tally id and the written time. The bare case in CalloutsByState
  // removes both to see the title stand alone.
  if (local == QLatin1String("success")) {
    r.tallyVoucherId = QStringLiteral("163");
    r.writtenAt = QStringLiteral("2024-04-05T09:30:00.000");
  }
  return r;
}

// Without a state the master is still to be made. A refused one counts as still to be made too,
// while a created one does not, as the masters tab's "3 to make" and later "1" show.
InboxNewMaster master(const LocalInboxVoucher& r, const char* ref, const char* name, std::optional<NewMasterState> s) {
  QueueNewMaster m;
  m.ref = QString::fromLatin1(ref);
  m.kind = QStringLiteral("ledger");
  m.name = QString::fromLatin1(name);
  m.parent = QStringLiteral("Sundry Debtors");
  return InboxNewMaster{r, m, std::move(s)};
}

// Answers yes to every question, and counts them.
class YesHost final : public DialogHost {
 public:
  QCoro::Task<bool> ask(DialogQuestion q) override {
    asked << q.title;
    co_return true;
  }
  // A modal opened through this host comes back with no value. The company sheet's answer is
  // scripted in Script::sheet instead and reaches the page through preflightSheet().
  QCoro::Task<std::optional<QVariant>> open(ModalRequest) override { co_return std::nullopt; }
  QStringList asked;
};

// Tally's company list as the test sets it.
class ScriptedProbe final : public TallyCompanyPreflightService {
 public:
  // The address serves the base constructor; check() below answers from r_ and makes no use of it
  // or of the companies it is asked about.
  explicit ScriptedProbe(PreflightResult r) : TallyCompanyPreflightService(QStringLiteral("http://tally")), r_(std::move(r)) {}
  // A copy: co_return of the member itself would move it out.
  QCoro::Task<PreflightResult> check(QList<TargetCompany>) override { co_return PreflightResult(r_); }

 private:
  PreflightResult r_;
};

// What the scripted inbox service holds and answers, and what was asked of it.
struct Script {
  // Reset it to stand for no company selected. It is read again at each selectedCompanyGuid()
  // call, so a change made in the middle of an action is seen by the page's next question.
  std::optional<QString> company = kCo;
  std::vector<LocalInboxVoucher> rows;
  std::vector<InboxNewMaster> masters;
  // The arguments, as FetchNotices reads them back: whether the list holds just the user's own
  // vouchers, how many are new, and how many could not be read.
  FetchResult fetch = FetchResult::succeeded(false, 0);
  // The three hooks run inside their operation, before it answers. That is how a test sees the
  // page halfway through an action, or changes the company under it.
  std::function<void()> duringFetch;
  QList<TargetCompany> targets;
  // Left unset, the probe answers with a default PreflightResult, which the page takes as Tally
  // not being reachable. A test that names target companies must set this to get a write through.
  std::optional<PreflightResult> tally;
  std::optional<PreflightOutcome> sheet;
  // The one answer serves both writePending() and writeOne(), so set it again before switching
  // from a full write to a take-over.
  WriteResult write;
  std::function<void(const MobileVoucherInboxService::ProgressFn&)> duringWrite;
  std::function<void()> duringCreate;
  // It makes writePending() throw; the other operations ignore it.
  bool raise = false;
  // probes counts the check services made, not the calls to check(), and sheets counts the times
  // the company sheet was asked for.
  int fetches = 0, writes = 0, writeOnes = 0, probes = 0, sheets = 0;
  // The companies the latest writePending() was limited to. No value means either no limit or no
  // write yet, so check it together with writes.
  std::optional<std::set<QString>> allowed;
  QStringList messages;  // "ok: ..." or "error: ..."
  TextNotifier changes;
};

// The inbox service's operations as the script answers them.
class ScriptedInboxOps final : public InboxOps {
 public:
  // The base gets a null service: the operations below answer from the script and use nothing
  // behind it.
  explicit ScriptedInboxOps(Script& s) : InboxOps(nullptr), s_(s) {}
  // The same id is passed to InboxVoucherView::of in the tests that build views directly, so
  // "pc-b" is another PC in both.
  QCoro::Task<QString> thisPcId() override { co_return kMe; }
  QCoro::Task<FetchResult> fetchNew(QString, QString) override {
    ++s_.fetches;
    if (s_.duringFetch) s_.duringFetch();
    // The answer is read after the hook, so duringFetch could still alter it. It is handed out as
    // a copy, which leaves the scripted one in place for the next fetch.
    co_return FetchResult(s_.fetch);
  }
  QCoro::Task<QList<TargetCompany>> pendingTargets(QString) override { co_return QList<TargetCompany>(s_.targets); }
  QCoro::Task<WriteResult> writePending(std::optional<std::set<QString>> allowed, QString,
                                        MobileVoucherInboxService::ProgressFn progress) override {
    ++s_.writes;
    s_.allowed = allowed;
    // The throw comes after the call is counted and its limit noted, so a failed write still shows
    // in writes. Being in a coroutine, the exception surfaces where the page awaits the result.
    if (s_.raise) throw FormatError(QStringLiteral("The inbox table is damaged."));
    if (s_.duringWrite) s_.duringWrite(progress);
    co_return WriteResult(s_.write);
  }
  QCoro::Task<WriteResult> writeOne(QString) override {
    // Neither raise nor duringWrite applies here: a take-over gets the scripted result at once.
    ++s_.writeOnes;
    co_return WriteResult(s_.write);
  }
  QCoro::Task<NewMastersOutcome> createMastersNow(QString) override {
    if (s_.duringCreate) s_.duringCreate();
    // A default outcome is enough for the page to report success; NewMastersGroupedByVoucher
    // expects "Made in Tally" from it. The masters list does not change by itself, so a test sets
    // the new states and reloads.
    co_return NewMastersOutcome{};
  }
  QCoro::Task<std::vector<InboxNewMaster>> listNewMasters(QString, std::optional<QString>) override {
    // Both arguments are ignored and the whole list is returned, so a test must script just the
    // masters its company should have.
    co_return std::vector<InboxNewMaster>(s_.masters);
  }

 private:
  // A reference, so the Script must outlive the page and whatever the page has still running.
  Script& s_;
};

// The page's outside calls as the script answers them.
class ScriptedInboxServices final : public VoucherInboxServices {
 public:
  explicit ScriptedInboxServices(Script& s) : s_(s) {}
  // A new object at each call, all over the same script, so the counters and answers carry on
  // however often the page opens the service.
  InboxOpsPtr open() override { return std::make_shared<ScriptedInboxOps>(s_); }
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return std::optional<QString>(s_.company); }
  TextNotifier& companyChanges() override { return s_.changes; }
  // Any guid gives the same name, so a test that switches company must not tell the two apart by
  // name.
  QCoro::Task<std::optional<QString>> companyName(QString) override { co_return QStringLiteral("Acme Traders"); }
  QCoro::Task<std::optional<QString>> userEmail() override { co_return QStringLiteral("owner@example.com"); }
  // The rows come back whatever company is asked for. A test that switches company and wants
  // another list has to change rows itself.
  QCoro::Task<std::vector<LocalInboxVoucher>> listRows(QString) override {
    co_return std::vector<LocalInboxVoucher>(s_.rows);
  }
  QCoro::Task<voucher_queue::InboxNameBook> loadNames(QStringList guids) override {
    // The lambda is a coroutine and captures nothing on purpose: kMasters is at namespace scope,
    // so nothing the coroutine needs can end with the lambda object before it resumes. Each
    // company asked for gets the same masters.
    return voucher_queue::InboxNameBook::load(guids, [](QString) -> QCoro::Task<VoucherMasters> {
      co_return VoucherMasters::fromJson(Json::parse(kMasters));
    });
  }
  std::unique_ptr<TallyCompanyPreflightService> preflight(const QString&) override {
    // Counted when the service is made, so zero probes proves that the page skipped the Tally
    // check altogether.
    ++s_.probes;
    return std::make_unique<ScriptedProbe>(s_.tally.value_or(PreflightResult{}));
  }
  QCoro::Task<std::optional<PreflightOutcome>> preflightSheet(DialogHost*, QList<TargetCompany>,
                                                              QList<TargetCompany>) override {
    ++s_.sheets;
    co_return std::optional<PreflightOutcome>(s_.sheet);
  }
  void snack(const QString& text, bool error) override {
    // The prefix keeps the message's kind and text in one string, so a single comparison checks
    // both, as does an empty list when the page should stay quiet.
    s_.messages << (error ? QStringLiteral("error: ") : QStringLiteral("ok: ")) + text;
  }

 private:
  Script& s_;
};

VoucherInboxServicesPtr servicesOver(Script& s) { return std::make_shared<ScriptedInboxServices>(s); }

// A test fills script, calls load(), acts through state, then reads script and state. What the
// page needs at its start, such as rows or the first fetch's answer, must be in script before
// load().
class InboxPageCases : public ::testing::Test {
 protected:
  InboxPageCases() : scopedClock(clock) {}
  MobileVoucherInboxScreenState* load(QSize size = QSize(1280, 800)) {
    // Cleared first so that a load that fails cannot leave the pointer of the page before it,
    // since some tests load several times.
    state = nullptr;
    harness.stepAnimations();
    // The services go in through this callback and not after load() returns, because the page
    // fetches on its own at start and that fetch has to reach the script.
    QObject* root = harness.load(kView, {}, size, [&](QObject* o) {
      state = qobject_cast<MobileVoucherInboxScreenState*>(o);
      if (state) {
        state->setServices(servicesOver(script));
        state->setDialogs(&host);
      }
    });
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. The
    // null return below lets callers stop with ASSERT_TRUE(load()).
    EXPECT_TRUE(root && state);
    if (!state) return nullptr;
    // Both the list and the silent fetch at start must be over. With a fetch still running, a
    // test's own onFetch() could be turned away and its counts would be off.
    EXPECT_TRUE(harness.settleUntil([&] { return !state->busyLoading() && !state->fetching(); }));
    harness.settleLayout();
    // A QML warning fails the test that loaded the page, so a broken binding shows here even when
    // the texts checked later are right.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
    return state;
  }
  QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
  bool shown(const QString& name) {
    QQuickItem* i = item(name);
    // isVisible() is false for an item inside a hidden parent as well, so this tells whether the
    // item is really on show and not just whether its own flag is set.
    return i && i->isVisible();
  }
  bool sheetOpen() {
    QObject* sheet = harness.find(QStringLiteral("inboxDetailSheet"));
    // A sheet that is not found counts as closed, and so does one without the property, because
    // toBool() of an invalid QVariant is false.
    return sheet && sheet->property("opened").toBool();
  }
  // A missing item reads as an empty string, just like an item with no text; use shown() where the
  // difference matters.
  QString text(const QString& name) { return harness.find(name) ? harness.find(name)->property("text").toString() : QString(); }

  // The order of these members matters. scopedClock is built from clock, so clock comes first.
  // harness is declared after script and host and so is destroyed before them, which keeps what
  // the page points to alive until the page is gone.
  FakeClock clock{kNow};
  ScopedClock scopedClock;
  Script script;
  YesHost host;
  QmlHarness harness;
  MobileVoucherInboxScreenState* state = nullptr;
};

// ---- the page's words ---------------------------------------------------------------------------------

TEST_F(InboxPageCases, WriteAndFetchSentences) {
  // The third number takes in the last two: of 3 to be retried, 1 could not reach the cloud and 1
  // needs the update, which leaves 3 − 1 − 1 = 1 for "Tally unreachable on 1".
  EXPECT_EQ(writeSentence(WriteResult{0, 0, 3, 0, 1, 1}),
            QStringLiteral("Posted 0, failed 0. Tally unreachable on 1 (will retry). Couldn’t reach the cloud for 1, so it "
                           "was not written. Try again. Writing needs an Velmora update on our side. Nothing else was "
                           "written; try again later."));
  // The fourth number is the vouchers left alone. Parts whose number is zero drop out of the
  // sentence, except posted and failed, which the case above shows as 0.
  EXPECT_EQ(writeSentence(WriteResult{2, 1, 0, 2, 0, 0}),
            QStringLiteral("Posted 2, failed 1. 2 were taken by another PC or cancelled on the phone meanwhile, so they "
                           "were left alone."));
  EXPECT_EQ(fetchedSentence({}), QStringLiteral("No vouchers from the phone for this company."));
  std::vector<InboxVoucherView> views;
  for (const auto& r : {row("a", "pending", "queued"), row("b", "pending", "queued"), row("c", "success", "posted")})
    views.push_back(InboxVoucherView::of(r, {}, kMe));
  EXPECT_EQ(fetchedSentence(views), QStringLiteral("3 vouchers from the phone: 2 waiting, 1 in Tally."));

  // The last argument to subtitle() is the current date, passed in so that "today" does not depend
  // on the clock. Its match with the checked date decides between "today, 09:05" and the full
  // date.
  const QDateTime morning(QDate(2024, 4, 5), QTime(9, 5));
  EXPECT_EQ(subtitle(false, {}, {}, morning.date()), QStringLiteral("No company selected"));
  EXPECT_EQ(subtitle(true, QStringLiteral("Acme"), {}, morning.date()),
            QStringLiteral("Acme · vouchers entered on the Velmora phone app"));
  EXPECT_EQ(subtitle(true, {}, morning, morning.date()),
            QStringLiteral("From the Velmora phone app · last checked today, 09:05"));
  // A name of blanks is treated like no name, and a day later the same check is written with its
  // date.
  EXPECT_EQ(subtitle(true, QStringLiteral(" "), morning, morning.date().addDays(1)),
            QStringLiteral("From the Velmora phone app · last checked 05-Apr-2024 09:05"));
}

TEST_F(InboxPageCases, CalloutsByState) {
  struct Case {
    // text may hold %1 where the claim's time of day goes. The page shows that in local time, so
    // the loop fills it in for the machine's own zone.
    const char* name;
    LocalInboxVoucher row;
    QString title;
    QString text;
    bool takeOver;
  };
  // The first two cases fix the limit for taking over. With the clock at 10:00 UTC, a claim of
  // 09:46 still belongs to the other PC, while one of 09:45, exactly 15 minutes old, is offered
  // here. A claim without a time counts as old and shows a dash. The two failed cases differ in
  // the local state: just the row that failed here carries an error text to explain.
  const Case cases[] = {
      {"14 minutes", row("a", "pending", "fetched", 100, "pc-b", ago(14)), "Taken by another PC",
       "Another PC fetched it at 05-Apr-2024 %1 to write it into Tally. This PC leaves it to that PC.", false},
      {"15 minutes", row("a", "pending", "fetched", 100, "pc-b", ago(15)), "Taken by another PC and not written",
       "Another PC fetched it on 05-Apr-2024 %1 and has not written it into Tally since. If that PC will not write it, "
       "you can write it from here.",
       true},
      {"posting, fresh", row("a", "pending", "posting", 100, "pc-b", ago(2)), "Being written into Tally on another PC",
       "Another PC started writing it at 05-Apr-2024 %1. It shows as written here once that PC finishes.", false},
      {"no claim time", row("a", "pending", "fetched", 100, "pc-b"), "Taken by another PC and not written",
       "Another PC fetched it on — and has not written it into Tally since. If that PC will not write it, you can "
       "write it from here.",
       true},
      {"failed elsewhere", row("a", "pending", "failed"), "Tally did not take this voucher",
       "It failed on another PC. Tally didn’t accept this voucher. Check its details and try again. Write to Tally "
       "tries it again, from this PC or any other.",
       false},
      {"failed here", row("a", "failed", "failed"), "Tally did not take this voucher",
       "A ledger, item or voucher type on this voucher isn’t in Tally. Sync the company, then try again. Write to "
       "Tally tries it again, from this PC or any other.",
       false},
  };
  for (const Case& c : cases) {
    // The expectations are shared by all cases, so without the trace a failure would not say which
    // case it came from.
    SCOPED_TRACE(c.name);
    LocalInboxVoucher r = c.row;
    const InboxVoucherView v = InboxVoucherView::of(r, {}, kMe);
    const Callout out = calloutFor(v);
    EXPECT_EQ(out.title, c.title);
    QString expected = c.text;
    // This test also guards the dereference below: the case without a claim time has no %1, and
    // reading its empty optional would be undefined.
    if (expected.contains(QLatin1String("%1"))) {
      const auto at = QDateTime::fromString(*r.cloudClaimedAt, Qt::ISODateWithMs).toLocalTime();
      expected = expected.arg(at.time().toString(QStringLiteral("HH:mm")));
    }
    EXPECT_EQ(out.text, expected);
    EXPECT_EQ(out.offersTakeOver, c.takeOver);
  }
  // Posted here with neither a written time nor an id: the title alone.
  LocalInboxVoucher bare = row("p", "success", "posted");
  bare.writtenAt.reset();
  // An id of blanks must count as none, or the text would show an empty voucher number.
  bare.tallyVoucherId = QStringLiteral(" ");
  const Callout posted = calloutFor(InboxVoucherView::of(bare, {}, kMe));
  EXPECT_EQ(posted.title, QStringLiteral("Written into Tally"));
  EXPECT_EQ(posted.text, QString());
}

// Under the sentence, the detail shows what Tally said, as plain text; a long line is cut with a mark.
TEST_F(InboxPageCases, AFailedVoucherShowsTallysOwnLineUnderTheSentence) {
  LocalInboxVoucher refused = row("f", "failed", "queued");
  // The blanks at the ends must go while the tags must stay as typed, so one message checks both
  // the trimming and that nothing is stripped as markup.
  refused.errorMessage = QStringLiteral("  Voucher date 01-Apr-2031 is <b>outside</b> the books' period  ");
  LocalInboxVoucher rambling = row("r", "failed", "queued");
  rambling.errorMessage = QString(400, QLatin1Char('x'));
  script.rows = {refused, rambling, row("q", "pending", "queued")};
  ASSERT_TRUE(load());
  state->select(QStringLiteral("f"));
  harness.settleLayout();
  // Just a part is compared, because the callout goes on after this sentence with the words about
  // trying again.
  EXPECT_TRUE(text(QStringLiteral("inboxCalloutText"))
                  .contains(QStringLiteral("Tally didn’t accept this voucher. Check its details and try again.")));
  EXPECT_EQ(text(QStringLiteral("inboxCalloutTallyLine")),
            QStringLiteral("Voucher date 01-Apr-2031 is <b>outside</b> the books' period"));
  EXPECT_TRUE(shown(QStringLiteral("inboxCalloutTallyLine")));
  // With any other format the <b> tags could be taken as markup and vanish from what Tally said,
  // though the text property would still hold them.
  EXPECT_EQ(item(QStringLiteral("inboxCalloutTallyLine"))->property("textFormat").toInt(), int(Qt::PlainText));

  state->select(QStringLiteral("r"));
  harness.settleLayout();
  const QString cut = text(QStringLiteral("inboxCalloutTallyLine"));
  // The mark counts towards the limit: the cut line is exactly kTallyLineLimit characters with the
  // ellipsis as the last one.
  EXPECT_EQ(cut.size(), voucher_queue::kTallyLineLimit);
  EXPECT_TRUE(cut.endsWith(QChar(u'\u2026')));

  // The waiting voucher comes after two failed ones, so this also shows that the line goes away
  // again when the selection moves on.
  state->select(QStringLiteral("q"));
  harness.settleLayout();
  EXPECT_FALSE(shown(QStringLiteral("inboxCalloutTallyLine")));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

TEST_F(InboxPageCases, FiguresDatesAndMasterTexts) {
  LocalInboxVoucher r = row("a", "pending", "queued");
  // The other entry stays at 100, so the two sides differ by 100 − 99.99 = 0.01, which must be
  // reported and not rounded away.
  r.payload.entries[1].amount = 99.99;
  EXPECT_EQ(imbalanceLine(InboxVoucherView::of(r, {}, kMe)),
            QStringLiteral("Debit and credit differ by ₹0.01. Tally refuses a voucher that does not balance."));
  EXPECT_FALSE(imbalanceLine(InboxVoucherView::of(row("b", "pending", "queued"), {}, kMe)));
  EXPECT_EQ(shortNumber(2), QStringLiteral("2"));
  EXPECT_EQ(shortNumber(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(shortNumber(12.0), QStringLiteral("12"));
  EXPECT_EQ(shortNumber(0.25), QStringLiteral("0.25"));
  EXPECT_EQ(masterVoucherDate(QStringLiteral("20240405")), QStringLiteral("05-Apr-2024"));
  // Month 13 is no date, so the text comes back as it was; the dashed form below is left alone
  // too, since just eight plain digits are read as a date.
  EXPECT_EQ(masterVoucherDate(QStringLiteral("20241305")), QStringLiteral("20241305"));
  EXPECT_EQ(masterVoucherDate(QStringLiteral("2024-04-05")), QStringLiteral("2024-04-05"));

  // The rows also fix which rule wins when a reason matches several. The first names a unit, yet
  // the closed company decides; the second names a group, yet the unit decides. "PARENT" shows
  // that case does not matter, and an empty reason gets the general sentence.
  const std::pair<const char*, const char*> refusals[] = {
      {"Company 'X' is not open, unit too", "This company isn’t open in Tally. Open it in Tally, then press Create now again."},
      {"Unit 'box' in group 'G' does not exist", "Its unit isn’t in Tally. Add the unit in Tally, or change the unit on the phone, then try again."},
      {"Group 'Site Costs' does not exist!", "The group it goes under isn’t in Tally. Add the group in Tally, then try again."},
      {"PARENT missing", "The group it goes under isn’t in Tally. Add the group in Tally, then try again."},
      {"made but cannot be found by its name", "Tally said it was made, but it can’t be found under its name. Check it in Tally, then try again."},
      {"", "Tally didn’t accept it. Check its details, then try again."}};
  for (const auto& [reason, sentence] : refusals)
    EXPECT_EQ(newMasterRefusalText(QString::fromUtf8(reason)), QString::fromUtf8(sentence)) << reason;

  QueueNewMaster ledger;
  ledger.kind = QStringLiteral("ledger");
  // Both tax numbers are set on purpose: the expected line has the GSTIN alone, with the PAN left
  // out.
  ledger.gstin = QStringLiteral("29AAACA1111A1Z5");
  ledger.pan = QStringLiteral("AAACA1111A");
  ledger.state = QStringLiteral("Karnataka");
  EXPECT_EQ(masterFacts(ledger), QStringLiteral("GSTIN 29AAACA1111A1Z5 · Karnataka"));
  QueueNewMaster item;
  item.kind = QStringLiteral("stockItem");
  item.unit = QStringLiteral("Nos");
  item.hsn = QStringLiteral("9983");
  // This is what turns the label of the code from HSN into SAC. The item has no parent, which
  // gives "Under Primary", and the rate 12.0 is written without its decimals.
  item.isService = true;
  item.gstRate = 12.0;
  EXPECT_EQ(masterFacts(item), QStringLiteral("Unit Nos · SAC 9983 · GST 12% · Under Primary"));
}

// ---- the page ----------------------------------------------------------------------------------------

TEST_F(InboxPageCases, FetchNotices) {
  // At start the own-vouchers notice shows even though the check was silent.
  script.fetch = FetchResult::succeeded(true, 2);
  ASSERT_TRUE(load());
  // One fetch before any tap: the page checks on its own when it starts.
  EXPECT_EQ(script.fetches, 1);
  EXPECT_TRUE(state->notice().startsWith(QStringLiteral("Only the vouchers you saved on the phone are shown.")));
  EXPECT_TRUE(script.messages.isEmpty());

  // A manual fetch of nothing new: the fetched sentence, no message.
  script.fetch = FetchResult::succeeded(false, 0);
  // The rows change after the load, so the notice can count 2 vouchers only if the fetch also
  // reads the list again.
  script.rows = {row("a", "pending", "queued"), row("b", "success", "posted")};
  run(state->onFetch());
  EXPECT_EQ(state->notice(), QStringLiteral("2 vouchers from the phone: 1 waiting, 1 in Tally."));
  EXPECT_TRUE(script.messages.isEmpty());
  EXPECT_TRUE(state->subtitle().startsWith(QStringLiteral("Acme Traders · from the Velmora phone app · last checked today, ")));

  // One new voucher and one unreadable: the new one is announced as a message, the unreadable one
  // is added at the end of the notice.
  script.fetch = FetchResult::succeeded(false, 1, 1);
  run(state->onFetch());
  EXPECT_EQ(script.messages, QStringList{"ok: 1 new voucher from the phone"});
  EXPECT_TRUE(state->notice().endsWith(QStringLiteral("1 voucher from the phone could not be read on this PC.")));

  // Failures: silent after a company change, aloud on a tap.
  script.fetch = FetchResult::failedWith(QStringLiteral("down"));
  script.messages.clear();
  // The selected company stays kCo. Setting the notifier is what makes the page check again, this
  // time without a tap.
  script.changes.set(QStringLiteral("co-1 again"));
  // The fourth fetch comes after the one at load and two taps. Waiting for the count as well
  // matters, because fetching() may still be false before the new check has begun.
  ASSERT_TRUE(harness.settleUntil([&] { return script.fetches == 4 && !state->fetching(); }));
  EXPECT_EQ(state->notice(), QStringLiteral("Couldn’t check the cloud just now. This list is what this PC last saw; "
                                            "press Fetch new to try again."));
  EXPECT_TRUE(script.messages.isEmpty());
  run(state->onFetch());
  EXPECT_EQ(state->notice(), QStringLiteral("Couldn’t fetch new vouchers. Check your connection and try again."));
  EXPECT_EQ(script.messages, QStringList{"error: Couldn’t fetch new vouchers. Check your connection and try again."});
}

TEST_F(InboxPageCases, ACompanyChangeDuringAFetchDropsItsAnswer) {
  ASSERT_TRUE(load());
  script.fetch = FetchResult::succeeded(false, 3);
  // Set after load(), so the hook runs in the tapped fetch and not in the one at start. The 3 new
  // vouchers were asked for on behalf of co-1, but by the time the answer arrives co-2 is
  // selected, so it must not be announced.
  script.duringFetch = [&] {
    script.company = QStringLiteral("co-2");
    script.changes.set(QStringLiteral("co-2"));  // its silent check is refused: a fetch runs
  };
  run(state->onFetch());
  // Time for late work to show itself; without it the checks that no message, notice or further
  // fetch came could pass too early.
  harness.settle(50);
  EXPECT_FALSE(state->fetching());
  EXPECT_EQ(state->notice(), QString());
  EXPECT_TRUE(script.messages.isEmpty());
  // The one at load and the tapped one. The check for co-2 met a running fetch and did not add a
  // third.
  EXPECT_EQ(script.fetches, 2);
}

TEST_F(InboxPageCases, WriteChecksTallyFirstUnlessNoTargetHasAName) {
  script.rows = {row("a", "pending", "queued"), row("b", "pending", "queued"), row("c", "failed", "queued")};
  ASSERT_TRUE(load());
  // The failed voucher counts along with the two waiting ones, because a full write tries it
  // again.
  EXPECT_EQ(state->writeLabel(), QStringLiteral("Write 3 to Tally"));
  EXPECT_TRUE(state->canWrite());

  // No named target: no Tally check, nothing restricted.
  script.write = WriteResult{2, 0, 1, 0, 0, 0};
  run(state->onWriteAll());
  EXPECT_EQ(script.probes, 0);
  EXPECT_EQ(script.writes, 1);
  // No value means no limit. An empty set would be something else: a write allowed for no company
  // at all.
  EXPECT_FALSE(script.allowed);
  // The message tells what was posted; the one left for a retry appears in the notice alone.
  EXPECT_EQ(script.messages, QStringList{"ok: Posted 2 voucher(s) to Tally"});
  EXPECT_EQ(state->notice(), QStringLiteral("Posted 2, failed 0. Tally unreachable on 1 (will retry)."));

  // Tally closed: nothing written.
  script.targets = {TargetCompany{kCo, QStringLiteral("Acme Traders")}};
  script.tally = PreflightResult{};
  script.messages.clear();
  run(state->onWriteAll());
  // Still the one write from before: with Tally unreachable the page stops ahead of
  // writePending().
  EXPECT_EQ(script.writes, 1);
  EXPECT_EQ(script.messages, QStringList{"error: Couldn’t reach Tally. Make sure Tally is open and try again."});

  // Open: written for the companies found.
  PreflightResult open;
  open.tallyReachable = true;
  // The companies open in Tally are just the ones wanted, with none missing, so the page goes on
  // and limits the write to them.
  open.loaded = script.targets;
  script.tally = open;
  script.write = WriteResult{0, 0, 3, 0, 0, 0};
  script.messages.clear();
  run(state->onWriteAll());
  EXPECT_EQ(script.writes, 2);
  EXPECT_EQ(script.allowed, (std::set<QString>{kCo}));
  EXPECT_TRUE(script.messages.isEmpty());  // all to be retried: the notice alone
}

TEST_F(InboxPageCases, ATakeOverAllowedOnlyOtherCompaniesWritesNothing) {
  // A claim of 20 minutes is past the 15-minute limit, so the page offers the take-over.
  script.rows = {row("a", "pending", "fetched", 100, "pc-b", ago(20))};
  ASSERT_TRUE(load());
  harness.settleUntil([&] { return state->detail().takeOver; });
  EXPECT_TRUE(state->detail().takeOverEnabled);
  PreflightResult some;
  some.tallyReachable = true;
  // Tally answers but lacks the voucher's company. That is the case in which the page asks through
  // the company sheet instead of going on or giving up.
  some.missing = {TargetCompany{kCo, QStringLiteral("Acme Traders")}};
  script.tally = some;
  PreflightOutcome other;
  // The sheet lets another company through, but not kCo, which this voucher belongs to. Going on
  // would write for a company that was not allowed, so nothing is written and nothing is said.
  other.ready = {QStringLiteral("co-other")};
  script.sheet = other;
  run(state->onTakeOver(QStringLiteral("a")));
  EXPECT_EQ(host.asked, QStringList{"Write it from this PC?"});
  EXPECT_EQ(script.sheets, 1);
  EXPECT_EQ(script.writeOnes, 0);
  EXPECT_TRUE(script.messages.isEmpty());
  // Stopping early must release the writing state too, or the second take-over below could not
  // run.
  EXPECT_FALSE(state->writing());

  // The same steps with the voucher's own company allowed: now the single write happens, which
  // shows that the sheet's answer made the difference.
  other.ready = {kCo};
  script.sheet = other;
  script.write = WriteResult::written();
  run(state->onTakeOver(QStringLiteral("a")));
  EXPECT_EQ(script.writeOnes, 1);
  EXPECT_EQ(script.messages, QStringList{"ok: Written into Tally"});
}

TEST_F(InboxPageCases, AServiceThatRaisesEndsTheActionAndKeepsTheList) {
  script.rows = {row("a", "pending", "queued")};
  ASSERT_TRUE(load());
  script.raise = true;
  run(state->onWriteAll());
  // The exception leaves writePending() in the middle of the action, so this checks that the
  // writing state is cleared on that path as well and the button can be used again.
  EXPECT_FALSE(state->writing());
  EXPECT_TRUE(state->canWrite());
  EXPECT_EQ(state->rows()->rowCount(), 1);
  // ASSERT, because the next line reads the first message and must not run on an empty list.
  ASSERT_EQ(script.messages.size(), 1);
  EXPECT_TRUE(script.messages[0].startsWith(QStringLiteral("error: Couldn’t finish: ")));
}

TEST_F(InboxPageCases, ListFiltersAndTheSpinnerRow) {
  script.rows = {row("w", "pending", "queued"), row("e", "pending", "fetched", 50, "pc-b", ago(1)),
                 row("f", "failed", "queued"), row("p", "success", "posted"), row("c", "pending", "cancelled"),
                 row("g", "pending", "missing")};
  ASSERT_TRUE(load());
  KeyedListModelBase* tabs = state->filterTabs();
  QList<int> counts;
  for (int i = 0; i < tabs->count(); ++i) counts << tabs->get(i).value("count").toInt();
  // The first tab counts all 6. The other three add up to 4, because the cancelled and the gone
  // voucher appear under the first tab alone. The 2 is the waiting tab, which takes in the voucher
  // held by another PC.
  EXPECT_EQ(counts, (QList<int>{6, 1, 2, 1}));
  EXPECT_NE(tabs->get(1).value("ink").value<QColor>(), tabs->get(0).value("ink").value<QColor>());
  // Failed first, then waiting, on another PC, posted, cancelled, gone.
  QStringList order;
  for (const auto& v : state->views()) order << v.row.remoteId;
  EXPECT_EQ(order, (QStringList{"f", "w", "e", "p", "c", "g"}));
  EXPECT_EQ(state->detail().remoteId, QStringLiteral("f"));  // the first shown, without a selection

  // The posted voucher is selected and then hidden by the filter. The detail must follow what the
  // list shows, so it falls back to the first row.
  state->select(QStringLiteral("p"));
  state->setFilter(int(Filter::waiting));
  EXPECT_EQ(state->rows()->rowCount(), 2);
  EXPECT_EQ(state->detail().remoteId, QStringLiteral("w"));  // the selection hidden: the first shown
  // The waiting filter is still on, so the list is empty although the company has a voucher. That
  // gives the filter's own empty title and not the one for no company.
  script.rows = {row("p", "success", "posted")};
  run(state->reloadList());
  EXPECT_TRUE(state->listEmpty());
  EXPECT_EQ(state->emptyTitle(), QStringLiteral("Nothing waiting to be written."));
  EXPECT_EQ(state->writeLabel(), QStringLiteral("Write to Tally"));
  EXPECT_FALSE(state->canWrite());

  // While a voucher is written its row spins; the others keep their labels.
  script.rows = {row("w", "pending", "queued"), row("x", "pending", "queued")};
  state->setFilter(int(Filter::all));
  run(state->reloadList());
  QList<bool> spinning;
  script.duringWrite = [&](const MobileVoucherInboxService::ProgressFn& progress) {
    // The second of two, with x as the voucher being written. The page handles it at once, so its
    // text and rows can be read here while the write is still going on.
    progress(WriteProgress{2, 2, QStringLiteral("x")});
    EXPECT_EQ(state->progressText(), QStringLiteral("Writing 2 of 2 into Tally…"));
    auto* m = state->rows();
    // The spinner is read by role number and not by name, so this must change if that role's
    // number in the model does.
    for (int i = 0; i < m->rowCount(); ++i) spinning << m->data(m->index(i), Qt::UserRole + 8).toBool();
  };
  run(state->onWriteAll());
  EXPECT_EQ(spinning, (QList<bool>{false, true}));
  EXPECT_EQ(state->progressText(), QString());

  // From here on there is no company: the empty title changes, and a write ends in a message that
  // asks for one.
  script.company.reset();
  run(state->reloadList());
  EXPECT_EQ(state->emptyTitle(), QStringLiteral("No company selected"));
  run(state->onWriteAll());
  EXPECT_EQ(script.messages.last(), QStringLiteral("error: Select a company first. This page shows only its vouchers."));
}

// A filter tap, a selection and a reload change only what they change, so the list keeps its rows in view.
TEST_F(InboxPageCases, TheListChangesOnlyWhatChanged) {
  script.rows = {row("a", "pending", "queued"), row("b", "success", "posted"), row("c", "failed", "queued")};
  ASSERT_TRUE(load());
  KeyedListModelBase* m = state->rows();
  auto column = [&](const char* role) {
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i) out << m->get(i).value(QString::fromLatin1(role)).toString();
    return out;
  };
  // Looks up the number of the role by its name, to compare with the role lists that dataChanged
  // carries.
  const int selectedRole = m->roleNames().key("selected");
  // dataChanged carries the first index, the last index and the roles. Equal indexes mean one row
  // per signal, and the single role means that the row's texts were not announced as changed.
  auto onlySelection = [&](const QSignalSpy& spy) {
    for (const QList<QVariant>& signal : spy) {
      EXPECT_EQ(signal[0].toModelIndex(), signal[1].toModelIndex());
      EXPECT_EQ(signal[2].value<QList<int>>(), QList<int>{selectedRole});
    }
  };
  // The spies start after load(), so the signals of the first filling are not counted.
  QSignalSpy resets(m, &QAbstractItemModel::modelReset);
  QSignalSpy filterData(m, &QAbstractItemModel::dataChanged);
  QSignalSpy layoutTold(state, &MobileVoucherInboxScreenState::layoutChanged);
  QSignalSpy activityTold(state, &MobileVoucherInboxScreenState::activityChanged);
  state->setFilter(int(Filter::waiting));
  EXPECT_EQ(layoutTold.count(), 1);
  EXPECT_EQ(activityTold.count(), 0);  // nothing fetches or writes: the buttons' bindings stay
  EXPECT_EQ(column("remoteId"), QStringList{"a"});
  EXPECT_EQ(column("selected"), QStringList{"true"});  // the first shown stands in for the selection
  state->setFilter(int(Filter::all));
  EXPECT_EQ(column("remoteId"), (QStringList{"c", "a", "b"}));
  // A reset would make the view build its rows again and lose its place, so the rows have to be
  // put in and taken out one by one.
  EXPECT_EQ(resets.count(), 0);
  onlySelection(filterData);  // the rows that stayed keep their texts

  // A second spy on the same signal, so that the count below holds the selection's signals without
  // those of the filter changes.
  QSignalSpy rowData(m, &QAbstractItemModel::dataChanged);

  QSignalSpy pageChanged(state, &MobileVoucherInboxScreenState::changed);
  QSignalSpy detailChanged(state, &MobileVoucherInboxScreenState::detailChanged);
  state->select(QStringLiteral("b"));
  EXPECT_EQ(column("selected"), (QStringList{"false", "false", "true"}));
  // Selecting must not raise the page-wide signal, which would have bindings all over the page
  // evaluated again; the detail has its own.
  EXPECT_EQ(pageChanged.count(), 0);
  EXPECT_EQ(detailChanged.count(), 1);
  EXPECT_EQ(state->detail().remoteId, QStringLiteral("b"));
  EXPECT_EQ(rowData.count(), 2);  // the row left and the row picked
  onlySelection(rowData);

  // A reload that changes a voucher's state and order shows its new texts, not those read before.
  (void)column("statusLabel");
  // One reload does it all: a turns from waiting to failed with a new amount, c goes, d arrives
  // and b stays as it was. The order becomes a, d, b.
  script.rows = {row("a", "failed", "queued", 250), row("b", "success", "posted"), row("d", "pending", "queued", 75)};
  run(state->reloadList());
  EXPECT_EQ(column("remoteId"), (QStringList{"a", "d", "b"}));
  EXPECT_EQ(column("amount"), (QStringList{"₹250.00", "₹75.00", "₹100.00"}));
  EXPECT_EQ(column("statusLabel"),
            (QStringList{statusLabel(InboxStatus::failed), statusLabel(InboxStatus::waiting), statusLabel(InboxStatus::posted)}));
  // The selection follows the voucher b by its id and not by its place in the list.
  EXPECT_EQ(column("selected"), (QStringList{"false", "false", "true"}));
}

TEST_F(InboxPageCases, NarrowShowsTheListAloneAndTapsOpenTheSheet) {
  script.rows = {row("a", "pending", "queued"), row("b", "success", "posted")};
  // The two loads stand on either side of the limit: at 980 the detail card is beside the list, at
  // 979 it is gone.
  ASSERT_TRUE(load(QSize(980, 800)));
  EXPECT_TRUE(shown("inboxDetailCard"));
  EXPECT_TRUE(state->wide());
  ASSERT_TRUE(load(QSize(979, 800)));
  EXPECT_FALSE(shown("inboxDetailCard"));
  EXPECT_FALSE(state->detail().shown);
  state->openSheet(QStringLiteral("b"));
  // The sheet need not be open as soon as openSheet() returns, so its state is waited for before
  // its content is read.
  ASSERT_TRUE(harness.settleUntil([&] { return sheetOpen(); }));
  EXPECT_EQ(state->sheetDetail().calloutTitle, QStringLiteral("Written into Tally"));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

TEST_F(InboxPageCases, NewMastersGroupedByVoucher) {
  const LocalInboxVoucher a = row("A", "pending", "queued"), b = row("B", "success", "posted");
  script.rows = {a, b};
  // The masters of A stand on both sides of B's. Two cards, with two masters in the first, show
  // that grouping goes by voucher and not by neighbours.
  script.masters = {master(a, "m1", "Naik Hardware", std::nullopt),
                    master(b, "m2", "Site Cleaning", NewMasterState{QStringLiteral("refused"), {}, QStringLiteral("Group 'X' does not exist!")}),
                    master(a, "m3", "Kumar & Sons", std::nullopt)};
  ASSERT_TRUE(load());
  // Two without a state and one refused make 3.
  EXPECT_EQ(state->mastersTab(), QStringLiteral("3 to make"));
  KeyedListModelBase* cards = state->masterCards();
  ASSERT_EQ(cards->count(), 2);
  const QVariantMap first = cards->get(0), second = cards->get(1);
  EXPECT_EQ(first.value("remoteId"), QStringLiteral("A"));
  EXPECT_EQ(first.value("masters").toList().size(), 2);
  EXPECT_EQ(first.value("title"), QStringLiteral("Receipt · Ravi Stores · ₹100.00 · 05-Apr-2024"));
  EXPECT_TRUE(first.value("button").toBool());
  EXPECT_FALSE(second.value("button").toBool());  // posted: no button although a master was refused
  EXPECT_EQ(second.value("status"), QStringLiteral("Written into Tally"));
  EXPECT_EQ(second.value("masters").toList()[0].toMap().value("chip"), QStringLiteral("Tally refused it"));

  std::optional<QString> during;
  std::optional<bool> othersEnabled;
  // Runs while createMastersNow() is still going. Both values are read from card 0, that of
  // voucher A itself, whose button must show the work and take no second tap.
  script.duringCreate = [&] {
    during = state->masterCards()->get(0).value("buttonLabel").toString();
    othersEnabled = state->masterCards()->get(0).value("buttonEnabled").toBool();
  };
  state->setShowMasters(true);
  harness.settleLayout();
  run(state->onCreateNow(QStringLiteral("A")));
  EXPECT_EQ(during, QStringLiteral("Creating…"));
  EXPECT_EQ(othersEnabled, false);
  EXPECT_EQ(script.messages, QStringList{"ok: Made in Tally. The bill can be written now."});

  // The create call did not touch the script, so the made state is set here and the list read
  // again. With nothing left to make, the tab shows the plain number and the button goes.
  script.masters = {master(a, "m1", "Naik Hardware", NewMasterState{QStringLiteral("created"), QStringLiteral("g"), {}})};
  run(state->reloadList());
  EXPECT_EQ(state->mastersTab(), QStringLiteral("1"));
  EXPECT_FALSE(state->masterCards()->get(0).value("button").toBool());
}

// The page asks for the sheet through the door the sheet's area sets; with none set it reads as a cancel.
TEST(InboxPreflightDoor, ThePageAsksThroughTheDoor) {
  const TargetCompany a{QStringLiteral("g-a"), QStringLiteral("A")}, b{QStringLiteral("g-b"), QStringLiteral("B")};
  VoucherInboxServices services;
  // The door is shared by the whole process, so it is cleared first in case something has set one.
  setPreflightSheetDoor(nullptr);
  EXPECT_EQ(run(services.preflightSheet(nullptr, {a}, {b})), std::nullopt);

  QList<TargetCompany> gotLoaded, gotTargets;
  // A local struct cannot use the function's local variables, so the two lists are handed in by
  // reference and outlive the call that fills them.
  struct NotingSheetDoor final : PreflightSheetDoor {
    NotingSheetDoor(QList<TargetCompany>& gotLoaded, QList<TargetCompany>& gotTargets)
        : gotLoaded(gotLoaded), gotTargets(gotTargets) {}
    QCoro::Task<std::optional<PreflightOutcome>> open(DialogHost*, QList<TargetCompany> loaded,
                                                      QList<TargetCompany> targets) override {
      gotLoaded = loaded;
      gotTargets = targets;
      co_return PreflightOutcome{{QStringLiteral("g-a")}, {QStringLiteral("g-b")}, false};
    }
    QList<TargetCompany>& gotLoaded;
    QList<TargetCompany>& gotTargets;
  };
  setPreflightSheetDoor(std::make_shared<NotingSheetDoor>(gotLoaded, gotTargets));
  const std::optional<PreflightOutcome> out = run(services.preflightSheet(nullptr, {a}, {b}));
  // Cleared before the lists end, because the door holds references to them and would otherwise
  // stay set for later tests.
  setPreflightSheetDoor(nullptr);
  EXPECT_EQ(out, (PreflightOutcome{{QStringLiteral("g-a")}, {QStringLiteral("g-b")}, false}));
  // A goes in as loaded and B as wanted, so a swap of the two lists on the way would show.
  EXPECT_EQ(gotLoaded, QList<TargetCompany>{a});
  EXPECT_EQ(gotTargets, QList<TargetCompany>{b});
}

// At a phone's width and large text a section tab's label and count stay inside the tab: side by side while
// they fit, else one above the other in a taller track.
TEST_F(InboxPageCases, SectionTabsKeepTheirWordsInsideAtLargeText) {
  script.rows = {row("a", "pending", "queued")};
  script.masters = {master(row("a", "pending", "queued"), "m1", "Naik Hardware", std::nullopt)};
  // The tabs are a repeater's, found among the drawn items.
  const auto drawn = [&](const QString& name) { return firstNamed(harness.window()->contentItem(), name); };
  for (const double scale : {1.0, 1.3, 1.6}) {
    // Set before load() so that the page is laid out at this size from the start.
    run(FontScaleNotifier::instance().setScale(scale));
    ASSERT_TRUE(load(QSize(390, 844)));
    for (const char* key : {"inbox-section-vouchers", "inbox-section-masters"}) {
      QQuickItem* tab = drawn(QLatin1String(key));
      ASSERT_TRUE(tab) << key;
      // The tab and its words have different parents, so both rectangles are mapped to the scene
      // before they are compared.
      const QRectF box = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
      for (const QString part : {QStringLiteral("-label"), QStringLiteral("-count")}) {
        QQuickItem* text = drawn(QLatin1String(key) + part);
        ASSERT_TRUE(text) << key << part.toStdString();
        // The implicit width is what the words need in full. The item's own width could already be
        // cut down to the tab, and a label that does not fit would then seem to.
        const QRectF drawn = text->mapRectToScene(QRectF(0, 0, text->implicitWidth(), text->height()));
        EXPECT_TRUE(box.contains(drawn)) << key << part.toStdString() << " at " << scale;
      }
    }
  }
  // The scale lives in a shared instance and would carry over into the tests that follow.
  run(FontScaleNotifier::instance().setScale(1.0));
}

// Pictures of the page for a person to look at: each state, the sheet and the section, both themes.
TEST_F(InboxPageCases, Screenshots) {
  LocalInboxVoucher sale = row("s", "pending", "queued", 253.33);
  sale.payload.voucherTypeGuid = QStringLiteral("vt-sales");
  sale.payload.salesLedgerGuid = QStringLiteral("l-sales");
  // The lines come to 100 × 2.5 = 250 and 3 × 1.111 = 3.333, together 253.33 when rounded, which
  // is the amount of the party's entry.
  sale.payload.items = {QueueItem{QStringLiteral("s-bolt"), {}, 100, 2.5, {}, {}}, QueueItem{QStringLiteral("s-bolt"), {}, 3, 1.111, {}, {}}};
  sale.payload.entries = {QueueEntry{QStringLiteral("l-party"), true, 253.33, {}, {}}};
  sale.payload.narration = QStringLiteral("Two lines from the counter");
  // One voucher for each state the list can show. The claim of 20 minutes is old enough for the
  // take-over question further down.
  script.rows = {sale, row("e", "pending", "fetched", 50, "pc-b", ago(20)), row("f", "failed", "queued"),
                 row("p", "success", "posted"), row("c", "pending", "cancelled"), row("g", "pending", "missing")};
  script.masters = {master(sale, "m1", "Naik Hardware", std::nullopt)};
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        ASSERT_TRUE(load(size));
        const QString tag = QStringLiteral("inbox-%1x%2-%3-%4").arg(size.width()).arg(size.height())
                                .arg(scale == 1.0 ? "1.0" : "1.3", dark ? "dark" : "light");
        for (const char* id : {"s", "e", "f", "p", "c", "g"}) {
          // Only the wide page has the detail beside the list, so a picture for each selected
          // voucher is taken there; 980 is the limit tested above.
          if (size.width() >= 980) {
            state->select(QString::fromLatin1(id));
            harness.settleLayout();
            harness.savePng(tag + QStringLiteral("-") + QLatin1String(id));
          }
        }
        if (size.width() < 980) {
          harness.savePng(tag + QStringLiteral("-list"));
          state->openSheet(QStringLiteral("e"));
          harness.settleUntil([&] { return sheetOpen(); });
          harness.settleLayout();
          harness.savePng(tag + QStringLiteral("-sheet"));
        }
        // The take-over question, in the page's own dialog.
        state->setDialogs(nullptr);
        // Started without waiting for it to end, because it stays open until the dialog is
        // answered.
        state->takeOver(QStringLiteral("e"));
        harness.settle(300);
        harness.savePng(tag + QStringLiteral("-take-over"));
        // Closing the dialog ends the question without a yes, so that it does not cover the
        // picture of the masters section.
        if (QObject* dialog = harness.find(QStringLiteral("wsConfirmDialog"))) QMetaObject::invokeMethod(dialog, "close");
        harness.settle(200);
        state->setShowMasters(true);
        harness.settleLayout();
        harness.savePng(tag + QStringLiteral("-masters"));
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
      }
  // Both settings belong to shared instances, so the light theme and the normal scale are put back
  // for the tests that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace inbox_page_test
