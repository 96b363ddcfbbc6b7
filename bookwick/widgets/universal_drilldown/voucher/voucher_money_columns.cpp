/*
 * Sizes the money columns from character counts alone, keeping nothing between calls. Both
 * moneyColumn overloads find the longest text and hand it to fitLongest, which shrinks the figures
 * when the room is too small. documentMoneySize fits the items, accounting and tax sections in
 * turn and takes the smallest size, first asking accountingStacks which layout the accounting
 * table will have.
 */
#include "voucher/voucher_money_columns.h"

#include <algorithm>
#include <cmath>

namespace {

MoneyColumnFit fitLongest(qsizetype longest, double textScale, double room, double minWidth) {
  if (longest <= 0) return {VT::kMoneySize, minWidth};
  const double room0 = std::max(room, minWidth);
  // Written as a negation so that a NaN room also ends here instead of running through the
  // division below.
  if (!(room0 > 0)) return {VT::kMoneySize, minWidth};
  // Two glyphs are added to the longest text: 10 characters at scale 1 need 12 × 13 × 0.6 = 93.6.
  // In a room of 80 the size drops to 13 × 80 / 93.6, about 11.1; in 120 it stays 13.
  const double need = double(longest + 2) * VT::scaled(textScale, VT::kMoneySize) * VT::kGlyphEm;
  if (need > room0) return {VT::kMoneySize * room0 / need, room0};
  return {VT::kMoneySize, std::max(minWidth, need)};
}

bool endsInParen(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return end > 0 && text.at(end - 1) == QLatin1Char(')');
}

}  // namespace

MoneyColumnFit VT::moneyColumn(const QList<std::optional<QString>>& texts, double textScale, double room,
                               double minWidth) {
  qsizetype longest = 0;
  for (const auto& t : texts)
    if (t) longest = std::max(longest, t->size());
  return fitLongest(longest, textScale, room, minWidth);
}

MoneyColumnFit VT::moneyColumn(const QList<QString>& texts, double textScale, double room, double minWidth) {
  qsizetype longest = 0;
  for (const QString& t : texts) longest = std::max(longest, t.size());
  return fitLongest(longest, textScale, room, minWidth);
}

double VT::parenReserveAt(double textScale, double size) { return scaled(textScale, size) * kGlyphEm; }

double VT::moneyHead(double textScale, double size) {
  return scaled(textScale, 10) > scaled(textScale, size) ? size : 10.0;
}

double VT::itemsNumCol(qsizetype count) {
  const int digits = int(QString::number(std::max<qsizetype>(count, 0)).size());
  // Up to 99 items stay at the floor of 26; 100 items give 3 × 6.6 + 8 = 27.8.
  return std::clamp(digits * 11 * kGlyphEm + 8, 26.0, 64.0);
}

double VT::moneyCellInset(const std::optional<QString>& text, double textScale, double size) {
  if (text && endsInParen(*text)) return 0;
  // With right-aligned cells this keeps the last digit of 500 under that of (500); at size 13 and
  // scale 1 it is 7.8.
  return parenReserveAt(textScale, size);
}

QString VT::moneyCellText(const std::optional<QString>& text) {
  return text ? *text : QStringLiteral("\u2014");
}

QList<std::optional<QString>> VoucherColumns::accountingTexts(const VoucherDetail& detail) {
  QList<std::optional<QString>> texts;
  texts.reserve(detail.ledgerLines.size() + 2);
  for (const VoucherLedgerLine& line : detail.ledgerLines) texts.append(line.amount);
  texts.append(detail.debitTotal);
  texts.append(detail.creditTotal);
  return texts;
}

MoneyColumnFit VoucherColumns::accountingSideBySide(const VoucherDetail& detail, double textScale, double width) {
  const double p = VT::sidePadding(width);
  const double v = VT::scaled(textScale, 13);
  // At 600 wide and scale 1 each column may take (600 - 56 - 32 - 78) / 2 = 217.
  return VT::moneyColumn(accountingTexts(detail), textScale, (width - 2 * p - 32 - 6 * v) / 2,
                         width >= 520 ? 112 : 88);
}

bool VoucherColumns::accountingStacks(const VoucherDetail& detail, double textScale, double width) {
  if (detail.ledgerLines.isEmpty()) return false;
  const double p = VT::sidePadding(width);
  const double v = VT::scaled(textScale, 13);
  const MoneyColumnFit f = accountingSideBySide(detail, textScale, width);
  // Just under 13, so a shrink of rounding size does not stack the table.
  if (f.size < 12.99) return true;
  // At 360 wide and scale 1, two columns at their 88 minimum leave 360 - 40 - 176 - 42 = 102 for
  // names, under the 156 asked for, so the table stacks.
  const double nameRoom = width - 2 * p - 2 * f.width - 16 - 26;
  return nameRoom < 12 * v - 0.01;
}

double VoucherColumns::documentMoneySize(const VoucherDetail& detail, double textScale, double width) {
  const double p = VT::sidePadding(width);
  const double c = width - 2 * p;
  double size = VT::kMoneySize;
  if (!detail.items.isEmpty()) {
    const bool narrow = width < 620;
    // Floored at zero on a very narrow card; fitLongest then falls back to the column's minimum
    // width.
    const double r = std::max(0.0, c - VT::itemsNumCol(detail.items.size()) - 91 - 36);
    QList<std::optional<QString>> rates, amounts;
    rates.reserve(detail.items.size());
    amounts.reserve(detail.items.size() + 1);
    for (const VoucherItem& item : detail.items) {
      rates.append(item.rate);
      amounts.append(item.amount);
    }
    amounts.append(detail.itemsTotal);
    const MoneyColumnFit rf = VT::moneyColumn(rates, textScale, narrow ? r : 0.26 * r, 60);
    const MoneyColumnFit af = VT::moneyColumn(amounts, textScale, narrow ? r : 0.48 * r, 104);
    size = std::min({size, rf.size, af.size});
  }
  if (!detail.ledgerLines.isEmpty()) {
    // Stacking frees the name's room for the figures: at 360 wide and scale 1 each column may take
    // 152 instead of 105, so the figures shrink later.
    const double room = accountingStacks(detail, textScale, width)
                            ? (c - 16) / 2
                            : (c - 32 - 6 * VT::scaled(textScale, 13)) / 2;
    size = std::min(size, VT::moneyColumn(accountingTexts(detail), textScale, room, width >= 520 ? 112 : 88).size);
  }
  if (!detail.taxLines.isEmpty()) {
    QList<QString> amounts;
    amounts.reserve(detail.taxLines.size());
    for (const VoucherTaxLine& line : detail.taxLines) amounts.append(line.amount);
    size = std::min(size, VT::moneyColumn(amounts, textScale, 0.5 * c, width >= 520 ? 120 : 96).size);
  }
  return std::min(size, VT::kMoneySize);
}
