#pragma once
// The Call-today answer at the top of the chase list: the late money from sales with whom to call and why
// (one sentence), the bar of late, due now and not due sales money, up to three customers to call with
// their notes and the reminder button, and what was kept off today's calls. Worked out once per reply.
#include "final/receivables/chase/chase_answer.h"

#include <QVariantMap>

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
QVariantMap answerCard(const Json& reply, const CallToday& call);

}  // namespace chase
