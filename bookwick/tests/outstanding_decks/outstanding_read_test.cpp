// The outstanding position as the repository reads it: the answers it asks for, each answer's checks with
// their sentences as a table, a failed ageing call kept apart from a real zero, and emptiness.
#include "kits/report/onb_outstanding.h"

#include "core/errors.h"
#include "tests/outstanding_decks/payables_position_reply.h"
#include "tests/support/test_support.h"
#include "tests/support/reply_refusals.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace outstanding_read_test {

using namespace Qt::StringLiterals;

// The fixtures below spell the same company and day as literals, so a change here must be made in
// each of them too, or the readings meant to succeed are refused.
const QString kCo = u"C1"_s;
const QString kAsOn = u"20250305"_s;

// Two customers of 9000 and 1000 add to the 10000 of total_owed. The first row's GUID and name are
// padded with spaces, the second gives its amount as text and has no oldest bill date, so one good
// answer also covers trimming, numeric texts and an absent date.
Json receivablesDashboard() {
  return Json{{"answer",
               {{"report_id", "R1"},
                {"state", "available"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20250305"}}},
                {"export_rows", Json::array({{{"company_guid", "C1"}, {"ledger_guid", " L1 "}, {"customer", " Sharma Traders "},
                                              {"amount", 9000}, {"oldest_bill_date", "20241101"}},
                                             {{"company_guid", "C1"}, {"ledger_guid", "L2"}, {"customer", "Patel"}, {"amount", "1000"}}})},
                {"company_totals",
                 {{"total_owed", 10000}, {"customer_credit_total", 250}, {"customers_in_credit", 1},
                  {"customer_credit_rows",
                   Json::array({{{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"customer", "Rao"}, {"credit_amount", 250}}})}}}}}};
}

// The method and clock are echoed from the arguments, which lets a test pair a reply with the
// right key or the wrong one. The bands hold 4000, 5000 and 1000, adding to the 10000 of open
// bills, and the middle amount is a text on purpose.
Json ageingReply(const char* method, const char* clock) {
  return Json{{"page_id", "receivables.ageing"},
              {"company_guid", "C1"},
              {"to_date", "20250305"},
              {"method", method},
              {"clock", clock},
              {"method_explanation", "  Oldest bill first.  "},
              {"answer",
               {{"totals",
                 {{"bands", Json::array({"Not due", "0-30", "90+"})},
                  {"band_amounts", {{"Not due", 4000}, {"0-30", "5000"}, {"90+", 1000}}},
                  {"band_counts", {{"Not due", 2}, {"0-30", 3}, {"90+", 1}}},
                  {"gross_open_bills", 10000},
                  {"unapplied_credits", 0},
                  {"net_receivable", 10000}}}}}};
}

// With echoes false the scope names only the company and the day, so the reader cannot learn from
// it which method or clock was answered. The 6500 passed as the ageing amount is the 7000 owed
// less the 500 overpaid.
Json payablesReply(const char* clock, bool echoes = true) {
  Json scope{{"company_guid", "C1"}, {"as_on", "20250305"}};
  // The comma joins both assignments under the one condition, so the method and the clock are
  // echoed together or not at all.
  if (echoes) scope["method"] = "fifo_adjusted", scope["clock"] = clock;
  return payablesPositionReply(scope, 1000, 6500);
}

// These keys look up the buckets, notes and basis lines of the after-payments view, one for each
// clock.
const OnbOsKey kDue{OnbOsView::afterPayments, OnbAgeClock::pastDue};
const OnbOsKey kBill{OnbOsView::afterPayments, OnbAgeClock::sinceBill};

// The order matters: the tests bend these replies by position, with index 0 the past-due reply
// under kDue and index 1 the since-bill reply under kBill.
std::vector<std::pair<OnbOsKey, Json>> fourAgeing() {
  return {{kDue, ageingReply("fifo_adjusted", "due_date")},
          {kBill, ageingReply("fifo_adjusted", "bill_date")},
          {{OnbOsView::tallyBillWise, OnbAgeClock::pastDue}, ageingReply("tally_references", "due_date")},
          {{OnbOsView::tallyBillWise, OnbAgeClock::sinceBill}, ageingReply("tally_references", "bill_date")}};
}

TEST(OutstandingReadCases, ReceivableAnswersAndTheirSentences) {
  // The whole answer read.
  const OnbOutstandingSnapshot s = onbReadReceivables(receivablesDashboard(), fourAgeing(), false, kCo, kAsOn, true);
  EXPECT_EQ(s.total, 10000);
  EXPECT_EQ(s.creditTotal, 250);
  // This must stop the test on a wrong size, as the lines after it index into the list.
  ASSERT_EQ(s.parties.size(), 2u);
  EXPECT_EQ(s.parties[0].name, u"Sharma Traders"_s);
  // The fixture holds the GUID with a space on either side, so this shows that identifiers are
  // trimmed as well as names.
  EXPECT_EQ(s.parties[0].ledgerGuid, u"L1"_s);
  EXPECT_EQ(s.parties[0].oldestBillDate, u"20241101"_s);
  EXPECT_EQ(s.parties[1].amount, 1000) << "a numeric text is read";
  ASSERT_EQ(s.creditParties.size(), 1u);
  EXPECT_EQ(s.creditParties[0].amount, 250);
  // One set of bands for each pairing of two views and two clocks.
  EXPECT_EQ(s.buckets.size(), 4u);
  ASSERT_EQ(s.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue).size(), 3u);
  // Index 1 is the 0-30 band, following the order of the reply's bands array and not the order of
  // the keys in band_amounts. Its amount arrived as the text 5000.
  EXPECT_EQ(s.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue)[1].amount, 5000);
  EXPECT_EQ(s.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue)[1].count, 3);
  EXPECT_EQ(s.methodNotes.at(kDue), u"Oldest bill first."_s);
  // The unapplied credits in the fixture are 0, yet their line is still among the three.
  ASSERT_EQ(s.basisLines.at(kDue).size(), 3u);
  EXPECT_EQ(s.basisLines.at(kDue)[1].label, u"Less: unapplied credits"_s);
  EXPECT_TRUE(s.hasBillWise);
  EXPECT_FALSE(s.ageingFailed);
  // Receivables open on the past-due clock, while the payables test below expects the since-bill
  // one.
  EXPECT_EQ(s.defaultClock, OnbAgeClock::pastDue);

  // Refusals, each with its sentence.
  using Bend = std::function<void(Json& dashboard, std::vector<std::pair<OnbOsKey, Json>>& ageing)>;
  // Each row makes one change to an otherwise good set of answers, so the sentence it meets can
  // only come from that change. The sentences fall into three kinds: the answer as a whole does
  // not match, a row's identity differs, or a named figure is missing or unreadable.
  const struct {
    const char* name;
    Bend bend;
    const char* sentence;
  } cases[] = {
      {"R2", [](Json& d, auto&) { d["answer"]["report_id"] = "R2"; }, "Receivables answer does not match"},
      {"another company", [](Json& d, auto&) { d["answer"]["scope"]["company_guid"] = "C2"; }, "Receivables answer does not match"},
      {"another date", [](Json& d, auto&) { d["answer"]["scope"]["as_on"] = "20250304"; }, "Receivables answer does not match"},
      {"unavailable", [](Json& d, auto&) { d["answer"]["state"] = "unavailable"; }, "Receivables answer does not match"},
      {"an empty ledger GUID", [](Json& d, auto&) { d["answer"]["export_rows"][1]["ledger_guid"] = "  "; },
       "Receivables row identity differs"},
      {"a row of another company", [](Json& d, auto&) { d["answer"]["company_totals"]["customer_credit_rows"][0]["company_guid"] = "C2"; },
       "Receivables row identity differs"},
      {"a row not a map", [](Json& d, auto&) { d["answer"]["export_rows"][0] = "L1"; }, "Receivables row identity differs"},
      {"a customer amount as a word", [](Json& d, auto&) { d["answer"]["export_rows"][0]["amount"] = "lots"; },
       "Outstanding answer is missing a customer amount"},
      {"no total", [](Json& d, auto&) { d["answer"]["company_totals"].erase("total_owed"); },
       "Outstanding answer is missing what customers owe"},
      {"no credit total", [](Json& d, auto&) { d["answer"]["company_totals"]["customer_credit_total"] = nullptr; },
       "Outstanding answer is missing customer credit"},
      {"no credit count", [](Json& d, auto&) { d["answer"]["company_totals"].erase("customers_in_credit"); },
       "Outstanding answer is missing customers in credit"},
      {"a count as text", [](Json&, auto& a) { a[0].second["answer"]["totals"]["band_counts"]["0-30"] = "3"; },
       "Outstanding answer is missing a band count"},
      {"no bands", [](Json&, auto& a) { a[1].second["answer"]["totals"].erase("bands"); }, "Outstanding answer is missing its bands"},
      {"a band amount missing", [](Json&, auto& a) { a[0].second["answer"]["totals"]["band_amounts"].erase("90+"); },
       "Outstanding answer is missing a band amount"},
  };
  for (const auto& c : cases) {
    // Both answers are built anew for each row, since a bend left over from an earlier row could
    // raise its own sentence first.
    Json d = receivablesDashboard();
    auto a = fourAgeing();
    c.bend(d, a);
    // The snapshot is discarded because only the refusal is of interest, and the row's name is
    // printed to tell which bend failed.
    EXPECT_EQ(refusalSentence([&] { (void)onbReadReceivables(d, a, false, kCo, kAsOn, true); }), QString::fromUtf8(c.sentence)) << c.name;
  }

  // A band amount as the text 1200.50 is read; a reply answering another method is skipped.
  auto a = fourAgeing();
  a[0].second["answer"]["totals"]["band_amounts"]["0-30"] = "1200.50";
  // The reply still sits under the after-payments key but now names the other method. A mismatch
  // here drops that one reply, unlike a missing band amount, which refuses the whole reading.
  a[1].second["method"] = "tally_references";
  const OnbOutstandingSnapshot bent = onbReadReceivables(receivablesDashboard(), a, false, kCo, kAsOn, true);
  EXPECT_DOUBLE_EQ(bent.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue)[1].amount, 1200.5);
  EXPECT_TRUE(bent.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::sinceBill).empty());
  // The key is looked up with count because at would throw for the absent entry this line expects.
  EXPECT_FALSE(bent.basisLines.count(kBill));
  // The other replies are still read after one has been skipped.
  EXPECT_TRUE(bent.bucketsFor(OnbOsView::tallyBillWise, OnbAgeClock::pastDue).size() == 3u);

  // A failed ageing call: the totals and parties stand, every band is gone, and the snapshot says why.
  const OnbOutstandingSnapshot failed = onbReadReceivables(receivablesDashboard(), {}, true, kCo, kAsOn, false);
  EXPECT_TRUE(failed.ageingFailed);
  // The totals come from the dashboard answer alone, so they do not depend on any ageing reply.
  EXPECT_EQ(failed.total, 10000);
  EXPECT_EQ(failed.parties.size(), 2u);
  EXPECT_TRUE(failed.buckets.empty() && failed.methodNotes.empty() && failed.basisLines.empty());
  // Asking for a key that is not held gives an empty list and does not throw, so a caller needs no
  // check of its own.
  EXPECT_TRUE(failed.bucketsFor(OnbOsView::tallyBillWise, OnbAgeClock::pastDue).empty()) << "a key never answered";
}

TEST(OutstandingReadCases, PayableAnswersAndTheirSentences) {
  const OnbOutstandingSnapshot s = onbReadPayables(payablesReply("due_date"), payablesReply("bill_date"), kCo, kAsOn);
  // The due-date answer goes in first and the bill-date answer second, and several cases below
  // depend on that order.
  EXPECT_EQ(s.total, 7000);
  EXPECT_EQ(s.creditTotal, 500);
  EXPECT_EQ(s.clocks, (std::vector<OnbAgeClock>{OnbAgeClock::pastDue, OnbAgeClock::sinceBill}));
  // The default is not simply the first clock offered: past due leads the list, yet since bill is
  // chosen.
  EXPECT_EQ(s.defaultClock, OnbAgeClock::sinceBill);
  EXPECT_FALSE(s.hasBillWise);
  // These five lines take indexes 0 to 4, which is why the not-tied line is looked for at index 5
  // further down.
  ASSERT_EQ(s.basisLines.at(kDue).size(), 5u) << "a difference of 0 adds no line";
  // The fixture carries no explanation text, so this sentence is supplied by the reading side,
  // unlike the receivables note, which comes from the reply.
  EXPECT_EQ(s.methodNotes.at(kDue), u"Recorded bill matches are retained. Unmatched payments are applied oldest first."_s);
  EXPECT_EQ(s.creditParties.at(0).name, u"Bolt Co"_s);

  using Bend = std::function<void(Json& due, Json& bill)>;
  // Either answer can be bent, and the rows spread the changes over both to show that the second
  // is checked as well as the first. A scope that also names a ledger or a band is refused because
  // it covers only part of the position.
  const struct {
    const char* name;
    Bend bend;
    const char* sentence;
  } refused[] = {
      {"a ledger in the scope", [](Json& d, Json&) { d["scope"]["ledger_guid"] = "S1"; }, "Payables answer does not match"},
      {"a band in the scope", [](Json&, Json& b) { b["scope"]["band"] = "0-30"; }, "Payables answer does not match"},
      {"another question", [](Json& d, Json&) { d["question_id"] = "payables.bands"; }, "Payables answer does not match"},
      {"another clock echoed", [](Json&, Json& b) { b["scope"]["clock"] = "due_date"; }, "Payables answer does not match"},
      {"another date", [](Json&, Json& b) { b["scope"]["as_on"] = "20250306"; }, "Payables answer does not match"},
      // The second answer's scope is checked before the first's state counts.
      {"unavailable before a mismatch", [](Json& d, Json& b) { d["state"] = "unavailable"; b["scope"]["company_guid"] = "C2"; },
       "Payables answer does not match"},
      {"unavailable", [](Json&, Json& b) { b["state"] = "unavailable"; }, "Payables answer is unavailable"},
      {"an empty ledger GUID", [](Json& d, Json&) { d["owed_rows"][0]["ledger_guid"] = ""; }, "Payables row identity differs"},
      {"a supplier amount missing", [](Json& d, Json&) { d["owed_rows"][0].erase("amount"); }, "Outstanding answer is missing a supplier amount"},
      {"no total", [](Json& d, Json&) { d["position"]["totals"]["total_owed"] = "n/a"; }, "Outstanding answer is missing what we owe suppliers"},
      {"no debit total", [](Json& d, Json&) { d["position"]["totals"].erase("supplier_overpaid_total"); },
       "Outstanding answer is missing supplier debit balances"},
      {"no debit count", [](Json& d, Json&) { d["position"]["totals"].erase("suppliers_overpaid"); },
       "Outstanding answer is missing suppliers in debit"},
  };
  for (const auto& c : refused) {
    Json d = payablesReply("due_date"), b = payablesReply("bill_date");
    c.bend(d, b);
    EXPECT_EQ(refusalSentence([&] { (void)onbReadPayables(d, b, kCo, kAsOn); }), QString::fromUtf8(c.sentence)) << c.name;
  }

  // Neither answer echoes its method: only the bill-date clock is offered.
  const OnbOutstandingSnapshot plain = onbReadPayables(payablesReply("due_date", false), payablesReply("bill_date", false), kCo, kAsOn);
  EXPECT_EQ(plain.clocks, std::vector<OnbAgeClock>{OnbAgeClock::sinceBill});
  // The first answer still carries its bands, but without an echoed clock they are not shown as
  // past due.
  EXPECT_TRUE(plain.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue).empty());

  // A first answer of "zero" is the empty position, whatever the second holds.
  Json zero = payablesReply("due_date");
  // Only the state changes. The rows and the 7000 total are still in the reply, so the zeros
  // expected below show that the state decides and not the figures.
  zero["state"] = "zero";
  const OnbOutstandingSnapshot empty = onbReadPayables(zero, payablesReply("bill_date"), kCo, kAsOn);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.total, 0);
  EXPECT_TRUE(empty.parties.empty() && empty.buckets.empty());
  // An empty position still offers both clocks and keeps its default, just as a filled one does.
  EXPECT_EQ(empty.clocks, (std::vector<OnbAgeClock>{OnbAgeClock::pastDue, OnbAgeClock::sinceBill}));
  EXPECT_EQ(empty.defaultClock, OnbAgeClock::sinceBill);

  // The not-tied line: by the count of suppliers, or bare.
  const struct {
    // A null cell means the key is absent from the reply. A count of 1 takes the singular, 3 takes
    // the plural, and without a count the label stands bare.
    Json difference, parties;
    const char* label;
    std::optional<double> amount;
  } untied[] = {{120, 1, "Not tied (1 supplier)", 120.0}, {35.5, 3, "Not tied (3 suppliers)", 35.5}, {Json(), Json(), "Not tied", std::nullopt}};
  for (const auto& u : untied) {
    Json d = payablesReply("due_date");
    // The fixture holds a difference of 0, which would add no line, so the key has to be removed
    // to reach the bare case.
    if (u.difference.is_null()) d["ageing"]["totals"].erase("difference");
    else d["ageing"]["totals"]["difference"] = u.difference;
    // The fixture has no such count, so leaving it alone is enough to make it absent.
    if (!u.parties.is_null()) d["ageing"]["totals"]["parties_that_do_not_tie"] = u.parties;
    const OnbOutstandingSnapshot t = onbReadPayables(d, payablesReply("bill_date"), kCo, kAsOn);
    ASSERT_EQ(t.basisLines.at(kDue).size(), 6u) << u.label;
    EXPECT_EQ(t.basisLines.at(kDue)[5].label, QString::fromUtf8(u.label));
    // A missing difference must stay without an amount; turning it into 0 would show a figure the
    // reply never gave.
    EXPECT_EQ(t.basisLines.at(kDue)[5].amount, u.amount) << u.label;
  }

  // An ageing "unavailable", or without band amounts, leaves its clock without bands.
  Json d = payablesReply("due_date"), b = payablesReply("bill_date");
  // The two answers lose their bands in different ways, one by its state and one by an empty map,
  // so the empty buckets below cover both at once.
  d["ageing"]["state"] = "unavailable";
  b["ageing"]["totals"]["band_amounts"] = Json::object();
  const OnbOutstandingSnapshot bare = onbReadPayables(d, b, kCo, kAsOn);
  EXPECT_TRUE(bare.buckets.empty());
  // The total is read from the position part, which the ageing does not touch.
  EXPECT_EQ(bare.total, 7000);
}

TEST(OutstandingReadCases, Emptiness) {
  OnbOutstandingSnapshot s;
  // Half a paisa counts as nothing, whereas 0.02 in either direction does not. The negative value
  // also shows that the size of the total is tested and not just whether it is above zero.
  s.total = 0.005;
  EXPECT_TRUE(s.isEmpty());
  s.total = -0.02;
  EXPECT_FALSE(s.isEmpty());
  s.total = 0;
  // One party is enough to make the position non-empty, even with a total and an amount of 0.
  s.parties.push_back({u"A"_s, u"L1"_s, {}, 0});
  EXPECT_FALSE(s.isEmpty());
  s.parties.clear();
  // Comparisons with a NaN are false, so a test written as "not above the limit" would wrongly
  // call this total empty.
  s.total = std::nan("");
  EXPECT_FALSE(s.isEmpty()) << "a total that is not a number is not empty";
}

// The repository's calls: what each side asks, all at once.
struct Asked {
  // Calls are kept in the order they arrive, and the tests read them by index, so they must be
  // cleared between loads.
  std::vector<std::pair<QString, Json>> calls;
  // This must be set before the first load, since calling an empty std::function throws.
  std::function<Json(const QString&, const Json&)> answer;
  bool failAgeingOnce = false;
  // The route holds a pointer to this object, so the Asked must outlive the database made from it.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> {
      // Recording comes before the failure below, so a call that fails is still counted.
      calls.push_back({name, a});
      if (name == u"getFinalReceivablesAgeing"_s && failAgeingOnce) {
        // Cleared before the throw, so only the first ageing call fails and the later ones are
        // answered.
        failAgeingOnce = false;
        throw TransportError(TransportError::Kind::Other, u"no line"_s);
      }
      co_return answer(name, a);
    });
    return std::make_shared<OnbRemoteDb>(kCo, route, route);
  }
};

TEST(OutstandingReadCases, TheRepositoryAsksEachViewAndClockForTheDay) {
  Asked asked;
  // Each reply echoes the method and clock it was asked for, so it is accepted under its own key.
  // Any name other than the two receivables calls gets the payables reply.
  asked.answer = [](const QString& name, const Json& a) {
    if (name == u"getFinalReceivablesDashboard"_s) return receivablesDashboard();
    if (name == u"getFinalReceivablesAgeing"_s)
      return ageingReply(a["method"].get<std::string>().c_str(), a["clock"].get<std::string>().c_str());
    return payablesReply(a["clock"].get<std::string>().c_str());
  };
  // One minute before midnight, so any shift to a later time on the way to the request would ask
  // for 6 March.
  const QDateTime lateEvening(QDate(2025, 3, 5), QTime(23, 59));
  // From-dates: kept only with eight characters and not after the day.
  const struct {
    std::optional<QString> from;
    // A rejected from-date falls back to the day itself. 20250401 is after the day, 2025-04-01 has
    // ten characters, and only 20240401 is sent as given.
    const char* sent;
  } froms[] = {{u"20250401"_s, "20250305"}, {u"2025-04-01"_s, "20250305"}, {std::nullopt, "20250305"}, {u"20240401"_s, "20240401"}};
  for (const auto& f : froms) {
    asked.calls.clear();
    OnbOutstandingRepository repo(asked.db(), OnbOsSide::receivable);
    const OnbOutstandingSnapshot s = testing_support::run(repo.load(lateEvening, kCo, f.from, false));
    EXPECT_EQ(s.asOn, kAsOn);
    // One dashboard call and one ageing call for each clock, as the last argument leaves out the
    // bill-wise view.
    ASSERT_EQ(asked.calls.size(), 3u);
    EXPECT_EQ(asked.calls[0].second["asOnDate"], "20250305");
    EXPECT_EQ(asked.calls[1].second["from_date"], f.sent) << f.from.value_or(u"(none)"_s).toStdString();
    EXPECT_EQ(asked.calls[1].second["clock"], "due_date");
    EXPECT_EQ(asked.calls[2].second["clock"], "bill_date");
  }
  // With the bill-wise view: four ageing calls; one of them failing keeps the totals and says so.
  asked.calls.clear();
  asked.failAgeingOnce = true;
  OnbOutstandingRepository repo(asked.db(), OnbOsSide::receivable);
  const OnbOutstandingSnapshot full = testing_support::run(repo.load(lateEvening, kCo, std::nullopt, true));
  // The dashboard and four ageing calls make five: the failure of the first ageing call does not
  // hold back the rest.
  EXPECT_EQ(asked.calls.size(), 5u);
  // Index 0 is the dashboard, 1 and 2 the after-payments view, so 3 is the first bill-wise call.
  EXPECT_EQ(asked.calls[3].second["method"], "tally_references");
  EXPECT_TRUE(full.ageingFailed);
  // Three ageing calls did answer, but their bands are dropped too, so a partial set is not shown.
  EXPECT_TRUE(full.buckets.empty());
  EXPECT_EQ(full.total, 10000);

  // The payable side: one dashboard call per clock, the from-date and flag ignored.
  asked.calls.clear();
  OnbOutstandingRepository payables(asked.db(), OnbOsSide::payable);
  // A from-date and a true flag are passed on purpose, to show that neither reaches the calls nor
  // the snapshot.
  const OnbOutstandingSnapshot p = testing_support::run(payables.load(lateEvening, kCo, u"20240401"_s, true));
  ASSERT_EQ(asked.calls.size(), 2u);
  EXPECT_EQ(asked.calls[0].second["clock"], "due_date");
  EXPECT_EQ(asked.calls[1].second["clock"], "bill_date");
  EXPECT_EQ(asked.calls[0].second["as_on"], "20250305");
  EXPECT_FALSE(asked.calls[0].second.contains("from_date"));
  EXPECT_FALSE(p.hasBillWise);
}

}  // namespace outstanding_read_test
