#pragma once
// Tally's own statutory reports (Balance Sheet, Profit and Loss, Trial Balance) for every financial year
// and every month from a start date to today, read from Tally and uploaded line by line to the cloud's
// `reports` table. A failed read or upload never stops the other periods; it is named in the result so
// that the run that asked can say the reports are incomplete.
#include "models/report_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TallyService;
class AwsSyncService;

struct ReportPeriod {
  QDate start;
  QDate end;
  bool operator==(const ReportPeriod&) const = default;
};

struct ReportSyncResult {
  int lines = 0;          // lines uploaded
  int periods = 0;
  QStringList failures;   // one text per failed read or upload
  bool complete() const { return failures.isEmpty(); }
};

class ReportSyncService {
 public:
  using Progress = std::function<void(int done, int total, QString label)>;

  ReportSyncService(TallyService& tally, AwsSyncService& aws) : tally_(tally), aws_(aws) {}

  QCoro::Task<ReportSyncResult> syncReports(QString companyGuid, QString companyName, Progress progress,
                                            QString startDate);

  static QList<ReportPeriod> buildPeriods(const QDate& first, const QDate& last);
  static int fyStartYear(const QDate& d) { return d.month() >= 4 ? d.year() : d.year() - 1; }
  static QList<QDate> fyMonthFirsts(int fyStartYear);
  static QString periodLabel(const ReportPeriod& p);
  static std::optional<QDate> tryParse(const QString& text);

 private:
  TallyService& tally_;
  AwsSyncService& aws_;
};
