/*
 * Lays out and paints a tree of nodes made by the factory functions at the end. A parent asks its
 * children for natural widths, settles their widths, sums or compares their heights, and hands
 * each a rectangle to paint in; measuring and painting repeat the same arithmetic, so they must
 * stay in step. Where a part is too tall, cutTo returns a shortened copy and leaves the original
 * as it was. Text that can go glyph by glyph is handed to ctx.glyphs, which is flushed before
 * anything is drawn directly, so that the paint order holds. One-line fonts are shared through a
 * cache keyed by style and device resolution.
 */
#include "services/pdf_kit/pdf_kit.h"

#include "services/pdf_kit/pdf_kit_glyphs.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <stdexcept>

namespace pdf_kit {
namespace {

// Indian-script fallbacks only for texts that need them: their taller faces would set every line's height.
bool needsFallback(const QString& text) {
  // The range runs from the Devanagari block to just before the Thai one. The rupee sign, U+20B9,
  // lies outside it and does not bring in the fallbacks.
  for (QChar c : text)
    if (c.unicode() >= 0x0900 && c.unicode() < 0x0E00) return true;
  return false;
}

QFont fontFor(const TextStyle& s, bool fallback, const QPaintDevice* device) {
  QFont f;
  QStringList families = familiesFor(s.face);
  // familiesFor puts the main face first, so this leaves out just the script fallbacks.
  if (!fallback) families = families.mid(0, 1);
  f.setFamilies(families);
  f.setPointSizeF(s.size);
  f.setWeight(s.bold ? QFont::Bold : s.semiBold ? QFont::DemiBold : QFont::Normal);
  f.setItalic(s.italic);
  if (s.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
  f.setKerning(true);
  // The statement's face sets long Latin tables: shaping only for the scripts that need it.
  if (s.face == Face::inter) f.setStyleStrategy(QFont::PreferNoShaping);
  // Sizes are points on the PDF's 72 dpi device, not on the screen.
  return device ? QFont(f, device) : f;
}

}  // namespace

// Finds or builds the font, metrics and line measures of a style at one resolution. Entries are
// not removed, and each sits behind its own pointer, so the returned reference stays valid while
// the map grows; TextNode relies on this when it keeps the address. The key holds what fontFor
// reads from the style: a new style field that changes the font must join it, or two styles would
// share one entry. Colour, alignment and wrapping are left out because they do not alter the font.
const OneLineFont& oneLineFontFor(const TextStyle& s, const QPaintDevice* device) {
  using Key = std::tuple<qreal, bool, bool, bool, int, qreal, int>;
  static QMutex mutex;
  static std::map<Key, std::unique_ptr<OneLineFont>> cache;
  const int dpi = device ? device->logicalDpiY() : 0;
  const Key key{s.size, s.bold, s.semiBold, s.italic, int(s.face), s.letterSpacing, dpi};
  QMutexLocker lock(&mutex);
  std::unique_ptr<OneLineFont>& slot = cache[key];
  if (!slot) {
    slot = std::make_unique<OneLineFont>();
    slot->font = fontFor(s, false, device);
    slot->metrics = std::make_unique<QFontMetricsF>(slot->font);
    // A negative advance means not measured yet; surelyFits fills the entries as characters turn
    // up.
    slot->latinAdvance.fill(-1);
    // The ascent and height come from a laid-out line, the same source that TextNode::build adds
    // up, so a cell on the short path is as tall as one on the full path.
    QTextLayout probe(QStringLiteral("x"), slot->font);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(1000);
    slot->ascent = line.ascent();
    slot->lineHeight = line.height();
    probe.endLayout();
  }
  return *slot;
}


namespace {

// A paragraph of runs; every measure lays it out afresh at the asked width (cached per width). A text of one
// style and face that fits on one line skips the text layout: long tables are mostly such cells.
class TextNode final : public Node {
 public:
  TextNode(QList<Run> runs, Qt::Alignment align) : runs_(std::move(runs)), align_(align) {
    for (const Run& r : runs_) {
      QString t = r.text;
      // One unit replaces one unit, so lengths in runs_ still give the right offsets into text_;
      // setUp and cutAt count on that.
      t.replace(QLatin1Char('\n'), QChar::LineSeparator);
      text_ += t;
    }
    // The first run decides wrapping and line height for the whole paragraph; later runs bring
    // only their font and colour.
    wrap_ = runs_.isEmpty() || runs_.first().style.wrap;
    fallback_ = needsFallback(text_);
    lineHeight_ = runs_.isEmpty() ? 1.0 : runs_.first().style.lineHeight;
    // A line separator would need a second line and a fallback script needs several families, so
    // both go through the full layout.
    simple_ = runs_.size() == 1 && !fallback_ && !text_.isEmpty() && !text_.contains(QChar::LineSeparator);
    // Only the face set without shaping places each glyph by its own advance alone.
    settable_ = simple_ && runs_.first().style.face == Face::inter && runs_.first().style.letterSpacing == 0;
  }

  qreal heightFor(qreal width, const LayoutContext& ctx) const override {
    // The one-line answer is not put in heights_, since oneLine remembers its own last result.
    if (const OneLineFont* f = oneLine(width, ctx)) return f->lineHeight * lineHeight_;
    auto it = heights_.find(width);
    if (it != heights_.end()) return it->second;
    QTextLayout layout;
    const qreal h = build(layout, width, ctx);
    heights_[width] = h;
    return h;
  }
  // The width the text takes when it breaks only at its line separators. The result is rounded up
  // to a hundredth and given half a point more, so that a column made exactly this wide does not
  // wrap its text through rounding: 41.234 becomes 41.24 and then 41.74.
  qreal naturalWidth(const LayoutContext& ctx) const override {
    if (natural_ >= 0) return natural_;
    if (simple_) {
      natural_ = std::ceil(advance(ctx) * 100) / 100 + 0.5;
      return natural_;
    }
    QTextLayout layout;
    setUp(layout, ctx, false);
    layout.beginLayout();
    qreal w = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A column count no text reaches keeps everything up to the next separator on one line, so
      // the widest of these lines is the answer.
      line.setNumColumns(std::numeric_limits<int>::max() / 2);
      w = std::max(w, line.naturalTextWidth());
    }
    layout.endLayout();
    natural_ = std::ceil(w * 100) / 100 + 0.5;
    return natural_;
  }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    if (text_.isEmpty()) return;
    // This must come before the one-line path: oneLine accepts every simple text that does not
    // wrap, however wide, and would draw it past the edge.
    if (elided(p, rect, ctx)) return;
    if (const OneLineFont* f = oneLine(rect.width(), ctx)) {
      if (ctx.glyphs) {
        // When add() returns false the text falls through to the painter, and the glyphs gathered
        // so far are flushed first.
        if (settable_ && ctx.glyphs->add(*f, runs_.first().style.color, text_, align_, rect)) return;
        ctx.glyphs->flush();
      }
      // No save and restore: every part that draws sets its own pen, and each one written costs the page stream.
      p.setFont(f->font);
      p.setPen(runs_.first().style.color);
      // The rectangle is one unscaled line high. With a line height above 1 the extra room stays
      // below the text, as it does in build().
      if (align_ & (Qt::AlignRight | Qt::AlignHCenter)) {
        // The painter places it: the text is shaped once, where measuring it first would shape it twice.
        const QRectF line(rect.left(), rect.top(), std::max<qreal>(rect.width(), 1), f->lineHeight);
        p.drawText(line, int(align_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                   text_);
      } else {
        // Drawing at a point takes the baseline, not the top, so the ascent moves the text down
        // into its rectangle.
        p.drawText(QPointF(rect.left(), rect.top() + f->ascent), text_);
      }
      return;
    }
    if (ctx.glyphs) ctx.glyphs->flush();
    QTextLayout layout;
    // Only heights are cached, not layouts, so the lines are set again here at the width they were
    // measured with.
    build(layout, rect.width(), ctx);
    p.save();
    p.setPen(runs_.first().style.color);
    layout.draw(&p, rect.topLeft());
    p.restore();
  }
  void collectText(QStringList& out) const override { out << text_; }

  // Null means that the text is empty or already fits. Otherwise a first pass over the lines finds
  // an upper bound for what can stay, and a binary search finds the longest start that still fits
  // with the mark added. The mark has to be part of each trial, since it can push the last word
  // onto another line. A height too small for even one line still yields a node, the mark alone.
  NodePtr cutTo(qreal width, qreal height, const LayoutContext& ctx) const override {
    if (text_.isEmpty() || heightFor(width, ctx) <= height + 0.01) return nullptr;
    // The lines that fit, then as much of them as leaves room for the mark.
    QTextLayout layout;
    setUp(layout, ctx, wrap_);
    layout.beginLayout();
    qreal y = 0;
    qsizetype end = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max<qreal>(width, 1));
      y += line.height() * lineHeight_;
      // The first line sets end even when it is too tall by itself, which gives the search
      // something to work on; a later line that overflows is left out.
      if (y > height + 0.01 && end > 0) break;
      end = line.textStart() + line.textLength();
      if (y > height + 0.01) break;
    }
    layout.endLayout();
    qsizetype lo = 0, hi = std::min(end, text_.size());
    // The shortest result stands ready until a longer one fits.
    std::shared_ptr<const TextNode> best = cutAt(0);
    while (lo <= hi) {
      const qsizetype mid = (lo + hi) / 2;
      std::shared_ptr<const TextNode> n = cutAt(mid);
      // With end at 8 the search tries 4, then 6 if that fits or 1 if it does not. Zero is
      // accepted whatever its height, so there is a result in every case.
      if (n->heightFor(width, ctx) <= height + 0.01 || mid == 0) {
        best = std::move(n);
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return best;
  }

 private:
  // The text's first `count` units (never half a pair, trailing blanks dropped) and the mark, in its runs' styles.
  std::shared_ptr<const TextNode> cutAt(qsizetype count) const {
    if (count > 0 && count < text_.size() && text_.at(count - 1).isHighSurrogate()) --count;
    QList<Run> kept;
    qsizetype at = 0;
    for (const Run& r : runs_) {
      if (at >= count) break;
      Run part = r;
      // With runs of 5 and 7 units and a count of 8, the first run stays whole and the second
      // keeps 3.
      part.text = r.text.left(count - at);
      at += r.text.size();
      kept << part;
    }
    // Trimming goes back across runs: one left with nothing but blanks is dropped and the run
    // before it is trimmed in turn. Line breaks count as blanks, so the mark does not land on a
    // line of its own after one.
    while (!kept.isEmpty()) {
      QString& t = kept.last().text;
      while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
      if (!t.isEmpty()) break;
      kept.removeLast();
    }
    // With no text left, an empty run in the first style carries the mark, so the copy keeps the
    // paragraph's wrapping and line height.
    if (kept.isEmpty()) kept << Run{QString(), runs_.isEmpty() ? TextStyle{} : runs_.first().style};
    kept.last().text += QChar(0x2026);
    return std::make_shared<TextNode>(kept, align_);
  }
  // A line that does not wrap and is wider than its place ends in "…" where it meets the edge.
  bool elided(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const {
    // The 0.5 cancels the slack that naturalWidth adds: a text of 41.24 reports 41.74 and still
    // counts as fitting a place 41.24 wide.
    if (wrap_ || naturalWidth(ctx) <= rect.width() + 0.5) return false;
    if (ctx.glyphs) ctx.glyphs->flush();
    const QFont font = fontFor(runs_.first().style, fallback_, ctx.device);
    const QFontMetricsF metrics(font, ctx.device ? const_cast<QPaintDevice*>(ctx.device) : nullptr);
    QString shown = text_;
    // The text is drawn as a single line from here on, so its line breaks become blanks.
    shown.replace(QChar::LineSeparator, QLatin1Char(' '));
    shown = metrics.elidedText(shown, Qt::ElideRight, std::max<qreal>(rect.width(), 1));
    p.setFont(font);
    p.setPen(runs_.first().style.color);
    p.drawText(QRectF(rect.left(), rect.top(), std::max<qreal>(rect.width(), 1), std::max<qreal>(rect.height(), metrics.height())),
               int(align_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine, shown);
    return true;
  }
  void setUp(QTextLayout& layout, const LayoutContext& ctx, bool wrap) const {
    if (runs_.isEmpty()) return;
    layout.setText(text_);
    layout.setFont(fontFor(runs_.first().style, fallback_, ctx.device));
    // Keeps the layout data after endLayout, because paint draws the layout straight after
    // building it.
    layout.setCacheEnabled(true);
    QTextOption opt(align_);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const Run& r : runs_) {
      QTextLayout::FormatRange range;
      range.start = at;
      range.length = int(r.text.size());
      // Each run sets its font over the layout's default, which is that of the first run. The
      // ranges follow one another without gaps, in the order the constructor joined the texts.
      range.format.setFont(fontFor(r.style, fallback_, ctx.device));
      range.format.setForeground(r.style.color);
      formats << range;
      at += range.length;
    }
    layout.setFormats(formats);
  }
  // Sets and stacks the lines in the given layout and returns their total height; paint then draws
  // that same layout. Empty text takes no height at all, not one blank line.
  qreal build(QTextLayout& layout, qreal width, const LayoutContext& ctx) const {
    if (text_.isEmpty()) return 0;
    setUp(layout, ctx, wrap_);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A squeezed column can arrive with a width of zero or less, and the line still needs a
      // positive one.
      line.setLineWidth(std::max<qreal>(width, 1));
      line.setPosition(QPointF(0, y));
      y += line.height() * lineHeight_;
    }
    layout.endLayout();
    return y;
  }

  // The face when the text stands on one line at this width (always, when it does not wrap); else none.
  const OneLineFont* oneLine(qreal width, const LayoutContext& ctx) const {
    if (!simple_) return nullptr;
    // A table asks each cell at its column's width again and again: the last answer stands.
    const int dpi = ctx.device ? ctx.device->logicalDpiY() : 0;
    // A null answer is remembered too, so a text that needs several lines is not measured again
    // for the same width.
    if (width == lineWidth_ && dpi == lineDpi_) return lineFont_;
    const OneLineFont& f = oneLineFontFor(runs_.first().style, ctx.device);
    // The tests run from cheap to costly: the wrap flag, then the sum of single advances, then
    // advance(), which measures the whole string.
    const bool one = !wrap_ || surelyFits(f, width) || advance(ctx) <= std::max<qreal>(width, 1);
    lineWidth_ = width;
    lineDpi_ = dpi;
    lineFont_ = one ? &f : nullptr;
    return lineFont_;
  }
  // The sum of the characters' own advances, with room for kerning, is within the width: no need to shape.
  bool surelyFits(const OneLineFont& f, qreal width) const {
    if (runs_.first().style.letterSpacing != 0) return false;
    qreal sum = 0;
    for (const QChar c : text_) {
      // Half a surrogate pair has no advance of its own, so such text is left to the full
      // measurement.
      if (c.isSurrogate()) return false;
      if (c.unicode() < 256) {
        // The table belongs to the shared font entry, so a width measured for one cell serves
        // every other node in that style.
        qreal& a = f.latinAdvance[c.unicode()];
        if (a < 0) a = f.metrics->horizontalAdvance(c);
        sum += a;
      } else {
        sum += f.metrics->horizontalAdvance(c);
      }
    }
    // A sum of 100 passes from a width of 103.5 upwards. False does not mean that the text is too
    // wide, only that advance() has to decide.
    return sum * 1.03 + 0.5 <= width;
  }
  qreal advance(const LayoutContext& ctx) const {
    const int dpi = ctx.device ? ctx.device->logicalDpiY() : 0;
    // The stored width holds for one resolution, so another device has it measured again.
    if (advance_ < 0 || advanceDpi_ != dpi) {
      advance_ = QFontMetricsF(oneLineFontFor(runs_.first().style, ctx.device).font).horizontalAdvance(text_);
      advanceDpi_ = dpi;
    }
    return advance_;
  }

  QList<Run> runs_;
  Qt::Alignment align_;
  // The runs joined, with line separators in place of newlines. Offsets in it match the lengths in
  // runs_.
  QString text_;
  bool wrap_ = true;
  bool fallback_ = false;
  bool simple_ = false;
  bool settable_ = false;
  // The measuring methods are const, so their stored results are mutable. A value of -1 marks one
  // not worked out yet.
  mutable qreal advance_ = -1;
  mutable int advanceDpi_ = -1;
  // These three hold the last question put to oneLine and its answer. The font is not owned; it
  // lives in the cache of oneLineFontFor.
  mutable qreal lineWidth_ = -1;
  mutable int lineDpi_ = -1;
  mutable const OneLineFont* lineFont_ = nullptr;
  qreal lineHeight_ = 1.0;
  mutable std::map<qreal, qreal> heights_;
  mutable qreal natural_ = -1;
};

// A frame around one optional child: from the outside in come margin, border, padding and child.
// The fill covers everything inside the margin. heightFor, naturalWidth, paint and cutTo each add
// or subtract the same insets, so a new one has to go into all of them.
class BoxNode final : public Node {
 public:
  BoxNode(NodePtr child, BoxStyle s) : child_(std::move(child)), s_(std::move(s)) {}
  // What is left for the child: at a width of 200 with margins of 10, padding of 5 and a border of
  // 1, that is 200 - 20 - 10 - 2 = 168.
  qreal inner(qreal width) const {
    return width - s_.margin.left - s_.margin.right - s_.padding.left - s_.padding.right - 2 * s_.borderWidth;
  }
  qreal heightFor(qreal width, const LayoutContext& ctx) const override {
    const qreal h = child_ ? child_->heightFor(std::max<qreal>(inner(width), 1), ctx) : 0;
    return h + s_.margin.top + s_.margin.bottom + s_.padding.top + s_.padding.bottom + 2 * s_.borderWidth;
  }
  qreal naturalWidth(const LayoutContext& ctx) const override {
    return (child_ ? child_->naturalWidth(ctx) : 0) + s_.margin.left + s_.margin.right + s_.padding.left +
        s_.padding.right + 2 * s_.borderWidth;
  }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    const QRectF outer = rect.adjusted(s_.margin.left, s_.margin.top, -s_.margin.right, -s_.margin.bottom);
    if (s_.fill || s_.borderWidth > 0) {
      if (ctx.glyphs) ctx.glyphs->flush();
      p.save();
      p.setRenderHint(QPainter::Antialiasing, true);
      const qreal half = s_.borderWidth / 2;
      // A pen draws centred on the edge, so the rectangle shrinks by half the border and the
      // stroke stays within the box: a border of 2 moves each side in by 1.
      const QRectF r = outer.adjusted(half, half, -half, -half);
      p.setBrush(s_.fill ? QBrush(*s_.fill) : QBrush(Qt::NoBrush));
      p.setPen(s_.borderWidth > 0 ? QPen(s_.borderColor, s_.borderWidth) : QPen(Qt::NoPen));
      if (s_.radius > 0) p.drawRoundedRect(r, s_.radius, s_.radius);
      else p.drawRect(r);
      p.restore();
    }
    if (!child_) return;
    const qreal b = s_.borderWidth;
    const QRectF in = outer.adjusted(b + s_.padding.left, b + s_.padding.top, -b - s_.padding.right,
                                     -b - s_.padding.bottom);
    // The child gets its own measured height, not the height left over, so in a box taller than it
    // needs the child stays at the top.
    child_->paint(p, QRectF(in.topLeft(), QSizeF(in.width(), child_->heightFor(in.width(), ctx))), ctx);
  }
  void collectText(QStringList& out) const override {
    if (child_) child_->collectText(out);
  }
  NodePtr cutTo(qreal width, qreal height, const LayoutContext& ctx) const override {
    if (!child_ || heightFor(width, ctx) <= height + 0.01) return nullptr;
    const qreal around = s_.margin.top + s_.margin.bottom + s_.padding.top + s_.padding.bottom + 2 * s_.borderWidth;
    NodePtr cut = child_->cutTo(std::max<qreal>(inner(width), 1), std::max<qreal>(height - around, 0), ctx);
    // If the child returns null the box does as well, even though it is too tall. A cut child gets
    // the same frame again.
    return cut ? std::make_shared<BoxNode>(std::move(cut), s_) : nullptr;
  }

 private:
  NodePtr child_;
  BoxStyle s_;
};

// Shares a width among fixed, content and flexible columns, with spacing between them. At 500 wide
// with spacing 10, a fixed 100, a content column of 80 and flexible shares of 1 and 3, the used
// part is 30 + 180 = 210, and the free 290 splits into 72.5 and 217.5.
QList<qreal> resolveWidths(const QList<Width>& widths, const QList<qreal>& naturals, qreal width, qreal spacing) {
  QList<qreal> out(widths.size(), 0);
  qreal used = spacing * std::max<qsizetype>(0, widths.size() - 1);
  qreal shares = 0;
  for (qsizetype i = 0; i < widths.size(); ++i) {
    if (widths[i].kind == Width::Kind::fixed) out[i] = widths[i].value;
    else if (widths[i].kind == Width::Kind::content) out[i] = naturals.value(i);
    else shares += widths[i].value;
    // Flexible entries are still zero here, so only the spacing and the fixed and content columns
    // count as used.
    used += out[i];
  }
  const qreal free = std::max<qreal>(0, width - used);
  for (qsizetype i = 0; i < widths.size(); ++i)
    if (widths[i].kind == Width::Kind::flex && shares > 0) out[i] = free * widths[i].value / shares;
  // Content columns give way when they alone overflow, leaving the flexible ones half the width between them
  // (a one-line text that no longer fits then ends in "…").
  if (used > width) {
    // At 300 wide without spacing, a content column of 280, a fixed 60 and one flexible column use
    // 340. The content column gives up 40 + 150 = 190 and keeps 90, which leaves 150 for the
    // flexible one.
    qreal over = used - width + (shares > 0 ? width / 2 : 0);
    // The rightmost content column gives way first, and the ones to its left only for what is
    // still missing.
    for (qsizetype i = widths.size() - 1; i >= 0 && over > 0; --i)
      if (widths[i].kind == Width::Kind::content) {
        // A column gives up at most nine tenths, so one of 100 keeps at least 10 and none
        // vanishes. The row can therefore still be wider than asked.
        const qreal cut = std::min(over, out[i] * 0.9);
        out[i] -= cut;
        over -= cut;
      }
    if (shares > 0) {
      // The first split gave the flexible columns nothing, as no width was free, so they are
      // shared out again from what the cuts released. Fixed columns are not cut; if they take
      // everything, the flexible ones end at zero.
      qreal left = width - spacing * std::max<qsizetype>(0, widths.size() - 1);
      for (qsizetype i = 0; i < widths.size(); ++i)
        if (widths[i].kind != Width::Kind::flex) left -= out[i];
      for (qsizetype i = 0; i < widths.size(); ++i)
        if (widths[i].kind == Width::Kind::flex) out[i] = std::max<qreal>(0, left) * widths[i].value / shares;
    }
  }
  return out;
}

// Items side by side, as tall as the tallest. Measuring, painting and cutting all resolve the
// widths afresh from the row's width, so they agree only when they are given the same one.
class RowNode final : public Node {
 public:
  RowNode(QList<RowItem> items, qreal spacing, VAlign align)
      : items_(std::move(items)), spacing_(spacing), align_(align) {}
  QList<qreal> widths(qreal width, const LayoutContext& ctx) const {
    QList<Width> widths;
    QList<qreal> naturals;
    for (const RowItem& i : items_) {
      widths << i.width;
      // Only content items are asked for their natural width, since that can mean laying out text.
      naturals << (i.width.kind == Width::Kind::content ? i.node->naturalWidth(ctx) : 0);
    }
    return resolveWidths(widths, naturals, width, spacing_);
  }
  qreal heightFor(qreal width, const LayoutContext& ctx) const override {
    const QList<qreal> w = widths(width, ctx);
    qreal h = 0;
    for (qsizetype i = 0; i < items_.size(); ++i) h = std::max(h, items_[i].node->heightFor(w[i], ctx));
    return h;
  }
  qreal naturalWidth(const LayoutContext& ctx) const override {
    qreal w = spacing_ * std::max<qsizetype>(0, items_.size() - 1);
    // A flexible item counts with its natural width here, as there is no free space to share yet.
    for (const RowItem& i : items_)
      w += i.width.kind == Width::Kind::fixed ? i.width.value : i.node->naturalWidth(ctx);
    return w;
  }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    const QList<qreal> w = widths(rect.width(), ctx);
    qreal x = rect.left();
    for (qsizetype i = 0; i < items_.size(); ++i) {
      const qreal h = items_[i].node->heightFor(w[i], ctx);
      qreal y = rect.top();
      // Any alignment other than bottom or center leaves the item at the top.
      if (align_ == VAlign::bottom) y = rect.bottom() - h;
      else if (align_ == VAlign::center) y = rect.top() + (rect.height() - h) / 2;
      items_[i].node->paint(p, QRectF(x, y, w[i], h), ctx);
      x += w[i] + spacing_;
    }
  }
  void collectText(QStringList& out) const override {
    for (const RowItem& i : items_) i.node->collectText(out);
  }
  NodePtr cutTo(qreal width, qreal height, const LayoutContext& ctx) const override {
    const QList<qreal> w = widths(width, ctx);
    QList<RowItem> items = items_;
    bool changed = false;
    // The items stand beside each other, so each may use the full height and is cut on its own;
    // those that return null stay as they are.
    for (qsizetype i = 0; i < items.size(); ++i)
      if (NodePtr cut = items[i].node->cutTo(w[i], height, ctx)) {
        items[i].node = std::move(cut);
        changed = true;
      }
    // Each item keeps its width: a content item is measured by what it would have been.
    if (!changed) return nullptr;
    // Without this a shortened text would report a smaller natural width, and the items after it
    // would move to the left.
    for (qsizetype i = 0; i < items.size(); ++i)
      if (items[i].width.kind == Width::Kind::content) items[i].width = Width::fixed(w[i]);
    return std::make_shared<RowNode>(std::move(items), spacing_, align_);
  }

 private:
  QList<RowItem> items_;
  qreal spacing_;
  VAlign align_;
};

// Children stacked from the top with spacing between them. An aligned column narrows each child to
// its natural width before placing it, and that same width has to be used for measuring, painting
// and cutting, or the text would wrap differently in each.
class ColumnNode final : public Node {
 public:
  ColumnNode(QList<NodePtr> items, qreal spacing, Qt::Alignment align)
      : items_(std::move(items)), spacing_(spacing), align_(align) {}
  qreal childWidth(const NodePtr& n, qreal width, const LayoutContext& ctx) const {
    // At full width there would be nothing to shift, so a right-aligned or centred child is
    // narrowed first. The column's own width stays the limit.
    if (align_ & (Qt::AlignRight | Qt::AlignHCenter)) return std::min(width, n->naturalWidth(ctx));
    return width;
  }
  qreal heightFor(qreal width, const LayoutContext& ctx) const override {
    qreal h = spacing_ * std::max<qsizetype>(0, items_.size() - 1);
    for (const NodePtr& n : items_) h += n->heightFor(childWidth(n, width, ctx), ctx);
    return h;
  }
  qreal naturalWidth(const LayoutContext& ctx) const override {
    qreal w = 0;
    for (const NodePtr& n : items_) w = std::max(w, n->naturalWidth(ctx));
    return w;
  }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    qreal y = rect.top();
    for (const NodePtr& n : items_) {
      const qreal w = childWidth(n, rect.width(), ctx);
      const qreal h = n->heightFor(w, ctx);
      qreal x = rect.left();
      if (align_ & Qt::AlignRight) x = rect.right() - w;
      else if (align_ & Qt::AlignHCenter) x = rect.left() + (rect.width() - w) / 2;
      n->paint(p, QRectF(x, y, w, h), ctx);
      y += h + spacing_;
    }
  }
  void collectText(QStringList& out) const override {
    for (const NodePtr& n : items_) n->collectText(out);
  }
  NodePtr cutTo(qreal width, qreal height, const LayoutContext& ctx) const override {
    if (heightFor(width, ctx) <= height + 0.01) return nullptr;
    // A tall part is cut to leave room for the parts after it (a figure under a long name keeps its place);
    // only when those cannot fit either does the first part that does not fit take what is left, and the
    // rest give way to it.
    QList<qreal> widths, heights;
    for (const NodePtr& n : items_) {
      widths << childWidth(n, width, ctx);
      heights << n->heightFor(widths.last(), ctx);
    }
    QList<NodePtr> kept;
    qreal y = 0;
    for (qsizetype i = 0; i < items_.size(); ++i) {
      const NodePtr& n = items_[i];
      // The first part that is kept has no spacing above it.
      const qreal gap = kept.isEmpty() ? 0 : spacing_;
      qreal after = 0;
      for (qsizetype j = i + 1; j < items_.size(); ++j) after += spacing_ + heights[j];
      const qreal left = height - y - gap;
      // The part is kept whole only if every later part would still fit at its full height,
      // spacing included.
      if (heights[i] <= left - after + 0.01) {
        kept << n;
        y += gap + heights[i];
        continue;
      }
      // With a height of 100, no spacing and parts of 90 and 30, the first is cut to 70 and the
      // second keeps its 30. If the part returns null it goes on to the next test, uncut.
      if (left - after > 0.01)
        if (NodePtr cut = n->cutTo(widths[i], left - after, ctx)) {
          kept << cut;
          y += gap + cut->heightFor(widths[i], ctx);
          continue;
        }
      // Reached when the later parts leave no room, or when this one returned null above. With a
      // height of 100 and parts of 20 and 200, the first stays whole and the second is then cut to
      // 80.
      if (heights[i] <= left + 0.01) {
        kept << n;
        y += gap + heights[i];
        continue;
      }
      // The part takes the rest of the height and everything after it is dropped. If it returns
      // null it is dropped as well.
      if (NodePtr cut = n->cutTo(widths[i], std::max<qreal>(left, 0), ctx)) kept << cut;
      break;
    }
    return std::make_shared<ColumnNode>(std::move(kept), spacing_, align_);
  }

 private:
  QList<NodePtr> items_;
  qreal spacing_;
  Qt::Alignment align_;
};

class RuleNode final : public Node {
 public:
  RuleNode(qreal t, QColor c, qreal w, Qt::Alignment a) : t_(t), c_(std::move(c)), w_(w), a_(a) {}
  qreal heightFor(qreal, const LayoutContext&) const override { return t_; }
  qreal naturalWidth(const LayoutContext&) const override { return w_; }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    if (ctx.glyphs) ctx.glyphs->flush();
    // A width of zero or less means the full width of the place; a longer rule is cut back to it.
    const qreal w = w_ > 0 ? std::min(w_, rect.width()) : rect.width();
    qreal x = rect.left();
    if (a_ & Qt::AlignRight) x = rect.right() - w;
    else if (a_ & Qt::AlignHCenter) x = rect.left() + (rect.width() - w) / 2;
    p.fillRect(QRectF(x, rect.top(), w, t_), c_);
  }

 private:
  qreal t_;
  QColor c_;
  qreal w_;
  Qt::Alignment a_;
};

class SpaceNode final : public Node {
 public:
  SpaceNode(qreal h, bool flexible) : h_(h), flexible_(flexible) {}
  // A space does not stretch by itself, whether flexible or not: it measures its fixed height, and
  // a column still puts spacing on both sides of it.
  qreal heightFor(qreal, const LayoutContext&) const override { return h_; }
  qreal naturalWidth(const LayoutContext&) const override { return 0; }
  void paint(QPainter&, const QRectF&, const LayoutContext&) const override {}
  bool isFlexibleSpace() const override { return flexible_; }

 private:
  qreal h_;
  bool flexible_;
};

class ImageNode final : public Node {
 public:
  ImageNode(QImage img, QSizeF size) : img_(std::move(img)), size_(size) {}
  // Only shrinks, and keeps the proportions: a size of 200 by 100 becomes 150 by 75 at a width of
  // 150 and stays 200 by 100 at 300.
  QSizeF fitted(qreal width) const {
    if (size_.width() <= width || size_.width() <= 0) return size_;
    return QSizeF(width, size_.height() * width / size_.width());
  }
  qreal heightFor(qreal width, const LayoutContext&) const override { return fitted(width).height(); }
  qreal naturalWidth(const LayoutContext&) const override { return size_.width(); }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    // A null image draws nothing but keeps its room, since the height comes from the requested
    // size.
    if (img_.isNull()) return;
    if (ctx.glyphs) ctx.glyphs->flush();
    const QSizeF box = fitted(rect.width());
    // The picture keeps its own proportions inside that box: 400 by 100 pixels in a box of 150 by
    // 75 are drawn 150 by 37.5 at the top left, with the rest left empty.
    QSizeF s = QSizeF(img_.size()).scaled(box, Qt::KeepAspectRatio);
    p.drawImage(QRectF(rect.topLeft(), s), img_);
  }

 private:
  QImage img_;
  QSizeF size_;
};

// Items set from left to right that move on to a new line when the current one is full. Both the
// height and the painting come from arrange(), so there is a single place that decides where lines
// break.
class WrapRowNode final : public Node {
 public:
  WrapRowNode(QList<NodePtr> items, qreal spacing, qreal lineSpacing)
      : items_(std::move(items)), spacing_(spacing), lineSpacing_(lineSpacing) {}
  // One item's place, relative to the row's top left; paint shifts it to the page.
  struct Slot {
    int index;
    QRectF rect;
  };
  QList<Slot> arrange(qreal width, const LayoutContext& ctx, qreal* height) const {
    QList<Slot> out;
    qreal x = 0, y = 0, lineH = 0;
    bool first = true;
    for (int i = 0; i < items_.size(); ++i) {
      // No item is wider than the row, so one that would be is set on a line of its own at the
      // row's full width.
      const qreal w = std::min(width, items_[i]->naturalWidth(ctx));
      // At a width of 100 with spacing 5, items of 40 and 50 end at 95, and one of 30 would run
      // from 100 to 130, so it starts a new line. The flag keeps the very first item from opening
      // with an empty line.
      if (!first && x + w > width + 0.01) {
        y += lineH + lineSpacing_;
        x = 0;
        lineH = 0;
      }
      const qreal h = items_[i]->heightFor(w, ctx);
      out << Slot{i, QRectF(x, y, w, h)};
      x += w + spacing_;
      lineH = std::max(lineH, h);
      first = false;
    }
    *height = items_.isEmpty() ? 0 : y + lineH;
    return out;
  }
  qreal heightFor(qreal width, const LayoutContext& ctx) const override {
    qreal h = 0;
    arrange(width, ctx, &h);
    return h;
  }
  qreal naturalWidth(const LayoutContext& ctx) const override {
    // The width with everything on one line, which is what a content column is asked to provide.
    qreal w = spacing_ * std::max<qsizetype>(0, items_.size() - 1);
    for (const NodePtr& n : items_) w += n->naturalWidth(ctx);
    return w;
  }
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override {
    qreal h = 0;
    for (const Slot& s : arrange(rect.width(), ctx, &h))
      items_[s.index]->paint(p, s.rect.translated(rect.topLeft()), ctx);
  }
  void collectText(QStringList& out) const override {
    for (const NodePtr& n : items_) n->collectText(out);
  }

 private:
  QList<NodePtr> items_;
  qreal spacing_;
  qreal lineSpacing_;
};

}  // namespace

// The paragraph's alignment comes from the style, while runs() takes it separately because its
// runs may differ in style.
NodePtr text(QString t, TextStyle style) { return runs({Run{std::move(t), style}}, style.align); }
NodePtr runs(QList<Run> r, Qt::Alignment align) { return std::make_shared<TextNode>(std::move(r), align); }
// The child may be null: the box then measures its insets alone and still draws its fill and
// border.
NodePtr box(NodePtr child, BoxStyle style) { return std::make_shared<BoxNode>(std::move(child), std::move(style)); }
NodePtr padded(NodePtr child, Insets margin) {
  BoxStyle s;
  s.margin = margin;
  return box(std::move(child), s);
}
// Unlike column() and wrapRow(), this does not drop null nodes, and RowNode uses each item's node
// without a test, so every item must have one.
NodePtr row(QList<RowItem> items, qreal spacing, VAlign align) {
  return std::make_shared<RowNode>(std::move(items), spacing, align);
}
NodePtr column(QList<NodePtr> items, qreal spacing, Qt::Alignment align) {
  // An optional part may be passed as null. It is removed before the node is built, so it adds no
  // spacing and the node's loops need no test.
  items.removeAll(nullptr);
  return std::make_shared<ColumnNode>(std::move(items), spacing, align);
}
NodePtr rule(qreal thickness, QColor color, qreal width, Qt::Alignment align) {
  return std::make_shared<RuleNode>(thickness, std::move(color), width, align);
}
NodePtr space(qreal height) { return std::make_shared<SpaceNode>(height, false); }
NodePtr flexibleSpace() { return std::make_shared<SpaceNode>(0, true); }
NodePtr image(QImage img, QSizeF size) { return std::make_shared<ImageNode>(std::move(img), size); }
NodePtr wrapRow(QList<NodePtr> items, qreal spacing, qreal lineSpacing) {
  items.removeAll(nullptr);
  return std::make_shared<WrapRowNode>(std::move(items), spacing, lineSpacing);
}
std::shared_ptr<const Table> table(QList<Width> columns, QList<TableRow> rows, TableStyle style) {
  return std::make_shared<Table>(std::move(columns), std::move(rows), std::move(style));
}

}  // namespace pdf_kit
