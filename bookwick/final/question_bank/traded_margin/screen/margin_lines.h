#pragma once
// One line of an item margin view as the page draws it: its role says which parts show (the identity, a
// section heading, the two summaries, a label and value row, a note, an expandable tile or section, the sales
// split, a bill block, a month bar, an action ...). Texts are worded in C++; `action` names what a tap does.
#include "kits/base/keyed_list_model.h"

#include <QString>

struct MarginLine {
  QString key;
  QString role;
  QString label;
  QString detail;
  QString value;
  QString label2, value2, detail2;           // the second summary or split column
  QString rate1, rate2, rate3;               // a bill block's rate captions
  QString figure1, figure2, figure3;         // and their figures
  QString note;
  QString action;
  bool total = false;
  bool expanded = false;
  bool enabled = true;
  bool negative = false;                     // a month bar in the expense colour
  double start = 0, end = 0, zero = 0;       // fractions of the width: bar ends, zero line; the split's two parts
  bool operator==(const MarginLine&) const = default;
};

namespace margin_lines {
KeyedListModel<MarginLine>* makeModel(QObject* parent);
}  // namespace margin_lines
