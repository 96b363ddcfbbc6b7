#pragma once
// The voucher prompt's shared rows: the company's masters kept per company, the ledgers, voucher types and items
// a sentence names, and the readings the understanding and the party balance build from them.
#include "core/json.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/voucher_prompt_routes.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"

#include <mutex>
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

namespace cloud_standin {

struct VoucherPromptMastersMemo {
  struct Held {
    std::string mark;
    std::shared_ptr<const VoucherMasters> masters;
    std::shared_ptr<const VoucherPromptParser> parser;
  };
  std::mutex lock;
  std::map<std::string, Held> byCompany;
};

}  // namespace cloud_standin

namespace cloud_standin::voucher_prompt_rows {

using stored_rows::jsonRows;
using stored_rows::textRows;
Json voucherMasters(pg_conn* conn, const std::string& company);
std::string money(std::int64_t paise);
std::int64_t paiseOf(double rupees);
std::string ymd(const QDate& d);
QDate todayOf(const Json& body);

struct Role {
  std::string id;
  const char* prompt;
  std::optional<QString> guid;
  const std::vector<VoucherPromptCandidate>* options;
  bool debit;
};
Json ledgerObject(const VoucherMasters& m, const QString& guid);
const Json* rowWith(const Json& rows, const char* key, const QString& guid);
std::optional<QString> ledgerNamed(const VoucherMasters& m, std::initializer_list<const char*> words);
std::int64_t roundedPaise(double value);

// The ledgers of a GST duty head ("CGST", "SGST", "IGST"), each with how often the vouchers of `typeNames` use it,
// the most used first (the voucher's type from its stored column: reading it out of each voucher's jsonb costs
// more than the rest of a reading on large books).
struct TaxLedger {
  QString guid, name;
  std::int64_t uses = 0;
};

std::vector<TaxLedger> taxLedgersOf(pg_conn* conn, const std::string& company, const char* head,
                                    const std::vector<QString>& typeNames);
std::vector<QString> typeNamesOf(const VoucherMasters& m, const QString& kind);

std::optional<Json> duplicateOf(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
                                const std::string& partyName, const QDate& day, std::int64_t paise);

// The voucher types whose primary type is `kind`, with how many synced vouchers each has and its last number.
struct TypeUse {
  QString guid, name;
  std::int64_t count = 0;
  std::optional<std::int64_t> lastNumber;
  QString prefix;  // what stands before the last number's digits ("S/" in "S/0042")
  int width = 0;
  QString lastText;  // the last number as the books write it
  QString lastDate;  // its voucher's date, dd-mm-yyyy, or empty
};
std::vector<TypeUse> typesOf(pg_conn* conn, const std::string& company, const VoucherMasters& m, const QString& kind);

// One stock item as a line said it: "<qty> <unit> <item> @<rate>".
struct SaidItem {
  QString stockGuid;
  QString ledgerGuid;  // a ledger line said among the items ("freight @200"): a charge or income ledger
  QString text;
  std::optional<double> rate;
  double quantity = 1;
};

std::vector<SaidItem> itemsSaid(const VoucherMasters& masters, const VoucherPromptParser& parser,
                                const VoucherPromptDraft& d, const QString& text, const QDate& today);

std::optional<Json> lastToParty(pg_conn* conn, const std::string& company, const char* voucherClass,
                                const std::string& partyName, const std::string& itemName, const Json& unit);

Json closeItems(pg_conn* conn, const std::string& company, const VoucherMasters& m, const QString& guid, const QString& name,
               const QDate& today);

void readItem(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
              const VoucherMasters& m, const std::vector<SaidItem>& said, const QString& text, const QString& kind,
              const QString& partyGuid, const QString& goodsGuid, const Json& answers, Json& out, Json& questions,
              const QDate& today);
Json understandOne(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state);
Json understand(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state);
VoucherPromptMastersMemo::Held mastersOf(pg_conn* conn, const std::string& company, VoucherPromptMastersMemo* memo);

Json detailField(const char* key, const char* label, const char* keyboard = "text", const char* goes = nullptr,
                 Json choices = Json());

void addDetails(Json& out, const VoucherMasters& masters, const VoucherPromptParser& parser, const QString& kind,
                const QString& partyGuid, const std::optional<QString>& counterGuid, const Json& answers);
std::optional<QDate> booksBeginOf(pg_conn* conn, const std::string& company);
Json understandOne(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state);

struct Party {
  std::string name;
  std::string group;
};
std::optional<Party> partyOf(pg_conn* conn, const std::string& company, const std::string& guid);
Json side(std::int64_t paise, bool creditor);

std::pair<std::int64_t, std::int64_t> unsyncedOf(pg_conn* conn, const std::string& company, const std::string& guid,
                                                 const std::string& remoteId);
Json partyBalance(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state);
void failIfQueued(VoucherPromptCloudState& state, const char* call);

}  // namespace cloud_standin::voucher_prompt_rows
