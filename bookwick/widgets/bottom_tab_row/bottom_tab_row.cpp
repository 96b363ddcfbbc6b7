/*
 * Works out the order of the bar's slots and supplies its icon paths and active colour. The static
 * functions hold the rules, and the invokable ones pass them on to QML.
 */
#include "bottom_tab_row.h"

#include "kits/base/app_colors.h"

QColor RaisedTabBar::activeColor(bool dark) {
  return dark ? AppColors::brandInkFor(true) : AppColors::brand();
}

QList<int> RaisedTabBar::slotsFor(int tabCount, bool hasAskButton) {
  QList<int> order;
  // A negative count is taken as no tabs.
  const int n = std::max(0, tabCount);
  const int half = n / 2;
  for (int i = 0; i < n; ++i) {
    // Four tabs give 0, 1, Ask, 2, 3; three give 0, Ask, 1, 2. Tabs keep their own positions, so a
    // slot's value can be used as the tab index.
    if (hasAskButton && i == half) order << kAskSlot;
    order << i;
  }
  if (hasAskButton && half == n) order << kAskSlot;  // no tabs after the middle (none, or the count is 0)
  return order;
}

// The same order as a list of variants, which QML reads as an array.
QVariantList RaisedTabBar::slotList(int tabCount, bool hasAskButton) const {
  QVariantList out;
  for (int slot : slotsFor(tabCount, hasAskButton)) out << slot;
  return out;
}

QString RaisedTabBar::tabIcon(const QString& label) {
  // Labels are compared exactly, case included: a renamed tab loses its icon until it is renamed
  // here too.
  if (label == QLatin1String("Home")) return QStringLiteral("M3 10.5 12 3l9 7.5 M5 9v11h5v-6h4v6h5V9");
  if (label == QLatin1String("Analytics"))
    return QStringLiteral("M4 4h16v16H4z M8 16v-4 M12 16V8 M16 16v-6");
  if (label == QLatin1String("Reports")) return QStringLiteral("M4 20h16 M6 20V11h3v9 M10.5 20V5h3v15 M15 20v-7h3v7");
  if (label == QLatin1String("Profile"))
    return QStringLiteral("M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8z M4 21c0-4 3.6-6.5 8-6.5s8 2.5 8 6.5");
  return {};
}

QString RaisedTabBar::sparkleIcon() const {
  return QStringLiteral("M12 3l1.9 5.1L19 10l-5.1 1.9L12 17l-1.9-5.1L5 10l5.1-1.9z M19 15l.8 2.2L22 18l-2.2.8L19 21l-.8-2.2L16 18l2.2-.8z");
}
