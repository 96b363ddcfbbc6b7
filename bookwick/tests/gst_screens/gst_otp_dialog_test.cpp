// The one-time-code dialog against the engine stand-in, its countdown on a fake clock.
#include "core/clock.h"
#include "gst_dialogs_fixture.h"
#include "gst_otp_dialog.h"

#include <QSignalSpy>

namespace gst_dialogs_test {

using gst_engine_standin::Fault;
using testing_support::run;

TEST(OtpDialogTexts, MaskedGstinAndDigits) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"29ABCDE1234F1Z5", "29…F1Z5"}, Case{"29ABC", "29ABC"}, Case{"", ""},
                        Case{"29ABCD", "29…ABCD"}})
    EXPECT_EQ(gstMaskedGstin(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  for (const Case& c : {Case{"12-34 56", "123456"}, Case{"1234567890", "12345678"}, Case{"abc", ""},
                        Case{"١٢٣4", "4"}})
    EXPECT_EQ(gstOtpDigits(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

class OtpDialog : public DialogsOnStandin {
 protected:
  OtpDialog() {
    clock.setAutoAdvance(false);
    run(client.saveApiKey(QStringLiteral("key-1234"), QStringLiteral("secret-5678")));
    addOtpCompany(QStringLiteral("Otp Co"), QStringLiteral("29ABCDE1234F1Z5"));
    state.setCalls(calls);
    standin->clearRequests();
  }
  void open() {
    state.begin(QStringLiteral("Otp Co"), QString());
    ASSERT_TRUE(waitUntil([&] { return !state.sending(); }));
  }
  void runCountdownOut() {
    for (int i = 0; i < 45; ++i) tick(clock, 1s);
  }
  QString wrongCode() const {
    return standin->otpCode(QStringLiteral("Otp Co")) == QStringLiteral("111111") ? QStringLiteral("222222")
                                                                                  : QStringLiteral("111111");
  }

  FakeClock clock;
  ScopedClock installed{clock};
  GstOtpDialogState state;
};

TEST_F(OtpDialog, OneRequestOnOpenThenFortyFiveSecondsBeforeSendAgain) {
  EXPECT_TRUE(state.sending());
  state.begin(QStringLiteral("Otp Co"), QString());
  EXPECT_TRUE(state.sending());
  EXPECT_FALSE(state.canSignIn());
  ASSERT_TRUE(waitUntil([&] { return !state.sending(); }));
  EXPECT_EQ(requestsTo("/gsp/otp"), 1);
  EXPECT_EQ(state.sentTo(), QStringLiteral("Sent to the mobile registered with GSTIN 29…F1Z5."));
  EXPECT_EQ(state.sendAgainLabel(), QStringLiteral("Send again in 45s"));
  EXPECT_FALSE(state.canSendAgain());
  tick(clock, 1s);
  EXPECT_EQ(state.sendAgainLabel(), QStringLiteral("Send again in 44s"));
  for (int i = 0; i < 43; ++i) tick(clock, 1s);
  EXPECT_EQ(state.sendAgainLabel(), QStringLiteral("Send again in 1s"));
  EXPECT_FALSE(state.canSendAgain());
  tick(clock, 1s);
  EXPECT_EQ(state.sendAgainLabel(), QStringLiteral("Send again"));
  EXPECT_TRUE(state.canSendAgain());
  tick(clock, 5s);
  EXPECT_EQ(state.secondsLeft(), 0);
  // Send again asks once more, keeps the typed code and starts the count afresh.
  state.setCode(QStringLiteral("12"));
  state.sendAgain();
  ASSERT_TRUE(waitUntil([&] { return !state.sending(); }));
  EXPECT_EQ(requestsTo("/gsp/otp"), 2);
  EXPECT_EQ(state.code(), QStringLiteral("12"));
  EXPECT_EQ(state.secondsLeft(), 45);
}

TEST_F(OtpDialog, PastedCodeReachesTheEngineAsItsDigits) {
  open();
  state.setCode(QStringLiteral("12-34 56"));
  EXPECT_EQ(state.code(), QStringLiteral("123456"));
  run(state.verify());
  ASSERT_EQ(requestsTo("/gsp/otp/verify"), 1);
  EXPECT_EQ(requestsOf("/gsp/otp/verify").last().json()["otp"], "123456");
  state.setCode(QStringLiteral("1234 5678 90"));
  EXPECT_EQ(state.code(), QStringLiteral("12345678"));
}

TEST_F(OtpDialog, AnEmptyCodeIsAnsweredWithoutACall) {
  open();
  state.setCode(QStringLiteral(" - "));
  run(state.verify());
  EXPECT_EQ(state.errorText(), QStringLiteral("Enter the code."));
  EXPECT_EQ(requestsTo("/gsp/otp/verify"), 0);
}

TEST_F(OtpDialog, ARefusedCodeStaysAndTheRightOneSignsIn) {
  open();
  QSignalSpy answers(&state, &GstOtpDialogState::answered);
  state.setCode(wrongCode());
  const QString typed = state.code();
  run(state.verify());
  EXPECT_FALSE(state.errorText().isEmpty());
  EXPECT_EQ(state.code(), typed);
  EXPECT_FALSE(state.verifying());
  EXPECT_EQ(answers.count(), 0);

  state.setCode(standin->otpCode(QStringLiteral("Otp Co")));
  run(state.verify());
  ASSERT_EQ(answers.count(), 1);
  EXPECT_TRUE(answers[0][0].toBool());
  EXPECT_TRUE(run(client.otpSession(QStringLiteral("Otp Co"))).active);
}

TEST_F(OtpDialog, WhileVerifyingCancelAndSendAgainDoNothing) {
  open();
  runCountdownOut();
  ASSERT_TRUE(state.canSendAgain());
  QSignalSpy answers(&state, &GstOtpDialogState::answered);
  standin->queueFault(QStringLiteral("/gsp/otp/verify"), Fault{Fault::Slow, 200, {}, 300});
  state.setCode(wrongCode());
  state.signIn();
  ASSERT_TRUE(state.verifying());
  EXPECT_FALSE(state.canCancel());
  EXPECT_FALSE(state.canSendAgain());
  state.cancel();
  state.sendAgain();
  state.signIn();
  ASSERT_TRUE(waitUntil([&] { return !state.verifying(); }));
  EXPECT_EQ(answers.count(), 0);
  EXPECT_EQ(requestsTo("/gsp/otp"), 1);
  EXPECT_EQ(requestsTo("/gsp/otp/verify"), 1);
  state.cancel();
  ASSERT_EQ(answers.count(), 1);
  EXPECT_FALSE(answers[0][0].toBool());
}

TEST_F(OtpDialog, AFailedRequestShowsItsSentenceAndLetsTheUserAskAgain) {
  standin->queueFault(QStringLiteral("/gsp/otp"), Fault{Fault::OkFalse, 200, QStringLiteral("GSP API key not configured")});
  open();
  EXPECT_FALSE(state.errorText().isEmpty());
  EXPECT_EQ(state.sentTo(), QStringLiteral("The portal has sent a code to the registered mobile."));
  EXPECT_EQ(state.secondsLeft(), 0);
  EXPECT_TRUE(state.canSendAgain());
  state.sendAgain();
  ASSERT_TRUE(waitUntil([&] { return !state.sending(); }));
  EXPECT_TRUE(state.errorText().isEmpty());
  EXPECT_EQ(state.secondsLeft(), 45);
}

TEST_F(OtpDialog, ClosingStopsTheCountdownAndDropsLateReplies) {
  open();
  tick(clock, 1s);
  state.close();
  tick(clock, 1s);
  EXPECT_EQ(state.secondsLeft(), 44);
  EXPECT_TRUE(state.code().isEmpty());
  QSignalSpy answers(&state, &GstOtpDialogState::answered);
  run(state.verify());
  EXPECT_EQ(requestsTo("/gsp/otp/verify"), 0);
  EXPECT_EQ(answers.count(), 0);
}

}  // namespace gst_dialogs_test
