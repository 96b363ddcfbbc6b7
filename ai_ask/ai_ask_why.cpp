/*
 * Sorts a failed turn into a short code, then turns that code into a sentence for the screen.
 * Three functions give codes, from a model reply, an error thrown by the send or the problem text
 * of a decoded reply, and aiAskWhyText maps a code back to words. The two sides share nothing but
 * the literal strings, so a code renamed on one side alone ends with no text. The bad_period
 * sentence is built from the turn's message, which passes through aiAskBadPeriod and the
 * aiAskPlainReason filter.
 */
#include "ai_ask/ai_ask_why.h"

#include "ai_ask/ai_ask_model.h"
#include "core/errors.h"

#include <QRegularExpression>

namespace ai_ask {

namespace {

const QRegularExpression& internalId() {
  // The quotes belong to the match and at least one dot or underscore is required:
  // "sales.by_month" is matched together with its quotes, while a quoted single word such as
  // "sales" is not.
  static const QRegularExpression re(QStringLiteral(R"("[A-Za-z0-9]+(?:[._][A-Za-z0-9]+)+")"));
  return re;
}

// Quotes, underscores, brackets, the words of formats and menus, and "part <digit>".
const QRegularExpression& technical() {
  static const QRegularExpression re(
      QStringLiteral(R"(["_{}<>\[\]]|\b(?:object|json|null|unknown|intent|must be|menu|declared|step|steps|)"
                     R"(recipe|bucket)\b|\byyyy|\bpart [0-9])"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

QString aiAskWhyReply(const AskModelReply& reply) {
  const QString kind = reply.errorKind.toLower();
  // The order of the tests decides when status and kind disagree: a 429 whose kind contains "auth"
  // gives model_auth, and a kind such as "network_timeout" gives model_timeout.
  if (reply.statusCode == 401 || reply.statusCode == 403) return QStringLiteral("model_auth");
  if (kind.contains(QLatin1String("auth"))) return QStringLiteral("model_auth");
  if (reply.statusCode == 429) return QStringLiteral("model_rate");
  if (kind.contains(QLatin1String("rate"))) return QStringLiteral("model_rate");
  if (kind.contains(QLatin1String("timeout"))) return QStringLiteral("model_timeout");
  if (kind.contains(QLatin1String("network"))) return QStringLiteral("model_network");
  if (kind.contains(QLatin1String("offline")) || kind.contains(QLatin1String("tls")))
    return QStringLiteral("model_network");
  return QStringLiteral("model_error");
}

QString aiAskWhySendError(const std::exception_ptr& error) {
  try {
    // A null pointer skips the rethrow, and the empty catch-all swallows other exceptions, so both
    // end at model_error below.
    if (error) std::rethrow_exception(error);
  } catch (const TimeoutError&) {
    return QStringLiteral("model_timeout");
  } catch (const TransportError&) {
    return QStringLiteral("model_network");
  } catch (...) {
  }
  return QStringLiteral("model_error");
}

QString aiAskWhyDecode(const QString& problem) {
  if (problem.contains(QLatin1String("kept asking"))) return QStringLiteral("kept_asking");
  if (problem.contains(QLatin1String("JSON"))) return QStringLiteral("reply_unreadable");
  if (problem.contains(QLatin1String("not on the menu"))) return QStringLiteral("not_on_menu");
  // This word must open the text; a problem that mentions a period further on falls through to
  // reply_incomplete.
  if (problem.startsWith(QLatin1String("period"))) return QStringLiteral("bad_period");
  return QStringLiteral("reply_incomplete");
}

std::optional<QString> aiAskWhyText(const std::optional<QString>& why, const QString& message) {
  if (!why) return std::nullopt;
  const QString& c = *why;
  if (c == QLatin1String("no_key") || c == QLatin1String("model_auth"))
    return QStringLiteral("Velmora can’t answer questions right now. Please try again later.");
  if (c == QLatin1String("model_timeout")) return QStringLiteral("The AI took too long to answer. Please try again.");
  if (c == QLatin1String("model_network"))
    return QStringLiteral("The AI service could not be reached from this device. Check the internet connection.");
  if (c == QLatin1String("model_rate"))
    return QStringLiteral("The AI service is busy right now. Please try again in a minute.");
  if (c == QLatin1String("model_error"))
    return QStringLiteral("Velmora couldn’t get an answer just now. Please try again.");
  if (c == QLatin1String("reply_unreadable")) return QStringLiteral("The AI's reply could not be read.");
  if (c == QLatin1String("not_on_menu")) return QStringLiteral("The AI picked a question that is not in the ready list.");
  if (c == QLatin1String("bad_period")) return aiAskBadPeriod(message);
  if (c == QLatin1String("kept_asking"))
    return QStringLiteral("The AI kept asking instead of answering. Please ask again in other words.");
  if (c == QLatin1String("reply_incomplete"))
    return QStringLiteral("The AI’s reply was incomplete. Please ask again in other words.");
  // A code not listed above shows no text rather than a guessed sentence.
  return std::nullopt;
}

std::optional<QString> aiAskPlainReason(const QString& text) {
  QString t = text.trimmed();
  // Ids are swapped before the technical test, which would otherwise refuse the whole text for
  // their quotes.
  t.replace(internalId(), QStringLiteral("this question"));
  if (t.isEmpty() || technical().match(t).hasMatch()) return std::nullopt;
  t[0] = t[0].toUpper();
  return t;
}

QString aiAskBadPeriod(const QString& message) {
  QString rest = message;
  const qsizetype at = rest.indexOf(QLatin1String("period: "));
  // Cuts the 8 characters of "period: ", so "period: the end is before the start" leaves "the end
  // is before the start".
  if (at >= 0) rest.remove(at, 8);
  const std::optional<QString> reason = aiAskPlainReason(rest);
  if (!reason) return QStringLiteral("The AI named a date range that does not work. Please name the dates another way.");
  QString r = *reason;
  // Undoes the capital set by aiAskPlainReason, as the reason now follows a colon. Indexing is in
  // range because that function gives no value for an empty text.
  r[0] = r[0].toLower();
  return QStringLiteral("The AI named a date range that does not work: ") + r + QLatin1Char('.');
}

}  // namespace ai_ask
