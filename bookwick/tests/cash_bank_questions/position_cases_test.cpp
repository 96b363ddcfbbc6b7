// The bank position on a day: the reply check as a table, what the page lists and leaves out, the as-on
// change, and the page drawn offscreen with its retry.
#include "final/question_bank/cash_bank/bank_balance_position_screen.h"
#include "final/question_bank/cash_bank/cash_bank_question_screens.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace position_cases_test {

using namespace cash_bank_question_fixtures;
using testing_support::run;

Json positionReply(const std::string& asOn = "20250331") {
  return Json{{"question_id", "bank.balance_position.v1"},
              {"selections", {{"company_guid", kCompany}, {"as_on", asOn}}},
              {"tags", Json::object()},
              {"state", "available"},
              {"money_in_bank", "125000.50"},
              {"od_used", "2500.00"},
              {"accounts",
               Json::array({{{"section", "bank"}, {"root_group", "Bank Accounts"}, {"ledger_name", "HDFC BANK A/C"}, {"display_amount", "125000.50"}},
                            {{"section", "od"}, {"root_group", "Bank OD A/c"}, {"ledger_name", "SBI CC"}, {"display_amount", 2500}},
                            {{"section", "zero_balance"}, {"root_group", "Bank Accounts"}, {"ledger_name", "Axis Current"}, {"display_amount", "0"}},
                            {{"section", "zero_balance"}, {"root_group", "Cash-in-Hand"}, {"ledger_name", "Petty Cash"}, {"display_amount", "0"}},
                            {{"section", "cash"}, {"root_group", "Cash-in-Hand"}, {"ledger_name", "Cash"}, {"display_amount", "900"}}})}};
}

TEST(PositionCases, ReplyChecks) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"sound", [](Json&) {}, true},
      {"money_in_bank as a number", [](Json& r) { r["money_in_bank"] = 125000.5; }, false},
      {"od_used missing", [](Json& r) { r.erase("od_used"); }, false},
      {"a previous-day echo", [](Json& r) { r["selections"]["as_on"] = "20250330"; }, false},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "other"; }, false},
      {"another question", [](Json& r) { r["question_id"] = "bank.accounts_balance.v1"; }, false},
      {"no tags", [](Json& r) { r.erase("tags"); }, false},
      {"accounts not a list", [](Json& r) { r["accounts"] = Json::object(); }, false},
      {"selections not a map", [](Json& r) { r["selections"] = "x"; }, false},
  };
  for (const Case& c : cases) {
    Json r = positionReply();
    c.breakIt(r);
    if (c.passes) {
      EXPECT_NO_THROW(bank_position::check(r, kCompany, "20250331")) << c.name;
    } else {
      try {
        bank_position::check(r, kCompany, "20250331");
        ADD_FAILURE() << c.name << " passed";
      } catch (const FormatError& e) {
        EXPECT_EQ(e.userMessage(), "Bank balance changed its scope.") << c.name;
      }
    }
  }
}

TEST(PositionCases, WhatTheListsHold) {
  BankPositionView v = bank_position::view(positionReply());
  EXPECT_EQ(v.totalExact, "₹1,25,000.50");
  ASSERT_EQ(v.bank.size(), 1u);
  EXPECT_EQ(v.bank[0].name, "Hdfc Bank A/C");
  ASSERT_EQ(v.od.size(), 1u);
  EXPECT_TRUE(v.od[0].credit);
  EXPECT_EQ(v.od[0].amount, "₹2,500.00");
  EXPECT_TRUE(v.odShown);
  // Cash at zero and a "cash" section belong elsewhere.
  ASSERT_EQ(v.zero.size(), 1u);
  EXPECT_EQ(v.zero[0].name, "Axis Current");

  // No "od" rows: no credit part, whatever od_used says; an amount that does not read shows "—".
  Json r = positionReply();
  r["accounts"].erase(1);
  r["accounts"][0]["display_amount"] = "12,000";
  v = bank_position::view(r);
  EXPECT_FALSE(v.odShown);
  EXPECT_EQ(v.bank[0].amount, "—");
  r["money_in_bank"] = "abc";
  EXPECT_EQ(bank_position::view(r).totalCompact, "—");
}

class PositionCasesPage : public ::testing::Test {
 protected:
  void openState(BankBalancePositionScreenState& s) {
    s.setPicker(picker);
    s.setShown(true);
    s.open(kCompany, QStringLiteral("SAHYADRI TRADING"), QStringLiteral("20250331"), rpc.route());
  }
  ScriptedRoute rpc{[](const QString&, const Json& p) { return positionReply(json::toStd(json::textOf(p, "as_on"))); }, {}};
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
};

TEST_F(PositionCasesPage, ReadsThePickedDayAndNotTheSameOne) {
  BankBalancePositionScreenState s;
  openState(s);
  QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000);
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalBusinessQuestion");
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "bank.balance_position.v1"}, {"company_guid", kCompany}, {"as_on", "20250331"}}));
  EXPECT_EQ(s.asOnLine(), "As on 31-Mar-2025");

  picker->day = QStringLiteral("20250331");
  run(s.pickDateFlow());
  EXPECT_EQ(rpc.calls.size(), 1u);  // the same day reads nothing
  picker->day = std::nullopt;
  run(s.pickDateFlow());
  EXPECT_EQ(rpc.calls.size(), 1u);
  picker->day = QStringLiteral("20241231");
  run(s.pickDateFlow());
  QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000);
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(json::textOf(rpc.calls[1].second, "as_on"), "20241231");
  EXPECT_EQ(s.asOnLine(), "As on 31-Dec-2024");
}

TEST_F(PositionCasesPage, AnEchoOfTheDayBeforeFailsAndRetryReads) {
  rpc.answer = [](const QString&, const Json&) { return positionReply("20250330"); };
  BankBalancePositionScreenState s;
  openState(s);
  QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 5000);
  EXPECT_EQ(s.errorText(), "Bank balance could not be loaded. Retry");
  rpc.answer = [](const QString&, const Json&) { return positionReply(); };
  s.retry();
  QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000);
  EXPECT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(s.totalExact(), "₹1,25,000.50");
}

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/BankBalancePositionScreen.qml"));

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

TEST_F(PositionCasesPage, PageRetriesAndShowsTheAnswer) {
  bool fail = true;
  rpc.answer = [&fail](const QString&, const Json&) { return fail ? positionReply("20250330") : positionReply(); };
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        fail = true;
        applyLook(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(kView,
                               {{QStringLiteral("companyGuid"), kCompany}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                                {QStringLiteral("asOn"), QStringLiteral("20250331")},
                                {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                               size, [this](QObject* s) { qobject_cast<BankBalancePositionScreenState*>(s)->setPicker(picker); });
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        QQuickItem* retry = findIn(h.window()->contentItem(), QStringLiteral("bankPositionRetry"));
        ASSERT_TRUE(h.settleUntil([&] { return retry->isVisible(); }));
        fail = false;
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QQuickItem* body = findIn(h.window()->contentItem(), QStringLiteral("bankPositionBody"));
        ASSERT_TRUE(h.settleUntil([&] { return body->isVisible(); }));
        EXPECT_FALSE(retry->isVisible());
        // The zero tile opens onto the bank account at zero.
        QQuickItem* tile = findIn(h.window()->contentItem(), QStringLiteral("bankPositionZeroTile"));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, tile->mapToScene(QPointF(10, 10)).toPoint());
        h.settleLayout();
        EXPECT_TRUE(findIn(h.window()->contentItem(), QStringLiteral("bankPositionCredit"))->isVisible());
        h.savePng(QStringLiteral("bank_position_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace position_cases_test
