/*
 * Lays out one metric's report as a single column of blocks and renders it to PDF bytes.
 * generateReportPdf takes its heading from metricTitle, adds the company, the period and the
 * total, then decodes the chart images in order and has chart() fit them to the text width. The
 * page theme, banner and footer line come from DemoExportMarker. An image that cannot be decoded
 * throws, so no shortened report is returned.
 */
#include "services/documents/pdf_export_service.h"

#include "core/errors.h"
#include "models/data_model.h"
#include "models/date_range_filter.h"
#include "models/report_value.h"
#include "services/documents/demo_export_marker.h"
#include "services/pdf_kit/pdf_kit.h"

#include <QImage>
#include <algorithm>

using namespace pdf_kit;

namespace metric_report_parts {

// Its own type lets a caller tell an undecodable chart from other VelmoraError failures.
class ChartImageError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

constexpr qreal kChartHeight = 400;

// The image scaled to fit the text width and 400 pt, centred in a 400 pt band.
NodePtr chart(const QImage& image, qreal width) {
  // The smaller ratio wins, so the picture keeps its proportions: 800 x 600 in a width of 500
  // gives min(0.625, 0.667), hence 500 x 375. Small pictures are enlarged the same way. Both image
  // sides must be above zero.
  const qreal scale = std::min(width / image.width(), kChartHeight / image.height());
  const QSizeF size(image.width() * scale, image.height() * scale);
  // The zero-width spacer holds the row at 400 pt even for a flat image, and the two flexible
  // spacers split the spare width.
  return row({RowItem{space(kChartHeight), Width::fixed(0)}, RowItem{space(0), Width::flex()},
              RowItem{pdf_kit::image(image, size), Width::fixed(size.width())}, RowItem{space(0), Width::flex()}},
             0, VAlign::center);
}

}  // namespace metric_report_parts

using namespace metric_report_parts;

QString PdfExportService::metricTitle(ReportMetric metric) {
  switch (metric) {
    case ReportMetric::sales: return QStringLiteral("Sales");
    case ReportMetric::purchase: return QStringLiteral("Net Purchase");
    case ReportMetric::profit: return QStringLiteral("Gross Profit");
    case ReportMetric::receivable: return QStringLiteral("Receivables");
    case ReportMetric::payable: return QStringLiteral("Payables");
    case ReportMetric::receipts: return QStringLiteral("Receipts");
    case ReportMetric::payments: return QStringLiteral("Payments");
    case ReportMetric::gst: return QStringLiteral("GST");
    case ReportMetric::stock: break;
  }
  return QStringLiteral("Stock");
}

QCoro::Task<QByteArray> PdfExportService::generateReportPdf(QList<QByteArray> chartImages, const Company& company,
                                                            const DateRangeFilter& period, ReportMetric metric,
                                                            const ReportValue& value) {
  PageTheme theme = DemoExportMarker::pageTheme();
  const NodePtr sampleLine = DemoExportMarker::footerLine();
  // The callback captures the node by value because it outlives this statement; without a sample
  // line it returns an empty node instead of null.
  theme.footer = [sampleLine](int, int) -> NodePtr { return sampleLine ? sampleLine : space(0); };
  const qreal width = theme.size.width() - theme.margins.left() - theme.margins.right();
  const QString title = metricTitle(metric);

  QList<NodePtr> body{text(title + QStringLiteral(" Report"), TextStyle::of(20).bolded()),
                      rule(0.5, QColor(150, 150, 150)),
                      space(6),
                      text(company.companyName, TextStyle::of(14)),
                      text(period.displayText(), TextStyle::of(11)),
                      space(20),
                      row({RowItem{text(QStringLiteral("Total ") + title), Width::flex()},
                           RowItem{text(value.value + QStringLiteral(" ") + value.unitLabel,
                                        TextStyle::of(16).bolded().aligned(Qt::AlignRight)),
                                   Width::content()}},
                          12, VAlign::center),
                      space(20)};
  int n = 0;
  for (const QByteArray& encoded : chartImages) {
    ++n;
    const QImage image = QImage::fromData(encoded);
    // Checked before chart(), which divides by both sides.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
      throw ChartImageError(QStringLiteral("Chart image %1 could not be decoded.").arg(n));
    body << chart(image, width) << space(10);
  }
  co_return render(theme, DemoExportMarker::withBanner(body));
}
