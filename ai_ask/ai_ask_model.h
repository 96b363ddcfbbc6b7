#pragma once
// The assistant's two calls to the cloud's language model, made through the named call the caller gives,
// and the reading of what the cloud answers.
#include "core/json.h"
#include "period/ask_engine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ai_ask {

inline const QString kAiAskProvider = QStringLiteral("DeepSeek");

struct AskModelReply {
  bool success = false;
  QString text;
  AskUsageMeta usage;
  QString provider = kAiAskProvider;
  qint64 statusCode = 0;
  QString errorKind;  // for example "server_not_configured"
  QString error;
};

// The cloud client's ordinary named call: its own time limit, retries and error mapping.
using AiAskNamedCall = std::function<QCoro::Task<Json>(QString name, Json args)>;
// systemPrompt ("ai_ask" or "ai_ask_plan") and the user message in; the model's reply out.
using AiAskModelSend = std::function<QCoro::Task<AskModelReply>(QString systemPrompt, QString userMessage)>;
// A language code and texts in; the translations, each none when the cloud gave none.
using AiAskTranslateSend =
    std::function<QCoro::Task<QList<std::optional<QString>>>(QString lang, QStringList texts)>;

// Sends add no time limit or retry of their own; the call's errors reach the caller unchanged.
AiAskModelSend aiAskServerModelSend(AiAskNamedCall call);
AiAskTranslateSend aiAskServerTranslateSend(AiAskNamedCall call);

AskModelReply aiAskReplyFromServer(const Json& reply, qint64 elapsedMs);
// "<provider> · <in> in (<cached> cached) · <out> out · <cost> · <seconds>s · <model>".
QString aiAskUsageLine(const AskModelReply& reply);

}  // namespace ai_ask
