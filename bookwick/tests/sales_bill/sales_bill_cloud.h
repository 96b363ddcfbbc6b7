#pragma once
// The cloud stand-in on a private PostgreSQL with the sales-bill call, owner@example.com signed in on ws-1,
// the process's cloud client pointed at it, and the bills the tests read put there through the upload
// service and the ingest routes: the masters of the small sample books, then
// - kTdsBill: a sales bill of 12 item lines, CGST and SGST, with TDS withheld, batches, a bill reference,
//   a user field, a consignee and a reference and narration;
// - kCreditNote: a credit note of one item line;
// - kNoStock: a sales bill without inventory whose only recorded particular is the e-way bill flag;
// - kReceipt: a receipt (not a bill).
#include "core/call_route.h"
#include "models/data_model.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_bill_snapshot_route.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/sales_bill/synced_books.h"

#include <QDate>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

namespace sales_bill_cloud {

namespace sb = sample_books;

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

inline const sb::Books& smallBooks() {
  static const sb::Books b = sb::generate(23, sb::Size::Small);
  return b;
}

// A route that sends each call through `client` as it is.
class ClientRoute : public CallRoute {
 public:
  explicit ClientRoute(ApiClient* client) : client_(client) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto job = client_->rpc(name, params);
    co_return co_await std::move(job);
  }

 private:
  ApiClient* client_;
};

class SalesBillCloud : public standin_books::StandinCloud {
 public:
  static constexpr double kTdsTotal = 14040.0;

  SalesBillCloud() : StandinCloud({"workspaces", "ingest", "sales_bill_snapshot"}) {}

  void uploadMasters(const sb::Books& books) { synced_books::sendMasters(*service, books); }
  // Every voucher of the books as the upload service sends them.
  void uploadVouchers(const sb::Books& books) { synced_books::sendVouchers(*service, books); }

  // The books' masters, their stock items when `items`, then every voucher, as a sync sends them.
  void sendBooks(const sb::Books& books, bool items) {
    company = qs(books.company.guid);
    uploadMasters(books);
    if (items) run(service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))), company));
    uploadVouchers(books);
  }
  // As sendBooks, put back from the process's first upload of the same books when the store is untouched
  // (see synced_books.h). `name` tells the books apart from any other this process uploads.
  void uploadBooks(const sb::Books& books, const std::string& name, bool items,
                   synced_books::Mode mode = synced_books::Mode::Once) {
    company = qs(books.company.guid);
    synced_books::syncOnce(place(), name + (items ? ": masters, stock items, vouchers" : ": masters, vouchers"), false,
                           [&] { sendBooks(books, items); }, mode);
  }

  // As uploadBooks, the books told apart by what their sync sends, so that fixtures uploading the same
  // books in their set-up get them put back after the first case.
  void uploadSameBooks(const sb::Books& books, bool items) {
    uploadBooks(books, synced_books::sentKey(books), items);
  }

  // The small books' masters and the four bills (put back from the process's first upload of them when the
  // store is untouched, see synced_books.h).
  void uploadBills(synced_books::Mode mode = synced_books::Mode::Once) {
    const sb::Books& books = smallBooks();
    company = qs(books.company.guid);
    for (const sb::Ledger& l : books.ledgers) {
      // A name in plain letters: the offscreen fonts have no shaping for other scripts.
      const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; });
      if (customer.isEmpty() && l.parent == "Sundry Debtors" && !l.partyGstin.empty() && plain) {
        customer = qs(l.name);
        customerGuid = qs(l.guid);
      }
      if (salesLedger.isEmpty() && l.parent == "Sales Accounts") salesLedger = qs(l.name);
    }
    billDay = QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")).addDays(20);
    const QString ymd = billDay.toString(QStringLiteral("yyyyMMdd"));
    QList<Voucher> vouchers{tdsBill(ymd), creditNote(ymd), noStock(ymd), receipt(ymd)};
    synced_books::syncOnce(place(), "the small books' masters and four bills", false, [&] {
      uploadMasters(books);
      run(service->syncVoucherModels(vouchers, company));
      run(service->resolveForeignKeys(company));
    }, mode);
  }

  // Where this fixture's syncs run, for synced_books.
  synced_books::Place place() { return {PgCluster::shared(), *cloud, *service, session, company}; }

  QString guid(const char* tail) const { return company.left(36) + QStringLiteral("-") + QLatin1String(tail); }
  QString kTdsBill() const { return guid("b1110001"); }
  QString kCreditNote() const { return guid("b1110002"); }
  QString kNoStock() const { return guid("b1110003"); }
  QString kReceipt() const { return guid("b1110004"); }

  // The stand-in's reply data for a bill, through the process's cloud client.
  Json snapshot(const QString& voucher, std::optional<int> itemLimit = std::nullopt, QDate from = {}, QDate to = {}) {
    Json args{{"companyGuid", json::toStd(company)},
              {"voucherGuid", json::toStd(voucher)},
              {"fromDate", json::toStd((from.isValid() ? from : billDay).toString(QStringLiteral("yyyyMMdd")))},
              {"toDate", json::toStd((to.isValid() ? to : billDay).toString(QStringLiteral("yyyyMMdd")))}};
    if (itemLimit) args["itemLimit"] = *itemLimit;
    return run(client->rpc(QStringLiteral("getFinalSalesBillSnapshot"), args));
  }

  std::shared_ptr<cloud_standin::IngestCloud> cloud = routes.ingest;
  std::shared_ptr<cloud_standin::SalesBillSwitches> switches = routes.salesBill;
  QString company;
  QString customer;
  QString customerGuid;
  QString salesLedger;
  QDate billDay;

 private:
  static LedgerEntry line(const QString& ledger, double amount, bool party = false) {
    LedgerEntry e;
    e.ledgerName = ledger;
    e.amount = amount;
    e.isPartyLedger = party;
    e.isDeemedPositive = amount < 0;
    return e;
  }
  static InventoryEntry stock(const QString& item, double amount, int n) {
    InventoryEntry e;
    e.stockItemName = item;
    e.amount = amount;
    e.rate = QStringLiteral("100.00/Nos");
    e.actualQty = QStringLiteral("%1 Nos").arg(10 * n);
    e.billedQty = e.actualQty;
    e.gstRate = 18;
    e.cgstAmount = std::abs(amount) * 0.09;
    e.sgstAmount = std::abs(amount) * 0.09;
    e.hsnCode = QStringLiteral("8471");
    e.hsnDescription = QStringLiteral("Machines & parts");
    return e;
  }
  Voucher bill(const char* tail, const QString& ymd, const QString& type, const QString& number) const {
    Voucher v;
    v.voucherGuid = guid(tail);
    v.date = ymd;
    v.voucherType = type;
    v.voucherNumber = number;
    v.partyLedgerName = customer;
    v.isInvoice = true;
    return v;
  }
  Voucher tdsBill(const QString& ymd) const {
    Voucher v = bill("b1110001", ymd, QStringLiteral("Sales"), QStringLiteral("SB/24-25/0412"));
    v.effectiveDate = ymd;
    v.voucherNumberSeries = QStringLiteral("Default");
    v.reference = QStringLiteral("PO-778");
    v.narration = QStringLiteral("Twelve lines, 1% TDS withheld by the buyer.");
    v.placeOfSupply = QStringLiteral("Maharashtra");
    v.stateName = QStringLiteral("Maharashtra");
    v.consigneeLedgerName = QStringLiteral("Sahyadri Warehouse <Bhiwandi>");
    v.consigneeStateName = QStringLiteral("Maharashtra");
    v.consigneePlace = QStringLiteral("Bhiwandi");
    v.isEwayBillApplicable = true;
    v.eWayBillNo = QStringLiteral("331009876543");
    v.eWayBillDate = ymd;
    v.ledgerEntries << line(customer, -kTdsTotal, true) << line(salesLedger, 12000) << line(QStringLiteral("Output CGST"), 1080)
                    << line(QStringLiteral("Output SGST"), 1080) << line(QStringLiteral("TDS Receivable"), -120);
    BillAllocation ref;
    ref.billName = v.voucherNumber;
    ref.billType = QStringLiteral("New Ref");
    ref.billAmount = -kTdsTotal;
    ref.billDate = ymd;
    ref.billCreditPeriod = QStringLiteral("30 Days");
    v.ledgerEntries[0].billAllocations << ref;
    for (int i = 1; i <= 12; ++i) {
      InventoryEntry e = stock(QStringLiteral("Item line %1").arg(i, 2, 10, QLatin1Char('0')), 1000, i);
      if (i == 1) {
        BatchAllocation b;
        b.godownName = QStringLiteral("Main Location");
        b.batchName = QStringLiteral("LOT-24A");
        b.amount = 1000;
        b.actualQty = e.actualQty;
        b.billedQty = e.billedQty;
        b.orderNumber = QStringLiteral("SO-51");
        e.batchAllocations << b;
      }
      v.inventoryEntries << e;
    }
    UdfValue u;
    u.parentTable = QStringLiteral("vouchers");
    u.udfName = QStringLiteral("Transporter");
    u.udfValue = QStringLiteral("Shree Logistics");
    v.udfValues << u;
    return v;
  }
  Voucher creditNote(const QString& ymd) const {
    Voucher v = bill("b1110002", ymd, QStringLiteral("Credit Note"), QStringLiteral("CN/7"));
    v.ledgerEntries << line(customer, 5900, true) << line(salesLedger, -5000) << line(QStringLiteral("Output CGST"), -450)
                    << line(QStringLiteral("Output SGST"), -450);
    v.inventoryEntries << stock(QStringLiteral("Returned item"), -5000, 5);
    return v;
  }
  Voucher noStock(const QString& ymd) const {
    Voucher v = bill("b1110003", ymd, QStringLiteral("Sales"), QStringLiteral("SB/24-25/0413"));
    v.isEwayBillApplicable = true;
    v.ledgerEntries << line(customer, -2360, true) << line(salesLedger, 2000) << line(QStringLiteral("Output CGST"), 180)
                    << line(QStringLiteral("Output SGST"), 180);
    return v;
  }
  Voucher receipt(const QString& ymd) const {
    Voucher v = bill("b1110004", ymd, QStringLiteral("Receipt"), QStringLiteral("R/1"));
    v.ledgerEntries << line(customer, 1000, true) << line(QStringLiteral("Cash"), -1000);
    return v;
  }
};

}  // namespace sales_bill_cloud
