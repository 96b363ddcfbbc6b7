#pragma once
// The desktop ledger statement's texts, made in one place: amounts and balances, dates as Tally sends
// them, the period and financial-year labels, the group breadcrumb, the disclaimer and the PDF's file
// name; with the ledger dialog's frame sizes.
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include <QDate>
#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace ledger_text {

// The size of the amount, two decimals, Indian grouping of every amount (5,672.00); never a sign.
QString amount(double x);
// The amount text and "Cr" above 0.01, else "Dr" (credit is positive).
QString balance(double x);
// "Cr" above 0.01, else "Dr".
QString side(double x);
// yyyyMMdd, yyyy-MM-dd or dd-MM-yyyy, trimmed; none for any other text or an impossible date.
std::optional<QDate> parseTallyDate(const QString& text);
// dd-MMM-yy (short) or dd-MMM-yyyy; an unreadable text as it came; "—" for an empty one.
QString formatTallyDate(const QString& text, bool shortYear = false);
// "01-Apr-2024 – 31-Mar-2025".
QString period(const UniversalDrilldownPeriod& p);
// "FY 24-25" from the period's first day; "" when it does not read.
QString financialYear(const UniversalDrilldownPeriod& p);
// Trimmed, non-empty group names joined by " › "; "—" when none is left.
QString breadcrumb(const QStringList& groupPath);
// The line under the statement; the time of the books in India time, whatever the device's zone.
QString disclaimer(const QDateTime& dataAsOn);
// "Ledger_<name cleaned>_<last day>.pdf": every run of characters other than ASCII letters and digits
// becomes one "_"; a last day of eight digits stays as it is, any other text is cleaned the same way.
QString pdfFileName(const QString& ledgerName, const QString& toYmd);
// The address and the pincode, each left out when blank, joined with one space.
QString addressLine(const QString& address, const QString& pincode);

inline const QString kDash = QStringLiteral("—");

}  // namespace ledger_text

namespace ledger_shell {
// The frame in a screen of that size: the phone sheet (full width, 94% high, at the bottom) or the
// centred desktop panel (width less 64 within 360..1300, height less 48 within 420..860).
QRectF frame(QSizeF screen, bool phone);
// The phone layout below 720 wide.
inline bool isPhone(double width) { return width < 720; }
}  // namespace ledger_shell
