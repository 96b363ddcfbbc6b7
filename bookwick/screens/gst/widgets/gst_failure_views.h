#pragma once
// What a failed download says: the engine's or the portal's failure text for one month and form as a
// sentence in the user's terms, the failed cell's tooltip, and the texts of the failure summary shown when
// a download ends with failures.
#include "services/gst/gst_failure_reason.h"
#include "services/gst_engine/gst_engine_records.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// "Failed. " and the sentence, then a blank line and the raw reason when there is one.
QString gstFailedCellTooltip(const QString& reason);

struct GstFailureSummaryRow {
  QString where;     // "<month> <financial year> · <form label>"
  QString sentence;  // gstFailureReason of the reason
  QString raw;       // the reason as the engine gave it (the row's tooltip; empty: none)
  bool operator==(const GstFailureSummaryRow&) const = default;
};

// The summary view's texts: headline, next step, rows ([{where, sentence, raw}]) and the "Showing" line.
struct GstFailureSummaryView {
  Q_GADGET
  QML_VALUE_TYPE(gstFailureSummaryView)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString nextStep MEMBER nextStep)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(QString showing MEMBER showing)

 public:
  QString headline, nextStep;
  QVariantList rows;
  QString showing;
  bool operator==(const GstFailureSummaryView&) const = default;
};

struct GstFailureSummaryTexts {
  QString headline;  // "<n> return(s) could not be downloaded"
  QString nextStep;  // files saved, periods with nothing filed, and what to do
  std::vector<GstFailureSummaryRow> rows;
  QString showing;  // "Showing <shown> of <failed>." when fewer are listed than failed; else empty

  // For the summary view.
  GstFailureSummaryView toView() const;
};

GstFailureSummaryTexts gstFailureSummary(qint64 failed, const std::vector<gst_engine::GstFailure>& failures,
                                         qint64 files, qint64 nothing);
inline GstFailureSummaryTexts gstFailureSummary(const gst_engine::GstProgress& p) {
  return gstFailureSummary(p.failed, p.failures, p.files, p.nothing);
}

// The failed cell's texts for QML, where the cell is given only its reason.
class GstFailureTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE QString tooltip(const QString& reason) const { return gstFailedCellTooltip(reason); }
  Q_INVOKABLE QString reason(const QString& text) const { return gstFailureReason(text); }
};
