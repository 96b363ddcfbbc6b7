// The ageing pages drawn and driven as a user does: opened by id through the navigator over a scripted call,
// the dashboard's reply shown without a call, the clock, supplier and date choices, the drills from a band to
// its suppliers, to a supplier's entries and back to his own ageing, the in-favour sheet, the column-wise
// table's band steps, "Try again", and every page left by its back control and Escape; then screenshots of
// each page, phone and desktop, text scale 1.0 and 1.3, light and dark.
#include "final/payables/screen/payables_ageing_screen_state.h"
#include "final/payables/screen/payables_band_suppliers_state.h"
#include "final/payables/screen/payables_entries_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "tests/payables/payables_ageing_fixture.h"
#include "tests/payables/payables_screen_fixture.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_ageing_screens_test {

namespace fx = payables_ageing_fixture;
namespace pv = payables_view;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;


// Casts the current page's screenState to the state type a test expects. It gives null when no
// page is open or the state is of another type, so the tests check the pointer before using it;
// asking for PayablesReportState accepts any state derived from it.
template <typename State>
State* current() {
  QObject* page = Navigator::instance().currentPage();
  return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
}

// The tests share one scripted route and one set of scripted choices. A test sets route.reply,
// picked or pickedDate first, then clicks, then reads route.calls and awaited to see what the page
// asked for. The window harness h comes from the base fixture.
class AgeingScreens : public PayablesScreenFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so registration runs again for each one, with a
  // Scripted bound to that test's own fields.
  AgeingScreens() {
    ScreenRegistry::registerPlaceholder(u"billDueDateJourney"_s, u"Due-date journey"_s);
    registerPayablesScreens(std::make_shared<Scripted>(this));
  }
  // The chooser and the as-on picker give what the test set.
  class Scripted : public PayablesServices {
   public:
    // Holds a bare pointer to the fixture and keeps no answers of its own, so a choice set in the
    // middle of a test counts from the next question on.
    explicit Scripted(AgeingScreens* t) : t_(t) {}
    // Records the request and returns without waiting on anything, so no picker page is opened and
    // the caller has its answer at once.
    QCoro::Task<QVariant> pushAwait(QString id, QVariantMap p) override {
      t_->awaited.push_back({id, p});
      co_return t_->picked;
    }
    // An unset pickedDate goes back as an empty optional. The date the page passed in is kept in
    // asOnAsked, so a test can check which date the picker would have started from.
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString date, QString, CallRoutePtr) override {
      t_->asOnAsked = date;
      co_return t_->pickedDate;
    }

   private:
    AgeingScreens* t_;
  };
  // The map is taken by value, so the additions never reach the caller's copy. Company and rpc are
  // always overwritten, while asOn is filled in only when absent, so a test can open on another
  // date. On return the first read has ended.
  void open(const QString& id, QVariantMap p) {
    p.insert(u"companyGuid"_s, u"co-1"_s);
    p.insert(u"companyName"_s, u"Sahyadri Trading & Co."_s);
    if (!p.contains(u"asOn"_s)) p.insert(u"asOn"_s, u"20240331"_s);
    p.insert(u"rpc"_s, QVariant::fromValue(route.route));
    Navigator::instance().open(id, p);
    settle();
  }
  // The current page is looked up again on each poll, so a navigation during the wait is followed
  // to the new page. A page without a report state, such as the dashboard, counts as settled;
  // without that, going back to it would wait in vain.
  void settle() {
    h->settleUntil([] {
      auto* s = current<PayablesReportState>();
      return !s || !s->loading();
    });
    h->settleLayout();
  }
  // Sends a real mouse click, so the item must be drawn and take input, unlike tap(), which goes
  // straight to the state. The point is the middle of the item but at most 20 below its top: an
  // item 30 high is hit at 15, one 200 high at 20. A failed ASSERT here leaves only this helper;
  // the test goes on.
  void click(const QString& name) {
    QQuickItem* item = shown(name);
    ASSERT_TRUE(item) << name.toStdString();
    QTest::mouseClick(h->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0))).toPoint());
    settle();
  }
  void back() {
    click(u"backButton"_s);
  }
  // The question a ready-made reply is built from. Its company and date are the ones open() fills
  // in by default. With no ledger the key is left out altogether, since the reply scripts test for
  // its presence with contains().
  Json summaryQ(const char* ledger = nullptr) const {
    Json q{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"view", "summary"}};
    if (ledger) q["ledger_guid"] = ledger;
    return q;
  }

  fx::Route route;
  // The id and parameters of each pushAwait request, in the order they were made.
  std::vector<std::pair<QString, QVariantMap>> awaited;
  // What the next pushAwait returns; a default QVariant is invalid and so carries no choice.
  QVariant picked;
  std::optional<QString> pickedDate, asOnAsked;
};

// The running number of calls is the thread of this test: 0 with the reply in hand, 1 after the
// change of clock, 2 after the band opens, still 2 on the supplier's entries, 3 on his own ageing,
// and 3 to the end while the pages close.
TEST_F(AgeingScreens, DashboardReplyShownThenClockBandSuppliersEntriesAndBack) {
  host();
  // The reply is handed over as JSON text, not as an object, and answers the same company, date
  // and view that open() gives the page.
  open(ScreenIds::payablesAgeing, {{u"initialAnswer"_s, QString::fromUtf8(json::dump(fx::answer(summaryQ(), fx::ageingBody(3))))}});
  auto* ageing = current<PayablesAgeingScreenState>();
  ASSERT_TRUE(ageing);
  EXPECT_TRUE(route.calls.empty()) << "the reply in hand, no call";
  EXPECT_TRUE(shown(u"payables-ageing-band-0-30"_s));
  // "About these figures" through the page's dialog host, closed by Escape.
  ageing->tap(u"payables-ageing-about"_s);
  // The sheet appears some time after the tap, so its title is waited for; on a timeout the QML
  // warnings are printed as the likeliest clue.
  ASSERT_TRUE(h->settleUntil([&] { return shown(u"payablesInfoTitle"_s) != nullptr; })) << h->warnings().join(u'\n').toStdString();
  QTest::keyClick(h->window(), Qt::Key_Escape);
  ASSERT_TRUE(h->settleUntil([&] { return shown(u"payablesInfoTitle"_s) == nullptr; }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::payablesAgeing) << "Escape closed the sheet, not the page";
  // The clock in force cannot be tapped; the other one reloads with its key.
  click(u"payables-ageing-clock-bill"_s);
  EXPECT_TRUE(route.calls.empty());
  // Set before the click, because click() returns only after the read it starts has ended. One
  // script serves both pages: the view in the query decides between the band's suppliers and the
  // ageing.
  route.reply = [](const Json& q) {
    return q.value("view", "") == "entries" ? fx::bandBody(q, 12, 2) : fx::answer(q, fx::ageingBody(3, 0, "dueDate"));
  };
  click(u"payables-ageing-clock-due"_s);
  ASSERT_EQ(route.calls.size(), 1u);
  EXPECT_EQ(route.calls[0].value("clock", ""), "due_date");
  EXPECT_FALSE(route.calls[0].contains("method")) << "the page offers no method";
  EXPECT_EQ(json::textOf(route.calls[0], "view"), u"summary"_s);
  // Tapped on the state this time, past the drawn control, so the state itself must ignore the
  // clock already in force.
  ageing->tap(u"payables-ageing-clock-due"_s);
  settle();
  EXPECT_EQ(route.calls.size(), 1u) << "the clock in force makes no call";

  // A band opens its suppliers with the reply's keys and the band choices.
  click(u"payables-ageing-band-0-30"_s);
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesBandSuppliers);
  auto* band = current<PayablesBandSuppliersState>();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->title(), u"1–30 days"_s);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("view", ""), "entries");
  EXPECT_EQ(route.calls[1].value("band", ""), "0-30");
  // The page's own read carried no method, as checked above, so the value here was taken from the
  // reply and passed on by the drill.
  EXPECT_EQ(route.calls[1].value("method", ""), "fifo_adjusted");
  EXPECT_EQ(route.calls[1].value("clock", ""), "due_date");
  EXPECT_TRUE(shown(u"payables-band-chip-91+"_s));
  EXPECT_TRUE(shown(u"payables-band-search-field"_s)) << "12 suppliers";
  click(u"payables-band-chip-0-30"_s);
  EXPECT_EQ(route.calls.size(), 2u) << "the current chip makes no call";
  // A search narrows the list and a supplier opens his entries with his bills handed over: no call.
  band->edit(u"payables-band-search"_s, u"  Supplier 1011 "_s);
  h->settleLayout();
  // Counted in the built rows, not among the drawn items, so a row scrolled out of view would
  // still be found.
  EXPECT_EQ(band->built().allOf(u"ageing"_s).size(), 1u);
  click(u"payables-band-supplier-s11"_s);
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  auto* entries = current<PayablesEntriesState>();
  ASSERT_TRUE(entries);
  EXPECT_EQ(route.calls.size(), 2u) << "the handed-over bills, no call";
  EXPECT_EQ(entries->title(), u"SUPPLIER 1011"_s);
  EXPECT_TRUE(shown(u"payables-entry-0-pv11-title"_s));
  // His whole ageing: a supplier's page, read for him, on the page's keys.
  click(u"payables-entries-supplier-ageing"_s);
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesAgeing);
  ASSERT_EQ(route.calls.size(), 3u);
  EXPECT_EQ(route.calls[2].value("ledger_guid", ""), "s11");
  EXPECT_EQ(route.calls[2].value("clock", ""), "due_date");
  EXPECT_EQ(current<PayablesAgeingScreenState>()->title(), u"SUPPLIER 1011"_s);

  // Back by the control, then by Escape, then by Alt+Left, to the first page.
  const int depth = Navigator::instance().depth();
  back();
  EXPECT_EQ(Navigator::instance().depth(), depth - 1);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  QTest::keyClick(h->window(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::payablesBandSuppliers);
  QTest::keyClick(h->window(), Qt::Key_Left, Qt::AltModifier);
  settle();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::payablesAgeing);
  EXPECT_EQ(route.calls.size(), 3u) << "no reload when a drilled page closes";
}

// Each page is opened on a failing route, shows its failure with a retry, and reads again once the
// route works. That makes two calls per page: the failed one and the repeated one.
TEST_F(AgeingScreens, EveryPageTriesAgainAfterAFailedRead) {
  host();
  route.fail = true;
  // The failure string is a key that serves twice: as it stands for the failure block, and with
  // "-retry" added for its button.
  struct Case {
    QString id, failure;
    QVariantMap p;
  };
  const std::vector<Case> cases{{ScreenIds::payablesAgeing, u"payables-ageing-failure"_s, {}},
                                {ScreenIds::payablesBandSuppliers, u"payables-band-failure"_s, {{u"band"_s, u"91+"_s}}},
                                {ScreenIds::payablesEntries, u"payables-entries-failure"_s, {{u"band"_s, u"91+"_s}, {u"ledgerGuid"_s, u"s0"_s}}}};
  for (const Case& c : cases) {
    // Set again on each round because the round before cleared it before its retry. The calls are
    // cleared as well, so that the count of 2 belongs to this page alone.
    route.fail = true;
    route.calls.clear();
    route.reply = [](const Json& q) {
      return q.value("view", "") == "entries" ? fx::bandBody(q, 1) : fx::answer(q, fx::ageingBody(2));
    };
    open(c.id, c.p);
    ASSERT_TRUE(shown(c.failure)) << c.id.toStdString();
    EXPECT_TRUE(shown(c.failure + u"-retry"_s));
    route.fail = false;
    click(c.failure + u"-retry"_s);
    EXPECT_EQ(route.calls.size(), 2u) << c.id.toStdString();
    EXPECT_FALSE(shown(c.failure)) << c.id.toStdString();
    // Escape closes the page under test, so the next round starts from the dashboard too and no
    // page is left beneath it.
    QTest::keyClick(h->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(Navigator::instance().currentId(), u"dashboard"_s);
  }
}

// The calls count the reloads: 1 on opening, 2 after a supplier is chosen, still 2 when the same
// date is picked, 3 after another date.
TEST_F(AgeingScreens, SupplierAndDateChoosersReloadOnlyOnAChange) {
  host();
  // One supplier's ageing has one row and everyone's has three; the presence of the ledger in the
  // query decides which is sent.
  route.reply = [](const Json& q) {
    Json body = fx::ageingBody(q.contains("ledger_guid") ? 1 : 3);
    return fx::answer(q, body);
  };
  open(ScreenIds::payablesAgeing, {});
  ASSERT_EQ(route.calls.size(), 1u);
  // The chooser's answer carries two things the page uses apart: the ledger goes into the next
  // query, the name into the title.
  picked = QVariantMap{{u"ledger_guid"_s, u"s0"_s}, {u"supplier"_s, u"SUPPLIER 1000"_s}};
  click(u"payables-ageing-supplier"_s);
  ASSERT_EQ(awaited.size(), 1u);
  EXPECT_EQ(awaited[0].first, u"supplierPicker"_s);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("ledger_guid", ""), "s0");
  EXPECT_EQ(current<PayablesAgeingScreenState>()->title(), u"SUPPLIER 1000"_s);
  EXPECT_FALSE(shown(u"payables-ageing-views"_s)) << "no view chips for one supplier";
  // The same date makes no call; another one does.
  pickedDate = u"20240331"_s;
  click(u"payables-ageing-date"_s);
  EXPECT_EQ(asOnAsked, u"20240331"_s);
  EXPECT_EQ(route.calls.size(), 2u);
  pickedDate = u"20231231"_s;
  click(u"payables-ageing-date"_s);
  ASSERT_EQ(route.calls.size(), 3u);
  EXPECT_EQ(route.calls[2].value("as_on", ""), "20231231");
  // A change of date must keep the chosen supplier; losing him here would quietly show everyone's
  // figures.
  EXPECT_EQ(route.calls[2].value("ledger_guid", ""), "s0");
  // A band of one supplier opens his entries, not the band's suppliers.
  route.reply = [](const Json& q) {
    Json body{{"state", "available"},
              {"entries", {{"state", "available"},
                           {"export_rows", Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "s0"}, {"supplier", "SUPPLIER 1000"},
                                                         {"voucher_guid", "v1"}, {"voucher_number", "7"}, {"bill_date", "20231001"}, {"amount", 1000}}})},
                           {"selection_totals", {{"amount", 1000}, {"bill_count", 1}}}}}};
    return fx::answer(q, body);
  };
  current<PayablesAgeingScreenState>()->tap(u"payables-ageing-band-0-30"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  EXPECT_EQ(route.calls.back().value("ledger_guid", ""), "s0");
  EXPECT_EQ(route.calls.back().value("band", ""), "0-30");
  // He was reached from his own ageing, so his entries offer no link to it; in the first test,
  // reached from a band's suppliers, they do.
  EXPECT_FALSE(shown(u"payables-entries-supplier-ageing"_s));
  back();
  // "Show all creditors" reads for everyone again.
  click(u"payables-ageing-all"_s);
  EXPECT_FALSE(route.calls.back().contains("ledger_guid"));
  EXPECT_EQ(current<PayablesAgeingScreenState>()->title(), u"Ageing of creditors"_s);
}

// The band in view is one piece of state shown in two ways: as a scroll offset in the matrix and
// as "Band n of 6" in the single-band form. The test steps it, then changes the unit and the text
// size, and expects the same band each time.
TEST_F(AgeingScreens, ColumnsStepBandsKeepTheBandAcrossUnitAndTextSize) {
  host(QSize(390, 844));
  route.reply = [](const Json& q) { return fx::answer(q, fx::ageingBody(8)); };
  open(ScreenIds::payablesAgeing, {});
  click(u"payables-ageing-view-columns"_s);
  auto* s = current<PayablesAgeingScreenState>();
  ASSERT_TRUE(shown(u"payables-columns-scroll"_s));
  EXPECT_EQ(route.calls.size(), 1u) << "a view chip makes no call";
  // Taken before any step, since the width depends on the unit and changes when full rupees are
  // chosen.
  const double column = s->columnWidth();
  // A zero width would make the offset checks below pass or fail for no reason, so it is ruled out
  // first.
  ASSERT_GT(column, 20);
  // Two columns must be narrower than the whole strip, or there would be no room for the two steps
  // that follow.
  EXPECT_LT(column * 2, s->bandStripWidth());
  // The first band is already at the left, so there is no younger one to step to.
  EXPECT_FALSE(shown(u"payables-columns-younger"_s)->isEnabled());
  click(u"payables-columns-older"_s);
  // The offset moves some time after the click. The wait ends on the first movement, and only
  // after the layout settles must the offset be exactly one column.
  h->settleUntil([&] { return s->bandOffset() > 0; });
  h->settleLayout();
  EXPECT_DOUBLE_EQ(s->bandOffset(), column);
  // firstBand counts from zero: one column of offset means the second band is leftmost.
  EXPECT_EQ(s->matrix().firstBand, 1);
  EXPECT_TRUE(shown(u"payables-columns-younger"_s)->isEnabled());
  click(u"payables-columns-older"_s);
  h->settleUntil([&] { return s->matrix().firstBand == 2; });
  // Full rupees: the column width changes, the third band stays at the left.
  click(u"payables-columns-full"_s);
  // The offset should come to two of the new, changed columns. Where the strip has no room for
  // that, it stops near its end, so that position ends the wait too; the band index is then
  // checked on its own.
  h->settleUntil([&] { return std::abs(s->bandOffset() - 2 * s->columnWidth()) < 0.5 || s->bandOffset() >= s->bandStripWidth() - 300; });
  EXPECT_EQ(s->matrix().firstBand, 2);
  EXPECT_TRUE(s->matrix().fullRupees);
  // Large text: one band at a time, on the band in view; back at 1.0 the matrix returns there.
  run(FontScaleNotifier::instance().setScale(1.5));
  h->settleLayout();
  h->settle(50);
  ASSERT_TRUE(shown(u"payables-columns-single-band"_s));
  // The matrix held firstBand 2, counted from zero, and the words count from one, hence band 3.
  EXPECT_EQ(s->built().find(u"payables-columns-single-band"_s)->text, u"Band 3 of 6"_s);
  s->tap(u"payables-columns-younger"_s);
  h->settleLayout();
  EXPECT_EQ(s->built().find(u"payables-columns-single-band"_s)->text, u"Band 2 of 6"_s);
  run(FontScaleNotifier::instance().setScale(1.0));
  // The step back was made in the single-band form, yet the matrix must take it over: band 2 is
  // index 1, so the offset is one column wide again.
  h->settleUntil([&] { return std::abs(s->bandOffset() - s->columnWidth()) < 0.5; });
  EXPECT_NEAR(s->bandOffset(), s->columnWidth(), 0.5);
  EXPECT_EQ(s->matrix().firstBand, 1);
  // A cell opens the creditor's entries in that band, his name his own ageing.
  s->tap(u"payables-column-cell-co-1/s2-91+"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  EXPECT_EQ(route.calls.back().value("ledger_guid", ""), "s2");
  EXPECT_EQ(route.calls.back().value("band", ""), "91+");
}

// In the single-band form a creditor reads top to bottom: name, "Closing balance", the compact closing, the exact.
TEST_F(AgeingScreens, SingleBandCreditorReadsNameCaptionThenAmounts) {
  host(QSize(390, 844));
  // The scale is set before the page opens, so the columns view comes up in its single-band form
  // from the start.
  run(FontScaleNotifier::instance().setScale(1.5));
  route.reply = [](const Json& q) { return fx::answer(q, fx::ageingBody(3)); };
  open(ScreenIds::payablesAgeing, {});
  click(u"payables-ageing-view-columns"_s);
  h->settle(50);
  ASSERT_TRUE(shown(u"payables-columns-single-band"_s));
  const QString who = u"payables-column-supplier-co-1/s0"_s;
  const auto& rows = current<PayablesAgeingScreenState>()->built().rows;
  // Finds the row's index by its key, as the list can only be positioned by index. Running off the
  // end means the row was never built, which the ASSERT reports.
  int at = 0;
  while (at < int(rows.size()) && rows[size_t(at)].key != who) ++at;
  ASSERT_LT(at, int(rows.size()));
  // The list creates items only for rows near its viewport, so the creditor must be brought there
  // before shown() can find his lines.
  QMetaObject::invokeMethod(shown(u"payables-ageing-scroll"_s), "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, 1));
  h->settleLayout();
  // Starts below zero so that a first line standing at the very top of the window still passes.
  // From then on each line must lie strictly lower than the one before, measured in scene
  // coordinates because the items have different parents.
  double last = -1;
  for (const QString& name : {who + u"-name"_s, who + u"-caption"_s, u"payables-column-closing-co-1/s0"_s, who + u"-exact"_s}) {
    QQuickItem* item = shown(name);
    ASSERT_TRUE(item) << name.toStdString();
    const double y = item->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(y, last) << name.toStdString() << " stands below the line before it";
    last = y;
  }
  EXPECT_EQ(qobject_cast<QQuickItem*>(shown(who + u"-caption"_s))->property("text").toString(), u"Closing balance"_s);
  // The band block (the first band, "Not due", holds nothing for him: "—" alone) stands under the creditor.
  QQuickItem* figure = shown(u"payables-column-cell-co-1/s0-Not due-figure"_s);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->property("text").toString(), u"—"_s);
  EXPECT_GT(figure->mapToScene(QPointF(0, 0)).y(), last);
  // With no amount in the band there is no exact figure to write under the dash.
  EXPECT_FALSE(shown(u"payables-column-cell-co-1/s0-Not due-exact"_s));
}

// The list keeps its place under its own name: a drill and its way back, and a read of the same selection (the
// rows go while it is pending) bring it back where the user left it; a new date starts it at the top.
TEST_F(AgeingScreens, ListKeepsItsPlaceWhenThePageComesBack) {
  host(QSize(390, 844));
  // Both clocks answer with the same 12 suppliers, so the kept place still exists after the
  // reload.
  route.reply = [](const Json& q) {
    return q.value("view", "") == "entries" ? fx::bandBody(q, 4, 0) : fx::answer(q, fx::ageingBody(12, 0, q.value("clock", "") == "due_date" ? "dueDate" : "billDate"));
  };
  open(ScreenIds::payablesAgeing, {});
  click(u"payables-ageing-view-rows"_s);
  auto* s = current<PayablesAgeingScreenState>();
  ASSERT_TRUE(s);
  auto* list = qobject_cast<QQuickItem*>(shown(u"payables-ageing-scroll"_s));
  ASSERT_TRUE(list) << "the list by its name";
  // A list view can move its origin as it creates and measures rows, so contentY alone is no fixed
  // measure. Less originY, the top is always 0 and places taken before and after a reload can be
  // compared.
  const auto place = [&] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };
  // Dragged as a finger does.
  const QPoint from = list->mapToScene(QPointF(list->width() / 2, list->height() - 40)).toPoint();
  QTest::mousePress(h->window(), Qt::LeftButton, {}, from);
  for (int i = 1; i <= 12; ++i) {
    // Twelve moves of 50 make a drag of 600. The pause of 16 ms between them makes it a movement
    // over time, not a single jump.
    QTest::mouseMove(h->window(), from - QPoint(0, i * 50), 16);
  }
  QTest::mouseRelease(h->window(), Qt::LeftButton, {}, from - QPoint(0, 600), 16);
  // Letting go can leave the list gliding, so the place is read only when it has come to rest.
  h->settleUntil([&] { return !list->property("moving").toBool(); });
  h->settleLayout();
  // The resting place depends on the glide, so it is measured and used as the reference for all
  // later comparisons.
  const double left = place();
  ASSERT_GT(left, 200) << "the drag moved the list";
  EXPECT_NEAR(s->keptScroll(), left, 1.0);

  // A band line opens the supplier's entries; back again, the list stands where it was.
  const pv::Row* band = nullptr;
  for (const pv::Row& r : s->built().rows)
    if (r.key.startsWith(u"payables-details-band-"_s) && shown(r.key)) { band = &r; break; }
  ASSERT_TRUE(band) << "a band line in view";
  s->tap(band->key);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  back();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesAgeing);
  h->settleLayout();
  EXPECT_NEAR(place(), left, 1.0);

  // Another clock reads the same selection again: the rows go while it is pending and come back at the place.
  const size_t calls = route.calls.size();
  s->tap(u"payables-ageing-clock-due"_s);
  settle();
  ASSERT_EQ(route.calls.size(), calls + 1);
  // The place is restored only after the rows are back and laid out, which can be later than the
  // end of loading, so the place itself is waited for.
  h->settleUntil([&] { return std::abs(place() - left) < 1.0; });
  EXPECT_NEAR(place(), left, 1.0) << "height " << list->property("contentHeight").toDouble() << " view " << list->height()
                                  << " kept " << s->keptScroll();

  // A new date is a new selection: the top, and nothing kept.
  pickedDate = u"20240229"_s;
  s->tap(u"payables-ageing-date"_s);
  settle();
  h->settleLayout();
  EXPECT_EQ(route.calls.back().value("as_on", ""), "20240229");
  EXPECT_NEAR(place(), 0, 1.0);
  // The kept value must be cleared along with the view; otherwise a later return to the page would
  // jump to the old selection's place.
  EXPECT_EQ(s->keptScroll(), 0);
}

// The sheet lists suppliers from the reply already in hand, so only two calls are made: one for
// the page and one for the supplier picked.
TEST_F(AgeingScreens, InFavourSheetOpensTheSupplierAfterClosing) {
  host();
  route.reply = [](const Json& q) {
    Json body = fx::ageingBody(3);
    body["ageing"]["totals"]["unapplied_payments"] = 3000;
    body["ageing"]["export_rows"][1]["unapplied_payments"] = 3000;
    body["ageing"]["export_rows"][1]["amount"] = -2000;
    // A zero sent as text, unlike the number in the row above. The supplier still stands in the
    // sheet, because he is in the list of ledgers below.
    body["ageing"]["export_rows"][2]["unapplied_payments"] = "0";
    // Three ledgers are named, but "gone" has no row in the reply, so the sheet's line counts 2
    // suppliers.
    body["ageing"]["totals"]["column_view"]["in_favour_ledger_guids"] = Json::array({"s1", "s2", "gone"});
    // Once a supplier is asked for, the edited body is thrown away for one without rows.
    if (q.contains("ledger_guid")) body = fx::ageingBody(0);
    return fx::answer(q, body);
  };
  open(ScreenIds::payablesAgeing, {});
  click(u"payables-ageing-unlinked-line"_s);
  ASSERT_TRUE(h->settleUntil([&] { return shown(u"payables-in-favour-line"_s) != nullptr; }));
  QQuickItem* line = shown(u"payables-in-favour-line"_s);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->property("text").toString(),
            u"Paid ahead or set off, not matched to any bill, as on 31-Mar-2024 · 2 suppliers."_s);
  ASSERT_TRUE(shown(u"payables-in-favour-s2"_s));
  EXPECT_TRUE(h->savePng(u"payables_in_favour_sheet_light_390"_s).size() > 0);
  click(u"payables-in-favour-s1"_s);
  // The id is the same before and after, so the depth tells the new page from the old: dashboard,
  // ageing, his ageing make 3.
  h->settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::payablesAgeing && Navigator::instance().depth() == 3; });
  settle();
  EXPECT_FALSE(shown(u"payables-in-favour-line"_s)) << "the sheet closed first";
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("ledger_guid", ""), "s1");
  EXPECT_EQ(route.calls[1].value("method", ""), "fifo_adjusted");
  EXPECT_EQ(route.calls[1].value("clock", ""), "bill_date");
}

// Each page drawn for a person to look at; no QML warning, every text at its contrast, nothing past the edge.
TEST_F(AgeingScreens, Screenshots) {
  // One page to draw: what to open it with, and what to do once it has loaded. An empty function
  // leaves the page as it opened.
  struct Shot {
    const char* name;
    QString id;
    QVariantMap p;
    std::function<void(PayablesReportState*)> then;
    QString scroll;  // the row put at the top of the list
  };
  // One supplier with nothing open in the books, while Tally's lines are still listed on both
  // sides, open and in favour.
  const auto tallyOpen = [](const Json& q) {
    Json body = fx::ageingBody(1);
    body["ageing"]["totals"]["gross_open_bills"] = 0;
    body["ageing"]["totals"]["tally_open_line"] = "Tally still shows 2 bills open for him; the synced books set his payments against them.";
    body["ageing"]["totals"]["tally_open_check"] = "Check his bill links in Tally.";
    body["ageing"]["totals"]["tally_open_items"] = Json::array({{{"side", "open"}, {"line", "PB/24-25/0412 ₹1,23,456.00"}},
                                                                {{"side", "favour"}, {"line", "Advance ₹1,23,456.00"}}});
    return fx::answer(q, body);
  };
  // The rows differ so that missing values are drawn as well: row 0 alone has a supplier invoice
  // number, row 2 has no bill date and row 3 no voucher id. Amounts are divided by the row's
  // place: row 1 has 6172839.25.
  const auto entriesBody = [](const Json& q) {
    Json rows = Json::array();
    for (int i = 0; i < 4; ++i)
      rows.push_back({{"company_guid", "co-1"}, {"ledger_guid", "s0"}, {"supplier", "SHREE GANESH STEEL & ALLOYS (PUNE) PVT LTD"},
                      {"voucher_guid", i == 3 ? "" : "v" + std::to_string(i)}, {"voucher_number", "PB/24-25/04" + std::to_string(10 + i)},
                      {"supplier_invoice_number", i == 0 ? "SG/7781" : ""}, {"voucher_kind", "Purchase"},
                      {"bill_date", i == 2 ? "" : "20231201"}, {"entered_date", "20231130"}, {"bill_age_days", 121 + i},
                      {"amount", 12345678.5 / (i + 1)}, {"due_date_journey", {{"as_on", "20240331"}}}});
    return fx::answer(q, Json{{"state", "available"},
                              {"entries", {{"state", "available"}, {"export_rows", rows}, {"selection_totals", {{"amount", 25703703.9}, {"bill_count", 4}}}}}});
  };
  const std::vector<Shot> shots{
      {"ageing_bands_bill", ScreenIds::payablesAgeing, {}, {}},
      {"ageing_bands_due", ScreenIds::payablesAgeing, {{u"clock"_s, u"due_date"_s}}, {}},
      {"ageing_columns_lakh", ScreenIds::payablesAgeing, {}, [](PayablesReportState* s) { s->tap(u"payables-ageing-view-columns"_s); },
       u"payables-columns-search"_s},
      {"ageing_columns_full", ScreenIds::payablesAgeing, {},
       [](PayablesReportState* s) {
         // The view comes first, since the choice of full rupees belongs to the columns.
         s->tap(u"payables-ageing-view-columns"_s);
         s->tap(u"payables-columns-full"_s);
       },
       u"payables-columns-search"_s},
      {"ageing_rows", ScreenIds::payablesAgeing, {}, [](PayablesReportState* s) { s->tap(u"payables-ageing-view-rows"_s); },
       u"payables-details-search"_s},
      {"ageing_supplier_tally_open", ScreenIds::payablesAgeing, {{u"ledgerGuid"_s, u"s0"_s}, {u"supplier"_s, u"SUPPLIER 1000"_s}}, {}},
      {"band_suppliers", ScreenIds::payablesBandSuppliers,
       {{u"band"_s, u"91+"_s}, {u"clock"_s, u"due_date"_s},
        {u"bands"_s, uR"([{"band":"0-30","words":"1–30 days"},{"band":"91+","words":"More than 90 days","creditDaysLine":"Terms for 2"}])"_s}},
       {}},
      {"entries", ScreenIds::payablesEntries, {{u"band"_s, u"91+"_s}, {u"ledgerGuid"_s, u"s0"_s}, {u"supplier"_s, u"SHREE GANESH STEEL"_s},
                                              {u"showSupplierAgeing"_s, true}}, {}},
  };
  // Two modes, two sizes and two text scales make 8 rounds of 8 shots; the single picture at 1.5
  // brings the total to 65.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3, 1.5}) {
        if (scale == 1.5 && (dark || size.width() > 400)) continue;  // the single band, once
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // Ends the picture's name, for example "_dark_390_x1.3"; a scale of 1.0 is written as
        // "x1".
        const QString tail = u"_%1_%2_x%3"_s.arg(dark ? u"dark"_s : u"light"_s).arg(size.width()).arg(scale);
        for (const Shot& shot : shots) {
          if (scale == 1.5 && QLatin1String(shot.name) != QLatin1String("ageing_columns_lakh")) continue;
          // Closes the pages of the shot before while their harness still exists; replacing the
          // harness then destroys the old window.
          Navigator::instance().replaceAll(u"dashboard"_s);
          harness = std::make_unique<QmlHarness>();
          // h is a bare pointer to what harness owns, so it must be set again after each
          // replacement and before host() or open() use it.
          h = harness.get();
          host(size);
          route.calls.clear();
          route.reply = [&](const Json& q) {
            // The view is tested before the ledger because the entries query carries a ledger too;
            // the other way round, the entries page would be sent an ageing.
            if (q.value("view", "") == "entries") return q.contains("ledger_guid") ? entriesBody(q) : fx::bandBody(q, 12, 2);
            if (q.contains("ledger_guid")) return tallyOpen(q);
            Json body = fx::ageingBody(12, 3, q.value("clock", "") == "due_date" ? "dueDate" : "billDate");
            // A long name and a nine-digit amount in the same row press hardest on the narrow
            // columns, where text would first run past its edge.
            body["ageing"]["export_rows"][0]["supplier"] = "SHREE GANESH STEEL & ALLOYS (PUNE) PRIVATE LIMITED";
            body["ageing"]["export_rows"][0]["band_amounts"]["91+"] = 123456789.5;
            body["ageing"]["totals"]["unapplied_payments"] = 25000;
            body["reason"] = "Two ledgers were set aside: their bills are not linked.";
            return fx::answer(q, body);
          };
          open(shot.id, shot.p);
          // Runs after open() has waited for the read, so the taps act on a loaded page.
          if (shot.then) shot.then(current<PayablesReportState>());
          h->settleLayout();
          if (!shot.scroll.isEmpty()) {
            const auto& rows = current<PayablesReportState>()->built().rows;
            int at = 0;
            while (at < int(rows.size()) && rows[size_t(at)].key != shot.scroll) ++at;
            ASSERT_LT(at, int(rows.size())) << shot.name;
            // The list is looked up by the state's own scrollKey(), so the same step works
            // whichever page is open.
            QMetaObject::invokeMethod(shown(current<PayablesReportState>()->scrollKey()), "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, 1));
            h->settleLayout();
          }
          h->settle(80);
          const QString name = u"payables_"_s + QLatin1String(shot.name) + tail;
          const auto contrast = text_contrast::measure(h->window());
          // These checks use EXPECT, so one poor picture is reported by name and the rest are
          // still drawn; the missing row above ends the test, as there would be nothing to scroll
          // to.
          EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
          EXPECT_FALSE(h->savePng(name).isEmpty());
          EXPECT_TRUE(h->warnings().isEmpty()) << name.toStdString() << "\n" << h->warnings().join('\n').toStdString();
        }
      }
}

}  // namespace payables_ageing_screens_test
