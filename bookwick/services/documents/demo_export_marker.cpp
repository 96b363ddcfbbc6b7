/*
 * Builds each piece of the sample marking from one answer, whether a sample is active. The members
 * that need it ask activeSample afresh, so nothing is kept between calls except the override held
 * in source(). The prefix, background, banner and footer line stand apart from one another;
 * pageTheme only puts the A4 size and margins around pageBackground.
 */
#include "services/documents/demo_export_marker.h"

#include "app_state/demo_mode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

using namespace pdf_kit;

namespace {

const QColor kAmber(232, 163, 61);
const QColor kCream(255, 244, 224);
const QColor kBrown(138, 75, 0);
const QString kMarkLine = QStringLiteral("SAMPLE DATA — NOT A CLIENT RECORD");

DemoExportMarker::Source& source() {
  static DemoExportMarker::Source s;
  return s;
}

// Fits the word to a page of any size: it is measured at 130 pt, the box it fills once turned by
// 0.6 radians is worked out, and the smaller page-to-box ratio becomes the scale, so neither side
// overruns. save and restore keep the opacity, pen and transform from reaching what is painted
// next.
void drawWatermark(QPainter& p, const QRectF& page) {
  QFont font;
  font.setFamilies(familiesFor(Face::base));
  font.setPointSizeF(130);
  font.setBold(true);
  const QString word = QStringLiteral("SAMPLE");
  const QFontMetricsF fm(font, p.device());
  const QRectF tight = fm.tightBoundingRect(word);
  const qreal angle = 0.6;
  const qreal w = tight.width(), h = tight.height();
  const qreal rotatedW = w * std::cos(angle) + h * std::sin(angle);
  const qreal rotatedH = w * std::sin(angle) + h * std::cos(angle);
  const qreal scale = std::min(page.width() / rotatedW, page.height() / rotatedH);
  p.save();
  p.setOpacity(0.13);
  p.setFont(font);
  p.setPen(kAmber);
  p.translate(page.center());
  p.rotate(-angle * 180.0 / M_PI);
  p.scale(scale, scale);
  // Text is drawn from its baseline start, so the offset is the negated centre of the glyph box;
  // this puts the middle of the word on the origin, which translate has moved to the page centre.
  p.drawText(QPointF(-tight.center().x(), -tight.center().y()), word);
  p.restore();
}

}  // namespace

void DemoExportMarker::setSource(Source s) { source() = std::move(s); }

std::optional<DemoExportMarker::Sample> DemoExportMarker::activeSample() {
  // An override decides alone: when it gives none, demo mode is not asked.
  if (source()) return source()();
  const std::optional<DemoCompany> demo = DemoMode::active();
  if (!demo) return std::nullopt;
  return Sample{demo->companyName, demo->segment, DemoMode::periodLabel()};
}

QString DemoExportMarker::filePrefix() { return activeSample() ? QStringLiteral("SAMPLE_") : QString(); }

PageTheme DemoExportMarker::pageTheme(std::optional<QMarginsF> margin) {
  PageTheme theme;
  theme.size = QSizeF(kA4Width, kA4Height);
  theme.margins = margin.value_or(QMarginsF(kA4Margin, kA4Margin, kA4Margin, kA4Margin));
  theme.background = pageBackground();
  return theme;
}

std::function<void(QPainter&, const QRectF&)> DemoExportMarker::pageBackground() {
  // The sample is looked up here, when the theme is made, and not again as pages are painted.
  if (!activeSample()) return {};
  return drawWatermark;
}

QList<NodePtr> DemoExportMarker::withBanner(const QList<NodePtr>& parts) {
  const NodePtr banner = headerBanner();
  if (!banner) return parts;
  QList<NodePtr> out{banner};
  out << parts;
  return out;
}

NodePtr DemoExportMarker::headerBanner() {
  const std::optional<Sample> s = activeSample();
  if (!s) return nullptr;
  const QString line = QStringLiteral("Generated from the built-in sample company \"") + s->companyName +
      QStringLiteral("\" (") + s->businessLabel + QStringLiteral("), ") + s->periodLabel +
      QStringLiteral(". Figures are fictional.");
  const NodePtr body = column({text(kMarkLine, TextStyle::of(9).bolded().colored(kBrown)), space(2),
                               text(line, TextStyle::of(8).colored(kBrown))});
  return box(body, BoxStyle{}
                       .filled(kCream)
                       .bordered(0.8, kAmber)
                       .padded(Insets::hv(8, 6))
                       .spaced(Insets::only(0, 0, 0, 10)));
}

NodePtr DemoExportMarker::footerLine() {
  if (!activeSample()) return nullptr;
  return padded(text(kMarkLine, TextStyle::of(7.5).bolded().colored(kBrown)), Insets::only(0, 6, 0, 0));
}
