#include "voucher/voucher_view_sections.h"

#include "screens/theme/app_typography.h"

#include <QSet>
#include <algorithm>

namespace {

const QString kDot = QStringLiteral("  \u00B7  ");

double clampContent(double c) { return std::clamp(c, 0.0, 900.0); }

QString trimmed(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

bool endsInParen(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return end > 0 && text.at(end - 1) == QLatin1Char(')');
}

QVariant optionalText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

}  // namespace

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
  l.valueWidth = VT::moneyColumn(amounts, textScale, 0.5 * c, width >= 520 ? 120 : 96).width;
  l.content = clampContent(c);
  if (anyRate) {
    l.rateWidth = double(longestRate) * VT::scaled(textScale, 11) * VT::kGlyphEm;
    l.rateGap = 16;
  }
  l.labelWidth = std::max(0.0, l.content - l.valueWidth - l.rateWidth - l.rateGap);
  l.moneySize = VoucherColumns::documentMoneySize(detail, textScale, width);
  l.headSize = VT::moneyHead(textScale, l.moneySize);
  l.inset = VT::parenReserveAt(textScale, l.moneySize);
  return l;
}

AccountingLayout VoucherSections::accountingLayout(const VoucherDetail& detail, double textScale, double width) {
  AccountingLayout l;
  l.padding = VT::sidePadding(width);
  const double c = width - 2 * l.padding;
  const double minimum = width >= 520 ? 112 : 88;
  l.sideBySide = VoucherColumns::accountingSideBySide(detail, textScale, width);
  l.stacked = VoucherColumns::accountingStacks(detail, textScale, width);
  const MoneyColumnFit column =
      l.stacked ? VT::moneyColumn(VoucherColumns::accountingTexts(detail), textScale, (c - 16) / 2, minimum)
                : l.sideBySide;
  l.moneyWidth = column.width;
  const double docSize = VoucherColumns::documentMoneySize(detail, textScale, width);
  l.figureSize = std::min(docSize, column.size);
  l.headSize = VT::moneyHead(textScale, l.sideBySide.size);
  l.content = clampContent(c);
  l.particularsWidth = std::max(0.0, l.content - 2 * l.moneyWidth - 16);
  l.tagWidth = VT::scaled(textScale, 10) * 0.6 * 2 + 2;
  l.inset = VT::parenReserveAt(textScale, docSize);
  return l;
}

ItemsLayout VoucherSections::itemsLayout(const VoucherDetail& detail, double textScale, double width) {
  ItemsLayout l;
  l.wide = width >= 620;
  l.padding = VT::sidePadding(width);
  const double c = width - 2 * l.padding;
  l.numWidth = VT::itemsNumCol(detail.items.size());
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
  amounts.append(detail.itemsTotal);
  l.qty = VT::moneyColumn(qtys, textScale, l.wide ? 0.26 * r : r, 64);
  l.rate = VT::moneyColumn(rates, textScale, l.wide ? 0.26 * r : r, 60);
  l.amount = VT::moneyColumn(amounts, textScale, l.wide ? 0.48 * r : r, 104);
  const double docSize = VoucherColumns::documentMoneySize(detail, textScale, width);
  l.figureSize = std::min({l.rate.size, l.amount.size, docSize});
  l.headSize = VT::moneyHead(textScale, l.figureSize);
  l.content = clampContent(c);
  const double others = l.wide ? l.numWidth + l.qty.width + l.rate.width + 24 : 0;
  l.particularsWidth = std::max(0.0, l.content - l.amount.width - others);
  l.inset = VT::parenReserveAt(textScale, docSize);
  return l;
}

bool VoucherSections::isDebit(const VoucherLedgerLine& line) {
  return line.side.trimmed().toLower().startsWith(QLatin1Char('d'));
}

bool VoucherSections::isNeither(const VoucherLedgerLine& line) { return line.side.trimmed().isEmpty(); }

bool VoucherSections::allNeither(const QList<VoucherLedgerLine>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const VoucherLedgerLine& l) { return isNeither(l); });
}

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

bool VoucherSections::unitIsInQty(const std::optional<QString>& qty, const std::optional<QString>& unit) {
  const QString q = trimmed(qty);
  const QString u = trimmed(unit);
  if (q.isEmpty() || u.isEmpty()) return false;
  return q.toLower().endsWith(u.toLower());
}

QString VoucherSections::itemParticulars(const VoucherItem& item, bool wide) {
  QStringList parts;
  if (item.hsnCode) parts << QStringLiteral("HSN ") + *item.hsnCode;
  if (item.hsnDescription) parts << *item.hsnDescription;
  if (!wide && item.qty) {
    QString q = qtyWithUnit(item.qty, item.unit);
    if (item.rate) q += QStringLiteral(" \u00D7 ") + *item.rate;
    parts << q;
  }
  if (wide && item.unit && !unitIsInQty(item.qty, item.unit)) parts << *item.unit;
  if (item.actualQtyNote) parts << *item.actualQtyNote;
  if (item.discount) parts << QStringLiteral("Disc ") + *item.discount;
  if (item.detail) parts << *item.detail;
  return parts.join(kDot);
}

QString VoucherSections::itemLabel(const VoucherItem& item, int number) {
  QStringList parts;
  parts << QStringLiteral("Line ") + QString::number(number) << item.name;
  if (item.qty) parts << QStringLiteral("quantity ") + qtyWithUnit(item.qty, item.unit);
  if (item.rate) parts << QStringLiteral("rate ") + *item.rate;
  if (item.amount.isEmpty()) {
    parts << QStringLiteral("no amount");
  } else {
    QString amount = item.amount;
    const bool negative = amount.trimmed().startsWith(QLatin1Char('('));
    amount.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    parts << (negative ? QStringLiteral("negative ") : QString()) + amount + QStringLiteral(" rupees");
  }
  if (item.hsnCode) parts << QStringLiteral("HSN ") + *item.hsnCode;
  if (item.hsnDescription) parts << *item.hsnDescription;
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

VoucherSectionsState::VoucherSectionsState(QObject* parent) : QObject(parent), scale_(AppTypography::scale()) {}

void VoucherSectionsState::setDetail(const VoucherDetail& detail) {
  detail_ = detail;
  itemsWide_ = width_ >= 620;
  buildRows();
  relayout();
}

void VoucherSectionsState::setAvailableWidth(double width) {
  if (qFuzzyCompare(width_ + 1, width + 1)) return;
  width_ = width;
  relayout();
}

void VoucherSectionsState::setTextScale(double scale) {
  if (!(scale > 0) || qFuzzyCompare(scale_, scale)) return;
  scale_ = scale;
  relayout();
}

void VoucherSectionsState::relayout() {
  ++layoutRuns_;
  const TaxSectionLayout t = VoucherSections::taxLayout(detail_, scale_, width_);
  taxLayout_ = QVariantMap{{QStringLiteral("padding"), t.padding},     {QStringLiteral("content"), t.content},
                           {QStringLiteral("valueWidth"), t.valueWidth}, {QStringLiteral("rateWidth"), t.rateWidth},
                           {QStringLiteral("rateGap"), t.rateGap},     {QStringLiteral("labelWidth"), t.labelWidth},
                           {QStringLiteral("moneySize"), t.moneySize}, {QStringLiteral("headSize"), t.headSize},
                           {QStringLiteral("inset"), t.inset}};
  const AccountingLayout a = VoucherSections::accountingLayout(detail_, scale_, width_);
  accountingLayout_ = QVariantMap{{QStringLiteral("padding"), a.padding},
                                  {QStringLiteral("content"), a.content},
                                  {QStringLiteral("stacked"), a.stacked},
                                  {QStringLiteral("moneyWidth"), a.moneyWidth},
                                  {QStringLiteral("figureSize"), a.figureSize},
                                  {QStringLiteral("headSize"), a.headSize},
                                  {QStringLiteral("particularsWidth"), a.particularsWidth},
                                  {QStringLiteral("tagWidth"), a.tagWidth},
                                  {QStringLiteral("inset"), a.inset},
                                  {QStringLiteral("figureInset"), VT::parenReserveAt(scale_, a.figureSize)}};
  const ItemsLayout i = VoucherSections::itemsLayout(detail_, scale_, width_);
  itemsLayout_ = QVariantMap{{QStringLiteral("wide"), i.wide},
                             {QStringLiteral("padding"), i.padding},
                             {QStringLiteral("content"), i.content},
                             {QStringLiteral("numWidth"), i.numWidth},
                             {QStringLiteral("qtyWidth"), i.qty.width},
                             {QStringLiteral("qtySize"), i.qty.size},
                             {QStringLiteral("rateWidth"), i.rate.width},
                             {QStringLiteral("amountWidth"), i.amount.width},
                             {QStringLiteral("figureSize"), i.figureSize},
                             {QStringLiteral("headSize"), i.headSize},
                             {QStringLiteral("particularsWidth"), i.particularsWidth},
                             {QStringLiteral("inset"), i.inset},
                             {QStringLiteral("qtyInset"), VT::parenReserveAt(scale_, i.qty.size)},
                             {QStringLiteral("figureInset"), VT::parenReserveAt(scale_, i.figureSize)}};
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
  taxRows_.clear();
  const qsizetype taxCount = detail_.taxLines.size();
  for (qsizetype k = 0; k < taxCount; ++k) {
    const VoucherTaxLine& line = detail_.taxLines.at(k);
    taxRows_.append(QVariantMap{
        {QStringLiteral("label"), line.label},
        {QStringLiteral("rate"), line.rate.value_or(QString())},
        {QStringLiteral("amount"), line.amount},
        {QStringLiteral("paren"), endsInParen(line.amount)},
        {QStringLiteral("bold"), line.total || line.subtotal},
        {QStringLiteral("labelWeight"), line.total || line.subtotal ? 700 : 500},
        {QStringLiteral("labelSpacing"), line.total ? 0.6 : 0.0},
        {QStringLiteral("heavyRule"), line.total},
        {QStringLiteral("hairline"), !line.total && k + 1 < taxCount},
        {QStringLiteral("a11y"), VoucherSections::taxRowLabel(line)},
    });
  }

  accountingRows_.clear();
  const qsizetype lineCount = detail_.ledgerLines.size();
  for (qsizetype k = 0; k < lineCount; ++k) {
    const VoucherLedgerLine& line = detail_.ledgerLines.at(k);
    const bool neither = VoucherSections::isNeither(line);
    const bool debit = !neither && VoucherSections::isDebit(line);
    const bool credit = !neither && !debit;
    accountingRows_.append(QVariantMap{
        {QStringLiteral("name"), line.ledgerName},
        {QStringLiteral("group"), line.group.value_or(QString())},
        {QStringLiteral("tag"), neither ? QString() : debit ? QStringLiteral("Dr") : QStringLiteral("Cr")},
        {QStringLiteral("debit"), debit && line.amount ? QVariant(*line.amount) : QVariant()},
        {QStringLiteral("credit"), credit && line.amount ? QVariant(*line.amount) : QVariant()},
        {QStringLiteral("paren"), line.amount && endsInParen(*line.amount)},
        {QStringLiteral("hairline"), k + 1 < lineCount},
        {QStringLiteral("a11y"), VoucherSections::accountingRowLabel(line)},
    });
  }
  const bool noValue = VoucherSections::allNeither(detail_.ledgerLines);
  const bool notice = detail_.balanced == std::optional<bool>(false) && detail_.difference.has_value();
  accountingFooter_ = QVariantMap{
      {QStringLiteral("ledgerCount"), VoucherSections::ledgerCount(detail_.ledgerLines)},
      {QStringLiteral("heavyRule"), !noValue},
      {QStringLiteral("label"), noValue ? QStringLiteral("TOTAL \u00B7 NO VALUE") : QStringLiteral("TOTAL")},
      {QStringLiteral("debit"), noValue ? QVariant() : optionalText(detail_.debitTotal)},
      {QStringLiteral("credit"), noValue ? QVariant() : optionalText(detail_.creditTotal)},
      {QStringLiteral("debitParen"), detail_.debitTotal && endsInParen(*detail_.debitTotal)},
      {QStringLiteral("creditParen"), detail_.creditTotal && endsInParen(*detail_.creditTotal)},
      {QStringLiteral("a11y"), VoucherSections::accountingTotalLabel(detail_)},
      {QStringLiteral("notice"), notice},
      {QStringLiteral("difference"), detail_.difference.value_or(QString())},
  };
  buildItemRows();
  buildCardRows();
  Q_EMIT rowsChanged();
}

void VoucherSectionsState::buildCardRows() {
  cardRows_.clear();
  cardRows_.reserve(itemRows_.size() + accountingRows_.size() + 1);
  const QString item = QStringLiteral("item"), ledger = QStringLiteral("ledger");
  for (qsizetype k = 0; k < itemRows_.size(); ++k)
    cardRows_.append(QVariantMap{{QStringLiteral("kind"), item}, {QStringLiteral("row"), itemRows_.at(k)},
                                 {QStringLiteral("index"), int(k)}});
  cardRows_.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("middle")}});
  for (qsizetype k = 0; k < accountingRows_.size(); ++k)
    cardRows_.append(QVariantMap{{QStringLiteral("kind"), ledger}, {QStringLiteral("row"), accountingRows_.at(k)},
                                 {QStringLiteral("index"), int(k)}});
}

void VoucherSectionsState::buildItemRows() {
  itemRows_.clear();
  const qsizetype count = detail_.items.size();
  itemRows_.reserve(count);
  for (qsizetype k = 0; k < count; ++k) {
    const VoucherItem& item = detail_.items.at(k);
    QVariantList taxes;
    for (const VoucherInfoRow& tax : item.taxes)
      taxes.append(QVariantMap{{QStringLiteral("label"), tax.label},
                               {QStringLiteral("amount"), tax.value},
                               {QStringLiteral("paren"), endsInParen(tax.value)}});
    itemRows_.append(QVariantMap{
        {QStringLiteral("number"), QString::number(k + 1)},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("qty"), optionalText(item.qty)},
        {QStringLiteral("qtyParen"), item.qty && endsInParen(*item.qty)},
        {QStringLiteral("rate"), optionalText(item.rate)},
        {QStringLiteral("rateParen"), item.rate && endsInParen(*item.rate)},
        {QStringLiteral("amount"), item.amount},
        {QStringLiteral("amountParen"), endsInParen(item.amount)},
        {QStringLiteral("particulars"), VoucherSections::itemParticulars(item, itemsWide_)},
        {QStringLiteral("taxes"), taxes},
        {QStringLiteral("hairline"), k + 1 < count},
        {QStringLiteral("a11y"), VoucherSections::itemLabel(item, int(k + 1))},
    });
  }
  itemsFooter_ = QVariantMap{
      {QStringLiteral("show"), detail_.itemsTotal.has_value()},
      {QStringLiteral("countText"), detail_.itemCountText.value_or(QString())},
      {QStringLiteral("label"), detail_.itemsSigned ? QStringLiteral("NET OF LINES") : QStringLiteral("TOTAL OF LINES")},
      {QStringLiteral("amount"), detail_.itemsTotal.value_or(QString())},
      {QStringLiteral("paren"), detail_.itemsTotal && endsInParen(*detail_.itemsTotal)},
  };
}
