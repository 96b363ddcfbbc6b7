// Balances by group: every sentence of the reply check as a table, the start with a reply in hand, new
// inputs, the as-on change, the three views' words and the drills, and the page drawn offscreen.
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/cash_bank_history.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace balance_cases_test {

using namespace cash_bank_question_fixtures;
using testing_support::run;

const char* const kAsOn = "20250331";
const char* const kFrom = "20240401";

Json history(const std::string& last = kAsOn) {
  Json h = Json::array();
  const QDate d = QDate::fromString(QString::fromStdString(last), QStringLiteral("yyyyMMdd"));
  for (int i = 4; i >= 0; --i)
    h.push_back({{"date", d.addMonths(-i).toString(QStringLiteral("yyyyMMdd")).toStdString()}, {"balance_amount", 1000 * (5 - i)},
                 {"credit_amount", "250.00"}, {"balance_fraction", (5 - i) / 5.0}, {"credit_fraction", 0.05}});
  return h;
}

Json account(const std::string& guid, const std::string& name, const std::string& root, const Json& amount, const char* direction) {
  Json a{{"root_group", root}, {"ledger_guid", guid}, {"ledger_name", name}};
  if (direction) a["direction"] = direction;
  a["display_amount"] = amount;
  a["drill_endpoint"] = "getFinalCashBankLedger";
  a["drill_request"] = {{"company_guid", kCompany}, {"ledger_guid", guid}, {"from_date", kFrom}, {"to_date", kAsOn}};
  return a;
}

Json group(const std::string& root, Json accounts, Json zero, const Json& balance, const Json& credit) {
  const std::int64_t n = std::int64_t(accounts.size() + zero.size());
  return {{"root_group", root}, {"label", root}, {"balance_amount", balance}, {"credit_amount", credit},
          {"account_count", n}, {"zero_count", std::int64_t(zero.size())}, {"nonzero_count", std::int64_t(accounts.size())},
          {"history", history()}, {"balance_fraction", 0.5}, {"credit_fraction", 0.0},
          {"accounts", std::move(accounts)}, {"zero_accounts", std::move(zero)}};
}

// "cash_bank.balances.v1" by default: Bank Accounts, Cash-in-Hand and Bank OD A/c.
Json reply(const std::string& reportId = "cash_bank.balances.v1") {
  Json groups = Json::array();
  Json bank = group("Bank Accounts", Json::array({account("g-hdfc", "HDFC BANK", "Bank Accounts", "106749.75", "Dr")}),
                    Json::array({account("g-axis", "Axis Current", "Bank Accounts", 0, nullptr)}), "106749.75", 0);
  Json cash = group("Cash-in-Hand", Json::array({account("g-cash", "Cash", "Cash-in-Hand", 18250.5, "Dr")}), Json::array(), 18250.5, 0);
  Json od = group("Bank OD A/c", Json::array({account("g-od", "SBI CC", "Bank OD A/c", "5000", "Cr")}), Json::array(), 0, 5000);
  std::string scope = "cash_bank";
  if (reportId == "cash_bank.balances.v1") groups = {bank, cash, od};
  if (reportId == "cash_bank.all_balances.v1") groups = {bank, cash, od}, scope = "all";
  if (reportId == "bank.accounts_od_balances.v1") groups = {bank, od}, scope = "bank_accounts_od";
  if (reportId == "bank.od_balances.v1") groups = {od}, scope = "bank_od";
  if (reportId == "bank.accounts_balance.v1") groups = {bank}, scope = "bank_accounts";
  Json zero = Json::array({account("g-axis", "Axis Current", "Bank Accounts", 0, nullptr)});
  return Json{{"question_id", reportId},
              {"as_on", kAsOn},
              {"scope_id", scope},
              {"selections", {{"company_guid", kCompany}, {"as_on", kAsOn}}},
              {"tags", Json::object()},
              {"state", "available"},
              {"balance_amount", "125000.25"},
              {"credit_amount", 0},
              {"account_count", 3},
              {"zero_count", 1},
              {"history", history()},
              {"history_from", history().front()["date"]},
              {"history_to", kAsOn},
              {"groups", std::move(groups)},
              {"zero_accounts", std::move(zero)},
              {"group_chart_scale_amount", 106749.75},
              {"presentation", {{"screen_title", "Cash and bank balances"}, {"basis", "Closing balances."}}},
              {"field_info", {{"balance_amount", "Money held."}, {"ledger_guid", "Hidden."}}}};
}

QString sentenceOf(const Json& r, const std::string& reportId = "cash_bank.balances.v1", const QString& group = {},
                   const QString& asOn = QString::fromLatin1(kAsOn)) {
  try {
    bank_balances::validate(r, QString::fromStdString(reportId), QString::fromLatin1(kCompany), asOn, group);
    return QStringLiteral("passes");
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(BalanceChecks, EverySentence) {
  struct Case {
    const char* name;
    std::string reportId;
    std::function<void(Json&)> breakIt;
    const char* sentence;
  };
  const auto bankAccount = [](Json& r) -> Json& { return r["groups"][0]["accounts"][0]; };
  const std::vector<Case> cases = {
      {"sound", "cash_bank.balances.v1", [](Json&) {}, "passes"},
      {"sound combined", "cash_bank.all_balances.v1", [](Json&) {}, "passes"},
      {"no selections", "cash_bank.balances.v1", [](Json& r) { r.erase("selections"); }, "Missing balance details."},
      {"another report", "cash_bank.balances.v1", [](Json& r) { r["question_id"] = "cash.balances.v1"; }, "Balance scope changed."},
      {"the echo a day off", "cash_bank.balances.v1", [](Json& r) { r["selections"]["as_on"] = "20250330"; }, "Balance scope changed."},
      {"the reply's day off", "cash_bank.balances.v1", [](Json& r) { r["as_on"] = "20250330"; }, "Balance scope changed."},
      {"no tags", "cash_bank.balances.v1", [](Json& r) { r.erase("tags"); }, "Balance scope changed."},
      {"unavailable with its scope id", "cash_bank.balances.v1",
       [](Json& r) { r = Json{{"question_id", "cash_bank.balances.v1"}, {"as_on", kAsOn}, {"selections", r["selections"]}, {"tags", Json::object()}, {"state", "unavailable"}, {"scope_id", "cash_bank"}}; },
       "passes"},
      {"unavailable without its scope id", "cash_bank.balances.v1", [](Json& r) { r["state"] = "unavailable"; r.erase("scope_id"); },
       "Unavailable balance scope changed."},
      {"unavailable with another scope id", "cash_bank.balances.v1", [](Json& r) { r["state"] = "not_ready"; r["scope_id"] = "all"; },
       "Unavailable balance scope changed."},
      {"3.0 counts", "cash_bank.balances.v1", [](Json& r) { r["account_count"] = 3.0; }, "Invalid balance details."},
      {"a count as text", "cash_bank.balances.v1", [](Json& r) { r["groups"][1]["zero_count"] = "0"; }, "Invalid balance details."},
      {"a decimal text passes", "cash_bank.balances.v1", [](Json& r) { r["balance_amount"] = "125000.25"; }, "passes"},
      {"NaN", "cash_bank.balances.v1", [](Json& r) { r["balance_amount"] = "NaN"; }, "Missing balance."},
      {"a negative credit", "cash_bank.balances.v1", [](Json& r) { r["credit_amount"] = -1; }, "Invalid balance details."},
      {"a short history", "cash_bank.balances.v1", [](Json& r) { r["history"].erase(r["history"].size() - 1); }, "History scope changed."},
      {"an empty history", "cash_bank.balances.v1", [](Json& r) { r["groups"][0]["history"] = Json::array(); }, "History scope changed."},
      {"history not a list", "cash_bank.balances.v1", [](Json& r) { r["history"] = Json::object(); }, "Missing balance rows."},
      {"a day twice", "cash_bank.balances.v1", [](Json& r) { r["history"][1]["date"] = r["history"][0]["date"]; }, "History changed."},
      {"a day of seven digits", "cash_bank.balances.v1", [](Json& r) { r["history"][1]["date"] = "2024113"; }, "History changed."},
      {"fraction 1.2 in a row", "cash_bank.balances.v1", [](Json& r) { r["history"][2]["credit_fraction"] = 1.2; }, "Invalid chart."},
      {"fraction 1.2 in a combined group", "cash_bank.all_balances.v1", [](Json& r) { r["groups"][2]["credit_fraction"] = 1.2; },
       "Group chart changed."},
      {"a fraction of a per-group report unread", "cash_bank.balances.v1", [](Json& r) { r["groups"][0]["credit_fraction"] = 1.2; }, "passes"},
      {"no common scale", "bank.accounts_od_balances.v1", [](Json& r) { r.erase("group_chart_scale_amount"); }, "Missing balance."},
      {"groups not a list", "cash_bank.balances.v1", [](Json& r) { r["groups"] = Json::object(); }, "Missing balance rows."},
      {"a group not a map", "cash_bank.balances.v1", [](Json& r) { r["groups"][1] = "Cash"; }, "Missing balance details."},
      {"a group missing", "cash_bank.balances.v1", [](Json& r) { r["groups"].erase(1); }, "Group no longer available."},
      {"a group twice", "cash_bank.balances.v1", [](Json& r) { r["groups"][1] = r["groups"][0]; }, "Unexpected balance group."},
      {"a foreign group", "cash_bank.balances.v1",
       [](Json& r) {
         Json loans = r["groups"][2];
         loans["root_group"] = loans["label"] = "Secured Loans";
         r["groups"].push_back(loans);
       },
       "Unexpected balance group."},
      {"the overdraft group missing", "cash_bank.balances.v1", [](Json& r) { r["groups"].erase(2); }, "Group no longer available."},
      {"accounts not a list", "cash_bank.balances.v1", [](Json& r) { r["groups"][0]["accounts"] = nullptr; }, "Missing balance rows."},
      {"no drill request", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r).erase("drill_request"); }, "Missing balance details."},
      {"an account of another group", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["root_group"] = "Cash-in-Hand"; },
       "Account scope changed."},
      {"a side of another kind", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["direction"] = "Debit"; }, "Account scope changed."},
      {"an amount that does not read", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["display_amount"] = "1,000"; }, "Missing balance."},
      {"a negative amount", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["display_amount"] = -5; }, "Account scope changed."},
      {"a drill ending another day", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["drill_request"]["to_date"] = "20250330"; },
       "Account scope changed."},
      {"a drill of another ledger", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["drill_request"]["ledger_guid"] = "g-x"; },
       "Account scope changed."},
      {"another endpoint", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["drill_endpoint"] = "getFinalLedger"; }, "Account scope changed."},
      {"a drill from after to", "cash_bank.balances.v1", [&](Json& r) { bankAccount(r)["drill_request"]["from_date"] = "20250401"; },
       "Select a customer and a valid period."},
      {"a Dr nil row at the top", "cash_bank.balances.v1", [](Json& r) { r["zero_accounts"][0]["direction"] = "Dr"; }, "Nil account scope changed."},
      {"a Dr nil row in a group", "cash_bank.balances.v1", [](Json& r) { r["groups"][0]["zero_accounts"][0]["direction"] = "Dr"; }, "passes"},
      {"a nil row of a foreign group", "cash_bank.balances.v1", [](Json& r) { r["zero_accounts"][0]["root_group"] = "Secured Loans"; },
       "Nil account scope changed."},
      {"top zero rows missing", "cash_bank.balances.v1", [](Json& r) { r.erase("zero_accounts"); }, "Missing balance rows."},
  };
  for (const Case& c : cases) {
    Json r = reply(c.reportId);
    c.breakIt(r);
    EXPECT_EQ(sentenceOf(r, c.reportId), QString::fromUtf8(c.sentence)) << c.name;
  }
  // A report outside the six, and a focused group the reply does not hold.
  EXPECT_EQ(sentenceOf(reply(), "bank.everything.v1"), "Balance scope changed.");
  EXPECT_EQ(sentenceOf(reply("bank.accounts_balance.v1"), "bank.accounts_balance.v1", QStringLiteral("Bank OD A/c")),
            "Group no longer available.");
  EXPECT_EQ(sentenceOf(reply(), "cash_bank.balances.v1", QStringLiteral("Bank OD A/c")), "passes");
  EXPECT_EQ(sentenceOf(reply(), "cash_bank.balances.v1", QStringLiteral("Cash-in-Hand")), "passes");
}

class BalanceChecksScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    rpc.answer = [this](const QString&, const Json& p) {
      Json r = answer;
      const std::string asOn = json::toStd(json::textOf(p, "as_on"));
      r["as_on"] = asOn;
      r["selections"]["as_on"] = asOn;
      return r;
    };
  }
  BankGroupBalancesServices services() {
    BankGroupBalancesServices s;
    s.open = [this](const QString& id, const QVariantMap& p) { opened.emplace_back(id, p); };
    s.pickAsOn = picker;
    return s;
  }
  BankGroupBalancesScreenState::Inputs inputs(const QString& reportId = QStringLiteral("cash_bank.balances.v1")) {
    return {reportId, QString::fromLatin1(kCompany), QStringLiteral("SAHYADRI TRADING"), QString::fromLatin1(kAsOn), {}, route, false, nullptr};
  }
  Json answer = reply();
  ScriptedRoute rpc;
  CallRoutePtr route = rpc.route();
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
  std::vector<std::pair<QString, QVariantMap>> opened;
};

TEST_F(BalanceChecksScreen, AReplyInHandOfAnotherDayReadsTheSameDayReadsNothing) {
  // A reply for the same day and report shows at once, with no call.
  BankGroupBalancesScreenState inHand;
  inHand.setServices(services());
  inHand.setShown(true);
  auto in = inputs();
  in.group = QStringLiteral("Bank Accounts");
  in.initialReply = std::make_shared<const Json>(reply());
  inHand.open(in);
  EXPECT_EQ(inHand.status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(rpc.calls.empty());
  EXPECT_EQ(inHand.view(), BankGroupBalancesScreenState::View::Focused);
  EXPECT_EQ(inHand.title(), "Bank Accounts");

  // One read for another day fails the checks: the screen reads instead.
  Json other = reply();
  other["as_on"] = "20250330";
  other["selections"]["as_on"] = "20250330";
  BankGroupBalancesScreenState s;
  s.setServices(services());
  s.setShown(true);
  in.initialReply = std::make_shared<const Json>(other);
  s.open(in);
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "cash_bank.balances.v1"}, {"company_guid", kCompany}, {"as_on", kAsOn}}));

  // The same day picked again reads nothing; another day reads, keeping the expanded groups.
  BankGroupBalancesScreenState perGroup;
  perGroup.setServices(services());
  perGroup.setShown(true);
  perGroup.open(inputs());
  ASSERT_TRUE(settled(perGroup));
  perGroup.toggleGroup(QStringLiteral("Cash-in-Hand"));
  picker->day = QString::fromLatin1(kAsOn);
  run(perGroup.changeDateFlow());
  EXPECT_EQ(rpc.calls.size(), 2u);
  picker->day = QStringLiteral("20241231");
  run(perGroup.changeDateFlow());
  ASSERT_TRUE(settled(perGroup));
  EXPECT_EQ(perGroup.status(), ScreenState::Status::Failed);  // the answer's history ends on another day
  EXPECT_EQ(perGroup.errorText(), "Balances could not be loaded. Retry");
  EXPECT_EQ(json::textOf(rpc.calls.back().second, "as_on"), "20241231");
  EXPECT_TRUE(perGroup.expandedGroups().contains(QStringLiteral("Cash-in-Hand")));

  // The same inputs read nothing; new ones (another call) collapse the groups and read again.
  const size_t before = rpc.calls.size();
  perGroup.open(inputs());
  EXPECT_EQ(rpc.calls.size(), before);
  route = rpc.route();
  perGroup.open(inputs());
  EXPECT_EQ(rpc.calls.size(), before + 1);
  EXPECT_TRUE(perGroup.expandedGroups().isEmpty());
  ASSERT_TRUE(settled(perGroup));
  perGroup.open(inputs());
  EXPECT_EQ(rpc.calls.size(), before + 1);
}

std::vector<BankBalanceRow> rowsOf(BankGroupBalancesScreenState& s) { return s.bodyRows(); }
const BankBalanceRow* rowKeyed(const std::vector<BankBalanceRow>& rows, const QString& key) {
  for (const BankBalanceRow& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

TEST_F(BalanceChecksScreen, BalanceViews) {
  EXPECT_EQ(bank_balances::accountsLine(1), "1 account");
  EXPECT_EQ(bank_balances::accountsLine(0), "0 accounts");
  EXPECT_EQ(bank_balances::accountsLine(2), "2 accounts");
  // Only credit: nothing held and some credit standing. A balance beside the credit, of either sign, is not.
  const std::tuple<double, double, bool> credits[] = {
      {0, 5000, true}, {0, 0, false}, {1200, 5000, false}, {-300, 5000, false}, {0, -5000, false}};
  for (const auto& [balance, credit, only] : credits)
    EXPECT_EQ(bank_balances::onlyCredit(balance, credit), only) << balance << " " << credit;
  EXPECT_TRUE(bank_balances::pairInline(320, 1.4));
  EXPECT_FALSE(bank_balances::pairInline(319, 1.0));
  EXPECT_FALSE(bank_balances::pairInline(400, 1.5));

  // A credit-only card, "Cr" rows and a group snapshot that opens with the reply in hand.
  answer = reply("bank.od_balances.v1");
  answer["balance_amount"] = 0;
  answer["credit_amount"] = 5000;
  answer["groups"][0]["account_count"] = 1;
  answer["zero_accounts"] = Json::array();
  answer["zero_count"] = 0;
  BankGroupBalancesScreenState od;
  od.setServices(services());
  od.setShown(true);
  od.open(inputs(QStringLiteral("bank.od_balances.v1")));
  ASSERT_TRUE(settled(od));
  ASSERT_EQ(od.status(), ScreenState::Status::Loaded) << od.errorText().toStdString();
  EXPECT_EQ(od.view(), BankGroupBalancesScreenState::View::PerGroup);
  EXPECT_EQ(od.summary().caption, "Credit balances");
  EXPECT_EQ(od.summary().exact, "₹5,000.00");
  EXPECT_EQ(od.summary().creditShown, false);
  const BankBalanceRow* card = rowKeyed(od.bodyRows(), QStringLiteral("group-Bank OD A/c"));
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->onlyCredit);
  EXPECT_FALSE(card->creditPair);
  EXPECT_EQ(card->line, "1 account");
  od.toggleGroup(QStringLiteral("Bank OD A/c"));
  const BankBalanceRow* cr = rowKeyed(od.bodyRows(), QStringLiteral("ledger-g-od"));
  ASSERT_TRUE(cr);
  EXPECT_TRUE(cr->credit);
  EXPECT_EQ(cr->amount, "₹5,000.00");
  ASSERT_TRUE(rowKeyed(od.bodyRows(), QStringLiteral("snapshot-Bank OD A/c")));
  EXPECT_FALSE(rowKeyed(od.bodyRows(), QStringLiteral("zeros-Bank OD A/c")));  // no zero balances, no tile
  const size_t calls = rpc.calls.size();
  od.openGroup(QStringLiteral("Bank OD A/c"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::bankGroupBalances);
  EXPECT_EQ(opened[0].second.value("group"), "Bank OD A/c");
  BankGroupBalancesScreenState focused;
  focused.setServices(services());
  focused.setShown(true);
  focused.open(opened[0].second);
  EXPECT_EQ(rpc.calls.size(), calls);  // "Open group snapshot" with no call
  EXPECT_EQ(focused.view(), BankGroupBalancesScreenState::View::Focused);

  // An account's ledger snapshot with its scope.
  od.openLedger(QStringLiteral("g-od"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].first, ScreenIds::cashBankLedgerSnapshot);
  EXPECT_EQ(opened[1].second.value("ledgerGuid"), "g-od");
  EXPECT_EQ(opened[1].second.value("fromDate"), kFrom);
  EXPECT_EQ(opened[1].second.value("toDate"), kAsOn);
  EXPECT_EQ(opened[1].second.value("ledgerName"), "SBI CC");

  // The combined view: a group at zero shows its zero amount and no caption; bars at 0 and 1; the day sheet.
  answer = reply("cash_bank.all_balances.v1");
  answer["groups"][1]["balance_amount"] = 0;
  answer["groups"][1]["credit_amount"] = 0;
  answer["groups"][0]["credit_amount"] = "300.00";
  answer["groups"][0]["balance_fraction"] = 1;
  BankGroupBalancesScreenState all;
  all.setServices(services());
  all.setShown(true);
  all.open(inputs(QStringLiteral("cash_bank.all_balances.v1")));
  ASSERT_TRUE(settled(all));
  ASSERT_EQ(all.view(), BankGroupBalancesScreenState::View::Combined) << all.errorText().toStdString();
  const std::vector<BankBalanceRow> rows = rowsOf(all);
  const BankBalanceRow* bank = rowKeyed(rows, QStringLiteral("group-Bank Accounts"));
  const BankBalanceRow* zero = rowKeyed(rows, QStringLiteral("group-Cash-in-Hand"));
  const BankBalanceRow* credit = rowKeyed(rows, QStringLiteral("group-Bank OD A/c"));
  ASSERT_TRUE(bank && zero && credit);
  EXPECT_TRUE(bank->heldCaption && bank->balanceShown && bank->creditShown);
  EXPECT_EQ(bank->balanceFraction, 1);
  EXPECT_TRUE(zero->balanceShown);
  EXPECT_FALSE(zero->heldCaption || zero->creditShown);
  EXPECT_EQ(zero->balanceExact, "₹0.00");
  EXPECT_FALSE(credit->balanceShown);
  EXPECT_TRUE(credit->creditShown);
  EXPECT_EQ(credit->creditFraction, 0);
  EXPECT_EQ(all.hero().heldExact, "₹1,25,000.25");
  ASSERT_TRUE(rowKeyed(rows, QStringLiteral("combined-history")));
  ASSERT_TRUE(rowKeyed(rows, QStringLiteral("combined-zeros")));
  EXPECT_EQ(rowKeyed(rows, QStringLiteral("combined-zeros"))->line, "1 account");
  all.toggleTile(QStringLiteral("combined-zeros"));
  EXPECT_TRUE(rowKeyed(all.bodyRows(), QStringLiteral("ledger-g-axis")));
  all.openDay(QStringLiteral("Bank Accounts"));
  EXPECT_EQ(all.daySheet().date, "31-Mar-2025");
  EXPECT_EQ(all.daySheet().held, "₹1,06,749.75");
  EXPECT_EQ(all.daySheet().credit, "₹300.00");

  // Unavailable: the reason or the fixed sentence, and "Change" still reads.
  answer = Json{{"question_id", "cash_bank.balances.v1"}, {"as_on", kAsOn}, {"scope_id", "cash_bank"},
                {"selections", {{"company_guid", kCompany}, {"as_on", kAsOn}}}, {"tags", Json::object()}, {"state", "unavailable"}};
  BankGroupBalancesScreenState off;
  off.setServices(services());
  off.setShown(true);
  off.open(inputs());
  ASSERT_TRUE(settled(off));
  EXPECT_EQ(off.view(), BankGroupBalancesScreenState::View::Unavailable);
  EXPECT_EQ(off.unavailableText(), "Balances are unavailable for this date.");
  EXPECT_TRUE(off.bodyRows().empty());
  picker->day = QStringLiteral("20250228");
  const size_t offCalls = rpc.calls.size();
  run(off.changeDateFlow());
  EXPECT_EQ(rpc.calls.size(), offCalls + 1);
}

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/BankGroupBalancesScreen.qml"));

void tap(QmlHarness& h, QQuickItem* item) {
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(std::min(20.0, item->width() / 2), item->height() / 2)).toPoint());
  h.settleLayout();
}

TEST_F(BalanceChecksScreen, BalanceViewsDrawn) {
  for (const char* reportId : {"cash_bank.balances.v1", "cash_bank.all_balances.v1"})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          answer = reply(reportId);
          applyLook(dark, scale);
          opened.clear();
          QmlHarness h;
          h.stepAnimations();
          QObject* root = h.load(kView,
                                 {{QStringLiteral("reportId"), QString::fromLatin1(reportId)},
                                  {QStringLiteral("companyGuid"), kCompany},
                                  {QStringLiteral("companyName"), QStringLiteral("SAHYADRI TRADING AND CO")},
                                  {QStringLiteral("asOn"), QString::fromLatin1(kAsOn)},
                                  {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                                 size, [this](QObject* s) { qobject_cast<BankGroupBalancesScreenState*>(s)->setServices(services()); });
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), QStringLiteral("bankBalancesBody")) != nullptr; }));
          QQuickItem* groupItem = firstShownNamed(h.window()->contentItem(), QStringLiteral("group-Bank Accounts"));
          ASSERT_TRUE(groupItem) << reportId;
          tap(h, groupItem);
          QQuickItem* ledger = firstShownNamed(h.window()->contentItem(), QStringLiteral("ledger-g-hdfc"));
          ASSERT_TRUE(ledger) << reportId;
          const QString name = QStringLiteral("bank_balances_%1_%2x%3_%4_%5")
                                   .arg(QString::fromLatin1(reportId).section('.', 0, 1).replace('.', '_'))
                                   .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
          h.savePng(name);
          tap(h, ledger);
          ASSERT_EQ(opened.size(), 1u);
          EXPECT_EQ(opened[0].first, ScreenIds::cashBankLedgerSnapshot);
          if (QString::fromLatin1(reportId) == QLatin1String("cash_bank.all_balances.v1")) {
            QQuickItem* bars = firstShownNamed(h.window()->contentItem(), QStringLiteral("group-chart-Bank Accounts"));
            ASSERT_TRUE(bars);
            EXPECT_FALSE(firstShownNamed(h.window()->contentItem(), QStringLiteral("group-credit_fraction-Bank Accounts")));  // 0: no bar
            tap(h, bars);
            EXPECT_TRUE(firstShownNamed(h.window()->contentItem(), QStringLiteral("bankBalancesDaySheet")));
            h.savePng(name + QStringLiteral("_day"));
          }
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST_F(BalanceChecksScreen, FailedPageRetries) {
  answer = reply();
  answer["groups"].erase(1);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(h.load(kView,
                     {{QStringLiteral("reportId"), QStringLiteral("cash_bank.balances.v1")}, {QStringLiteral("companyGuid"), kCompany},
                      {QStringLiteral("asOn"), QString::fromLatin1(kAsOn)}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                     QSize(390, 844), [this](QObject* s) { qobject_cast<BankGroupBalancesScreenState*>(s)->setServices(services()); }));
  ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), QStringLiteral("bankBalancesRetry")) != nullptr; }));
  answer = reply();
  tap(h, firstShownNamed(h.window()->contentItem(), QStringLiteral("bankBalancesRetry")));
  ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), QStringLiteral("bankBalancesBody")) != nullptr; }));
  EXPECT_EQ(rpc.calls.size(), 2u);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace balance_cases_test
