// The customer kit: the money text as one table of the edge cases (spoken labels included), and the
// checked opening of a voucher over a scripted route with recorded pages.
#include "final/customer_analysis/kit/customer_ledger_money.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "core/errors.h"
#include "core/latch.h"
#include "kits/base/screen_state.h"
#include "tests/support/test_support.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace customer_kit_test {

using testing_support::run;

// Checks CustomerLedgerMoney from the split amount through its markup to the font sizes
// QTextDocument gives it, then openCustomerVoucher from the server's reply to the page it opens.
// The opening tests share one arrangement: a scripted route gives the reply, a ScreenState plays
// the calling screen, and RecordingVoucherPages writes into a Recorded instead of showing
// anything. A test then reads the Recorded to see which page was opened, with what, or that none
// was. The run helper drives each coroutine to its end, so results can be checked right after it.
struct MoneyCase {
  const char* name;
  std::optional<double> amount;
  QString prefix, suffix;
  bool large, signedAmount;
  QString main, paise, spoken;
};

// An amount splits into main text and paise, and the spoken text joins them again with prefix and
// suffix: 1500.5 gives "₹1,500" and ".50". The sign shows only when signedAmount is set, and a
// whole amount has no paise part at all.
TEST(CustomerMoneyCases, EachAmountSplitsAndSpeaksAsTheScreensShowIt) {
  // A zero-width space lets a large amount wrap after a comma. It belongs in the displayed text
  // only; the spoken text must not contain it.
  const QString zw = QStringLiteral("\u200B");
  const std::vector<MoneyCase> cases = {
      {"absent", std::nullopt, u"+ "_qs, u"Dr"_qs, false, false, u"—"_qs, {}, u"+ — Dr"_qs},
      {"zero", 0.0, {}, {}, false, false, u"₹0"_qs, {}, u"₹0"_qs},
      {"whole", 1500.0, {}, {}, false, false, u"₹1,500"_qs, {}, u"₹1,500"_qs},
      {"paise", 1500.5, {}, {}, false, false, u"₹1,500"_qs, u".50"_qs, u"₹1,500.50"_qs},
      {"negative unsigned", -2500.75, {}, {}, false, false, u"₹2,500"_qs, u".75"_qs, u"₹2,500.75"_qs},
      {"negative signed", -2500.75, {}, {}, false, true, u"-₹2,500"_qs, u".75"_qs, u"-₹2,500.75"_qs},
      {"large breaks after commas", 123456789.0, {}, {}, true, false,
       u"₹12,"_qs + zw + u"34,"_qs + zw + u"56,"_qs + zw + u"789"_qs, {}, u"₹12,34,56,789"_qs},
      {"small has no break points", 123456789.0, {}, {}, false, false, u"₹12,34,56,789"_qs, {}, u"₹12,34,56,789"_qs},
      {"prefix and suffix", 1200.0, u"− "_qs, u"Cr"_qs, false, false, u"₹1,200"_qs, {}, u"− ₹1,200 Cr"_qs},
      {"empty suffix adds no space", 1200.0, u"− "_qs, {}, false, false, u"₹1,200"_qs, {}, u"− ₹1,200"_qs},
      {"lakh grouping", 1234567.5, {}, {}, false, true, u"₹12,34,567"_qs, u".50"_qs, u"₹12,34,567.50"_qs},
  };
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CustomerMoneyParts p = CustomerLedgerMoney::parts(c.amount, c.prefix, c.suffix, c.large, c.signedAmount);
    EXPECT_EQ(p.main, c.main);
    EXPECT_EQ(p.paise, c.paise);
    EXPECT_EQ(p.spoken, c.spoken);
    EXPECT_EQ(p.wrap, c.large);
    const QString markup = CustomerLedgerMoney::markup(p, 20, 12.5, Qt::gray);
    // The suffix run is there exactly when a suffix is; the paise run exactly when paise are.
    EXPECT_EQ(markup.contains(u"> "_qs + c.suffix), !c.suffix.isEmpty());
    // 14 px is 0.7 of the 20 px passed in, a size no other run has here.
    EXPECT_EQ(markup.contains(u"font-size:14px"_qs), !c.paise.isEmpty());
    EXPECT_FALSE(markup.endsWith(u' '));
  }
  // As the text item lays it out: the paise at 0.7 of the amount's size and the suffix at the caption's, for
  // the hero and the row sizes.
  for (const auto& [amountPx, captionPx] : {std::pair{34.0, 12.5}, std::pair{14.5, 12.5}}) {
    // At 34 px the paise come to 23.8, rounded to 24; at 14.5 px they come to 10.15, rounded to
    // 10. The caption's 12.5 rounds to 13 in both.
    SCOPED_TRACE(amountPx);
    QTextDocument doc;
    QFont font;
    font.setPixelSize(int(amountPx));
    doc.setDefaultFont(font);
    doc.setHtml(CustomerLedgerMoney::markup(CustomerLedgerMoney::parts(1234567.5, u"+ "_qs, u"Dr"_qs, amountPx > 20, false),
                                            amountPx, captionPx, Qt::gray));
    // Maps each run of text to its pixel size. Texts are trimmed because the suffix run carries
    // its leading space.
    std::map<QString, int> px;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) px[it.fragment().text().trimmed()] = it.fragment().charFormat().font().pixelSize();
    // Must come before the lookups: operator[] on a map adds a missing key with size 0, which
    // would hide that the run is absent.
    ASSERT_EQ(px.count(u".50"_qs), 1u);
    EXPECT_EQ(px[u".50"_qs], qRound(amountPx * 0.7));
    EXPECT_LT(px[u".50"_qs], int(amountPx));
    EXPECT_EQ(px[u"Dr"_qs], qRound(captionPx));
  }
  // Markup in a prefix is shown, never rendered.
  EXPECT_TRUE(CustomerLedgerMoney::markup(CustomerLedgerMoney::parts(5.0, u"<b>"_qs, {}, false, false), 20, 12, Qt::gray)
                  .startsWith(u"&lt;b&gt;"_qs));
}

// ---- the voucher opening ----------------------------------------------------------------------------------

struct Recorded {
  // Call names with their parameters, as the route received them.
  std::vector<std::pair<QString, Json>> calls;
  std::vector<SalesBillSnapshotScope> bills;
  std::vector<UniversalVoucherRequest> drills;
  std::vector<VoucherDrilldownOptions> options;
  bool billOpen = false;
};

// The pages a confirmed voucher opens, noted in a Recorded; a drilldown waits for `closed` when one is given.
struct RecordingVoucherPages final : CustomerVoucherPages {
  // Without a latch a drilldown finishes at once, which suits tests that only ask which page was
  // opened.
  explicit RecordingVoucherPages(Recorded& rec, std::shared_ptr<Latch> closed = nullptr)
      : rec(rec), closed(std::move(closed)) {}
  QCoro::Task<void> salesBill(SalesBillSnapshotScope s, QString, SalesBillLoader) override {
    rec.bills.push_back(s);
    co_return;
  }
  QCoro::Task<void> drilldown(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
    // Noted before the wait, so the opening is visible in the Recorded while the page still counts
    // as open.
    rec.drills.push_back(r);
    rec.options.push_back(std::move(o));
    if (closed) co_await waitFor(closed);
  }
  Recorded& rec;
  std::shared_ptr<Latch> closed;
};

// The ids agree with confirmed() and the dates are the period a sales bill page is expected to
// open for.
const CustomerSnapshotScope kScope{u"co-1"_qs, u"led-1"_qs, u"20240401"_qs, u"20250331"_qs, std::nullopt, std::nullopt};

// The smallest reply that passes the check. The cases change one thing in it at a time, so a
// refusal can be traced to that change.
Json confirmed() {
  return Json{{"state", "available"}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-1"}};
}

struct OpeningCase {
  const char* name;
  std::function<Json()> reply;
  // Refused means a FormatError and no page; the other two name the one page that opens.
  enum Outcome { Refused, Bill, Drill } outcome;
};

// At an amount size of 20 the trailing " L" or " Cr" moves into a 12 px run, while "₹950" has no
// unit and stays one text. An empty text becomes "Not available". Tags in the text come out
// escaped even when a unit follows them, so nothing from the data is rendered as markup.
TEST(CustomerMoneyCases, AShortAmountsUnitIsSetSmallerAndEveryTextEscaped) {
  const struct {
    QString text;
    QString markup;
  } cases[] = {
      {{}, u"Not available"_qs},
      {u"₹12.5 L"_qs, u"₹12.5<span style=\"font-size:12px; font-weight:600\"> L</span>"_qs},
      {u"₹3 Cr"_qs, u"₹3<span style=\"font-size:12px; font-weight:600\"> Cr</span>"_qs},
      {u"₹950"_qs, u"₹950"_qs},
      {u"<img src=\"http://127.0.0.1:1/x.png\"> L"_qs,
       u"&lt;img src=&quot;http://127.0.0.1:1/x.png&quot;&gt;<span style=\"font-size:12px; font-weight:600\"> L</span>"_qs},
      {u"<b>5</b>"_qs, u"&lt;b&gt;5&lt;/b&gt;"_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(CustomerLedgerMoney::unitMarkup(c.text, 20), c.markup) << c.text.toStdString();
}

// A page may open only when the reply says available or ready and repeats the company, ledger and
// voucher asked for. The destination is looked at after that: "sales.bill_snapshot" opens the
// bill, and an absent or different one falls to the drilldown.
TEST(CustomerVoucherOpeningCases, TheServerConfirmsTheVoucherBeforeAnyPage) {
  // Each case gets a fresh confirmed() with its edit applied. The edit is captured by value, since
  // the parameter is gone by the time the case runs.
  const auto with = [](std::function<void(Json&)> edit) {
    return [edit] {
      Json r = confirmed();
      edit(r);
      return r;
    };
  };
  const std::vector<OpeningCase> cases = {
      {"available, no destination", with([](Json&) {}), OpeningCase::Drill},
      {"unavailable", with([](Json& r) { r["state"] = "unavailable"; }), OpeningCase::Refused},
      {"not in selection", with([](Json& r) { r["state"] = "not_in_selection"; }), OpeningCase::Refused},
      {"no state nor data_state", with([](Json& r) { r.erase("state"); }), OpeningCase::Refused},
      {"data_state ready", with([](Json& r) { r.erase("state"); r["data_state"] = "ready"; }), OpeningCase::Drill},
      {"another ledger", with([](Json& r) { r["ledger_guid"] = "led-2"; }), OpeningCase::Refused},
      {"another company", with([](Json& r) { r["company_guid"] = "co-2"; }), OpeningCase::Refused},
      {"another voucher", with([](Json& r) { r["voucher_guid"] = "v-2"; }), OpeningCase::Refused},
      {"a GUID as a number", with([](Json& r) { r["voucher_guid"] = 1; }), OpeningCase::Refused},
      {"sales bill", with([](Json& r) { r["destination"] = "sales.bill_snapshot"; }), OpeningCase::Bill},
      {"another destination", with([](Json& r) { r["destination"] = "receipt.snapshot"; }), OpeningCase::Drill},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded rec;
    const Json reply = c.reply();
    const CallRoutePtr route = makeCallRoute([&rec, reply](QString name, Json params) -> QCoro::Task<Json> {
      rec.calls.emplace_back(name, params);
      co_return reply;
    });
    const auto pages = std::make_shared<RecordingVoucherPages>(rec);
    ScreenState caller;
    // The caller has to be shown, or even a confirmed voucher would open nothing.
    caller.setShown(true);
    const Json request{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-1"}};
    bool refused = false;
    try {
      run(openCustomerVoucher(&caller, kScope, u"Apex"_qs, u"v-1"_qs, request, route, [] { return true; }, pages));
    } catch (const FormatError& e) {
      // Only a FormatError counts as a refusal. Another exception leaves the try block and fails
      // the test.
      refused = true;
      EXPECT_EQ(e.userMessage(), kVoucherNotVerified);
    }
    // The server is asked exactly once, for refused cases as well.
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].first, u"getFinalCustomerVouchersVoucher"_qs);
    EXPECT_EQ(rec.calls[0].second, request) << "the caller's request goes out unchanged";
    EXPECT_EQ(refused, c.outcome == OpeningCase::Refused);
    // Both counts are checked in each case, so opening the wrong page, or both, fails too.
    EXPECT_EQ(rec.bills.size(), c.outcome == OpeningCase::Bill ? 1u : 0u);
    EXPECT_EQ(rec.drills.size(), c.outcome == OpeningCase::Drill ? 1u : 0u);
    if (c.outcome == OpeningCase::Bill) {
      EXPECT_EQ(rec.bills[0].voucherGuid, u"v-1"_qs);
      // The scope's "20240401" and "20250331" reach the bill page as dates.
      EXPECT_EQ(rec.bills[0].fromDate, QDate(2024, 4, 1)) << "the page opens for the scope's period";
      EXPECT_EQ(rec.bills[0].toDate, QDate(2025, 3, 31));
    }
    if (c.outcome == OpeningCase::Drill) {
      // The customer's name comes from the caller's argument, as the server's reply holds ids
      // only.
      EXPECT_EQ(rec.drills[0], (UniversalVoucherRequest{u"co-1"_qs, u"Apex"_qs, u"v-1"_qs}));
      EXPECT_EQ(rec.options[0].snapshotRpc, route) << "the voucher pages read through the caller's route";
      EXPECT_TRUE(rec.options[0].load && rec.options[0].canPresent);
    }
  }
}

// The reply is a valid confirmation in both halves, so the caller's own state must be what stops
// the page. It ends quietly, because an error would be reported to someone who has left.
TEST(CustomerVoucherOpeningCases, ACallerThatMovedOnGetsNothingAndNoError) {
  const CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return confirmed(); });
  // Shared by both calls, so the empty lists at the end speak for the two together.
  Recorded rec;
  const auto pages = std::make_shared<RecordingVoucherPages>(rec);
  ScreenState caller;
  caller.setShown(true);
  // canPresent false after the reply: nothing, no error.
  EXPECT_NO_THROW(run(openCustomerVoucher(&caller, kScope, {}, u"v-1"_qs, Json::object(), route, [] { return false; }, pages)));
  // The screen left while the call was out.
  caller.setShown(false);
  // Here canPresent agrees, and the hidden screen alone has to hold the page back.
  EXPECT_NO_THROW(run(openCustomerVoucher(&caller, kScope, {}, u"v-1"_qs, Json::object(), route, [] { return true; }, pages)));
  EXPECT_TRUE(rec.bills.empty());
  EXPECT_TRUE(rec.drills.empty());
}

// A coroutine's arguments live in its frame (a lambda's captures would not outlive the lambda).
QCoro::Task<void> openAndMark(ScreenState* caller, CallRoutePtr route, CustomerVoucherPagesPtr pages, bool* done) {
  // Returns only after the opened page has finished, so the mark set next tells whether the whole
  // opening is over.
  co_await openCustomerVoucher(caller, kScope, {}, u"v-1"_qs, Json::object(), route, [] { return true; }, pages);
  *done = true;
}

TEST(CustomerVoucherOpeningCases, TheOpeningCompletesOnlyWhenThePageCloses) {
  const CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return confirmed(); });
  // confirmed() names no destination, so the opening goes to the drilldown, the one recorded page
  // that waits for this latch.
  auto closed = std::make_shared<Latch>();
  Recorded rec;
  const auto pages = std::make_shared<RecordingVoucherPages>(rec, closed);
  ScreenState caller;
  caller.setShown(true);
  bool done = false;
  auto task = openAndMark(&caller, route, pages, &done);
  // Gives the opening a chance to run on. Without this turn of the event loop, an opening that
  // finished too early might not have set the mark yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(done) << "the caller's opening mark stays while the page is open";
  closed->fire();
  // Firing the latch lets the page finish, and run then carries the opening to its end before the
  // mark is read again.
  run(std::move(task));
  EXPECT_TRUE(done);
}

TEST(CustomerVoucherOpeningCases, TheDetailLoaderRefusesAVoucherOfAnotherCompany) {
  // The route captures this by reference and copies it for each reply, so the edit at the end of
  // the test changes the next reply of the same loader.
  Json detail = Json::object();
  detail["voucher"] = Json{{"company_guid", "co-2"}, {"voucher_guid", "v-1"}};
  std::vector<Json> sent;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getVoucherDetail"_qs);
    sent.push_back(params);
    co_return Json(detail);
  });
  const VoucherDetailLoader load = customerVoucherDetailLoader(route);
  try {
    run(load->load(UniversalVoucherRequest{u"co-1"_qs, u"Apex"_qs, u"v-1"_qs}));
    // Reached only when the load did not throw.
    ADD_FAILURE() << "another company's voucher was read";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), kVoucherIdentityMismatch);
  }
  ASSERT_EQ(sent.size(), 1u);
  // This call uses camel-case keys and sends the two ids alone; the customer's name "Apex" stays
  // behind.
  EXPECT_EQ(sent[0], (Json{{"companyGuid", "co-1"}, {"voucherGuid", "v-1"}}));
  // With the company put right and nothing else changed the same request passes, which shows that
  // the company alone caused the refusal.
  detail["voucher"]["company_guid"] = "co-1";
  EXPECT_NO_THROW(run(load->load(UniversalVoucherRequest{u"co-1"_qs, u"Apex"_qs, u"v-1"_qs})));
}

}  // namespace customer_kit_test
