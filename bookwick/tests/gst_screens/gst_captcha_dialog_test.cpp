// The picture-code dialog against the engine stand-in.
#include "gst_captcha_dialog.h"
#include "gst_dialogs_fixture.h"
#include "services/gst_engine/gst_engine_sentences.h"

#include <QSignalSpy>

namespace gst_dialogs_test {

using gst_engine_standin::Fault;
using testing_support::run;

class CaptchaDialog : public DialogsOnStandin {
 protected:
  CaptchaDialog() {
    addPortalCompany(QStringLiteral("Acme"));
    // The start of a download is what hands the dialog its first picture.
    gst_engine::GstDownloadScope scope;
    scope.companyId = QStringLiteral("Acme");
    const gst_engine::GstStartResult started = run(client.startDownload(scope));
    EXPECT_TRUE(started.needsCaptcha);
    firstPicture = started.captchaBytes();
    state.setCalls(calls);
    // The set-up has sent requests of its own; dropping them lets the counts below cover the
    // dialog's requests alone.
    standin->clearRequests();
  }
  std::optional<QByteArray> firstPicture;
  GstCaptchaDialogState state;
};

TEST_F(CaptchaDialog, BlankContinueSendsNothingAndSaysNothing) {
  state.begin(QStringLiteral("Acme"), firstPicture, QString());
  QSignalSpy answers(&state, &GstCaptchaDialogState::answered);
  // A null string and three spaces must behave alike. The counts after the loop are totals, so
  // zero there covers both rounds.
  for (const QString& blank : {QString(), QStringLiteral("   ")}) {
    state.setCode(blank);
    run(state.submitFlow());
    EXPECT_TRUE(state.message().isEmpty());
    EXPECT_FALSE(state.busy());
  }
  EXPECT_EQ(requestsTo("/submit-captcha"), 0);
  EXPECT_EQ(answers.count(), 0);
}

TEST_F(CaptchaDialog, WithoutAPictureTheRingWaitsForARefresh) {
  state.begin(QStringLiteral("Acme"), std::nullopt, QString());
  EXPECT_FALSE(state.hasPicture());
  EXPECT_TRUE(state.picture().isEmpty());
  // The missing picture is fetched by newImage, the same flow that replaces one already shown.
  run(state.newImage());
  EXPECT_TRUE(state.hasPicture());
  EXPECT_TRUE(state.picture().toString().startsWith(QStringLiteral("data:image/png;base64,")));
  EXPECT_FALSE(state.busy());
}

QString wrongFor(const QString& right) {
  return right == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
}

TEST_F(CaptchaDialog, ARefusedCodeBringsANewPictureAndAnEmptyFocusedField) {
  // With this set, the refusal comes back as an ordinary answer and the dialog fetches a new
  // picture. The next test leaves it unset and gets the refusal as an error, which fetches none.
  standin->setCaptchaRefusedAsAnswer(true);
  state.begin(QStringLiteral("Acme"), firstPicture, QStringLiteral("captcha"));
  QSignalSpy focus(&state, &GstCaptchaDialogState::focusCode);
  const QUrl before = state.picture();
  state.setCode(wrongFor(standin->captchaCode(QStringLiteral("Acme"))));
  run(state.submitFlow());
  EXPECT_EQ(state.message(), QStringLiteral("That code was not accepted. Here is a new one."));
  EXPECT_TRUE(state.messageIsError());
  EXPECT_NE(state.picture(), before);
  EXPECT_TRUE(state.code().isEmpty());
  EXPECT_GE(focus.count(), 1);
  EXPECT_EQ(requestsTo("/gst/captcha/refresh"), 1);
  EXPECT_FALSE(state.busy());

  // The code of the new picture signs in: the dialog answers true, trimmed code as typed.
  QSignalSpy answers(&state, &GstCaptchaDialogState::answered);
  // Asked for again after the refusal, because the refresh replaced the picture and the code must
  // belong to the one now shown.
  const QString code = standin->captchaCode(QStringLiteral("Acme"));
  state.setCode(QStringLiteral(" ") + code + QStringLiteral(" "));
  run(state.submitFlow());
  ASSERT_EQ(answers.count(), 1);
  EXPECT_TRUE(answers[0][0].toBool());
  // The refused attempt is in the log too, so the accepted one is the last. It must carry the code
  // without the spaces typed around it.
  EXPECT_EQ(requestsOf("/submit-captcha").last().json()["captcha"], code.toStdString());
}

// An engine that refuses with its own sentence: the sentence shows, the picture and the code stay.
TEST_F(CaptchaDialog, ARefusalAsAnErrorShowsTheEnginesSentence) {
  state.begin(QStringLiteral("Acme"), firstPicture, QString());
  const QUrl before = state.picture();
  state.setCode(wrongFor(standin->captchaCode(QStringLiteral("Acme"))));
  // Kept for comparison: after an error the user can correct the typed code rather than start
  // over.
  const QString typed = state.code();
  run(state.submitFlow());
  EXPECT_TRUE(state.message().startsWith(QStringLiteral("The code was read incorrectly."))) << state.message().toStdString();
  EXPECT_TRUE(state.messageIsError());
  EXPECT_EQ(state.picture(), before);
  EXPECT_EQ(state.code(), typed);
  EXPECT_FALSE(state.busy());
}

TEST_F(CaptchaDialog, TheReasonSpeaksUntilAnErrorTakesItsPlace) {
  state.begin(QStringLiteral("Acme"), firstPicture, QStringLiteral("captcha"));
  EXPECT_EQ(state.message(), QStringLiteral("The picture code couldn’t be read automatically. Please type it in."));
  EXPECT_FALSE(state.messageIsError());
  // An engine that fails the submit: its sentence, and the old picture stays.
  const QUrl before = state.picture();
  // The fault is queued for the submit path, so the code itself plays no part and any non-blank
  // text will do.
  standin->queueFault(QStringLiteral("/submit-captcha"), Fault{Fault::Html502, 502});
  state.setCode(QStringLiteral("123456"));
  run(state.submitFlow());
  EXPECT_TRUE(state.messageIsError());
  // The reason from begin is itself a non-empty message, so a non-empty check alone would pass if
  // it had never been replaced.
  EXPECT_NE(state.message(), QStringLiteral("The picture code couldn’t be read automatically. Please type it in."));
  EXPECT_FALSE(state.message().isEmpty());
  EXPECT_EQ(state.picture(), before);
  EXPECT_EQ(state.code(), QStringLiteral("123456"));
}

TEST_F(CaptchaDialog, TheEleventhCharacterIsRefused) {
  state.setCode(QStringLiteral("abcdefghij"));
  EXPECT_EQ(state.code(), QStringLiteral("abcdefghij"));
  // Ten characters are accepted; an eleventh leaves the code at the first ten.
  state.setCode(QStringLiteral("abcdefghijk"));
  EXPECT_EQ(state.code(), QStringLiteral("abcdefghij"));
}

TEST_F(CaptchaDialog, WhileBusyEveryCallIsRefused) {
  state.begin(QStringLiteral("Acme"), firstPicture, QString());
  QSignalSpy answers(&state, &GstCaptchaDialogState::answered);
  // The slow reply keeps the refresh open, so the four calls below land while the dialog is busy.
  standin->queueFault(QStringLiteral("/gst/captcha/refresh"), Fault{Fault::Slow, 200, {}, 300});
  state.showAnother();
  ASSERT_TRUE(state.busy());
  state.setCode(QStringLiteral("123456"));
  state.submit();
  state.showAnother();
  state.cancel();
  // The counts are taken once the refresh is over: one refresh, from the first showAnother, and
  // nothing from the second, from submit or from cancel.
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_EQ(requestsTo("/gst/captcha/refresh"), 1);
  EXPECT_EQ(requestsTo("/submit-captcha"), 0);
  EXPECT_EQ(answers.count(), 0);
  // Once free, Cancel answers false.
  state.cancel();
  ASSERT_EQ(answers.count(), 1);
  EXPECT_FALSE(answers[0][0].toBool());
}

TEST_F(CaptchaDialog, AReplyAfterTheDialogClosedChangesNothing) {
  state.begin(QStringLiteral("Acme"), firstPicture, QString());
  QSignalSpy answers(&state, &GstCaptchaDialogState::answered);
  standin->queueFault(QStringLiteral("/submit-captcha"), Fault{Fault::Slow, 200, {}, 200});
  state.setCode(standin->captchaCode(QStringLiteral("Acme")));
  // Started with submit and not run to its end, since close has to come while the reply is still
  // on its way.
  state.submit();
  state.close();
  // Without proof that the request arrived, an unanswered dialog would show nothing about late
  // replies.
  ASSERT_TRUE(waitUntil([&] { return requestsTo("/submit-captcha") == 1; }));
  QDeadlineTimer settle(500ms);
  // The result is not needed: this lets 500 ms go by so the delayed reply can come in before the
  // checks. The code was right, so a dialog still open would have had something to answer.
  waitUntil([&] { return settle.hasExpired(); });
  EXPECT_EQ(answers.count(), 0);
  EXPECT_TRUE(state.message().isEmpty());
}

TEST_F(CaptchaDialog, APictureThatDoesNotDecodeKeepsTheOldOne) {
  // The engine's calls, but a new picture that is not one.
  class BrokenPicture final : public GstDialogCalls {
   public:
    using GstDialogCalls::GstDialogCalls;
    // Only the refresh is replaced; the other calls keep the behaviour inherited from
    // GstDialogCalls. The text has the prefix of a PNG data URL, so the prefix alone does not give
    // it away.
    QCoro::Task<gst_engine::GstCaptcha> refreshCaptcha(QString) override {
      co_return gst_engine::GstCaptcha{QStringLiteral("data:image/png;base64,bm90IGEgcGljdHVyZQ=="), false};
    }
  };
  // Takes the place of the calls set by the fixture, before begin, so the whole test runs on the
  // replacement.
  state.setCalls(std::make_shared<BrokenPicture>(client));
  state.begin(QStringLiteral("Acme"), firstPicture, QString());
  const QUrl before = state.picture();
  run(state.newImage());
  EXPECT_EQ(state.picture(), before);
  EXPECT_TRUE(state.messageIsError());
  EXPECT_FALSE(state.busy());
}

}  // namespace gst_dialogs_test
