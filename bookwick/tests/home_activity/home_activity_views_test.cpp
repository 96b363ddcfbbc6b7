// The recent-activity card and its full list drawn offscreen over a scripted page loader: texts and
// controls found by name, and screenshots at phone and desktop size, text scale 1.0 and 1.3, light and dark.
#include "core/clock.h"
#include "core/errors.h"
#include "final/home/home_recent_activity_state.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/look_grid.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace home_activity_views_test {

using namespace Qt::StringLiterals;

// Draws the card and the list page offscreen over a loader that answers from richPage(), finds
// texts and controls by object name and saves pictures. load() has to come first: it makes the
// harness, gives the page's state the scripted loader and keeps that state for the test. item()
// and textOf() then look in that window, and save() checks contrast and warnings with each
// picture. Brightness, font scale and the animation switch are shared by the whole process, so the
// fixture puts them back at the end.
const QUrl kCard = QUrl::fromLocalFile(QStringLiteral(VELMORA_HOME_ACTIVITY_TEST_DIR "/CardHost.qml"));
const QUrl kPage(u"qrc:/Velmora/Final/HomeActivity/HomeRecentActivityPage.qml"_s);

// Twelve vouchers of every kind over three dates: one without an amount, one with a reason, a warning, a
// label, two categories and a long party name.
HomeActivityPage richPage(qint64 offset, bool more) {
  static const char* kinds[] = {"sales", "money_in", "purchases", "credit_note", "money_out", "debit_note"};
  HomeActivityPage p;
  p.state = u"available"_s;
  p.info = u"Vouchers in the selected period, newest voucher date first."_s;
  p.snapshot = u"snap"_s;
  p.lastSyncedAt = u"2026-03-30T09:15:00Z"_s;
  p.hasMore = more;
  // Set only when more follows, so the last page carries no next offset.
  if (more) p.nextOffset = offset + 12;
  for (int i = 0; i < 12; ++i) {
    // Counts on across pages: the page at offset 12 gives v12 to v23 and repeats no voucher of the
    // first.
    const int n = int(offset) + i;
    HomeActivityRow r;
    r.companyGuid = u"co-1"_s;
    r.voucherGuid = u"v%1"_s.arg(n);
    // Whole-number division puts five vouchers on a day, newest first: 0 to 4 fall on 30 March, 5
    // to 9 on the 29th, 10 and 11 on the 28th.
    r.date = u"202603%1"_s.arg(30 - n / 5, 2, 10, QLatin1Char('0'));
    r.voucherNumber = u"SB/25-26/%1"_s.arg(400 - n);
    r.kind = QString::fromLatin1(kinds[n % 6]);
    r.label = r.kind == u"money_in" ? u"Receipt"_s : r.kind == u"money_out" ? u"Payment"_s : u"Sales"_s;
    r.partyName = n == 0 ? u"Sahyadri Agro Industries Private Limited, Kolhapur Road Branch"_s : u"Patil Stores %1"_s.arg(n);
    // Voucher 0 gets 1234567.50, which the card has to show as ₹12,34,567.50.
    r.amount = u"%1.50"_s.arg(1234567 - n * 1000);
    // Both kinds of note go under sales; the other kinds have a category of their own name.
    r.categories = {r.kind == u"money_in" ? u"money_in"_s : r.kind == u"money_out" ? u"money_out"_s : r.kind.contains(u"note") ? u"sales"_s : r.kind};
    // The extras sit on the first voucher because the card opens on it, so they are drawn without
    // any stepping.
    if (n == 0) {
      r.amountLabel = u"Net of TDS"_s;
      r.dateWarning = u"Dated after the last sync's day"_s;
      r.categories = {u"sales"_s, u"money_in"_s};
    }
    // No amount and no reason, which leaves the card to show its own wording; the next voucher
    // brings a reason with it.
    if (n == 2) r.amount.reset();
    if (n == 3) {
      r.amount.reset();
      r.amountReason = u"No party line on this voucher"_s;
    }
    p.rows << r;
  }
  return p;
}

class ActivityViews : public ::testing::Test {
 protected:
  // The rich page at each offset, counted; refused while `fail`.
  class RichPages : public HomeRecentActivityServices {
   public:
    explicit RichPages(ActivityViews* views) : views_(views) {}
    // The answer depends on the offset alone; scope, category and snapshot are ignored. Since this
    // is a coroutine, the throw reaches the state when it awaits the page, as a failed read would.
    QCoro::Task<HomeActivityPage> loadPage(HomeActivityScope, QString, qint64 offset, qint64, std::optional<QString>) override {
      ActivityViews* v = views_;
      ++v->calls;
      if (v->fail) throw FormatError(u"Recent activity scope differs"_s);
      // Just the page at offset 0 has more, so the list ends after two pages.
      co_return richPage(offset, offset == 0);
    }

   private:
    ActivityViews* views_;
  };

  // The clock stands still: the advance timer waits instead of spinning through its sleeps.
  ActivityViews() { clock.setAutoAdvance(false); }
  ~ActivityViews() override {
    // The window goes first, so no live page has to react while the shared settings are put back.
    h.reset();
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
    OnbMotion::setAnimationsOff(false);
  }

  HomeRecentActivityState* load(const QUrl& url, QSize size, QVariantMap props = {}) {
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    h->load(url, props, size, [this](QObject* s) {
      auto* state = qobject_cast<HomeRecentActivityState*>(s);
      state->setServices(std::make_shared<RichPages>(this));
    });
    // Null when the page did not load or exposes no such state, which the tests check before they
    // use it.
    state = h->root() ? qobject_cast<HomeRecentActivityState*>(h->root()->property("screenState").value<QObject*>()) : nullptr;
    return state;
  }
  QQuickItem* item(const QString& name) const {
    return firstShownNamed(h->window()->contentItem(), name);
  }
  QString textOf(const QString& name) const {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : u"<none>"_s;
  }
  void save(const QString& what, bool dark, QSize size, double scale) {
    h->settle(60);
    const auto contrast = text_contrast::measure(h->window());
    EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
    // The name holds the look, as in home_activity_card_dark_390_x1.3, so pictures of different
    // looks do not overwrite one another.
    const QString path = h->savePng(u"home_activity_%1_%2_%3%4"_s.arg(what, dark ? u"dark"_s : u"light"_s)
                                        .arg(size.width())
                                        .arg(scale > 1 ? u"_x1.3"_s : QString()));
    EXPECT_FALSE(path.isEmpty());
    // Checked last, so warnings raised while the picture was drawn count as well.
    EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  }

  FakeClock clock;
  ScopedClock scoped{clock};
  std::unique_ptr<QmlHarness> h;
  HomeRecentActivityState* state = nullptr;
  int calls = 0;
  bool fail = false;
};

TEST_F(ActivityViews, TheCardAndTheListInEveryLook) {
  OnbMotion::setAnimationsOff(true);
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    fail = false;
    ASSERT_NE(load(kCard, size), nullptr);
    h->settle(30);
    ASSERT_EQ(state->count(), 12);
    EXPECT_NE(item(u"home-recent-activity"_s), nullptr);
    EXPECT_NE(item(u"activity-swipe"_s), nullptr);
    EXPECT_NE(item(u"activity-v0"_s), nullptr);
    EXPECT_EQ(textOf(u"activity-title"_s), u"Sahyadri Agro Industries Private Limited, Kolhapur Road Branch"_s);
    EXPECT_EQ(textOf(u"activity-amount"_s), u"₹12,34,567.50"_s);
    // The first voucher has none before it, so the previous button is off until the card has
    // stepped.
    EXPECT_FALSE(item(u"activity-previous"_s)->property("active").toBool());
    EXPECT_TRUE(item(u"activity-next"_s)->property("active").toBool());
    EXPECT_TRUE(textOf(u"activity-synced"_s).startsWith(u"Synced 30 Mar, "_s));
    save(u"card"_s, dark, size, scale);
    // The voucher without an amount, by the next button.
    state->step(1), state->step(1);
    h->settle(30);
    EXPECT_EQ(textOf(u"activity-amount"_s), u"Amount unavailable"_s);
    EXPECT_TRUE(item(u"activity-previous"_s)->property("active").toBool());
    save(u"card_no_amount"_s, dark, size, scale);
    // A failed refresh: the sentence and Retry.
    fail = true;
    // Choosing another category makes the state read again, and the loader now refuses; the page
    // itself is not loaded anew.
    state->select(u"purchases"_s);
    h->settle(30);
    EXPECT_EQ(textOf(u"activity-status"_s), u"Recent activity could not be read."_s);
    EXPECT_NE(item(u"activity-retry"_s), nullptr);
    save(u"card_failed"_s, dark, size, scale);

    // Cleared before the next load, or the list's first read would be refused too.
    fail = false;
    ASSERT_NE(load(kPage, size, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                 {u"fromYmd"_s, u"20250401"_s}, {u"toYmd"_s, u"20260331"_s}, {u"refreshKey"_s, u"k|1"_s}}),
              nullptr);
    h->settle(30);
    EXPECT_EQ(textOf(u"activity-window"_s), u"01-Apr-2025 – 31-Mar-2026"_s);
    EXPECT_EQ(textOf(u"activity-page-title"_s), u"Recent activity"_s);
    EXPECT_NE(item(u"activity-load-more"_s), nullptr);
    save(u"list"_s, dark, size, scale);
    state->loadMore();
    h->settle(30);
    // The second page adds 12 to the first 12 and reports no more, which takes the button away.
    EXPECT_EQ(state->count(), 24);
    EXPECT_EQ(item(u"activity-load-more"_s), nullptr) << "nothing more to load";
  }
}

TEST_F(ActivityViews, InformationDialogAndTheDisabledAutoPlayOfOneRow) {
  ASSERT_NE(load(kCard, QSize(390, 844)), nullptr);
  h->settle(30);
  auto* info = item(u"activity-information"_s);
  ASSERT_NE(info, nullptr);
  // Raises the button's signal by name, so the test does not depend on where the button is drawn.
  QMetaObject::invokeMethod(info, "tapped");
  h->settle(30);
  EXPECT_EQ(textOf(u"activity-information-text"_s), u"Vouchers in the selected period, newest voucher date first."_s);
  save(u"information"_s, false, QSize(390, 844), 1.0);
  QMetaObject::invokeMethod(item(u"activity-information-close"_s), "tapped");
  h->settle(30);
  // Closing takes the text out of the shown items, so the lookup finds nothing.
  EXPECT_EQ(item(u"activity-information-text"_s), nullptr);
  EXPECT_TRUE(item(u"activity-autoplay"_s)->property("active").toBool());
  // Switched while the card is already open, so the button has to follow the change without a
  // reload.
  OnbMotion::setAnimationsOff(true);
  h->settle(10);
  EXPECT_FALSE(item(u"activity-autoplay"_s)->property("active").toBool()) << "reduced motion disables auto play";
}

}  // namespace home_activity_views_test
