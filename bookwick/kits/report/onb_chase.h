#pragma once
// The chase deck's reads: the customers to follow up as on a day (the collection-priority export) and their
// open bills' ages by bill date (the ageing answer), each checked against its request; the one paying-days
// rule a customer's bills share, and the words the tiles and the pays line make of it.
#include "core/json.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

enum class OnbChaseBucket { overdue, dueNow, notDue };
QString onbChaseBucketLabel(OnbChaseBucket bucket);  // "Overdue", "Due now", "Not due"

enum class OnbChaseSource { tally, estimate, mixed };

struct OnbChaseRule {
  bool fromTally = false;
  qint64 days = 0;    // from the bill date to the pay-by day
  qint64 margin = 0;  // the due-now margin
  bool operator==(const OnbChaseRule&) const = default;
  // The bucket's window in days since the bill date, in words: "(before 25 days)", "(45 ± 7 days)".
  std::optional<QString> daysFor(OnbChaseBucket bucket) const;
};

struct OnbChaseRow {
  std::vector<qint64> tallyDays;
  std::vector<qint64> estimateDays;
  QString ledgerGuid;
  QString customer;
  double amount = 0;
  double overdueAmount = 0;
  double dueNowAmount = 0;
  double notDueAmount = 0;
  bool hasLateBill = false;
  bool splitIsWhole = false;
  std::optional<OnbChaseRule> rule;
  std::optional<OnbChaseSource> source;
  std::optional<qint64> habitDays;
  bool ownHabit = false;
};

// The customers shown, highest balance first as the cloud sorts them, and how many match in all (the rows
// are the first kOnbChaseRowLimit of them).
struct OnbChaseList {
  std::vector<OnbChaseRow> rows;
  qint64 matchCount = 0;
};

struct OnbChaseAges {
  static const QStringList& bandLabels();  // "0-30", "31-60", "61-90", "91+", "Date not recorded"
  std::map<QString, double> amounts;       // every band label
  double grossOpenBills = 0;
  double unappliedCredits = 0;
  double amount = 0;
  bool ties = false;
  // Whether the age tile may be drawn beside a balance: the split ties to the paisa.
  bool drawsFor(double balance) const;
};

// The most customers one read brings; the rest are counted, and the full chase list holds them.
inline constexpr qint64 kOnbChaseRowLimit = 500;

// The two requests for a company as on a day (yyyyMMdd).
Json onbChaseRowsRequest(const QString& companyGuid, const QString& asOn);
Json onbChaseAgesRequest(const QString& companyGuid, const QString& asOn);

// Each throws FormatError naming the refused check.
OnbChaseList onbChaseRows(const Json& reply, const QString& asOn, const QString& companyGuid);
std::map<QString, OnbChaseAges> onbChaseAges(const Json& reply, const QString& asOn, const QString& companyGuid);

// When the customer pays, in one line.
QString onbChasePaysLine(const OnbChaseRow& row);

// "1 day", "30 days"; a list "15 or 30 days", ten or more "5 to 90 days" (none when empty); "5 Apr".
QString onbChaseDays(qint64 n);
std::optional<QString> onbChaseDayList(const std::vector<qint64>& days);
QString onbChaseDayMonth(const QDate& date);
