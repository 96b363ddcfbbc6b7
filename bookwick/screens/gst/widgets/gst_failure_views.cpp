#include "gst_failure_views.h"

#include <QRegularExpression>
#include <QVariantList>

QString gstFailedCellTooltip(const QString& reason) {
  QString s = QStringLiteral("Failed. ") + gstFailureReason(reason);
  if (!reason.isEmpty()) s += QStringLiteral("\n\n") + reason;
  return s;
}

GstFailureSummaryTexts gstFailureSummary(qint64 failed, const std::vector<gst_engine::GstFailure>& failures,
                                         qint64 files, qint64 nothing) {
  GstFailureSummaryTexts out;
  out.headline = QString::number(failed) + (failed == 1 ? QStringLiteral(" return") : QStringLiteral(" returns")) +
                 QStringLiteral(" could not be downloaded");
  out.nextStep = QString::number(files) + (files == 1 ? QStringLiteral(" file was") : QStringLiteral(" files were")) +
                 QStringLiteral(" saved");
  if (nothing >= 1) {
    out.nextStep += QStringLiteral(" · ") + QString::number(nothing) +
                    (nothing == 1 ? QStringLiteral(" period") : QStringLiteral(" periods")) +
                    QStringLiteral(" had nothing filed");
  }
  out.nextStep += QStringLiteral(". Download again to retry these — finished months are skipped.");
  out.rows.reserve(failures.size());
  for (const auto& f : failures) {
    out.rows.push_back({f.month + QLatin1Char(' ') + f.fy + QStringLiteral(" · ") + gstFailureFormLabel(f.form),
                        gstFailureReason(f.reason), f.reason});
  }
  const auto shown = static_cast<qint64>(failures.size());
  if (shown < failed) {
    out.showing = QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") +
                  QString::number(failed) + QLatin1Char('.');
  }
  return out;
}

GstFailureSummaryView GstFailureSummaryTexts::toView() const {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) {
    list.append(QVariantMap{{QStringLiteral("where"), r.where},
                            {QStringLiteral("sentence"), r.sentence},
                            {QStringLiteral("raw"), r.raw}});
  }
  return {headline, nextStep, list, showing};
}
