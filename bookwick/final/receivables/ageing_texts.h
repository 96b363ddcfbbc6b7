#pragma once
// The debtors ageing screen's words, made from the checked reply: dates, counts, the as-on and basis lines,
// a bill's label, due and age lines, and what a customer owes in words.
#include "core/json.h"

#include <QString>

namespace ageing_texts {

// "5 Apr 2025"; "Not recorded" for none.
QString date(const QString& ymd);
// "1 bill", "3 bills"; for "On Account" customers.
QString countLabel(const QString& band, qint64 count);
// "As on 31 Mar 2026 · including GST".
QString scopeLine(const QString& toYmd);
QString matching(const QString& method);
QString basisName(const QString& clock);
// "From payment due date · Oldest bills first".
QString basisLine(const QString& clock, const QString& method);

// A bill row's reference, or "Voucher <number>", or "Bill reference not recorded".
QString billLabel(const Json& row);
QString dueLabel(const Json& row);
QString billAgeLabel(const Json& row, const QString& clock);
// "₹250.00 he owes", "₹250.00 in his favour", "nil" (within 0.004 of zero).
QString owesWords(double amount);

}  // namespace ageing_texts
