/*
 * Builds the JSON replies that the cash and bank tests feed to the states, all for one company and
 * the year from April 2024 to March 2025. A balance reply is put together from history rows,
 * groups and accounts, a movement reply from months. The figures agree with one another, and the
 * fields a state compares with its request repeat the same constants, so an unedited reply passes
 * the checks. Nothing is shared between calls: a builder returns a fresh value that a test may
 * edit freely.
 */
#pragma once
// Sound replies of the cash and bank reads, for the tests to break one rule at a time.
#include "core/call_route.h"
#include "core/json.h"
#include "tests/support/answering_route.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace cash_bank_fixtures {

inline const char* const kCompany = "c0a1b2c3-0000-4000-8000-00000000c0de";
// Dates travel as yyyyMMdd text, whose alphabetical order is also the order of the days.
inline const char* const kFrom = "20240401";
inline const char* const kTo = "20250331";

// Gives five rows, oldest first, ending on `last`. For 20250331 the first is four months back,
// 20241130, because addMonths() falls back to the last day of a shorter month. The closing row has
// its balance as text and the others as numbers, so both forms get read.
inline Json historyRows(const std::string& last) {
  Json h = Json::array();
  const QDate lastDay = QDate::fromString(QString::fromStdString(last), QStringLiteral("yyyyMMdd"));
  for (int i = 0; i < 4; ++i)
    h.push_back({{"date", lastDay.addMonths(i - 4).toString(QStringLiteral("yyyyMMdd")).toStdString()}, {"balance_amount", 100000 + i * 1000}, {"credit_amount", 2000},
                 {"balance_fraction", 0.8 + i * 0.05}, {"credit_fraction", 0.02}});
  h.push_back({{"date", last}, {"balance_amount", "125000.50"}, {"credit_amount", 2500}, {"balance_fraction", 1}, {"credit_fraction", 0.02}});
  return h;
}

// The GUID is written twice, on the account and in its drill request, and a test that changes one
// must change the other or it breaks a second rule. A null direction leaves the key out, as for an
// account with no balance.
inline Json account(const std::string& guid, const std::string& name, const std::string& root, double amount,
                    const char* direction, const std::string& to = kTo) {
  Json a{{"ledger_guid", guid}, {"ledger_name", name}, {"root_group", root}};
  if (direction) a["direction"] = direction;
  a["display_amount"] = amount;
  a["drill_endpoint"] = "getFinalCashBankLedger";
  a["drill_request"] = {{"company_guid", kCompany}, {"ledger_guid", guid}, {"from_date", kFrom}, {"to_date", to}};
  return a;
}

inline Json group(const std::string& root, Json accounts, Json zero = Json::array()) {
  // The count covers both lists and has to stand before the moves: a braced list is evaluated left
  // to right, and after std::move the sizes would no longer be those passed in.
  return {{"root_group", root}, {"label", root}, {"account_count", std::int64_t(accounts.size() + zero.size())},
          {"accounts", std::move(accounts)}, {"zero_accounts", std::move(zero)}};
}

// `asOn` dates the answer, its selections and its history, while the drill requests keep ending on
// kTo. The balance is the cash and the first bank account together: 18250.75 + 106749.75 =
// 125000.50.
inline Json balanceAnswer(const std::string& questionId = "cash_bank.all_balances.v1", const std::string& scopeId = "all",
                          const std::string& asOn = kTo) {
  return Json{{"question_id", questionId},
              {"scope_id", scopeId},
              {"selections", {{"company_guid", kCompany}, {"as_on", asOn}}},
              {"as_on", asOn},
              {"tags", Json::object()},
              {"state", "available"},
              {"account_count", 4},
              {"balance_amount", 125000.5},
              {"credit_amount", "2500.00"},
              {"history", historyRows(asOn)},
              {"groups",
               Json::array({group("Cash-in-Hand", Json::array({account("g-cash", "Cash", "Cash-in-Hand", 18250.75, "Dr")})),
                            group("Bank Accounts", Json::array({account("g-hdfc", "HDFC BANK A/C 50100012345", "Bank Accounts", 106749.75, "Dr")})),
                            group("Bank OD A/c", Json::array({account("g-od", "State Bank of India CC", "Bank OD A/c", 2500, "Cr"),
                                                              account("g-od2", "Axis OD", "Bank OD A/c", 300, "Dr")}))})},
              {"field_info", {{"balance_amount", "Money held."}}}};
}

// The fractions are taken as given and not worked out from the amounts, so a caller must keep them
// in step with the chart's scale.
inline Json month(const std::string& key, const std::string& from, const std::string& to, double in, double out, double fin,
                  double fout) {
  return {{"month", key}, {"from_date", from}, {"to_date", to}, {"state", "available"}, {"money_in", in},
          {"money_out", out}, {"money_in_fraction", fin}, {"money_out_fraction", fout}};
}

// `count` months from April 2024.
inline Json flowAnswer(int count = 12) {
  Json months = Json::array();
  for (int i = 0; i < count; ++i) {
    // Months past December roll into the next year: i = 9 gives m = 13, which is January 2025.
    const int m = 4 + i, y = m > 12 ? 2025 : 2024, mm = m > 12 ? m - 12 : m;
    const QDate first(y, mm, 1);
    const std::string key = first.toString(QStringLiteral("yyyy-MM")).toStdString();
    const std::string from = first.toString(QStringLiteral("yyyyMMdd")).toStdString();
    // Every month ends on its 28th, a day February has too. With twelve months the last ends on
    // 20250328, inside the period.
    const std::string to = first.addDays(27).toString(QStringLiteral("yyyyMMdd")).toStdString();
    // The amounts cycle so that neighbouring months differ. Money in peaks at 40000 + 5000 × 4 =
    // 60000, which equals chart_max, so its fraction reaches 1 and never passes it.
    months.push_back(month(key, from, to, 40000 + 5000 * (i % 5), 30000 + 4000 * (i % 4), (40000 + 5000 * (i % 5)) / 60000.0,
                           (30000 + 4000 * (i % 4)) / 60000.0));
  }
  return Json{{"question_id", "cash_bank.period_summary.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", kFrom}, {"to_date", kTo}, {"money_scope", "all"}, {"money_ledger_guid", nullptr}}},
              {"tags", Json::object()},
              {"field_info", {{"money_in", "Received."}}},
              {"state", "available"},
              {"chart_max", 60000},
              {"months", std::move(months)}};
}

// A call route that answers from a function and counts the calls.
using ScriptedRoute = AnsweringRoute;

}  // namespace cash_bank_fixtures
