#pragma once
// The kinds a payables row is drawn as. The rows carry their kind as a word (the builders and their tests
// speak in words); the views get it as this enum, by the kind's name with its first letter raised.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace payables_view {
struct Row;
}
template <typename Row>
class KeyedListModel;

// A payables row as one value (the model's `row` role): a delegate keeps its copy while the list's own row
// object goes first at teardown, so a row being drawn never reads a deleted object. The kind is this enum.
struct PayablesRowData {
  Q_GADGET
  QML_VALUE_TYPE(payablesRowData)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(int kind MEMBER kind)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString tone MEMBER tone)
  Q_PROPERTY(QString textStyle MEMBER textStyle)
  Q_PROPERTY(double share MEMBER share)
  Q_PROPERTY(double space MEMBER space)
  Q_PROPERTY(double indent MEMBER indent)
  Q_PROPERTY(bool neutral MEMBER neutral)
  Q_PROPERTY(bool prominent MEMBER prominent)
  Q_PROPERTY(bool stacked MEMBER stacked)
  Q_PROPERTY(bool tappable MEMBER tappable)
  Q_PROPERTY(bool chevron MEMBER chevron)
  Q_PROPERTY(bool tint MEMBER tint)
  Q_PROPERTY(bool open MEMBER open)
  Q_PROPERTY(bool inCard MEMBER inCard)
  Q_PROPERTY(bool cardFirst MEMBER cardFirst)
  Q_PROPERTY(bool cardLast MEMBER cardLast)
  Q_PROPERTY(QVariantList items MEMBER items)
 public:
  QString key;
  int kind = 0;  // a PayablesRows::Kind
  QString text, caption, amount, figure, detail, note, tone, textStyle;
  double share = -1, space = 0, indent = 0;
  bool neutral = false, prominent = false, stacked = false, tappable = false, chevron = false;
  bool tint = false, open = false, inCard = false, cardFirst = false, cardLast = false;
  QVariantList items;
  bool operator==(const PayablesRowData&) const = default;
};

class PayablesRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are read")
 public:
  // Plain: a word without a kind of its own (drawn as plain text).
  enum Kind { Plain, Divider, Gap, Money, Graph, Ageing, Closing, BandBlock, Timing, Detail, Line, Segments, Tabs, Clock, Foldout, Summary, Figure, Exact, Failure, Heading, TitleInfo, TitleSearch, TitleChevron, Link, DateRow, IconTitle, Button, Action, Outlined, LinkLine, Empty, Note, Nil, Entry, Spinner, Progress, Window, Period, Compare, Chips, Search, MatrixNav, MatrixHead, MatrixRow, MatrixTotals, DueNow, Text };
  Q_ENUM(Kind)
  static Kind of(const QString& word);
  static PayablesRowData data(const payables_view::Row& row);
  // The payables rows as the views read them: each row as one value (the role `row`), keyed by the row's key.
  static KeyedListModel<payables_view::Row>* listModel(QObject* parent);
};
