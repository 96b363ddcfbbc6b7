// The example area's report against the cloud stand-in: opened through its question destination, its page
// shows the movement the stand-in sums from the synced sample books, which the test sums from the books
// themselves; the placeholder it names is known; a bad reply fails with its sentence and "Try again" reloads.
#include "final/question_bank/built_question_destination.h"
#include "kits/base/screen_registry.h"
#include "tests/account_screens/screen_items.h"
#include "tests/example_area/example_report_screens.h"
#include "tests/example_area/example_screen_ids.h"
#include "tests/example_area/ledger_movement_route.h"
#include "tests/example_area/ledger_movement_screen_state.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "utils/amount_formatter.h"
#include "tests/question_bank/recorded_question_pages.h"

#include <QPointer>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace example_report_test {

using namespace sales_bill_cloud;

// The ledger's movement as the books hold it: the counting vouchers of the period, their lines on the ledger.
struct BooksMovement {
  // Both sums are kept as positive paise, whichever sign the line had, so the net is credit less
  // debit.
  sb::Paise debit = 0;
  sb::Paise credit = 0;
  int vouchers = 0;
};

// The expected figures, summed in plain C++ so that they share nothing with the route's SQL. A
// line below zero is a debit: one voucher with lines of -500 and 300 on the ledger gives debit
// 500, credit 300 and one voucher.
BooksMovement fromBooks(const sb::Books& books, const std::string& ledger, const std::string& from, const std::string& to) {
  BooksMovement m;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are eight-digit year-month-day text, so comparing strings orders them as days. Both
    // bounds are inclusive, as in the route's query.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    // A voucher with several lines on the ledger counts once, to agree with the route's
    // count(DISTINCT scope).
    bool touched = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName != ledger) continue;
      touched = true;
      (l.amount < 0 ? m.debit : m.credit) += l.amount < 0 ? -l.amount : l.amount;
    }
    m.vouchers += touched ? 1 : 0;
  }
  return m;
}

// The constructor registers the route and the screen, uploads the sample books and picks a ledger
// and period out of those same books. The tests then open the report through askAbout and compare
// it with what the books say, so no figure is written down here.
class ExampleAreaReport : public SalesBillCloud {
 protected:
  ExampleAreaReport() {
    registerLedgerMovementRoute(standin, cloud);
    registerExampleReportScreens();
    const sb::Books& books = smallBooks();
    uploadSameBooks(books, false);
    // The busiest sales ledger: its movement has credits and the credit notes' debits.
    std::map<std::string, int> lines;
    std::set<std::string> sales;
    for (const sb::Ledger& l : books.ledgers)
      if (l.parent == "Sales Accounts") sales.insert(l.name);
    // This count only picks the ledger, so it takes every line on a sales ledger, whatever its
    // voucher's state.
    for (const sb::Voucher& v : books.vouchers)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (sales.count(l.ledgerName)) ++lines[l.ledgerName];
    // The first name is taken because `ledger` is still empty; after that only a strictly higher
    // count replaces it. Names come in map order, so of two ledgers with equal counts the
    // alphabetically first stays and the choice is the same on each run.
    for (const auto& [name, n] : lines)
      if (ledger.empty() || n > lines[ledger]) ledger = name;
    // A period that starts and ends on days the ledger moved, so each bound counts.
    std::vector<std::string> days;
    // One entry goes in per line, not per day, so a busy day appears several times and weighs more
    // when the bounds are picked.
    for (const sb::Voucher& v : books.vouchers)
      if (!v.isCancelled && !v.isDeleted && !v.isOptional)
        for (const sb::LedgerLine& l : v.ledgerLines)
          if (l.ledgerName == ledger) days.push_back(v.date);
    std::sort(days.begin(), days.end());
    // The bounds sit at a quarter and three quarters of the sorted days: with 8 entries they are
    // indexes 2 and 6, leaving movement outside on either side. With fewer than 4 entries both
    // stay empty.
    if (days.size() >= 4) {
      from = days[days.size() / 4];
      to = days[days.size() * 3 / 4];
    }
  }

  // Opens the report as a question of the bank does, the ledger preselected; gives what was pushed.
  std::vector<std::pair<QString, QVariantMap>> askAbout(const std::string& fromYmd, const std::string& toYmd) {
    FinalQuestionListing::Details d;
    d.destination = kLedgerMovementDestination;
    BuiltQuestionArgs args{&caller,
                           std::make_shared<FinalQuestionApi>(),
                           company,
                           QStringLiteral("Sample"),
                           qs(fromYmd),
                           qs(toYmd),
                           FinalQuestionListing(QStringLiteral("example.ledger_movement"),
                                                QStringLiteral("How did the ledger move?"), QStringLiteral("f"),
                                                QString(), d)};
    // The picked ledger travels as a search row. Its label is the ledger's name, which must come
    // out as the page's "ledgerName" for the route to find its lines.
    FinalHomeSearchRow row;
    row.companyGuid = company;
    row.kind = QStringLiteral("ledger");
    row.entityGuid = QStringLiteral("g-") + qs(ledger);
    row.label = qs(ledger);
    args.preselectedEntity = row;
    const auto pages = std::make_shared<RecordedQuestionPages>();
    // `pages` is shared with the destination and kept here, so the pushes it recorded can be read
    // once the run is over.
    run(openBuiltQuestion(std::move(args), pages));
    return pages->pushed;
  }

  QObject caller;
  std::string from, to, ledger;
};

TEST_F(ExampleAreaReport, TheReportOpenedByItsQuestionShowsTheMovementOfTheSampleBooks) {
  ASSERT_FALSE(ledger.empty());
  EXPECT_TRUE(builtQuestionDestinations().contains(kLedgerMovementDestination));
  // The vouchers page is named for later: a placeholder with its title.
  EXPECT_TRUE(ScreenRegistry::isKnown(ScreenIds::exampleLedgerVouchers));
  // Known but without a view: the id has a title to show, while no QML page is registered for it.
  EXPECT_FALSE(ScreenRegistry::viewFor(ScreenIds::exampleLedgerVouchers).has_value());
  EXPECT_EQ(ScreenRegistry::titleFor(ScreenIds::exampleLedgerVouchers), QStringLiteral("Ledger vouchers"));

  const auto pushed = askAbout(from, to);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::exampleLedgerMovement);
  const QVariantMap& props = pushed[0].second;
  EXPECT_EQ(props.value(QStringLiteral("ledgerName")).toString(), qs(ledger));
  EXPECT_EQ(props.value(QStringLiteral("fromYmd")).toString(), qs(from));

  QmlHarness h;
  // The view can be dereferenced because the fixture's constructor has registered this screen. The
  // pushed properties go in unchanged, so the page opens with just what the question gave it.
  QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::exampleLedgerMovement), props, QSize(700, 800),
                         ScreenRegistry::setupFor(ScreenIds::exampleLedgerMovement));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<LedgerMovementScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  // Idle is waited out as well as Loading, so the wait can't end before the page has begun its
  // read.
  ASSERT_TRUE(h.settleUntil([&] { return state->status() != ScreenState::Status::Loading &&
                                         state->status() != ScreenState::Status::Idle; }, 20000));
  ASSERT_EQ(state->status(), ScreenState::Status::Loaded) << state->errorText().toStdString();
  h.settle();

  // These guards keep the comparison from passing on nothing. The period must hold vouchers, and
  // fewer than the whole books do, so a route that ignored the dates would give another count; a
  // credit above zero makes the sums mean something.
  const BooksMovement books = fromBooks(smallBooks(), ledger, from, to);
  ASSERT_GT(books.vouchers, 0);
  // These two bounds enclose any eight-digit date, so this counts the ledger's vouchers over the
  // whole books.
  ASSERT_LT(books.vouchers, fromBooks(smallBooks(), ledger, "00000000", "99999999").vouchers);
  ASSERT_GT(books.credit, 0);
  const LedgerMovement shown = *state->movement();
  EXPECT_EQ(shown.creditPaise, books.credit);
  EXPECT_EQ(shown.debitPaise, books.debit);
  EXPECT_EQ(shown.netPaise, books.credit - books.debit);
  EXPECT_EQ(shown.vouchers, books.vouchers);
  // The text on the page is checked too, not just the state: paise are divided by 100 for the
  // rupee formatter.
  EXPECT_EQ(textNamed(root, QStringLiteral("ledgerMovementNet")),
            AmountFormatter::currencyIndian(double(books.credit - books.debit) / 100.0));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// With no voucher in the period the route still answers, with zeros. That reply passes the check,
// and its voucher count of 0 makes the page Empty rather than Failed.
TEST_F(ExampleAreaReport, APeriodBeforeTheBooksIsEmpty) {
  const auto pushed = askAbout("20000401", "20010331");
  ASSERT_EQ(pushed.size(), 1u);
  LedgerMovementScreenState state;
  state.open(pushed[0].second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() != ScreenState::Status::Loading; }, 20000));
  EXPECT_EQ(state.status(), ScreenState::Status::Empty) << state.errorText().toStdString();
  EXPECT_EQ(state.emptyText(), QStringLiteral("No voucher touched %1 in this period.").arg(qs(ledger)));
}

// A reply that answers another request, or whose figures do not add up, fails with the report's sentence;
// "Try again" asks once more and shows the good one.
TEST(ExampleAreaReportCheck, ABadReplyFailsWithItsSentenceAndTryAgainLoads) {
  // Consistent figures: 12500 credit less 500 debit is the net of 12000.
  const Json good{{"company_guid", "co-1"}, {"ledger_name", "Sales"}, {"from_date", "20250401"},
                  {"to_date", "20260331"},  {"debit_paise", 500},       {"credit_paise", 12500},
                  {"net_paise", 12000},     {"voucher_count", 3}};
  // Each case spoils one field of the good reply. The first two echo another request, 12001 is one
  // paisa off credit less debit, -1 breaks the rule that sums are not negative, and "3" is text
  // where an integer is needed.
  for (const auto& [field, value] : std::vector<std::pair<const char*, Json>>{
           {"ledger_name", "Purchase"}, {"to_date", "20260330"}, {"net_paise", 12001}, {"debit_paise", -1},
           {"voucher_count", "3"}}) {
    SCOPED_TRACE(field);
    auto replies = std::make_shared<std::vector<Json>>();
    Json bad = good;
    bad[field] = value;
    *replies = {bad, good};
    // Each call takes the front reply, so the opening read gets the bad one and the retry the good
    // one. The list is captured by shared pointer, so the route keeps it alive for as long as it
    // may be called.
    auto route = makeCallRoute([replies](QString name, Json) -> QCoro::Task<Json> {
      EXPECT_EQ(name, LedgerMovementApi::kCallName);
      Json next = replies->front();
      replies->erase(replies->begin());
      co_return next;
    });
    LedgerMovementScreenState state;
    // These four values must equal the ones `good` echoes, or the second reply would be refused as
    // well.
    state.openWith({QStringLiteral("co-1"), QStringLiteral("Sales"), QStringLiteral("20250401"), QStringLiteral("20260331")},
                   route);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Failed; }));
    EXPECT_EQ(state.errorText(), QStringLiteral("The ledger's movement is incomplete."));
    state.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded; }));
    // The net of 12000 paise is 120 rupees.
    EXPECT_EQ(state.netText(), AmountFormatter::currencyIndian(120.0));
    EXPECT_EQ(state.vouchersText(), QStringLiteral("3 vouchers"));
  }
}

}  // namespace example_report_test
