// End to end over the medium sample books synced as the Tally stand-in gives them: the payables ageing on
// 31 March 2024 on both clocks and both methods, each supplier's closing and the reconcile fold tied to the
// books' own closings, the bands to the open bills, each band's suppliers' bills to the band, a bill to its
// voucher; another workspace's company is refused.
#include "core/service_code_error.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_bands.h"
#include "final/payables/payables_details.h"
#include "final/payables/screen/payables_page_state.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables/payables_books_reads.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace payables_ageing_books_test {

using namespace customer_books_cloud;
using namespace payables_books;
namespace pa = payables_api;
using namespace Qt::Literals::StringLiterals;

const std::string kAsOn = "20240331";

// Numbers and decimal texts both come through this into one unit, so sums can be compared exactly
// without rounding in rupees.
sb::Paise paise(const Json& v) { return payablesPaise(v); }

class PayablesAgeingBooks : public CustomerBooksCloud {
 public:
  PayablesAgeingBooks() : CustomerBooksCloud({"home_money", "bill_journey"}) {}

  // A new PayablesApi is made for each request, so no state of that object carries over from one
  // load to the next.
  Json load(pa::PayablesRequest r) { return run(PayablesApi(cloudRoute()).load(std::move(r))); }
  // An empty text means the load succeeded. Only a FormatError is turned into its sentence; any
  // other exception escapes and fails the test.
  QString failure(pa::PayablesRequest r) {
    try {
      load(std::move(r));
      return {};
    } catch (const FormatError& e) {
      return e.userMessage();
    }
  }
  // Method and clock stay unset unless given, and no view or band is chosen here, so callers add
  // those to the returned request when they want entries.
  pa::PayablesRequest ask(std::optional<QString> method = {}, std::optional<QString> clock = {}) const {
    pa::PayablesRequest r;
    r.asOn = qs(kAsOn);
    r.companyGuid = company;
    r.method = std::move(method);
    r.clock = std::move(clock);
    return r;
  }
};

// The expected figures are worked out from the books first, then every reply is held against them.
// The steps share one upload, and the later ones reuse the summary, a band and a bill found
// earlier, so their order matters.
TEST_F(PayablesAgeingBooks, PayablesAgeingMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, kAsOn);
  std::map<std::string, sb::Paise> closingOf;  // by ledger GUID, credit positive
  std::set<std::string> creditors;
  // Suppliers who were overpaid have negative closings, so they reduce this net.
  sb::Paise net = 0;
  // closings runs parallel to books.ledgers, so one index reads both.
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underCreditors(books, books.ledgers[i].parent)) {
      // Names are gathered for finding the open bills, and GUIDs for matching the reply's rows.
      creditors.insert(books.ledgers[i].name);
      closingOf[books.ledgers[i].guid] = closings[i];
      net += closings[i];
    }
  // Without enough suppliers the loops below could pass while checking next to nothing.
  ASSERT_GT(closingOf.size(), 5u);
  sb::Paise booksOpen = 0;
  size_t booksBills = 0;
  for (const OpenBill& b : openCreditBills(books, creditors, kAsOn)) {
    booksOpen += b.open();
    ++booksBills;
  }

  // Keyed by method and clock together, as each of the four pairings has its own count of
  // suppliers that do not tie.
  std::map<std::string, int> notTied;
  for (const char* method : {"fifo_adjusted", "tally_references"})
    for (const char* clock : {"bill_date", "due_date"}) {
      SCOPED_TRACE(std::string(method) + " " + clock);
      const Json reply = load(ask(QString::fromLatin1(method), QString::fromLatin1(clock)));
      const Json& totals = reply["ageing"]["totals"];
      // The reply must name the method it was asked for, otherwise the figures below could belong
      // to the other one.
      EXPECT_EQ(payables_bands::methodKey(totals["method"]), QString::fromLatin1(method));
      EXPECT_EQ(payables_bands::clockKey(totals["clock"]), QString::fromLatin1(clock));
      // Each supplier's closing is his ledger's; the fold: open bills less unapplied, with the difference, is the net.
      const Json& rows = reply["ageing"]["export_rows"];
      // Every creditor ledger has a row, including those with a closing of zero.
      ASSERT_EQ(rows.size(), closingOf.size());
      sb::Paise gross = 0, unapplied = 0, difference = 0, bandSum = 0;
      std::int64_t bills = 0;
      for (const Json& row : rows) {
        const std::string guid = row["ledger_guid"];
        // This must come before the lookups below, because indexing the map with an unknown GUID
        // would add a zero closing and upset the later counts.
        ASSERT_TRUE(closingOf.count(guid)) << guid;
        EXPECT_EQ(paise(row["amount"]), closingOf[guid]) << row["supplier"];
        sb::Paise own = 0;
        for (const auto& [band, amount] : row["band_amounts"].items()) own += paise(amount);
        EXPECT_EQ(own, paise(row["gross_open_bills"])) << row["supplier"];
        // With open bills of 900 and 200 unapplied, 700 is left. A closing of 700 ties; a closing
        // of 650 does not, and the row must then report a difference of 50.
        const sb::Paise left = paise(row["gross_open_bills"]) - paise(row["unapplied_payments"]);
        if (row["ties"] == true) EXPECT_EQ(left, closingOf[guid]) << row["supplier"];
        else ++notTied[std::string(method) + " " + clock];
        EXPECT_EQ(left - closingOf[guid], paise(row["difference"])) << row["supplier"];
        // An overpaid supplier counts as settled too, not only one whose closing is exactly zero.
        EXPECT_EQ(row["settled"] == true, closingOf[guid] <= 0);
        gross += paise(row["gross_open_bills"]);
        unapplied += paise(row["unapplied_payments"]);
        difference += paise(row["difference"]);
      }
      for (const Json& band : totals["bands"]) {
        bandSum += paise(totals["band_amounts"][band.get<std::string>()]);
        bills += totals["band_counts"][band.get<std::string>()].get<std::int64_t>();
      }
      EXPECT_EQ(bandSum, gross) << "the bands add to the open bills";
      EXPECT_EQ(paise(totals["gross_open_bills"]), gross);
      EXPECT_EQ(paise(totals["unapplied_payments"]), unapplied);
      EXPECT_EQ(paise(totals["amount"]), net);
      // This is the rule of each row summed over all suppliers: 900 less 200 less a difference of
      // 50 gives the closing of 650.
      EXPECT_EQ(gross - unapplied - difference, net) << "the reconcile fold";
      EXPECT_EQ(paise(reply["position"]["totals"]["net_payable"]), net);
      std::int64_t owing = 0, inFavour = 0;
      for (const auto& [guid, p] : closingOf) {
        // A closing of zero falls in neither count, so the two together may be fewer than the
        // rows.
        if (p > 0) ++owing;
        if (p < 0) ++inFavour;
      }
      EXPECT_EQ(reply["position"]["totals"]["suppliers_owed"], owing);
      EXPECT_EQ(reply["position"]["totals"]["suppliers_overpaid"], inFavour);
      EXPECT_EQ(reply["owed_rows"].size(), size_t(owing));
      if (std::string(method) == "fifo_adjusted") {
        // Only this method sets money on account against bills, so only here must the open amount
        // and the number of bills equal the books' own.
        EXPECT_EQ(gross, booksOpen) << "the books' own open bills, money on account set against the oldest";
        EXPECT_EQ(bills, std::int64_t(booksBills));
      } else {
        EXPECT_GE(gross, booksOpen) << "Tally's references leave money on account unapplied";
      }
      // Reading the map here also adds a zero entry when every supplier ties, so the summary
      // printed after the loops lists that pairing as well.
      EXPECT_EQ(totals["parties_that_do_not_tie"], notTied[std::string(method) + " " + clock]);
      // The in-favour sheet names the suppliers behind the money no bill takes up, and adds to it.
      sb::Paise favour = 0;
      for (const payables_details::FavourRow& r : payables_details::inFavour(reply["ageing"], qs(kAsOn)).rows) favour += paise(r.amount);
      EXPECT_EQ(favour, unapplied);
      std::cout << "[ payables ] " << method << " " << clock << ": open bills " << sb::rupees(gross) << ", not set against a bill "
                << sb::rupees(unapplied) << "\n";
    }
  for (const auto& [what, n] : notTied) std::cout << "[ payables ] " << what << ": " << n << " of " << closingOf.size() << " suppliers do not tie\n";

  // Each band's suppliers' bills add to the band, and each supplier's share is his own band amount.
  const Json summary = load(ask(u"fifo_adjusted"_s, u"due_date"_s));
  // The pointers lead into summary, which must stay alive and unchanged while they are in use.
  std::map<std::string, const Json*> rowOf;
  for (const Json& row : summary["ageing"]["export_rows"]) rowOf[row["ledger_guid"]] = &row;
  const std::vector<payables_bands::BandChoice> choices = payables_bands::bandChoices(summary["ageing"]["totals"], true);
  ASSERT_GE(choices.size(), 2u);
  // Stays null until a suitable bill is met in the bands below, and then serves the journey,
  // voucher and supplier checks.
  Json oneBill;
  std::string oneBand;
  for (const payables_bands::BandChoice& c : choices) {
    SCOPED_TRACE(c.band.toStdString());
    // The same method and clock as summary, as the drilled figures are compared with its bands.
    pa::PayablesRequest r = ask(u"fifo_adjusted"_s, u"due_date"_s);
    r.view = u"entries"_s;
    r.band = c.band;
    const Json band = load(r);
    sb::Paise all = 0;
    for (const Json& s : band["entries"]["band_suppliers"]) {
      sb::Paise his = 0;
      for (const Json& bill : s["bills"]) {
        his += paise(bill["amount"]);
        // Only the first bill with a voucher GUID is kept, because one without it could not be
        // matched to a voucher later.
        if (oneBill.is_null() && !bill["voucher_guid"].get<std::string>().empty()) {
          oneBill = bill;
          oneBand = c.band.toStdString();
        }
      }
      EXPECT_EQ(his, paise(s["amount"])) << s["supplier"];
      // The same share is checked against two sources: the drilled supplier's own amount above,
      // and his row in the summary here.
      EXPECT_EQ(his, paise((*rowOf[s["ledger_guid"]])["band_amounts"][c.band.toStdString()])) << s["supplier"];
      all += his;
    }
    const std::string key = c.band.toStdString();
    EXPECT_EQ(all, paise(summary["ageing"]["totals"]["band_amounts"][key]));
    EXPECT_EQ(paise(band["entries"]["selection_totals"]["amount"]), all);
  }

  // One supplier's bills in that band carry their journey, and a bill opens its voucher.
  ASSERT_FALSE(oneBill.is_null());
  pa::PayablesRequest his = ask(u"fifo_adjusted"_s, u"due_date"_s);
  his.view = u"entries"_s;
  his.band = qs(oneBand);
  his.ledgerGuid = qs(oneBill["ledger_guid"]);
  const Json entries = load(his);
  bool found = false;
  for (const Json& bill : entries["entries"]["bills"]) {
    EXPECT_TRUE(bill["due_date_journey"].is_object() && !bill["due_date_journey"].empty()) << bill.dump();
    // The flag stays true once set, so the bill may appear anywhere in the supplier's list.
    found = found || bill["voucher_guid"] == oneBill["voucher_guid"];
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(entries["ageing"]["totals"]["tally_open_line"].get<std::string>().empty());
  // Points into the books, giving the uploaded voucher as the measure for what the cloud route
  // opens.
  const sb::Voucher* voucher = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.guid == oneBill["voucher_guid"]) voucher = &v;
  ASSERT_TRUE(voucher);
  const std::optional<VoucherDetail> shown = payablesVoucherOpened(cloudRoute(), company, oneBill);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->voucherNumber, qs(voucher->voucherNumber));
  EXPECT_EQ(shown->dateYmd, qs(voucher->date));

  // The stand-in's other answers meet the checks' sentences; amounts as decimal texts pass and tie the same.
  struct Switch {
    cloud_standin::HomeMoneySwitches s;
    // These say how the request is narrowed, by a band's entries or by one supplier, so that it
    // reaches the answer being switched.
    bool band, supplier;
    // Left empty when the load is expected to succeed, matching what failure returns then.
    QString sentence;
  };
  cloud_standin::HomeMoneySwitches texts, other, drill, partial;
  texts.payablesTextAmounts = true;
  other.payablesOtherSupplierRow = true;
  drill.payablesOtherBandDrill = true;
  partial.payablesPartialNoAgeing = true;
  for (const Switch& sw : {Switch{texts, true, false, {}}, Switch{other, false, true, u"Payables row identity changed."_s},
                           Switch{drill, true, false, u"Band supplier scope changed."_s},
                           Switch{partial, false, false, u"Incomplete payables answer."_s}}) {
    // The whole set of switches is replaced each time, so nothing from the previous round stays
    // on.
    routes.ingest->homeMoney = sw.s;
    pa::PayablesRequest r = ask(u"fifo_adjusted"_s, u"due_date"_s);
    if (sw.band) {
      r.view = u"entries"_s;
      r.band = choices.front().band;
    }
    if (sw.supplier) r.ledgerGuid = his.ledgerGuid;
    EXPECT_EQ(failure(r), sw.sentence);
  }
  // The loop ended on the partial answer, so the text amounts must be switched on again.
  routes.ingest->homeMoney = texts;
  const Json asText = load(ask(u"fifo_adjusted"_s, u"due_date"_s));
  // Shows that the switch took effect; with plain numbers the comparison below would prove nothing
  // about texts.
  EXPECT_TRUE(asText["position"]["totals"]["total_owed"].is_string());
  EXPECT_EQ(paise(asText["ageing"]["totals"]["gross_open_bills"]), paise(summary["ageing"]["totals"]["gross_open_bills"]));
  // Back to ordinary answers, which the remaining loads need.
  routes.ingest->homeMoney = {};

  // Other edges are answered by their own bands.
  pa::PayablesRequest edged = ask();
  // An edge belongs to the band it closes: day 180 is still in the fourth band, so the open-ended
  // last one starts at 181.
  edged.ageingEdges = std::vector<std::int64_t>{30, 60, 90, 180};
  const Json fourEdges = load(edged);
  EXPECT_EQ(fourEdges["ageing"]["totals"]["bands"].back(), "181+");

  // A company of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    load(ask());
    // Reached only if the load returns, since a refusal jumps straight to the handler.
    ADD_FAILURE() << "another workspace read the payables";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

}  // namespace payables_ageing_books_test
