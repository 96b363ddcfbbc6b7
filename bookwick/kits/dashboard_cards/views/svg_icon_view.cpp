/*
 * Paints SVG text through a picture cache shared by the items. paint looks up the text at its size
 * in device pixels, renders it on a miss, and draws the picture scaled back to the item's size.
 */
#include "kits/dashboard_cards/views/svg_icon_view.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace {

struct Rendered {
  QImage image;
};

QCache<QString, Rendered>& cache() {
  static QCache<QString, Rendered> c(256);
  return c;
}

int g_renders = 0;

}  // namespace

SvgIconView::SvgIconView(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SvgIconView::setSvg(const QString& svg) {
  if (svg_ == svg) return;
  svg_ = svg;
  Q_EMIT svgChanged();
  update();
}

// Parses the text again on each read; painting does not depend on it.
bool SvgIconView::valid() const { return !svg_.isEmpty() && QSvgRenderer(svg_.toUtf8()).isValid(); }

int SvgIconView::renderCount() { return g_renders; }

void SvgIconView::paint(QPainter* painter) {
  if (svg_.isEmpty() || !(width() > 0) || !(height() > 0)) return;
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize pixels(qRound(width() * dpr), qRound(height() * dpr));
  // A 16 by 16 item at ratio 2 gets a key starting "32x32|", so each screen density keeps its own
  // sharp picture.
  const QString key = QStringLiteral("%1x%2|").arg(pixels.width()).arg(pixels.height()) + svg_;
  Rendered* hit = cache().object(key);
  if (!hit) {
    QSvgRenderer renderer(svg_.toUtf8());
    if (!renderer.isValid()) return;
    auto* r = new Rendered{QImage(pixels, QImage::Format_ARGB32_Premultiplied)};
    r->image.fill(Qt::transparent);
    QPainter p(&r->image);
    p.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&p);
    p.end();
    r->image.setDevicePixelRatio(dpr);
    ++g_renders;
    // The cache owns the picture from here. Each costs the default 1, so 256 fit before older ones
    // are dropped.
    cache().insert(key, r);
    hit = r;
  }
  painter->drawImage(QRectF(0, 0, width(), height()), hit->image);
}
