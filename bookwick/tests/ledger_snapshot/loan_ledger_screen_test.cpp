// The loan ledger page: its state over a scripted route (what it shows of a reply, the period and rebuild
// rules, the movement drill, one voucher at a time and the full ledger it opens), then the real page
// offscreen with its stacking and its screenshots.
#include "core/async.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/ledger_snapshot/screen/loan_ledger_screen_state.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/sent_tap.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QMouseEvent>
#include <QQuickItem>

namespace loan_ledger_test {
// Declared by hand instead of through a header, so the definition has to be linked into the same
// test program under this exact name and namespace. It supplies the base reply that answerFor
// reshapes.
Json snapshot();
}

namespace loan_ledger_screen_test {

using namespace ledger_page_looks;

using namespace ledger_fixtures;
using testing_support::run;

// 1 April to 30 June 2024, with both compare dates left unset. PeriodAndRebuild fills them in on
// its own copy.
CustomerSnapshotScope quarter() { return {"co-1", "led-1", "20240401", "20240630"}; }

// The snapshot as the reader would answer `request`, changed by `change`.
Json answerFor(const Json& request, const std::function<void(Json&)>& change = {}) {
  // A fresh fixture for each call, so nothing one test's change does to a reply carries over into
  // the next reading.
  Json r = loan_ledger_test::snapshot();
  r["selections"] = request;
  // Both chart series are stretched to the requested period by re-dating their first and last
  // points, so one fixture can answer for April to June as well as for May to June.
  for (const char* key : {"points", "daily_points"}) {
    r["chart"][key].front()["date"] = request["from_date"];
    r["chart"][key].back()["date"] = request["to_date"];
  }
  // Once the first point has moved, the second may lie on or before it. The dates are year-first
  // text, so comparing them as text compares them as days. Dropping that point keeps the dates
  // rising: for a period from 20240501, a second point dated 20240501 or earlier goes.
  if (request["from_date"] >= r["chart"]["daily_points"][1]["date"]) r["chart"]["daily_points"].erase(1);
  r["chart"]["maximum"]["intervals"] = Json::array();
  // The top of the plot is the highest balance.
  r["chart"]["ticks"] = parse(R"([{"amount": "500000", "y_fraction": 0}, {"amount": "250000", "y_fraction": 0.5},
                                  {"amount": "0", "y_fraction": 1}])");
  // Turns each height over to match the ticks above, where 0 is the top (500000) and 1 the bottom
  // (0). A point at 0.25 becomes 0.75.
  for (Json& point : r["chart"]["daily_points"]) point["y_fraction"] = 1 - point["y_fraction"].get<double>();
  for (Json& point : r["chart"]["points"]) point["y_fraction"] = 1 - point["y_fraction"].get<double>();
  // Keeps the activity inside the requested period, whichever period that is.
  r["latest_activity"][0]["voucher_date"] = request["to_date"];
  // Runs last, so a test can override anything set above or replace the whole reply. An empty
  // function leaves the reply as built.
  if (change) change(r);
  return r;
}

// A passing voucher check: the reply repeats the company, ledger, period and voucher it was asked
// about, with the request's from_date and to_date returned as period_from and period_to, and one
// row for that same voucher.
Json voucherOk(const Json& p) {
  return {{"company_guid", p["company_guid"]}, {"ledger_guid", p["ledger_guid"]}, {"period_from", p["from_date"]},
          {"period_to", p["to_date"]}, {"exact_voucher_guid", p["voucher_guid"]}, {"state", "available"},
          {"rows", Json::array({{{"voucher_guid", p["voucher_guid"]}, {"company_guid", p["company_guid"]},
                                 {"ledger_guid", p["ledger_guid"]}}})}};
}

// Fixture with a scripted route in place of the server. Tests steer it through change and the hold
// flags, and read back what happened from the counters and the opened lists. The route's lambda
// reads these members through this when a call runs, so a test may alter them between readings.
class LoanPageCases : public ::testing::Test {
 protected:
  // Applied when a snapshot reply is built, which for a held call is after the release, not when
  // the call was made.
  std::function<void(Json&)> change;
  // Each flag is looked at once, as a call arrives. Clearing it lets later calls through but does
  // not wake one already waiting; that takes release.
  bool holdVoucher = false, holdSnapshot = false;
  async_detail::Signal release;
  // Counted on arrival, before any hold, so a test can count a call that is still waiting for its
  // answer.
  int snapshots = 0, voucherChecks = 0;
  QStringList openedVouchers;
  QList<QPair<QString, QVariantMap>> openedPages;
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    // The voucher check is told apart by its name; a call by any other name is counted and
    // answered as a snapshot.
    if (name == QStringLiteral("getFinalLoanLedgerVoucher")) {
      ++voucherChecks;
      if (holdVoucher) co_await waitForSignal(&release, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
      co_return voucherOk(p);
    }
    ++snapshots;
    if (holdSnapshot) co_await waitForSignal(&release, &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return answerFor(p, change);
  });
  // One reader shared by the pages of a test. Its identity matters: openWith keeps the picked
  // period when handed this same pointer again, and the full ledger test compares against it.
  std::shared_ptr<const LoanLedgerApi> api = std::make_shared<const LoanLedgerApi>(route);

  // Services that record instead of navigating: vouchers by guid, pages by id with their
  // parameters. The topmost answer is fixed at true, so being covered by another page plays no
  // part in these tests.
  std::shared_ptr<ScriptedLedgerServices> services() {
    auto s = std::make_shared<ScriptedLedgerServices>();
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      openedVouchers << r.voucherGuid;
      co_return;
    };
    s->onOpen = [this](QString id, QVariantMap p) { openedPages << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  // The services go in before openWith, which starts the first reading. The page comes back
  // possibly still loading, so callers settle it before looking at figures.
  std::unique_ptr<LoanLedgerScreenState> page(CustomerSnapshotScope sc = quarter()) {
    auto s = std::make_unique<LoanLedgerScreenState>();
    s->setServices(services());
    s->openWith(sc, QStringLiteral("Sahyadri Traders"), QStringLiteral("Term loan (given)"), api);
    return s;
  }
  // Waits for loading to end, whether the reading succeeded, failed or came back unavailable.
  // Which of these happened is left for the caller to check.
  static void settle(LoanLedgerScreenState& s) {
    spinUntil([&] { return !s.loading(); }, 2000);
  }
};

TEST_F(LoanPageCases, WhatAReplyShows) {
  // Holding the reply leaves a moment in which the page has just the name it was opened with, to
  // be compared with the name the reply brings.
  holdSnapshot = true;
  auto s = page();
  EXPECT_EQ(s->ledgerName(), QStringLiteral("Term loan (given)"));  // before the reply names it
  holdSnapshot = false;
  Q_EMIT release.fired();
  settle(*s);
  ASSERT_TRUE(s->available());
  EXPECT_EQ(s->ledgerName(), QStringLiteral("Term Loan - HDFC Bank"));
  EXPECT_EQ(s->rootGroup(), QStringLiteral("Secured Loans"));
  EXPECT_EQ(s->closingLabel(), QStringLiteral("Payable in books"));
  // The figures agree with each other: 5,00,000 at the opening less 20,000 repaid is 4,80,000 at
  // the closing, grouped in the Indian way.
  EXPECT_EQ(s->closingDisplayExact(), QStringLiteral("\u20B94,80,000.00"));
  EXPECT_EQ(s->openingAmount(), QStringLiteral("-\u20B95,00,000.00"));  // the signed book amount
  EXPECT_EQ(s->changeLabel(), QStringLiteral("Repaid"));
  EXPECT_EQ(s->changeAmount(), QStringLiteral("\u20B920,000.00"));
  EXPECT_EQ(s->asOnText().left(6), QStringLiteral("As on "));
  EXPECT_EQ(s->aboutLines(), QStringList{QStringLiteral("The balance on the last day.")});
  // Headings and rows keyed by side and key; the row without an amount shows the dash and does not open.
  QStringList keys, amounts;
  for (const LoanMovementRow& r : s->movementRows()) {
    keys << r.key;
    amounts << r.amountText;
  }
  // Headings take up positions in the same list, so the bank rows sit at 1 and 3. openMovement
  // takes these positions, here and in TheMovementDrill.
  EXPECT_EQ(keys, (QStringList{"loan-movement-heading-additions", "loan-movement-additions-bank", "loan-movement-heading-deductions",
                               "loan-movement-deductions-bank"}));
  EXPECT_EQ(amounts[1], QStringLiteral("\u2014"));
  EXPECT_FALSE(s->movementRows()[1].tappable);
  // The call is made directly, past the tappable flag, to show that openMovement itself also
  // refuses a row without an amount.
  s->openMovement(1);
  EXPECT_TRUE(openedPages.isEmpty());
  ASSERT_EQ(s->activityRows().size(), 1u);
  EXPECT_EQ(s->activityRows()[0].key, QStringLiteral("loan-activity-v9-payment"));
  EXPECT_EQ(s->activityRows()[0].voucherText, QString()) << "absent parts leave no separator behind";
  change = [](Json& r) {
    r["latest_activity"][0]["voucher_type"] = "Payment";
    r["latest_activity"][0]["voucher_number"] = "12";
  };
  {
    // A second page reads anew and so picks up the change just set, while the first still holds
    // its earlier reply.
    auto t = page();
    settle(*t);
    ASSERT_EQ(t->activityRows().size(), 1u);
    EXPECT_EQ(t->activityRows()[0].voucherText, QStringLiteral("Payment \u00B7 12"));
  }

  // A change without an amount, and an empty activity list that still leads on.
  change = [](Json& r) {
    r["presentation"]["period_change"]["amount"] = nullptr;
    r["latest_activity"] = Json::array();
  };
  s->retry();
  settle(*s);
  EXPECT_TRUE(s->changeLabel().isEmpty());
  EXPECT_TRUE(s->noActivity());
  s->openFullLedger();
  ASSERT_EQ(openedPages.size(), 1);
  EXPECT_EQ(openedPages[0].first, ScreenIds::cashBankLedgerSnapshot);
  EXPECT_TRUE(openedPages[0].second.value(QStringLiteral("fullLedger")).toBool());
  // QVariant yields an empty pointer when the stored type differs from the one asked for. The
  // reader must therefore be passed as a shared pointer to const CashBankLedgerApi, and be the
  // very object this page reads with.
  EXPECT_EQ(openedPages[0].second.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const CashBankLedgerApi>>().get(),
            api.get());

  // The step is at a width of 350, which already belongs to the larger size.
  EXPECT_EQ(LoanLedgerScreenState::heroSize(349), 27);
  EXPECT_EQ(LoanLedgerScreenState::heroSize(350), 34);
}

TEST_F(LoanPageCases, UnavailableAndFailed) {
  // A missing reason, one that is not text, and a readable one. Only the last is shown as it is;
  // the other two give way to the general wording.
  for (const Json& reason : {Json(), Json(5), Json("Books not synced yet")}) {
    // The reason is captured by copy because change outlives the loop. The right-hand side is
    // built before r is overwritten, so the request's own selections survive into the new reply.
    change = [reason](Json& r) {
      r = Json{{"page_id", "ledger.loan.snapshot"}, {"selections", r["selections"]}, {"state", "unavailable"}, {"reason", reason}};
    };
    auto s = page();
    settle(*s);
    EXPECT_FALSE(s->available());
    EXPECT_EQ(s->unavailableText(), reason.is_string() ? QStringLiteral("Books not synced yet") : QStringLiteral("Loan figures unavailable."));
    EXPECT_TRUE(s->movementRows().empty());
  }
  // An empty fingerprint makes the reading fail, which the page keeps apart from an unavailable
  // answer: failed() is set, and a retry with the change removed recovers.
  change = [](Json& r) { r["data_fingerprint"] = ""; };
  auto s = page();
  settle(*s);
  EXPECT_TRUE(s->failed());
  EXPECT_FALSE(s->available());
  change = {};
  s->retry();
  settle(*s);
  EXPECT_TRUE(s->available());
}

TEST_F(LoanPageCases, PeriodAndRebuild) {
  CustomerSnapshotScope compared = quarter();
  compared.compareFromDate = QStringLiteral("20230401");
  compared.compareToDate = QStringLiteral("20230630");
  change = [](Json&) {};
  auto s = page(compared);
  settle(*s);
  EXPECT_EQ(snapshots, 1);
  // The same dates as the current period, so nothing is read again.
  s->applyPeriod({{QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20240630")}});
  EXPECT_EQ(snapshots, 1);
  // Moving the start to 1 May causes one more reading and drops the compare range, which belonged
  // to the old period.
  s->applyPeriod({{QStringLiteral("fromYmd"), QStringLiteral("20240501")}, {QStringLiteral("toYmd"), QStringLiteral("20240630")}});
  settle(*s);
  EXPECT_EQ(snapshots, 2);
  EXPECT_FALSE(s->currentScope().compareFromDate.has_value());
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240501"));
  // A rebuild with an equal scope and the same reader keeps the picked period; another reader reads again.
  s->openWith(compared, QStringLiteral("Sahyadri Traders"), QStringLiteral("Loan"), api);
  EXPECT_EQ(snapshots, 2);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240501"));
  // A new reader object over the same route is enough to count as another reader. The page then
  // takes the scope it is given, so the start goes from 1 May back to 1 April.
  s->openWith(compared, QStringLiteral("Sahyadri Traders"), QStringLiteral("Loan"), std::make_shared<const LoanLedgerApi>(route));
  settle(*s);
  EXPECT_EQ(snapshots, 3);
  EXPECT_EQ(s->currentScope().fromDate, QStringLiteral("20240401"));
}

TEST_F(LoanPageCases, OneVoucherAtATime) {
  auto s = page();
  settle(*s);
  holdVoucher = true;
  s->openVoucherTapped(QStringLiteral("v9"));
  // The second tap comes while the first check is held, and must not start another one.
  s->openVoucherTapped(QStringLiteral("v9"));
  EXPECT_TRUE(s->openingVoucher());
  EXPECT_EQ(voucherChecks, 1);
  Q_EMIT release.fired();
  spinUntil([&] { return !s->openingVoucher(); }, 2000);
  EXPECT_EQ(openedVouchers, QStringList{QStringLiteral("v9")});

  // A period change while the check runs: nothing opens and no snack bar shows.
  s->openVoucherTapped(QStringLiteral("v9"));
  EXPECT_EQ(voucherChecks, 2);
  // The snapshot is not held, so the new period loads freely while the voucher check for the old
  // one still waits.
  s->applyPeriod({{QStringLiteral("fromYmd"), QStringLiteral("20240501")}, {QStringLiteral("toYmd"), QStringLiteral("20240630")}});
  Q_EMIT release.fired();
  settle(*s);
  // Nothing signals that a result was discarded, so the event loop runs for 50 ms to give a late
  // opening or snack bar the chance to appear. The one opened voucher is from the first half.
  spinUntil([] { return false; }, 50);
  EXPECT_EQ(openedVouchers.size(), 1);
  EXPECT_TRUE(s->snackText().isEmpty());
  EXPECT_FALSE(s->openingVoucher());

  // A failed check says so.
  holdVoucher = false;
  change = [](Json& r) { r["data_fingerprint"] = "fp-1"; };
  auto t = page();
  settle(*t);
  // Snapshots still arrive, so the page loads, but the voucher reply has no rows and none of the
  // ids that were asked about.
  CallRoutePtr broken = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    if (name == QStringLiteral("getFinalLoanLedgerVoucher")) co_return Json{{"rows", Json::array()}};
    co_return answerFor(p);
  });
  t->openWith(quarter(), QStringLiteral("Sahyadri Traders"), QStringLiteral("Loan"), std::make_shared<const LoanLedgerApi>(broken));
  settle(*t);
  // Runs the opening itself to its end instead of tapping, so the snack text is already set when
  // it is checked.
  run(t->openVoucher(QStringLiteral("v9")));
  EXPECT_EQ(t->snackText(), QStringLiteral("This voucher could not be opened. Refresh the ledger and try again."));
}

TEST_F(LoanPageCases, TheMovementDrill) {
  // Damages just the drill's part of one row. The snapshot still loads, and the fault comes out
  // when the drill asks its source for rows.
  change = [](Json& r) { r["movement"]["deductions"][0]["party_month_groups"] = "broken"; };
  auto s = page();
  settle(*s);
  // Position 3 is the deductions' bank row, counting the two headings and the additions' row
  // before it.
  s->openMovement(3);
  ASSERT_EQ(openedPages.size(), 1);
  EXPECT_EQ(openedPages[0].first, ScreenIds::ledgerPartyMonthDrill);
  const auto in = openedPages[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->movementLabel, QStringLiteral("Bank Accounts"));
  EXPECT_EQ(in->ledgerName, QStringLiteral("Term Loan - HDFC Bank"));
  EXPECT_EQ(failureOf(in->source->rows()), QStringLiteral("Loan details unavailable."));
  // Its voucher opener checks the voucher with the snapshot's fingerprint, then opens it.
  run(in->source->openVoucher(Json{{"voucher_guid", "v9"}}));
  EXPECT_EQ(openedVouchers, QStringList{QStringLiteral("v9")});
}

// The page itself, as the navigation opens it on its id.
// An item by its name among the window's items, made by a Repeater or not.

class LoanPageView : public DrawnPages<LoanPageCases> {
 protected:
  // Opens the page through the screen registry with the properties navigation would pass. The
  // scripted route goes in as rpc, so the counters, hold flags and change work here too. The
  // screen ids are declared before the registry is asked for the view.
  QObject* load(QmlHarness& h, QSize size) {
    declareHomeScreenIds();
    const QVariantMap props{{QStringLiteral("companyGuid"), QStringLiteral("co-1")},
                            {QStringLiteral("ledgerGuid"), QStringLiteral("led-1")},
                            {QStringLiteral("fromDate"), QStringLiteral("20240401")},
                            {QStringLiteral("toDate"), QStringLiteral("20240630")},
                            {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                            {QStringLiteral("ledgerName"), QStringLiteral("Term loan")},
                            {QStringLiteral("rpc"), QVariant::fromValue(route)}};
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::loanLedger), props, size, ScreenRegistry::setupFor(ScreenIds::loanLedger));
    h.settleLayout();
    return root;
  }
  // Gives null when the page has no such state object. The tests use the result unchecked, after
  // asserting that the page loaded.
  static LoanLedgerScreenState* stateOf(QObject* root) {
    return qobject_cast<LoanLedgerScreenState*>(root->property("screenState").value<QObject*>());
  }
  static void tap(QmlHarness& h, QQuickItem* item) {
    sendTapAt(item);
    h.settle(30);
  }
};

TEST_F(LoanPageView, AmountsBesideUpTo13AndUnderAbove) {
  for (const double scale : {1.3, 1.4}) {
    // Set before the page is loaded, so the layout is built at this scale.
    run(FontScaleNotifier::instance().setScale(scale));
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, QSize(390, 844));
    ASSERT_TRUE(root);
    h.settleUntil([&] { return stateOf(root)->available(); });
    h.settleLayout();
    auto* amount = qobject_cast<QQuickItem*>(h.find(QStringLiteral("loanAmount")));
    ASSERT_TRUE(amount);
    // An amount beside its label starts to the right of 0, one under it starts at 0. The switch
    // lies between 1.3 and 1.4, with 1.3 still side by side.
    EXPECT_EQ(amount->x() > 0, scale <= 1.3) << scale;
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(LoanPageView, FailedReadOffersTryAgainAndTheBarGoesBack) {
  change = [](Json& r) { r["data_fingerprint"] = ""; };
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, QSize(390, 844));
  ASSERT_TRUE(root);
  h.settleUntil([&] { return stateOf(root)->failed(); });
  h.settleLayout();
  QQuickItem* again = anyItemNamed(h.window()->contentItem(), QStringLiteral("loanRetry"));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->isVisible());
  ASSERT_FALSE(again->childItems().isEmpty());
  EXPECT_EQ(again->childItems().front()->property("text").toString(), QStringLiteral("Try again"));
  EXPECT_FALSE(h.savePng(QStringLiteral("loan_ledger_failed_light_390")).isEmpty());
  change = {};
  // Taken just before the tap, so the check below proves that one press makes exactly one reading.
  const int before = snapshots;
  tap(h, again);
  h.settleUntil([&] { return stateOf(root)->available(); });
  EXPECT_EQ(snapshots, before + 1);
  EXPECT_TRUE(stateOf(root)->available());
  // Looks at the same item as before the tap: the page must hide the button after a good reading,
  // not destroy it.
  EXPECT_FALSE(again->isVisible());
  EXPECT_TRUE(anyItemNamed(h.window()->contentItem(), QStringLiteral("backButton")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(LoanPageView, Screenshots) {
  for (const auto& [dark, size, scale] : pageLooks()) {
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, size);
    ASSERT_TRUE(root);
    h.settleUntil([&] { return stateOf(root)->available(); });
    h.settle(120);
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h.savePng(QStringLiteral("loan_ledger") + tail).isEmpty());
    // A day picked on the chart, and the rest of the page.
    stateOf(root)->chart()->select(200, 300);
    if (auto* flick = qobject_cast<QQuickItem*>(h.find(QStringLiteral("loanFlick")))) {
      // Scrolls to the very end. Content shorter than the view would give a negative offset, say
      // 800 - 844 = -44, which is raised to 0.
      const double bottom = flick->property("contentHeight").toDouble() - flick->height();
      flick->setProperty("contentY", std::max(0.0, bottom));
    }
    h.settle(60);
    // The activity tile open.
    auto* toggle = anyItemNamed(h.window()->contentItem(), QStringLiteral("loanActivityToggle"));
    ASSERT_TRUE(toggle);
    tap(h, toggle);
    QQuickItem* openVoucher = anyItemNamed(h.window()->contentItem(), QStringLiteral("loanOpenVoucher"));
    ASSERT_TRUE(openVoucher);
    EXPECT_TRUE(openVoucher->isVisible());
    // Opening the tile can lengthen the page, so the end is worked out again from the new content
    // height.
    if (auto* flick = qobject_cast<QQuickItem*>(h.find(QStringLiteral("loanFlick"))))
      flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
    h.settle(120);
    // Measured a second time because the scrolled page and the open tile show text that the first
    // measurement did not cover.
    EXPECT_TRUE(text_contrast::measure(h.window()).faults.empty());
    EXPECT_FALSE(h.savePng(QStringLiteral("loan_ledger_end") + tail).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace loan_ledger_screen_test
