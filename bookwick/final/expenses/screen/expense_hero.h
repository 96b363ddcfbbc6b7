#pragma once
// The hero an expense answer or drill page draws: shown once an answer is read, the family and wording, the
// compact figure and its exact text, the basis and period lines, the lines under it and the note (hasNote:
// the answer gave one).
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct ExpenseHero {
  Q_GADGET
  QML_VALUE_TYPE(expenseHero)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString family MEMBER family)
  Q_PROPERTY(QString wording MEMBER wording)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(bool hasNote MEMBER hasNote)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  QString family, wording, figure, exact, basisLine, period;
  QStringList lines;
  bool hasNote = false;
  QString note;
  bool operator==(const ExpenseHero&) const = default;
};
