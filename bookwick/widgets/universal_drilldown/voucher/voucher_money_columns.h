#pragma once
// The voucher card's money columns as plain arithmetic: how wide a figure column is and at what size its
// figures are drawn, for a width and a text scale. The figure face is taken to be 0.6 em per glyph
// (JetBrains Mono), so no font is measured here; the views bind to what these give.
#include "services/drilldown_data/voucher_detail_models.h"

#include <QList>
#include <QString>
#include <optional>

// One figure column: font size (before text scaling) and width in logical pixels.
struct MoneyColumnFit {
  double size = 13;
  double width = 0;
  bool operator==(const MoneyColumnFit&) const = default;
};

// The voucher card's figure styles and column mechanics; static only.
class VT {
 public:
  VT() = delete;
  static constexpr double kMoneySize = 13;
  static constexpr double kGlyphEm = 0.6;

  // Scaled sizes: the user's text scale applied as a factor.
  static double scaled(double textScale, double size) { return size * textScale; }
  static MoneyColumnFit moneyColumn(const QList<std::optional<QString>>& texts, double textScale, double room,
                                    double minWidth);
  static MoneyColumnFit moneyColumn(const QList<QString>& texts, double textScale, double room, double minWidth);
  // One figure glyph's width: the room kept right of a figure that does not end in ")".
  static double parenReserveAt(double textScale, double size);
  // A money heading's size: the given size while it is under 10, else 10.
  static double moneyHead(double textScale, double size);
  // The items' "#" column: digits of the count × 6.6 + 8, within 26..64 (not text-scaled).
  static double itemsNumCol(qsizetype count);
  // A cell's right inset: none when the figure (trailing spaces aside) ends in ")".
  static double moneyCellInset(const std::optional<QString>& text, double textScale, double size);
  // What a cell shows: the text, or an em dash for none.
  static QString moneyCellText(const std::optional<QString>& text);
  // Side padding of a section: 28 from 520 wide, else 20.
  static double sidePadding(double width) { return width >= 520 ? 28 : 20; }
};

// What the accounting, items and tax sections share: the one figure size of a voucher view at a width,
// and whether the accounting table puts names above their figures.
class VoucherColumns {
 public:
  VoucherColumns() = delete;
  static bool accountingStacks(const VoucherDetail& detail, double textScale, double width);
  static double documentMoneySize(const VoucherDetail& detail, double textScale, double width);
  // The accounting figures' side-by-side fit (amounts, then the debit and credit totals).
  static MoneyColumnFit accountingSideBySide(const VoucherDetail& detail, double textScale, double width);
  static QList<std::optional<QString>> accountingTexts(const VoucherDetail& detail);
};
