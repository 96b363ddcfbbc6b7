#pragma once
// Texts, tones, icons and the grid colour every dashboard card shares, so the cards read and line up alike.
#include <QColor>
#include <QString>

// The tone of a badge, note or figure line, in this order.
enum class DashTone { neutral, good, warn, bad };

// Whole rupees with Indian grouping: "-" only below zero, paise dropped after rounding to two decimals
// (99.996 gives ₹100, -0.001 gives -₹0). Not-a-number and infinities give "—".
QString dashMoney(double amount);

// A yyyyMMdd text as "31-Mar-2025" (the house date form); shorter texts and months outside 1 to 12 come back unchanged.
QString dashDate(const QString& ymd);

// The full SVG text of a 24 by 24 icon stroked 2 wide in `colour` (alpha dropped) around `markup`.
QString dashIconSvg(const QString& markup, const QColor& colour);

// Chart grid lines for the recorded brightness, or for a named theme.
QColor dashChartGrid();
QColor dashChartGridFor(bool dark);
