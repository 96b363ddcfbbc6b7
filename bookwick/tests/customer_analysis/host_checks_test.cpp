// The host's reply checks as tables (the analysis echo and report page, an analysis voucher's echo and day,
// an overdue bill's own day and fingerprint), and a metric focus handing over to its screen only once a
// reply is accepted.
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace host_checks_test {

namespace ca = customer_analysis;
namespace cm = customer_metrics;

// One row of a reply table. bend damages a copy of a good reply in one way, and want is what
// runTable should then read: the word "passes", or the exact text that the thrown FormatError
// gives the user. Rows with the same want differ only by name, so the name is what identifies a
// failure.
struct Case {
  const char* name;
  std::function<void(Json&)> bend;
  QString want;  // "passes" or the refusal's text
};

// Runs check once per row and compares the outcome as text, so accepted and refused replies share
// one column. Only FormatError counts as a refusal; another exception type leaves the loop and
// fails the whole test. Expectations placed inside check are reached only for replies that do not
// throw before them.
template <typename Check>
void runTable(const Json& good, const std::vector<Case>& cases, Check check) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per row keeps one row's damage out of the next, since bend edits in place.
    Json reply = good;
    c.bend(reply);
    // Stands unless check throws, and must stay the same text as kPasses below.
    QString got = QStringLiteral("passes");
    try {
      check(reply);
    } catch (const FormatError& e) {
      got = e.userMessage();
    }
    EXPECT_EQ(got, c.want);
  }
}

const QString kPasses = QStringLiteral("passes");

// Checks a reply against the selections that were asked and, when a report id is given, against
// the reports it carries.
TEST(CustomerHostChecks, TheAnalysisEchoAndTheReportPage) {
  const Json sel = analysis_replies::selections();
  const Json good = analysis_replies::analysis(sel);
  // The echo is judged by the keys that were asked: an added key is harmless, while a missing or
  // changed one is refused, as is the right day sent as a number (20240401 for "20240401"). The
  // report list matters only while the state is "available", so an unavailable reply may leave it
  // out, but an available one listing only S1 is refused when S9 was asked.
  const std::vector<Case> cases = {
      {"the asked reply", [](Json&) {}, kPasses},
      {"an extra key", [](Json& r) { r["selections"]["party_scope"] = "outside"; }, kPasses},
      {"a key missing", [](Json& r) { r["selections"].erase("history_to_date"); }, kAnalysisOtherCustomer},
      {"a key changed", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }, kAnalysisOtherCustomer},
      {"a date as a number", [](Json& r) { r["selections"]["from_date"] = 20240401; }, kAnalysisOtherCustomer},
      {"selections not a map", [](Json& r) { r["selections"] = Json::array(); }, kAnalysisOtherCustomer},
      {"another page", [](Json& r) { r["page_id"] = "customer.summary"; }, kAnalysisOtherCustomer},
      {"unavailable without reports", [](Json& r) { r["state"] = "unavailable"; r.erase("reports"); }, kPasses},
      {"available without the report", [](Json& r) { r["reports"] = Json::array({{{"id", "S1"}}}); }, kAnalysisOtherCustomer},
      {"available, reports not a list", [](Json& r) { r["reports"] = "S9"; }, kAnalysisOtherCustomer},
  };
  runTable(good, cases, [&](const Json& r) { ca::checkAnalysisReply(sel, QStringLiteral("S9"), r); });
  // A key the selection holds as null may be missing from the echo.
  Json nulls = sel;
  // Null goes into the asked side only. The reply below is built from the untouched selection and
  // then loses the key, so an asked null meets an absent key.
  nulls["compare_from_date"] = nullptr;
  Json reply = analysis_replies::analysis(sel);
  reply["selections"].erase("compare_from_date");
  EXPECT_NO_THROW(ca::checkAnalysisReply(nulls, std::nullopt, reply));
  // The whole analysis does not look for a report.
  reply["reports"] = Json::array();
  // With S9 asked, a list without it is refused in the table above; with nullopt even an empty
  // list passes.
  EXPECT_NO_THROW(ca::checkAnalysisReply(nulls, std::nullopt, reply));
}

// The comparison dates are set to explicit nulls, not left out, so the table below can set a null
// against an absent key and against a value.
Json voucherRequest() {
  Json q = analysis_replies::selections();
  q["compare_from_date"] = nullptr;
  q["compare_to_date"] = nullptr;
  q["voucher_guid"] = "v-1";
  q["report_id"] = "S1";
  return q;
}

// Builds a matching reply to q for a bill dated day. The bill's own selections carry that day as
// both from_date and to_date, apart from the analysis echo, so a row can bend one without touching
// the other.
Json voucherReply(const Json& q, const char* day) {
  Json echo = Json::object();
  // A key that q lacks is echoed as null. The contains() test is needed because reading a missing
  // key from a const Json is undefined.
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date", "compare_to_date",
                          "history_from_date", "history_to_date"})
    echo[key] = q.contains(key) ? q[key] : Json();
  return Json{{"page_id", "sales.bill_snapshot"}, {"state", "available"}, {"analysis_selections", echo},
              {"selections", {{"company_guid", q["company_guid"]}, {"voucher_guid", q["voucher_guid"]}, {"from_date", day}, {"to_date", day}}}};
}

// Two refusals are kept apart here: a differing analysis echo gives kAnalysisBillMismatch, and an
// unacceptable bill day gives kAnalysisBillOutside.
TEST(CustomerHostChecks, AnAnalysisVoucherEchoAndDay) {
  const Json q = voucherRequest();  // history 20240401..20250331
  const Json good = voucherReply(q, "20240512");
  // Both ends of the history window count as inside: 20240401 and 20250331 pass, while 20240331
  // and 20250401, one day beyond, are refused. The day must also be a single one written as eight
  // digits, so 2024-05-12 is refused although 20240512 passes. A null comparison date matches an
  // absent key but not a value.
  const std::vector<Case> cases = {
      {"the asked bill", [](Json&) {}, kPasses},
      {"compare_from_date absent against null", [](Json& r) { r["analysis_selections"].erase("compare_from_date"); }, kPasses},
      {"a comparison value against null", [](Json& r) { r["analysis_selections"]["compare_to_date"] = "20240331"; }, kAnalysisBillMismatch},
      {"another ledger", [](Json& r) { r["analysis_selections"]["ledger_guid"] = "led-2"; }, kAnalysisBillMismatch},
      {"the history end missing", [](Json& r) { r["analysis_selections"].erase("history_to_date"); }, kAnalysisBillMismatch},
      {"echo not a map", [](Json& r) { r["analysis_selections"] = "co-1"; }, kAnalysisBillMismatch},
      {"the window's first day", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "20240401"; }, kPasses},
      {"the window's last day", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "20250331"; }, kPasses},
      {"a day before the window", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "20240331"; }, kAnalysisBillOutside},
      {"a day after the window", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "20250401"; }, kAnalysisBillOutside},
      {"two days", [](Json& r) { r["selections"]["to_date"] = "20240513"; }, kAnalysisBillOutside},
      {"a dashed day", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "2024-05-12"; }, kAnalysisBillOutside},
      {"no real day", [](Json& r) { r["selections"]["from_date"] = r["selections"]["to_date"] = "20240231"; }, kAnalysisBillOutside},
  };
  // Accepted rows have different days, so the table asks only for a non-empty result; the exact
  // day is checked just after it.
  runTable(good, cases, [&](const Json& r) { EXPECT_FALSE(ca::customerQuestionVoucherDay(q, r).isEmpty()); });
  EXPECT_EQ(ca::customerQuestionVoucherDay(q, good), QStringLiteral("20240512"));
  // Two days are refused before the window is read: a request without a window still says so.
  Json noWindow = q;
  noWindow.erase("history_from_date");
  // Built from noWindow, so its echo holds null for the erased history start.
  Json twoDays = voucherReply(noWindow, "20240512");
  twoDays["selections"]["to_date"] = "20240513";
  try {
    ca::customerQuestionVoucherDay(noWindow, twoDays);
    // Without this, a call that returned normally would skip the catch and the test would pass
    // unnoticed.
    ADD_FAILURE() << "two days accepted";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), kAnalysisBillOutside);
  }
}

// Covers both halves of the overdue bill step: making a one-day voucher request from a bill, then
// taking the fingerprint from the reply to it.
TEST(CustomerHostChecks, AnOverdueBillsOwnDayAndFingerprint) {
  const Json sel{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}};
  const Json month{{"as_on", "20240628"}};
  const QString kDate = QStringLiteral("Original voucher date is unavailable");
  // Holds a whole bill, not a bend, because here the input to the request is what varies. want is
  // compared with either the day asked or the refusal text.
  struct BillCase {
    const char* name;
    Json bill;
    QString want;  // the day asked, or the refusal
  };
  // bill_date is used when present and origin_date when it is null. The as-on day is the last one
  // allowed: 20240628 passes and 20240629 does not. The selection's period is no limit, since
  // origin 20230101 is accepted although the period starts at 20240401.
  const std::vector<BillCase> bills = {
      {"a bill date", {{"bill_date", "20240512"}, {"voucher_guid", "v-1"}}, QStringLiteral("20240512")},
      {"the as-on day", {{"bill_date", "20240628"}}, QStringLiteral("20240628")},
      {"no bill date, an origin", {{"bill_date", nullptr}, {"origin_date", "20230101"}}, QStringLiteral("20230101")},
      {"dashes", {{"bill_date", "2024-05-12"}}, kDate},
      {"after as_on", {{"bill_date", "20240629"}}, kDate},
      {"neither date", {{"bill_date", nullptr}}, kDate},
      {"seven digits", {{"bill_date", "2024051"}}, kDate},
  };
  for (const BillCase& c : bills) {
    SCOPED_TRACE(c.name);
    QString got;
    try {
      const Json q = cm::billVouchersRequest(sel, month, c.bill);
      // Comparing the whole object proves that no further key is sent and that both ends are the
      // same day. Which day it is gets checked after the catch, through got.
      EXPECT_EQ(q, (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", q["from_date"]}, {"to_date", q["from_date"]}}));
      got = QString::fromStdString(q["from_date"].get<std::string>());
    } catch (const FormatError& e) {
      got = e.userMessage();
    }
    EXPECT_EQ(got, c.want);
  }

  const Json q = cm::billVouchersRequest(sel, month, Json{{"bill_date", "20240512"}});
  const Json good{{"page_id", "customer.vouchers"}, {"selections", q}, {"sections", {{"entries", {{"data_fingerprint", "fp-9"}}}}}};
  const QString kScope = QStringLiteral("Original voucher scope differs");
  const QString kEvidence = QStringLiteral("Original voucher evidence is unavailable");
  // A wrong page or a differing echo is refused as scope; a fingerprint that is missing, empty or
  // not a string is refused as evidence.
  const std::vector<Case> cases = {
      {"that day's vouchers", [](Json&) {}, kPasses},
      {"another page", [](Json& r) { r["page_id"] = "customer.ledger"; }, kScope},
      {"another day", [](Json& r) { r["selections"]["to_date"] = "20240513"; }, kScope},
      {"a key missing", [](Json& r) { r["selections"].erase("ledger_guid"); }, kScope},
      {"no fingerprint", [](Json& r) { r["sections"]["entries"].erase("data_fingerprint"); }, kEvidence},
      {"an empty fingerprint", [](Json& r) { r["sections"]["entries"]["data_fingerprint"] = ""; }, kEvidence},
      {"a number for a fingerprint", [](Json& r) { r["sections"]["entries"]["data_fingerprint"] = 9; }, kEvidence},
  };
  runTable(good, cases, [&](const Json& r) { EXPECT_EQ(cm::billVouchersFingerprint(q, r), QStringLiteral("fp-9")); });
}

// The overdue bill list opens through that day's vouchers, sending their fingerprint with the voucher.
TEST(CustomerHostChecks, AnOverdueBillOpensThroughItsDaysVouchers) {
  // Keeps the calls in order with their requests. The route's lambda writes here by reference, so
  // this must outlive the route.
  std::vector<std::pair<QString, Json>> asked;
  CallRoutePtr route = makeCallRoute([&](QString name, Json q) -> QCoro::Task<Json> {
    asked.emplace_back(name, q);
    // Echoes the request it was given, so the reply passes the scope check and yields fp-9. Other
    // calls get "unavailable", which is enough because the test looks at what the second call
    // sends, not at an opened voucher.
    if (name == u"getFinalCustomerVouchers")
      co_return Json{{"page_id", "customer.vouchers"}, {"selections", q}, {"sections", {{"entries", {{"data_fingerprint", "fp-9"}}}}}};
    co_return Json{{"state", "unavailable"}};
  });
  HistoricalOverdueBillsState bills;
  bills.open(QStringLiteral("Joshi"), QStringLiteral("Co"),
             Json{{"as_on", "20240628"}, {"supporting_bills", Json::array({{{"bill_date", "20240512"}, {"voucher_guid", "v-1"}, {"amount", 10}}})}},
             Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}, route);
  bills.openBill(0);
  // The second call is recorded as soon as it starts, so the count alone could end the wait while
  // the bill is still opening. ASSERT stops the test before asked[0] and asked[1] are read from a
  // short list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2 && !bills.opening(); }, 2000));
  EXPECT_EQ(asked[0].first, QStringLiteral("getFinalCustomerVouchers"));
  EXPECT_EQ(asked[0].second, (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240512"}, {"to_date", "20240512"}}));
  EXPECT_EQ(asked[1].first, QStringLiteral("getFinalCustomerVouchersVoucher"));
  EXPECT_EQ(asked[1].second["voucher_guid"], "v-1");
  EXPECT_EQ(asked[1].second["parent_data_fingerprint"], "fp-9");
  EXPECT_EQ(asked[1].second["from_date"], "20240512");
}

// A host opened for one metric: the page (loading, then failed) stays until a reply is accepted; then the
// metric's screen takes its place once, and no summary is read for tiles it never shows.
TEST(CustomerHostFocus, TheMetricScreenReplacesThePageOnceAReplyIsAccepted) {
  // One host screen with its fake route and its records. The route's lambda holds this, so a Run
  // must not be copied or moved. state is declared last and so is destroyed first, while the
  // records and the route still exist.
  struct Run {
    std::vector<QString> calls;
    bool spoil = false;
    std::vector<std::pair<QString, QVariantMap>> replaced, opened;
    CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      calls.push_back(name);
      QTimer t;
      t.setSingleShot(true);
      // Holds the reply back through the event loop, so open() returns while the screen is still
      // loading and that stage can be checked.
      t.start(20);
      co_await t;
      Json r = analysis_replies::analysis(q);
      // Read after the wait, when the reply is built. A different ledger in the echo makes the
      // host refuse it.
      if (spoil) r["selections"]["ledger_guid"] = "led-2";
      // open() asks for no history window, so this start is known only from the reply. It differs
      // from the period's 20240401, which lets the tests tell which of the two a handover used.
      r["selections"]["history_from_date"] = "20230401";
      co_return r;
    });
    CustomerAnalysisScreenState state;
    void open(const char* focus) {
      // Records the screens opened and the ones that take the host's place.
      struct Recorded : CustomerAnalysisServices {
        explicit Recorded(Run* t) : t(t) {}
        void openScreen(QString id, QVariantMap p) override { t->opened.emplace_back(id, p); }
        void replaceScreen(QString id, QVariantMap p) override { t->replaced.emplace_back(id, p); }
        // Not owned. It points to the Run whose state holds these services.
        Run* t;
      };
      state.setServices(std::make_shared<Recorded>(this));
      state.open(QVariantMap{{QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                             {QStringLiteral("metricFocus"), QString::fromLatin1(focus)},
                             {QStringLiteral("selections"), QVariantMap{{QStringLiteral("company_guid"), QStringLiteral("co-1")},
                                                                       {QStringLiteral("ledger_guid"), QStringLiteral("led-1")},
                                                                       {QStringLiteral("from_date"), QStringLiteral("20240401")},
                                                                       {QStringLiteral("to_date"), QStringLiteral("20250331")}}},
                             {QStringLiteral("rpc"), QVariant::fromValue(route)}});
    }
    // A failed ASSERT here leaves only settle(), not the calling test, so callers still check
    // sizes before indexing.
    void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() != ScreenState::Status::Loading; }, 2000)); }
  };
  Run run;
  run.spoil = true;
  run.open("closing");
  EXPECT_EQ(run.state.status(), ScreenState::Status::Loading);
  EXPECT_TRUE(run.replaced.empty()) << "the page shows its progress first";
  run.settle();
  EXPECT_EQ(run.state.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(run.replaced.empty()) << "a refused reply hands nothing over";
  run.spoil = false;
  // settle() waits only if the status is Loading again when retry() returns; a status still at
  // Failed would end the wait at once.
  run.state.retry();
  run.settle();
  ASSERT_EQ(run.replaced.size(), 1u);
  EXPECT_EQ(run.replaced[0].first, QStringLiteral("customerMetricHistory"));
  EXPECT_EQ(run.replaced[0].second.value(QStringLiteral("metric")).toString(), QStringLiteral("closing"));
  EXPECT_EQ(run.replaced[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("led-1"));
  // The closing history reads from the reply's history window; its end stays the period's.
  const QVariantMap asked = run.replaced[0].second.value(QStringLiteral("selections")).toMap();
  EXPECT_EQ(asked.value(QStringLiteral("from_date")).toString(), QStringLiteral("20230401"));
  EXPECT_EQ(asked.value(QStringLiteral("to_date")).toString(), QStringLiteral("20250331"));
  // One call was refused and one accepted. This has to be checked before the next retry(), which
  // asks again.
  EXPECT_EQ(run.calls, (std::vector<QString>{QStringLiteral("getFinalCustomerAnalysis"), QStringLiteral("getFinalCustomerAnalysis")}))
      << "no summary read beside a focused analysis";
  run.state.retry();
  run.settle();
  EXPECT_EQ(run.replaced.size(), 1u) << "handed over once";
  EXPECT_TRUE(run.opened.empty());

  // A new Run is needed because the first has already handed over.
  Run receipts;
  receipts.open("receipts");
  receipts.settle();
  ASSERT_EQ(receipts.replaced.size(), 1u);
  EXPECT_EQ(receipts.replaced[0].first, QStringLiteral("customerSummary"));
  EXPECT_EQ(receipts.replaced[0].second.value(QStringLiteral("series")).toString(), QStringLiteral("receipts"));
  EXPECT_EQ(receipts.replaced[0].second.value(QStringLiteral("selections")).toMap().value(QStringLiteral("from_date")).toString(),
            QStringLiteral("20240401"))
      << "a summary keeps the period";
  EXPECT_EQ(receipts.replaced[0].second.value(QStringLiteral("relatedReports")).toStringList(),
            (QStringList{QStringLiteral("customer.payment_speed"), QStringLiteral("B4")}));

  // The reply is not spoiled here, so an empty list comes from the missing focus and not from a
  // refusal.
  Run none;
  none.open("");
  none.settle();
  EXPECT_TRUE(none.replaced.empty()) << "without a focus the page stays";
}

}  // namespace host_checks_test
