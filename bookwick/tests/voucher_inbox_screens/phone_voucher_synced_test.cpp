// From a phone's queue through Tally into the synced books: medium sample books synced in full, two
// vouchers queued by clerk@example.com as the phone queues them, the inbox page opened from the sync page's
// row fetching, checking Tally and writing both, and the next sync bringing them back to the cloud.
#include "core/log.h"
#include "database/database_helper.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "screens/desktop/sync_process_services.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "screens/home/voucher_inbox/voucher_inbox_screens.h"
#include "kits/base/screen_registry.h"
#include "services/api/http_transport.h"
#include "services/api/queue_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/support/qml_harness.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace phone_voucher_synced_test {

using namespace api_test;
using namespace Qt::StringLiterals;
using namespace voucher_inbox;
using voucher_queue::QueueBatchAllocation;
using voucher_queue::QueueBillAllocation;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;
using voucher_queue::QueueNewMaster;
using voucher_queue::VoucherQueuePayload;
namespace sb = sample_books;

using synced_books::plain;
using synced_books::text;

// Takes the fixture's default constructor, which connects the company at once and leaves keptKey
// empty, so both sync() calls below go straight to runSync() and no stored copy of a sync is put
// back.
class PhoneVoucherPostedAndSynced : public synced_books::SyncedMediumBooks {};

TEST_F(PhoneVoucherPostedAndSynced, FromThePhoneThroughTallyIntoTheSyncedBooks) {
  // sync() returns an optional error text, so a false result means success. The full sync has to
  // come first: the later incremental one builds on it.
  ASSERT_FALSE(sync(true));
  const sb::Books& b = books();

  // The masters the phone picks from: a bill-wise customer with an open bill, the sales and tax ledgers,
  // cash, a batch-wise item with its batch, and its unit for a new item.
  const sb::Ledger* customer = nullptr;
  const sb::Ledger *sales = nullptr, *cgst = nullptr, *sgst = nullptr, *cash = nullptr;
  for (const auto& l : b.ledgers) {
    // Being bill-wise lets the sale open a new bill, and the receipt settles openingBills.front(),
    // which therefore has to exist. The first match wins.
    if (!customer && l.parent == "Sundry Debtors" && l.isBillwiseOn && !l.openingBills.empty() && plain(l.name)) customer = &l;
    if (!sales && l.parent == "Sales Accounts") sales = &l;
    if (!cgst && l.gstDutyHead == "CGST") cgst = &l;
    if (!sgst && l.gstDutyHead == "SGST/UTGST") sgst = &l;
    if (!cash && l.parent == "Cash-in-Hand") cash = &l;
  }
  ASSERT_TRUE(customer && sales && cgst && sgst && cash);
  // The sale reads openingBatches.front() of this item, hence the check that the list isn't empty.
  const sb::StockItem* batched = nullptr;
  for (const auto& s : b.stockItems)
    if (!batched && s.isBatchwiseOn && !s.openingBatches.empty()) batched = &s;
  ASSERT_TRUE(batched);
  // An opening batch names its godown, while the queued lines want a guid, so the name is looked
  // up here.
  std::string godownGuid;
  for (const auto& g : b.godowns)
    if (g.name == batched->openingBatches.front().godownName) godownGuid = g.guid;
  ASSERT_FALSE(godownGuid.empty());
  // Gives an empty QString when no voucher type has that name.
  auto typeGuid = [&](const char* name) {
    for (const auto& t : b.voucherTypes)
      if (t.name == name) return text(t.guid);
    return QString();
  };

  VoucherQueuePayload sale;
  sale.voucherTypeGuid = typeGuid("Sales");
  sale.date = u"20240615"_s;
  sale.partyLedgerGuid = text(customer->guid);
  sale.salesLedgerGuid = text(sales->guid);
  sale.partyBill = voucher_queue::QueuePartyBill{u"New Ref"_s, u"PH-0001"_s, 30};
  // This item isn't in the books yet. Its ref "i1" is what the second sale line points at as
  // "new:i1", in the place where a guid would stand.
  QueueNewMaster gift;
  gift.ref = u"i1"_s;
  gift.kind = u"stockItem"_s;
  gift.name = u"Gift Hamper"_s;
  // Borrowing the batched item's unit means the new item needs no new unit of its own.
  gift.unit = text(batched->baseUnits);
  gift.hsn = u"9503"_s;
  gift.gstRate = 18;
  sale.newMasters = {gift};
  const sb::OpeningBatch& lot = batched->openingBatches.front();
  // The lines come to 2 × 100 + 3 × 50 = 350. The batch allocation covers the whole first line, 2
  // for 200, and carries its figures as text where the line has numbers.
  sale.items = {QueueItem{text(batched->guid), text(godownGuid), 2, 100, {},
                          {QueueBatchAllocation{text(lot.batchName), text(godownGuid), u"2"_s, u"200"_s, {}}}},
                QueueItem{u"new:i1"_s, text(godownGuid), 3, 50, {}, {}}};
  // The flag is true on the debit side. Tax at 18% of 350 is 63, split into 31.5 CGST and 31.5
  // SGST, so the customer owes 350 + 63 = 413. The sales ledger has no entry here; it is named by
  // salesLedgerGuid, and the 350 is the items' total.
  sale.entries = {QueueEntry{text(customer->guid), true, 413, {}, {}}, QueueEntry{text(cgst->guid), false, 31.5, {}, {}},
                  QueueEntry{text(sgst->guid), false, 31.5, {}, {}}};

  VoucherQueuePayload receipt;
  receipt.voucherTypeGuid = typeGuid("Receipt");
  receipt.date = u"20240620"_s;
  receipt.partyLedgerGuid = text(customer->guid);
  // Cash is debited and the customer credited with the same 250.75, and the bill allocation equals
  // the customer's entry, so the voucher balances and no part of it is left unallocated.
  receipt.entries = {QueueEntry{text(cash->guid), true, 250.75, {}, {}},
                     QueueEntry{text(customer->guid), false, 250.75,
                                {QueueBillAllocation{text(customer->openingBills.front().name), u"Agst Ref"_s, 250.75, {}}},
                                {}}};

  // The phone queues both, signed in as clerk@example.com.
  QueueApi phoneApi(makeCallRoute([this](QString path, Json body) { return clerkClient->post(path, body); }));
  voucher_queue::CloudVoucherQueueService phone(phoneApi);
  // The ids are made before queueing and kept, because the same remote id finds the voucher again
  // in Tally's books and in the phone's list.
  const QString saleId = tally_writer::TallyVoucherWriterService::generateRemoteId();
  const QString receiptId = tally_writer::TallyVoucherWriterService::generateRemoteId();
  run(phone.enqueue(voucher_queue::PendingVoucher{saleId, u"clerk@example.com"_s, company(), sale}));
  // The queue route reads its time from this clock, so without the step both vouchers would be
  // queued at the same moment.
  clock.advance(std::chrono::seconds(5));
  run(phone.enqueue(voucher_queue::PendingVoucher{receiptId, u"clerk@example.com"_s, company(), receipt}));

  // The sync page's "Pending Vouchers" row opens the inbox page.
  registerVoucherInboxScreens();
  ASSERT_EQ(ScreenRegistry::viewFor(ScreenIds::mobileVoucherInbox),
            QUrl(u"qrc:/Velmora/VoucherInbox/MobileVoucherInboxScreen.qml"_s));
  // The stand-ins' company and its owner; the page's messages kept.
  class OwnerInboxServices final : public VoucherInboxServices {
   public:
    // Keeps a reference to messages, so that list has to outlive the services; it is declared
    // ahead of them below.
    OwnerInboxServices(QString guid, QString name, QStringList& messages)
        : guid_(std::move(guid)), name_(std::move(name)), messages_(messages) {}
    QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return std::optional<QString>(guid_); }
    QCoro::Task<std::optional<QString>> companyName(QString) override { co_return std::optional<QString>(name_); }
    // The inbox belongs to the owner, while the vouchers were queued by the clerk, so the page has
    // to show another user's entries.
    QCoro::Task<std::optional<QString>> userEmail() override { co_return std::optional<QString>(u"owner@example.com"_s); }
    // The prefix lets one list tell successes from errors, and the checks compare it whole.
    void snack(const QString& t, bool error) override { messages_ << (error ? u"error: "_s : u"ok: "_s) + t; }

   private:
    QString guid_, name_;
    QStringList& messages_;
  };
  QStringList messages;
  const auto services = std::make_shared<OwnerInboxServices>(company(), text(b.company.name), messages);
  QmlHarness harness;
  MobileVoucherInboxScreenState* state = nullptr;
  const auto view = ScreenRegistry::viewFor(ScreenIds::mobileVoucherInbox);
  ASSERT_TRUE(harness.load(*view, {}, QSize(1280, 800), [&](QObject* o) {
    // The cast gives null for an object of another type, and the check after loading stops the
    // test before state is used.
    state = qobject_cast<MobileVoucherInboxScreenState*>(o);
    if (state) state->setServices(services);
  }));
  ASSERT_TRUE(state);
  // The count is part of the condition because the two flags alone could also be false before
  // fetching has begun.
  ASSERT_TRUE(harness.settleUntil([&] { return !state->busyLoading() && !state->fetching() && state->toWrite() == 2; }, 20000));
  EXPECT_EQ(state->writeLabel(), u"Write 2 to Tally"_s);

  state->writeAll();
  // writeAll() doesn't hand back a task to wait on, so the end is seen from outside: a message has
  // arrived and writing is over.
  ASSERT_TRUE(harness.settleUntil([&] { return !messages.isEmpty() && !state->writing(); }, 60000));
  // Comparing the whole list also rules out a further message beside the expected one. The page's
  // notice is printed on a mismatch.
  EXPECT_EQ(messages, QStringList{u"ok: Posted 2 voucher(s) to Tally"_s}) << state->notice().toStdString();
  EXPECT_EQ(state->notice(), u"Posted 2, failed 0."_s);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();

  // Tally holds each once; the phone's own list reads them posted with Tally's ids.
  const sb::Voucher* soldInTally = keptOnce(saleId);
  const sb::Voucher* receivedInTally = keptOnce(receiptId);
  ASSERT_TRUE(soldInTally && receivedInTally);
  const auto mine = run(phone.listForUser(u"clerk@example.com"_s, company()));
  ASSERT_EQ(mine.size(), 2u);
  for (const auto& r : mine) {
    SCOPED_TRACE(r.remoteId.toStdString());
    EXPECT_EQ(r.status, u"posted"_s);
    // With exactly two rows, one that isn't the sale is checked against the receipt.
    const sb::Voucher* v = r.remoteId == saleId ? soldInTally : receivedInTally;
    EXPECT_EQ(r.tallyVoucherId, QString::number(v->masterId));
  }

  // The next sync brings both back with their amounts, and the customer's balance is Tally's.
  ASSERT_FALSE(sync(false));
  // The amounts are searched for as text in the JSON, so "413" is found whether it is written 413
  // or 413.00.
  const std::pair<const sb::Voucher*, const char*> posted[] = {{soldInTally, "413"}, {receivedInTally, "250.75"}};
  for (const auto& [v, amount] : posted) {
    // Asked for by the guid the voucher has in Tally's books, not by the remote id it was queued
    // under.
    const Json detail = run(client->rpc(u"getVoucherDetail"_s, Json{{"companyGuid", b.company.guid}, {"voucherGuid", v->guid}}));
    const std::string dump = detail.dump();
    SCOPED_TRACE(dump.substr(0, 400));
    EXPECT_NE(dump.find(customer->name), std::string::npos);
    EXPECT_NE(dump.find(amount), std::string::npos);
  }
  // ledgerClosings() gives its results in the order of b.ledgers, so the customer's position is
  // needed. A name that isn't found leaves index at the size, which the assert catches.
  std::size_t index = 0;
  while (index < b.ledgers.size() && b.ledgers[index].name != customer->name) ++index;
  ASSERT_LT(index, b.ledgers.size());
  // The cut-off lies far beyond the fixture's clock, 20 March 2025, so both June 2024 vouchers
  // count. Together they move the balance by 413 − 250.75 = 162.25, or 16225 paise.
  const sb::Paise expected = sb::ledgerClosings(b, "20991231")[index];
  // Opening balance plus the sum of the synced entries, times 100 for paise. Each coalesce turns a
  // missing part into 0, as one null would make the whole sum null. Quotes in the name are doubled
  // because it is placed inside an SQL literal.
  const QString cloudPaise = value(
      u"SELECT (coalesce((SELECT sum((row->>'amount')::numeric) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries'"
      u" AND row->>'ledger_name' = '%1'), 0) + coalesce((SELECT (row->>'opening_balance')::numeric FROM ingest_rows"
      u" WHERE tbl = 'ledgers' AND row->>'name' = '%1' LIMIT 1), 0)) * 100"_s.arg(text(customer->name).replace(u"'"_s, u"''"_s)));
  // The numeric may come back with decimals, and toLongLong() gives 0 for text like "16225.00", so
  // the part before the point is cut out first.
  EXPECT_EQ(cloudPaise.section(u'.', 0, 0).toLongLong(), expected);

  // A second "Write to Tally" writes nothing.
  const int imports = importsSent();
  messages.clear();
  // Here the coroutine itself is run to its end, so no settling is needed before the message is
  // read.
  run(state->onWriteAll());
  EXPECT_EQ(messages, QStringList{u"error: No pending vouchers. Fetch new ones first."_s});
  EXPECT_EQ(importsSent(), imports);
}

}  // namespace phone_voucher_synced_test
