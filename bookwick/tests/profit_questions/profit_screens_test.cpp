// The Question Bank's profit destinations open these views: the router pushes the ids, and the area
// registers its views on them, replacing their "not built yet" pages.
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/profit/profit_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <gtest/gtest.h>

TEST(ProfitScreens, TheQuestionBankDestinationsOpenTheProfitViews) {
  registerProfitScreens();
  const std::pair<QString, const char*> views[] = {
      {ScreenIds::monthlyProfit, "MonthlyProfitScreen.qml"},
      {ScreenIds::profitComparison, "ProfitComparisonScreen.qml"},
      {ScreenIds::profitChangeReasons, "ProfitChangeReasonsScreen.qml"},
      {ScreenIds::profitMargin, "ProfitMarginScreen.qml"},
      {ScreenIds::profitCash, "ProfitCashScreen.qml"},
      {ScreenIds::profitCashPage, "ProfitCashPage.qml"},
      {ScreenIds::profitBridgeReason, "ProfitBridgeReasonPage.qml"},
  };
  for (const auto& [id, file] : views) {
    const std::optional<QUrl> view = ScreenRegistry::viewFor(id);
    ASSERT_TRUE(view) << id.toStdString();
    EXPECT_EQ(view->toString(), QStringLiteral("qrc:/Velmora/Final/Profit/") + QString::fromLatin1(file));
  }
}
