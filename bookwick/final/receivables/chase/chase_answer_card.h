#pragma once
// The Call-today answer at the top of the chase list: the late money from sales with whom to call and why
// (one sentence), the bar of late, due now and not due sales money, up to three customers to call with
// their notes and the reminder button, and what was kept off today's calls. Worked out once per reply.
#include "final/receivables/chase/chase_answer.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A row of what was kept off today's calls: paid-out money or stuck money.
struct ChaseKeptRow {
  Q_GADGET
  QML_VALUE_TYPE(chaseKeptRow)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString exact MEMBER exact)
 public:
  QString title, text, amount, exact;
  bool operator==(const ChaseKeptRow&) const = default;
};

// The Call-today answer as the view lays it out. bar: the parts (bucket, weight); legend: bucket, label,
// amount; callRows: the customers to call (guid, name, lateLine, payment, notes, journal, tds, sale,
// figure, exact). hasPaidOut / hasStuckRow: the kept-off rows shown.
struct ChaseAnswerView {
  Q_GADGET
  QML_VALUE_TYPE(chaseAnswerView)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString figureExact MEMBER figureExact)
  Q_PROPERTY(QString customersLine MEMBER customersLine)
  Q_PROPERTY(QString sentence MEMBER sentence)
  Q_PROPERTY(QVariantList bar MEMBER bar)
  Q_PROPERTY(QVariantList legend MEMBER legend)
  Q_PROPERTY(bool callShown MEMBER callShown)
  Q_PROPERTY(QVariantList callRows MEMBER callRows)
  Q_PROPERTY(QString moreText MEMBER moreText)
  Q_PROPERTY(QString sameDayLine MEMBER sameDayLine)
  Q_PROPERTY(QString remindText MEMBER remindText)
  Q_PROPERTY(bool keptShown MEMBER keptShown)
  Q_PROPERTY(bool hasPaidOut MEMBER hasPaidOut)
  Q_PROPERTY(ChaseKeptRow paidOut MEMBER paidOut)
  Q_PROPERTY(bool hasStuckRow MEMBER hasStuckRow)
  Q_PROPERTY(ChaseKeptRow stuckRow MEMBER stuckRow)
 public:
  QString figure, figureExact, customersLine, sentence;
  QVariantList bar, legend;
  bool callShown = false;
  QVariantList callRows;
  QString moreText, sameDayLine, remindText;
  bool keptShown = false;
  bool hasPaidOut = false;
  ChaseKeptRow paidOut;
  bool hasStuckRow = false;
  ChaseKeptRow stuckRow;
  bool operator==(const ChaseAnswerView&) const = default;
};

namespace chase {

struct CallToday {
  std::vector<const Json*> rows;   // every call_today row found
  std::vector<const Json*> shown;  // the first three
  const Json* firstLate = nullptr;
  QString sameDay;  // empty when they share none
  const Json* firstPaidOut = nullptr;
  std::int64_t paidOutEntries = 0;
};
CallToday callToday(const Json& reply, const RowIndex& index);

QString answerSentence(const Json& reply, const CallToday& call);

// The three cards as the view lays them out (see the header of chase_answer_card.cpp for the keys).
ChaseAnswerView answerCard(const Json& reply, const CallToday& call);

}  // namespace chase
