#pragma once
// The questions answered by the expenses screens' head list: the router opens that screen for them, and the
// compose adapters leave them out (a list of heads, not one figure over a window).
#include <QSet>
#include <QString>

const QSet<QString>& expenseHeadListIds();
