// The row views drawn over a state holding a landed comparison: the tabs, the list with its runs, a selection
// with the bulk bar and notice, the empty and no-match views, an expanded row, the drawer and the decisions
// dialog, in both brightnesses at two text scales and two window sizes; and the tones' contrast.
#include "gst_books_match_rows_fixture.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_books_match_rows_view_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

// Eight tones are tried in both brightnesses; none is left out, as it stands for no dot at all.
// The floors are the WCAG contrast ratios: 4.5 for ordinary text, 3.0 for large text and icons. A
// tone added to the enum is not covered until it joins the list.
TEST(BvpTones, TextAndIconsReadInBothThemes) {
  const GstBvpTone text[] = {GstBvpTone::normal, GstBvpTone::muted, GstBvpTone::faint,  GstBvpTone::danger,
                             GstBvpTone::warning, GstBvpTone::success, GstBvpTone::accent, GstBvpTone::unsynced};
  for (bool dark : {false, true}) {
    for (GstBvpTone t : text) {
      // The panel depends on the brightness alone, the ground on the tone too, so an ink that
      // reads on one may fall short on the other; hence the two checks at 4.5.
      const QColor panel = gstBvpPanel(dark), ground = gstBvpToneGround(t, dark);
      EXPECT_GE(AppColors::contrast(gstBvpToneInk(t, dark), panel), 4.5) << int(t) << " dark " << dark;
      EXPECT_GE(AppColors::contrast(gstBvpToneInk(t, dark, ground), ground), 4.5) << int(t) << " on ground, dark " << dark;
      // Asking for 3.0 may give another shade than asking for the default, so this ink is measured
      // on its own and against its own floor.
      EXPECT_GE(AppColors::contrast(gstBvpToneInk(t, dark, panel, 3.0), panel), 3.0) << int(t);
    }
    // Grounds keep their colours.
    EXPECT_EQ(gstBvpToneGround(GstBvpTone::danger, dark), dark ? QColor(0x7F1D1D) : QColor(0xFEE2E2));
  }
  // The shades that replace what falls short: the violet as text on white, the accent on the dark panel.
  EXPECT_NE(gstBvpToneInk(GstBvpTone::unsynced, false), QColor(0x8B5CF6));
  EXPECT_NE(gstBvpToneInk(GstBvpTone::accent, true), QColor(0x1A6FD8));
  EXPECT_EQ(gstBvpToneInk(GstBvpTone::danger, false), QColor(0x991B1B)) << "a tone that reads stays itself";
}

// Tests rely on these positions: 0 to 2 are open on the missing-in-portal tab, 3 is explained, 4
// is withdrawn, 5 differs in amount and 6 is a portal document only. No row is matched, which
// gives the empty tab, and the one row dated May 2024 is the portal document, so filtering the
// first tab by 202405 leaves nothing.
std::vector<GstBvpRow> shotRows() {
  std::vector<GstBvpRow> rows;
  auto a = booksRow(GstBucket::missingInPortal, "v-1", 184500);
  a.supplier = s("Shree Ganesh Cement Agencies Private Limited");
  a.narration = s("Being cement purchased for the warehouse roof, bill 441");
  a.duplicate = true;
  a.amended = true;
  rows.emplace_back(a);
  auto b = booksRow(GstBucket::missingInPortal, "v-2", 23600);
  b.supplier = s("Patil Hardware");
  // March 2025 sets this row apart from the April 2024 ones: the drawing test marks 202503 as
  // unsynced, and this is the row that falls in it.
  b.date = s("2025-03-14");
  rows.emplace_back(b);
  rows.emplace_back(keylessRow("Cash purchase"));
  rows.push_back(explained(booksRow(GstBucket::missingInPortal, "v-3", 4200)));
  rows.push_back(withdrawn(booksRow(GstBucket::missingInPortal, "v-4", 990), "Reversed by journal JV/88 the same month."));
  auto d = booksRow(GstBucket::amountDiffers, "v-5", 11800);
  // booksRow() fills both sides from 11800, so lowering the portal value alone leaves a difference
  // of 590, while the portal tax stays at 1800, worked out from 11800.
  d.portalValue = 11210;
  rows.emplace_back(d);
  rows.emplace_back(portalRow("KT/2024/0091", 54280));
  return rows;
}

// A change tells only the parts of the view that read what moved; the tabs and cases are models kept by key.
TEST(BvpRowViews, ChangesNotifyOnlyTheirGroups) {
  GstBooksMatchScreenState state;
  state.setShown(true);
  land(state, shotRows());
  GstBvpRowsView view;
  view.setScreen(&state);
  ASSERT_EQ(view.tabs()->count(), 5);
  EXPECT_EQ(view.tabs()->get(1).value(s("tabName")).toString(), s("bvp-tab-missingInPortal"));
  // The two voucher rows and the keyless one make 3; the explained row belongs to the plus figure
  // and the withdrawn row is not counted.
  EXPECT_EQ(view.tabs()->get(1).value(s("count")).toString(), s("3"));
  EXPECT_EQ(view.cases()->count(), 0);

  // The spies are made after setScreen(), so the first filling of the view is not counted. They
  // are not cleared between steps: the exact counts hold only after the first change, and later
  // checks are for at least one or still none.
  QSignalSpy bars(&view, &GstBvpRowsView::barsChanged), drawer(&view, &GstBvpRowsView::drawerChanged),
      body(&view, &GstBvpRowsView::bodyChanged), decisions(&view, &GstBvpRowsView::decisionsChanged),
      rows(&view, &GstBvpRowsView::rowsChanged), tabRows(view.tabs(), &QAbstractItemModel::rowsInserted);
  state.toggleSelect(state.visibleRows()[0]);
  EXPECT_EQ(bars.size(), 1);
  EXPECT_EQ(rows.size(), 1) << "the cards follow every update";
  // Sizes cannot be negative, so a sum of zero means that none of the three was told.
  EXPECT_EQ(drawer.size() + body.size() + decisions.size(), 0);
  state.clearSelection();
  state.openDrawer(state.visibleRows()[0]);
  EXPECT_GE(drawer.size(), 1);
  EXPECT_TRUE(view.drawerOpen());
  state.closeDrawer();
  // No row of this tab is dated May 2024, so the body goes from the list to the no-match view,
  // which is what the body group has to tell.
  state.setListFilter(s("202405"));
  EXPECT_GE(body.size(), 1);
  EXPECT_EQ(tabRows.size(), 0) << "the tabs stay, changed in place";
  EXPECT_EQ(decisions.size(), 0);

  // The case comes after the decisions spy has been read at zero, because this update puts the
  // first case into the model.
  GstDecisionCase c;
  c.candidateId = s("case-1");
  c.kind = GstCaseKind::isThisTheOne;
  c.title = s("Is voucher PV/1 this portal bill?");
  state.update([&](GstBooksMatchFields& f) { f.cases = {c}; });
  ASSERT_EQ(view.cases()->count(), 1);
  EXPECT_EQ(view.cases()->get(0).value(s("title")).toString(), c.title);
}

// The list's entries are the state's, read when asked; an update is told in place, entries kept changed and
// the rest added or taken at the end, so a list keeps its place and the delegates it has.
TEST(BvpRowViews, EntriesFollowTheStateInPlace) {
  GstBooksMatchScreenState state;
  state.setShown(true);
  land(state, shotRows());
  GstBvpRowsView view;
  view.setScreen(&state);
  KeyedListModelBase* entries = view.entries();
  // Five at the start: three open rows and the two folded dividers.
  int before = entries->rowCount();
  int firstTold = -1, resets = 0;
  // Both signals pass the first and last index touched. The lowest first index of a step is kept,
  // since a step may tell several ranges; -1 means that nothing was added or taken.
  auto told = [&](const QModelIndex&, int first, int) { firstTold = firstTold < 0 ? first : std::min(firstTold, first); };
  QObject::connect(entries, &QAbstractItemModel::rowsInserted, told);
  QObject::connect(entries, &QAbstractItemModel::rowsRemoved, told);
  QObject::connect(entries, &QAbstractItemModel::modelReset, [&] { ++resets; });

  const std::pair<const char*, std::function<void()>> steps[] = {
      {"unfold the first run", [&] { state.toggleRun(1); }},
      {"unfold the second", [&] { state.toggleRun(2); }},
      {"fold the first", [&] { state.toggleRun(1); }},
      {"a month with no rows", [&] { state.setListFilter(s("202405")); }},
      {"filters cleared", [&] { state.clearFilters(); }},
      {"another tab", [&] { state.select(GstBucket::amountDiffers); }},
      {"back", [&] { state.select(GstBucket::missingInPortal); }},
  };
  for (const auto& [name, step] : steps) {
    firstTold = -1;
    step();
    const int now = state.listEntryCount();
    ASSERT_EQ(entries->rowCount(), now) << name;
    // Unfolding the first run takes 5 entries to 6: the explained row takes over entry 4, the
    // second divider moves to entry 5, and only 5 is told as inserted, which is min(5, 6). An
    // insertion in the middle would tell 4 and fail. A step that leaves the length alone tells
    // nothing and skips this check.
    if (firstTold >= 0) EXPECT_EQ(firstTold, std::min(before, now)) << name << ": rows told only at the end";
    // The right length is not enough: entries changed in place could still show what stood there
    // before the step, so each is compared with the state.
    for (int i = 0; i < now; ++i) {
      const GstBvpListEntry e = state.listEntry(i);
      const QVariantMap m = entries->get(i);
      EXPECT_EQ(m.value(s("row")).toInt(), e.row) << name << " at " << i;
      EXPECT_EQ(m.value(s("run")).toInt(), e.run) << name << " at " << i;
      EXPECT_EQ(m.value(s("folded")).toBool(), e.folded) << name << " at " << i;
      EXPECT_EQ(m.value(s("dividerText")).toString(), e.text) << name << " at " << i;
    }
    before = now;
  }
  EXPECT_EQ(resets, 0);
  // With an empty list at the end the loop above would compare nothing and pass.
  EXPECT_GT(entries->rowCount(), 3) << "the steps end with rows to show";
}

struct Look {
  bool dark;
  double scale;
};

TEST(BvpRowViews, DrawnAtBothSizesAndLooks) {
  // The directory is deleted with this object, so it has to live through every load of the host
  // file below.
  QTemporaryDir dir;
  QFile host(dir.filePath(s("RowsHost.qml")));
  ASSERT_TRUE(host.open(QIODevice::WriteOnly));
  host.write(R"(import QtQuick
import Velmora
import Velmora.Gst
Rectangle {
  id: host
  required property GstBooksMatchScreenState screen
  property bool showDecisions: false
  color: rows.panelColor()
  GstBvpRowsView { id: rows; objectName: "bvp-rows"; screen: host.screen }
  Item {
    anchors.fill: parent
    opacity: rows.drawerOpen ? 0.6 : 1
    BvpTabs { id: tabs; width: parent.width; rows: rows }
    BvpGrid { anchors.top: tabs.bottom; anchors.topMargin: 8; x: 12; width: parent.width - 24; height: parent.height - tabs.height - 8; rows: rows }
  }
  BvpDrawer { anchors.right: parent.right; width: Math.min(480, parent.width); height: parent.height; rows: rows }
  Loader {
    anchors.fill: parent
    active: host.showDecisions
    sourceComponent: BvpDecisionsDialog { screen: host.screen; visible: true }
  }
}
)");
  // Closing writes out what is still buffered; the QML engine opens the file by its path and could
  // otherwise read it cut short.
  host.close();

  for (const Look look : {Look{false, 1.0}, Look{true, 1.0}, Look{false, 1.3}, Look{true, 1.3}}) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
    for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
      // A new state for each round starts without selection, filter or unfolded run. It is
      // declared before the harness and so destroyed after it, which keeps the screen pointer held
      // by the QML valid.
      GstBooksMatchScreenState state;
      state.setShown(true);
      auto rows = shotRows();
      // rows is copied into land(), not moved, because record() reads rows[1] in the same call.
      // That row has a voucher and so a key, which record() needs; the keyless row at 2 would not
      // do.
      land(state, rows, GstReviewSnapshot({record(rows[1], "accepted")}));
      state.update([](GstBooksMatchFields& f) {
        f.unsyncedMonths = {s("202503")};
        f.company = Json{{"company_guid", "C-shots"}};
        GstDecisionCase c;
        c.candidateId = s("case-17");
        c.kind = GstCaseKind::isThisTheOne;
        c.title = s("Is voucher PV/17 this portal bill?");
        c.portal = {s("Shree Traders"), s("27AAAAA0000A1Z5"), s("ST/17"), s("2024-06-01"), 1000.0, 180.0};
        c.candidates.push_back({s("vg-17"), s("Purchase"), s("PV/17"), s("Shree Traders"), s("2024-06-02"), 1000, {}});
        c.refusal = s("Two readings fit; the engine will not choose.");
        c.amendedFrom = 1200;
        f.cases = {c};
      });
      QmlHarness h;
      h.stepAnimations();
      // The host declares screen as a required property, so it must be handed over with the load;
      // set afterwards, it would be too late for the host to be created.
      ASSERT_TRUE(h.load(QUrl::fromLocalFile(host.fileName()), {{s("screen"), QVariant::fromValue<QObject*>(&state)}}, size));
      ASSERT_TRUE(h.settleLayout());
      // Size, brightness and scale all go into the name, as in 1280x800_dark_x1.3 or
      // 390x844_light, so the eight rounds do not overwrite each other's pictures.
      const QString tag = QStringLiteral("%1x%2_%3%4").arg(size.width()).arg(size.height())
                              .arg(look.dark ? "dark" : "light", look.scale > 1 ? "_x1.3" : "");
      // A failed ASSERT in here leaves only the lambda: that picture is not saved and the failure
      // is recorded, but the test goes on.
      auto shot = [&](const char* name) {
        ASSERT_TRUE(h.settleLayout());
        h.savePng(s("gst_bvp_") + s(name) + u'_' + tag);
      };
      auto* rowsView = qobject_cast<GstBvpRowsView*>(h.find(s("bvp-rows")));
      ASSERT_NE(rowsView, nullptr);
      // The grid is 24 narrower than the host, so 1256 in the larger window, still under the 1280
      // at which compactAt() turns false.
      EXPECT_TRUE(rowsView->compact()) << "the list is narrower than 1280 in both windows";

      // Open rows with both runs folded; the tab's count.
      auto* count = itemsNamed(h.root(), s("bvp-tab-missingInPortal-count")).value(0);
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->property("text").toString(), s("3"));
      EXPECT_EQ(itemsNamed(h.root(), s("bvp-divider-1")).size(), 1);
      shot("open");
      // The other tabs with their rows.
      state.select(GstBucket::amountDiffers);
      shot("tab_amount");
      state.select(GstBucket::missingInBooks);
      shot("tab_portal_only");
      state.select(GstBucket::missingInPortal);
      // Unfolded runs.
      state.toggleRun(1);
      state.toggleRun(2);
      shot("unfolded");
      // A selection with the bulk bar and a notice.
      state.selectAllVisible();
      // Nothing is filed here; the call only sets the notice. It has to follow the tab switch,
      // since select() clears both the notice and the selection.
      state.refuseRowDecision(s("1 of 3 could not be filed — Cash purchase K-Cash purchase. This row carries no Tally "
                                "voucher and no portal document, so there is nothing stable to file a decision against."));
      ASSERT_TRUE(h.settleLayout());
      auto* bulk = itemsNamed(h.root(), s("bvp-bulk-bar")).value(0);
      ASSERT_NE(bulk, nullptr);
      EXPECT_TRUE(bulk->isVisible());
      EXPECT_TRUE(itemsNamed(h.root(), s("bvp-card-check-0")).value(0)->property("checked").toBool());
      shot("selection");
      state.clearSelection();
      // A row expanded.
      state.toggleRow(0);
      ASSERT_TRUE(h.settleLayout());
      int panels = 0;  // the closed drawer holds one too, unseen
      // Panels are found by name whether shown or not, so the visible ones are counted, not the
      // items.
      for (QQuickItem* p : itemsNamed(h.root(), s("bvp-row-panel"))) panels += p->isVisible();
      EXPECT_EQ(panels, 1);
      shot("expanded");
      state.toggleRow(0);
      // No match, then an empty tab.
      state.setListFilter(s("202405"));
      ASSERT_TRUE(h.settleLayout());
      EXPECT_TRUE(itemsNamed(h.root(), s("bvp-no-match")).value(0)->isVisible());
      shot("no_match");
      state.clearFilters();
      // The filters are cleared first, so the view is empty because the tab holds no rows and not
      // because a filter hides them.
      state.select(GstBucket::matched);
      ASSERT_TRUE(h.settleLayout());
      EXPECT_TRUE(itemsNamed(h.root(), s("bvp-empty")).value(0)->isVisible());
      shot("empty");
      // The drawer over the list.
      state.select(GstBucket::missingInPortal);
      state.openDrawer(state.visibleRows()[0]);
      // No store here: once its read has failed, the drawer is shown a history as a store would give it.
      ASSERT_TRUE(h.settleUntil([&] { return state.fields().drawerHistory.has_value(); }, 20000));
      // This must wait for the read to end, or its late failure could replace the history set
      // here. The error is cleared as well, so that the drawer has a history and no failure to
      // show.
      state.update([](GstBooksMatchFields& f) {
        f.drawerHistoryError.clear();
        f.drawerHistory = std::vector<Json>{
            Json{{"from_status", "pending"}, {"to_status", "accepted"}, {"decided_by", "owner@example.com"},
                 {"decided_at", "2026-04-01T06:30:00Z"}, {"bucket_at_decision", "Matched"}, {"reason", "Bill copy seen"}}};
      });
      ASSERT_TRUE(h.settleLayout());
      EXPECT_TRUE(itemsNamed(h.root(), s("bvp-drawer")).value(0)->isVisible());
      shot("drawer");
      state.closeDrawer();
      // The decisions dialog.
      h.root()->setProperty("showDecisions", true);
      shot("decisions");
      // The search starts at the window's content item and not at the host, so that it also
      // reaches items placed outside the host's own tree, as Qt Quick popups are.
      auto* yes = itemsNamed(h.window()->contentItem(), s("bvp-case-yes-0")).value(0);
      ASSERT_NE(yes, nullptr) << "the case reaches the dialog";
      EXPECT_FALSE(yes->property("text").toString().isEmpty());
      EXPECT_TRUE(itemsNamed(h.window()->contentItem(), s("bvp-case-no-0")).value(0) != nullptr);
      h.root()->setProperty("showDecisions", false);
      // Read last, so that a QML warning from any step of the round fails it, with the messages in
      // the output.
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
  }
  // Brightness and font scale are shared by the whole process, and the last round leaves them at
  // dark and 1.3; later tests would start from those.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace gst_books_match_rows_view_test
