#pragma once
// The cloud's ready periods ("getFinalDatePeriods") worked out from the stand-in's own day: for a unit, a mode,
// a year basis, a count and an end year, the periods of a few counts, the named quick periods, the one period
// asked for and the echo of the request. Financial years begin on 1 April; end year y of a financial year is
// the year that begins in April of y. A period reaching outside 1900–2100 is refused with 400.
#include "core/json.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>

namespace cloud_standin {

struct PeriodDesk {
  std::optional<QDate> day;  // the stand-in's "today"; none: today in India
  QStringList droppedQuick;  // named quick periods left out of every reply
  bool breakEcho = false;    // replies name another mode and hold no selection
  bool breakAsOnEcho = false;  // as-on replies for a period end echo another year than asked

  QDate today() const;
};

// The status and envelope answering one request body.
std::pair<int, Json> finalDatePeriodsReply(const PeriodDesk& desk, const Json& request);

// What the calendar replies share: a refusal of the request (400, "invalid_argument") and a field's whole
// number (an integer, or a float with no fraction; none for any other value).
namespace calendar_request {
std::pair<int, Json> refuse(const QString& message);
std::optional<qint64> wholeNumber(const Json& v);
}  // namespace calendar_request

}  // namespace cloud_standin
