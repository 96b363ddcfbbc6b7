#pragma once
// The phone's prepared deck answers of one company, read with one call when the decks open, and a route
// that answers the decks from it and asks the cloud for anything it lacks. A set
// answers only on the India day it was read and until the deck read cache is next refreshed.
#include "core/call_route.h"
#include "core/json.h"
#include "core/shared_outcome.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DeckAnswerSet {
 public:
  static constexpr std::chrono::seconds kFetchLimit{60};
  static constexpr std::chrono::seconds kLaterWait{6};

  // Never fails: any failure or a reply of the wrong shape gives an empty set.
  static QCoro::Task<std::shared_ptr<DeckAnswerSet>> fetch(QString companyGuid, CallRoutePtr rpc);
  static std::shared_ptr<DeckAnswerSet> empty(const QString& companyGuid);

  // A fresh copy of the kept answer, or none; counted as a hit or a miss.
  std::optional<Json> lookup(const QString& method, const Json& body);

  const QString& companyGuid() const { return companyGuid_; }
  const QString& day() const { return day_; }
  qint64 refreshCount() const { return refreshCount_; }
  int hits() const { return hits_; }
  int misses() const { return misses_; }
  int length() const { return int(answers_.size()); }

 private:
  QString companyGuid_;
  QHash<QString, Json> answers_;
  QString day_;
  qint64 refreshCount_ = 0;
  std::function<qint64()> liveRefresh_ = [] { return qint64(0); };
  int hits_ = 0;
  int misses_ = 0;
};

// Answers from the set once it has come, else from `fallback`. The first call waits for nothing; later
// calls wait up to `laterWait` for a set still on its way. Null parameters are none (an empty map).
CallRoutePtr answeringFrom(SharedOutcome<std::shared_ptr<DeckAnswerSet>> set, CallRoutePtr fallback,
                     std::chrono::milliseconds laterWait = DeckAnswerSet::kLaterWait);
