/*
 * Checks two steps that turn a stored inbox voucher into what is shown. The first combines the
 * local status with the cloud's status, the claim, the holding flag and this PC's id into one
 * state, with a fixed clock deciding how old a claim is. The second builds a view of the payload,
 * with names looked up in a book loaded from fixed masters, and works out line amounts, totals and
 * balance. The tests share the sample invoice and change one part of it at a time.
 */
#include "core/clock.h"
#include "models/voucher_masters.h"
#include "services/voucher_inbox/inbox_voucher_view.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace inbox_state_test {

using namespace voucher_inbox;
using testing_support::run;
using voucher_queue::InboxNameBook;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;
using voucher_queue::QueueNewMaster;

const QDateTime kNow(QDate(2024, 4, 5), QTime(10, 0), Qt::UTC);
const QString kMe = QStringLiteral("pc-me");

// Gives a UTC time with milliseconds and a Z, counted back from kNow. A negative number lies in
// the future: ago(-60) is 11:00.
std::optional<QString> ago(int minutes) {
  return kNow.addSecs(-60 * minutes).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

struct StateCase {
  const char* name;
  QString local;
  std::optional<QString> cloud;
  std::optional<QString> claimedBy;
  std::optional<QString> claimedAt;
  bool heldHere;
  // No value and an empty id are different inputs, but neither may match a claim, not even a claim
  // whose owner is empty too.
  std::optional<QString> me;
  InboxStatus status;
  bool writable;
  bool stale = false;
};

TEST(InboxStateCases, StatesFromTheTwoWords) {
  FakeClock clock(kNow);
  // The clock is declared first, so it outlives the scope object that refers to it.
  ScopedClock scoped(clock);
  const QString ok = QStringLiteral("pending"), failed = QStringLiteral("failed"), done = QStringLiteral("success");
  using S = InboxStatus;
  const std::optional<QString> none;
  // Order of precedence in these cases: a local success beats the cloud's word, and a cloud
  // "posted" beats a local failure. Holding the voucher here keeps a "missing" or "fetched" row
  // writable, but not one that another PC is posting. A claim by another PC is stale from 15
  // minutes on, or when its time is absent or unreadable; even then the row stays read-only.
  const StateCase cases[] = {
      {"posted here whatever the cloud says", done, QStringLiteral("cancelled"), {}, {}, false, kMe, S::posted, false},
      {"posted here, cloud missing", done, QStringLiteral("missing"), {}, {}, false, kMe, S::posted, false},
      {"no cloud word", ok, none, {}, {}, false, kMe, S::waiting, true},
      {"queued, failed here", failed, QStringLiteral("queued"), {}, {}, false, kMe, S::failed, true},
      {"unknown word as queued", ok, QStringLiteral("held"), kMe, {}, false, kMe, S::waiting, true},
      {"failed here, posted by the cloud", failed, QStringLiteral("posted"), {}, {}, false, kMe, S::posted, false},
      {"cancelled", ok, QStringLiteral("cancelled"), {}, {}, false, kMe, S::cancelled, false},
      {"gone", ok, QStringLiteral("missing"), {}, {}, false, kMe, S::gone, false},
      {"missing, held here", ok, QStringLiteral("missing"), {}, {}, true, kMe, S::waiting, true},
      {"missing, held here, failed here", failed, QStringLiteral("missing"), {}, {}, true, kMe, S::failed, true},
      {"claimed by this PC", ok, QStringLiteral("fetched"), kMe, ago(30), false, kMe, S::waiting, true},
      {"another 14 minutes ago", ok, QStringLiteral("fetched"), QStringLiteral("pc-b"), ago(14), false, kMe,
       S::elsewhere, false, false},
      {"another 15 minutes ago", ok, QStringLiteral("posting"), QStringLiteral("pc-b"), ago(15), false, kMe,
       S::elsewhere, false, true},
      {"another with no time", ok, QStringLiteral("fetched"), QStringLiteral("pc-b"), {}, false, kMe, S::elsewhere,
       false, true},
      {"another, unreadable time", ok, QStringLiteral("fetched"), QStringLiteral("pc-b"), QStringLiteral("soon"),
       false, kMe, S::elsewhere, false, true},
      {"another in the future", ok, QStringLiteral("fetched"), QStringLiteral("pc-b"), ago(-60), false, kMe,
       S::elsewhere, false, false},
      {"fetched elsewhere, held here", ok, QStringLiteral("fetched"), QStringLiteral("pc-b"), ago(1), true, kMe,
       S::waiting, true},
      {"posting elsewhere, held here", ok, QStringLiteral("posting"), QStringLiteral("pc-b"), ago(1), true, kMe,
       S::elsewhere, false},
      {"no id here: any claim is another's", ok, QStringLiteral("fetched"), QString(), ago(1), false, QString(),
       S::elsewhere, false},
      {"no id here at all", ok, QStringLiteral("fetched"), kMe, ago(1), false, none, S::elsewhere, false},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LocalInboxVoucher row;
    row.localStatus = c.local;
    // The reason is set just for rows that failed here, so the check on s.error below also shows
    // that a posting in the cloud hides an old local reason.
    row.errorMessage = c.local == failed ? std::optional<QString>(QStringLiteral("local reason")) : std::nullopt;
    row.cloudStatus = c.cloud;
    row.cloudClaimedBy = c.claimedBy;
    row.cloudClaimedAt = c.claimedAt;
    row.heldHere = c.heldHere;
    const InboxState s = inboxStateFor(row, c.me);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.writable, c.writable);
    EXPECT_EQ(s.staleClaim, c.stale);
    // This flag follows the local status alone: a row posted by the cloud after failing here has
    // the status posted and the flag false.
    EXPECT_EQ(s.postedHere, c.local == done);
    if (c.status == S::elsewhere) {
      EXPECT_EQ(s.claimStatus, c.cloud);
      // A claim time that cannot be parsed gives no event time, though the claim itself still
      // counts.
      EXPECT_EQ(s.eventTime.has_value(), c.claimedAt && c.claimedAt != QStringLiteral("soon"));
    } else {
      EXPECT_FALSE(s.claimStatus);
    }
    EXPECT_EQ(s.error.has_value(), c.status == S::failed);
  }
}

TEST(InboxStateCases, CloudFailureAndPostingCarryTheirDetails) {
  LocalInboxVoucher row;
  row.localStatus = QStringLiteral("failed");
  row.errorMessage = QStringLiteral("local reason");
  row.cloudStatus = QStringLiteral("failed");
  // Both sides failed, but the cloud gave no reason yet, so the local one is shown. Once the cloud
  // has a reason, it takes precedence.
  EXPECT_EQ(inboxStateFor(row, kMe).error, "local reason");
  row.cloudError = QStringLiteral("cloud reason");
  EXPECT_EQ(inboxStateFor(row, kMe).error, "cloud reason");
  row.cloudStatus = QStringLiteral("posted");
  row.cloudPostedAt = QStringLiteral("2024-04-05T09:30:00.000Z");
  const InboxState posted = inboxStateFor(row, kMe);
  ASSERT_TRUE(posted.eventTime);
  // The stored text is in UTC while the view wants local time. Comparing in UTC afterwards keeps
  // the test independent of the machine's time zone.
  EXPECT_EQ(posted.eventTime->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(posted.eventTime->toUTC(), QDateTime(QDate(2024, 4, 5), QTime(9, 30), Qt::UTC));
  EXPECT_FALSE(posted.error);
}

// Stands in for the loader of masters and gives the same set for whatever company is asked. The
// parameter is taken by value, so the coroutine frame owns its copy.
QCoro::Task<VoucherMasters> mastersOf(QString) {
  co_return VoucherMasters::fromJson(Json::parse(R"({
    "company": {"company_name": "Acme Traders"},
    "voucher_types": [{"voucher_type_guid": "vt-sales", "name": "Sales"}, {"voucher_type_guid": "vt-jnl", "name": "Journal"}],
    "ledgers": [{"ledger_guid": "l-party", "name": "Ravi Stores"}, {"ledger_guid": "l-sales", "name": "Sales A/c"},
                {"ledger_guid": "l-rent", "name": "Rent"}, {"ledger_guid": "l-bank", "name": "HDFC Bank"}],
    "stock_items": [{"stock_item_guid": "s-bolt", "name": "Bolt", "base_units": "nos"},
                    {"stock_item_guid": "s-misc", "name": "Misc", "base_units": " Not Applicable "}]
  })"));
}

// Just co-1 is loaded, which is why a voucher of co-9 finds no names later on.
InboxNameBook book() { return run(InboxNameBook::load({QStringLiteral("co-1")}, &mastersOf)); }

LocalInboxVoucher invoice() {
  LocalInboxVoucher row;
  row.companyGuid = QStringLiteral("co-1");
  row.localStatus = QStringLiteral("pending");
  auto& p = row.payload;
  p.voucherTypeGuid = QStringLiteral("vt-sales");
  p.date = QStringLiteral("20240405");
  p.voucherNumber = QStringLiteral("  INV-7 ");
  p.partyLedgerGuid = QStringLiteral("l-party");
  p.salesLedgerGuid = QStringLiteral("l-sales");
  // The zero entry stands before the party so that the test can tell "after the party" from "in
  // second place". No entry credits the goods: that 253.33 has to come from the items.
  p.entries = {QueueEntry{QStringLiteral("l-rent"), false, 0, {}, {}},
               QueueEntry{QStringLiteral("l-party"), true, 253.33, {}, {}}};
  // Amounts are 100 x 2.5 = 250 and 3 x 1.111 = 3.333, rounded to 3.33. The second item points at
  // a master that does not exist yet: "new:" followed by the ref below.
  p.items = {QueueItem{QStringLiteral("s-bolt"), {}, 100, 2.5, {}, {}},
             QueueItem{QStringLiteral("new:i1"), {}, 3, 1.111, {}, {}}};
  QueueNewMaster made;
  // The ref is stored without the "new:" prefix that the item uses.
  made.ref = QStringLiteral("i1");
  made.kind = QStringLiteral("stockItem");
  made.name = QStringLiteral("Washer");
  made.unit = QStringLiteral(" pcs ");
  p.newMasters = {made};
  return row;
}

TEST(InboxStateCases, InvoiceViewInsertsTheSalesLineAfterTheParty) {
  const InboxNameBook names = book();
  // The voucher is a temporary that is gone after this statement, so the view must own whatever it
  // shows.
  const InboxVoucherView v = InboxVoucherView::of(invoice(), names);
  EXPECT_EQ(v.typeName, "Sales");
  EXPECT_EQ(v.number, "INV-7");
  EXPECT_EQ(v.companyName, "Acme Traders");
  EXPECT_EQ(v.party, "Ravi Stores");
  ASSERT_EQ(v.itemLines.size(), 2u);
  EXPECT_EQ(v.itemLines[0].amount, 250);
  EXPECT_EQ(v.itemLines[0].unit, "nos");
  EXPECT_EQ(v.itemLines[1].amount, 3.33);
  EXPECT_EQ(v.itemLines[1].name, "Washer");  // the new master's own name and unit
  EXPECT_EQ(v.itemLines[1].unit, "pcs");
  ASSERT_EQ(v.lines.size(), 3u);
  EXPECT_EQ(v.lines[1].name, "Ravi Stores");
  EXPECT_EQ(v.lines[2].name, "Sales A/c");
  EXPECT_FALSE(v.lines[2].debit);
  // The sum of the rounded line amounts, 250 + 3.33. It meets the party's debit exactly.
  EXPECT_EQ(v.lines[2].amount, 253.33);
  EXPECT_EQ(v.lines[2].note, "from 2 item lines");
  EXPECT_EQ(v.debitTotal, 253.33);
  EXPECT_EQ(v.creditTotal, 253.33);
  EXPECT_TRUE(v.balanced());

  LocalInboxVoucher one = invoice();
  one.payload.items.pop_back();
  // The party's debit is lowered to 250 to match the one item that is left.
  one.payload.entries[1].amount = 250;
  EXPECT_EQ(InboxVoucherView::of(one, names).lines[2].note, "from 1 item line");

  // No sales ledger, or a party not among the entries: no line inserted, the items left out of the totals.
  LocalInboxVoucher noSales = invoice();
  // An empty guid counts as no sales ledger, although the optional holds a value.
  noSales.payload.salesLedgerGuid = QString();
  LocalInboxVoucher partyAbsent = invoice();
  partyAbsent.payload.partyLedgerGuid = QStringLiteral("l-bank");
  for (const LocalInboxVoucher& row : {noSales, partyAbsent}) {
    const InboxVoucherView w = InboxVoucherView::of(row, names);
    EXPECT_EQ(w.lines.size(), 2u);
    // The one credit left is the zero entry, so the total is 0 against a debit of 253.33.
    EXPECT_EQ(w.creditTotal, 0);
    EXPECT_FALSE(w.balanced());
  }
  // The party's name still comes from the book even when no entry uses that ledger.
  EXPECT_EQ(InboxVoucherView::of(partyAbsent, names).party, "HDFC Bank");
}

TEST(InboxStateCases, JournalPartyTotalsUnitsAndUnknownCompany) {
  const InboxNameBook names = book();
  LocalInboxVoucher j;
  j.companyGuid = QStringLiteral("co-1");
  j.localStatus = QStringLiteral("pending");
  j.payload.voucherTypeGuid = QStringLiteral("vt-jnl");
  j.payload.voucherNumber = QStringLiteral("   ");
  // The credit comes first and no party ledger is set, so taking the first entry as the party
  // would give the bank.
  j.payload.entries = {QueueEntry{QStringLiteral("l-bank"), false, 99.5, {}, {}},
                       QueueEntry{QStringLiteral("l-rent"), true, 100, {}, {}}};
  InboxVoucherView v = InboxVoucherView::of(j, names);
  EXPECT_EQ(v.party, "Rent");  // the first debit
  EXPECT_FALSE(v.number);
  EXPECT_EQ(v.debitTotal, 100);
  EXPECT_EQ(v.creditTotal, 99.5);
  // A difference of 0.50 is enough to count as unbalanced.
  EXPECT_FALSE(v.balanced());
  j.payload.entries[0].amount = 100.00;
  EXPECT_TRUE(InboxVoucherView::of(j, names).balanced());

  LocalInboxVoucher misc = invoice();
  misc.payload.items = {QueueItem{QStringLiteral("s-misc"), {}, 1, 1.005, {}, {}}};
  EXPECT_FALSE(InboxVoucherView::of(misc, names).itemLines[0].unit);  // "Not Applicable" shows none

  // A party ledger the book does not name falls back to the buyer's name on the bill.
  LocalInboxVoucher buyer = invoice();
  buyer.payload.partyLedgerGuid = QStringLiteral("l-unknown");
  // The party block is optional and has to be created before its buyer name can be set.
  buyer.payload.party = voucher_queue::QueueParty{};
  buyer.payload.party->buyerName = QStringLiteral("  Walk-in  ");
  EXPECT_EQ(InboxVoucherView::of(buyer, names).party, "Walk-in");

  // A company the book lacks: the view is built, without names.
  LocalInboxVoucher elsewhere = invoice();
  elsewhere.companyGuid = QStringLiteral("co-9");
  const InboxVoucherView bare = InboxVoucherView::of(elsewhere, names);
  EXPECT_FALSE(bare.companyName);
  EXPECT_FALSE(bare.typeName);
  EXPECT_FALSE(bare.party);
  // The name of a new master travels in the voucher itself, so it survives without a book. The
  // sales line is inserted as well, since that depends on guids and not on names.
  EXPECT_EQ(bare.itemLines[1].name, "Washer");
  EXPECT_EQ(bare.lines.size(), 3u);
}

TEST(InboxStateCases, RoundingIsHalfAwayFromZero) {
  EXPECT_EQ(roundTo2(2.5 * 0.01 * 100), 2.5);
  EXPECT_EQ(roundTo2(3 * 1.111), 3.33);
  // 0.125 is exact in binary, so these two are true ties: they must move away from zero on both
  // sides and not to the even digit.
  EXPECT_EQ(roundTo2(-0.125), -0.13);
  EXPECT_EQ(roundTo2(0.125), 0.13);
}

}  // namespace inbox_state_test
