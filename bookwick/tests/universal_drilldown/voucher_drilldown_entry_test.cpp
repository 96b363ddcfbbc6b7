// The voucher door: one load at a time, the wait veil on the clock, the page each voucher opens, the notices,
// and a load that never ends given up after 60 s.
#include "core/clock.h"
#include "kits/base/app_info.h"
#include "every_screen_id.h"
#include "core/errors.h"
#include "core/latch.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/screen_state.h"
#include "services/api/api_client.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "kits/base/message_helper.h"
#include "widgets/universal_drilldown/drilldown_screens.h"
#include "kits/voucher_door/voucher_door.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"
#include "tests/support/shown_item.h"
#include "tests/support/pop_to_root.h"

#include <nlohmann/json.hpp>

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The directory macro has to expand to a string literal, because it is joined to the file name at
// compile time. SetUp loads this host into the harness window for each test of the fixture.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_DRILLDOWN_TEST_DIR "/DrilldownHost.qml"));

// The kind and the reserved type name are separate arguments because the page depends on both: a
// journal opens one page as "Journal" and another as "Memorandum". The fixed number V-1 and guid
// vg-1 are what later checks compare against, so change them together. The date is eight digits,
// year first.
VoucherDetail detailOf(VoucherKind kind, const QString& reserved, std::optional<QString> ymd = u"20250912"_s) {
  VoucherDetail d;
  d.kind = kind;
  d.reservedTypeName = reserved;
  d.dateYmd = ymd;
  d.voucherNumber = u"V-1"_s;
  d.voucherGuid = u"vg-1"_s;
  return d;
}

namespace {
// Gives `detail` after `after` on the clock, or once `never` fires; counts its calls in `calls` when given.
class ClockedDetails final : public VoucherDetailSource {
 public:
  // `calls` is borrowed, not owned, and may be null; a counter passed in must outlive each load
  // made from this source.
  ClockedDetails(std::optional<VoucherDetail> detail, std::optional<std::chrono::milliseconds> after, int* calls,
                 std::shared_ptr<Latch> never)
      : detail_(std::move(detail)), after_(after), calls_(calls), never_(std::move(never)) {}
  // The coroutine reads `detail_` after its wait, so this object must stay alive until the load
  // ends, not just until the call returns. That is why sources are handed out through shared
  // pointers.
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest) const override {
    // Counted before the wait, so a load that has begun is counted even if it hasn't finished. A
    // count of 0 therefore means load() was never entered.
    if (calls_) ++*calls_;
    if (after_) {
      co_await Clock::instance().sleep(*after_);
    } else {
      co_await waitFor(never_);
    }
    // Gives a copy and leaves the member whole, so one source can serve several loads;
    // CallerGoneOrCanPresentFalseShowsNothingAndFreesTheDoor runs the same one twice.
    co_return std::optional<VoucherDetail>(detail_);
  }

 private:
  std::optional<VoucherDetail> detail_;
  std::optional<std::chrono::milliseconds> after_;
  int* calls_;
  std::shared_ptr<Latch> never_;
};
}  // namespace

// Each test starts from a navigator holding just the shell page and a clock that the test moves by
// hand. start() begins a load through the entry, step() moves time on, and the checks then read
// the navigator, the message helper and the window's children. Navigator, messages and registry
// are reached through shared instances or static calls, so SetUp and TearDown must bring them back
// to a known state.
class VoucherEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time must stand still between steps, or checks such as "no veil at 149 ms, veil at 150 ms"
    // would depend on how fast the machine runs.
    clock.setAutoAdvance(false);
    declareEveryScreenId();
    for (const QString& id : {ScreenIds::salesBillSnapshot, ScreenIds::voucherView, ScreenIds::purchaseVoucherSnapshot,
                              ScreenIds::paymentVoucherSnapshot, ScreenIds::receiptVoucherSnapshot,
                              ScreenIds::stockJournalVoucherSnapshot, ScreenIds::journalVoucherSnapshot,
                              ScreenIds::contraVoucherSnapshot, ScreenIds::noteVoucherSnapshot, ScreenIds::appShell})
      ScreenRegistry::registerPlaceholder(id, id);
    // Comes after the placeholders because voucherView is in that list too, and
    // VoucherViewOpensForEveryKind expects the drilldown's real page under that id.
    registerDrilldownScreens();
    h.stepAnimations();
    // A failed load here is fatal to the test: googletest then skips the test body, so no test
    // runs against a missing window.
    ASSERT_NE(h.load(kHost, {}, QSize(390, 844)), nullptr);
    // Makes the shell the only page, at depth 1. The tests read "current page is the shell" as
    // "nothing was opened", and depth 2 as "exactly one page was opened".
    Navigator::instance().replaceAll(ScreenIds::appShell);
    h.settle(30);
    // The entry presents its result only while the caller is shown, so without this line the tests
    // would see neither pages nor notices.
    caller.setShown(true);
    MessageHelper::instance().clear();
  }
  void TearDown() override {
    popToRoot(h);
    // 120 s is well past the 60 s limit on a load, so a test that ended early doesn't leave one
    // waiting on a clock that is about to be destroyed.
    clock.advance(120s);
    h.settle(10);
    // Last on purpose: moving the clock on may itself end a load with a notice, and the helper is
    // shared with the next test.
    MessageHelper::instance().clear();
  }
  // A loader that gives `detail` after `after` on the clock (never, without a time).
  VoucherDetailLoader slow(std::optional<VoucherDetail> detail, std::optional<std::chrono::milliseconds> after,
                           int* calls = nullptr) {
    return std::make_shared<const ClockedDetails>(detail, after, calls, never);
  }
  // Begins the load at once; the busy flag is already set when this returns. The options are taken
  // by value, so a test can change a field of its own copy and start again. The entry gets a
  // pointer to `caller`, which is a fixture member and so outlives the test body.
  QCoro::Task<void> start(VoucherDrilldownOptions o, QString voucher = u"vg-1"_s) {
    return showUniversalVoucherDrilldown(&caller, {u"cg-1"_s, u"Sahyadri Trading & Co."_s, voucher}, std::move(o));
  }
  // Looks at the direct children of the window's content item and tests existence, not visibility.
  // A veil that was merely hidden would still count as shown, so the entry has to remove it when
  // the load ends.
  bool veilShown() {
    for (QQuickItem* c : h.window()->contentItem()->childItems())
      if (c->objectName() == u"voucher-wait-veil"_s) return true;
    return false;
  }
  // Null when there is no veil, so assert veilShown() before using the result.
  QQuickItem* veil() {
    for (QQuickItem* c : h.window()->contentItem()->childItems())
      if (c->objectName() == u"voucher-wait-veil"_s) return c;
    return nullptr;
  }
  // Time moves first and the event loop settles after, so work woken by the new time has had a
  // chance to run before the next check. One large step is not the same as several small ones:
  // split it wherever a state in between matters.
  void step(std::chrono::milliseconds d) {
    clock.advance(d);
    h.settle(5);
  }
  QString current() { return Navigator::instance().currentId(); }

  FakeClock clock;
  // Holds a reference to `clock`, so it must be declared after it: members are destroyed in
  // reverse order, and the clock is then still alive when this scope ends.
  ScopedClock scoped{clock};
  QmlHarness h;
  ScreenState caller;
  // Nothing in these tests fires this latch. Each source made by slow() shares ownership of it, so
  // it stays valid for as long as a load may wait on it.
  std::shared_ptr<Latch> never = std::make_shared<Latch>();
};

TEST_F(VoucherEntry, VeilFrom150msForASlowLoadNoneForAQuickOne) {
  VoucherDrilldownOptions o;
  o.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 1000ms);
  auto run = start(o);
  EXPECT_TRUE(voucherDrilldownBusy());
  // One millisecond short of the limit, and the next step lands exactly on it. Together they pin
  // the veil to 150 ms; a looser pair of steps would let the delay drift unseen.
  step(149ms);
  EXPECT_FALSE(veilShown());
  step(1ms);
  ASSERT_TRUE(veilShown());
  // fromRgba keeps the alpha byte, whereas building a QColor straight from the number would make
  // it opaque and the comparison would fail.
  EXPECT_EQ(veil()->property("tint").value<QColor>(), QColor::fromRgba(0x140F172A));
  EXPECT_EQ(veil()->property("width").toDouble(), h.window()->width());
  EXPECT_FALSE(h.savePng(u"voucher_wait_veil_390x844"_s).isEmpty());
  // 149 + 1 + 840 = 990 ms, so the load has 10 ms left and the veil must still be up. The
  // following 10 ms step ends it at 1000 ms.
  step(840ms);
  EXPECT_TRUE(veilShown());
  step(10ms);
  h.settle(20);
  EXPECT_FALSE(veilShown());
  EXPECT_FALSE(voucherDrilldownBusy());
  EXPECT_EQ(current(), ScreenIds::voucherView);
  // Back to the shell, so that the second half's check for voucherView can't be met by the page
  // from the first half.
  Navigator::instance().pop();
  h.settle(20);

  o.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 100ms);
  auto quick = start(o);
  step(100ms);
  // The load ended at 100 ms. This step goes on to 200 ms, past the 150 ms mark, to show that a
  // veil timer left over from the finished load doesn't raise one late.
  step(100ms);
  h.settle(20);
  EXPECT_FALSE(veilShown());
  EXPECT_EQ(current(), ScreenIds::voucherView);
}

// The veil over the window at phone and desktop size, light and dark, text 1.0 and 1.3: it covers the whole
// window whatever its size.
TEST_F(VoucherEntry, VeilScreenshots) {
  // Eight passes: two themes, two text sizes and two window sizes. The fixture is set up once for
  // all of them, so each pass must leave the shell on top for the next.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        LookScope look(dark, scale);
        h.window()->resize(size);
        // The root item is given the new size along with the window, so the page behind the veil
        // fills the same area in the picture.
        if (auto* root = qobject_cast<QQuickItem*>(h.root())) root->setSize(size);
        h.settleLayout();
        VoucherDrilldownOptions o;
        o.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 1000ms);
        auto run = start(o);
        step(150ms);
        ASSERT_TRUE(veilShown());
        EXPECT_EQ(veil()->width(), size.width());
        EXPECT_EQ(veil()->height(), size.height());
        // The name carries the whole setting, so no pass overwrites another's picture: dark,
        // 1280x800 at 1.3 gives voucher_wait_veil_dark_1280x800_x1.3, and scale 1.0 adds no
        // suffix.
        EXPECT_FALSE(h.savePng(QStringLiteral("voucher_wait_veil_%1_%2x%3%4")
                                   .arg(dark ? u"dark"_s : u"light"_s)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale > 1 ? u"_x1.3"_s : QString()))
                         .isEmpty());
        // 150 + 1000 = 1150 ms, past the 1000 ms load. The page must open before the pop below, or
        // that pop would act on the shell.
        step(1000ms);
        h.settle(20);
        ASSERT_EQ(current(), ScreenIds::voucherView);
        Navigator::instance().pop();
        h.settle(20);
      }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(VoucherEntry, ASecondTapWhileLoadingDoesNothing) {
  int firstCalls = 0, secondCalls = 0;
  VoucherDrilldownOptions a, b;
  a.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 500ms, &firstCalls);
  // The second load is both quicker and of another kind. If it were let in, it would be done at 10
  // ms, long before the first at 500 ms, and the receipt page would show up in the checks.
  b.load = slow(detailOf(VoucherKind::receipt, u"Receipt"_s), 10ms, &secondCalls);
  auto first = start(a);
  auto second = start(b, u"vg-2"_s);
  step(600ms);
  h.settle(20);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(current(), ScreenIds::voucherView);
  // The shell plus one page. The current id alone wouldn't reveal a second page lying underneath.
  EXPECT_EQ(Navigator::instance().depth(), 2);
}

TEST_F(VoucherEntry, CallerGoneOrCanPresentFalseShowsNothingAndFreesTheDoor) {
  VoucherDrilldownOptions o;
  o.load = slow(std::nullopt, 300ms);  // would give the not-in-the-books notice
  auto run = start(o);
  step(200ms);
  // The caller leaves at 200 ms while the load runs until 300 ms; the next step reaches 400 ms.
  // The result thus arrives with nobody to show it to, and must be dropped without a notice.
  caller.setShown(false);
  step(200ms);
  h.settle(20);
  EXPECT_EQ(current(), ScreenIds::appShell);
  EXPECT_FALSE(MessageHelper::instance().showing());
  EXPECT_FALSE(voucherDrilldownBusy());
  EXPECT_FALSE(veilShown());

  caller.setShown(true);
  bool asked = false;
  // The caller is shown again here, so a silent end can only come from this refusal. `asked`
  // proves the entry really consulted it, rather than staying quiet for another reason.
  o.canPresent = [&] {
    asked = true;
    return false;
  };
  auto refused = start(o);
  step(400ms);
  h.settle(20);
  EXPECT_TRUE(asked);
  EXPECT_EQ(current(), ScreenIds::appShell);
  EXPECT_FALSE(MessageHelper::instance().showing());
  EXPECT_FALSE(voucherDrilldownBusy());

  // An empty function means no veto. Opening a page now shows that neither of the two dropped
  // results left the door shut.
  o.canPresent = {};
  o.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 10ms);
  auto next = start(o);
  step(20ms);
  h.settle(20);
  EXPECT_EQ(current(), ScreenIds::voucherView);
}

TEST_F(VoucherEntry, EachVoucherOpensItsPage) {
  const QVariantMap presentation{{u"voucher_type"_s, u"Memorandum"_s}};
  // The rows pair near twins to pin the choice of page. "Credit Note" opens the note page but
  // "credit note" falls to the voucher view, so the type name is matched by case. The receipt row
  // has a ledger presentation and still opens its own page, while the memorandum with one opens
  // the presentation.
  const struct {
    const char* name;
    VoucherDetail detail;
    bool originalEvidenceOnly;
    bool withPresentation;
    QString page;
    QString noteType;
  } cases[] = {
      {"sales", detailOf(VoucherKind::salesInvoice, u"Sales"_s), false, false, ScreenIds::salesBillSnapshot, {}},
      {"sales, original evidence", detailOf(VoucherKind::salesInvoice, u"Sales"_s), true, false, ScreenIds::voucherView, {}},
      {"custom type ending in Journal", detailOf(VoucherKind::journal, u"Journal"_s), false, false,
       ScreenIds::journalVoucherSnapshot, {}},
      {"memorandum", detailOf(VoucherKind::journal, u"Memorandum"_s), false, false, ScreenIds::voucherView, {}},
      {"memorandum with presentation", detailOf(VoucherKind::journal, u"Memorandum"_s), false, true,
       ScreenIds::ledgerVoucherPresentation, {}},
      {"credit note lower case", detailOf(VoucherKind::creditNote, u"credit note"_s), false, false, ScreenIds::voucherView, {}},
      {"Credit Note", detailOf(VoucherKind::creditNote, u"Credit Note"_s), false, false, ScreenIds::noteVoucherSnapshot,
       u"Credit Note"_s},
      {"Debit Note", detailOf(VoucherKind::debitNote, u"Debit Note"_s), false, false, ScreenIds::noteVoucherSnapshot,
       u"Debit Note"_s},
      {"receipt", detailOf(VoucherKind::receipt, u"Receipt"_s), false, true, ScreenIds::receiptVoucherSnapshot, {}},
      {"payment", detailOf(VoucherKind::payment, u"Payment"_s), false, false, ScreenIds::paymentVoucherSnapshot, {}},
      {"purchase", detailOf(VoucherKind::purchaseInvoice, u"Purchase"_s), false, false, ScreenIds::purchaseVoucherSnapshot, {}},
      {"contra", detailOf(VoucherKind::contra, u"Contra"_s), false, false, ScreenIds::contraVoucherSnapshot, {}},
      {"stock journal", detailOf(VoucherKind::stockJournal, u"Stock Journal"_s), false, false,
       ScreenIds::stockJournalVoucherSnapshot, {}},
      {"material out", detailOf(VoucherKind::stockJournal, u"Material Out"_s), false, false, ScreenIds::voucherView, {}},
  };
  for (const auto& c : cases) {
    VoucherDrilldownOptions o;
    o.load = slow(c.detail, 1ms);
    o.originalEvidenceOnly = c.originalEvidenceOnly;
    // Stands in for the ledger presentation source. Its load() has no wait, so it ends as soon as
    // it is called and needs no clock step of its own.
    struct GivenPresentation final : LedgerPresentationSource {
      explicit GivenPresentation(std::optional<QVariantMap> p) : p(std::move(p)) {}
      QCoro::Task<std::optional<QVariantMap>> load() const override { co_return p; }
      std::optional<QVariantMap> p;
    };
    if (c.withPresentation) o.loadLedgerPresentation = std::make_shared<const GivenPresentation>(presentation);
    auto run = start(o);
    step(2ms);
    h.settle(20);
    ASSERT_EQ(current(), c.page) << c.name;
    // Read while the page is still on top; after the pop these would be the shell's properties.
    const QVariantMap p = Navigator::instance().currentProperties();
    if (c.page == ScreenIds::salesBillSnapshot) {
      // The sales page takes a date range, and the voucher's own date fills both ends: 20250912 to
      // 20250912, a single day.
      EXPECT_EQ(p.value(u"fromDate"_s).toString(), u"20250912"_s);
      EXPECT_EQ(p.value(u"toDate"_s).toString(), u"20250912"_s);
    }
    if (c.page == ScreenIds::voucherView)
      EXPECT_EQ(p.value(u"detail"_s).value<VoucherDetail>().reservedTypeName, c.detail.reservedTypeName) << c.name;
    if (c.page == ScreenIds::ledgerVoucherPresentation) EXPECT_EQ(p.value(u"presentation"_s).toMap(), presentation);
    // These pages are told which voucher to show and given a loader, while the voucher view gets
    // the detail already read and the presentation page gets its map.
    if (c.page != ScreenIds::voucherView && c.page != ScreenIds::ledgerVoucherPresentation) {
      EXPECT_EQ(p.value(u"companyGuid"_s).toString(), u"cg-1"_s) << c.name;
      EXPECT_EQ(p.value(u"voucherGuid"_s).toString(), u"vg-1"_s) << c.name;
      EXPECT_EQ(p.value(u"companyName"_s).toString(), u"Sahyadri Trading & Co."_s) << c.name;
      EXPECT_TRUE(p.contains(u"loader"_s)) << c.name;
    }
    // Checked for every row: a missing property reads as an empty string, which matches the empty
    // noteType of the rows that aren't notes. A note type leaking to another page would fail here.
    EXPECT_EQ(p.value(u"noteType"_s).toString(), c.noteType) << c.name;
    Navigator::instance().pop();
    h.settle(20);
  }
}

TEST_F(VoucherEntry, SalesWithoutADateAndNotFoundGiveTheirNotices) {
  VoucherDrilldownOptions o;
  // Eight digits, but February has no 31st. The date is present as text and still not a real day,
  // so the sales page has no range to open with and the date notice comes instead.
  o.load = slow(detailOf(VoucherKind::salesInvoice, u"Sales"_s, u"20250231"_s), 1ms);
  auto run = start(o);
  step(2ms);
  EXPECT_EQ(MessageHelper::instance().message(), kVoucherDateUnavailable);
  EXPECT_EQ(current(), ScreenIds::appShell);
  MessageHelper::instance().clear();

  VoucherDrilldownOptions r;
  // No loader is set in these options, so the detail is asked for through this route. The
  // co_return after the throw is never reached, but it makes the lambda a coroutine: the exception
  // then travels inside the task to whoever awaits it, instead of being thrown at the call.
  r.snapshotRpc = makeCallRoute([](QString name, Json) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getVoucherDetail"_s);
    throw ApiException(404, u"voucher_not_found"_s, u"No such voucher"_s);
    co_return Json();
  });
  // No clock step is needed, since the route fails without waiting.
  auto missing = start(r);
  h.settle(20);
  EXPECT_EQ(MessageHelper::instance().message(), kVoucherNotInBooks);
  EXPECT_FALSE(voucherDrilldownBusy());
  MessageHelper::instance().clear();

  // Same options, another failure. The 404 above means the voucher isn't there and has its own
  // notice; a 500 must give the general one, so that a server fault isn't reported as a missing
  // voucher.
  r.snapshotRpc = makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    throw ApiException(500, u"internal"_s, u"Server fell over"_s);
    co_return Json();
  });
  auto failing = start(r);
  h.settle(20);
  EXPECT_TRUE(MessageHelper::instance().message().startsWith(u"Couldn’t open this voucher."_s))
      << MessageHelper::instance().message().toStdString();
  EXPECT_FALSE(voucherDrilldownBusy());
}

namespace {
// A memorandum once `endLate` fires.
class DetailsAfterLatch final : public VoucherDetailSource {
 public:
  explicit DetailsAfterLatch(std::shared_ptr<Latch> endLate) : endLate_(std::move(endLate)) {}
  // Waits on the latch alone and not on the clock, so no amount of stepping can end it. Only the
  // entry's own time limit can free the door.
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest) const override {
    co_await waitFor(endLate_);
    co_return detailOf(VoucherKind::journal, u"Memorandum"_s);
  }

 private:
  std::shared_ptr<Latch> endLate_;
};
}  // namespace

// A loader that never ends once held the door shut for every voucher until restart.
TEST_F(VoucherEntry, ALoadStillRunningAfter60sIsGivenUp) {
  // The test keeps its own share of the latch so that it can still end the load after the entry
  // has given up on it.
  auto endLate = std::make_shared<Latch>();
  VoucherDrilldownOptions o;
  o.load = std::make_shared<const DetailsAfterLatch>(endLate);
  auto run = start(o);
  // 59999 ms is the last moment before the limit, and the 1 ms step below makes it 60000. The
  // veil, up since 150 ms, must stay until then.
  step(59999ms);
  EXPECT_TRUE(voucherDrilldownBusy());
  EXPECT_TRUE(veilShown());
  step(1ms);
  h.settle(20);
  EXPECT_FALSE(voucherDrilldownBusy());
  EXPECT_FALSE(veilShown());
  EXPECT_TRUE(MessageHelper::instance().message().startsWith(u"Couldn’t open this voucher."_s))
      << MessageHelper::instance().message().toStdString();
  // Cleared before the late end, so that a notice showing afterwards could only have come from the
  // abandoned load.
  MessageHelper::instance().clear();
  endLate->fire();  // its late end changes nothing
  h.settle(20);
  EXPECT_EQ(current(), ScreenIds::appShell);
  EXPECT_FALSE(MessageHelper::instance().showing());

  // A fresh load must go through, which shows that giving up released the door and that the late
  // end didn't shut it again.
  VoucherDrilldownOptions next;
  next.load = slow(detailOf(VoucherKind::journal, u"Memorandum"_s), 5ms);
  auto again = start(next);
  step(10ms);
  h.settle(20);
  EXPECT_EQ(current(), ScreenIds::voucherView);
}

TEST_F(VoucherEntry, TheRegistryIdRunsTheEntry) {
  VoucherDrilldownOptions unused;
  // The id now opens the voucher through the entry: the stand-in route is the caller's call.
  const CallRoutePtr route = makeCallRoute([](QString name, Json params) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getVoucherDetail"_s);
    // vg-9 differs from the vg-1 used elsewhere in the fixture, so it can only have come from the
    // properties given to open(). A missing key reads as an empty string and fails the comparison.
    EXPECT_EQ(params.value("voucherGuid", ""), "vg-9");
    throw ApiException(404, u"voucher_not_found"_s, u"No such voucher"_s);
    co_return Json();
  });
  Navigator::instance().open(ScreenIds::universalVoucherDrilldown,
                             {{u"companyGuid"_s, u"cg-1"_s}, {u"voucherGuid"_s, u"vg-9"_s},
                              {u"call"_s, QVariant::fromValue(route)}});
  h.settle(30);
  // The drilldown id was opened, yet the shell is on top again: the id only starts the entry and
  // leaves no page of its own behind when the voucher isn't found.
  EXPECT_EQ(current(), ScreenIds::appShell);
  EXPECT_EQ(MessageHelper::instance().message(), kVoucherNotInBooks);
}

// Areas that do not link the drilldown open a voucher through the kit's door: the drilldown's entry once it
// registered, else the voucher's id (its "not built yet" page), never while the caller has moved on.
TEST_F(VoucherEntry, TheKitDoorReachesTheEntryOnceRegistered) {
  const struct {
    const char* name;
    bool registered;
    bool canPresent;
    QString page;
  } cases[] = {
      {"registered", true, true, ScreenIds::salesBillSnapshot},
      {"no door", false, true, ScreenIds::universalVoucherDrilldown},
      {"no door, caller moved on", false, false, ScreenIds::appShell},
  };
  for (const auto& c : cases) {
    if (c.registered) {
      registerDrilldownScreens();
    } else {
      // SetUp has already registered the drilldown, so both traces must be undone: the door
      // itself, and the id, which would otherwise still run the entry instead of showing a plain
      // page.
      setVoucherDoor(nullptr);
      ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, u"Voucher"_s);
    }
    VoucherDrilldownOptions o;
    o.load = slow(detailOf(VoucherKind::salesInvoice, u"Sales"_s), 1ms);
    // Copies the flag into the function, so it doesn't depend on the loop variable while the load
    // is under way.
    o.canPresent = [can = c.canPresent] { return can; };
    auto run = openVoucherThroughDoor(&caller, {u"cg-1"_s, u"Sahyadri Trading & Co."_s, u"vg-1"_s}, std::move(o));
    step(2ms);
    h.settle(20);
    EXPECT_EQ(current(), c.page) << c.name;
    // Two of the cases leave a page above the shell and one leaves none, so a single pop wouldn't
    // suit them all.
    popToRoot(h);
  }
  // The door is set through a free function and so outlasts the fixture; the last cases left it
  // empty.
  registerDrilldownScreens();
}

}  // namespace

// Every voucher without a page of its own opens the voucher view as a page for a caller with no dialog host:
// the card on the desktop and the sheet on the phone, with the voucher in it, never the "not built yet"
// page; closing it leaves the caller on top.
TEST_F(VoucherEntry, VoucherViewOpensForEveryKind) {
  const struct {
    const char* name;
    VoucherDetail detail;
    bool originalEvidenceOnly;
  } kinds[] = {
      {"memorandum", detailOf(VoucherKind::journal, u"Memorandum"_s), false},
      {"stock journal of another type", detailOf(VoucherKind::stockJournal, u"Material Out"_s), false},
      {"credit note in lower case", detailOf(VoucherKind::creditNote, u"credit note"_s), false},
      {"sales, original evidence", detailOf(VoucherKind::salesInvoice, u"Sales"_s), true},
      {"receipt note", detailOf(VoucherKind::receiptNote, u"Receipt Note"_s), false},
  };
  const struct {
    const char* setting;
    bool phone;
    QSize size;
    const char* host;
  } settings[] = {{"desktop", false, QSize(1280, 800), "voucher-card"},
                  {"phone", true, QSize(390, 844), "voucher-sheet-host"}};
  // A precondition of the whole test: the view opens as a page of the navigator for a caller like
  // this one, and the checks below look for it there.
  ASSERT_EQ(caller.dialogs(), nullptr);
  // The phone flag is static and outlives the test. A failed ASSERT returns from the body at once,
  // and this destructor still puts the desktop setting back.
  struct DesktopAgain {
    ~DesktopAgain() { AppInfo::setPhone(false); }
  } desktopAgain;
  for (const auto& s : settings) {
    AppInfo::setPhone(s.phone);
    h.window()->resize(s.size);
    if (auto* root = qobject_cast<QQuickItem*>(h.root())) root->setSize(s.size);
    h.settleLayout();
    for (const auto& k : kinds) {
      // Adds the setting and the kind to any failure message in this pass, such as "phone,
      // memorandum", since the same checks run ten times.
      SCOPED_TRACE(std::string(s.setting) + ", " + k.name);
      VoucherDrilldownOptions o;
      o.load = slow(k.detail, 1ms);
      o.originalEvidenceOnly = k.originalEvidenceOnly;
      auto run = start(o);
      step(2ms);
      h.settle(20);
      ASSERT_EQ(current(), ScreenIds::voucherView);
      auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->objectName(), u"voucher-view-screen"_s);
      EXPECT_EQ(firstShownDepthFirst(page, u"notBuiltScreen"_s), nullptr);
      // Gives null if the property is missing or holds another type, so the assert below also
      // checks that the page carries the right state.
      auto* view = page->property("screenState").value<UniversalVoucherModalState*>();
      ASSERT_NE(view, nullptr);
      ASSERT_TRUE(view->hasDetail());
      EXPECT_EQ(view->detail().reservedTypeName.toStdString(), k.detail.reservedTypeName.toStdString());
      EXPECT_EQ(view->detail().voucherNumber.toStdString(), "V-1");
      // Waits for the host instead of checking once, as it may appear some rounds after the page
      // does. "voucher-card" is expected on the desktop and "voucher-sheet-host" on the phone.
      ASSERT_TRUE(h.settleUntil([&] { return firstShownDepthFirst(page, QString::fromLatin1(s.host)) != nullptr; }));
      // Escape closes the view and its page with it.
      pressKey(h.window(), Qt::Key_Escape);
      ASSERT_TRUE(h.settleUntil([&] { return current() == ScreenIds::appShell; }));
      // Closing must take the page with it: a page left under the shell would give depth 2 and
      // pile up over the passes.
      EXPECT_EQ(Navigator::instance().depth(), 1);
    }
  }
  AppInfo::setPhone(false);
  // Opened by its id alone: a page that says so, left by its back control.
  Navigator::instance().open(ScreenIds::voucherView);
  h.settle(20);
  ASSERT_EQ(current(), ScreenIds::voucherView);
  auto* bare = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
  ASSERT_NE(bare, nullptr);
  QQuickItem* said = firstShownDepthFirst(bare, u"voucher-view-empty-text"_s);
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(said->property("text").toString(), UniversalVoucherModalState::kNoVoucher);
  QQuickItem* back = firstShownDepthFirst(bare, u"backButton"_s);
  ASSERT_NE(back, nullptr);
  tapItem(back);
  ASSERT_TRUE(h.settleUntil([&] { return current() == ScreenIds::appShell; }));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}
