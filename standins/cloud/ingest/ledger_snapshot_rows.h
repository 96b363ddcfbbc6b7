#pragma once
// One ledger's snapshot reads, shared by the ledger families' routes: the ask, the period's lines and vouchers
// of the ledger by read-only SQL, the totals and the reply parts every family builds from them.
#include "core/json.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ledger_snapshot_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using Paise = std::int64_t;
std::string field(const Json& request, const char* key);
std::string day(const Json& request, const char* key);
using stored_rows::moneyText;
Json balance(Paise p);
extern const char* const kFingerprintSql;
std::string fingerprintOf(pg_conn* conn, const std::string& company);
extern const char* const kLedgerSql;
extern const char* const kParentsSql;
extern const char* const kTotalsSql;
extern const char* const kVoucherPageSql;
extern const char* const kNewestPageSql;
extern const char* const kOneVoucherSql;
extern const char* const kDailySql;
extern const char* const kMonthsSql;
extern const char* const kFirstOtherSql;
extern const char* const kEntryCountSql;
extern const char* const kEntryPageSql;
extern const char* const kDetailsSql;
extern const char* const kOthersSql;
extern const char* const kIndexesSql[];

// One voucher's lines on the ledger, netted.
struct VoucherRow {
  std::string date, voucher, number, type;
  Json others;
  Paise debit = 0, credit = 0;  // both positive
  Paise running = 0;            // the period's net up to and with this voucher, when asked for
  Paise net() const { return credit - debit; }
};

// What every read of one ledger starts from.
struct Ask {
  std::string company, guid, from, to, name, parent, nature, root, fingerprint;
  bool revenue = false, known = false;
  Json selections;
  // The books model, built once for the read (and shared by a group's members) when first asked for.
  mutable std::shared_ptr<const books_model::Books> model;
};
const books_model::Books& modelOf(pg_conn* conn, const Ask& a);

// What a group's members share within one read: the books model (which has refused a looping tree), the
// books version and the ledgers, each read once rather than once a member.
struct SharedRead {
  std::shared_ptr<const books_model::Books> model;
  std::string fingerprint;
  std::map<std::string, TextRow> ledgers;         // guid -> name, parent, revenue, nature (its latest row)
  std::map<std::string, std::string> parentOf;    // ledger name -> its group (the latest row)
};
Ask readAsk(pg_conn* conn, const Json& request, const SharedRead* shared = nullptr);
Paise paiseOf(const std::optional<std::string>& v);
std::vector<std::string> periodParams(const Ask& a);
using revenue_flow::textArray;
void fillDetails(pg_conn* conn, const Ask& a, std::vector<VoucherRow*> rows);
std::vector<VoucherRow> voucherRows(pg_conn* conn, const Ask& a, const char* sql, std::vector<std::string> params);
std::vector<VoucherRow> voucherPage(pg_conn* conn, const Ask& a, std::int64_t offset, std::int64_t count, bool newest);

struct Totals {
  Paise debit = 0, credit = 0;
  std::int64_t vouchers = 0, lines = 0;
};
Totals totalsOf(pg_conn* conn, const Ask& a);
std::vector<std::pair<std::string, Paise>> dayNets(pg_conn* conn, const Ask& a);
std::string labelOf(const std::string& type, const std::string& number);
std::string firstOther(const Json& others);

std::vector<std::pair<std::string, Paise>> dailyClosings(const std::vector<std::pair<std::string, Paise>>& days, const Ask& a,
                                                         Paise opening);
Json textFigures(Json points);
double share(Paise part, Paise whole);
Json activityRow(const Ask& a, const VoucherRow& v);
Json continuationAt(const Ask& a, std::int64_t offset, const Json& type);
Json activityPageRows(pg_conn* conn, const Ask& a, std::int64_t offset);
std::pair<Json, Json> breakdowns(pg_conn* conn, const Ask& a, const std::map<std::string, std::string>& parents);
std::string dayText(const std::string& ymd);
Json ccBlock(pg_conn* conn, const Ask& a, const Totals& totals, Paise opening, Paise closing, const Json& type);
extern const Json kLedgerFieldInfo;
Json base(const Ask& a, const char* page);
bool cashBankIdentity(const Ask& a, Json& reply);
Json cashBankSnapshot(pg_conn* conn, const Json& request);
void fullLedgerPages(pg_conn* conn, const Ask& a, const Json& request, std::int64_t pageSize, Json& reply);
Json cashBankLedger(pg_conn* conn, const Json& request);
Json voucherCheck(pg_conn* conn, const Json& request);
Json movementGroups(pg_conn* conn, const Json& request);
Json activityPage(pg_conn* conn, const Json& request);
Json accountTypeClue(pg_conn* conn, const Json& request);
bool expenseIdentity(const Ask& a, Json& reply);
std::vector<std::string> monthsOf(const std::string& from, const std::string& to);
Json expenseSnapshot(pg_conn* conn, const Json& request);
std::string expenseGroups(pg_conn* conn, const Json& request);
Json expenseEntries(pg_conn* conn, const Json& request);
extern const std::vector<std::string> kLoanRoots;
std::string rootAmong(pg_conn* conn, const Ask& a, const std::vector<std::string>& roots);

bool balanceSheetIdentity(pg_conn* conn, const Ask& a, const char* kind, const std::vector<std::string>& roots,
                          const char* notOne, Json& reply);
extern const Json kLoanFieldInfo;
Json everyDay(const Json& points, const std::string& from, const std::string& to);
Json loanMovement(pg_conn* conn, const Ask& a, bool additions);
Json loanSnapshot(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw);
Json loanLedger(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw);
extern const char* const kPostingsSql;
extern const char* const kSameKindSql;

struct Posting {
  std::string id, voucher, date;
  Paise paise = 0;  // the books' sign
  VoucherRow details;
};
Json postingJson(const Ask& a, const Posting& p);

struct AssetKind {
  const char* kind;
  std::vector<std::string> roots;
  bool capital;
};
extern const AssetKind kFixedAsset;
extern const AssetKind kCapital;
std::vector<Posting> postingsOf(pg_conn* conn, const Ask& a);
Totals totalsOf(const std::vector<Posting>& postings);
std::vector<std::pair<std::string, Paise>> dayNets(const std::vector<Posting>& postings);

Json assetSnapshot(pg_conn* conn, const Json& request, const AssetKind& k, bool fullLedger, bool repeated,
                   const SharedRead* shared = nullptr);
extern const char* const kVoucherHeadSql;
extern const char* const kVoucherLinesSql;
Json assetVoucher(pg_conn* conn, const Json& request, const AssetKind& k);
extern const char* const kMembersSql;
Paise paiseOfMoney(const Json& v);
Json fixedAssetGroupSnapshot(pg_conn* conn, const Json& request);
extern const char* const kTreeSql;
extern const char* const kLedgerRowsSql;
std::set<std::string> groupTree(pg_conn* conn, const std::string& company, const std::string& root);

struct LedgerRow {
  std::string guid, name, parent;
};
std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company);
extern const AssetKind kDutiesTax;
extern const char* const kTaxTypeSql;
std::string monthLabel(const std::string& yyyymm);
Json dutiesGroups(const Ask& a, const std::vector<Posting>& postings, int side);
Json dutiesTaxSnapshot(pg_conn* conn, const Json& request);

// Loans and advances (asset), investments and deposits: one ledger or every ledger under the family's root
// group with its subgroups. A debit adds to these assets, a credit reduces them.
struct AdvancesFamily {
  const char* kind;
  const char* root;
  const char* subtitle;
};
extern const AdvancesFamily kAdvances;
extern const AdvancesFamily kInvestment;
extern const AdvancesFamily kDeposits;

struct Member {
  Ask ask;
  Paise opening = 0, closing = 0;
  std::vector<Posting> postings;
};
const char* sideLabel(Paise p);
Json shownBalance(Paise p);
std::vector<Member> advancesMembers(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool group, std::string& reason);
Json advancesEntry(const Member& m, const Posting& p);

Json advancesRead(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool fullLedger,
                  const cloud_standin::BalanceSheetLedgerSwitches& sw);
Json advancesVoucher(pg_conn* conn, const Json& request, const AdvancesFamily& f);

}  // namespace ledger_snapshot_rows
