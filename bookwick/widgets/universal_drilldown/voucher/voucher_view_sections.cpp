/*
 * Turns one voucher's data into what its card displays: column widths and type sizes for a given
 * width and text scale, plus ready-made row texts, footers and screen reader labels. The static
 * functions of VoucherSections are the pure half, computing from their arguments alone.
 * VoucherSectionsState keeps the current detail, width and scale, runs those functions and
 * publishes the results through list models and value properties. A new detail rebuilds the rows
 * and then the layouts, while a new width or scale redoes only the layouts, unless the items cross
 * between wide and narrow. The card's combined list is copied out of the item and accounting
 * models, so it has to be built after both.
 */
#include "voucher/voucher_view_sections.h"

#include "kits/base/app_typography.h"

#include <QSet>
#include <algorithm>

namespace {

const QString kDot = QStringLiteral("  \u00B7  ");

// Keeps a content width within 0 to 900: a frame narrower than its own padding gives 0 instead of
// a negative width, and 1200 gives 900.
double clampContent(double c) { return std::clamp(c, 0.0, 900.0); }

QString trimmed(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// Looks past trailing spaces without copying the text, so "(1,200.00) " counts as ending in a
// parenthesis. Empty or all-space text gives false, because the loop stops at 0 before any
// character is read.
bool sectionsEndsInParen(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return end > 0 && text.at(end - 1) == QLatin1Char(')');
}

// An absent value becomes an invalid QVariant rather than an empty string, so a view can tell "no
// value" from a value that is present but blank.
QVariant optionalText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

KeyedListModel<VoucherAccountingRow>::Roles accountingRoles() {
  return {{"name", &VoucherAccountingRow::name},     {"group", &VoucherAccountingRow::group},
          {"tag", &VoucherAccountingRow::tag},       {"debit", &VoucherAccountingRow::debit},
          {"credit", &VoucherAccountingRow::credit}, {"paren", &VoucherAccountingRow::paren},
          {"hairline", &VoucherAccountingRow::hairline}, {"a11y", &VoucherAccountingRow::a11y}};
}

KeyedListModel<VoucherItemLineRow>::Roles itemRoles() {
  return {{"number", &VoucherItemLineRow::number},
          {"name", &VoucherItemLineRow::name},
          {"qty", &VoucherItemLineRow::qty},
          {"qtyParen", &VoucherItemLineRow::qtyParen},
          {"rate", &VoucherItemLineRow::rate},
          {"rateParen", &VoucherItemLineRow::rateParen},
          {"amount", &VoucherItemLineRow::amount},
          {"amountParen", &VoucherItemLineRow::amountParen},
          {"particulars", &VoucherItemLineRow::particulars},
          {"taxes", &VoucherItemLineRow::taxes},
          {"hairline", &VoucherItemLineRow::hairline},
          {"a11y", &VoucherItemLineRow::a11y}};
}

// A line as the card's one list hands it to its row: the same names as the line's own list's roles.
template <typename Row>
QVariantMap mapOf(const Row& row, const typename KeyedListModel<Row>::Roles& roles) {
  // Keys come from the role names, so the one role table serves both the line's own model and the
  // map inside a card row. A role added to itemRoles or accountingRoles reaches both.
  QVariantMap out;
  for (const ListRole<Row>& role : roles) out.insert(QString::fromLatin1(role.name), role.get(row));
  return out;
}
QVariantMap mapOf(const VoucherItemLineRow& row) {
  // The role table is built on the first call and then reused, as this runs once for every line of
  // the card.
  static const auto roles = itemRoles();
  return mapOf(row, roles);
}
QVariantMap mapOf(const VoucherAccountingRow& row) {
  static const auto roles = accountingRoles();
  return mapOf(row, roles);
}

}  // namespace

// Fits the amount column first, adds a rate column only if some line has a rate, and leaves the
// rest to the label.
TaxSectionLayout VoucherSections::taxLayout(const VoucherDetail& detail, double textScale, double width) {
  TaxSectionLayout l;
  l.padding = VT::sidePadding(width);
  const double c = width - 2 * l.padding;
  QList<QString> amounts;
  amounts.reserve(detail.taxLines.size());
  qsizetype longestRate = 0;
  bool anyRate = false;
  for (const VoucherTaxLine& line : detail.taxLines) {
    amounts.append(line.amount);
    if (line.rate) {
      anyRate = true;
      longestRate = std::max(longestRate, line.rate->size());
    }
  }
  // The fit is given half of the unclamped width, so on very wide frames the limit keeps growing
  // after the content has stopped at 900.
  l.valueWidth = VT::moneyColumn(amounts, textScale, 0.5 * c, width >= 520 ? 120 : 96).width;
  l.content = clampContent(c);
  if (anyRate) {
    // The width is estimated from the character count of the longest rate, not measured: with
    // rates "9%" and "12.5%" the column is sized for 5 glyphs.
    l.rateWidth = double(longestRate) * VT::scaled(textScale, 11) * VT::kGlyphEm;
    l.rateGap = 16;
  }
  // Floored at 0, since the amount and rate columns together can be wider than a very narrow
  // content.
  l.labelWidth = std::max(0.0, l.content - l.valueWidth - l.rateWidth - l.rateGap);
  l.moneySize = VoucherColumns::documentMoneySize(detail, textScale, width);
  l.headSize = VT::moneyHead(textScale, l.moneySize);
  l.inset = VT::parenReserveAt(textScale, l.moneySize);
  return l;
}

// Chooses between debit and credit columns beside the name and a stacked form, then derives the
// remaining widths from the column fit chosen.
AccountingLayout VoucherSections::accountingLayout(const VoucherDetail& detail, double textScale, double width) {
  AccountingLayout l;
  l.padding = VT::sidePadding(width);
  const double c = width - 2 * l.padding;
  const double minimum = width >= 520 ? 112 : 88;
  l.sideBySide = VoucherColumns::accountingSideBySide(detail, textScale, width);
  l.stacked = VoucherColumns::accountingStacks(detail, textScale, width);
  // When stacked, the two money columns share the whole width less a gap of 16, so c = 336 allows
  // each up to 160. Otherwise the side-by-side fit already worked out is used as it is.
  const MoneyColumnFit column =
      l.stacked ? VT::moneyColumn(VoucherColumns::accountingTexts(detail), textScale, (c - 16) / 2, minimum)
                : l.sideBySide;
  l.moneyWidth = column.width;
  const double docSize = VoucherColumns::documentMoneySize(detail, textScale, width);
  // Figures take the smaller of the document's money size and the size this column's fit allows,
  // so they don't outgrow their own column.
  l.figureSize = std::min(docSize, column.size);
  l.headSize = VT::moneyHead(textScale, l.sideBySide.size);
  l.content = clampContent(c);
  l.particularsWidth = std::max(0.0, l.content - 2 * l.moneyWidth - 16);
  l.tagWidth = VT::scaled(textScale, 10) * 0.6 * 2 + 2;
  l.inset = VT::parenReserveAt(textScale, docSize);
  return l;
}

// Sizes the quantity, rate and amount columns. Wide layouts set them next to each other, while
// narrow ones keep only the amount beside the particulars, and itemParticulars moves quantity and
// rate into the text.
ItemsLayout VoucherSections::itemsLayout(const VoucherDetail& detail, double textScale, double width) {
  ItemsLayout l;
  // The same 620 limit is repeated in setDetail. The two must change together, or rows would be
  // built for one form and laid out in the other.
  l.wide = width >= 620;
  l.padding = VT::sidePadding(width);
  const double c = width - 2 * l.padding;
  l.numWidth = VT::itemsNumCol(detail.items.size());
  // The width the money columns may divide. In wide form the shares are 0.26, 0.26 and 0.48, which
  // add up to 1; in narrow form each column is fitted against all of it.
  const double r = std::max(0.0, c - l.numWidth - 91 - 36);
  QList<std::optional<QString>> qtys, rates, amounts;
  qtys.reserve(detail.items.size());
  rates.reserve(detail.items.size());
  amounts.reserve(detail.items.size() + 1);
  for (const VoucherItem& item : detail.items) {
    qtys.append(item.qty);
    rates.append(item.rate);
    amounts.append(item.amount);
  }
  // The total is fitted together with the line amounts because it is printed in the same column
  // and is often the longest figure.
  amounts.append(detail.itemsTotal);
  l.qty = VT::moneyColumn(qtys, textScale, l.wide ? 0.26 * r : r, 64);
  l.rate = VT::moneyColumn(rates, textScale, l.wide ? 0.26 * r : r, 60);
  l.amount = VT::moneyColumn(amounts, textScale, l.wide ? 0.48 * r : r, 104);
  const double docSize = VoucherColumns::documentMoneySize(detail, textScale, width);
  // Rate and amount share one size, the smallest of their two fits and the document size. The
  // quantity keeps the size of its own fit, which relayout passes on separately.
  l.figureSize = std::min({l.rate.size, l.amount.size, docSize});
  l.headSize = VT::moneyHead(textScale, l.figureSize);
  l.content = clampContent(c);
  // In narrow form only the amount column is taken from the particulars' width.
  const double others = l.wide ? l.numWidth + l.qty.width + l.rate.width + 24 : 0;
  l.particularsWidth = std::max(0.0, l.content - l.amount.width - others);
  l.inset = VT::parenReserveAt(textScale, docSize);
  return l;
}

// Only the first letter counts, in either case: "Dr", "debit" and " D" are all debit. A blank side
// gives false here too, so callers check isNeither first to avoid treating it as credit.
bool VoucherSections::isDebit(const VoucherLedgerLine& line) {
  return line.side.trimmed().toLower().startsWith(QLatin1Char('d'));
}

bool VoucherSections::isNeither(const VoucherLedgerLine& line) { return line.side.trimmed().isEmpty(); }

// An empty list also gives true, so a voucher without ledger lines gets the "NO VALUE" footer.
bool VoucherSections::allNeither(const QList<VoucherLedgerLine>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const VoucherLedgerLine& l) { return isNeither(l); });
}

// The set drops repeats: "Cash", "Cash " and "Bank" give "2 ledgers", while "cash" would count as
// a third name. An empty list reads "0 ledgers".
QString VoucherSections::ledgerCount(const QList<VoucherLedgerLine>& lines) {
  QSet<QString> names;
  for (const VoucherLedgerLine& line : lines) names.insert(line.ledgerName.trimmed());
  const qsizetype n = names.size();
  return QString::number(n) + (n == 1 ? QStringLiteral(" ledger") : QStringLiteral(" ledgers"));
}

QString VoucherSections::accountingRowLabel(const VoucherLedgerLine& line) {
  if (isNeither(line)) return line.ledgerName + QStringLiteral(", no amount");
  return line.ledgerName + QStringLiteral(", ") + (isDebit(line) ? QStringLiteral("debit") : QStringLiteral("credit")) +
         QLatin1Char(' ') + line.amount.value_or(QString()) + QStringLiteral(" rupees");
}

QString VoucherSections::accountingTotalLabel(const VoucherDetail& detail) {
  return QStringLiteral("Total, debit ") + detail.debitTotal.value_or(QStringLiteral("nothing")) +
         QStringLiteral(" rupees, credit ") + detail.creditTotal.value_or(QStringLiteral("nothing")) +
         QStringLiteral(" rupees");
}

QString VoucherSections::qtyWithUnit(const std::optional<QString>& qty, const std::optional<QString>& unit) {
  return voucherQtyWithUnit(qty, unit);
}

// Tells whether the quantity already ends with its unit, ignoring case, so the unit isn't shown
// twice: "10 Nos" with "nos" gives true, "10" with "nos" gives false. A missing or blank value on
// either side gives false.
bool VoucherSections::unitIsInQty(const std::optional<QString>& qty, const std::optional<QString>& unit) {
  const QString q = trimmed(qty);
  const QString u = trimmed(unit);
  if (q.isEmpty() || u.isEmpty()) return false;
  return q.toLower().endsWith(u.toLower());
}

// Builds the small text under an item's name from the parts that are present. It depends on
// `wide`, which is why item rows are rebuilt when the layout changes form.
QString VoucherSections::itemParticulars(const VoucherItem& item, bool wide) {
  QStringList parts;
  if (item.hsnCode) parts << QStringLiteral("HSN ") + *item.hsnCode;
  if (item.hsnDescription) parts << *item.hsnDescription;
  // Narrow rows have no quantity or rate columns, so both go into this text; the rate is added
  // only behind a quantity.
  if (!wide && item.qty) {
    QString q = qtyWithUnit(item.qty, item.unit);
    if (item.rate) q += QStringLiteral(" \u00D7 ") + *item.rate;
    parts << q;
  }
  // Wide rows show the quantity in its own column, so only a unit that column doesn't already show
  // is added.
  if (wide && item.unit && !unitIsInQty(item.qty, item.unit)) parts << *item.unit;
  if (item.actualQtyNote) parts << *item.actualQtyNote;
  if (item.discount) parts << QStringLiteral("Disc ") + *item.discount;
  if (item.detail) parts << *item.detail;
  return parts.join(kDot);
}

// The spoken form of an item line. It doesn't depend on the layout, so quantity and rate are read
// out in both forms.
QString VoucherSections::itemLabel(const VoucherItem& item, int number) {
  QStringList parts;
  parts << QStringLiteral("Line ") + QString::number(number) << item.name;
  if (item.qty) parts << QStringLiteral("quantity ") + qtyWithUnit(item.qty, item.unit);
  if (item.rate) parts << QStringLiteral("rate ") + *item.rate;
  if (item.amount.isEmpty()) {
    parts << QStringLiteral("no amount");
  } else {
    QString amount = item.amount;
    // Parentheses mark a negative figure, and the label puts this in words: "(1,200.00)" becomes
    // "negative 1,200.00 rupees". The sign has to be read before the parentheses are removed.
    const bool negative = amount.trimmed().startsWith(QLatin1Char('('));
    amount.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    parts << (negative ? QStringLiteral("negative ") : QString()) + amount + QStringLiteral(" rupees");
  }
  if (item.hsnCode) parts << QStringLiteral("HSN ") + *item.hsnCode;
  if (item.hsnDescription) parts << *item.hsnDescription;
  // With a quantity present, the unit was already handed to qtyWithUnit above.
  if (!item.qty && item.unit) parts << *item.unit;
  if (item.actualQtyNote) parts << *item.actualQtyNote;
  if (item.discount) parts << QStringLiteral("discount ") + *item.discount;
  if (item.detail) parts << QStringLiteral("godown ") + *item.detail;
  for (const VoucherInfoRow& tax : item.taxes) parts << tax.label + QLatin1Char(' ') + tax.value;
  return parts.join(QStringLiteral(", "));
}

QString VoucherSections::taxRowLabel(const VoucherTaxLine& line) {
  QStringList parts{line.label};
  if (line.rate) parts << *line.rate;
  parts << line.amount + QStringLiteral(" rupees");
  return parts.join(QStringLiteral(", "));
}

// The models are created once, with this object as their QObject parent, which deletes them. Later
// updates replace their rows and not the models, so the properties can be CONSTANT. The card's key
// joins kind and index ("item0", "ledger0"), because an index alone would repeat between items and
// ledger entries.
VoucherSectionsState::VoucherSectionsState(QObject* parent)
    : QObject(parent),
      scale_(AppTypography::scale()),
      taxRows_(new KeyedListModel<VoucherTaxRow>(
          {{"label", &VoucherTaxRow::label},
           {"rate", &VoucherTaxRow::rate},
           {"amount", &VoucherTaxRow::amount},
           {"paren", &VoucherTaxRow::paren},
           {"bold", &VoucherTaxRow::bold},
           {"labelWeight", &VoucherTaxRow::labelWeight},
           {"labelSpacing", &VoucherTaxRow::labelSpacing},
           {"heavyRule", &VoucherTaxRow::heavyRule},
           {"hairline", &VoucherTaxRow::hairline},
           {"a11y", &VoucherTaxRow::a11y}},
          [](const VoucherTaxRow& r) { return r.label; }, this)),
      accountingRows_(new KeyedListModel<VoucherAccountingRow>(accountingRoles(),
                                                               [](const VoucherAccountingRow& r) { return r.name; }, this)),
      itemRows_(new KeyedListModel<VoucherItemLineRow>(itemRoles(), [](const VoucherItemLineRow& r) { return r.number; },
                                                       this)),
      cardRows_(new KeyedListModel<VoucherCardRow>(
          {{"kind", &VoucherCardRow::kind}, {"rowIndex", &VoucherCardRow::rowIndex}, {"line", &VoucherCardRow::line}},
          [](const VoucherCardRow& r) { return r.kind + QString::number(r.rowIndex); }, this)) {}

void VoucherSectionsState::setDetail(const VoucherDetail& detail) {
  detail_ = detail;
  // Set before the rows are built, as buildItemRows reads it. The relayout that follows then finds
  // the form unchanged and doesn't build the item rows a second time.
  itemsWide_ = width_ >= 620;
  buildRows();
  relayout();
}

void VoucherSectionsState::setAvailableWidth(double width) {
  // qFuzzyCompare doesn't work when one side is 0, which is the starting width, so both sides are
  // shifted by 1.
  if (qFuzzyCompare(width_ + 1, width + 1)) return;
  width_ = width;
  relayout();
}

void VoucherSectionsState::setTextScale(double scale) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // scales.
  if (!(scale > 0) || qFuzzyCompare(scale_, scale)) return;
  scale_ = scale;
  relayout();
}

// Recomputes all three layouts from the stored detail, scale and width. The braces fill the view
// structs by position, so the order of values must follow the field order in the header; most
// fields are doubles, and a swap would still compile.
void VoucherSectionsState::relayout() {
  ++layoutRuns_;
  const TaxSectionLayout t = VoucherSections::taxLayout(detail_, scale_, width_);
  taxLayout_ = {t.padding, t.content, t.valueWidth, t.rateWidth, t.rateGap, t.labelWidth, t.moneySize, t.headSize, t.inset};
  const AccountingLayout a = VoucherSections::accountingLayout(detail_, scale_, width_);
  accountingLayout_ = {a.padding,  a.content,          a.stacked,  a.moneyWidth, a.figureSize,
                       a.headSize, a.particularsWidth, a.tagWidth, a.inset,      VT::parenReserveAt(scale_, a.figureSize)};
  const ItemsLayout i = VoucherSections::itemsLayout(detail_, scale_, width_);
  itemsLayout_ = {i.wide,
                  i.padding,
                  i.content,
                  i.numWidth,
                  i.qty.width,
                  i.qty.size,
                  i.rate.width,
                  i.amount.width,
                  i.figureSize,
                  i.headSize,
                  i.particularsWidth,
                  i.inset,
                  VT::parenReserveAt(scale_, i.qty.size),
                  VT::parenReserveAt(scale_, i.figureSize)};
  // Only crossing the 620 limit changes item texts: going from 700 to 600 rebuilds them, 700 to
  // 800 doesn't. The card rows hold copies of the item lines and must be refreshed after them. By
  // the time rowsChanged is sent, the new layouts are already stored.
  if (i.wide != itemsWide_ && hasItems()) {
    itemsWide_ = i.wide;
    buildItemRows();
    buildCardRows();
    Q_EMIT rowsChanged();
  }
  itemsWide_ = i.wide;
  Q_EMIT layoutChanged();
}

void VoucherSectionsState::buildRows() {
  std::vector<VoucherTaxRow> taxes;
  const qsizetype taxCount = detail_.taxLines.size();
  taxes.reserve(taxCount);
  for (qsizetype k = 0; k < taxCount; ++k) {
    const VoucherTaxLine& line = detail_.taxLines.at(k);
    // Totals and subtotals are both bold at weight 700, but only a total gets the letter spacing
    // and the heavy rule. The hairline is left out for a total and for the last line.
    const bool strong = line.total || line.subtotal;
    taxes.push_back({line.label, line.rate.value_or(QString()), line.amount, sectionsEndsInParen(line.amount), strong,
                     strong ? 700 : 500, line.total ? 0.6 : 0.0, line.total, !line.total && k + 1 < taxCount,
                     VoucherSections::taxRowLabel(line)});
  }
  taxRows_->setRows(std::move(taxes));

  std::vector<VoucherAccountingRow> entries;
  const qsizetype lineCount = detail_.ledgerLines.size();
  entries.reserve(lineCount);
  for (qsizetype k = 0; k < lineCount; ++k) {
    const VoucherLedgerLine& line = detail_.ledgerLines.at(k);
    // Sorts each entry into exactly one of three cases: blank side, debit, or credit for any other
    // text. The amount then fills one column at most.
    const bool neither = VoucherSections::isNeither(line);
    const bool debit = !neither && VoucherSections::isDebit(line);
    const bool credit = !neither && !debit;
    entries.push_back({line.ledgerName, line.group.value_or(QString()),
                       neither ? QString() : debit ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                       debit && line.amount ? QVariant(*line.amount) : QVariant(),
                       credit && line.amount ? QVariant(*line.amount) : QVariant(),
                       line.amount && sectionsEndsInParen(*line.amount), k + 1 < lineCount,
                       VoucherSections::accountingRowLabel(line)});
  }
  accountingRows_->setRows(std::move(entries));
  const bool noValue = VoucherSections::allNeither(detail_.ledgerLines);
  // The notice needs balance explicitly stated as false as well as a difference to show.
  const bool notice = detail_.balanced == std::optional<bool>(false) && detail_.difference.has_value();
  const bool hasDebit = !noValue && detail_.debitTotal.has_value();
  const bool hasCredit = !noValue && detail_.creditTotal.has_value();
  accountingFooter_ = {VoucherSections::ledgerCount(detail_.ledgerLines),
                       !noValue,
                       noValue ? QStringLiteral("TOTAL \u00B7 NO VALUE") : QStringLiteral("TOTAL"),
                       hasDebit,
                       hasDebit ? *detail_.debitTotal : QString(),
                       hasCredit,
                       hasCredit ? *detail_.creditTotal : QString(),
                       detail_.debitTotal && sectionsEndsInParen(*detail_.debitTotal),
                       detail_.creditTotal && sectionsEndsInParen(*detail_.creditTotal),
                       VoucherSections::accountingTotalLabel(detail_),
                       notice,
                       detail_.difference.value_or(QString())};
  // Items come before the card list, which reads both finished models. The signal follows last, so
  // listeners see rows and footers from the same detail.
  buildItemRows();
  buildCardRows();
  Q_EMIT rowsChanged();
}

// Flattens the models into one list. Two items and three ledger entries give six rows: item 0 and
// 1, middle 0, ledger 0 to 2. The middle row is added even when either side is empty, and the
// index starts again at 0 for the ledger entries.
void VoucherSectionsState::buildCardRows() {
  std::vector<VoucherCardRow> rows;
  rows.reserve(itemRows_->size() + accountingRows_->size() + 1);
  int k = 0;
  for (const VoucherItemLineRow& item : itemRows_->rows()) rows.push_back({QStringLiteral("item"), k++, mapOf(item)});
  rows.push_back({QStringLiteral("middle"), 0, {}});
  k = 0;
  for (const VoucherAccountingRow& entry : accountingRows_->rows())
    rows.push_back({QStringLiteral("ledger"), k++, mapOf(entry)});
  cardRows_->setRows(std::move(rows));
}

// Builds the item rows for the form held in itemsWide_, along with the items footer. It sends no
// signal itself; buildRows and relayout do so once the card rows are rebuilt too.
void VoucherSectionsState::buildItemRows() {
  std::vector<VoucherItemLineRow> lines;
  const qsizetype count = detail_.items.size();
  lines.reserve(count);
  for (qsizetype k = 0; k < count; ++k) {
    const VoucherItem& item = detail_.items.at(k);
    QVariantList taxes;
    for (const VoucherInfoRow& tax : item.taxes)
      taxes.append(QVariantMap{{QStringLiteral("label"), tax.label},
                               {QStringLiteral("amount"), tax.value},
                               {QStringLiteral("paren"), sectionsEndsInParen(tax.value)}});
    lines.push_back({QString::number(k + 1), item.name, optionalText(item.qty), item.qty && sectionsEndsInParen(*item.qty),
                     optionalText(item.rate), item.rate && sectionsEndsInParen(*item.rate), item.amount,
                     sectionsEndsInParen(item.amount), VoucherSections::itemParticulars(item, itemsWide_), taxes,
                     k + 1 < count, VoucherSections::itemLabel(item, int(k + 1))});
  }
  itemRows_->setRows(std::move(lines));
  itemsFooter_ = {detail_.itemsTotal.has_value(), detail_.itemCountText.value_or(QString()),
                  detail_.itemsSigned ? QStringLiteral("NET OF LINES") : QStringLiteral("TOTAL OF LINES"),
                  detail_.itemsTotal.value_or(QString()), detail_.itemsTotal && sectionsEndsInParen(*detail_.itemsTotal)};
}
