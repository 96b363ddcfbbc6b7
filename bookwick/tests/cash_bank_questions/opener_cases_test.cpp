// Every opener of the cash and bank answers sends the names the screens read: the home cash-on-hand card,
// the question router's properties and a screen opening itself for one group.
#include "final/question_bank/cash_bank/bank_balance_position_screen.h"
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"
#include "kits/report/story_value.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qt_print.h"

#include <QTest>
#include <gtest/gtest.h>

namespace opener_cases_test {

using namespace cash_bank_question_fixtures;

// Runs in two passes. The first collects openings as pairs of screen id and property map, one from
// the real card and the rest written out as the openers send them. The second gives each map to
// the matching screen state and reads the request the route recorded. A new opener needs an entry
// in the list, a higher expected count and, for a new screen id, its own branch in the loop.
TEST(OpenerCases, EveryOpenerReachesTheInputsItMeans) {
  // The answer function throws on every call, so no screen here ever gets a reply. The test needs
  // only the recorded name and parameters of each request, which are there even though the call
  // fails.
  ScriptedRoute rpc{[](const QString&, const Json&) -> Json { throw std::runtime_error("not answered"); }, {}};
  const CallRoutePtr route = rpc.route();
  std::vector<std::pair<QString, QVariantMap>> opened;
  const auto capture = [&](const QString& id, const QVariantMap& p) { opened.emplace_back(id, p); };

  // The home cash-on-hand card opens the combined balances on its day.
  CashOnHandCardState card;
  // The route, the open callback, the shown flag and the inputs are all set before openFull, which
  // must leave exactly one entry in the list. That entry becomes opened[0], checked below.
  card.setRpc(route);
  card.setOpen(capture);
  card.setShown(true);
  card.setInputs(QString::fromLatin1(kCompany), QStringLiteral("Sahyadri"), QStringLiteral("20250331"), 0);
  card.openFull();
  // The question router's properties, as its handlers make them (company(), withCall(), the keys they add).
  const QVariant call = QVariant::fromValue(route);
  // The route travels inside a QVariant as a CallRoutePtr. If a screen looked for it under another
  // key or type, rpc would record nothing and the size checks below would stop the test.
  opened.emplace_back(ScreenIds::bankGroupBalances, QVariantMap{{"companyGuid", kCompany}, {"companyName", "Sahyadri"}, {"call", call},
                                                                {"reportId", "cash_bank.balances.v1"}, {"asOn", "20250331"}, {"periodApi", true}});
  opened.emplace_back(ScreenIds::bankBalancePosition,
                      QVariantMap{{"companyGuid", kCompany}, {"companyName", "Sahyadri"}, {"call", call}, {"asOn", "20250331"}});
  opened.emplace_back(ScreenIds::bankMonthlyMovement, QVariantMap{{"companyGuid", kCompany}, {"companyName", "Sahyadri"}, {"call", call},
                                                                  {"fromYmd", "20240401"}, {"toYmd", "20250331"}, {"cash", true}});
  // The summary from the router for its period (the home report's month tap sends the same names: its own test).
  opened.emplace_back(ScreenIds::cashBankPeriodSummary, QVariantMap{{"companyGuid", kCompany}, {"companyName", "Sahyadri"}, {"call", call},
                                                                    {"fromYmd", "20240401"}, {"toYmd", "20250331"}});
  // The counterparty answer: the router's party question (its cashBankCounterpartyInputs), the home card's
  // "Who paid us?" with a party row, and the summary's "View receipts" with its scope fixed.
  const QVariant paidOut = QVariant::fromValue(std::make_shared<const Json>(Json{{"side", "out"}}));
  // The defaults hold a shared Json with side = out. The loop expects that value in the request,
  // so it proves that the object is unpacked and merged, not just carried along.
  opened.emplace_back(ScreenIds::cashBankCounterparty,
                      QVariantMap{{"companyGuid", kCompany}, {"companyName", "Sahyadri"}, {"call", call}, {"fromYmd", "20240401"},
                                  {"toYmd", "20250331"}, {"listingId", "cash_bank.party_paid.v1"}, {"wording", "Whom did we pay?"},
                                  {"basisLine", "By party."}, {"destination", "cash_bank_party_period"}, {"defaults", paidOut},
                                  {"showFilters", true}, {"partyGuid", "g-1"}, {"partyName", "Acme"}, {"pickParty", true}});
  // This opening has a partyGuid but a different destination from the one above, so the screen
  // must filter by the party without going into party mode.
  opened.emplace_back(ScreenIds::cashBankCounterparty,
                      QVariantMap{{"listingId", "cash_bank.received.all.v1"}, {"wording", "Who paid us?"}, {"basisLine", "By party."},
                                  {"destination", "cash_bank_counterparties"}, {"companyGuid", kCompany}, {"companyName", "Sahyadri"},
                                  {"fromYmd", "20240401"}, {"toYmd", "20250331"}, {"moneyScope", "bank"}, {"showFilters", true},
                                  {"call", call}, {"partyGuid", "g-2"}, {"partyName", "Beta"}});
  // The period ends on 20240430 while the other counterparty openings end on 20250331. The loop
  // compares to_date with the map's own toYmd, so a fixed year end would show up here.
  opened.emplace_back(ScreenIds::cashBankCounterparty,
                      QVariantMap{{"listingId", "cash_bank.received.all.v1"}, {"wording", "Who paid us?"}, {"basisLine", "By party."},
                                  {"destination", "cash_bank_counterparties"}, {"companyGuid", kCompany}, {"companyName", "Sahyadri"},
                                  {"fromYmd", "20240401"}, {"toYmd", "20240430"}, {"moneyScope", "account"},
                                  {"moneyLedgerGuid", "g-hdfc"}, {"periodApi", true}, {"call", call}, {"showFilters", false}});
  // One opening from the card and seven written out make 8. The assertion stops the test before
  // opened[0] is read from a list that may be empty.
  ASSERT_EQ(opened.size(), 8u);
  EXPECT_EQ(opened[0].first, ScreenIds::bankGroupBalances);

  for (const auto& [id, p] : opened) {
    // The route is shared by all the openings, so its record is emptied first; otherwise the
    // checks for exactly one call would count earlier screens' reads.
    rpc.calls.clear();
    if (id == ScreenIds::bankGroupBalances) {
      BankGroupBalancesScreenState s;
      BankGroupBalancesServices services;
      services.open = capture;
      s.setServices(services);
      s.open(p);
      EXPECT_EQ(s.asOn(), "20250331") << p.value("reportId").toString().toStdString();
      // The card sends no call (the cloud's); the router's reaches the screen's read.
      if (p.contains("call")) {
        ASSERT_EQ(rpc.calls.size(), 1u);
        EXPECT_EQ(json::textOf(rpc.calls[0].second, "as_on"), "20250331");
        EXPECT_EQ(json::textOf(rpc.calls[0].second, "report_id"), "cash_bank.balances.v1");
      }
    } else if (id == ScreenIds::bankBalancePosition) {
      BankBalancePositionScreenState s;
      s.open(p);
      ASSERT_EQ(rpc.calls.size(), 1u);
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "as_on"), "20250331");
    } else if (id == ScreenIds::cashBankCounterparty) {
      CashBankCounterpartyScreenState s;
      s.open(p);
      ASSERT_EQ(rpc.calls.size(), 1u);
      const Json& sent = rpc.calls[0].second;
      EXPECT_EQ(json::textOf(sent, "report_id"), p.value("listingId").toString());
      EXPECT_EQ(json::textOf(sent, "from_date"), "20240401");
      EXPECT_EQ(json::textOf(sent, "to_date"), p.value("toYmd").toString());
      // The destination decides the mode: cash_bank_party_period gives party mode,
      // cash_bank_counterparties the plain list. Within the plain list, showFilters separates the
      // bank opening from the one fixed to a single account.
      const bool party = p.value("destination") == "cash_bank_party_period";
      EXPECT_EQ(s.partyMode(), party);
      if (party) {
        EXPECT_EQ(json::textOf(sent, "side"), "out") << "the listing's defaults reach the request";
        EXPECT_EQ(s.title(), "Payments to a party");
        EXPECT_EQ(json::textOf(sent, "counter_ledger_guid"), "g-1");
      } else if (p.value("showFilters").toBool()) {
        EXPECT_EQ(json::textOf(sent, "money_scope"), "bank");
        EXPECT_EQ(json::textOf(sent, "counter_ledger_guid"), "g-2");
      } else {
        EXPECT_EQ(json::textOf(sent, "money_scope"), "account");
        EXPECT_EQ(json::textOf(sent, "money_ledger_guid"), "g-hdfc");
      }
    } else if (id == ScreenIds::cashBankPeriodSummary) {
      CashBankPeriodSummaryScreenState s;
      s.setServices({});
      s.open(p);
      ASSERT_EQ(rpc.calls.size(), 1u);
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "report_id"), "cash_bank.period_summary.v1");
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "from_date"), "20240401");
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "to_date"), "20250331");
    } else {
      // Any id without a branch of its own lands here. At present that is only the monthly
      // movement, and another screen's map would be checked against the wrong report id.
      BankMonthlyMovementScreenState s;
      s.open(p);
      ASSERT_EQ(rpc.calls.size(), 1u);
      // The map names no report. It carries cash = true, and the cash report is the one that must
      // be asked for.
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "report_id"), "cash.monthly_movement.v1");
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "from_date"), "20240401");
      EXPECT_EQ(json::textOf(rpc.calls[0].second, "to_date"), "20250331");
    }
  }
}

}  // namespace opener_cases_test
