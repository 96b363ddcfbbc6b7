// End to end over the medium books synced into the cloud stand-in: a ledger statement and a voucher read
// through the real services agree with the books, and each of the stand-in's switches and queued faults
// reaches its path through the readers.
#include "core/errors.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/universal_drilldown/tally_ledger_report.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/universal_drilldown/drilldown_books.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace drilldown_books_test {

using namespace drilldown_books;
using namespace sales_bill_cloud;

QString inr(sb::Paise paise) { return VoucherDetailService::inr(double(paise) / 100.0); }

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QDate dayOf(const std::string& ymd) { return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")); }

sb::Paise closingOf(const sb::Books& books, const std::string& ledger, const QString& day) {
  const std::vector<sb::Paise> all = sb::ledgerClosings(books, json::toStd(day));
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].name == ledger) return all[i];
  ADD_FAILURE() << "no ledger " << ledger;
  return 0;
}

const std::string kBank = "HDFC Bank A/c 50100012345";

// Tally's own ledger report of a ledger over a period.
tally_ledger_report::Report tallyLedgerReport(const sb::Books& books, const std::string& ledger,
                                              const UniversalDrilldownPeriod& p) {
  return tally_ledger_report::of(books, ledger, json::toStd(p.fromYmd), json::toStd(p.toYmd));
}

class DrilldownBooks : public SalesBillCloud {
 public:
  DrilldownBooks() {
    cloud_standin::registerDrilldownRoutes(standin, cloud, switches);
    uploadSameBooks(mediumBooks(), false);
  }

  UniversalVoucherRequest request(const std::string& voucher) const {
    return {company, QStringLiteral("Sahyadri Trading & Co."), qs(voucher)};
  }
  std::optional<VoucherDetail> open(const std::string& voucher) {
    return run(VoucherDetailService::instance().fromDb(request(voucher)));
  }
  // The financial year starting `years` after the books start.
  UniversalDrilldownPeriod year(int years) const {
    const QDate first = dayOf(mediumBooks().company.startingFrom).addYears(years);
    return {ymd(first), ymd(first.addYears(1).addDays(-1))};
  }
  UniversalLedgerRequest ledger(const std::string& name, const UniversalDrilldownPeriod& period) const {
    const sb::Books& books = mediumBooks();
    const auto l = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& x) { return x.name == name; });
    UniversalLedgerRequest r;
    r.companyGuid = company;
    r.companyName = QStringLiteral("Sahyadri Trading & Co.");
    if (l != books.ledgers.end()) r.ledgerGuid = qs(l->guid);
    r.ledgerName = qs(name);
    r.period = period;
    r.sourceLabel = QStringLiteral("Customer and supplier");
    return r;
  }
  UniversalLedgerStatement statement(const UniversalLedgerRequest& r) { return run(UniversalDrilldownService().loadLedgerStatement(r)); }

  std::shared_ptr<cloud_standin::DrilldownSwitches> switches = std::make_shared<cloud_standin::DrilldownSwitches>();
};

// For a customer, a supplier, the bank, a sales ledger and a tax ledger over both years: the opening and the
// closing are those of Tally's own ledger report, the lines are the books' lines on the ledger in date
// order, and the totals are the books' sums.
TEST_F(DrilldownBooks, StatementMatchesBooks) {
  const sb::Books& books = mediumBooks();
  for (const std::string& name : {busiestUnder(books, "Sundry Debtors"), busiestUnder(books, "Sundry Creditors"), kBank,
                                  std::string("Sales - GST Local"), std::string("Output CGST")})
    for (int y : {0, 1}) {
      const UniversalDrilldownPeriod period = year(y);
      SCOPED_TRACE(name + " from " + json::toStd(period.fromYmd));
      const UniversalLedgerStatement s = statement(ledger(name, period));
      EXPECT_EQ(s.ledgerName, qs(name));
      const tally_ledger_report::Report tally = tallyLedgerReport(books, name, period);
      EXPECT_EQ(paiseOf(s.opening), tally.opening);
      EXPECT_EQ(paiseOf(s.closing), tally.closing);

      std::vector<std::pair<std::string, sb::Paise>> want, got;
      sb::Paise debit = 0, credit = 0;
      for (const sb::Voucher& v : books.vouchers)
        if (counts(v) && qs(v.date) >= period.fromYmd && qs(v.date) <= period.toYmd)
          for (const sb::LedgerLine& l : v.ledgerLines)
            if (l.ledgerName == name) {
              want.push_back({v.guid, l.amount});
              (l.amount < 0 ? debit : credit) += l.amount;
            }
      ASSERT_GT(want.size(), 3u);
      ASSERT_EQ(s.rows.size(), qsizetype(want.size() + 2));
      EXPECT_EQ(s.rows.front().kind, UniversalBalanceRowKind::opening);
      EXPECT_EQ(s.rows.back().kind, UniversalBalanceRowKind::closing);
      EXPECT_EQ(s.rows.back().narration, QStringLiteral("Closing Balance · %1 vouchers in period").arg(want.size()));
      QString lastDate;
      for (qsizetype i = 1; i + 1 < s.rows.size(); ++i) {
        const UniversalLedgerRow& r = s.rows[i];
        got.push_back({json::toStd(r.voucherGuid.value_or(QStringLiteral("<none>"))), paiseOf(r.credit) - paiseOf(r.debit)});
        EXPECT_GE(r.date, lastDate);
        lastDate = r.date;
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(paiseOf(s.totalDebit), -debit);
      EXPECT_EQ(paiseOf(s.totalCredit), credit);
      EXPECT_EQ(paiseOf(s.rows[s.rows.size() - 2].balance), paiseOf(s.closing));
    }
}

// Sales, purchase, income and expense ledgers close into profit and loss at each 31 March: in the books'
// second year their statement opens at zero and closes on that year's movement alone, as Tally's ledger
// report does, while a balance-sheet ledger carries its balance forward.
TEST_F(DrilldownBooks, RevenueLedgerOpensAtZeroInALaterYear) {
  const sb::Books& books = mediumBooks();
  // Books of more than one financial year, the second with vouchers of its own.
  ASSERT_EQ(qs(books.company.startingFrom), year(0).fromYmd);
  ASSERT_GT(qs(books.vouchers.back().date), year(1).fromYmd);
  const UniversalDrilldownPeriod second = year(1);
  const QString firstYearEnd = year(0).toYmd;
  for (const std::string& name : {std::string("Sales - GST Local"), std::string("Purchase - GST Local"),
                                  std::string("Shop Rent"), std::string("Salary")}) {
    SCOPED_TRACE(name);
    // The first year moved the ledger, so a balance carried across the year's end would show.
    ASSERT_NE(closingOf(books, name, firstYearEnd), 0);
    const tally_ledger_report::Report tally = tallyLedgerReport(books, name, second);
    EXPECT_EQ(tally.opening, 0);
    const UniversalLedgerStatement s = statement(ledger(name, second));
    EXPECT_EQ(paiseOf(s.opening), 0);
    EXPECT_EQ(paiseOf(s.rows.front().balance), 0);  // the opening line
    EXPECT_EQ(paiseOf(s.closing), tally.closing);
    EXPECT_EQ(paiseOf(s.rows.back().balance), tally.closing);
    ASSERT_EQ(s.rows.size(), qsizetype(tally.lines.size() + 2));
    sb::Paise running = 0;
    for (size_t i = 0; i < tally.lines.size(); ++i) {
      running += tally.lines[i];
      EXPECT_EQ(paiseOf(s.rows[qsizetype(i) + 1].balance), running) << "line " << i;
    }
    // Part-way through the year the ledger opens with that year's lines before the day only.
    const UniversalDrilldownPeriod autumn{second.fromYmd.left(4) + QStringLiteral("1001"), second.toYmd};
    EXPECT_EQ(paiseOf(statement(ledger(name, autumn)).opening), tallyLedgerReport(books, name, autumn).opening);
  }
  // A balance-sheet ledger carries the first year's balance into the second.
  const sb::Paise bankCarried = closingOf(books, kBank, firstYearEnd);
  ASSERT_NE(bankCarried, 0);
  EXPECT_EQ(tallyLedgerReport(books, kBank, second).opening, bankCarried);
  EXPECT_EQ(paiseOf(statement(ledger(kBank, second)).opening), bankCarried);
}

// The statement's paths through the stand-in's switches and faults: amounts and the opening as grouped text
// read as numbers, stray list elements are skipped, echoes left out change nothing, `vouchers` as a map fails
// the load; Slow only delays, Html502 ends the load with the client's error.
TEST_F(DrilldownBooks, StatementSwitchesAndFaultsReachTheirPaths) {
  const UniversalLedgerRequest r = ledger(kBank, year(1));
  const UniversalLedgerStatement plain = statement(r);
  ASSERT_GT(plain.voucherCount(), 20);
  ASSERT_GT(std::abs(plain.opening), 1000.0);
  const auto same = [&](const UniversalLedgerStatement& s) {
    EXPECT_EQ(paiseOf(s.opening), paiseOf(plain.opening));
    EXPECT_EQ(paiseOf(s.closing), paiseOf(plain.closing));
    EXPECT_EQ(paiseOf(s.totalDebit), paiseOf(plain.totalDebit));
    EXPECT_EQ(paiseOf(s.totalCredit), paiseOf(plain.totalCredit));
    EXPECT_EQ(s.rows.size(), plain.rows.size());
  };
  for (bool cloud_standin::DrilldownSwitches::*flag : {&cloud_standin::DrilldownSwitches::amountsAsText,
                                                       &cloud_standin::DrilldownSwitches::strayElements,
                                                       &cloud_standin::DrilldownSwitches::echoesLeftOut}) {
    *switches = {};
    (*switches).*flag = true;
    same(statement(r));
  }
  *switches = {};
  switches->vouchersAsMap = true;
  EXPECT_THROW(statement(r), FormatError);
  *switches = {};

  standin.queueFault(QStringLiteral("getLedgerOpeningBalance"), {cloud_standin::Fault::Slow, 400});
  QElapsedTimer timer;
  timer.start();
  same(statement(r));
  EXPECT_GE(timer.elapsed(), 390);

  standin.queueFault(QStringLiteral("getLedgerVouchers"), {cloud_standin::Fault::Html502});
  try {
    statement(r);
    ADD_FAILURE() << "the load did not fail";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 502);
  }
  same(statement(r));  // the fault was used up
}

// The first sales invoice whose New Ref bill one later receipt settles in full, and that receipt.
std::pair<const sb::Voucher*, const sb::Voucher*> paidInFull(const sb::Books& books) {
  struct Raised {
    const sb::Voucher* invoice;
    sb::Paise left;
    int settlements = 0;
    const sb::Voucher* last = nullptr;
  };
  std::map<std::pair<std::string, std::string>, Raised> bills;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v)) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      for (const sb::BillRef& b : l.bills) {
        if (b.billType == "New Ref" && v.kind == sb::VoucherKind::Sales) bills.try_emplace({l.ledgerName, b.name}, Raised{&v, -b.amount});
        if (b.billType == "Agst Ref")
          if (const auto it = bills.find({l.ledgerName, b.name}); it != bills.end()) {
            it->second.left -= b.amount;
            ++it->second.settlements;
            it->second.last = &v;
          }
      }
  }
  for (const auto& [key, r] : bills)
    if (r.settlements == 1 && r.left == 0 && r.last->kind == sb::VoucherKind::Receipt) return {r.invoice, r.last};
  return {nullptr, nullptr};
}

// One voucher of each kind: the debit and credit totals are the books' sums of its lines and there is one
// item line per stock line; a Counter Sale is a sales invoice that keeps its own type name; an invoice the
// books settle in full by one receipt is "Paid" on that receipt's day with its number; a GUID the books lack
// gives none.
TEST_F(DrilldownBooks, DetailMatchesBooks) {
  const sb::Books& books = mediumBooks();
  std::set<sb::VoucherKind> seen;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || !seen.insert(v.kind).second || v.voucherType == "Counter Sale") continue;
    SCOPED_TRACE(sb::voucherKindName(v.kind));
    const std::optional<VoucherDetail> d = open(v.guid);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->voucherNumber, qs(v.voucherNumber));
    EXPECT_EQ(d->dateYmd, qs(v.date));
    sb::Paise debit = 0, credit = 0;
    for (const sb::LedgerLine& l : v.ledgerLines) (l.amount < 0 ? debit : credit) += l.amount;
    if (v.ledgerLines.empty()) {
      EXPECT_FALSE(d->debitTotal);
    } else {
      EXPECT_EQ(d->debitTotal, inr(-debit));
      EXPECT_EQ(d->creditTotal, inr(credit));
      EXPECT_EQ(d->balanced, true);
      EXPECT_EQ(d->ledgerLines.size(), qsizetype(v.ledgerLines.size()));
    }
    EXPECT_EQ(d->items.size(), qsizetype(v.stockLines.size()));
    for (qsizetype i = 0; i < d->items.size() && i < qsizetype(v.stockLines.size()); ++i)
      EXPECT_EQ(d->items[i].name, qs(v.stockLines[size_t(i)].itemName));
  }
  EXPECT_EQ(seen.size(), 9u);

  const auto counter = std::find_if(books.vouchers.begin(), books.vouchers.end(),
                                    [](const sb::Voucher& v) { return counts(v) && v.voucherType == "Counter Sale"; });
  ASSERT_NE(counter, books.vouchers.end());
  const std::optional<VoucherDetail> c = open(counter->guid);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, VoucherKind::salesInvoice);
  EXPECT_EQ(c->reservedTypeName, QStringLiteral("Sales"));
  EXPECT_EQ(c->customTypeName, QStringLiteral("Counter Sale"));

  const auto [invoice, receipt] = paidInFull(books);
  ASSERT_TRUE(invoice && receipt);
  const std::optional<VoucherDetail> paid = open(invoice->guid);
  ASSERT_TRUE(paid);
  ASSERT_FALSE(paid->chips.isEmpty());
  EXPECT_EQ(paid->chips.front().label, QStringLiteral("Paid %1 · Receipt %2")
                                           .arg(VoucherDetailService::dMY(qs(receipt->date)), qs(receipt->voucherNumber)));
  EXPECT_EQ(paid->chips.front().tone, VoucherTone::positive);

  EXPECT_FALSE(open("00000000-0000-0000-0000-000000000000-0000dead"));
}

// The switches through the real reader: an echo of another voucher is the format error; echoes left out and
// stray list elements are read past; amounts as grouped text are lines that could not be read.
TEST_F(DrilldownBooks, VoucherSwitchesReachTheirPaths) {
  const sb::Books& books = mediumBooks();
  const auto v = std::find_if(books.vouchers.begin(), books.vouchers.end(), [](const sb::Voucher& x) {
    return counts(x) && x.kind == sb::VoucherKind::Sales && x.stockLines.size() >= 2;
  });
  ASSERT_NE(v, books.vouchers.end());
  const std::optional<VoucherDetail> plain = open(v->guid);
  ASSERT_TRUE(plain);

  switches->otherVoucherEcho = true;
  try {
    open(v->guid);
    ADD_FAILURE() << "no format error";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Voucher reply changed its company or voucher."));
  }
  *switches = {};

  switches->echoesLeftOut = true;
  EXPECT_EQ(open(v->guid), plain);
  *switches = {};

  switches->strayElements = true;
  const std::optional<VoucherDetail> stray = open(v->guid);
  ASSERT_TRUE(stray);
  EXPECT_EQ(stray->ledgerLines, plain->ledgerLines);
  EXPECT_EQ(stray->items.size(), plain->items.size());
  ASSERT_FALSE(stray->chips.isEmpty());
  // Two stray elements in each of the ledger and inventory lists.
  EXPECT_TRUE(std::any_of(stray->chips.begin(), stray->chips.end(),
                          [](const VoucherChip& c) { return c.label == QStringLiteral("4 lines could not be read"); }));
  *switches = {};

  switches->amountsAsText = true;
  const std::optional<VoucherDetail> text = open(v->guid);
  ASSERT_TRUE(text);
  // Grouped text reads as no number once it holds a comma: from a thousand rupees up.
  qsizetype unreadable = 0;
  for (const sb::LedgerLine& l : v->ledgerLines) unreadable += std::llabs(l.amount) >= 100000 ? 1 : 0;
  for (const sb::StockLine& l : v->stockLines) unreadable += std::llabs(l.amount) >= 100000 ? 1 : 0;
  ASSERT_GT(unreadable, 1);
  EXPECT_TRUE(std::any_of(text->chips.begin(), text->chips.end(), [&](const VoucherChip& c) {
    return c.label == QStringLiteral("%1 lines could not be read").arg(unreadable);
  }));
  *switches = {};
}

}  // namespace drilldown_books_test
