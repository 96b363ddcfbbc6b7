// Repeated payments: labels, titles and the card's record as tables; the page's states over scripted reads
// (partial answers, periods, cases three at a time, tabs, messages, the sheet, vouchers and their notice);
// the page offscreen, photographed.
#include "final/question_bank/cash_bank/repeated_payments_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace repeated_payments_cases_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;

// Checks the repeated payments question at three depths: the pure label and layout helpers, the
// screen state over scripted reads, and the drawn page. Answers are built inside out, vouchers
// into cases and cases into a whole answer, with guids numbered by position so a test can name any
// voucher it wants. The page fixture holds the answer, the failure flags and the picker's result,
// and its scripted route and recording services look at them at the moment of a call. A test
// therefore changes those members first and then asks the state to read, pick or open.
Json tagsOf() { return Json{{"basis", "same_day_repeats"}}; }
// The ledger name is in capitals so that the card's display case shows as a difference: "HDFC
// BANK" here is expected as "From Hdfc Bank" on the card.
Json payVoucher(const std::string& guid, const char* number = "P1", const char* type = "Payment") {
  return Json{{"voucher_guid", guid}, {"voucher_type", type}, {"voucher_number", number}, {"date", "20240510"}, {"amount", "500.00"},
              {"amount_differs_from_bank", false}, {"company_guid", kCompany}, {"ledger_guid", "g-s"},
              {"money_accounts", Json::array({Json{{"ledger_guid", "g-bank"}, {"ledger_name", "HDFC BANK"}}})}};
}
Json caseOf(int i, int payments = 2, bool receipts = true) {
  Json pays = Json::array();
  for (int p = 0; p < payments; ++p) pays.push_back(payVoucher("p" + std::to_string(i) + "-" + std::to_string(p)));
  // The receipt's number is a single blank, which makes its label take the "number not recorded"
  // form.
  Json c{{"case_id", "c" + std::to_string(i)}, {"ledger_guid", "g-s"}, {"ledger_name", "SHREE GANESH TRADERS"}, {"reason_label", "Same amount, same day"},
         {"review_note", "Check whether both were meant."}, {"date", "20240510"}, {"company_guid", kCompany}, {"amount_each", "500.00"},
         {"payments_total", payments == 2 ? "1000.00" : "1500.00"}, {"amount_label", "Payment amount"}, {"payment_count", payments},
         {"payments", pays}, {"receipt_count", receipts ? 1 : 0},
         {"receipts", receipts ? Json::array({payVoucher("r" + std::to_string(i), " ", "Receipt")}) : Json::array()}};
  // The note goes in only with a receipt; without one the key is absent, not empty.
  if (receipts) c["receipt_note"] = "Money came in from them the same day.";
  return c;
}
Json answerOf(int cases = 7, const char* state = "available") {
  Json list = Json::array();
  // Case 1 has three payments and case 2 has no receipt, so one answer holds both total labels and
  // a card without receipts.
  for (int i = 0; i < cases; ++i) list.push_back(caseOf(i, i == 1 ? 3 : 2, i != 2));
  // The field_info entries come in three shapes: an object with an info text, a plain string, and
  // an object with no info. The sheet's paragraphs are checked against these three further down.
  return Json{{"question_id", "cash_bank.repeated_payments.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}}},
              {"tags", tagsOf()},
              {"field_info", {{"amount_each", {{"info", "The amount paid each time."}}}, {"date", "The day of the payments."}, {"x", {{"other", 1}}}}},
              {"state", state},
              {"coverage_note", "Two vouchers of June are still being checked."},
              {"case_count", cases},
              {"cases", list},
              {"unallocated_vouchers", 0},
              {"unallocated", "0.00"},
              {"unusual", {{"state", "unassessed"}, {"message", "Unusual payments are not assessed yet."}}}};
}

TEST(RepeatedPaymentsCases, LabelsTitlesAndCards) {
  // The number is trimmed before it is joined to the type, and one made of blanks counts as
  // missing.
  EXPECT_EQ(repeated_payments::voucherLabel(payVoucher("a", " 142 ")), u"Payment 142"_s);
  EXPECT_EQ(repeated_payments::voucherLabel(payVoucher("a", "  ")), u"Payment · number not recorded"_s);
  // This wording gets a line break after "repeated"; the shorter wording below comes back
  // unchanged.
  EXPECT_EQ(repeated_payments::title(u"Same-day repeated payments to one party"_s), u"Same-day repeated\npayments to one party"_s);
  EXPECT_EQ(repeated_payments::title(u"Paid twice?"_s), u"Paid twice?"_s);
  // 290 is the narrowest width that keeps the pair in a row at normal text size. At scale 1.3 even
  // 600 is refused, so width alone does not decide.
  EXPECT_TRUE(repeated_payments::pairInRow(290, 1.0));
  EXPECT_FALSE(repeated_payments::pairInRow(289, 1.0));
  EXPECT_FALSE(repeated_payments::pairInRow(600, 1.3));
  // Stacking needs both a narrow page and large text: 299 at 1.0 and 400 at 1.3 stay side by side,
  // and 299 at 1.3 stacks.
  EXPECT_FALSE(repeated_payments::tabsStacked(299, 1.0));
  EXPECT_FALSE(repeated_payments::tabsStacked(400, 1.3));
  EXPECT_TRUE(repeated_payments::tabsStacked(299, 1.3));

  // Two payments "Both payments total", three "Payments total"; accounts under each payment unless the date line names one.
  QVariantMap two = repeated_payments::caseCard(caseOf(0));
  // The key is the case_id behind a fixed prefix; the page test finds the drawn card by the same
  // name.
  EXPECT_EQ(two.value(u"key"_s).toString(), u"repeated-case-c0"_s);
  EXPECT_EQ(two.value(u"totalLabel"_s).toString(), u"Both payments total"_s);
  // The expected text goes through the same money formatter as the card, so this line fixes which
  // amount is shown and its suffix, not the number format.
  EXPECT_EQ(two.value(u"each"_s).toString(), QbMoney::compact(500.0) + u" each"_s);
  EXPECT_EQ(two.value(u"countLine"_s).toString(), u"· 2 payments"_s);
  // The label "Payment amount" leaves the basis empty; "Ledger amount" further down is shown as it
  // is.
  EXPECT_EQ(two.value(u"basis"_s).toString(), QString());
  EXPECT_EQ(two.value(u"payments"_s).toList()[0].toMap().value(u"accounts"_s).toStringList(), QStringList{u"From Hdfc Bank"_s});
  EXPECT_EQ(two.value(u"receipts"_s).toList()[0].toMap().value(u"open"_s).toString(), u"Open Receipt · number not recorded"_s);
  EXPECT_EQ(two.value(u"receipts"_s).toList()[0].toMap().value(u"key"_s).toString(), u"repeated-receipt-r0"_s);
  EXPECT_EQ(repeated_payments::caseCard(caseOf(1, 3)).value(u"totalLabel"_s).toString(), u"Payments total"_s);
  Json from = caseOf(0);
  // An account named for the whole case moves into the date line, and the payments then list no
  // accounts of their own, so the name is not shown twice.
  from["money_accounts_display"] = "HDFC BANK";
  from["amount_label"] = "Ledger amount";
  const QVariantMap fromCard = repeated_payments::caseCard(from);
  EXPECT_TRUE(fromCard.value(u"dateLine"_s).toString().endsWith(u" · From Hdfc Bank"_s)) << fromCard.value(u"dateLine"_s).toString().toStdString();
  EXPECT_TRUE(fromCard.value(u"payments"_s).toList()[0].toMap().value(u"accounts"_s).toStringList().isEmpty());
  EXPECT_EQ(fromCard.value(u"basis"_s).toString(), u"Ledger amount"_s);
  // An empty display name counts as none: the date line must not end in a bare "From".
  from["money_accounts_display"] = "";
  EXPECT_FALSE(repeated_payments::caseCard(from).value(u"dateLine"_s).toString().contains(u"From"_s));
  // The bank's share: unavailable, paid, or neither.
  Json bank = caseOf(0, 2, false);
  // Both payments are flagged as differing from the bank, but the first has its bank share
  // unavailable and the second has 450.00 paid. The first gets a sentence in bankLine, the second
  // an amount in bankPaid with bankLine left empty.
  bank["payments"][0]["amount_differs_from_bank"] = true;
  bank["payments"][0]["bank_paid_state"] = "unavailable";
  bank["payments"][1]["amount_differs_from_bank"] = true;
  bank["payments"][1]["bank_paid_amount"] = "450.00";
  const QVariantList pays = repeated_payments::caseCard(bank).value(u"payments"_s).toList();
  EXPECT_EQ(pays[0].toMap().value(u"bankLine"_s).toString(), u"Bank share unavailable"_s);
  EXPECT_EQ(pays[1].toMap().value(u"bankPaid"_s).toString(), QbMoney::exactText(u"450.00"_s));
  EXPECT_EQ(pays[1].toMap().value(u"bankLine"_s).toString(), QString());
  EXPECT_TRUE(repeated_payments::caseCard(bank).value(u"receipts"_s).toList().isEmpty());
  // A payment that does not differ from the bank carries no bank amount.
  EXPECT_EQ(repeated_payments::caseCard(caseOf(0)).value(u"payments"_s).toList()[0].toMap().value(u"bankPaid"_s).toString(), QString());
}

struct RepeatedPaymentsPage : ::testing::Test {
  void SetUp() override {
    // Runs at each read, so whatever the test last put in the members is what the next reply
    // holds.
    rpc.answer = [this](const QString&, const Json& p) {
      // The flag is not cleared here: once set, each later read fails too.
      if (failNext) throw std::runtime_error("offline");
      // The reply is a copy, so writing the requested dates into it leaves the shared answer as
      // the test set it. The echo lets one answer serve any period a test picks.
      Json r = answer;
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      return r;
    };
  }
  // The vouchers opened (failing when `voucherFails`) and the picker's openings, kept on the page.
  class Recorded : public RepeatedPaymentsServices {
   public:
    // Keeps a reference to the fixture, so the services must not be used after the test's fixture
    // is gone.
    explicit Recorded(RepeatedPaymentsPage& page) : page_(page) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
      // Recorded before the failure is thrown, so a voucher that fails to open still counts as
      // asked for.
      page_.vouchers.push_back(r.voucherGuid);
      if (page_.voucherFails) throw std::runtime_error("voucher gone");
      co_return;
    }
    QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost*, FinalDatePickerInputs in) override {
      ++page_.pickerOpened;
      // Keeps the selection the picker was offered, so a test can see what the page held before
      // the change.
      page_.pickedFrom = in.initial;
      // An empty value stands for a picker dismissed without a choice.
      co_return page_.picked;
    }

   private:
    RepeatedPaymentsPage& page_;
  };
  // A new object for each caller, but they all write to this one fixture, so two states in a test
  // share the voucher list and flags.
  RepeatedPaymentsServicesPtr services() { return std::make_shared<Recorded>(*this); }
  RepeatedPaymentsScreenState::Inputs inputs(const char* from = "20240401", const char* to = "20240630") {
    // The fields are given by position, so their order has to match the order in which Inputs
    // declares them.
    return {u"cash_bank.repeated_payments.v1"_s, QString::fromLatin1(kCompany), u"SAHYADRI TRADING"_s, QString::fromLatin1(from),
            QString::fromLatin1(to), std::make_shared<const Json>(tagsOf()), route, u"Same-day repeated payments to one party"_s};
  }
  Json answer = answerOf();
  bool failNext = false, voucherFails = false;
  ScriptedRoute rpc;
  // Built from the member above it; members are initialized in the order they are declared, so rpc
  // has to stay first.
  CallRoutePtr route = rpc.route();
  std::vector<QString> vouchers;
  int pickerOpened = 0;
  FinalDateSelection pickedFrom;
  std::optional<FinalDateSelection> picked;
};

TEST_F(RepeatedPaymentsPage, CasesTabsPeriodsAndVouchers) {
  // Set before open, because the route takes its copy of the answer when the read happens.
  answer = answerOf(7, "partial");
  RepeatedPaymentsScreenState s;
  s.setServices(services());
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  // Partial as available: its note and its cases, three at a time.
  EXPECT_EQ(s.body(), RepeatedPaymentsScreenState::Body::Answer);
  EXPECT_EQ(s.coverageNote(), u"Two vouchers of June are still being checked."_s);
  EXPECT_EQ(s.periodLine(), u"01-Apr-2024 to 30-Jun-2024"_s);
  EXPECT_EQ(s.title(), u"Same-day repeated\npayments to one party"_s);
  // Seven cases arrive but three are shown; the steps below go 3, 6, 7, the last one stopping at
  // the end of the list.
  EXPECT_EQ(s.cases().size(), 3);
  EXPECT_TRUE(s.moreCases());
  s.showMoreCases();
  EXPECT_EQ(s.cases().size(), 6);
  // Tabs make no call and keep the cases shown.
  const size_t reads = rpc.calls.size();
  // The number of reads was noted just before, so the comparison below proves that neither
  // switching tabs nor showing more cases asked again.
  s.setUnusual(true);
  EXPECT_EQ(s.unusualMessage(), u"Unusual payments are not assessed yet."_s);
  s.setUnusual(false);
  EXPECT_EQ(s.cases().size(), 6);
  EXPECT_EQ(rpc.calls.size(), reads);
  s.showMoreCases();
  EXPECT_EQ(s.cases().size(), 7);
  EXPECT_FALSE(s.moreCases());
  // The same two days from the picker: no call; a dismissed picker: nothing; new days read and show 3 again.
  FinalDateSelection same;
  same.fromYmd = u"20240401"_s;
  same.toYmd = u"20240630"_s;
  same.label = u"This quarter"_s;
  // Stays in place for later openings of the picker until it is reset or replaced.
  picked = same;
  testing_support::run(s.changePeriodFlow());
  // The page was opened with bare dates, so the selection offered to the picker carries the label
  // "Custom range".
  EXPECT_EQ(pickedFrom.label, u"Custom range"_s);
  EXPECT_EQ(rpc.calls.size(), reads);
  // The label is taken over even though the dates are the same and nothing was read; the seven
  // cases stay shown.
  EXPECT_EQ(s.selection().label, u"This quarter"_s);
  EXPECT_EQ(s.cases().size(), 7);
  picked.reset();
  testing_support::run(s.changePeriodFlow());
  EXPECT_EQ(rpc.calls.size(), reads);
  FinalDateSelection day;
  // A single day as both ends, which also moves the period line from its range form to "10 May
  // 2024".
  day.fromYmd = day.toYmd = u"20240510"_s;
  picked = day;
  testing_support::run(s.changePeriodFlow());
  ASSERT_TRUE(settled(s));
  // Compared with the count from before the tabs, so the same-dates choice and the dismissed
  // picker added nothing and the new day added exactly one.
  EXPECT_EQ(rpc.calls.size(), reads + 1);
  EXPECT_EQ(s.periodLine(), u"10 May 2024"_s);
  EXPECT_EQ(s.cases().size(), 3);
  EXPECT_FALSE(s.unusual());

  // Vouchers: opened on the company; a failure while shown says so, after closing says nothing.
  s.openVoucher(u"p0-1"_s);
  // Opening runs as a task of its own, so the test waits for the record instead of checking at
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return vouchers.size() == 1; }, 2000));
  EXPECT_TRUE(s.snack().isEmpty());
  // Left on for the closed state below as well: its voucher fails too, which is what makes the
  // silence there mean something.
  voucherFails = true;
  s.openVoucher(u"p0-0"_s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.snack() == RepeatedPaymentsScreenState::kVoucherFailed; }, 2000));
  // A second state, because the first one is still needed open for the messages that follow.
  RepeatedPaymentsScreenState closed;
  closed.setServices(services());
  closed.setShown(true);
  closed.open(inputs("20240510", "20240510"));
  ASSERT_TRUE(settled(closed));
  closed.close();
  closed.openVoucher(u"p0-0"_s);
  // A notice that must not come gives no condition to wait on, so the loop runs for 50 ms to give
  // the failure time to arrive.
  QTest::qWait(50);
  EXPECT_TRUE(closed.snack().isEmpty());

  // The sheet's paragraphs; messages of answers that are not there; no cases; a failure.
  s.info();
  EXPECT_TRUE(s.infoOpen());
  // One paragraph for each field_info entry: the object's info, the plain string, and an empty
  // string for the entry that has no info.
  EXPECT_EQ(s.infoParagraphs(), (QStringList{u"The amount paid each time."_s, u"The day of the payments."_s, QString()}));
  // The right side is built in full before it is assigned, so it can still take the selections
  // from the old answer.
  answer = Json{{"question_id", "cash_bank.repeated_payments.v1"}, {"selections", answer["selections"]}, {"tags", tagsOf()},
                {"field_info", Json::object()}, {"state", "unavailable"}, {"message", "Books still syncing."}};
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), RepeatedPaymentsScreenState::Body::Message);
  EXPECT_EQ(s.messageText(), u"Books still syncing."_s);
  // With no message in the reply the page uses its own sentence for the dates.
  answer.erase("message");
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.messageText(), u"Payment information is unavailable for these dates."_s);
  answer = answerOf(0);
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.noCases());
  failNext = true;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), RepeatedPaymentsScreenState::Body::Failed);
  // The text is the page's own; the thrown "offline" does not reach it.
  EXPECT_EQ(s.errorText(), u"Payments could not load. Retry"_s);
}

TEST_F(RepeatedPaymentsPage, PageDrawn) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/RepeatedPaymentsScreen.qml"_s);
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    // The fixture lives through all the looks, so the list is emptied for the check below to count
    // this page's click alone.
    vouchers.clear();
    QmlHarness h;
    h.stepAnimations();
    // The last argument receives the page's state and puts the recording services in place, so a
    // click on a voucher is noted in the fixture.
    ASSERT_TRUE(h.load(view,
                       {{u"listingId"_s, u"cash_bank.repeated_payments.v1"_s}, {u"wording"_s, u"Same-day repeated payments to one party"_s},
                        {u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(tagsOf()))}, {u"companyGuid"_s, kCompany},
                        {u"companyName"_s, u"SAHYADRI TRADING & CO."_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s},
                        {u"call"_s, QVariant::fromValue(route)}},
                       size, [&](QObject* state) { static_cast<RepeatedPaymentsScreenState*>(state)->setServices(services()); }))
        << h.warnings().join('\n').toStdString();
    // Searches from the window's root on each call, so it sees what is shown now, after tabs and
    // layout have changed.
    const auto find = [&](const QString& name) { return firstShownNamed(h.window()->contentItem(), name); };
    ASSERT_TRUE(h.settleUntil([&] { return find(u"repeated-case-c0"_s) != nullptr; }));
    h.settleLayout();
    // The first three cases are drawn and the fourth is not, the same step of three as in the
    // state test.
    EXPECT_TRUE(find(u"repeated-case-c2"_s) && !find(u"repeated-case-c3"_s));
    EXPECT_TRUE(find(u"repeated-load-more"_s));
    const QString tag = lookTag(dark, scale, size);
    h.savePng(u"repeated_payments_"_s + tag);
    QQuickItem* pay = find(u"repeated-voucher-p0-0"_s);
    ASSERT_TRUE(pay);
    // The click goes 20 from the row's left edge at half its height, turned into window
    // coordinates.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, pay->mapToScene(QPointF(20, pay->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return vouchers.size() == 1; }, 2000));
    QQuickItem* unusual = find(u"repeated-tab-Unusual"_s);
    ASSERT_TRUE(unusual);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, unusual->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return find(u"repeatedUnusual"_s) != nullptr; }));
    // The Unusual tab takes the place of the cases, so the first card must no longer be found.
    EXPECT_FALSE(find(u"repeated-case-c0"_s));
    if (size.width() == 390) h.savePng(u"repeated_payments_unusual_"_s + tag);
    auto* state = h.root()->property("screenState").value<QObject*>();
    // Back to the cases before the sheet opens, so the picture shows the sheet over them. Property
    // and method are reached by name, so renaming them breaks this test when it runs, not when it
    // is built.
    state->setProperty("unusual", false);
    QMetaObject::invokeMethod(state, "info");
    h.settleLayout();
    h.savePng(u"repeated_payments_info_"_s + tag);
    // A single QML warning during the look fails the test, with the warnings as its message.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness and font scale belong to the whole process, so they are put back for the tests that
  // run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace repeated_payments_cases_test
