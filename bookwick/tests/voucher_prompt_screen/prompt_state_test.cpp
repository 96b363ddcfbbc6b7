// The prompt's state over a scripted reading: stages and Back, the tap guard, titles, a new entry; the
// understanding rounds with kept answers and automatic picks; answers and undo; draft keeping; the bar.
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "utils/secure_storage.h"

namespace {

using namespace prompt_fixture;
using testing_support::run;
using Stage = VoucherPromptScreenState::Stage;

// ---- stages ----

class PromptStages : public PromptState {};

// One state is carried through compose, reading, review and tally in turn, so each block starts
// from the stage the block before it left behind. A step inserted in the middle shifts what the
// later Back calls do.
TEST_F(PromptStages, BackStepsAsTheStageSays) {
  make();
  int closes = 0;
  QObject::connect(state.get(), &VoucherPromptScreenState::closeRequested, [&] { ++closes; });
  state->back();
  EXPECT_EQ(closes, 1) << "compose asks to close";

  // Reading: Back stops the read, the line stays, and the late reply changes nothing.
  reading.answer = [](const Request&) { return readySale(); };
  // With held set, the scripted reply stays out until release(). That is what lets the test look
  // at the Reading stage and press Back while the read is still running.
  reading.held = true;
  state->setWords(QStringLiteral("sold 20 tin oil to mehta @100"));
  // The read is started directly, not through prepare(), because the test has to catch the stage
  // while the reply is still out, and prepare() returns once the reading is over.
  state->prepareEntry();
  ASSERT_TRUE(waitUntil([&] { return state->stage() == Stage::Reading; }));
  state->back();
  EXPECT_EQ(state->stage(), Stage::Compose);
  EXPECT_EQ(state->compose()->notice(), QStringLiteral("Stopped. Your words are kept."));
  EXPECT_EQ(state->words(), QStringLiteral("sold 20 tin oil to mehta @100"));
  // The reply is let go after Back has already returned to compose. The event loop then gets a
  // turn so that the late reply can arrive; without that turn the checks below could pass just
  // because nothing had been delivered yet.
  reading.release();
  QCoreApplication::processEvents();
  EXPECT_EQ(state->stage(), Stage::Compose);
  EXPECT_FALSE(state->understanding());

  // Review of a complete entry: straight back to compose, even with answers given.
  ASSERT_TRUE(prepare(state->words()));
  EXPECT_EQ(state->stage(), Stage::Review);
  state->back();
  EXPECT_EQ(state->stage(), Stage::Compose);

  // Tally before queueing goes back to review.
  ASSERT_TRUE(prepare(state->words() + QStringLiteral(" ")));
  // The new review has just appeared, so a tap now would fall inside the 180 ms guard and be
  // dropped. settle() gets past it, and the tally tap then counts.
  settle();
  state->tapBar(QStringLiteral("voucher.tally"));
  EXPECT_EQ(state->stage(), Stage::Tally);
  EXPECT_EQ(state->title(), QStringLiteral("Tally preview"));
  // backGesture() does two things: it returns false to refuse the gesture, and it takes the step
  // back itself. A caller that also called back() after a refusal would go back twice.
  EXPECT_FALSE(state->backGesture()) << "the gesture is refused in tally and steps back instead";
  EXPECT_EQ(state->stage(), Stage::Review);
}

// Back in review depends on whether an answer has been given. With none it leaves for compose;
// with one it takes that answer out and reads again, staying in review on the earlier question.
TEST_F(PromptStages, BackWithAnOpenQuestionUndoesTheLastAnswer) {
  make();
  // The script answers by what the read carries: with a party among the answers the sale is ready,
  // without one it asks who bought. The first prepare() sends no answers, so it ends on an open
  // question.
  reading.answer = [](const Request& r) {
    if (r.params["answers"].contains("party")) return readySale();
    return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({question("party", "Who bought it?",
                                                  Json::array({option("l-cust", "Mehta Stores")}))})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100")));
  ASSERT_TRUE(state->understanding()->question());
  // Nothing answered: Back returns to the line.
  state->back();
  // A question is open but nothing has been answered, so there is nothing to undo, and Back leaves
  // review at once without another read.
  EXPECT_EQ(state->stage(), Stage::Compose);

  // The words gain one trailing space at each prepare() in this test, so the line handed over
  // differs from the one before.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100 ")));
  // An answer whose reading still asks something: Back takes it back with a round "Going back".
  reading.answer = [](const Request& r) {
    // In this second script an answered party leads to a date question and not to a ready sale.
    // The entry therefore still has something open after the answer, which is the case where Back
    // undoes instead of leaving.
    Json q = question("date", "Which day?", Json::array({option("2026-04-01", "Today")}));
    if (r.params["answers"].contains("party")) return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({q})}});
    return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({question("party", "Who bought it?")})}});
  };
  // This read replaces the party question from the first script with the one from the new script,
  // so the answer and the undo below both run against the same rules.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil @100  ")));
  state->answer(QStringLiteral("party"), QStringLiteral("l-cust"), true, QStringLiteral("Mehta Stores"));
  // The busy check comes first on purpose: the question is looked at once the round has ended.
  // Waiting for the id "date" then proves that the answer was read, and that this is not still the
  // party question.
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && state->understanding()->question()->id == "date"; }));
  // The count is taken after the answer's round has ended, so the one extra read awaited below can
  // only be the round that Back starts.
  const size_t before = reading.reads().size();
  state->back();
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && reading.reads().size() == before + 1; }));
  EXPECT_FALSE(state->answers().contains("party"));
  // The undo round must go out without the party. If it still carried the answer, the script would
  // reply with the date question again and the check on the party question below would fail.
  EXPECT_TRUE(reading.reads().back().answerIds().isEmpty());
  EXPECT_EQ(state->understanding()->question()->id, QStringLiteral("party"));
}

// The clock is moved by hand to both sides of the limit. Taps at 0 ms and 179 ms are dropped and
// the one at 181 ms works. The last one also shows that a dropped tap does not restart the guard,
// since it comes just 2 ms after the one before it.
TEST_F(PromptStages, ATapWithin180msOfAChangeDoesNothing) {
  make();
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  ASSERT_TRUE(state->settling());
  state->tapBar(QStringLiteral("voucher.tally"));
  EXPECT_EQ(state->stage(), Stage::Review) << "the tap came within 180 ms of the change";
  pass(179ms);
  state->tapBar(QStringLiteral("voucher.tally"));
  EXPECT_EQ(state->stage(), Stage::Review);
  pass(2ms);
  state->tapBar(QStringLiteral("voucher.tally"));
  EXPECT_EQ(state->stage(), Stage::Tally);
}

// The cases fix which part of a reply names the page. A duplicate wins over the kind beside it, a
// question about the kind is titled from its option while the kind is still open, a ready kind
// gets its own wording, and a kind without wording, such as Stock Journal, falls back to "New
// entry".
TEST_F(PromptStages, TitlesFollowTheReading) {
  make();
  struct Case {
    Json reply;
    QString title;
  };
  const Case cases[] = {
      {reply("unsupported", {{"kind", "Sales"}, {"duplicate", {{"number", "42"}}}}), "Already in your books"},
      {reply("ask", {{"questions", Json::array({question("kind", "What happened?",
                                                          Json::array({option("Credit Note", "Goods came back")}))})}}),
       "Goods returned"},
      {reply("ready", {{"kind", "Credit Note"}}), "Sales return (Credit Note)"},
      {reply("ready", {{"kind", "Contra"}}), "Contra (bank and cash transfer)"},
      {reply("ready", {{"kind", "Stock Journal"}}), "New entry"},
  };
  int n = 0;
  for (const Case& c : cases) {
    reading.answer = [&](const Request&) { return c.reply; };
    // The counter gives each case its own line, "line number 1" to "line number 5", so no case is
    // read as a repeat of the line before it.
    ASSERT_TRUE(prepare(QStringLiteral("line number %1").arg(++n)));
    EXPECT_EQ(state->title(), c.title);
  }
}

// Clearing has to reach the memory and the stored draft alike. A draft left in the store would be
// offered again as unfinished work the next time the screen opens.
TEST_F(PromptStages, ANewEntryClearsEverythingAndTheDraft) {
  make();
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // This makes sure that a draft is stored before newEntry() runs. Without it, the check that the
  // key is gone could pass for an entry that was never kept.
  ASSERT_TRUE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  state->newEntry();
  EXPECT_EQ(state->stage(), Stage::Compose);
  EXPECT_TRUE(state->words().isEmpty());
  EXPECT_FALSE(state->understanding());
  EXPECT_TRUE(state->answers().isEmpty());
  EXPECT_EQ(state->title(), QStringLiteral("New entry"));
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  // A new entry gets a new remote id on its first read.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // The text is the same as in the first entry, so the second id shows that the remote id belongs
  // to the entry and not to the words.
  EXPECT_EQ(json::toQString(reading.reads().back().params["remoteId"]), QStringLiteral("rid-2"));
}

// ---- rounds ----

class PromptRounds : public PromptState {};

// Preparing an unchanged line again must not cost the user the answers already given. They go out
// with the first read, and the compose page names them by their labels.
TEST_F(PromptRounds, TheSameLineFreshSendsEveryAnswerWithTheKeepNote) {
  make();
  // The party text stays "mehta" in each reply, so the context the party answer was given in does
  // not move. The date question keeps the entry open throughout.
  reading.answer = [](const Request&) {
    return reply("ask", {{"kind", "Sales"}, {"partyText", "mehta"},
                         {"questions", Json::array({question("date", "Which day?")})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  // The party is answered although the reply asks for the date. An answer does not have to match
  // the open question to be recorded and sent.
  state->answer(QStringLiteral("party"), QStringLiteral("l-cust"), true, QStringLiteral("Mehta Stores"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && reading.reads().size() == 2; }));
  ASSERT_TRUE(prepare(state->words()));
  // Three reads in total: the first, the one after the answer, and a single one for the repeated
  // line. A changed line would need two here, as the next test shows.
  ASSERT_EQ(reading.reads().size(), 3u);
  EXPECT_EQ(reading.reads().back().answerIds(), QStringList{"party"});
  EXPECT_EQ(state->compose()->keptNote(), QStringLiteral("Your answers are kept: Mehta Stores"));
}

// After the line changes, an old answer may contradict the new words. The bare read shows what the
// new line says by itself; the kept answers are then compared with it, and those whose context
// still matches are sent in a second read.
TEST_F(PromptRounds, AChangedLineIsReadBareThenWithTheAnswersThatStillHold) {
  make();
  reading.answer = [](const Request& r) {
    // The word "yday" tells the new line from the old one. The iso date is the same in both
    // replies, so it is the source going from "today" to "said" that drops the date answer, not a
    // different day. The party is dropped because its text goes from "mehta" to "kiran".
    const bool newLine = json::toQString(r.params["text"]).contains("yday");
    return reply("ask", {{"kind", "Sales"}, {"partyText", newLine ? "kiran" : "mehta"},
                         {"date", {{"iso", "2026-03-31"}, {"source", newLine ? "said" : "today"}}},
                         {"questions", Json::array({question("x", "More?")})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  state->answer(QStringLiteral("party"), QStringLiteral("l-cust"), true, QStringLiteral("Mehta Stores"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // Three answers are given, one for each outcome: the party loses its context, the date is now
  // said by the line itself, and the narration depends on neither and stays. Each starts a round
  // of its own, which is waited for before the next answer.
  state->answer(QStringLiteral("date"), QStringLiteral("2026-03-30"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  state->answer(QStringLiteral("detail.narration.text"), QStringLiteral("for the fair"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // Counting from here makes reads[before] the bare read and reads[before + 1] the one with the
  // kept answers, however many rounds the three answers above took.
  const size_t before = reading.reads().size();
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to kiran yday")));
  const auto reads = reading.reads();
  ASSERT_EQ(reads.size(), before + 2) << "read bare, then with the kept answers";
  EXPECT_TRUE(reads[before].answerIds().isEmpty());
  EXPECT_EQ(reads[before + 1].answerIds(), QStringList{"detail.narration.text"})
      << "the party's context moved and the line says its date";
  // The dropped answers must also leave the state, not just the request; otherwise they would go
  // out again with the next read.
  EXPECT_EQ(state->answers().keys(), QStringList{"detail.narration.text"});
}

Json typeQuestion(Json options) { return question("voucherType", "Which voucher type?", std::move(options)); }
// The id is a parameter because a tax and its rate have a question of their own, such as
// "ledger.tax:CGST:9" next to "ledger.tax:SGST:9".
Json taxQuestion(const char* id, Json options) { return question(id, "Which tax ledger?", std::move(options)); }

// A usual choice is filled in without asking, and the entry is read again with it. The user is
// told about a tax ledger, while the voucher type goes in silently.
TEST_F(PromptRounds, UsualAnswersArePickedTheTypeWithoutAToast) {
  make();
  // The script asks only for what the answers lack, so it becomes ready once both picks have come
  // back. "Sales" is passed with false and just the note "last used for sales", yet it is picked
  // too, whereas the CGST ledger is picked by its true flag.
  reading.answer = [](const Request& r) {
    const Json& a = r.params["answers"];
    Json qs = Json::array();
    if (!a.contains("voucherType"))
      qs.push_back(typeQuestion(Json::array({option("vt-s", "Sales", false, "last used for sales"), option("vt-2", "Sales 2")})));
    if (!a.contains("ledger.tax:CGST:9"))
      qs.push_back(taxQuestion("ledger.tax:CGST:9", Json::array({option("l-cgst", "Output CGST 9%", true), option("l-c2", "CGST old")})));
    if (qs.empty()) return readySale();
    return reply("ask", {{"kind", "Sales"}, {"questions", qs}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // Both picks travel in one round, which makes two reads: one that asks and one that carries the
  // answers. A round for each pick would make three.
  EXPECT_EQ(reading.reads().size(), 2u);
  EXPECT_EQ(state->answers().value("voucherType"), QStringLiteral("vt-s"));
  EXPECT_EQ(state->answers().value("ledger.tax:CGST:9"), QStringLiteral("l-cgst"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Used your usual: Output CGST 9%. You can change it on the entry."));
  // Picks are remembered apart from the user's own answers. Undo relies on this: a pick that is
  // taken back goes into noAutoPick() and is asked from then on.
  EXPECT_TRUE(state->autoPicked().contains("voucherType"));

  // Two usual options, or none: asked.
  reading.answer = [](const Request&) {
    return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({
        taxQuestion("ledger.tax:CGST:9", Json::array({option("a", "A", true), option("b", "B", true)})),
        taxQuestion("ledger.tax:SGST:9", Json::array({option("c", "C"), option("d", "D")}))})}});
  };
  // The picks from the first half are still held here. Without a new entry they could be kept for
  // the same line, and the check for empty answers would not show that nothing was picked this
  // time.
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // Two reads came from the first half, so the third is the single read made here. Nothing was
  // picked, so no further round followed.
  EXPECT_EQ(reading.reads().size(), 3u);
  EXPECT_TRUE(state->answers().isEmpty());
}

// Picking a usual answer leads to another read, which may bring another usual answer. The rounds
// need a limit, or a reply that goes on asking would keep the app reading without end.
TEST_F(PromptRounds, FourLoopsAndSixRequestsAtMost) {
  make();
  // Every reply asks a new tax question with one usual option; the line is changed with a kept answer.
  int n = 0;
  reading.answer = [&](const Request&) {
    // The count goes into the question id, giving T:1, T:2 and so on. Each reply thus holds a
    // question not yet answered, with one usual option, and the limit alone can end the rounds.
    // The constData() pointer lasts until the end of the return statement, so the text must be
    // copied before then.
    ++n;
    return reply("ask", {{"kind", "Sales"}, {"partyText", "mehta"},
                         {"questions", Json::array({taxQuestion(QStringLiteral("ledger.tax:T:%1").arg(n).toUtf8().constData(),
                                                                Json::array({option("l", "Usual", true)}))})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  EXPECT_EQ(reading.reads().size(), 5u) << "the first read and four rounds of picks";
  // A narration holds whatever the line says, so this answer survives the change of line below and
  // makes the second read, the one with kept answers, necessary.
  state->answer(QStringLiteral("detail.narration.text"), QStringLiteral("note"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  const size_t before = reading.reads().size();
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta today")));
  // The six are the bare read of the new line, the read with the kept answers, and four rounds of
  // picks: 1 + 1 + 4.
  EXPECT_EQ(reading.reads().size() - before, 6u);
}

// The question has one option marked usual, which would be picked in an ordinary reply. The
// stagedDraft flag alone holds it back, so the user confirms it by hand: one read and no answers.
TEST_F(PromptRounds, AReadingCheckIsNeverAutoPicked) {
  make();
  reading.answer = [](const Request&) {
    return reply("ask", {{"kind", "Sales"}, {"aiReading", {{"stagedDraft", true}}},
                         {"questions", Json::array({typeQuestion(Json::array({option("vt-s", "Sales", true)}))})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  EXPECT_EQ(reading.reads().size(), 1u);
  EXPECT_TRUE(state->answers().isEmpty());
}

// The first half follows what a new reading does to an open tally preview; the second half shows
// that a stopped round leaves the last finished reading in place.
TEST_F(PromptRounds, AReplyAfterStopChangesNothingAndTallyStaysOnReady) {
  make();
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  state->tapBar(QStringLiteral("voucher.tally"));
  ASSERT_EQ(state->stage(), Stage::Tally);
  ASSERT_TRUE(run(state->understand()));
  EXPECT_EQ(state->stage(), Stage::Tally) << "a ready reply keeps the preview";
  reading.answer = [](const Request&) { return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({question("date", "Day?")})}}); };
  ASSERT_TRUE(run(state->understand()));
  // A question can be answered in review but not in the preview, so an "ask" reply closes the
  // preview, while the ready reply before it did not.
  EXPECT_EQ(state->stage(), Stage::Review);

  reading.held = true;
  reading.answer = [](const Request&) { return readySale("9999"); };
  // The task starts running when it is called, so the state is busy before anyone waits for it. It
  // is kept in a variable because its result is collected after the stop.
  auto round = state->understand();
  ASSERT_TRUE(state->busy());
  state->stopReading();
  // The notice differs from the one for a stopped first read, which says that the words are kept.
  // Here an earlier reading is still on the screen, and it stays.
  EXPECT_EQ(state->compose()->notice(), QStringLiteral("Stopped. Nothing was changed."));
  reading.release();
  // The stopped round still has to finish, and it reports false. Its 9999 sale must not replace
  // the understanding, so the date question from the earlier reading is still the open one.
  EXPECT_FALSE(run(std::move(round)));
  EXPECT_EQ(state->understanding()->question()->id, QStringLiteral("date"));
}

// The wording follows the type of the failure, not its message text. The last case proves it: a
// server error whose message reads "SocketException" must not be reported as a missing connection.
TEST_F(PromptRounds, FailuresAreWordedByTheirKind) {
  make();
  struct Case {
    // A function and not a plain reply, because a case can fail in two ways: by throwing, or by
    // returning a reply that cannot be used, such as one for company co-2 or one with the unknown
    // status "thinking".
    std::function<Json()> fail;
    QString error;
  };
  const Case cases[] = {
      {[]() -> Json { throw TimeoutError(QStringLiteral("late")); },
       "Asha Traders's books took too long to answer. Your line is kept. Tap Try again."},
      {[]() -> Json { throw TransportError(TransportError::Kind::HostNotFound, QStringLiteral("Failed host lookup")); },
       "No internet, so your books could not be read. Your line is kept. Check the internet, then tap Try again."},
      {[]() -> Json { return reply("ready", {}, QStringLiteral("co-2")); },
       "You switched company. Tap Prepare entry again."},
      {[]() -> Json { return reply("thinking"); }, "Something went wrong on our side. Tap Try again."},
      {[]() -> Json { throw HttpStatusError(500, QStringLiteral("SocketException")); },
       "Something went wrong on our side while reading your line. Your line is kept. Try again in a minute."},
  };
  for (const Case& c : cases) {
    reading.answer = [&](const Request&) { return c.fail(); };
    EXPECT_FALSE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
    EXPECT_EQ(state->compose()->error(), c.error);
    // After any of these failures the user is back on compose with the line untouched, which is
    // what makes the "Try again" in the messages possible.
    EXPECT_EQ(state->stage(), Stage::Compose);
    EXPECT_EQ(state->words(), QStringLiteral("sold 20 tin oil to mehta"));
  }
}

TEST_F(PromptRounds, DateTexts) {
  // Today and Yesterday are counted from this clock. At 06:30 UTC the local day is 10 April in
  // time zones from UTC-6 to UTC+14, so the results do not hang on where the test runs.
  clock.setNow(QDateTime(QDate(2026, 4, 10), QTime(6, 30), Qt::UTC));
  // A no-break space keeps the parts of a date from being split over two lines, so the expected
  // texts must carry it too; a plain space looks the same in a failure message but does not match.
  const QChar nb(0x00A0);
  EXPECT_EQ(VoucherPromptScreenState::dateText(QStringLiteral("2026-04-10")), QStringLiteral("Today,") + nb + "10" + nb + "Apr");
  EXPECT_EQ(VoucherPromptScreenState::dateText(QStringLiteral("2026-04-09")), QStringLiteral("Yesterday,") + nb + "9" + nb + "Apr");
  EXPECT_EQ(VoucherPromptScreenState::dateText(QStringLiteral("2026-04-06")), QStringLiteral("6") + nb + "Apr · Mon");
  // The year is added because it is not the clock's year, and passing false leaves out the weekday
  // that the line above shows.
  EXPECT_EQ(VoucherPromptScreenState::dateText(QStringLiteral("2025-11-14"), false),
            QStringLiteral("14") + nb + "Nov" + nb + "2025");
  EXPECT_EQ(VoucherPromptScreenState::dateText(std::nullopt), QStringLiteral("Choose a date"));
  EXPECT_EQ(VoucherPromptScreenState::shortDate(QStringLiteral("2026-04-06")), QStringLiteral("6 Apr"));
}

// ---- answers, edits and undo ----

class PromptAnswers : public PromptState {};

// An answer is recorded before its round starts, so a failed round has to take it back. Otherwise
// the screen would show a choice that the books have never been read with.
TEST_F(PromptAnswers, AFailedRoundPutsTheAnswerBack) {
  make();
  reading.answer = [](const Request&) {
    return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({question("party", "Who?")})}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil")));
  // The script changes after the first reading, so only the answer's round fails. The return type
  // must be written out, since a lambda that just throws would be deduced as returning void.
  reading.answer = [](const Request&) -> Json { throw TimeoutError(QStringLiteral("late")); };
  state->answer(QStringLiteral("party"), QStringLiteral("l-cust"), true, QStringLiteral("Mehta Stores"));
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_FALSE(state->answers().contains("party"));
  // The answer, its place in the order of asking and its label are kept separately, and all three
  // have to go back. An id left in asked() would give the next undo a step with nothing behind it.
  EXPECT_TRUE(state->asked().isEmpty());
  EXPECT_TRUE(state->labels().isEmpty());
}

// Undo works in steps, and a step can hold several answers. Answers sent together by answerMany()
// go back together; the automatic pick made before them is a step of its own.
TEST_F(PromptAnswers, APageIsUndoneAtOnceAndAnUndoneAutoPickIsAskedNext) {
  make();
  // The first read asks for the type and both notes; the type is picked and read again. With all
  // three answered the script still asks for a date, so review stays open and there is something
  // to undo from.
  reading.answer = [](const Request& r) {
    const Json& a = r.params["answers"];
    Json qs = Json::array();
    if (!a.contains("voucherType")) qs.push_back(typeQuestion(Json::array({option("vt-s", "Sales", true)})));
    if (!a.contains("n1")) qs.push_back(question("n1", "One?", Json::array({option("a", "A")}), false));
    if (!a.contains("n2")) qs.push_back(question("n2", "Two?", Json::array({option("b", "B")}), false));
    if (qs.empty()) return reply("ask", {{"kind", "Sales"}, {"questions", Json::array({question("date", "Day?")})}});
    return reply("ask", {{"kind", "Sales"}, {"questions", qs}});
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil")));
  ASSERT_TRUE(state->autoPicked().contains("voucherType"));
  run(state->answerMany({{"n1", "a"}, {"n2", "b"}}, {{"n1", "A"}, {"n2", "B"}}));
  ASSERT_EQ(state->answers().size(), 3);
  state->undoLastAnswer();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  EXPECT_EQ(state->answers().keys(), QStringList{"voucherType"}) << "the page goes back in one step";
  state->undoLastAnswer();
  ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
  // Without this record the reply to the undo round, which offers the same usual option, would
  // have the type picked again at once, and the user could never get to change it.
  EXPECT_TRUE(state->noAutoPick().contains("voucherType"));
  EXPECT_FALSE(state->answers().contains("voucherType")) << "an undone pick is not picked again";
  EXPECT_EQ(state->understanding()->question()->id, QStringLiteral("voucherType"));
}

// An edit is judged by the reading that follows it. If the figure it was meant to move has not
// moved, the answer is taken out again and a warning is shown in place of the success text.
TEST_F(PromptAnswers, EditsThatDoNotTakeAndEditsWithoutTheModel) {
  make();
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // This reads the value that the edit should change. The script returns the same sale each time,
  // so the gross is 2360 before and after, and edit() counts the change as not taken.
  const auto gross = [](const VoucherUnderstanding& r) { return json::toQString(r.totals().value("gross", "")); };
  EXPECT_FALSE(run(state->edit(QStringLiteral("acct.0.amount"), QStringLiteral("5"), QStringLiteral("Amount is 5."),
                               QStringLiteral("totals"), gross)));
  EXPECT_EQ(state->toastText(),
            QStringLiteral("That change did not go through. Tap Change my line and change it there."));
  EXPECT_TRUE(state->toastWarning());
  EXPECT_FALSE(state->answers().contains("acct.0.amount"));
  // Checking for the key as well tells a read that forbids the model from one that just leaves the
  // setting out.
  EXPECT_TRUE(reading.reads().back().params.contains("allowAi"));
  EXPECT_FALSE(reading.reads().back().params["allowAi"].get<bool>());

  // The gross moves from 2360 to 2400 so that the bar has an old total to show as "was". This edit
  // passes no function to compare with, so the ready reply is enough for it to be accepted.
  reading.answer = [](const Request&) { return readySale("2400"); };
  EXPECT_TRUE(run(state->edit(QStringLiteral("detail.narration.text"), QStringLiteral("fair"),
                              QStringLiteral("Note added."), QStringLiteral("narration"))));
  EXPECT_FALSE(reading.reads().back().params["allowAi"].get<bool>()) << "narration-only edits skip the model";
  EXPECT_EQ(state->barWasTotal(), QStringLiteral("was ₹2,360.00"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Note added."));
  EXPECT_TRUE(state->toastHasAction());
  EXPECT_EQ(state->changeLines(), QStringList{"Note added."});
}

// Removing an item edits the user's own line: the stretch it was read from is cut out together
// with the comma or "and" before it, and the shorter line is read again.
TEST_F(PromptAnswers, AnItemLineIsTakenOutWithItsJoiner) {
  make();
  const QString line = QStringLiteral("sold to mehta 20 tin oil @100, 5 box soap @40 and 2 bag rice @900");
  // An item is in the reply only while its source text is still in the line, so the list of items
  // follows the words as they are cut. The third word of the source text becomes the name: "2 bag
  // rice @900" gives "rice", which the toast below uses.
  reading.answer = [](const Request& r) {
    Json items = Json::array();
    const QString text = json::toQString(r.params["text"]);
    for (const char* src : {"20 tin oil @100", "5 box soap @40", "2 bag rice @900"})
      if (text.contains(QLatin1String(src)))
        items.push_back({{"item", {{"name", QString::fromLatin1(src).section(' ', 2, 2).toStdString()}}}, {"sourceText", src}});
    return reply("ready", {{"kind", "Sales"}, {"items", items}});
  };
  state->setWords(line);
  ASSERT_TRUE(run(state->understand(true, std::nullopt, true, false)));
  EXPECT_FALSE(state->canRemove(0)) << "the first line stays";
  ASSERT_TRUE(state->canRemove(2));
  // The last item goes first, which leaves the soap at index 1 for the next removal. Here " and "
  // is the joiner that disappears; for the soap it is the comma.
  run(state->removeLine(2));
  EXPECT_EQ(state->words(), QStringLiteral("sold to mehta 20 tin oil @100, 5 box soap @40"));
  EXPECT_EQ(state->toastText(), QStringLiteral("rice taken out."));
  ASSERT_TRUE(state->canRemove(1));
  run(state->removeLine(1));
  EXPECT_EQ(state->words(), QStringLiteral("sold to mehta 20 tin oil @100"));
  EXPECT_EQ(state->flashKey(), std::optional<QString>(QStringLiteral("totals")));
}

// ---- draft keeping ----

class PromptDraftKeeping : public PromptState {};

// The two limits are tested apart. "sold 20" has 7 characters and is not kept even after 900 ms,
// so length is what stops it; "sold 200" has 8 and is missing at 799 ms but stored at 801 ms.
TEST_F(PromptDraftKeeping, EightCharactersAreKeptAfter800msSevenAreNot) {
  make();
  state->setWords(QStringLiteral("sold 20"));
  pass(900ms);
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  state->setWords(QStringLiteral("sold 200"));
  pass(799ms);
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  pass(2ms);
  ASSERT_TRUE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  // The assertion above stops the test if the key is missing, so the optional text is known to
  // hold a value when it is dereferenced here.
  const Json record = Json::parse(prefs.text(QStringLiteral("voucher_prompt.draft.co-1"))->toStdString());
  EXPECT_EQ(record["text"], "sold 200");
  EXPECT_TRUE(record["answers"].is_object());
  EXPECT_TRUE(record.contains("at"));
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-2")));
}

TEST_F(PromptDraftKeeping, TheDraftCardOffersOnlyThisCompanysEntry) {
  // The records must be in the store before make(), since the draft is looked up when the screen
  // starts. The time in this one cannot be read, which must cost the card its Started line and
  // nothing else.
  prefs.setValue(QStringLiteral("voucher_prompt.draft.co-1"),
                 QStringLiteral(R"({"text":"sold 20 tin oil to mehta","answers":{"party":"l-cust"},"labels":{"party":"Mehta Stores"},)"
                                R"("context":{"party":"party:mehta"},"asked":["party"],"billTotalDraft":"2400","at":"garbage"})"));
  prefs.setValue(QStringLiteral("voucher_prompt.draft.co-2"), QStringLiteral(R"({"text":"other company","at":"2026-04-01T10:00:00.000"})"));
  make();
  ASSERT_TRUE(state->compose()->draftShown());
  EXPECT_EQ(state->compose()->draftText(), QStringLiteral("“sold 20 tin oil to mehta”"));
  EXPECT_TRUE(state->compose()->draftStarted().isEmpty()) << "an 'at' that is no time drops the Started line";

  // "Carry on with it" reads with the kept answers and opens review without the reading stage.
  reading.held = true;
  reading.answer = [](const Request&) { return readySale(); };
  state->resumeDraft();
  EXPECT_EQ(state->stage(), Stage::Compose);
  ASSERT_EQ(reading.reads().size(), 1u);
  // The kept party goes out with the very first read. The line has not changed since it was
  // answered, so no bare read comes before it.
  EXPECT_EQ(reading.reads().front().answerIds(), QStringList{"party"});
  reading.release();
  ASSERT_TRUE(waitUntil([&] { return state->stage() == Stage::Review; }));
  // The total typed before the draft was stored comes back as a request. It still differs from
  // what the reading gives, so queueing stays blocked until it is accepted or dropped.
  EXPECT_EQ(state->barTotalPending(), QStringLiteral("Requested ₹2,400.00 · not accepted yet"));
  EXPECT_FALSE(state->canSend(*state->understanding()));

  // Another company's screen offers its own.
  make(opening(QStringLiteral("co-2")));
  EXPECT_EQ(state->compose()->draftText(), QStringLiteral("“other company”"));
  EXPECT_TRUE(state->compose()->draftStarted().startsWith(QStringLiteral("Started ")));
}

TEST_F(PromptDraftKeeping, TypingFirstHidesTheCardAndAFailingStoreIsSilent) {
  prefs.setValue(QStringLiteral("voucher_prompt.draft.co-1"), QStringLiteral(R"({"text":"kept line"})"));
  // The state is put together by hand because the words must be there before start(), where the
  // draft is looked up. Someone who is already typing should not be interrupted by the card.
  state = std::make_unique<VoucherPromptScreenState>();
  state->setOpening(opening());
  state->setWords(QStringLiteral("x"));
  state->start();
  EXPECT_FALSE(state->compose()->draftShown());

  // Reading, writing and removing all throw, like a store on a failing disk. Losing a draft is
  // acceptable, but none of these errors may reach the user or stop the screen.
  struct Failing final : PreferencesStore {
    std::optional<QVariant> value(const QString&) const override { throw std::runtime_error("disk"); }
    void setValue(const QString&, const QVariant&) override { throw std::runtime_error("disk"); }
    void remove(const QString&) override { throw std::runtime_error("disk"); }
    QStringList keys() const override { return {}; }
  } failing;
  PreferencesStore::setInstance(&failing);
  make();
  state->setWords(QStringLiteral("sold 20 tin oil"));
  // This lets the 800 ms pass so that the delayed write really runs into the failing store;
  // discardDraft() then tries the removal.
  pass(900ms);
  state->discardDraft();
  // The failing store is a local of this test, so the shared pointer has to go back to prefs
  // before the test ends, or it would point at a destroyed object.
  PreferencesStore::setInstance(&prefs);
  EXPECT_FALSE(state->compose()->draftShown());
}

// A draft holds names and amounts from the books of whoever was signed in, so it must not stay
// behind for the next person who signs in on the device.
TEST_F(PromptDraftKeeping, SignOutRemovesTheDrafts) {
  make();
  state->setWords(QStringLiteral("sold 20 tin oil"));
  pass(900ms);
  ASSERT_TRUE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
  testing_support::TempHome home;
  // A failure while the other values are removed is swallowed, but the check below still has to
  // hold. The drafts must therefore be gone even when a different part of the wipe throws.
  try {
    run(SecureStorage::wipeAccountValues());
  } catch (...) {
    // The session secrets may not be there to remove; the keys are what this checks.
  }
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.draft.co-1")));
}

// ---- the bar ----

class PromptBar : public PromptState {};

QStringList labels(const std::vector<PromptBarButton>& row) {
  QStringList out;
  for (const auto& b : row) out << b.label;
  return out;
}

// The bar shortens its buttons step by step as the labels get wider, and stacks them last of all.
// The label width is supplied by the test, so the steps do not depend on installed fonts.
TEST_F(PromptBar, ButtonsByStageAndTheirFitting) {
  make();
  EXPECT_EQ(labels(state->barRow()), QStringList{"Speak"});
  EXPECT_EQ(state->barBelow(), QStringLiteral("or type in the box above"));
  state->setWords(QStringLiteral("s"));
  EXPECT_EQ(labels(state->barRow()), (QStringList{"Speak", "Prepare entry"}));

  // At 340 with nothing measured the two buttons stack.
  state->setLabelWidth([](const QString&, double) { return -1.0; });
  state->setScreenWidth(340);
  EXPECT_TRUE(state->barStacked());
  state->setScreenWidth(390);
  EXPECT_FALSE(state->barStacked());

  // A complete entry: "Tally preview" turns into "Preview", then the queue button loses its arrow.
  auto o = opening();
  o->onPost = [](VoucherUnderstanding) -> QCoro::Task<PromptQueueAcknowledgement> { co_return {}; };
  make(o);
  reading.answer = [](const Request&) { return readySale(); };
  // The state keeps the measuring function beyond this test body, so the width is shared with it
  // and not captured by reference. Changing the number is invisible to the state, hence the
  // refresh() after each change.
  const auto width = std::make_shared<double>(8.0);
  state->setLabelWidth([width](const QString& label, double) { return label.size() * *width; });
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  // At 8 for a character the labels take 13 × 8 = 104 and 12 × 8 = 96, and both fit in full. At
  // 11.5 the long label would need 149.5, so it becomes "Preview" at 80.5.
  EXPECT_EQ(labels(state->barRow()), (QStringList{"Tally preview", "Add to queue"}));
  *width = 11.5;
  state->refresh();
  EXPECT_EQ(labels(state->barRow()), (QStringList{"Preview", "Add to queue"}));
  EXPECT_TRUE(state->barRow()[1].arrow);
  *width = 13;
  state->refresh();
  EXPECT_EQ(labels(state->barRow()), (QStringList{"Preview", "Add to queue"}));
  // At 13 the short labels need 91 and 156. Dropping the arrow makes enough room, so the buttons
  // still stand side by side; at 30 they need 210 and 360, and stacking is what is left.
  EXPECT_FALSE(state->barRow()[1].arrow);
  EXPECT_FALSE(state->barStacked());
  *width = 30;
  state->refresh();
  EXPECT_TRUE(state->barStacked());
}

// Two different things hold back the queue button: a pair of linked entries without a callback
// that can take both, and a bill total that the user asked for but the reading has not accepted.
TEST_F(PromptBar, PairsAndRequestedTotalsBlockQueueing) {
  auto o = opening();
  o->onPost = [](VoucherUnderstanding) -> QCoro::Task<PromptQueueAcknowledgement> { co_return {}; };
  make(o);
  Json pair = readySale();
  pair["entries"] = Json::array({readySale()["payload"], readySale()["payload"]});
  // A sale followed by its receipt comes back as one reply with two linked entries, which must be
  // queued together. That is why the button says "both", and why onPost, which takes a single
  // entry, is not enough.
  reading.answer = [&](const Request&) {
    Json r = readySale();
    r["linkedAs"] = "sale_then_receipt";
    r["entries"] = Json::array({readySale(), reply("ready", {{"kind", "Receipt"}})});
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100 and got cash")));
  ASSERT_GE(state->understanding()->linked().size(), 2u);
  EXPECT_EQ(state->postLabel(*state->understanding()), QStringLiteral("Add both to queue"));
  EXPECT_FALSE(state->canSend(*state->understanding())) << "no onSendEntries";

  reading.answer = [](const Request&) { return readySale("1200.50"); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  const size_t before = reading.reads().size();
  // The totals are compared as amounts, not as text: 1200.5 equals 1200.50. An empty result means
  // there is no error to show, and no read is spent on it.
  EXPECT_EQ(run(state->submitBillTotal(QStringLiteral("1200.5"))), std::nullopt);
  EXPECT_EQ(reading.reads().size(), before) << "the same total typed back reads nothing";
  reading.answer = [](const Request&) {
    Json r = readySale("1200.50");
    r["priceError"] = "Rate would be ₹-3.5 per tin";
    return r;
  };
  // The refusal comes back as the text to show, with the amount rewritten in the books' manner:
  // the minus sign becomes Dr and 3.5 gets its second decimal.
  EXPECT_EQ(run(state->submitBillTotal(QStringLiteral("1300"))),
            std::optional<QString>(QStringLiteral("Rate would be ₹3.50 Dr per tin")));
  EXPECT_EQ(state->barTotalPending(), QStringLiteral("Requested ₹1,300.00 · not accepted yet"));
  EXPECT_FALSE(state->canSend(*state->understanding()));
  // The refused 1300 stays pending and blocks queueing, because the entry would otherwise be
  // queued with a total the user did not want. Keeping the present total drops the request and
  // frees the button.
  state->keepBillTotal();
  EXPECT_TRUE(state->canSend(*state->understanding()));
}

// A toast with an action stays longer, to leave time to use it. The plain one is there at 4999 ms
// and gone at 5001 ms, while the one with undo is still there at 11999 ms.
TEST_F(PromptBar, ToastsLastFiveOrTwelveSeconds) {
  make();
  state->showToast({QStringLiteral("Plain"), nullptr, false});
  pass(4999ms);
  EXPECT_EQ(state->toastText(), QStringLiteral("Plain"));
  pass(2ms);
  EXPECT_TRUE(state->toastText().isEmpty());
  int undone = 0;
  state->showToast({QStringLiteral("With undo"), [&] { ++undone; }, false});
  pass(11999ms);
  EXPECT_EQ(state->toastText(), QStringLiteral("With undo"));
  // Using the action runs it once and closes the toast at once, so it cannot be used again in the
  // time that was left.
  state->toastUndo();
  EXPECT_EQ(undone, 1);
  EXPECT_TRUE(state->toastText().isEmpty());
}

}  // namespace
