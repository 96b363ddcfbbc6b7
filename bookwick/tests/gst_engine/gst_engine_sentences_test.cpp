// The engine's and the launcher's failures as the sentences the GST screens show.
#include "core/errors.h"
#include "services/api/user_messages.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace gst_engine_sentences_test {

using namespace gst_engine;

QString s(const char* t) { return QString::fromUtf8(t); }

const char* const kPictureCode = "The picture code couldn’t be read automatically. Please type it in.";
const char* const kNotSetUp =
    "Signing in to the GST portal isn’t set up on this computer yet. Ask whoever set up Velmora here.";
const char* const kManyGstins =
    "This company’s GST data covers more than one GSTIN, so it can’t be exported as one register. Set up each "
    "GSTIN as its own company and download again.";
const char* const kExpired = "Your GST portal sign-in has expired. Sign in again, then try once more.";
const char* const kNotSignedIn = "You’re not signed in to the GST portal. Sign in again, then try once more.";
const char* const kNoReach = "Couldn’t reach the GST portal. Check your internet connection and try again.";

TEST(GstEngineSentence, TheEnginesOwnSentencesPassThroughTrimmed) {
  const char* const beginnings[] = {
      "Log in to the GST portal first.",
      "This company signs in with a one-time code",
      "The portal would not send a code.",
      "The portal already has the maximum number of open sessions",
      "This sign-in has expired. Ask for a new code.",
      "The portal has no GSTR-2B for that month yet.",
      "The portal reports nothing to show for that month.",
      "Enter the code that was sent to the registered mobile.",
      "The stored key could not be read back. Enter it again.",
      "Everything asked for is already downloaded and still current.",
      "The code was read incorrectly.",
      "Automatic sign-in did not succeed.",
  };
  for (const char* b : beginnings) {
    // Words after the beginning that the rules below would catch ("session", "expired", "login") stay.
    const QString text = s(b) + s(" Then retry the login, the session expired.");
    EXPECT_EQ(gstEngineSentence(s("  ") + text + s("\n"), s("sign in")), text) << b;
  }
  EXPECT_EQ(gstEngineSentence(s("  Log in to the GST portal first. Then retry.")),
            s("Log in to the GST portal first. Then retry."));
  // Case matters for passing through: the same words in lower case meet the rules.
  EXPECT_EQ(gstEngineSentence(s("log in to the GST portal first.")), s(kNotSignedIn));
}

TEST(GstEngineSentence, FirstMatchingRuleWins) {
  const struct {
    const char* text;
    const char* whileDoing;  // nullptr: none
    const char* sentence;
  } cases[] = {
      {"Both the key and the secret are required", nullptr, "Enter both the key and the secret."},
      {"BOTH fields; SECRET missing", nullptr, "Enter both the key and the secret."},
      // "both" alone falls on to the later rules.
      {"Both fields are required", "save the key", "Couldn’t save the key. Please try again."},
      // Captcha before the API key.
      {"Captcha solver API key missing", nullptr, kPictureCode},
      {"automatic sign-in failed twice", nullptr, kPictureCode},
      {"GSP not configured", nullptr, kNotSetUp},
      {"error: NO_CREDENTIALS", nullptr, kNotSetUp},
      {"Invalid API key", nullptr, kNotSetUp},
      {"Files for different GSTINs found", nullptr, kManyGstins},
      {"Two registrations in one folder", nullptr, kManyGstins},
      {"This is only implemented on Windows", nullptr, "This can only be set up on a Windows computer."},
      {"No code has been requested for ACME", nullptr, "Ask for a code first, then enter it."},
      // Expired before the session rule.
      {"Session expired", nullptr, kExpired},
      {"session lost", nullptr, kNotSignedIn},
      {"Please LOG IN", nullptr, kNotSignedIn},
      {"not logged in", nullptr, kNotSignedIn},
      // The login rule comes before the time-out rule.
      {"Timed out waiting for login", nullptr, kNotSignedIn},
      {"Navigation timed out after 30000 ms", nullptr, kNoReach},
      {"Could not reach services.gst.gov.in", nullptr, kNoReach},
      {"Unexpected token < in JSON", "sign in", "Couldn’t sign in. Please try again."},
      {"Unexpected token < in JSON", nullptr, "Something went wrong. Please try again."},
  };
  for (const auto& c : cases) {
    const std::optional<QString> doing = c.whileDoing ? std::optional(s(c.whileDoing)) : std::nullopt;
    EXPECT_EQ(gstEngineSentence(s(c.text), doing), s(c.sentence)) << c.text;
  }
}

TEST(GstEngineSentence, BlankGivesNothingToShow) {
  EXPECT_EQ(gstEngineSentence(QString(), s("sign in")), QString());
  EXPECT_EQ(gstEngineSentence(s(" \t\n ")), QString());
  EXPECT_EQ(gstEngineStartSentence(s("   ")), QString());
}

TEST(GstEngineStartSentence, EachLauncherMessageLandsOnItsRule) {
  const char* const another =
      "Another program on this computer is in the way of the GST component. Close other copies of Velmora, or "
      "restart the computer, then tap Try again.";
  const char* const onPort3000 =
      "Another program is using port 3000 on this computer, which the GST component needs. Close that program, or "
      "restart the computer, then tap Try again.";
  const char* const missing =
      "Part of the GST component is missing from this installation. Reinstall Velmora, then try again.";
  const char* const slow =
      "The GST component is taking too long to start. Tap Try again — if it keeps happening, close and reopen "
      "Velmora.";
  const char* const other =
      "The GST component didn’t start. Tap Try again — if it keeps happening, close and reopen Velmora.";
  const struct {
    const char* message;
    const char* sentence;
  } cases[] = {
      // The port it holds is named, so the user can find that program.
      {"Another program is using port 3000 (java.exe, PID 4242). The GST engine needs that port. Close that "
       "program and try again.",
       onPort3000},
      {"Another program is using port 49152. The GST engine needs that port. Close that program and try again.",
       "Another program is using port 49152 on this computer, which the GST component needs. Close that program, or "
       "restart the computer, then tap Try again."},
      {"Port 3000 is being used by another program. The GST engine needs that port.", onPort3000},
      {"Another program is in the way.", another},
      {"No GST engine is reachable from this device.",
       "This device can’t reach Velmora on your computer. Open Velmora on the computer, then tap Try again."},
      {"GST engine files were not found. Expected a \"gst_engine\" folder next to the application.", missing},
      {"This installation was built without the GST engine runtime (missing: node.exe, chrome). Reinstall Velmora "
       "from a complete build - there is nothing to install by hand.",
       missing},
      {"The GST engine runtime is not set up on this PC (missing: chrome). Run tool\\setup_gst_engine.ps1 once "
       "from the repository root - it downloads the pinned Node.js and Chrome (internet, about 500 MB). Installing "
       "Chrome or Edge also satisfies the browser on its own.",
       missing},
      {"The GST engine started but did not answer in time.", slow},
      {"Could not start the GST engine: Permission denied", other},
      // The platform's own text decides when it holds one of the words.
      {"Could not start the GST engine: Process failed to start: file not found", missing},
  };
  for (const auto& c : cases) EXPECT_EQ(gstEngineStartSentence(s(c.message)), s(c.sentence)) << c.message;
}

TEST(GstUserMessage, ChoosesBySortOfFailure) {
  const GstEngineException engine(s("Captcha solver API key missing"));
  EXPECT_EQ(gstUserMessage(&engine, s("sign in")), s(kPictureCode));
  const GstEngineException unknown(s("Unexpected token"));
  EXPECT_EQ(gstUserMessage(&unknown, s("load the register")), s("Couldn’t load the register. Please try again."));

  // What was being done is not used for a start failure.
  const GstEngineStartException start(s("The GST engine started but did not answer in time."));
  EXPECT_EQ(gstUserMessage(&start, s("load the register")), gstEngineStartSentence(start.userMessage()));

  // Anything else is the app's general sentence, with the same action.
  const TimeoutError timeout(s("The GST engine did not answer in time."));
  const TransportError refused(TransportError::Kind::ConnectionRefused, s("refused"));
  const FormatError format(s("The GST engine's reply could not be read."));
  for (const std::exception* e : {static_cast<const std::exception*>(&timeout),
                                  static_cast<const std::exception*>(&refused),
                                  static_cast<const std::exception*>(&format)}) {
    EXPECT_EQ(gstUserMessage(e, s("load the register")), UserMessages::friendly(e, s("load the register")));
    EXPECT_TRUE(gstUserMessage(e, s("load the register")).startsWith(s("Couldn’t load the register.")));
  }

  // A caught failure reads the same.
  EXPECT_EQ(gstUserMessage(std::make_exception_ptr(engine), s("sign in")), s(kPictureCode));
  EXPECT_EQ(gstUserMessage(std::make_exception_ptr(start)), gstEngineStartSentence(start.userMessage()));
}

}  // namespace gst_engine_sentences_test
