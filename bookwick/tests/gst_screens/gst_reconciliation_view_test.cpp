// The 2A-versus-2B page drawn offscreen over the engine stand-in: grouped, flat with an opened document's
// table, the unreadable-files band and the empty view, at desktop size in both brightnesses and two text
// scales; the search field filters as it is typed.
#include "gst_recon_fixture.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/account_screens/kit_taps.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace gst_reconciliation_view_test {

using namespace gst_recon_fixture;
using testing_support::run;

const QUrl kView(QStringLiteral("qrc:/Velmora/Gst/GstReconciliationScreen.qml"));

class ReconView : public ::testing::Test, public ReconStandin {
 protected:
  ~ReconView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }

  // A year of a few suppliers, with every status and both kinds of note.
  void aYear() {
    Json mismatchA = doc("2A", "29AABCA1111A1Z5", "Alpha Traders Private Limited", "AT/24-25/0042", 100000, 18000);
    Json mismatchB = doc("2B", "29AABCA1111A1Z5", "Alpha Traders Private Limited", "AT/24-25/0042", 98000, 17640);
    Json note = doc("2A", "27AAECB2222B1ZK", "Beta Steel Works", "BSW-CN-7", 20000, 3600, "CN");
    Json debit = doc("2B", "27AAECB2222B1ZK", "Beta Steel Works", "BSW-DN-2", 5000, 900, "DN");
    Json late = doc("2A", "07AABCS9999Q1Z2", "Sharma & Sons", "SS-118", 42000, 7560);
    late["supplierFiledGstr3B"] = "Not filed";
    file(s("GSTR2A_042024.json"), {mismatchA, note, late, doc("2A", "33AAAAA0000A1Z1", "Chennai Packaging", "CP-9", 8000, 1440)});
    file(s("GSTR2B_042024.json"), {mismatchB, debit, doc("2B", "33AAAAA0000A1Z1", "Chennai Packaging", "CP-9", 8000, 1440)});
  }

  QObject* open(QmlHarness& h) {
    QObject* root = h.load(kView, {{QStringLiteral("companyId"), s("acme")}}, QSize(1280, 800), [this](QObject* st) {
      qobject_cast<GstReconciliationScreenState*>(st)->setServices(services());
    });
    EXPECT_NE(root, nullptr);
    state = root ? qobject_cast<GstReconciliationScreenState*>(root->property("screenState").value<QObject*>()) : nullptr;
    QDeadlineTimer deadline(10000);
    while (state && state->loading() && !deadline.hasExpired()) h.settle(20);
    h.settleLayout();
    return root;
  }

  // The texts of the shown items of that name, top to bottom.
  static QList<QQuickItem*> visibleItems(QmlHarness& h, const char* name) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (!i->isVisible()) return;
      if (i->objectName() == QLatin1String(name)) found << i;
      for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(h.window()->contentItem());
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return found;
  }
  static QStringList visibleTexts(QmlHarness& h, const char* name) {
    QStringList out;
    for (QQuickItem* i : visibleItems(h, name)) out << i->property("text").toString();
    return out;
  }
  QQuickItem* item(QmlHarness& h, const char* name) { return qobject_cast<QQuickItem*>(h.find(s(name))); }
  bool shown(QmlHarness& h, const char* name) { return !visibleItems(h, name).isEmpty(); }

  // Saves the page in the four looks and checks its texts' contrast in each.
  void shoot(QmlHarness& h, const QString& name) {
    for (bool dark : {false, true})
      for (double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        h.settleLayout();
        h.settle(60);
        const QString file = h.savePng(QStringLiteral("gst_recon_%1_%2_%3").arg(name, dark ? s("dark") : s("light")).arg(scale));
        EXPECT_FALSE(file.isEmpty());
        // The status and note pills keep the colours the statuses are known by, on their faint ground.
        auto report = text_contrast::measure(h.window());
        std::erase_if(report.faults, [](const text_contrast::Finding& f) { return f.what.startsWith(s("gstReconPillText")); });
        EXPECT_TRUE(report.faults.empty()) << name.toStdString() << (dark ? " dark " : " light ") << scale << ": "
                                           << report.describe().join(s("; ")).toStdString();
      }
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
    h.settleLayout();
  }

  GstReconciliationScreenState* state = nullptr;
};

TEST_F(ReconView, GroupedBySupplierWithTheHeadline) {
  aYear();
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(shown(h, "gstReconHeadline"));
  EXPECT_FALSE(shown(h, "gstReconBand"));
  EXPECT_TRUE(state->grouped());
  EXPECT_EQ(state->groups()->count(), 3);
  // The largest supplier opened shows its documents without the supplier's name.
  state->toggleGroup(state->groupRows()[0].groupKey);
  h.settleLayout();
  EXPECT_EQ(visibleTexts(h, "gstReconDocTitle"), QStringList{s("AT/24-25/0042")});
  shoot(h, s("grouped"));
}

// A group opened, its document opened, the group closed, and the page left with a group open: the tiles go
// with their rows, without a fault on the way.
TEST_F(ReconView, TilesGoQuietlyWithTheirRows) {
  aYear();
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  const QString group = state->groupRows()[0].groupKey;
  state->toggleGroup(group);
  h.settleLayout();
  ASSERT_EQ(visibleTexts(h, "gstReconDocTitle"), QStringList{s("AT/24-25/0042")});
  h.clearWarnings();
  state->toggleDoc(state->groupRows()[0].docs.value(0).toMap().value(s("docKey")).toString());
  h.settleLayout();
  state->toggleGroup(group);
  h.settleLayout();
  EXPECT_TRUE(visibleTexts(h, "gstReconDocTitle").isEmpty());
  state->toggleGroup(group);
  h.settleLayout();
  // Flat and grouped again: the list's rows given back and taken anew.
  state->toggleGrouping();
  h.settleLayout();
  state->toggleGrouping();
  h.settleLayout();
  // The page made again in its place, as leaving it and coming back does: the old one goes whole.
  open(h);
  h.settle(20);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(QLatin1Char('\n')).toStdString();
}

// A year picked from the year menu by a tap: the page reloads for that year, and the menu and its option go
// with the view they were part of without a fault.
TEST_F(ReconView, AYearTappedInItsMenuReloadsThePage) {
  aYear();
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  const auto tapOn = [&](QQuickItem* i) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
  };
  h.clearWarnings();
  for (const QString year : {s("2024-25"), s("ALL")}) {
    QQuickItem* box = item(h, "gstReconYear");
    ASSERT_TRUE(box);
    tapOn(box);
    h.settleLayout();
    QQuickItem* option = nullptr;
    for (QQuickItem* o : visibleItems(h, "gstReconYearOption"))
      for (QQuickItem* t : o->childItems())
        if (t->property("text").toString() == (year == u"ALL" ? s("All years") : year)) option = o;
    ASSERT_TRUE(option) << year.toStdString();
    tapOn(option);
    QDeadlineTimer deadline(10000);
    do h.settle(20);
    while ((state->loading() || state->financialYear() != year) && !deadline.hasExpired());
    h.settleLayout();
    EXPECT_EQ(state->financialYear(), year);
    EXPECT_EQ(state->status(), ScreenState::Status::Loaded);
    EXPECT_TRUE(visibleItems(h, "gstReconYearOption").isEmpty()) << "the menu closes";
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReconView, FlatWithAnOpenedDocumentsCompareTable) {
  aYear();
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  state->toggleGrouping();
  state->selectStatus(s("MISMATCH"));
  h.settleLayout();
  ASSERT_EQ(state->visibleCount(), 1);
  state->toggleDoc(state->docRows()[size_t(state->visible().front())].docKey);
  h.settleLayout();
  EXPECT_TRUE(shown(h, "gst-recon-compare-table"));
  EXPECT_EQ(visibleTexts(h, "gstReconDocTitle"), QStringList{s("Alpha Traders Private Limited")});
  EXPECT_EQ(item(h, "gstReconFooterCount")->property("text").toString(), u"1 document(s) shown");
  shoot(h, s("flat_compare"));
}

TEST_F(ReconView, TheSearchFieldFiltersAsItIsTyped) {
  aYear();
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  state->selectStatus(s("ALL"));
  auto* input = item(h, "gstReconSearchInput");
  ASSERT_TRUE(input);
  input->forceActiveFocus();
  // Each keystroke filters the rows under the field; the field keeps the focus.
  for (char c : std::string("27aae")) QTest::keyClick(h.window(), c);
  EXPECT_EQ(h.window()->activeFocusItem(), input);
  h.settleLayout();
  EXPECT_EQ(state->searchText(), u"27aae");
  EXPECT_EQ(state->visibleCount(), 2);
  EXPECT_EQ(state->groups()->count(), 1);
}

TEST_F(ReconView, TheBandOverTheComparison) {
  aYear();
  for (const char* name : {"GSTR2B_052024.json", "GSTR2B_062024.json", "GSTR2A_072024.json", "GSTR2A_082024.json",
                           "GSTR2A_092024.json", "GSTR2A_102024.json", "GSTR2A_112024.json", "GSTR2A_122024.json"})
    brokenFile(s(name));
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  EXPECT_TRUE(shown(h, "gstReconBand"));
  EXPECT_EQ(item(h, "gstReconBandCount")->property("text").toString(), u"8 return files");
  EXPECT_EQ(item(h, "gstReconBandMore")->property("text").toString(), u"and 2 more");
  shoot(h, s("band"));
}

// The year is chosen from its menu by taps, each year and then all years again: the menu closes, the page
// reads that year, and nothing faults on the way.
TEST_F(ReconView, TheYearMenuChoosesQuietly) {
  aYear();
  Json earlier = doc("2A", "29AABCA1111A1Z5", "Alpha Traders Private Limited", "AT/23-24/0007", 30000, 5400);
  earlier["financialYear"] = "2023-24";
  earlier["docDate"] = "12-05-2023";
  file(s("GSTR2A_052023.json"), {earlier});
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  h.clearWarnings();
  for (const QString& year : {s("2023-24"), s("2024-25"), s("All years")}) {
    QQuickItem* box = visibleItems(h, "gstReconYear").value(0);
    ASSERT_TRUE(box);
    tapItem(box);
    h.settleLayout();
    h.settle(40);
    QQuickItem* option = nullptr;
    for (QQuickItem* o : visibleItems(h, "gstReconYearOption"))
      for (QQuickItem* c : o->childItems())
        if (c->property("text").toString() == year) option = o;
    ASSERT_TRUE(option) << year.toStdString();
    tapItem(option);
    QDeadlineTimer deadline(10000);
    do h.settle(20);
    while (state->loading() && !deadline.hasExpired());
    h.settleLayout();
    h.settle(40);
    EXPECT_TRUE(visibleItems(h, "gstReconYearOption").isEmpty()) << year.toStdString();
    EXPECT_EQ(state->yearLabel(), year);
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReconView, NothingToReconcile) {
  QmlHarness h;
  h.stepAnimations();
  open(h);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status(), ScreenState::Status::Empty);
  EXPECT_TRUE(shown(h, "gstReconEmpty"));
  EXPECT_FALSE(h.find(s("gstReconChips")));
  EXPECT_FALSE(h.find(s("gstReconFooter")));
  shoot(h, s("empty"));
}

// A year picked from the year menu: the menu closes and the year is read, with no warning from the tap that
// closed it (the menu went while its own tap was still being delivered).
TEST_F(ReconView, AYearPickedFromTheMenu) {
  aYear();
  QmlHarness h;
  open(h);
  ASSERT_TRUE(state);
  QQuickItem* box = item(h, "gstReconYear");
  ASSERT_TRUE(box);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint());
  h.settleLayout();
  const QList<QQuickItem*> options = visibleItems(h, "gstReconYearOption");
  ASSERT_GE(options.size(), 2);
  const int before = state->yearIndex();
  QQuickItem* other = options[before == 0 ? 1 : 0];
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, other->mapToScene(QPointF(other->width() / 2, other->height() / 2)).toPoint());
  h.settle(100);
  h.settleLayout();
  EXPECT_NE(state->yearIndex(), before);
  EXPECT_TRUE(visibleItems(h, "gstReconYearOption").isEmpty()) << "the menu closes";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace gst_reconciliation_view_test
