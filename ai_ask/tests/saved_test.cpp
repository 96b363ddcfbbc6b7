// Saved questions: the entry rules of fromJson, identity keys, the list rule at 50, favourites across
// companies, period captions, unreadable stored text, and changes close together that both stay.
#include "ai_ask/ai_ask_saved.h"
#include "ai_ask/tests/ask_test_support.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/shared_outcome.h"
#include "platform/preferences_store.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

namespace saved_test {

using namespace ai_ask;
using ai_ask_fixture::spinUntil;

// Json::parse throws on malformed text, so a typing slip in a test table shows as a failed test
// and not as a missing value.
Json j(const char* text) { return Json::parse(text); }

TEST(AiAskSaved, FromJsonRules) {
  struct Case {
    const char* json;
    const char* roundTrip;  // toJson of the entry read, or nullptr for none
  };
  // The fields fall into two groups. A wrong shape in t, q, n or p refuses the entry, as do a
  // blank text, a blank id or a blank name. A wrong shape in c, cn or ts costs that field alone:
  // "ts":17.5 reads as 0, while the digits in "17" read as 17. A null q, n or p counts as absent.
  // The text is trimmed, but ids and names come back with their spaces.
  const QList<Case> cases = {
      {R"({"t":"  Sales  ","ts":5})", R"({"t":"Sales","ts":5})"},
      {R"({"t":"Sales","q":" ledger.statement ","n":{"ledger":" Vardo "},"p":{"kind":"last_month"},"c":"g1","cn":"Co","ts":1})",
       R"({"t":"Sales","q":" ledger.statement ","n":{"ledger":" Vardo "},"p":{"kind":"last_month"},"c":"g1","cn":"Co","ts":1})"},
      {R"({"t":"Sales","n":{"customer":"  "}})", nullptr},
      {R"({"t":"Sales","n":{"customer":4}})", nullptr},
      {R"({"t":"Sales","n":["x"]})", nullptr},
      {R"({"t":"Sales","n":null,"q":null,"p":null})", R"({"t":"Sales","ts":0})"},
      {R"({"t":"Sales","q":"  "})", nullptr},
      {R"({"t":"Sales","q":5})", nullptr},
      {R"({"t":"Sales","p":"last_month"})", nullptr},
      {R"({"t":"   "})", nullptr},
      {R"({"t":7})", nullptr},
      {R"(["t"])", nullptr},
      {R"({"t":"Sales","ts":"17"})", R"({"t":"Sales","ts":17})"},
      {R"({"t":"Sales","ts":17.5})", R"({"t":"Sales","ts":0})"},
      {R"({"t":"Sales","ts":"1714000000000"})", R"({"t":"Sales","ts":1714000000000})"},
      {R"({"t":"Sales","c":"","cn":5,"ts":true})", R"({"t":"Sales","ts":0})"},
  };
  for (const Case& c : cases) {
    const auto q = AiAskSavedQuestion::fromJson(j(c.json));
    if (!c.roundTrip) {
      EXPECT_FALSE(q.has_value()) << c.json;
    } else {
      ASSERT_TRUE(q.has_value()) << c.json;
      // Comparing the dumped text pins more than the values: the keys keep the order t, q, n, p,
      // c, cn, ts, absent fields are left out, and ts is written even when it is 0.
      EXPECT_EQ(q->toJson().dump(), std::string(c.roundTrip)) << c.json;
    }
  }
}

TEST(AiAskSaved, KeysAndFavouriteKeys) {
  // A key is made of parts joined by bars: the company, the mark q, the question id, the names and
  // the period. The name is trimmed and put in lower case for the key, so "  Vardo Lumen " and
  // "vardo lumen" count as the same question.
  const AiAskSavedQuestion menu("Ledger of Vardo", QStringLiteral("ledger.statement"),
                                {{"ledger", "  Vardo Lumen "}}, j(R"({"kind":"last_month"})"), QStringLiteral("g1"));
  EXPECT_EQ(menu.key(), "c=g1|q|ledger.statement|ledger=vardo lumen|p=kind:last_month");
  // Own words have no question id, so the mark is ai and the text itself takes the place of the
  // id, in lower case and with runs of spaces and tabs made one space.
  const AiAskSavedQuestion own("  Sales \t of   LAST month ", std::nullopt, {}, std::nullopt, QStringLiteral("g1"));
  EXPECT_EQ(own.key(), "c=g1|ai|sales of last month");
  // Without a company the key has no c= part. Names and period fields stand in alphabetical order,
  // so kind comes between from and to although the period was written in another order.
  const AiAskSavedQuestion two("x", QStringLiteral("q.id"), {{"item", "B"}, {"customer", "A"}},
                               j(R"({"to":"20240415","kind":"custom","from":"20240401"})"));
  EXPECT_EQ(two.key(), "q|q.id|customer=a|item=b|p=from:20240401,kind:custom,to:20240415");
  const AiAskSavedQuestion bare("Sales", QStringLiteral("sales.dashboard.summary"), {}, std::nullopt,
                                QStringLiteral("g1"), QStringLiteral("Co"));
  // For a menu question without names the favourite key drops the company, so a star set in one
  // company holds in the others. Own words keep the full key, company included.
  EXPECT_EQ(bare.favouriteKey(), "q|sales.dashboard.summary");
  EXPECT_EQ(own.favouriteKey(), own.key());
  // The favourite copy drops the company name and takes the given time as its saved time.
  EXPECT_FALSE(bare.asFavourite(9).companyName().has_value());
  EXPECT_EQ(bare.asFavourite(9).savedAt(), 9);
}

TEST(AiAskSaved, PushFrontKeepsFifty) {
  AiAskSavedList list;
  // Fills the list exactly to its limit, q0 to q49, so that the next entry has to push one out.
  for (int i = 0; i < 50; ++i) list.append(AiAskSavedQuestion(QStringLiteral("q%1").arg(i)));
  const AiAskSavedList out = aiAskPushFront(list, AiAskSavedQuestion("new"));
  ASSERT_EQ(out.size(), 50);
  EXPECT_EQ(out.first().text(), "new");
  // The new entry takes the front and q49 falls off the end, which leaves q48 last.
  EXPECT_EQ(out.last().text(), "q48");
  const AiAskSavedList again = aiAskPushFront(out, AiAskSavedQuestion("Q10 "));  // same key as "q10"
  // The older q10 is removed before the limit is applied: 50 less one plus one is 50, so no other
  // entry is lost. The newest wording is the one that stays, including its final space.
  EXPECT_EQ(again.size(), 50);
  EXPECT_EQ(again.first().text(), "Q10 ");
  EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const AiAskSavedQuestion& q) { return q.text() == "q10"; }), 0);
}

TEST(AiAskSaved, Captions) {
  // A month may be text or a number, but its last two digits must be 01 to 12, while n must be a
  // number. A date of eight digits is turned round, so 20240405 gives 05-04-2024, and another date
  // text is shown as it stands. The cases with a line feed matter because $ in PCRE2 also matches
  // before a final line feed. An unknown or malformed kind gives no caption.
  const QList<QPair<const char*, std::optional<QString>>> cases = {
      {R"({"kind":"month","month":"202404"})", QString("Apr 2024")},
      {R"({"kind":"month","month":202412})", QString("Dec 2024")},
      {R"({"kind":"month","month":"202413"})", std::nullopt},
      {R"({"kind":"month","month":"202400"})", std::nullopt},
      {R"({"kind":"last_n_days","n":30})", QString("last 30 days")},
      {R"({"kind":"last_n_days","n":"30"})", std::nullopt},
      {R"({"kind":"as_on","date":"20240405"})", QString("as on 05-04-2024")},
      {R"({"kind":"as_on","date":"2024-04-05"})", QString("as on 2024-04-05")},
      // A final line feed is not part of a date, nor of a period name.
      {R"({"kind":"as_on","date":"20240405\n"})", QString("as on 20240405\n")},
      {R"({"kind":"this_week\n"})", std::nullopt},
      {R"({"kind":"as_on"})", std::nullopt},
      {R"({"kind":"custom","from":"20240401","to":"20240415"})", QString("01-04-2024 to 15-04-2024")},
      {R"({"kind":"this_fy"})", QString("this financial year")},
      {R"({"kind":"last_fy"})", QString("last financial year")},
      {R"({"kind":"this_week"})", QString("this week")},
      {R"({"kind":"Last-Week"})", std::nullopt},
      {R"({"kind":5})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& [period, caption] : cases) EXPECT_EQ(aiAskPeriodCaption(j(period)), caption) << period;
  EXPECT_EQ(aiAskPeriodCaption(std::nullopt), std::nullopt);
}

// A store that fails on demand.
class FlakyStore final : public PreferencesStore {
 public:
  // The exception leaves before inner is touched, so a failed read or write changes nothing in the
  // stored data.
  std::optional<QVariant> value(const QString& key) const override {
    if (failReads) throw std::runtime_error("store unreachable");
    return inner.value(key);
  }
  void setValue(const QString& key, const QVariant& v) override {
    if (failWrites) throw std::runtime_error("disk full");
    inner.setValue(key, v);
  }
  void remove(const QString& key) override { inner.remove(key); }
  QStringList keys() const override { return inner.keys(); }
  // Public, so that a test can plant raw text directly and get round the two failure switches.
  MemoryPreferencesStore inner;
  bool failReads = false;
  bool failWrites = false;
};

TEST(AiAskSaved, StoreListsAcrossCompaniesAndFailures) {
  FakeClock clock;
  ScopedClock scoped(clock);
  FlakyStore prefs;
  const AiAskSavedStore store(prefs);
  // The two wordings differ in capitals and spacing and so have the same key. The second replaces
  // the first, and one entry with the later wording remains.
  waitForTask(store.addRecent("A", AiAskSavedQuestion("Sales  of last month")));
  const auto recentA = waitForTask(store.addRecent("A", AiAskSavedQuestion("sales of LAST month")));
  ASSERT_EQ(recentA.size(), 1);
  EXPECT_EQ(recentA[0].text(), "sales of LAST month");
  // The question was built without a company; addRecent put in the one it was called with.
  EXPECT_EQ(recentA[0].companyGuid(), "A");
  const AiAskSavedQuestion menu("Sales", QStringLiteral("sales.dashboard.summary"));
  waitForTask(store.addRecent("A", menu));
  // Each company has its own recent list, so the same menu question is the second entry for A and
  // the first for B.
  waitForTask(store.addRecent("B", menu));
  EXPECT_EQ(waitForTask(store.recent("A")).size(), 2);
  EXPECT_EQ(waitForTask(store.recent("B")).size(), 1);

  // A menu question without names is one favourite for every company; own words are one per company.
  EXPECT_EQ(waitForTask(store.toggleFavourite(menu.copyWith({.companyGuid = QString("A")}))).size(), 1);
  // The stored favourite carries no company, which is why the toggle from company B on the next
  // line finds it and takes it away.
  EXPECT_EQ(waitForTask(store.favourites())[0].companyGuid(), std::nullopt);
  EXPECT_EQ(waitForTask(store.toggleFavourite(menu.copyWith({.companyGuid = QString("B")}))).size(), 0);
  const AiAskSavedQuestion own("why did sales fall");
  waitForTask(store.toggleFavourite(own.copyWith({.companyGuid = QString("A")})));
  // Own words keep the company in their key, so the toggle from B adds a second favourite and does
  // not remove the one of A. The newer stands first.
  const auto favs = waitForTask(store.toggleFavourite(own.copyWith({.companyGuid = QString("B")})));
  ASSERT_EQ(favs.size(), 2);
  EXPECT_EQ(favs[0].companyGuid(), "B");
  // The saved time comes from the clock that scoped installed, in milliseconds, which is what
  // makes an exact comparison possible.
  EXPECT_EQ(favs[0].savedAt(), clock.nowUtc().toMSecsSinceEpoch());

  waitForTask(store.clearRecent("A"));
  EXPECT_TRUE(waitForTask(store.recent("A")).isEmpty());

  vlog::Capture log;
  // The array breaks off after a readable entry. The text is parsed as a whole, so that entry is
  // lost too, and the caller gets an empty list and a log line, not an exception.
  prefs.inner.setValue(AiAskSavedStore::recentKey("C"), QStringLiteral("[{\"t\":\"ok\"}, oops"));
  EXPECT_TRUE(waitForTask(store.recent("C")).isEmpty());
  EXPECT_TRUE(log.contains("[AI-ASK] saved questions could not be read: "));
  prefs.inner.setValue(AiAskSavedStore::recentKey("D"), QStringLiteral("{\"t\":\"ok\"}"));
  EXPECT_TRUE(waitForTask(store.recent("D")).isEmpty());  // not an array
  prefs.inner.setValue(AiAskSavedStore::recentKey("E"), QStringLiteral("[{\"t\":\"ok\"},{\"t\":\" \"},5]"));
  EXPECT_EQ(waitForTask(store.recent("E")).size(), 1);  // bad entries dropped one by one

  // The log already holds a line about unreadable questions. Clearing it makes the checks below
  // depend on what happens from here on.
  log.clear();
  prefs.failWrites = true;
  const auto inMemory = waitForTask(store.addRecent("E", AiAskSavedQuestion("new one")));
  // The write failed, yet the caller still gets the list as it would have been: the one good entry
  // of E plus the new one.
  EXPECT_EQ(inMemory.size(), 2);
  EXPECT_TRUE(log.contains("[AI-ASK] saved questions could not be written: disk full"));
  prefs.failWrites = false;
  // Two favourites are in the store at this point, so the empty answer below comes from the failed
  // read.
  prefs.failReads = true;
  EXPECT_TRUE(waitForTask(store.favourites()).isEmpty());
  EXPECT_TRUE(log.contains("[AI-ASK] saved questions could not be read: store unreachable"));
}

// If the changes did not wait for one another, each would read the list as it was before and the
// last write would drop the other entry. Both lists are tested, each with two changes started back
// to back.
TEST(AiAskSaved, OverlappingStarsKeepBoth) {
  FakeClock clock;
  ScopedClock scoped(clock);
  MemoryPreferencesStore prefs;
  const AiAskSavedStore store(prefs);
  // start sets the change going and returns at once, so the four are under way before one of them
  // is waited for.
  const auto a = SharedOutcome<AiAskSavedList>::start(store.toggleFavourite(AiAskSavedQuestion("first question")));
  const auto b = SharedOutcome<AiAskSavedList>::start(store.toggleFavourite(AiAskSavedQuestion("second question")));
  const auto r1 = SharedOutcome<AiAskSavedList>::start(store.addRecent("A", AiAskSavedQuestion("asked one")));
  const auto r2 = SharedOutcome<AiAskSavedList>::start(store.addRecent("A", AiAskSavedQuestion("asked two")));
  // The lists are read back after all four have ended; reading earlier would make the result
  // depend on timing.
  ASSERT_TRUE(spinUntil([&] { return a.done() && b.done() && r1.done() && r2.done(); }));
  const auto favs = waitForTask(store.favourites());
  ASSERT_EQ(favs.size(), 2);
  // The later start comes first, so the changes were applied in the order they were started.
  EXPECT_EQ(favs[0].text(), "second question");
  EXPECT_EQ(favs[1].text(), "first question");
  const auto recent = waitForTask(store.recent("A"));
  ASSERT_EQ(recent.size(), 2);
  EXPECT_EQ(recent[0].text(), "asked two");
  EXPECT_EQ(waitForTask(r2.get()).size(), 2);  // each change read what the one before wrote
}

}  // namespace saved_test
