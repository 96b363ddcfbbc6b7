// The ledger and customer answer screens: their wordings as tables, their states over scripted reads (date
// and side changes, paging, retries, the pages they open), and each page drawn offscreen in both themes and
// at large text, with its contrast measured.
#include "kits/final_shared/final_date_control.h"
#include "final/customer_questions/customer_buying_payments_screen.h"
#include "final/customer_questions/customer_question_screens.h"
#include "final/customer_questions/latest_ledger_day_screen.h"
#include "final/customer_questions/ledger_closing_question_screen.h"
#include "final/customer_questions/party_balance_question_screen.h"
#include "final/customer_questions/supplier_picker.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ledger_question_screens_test {

using testing_support::run;
using K = LatestLedgerDayKind;

// The asks and the scripted replies share this one company, so a company mismatch appears only
// where a test makes one.
const char* const kCo = "c0a1b2c3-0000-4000-8000-00000000c0de";

// A route answering from a function, counting the calls; `failNext` fails that many calls first.
struct Scripted {
  // Looked up at the time of each call, so a test can assign a new function, or change what the
  // function captured, and the next read gets the new answer through the same route.
  std::function<Json(const QString&, const Json&)> answer;
  std::vector<std::pair<QString, Json>> calls = {};
  int failNext = 0;
  // The route keeps a pointer to this object, so the object must stay in place and outlive every
  // screen state that holds the route.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Recorded before the failure is decided, so failed calls count too: one failure and one
      // retry make two calls.
      calls.emplace_back(name, params);
      // The count goes down before the throw. With failNext at 1, the first read fails and the
      // retry is answered.
      if (failNext > 0) {
        --failNext;
        throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      }
      co_return answer(name, params);
    });
  }
};

// Services that record what the screens open instead of opening it.
struct Recorded {
  std::optional<QString> day;  // what the picker gives
  // Counts the times the picker was opened, whether or not it gave a day.
  int picked = 0;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<std::tuple<QString, Json, QString, QString>> information;  // basis, fields, second line, title
  std::vector<std::pair<QString, QString>> notes;
  std::vector<UniversalVoucherRequest> vouchers;
  // Each override stores its arguments and finishes at once, so a test can run a flow to its end
  // without a dialog or page. The results go to the Recorded behind the pointer, which must
  // outlive the services.
  class Services : public CustomerQuestionServices {
   public:
    explicit Services(Recorded* to) : to_(to) {}
    QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
      ++to_->picked;
      // The day is read when the picker opens, so tests set it just before running the date flow.
      // An empty one stands for closing the picker without a choice.
      co_return to_->day;
    }
    QCoro::Task<void> information(DialogHost*, QString basis, Json info, QString second, QString title) override {
      to_->information.emplace_back(basis, info, second, title);
      co_return;
    }
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      to_->pushed.emplace_back(id, p);
      co_return QVariant();
    }
    QCoro::Task<void> note(DialogHost*, QString title, QString text) override {
      to_->notes.emplace_back(title, text);
      co_return;
    }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
      to_->vouchers.push_back(r);
      co_return;
    }

   private:
    Recorded* to_;
  };
  CustomerQuestionServicesPtr services() { return std::make_shared<Services>(this); }
};

// True means the read ended, not that it went well, so callers still check which way. A state
// already Loaded returns at once; that is why later reads in these tests wait for a call count or
// a new value as well. The wait runs the event loop and gives up after 5 seconds.
template <typename State>
bool settles(State& s) {
  return QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; },
                         5000);
}

// ---- the latest day ---------------------------------------------------------------------------------------

Json dayEntry(K kind, const char* guid, Json extra = Json::object()) {
  Json e{{"company_guid", kCo}, {"ledger_guid", "led-1"}, {"date", "20250330"}, {"voucher_guid", guid},
         {"voucher_number", "RC/12"}, {"voucher_type", "RECEIPT"}};
  // The key that holds the amount depends on the kind, so it is asked from the API and not written
  // out here.
  e[LatestLedgerDayApi::amountFieldOf(kind)] = "1500.00";
  // Keys in extra replace the ones above or add to them; they cannot take one away.
  for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
  return e;
}

// The asked date is repeated so that the reply fits its request after a date change, and
// entry_count follows the number of entries passed in. The day itself stays 20250330, one day
// before the usual 20250331.
Json dayReply(K kind, const Json& params, Json entries) {
  Json r{{"page_id", "ledger.latest_day"}, {"question_id", json::toStd(LatestLedgerDayApi::questionOf(kind))},
         {"company_guid", kCo}, {"ledger_guid", "led-1"}, {"as_on", params["as_on"]}, {"state", "available"},
         {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}}, {"date", "20250330"},
         {"days_before_as_on", 1}, {"entry_count", entries.size()}, {"entries", entries},
         {"field_info", {{"date", "The voucher date."}}}};
  // Receipts and payments carry a total for the day; a plain ledger entry reply goes without one.
  if (kind != K::entry) r["day_total"] = "1500.00";
  return r;
}

TEST(LatestDayTexts, Wordings) {
  namespace ld = latest_ledger_day;
  // Fixes the as-on date at 31 March 2025 so that only the day count varies. The count is Json so
  // that a wrongly typed one can be tried.
  const auto days = [](Json n) { return ld::daysBefore(Json{{"as_on", "20250331"}, {"days_before_as_on", n}}); };
  EXPECT_EQ(days(0), "On the chosen date, 31-Mar-2025");
  EXPECT_EQ(days(1), "1 day before 31-Mar-2025");
  EXPECT_EQ(days(1500), "1,500 days before 31-Mar-2025");
  // A count sent as text is not trusted as a number, and the line falls back to wording that is
  // true for any count.
  EXPECT_EQ(days("3"), "On or before 31-Mar-2025");
  // Names in capitals are eased to "Ravi Traders", while the lower-case "acme" below stays as it
  // is. The kind picks "from" or "to", and a plain entry names no party.
  EXPECT_EQ(ld::countLine(K::receipt, 1, "RAVI TRADERS"), "1 receipt from Ravi Traders on this day");
  EXPECT_EQ(ld::countLine(K::payment, 2, "acme"), "2 payments to acme on this day");
  EXPECT_EQ(ld::countLine(K::entry, 1, "x"), "1 entry in this ledger on this day");
  EXPECT_EQ(ld::heroDate("20250305"), "5 Mar 2025");
  EXPECT_EQ(ld::title(K::payment), "Last payment");

  // Five other parties: three are named and 5 - 3 = 2 are counted. With exactly three, as in the
  // next case, the "and more" ending is dropped. The bank and the amount appear only when the
  // entry gives them.
  const Json five = Json{{"entry_money_amount", "5000"}, {"entry_money_ledgers", {"HDFC BANK"}},
                         {"other_party_names", {"A", "B", "C", "D", "E"}}};
  EXPECT_EQ(ld::sharedLine(K::receipt, five), "Part of a ₹5,000.00 receipt into Hdfc Bank · also received from A, B, C and 2 more");
  EXPECT_EQ(ld::sharedLine(K::receipt, Json{{"other_party_names", {"A", "B", "C"}}}), "Part of one receipt · also received from A, B, C");
  EXPECT_EQ(ld::sharedLine(K::payment, Json::object()), "Part of one payment");

  // An entry without a side shows no sign and says so; a negative amount loses its minus.
  const LedgerDayVoucherRow entry = ld::row(K::entry, dayEntry(K::entry, "v-1", {{"signed_amount", "-20.50"}}), 0);
  EXPECT_EQ(entry.amount, "₹20.50");
  EXPECT_TRUE(entry.cancelsOut);
  EXPECT_TRUE(entry.side.isEmpty());
  // The same entry with a side: a direction is enough for it no longer to count as cancelling out.
  EXPECT_FALSE(ld::row(K::entry, dayEntry(K::entry, "v-1", {{"direction", "Dr"}}), 0).cancelsOut);
  // One money line: "Into" the bank, no box; two lines: the box, " Cr" after a receipt's credit.
  const Json bank{{"ledger_name", "HDFC BANK"}, {"amount", "1500"}, {"direction", "Dr"}, {"is_money", true}};
  // A credit line that is not money. It gets no "Into" before its name, and its mixed-case name is
  // kept as written.
  const Json tds{{"ledger_name", "TDS Receivable"}, {"amount", "15"}, {"direction", "Cr"}, {"is_money", false}};
  const LedgerDayVoucherRow one = ld::row(K::receipt, dayEntry(K::receipt, "v-1", {{"split", {bank}}}), 0);
  EXPECT_EQ(one.moneyLine, "Into Hdfc Bank");
  EXPECT_TRUE(one.splitNames.isEmpty());
  const LedgerDayVoucherRow two = ld::row(K::receipt, dayEntry(K::receipt, "v-1", {{"split", {bank, tds}}}), 0);
  EXPECT_TRUE(two.moneyLine.isEmpty());
  // Names and amounts are parallel lists, so index 1 in both is the TDS line. The debit of 1500 on
  // a receipt needs no mark; the credit of 15 gets " Cr".
  EXPECT_EQ(two.splitNames, (QStringList{"Into Hdfc Bank", "TDS Receivable"}));
  EXPECT_EQ(two.splitAmounts, (QStringList{"₹1,500.00", "₹15.00 Cr"}));
  // The same bank line reads "From" on a payment, as money leaves the bank there.
  EXPECT_EQ(ld::row(K::payment, dayEntry(K::payment, "v", {{"split", {bank}}}), 0).moneyLine, "From Hdfc Bank");
  // The bank line needs the total as text.
  EXPECT_EQ(ld::bankLine(K::receipt, Json{{"bank_differs", true}, {"day_bank_total", 1485}}), "");
  EXPECT_EQ(ld::bankLine(K::receipt, Json{{"bank_differs", true}, {"day_bank_total", "1485"}}),
            "Into bank ₹1,485.00 · the rest is TDS or other lines on the entry");
}

class LatestDayState : public ::testing::Test {
 protected:
  // Opening starts the first read, so a test that wants it to fail must set failNext before
  // calling this. The scripted answer is always a receipt reply; another kind needs its own
  // answer.
  void openState(LatestLedgerDayScreenState& s, K kind = K::receipt) {
    s.setServices(rec.services());
    s.setShown(true);
    s.open(kind, QStringLiteral("When did this customer last pay us?"), QStringLiteral("Sahyadri"), QStringLiteral("RAVI"),
           {QString::fromLatin1(kCo), QStringLiteral("led-1"), QStringLiteral("20250331")}, rpc.route());
  }
  // Declared in the fixture, so it and the recorder outlive the state that each test makes as a
  // local and that holds pointers into both.
  Scripted rpc{[](const QString&, const Json& p) { return dayReply(K::receipt, p, Json::array({dayEntry(K::receipt, "v-1")})); }};
  Recorded rec;
};

TEST_F(LatestDayState, DatesAnswersAndTheInformationSheet) {
  LatestLedgerDayScreenState s;
  rpc.failNext = 1;
  openState(s);
  ASSERT_TRUE(settles(s));
  // Asked after a failed read: the basis and period, no field notes.
  run(s.aboutFlow());
  ASSERT_EQ(rec.information.size(), 1u);
  // With no reply there are no field notes to show, so the sheet gets an empty object, while the
  // basis and the period come from the question itself.
  EXPECT_EQ(std::get<1>(rec.information[0]), Json::object());
  EXPECT_EQ(std::get<2>(rec.information[0]), "On or before 31-Mar-2025");
  EXPECT_EQ(std::get<0>(rec.information[0]), latest_ledger_day::basis(K::receipt));
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  ASSERT_TRUE(s.answered());
  EXPECT_EQ(s.countLine(), "1 receipt from Ravi on this day");
  EXPECT_EQ(s.dayExact(), "₹1,500.00");
  ASSERT_EQ(s.voucherRows().size(), 1u);
  run(s.aboutFlow());
  // The reply gives each note as plain text, and the sheet receives it wrapped under "info". This
  // is the second opening, hence index 1.
  EXPECT_EQ(std::get<1>(rec.information[1]), (Json{{"date", {{"info", "The voucher date."}}}}));

  // The day already in force. Two calls have been made by now, the failed one and its retry, and
  // the number must stay at two.
  rec.day = QStringLiteral("20250331");
  run(s.changeDateFlow());
  EXPECT_EQ(rpc.calls.size(), 2u) << "the same day reads nothing";
  // The picker was closed without a day, so the answer on screen stays and nothing is read.
  rec.day = std::nullopt;
  run(s.changeDateFlow());
  EXPECT_EQ(rpc.calls.size(), 2u);
  rec.day = QStringLiteral("20250415");
  run(s.changeDateFlow());
  // Waiting for Loaded alone could be met by the previous answer; the third call shows that the
  // new read has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 3 && s.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(rpc.calls[2].second["as_on"], "20250415");
  EXPECT_EQ(s.asOnLine(), "As on 15-Apr-2025");

  // A voucher opens through the door with this company and the screen's call.
  s.openVoucher(s.voucherRows()[0].key);
  // Opening a voucher is started and not run to its end here, so the test waits until the recorder
  // has seen it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.vouchers.empty(); }, 2000));
  EXPECT_EQ(rec.vouchers[0], (UniversalVoucherRequest{QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("v-1")}));
}

TEST_F(LatestDayState, FailureRetryAndAnUnansweredReply) {
  rpc.failNext = 1;
  LatestLedgerDayScreenState s;
  openState(s);
  ASSERT_TRUE(settles(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "This answer could not be read. Please try again.");
  EXPECT_FALSE(s.lastReply()) << "after a failed read the sheet has no reply";
  // The retry uses the same route, and the route looks up this new function when it is called.
  rpc.answer = [](const QString&, const Json& p) {
    Json r = dayReply(K::receipt, p, Json::array());
    // A no_money reply has no day to report, so the day, its count and its total are removed. The
    // state must accept their absence and show the reason as sent.
    for (const char* k : {"date", "days_before_as_on", "entry_count", "day_total"}) r.erase(k);
    r["state"] = "no_money";
    r["reason"] = "No cash or bank receipt from this customer on or before this date.";
    return r;
  };
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  // Loaded but not answered: finding no receipt is a valid result with its own text, not a failed
  // read that offers a retry.
  EXPECT_FALSE(s.answered());
  EXPECT_EQ(s.unansweredText(), "No cash or bank receipt from this customer on or before this date.");
}

TEST(SupplierPickerState, FiltersAndFailures) {
  Scripted rpc{[](const QString&, const Json&) {
    return Json{{"company_guid", kCo},
                {"rows", Json::array({{{"company_guid", kCo}, {"ledger_guid", "s-1"}, {"supplier", "ACME TRADERS"}},
                                      {{"company_guid", kCo}, {"ledger_guid", "s-2"}, {"supplier", "Bharat Steel"}}})}};
  }};
  rpc.failNext = 1;
  SupplierPickerState p;
  p.setShown(true);
  p.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), rpc.route());
  // Settling here means the scripted failure has arrived; the failed flag on the next line tells
  // it apart from a load.
  ASSERT_TRUE(settles(p));
  EXPECT_TRUE(p.failed());
  p.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(p.shown().size(), 2u);
  p.searchEdited(QStringLiteral("acme"));
  // The lower-case search finds the name in capitals, so case is ignored. The row keeps its name
  // as sent, without the easing used in the wordings.
  ASSERT_EQ(p.shown().size(), 1u);
  // The index counts within the filtered list, so row 0 is the first match and not the first
  // supplier in the reply.
  EXPECT_EQ(p.rowAt(0).value(QStringLiteral("ledger_guid")), "s-1");
  EXPECT_EQ(p.rowAt(0).value(QStringLiteral("supplier")), "ACME TRADERS");
  p.searchEdited(QStringLiteral("zz"));
  EXPECT_TRUE(p.shown().empty());
  EXPECT_FALSE(p.noSuppliers()) << "a search that matches nothing is not empty books";
  // An index beyond the filtered list gives an empty map, so a row that has just been filtered
  // away does no harm.
  EXPECT_TRUE(p.rowAt(0).isEmpty());
  rpc.answer = [](const QString&, const Json&) { return Json{{"company_guid", kCo}, {"rows", Json::array()}}; };
  p.retry();
  // The status was already Loaded before this retry, so the wait also asks for the empty list that
  // only the new reply brings. The search "zz" is still in place and does not decide noSuppliers.
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.status() == ScreenState::Status::Loaded && p.noSuppliers(); }, 5000));
}

// ---- the ledger closing -----------------------------------------------------------------------------------

Json closingReply(const Json& params, Json extra = Json::object()) {
  // A measure in the params marks a period question, and it is then taken to be the debit one. A
  // test of another measure has to pass its own question_id in extra.
  Json r{{"question_id", params.contains("measure") ? "ledger.period_debit" : "ledger.closing_as_on"},
         {"selections", params},
         {"state", "available"},
         {"amount", "-1500.00"},
         {"display_amount", "1500.00"},
         {"direction", "Dr"},
         {"identity", {{"company_guid", kCo}, {"ledger_guid", "led-1"}, {"ledger_name", "RAVI"}, {"kind", "customer"}}},
         {"basis_line", "The opening and every line."},
         {"balance_label", "Closing balance"},
         {"snapshot", {{"available", true}, {"kind", "customer"}}},
         {"full_ledger", {{"available", true}, {"kind", "customer"}}},
         {"detail_from", "20240401"},
         {"information", {{"amount", "To the paisa."}}}};
  // Replaces whole top-level keys and does not merge inside them, so an extra snapshot must carry
  // its kind as well as its available flag.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

TEST(LedgerClosingState, FiguresDoorsAndPeriods) {
  // Captured by reference, so assigning it later changes the next reply without touching the route
  // or the state.
  Json extra = Json::object();
  Scripted rpc{[&extra](const QString&, const Json& p) { return closingReply(p, extra); }};
  Recorded rec;
  LedgerClosingQuestionScreenState s;
  s.setServices(rec.services());
  s.setShown(true);
  // Kept in a variable so that the call handed to the snapshot page can be compared with this very
  // pointer.
  const CallRoutePtr route = rpc.route();
  s.open({QString::fromLatin1(kCo), QStringLiteral("led-1"), QStringLiteral("20250331"), QStringLiteral("ledger.closing_as_on"),
          std::nullopt, std::nullopt},
         QStringLiteral("Sahyadri"), QStringLiteral("RAVI"), QStringLiteral("Closing balance"), route);
  ASSERT_TRUE(settles(s));
  EXPECT_TRUE(s.available());
  EXPECT_EQ(s.sideWord(), "Debit");
  // The figure comes without the minus of the raw amount -1500.00; the side is told by the word
  // Debit instead.
  EXPECT_EQ(s.figureExact(), "₹1,500.00");
  EXPECT_EQ(s.snapshotLabel(), "Open customer snapshot");
  EXPECT_TRUE(s.fullLedger());
  EXPECT_EQ(s.basisLine(), "The opening and every line.");
  run(s.openSnapshotFlow());
  ASSERT_EQ(rec.pushed.size(), 1u);
  EXPECT_EQ(rec.pushed[0].first, "customerSnapshot");
  // The two ends have different sources: the start is the reply's detail_from and the end is the
  // date that was asked.
  EXPECT_EQ(rec.pushed[0].second.value("fromDate"), "20240401");
  EXPECT_EQ(rec.pushed[0].second.value("toDate"), "20250331");
  EXPECT_EQ(rec.pushed[0].second.value("customerName"), "RAVI");
  EXPECT_EQ(rec.pushed[0].second.value("call").value<CallRoutePtr>(), route) << "the call goes on";
  run(s.openLedgerFlow());
  ASSERT_EQ(rec.pushed.size(), 2u);
  EXPECT_EQ(rec.pushed[1].first, "universalLedgerDrilldown");
  EXPECT_EQ(rec.pushed[1].second.value("sourceLabel"), "Closing balance");

  // The same settings keep the answer; another day reads again.
  s.open(s.ask(), QStringLiteral("Sahyadri"), QStringLiteral("RAVI"), QStringLiteral("Closing balance"), route);
  // Opening again with an equal ask must not read, or a page that is set up twice would lose its
  // answer and call again.
  EXPECT_EQ(rpc.calls.size(), 1u);

  // Saved Tally closings hide the basis line on the card, not in the sheet; a cash-bank door.
  extra = {{"basis", "saved_tally_closing"}, {"direction", "Cr"},
           {"identity", {{"company_guid", kCo}, {"ledger_guid", "led-1"}, {"ledger_name", "HDFC"}, {"kind", "cash_bank"}}},
           {"snapshot", {{"available", true}, {"kind", "cash_bank"}}}, {"full_ledger", {{"available", false}}}};
  rec.day = QStringLiteral("20250101");
  run(s.changeDateFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  // Only the date differs from the first ask, and the comparison of the text also shows that no
  // from_date or measure slips into an as-on request.
  EXPECT_EQ(rpc.calls.back().second.dump(), R"({"company_guid":")" + std::string(kCo) + R"(","ledger_guid":"led-1","as_on":"20250101"})");
  EXPECT_EQ(s.sideWord(), "Credit");
  // The reply still carries the line, and the sheet below shows it, so it is only the card that
  // leaves it out for saved closings.
  EXPECT_EQ(s.basisLine(), "");
  EXPECT_EQ(s.snapshotLabel(), "Open cash / bank snapshot");
  EXPECT_FALSE(s.fullLedger());
  run(s.aboutFlow());
  ASSERT_EQ(rec.information.size(), 1u);
  EXPECT_EQ(std::get<0>(rec.information[0]), "The opening and every line.");
  EXPECT_EQ(std::get<1>(rec.information[0]), (Json{{"amount", {{"info", "To the paisa."}}}}));
  run(s.openSnapshotFlow());
  // The kind of the snapshot decides the page: cash_bank goes here, while the customer kind went
  // to customerSnapshot above.
  EXPECT_EQ(rec.pushed.back().first, "cashBankLedgerSnapshot");

  // Unavailable without a reason: the fixed sentence and no doors, whatever the reply says of them.
  extra = {{"state", "unavailable"}};
  rec.day = QStringLiteral("20241231");
  run(s.changeDateFlow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(s.unavailableText(), "This ledger answer is unavailable.");
  EXPECT_EQ(s.snapshotLabel(), "");
  EXPECT_FALSE(s.fullLedger());
}

TEST(LedgerClosingState, PeriodChangesAndABadPeriod) {
  Scripted rpc{[](const QString&, const Json& p) { return closingReply(p); }};
  LedgerClosingQuestionScreenState s;
  s.setShown(true);
  s.open({QString::fromLatin1(kCo), QStringLiteral("led-1"), QStringLiteral("20250331"), QStringLiteral("ledger.period_debit"),
          QStringLiteral("20240401"), QStringLiteral("debit")},
         QStringLiteral("Sahyadri"), QStringLiteral("RAVI"), QStringLiteral("Total debit"), rpc.route());
  ASSERT_TRUE(settles(s));
  EXPECT_TRUE(s.available());
  // The ask carries only dates and no name for the period, so the label starts as a custom range.
  EXPECT_EQ(s.selection().label, "Custom range");
  EXPECT_EQ(s.selection().fromYmd, "20240401");
  // A copy of the selection in force with only its label changed. Whether to read again must
  // depend on the dates and not on the label.
  QVariantMap same = finalSelectionToMap(s.selection());
  same.insert(QStringLiteral("label"), QStringLiteral("This FY"));
  s.changePeriod(same);
  EXPECT_EQ(rpc.calls.size(), 1u) << "the same dates only relabel";
  EXPECT_EQ(s.selection().label, "This FY");
  QVariantMap other = same;
  other.insert(QStringLiteral("fromYmd"), QStringLiteral("20250101"));
  s.changePeriod(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 2 && s.status() == ScreenState::Status::Loaded; }, 5000));
  // Each change sends the selection's own dates, so the new start has to appear in the second
  // request.
  EXPECT_EQ(rpc.calls[1].second["from_date"], "20250101");
  // Only the end moved: read again for the new end, from the same start.
  other.insert(QStringLiteral("toYmd"), QStringLiteral("20250228"));
  s.changePeriod(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 3 && s.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(rpc.calls[2].second["from_date"], "20250101");
  EXPECT_EQ(rpc.calls[2].second["to_date"], "20250228");
  other.insert(QStringLiteral("fromYmd"), QStringLiteral("20250301"));  // after the end
  s.changePeriod(other);
  // The start 20250301 is after the end 20250228, so the load refuses the period itself and the
  // state fails with the call count still at three.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 5000));
  EXPECT_EQ(rpc.calls.size(), 3u) << "refused before any call";
  // The screen shows its general sentence and not the one about selecting a valid period that the
  // load refuses with.
  EXPECT_EQ(s.errorText(), "This answer could not be read. Please try again.");
}

// ---- party balances --------------------------------------------------------------------------------------

Json party(int i) {
  // Amounts fall by one for each party, from 1000.00 for Party 0, so the rows are already in order
  // of size.
  const std::string name = "Party " + std::to_string(i);
  return Json{{"company_guid", kCo}, {"ledger_guid", "p-" + std::to_string(i)}, {"ledger_name", name},
              {"display_amount", std::to_string(1000 - i) + ".00"}, {"amount", std::to_string(1000 - i)}, {"direction", "Cr"}};
}

// The leaders are the first rows and are never more than the rows. The leader amount fits Party 0,
// but the total is a fixed figure and not the sum of the rows.
Json balancesReply(const Json& p, int rows, int leaders = 1) {
  Json list = Json::array(), lead = Json::array();
  for (int i = 0; i < rows; ++i) list.push_back(party(i));
  for (int i = 0; i < leaders && i < rows; ++i) lead.push_back(party(i));
  return Json{{"selections", p}, {"state", "available"}, {"rows", list}, {"leaders", lead}, {"count", rows},
              {"tie_count", leaders}, {"leader_amount", "1000.00"}, {"total_amount", "5000.00"},
              {"basis_line", "Ledgers under Sundry Creditors."}};
}

TEST(PartyBalanceTexts, CountLines) {
  const PartyBalanceScope payable{kCo, "20250331", "party.biggest_balance", "payable"};
  const PartyBalanceScope receivable{kCo, "20250331", "party.biggest_balance", "receivable"};
  const PartyBalanceScope debit{kCo, "20250331", "creditor.debit_balances", "payable"};
  const Json none{{"count", 0}, {"leaders", Json::array()}};
  EXPECT_EQ(party_balance::countLine(payable, none), "No payable balance");
  // The side chooses the word: receivable speaks of debtors, payable of creditors. The plural
  // ending changes with the count too, "with balances" here against "with a balance" for one.
  EXPECT_EQ(party_balance::countLine(receivable, Json{{"count", 4}, {"leaders", {party(0)}}}), "4 debtors with balances");
  EXPECT_EQ(party_balance::countLine(payable, Json{{"count", 1}, {"leaders", {party(0)}}}), "1 creditor with a balance");
  // A tie replaces the usual count: five creditors have balances, but the line tells of the two
  // that share the largest.
  EXPECT_EQ(party_balance::countLine(payable, Json{{"count", 5}, {"tie_count", 2}, {"leaders", {party(0), party(1)}}}),
            "2 parties share the largest balance");
  // This question counts creditors with the wrong side and has no largest party, so no leaders are
  // needed for its line.
  EXPECT_EQ(party_balance::countLine(debit, Json{{"count", 3}}), "3 creditors · Debit balances");
  EXPECT_EQ(party_balance::countLine(debit, Json{{"count", 1}}), "1 creditor · Debit balances");
  EXPECT_EQ(party_balance::emptyText(receivable), "No receivable balances on this date.");
  EXPECT_EQ(party_balance::emptyText(debit), "No creditors have a debit balance on this date.");
  // The date is told only for a matched check. The calculated state below gives a sentence with no
  // date.
  EXPECT_EQ(party_balance::verification(Json{{"saved_verification", {{"state", "matched"}, {"as_on", "20250331"}}}}),
            "Saved Tally balances checked at 31-Mar-2025");
  EXPECT_EQ(party_balance::verification(Json{{"saved_verification", {{"state", "calculated"}}}}), "Calculated from synced entries.");
  EXPECT_EQ(party_balance::title(debit), "Creditor debit balances");
  EXPECT_EQ(party_balance::heading(receivable), "Largest amount to collect");
}

TEST(PartyBalanceState, ListSearchSidesAndEvidence) {
  int rows = 25;
  Scripted rpc{[&rows](const QString& name, const Json& p) {
    // One route serves both reads, so the call's name decides between evidence and the list.
    if (name == "getFinalPartyBalanceEvidence") {
      // The params of an evidence call already hold the ledger, so repeating them whole satisfies
      // the check on the selections.
      Json sel = p;
      return Json{{"selections", sel}, {"state", "available"}, {"detail_from", "20240401"},
                  {"parent_row", {{"company_guid", kCo}, {"ledger_guid", p["ledger_guid"]}}},
                  {"ledger", {{"reconciled", true}, {"story_views", {{"voucher", Json::object()}}}, {"opening_raw", 0}, {"closing_raw", 10}}}};
    }
    return balancesReply(p, rows);
  }};
  Recorded rec;
  PartyBalanceQuestionScreenState s;
  s.setServices(rec.services());
  s.setShown(true);
  s.open({QString::fromLatin1(kCo), QStringLiteral("20250331"), QStringLiteral("party.biggest_balance"), QStringLiteral("payable")},
         QStringLiteral("Sahyadri"), rpc.route());
  ASSERT_TRUE(settles(s));
  EXPECT_EQ(s.leaderName(), "Party 0");
  EXPECT_EQ(s.countLine(), "25 creditors with balances");
  // The list opens ten at a time: 10, then 20, then all 25, where the button goes away because
  // nothing is left to show.
  EXPECT_EQ(s.shownRows().size(), 10u);
  EXPECT_TRUE(s.moreShown());
  s.showMore();
  EXPECT_EQ(s.shownRows().size(), 20u);
  s.showMore();
  EXPECT_EQ(s.shownRows().size(), 25u);
  EXPECT_FALSE(s.moreShown());
  // Spaces around the search and its case are ignored, but the words must match together: Party 12
  // has a 2 and is still left out, as it does not contain "party 2".
  s.searchEdited(QStringLiteral("  PARTY 2"));
  EXPECT_EQ(s.shownRows().size(), 6u);  // Party 2, 20..24, in the reply's order
  EXPECT_EQ(s.shownRows()[0].name, "Party 2");
  s.searchEdited(QStringLiteral("nobody"));
  EXPECT_TRUE(s.noMatch());
  EXPECT_FALSE(s.moreShown());
  s.searchEdited(QString());
  EXPECT_EQ(s.shownRows().size(), 10u) << "back to the first 10";

  s.chooseSide(QStringLiteral("payable"));
  EXPECT_EQ(rpc.calls.size(), 1u) << "the side in force reads nothing";
  // A new side is a new question, so it is read again, unlike the search and the paging, which
  // work on the rows already held.
  s.chooseSide(QStringLiteral("receivable"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 2 && s.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(rpc.calls[1].second["side"], "receivable");
  EXPECT_EQ(s.search(), "");

  // A party opens its evidence with the scope in force.
  run(s.openPartyFlow(s.shownRows()[1].key));
  ASSERT_EQ(rec.pushed.size(), 1u);
  EXPECT_EQ(rec.pushed[0].first, "partyBalanceEvidence");
  EXPECT_EQ(rec.pushed[0].second.value("side"), "receivable");
  PartyBalanceEvidenceScreenState e;
  e.setServices(rec.services());
  // The evidence opens from nothing but the pushed map, so this also shows that the map holds all
  // it needs: the scope, the party and the call.
  e.open(rec.pushed[0].second);  // as the page opens it
  ASSERT_TRUE(settles(e));
  EXPECT_TRUE(e.reconciled());
  EXPECT_EQ(e.ledgerName(), "Party 1");
  // The start comes from the evidence reply's detail_from and the end from the as-on date of the
  // scope.
  EXPECT_EQ(e.entriesLine(), "Entries: 01-Apr-2024 to 31-Mar-2025");
  EXPECT_EQ(e.storyState()->view(), "voucher");
  // The last call reached the same script, so the route passed on through the pushed map is the
  // one in use.
  EXPECT_EQ(rpc.calls.back().second["ledger_guid"], "p-1");
}

TEST(PartyBalanceState, RefusedRepliesAndUnreconciledEvidence) {
  // Read by reference when the evidence call arrives, so it must be set before the evidence state
  // is opened.
  Json evidence;
  Scripted rpc{[&evidence](const QString& name, const Json& p) {
    if (name == "getFinalPartyBalanceEvidence") return evidence;
    Json r = balancesReply(p, 3);
    // The rows and selections are good; the false flag alone must refuse the reply and leave the
    // state without one.
    r["ok"] = false;
    return r;
  }};
  PartyBalanceQuestionScreenState s;
  s.setShown(true);
  s.open({QString::fromLatin1(kCo), QStringLiteral("20250331"), QStringLiteral("creditor.debit_balances"), QStringLiteral("payable")},
         QStringLiteral("Sahyadri"), rpc.route());
  ASSERT_TRUE(settles(s));
  EXPECT_EQ(s.errorText(), "These balances could not be read.");
  EXPECT_FALSE(s.hasReply());
  EXPECT_FALSE(rpc.calls[0].second.contains("side"));

  const Json sel{{"company_guid", kCo}, {"as_on", "20250331"}, {"question_id", "creditor.debit_balances"}, {"ledger_guid", "p-1"}};
  // Each reply gets its own state, so nothing carries over from the one before. It lives on the
  // heap so that it can be returned and looked at after it has settled.
  const auto openEvidence = [&](Json reply) {
    evidence = std::move(reply);
    auto e = std::make_unique<PartyBalanceEvidenceScreenState>();
    e->setShown(true);
    e->open({QString::fromLatin1(kCo), QStringLiteral("20250331"), QStringLiteral("creditor.debit_balances"), QStringLiteral("payable")},
            QStringLiteral("Sahyadri"), party(1), rpc.route());
    EXPECT_TRUE(settles(*e));
    return e;
  };
  auto un = openEvidence(Json{{"selections", sel}, {"state", "unavailable"}});
  EXPECT_EQ(un->unavailableText(), "This balance evidence is unavailable.");
  auto unreconciled = openEvidence(Json{{"selections", sel}, {"state", "available"},
                                        {"parent_row", {{"company_guid", kCo}, {"ledger_guid", "p-1"}}},
                                        {"ledger", {{"reconciled", false}}}});
  // Unreconciled evidence is a successful read that the screen must describe in its own way, not
  // an error to retry.
  EXPECT_EQ(unreconciled->status(), ScreenState::Status::Loaded);
  EXPECT_FALSE(unreconciled->reconciled());
  // The selections name p-1 but the row is of p-9, so the whole evidence is refused.
  auto other = openEvidence(Json{{"selections", sel}, {"state", "available"},
                                 {"parent_row", {{"company_guid", kCo}, {"ledger_guid", "p-9"}}}});
  EXPECT_EQ(other->errorText(), "The balance evidence could not be read.");
}

// ---- buying and payments ---------------------------------------------------------------------------------

Json billRow(int i) {
  // Key, voucher and number all carry the same index, so a row shows at once which bill it is: row
  // 13 is B13, v13 and S/13.
  return Json{{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"invoice_key", "B" + std::to_string(i)},
              {"voucher_guid", "v" + std::to_string(i)}, {"voucher_number", "S/" + std::to_string(i)},
              {"invoice_date_ymd", "20250105"}, {"remaining_principal", "100.00"}};
}

Json activityReply(const Json& p, int total, bool failPage = false) {
  // When no day is sent, the script picks 20250331, as a server choosing its own day would, and
  // uses it in every section.
  const std::string day = p.contains("as_on_date") ? p["as_on_date"].get<std::string>() : "20250331";
  const qint64 offset = p["offset"].get<qint64>();
  Json rows = Json::array();
  // Pages of ten: with 14 bills, offset 0 gives bills 0 to 9 and offset 10 gives 10 to 13.
  for (qint64 i = offset; i < total && i < offset + 10; ++i) rows.push_back(billRow(int(i)));
  const Json sel{{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"from_date", "20240401"}, {"to_date", day}};
  // A failing page claims an offset one too high, so the call itself succeeds and it is the check
  // of the reply that refuses it.
  Json paging{{"offset", failPage ? offset + 1 : offset}, {"limit", 10}, {"has_more", offset + 10 < total}};
  // Left out on the last page, where has_more is false as well, so both signs agree that the list
  // is at its end.
  if (offset + 10 < total) paging["next_offset"] = offset + 10;
  return Json{{"question_id", "customer.buying_payment_activity"}, {"company_guid", kCo}, {"ledger_guid", "c-1"},
              {"as_on_date", day}, {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}},
              {"state", "available"}, {"latest_book_date", "20250330"},
              {"last_sale", {{"company_guid", kCo}, {"customer_ledger_guid", "c-1"}, {"as_on", day}, {"state", "available"},
                             {"bill", {{"ymd", "20250302"}, {"voucher_number", "S/9"}, {"voucher_guid", "v9"}}}}},
              {"last_receipt", {{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"as_on", day}, {"state", "no_money"}}},
              {"closing", {{"state", "available"}, {"display_amount", "1400.00"}, {"direction", "Dr"}, {"selections", sel}}},
              {"bills", {{"state", "available"}, {"mode", "bill"}, {"selections", sel}, {"rows", rows}, {"paging", paging}}}};
}

TEST(BuyingPaymentsState, PagesDatesAndDoors) {
  int total = 14;
  bool failPage = false;
  // Only later pages can fail; the first, at offset 0, is always good, so the failure is met with
  // bills already on screen.
  Scripted rpc{[&](const QString&, const Json& p) { return activityReply(p, total, failPage && p["offset"] != 0); }};
  Recorded rec;
  CustomerBuyingPaymentsScreenState s;
  s.setServices(rec.services());
  s.setShown(true);
  s.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("c-1"), QStringLiteral("RAVI"), std::nullopt, rpc.route());
  ASSERT_TRUE(settles(s));
  EXPECT_FALSE(rpc.calls[0].second.contains("as_on_date"));
  EXPECT_EQ(s.asOn(), "20250331") << "the reply's day is taken";
  EXPECT_EQ(s.closingLabel(), "Still to receive");
  EXPECT_EQ(s.saleValue(), "2 Mar 2025");
  EXPECT_EQ(s.receiptValue(), "No receipt found");
  // There is no receipt to open, but the line still reacts to a tap, because the tap explains what
  // was searched.
  EXPECT_TRUE(s.receiptTappable());
  EXPECT_EQ(s.latestEntryLine(), "Latest company entry: 30 Mar 2025. Newer unsynced entries may change this answer.");
  EXPECT_EQ(s.billRows().size(), 10u);
  EXPECT_EQ(s.moreLabel(), "Load more bills");

  failPage = true;
  // The failed page must not move the paging on: the next try asks for offset 10 again, and only
  // then are bills 10 to 13 added.
  run(s.loadMoreFlow());
  EXPECT_EQ(s.billRows().size(), 10u) << "a failed page keeps the first";
  EXPECT_EQ(s.moreLabel(), "Could not load more bills. Retry");
  failPage = false;
  run(s.loadMoreFlow());
  ASSERT_EQ(s.billRows().size(), 14u);
  EXPECT_EQ(s.billRows()[13].number, "S/13");
  EXPECT_EQ(s.moreLabel(), "");
  // The first request had no day. Later pages must send the day taken from the reply, or the pages
  // could come from different days.
  EXPECT_EQ(rpc.calls.back().second["as_on_date"], "20250331");
  EXPECT_EQ(rpc.calls.back().second["offset"], 10);

  // The receipt note; the sale; a bill's journey with the call.
  run(s.openReceiptFlow());
  ASSERT_EQ(rec.notes.size(), 1u);
  EXPECT_EQ(rec.notes[0].first, "Receipt history");
  EXPECT_TRUE(rec.notes[0].second.startsWith(
      "No cash or bank receipt from this customer was found in the available synced books on or before 31 Mar 2025."));
  s.openSale();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.pushed.size() == 1; }, 2000));
  EXPECT_EQ(rec.pushed[0].first, "salesBillSnapshot");
  // Bill 12 came with the second page, so the lookup by key has to cover the added rows too.
  s.openBill(s.billRows()[12].key);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.pushed.size() == 2; }, 2000));
  EXPECT_EQ(rec.pushed[1].first, "customerBillJourney");
  EXPECT_EQ(rec.pushed[1].second.value("invoiceKey"), "B12");
  // The start of the period comes from the selections in the bills section of the reply; the
  // screen was never given one.
  EXPECT_EQ(rec.pushed[1].second.value("fromDate"), "20240401");

  // Another day starts again at offset 0 with its first page only.
  total = 4;
  rec.day = QStringLiteral("20241231");
  run(s.changeDateFlow());
  // Loaded was already true before the change, so the wait also asks for the four rows of the new
  // day, which replace the fourteen and are not added to them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded && s.billRows().size() == 4; }, 5000));
  EXPECT_EQ(rpc.calls.back().second["offset"], 0);
  EXPECT_EQ(rpc.calls.back().second["as_on_date"], "20241231");
}

TEST(BuyingPaymentsState, RepeatedPagesLedgerModeAndUnavailable) {
  // Empty until the first assignment below, so it has to be set before a screen is opened. The
  // script holds it by reference and serves all the screens in turn.
  std::function<Json(const Json&)> answer;
  Scripted rpc{[&](const QString&, const Json& p) { return answer(p); }};
  // The server sends the first page again as the second: nothing is counted twice.
  answer = [](const Json& p) {
    // Always builds bills 0 to 9 of 20, whatever was asked. The next line then puts in the asked
    // offset, so the page passes the offset check and only its repeated rows are wrong.
    Json r = activityReply(Json{{"as_on_date", "20250331"}, {"offset", 0}}, 20);
    r["bills"]["paging"]["offset"] = p["offset"];
    return r;
  };
  CustomerBuyingPaymentsScreenState s;
  s.setShown(true);
  s.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("c-1"), QStringLiteral("RAVI"), QStringLiteral("20250331"),
         rpc.route());
  ASSERT_TRUE(settles(s));
  run(s.loadMoreFlow());
  // Ten rows held and the same ten sent again leave ten, so the rows must be told apart by what
  // they are and not simply appended.
  EXPECT_EQ(s.billRows().size(), 10u);

  answer = [](const Json& p) {
    Json r = activityReply(p, 3);
    // In ledger mode the reply still has three bill rows, yet the screen gives a sentence in their
    // place and keeps the closing, here as a credit.
    r["bills"]["mode"] = "ledger";
    r["closing"]["direction"] = "Cr";
    // A day that cannot be read gives a fixed text and closes the door to the sale, although the
    // voucher's guid is still there.
    r["last_sale"]["bill"]["ymd"] = "2025-13-01x";
    return r;
  };
  CustomerBuyingPaymentsScreenState l;
  l.setShown(true);
  l.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("c-1"), QStringLiteral("RAVI"), QStringLiteral("20250331"),
         rpc.route());
  ASSERT_TRUE(settles(l));
  EXPECT_EQ(l.billsText(), "Bill-wise detail is unavailable. The ledger closing remains shown above.");
  EXPECT_EQ(l.closingLabel(), "Customer credit balance");
  EXPECT_EQ(l.saleValue(), "Date unavailable");
  EXPECT_FALSE(l.saleTappable());

  answer = [](const Json& p) {
    Json r = activityReply(p, 0);
    // The sections are absent, so the screen must not reach into them; the reason is shown as sent
    // and no label for more bills appears.
    for (const char* k : {"last_sale", "last_receipt", "closing", "bills"}) r.erase(k);
    r["state"] = "unavailable";
    r["reason"] = "Not a customer ledger.";
    return r;
  };
  CustomerBuyingPaymentsScreenState u;
  u.setShown(true);
  u.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("c-1"), QStringLiteral("RAVI"), QStringLiteral("20250331"),
         rpc.route());
  ASSERT_TRUE(settles(u));
  EXPECT_TRUE(u.unavailable());
  EXPECT_EQ(u.unavailableText(), "Not a customer ledger.");
  EXPECT_EQ(u.moreLabel(), "");

  answer = [](const Json& p) {
    Json r = activityReply(p, 3);
    // A day earlier than the one asked. Since the day was sent this time, the reply is refused
    // where the first screen test simply took the reply's day.
    r["as_on_date"] = "20250330";
    return r;
  };
  CustomerBuyingPaymentsScreenState f;
  f.setShown(true);
  f.open(QString::fromLatin1(kCo), QStringLiteral("Sahyadri"), QStringLiteral("c-1"), QStringLiteral("RAVI"), QStringLiteral("20250331"),
         rpc.route());
  ASSERT_TRUE(settles(f));
  EXPECT_EQ(f.errorText(), "Could not load this answer. Retry");
}

}  // namespace ledger_question_screens_test
