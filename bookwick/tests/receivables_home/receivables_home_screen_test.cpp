// The receivables home as the program's navigation opens it, over a scripted stream and route, drawn
// offscreen: its sections and their texts, the balances lists and the system back, the party ageing cards
// with the custom days, the customer it opens with the age-of-bills card, and screenshots of every state.
#include "final/home/home_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/chase/chase_screens.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "final/receivables/screens/receivables_screens.h"
#include "core/errors.h"
#include "core/async.h"
#include "core/latch.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "tests/support/routed_view.h"
#include "tests/chase_list/chase_fixture.h"
#include "tests/receivables_ageing/ageing_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace receivables_home_screen_test {

using testing_support::run;

// The directory comes from the build as a string literal and is joined to the file name when
// compiling, so the definition has to keep its quotes.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_RECEIVABLES_HOME_TEST_DIR "/PageHost.qml"));

// Seven outside customers owing (the first, "ALPHA BETA & co", with no oldest bill date), one own branch
// and two credit balances; the whole group owes 1,00,000 more through the branch.
Json r1(double net = 0, const char* outsideState = "available") {
  // `rows` is the whole group and `outside` the customers without the branch. The screen switches
  // between the two, so their counts, eight and seven, show which one it uses.
  Json rows = Json::array(), outside = Json::array();
  const char* names[] = {"ALPHA BETA & co", "Bharat Stores", "Chetan Agencies", "Deccan Mart", "Ekta Traders", "Faiz & Sons", "Gokul Dairy"};
  const char* dates[] = {"", "20251001", "20260101", "20260301", "20260330", "20250801", "20260131"};
  double owed = 0;
  for (int i = 0; i < 7; ++i) {
    // Falls by 30,000 a row, from 250,000.5 for D0 to 70,000.5 for D6, so the rows are already in
    // order of size. The seven add up to 1,120,003.5; the half rupee keeps the figures from being
    // whole numbers.
    const double a = 250000.0 - 30000.0 * i + 0.5;
    // A missing date is sent as null and not as empty text, which gives the cards a party that has
    // no age.
    Json row{{"company_guid", "C1"}, {"ledger_guid", "D" + std::to_string(i)}, {"customer", names[i]}, {"amount", a},
             {"oldest_bill_date", dates[i][0] ? Json(dates[i]) : Json(nullptr)}};
    rows.push_back(row);
    outside.push_back(row);
    owed += a;
  }
  // Added after the loop and to `rows` alone. Standing last, it is also the row the list test must
  // scroll to the end for.
  rows.push_back({{"company_guid", "C1"}, {"ledger_guid", "B1"}, {"customer", "Own Branch Pune"}, {"amount", 100000.0}});
  const Json credits = Json::array({{{"company_guid", "C1"}, {"ledger_guid", "K0"}, {"customer", "Kiran Advance"}, {"credit_amount", 1200.0}},
                                    {{"company_guid", "C1"}, {"ledger_guid", "K1"}, {"customer", "Lata Prepaid"}, {"credit_amount", 300.0}}});
  const double whole = owed + 100000.0;
  // Zero means "work it out": 1,220,003.5 owed less 1,500 of credit gives 1,218,503.5. Any other
  // value replaces the net in the group's totals and leaves the rows and the outside totals as
  // they are.
  const double n = net != 0 ? net : whole - 1500.0;
  return Json{{"report_id", "R1"},
              {"state", "available"},
              {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"report_id", "R1"}}},
              {"export_rows", rows},
              {"company_totals", {{"customer_credit_rows", credits}, {"customers_owing", 8}, {"customers_in_credit", 2},
                                  {"total_owed", whole}, {"customer_credit_total", 1500.0}, {"net_receivable", n}}},
              {"outside_customer_balances",
               {{"state", outsideState},
                {"export_rows", outside},
                {"totals", {{"customer_credit_rows", credits}, {"customers_owing", 7}, {"customers_in_credit", 2},
                            {"total_owed", owed}, {"customer_credit_total", 1500.0}, {"net_receivable", owed - 1500.0}}}}},
              {"metadata", {{"outputs", {{"totals.total_owed", {{"meaning", "What customers owe."}}},
                                         {"totals.net_receivable", {{"meaning", "Owed less credits."}}}}}}}};
}

// The bill-age answer explaining `net`: the company split over the five bands, and D1's own split.
Json billAgeReply(double net) {
  const double young = 120000.0, mid = 80000.0, old = 60000.0, undated = 1500.25;
  // The oldest band takes what is left, so the five always add up to the gross, net + 1,500. For
  // the worked-out net that is 1,220,003.5 - 261,500.25 = 958,503.25.
  const double ninety = net + 1500.0 - young - mid - old - undated;
  // D1's own bands, 20,000.5 + 100,000 + 100,000, make the 220,000.5 he owes in `r1`. His empty
  // 61-90 band is there for the detail page, which shows no line for it.
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"},
              {"method", "fifo_adjusted"}, {"clock", "bill_date"}, {"ageing_edges", {30, 60, 90}},
              {"answer",
               {{"report_id", "R2"}, {"state", "available"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"method", "fifoAdjusted"}, {"clock", "billDate"}}},
                {"company_totals", {{"bands", {"0-30", "31-60", "61-90", "91+", "Date not recorded"}},
                                    {"band_amounts", {{"0-30", young}, {"31-60", mid}, {"61-90", old}, {"91+", ninety}, {"Date not recorded", undated}}},
                                    {"gross_open_bills", net + 1500.0}, {"unapplied_credits", 1500.0},
                                    {"net_receivable", net}, {"parties_that_do_not_tie", 0}}},
                {"export_rows", Json::array({{{"company_guid", "C1"}, {"ledger_guid", "D1"}, {"amount", 220000.5},
                                              {"band_amounts", {{"0-30", 20000.5}, {"31-60", 100000}, {"61-90", 0}, {"91+", 100000}, {"Date not recorded", 0}}},
                                              {"gross_open_bills", 220000.5}, {"unapplied_credits", 0}, {"ties", true}}})}}}};
}

// One script serves every page a test opens. The registered services point back at it, so changing
// a field between two reads changes what the next one gives.
struct Script {
  // Complete sends the balance part and returns it, Break throws after that part, Fail throws
  // before it, and Hold waits at the latch first. The screen answers these with the full page, the
  // partial note, the error card and the loading state.
  enum class End { Complete, Break, Hold, Fail } end = End::Complete;
  double net = 0;
  const char* outsideState = "available";
  int reads = 0;
  std::shared_ptr<Latch> release = std::make_shared<Latch>();
  std::vector<Json> asked;

  // The home read over the script: epoch "e1", as-on 30 Mar 2026, the stream the script's `prepare`.
  class ScriptedHome final : public ReceivablesHomeServices {
   public:
    explicit ScriptedHome(Script* script) : script_(script) {}
    // Constant, so the books don't change under any test here; the read's own tests cover that.
    QString epoch() const override { return QStringLiteral("e1"); }
    QCoro::Task<std::optional<QString>> loadAsOn() override { co_return QStringLiteral("20260330"); }
    // The read is the script's member coroutine: a held read outlives the page's services.
    QCoro::Task<Json> prepare(Json, ChunkAction balance, ChunkAction) override { return script_->prepare(std::move(balance)); }

   private:
    Script* script_;
  };

  ReceivablesDashboardServicesPtr services() {
    auto s = std::make_shared<ReceivablesDashboardServices>();
    s->home = std::make_shared<ScriptedHome>(this);
    // One route answers everything but the stream: the bill-age split, the ageing page and the
    // chase list. Any other name gets an empty object.
    s->home->source = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked.push_back(Json{{"name", name.toStdString()}, {"params", params}});
      // Must stand before the plain ageing case, which has the same name. The net is taken from
      // `r1` with the script's present settings, so the split explains the very figure the hero
      // shows.
      if (name == u"getFinalReceivablesAgeing" && params.contains("ageing_edges"))
        co_return billAgeReply(r1(net, outsideState)["company_totals"]["net_receivable"].get<double>());
      if (name == u"getFinalReceivablesAgeing") {
        // The reply echoes the dates, method and clock asked for, with defaults for those left
        // out, so the ageing page gets an answer to its own selection.
        ageing_reply::AgeingSelection sel = ageing_fixture::selection();
        sel.fromDate = QString::fromStdString(params.value("from_date", ""));
        sel.toDate = QString::fromStdString(params.value("to_date", ""));
        sel.method = QString::fromStdString(params.value("method", "fifo_adjusted"));
        sel.clock = QString::fromStdString(params.value("clock", "due_date"));
        co_return ageing_fixture::reply(sel);
      }
      if (name == u"getFinalBusinessQuestionExport") co_return chase_fixture::reply(3, 1, params.value("as_on", ""));
      co_return Json::object();
    });
    return s;
  }

  QCoro::Task<Json> prepare(ReceivablesHomeRead::ChunkAction balance) {
    ++reads;
    // `end` is read again after the wait. A held read therefore goes on by whatever the script
    // says when it resumes, and completes if that is still Hold.
    if (end == End::Hold) co_await waitFor(release);
    if (end == End::Fail) throw FormatError(QStringLiteral("refused"));
    const Json part{{"answer", r1(net, outsideState)}};
    // Sent before the Break check. That order is what turns a Break into a partial page and leaves
    // Fail without any figures.
    balance(part);
    if (end == End::Break) throw FormatError(QStringLiteral("broke off"));
    co_return part;
  }
};

class ReceivablesHomeView : public RoutedViewTest {
 protected:
  // The real screens are registered, with the scripted services in place of the dashboard's. It
  // runs anew for each test, so no test sees another's script.
  ReceivablesHomeView() {
    ReceivablesAreaServices s = ReceivablesAreaServices::defaults();
    s.dashboard = script.services();
    registerReceivablesScreens(s);
    registerChaseScreens();
    declareQuestionBankScreenIds();
    // A plain page to lie beneath the receivables home, so that a back step has somewhere to go
    // and the depth can be compared.
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  static QString textOf(QmlHarness& h, const QString& name) {
    QQuickItem* i = shown(h, name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  // Looks at the page on top, so it is meant for moments when the home is there. Tests ask again
  // after a reload instead of keeping what they got from it.
  static ReceivablesDashboardState* home() { return onTop<ReceivablesDashboardState>(); }
  // Clicks as a user would, through the window, so the item has to be in view. An assertion in
  // here ends the helper and not the test; the caller's next check shows the missed click.
  static void click(QmlHarness& h, QQuickItem* item) {
    ASSERT_TRUE(item);
    // Below the fold: the page's list is scrolled to it first.
    if (QQuickItem* list = shown(h, QStringLiteral("receivables-dashboard-scroll")); list && list->isAncestorOf(item)) {
      // The place is measured in the list's content, not in its window, because contentY counts
      // from the top of the content.
      auto* content = list->property("contentItem").value<QQuickItem*>();
      const double y = item->mapToItem(content, QPointF(0, 0)).y();
      const double top = list->property("contentY").toDouble();
      // An item counts as in view when its first 20 pixels are, which matches the click point
      // below. For one at 1,000 out of view the list goes to 960, leaving 40 pixels above it.
      if (y < top || y + 20 > top + list->height()) {
        list->setProperty("contentY", std::max(0.0, y - 40));
        h.settleLayout();
      }
    }
    // Halfway across, and halfway down but at most 20 pixels: a row 30 high is hit at 15, a card
    // 300 high at 20, close to its top edge.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0))).toPoint());
    h.settleLayout();
  }
  // `ready` names the item that shows the wanted state has been reached. A test that scripts
  // another end must pass that state's item, or the wait for the net figure runs out.
  void openHome(QmlHarness& h, QSize size, const QString& ready = QStringLiteral("dashboard-net")) {
    h.stepAnimations();
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    // Clears the stack first, since the navigator is shared and a test may open the home several
    // times.
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    Navigator::instance().open(ScreenIds::receivablesDashboard,
                               {{QStringLiteral("companyGuid"), QStringLiteral("C1")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                                {QStringLiteral("fromDate"), QStringLiteral("20250401")}, {QStringLiteral("asOn"), QStringLiteral("20260331")}});
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, ready) != nullptr; })) << ready.toStdString();
    h.settleLayout();
  }
  Script script;
};

TEST_F(ReceivablesHomeView, HeroCardsAndBalancesLists) {
  QmlHarness h;
  openHome(h, QSize(390, 844));
  ReceivablesDashboardState* s = home();
  ASSERT_TRUE(s);
  // The state's figures below are read from this answer, so the test stops here if there is none.
  ASSERT_TRUE(s->read()->answer());
  EXPECT_EQ(s->heroLabel(), QStringLiteral("Net receivables"));
  EXPECT_EQ(s->heroColour(), QColor::fromRgba(0xFF15803D));
  EXPECT_EQ(s->debitTab(), QStringLiteral("To receive · 7")) << "the outside customers' count";
  EXPECT_EQ(s->viewAll(), QStringLiteral("View all 7"));
  // The page itself shows five of the seven customers; the rest are behind "View all".
  EXPECT_EQ(s->customers()->rowCount(), 5);
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-customer-D0")));
  // The bill-age split explains the hero: its bar and one cell per band.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("bill-age-total-bar")) != nullptr; }));
  EXPECT_TRUE(shown(h, QStringLiteral("bill-age-band-91+")));
  EXPECT_TRUE(shown(h, QStringLiteral("bill-age-bridge"))) << "credits not set against a bill";
  // The party cards: six parties and more, D1's bar drawn, D0 without a date.
  EXPECT_TRUE(shown(h, QStringLiteral("party-ageing-bar-D1")));
  EXPECT_EQ(s->partyCards()->dayMore(), QStringLiteral("See more (2 more)"));
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-chase-0")));
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-ageing")));

  // "To receive · Dr": the whole group with its note; the system back closes the list and keeps the page.
  s->showBalances(false, false, true);
  h.settleLayout();
  EXPECT_EQ(textOf(h, QStringLiteral("dashboard-list-title")), QStringLiteral("To receive"));
  EXPECT_EQ(s->balances()->rowCount(), 5);
  EXPECT_TRUE(s->listReconciled());
  EXPECT_FALSE(shown(h, QStringLiteral("dashboard-ageing-section"))) << "hidden while the list is open";
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-more")));
  click(h, shown(h, QStringLiteral("dashboard-more")));
  // "More" brings the list from five rows to the seven customers and the branch.
  EXPECT_EQ(s->balances()->rowCount(), 8);
  // Only the rows in view are made: scrolled to the end, the last row is there.
  QQuickItem* page = shown(h, QStringLiteral("receivables-dashboard-scroll"));
  ASSERT_TRUE(page);
  // Content height less the window's height is the furthest scroll; it is kept from going below
  // zero for a page shorter than the window.
  page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - page->height()));
  h.settleLayout();
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-customer-B1")));
  page->setProperty("contentY", 0);
  h.settleLayout();
  // Spaces around the words and the case of letters don't count: this finds "Bharat Stores".
  s->setSearch(QStringLiteral("  bharat "));
  h.settleLayout();
  EXPECT_EQ(s->balances()->rowCount(), 1);
  s->setSearch(QStringLiteral("nobody"));
  h.settleLayout();
  EXPECT_EQ(textOf(h, QStringLiteral("dashboard-list-empty")), QStringLiteral("No matching ledger."));
  // Taken before Escape. The same depth afterwards, with the list closed, shows that the list used
  // up the back and the page stayed.
  const int depth = Navigator::instance().depth();
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), depth);
  EXPECT_FALSE(s->balancesOpen());
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-ageing-section")));

  // "Find a debtor": debits then credits with "(Cr)".
  click(h, shown(h, QStringLiteral("dashboard-search-all")));
  EXPECT_EQ(s->listTitle(), QStringLiteral("Find a debtor"));
  // Debits and credits stand together in this list, so no total is given for it.
  EXPECT_EQ(s->listTotal(), QString());
  s->setSearch(QStringLiteral("kiran"));
  h.settleLayout();
  ASSERT_EQ(s->balances()->rowCount(), 1);
  // The role is looked up by its name, so the check doesn't depend on the order of the model's
  // roles.
  EXPECT_EQ(s->balances()->index(0).data(s->balances()->roleNames().key("side")).toString(), QStringLiteral("(Cr)"));
  s->takeBack();
  h.settleLayout();

  // The credit tab and its "View all".
  click(h, shown(h, QStringLiteral("dashboard-tab-credit")));
  EXPECT_TRUE(s->credits());
  EXPECT_EQ(s->viewAll(), QStringLiteral("View all 2"));
  EXPECT_EQ(s->customersFooter(), QStringLiteral("Outside customer credits · exact rupees"));
  // The two meanings in the metadata of `r1`, joined by an empty line.
  EXPECT_EQ(s->infoText(), QStringLiteral("What customers owe.\n\nOwed less credits."));
  // QML reports a broken binding as a warning and carries on, so an empty list of warnings is a
  // check of its own.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReceivablesHomeView, ACustomerOpensWithHisAgeOfBills) {
  QmlHarness h;
  openHome(h, QSize(1280, 800));
  ReceivablesDashboardState* s = home();
  // The split comes by a read of its own, after the balances. Without this wait the customer could
  // be opened before his bands are known.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("bill-age-total-bar")) != nullptr; }));
  h.settle(100);
  click(h, shown(h, QStringLiteral("dashboard-customer-D1")));
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::customerAnalysis);
  // Read while the customer's page is on top; after the back step these properties would be
  // another page's.
  const QVariantMap opened = Navigator::instance().currentProperties();
  const QVariantMap detail = opened.value(QStringLiteral("partyAgeingDetail")).toMap();
  EXPECT_EQ(detail.value(QStringLiteral("screenId")).toString(), ScreenIds::receivablesPartyAgeingDetail);
  EXPECT_EQ(opened.value(QStringLiteral("selections")).toMap().value(QStringLiteral("ledger_guid")).toString(), QStringLiteral("D1"));
  Navigator::instance().back();
  h.settleLayout();

  // The detail as a customer's page holds it, following the home's feed.
  Navigator::instance().open(ScreenIds::receivablesPartyAgeingDetail, detail.value(QStringLiteral("properties")).toMap());
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("customer-party-ageing-D1")) != nullptr; }));
  EXPECT_TRUE(shown(h, QStringLiteral("party-ageing-bar-D1")));
  EXPECT_TRUE(shown(h, QStringLiteral("customer-party-ageing-band-31-60")));
  EXPECT_FALSE(shown(h, QStringLiteral("customer-party-ageing-band-61-90"))) << "no line for an empty band";
  // The page's own as-on day, though the script's as-on service says 30 March.
  EXPECT_EQ(textOf(h, QStringLiteral("customer-party-ageing-as-on")), QStringLiteral("As on 31 Mar 2026"));
  EXPECT_FALSE(h.savePng(QStringLiteral("receivables_party_detail_1280")).isEmpty());
  // A band opens his ageing on it; back comes to the page that holds the detail.
  const int depth = Navigator::instance().depth();
  // Opens the ageing with the customer and the band already chosen. As `popAtInitialBand` is set,
  // one back step leaves that page at once and returns to the detail, which the depth confirms.
  click(h, shown(h, QStringLiteral("customer-party-ageing-band-31-60")));
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::receivablesAgeing);
  const QVariantMap band = Navigator::instance().currentProperties();
  EXPECT_EQ(band.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("D1"));
  EXPECT_EQ(band.value(QStringLiteral("initialBand")).toString(), QStringLiteral("31-60"));
  EXPECT_TRUE(band.value(QStringLiteral("popAtInitialBand")).toBool());
  EXPECT_EQ(band.value(QStringLiteral("ageingEdges")).toList().size(), 3);
  h.settleLayout();
  Navigator::instance().back();
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), depth);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::receivablesPartyAgeingDetail);
  (void)s;
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReceivablesHomeView, PartyCardsPillsAndCustomDays) {
  QmlHarness h;
  openHome(h, QSize(390, 844));
  PartyAgeingCardsState* cards = home()->partyCards();
  ASSERT_TRUE(cards);
  click(h, shown(h, QStringLiteral("party-ageing-pill-custom")));
  QQuickItem* input = shown(h, QStringLiteral("party-ageing-custom-input"));
  ASSERT_TRUE(input);
  input->setProperty("text", QStringLiteral("4.5"));
  click(h, shown(h, QStringLiteral("party-ageing-custom-apply")));
  // "4.5" is turned away and no threshold is set; the dialog stays so that the days can be put
  // right. " 45 " is accepted next, spaces and all.
  EXPECT_TRUE(shown(h, QStringLiteral("party-ageing-custom-input"))) << "a decimal keeps the dialog open";
  input->setProperty("text", QStringLiteral(" 45 "));
  click(h, shown(h, QStringLiteral("party-ageing-custom-apply")));
  EXPECT_FALSE(shown(h, QStringLiteral("party-ageing-custom-input")));
  EXPECT_EQ(cards->threshold(), 45);
  const QVariantList pills = cards->pills();
  // The last pill is the custom one and carries the chosen days as its label. Picking the fixed 30
  // gives it back the word "Custom".
  EXPECT_EQ(pills.last().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("45+"));
  // The as-on day 31 Mar 2026: 1 Mar is 30 days, 30 Mar 1 day; those drop out; D0 has no date.
  for (const auto& p : cards->dayParties()) EXPECT_GE(*p.days, 45) << p.name.toStdString();
  click(h, shown(h, QStringLiteral("party-ageing-pill-30")));
  EXPECT_EQ(cards->threshold(), 30);
  EXPECT_EQ(cards->pills().last().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Custom"));
  // A refresh starts the cards afresh.
  home()->refresh();
  // The chase section's name ends in the generation: 0 after the first load, 1 after a refresh.
  // Waiting for the new name makes sure the checks don't look at the page from before.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("dashboard-chase-1")) != nullptr; }));
  EXPECT_FALSE(home()->partyCards()->threshold());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The home's text fields take the page's body text at the text scale: left to the platform's default they
// were small and the same at every scale.
TEST_F(ReceivablesHomeView, TheFieldsFollowTheTextScale) {
  struct Field {
    // Both the item to look up and the label in a failed check. `reveal` brings that field on
    // show, each by its own way through the page.
    const char* name;
    std::function<void(QmlHarness&)> reveal;
  };
  const std::vector<Field> fields{
      {"dashboard-search", [](QmlHarness& h) { home()->showBalances(false, false, true); h.settleLayout(); }},
      {"party-ageing-custom-input", [](QmlHarness& h) { click(h, shown(h, QStringLiteral("party-ageing-pill-custom"))); }},
      {"chase-search", [](QmlHarness& h) {
         // An assertion in this lambda leaves the lambda alone; the test then stops at the check
         // that the field is there.
         ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("chase-view-full")) != nullptr; }));
         click(h, shown(h, QStringLiteral("chase-view-full")));
         ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("chase-search")) != nullptr; }));
       }},
  };
  for (const Field& f : fields) {
    // Keyed by the scale. The lookups use the same literals as the loop, so the doubles match
    // exactly.
    std::map<double, int> sizes;
    for (const double scale : {1.0, 1.3}) {
      // Set before the page is loaded, with a new harness for each scale, so every size is
      // measured on a page built at that scale.
      routed_view::useLook(false, scale);
      QmlHarness h;
      openHome(h, QSize(390, 844));
      f.reveal(h);
      QQuickItem* field = shown(h, QString::fromLatin1(f.name));
      ASSERT_TRUE(field) << f.name;
      sizes[scale] = field->property("font").value<QFont>().pixelSize();
    }
    EXPECT_EQ(sizes[1.0], 14) << f.name << ": the page's body text";
    // 14 x 1.3 = 18.2, held as 18 whole pixels.
    EXPECT_EQ(sizes[1.3], 18) << f.name;
  }
}

TEST_F(ReceivablesHomeView, PartialFailedAndCreditHero) {
  QmlHarness h;
  // Set before the page opens, for opening it starts the read.
  script.end = Script::End::Break;
  openHome(h, QSize(390, 844), QStringLiteral("dashboard-partial"));
  EXPECT_EQ(home()->generation(), 0);
  click(h, shown(h, QStringLiteral("dashboard-partial-retry")));
  EXPECT_EQ(home()->generation(), 1) << "the partial note's Try again raises the generation";
  script.end = Script::End::Fail;
  home()->refresh();
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("dashboard-retry")) != nullptr; }));
  // Taken after the refresh that failed, which raised it once more. The error card's own retry
  // must leave it at this value.
  const int generation = home()->generation();
  script.end = Script::End::Complete;
  // A negative net turns the hero to the credit side: other label, other colour and a minus sign.
  // It replaces the total alone, so the debtor rows are still in the answer.
  script.net = -1500;
  script.outsideState = "unavailable";
  click(h, shown(h, QStringLiteral("dashboard-retry")));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("dashboard-net")) != nullptr; }));
  EXPECT_EQ(home()->generation(), generation) << "the error card's Try again keeps it";
  EXPECT_EQ(home()->heroLabel(), QStringLiteral("Net credit balance"));
  EXPECT_EQ(home()->heroColour(), QColor::fromRgba(0xFFB42318));
  EXPECT_TRUE(home()->heroFigure().startsWith(u'-')) << home()->heroFigure().toStdString();
  EXPECT_TRUE(shown(h, QStringLiteral("dashboard-outside-unreadable")));
  // With the outside balances unavailable there is nothing to divide into debit and credit, so the
  // tabs go and a note stands in their place.
  EXPECT_FALSE(shown(h, QStringLiteral("dashboard-tab-debit")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Each look passes through loading, failed, partial and complete in turn. Every block sets the
// script for the next one, so the blocks can't be reordered or dropped without setting `end`
// again.
TEST_F(ReceivablesHomeView, Screenshots) {
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    routed_view::useLook(dark, scale);
    {
      script.end = Script::End::Hold;
      // A new latch for each look, since the one from the look before has been fired and this read
      // must wait anew.
      script.release = std::make_shared<Latch>();
      QmlHarness h;
      openHome(h, size, QStringLiteral("dashboard-loading"));
      EXPECT_FALSE(h.savePng(QStringLiteral("receivables_home_loading_") + tag).isEmpty());
      // Lets the held read go while its page still exists, so no stream is left waiting when the
      // harness closes.
      script.release->fire();
      script.end = Script::End::Fail;
    }
    {
      QmlHarness h;
      openHome(h, size, QStringLiteral("dashboard-retry"));
      EXPECT_FALSE(h.savePng(QStringLiteral("receivables_home_failed_") + tag).isEmpty());
      script.end = Script::End::Break;
    }
    {
      QmlHarness h;
      openHome(h, size, QStringLiteral("dashboard-partial"));
      EXPECT_FALSE(h.savePng(QStringLiteral("receivables_home_partial_") + tag).isEmpty());
      script.end = Script::End::Complete;
    }
    QmlHarness h;
    openHome(h, size);
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("bill-age-total-bar")) != nullptr; }));
    h.settle(200);
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_home_") + tag).isEmpty());
    QQuickItem* list = shown(h, QStringLiteral("receivables-dashboard-scroll"));
    ASSERT_TRUE(list);
    // An item that is not shown leaves the scroll where it was, and the picture is taken all the
    // same. Otherwise the item comes to 8 pixels below the top.
    const auto scrollTo = [&](const QString& name) {
      QQuickItem* item = shown(h, name);
      if (!item) return;
      list->setProperty("contentY", std::max(0.0, item->mapToItem(list->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 8));
      h.settleLayout();
    };
    scrollTo(QStringLiteral("party-ageing-day-wise"));
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_party_cards_") + tag).isEmpty());
    scrollTo(QStringLiteral("dashboard-customers"));
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_customers_") + tag).isEmpty());
    scrollTo(QStringLiteral("dashboard-ageing-section"));
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_ageing_doors_") + tag).isEmpty());
    list->setProperty("contentY", 0);
    click(h, shown(h, QStringLiteral("party-ageing-pill-custom")));
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_custom_days_") + tag).isEmpty());
    // Closes the custom-days dialog, which would otherwise lie over the pictures that follow.
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settleLayout();
    // The third flag asks for the whole group, the second for the search over debits and credits.
    // Each list is closed with `takeBack` before the next opens, so the two pictures don't share a
    // state.
    home()->showBalances(false, false, true);
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_to_receive_") + tag).isEmpty());
    home()->takeBack();
    home()->showBalances(false, true, false);
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_find_debtor_") + tag).isEmpty());
    home()->takeBack();
    h.settleLayout();
    // Opens the customer from a row equal to D1's and reads the detail's properties while his page
    // is on top. The step back comes after the lambda, when they have been copied out.
    const QVariantMap detail = [&] {
      const Json row{{"company_guid", "C1"}, {"ledger_guid", "D1"}, {"customer", "Bharat Stores"}, {"amount", 220000.5},
                     {"oldest_bill_date", "20251001"}};
      // The coroutine lambda captures nothing and takes its state and row as arguments. Those live
      // in the coroutine's frame, whereas captures would go with the lambda at the end of this
      // statement.
      launchAndLog([](ReceivablesDashboardState* s, Json r) -> QCoro::Task<> { (void)co_await s->openCustomer(std::move(r)); }(home(), row),
                   QStringLiteral("[TEST] "));
      h.settleLayout();
      return Navigator::instance().currentProperties().value(QStringLiteral("partyAgeingDetail")).toMap();
    }();
    Navigator::instance().back();
    h.settleLayout();
    Navigator::instance().open(ScreenIds::receivablesPartyAgeingDetail, detail.value(QStringLiteral("properties")).toMap());
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, QStringLiteral("customer-party-ageing-D1")) != nullptr; }));
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_party_detail_") + tag).isEmpty());
    // Checked for each look, so a warning that comes up in one size, scale or brightness alone is
    // found there.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace receivables_home_screen_test
