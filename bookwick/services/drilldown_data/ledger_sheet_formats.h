#pragma once
// The ledger sheet's small date and money texts, shared by the phone ledger sheet and the statement PDF.
#include <QDateTime>
#include <QString>

// Each takes yyyyMMdd text and gives its input back unchanged when it does not have that shape.
QString ledgerSheetMonthName(const QString& ymd);  // "April"
QString ledgerSheetLongDate(const QString& ymd);   // "5 Apr 2024"
QString ledgerSheetDayMonth(const QString& ymd);   // "5 Apr"
// The earlier of the period end and the day the books were stored (local time), as yyyyMMdd.
QString ledgerSheetAsOnYmd(const QString& periodEndYmd, const QDateTime& dataAsOn);
// The size of an amount, Indian grouping, two decimals, no sign or symbol ("1,234.50").
QString ledgerSheetPaise(double amount);
// "₹" and the size of an amount: whole rupees when it is within 0.005 of one, else two decimals.
QString ledgerSheetMoney(double amount);
