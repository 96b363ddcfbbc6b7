// Receivables and customer answers drawn: plans run through the app's registry, whose receivables and
// customer families read canned server replies, and the view's drawing of them in every look.
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_period.h"
#include "core/async.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace composed_receivables_view_test {

using namespace compose;

// Runs receivables and customer plans over canned replies and checks the page drawn from them in
// every mix of brightness, text scale and window size. The replies come from one serve function
// passed to the registry as its call route, so no server or sync is needed. Each answer is worked
// out once and then drawn in a fresh harness for each look, where the visible texts are gathered
// with their places. The checks cover the right edge, the wording and the order of the bands.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_COMPOSED_VIEW_TEST_DIR "/ComposedViewHost.qml"));

// The server as the receivables and customer reads meet it: the ageing by band, and one customer's snapshot.
QCoro::Task<Json> serve(QString name, Json q) {
  if (name == QLatin1String("getFinalReceivablesAgeing")) {
    // Starts from the request itself, so the reply repeats what was asked, and the answer's scope
    // takes its company and date from there too.
    Json reply = q;
    reply["page_id"] = "receivables.ageing";
    // The five bands add up to the gross: 84250.00 + 152300.50 + 47800.00 + 0.00 + 12650.75 =
    // 297001.25. The amounts are neither rising nor falling and one is zero, so sorting by amount
    // or dropping empty bands would show in the test.
    reply["answer"] = {{"report_id", "R2"},
                       {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["to_date"]}, {"method", "fifoAdjusted"}, {"clock", "dueDate"}}},
                       {"state", "available"},
                       {"totals", {{"bands", {"Not due", "0-30", "31-60", "61-90", "91+"}},
                                   {"band_amounts", {{"Not due", "84250.00"}, {"0-30", "152300.50"}, {"31-60", "47800.00"}, {"61-90", "0.00"}, {"91+", "12650.75"}}},
                                   {"gross_open_bills", "297001.25"}}}};
    co_return reply;
  }
  if (name == QLatin1String("getFinalCustomerSnapshot")) {
    // The selections repeat the request's company, ledger and dates, tying the reply to the
    // question asked.
    const Json sel{{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]}};
    // The signed amount is negative while the display amount is positive with a direction beside
    // it. The test later checks that the direction's "Dr" does not reach the page.
    Json closing{{"state", "available"}, {"basis", "ledger_closing_as_on"}, {"amount", "-1500.00"}, {"display_amount", "1500.00"}, {"direction", "Dr"}};
    co_return Json{{"page_id", "customer.snapshot"},
                   {"selections", sel},
                   {"sections", {{"identity", {{"state", "available"}}},
                                 {"receipts", {{"state", "available"}, {"basis", "cash_bank_received_excluding_internal_transfers"}, {"amount", "64820.00"}}},
                                 {"closing", closing}}}};
  }
  // A call with no canned reply throws with its name, so an unexpected read does not pass for an
  // empty one.
  throw FormatError(QStringLiteral("no such call here: ") + name);
}

// The company and the screen's quarter, 20250401 to 20250630, are fixed. Steps in this test give
// no period of their own, which leaves these dates as the only ones supplied.
ComposedAnswer runPlan(const ComposePlan& plan) {
  ComposeRunArgs args{QStringLiteral("C1"),
                      SqlLabCtx::forRef(QStringLiteral("C1"), QStringLiteral("Co"), QStringLiteral("20250630")),
                      std::nullopt,
                      composeAppRegistry(makeCallRoute(&serve)),
                      [](QString kind, QString raw) -> QCoro::Task<std::optional<ComposeEntity>> {
                        // Any name resolves to the same ledger and keeps the text it was given, so
                        // the lookup cannot fail here.
                        co_return ComposeEntity({kind, QStringLiteral("L-asha"), raw});
                      },
                      QStringLiteral("20250401"),
                      QStringLiteral("20250630")};
  return waitForTask(runComposePlan(plan, std::move(args)));
}

// Parts are for a plan made of other plans: the customer answer has no steps of its own and holds
// two single-step plans.
ComposePlan plan(ComposeShape shape, QList<ComposeStep> steps, std::vector<ComposePlan> parts = {}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  f.parts = std::move(parts);
  return ComposePlan(std::move(f));
}

// Lists the window's items with each parent before its children, but the last child first. The
// list is therefore not in page order, and the test goes by positions instead.
QList<QQuickItem*> itemsOf(QQuickWindow* w) {
  QList<QQuickItem*> out, todo{w->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeLast();
    out << i;
    todo << i->childItems();
  }
  return out;
}

// Two brightnesses, two scales, two sizes and two answers give sixteen pages.
TEST(ComposedViewCases, AgeingBandsAndACustomersClosingBesideReceiptsInEveryLook) {
  const ComposedAnswer bands = runPlan(plan(ComposeShape::rank, {ComposeStep(QStringLiteral("R2"), std::nullopt, {})}));
  const ComposeNames asha{{QStringLiteral("customer"), QStringLiteral("Asha Traders")}};
  const ComposedAnswer customer = runPlan(plan(ComposeShape::several, {},
                                               {plan(ComposeShape::rank, {ComposeStep(QStringLiteral("customer.closing"), std::nullopt, asha)}),
                                                plan(ComposeShape::rank, {ComposeStep(QStringLiteral("customer.receipts"), std::nullopt, asha)})}));
  const QList<QPair<QString, ComposedAnswer>> answers{{QStringLiteral("ageing_bands"), bands}, {QStringLiteral("customer_closing_receipts"), customer}};
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const auto& [name, answer] : answers) {
          SCOPED_TRACE(name.toStdString());
          QmlHarness h;
          h.stepAnimations();
          ASSERT_NE(h.load(kHost, {}, size), nullptr);
          auto* state = qobject_cast<ComposedAnswerViewState*>(h.find(QStringLiteral("composedAnswerState")));
          ASSERT_NE(state, nullptr);
          state->setAnswer(answer);
          h.settleLayout();
          h.settleStill();
          QStringList shown;
          std::map<QString, double> top;  // each text's highest place on the page
          for (QQuickItem* i : itemsOf(h.window())) {
            // Skips hidden items, items with no text property and empty texts, so that what is
            // gathered is what a person would see.
            if (!i->isVisible() || i->metaObject()->indexOfProperty("text") < 0 || i->property("text").toString().isEmpty()) continue;
            const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
            EXPECT_LE(r.right(), size.width() - 16 + 0.5) << i->property("text").toString().toStdString();
            shown << i->property("text").toString();
            // emplace inserts only a text not met before. For a repeat the smaller top is kept:
            // "0-30" at 220 and again at 480 stays at 220.
            const auto [at, fresh] = top.emplace(shown.last(), r.top());
            if (!fresh) at->second = std::min(at->second, r.top());
          }
          const QString all = shown.join(QLatin1Char('\n'));
          EXPECT_FALSE(all.contains(QStringLiteral(" Dr"))) << all.toStdString();
          if (name == QLatin1String("ageing_bands")) {
            // Every band is drawn, top to bottom in the ageing's own order whatever the amounts.
            double above = -1;
            // Each band must start strictly below the one before it. Starting from -1 lets the
            // first sit at the very top of the page.
            for (const char* band : {"Not due", "0-30", "31-60", "61-90", "91+"}) {
              const auto it = top.find(QString::fromLatin1(band));
              ASSERT_NE(it, top.end()) << band;
              EXPECT_GT(it->second, above) << band;
              above = it->second;
            }
          } else {
            EXPECT_TRUE(all.contains(QStringLiteral("Closing balance"))) << all.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("Receipts"))) << all.toStdString();
          }
          // An empty result from savePng counts as a failure. The scale is written as fixed text
          // because formatting the number 1.0 would give just "1".
          EXPECT_FALSE(h.savePng(QStringLiteral("composed_%1_%2_%3x%4_%5").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3")))
                           .isEmpty());
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(QLatin1Char('\n')).toStdString();
        }
    }
  // These settings outlast the test, so the defaults are put back for whatever runs next in the
  // process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace composed_receivables_view_test
