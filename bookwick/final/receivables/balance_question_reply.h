#pragma once
// "Who owes us?" and "Customer credit balances" from the receivables R1 answer: the request, the answer
// refused unless it is the company's R1 on the day asked, and the pure readers of what the screen shows
// (rows by side, the search, workings, the CSV of every row and the explanations).
#include "core/json.h"

#include <nlohmann/json.hpp>  // answers are held by value

#include <QString>
#include <vector>

namespace balance_question_reply {

inline const QString kCallName = QStringLiteral("getFinalReceivablesDashboard");

Json request(const QString& companyGuid, const QString& asOn);
// The reply's answer, or FormatError "Receivable scope differs", the R1 reader's sentence, or "Customer
// company differs" for a row of another company.
Json validate(const Json& reply, const QString& companyGuid, const QString& asOn);

QString title(bool credit);
// A copy of the value when it is a map, else an empty map; a list's elements so read, else no elements.
Json map(const Json& v);
std::vector<Json> maps(const Json& v);
const Json& totals(const Json& answer);
// The rows of the side, in the answer's order.
std::vector<Json> rows(const Json& answer, bool credit);
// The rows whose customer holds the trimmed lower-cased query.
std::vector<Json> matching(const std::vector<Json>& rows, const QString& query);

QString heroHeading(bool credit);
QString heroValue(const Json& answer, bool credit);  // the figure as a number (or none)
QString countLine(const Json& answer, bool credit);
QString emptyLine(const QString& query, bool credit);

struct Working {
  QString label, amount;
};
std::vector<Working> workings(const Json& answer);

// Every row of the side, whatever the search.
QString csv(const Json& answer, bool credit, const QString& company, const QString& asOn);
// The meanings of the seven outputs, joined by blank lines; "Explanation unavailable." without any.
QString information(const Json& answer);
// The from date after the as-on date moves to `asOn`: kept unless later, then 1 April of asOn's year.
QString fromDateFor(const QString& fromDate, const QString& asOn);

}  // namespace balance_question_reply
