// End to end, the medium books synced in full from the Tally stand-in into the cloud stand-in: as on
// 15 Mar 2025 the Receivables deck's total is the debtors' closings that owe, its parties exactly those
// debtors, largest first, and every view's bands add up to its open bills; the Payables deck likewise for
// the creditors; the Chase deck's boxes are customers at their closings, largest first; a company
// of another workspace is refused. Then the prebuild, the app's host mounted, prepares these decks' answers
// and the phone opens them from the set with no other cloud call.
#include "screens/onb_decks/onb_deck_screens.h"
#include "screens/onb_decks/onb_swipe_chase.h"
#include "screens/onb_decks/onb_swipe_outstanding.h"

#include "core/clock.h"
#include "kits/base/screen_registry.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "platform/secure_store.h"
#include "services/deck_answers/deck_answer_set.h"
#include "services/deck_answers/deck_prebuild.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/standin_books.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/prebuild_run.h"
#include "utils/app_config.h"

#include "core/json.h"
#include "core/shared_outcome.h"
#include "standins/cloud/ingest/read_query_route.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace outstanding_books_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;

std::int64_t paise(double v) { return std::llround(v * 100); }

// The parties of a side that owe (debtors with a debit closing) or are owed (creditors with a credit
// closing), by ledger GUID, in paise.
std::map<QString, sb::Paise> owing(const sb::Books& books, const std::string& day, const char* group, bool debit) {
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
  std::map<QString, sb::Paise> out;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (under(books, books.ledgers[i].parent, group) && (debit ? closings[i] < 0 : closings[i] > 0))
      out[qs(books.ledgers[i].guid)] = debit ? -closings[i] : closings[i];
  return out;
}

class OutstandingBooks : public SalesBillCloud {
 protected:
  OutstandingBooks() {
    cloud_standin::wireRoutes(standin, routes, {"companies", "home_money", "receivables_questions"});
    clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
  }
  ~OutstandingBooks() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  // A full sync of the books from the Tally stand-in, as the connector runs it.
  // With `prebuild`, the run ends as the app's does: the deck prebuild through the mounted host.
  void syncFromTally(const sb::Books& books, bool prebuild = false) {
    company = qs(books.company.guid);
    const auto failure = standin_books::syncFromStandin(books, *service, prefs, logPath(), prebuild);
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }

  QString logPath() const { return home.path() + u"/synctime.md"_s; }

  std::shared_ptr<OnbRemoteDb> db(const QString& guid, CallRoutePtr route = {}) {
    if (!route)
      route = makeCallRoute([c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
        auto asking = c->rpc(std::move(name), std::move(params));
        co_return co_await std::move(asking);
      });
    return std::make_shared<OnbRemoteDb>(guid, route, route);
  }

  std::unique_ptr<OnbOutstandingSwipeState> outstanding(const QString& guid, const char* side, std::shared_ptr<OnbRemoteDb> over) {
    auto d = std::make_unique<OnbOutstandingSwipeState>();
    d->setDatabase(std::move(over));
    d->setCompanyGuid(guid);
    d->setSideText(QString::fromLatin1(side));
    d->setShown(true);
    d->start();
    testing_support::pumpUntil([&] { return d->body() != OnbOutstandingSwipeState::Body::Loading; }, std::chrono::seconds(60));
    if (d->body() == OnbOutstandingSwipeState::Body::Loaded && d->side() == OnbOsSide::receivable)
      testing_support::pumpUntil([&] { return d->hasFull(); }, std::chrono::seconds(60));
    return d;
  }
  std::unique_ptr<OnbChaseSwipeState> chase(const QString& guid, std::shared_ptr<OnbRemoteDb> over) {
    auto d = std::make_unique<OnbChaseSwipeState>();
    d->setDatabase(std::move(over));
    d->setCompanyGuid(guid);
    d->setShown(true);
    d->start();
    testing_support::pumpUntil([&] { return d->body() != OnbChaseSwipeState::Body::Loading; }, std::chrono::seconds(60));
    return d;
  }

  // The deck's figures against the books': the total, the parties largest first, the bands of every view
  // adding up to that view's open bills.
  void expectSide(const OnbOutstandingSwipeState& deck, const std::map<QString, sb::Paise>& books) {
    ASSERT_EQ(deck.body(), OnbOutstandingSwipeState::Body::Loaded);
    const OnbOutstandingSnapshot& s = *deck.shown();
    sb::Paise total = 0;
    for (const auto& [guid, p] : books) total += p;
    ASSERT_GT(total, 0);
    EXPECT_EQ(paise(s.total), total);
    std::map<QString, sb::Paise> parties;
    for (size_t i = 0; i < s.parties.size(); ++i) {
      parties[s.parties[i].ledgerGuid] = paise(s.parties[i].amount);
      if (i > 0) EXPECT_GE(paise(s.parties[i - 1].amount), paise(s.parties[i].amount)) << "largest first at " << i;
    }
    EXPECT_EQ(parties, books);
    EXPECT_FALSE(s.ageingFailed);
    ASSERT_FALSE(s.buckets.empty());
    for (const auto& [key, bands] : s.buckets) {
      double sum = 0;
      for (const OnbAgeBucket& b : bands) sum += b.amount;
      const std::vector<OnbBasisLine>& lines = s.basisLines.at(key);
      ASSERT_FALSE(lines.empty());
      ASSERT_TRUE(lines[0].amount);
      EXPECT_NEAR(sum, *lines[0].amount, 0.01 * double(bands.size())) << int(key.first) << "/" << int(key.second);
    }
  }

  // Every box a customer of the books at the balance the books give it (one in credit with bills still to
  // chase reads negative), largest first.
  void expectChase(const OnbChaseSwipeState& deck, const std::map<QString, sb::Paise>& customers) {
    ASSERT_EQ(deck.body(), OnbChaseSwipeState::Body::Boxes);
    const auto& rows = deck.rows()->rows;
    ASSERT_FALSE(rows.empty());
    std::set<QString> owingBoxes;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto it = customers.find(rows[i].ledgerGuid);
      ASSERT_NE(it, customers.end()) << rows[i].customer.toStdString() << " is no customer";
      EXPECT_EQ(paise(rows[i].amount), it->second) << rows[i].customer.toStdString();
      if (it->second > 0) owingBoxes.insert(it->first);
      if (i > 0) EXPECT_GE(paise(rows[i - 1].amount), paise(rows[i].amount)) << "largest first at " << i;
    }
    // The list is the whole of what the route matched: a customer the route does not chase has no box.
    EXPECT_EQ(qint64(rows.size()), deck.rows()->matchCount);
    EXPECT_FALSE(owingBoxes.empty());
    EXPECT_EQ(deck.boxList().front().ledgerGuid, rows.front().ledgerGuid);
  }

  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  FakeClock clock;
};

TEST_F(OutstandingBooks, OutstandingDecksMatchBooks) {
  const sb::Books& books = mediumBooks();
  syncFromTally(books);
  if (HasFatalFailure()) return;
  const std::map<QString, sb::Paise> debtors = owing(books, "20250315", "Sundry Debtors", true);
  const std::map<QString, sb::Paise> creditors = owing(books, "20250315", "Sundry Creditors", false);

  auto receivables = outstanding(company, "receivable", db(company));
  EXPECT_EQ(receivables->asOn(), u"20250315"_s);
  ASSERT_TRUE(receivables->hasFull()) << "the bill-wise view came";
  expectSide(*receivables, debtors);
  EXPECT_EQ(receivables->shown()->buckets.size(), 4u);
  auto payables = outstanding(company, "payable", db(company));
  expectSide(*payables, creditors);
  auto chasing = chase(company, db(company));
  std::map<QString, sb::Paise> customers;
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, "20250315");
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (under(books, books.ledgers[i].parent, "Sundry Debtors")) customers[qs(books.ledgers[i].guid)] = -closings[i];
  expectChase(*chasing, customers);

  // A company of another workspace: every deck refused.
  PgCluster::shared().exec(u"INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('8b5731f1-8dce-4aac-87d1-636097a07dc0', 'ws-2', '{}')"_s);
  OnbPreload::reset();
  EXPECT_EQ(outstanding(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s, "receivable", db(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s))->body(), OnbOutstandingSwipeState::Body::Failed);
  EXPECT_EQ(outstanding(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s, "payable", db(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s))->body(), OnbOutstandingSwipeState::Body::Failed);
  EXPECT_EQ(chase(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s, db(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s))->body(), OnbChaseSwipeState::Body::Failed);
}

TEST_F(OutstandingBooks, PrebuildPreparesOutstandingDecks) {
  // The host builds every deck of the phone's deck home: the burn deck's payment answers come from the cash
  // and bank routes; the outflow read, which no stand-in route answers from the books yet, from a fixed reply.
  cloud_standin::wireRoutes(standin, routes, {"deck_answers", "sales_dashboard", "cash_bank"});
  standin.setReply(u"getOnbOutflow"_s, Json{{"ok", true}, {"data", {{"asOf", "20250315"}, {"weekTotals", Json::array({0, 0, 0, 0})}}}});
  // As the stand-in's own start wires it: the workspace that synced a company holds it.
  routes.workspaces->companyHolder = [s = store.get()](const std::string& guid) { return s->holderOf(guid); };
  cloud_standin::registerReadQueryRoute(standin, cloud);
  registerOnbDeckScreens();
  registerOnbDeckPlaceholders();
  OnbMotion::setAnimationsOff(true);
  const ClockFollowingRealTime ticking(clock);
  QmlHarness h;
  ASSERT_NE(h.load(QUrl(u"qrc:/Velmora/Report/DeckPrebuildHost.qml"_s), {}, QSize(200, 200)), nullptr);

  const sb::Books& books = mediumBooks();
  syncFromTally(books, true);
  if (HasFatalFailure()) return;
  expectCleanPrebuildLog(logPath());
  if (HasFatalFailure()) return;
  QSet<QString> prepared;
  for (const auto& req : standin.requests()) {
    if (req.path == "/v1/rpc/prebuildDeckAnswer") prepared << json::string(req.json(), "method").value_or(QString());
  }
  for (const char* method : {"getFinalReceivablesDashboard", "getFinalReceivablesAgeing", "getFinalPayablesDashboard",
                             "getFinalBusinessQuestionExport"})
    EXPECT_TRUE(prepared.contains(QString::fromLatin1(method))) << method;
  h.settle(50);

  // The phone, the same day: one call for the set, then the three decks read from it and the cloud no more.
  OnbPreload::reset();
  standin.clearRequests();
  const CallRoutePtr viaCloud = makeCallRoute([c = client.get()](QString name, Json args) -> QCoro::Task<Json> {
    auto call = c->rpc(std::move(name), std::move(args));
    co_return co_await std::move(call);
  });
  auto set = run(DeckAnswerSet::fetch(company, viaCloud));
  ASSERT_TRUE(set);
  EXPECT_GT(set->length(), 0);
  QStringList fallbacks;
  const CallRoutePtr phone = answeringFrom(
      SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(
          [](std::shared_ptr<DeckAnswerSet> s) -> QCoro::Task<std::shared_ptr<DeckAnswerSet>> { co_return s; }(set)),
      makeCallRoute([&fallbacks, viaCloud](QString name, Json args) -> QCoro::Task<Json> {
        fallbacks << name;
        auto call = viaCloud->call(std::move(name), std::move(args));
        co_return co_await std::move(call);
      }));
  auto receivables = outstanding(company, "receivable", db(company, phone));
  ASSERT_TRUE(receivables->hasFull());
  expectSide(*receivables, owing(books, "20250315", "Sundry Debtors", true));
  auto payables = outstanding(company, "payable", db(company, phone));
  expectSide(*payables, owing(books, "20250315", "Sundry Creditors", false));
  auto chasing = chase(company, db(company, phone));
  EXPECT_EQ(chasing->body(), OnbChaseSwipeState::Body::Boxes);
  EXPECT_TRUE(fallbacks.isEmpty()) << fallbacks.join(u", "_s).toStdString();
  EXPECT_GE(set->hits(), 8) << "R1, four ageing calls, two payables calls, the chase rows and ages";
  QList<QByteArray> paths;
  for (const auto& req : standin.requests()) paths << req.path;
  EXPECT_EQ(paths, (QList<QByteArray>{"/v1/rpc/getDeckAnswers"}));
  OnbMotion::setAnimationsOff(false);
}

}  // namespace outstanding_books_test
