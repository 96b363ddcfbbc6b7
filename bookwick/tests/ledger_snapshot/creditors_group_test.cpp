// The Sundry Creditors group and one creditor's months: the reply checks as tables of broken replies, the
// group page's sections (paging, folds through a reload, the as-on date) and the months page over scripted
// routes, and both pages offscreen with screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/ledger_snapshot/screen/creditors_group_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace creditors_group_test {

using namespace ledger_page_looks;

using testing_support::run;

// Dates travel as yyyymmdd text. The defaults cover the year from 1 April 2024 to 31 March 2025,
// and both ends can be replaced so that a test can shorten the range or turn it round.
CreditorsGroupScope year(const char* from = "20240401", const char* to = "20250331") {
  CreditorsGroupScope s;
  s.companyGuid = "co-1";
  s.fromDate = from;
  s.toDate = to;
  return s;
}

// A null dir becomes a JSON null under "direction", so the key is still there. A nil balance is
// sent that way, as neither Dr nor Cr fits it.
Json bal(const std::string& amount, const std::string& display, const char* dir) {
  return Json{{"amount", amount}, {"display_amount", display}, {"direction", dir ? Json(dir) : Json()}};
}
Json creditor(const std::string& guid, const char* dir = "Cr") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", guid}, {"ledger_name", "Supplier " + guid},
              {"closing", dir ? bal("1200.00", "1200.00", dir) : bal("0.00", "0.00", nullptr)}};
}
Json section(const char* key, const char* label, Json rows) {
  // The count is taken before rows is moved from, so ledger_count matches the rows sent. A case
  // that wants the two to differ edits the count in the finished reply.
  const std::size_t n = rows.size();
  return Json{{"key", key}, {"label", label}, {"ledger_count", n}, {"rows", std::move(rows)}};
}
// Twelve creditors to pay, one in debit, one at nil.
Json reply(const CreditorsGroupScope& s = year()) {
  // The head figures follow from one another: 12 creditors at 1200.00 make 14400.00 in credit,
  // less 400.00 in debit gives the closing 14000.00 Cr, and 12 + 1 + 1 gives the ledger_count of
  // 14. Changing the loop's limit means changing the credit total, the closing and the count with
  // it.
  Json credit = Json::array();
  for (int i = 1; i <= 12; ++i) credit.push_back(creditor("c" + std::to_string(i)));
  return Json{{"page_id", "group.creditors.snapshot"},
              {"state", "available"},
              {"selections", s.selections()},
              {"identity", {{"company_guid", "co-1"}, {"root_group", "Sundry Creditors"}}},
              {"closing", bal("14000.00", "14000.00", "Cr")},
              {"credit_balances", "14400.00"},
              {"debit_balances", "400.00"},
              {"headline_label", "To pay"},
              {"ledger_count", 14},
              {"sections", Json::array({section("credit", "Credit balances", std::move(credit)),
                                        section("debit", "Debit balances", Json::array({creditor("d1", "Dr")})),
                                        section("nil", "Nil balances", Json::array({creditor("n1", nullptr)}))})}};
}

// The company and ledger match what months() answers for by default, co-1 and c1, so a voucher is
// in scope unless its date says otherwise. The one guid also fills entry_id and key.
Json voucher(const char* date, const char* guid = "v1") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "c1"}, {"voucher_guid", guid}, {"voucher_date", date},
              {"signed_amount", "500.00"}, {"voucher_type", "Purchase"}, {"voucher_number", "P-1"},
              {"counter_ledger_names", Json::array({"Purchases"})}, {"entry_id", guid}, {"key", guid}};
}
Json months(const CreditorsGroupScope& s = year(), const char* ledger = "c1") {
  // The month call's selections are the group's own plus ledger_guid, so they are copied from the
  // scope and extended. May is sent with an empty rows array on purpose: a month without vouchers
  // has to pass the checks and still be listed.
  Json sel = s.selections();
  sel["ledger_guid"] = ledger;
  return Json{{"state", "available"},
              {"selections", sel},
              {"root_group", "Sundry Creditors"},
              {"closing", bal("1200.00", "1200.00", "Cr")},
              {"months", Json::array({Json{{"key", "202404"}, {"label", "Apr 2024"}, {"credit", "500.00"}, {"debit", "0.00"},
                                           {"rows", Json::array({voucher("20240410")})}},
                                      Json{{"key", "202405"}, {"label", "May 2024"}, {"credit", "0.00"}, {"debit", "0.00"},
                                           {"rows", Json::array()}}})}};
}

using ledger_fixtures::refusal;

using Case = ledger_fixtures::ReplyCase;

// Each case breaks a valid reply and names the sentence of the first check it should fail; an
// empty sentence means the reply is accepted. Since the sentences are compared whole, a case also
// pins which check comes first when one edit upsets several. A new check placed earlier in
// validate can therefore change the sentence of cases that already exist.
TEST(CreditorsCases, GroupRepliesRefusedByTheirFirstFault) {
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, ""},
      {"unavailable", [](Json& r) { r = Json{{"state", "unavailable"}, {"selections", year().selections()}}; }, "Company or dates changed."},
      {"no from_date echoed", [](Json& r) { r["selections"].erase("from_date"); }, "Company or dates changed."},
      {"another page", [](Json& r) { r["page_id"] = "group.debtors.snapshot"; }, "Creditor group identity changed."},
      {"closing as a number", [](Json& r) { r["closing"]["display_amount"] = 14000; }, "Ledger figure unavailable."},
      {"debit total with a space", [](Json& r) { r["debit_balances"] = " 400.00"; }, "Ledger figure unavailable."},
      {"another headline", [](Json& r) { r["headline_label"] = "Payable"; }, "Balance meaning missing."},
      {"sections as a map", [](Json& r) { r["sections"] = Json::object(); }, "Creditor rows unavailable."},
      {"credit twice", [](Json& r) { r["sections"][1]["key"] = "credit"; }, "Balance section changed."},
      {"a count off by one", [](Json& r) { r["sections"][0]["ledger_count"] = 11; }, "Ledger count changed."},
      {"a creditor in two", [](Json& r) { r["sections"][2]["rows"][0]["ledger_guid"] = "c1"; }, "Creditor identity changed."},
      {"of another company", [](Json& r) { r["sections"][1]["rows"][0]["company_guid"] = "co-2"; }, "Creditor identity changed."},
      {"a side of cr", [](Json& r) { r["sections"][0]["rows"][3]["closing"]["direction"] = "cr"; }, "Ledger direction unavailable."},
      {"two sections", [](Json& r) {
         // Dropping the nil section takes its single creditor with it, so the total is lowered
         // from 14 to 13 to match the 12 + 1 left. The missing section is then the only thing
         // wrong, and the refusal can't come from the count.
         r["sections"].erase(2);
         r["ledger_count"] = 13;
       }, "Creditor population incomplete."},
      {"counted once too many", [](Json& r) { r["ledger_count"] = 15; }, "Creditor population incomplete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reply is built anew for each case, since change edits it in place and one case's damage
    // would otherwise carry into the next.
    Json r = reply();
    c.change(r);
    EXPECT_EQ(refusal([&] { CreditorsGroupApi::validate(r, year()); }), QString::fromUtf8(c.sentence));
  }
}

// The same scheme for one creditor's months, checked against both the scope and the creditor asked
// for. In the case outside its month's key, 20240510 lies within the year, but the voucher sits
// under 202404, so it is the month that refuses it and not the period.
TEST(CreditorsCases, MonthRepliesRefusedByTheirFirstFault) {
  const std::vector<Case> cases = {
      {"as sent, a month without rows among them", [](Json&) {}, ""},
      {"unavailable", [](Json& r) { r["state"] = "unavailable"; }, "Company or dates changed."},
      {"another creditor", [](Json& r) { r["selections"]["ledger_guid"] = "c2"; }, "Creditor identity changed."},
      {"another root", [](Json& r) { r["root_group"] = "Sundry Debtors"; }, "Creditor identity changed."},
      {"months as text", [](Json& r) { r["months"] = "Apr"; }, "Creditor rows unavailable."},
      {"a debit grouped", [](Json& r) { r["months"][0]["debit"] = "1,000.00"; }, "Ledger figure unavailable."},
      {"a voucher outside its month's key", [](Json& r) { r["months"][0]["rows"][0]["voucher_date"] = "20240510"; }, "Voucher scope changed."},
      {"a voucher after the period", [](Json& r) { r["months"][0]["rows"][0]["voucher_date"] = "20250401"; }, "Voucher scope changed."},
      {"a voucher of another creditor", [](Json& r) { r["months"][0]["rows"][0]["ledger_guid"] = "c2"; }, "Voucher scope changed."},
      {"a signed amount as a number", [](Json& r) { r["months"][0]["rows"][0]["signed_amount"] = 500; }, "Ledger figure unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = months();
    c.change(r);
    // The creditor is passed apart from the scope, so a reply for c2 is refused even when company
    // and dates agree.
    EXPECT_EQ(refusal([&] { CreditorsGroupApi::validateMonths(r, year(), QStringLiteral("c1")); }), QString::fromUtf8(c.sentence));
  }
  // One element that isn't an object refuses the whole array; the good rows are not kept without
  // it.
  EXPECT_EQ(refusal([] { CreditorsGroupApi::rows(Json::array({Json::object(), 3})); }), QStringLiteral("Creditor rows unavailable."));
  // map() is lenient where rows() is strict: text in place of an object gives an empty object and
  // no refusal.
  EXPECT_EQ(CreditorsGroupApi::map(Json("x")), Json::object());
}

TEST(CreditorsCases, ReadsSendTheirSelectionsAndChecksComeFirst) {
  // Every call that reaches the route is noted here with its name and parameters. The size of the
  // list is what later proves that a refused scope was never sent.
  QList<QPair<QString, Json>> sent;
  auto route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    sent << qMakePair(name, p);
    // The group call gets the group reply and any other name the months. Both echo the default
    // year, so the scope passed to load and months below has to be year() for the replies to pass.
    co_return name == CreditorsGroupApi::kCallName ? reply() : months();
  });
  const CreditorsGroupApi api(route);
  EXPECT_EQ(run(api.load(year())), reply());
  EXPECT_EQ(run(api.months(year(), QStringLiteral("c1"))), months());
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].second, year().selections());
  // The name is written out here, not taken from a constant, so a renamed call fails this test.
  EXPECT_EQ(sent[1].first, QStringLiteral("getFinalCreditorMonths"));
  EXPECT_EQ(json::textAt(sent[1].second, "ledger_guid"), QStringLiteral("c1"));
  // The range is reversed: it starts on 1 April 2025, a day after it ends. Each date is valid
  // alone, so it is their order that refuses it.
  EXPECT_EQ(refusal([&] { run(api.load(year("20250401", "20250331"))); }), QStringLiteral("Choose a company and valid dates."));
  // Still two calls, so the scope was refused before anything was sent.
  EXPECT_EQ(sent.size(), 2);
}

TEST(CreditorsCases, AsOnDateMoves) {
  // The date already shown gives an empty optional, which tells the caller there is nothing to
  // read again.
  EXPECT_FALSE(creditors_group::asOnMoved(year(), QStringLiteral("20250331")));
  // An as-on date before the start can't keep that start, so the start moves along with it:
  // picking 20240301 against a start of 20240401 gives a range of that one day.
  const auto earlier = creditors_group::asOnMoved(year(), QStringLiteral("20240301"));
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->fromDate, QStringLiteral("20240301"));
  EXPECT_EQ(earlier->toDate, QStringLiteral("20240301"));
  // A date inside the range moves the end alone, and the start stays on 1 April.
  const auto later = creditors_group::asOnMoved(year(), QStringLiteral("20240930"));
  ASSERT_TRUE(later);
  EXPECT_EQ(later->fromDate, QStringLiteral("20240401"));
  // Both limits are inclusive and both must hold: text scale up to 1.3 and a width of at least
  // 260. At 1.4 even 600 is too narrow, and at 259 normal text stacks too.
  EXPECT_TRUE(creditors_group::rowSideBySide(1.3, 260));
  EXPECT_FALSE(creditors_group::rowSideBySide(1.4, 600));
  EXPECT_FALSE(creditors_group::rowSideBySide(1.0, 259));
}

// Drives the page states without a window. The route and the picker look up answer and picked each
// time they are called, so a test can swap either midway and the next read or pick uses the new
// value. The lists record what the pages asked for and what they opened, in order.
class CreditorsState : public ::testing::Test {
 protected:
  QList<QPair<QString, QVariantMap>> opened;
  QStringList vouchers;
  // Parameters only, noted before the answer is worked out, so a read whose reply is then refused
  // counts as well.
  QList<Json> asked;
  std::optional<QString> picked;
  // The reply echoes the selections it was asked with, because the checks compare them with the
  // scope. A fixed echo of year() would be refused as soon as a test moved the dates.
  std::function<Json(QString, Json)> answer = [](QString name, Json p) {
    Json r = name == CreditorsGroupApi::kCallName ? reply() : months();
    r["selections"] = p;
    return r;
  };
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    asked << p;
    co_return answer(name, p);
  });
  // Opening a voucher or a screen only adds to the fixture's lists, so a test reads there what
  // would have been shown. Every object passes as the topmost one.
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      vouchers << r.voucherGuid;
      co_return;
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  // The group page takes its dates as fromYmd and toYmd, while the months page takes fromDate and
  // toDate. The two maps are not interchangeable.
  QVariantMap props() {
    return {{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
            {QStringLiteral("toYmd"), QStringLiteral("20250331")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
            {QStringLiteral("rpc"), QVariant::fromValue(route)}};
  }
  // Services and picker are set before open, since open already starts the first read. The
  // scripted route answers without waiting, so the tests find the reply in place as soon as this
  // returns.
  std::unique_ptr<CreditorsGroupScreenState> page() {
    auto s = std::make_unique<CreditorsGroupScreenState>();
    s->setServices(services());
    s->setAsOnPicker(ledger_fixtures::asOnPicker([this](DialogHost*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(picked); }));
    s->open(props());
    return s;
  }
  // Counts the lines of one kind over all sections together, so the expected numbers below are
  // sums over the sections that are open.
  static int count(const CreditorsGroupScreenState& s, CreditorLines::Kind kind) {
    return int(std::count_if(s.lineList().begin(), s.lineList().end(), [&](const CreditorLine& l) { return l.kind == kind; }));
  }
};

TEST_F(CreditorsState, SectionsPageFoldAndSurviveAReload) {
  auto s = page();
  ASSERT_TRUE(s->shownReply());
  EXPECT_EQ(s->headline(), QStringLiteral("To pay"));
  // Lines form one flat list, with a section's header ahead of its creditors. Credit comes first
  // and starts open; debit and nil start folded, which is why 5 creditors are counted below and
  // not 7.
  ASSERT_EQ(s->lineList()[0].key, QStringLiteral("creditors-section-credit"));
  EXPECT_EQ(s->lineList()[0].label, QStringLiteral("Credit balances \u00B7 12"));
  EXPECT_EQ(count(*s, CreditorLines::Creditor), 5);
  EXPECT_EQ(count(*s, CreditorLines::More), 1);
  // One load takes the section from 5 to all 12 and, with none left, removes its More line.
  s->loadMore(QStringLiteral("credit"));
  EXPECT_EQ(count(*s, CreditorLines::Creditor), 12);
  EXPECT_EQ(count(*s, CreditorLines::More), 0);
  // Opening nil adds its one creditor to the 12 already shown, making 13.
  s->toggleSection(QStringLiteral("nil"));
  EXPECT_EQ(count(*s, CreditorLines::Creditor), 13);
  s->retry();  // a reload shows 5 again, with the same sections open
  // Credit's first 5 plus the one in nil, which shows that the paging is reset while the open
  // sections are kept.
  EXPECT_EQ(count(*s, CreditorLines::Creditor), 6);
  EXPECT_TRUE(s->openSections().contains(QStringLiteral("nil")));
  // Folding credit leaves only the creditor in nil.
  s->toggleSection(QStringLiteral("credit"));
  EXPECT_EQ(count(*s, CreditorLines::Creditor), 1);

  // Only the guid is passed in; the page finds the name in the reply it holds. It also hands its
  // API object to the months page, so that page can read through the same route.
  s->openCreditor(QStringLiteral("n1"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::creditorMonths);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerName")).toString(), QStringLiteral("Supplier n1"));
  EXPECT_TRUE(opened[0].second.value(QStringLiteral("creditorsApi")).value<std::shared_ptr<const CreditorsGroupApi>>());
}

TEST_F(CreditorsState, AsOnDateMovesTheScopeAndAFailureRetries) {
  auto s = page();
  // Reads so far, including the one made by opening, so the next check is on the difference and
  // not on a fixed number.
  const qsizetype reads = asked.size();
  picked = QStringLiteral("20250331");  // the date shown: nothing
  run(s->pickDate());
  EXPECT_EQ(asked.size(), reads);
  // Two weeks before the year starts, so the start has to move as well as the end, and the request
  // must carry the new date.
  picked = QStringLiteral("20240315");
  run(s->pickDate());
  EXPECT_EQ(s->scope().fromDate, QStringLiteral("20240315"));
  EXPECT_EQ(json::textAt(asked.last(), "to_date"), QStringLiteral("20240315"));
  EXPECT_EQ(s->asOnText(), QStringLiteral("As on 15-Mar-2024"));
  // This answer has no selections at all, so the checks refuse it. The page shows its own sentence
  // and not the one the check threw, and it drops the earlier reply, so old balances don't stay up
  // beside an error.
  answer = [](QString, Json) { return Json{{"state", "unavailable"}}; };
  s->retry();
  EXPECT_EQ(s->status(), ScreenState::Status::Failed);
  EXPECT_EQ(s->errorText(), QStringLiteral("Creditor balances could not be read."));
  EXPECT_FALSE(s->shownReply());
}

TEST_F(CreditorsState, MonthsOpenTheirVouchersFromTheReplyHeld) {
  CreditorMonthsScreenState m;
  m.setServices(services());
  // Here the page gets a ready API object under creditorsApi, the way the group page hands it
  // over. The drawn test below opens it with a bare route under rpc instead.
  m.open({{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromDate"), QStringLiteral("20240401")},
          {QStringLiteral("toDate"), QStringLiteral("20250331")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
          {QStringLiteral("ledgerGuid"), QStringLiteral("c1")}, {QStringLiteral("ledgerName"), QStringLiteral("Supplier c1")},
          {QStringLiteral("creditorsApi"), QVariant::fromValue(std::make_shared<const CreditorsGroupApi>(route))}});
  ASSERT_TRUE(m.shownReply());
  EXPECT_EQ(m.balanceLabel(), QStringLiteral("Credit balance"));
  ASSERT_EQ(m.monthList().size(), 2u);
  EXPECT_EQ(m.monthList()[0].key, QStringLiteral("creditor-month-202404"));
  // Opening a month must be served from the reply already held, so the number of reads has to stay
  // the same.
  const qsizetype reads = asked.size();
  m.openMonth(0);
  EXPECT_EQ(asked.size(), reads);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::ledgerPartyMonthDrill);
  // The drill gets its inputs as a shared pointer inside the parameters. Their source supplies the
  // rows and opens a voucher, so the drill needs no knowledge of creditors.
  const auto in = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->drillLevel, 2);
  EXPECT_EQ(in->monthLabel, QStringLiteral("Apr 2024"));
  const Json rows = run(in->source->rows());
  ASSERT_EQ(rows.size(), 1u);
  // The source passes the row on to the services, whose script notes the guid; that is how v1 ends
  // up in vouchers.
  run(in->source->openVoucher(rows[0]));
  EXPECT_EQ(vouchers, QStringList{QStringLiteral("v1")});
  // A new range reads again for the creditor.
  FinalDateSelection next;
  next.fromYmd = QStringLiteral("20240501");
  next.toYmd = QStringLiteral("20240531");
  // What was asked is checked here, not the page: the new range is May, while the scripted reply
  // still holds April's voucher.
  m.applyPeriod(finalSelectionToMap(next));
  EXPECT_EQ(json::textAt(asked.last(), "from_date"), QStringLiteral("20240501"));
  EXPECT_EQ(json::textAt(asked.last(), "ledger_guid"), QStringLiteral("c1"));
}

class CreditorsView : public DrawnPages<CreditorsState> {};

TEST_F(CreditorsView, BothPagesWithScreenshots) {
  declareHomeScreenIds();
  declareLedgerSnapshotScreenIds();
  for (const auto& [dark, size, scale] : pageLooks()) {
    // The look is set before the harness is built, so the page is created with its brightness and
    // text scale in place.
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    {
      // Each page has its own harness in its own block, so the first window and its warnings are
      // gone before the second page opens.
      QmlHarness h;
      h.stepAnimations();
      auto* state = openRegisteredPage<CreditorsGroupScreenState>(h, ScreenIds::creditorsGroupSnapshot, props(), size);
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->shownReply(); });
      // Debit starts folded, so creditor-d1 can only be found after this, and only once the layout
      // has settled again.
      state->toggleSection(QStringLiteral("debit"));
      h.settleLayout();
      QQuickItem* content = h.window()->contentItem();
      // The drawn page must stop where the state does: the fifth creditor shows, the sixth waits
      // behind the More line.
      EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("creditor-c5")));
      EXPECT_FALSE(visibleItemNamed(content, QStringLiteral("creditor-c6")));
      EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("creditors-more-credit")));
      EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("creditor-d1")));
      // Each line draws as its kind: the section's "Load more" line shows its button.
      QQuickItem* more = visibleItemNamed(content, QStringLiteral("creditors-more-credit"));
      ASSERT_TRUE(more);
      // Kept in a named list because childItems() returns a new list on every call, and begin and
      // end must come from the same one.
      const QList<QQuickItem*> moreParts = more->childItems();
      EXPECT_TRUE(std::any_of(moreParts.begin(), moreParts.end(), [](QQuickItem* c) {
        return c->isVisible() && c->property("text").toString() == QStringLiteral("Load more");
      }));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("creditors_group") + tail).isEmpty());
      // Asked for last, so warnings raised while drawing or saving the picture are caught too.
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      h.stepAnimations();
      const QVariantMap p{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromDate"), QStringLiteral("20240401")},
                          {QStringLiteral("toDate"), QStringLiteral("20250331")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                          {QStringLiteral("ledgerGuid"), QStringLiteral("c1")}, {QStringLiteral("ledgerName"), QStringLiteral("Supplier c1")},
                          {QStringLiteral("rpc"), QVariant::fromValue(route)}};
      auto* state = openRegisteredPage<CreditorMonthsScreenState>(h, ScreenIds::creditorMonths, p, size);
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->shownReply(); });
      h.settleLayout();
      // May has no vouchers, yet its line must still be drawn.
      EXPECT_TRUE(visibleItemNamed(h.window()->contentItem(), QStringLiteral("creditor-month-202405")));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("creditor_months") + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

// A creditor whose name runs past its row beside the amount (a town after the name) wraps and keeps it whole.
TEST_F(CreditorsView, ALongNameWrapsBesideItsAmountAtLargeText) {
  declareLedgerSnapshotScreenIds();
  const std::string name = "Agarwal & Sons Hardware and Electricals, Nashik";
  // Only the first credit row gets the long name. The selections still have to be echoed, or the
  // reply would be refused before anything is drawn.
  answer = [name](QString call, Json p) {
    Json r = call == CreditorsGroupApi::kCallName ? reply() : months();
    r["sections"][0]["rows"][0]["ledger_name"] = name;
    r["selections"] = p;
    return r;
  };
  // 1.3 is the largest of the scales tried above at which a row keeps name and amount side by
  // side. At 1.4 they stack, and the name would no longer have to share the width.
  run(FontScaleNotifier::instance().setScale(1.3));
  QmlHarness h;
  h.stepAnimations();
  auto* state = openRegisteredPage<CreditorsGroupScreenState>(h, ScreenIds::creditorsGroupSnapshot, props(), QSize(390, 844));
  ASSERT_TRUE(state);
  ASSERT_TRUE(h.settleUntil([&] { return state->shownReply(); }));
  h.settleLayout();
  QQuickItem* shownName = nullptr;
  // Walks the item tree with a stack and stops at the first visible item with exactly this text.
  // The text property holds the full name even when the drawing is cut short, so finding the item
  // doesn't yet prove that the name is shown whole.
  std::vector<QQuickItem*> pending{h.window()->contentItem()};
  while (!pending.empty() && !shownName) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    if (i->isVisible() && i->property("text").toString() == QString::fromStdString(name)) shownName = i;
    for (QQuickItem* c : i->childItems()) pending.push_back(c);
  }
  ASSERT_TRUE(shownName);
  // These two settle it together: nothing was cut off, and the name took more than one line to
  // fit.
  EXPECT_FALSE(shownName->property("truncated").toBool());
  EXPECT_GT(shownName->property("lineCount").toInt(), 1);
}

}  // namespace creditors_group_test
