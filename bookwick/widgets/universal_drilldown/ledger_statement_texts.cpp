#include "widgets/universal_drilldown/ledger_statement_texts.h"

#include "services/drilldown_data/ledger_sheet_formats.h"
#include "utils/period_label.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ledger_text {

QString amount(double x) {
  if (!std::isfinite(x)) return QString();
  const double size = std::fabs(x);
  // The statement's PDF money text, so a small amount is grouped as a large one is; minus zero, and anything
  // that rounds to nothing, reads 0.00.
  return ledgerSheetPaise(size < 0.005 ? 0.0 : size);
}

QString side(double x) { return x > 0.01 ? u"Cr"_s : u"Dr"_s; }

QString balance(double x) { return amount(x) + u' ' + side(x); }

std::optional<QDate> parseTallyDate(const QString& text) {
  static const QRegularExpression wire(u"\\A(\\d{4})(\\d{2})(\\d{2})\\z"_s);
  static const QRegularExpression iso(u"\\A(\\d{4})-(\\d{2})-(\\d{2})\\z"_s);
  static const QRegularExpression dmy(u"\\A(\\d{2})-(\\d{2})-(\\d{4})\\z"_s);
  const QString t = text.trimmed();
  int y = 0, m = 0, d = 0;
  if (const auto w = wire.match(t); w.hasMatch()) {
    y = w.captured(1).toInt(), m = w.captured(2).toInt(), d = w.captured(3).toInt();
  } else if (const auto i = iso.match(t); i.hasMatch()) {
    y = i.captured(1).toInt(), m = i.captured(2).toInt(), d = i.captured(3).toInt();
  } else if (const auto e = dmy.match(t); e.hasMatch()) {
    d = e.captured(1).toInt(), m = e.captured(2).toInt(), y = e.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  // An impossible day is no date at all: carrying it into the next month would show another day.
  const QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString formatTallyDate(const QString& text, bool shortYear) {
  if (text.trimmed().isEmpty()) return kDash;
  const std::optional<QDate> d = parseTallyDate(text);
  if (!d) return text;
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QString year = shortYear ? QString::number(d->year() % 100).rightJustified(2, u'0')
                                 : QString::number(d->year()).rightJustified(4, u'0');
  return QString::number(d->day()).rightJustified(2, u'0') + u'-' + QLatin1String(months[d->month() - 1]) + u'-' +
         year;
}

QString period(const UniversalDrilldownPeriod& p) {
  return formatTallyDate(p.fromYmd) + u" – "_s + formatTallyDate(p.toYmd);
}

QString financialYear(const UniversalDrilldownPeriod& p) {
  const std::optional<QDate> d = parseTallyDate(p.fromYmd);
  if (!d) return {};
  const int start = d->month() <= 3 ? d->year() - 1 : d->year();
  return u"FY "_s + QString::number(start).mid(2) + u'-' + QString::number(start + 1).mid(2);
}

QString breadcrumb(const QStringList& groupPath) {
  QStringList kept;
  for (const QString& g : groupPath)
    if (const QString t = g.trimmed(); !t.isEmpty()) kept << t;
  return kept.isEmpty() ? kDash : kept.join(u" › "_s);
}

QString disclaimer(const QDateTime& dataAsOn) {
  // The books' time in India time, so the "IST" after it holds on a device in any zone.
  const std::optional<QDateTime> india =
      dataAsOn.isValid() ? std::optional<QDateTime>(dataAsOn.toOffsetFromUtc(5 * 3600 + 30 * 60)) : std::nullopt;
  return u"Generated from Tally data as on "_s + PeriodLabel::formatDisplayDateTime(india) +
         u" IST. Figures to be verified against source vouchers before reliance. This statement is "
         u"computer-generated and does not require signature."_s;
}

namespace {
QString cleaned(const QString& text) {
  static const QRegularExpression other(u"[^A-Za-z0-9]+"_s);
  QString out = text;
  return out.replace(other, u"_"_s);
}
}  // namespace

QString pdfFileName(const QString& ledgerName, const QString& toYmd) {
  static const QRegularExpression eight(u"\\A\\d{8}\\z"_s);
  // The last day can come from the server's quick periods: only eight digits pass untouched, so no
  // separator or path part reaches the file name.
  const QString day = eight.match(toYmd).hasMatch() ? toYmd : cleaned(toYmd);
  return u"Ledger_"_s + cleaned(ledgerName) + u'_' + day + u".pdf"_s;
}

QString addressLine(const QString& address, const QString& pincode) {
  QStringList parts;
  if (!address.trimmed().isEmpty()) parts << address;
  if (!pincode.trimmed().isEmpty()) parts << pincode;
  return parts.join(u' ');
}

}  // namespace ledger_text

namespace ledger_shell {

QRectF frame(QSizeF screen, bool phone) {
  if (phone) {
    const double h = screen.height() * 0.94;
    return QRectF(0, screen.height() - h, screen.width(), h);
  }
  const double w = std::clamp(screen.width() - 64, 360.0, 1300.0);
  const double h = std::clamp(screen.height() - 48, 420.0, 860.0);
  return QRectF((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
}

}  // namespace ledger_shell
