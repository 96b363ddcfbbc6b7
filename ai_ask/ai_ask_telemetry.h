#pragma once
// The assistant's telemetry event for one decision, built from what the turn chose and what the model
// cost, and handed to the sink. Building or handing over never changes a turn: a failure gives no uuid.
#include "ai_ask/ai_ask_decision.h"
#include "ai_ask/ai_ask_model.h"
#include "ai_ask/compose/compose_answer.h"
#include "period/ask_event.h"
#include "period/catalog.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ai_ask {

// None when the decision stays on the screen, else the shelf it is filed under ("" when it has none).
using AiAskOffScreenOf =
    std::function<std::optional<QString>(const AiAskOpen* open, const compose::ComposePlan* plan)>;
// Takes the event and gives its uuid (the app passes AskTelemetry::log).
using AiAskLogEvent = std::function<QString(const AskEvent& event)>;

// What the engine knows for every event.
struct AiAskEventSetting {
  SqlLabCtx ctx;
  std::optional<QString> screenId;
  AiAskOffScreenOf offScreenOf;  // empty without a screen scope
};

struct AiAskLogArgs {
  std::optional<AiAskOpen> chosen;
  std::optional<compose::ComposePlan> plan;
  std::optional<AskModelReply> reply;
  std::optional<QString> rawLlmText;
  QStringList shown;  // question ids of the suggestions on display
  QString via = QStringLiteral("ai");
  std::optional<double> confidence;
  QString errorCode;
  QString errorStage;  // "preflight", "model", "decode" or "compose"
  QString errorMessage;
  QString eventUuid;  // reused when not empty
  qint64 totalMs = 0;
};

// The event of one decision; throws when it cannot be built (a plan without steps).
AskEvent buildAiAskEvent(const AiAskEventSetting& setting, const QString& kind, const QString& question,
                         const AiAskLogArgs& args);
// Builds and hands over the event; the sink's uuid, or "" when either step failed.
QString logAiAskEvent(const AiAskEventSetting& setting, const AiAskLogEvent& sink, const QString& kind,
                      const QString& question, const AiAskLogArgs& args);

// The second event of a plan whose composed answer was refused ("plan_refused") or failed in part
// ("plan_partial"), under the plan event's uuid; nothing for a complete answer or an empty uuid.
void recordAiAskPlanResult(const AiAskEventSetting& setting, const AiAskLogEvent& sink, const QString& eventUuid,
                           const QString& question, const compose::ComposePlan& plan,
                           const compose::ComposedAnswer& answer);

}  // namespace ai_ask
