// The clean-up run against fakes of Tally and the cloud: which vouchers leave the cloud, when it refuses,
// how the deletes are sliced and what is rebuilt afterwards.
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/sync/cleanup_sync.h"
#include "services/api/sync_failure.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace cleanup_sync_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// The voucher GUID of Tally's shape that stands for a short name (up to 20 bytes) in the fakes below: the
// name's bytes in hex, padded, so the GUIDs sort as the names do and read back to them.
QString G(const QString& name) {
  const QByteArray hex = name.toUtf8().toHex().leftJustified(40, '0');
  EXPECT_EQ(hex.size(), 40) << name.toStdString();
  const QString h = QString::fromLatin1(hex);
  return h.mid(0, 8) + u'-' + h.mid(8, 4) + u'-' + h.mid(12, 4) + u'-' + h.mid(16, 4) + u'-' + h.mid(20, 12) + u'-' +
         h.mid(32, 8);
}
QString nameOf(const QString& guid) {
  QByteArray bytes = QByteArray::fromHex(guid.toLatin1().replace('-', ""));
  while (bytes.endsWith('\0')) bytes.chop(1);
  return QString::fromUtf8(bytes);
}

// Tally's vouchers by date and the cloud's copy, and everything the run asked of them. Vouchers go by short
// names here; the run sees them as GUIDs of Tally's shape (G).
struct World {
  QMap<QString, QString> tally;  // name -> yyyyMMdd
  QHash<QString, QString> cloud; // name -> yyyyMMdd
  QHash<QString, QString> numbers;  // name -> voucher number, in Tally and the cloud alike
  QList<QStringList> keyReads;      // the GUIDs whose date and number were asked of Tally
  QString startingFrom = u"20220401"_s;
  bool selected = true;
  std::optional<QString> failWindowFrom;  // a Tally read of this window throws
  QMap<QString, QStringList> listed;      // window start -> the list Tally gives instead of its vouchers
  QMap<QString, qint64> counted;          // window start -> the count Tally gives instead of the real one
  bool failLedgerRefresh = false;
  int ledgerBalanceRefreshes = 0;
  bool deleteNamesItems = true;
  bool flagHeld = false;
  int flagTaken = 0;
  int flagReleased = 0;
  QList<QStringList> tallyReads;
  QList<int> sliceSizes;
  QStringList deleted;
  std::optional<QString> stockSince;
  QStringList stockItems;
  std::optional<QString> ledgerSince;
  std::optional<QString> reportsSince;
  int invalidated = 0;
  int cloudReads = 0;

  CleanupSyncDeps deps() {
    CleanupSyncDeps d;
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.selectedCompany = [this]() -> QCoro::Task<std::optional<Json>> {
      if (!selected) co_return std::nullopt;
      Json row = {{"company_guid", "c-1"}, {"company_name", "Acme"}, {"starting_from", json::toStd(startingFrom)}};
      co_return row;
    };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.tallyGuids = [this](QString company, QString from, QString to) -> QCoro::Task<QStringList> {
      tallyReads.append({company, from, to});
      if (failWindowFrom == from) throw VelmoraError(u"Tally could not answer VoucherGUIDs"_s);
      if (listed.contains(from)) co_return listed.value(from);
      QStringList out;
      for (auto it = tally.begin(); it != tally.end(); ++it)
        if (it.value() >= from && it.value() <= to) out.append(G(it.key()));
      co_return out;
    };
    d.tallyVoucherKeys = [this](QString, QString from, QString to,
                                QStringList guids) -> QCoro::Task<QHash<QString, CloudVoucherKey>> {
      keyReads.append(guids);
      QHash<QString, CloudVoucherKey> out;
      for (const QString& g : guids) {
        const QString date = tally.value(nameOf(g));
        if (date >= from && date <= to) out.insert(g, CloudVoucherKey{date, numbers.value(nameOf(g))});
      }
      co_return out;
    };
    d.tallyVoucherCount = [this](QString, QString from, QString to) -> QCoro::Task<qint64> {
      if (counted.contains(from)) co_return counted.value(from);
      qint64 n = 0;
      for (const QString& date : tally)
        if (date >= from && date <= to) ++n;
      co_return n;
    };
    d.cloudVouchers = [this](QString) -> QCoro::Task<QHash<QString, CloudVoucherKey>> {
      ++cloudReads;
      QHash<QString, CloudVoucherKey> copy;
      for (auto it = cloud.begin(); it != cloud.end(); ++it)
        copy.insert(G(it.key()), CloudVoucherKey{it.value(), numbers.value(it.key())});
      co_return copy;
    };
    d.deleteVouchers = [this](QStringList guids, QString) -> QCoro::Task<std::optional<QSet<QString>>> {
      sliceSizes.append(int(guids.size()));
      QStringList names;
      for (const QString& g : guids) names.append(nameOf(g));
      deleted += names;
      for (const QString& g : names) cloud.remove(g);
      if (!deleteNamesItems) co_return std::nullopt;
      co_return QSet<QString>{u"item-"_s + names.first()};
    };
    d.stockItemGuidByName = [](QString) -> QCoro::Task<QHash<QString, QString>> {
      co_return QHash<QString, QString>{{u"Bolt"_s, u"i-1"_s}, {u"Nut"_s, u"i-2"_s}, {u"Blank"_s, u""_s}};
    };
    d.refreshStockClosing = [this](QString, QString, QStringList items, QString since) -> QCoro::Task<void> {
      stockItems = items;
      stockSince = since;
      co_return;
    };
    d.refreshLedgerClosing = [this](QString, QString, QString since) -> QCoro::Task<void> {
      if (failLedgerRefresh) throw VelmoraError(u"Could not store ledger closings"_s);
      ledgerSince = since;
      co_return;
    };
    d.refreshLedgerBalances = [this](QString, QString) -> QCoro::Task<void> {
      ++ledgerBalanceRefreshes;
      co_return;
    };
    d.reports = [this](QString, QString, QString since, std::function<void(double, QString)>) -> QCoro::Task<void> {
      reportsSince = since;
      co_return;
    };
    d.invalidateCompany = [this](QString) -> QCoro::Task<void> {
      ++invalidated;
      co_return;
    };
    d.takeRunFlag = [this]() -> std::optional<std::function<void()>> {
      if (flagHeld) return std::nullopt;
      flagHeld = true;
      ++flagTaken;
      return std::function<void()>([this] {
        flagHeld = false;
        ++flagReleased;
      });
    };
    return d;
  }

  // One voucher in both, per financial year from 2022-23 to 2024-25.
  void seedThreeYears() {
    for (const QString& d : {u"20220510"_s, u"20230615"_s, u"20240720"_s}) {
      tally.insert(u"t-"_s + d, d);
      cloud.insert(u"t-"_s + d, d);
    }
  }
};

class CleanupSyncTest : public ::testing::Test {
 protected:
  // A day in the year 2024-25.
  FakeClock clock{QDateTime(QDate(2024, 11, 20), QTime(6, 0), Qt::UTC)};
  ScopedClock scoped{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  World w;
  QList<std::pair<double, QString>> progress;

  CleanupResult cleanUp(QString confirmation = {}) {
    CleanupSync sync(w.deps());
    return run(sync.detectAndDeleteMissingVouchers([this](double f, QString m) { progress.append({f, m}); },
                                                   confirmation));
  }
};

TEST(CleanupWindowsTest, FinancialYearsFromTheStartToTheEnd) {
  const auto three = CleanupSync::buildCleanupWindows(QDate(2022, 4, 1), QDate(2025, 3, 31));
  ASSERT_EQ(three.size(), 3);
  EXPECT_EQ(three[0], (CleanupWindow{u"20220401"_s, u"20230331"_s, u"2022-23"_s}));
  EXPECT_EQ(three[1], (CleanupWindow{u"20230401"_s, u"20240331"_s, u"2023-24"_s}));
  EXPECT_EQ(three[2], (CleanupWindow{u"20240401"_s, u"20250331"_s, u"2024-25"_s}));

  const auto may = CleanupSync::buildCleanupWindows(QDate(2023, 5, 15), QDate(2024, 1, 10));
  ASSERT_EQ(may.size(), 1);
  EXPECT_EQ(may[0], (CleanupWindow{u"20230515"_s, u"20240110"_s, u"2023-24"_s}));

  // A start in January to March belongs to the year ending that March; 1999-2000 keeps two digits.
  const auto feb = CleanupSync::buildCleanupWindows(QDate(2000, 2, 1), QDate(2000, 4, 2));
  ASSERT_EQ(feb.size(), 2);
  EXPECT_EQ(feb[0], (CleanupWindow{u"20000201"_s, u"20000331"_s, u"1999-00"_s}));
  EXPECT_EQ(feb[1], (CleanupWindow{u"20000401"_s, u"20000402"_s, u"2000-01"_s}));

  EXPECT_TRUE(CleanupSync::buildCleanupWindows(QDate(2024, 4, 2), QDate(2024, 4, 1)).isEmpty());
  EXPECT_EQ(CleanupSync::buildCleanupWindows(QDate(2024, 4, 1), QDate(2024, 4, 1)).size(), 1);
}

// Against an oracle: consecutive, covering the range exactly, none crossing a 31 March.
TEST(CleanupWindowsTest, RandomRangesAreCoveredExactlyOnce) {
  std::srand(15);
  for (int i = 0; i < 500; ++i) {
    const QDate start = QDate(1998, 1, 1).addDays(std::rand() % 12000);
    const QDate end = start.addDays(std::rand() % 2000 - 10);
    const auto ws = CleanupSync::buildCleanupWindows(start, end);
    if (end < start) {
      EXPECT_TRUE(ws.isEmpty());
      continue;
    }
    ASSERT_FALSE(ws.isEmpty());
    QDate expect = start;
    for (const auto& w : ws) {
      const QDate from = QDate::fromString(w.from, u"yyyyMMdd"_s);
      const QDate to = QDate::fromString(w.to, u"yyyyMMdd"_s);
      ASSERT_EQ(from, expect);
      ASSERT_LE(from, to);
      const int fy = from.month() >= 4 ? from.year() : from.year() - 1;
      ASSERT_LE(to, QDate(fy + 1, 3, 31));
      ASSERT_EQ(w.label.left(4).toInt(), fy);
      expect = to.addDays(1);
    }
    EXPECT_EQ(expect, end.addDays(1));
  }
}

TEST_F(CleanupSyncTest, TwoVouchersDeletedInTallyThisYearLeaveTheCloudAndNothingElse) {
  w.seedThreeYears();
  // Deleted in Tally this year: the cloud still has them.
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  w.cloud.insert(u"gone-b"_s, u"20241002"_s);
  // Never scanned: before the books' start and after 31 March 2025; no date at all.
  w.cloud.insert(u"older"_s, u"20210301"_s);
  w.cloud.insert(u"later"_s, u"20250402"_s);
  w.cloud.insert(u"undated"_s, u""_s);

  const CleanupResult r = cleanUp();
  EXPECT_EQ(r, (CleanupResult{2, 3, std::nullopt}));
  EXPECT_EQ(w.deleted, (QStringList{u"gone-a"_s, u"gone-b"_s}));
  EXPECT_TRUE(w.cloud.contains(u"older"_s));
  EXPECT_TRUE(w.cloud.contains(u"later"_s));
  EXPECT_TRUE(w.cloud.contains(u"undated"_s));
  ASSERT_EQ(w.tallyReads.size(), 3);
  EXPECT_EQ(w.tallyReads[2], (QStringList{u"Acme"_s, u"20240401"_s, u"20250331"_s}));
  // Closings from the earliest removed date, reports from the scan's start, the company's cache dropped.
  EXPECT_EQ(w.stockSince, u"20240805"_s);
  EXPECT_EQ(w.stockItems, (QStringList{u"item-gone-a"_s}));
  EXPECT_EQ(w.ledgerSince, u"20240805"_s);
  EXPECT_EQ(w.reportsSince, u"20220401"_s);
  EXPECT_EQ(w.invalidated, 1);
  EXPECT_EQ(progress.last(), (std::pair<double, QString>{1.0, u"Clean Up complete"_s}));
  EXPECT_EQ(progress.first().second, u"Reading FY 2022-23 from Tally (1 of 3)…"_s);
  EXPECT_EQ(w.flagTaken, 1);
  EXPECT_EQ(w.flagReleased, 1);
}

TEST_F(CleanupSyncTest, AnEmptyStartingFromScansAndDeletesOnlyTheCurrentYear) {
  w.startingFrom = QString();
  w.seedThreeYears();
  w.cloud.insert(u"gone-now"_s, u"20240905"_s);
  const CleanupResult r = cleanUp();
  // Tally was asked about 2024-25 only, so the vouchers of earlier years it never listed stay.
  ASSERT_EQ(w.tallyReads.size(), 1);
  EXPECT_EQ(w.tallyReads[0][1], u"20240401"_s);
  EXPECT_EQ(w.deleted, (QStringList{u"gone-now"_s}));
  EXPECT_EQ(r.deleted, 1);
  EXPECT_TRUE(w.cloud.contains(u"t-20220510"_s));
  EXPECT_TRUE(w.cloud.contains(u"t-20230615"_s));
}

// An empty list for a year the cloud holds vouchers of is no sign they were all deleted.
TEST_F(CleanupSyncTest, AnEmptyYearTheCloudHoldsVouchersOfStopsTheRunBeforeAnyDelete) {
  w.seedThreeYears();
  w.tally.remove(u"t-20230615"_s);
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  vlog::Capture log;
  const CleanupResult r = cleanUp();
  EXPECT_EQ(r.deleted, 0);
  EXPECT_EQ(r.scanned, 0);
  EXPECT_EQ(r.message,
            u"Tally returned no vouchers for FY 2023-24, so nothing was removed. Open that period in Tally and try again."_s);
  EXPECT_TRUE(log.contains(
      u"[CLEANUP] FY 2023-24 (20230401-20240331) returned no vouchers — refusing to treat that as \"all deleted\"."_s));
  EXPECT_TRUE(w.deleted.isEmpty());
  EXPECT_EQ(w.tallyReads.size(), 2);
  EXPECT_EQ(w.flagReleased, 1);
}

// A failed, erroneous or broken Tally reply is never read as "no vouchers" nor as "these are all".
TEST_F(CleanupSyncTest, AFailedTallyReadDeletesNothingAndReachesTheCaller) {
  w.seedThreeYears();
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  for (const QString& from : {u"20220401"_s, u"20240401"_s}) {
    w.failWindowFrom = from;
    EXPECT_THROW(cleanUp(), VelmoraError);
    EXPECT_TRUE(w.deleted.isEmpty());
    EXPECT_FALSE(w.flagHeld);
  }
  EXPECT_EQ(w.flagReleased, 2);
}

TEST_F(CleanupSyncTest, DeletesGoInSlicesOf500) {
  w.seedThreeYears();
  for (int i = 0; i < 1201; ++i) w.cloud.insert(u"gone-%1"_s.arg(i, 4, 10, QChar(u'0')), u"20241001"_s);
  QString confirmation;
  try {
    cleanUp();
  } catch (const CleanupNeedsConfirmationError& ask) {
    confirmation = ask.confirmation();
  }
  ASSERT_FALSE(confirmation.isEmpty());
  progress.clear();
  const CleanupResult r = cleanUp(confirmation);
  EXPECT_EQ(w.sliceSizes, (QList<int>{500, 500, 201}));
  EXPECT_EQ(r.deleted, 1201);
  EXPECT_EQ(QSet<QString>(w.deleted.begin(), w.deleted.end()).size(), 1201);
  QStringList removing;
  for (const auto& [f, m] : progress)
    if (m.startsWith(u"Removing"_s)) removing.append(QString::number(f, 'f', 4) + u' ' + m);
  EXPECT_EQ(removing, (QStringList{u"0.7500 Removing 1201 deleted vouchers…"_s,
                                   u"0.7708 Removing 1201 deleted vouchers…"_s,
                                   u"0.7916 Removing 1201 deleted vouchers…"_s}));
}

TEST_F(CleanupSyncTest, NothingToRemoveRefreshesNothing) {
  w.seedThreeYears();
  const CleanupResult r = cleanUp();
  EXPECT_EQ(r, (CleanupResult{0, 3, std::nullopt}));
  EXPECT_EQ(progress.last().second, u"Nothing to remove"_s);
  EXPECT_FALSE(w.stockSince);
  EXPECT_FALSE(w.ledgerSince);
  EXPECT_EQ(w.invalidated, 0);
}

TEST_F(CleanupSyncTest, UnnamedStockItemsRefreshEveryItemTheCloudKnows) {
  w.seedThreeYears();
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  w.deleteNamesItems = false;
  vlog::Capture log;
  cleanUp();
  EXPECT_EQ(w.stockItems, (QStringList{u"i-1"_s, u"i-2"_s}));
  EXPECT_TRUE(log.contains(
      u"[CLEANUP] the delete did not report which stock items moved — refreshing all 2 items from 20240805"_s));
}

TEST_F(CleanupSyncTest, RefusalsBeforeAnythingIsRead) {
  w.seedThreeYears();
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  // Another run holds the flag: nothing read, nothing deleted, the flag left with its holder.
  w.flagHeld = true;
  EXPECT_EQ(cleanUp().message, u"A sync is already running"_s);
  EXPECT_TRUE(w.tallyReads.isEmpty());
  EXPECT_TRUE(w.flagHeld);
  w.flagHeld = false;

  w.selected = false;
  EXPECT_EQ(cleanUp().message, u"No company is selected, so there was nothing to check."_s);

  w.selected = true;
  w.startingFrom = u"20250601"_s;  // starts after the current year ends
  EXPECT_EQ(cleanUp().message, u"This company has no period to check yet."_s);
  EXPECT_TRUE(w.tallyReads.isEmpty());
  EXPECT_TRUE(w.deleted.isEmpty());

  // The gate's refusal reaches the caller before the flag is taken.
  auto deps = w.deps();
  deps.accessGate = []() -> QCoro::Task<void> {
    throw SyncFailure(u"role_restricted"_s, u"viewer"_s, u"no"_s);
    co_return;
  };
  const int taken = w.flagTaken;
  CleanupSync gated(deps);
  EXPECT_THROW(run(gated.detectAndDeleteMissingVouchers({})), SyncFailure);
  EXPECT_EQ(w.flagTaken, taken);
}

// A year's list that cannot be trusted stops the run before the cloud is read, naming the year.
TEST_F(CleanupSyncTest, AnUntrustworthyListOfAnyYearDeletesNothing) {
  struct Case {
    const char* name;
    QStringList list;            // Tally's list for 2023-24
    std::optional<qint64> count; // Tally's count for 2023-24
    QString message;
  };
  const QString notAddingUp = u"Tally's list for FY 2023-24 does not add up, so nothing was removed."_s;
  const QString malformed = u"Tally's list for FY 2023-24 holds a voucher without a proper GUID, so nothing was "
                            u"removed. Check that period in Tally and try again."_s;
  const Case cases[] = {
      {"an entry without a GUID", {G(u"t-20230615"_s), u""_s}, std::nullopt, malformed},
      {"a GUID of another shape", {G(u"t-20230615"_s), u"{"_s + G(u"t-20230616"_s) + u"}"_s}, std::nullopt, malformed},
      {"a GUID with a line break", {G(u"t-20230615"_s), G(u"t-20230616"_s).insert(10, u'\n')}, std::nullopt, malformed},
      {"a list shorter than Tally's count", {G(u"t-20230615"_s)}, 2, notAddingUp},
      {"a list longer than Tally's count", {G(u"t-20230615"_s), G(u"t-20230616"_s)}, 1, notAddingUp},
      {"the same GUID twice", {G(u"t-20230615"_s), G(u"t-20230615"_s)}, 2, notAddingUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w = World{};
    w.seedThreeYears();
    w.tally.insert(u"t-20230616"_s, u"20230616"_s);
    w.cloud.insert(u"t-20230616"_s, u"20230616"_s);
    w.cloud.insert(u"gone-a"_s, u"20240805"_s);
    w.listed[u"20230401"_s] = c.list;
    if (c.count) w.counted[u"20230401"_s] = *c.count;
    const CleanupResult r = cleanUp();
    EXPECT_EQ(r, (CleanupResult{0, 0, c.message}));
    EXPECT_TRUE(w.deleted.isEmpty());
    EXPECT_EQ(w.tallyReads.size(), 2);  // the later year is never read
    EXPECT_FALSE(w.ledgerSince);
    EXPECT_EQ(w.flagReleased, 1);
  }
}

// A list entry that is not a GUID as Tally writes it, or that names a voucher the cloud holds under another
// GUID (same date and number), stops that year's removal: the voucher the cloud holds under its old GUID is
// not taken for deleted. The injection guard's looser shape (letters, digits, hyphens) is no such check.
TEST_F(CleanupSyncTest, CleanUpRefusesAMisshapenGuid) {
  const QString misshapen = u"Tally's list for FY 2024-25 holds a voucher without a proper GUID, so nothing was "
                            u"removed. Check that period in Tally and try again."_s;
  const QString underAnother = u"Tally's list for FY 2024-25 names a voucher by another GUID than the cloud holds "
                               u"it under, so nothing was removed. Check that period in Tally and try again."_s;
  struct Case {
    const char* name;
    QString listedAs;  // how Tally's 2024-25 list gives the voucher "t-20240720"
    std::optional<QString> message;
  };
  const QString own = G(u"t-20240720"_s);
  const Case cases[] = {
      {"upper-cased with -X added", own.toUpper() + u"-X"_s, misshapen},
      {"upper-cased", own.toUpper(), misshapen},
      {"a suffix of seven digits", own.chopped(1), misshapen},
      {"a suffix of nine digits", own + u"0"_s, misshapen},
      {"without its suffix", own.left(36), misshapen},
      {"well-formed, but another GUID", G(u"t-20240720b"_s), underAnother},
      {"as it is", own, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w = World{};
    w.seedThreeYears();
    w.numbers[u"t-20240720"_s] = u"S-7"_s;
    w.numbers[u"t-20240720b"_s] = u"S-7"_s;
    // Deleted in Tally: the one voucher the run may remove.
    w.cloud.insert(u"gone-a"_s, u"20240805"_s);
    if (c.listedAs != own) w.tally.insert(u"t-20240720b"_s, u"20240720"_s);  // the same voucher, as listed
    w.listed[u"20240401"_s] = QStringList{c.listedAs};
    w.counted[u"20240401"_s] = 1;  // Tally's count agrees with its list
    const CleanupResult r = cleanUp();
    if (c.message) {
      EXPECT_EQ(r, (CleanupResult{0, 0, *c.message}));
      EXPECT_TRUE(w.deleted.isEmpty());
      EXPECT_TRUE(w.cloud.contains(u"t-20240720"_s));
    } else {
      EXPECT_EQ(r, (CleanupResult{1, 3, std::nullopt}));
      EXPECT_EQ(w.deleted, (QStringList{u"gone-a"_s}));
    }
  }

  // Another voucher new to the cloud on the same day, with another number, is no reason to keep one.
  w = World{};
  w.seedThreeYears();
  w.numbers[u"t-20240720"_s] = u"S-7"_s;
  w.cloud.insert(u"gone-a"_s, u"20240720"_s);
  w.numbers[u"gone-a"_s] = u"S-8"_s;
  w.tally.insert(u"new-a"_s, u"20240720"_s);
  w.numbers[u"new-a"_s] = u"S-9"_s;
  EXPECT_EQ(cleanUp(), (CleanupResult{1, 4, std::nullopt}));
  EXPECT_EQ(w.deleted, (QStringList{u"gone-a"_s}));
  // Only what the cloud lacks is asked of Tally, and only for a year something would leave.
  EXPECT_EQ(w.keyReads, (QList<QStringList>{{G(u"new-a"_s)}}));
}

// Every removal marks the next incremental run's month check as due, before the delete is sent: one whose
// answer was lost may still have removed vouchers.
TEST_F(CleanupSyncTest, RemovalMarksTheMonthCheck) {
  w.seedThreeYears();
  const QString due = u"sync_month_check_due_c-1"_s;
  EXPECT_FALSE(cleanUp().deleted);
  EXPECT_FALSE(prefs.value(due));  // nothing removed, nothing marked

  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  auto deps = w.deps();
  bool markedBeforeDelete = false;
  const auto remove = deps.deleteVouchers;
  deps.deleteVouchers = [&](QStringList guids, QString company) {
    markedBeforeDelete = prefs.value(due).value_or(false).toBool();
    return remove(guids, company);
  };
  CleanupSync sync(deps);
  EXPECT_EQ(run(sync.detectAndDeleteMissingVouchers({})).deleted, 1);
  EXPECT_TRUE(markedBeforeDelete);
  EXPECT_TRUE(prefs.value(due).value_or(false).toBool());
}

// Books that end before today: the years after them, empty in Tally and in the cloud, are passed over; an
// empty year the cloud holds vouchers of still refuses.
TEST_F(CleanupSyncTest, CleanUpOfBooksEndingBeforeTodaySkipsTheYearsAfter) {
  clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(6, 0), Qt::UTC));  // FY 2026-27; the books end March 2025
  w.seedThreeYears();
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  vlog::Capture log;
  EXPECT_EQ(cleanUp(), (CleanupResult{1, 3, std::nullopt}));
  EXPECT_EQ(w.deleted, (QStringList{u"gone-a"_s}));
  ASSERT_EQ(w.tallyReads.size(), 5);
  EXPECT_EQ(w.tallyReads[4], (QStringList{u"Acme"_s, u"20260401"_s, u"20270331"_s}));
  EXPECT_TRUE(log.contains(u"[CLEANUP] FY 2025-26 (20250401-20260331): no vouchers in Tally nor in the cloud — "
                           u"nothing to check"_s));
  EXPECT_TRUE(log.contains(u"[CLEANUP] FY 2026-27 (20260401-20270331): no vouchers in Tally nor in the cloud — "
                           u"nothing to check"_s));
  EXPECT_EQ(w.cloudReads, 1);

  // The cloud holds a voucher of 2025-26 that Tally does not list: that year's empty list is not trusted.
  w.cloud.insert(u"later"_s, u"20250601"_s);
  w.deleted.clear();
  EXPECT_EQ(cleanUp(), (CleanupResult{0, 0,
                                      u"Tally returned no vouchers for FY 2025-26, so nothing was removed. Open that "
                                      u"period in Tally and try again."_s}));
  EXPECT_TRUE(w.deleted.isEmpty());
  EXPECT_TRUE(w.cloud.contains(u"later"_s));
}

TEST_F(CleanupSyncTest, ALargeRemovalAsksFirstAndDeletesOnlyTheSetConfirmed) {
  EXPECT_EQ(CleanupSync::removableWithoutAsking(0), 5);
  EXPECT_EQ(CleanupSync::removableWithoutAsking(400), 20);
  EXPECT_EQ(CleanupSync::removableWithoutAsking(5000), 50);

  w.seedThreeYears();
  // 2024-25 holds 1 + 6 vouchers in the cloud; Tally lost 6 of them: more than the 5 a year may lose unasked.
  for (int i = 0; i < 6; ++i) w.cloud.insert(u"gone-%1"_s.arg(i), u"20241001"_s);
  QString code;
  try {
    cleanUp();
    ADD_FAILURE() << "no question was asked";
  } catch (const CleanupNeedsConfirmationError& ask) {
    EXPECT_EQ(ask.question(), u"Tally no longer lists 6 of the 7 vouchers of FY 2024-25 that the cloud holds. That is "
                              u"more than a clean-up removes without asking (5% of a year, at most 50 vouchers). "
                              u"Remove them from the cloud?"_s);
    code = ask.confirmation();
  }
  EXPECT_TRUE(w.deleted.isEmpty());
  EXPECT_FALSE(CleanupSync::owedRebuild(u"c-1"_s));

  // Another voucher went meanwhile: the confirmed set is not the set now planned, so it asks again.
  w.cloud.insert(u"gone-6"_s, u"20241002"_s);
  EXPECT_THROW(cleanUp(code), CleanupNeedsConfirmationError);
  EXPECT_TRUE(w.deleted.isEmpty());
  w.cloud.remove(u"gone-6"_s);
  EXPECT_EQ(cleanUp(code).deleted, 6);
  EXPECT_EQ(w.deleted.size(), 6);
}

// A clean-up that fails after deleting owes its rebuild; the next run that finds nothing to remove does it.
TEST_F(CleanupSyncTest, ARebuildLeftOwedByAFailedRunIsDoneByTheNext) {
  w.seedThreeYears();
  w.cloud.insert(u"gone-a"_s, u"20240805"_s);
  w.cloud.insert(u"gone-b"_s, u"20230701"_s);
  w.failLedgerRefresh = true;
  EXPECT_THROW(cleanUp(), VelmoraError);
  EXPECT_EQ(w.deleted.size(), 2);
  const auto owed = CleanupSync::owedRebuild(u"c-1"_s);
  ASSERT_TRUE(owed);
  EXPECT_EQ(owed->since, u"20230701"_s);
  EXPECT_EQ(owed->items, (QStringList{u"item-gone-a"_s}));  // the fake names the first GUID of a slice
  EXPECT_TRUE(prefs.keys().contains(u"sync/rebuild_owed/c-1"_s));

  w.failLedgerRefresh = false;
  w.stockSince.reset();
  const CleanupResult r = cleanUp();
  EXPECT_EQ(r, (CleanupResult{0, 3, std::nullopt}));
  EXPECT_EQ(w.stockSince, u"20230701"_s);
  EXPECT_EQ(w.stockItems, (QStringList{u"item-gone-a"_s}));
  EXPECT_EQ(w.ledgerSince, u"20230701"_s);
  EXPECT_EQ(w.ledgerBalanceRefreshes, 1);
  EXPECT_EQ(w.reportsSince, u"20220401"_s);
  EXPECT_FALSE(CleanupSync::owedRebuild(u"c-1"_s));

  // Settled: the run after finds nothing and rebuilds nothing.
  w.ledgerSince.reset();
  cleanUp();
  EXPECT_FALSE(w.ledgerSince);
}

TEST_F(CleanupSyncTest, OwedRebuildsAddUp) {
  CleanupSync::addOwedRebuild(u"c-1"_s, {u"20240501"_s, QStringList{u"i-1"_s}});
  CleanupSync::addOwedRebuild(u"c-1"_s, {u"20230901"_s, QStringList{u"i-2"_s, u"i-1"_s}});
  EXPECT_EQ(CleanupSync::owedRebuild(u"c-1"_s), (OwedRebuild{u"20230901"_s, QStringList{u"i-2"_s, u"i-1"_s}}));
  CleanupSync::addOwedRebuild(u"c-1"_s, {u"20250101"_s, std::nullopt});
  EXPECT_EQ(CleanupSync::owedRebuild(u"c-1"_s), (OwedRebuild{u"20230901"_s, std::nullopt}));
  EXPECT_FALSE(CleanupSync::owedRebuild(u"c-2"_s));
  // A note that cannot be read still owes everything from the books' start.
  prefs.setValue(u"sync/rebuild_owed/c-3"_s, u"{not json"_s);
  EXPECT_EQ(CleanupSync::owedRebuild(u"c-3"_s), (OwedRebuild{QString(), std::nullopt}));
  CleanupSync::clearOwedRebuild(u"c-1"_s);
  EXPECT_FALSE(CleanupSync::owedRebuild(u"c-1"_s));
}

// The program stores the books' start with dashes; the scan still starts there.
TEST_F(CleanupSyncTest, AStartStoredWithDashesScansEveryYearFromIt) {
  w.startingFrom = u"2022-04-01"_s;
  w.seedThreeYears();
  w.cloud.insert(u"gone-old"_s, u"20220901"_s);
  const CleanupResult r = cleanUp();
  ASSERT_EQ(w.tallyReads.size(), 3);
  EXPECT_EQ(w.tallyReads[0][1], u"20220401"_s);
  EXPECT_EQ(w.deleted, (QStringList{u"gone-old"_s}));
  EXPECT_EQ(r.deleted, 1);
}

}  // namespace cleanup_sync_test
