/*
 * Wraps a caller's named call into two send functions, one for a model question and one for a
 * batch of translations. Each send builds JSON arguments, awaits the call and reads the answer
 * leniently, so that missing or mistyped fields become defaults. An answer without a true
 * "configured" flag counts as unavailable in both paths.
 */
#include "ai_ask/ai_ask_model.h"

#include "core/clock.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ai_ask {

namespace {

// Only a JSON true counts; 1 or "true" do not. The key is tested before it is read because
// indexing a const object with an absent key is undefined.
bool isTrue(const Json& obj, const char* key) {
  return obj.is_object() && obj.contains(key) && obj[key].is_boolean() && obj[key].get<bool>();
}

QString textOf(const Json& obj, const char* key) {
  if (!obj.is_object() || !obj.contains(key) || obj[key].is_null()) return {};
  return json::textForm(obj[key]);
}

qint64 statusOf(const Json& obj) {
  if (!obj.is_object() || !obj.contains("status_code") || !obj["status_code"].is_number()) return 0;
  const double d = obj["status_code"].get<double>();
  // Keeps the rounding within the integer's range. 0 also stands for an absent status or one that
  // is not a number.
  if (!std::isfinite(d) || std::fabs(d) > 9e15) return 0;
  return qint64(std::llround(d));
}

}  // namespace

AskModelReply aiAskReplyFromServer(const Json& reply, qint64 elapsedMs) {
  AskModelReply r;
  // An answer that is not an object ends here as well. The usage still records the elapsed time.
  if (!isTrue(reply, "configured")) {
    r.usage = AskUsageMeta::fromUsage(Json::object(), elapsedMs, kAiAskProvider);
    r.errorKind = QStringLiteral("server_not_configured");
    r.error = QStringLiteral("No DeepSeek key on the server");
    return r;
  }
  const Json usage = reply.contains("usage") && reply["usage"].is_object() ? reply["usage"] : Json::object();
  // The fields are read independently, so a failed reply can still carry text, usage and a status.
  r.success = isTrue(reply, "success");
  r.text = textOf(reply, "text");
  r.usage = AskUsageMeta::fromUsage(usage, elapsedMs, kAiAskProvider);
  r.statusCode = statusOf(reply);
  r.errorKind = textOf(reply, "error_kind");
  r.error = textOf(reply, "error");
  return r;
}

namespace {

// Free coroutines holding their own copy of the call, so a send outlives the function object it came from.
QCoro::Task<AskModelReply> sendModel(AiAskNamedCall call, QString systemPrompt, QString userMessage) {
  // Started before the call is awaited, so the time covers the whole round trip.
  const Stopwatch watch;
  Json args = Json::object();
  args["prompt"] = systemPrompt.toStdString();
  args["userMessage"] = userMessage.toStdString();
  const Json reply = co_await call(QString::fromLatin1("aiAskModel"), std::move(args));
  co_return aiAskReplyFromServer(reply, qint64(watch.elapsed().count() / 1000));
}

QCoro::Task<QList<std::optional<QString>>> sendTranslate(AiAskNamedCall call, QString lang, QStringList texts) {
  Json list = Json::array();
  for (const QString& t : texts) list.push_back(t.toStdString());
  Json args = Json::object();
  args["lang"] = lang.toStdString();
  args["texts"] = std::move(list);
  const Json reply = co_await call(QString::fromLatin1("aiAskTranslate"), std::move(args));
  QList<std::optional<QString>> out;
  if (isTrue(reply, "configured") && reply.contains("texts") && reply["texts"].is_array()) {
    // An item that is not a string becomes none but keeps its place, so later translations do not
    // shift. The length here follows the reply's array.
    for (const Json& item : reply["texts"])
      out.append(item.is_string() ? std::optional<QString>(QString::fromStdString(item.get<std::string>()))
                                  : std::nullopt);
    co_return out;
  }
  // One none per text, the same shape as if each translation had failed.
  for (qsizetype i = 0; i < texts.size(); ++i) out.append(std::nullopt);
  co_return out;
}

}  // namespace

AiAskModelSend aiAskServerModelSend(AiAskNamedCall call) {
  // The function keeps its own call and hands a copy to each send, so it can be used repeatedly.
  return [call = std::move(call)](QString systemPrompt, QString userMessage) {
    return sendModel(call, std::move(systemPrompt), std::move(userMessage));
  };
}

AiAskTranslateSend aiAskServerTranslateSend(AiAskNamedCall call) {
  return [call = std::move(call)](QString lang, QStringList texts) {
    return sendTranslate(call, std::move(lang), std::move(texts));
  };
}

QString aiAskUsageLine(const AskModelReply& reply) {
  const AskUsageMeta& u = reply.usage;
  const QString dot = QStringLiteral(" · ");
  // Cached and uncached prompt tokens are added: 900 and 300 print as "1200 in (900 cached)". 4200
  // ms prints as "4.2s".
  QString line = reply.provider + dot + QString::number(u.cacheHitPromptTokens + u.cacheMissPromptTokens) +
                 QStringLiteral(" in (") + QString::number(u.cacheHitPromptTokens) + QStringLiteral(" cached)") +
                 dot + QString::number(u.completionTokens) + QStringLiteral(" out") + dot +
                 AskVelmoraCost::inrLabel(u.cacheHitPromptTokens, u.cacheMissPromptTokens, u.completionTokens) +
                 dot + QString::number(double(u.elapsedMs) / 1000.0, 'f', 1) + QStringLiteral("s");
  if (!u.model.isEmpty()) line += dot + u.model;
  return line;
}

}  // namespace ai_ask
