// The monthly bank and cash movement answers ("bank.monthly_movement.v1", "cash.monthly_movement.v1"): each
// month's money in and out on the scope's ledgers, the part of a voucher met by the company's other cash and
// bank ledgers counted as transfers. By SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <cstdlib>

namespace cash_bank_movement {

using namespace cash_bank_rows;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;

// Every line of the period's counting vouchers that touch a ledger of the scope: 's' a scope ledger's line,
// 'm' another cash or bank ledger's, 'o' any other.
const char* const kLinesSql =
    "WITH scope AS (SELECT jsonb_array_elements_text($2::jsonb) AS name),"
    " money AS (SELECT jsonb_array_elements_text($5::jsonb) AS name),"
    " v AS (SELECT key, voucher_day AS date FROM books_counting_vouchers($1, $3, $4))"
    " SELECT l.scope, v.date, coalesce(l.line_paise, 0)::text,"
    "   CASE WHEN l.line_ledger IN (SELECT name FROM scope) THEN 's'"
    "        WHEN l.line_ledger IN (SELECT name FROM money) THEN 'm' ELSE 'o' END"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN v ON v.key = l.scope"
    " WHERE l.scope IN (SELECT m.scope FROM books_stored($1, 'voucher_ledger_entries') m WHERE m.line_ledger IS NOT"
    " NULL AND m.line_ledger IN (SELECT name FROM scope))"
    " ORDER BY v.date, l.scope, l.id";

// Splits the paise into rupees and a two-digit remainder: -1205 has the magnitude 1205, whose
// remainder 5 is padded to "05", giving "-12.05".
std::string moneyText(std::int64_t p) {
  const bool negative = p < 0;
  // The magnitude is taken in unsigned arithmetic, because negating the smallest 64-bit value as a
  // signed number would overflow.
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  std::string paise = std::to_string(a % 100);
  if (paise.size() < 2) paise = "0" + paise;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + paise;
}

// Sums in paise. The in and out fields leave transfers out, so a receipt that is part transfer is
// split between in and transfersIn and counted once.
struct Figures {
  std::int64_t in = 0, out = 0, transfersIn = 0, transfersOut = 0;
  void add(const Figures& f) { in += f.in, out += f.out, transfersIn += f.transfersIn, transfersOut += f.transfersOut; }
  // Writes the same keys into a month's row and into the whole answer. Net ignores transfers,
  // while no_movement needs all four sums to be zero, so a month with transfers alone still counts
  // as having movement.
  void into(Json& j) const {
    j["money_in"] = moneyText(in);
    j["money_out"] = moneyText(out);
    j["net"] = moneyText(in - out);
    j["transfers_in"] = moneyText(transfersIn);
    j["transfers_out"] = moneyText(transfersOut);
    j["no_movement"] = in == 0 && out == 0 && transfersIn == 0 && transfersOut == 0;
  }
};

// One voucher's effect: money into the scope is a debit to its ledgers; of it, what the other cash and bank
// ledgers gave is a transfer in (and the other way round for money out).
Figures voucherFigures(std::int64_t scopeNet, std::int64_t otherMoney) {
  // Debits are negative. A scope net of -100000 with +30000 on the other money ledgers gives 30000
  // transferred in and 70000 received from outside. A net of zero leaves every figure at zero, as
  // when both sides of a transfer lie in the scope.
  Figures f;
  if (scopeNet < 0) {
    // The outer bound keeps a transfer from exceeding what the scope itself received. The inner
    // one ignores other money ledgers that were debited too, since they gave nothing to the scope.
    f.transfersIn = std::min(-scopeNet, std::max<std::int64_t>(otherMoney, 0));
    f.in = -scopeNet - f.transfersIn;
  } else if (scopeNet > 0) {
    // The mirror case: a scope net of 80000 with -50000 on the other money ledgers gives 50000
    // transferred out and 30000 paid outside.
    f.transfersOut = std::min(scopeNet, std::max<std::int64_t>(-otherMoney, 0));
    f.out = scopeNet - f.transfersOut;
  }
  return f;
}

Json presentation(bool cash) {
  const std::string money = cash ? "cash" : "bank", Money = cash ? "Cash" : "Bank";
  return Json{{"title", "Monthly " + money + " movement"},
              {"summary_label", Money + " movement in the period"},
              {"basis", "Receipts and payments on the " + money + " ledgers; transfers with the other cash and bank ledgers apart."},
              {"net_note", "Net is money in less money out, transfers left out."},
              {"money_in_label", "Money in"},
              {"money_out_label", "Money out"},
              {"net_label", "Net"},
              {"transfers_in_label", "Transfers in"},
              {"transfers_out_label", "Transfers out"},
              {"months_label", "By month"}};
}

}  // namespace cash_bank_movement

namespace cash_bank_rows {

using stored_rows::TextRow;
using stored_rows::textRows;

// Folds the ordered lines into one entry per voucher. It relies on the query's order by day,
// voucher and line, which keeps a voucher's lines together; scattered lines would yield several
// partial entries.
std::vector<VoucherMoney> voucherMoney(pg_conn* conn, const std::string& company, const std::vector<MoneyLedger>& scope,
                                       const std::vector<MoneyLedger>& money, const std::string& from, const std::string& to) {
  std::vector<VoucherMoney> out;
  // With no scope ledger no voucher can qualify, so the query is not run.
  if (scope.empty()) return out;
  std::string voucher, date;
  std::int64_t scopeNet = 0, other = 0;
  // Closes the voucher gathered so far. The empty key stands for "no line read yet", so the first
  // change of key adds nothing.
  const auto flush = [&] {
    if (voucher.empty()) return;
    const cash_bank_movement::Figures f = cash_bank_movement::voucherFigures(scopeNet, other);
    out.push_back({date, f.in, f.out, f.transfersIn, f.transfersOut});
  };
  // The values bind in order to $1 to $5: company, scope names, first day, last day, all money
  // names. The money names may include the scope's own; the query tests the scope first, so such a
  // line is marked 's' and not also 'm'.
  for (const TextRow& r : textRows(conn, cash_bank_movement::kLinesSql,
                                   {company, json::toStd(QString::fromUtf8(json::dump(namesJson(scope)))), from, to,
                                    json::toStd(QString::fromUtf8(json::dump(namesJson(money))))})) {
    if (r[0].value_or("") != voucher) {
      flush();
      voucher = r[0].value_or("");
      date = r[1].value_or("");
      scopeNet = other = 0;
    }
    const std::int64_t paise = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
    const std::string kind = r[3].value_or("");
    // Lines of kind 'o' are passed over: the voucher's outside part is what remains of the scope's
    // net after the transfer is taken off.
    if (kind == "s") scopeNet += paise;
    else if (kind == "m") other += paise;
  }
  // The loop flushes only when the key changes, so the last voucher has to be closed here or it
  // would be lost.
  flush();
  return out;
}

}  // namespace cash_bank_rows

namespace cloud_standin {

// Checks the period, builds one bucket per calendar month, drops each voucher's split into its
// bucket, then writes the rows, the totals and how far the books cover the period. Any report id
// but the cash one is answered for the bank groups.
Json cashBankMonthlyMovement(pg_conn* conn, const Json& request, const CashBankSwitches& switches) {
  namespace cbm = cash_bank_movement;
  using namespace cash_bank_rows;
  const std::string reportId = json::toStd(json::textOf(request, "report_id"));
  const bool cash = reportId == "cash.monthly_movement.v1";
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string from = ymdField(request, "from_date"), to = ymdField(request, "to_date");
  // Days are yyyyMMdd texts of equal length, so comparing them as strings orders them as dates.
  // The comparisons further down rest on this too.
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  if (dayOf(from).daysTo(dayOf(to)) > 3660) throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  const std::vector<std::string> roots = cash ? std::vector<std::string>{"Cash-in-Hand"}
                                              : std::vector<std::string>{"Bank Accounts", "Bank OD A/c"};
  const std::vector<MoneyLedger> scope = moneyLedgers(conn, company, roots);
  // Always all three groups, whichever report is asked: a ledger in this list but not in the scope
  // is what makes part of a voucher a transfer.
  const std::vector<MoneyLedger> money = moneyLedgers(conn, company, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"});

  struct Month {
    std::string key, from, to;
    cbm::Figures f;
  };
  std::vector<Month> months;
  // Steps from the first of each month, so addMonths has no month end to shorten. The period
  // 20240415 to 20240610 gives 0415-0430, 0501-0531 and 0601-0610, the outer months being clipped
  // to the asked days.
  for (QDate first(dayOf(from).year(), dayOf(from).month(), 1); ymdOf(first) <= to; first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    months.push_back({first.toString(QStringLiteral("yyyyMM")).toStdString(), std::max(from, ymdOf(first)), std::min(to, ymdOf(last)), {}});
  }
  cbm::Figures total;
  for (const VoucherMoney& v : voucherMoney(conn, company, scope, money, from, to)) {
    const auto it = std::find_if(months.begin(), months.end(), [&](const Month& m) { return v.date >= m.from && v.date <= m.to; });
    if (it != months.end()) it->f.add({v.in, v.out, v.transfersIn, v.transfersOut});
  }
  // One scale for both directions and all shown months, so the bars can be compared. Months
  // switched to unavailable do not stretch it.
  std::int64_t largest = 0;
  for (const Month& m : months)
    if (!switches.unavailableMonths.count(m.key)) largest = std::max({largest, m.f.in, m.f.out});
  Json rows = Json::array();
  for (const Month& m : months) {
    // Added before the month's state is looked at, so the totals cover the whole period even where
    // a row withholds its own figures.
    total.add(m.f);
    Json row{{"month", m.key}, {"from_date", m.from}, {"to_date", m.to}};
    if (const auto off = switches.unavailableMonths.find(m.key); off != switches.unavailableMonths.end()) {
      row["state"] = "unavailable";
      row["reason"] = off->second;
    } else {
      row["state"] = "available";
      m.f.into(row);
      // The largest figure becomes 1.0: with a largest of 200000, a month of 50000 gives 0.25. A
      // period without movement has a largest of zero, and the test avoids dividing by it.
      row["money_in_fraction"] = largest ? double(m.f.in) / double(largest) : 0.0;
      row["money_out_fraction"] = largest ? double(m.f.out) / double(largest) : 0.0;
    }
    rows.push_back(std::move(row));
  }
  // The brokenEcho switch moves only the echoed to_date back a day; the figures are still those of
  // the asked period.
  Json answer{{"question_id", reportId},
              {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", switches.brokenEcho ? ymdOf(dayOf(to).addDays(-1)) : to}}},
              {"tags", {{"basis", "money_movement"}}},
              {"state", "available"}};
  total.into(answer);
  // The span the books hold: a period past their end is covered in part.
  const std::string begins = booksBegin(conn, company);
  // The last day with a counting voucher, taken as the end of the books; it is empty when there
  // are no such vouchers.
  const std::vector<TextRow> last = textRows(conn, "SELECT coalesce(max(voucher_day), '') FROM"
                                                   " books_counting_vouchers($1)", {company});
  const std::string ends = last.empty() ? std::string() : last.front()[0].value_or("");
  // Coverage is judged only when both ends are known. Books from 20240401 to 20250331 cover a
  // period ending 20250430 in part.
  if (!begins.empty() && !ends.empty() && (from < begins || to > ends)) {
    answer["coverage_state"] = "partial";
    answer["books_start_ymd"] = begins;
    answer["books_end_ymd"] = ends;
    answer["coverage_note"] = "The books hold entries for part of these dates.";
  }
  answer["months"] = std::move(rows);
  answer["presentation"] = cbm::presentation(cash);
  answer["field_info"] = {{"money_in", "Money received into these ledgers from outside the company's cash and bank."},
                          {"money_out", "Money paid from these ledgers to outside the company's cash and bank."},
                          {"net", "Money in less money out."},
                          {"transfers_in", "Money these ledgers received from the company's other cash and bank ledgers."},
                          {"transfers_out", "Money these ledgers sent to the company's other cash and bank ledgers."}};
  return answer;
}

}  // namespace cloud_standin
