/*
 * Turns a loaded voucher detail and the card's geometry into the finished records the QML view
 * binds to: masthead, summary strip and text sections. Choices of what to show come from helpers
 * such as headlineCell, particulars, stripCells and rowBlocks, while the code here upper-cases
 * captions, fills gaps and packs lists into string-keyed maps. The three functions share no state
 * and can run in any order. The map keys are a contract with the view, so a renamed key has to
 * change on both sides.
 */
#include "widgets/universal_drilldown/voucher/voucher_card_model.h"

#include "services/drilldown_data/voucher_masthead.h"

#include <QColor>
#include <algorithm>

namespace voucher_view {
namespace {

// Whitespace counts as nothing: "  " gives the dash, while " 12 " gives "12".
QString shown(const QString& value) {
  const QString t = value.trimmed();
  return t.isEmpty() ? QStringLiteral("—") : t;
}

// The empty flag is taken from the raw value, because shown() has already put a dash in place of a
// blank one. The spoken text falls back to the label in its own case, not the upper-cased caption.
QVariantMap particularMap(const VoucherParticular& p) {
  return {{QStringLiteral("caption"), p.label.toUpper()},
          {QStringLiteral("value"), shown(p.value)},
          {QStringLiteral("empty"), p.value.trimmed().isEmpty()},
          {QStringLiteral("mono"), p.mono},
          {QStringLiteral("prose"), p.prose},
          {QStringLiteral("spoken"), p.semanticsLabel.value_or(p.label)}};
}

}  // namespace

VoucherMastheadView mastheadData(const VoucherDetail& detail, const CardGeometry& g) {
  VoucherMastheadView m;
  const QString kind = detail.typeLabel();
  m.kind = (kind.isEmpty() ? QStringLiteral("Voucher") : kind).toUpper();
  m.useCase = detail.customTypeName ? detail.customTypeName->toUpper() : QString();
  const VoucherAccent accent = detail.accent();
  m.useCaseInk = QColor::fromRgba(accent.ink);
  m.useCaseBorder = QColor::fromRgba(accent.border);
  QStringList chips;
  for (const VoucherChip& c : detail.chips) chips << c.label.toUpper();
  m.chips = chips;
  m.company = detail.companyName.value_or(QString());
  // Without parties the voucher number becomes the title; this test also keeps first() from being
  // called on an empty list.
  const bool titleIsNumber = detail.parties.isEmpty();
  m.titleIsNumber = titleIsNumber;
  m.title = titleIsNumber ? detail.voucherNumber : detail.parties.first().name;
  const auto headline = headlineCell(detail);
  m.hasHeadline = bool(headline);
  const QString label = headline ? headlineLabel(*headline) : QString();
  m.headlineLabel = label.toUpper();
  m.headlineValue = headline ? headline->value : QString();
  // The spoken form keeps the label's own case. With no headline only the suffix is left, so
  // hasHeadline has to be checked first.
  m.headlineSpoken = label + QStringLiteral(" in rupees");
  m.reserve = parenReserveAt(g.textScale, g.documentMoneySize);
  m.stacks = mastheadStacks(g.width);
  m.inset = standardInset(g.width);
  const double content = contentWidth(g.width);
  m.contentWidth = content;
  // The amount may take 55% of the content width, e.g. 440 of 800.
  m.amountMaxWidth = 0.55 * content;

  const QList<VoucherParticular> cells = particulars(detail);
  const ParticularGrid grid = particularGrid(cells, content);
  QVariantList rows;
  for (const ParticularRow& r : grid.rows) {
    // Grid rows hold indexes into cells, so the grid must be computed from this same list in this
    // same order.
    QVariantMap row{{QStringLiteral("first"), particularMap(cells[r.first])},
                    {QStringLiteral("wide"), r.wide},
                    {QStringLiteral("hasSecond"), r.second >= 0}};
    // A negative index means the row has one cell; the "second" key is then absent, and hasSecond
    // tells the view so.
    if (r.second >= 0) row[QStringLiteral("second")] = particularMap(cells[r.second]);
    rows << row;
  }
  m.gridRows = rows;
  m.gridWidth = grid.width;
  // Prose follows the grid's width up to 620: a grid of 400 gives 400, one of 900 gives 620.
  m.proseCap = std::clamp(grid.width, 0.0, 620.0);
  // Amount in words counts here only together with a headline; id fields count on their own.
  m.gridGap = !detail.idFields.isEmpty() || (detail.amountInWords && headline);
  return m;
}

VoucherStripView stripData(const VoucherDetail& detail, const CardGeometry& g) {
  const QList<VoucherSummaryCell> cells = stripCells(detail);
  QVariantList list;
  for (const VoucherSummaryCell& c : cells)
    list << QVariantMap{{QStringLiteral("label"), c.label.toUpper()}, {QStringLiteral("value"), c.value}};
  // The values are matched by position to the members of VoucherStripView. The last two are both
  // doubles, so swapping them would still compile.
  return {list, stripStacks(cells, g.width, g.textScale), standardInset(g.width), contentWidth(g.width)};
}

VoucherTextSectionsView textSectionsData(const VoucherDetail& detail, const CardGeometry& g, const KeyMeasure& measure) {
  VoucherTextSectionsView m;
  const double inset = standardInset(g.width);
  const double content = contentWidth(g.width);
  m.inset = inset;
  m.contentWidth = content;
  m.hasReason = bool(detail.reason);
  // Without a reason these fields keep their defaults, and hasReason is what separates that from a
  // reason with empty text.
  if (detail.reason) {
    m.reasonEyebrow = detail.reason->eyebrow.toUpper();
    m.reasonTitle = detail.reason->title.toUpper();
    m.reasonBody = detail.reason->body;
    m.reasonStacks = reasonCalloutStacks(content);
    m.reasonBodyWidth = reasonBodyWidth(content);
    m.reasonTint = QColor::fromRgba(detail.accent().tint);
    m.reasonInk = QColor::fromRgba(detail.accent().ink);
  }
  m.partiesShown = partySectionShown(detail);
  QVariantList parties;
  // The loop runs by index because namedInMasthead needs the party's position. A name the masthead
  // already carries is left blank here, while the spoken label is still built from the party
  // itself.
  for (qsizetype i = 0; i < detail.parties.size(); ++i) {
    const VoucherParty& p = detail.parties.at(i);
    QVariantList ids;
    for (const VoucherIdField& id : p.ids)
      ids << QVariantMap{{QStringLiteral("text"), id.label + QLatin1Char(' ') + id.value},
                         {QStringLiteral("mono"), isCodeIdLabel(id.label)}};
    parties << QVariantMap{{QStringLiteral("role"), p.role.toUpper()},
                           {QStringLiteral("name"), namedInMasthead(detail, i) ? QString() : p.name},
                           {QStringLiteral("address"), p.address.value_or(QString())},
                           {QStringLiteral("ids"), ids},
                           {QStringLiteral("spoken"), partySpokenLabel(p)}};
  }
  m.parties = parties;
  m.partyRowWidth = content;

  const InfoBlockLayout layout = infoBlockLayout(g.width);
  // One cap, derived from the block width, bounds the key column in all blocks; each block then
  // measures its own rows against it.
  const double cap = infoKeyCap(layout.blockWidth);
  QVariantList blocks;
  for (const VoucherInfoBlock& b : rowBlocks(detail)) {
    QVariantList rows;
    for (const VoucherInfoRow& r : b.rows)
      rows << QVariantMap{{QStringLiteral("label"), r.label},
                          {QStringLiteral("value"), r.value},
                          {QStringLiteral("mono"), r.mono},
                          {QStringLiteral("monoKey"), r.monoKey}};
    blocks << QVariantMap{{QStringLiteral("title"), b.title.toUpper()},
                          {QStringLiteral("rows"), rows},
                          {QStringLiteral("keyWidth"), infoKeyWidth(b.rows, g.textScale, cap, measure)}};
  }
  m.infoBlocks = blocks;
  m.infoColumns = layout.columns;
  m.infoBlockWidth = layout.blockWidth;
  QVariantList prose;
  // The narration is dereferenced unchecked, so proseBlocks must return only blocks that have one.
  for (const VoucherInfoBlock& b : proseBlocks(detail))
    prose << QVariantMap{{QStringLiteral("label"), b.title.toUpper()}, {QStringLiteral("text"), *b.narration}};
  m.proseBlocks = prose;
  m.narration = detail.narration.value_or(QString());
  // Tells a missing narration from one that is present but empty, since both give an empty string
  // above.
  m.hasNarration = bool(detail.narration);
  m.proseWidth = std::clamp(content, 0.0, 620.0);
  // Only the presence of items, tax and ledger lines is passed on; their rows are not part of this
  // record.
  m.hasItems = !detail.items.isEmpty();
  m.hasTax = !detail.taxLines.isEmpty();
  m.hasLedgerLines = !detail.ledgerLines.isEmpty();
  return m;
}

}  // namespace voucher_view
