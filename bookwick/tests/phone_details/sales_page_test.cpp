// The phone sales page's explore pages: the door table and where each door leads with which selections, the
// section, markets, directory and decline pages drawn and tapped, and the page's deck callbacks.
#include "final/home/home_screen_ids.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/phone_sales_doors.h"
#include "screens/mobile/phone_sales_pages.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace sales_page_test {

using T = SalesExploreTarget;
using S = SalesExploreSection;

// Shared by the door and explore page tests: 1 April 2024 to 31 March 2025. The comparison dates
// expected below are this period moved back one year, 20230401 to 20240331, so changing it means
// changing those literals too.
const SalesPageScope kScope{QStringLiteral("co-1"), QStringLiteral("Sample Co"),
                            phone_sales::periodOf(QStringLiteral("20240401"), QStringLiteral("20250331"))};

// The selections travel as JSON text inside one string property. Parsing them back lets the tests
// compare values instead of the exact text.
Json selectionsOf(const SalesDestination& d) {
  return json::parse(d.properties.value(QStringLiteral("selections")).toString().toUtf8());
}

// Finds a door by its exact label, decoded as UTF-8 because some labels hold a middle dot. It
// returns a reference to the table's own entry, so doorsOf must hand out storage that outlives the
// loop.
const SalesExploreDoor& doorNamed(S section, const char* label) {
  for (const SalesExploreDoor& d : phone_sales::doorsOf(section))
    if (d.label == QString::fromUtf8(label)) return d;
  // Static, so the reference returned for an unknown label stays valid. ADD_FAILURE marks the test
  // as failed but doesn't stop it, and the caller still gets an object.
  static const SalesExploreDoor none;
  ADD_FAILURE() << "no door " << label;
  return none;
}

// Checks the door table as a whole: name, title and counts per section, then that a door has a
// destination exactly when its target isn't none. A section is covered only through its row in the
// cases table.
TEST(SalesDoors, EverySectionHoldsItsDoorsAndSplitsTheUnavailable) {
  const struct {
    S section;
    const char* name;
    const char* title;
    // The first number counts all doors of the section, the second those that can be asked. The
    // difference is the unavailable list: performance has 8 doors and 5 questions, so 3 are not
    // available.
    int doors, questions;
  } cases[] = {
      {S::salesChangeDrivers, "salesChangeDrivers", "Why did Sales change?", 1, 1},
      {S::performance, "performance", "Sales performance", 8, 5},
      {S::customers, "customers", "Customer Sales Comparison", 5, 2},
      {S::items, "items", "Items & selling rates", 9, 4},
      {S::markets, "markets", "Markets", 6, 2},
      {S::returnsAndDiscounts, "returnsAndDiscounts", "Returns & discounts", 5, 2},
      {S::orders, "orders", "Orders to fulfil", 2, 2},
  };
  int all = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(phone_sales::sectionNamed(QLatin1String(c.name)), c.section);
    EXPECT_EQ(phone_sales::sectionTitle(c.section), QString::fromUtf8(c.title));
    EXPECT_EQ(int(phone_sales::doorsOf(c.section).size()), c.doors);
    // sectionRows splits the same doors into two lists. Checking both sizes against the one total
    // shows that the split neither loses a door nor counts one twice.
    const auto rows = phone_sales::sectionRows(c.section);
    EXPECT_EQ(int(rows.questions.size()), c.questions);
    EXPECT_EQ(rows.notAvailable.size(), c.doors - c.questions);
    all += c.doors;
    // A door not available opens nothing; every other door opens a page.
    for (const SalesExploreDoor& d : phone_sales::doorsOf(c.section))
      EXPECT_EQ(phone_sales::doorDestination(d, kScope).has_value(), d.target != T::none) << d.label.toStdString();
  }
  // 1 + 8 + 5 + 9 + 6 + 5 + 2 = 36. Adding or removing a door changes this total as well as its
  // section's row.
  EXPECT_EQ(all, 36);
  // An unknown name gives an empty result and does not fall back to some section.
  EXPECT_FALSE(phone_sales::sectionNamed(QStringLiteral("nowhere")));
}

// Follows doors from each kind of target to the screen they open and the properties passed along.
// The destinations are dereferenced without a check, so each label used here must belong to a door
// that is available.
TEST(SalesDoors, EachDoorOpensItsDestinationWithThePartsSelections) {
  // The items questions: comparison dates and order only where the door says.
  const auto declined = *phone_sales::doorDestination(doorNamed(S::items, "Which items declined the most?"), kScope);
  EXPECT_EQ(declined.screenId, ScreenIds::finalQuestionAnswer);
  EXPECT_EQ(declined.properties.value("questionId"), "sales.items.change_vs_previous_period");
  EXPECT_EQ(declined.properties.value("title"), "Which items declined the most?");
  // Both ends move back a year, 20240401 to 20230401 and 20250331 to 20240331. The order is part
  // of this door only: the yearly door below asks the same dates without it.
  EXPECT_EQ(selectionsOf(declined),
            (Json{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"order", "lowest"}}));
  const auto yearly = *phone_sales::doorDestination(doorNamed(S::items, "Item sales · vs same period last year"), kScope);
  EXPECT_EQ(selectionsOf(yearly), (Json{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}}));
  const auto top = *phone_sales::doorDestination(doorNamed(S::items, "Top items sold by value"), kScope);
  EXPECT_EQ(top.properties.value("questionId"), "sales.items.top_by_value");
  // A door without a comparison still carries its selections, as an empty JSON object.
  EXPECT_EQ(selectionsOf(top), Json::object());

  // Both order doors: the pending orders of no customer.
  for (const char* label : {"Overdue sales orders", "Pending sales orders"}) {
    // Two labels lead to one screen with the same values. Customer and ledger are passed as empty
    // strings, which leaves the orders unrestricted to one customer.
    const auto d = *phone_sales::doorDestination(doorNamed(S::orders, label), kScope);
    EXPECT_EQ(d.screenId, ScreenIds::customerSalesOrders) << label;
    EXPECT_EQ(d.properties.value("customer"), "");
    EXPECT_EQ(d.properties.value("ledgerGuid"), "");
    EXPECT_EQ(d.properties.value("fromYmd"), "20240401");
  }

  // This destination hands over dates that are read back with toDate, unlike the eight-digit text
  // in fromYmd above. The comparison starts at 1 April 2023, one year before the scope.
  const auto comparison = *phone_sales::doorDestination(doorNamed(S::performance, "Sales · selected period vs same dates last year"), kScope);
  EXPECT_EQ(comparison.screenId, ScreenIds::salesDashboard);
  EXPECT_EQ(comparison.properties.value("compare"), true);
  EXPECT_EQ(comparison.properties.value("initialTab"), "customers");
  EXPECT_EQ(comparison.properties.value("compareFromDate").toDate(), QDate(2023, 4, 1));
  EXPECT_EQ(comparison.properties.value("toDate").toDate(), QDate(2025, 3, 31));

  const auto bills = *phone_sales::doorDestination(doorNamed(S::performance, "Sales by voucher / bill"), kScope);
  EXPECT_EQ(bills.screenId, ScreenIds::salesDrill);
  EXPECT_EQ(bills.properties.value("drillKey"), "invoice_value");
  EXPECT_EQ(bills.properties.value("kind"), "all");
  // The drill takes its company and period in one JSON text under "selection", a different key
  // from the "selections" that the question screens read.
  EXPECT_EQ(json::parse(bills.properties.value("selection").toString().toUtf8()),
            (Json{{"companyGuid", "co-1"}, {"fromDate", "20240401"}, {"toDate", "20250331"}}));
  const auto returns = *phone_sales::doorDestination(doorNamed(S::returnsAndDiscounts, "Sales returns · summary"), kScope);
  EXPECT_EQ(returns.properties.value("drillKey"), "returns");

  const auto ledgers = *phone_sales::doorDestination(doorNamed(S::performance, "Sales by ledger"), kScope);
  EXPECT_EQ(ledgers.screenId, ScreenIds::salesDashboardQuestion);
  EXPECT_EQ(ledgers.properties.value("tab"), "ledgers");
  // The door's own label is passed on as the wording, so renaming the door changes this value too.
  EXPECT_EQ(ledgers.properties.value("wording"), "Sales by ledger");
  const auto trend = *phone_sales::doorDestination(doorNamed(S::performance, "Month-wise sales trend"), kScope);
  EXPECT_EQ(trend.properties.value("tab"), "summary");

  const auto s1 = *phone_sales::doorDestination(doorNamed(S::customers, "Compare selected customer(s) between any two periods."), kScope);
  EXPECT_EQ(s1.screenId, ScreenIds::customerSalesQuestion);
  EXPECT_EQ(s1.properties.value("reportId"), "S1");
  EXPECT_EQ(s1.properties.value("title"), "Sales Performance");

  const auto city = *phone_sales::doorDestination(doorNamed(S::markets, "Sales by city"), kScope);
  EXPECT_EQ(city.screenId, ScreenIds::salesGeography);
  EXPECT_EQ(city.properties.value("embedded"), false);

  // The sections the deck opens directly.
  const auto movement = phone_sales::sectionOpening(S::salesChangeDrivers, kScope);
  // A section need not open the explore page: this one goes straight to a single question in the
  // bank. The customers section below opens the page named "directory", not one named after
  // itself.
  EXPECT_EQ(movement.screenId, ScreenIds::businessQuestionBank);
  EXPECT_EQ(movement.properties.value("reportId"), "sales.movement_drivers");
  EXPECT_EQ(movement.properties.value("title"), "Why did Sales move: quantity, average rate or goods sold?");
  EXPECT_EQ(phone_sales::sectionOpening(S::customers, kScope).properties.value("page"), "directory");
  EXPECT_EQ(phone_sales::sectionOpening(S::markets, kScope).properties.value("page"), "markets");
  EXPECT_EQ(phone_sales::sectionOpening(S::items, kScope).properties.value("page"), "items");
  EXPECT_EQ(phone_sales::sectionOpening(S::items, kScope).screenId, ScreenIds::phoneSalesExplore);

  const auto decline = phone_sales::declineQuestion(kScope);
  // The decline question and the items door must ask with identical dates and order, so the two
  // ways in give the same selections.
  EXPECT_EQ(selectionsOf(decline), selectionsOf(declined));
}

// One request to open a page or sheet, kept in the order it was made so that tests can index the
// taps.
struct Opened {
  QString id;
  QVariantMap properties;
};

// Starts from the default services and replaces only opening and notices. The lambda holds a
// reference to the vector, so the vector must outlive every call made through these services.
PhoneSalesServices recording(std::vector<Opened>& opened) {
  PhoneSalesServices s = PhoneSalesServices::defaults();
  s.search.open = [&opened](QString id, QVariantMap p) { opened.push_back({id, p}); };
  // Sheets go into the same list as pages, so a test sees both in one sequence.
  s.search.openSheet = s.search.open;
  s.search.notice = [](QString) {};
  return s;
}

// Drives the page state without any QML: first how it reads its inputs, then that each callback
// opens the right screen with the dates given in the call.
TEST(SalesPageCallbacks, TheDecksTapsOpenTheirPagesForTheDecksPeriod) {
  std::vector<Opened> opened;
  PhoneSalesDashboardState page;
  page.setServices(recording(opened));
  // An invalid start beside a valid end counts as no period, so fromYmd stays empty. The
  // repository must exist all the same.
  page.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), QVariant(), QDate(2025, 3, 31));
  EXPECT_EQ(page.fromYmd(), "") << "one date alone leaves the deck its own period";
  ASSERT_TRUE(page.repository());
  // The start comes as a date with time and the end as a plain date. Both must end up as
  // eight-digit text.
  page.setInputs(QStringLiteral("co-2"), QStringLiteral("Sample Co"), QDateTime(QDate(2024, 4, 1), QTime()), QDate(2025, 3, 31));
  EXPECT_EQ(page.fromYmd(), "20240401");
  EXPECT_EQ(page.toYmd(), "20250331");

  // The callbacks get January 2025 while the page itself holds the full year. The expected
  // 20250101 and 20250131 show that the period passed in the call wins.
  page.openExplore(QStringLiteral("markets"), QStringLiteral("20250101"), QStringLiteral("20250131"));
  page.openDecline(QStringLiteral("20250101"), QStringLiteral("20250131"));
  page.openRankedRow(QStringLiteral("item"), {{"key", "item-7"}, {"label", "Blue Pen"}}, QStringLiteral("20250101"),
                     QStringLiteral("20250131"));
  // A customer row with a ledger guid goes to the customer's own snapshot, while the item row
  // above goes to the general entity snapshot.
  page.openRankedRow(QStringLiteral("customer"), {{"key", "c"}, {"label", "Gupta"}, {"ledgerGuid", "lg-9"}},
                     QStringLiteral("20250101"), QStringLiteral("20250131"));
  // An assert, because the lines below index the list and must not run if an entry is absent.
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0].id, ScreenIds::phoneSalesExplore);
  EXPECT_EQ(opened[0].properties.value("page"), "markets");
  EXPECT_EQ(opened[0].properties.value("fromYmd"), "20250101");
  EXPECT_EQ(opened[1].id, ScreenIds::phoneSalesDecline);
  EXPECT_EQ(opened[1].properties.value("toYmd"), "20250131");
  EXPECT_EQ(opened[2].id, ScreenIds::salesEntitySnapshot);
  // The entity crosses to the sheet as a map, so it is rebuilt with fromMap to check what the
  // sheet would read.
  const SalesSearchEntity item = SalesSearchEntity::fromMap(opened[2].properties.value("entity").toMap());
  EXPECT_EQ(item.key, "item-7");
  EXPECT_TRUE(item.canOpen);
  EXPECT_FALSE(item.row) << "a dashboard row comes without its figures";
  EXPECT_EQ(opened[3].id, ScreenIds::customerSnapshot);
  EXPECT_EQ(opened[3].properties.value("ledgerGuid"), "lg-9");
  EXPECT_EQ(opened[3].properties.value("fromDate"), "20250101");
}

// A state tapped on the deck opens its own sheet: the sheet asks for the state's place, not the top level.
TEST(SalesPageCallbacks, APlaceTappedOnTheDeckOpensItsSheetOnItsPath) {
  std::vector<Opened> opened;
  PhoneSalesDashboardState page;
  page.setServices(recording(opened));
  page.setInputs(QStringLiteral("co-1"), QStringLiteral("Sample Co"), QDate(2025, 1, 1), QDate(2025, 1, 31));
  // Runs from the country down to the state itself, and the sheet must get it back unchanged and
  // in this order.
  const QStringList path{QStringLiteral("India"), QStringLiteral("Maharashtra")};
  page.openRankedRow(QStringLiteral("place"), {{"key", "mh"}, {"label", "Maharashtra"}, {"path", path}},
                     QStringLiteral("20250101"), QStringLiteral("20250131"));
  // An item is read by its key; a path beside it is not its own.
  page.openRankedRow(QStringLiteral("item"), {{"key", "item-7"}, {"label", "Blue Pen"}, {"path", path}},
                     QStringLiteral("20250101"), QStringLiteral("20250131"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].id, ScreenIds::salesEntitySnapshot);
  // The kind has to survive the map along with the path, since the same path is dropped when the
  // row is an item.
  const SalesSearchEntity place = SalesSearchEntity::fromMap(opened[0].properties.value("entity").toMap());
  EXPECT_EQ(place.kind, OnbSalesFinderKind::place);
  EXPECT_EQ(place.path, path);
  EXPECT_TRUE(SalesSearchEntity::fromMap(opened[1].properties.value("entity").toMap()).path.isEmpty())
      << "only a place reads by its path";
}

// ---- the explore pages drawn ----

class SalesExplorePages : public ::testing::Test {
 protected:
  // Set before any test loads a page, so each load runs under the same animation mode.
  SalesExplorePages() { h.stepAnimations(); }
  // Loads a view, gives its state the recording services through the harness callback, lets it
  // settle and returns the state. The result is null when loading failed or the state is of
  // another type, so callers assert on it before use.
  template <typename State>
  State* load(const char* view, QVariantMap props, QSize size = QSize(390, 844)) {
    const QUrl url(QStringLiteral("qrc:/Velmora/Mobile/") + QLatin1String(view));
    QObject* root = h.load(url, props, size, [&](QObject* state) {
      if (auto* s = qobject_cast<State*>(state)) s->setServices(recording(opened));
    });
    EXPECT_TRUE(root) << h.warnings().join('\n').toStdString();
    h.settle(80);
    return root ? qobject_cast<State*>(root->property("screenState").value<QObject*>()) : nullptr;
  }
  // Searches the whole window and finds hidden items too. Null means that no item of that name
  // exists, or that there is no window.
  QQuickItem* item(const QString& name) { return firstNamed(h.window() ? h.window()->contentItem() : nullptr, name); }
  // Visibility in Qt Quick includes the parents, so an item inside a hidden panel counts as not
  // shown.
  bool shown(const QString& name) {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  static QVariantMap page(const char* name) {
    QVariantMap p = phone_sales::scopeProperties(kScope);
    p.insert(QStringLiteral("page"), QLatin1String(name));
    return p;
  }
  QmlHarness h;
  // Loading another page doesn't empty this list, so a test that counts taps over several pages
  // must clear it itself.
  std::vector<Opened> opened;
};

TEST_F(SalesExplorePages, ASectionListsItsQuestionsNumberedAndTheUnavailableApart) {
  auto* s = load<SalesExplorePageState>("SalesExplorePage.qml", page("performance"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->title(), "Sales performance");
  EXPECT_TRUE(shown("sales-explore-period"));
  EXPECT_TRUE(shown("sales-explore-door-05"));
  // Performance has 5 questions, numbered 01 to 05. Asking for the item, not for its visibility,
  // proves that the sixth row was never created.
  EXPECT_FALSE(item("sales-explore-door-06"));
  EXPECT_TRUE(shown(QStringLiteral("sales-data-na-Average bill size · this month vs last")));
  // "Sales by ledger" is the fifth question.
  s->open(4);
  // Rows are numbered from 1 on screen but opened by an index from 0, so door 05 is index 4.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::salesDashboardQuestion);
  EXPECT_EQ(opened[0].properties.value("tab"), "ledgers");

  // A section without an unavailable door shows no such list.
  load<SalesExplorePageState>("SalesExplorePage.qml", page("orders"));
  EXPECT_TRUE(shown("sales-explore-door-02"));
  EXPECT_FALSE(shown("sales-data-na-list"));
  // The directory has no period card and its own keys; the markets page one question and four not available.
  load<SalesExplorePageState>("SalesExplorePage.qml", page("directory"));
  EXPECT_FALSE(shown("sales-explore-period"));
  EXPECT_TRUE(shown("customer-sales-question-sales_24"));
  EXPECT_TRUE(shown("customer-sales-question-sales_29"));
  auto* markets = load<SalesExplorePageState>("SalesExplorePage.qml", page("markets"));
  ASSERT_TRUE(markets);
  // The same split as in the door table: 6 doors less 2 questions leaves 4.
  EXPECT_EQ(markets->notAvailable().size(), 4);
  // The earlier tap on "Sales by ledger" is still recorded, and without clearing it the count of
  // one below would fail.
  opened.clear();
  markets->open(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::salesGeography);
}

// Checks that a panel is built when first chosen and stays built after another is selected, so
// that switching back doesn't need to build it again.
TEST_F(SalesExplorePages, TheDeclinePageBuildsAPanelOnFirstChoiceAndKeepsIt) {
  auto* s = load<SalesDeclinePageState>("SalesDeclinePage.qml", phone_sales::scopeProperties(kScope));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->selected(), 1);
  EXPECT_TRUE(shown("sales-decline-question"));
  // Passes whether the panel's holder is absent or present with nothing loaded in it. Either way,
  // panel 0 has no content before it is chosen.
  EXPECT_FALSE(item("sales-decline-panel-0") && item("sales-decline-panel-0")->property("item").value<QObject*>());
  s->select(0);
  h.settle(50);
  EXPECT_TRUE(shown(QStringLiteral("sales-data-na-Which customers drove the Sales decline?")));
  EXPECT_FALSE(shown("sales-decline-question"));
  s->select(1);
  h.settle(50);
  // Panel 0 stays built though panel 1 is selected again, and panel 2 was never chosen, so it must
  // still be unbuilt.
  EXPECT_TRUE(s->built(0) && s->built(1) && !s->built(2));
  EXPECT_TRUE(shown("sales-decline-question"));
  EXPECT_TRUE(s->periodLine().endsWith(" · compared with the same dates last year"));
  s->openQuestion();
  ASSERT_EQ(opened.size(), 1u);
  // The recorded id and properties are put back into a destination so that selectionsOf can read
  // them. The values match those of the items door about declining items.
  EXPECT_EQ(selectionsOf({opened[0].id, opened[0].properties}),
            (Json{{"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"order", "lowest"}}));
}

// Draws both pages in 2 themes, 2 sizes and 2 text scales, 8 combinations and 16 pictures in all.
// Text contrast is measured on the explore page.
TEST_F(SalesExplorePages, Screenshots) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Brightness and font scale are process-wide, so they are set before each load and put
        // back to light and 1.0 at the end for the tests that follow.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // Names each picture by its combination, such as "dark_390_x1.3" or "light_1280". The
        // scale is added only above 1, which keeps the names distinct.
        const QString tail = QStringLiteral("%1_%2%3").arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
        ASSERT_TRUE(load<SalesExplorePageState>("SalesExplorePage.qml", page("items"), size));
        h.settleLayout();
        // Layout and movement must have come to rest first, or the contrast and the picture would
        // be taken from a passing state.
        h.settleStill();
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << tail.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_explore_") + tail).isEmpty());
        ASSERT_TRUE(load<SalesDeclinePageState>("SalesDeclinePage.qml", phone_sales::scopeProperties(kScope), size));
        h.settleLayout();
        h.settleStill();
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_decline_") + tail).isEmpty());
      }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

// The decline page's bar: its title and the "Question Bank" under it stand clear of the back control at
// every width and text size, and both are shown whole or cut with an ellipsis inside the bar.
TEST_F(SalesExplorePages, TheDeclineBarClearsItsBack) {
  for (const QSize size : {QSize(360, 780), QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.15, 1.3}) {
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      ASSERT_TRUE(load<SalesDeclinePageState>("SalesDeclinePage.qml", phone_sales::scopeProperties(kScope), size));
      h.settleLayout();
      QQuickItem* bar = item(QStringLiteral("pageBar"));
      QQuickItem* back = item(QStringLiteral("backButton"));
      ASSERT_TRUE(bar && back);
      // Both rectangles are in scene coordinates, as are the text rectangles below, so items at
      // different depths of the tree can be compared directly.
      const QRectF backRect(back->mapToScene(QPointF()), back->size());
      const QRectF barRect(bar->mapToScene(QPointF()), bar->size());
      QStringList words;
      // Walks the bar's items level by level from a queue instead of naming the labels, so text
      // added to the bar later is checked as well.
      QList<QQuickItem*> todo{bar};
      while (!todo.isEmpty()) {
        QQuickItem* i = todo.takeFirst();
        // A hidden item is skipped with everything under it. The back control is skipped too,
        // since any text inside it would overlap its own rectangle.
        if (!i->isVisible() || i == back) continue;
        // Children are queued before the text check, because containers without text still hold
        // the labels.
        todo.append(i->childItems());
        const QString text = i->property("text").toString();
        if (text.isEmpty()) continue;
        words << text;
        // A label may be wider than its words, so the smaller of the two widths is used: a 300
        // wide item with 120 of text is measured as 120. This takes the text to start at the
        // item's left edge.
        const QRectF r(i->mapToScene(QPointF()), QSizeF(std::min(i->width(), i->property("contentWidth").toDouble()), i->height()));
        const std::string at = QStringLiteral("%1 at %2x%3, text x%4").arg(text).arg(size.width()).arg(size.height()).arg(scale).toStdString();
        // Rectangles that only share an edge don't intersect, so text may touch the back control
        // but not run into it.
        EXPECT_FALSE(r.intersects(backRect)) << at;
        EXPECT_TRUE(barRect.contains(r)) << at;
      }
      // A shortened label keeps its full string in the text property, so this holds even when an
      // ellipsis is drawn. It also proves that the walk found the labels, as the checks above pass
      // when there is no text at all.
      EXPECT_TRUE(words.contains(QStringLiteral("Where Sales are declining"))) << words.join(QStringLiteral(", ")).toStdString();
      EXPECT_TRUE(words.contains(QStringLiteral("Question Bank"))) << words.join(QStringLiteral(", ")).toStdString();
    }
  // The scale outlives the test, so the last value of 1.3 must not carry over into the next one.
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace sales_page_test
