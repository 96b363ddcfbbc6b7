// The translator with a scripted send on a fake clock: batching in the 40 ms window, pieces of 40 sent one
// after another, one entry per key, what is cached and what is asked again; and the translated text
// view's decisions.
#include "ai_ask/ai_ask_translate.h"
#include "ai_ask/tests/ask_test_support.h"
#include "core/clock.h"
#include "core/latch.h"
#include "core/shared_outcome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <stdexcept>

namespace translate_test {

using namespace ai_ask;
using ai_ask_fixture::spinUntil;

// Every English word of a template in Devanagari, markers kept.
QString hindiOf(const QString& templ) {
  QString out = templ;
  out.replace(QRegularExpression(QStringLiteral("(?<!\u27E6)[A-Za-z]+")), QStringLiteral("\u092C\u093F\u0915\u094D\u0930\u0940"));
  return out;
}

// A send the test answers by hand: each request waits until release() and then answers by `answer`.
struct ScriptedSend {
  struct Request {
    QString lang;
    QStringList texts;
    // Shared by the test, which fires it, and the waiting coroutine, so neither has to outlive the
    // other.
    std::shared_ptr<Latch> go = std::make_shared<Latch>();
  };
  // One entry for each call of the send, in call order; the tests read its size as the number of
  // requests that went out.
  QList<std::shared_ptr<Request>> requests;
  std::function<QList<std::optional<QString>>(const QStringList&)> answer = [](const QStringList& texts) {
    QList<std::optional<QString>> out;
    for (const QString& t : texts) out.append(hindiOf(t));
    return out;
  };
  // Read after the latch opens, so a test may set it at any time before it releases the request.
  bool fail = false;

  // The arguments are taken by value, so they live in the coroutine across the wait. The captured
  // pointer is used again after it, so this object must outlive every request it has started.
  AiAskTranslateSend send() {
    return [this](QString lang, QStringList texts) -> QCoro::Task<QList<std::optional<QString>>> {
      auto r = std::make_shared<Request>();
      r->lang = lang;
      r->texts = texts;
      // Recorded before the wait, so a test can look at a request that has no answer yet.
      requests.append(r);
      co_await waitFor(r->go);
      if (fail) throw std::runtime_error("offline");
      co_return answer(texts);
    };
  }
  // Fires the latches of earlier, already answered requests again as well, which several tests
  // rely on when they call this once per round.
  void releaseAll() {
    for (auto& r : requests) r->go->fire();
  }
};

class TranslatorTest : public ::testing::Test {
 protected:
  // With automatic advance off, time stands still until window() moves it, so a batch can't leave
  // early.
  void SetUp() override { clock.setAutoAdvance(false); }
  SharedOutcome<QString> ask(const QString& text, const QString& lang = QStringLiteral("hi"),
                             QStringList names = {}) {
    return SharedOutcome<QString>::start(translator.translate(text, lang, names));
  }
  // Uses EXPECT_TRUE because the ASSERT macros of GoogleTest can't be used in a function that
  // returns a value.
  QString result(const SharedOutcome<QString>& o) {
    EXPECT_TRUE(spinUntil([&] { return o.done(); }));
    return waitForTask(o.get());
  }
  // The first pass over the event loop lets the asked texts reach their sleep before time moves;
  // the second lets the woken batch run on to the send.
  void window() {
    QCoreApplication::processEvents();
    clock.advance(AiAskTranslator::kWindow);
    QCoreApplication::processEvents();
  }
  // Members are destroyed in reverse order, so the translator goes first, while the script its
  // send points to and the clock still exist. Keep this order.
  FakeClock clock;
  ScopedClock scoped{clock};
  ScriptedSend script;
  AiAskTranslator translator{script.send()};
};

TEST_F(TranslatorTest, FortyFiveTextsGoAsFortyThenFive) {
  QList<SharedOutcome<QString>> outs;
  // Forty-five distinct templates: words only, no figures.
  auto word = [](int i) { return QString(QChar(u'a' + i % 26)) + QChar(u'a' + i / 26); };
  // The two letters are i % 26 and i / 26: 0 gives "aa", 40 gives "ob" and 44 gives "sb". No two
  // texts are equal, so none of the 45 is merged with another.
  for (int i = 0; i < 45; ++i) outs.append(ask(QStringLiteral("Sales of %1 rose").arg(word(i))));
  EXPECT_TRUE(script.requests.isEmpty());  // nothing before the window ends
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  EXPECT_EQ(script.requests[0]->texts.size(), 40);
  // Gives a second request the chance to appear, so that the count below means something.
  QCoreApplication::processEvents();
  EXPECT_EQ(script.requests.size(), 1);  // the second piece waits for the first answer
  script.requests[0]->go->fire();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 2; }));
  EXPECT_EQ(script.requests[1]->texts.size(), 5);
  EXPECT_EQ(script.requests[1]->texts[0], QStringLiteral("Sales of ob rose"));
  script.requests[1]->go->fire();
  EXPECT_EQ(result(outs[44]), hindiOf("Sales of sb rose"));
  EXPECT_EQ(result(outs[0]), hindiOf("Sales of aa rose"));
  // One sleep in all: the second piece follows the first answer without a window of its own.
  EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{AiAskTranslator::kWindow}));
}

TEST_F(TranslatorTest, OneKeyOneEntryAnsweringBoth) {
  const auto a = ask(QStringLiteral("Sales fell in the month"));
  const auto b = ask(QStringLiteral("Sales fell in the month"));
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  EXPECT_EQ(script.requests[0]->texts, QStringList{"Sales fell in the month"});
  script.releaseAll();
  EXPECT_EQ(result(a), hindiOf("Sales fell in the month"));
  EXPECT_EQ(result(b), result(a));
  // Cached: answered without a new request.
  EXPECT_EQ(result(ask(QStringLiteral("Sales fell in the month"))), result(a));
  // The third ask also finished without a call to window(), so a cached answer doesn't wait for
  // the clock.
  EXPECT_EQ(script.requests.size(), 1);
}

// A batch still waiting for its window when the screen's translator goes is never sent: the send may hold
// what the screen held, and nobody is left to show the answer. The text waiting on it stays English.
TEST_F(TranslatorTest, ABatchWaitingWhenTheTranslatorGoesIsNotSent) {
  auto gone = std::make_unique<AiAskTranslator>(script.send());
  const auto a = SharedOutcome<QString>::start(gone->translate(QStringLiteral("Sales fell"), QStringLiteral("hi"), {}));
  // Destroyed before window() moves the clock, so the batch is still asleep at this point.
  gone.reset();
  window();
  ASSERT_TRUE(spinUntil([&] { return a.done(); }));
  EXPECT_EQ(result(a), QStringLiteral("Sales fell"));
  EXPECT_TRUE(script.requests.isEmpty());
  // The fixture's own translator still sends.
  const auto b = ask(QStringLiteral("Sales fell"));
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  script.releaseAll();
  EXPECT_EQ(result(b), hindiOf("Sales fell"));
}

TEST_F(TranslatorTest, ShortReplyOrFailureStaysEnglishAndIsAskedAgain) {
  script.answer = [](const QStringList& texts) {
    QList<std::optional<QString>> out;
    // Starts at 1, so two texts get one answer. With a reply of the wrong length the translator
    // can't tell which text was left out, and both stay English.
    for (qsizetype i = 1; i < texts.size(); ++i) out.append(hindiOf(texts[i]));
    return out;
  };
  const auto a = ask(QStringLiteral("Sales fell"));
  const auto b = ask(QStringLiteral("Dues grew"));
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  script.releaseAll();
  EXPECT_EQ(result(a), "Sales fell");
  EXPECT_EQ(result(b), "Dues grew");
  // The send now throws; the caller must still get the English text and no exception.
  script.fail = true;
  const auto c = ask(QStringLiteral("Sales fell"));
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 2; }));
  script.releaseAll();
  EXPECT_EQ(result(c), "Sales fell");
  script.fail = false;
  // A fresh ScriptedSend supplies the default answer again.
  script.answer = ScriptedSend().answer;
  const auto d = ask(QStringLiteral("Sales fell"));
  window();
  // The third request for the same text shows that neither the short reply nor the failure was
  // cached.
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 3; }));
  script.releaseAll();
  EXPECT_EQ(result(d), hindiOf("Sales fell"));
}

// Unlike a short reply, these replies have one entry per text, so a missing translation or one
// that fails the check counts as the final answer for its key.
TEST_F(TranslatorTest, NoneAndFailedChecksAreCachedAndNeverAskedAgain) {
  script.answer = [](const QStringList& texts) {
    QList<std::optional<QString>> out;
    for (const QString& t : texts)
      out.append(t.startsWith("Sales") ? std::nullopt : std::optional<QString>("still English " + t));
    return out;
  };
  const auto a = ask(QStringLiteral("Sales fell"));
  const auto b = ask(QStringLiteral("Dues grew"));
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  script.releaseAll();
  EXPECT_EQ(result(a), "Sales fell");
  EXPECT_EQ(result(b), "Dues grew");  // fails the script check
  EXPECT_EQ(result(ask(QStringLiteral("Sales fell"))), "Sales fell");
  EXPECT_EQ(result(ask(QStringLiteral("Dues grew"))), "Dues grew");
  // Would send a batch if one of the two repeated asks had queued its text.
  window();
  QCoreApplication::processEvents();
  EXPECT_EQ(script.requests.size(), 1);
}

TEST_F(TranslatorTest, SendsNothingForEnglishMarkersOrValuesAlone) {
  const QList<QPair<QString, QString>> cases = {
      {"Sales fell", "en"}, {"Sales \u27E6A0\u27E7 fell", "hi"}, {"\u20B91,20,000", "hi"}, {"   ", "hi"},
      {"Sales In March 2024", "hi"}};
  // No window() comes before result(), so each case must settle while the clock stands still, and
  // with its own text unchanged.
  for (const auto& [text, lang] : cases) EXPECT_EQ(result(ask(text, lang)), text);
  window();
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.requests.isEmpty());
}

TEST(AiAskTextView, WhichViewAndNotify) {
  // The sends are empty because nothing is translated here; the two objects serve to tell one
  // translator from another.
  AiAskTranslator t1{AiAskTranslateSend{}}, t2{AiAskTranslateSend{}};
  const AiAskLanguageScopeValue hi{"hi", &t1, {"A", "B"}};
  EXPECT_FALSE(aiAskUsesTranslatedView(std::nullopt, "Sales", false));
  EXPECT_FALSE(aiAskUsesTranslatedView(AiAskLanguageScopeValue{"en", &t1, {}}, "Sales", false));
  EXPECT_FALSE(aiAskUsesTranslatedView(hi, "  ", false));
  EXPECT_TRUE(aiAskUsesTranslatedView(hi, "Sales", false));
  EXPECT_FALSE(aiAskUsesTranslatedView(hi, "Sales", true));  // a model text is left alone for hi and gu
  EXPECT_TRUE(aiAskUsesTranslatedView(AiAskLanguageScopeValue{"hi-Latn", &t1, {}}, "Sales", true));
  EXPECT_FALSE(aiAskUsesTranslatedView(AiAskLanguageScopeValue{"gu", &t1, {}}, "Sales", true));

  EXPECT_FALSE((AiAskLanguageScopeValue{"hi", &t1, {"A", "B"}}).updateShouldNotify(hi));
  // One name "A B" differs from the two names "A" and "B", so the lists must not be compared as
  // joined text.
  EXPECT_TRUE((AiAskLanguageScopeValue{"hi", &t1, {"A B"}}).updateShouldNotify(hi));
  EXPECT_TRUE((AiAskLanguageScopeValue{"hi", &t2, {"A", "B"}}).updateShouldNotify(hi));
  EXPECT_TRUE((AiAskLanguageScopeValue{"gu", &t1, {"A", "B"}}).updateShouldNotify(hi));
}

TEST_F(TranslatorTest, ViewDropsALateResultAndKeepsOnlyWhatIsUnchanged) {
  AiAskTranslatedText view;
  const AiAskLanguageScopeValue scope{"hi", &translator, {}};
  view.update("Sales fell", scope);
  view.setVisible(true);
  EXPECT_EQ(view.shown(), "Sales fell");
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 1; }));
  // The first request is still held, so its answer arrives when the view already wants another
  // text.
  view.update("Dues grew", scope);  // changed while in flight
  script.releaseAll();
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 2; }));
  script.releaseAll();
  ASSERT_TRUE(spinUntil([&] { return view.translated(); }));
  EXPECT_EQ(view.shown(), hindiOf("Dues grew"));
  view.update("Dues grew", AiAskLanguageScopeValue{"hi", &translator, {}});
  EXPECT_TRUE(view.translated());  // nothing changed: kept
  // Names are part of what is asked: "Dues" is now a name and is sent as a marker, so the earlier
  // translation no longer fits.
  view.update("Dues grew", AiAskLanguageScopeValue{"hi", &translator, {"Dues"}});
  EXPECT_FALSE(view.translated());  // new names: English again, asked again
  EXPECT_EQ(view.shown(), "Dues grew");
  window();
  ASSERT_TRUE(spinUntil([&] { return script.requests.size() == 3; }));
  script.releaseAll();
  ASSERT_TRUE(spinUntil([&] { return view.translated(); }));
  EXPECT_EQ(script.requests[2]->texts, QStringList{"\u27E6N0\u27E7 grew"});
  // The marker comes back untouched in the reply, and the view puts the name "Dues" in its place.
  EXPECT_EQ(view.shown(), hindiOf("\u27E6N0\u27E7 grew").replace("\u27E6N0\u27E7", "Dues"));
}

}  // namespace translate_test
