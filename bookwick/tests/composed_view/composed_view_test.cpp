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
#include "kits/report/onb_fmt.h"
#include "screens/theme/app_brightness.h"
#include "screens/theme/font_scale_notifier.h"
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

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_COMPOSED_VIEW_TEST_DIR "/ComposedViewHost.qml"));
const QString kSummary = QStringLiteral("sales.dashboard.summary");
const QString kCustomers = QStringLiteral("sales.dashboard.customers");
const QString kMonthly = QStringLiteral("sales.month");
const QString kOwed = QStringLiteral("R1");
const QString kOpenBills = QStringLiteral("receivables.open");

// An in-memory set of questions; each test scripts the reads it needs.
struct World {
  FakeBooks books;
  QList<ComposeAdapter> adapters;

  World() {
    auto add = [this](const QString& id, const QString& label, auto&& flags) {
      ComposeAdapter a = books.adapter(id, label);
      flags(a);
      adapters.append(a);
    };
    add(kSummary, QStringLiteral("Sales"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
    add(kCustomers, QStringLiteral("Sales by customer"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    add(kMonthly, QStringLiteral("Sales by month"), [](ComposeAdapter& a) {
      a.acrossPeriods = a.listsRows = a.monthlySeries = true;
    });
    add(kOwed, QStringLiteral("Owed"), [](ComposeAdapter& a) {
      a.asOn = a.listsRows = true;
      a.lists = QStringLiteral("customer");
    });
    add(kOpenBills, QStringLiteral("Open receivables"), [](ComposeAdapter& a) { a.acrossPeriods = true; });
  }

  ComposedAnswer run(const ComposePlan& plan) {
    ComposeRunArgs args{QStringLiteral("C1"),
                        SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Co"), QStringLiteral("20250315")),
                        std::nullopt,
                        ComposeRegistry(adapters),
                        [](QString, QString) -> QCoro::Task<std::optional<ComposeEntity>> { co_return std::nullopt; },
                        QStringLiteral("20250201"),
                        QStringLiteral("20250228")};
    return waitForTask(runComposePlan(plan, std::move(args)));
  }
};

std::optional<Json> period(const char* from, const char* to) {
  return composeCustomPeriod(QString::fromLatin1(from), QString::fromLatin1(to));
}

ComposeStep step(const QString& id, std::optional<Json> p = std::nullopt) { return ComposeStep(id, std::move(p), {}); }

ComposePlan plan(ComposeShape shape, QList<ComposeStep> steps, std::function<void(ComposePlan::Fields&)> more = {}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  if (more) more(f);
  return ComposePlan(std::move(f));
}

// Customers c1.. with the given amounts, in that order.
QList<ComposeRow> customers(const QList<V>& amounts) {
  QList<ComposeRow> rows;
  for (qsizetype i = 0; i < amounts.size(); ++i)
    rows << row(QStringLiteral("c%1").arg(i + 1), QStringLiteral("Customer %1").arg(i + 1), amounts[i]);
  return rows;
}

V sum(const QList<V>& amounts) {
  double s = 0;
  for (const V& v : amounts) s += v.value_or(0);
  return s;
}

ComposeRead withBasis(ComposeRead r, const QString& basis, bool asOn = false) {
  ComposeReadFields f = r.fields();
  f.basisLine = basis;
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

// The view loaded offscreen with one answer.
class Drawn {
 public:
  Drawn(const ComposedAnswer& answer, ComposedAnswerServices services = {}, QSize size = QSize(390, 844)) {
    h = std::make_unique<QmlHarness>();
    root = h->load(kHost, {}, size);
    if (!root) return;
    state = qobject_cast<ComposedAnswerViewState*>(h->find(QStringLiteral("composedAnswerState")));
    if (!state) return;
    state->setServices(std::move(services));
    state->setAnswer(answer);
    h->settleLayout();
  }
  bool ok() const { return state != nullptr; }
  // By objectName over the drawn items (delegates and loaded items are items, not QObject children).
  QObject* find(const QString& key) const {
    if (QObject* o = h->find(key)) return o;
    QList<QQuickItem*> todo{h->window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == key) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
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
  QQuickItem* item(const QString& key) const { return qobject_cast<QQuickItem*>(find(key)); }
  // Every text under the view, for checks over the whole drawing.
  QStringList texts() const {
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
    QVariantList todo = state->blocks();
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

  std::unique_ptr<QmlHarness> h;
  QObject* root = nullptr;
  ComposedAnswerViewState* state = nullptr;
};

#define EXPECT_NO_QML_WARNINGS(d) EXPECT_TRUE((d).warnings().isEmpty()) << (d).warnings().join(u'\n').toStdString()

// ---- the kit's rules ----

TEST(ComposedViewKit, AmountTextsColoursAndViews) {
  EXPECT_EQ(composeViewMoney(-1234.5), QStringLiteral("-₹1,234.50"));
  EXPECT_EQ(composeViewMoney(std::nullopt), QStringLiteral("—"));
  EXPECT_EQ(composeViewSigned(-1500), QStringLiteral("-₹1,500.00"));
  EXPECT_EQ(composeViewSigned(1234.5), QStringLiteral("₹1,234.50"));  // never "+"
  EXPECT_TRUE(composeViewSignedCompact(1500).startsWith(u'+'));
  EXPECT_TRUE(composeViewSignedCompact(-1500).startsWith(u'-'));
  EXPECT_FALSE(composeViewSignedCompact(0).startsWith(u'+'));

  EXPECT_EQ(composeSeriesColor(0, 2), 0xFF4B5563u);
  EXPECT_EQ(composeSeriesColor(1, 2), 0xFFD1D5DBu);
  EXPECT_EQ(composeSeriesColor(0, 1), 0xFF4B5563u);  // one series counts as two
  const QColor middle = QColor::fromRgba(composeSeriesColor(1, 3));
  EXPECT_NEAR(middle.red(), (0x4B + 0xD1) / 2, 2);
  EXPECT_EQ(composeChangeFill(0), 0xFF86EFACu);
  EXPECT_EQ(composeChangeFill(-1), 0xFFFCA5A5u);
  EXPECT_EQ(composePctPillColor(0) & 0x00FFFFFFu, 0xD1D5DBu);  // exactly 0: neutral grey
  EXPECT_EQ(composePctPillColor(0) >> 24, 115u);                // at 45%
  EXPECT_EQ(composePctPillColor(-3) & 0x00FFFFFFu, 0xFCA5A5u);
}

TEST(ComposedViewKit, RefusalLeadsIdsLabelsAndTitles) {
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

  const auto labelFor = [](const QString& id) -> std::optional<QString> {
    if (id == QLatin1String("sales.dashboard.summary")) return QStringLiteral("Sales");
    if (id == QLatin1String("blank")) return QString();
    return std::nullopt;
  };
  EXPECT_EQ(composeReadableIds(QStringLiteral("\"sales.dashboard.summary\" and \"X9\" and \"blank\" and \"a b\""), labelFor),
            QStringLiteral("\"Sales\" and \"X9\" and \"blank\" and \"a b\""));
  EXPECT_EQ(composeOpenLabel(QStringLiteral("Open receivables")), QStringLiteral("See open receivables"));
  EXPECT_EQ(composeOpenLabel(QStringLiteral("Sales summary")), QStringLiteral("Open Sales summary"));
  EXPECT_EQ(composePeriodPickerTitle(true, QStringLiteral("20250201"), QStringLiteral("20250228"), ComposeShape::explain),
            QStringLiteral("Choose B · earlier period (A is 01-02-2025 to 28-02-2025)"));
  EXPECT_EQ(composePeriodPickerTitle(false, QStringLiteral("20250101"), QStringLiteral("20250131"), ComposeShape::comparePeriods),
            QStringLiteral("Choose A · this period (B is 01-01-2025 to 31-01-2025)"));
  EXPECT_EQ(composePeriodPickerTitle(false, QString(), QString(), ComposeShape::rank),
            QStringLiteral("Choose the period for this answer"));
}

TEST(ComposedViewKit, BarAndDivergingGeometry) {
  EXPECT_EQ(composeBarFraction(-5, 10), 0);
  EXPECT_EQ(composeBarFraction(50, 10), 1);
  EXPECT_EQ(composeBarFraction(5, 0), 0);
  // The largest change fills its half; half of it fills half; a fall grows left from the tick.
  const ComposeDivergingGeometry full = composeDivergingGeometry(130, 10, 100, 100, 14, 2);
  EXPECT_EQ(full.side, 1);
  EXPECT_DOUBLE_EQ(full.fill->width(), full.rightHalf.width());
  EXPECT_DOUBLE_EQ(full.fill->left(), full.axis.right());
  const ComposeDivergingGeometry fall = composeDivergingGeometry(130, 10, -50, 100, 14, 2);
  EXPECT_EQ(fall.side, -1);
  EXPECT_DOUBLE_EQ(fall.fill->width(), fall.leftHalf.width() / 2);
  EXPECT_DOUBLE_EQ(fall.fill->right(), fall.axis.left());
  EXPECT_FALSE(composeDivergingGeometry(130, 10, 0, 100).fill.has_value());

  // B's largest month sets the scale of every A column.
  const QList<ComposeTrendColumn> cols = composeTrendColumns({{50, 200}, {100, std::nullopt}, {std::nullopt, 20}}, true, 300, 120);
  ASSERT_EQ(cols.size(), 4);  // a missing amount draws no column
  EXPECT_DOUBLE_EQ(cols[0].rect.height(), 30);  // 50 of 200
  EXPECT_DOUBLE_EQ(cols[1].rect.height(), 120);
  EXPECT_DOUBLE_EQ(cols[2].rect.height(), 60);
  EXPECT_DOUBLE_EQ(cols[0].rect.bottom(), 120);
}

// ---- the view, one rule per case ----

TEST(ComposedViewCases, ARefusalAloneWithItsIdsRelabelled) {
  World w;
  ComposedAnswer refused = w.run(plan(ComposeShape::trend, {step(kSummary)}));  // a total cannot be monthly
  ASSERT_TRUE(refused->refusal.has_value());
  ComposedAnswerServices s;
  s.labelFor = [](const QString& id) -> std::optional<QString> {
    return id == QLatin1String("sales.dashboard.summary") ? std::optional<QString>(QStringLiteral("Sales")) : std::nullopt;
  };
  s.onChangePeriod = [] {};
  const ComposedAnswer a = ComposedAnswer::refused(refused->plan, QStringLiteral("\"sales.dashboard.summary\" cannot be combined"));
  Drawn d(a, s);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.text(QStringLiteral("composed-refusal")),
            QStringLiteral("I can't show this month by month: \"Sales\" cannot be combined."));
  EXPECT_FALSE(d.has(QStringLiteral("composed-period-block")));
  EXPECT_FALSE(d.has(QStringLiteral("composed-plan-line")));
  Drawn unknown(ComposedAnswer::refused(plan(ComposeShape::trend, {step(kSummary)}, [](auto& f) { f.bucket = QStringLiteral("quarter"); }),
                                        QStringLiteral("\"zz.unknown\" cannot be combined")));
  EXPECT_EQ(unknown.text(QStringLiteral("composed-refusal")),
            QStringLiteral("I can't show this quarter by quarter: \"zz.unknown\" cannot be combined."));
  EXPECT_NO_QML_WARNINGS(d);
}

TEST(ComposedViewCases, RankOf40ShowsTwentyFiveRanksAndAllOther) {
  World w;
  QList<V> amounts;
  for (int i = 0; i < 40; ++i) amounts << V(4000 - i * 10);
  w.books.script(kCustomers, gives([amounts](const ComposeRequest& r) {
                   return withBasis(readOf(r, QStringLiteral("Sales by customer"), sum(amounts), customers(amounts)),
                                    QStringLiteral("Sales before GST"));
                 }));
  const ComposedAnswer a = w.run(plan(ComposeShape::rank, {step(kCustomers)}, [](auto& f) { f.rows = 25; }));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  Drawn d(a);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.text(QStringLiteral("composed-rows-count-value")), QStringLiteral("25 of 40"));
  EXPECT_TRUE(d.has(QStringLiteral("composed-rank-1")));
  EXPECT_TRUE(d.has(QStringLiteral("composed-rank-25")));
  EXPECT_FALSE(d.has(QStringLiteral("composed-rank-26")));  // the "All other" row keeps an empty badge
  EXPECT_EQ(d.text(QStringLiteral("composed-other-name")), QStringLiteral("All other (15)"));
  EXPECT_EQ(d.text(QStringLiteral("composed-basis-0")), QStringLiteral("Basis: Sales before GST"));
  // Shares are of the whole total; bars on, against the largest row.
  const double total = *sum(amounts);
  EXPECT_EQ(d.text(QStringLiteral("composed-share-c1")), OnbFmt::pct(4000 / total * 100));
  auto* first = qobject_cast<ComposedBarPaint*>(d.find(QStringLiteral("composed-row-c1-bar")));
  auto* last = qobject_cast<ComposedBarPaint*>(d.find(QStringLiteral("composed-row-c25-bar")));
  ASSERT_TRUE(first && last);
  // The "All other" row is the largest value and so the bar scale.
  double others = 0;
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
  w.books.script(kCustomers, gives([](const ComposeRequest& r) {
                   const bool jan = r->from == QStringLiteral("20250101");
                   const QList<ComposeRow> rows = jan ? QList<ComposeRow>{row("G-A", "Acme", 500), row("G-B", "Bharat", 100),
                                                                         row("G-D", "Devi", 50)}
                                                      : QList<ComposeRow>{row("G-A", "Acme", 300), row("G-B", "Bharat", 300.004),
                                                                         row("G-C", "Chetan", 400)};
                   return withBasis(readOf(r, QStringLiteral("Sales by customer"), jan ? 650 : 1000.004, rows),
                                    QStringLiteral("Sales before GST"));
                 }));
  w.books.script(kSummary, gives([](const ComposeRequest& r) {
                   const bool jan = r->from == QStringLiteral("20250101");
                   return withBasis(readOf(r, QStringLiteral("Sales"), jan ? 100 : 50), QStringLiteral("Sales before GST"));
                 }));
}

ComposePlan februaryAgainstJanuary(const QString& id, ComposeShape shape = ComposeShape::comparePeriods,
                                   const QString& view = QStringLiteral("auto")) {
  return plan(shape, {step(id, period("20250201", "20250228"))}, [view](auto& f) {
    f.compare = QStringLiteral("previous_equal_period");
    f.view = view;
  });
}

TEST(ComposedViewCases, PeriodComparisonHeadlineBarsAndPeriodLines) {
  World w;
  scriptTwoMonths(w);
  int changedA = 0, changedB = 0;
  ComposedAnswerServices s;
  s.onChangePeriod = [&] { ++changedA; };
  s.onChangeComparison = [&] { ++changedB; };
  const ComposedAnswer a = w.run(februaryAgainstJanuary(kSummary));
  ASSERT_FALSE(a->refusal) << a->refusal->toStdString();
  Drawn d(a, s);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.text(QStringLiteral("composed-change")), QStringLiteral("-₹50.00"));
  EXPECT_EQ(d.text(QStringLiteral("composed-change-pct")), QStringLiteral("-50.0%"));
  EXPECT_EQ(d.text(QStringLiteral("composed-figure-a-money")), QStringLiteral("₹50.00"));
  // A at 50 and B at 100: bar A half full, B full.
  EXPECT_DOUBLE_EQ(d.find(QStringLiteral("composed-comparison-A-bar"))->property("fraction").toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(d.find(QStringLiteral("composed-comparison-B-bar"))->property("fraction").toDouble(), 1.0);
  EXPECT_EQ(d.find(QStringLiteral("composed-change-bar-headline"))->property("side").toInt(), -1);
  // Two periods: the A and B lines, each with its own "Change".
  EXPECT_EQ(d.text(QStringLiteral("composed-change-comparison")), QStringLiteral("Change"));
  d.tap(QStringLiteral("composed-change-comparison"));
  EXPECT_EQ(changedB, 1);
  EXPECT_EQ(changedA, 0);
  d.tap(QStringLiteral("composed-change-period"));
  EXPECT_EQ(changedA, 1);
  EXPECT_NO_QML_WARNINGS(d);

  // "headline" and "table" keep the headline and drop the bars.
  for (const char* view : {"headline", "table"}) {
    Drawn v(w.run(februaryAgainstJanuary(kSummary, ComposeShape::comparePeriods, QLatin1String(view))));
    EXPECT_TRUE(v.has(QStringLiteral("composed-headline"))) << view;
    EXPECT_FALSE(v.has(QStringLiteral("composed-comparison-bars"))) << view;
  }
}

}  // namespace composed_view_test
