#pragma once
// The kinds a payables row is drawn as. The rows carry their kind as a word (the builders and their tests
// speak in words); the views get it as this enum, by the kind's name with its first letter raised.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace payables_view {
struct Row;
}
template <typename Row>
class KeyedListModel;

class PayablesRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are read")
 public:
  // Plain: a word without a kind of its own (drawn as plain text).
  enum Kind { Plain, Divider, Gap, Money, Graph, Ageing, Closing, BandBlock, Timing, Detail, Line, Segments, Tabs, Clock, Foldout, Summary, Figure, Exact, Failure, Heading, TitleInfo, TitleSearch, TitleChevron, Link, DateRow, IconTitle, Button, Action, Outlined, LinkLine, Empty, Note, Nil, Entry, Spinner, Progress, Window, Period, Compare, Chips, Search, MatrixNav, MatrixHead, MatrixRow, MatrixTotals, DueNow, Text };
  Q_ENUM(Kind)
  static Kind of(const QString& word);
  // The payables rows as the views read them: a role for each field, the kind as this enum, keyed by the row's key.
  static KeyedListModel<payables_view::Row>* listModel(QObject* parent);
};
