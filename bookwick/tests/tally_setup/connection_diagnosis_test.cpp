// The connection diagnosis: every row of the decision, the wording after a failed automatic attempt, and
// the steps phrase.
#include <gtest/gtest.h>

#include "services/tally_setup/tally_connection_diagnosis.h"

namespace connection_diagnosis_test {

using B = TallyBlocker;
using F = TallyProbeFailure;

// The values are in the order the writer's messages use, as in Both/true/9000. The second one
// already has the right port, so it is the mode and the ODBC setting that keep it from being
// ready.
const TallyServerConfig kReady{QStringLiteral("Both"), true, 9000};
const TallyServerConfig kNotReady{QStringLiteral("Server"), false, 9000};

// The defaults describe a common failing PC: settings not ready, no company loaded, port closed. A
// row names only what differs from that. observedAt is a fixed time, so statuses built from equal
// arguments do not differ by when they were made.
TallySetupStatus seen(bool running, bool answering, F failure, const TallyServerConfig& config = kNotReady,
                      bool companyLoaded = false, bool portOpen = false) {
  TallySetupStatus s;
  s.tallyRunning = running;
  s.tallyAnswering = answering;
  s.probeFailure = failure;
  s.serverConfig = config;
  s.companyLoaded = companyLoaded;
  s.portOpen = portOpen;
  s.observedAt = QDateTime(QDate(2026, 4, 1), QTime(12, 0));
  return s;
}

// The number in a row's name is its place in the decision, and the first row that fits wins. Rows
// that could fit more than one place show the order: row 2 is given a reply, a loaded company and
// an open port, yet not running still decides.
TEST(ConnectionDiagnosis, EveryRowOfTheDecision) {
  const QString again = QStringLiteral("then press Run the checks again below.");
  const QString restart = QStringLiteral(
      "If Tally has only just opened, give it a few seconds. Otherwise close Tally, open it again (it picks the "
      "setting up when it starts), then press Run the checks again below.");
  struct Case {
    const char* name;
    TallySetupStatus status;
    B blocker;
    QString reason;
    QString action;
    bool automate;
    // The number of the check to show as failing, with 0 for none. Where the file is ready and the
    // reply is unreadable or refused, an open port moves it from 3 to 4.
    int check;
    // Filled exactly in the rows that offer the automatic action. A ready file leaves nothing to
    // configure, so its rows have no steps.
    QList<int> steps;
  };
  // The ready flag splits the same failure in two: badReply with a ready file is row 3 and asks
  // for a restart, while without one it is row 5 and offers to configure Tally. Rows 10 and 11 use
  // the file that is not ready on purpose: once Tally answers, only the loaded company matters.
  const Case cases[] = {
      {"1 before the first check", TallySetupStatus::placeholder(), B::none, "", "", false, 0, {}},
      {"2 not running wins over everything",
       seen(false, true, F::notTally, kReady, true, true),
       B::tallyNotRunning,
       "Tally Prime is not open on this PC, so there are no books for Velmora to read.",
       "Start Tally Prime and open the company you want to sync, " + again,
       false,
       1,
       {}},
      {"3 ready file, unreadable reply, port closed",
       seen(true, false, F::badReply, kReady),
       B::replyUnreadable,
       "Tally replied in a form Velmora cannot read, though its sharing setting is already on.",
       restart,
       false,
       3,
       {}},
      {"3 ready file, unreadable reply, port open",
       seen(true, false, F::badReply, kReady, false, true),
       B::replyUnreadable,
       "Tally replied in a form Velmora cannot read, though its sharing setting is already on.",
       restart,
       false,
       4,
       {}},
      {"4 ready file, refused",
       seen(true, false, F::unreachable, kReady),
       B::portClosed,
       "Tally\u2019s sharing setting is already on, but Tally is not sharing its data yet.",
       restart,
       false,
       3,
       {}},
      {"4 ready file, refused, port open",
       seen(true, false, F::unreachable, kReady, false, true),
       B::portClosed,
       "Tally\u2019s sharing setting is already on, but Tally is not sharing its data yet.",
       restart,
       false,
       4,
       {}},
      {"5 unreadable reply",
       seen(true, false, F::badReply),
       B::replyUnreadable,
       "Tally replied, but not in the form Velmora can read \u2014 its sharing settings are usually only half "
       "switched on.",
       "Press Configure Tally for me on the right \u2014 it sets Acts as to Both and the port to 9000 for you.",
       true,
       3,
       {4}},
      {"6 not Tally, even with a ready file",
       seen(true, false, F::notTally, kReady),
       B::portTakenByAnotherApp,
       "Another program on this PC has taken the channel Tally uses, so Velmora keeps reaching that program "
       "instead of Tally.",
       "Close the other program \u2014 or restart this PC if you are not sure which one it is \u2014 " + again,
       false,
       4,
       {}},
      {"7 timed out",
       seen(true, false, F::timedOut, kReady),
       B::tallyNotAnswering,
       "Tally is set up to share its data but did not reply \u2014 this is almost always a window inside Tally "
       "waiting for an answer.",
       "Switch to Tally, press Esc until you are back at the Gateway of Tally, " + again,
       false,
       4,
       {}},
      {"8 refused, file not ready",
       seen(true, false, F::unreachable),
       B::portClosed,
       "Tally is open, but it is not set to share its data with other programs on this PC \u2014 so Velmora has "
       "nothing to talk to.",
       "Press Configure Tally for me on the right \u2014 Velmora switches it on for you and Tally restarts once, "
       "about 20 seconds.",
       true,
       3,
       {1, 2, 3, 4}},
      {"9 not answering without a failure", seen(true, false, F::none), B::none, "", "", false, 0, {}},
      {"10 answering, no company",
       seen(true, true, F::none, kNotReady, false),
       B::noCompanyOpen,
       "Tally is answering Velmora, but no company is open inside it.",
       "In Tally, press Alt + F3 and pick Select Company, then open the company you want to sync. This check turns "
       "green on its own.",
       false,
       2,
       {}},
      {"11 all well", seen(true, true, F::none, kNotReady, true), B::none, "", "", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TallyDiagnosis d = diagnoseTallyConnection(c.status, false);
    // Compared as text so that a failure prints the blocker's name instead of a number.
    EXPECT_EQ(toString(d.blocker), toString(c.blocker));
    EXPECT_EQ(d.reason, c.reason);
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.canAutomate, c.automate);
    EXPECT_EQ(d.failingCheck, c.check);
    EXPECT_EQ(d.manualSteps, c.steps);
    if (c.blocker == B::none) {
      // With no blocker the whole diagnosis must equal a default one, which also covers any field
      // not compared above.
      EXPECT_EQ(d, TallyDiagnosis{});
    }
  }
}

// The second argument says that an automatic attempt has failed. It withdraws the offer and
// replaces the action text, while the blocker, the failing check and the manual steps stay as they
// were.
TEST(ConnectionDiagnosis, AfterAFailedAutomaticAttemptTheManualStepsAreNamed) {
  const TallyDiagnosis closed = diagnoseTallyConnection(seen(true, false, F::unreachable), true);
  EXPECT_EQ(closed.blocker, B::portClosed);
  EXPECT_FALSE(closed.canAutomate);
  EXPECT_EQ(closed.failingCheck, 3);
  EXPECT_EQ(closed.manualSteps, (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(closed.action, QStringLiteral("Velmora could not finish this on its own \u2014 follow steps 1 to 4 under "
                                          "OR DO IT YOURSELF on the right, then press Run the checks again below."));
  // The action already names the manual steps here, so a second sentence saying the same is left
  // out.
  EXPECT_FALSE(closed.doItYourselfText().has_value());

  // This diagnosis has one step, so the sentence must read "step 4" and not use the range form.
  const TallyDiagnosis unreadable = diagnoseTallyConnection(seen(true, false, F::badReply), true);
  EXPECT_EQ(unreadable.action,
            QStringLiteral("Velmora could not finish this on its own \u2014 follow step 4 under "
                           "OR DO IT YOURSELF on the right, then press Run the checks again below."));
  // A diagnosis that never offered the action is returned unchanged.
  const TallySetupStatus timedOut = seen(true, false, F::timedOut);
  EXPECT_EQ(diagnoseTallyConnection(timedOut, true), diagnoseTallyConnection(timedOut, false));
  // The band's second way out while the action is still offered.
  EXPECT_EQ(diagnoseTallyConnection(seen(true, false, F::unreachable), false).doItYourselfText(),
            QStringLiteral("Do it yourself \u2014 follow steps 1 to 4 under OR DO IT YOURSELF on the right."));
  // Before the first check there are no steps to point to, so there is no text either.
  EXPECT_FALSE(diagnoseTallyConnection(TallySetupStatus::placeholder(), false).doItYourselfText().has_value());
}

// A single number gives "step", an unbroken run gives "steps first to last", and anything else is
// joined with "and". The run form already applies to two numbers, so {2, 3} reads "steps 2 to 3".
// {1, 2, 4} spans four numbers but holds three, so it is not a run and every number is listed.
TEST(ConnectionDiagnosis, StepsPhrase) {
  struct Case {
    QList<int> steps;
    // No steps gives no phrase at all, not an empty string, so a caller can tell that there is
    // nothing to say.
    std::optional<QString> phrase;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{4}, QStringLiteral("step 4")},
      {{1, 2, 3, 4}, QStringLiteral("steps 1 to 4")},
      {{2, 3}, QStringLiteral("steps 2 to 3")},
      {{1, 3}, QStringLiteral("steps 1 and 3")},
      {{1, 2, 4}, QStringLiteral("steps 1 and 2 and 4")},
  };
  for (const Case& c : cases) {
    TallyDiagnosis d;
    // The other fields keep their defaults, so the phrase has to come from the steps alone.
    d.manualSteps = c.steps;
    EXPECT_EQ(d.manualStepsPhrase(), c.phrase);
  }
}

}  // namespace connection_diagnosis_test
