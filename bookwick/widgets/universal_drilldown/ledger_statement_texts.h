#pragma once
// The desktop ledger statement's texts, made in one place: amounts and balances, dates as Tally sends
// them, the period and financial-year labels, the group breadcrumb, the disclaimer and the PDF's file
// name; with the ledger dialog's frame sizes and the colour roles its views share in light and dark.
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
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

// The colour roles of the ledger drilldown, read through the app's brightness so every view of one
// dialog agrees; a theme switch recolours them all.
class UdColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
  Q_PROPERTY(QColor bgModal READ bgModal NOTIFY changed)
  Q_PROPERTY(QColor bgSoft READ bgSoft NOTIFY changed)
  Q_PROPERTY(QColor bgPill READ bgPill NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor borderSoft READ borderSoft NOTIFY changed)
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
  Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY changed)
  Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor barrier READ barrier NOTIFY changed)
  Q_PROPERTY(QColor shadow READ shadow CONSTANT)
  Q_PROPERTY(QColor errorIcon READ errorIcon CONSTANT)
  Q_PROPERTY(QColor navDisabled READ navDisabled CONSTANT)

 public:
  explicit UdColors(QObject* parent = nullptr);
  static bool isDark();
  static QColor pick(quint32 light, quint32 dark) { return QColor::fromRgba(isDark() ? dark : light); }
  static QColor bgModal() { return pick(0xFFFFFFFF, 0xFF171B21); }
  static QColor bgSoft() { return pick(0xFFFAFBFC, 0xFF11161D); }
  static QColor bgPill() { return pick(0xFFEEF2F6, 0xFF222B36); }
  static QColor border() { return pick(0xFFE6EAEE, 0xFF2C3642); }
  static QColor borderSoft() { return pick(0xFFF1F3F5, 0xFF202832); }
  static QColor textPrimary() { return pick(0xFF0F172A, 0xFFF8FAFC); }
  static QColor textSecondary() { return pick(0xFF475569, 0xFFCBD5E1); }
  static QColor textTertiary() { return pick(0xFF64748B, 0xFF94A3B8); }
  static QColor textMuted() { return pick(0xFF94A3B8, 0xFF64748B); }
  static QColor accent() { return pick(0xFF1A6FD8, 0xFF7CB5EC); }
  static QColor barrier() { return pick(0x990F172A, 0xD9000000); }
  static QColor shadow() { return QColor::fromRgba(0x2E0F172A); }
  static QColor errorIcon() { return QColor::fromRgba(0xFFB91C1C); }
  static QColor navDisabled() { return QColor::fromRgba(0xFFC7C7CC); }

 Q_SIGNALS:
  void changed();
};
