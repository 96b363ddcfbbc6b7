#include "services/gst_engine/gst_engine_sentences.h"

#include "services/api/user_messages.h"
#include "services/gst_engine/gst_engine_errors.h"

#include <QRegularExpression>
#include <initializer_list>

namespace gst_engine {

namespace {

// Sentences the engine already writes for users: shown as they come (case matters).
const char16_t* const kEngineUserSentences[] = {
    u"Log in to the GST portal first.",
    u"This company signs in with a one-time code",
    u"The portal would not send a code.",
    u"The portal already has the maximum number of open sessions",
    u"This sign-in has expired. Ask for a new code.",
    u"The portal has no GSTR-2B for that month yet.",
    u"The portal reports nothing to show for that month.",
    u"Enter the code that was sent to the registered mobile.",
    u"The stored key could not be read back. Enter it again.",
    u"Everything asked for is already downloaded and still current.",
    u"The code was read incorrectly.",
    u"Automatic sign-in did not succeed.",
};

bool containsAny(const QString& t, std::initializer_list<const char*> fragments) {
  for (const char* f : fragments)
    if (t.contains(QLatin1String(f))) return true;
  return false;
}

const QString kPictureCode = QStringLiteral("The picture code couldn’t be read automatically. Please type it in.");
const QString kNotSetUp = QStringLiteral(
    "Signing in to the GST portal isn’t set up on this computer yet. Ask whoever set up Velmora here.");
const QString kManyGstins = QStringLiteral(
    "This company’s GST data covers more than one GSTIN, so it can’t be exported as one register. Set up each "
    "GSTIN as its own company and download again.");

}  // namespace

QString gstEngineSentence(const QString& text, const std::optional<QString>& whileDoing) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QString();
  for (const char16_t* s : kEngineUserSentences)
    if (trimmed.startsWith(QStringView(s))) return trimmed;
  const QString t = trimmed.toLower();
  if (t.contains(QLatin1String("both")) && t.contains(QLatin1String("secret")))
    return QStringLiteral("Enter both the key and the secret.");
  if (containsAny(t, {"captcha", "automatic sign-in"})) return kPictureCode;
  if (containsAny(t, {"not configured", "no_credentials", "api key"})) return kNotSetUp;
  if (t.contains(QLatin1String("different gstins")) ||
      (t.contains(QLatin1String("registrations")) && t.contains(QLatin1String("folder"))))
    return kManyGstins;
  if (t.contains(QLatin1String("only implemented on windows")))
    return QStringLiteral("This can only be set up on a Windows computer.");
  if (t.contains(QLatin1String("no code has been requested"))) return QStringLiteral("Ask for a code first, then enter it.");
  if (t.contains(QLatin1String("expired")))
    return QStringLiteral("Your GST portal sign-in has expired. Sign in again, then try once more.");
  if (containsAny(t, {"session", "log in", "login", "logged in"}))
    return QStringLiteral("You’re not signed in to the GST portal. Sign in again, then try once more.");
  if (containsAny(t, {"could not reach", "timed out"}))
    return QStringLiteral("Couldn’t reach the GST portal. Check your internet connection and try again.");
  if (whileDoing) return QStringLiteral("Couldn’t ") + *whileDoing + QStringLiteral(". Please try again.");
  return QStringLiteral("Something went wrong. Please try again.");
}

QString gstEngineStartSentence(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QString();
  const QString t = trimmed.toLower();
  if (t.contains(QLatin1String("another program"))) {
    // The port it holds, so the user can find that program.
    static const QRegularExpression portNumber(QStringLiteral("\\bport (\\d{1,5})\\b"));
    if (const QRegularExpressionMatch m = portNumber.match(t); m.hasMatch())
      return QStringLiteral("Another program is using port ") + m.captured(1) +
             QStringLiteral(" on this computer, which the GST component needs. Close that program, or restart the "
                            "computer, then tap Try again.");
    return QStringLiteral(
        "Another program on this computer is in the way of the GST component. Close other copies of Velmora, or "
        "restart the computer, then tap Try again.");
  }
  if (t.contains(QLatin1String("no gst engine is reachable")))
    return QStringLiteral("This device can’t reach Velmora on your computer. Open Velmora on the computer, then tap "
                          "Try again.");
  if (containsAny(t, {"not found", "missing", "built without", "not set up"}))
    return QStringLiteral("Part of the GST component is missing from this installation. Reinstall Velmora, then try "
                          "again.");
  if (t.contains(QLatin1String("did not answer in time")))
    return QStringLiteral("The GST component is taking too long to start. Tap Try again — if it keeps happening, "
                          "close and reopen Velmora.");
  return QStringLiteral("The GST component didn’t start. Tap Try again — if it keeps happening, close and reopen "
                        "Velmora.");
}

QString gstUserMessage(const std::exception* failure, const std::optional<QString>& whileDoing) {
  if (auto* e = dynamic_cast<const GstEngineException*>(failure)) return gstEngineSentence(e->userMessage(), whileDoing);
  if (auto* e = dynamic_cast<const GstEngineStartException*>(failure)) return gstEngineStartSentence(e->userMessage());
  return UserMessages::friendly(failure, whileDoing);
}

QString gstUserMessage(const std::exception_ptr& failure, const std::optional<QString>& whileDoing) {
  if (!failure) return UserMessages::friendly(static_cast<const std::exception*>(nullptr), whileDoing);
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return gstUserMessage(&e, whileDoing);
  } catch (...) {
    return UserMessages::friendly(failure, whileDoing);
  }
}

}  // namespace gst_engine
