/*
 * Takes the companies open in Tally, reads the detail of each, stores them on this PC and
 * registers them with the workspace the access gate returned. Registration answers with the
 * refused GUIDs, and that map then decides which companies are noted as claimed, whose addresses
 * and registrations are uploaded and what the result counts. A failed detail read or child upload
 * is recorded in the result and the run goes on; a failure in a shared step, such as the listing,
 * the save or the registration, ends it by exception.
 */
#include "services/sync/company_sync.h"

#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_access.h"
#include "services/tally/tally_service.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "services/tally/tally_xml_parser.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString bracketList(const QStringList& items) { return u"["_s + items.join(u", "_s) + u"]"_s; }

// Fills only the hooks left empty, so a caller can replace one step and keep the program's own for
// the rest. syncCompaniesOver relies on this by giving just the access gate.
void fillCompanySyncDefaults(CompanySyncDeps& d) {
  if (!d.accessGate) d.accessGate = [] { return SyncAccess::requireSyncAccess(); };
  if (!d.tallyReachable) d.tallyReachable = [] { return TallySyncPreflightService::instance().ensureTallyReachable(); };
  if (!d.companyList)
    d.companyList = []() -> QCoro::Task<QList<CompanyListEntry>> {
      // Local to the coroutine, so it stays alive in the frame until the awaited read has
      // finished.
      TallyService tally;
      auto read = tally.getCompanyList();
      const QString xml = co_await std::move(read);
      co_return TallyXmlParser::parseCompanyList(xml);
    };
  if (!d.companyDetail)
    d.companyDetail = [](QString name) -> QCoro::Task<std::optional<CompanyDetail>> {
      TallyService tally;
      auto read = tally.getCompanyDetail(name);
      const QString xml = co_await std::move(read);
      co_return TallyXmlParser::parseCompanyDetail(xml);
    };
  if (!d.saveCompanies)
    d.saveCompanies = [](QList<Company> cs) { return DatabaseHelper::instance().saveCompanyBatch(std::move(cs)); };
  if (!d.userEmail) d.userEmail = [] { return SecureStorage::getUserEmail(); };
  if (!d.registerCompanies)
    d.registerCompanies = [](QList<Company> cs, QString id, QString name, std::optional<QString> email) {
      return AwsSyncService::instance().syncCompanyModels(std::move(cs), std::move(id), std::move(name),
                                                          std::move(email));
    };
  if (!d.noteClaimed)
    d.noteClaimed = [](QString account, QStringList claimed, QStringList accepted) {
      return SecureStorage::noteClaimedElsewhere(std::move(account), std::move(claimed), std::move(accepted));
    };
  if (!d.uploadAddresses)
    d.uploadAddresses = [](Json rows, QString guid) {
      return AwsSyncService::instance().syncCompanyAddresses(std::move(rows), std::move(guid));
    };
  if (!d.uploadRegistrations)
    d.uploadRegistrations = [](Json rows, QString guid) {
      return AwsSyncService::instance().syncCompanyRegistrations(std::move(rows), std::move(guid));
    };
}

template <typename T>
Json rowsOf(const QList<T>& items) {
  // Starts as an array so that an empty list is sent as [] and not as null.
  Json rows = Json::array();
  for (const T& item : items) rows.push_back(item.toMap());
  return rows;
}

}  // namespace

// Gives names only, without the failure texts: with A synced and B failed it reads listed: 2,
// synced: 1, failed: [B], claimed: [].
QString CompanySyncResult::text() const {
  QStringList failedNames;
  for (const auto& f : failed) failedNames.append(f.first);
  QStringList claimedNames;
  for (const auto& c : claimed) claimedNames.append(c.first);
  return u"CompanySyncResult(listed: "_s + QString::number(listed) + u", synced: "_s + QString::number(synced) +
         u", failed: "_s + bracketList(failedNames) + u", claimed: "_s + bracketList(claimedNames) + u")"_s;
}

CompanySync::CompanySync(CompanySyncDeps deps) : deps_(std::move(deps)) { fillCompanySyncDefaults(deps_); }

QCoro::Task<CompanySyncResult> syncCompaniesOver(AccountService* accounts) {
  // accounts is captured as a plain pointer, so it must stay valid until the gate has finished.
  CompanySync sync(CompanySyncDeps{.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); }});
  auto run = sync.syncCompany();
  co_return co_await std::move(run);
}

// The gate comes first, both to stop before Tally is contacted and because its membership supplies
// the account used for registering and noting.
QCoro::Task<CompanySyncResult> CompanySync::syncCompany() {
  auto gate = deps_.accessGate();
  const AccountMembership membership = co_await std::move(gate);
  auto reach = deps_.tallyReachable();
  co_await std::move(reach);
  auto listing = deps_.companyList();
  const QList<CompanyListEntry> listed = co_await std::move(listing);
  if (listed.isEmpty()) throw std::logic_error("no_companies_open");

  CompanySyncResult result;
  result.listed = int(listed.size());
  QList<CompanyDetail> described;
  for (const CompanyListEntry& entry : listed) {
    std::optional<CompanyDetail> detail;
    std::exception_ptr failed;
    try {
      auto read = deps_.companyDetail(entry.name);
      detail = co_await std::move(read);
    } catch (...) {
      failed = std::current_exception();
    }
    // One unreadable company is recorded and skipped, and the loop goes on with the next.
    if (failed) {
      const QString text = errorText(failed);
      result.failed.append({entry.name, text});
      vlog::print(u"Company detail failed for "_s + entry.name + u": "_s + text);
      continue;
    }
    if (!detail) {
      result.failed.append({entry.name, u"Tally listed this company but returned no detail for it."_s});
      continue;
    }
    described.append(std::move(*detail));
  }
  // Stops a run in which no company could be described; otherwise an empty batch would go on to be
  // saved and registered. A partial failure, such as one of three, passes.
  if (described.isEmpty())
    throw std::logic_error((u"Tally listed "_s + QString::number(listed.size()) +
                              u" company(ies) but described none of them."_s).toStdString());

  QList<Company> companies;
  for (const CompanyDetail& d : described) companies.append(d.company);
  // Saved before registering, so a registration that throws still leaves the companies on this PC.
  auto save = deps_.saveCompanies(companies);
  co_await std::move(save);
  auto emailRead = deps_.userEmail();
  const std::optional<QString> email = co_await std::move(emailRead);
  auto registering = deps_.registerCompanies(companies, membership.accountId, membership.accountName, email);
  // Keyed by company GUID; a company absent from the map counts as accepted.
  const std::map<QString, SyncFailure> refused = co_await std::move(registering);
  // Stored on this PC all the same, a refused company is never listed as this workspace's.
  QStringList claimedGuids, acceptedGuids;
  for (const Company& c : companies) (refused.count(c.companyGuid) ? claimedGuids : acceptedGuids) << c.companyGuid;
  auto noting = deps_.noteClaimed(membership.accountId, claimedGuids, acceptedGuids);
  co_await std::move(noting);

  for (const CompanyDetail& d : described) {
    const QString guid = d.company.companyGuid;
    if (refused.count(guid)) continue;
    std::exception_ptr failed;
    try {
      // Addresses go first, and if they fail the registrations of that company are not tried.
      auto addresses = deps_.uploadAddresses(rowsOf(d.addresses), guid);
      co_await std::move(addresses);
      auto registrations = deps_.uploadRegistrations(rowsOf(d.registrations), guid);
      co_await std::move(registrations);
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) {
      const QString text = errorText(failed);
      // The suffix tells this entry from a company whose detail could not be read. The company
      // still counts as synced, because it was registered.
      result.failed.append({d.company.companyName + u" (details)"_s, text});
      vlog::print(u"Company child upload failed for "_s + guid + u": "_s + text);
    }
  }
  int claimedCount = 0;
  // Walks the described companies rather than the map, so the claims carry company names and keep
  // the order of Tally's list.
  for (const CompanyDetail& d : described) {
    const auto it = refused.find(d.company.companyGuid);
    if (it == refused.end()) continue;
    result.claimed.append({d.company.companyName, it->second});
    ++claimedCount;
  }
  // With five listed, one without detail and one refused, four are described and synced is 4 - 1 =
  // 3. A failed child upload adds to failed without lowering synced, so the parts can add up to
  // more than listed.
  result.synced = int(described.size()) - claimedCount;
  co_return result;
}
