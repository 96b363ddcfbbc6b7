/*
 * Measures, cuts and paints a table from one set of column widths, which keeps painted rows in
 * step with measured ones. The widths are cached in mutable fields, so even the const methods
 * write to the table. Cells don't know their column: each walk over a row adds up spans to find
 * where a cell starts. Page layout first asks for oversized rows to be cut, then takes a slice for
 * each page; both give new tables and leave this one's rows unchanged.
 */
#include "services/pdf_kit/pdf_kit.h"

#include "services/pdf_kit/pdf_kit_glyphs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pdf_kit {

// ---- Table ----

namespace {

// A cell's part within its margin, measured and placed as a box with that margin would.
qreal cellHeight(const TableCell& cell, qreal width, const LayoutContext& ctx) {
  // A cell 80 wide with margins of 4 measures its part at 72, then adds the top and bottom margins
  // to the height. The floor of 1 keeps wide margins from giving a negative width.
  const Insets& m = cell.margin;
  return cell.node->heightFor(std::max<qreal>(width - m.left - m.right, 1), ctx) + m.top + m.bottom;
}

void paintCell(QPainter& p, const TableCell& cell, const QRectF& rect, const LayoutContext& ctx) {
  const Insets& m = cell.margin;
  // adjusted() moves each edge by an offset, so the right and bottom margins are negated to shrink
  // the rectangle.
  const QRectF in = rect.adjusted(m.left, m.top, -m.right, -m.bottom);
  cell.node->paint(p, QRectF(in.topLeft(), QSizeF(in.width(), cell.node->heightFor(in.width(), ctx))), ctx);
}

}  // namespace

Table::Table(QList<Width> columns, QList<TableRow> rows, TableStyle style)
    : columns_(std::move(columns)), rows_(std::move(rows)), style_(std::move(style)) {}

QList<qreal> Table::columnWidths(qreal width, const LayoutContext& ctx) const {
  // Every row's height asks for them: resolved once per width and resolution.
  const int dpi = ctx.device ? ctx.device->logicalDpiY() : 0;
  // Only the last width is kept. The fields start at -1, which no real width or resolution equals,
  // so the first call resolves.
  if (width == widthsFor_ && dpi == widthsDpi_) return widths_;
  widths_ = resolvedWidths(width, ctx);
  widthsFor_ = width;
  widthsDpi_ = dpi;
  return widths_;
}

QList<qreal> Table::resolvedWidths(qreal width, const LayoutContext& ctx) const {
  QList<qreal> naturals(columns_.size(), 0);
  for (qsizetype c = 0; c < columns_.size(); ++c) {
    // Fixed and flexible columns don't depend on their cells, so their natural width stays 0 and
    // no text is measured for them.
    if (columns_[c].kind != Width::Kind::content) continue;
    for (const TableRow& r : rows_) {
      int col = 0;
      for (const TableCell& cell : r.cells) {
        // A cell over several columns is passed over, as its width belongs to no single one.
        if (col == c && cell.span == 1 && cell.node)
          naturals[c] = std::max(naturals[c], cell.node->naturalWidth(ctx) + cell.margin.left + cell.margin.right);
        col += cell.span;
      }
    }
  }
  return resolveWidths(columns_, naturals, width, 0);
}

// The tallest cell sets the height; a row without any parts is 0 high.
qreal Table::rowHeight(int index, qreal width, const LayoutContext& ctx) const {
  const QList<qreal> w = columnWidths(width, ctx);
  qreal h = 0;
  int col = 0;
  for (const TableCell& cell : rows_[index].cells) {
    qreal cw = 0;
    // A span running past the last column is clipped: with columns of 100, 50 and 50, a cell
    // starting at the second with span 3 gets 100.
    for (int k = 0; k < cell.span && col + k < w.size(); ++k) cw += w[col + k];
    if (cell.node) h = std::max(h, cellHeight(cell, cw, ctx));
    col += cell.span;
  }
  return h;
}

// Grid lines and rules add nothing here because paint draws them over the rows' edges.
qreal Table::heightFor(qreal width, const LayoutContext& ctx) const {
  qreal h = 0;
  for (int i = 0; i < rows_.size(); ++i) h += rowHeight(i, width, ctx);
  return h;
}

// A rough figure that measures no cells: each column that is not fixed counts 60, so a fixed 100
// beside two others gives 220.
qreal Table::naturalWidth(const LayoutContext& ctx) const {
  Q_UNUSED(ctx);
  qreal w = 0;
  for (const Width& c : columns_) w += c.kind == Width::Kind::fixed ? c.value : 60;
  return w;
}

// Only the unbroken run at the start counts; a row marked as header after a body row is treated as
// body.
QList<int> Table::headerRows() const {
  QList<int> out;
  for (int i = 0; i < rows_.size() && rows_[i].header; ++i) out << i;
  return out;
}

// Indexes are those of this table, headers included: with one header row, slice(3, 5) gives rows
// 0, 3 and 4. Starting no earlier than the header count keeps headers from appearing twice.
std::shared_ptr<const Table> Table::slice(int from, int to) const {
  QList<TableRow> rows;
  const QList<int> heads = headerRows();
  for (int i : heads) rows << rows_[i];
  for (int i = std::max<int>(from, int(heads.size())); i < to && i < rows_.size(); ++i) rows << rows_[i];
  return std::make_shared<Table>(columns_, rows, style_);
}

std::shared_ptr<const Table> Table::rowsCutTo(qreal width, qreal height, const LayoutContext& ctx) const {
  const QList<qreal> w = columnWidths(width, ctx);
  // Cuts go into this copy, while rowHeight keeps measuring the untouched rows_.
  QList<TableRow> rows = rows_;
  bool changed = false;
  for (int i = 0; i < rows.size(); ++i) {
    if (rowHeight(i, width, ctx) <= height + 0.01) continue;
    int col = 0;
    for (TableCell& cell : rows[i].cells) {
      qreal cw = 0;
      for (int k = 0; k < cell.span && col + k < w.size(); ++k) cw += w[col + k];
      // Advanced before the check for an empty cell, so the cells after it keep their columns.
      col += cell.span;
      if (!cell.node) continue;
      const Insets& m = cell.margin;
      // The margins come off first: for a limit of 200 and margins of 5 above and below, the part
      // is cut to 190. Cells that need no cut return null and stay.
      if (NodePtr cut = cell.node->cutTo(std::max<qreal>(cw - m.left - m.right, 1),
                                         std::max<qreal>(height - m.top - m.bottom, 0), ctx)) {
        cell.node = std::move(cut);
        changed = true;
      }
    }
  }
  if (!changed) return nullptr;
  // The columns stay as they were measured: a cut cell must not narrow its column.
  QList<Width> columns = columns_;
  for (qsizetype i = 0; i < columns.size() && i < w.size(); ++i)
    if (columns[i].kind == Width::Kind::content) columns[i] = Width::fixed(w[i]);
  return std::make_shared<Table>(columns, rows, style_);
}

void Table::paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const {
  const QList<qreal> w = columnWidths(rect.width(), ctx);
  const qreal total = std::accumulate(w.begin(), w.end(), qreal(0));
  p.save();
  // While this is open, one-line texts may wait in the batch instead of being painted at once, so
  // each fill or line drawn over them needs a flush first. Without a batch it does nothing.
  const GlyphBatch::Open gather(ctx.glyphs);
  qreal y = rect.top();
  QList<qreal> rowTops;
  for (int i = 0; i < rows_.size(); ++i) {
    const TableRow& r = rows_[i];
    const qreal h = rowHeight(i, rect.width(), ctx);
    rowTops << y;
    if (r.fill) p.fillRect(QRectF(rect.left(), y, total, h), *r.fill);
    qreal x = rect.left();
    int col = 0;
    for (const TableCell& cell : r.cells) {
      qreal cw = 0;
      for (int k = 0; k < cell.span && col + k < w.size(); ++k) cw += w[col + k];
      if (cell.node) {
        const qreal ch = cellHeight(cell, cw, ctx);
        // For a row 40 high at y 100, a cell of 20 starts at 100, 110 or 120 for top, center and
        // bottom.
        const qreal cy = cell.align == VAlign::center ? y + (h - ch) / 2 : cell.align == VAlign::bottom ? y + h - ch : y;
        paintCell(p, cell, QRectF(x, cy, cw, ch), ctx);
      }
      // Lines stand only between cells: none inside a span and none at the table's right edge.
      if (style_.innerVertical && col + cell.span < w.size() && style_.gridWidth > 0) {
        if (ctx.glyphs) ctx.glyphs->flush();
        p.fillRect(QRectF(x + cw - style_.gridWidth / 2, y, style_.gridWidth, h), style_.gridColor);
      }
      x += cw;
      col += cell.span;
    }
    // Ends the row's glyph run and puts its text down before the lines and the next row's fill.
    if (ctx.glyphs) ctx.glyphs->flush();
    // The line is centred on the row's top edge and drawn after the row's fill, which would
    // otherwise cover its lower half. The first row has no row above to be divided from.
    if (style_.innerHorizontal && i > 0 && style_.gridWidth > 0)
      p.fillRect(QRectF(rect.left(), y - style_.gridWidth / 2, total, style_.gridWidth), style_.gridColor);
    y += h;
  }
  if (style_.outerBorder && style_.gridWidth > 0) {
    p.setPen(QPen(style_.gridColor, style_.gridWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect.left(), rect.top(), total, y - rect.top()));
  }
  // A separate pass, so that no later fill or grid line covers a rule. A rule of 2 on a row
  // starting at 100 covers 99 to 101.
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].topRule > 0)
      p.fillRect(QRectF(rect.left(), rowTops[i] - rows_[i].topRule / 2, total, rows_[i].topRule), rows_[i].topRuleColor);
  for (int i = 0; i < rows_.size(); ++i) {
    const qreal below = rows_[i].bottomRule;
    if (below <= 0) continue;
    // The bottom edge is the next row's top, or the table's end for the last row. The rule lies
    // wholly inside its row: 1 point on an edge at 140 covers 139 to 140.
    const qreal bottom = i + 1 < rowTops.size() ? rowTops[i + 1] : y;
    p.fillRect(QRectF(rect.left(), bottom - below, total, below), rows_[i].bottomRuleColor);
  }
  p.restore();
}

void Table::collectText(QStringList& out) const {
  for (const TableRow& r : rows_)
    for (const TableCell& c : r.cells)
      if (c.node) c.node->collectText(out);
}

}  // namespace pdf_kit
