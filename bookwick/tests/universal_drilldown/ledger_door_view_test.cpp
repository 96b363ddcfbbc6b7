// The ledger door drawn offscreen: the shell's sizes and colours, the loading, error and statement views,
// the keys, the picker's search pause on the program's clock, and screenshots in both themes and sizes.
#include "core/call_route.h"
#include "core/clock.h"
#include "core/signal_wait.h"
#include "kits/base/modal_await.h"
#include "kits/base/app_brightness.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "widgets/universal_drilldown/universal_drilldown.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_door_view_test {

using namespace Qt::StringLiterals;

// Runs the event loop in slices of up to 5 ms, so timers and suspended coroutines move on while
// the test waits. A condition that already holds returns without handling an event. The last call
// to done() means a change made in the final slice still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 4000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Counts over the whole item tree below and including `at`. A child is visited even when its
// parent's name doesn't match, since rows sit several levels under the list. A hidden parent makes
// its children report themselves as hidden too, so they add nothing.
int countPrefix(QQuickItem* at, const QString& prefix) {
  if (!at) return 0;
  int n = at->objectName().startsWith(prefix) && at->isVisible() ? 1 : 0;
  for (QQuickItem* c : at->childItems()) n += countPrefix(c, prefix);
  return n;
}

// A one-way latch that holds a scripted answer back. The flag is needed beside the signal because
// a signal reaches only those already waiting; whoever comes after open() has to ask isOpen()
// first.
class Gate : public QObject {
  Q_OBJECT
 public:
  void open() {
    // Set before the signal goes out, so a coroutine resumed by it already sees the gate as open.
    opened_ = true;
    emit opened();
  }
  bool isOpen() const { return opened_; }
 Q_SIGNALS:
  void opened();

 private:
  bool opened_ = false;
};

// A statement for any ledger: "Empty" has no vouchers, "Broken" fails, any other has `lines` vouchers of
// Sales, Receipt and Journal.
struct Books {
  // Read when the voucher call is answered, so a test sets it before the dialog starts loading.
  int lines = 7;
  // Null lets each call answer at once. With a gate set, only getLedgerMaster waits at it, which
  // is enough to keep the load from finishing.
  std::shared_ptr<Gate> hold;
  // One entry for each call, the call's name and the ledger with a space between, such as
  // "getLedgerMaster Blue Hill". Tests filter and count these to prove that something was, or was
  // not, fetched.
  QStringList calls;
  // The handler keeps `this`, so the Books must outlive the dialog using the route and any call
  // still suspended at the gate.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const QString ledger = QString::fromStdString(params.value("ledgerName", std::string()));
      // Noted ahead of the gate and the throws, so held and failing calls are counted as well.
      calls << name + u' ' + ledger;
      if (hold && name == u"getLedgerMaster"_s) {
        // The copy keeps this gate alive through the wait even if the test puts another in `hold`
        // meanwhile.
        auto gate = hold;
        if (!gate->isOpen()) co_await waitForSignal(gate.get(), &Gate::opened, std::chrono::milliseconds(-1));
      }
      // Fails for every ledger, so a test of the ledger picker's key can only count the call, not
      // look for masters.
      if (name == u"listFinalMasters"_s) throw VelmoraError(u"masters offline"_s);
      if (ledger == u"Broken"_s) throw VelmoraError(u"The books could not be read."_s);
      // The blank entry in the group path is deliberate data: the breadcrumb is expected to read
      // "Sundry Debtors › Mumbai Parties", with no empty step between.
      if (name == u"getLedgerMaster"_s)
        co_return Json{{"ledger", {{"name", ledger.toStdString()}, {"gstin", "27AAACB1234F1Z5"}}},
                       {"groupPath", Json::array({"Sundry Debtors", " ", "Mumbai Parties"})}};
      // A negative balance is a debit here: -12500.5 is shown as "12,500.50 Dr".
      if (name == u"getLedgerOpeningBalance"_s) co_return Json{{"opening", -12500.5}};
      // Any call name not handled above gets the voucher list.
      Json list = Json::array();
      if (ledger != u"Empty"_s) {
        static const char* const types[] = {"Sales", "Receipt", "Sales", "Receipt", "Journal", "Sales", "Receipt"};
        for (int i = 0; i < lines; ++i) {
          // These remainders must match the places of "Sales" in `types`, or a row's type would
          // disagree with its number and its debit or credit side.
          const bool sale = i % 7 == 0 || i % 7 == 2 || i % 7 == 5;
          // Amounts repeat every nine rows: row 0 has 1000.5, row 8 has 9000.5 and row 9 has
          // 1000.5 again.
          const double amount = 1000.0 * (i % 9 + 1) + 0.5;
          // Row 1 alone has no GUID, for the test of a row that can't be opened. Sales are
          // numbered INV-0 plus the index, so seven lines give INV-00, INV-02 and INV-05, and a
          // search for "INV-0" finds exactly those. Each third row, starting with row 0, has an
          // empty narration.
          list.push_back({{"voucher_guid", i == 1 ? "" : "v" + std::to_string(i)},
                          {"date", QDate(2024, 4, 1).addDays(i).toString(u"yyyyMMdd"_s).toStdString()},
                          {"voucher_number", (sale ? "INV-0" : "R-") + std::to_string(i)},
                          {"voucher_type", types[i % 7]},
                          {"narration", i % 3 ? "Goods as per order " + std::to_string(i) : ""},
                          {"amount", sale ? -amount : amount},
                          {"debit", sale ? amount : 0},
                          {"credit", sale ? 0 : amount}});
        }
      }
      co_return Json{{"vouchers", list}};
    });
  }
};

// The period is given as yyyyMMdd texts. The statement test expects this one to be shown as "FY
// 24-25" and "01-Apr-2024 – 31-Mar-2025".
UniversalLedgerRequest request(const QString& ledger) {
  UniversalLedgerRequest r;
  r.companyGuid = u"c1"_s;
  r.companyName = u"Sahyadri Trading & Co."_s;
  r.ledgerName = ledger;
  r.period = {u"20240401"_s, u"20250331"_s};
  r.sourceLabel = u"Sundry Debtors"_s;
  return r;
}

// Each test calls open() for one dialog over `books`, then acts through real keys and taps and
// reads back both the items and the state. A test that never calls open() leaves `state` null,
// which TearDown allows for.
class LedgerDoorView : public ::testing::Test {
 protected:
  // The dialog as a view of the window's size, its state given the scripted books.
  // A period picker that is dismissed, counted; the vouchers noted.
  struct Scripted final : LedgerDrilldownServices {
    explicit Scripted(LedgerDoorView& t) : t(t) {}
    // Finishes without suspending, so the count is already up when the key press or tap that asked
    // for the period returns.
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs) override {
      ++t.periodAsked;
      co_return std::nullopt;
    }
    bool opensVoucher() const override { return true; }
    void openVoucher(UniversalVoucherRequest r) override { t.vouchers << r.voucherGuid; }
    LedgerDoorView& t;
  };
  // Returns null if the QML fails to load, which the tests assert on. With a gate in `books.hold`
  // it returns while the dialog is still loading; otherwise it waits for the load to end, in
  // success or failure.
  UniversalLedgerDrilldownState* open(const QString& ledger, QSize size = QSize(1280, 800)) {
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/Drilldown/UniversalLedgerDrilldown.qml"_s), {}, size);
    if (!root) return nullptr;
    state = root->property("viewState").value<UniversalLedgerDrilldownState*>();
    auto s = std::make_shared<Scripted>(*this);
    s->call = books.route();
    // The services go in before start(), whose load makes its calls through them.
    state->setServices(std::move(s));
    // The root is known here only as a QObject, so the signal is named by its text and not by a
    // member pointer.
    closes = std::make_unique<QSignalSpy>(root, SIGNAL(answered()));
    state->start(request(ledger));
    // A held load can't finish until the test opens the gate, so the wait ends at once when there
    // is one.
    waitUntil([this] { return state->status() != ScreenState::Status::Loading || books.hold; });
    h.settleLayout();
    return state;
  }
  QQuickItem* root() { return qobject_cast<QQuickItem*>(h.root()); }
  // Looks the item up afresh each time and finds only shown ones, so null means absent or hidden.
  // Tests use that to prove a view is gone.
  QQuickItem* item(const QString& name) { return firstShownDepthFirst(root(), name); }
  // The assertion leaves only this function: a missing item fails the test, but the lines after
  // the tap still run.
  void tap(const QString& name) {
    QQuickItem* i = item(name);
    ASSERT_NE(i, nullptr) << name.toStdString();
    tapItem(i);
    h.settleLayout();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(h.window(), k, m);
    h.settleLayout();
  }
  QString text(const QString& name) {
    QQuickItem* i = item(name);
    // A missing item gives a text with its name in it, so the failed comparison says which item
    // was not found.
    return i ? i->property("text").toString() : u"<missing "_s + name + u'>';
  }
  // The gate is opened and the load waited for while the fixture still exists, because a suspended
  // call would otherwise resume into destroyed books.
  void TearDown() override {
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    if (books.hold) books.hold->open();
    if (state) waitUntil([this] { return state->status() != ScreenState::Status::Loading; });
  }

  // Declared before the harness so that it is destroyed after it: the dialog calls into these
  // books for as long as it lives.
  Books books;
  QmlHarness h;
  UniversalLedgerDrilldownState* state = nullptr;
  int periodAsked = 0;
  QStringList vouchers;
  std::unique_ptr<QSignalSpy> closes;
};

// The panel keeps 32 free at the sides and 24 above and below: 1000 - 64 = 936 and 700 - 48 = 652.
// On the large screen it is 1300 by 860 and centred, (2000 - 1300) / 2 = 350 from the left and
// (1200 - 860) / 2 = 170 from the top. The phone's sheet is full width and starts 48 down, leaving
// 800 - 48 = 752.
TEST_F(LedgerDoorView, ThePanelAndTheSheetTakeTheirSizes) {
  const struct {
    QSize screen;
    const char* frame;
    QRectF want;
  } cases[] = {{{1000, 700}, "ldg:panel", {32, 24, 936, 652}},
               {{2000, 1200}, "ldg:panel", {350, 170, 1300, 860}},
               {{400, 800}, "ldg:sheet", {0, 48, 400, 752}}};
  for (const auto& c : cases) {
    // A harness for each case, so every size is a first layout and not a resize of the last one.
    // It is declared inside the loop and so goes before the fixture's books.
    QmlHarness local;
    local.stepAnimations();
    QObject* r = local.load(QUrl(u"qrc:/Velmora/Drilldown/UniversalLedgerDrilldown.qml"_s), {}, c.screen);
    ASSERT_NE(r, nullptr);
    auto* st = r->property("viewState").value<UniversalLedgerDrilldownState*>();
    auto s = std::make_shared<LedgerDrilldownServices>();
    s->call = books.route();
    st->setServices(s);
    st->start(request(u"Blue Hill"_s));
    ASSERT_TRUE(waitUntil([st] { return st->status() == ScreenState::Status::Loaded; }));
    local.settleLayout();
    QQuickItem* frame = firstShownDepthFirst(qobject_cast<QQuickItem*>(r), QString::fromUtf8(c.frame));
    ASSERT_NE(frame, nullptr) << c.frame;
    EXPECT_EQ(QRectF(frame->position(), frame->size()), c.want) << c.screen.width();
    // Desktop shows the view, the phone the ledger sheet, with the same statement.
    EXPECT_NE(firstShownDepthFirst(qobject_cast<QQuickItem*>(r), c.screen.width() < 720 ? u"ledger-white-surface"_s : u"ldg:view"_s),
              nullptr);
    EXPECT_TRUE(local.warnings().isEmpty()) << local.warnings().join('\n').toStdString();
  }
}

TEST_F(LedgerDoorView, AResizeSwitchesViewsWithoutAReload) {
  ASSERT_TRUE(open(u"Blue Hill"_s));
  // Taken after the first load has ended; the same number after both resizes proves that neither
  // view fetched the statement again.
  const int loads = int(books.calls.size());
  h.window()->resize(390, 844);
  h.settleLayout();
  EXPECT_NE(item(u"ledger-white-surface"_s), nullptr);
  EXPECT_EQ(item(u"ldg:view"_s), nullptr);
  h.window()->resize(1280, 800);
  h.settleLayout();
  EXPECT_NE(item(u"ldg:view"_s), nullptr);
  EXPECT_EQ(int(books.calls.size()), loads);
}

TEST_F(LedgerDoorView, AThemeSwitchRecoloursEveryRole) {
  ASSERT_TRUE(open(u"Blue Hill"_s));
  // The same pointer is read before and after the switch, so the panel must change colour in place
  // and not be built anew.
  QQuickItem* panel = item(u"ldg:panel"_s);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->property("color").value<QColor>(), QColor::fromRgba(0xFFFFFFFF));
  const QColor lightName = item(u"ldg:ledgerName"_s)->property("color").value<QColor>();
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  h.settleLayout();
  EXPECT_EQ(panel->property("color").value<QColor>(), QColor::fromRgba(0xFF171B21));
  EXPECT_EQ(item(u"ldg:ledgerName"_s)->property("color").value<QColor>(), QColor::fromRgba(0xFFF8FAFC));
  EXPECT_NE(lightName, QColor::fromRgba(0xFFF8FAFC));
  // The brightness is one setting for the whole process, so it goes back to Light for the tests
  // that follow, and the panel has to follow it back too.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  h.settleLayout();
  EXPECT_EQ(panel->property("color").value<QColor>(), QColor::fromRgba(0xFFFFFFFF));
}

TEST_F(LedgerDoorView, TheLoadingLinesPulseAndTheErrorMessageIsSelectable) {
  // Set before open(), which would otherwise wait until the loading view had gone.
  books.hold = std::make_shared<Gate>();
  ASSERT_TRUE(open(u"Broken"_s));
  QQuickItem* lines = item(u"ldg:loadingLines"_s);
  ASSERT_NE(lines, nullptr);
  const double first = lines->opacity();
  // The lines count as pulsing once the opacity has moved by more than 0.05 from the first
  // reading, in either direction, so it doesn't matter where in the pulse that reading fell.
  EXPECT_TRUE(waitUntil([&] { return std::abs(lines->opacity() - first) > 0.05; }, 2000)) << "the lines pulse";
  EXPECT_GE(lines->opacity(), 0.44);
  EXPECT_LE(lines->opacity(), 0.91);
  books.hold->open();
  ASSERT_TRUE(waitUntil([this] { return state->status() == ScreenState::Status::Failed; }));
  h.settleLayout();
  QQuickItem* message = item(u"ldg:errorMessage"_s);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->property("selectByMouse").toBool());
  EXPECT_TRUE(message->property("readOnly").toBool());
  // Selecting everything and comparing it with the state's text shows that the whole message can
  // be copied, not just a part of it.
  QMetaObject::invokeMethod(message, "selectAll");
  EXPECT_EQ(message->property("selectedText").toString(), state->errorText());
  EXPECT_TRUE(state->errorText().startsWith(u"Couldn’t open this breakdown."_s));
  // Retry shows loading, then the error again.
  books.hold = std::make_shared<Gate>();
  // The new gate is in place before the tap: the old one is open and would let the retry run
  // through before the loading view could be seen.
  tap(u"ldg:retry"_s);
  EXPECT_NE(item(u"ldg:loading"_s), nullptr);
  books.hold->open();
  ASSERT_TRUE(waitUntil([this] { return state->status() == ScreenState::Status::Failed; }));
  tap(u"ldg:errorClose"_s);
  EXPECT_FALSE(state->isShown());
}

TEST_F(LedgerDoorView, TheStatementTableChipsAndFilter) {
  ASSERT_TRUE(open(u"Blue Hill & Co (Delhi)"_s));
  QStringList chips;
  const KeyedListModelBase* shown = state->desktop()->chipModel();
  for (int i = 0; i < shown->count(); ++i)
    chips << shown->get(i).value(u"label"_s).toString() + u' ' + shown->get(i).value(u"count"_s).toString();
  // "All" comes first, then the types by falling count. Receipt stands before Sales at three each
  // although a sale is the first row, so the order of the vouchers doesn't decide a tie.
  EXPECT_EQ(chips, (QStringList{u"All 7"_s, u"Receipt 3"_s, u"Sales 3"_s, u"Journal 1"_s}));
  EXPECT_EQ(text(u"ldg:breadcrumb"_s), u"Sundry Debtors › Mumbai Parties"_s);
  EXPECT_EQ(text(u"ldg:fy"_s), u"FY 24-25"_s);
  EXPECT_EQ(text(u"ldg:periodText"_s), u"01-Apr-2024 – 31-Mar-2025"_s);
  EXPECT_EQ(text(u"ldg:eq:opening"_s), u"12,500.50 Dr"_s);
  EXPECT_NE(item(u"ldg:band:opening"_s), nullptr);
  EXPECT_EQ(text(u"ldg:closing:narrationText"_s), u"Closing Balance"_s);
  // Row 0 is a sale, which stands on the debit side.
  EXPECT_NE(item(u"ldg:row0:debit"_s), nullptr);
  tap(u"ldg:chip:2"_s);  // Sales 3
  QQuickItem* search = item(u"ldg:search"_s);
  ASSERT_NE(search, nullptr);
  search->forceActiveFocus();
  // Typed with spaces at both ends, which must not count: rows 0, 2 and 5 still match.
  typeText(h.window(), u" INV-0 "_s);
  h.settleLayout();
  EXPECT_EQ(state->desktop()->visibleCount(), 3);
  EXPECT_EQ(text(u"ldg:closing:narrationText"_s), u"Closing Balance · filtered"_s);
  EXPECT_EQ(text(u"ldg:closing:debitText"_s), state->desktop()->totalDebitText());
  // Added to the text already there, so nothing matches. The opening and closing bands must stay
  // even then.
  typeText(h.window(), u"zz"_s);
  h.settleLayout();
  EXPECT_NE(item(u"ldg:noMatch"_s), nullptr);
  EXPECT_NE(item(u"ldg:band:opening"_s), nullptr);
  EXPECT_NE(item(u"ldg:band:closing"_s), nullptr);
  // A row opens its voucher; one without a GUID gives the dialog's notice.
  search->setProperty("text", QString());
  // The field and the state are each cleared directly, so the rows don't depend on how the field
  // reports a text set from code.
  state->desktop()->setSearch(QString());
  // Back to "All": under the Sales chip row 1 would be INV-02, which has a GUID, and not the
  // receipt without one.
  state->desktop()->selectChip(0);
  h.settleLayout();
  // The voucher number's letters are selectable text: a tap there selects, it opens nothing.
  tap(u"ldg:row0:voucherText"_s);
  EXPECT_TRUE(vouchers.isEmpty());
  tap(u"ldg:row0:narration"_s);
  EXPECT_EQ(vouchers, QStringList{u"v0"_s});
  tap(u"ldg:row1:narration"_s);
  // Still one: the row with the empty GUID gives the notice and never reaches openVoucher().
  EXPECT_EQ(vouchers.size(), 1);
  EXPECT_EQ(item(u"ldg:notice"_s)->property("text").toString(), u"This row has no voucher reference to open."_s);
}

TEST_F(LedgerDoorView, KeysActOnlyOnceTheFocusIsInTheView) {
  ASSERT_TRUE(open(u"A"_s));
  // Gives the history a second entry, so there is a step back to A and then forward to B.
  state->openLedgerByName(u"B"_s);
  ASSERT_TRUE(waitUntil([this] { return state->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  // A starting count, so the test doesn't rely on the load itself making no such call.
  const int masterCalls = int(books.calls.filter(u"listFinalMasters"_s).size());
  key(Qt::Key_F2);
  key(Qt::Key_F4);
  key(Qt::Key_Slash);
  EXPECT_EQ(periodAsked, 0);
  EXPECT_EQ(books.calls.filter(u"listFinalMasters"_s).size(), masterCalls);
  EXPECT_FALSE(item(u"ldg:search"_s)->hasActiveFocus());
  // Meta+Left and Meta+Right step through the history; at the ends nothing happens.
  key(Qt::Key_Left, Qt::MetaModifier);
  ASSERT_TRUE(waitUntil([this] { return state->status() == ScreenState::Status::Loaded; }));
  EXPECT_EQ(state->position(), 0);
  key(Qt::Key_Left, Qt::MetaModifier);
  EXPECT_EQ(state->position(), 0);
  EXPECT_EQ(item(u"ldg:back"_s)->isEnabled(), false);
  // The back arrow at the first entry: the fixed grey, and a tap on it does nothing.
  EXPECT_EQ(item(u"ldg:back"_s)->childItems().first()->property("color").value<QColor>(), QColor(0xC7, 0xC7, 0xCC));
  EXPECT_NE(item(u"ldg:forward"_s)->childItems().first()->property("color").value<QColor>(), QColor(0xC7, 0xC7, 0xCC));
  tap(u"ldg:back"_s);
  EXPECT_EQ(state->position(), 0);
  EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
  key(Qt::Key_Right, Qt::MetaModifier);
  ASSERT_TRUE(waitUntil([this] { return state->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_EQ(state->position(), 1);
  key(Qt::Key_Right, Qt::MetaModifier);
  EXPECT_EQ(state->position(), 1);

  // Inside the view: "/" takes the search, F2 and F4 open the pickers.
  QQuickItem* number = item(u"ldg:row0:voucherText"_s);
  ASSERT_NE(number, nullptr);
  // Focus on any item inside the view is what turns the shortcuts on; the same three keys did
  // nothing before this.
  number->forceActiveFocus();
  key(Qt::Key_Slash);
  EXPECT_TRUE(item(u"ldg:search"_s)->hasActiveFocus());
  key(Qt::Key_F4);
  // The call is noted before it throws, so it counts although the masters never arrive.
  EXPECT_TRUE(waitUntil([&] { return books.calls.filter(u"listFinalMasters"_s).size() == masterCalls + 1; }));
  key(Qt::Key_F2);
  EXPECT_EQ(periodAsked, 1);
  // After the period selector the dialog has the keys again (F2 there does nothing); Escape closes it.
  EXPECT_TRUE(root()->hasActiveFocus());
  key(Qt::Key_F2);
  EXPECT_EQ(periodAsked, 1);
  key(Qt::Key_Escape);
  EXPECT_FALSE(state->isShown());
  EXPECT_EQ(closes->size(), 1);
}

// Guards against the list building an item for each voucher, which would make a long ledger slow
// to open and scroll.
TEST_F(LedgerDoorView, DelegatesOnlyForVisibleRows) {
  books.lines = 3000;
  ASSERT_TRUE(open(u"Big"_s));
  QQuickItem* list = item(u"ldg:list"_s);
  ASSERT_NE(list, nullptr);
  // Rows are taken as 40 high, with two more for those cut off at the top and bottom: a list 600
  // high may have 15 + 2 = 17.
  const int onScreen = int(list->height() / 40) + 2;
  EXPECT_LE(countPrefix(list, u"ldg:band:row"_s), onScreen);
  // Without a lower bound, a list that drew nothing would pass the check above.
  EXPECT_GT(countPrefix(list, u"ldg:band:row"_s), 3);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  h.settleLayout();
  EXPECT_LE(countPrefix(list, u"ldg:band:row"_s), onScreen);
  // Row names count from 0, so 2999 is the last of 3000.
  EXPECT_NE(item(u"ldg:band:row2999"_s), nullptr);
}

// A period without vouchers still has an opening balance to show, but no table header. Its own
// button asks for another period.
TEST_F(LedgerDoorView, TheEmptyPeriodView) {
  ASSERT_TRUE(open(u"Empty"_s));
  EXPECT_NE(item(u"ldg:band:emptyPeriod"_s), nullptr);
  EXPECT_EQ(item(u"ldg:band:header"_s), nullptr);
  EXPECT_EQ(text(u"ldg:empty:opening"_s), u"12,500.50 Dr"_s);
  tap(u"ldg:changePeriod"_s);
  EXPECT_EQ(periodAsked, 1);
}

// Every state of the dialog on the desktop and the phone, light and dark, text scale 1.0 and 1.3.
TEST(LedgerDoorScreens, Screenshots) {
  // Eight combinations. Each desktop one gives seven pictures and each phone one five, as the
  // filtered and no-match views are taken on the desktop only: 4 × 7 + 4 × 5 = 48. A failed ASSERT
  // in this body ends the whole run, not just its combination.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
        LookScope look(dark, scale);
        // Makes each picture's name its own, for example "_phone_dark_x1.3". A scale of 1.0 is
        // written as "x1".
        const QString tail = QStringLiteral("_%1_%2_x%3").arg(size.width() < 720 ? "phone" : "desktop", dark ? "dark" : "light").arg(scale);
        auto shot = [&](QmlHarness& h, const QString& name) {
          h.settle(60);
          EXPECT_FALSE(h.savePng(u"ledger_door_"_s + name + tail).isEmpty());
          EXPECT_TRUE(h.warnings().isEmpty()) << name.toStdString() << h.warnings().join('\n').toStdString();
        };
        // Gives back null if the dialog can't be loaded. As in the fixture, it doesn't wait for a
        // load held at a gate.
        auto opened = [&](QmlHarness& h, Books& books, const QString& ledger) {
          QObject* r = h.load(QUrl(u"qrc:/Velmora/Drilldown/UniversalLedgerDrilldown.qml"_s), {}, size);
          auto* st = r ? r->property("viewState").value<UniversalLedgerDrilldownState*>() : nullptr;
          if (!st) return st;
          auto sv = std::make_shared<LedgerDrilldownServices>();
          sv->call = books.route();
          st->setServices(sv);
          st->start(request(ledger));
          waitUntil([&] { return st->status() != ScreenState::Status::Loading || books.hold; });
          h.settleLayout();
          return st;
        };
        {
          // Each block has its own books and harness, with the books first so that they are
          // destroyed last.
          Books books;
          books.hold = std::make_shared<Gate>();
          QmlHarness h;
          h.stepAnimations();
          auto* st = opened(h, books, u"Blue Hill & Co (Delhi)"_s);
          ASSERT_TRUE(st);
          shot(h, u"loading"_s);
          // The load must finish before the block ends, since the suspended call still uses this
          // block's books.
          books.hold->open();
          ASSERT_TRUE(waitUntil([&] { return st->status() == ScreenState::Status::Loaded; }));
        }
        {
          Books books;
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(opened(h, books, u"Broken"_s));
          shot(h, u"error"_s);
        }
        {
          Books books;
          books.lines = 40;
          QmlHarness h;
          h.stepAnimations();
          auto* st = opened(h, books, u"Blue Hill & Co (Delhi)"_s);
          ASSERT_TRUE(st);
          shot(h, u"statement"_s);
          if (size.width() >= 720) {
            // Chip 2 is Sales here too: 40 lines make 17 receipts, 17 sales and 6 journals, the
            // same order as with seven lines.
            st->desktop()->selectChip(2);
            st->desktop()->setSearch(u"INV-0"_s);
            h.settleLayout();
            shot(h, u"filtered"_s);
            st->desktop()->setSearch(u"nothing like this"_s);
            h.settleLayout();
            shot(h, u"nomatch"_s);
          }
          // The picker over the statement.
          ModalRequest picker;
          picker.view = QUrl(u"qrc:/Velmora/Drilldown/LedgerEntityPicker.qml"_s);
          // Fills the picker's state with twelve options. Numbers 0, 3, 6 and 9 have no group, so
          // the picture shows both kinds of row.
          picker.prepare = [](QObject* dialog) {
            auto* ps = dialog->property("pickerState").value<LedgerEntityPickerState*>();
            QList<UniversalEntityOption> first;
            for (int i = 0; i < 12; ++i)
              first << UniversalEntityOption{u"g"_s + QString::number(i), u"Party Ledger Number "_s + QString::number(i),
                                             i % 3 ? u"Sundry Debtors"_s : QString()};
            struct NoMatches final : LedgerOptionsLoader {
              NoMatches() : LedgerOptionsLoader(UniversalDrilldownService(), QString()) {}
              QCoro::Task<QList<UniversalEntityOption>> load(QString) override { co_return {}; }
            };
            ps->setup(std::make_shared<NoMatches>(), first);
          };
          bool done = false;
          // The lambda captures nothing because it is gone as soon as the call returns, while the
          // coroutine goes on. Its parameters live on in the coroutine; `d` is a reference, so
          // `done` must outlast the picker.
          [](QQuickItem* owner, ModalRequest r, bool& d) -> QCoro::Task<void> {
            auto job = awaitModal(owner, std::move(r));
            co_await std::move(job);
            d = true;
          }(qobject_cast<QQuickItem*>(h.root()), picker, done);
          h.settleLayout();
          shot(h, u"picker"_s);
          QTest::keyClick(h.window(), Qt::Key_Escape);
          // The block may end only after the coroutine has written to `done`.
          ASSERT_TRUE(waitUntil([&] { return done; }));
        }
        {
          Books books;
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(opened(h, books, u"Empty"_s));
          shot(h, u"empty"_s);
        }
      }
}

// The picker on its own, over a load the test answers.
class LedgerPicker : public ::testing::Test {
 protected:
  // Every search noted and held at a gate of its own until the test opens it.
  struct GatedSearch final : LedgerOptionsLoader {
    explicit GatedSearch(LedgerPicker& t) : LedgerOptionsLoader(UniversalDrilldownService(), QString()), t(t) {}
    // Searches and gates grow together, so gates[i] answers searches[i] and a test can answer them
    // in any order. The gate is new here and can't have been opened yet, so there is no need to
    // ask. The name that comes back carries the search text, which tells whose answer is shown.
    QCoro::Task<QList<UniversalEntityOption>> load(QString search) override {
      t.searches << search;
      auto gate = std::make_shared<Gate>();
      t.gates.push_back(gate);
      co_await waitForSignal(gate.get(), &Gate::opened, std::chrono::milliseconds(-1));
      co_return QList<UniversalEntityOption>{{u"x"_s, u"Found "_s + search, QString()}};
    }
    LedgerPicker& t;
  };
  void SetUp() override {
    // Time moves only when the test advances it, so the pause before a search can be checked to
    // the millisecond.
    clock.setAutoAdvance(false);
    h.stepAnimations();
    QObject* r = h.load(QUrl(u"qrc:/Velmora/Drilldown/LedgerEntityPicker.qml"_s), {}, QSize(1280, 800));
    ASSERT_NE(r, nullptr);
    answers = std::make_unique<QSignalSpy>(r, SIGNAL(answered(QVariant)));
    picker = r->property("pickerState").value<LedgerEntityPickerState*>();
    QList<UniversalEntityOption> first;
    for (int i = 0; i < 5; ++i)
      first << UniversalEntityOption{u"g"_s + QString::number(i), u"Ledger "_s + QString::number(i),
                                     i % 2 ? u"Sundry Debtors"_s : QString()};
    picker->setup(std::make_shared<GatedSearch>(*this), first);
    h.settleLayout();
  }
  void TearDown() override {
    // Opens every gate, including those already opened, so that no search is left suspended; the
    // events are then run once while the fixture is still whole.
    for (auto& g : gates) g->open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  QQuickItem* item(const QString& name) { return firstShownDepthFirst(qobject_cast<QQuickItem*>(h.root()), name); }
  void type(const QString& t) {
    typeText(h.window(), t);
    h.settleLayout();
  }

  // The clock comes before the scope that refers to it, and both before the harness, so the picker
  // is destroyed while its clock still exists.
  FakeClock clock;
  ScopedClock scoped{clock};
  QmlHarness h;
  LedgerEntityPickerState* picker = nullptr;
  std::unique_ptr<QSignalSpy> answers;
  QStringList searches;
  std::vector<std::shared_ptr<Gate>> gates;
};

TEST_F(LedgerPicker, FastTypingSearchesOnce220msAfterTheLastKey) {
  EXPECT_NE(item(u"ldg:picker:option:4"_s), nullptr);
  EXPECT_EQ(item(u"ldg:picker:search"_s)->hasActiveFocus(), true);
  type(u"ban"_s);
  // One millisecond short of the pause. The events are run after it so that a search started too
  // early would show up.
  clock.advance(std::chrono::milliseconds(219));
  QCoreApplication::processEvents();
  EXPECT_TRUE(searches.isEmpty());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(waitUntil([this] { return searches.size() == 1; }));
  EXPECT_EQ(searches, QStringList{u"ban"_s});
  h.settleLayout();
  EXPECT_NE(item(u"ldg:picker:spinner"_s), nullptr);
  // A second search, then the first answers late: only the newest shows.
  type(u"k"_s);
  clock.advance(std::chrono::milliseconds(220));
  ASSERT_TRUE(waitUntil([this] { return searches.size() == 2; }));
  // The answer for "ban" comes while "bank" is still open: it must neither be shown nor end the
  // loading.
  gates[0]->open();
  QCoreApplication::processEvents();
  EXPECT_TRUE(picker->loading());
  gates[1]->open();
  ASSERT_TRUE(waitUntil([this] { return !picker->loading(); }));
  ASSERT_EQ(picker->shown().size(), 1);
  EXPECT_EQ(picker->shown()[0].name, u"Found bank"_s);
  // Clearing searches with the empty text (the first 80 by name).
  QQuickItem* input = item(u"ldg:picker:search"_s);
  // One key for each letter of "bank", all within a single pause, so they lead to one search and
  // not four.
  for (int i = 0; i < 4; ++i) QTest::keyClick(h.window(), Qt::Key_Backspace);
  h.settleLayout();
  EXPECT_EQ(input->property("text").toString(), QString());
  clock.advance(std::chrono::milliseconds(220));
  ASSERT_TRUE(waitUntil([this] { return searches.size() == 3; }));
  EXPECT_EQ(searches.last(), QString());
  gates[2]->open();
  ASSERT_TRUE(waitUntil([this] { return !picker->loading(); }));
  h.settleLayout();
  tapItem(item(u"ldg:picker:option:0"_s));
  h.settleLayout();
  ASSERT_EQ(answers->size(), 1);
  // The spy wraps the signal's argument, itself a QVariant, so it is unwrapped before the map is
  // read. The search was empty, which leaves just "Found " as the name.
  EXPECT_EQ(answers->at(0).at(0).value<QVariant>().toMap().value(u"name"_s).toString(), u"Found "_s);
}

TEST_F(LedgerPicker, CancelOutsideAndEscapeAnswerNothing) {
  tapItem(item(u"ldg:picker:cancel"_s));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  tapAt(h.window(), QPointF(5, 5));
  h.settleLayout();
  // The picker is loaded alone, with no host to remove it after the first answer, so all three
  // ways out can be tried on the same one and each gives an answer.
  ASSERT_EQ(answers->size(), 3);
  for (const auto& a : *answers) EXPECT_FALSE(a.at(0).value<QVariant>().toMap().contains(u"name"_s));
  // A search typed after closing never starts.
  picker->setSearch(u"late"_s);
  // Well past the 220 ms after which a typed search would start.
  clock.advance(std::chrono::milliseconds(500));
  QCoreApplication::processEvents();
  EXPECT_TRUE(searches.isEmpty());
  // A ledger without a group shows its name alone; one with a group shows it below.
  EXPECT_EQ(picker->optionAt(0).value(u"parent"_s).toString(), QString());
}

}  // namespace ledger_door_view_test

#include "ledger_door_view_test.moc"
