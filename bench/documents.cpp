// The documents at scale. The large sample books go into the cloud stand-in as a sync sends them, with the
// company row in a temporary app database as the program writes it; each reply is fetched once where the
// figure is the builder's, and each run times the program's own VoucherDocuments:
//   (a) the voucher record of the voucher with the most lines (of any kind: the phone's sale bill shares a
//       record too), from its loaded detail to the PDF's bytes; goal: under 150 ms;
//   (b) the tax invoice of a 300-line and of a 30-line sales invoice, voucher GUID to bytes, through the
//       stand-in and again over its replies already read (the program's share); goal: the 300-line one's cost
//       per line at most twice the 30-line one's;
//   (c) the statement PDF of the ledger with the most entries over both years, from the statement to the bytes;
//       goals: under 8 s, and its cost per entry at most 1.5 times a 500-entry statement's (the first 500
//       entries of the same ledger): pagination stays linear.
// Last run (15 cores shared with other builds, load about 10): (a) Sales INV/4/23-24, the widest voucher (6 ledger
// and 4 stock lines), 9.4 ms, met; (b) 73.2 ms for 300 lines and 11.5 ms for 30 over read replies, 0.63 times the
// cost per line, met (through the stand-in each takes about 1.1 s, nearly all of it its getVoucherDetail on these
// books); (c) Round Off, 52,105 entries, 1,877 pages: 3.75 s, met; per entry 0.60 times the 500-entry one's, met.
//
//   bench_documents   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS: small|medium|large)
#include "core/log.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "database/database_helper.h"
#include "services/api/cloud_route.h"
#include "services/documents/ledger_sheet_pdf.h"
#include "services/documents/tax_invoice_pdf.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "sql_lab/sql_lab_db.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    DatabaseHelper::setInstance(&helper);
    cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>());
  }
  ~Cloud() override { DatabaseHelper::setInstance(nullptr); }
  void TestBody() override {}
  Json call(const QString& name, Json args) { return run(client->rpc(name, std::move(args))); }
  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
};

double medianMs(int runs, const std::function<void()>& body) { return bench_kit::medianMsOf([&](int) { body(); }, runs); }

// A sales invoice of `lines` item lines at 18 % within the state.
Voucher invoiceOf(const QString& company, const QString& party, const QString& sales, int lines, const char* tail) {
  Voucher v;
  v.voucherGuid = company + u"-"_s + QLatin1String(tail);
  v.date = u"20240615"_s;
  v.voucherType = u"Sales"_s;
  v.voucherNumber = u"BENCH/%1"_s.arg(lines);
  v.partyLedgerName = party;
  v.isInvoice = true;
  double taxable = 0;
  for (int i = 0; i < lines; ++i) {
    InventoryEntry e;
    e.stockItemName = u"Bench item %1"_s.arg(i, 4, 10, QLatin1Char('0'));
    e.amount = 1000 + i;
    e.rate = u"%1.00/Nos"_s.arg(100 + i % 7);
    e.actualQty = e.billedQty = u"10 Nos"_s;
    e.gstRate = 18;
    e.cgstAmount = e.amount * 0.09;
    e.sgstAmount = e.amount * 0.09;
    e.hsnCode = i % 2 ? u"8471"_s : u"8473"_s;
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
                  << line(u"Output CGST"_s, taxable * 0.09, false) << line(u"Output SGST"_s, taxable * 0.09, false);
  return v;
}

// The statement cut to its first `entries` entries, its totals and closing made again.
UniversalLedgerStatement firstEntries(const UniversalLedgerStatement& s, qsizetype entries) {
  UniversalLedgerStatement out = s;
  out.rows.clear();
  out.totalDebit = out.totalCredit = 0;
  double balance = s.opening;
  qsizetype kept = 0;
  for (const UniversalLedgerRow& r : s.rows) {
    if (r.kind == UniversalBalanceRowKind::none) {
      if (kept == entries) continue;
      ++kept;
      out.totalDebit += r.debit;
      out.totalCredit += r.credit;
      balance += r.credit - r.debit;
    }
    out.rows << r;
  }
  out.closing = balance;
  return out;
}

// Answers each call from the first reply the stand-in gave it: the invoice's figure is the program's alone.
class ReplayClient final : public ApiClient {
 public:
  explicit ReplayClient(ApiClient& real) : real_(real) {}
  QCoro::Task<Json> rpc(QString name, std::optional<Json> args) override {
    const std::string key = json::toStd(name) + (args ? args->dump() : std::string());
    if (const auto it = replies_.find(key); it != replies_.end()) {
      // Answered after one turn of the event loop, as a network reply is: a reply handed back without
      // suspending comes back empty to the awaiting builder (GCC 12).
      Json copy = it->second;
      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
      co_return copy;
    }
    auto call = real_.rpc(name, args);
    Json reply = co_await std::move(call);
    replies_[key] = reply;
    co_return reply;
  }

 private:
  ApiClient& real_;
  std::map<std::string, Json> replies_;
};

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(5);

  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->company = qs(books.company.guid);
  cloud->uploadMasters(books);
  testing_support::run(cloud->service->syncStockItemModels(
      TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))), cloud->company));
  cloud->uploadVouchers(books);
  const sb::Company& c = books.company;
  std::string address;
  for (const std::string& line : c.addressLines) address += (address.empty() ? "" : ", ") + line;
  testing_support::run(cloud->helper.upsertCompanyRow(
      Json{{"company_guid", c.guid}, {"master_id", 1}, {"company_name", c.name}, {"starting_from", c.startingFrom},
           {"ending_at", c.endingAt}, {"address", address}, {"pincode", c.pincode}, {"state", c.stateName},
           {"phone_number", c.phoneNumber}, {"email", c.email}, {"income_tax_number", c.incomeTaxNumber},
           {"gsttin", c.gstin}}));
  bench_books::saySynced(size, total, books);
  VoucherDocuments& documents = VoucherDocuments::instance();
  const QString companyName = qs(c.name);

  // (a) The voucher record of the voucher with the most lines (any kind: the phone's sale bill shares a record).
  const sb::Voucher* widest = nullptr;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional) continue;
    if (!widest || v.ledgerLines.size() + v.stockLines.size() > widest->ledgerLines.size() + widest->stockLines.size())
      widest = &v;
  }
  if (!widest) {
    std::fprintf(stderr, "no voucher for a voucher record\n");
    return 1;
  }
  const UniversalVoucherRequest request{cloud->company, companyName, qs(widest->guid)};
  const std::optional<VoucherDetail> detail =
      VoucherDetailService::fromPayload(cloud->call(u"getVoucherDetail"_s, VoucherDetailService::params(request)), request);
  if (!detail) {
    std::fprintf(stderr, "the voucher did not read\n");
    return 1;
  }
  const double recordMs = medianMs(runs, [&] {
    const std::optional<VlPdfDoc> doc = testing_support::run(documents.voucherPdf(cloud->company, companyName, *detail));
    if (!doc || doc->bytes.isEmpty()) std::fprintf(stderr, "no voucher record\n");
  });
  std::printf("\n(a) voucher record of %s %s (%zu ledger lines, %zu stock lines): %.1f ms (goal < 150 ms): %s\n",
              widest->voucherType.c_str(), widest->voucherNumber.c_str(), widest->ledgerLines.size(),
              widest->stockLines.size(), recordMs, verdict(recordMs < 150));

  // (b) Tax invoices of 300 and of 30 lines.
  QString party, sales;
  for (const sb::Ledger& l : books.ledgers) {
    if (party.isEmpty() && l.parent == "Sundry Debtors" && !l.partyGstin.empty()) party = qs(l.name);
    if (sales.isEmpty() && l.parent == "Sales Accounts") sales = qs(l.name);
  }
  const int sizes[2] = {300, 30};
  const Voucher made[2] = {invoiceOf(cloud->company, party, sales, sizes[0], "0d0c0300"),
                           invoiceOf(cloud->company, party, sales, sizes[1], "0d0c0030")};
  testing_support::run(cloud->service->syncVoucherModels({made[0], made[1]}, cloud->company));
  double perLine[2] = {}, perLineWhole[2] = {};
  std::printf("\n(b) tax invoices, voucher GUID to bytes\n");
  for (int k = 0; k < 2; ++k) {
    const UniversalVoucherRequest r{cloud->company, companyName, made[k].voucherGuid};
    const double callMs = medianMs(runs, [&] { cloud->call(u"getVoucherDetail"_s, VoucherDetailService::params(r)); });
    QByteArray bytes;
    const double docMs = medianMs(runs, [&] {
      const std::optional<VlPdfDoc> doc =
          testing_support::run(documents.invoiceDocument(cloud->company, companyName, made[k].voucherGuid));
      bytes = doc ? doc->bytes : QByteArray();
    });
    // The same builder over replies already read: the program's own share of the cost.
    ReplayClient replay(*cloud->client);
    VoucherLedgerPdf ledgerPdf(SqlLabDb::instance());
    TaxInvoicePdf invoice(ledgerPdf, clientRoute(replay));
    {
      vlog::Capture log;
      if (!testing_support::run(invoice.document(cloud->company, companyName, made[k].voucherGuid)))
        std::fprintf(stderr, "the invoice over read replies failed: %s\n", qPrintable(log.lines().join(u" | "_s)));
    }
    const double builderMs = medianMs(runs, [&] {
      vlog::Capture log;
      const std::optional<VlPdfDoc> doc = testing_support::run(invoice.document(cloud->company, companyName, made[k].voucherGuid));
      if (!doc) std::fprintf(stderr, "no invoice: %s\n", qPrintable(log.lines().join(u" | "_s)));
    });
    perLine[k] = builderMs / sizes[k];
    perLineWhole[k] = docMs / sizes[k];
    std::printf("  %d lines: %.1f ms through the stand-in (%lld bytes; its getVoucherDetail alone %.1f ms), %.1f ms over "
                "replies already read: %.3f ms per line (%.3f with the calls)\n",
                sizes[k], docMs, (long long)bytes.size(), callMs, builderMs, perLine[k], perLineWhole[k]);
  }
  const double invoiceRatio = perLine[1] > 0 ? perLine[0] / perLine[1] : 0;
  std::printf("  cost per line, 300 against 30: %.2f times over read replies, %.2f with the calls (goal at most 2): %s\n",
              invoiceRatio, perLineWhole[1] > 0 ? perLineWhole[0] / perLineWhole[1] : 0.0, verdict(invoiceRatio <= 2.0));

  // (c) The statement of the ledger with the most entries over both years, against one of its first 500.
  const std::map<std::string, std::int64_t> lineCount = bench_books::linesPerLedger(books);
  const auto busiest = bench_books::mostLines(lineCount);
  UniversalLedgerRequest ledger;
  ledger.companyGuid = cloud->company;
  ledger.companyName = companyName;
  ledger.ledgerName = qs(busiest->first);
  ledger.period = {qs(c.startingFrom), qs(c.endingAt)};
  UniversalDrilldownService drilldown(nullptr, &cloud->helper);
  const UniversalLedgerStatement statement = testing_support::run(drilldown.loadLedgerStatement(ledger));
  const UniversalLedgerStatement five = firstEntries(statement, 500);
  const VlCompanyIdentity letterhead = testing_support::run(VoucherLedgerPdf(SqlLabDb::instance()).companyIdentity(cloud->company));
  auto timeSheet = [&](const UniversalLedgerStatement& s, int times, qsizetype* bytes) {
    return medianMs(times, [&] {
      *bytes = testing_support::run(LedgerSheetPdf::build(letterhead, u"12 MG Road, Pune 411002"_s, s)).size();
    });
  };
  qsizetype bigBytes = 0, smallBytes = 0;
  const double smallMs = timeSheet(five, runs, &smallBytes);
  const double bigMs = timeSheet(statement, std::min(runs, 3), &bigBytes);
  const int bigPages = pdf_kit::pageCount(LedgerSheetPdf::page(letterhead, statement),
                                          LedgerSheetPdf::blocks(letterhead, {}, statement));
  const int smallPages = pdf_kit::pageCount(LedgerSheetPdf::page(letterhead, five), LedgerSheetPdf::blocks(letterhead, {}, five));
  const double perBig = bigMs / double(std::max<qsizetype>(1, statement.voucherCount()));
  const double perSmall = smallMs / double(std::max<qsizetype>(1, five.voucherCount()));
  std::printf("\n(c) statement of %s, %lld entries over both years: %.2f s, %d pages, %.1f MB (goal < 8 s): %s\n",
              busiest->first.c_str(), (long long)statement.voucherCount(), bigMs / 1000.0, bigPages, double(bigBytes) / 1e6,
              verdict(bigMs < 8000));
  std::printf("  its first %lld entries: %.1f ms, %d pages; per entry %.3f ms against %.3f ms: %.2f times (goal at most "
              "1.5): %s\n",
              (long long)five.voucherCount(), smallMs, smallPages, perBig, perSmall, perBig / perSmall,
              verdict(perBig / perSmall <= 1.5));
  return 0;
}
