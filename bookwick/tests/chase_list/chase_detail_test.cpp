// The customer chase detail and its counting sheet over rows made for each case: paging the bills of a
// bucket, the remembered bucket, the split card, the full balance, the voucher door's checks and one
// opening at a time, the doors' properties, and the counting sheet's sources.
#include "final/receivables/chase/chase_counting_sheet.h"
#include "final/receivables/chase/customer_chase_detail.h"
#include "tests/chase_list/chase_fixture.h"
#include "tests/support/test_support.h"

#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace chase_detail_test {

namespace cf = chase_fixture;
using namespace chase;
using testing_support::run;

// Makes a row for L1 with the overdue bills first, so overdue bill i stands at index i with
// voucher V<i>, reference INV-<i> and amount 100 + i. The row's own amount and overdue amount stay
// 123456 however many bills are asked for; they are not the sum of the bills.
Json rowWith(int overdue, int notDue = 0) {
  Json r = cf::row("L1", "Asha Traders", 123456);
  r["supporting_bills"] = Json::array();
  for (int i = 0; i < overdue; ++i) {
    Json b = cf::bill("L1", "overdue", 100 + i);
    b["voucher_guid"] = "V" + std::to_string(i);
    b["reference"] = "INV-" + std::to_string(i);
    r["supporting_bills"].push_back(b);
  }
  for (int i = 0; i < notDue; ++i) r["supporting_bills"].push_back(cf::bill("L1", "notYetDue", 50));
  // Kept in step with the bills just added: two not-due bills of 50 give 100, which makes the
  // not-due part of the split card more than zero.
  r["not_due_amount"] = 50.0 * notDue;
  r["sale_not_due_amount"] = 50.0 * notDue;
  return r;
}

// Holds a detail state together with a record of what it asks of its surroundings. The bucket
// callback and the services both keep a pointer to this object, so a Detail must stay where it was
// built and outlive any opening still under way.
struct Detail {
  // Records the pages pushed (held a while when `hold`, failing when `failPush`) and the vouchers drilled.
  class Recording final : public ChaseDetailServices {
   public:
    explicit Recording(Detail* cases) : cases_(cases) {}
    QCoro::Task<void> push(QString id, QVariantMap p) override {
      // Copied to a local before the wait, so that what follows the wait does not read this
      // object's members.
      Detail* cases = cases_;
      // Recorded before the hold or the failure, so a test sees the push even while it is
      // unfinished.
      cases->pushed.push_back({id, p});
      if (cases->hold) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
      if (cases->failPush) throw std::runtime_error("no page");
    }
    QCoro::Task<void> drilldown(QObject*, UniversalVoucherRequest r, CallRoutePtr) override {
      cases_->drilled.push_back(r);
      co_return;
    }

   private:
    Detail* cases_;
  };

  explicit Detail(Json row, std::optional<Bucket> remembered = std::nullopt) {
    ChaseDetailState::Inputs in;
    in.row = std::move(row);
    in.companyGuid = u"C1"_qs;
    in.companyName = u"Sahyadri Traders"_qs;
    in.fromDate = u"20250401"_qs;
    in.asOn = u"20250412"_qs;
    in.remembered = remembered;
    in.onBucket = [this](Bucket b) { told.push_back(b); };
    state = std::make_unique<ChaseDetailState>(std::move(in));
    state->setServices(std::make_shared<Recording>(this));
  }
  // The buckets reported through onBucket, beginning with the one chosen while the state is being
  // built.
  std::vector<Bucket> told;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<UniversalVoucherRequest> drilled;
  bool hold = false, failPush = false;
  // Declared last and so destroyed first, while the records its callback and services write to
  // still exist.
  std::unique_ptr<ChaseDetailState> state;
};

// The list starts with 5 bills and each load adds up to 10; the offer names how many the next load
// will add.
TEST(ChaseDetailCases, PagingAndBuckets) {
  Detail seven(rowWith(7, 2));
  EXPECT_EQ(seven.state->bills()->count(), 5);
  EXPECT_EQ(seven.state->moreText(), u"Load 2 more bills"_qs);
  seven.state->loadMore();
  EXPECT_EQ(seven.state->bills()->count(), 7);
  EXPECT_EQ(seven.state->moreText(), QString());
  seven.state->selectBucket(u"notDue"_qs);
  seven.state->selectBucket(u"overdue"_qs);
  EXPECT_EQ(seven.state->bills()->count(), 5) << "a bucket chosen again shows 5";
  // The first entry comes from construction, before the test selected anything.
  EXPECT_EQ(seven.told, (std::vector<Bucket>{Bucket::overdue, Bucket::notDue, Bucket::overdue}));

  Detail thirty(rowWith(30));
  QStringList offers;
  // Asks again after each load until nothing is offered: 30 bills are shown as 5, 15, 25 and 30,
  // giving offers of 10, 10 and 5.
  for (QString more = thirty.state->moreText(); !more.isEmpty(); more = thirty.state->moreText()) {
    offers << more;
    thirty.state->loadMore();
  }
  EXPECT_EQ(offers, (QStringList{u"Load 10 more bills"_qs, u"Load 10 more bills"_qs, u"Load 5 more bills"_qs}));

  // This row has overdue bills only, so the remembered dueNow cannot be shown, and the bucket
  // taken in its place is reported back.
  Detail remembered(rowWith(2), Bucket::dueNow);
  EXPECT_EQ(remembered.state->bucket(), Bucket::overdue) << "a remembered bucket the row lost falls back";
  EXPECT_EQ(remembered.told, std::vector<Bucket>{Bucket::overdue});
  Detail kept(rowWith(2, 1), Bucket::notDue);
  EXPECT_EQ(kept.state->bucket(), Bucket::notDue);
}

TEST(ChaseDetailCases, SplitCardAndBalance) {
  Json one = rowWith(2);
  one["allocation_pending_amount"] = 500;
  one["unlinked_amount"] = -200;
  // The dust has no line of its own: only two extra lines are expected below.
  one["dust_amount"] = -3;
  Json tail = cf::bill("L1", "notYetDue", 0);
  // A bill with nothing left still makes its bucket available, but adds no part to the split bar.
  tail["remaining_amount"] = 0;
  one["supporting_bills"].push_back(tail);
  Detail d(one);
  EXPECT_TRUE(d.state->splitBar().isEmpty()) << "one part above 0.005: no bar";
  EXPECT_EQ(d.state->bucketRows().size(), 2) << "a row for every available bucket, also at 0";
  EXPECT_EQ(d.state->bucketRows()[1].toMap().value(u"bills"_qs).toString(), u"1 bill"_qs);
  const QVariantList extra = d.state->extraLines();
  ASSERT_EQ(extra.size(), 2);
  EXPECT_EQ(extra[0].toMap().value(u"label"_qs).toString(), u"Not on any bill"_qs);
  // The unlinked amount keeps its own sign, whereas the pending 500 is stored positive and shown
  // as -₹500.00 because it is taken off the balance.
  EXPECT_EQ(extra[0].toMap().value(u"short"_qs).toString(), u"-₹200.00"_qs);
  EXPECT_EQ(extra[1].toMap().value(u"label"_qs).toString(), u"Less: reductions awaiting allocation"_qs);
  EXPECT_EQ(extra[1].toMap().value(u"short"_qs).toString(), u"-₹500.00"_qs);
  EXPECT_EQ(d.state->fullBalance(), u"₹1.23 L"_qs);
  EXPECT_EQ(d.state->fullExact(), u"₹1,23,456.00"_qs);
  Json small = rowWith(1);
  small["amount"] = 999.5;
  EXPECT_EQ(Detail(small).state->fullExact(), QString()) << "below 1,000 one amount";
  Detail two(rowWith(2, 2));
  EXPECT_EQ(two.state->splitBar().size(), 2);
}

// Follows the bills through the voucher door, where each is opened as a pushed page, handed to the
// drilldown or turned away, then through the doors that push journeys and the ledger. The checks
// count pushes and drilldowns so far, so their order matters.
TEST(ChaseDetailCases, VoucherDoorAndJourneys) {
  Json r = rowWith(3);
  r["supporting_bills"][0]["voucher_date"] = "20250420";  // after the as-on date
  // A root other than Sales sends the bill to the drilldown instead of the sales bill page.
  r["supporting_bills"][1]["voucher_root"] = "Journal";
  r["supporting_bills"][2]["voucher_guid"] = "";
  Detail d(r);
  QString snack;
  QObject::connect(d.state.get(), &ChaseDetailState::snack, [&snack](const QString& t) { snack = t; });
  run(d.state->openVoucher(r["supporting_bills"][0]));
  EXPECT_EQ(snack, u"Voucher could not be opened. Please try again."_qs);
  EXPECT_TRUE(d.pushed.empty());
  run(d.state->openVoucher(r["supporting_bills"][1]));
  ASSERT_EQ(d.drilled.size(), 1u);
  EXPECT_EQ(d.drilled[0].voucherGuid, u"V1"_qs);
  run(d.state->openVoucher(r["supporting_bills"][2]));
  EXPECT_EQ(d.drilled.size(), 1u) << "no GUID, nothing opened";
  Json other = r["supporting_bills"][1];
  other["ledger_guid"] = "L9";
  run(d.state->openVoucher(other));
  EXPECT_EQ(d.drilled.size(), 1u) << "another ledger's bill opens nothing";

  // One voucher at a time: a sales bill's page held open while a second opening is asked.
  Json sale = cf::row("L1", "Asha", 500);
  d.hold = true;
  // The task runs up to the hold inside push before control returns here, so the state is already
  // opening while the second bill is asked for.
  auto first = d.state->openVoucher(sale["supporting_bills"][0]);
  EXPECT_TRUE(d.state->opening());
  run(d.state->openVoucher(r["supporting_bills"][1]));
  // Still 1: the second request ended without a drilldown and was not queued for later.
  EXPECT_EQ(d.drilled.size(), 1u);
  run(std::move(first));
  EXPECT_FALSE(d.state->opening());
  ASSERT_EQ(d.pushed.size(), 1u);
  EXPECT_EQ(d.pushed[0].first, u"salesBillSnapshot"_qs);

  d.pushed.clear();
  // Without the hold a push finishes within the call, so the journeys below need no run().
  d.hold = false;
  d.state->openJourney(2);
  ASSERT_EQ(d.pushed.size(), 1u);
  EXPECT_EQ(d.pushed[0].first, u"customerBillJourney"_qs);
  EXPECT_FALSE(d.pushed[0].second.contains(u"voucherAction"_qs)) << "no open-voucher action without a GUID";
  d.state->openJourney(0);
  // Bill 0 is dated after the as-on day, which the voucher door refused, yet its journey still
  // offers the voucher action because it has a GUID.
  EXPECT_TRUE(d.pushed[1].second.contains(u"voucherAction"_qs));
  d.state->openDueJourney(0);
  EXPECT_EQ(d.pushed[2].first, u"billDueDateJourney"_qs);
  EXPECT_EQ(d.pushed[2].second.value(u"reference"_qs).toString(), u"INV-0"_qs);
  d.state->openLedger();
  EXPECT_EQ(d.pushed[3].first, u"customerDetailedLedger"_qs);
  EXPECT_EQ(d.pushed[3].second.value(u"toYmd"_qs).toString(), u"20250412"_qs);
}

// The source line follows what the due dates rest on: Tally terms, an estimate from the customer's
// own habit, both, or nothing when no bill has a basis.
TEST(ChaseDetailCases, CountingSheetSources) {
  const auto source = [](Json bills) { return countingSheet(Json{{"customer", "A"}, {"supporting_bills", bills}}, false).value(u"source"_qs).toString(); };
  Json terms = cf::bill("L1", "overdue");
  Json estimate = cf::bill("L1", "dueNow");
  estimate["chase_basis"] = "ownHabit";
  EXPECT_EQ(source(Json::array({terms})), u"Source: Tally"_qs);
  EXPECT_EQ(source(Json::array({terms, estimate})), u"Source: Tally and estimate"_qs);
  EXPECT_EQ(source(Json::array({Json{{"band", "unassessed"}}})), QString());
  // Terms that could not be read still came from Tally, so the source is named although the bill
  // is unassessed.
  Json invalid{{"band", "unassessed"}, {"due_basis", "invalidTerms"}};
  const QVariantMap sheet = countingSheet(Json{{"supporting_bills", Json::array({invalid})}}, true);
  EXPECT_EQ(sheet.value(u"source"_qs).toString(), u"Source: Tally"_qs);
  EXPECT_EQ(sheet.value(u"basisHtml"_qs).toString(), QString());
  ASSERT_EQ(sheet.value(u"buckets"_qs).toList().size(), 1);
  EXPECT_EQ(sheet.value(u"buckets"_qs).toList()[0].toMap().value(u"caption"_qs).toString(), u"Credit terms in Tally could not be read as a date."_qs);
  EXPECT_EQ(sheet.value(u"hint"_qs).toString(), u"Tap the customer to see the bills and amounts."_qs);
  Json payment = cf::bill("L1", "overdue");
  // The voucher root outranks the band: this bill says overdue but lands under Paid out, the last
  // bucket.
  payment["voucher_root"] = "Payment";
  const QVariantList buckets = countingSheet(Json{{"supporting_bills", Json::array({terms, payment})}}, false).value(u"buckets"_qs).toList();
  EXPECT_EQ(buckets.back().toMap().value(u"label"_qs).toString(), u"Paid out"_qs);
}

}  // namespace chase_detail_test
