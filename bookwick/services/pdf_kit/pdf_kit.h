#pragma once
// A small layout kit over QPdfWriter + QPainter. A document is a column of page parts laid out once into
// pages and then painted, so a part that prints "Page x of y" knows y. Units are points (72 an inch).
// Table rows never split across pages; a table's header rows repeat at the top of each page it reaches. A row
// (or any part) taller than a page has its texts cut to fit one, marked "…", so no row loses its figures; a
// header that would leave the body less than a third of the page (or a footer over a sixth) is cut, and a
// one-line text wider than its place ends in "…".
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QPaintDevice;

namespace pdf_kit {

// The faces the documents print in.
enum class Face { base, inter };

struct TextStyle {
  qreal size = 10;
  bool bold = false;
  bool italic = false;
  bool semiBold = false;  // Inter's SemiBold; the base face has none and prints bold
  QColor color = QColor(20, 20, 20);
  qreal letterSpacing = 0;
  qreal lineHeight = 1.0;  // times the face's own line height
  Qt::Alignment align = Qt::AlignLeft;
  Face face = Face::base;
  bool wrap = true;

  static TextStyle of(qreal size) {
    TextStyle s;
    s.size = size;
    return s;
  }
  TextStyle bolded(bool on = true) const { auto s = *this; s.bold = on; return s; }
  TextStyle italics() const { auto s = *this; s.italic = true; return s; }
  TextStyle semi() const { auto s = *this; s.semiBold = true; return s; }
  TextStyle colored(QColor c) const { auto s = *this; s.color = c; return s; }
  TextStyle spaced(qreal letters) const { auto s = *this; s.letterSpacing = letters; return s; }
  TextStyle aligned(Qt::Alignment a) const { auto s = *this; s.align = a; return s; }
  TextStyle in(Face f) const { auto s = *this; s.face = f; return s; }
  TextStyle oneLine() const { auto s = *this; s.wrap = false; return s; }
};

struct Insets {
  qreal left = 0, top = 0, right = 0, bottom = 0;
  static Insets all(qreal v) { return {v, v, v, v}; }
  static Insets hv(qreal h, qreal v) { return {h, v, h, v}; }
  static Insets only(qreal l, qreal t, qreal r, qreal b) { return {l, t, r, b}; }
};

class GlyphBatch;
struct LayoutContext {
  const QPaintDevice* device = nullptr;
  // While a table paints its rows: where one-line texts gather their glyphs (none when measuring).
  GlyphBatch* glyphs = nullptr;
};

class Node;
using NodePtr = std::shared_ptr<const Node>;

class Node {
 public:
  virtual ~Node() = default;
  // Height when given this width (cached by the caller's layout; pure).
  virtual qreal heightFor(qreal width, const LayoutContext& ctx) const = 0;
  // The width the part wants when nothing forces it (a text's longest line, a fixed box).
  virtual qreal naturalWidth(const LayoutContext& ctx) const = 0;
  virtual void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const = 0;
  // A flexible space: at the top level it takes the rest of the page.
  virtual bool isFlexibleSpace() const { return false; }
  // The texts it prints, in reading order (tests and file titles read them).
  virtual void collectText(QStringList& out) const { Q_UNUSED(out); }
  // The part cut to at most this height at this width: its text cut where it must be, with "…" where it was
  // cut. None when it fits already or has nothing to cut.
  virtual NodePtr cutTo(qreal width, qreal height, const LayoutContext& ctx) const {
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(ctx);
    return nullptr;
  }
};

// A width in a row or table: fixed points, a share of what is left, or the part's own width.
struct Width {
  enum class Kind { fixed, flex, content };
  Kind kind = Kind::flex;
  qreal value = 1;
  static Width fixed(qreal points) { return {Kind::fixed, points}; }
  static Width flex(qreal share = 1) { return {Kind::flex, share}; }
  static Width content() { return {Kind::content, 0}; }
};

enum class VAlign { top, center, bottom };

NodePtr text(QString text, TextStyle style = {});
// Runs of different styles in one paragraph.
struct Run {
  QString text;
  TextStyle style;
};
NodePtr runs(QList<Run> runs, Qt::Alignment align = Qt::AlignLeft);

struct BoxStyle {
  qreal borderWidth = 0;
  QColor borderColor = QColor(200, 200, 200);
  qreal radius = 0;
  std::optional<QColor> fill;
  Insets padding;
  Insets margin;  // space outside the border

  BoxStyle bordered(qreal w, QColor c) const { auto s = *this; s.borderWidth = w; s.borderColor = c; return s; }
  BoxStyle rounded(qreal r) const { auto s = *this; s.radius = r; return s; }
  BoxStyle filled(QColor c) const { auto s = *this; s.fill = c; return s; }
  BoxStyle padded(Insets i) const { auto s = *this; s.padding = i; return s; }
  BoxStyle spaced(Insets i) const { auto s = *this; s.margin = i; return s; }
};
NodePtr box(NodePtr child, BoxStyle style);
NodePtr padded(NodePtr child, Insets margin);

struct RowItem {
  NodePtr node;
  Width width = Width::flex();
};
NodePtr row(QList<RowItem> items, qreal spacing = 0, VAlign align = VAlign::top);
NodePtr column(QList<NodePtr> items, qreal spacing = 0, Qt::Alignment align = Qt::AlignLeft);
// A horizontal line; a width of 0 spans the whole width.
NodePtr rule(qreal thickness, QColor color, qreal width = 0, Qt::Alignment align = Qt::AlignLeft);
NodePtr space(qreal height);
NodePtr flexibleSpace();
NodePtr image(QImage image, QSizeF size);
// Items laid left to right, wrapping onto new lines.
NodePtr wrapRow(QList<NodePtr> items, qreal spacing, qreal lineSpacing);

struct TableCell {
  NodePtr node;
  int span = 1;
  VAlign align = VAlign::top;
  // Space between the cell's edges and its part, as padded() would leave it, without a box per cell.
  Insets margin = Insets{};
};
struct TableRow {
  QList<TableCell> cells;
  bool header = false;  // repeats at the top of every page the table reaches
  std::optional<QColor> fill;
  qreal topRule = 0;  // a rule along the row's top, over the grid line
  QColor topRuleColor = QColor(30, 30, 30);
  qreal bottomRule = 0;  // a rule along the row's bottom edge, drawn with the row
  QColor bottomRuleColor = QColor(210, 210, 210);
};
struct TableStyle {
  qreal gridWidth = 0.5;
  QColor gridColor = QColor(210, 210, 210);
  bool outerBorder = true;
  bool innerVertical = true;
  bool innerHorizontal = true;
};
class Table;
std::shared_ptr<const Table> table(QList<Width> columns, QList<TableRow> rows, TableStyle style = {});

// The page: size, margins, what is drawn behind the content, and parts repeated on every page (given the page
// number from 1 and the count). A repeated part must have the same height on every page.
struct PageTheme {
  QSizeF size = QSizeF(595.275590551181, 841.8897637795275);
  QMarginsF margins = QMarginsF(56.69291338582677, 56.69291338582677, 56.69291338582677, 56.69291338582677);
  std::function<void(QPainter&, const QRectF& page)> background;
  std::function<NodePtr(int page, int pages)> header;
  std::function<NodePtr(int page, int pages)> footer;
};

struct DocumentInfo {
  DocumentInfo(QString documentTitle = {}, QString documentAuthor = {})
      : title(std::move(documentTitle)), author(std::move(documentAuthor)) {}
  QString title;
  QString creator = QStringLiteral("Velmora");
  QString author;  // in the XMP metadata (the writer has no document-information author)
};

// One placed part of a laid-out page, in page coordinates.
struct Placed {
  NodePtr node;
  QRectF rect;
};
struct LaidOutPage {
  QList<Placed> parts;
};

// A device to measure on outside a render (tests, page counts): a PDF writer into memory at 72 dpi.
class MeasureScope {
 public:
  MeasureScope();
  ~MeasureScope();
  LayoutContext context() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Lays the blocks out into pages (no painting).
QList<LaidOutPage> layOut(const PageTheme& theme, const QList<NodePtr>& blocks, const LayoutContext& ctx);
// Lays out and paints the document; the PDF's bytes.
QByteArray render(const PageTheme& theme, const QList<NodePtr>& blocks, const DocumentInfo& info = {});
// The number of pages the blocks take (lays out without painting).
int pageCount(const PageTheme& theme, const QList<NodePtr>& blocks);

// Registers the kit's faces once; safe to call from any builder.
void ensureFonts();
// The families a style prints in: the face first, then the Indian-script fallbacks.
QStringList familiesFor(Face face);

class Table : public Node {
 public:
  Table(QList<Width> columns, QList<TableRow> rows, TableStyle style);
  qreal heightFor(qreal width, const LayoutContext& ctx) const override;
  qreal naturalWidth(const LayoutContext& ctx) const override;
  void paint(QPainter& p, const QRectF& rect, const LayoutContext& ctx) const override;
  void collectText(QStringList& out) const override;

  // The part of the table made of the rows [from, to) under its header rows: how pages cut it.
  std::shared_ptr<const Table> slice(int from, int to) const;
  // The table with each row taller than `height` cut to it (see Node::cutTo); none when no row is.
  std::shared_ptr<const Table> rowsCutTo(qreal width, qreal height, const LayoutContext& ctx) const;
  qreal rowHeight(int index, qreal width, const LayoutContext& ctx) const;
  const QList<TableRow>& rows() const { return rows_; }
  QList<int> headerRows() const;

 private:
  QList<qreal> columnWidths(qreal width, const LayoutContext& ctx) const;
  QList<qreal> resolvedWidths(qreal width, const LayoutContext& ctx) const;
  QList<Width> columns_;
  QList<TableRow> rows_;
  TableStyle style_;
  mutable qreal widthsFor_ = -1;
  mutable int widthsDpi_ = -1;
  mutable QList<qreal> widths_;
};

}  // namespace pdf_kit
