#pragma once
// One line of an item margin view as the page draws it: its role says which parts show (the identity, a
// section heading, the two summaries, a label and value row, a note, an expandable tile or section, the sales
// split, a bill block, a month bar, an action ...). Texts are worded in C++; `action` names what a tap does.
#include "kits/base/keyed_list_model.h"

#include <QSet>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// One month's column of a chart: its label under the box, its notes, its mark (ratios and value, NaN when
// absent) and what a tap does.
struct ChartColumn {
  QString key, label, notes, action, accessible;
  double start = qQNaN(), end = qQNaN(), value = qQNaN();
  bool present = false;
  bool operator==(const ChartColumn& o) const {
    const auto same = [](double a, double b) { return (qIsNaN(a) && qIsNaN(b)) || a == b; };
    return key == o.key && label == o.label && notes == o.notes && action == o.action && accessible == o.accessible &&
           same(start, o.start) && same(end, o.end) && same(value, o.value) && present == o.present;
  }
};

// What a margin line is, which decides how it is drawn.
class MarginLineRole : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Role { None, Action, Bar, BillBlock, Caption, Chart, Choices, Company, ComparePeriod, Divider, Explanation, Heading, Hero, Note, Period, Pills, Row, RowName, Section, Split, SplitLabels, Summaries, Tile, Title, Total };
  Q_ENUM(Role)
};

struct MarginLine {
  QString key;
  MarginLineRole::Role role = MarginLineRole::None;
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
  QStringList choices;                       // a pill row's labels
  QStringList choiceActions;                 // and what each does
  int chosen = -1;                           // the selected pill
  std::vector<ChartColumn> columns;          // a chart's months (shown through the state's column model)
  bool operator==(const MarginLine&) const = default;
};

namespace margin_lines {
KeyedListModel<MarginLine>* makeModel(QObject* parent);

// The shared small views, as lines.
MarginLine make(QString key, MarginLineRole::Role role, QString label = {}, QString value = {});
MarginLine note(QString key, QString text);
MarginLine heading(QString key, QString text);
MarginLine row(QString key, QString label, QString value, QString detail = {}, bool total = false);
MarginLine action(QString key, QString label, QString act, bool enabled = true);
MarginLine divider(QString key);
// A one-figure hero: the label, the figure, the line under it.
MarginLine hero(QString key, QString label, QString figure, QString detail);
// A collapsed or open section header; `open` is its first state, flipped by the user's taps on `toggled`.
MarginLine section(QString key, QString title, bool open, const QSet<QString>& toggled);
// A wrapping row of pills, the one at `chosen` selected.
MarginLine pills(QString key, QStringList labels, QStringList actions, int chosen);
}  // namespace margin_lines
