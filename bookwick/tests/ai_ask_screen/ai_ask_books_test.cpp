// The chat screen against the books: the medium sample books synced from the Tally stand-in into the cloud
// stand-in, the screen opened by the home door for the selected company and the app-wide range, its menu from
// the stand-in, its plans run through the app's registry over the cloud client and its declined questions
// answered by the stand-in's fallback; the figures on screen set against the books.
#include "ai_ask/ai_ask_saved.h"
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"
#include "screens/shell/ai_ask_home_door.h"
#include "services/api/cloud_route.h"
#include "ai_ask/compose/compose_plan.h"
#include "final/ai_ask/ai_ask_screen_state.h"
#include "final/ai_ask/ai_ask_screens.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/question_bank_screens.h"
#include "kits/qb/qb_widgets.h"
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
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "utils/app_config.h"
#include "tests/ai_ask_screen/scripted_ai_ask_services.h"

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

class ChatOverBooks : public standin_books::MediumBooksCloud {
 protected:
  ChatOverBooks()
      : MediumBooksCloud({"workspaces", "ingest", "final_masters", "sales_dashboard", "question_answers", "llm_vevoru"},
                     Tables::Drop) {}
  ~ChatOverBooks() override {
    AppState::setSelectedCompany(std::nullopt);
    AppDateRange::setRange(AppDateRange::defaultRange());
  }

  // The chat opened by the home door over a first page, for the books' company selected and the window as the
  // app-wide range.
  AiAskScreenState* openChat(const QString& from, const QString& to) {
    ScreenRegistry::registerPlaceholder(QStringLiteral("aiAskTestBase"), QStringLiteral("Home"));
    if (!h.root() && !h.load(kHost, {}, QSize(390, 844))) return nullptr;
    Navigator::instance().replaceAll(QStringLiteral("aiAskTestBase"));
    h.settleUntil([] { return Navigator::instance().currentId() == u"aiAskTestBase"; });
    AppCompany c;
    c.companyGuid = company;
    c.companyName = qs(books().company.name);
    AppState::setSelectedCompany(c);
    AppDateRange::set(QDate::fromString(from, QStringLiteral("yyyyMMdd")), QDate::fromString(to, QStringLiteral("yyyyMMdd")));
    openAiAskFromHome(nullptr);
    h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::assistant; });
    QObject* page = Navigator::instance().currentPage();
    auto* s = page ? qobject_cast<AiAskScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    if (s) h.settleUntil([&] { return s->engineBuilt() && s->body() != AiAskScreenState::Body::Loading; }, 20000);
    return s;
  }
  // The fallback's card of the chat's last turn, once drawn.
  LlmVevoru11OctAnswerCardState* fallbackCard() const {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    LlmVevoru11OctAnswerCardState* last = nullptr;
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName() == u"llmVevoruAnswerCard" && i->isVisible())
        last = qobject_cast<LlmVevoru11OctAnswerCardState*>(i->property("cardState").value<QObject*>());
      todo << i->childItems();
    }
    return last;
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

  QmlHarness h;
};

using sales_books_figures::Month;
using sales_books_figures::busiestMonthWithOneBefore;

TEST_F(ChatOverBooks, AskedQuestionsMatchBooks) {
  syncFromTally();
  const Month m = busiestMonthWithOneBefore(books());
  ASSERT_FALSE(m.from.empty());
  const auto now = sales_books_figures::salesBetween(books(), m.from, m.to);
  const auto before = sales_books_figures::salesBetween(books(), m.earlierFrom, m.earlierTo);

  // The engine's outcome is scripted: a period comparison of the month's sales with the month before.
  const auto services = std::make_shared<ScriptedAiAskServices>();
  services->modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
  services->prefs = &prefs;
  const QString from = qs(m.from), to = qs(m.to);
  services->onAsk = [from, to](AiAskEngine&, QString, std::optional<QString>, QList<AiAskSuggestion>) -> QCoro::Task<AiAskTurn> {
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

QString rupees(std::int64_t paise) {
  const QString sign = paise < 0 ? QStringLiteral("-") : QString();
  const std::int64_t a = std::llabs(paise);
  return sign + QString::number(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

using Rows = std::vector<std::pair<QString, QString>>;
Rows rowsOf(const LlmVevoru11OctAnswer& a) {
  Rows out;
  for (int r = 0; r < a.rowCount(); ++r)
    out.emplace_back(json::textForm(*a.cell(r, 0)), a.cell(r, 1) ? json::textForm(*a.cell(r, 1)) : QString());
  return out;
}

// Questions the menu declines go to the fallback, whose rows are the books'; with the fallback off they open
// the search page with their words.
TEST_F(ChatOverBooks, AskedQuestionsMatchBooksWhenTheMenuDeclines) {
  syncFromTally();
  std::string first = "99999999", last;
  for (const auto& v : books().vouchers) {
    first = std::min(first, v.date);
    last = std::max(last, v.date);
  }
  const QString from = qs(first), to = qs(last);

  const auto services = std::make_shared<ScriptedAiAskServices>();
  services->modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
  services->prefs = &prefs;
  services->fallbackApi = std::make_shared<LlmVevoru11OctApi>(clientRoute(*client), clientRoute(*client),
                                                             [] { return qint64(1); });
  services->fallback = aiAskFallbackOver(services->fallbackApi);
  services->onAsk = [](AiAskEngine&, QString, std::optional<QString>, QList<AiAskSuggestion>) -> QCoro::Task<AiAskTurn> {
    AiAskTurn t;
    t.kind = AiAskTurnKind::declined;
    co_return t;
  };
  registerAiAskScreens(services);
  AiAskScreenState* chat = openChat(from, to);
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->engineBuilt()) << chat->bodyText().toStdString();

  // Net sales by month: every month of the books with sales, the books' own figure; the two years' months
  // come 20 first, and "Load more rows" adds the rest.
  Rows monthly;
  for (QDate m(from.left(4).toInt(), from.mid(4, 2).toInt(), 1); m.toString(QStringLiteral("yyyyMMdd")) <= to;
       m = m.addMonths(1)) {
    const auto f = sales_books_figures::salesBetween(
        books(), m.toString(QStringLiteral("yyyyMMdd")).toStdString(),
        m.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString());
    if (f.booked) monthly.emplace_back(m.toString(QStringLiteral("MMM yyyy")), rupees(f.netPaise));
  }
  ASSERT_GT(monthly.size(), 20u) << "the medium books should hold more than a page of months";
  // Listed rather than drawn as bars, so the card offers the rest of the rows.
  const QString listed = QStringLiteral("List my net sales month by month");
  routes.llmVevoru->script[listed.toStdString()] = {
      Json{{"status", "answer"}, {"title", "Net sales by month"}, {"layout", "table"}, {"verdict", "ok"}},
      cloud_standin::LlmVevoruReading::NetSalesByMonth};
  chat->setInputText(listed);
  chat->send();
  LlmVevoru11OctAnswerCardState* card = nullptr;
  ASSERT_TRUE(h.settleUntil([&] { return (card = fallbackCard()) && card->answer(); }, 30000));
  EXPECT_EQ(rowsOf(*card->answer()), Rows(monthly.begin(), monthly.begin() + 20));
  ASSERT_TRUE(card->offersMore());
  card->loadMoreRows();
  // The merged answer is the turn's, drawn by the card bound to it again.
  ASSERT_TRUE(h.settleUntil([&] {
    card = fallbackCard();
    return card && card->answer() && card->answer()->rowCount() > 20 && !card->loading();
  }, 30000));
  EXPECT_EQ(rowsOf(*card->answer()), monthly);
  EXPECT_FALSE(card->offersMore());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();

  // With the fallback off, a declined question opens the search page with its words.
  routes.llmVevoru->availability = cloud_standin::LlmVevoruCloudState::Availability::No;
  Navigator::instance().back();
  h.settleUntil([] { return Navigator::instance().depth() == 1; });
  declareAiAskSearchScreenIds();
  ScreenRegistry::registerPlaceholder(ScreenIds::aiAskSearch, QStringLiteral("Search your books"));
  services->fallbackApi = std::make_shared<LlmVevoru11OctApi>(clientRoute(*client), clientRoute(*client),
                                                             [] { return qint64(2); });
  services->fallback = aiAskFallbackOver(services->fallbackApi);
  registerAiAskScreens(services);
  chat = openChat(from, to);
  ASSERT_TRUE(chat);
  const QString words = QStringLiteral("Which godown holds the most cement?");
  chat->setInputText(words);
  chat->send();
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::aiAskSearch; }, 30000));
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("question")).toString(), words);
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("companyGuid")).toString(), company);
}

// A ready answer that needs a customer, the customer typed by name: the name is found by the stand-in's search
// over the synced masters and the answer page opens for him, its hero his item sales in the books.
TEST_F(ChatOverBooks, AskedQuestionsMatchBooksForACustomerTypedByName) {
  syncFromTally();
  const sb::Books& b = books();
  std::string first = "99999999", last;
  std::map<std::string, std::int64_t> itemSales;  // by party name: sales item lines less credit notes
  for (const auto& v : b.vouchers) {
    first = std::min(first, v.date);
    last = std::max(last, v.date);
    if (v.isCancelled || v.isOptional || v.isDeleted) continue;
    const std::string root = sales_books_figures::rootOf(b, v.voucherType);
    if (root != "Sales" && root != "Credit Note") continue;
    for (const auto& line : v.stockLines)
      itemSales[v.partyLedgerName] += root == "Credit Note" ? -std::llabs(line.amount) : std::llabs(line.amount);
  }
  // The busiest customer whose name is plain letters and is no part of another ledger's name, so one row
  // matches it.
  std::string customer;
  for (const auto& [name, paise] : itemSales) {
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) { return c > 0 && c < 127; });
    const bool alone = std::none_of(b.ledgers.begin(), b.ledgers.end(), [&](const sb::Ledger& l) {
      return l.name != name && QString::fromStdString(l.name).contains(QString::fromStdString(name), Qt::CaseInsensitive);
    });
    if (plain && alone && paise > 0 && (customer.empty() || paise > itemSales[customer])) customer = name;
  }
  ASSERT_FALSE(customer.empty());
  std::string customerGuid;
  for (const auto& l : b.ledgers)
    if (l.name == customer) customerGuid = l.guid;

  registerQuestionBankScreens();
  const auto services = std::make_shared<ScriptedAiAskServices>();
  services->modelSend = [](QString, QString) -> QCoro::Task<AskModelReply> { co_return AskModelReply{}; };
  services->prefs = &prefs;
  const QString from = qs(first), to = qs(last), typed = qs(customer).toLower();
  services->onAsk = [from, to, typed](AiAskEngine& engine, QString, std::optional<QString>,
                                   QList<AiAskSuggestion>) -> QCoro::Task<AiAskTurn> {
    AiAskTurn t;
    for (const FinalQuestionListing& l : engine.fields().menu)
      if (l.id() == u"sales.customer.items") {
        t.kind = AiAskTurnKind::open;
        t.open = AiAskOpen{l, from, to, false, {{QStringLiteral("customer"), typed}}, {}, {}, {}, {}, {}, {}};
      }
    co_return t;
  };
  registerAiAskScreens(services);
  AiAskScreenState* chat = openChat(from, to);
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->engineBuilt()) << chat->bodyText().toStdString();
  chat->setInputText(QStringLiteral("What did %1 buy?").arg(typed));
  chat->send();
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::finalQuestionAnswer; }, 30000));
  QObject* page = Navigator::instance().currentPage();
  auto* answer = page ? qobject_cast<FinalQuestionAnswerScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  ASSERT_TRUE(answer);
  ASSERT_TRUE(h.settleUntil([&] { return answer->hero().hasExact; }, 30000))
      << answer->hero().figure.toStdString() << " body " << int(answer->body());
  EXPECT_EQ(answer->hero().exact, QbMoney::exact(double(itemSales[customer]) / 100.0));
  EXPECT_EQ(answer->selections().value("counterparty_key", std::string()), "customer:" + customerGuid);
  EXPECT_EQ(answer->subjectButtonText(), qs(customer)) << "the answer is labelled with his name";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  Navigator::instance().back();
  EXPECT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::assistant; }));
}

}  // namespace ai_ask_books_test
