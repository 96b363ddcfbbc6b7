// The counterparty answer: its reply checks as a table, the request from the listing's defaults and the
// filters, the wordings of each side, the drill trail with its pages, the voucher door, one party's period
// with its chooser, and the page drawn offscreen.
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/story_value.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace counterparty_cases_test {

using namespace cash_bank_question_fixtures;
using testing_support::run;

// The number is built from the guid, so a voucher "e1" has the number "R-e1" and a row reading
// "Receipt R-e1". The tests tell vouchers apart by that name alone.
Json voucher(const char* guid, const char* date, const char* amount) {
  return Json{{"voucher_guid", guid},
              {"voucher_type", "Receipt"},
              {"voucher_number", std::string("R-") + guid},
              {"date", date},
              {"amount", amount}};
}
// `count` months from April 2024, each with one voucher.
Json months(int count) {
  // Amounts rise by 1000 a month, so the latest month is the largest: `months(7)` ends with 202410
  // at "7000.00", holding voucher "v202410" dated 20241015. The bar, page and order checks below
  // count on these figures.
  Json out = Json::array();
  for (int i = 0; i < count; ++i) {
    // Each month is stepped from the first of April, so a count above nine runs on into the next
    // calendar year.
    const QDate first = QDate(2024, 4, 1).addMonths(i);
    const std::string m = first.toString(QStringLiteral("yyyyMM")).toStdString();
    out.push_back({{"month", m},
                   {"amount", std::to_string(1000 * (i + 1)) + ".00"},
                   {"vouchers", Json::array({voucher(("v" + m).c_str(), (m + "15").c_str(), "10.00")})}});
  }
  return out;
}

// Three rows, one for each way a row can open: ACME by months (with loose `events` as well), Beta
// by ledgers, Counter Sales through a direct route. Their amounts differ in form too: a decimal
// string, a plain number, and "abc", which is no number. Beta's null group checks the detail line
// without a group. Changing a figure here breaks expectations in many tests, so a test that needs
// other data edits its own copy.
Json base() {
  return Json{
      {"question_id", "cash_bank.received.all.v1"},
      {"selections", Json::object()},
      {"state", "available"},
      {"total", "250000.00"},
      {"rows",
       Json::array(
           {Json{{"ledger_guid", "g-acme"},
                 {"ledger_name", "ACME TRADERS"},
                 {"group", "Sundry Debtors"},
                 {"amount", "150000.00"},
                 {"months", months(7)},
                 {"events", Json::array({voucher("e1", "20240405", "100.00"), voucher("e2", "20240506", "50.00")})}},
            Json{{"ledger_guid", "g-beta"},
                 {"ledger_name", "Beta Stores"},
                 {"group", nullptr},
                 {"amount", 100000},
                 {"ledgers",
                  Json::array({Json{{"ledger_guid", "g-b1"}, {"ledger_name", "Beta One"}, {"amount", "60000.00"}}})}},
            Json{{"ledger_guid", "g-sales"},
                 {"ledger_name", "Counter Sales"},
                 {"group", "Sales Accounts"},
                 {"amount", "abc"},
                 {"direct_route_label", "Cash sales"},
                 {"months", months(3)}}})},
      {"money_accounts", Json::array({Json{{"ledger_guid", "g-hdfc"}, {"ledger_name", "HDFC BANK CURRENT"}},
                                      Json{{"ledger_guid", "g-cash"}, {"ledger_name", "Cash"}}})},
      {"counter_groups", Json::array({"Sundry Debtors", "Sales Accounts"})},
      {"counter_ledgers",
       Json::array({Json{{"ledger_guid", "g-acme"}, {"ledger_name", "ACME TRADERS"}, {"group", "Sundry Debtors"}},
                    Json{{"ledger_guid", "g-beta"}, {"ledger_name", "Beta Stores"}, {"group", "Sundry Debtors"}},
                    Json{{"ledger_guid", "g-sales"}, {"ledger_name", "Counter Sales"}, {"group", "Sales Accounts"}}})},
      {"tags", {{"basis", "cash_bank_counterparty"}}},
      {"field_info", Json::object()},
      {"unallocated", "1200.50"},
      {"unallocated_vouchers", 2},
      {"excluded_unallocated", "0.00"},
      {"excluded_unallocated_vouchers", 0}};
}
// The reply answering `params` exactly.
Json answering(Json reply, const Json& params) {
  // `reply` is a copy, so the caller's reply stays as it was. The question id is overwritten here,
  // which is why a test that wants a wrong one must set it after this call.
  reply["question_id"] = params["report_id"];
  // The selections are the request itself without its question id, so a key that was not sent is
  // not echoed either. Whatever selections the reply held before are dropped.
  Json s = params;
  s.erase("report_id");
  reply["selections"] = std::move(s);
  return reply;
}
// The whole request a page sends when its listing gives no defaults. DefaultsFiltersAndWordings
// compares the first call with it as a whole, so a key added to the screen's request, or one sent
// without need, fails there.
Json request() {
  return Json{{"report_id", "cash_bank.received.all.v1"},
              {"company_guid", kCompany},
              {"from_date", "20240401"},
              {"to_date", "20250331"},
              {"side", "in"},
              {"money_scope", "all"},
              {"counter_scope", "all"},
              {"group_view", false},
              {"movement", "external"}};
}

// An empty string means the reply passed. Only `FormatError` is caught: any other exception, such
// as one from reading a wrong JSON type, leaves this function and fails the test instead of
// passing as a refusal.
QString failure(const Json& reply, const Json& req, bool party = false) {
  try {
    cash_bank_counterparty::validate(reply, req, party);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

// Each case starts from a matching request and reply and spoils one thing, so a failure points to
// one check. `sent` changes the request before the reply is built from it; `reply` changes the
// finished reply. An empty `sentence` means the reply must be accepted.
TEST(CounterpartyCases, ReplyChecks) {
  const QString scope = QStringLiteral("Cash and bank answer changed its scope.");
  struct Case {
    const char* name;
    std::function<void(Json&)> reply;
    std::function<void(Json&)> sent;
    bool party;
    QString sentence;
  };
  const auto none = [](Json&) {};
  Json withParty = request();
  withParty["counter_ledger_guid"] = "g-acme";
  const std::vector<Case> cases = {
      {"as sent", none, none, false, {}},
      {"another question", [](Json& r) { r["question_id"] = "cash_bank.paid.all.v1"; }, none, false, scope},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "other"; }, none, false, scope},
      {"a day off", [](Json& r) { r["selections"]["to_date"] = "20250330"; }, none, false, scope},
      {"another money scope", [](Json& r) { r["selections"]["money_scope"] = "bank"; }, none, false, scope},
      {"an account echoed for all", [](Json& r) { r["selections"]["money_ledger_guid"] = "g-hdfc"; }, none, false,
       scope},
      {"another account", [](Json& r) { r["selections"]["money_ledger_guid"] = "g-cash"; },
       [](Json& q) {
         // Both keys are sent, so the reply is built echoing g-hdfc and the case then swaps in
         // g-cash: the scope still agrees and the account alone differs.
         q["money_scope"] = "account";
         q["money_ledger_guid"] = "g-hdfc";
       },
       false, scope},
      // Sent keys echoed otherwise: money paid would show as received, another group's as this one's.
      {"the other side echoed", [](Json& r) { r["selections"]["side"] = "out"; }, none, false, scope},
      {"another counter scope", [](Json& r) { r["selections"]["counter_scope"] = "debtors"; }, none, false, scope},
      {"group view echoed on", [](Json& r) { r["selections"]["group_view"] = true; }, none, false, scope},
      {"movement echoed internal", [](Json& r) { r["selections"]["movement"] = "internal"; }, none, false, scope},
      {"a group echoed that was not sent", [](Json& r) { r["selections"]["counter_group"] = "Sundry Debtors"; }, none,
       false, scope},
      {"another group", [](Json& r) { r["selections"]["counter_group"] = "Sales Accounts"; },
       [](Json& q) { q["counter_group"] = "Sundry Debtors"; }, false, scope},
      // Missing echoes pass outside party mode.
      {"no side, scope or view echoed",
       [](Json& r) {
         for (const char* k : {"side", "counter_scope", "group_view", "movement"}) r["selections"].erase(k);
       },
       none,
       false,
       {}},
      {"nulls for what was not sent",
       [](Json& r) {
         // A null echo counts the same as a missing one, so these must pass where the real group
         // and account echoed above are refused.
         r["selections"]["counter_group"] = nullptr;
         r["selections"]["money_ledger_guid"] = nullptr;
       },
       none,
       false,
       {}},
      {"a total as a number", [](Json& r) { r["total"] = 250000; }, none, false, scope},
      {"no total", [](Json& r) { r.erase("total"); }, none, false, scope},
      {"unavailable still with a total", [](Json& r) { r["state"] = "unavailable"; }, none, false, scope},
      {"unavailable without one",
       [](Json& r) {
         // State and total must agree: "unavailable" is accepted with a null total, and refused in
         // the case before this one, where the amount stays.
         r["state"] = "unavailable";
         r["total"] = nullptr;
       },
       none,
       false,
       {}},
      {"rows a map", [](Json& r) { r["rows"] = Json::object(); }, none, false, scope},
      {"no counter ledgers", [](Json& r) { r.erase("counter_ledgers"); }, none, false, scope},
      {"no tags", [](Json& r) { r.erase("tags"); }, none, false, scope},
      {"field info a list", [](Json& r) { r["field_info"] = Json::array(); }, none, false, scope},
      // Party mode: side and party must come back.
      {"party as sent", none, [](Json& q) { q["counter_ledger_guid"] = "g-acme"; }, true, {}},
      {"party without a side echo", [](Json& r) { r["selections"].erase("side"); },
       [](Json& q) { q["counter_ledger_guid"] = "g-acme"; }, true, scope},
      {"another party", [](Json& r) { r["selections"]["counter_ledger_guid"] = "g-beta"; },
       [](Json& q) { q["counter_ledger_guid"] = "g-acme"; }, true, scope},
  };
  // The order matters: the request is changed first so that `answering` echoes it, and the reply
  // is spoiled last. Spoiling it earlier would be undone, since `answering` rewrites the question
  // id and the selections.
  for (const Case& c : cases) {
    Json q = request();
    c.sent(q);
    Json r = answering(base(), q);
    c.reply(r);
    EXPECT_EQ(failure(r, q, c.party), c.sentence) << c.name;
  }
  // A reply that is a list at its top level gets the same sentence as the others, not an error
  // from looking up keys in it.
  EXPECT_EQ(failure(Json::array(), request()), scope);
}

// These checks call the free functions directly, with no screen or route: number reading, the
// scope line, what a tapped row opens and which rows a page shows.
TEST(CounterpartyCases, NumbersScopeLinesAndDrillLevels) {
  using cash_bank_counterparty::number;
  // Text is read with the blanks around it ignored. "NaN" and null give no value, so neither can
  // reach a total or a bar.
  EXPECT_EQ(number(Json(" 12.50 ")), 12.5);
  EXPECT_EQ(number(Json(7)), 7.0);
  EXPECT_EQ(number(Json("NaN")), std::nullopt);
  EXPECT_EQ(number(Json()), std::nullopt);

  const Json reply = base();
  cash_bank_counterparty::Filters f;
  // The line has two halves, money and counterparty, and each is worked out by itself.
  EXPECT_EQ(cash_bank_counterparty::scopeSummary(f, &reply), "All cash, bank & OD · All main groups");
  f.money = QStringLiteral("cash");
  f.counter = QStringLiteral("income");
  EXPECT_EQ(cash_bank_counterparty::scopeSummary(f, &reply), "Cash only · Direct income");
  // The narrower choice wins in each half: an account's name replaces "Cash only", though `money`
  // is still "cash", and a group replaces "Direct income".
  f.moneyLedger = QStringLiteral("g-hdfc");
  f.group = QStringLiteral("Sundry Debtors");
  EXPECT_EQ(cash_bank_counterparty::scopeSummary(f, &reply), "HDFC BANK CURRENT · Sundry Debtors");
  // A guid the reply does not list has no name to show. The money half then falls back to its
  // scope's wording, the counterparty half to "Selected ledger".
  f.counterLedger = QStringLiteral("g-gone");
  f.moneyLedger = QStringLiteral("g-gone");
  f.money = QStringLiteral("bank");
  EXPECT_EQ(cash_bank_counterparty::scopeSummary(f, &reply), "Bank Accounts + Bank OD · Selected ledger");
  // With internal transfers the counterparty half gives way to a fixed wording, even though a
  // group and a ledger are still set in the filters.
  f.internal = true;
  EXPECT_EQ(cash_bank_counterparty::scopeSummary(f, &reply), "Bank Accounts + Bank OD · internal transfers");

  // Drill levels: ledgers, months in pages, a month's vouchers, a direct route, a fixed one-month period.
  const Json& acme = reply["rows"][0];
  // The defaults are an open scope over the full year, so a call names only what it changes. An
  // empty result means the row opens nothing.
  const auto level = [](const Json& row, bool fixed = false, const char* from = "20240401",
                        const char* to = "20250331") {
    return cash_bank_counterparty::drillLevel(row, fixed, QString::fromLatin1(from), QString::fromLatin1(to));
  };
  EXPECT_EQ((*level(acme))["title"], "ACME TRADERS · months");
  EXPECT_EQ((*level(acme))["kind"], "months");
  EXPECT_EQ((*level(reply["rows"][1]))["title"], "Beta Stores · ledgers");
  // A month is itself a row that can be drilled, and its title keeps the month as the reply sent
  // it, "202404".
  EXPECT_EQ((*level(acme["months"][0]))["title"], "202404 · vouchers");
  // A row with a direct route gets a level in between: one row named by the route's label, which
  // carries the months on, so the next tap drills them in the usual way.
  const Json route = *level(reply["rows"][2]);
  EXPECT_EQ(route["title"], "Counter Sales · route");
  EXPECT_EQ(route["rows"][0]["ledger_name"], "Cash sales");
  EXPECT_EQ(route["rows"][0]["is_direct_route"], true);
  EXPECT_EQ(route["rows"][0]["months"].size(), 3u);
  // A fixed scope inside one month skips the month level. The vouchers come from `months`, giving
  // "v202404" first, and not from `events`, which would give "e1".
  const Json fixed = *level(acme, true, "20240401", "20240430");
  EXPECT_EQ(fixed["title"], "ACME TRADERS · vouchers");
  EXPECT_EQ(fixed["rows"][0]["voucher_guid"], "v202404");
  // Being fixed is not enough to skip the months: the period must lie in one month too.
  EXPECT_EQ((*level(acme, true))["kind"], "months") << "a fixed scope over several months drills by month";
  // A row with nothing under it is a leaf. One whose `ledgers` is not a list is treated the same
  // way and raises no error.
  EXPECT_EQ(level(Json{{"ledger_name", "Leaf"}, {"amount", "1"}}), std::nullopt);
  EXPECT_EQ(level(Json{{"ledger_name", "Odd"}, {"ledgers", "not a list"}}), std::nullopt);
  // Pages of three: 7 months show 3, 3 and 1.
  Json months = *level(acme);
  // The page is kept inside the level's own JSON and counts from zero. Page 2 starts after six
  // rows, so one of the seven is left.
  for (const auto& [page, count] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 1}}) {
    months["page"] = page;
    EXPECT_EQ(cash_bank_counterparty::shownRows(months).size(), size_t(count)) << page;
  }
}

// The fixture joins a scripted route to the screen. `rpc` records each call and answers it from
// `reply`, and `services` records vouchers opened and parties asked for. To change an answer, a
// test edits `reply` and then causes a new read; a screen that has already loaded is not touched
// by the edit alone.
class CounterpartyScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // `reply` is read when a call arrives, not when this is set, so later edits to it count.
    // Echoing the request makes the scope checks pass for whatever filters a test chooses.
    rpc.answer = [this](const QString&, const Json& p) { return answering(reply, p); };
  }
  // The common page: money received, the full financial year, an open scope. `defaults` stands for
  // the listing's own filter defaults; a test sets other fields on the result before handing it to
  // `start`.
  CashBankCounterpartyScreenState::Inputs inputs(Json defaults = Json::object()) {
    CashBankCounterpartyScreenState::Inputs in;
    in.companyGuid = QString::fromLatin1(kCompany);
    in.companyName = QStringLiteral("Sahyadri Trading");
    in.fromYmd = QStringLiteral("20240401");
    in.toYmd = QStringLiteral("20250331");
    in.route = route;
    in.listingId = QStringLiteral("cash_bank.received.all.v1");
    in.wording = QStringLiteral("Who paid us?");
    in.basisLine = QStringLiteral("Money received, by the paying party.");
    in.destination = QStringLiteral("cash_bank_counterparties");
    in.defaults = std::make_shared<const Json>(std::move(defaults));
    return in;
  }
  // Services and the shown flag are set before `open`, so they are in place when the first read
  // begins. The `ASSERT` macros return from this helper only, which must therefore return void;
  // the calling test goes on after a failure here.
  void start(CashBankCounterpartyScreenState& s, CashBankCounterpartyScreenState::Inputs in) {
    s.setServices(services);
    s.setShown(true);
    s.open(std::move(in));
    ASSERT_TRUE(settled(s));
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  }
  // Each test gets a fixture of its own, so edits to this reply do not carry over to the next
  // test.
  Json reply = base();
  ScriptedRoute rpc;
  // Made from `rpc`, so it has to be declared after it: members are initialised in the order they
  // are declared.
  CallRoutePtr route = rpc.route();
  std::vector<UniversalVoucherRequest> vouchers;
  // Taken from the last voucher opened: true when its options held both a snapshot call and a
  // loader.
  bool optionsHadRoute = false;
  // The vouchers opened, kept on the fixture; a chooser of its own only when a test turns `chooser` on, giving
  // `pick` and counting its calls and the period it was asked for.
  class Recorded : public CashBankCounterpartyServices {
   public:
    // Keeps a reference to the fixture, so this object must not be used once the fixture is gone.
    // The screens are locals of the test bodies and are destroyed before it.
    explicit Recorded(CounterpartyScreen& f) : f_(f) {}
    // The arguments are taken by value, so they live in the coroutine's own frame. `co_return` is
    // what makes this a coroutine, since it awaits nothing.
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      f_.vouchers.push_back(r);
      f_.optionsHadRoute = o.snapshotRpc != nullptr && o.load != nullptr;
      co_return;
    }
    bool hasPartyChooser() const override { return chooser; }
    // Hands back `pick` unchanged, whatever the page then makes of it. An empty `pick` stands for
    // a chooser closed without a choice.
    QCoro::Task<std::optional<FinalHomeSearchRow>> chooseParty(QString fromYmd, QString toYmd) override {
      ++chooserCalls;
      chosenFrom = fromYmd;
      chosenTo = toYmd;
      co_return pick;
    }
    bool chooser = false;
    std::optional<FinalHomeSearchRow> pick;
    int chooserCalls = 0;
    QString chosenFrom, chosenTo;

   private:
    CounterpartyScreen& f_;
  };
  // Built with the fixture itself, whose voucher list and flag it writes to. They are declared
  // above, so they exist by then.
  std::shared_ptr<Recorded> services = std::make_shared<Recorded>(*this);
};

// One screen is taken through the filters in turn. Each choice causes a read and leaves its state
// for the next step, so the steps depend on their order: "Cash only · Counter Sales" below needs
// the earlier cash choice.
TEST_F(CounterpartyScreen, DefaultsFiltersAndWordings) {
  CashBankCounterpartyScreenState s;
  start(s, inputs());
  // A listing without defaults: money received, all money, all groups, no group view, outside parties.
  EXPECT_EQ(rpc.calls[0].second, request());
  EXPECT_EQ(s.title(), "Cash & bank");
  EXPECT_EQ(s.answer().totalLabel, "Money received");
  EXPECT_TRUE(s.answer().hasTotal);
  // The total arrives as the text "250000.00" and is kept as a number.
  EXPECT_EQ(s.answer().total, 250000.0);
  EXPECT_EQ(s.answer().heading, "Received from");
  EXPECT_EQ(s.filters().moneyLabel, "Money received through");
  EXPECT_EQ(s.filters().counterLabel, "Received from");
  EXPECT_TRUE(s.answer().filtersShown);
  // The amount and the count come from `unallocated` and `unallocated_vouchers`. The excluded pair
  // is "0.00" and 0, which gives no note at all instead of one about nothing.
  EXPECT_EQ(s.answer().unallocatedNote,
            "₹1,200.50 across 2 multi-account vouchers is included in the total but not guessed against a party.");
  EXPECT_EQ(s.answer().excludedNote, QString());
  // Ranked rows: the rank, the compact value, a bar among the amounts shown ("abc" fills nothing), the group
  // and exact amount under the name.
  ASSERT_EQ(s.rowList().size(), 3u);
  EXPECT_EQ(s.rowList()[0].key, "cash-bank-row-g-acme");
  EXPECT_EQ(s.rowList()[0].rank, "1");
  EXPECT_EQ(s.rowList()[0].fraction, 1.0);
  // Amounts are grouped the Indian way, so 150000.00 reads ₹1,50,000.00. Beta has a null group, so
  // its detail is the amount alone, with no dot left hanging.
  EXPECT_EQ(s.rowList()[0].detail, "Sundry Debtors · ₹1,50,000.00");
  EXPECT_EQ(s.rowList()[1].detail, "₹1,00,000.00");
  // "abc" cannot be read as a number: the value is a dash and the bar stays empty, but the row is
  // still listed.
  EXPECT_EQ(s.rowList()[2].value, "—");
  EXPECT_EQ(s.rowList()[2].fraction, 0.0);
  EXPECT_FALSE(s.rowList()[0].expense);
  // The money choices: three, then the accounts in display case.
  ASSERT_EQ(s.moneyChoiceList().size(), 5u);
  // An account is told apart from the three scopes by the prefix "account:" before its guid, and
  // `chooseMoney` takes the same form back.
  EXPECT_EQ(s.moneyChoiceList()[3].value, "account:g-hdfc");

  // An account, then "Cash only": the scope and guid sent, then no guid.
  s.chooseMoney(QStringLiteral("account:g-hdfc"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["money_scope"], "account");
  EXPECT_EQ(rpc.calls.back().second["money_ledger_guid"], "g-hdfc");
  EXPECT_EQ(s.answer().scopeLine, "HDFC BANK CURRENT · All main groups");
  s.chooseMoney(QStringLiteral("cash"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["money_scope"], "cash");
  // The key must be absent, not null or left over: a guid sent beside "cash" would name an account
  // that the choice no longer means.
  EXPECT_FALSE(rpc.calls.back().second.contains("money_ledger_guid"));

  // A group narrows the ledger list; "All groups" clears group and ledger and offers every ledger again.
  s.chooseGroup(QStringLiteral("Sales Accounts"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["counter_group"], "Sales Accounts");
  // Two entries: the one for all ledgers, and g-sales, the only ledger whose group is "Sales
  // Accounts".
  ASSERT_EQ(s.ledgerChoiceList().size(), 2u);
  EXPECT_EQ(s.ledgerChoiceList()[1].value, "g-sales");
  s.chooseLedger(QStringLiteral("g-sales"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["counter_ledger_guid"], "g-sales");
  EXPECT_EQ(s.answer().scopeLine, "Cash only · Counter Sales");
  s.chooseGroup(QString());
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(rpc.calls.back().second.contains("counter_group"));
  EXPECT_FALSE(rpc.calls.back().second.contains("counter_ledger_guid"));
  // The entry for all ledgers and the three in the reply, none held back by the group chosen
  // earlier.
  EXPECT_EQ(s.ledgerChoiceList().size(), 4u);
  // The other side's group choice clears group and ledger too; a money choice clears the ledger.
  s.chooseLedger(QStringLiteral("g-acme"));
  ASSERT_TRUE(settled(s));
  s.chooseMoney(QStringLiteral("bank"));
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(rpc.calls.back().second.contains("counter_ledger_guid"));
  s.chooseCounter(QStringLiteral("expenses"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["counter_scope"], "expenses");
  EXPECT_EQ(s.answer().scopeLine, "Bank Accounts + Bank OD · Direct expenses");

  // The period control handing back the selection it holds reads nothing; another one reads.
  const size_t reads = rpc.calls.size();
  s.change(s.selection());
  FinalDateSelection same = s.selection();
  s.change(same);
  EXPECT_EQ(rpc.calls.size(), reads);
  // Only the label differs here, the dates being the same, and that is enough to make it another
  // selection and cause one read.
  same.label = QStringLiteral("Financial year");
  s.change(same);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.size(), reads + 1);

  // A reply for another account or side is refused: the retry only.
  reply["selections"] = Json::object();
  // The side is changed after the echo is built; set on `reply` it would be overwritten by
  // `answering`.
  rpc.answer = [this](const QString&, const Json& p) {
    Json r = answering(reply, p);
    r["selections"]["side"] = "out";
    return r;
  };
  // Reads again with the choices the page holds. The user sees the general retry text and not the
  // sentence from the reply check.
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "Cash & bank could not be loaded. Retry");

  // Money paid: every "in" wording in its "out" form, the bars in the expense colour.
  rpc.answer = [this](const QString&, const Json& p) { return answering(reply, p); };
  CashBankCounterpartyScreenState out;
  // Defaults take the place of the standard values key by key: the four given here are sent, while
  // the period and the movement stay as the page sets them.
  auto in =
      inputs(Json{{"side", "out"}, {"money_scope", "bank"}, {"counter_scope", "creditors"}, {"group_view", true}});
  in.listingId = QStringLiteral("cash_bank.paid.all.v1");
  start(out, in);
  // Refers into the record of calls, so it is read before `out.retry()` adds another one.
  const Json& sent = rpc.calls.back().second;
  EXPECT_EQ(sent["side"], "out");
  EXPECT_EQ(sent["money_scope"], "bank");
  EXPECT_EQ(sent["counter_scope"], "creditors");
  EXPECT_EQ(sent["group_view"], true);
  EXPECT_EQ(out.answer().totalLabel, "Money paid");
  EXPECT_EQ(out.filters().moneyLabel, "Money paid through");
  EXPECT_EQ(out.filters().counterLabel, "Paid to");
  EXPECT_EQ(out.answer().heading, "Paid to");
  EXPECT_TRUE(out.rowList()[0].expense);

  // Unavailable: the note in place of the total.
  reply["state"] = "unavailable";
  reply["total"] = nullptr;
  out.retry();
  ASSERT_TRUE(settled(out));
  ASSERT_EQ(out.status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(out.answer().unavailable);
}

// A reply repeating a ledger, a group or a money account keeps the first of each, in the reply's order; the
// other choices stay (a company's ledgers run to thousands, each looked for once).
TEST_F(CounterpartyScreen, RepeatedChoicesKeepTheirFirst) {
  reply["counter_ledgers"].push_back(Json{{"ledger_guid", "g-acme"}, {"ledger_name", "ACME AGAIN"}, {"group", "Sundry Debtors"}});
  // 1500 entries over 700 guids: each guid comes at least twice, and g-many-0 three times, as
  // "Many 0", "Many 700" and "Many 1400". The labels below show that the first one is kept.
  for (int i = 0; i < 1500; ++i)
    reply["counter_ledgers"].push_back(Json{{"ledger_guid", "g-many-" + std::to_string(i % 700)}, {"ledger_name", "Many " + std::to_string(i)},
                                            {"group", "Sundry Debtors"}});
  reply["counter_groups"].push_back("Sundry Debtors");
  reply["money_accounts"].push_back(Json{{"ledger_guid", "g-hdfc"}, {"ledger_name", "HDFC AGAIN"}});
  CashBankCounterpartyScreenState s;
  start(s, inputs());
  const auto& ledgers = s.ledgerChoiceList();
  ASSERT_EQ(ledgers.size(), 1u + 3u + 700u);  // "All ledgers", the three, then each of the 700 once
  EXPECT_EQ(ledgers[1].value, "g-acme");
  // Compared without regard to case, since labels may be shown in another case than the reply's
  // capitals.
  EXPECT_FALSE(ledgers[1].label.contains(QStringLiteral("again"), Qt::CaseInsensitive)) << ledgers[1].label.toStdString();
  // Index 4 follows the entry for all ledgers and the three from `base()`, so the added ones keep
  // their place after them.
  EXPECT_EQ(ledgers[4].value, "g-many-0");
  EXPECT_EQ(ledgers[4].label, "Many 0");
  EXPECT_EQ(ledgers.back().value, "g-many-699");
  EXPECT_EQ(ledgers.back().label, "Many 699");
  // The entry for all groups, then the two groups; the repeated "Sundry Debtors" adds nothing.
  ASSERT_EQ(s.groupChoiceList().size(), 3u);
  EXPECT_EQ(s.groupChoiceList()[1].value, "Sundry Debtors");
  EXPECT_EQ(s.groupChoiceList()[2].value, "Sales Accounts");
}

TEST_F(CounterpartyScreen, InternalRowsAndFixedScope) {
  // An internal row has both ends, `from_ledger_name` and `ledger_name`. The second row has a
  // route label but no source account and no months, to show that it can still be opened.
  reply["rows"] = Json::array({Json{{"ledger_guid", "g-cash"},
                                    {"ledger_name", "CASH"},
                                    {"from_ledger_name", "HDFC BANK"},
                                    {"amount", "500.00"},
                                    {"group", nullptr},
                                    {"months", months(1)}},
                               Json{{"ledger_guid", "g-x"},
                                    {"ledger_name", "Petty"},
                                    {"direct_route_label", "Cash posted"},
                                    {"amount", "5.00"}}});
  CashBankCounterpartyScreenState s;
  auto in = inputs(Json{{"movement", "internal"}});
  in.listingId = QStringLiteral("cash_bank.internal_transfers.v1");
  start(s, in);
  EXPECT_EQ(rpc.calls.back().second["movement"], "internal");
  // Transfers between own accounts have no outside party, so the counterparty filter is not
  // offered.
  EXPECT_FALSE(s.filters().counterShown);
  EXPECT_EQ(s.answer().totalLabel, "Money moved internally");
  EXPECT_EQ(s.answer().heading, "From account → To account");
  EXPECT_EQ(s.answer().scopeLine, "All cash, bank & OD · internal transfers");
  // Account to account, plain rows without bars; a direct route keeps its one name.
  ASSERT_EQ(s.rowList().size(), 2u);
  // Both names are put in display case, "HDFC BANK" becoming "Hdfc Bank". The key still comes from
  // the receiving ledger's guid.
  EXPECT_EQ(s.rowList()[0].name, "Hdfc Bank → Cash");
  EXPECT_EQ(s.rowList()[0].layout, CounterpartyRow::Plain);
  EXPECT_EQ(s.rowList()[0].amountKey, "cash-bank-amount-g-cash");
  // The direct route opens as one row named by its label, "Cash posted", and not as a pair of
  // accounts.
  s.tapRow(1);
  ASSERT_EQ(s.rowList().size(), 1u);
  EXPECT_EQ(s.rowList()[0].name, "Cash posted");
  EXPECT_EQ(s.rowList()[0].line, "Cash or bank posted directly");

  // Opened from the summary for one month: no filters, and a row opens its vouchers at once.
  reply = base();
  CashBankCounterpartyScreenState fixed;
  auto f = inputs();
  // Fixed scope and a period within April together give the short way down. The money scope comes
  // through its own input here, not through the listing's defaults.
  f.scopeFixed = true;
  f.toYmd = QStringLiteral("20240430");
  f.moneyScope = QStringLiteral("bank");
  start(fixed, f);
  EXPECT_EQ(rpc.calls.back().second["money_scope"], "bank");
  EXPECT_FALSE(fixed.answer().filtersShown);
  fixed.tapRow(0);
  EXPECT_EQ(fixed.answer().heading, "ACME TRADERS · vouchers");
  // The row holds seven months with a voucher each, yet one is listed: April's, the month the
  // period covers.
  ASSERT_EQ(fixed.rowList().size(), 1u);
  EXPECT_EQ(fixed.rowList()[0].name, "Receipt R-v202404");
  EXPECT_EQ(fixed.rowList()[0].line, "15-Apr-2024");
}

// The trail is a stack of levels, each with its own page. Tapping a row that has something under
// it adds a level, `back()` removes one, and none of this reads again: only `retry()` calls the
// route here.
TEST_F(CounterpartyScreen, TrailPagesVouchersAndBack) {
  CashBankCounterpartyScreenState s;
  start(s, inputs());
  // Seven months as 3, 3 and 1, the ranks restarting on each page.
  s.tapRow(0);
  ASSERT_EQ(s.trail().size(), 1u);
  EXPECT_EQ(s.answer().heading, "ACME TRADERS · months");
  EXPECT_FALSE(s.answer().filtersShown);
  EXPECT_EQ(s.answer().unallocatedNote, QString()) << "the notes stay with the answer";
  EXPECT_TRUE(s.answer().pagingShown);
  EXPECT_FALSE(s.answer().previousEnabled);
  ASSERT_EQ(s.rowList().size(), 3u);
  EXPECT_EQ(s.rowList()[0].key, "cash-bank-row-202404");
  EXPECT_EQ(s.rowList()[0].name, "Apr 2024");
  // The page shows 1000, 2000 and 3000, so the third fills its bar. Measured against all seven
  // months it would reach only 3000 of 7000.
  EXPECT_EQ(s.rowList()[2].fraction, 1.0) << "bars among the months shown";
  s.nextPage();
  EXPECT_EQ(s.rowList()[0].name, "Jul 2024");
  EXPECT_EQ(s.rowList()[0].rank, "1");
  s.nextPage();
  ASSERT_EQ(s.rowList().size(), 1u);
  EXPECT_EQ(s.rowList()[0].name, "Oct 2024");
  EXPECT_FALSE(s.answer().nextEnabled);
  // On the last page another step forward does nothing; it neither wraps round nor shows an empty
  // page.
  s.nextPage();
  EXPECT_EQ(s.rowList()[0].name, "Oct 2024");
  s.previousPage();
  EXPECT_EQ(s.rowList()[0].name, "Jul 2024");
  // A month's vouchers; a voucher opens through the page's own route and leaves the trail as it is.
  s.tapRow(1);
  ASSERT_EQ(s.trail().size(), 2u);
  EXPECT_EQ(s.answer().heading, "202408 · vouchers");
  EXPECT_EQ(s.rowList()[0].layout, CounterpartyRow::Plain);
  s.tapRow(0);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].voucherGuid, "v202408");
  EXPECT_EQ(vouchers[0].companyName, "Sahyadri Trading");
  EXPECT_TRUE(optionsHadRoute);
  EXPECT_EQ(s.trail().size(), 2u);
  // Back by levels: the months on the page they were left at, then the answer; then the page may close.
  EXPECT_TRUE(s.back());
  EXPECT_EQ(s.rowList()[0].name, "Jul 2024");
  EXPECT_TRUE(s.back());
  EXPECT_EQ(s.answer().heading, "Received from");
  EXPECT_FALSE(s.back());
  // A level of exactly three months shows no paging line; a read empties the trail.
  reply["rows"][0]["months"] = months(3);
  s.retry();
  ASSERT_TRUE(settled(s));
  s.tapRow(0);
  EXPECT_FALSE(s.answer().pagingShown);
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.trail().empty());
  // An empty answer says so.
  reply["rows"] = Json::array();
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.answer().emptyText, "No matching movement in this period.");
}

// With a `partyGuid` the page turns from a ranking into one ledger's receipts: months newest first
// and all on one page, no counterparty filter, and a chooser to move to another party.
TEST_F(CounterpartyScreen, OnePartysPeriodAndItsChooser) {
  services->chooser = true;
  // References, so a pick set later reaches the service and the count read at the end is the
  // current one.
  std::optional<FinalHomeSearchRow>& pick = services->pick;
  const int& chooserCalls = services->chooserCalls;
  CashBankCounterpartyScreenState s;
  auto in = inputs();
  in.listingId = QStringLiteral("cash_bank.party_received.v1");
  in.destination = QStringLiteral("cash_bank_party_period");
  // Only the guid is given, so the name on the card has to come from the party's row in the reply.
  in.partyGuid = QStringLiteral("g-acme");
  start(s, in);
  EXPECT_EQ(rpc.calls.back().second["counter_ledger_guid"], "g-acme");
  EXPECT_EQ(s.title(), "Receipts from a party");
  EXPECT_EQ(s.answer().partyName, "ACME TRADERS") << "the party row's name when none was given";
  EXPECT_EQ(s.answer().totalCardLabel, "Money received from");
  EXPECT_EQ(s.answer().actualLine, "Actual receipts · internal transfers excluded");
  EXPECT_EQ(s.answer().heading, "Receipts by month");
  EXPECT_FALSE(s.filters().counterShown);
  // The key carries the party and the level, "summary" or a month such as 202409, so each list the
  // page can show has a key of its own.
  EXPECT_EQ(s.listKey(), "party-period-g-acme-summary");
  // Newest month first, no rank, compact value and the signed money under it.
  ASSERT_EQ(s.rowList().size(), 7u);
  EXPECT_EQ(s.rowList()[0].name, "Oct 2024");
  EXPECT_EQ(s.rowList()[0].rank, "");
  EXPECT_EQ(s.rowList()[0].key, "cash-bank-row-202410");
  EXPECT_EQ(s.rowList()[0].fraction, 1.0);
  // A month: its vouchers under the party and the month; back to the months.
  s.tapRow(1);
  EXPECT_EQ(s.listKey(), "party-period-g-acme-202409");
  EXPECT_EQ(s.answer().monthLabel, "Sep 2024");
  EXPECT_EQ(s.answer().monthAmount, "₹6,000.00");
  EXPECT_EQ(s.answer().heading, "Receipt vouchers");
  ASSERT_EQ(s.rowList().size(), 1u);
  s.tapRow(0);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].voucherGuid, "v202409");
  EXPECT_TRUE(s.back());
  EXPECT_EQ(s.rowList().size(), 7u);

  // A money choice keeps the party.
  s.chooseMoney(QStringLiteral("account:g-cash"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["counter_ledger_guid"], "g-acme");

  // Picks of another company, of another kind or without a guid are ignored; a fit one reads for it.
  const size_t reads = rpc.calls.size();
  const auto row = [](const char* company, const char* kind, const char* guid, const char* label) {
    FinalHomeSearchRow r;
    r.companyGuid = QString::fromLatin1(company);
    r.kind = QString::fromLatin1(kind);
    r.entityGuid = QString::fromLatin1(guid);
    r.label = QString::fromLatin1(label);
    return r;
  };
  // Each pick is wrong in one way only: the company, then the kind, then the empty guid.
  for (const FinalHomeSearchRow& bad : {row("other", "ledger", "g-beta", "Beta"),
                                        row(kCompany, "item", "g-beta", "Beta"), row(kCompany, "ledger", "", "Beta")}) {
    pick = bad;
    run(s.partyFlow());
  }
  // The chooser closed without a choice: the party stays and nothing is read.
  pick.reset();
  run(s.partyFlow());
  EXPECT_EQ(rpc.calls.size(), reads);
  // Three unfit picks and one empty: the chooser was asked each time, and the page did the
  // refusing.
  EXPECT_EQ(chooserCalls, 4);
  EXPECT_EQ(services->chosenFrom, "20240401") << "the chooser is asked for the page's period";
  EXPECT_EQ(services->chosenTo, "20250331");
  // Fit in company, kind and guid, but with no row in the reply. The name on the card can then
  // come only from the pick's label.
  pick = row(kCompany, "ledger", "g-nobody", "Nobody & Co");
  run(s.partyFlow());
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second["counter_ledger_guid"], "g-nobody");
  // No row for the party: the note, the cards still there.
  EXPECT_EQ(s.answer().partyName, "Nobody & Co");
  EXPECT_EQ(s.answer().noPartyNote,
            "No receipts for this party in the selected period and account.");
  EXPECT_TRUE(s.rowList().empty());

  // One month: the period's vouchers at once under "Receipt vouchers", no month level.
  CashBankCounterpartyScreenState one;
  auto m = in;
  m.toYmd = QStringLiteral("20240430");
  start(one, m);
  EXPECT_EQ(one.answer().heading, "Receipt vouchers");
  // These are the party's `events`, e1 and e2, not the vouchers under its months. They are listed
  // as the reply gives them: e2 is dated in May and still shows in an April period.
  ASSERT_EQ(one.rowList().size(), 2u);
  EXPECT_EQ(one.rowList()[0].name, "Receipt R-e1");
  // Narrow or large text: the voucher row stacks its amount under the name.
  one.setTextScale(1.35);
  EXPECT_EQ(one.rowList()[0].layout, CounterpartyRow::Narrow);
  // A voucher row opens the voucher and adds no level, so there is nothing for `back()` to close.
  one.tapRow(0);
  EXPECT_TRUE(one.trail().empty());
}

// ---- the page ----------------------------------------------------------------------------------------------

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/CashBankCounterpartyScreen.qml"));

// Gives null while no shown item has the name. The waits below poll for that, and `tap` needs an
// item that was found.
QQuickItem* findIn(QQuickItem* under, const QString& name) {
  return firstShownNamed(under, name);
}
// Clicks the middle of an item as a user would, first scrolling it into view if it lies above the
// list's top or within 20 pixels of its bottom. A click outside the visible part would miss it.
void tap(QmlHarness& h, QQuickItem* item) {
  if (auto* flick = findIn(h.window()->contentItem(), QStringLiteral("cash-bank-counterparty-scroll"))) {
    const QPointF at = item->mapToItem(flick, QPointF(0, item->height() / 2));
    if (at.y() > flick->height() - 20 || at.y() < 0) {
      // Brings the item's middle to the middle of the view. With a view 600 high at scroll 0 and
      // an item at 900, the new scroll is 0 + 900 − 300 = 600. The result is kept from going above
      // the list's origin, which need not be 0.
      flick->setProperty("contentY", std::max(flick->property("originY").toReal(),
                                              flick->property("contentY").toReal() + at.y() - flick->height() / 2));
      // The layout must settle before the click, whose position is worked out afresh below from
      // where the item now stands.
      h.settleLayout();
    }
  }
  QTest::mouseClick(h.window(), Qt::LeftButton, {},
                    item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}
// One name for each look, so pictures do not overwrite each other. "answer" at 360 by 800, scale
// 1.0 and light gives cash_parties_answer_360x800_10_light; every other scale is written as 13.
QString pngName(const char* what, QSize size, double scale, bool dark) {
  return QStringLiteral("cash_parties_%1_%2x%3_%4_%5")
      .arg(QString::fromLatin1(what))
      .arg(size.width())
      .arg(size.height())
      .arg(scale == 1.0 ? 10 : 13)
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// The page's properties over the financial year for `listingId`, opened on `destination`, reading through
// `route`, with `more` besides.
QVariantMap yearPage(const char* listingId, const char* destination, const CallRoutePtr& route, const QVariantMap& more = {}) {
  QVariantMap page{{QStringLiteral("companyGuid"), kCompany},
                   {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                   {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                   {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                   {QStringLiteral("listingId"), QString::fromLatin1(listingId)},
                   {QStringLiteral("destination"), QString::fromLatin1(destination)},
                   {QStringLiteral("call"), QVariant::fromValue(route)}};
  // Added last, so a key in `more` replaces the same key set above.
  page.insert(more);
  return page;
}

// Drives the real QML page by clicks in every look, saving a picture at each stage. The ranking
// page goes through a failed read, a retry and three levels down; the party page goes one month
// deep.
TEST_F(CounterpartyScreen, PageDrawnRetriesDrillsAndOneParty) {
  // A row whose months hold a month with two vouchers: three levels deep.
  reply["rows"][0]["months"][6]["vouchers"].push_back(voucher("v-more", "20241020", "990.00"));
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    // Declared inside the loop so that each look begins with a failed read. The answer below
    // refers to it, and the next round replaces that answer before any call is made.
    bool failFirst = true;
    rpc.answer = [&](const QString&, const Json& p) {
      Json r = answering(reply, p);
      // `std::exchange` gives the old value and stores false, so only the first reply carries a
      // wrong question id and is refused.
      if (std::exchange(failFirst, false)) r["question_id"] = "other";
      return r;
    };
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(kView,
                       yearPage("cash_bank.received.all.v1", "cash_bank_counterparties", route,
                                {{QStringLiteral("wording"), QStringLiteral("Who paid us?")},
                                 {QStringLiteral("basisLine"), QStringLiteral("Money received, by the paying party.")}}),
                       size))
        << h.warnings().join('\n').toStdString();
    auto* state =
        qobject_cast<CashBankCounterpartyScreenState*>(h.root()->property("screenState").value<QObject*>());
    ASSERT_TRUE(state);
    // The page makes its own screen state, so the recorder can be set only after loading. It must
    // be in place before the voucher is tapped.
    state->setServices(services);
    const auto find = [&](const QString& name) { return findIn(h.window()->contentItem(), name); };
    // The retry button shows because the first reply was refused; the row waited for next proves
    // that the second was accepted.
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-retry")) != nullptr; }));
    tap(h, find(QStringLiteral("cash-bank-retry")));
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-row-g-acme")) != nullptr; }));
    h.savePng(pngName("answer", size, scale, dark));
    // Three levels: the party's months, a month's vouchers (on the third page), a voucher.
    tap(h, find(QStringLiteral("cash-bank-row-g-acme")));
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-next")) != nullptr; }));
    // Two steps forward, from the first three months to the page holding October alone.
    tap(h, find(QStringLiteral("cash-bank-next")));
    tap(h, find(QStringLiteral("cash-bank-next")));
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-row-202410")) != nullptr; }));
    h.savePng(pngName("months", size, scale, dark));
    tap(h, find(QStringLiteral("cash-bank-row-202410")));
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-amount-v-more")) != nullptr; }));
    h.savePng(pngName("vouchers", size, scale, dark));
    // Tapping the amount opens the voucher, just as tapping elsewhere on the row would be expected
    // to in use.
    tap(h, find(QStringLiteral("cash-bank-amount-v-more")));
    ASSERT_TRUE(h.settleUntil([&] { return vouchers.size() == 1; }));
    EXPECT_EQ(vouchers.back().voucherGuid, "v-more");
    // The list belongs to the fixture and outlives this look. Left filled, it would reach two in
    // the next one and the wait for exactly one would fail.
    vouchers.clear();
    // The bar's back closes one level at a time.
    tap(h, find(QStringLiteral("cash-bank-trail-back")));
    // October is back without paging forward again, so the level was left on its third page and
    // returned to there.
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-row-202410")) != nullptr; }));
    // Binding errors in QML show up as warnings and do not stop the page, so they are checked for
    // separately.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // One party over the year: its card, total and months.
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    rpc.answer = [&](const QString&, const Json& p) { return answering(reply, p); };
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(kView,
                       yearPage("cash_bank.party_received.v1", "cash_bank_party_period", route,
                                {{QStringLiteral("partyGuid"), QStringLiteral("g-acme")},
                                 {QStringLiteral("partyName"), QStringLiteral("ACME TRADERS")}}),
                       size))
        << h.warnings().join('\n').toStdString();
    const auto find = [&](const QString& name) { return findIn(h.window()->contentItem(), name); };
    // October can be waited for at once: this page lists the newest month first and has no pages
    // to step through.
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("cash-bank-row-202410")) != nullptr; }));
    EXPECT_TRUE(find(QStringLiteral("party-period-party")));
    h.savePng(pngName("party", size, scale, dark));
    tap(h, find(QStringLiteral("cash-bank-row-202410")));
    ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("party-month")) != nullptr; }));
    h.savePng(pngName("party_month", size, scale, dark));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness and font scale are shared by the whole process, so they are put back for the tests
  // that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace counterparty_cases_test
