// Payment speed over a scripted route: the small texts and readers, the card's lines, each reply check with its
// case, the request and what a reply changes, the views' choices and the pages they open, the overdue card's
// texts, the sample sheet, the overdue bills' entries, and a row's voucher opening with its B4 fallback.
#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/customer_analysis/kit/customer_payment_speed_concern.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "core/errors.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payment_speed_test {

using testing_support::run;
namespace ps = payment_speed;
namespace psc = payment_speed_concern;

// Runs a nested event loop in steps of 10 ms until `busy` turns false, so timers and queued work
// can proceed. The default of 3000 ms gives 300 steps. Running out of time is not reported: the
// function just returns, and the caller's next check has to notice it. When `busy` is false at the
// start it returns at once.
void waitWhile(const std::function<bool()>& busy, int ms = 3000) {
  QEventLoop loop;
  for (int i = 0; i < ms / 10 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

Json scopeOf(const std::string& to = "20250331", const std::string& ledger = "led-1") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"from_date", "20240401"}, {"to_date", to}};
}

// Builds a row whose parts agree with each other: the journey repeats the row's voucher, day and
// scope, so a test can break one of them alone. Bill 10 gets voucher v10, the day 20250102 (10 % 9
// + 1 = 2), 20 weighted days and an amount of 11000. `to` moves the scope's last day but not the
// bill date.
Json bill(int i, const std::string& to = "20250331") {
  const std::string guid = "v" + std::to_string(i), date = "2025010" + std::to_string(i % 9 + 1);
  return Json{{"voucher_guid", guid}, {"reference", "SB/" + std::to_string(i)}, {"bill_date", date},
              {"weighted_days", 10 + i}, {"original_amount", 1000 * (i + 1)}, {"voucher_scope", scopeOf(to)},
              {"journey", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", guid},
                           {"invoice_date_ymd", date}, {"voucher_scope", scopeOf(to)}}}};
}

// Answers for the ledger, the period and the sample that were asked for, so the reply stays valid
// after a change of date or size. The medians and the two groups' date ranges are fixed; one range
// lies within a year and the other crosses the New Year, which covers both ways of writing a
// range.
Json answer(const Json& q) {
  const std::string to = q["to_date"];
  // A request without sample_size is answered with 5. The state then takes that size over and
  // sends it in later requests.
  const std::int64_t n = q.value("sample_size", 5);
  Json earlier = Json::array(), recent = Json::array();
  for (int i = 0; i < n; ++i) {
    earlier.push_back(bill(i, to));
    // Recent bills are numbered from 10, so with the sizes used here no voucher occurs in both
    // groups: size 5 gives v0 to v4 and v10 to v14. The overdue bill is v30.
    recent.push_back(bill(10 + i, to));
  }
  return Json{{"page_id", "customer.payment_speed"}, {"question_id", "customer.payment_speed"},
              {"selections", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]},
                              {"from_date", q["from_date"]}, {"to_date", to}}},
              {"request_selections", {{"from_date", q["from_date"]}, {"to_date", q["to_date"]}}},
              {"as_on", to}, {"as_on_note", "End of the day"}, {"state", "available"}, {"customer", " Apex Traders "},
              {"sample_size", n}, {"sample_min", 3}, {"sample_max", 8}, {"threshold_days", 3},
              {"field_info", {{"median_days", "The middle bill's days."}}},
              {"earlier", {{"median_days", 12}, {"from_date", "20250105"}, {"to_date", "20250320"}, {"invoices", earlier}}},
              {"recent", {{"median_days", 20.5}, {"from_date", "20241220"}, {"to_date", "20250105"}, {"invoices", recent}}},
              {"closing_balance", 2500},
              {"velmora", {{"headline", "Paying 8 days slower"}, {"earlier_fraction", 0.5}, {"recent_fraction", 1}}},
              {"overdue", {{"state", "available"}, {"amount", 1500}, {"basis_label", "Bill terms"},
                           {"bills", Json::array({bill(30, to)})}, {"field_info", {{"amount", "Past due."}}}}}};
}

struct Opened {
  QString id;
  QVariantMap properties;
};

// Holds what the scripted services and the route record, so a test compares plain lists.
// GoogleTest builds a new fixture per test, so the lists and counters start empty. `services` and
// the route point back at the fixture and must not be used after it.
class PaymentSpeedScreen : public ::testing::Test {
 protected:
  // The pickers give `picked` and `date`; pages, sheets and notices are recorded; no voucher opens.
  class Scripted : public PaymentSpeedServices {
   public:
    explicit Scripted(PaymentSpeedScreen* t) : t_(t) {}
    QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
      // Counted before the answer is given, so a test can wait for the picker to have been asked
      // even when the answer changes nothing.
      ++t_->picks;
      co_return t_->picked;
    }
    QCoro::Task<std::optional<QString>> chooseDate(DialogHost*, QString) override { co_return t_->date; }
    void open(QString id, QVariantMap p) override { t_->opened.push_back({id, p}); }
    void information(DialogHost*, QString title, QString basis, Json fields, QString footer) override {
      // The footer is stored before the fields, unlike the parameter order: index 1 is the basis,
      // 2 the footer and 3 the fields as JSON text.
      t_->sheets.push_back({title, basis, footer, json::toQString(fields.dump())});
    }
    void notice(QObject*, QString text) override { t_->notices << text; }
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString, Json, CallRoutePtr,
                                  std::function<bool()>) override {
      co_return;
    }

   private:
    PaymentSpeedScreen* t_;
  };
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      calls.push_back({name, q});
      // Each reply is built from its own request and bent afterwards, so a bend stays in force for
      // later reads until a test replaces it.
      Json r = answer(q);
      if (bend) bend(r);
      co_return r;
    });
  }
  // Without `sample` the request carries no sample_size at all. The customer name has blanks
  // around it, so a name that is shown untrimmed would be noticed.
  void start(CustomerPaymentSpeedState& s, QString ledger = u"led-1"_qs, std::optional<qint64> sample = std::nullopt,
             bool change = false) {
    s.setServices(services);
    CustomerPaymentSpeedState::Inputs in;
    in.companyGuid = u"co-1"_qs;
    in.companyName = u"Sahyadri"_qs;
    in.fromDate = u"20240401"_qs;
    in.toDate = u"20250331"_qs;
    in.ledgerGuid = ledger;
    in.customerName = u" Apex "_qs;
    in.rpc = route();
    in.changeView = change;
    in.sampleSize = sample;
    s.setInputs(in);
    // Returns once the phase has left Loading, whether the read succeeded, was refused or never
    // began because there is no customer. The caller has to check which one it was.
    waitWhile([&] { return s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  }
  std::shared_ptr<Scripted> services = std::make_shared<Scripted>(this);
  std::function<void(Json&)> bend;
  std::vector<std::pair<QString, Json>> calls;
  std::vector<Opened> opened;
  std::vector<QStringList> sheets;
  std::optional<QVariantMap> picked;
  std::optional<QString> date;
  QStringList notices;
  int picks = 0;
};

TEST(PaymentSpeedTexts, ReadersAndSmallTexts) {
  // The cases are written as JSON text because the readers treat a number and a text differently:
  // the number 4.5 is rounded to 5, while the text "5.0" counts as unknown.
  const auto j = [](const char* text) { return Json::parse(text); };
  // _integer: halves away from zero; a text only when whole.
  for (const auto& [value, expected] : std::vector<std::pair<Json, std::optional<qint64>>>{
           {j("\"5.0\""), std::nullopt}, {j("4.5"), 5}, {j("-4.5"), -5}, {j("\"7\""), 7}, {j("null"), std::nullopt},
           {j("\"x\""), std::nullopt}})
    EXPECT_EQ(ps::integer(&value), expected) << value.dump();
  // _date: a day that does not exist is unknown; hyphens are not eight digits.
  for (const auto& [value, shortForm, expected] : std::vector<std::tuple<Json, bool, QString>>{
           {j("\"20250231\""), false, u"—"_qs}, {j("\"2025-03-05\""), false, u"—"_qs}, {j("\"20250305\""), true, u"5 Mar"_qs},
           {j("\"20250305\""), false, u"5 Mar 2025"_qs}, {j("20250305"), false, u"5 Mar 2025"_qs}, {j("\"\""), false, u"—"_qs}})
    EXPECT_EQ(ps::date(&value, shortForm), expected) << value.dump();
  // Within one year the first day drops its year; across two years both days keep theirs. With one
  // end missing the whole range becomes a dash, not half a range.
  EXPECT_EQ(ps::range(j(R"({"from_date":"20250105","to_date":"20250320"})")), u"5 Jan – 20 Mar 2025"_qs);
  EXPECT_EQ(ps::range(j(R"({"from_date":"20241220","to_date":"20250105"})")), u"20 Dec 2024 – 5 Jan 2025"_qs);
  EXPECT_EQ(ps::range(j(R"({"from_date":"20241220"})")), u"—"_qs);
  // Whole days show no decimals and other values show two, so 12.5 reads 12.50 and the text
  // "3.456" reads 3.46. A text that is no number gives a dash.
  for (const auto& [value, expected] : std::vector<std::pair<Json, QString>>{
           {j("12"), u"12"_qs}, {j("12.5"), u"12.50"_qs}, {j("\"abc\""), u"—"_qs}, {j("\"3.456\""), u"3.46"_qs}})
    EXPECT_EQ(ps::paymentDays(&value), expected) << value.dump();
  // A reference that begins with ENTRY: is not shown to the user, so the voucher number takes its
  // place. A proper reference wins over the voucher number, as SB/9 does below, and with neither
  // the label is the bare "Sales bill".
  EXPECT_EQ(ps::paymentBillLabel(j(R"({"reference":"ENTRY:123","voucher_number":"S/45"})")), u"Sales bill S/45"_qs);
  EXPECT_EQ(ps::paymentBillLabel(j(R"({"reference":" "})")), u"Sales bill"_qs);
  EXPECT_EQ(ps::paymentBillLabel(j(R"({"reference":" SB/9 ","voucher_number":"S/45"})")), u"SB/9"_qs);
  // A row without a voucher still needs a key of its own, so one is made from the reference and
  // the bill date. In the last case origin_date stands in for the bill date, and the absent
  // reference leaves two hyphens in a row.
  EXPECT_EQ(ps::rowKey(j(R"({"reference":"OB-7","bill_date":"20240401"})")), u"opening-OB-7-20240401"_qs);
  EXPECT_EQ(ps::rowKey(j(R"({"voucher_guid":" g1 ","reference":"OB-7"})")), u"g1"_qs);
  EXPECT_EQ(ps::rowKey(j(R"({"origin_date":"20240402"})")), u"opening--20240402"_qs);
  // _maps keeps a non-map item as an empty record.
  const Json list = j(R"([{"a":1}, 3, null])");
  ASSERT_EQ(ps::maps(&list).size(), 3u);
  // The 3 becomes an empty record and keeps its place, so positions in the result still match
  // those in the reply.
  EXPECT_TRUE(ps::maps(&list)[1].empty());
}

TEST(PaymentSpeedTexts, TheCardsLines) {
  const auto j = [](const char* text) { return Json::parse(text); };
  // The reply's own headline wins over the nested one. A headline of blanks counts as none and
  // gives the fallback sentence.
  EXPECT_EQ(psc::headline(j(R"({"headline":"Slower","velmora":{}})")), u"Slower"_qs);
  EXPECT_EQ(psc::headline(j(R"({"velmora":{"headline":" "}})")), u"Comparison unavailable"_qs);
  const auto g = psc::groups(j(R"({"sample_size":5,"earlier":{"median_days":"12.5"},"recent":{"median_days":12},
                                   "velmora":{"earlier_fraction":0.5,"recent_fraction":"abc"}})"));
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].label, u"Earlier 5 bills"_qs);
  EXPECT_EQ(g[1].label, u"Recent 5 bills"_qs);
  // The card writes 12.5 with one decimal, while paymentDays above writes 12.50. The median may
  // come as a text or as a number.
  EXPECT_EQ(g[0].figure, u"12.5 days"_qs);
  EXPECT_EQ(g[1].figure, u"12 days"_qs);
  EXPECT_EQ(g[0].fraction, 0.5);
  EXPECT_FALSE(g[1].fraction) << "a fraction that is no number draws no bar";
  // A group that is a number where a record belongs must give a dash and not throw.
  EXPECT_EQ(psc::groups(j(R"({"earlier":3})"))[0].figure, u"— days"_qs);
  // Fractions are held to 0..1.
  for (const auto& [v, expected] : std::vector<std::pair<Json, std::optional<double>>>{
           {j("1.7"), 1.0}, {j("-0.2"), 0.0}, {j("\"0.25\""), 0.25}, {j("null"), std::nullopt}})
    EXPECT_EQ(psc::fraction(&v), expected) << v.dump();
  // Labels may be numbers or texts and both end up as text. Anything but a list gives no labels.
  EXPECT_EQ(psc::axisLabels(j(R"({"velmora":{"axis_labels":[0,"30 days"]}})")), (QStringList{u"0"_qs, u"30 days"_qs}));
  EXPECT_TRUE(psc::axisLabels(j(R"({"velmora":{"axis_labels":"x"}})")).isEmpty());
  // The limit itself does not count: at a text scale of 1.3 the figures stay where they are, and
  // just above it they move under.
  EXPECT_FALSE(psc::figuresUnder(1.3));
  EXPECT_TRUE(psc::figuresUnder(1.31));
}

TEST_F(PaymentSpeedScreen, EachReplyCheckWithItsCase) {
  // `sentence` is the exact text of the expected error. `sample` is the size the caller asked for;
  // left unset, no size is demanded.
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
    QString sentence;  // empty: accepted
    std::optional<qint64> sample = std::nullopt;
  };
  // Several cases come in pairs that mark a border. A request_selections holding to_date alone is
  // refused but an empty one passes; a wrong sample size is refused but passes when the state is
  // unavailable; an empty journey passes but one with another day does not.
  const std::vector<Case> cases = {
      {"page", [](Json& r) { r["page_id"] = "customer.vouchers"; }, u"Payment speed belongs to another customer"_qs},
      {"question", [](Json& r) { r.erase("question_id"); }, u"Payment speed belongs to another customer"_qs},
      {"ledger", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }, u"Payment speed belongs to another customer"_qs},
      {"request only to_date", [](Json& r) { r["request_selections"] = {{"to_date", "20250331"}}; },
       u"Payment speed belongs to another date"_qs},
      {"request empty", [](Json& r) { r["request_selections"] = Json::object(); }, {}},
      {"as_on later", [](Json& r) { r["as_on"] = "20250401"; r["selections"]["to_date"] = "20250401"; },
       u"Payment date is outside the selected cut"_qs},
      {"to_date differs", [](Json& r) { r["selections"]["to_date"] = "20250330"; }, u"Payment date is outside the selected cut"_qs},
      {"another sample", [](Json& r) { r["sample_size"] = 6; }, u"Payment speed belongs to another sample"_qs, 5},
      {"unavailable, another sample", [](Json& r) { r["sample_size"] = 6; r["state"] = "unavailable"; }, {}, 5},
      {"row of another ledger", [](Json& r) { r["recent"]["invoices"][1]["voucher_scope"]["ledger_guid"] = "led-2"; },
       u"Bill belongs to another scope"_qs},
      {"row without as_on", [](Json& r) { r.erase("as_on"); }, u"Bill belongs to another scope"_qs},
      {"no as_on anywhere", [](Json& r) {
         // A row's to_date is compared with the reply's as_on. Taking as_on away alone is refused
         // in the case before; here it goes from the rows too, and absent on both sides counts as
         // equal. The journeys keep their own to_date, which does not matter to the result.
         r.erase("as_on");
         for (const char* g : {"earlier", "recent"})
           for (Json& b : r[g]["invoices"]) b["voucher_scope"].erase("to_date");
         for (Json& b : r["overdue"]["bills"]) b["voucher_scope"].erase("to_date");
       }, {}},
      {"empty journey", [](Json& r) { r["earlier"]["invoices"][0]["journey"] = Json::object(); }, {}},
      {"journey of another day", [](Json& r) { r["earlier"]["invoices"][0]["journey"]["invoice_date_ymd"] = "20240101"; },
       u"Journey belongs to another bill"_qs},
      {"overdue bill of another customer", [](Json& r) { r["overdue"]["bills"][0]["voucher_scope"]["ledger_guid"] = "led-9"; },
       u"Bill belongs to another scope"_qs},
      {"overdue journey of another voucher", [](Json& r) { r["overdue"]["bills"][0]["journey"]["voucher_guid"] = "x"; },
       u"Journey belongs to another bill"_qs},
  };
  const Json q{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
               {"sample_size", 5}};
  for (const Case& c : cases) {
    // A fresh reply per case, so the change made by one bend cannot reach the next.
    Json r = answer(q);
    c.bend(r);
    try {
      // checkReply reports a refusal by throwing. Reaching the next line means the reply was
      // accepted, which is right just for cases with an empty sentence.
      ps::checkReply(r, {u"co-1"_qs, u"led-1"_qs, u"20240401"_qs, u"20250331"_qs, c.sample});
      EXPECT_TRUE(c.sentence.isEmpty()) << c.name << " was accepted";
    } catch (const FormatError& e) {
      // This also catches an accepted case that throws, since its sentence is empty and the
      // error's text is not.
      EXPECT_EQ(QString::fromUtf8(e.what()), c.sentence) << c.name;
    }
  }
  // A refused reply fails the screen and shows nothing of it; Try again reads again.
  bend = [](Json& r) { r["recent"]["invoices"][0]["journey"]["ledger_guid"] = "led-2"; };
  CustomerPaymentSpeedState s;
  start(s);
  EXPECT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::Failed);
  EXPECT_FALSE(s.reply());
  EXPECT_TRUE(s.billList().empty());
  // The bend has to go before the retry, or the second reply would be refused like the first.
  bend = nullptr;
  s.retry();
  waitWhile([&] { return s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  EXPECT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::Available);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PaymentSpeedScreen, TheRequestAndWhatAReplyChanges) {
  CustomerPaymentSpeedState s;
  start(s, u"led-1"_qs, 4);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, u"getFinalCustomerPaymentSpeed"_qs);
  // The dumped text fixes the order of the keys as well as their values, and shows that nothing
  // else is sent.
  EXPECT_EQ(calls[0].second.dump(),
            R"({"company_guid":"co-1","ledger_guid":"led-1","from_date":"20240401","to_date":"20250331","sample_size":4})");
  // The reply's name, trimmed, takes the place of the " Apex " that was handed in.
  EXPECT_EQ(s.customerName(), u"Apex Traders"_qs);
  EXPECT_EQ(s.identity().sampleText, u"4 + 4 bills"_qs);
  EXPECT_EQ(s.identity().dateText, u"31 Mar 2025"_qs);
  EXPECT_EQ(s.identity().asOnNote, u"As on · End of the day"_qs);
  // An unavailable answer with another sample is accepted and its size taken.
  bend = [](Json& r) {
    r["state"] = "unavailable";
    r["sample_size"] = 6;
    // The standard answer has no reason, and erasing an absent key does nothing. The line makes
    // plain that the fallback sentence below is shown because no reason came.
    r.erase("reason");
    r.erase("overdue");
  };
  s.retry();
  waitWhile([&] { return s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  EXPECT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::Unavailable);
  // The state asked for 4 and was told 6. An available reply would be refused for that; an
  // unavailable one is accepted and sets the size.
  EXPECT_EQ(s.sampleSize(), 6);
  EXPECT_EQ(s.reasonText(), u"This report is unavailable."_qs);
  EXPECT_FALSE(s.overdueShown());
  // Without sample_size the identity reads 3 + 3; sample_max 2 disables the sample button.
  bend = [](Json& r) {
    r.erase("sample_size");
    r["sample_max"] = 2;
  };
  s.retry();
  waitWhile([&] { return s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  // The 6 taken from the answer before does not carry over into this text once a reply comes
  // without a size.
  EXPECT_EQ(s.identity().sampleText, u"3 + 3 bills"_qs);
  // sample_max 2 lies below sample_min 3, so there is no size to choose and the button is off.
  EXPECT_FALSE(s.identity().sampleEnabled);
}

TEST_F(PaymentSpeedScreen, WithoutACustomerThePickerComesFirst) {
  CustomerPaymentSpeedState s;
  // The picker does return a customer here, but with a ledger_guid of blanks, which must be
  // treated like no choice.
  picked = QVariantMap{{u"ledger_guid"_qs, u"  "_qs}, {u"customer"_qs, u"Blank"_qs}};
  start(s, u" "_qs);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::NoCustomer);
  s.startPicking();
  // startPicking gives nothing to wait on, so the test waits for the picker's counter instead.
  waitWhile([&] { return picks == 0; });
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(calls.empty()) << "a blank ledger GUID changes nothing";
  EXPECT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::NoCustomer);
  picked = QVariantMap{{u"ledger_guid"_qs, u"led-2"_qs}, {u"customer"_qs, u" Bharat "_qs}};
  s.chooseCustomer();
  // Both conditions are needed. Right after chooseCustomer the phase may still be NoCustomer, so
  // waiting for the end of Loading alone could stop before the request has gone out.
  waitWhile([&] { return calls.empty() || s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].second["ledger_guid"], "led-2");
  // With no size chosen the key is left out, so the size is the server's to decide.
  EXPECT_FALSE(calls[0].second.contains("sample_size"));
}

TEST_F(PaymentSpeedScreen, ChipsDateSampleAndThePagesItOpens) {
  CustomerPaymentSpeedState s;
  start(s, u"led-1"_qs, std::nullopt, true);
  ASSERT_EQ(s.phase(), CustomerPaymentSpeedState::Phase::Available);
  EXPECT_EQ(s.group().recentChip, u"Recent 5"_qs);
  EXPECT_EQ(s.group().typical, u"20.5 days"_qs);
  EXPECT_EQ(s.group().range, u"20 Dec 2024 – 5 Jan 2025"_qs);
  ASSERT_EQ(s.billList().size(), 5u);
  EXPECT_EQ(s.billList()[0].key, u"v10"_qs);
  // Bill 10 has 10 + 10 = 20 weighted days.
  EXPECT_EQ(s.billList()[0].days, u"20 days"_qs);
  s.chooseGroup(u"earlier"_qs);
  EXPECT_EQ(calls.size(), 1u) << "a chip re-renders without a call";
  EXPECT_EQ(s.billList()[0].key, u"v0"_qs);
  EXPECT_EQ(s.group().typical, u"12 days"_qs);
  // A bill with a journey opens the bill journey; one without, the bill detail.
  s.openBill(u"v0"_qs);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::billJourney);
  // The journey opens for the day of the reply on screen.
  EXPECT_EQ(opened[0].properties.value(u"asOn"_qs).toString(), u"20250331"_qs);
  EXPECT_TRUE(opened[0].properties.value(u"voucherOpener"_qs).value<BillVoucherOpener>());
  // The date: a new one reloads for the same sample; the same changes nothing.
  date = u"20250331"_qs;
  run(s.chooseDateFlow());
  EXPECT_EQ(calls.size(), 1u);
  date = u"20250228"_qs;
  run(s.chooseDateFlow());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].second["to_date"], "20250228");
  // The first request had no sample_size. The 5 comes from the reply, so a change of date keeps
  // comparing the same number of bills.
  EXPECT_EQ(calls[1].second["sample_size"], 5);
  // The chosen group survives the reload; the screen does not fall back to recent.
  EXPECT_EQ(s.selected(), u"earlier"_qs);
  // The sample sheet: the answer's range; another size reloads.
  EXPECT_EQ(s.sampleSheet(), (PaymentSpeedSampleSheet{true, 3, 8, 5, true}));
  // Choosing the present size again reads nothing, just as choosing the present date did.
  s.applySample(5);
  EXPECT_EQ(calls.size(), 2u);
  s.applySample(7);
  waitWhile([&] { return s.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].second["sample_size"], 7);
  // The pages of the closing and overdue card work in the reply's scope.
  opened.clear();
  s.openBalanceBills(u"all"_qs);
  s.openLedger();
  s.openOverdueBills();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].id, ScreenIds::customerPaymentStatus);
  EXPECT_EQ(opened[0].properties.value(u"status"_qs).toString(), u"all"_qs);
  // The date was changed to 28 February above. The page must get that day and not the 31 March the
  // screen was started with.
  EXPECT_EQ(opened[0].properties.value(u"toYmd"_qs).toString(), u"20250228"_qs);
  EXPECT_EQ(opened[1].id, ScreenIds::customerDetailedLedger);
  EXPECT_EQ(opened[2].id, ScreenIds::paymentSpeedOverdueBills);
  EXPECT_EQ(opened[2].properties.value(u"emptyText"_qs).toString(), u"No overdue bills at this date."_qs);
  // The main information sheet.
  s.openInformation();
  ASSERT_EQ(sheets.size(), 1u);
  // The 7 is the size chosen just before and the 3 in the footer is the reply's threshold_days, so
  // both sentences follow the data.
  EXPECT_EQ(sheets[0][1], u"Latest 7 bills with usable payment history compared with the 7 immediately before them."_qs);
  EXPECT_EQ(sheets[0][2], u"As on 28 Feb 2025. A change needs at least 3 days for this customer."_qs);
  // The reply's field_info holds plain texts. The sheet wants a record per field, so each text is
  // wrapped under "info".
  EXPECT_EQ(sheets[0][3], uR"({"median_days":{"info":"The middle bill's days."}})"_qs);
}

TEST_F(PaymentSpeedScreen, SeePaymentHistoryOpensTheChangeViewAsTheSummaryStands) {
  CustomerPaymentSpeedState s;
  start(s, u"led-1"_qs, 4);
  s.openPaymentHistory();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::customerPaymentSpeed);
  const QVariantMap& p = opened[0].properties;
  EXPECT_TRUE(p.value(u"changeView"_qs).toBool());
  EXPECT_EQ(p.value(u"initialGroup"_qs).toString(), u"recent"_qs);
  // The size, the day and the name are those of the summary at this moment, so the change view
  // compares the same bills that the user was looking at.
  EXPECT_EQ(p.value(u"sampleSize"_qs).toLongLong(), 4);
  EXPECT_EQ(p.value(u"toDate"_qs).toString(), u"20250331"_qs);
  EXPECT_EQ(p.value(u"customerName"_qs).toString(), u"Apex Traders"_qs);
  // The card's sheet and the overdue sheet.
  s.openConcernInformation();
  s.openOverdueInformation();
  ASSERT_EQ(sheets.size(), 2u);
  // The two sheets write the same day differently: 31-Mar-2025 on the card's sheet and 31 Mar 2025
  // on the overdue one.
  EXPECT_EQ(sheets[0], (QStringList{u"Payment speed"_qs, u"Typical payment time · median"_qs, u"As on 31-Mar-2025"_qs,
                                    uR"({"median_days":{"info":"The middle bill's days."}})"_qs}));
  EXPECT_EQ(sheets[1], (QStringList{u"Overdue basis"_qs, u"Due dates and payment history"_qs, u"As on 31 Mar 2025"_qs,
                                    uR"({"amount":{"info":"Past due."}})"_qs}));
  // The second screen opens on what it was handed.
  CustomerPaymentSpeedState second;
  // As in start, the services must be in place before the screen opens, since opening begins the
  // read.
  second.setServices(services);
  second.open(p);
  waitWhile([&] { return second.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  EXPECT_TRUE(second.changeView());
  EXPECT_EQ(second.title(), u"How their payments changed"_qs);
  EXPECT_EQ(calls.back().second["sample_size"], 4);
}

TEST(PaymentSpeedTexts, TheClosingAndOverdueCard) {
  const auto texts = [](const char* overdue, Json closing = 2500) {
    Json r{{"as_on", "20250331"}, {"closing_balance", closing}, {"overdue", Json::parse(overdue)}};
    // A null closing stands for a reply without the key, so the key is removed and not sent as
    // null.
    if (closing.is_null()) r.erase("closing_balance");
    return ps::overdueTexts(r);
  };
  // A balance below zero is named a credit balance. The one bill is an empty record and is still
  // counted. With no basis_label the caption and the rule use their general sentences.
  ps::OverdueTexts t = texts(R"({"amount":1500,"bills":[{}]})", -2500);
  EXPECT_EQ(t.closingLabel, u"Credit balance"_qs);
  EXPECT_EQ(t.supportTitle, u"Show 1 overdue bill"_qs);
  EXPECT_EQ(t.overdueCaption, u"Due dates first; otherwise payment habit"_qs);
  EXPECT_EQ(t.overdueRule, u"Recorded due dates first; otherwise payment history"_qs);
  // Neither an amount nor a balance is known here, so the texts say that they are unavailable. An
  // unknown amount must not read like no overdue bills.
  t = texts(R"({"state":"partial"})", Json());
  EXPECT_EQ(t.closingLabel, u"Closing outstanding"_qs);
  EXPECT_EQ(t.closingCaption, u"Closing balance unavailable"_qs);
  EXPECT_EQ(t.supportTitle, u"Overdue bill details"_qs);
  EXPECT_EQ(t.emptyText, u"Overdue bills could not be verified."_qs);
  EXPECT_EQ(t.overdueCaption, u"Due date or payment habit unavailable."_qs);
  EXPECT_EQ(t.partial, u"Some open bills have no usable due date or payment habit."_qs);
  // An amount of 0 is known, so the empty list may say that there are no overdue bills, even
  // though the state is partial. The 250 that could not be judged is named on a line of its own.
  t = texts(R"({"amount":0,"state":"partial","basis_label":"Bill terms","basis_days":30,"unassessed_amount":250})");
  EXPECT_EQ(t.overdueCaption, u"No confirmed overdue amount"_qs);
  EXPECT_EQ(t.overdueBasis, u"Bill terms · 30 days"_qs);
  EXPECT_TRUE(t.unassessed.startsWith(u"Due status unavailable for "_qs));
  EXPECT_EQ(t.emptyText, u"No overdue bills at this date."_qs);
  t = texts(R"({"amount":900,"basis_label":"Bill terms","bills":[{},{}]})");
  EXPECT_EQ(t.overdueCaption, u"Bill terms"_qs);
  EXPECT_EQ(t.supportTitle, u"Show 2 overdue bills"_qs);
  EXPECT_EQ(t.closingCaption, u"As on 31 Mar 2025 · Includes GST"_qs);
}

TEST_F(PaymentSpeedScreen, TheSampleSheetsRange) {
  CustomerPaymentSpeedState s;
  for (const auto& [min, max, expected] : std::vector<std::tuple<int, int, PaymentSpeedSampleSheet>>{
           {5, 5, {true, 5, 5, 5, false}}, {6, 4, {}}, {3, 4, {true, 3, 4, 4, true}}}) {
    // min and max are captured by value, because the bend is kept in the fixture and runs later,
    // when the read takes place.
    bend = [min, max](Json& r) {
      r["sample_min"] = min;
      r["sample_max"] = max;
    };
    start(s);
    // The standard size is 5. A range of 3 to 4 brings it down to 4, a range of 5 to 5 leaves
    // nothing to choose and clears the last flag, and the reversed range 6 to 4 gives an empty
    // sheet.
    EXPECT_EQ(s.sampleSheet(), expected) << min << ".." << max;
  }
}

TEST(PaymentSpeedOverdueBills, EntriesFromTheRows) {
  PaymentSpeedVoucherListState list;
  const std::optional<CustomerSnapshotScope> scope =
      CustomerSnapshotScope{u"co-1"_qs, u"led-1"_qs, u"20240401"_qs, u"20250331"_qs, std::nullopt, std::nullopt};
  Json good = bill(1);
  good["basis"] = "ownHabit";
  good["basis_label"] = "This customer's habit";
  good["effective_due_date"] = "20250310";
  good["overdue_from_date"] = "20250315";
  good["due_now_allowance_days"] = 7;
  good["source_kind"] = "Receipt";
  good["voucher_number"] = "R/12";
  good["date"] = "20250301";
  // This row has no voucher_guid and no journey, so it can open nothing. Its reference begins with
  // ENTRY: and is therefore not shown as a number.
  Json bare{{"named_the_bill", false}, {"date", "20250301"}, {"reference", "ENTRY:4"}, {"basis", "billTerms"},
            {"effective_due_date", "20250310"}, {"overdue_from_date", "20250315"}, {"due_now_allowance_days", 0}};
  Json otherLedger = bill(2);
  // The row itself still belongs to led-1, and just its journey names another ledger. The link has
  // to go while the voucher stays open to a tap.
  otherLedger["journey"]["ledger_guid"] = "led-2";
  list.setInputs(u"Overdue bills"_qs, u"Sahyadri"_qs, u"co-1"_qs, u"led-1"_qs, u"No overdue bills at this date."_qs, {good, bare, otherLedger}, scope,
                 makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json::object(); }));
  const auto& e = list.entryList();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].title, u"Voucher · Receipt R/12"_qs);
  // The basis picks the wording: ownHabit gives an expected payment date, and billTerms, in the
  // next row, a recorded due date.
  EXPECT_EQ(e[0].dueLine, u"Expected payment date: 10 Mar 2025"_qs);
  // The dates are shown as the reply gives them and not worked out: 10 March plus 7 days would be
  // the 17th, not the 15th. An allowance of 0, as in the next row, leaves the last part out.
  EXPECT_EQ(e[0].overdueLine, u"Overdue from 15 Mar 2025 · 7 days allowance"_qs);
  EXPECT_TRUE(e[0].journey);
  EXPECT_TRUE(e[0].unavailable.isEmpty());
  EXPECT_EQ(e[1].title, u"Voucher · number not recorded"_qs);
  EXPECT_EQ(e[1].caption, u"1 Mar 2025 · Applied to oldest unpaid bill · Original voucher unavailable"_qs);
  EXPECT_EQ(e[1].dueLine, u"Recorded due date: 10 Mar 2025"_qs);
  EXPECT_EQ(e[1].overdueLine, u"Overdue from 15 Mar 2025"_qs);
  EXPECT_FALSE(e[1].tappable);
  EXPECT_EQ(e[1].unavailable, u"Bill journey unavailable. Original voucher unavailable."_qs);
  EXPECT_FALSE(e[2].journey) << "a journey of another ledger gets no link";
  EXPECT_TRUE(e[2].tappable);
  EXPECT_EQ(e[2].unavailable, u"Bill journey unavailable. Tap to open the original voucher."_qs);
  // Narrow below 360 wide or above text scale 1.3.
  for (const auto& [w, scale, narrow] : std::vector<std::tuple<double, double, bool>>{
           {359, 1.0, true}, {360, 1.3, false}, {390, 1.31, true}}) {
    // The second case sits exactly on both limits, 360 wide at scale 1.3, and is not narrow. One
    // step past either limit is enough.
    list.setLayoutWidth(w);
    list.setTextScale(scale);
    EXPECT_EQ(list.narrow(), narrow) << w << " " << scale;
  }
}

// A row's voucher: the probe, then the one road; a check that says "not_in_selection" is answered by B4's drill.
class PaymentSpeedVoucher : public ::testing::Test {
 protected:
  // Answers by method name and logs the name and the request together, so names[i] belongs to
  // requests[i] as long as neither list is cleared. The flags are read at call time, which lets a
  // test set them before open.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      names << name;
      requests.push_back(q);
      if (name == u"getFinalCustomerVouchers") {
        Json r{{"page_id", "customer.vouchers"}, {"sections", {{"entries", {{"data_fingerprint", "vf-1"}}}}}};
        if (probeWithoutFingerprint) r["sections"]["entries"].erase("data_fingerprint");
        co_return r;
      }
      // The voucher check fails in this way in each test here, which forces the way through B4.
      if (name == u"getFinalCustomerVouchersVoucher") co_return Json{{"state", "not_in_selection"}};
      if (name == u"getFinalReceivablesReport") {
        Json sel = scopeOf();
        if (b4OtherLedger) sel["ledger_guid"] = "led-2";
        co_return Json{{"report_id", "B4"}, {"data_fingerprint", "fp-b4"}, {"state", b4State}, {"selections", sel}};
      }
      // What is left is the drill. It returns the voucher that was asked for, so the answer
      // matches the request.
      co_return Json{{"state", "available"}, {"voucher_guid", q["voucher_guid"]}};
    });
  }
  void open(Json row) {
    // Sends the voucher check as the drill does, keeping the request and its answer; notices are recorded.
    struct Sent : PaymentSpeedServices {
      explicit Sent(PaymentSpeedVoucher* t) : t(t) {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString guid, Json request,
                                    CallRoutePtr rpc, std::function<bool()> canPresent) override {
        // Holds because the view was marked as shown before the voucher was opened.
        EXPECT_TRUE(canPresent());
        t->sent.push_back(request);
        auto job = rpc->call(u"getFinalCustomerVouchersVoucher"_qs, request);
        // The answer that arrives here has already passed through the fallback: the check's
        // "not_in_selection" stays inside the route, and the caller sees what the drill said.
        t->checked = co_await std::move(job);
        // The voucher is fixed, so a row given to open has to be bill(1) if it gets this far.
        EXPECT_EQ(guid, u"v1"_qs);
      }
      void notice(QObject*, QString text) override { t->notices << text; }
      PaymentSpeedVoucher* t;
    };
    const auto services = std::make_shared<Sent>(this);
    PaymentSpeedVoucherListState view;
    view.setShown(true);
    // run waits for the flow to end, so the local view lives as long as the flow needs it.
    run(openPaymentSpeedVoucher(QPointer<ScreenState>(&view), std::move(row), u"Sahyadri"_qs, u"co-1"_qs, u"led-1"_qs,
                                route(), services));
  }
  QStringList names, notices;
  std::vector<Json> requests, sent;
  Json checked;
  bool probeWithoutFingerprint = false, b4OtherLedger = false;
  std::string b4State = "available";
};

TEST_F(PaymentSpeedVoucher, NotInSelectionGoesThroughB4AndItsDrill) {
  open(bill(1));
  // The order matters: the probe supplies the fingerprint for the check, the refused check leads
  // to the B4 report, and that report supplies the fingerprint for the drill.
  EXPECT_EQ(names, (QStringList{u"getFinalCustomerVouchers"_qs, u"getFinalCustomerVouchersVoucher"_qs,
                                u"getFinalReceivablesReport"_qs, u"getFinalReceivablesDrill"_qs}));
  EXPECT_EQ(requests[0].dump(), R"({"company_guid":"co-1","ledger_guid":"led-1","from_date":"20240401","to_date":"20250331",)"
                                R"("query":"","kind":"all","sort":"newest","activity_limit":1})");
  ASSERT_EQ(sent.size(), 1u);
  // The fingerprint from the probe's entries section goes into the check as the parent's.
  EXPECT_EQ(sent[0]["parent_data_fingerprint"], "vf-1");
  EXPECT_EQ(requests[2]["report_id"], "B4");
  EXPECT_EQ(requests[2]["status"], "all");
  EXPECT_EQ(requests[2]["limit"], 1);
  // The drill carries B4's own fingerprint, fp-b4, and not the vf-1 used for the check, since it
  // has to match the report it is drilled from.
  EXPECT_EQ(requests[3].dump(), R"({"company_guid":"co-1","ledger_guid":"led-1","from_date":"20240401","to_date":"20250331",)"
                                R"("report_from_date":"20240401","report_id":"B4","voucher_guid":"v1",)"
                                R"("payment_status_fingerprint":"fp-b4","original_only":true})");
  EXPECT_EQ(checked["state"], "available");
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PaymentSpeedVoucher, AFallbackThatCannotBeVerifiedEndsInTheNotice) {
  struct Case {
    const char* name;
    std::function<void()> set;
    bool notice;
  };
  for (const Case& c : std::vector<Case>{
           {"B4 unavailable", [this] { b4State = "unavailable"; }, true},
           {"B4 of another ledger", [this] { b4OtherLedger = true; }, true},
           {"probe without fingerprint", [this] { probeWithoutFingerprint = true; }, true}}) {
    names.clear();
    notices.clear();
    // The flags are put back before a case sets its own, so one failure is tested at a time.
    b4State = "available";
    b4OtherLedger = probeWithoutFingerprint = false;
    c.set();
    open(bill(1));
    // The list is compared as a whole, so a second notice for the same failure would not pass.
    EXPECT_EQ(notices, QStringList{u"Could not open this voucher. Try again."_qs}) << c.name;
    EXPECT_FALSE(names.contains(u"getFinalReceivablesDrill"_qs)) << c.name;
  }
  // A row whose scope lacks from_date, or names another customer, opens nothing and says nothing.
  for (const char* bad : {"from_date", "ledger_guid"}) {
    names.clear();
    notices.clear();
    Json row = bill(1);
    // A scope without its first day, or of another customer, must stop the flow before the probe,
    // so no method name may have been logged.
    if (std::string(bad) == "from_date") row["voucher_scope"].erase("from_date");
    else row["voucher_scope"]["ledger_guid"] = "led-2";
    open(row);
    EXPECT_TRUE(names.isEmpty()) << bad;
    EXPECT_TRUE(notices.isEmpty()) << bad;
  }
}

}  // namespace payment_speed_test
