/*
 * Turns an error object into one sentence for the screen. `friendly` first tries the errors that
 * bring their own sentence: a sync failure, a claimed company, a cloud message that passes
 * `isUserSafe`, a missing cloud address. What is left goes to `reasonFor`, which matches the
 * lower-cased text from `textFormOf` against an ordered table, and a general sentence closes the
 * gap when no row fits. `withAction` puts the failed action in front, except for sync failures,
 * whose sentence is returned as it is.
 */
#include "services/api/user_messages.h"

#include "services/api/api_client.h"
#include "services/api/sync_failure.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace {

const QString kApos = QStringLiteral("’");

// The comparison is case-sensitive, so callers lower-case the text first and fragments with
// letters must be written in lower case.
bool containsAny(const QString& t, std::initializer_list<const char*> fragments) {
  for (const char* f : fragments)
    if (t.contains(QLatin1String(f))) return true;
  return false;
}

// A missing field and a blank one both come back as nullopt, so `companyClaimed` needs just one
// fallback for each detail.
std::optional<QString> detailText(const Json& details, const char* key) {
  if (json::field(details, key) != json::Field::Present) return std::nullopt;
  const QString t = json::textForm(details[key]).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// `whileDoing` has to be a bare verb phrase without a full stop: "open the report" gives "Couldn’t
// open the report. Please try again."
QString withAction(const std::optional<QString>& whileDoing, const QString& sentence) {
  if (!whileDoing) return sentence;
  return QStringLiteral("Couldn") + kApos + QStringLiteral("t ") + *whileDoing + QStringLiteral(". ") + sentence;
}

// The error's text form, as the reason table reads it.
// Kinds of failure are told apart by type: a time-out and a transport failure carry their kind into the
// text so the table's rows see them whatever their sentence says.
QString textFormOf(const std::exception* e) {
  // The empty text matches no row of the table, so a null error ends at the general sentence in
  // `friendly`.
  if (!e) return QString();
  if (auto* api = dynamic_cast<const ApiException*>(e)) return api->text();
  if (auto* t = dynamic_cast<const ApiTransportException*>(e)) return QStringLiteral("connection failed: ") + t->text();
  // The prefix matters when the sentence itself never says "timeout": "timeout: The books did not
  // load" still reaches the time-out row, unless an earlier row matches first.
  if (auto* t = dynamic_cast<const TimeoutError*>(e)) return QStringLiteral("timeout: ") + t->userMessage();
  if (auto* t = dynamic_cast<const TransportError*>(e)) return QStringLiteral("connection failed: ") + t->userMessage();
  // The number becomes part of the text because `reasonFor` takes a status from `ApiException`
  // alone. Status 503 here gives "http status 503: ...", which the server row finds by its "503"
  // fragment.
  if (auto* h = dynamic_cast<const HttpStatusError*>(e))
    return QStringLiteral("http status %1: ").arg(h->status()) + h->userMessage();
  if (auto* v = dynamic_cast<const VelmoraError*>(e)) return v->userMessage();
  return QString::fromUtf8(e->what());
}

// The first matching row wins, so the order is part of the meaning and narrow causes stand before
// broad ones. Adding a short fragment to an early row can take over texts that a later row answers
// now.
std::optional<QString> reasonFor(const std::exception* e) {
  const auto* api = dynamic_cast<const ApiException*>(e);
  const int status = api ? api->statusCode() : 0;
  const QString t = textFormOf(e).toLower();
  if (status == 429 || containsAny(t, {"rate limit", "rate_limit", "ratelimit", "too many requests", "quota",
                                       "insufficient balance", "out of credit"}))
    return QStringLiteral("This service is busy right now. Please try again in a few minutes.");
  if (containsAny(t, {"api key", "api_key", "apikey", "no_key", "invalid key"}))
    return QStringLiteral("This feature is not available right now. Please try again later.");
  if (t.contains(QLatin1String("at least one workspace")))
    return QStringLiteral("Keep at least one workspace. Create another workspace before deleting this one.");
  if (t.contains(QLatin1String("no_workspace_selected")))
    return QStringLiteral("Choose a workspace first, then try again.");
  if (containsAny(t, {"role_restricted", "forbidden", "403"}))
    return QStringLiteral("You don") + kApos +
           QStringLiteral("t have access to do that in this workspace. Ask an owner or admin of this workspace to do "
                          "it for you.");
  // This row and the next must stay above the 401 row. A 401 whose text holds "session_revoked"
  // would otherwise be reported as a plain expired session, and "auth_unavailable" would tell a
  // user who is still signed in to sign in again.
  if (t.contains(QLatin1String("session_revoked")))
    return QStringLiteral("This device was signed out from another device. Sign in again to continue.");
  if (t.contains(QLatin1String("auth_unavailable")))
    return QStringLiteral("Couldn") + kApos +
           QStringLiteral("t confirm your account just now. Check your connection and try again — you are still "
                          "signed in.");
  if (status == 401 || containsAny(t, {"unauthenticated", "unauthorized", "session_expired"}))
    return QStringLiteral("Your session has expired. Please sign in again.");
  if (containsAny(t, {"no such table", "no such column"}))
    return QStringLiteral(
        "This part of the app still needs the books downloaded to this device. Open it from a device that has synced "
        "this company.");
  // Standing before the time-out and connection rows, this sends "timeout: tally did not answer"
  // to the advice about Tally and not to the general one.
  if (t.contains(QLatin1String("tally")))
    return QStringLiteral("Couldn") + kApos + QStringLiteral("t reach Tally. Make sure Tally is open and try again.");
  if (containsAny(t, {"timeout", "timed out"}))
    return QStringLiteral("This is taking longer than usual. Please try again in a moment.");
  // Tested before the connection row, so "connection failed: 502 bad gateway" is put down to the
  // server and not to the user's network.
  if (status >= 500 || containsAny(t, {"500", "502", "503", "bad gateway", "service unavailable"}))
    return QStringLiteral("Something went wrong on the server, not on this device. Please try again in a moment.");
  if (containsAny(t, {"socket", "connection", "host lookup", "network", "handshake", "postgres", "vevoru", "tls"}))
    return QStringLiteral("Couldn") + kApos +
           QStringLiteral("t reach the server. Please check your connection and try again.");
  return std::nullopt;
}

}  // namespace

// The details that are absent stay nullopt; a claim is still recognised by its reason alone, and
// `companyClaimed` words around the gaps.
std::optional<CompanyClaimInfo> CompanyClaimInfo::fromDetails(const Json& details) {
  if (json::string(details, "reason") != QStringLiteral("company_claimed")) return std::nullopt;
  return CompanyClaimInfo{detailText(details, "workspaceName"), detailText(details, "ownerEmail"),
                          detailText(details, "companyName")};
}

bool UserMessages::isUserSafe(const QString& message) {
  const QString t = message.trimmed();
  // The length is taken after trimming and counts UTF-16 units, so a character outside the basic
  // plane counts as two.
  if (t.isEmpty() || t.size() > 200) return false;
  int run = 0;
  for (QChar c : t) {
    // Any other character resets the run. "12 of 34" passes because the run never exceeds 2, while
    // "code 404" fails on its third digit, and so does "20,000" on the zeros after the comma.
    run = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? run + 1 : 0;
    if (run >= 3) return false;
  }
  const QString lower = t.toLower();
  // These are substring tests, so harmless words can fail too: "annulled" passes, but "nullified"
  // is refused for its "null". A refused message is not lost to the user entirely, as `friendly`
  // goes on to the reason table.
  return !containsAny(lower, {"exception", "error:",    "null",       "sql",        "postgres",   "vevoru",     "stack",
                              "statement", "json",      "html",       "<",          "{",          "_",          "api key",
                              "apikey",    "quota",     "rate limit", "provider",   "deepseek",   "gemini",     "openai",
                              "anthropic", "token",     "endpoint",   "secret",     "credential", "http",
                              "not configured"});
}

QString UserMessages::companyClaimed(const CompanyClaimInfo& info) {
  return info.companyName.value_or(QStringLiteral("This company")) + QStringLiteral(" is already connected to ") +
         (info.workspaceName ? QStringLiteral("the workspace “") + *info.workspaceName + QStringLiteral("”")
                             : QStringLiteral("another workspace")) +
         QStringLiteral(
             ". A company can be connected to one workspace at a time, so that its data is not overwritten. To "
             "connect it here instead, ask ") +
         (info.ownerEmail ? QStringLiteral("its owner (") + *info.ownerEmail + QStringLiteral(")")
                          : QStringLiteral("an owner of that workspace")) +
         QStringLiteral(" to remove it there first.");
}

// A missing or blank workspace name drops the " in ..." part, so the sentence never ends in a
// dangling "in".
QString UserMessages::noAccess(const QString& action, const std::optional<QString>& workspaceName,
                               const std::optional<QString>& nextStep) {
  const QString name = workspaceName.value_or(QString()).trimmed();
  return QStringLiteral("You don") + kApos + QStringLiteral("t have access to ") + action +
         (name.isEmpty() ? QString() : QStringLiteral(" in ") + name) + QStringLiteral(". ") +
         nextStep.value_or(QStringLiteral("Ask an owner or admin of this workspace to do it for you."));
}

// The order of the steps decides which sentence wins: specific sentences come before the table,
// and the table before the general fallback.
QString UserMessages::friendly(const std::exception* error, const std::optional<QString>& whileDoing) {
  if (auto* sync = dynamic_cast<const SyncFailure*>(error)) return sync->userMessage();
  if (auto* api = dynamic_cast<const ApiException*>(error)) {
    std::optional<QString> direct;
    // The claim is recognised by its details whatever the status code is, and it wins over the
    // cloud's own message.
    if (auto claim = CompanyClaimInfo::fromDetails(api->details())) {
      direct = companyClaimed(*claim);
    } else {
      const int s = api->statusCode();
      // Only these refusals may show the cloud's wording. A 401, 429 or 500 message is left to the
      // table even when it would pass the test.
      if ((s == 400 || s == 403 || s == 404 || s == 409 || s == 422) && isUserSafe(api->message()))
        direct = api->message();
    }
    if (direct) return withAction(whileDoing, *direct);
  }
  if (auto* missing = dynamic_cast<const CloudAddressMissingError*>(error))
    return withAction(whileDoing, missing->userMessage());
  if (const auto reason = reasonFor(error)) return withAction(whileDoing, *reason);
  if (whileDoing) return withAction(whileDoing, QStringLiteral("Please try again."));
  return QStringLiteral("Something went wrong. Please try again.");
}

QString UserMessages::friendly(const std::exception_ptr& error, const std::optional<QString>& whileDoing) {
  // Rethrowing an empty exception_ptr is undefined behaviour, so it is turned into the null error
  // first.
  if (!error) return friendly(static_cast<const std::exception*>(nullptr), whileDoing);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The pointer is valid only inside this handler; the result is a QString by value, so nothing
    // refers to the exception afterwards.
    return friendly(&e, whileDoing);
  } catch (...) {
    return friendly(static_cast<const std::exception*>(nullptr), whileDoing);
  }
}
