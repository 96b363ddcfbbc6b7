/*
 * Turns a column of blocks into PDF bytes in two passes: layOut assigns parts to page rectangles
 * without painting, then render paints them once the page count is known. Both passes build
 * headers and footers through repeatedPart with equally computed caps, so the room reserved
 * matches what is painted as long as their heights don't vary with the page count. Tables are
 * sliced between rows, while other blocks stay whole. Measuring and painting both use a 72 dpi PDF
 * writer, so one unit is one point throughout.
 */
#include "services/pdf_kit/pdf_kit.h"

#include "services/pdf_kit/pdf_kit_glyphs.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace pdf_kit {

// ---- Pages ----

namespace {

NodePtr repeatedPart(const std::function<NodePtr(int, int)>& make, int page, int pages, qreal width, qreal cap,
                     const LayoutContext& ctx);

// The most the header and the footer may take: the footer a sixth of the page inside its margins, the header
// what leaves the body a third of it. Past that their texts are cut.
struct RepeatedCaps {
  qreal header = 0;
  qreal footer = 0;
};
// The footer is measured after its own cut, and the header's cap gives up that height. With 600
// points inside the margins the footer may take 100; if it takes 40, the header may take 400 - 40
// = 360, which leaves the body 200.
RepeatedCaps repeatedCaps(const PageTheme& theme, qreal width, const LayoutContext& ctx) {
  const qreal inner = theme.size.height() - theme.margins.top() - theme.margins.bottom();
  RepeatedCaps caps;
  caps.footer = inner / 6;
  const NodePtr foot = repeatedPart(theme.footer, 1, 2, width, caps.footer, ctx);
  caps.header = inner * 2 / 3 - (foot ? foot->heightFor(width, ctx) : 0);
  return caps;
}

NodePtr repeatedPart(const std::function<NodePtr(int, int)>& make, int page, int pages, qreal width, qreal cap,
                     const LayoutContext& ctx) {
  // Null means nothing to print, either because the theme has no such part or because it declined
  // this page. A part over its cap that has nothing to cut is returned as it is.
  if (!make) return nullptr;
  NodePtr n = make(page, pages);
  if (n && n->heightFor(width, ctx) > cap + 0.01)
    if (NodePtr cut = n->cutTo(width, cap, ctx)) n = std::move(cut);
  return n;
}

qreal repeatedHeight(const std::function<NodePtr(int, int)>& make, qreal width, qreal cap, const LayoutContext& ctx,
                     int page = 1) {
  // The real count is unknown until layout ends, so page 1 is measured as "1 of 2" and page 2 as
  // "2 of 2".
  const NodePtr n = repeatedPart(make, page, std::max(page, 2), width, cap, ctx);
  return n ? n->heightFor(width, ctx) : 0;
}

}  // namespace

QList<LaidOutPage> layOut(const PageTheme& theme, const QList<NodePtr>& blocks, const LayoutContext& ctx) {
  const qreal left = theme.margins.left();
  const qreal width = theme.size.width() - theme.margins.left() - theme.margins.right();
  const RepeatedCaps caps = repeatedCaps(theme, width, ctx);
  // Page 1 may have a header of its own height; page 2 stands for all later pages.
  const qreal firstTop = theme.margins.top() + repeatedHeight(theme.header, width, caps.header, ctx, 1);
  const qreal laterTop = theme.margins.top() + repeatedHeight(theme.header, width, caps.header, ctx, 2);
  const qreal bottom = theme.size.height() - theme.margins.bottom() - repeatedHeight(theme.footer, width, caps.footer, ctx);
  // The most a part may take: what a page leaves it under the header, whichever page it lands on.
  const qreal body = bottom - std::max(firstTop, laterTop);
  // Starting with one page makes pages.last() valid and gives an empty document a page.
  QList<LaidOutPage> pages(1);
  qreal top = firstTop;
  qreal y = top;
  auto newPage = [&] {
    pages.append(LaidOutPage{});
    top = laterTop;
    y = top;
  };
  // Does not check the fit: callers start a new page first where one is needed.
  auto place = [&](const NodePtr& n, qreal h) {
    pages.last().parts << Placed{n, QRectF(left, y, width, h)};
    y += h;
  };
  // Absorbs rounding in the summed heights, so a part that exactly fills the page is not pushed to
  // the next.
  const constexpr qreal slack = 0.01;
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const NodePtr& block = blocks[i];
    if (!block) continue;
    if (block->isFlexibleSpace()) {
      // What follows sits at the foot of the page; it moves whole to a new page when it does not fit.
      QList<std::pair<NodePtr, qreal>> tail;
      qreal tailH = 0;
      for (qsizetype k = i + 1; k < blocks.size(); ++k) {
        // Further flexible spaces add nothing, since the first one already takes all the free
        // height.
        if (!blocks[k] || blocks[k]->isFlexibleSpace()) continue;
        const qreal h = blocks[k]->heightFor(width, ctx);
        tail.append({blocks[k], h});
        tailH += h;
      }
      // The test on y keeps a page that holds nothing yet from being left blank.
      if (y + tailH > bottom + slack && y > top) newPage();
      // With bottom at 785, a tail of 100 and y at 300, the tail starts at 685. The max keeps it
      // from rising over parts already placed.
      y = std::max(y, bottom - tailH);
      for (const auto& [n, h] : tail) place(n, h);
      // The tail held every remaining block, so the outer loop has nothing left to do.
      break;
    }
    if (auto t = std::dynamic_pointer_cast<const Table>(block)) {
      const QList<int> heads = t->headerRows();
      qreal headH = 0;
      for (int hr : heads) headH += t->rowHeight(hr, width, ctx);
      // A row no page can hold is cut to one, with its figures.
      if (auto cut = t->rowsCutTo(width, std::max<qreal>(body - headH, 0), ctx)) t = std::move(cut);
      const int count = int(t->rows().size());
      int from = int(heads.size());
      if (from >= count) {
        place(block, headH);
        continue;
      }
      while (from < count) {
        qreal h = headH;
        int to = from;
        while (to < count) {
          const qreal rh = t->rowHeight(to, width, ctx);
          // With bottom 700, y 600, a header of 20 and rows of 30, the sums run 650, 680, 710, so
          // two rows go here. The first row on an untouched page is taken whatever its height;
          // without that the loop would never end.
          if (y + h + rh > bottom + slack && (to > from || y > top)) break;
          h += rh;
          ++to;
        }
        if (to == from) {  // not even one row fits under the header here
          // This happens only below earlier content; after the move y equals top, so the next pass
          // takes at least one row.
          newPage();
          continue;
        }
        place(t->slice(from, to), h);
        from = to;
        // After the last slice y stays under the table, so the next block continues on the same
        // page.
        if (from < count) newPage();
      }
      continue;
    }
    NodePtr part = block;
    if (part->heightFor(width, ctx) > body + 0.01)
      if (NodePtr cut = part->cutTo(width, std::max<qreal>(body, 0), ctx)) part = std::move(cut);
    // Measured again because the cut part is shorter than the block.
    const qreal h = part->heightFor(width, ctx);
    if (y + h > bottom + slack && y > top) newPage();
    place(part, h);
  }
  return pages;
}

// The buffer is declared before the writer so that it outlives it: members are destroyed in
// reverse order, and the writer holds a pointer to the buffer.
struct Writer {
  QBuffer buffer;
  std::unique_ptr<QPdfWriter> pdf;
  explicit Writer(const PageTheme& theme, const DocumentInfo& info) {
    buffer.open(QIODevice::WriteOnly);
    pdf = std::make_unique<QPdfWriter>(&buffer);
    pdf->setResolution(72);
    // Writer margins are zero because layOut already adds the theme's; the painter's origin is
    // then the page corner and a background can reach the edges. ExactMatch keeps a custom size
    // from snapping to a near standard one.
    pdf->setPageLayout(QPageLayout(QPageSize(theme.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    pdf->setTitle(info.title);
    pdf->setCreator(info.creator);
    if (!info.author.isEmpty()) pdf->setDocumentXmpMetadata(xmp(info));
  }
  // Escaping keeps a title such as "A & B" valid XML. Both values go into one arg call, so a "%2"
  // inside the title is not taken for the author's place.
  static QByteArray xmp(const DocumentInfo& info) {
    const QString doc =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                       "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
            .arg(info.title.toHtmlEscaped(), info.author.toHtmlEscaped());
    return doc.toUtf8();
  }
};

// The painter follows the writer it paints on, so it is built after it and destroyed before it.
struct MeasureScope::Impl {
  Writer writer{PageTheme{}, DocumentInfo{}};
  QPainter painter{writer.pdf.get()};
};
MeasureScope::MeasureScope() : d(std::make_unique<Impl>()) { ensureFonts(); }
MeasureScope::~MeasureScope() { d->painter.end(); }
// The context points at this scope's writer and must not outlive the scope. It carries no glyph
// batch, as measuring paints nothing.
LayoutContext MeasureScope::context() const { return LayoutContext{d->writer.pdf.get()}; }

int pageCount(const PageTheme& theme, const QList<NodePtr>& blocks) {
  // The scope's writer has the default page size, which does not matter here: layOut takes the
  // page from the theme and uses the device for measuring.
  const MeasureScope scope;
  return int(layOut(theme, blocks, scope.context()).size());
}

// Throws when the painter cannot start or finish, so a caller never receives the bytes of a failed
// document.
QByteArray render(const PageTheme& theme, const QList<NodePtr>& blocks, const DocumentInfo& info) {
  ensureFonts();
  Writer w(theme, info);
  QPainter p;
  if (!p.begin(w.pdf.get())) throw std::runtime_error("The PDF could not be started.");
  GlyphBatch glyphs(p);
  const LayoutContext ctx{w.pdf.get(), &glyphs};
  const QList<LaidOutPage> pages = layOut(theme, blocks, ctx);
  const int count = int(pages.size());
  const QRectF page(QPointF(0, 0), theme.size);
  const qreal width = theme.size.width() - theme.margins.left() - theme.margins.right();
  // layOut does not return its caps, so they are worked out again from the same inputs.
  const RepeatedCaps caps = repeatedCaps(theme, width, ctx);
  for (int i = 0; i < count; ++i) {
    // The writer opens with its first page ready; a call before page 1 would add a blank one.
    if (i > 0) w.pdf->newPage();
    if (theme.background) {
      // Keeps a pen, clip or transform set by the background from reaching the content.
      p.save();
      theme.background(p, page);
      p.restore();
    }
    if (NodePtr h = repeatedPart(theme.header, i + 1, count, width, caps.header, ctx))
      h->paint(p, QRectF(theme.margins.left(), theme.margins.top(), width, h->heightFor(width, ctx)), ctx);
    for (const Placed& part : pages[i].parts) part.node->paint(p, part.rect, ctx);
    {
      if (NodePtr f = repeatedPart(theme.footer, i + 1, count, width, caps.footer, ctx)) {
        const qreal h = f->heightFor(width, ctx);
        // Hung from the bottom margin: on a page 800 high with a margin of 50, a footer of 30
        // starts at 720.
        f->paint(p, QRectF(theme.margins.left(), theme.size.height() - theme.margins.bottom() - h, width, h), ctx);
      }
    }
  }
  // Ending the painter writes the file's closing parts, so the buffer is complete only after this.
  if (!p.end()) throw std::runtime_error("The PDF could not be written.");
  return w.buffer.data();
}

}  // namespace pdf_kit
