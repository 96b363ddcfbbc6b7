#pragma once
// The outstanding ageing's bands, as the home card and the age bar draw them.
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QString>

// One age band of the side shown, as the ageing card draws it: its label, its amount's text, its colour,
// its share of the whole (0 to 1000, never 0 for a band with money) and whether it is the oldest.
struct HomeAgeBand {
  QString label;
  QString amount;
  QColor colour;
  int share = 0;
  bool oldest = false;
  bool operator==(const HomeAgeBand&) const = default;

  // The bands as the card and HomeAgeBar take them; a band is known by its label.
  static KeyedListModel<HomeAgeBand>* model(QObject* parent) {
    using B = HomeAgeBand;
    return new KeyedListModel<B>({{"label", &B::label},
                                  {"amount", &B::amount},
                                  {"colour", &B::colour},
                                  {"share", &B::share},
                                  {"oldest", &B::oldest}},
                                 [](const B& b) { return b.label; }, parent);
  }
};
