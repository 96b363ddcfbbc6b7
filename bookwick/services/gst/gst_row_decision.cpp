/*
 * Gives a comparison row its decision key and words times and dates for the screen. Timestamps are
 * first moved to Indian time and only then split into day and clock time, so the day shown is the
 * Indian one.
 */
#include "services/gst/gst_row_decision.h"

#include "gst_recon/gst_bvp_row.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>

GstReviewKeyOutcome gstRowDecisionKey(const gst_recon::GstBvpRow& row) {
  GstReviewKeyOutcome out = gstReviewKeyForRow(row.voucherGuid, row.portalGstin, row.portalInvoiceNo);
  // A voucher row's key becomes for example "row:v:abc".
  if (out.key) out.key->rowKey = QStringLiteral("row:") + out.key->rowKey;
  return out;
}

std::optional<QDateTime> gstReviewIst(const QString& timestamp) {
  const QString t = timestamp.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!at.isValid()) {
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (!day.isValid() || t.size() != 10) return std::nullopt;
    at = day.startOfDay();
  }
  if (!at.isValid()) return std::nullopt;
  // 19,800 seconds is 5 hours 30 minutes, so 18:45 UTC on 5 March becomes 00:15 on 6 March.
  return at.toUTC().toOffsetFromUtc(19'800);
}

QString gstDecisionWhen(const QString& timestamp) {
  const auto ist = gstReviewIst(timestamp);
  if (!ist) return timestamp.isEmpty() ? QStringLiteral("time not recorded") : timestamp;
  return gstPrettyDate(ist->date().toString(QStringLiteral("yyyyMMdd"))) + u' ' +
         ist->time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" IST");
}

QString gstPrettyDate(const QString& text) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  static const QRegularExpression dmy(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QString t = text.trimmed();
  QString iso = t;
  if (eight.match(t).hasMatch()) {
    // All accepted forms are brought to yyyy-MM-dd, so one parse also checks the calendar:
    // "31-02-2024" has the right shape but names no day and comes back as it was.
    iso = t.left(4) + u'-' + t.mid(4, 2) + u'-' + t.mid(6, 2);
  } else if (const auto m = dmy.match(t); m.hasMatch()) {
    iso = m.captured(3) + u'-' + m.captured(2) + u'-' + m.captured(1);
  }
  const QDate day = QDate::fromString(iso, Qt::ISODate);
  if (!day.isValid()) return t;
  // The month names come from the table, so the wording does not follow the device's language.
  return QString::number(day.day()) + u' ' + QLatin1String(months[day.month() - 1]) + u' ' + QString::number(day.year());
}
