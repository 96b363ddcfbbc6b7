// The chat screen against the books: the medium sample books synced from the Tally stand-in into the cloud
// stand-in, the screen opened by the navigator as the shell opens it, its menu from the stand-in and its
// plans run through the app's registry over the cloud client; the figures on screen set against the books.
#include "ai_ask/ai_ask_saved.h"
#include "ai_ask/compose/compose_plan.h"
#include "final/ai_ask/ai_ask_screen_state.h"
#include "final/ai_ask/ai_ask_screens.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "utils/app_config.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <map>

namespace ai_ask_books_test {

using namespace ai_ask;
namespace sb = sample_books;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_AI_ASK_SCREEN_TEST_DIR "/AiAskHost.qml"));

QString qs(const std::string& s) { return QString::fromStdString(s); }

class ChatOverBooks : public api_test::ApiFixture {
 protected:
  ChatOverBooks() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    routes.ingest->store = store.get();
    cloud_standin::wireRoutes(standin, routes, {"workspaces", "ingest", "sales_dashboard", "question_answers"});
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    api = std::make_unique<IngestApi>(client.get());
    service = std::make_unique<AwsSyncService>(api.get());
  }
  ~ChatOverBooks() override {
    ApiClient::setInstance(nullptr);
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  static const sb::Books& books() {
    static const sb::Books b = sb::generate(11, sb::Size::Medium);
    return b;
  }

  void syncFromTally() {
    const sb::Books& b = books();
    company = qs(b.company.guid);
    tally_standin::TallyStandin tally(b);
    ASSERT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
    TallyService tallyService;
    const auto detail = TallyXmlParser::parseCompanyDetail(run(tallyService.getCompanyDetail(qs(b.company.name))));
    ASSERT_TRUE(detail);
    run(service->syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"),
                                   QStringLiteral("owner@example.com")));
    SyncLogger logger{home.path() + QStringLiteral("/synctime.md")};
    SyncServiceDeps d;
    d.tally = &tallyService;
    d.aws = service.get();
    d.logger = &logger;
    const sb::Company c = b.company;
    d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
      co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom},
                     {"ending_at", c.endingAt}};
    };
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.owner = []() -> QCoro::Task<SyncLogOwner> {
      co_return SyncLogOwner{QStringLiteral("ws-1"), QStringLiteral("owner@example.com")};
    };
    d.afterFullRun = [](QString) -> QCoro::Task<QString> { co_return QString(); };
    SyncService sync(d);
    ASSERT_EQ(run(sync.syncAllData([](double, QString) {})).outcome, SyncCounts::Outcome::Completed);
  }

  // The chat opened over a first page for the books' company and the window.
  AiAskScreenState* openChat(const QString& from, const QString& to) {
    ScreenRegistry::registerPlaceholder(QStringLiteral("aiAskTestBase"), QStringLiteral("Home"));
    if (!h.root() && !h.load(kHost, {}, QSize(390, 844))) return nullptr;
    Navigator::instance().replaceAll(QStringLiteral("aiAskTestBase"));
    h.settleUntil([] { return Navigator::instance().currentId() == u"aiAskTestBase"; });
    Navigator::instance().open(ScreenIds::assistant, {{QStringLiteral("companyGuid"), company},
                                                      {QStringLiteral("companyName"), qs(books().company.name)},
                                                      {QStringLiteral("fromDate"), from},
                                                      {QStringLiteral("toDate"), to}});
    h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::assistant; });
    QObject* page = Navigator::instance().currentPage();
    auto* s = page ? qobject_cast<AiAskScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    if (s) h.settleUntil([&] { return s->engineBuilt() && s->body() != AiAskScreenState::Body::Loading; }, 20000);
    return s;
  }
  QString text(const QString& key) const {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == key && i->isVisible()) return i->property("text").toString();
      todo << i->childItems();
    }
    return QStringLiteral("<none: %1>").arg(key);
  }

  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> service;
  QString company;
  QmlHarness h;
};

// The month of the books with the most vouchers whose month before also has sales.
struct Month {
  std::string from, to, earlierFrom, earlierTo;
};
Month busiestMonthWithOneBefore(const sb::Books& b) {
  std::map<std::string, int> count;
  for (const auto& v : b.vouchers) ++count[v.date.substr(0, 6)];
  Month best;
  int most = -1;
  for (const auto& [m, n] : count) {
    const QDate first(std::stoi(m.substr(0, 4)), std::stoi(m.substr(4, 2)), 1);
    const QDate before = first.addMonths(-1);
    Month c{m + "01", first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString(),
            before.toString(QStringLiteral("yyyyMMdd")).toStdString(),
            first.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString()};
    if (n > most && sales_books_figures::salesBetween(b, c.earlierFrom, c.earlierTo).booked &&
        sales_books_figures::salesBetween(b, c.from, c.to).booked) {
      most = n;
      best = c;
    }
  }
  return best;
}

TEST_F(ChatOverBooks, AskedQuestionsMatchBooks) {
  syncFromTally();
  const Month m = busiestMonthWithOneBefore(books());
  ASSERT_FALSE(m.from.empty());
  const auto now = sales_books_figures::salesBetween(books(), m.from, m.to);
  const auto before = sales_books_figures::salesBetween(books(), m.earlierFrom, m.earlierTo);

  // The engine's outcome is scripted: a period comparison of the month's sales with the month before.
  AiAskScreenServices services;
  services.modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
  services.prefs = &prefs;
  const QString from = qs(m.from), to = qs(m.to);
  services.ask = [from, to](AiAskEngine&, QString, std::optional<QString>, QList<AiAskSuggestion>) -> QCoro::Task<AiAskTurn> {
    compose::ComposePlan::Fields f;
    f.shape = compose::ComposeShape::comparePeriods;
    f.steps = {compose::ComposeStep(QStringLiteral("sales.dashboard.summary"), compose::composeCustomPeriod(from, to), {})};
    f.compare = QStringLiteral("previous_equal_period");
    AiAskTurn t;
    t.kind = AiAskTurnKind::plan;
    t.plan = compose::ComposePlan(std::move(f));
    co_return t;
  };
  registerAiAskScreens(services);

  AiAskScreenState* chat = openChat(from, to);
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->engineBuilt()) << chat->bodyText().toStdString();
  const QString question = QStringLiteral("How did sales this month compare with last month?");
  chat->setInputText(question);
  chat->send();
  ASSERT_TRUE(h.settleUntil([&] {
    return !chat->turnRows().empty() && chat->turnRows().back().card.value("kind").toString() == u"composed";
  }, 30000));
  h.settleLayout();
  EXPECT_EQ(text(QStringLiteral("composed-figure-a-money")), compose::composeViewMoney(now.net()));
  EXPECT_EQ(text(QStringLiteral("composed-figure-b-money")), compose::composeViewMoney(before.net()));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();

  // The question answered is remembered: the chat opened again lists it under "Recent".
  ASSERT_TRUE(h.settleUntil([&] {
    const auto recent = testing_support::run(AiAskSavedStore(prefs).recent(company));
    return !recent.isEmpty();
  }));
  Navigator::instance().back();
  h.settleUntil([] { return Navigator::instance().depth() == 1; });
  AiAskScreenState* again = openChat(from, to);
  ASSERT_TRUE(again);
  ASSERT_TRUE(h.settleUntil([&] {
    const auto& rows = again->introRows();
    return std::any_of(rows.begin(), rows.end(), [&](const AiAskListRow& r) { return r.text == question; });
  }));
}

}  // namespace ai_ask_books_test
