// The bar, the search view and the layer drawn offscreen over a scripted search: their texts found by name,
// Escape, and screenshots at phone and desktop size, text scale 1.0 and 1.3, light and dark.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/look_grid.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "widgets/home/home_search_layer_state.h"
#include "widgets/home/home_search_view_state.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace home_search_views_test {

using namespace Qt::StringLiterals;

// Draws the search views over a scripted search and checks the items on screen together with the
// state behind them. A test loads a page into h, types into the named editor or calls the state,
// lets h settle, and then looks items up by name. Searches go through RichSearch, which counts
// them in calls and throws while fail is set. The tests change brightness, font scale and
// animations for the whole process, so the fixture's destructor puts these back.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_HOME_VIEWS_TEST_DIR "/HomeSearchHost.qml"));
const QUrl kLayer(u"qrc:/Velmora/Home/HomeSearchLayer.qml"_s);

FinalHomeSearchRow row(const char* kind, QString guid, QString label) {
  return FinalHomeSearchRow{u"C1"_s, QString::fromLatin1(kind), std::move(guid), std::move(label), {}, {}};
}

// A reply with something of everything: a customer, a voucher with master lines and participants, a
// narration, an unavailable category and a long list of names in the hint.
FinalHomeSearchSections richReply(std::optional<QString> section, qint64 offset) {
  FinalHomeSearchSections s;
  s.snapshot = u"s1"_s;
  QStringList names;
  // Twenty names, 0 to 19, make the first part of the hint too long for its line. The view is
  // expected to show only the part after the dot and to keep the names for the details.
  for (int i = 0; i < 20; ++i) names << u"Acme Branch %1"_s.arg(i);
  s.textHint = u"Matching names: "_s + names.join(u", "_s) + u" · Every result holds all of these words"_s;
  s.periodHint = u"Vouchers and narrations dated 1 Apr 2025 to 31 Mar 2026"_s;
  // Makes one page of ledgers: n rows numbered from the offset. The first page (0, 3) holds L0 to
  // L2 and points to offset 3; the next (3, 5) holds L3 to L7 and points to 8.
  const auto ledgers = [&](qint64 from, qint64 n) {
    FinalHomeSearchSection c;
    c.key = u"ledger"_s;
    // Far more than the rows sent, so the total must come from this field and not from a row
    // count; it also shows the digit grouping, 1,23,456.
    c.total = 123456;
    c.offset = from;
    for (qint64 i = from; i < from + n; ++i) {
      FinalHomeSearchRow r = row("ledger", u"L%1"_s.arg(i), i == 0 ? u"Acme Traders"_s : u"Acme Traders Branch %1"_s.arg(i));
      r.isCustomer = i == 0;
      r.subtitle = u"Sundry Debtors"_s;
      c.rows << r;
    }
    c.hasMore = true;
    c.nextCount = 5;
    c.nextOffset = from + n;
    return c;
  };
  // A named section means a request for more rows. The answer is ledgers whatever the name, which
  // suits these tests because they page only that category.
  if (section) {
    s.sections << ledgers(offset, 5);
    return s;
  }
  s.sections << ledgers(0, 3);
  for (const char* k : {"item", "group", "stock_group"}) {
    FinalHomeSearchSection c;
    c.key = QString::fromLatin1(k);
    c.total = 0;
    s.sections << c;
  }
  FinalHomeSearchSection godowns;
  godowns.key = u"godown"_s;
  // A reason in place of rows: this category must show its own retry control while the others keep
  // their results.
  godowns.unavailableReason = u"Godowns are being rebuilt; try again in a minute."_s;
  s.sections << godowns;
  FinalHomeSearchSection vouchers;
  vouchers.key = u"voucher"_s;
  vouchers.total = 2;
  FinalHomeSearchRow v = row("voucher", u"V1"_s, u"Sales 2025-26/114"_s);
  v.subtitle = u"Acme Traders"_s;
  v.voucherFamily = u"Sales"_s;
  v.date = QDate(2025, 8, 15);
  FinalHomeSearchEntity acme{u"C1"_s, u"ledger"_s, u"L0"_s, u"Acme Traders"_s};
  acme.isCustomer = true;
  // Acme Traders is also the voucher's subtitle. The participants line is expected to leave it out
  // and read "Acme Freight Carriers · Acme Tea 500 g", the last part coming from matchedItem.
  v.matchedEntities = {acme, FinalHomeSearchEntity{u"C1"_s, u"ledger"_s, u"L9"_s, u"Acme Freight Carriers"_s}};
  v.matchedItem = FinalHomeSearchItem{u"I1"_s, u"Acme Tea 500 g"_s};
  FinalHomeSearchRow receipt = row("voucher", u"V2"_s, u"Receipt 77"_s);
  receipt.subtitle = u"Acme Traders"_s;
  receipt.voucherFamily = u"Receipt"_s;
  receipt.date = QDate(2025, 9, 2);
  vouchers.rows = {v, receipt};
  s.sections << vouchers;
  FinalHomeSearchSection narrations;
  narrations.key = u"narration"_s;
  narrations.total = 1;
  FinalHomeSearchRow n = row("narration", u"V7"_s, u"Journal 12"_s);
  n.subtitle = u"Mentioned in narration"_s;
  n.narration = u"Freight for Acme Traders' August order, paid by the transporter"_s;
  n.date = QDate(2025, 8, 30);
  narrations.rows = {n};
  s.sections << narrations;
  return s;
}

class ViewsTest : public ::testing::Test {
 protected:
  ~ViewsTest() override {
    // Zero means holdCaret never ran, so there is no earlier flash time to put back.
    if (flashTime) QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
    OnbMotion::setAnimationsOff(false);
  }

  // Two examples; every search answers the rich reply, counted, or fails while `fail`.
  struct RichSearch final : NewHomeSearchServices {
    explicit RichSearch(ViewsTest& t) : t(t) {}
    QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope, QString, std::optional<QString> section, qint64 offset,
                                                  std::optional<QString>, bool) override {
      // Counted before the failure check, so a search that throws is counted as well.
      ++t.calls;
      if (t.fail) throw FormatError(u"Search categories changed their scope"_s);
      co_return richReply(section, offset);
    }
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList{u"acme traders"_s, u"tea"_s}; }
    ViewsTest& t;
  };
  HomeSearchViewState* load(QSize size) {
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    // Hands over the scripted search while the page is being loaded, before a test can activate
    // the view or type.
    h->load(kHost, {}, size, [this](QObject* s) {
      auto* state = qobject_cast<HomeSearchViewState*>(s);
      state->search().setServices(std::make_shared<RichSearch>(*this));
    });
    // Null when the page did not load, which the tests assert on before they use the state.
    state = h->root() ? qobject_cast<HomeSearchViewState*>(h->root()->property("screenState").value<QObject*>()) : nullptr;
    return state;
  }
  QQuickItem* item(const QString& name) const {
    // Finds shown items only, so null means either absent or hidden; the tests use it for both.
    return firstShownNamed(h->window()->contentItem(), name);
  }
  QString textOf(const QString& name) const {
    // A missing item gives an empty string, so a comparison with expected text fails plainly
    // instead of reading through null.
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QString();
  }
  void save(const QString& what, bool dark, QSize size, double scale) {
    // Time for slides and fades to end; a half-faded text would spoil both the contrast measure
    // and the picture.
    h->settle(120);
    const auto contrast = text_contrast::measure(h->window());
    EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
    // The name carries the whole look, so pictures do not overwrite each other: the bar, dark, 390
    // wide at scale 1.3 gives home_search_bar_dark_390_x1.3, and at scale 1.0 the last part is
    // left out.
    const QString path = h->savePng(u"home_search_%1_%2_%3%4"_s.arg(what, dark ? u"dark"_s : u"light"_s)
                                        .arg(size.width())
                                        .arg(scale > 1 ? u"_x1.3"_s : QString()));
    EXPECT_FALSE(path.isEmpty());
  }
  void typeWords(const QString& words) {
    auto* field = item(u"home-search-editor"_s);
    ASSERT_NE(field, nullptr);
    // Sets the whole text in one change instead of key by key, so no search for a part of the
    // words comes in between.
    field->setProperty("text", words);
  }

  // The field's caret blinks by a timer on the real clock; a test that pictures it stops that timer from
  // coming due and turns the caret over itself, where the blink would have come between two pictures.
  void holdCaret() {
    flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(kHeldFlash);
  }
  void blinkCaret() {
    auto* field = item(u"home-search-editor"_s);
    ASSERT_NE(field, nullptr);
    int blink = 0;
    // The field may own other timers, so the blink is picked out by its interval, which is half
    // the flash time.
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(field))
      if (t.interval == kHeldFlash / 2) blink = t.timerId;
    // Timer ids are never 0, so 0 still means that no blink timer was found, for instance because
    // holdCaret was not called first.
    ASSERT_NE(blink, 0) << "the caret does not blink";
    QTimerEvent tick(blink);
    // Delivered directly to the field, so the caret has turned over by the time this returns, with
    // no wait on the real clock.
    QCoreApplication::sendEvent(field, &tick);
  }
  // In milliseconds: 7,200,000, so a blink would be due after one hour, far beyond the time
  // between two pictures.
  static constexpr int kHeldFlash = 2 * 3600 * 1000;
  int flashTime = 0;

  // The bar and the layer slide and fade on stepped animation time.
  FakeClock clock;  // timers and fades end at once
  ScopedClock scoped{clock};
  // Declared after the clock, so the window is destroyed while the fake clock is still in force.
  std::unique_ptr<QmlHarness> h;
  HomeSearchViewState* state = nullptr;
  int calls = 0;
  bool fail = false;
};

TEST_F(ViewsTest, TheViewInEveryLook) {
  // Its middle pictures show the caret blinked off, as half a blink's time passes after the results and
  // again after the paging.
  holdCaret();
  OnbMotion::setAnimationsOff(true);
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    // The round before ended with failing searches, so this must be cleared before the new page is
    // loaded.
    fail = false;
    // Builds a new harness and state for each look; pointers to items from the round before are no
    // longer good.
    ASSERT_NE(load(size), nullptr);
    h->settle(50);
    // The first example is "acme traders"; the bar is expected to raise its first letter.
    EXPECT_EQ(textOf(u"homeSearchBarLabel"_s), u"Acme traders"_s);
    save(u"bar"_s, dark, size, scale);
    state->activate();
    // A composition waits without a call.
    state->editingChanged(u"acme"_s, 0, 4);
    h->settle(50);
    EXPECT_NE(item(u"search-pending"_s), nullptr);
    EXPECT_NE(item(u"search-loading-message"_s), nullptr);
    EXPECT_EQ(state->status(), ScreenState::Status::Loading);
    save(u"waiting"_s, dark, size, scale);
    typeWords(u"acme"_s);
    h->settle(50);
    ASSERT_TRUE(state->search().sections().has_value());
    EXPECT_EQ(item(u"search-pending"_s), nullptr);
    EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
    EXPECT_EQ(textOf(u"homeSearchTextHint"_s), u"Every result holds all of these words"_s);
    EXPECT_NE(item(u"home-search-section-ledger"_s), nullptr);
    EXPECT_EQ(item(u"home-search-section-item"_s), nullptr) << "an empty category shows no block";
    EXPECT_EQ(textOf(u"homeSearchTotal"_s), u"1,23,456"_s);
    EXPECT_EQ(textOf(u"home-search-more-ledger"_s), u"Load next 5"_s);
    save(u"results"_s, dark, size, scale);
    blinkCaret();
    auto* details = item(u"homeSearchDetails"_s);
    ASSERT_NE(details, nullptr);
    state->toggleDetails();
    h->settle(30);
    EXPECT_TRUE(textOf(u"homeSearchHintDetails"_s).startsWith(u"Matching names: "_s));
    save(u"details"_s, dark, size, scale);
    state->loadNext(u"ledger"_s);
    h->settle(30);
    // The 3 rows of the first page and the 5 just loaded: paging adds to the list and does not
    // replace it.
    EXPECT_EQ(state->search().category(u"ledger"_s)->rowCount(), 8);
    // Further down: the voucher with its master line and participants, the narration and the unavailable godowns.
    auto* list = [&]() -> QQuickItem* {
      QList<QQuickItem*> todo{h->window()->contentItem()};
      while (!todo.isEmpty()) {
        QQuickItem* i = todo.takeFirst();
        // Matched by class name, as the list is not looked up by an object name; searching breadth
        // first gives the outermost list.
        if (i->inherits("QQuickListView")) return i;
        todo << i->childItems();
      }
      return nullptr;
    }();
    ASSERT_NE(list, nullptr);
    // Content height less the view's height is the furthest scroll position. A list view creates
    // only the rows near its visible part, so the lower items could not be found without this.
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    h->settle(50);
    EXPECT_NE(item(u"search-customer-name-L0"_s), nullptr);
    EXPECT_EQ(textOf(u"homeSearchParticipants"_s), u"Acme Freight Carriers · Acme Tea 500 g"_s);
    EXPECT_NE(item(u"home-search-unavailable-retry-godown"_s), nullptr);
    save(u"paging_voucher_narration"_s, dark, size, scale);
    // Turns the caret over a second time, so the pictures that follow show it again.
    blinkCaret();
    // A failed refresh keeps the results; a failed first page shows its own line.
    fail = true;
    state->refresh();
    h->settle(30);
    // The list was left at its end; the line about the failed refresh is looked for at the top.
    list->setProperty("contentY", 0);
    h->settle(30);
    EXPECT_NE(item(u"homeSearchRefreshFailed"_s), nullptr);
    save(u"refresh_failed"_s, dark, size, scale);
    // fail is still set, but these are new words with no results of their own, so the failure
    // takes the whole page and the status becomes Failed.
    typeWords(u"acme t"_s);
    h->settle(30);
    EXPECT_EQ(textOf(u"homeSearchFailed"_s), u"Couldn\u2019t load search results."_s);
    EXPECT_EQ(state->status(), ScreenState::Status::Failed);
    save(u"failed"_s, dark, size, scale);
    // Escape in the field closes the search and empties it.
    auto* field = item(u"home-search-editor"_s);
    ASSERT_NE(field, nullptr);
    // Key clicks go to the item that has the window's focus, so the field must have it for Escape
    // to reach it.
    field->forceActiveFocus();
    QTest::keyClick(h->window(), Qt::Key_Escape);
    h->settle(30);
    EXPECT_FALSE(state->active());
    EXPECT_TRUE(state->search().text().isEmpty());
    EXPECT_NE(item(u"homeSearchBar"_s), nullptr);
  }
}

TEST_F(ViewsTest, TheCrossShowsForBlanksAndTheLengthLineFollowsCodePoints) {
  ASSERT_NE(load(QSize(390, 844)), nullptr);
  state->activate();
  h->settle(30);
  EXPECT_EQ(item(u"homeSearchClear"_s), nullptr) << "no cross while empty";
  typeWords(u"   "_s);
  h->settle(20);
  QQuickItem* cross = item(u"homeSearchClear"_s);
  ASSERT_NE(cross, nullptr) << "blanks count";
  EXPECT_EQ(calls, 0) << "blanks are not searched";
  QMetaObject::invokeMethod(cross, "tapped");
  h->settle(30);
  auto* field = item(u"home-search-editor"_s);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("text").toString(), QString());
  EXPECT_TRUE(field->hasActiveFocus()) << "the keyboard stays up";
  EXPECT_EQ(item(u"homeSearchClear"_s), nullptr);
  // 124 characters as typed, but the blanks at both ends do not count, which leaves exactly 120,
  // the longest search allowed. The 121 letters below are one too many.
  typeWords(u"  "_s + QString(120, u'a') + u"  "_s);
  h->settle(20);
  EXPECT_EQ(item(u"homeSearchError"_s), nullptr);
  typeWords(QString(121, u'a'));
  h->settle(20);
  EXPECT_EQ(textOf(u"homeSearchError"_s), u"Search is too long. Please shorten it."_s);
  EXPECT_FALSE(state->searching());
}

// Each group of the view's properties is told only when one of its values moved, so opening the search
// details rebuilds the hint lines and not the answer.
TEST_F(ViewsTest, PropertiesAreToldByGroup) {
  ASSERT_NE(load(QSize(390, 844)), nullptr);
  state->activate();
  typeWords(u"acme"_s);
  h->settle(50);
  ASSERT_EQ(state->status(), ScreenState::Status::Loaded);
  // The spies start after the first answer has settled, so their counts hold only what the steps
  // below cause. They add up over the test: the second toggle brings hint to 2.
  QSignalSpy field(state, &HomeSearchViewState::fieldChanged), hint(state, &HomeSearchViewState::hintChanged),
      answer(state, &HomeSearchViewState::answerChanged);
  const bool expanded = state->detailsExpanded();
  state->toggleDetails();
  h->settle(20);
  EXPECT_NE(state->detailsExpanded(), expanded);
  EXPECT_EQ(hint.count(), 1);
  EXPECT_EQ(field.count(), 0);
  EXPECT_EQ(answer.count(), 0);
  state->toggleDetails();
  h->settle(20);
  EXPECT_EQ(hint.count(), 2);
  EXPECT_EQ(answer.count(), 0);
  typeWords(u"acme t"_s);
  h->settle(50);
  // Not an exact count, since the start of the new search and its arrival may each be told.
  EXPECT_GE(answer.count(), 1) << "a new answer";
  // This group follows whether the field holds words, not which ones: going from "acme" to "acme
  // t" leaves that as it was.
  EXPECT_EQ(field.count(), 0) << "still words in the field";
  state->clearFromControl();
  h->settle(20);
  EXPECT_FALSE(state->hasText());
  EXPECT_GE(field.count(), 1) << "the field emptied";
}

TEST_F(ViewsTest, TheLayersFirstStageKeepsBlankWordsAndTrimsTheOthers) {
  HomeSearchLayerState layer;
  EXPECT_FALSE(layer.submit(u"   "_s));
  EXPECT_FALSE(layer.searching());
  EXPECT_TRUE(layer.submit(u"  acme  "_s));
  EXPECT_EQ(layer.submitted(), u"acme"_s);
  // Accepted with true, yet the words are not taken over: once searching, the layer keeps its
  // first submission.
  EXPECT_TRUE(layer.submit(u"other"_s));
  EXPECT_EQ(layer.submitted(), u"acme"_s) << "no way back to the first stage";

  OnbMotion::setAnimationsOff(true);
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    // Loads the layer's page directly, without the host, so the fixture's state stays null here
    // and the checks go through item alone.
    ASSERT_NE(h->load(kLayer, {{u"companyGuid"_s, u"C1"_s}, {u"companyName"_s, u"Acme Traders"_s}}, size), nullptr);
    h->settle(50);
    auto* field = item(u"homeSearchLayerField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(item(u"homeSearchLayerClear"_s), nullptr) << "no cross while empty";
    field->setProperty("text", u" "_s);
    h->settle(20);
    EXPECT_NE(item(u"homeSearchLayerClear"_s), nullptr) << "blanks count";
    QTest::keyClick(h->window(), Qt::Key_Return);
    h->settle(20);
    EXPECT_NE(item(u"homeSearchLayerField"_s), nullptr) << "blank words keep the first stage";
    EXPECT_TRUE(field->hasActiveFocus());
    // Typed but not submitted, so the picture still shows the first stage, with words in the
    // field.
    field->setProperty("text", u"acme"_s);
    save(u"layer_first_stage"_s, dark, size, scale);
  }
}

}  // namespace home_search_views_test
