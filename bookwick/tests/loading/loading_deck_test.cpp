// The deck over scripted sources: which message it lends, to whom, once; what it records as read and where;
// and the catalogue that ships with the app.
#include "core/clock.h"
#include "core/value_notifier.h"
#include "kits/loading/loading_message_deck.h"
#include "platform/secure_store.h"
#include "tests/loading/loading_test_support.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace loading_deck_test {

using loading_test::catalogueOf;
using loading_test::evergreen;
using loading_test::personalFact;
using loading_test::ScriptedSources;
using testing_support::run;

// The default user of prepared() and seenIn() spells out the same text, so change them together.
const QString kUser = QStringLiteral("ravi@shop.in");
const QString kGuid = QStringLiteral("guid-1");
// Days written as yyyyMMdd; the reservations in these tests pass this one period.
const QString kFrom = QStringLiteral("20250401");
const QString kTo = QStringLiteral("20260331");

// GoogleTest builds a new fixture for each test, so the clock and the scripted sources start
// afresh each time.
class DeckTest : public ::testing::Test {
 protected:
  // Time stands still unless a test moves it, which the test of an expiry equal to now relies on.
  DeckTest() { clock.setAutoAdvance(false); }
  // These notifiers are reached through static calls and outlive the fixture, so a workspace or
  // company chosen by one test would otherwise still be selected in the next.
  void TearDown() override {
    SecureStorage::selectedAccountIdNotifier().set(std::nullopt);
    SecureStorage::selectedCompanyGuidNotifier().set(std::nullopt);
  }

  // Runs the reservation to its end before returning, so it cannot show two overlapping ones; the
  // test for that launches its own coroutines.
  LoadingLeaseHandle reserve(LoadingMessageDeck& deck, PreparedLoadingHandle prepared = nullptr,
                             const QString& topic = QStringLiteral("sales")) {
    return run(deck.reserve(kGuid, kFrom, kTo, std::move(prepared), topic));
  }
  // Gives a missing lease a readable name, so a failed comparison prints an id or "none" and a
  // null lease is not dereferenced.
  static QString idOf(const LoadingLeaseHandle& lease) { return lease ? lease->message().id() : QStringLiteral("none"); }
  // The set is stamped with the session current at this call. A workspace, company or session
  // change made afterwards therefore leaves it out of date.
  PreparedLoadingHandle prepared(Json messages, const QString& user = QStringLiteral("ravi@shop.in")) {
    return PreparedLoadingMessages::fromJson(Json{{"user_key", json::toStd(user)}, {"messages", std::move(messages)}},
                                             PreparedLoadingMessages::currentSession());
  }
  // An absent key and an empty list both come back empty; a test that cares about the difference
  // looks at the store's keys.
  QStringList seenIn(const PreferencesStore& prefs, const QString& user = QStringLiteral("ravi@shop.in")) {
    const auto v = prefs.value(LoadingMessageDeck::historyKey(user));
    return v ? v->toStringList() : QStringList();
  }

  // 1 April 2026, 12:00 in India.
  FakeClock clock{QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC)};
  // Declared after the clock it refers to, so it is destroyed first.
  ScopedClock scopedClock{clock};
  ScriptedSources src;
};

// The first user is ten bytes, one more than three groups of three, hence the two padding signs;
// the second is nine and needs none. Between them the results hold "_" and "-", the two characters
// in which the URL-safe alphabet differs from the plain one.
TEST_F(DeckTest, TheHistoryKeyIsThePaddedUrlSafeBase64OfTheUserAndIdsAreStoredAsDigests) {
  EXPECT_EQ(LoadingMessageDeck::historyKey(QStringLiteral("ab?>~@x.in")), "final.loading.seen.v1.YWI_Pn5AeC5pbg==");
  EXPECT_EQ(LoadingMessageDeck::historyKey(QStringLiteral("~~~?@x.in")), "final.loading.seen.v1.fn5-P0B4Lmlu");
  // Pinned because stored histories hold these digests: with another digest, ids already recorded
  // would no longer match and read messages would be offered again.
  EXPECT_EQ(LoadingMessageDeck::seenId(QStringLiteral("feature.home_search")),
            "c4589b050328078c19e2d11d6090e7ec91cb30e6cb73a949cf70f4e7f7c105ae");
}

TEST_F(DeckTest, ACatalogueWithAPersonalMessageOrARepeatedIdIsRefusedWholeAndReadAgainNextTime) {
  // Each list also holds a valid tip.one, so a reader that merely skipped the bad entry would
  // still lend something and fail the test.
  const std::vector<std::pair<const char*, Json>> bad = {
      {"a book fact", Json::array({evergreen("tip.one"), personalFact("f", "guid-1", "2026-05-01T00:00:00Z")})},
      {"a repeated id", Json::array({evergreen("tip.one"), evergreen("tip.two"), evergreen("tip.one", "practice")})},
  };
  for (const auto& [name, messages] : bad) {
    SCOPED_TRACE(name);
    try {
      // Called directly, the reader throws; through the deck, the same bytes only lead to a null
      // lease, as checked below.
      LoadingMessageDeck::readCatalogue(catalogueOf(messages));
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Invalid evergreen bank");
    }
    ScriptedSources s;
    s.catalogue = catalogueOf(messages);
    LoadingMessageDeck deck(s.sources());
    EXPECT_EQ(reserve(deck), nullptr);
    EXPECT_EQ(reserve(deck), nullptr);
    EXPECT_EQ(s.catalogueReads, 2) << "a refused catalogue is not kept";
    // Changed behind the same deck, which picks it up because the two refusals left nothing
    // cached.
    s.catalogue = catalogueOf(Json::array({evergreen("tip.one")}));
    EXPECT_EQ(idOf(reserve(deck)), "tip.one");
    EXPECT_EQ(s.catalogueReads, 3);
    // The handle from the earlier call was a temporary and is already gone. Dropping a handle does
    // not give the message back; release() does.
    EXPECT_EQ(idOf(reserve(deck)), "none") << "tip.one is lent out";
    EXPECT_EQ(s.catalogueReads, 3) << "a good catalogue is read once";
  }
  // In order: broken JSON, a list at the top, messages that are not a list, and a message that is
  // not an object.
  for (const QByteArray& unreadable : {QByteArray("{\"messages\": [}"), QByteArray("[]"), QByteArray("{\"messages\": {}}"),
                                       QByteArray("{\"messages\": [\"tip\"]}")}) {
    ScriptedSources s;
    s.catalogue = unreadable;
    LoadingMessageDeck deck(s.sources());
    EXPECT_EQ(reserve(deck), nullptr) << unreadable.toStdString();
  }
}

TEST_F(DeckTest, PersonalBeforeTopicBeforeAny) {
  // The pick takes the last of its pool, so each row also shows that the pool is not a wider one.
  src.catalogue = catalogueOf(Json::array({evergreen("tip.sales", "practice", {"sales", "search"}), evergreen("tip.any")}));
  const Json fact = personalFact("fact.mine", "guid-1", "2026-05-01T00:00:00Z");
  // Its company differs from the one passed to reserve, so it must not count as a personal message
  // there.
  const Json otherCompany = personalFact("fact.other", "guid-9", "2026-05-01T00:00:00Z");
  struct Row {
    const char* name;
    Json preparedMessages;  // null: no set
    const char* topic;
    const char* expected;
  };
  // In the second row an unnarrowed catalogue would end in tip.any, so getting tip.sales shows
  // that the topic was applied.
  const std::vector<Row> table = {
      {"a personal message whatever the topic", Json::array({evergreen("set.tip"), fact}), "vouchers", "fact.mine"},
      {"the topic's message without a personal one", Json::array({otherCompany}), "sales", "tip.sales"},
      {"a set's message for the topic counts like the catalogue's",
       Json::array({evergreen("set.tip", "feature", {"vouchers"})}), "vouchers", "set.tip"},
      {"any message when none is for the topic", nullptr, "supplier", "tip.any"},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    ScriptedSources s;
    s.catalogue = src.catalogue;
    // Far beyond any pool here, which makes the pick land on the last entry.
    s.pickIndex = 99;
    // A new deck for each row, since a message lent in one row would be missing from the next.
    LoadingMessageDeck deck(s.sources());
    const auto set = r.preparedMessages.is_null() ? nullptr : prepared(r.preparedMessages);
    EXPECT_EQ(idOf(reserve(deck, set, QString::fromUtf8(r.topic))), r.expected);
  }
  // With every message of the topic lent out, any eligible message serves.
  ScriptedSources s;
  s.catalogue = src.catalogue;
  LoadingMessageDeck deck(s.sources());
  // The default topic is sales: tip.sales goes first, tip.any serves once the topic is used up,
  // and then nothing is left.
  EXPECT_EQ(idOf(reserve(deck)), "tip.sales");
  EXPECT_EQ(idOf(reserve(deck)), "tip.any");
  EXPECT_EQ(reserve(deck), nullptr);
}

// The fact expires at 06:30 UTC, exactly where the clock stands, so a check that refused only
// times past the expiry would still lend it.
TEST_F(DeckTest, AnExpiredPersonalMessageGivesWayAndAnExpiryEqualToNowIsExpired) {
  LoadingMessageDeck deck(src.sources());
  const auto set = prepared(Json::array({personalFact("fact.now", "guid-1", "2026-04-01T06:30:00Z")}));
  // Without this, a set that failed to parse would also end in tip.one and the test would pass for
  // the wrong reason.
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(idOf(reserve(deck, set)), "tip.one");
}

TEST_F(DeckTest, TwoReservationsOfOneEligibleMessageGiveOneLeaseUntilItIsReleased) {
  // Holds the first reservation inside its user read, so the second starts while the first is
  // unfinished.
  src.userGate = std::make_shared<Latch>();
  LoadingMessageDeck deck(src.sources());
  std::vector<LoadingLeaseHandle> got(2);
  bool done[2] = {false, false};
  // The deck and results are passed as reference parameters, not captured: the lambda is a
  // temporary that is gone after this statement, while the coroutine goes on and needs references
  // to the test's own locals.
  for (int i = 0; i < 2; ++i)
    launchAndLog([](LoadingMessageDeck& d, LoadingLeaseHandle& out, bool& finished) -> QCoro::Task<void> {
      out = co_await d.reserve(kGuid, kFrom, kTo, nullptr, QStringLiteral("sales"));
      finished = true;
    }(deck, got[i], done[i]), QStringLiteral("[TEST] "));
  QCoreApplication::processEvents();
  EXPECT_EQ(src.userReads, 1) << "the second waits for the first to finish";
  src.userGate->fire();
  // Bounded, so a reservation that never finishes fails the assertion below instead of hanging the
  // run.
  for (int i = 0; i < 50 && !(done[0] && done[1]); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(done[0] && done[1]);
  EXPECT_EQ(idOf(got[0]), "tip.one");
  EXPECT_EQ(got[1], nullptr);

  got[0]->release();
  // Releasing twice is allowed and must leave the lease simply released.
  got[0]->release();
  EXPECT_TRUE(got[0]->released());
  EXPECT_EQ(idOf(reserve(deck)), "tip.one") << "released and unread, it can be lent again";
}

TEST_F(DeckTest, ASetForAnotherUserOrFromBeforeAChangeIsIgnoredAndTheCatalogueStillServes) {
  const Json fact = Json::array({personalFact("fact.mine", "guid-1", "2026-05-01T00:00:00Z")});
  {
    LoadingMessageDeck deck(src.sources());
    // The user key does not match the signed-in user, so the whole set is passed over and the
    // catalogue's tip is lent.
    EXPECT_EQ(idOf(reserve(deck, prepared(fact, QStringLiteral("someone@else.in")))), "tip.one");
  }
  {
    LoadingMessageDeck deck(src.sources());
    EXPECT_EQ(idOf(reserve(deck, prepared(fact, QStringLiteral("Ravi@Shop.in")))), "tip.one")
        << "the key is compared as the identity gives it";
  }
  // Each change runs after the set was prepared, which is what makes the set stale.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"workspace", [] { SecureStorage::selectedAccountIdNotifier().set(QStringLiteral("ws-2")); }},
      {"company", [] { SecureStorage::selectedCompanyGuidNotifier().set(QStringLiteral("guid-2")); }},
      {"session", [] { SecureStorage::sessionRevisionNotifier().bump(); }},
  };
  for (const auto& [name, change] : changes) {
    LoadingMessageDeck deck(src.sources());
    // Prepared inside the loop, so the changes left behind by earlier rows are already part of its
    // session and only this row's change counts.
    const auto set = prepared(fact);
    // Shows that the set was usable just before the change. It needs its own deck, because lending
    // the fact from the deck under test would hide why it is not offered later.
    LoadingMessageDeck control(src.sources());
    EXPECT_EQ(idOf(reserve(control, set)), "fact.mine") << name;
    change();
    EXPECT_EQ(idOf(reserve(deck, set)), "tip.one") << name;
  }
}

TEST_F(DeckTest, NoUserAUserWhoChangesDuringTheWaitsOrAFailingStoreGiveNoLease) {
  // A user that is present but empty; the signed-out case with no value at all comes in the
  // mark-read test.
  src.user = QString();
  LoadingMessageDeck noUser(src.sources());
  EXPECT_EQ(reserve(noUser), nullptr);
  EXPECT_EQ(src.catalogueReads, 0) << "no user: nothing more is read";

  ScriptedSources changing;
  // The reservation begins for one user and finds another when it asks again, so it must not hand
  // the first user's message to the second.
  changing.userOnSecondRead = std::optional<QString>(QStringLiteral("other@shop.in"));
  LoadingMessageDeck deck(changing.sources());
  EXPECT_EQ(reserve(deck), nullptr);

  ScriptedSources failing;
  failing.prefsFail = true;
  LoadingMessageDeck locked(failing.sources());
  EXPECT_EQ(reserve(locked), nullptr);
  // The same deck is used again: a failed read of the store must not be remembered as an empty
  // history or block later reservations.
  failing.prefsFail = false;
  EXPECT_EQ(idOf(reserve(locked)), "tip.one");
  EXPECT_EQ(failing.catalogueReads, 1) << "the store failed before the catalogue was read";
}

TEST_F(DeckTest, MarkReadRecordsOnceForItsUserAndNeverAfterReleaseOrSignOut) {
  src.catalogue = catalogueOf(Json::array({evergreen("tip.one"), evergreen("tip.two"), evergreen("tip.three")}));
  LoadingMessageDeck deck(src.sources());
  const auto lease = reserve(deck);
  ASSERT_EQ(idOf(lease), "tip.one");
  run(lease->markRead());
  // The second call must add nothing, so the list below holds one digest.
  run(lease->markRead());
  EXPECT_EQ(seenIn(src.prefs), QStringList{LoadingMessageDeck::seenId(QStringLiteral("tip.one"))});
  EXPECT_TRUE(lease->read());
  EXPECT_FALSE(lease->released()) << "reading does not give it back";
  EXPECT_EQ(src.prefs.keys(), QStringList{LoadingMessageDeck::historyKey(kUser)}) << "ids themselves are never stored";

  const auto released = reserve(deck);
  ASSERT_EQ(idOf(released), "tip.two");
  released->release();
  // The message went back before it was read, so this must leave no mark; that is why tip.two is
  // lent again next.
  run(released->markRead());
  EXPECT_FALSE(released->read());

  const auto third = reserve(deck);
  ASSERT_EQ(idOf(third), "tip.two");
  src.user.reset();  // signed out
  // The lease belongs to the user it was reserved for, and a sign-out makes it out of date without
  // releasing it.
  EXPECT_FALSE(run(third->stillCurrent()));
  run(third->markRead());
  EXPECT_EQ(seenIn(src.prefs).size(), 1) << "nothing is recorded for a user who left";

  src.user = kUser;
  // tip.one is given back too, so its absence from the next reservation comes from having been
  // read and not from still being lent.
  lease->release();
  third->release();
  EXPECT_EQ(idOf(reserve(deck)), "tip.two") << "a read message is never offered again";
}

TEST_F(DeckTest, TheSeenHistoryIsReadOncePerUserAndKeptApartPerUser) {
  src.catalogue = catalogueOf(Json::array({evergreen("tip.one"), evergreen("tip.two")}));
  // Written before the deck exists, as an earlier run would have left it.
  src.prefs.setValue(LoadingMessageDeck::historyKey(kUser), QStringList{LoadingMessageDeck::seenId("tip.one")});
  LoadingMessageDeck deck(src.sources());
  const auto lease = reserve(deck);
  EXPECT_EQ(idOf(lease), "tip.two") << "read on an earlier run";
  lease->release();

  // The same deck goes on with a new user, so a history held for the first one must not be applied
  // here.
  src.user = QStringLiteral("asha@shop.in");
  const auto other = reserve(deck);
  EXPECT_EQ(idOf(other), "tip.one") << "another user has read nothing";
  run(other->markRead());
  EXPECT_EQ(seenIn(src.prefs, QStringLiteral("asha@shop.in")),
            QStringList{LoadingMessageDeck::seenId(QStringLiteral("tip.one"))});
  // Still only the entry written at the start: the other user's reading went under the other key.
  EXPECT_EQ(seenIn(src.prefs).size(), 1);
}

TEST_F(DeckTest, SignOutRemovesTheSeenHistoryButNotTheDecksMemory) {
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  // From here the static SecureStorage calls work on these in-memory stores; the scopes are
  // declared after the stores and so end before them.
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecrets{secrets};
  // Blanks and capitals are deliberate: the lease's user key below must come out normalised.
  run(SecureStorage::saveUser(QStringLiteral(R"({"email": " Ravi@Shop.in "})")));

  // The program's user and store; the test's catalogue.
  struct TestCatalogue final : LoadingDeckSources {
    // Keeps a reference to the fixture's bytes, which outlive both decks in this test.
    explicit TestCatalogue(const QByteArray& catalogue) : catalogue(catalogue) {}
    QCoro::Task<QByteArray> readCatalogue() override { co_return QByteArray(catalogue); }
    const QByteArray& catalogue;
  };
  const auto sources = std::make_shared<TestCatalogue>(src.catalogue);
  LoadingMessageDeck deck(sources);
  const auto lease = reserve(deck);
  ASSERT_EQ(idOf(lease), "tip.one");
  EXPECT_EQ(lease->userKey(), kUser) << "the signed-in user's e-mail, trimmed and lower-cased";
  run(lease->markRead());
  // Given back before the sign-out, so the later refusal for the same user can only come from the
  // deck's memory of what was read.
  lease->release();
  const QString key = LoadingMessageDeck::historyKey(kUser);
  ASSERT_TRUE(prefs.contains(key));
  // The wipe is expected to take this key, so it must not count as one that belongs to the device.
  EXPECT_FALSE(SecureStorage::isDeviceKey(key));

  const QStringList removed = run(SecureStorage::wipeAccountValues());
  EXPECT_TRUE(removed.contains(key));
  EXPECT_FALSE(prefs.contains(key));
  EXPECT_EQ(reserve(deck), nullptr) << "signed out";

  // The first refusal had no user to serve; signing in again removes that cause and leaves the
  // deck's memory as the one under test.
  run(SecureStorage::saveUser(QStringLiteral(R"({"email": "ravi@shop.in"})")));
  EXPECT_EQ(reserve(deck), nullptr) << "the same run still remembers what was read";
  // A new deck stands for a new run: it has no memory and finds no stored history.
  LoadingMessageDeck afterRestart(sources);
  EXPECT_EQ(idOf(reserve(afterRestart)), "tip.one") << "a wiped history offers it again after a restart";
}

TEST_F(DeckTest, TheShippedCatalogueMeetsItsCounts) {
  const QByteArray bytes = run(LoadingDeckSources::defaults()->readCatalogue());
  // The reader throws on a catalogue it refuses, so a malformed shipped one fails the test here.
  const std::vector<LoadingMessage> messages = LoadingMessageDeck::readCatalogue(bytes);
  QMap<QString, int> perTopic;
  int withoutTopic = 0;
  const QRegularExpression digit(QStringLiteral("\\d"));
  for (const LoadingMessage& m : messages) {
    SCOPED_TRACE(m.id().toStdString());
    EXPECT_TRUE(m.category() == u"feature" || m.category() == u"practice");
    // A message with two topics counts for both, so the totals can add up to more than the number
    // of messages.
    for (const QString& t : m.topics()) ++perTopic[t];
    if (m.topics().isEmpty()) ++withoutTopic;
    for (const QString& text : {m.title(), m.body(), m.instruction()})
      EXPECT_FALSE(text.contains(digit)) << "no figures: " << text.toStdString();
    // A shipped message goes to every user and company, so it may not carry an amount, an expiry
    // or a company.
    EXPECT_FALSE(m.money() || m.validUntil() || m.companyGuid());
  }
  const QStringList topics = {"sales", "vouchers", "search", "customer", "question_bank", "supplier"};
  // value() answers 0 for a missing topic without inserting it, so a topic with no messages fails
  // here and adds no key to the loop below.
  for (const QString& t : topics) EXPECT_GE(perTopic.value(t), 3) << t.toStdString();
  // Catches a misspelt topic, which the minimum counts alone would let through.
  for (auto it = perTopic.cbegin(); it != perTopic.cend(); ++it)
    EXPECT_TRUE(topics.contains(it.key())) << "a topic no screen passes: " << it.key().toStdString();
  // Messages without a topic are what a screen falls back on when its own topic has none left.
  EXPECT_GE(withoutTopic, 5);
}

}  // namespace loading_deck_test
