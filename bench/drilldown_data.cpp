// The drilldown's reading at scale. The large sample books (100,000 vouchers) go into the cloud stand-in's
// PostgreSQL as a sync sends them; each reply is fetched once over HTTP, so each run times the program alone:
//   (a) the getLedgerVouchers reply of the ledger with the most lines over both years, from its bytes to a
//       UniversalLedgerStatement (parsing included); goal: under 5 µs per line;
//   (b) fromPayload of a voucher of 1,000 item lines and 2,000 batch allocations; goals: under 10 ms, and at
//       most 12 times a voucher of 100 item lines.
// The stand-in's own time for each call is printed beside, with the plans of its index probes. Last run
// (8 cores shared with other builds): (a) Round Off, 53,212 lines, 7.5 µs per line, NOT met: reading the 13.8 MB
// of reply takes 6.7 µs per line, building the statement 0.65; (b) 5.7 ms, 9.1 times the 100-line voucher: met.
//
//   bench_drilldown_data   (VELMORA_BENCH_RUNS: runs per figure, 15 by default)
#include "services/api/fast_json.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using namespace sales_bill_cloud;

// The stand-in with the books in it (a fixture of the tests, run here outside a test).
struct Cloud final : SalesBillCloud {
  Cloud() { cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>()); }
  void TestBody() override {}
  Json call(const char* name, Json args) { return run(client->rpc(QString::fromUtf8(name), std::move(args))); }
  void upload(const QList<Voucher>& vouchers) { run(service->syncVoucherModels(vouchers, company)); }
};

double medianMs(int runs, const std::function<void()>& body) { return bench_kit::medianMsOf([&](int) { body(); }, runs); }

double wallMs(const std::function<void()>& body) { return medianMs(1, body); }

// A sales invoice of `lines` item lines, each with two batches in two godowns.
Voucher bigInvoice(const QString& company, const QString& party, const QString& sales, int lines, const char* tail) {
  Voucher v;
  v.voucherGuid = company + QStringLiteral("-") + QLatin1String(tail);
  v.date = QStringLiteral("20240615");
  v.voucherType = QStringLiteral("Sales");
  v.voucherNumber = QStringLiteral("BENCH/%1").arg(lines);
  v.partyLedgerName = party;
  v.isInvoice = true;
  double taxable = 0;
  for (int i = 0; i < lines; ++i) {
    InventoryEntry e;
    e.stockItemName = QStringLiteral("Bench item %1").arg(i, 4, 10, QLatin1Char('0'));
    e.amount = 1000 + i;
    e.rate = QStringLiteral("%1.00/Nos").arg(100 + i % 7);
    e.actualQty = e.billedQty = QStringLiteral("10 Nos");
    e.gstRate = 18;
    e.cgstAmount = e.amount * 0.09;
    e.sgstAmount = e.amount * 0.09;
    e.hsnCode = QStringLiteral("8471");
    for (int b = 0; b < 2; ++b) {
      BatchAllocation a;
      a.godownName = b == 0 ? QStringLiteral("Main Location") : QStringLiteral("Bhiwandi Depot");
      a.batchName = QStringLiteral("LOT-%1-%2").arg(i).arg(b);
      a.amount = e.amount / 2;
      a.actualQty = a.billedQty = QStringLiteral("5 Nos");
      a.expiryDate = QStringLiteral("20260331");
      e.batchAllocations << a;
    }
    taxable += e.amount;
    v.inventoryEntries << e;
  }
  const auto line = [](const QString& ledger, double amount, bool isParty) {
    LedgerEntry l;
    l.ledgerName = ledger;
    l.amount = amount;
    l.isPartyLedger = isParty;
    l.isDeemedPositive = amount < 0;
    return l;
  };
  v.ledgerEntries << line(party, -taxable * 1.18, true) << line(sales, taxable, false)
                  << line(QStringLiteral("Output CGST"), taxable * 0.09, false)
                  << line(QStringLiteral("Output SGST"), taxable * 0.09, false);
  return v;
}

void printPlan(const char* what, const char* sql, const std::vector<std::string>& params) {
  std::printf("  plan of %s:\n", what);
  for (const stored_rows::TextRow& row : stored_rows::textRows(PgCluster::shared().connection(), sql, params))
    std::printf("    %s\n", row.front().value_or("").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = bench_kit::runsAsked(15);

  const QElapsedTimer total = bench_kit::startedTimer();
  Cloud cloud;
  const sb::Books books = sb::generate(1, sb::Size::Large);
  cloud.company = qs(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  std::printf("large books synced into the stand-in in %.1f s (%zu vouchers)\n", total.nsecsElapsed() / 1e9, books.vouchers.size());
  const std::string company = books.company.guid, from = books.company.startingFrom, to = books.company.endingAt;

  // (a) The ledger with the most counting lines over both years.
  const std::map<std::string, std::int64_t> lineCount = bench_books::linesPerLedger(books);
  const auto busiest = bench_books::mostLines(lineCount);
  const std::string ledger = busiest->first;
  Json master, opening, vouchers;
  const double masterMs = wallMs([&] { master = cloud.call("getLedgerMaster", Json{{"companyGuid", company}, {"ledgerName", ledger}}); });
  const double openingMs = wallMs([&] {
    opening = cloud.call("getLedgerOpeningBalance", Json{{"companyGuid", company}, {"ledgerName", ledger}, {"fromDate", from}});
  });
  const double vouchersMs = wallMs([&] {
    vouchers = cloud.call("getLedgerVouchers", Json{{"companyGuid", company}, {"ledgerName", ledger}, {"fromDate", from}, {"toDate", to}});
  });
  const std::string bytes = vouchers.dump();
  const std::int64_t lines = std::int64_t(vouchers["vouchers"].size());
  std::printf("\n(a) %s: %lld lines over both years (the books count %lld), reply of %.1f MB\n", ledger.c_str(),
              (long long)lines, (long long)busiest->second, double(bytes.size()) / 1e6);
  std::printf("  stand-in, call to reply over HTTP: master %.1f ms, opening %.1f ms, lines %.1f ms\n", masterMs, openingMs, vouchersMs);
  UniversalLedgerRequest request;
  request.companyGuid = cloud.company;
  request.companyName = QStringLiteral("Bench company");
  request.ledgerName = qs(ledger);
  request.period = {qs(from), qs(to)};
  std::int64_t rows = 0;
  const double statementMs = medianMs(runs, [&] {
    // The cloud client reads replies with its fast reader; read them the same way here.
    const Json data = fast_json::parse(std::string_view(bytes));
    const UniversalLedgerStatement s = UniversalDrilldownService::buildLedgerStatement(
        master["company"], master["ledger"], QDateTime::currentDateTime(), master["groupKinds"], master["groupPath"], request,
        opening["opening"].get<double>(), data["vouchers"]);
    rows = s.rows.size();
  });
  // The two halves apart: reading the bytes, and building the statement from what was read.
  Json parsed;
  const double parseMs = medianMs(runs, [&] { parsed = fast_json::parse(std::string_view(bytes)); });
  const double buildMs = medianMs(runs, [&] {
    rows = UniversalDrilldownService::buildLedgerStatement(master["company"], master["ledger"], QDateTime::currentDateTime(),
                                                           master["groupKinds"], master["groupPath"], request,
                                                           opening["opening"].get<double>(), parsed["vouchers"])
               .rows.size();
  });
  const double perLineUs = statementMs * 1000.0 / double(std::max<std::int64_t>(1, lines));
  std::printf("  reply bytes to statement (%lld rows): %.2f ms, %.3f µs per line (goal < 5 µs): %s\n", (long long)rows, statementMs,
              perLineUs, perLineUs < 5.0 ? "met" : "NOT met");
  std::printf("    of which reading the bytes %.2f ms (%.3f µs per line), building the statement %.2f ms (%.3f µs per line)\n",
              parseMs, parseMs * 1000.0 / double(std::max<std::int64_t>(1, lines)), buildMs,
              buildMs * 1000.0 / double(std::max<std::int64_t>(1, lines)));
  printPlan("a ledger's lines",
            "EXPLAIN SELECT id FROM ingest_rows WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries'"
            " AND row->>'ledger_name' = $2",
            {company, ledger});
  printPlan("the bills naming one bill",
            "EXPLAIN SELECT id FROM ingest_rows WHERE company_guid = $1 AND tbl = 'voucher_bill_allocations'"
            " AND row->>'ledger_name' = $2 AND row->>'bill_name' = $3",
            {company, ledger, "INV/1/23-24"});

  // (b) A voucher of 1,000 item lines and 2,000 batches against one of 100 lines and 200 batches.
  QString party, sales;
  for (const sb::Ledger& l : books.ledgers) {
    if (party.isEmpty() && l.parent == "Sundry Debtors") party = qs(l.name);
    if (sales.isEmpty() && l.parent == "Sales Accounts") sales = qs(l.name);
  }
  const Voucher big = bigInvoice(cloud.company, party, sales, 1000, "0be0c001");
  const Voucher small = bigInvoice(cloud.company, party, sales, 100, "0be0c002");
  cloud.upload({big, small});
  std::printf("\n(b) fromPayload of one voucher\n");
  double ms[2] = {};
  for (int k = 0; k < 2; ++k) {
    const Voucher& v = k == 0 ? big : small;
    const UniversalVoucherRequest r{cloud.company, QStringLiteral("Bench company"), v.voucherGuid};
    Json data;
    const double callMs = wallMs([&] { data = cloud.call("getVoucherDetail", VoucherDetailService::params(r)); });
    qsizetype items = 0;
    ms[k] = medianMs(runs, [&] { items = VoucherDetailService::fromPayload(data, r)->items.size(); });
    std::printf("  %lld item lines, %zu batches: %.2f ms (stand-in call %.1f ms)\n", (long long)items,
                data["batchAllocations"].size(), ms[k], callMs);
  }
  std::printf("  1,000 lines under 10 ms: %s; %.1f times the 100-line voucher (goal at most 12): %s\n", ms[0] < 10 ? "met" : "NOT met",
              ms[0] / ms[1], ms[0] <= 12 * ms[1] ? "met" : "NOT met");
  return 0;
}
