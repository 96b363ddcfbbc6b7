#pragma once

// Inside the PDF kit: the one-line faces and the glyph batch its text parts and tables paint through.

#include "services/pdf_kit/pdf_kit.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <array>
#include <memory>

namespace pdf_kit {

// A face at a resolution, measured once: what one line of a single-style text needs without a text layout.
struct OneLineFont {
  QFont font;
  std::unique_ptr<QFontMetricsF> metrics;
  mutable std::array<qreal, 256> latinAdvance;  // filled as asked; negative: not yet measured
  qreal ascent = 0;
  qreal lineHeight = 0;  // as the text layout gives a line of this font
};

const OneLineFont& oneLineFontFor(const TextStyle& s, const QPaintDevice* device);

// One-line texts of a face that is never shaped, set glyph by glyph from each character's own glyph and advance
// and painted as one glyph run a table row: the text engine per cell and the PDF's text object per cell were
// most of a long table's painting. A character's glyph and advance come from the text engine once per face and
// render, so every glyph lands where drawText would put it.
class GlyphBatch {
 public:
  explicit GlyphBatch(QPainter& painter) : p_(painter) {}
  GlyphBatch(const GlyphBatch&) = delete;
  GlyphBatch& operator=(const GlyphBatch&) = delete;

  // While a table paints: texts are gathered, and painted a row at a time.
  class Open {
   public:
    explicit Open(GlyphBatch* b) : b_(b) {
      if (b_) ++b_->open_;
    }
    ~Open() {
      if (b_ && --b_->open_ == 0) b_->flush();
    }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;

   private:
    GlyphBatch* b_;
  };

  // Adds the text placed as a one-line text node's drawText places it in `rect`; false, adding nothing, when no
  // table is painting or a character is not one this can set.
  bool add(const OneLineFont& f, const QColor& color, const QString& text, Qt::Alignment align, const QRectF& rect) {
    if (open_ == 0) return false;
    // Spaces at either end follow the text engine's own rules on trailing and leading space.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return false;
    Face& face = faceFor(f);
    if (!face.usable) return false;
    QVarLengthArray<Glyph, 48> glyphs;
    int total = 0;  // 1/64 points, as the text engine adds advances
    for (const QChar c : text) {
      const Glyph g = glyphOf(face, f, c.unicode());
      if (g.advance < 0) return false;
      glyphs.append(g);
      total += g.advance;
    }
    // Where drawText starts: a point at the baseline, or the line's rectangle less the text's advance.
    int x = 0, y = 0;
    if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
      const qreal width = std::max<qreal>(rect.width(), 1);
      const qreal advance = total / qreal(64);
      const qreal offset = (align & Qt::AlignRight) ? width - advance - qreal(0) : (width - advance) / 2;
      x = fixed(rect.left() + offset);
      y = fixed(rect.top()) + fixed(f.ascent);
    } else {
      x = fixed(rect.left());
      y = fixed(rect.top() + f.ascent);
    }
    if (&f != font_ || color != color_) {
      flush();
      font_ = &f;
      face_ = &face;
      color_ = color;
    }
    for (const Glyph& g : glyphs) {
      indexes_.append(g.index);
      positions_.append(QPointF(x / qreal(64), y / qreal(64)));
      x += g.advance;
    }
    return true;
  }

  // Paints what was added; before anything else paints over or beside it.
  void flush() {
    if (indexes_.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(face_->raw);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);
    p_.setPen(color_);
    p_.drawGlyphRun(QPointF(0, 0), run);
    indexes_.clear();
    positions_.clear();
  }

 private:
  struct Glyph {
    quint32 index = 0;
    int advance = -1;  // 1/64 points; -1: not yet asked, -2: left to the text engine
  };
  struct Face {
    bool usable = false;
    QRawFont raw;  // the face the text engine sets these characters in, on this thread
    std::array<Glyph, 0x250> low;
    std::unordered_map<char16_t, Glyph> high;
  };

  // QFixed::fromReal (it truncates), which places the text engine's glyphs.
  static int fixed(qreal v) { return int(v * qreal(64)); }

  // Characters that are one glyph each, left to right, whatever stands beside them.
  static bool settable(char16_t c) {
    if (c >= 0x20 && c < 0x7F) return true;
    if (c >= 0xA0 && c < 0x250) return c != 0xAD;
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x20A0 && c <= 0x20CF);
  }

  // The glyphs the text engine gives two of the character, read back from its layout.
  static QGlyphRun probe(const OneLineFont& f, const QString& text) {
    QTextLayout layout(text, f.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 ? runs.front() : QGlyphRun();
  }

  Face& faceFor(const OneLineFont& f) {
    std::unique_ptr<Face>& slot = faces_[&f];
    if (!slot) {
      slot = std::make_unique<Face>();
      const QGlyphRun x = probe(f, QStringLiteral("x"));
      slot->raw = x.rawFont();
      slot->usable = slot->raw.isValid();
    }
    return *slot;
  }

  Glyph glyphOf(Face& face, const OneLineFont& f, char16_t c) {
    Glyph* slot = nullptr;
    if (c < face.low.size()) slot = &face.low[c];
    else {
      if (!settable(c)) return Glyph{0, -2};
      slot = &face.high[c];
    }
    if (slot->advance != -1) return *slot;
    slot->advance = -2;
    if (!settable(c)) return *slot;
    const QGlyphRun run = probe(f, QString(2, QChar(c)));
    const QList<quint32> ix = run.glyphIndexes();
    const QList<QPointF> at = run.positions();
    if (ix.size() != 2 || at.size() != 2 || ix[0] == 0 || ix[0] != ix[1] || run.rawFont() != face.raw ||
        at[0].y() != at[1].y())
      return *slot;
    const qreal advance = (at[1].x() - at[0].x()) * 64;
    if (advance < 0 || advance != std::round(advance)) return *slot;
    *slot = Glyph{ix[0], int(advance)};
    return *slot;
  }

  QPainter& p_;
  int open_ = 0;
  std::map<const void*, std::unique_ptr<Face>> faces_;  // by font (the cache of one-line fonts keeps them)
  const void* font_ = nullptr;
  Face* face_ = nullptr;
  QColor color_;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

}  // namespace pdf_kit
