// The Question Bank screen: its shelf layout as a table (depth-first order, headings, renumbering, the
// location label searched, a tree deeper than any stack would take by recursion), then the page drawn over
// the stand-in's registry: a listing on two shelves shown twice and counted once, a paused listing that does
// nothing, "R2" through the built router, the empty registry, a failed and a slow registry call, the row
// actions' snack bars, a generic listing answered by the stand-in, and the page pictured in every look.
#include "final/question_bank/final_question_bank_screen.h"
#include "final/question_bank/final_question_route.h"
#include "final/question_bank/question_bank_screens.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/question_bank/answer_screen_fixture.h"
#include "tests/question_bank/question_bank_view_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace question_bank_screen_test {

using namespace qb_answer_screen_test;
using namespace qb_view_support;
using qb_view_support::pumpUntil;
using testing_support::run;

Json listing(const char* id, Json extra = Json::object()) {
  Json q = {{"id", id}, {"wording", std::string("Question ") + id}, {"family", "Family"}, {"basis_line", "Basis."}};
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  return q;
}
Json shelf(const char* title, Json questions, Json sections = Json::array()) {
  return {{"title", title}, {"sections", std::move(sections)}, {"questions", std::move(questions)}};
}

// The ids shown, card by card: "card title: id id".
QStringList shownCards(const question_bank::Layout& l) {
  QStringList out;
  for (const QuestionBankBlock& b : l.blocks) {
    if (b.kind == QuestionBankBlocks::Heading) {
      out << u"# "_s + b.title;
      continue;
    }
    QStringList ids;
    for (const QVariant& q : b.questions) ids << q.toMap().value(u"number"_s).toString() + u'.' + q.toMap().value(u"listingId"_s).toString();
    out << b.title + u": "_s + ids.join(u' ');
  }
  return out;
}

TEST(QuestionBankLayout, ShelvesDepthFirstWithHeadingsAndSearchRenumbering) {
  const FinalQuestionShelf root = FinalQuestionShelf::fromJson(shelf(
      "Root", Json::array({listing("a", {{"wired_at", {"Sales dashboard"}}})}),
      Json::array({shelf("Customers", Json::array({listing("b", {{"wired_at", Json::array()}}), listing("c")}),
                         Json::array({shelf("Dues", Json::array({listing("d", {{"wired_at", Json::array()}}),
                                                                 listing("a", {{"wired_at", {"Sales dashboard"}}})}))})),
                   shelf("Stock", Json::array(), Json::array({shelf("Items", Json::array({listing("e", {{"state", "built_not_verified"}, {"wired_at", Json::array()}})}))}))})));
  EXPECT_EQ(question_bank::allQuestions(root).size(), 6u);
  // a twice, e not callable: four different callable ids.
  EXPECT_EQ(question_bank::questionCount(root), 4);
  EXPECT_EQ(question_bank::countLine(4), u"4 questions · repeated shelf entries counted once"_s);

  struct Case {
    const char* query;
    QStringList cards;
  };
  const std::vector<Case> cases = {
      {"", {u"Root: 1.a"_s, u"# Customers"_s, u"Customers: 1.b 2.c"_s, u"Dues: 1.d 2.a"_s, u"# Stock"_s, u"Items: 1.e"_s}},
      // The location label is searched, trimmed and whatever the case.
      {"  Only In Question BANK ", {u"# Customers"_s, u"Customers: 1.b"_s, u"Dues: 1.d"_s, u"# Stock"_s, u"Items: 1.e"_s}},
      {"also in", {u"Root: 1.a"_s, u"# Customers"_s, u"Dues: 1.a"_s}},
      {"other locations not supplied", {u"# Customers"_s, u"Customers: 1.c"_s}},
      // A section whose own questions do not match shows its heading, then its sub-shelves' cards.
      {"question d", {u"# Customers"_s, u"Dues: 1.d"_s}},
      {"family", {u"Root: 1.a"_s, u"# Customers"_s, u"Customers: 1.b 2.c"_s, u"Dues: 1.d 2.a"_s, u"# Stock"_s, u"Items: 1.e"_s}},
      {"nothing like this", {}},
  };
  for (const Case& c : cases) {
    const question_bank::Layout l = question_bank::layout(root, question_bank::normalisedQuery(QString::fromUtf8(c.query)));
    EXPECT_EQ(shownCards(l), c.cards) << c.query;
    EXPECT_EQ(l.anyMatch, !c.cards.isEmpty()) << c.query;
  }
}

TEST(QuestionBankLayout, ADeepRegistryIsWalkedWithoutRecursion) {
  Json deep = shelf("Leaf", Json::array({listing("deep")}));
  for (int i = 0; i < FinalQuestionShelf::kMaxDepth - 1; ++i) deep = shelf("Level", Json::array(), Json::array({deep}));
  const FinalQuestionShelf root = FinalQuestionShelf::fromJson(deep);
  EXPECT_EQ(question_bank::questionCount(root), 1);
  const question_bank::Layout l = question_bank::layout(root, u"deep"_s);
  ASSERT_EQ(l.blocks.size(), 2u);  // the top-level heading and the leaf's card
  EXPECT_EQ(l.blocks[0].kind, QuestionBankBlocks::Heading);
  EXPECT_EQ(l.blocks[1].title, u"Leaf"_s);
}

class QuestionBankPage : public AnswerScreenCloud {
 public:
  QuestionBankPage() {
    h.stepAnimations();
    company = u"co-qb-1"_s;
    from = u"20250401"_s;
    to = u"20260331"_s;
    registerQuestionBankScreens();
  }
  ~QuestionBankPage() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }

  // The pages pushed and the notices, kept on the fixture; a push gives `pickerAnswer`.
  class Recorded : public FinalQuestionBankServices {
   public:
    explicit Recorded(QuestionBankPage& f) : FinalQuestionBankServices(std::make_shared<FinalQuestionApi>()), f_(f) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      f_.opened.push_back({id, props});
      co_return f_.pickerAnswer;
    }
    void snack(QString text) override { f_.snacks.push_back(text); }

   private:
    QuestionBankPage& f_;
  };
  FinalQuestionBankServicesPtr bankServices() { return std::make_shared<Recorded>(*this); }

  FinalQuestionBankScreenState* load(QSize size = QSize(390, 844), bool settle = true) {
    state = nullptr;
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::finalQuestionBank),
                           {{u"companyGuid"_s, company}, {u"companyName"_s, u"Sahyadri Trading & Co."_s},
                            {u"fromYmd"_s, from}, {u"toYmd"_s, to}},
                           size, [&](QObject* s) {
                             state = qobject_cast<FinalQuestionBankScreenState*>(s);
                             if (state) state->setServices(bankServices());
                           });
    EXPECT_TRUE(root) << h.warnings().join('\n').toStdString();
    if (state && settle) {
      pumpUntil([&] { return state->status() != ScreenState::Status::Loading && state->status() != ScreenState::Status::Idle; });
      h.settle(60);
    }
    return state;
  }
  void click(QQuickItem* item) {
    ASSERT_TRUE(item);
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    h.settle(40);
  }
  void type(const QString& text) {
    auto* field = itemNamed(h, u"question-bank-search"_s);
    ASSERT_TRUE(field);
    field->setProperty("text", text);
    h.settle(60);
  }
  QStringList warnings() const {
    QStringList out;
    for (const QString& w : h.warnings())
      if (!w.contains(u"OpenType support missing for"_s)) out << w;
    return out;
  }
  void TearDown() override {
    if (warnings().isEmpty()) h.clearWarnings();
  }

  QmlHarness h;
  FinalQuestionBankScreenState* state = nullptr;
  QVariant pickerAnswer;
};

TEST_F(QuestionBankPage, TheSampleRegistryShownTwiceCountedOncePausedAndR2) {
  // The sample with its overdue bills paused, as a registry still checking an answer sends it.
  standin.questions().registry()["directory"]["sections"][0]["sections"][0]["questions"][1]["state"] = "built_not_verified";
  // Tall enough that every row of the sample is made and can be tapped.
  auto* s = load(QSize(430, 13000));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->status(), ScreenState::Status::Loaded);
  // The sample: the top customers on the root and on "Follow-up"; the overdue bills paused; the chase list;
  // the assistant's seven on "Sales" and "Cash & bank"; the thirteen cash and bank answers; four on "Expenses";
  // eleven on "Profit"; four on "Income"; eight on "Ledgers and parties"; twelve on "Stock and items"; eight on
  // "Items and godowns"; twenty-three on "Ledger and group snapshots"; twenty-one on "Customers and receivables";
  // eight on "Payables and suppliers"; one on "Sales orders"; the two doors to the app's screens.
  EXPECT_EQ(textOf(h, u"question-bank-count"_s), u"143 questions · repeated shelf entries counted once"_s);
  EXPECT_EQ(textOf(h, u"question-bank-company-name"_s), u"Sahyadri Trading & Co."_s);
  EXPECT_EQ(textOf(h, u"question-bank-period"_s), u"01-Apr-2025 to 31-Mar-2026"_s);
  EXPECT_TRUE(shown(h, u"question-bank-search"_s));
  EXPECT_FALSE(shown(h, u"question-bank-no-match"_s));
  EXPECT_EQ(shownCount(h, u"qb-question-sales.customers.top"_s), 2);

  QQuickItem* paused = itemNamed(h, u"qb-question-receivables.overdue"_s);
  ASSERT_TRUE(paused);
  const auto childNamed = [](QQuickItem* under, const QString& name) -> QQuickItem* {
    QList<QQuickItem*> todo{under};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName() == name) return i;
      todo.append(i->childItems());
    }
    return nullptr;
  };
  ASSERT_TRUE(childNamed(paused, u"qb-question-reason"_s));
  EXPECT_TRUE(childNamed(paused, u"qb-question-reason"_s)->isVisible());
  EXPECT_EQ(childNamed(paused, u"qb-question-reason"_s)->property("text").toString(),
            u"This answer is being checked against the books."_s);
  EXPECT_TRUE(childNamed(paused, u"qb-question-paused"_s)->isVisible());
  EXPECT_FALSE(childNamed(paused, u"qb-question-chevron"_s)->isVisible());
  click(paused);
  pumpUntil([&] { return false; }, 100);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(snacks.empty());

  // "R2", callable, goes to the built ageing through the router.
  QQuickItem* r2 = itemNamed(h, u"qb-question-R2"_s);
  ASSERT_TRUE(r2);
  EXPECT_FALSE(childNamed(r2, u"qb-question-reason"_s)->isVisible());
  EXPECT_TRUE(childNamed(r2, u"qb-question-chevron"_s)->isVisible());
  EXPECT_EQ(childNamed(r2, u"qb-question-location"_s)->property("text").toString(), u"Also in: Receivables · Assistant"_s);
  click(r2);
  pumpUntil([&] { return !opened.empty(); });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::receivablesAgeing);
  EXPECT_EQ(opened[0].properties.value(u"companyGuid"_s).toString(), company);

  // Expenses booked against paid opens its built page with the listing and its tags.
  QQuickItem* settlement = itemNamed(h, u"qb-question-expenses.booked_vs_paid"_s);
  ASSERT_TRUE(settlement);
  click(settlement);
  pumpUntil([&] { return opened.size() > 1; });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::expenseSettlement);
  EXPECT_EQ(opened[1].properties.value(u"listingId"_s).toString(), u"expenses.booked_vs_paid"_s);
  EXPECT_TRUE(opened[1].properties.value(u"tags"_s).isValid());

  // The profit questions open their own pages for the bank's company and period.
  const struct {
    const char* listing;
    const QString& screen;
  } profitPages[] = {{"profit.statement", ScreenIds::profitQuestion},
                     {"profit.levels", ScreenIds::profitQuestion},
                     {"profit.expenses", ScreenIds::profitExpenses},
                     {"profit.monthly_trend", ScreenIds::monthlyProfit},
                     {"profit.compare", ScreenIds::profitComparison},
                     {"profit.growth", ScreenIds::profitGrowth},
                     {"profit.growth_together", ScreenIds::profitGrowthTogether},
                     {"profit.change_reasons", ScreenIds::profitChangeReasons},
                     {"profit.margin_comparison", ScreenIds::profitMargin},
                     {"profit.cash", ScreenIds::profitCash}};
  for (const auto& page : profitPages) {
    SCOPED_TRACE(page.listing);
    QQuickItem* row = itemNamed(h, u"qb-question-"_s + QLatin1String(page.listing));
    ASSERT_TRUE(row);
    const size_t before = opened.size();
    click(row);
    pumpUntil([&] { return opened.size() > before; });
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back().id, page.screen);
    EXPECT_EQ(opened.back().properties.value(u"companyGuid"_s).toString(), company);
    EXPECT_EQ(opened.back().properties.value(u"fromYmd"_s).toString(), from);
    EXPECT_EQ(opened.back().properties.value(u"toYmd"_s).toString(), to);
  }

  // The payables and supplier questions each open their page, through the question route or the built one;
  // the rate question asks for the supplier first.
  const QVariantMap picked{{u"company_guid"_s, company}, {u"ledger_guid"_s, u"ledger-supplier-1"_s}, {u"supplier"_s, u"Jai Ambe & Sons"_s}};
  const struct {
    const char* listing;
    QStringList screens;
  } payablesPages[] = {{"payables.payment_priority", {ScreenIds::supplierDueNow}},
                       {"payables.payments_due", {ScreenIds::paymentsDue}},
                       {"payables.bills_older_than", {ScreenIds::payablesOlderBills}},
                       {"payables.itc_unpaid_review", {ScreenIds::itcUnpaidReview}},
                       {"purchase.supplier_terms_vs_payment", {ScreenIds::supplierTermsPayment}},
                       {"purchase.suppliers_gone_quiet", {ScreenIds::quietSuppliers}},
                       {"purchase.supplier_rate_change", {ScreenIds::supplierPicker, ScreenIds::supplierRateChange}},
                       {"parties.customer_and_supplier", {ScreenIds::partiesBothSides}}};
  for (const auto& page : payablesPages) {
    SCOPED_TRACE(page.listing);
    QQuickItem* row = itemNamed(h, u"qb-question-"_s + QLatin1String(page.listing));
    ASSERT_TRUE(row);
    const size_t before = opened.size();
    pickerAnswer = picked;  // each push takes the answer with it
    click(row);
    pumpUntil([&] { return opened.size() >= before + size_t(page.screens.size()); });
    QStringList ids;
    for (size_t i = before; i < opened.size(); ++i) ids << opened[i].id;
    EXPECT_EQ(ids, page.screens);
    EXPECT_EQ(opened.back().properties.value(u"companyGuid"_s).toString(), company);
  }
  const auto rates = std::find_if(opened.begin(), opened.end(), [](const Opened& o) { return o.id == ScreenIds::supplierRateChange; });
  ASSERT_NE(rates, opened.end());
  EXPECT_EQ(rates->properties.value(u"supplierGuid"_s).toString(), u"ledger-supplier-1"_s);
  EXPECT_TRUE(snacks.empty());
  pickerAnswer = QVariant();

  // Searching for "only in question bank": every listing with an empty wired_at, and only those; no listing
  // of the sample goes without its places.
  type(u" Only in Question Bank"_s);
  EXPECT_EQ(shownCount(h, u"qb-question-customer.latest_bill"_s), 1);
  EXPECT_EQ(shownCount(h, u"qb-question-R2"_s), 0);
  EXPECT_EQ(shownCount(h, u"qb-question-sales.customers.top"_s), 0);
  EXPECT_EQ(shownCount(h, u"qb-question-receivables.overdue"_s), 0);
  type(u"other locations not supplied"_s);
  EXPECT_TRUE(shown(h, u"question-bank-no-match"_s));
  // The count is the whole registry's, whatever the query.
  EXPECT_EQ(textOf(h, u"question-bank-count"_s), u"143 questions · repeated shelf entries counted once"_s);
  type(u"nothing asks this"_s);
  EXPECT_TRUE(shown(h, u"question-bank-no-match"_s));
  EXPECT_EQ(textOf(h, u"question-bank-no-match"_s), u"No questions match this search."_s);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// The page's status says what the registry holds; a query only narrows what is shown. A read that lands
// while the query matches nothing leaves the page Loaded, so clearing the query shows the shelves with
// no flag left saying the page is empty.
TEST_F(QuestionBankPage, TheStatusFollowsTheRegistryNotTheQuery) {
  auto* s = load(QSize(430, 2400));
  ASSERT_TRUE(s);
  type(u"nothing asks this"_s);
  EXPECT_EQ(s->status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(s->noMatch());
  s->start({{u"companyGuid"_s, company}, {u"companyName"_s, u"Sahyadri Trading & Co."_s}, {u"fromYmd"_s, from},
            {u"toYmd"_s, to}});
  ASSERT_TRUE(pumpUntil([&] { return s->status() != ScreenState::Status::Loading; }));
  EXPECT_EQ(s->status(), ScreenState::Status::Loaded);
  EXPECT_FALSE(s->empty());
  type(QString());
  EXPECT_FALSE(s->noMatch());
  EXPECT_FALSE(s->empty()) << "the shelves are shown";
  EXPECT_EQ(s->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(shownCount(h, u"qb-question-R2"_s), 1);
}

TEST_F(QuestionBankPage, AnEmptyRegistry) {
  standin.questions().registry() = Json{{"directory", shelf("Question Bank", Json::array())}};
  auto* s = load();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Empty);
  EXPECT_TRUE(shown(h, u"question-bank-company"_s));
  EXPECT_EQ(textOf(h, u"question-bank-count"_s), u"0 questions · repeated shelf entries counted once"_s);
  EXPECT_TRUE(shown(h, u"question-bank-search"_s));
  EXPECT_TRUE(shown(h, u"question-bank-no-match"_s));
  EXPECT_EQ(textOf(h, u"question-bank-no-match"_s), u"No questions match this search."_s);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(QuestionBankPage, AFailedRegistryCallOffersTryAgainAndASlowOneShowsTheLoadingPanel) {
  standin.queueFault(u"getFinalQuestions"_s, {cloud_standin::Fault::Html502});
  auto* s = load();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Failed);
  EXPECT_TRUE(shown(h, u"question-bank-failed"_s));
  EXPECT_EQ(textOf(h, u"question-bank-failed-text"_s), u"The questions could not be loaded."_s);
  EXPECT_TRUE(shown(h, u"question-bank-retry"_s));
  EXPECT_FALSE(shown(h, u"question-bank-list"_s));
  h.savePng(u"qb_question_bank_failed_390x844"_s);
  // Try again, answered slowly: the loading panel with its title, then the shelves.
  standin.queueFault(u"getFinalQuestions"_s, {cloud_standin::Fault::Slow, 1500});
  click(itemNamed(h, u"question-bank-retry"_s));
  EXPECT_EQ(s->status(), ScreenState::Status::Loading);
  ASSERT_TRUE(pumpUntil([&] { return shown(h, u"question-bank-loading"_s); }, 1000));
  EXPECT_EQ(itemNamed(h, u"question-bank-loading"_s)->property("label").toString(), u"Preparing your questions…"_s);
  EXPECT_FALSE(shown(h, u"question-bank-retry"_s));
  pumpUntil([&] { return s->status() == ScreenState::Status::Loaded; });
  h.settle(60);
  EXPECT_FALSE(shown(h, u"question-bank-loading"_s));
  EXPECT_TRUE(shown(h, u"question-bank-count"_s));
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(QuestionBankPage, RowActionsAndTheirSnackBars) {
  const Json customers = listing("cust.report", {{"destination", "customer_sales_directory"}});
  const Json supplier = listing("sup.closing", {{"destination", "supplier_closing_composition"}});
  const Json built = listing("ledger.statement", {{"destination", "ledger_statement"}});
  const Json business = listing("sales.movement_drivers");
  standin.questions().registry() =
      Json{{"directory", shelf("Question Bank", Json::array({customers, supplier, built, business}))}};
  auto* s = load();
  ASSERT_TRUE(s);
  const auto tap = [&](const char* id) {
    opened.clear();
    snacks.clear();
    click(itemNamed(h, u"qb-question-"_s + QLatin1String(id)));
    pumpUntil([&] { return !opened.empty(); });
    h.settle(40);
  };
  const QString otherCompany = u"co-other"_s;

  // The customer step: another company's customer, then all sales parties.
  pickerAnswer = QVariantMap{{u"company_guid"_s, otherCompany}, {u"ledger_guid"_s, u"L1"_s}};
  tap("cust.report");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::customerPicker);
  EXPECT_TRUE(opened[0].properties.value(u"allSalesPartiesAction"_s).toBool());
  EXPECT_EQ(snacks, std::vector<QString>{u"This customer question could not be opened. Please try again."_s});
  pickerAnswer = QVariantMap{{u"all_sales_parties"_s, true}};
  tap("cust.report");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::customerSalesQuestion);
  EXPECT_EQ(opened[1].properties.value(u"reportId"_s).toString(), u"cust.report"_s);
  EXPECT_TRUE(snacks.empty());
  pickerAnswer = QVariantMap{{u"company_guid"_s, company}, {u"ledger_guid"_s, u"L1"_s}};
  tap("cust.report");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::customerAnalysis);
  EXPECT_EQ(opened[1].properties.value(u"keepDates"_s).toBool(), false);

  // A payables road adds no message of its own, even when the pick does not fit.
  pickerAnswer = QVariantMap{{u"company_guid"_s, otherCompany}, {u"ledger_guid"_s, u"S1"_s}};
  tap("sup.closing");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::supplierPicker);
  EXPECT_TRUE(snacks.empty());

  // A built destination whose pick is another company's: the question's own snack bar.
  FinalHomeSearchRow foreign{otherCompany, u"ledger"_s, u"L9"_s, u"Elsewhere"_s, {}, {}};
  pickerAnswer = QVariant::fromValue(foreign);
  tap("ledger.statement");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::questionEntityPicker);
  EXPECT_EQ(snacks, std::vector<QString>{kQuestionNotOpened});

  // The business question screen also gets a period API.
  pickerAnswer = QVariant();
  tap("sales.movement_drivers");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::businessQuestionBank);
  EXPECT_TRUE(opened[0].properties.value(u"periodApi"_s).toBool());
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(QuestionBankPage, AGenericListingOpensTheAnswerScreenOnTheStandInsAnswer) {
  syncMediumBooks();
  const Json netSales = {{"id", "sales.customers.net_sales"},
                         {"wording", "Which customers bought the most?"},
                         {"family", "Sales by customer"},
                         {"basis_line", "Net sales of each customer."},
                         {"wired_at", Json::array()}};
  standin.questions().registry() = Json{{"directory", shelf("Question Bank", Json::array({netSales}))}};
  ASSERT_TRUE(load());
  click(itemNamed(h, u"qb-question-sales.customers.net_sales"_s));
  pumpUntil([&] { return !opened.empty(); });
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].id, ScreenIds::finalQuestionAnswer);

  // The page it pushed, as the navigator would make it.
  QmlHarness answerPage;
  answerPage.stepAnimations();
  FinalQuestionAnswerScreenState* answer = nullptr;
  ASSERT_TRUE(answerPage.load(*ScreenRegistry::viewFor(ScreenIds::finalQuestionAnswer), opened[0].properties, QSize(390, 844),
                              [&](QObject* st) {
                                answer = qobject_cast<FinalQuestionAnswerScreenState*>(st);
                                if (answer) answer->setServices(services());
                              }));
  ASSERT_TRUE(answer);
  pumpUntil([&] { return !answer->loading(); });
  EXPECT_EQ(answer->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_EQ(answer->companyGuid(), company);
  EXPECT_EQ(answer->barTitle(), u"Sales by customer"_s);
  EXPECT_GT(answer->filteredCount(), 0);
  const std::vector<Json> asked = calls("getFinalQuestionAnswer");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["questionId"], "sales.customers.net_sales");
  EXPECT_EQ(asked.back()["fromDate"], from.toStdString());
  for (const QString& w : answerPage.warnings())
    if (!w.contains(u"OpenType support missing for"_s)) ADD_FAILURE() << w.toStdString();
  answerPage.clearWarnings();
}

// Keys typed one by one into the search, as a person types: each one that changes the shelves must leave the
// field holding the keyboard, or the keys after it are lost.
TEST_F(QuestionBankPage, TheSearchKeepsTheKeyboardWhileTheShelvesChange) {
  for (const double scale : {1.0, 1.3}) {
    SCOPED_TRACE(scale);
    run(FontScaleNotifier::instance().setScale(scale));
    auto* s = load(QSize(430, 2400));  // every row made, so the counts below are the shelves'
    ASSERT_TRUE(s);
    ASSERT_EQ(s->status(), ScreenState::Status::Loaded);
    QQuickItem* field = itemNamed(h, u"question-bank-search"_s);
    ASSERT_TRUE(field);
    click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    const QString typed = u"only in question bank"_s;
    int changes = 0;
    int rows = s->blocks()->rowCount();
    for (const QChar c : typed) {
      QTest::keyClick(h.window(), c.toLatin1());
      h.settle(20);
      if (s->blocks()->rowCount() != rows) ++changes, rows = s->blocks()->rowCount();
      EXPECT_TRUE(field->hasActiveFocus()) << "after " << field->property("text").toString().toStdString();
      EXPECT_EQ(h.window()->activeFocusItem(), field);
    }
    EXPECT_GE(changes, 1) << "the shelves never changed while typing";
    EXPECT_EQ(field->property("text").toString(), typed);
    EXPECT_EQ(shownCount(h, u"qb-question-customer.latest_bill"_s), 1);
    EXPECT_EQ(shownCount(h, u"qb-question-sales.customers.top"_s), 0);
    // Clearing the search brings every shelf back and the field still holds the keyboard.
    QTest::keySequence(h.window(), QKeySequence::SelectAll);
    QTest::keyClick(h.window(), Qt::Key_Backspace);
    h.settle(20);
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(shownCount(h, u"qb-question-sales.customers.top"_s), 2);
    QTest::keyClick(h.window(), 'x');
    h.settle(20);
    EXPECT_EQ(field->property("text").toString(), u"x"_s);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
  }
  // The field sits on its place in the list's header and scrolls away with it.
  ASSERT_TRUE(load());
  QQuickItem* list = itemNamed(h, u"question-bank-list"_s);
  QQuickItem* slot = itemNamed(h, u"question-bank-search-slot"_s);
  QQuickItem* field = itemNamed(h, u"question-bank-search"_s);
  ASSERT_TRUE(list && slot && field);
  for (const double contentY : {0.0, 60.0, 400.0}) {
    list->setProperty("contentY", list->property("originY").toDouble() + contentY);
    h.settle(20);
    EXPECT_EQ(field->mapToScene(QPointF(0, 0)), slot->mapToScene(QPointF(0, 0))) << contentY;
    EXPECT_EQ(field->width(), slot->width());
    EXPECT_EQ(field->height(), slot->height());
  }
}

TEST_F(QuestionBankPage, PicturedSearchedAndUnsearchedInEveryLook) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        ASSERT_TRUE(load(size));
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(shotName(u"qb_question_bank"_s, dark, size, scale)).isEmpty());
        type(u"customer"_s);
        EXPECT_FALSE(h.savePng(shotName(u"qb_question_bank_searched"_s, dark, size, scale)).isEmpty());
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
      }
}

}  // namespace question_bank_screen_test
