#pragma once
// Why a turn gave no answer: a short code for the telemetry and a plain sentence for the person.
#include <QString>
#include <exception>
#include <optional>

namespace ai_ask {

struct AskModelReply;

// The code of a model reply that is not a success, from its status and error kind.
QString aiAskWhyReply(const AskModelReply& reply);
// The code of an error the send threw: a time-out, a transport failure, or anything else.
QString aiAskWhySendError(const std::exception_ptr& error);
// The code of an unusable reply's problem text (case-sensitive tests).
QString aiAskWhyDecode(const QString& problem);

// The text the screen shows for a turn's code, or none; "bad_period" reads the turn's message.
std::optional<QString> aiAskWhyText(const std::optional<QString>& why, const QString& message);
// A reason cleaned for the person: question ids become "this question"; none when empty or technical.
std::optional<QString> aiAskPlainReason(const QString& text);
// The screen's text for a decline: the plain reason of its message.
inline std::optional<QString> aiAskDeclineWhy(const QString& message) { return aiAskPlainReason(message); }
QString aiAskBadPeriod(const QString& message);

}  // namespace ai_ask
