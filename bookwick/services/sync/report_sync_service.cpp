/*
 * Cuts the span from a start date to today into financial years and months, reads three reports
 * from Tally for each period and uploads each period's lines in one call. Periods run one after
 * another, and a failed read or upload is added to the result while the loop goes on. The static
 * date helpers hold no state and depend only on their arguments.
 */
#include "services/sync/report_sync_service.h"

#include "core/clock.h"
#include "core/log.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"

#include <QMap>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// The year given is the one the financial year begins in: 2024 gives 1 April 2024 up to 1 March
// 2025.
QList<QDate> ReportSyncService::fyMonthFirsts(int y) {
  QList<QDate> out;
  for (int i = 0; i < 12; ++i) out << QDate(y, 4, 1).addMonths(i);
  return out;
}

// Starts are clipped to the first day, but ends aren't clipped to the last. From 10 May 2024 to 20
// June 2024 gives 10 May 2024 to 31 March 2025 for the year, then 10 to 31 May and 1 to 30 June;
// April ends too early and July starts too late, so both are dropped.
QList<ReportPeriod> ReportSyncService::buildPeriods(const QDate& first, const QDate& last) {
  QMap<QString, ReportPeriod> byKey;
  if (!first.isValid() || !last.isValid() || first > last) return {};
  const auto offer = [&](QDate s, const QDate& e) {
    if (s > last || e < first) return;
    if (s < first) s = first;
    if (e < s) return;
    // The key drops a range offered twice. With a first day of 10 March 2024, both the year
    // 2023-24 and the month of March shrink to 10 to 31 March, and one period remains.
    const QString key = ymd(s) + QLatin1Char('|') + ymd(e);
    byKey.insert(key, ReportPeriod{s, e});
  };
  const int a = fyStartYear(first);
  const int b = fyStartYear(last);
  for (int y = a; y <= b; ++y) offer(QDate(y, 4, 1), QDate(y + 1, 3, 31));
  for (int y = a; y <= b; ++y)
    for (const QDate& m : fyMonthFirsts(y)) offer(m, QDate(m.year(), m.month(), m.daysInMonth()));
  QList<ReportPeriod> out = byKey.values();
  // A year before its April when both begin on the same day: the longer period first.
  std::stable_sort(out.begin(), out.end(), [](const ReportPeriod& x, const ReportPeriod& y) {
    return x.start != y.start ? x.start < y.start : x.end > y.end;
  });
  return out;
}

// The whole-month test must come first, since March also ends on the 31st: 1 to 31 March 2025 is
// "Mar 2025", while 1 April 2024 to 31 March 2025 is "FY 2024-25". A month with a clipped start
// that doesn't end on 31 March shows its two dates.
QString ReportSyncService::periodLabel(const ReportPeriod& p) {
  if (p.start.day() == 1 && p.end.year() == p.start.year() && p.end.month() == p.start.month() &&
      p.end.day() == p.end.daysInMonth())
    return QStringLiteral("%1 %2").arg(QLatin1String(kMonths[p.start.month() - 1])).arg(p.start.year());
  if (p.end.month() == 3 && p.end.day() == 31)
    return QStringLiteral("FY %1-%2").arg(p.end.year() - 1).arg(p.end.year() % 100, 2, 10, QLatin1Char('0'));
  return iso(p.start) + QStringLiteral("..") + iso(p.end);
}

// Takes "20240401", "2024-04-01" or either with a time after it. The time and zone are matched but
// not used, so the date is never shifted. "2024-02-30" fits the pattern and is still refused, as
// no such day exists.
std::optional<QDate> ReportSyncService::tryParse(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})(?:[T ][0-9:.]+(?:Z|[+-]\\d{2}:?\\d{2})?)?$"));
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch() || m.capturedEnd() != text.trimmed().size()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

QCoro::Task<ReportSyncResult> ReportSyncService::syncReports(QString companyGuid, QString companyName,
                                                             Progress progress, QString startDate) {
  ReportSyncResult result;
  const std::optional<QDate> start = tryParse(startDate);
  if (!start) {
    vlog::print(QStringLiteral("Report sync: bad starting_from \"%1\" \u2014 skipped").arg(startDate));
    co_return result;
  }
  // Today is the local date, not the UTC one, which can differ around midnight. The same moment
  // stamps every line of the run.
  const QDateTime now = Clock::instance().nowUtc().toLocalTime();
  const QList<ReportPeriod> periods = buildPeriods(*start, now.date());
  const QString stamp = now.toString(Qt::ISODate);
  result.periods = int(periods.size());
  const ReportType types[] = {ReportType::balanceSheet, ReportType::profitLoss, ReportType::trialBalance};
  for (qsizetype pi = 0; pi < periods.size(); ++pi) {
    const ReportPeriod& p = periods[pi];
    // Keyed by type and name: a later line of the same name replaces the earlier one.
    QList<Report> lines;
    // Maps a line's key to its place in the list, so a replaced line keeps the position of the
    // first one.
    QHash<QString, qsizetype> at;
    for (const ReportType type : types) {
      const QString wire = report_type::storedName(type);
      try {
        const QString from = ymd(p.start);
        const QString to = ymd(p.end);
        const QString report = type == ReportType::balanceSheet ? QStringLiteral("Balance Sheet")
                               : type == ReportType::profitLoss  ? QStringLiteral("Profit and Loss")
                                                                 : QStringLiteral("Trial Balance");
        auto job = tally_.reportReply(report, companyName, from, to);
        const TallyReply reply = co_await std::move(job);
        for (const ReportLine& l : TallyXmlParser::parseReport(reply, wire)) {
          Report r;
          r.companyGuid = companyGuid;
          r.startDate = ymd(p.start);
          r.endDate = ymd(p.end);
          r.type = type;
          r.name = l.name;
          r.amount = l.amount;
          r.debit = l.debit;
          r.credit = l.credit;
          r.isSub = l.isSub;
          r.createdAt = stamp;
          r.updatedAt = stamp;
          // The type is part of the key because two reports of one period may share a line name;
          // the control character keeps the two parts apart.
          const QString key = wire + QLatin1Char('\x1f') + l.name;
          if (const auto it = at.constFind(key); it != at.constEnd()) {
            lines[*it] = std::move(r);
          } else {
            at.insert(key, lines.size());
            lines << std::move(r);
          }
        }
      } catch (const std::exception& e) {
        // Only this report of the period is lost: the lines of the other two are still uploaded
        // below.
        const QString text = QStringLiteral("Report sync: %1 %2..%3 failed \u2014 %4")
                                 .arg(wire, iso(p.start), iso(p.end), QString::fromUtf8(e.what()));
        vlog::print(text);
        result.failures << text;
      }
    }
    if (!lines.isEmpty()) {
      Json rows = Json::array();
      for (const Report& r : lines) rows.push_back(r.toMap());
      try {
        auto job = aws_.viaApi(QStringLiteral("reports"), std::move(rows), companyGuid);
        co_await std::move(job);
        // Counted after the await, so lines of a failed upload are left out of the total.
        result.lines += int(lines.size());
      } catch (const std::exception& e) {
        const QString text = QStringLiteral("Report sync: upload %1..%2 failed \u2014 %3")
                                 .arg(iso(p.start), iso(p.end), QString::fromUtf8(e.what()));
        vlog::print(text);
        result.failures << text;
      }
    }
    // Called for periods that failed or had no lines too, so the count always reaches the total.
    if (progress) progress(int(pi + 1), int(periods.size()), periodLabel(p));
  }
  vlog::print(QStringLiteral("Report sync: saved %1 report lines across %2 periods x 3 types for %3")
                  .arg(result.lines)
                  .arg(periods.size())
                  .arg(companyName));
  co_return result;
}
