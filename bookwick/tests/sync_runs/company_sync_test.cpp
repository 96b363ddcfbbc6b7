// Company registration: companies Tally describes are stored and registered; one without detail and one
// another workspace holds are reported apart, and only the rest get their addresses and registrations.
#include "core/errors.h"
#include "core/log.h"
#include "services/sync/company_sync.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace company_sync_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// Runs company registration against an in-memory fake: deps() hands CompanySync a set of coroutine
// callbacks that answer from the lists a test fills and write what they receive into the others. A
// test fills listed and details, builds the sync from deps(), runs syncCompany() to its end with
// run(), then compares the result with what was recorded. Callbacks that touch these lists capture
// this object's address, so it must stay in place and outlive the sync.
struct Tally {
  QStringList listed;
  // A name stored with nullopt is a separate case from an absent one: Tally answered, but had no
  // detail for the company.
  QMap<QString, std::optional<CompanyDetail>> details;  // absent name: the read throws
  QList<Company> saved;
  QStringList registered;
  QStringList uploads;  // "addresses <guid> <n>", "registrations <guid> <n>"
  QStringList claimedGuids;
  QStringList noted;  // "<workspace> claimed [..] accepted [..]"
  // Guid whose address upload throws; left empty, it matches no company that has a guid.
  QString failAddressesOf;

  CompanySyncDeps deps() {
    CompanySyncDeps d;
    d.accessGate = []() -> QCoro::Task<AccountMembership> { co_return AccountMembership(u"ws-1"_s, u"Books"_s); };
    d.tallyReachable = []() -> QCoro::Task<void> { co_return; };
    d.companyList = [this]() -> QCoro::Task<QList<CompanyListEntry>> {
      QList<CompanyListEntry> out;
      for (const QString& n : listed) out.append({n});
      co_return out;
    };
    d.companyDetail = [this](QString name) -> QCoro::Task<std::optional<CompanyDetail>> {
      // The contains() check has to come first: value() on a missing name would give an empty
      // optional, which reads as a reply without detail and not as a failed read.
      if (!details.contains(name)) throw VelmoraError(u"Tally could not answer"_s);
      std::optional<CompanyDetail> copy = details.value(name);
      co_return copy;
    };
    d.saveCompanies = [this](QList<Company> cs) -> QCoro::Task<void> {
      saved = cs;
      co_return;
    };
    d.userEmail = []() -> QCoro::Task<std::optional<QString>> { co_return u"a@b.in"_s; };
    d.registerCompanies = [this](QList<Company> cs, QString account, QString, std::optional<QString>)
        -> QCoro::Task<std::map<QString, SyncFailure>> {
      std::map<QString, SyncFailure> refused;
      for (const Company& c : cs) {
        // Recorded before the claim check, so a refused company appears in registered too.
        registered.append(c.companyGuid + u"@"_s + account);
        // A refusal is a map entry keyed by guid, not an exception, so one held company does not
        // end the call for the rest.
        if (claimedGuids.contains(c.companyGuid))
          refused.emplace(c.companyGuid, SyncFailure(u"company_claimed"_s, c.companyGuid, u"Held elsewhere."_s));
      }
      co_return refused;
    };
    d.noteClaimed = [this](QString account, QStringList claimed, QStringList accepted) -> QCoro::Task<void> {
      noted << account + u" claimed ["_s + claimed.join(u',') + u"] accepted ["_s + accepted.join(u',') + u"]"_s;
      co_return;
    };
    d.uploadAddresses = [this](Json rows, QString guid) -> QCoro::Task<void> {
      // The attempt is recorded before the possible throw, so a failed upload still leaves its
      // line in uploads.
      uploads.append(u"addresses %1 %2"_s.arg(guid).arg(rows.size()));
      if (guid == failAddressesOf) throw VelmoraError(u"upload failed"_s);
      co_return;
    };
    d.uploadRegistrations = [this](Json rows, QString guid) -> QCoro::Task<void> {
      uploads.append(u"registrations %1 %2"_s.arg(guid).arg(rows.size()));
      co_return;
    };
    return d;
  }

  // The address rows are blank because the upload callback records only how many it gets.
  void describe(const QString& name, const QString& guid, int addresses = 0) {
    CompanyDetail d;
    d.company.companyName = name;
    d.company.companyGuid = guid;
    for (int i = 0; i < addresses; ++i) d.addresses.append(CompanyAddress{});
    details.insert(name, d);
  }
};

// Alpha has no detail, Beta is refused at registration and Gamma passes, so 3 listed less 1 failed
// and 1 claimed leaves 1 synced.
TEST(CompanySyncTest, ThreeListedOneWithoutDetailOneClaimedGiveOneSynced) {
  Tally t;
  t.listed = {u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
  t.details.insert(u"Alpha"_s, std::nullopt);
  t.describe(u"Beta"_s, u"g-beta"_s, 1);
  t.describe(u"Gamma"_s, u"g-gamma"_s);
  t.claimedGuids = {u"g-beta"_s};
  CompanySync sync(t.deps());
  const CompanySyncResult r = run(sync.syncCompany());
  EXPECT_EQ(r.listed, 3);
  EXPECT_EQ(r.synced, 1);
  ASSERT_EQ(r.failed.size(), 1);
  EXPECT_EQ(r.failed[0].first, u"Alpha"_s);
  EXPECT_EQ(r.failed[0].second, u"Tally listed this company but returned no detail for it."_s);
  ASSERT_EQ(r.claimed.size(), 1);
  EXPECT_EQ(r.claimed[0].first, u"Beta"_s);
  EXPECT_EQ(r.claimed[0].second.code(), u"company_claimed"_s);
  // The claimed company is still stored locally; only Gamma gets (empty) child uploads, in order.
  EXPECT_EQ(t.saved.size(), 2);
  // Alpha is not here: without a detail there is no guid to register.
  EXPECT_EQ(t.registered, (QStringList{u"g-beta@ws-1"_s, u"g-gamma@ws-1"_s}));
  // ...but noted as held elsewhere, so no list shows it as this workspace's.
  EXPECT_EQ(t.noted, QStringList{u"ws-1 claimed [g-beta] accepted [g-gamma]"_s});
  EXPECT_EQ(t.uploads, (QStringList{u"addresses g-gamma 0"_s, u"registrations g-gamma 0"_s}));
  EXPECT_EQ(r.text(), u"CompanySyncResult(listed: 3, synced: 1, failed: [Alpha], claimed: [Beta])"_s);
}

// Alpha has no entry in details, so its read throws; Beta registers, but its address upload
// throws. Beta still counts as synced and is also listed as failed, marked "(details)", which is
// how 2 synced and 2 failed come out of 3 listed.
TEST(CompanySyncTest, FailuresOfOneCompanyLetTheOthersGoOn) {
  Tally t;
  t.listed = {u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
  t.describe(u"Beta"_s, u"g-beta"_s, 2);
  t.describe(u"Gamma"_s, u"g-gamma"_s);
  t.failAddressesOf = u"g-beta"_s;
  vlog::Capture log;
  CompanySync sync(t.deps());
  const CompanySyncResult r = run(sync.syncCompany());
  EXPECT_EQ(r.synced, 2);
  EXPECT_EQ(r.text(), u"CompanySyncResult(listed: 3, synced: 2, failed: [Alpha, Beta (details)], claimed: [])"_s);
  EXPECT_TRUE(log.contains(u"Company detail failed for Alpha: Tally could not answer"_s));
  EXPECT_TRUE(log.contains(u"Company child upload failed for g-beta: upload failed"_s));
  // Beta's registrations are not sent after its addresses failed.
  EXPECT_EQ(t.uploads, (QStringList{u"addresses g-beta 2"_s, u"addresses g-gamma 0"_s, u"registrations g-gamma 0"_s}));
}

TEST(CompanySyncTest, NothingListedOrNothingDescribedFailsTheRun) {
  Tally t;
  CompanySync empty(t.deps());
  try {
    run(empty.syncCompany());
    // FAIL() returns from the test and throws nothing, so the catch below cannot swallow it when
    // the run wrongly ends without an exception.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "no_companies_open");
  }
  // Both names are listed while details stays empty, so each read throws and the message carries
  // the count 2.
  t.listed = {u"Alpha"_s, u"Beta"_s};
  CompanySync none(t.deps());
  try {
    run(none.syncCompany());
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Tally listed 2 company(ies) but described none of them.");
  }
  // Covers both runs, as they share one Tally: neither got as far as registering.
  EXPECT_TRUE(t.registered.isEmpty());
}

TEST(CompanySyncTest, TextOfTwoSyncedShowsEmptyLists) {
  CompanySyncResult r;
  r.listed = 2;
  r.synced = 2;
  EXPECT_EQ(r.text(), u"CompanySyncResult(listed: 2, synced: 2, failed: [], claimed: [])"_s);
}

}  // namespace company_sync_test
