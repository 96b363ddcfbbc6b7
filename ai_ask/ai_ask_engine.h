#pragma once
// The assistant's turn engine: one question of the chat in, one turn out (a ready question to open, a
// question back, a plan of several reads, a decline, or a failure with its code). Only `ask` calls the
// language model; the taps, the reopened questions and the hand-overs decide locally. Every operation keeps
// a step log, and most outcomes send one telemetry event.
#include "ai_ask/ai_ask_decision.h"
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_model.h"
#include "ai_ask/ai_ask_suggest.h"
#include "ai_ask/ai_ask_telemetry.h"
#include "ai_ask/ai_ask_trace.h"
#include "ai_ask/compose/compose_answer.h"
#include "final_records/final_ask_menu.h"
#include "period/catalog.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace ai_ask {

enum class AiAskTurnKind { open, clarify, plan, declined, unreadable, failed, noKey };

struct AiAskTurn {
  AiAskTurnKind kind = AiAskTurnKind::unreadable;
  AiAskTrace trace;
  std::optional<AiAskOpen> open;
  std::optional<compose::ComposePlan> plan;
  std::optional<AiAskClarify> clarify;
  QString message;    // the decline text, or why the reply could not be used
  QString eventUuid;  // empty when no event was written
  std::optional<QString> why;  // the failure code
};

// What the screen gives the engine when it builds it; none of it changes afterwards.
struct AiAskEngineFields {
  AiAskOffScreenOf offScreenOf;  // empty without a screen scope
  std::optional<QString> screenLines;
  std::optional<QString> screenId;
  QSet<QString> composeRatioIds;
  std::optional<QString> ratiosLine;
  QSet<QString> genericIds;
  QSet<QString> composableIds;  // empty: the model is asked for single questions only
  QSet<QString> monthlyIds;
  std::optional<QString> explainIdsLine;
  AiAskMenu menu;
  AiAskNeeds needs;
  QHash<QString, FinalAskDescription> descriptions;
  SqlLabCtx ctx;
  QString fromYmd;
  QString toYmd;
  AiAskModelSend send;     // empty: this device has no model key
  AiAskLogEvent logEvent;  // the app passes AskTelemetry::log
};

class AiAskEngine {
 public:
  explicit AiAskEngine(AiAskEngineFields fields);

  const AiAskEngineFields& fields() const { return *f_; }
  // The JSON of the plan of the newest `ask` that returned one; it goes into every later user message.
  const std::optional<QString>& previousPlan() const { return state_->previousPlan; }

  // The typed question (trimmed); `alreadyAsked` is the question back it answers; `shown` the typing
  // suggestions the user passed over. A turn that finishes after a newer `ask` began leaves the previous
  // plan alone: the screen drops that turn, so the model must not hear of its plan. The engine may be
  // dropped while a turn waits for the model.
  QCoro::Task<AiAskTurn> ask(QString question, std::optional<QString> alreadyAsked = std::nullopt,
                             QList<AiAskSuggestion> shown = {});
  // A tapped option of a question back.
  AiAskTurn choose(const QString& question, const AiAskClarifyOption& option);
  // A saved or repeated question, opened as the screen rebuilt it; `via` says where it came from.
  AiAskTurn reopen(const QString& question, const AiAskOpen& open, const QString& via);
  // A ready question the second server model named (a JSON object holding at least "id").
  AiAskTurn handOver(const QString& question, const Json& ready);
  // A tapped typing suggestion; `rank` is its place in `shown`, from 0.
  AiAskTurn pickSuggestion(const QString& question, const AiAskSuggestion& suggestion,
                           const QList<AiAskSuggestion>& shown, int rank = 0);
  // The "answered" event of a turn the user moved to "All"; its uuid.
  QString answeredAfterSwitch(const QString& question, const std::optional<AiAskOpen>& open,
                              const std::optional<compose::ComposePlan>& plan);
  void recordPlanResult(const QString& eventUuid, const QString& question, const compose::ComposePlan& plan,
                        const compose::ComposedAnswer& answer) const;

 private:
  struct State {
    std::optional<QString> previousPlan;
    quint64 asks = 0;  // raised as each `ask` begins
  };
  std::shared_ptr<const AiAskEngineFields> f_;
  std::shared_ptr<State> state_;

  // The model road of `ask`; it holds the fields and the state itself, never the engine.
  static QCoro::Task<AiAskTurn> askModel(std::shared_ptr<const AiAskEngineFields> f, std::shared_ptr<State> state,
                                         quint64 serial, QString question, std::optional<QString> alreadyAsked,
                                         QList<AiAskSuggestion> shown);
};

// The menu sent with one question: narrowed to the expense comparison or the profit questions it asks
// for, without the listings the party-balance, payment-speed and plain-goods rules turn away.
AiAskMenu aiAskMenuFor(const AiAskMenu& menu, const QString& question);

// The engine's menu from the loaded question list: the askable ids in order, each with the first listing
// found on the shelves (depth first, a shelf's own questions before its sub-shelves) or else on a drill
// door; listings still pending or not verified are left out.
AiAskMenu aiAskMenuFrom(const FinalQuestionShelf& root, const QStringList& askable,
                        const QList<FinalRowDrillDoor>& drillDoors);

}  // namespace ai_ask
