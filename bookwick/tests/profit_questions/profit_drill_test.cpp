// The ledger drill and one party's vouchers over scripted reads: the exact decimal key as a table, the
// reconciling of the ledger total, the echoes refused, the totals' captions, the party rows, months and
// vouchers, the voucher door (one at a time, the snack bar on a refused confirm) and a retry during a load.
#include "final/question_bank/profit/profit_ledger_parties_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace profit_drill_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;

// The change carries no sign of its own: it is "0.00" for direction 0 and "50.00" for any other.
// Which arrow the page draws depends on `favourable` as well.
Json party(const char* key, const char* now, int direction = 1, bool favourable = true, const char* status = "resolved") {
  return Json{{"party_key", key}, {"party", std::string("Party ") + key}, {"identity_status", status}, {"now", now},
              {"before", "100.00"}, {"change", direction == 0 ? "0.00" : "50.00"}, {"direction", direction}, {"favourable", favourable}};
}

// The number is made from the guid, so voucher "v-1" is titled "Sales · S-v-1".
Json voucher(const char* guid, const char* amount) {
  return Json{{"voucher_guid", guid}, {"voucher_type", "Sales"}, {"voucher_number", std::string("S-") + guid}, {"date", "20240410"},
              {"amount", amount}};
}

// The drill's reply to a request: its echo, and parties or one party's periods.
Json drillReply(const Json& p) {
  // The parties' 1000.50 and 200.00 add up to 1200.50, while "now" is written 1200.5. The missing
  // zero is deliberate input for the reconciling, which has to compare values and not spellings.
  Json r{{"state", "available"}, {"source_fingerprint", "fp-1"}, {"now", "1200.5"}, {"before", "100.00"}, {"change", "1100.50"},
         {"party_count", 2}, {"parties", {party("a", "1000.50"), party("b", "200.00", 0, false, "unresolved")}},
         {"periods", Json::array()}, {"field_info", {{"amounts", "Booked amounts."}}}};
  // Keys that were not asked for come back as null. The refusal cases rely on this, since they
  // turn one of those nulls into a value.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "previous_from_date", "previous_to_date", "party_key", "voucher_guid"})
    r[k] = p.contains(k) ? p[k] : Json();
  // The period says 3 vouchers while its months say 1 and 0. Each row words its own count, so the
  // three different numbers show which field a row was read from.
  if (p.contains("party_key"))
    r["periods"] = {Json{{"key", "now"}, {"label", "Main period"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"amount", "-1250.00"},
                         {"voucher_count", 3}, {"show_months", true},
                         {"months", {Json{{"key", "202404"}, {"label", "Apr 2024"}, {"from_date", "20240401"}, {"to_date", "20240430"},
                                          {"amount", "-1250.00"}, {"voucher_count", 1}, {"vouchers", {voucher("v-1", "-1250.00")}}},
                                     Json{{"key", "202405"}, {"label", "May 2024"}, {"from_date", "20240501"}, {"to_date", "20240531"},
                                          {"amount", "0.00"}, {"voucher_count", 0}, {"vouchers", Json::array()}}}}}};
  return r;
}

// Runs both drill pages against scripted reads. `reply` is looked up at each request, so a test
// can change the answer between two pages; while it is empty the standard reply is used.
class ProfitDrill : public ProfitPageCase {
 protected:
  void SetUp() override {
    rpc.answer = [this](const QString& name, const Json& p) {
      // The voucher's own read echoes the guid it was asked for, so a voucher opened without
      // `door` can be loaded to the end.
      if (name == u"getVoucherDetail"_s) return Json{{"voucher", {{"company_guid", kCompany}, {"voucher_guid", p.value("voucher_guid", "")}}}};
      return reply ? reply(p) : drillReply(p);
    };
  }
  // The default total matches the standard reply; a test passes another one to make the
  // reconciling fail.
  QVariantMap inputs(bool comparison = false, const char* expected = "1200.50") {
    QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"SAHYADRI TRADING"_s},
                  {u"ledgerGuid"_s, u"led-1"_s},  {u"ledgerName"_s, u"Sales GST"_s},
                  {u"fromYmd"_s, u"20240401"_s},  {u"toYmd"_s, u"20250331"_s},
                  {u"expected"_s, QString::fromLatin1(expected)}, {u"call"_s, QVariant::fromValue(route)}};
    // The earlier dates and the earlier total go in together. "100" has to agree with the reply's
    // "before" of "100.00", again by value.
    if (comparison) {
      p.insert(u"previousFromYmd"_s, u"20230401"_s);
      p.insert(u"previousToYmd"_s, u"20240331"_s);
      p.insert(u"expectedPrevious"_s, u"100"_s);
    }
    return p;
  }
  // Works for both page states. The services are set before the page opens, and the helper returns
  // only once the read has settled, so a test that must act during a read cannot use it.
  template <typename State>
  void open(State& s, const QVariantMap& p) {
    s.setServices(services);
    s.open(p);
    settled(s);
  }
  // Inputs for party "a" under the fingerprint that the standard reply carries. Entries in `extra`
  // are put in last and so win over the ones set here.
  QVariantMap partyInputs(QVariantMap extra = {}) {
    QVariantMap p = inputs();
    p.insert(u"party"_s, QVariant::fromValue(std::make_shared<const Json>(party("a", "1000.50"))));
    p.insert(u"fingerprint"_s, u"fp-1"_s);
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    return p;
  }
  // Replaces the standard reply for every read but the voucher's own.
  std::function<Json(const Json&)> reply;
  QStringList snacks;
  std::vector<UniversalVoucherRequest> shownVouchers;
  // When set, it stands in for the voucher's window, and the page counts as opening until its task
  // ends.
  std::function<QCoro::Task<void>(UniversalVoucherRequest, VoucherDrilldownOptions)> door;
  // Pages and notices kept on the fixture; a voucher kept and handed to `door`, else read through its loader.
  class Recorded : public ProfitServices {
   public:
    // Keeps a reference to the fixture, so it must not be used after the fixture is gone. The
    // states in these tests are locals of the test body and end before it.
    explicit Recorded(ProfitDrill& f) : f_(f) {}
    void open(const QString& id, const QVariantMap& p) override { f_.opened.emplace_back(id, p); }
    void snack(const QString& t) override { f_.snacks << t; }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
      // Recorded before anything is awaited, so a test can see the voucher arrive while the page
      // is still opening it.
      f_.shownVouchers.push_back(request);
      if (f_.door) co_await f_.door(request, std::move(options));
      else {
        // Without a `door` the voucher is still read through the loader it came with, so the
        // page's own loading is exercised too.
        auto job = options.load->load(request);
        co_await std::move(job);
      }
    }

   private:
    ProfitDrill& f_;
  };
  std::shared_ptr<Recorded> services = std::make_shared<Recorded>(*this);
};

TEST_F(ProfitDrill, DrillCasesDecimalKeysAndCaptions) {
  // The key drops a plus sign, leading zeros and the fraction's trailing zeros but keeps the dot:
  // "+01200.5" and "1200.500" both become "1200.5", and "12.00" becomes "12.". Zero loses its
  // minus, so "-0.00" and "0" give the same key.
  const std::pair<const char*, const char*> keys[] = {{"1200.50", "1200.5"}, {"1200.5", "1200.5"}, {"+01200.5", "1200.5"},
                                                      {"1200.500", "1200.5"}, {"12", "12."},        {"12.00", "12."},
                                                      {"-0.00", "0."},        {"0", "0."},          {"-12.10", "-12.1"},
                                                      {"007", "7."}};
  for (const auto& [text, key] : keys) EXPECT_EQ(profit_drill::decimalKey(QString::fromLatin1(text)), QString::fromLatin1(key)) << text;
  // Group commas, an empty text, a dot without digits on one side, an exponent, a leading space
  // and a doubled sign throw instead of being read as some nearby number.
  for (const char* bad : {"1,200", "", "1.", ".5", "1e3", " 12", "--1"})
    EXPECT_THROW(profit_drill::decimalKey(QString::fromLatin1(bad)), FormatError) << bad;
  // The unit leaves the figure and joins the caption: 125000 becomes "1.25" under "₹ L" and 12500
  // becomes "12.50" under "₹ K", while 250.5 is too small for a unit. The first value is a JSON
  // number and the others are text; both kinds are accepted.
  const std::tuple<Json, const char*, const char*> captions[] = {{250.5, "Main period · ₹", "250.50"},
                                                                 {"125000", "Main period · ₹ L", "1.25"},
                                                                 {"-125000", "Main period · ₹ L", "−1.25"},
                                                                 {"12500", "Main period · ₹ K", "12.50"}};
  for (const auto& [value, caption, figure] : captions) {
    const auto [c, f] = profit_drill::totalsCaption(profit_drill::compact(value));
    EXPECT_EQ(c, QString::fromUtf8(caption)) << value.dump();
    EXPECT_EQ(f, QString::fromUtf8(figure)) << value.dump();
  }
  // A value that cannot be read as money is worded as a dash and does not throw, unlike the key
  // above.
  EXPECT_EQ(profit_drill::compact("not money"), u"—"_s);
  EXPECT_EQ(profit_drill::voucherCount(1), u"1 voucher"_s);
  EXPECT_EQ(profit_drill::voucherCount(0), u"0 vouchers"_s);
}

// A thousand parties: the first frame words a screenful, each batch words its own rows, and the rows come out
// as the short list's would; the last party still opens.
TEST_F(ProfitDrill, DrillCasesALongPartyListIsWordedAsItJoins) {
  reply = [](const Json& p) {
    Json r = drillReply(p);
    r["parties"] = Json::array();
    // The remainders give a mix of rows that can be worked out from the index: row 3 has direction
    // 0, row 4 has direction 1 but is not favourable, and row 5 is unresolved.
    for (int i = 0; i < 1000; ++i)
      r["parties"].push_back(party(("p" + std::to_string(i)).c_str(), i % 2 ? "1000.50" : "200.00", i % 3, i % 2, i % 5 ? "resolved" : "unresolved"));
    r["party_count"] = 1000;
    return r;
  };
  ProfitLedgerPartiesScreenState s;
  open(s, inputs(true));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  // The model holds only the first batch after loading, and no more rows than that have been
  // worded.
  EXPECT_EQ(s.parties()->rowCount(), int(ProfitLedgerPartiesScreenState::kFirstRows));
  EXPECT_EQ(s.wordedParties(), ProfitLedgerPartiesScreenState::kFirstRows);
  EXPECT_TRUE(s.showMoreParties());
  EXPECT_EQ(s.wordedParties(), ProfitLedgerPartiesScreenState::kFirstRows + ProfitLedgerPartiesScreenState::kMoreRows);
  // Each call adds a batch and returns true while it has rows to add; the loop ends at the first
  // false.
  while (s.showMoreParties()) {}
  EXPECT_EQ(s.parties()->rowCount(), 1000);
  ASSERT_EQ(s.partyRows().size(), 1000u);
  EXPECT_EQ(s.partyRows()[5].note, u"Party not linked · original entries retained"_s);
  EXPECT_EQ(s.partyRows()[999].key, u"profit-party-p999"_s);
  EXPECT_EQ(s.partyRows()[3].change, u"— ₹0.00 change"_s);
  // Direction is 4 % 3 = 1, a rise, yet the arrow points down because 4 % 2 = 0 makes the row
  // unfavourable. The arrow follows favourability, not direction.
  EXPECT_EQ(s.partyRows()[4].change, u"▼ ₹50.00 change"_s);
  EXPECT_EQ(s.partyRows()[3].before, u"Before ₹100.00"_s);
  // Opens a row from the last batch, so the lookup by key must reach beyond the first screenful.
  s.openParty(u"p999"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitPartyVouchers);
}

TEST_F(ProfitDrill, DrillCasesTheLedgersParties) {
  // 1200.50 against a "now" of 1200.5 reconciles; the rows and totals read as the reply says.
  ProfitLedgerPartiesScreenState s;
  open(s, inputs());
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  const Json& sent = rpc.calls[0].second;
  // Without a comparison the earlier dates are left out of the request altogether, and so is the
  // party key, which belongs to the other read.
  EXPECT_FALSE(sent.contains("previous_from_date"));
  EXPECT_FALSE(sent.contains("party_key"));
  EXPECT_EQ(sent["__profit_drill_contract"], "20261014-1");
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitLedgerDrill"_s);
  EXPECT_EQ(s.totals().caption, u"Main period · ₹ K"_s);
  // 1200.5 divided by 1000 is 1.2005, shown with two decimals.
  EXPECT_EQ(s.totals().figure, u"1.20"_s);
  EXPECT_EQ(s.countLine(), u"2 parties · tap to explore"_s);
  ASSERT_EQ(s.partyRows().size(), 2u);
  EXPECT_EQ(s.partyRows()[0].name, u"Party a  ›"_s);
  EXPECT_EQ(s.partyRows()[0].before, QString());  // no comparison, no "Before"
  EXPECT_EQ(s.partyRows()[1].note, u"Party not linked · original entries retained"_s);
  EXPECT_EQ(s.fieldInfo(), QStringList{u"Booked amounts."_s});
  s.openParty(u"a"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitPartyVouchers);
  // The fingerprint of this reply travels with the tap, so the next page can tell whether the book
  // has changed in between.
  EXPECT_EQ(opened[0].second.value(u"fingerprint"_s), u"fp-1"_s);

  // 1200.51 does not: the changed text and no figures.
  ProfitLedgerPartiesScreenState changed;
  // One paisa of difference is enough. The page fails with `changed` set, which keeps this case
  // apart from the malformed replies further down.
  open(changed, inputs(false, "1200.51"));
  EXPECT_TRUE(changed.changed());
  EXPECT_EQ(changed.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(changed.partyRows().empty());

  // With a comparison: "Before" and the change line, muted for no change.
  ProfitLedgerPartiesScreenState compared;
  open(compared, inputs(true));
  ASSERT_EQ(compared.status(), ScreenState::Status::Loaded) << compared.errorText().toStdString();
  EXPECT_EQ(rpc.calls.back().second["previous_from_date"], "20230401");
  EXPECT_EQ(compared.partyRows()[0].change, u"▲ ₹50.00 change"_s);
  // Tone 1 goes with the favourable rise; the unchanged row below gets 0, although it is marked
  // unfavourable.
  EXPECT_EQ(compared.partyRows()[0].changeTone, 1);
  EXPECT_EQ(compared.partyRows()[1].change, u"— ₹0.00 change"_s);
  EXPECT_EQ(compared.partyRows()[1].changeTone, 0);
  EXPECT_EQ(compared.partyRows()[1].before, u"Before ₹100.00"_s);

  // Refused: a previous date nobody asked for, a stray party key, no periods, an amount that is no decimal.
  const std::function<void(Json&)> breaks[] = {[](Json& r) { r["previous_from_date"] = "20230401"; },
                                               [](Json& r) { r["party_key"] = "a"; },
                                               [](Json& r) { r.erase("periods"); },
                                               [](Json& r) { r["now"] = "1,200.50"; },
                                               [](Json& r) { r["state"] = "unavailable"; }};
  // Each round spoils one thing in an otherwise good reply, so a refusal can be traced to that one
  // check.
  for (const auto& broken : breaks) {
    // Holds a reference to the array's element, which lives to the end of the test.
    reply = [&broken](const Json& p) {
      Json r = drillReply(p);
      broken(r);
      return r;
    };
    ProfitLedgerPartiesScreenState refused;
    open(refused, inputs());
    EXPECT_EQ(refused.status(), ScreenState::Status::Failed);
    // These replies are refused as unusable, not as a changed total, so the general sentence is
    // shown.
    EXPECT_FALSE(refused.changed());
    EXPECT_EQ(refused.errorText(), u"Supporting entries could not be shown. Return to the profit answer and refresh if the book changed."_s);
  }
  // No parties: "0 parties" and the no-entries line.
  reply = [](const Json& p) {
    Json r = drillReply(p);
    // The total stays at 1200.5, so the reply still reconciles: the expected amount is checked
    // against "now", not against the sum of the rows.
    r["parties"] = Json::array();
    r["party_count"] = 0;
    return r;
  };
  ProfitLedgerPartiesScreenState none;
  open(none, inputs());
  EXPECT_EQ(none.countLine(), u"0 parties · tap to explore"_s);
  EXPECT_TRUE(none.noEntries());
}

TEST_F(ProfitDrill, DrillCasesARetryDuringALoad) {
  // The first read fails late; "Try again" pressed while it runs reads again and its good answer stays.
  int n = 0;
  CallRoutePtr slow = makeCallRoute([&n](QString, Json p) -> QCoro::Task<Json> {
    // The call's own number is taken before the wait, because the second call raises `n` while the
    // first is still asleep.
    const int mine = ++n;
    co_await QCoro::sleepFor(std::chrono::milliseconds(mine == 1 ? 300 : 20));
    if (mine == 1) throw FormatError(u"late failure"_s);
    co_return drillReply(p);
  });
  QVariantMap p = inputs();
  // Puts the slow route in place of the fixture's, so the counter sees both reads.
  p.insert(u"call"_s, QVariant::fromValue(slow));
  ProfitLedgerPartiesScreenState s;
  s.setServices(services);
  // Opened without the helper, which would wait for the first read to end and leave nothing to
  // retry during.
  s.open(p);
  s.retry();
  // The second read answers after about 20 ms and the first fails at about 300. Waiting 450 lets
  // that late failure arrive, so the checks below show that it did not replace the good answer.
  QTest::qWait(450);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(s.partyRows().size(), 2u);
}

TEST_F(ProfitDrill, DrillCasesOnePartysMonthsAndVouchers) {
  ProfitPartyVouchersScreenState months;
  open(months, partyInputs());
  ASSERT_EQ(months.status(), ScreenState::Status::Loaded) << months.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitPartyVouchers"_s);
  // The party's key comes from the row handed over in the inputs, and the fingerprint goes along
  // so the source can be matched.
  EXPECT_EQ(rpc.calls[0].second["party_key"], "a");
  EXPECT_EQ(rpc.calls[0].second["source_fingerprint"], "fp-1");
  EXPECT_EQ(months.title(), u"Monthly entries"_s);
  // Lists the row keys in drawing order, so one comparison checks both which rows exist and where
  // they stand.
  const auto keys = [](const ProfitPartyVouchersScreenState& s) {
    QStringList out;
    for (const ProfitVoucherRow& r : s.rowList()) out << r.key;
    return out;
  };
  // A period is a heading, its months and a closing row. May is listed although it has no
  // vouchers.
  EXPECT_EQ(keys(months), (QStringList{u"profit-period-now"_s, u"profit-month-now-202404"_s, u"profit-month-now-202405"_s,
                                       u"profit-period-now-0-end"_s}));
  const ProfitVoucherRow& head = months.rowList()[0];
  EXPECT_EQ(head.title, u"Main period"_s);
  // Written out in full with grouped digits, unlike the shortened K and L amounts on the parties
  // page.
  EXPECT_EQ(head.amount, u"-₹1,250.00"_s);
  EXPECT_EQ(head.sub, u"3 vouchers"_s);
  EXPECT_EQ(months.rowList()[1].sub, u"1 voucher"_s);
  EXPECT_EQ(months.rowList()[1].title, u"Apr 2024  ›"_s);
  EXPECT_EQ(months.rowList()[2].sub, u"0 vouchers"_s);
  months.openMonth(u"now"_s, u"202404"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value(u"monthKey"_s), u"202404"_s);

  // The month: titled "Vouchers" under its period's heading, its one voucher.
  ProfitPartyVouchersScreenState month;
  // The inputs recorded from the tap are used as they are, which shows that the months page passes
  // on all that the next page needs.
  open(month, opened[0].second);
  EXPECT_EQ(month.title(), u"Vouchers"_s);
  EXPECT_EQ(keys(month), (QStringList{u"profit-period-now"_s, u"profit-voucher-v-1"_s, u"profit-period-now-0-end"_s}));
  EXPECT_EQ(month.rowList()[0].title, u"Main period"_s);
  EXPECT_EQ(month.rowList()[1].title, u"Sales · S-v-1  ›"_s);
  ProfitPartyVouchersScreenState empty;
  // May exists but is empty, so the heading and closing row stay with one line of text between
  // them.
  open(empty, partyInputs({{u"periodKey"_s, u"now"_s}, {u"monthKey"_s, u"202405"_s}}));
  ASSERT_EQ(empty.rowList().size(), 3u);
  EXPECT_EQ(empty.rowList()[1].title, u"No entries in these dates."_s);
  ProfitPartyVouchersScreenState unknown;
  // A month that the reply doesn't have gives no rows at all, not even the heading, unlike an
  // empty month.
  open(unknown, partyInputs({{u"periodKey"_s, u"now"_s}, {u"monthKey"_s, u"209912"_s}}));
  EXPECT_TRUE(unknown.rowList().empty());

  // A voucher: confirmed with its guid, then opened through the same call; a second tap while opening waits.
  bool release = false;
  // Keeps the voucher open until `release` is set, checking every 10 ms, so the second tap surely
  // falls within the opening.
  door = [&release](UniversalVoucherRequest, VoucherDrilldownOptions) -> QCoro::Task<void> {
    while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
  };
  // Cleared so that the count below covers the confirming reads alone.
  rpc.calls.clear();
  month.openVoucher(u"v-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownVouchers.size() == 1u; }, 2000));
  EXPECT_TRUE(month.opening());
  // Ignored while the first is under way: there is still just one confirming read.
  month.openVoucher(u"v-1"_s);
  EXPECT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].second["voucher_guid"], "v-1");
  EXPECT_EQ(shownVouchers[0].voucherGuid, u"v-1"_s);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !month.opening(); }, 2000));
  EXPECT_TRUE(snacks.isEmpty());
  // A refused confirm: the snack bar, nothing opened.
  reply = [](const Json& p) {
    Json r = drillReply(p);
    // The confirm expects the tapped voucher's guid back; null is taken as a refusal.
    r["voucher_guid"] = nullptr;
    return r;
  };
  door = nullptr;
  month.openVoucher(u"v-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snacks.isEmpty(); }, 2000));
  EXPECT_EQ(snacks[0], u"These entries changed or could not be opened. Return to the profit answer and refresh."_s);
  // Still the one voucher from before, so the refused one never reached the services, and
  // `opening` is cleared so a later tap can work.
  EXPECT_EQ(shownVouchers.size(), 1u);
  EXPECT_FALSE(month.opening());
  // A changed fingerprint is refused by the read.
  reply = [](const Json& p) {
    Json r = drillReply(p);
    // The inputs carry "fp-1", so this answer comes from another state of the book.
    r["source_fingerprint"] = "fp-2";
    return r;
  };
  ProfitPartyVouchersScreenState changed;
  open(changed, partyInputs());
  EXPECT_EQ(changed.status(), ScreenState::Status::Failed);
  // Months or vouchers of another kind draw as none.
  reply = [](const Json& p) {
    Json r = drillReply(p);
    // Text where a list belongs is treated as no months: the page still loads, with only the
    // heading and the closing row.
    r["periods"][0]["months"] = "twelve";
    return r;
  };
  ProfitPartyVouchersScreenState odd;
  open(odd, partyInputs());
  ASSERT_EQ(odd.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(keys(odd), (QStringList{u"profit-period-now"_s, u"profit-period-now-0-end"_s}));
}

}  // namespace profit_drill_test
