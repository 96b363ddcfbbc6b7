/*
 * Turns the outcome of one assistant turn into an AskEvent and passes it to the sink, keeping
 * failures away from the turn itself. buildAiAskEvent assembles the event and may throw;
 * logAiAskEvent wraps both that and the sink call, and reduces any exception to a log line and an
 * empty uuid. recordAiAskPlanResult comes later, once a plan has its composed answer, and goes
 * through logAiAskEvent again with the uuid of the earlier event.
 */
#include "ai_ask/ai_ask_telemetry.h"

#include "core/log.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ai_ask {

namespace {

std::string s(const QString& t) { return t.toStdString(); }

Json namesJson(const AiAskNames& names) {
  Json o = Json::object();
  for (const auto& [kind, name] : names) o[s(kind)] = s(name);
  return o;
}

}  // namespace

AskEvent buildAiAskEvent(const AiAskEventSetting& setting, const QString& kind, const QString& question,
                         const AiAskLogArgs& args) {
  // Both pointers look into args and live only as long as this call. When args holds both, the
  // chosen answer wins over the plan for the question id and the knobs.
  const AiAskOpen* chosen = args.chosen ? &*args.chosen : nullptr;
  const compose::ComposePlan* plan = args.plan ? &*args.plan : nullptr;

  std::optional<QString> offShelf;
  // Asked only for an "answered" turn that has something to file. Any value counts, even "": the
  // outcome below then becomes "out_of_scope" in place of kind.
  if (setting.offScreenOf && kind == QLatin1String("answered") && (chosen || plan))
    offShelf = setting.offScreenOf(chosen, plan);

  QString questionId;
  if (chosen) {
    questionId = chosen->listing.id();
  } else if (plan) {
    if (plan->steps().isEmpty()) throw std::invalid_argument("plan without steps");
    questionId = plan->steps().first().id();
  }

  // Takes one of three shapes: chosen answer, plan, or just suggestions and screen. It stays empty
  // when the turn has none of these.
  std::optional<Json> knobs;
  if (chosen) {
    Json k = Json::object();
    if (setting.screenId) k["screen"] = s(*setting.screenId);
    if (offShelf) k["off_screen"] = s(*offShelf);
    k["id"] = s(questionId);
    k["fromDate"] = s(chosen->fromYmd);
    k["toDate"] = s(chosen->toYmd);
    k["names"] = namesJson(chosen->names);
    // order and rows are written as null when absent, whereas the optional keys around them are
    // left out, so a reader can count on these two being there.
    k["order"] = chosen->order ? Json(s(*chosen->order)) : Json(nullptr);
    k["rows"] = chosen->rows ? Json(*chosen->rows) : Json(nullptr);
    if (chosen->movementFilter) k["movement_filter"] = s(*chosen->movementFilter);
    if (chosen->side) k["balance_side"] = s(*chosen->side);
    k["via"] = s(args.via);
    // Only a model's choice is graded: a deviation makes it "partial", none makes it "exact".
    // Other via values get no fit key.
    if (args.via == QLatin1String("ai")) k["fit"] = chosen->deviation ? "partial" : "exact";
    if (chosen->deviation) k["gap"] = s(*chosen->deviation);
    if (args.confidence) k["suggest_confidence"] = *args.confidence;
    if (!args.shown.isEmpty()) {
      Json ids = Json::array();
      for (const QString& id : args.shown) ids.push_back(s(id));
      k["suggested_shown"] = std::move(ids);
    }
    knobs = std::move(k);
  } else if (plan) {
    Json k = Json::object();
    k["plan"] = compose::composePlanToJson(*plan);
    k["via"] = s(args.via);
    if (setting.screenId) k["screen"] = s(*setting.screenId);
    if (offShelf) k["off_screen"] = s(*offShelf);
    knobs = std::move(k);
  } else if (!args.shown.isEmpty() || setting.screenId) {
    Json k = Json::object();
    if (!args.shown.isEmpty()) {
      Json ids = Json::array();
      for (const QString& id : args.shown) ids.push_back(s(id));
      k["suggested_shown"] = std::move(ids);
    }
    if (setting.screenId) k["screen"] = s(*setting.screenId);
    knobs = std::move(k);
  }

  AskEvent e(args.eventUuid);
  e.outcome = offShelf ? QStringLiteral("out_of_scope") : kind;
  e.questionId = questionId;
  e.questionText = question;
  e.companyGuid = setting.ctx.companyGuid;
  e.companyName = setting.ctx.companyName;
  e.fyStartYmd = setting.ctx.fyStartYmd;
  e.referenceYmd = setting.ctx.refYmd;
  if (args.reply) {
    const AskUsageMeta& u = args.reply->usage;
    e.llmProvider = kAiAskProvider;
    e.llmModel = u.model;
    // Cached tokens are part of the prompt total, not an addition to it: 300 hits and 200 misses
    // give promptTokens 500 and cachedTokens 300.
    e.promptTokens = u.cacheHitPromptTokens + u.cacheMissPromptTokens;
    e.completionTokens = u.completionTokens;
    e.cachedTokens = u.cacheHitPromptTokens;
    e.costUsdEst = askModelCostUsd(u);
    e.answerMetaLine = aiAskUsageLine(*args.reply);
    e.llmMs = u.elapsedMs;
  }
  e.knobsJson = std::move(knobs);
  e.rawLlmText = args.rawLlmText;
  if (chosen) e.answerTitle = chosen->listing.wording();
  e.errorCode = args.errorCode;
  e.errorStage = args.errorStage;
  e.errorMessage = args.errorMessage;
  e.totalMs = args.totalMs;
  return e;
}

QString logAiAskEvent(const AiAskEventSetting& setting, const AiAskLogEvent& sink, const QString& kind,
                      const QString& question, const AiAskLogArgs& args) {
  try {
    // The event is built before the sink is looked at, so a build failure is logged even with an
    // empty sink.
    const AskEvent event = buildAiAskEvent(setting, kind, question, args);
    return sink ? sink(event) : QString();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] event not written: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    vlog::print(QStringLiteral("[AI-ASK] event not written"));
  }
  return {};
}

void recordAiAskPlanResult(const AiAskEventSetting& setting, const AiAskLogEvent& sink, const QString& eventUuid,
                           const QString& question, const compose::ComposePlan& plan,
                           const compose::ComposedAnswer& answer) {
  if (eventUuid.isEmpty()) return;
  // reply stays unset, so this event carries no tokens or cost and the model call is not counted
  // twice; via keeps its default "ai".
  AiAskLogArgs args;
  args.plan = plan;
  args.errorStage = QStringLiteral("compose");
  args.eventUuid = eventUuid;
  if (answer->refusal) {
    args.errorMessage = *answer->refusal;
    logAiAskEvent(setting, sink, QStringLiteral("plan_refused"), question, args);
  } else if (answer.anyFailed()) {
    args.errorMessage = answer->notes.join(QLatin1Char(' '));
    logAiAskEvent(setting, sink, QStringLiteral("plan_partial"), question, args);
  }
}

}  // namespace ai_ask
