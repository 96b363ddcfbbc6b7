// The hub reached as a user does: the analysis opened through the navigator on the customerAnalysis id
// without a report id, its deck turned by a dot, a deck action opening its report, "View all reports" with
// Back returning to the hub, "Try again" on a finding the reply lacks; screenshots light and dark.
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hub_screen_test {

class HubScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerCustomerAnalysisScreens();
    ScreenRegistry::registerPlaceholder(u"hubBase"_qs, u"Home"_qs);
  }
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  QObject* open(QSize size = QSize(390, 844)) {
    host.harness.stepAnimations();
    QObject* root = host.load(u"NavigatorHost { anchors.fill: parent }"_qs, size);
    Navigator::instance().replaceAll(u"hubBase"_qs);
    settle();
    Navigator::instance().open(u"customerAnalysis"_qs,
                               {{u"companyName"_qs, u"Sahyadri Trading"_qs},
                                {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                               {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                                {u"rpc"_qs, QVariant::fromValue(route)}});
    settle();
    return root;
  }
  void settle() {
    host.harness.settleLayout();
    host.harness.settle(60);
  }
  QQuickItem* shown(const QString& name) { return host.firstVisible(name); }
  void tap(const QString& name) {
    QQuickItem* item = shown(name);
    ASSERT_TRUE(item) << name.toStdString();
    QObject* area = nullptr;
    for (QQuickItem* child : item->childItems())
      if (child->metaObject()->indexOfSignal("tapped()") >= 0 && child->isEnabled()) area = child;
    ASSERT_TRUE(area) << name.toStdString();
    QMetaObject::invokeMethod(area, "tapped");
    settle();
  }
  QString text(const QString& name) {
    QQuickItem* item = shown(name);
    return item ? item->property("text").toString() : QString();
  }

  Json deck = Json::array({"S1", "S3", "S2"});
  int reads = 0;
  CallRoutePtr route = makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> {
    ++reads;
    Json r = analysis_replies::analysis(q);
    r["deck"] = deck;
    r["attention"] = {{"related", {{"S1", Json::array({"S9"})}}}};
    for (Json& rep : r["reports"]) rep["headline"] = "Sales rose by a quarter on the year before.";
    co_return r;
  });
  QmlSnippetHost host{{u"Velmora.Final.CustomerAnalysis"_qs}, u"AppColors.background"_qs, QSize(390, 844)};
};

TEST_F(HubScreen, DeckDotsActionsAndBack) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(shown(u"velmora-analysis-deck"_qs)) << host.harness.warnings().join('\n').toStdString();
  EXPECT_EQ(text(u"customer-deck-position"_qs), u"1 / 3"_qs);
  EXPECT_TRUE(shown(u"related-S1-S9"_qs));
  tap(u"customer-deck-dot-1"_qs);
  EXPECT_EQ(text(u"customer-deck-position"_qs), u"2 / 3"_qs);
  // S2 is not in the reply: that page alone offers "Try again", which reads the analysis again.
  tap(u"customer-deck-dot-2"_qs);
  const int before = reads;
  tap(u"customer-deck-try-again"_qs);
  EXPECT_EQ(reads, before + 1);
  ASSERT_TRUE(shown(u"velmora-analysis-deck"_qs));
  // "View all reports", then Back returns to the hub on the same screen.
  tap(u"customer-all-reports"_qs);
  EXPECT_TRUE(shown(u"customer-report-search"_qs));
  const int depth = Navigator::instance().depth();
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  EXPECT_EQ(Navigator::instance().depth(), depth);
  EXPECT_TRUE(shown(u"velmora-analysis-deck"_qs));
  // The first finding's action opens its report on a new analysis screen; Back comes back to the hub.
  tap(u"customer-deck-dot-0"_qs);
  tap(u"open-deck-report-S1"_qs);
  EXPECT_EQ(Navigator::instance().depth(), depth + 1);
  EXPECT_EQ(Navigator::instance().currentId(), u"customerAnalysis"_qs);
  EXPECT_EQ(Navigator::instance().currentPage()->property("reportId").toString(), u"S1"_qs);
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  EXPECT_TRUE(shown(u"velmora-analysis-deck"_qs));
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

TEST_F(HubScreen, Screenshots) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        ASSERT_TRUE(open(size));
        host.harness.settle(120);
        const QString name = u"customer_hub_first_%1_%2_%3"_qs.arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                                 .arg(dark ? u"dark"_qs : u"light"_qs);
        expectReadableShot(host.harness, name);
      }
    }
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

}  // namespace hub_screen_test
