// End to end over the medium sample books synced as the Tally stand-in gives them: the payables position on
// 31 March 2024 drawn by the balance panel and the age chart ties to the books' own Sundry Creditors closings
// and open credit bills to the paisa, and a supplier bill of the books opens its voucher and its journey from a
// balance entry page.
#include "final/payables/screen/payables_page_state.h"
#include "kits/base/page_action.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>
#include <QDate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace payables_books_test {

using namespace customer_books_cloud;
namespace pv = payables_view;
using namespace payables_books;

// Uploads one set of books, then compares each figure the payables code draws with one worked out
// locally from the same books. The balance panel and the age chart both draw on a single
// getFinalPayablesDashboard reply, while the voucher and journey half starts from a bill found by
// openCreditBills and makes its own cloud calls. Amounts stay in whole paise until they are
// formatted, with a positive closing read as owed to the supplier and a negative one as in our
// favour. The steps depend on their order: the journey fetched midway feeds the entry page, whose
// voucher must have loaded before the last checks read it.
const std::string kAsOn = "20240331";

class PayablesBooks : public CustomerBooksCloud {
 public:
  PayablesBooks() : CustomerBooksCloud({"home_money", "bill_journey"}) {}
};

pv::Layout wide() {
  pv::Layout l;
  l.width = 600;
  return l;
}

TEST_F(PayablesBooks, PayablesViewsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // Read by position: closings[i] belongs to books.ledgers[i] in the loop below.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, kAsOn);
  struct Closing {
    std::string name, guid;
    sb::Paise paise;
  };
  std::vector<Closing> credit, debit;
  std::set<std::string> creditors;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underCreditors(books, books.ledgers[i].parent)) {
      // A creditor goes in even when it closes at zero, as it can still have an open bill: an
      // advance of 500 paid before a bill of 500 is entered nets to zero, yet openCreditBills
      // leaves that bill open because the advance found no bill to settle.
      creditors.insert(books.ledgers[i].name);
      if (closings[i] > 0) credit.push_back({books.ledgers[i].name, books.ledgers[i].guid, closings[i]});
      // The sign is turned, so -5000 is kept as 5000 and both sides can share one sort and one
      // check.
      if (closings[i] < 0) debit.push_back({books.ledgers[i].name, books.ledgers[i].guid, -closings[i]});
    }
  // The panel draws at most five bars, so more than five creditors are needed for the cut to be
  // tested.
  ASSERT_GT(credit.size(), 5u);
  // Equal balances are ordered by name, which fixes the bar expected at each place.
  const auto largestFirst = [](std::vector<Closing>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Closing& a, const Closing& b) { return a.paise != b.paise ? a.paise > b.paise : a.name < b.name; });
  };
  largestFirst(credit);
  largestFirst(debit);
  sb::Paise owed = 0, favour = 0;
  for (const Closing& c : credit) owed += c.paise;
  for (const Closing& c : debit) favour += c.paise;

  const Json reply = run(cloudRoute()->call(u"getFinalPayablesDashboard"_qs, Json{{"company_guid", books.company.guid}, {"as_on", kAsOn}}));
  PayablesPageState panel;
  pv::PageInputs in;
  in.companyGuid = company;
  in.companyName = u"Sahyadri"_qs;
  in.asOn = qs(kAsOn);
  in.map = reply;
  panel.openWith(PayablesPageState::View::BalancePanel, in, cloudRoute());
  panel.setLayoutWidth(632);
  const auto money = [](sb::Paise p) { return QbMoney::exact(double(p) / 100.0); };
  // Reads panel.built() afresh on each call, so the side must be switched before the check. The
  // figure and the count cover the whole side, while the bars cover only its five largest.
  const auto check = [&](const std::vector<Closing>& side, sb::Paise total, const char* what) {
    SCOPED_TRACE(what);
    const pv::Built& b = panel.built();
    EXPECT_EQ(b.find(u"payables-panel-figure"_qs)->amount, money(total));
    EXPECT_EQ(b.find(u"payables-panel-count"_qs)->text, QString::number(side.size()) + u" creditors · all subgroups"_qs);
    const auto bars = b.allOf(u"graph"_qs);
    ASSERT_EQ(bars.size(), std::min<size_t>(5, side.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
      EXPECT_EQ(bars[i]->key, u"payables-ranked-"_qs + qs(side[i].guid));
      EXPECT_EQ(bars[i]->text, OnbLedgerName::displayCase(qs(side[i].name)));
      EXPECT_EQ(bars[i]->amount, QbMoney::exactText(Json(sb::rupees(side[i].paise)))) << side[i].name;
    }
  };
  check(credit, owed, "payables");
  panel.setDebitSide(true);
  check(debit, favour, "in our favour");

  // The age chart's bands: the books' open credit bills of each age from the bill date.
  const std::vector<OpenBill> open = openCreditBills(books, creditors, kAsOn);
  std::map<QString, sb::Paise> bands;
  for (const OpenBill& b : open) {
    const std::int64_t age = days(b.date, kAsOn);
    // Each upper bound belongs to its band: against 31 March 2024 a bill of 1 March is 30 days old
    // and falls in 0-30, one of 29 February is 31 days old and falls in 31-60. Only the unsettled
    // part of a bill is added.
    bands[age <= 30 ? u"0-30"_qs : age <= 60 ? u"31-60"_qs : age <= 90 ? u"61-90"_qs : u"91+"_qs] += b.open();
  }
  const pv::Built chart = pv::ageChart(reply, wide());
  const auto bars = chart.allOf(u"graph"_qs);
  ASSERT_EQ(bars.size(), 4u);
  for (const pv::Row* bar : bars) {
    const QString band = bar->key.mid(QStringLiteral("payables-band-").size());
    // A band without bills is missing from the map, and the lookup then gives zero, so its bar
    // must show a zero amount.
    EXPECT_EQ(bar->amount, money(bands[band])) << band.toStdString();
  }

  // A supplier bill of the books on its balance entry page: its voucher, and its journey.
  const OpenBill* bill = nullptr;
  // Opening bills carry no voucher GUID and are passed over. The loop runs on to the end, so the
  // last bill made by a voucher is taken.
  for (const OpenBill& b : open)
    if (!b.voucherGuid.empty()) bill = &b;
  ASSERT_TRUE(bill);
  const sb::Voucher* voucher = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.guid == bill->voucherGuid) voucher = &v;
  ASSERT_TRUE(voucher);
  std::string ledgerGuid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == bill->ledger) ledgerGuid = l.guid;
  const Json journeys = run(cloudRoute()->call(u"getFinalBillDueDateJourneys"_qs,
                                               Json{{"company_guid", books.company.guid}, {"ledger_guid", ledgerGuid}, {"as_on", kAsOn},
                                                    {"party_role", "supplier"}, {"voucher_guid", bill->voucherGuid}}));
  // One voucher can carry several bills, so the journey is picked by the bill's reference. With no
  // match it stays an empty object, which the later assertion reports along with the whole reply.
  Json journey = Json::object();
  for (const Json& j : journeys.value("journeys", Json::array()))
    if (j["reference"] == bill->name) journey = j["due_date_journey"];
  const Json entry{{"supplier_name", bill->ledger}, {"supplier_invoice_number", bill->name}, {"source_noun", "Purchase"},
                   {"voucher_number", voucher->voucherNumber}, {"remaining_principal", sb::rupees(bill->open())},
                   {"voucher_guid", bill->voucherGuid}, {"company_guid", books.company.guid}, {"due_date_journey", journey}};
  PayablesPageState page;
  std::vector<UniversalVoucherRequest> asked;
  std::optional<VoucherDetail> shown;
  QVariantMap pushed;
  // Shows the voucher its loader reads and records the page pushed.
  struct Recorded : PayablesServices {
    Recorded(std::vector<UniversalVoucherRequest>& asked, std::optional<VoucherDetail>& shown, QVariantMap& pushed)
        : asked(asked), shown(shown), pushed(pushed) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      asked.push_back(r);
      auto job = o.load->load(r);
      // Set only once the read has finished, which is what the waiting loop below watches for.
      shown = co_await std::move(job);
    }
    void push(QString id, QVariantMap p) override {
      // The page id joins the properties, so one map holds all that the checks need.
      p.insert(u"id"_qs, id);
      pushed = p;
    }
    std::vector<UniversalVoucherRequest>& asked;
    std::optional<VoucherDetail>& shown;
    QVariantMap& pushed;
  };
  page.setServices(std::make_shared<Recorded>(asked, shown, pushed));
  // The company and the day stay as set for the panel; only the map changes.
  in.map = Json{{"entry", entry}, {"note", "Matched oldest first."}};
  page.openWith(PayablesPageState::View::ClosingEntry, in, cloudRoute());
  page.tap(u"supplier-original-voucher"_qs);
  // The voucher's read goes over the stand-in's socket: wait for it, however loaded the machine.
  QElapsedTimer waited;
  waited.start();
  while (!shown && waited.elapsed() < 60000) {
    // The read completes through this thread's event loop, so sleeping alone would never bring the
    // voucher in.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  ASSERT_TRUE(shown.has_value());

  EXPECT_EQ(shown->voucherNumber, qs(voucher->voucherNumber));
  EXPECT_EQ(shown->dateYmd, qs(voucher->date));
  ASSERT_EQ(size_t(shown->ledgerLines.size()), voucher->ledgerLines.size());
  for (size_t i = 0; i < voucher->ledgerLines.size(); ++i) {
    const VoucherLedgerLine& l = shown->ledgerLines[qsizetype(i)];
    EXPECT_EQ(l.ledgerName, qs(voucher->ledgerLines[i].ledgerName));
    // A negative amount is a debit: in a purchase the supplier's +11800 shows as Cr and the
    // purchase account's -10000 as Dr.
    EXPECT_EQ(l.side, voucher->ledgerLines[i].amount < 0 ? u"Dr"_qs : u"Cr"_qs);
  }

  ASSERT_TRUE(journey.is_object() && !journey.empty()) << journeys.dump();
  page.tap(u"entry-journey"_qs);
  EXPECT_EQ(pushed.value(u"id"_qs).toString(), u"billDueDateJourney"_qs);
  // The journey is handed over as JSON text, so it is parsed before its fields are compared.
  const Json given = json::parse(pushed.value(u"journey"_qs).toString().toUtf8());
  EXPECT_EQ(given.value("bill_date", std::string()), bill->date);
  EXPECT_EQ(given["due_date"], journey["due_date"]);
  EXPECT_EQ(pushed.value(u"reference"_qs).toString(), u"Bill "_qs + qs(bill->name));
  EXPECT_TRUE(pushed.value(u"voucherAction"_qs).value<PageAction>());
}

}  // namespace payables_books_test
