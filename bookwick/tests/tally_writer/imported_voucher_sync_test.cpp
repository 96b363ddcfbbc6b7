// A voucher the writers put into Tally comes back to the cloud with the next sync: the Tally stand-in keeps
// what it imports in its books, so its lists, closings and masters carry it as Tally's would.
#include "core/log.h"
#include "models/voucher_masters.h"
#include "services/api/http_transport.h"
#include "services/api/voucher_masters_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/support/standin_books.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace imported_voucher_sync_test {

using namespace api_test;
using namespace Qt::StringLiterals;
namespace sb = sample_books;

QString text(const std::string& s) { return QString::fromStdString(s); }

// The name of the first row of a masters list whose `key` is `value`; empty when none.
QString nameWhere(const Json& rows, const char* key, const char* value) {
  for (const Json& r : rows)
    if (r.is_object() && r.value(key, Json()).is_string() && r[key].get<std::string>() == value)
      return QString::fromStdString(r.value("name", std::string()));
  return {};
}
QString firstName(const Json& rows) {
  return rows.empty() ? QString() : QString::fromStdString(rows.front().value("name", std::string()));
}

class ImportedVoucherSyncsBack : public standin_books::StandinBooks {
 protected:
  ImportedVoucherSyncsBack()
      : StandinBooks(sb::generate(23, sb::Size::Medium),
                     {.now = QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC),
                      .routes = {"workspaces", "ingest", "drilldown", "voucher_prompt"},
                      .stallLimit = std::chrono::milliseconds(20000)}) {
    connectCompany();
  }

  const sb::Books& books() const { return standinBooks(); }
  std::optional<QString> sync(bool full) { return runSync(full); }
};

TEST_F(ImportedVoucherSyncsBack, PostedVouchersAndANewLedgerReachTheCloud) {
  ASSERT_FALSE(sync(true));
  const sb::Books& b = books();
  const QString companyGuid = text(b.company.guid);
  const QString company = text(b.company.name);

  // The masters the writers pick from, as the cloud holds them after the sync.
  const VoucherMasters masters = run(VoucherMastersApi::instance().fetch(companyGuid));
  const sb::Totals t = sb::totals(b);
  EXPECT_EQ(std::int64_t(masters.voucherTypes.size()), t.voucherTypes);
  EXPECT_EQ(std::int64_t(masters.ledgers.size()), t.ledgers);
  EXPECT_EQ(std::int64_t(masters.groups.size()), t.groups);
  EXPECT_EQ(std::int64_t(masters.stockItems.size()), t.stockItems);
  EXPECT_EQ(std::int64_t(masters.godowns.size()), t.godowns);
  EXPECT_EQ(std::int64_t(masters.units.size()), t.units);
  EXPECT_EQ(masters.company.value("company_name", std::string()), b.company.name);
  ASSERT_TRUE(masters.revision);
  EXPECT_GT(masters.revision->toLongLong(), 0);

  // A new customer by ensure, a GST sale to it and a receipt from it, posted into Tally.
  voucher_queue::QueueNewMaster customer;
  customer.kind = u"ledger"_s;
  customer.name = u"Naik  Traders"_s;
  customer.parent = u"Sundry Debtors"_s;
  customer.billWise = false;
  const tally_writer::MasterResult made = run(tally_writer::TallyMasterWriterService().ensure(company, customer));
  ASSERT_EQ(made.outcome, tally_writer::MasterOutcome::created) << made.message.value_or(QString()).toStdString();

  // The voucher is made from the masters as the cloud gave them, as the inbox and the wizards make theirs.
  const QString cgst = nameWhere(masters.ledgers, "gst_duty_head", "CGST");
  const QString sgst = nameWhere(masters.ledgers, "gst_duty_head", "SGST/UTGST");
  const QString sales = nameWhere(masters.ledgers, "parent", "Sales Accounts");
  const QString cash = nameWhere(masters.ledgers, "parent", "Cash-in-Hand");
  ASSERT_FALSE(cgst.isEmpty() || sgst.isEmpty() || sales.isEmpty() || cash.isEmpty());
  const Json& item = masters.stockItems.front();
  const QString godown = firstName(masters.godowns);

  tally_writer::SalesVoucherPayload sale;
  sale.companyName = company;
  sale.companyState = text(b.company.stateName);
  sale.companyGstin = text(b.company.gstin);
  sale.voucherTypeName = u"Sales"_s;
  sale.date = u"20240612"_s;
  sale.partyLedgerName = customer.name;
  sale.remoteId = tally_writer::TallyVoucherWriterService::generateRemoteId();
  tally_writer::InventoryItem line;
  line.stockItemName = QString::fromStdString(item.value("name", std::string()));
  line.ledgerName = sales;
  line.godownName = godown;
  line.unit = QString::fromStdString(item.value("base_units", std::string()));
  line.quantity = 4;
  line.rate = 250;
  line.amount = 1000;
  sale.items = {line};
  tally_writer::LedgerEntry party{customer.name, true, 1180, {}, true, false, {}};
  tally_writer::LedgerEntry c{cgst, false, 90, {}, false, true, {}};
  tally_writer::LedgerEntry s{sgst, false, 90, {}, false, true, {}};
  sale.ledgerEntries = {party, c, s};
  tally_writer::TallyVoucherWriterService writer;
  const tally_writer::TallyWriteResult sold = run(writer.postSalesVoucher(sale));
  ASSERT_TRUE(sold.success) << sold.technicalDetail.value_or(QString()).toStdString();

  tally_writer::VoucherPayload receipt;
  receipt.companyName = company;
  receipt.voucherTypeName = u"Receipt"_s;
  receipt.date = u"20240620"_s;
  receipt.partyLedgerName = customer.name;
  receipt.remoteId = tally_writer::TallyVoucherWriterService::generateRemoteId();
  receipt.ledgerEntries = {tally_writer::LedgerEntry{cash, true, 500.25, {}, false, false, {}},
                           tally_writer::LedgerEntry{customer.name, false, 500.25, {}, false, false, {}}};
  const tally_writer::TallyWriteResult received = run(writer.postVoucher(receipt));
  ASSERT_TRUE(received.success) << received.technicalDetail.value_or(QString()).toStdString();

  ASSERT_FALSE(sync(false));

  // The ledger and both vouchers, with their amounts, as the cloud answers them.
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'ledgers' AND row->>'name' = 'Naik  Traders'"_s), u"1"_s);
  // Each posted voucher by its GUID in Tally, with the amount it must carry.
  std::vector<std::pair<std::string, std::string>> posted;
  for (const auto& v : b.vouchers) {
    if (v.remoteId == sale.remoteId.toStdString()) posted.emplace_back(v.guid, "1180");
    if (v.remoteId == receipt.remoteId.toStdString()) posted.emplace_back(v.guid, "500.25");
  }
  ASSERT_EQ(posted.size(), 2u);
  for (const auto& [guid, amount] : posted) {
    const Json detail = run(client->rpc(u"getVoucherDetail"_s, Json{{"companyGuid", b.company.guid}, {"voucherGuid", guid}}));
    const std::string dump = detail.dump();
    SCOPED_TRACE(guid + " " + dump.substr(0, 400));
    EXPECT_NE(dump.find("Naik  Traders"), std::string::npos);
    EXPECT_NE(dump.find(amount), std::string::npos);
  }

  // The customer's balance in the cloud is the one Tally's books now give.
  std::size_t index = 0;
  while (index < b.ledgers.size() && b.ledgers[index].name != "Naik  Traders") ++index;
  ASSERT_LT(index, b.ledgers.size());
  const sb::Paise expected = sb::ledgerClosings(b, "20991231")[index];
  EXPECT_EQ(expected, -118000 + 50025);
  const QString cloudPaise = value(
      u"SELECT coalesce(sum((row->>'amount')::numeric), 0) * 100 FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
      u" AND row->>'ledger_name' = 'Naik  Traders'"_s);
  EXPECT_EQ(cloudPaise.section(u'.', 0, 0).toLongLong(), expected);
}

}  // namespace imported_voucher_sync_test
