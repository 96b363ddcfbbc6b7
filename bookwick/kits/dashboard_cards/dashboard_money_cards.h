#pragma once
// The cash position skyline's choices: which day is shown, whether the OD/CC halves are drawn, the bar
// heights, the slots of the day row, the two exact rows and each day bar's spoken label.
#include "kits/base/keyed_list_model.h"
#include <QList>
#include <QString>

// One day of the skyline, as the server sends it; the shares (0 to 1) size the bars.
// What a row under a money card is; only the cash card's rows say (DashKit::RowKind in QML).
enum class MoneyRowKind { plain, cash, credit, bank, od };

struct CashPositionDay {
  QString date;  // yyyyMMdd
  double inBank = 0;
  double odUsed = 0;
  double bankShare = 0;
  double odShare = 0;
  bool operator==(const CashPositionDay&) const = default;

  // The days as the skyline takes them (roles date, inBank, odUsed, bankShare, odShare); a day is known by
  // its date.
  static KeyedListModel<CashPositionDay>* model(QObject* parent) {
    using D = CashPositionDay;
    return new KeyedListModel<D>({{"date", &D::date},
                                  {"inBank", &D::inBank},
                                  {"odUsed", &D::odUsed},
                                  {"bankShare", &D::bankShare},
                                  {"odShare", &D::odShare}},
                                 [](const D& d) { return d.date; }, parent);
  }
};

struct CashSkyline {
  bool empty = true;
  int shown = 0;        // the selected index clamped to the days
  bool showOd = false;  // any day with OD/CC used of at least 0.01
  QString bankLabel;    // "Money in bank · 01 Apr 2024"
  QString bankAmount;
  QString odLabel;  // empty without the OD row
  QString odAmount;
};

class CashPositionSkyline {
 public:
  CashPositionSkyline() = delete;
  static constexpr double kBarBox = 48;
  static constexpr double kMinBar = 12;
  static constexpr double kMaxSlot = 32;
  static constexpr double kBarWidth = 22;

  static CashSkyline of(const QList<CashPositionDay>& days, int selected);
  // No bar below 0.01 or without a share; else share × 48, at least 12.
  static double barHeight(double amount, double share);
  // Left edges of n slots across a width; each slot min(width / n, 32) wide, the rest spread between them.
  static QList<double> slotXs(double width, int n);
  static double slotWidth(double width, int n);
  // "01 Apr 2024, money in bank ₹1,234" and ", OD or CC used ₹500" only with the OD halves.
  static QString spokenLabel(const CashPositionDay& day, bool showOd);
};
