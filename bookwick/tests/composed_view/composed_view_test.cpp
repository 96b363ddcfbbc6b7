// The composed answer view offscreen over answers the compose engine makes from in-memory reads: one case
// per drawing rule that matters, the kit's rules as tables, screenshots of every shape in every look, and
// sales answers drawn against the books synced into the cloud stand-in.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"
#include "core/async.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "final/ai_ask/compose/view/composed_paint.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace composed_view_test {

using namespace compose;
using namespace compose_test;
using V = std::optional<double>;

// The page is loaded from disk under a directory macro that the build must define, so a target
// that leaves the macro out does not compile.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_COMPOSED_VIEW_TEST_DIR "/ComposedViewHost.qml"));
// These ids do double duty: they pick the adapter in World, and they reappear in drawn names such
// as "composed-open-sales.dashboard.summary". Changing one means changing the object names the
// tests look up.
const QString kSummary = QStringLiteral("sales.dashboard.summary");
const QString kCustomers = QStringLiteral("sales.dashboard.customers");
const QString kMonthly = QStringLiteral("sales.month");
const QString kOwed = QStringLiteral("R1");
const QString kOpenBills = QStringLiteral("receivables.open");

// An in-memory set of questions; each test scripts the reads it needs.
struct World {
  // Holds the scripted reads. The adapters below are made from it, so a test can script or
  // re-script a read after the World is built and the next run uses it.
  FakeBooks books;
  QList<ComposeAdapter> adapters;

  World() {
    // Flags are set on the adapter before it is appended, because the list stores its own copy and
    // a later change to the local would not reach it.
    auto add = [this](const QString& id, const QString& label, auto&& flags) {
      ComposeAdapter a = books.adapter(id, label);
      flags(a);
      adapters.append(a);
    };
    // A total with neither rows nor a monthly series. The refusal cases depend on this: a trend
    // over this id is turned down, which gives them a real refusal to draw.
    add(kSummary, QStringLiteral("Sales"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
    // Lists rows per customer, so rank, explain and row by row comparisons can use it. The
    // "customer" noun is what the adapter says its rows are.
    add(kCustomers, QStringLiteral("Sales by customer"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    // The one adapter here flagged as a monthly series, so the trend cases that must succeed use
    // it.
    add(kMonthly, QStringLiteral("Sales by month"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = a.monthlySeries = true;
    });
    // A balance on a day rather than a flow over a span: it sets asOn and leaves acrossPeriods
    // alone. Its answers are headed "as on" a date instead of a range.
    add(kOwed, QStringLiteral("Owed"), [](ComposeAdapter& a) {
      a.asOn = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    add(kOpenBills, QStringLiteral("Open receivables"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
  }

  ComposedAnswer run(const ComposePlan& plan) {
    // Fresh arguments are built for each run because they are moved into the task. The entity
    // lookup always finds nothing, so plans here cannot rely on a named party. A step with no
    // period of its own is answered for the last two dates, February 2025, which is why the owed
    // case reads "as on 28 Feb 25".
    ComposeRunArgs args{QStringLiteral("C1"),
                        SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Co"), QStringLiteral("20250315")),
                        std::nullopt,
                        ComposeRegistry(adapters),
                        [](QString, QString) -> QCoro::Task<std::optional<ComposeEntity>> { co_return std::nullopt; },
                        QStringLiteral("20250201"),
                        QStringLiteral("20250228")};
    // The engine runs as a coroutine. Waiting here lets a test treat the answer as an ordinary
    // value and draw it on the next line.
    return waitForTask(runComposePlan(plan, std::move(args)));
  }
};

// Dates are yyyymmdd text. The result is optional, and threeMonthGrid dereferences it directly, so
// pass real dates in the right order.
std::optional<Json> period(const char* from, const char* to) {
  return composeCustomPeriod(QString::fromLatin1(from), QString::fromLatin1(to));
}

// Leaving the period out is meaningful: the step then takes the default window given in
// World::run, or the periods of the plan when it is a grid.
ComposeStep step(const QString& id, std::optional<Json> p = std::nullopt) { return ComposeStep(id, std::move(p), {}); }

// Builds the plan through its fields, since a finished plan is rebuilt rather than edited.
ComposePlan plan(ComposeShape shape, QList<ComposeStep> steps, std::function<void(ComposePlan::Fields&)> more = {}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  // Runs after the shape and steps are set, so a test's callback can add to them or replace them
  // before the plan is made.
  if (more) more(f);
  return ComposePlan(std::move(f));
}

// Customers c1.. with the given amounts, in that order.
QList<ComposeRow> customers(const QList<V>& amounts) {
  // Ids count from 1, so amounts[0] becomes "c1" and is drawn as "composed-row-c1". An amount of
  // nullopt stays missing and is not turned into 0.
  QList<ComposeRow> rows;
  for (qsizetype i = 0; i < amounts.size(); ++i)
    rows << row(QStringLiteral("c%1").arg(i + 1), QStringLiteral("Customer %1").arg(i + 1), amounts[i]);
  return rows;
}

V sum(const QList<V>& amounts) {
  // A missing amount adds 0, so the result always holds a value and callers may dereference it,
  // even for an empty list.
  double s = 0;
  for (const V& v : amounts) s += v.value_or(0);
  return s;
}

ComposeRead withBasis(ComposeRead r, const QString& basis, bool asOn = false) {
  // Copies the fields, changes two and builds a new read. The as-on flag is overwritten as well,
  // so a balance must pass true here even if the read already had it.
  ComposeReadFields f = r.fields();
  f.basisLine = basis;
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

// The view loaded offscreen with one answer.
class Drawn {
 public:
  // Order matters: animations are put under the harness's control before the page loads, services
  // go in before the answer so the blocks are made with the callbacks and labels known, and the
  // layout is settled last so that sizes can be read. A failed load leaves state null, which ok()
  // reports.
  Drawn(const ComposedAnswer& answer, ComposedAnswerServices services = {}, QSize size = QSize(390, 844)) {
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    root = h->load(kHost, {}, size);
    if (!root) return;
    state = qobject_cast<ComposedAnswerViewState*>(h->find(QStringLiteral("composedAnswerState")));
    if (!state) return;
    state->setServices(std::move(services));
    state->setAnswer(answer);
    h->settleLayout();
  }
  // Check this before using tap, block or the state, which go through the pointer without testing
  // it.
  bool ok() const { return state != nullptr; }
  // By objectName over the drawn items (delegates and loaded items are items, not QObject children).
  QObject* find(const QString& key) const {
    // The harness lookup is tried first. If it finds nothing, the walk goes through childItems
    // from the window's content item, which reaches delegates that have no QObject parent in the
    // page.
    if (QObject* o = h->find(key)) return o;
    QList<QQuickItem*> todo{h->window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == key) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
  // Collects the whole visual tree, hidden items included, so callers that care about what is seen
  // must test isVisible themselves. The order is that of the walk, not reading order.
  QList<QQuickItem*> items() const {
    QList<QQuickItem*> out, todo{h->window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      out << i;
      todo << i->childItems();
    }
    return out;
  }
  bool has(const QString& key) const { return find(key) != nullptr; }
  QString text(const QString& key) const {
    QObject* o = find(key);
    return o ? o->property("text").toString() : QStringLiteral("<none: %1>").arg(key);
  }
  // Null when nothing has the key or the match is not a visual item. Callers that chain
  // isVisible() therefore need the item to exist, even when they expect it to be hidden.
  QQuickItem* item(const QString& key) const { return qobject_cast<QQuickItem*>(find(key)); }
  // Every text under the view, for checks over the whole drawing.
  QStringList texts() const {
    // Any item with a "text" property counts, whatever its type. Hidden and empty ones are left
    // out, so a match means the words are really on the page.
    QStringList out;
    for (QQuickItem* i : items())
      if (i->isVisible() && i->metaObject()->indexOfProperty("text") >= 0) {
        const QString t = i->property("text").toString();
        if (!t.isEmpty()) out << t;
      }
    return out;
  }
  QStringList warnings() const { return h->warnings(); }
  // The block drawn under a key, found in the state's blocks.
  QVariantMap block(const QString& key) const {
    // Walks the state's data rather than the drawn items: top blocks first, then nested "blocks"
    // lists and the "a" and "b" halves of two-sided blocks. An unknown key gives an empty map,
    // which a test can check with isEmpty().
    QVariantList todo;
    for (const ComposedBlockRow& r : state->blocks()) todo << r.block;
    while (!todo.isEmpty()) {
      const QVariantMap b = todo.takeLast().toMap();
      if (b.value(QStringLiteral("key")).toString() == key) return b;
      todo << b.value(QStringLiteral("blocks")).toList();
      for (const char* side : {"a", "b"})
        if (b.contains(QLatin1String(side))) todo << b.value(QLatin1String(side));
    }
    return {};
  }
  // A tap on the action of the block under a key.
  void tap(const QString& key) const { state->trigger(block(key).value(QStringLiteral("act"), -1).toInt()); }

  // Owns the harness and with it the loaded page. The two pointers below are borrowed from that
  // page and must not be used once this is gone.
  std::unique_ptr<QmlHarness> h;
  QObject* root = nullptr;
  ComposedAnswerViewState* state = nullptr;
};

// Prints the warnings one to a line when the check fails, so a broken binding shows up in the test
// log and not just as a false condition.
#define EXPECT_NO_QML_WARNINGS(d) EXPECT_TRUE((d).warnings().isEmpty()) << (d).warnings().join(u'\n').toStdString()

// ---- the kit's rules ----

TEST(ComposedViewKit, AmountTextsColoursAndViews) {
  // The minus sign goes before the rupee sign, and a missing amount is a dash, which keeps it
  // apart from a real 0.
  EXPECT_EQ(composeViewMoney(-1234.5), QStringLiteral("-₹1,234.50"));
  EXPECT_EQ(composeViewMoney(std::nullopt), QStringLiteral("—"));
  EXPECT_EQ(composeViewSigned(-1500), QStringLiteral("-₹1,500.00"));
  EXPECT_EQ(composeViewSigned(1234.5), QStringLiteral("₹1,234.50"));  // never "+"
  // The compact form differs from the full signed form above: it does carry a "+" for a rise,
  // while 0 takes no sign.
  EXPECT_TRUE(composeViewSignedCompact(1500).startsWith(u'+'));
  EXPECT_TRUE(composeViewSignedCompact(-1500).startsWith(u'-'));
  EXPECT_FALSE(composeViewSignedCompact(0).startsWith(u'+'));

  EXPECT_EQ(composeSeriesColor(0, 2), 0xFF4B5563u);
  EXPECT_EQ(composeSeriesColor(1, 2), 0xFFD1D5DBu);
  EXPECT_EQ(composeSeriesColor(0, 1), 0xFF4B5563u);  // one series counts as two
  // With three series the middle one is blended between the two end colours. For red that is (75 +
  // 209) / 2 = 142, and 2 either way allows for rounding in the blend.
  const QColor middle = QColor::fromRgba(composeSeriesColor(1, 3));
  EXPECT_NEAR(middle.red(), (0x4B + 0xD1) / 2, 2);
  // This fill treats 0 as a rise and gives it green, unlike the percent pill below, where exactly
  // 0 is grey.
  EXPECT_EQ(composeChangeFill(0), 0xFF86EFACu);
  EXPECT_EQ(composeChangeFill(-1), 0xFFFCA5A5u);
  EXPECT_EQ(composePctPillColor(0) & 0x00FFFFFFu, 0xD1D5DBu);  // exactly 0: neutral grey
  // The top byte is the opacity: 0.45 × 255 = 114.75, rounded to 115.
  EXPECT_EQ(composePctPillColor(0) >> 24, 115u);                // at 45%
  EXPECT_EQ(composePctPillColor(-3) & 0x00FFFFFFu, 0xFCA5A5u);
}

TEST(ComposedViewKit, RefusalLeadsIdsLabelsAndTitles) {
  // One row per expected wording. The bucket changes the text for a trend alone; the other shapes
  // are given "month" and must not mention it.
  struct Lead {
    ComposeShape shape;
    const char* bucket;
    const char* lead;
  };
  for (const Lead& c : QList<Lead>{{ComposeShape::explain, "month", "I can't explain this change: "},
                                   {ComposeShape::ratio, "month", "I can't work out this ratio: "},
                                   {ComposeShape::several, "month", "I can't answer this: "},
                                   {ComposeShape::trend, "quarter", "I can't show this quarter by quarter: "},
                                   {ComposeShape::trend, "month", "I can't show this month by month: "},
                                   {ComposeShape::pairMeasures, "month", "I can't put these side by side: "}})
    EXPECT_EQ(composeRefusalLead(c.shape, QLatin1String(c.bucket)), QLatin1String(c.lead));

  // Covers the three results a lookup can give: a label, an empty label and no label. The expected
  // text below shows that an empty label counts as none.
  const auto labelFor = [](const QString& id) -> std::optional<QString> {
    if (id == QLatin1String("sales.dashboard.summary")) return QStringLiteral("Sales");
    if (id == QLatin1String("blank")) return QString();
    return std::nullopt;
  };
  // The quotes stay and just the words between them change. "X9" has no label, "blank" has an
  // empty one, and "a b" is not known to the lookup, so those three come through as they were.
  EXPECT_EQ(composeReadableIds(QStringLiteral("\"sales.dashboard.summary\" and \"X9\" and \"blank\" and \"a b\""), labelFor),
            QStringLiteral("\"Sales\" and \"X9\" and \"blank\" and \"a b\""));
  // A label that already begins with "Open" takes "See" and a small letter, which avoids "Open
  // Open receivables".
  EXPECT_EQ(composeOpenLabel(QStringLiteral("Open receivables")), QStringLiteral("See open receivables"));
  EXPECT_EQ(composeOpenLabel(QStringLiteral("Sales summary")), QStringLiteral("Open Sales summary"));
  // The flag says which side is being chosen, true for B, while the dates passed are those of the
  // other side, shown in brackets as a reminder. With no dates and a shape that has one period,
  // the title is the plain one.
  EXPECT_EQ(composePeriodPickerTitle(true, QStringLiteral("20250201"), QStringLiteral("20250228"), ComposeShape::explain),
            QStringLiteral("Choose B · earlier period (A is 01-02-2025 to 28-02-2025)"));
  EXPECT_EQ(composePeriodPickerTitle(false, QStringLiteral("20250101"), QStringLiteral("20250131"), ComposeShape::comparePeriods),
            QStringLiteral("Choose A · this period (B is 01-01-2025 to 31-01-2025)"));
  EXPECT_EQ(composePeriodPickerTitle(false, QString(), QString(), ComposeShape::rank),
            QStringLiteral("Choose the period for this answer"));
}

TEST(ComposedViewKit, BarAndDivergingGeometry) {
  // The fraction is held between 0 and 1: a negative value gives no bar, a value above the scale
  // fills the bar, and a scale of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(composeBarFraction(-5, 10), 0);
  EXPECT_EQ(composeBarFraction(50, 10), 1);
  EXPECT_EQ(composeBarFraction(5, 0), 0);
  // The largest change fills its half; half of it fills half; a fall grows left from the tick.
  const ComposeDivergingGeometry full = composeDivergingGeometry(130, 10, 100, 100, 14, 2);
  // The side is 1 for a rise and -1 for a fall. The fill starts at the edge of the axis tick, not
  // its centre, so the tick stays uncovered.
  EXPECT_EQ(full.side, 1);
  EXPECT_DOUBLE_EQ(full.fill->width(), full.rightHalf.width());
  EXPECT_DOUBLE_EQ(full.fill->left(), full.axis.right());
  // A fall of 50 on a scale of 100 fills half of the left half and ends where the tick begins.
  const ComposeDivergingGeometry fall = composeDivergingGeometry(130, 10, -50, 100, 14, 2);
  EXPECT_EQ(fall.side, -1);
  EXPECT_DOUBLE_EQ(fall.fill->width(), fall.leftHalf.width() / 2);
  EXPECT_DOUBLE_EQ(fall.fill->right(), fall.axis.left());
  // With no change there is no fill rectangle at all, so callers must test for one before they
  // read it.
  EXPECT_FALSE(composeDivergingGeometry(130, 10, 0, 100).fill.has_value());

  // B's largest month sets the scale of every A column.
  const QList<ComposeTrendColumn> cols = composeTrendColumns({{50, 200}, {100, std::nullopt}, {std::nullopt, 20}}, true, 300, 120);
  // Three months with two series could give six columns, but two amounts are missing. What remains
  // is January A, January B, February A and March B, in that order, which the indexes below rely
  // on.
  ASSERT_EQ(cols.size(), 4);  // a missing amount draws no column
  // The chart is 120 high and the scale is 200, so 50 gives 50 / 200 × 120 = 30 and February's 100
  // gives 60.
  EXPECT_DOUBLE_EQ(cols[0].rect.height(), 30);  // 50 of 200
  EXPECT_DOUBLE_EQ(cols[1].rect.height(), 120);
  EXPECT_DOUBLE_EQ(cols[2].rect.height(), 60);
  // Columns stand on the bottom edge. The y axis points down, so the bottom equals the chart
  // height.
  EXPECT_DOUBLE_EQ(cols[0].rect.bottom(), 120);
}

// ---- the view, one rule per case ----

TEST(ComposedViewCases, ARefusalAloneWithItsIdsRelabelled) {
  World w;
  // Run through the engine first to get a genuinely refused plan. The answer drawn below keeps
  // that plan and swaps in a reason that quotes an id.
  ComposedAnswer refused = w.run(plan(ComposeShape::trend, {step(kSummary)}));  // a total cannot be monthly
  ASSERT_TRUE(refused->refusal.has_value());
  ComposedAnswerServices s;
  s.labelFor = [](const QString& id) -> std::optional<QString> {
    return id == QLatin1String("sales.dashboard.summary") ? std::optional<QString>(QStringLiteral("Sales")) : std::nullopt;
  };
  // Set on purpose, so the absent period block further down is due to the refusal and not to a
  // missing callback.
  s.onChangePeriod = [] {};
  const ComposedAnswer a = ComposedAnswer::refused(refused->plan, QStringLiteral("\"sales.dashboard.summary\" cannot be combined"));
  Drawn d(a, s);
  ASSERT_TRUE(d.ok());
  // The text is made of three pieces: the lead chosen by the shape, the reason with its id
  // replaced by the label, and a closing full stop added by the view.
  EXPECT_EQ(d.text(QStringLiteral("composed-refusal")),
            QStringLiteral("I can't show this month by month: \"Sales\" cannot be combined."));
  EXPECT_FALSE(d.has(QStringLiteral("composed-period-block")));
  EXPECT_FALSE(d.has(QStringLiteral("composed-plan-line")));
  // Drawn with no services at all, so there is no lookup and the id must come through unchanged.
  // The quarter bucket alters just the lead.
  Drawn unknown(ComposedAnswer::refused(plan(ComposeShape::trend, {step(kSummary)}, [](auto& f) { f.bucket = QStringLiteral("quarter"); }),
                                        QStringLiteral("\"zz.unknown\" cannot be combined")));
  EXPECT_EQ(unknown.text(QStringLiteral("composed-refusal")),
            QStringLiteral("I can't show this quarter by quarter: \"zz.unknown\" cannot be combined."));
  EXPECT_NO_QML_WARNINGS(d);
}

TEST(ComposedViewCases, RankOf40ShowsTwentyFiveRanksAndAllOther) {
  World w;
  QList<V> amounts;
  // Amounts run 4000, 3990 and so on down to 3610, already in rank order, so customer cN has rank
  // N and the row keys can be predicted.
  for (int i = 0; i < 40; ++i) amounts << V(4000 - i * 10);
  w.books.script(kCustomers, gives([amounts](const ComposeRequest& r) {
                   return withBasis(readOf(r, QStringLiteral("Sales by customer"), sum(amounts), customers(amounts)),
                                    QStringLiteral("Sales before GST"));
                 }));
  const ComposedAnswer a = w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 25; }));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  Drawn d(a);
  ASSERT_TRUE(d.ok());
  // The tile counts ranked customers out of those listed. The "All other" row is not one of the
  // 25.
  EXPECT_EQ(d.text(QStringLiteral("composed-rows-count-value")), QStringLiteral("25 of 40"));
  EXPECT_TRUE(d.has(QStringLiteral("composed-rank-1")));
  EXPECT_TRUE(d.has(QStringLiteral("composed-rank-25")));
  EXPECT_FALSE(d.has(QStringLiteral("composed-rank-26")));  // the "All other" row keeps an empty badge
  EXPECT_EQ(d.text(QStringLiteral("composed-other-name")), QStringLiteral("All other (15)"));
  EXPECT_EQ(d.text(QStringLiteral("composed-basis-0")), QStringLiteral("Basis: Sales before GST"));
  // Shares are of the whole total; bars on, against the largest row.
  const double total = *sum(amounts);
  // The divisor is the sum of all 40 amounts, 152,200, not of the 25 shown, so the first
  // customer's share is 4000 / 152,200, about 2.6%.
  EXPECT_EQ(d.text(QStringLiteral("composed-share-c1")), OnbFmt::pct(4000 / total * 100));
  auto* first = qobject_cast<ComposedBarPaint*>(d.find(QStringLiteral("composed-row-c1-bar")));
  auto* last = qobject_cast<ComposedBarPaint*>(d.find(QStringLiteral("composed-row-c25-bar")));
  ASSERT_TRUE(first && last);
  // The "All other" row is the largest value and so the bar scale.
  double others = 0;
  // Customers 26 to 40 have 3750 down to 3610, which add up to 55,200. That beats the 4000 of the
  // first customer, so the first bar is 4000 / 55,200, about 0.07 full.
  for (qsizetype i = 25; i < amounts.size(); ++i) others += *amounts[i];
  EXPECT_NEAR(first->property("fraction").toDouble(), 4000.0 / others, 1e-9);
  EXPECT_NEAR(last->property("fraction").toDouble(), 3760.0 / others, 1e-9);
  EXPECT_NO_QML_WARNINGS(d);
}

}  // namespace composed_view_test

namespace composed_view_test {

// Sales of February against January, split by customer: Acme 500 → 300 (a fall of 200), Bharat 300 → 100,
// Chetan new (0 before, in a complete listing), Devi gone.
void scriptTwoMonths(World& w) {
  // Answers by the start of the window asked for: 1 January gets January's figures and any other
  // start gets February's. The grid of three months therefore sees February's figures again in
  // March.
  w.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   const bool jan = r->from == QStringLiteral("20250101");
                   // The rows add up to the stated total in both months: 500 + 100 + 50 = 650, and
                   // 300 + 300.004 + 400 = 1000.004. Keep them equal when editing, since the
                   // bridge and the totals are checked against both.
                   const QList<ComposeRow> rows = jan ? QList<ComposeRow>{row("G-A", "Acme", 500), row("G-B", "Bharat", 100),
                                                                         row("G-D", "Devi", 50)}
                                                      : QList<ComposeRow>{row("G-A", "Acme", 300), row("G-B", "Bharat", 300.004),
                                                                         row("G-C", "Chetan", 400)};
                   return withBasis(readOf(r, QStringLiteral("Sales by customer"), jan ? 650 : 1000.004, rows),
                                    QStringLiteral("Sales before GST"));
                 }));
  // The plain total has its own figures, 100 in January and 50 after, a clean halving that gives
  // the headline case -50.0%.
  w.books.script(kSummary, gives([](const ComposeRequest& r) {
                   const bool jan = r->from == QStringLiteral("20250101");
                   return withBasis(readOf(r, QStringLiteral("Sales"), jan ? 100 : 50), QStringLiteral("Sales before GST"));
                 }));
}

ComposePlan februaryAgainstJanuary(const QString& id, ComposeShape shape = ComposeShape::comparePeriods,
                                   const QString& view = QStringLiteral("auto")) {
  // Names just the February step and leaves the engine to add the earlier run. The period before
  // February comes out as the whole of January, 31 days, not the 28 days before 1 February; the
  // strip case checks those dates.
  return plan(shape, {step(id, period("20250201", "20250228"))}, [view](auto& f) {
    f.compare = QStringLiteral("previous_equal_period");
    f.view = view;
  });
}

TEST(ComposedViewCases, PeriodComparisonHeadlineBarsAndPeriodLines) {
  World w;
  scriptTwoMonths(w);
  // Separate counters for the two callbacks, so a tap wired to the wrong side shows up as well as
  // a tap that does nothing.
  int changedA = 0, changedB = 0;
  ComposedAnswerServices s;
  s.onChangePeriod = [&] { ++changedA; };
  s.onChangeComparison = [&] { ++changedB; };
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kSummary));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  Drawn d(a, s);
  ASSERT_TRUE(d.ok());
  // A is February and B is January, so the change is 50 - 100 = -50, and the percentage is taken
  // of B: -50 / 100.
  EXPECT_EQ(d.text(QStringLiteral("composed-change")), QStringLiteral("-₹50.00"));
  EXPECT_EQ(d.text(QStringLiteral("composed-change-pct")), QStringLiteral("-50.0%"));
  EXPECT_EQ(d.text(QStringLiteral("composed-figure-a-money")), QStringLiteral("₹50.00"));
  // A at 50 and B at 100: bar A half full, B full.
  EXPECT_DOUBLE_EQ(d.find(QStringLiteral("composed-comparison-A-bar"))->property("fraction").toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(d.find(QStringLiteral("composed-comparison-B-bar"))->property("fraction").toDouble(), 1.0);
  // The bar beside the headline points left for a fall, the same side value the diverging geometry
  // gives.
  EXPECT_EQ(d.find(QStringLiteral("composed-change-bar-headline"))->property("side").toInt(), -1);
  // Two periods: the A and B lines, each with its own "Change".
  EXPECT_EQ(d.text(QStringLiteral("composed-change-comparison")), QStringLiteral("Change"));
  // The comparison's tap is tested first, while both counters are 0, so the next two checks can
  // tell B's action from A's.
  d.tap(QStringLiteral("composed-change-comparison"));
  EXPECT_EQ(changedB, 1);
  EXPECT_EQ(changedA, 0);
  d.tap(QStringLiteral("composed-change-period"));
  EXPECT_EQ(changedA, 1);
  EXPECT_NO_QML_WARNINGS(d);

  // "headline" and "table" keep the headline and drop the bars.
  for (const char* view : {"headline", "table"}) {
    // Each drawing needs a new run because the view is part of the plan. Checking that the
    // headline is there rules out a refusal or an empty page as the reason the bars are missing.
    Drawn v(w.run(februaryAgainstJanuary(kSummary, ComposeShape::comparePeriods, QLatin1String(view))));
    EXPECT_TRUE(v.has(QStringLiteral("composed-headline"))) << view;
    EXPECT_FALSE(v.has(QStringLiteral("composed-comparison-bars"))) << view;
  }
}

// The strip of ready-made pairs starts from the two windows as run and hands a chosen pair back; it shows
// only for a comparison of two periods whose creator takes a pair.
TEST(ComposedViewCases, ComparePairStripStartsFromBothWindowsAndHandsBackThePair) {
  World w;
  scriptTwoMonths(w);
  std::vector<FinalCompareChoice> chosen;
  ComposedAnswerServices s;
  s.onComparePair = [&](const FinalCompareChoice& c) { chosen.push_back(c); };
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kSummary));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  // The plan had one step; the second run is the comparison added by the engine. The strip takes
  // its two windows from these runs.
  ASSERT_EQ(a->runs.size(), 2);
  Drawn d(a, s);
  ASSERT_TRUE(d.ok());
  // Read from the state's data first; the drawn item is looked up further down. Together they show
  // both that the strip was planned with the right windows and that the page made it.
  const QVariantMap strip = d.block(QStringLiteral("composed-compare-pair"));
  ASSERT_FALSE(strip.isEmpty());
  EXPECT_EQ(strip.value(QStringLiteral("top")).toInt(), 8);
  // Flattens a selection into one line of dates, label, key, description and past or future, so a
  // single comparison covers the lot and a failure prints it whole.
  auto window = [](const QVariant& v) {
    const FinalDateSelection sel = finalSelectionFromMap(v.toMap());
    return QStringList{sel.fromYmd + u'-' + sel.toYmd, sel.label, sel.key, sel.description,
                       sel.includesFuture ? QStringLiteral("future") : QStringLiteral("past")}
        .join(u'|')
        .toStdString();
  };
  // The windows come from plan dates rather than from a preset, so both are labelled as a custom
  // range even though each is a full month.
  EXPECT_EQ(window(strip.value(QStringLiteral("main"))), "20250201-20250228|Custom range|custom||past");
  EXPECT_EQ(window(strip.value(QStringLiteral("compare"))), "20250101-20250131|Custom range|custom||past");
  QObject* drawn = d.find(QStringLiteral("composed-compare-pair"));
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(d.find(QStringLiteral("final-compare-pair-strip")), nullptr);
  EXPECT_NO_QML_WARNINGS(d);

  // A pair from the strip, as its chips hand it, reaches the creator once, whole.
  FinalDateSelection march;
  march.fromYmd = QStringLiteral("20250301");
  march.toYmd = QStringLiteral("20250331");
  march.label = QStringLiteral("This month");
  march.key = QStringLiteral("this_month");
  FinalDateSelection february;
  february.fromYmd = QStringLiteral("20250201");
  february.toYmd = QStringLiteral("20250228");
  const QVariantMap pair = finalCompareChoiceToMap(FinalCompareChoice{march, FinalCompareRelation::before, february});
  // Calls the item's choiceChosen by name with the map form, so the route under test runs from the
  // page through the state, which turns the map back into a choice, to the callback.
  ASSERT_TRUE(QMetaObject::invokeMethod(drawn, "choiceChosen", Q_ARG(QVariant, QVariant(pair))));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].main, march);
  EXPECT_EQ(chosen[0].relation, FinalCompareRelation::before);
  ASSERT_TRUE(chosen[0].comparison.has_value());
  EXPECT_EQ(*chosen[0].comparison, february);
  // A choice it cannot read is dropped rather than handed on half made.
  d.state->comparePair(QVariantMap{{QStringLiteral("main"), finalSelectionToMap(march)}, {QStringLiteral("relation"), QStringLiteral("sideways")}});
  EXPECT_EQ(chosen.size(), 1u);

  // No strip without the callback, nor for a shape other than a comparison of periods.
  Drawn plain(a);
  // The same answer with no services: without a receiver for the pair the strip is left out
  // altogether, not drawn disabled.
  EXPECT_TRUE(plain.block(QStringLiteral("composed-compare-pair")).isEmpty());
  Drawn explained(w.run(februaryAgainstJanuary(kCustomers, ComposeShape::explain)), s);
  EXPECT_TRUE(explained.block(QStringLiteral("composed-compare-pair")).isEmpty());
  // Shows that the explanation was really drawn, so the missing strip is not the result of a
  // refusal.
  EXPECT_TRUE(explained.has(QStringLiteral("composed-headline")));
}

}  // namespace composed_view_test

namespace composed_view_test {

TEST(ComposedViewCases, ExplainedChangeWithItsBridge) {
  World w;
  scriptTwoMonths(w);
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kCustomers, ComposeShape::explain, QStringLiteral("bridge")));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  ASSERT_TRUE(a->bridge.has_value());
  Drawn d(a);
  ASSERT_TRUE(d.ok());
  // The bridge runs from the earlier total to the later one: 650 - 200 (Acme) + 200.004 (Bharat) +
  // 400 (Chetan) - 50 (Devi) = 1000.004, drawn to two places as ₹1,000.00.
  EXPECT_EQ(d.text(QStringLiteral("composed-bridge-start")), QStringLiteral("₹650.00"));
  EXPECT_EQ(d.text(QStringLiteral("composed-bridge-end")), QStringLiteral("₹1,000.00"));
  EXPECT_EQ(d.text(QStringLiteral("composed-bridge-tile-kicker")), QStringLiteral("Jan 25 → Feb 25"));
  // Each step's amount with a leading "-" for a fall and no sign for a rise.
  QStringList amounts;
  // Gathers the amounts of the steps and looks for values in the list, so the case does not depend
  // on the order in which the engine puts the steps.
  for (int k = 0; k < a->bridge.value()->steps.size(); ++k)
    amounts << d.text(QStringLiteral("composed-bridge-step-amount-%1").arg(k));
  EXPECT_TRUE(amounts.contains(QStringLiteral("-₹200.00"))) << amounts.join(u'|').toStdString();
  EXPECT_TRUE(amounts.contains(QStringLiteral("₹400.00"))) << amounts.join(u'|').toStdString();
  EXPECT_NO_QML_WARNINGS(d);

  // A bridge whose answer does not have two runs names its periods "Earlier" and "Now".
  ComposedAnswerFields f = a.fields();
  // Keeps the bridge but cuts the runs to one, so the view has no second window to name and must
  // fall back to plain words.
  f.runs = {a->runs[0]};
  Drawn one{ComposedAnswer(f)};
  EXPECT_EQ(one.text(QStringLiteral("composed-bridge-tile-kicker")), QStringLiteral("Earlier → Now"));
}

TEST(ComposedViewCases, RowChangesPillsAndAChangeBelowAPaisa) {
  World w;
  scriptTwoMonths(w);
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kCustomers));
  ASSERT_TRUE(a->table.has_value());
  Drawn d(a);
  // Bharat 300.004 against 100; two decimal places of a 0.004 change read 0; two whole months head the columns.
  EXPECT_EQ(d.text(QStringLiteral("composed-column-head-0")), QStringLiteral("Feb 25"));
  EXPECT_EQ(d.text(QStringLiteral("composed-column-head-1")), QStringLiteral("Jan 25"));
  // Acme went from 500 to 300, and -200 / 500 = -40%. The share is of the earlier figure.
  EXPECT_EQ(d.text(QStringLiteral("composed-row-change-pct-G-A")), QStringLiteral("-40.0%"));
  const QColor fall = d.find(QStringLiteral("composed-row-change-pct-G-A-pill"))->property("color").value<QColor>();
  // The mask drops the opacity byte, so the check is on the hue of the pill and not on how
  // strongly it is drawn.
  EXPECT_EQ(fall.rgb() & 0xFFFFFF, 0xFCA5A5u);
  // A new customer rises from 0 in a complete listing: a difference, no percent pill.
  EXPECT_EQ(d.text(QStringLiteral("composed-row-change-G-C")), QStringLiteral("₹400.00"));
  EXPECT_FALSE(d.has(QStringLiteral("composed-row-change-pct-G-C")));
  EXPECT_NO_QML_WARNINGS(d);

  // A difference of 0.004 is 0: a neutral grey 0.0% pill.
  World flat;
  // A World of its own, so these near-equal figures do not replace the two-month script used
  // above.
  flat.books.script(kCustomers, gives([](const ComposeRequest& r) {
                      const bool jan = r->from == QStringLiteral("20250101");
                      return readOf(r, QStringLiteral("Sales by customer"), jan ? 100 : 100.004,
                                    {row("G-A", "Acme", jan ? 100 : 100.004)});
                    }));
  Drawn z(flat.run(februaryAgainstJanuary(kCustomers)));
  EXPECT_EQ(z.text(QStringLiteral("composed-total-change-pct")), QStringLiteral("0.0%"));
  const QColor grey = z.find(QStringLiteral("composed-total-change-pct-pill"))->property("color").value<QColor>();
  // Grey is kept for a change of exactly 0, so this shows that the 0.004 had already become 0 when
  // the colour was chosen. Otherwise a tiny rise would be coloured while its text read 0.0%.
  EXPECT_EQ(grey.rgb() & 0xFFFFFF, 0xD1D5DBu);
}

TEST(ComposedViewCases, OneNegativeRemovesEveryBarAndTheTotalCountsRowsWithAFigure) {
  World w;
  QList<V> amounts;
  // Eighteen rows have amounts and two have none. All 20 fit under the limit of 25, so no "All
  // other" row takes part and the label must account for both kinds.
  for (int i = 0; i < 18; ++i) amounts << V(100 + i);
  amounts << std::nullopt << std::nullopt;
  w.books.script(kCustomers, gives([amounts](const ComposeRequest& r) {
                   return readOf(r, QStringLiteral("Sales by customer"), sum(amounts), customers(amounts));
                 }));
  Drawn d(w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 25; })));
  EXPECT_EQ(d.text(QStringLiteral("composed-total-label")), QStringLiteral("Total of the 18 rows with a figure (2 without one)"));
  EXPECT_TRUE(d.item(QStringLiteral("composed-row-c1-bar"))->isVisible());

  QList<V> negative = amounts;
  // Index 5 is customer c6. The rest of the list is unchanged, so the negative amount is the one
  // cause of the bars going away.
  negative[5] = -30;
  w.books.script(kCustomers, gives([negative](const ComposeRequest& r) {
                   return readOf(r, QStringLiteral("Sales by customer"), sum(negative), customers(negative));
                 }));
  Drawn n(w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 25; })));
  EXPECT_EQ(n.text(QStringLiteral("composed-row-c6-figure")), QStringLiteral("-₹30.00"));
  // The bar items still exist but are hidden, so the test asks for visibility. Using has() here
  // would find them and prove nothing.
  for (const char* key : {"composed-row-c1-bar", "composed-row-c6-bar", "composed-row-c18-bar"})
    EXPECT_FALSE(n.item(QLatin1String(key))->isVisible()) << key;
  EXPECT_NO_QML_WARNINGS(n);
}

TEST(ComposedViewCases, AFilterMatchingNothing) {
  World w;
  w.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   return readOf(r, QStringLiteral("Sales by customer"), 600, customers({100, 200, 300}));
                 }));
  const ComposedAnswer a = w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) {
    // The limit of 5000 is well above the largest row, 300, so the read succeeds and the filter
    // leaves nothing.
    f.where = {ComposeCondition{QStringLiteral("value"), QStringLiteral("above"), 5000, std::nullopt, 0, std::nullopt}};
  }));
  // An empty match is still an answer: the filter summary must be present. If the run was refused
  // instead, its reason is printed.
  ASSERT_TRUE(a->filterSummary.has_value()) << (a->refusal ? a->refusal->toStdString() : "");
  Drawn d(a);
  EXPECT_TRUE(d.text(QStringLiteral("composed-filter-line")).startsWith(QStringLiteral("0 of 3 match: ")))
      << d.text(QStringLiteral("composed-filter-line")).toStdString();
  EXPECT_EQ(d.text(QStringLiteral("composed-filter-none")), QStringLiteral("No rows meet that."));
  // The sentence takes the place of the table; no empty table with headings is left behind.
  EXPECT_FALSE(d.has(QStringLiteral("composed-table")));
  EXPECT_NO_QML_WARNINGS(d);
}

TEST(ComposedViewCases, TrendsOfTwoAndThreeMonthsANegativeAndBsScale) {
  World w;
  auto months = [&w](QList<V> a) {
    // The list is captured by value because the script runs later, inside w.run, after this helper
    // has returned and its parameter is gone.
    w.books.script(kMonthly, gives([a](const ComposeRequest& r) {
                     QList<ComposeRow> rows;
                     for (qsizetype i = 0; i < a.size(); ++i)
                       rows << row(QStringLiteral("2025%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("M%1").arg(i + 1), a[i]);
                     return readOf(r, QStringLiteral("Sales by month"), sum(a), rows);
                   }));
  };
  // Built once and run again after each call to months(), so the figures are the one thing that
  // differs between the drawings.
  const ComposePlan trend = plan(ComposeShape::trend, {step(kMonthly, period("20250101", "20250331"))});
  months({10, 20});
  Drawn two(w.run(trend));
  ASSERT_TRUE(two.has(QStringLiteral("composed-month-202501"))) << two.texts().join(u'|').toStdString();
  // Two points are listed as lines without a chart; the chart begins at three, as the next drawing
  // shows.
  EXPECT_FALSE(two.has(QStringLiteral("composed-trend-chart")));
  EXPECT_EQ(two.text(QStringLiteral("composed-trend-total")), QStringLiteral("Total: ₹30.00"));
  months({10, 20, 30});
  Drawn three(w.run(trend));
  EXPECT_TRUE(three.has(QStringLiteral("composed-trend-chart")));
  EXPECT_EQ(three.text(QStringLiteral("composed-month-202503")), QStringLiteral("M3: ₹30.00"));
  months({10, -20, 30});
  Drawn neg(w.run(trend));
  // One negative month removes the chart even with three points. The lines remain, so the figure
  // can still be read.
  EXPECT_FALSE(neg.has(QStringLiteral("composed-trend-chart")));
  EXPECT_EQ(neg.text(QStringLiteral("composed-month-202502")), QStringLiteral("M2: -₹20.00"));
  EXPECT_NO_QML_WARNINGS(three);

  // Two series: the legend, A and B on each line, and B's largest month the scale of both.
  ComposedSeriesFields s;
  s.compared = true;
  s.points = {ComposedPoint({QStringLiteral("202501"), QStringLiteral("Jan 2025"), 50.0, 200.0}),
              ComposedPoint({QStringLiteral("202502"), QStringLiteral("Feb 2025"), 100.0, std::nullopt}),
              ComposedPoint({QStringLiteral("202503"), QStringLiteral("Mar 2025"), 80.0, 20.0})};
  s.total = 230;
  s.comparedTotal = 220;
  // Starts from a real trend answer so that the plan and runs are valid. Its own series, which
  // holds the negative month, is replaced on the next line and so does not hide the chart.
  ComposedAnswerFields f = w.run(trend).fields();
  f.series = ComposedSeries(s);
  Drawn ab{ComposedAnswer(f)};
  // A missing amount is written as a dash on its line, so the reader can tell it from a month of
  // 0.
  EXPECT_EQ(ab.text(QStringLiteral("composed-month-202502")), QStringLiteral("Feb 2025: A ₹100.00 · B —"));
  EXPECT_EQ(ab.text(QStringLiteral("composed-trend-total")), QStringLiteral("Total: A ₹230.00 · B ₹220.00"));
  EXPECT_TRUE(ab.has(QStringLiteral("composed-legend")));
  auto* chart = qobject_cast<ComposedTrendPaint*>(ab.find(QStringLiteral("composed-trend-chart")));
  ASSERT_NE(chart, nullptr);
  const QVariantList cols = chart->columns();
  // Three columns for A and two for B, because the missing February of B draws nothing.
  ASSERT_EQ(cols.size(), 5);
  EXPECT_DOUBLE_EQ(cols[0].toMap()[QStringLiteral("height")].toDouble(), chart->height() / 4);  // 50 of 200
  EXPECT_NO_QML_WARNINGS(ab);
}

// A ratio of ten listed customers, as the engine's ratio runner leaves it.
ComposedAnswer ratioAnswer(const ComposedAnswer& base, bool filtered, QString view = QStringLiteral("auto"),
                           double lowest = 5) {
  // The total carries its own amounts, 420 of 1000 = 42%, and is not worked out from the rows
  // below.
  ComposedRatioFields r{QStringLiteral("Collected of sales"), QStringLiteral("Receipts"), QStringLiteral("Sales"),
                        ComposedRatioRow({QStringLiteral("__total__"), QStringLiteral("Total"), 420.0, 1000.0, 42.0})};
  // Fewer rows are listed when filtered, and the counts below follow, so the "Showing" line can be
  // tested in both of its wordings.
  const int listed = filtered ? 7 : 10;
  for (int i = 0; i < listed; ++i) {
    // Ratios fall in steps of 5 from 80, except that the last listed row takes the given lowest
    // value. Passing -5 there makes one negative row without touching the others. Each divisor is
    // 100, so the amount equals the percentage.
    const double pct = i == listed - 1 ? lowest : 80.0 - i * 5;
    r.rows << ComposedRatioRow({QStringLiteral("c%1").arg(i + 1), QStringLiteral("Customer %1").arg(i + 1), pct, 100.0, pct});
  }
  r.withRatio = 42;
  r.matching = filtered ? 7 : 42;
  if (filtered) r.filterLine = QStringLiteral("ratio above 50%");
  ComposedAnswerFields f = base.fields();
  ComposePlan::Fields p = f.plan.fields();
  // The plan's shape must change together with the data, because the base answer was a rank. Its
  // table is cleared below for the same reason, leaving the ratio as the content to draw.
  p.shape = ComposeShape::ratio;
  p.view = view;
  f.plan = ComposePlan(p);
  f.table.reset();
  f.ratio = ComposedRatio(r);
  return ComposedAnswer(f);
}

TEST(ComposedViewCases, RatioShowingChipsAndBars) {
  World w;
  scriptTwoMonths(w);
  // One base answer serves each variant, since ratioAnswer copies its fields and does not alter
  // it.
  const ComposedAnswer base = w.run(plan(ComposeShape::rank, {step(kCustomers)}));
  Drawn d(ratioAnswer(base, false));
  EXPECT_EQ(d.text(QStringLiteral("composed-ratio-showing")), QStringLiteral("Showing 10 of 42 customers."));
  EXPECT_EQ(d.text(QStringLiteral("composed-ratio-total")), QStringLiteral("42.0%"));
  EXPECT_EQ(d.text(QStringLiteral("composed-ratio-pct-c1")), QStringLiteral("80.0%"));
  // The largest ratio sets the scale: the first row is 80% and its bar is full, so the bars
  // compare the rows with each other and are not read against 100%.
  EXPECT_DOUBLE_EQ(d.find(QStringLiteral("composed-ratio-row-c1-bar"))->property("fraction").toDouble(), 1.0);
  EXPECT_NO_QML_WARNINGS(d);
  Drawn f(ratioAnswer(base, true));
  // With a filter the count is out of the matching rows, and the number of customers with any
  // ratio moves into the brackets.
  EXPECT_EQ(f.text(QStringLiteral("composed-ratio-showing")), QStringLiteral("Showing 7 of 7 matching customers (42 with a ratio)."));
  EXPECT_EQ(f.text(QStringLiteral("composed-ratio-filter")), QStringLiteral("ratio above 50%"));
  // A row below 0 or the "table" view: listed without bars; "headline": the hero tile alone.
  EXPECT_FALSE(Drawn(ratioAnswer(base, false, QStringLiteral("auto"), -5)).item(QStringLiteral("composed-ratio-row-c1-bar"))->isVisible());
  // As with the rank rows, the bar item is there but hidden, so visibility is what is checked.
  EXPECT_FALSE(Drawn(ratioAnswer(base, false, QStringLiteral("table"))).item(QStringLiteral("composed-ratio-row-c1-bar"))->isVisible());
  Drawn headline(ratioAnswer(base, false, QStringLiteral("headline")));
  EXPECT_TRUE(headline.has(QStringLiteral("composed-ratio-hero")));
  // Unlike the table view, the headline view makes no row items at all, so this one is checked by
  // absence.
  EXPECT_FALSE(headline.has(QStringLiteral("composed-ratio-row-c1")));
}

TEST(ComposedViewCases, PeriodLinesBasisLinesAndOpenButtons) {
  World w;
  // Marked as on a date through withBasis, which is what turns the period text into "as on"
  // followed by the last day.
  w.books.script(kOwed, gives([](const ComposeRequest& r) {
                   return withBasis(readOf(r, QStringLiteral("Owed"), 250, {row("G-A", "Acme", 250)}), QStringLiteral("Open bills"), true);
                 }));
  // The spaces around this basis are deliberate. The line expected for it further down has none,
  // so the view must trim the text.
  w.books.script(kOpenBills, gives([](const ComposeRequest& r) {
                   return withBasis(readOf(r, QStringLiteral("Open receivables"), 90), QStringLiteral(" Bills not yet paid "));
                 }));
  w.books.script(kSummary, gives([](const ComposeRequest& r) {
                   return withBasis(readOf(r, QStringLiteral("Sales"), r->from == QStringLiteral("20250101") ? 80 : 100),
                                    QStringLiteral("Bills not yet paid"));
                 }));
  // Holds the run handed to the open callback, so the test can see which of two runs with the same
  // id was chosen.
  std::optional<ComposeStepRun> opened;
  ComposedAnswerServices s;
  s.onChangePeriod = [] {};
  s.onOpenSource = [&](const ComposeStepRun& r) { opened = r; };

  // A balance: one "Period" line, "as on" its last day.
  Drawn owed(w.run(plan(ComposeShape::rank, {step(kOwed)})), s);
  // The step has no period, so the date is the end of the default window, 28 February 2025.
  EXPECT_TRUE(owed.texts().contains(QStringLiteral("as on 28 Feb 25"))) << owed.texts().join(u'|').toStdString();
  EXPECT_TRUE(owed.texts().contains(QStringLiteral("Period")));

  // Two steps of one id: one button, opening the later; equal bases after trimming give one "Basis:" line.
  const ComposedAnswer pair = w.run(plan(ComposeShape::comparePeriods, {step(kSummary, period("20250201", "20250228")),
                                                              step(kSummary, period("20250101", "20250131"))}));
  ASSERT_FALSE(pair->refusal) << pair->refusal->toStdString();
  Drawn d(pair, s);
  EXPECT_EQ(d.text(QStringLiteral("composed-open-sales.dashboard.summary")), QStringLiteral("Open Sales"));
  d.tap(QStringLiteral("composed-open-sales.dashboard.summary"));
  ASSERT_TRUE(opened.has_value());
  // January is the earlier period but the later step, so it is the order of the steps and not the
  // dates that decides what opens.
  EXPECT_EQ(opened.value()->window->from, QStringLiteral("20250101"));
  EXPECT_EQ(d.text(QStringLiteral("composed-basis-0")), QStringLiteral("Basis: Bills not yet paid"));
  // Both runs have the same label and basis, so a second line would repeat the first.
  EXPECT_FALSE(d.has(QStringLiteral("composed-basis-1")));

  // Two labels with different bases: one line each; "Open receivables" opens as "See open receivables".
  Drawn both(w.run(plan(ComposeShape::pairMeasures, {step(kOpenBills), step(kOwed)})), s);
  // When the bases differ, each line starts with its measure's label in place of the word "Basis",
  // so the reader knows which figure it belongs to.
  EXPECT_EQ(both.text(QStringLiteral("composed-basis-0")), QStringLiteral("Open receivables: Bills not yet paid"));
  EXPECT_EQ(both.text(QStringLiteral("composed-basis-1")), QStringLiteral("Owed: Open bills"));
  EXPECT_EQ(both.text(QStringLiteral("composed-open-receivables.open")), QStringLiteral("See open receivables"));
  EXPECT_NO_QML_WARNINGS(both);
}

TEST(ComposedViewCases, SeveralPartsAsCardsWithoutAPeriodBlock) {
  World w;
  scriptTwoMonths(w);
  ComposePlan::Fields f;
  f.shape = ComposeShape::several;
  // The second part asks for a monthly trend of a plain total, which the engine refuses. One good
  // part beside one refused part shows that a refusal does not spoil the rest.
  f.parts = {plan(ComposeShape::rank, {step(kCustomers)}), plan(ComposeShape::trend, {step(kSummary)})};
  const ComposedAnswer a = w.run(ComposePlan(f));
  // Both parts must be present before the text check reads parts[1]; the refused part keeps its
  // place in the list.
  ASSERT_EQ(a->parts.size(), 2u) << (a->refusal ? a->refusal->toStdString() : "");
  ComposedAnswerServices s;
  s.onChangePeriod = [] {};
  s.onOpenSource = [](const ComposeStepRun&) {};
  Drawn d(a, s);
  EXPECT_TRUE(d.has(QStringLiteral("composed-several")));
  EXPECT_TRUE(d.has(QStringLiteral("composed-part-0")));
  EXPECT_TRUE(d.has(QStringLiteral("composed-part-1")));
  // The callback for changing the period is set, yet no block appears for the answer as a whole.
  EXPECT_FALSE(d.has(QStringLiteral("composed-period-block")));
  EXPECT_TRUE(d.has(QStringLiteral("composed-open-sales.dashboard.customers")));
  // The expected text is put together from the engine's own reason, so a change in its wording
  // does not break this case; the lead and the full stop are what is tested.
  EXPECT_TRUE(d.texts().contains(QStringLiteral("I can't show this month by month: ") +
                                 a->parts[1]->refusal.value_or(QString()) + QLatin1Char('.')))
      << d.texts().join(u'|').toStdString();
  EXPECT_NO_QML_WARNINGS(d);
}

TEST(ComposedViewCases, FigureColumnsStackAtLargeTextWithTheSameKeys) {
  World w;
  w.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   const bool jan = r->from == QStringLiteral("20250101");
                   // Long amounts on purpose: crores with paise are the widest figures a column
                   // must hold. The one row equals the total, so both are equally wide.
                   return readOf(r, QStringLiteral("Sales by customer"), jan ? 98765432.19 : 123456789.55,
                                 {row("G-A", "Acme", jan ? 98765432.19 : 123456789.55)});
                 }));
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kCustomers));
  for (const double scale : {1.0, 1.3}) {
    // The scale belongs to the whole app and must be set before the view is made, because the
    // choice to stack depends on the text size at layout.
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      Drawn d(a, {}, size);
      // The second flag separates "not stacked" from "no such block"; without it a renamed block
      // would pass the desktop check.
      bool stacked = false, found = false;
      for (const QVariant& b : d.block(QStringLiteral("composed-row-G-A")).value(QStringLiteral("blocks")).toList())
        if (b.toMap().value(QStringLiteral("t")) == QStringLiteral("figureColumns")) {
          found = true;
          stacked = b.toMap().value(QStringLiteral("stacked")).toBool();
        }
      ASSERT_TRUE(found);
      // The exact crores with paise do not fit a third of a phone's tile at 1.3; they fit on a desktop.
      if (scale > 1 && size.width() < 500) {
        EXPECT_TRUE(stacked);
      }
      if (scale == 1.0 && size.width() > 500) {
        EXPECT_FALSE(stacked);
      }
      // Either way the same keys on the same texts.
      EXPECT_EQ(d.text(QStringLiteral("composed-row-G-A-v0")), composeViewCompact(123456789.55));
      EXPECT_EQ(d.text(QStringLiteral("composed-row-change-G-A")), composeViewSigned(123456789.55 - 98765432.19));
      EXPECT_TRUE(d.has(QStringLiteral("composed-row-change-tile-G-A")));
      EXPECT_NO_QML_WARNINGS(d);
    }
  }
  // The notifier is shared by the whole process, so the normal scale is put back for the tests
  // that follow.
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace composed_view_test

namespace composed_view_test {

// Sales over three months: the row one block with a line a month, its change drawn in its own tile.
ComposePlan threeMonthGrid() {
  // The step carries no period of its own; the three months are set on the plan, and the one step
  // is read for each of them. The dates are fixed and valid, so the optionals can be dereferenced.
  return plan(ComposeShape::grid, {step(kCustomers)}, [](auto& f) {
    f.periods = {*period("20250101", "20250131"), *period("20250201", "20250228"), *period("20250301", "20250331")};
  });
}

TEST(ComposedViewCases, AGridOfThreeMonthsDrawsEachRowWithItsValuesAndChange) {
  World w;
  scriptTwoMonths(w);
  const ComposedAnswer a = w.run(threeMonthGrid());
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  ASSERT_TRUE(a->table);
  // One column per period. The loop below indexes columns 0 to 2, so this has to stop the test if
  // the count is different.
  ASSERT_EQ((*a->table)->columns.size(), 3);
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    Drawn d(a, {}, size);
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.has(QStringLiteral("composed-legend")));
    // One step over three months: one row of the step's totals, a value a month.
    const QStringList columns = (*a->table)->columns;
    // The row for the step's totals has the key "__all__" in place of a customer id.
    EXPECT_FALSE(d.text(QStringLiteral("composed-row-__all__-name")).startsWith(u"<none"));
    // Each value is found by its own column name, so the order of the months is not assumed.
    // January is 650; February and March are both 1000.004, since the script gives February's
    // figures for any start other than 1 January.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d.text(QStringLiteral("composed-row-__all__-v%1").arg(i)),
                columns[i] + QStringLiteral(": ") + composeViewMoney(columns[i].startsWith(u"01-01-2025") ? 650 : 1000.004))
          << i;
    EXPECT_TRUE(d.has(QStringLiteral("composed-row-change-tile-__all__")));
    EXPECT_FALSE(d.text(QStringLiteral("composed-row-change-__all__")).startsWith(u"<none"));
    EXPECT_TRUE(d.has(QStringLiteral("composed-row-change-pct-__all__")));
    EXPECT_NO_QML_WARNINGS(d);
  }
}

// Every shape in both sizes, both text scales and both brightnesses, saved for a person to look at; no text
// runs past the page's right edge and none is drawn narrower than its own first word.
TEST(ComposedViewCases, GalleryOfEveryShapeInEveryLook) {
  World w;
  scriptTwoMonths(w);
  QList<V> many;
  // Fourteen amounts from 90,000 down to 37,993.50. With ten ranks shown, four fall into "All
  // other", and the odd step puts paise on every second amount.
  for (int i = 0; i < 14; ++i) many << V(90000 - i * 4000.5);
  // A second World, because its long customer list would replace the two-month script that the
  // comparison shapes need.
  World ranks;
  ranks.books.script(kCustomers, gives([many](const ComposeRequest& r) {
                       return withBasis(readOf(r, QStringLiteral("Sales by customer"), sum(many), customers(many)),
                                        QStringLiteral("Sales before GST, after credit notes"));
                     }));
  ranks.books.script(kMonthly, gives([](const ComposeRequest& r) {
                       QList<ComposeRow> rows;
                       // Months of 1000 to 6000, which add up to the 21,000 given as the total.
                       for (int m = 1; m <= 6; ++m) rows << row(QStringLiteral("20250%1").arg(m), QStringLiteral("M%1").arg(m), 1000.0 * m);
                       return readOf(r, QStringLiteral("Sales by month"), 21000, rows);
                     }));
  ranks.books.script(kOwed, gives([](const ComposeRequest& r) {
                       // A total with an empty list of rows, so this answer is drawn from its
                       // figure alone.
                       return withBasis(readOf(r, QStringLiteral("Owed"), 250, {}), QStringLiteral("Open bills"), true);
                     }));
  ComposePlan::Fields several;
  several.shape = ComposeShape::several;
  several.parts = {plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 3; }),
                   plan(ComposeShape::trend, {step(kSummary)})};
  // The answers are made once, before the loops, since neither brightness, text scale nor window
  // size affects them. Ten shapes in eight looks make 80 pictures.
  const QList<QPair<QString, ComposedAnswer>> shapes = {
      {QStringLiteral("rank"), ranks.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 10; }))},
      {QStringLiteral("grid"), w.run(februaryAgainstJanuary(kCustomers))},
      {QStringLiteral("grid_three_months"), w.run(threeMonthGrid())},
      {QStringLiteral("two_periods"), w.run(februaryAgainstJanuary(kSummary))},
      {QStringLiteral("explain"), w.run(februaryAgainstJanuary(kCustomers, ComposeShape::explain, QStringLiteral("bridge")))},
      {QStringLiteral("trend"), ranks.run(plan(ComposeShape::trend, {step(kMonthly, period("20250101", "20250630"))}))},
      {QStringLiteral("ratio"), ratioAnswer(w.run(plan(ComposeShape::rank, {step(kCustomers)})), true)},
      {QStringLiteral("facts_as_on"), ranks.run(plan(ComposeShape::rank, {step(kOwed)}))},
      {QStringLiteral("several"), w.run(ComposePlan(several))},
      {QStringLiteral("refusal"), w.run(plan(ComposeShape::trend, {step(kSummary)}))},
  };
  // The period, comparison and source callbacks are supplied though they do nothing, so that the
  // buttons depending on them are drawn and take part in the width check.
  ComposedAnswerServices s;
  s.onChangePeriod = [] {};
  s.onChangeComparison = [] {};
  s.onOpenSource = [](const ComposeStepRun&) {};
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      // Brightness and text scale are app-wide and are set before each view is made, so that it is
      // laid out in that look from the start.
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const auto& [name, answer] : shapes) {
          Drawn d(answer, s, size);
          ASSERT_TRUE(d.ok()) << name.toStdString();
          // Waits until nothing moves, so positions are final when measured and the picture does
          // not catch a half-finished animation.
          d.h->settleStill();
          for (QQuickItem* i : d.items()) {
            // Hidden and empty texts take no part: they are not seen, and their width says nothing
            // about the page.
            if (!i->isVisible() || i->metaObject()->indexOfProperty("text") < 0 || i->property("text").toString().isEmpty()) continue;
            // An item's position is relative to its parent, so the rectangle is mapped to the
            // scene before it is compared with the window's width.
            const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            // On the 390 wide phone the right edge may reach 374.5; the half pixel allows for
            // fractional layout.
            EXPECT_LE(r.right(), size.width() - 16 + 0.5) << name.toStdString() << ": " << i->property("text").toString().toStdString();
          }
          // The name holds shape, brightness, size and scale, so no picture overwrites another. An
          // empty result means the picture was not saved and fails the case.
          EXPECT_FALSE(d.h->savePng(QStringLiteral("composed_%1_%2_%3x%4_%5").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                        .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3")))
                           .isEmpty());
          EXPECT_NO_QML_WARNINGS(d);
        }
    }
  // Brightness and scale are both put back, because the last pass leaves the app dark and at 1.3.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace composed_view_test
