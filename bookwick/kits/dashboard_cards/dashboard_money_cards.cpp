/*
 * Works out what the cash skyline draws and says: the selected day's rows, bar heights, slot
 * positions and spoken text. The showOd flag is decided over the whole list, and spokenLabel takes
 * it as an argument so that speech can match the drawing.
 */
#include "kits/dashboard_cards/dashboard_money_cards.h"

#include "kits/dashboard_cards/dash_card_shell.h"

#include <algorithm>

CashSkyline CashPositionSkyline::of(const QList<CashPositionDay>& days, int selected) {
  CashSkyline s;
  if (days.isEmpty()) return s;
  s.empty = false;
  // Needs the empty check above: with no days the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  s.shown = std::clamp(selected, 0, int(days.size()) - 1);
  s.showOd = std::any_of(days.begin(), days.end(), [](const CashPositionDay& d) { return d.odUsed >= 0.01; });
  const CashPositionDay& day = days[s.shown];
  s.bankLabel = QStringLiteral("Money in bank · ") + dashDate(day.date);
  s.bankAmount = dashMoney(day.inBank);
  if (s.showOd) {
    s.odLabel = QStringLiteral("OD / CC used · money owed");
    s.odAmount = dashMoney(day.odUsed);
  }
  return s;
}

double CashPositionSkyline::barHeight(double amount, double share) {
  // Written so a NaN amount or share draws nothing.
  if (!(amount >= 0.01) || !(share > 0)) return 0;
  // A share of 0.1 gives 4.8, raised to 12 so a small amount stays visible.
  return std::max(share * kBarBox, kMinBar);
}

double CashPositionSkyline::slotWidth(double width, int n) {
  if (n <= 0) return 0;
  return std::max(0.0, std::min(width / n, kMaxSlot));
}

QList<double> CashPositionSkyline::slotXs(double width, int n) {
  QList<double> xs;
  if (n <= 0) return xs;
  const double slot = slotWidth(width, n);
  // Width 124 with 3 slots: each is 32 wide, the gap is (124 - 96) / 2 = 14, and the edges are 0,
  // 46 and 92.
  const double gap = n > 1 ? std::max(0.0, (width - n * slot) / (n - 1)) : 0;
  for (int i = 0; i < n; ++i) xs << i * (slot + gap);
  return xs;
}

QString CashPositionSkyline::spokenLabel(const CashPositionDay& day, bool showOd) {
  QString out = dashDate(day.date) + QStringLiteral(", money in bank ") + dashMoney(day.inBank);
  if (showOd) out += QStringLiteral(", OD or CC used ") + dashMoney(day.odUsed);
  return out;
}
