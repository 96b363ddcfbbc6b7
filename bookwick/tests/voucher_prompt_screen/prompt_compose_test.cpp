// The compose stage over a scripted recogniser and reading: dictation into the line and its separators,
// typing over dictation, an empty dictation, the live read's pause and length, the counter.
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"

namespace {

using namespace prompt_fixture;
using testing_support::run;

class VoiceInputCasesOnThePrompt : public PromptState {
 protected:
  ScriptedRecogniser recogniser;
  // make() has to run first, because the voice input is built with state.get() and then handed to
  // the state. Tests that call plain make() get a prompt with no device voice.
  void makeWithVoice() {
    make();
    state->setVoice(new DeviceVoucherVoiceInput(&recogniser, state.get()));
  }
};

TEST_F(VoiceInputCasesOnThePrompt, DictatedWordsJoinTheLineWithOneSpaceOrNone) {
  makeWithVoice();
  struct Case {
    QString before, said, after;
  };
  // A space is added only where the line has text and does not already end in whitespace: "sold
  // 20" gains one before "tin oil", while "sold 20 " and "sold 20\n" are joined as they stand.
  for (const Case& c : {Case{"", "sold 20 tin", "sold 20 tin"}, Case{"sold 20", "tin oil", "sold 20 tin oil"},
                        Case{"sold 20 ", "tin oil", "sold 20 tin oil"}, Case{"sold 20\n", "tin", "sold 20\ntin"}}) {
    state->setWords(c.before);
    run(state->speakFlow());
    ASSERT_TRUE(state->listening());
    EXPECT_EQ(state->compose()->listeningText(), QStringLiteral("Listening… tap Done, then check your words."));
    recogniser.say(c.said, false);
    EXPECT_EQ(state->words(), c.after);
    // The final result repeats the partial one. It must replace the partial text, or the line
    // would end as "sold 20 tin oil tin oil".
    recogniser.say(c.said, true);
    EXPECT_FALSE(state->listening());
    EXPECT_EQ(state->words(), c.after);
  }
}

TEST_F(VoiceInputCasesOnThePrompt, TypingStopsDictationAndAnEmptyFinalSaysNothingWasHeard) {
  makeWithVoice();
  run(state->speakFlow());
  recogniser.say(QStringLiteral("sold"), false);
  // Changing the line while a dictation runs ends it, and the typed text wins over the partial
  // "sold".
  state->setWords(QStringLiteral("sold 20 tins"));
  EXPECT_FALSE(state->listening());
  EXPECT_EQ(state->voice()->status(), QStringLiteral("idle"));
  EXPECT_EQ(state->words(), QStringLiteral("sold 20 tins"));

  run(state->speakFlow());
  // Here the dictation is stopped first and the empty final arrives afterwards, so the notice must
  // come from a late result.
  run(state->voice()->stop());
  recogniser.say(QString(), true);
  EXPECT_EQ(state->compose()->notice(), QStringLiteral("Nothing was heard. Tap Speak and say it again, or type it."));
}

TEST_F(VoiceInputCasesOnThePrompt, TheDesktopLineSaysVoiceDoesNotWorkHere) {
  make();
  state->setWords(QStringLiteral("sold"));
  run(state->speakFlow());
  EXPECT_EQ(state->compose()->voiceNote(),
            QStringLiteral("Voice does not work here. Type it, or use the mic on your phone keyboard."));
  EXPECT_EQ(state->words(), QStringLiteral("sold"));
  EXPECT_EQ(state->compose()->languageLabel(), QStringLiteral("Speech language"));
}

TEST_F(VoiceInputCasesOnThePrompt, SevenCharactersNoLiveReadEightOneAfter650ms) {
  make();
  reading.answer = [](const Request&) {
    Json r = readySale();
    // The first span, 0 to 4, covers "sold". The second ends at 40, far past the nine characters
    // of "sold 2000".
    r["heard"] = Json::array({{{"start", 0}, {"end", 4}, {"role", "kind"}}, {{"start", 5}, {"end", 40}, {"role", "item"}}});
    return r;
  };
  // Seven characters, and 700 ms is already longer than the pause, so only the length can be
  // holding the read back.
  state->setWords(QStringLiteral("sold 20"));
  pass(700ms);
  EXPECT_TRUE(reading.requests.empty());
  state->setWords(QStringLiteral("sold 200"));
  pass(649ms);
  EXPECT_TRUE(reading.requests.empty());
  state->setWords(QStringLiteral("sold 2000"));
  pass(649ms);
  EXPECT_TRUE(reading.requests.empty()) << "each keystroke restarts the pause";
  // 649 ms and 2 ms make 651 ms since the last change, just over the 650 ms pause.
  pass(2ms);
  ASSERT_TRUE(waitUntil([&] { return state->liveReading().has_value(); }));
  ASSERT_EQ(reading.reads().size(), 1u);
  EXPECT_FALSE(reading.reads().front().params.contains("remoteId"));
  EXPECT_TRUE(reading.reads().front().answerIds().isEmpty());
  EXPECT_EQ(state->compose()->liveLine(), QStringLiteral("Velmora sees  A sale to Mehta Stores: 20 tin of Tin Oil at ₹100.00."));
  EXPECT_EQ(state->heardSpans().size(), 1) << "a span past the line's end is dropped";

  // A reply for a line since changed is not shown; clearing the line clears the reading at once.
  reading.held = true;
  // With replies held, the read for "sold 20000" goes out after 651 ms and is still waiting when
  // the line changes. Once released it is dropped, so the live text stays "sold 2000".
  state->setWords(QStringLiteral("sold 20000"));
  pass(651ms);
  state->setWords(QStringLiteral("sold 2000 x"));
  reading.release();
  QCoreApplication::processEvents();
  EXPECT_EQ(state->liveText(), std::optional<QString>(QStringLiteral("sold 2000")));
  state->setWords(QString());
  EXPECT_FALSE(state->liveReading());
  EXPECT_TRUE(state->heardSpans().isEmpty());
  EXPECT_TRUE(state->compose()->guideShown());
}

TEST_F(VoiceInputCasesOnThePrompt, TheCounterShowsPast5500AndTheLineStopsAt6000) {
  make();
  state->setWords(QString(5500, QLatin1Char('a')));
  EXPECT_TRUE(state->compose()->counter().isEmpty());
  // The counter appears from 5501 letters and shows what is left of 6000: 6000 - 5501 = 499.
  state->setWords(QString(5501, QLatin1Char('a')));
  EXPECT_EQ(state->compose()->counter(), QStringLiteral("499 letters left"));
  state->setWords(QString(6100, QLatin1Char('a')));
  EXPECT_EQ(state->words().size(), 6000);
}

}  // namespace
