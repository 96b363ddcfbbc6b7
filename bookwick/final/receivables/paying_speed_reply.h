#pragma once
// Customers paying slower or faster: the request of one direction and the reply refused unless it is that
// direction's, for the company and days asked, with counts that add up and rows that prove themselves;
// and the words of a customer row. A refusal is a FormatError with its fixed sentence.
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <optional>

namespace paying_speed_reply {

QString direction(bool faster);  // "faster" or "slower"
QString countKey(bool faster);   // "faster_count" or "slower_count"
QString title(bool faster);      // "Customers paying faster"
QString callName(bool faster);   // getFinalCustomersPayingFaster / ...Slower
QString undashed(const QString& day);
Json request(const QString& companyGuid, const QString& from, const QString& to);

// "Payment speed scope is inconsistent", "Payment speed coverage is missing", "Payment speed count or date
// is inconsistent", "Missing customer" or "Payment speed customer is inconsistent". An "unavailable" reply
// passes once its scope holds. `from` and `to` are undashed.
void validate(const Json& reply, bool faster, const QString& companyGuid, const QString& from, const QString& to);

// "1 day", "12 days".
QString days(std::int64_t n);
// Faster: "12 days faster"; slower: the row's headline when it is a text, else nothing.
std::optional<QString> changeLine(const Json& row, bool faster);
// "Credit balance", "Nil balance" or "To receive" for the row's amount.
QString balanceLabel(const Json& amount);

}  // namespace paying_speed_reply
