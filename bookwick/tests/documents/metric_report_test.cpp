// The metric report: its opening lines, one chart per page after the first, the unit, and the sample marking
// on and off, read back through poppler.
#include "models/data_model.h"
#include "models/date_range_filter.h"
#include "models/report_value.h"
#include "services/documents/pdf_export_service.h"
#include "tests/documents/document_fixture.h"
#include "tests/support/pdf_probe.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace metric_report_test {

using testing_support::run;

// Reads the literal as UTF-8, which the long dash in the sample marking needs.
QString u(const char* s) { return QString::fromUtf8(s); }

// Draws a coloured band centred on white. At 1200 x 800 it covers x 120 to 1079 and y 200 to 599,
// so its side margins are equal and the centring check can measure the band in place of the whole
// image.
QByteArray chartPng(int w = 1200, int h = 800, QColor fill = QColor(30, 120, 200)) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(QRect(w / 10, h / 4, w * 8 / 10, h / 2), fill);
  // The painter has to finish before the image is saved.
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

class MetricReportCases : public document_fixture::DocumentTest {
 protected:
  QByteArray build(QList<QByteArray> images, ReportMetric metric = ReportMetric::sales, QString unit = u("L")) {
    Company c;
    c.companyName = u("Acme Traders");
    // Single-digit days and months are chosen on purpose: the report prints them day first and
    // without leading zeros, as 1/4/2025 - 9/6/2025.
    const auto period = DateRangeFilter::custom(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QDateTime(QDate(2025, 6, 9), QTime(0, 0)));
    ReportValue v;
    // The value is already formatted text and the unit is held apart from it, so the report does
    // the joining: "12.34" and "L" print as "12.34 L".
    v.value = u("12.34");
    v.unitLabel = unit;
    return run(PdfExportService::generateReportPdf(std::move(images), c, period, metric, v));
  }
};

TEST_F(MetricReportCases, NoImageIsOnePageOfTheOpeningLines) {
  const pdf_probe::Probe probe(build({}));
  EXPECT_EQ(probe.pages(), 1);
  EXPECT_TRUE(pdf_probe::inOrder(probe.flat(), {u("Sales Report"), u("Acme Traders"), u("1/4/2025 - 9/6/2025"),
                                                u("Total Sales"), u("12.34 L")}))
      << probe.flat().toStdString();
  // The check above covers the order of the texts; this one wants the label and its figure on the
  // same printed line.
  EXPECT_TRUE(probe.hasLine({u("Total Sales"), u("12.34 L")}));
  EXPECT_TRUE(probe.info(u("Page size")).contains(u("(A4)"))) << probe.info(u("Page size")).toStdString();
}

TEST_F(MetricReportCases, ThreeImagesTakeThreePagesOnePerPageAfterTheFirst) {
  const pdf_probe::Probe probe(build({chartPng(), chartPng(1200, 800, QColor(200, 60, 30)), chartPng()}));
  ASSERT_EQ(probe.pages(), 3);
  // Each page holds a chart: its coloured band is drawn in the middle of the text width, undistorted.
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const QImage page = probe.image(p, 40);
    ASSERT_FALSE(page.isNull());
    // A larger rendering is kept for a person to look at; no check depends on it.
    probe.image(p, 80).save(testing_support::outputDir(u("documents")) + QStringLiteral("/metric_report_page%1.png").arg(p));
    // The starting values are reversed so that the first coloured pixel replaces both.
    int coloured = 0, minX = page.width(), maxX = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // White paper and grey or black text have no saturation, while both band colours are far
        // above 100, so this counts chart pixels only.
        if (c.saturation() > 100) {
          ++coloured;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
      }
    // This check also guards the next one. With no coloured pixel, minX stays at the width and the
    // right side gives width - 1, which is within the tolerance of 3, so a missing chart would
    // pass as centred.
    EXPECT_GT(coloured, 1000);
    // Centred: as far from the left edge as from the right.
    EXPECT_NEAR(minX, page.width() - 1 - maxX, 3);
  }
  EXPECT_TRUE(probe.text(1).contains(u("Sales Report")));
  // The opening lines share page 1 with the first chart and aren't repeated on later pages.
  EXPECT_FALSE(probe.text(2).contains(u("Sales Report")));
}

TEST_F(MetricReportCases, TitlesAndAnEmptyUnit) {
  const pdf_probe::Probe probe(build({}, ReportMetric::purchase, u("")));
  EXPECT_TRUE(probe.flat().contains(u("Net Purchase Report")));
  EXPECT_TRUE(probe.hasLine({u("Total Net Purchase"), u("12.34")}));
  // build still passes 12.34 as the value, so a unit printed here could only come from the report
  // itself.
  EXPECT_FALSE(probe.flat().contains(u("12.34 L")));
  const std::pair<ReportMetric, const char*> titles[] = {
      {ReportMetric::sales, "Sales"},       {ReportMetric::purchase, "Net Purchase"}, {ReportMetric::profit, "Gross Profit"},
      {ReportMetric::receivable, "Receivables"}, {ReportMetric::payable, "Payables"}, {ReportMetric::receipts, "Receipts"},
      {ReportMetric::payments, "Payments"}, {ReportMetric::gst, "GST"},             {ReportMetric::stock, "Stock"}};
  // metricTitle gives the bare name; the report puts "Total" before it and "Report" after it. A
  // new metric needs its own row here to be covered.
  for (const auto& [metric, title] : titles) EXPECT_EQ(PdfExportService::metricTitle(metric), u(title));
}

TEST_F(MetricReportCases, SampleModeMarksEveryPageAndOutsideItNothingNotEvenPageNumbers) {
  const pdf_probe::Probe plain(build({chartPng(), chartPng()}));
  ASSERT_EQ(plain.pages(), 2);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_FALSE(plain.text(p).contains(u("SAMPLE")));
    EXPECT_FALSE(plain.text(p).contains(u("Page")));
    EXPECT_FALSE(plain.text(p).contains(QString::number(p) + u(" of ")));
  }
  // The plain report has to be built before this call, since reports built after it carry the
  // marking. The images are the same in both, so the marking is the only difference.
  markSample();
  const pdf_probe::Probe marked(build({chartPng(), chartPng()}));
  // Still two pages: the banner must not push the first chart onto a page of its own.
  ASSERT_EQ(marked.pages(), 2);
  EXPECT_TRUE(pdf_probe::inOrder(marked.flat(1), {u("SAMPLE DATA — NOT A CLIENT RECORD"), u("Aarav Electronics"), u("Sales Report")}));
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    // The footer line and the watermark behind the page.
    EXPECT_TRUE(marked.text(p).contains(u("SAMPLE DATA — NOT A CLIENT RECORD")));
    EXPECT_TRUE(marked.squeezed(p).contains(u("SAMPLE")));
  }
  EXPECT_FALSE(marked.text(2).contains(u("Generated from the built-in sample company"))) << "the banner stands once";
}

TEST_F(MetricReportCases, AnImageThatDoesNotDecodeFailsTheBuild) {
  // The good image comes first, to show that one bad image fails the whole report instead of being
  // left out.
  EXPECT_ANY_THROW(build({chartPng(), QByteArray("not an image")}));
}

}  // namespace metric_report_test
