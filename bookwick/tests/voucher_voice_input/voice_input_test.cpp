// The dictation input's statuses, its one microphone and its listening serial, over a scripted recogniser;
// and the desktop's input, which has no recogniser and says so.
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/support/test_support.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"

#include <gtest/gtest.h>

namespace {

using testing_support::run;

// Keeps the status read at each changed signal, in order, so a test can compare the whole path of
// a run and not just where it ended. The lambda holds this object's address, so a Watch has to
// stay where it was built.
struct Watch {
  QStringList statuses;
  explicit Watch(DeviceVoucherVoiceInput& input) {
    QObject::connect(&input, &VoucherVoiceInput::changed, &input, [this, &input] { statuses << input.status(); });
  }
};

TEST(VoiceInputCases, StatusesFollowTheRunFromListenToTheFinalWords) {
  ScriptedRecogniser rec;
  DeviceVoucherVoiceInput input(&rec, nullptr);
  Watch watch(input);
  run(input.listen(QStringLiteral("hi_IN")));
  EXPECT_EQ(input.status(), QStringLiteral("listening"));
  EXPECT_EQ(input.localeId(), std::optional<QString>(QStringLiteral("hi_IN")));
  ASSERT_EQ(input.locales().size(), 2u);
  ASSERT_TRUE(rec.lastOptions);
  EXPECT_TRUE(rec.lastOptions->partialResults);
  EXPECT_FALSE(rec.lastOptions->onDevice);
  EXPECT_FALSE(rec.lastOptions->autoPunctuation);
  EXPECT_EQ(rec.lastOptions->localeId, std::optional<QString>(QStringLiteral("hi_IN")));
  EXPECT_TRUE(input.ownsMicrophone());

  // Partial words leave the status alone but still signal, which is why the expected list below
  // has "listening" twice.
  rec.say(QStringLiteral("sold 20"), false);
  EXPECT_EQ(input.partialWords(), QStringLiteral("sold 20"));
  EXPECT_EQ(input.status(), QStringLiteral("listening"));
  // Stopping does not end the run: the recogniser may still owe its last words, so the input waits
  // in "finishing" until a final result arrives.
  run(input.stop());
  EXPECT_EQ(input.status(), QStringLiteral("finishing"));
  rec.say(QStringLiteral("sold 20 tins"), true);
  EXPECT_EQ(input.status(), QStringLiteral("idle"));
  EXPECT_EQ(input.finalWords(), std::optional<QString>(QStringLiteral("sold 20 tins")));
  EXPECT_TRUE(input.partialWords().isEmpty());
  EXPECT_FALSE(input.ownsMicrophone()) << "a final result frees the microphone";
  EXPECT_EQ(watch.statuses, (QStringList{"preparing", "listening", "listening", "finishing", "idle"}));

  // A second listen without a locale keeps the last one.
  run(input.listen());
  EXPECT_EQ(input.localeId(), std::optional<QString>(QStringLiteral("hi_IN")));
  EXPECT_FALSE(input.finalWords()) << "a new run starts without the old words";
}

TEST(VoiceInputCases, FailuresAreWordedAndTheWordsStayEditable) {
  struct Case {
    const char* name;
    bool refuse, failStop;
    QString error;
  };
  for (const Case& c : {Case{"refused start", true, false, DeviceVoucherVoiceInput::kDidNotStart},
                        Case{"stuck stop", false, true, DeviceVoucherVoiceInput::kDidNotStop}}) {
    SCOPED_TRACE(c.name);
    ScriptedRecogniser rec;
    rec.refuseListen = c.refuse;
    rec.failStop = c.failStop;
    DeviceVoucherVoiceInput input(&rec, nullptr);
    run(input.listen());
    // A refused start is in error as soon as listen() ends; the stuck stop needs a run that
    // started well before it can fail.
    if (c.failStop) run(input.stop());
    EXPECT_EQ(input.status(), QStringLiteral("error"));
    EXPECT_EQ(input.error(), std::optional<QString>(c.error));
    if (c.failStop) {
      EXPECT_FALSE(input.ownsMicrophone());
    }
  }
}

TEST(VoiceInputCases, DoneWhilePreparingCancelsAndTheLateRunIsDropped) {
  ScriptedRecogniser rec;
  rec.holdInitialise = true;
  DeviceVoucherVoiceInput input(&rec, nullptr);
  // The task is kept and not run to its end here, because it is suspended in initialise until
  // release(); running it now would wait for good.
  auto listening = input.listen();
  EXPECT_EQ(input.status(), QStringLiteral("preparing"));
  run(input.stop());
  EXPECT_EQ(input.status(), QStringLiteral("idle"));
  EXPECT_FALSE(rec.calls.contains(QStringLiteral("stop"))) << "preparing is cancelled, not stopped";
  // The recogniser now answers ready, late. The input has to see for itself that this run was
  // cancelled, or it would go on to listen.
  rec.release();
  run(std::move(listening));
  EXPECT_EQ(input.status(), QStringLiteral("idle")) << "the cancelled run never starts listening";
  EXPECT_FALSE(rec.calls.contains(QStringLiteral("listen")));
}

TEST(VoiceInputCases, AStaleRunsResultIsDroppedAndASecondInputTakesTheMicrophone) {
  ScriptedRecogniser rec;
  DeviceVoucherVoiceInput line(&rec, nullptr), sheet(&rec, nullptr);
  run(line.listen());
  // Takes the first run's callback out of the recogniser, since the second listen() would
  // overwrite it and say() reaches only the latest one.
  auto oldRun = rec.takeListener();
  run(line.cancel());
  run(line.listen());
  // Calls the first run's callback while the second run is listening. If it were taken as current,
  // the status would fall to idle and the old words would be final.
  oldRun(SpeechResult{{QStringLiteral("from before")}, true});
  EXPECT_FALSE(line.finalWords()) << "a result of the cancelled run";
  EXPECT_EQ(line.status(), QStringLiteral("listening"));

  run(sheet.listen());
  EXPECT_TRUE(sheet.ownsMicrophone());
  EXPECT_FALSE(line.ownsMicrophone());
  EXPECT_EQ(line.status(), QStringLiteral("idle")) << "the owner is cancelled first";
  rec.say(QStringLiteral("for the sheet"), true);
  EXPECT_EQ(sheet.finalWords(), std::optional<QString>(QStringLiteral("for the sheet")));
  EXPECT_FALSE(line.finalWords());

  // A disposed input tells nobody anything and starts nothing.
  int told = 0;
  // Connected only now, so the count leaves out the signals of the run above.
  QObject::connect(&sheet, &VoucherVoiceInput::changed, &sheet, [&] { ++told; });
  sheet.dispose();
  run(sheet.listen());
  EXPECT_EQ(told, 0);
  EXPECT_EQ(sheet.status(), QStringLiteral("idle"));
}

TEST(VoiceInputCases, TheDesktopInputSaysVoiceDoesNotWorkHere) {
  // Clears the recogniser shared by the process, so the default-built input below finds none,
  // whatever ran before.
  SpeechRecogniser::setShared(nullptr);
  DeviceVoucherVoiceInput input;
  run(input.listen());
  EXPECT_EQ(input.status(), QStringLiteral("unavailable"));
  EXPECT_EQ(input.error(), std::optional<QString>(
                               QStringLiteral("Voice does not work here. Type it, or use the mic on your phone keyboard.")));
  EXPECT_FALSE(run(input.prepare()));
  ScriptedRecogniser rec;
  // A recogniser that is there but answers false to initialise ends in the same status as having
  // none.
  rec.ready = false;
  DeviceVoucherVoiceInput refused(&rec, nullptr);
  EXPECT_FALSE(run(refused.prepare()));
  EXPECT_EQ(refused.status(), QStringLiteral("unavailable"));
}

}  // namespace
