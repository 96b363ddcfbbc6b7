#pragma once
// A short report PDF of one metric of the phone's metric screens: its title, the company, the period, the
// metric's total and the charts the screen captured, one after another. Always A4 with the sample marking
// while a sample company is open.
#include "models/report_metric.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

struct Company;
class DateRangeFilter;
struct ReportValue;

class PdfExportService {
 public:
  PdfExportService() = delete;

  // "Sales", "Net Purchase", "Gross Profit", ...
  static QString metricTitle(ReportMetric metric);
  // chartImages: encoded images (PNG, JPEG) in print order. An image that does not decode fails the build.
  static QCoro::Task<QByteArray> generateReportPdf(QList<QByteArray> chartImages, const Company& company,
                                                   const DateRangeFilter& period, ReportMetric metric,
                                                   const ReportValue& value);
};
