#pragma once
// Month and quarter rows of a trend: the series with its totals, months grouped into financial-year
// quarters, the months of two periods paired by position, and a window's month count.
#include "ai_ask/compose/compose_answer.h"

#include <QList>
#include <optional>
#include <utility>

namespace compose {

// Rows merged by key (the first label kept, values added, two nulls stay null) and sorted by key.
QList<ComposeRow> composeOrderedRows(const QList<ComposeRow>& rows);
// Points paired by position, not by key: the first month of each period on one point.
ComposedSeries composeSeries(const QList<ComposeRow>& first,
                             const std::optional<QList<ComposeRow>>& compared = std::nullopt);
// Quarter rows keyed "<FY start year>-Q<n>", or none when a row's key is not a yyyyMM month.
std::optional<QList<ComposeRow>> composeQuarters(const QList<ComposeRow>& months);
// The two lists re-keyed "month-<i>" by position, each position labelled "<first> vs <second>".
std::pair<QList<ComposeRow>, QList<ComposeRow>> composeAlignMonths(const QList<ComposeRow>& first,
                                                                   const QList<ComposeRow>& second);
// Calendar months touched from the window's from to its to; days do not count.
int composeMonthSpan(const ComposeWindow& window);

}  // namespace compose
