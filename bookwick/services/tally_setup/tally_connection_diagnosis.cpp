/*
 * Turns a TallySetupStatus into one blocker with its reason, advice, check number and manual
 * steps. resolve() tests the conditions in a fixed order and stops at the first that fails, so
 * later ones are not mentioned. diagnoseTallyConnection() then rewrites the advice if the
 * automatic set-up has already failed. toVariantMap() flattens the result for display, using the
 * phrases that TallyDiagnosis builds from its step numbers. No state is kept between calls.
 */
#include "services/tally_setup/tally_connection_diagnosis.h"

// The enum value indexes the table, so names and enumerators must stay in the same order.
// toVariantMap() relies on the single dot, which splits the prefix from the bare name.
QString toString(TallyBlocker blocker) {
  static const char* const names[] = {"none",           "tallyNotRunning",   "noCompanyOpen",
                                      "portClosed",     "tallyNotAnswering", "portTakenByAnotherApp",
                                      "replyUnreadable"};
  return QStringLiteral("TallyBlocker.") + QLatin1String(names[static_cast<int>(blocker)]);
}

// Picks the wording from the count and the two ends, which works only for ascending steps without
// repeats. For 1, 2, 3, 4 the count 4 equals 4 - 1 + 1, giving "steps 1 to 4"; for 1 and 3 the
// count 2 is not 3, so they are listed as "steps 1 and 3".
std::optional<QString> TallyDiagnosis::manualStepsPhrase() const {
  if (manualSteps.isEmpty()) return std::nullopt;
  if (manualSteps.size() == 1) return QStringLiteral("step %1").arg(manualSteps.first());
  const int first = manualSteps.first();
  const int last = manualSteps.last();
  if (manualSteps.size() == last - first + 1) return QStringLiteral("steps %1 to %2").arg(first).arg(last);
  QStringList parts;
  for (int s : manualSteps) parts.append(QString::number(s));
  return QStringLiteral("steps ") + parts.join(QStringLiteral(" and "));
}

std::optional<QString> TallyDiagnosis::doItYourselfText() const {
  const std::optional<QString> phrase = manualStepsPhrase();
  // Once diagnoseTallyConnection() has cleared canAutomate, its action text already names the
  // steps, so this second line disappears instead of repeating them.
  if (blocker == TallyBlocker::none || !phrase || !canAutomate) return std::nullopt;
  return QStringLiteral("Do it yourself \u2014 follow ") + *phrase +
         QStringLiteral(" under OR DO IT YOURSELF on the right.");
}

QVariantMap toVariantMap(const TallyDiagnosis& d) {
  QVariantList steps;
  for (int s : d.manualSteps) steps.append(s);
  // Keeps what follows the dot: "TallyBlocker.portClosed" becomes "portClosed".
  return {{QStringLiteral("blocker"), toString(d.blocker).section(QLatin1Char('.'), 1)},
          {QStringLiteral("reason"), d.reason},
          {QStringLiteral("action"), d.action},
          {QStringLiteral("canAutomate"), d.canAutomate},
          {QStringLiteral("failingCheck"), d.failingCheck},
          {QStringLiteral("manualSteps"), steps},
          {QStringLiteral("doItYourself"), d.doItYourselfText().value_or(QString())}};
}

namespace {

// Starts in lower case because it is joined to a sentence that ends in a comma or a dash. kRestart
// is a complete advice text of its own.
const QString kRunAgain = QStringLiteral("then press Run the checks again below.");
const QString kRestart = QStringLiteral(
    "If Tally has only just opened, give it a few seconds. Otherwise close Tally, open it again (it picks the "
    "setting up when it starts), then press Run the checks again below.");

// Fills the struct by position, so the arguments must follow the field order of TallyDiagnosis.
// Leaving out the steps means that no manual steps are offered.
TallyDiagnosis make(TallyBlocker b, QString reason, QString action, bool automate, int check, QList<int> steps = {}) {
  return TallyDiagnosis{b, std::move(reason), std::move(action), automate, check, std::move(steps)};
}

TallyDiagnosis resolve(const TallySetupStatus& s) {
  // Before the first observation there is nothing to judge, so the default result with no blocker
  // is returned instead of a false alarm.
  if (!s.observedAt) return {};
  if (!s.tallyRunning) {
    return make(TallyBlocker::tallyNotRunning,
                QStringLiteral("Tally Prime is not open on this PC, so there are no books for Velmora to read."),
                QStringLiteral("Start Tally Prime and open the company you want to sync, ") + kRunAgain, false, 1);
  }
  // An open company is asked about only after Tally answers. That is why check 3 or 4 can be named
  // as failing before check 2 is looked at.
  if (!s.tallyAnswering) {
    const bool ready = s.serverConfig.isReady();
    // Used where the file already has the right settings and a restart is advised. Check 4 is
    // blocked if the status says Tally serves Velmora, otherwise check 3.
    const int restartCheck = s.servesVelmora() ? 4 : 3;
    switch (s.probeFailure) {
      case TallyProbeFailure::badReply:
        if (ready) {
          return make(TallyBlocker::replyUnreadable,
                      QStringLiteral("Tally replied in a form Velmora cannot read, though its sharing setting is "
                                     "already on."),
                      kRestart, false, restartCheck);
        }
        // The settings are not complete, so the automatic set-up can help. Only step 4 is offered
        // here, while an unreachable port below gets all four.
        return make(TallyBlocker::replyUnreadable,
                    QStringLiteral("Tally replied, but not in the form Velmora can read \u2014 its sharing settings "
                                   "are usually only half switched on."),
                    QStringLiteral("Press Configure Tally for me on the right \u2014 it sets Acts as to Both and the "
                                   "port to 9000 for you."),
                    true, 3, {4});
      case TallyProbeFailure::unreachable:
        if (ready) {
          return make(TallyBlocker::portClosed,
                      QStringLiteral("Tally\u2019s sharing setting is already on, but Tally is not sharing its data "
                                     "yet."),
                      kRestart, false, restartCheck);
        }
        return make(TallyBlocker::portClosed,
                    QStringLiteral("Tally is open, but it is not set to share its data with other programs on this "
                                   "PC \u2014 so Velmora has nothing to talk to."),
                    QStringLiteral("Press Configure Tally for me on the right \u2014 Velmora switches it on for you "
                                   "and Tally restarts once, about 20 seconds."),
                    true, 3, {1, 2, 3, 4});
      // This case and the timeout below do not look at the saved settings: the automatic set-up is
      // not offered for either, and both point to check 4.
      case TallyProbeFailure::notTally:
        return make(TallyBlocker::portTakenByAnotherApp,
                    QStringLiteral("Another program on this PC has taken the channel Tally uses, so Velmora keeps "
                                   "reaching that program instead of Tally."),
                    QStringLiteral("Close the other program \u2014 or restart this PC if you are not sure which one it "
                                   "is \u2014 ") +
                        kRunAgain,
                    false, 4);
      case TallyProbeFailure::timedOut:
        return make(
            TallyBlocker::tallyNotAnswering,
            QStringLiteral("Tally is set up to share its data but did not reply \u2014 this is almost always "
                           "a window inside Tally waiting for an answer."),
            QStringLiteral("Switch to Tally, press Esc until you are back at the Gateway of Tally, ") + kRunAgain,
            false, 4);
      // Not answering, but with no kind of failure recorded, gives no blocker and so no advice.
      case TallyProbeFailure::none:
        return {};
    }
    // Every listed case returns, so this is reached only by a value outside the enum. Without a
    // default label, compilers can warn when a new failure kind is not handled.
    return {};
  }
  if (!s.companyLoaded) {
    return make(TallyBlocker::noCompanyOpen,
                QStringLiteral("Tally is answering Velmora, but no company is open inside it."),
                QStringLiteral("In Tally, press Alt + F3 and pick Select Company, then open the company you want to "
                               "sync. This check turns green on its own."),
                false, 2);
  }
  return {};
}

}  // namespace

// Changes only diagnoses that offered the automatic set-up; blocker, reason, check and steps stay
// as resolve() set them. With step 4, the new action reads "follow step 4 under OR DO IT
// YOURSELF"; with no steps it falls back to general advice. Clearing canAutomate stops the same
// failed action from being offered again.
TallyDiagnosis diagnoseTallyConnection(const TallySetupStatus& status, bool automationFailed) {
  TallyDiagnosis d = resolve(status);
  if (!automationFailed || !d.canAutomate) return d;
  d.canAutomate = false;
  const std::optional<QString> phrase = d.manualStepsPhrase();
  d.action = phrase ? QStringLiteral("Velmora could not finish this on its own \u2014 follow ") + *phrase +
                          QStringLiteral(
                              " under OR DO IT YOURSELF on the right, then press Run the checks again "
                              "below.")
                    : QStringLiteral(
                          "Velmora could not finish this on its own. Switch the setting on inside Tally, "
                          "then press Run the checks again below.");
  return d;
}
