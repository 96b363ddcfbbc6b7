#pragma once
// Definitions of the headline figures: what each is, includes and excludes, GST in or out, a flow over
// a period or a balance on a date, how it is worked out, and its caveats.
#include <QString>
#include <QStringList>
#include <optional>

enum class GstBasis { excludes, includes, notApplicable };
enum class TimeBasis { periodFlow, asOn };

struct MetricMeta {
  QString id;
  QString label;
  QString info;
  QStringList includes;
  QStringList excludes;
  GstBasis gstBasis = GstBasis::excludes;
  TimeBasis timeBasis = TimeBasis::periodFlow;
  QString basis;
  QStringList caveats;

  // "as on <end>" for a balance; "<start> to <end>" for a flow.
  QString periodLine(const QString& start, const QString& end) const;
};

std::optional<MetricMeta> metricMetaById(const QString& id);
// The ids of the table in order.
QStringList metricMetaIds();
