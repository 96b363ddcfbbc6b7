/*
 * Declares the steps a money answer is put together from: ledgersUnder yields a ledger list, which
 * byMonth, voucherLines and closings take with a company and their dates, and heads joins that
 * list to month sums of the type byMonth returns. Amounts travel as whole paise in 64-bit
 * integers. The sign depends on the type: a debit of 500 paise counts as -500 in a VoucherLine or
 * a Balance but +500 in a Head.
 */
#pragma once
// The money questions' shared rows: the ledgers under the income, expense and money groups, their sums by
// month, and the period and money texts every money answer writes.
#include "core/json.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace money_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;
// The extern is needed because a namespace-scope const would otherwise be private to each source
// file; one source file defines each name.
extern const char* const kSales;
extern const char* const kDirectIncome;
extern const char* const kIndirectIncome;
extern const char* const kDirectExpense;
extern const char* const kIndirectExpense;
// A qint64 like the result of QDate::daysTo, so the two compare without a conversion.
constexpr qint64 kMaxPeriodDays = 3660;
extern const char* const kByMonthSql;

struct Ledger {
  std::string name, guid, group, groupGuid, root;
};
using stored_rows::isYmd;
using stored_rows::dayOf;
void checkPeriod(const std::string& company, const std::string& from, const std::string& to);

std::vector<Ledger> ledgersUnder(pg_conn* conn, const std::string& company, const std::vector<std::string>& firstOf,
                                 const std::set<std::string>& keep, const books_model::Books* read = nullptr);

// The inner maps hold one ledger's sums by month, the shape sumOf adds up.
std::map<std::string, std::map<std::string, Paise>> byMonth(pg_conn* conn, const std::string& company, const std::string& from,
                                                            const std::string& to, const std::vector<Ledger>& ledgers);
Paise sumOf(const std::map<std::string, Paise>& months);
std::vector<std::string> monthsOf(const std::string& from, const std::string& to);
std::string monthLabel(const std::string& key);
using stored_rows::moneyText;
// For output only: a double cannot hold 10 paise, 0.1 rupees, exactly, so add up in Paise and
// convert last.
double rupees(Paise p);
std::string textAt(const Json& body, const char* key);
std::int64_t integerAt(const Json& body, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high);
const std::vector<std::string>& incomeRoots();
const std::vector<std::string>& expenseRoots();
Json incomeQuestionTags();

struct IncomeRow {
  std::string key, label;
  Paise amount = 0;
};
Json incomeAnswer(pg_conn* conn, const Json& request);
Json expenseQuestion(const std::string& id, const char* wording, const char* valueField);
extern const char* const kByVoucherSql;

struct VoucherLine {
  std::string ledger, voucher, day;
  Paise paise = 0;  // a credit up
};

std::vector<VoucherLine> voucherLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                      const std::vector<Ledger>& ledgers);
std::pair<std::string, std::string> monthWindow(const std::string& month, const std::string& from, const std::string& to);

// Each head's debit less credit over the range (a head with no line left out).
struct Head {
  // Not owned: the Ledger must outlive the Head, so keep the ledger list alive and unresized
  // meanwhile.
  const Ledger* ledger;
  Paise value;
};
// The result can be shorter than ledgers, so reach a head's ledger through its pointer, not by a
// shared index.
std::vector<Head> heads(const std::vector<Ledger>& ledgers, const std::map<std::string, std::map<std::string, Paise>>& lines);
extern const char* const kCash;
extern const char* const kBank;
extern const char* const kOd;
const std::vector<std::string>& moneyRoots();
std::string nextDay(const std::string& ymd);
// Gives two results, the day as the return value and the company through the reference, so call it
// before reading company.
std::string asOnOf(const Json& request, std::string& company);

// Each bank ledger's balance at the end of the day, debit negative.
struct Balance {
  // Borrowed as in Head.
  const Ledger* ledger;
  Paise closing;
};
// Takes no start day, since a closing balance is not one period's movement.
std::vector<Balance> closings(pg_conn* conn, const std::string& company, const std::vector<Ledger>& ledgers, const std::string& asOn);
Json balanceReply(const std::string& id, const std::string& company, const std::string& asOn);
Json bankBalancePosition(pg_conn* conn, const Json& request);

}  // namespace money_rows
