// The assistant over the books: the medium sample books synced into the cloud stand-in with every route the
// program's stand-in serves, the engine built from the stand-in's menu as the chat screen builds it, its
// questions answered by the stand-in's own model, and each answer's figure, read from the call the opened
// page reads, set against the books' own sum.
#include "ai_ask/ai_ask_engine.h"
#include "ai_ask/ai_ask_model.h"
#include "final/customer_questions/ledger_closing_question.h"
#include "final/customer_questions/party_balance_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "final_records/final_question_answer.h"
#include "kits/qb/final_question_api.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ask_model_rules.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>
#include <map>

namespace assistant_books_test {

using namespace Qt::StringLiterals;

using namespace home_books_cloud;
using namespace ai_ask;

// A figure as the answers send it (a money text or a number) in paise.
sb::Paise paiseIn(const Json& v) {
  if (v.is_string()) return moneyPaise(v);
  return v.is_number() ? std::llround(v.get<double>() * 100.0) : std::numeric_limits<sb::Paise>::min();
}

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// Every ledger's closing at the end of a day, the books' sign (debit negative): opening plus every line.
std::map<std::string, sb::Paise> closingsOn(const std::string& asOn) {
  std::map<std::string, sb::Paise> out;
  for (const sb::Ledger& l : books().ledgers) out[l.name] = l.openingBalance;
  for (const sb::Voucher& v : books().vouchers)
    if (counts(v) && v.date <= asOn)
      for (const sb::LedgerLine& line : v.ledgerLines) out[line.ledgerName] += line.amount;
  return out;
}

class AssistantBooks : public HomeBooksCloud {
 protected:
  AssistantBooks() {
    cloud_standin::wireRoutes(standin, routes, {"app_services", "profit_questions", "stock_margin", "ledger_questions", "ai_ask"});
  }

  // The engine the chat builds: the stand-in's menu, its needs and meanings, the model over the cloud client.
  std::unique_ptr<AiAskEngine> engine(const std::string& from, const std::string& today) {
    const FinalAskMenu menu = run(api().askMenu());
    EXPECT_TRUE(menu.askable.has_value());
    AiAskEngineFields f;
    f.menu = aiAskMenuFrom(menu.shelf, menu.askable.value_or(QStringList()), menu.drillDoors);
    f.needs = menu.needs;
    f.descriptions = menu.descriptions;
    f.ctx = SqlLabCtx::forRef(company, qs(books().company.name), qs(today));
    f.fromYmd = qs(from);
    f.toYmd = qs(today);
    f.send = aiAskServerModelSend([c = client.get()](QString name, Json args) { return c->rpc(std::move(name), std::move(args)); });
    return std::make_unique<AiAskEngine>(std::move(f));
  }

  // The turn of a question, which must open a ready answer.
  AiAskOpen opened(AiAskEngine& e, const QString& question) {
    const AiAskTurn turn = run(e.ask(question));
    EXPECT_EQ(turn.kind, AiAskTurnKind::open) << question.toStdString() << ": " << turn.message.toStdString();
    if (!turn.open) throw std::runtime_error("no answer opened for " + question.toStdString());
    return *turn.open;
  }

  // The generic answer page's read.
  Json answer(const AiAskOpen& o) {
    const FinalQuestionAnswer a = run(api().answer({company, o.fromYmd, o.listing.id(), o.toYmd, nullptr, false}));
    EXPECT_TRUE(a.answer()) << o.listing.id().toStdString();
    return a.answer() ? *a.answer() : Json::object();
  }

  FinalQuestionApi& api() {
    if (!api_) api_ = std::make_shared<FinalQuestionApi>();
    return *api_;
  }
  CallRoutePtr route = clientRoute(*client);
  std::shared_ptr<FinalQuestionApi> api_;
};

TEST_F(AssistantBooks, AssistantAnswersFromTheBooks) {
  sync();
  const sb::Books& b = books();
  // Today is mid-March of the books' second year: "this year" is almost all of it, "last month" February.
  const std::string fyStart = ymd(day(b.company.startingFrom).addYears(1));
  const std::string today = ymd(day(fyStart).addYears(1).addDays(-17));
  const QDate lastMonth = QDate(day(today).year(), day(today).month(), 1).addMonths(-1);
  const std::string lastFrom = ymd(lastMonth), lastTo = ymd(lastMonth.addMonths(1).addDays(-1));
  std::unique_ptr<AiAskEngine> e = engine(fyStart, today);
  const std::map<std::string, sb::Paise> closing = closingsOn(today);

  // A period's sales: the top customers' answer, its hero the net sales of last month.
  {
    const AiAskOpen o = opened(*e, QStringLiteral("sales last month"));
    EXPECT_EQ(o.listing.id(), u"sales.customers.top");
    EXPECT_EQ(o.fromYmd.toStdString(), lastFrom);
    EXPECT_EQ(o.toYmd.toStdString(), lastTo);
    const sales_books_figures::Figures sold = sales_books_figures::salesBetween(b, lastFrom, lastTo);
    ASSERT_TRUE(sold.booked);
    EXPECT_EQ(paiseIn(answer(o)["net_sales"]), sold.netPaise);
  }

  // Who owes the most: the biggest debit closing among the customers on the day.
  {
    const AiAskOpen o = opened(*e, QStringLiteral("who owes me the most"));
    EXPECT_EQ(o.listing.id(), u"party.biggest_balance");
    EXPECT_EQ(o.side.value_or(QString()), QStringLiteral("receivable"));
    std::string most;
    sb::Paise owed = 0;
    for (const sb::Ledger& l : b.ledgers) {
      const sb::Paise p = -closing.at(l.name);
      if (sales_books_figures::underGroup(b, l.name, "Sundry Debtors") && p > owed) most = l.name, owed = p;
    }
    ASSERT_GT(owed, 0);
    const Json r = run(PartyBalanceApi(route).load({company, o.toYmd, o.listing.id(), *o.side}));
    EXPECT_EQ(paiseIn(r["leader_amount"]), owed);
    ASSERT_FALSE(r["leaders"].empty());
    EXPECT_EQ(r["leaders"][0]["ledger_name"], most);
  }

  // Cash in hand: the cash accounts' closing, money held counted up.
  {
    const AiAskOpen o = opened(*e, QStringLiteral("cash in hand"));
    EXPECT_EQ(o.listing.id(), u"cash.balances.v1");
    EXPECT_EQ(o.toYmd.toStdString(), today);
    sb::Paise held = 0;
    for (const sb::Ledger& l : b.ledgers)
      if (sales_books_figures::underGroup(b, l.name, "Cash-in-Hand")) held -= closing.at(l.name);
    ASSERT_NE(held, 0);
    EXPECT_EQ(paiseIn(answer(o)["balance"]), held);
  }

  // Top items this year: item lines of sales less credit notes from the year's start, the best item first.
  {
    const AiAskOpen o = opened(*e, QStringLiteral("top items this year"));
    EXPECT_EQ(o.listing.id(), u"sales.items.top_by_value");
    EXPECT_EQ(o.fromYmd.toStdString(), fyStart);
    EXPECT_EQ(o.toYmd.toStdString(), today);
    std::map<std::string, sb::Paise> byItem;
    sb::Paise total = 0;
    for (const sb::Voucher& v : b.vouchers) {
      if (!counts(v) || v.date < fyStart || v.date > today) continue;
      const std::string root = sales_books_figures::rootOf(b, v.voucherType);
      if (root != "Sales" && root != "Credit Note") continue;
      for (const sb::StockLine& line : v.stockLines) {
        const sb::Paise p = root == "Credit Note" ? -std::llabs(line.amount) : std::llabs(line.amount);
        byItem[line.itemName] += p;
        total += p;
      }
    }
    const auto best = std::max_element(byItem.begin(), byItem.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    ASSERT_NE(best, byItem.end());
    const Json a = answer(o);
    EXPECT_EQ(paiseIn(a["total_item_sales"]), total);
    ASSERT_TRUE(a["rows"].is_array() && !a["rows"].empty());
    EXPECT_EQ(a["rows"][0]["name"], best->first);
    EXPECT_EQ(paiseIn(a["rows"][0]["value"]), best->second);
  }

  // Profit this year: the revenue roots' movement with the stock at both ends of the year so far.
  {
    const AiAskOpen o = opened(*e, QStringLiteral("profit this year"));
    EXPECT_EQ(o.listing.id(), u"profit.statement");
    EXPECT_EQ(o.fromYmd.toStdString(), fyStart);
    const Expected x = expected(fyStart, today);
    const sb::Paise gross = x.net("Sales Accounts") + x.net("Direct Incomes") + x.net("Purchase Accounts") +
                            x.net("Direct Expenses") + stockValue(today) - stockValue(ymd(day(fyStart).addDays(-1)));
    const sb::Paise net = gross + x.net("Indirect Incomes") + x.net("Indirect Expenses");
    const Json r = run(ProfitQuestionApi(route).load(company, o.fromYmd, o.toYmd));
    EXPECT_EQ(paiseIn(r["figures"]["net_profit"]), net);
  }

  // What we owe one supplier, named as typed: his credit closing on the day.
  {
    const sb::Ledger* supplier = nullptr;
    for (const sb::Ledger& l : b.ledgers) {
      const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; });
      if (plain && sales_books_figures::underGroup(b, l.name, "Sundry Creditors") && closing.at(l.name) > 0 &&
          (!supplier || l.name.find('&') != std::string::npos))
        supplier = &l;
    }
    ASSERT_TRUE(supplier);
    const AiAskOpen o = opened(*e, QStringLiteral("how much do I owe %1").arg(qs(supplier->name)));
    EXPECT_EQ(o.listing.id(), u"ledger.closing_as_on");
    EXPECT_EQ(o.names, (AiAskNames{{QStringLiteral("ledger"), qs(supplier->name)}}));
    const Json r = run(ledger_closing::load(route, {company, qs(supplier->guid), o.toYmd, o.listing.id(), {}, {}}));
    EXPECT_EQ(r["identity"]["ledger_name"], supplier->name);
    EXPECT_EQ(paiseIn(r["amount"]), closing.at(supplier->name));
  }
}

// The stand-in's model read on its own: the decision for each kind of question, over a menu of the ids it
// may choose from, and a question no rule knows declined.
TEST(AssistantModelRules, AssistantAnswersFromTheBooksDecisions) {
  const QString menu = QStringLiteral(
      "TODAY=20250315\nWINDOW=20250301 to 20250315\nPERIOD_KINDS=today\nMENU:\n"
      "- sales.customers.top | Who are my top customers? | m | - | -\n"
      "  OWNER_CAPABILITIES={}\n"
      "- party.biggest_balance | Who holds our biggest balance? | m | - | -\n"
      "- ledger.closing_as_on | What is this ledger's closing balance? | m | \"x\" | ledger\n"
      "- cash.balances.v1 | How much cash? | m | - | -\n"
      "- bank.accounts_od_balances.v1 | Bank? | m | - | -\n"
      "- sales.items.top_by_value | Items | m | - | -\n"
      "- profit.statement | Profit | m | - | -\n"
      "- purchase.overview | Purchases | m | - | -\n"
      "- purchase.top_suppliers | Suppliers | m | - | -\n"
      "NOT_AVAILABLE=\n");
  struct Case {
    const char* question;
    Json decision;
  };
  const Case cases[] = {
      {"sales last month", {{"intent", "answer"}, {"id", "sales.customers.top"}, {"fit", "exact"}, {"period", {{"kind", "last_month"}}}}},
      {"Who owes me the most?", {{"intent", "answer"}, {"id", "party.biggest_balance"}, {"fit", "exact"}, {"balance_side", "receivable"}}},
      {"whom do we owe the most", {{"intent", "answer"}, {"id", "party.biggest_balance"}, {"fit", "exact"}, {"balance_side", "payable"}}},
      {"cash in hand", {{"intent", "answer"}, {"id", "cash.balances.v1"}, {"fit", "exact"}}},
      {"bank balance today", {{"intent", "answer"}, {"id", "bank.accounts_od_balances.v1"}, {"fit", "exact"}, {"period", {{"kind", "today"}}}}},
      {"top 5 items this year",
       {{"intent", "answer"}, {"id", "sales.items.top_by_value"}, {"fit", "exact"}, {"period", {{"kind", "this_fy"}}}, {"order", "highest"}, {"rows", 5}}},
      {"profit this year", {{"intent", "answer"}, {"id", "profit.statement"}, {"fit", "exact"}, {"period", {{"kind", "this_fy"}}}}},
      {"how much do I owe Ganesh & Sons?",
       {{"intent", "answer"}, {"id", "ledger.closing_as_on"}, {"fit", "exact"}, {"names", {{"ledger", "Ganesh & Sons"}}}}},
      {"What is the balance of Omkar Marketing now", {{"intent", "answer"}, {"id", "ledger.closing_as_on"}, {"fit", "exact"}, {"names", {{"ledger", "Omkar Marketing"}}}}},
      {"purchases in january", {{"intent", "answer"}, {"id", "purchase.overview"}, {"fit", "exact"}, {"period", {{"kind", "month"}, {"month", "202501"}}}}},
      {"purchases in june", {{"intent", "answer"}, {"id", "purchase.overview"}, {"fit", "exact"}, {"period", {{"kind", "month"}, {"month", "202406"}}}}},
      {"top suppliers last 30 days",
       {{"intent", "answer"}, {"id", "purchase.top_suppliers"}, {"fit", "exact"}, {"period", {{"kind", "last_n_days"}, {"n", 30}}}, {"order", "highest"}}},
      // The stock question is not on this menu: declined, never another id.
      {"closing stock", {{"intent", "out_of_scope"}, {"reason", "none of the questions answers it"}}},
      {"what is the weather", {{"intent", "out_of_scope"}, {"reason", "none of the questions answers it"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cloud_standin::ruleAskDecision(menu + QStringLiteral("QUESTION: ") + QString::fromUtf8(c.question) + QLatin1Char('\n')),
              c.decision)
        << c.question;
}

// Random and hostile questions: every decision is an id of the menu or the decline, it writes as JSON, and
// none takes long, however long or strange the question.
TEST(AssistantModelRules, HostileQuestionsAreAnsweredOrDeclinedQuickly) {
  const QString menu = QStringLiteral(
      "TODAY=20250315\nMENU:\n"
      "- party.biggest_balance | Who holds our biggest balance? | m | - | -\n"
      "- ledger.closing_as_on | What is this ledger's closing balance? | m | \"x\" | ledger\n"
      "- sales.customers.top | Who are my top customers? | m | - | -\n"
      "- purchase.top_suppliers | Suppliers | m | - | -\n");
  const QStringList ids = {u"party.biggest_balance"_s, u"ledger.closing_as_on"_s, u"sales.customers.top"_s,
                           u"purchase.top_suppliers"_s};
  std::vector<QString> questions = {
      QString(), u"   "_s, u"?!."_s, u"how much do I owe"_s, u"how much do I owe ?"_s, u"balance of 's"_s,
      u"how much do I owe "_s + QString(60000, u'a'), u"how much do I owe "_s + QString(60000, u' ') + u"x"_s,
      u"balance of x"_s + QString(30000, u' ') + u"now"_s, u"top "_s + QString(20000, u'9') + u" customers"_s,
      u"customers "_s + QString(40000, u'x') + u" most"_s, QString(30000, u'\u2019') + u"s balance"_s,
      u"how much do I owe "_s + QChar(0xD800) + u"x"_s + QChar(0) + u"y"_s, u"how much do I owe \u202Eزید\U0001F600"_s,
      u"in "_s + QString(20000, u'j'), u"last 999 days top customers"_s, u"last 0 days top customers"_s,
      u"balance of (.*)+[\\d$^"_s};
  std::mt19937 random(7);
  const QStringList words = {u"how"_s, u"much"_s, u"do"_s, u"i"_s, u"owe"_s, u"balance"_s, u"of"_s, u"top"_s,
                             u"customers"_s, u"most"_s, u"'s"_s, u"last"_s, u"month"_s, u"in"_s, u"jan"_s,
                             u"who"_s, u"?"_s, u" "_s, u"\t"_s, u"\u00A0"_s, u"5"_s, u"to"_s, u"the"_s, u"party"_s};
  for (int n = 0; n < 2000; ++n) {
    QString q;
    const int length = int(random() % 14);
    for (int i = 0; i < length; ++i) q += words.at(qsizetype(random() % words.size())) + u" "_s;
    if (random() % 5 == 0) q += QChar(char16_t(random() % 0x10000));
    questions.push_back(q);
  }
  for (const QString& question : questions) {
    SCOPED_TRACE(question.left(60).toStdString());
    QElapsedTimer timer;
    timer.start();
    const Json d = cloud_standin::ruleAskDecision(menu + u"QUESTION: "_s + question + u"\n"_s);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_NO_THROW((void)d.dump());
    ASSERT_TRUE(d.is_object());
    if (d.value("intent", "") == "answer")
      EXPECT_TRUE(ids.contains(QString::fromStdString(d.value("id", "")))) << d.dump();
    else
      EXPECT_EQ(d, Json({{"intent", "out_of_scope"}, {"reason", "none of the questions answers it"}}));
  }
  // A question no rule can read is declined, whatever menu it comes with.
  for (const char* unread : {"how much do I owe", "asdf qwer", "balance of ?", "top customers"})
    EXPECT_EQ(cloud_standin::ruleAskDecision(u"MENU:\n- ledger.closing_as_on | x | m | - | ledger\nQUESTION: "_s +
                                             QString::fromUtf8(unread) + u"\n"_s)["intent"],
              "out_of_scope")
        << unread;
}

}  // namespace assistant_books_test
