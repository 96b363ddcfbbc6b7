// The screen drawn offscreen over a state driven by hand: the loading view, each blocking card, the result
// on the list and on the summary (closing and not), and the data-quality dialog, in both brightnesses at
// two text scales and two window sizes, failing on any QML warning; and its ways out.
#include "screens/gst/books_match/bvp_frame_view.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/screen_items.h"
#include "tests/gst_screens/gst_books_match_rows_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace bvp_screen_view_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

// The qrc path is read from resources built into the binary, so the QML must be compiled into the
// test for a load to succeed.
const QUrl kScreen(QStringLiteral("qrc:/Velmora/Gst/GstBooksMatchScreen.qml"));

// Puts the state into a full, unblocked result that each test then bends one field at a time. Rows
// are landed first and the counts, statement and notices set over them. The counts are fields of
// their own: booksCount is 1240 although four rows land.
void fill(GstBooksMatchScreenState& state) {
  auto a = booksRow(GstBucket::missingInPortal, "v-1", 184500);
  a.supplier = s("Shree Ganesh Cement Agencies Private Limited");
  auto d = booksRow(GstBucket::amountDiffers, "v-5", 11800);
  d.portalTax = 2100;
  land(state, rowsOf({a, d, booksRow(GstBucket::matched, "v-9", 50000), portalRow("KT/2024/0091", 54280)}));
  state.update([](GstBooksMatchFields& f) {
    f.company = Json{{"company_guid", "C-1"}, {"company_name", "Shree Ganesh Traders Private Limited"}, {"gsttin", "27AAAAA0000A1Z5"}};
    // This matches the company's own gsttin above. A different number here is what brings up the
    // wrong-company card later on.
    f.recipientGstins = {s("27AAAAA0000A1Z5")};
    f.booksCount = 1240;
    f.portalCount = 980;
    f.skippedNoKey = 3;
    f.years = {s("2023-24"), s("2024-25")};
    f.selfCheckPassed = true;
    f.ranAt = QDateTime(QDate(2025, 3, 5), QTime(9, 4));
    f.unsyncedMonths = {s("202503")};
    f.staleNotInBooks = 1;
    f.booksTaxHeadsWhy = s("IGST ledgers unread.");
    // One finding carries an example line and the other has none, so the dialog is drawn with both
    // shapes.
    f.dataQuality = {{s("D9"), s("high"), s("One GSTIN on two supplier ledgers"), s("Bills may pair with the wrong party."), {s("Shree Ganesh · 27AAAAA0000A1Z5")}},
                     {s("D10"), s("medium"), s("The same voucher twice"), s("Two vouchers alike in every field."), {}}};
    for (int m = 0; m < 12; ++m) {
      gst_recon::GstMonthSummary month;
      // The financial year runs April to March. m = 0 gives 202404, m = 8 gives 202412, and m = 9
      // wraps to month 1 under the next year, 202501.
      month.yyyymm = QStringLiteral("%1%2").arg(m < 9 ? 2024 : 2025).arg((m + 3) % 12 + 1, 2, 10, QLatin1Char('0'));
      // Books tax climbs from 40000 to 139000 while portal tax cycles through 42000, 72000 and
      // 102000, so the lead changes sides: the portal is ahead at m = 0, the books at m = 3 with
      // 67000 against 42000.
      month.booksTax = 40000 + m * 9000;
      month.portalTax = 42000 + (m % 3) * 30000;
      month.booksDocs = 20 + m;
      month.portalDocs = 18 + m;
      // The last month is 202503, the same one listed in unsyncedMonths; the two must be kept in
      // step by hand.
      month.unsynced = m == 11;
      f.months.push_back(month);
    }
    gst_recon::GstReconciliationStatement st;
    st.headsStated = true;
    st.books = {gst_recon::GstHeads{90000, 120000.5, 90000}, 300000.5};
    st.portal = {gst_recon::GstHeads{88000, 125000, 88000}, 301000};
    st.portalAll = st.portal;
    st.total = st.books;
    // Portal less books, head by head in the order CGST, IGST, SGST: 125000 - 120000.5 = 4999.5 on
    // IGST and -2000 on the others, which sum to 999.5. The IGST gap is what keeps the statement
    // from closing.
    st.difference = {gst_recon::GstHeads{-2000, 4999.5, -2000}, 999.5};
    st.nibHeadlineCount = 4;
    f.statement = st;
    // The split has to add up to the portal's side: one credit and one debit note make 2, and 1200
    // + 600 = 1800.
    f.noteRecon = {Json{{"supplier", "Patil Hardware"}, {"booksNotes", 1}, {"booksTax", 900}, {"portalNotes", 2}, {"portalTax", 1800},
                        {"portalCreditNotes", 1}, {"portalDebitNotes", 1}, {"portalCreditNoteTax", 1200}, {"portalDebitNoteTax", 600},
                        {"reading", "amounts differ"}, {"sentence", "The portal holds one note more."}}};
    f.noteReconTotals = Json{{"suppliers", 1}, {"toReview", 1}};
    f.uncomparedByDocType = {{s("CN"), {3, 5400}}, {s("ISD"), {1, 900}}};
  });
}

// One appearance to draw the whole walk in; both values go into app-wide singletons, not into the
// screen.
struct Look {
  bool dark;
  double scale;
};

// Four looks at two sizes give eight walks of ten pictures. Within a walk the order matters: one
// state object is carried through, and each update lifts the previous blocking condition while
// setting the next.
TEST(BvpScreenView, DrawnInEveryStateAtBothSizesAndLooks) {
  for (const Look look : {Look{false, 1.0}, Look{true, 1.0}, Look{false, 1.3}, Look{true, 1.3}}) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
    for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
      // A new harness for each size, so the state and item pointers taken below are good for this
      // pass of the loop and no longer.
      QmlHarness h;
      // With autoStart false the test supplies the progress, rows and errors itself.
      ASSERT_TRUE(h.load(kScreen, {{s("autoStart"), false}, {s("companyId"), s("Shree Ganesh")}}, size));
      auto* state = h.root()->property("screenState").value<GstBooksMatchScreenState*>();
      ASSERT_NE(state, nullptr);
      // Keeps the pictures apart by size and look, for example 1280x800_light or
      // 390x844_dark_x1.3.
      const QString tag = QStringLiteral("%1x%2_%3%4").arg(size.width()).arg(size.height())
                              .arg(look.dark ? "dark" : "light", look.scale > 1 ? "_x1.3" : "");
      // The layout is settled before the picture is saved. ASSERT_TRUE returns from this lambda
      // alone, so a failed settle is recorded and skips one picture while the walk goes on.
      auto shot = [&](const char* name) {
        ASSERT_TRUE(h.settleLayout());
        h.savePng(s("bvp_") + s(name) + u'_' + tag);
      };
      // True when at least one item of that name is visible. Qt counts hidden parents here but not
      // scrolling, so an item outside the viewport still passes.
      auto shown = [&](const char* name) {
        for (QQuickItem* i : itemsNamed(h.root(), s(name)))
          if (i->isVisible()) return true;
        return false;
      };
      state->update([](GstBooksMatchFields& f) { f.progress = s("Reading your GST documents…"); });
      shot("loading");
      EXPECT_TRUE(shown("bvp-loading"));
      fill(*state);
      // The error is laid over a complete result on purpose: the card has to win although rows and
      // statement are there.
      state->update([](GstBooksMatchFields& f) { f.error = s("Internal consistency check failed — the reconciliation refused to show numbers it could not prove."); });
      shot("error");
      EXPECT_TRUE(shown("bvp-error"));
      EXPECT_FALSE(itemsNamed(h.root(), s("bvp-export")).value(0)->isEnabled()) << "no export under the error card";
      // Clears the error and makes the portal data belong to another GSTIN than the company's.
      state->update([](GstBooksMatchFields& f) { f.error.clear(); f.recipientGstins = {s("29BBBBB1111B1Z2")}; });
      shot("wrong_company");
      EXPECT_TRUE(shown("bvp-wrong-company"));
      // The GSTIN is put back first, otherwise the wrong-company condition would still hold beside
      // the empty books.
      state->update([](GstBooksMatchFields& f) { f.recipientGstins = {s("27AAAAA0000A1Z5")}; f.booksCount = 0; });
      shot("no_books");
      EXPECT_TRUE(shown("bvp-no-books"));
      state->update([](GstBooksMatchFields& f) { f.booksCount = 1240; f.booksFallback = true; });
      shot("engine_refused");
      EXPECT_TRUE(shown("bvp-engine-refused"));
      // The unsynced month is still set, yet its notice stays hidden under the refusal; it appears
      // below once booksFallback is off.
      EXPECT_FALSE(shown("bvp-sync-notice"));
      state->update([](GstBooksMatchFields& f) { f.booksFallback = false; });
      shot("list");
      EXPECT_TRUE(shown("bvp-kpi-band"));
      EXPECT_TRUE(shown("bvp-sync-notice"));
      auto* value = itemsNamed(h.root(), s("bvp-tile-waiting-value")).value(0);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->property("text").toString(), s("2"));
      state->selectSummary();
      // A short window scrolls the header away to the body.
      auto* outer = qobject_cast<QQuickItem*>(itemsNamed(h.root(), s("bvp-result")).value(0));
      ASSERT_NE(outer, nullptr);
      ASSERT_TRUE(h.settleLayout());
      // contentY at content height less viewport height shows the end. The clamp keeps it at 0
      // when the content is shorter than the window, and the settle before it brings contentHeight
      // up to date.
      outer->setProperty("contentY", std::max(0.0, outer->property("contentHeight").toDouble() - outer->height()));
      shot("summary_not_closing");
      EXPECT_TRUE(shown("bvp-summary"));
      auto* reading = itemsNamed(h.root(), s("bvp-statement-reading")).value(0);
      ASSERT_NE(reading, nullptr);
      EXPECT_TRUE(reading->property("text").toString().contains(s("is NOT explained")));
      auto* flick = qobject_cast<QQuickItem*>(itemsNamed(h.root(), s("bvp-summary")).value(0));
      flick->setProperty("contentY", flick->property("contentHeight").toDouble() / 2);
      shot("summary_middle");
      // The largest head is now 120, small enough to close. The books and portal lines stay as
      // they were, since the verdict reads the difference line.
      state->update([](GstBooksMatchFields& f) { f.statement->difference = {gst_recon::GstHeads{0, 120, 0}, 120}; });
      flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
      shot("summary_closing_end");
      testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
      state->act(GstBvpAction::dataQuality);
      // The search starts at the window's content item because the dialog is laid over the screen
      // and need not sit under its root.
      ASSERT_TRUE(h.settleUntil([&] { return !itemsNamed(h.window()->contentItem(), s("bvp-finding-1")).isEmpty(); }, 10000));
      EXPECT_EQ(itemsNamed(h.window()->contentItem(), s("bvp-finding-chip-1")).value(0)->property("chipData").toMap().value(s("label")).toString(),
                s("worth checking"));
      shot("data_quality");
      // Checked once per walk, after the dialog, so a warning from any of the ten steps fails it.
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
  }
  // Both singletons outlive the test; without this reset, later tests in the process would inherit
  // dark mode and the 1.3 scale.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace bvp_screen_view_test

namespace bvp_screen_view_test {

// The app bar's ledger button opens the set-up sheet over the screen through its dialog host.
TEST(BvpScreenView, LedgerSheetOpensOverTheScreen) {
  QmlHarness h;
  ASSERT_TRUE(h.load(kScreen, {{s("autoStart"), false}, {s("companyId"), s("Shree Ganesh")}}, QSize(1280, 800)));
  auto* state = h.root()->property("screenState").value<GstBooksMatchScreenState*>();
  ASSERT_NE(state, nullptr);
  fill(*state);
  // An engaged but empty set-up: there is a set-up to open, with no question waiting in it.
  state->update([](GstBooksMatchFields& f) { f.ledgerSetup = gst_recon::GstLedgerSetup{}; });
  ASSERT_TRUE(h.settleLayout());
  auto* ledgers = qobject_cast<QQuickItem*>(itemsNamed(h.root(), s("bvp-ledgers")).value(0));
  ASSERT_NE(ledgers, nullptr);
  EXPECT_EQ(ledgers->property("text").toString(), s("GST ledgers"));
  // Invoked by name instead of through a mouse event, so the result does not depend on where the
  // button lies.
  QMetaObject::invokeMethod(ledgers, "tapped");
  ASSERT_TRUE(h.settleUntil([&] { return !itemsNamed(h.window()->contentItem(), s("gstLedgerSetupSheet")).isEmpty(); }, 10000));
  h.savePng(s("bvp_ledger_sheet_1280x800_light"));

  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

}  // namespace bvp_screen_view_test
