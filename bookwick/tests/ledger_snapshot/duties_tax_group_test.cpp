// The Duties & Taxes group: its reply checks as a table of broken replies, the page's state (folds, the nil
// fold, periods, reopening with other dates) over a scripted route, and the page offscreen with screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/ledger_snapshot/screen/duties_tax_group_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace duties_tax_group_test {

using namespace ledger_page_looks;

using testing_support::run;

// Only the end date can be changed; the start stays on 1 April 2024 in every scope built here.
DutiesTaxGroupScope year(const char* to = "20250331") {
  DutiesTaxGroupScope s;
  s.companyGuid = "co-1";
  s.fromDate = "20240401";
  s.toDate = to;
  return s;
}

// A null dir is sent as a JSON null, the form a nil balance takes. The amount and its display text
// are separate, so a case can spoil one and leave the other good.
Json bal(const char* amount, const char* display, const char* dir) {
  return Json{{"amount", amount}, {"display_amount", display}, {"direction", dir ? Json(dir) : Json()}};
}
// The nil mark follows from the missing side, so the two agree in every ledger built here. The
// figure is not looked at: "-0.00" without a side is marked nil as well. The opening is nil
// throughout, since the tests turn on the closing.
Json ledger(const char* guid, const char* name, const char* category, const char* shown, const char* dir) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", guid}, {"ledger_name", name}, {"category", category},
              {"is_nil_closing", dir == nullptr}, {"opening", bal("0.00", "0.00", nullptr)},
              {"closing", bal(shown, shown, dir)}};
}
Json category(const char* name, const char* dr, const char* cr, Json ledgers) {
  // Counted before ledgers is moved into the reply, so the count and the list agree until a case
  // changes one of them.
  const std::size_t n = ledgers.size();
  return Json{{"name", name}, {"gross_debit_balances", dr}, {"gross_credit_balances", cr}, {"ledger_count", n},
              {"ledgers", std::move(ledgers)}};
}
// The figures tie up three ways: an opening of 1000.00 plus 9000.00 credits less 5800.00 debits
// gives the closing 4200.00 Cr; the gross balances give the same, 4500.00 less 300.00; and the
// categories add up to the gross, 4000.00 + 500.00 in credit. The ledger_count of 4 is three under
// GST and one under Others.
Json reply(const DutiesTaxGroupScope& s = year()) {
  return Json{{"page_id", "group.duties_tax.snapshot"},
              {"selections", s.selections()},
              {"state", "available"},
              {"identity", {{"company_guid", "co-1"}, {"kind", "duties_tax_group"}, {"root_group", "Duties & Taxes"}}},
              {"data_fingerprint", "v9-a9"},
              {"balances", {{"opening", bal("1000.00", "1000.00", "Cr")}, {"closing", bal("4200.00", "4200.00", "Cr")}}},
              {"gross_debit_balances", "300.00"},
              {"gross_credit_balances", "4500.00"},
              {"movement", {{"credits", "9000.00"}, {"debits", "5800.00"}}},
              {"ledger_count", 4},
              {"categories",
               Json::array({category("GST", "300.00", "4000.00",
                                     Json::array({ledger("g1", "Output CGST", "GST", "4000.00", "Cr"),
                                                  ledger("g2", "Input IGST", "GST", "300.00", "Dr"),
                                                  ledger("g3", "Output Cess", "GST", "-0.00", nullptr)})),
                            category("Others", "0.00", "500.00",
                                     Json::array({ledger("o1", "Professional Tax", "Others", "500.00", "Cr")}))})}};
}

// Gives back the text of whatever validate throws. When it throws nothing the result is a null
// QString, which Qt treats as equal to an empty one, so accepted replies match the empty sentences
// in the table.
QString refusal(const Json& r, const DutiesTaxGroupScope& s = year()) {
  try {
    DutiesTaxGroupApi::validate(r, s);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

TEST(DutiesTaxCases, GroupRepliesRefusedByTheirFirstFault) {
  using Case = ledger_fixtures::ReplyCase;
  // Two of these are meant to pass. Not every category has to be sent, and an unavailable reply
  // needs only its selections and state, without page id or identity. A partial state is refused,
  // so nothing between the two gets through.
  const std::vector<Case> cases = {
      {"GST and Others only", [](Json&) {}, ""},
      {"unavailable without page id or identity",
       [](Json& r) { r = Json{{"selections", year().selections()}, {"state", "unavailable"}}; }, ""},
      {"no to_date echoed", [](Json& r) { r["selections"].erase("to_date"); }, "The company or dates changed."},
      {"partial", [](Json& r) { r["state"] = "partial"; }, "The company or dates changed."},
      {"another group", [](Json& r) { r["identity"]["root_group"] = "Sundry Creditors"; }, "Duties & Taxes identity changed."},
      {"no fingerprint", [](Json& r) { r["data_fingerprint"] = ""; }, "Duties & Taxes identity changed."},
      {"opening as a number", [](Json& r) { r["balances"]["opening"]["amount"] = 1000; }, "Ledger figure unavailable."},
      {"a side of dr", [](Json& r) { r["balances"]["closing"]["direction"] = "dr"; }, "Ledger direction unavailable."},
      {"credits grouped", [](Json& r) { r["movement"]["credits"] = "9,000.00"; }, "Ledger figure unavailable."},
      {"categories as a map", [](Json& r) { r["categories"] = Json::object(); }, "Ledger details unavailable."},
      {"gst in small letters", [](Json& r) { r["categories"][0]["name"] = "gst"; }, "Tax categories changed."},
      {"GST twice", [](Json& r) { r["categories"][1]["name"] = "GST"; }, "Tax categories changed."},
      {"a count one short", [](Json& r) { r["categories"][0]["ledger_count"] = 2; }, "Ledger count changed."},
      {"a count as text", [](Json& r) { r["categories"][0]["ledger_count"] = "3"; }, "Ledger count changed."},
      {"a ledger in two categories", [](Json& r) {
         // A copy, so renaming its category leaves the ledger under GST as it was. The copy names
         // Others and that category's count is raised to 2, which keeps both of those checks
         // satisfied and leaves the repeated guid as the fault. The total on top stays at 4 for
         // five listed ledgers, so the sentence also shows that identity is checked before the
         // total.
         Json again = r["categories"][0]["ledgers"][0];
         again["category"] = "Others";
         r["categories"][1]["ledgers"].push_back(again);
         r["categories"][1]["ledger_count"] = 2;
       }, "Tax ledger identity changed."},
      {"a ledger naming another category", [](Json& r) { r["categories"][0]["ledgers"][1]["category"] = "TDS"; }, "Tax ledger identity changed."},
      {"nil as text", [](Json& r) { r["categories"][0]["ledgers"][2]["is_nil_closing"] = "true"; }, "Tax ledger identity changed."},
      {"no ledger opening", [](Json& r) { r["categories"][0]["ledgers"][0].erase("opening"); }, "Ledger figure unavailable."},
      {"one paisa marked nil", [](Json& r) {
         // The ledger keeps its nil mark while its closing becomes 0.01 Cr. The smallest amount is
         // enough to contradict the mark; the case after next but one turns it round, with a nil
         // closing that is not marked.
         r["categories"][0]["ledgers"][2]["closing"] = bal("0.01", "0.01", "Cr");
       }, "Nil balance classification changed."},
      {"a nil not marked", [](Json& r) { r["categories"][0]["ledgers"][2]["is_nil_closing"] = false; }, "Nil balance classification changed."},
      {"a ledger counted twice on top", [](Json& r) { r["ledger_count"] = 5; }, "Ledger population changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew each time because change edits the reply in place.
    Json r = reply();
    c.change(r);
    EXPECT_EQ(refusal(r), QString::fromUtf8(c.sentence));
  }
}

// Load has to return the route's map whole and not a trimmed copy, so a field the checks know
// nothing about must come through.
TEST(DutiesTaxCases, GroupLoadGivesTheRoutesOwnMapAndChecksTheScopeFirst) {
  QList<Json> sent;
  auto route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getFinalDutiesTaxGroupSnapshot"));
    sent << p;
    Json r = reply();
    r["extra_for_the_assistant"] = "kept";
    co_return r;
  });
  const DutiesTaxGroupApi api(route);
  const Json got = run(api.load(year()));
  EXPECT_EQ(got["extra_for_the_assistant"], "kept");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], year().selections());
  // Eight digits in the right order, and later than the start, but no such day exists. A check on
  // length or order alone would let it through.
  DutiesTaxGroupScope bad = year();
  bad.toDate = "20250230";
  try {
    run(api.load(bad));
    // Reached only if load doesn't throw. ADD_FAILURE records the failure without throwing by
    // default, so the catch below doesn't swallow it.
    ADD_FAILURE() << "a 30 February was sent";
  } catch (const std::exception& e) {
    // EXPECT_STREQ compares the characters; a plain comparison of two C strings would compare
    // their addresses.
    EXPECT_STREQ(e.what(), "Choose a company and valid dates.");
  }
  EXPECT_EQ(sent.size(), 1);
}

TEST(DutiesTaxCases, GroupWordsAndLayoutRules) {
  // One ledger takes the singular and three the plural, both after the middle dot.
  EXPECT_EQ(duties_tax_group::header(QStringLiteral("TDS"), 1), QStringLiteral("TDS \u00B7 1 ledger"));
  EXPECT_EQ(duties_tax_group::header(QStringLiteral("GST"), 3), QStringLiteral("GST \u00B7 3 ledgers"));
  EXPECT_EQ(duties_tax_group::sideWord(Json("Dr")), QStringLiteral("Debit"));
  // A null direction is a balance without a side and reads as Nil; it is not an error.
  EXPECT_EQ(duties_tax_group::sideWord(Json()), QStringLiteral("Nil"));
  // Both limits are inclusive: a scale of 1.3 at a width of 320 still fits side by side. At 1.4 no
  // extra width helps, and at 319 even normal text stacks.
  EXPECT_TRUE(duties_tax_group::grossSideBySide(1.3, 320));
  EXPECT_FALSE(duties_tax_group::grossSideBySide(1.4, 600));
  EXPECT_FALSE(duties_tax_group::grossSideBySide(1.0, 319));
}

// Runs the page state over a scripted route. The route looks up answer on every call, so a test
// can replace it between reads and a page already open gets the new reply on its next one.
class DutiesGroupState : public ::testing::Test {
 protected:
  QList<QPair<QString, QVariantMap>> opened;
  QList<Json> asked;
  // Echoes the selections asked for, since the checks refuse a reply whose dates differ from the
  // page's.
  std::function<Json(Json)> answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    return r;
  };
  CallRoutePtr route = makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
    asked << p;
    co_return answer(p);
  });
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [](QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) -> QCoro::Task<void> { co_return; };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  // The end date is a parameter so that a page already open can be opened again on other dates, or
  // on the same ones.
  QVariantMap props(const char* to = "20250331") {
    return {{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
            {QStringLiteral("toYmd"), QString::fromLatin1(to)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
            {QStringLiteral("rpc"), QVariant::fromValue(route)}};
  }
  // Services are set before open because open makes the first read. The route never waits, so the
  // page has its answer when this returns.
  std::unique_ptr<DutiesTaxGroupScreenState> page() {
    auto s = std::make_unique<DutiesTaxGroupScreenState>();
    s->setServices(services());
    s->open(props());
    return s;
  }
  // Turns the lines of a category into the names of their kinds, so a test can state the whole
  // order at once and a failure prints words, not numbers. Each line is a map whose "kind" holds
  // the enum's number, and the names come from Qt's meta-object data.
  static QStringList kinds(const TaxCategoryRow& c) {
    QStringList out;
    const QMetaEnum names = QMetaEnum::fromType<DutiesTaxGroupScreenState::LineKind>();
    for (const QVariant& v : c.lines) out << QString::fromLatin1(names.valueToKey(v.toMap().value(QStringLiteral("kind")).toInt()));
    return out;
  }
};

TEST_F(DutiesGroupState, FoldsOpenLedgersThenTheNilFold) {
  auto s = page();
  ASSERT_TRUE(s->available());
  EXPECT_EQ(s->netSideText(), QStringLiteral("Credit balance"));
  EXPECT_EQ(s->asOnText(), QStringLiteral("As on 31-Mar-2025"));
  ASSERT_EQ(s->movementList().size(), 4u);
  // The minus here is the character U+2212, not a hyphen, so a label typed with a plain hyphen
  // fails.
  EXPECT_EQ(s->movementList()[2].label, QStringLiteral("\u2212 Debits"));
  EXPECT_EQ(s->movementList()[3].sideText, QStringLiteral("Credit"));
  ASSERT_EQ(s->categoryList().size(), 2u);
  // Used only until the first fold is toggled. After that the rows are fetched from the page
  // again, so nothing relies on this reference outliving a change of the list.
  const TaxCategoryRow& gst = s->categoryList()[0];
  EXPECT_EQ(gst.header, QStringLiteral("GST \u00B7 3 ledgers"));
  EXPECT_EQ(kinds(gst), (QStringList{"Debit", "Credit"}));  // folded: header and totals only
  // Others has 0.00 in debit, and a total of nil gets no line, so only Credit is left.
  EXPECT_EQ(kinds(s->categoryList()[1]), (QStringList{"Credit"}));

  s->toggleFold(QStringLiteral("GST"));
  // Output CGST and Input IGST are listed at once. Output Cess closes at nil, so it waits inside a
  // fold of its own, which comes last and starts closed.
  EXPECT_EQ(kinds(s->categoryList()[0]), (QStringList{"Debit", "Credit", "Ledger", "Ledger", "NilFold"}));
  EXPECT_EQ(s->categoryList()[0].lines[4].toMap().value(QStringLiteral("label")).toString(),
            QStringLiteral("Nil closing balances \u00B7 1"));
  // The nil fold has its own key, the category's name followed by ":nil", and opens and closes
  // apart from the category.
  s->toggleFold(QStringLiteral("GST:nil"));
  // Index 5 is the line right after the fold: two totals at 0 and 1, two ledgers at 2 and 3, the
  // fold at 4, then the nil ledger.
  const QVariantMap nilLedger = s->categoryList()[0].lines[5].toMap();
  EXPECT_EQ(nilLedger.value(QStringLiteral("label")).toString(), QStringLiteral("Output Cess"));
  EXPECT_EQ(nilLedger.value(QStringLiteral("sideText")).toString(), QStringLiteral("Nil"));

  s->openLedger(QStringLiteral("g2"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::dutiesTaxSnapshot);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("g2"));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerName")).toString(), QStringLiteral("Input IGST"));
  // The very same route object is handed on, so the ledger's page reads through the route this
  // page was given.
  EXPECT_EQ(opened[0].second.value(QStringLiteral("rpc")).value<CallRoutePtr>(), route);

  // A new period keeps the folds; the page reopened on other dates closes every one.
  s->changePeriod(QStringLiteral("20240401"), QStringLiteral("20240930"));
  EXPECT_EQ(json::textAt(asked.last(), "to_date"), QStringLiteral("20240930"));
  // Both GST and GST:nil are still open.
  EXPECT_EQ(s->openFolds().size(), 2);
  const qsizetype reads = asked.size();
  s->changePeriod(QStringLiteral("20240401"), QStringLiteral("20240930"));  // the same range: nothing read
  EXPECT_EQ(asked.size(), reads);
  s->open(props("20241231"));
  EXPECT_TRUE(s->openFolds().isEmpty());
  EXPECT_EQ(kinds(s->categoryList()[0]), (QStringList{"Debit", "Credit"}));
  s->open(props("20241231"));  // the same again reads nothing
  // Of the last two opens only the first made a read, as it brought new dates. That adds one to
  // the count taken before the unchanged period.
  EXPECT_EQ(asked.size(), reads + 1);
}

TEST_F(DutiesGroupState, NilTotalsSingularAndStates) {
  answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    // Others is replaced by a category with nothing on either side. With both totals nil it gets a
    // single Nil line in place of Debit and Credit, and its one ledger gives the singular header.
    r["categories"][1] = category("TDS", "0.00", "0.00", Json::array({ledger("t1", "TDS Payable", "TDS", "0.00", nullptr)}));
    return r;
  };
  auto s = page();
  ASSERT_TRUE(s->available());
  EXPECT_EQ(s->categoryList()[1].header, QStringLiteral("TDS \u00B7 1 ledger"));
  EXPECT_EQ(kinds(s->categoryList()[1]), (QStringList{"Nil"}));
  // Unavailable is an answer and not a failure: the reply passes the checks, and the page says so
  // without offering figures.
  answer = [](Json p) { return Json{{"selections", p}, {"state", "unavailable"}}; };
  auto u = page();
  EXPECT_TRUE(u->unavailable());
  EXPECT_FALSE(u->available());
  // Says available but carries no selections, so the checks refuse it and the page fails with its
  // own sentence, not the check's.
  answer = [](Json) { return Json{{"state", "available"}}; };
  auto f = page();
  EXPECT_EQ(f->status(), ScreenState::Status::Failed);
  EXPECT_EQ(f->errorText(), QStringLiteral("Duties & Taxes could not be read."));
  answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    return r;
  };
  // The same page recovers without being opened again, as retry repeats the read and the route now
  // gives the good answer.
  f->retry();
  EXPECT_TRUE(f->available());
}

class DutiesGroupView : public DrawnPages<DutiesGroupState> {};

TEST_F(DutiesGroupView, PageFoldsAndStackingWithScreenshots) {
  declareHomeScreenIds();
  for (const auto& [dark, size, scale] : pageLooksAndLargestType()) {
        // Set before the harness and the page exist, so the first layout already has this
        // brightness and text scale.
        applyLook(dark, scale);
        const QString tail = lookTail(dark, size, scale);
        QmlHarness h;
        h.stepAnimations();
        auto* state = openRegisteredPage<DutiesTaxGroupScreenState>(h, ScreenIds::dutiesTaxGroupSnapshot, props(), size);
        ASSERT_TRUE(state);
        h.settleUntil([&] { return state->available(); });
        // The category is opened first and the nil fold after it, because the nil ledger g3 shows
        // only when both are open. The layout then has to settle before any item is looked up.
        state->toggleFold(QStringLiteral("GST"));
        state->toggleFold(QStringLiteral("GST:nil"));
        h.settleLayout();
        QQuickItem* content = h.window()->contentItem();
        // These are fatal checks because the lines below use such items directly; a missing one
        // would otherwise be a null pointer.
        ASSERT_TRUE(visibleItemNamed(content, QStringLiteral("tax-ledger-g3")));
        ASSERT_TRUE(visibleItemNamed(content, QStringLiteral("tax-nil-GST")));
        // Each line draws as its kind: a ledger opens, a gross total does not, the nil fold shows.
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("tax-ledger-g3"))->property("tappable").toBool());
        EXPECT_FALSE(visibleItemNamed(content, QStringLiteral("tax-debit-GST"))->property("tappable").toBool());
        // The nil fold is its own row, not a figure pair: of the items named for it only the fold shows.
        std::vector<QQuickItem*> nilParts;
        // A std::function and not a plain lambda, because it has to call itself to go down the
        // tree. It gathers every visible item of that name, where a lookup by name would give back
        // one and hide a second.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
          if (i->objectName() == QStringLiteral("tax-nil-GST") && i->isVisible()) nilParts.push_back(i);
          for (QQuickItem* c : i->childItems()) collect(c);
        };
        collect(content);
        ASSERT_EQ(nilParts.size(), 1u);
        // An invalid property means the item has no "tappable" at all, which sets the fold apart
        // from a figure pair where it is merely false.
        EXPECT_FALSE(nilParts[0]->property("tappable").isValid()) << "the fold, not a figure pair";
        QQuickItem* debit = visibleItemNamed(content, QStringLiteral("duties-gross-debit"));
        QQuickItem* credit = visibleItemNamed(content, QStringLiteral("duties-gross-credit"));
        ASSERT_TRUE(debit && credit);
        // Side by side on a wide panel up to 1.3; the credit one 12 under the debit one at 1.4.
        if (scale > 1.3) EXPECT_GE(credit->y(), debit->y() + debit->height());
        else EXPECT_EQ(credit->y(), debit->y());
        // Measured on the window as drawn, with both folds open, so the nil rows are covered in
        // each look too.
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(QStringLiteral("duties_tax_group") + tail).isEmpty());
        // Read at the end, so warnings from opening the folds and from saving the picture count as
        // well.
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

}  // namespace duties_tax_group_test
