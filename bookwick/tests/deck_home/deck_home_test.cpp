// The deck home against the cloud stand-in on PostgreSQL: which decks it shows (Stock only for a company
// whose uploads hold stock items, or when the check fails), its two forms, the bar's texts and what they
// do; the read order with test decks (the Sales read first, then every deck built once out of sight); the
// prebuild host building a job's decks, and at the end of a real full sync preparing the answers the phone
// then reads from its set; and the home drawn at phone and desktop sizes.
#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/onb_decks/onb_deck_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/ingest_api.h"
#include "services/deck_answers/deck_answer_key.h"
#include "services/deck_answers/deck_answer_set.h"
#include "services/deck_answers/deck_prebuild.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/tally/tally_standin.h"
#include "utils/app_config.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/sent_tap.h"
#include "tests/support/standin_books.h"
#include "tests/support/qml_harness.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <algorithm>
#include <iterator>

namespace deck_home_test {

// The fixture constructor stores two stock items for kStocked and a single ledger row for kPlain,
// so the stock check tells them apart while both are companies with uploads.
const QString kStocked = QStringLiteral("c0ffee00-0000-4000-8000-0000000000a1");
const QString kPlain = QStringLiteral("c0ffee00-0000-4000-8000-0000000000a2");
const QUrl kHome(QStringLiteral("qrc:/Velmora/Report/OnbHomeScreen.qml"));
const QUrl kPrebuildHost(QStringLiteral("qrc:/Velmora/Report/DeckPrebuildHost.qml"));

// The harness is a template over a state type. These tests keep their cloud state in the ingest
// store instead, so there is nothing to hold here.
struct NoState {};

// Test decks: each reads once through the read cache, the Sales deck under "sales:" + company.
class TestDecks : public QObject {
  Q_OBJECT
 public:
  // Loader runs are counted, not calls to read(), so a read served from the cache leaves the
  // number as it was. The "read once" checks rest on that.
  QHash<QString, int> loads;  // key -> loader runs
  QStringList order;          // keys in the order their loaders ran
  // The Sales loader waits on this latch, so a test can look at the home while the Sales read is
  // still pending and then let it go with fire().
  std::shared_ptr<Latch> salesGo = std::make_shared<Latch>();
  // Looked at only after the latch opens, so the failure comes when the test fires salesGo and not
  // as the loader starts.
  bool salesFails = false;

  // The Sales key comes from the repository's own preloadKey for today's default period, so it can
  // equal the key the home reports as OnbPreload::visibleKey(). The other decks need only be
  // distinct for each deck and company.
  static QString keyOf(const QString& deck, const QString& guid) {
    const QDate today = Clock::instance().indiaToday();
    return deck == ScreenIds::onbSalesDeck ? OnbSalesRepository::preloadKey(guid, OnbPeriod::defaultKind(today), today)
                                           : deck + QLatin1Char(':') + guid;
  }
  // When set, a deck's read goes to the cloud through the repository it was built with: the method and body
  // this gives for the deck.
  std::function<std::pair<QString, Json>(const QString& deck, const QString& guid)> cloudRead;

  // Invokable so that QML can call it through the testDecks context property. It starts the read
  // through the cache and returns without waiting, so callers follow progress through loads and
  // order.
  Q_INVOKABLE void read(const QString& deck, const QString& guid, QObject* repository = nullptr) {
    const QString key = keyOf(deck, guid);
    const bool sales = deck == ScreenIds::onbSalesDeck;
    auto go = salesGo;
    auto* repo = qobject_cast<OnbSalesRepository*>(repository);
    // The shared pointer is copied into the loader, so the database object stays alive for a read
    // in flight even when the repository is gone.
    std::shared_ptr<OnbRemoteDb> db = repo ? repo->db() : nullptr;
    std::optional<std::pair<QString, Json>> call;
    // The request is worked out here, before the loader runs. With no cloudRead set, or no
    // repository given, call stays empty and the deck sends nothing to the cloud.
    if (cloudRead && db) call = cloudRead(deck, guid);
    auto loader = [this, key, sales, go, db, call]() -> QCoro::Task<std::optional<int>> {
      // Counted before the first suspension, so a loader that is parked on the latch, or that
      // throws later, is already in loads and order.
      ++loads[key];
      order << key;
      if (sales) {
        co_await waitFor(go);
        if (salesFails) throw std::runtime_error("sales read failed");
      }
      if (call) {
        // The answer is thrown away, since the tests care about which requests go out. An
        // exception from it leaves the loader just as the failed Sales read does.
        auto answer = db->finalAnswer(call->first, call->second);
        co_await std::move(answer);
      }
      co_return 1;
    };
    // The wrapper takes key and loader as parameters, which puts copies in its coroutine frame.
    // The loader's captures therefore outlive this function for as long as the read is awaited.
    launchAndLog(
        [](QString key, auto loader) -> QCoro::Task<void> {
          // A failed read ends here, so launchAndLog sees a normal finish. The deliberate Sales
          // failure would otherwise escape into it.
          try {
            auto r = OnbPreload::once<int>(key, loader);
            co_await std::move(r);
          } catch (...) {
          }
        }(key, loader),
        QStringLiteral("[TEST] "));
  }
};

class DeckHomeTest : public ::testing::Test {
 protected:
  DeckHomeTest()
      : cloud([this](cloud_standin::CloudStandin& s, NoState&, auto workspaces) {
          PgCluster& pg = PgCluster::shared();
          // The cluster is shared between tests, so the tables of an earlier one are dropped
          // first. This has to come before the IngestStore is built on the same database.
          pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
          store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
          ingest->store = store.get();
          ingest->workspaces = workspaces;
          cloud_standin::registerIngestRoutes(s, ingest);
        }) {
    // The stocked company's sync left two stock items; the other company's none.
    for (const QString& guid : {kStocked, kPlain}) {
      // rows and body matter for the stocked company only. The other company's turn of the loop
      // sends a ledgers upload with its own body below.
      Json rows = Json::array();
      if (guid == kStocked)
        rows = Json::array({Json{{"stock_item_guid", "S1"}, {"name", "Bolt"}}, Json{{"stock_item_guid", "S2"}, {"name", "Nut"}}});
      Json body{{"rows", rows}, {"companyGuid", guid.toStdString()}};
      store->handle(guid == kStocked ? "stock_items" : "ledgers",
                    guid == kStocked ? body
                                     : Json{{"rows", Json::array({Json{{"ledger_guid", "L1"}, {"name", "Cash"}}})},
                                            {"companyGuid", guid.toStdString()}},
                    "ws-1");
    }
    // With placeholders behind the deck ids, the tests of the home itself see no deck reads, and
    // the stock check stands out among the requests.
    registerOnbDeckPlaceholders();
    OnbMotion::setAnimationsOff(true);
    // The read cache is static. Entries left by an earlier test would count as already read, and
    // the loaders would not run.
    OnbPreload::reset();
  }
  // Animations, cache, brightness and font scale belong to the process, not to the fixture. They
  // go back to their defaults so that the next test does not inherit them, even when this one
  // stopped at a failed assertion.
  ~DeckHomeTest() override {
    OnbMotion::setAnimationsOff(false);
    OnbPreload::reset();
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }

  // Each call makes a new repository and keeps it until the fixture ends, because QML gets only a
  // raw pointer. Growth of the vector moves the unique_ptrs, not the repositories, so pointers
  // handed out earlier stay valid.
  OnbSalesRepository* repositoryFor(const QString& guid) {
    repos.push_back(std::make_unique<OnbSalesRepository>(OnbRemoteDb::overCloud(guid)));
    return repos.back().get();
  }
  // The home's properties as the launcher sets them, with back, finish and the lower bar all on. A
  // test wanting the decks tab overrides those entries in the returned map.
  QVariantMap launcher(const QString& guid, const QString& name = QStringLiteral("Sahyadri Trading & Co.")) {
    return {{"repository", QVariant::fromValue(static_cast<QObject*>(repositoryFor(guid)))},
            {"companyGuid", guid},
            {"companyName", name},
            {"hasBack", true},
            {"hasFinish", true},
            {"finishLabel", "Dashboard"},
            {"showNextBar", true}};
  }
  // Call this only after load() has been checked, since root() is dereferenced. The result is null
  // if the property holds no OnbHomeScreenState.
  static OnbHomeScreenState* stateOf(QmlHarness& h) {
    return qobject_cast<OnbHomeScreenState*>(h.root()->property("screenState").value<QObject*>());
  }
  // On the wall clock: the stand-in's replies take real time, while a stepped settle may return at once.
  static bool until(QmlHarness& h, const std::function<bool()>& done, int ms = 5000) { return h.settleUntil(done, ms); }
  static QStringList chipTitles(QmlHarness& h) {
    QStringList out;
    for (auto* item : items(h, QStringLiteral("onb-deck-chip"))) out << item->property("title").toString();
    return out;
  }
  // Walks the visual tree through childItems(), which also reaches items made by a Repeater or a
  // view. isVisible() takes the ancestors into account, so an item inside a hidden parent is left
  // out, while one merely scrolled out of the window still counts.
  static QList<QQuickItem*> items(QmlHarness& h, const QString& name) {
    QList<QQuickItem*> out;
    QList<QQuickItem*> stack{h.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name && item->isVisible()) out << item;
      stack << item->childItems();
    }
    // The walk goes level by level, which need not match the screen, so items are ordered by their
    // left edge in the scene. That makes first() the leftmost and [2] the third from the left.
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
    });
    return out;
  }
  // Shown or not.
  static QList<QQuickItem*> all(QmlHarness& h, const QString& name) {
    // The prebuild's decks are looked up with this one, as they are built out of sight and items()
    // would skip them. The result is in tree order, not sorted by position.
    QList<QQuickItem*> out;
    QList<QQuickItem*> stack{h.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name) out << item;
      stack << item->childItems();
    }
    return out;
  }
  // The short settle lets the click's handlers and bindings run before the caller checks their
  // effect.
  static void tap(QmlHarness& h, QQuickItem* item) {
    sendTapAt(item);
    h.settle(30);
  }

  // Member order matters. The callback given to cloud fills store and uses ingest, so both must be
  // built before it. Destruction runs the other way: repositories first, then cloud, and the store
  // last, to which ingest holds a raw pointer.
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  StandinCloudHarness<NoState> cloud;
  std::vector<std::unique_ptr<OnbSalesRepository>> repos;
};

TEST_F(DeckHomeTest, ACompanyWithStockGetsSevenDecksStockFifthAndThePageKeepsItsPlace) {
  // Holding the stock answer back for 600 ms gives the test time to see the six decks and to move
  // to another page before the seventh arrives. It must be queued before the home loads and asks.
  cloud.standin.queueFault(QStringLiteral("getFinalStockItemPresence"), {cloud_standin::Fault::Slow, 600});
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kHome, launcher(kStocked), QSize(390, 844)), nullptr);
  OnbHomeScreenState* st = stateOf(h);
  ASSERT_TRUE(st);
  EXPECT_EQ(st->count(), 6) << "before the answer";
  EXPECT_EQ(chipTitles(h), (QStringList{"Sales", "Receivables", "Chase list", "Payables", "Burn Report", "Outflow"}));
  // Index 5 is the last of six decks. Stock then comes in at index 4, ahead of it, so what is
  // checked below is that the page number holds through the insertion, not that the same deck
  // stays on show.
  st->go(5);
  h.settle(30);
  ASSERT_TRUE(until(h, [&] { return st->count() == 7; }));
  EXPECT_EQ(st->current(), 5) << "the deck on show keeps its number";
  // The page view has a currentIndex of its own, which could drift from the state's when the list
  // grows, so both are checked.
  EXPECT_EQ(h.root()->findChild<QObject*>(QStringLiteral("onb-deck-pages"))->property("currentIndex").toInt(), 5);
  h.settle(100);
  EXPECT_EQ(chipTitles(h).mid(0, 5), (QStringList{"Sales", "Receivables", "Chase list", "Payables", "Stock"}));
  st->go(0);
  h.settle(30);
  EXPECT_EQ(st->positionText(), "1 of 7");
  EXPECT_EQ(items(h, QStringLiteral("onb-deck-chip")).first()->property("railLabel").toString(), "Insight 1 of 7: Sales");
  EXPECT_FALSE(st->backShown()) << "no back pill on the first deck";
  // Going from index 0 to 1 makes all the texts checkable at once. They count from one, so index 0
  // reads as "1 of 7" behind and index 2 as "3 of 7" ahead.
  tap(h, items(h, QStringLiteral("onb-deck-next")).first());
  EXPECT_EQ(st->current(), 1);
  EXPECT_EQ(st->backAccessible(), "Back to insight 1 of 7: Sales");
  EXPECT_EQ(st->forwardAccessible(), "Go to insight 3 of 7: Chase list");
  EXPECT_EQ(items(h, QStringLiteral("onb-deck-next-label")).first()->property("text").toString(),
            QString::fromUtf8("Next · Chase list"));
  // Since the placeholder decks send nothing, the last request is the stock check, and its body
  // holds the company and nothing else.
  const Json asked = cloud.standin.requests().last().json();
  EXPECT_EQ(json::dump(asked), json::dump(Json{{"companyGuid", kStocked.toStdString()}}));
}

TEST_F(DeckHomeTest, WithoutStockSixDecksAndAFailedCheckShowsStock) {
  {
    QmlHarness h;
    h.stepAnimations();
    ASSERT_NE(h.load(kHome, launcher(kPlain), QSize(390, 844)), nullptr);
    // The count is six both before the answer and after a "no stock" answer, so waiting on it
    // would prove nothing. The test waits for the request and then gives the reply time to arrive.
    ASSERT_TRUE(until(h, [&] { return cloud.standin.countFor("/v1/rpc/getFinalStockItemPresence") == 1; }));
    h.settle(300);
    EXPECT_EQ(stateOf(h)->count(), 6);
    EXPECT_FALSE(stateOf(h)->includeStock());
  }
  // Queued only after the first home's check has been answered, so that the failure meets the
  // second home's check.
  cloud.standin.queueFault(QStringLiteral("getFinalStockItemPresence"), {cloud_standin::Fault::Html502, 0});
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kHome, launcher(kPlain), QSize(390, 844)), nullptr);
  // This company has no stock items, so a seventh deck can come only from the failed check.
  ASSERT_TRUE(until(h, [&] { return stateOf(h)->count() == 7; }, 15000)) << "a company whose stock cannot be read";
}

TEST_F(DeckHomeTest, TheLauncherFinishesFromAnyDeckAndTheDecksTabHasNoBackSkipOrBar) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kHome, launcher(kPlain), QSize(390, 844)), nullptr);
  OnbHomeScreenState* st = stateOf(h);
  int finished = 0, backs = 0;
  QObject::connect(st, &OnbHomeScreenState::finishRequested, [&] { ++finished; });
  QObject::connect(st, &OnbHomeScreenState::backRequested, [&] { ++backs; });
  tap(h, items(h, QStringLiteral("onb-deck-skip")).first());
  EXPECT_EQ(finished, 1) << "Skip from the first deck";
  tap(h, items(h, QStringLiteral("onb-deck-back")).first());
  EXPECT_EQ(backs, 1);
  // The stock check is let through first, so the list cannot change between picking the last index
  // and checking the bar's texts for the last deck.
  ASSERT_TRUE(until(h, [&] { return cloud.standin.countFor("/v1/rpc/getFinalStockItemPresence") == 1; }));
  h.settle(200);
  st->go(st->count() - 1);
  h.settle(30);
  EXPECT_EQ(items(h, QStringLiteral("onb-deck-next-label")).first()->property("text").toString(), "Dashboard");
  EXPECT_EQ(st->forwardAccessible(), "Finish and open Dashboard");
  tap(h, items(h, QStringLiteral("onb-deck-next")).first());
  // One finish came from Skip on the first deck and one from the forward pill on the last, so both
  // ways out raise the same signal.
  EXPECT_EQ(finished, 2);

  QmlHarness tab;
  tab.stepAnimations();
  // finishLabel stays filled while the three flags are off, so the missing Skip and bar follow
  // from the flags and not from an empty label.
  QVariantMap props = launcher(kPlain);
  props["hasBack"] = false;
  props["hasFinish"] = false;
  props["finishLabel"] = "Full access";
  props["showNextBar"] = false;
  ASSERT_NE(tab.load(kHome, props, QSize(390, 844)), nullptr);
  EXPECT_TRUE(items(tab, QStringLiteral("onb-deck-back")).isEmpty());
  EXPECT_TRUE(items(tab, QStringLiteral("onb-deck-skip")).isEmpty());
  EXPECT_TRUE(items(tab, QStringLiteral("onb-deck-bar")).isEmpty());
  // The rail still moves the pages.
  tap(tab, items(tab, QStringLiteral("onb-deck-chip"))[2]);
  EXPECT_EQ(stateOf(tab)->current(), 2);
  EXPECT_EQ(tab.root()->findChild<QObject*>(QStringLiteral("onb-deck-pages"))->property("currentIndex").toInt(), 2);
}

// Puts one QML file behind every deck id in place of the placeholders. Each instance learns which
// deck it plays through its "deck" property and reads through the shared TestDecks, where the
// tests follow the order of reads.
class DeckReadOrderTest : public DeckHomeTest {
 protected:
  DeckReadOrderTest() {
    const QUrl deck = QUrl::fromLocalFile(QStringLiteral(VELMORA_DECK_HOME_TEST_DIR "/TestDeck.qml"));
    // Only ids and titles are used here, so an empty company and a null repository will do. The
    // last argument asks for the Stock deck too, so that its screen is also replaced.
    for (const OnbSwipe& s : onbDeckSwipes(QString(), nullptr, true, true)) {
      const QString id = s.screenId;
      // The id is captured by value because the callback runs when a screen is built, long after
      // the loop variable is gone.
      ScreenRegistry::registerScreen(id, deck, s.title, [id](QObject* state) { state->setProperty("deck", id); });
    }
  }
  ~DeckReadOrderTest() override {
    // Back to the placeholders for the other tests.
    for (const OnbSwipe& s : onbDeckSwipes(QString(), nullptr, true, true))
      ScreenRegistry::registerPlaceholder(s.screenId, s.title);
  }
  // The context property has to be set before the load, since the test decks look up testDecks
  // while they are being created.
  QObject* open(QmlHarness& h, const QString& guid) {
    h.engine().rootContext()->setContextProperty(QStringLiteral("testDecks"), &decks);
    return h.load(kHome, launcher(guid), QSize(390, 844));
  }
  TestDecks decks;
};

TEST_F(DeckReadOrderTest, TheSalesReadGoesFirstThenEveryDeckIsBuiltOnceOutOfSight) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(open(h, kPlain), nullptr);
  OnbHomeScreenState* st = stateOf(h);
  const QString sales = TestDecks::keyOf(ScreenIds::onbSalesDeck, kPlain);
  // The home names the Sales key as the visible one at once, while that read is still held by the
  // latch.
  EXPECT_EQ(OnbPreload::visibleKey(), sales);
  // A pause long enough for another deck's read to slip out, which makes the single entry in order
  // below mean something.
  h.settle(300);
  EXPECT_EQ(decks.order.first(), sales);
  EXPECT_EQ(decks.order.size(), 1) << "every other read waits for the Sales read: " << decks.order.join(' ').toStdString();
  EXPECT_FALSE(st->warmStarted());
  decks.salesGo->fire();
  ASSERT_TRUE(until(h, [&] { return st->warmDone(); }));
  h.settle(100);
  EXPECT_TRUE(st->warmStarted());
  EXPECT_TRUE(items(h, QStringLiteral("onb-deck-warm")).isEmpty() && !st->warmLayer()) << "the layer went away";
  // Uses the home's own decision on Stock, so the check covers the decks this company shows. Each
  // must have been read once, whether by the page on show or by the warm-up.
  for (const OnbSwipe& s : onbDeckSwipes(kPlain, nullptr, true, st->includeStock()))
    EXPECT_EQ(decks.loads.value(TestDecks::keyOf(s.screenId, kPlain)), 1) << s.title.toStdString();
  // Swiping to a deck reads nothing again.
  st->go(3);
  h.settle(200);
  EXPECT_EQ(decks.loads.value(TestDecks::keyOf(ScreenIds::onbPayablesDeck, kPlain)), 1);
  // The same company again keeps the cache; another company empties it first.
  const int before = int(decks.order.size());
  {
    QmlHarness again;
    again.stepAnimations();
    ASSERT_NE(open(again, kPlain), nullptr);
    again.settle(300);
    EXPECT_EQ(int(decks.order.size()), before);
  }
  QmlHarness other;
  other.stepAnimations();
  ASSERT_NE(open(other, kStocked), nullptr);
  other.settle(200);
  EXPECT_EQ(OnbPreload::currentCompany(), kStocked);
  // The new company has a Sales key of its own, so its loader runs once although the Sales deck
  // was already read for the other one.
  EXPECT_EQ(decks.loads.value(TestDecks::keyOf(ScreenIds::onbSalesDeck, kStocked)), 1);
}

TEST_F(DeckReadOrderTest, AFailedSalesReadStillStartsTheWarmUp) {
  decks.salesFails = true;
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(open(h, kPlain), nullptr);
  OnbHomeScreenState* st = stateOf(h);
  // Gives the Sales loader time to reach the latch, so the failure happens in the middle of a
  // pending read.
  h.settle(100);
  decks.salesGo->fire();
  ASSERT_TRUE(until(h, [&] { return st->warmDone(); }));
  // Receivables is read only once the Sales read is over, so a count of one shows that the warm-up
  // went on after the exception.
  EXPECT_EQ(decks.loads.value(TestDecks::keyOf(ScreenIds::onbReceivablesDeck, kPlain)), 1);
}

TEST_F(DeckReadOrderTest, TheWarmUpViewIsDoneFromTheStartAndAfterACompanyChangeSoItReadsNothing) {
  QmlHarness h;
  h.stepAnimations();
  h.engine().rootContext()->setContextProperty(QStringLiteral("testDecks"), &decks);
  QVariantMap props{{"repository", QVariant::fromValue(static_cast<QObject*>(repositoryFor(kPlain)))},
                    {"companyGuid", kPlain}};
  ASSERT_NE(h.load(QUrl(QStringLiteral("qrc:/Velmora/Report/OnbDeckWarmup.qml")), props, QSize(100, 100)), nullptr);
  auto* st = qobject_cast<OnbDeckWarmupState*>(h.root()->property("warmState").value<QObject*>());
  ASSERT_TRUE(st);
  EXPECT_TRUE(st->done());
  EXPECT_TRUE(st->decks()->isEmpty());
  // A change of company on a live view could restart the warm-up. The state must still be done and
  // order still empty.
  h.root()->setProperty("companyGuid", kStocked);
  h.settle(100);
  EXPECT_TRUE(st->done());
  EXPECT_TRUE(decks.order.isEmpty()) << "the read cache stays the deck home's";
}

TEST_F(DeckReadOrderTest, ThePrebuildHostBuildsTheJobsFiveDecksAndDropsThem) {
  // The test decks read nothing through the run, so it ends by its ten-second wait for a first read: the
  // clock is moved over that wait once the decks are in, rather than the test sitting through it.
  FakeClock clock;
  ScopedClock scoped{clock};
  // With automatic advance off, fake time moves only through advance(), so the run cannot end
  // while the test is still counting decks.
  clock.setAutoAdvance(false);
  // Opened before anything is built, since the Sales deck's loader would otherwise stay parked on
  // the latch.
  decks.salesGo->fire();
  QmlHarness h;
  h.stepAnimations();
  h.engine().rootContext()->setContextProperty(QStringLiteral("testDecks"), &decks);
  ASSERT_NE(h.load(kPrebuildHost, {}, QSize(200, 200)), nullptr);
  EXPECT_EQ(DeckPrebuild::hostCount(), 1);
  // Empty until the run finishes, which is how the loops below know it is over. It is shared so
  // that the coroutine still has somewhere to write if an assertion ends the test early.
  auto result = std::make_shared<std::optional<DeckPrebuildResult>>();
  launchAndLog(
      [](std::shared_ptr<std::optional<DeckPrebuildResult>> out) -> QCoro::Task<void> {
        auto run = DeckPrebuild::run(kStocked);
        *out = co_await std::move(run);
      }(result),
      QStringLiteral("[TEST] "));
  h.settle(100);
  EXPECT_EQ(all(h, QStringLiteral("deckPrebuildDeck")).size(), 6)
      << "Sales, Receivables, Chase list, Payables, Burn Report and Outflow, as the phone's deck home lists them";
  // Stock is left out although this company has stock items. The last check of the test confirms
  // that its deck was not read.
  const QString built[] = {ScreenIds::onbSalesDeck, ScreenIds::onbReceivablesDeck, ScreenIds::onbChaseDeck,
                           ScreenIds::onbPayablesDeck, ScreenIds::onbBurnDeck, ScreenIds::onbRunwayDeck};
  ASSERT_TRUE(until(h, [&] {
    return std::all_of(std::begin(built), std::end(built),
                       [&](const QString& deck) { return decks.loads.value(TestDecks::keyOf(deck, kStocked)) > 0; });
  }, 20000));
  // A few of the run's frame requests while the decks stand: none of them reads a deck again.
  h.settle(1200);
  EXPECT_FALSE(result->has_value()) << "the decks stand until the run's wait is over";
  // Time moves one poll of the run at a time, and the short settle lets the waiting coroutine
  // resume. The bound of 60 steps keeps a run that does not end from hanging the test.
  for (int i = 0; i < 60 && !result->has_value(); ++i) {
    clock.advance(DeckPrebuild::kPoll);
    h.settle(10);
  }
  ASSERT_TRUE(result->has_value());
  EXPECT_TRUE((*result)->ok);
  // No cloudRead is set, so the decks load without a cloud call and the run counts none. The 10000
  // ms are fake time.
  EXPECT_EQ((*result)->toString(), "calls=0 failed=0 timedOut=false ms=10000");
  EXPECT_TRUE(all(h, QStringLiteral("deckPrebuildDeck")).isEmpty());
  for (const QString& deck : built) EXPECT_EQ(decks.loads.value(TestDecks::keyOf(deck, kStocked)), 1) << deck.toStdString();
  EXPECT_EQ(decks.loads.value(TestDecks::keyOf(ScreenIds::onbStockDeck, kStocked)), 0);
}

TEST_F(DeckHomeTest, DrawnAtPhoneAndDesktopSizesInBothThemesAndTextScales) {
  const struct {
    int w, h;
  } sizes[] = {{390, 844}, {360, 640}, {1280, 800}};
  for (const auto& size : sizes)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        // Theme and scale are set before the harness loads the home, so the first layout already
        // uses them. Three sizes, two themes and two scales make twelve separate loads.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        ASSERT_NE(h.load(kHome, launcher(kStocked), QSize(size.w, size.h)), nullptr);
        ASSERT_TRUE(until(h, [&] { return stateOf(h)->count() == 7; }));
        // On the second deck both pills are there, as the first has no back pill. That is the
        // tightest case for the bar.
        stateOf(h)->go(1);
        h.settle(150);
        // Nothing of the bar or header reaches past the window.
        for (const char* name : {"onb-deck-next", "onb-deck-prev", "onb-deck-skip", "onb-deck-position"})
          for (auto* item : items(h, QString::fromLatin1(name))) {
            // The rectangle is mapped to window coordinates, and half a pixel of slack allows for
            // fractional layout and rounding.
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(r.left(), -0.5) << name;
            EXPECT_LE(r.right(), size.w + 0.5) << name << " at " << size.w;
            EXPECT_LE(r.bottom(), size.h + 0.5) << name;
          }
        const auto position = items(h, QStringLiteral("onb-deck-position"));
        const auto next = items(h, QStringLiteral("onb-deck-next"));
        // first() on an empty list is not allowed, so both items must be known to exist before
        // their edges are compared.
        ASSERT_FALSE(position.isEmpty());
        ASSERT_FALSE(next.isEmpty());
        // Compares the right edge of the position text with the left edge of the forward pill.
        EXPECT_LE(position.first()->mapToScene(QPointF(position.first()->width(), 0)).x(),
                  next.first()->mapToScene(QPointF(0, 0)).x() + 0.5)
            << "the position and the forward pill do not overlap";
        // At 390 by 844, dark and scale 1.3, the name becomes onb_deck_home_390x844_dark_x1.3. At
        // scale 1.0 the last part is empty, so each combination gets a picture of its own.
        const QString name = QStringLiteral("onb_deck_home_%1x%2_%3%4")
                                 .arg(size.w)
                                 .arg(size.h)
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty());
      }
}

TEST_F(DeckHomeTest, WithThePlaceholderDecksAPrebuildEndsAfterItsTenSecondWaitWithNoCalls) {
  FakeClock clock;
  ScopedClock scoped{clock};
  clock.setAutoAdvance(false);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kPrebuildHost, {}, QSize(200, 200)), nullptr);
  auto result = std::make_shared<std::optional<DeckPrebuildResult>>();
  launchAndLog(
      [](std::shared_ptr<std::optional<DeckPrebuildResult>> out) -> QCoro::Task<void> {
        auto run = DeckPrebuild::run(kStocked);
        *out = co_await std::move(run);
      }(result),
      QStringLiteral("[TEST] "));
  h.settle(50);
  EXPECT_EQ(all(h, QStringLiteral("deckPrebuildDeck")).size(), 6) << "the placeholders are built and read nothing";
  // A hundred steps of 250 ms allow 25 seconds of fake time. The ten-second wait is over after 40
  // of them, and the rest is margin. processEvents() lets the run wake after each step.
  for (int i = 0; i < 100 && !result->has_value(); ++i) {
    clock.advance(std::chrono::milliseconds(250));
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ((*result)->toString(), "calls=0 failed=0 timedOut=false ms=10000");
  EXPECT_TRUE(all(h, QStringLiteral("deckPrebuildDeck")).isEmpty());
}

// A full sync of the sample books from the Tally stand-in into the cloud stand-in on PostgreSQL, with the
// prebuild host mounted as the app shell mounts it and the test decks reading from the cloud.
class DeckPrebuildSyncTest : public DeckReadOrderTest {
 protected:
  DeckPrebuildSyncTest() : books(sample_books::generate(11, sample_books::Size::Small)), tally(books) {
    // The fake clock follows real time: the prebuild's quiet wait must let the stand-ins' replies in, which
    // a clock that jumps on every sleep does not.
    fakeClock.setAutoAdvance(false);
    real.start();
    ticks.setInterval(20);
    // restart() gives the real time since the last tick and begins a new count, so late ticks lose
    // nothing. If the event loop was busy for 130 ms, the fake clock moves on by 130, not by the
    // nominal 20.
    QObject::connect(&ticks, &QTimer::timeout, [this] { fakeClock.advance(std::chrono::milliseconds(real.restart())); });
    ticks.start();
    cloud.session.device = QStringLiteral("gen-00112233445566778899aabbccddeeff");
    // As the stand-in program wires it: a company's deck answers only for the workspace holding it.
    ingest->workspaces->companyHolder = [this](const std::string& g) { return store->holderOf(g); };
    // The returned book lets the test see which answers the cloud keeps for a workspace and
    // company, apart from what the requests say.
    answers = cloud_standin::registerDeckAnswerRoutes(cloud.standin, ingest->workspaces);
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    // The company is connected to the workspace before its first sync, as the company selection does.
    const auto detail = TallyXmlParser::parseCompanyDetail(
        testing_support::run(tallyService.getCompanyDetail(QString::fromStdString(books.company.name))));
    EXPECT_TRUE(detail);
    if (detail)
      testing_support::run(aws.syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"),
                                                 QStringLiteral("owner@example.com")));
  }
  // The body runs before the members go, so the scoped preferences are still in place when the
  // config is loaded again without the Tally address.
  ~DeckPrebuildSyncTest() override {
    ticks.stop();
    prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }

  QString guid() const { return QString::fromStdString(books.company.guid); }
  // The real end of a full run (no afterFullRun given): the prebuild through the mounted host.
  SyncServiceDeps deps() {
    return standin_books::syncDeps(&tallyService, &aws, &logger, books.company, standin_books::ownersHooks(true));
  }
  // An unreadable log gives an empty string, which the test then reports as a missing full_sync
  // line.
  QString logText() const {
    QFile f(logger.path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // 06:00 UTC is 11:30 in India on the same day, 20 March 2025, the asOn date the receivables
  // bodies carry. It is far enough from midnight that the run does not cross into another day.
  FakeClock fakeClock{QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC)};
  // Each scoped override is declared right after the object it installs, so it is undone before
  // that object is destroyed. The services below follow the same order: api before aws, which
  // holds a pointer to it.
  ScopedClock scopedClock{fakeClock};
  QElapsedTimer real;
  QTimer ticks;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  testing_support::TempHome home;
  sample_books::Books books;
  tally_standin::TallyStandin tally;
  TallyService tallyService;
  IngestApi api{cloud.client.get()};
  AwsSyncService aws{&api};
  SyncLogger logger{home.path() + QStringLiteral("/synctime.md")};
  std::shared_ptr<cloud_standin::DeckAnswerBook> answers;
};

// Each deck but Sales reads a receivables dashboard of its own (prepared as a deck answer); the Sales deck
// reads the stock check, which goes to the cloud as itself.
Json receivablesBodyOf(const QString& deck, const QString& guid) {
  // The view field makes each deck's body different, and so its answer key too. Without it the
  // five decks would ask the same question and share one key.
  return Json{{"companyGuid", guid.toStdString()}, {"asOn", "20250320"}, {"limit", 5}, {"view", deck.toStdString()}};
}

TEST_F(DeckPrebuildSyncTest, AFullSyncPreparesTheDecksAnswersAndThePhoneReadsThemFromTheSet) {
  decks.salesGo->fire();
  // Set before the host is mounted, because read() consults it as each deck is built. A deck read
  // earlier would send nothing.
  decks.cloudRead = [](const QString& deck, const QString& guid) -> std::pair<QString, Json> {
    if (deck == ScreenIds::onbSalesDeck)
      return {QStringLiteral("getFinalStockItemPresence"), Json{{"companyGuid", guid.toStdString()}}};
    return {QStringLiteral("getFinalReceivablesDashboard"), receivablesBodyOf(deck, guid)};
  };
  QmlHarness h;
  h.stepAnimations();
  h.engine().rootContext()->setContextProperty(QStringLiteral("testDecks"), &decks);
  ASSERT_NE(h.load(kPrebuildHost, {}, QSize(200, 200)), nullptr);

  // The prebuild is part of the sync's own end, so once syncAllData() returns, the decks have been
  // built and read and the log line checked below is there.
  SyncService sync(deps());
  const SyncCounts counts = testing_support::run(sync.syncAllData([](double, QString) {}));
  EXPECT_EQ(counts.outcome, SyncCounts::Outcome::Completed);
  const auto vouchers = PgCluster::shared().query(
      QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND company_guid = '%1'").arg(guid()));
  ASSERT_FALSE(vouchers.failed) << vouchers.error.toStdString();
  EXPECT_GT(vouchers.rows.at(0).at(0).value_or(QString()).toLongLong(), 0) << "the books arrived";

  // The run's log line carries the prebuild's text form: six decks read once each, none failed.
  const QString log = logText();
  QString line;
  // Keeps the last matching line, should the log hold more than one.
  for (const QString& l : log.split(QLatin1Char('\n')))
    if (l.contains(QStringLiteral("full_sync, duration="))) line = l;
  ASSERT_FALSE(line.isEmpty()) << log.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("| OK |"))) << line.toStdString();
  // The six calls are the five receivables dashboards and the one stock check. The captured time
  // is checked as a range, since the fake clock follows real time here and no exact figure can be
  // expected.
  static const QRegularExpression summary(QStringLiteral("phone_summary=calls=6 failed=0 timedOut=false ms=(\\d+) "));
  const auto m = summary.match(line);
  ASSERT_TRUE(m.hasMatch()) << line.toStdString();
  EXPECT_GE(m.captured(1).toLongLong(), 3000) << "three quiet seconds after the last read";
  EXPECT_LT(m.captured(1).toLongLong(), 30000);

  const QList<QString> prepared{ScreenIds::onbReceivablesDeck, ScreenIds::onbChaseDeck, ScreenIds::onbPayablesDeck,
                                ScreenIds::onbBurnDeck, ScreenIds::onbRunwayDeck};
  int asPrebuild = 0, asItself = 0, asDashboard = 0;
  for (const auto& req : cloud.standin.requests()) {
    asPrebuild += req.path == "/v1/rpc/prebuildDeckAnswer";
    asItself += req.path == "/v1/rpc/getFinalStockItemPresence";
    asDashboard += req.path == "/v1/rpc/getFinalReceivablesDashboard";
  }
  // During the prebuild the five dashboard reads go out as prebuildDeckAnswer and none under its
  // own name, while the stock check goes out as itself.
  EXPECT_EQ(asPrebuild, 5);
  EXPECT_EQ(asItself, 1);
  EXPECT_EQ(asDashboard, 0);

  // The cloud keeps exactly the five prepared answers, under the keys the phone computes.
  QStringList kept = answers->of(QStringLiteral("ws-1"), guid()).keys();
  QStringList expected;
  for (const QString& deck : prepared)
    expected << deckAnswerKey(QStringLiteral("getFinalReceivablesDashboard"), receivablesBodyOf(deck, guid()));
  // Both lists are sorted because the order of the kept keys says nothing. Comparing whole lists
  // also catches an answer kept beyond the five.
  kept.sort();
  expected.sort();
  EXPECT_EQ(kept, expected);

  // The phone: one call for the set, the five reads answered from it, the stock check from the cloud.
  cloud.standin.clearRequests();
  const CallRoutePtr viaCloud = makeCallRoute([](QString name, Json args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpc(std::move(name), std::move(args));
    co_return co_await std::move(call);
  });
  auto set = testing_support::run(DeckAnswerSet::fetch(guid(), viaCloud));
  ASSERT_EQ(set->length(), 5);
  // answeringFrom takes a set that may still be on its way. The set is already here, so it is
  // wrapped in a coroutine that returns it at once.
  const CallRoutePtr answer = answeringFrom(
      SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(
          [](std::shared_ptr<DeckAnswerSet> s) -> QCoro::Task<std::shared_ptr<DeckAnswerSet>> { co_return s; }(set)),
      viaCloud);
  for (const QString& deck : prepared) {
    const Json got = testing_support::run(
        answer->call(QStringLiteral("getFinalReceivablesDashboard"), receivablesBodyOf(deck, guid())));
    EXPECT_TRUE(got.is_object() && !got.empty()) << deck.toStdString();
  }
  const Json stock = testing_support::run(
      answer->call(QStringLiteral("getFinalStockItemPresence"), Json{{"companyGuid", guid().toStdString()}}));
  EXPECT_EQ(json::string(stock, "company_guid").value_or(QString()), guid());
  // The five dashboards are found by key. The stock check has no entry in the set, so it counts as
  // the one miss and goes on to the cloud.
  EXPECT_EQ(set->hits(), 5);
  EXPECT_EQ(set->misses(), 1);
  QList<QByteArray> paths;
  for (const auto& req : cloud.standin.requests()) paths << req.path;
  // The full list of paths in order: one fetch of the set and the one fallback call. A dashboard
  // read that missed the set would show up here as an extra request.
  EXPECT_EQ(paths, (QList<QByteArray>{"/v1/rpc/getDeckAnswers", "/v1/rpc/getFinalStockItemPresence"}));
}

}  // namespace deck_home_test

#include "deck_home_test.moc"
