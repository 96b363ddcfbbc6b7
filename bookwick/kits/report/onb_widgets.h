#pragma once
// What the kit's small report views show, decided here so the views only draw: the change chip, the
// hero figure's size, the rank row's bar and colour, and the row-count menu.
#include "kits/report_theme/onb_theme.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct OnbDeltaChipParts {
  // The pill is the change colour at this opacity, and the basis text the colour at this one.
  static constexpr double kTintOpacity = 0.12;
  static constexpr double kBasisOpacity = 0.85;
  bool up = true;
  quint32 color = 0;
  QString figure;  // the signed percentage
  QString basis;   // "vs " + basis
};

class OnbWidgets {
 public:
  OnbWidgets() = delete;

  // None when there is no change to show.
  static std::optional<OnbDeltaChipParts> deltaChip(std::optional<double> change, OnbFamily family,
                                                    const QString& basis, bool dark);
  // 34 on a screen at least 360 wide (or of unknown width), else 27.
  static double heroSize(std::optional<double> screenWidth);
  // Share of the track the bar takes: even a tiny share shows a sliver.
  static double rankBarFraction(double share);

  static bool rowCountWorthShowing(int total) { return total > 10; }
  static QString rowCountButton(int total, int shown);
  // Entries in order with the number each reports (-1 for "All"), and which one is current.
  struct RowCountEntry {
    QString label;
    int value;
    bool current;
  };
  static std::vector<RowCountEntry> rowCountEntries(int total, int shown);
};
