#pragma once
// The purchase answers' shared rows: the period's counting vouchers on the Purchase ledgers, their item lines,
// the questions, and the entry to the answers with bodies of their own.
#include "core/json.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace purchase_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;
constexpr std::int64_t kMaxLimit = 500;
constexpr qint64 kMaxPeriodDays = 3660;
extern const char* const kLedgerLinesSql;
extern const char* const kCountingKeysSql;
extern const char* const kCountingVouchersSql;
extern const char* const kItemLinesSql;

struct Voucher {
  std::string key, day, partyGuid, partyName, cls, number, type;
  Paise value = 0;  // net debit to the purchase ledgers
  std::map<std::string, Paise> byLedger;
  // Per ledger: how many lines it has and what its credit lines alone come to (in Tally's sign, a credit up),
  // so that a ledger flow of the same period can be made from these vouchers without reading their lines again.
  std::map<std::string, std::pair<std::int64_t, Paise>> linesByLedger;
};

struct ItemLine {
  std::string voucher, guid, name;
  Paise value = 0;  // inward up
  std::string qty;  // Tally's Actual Quantity text ("12.5 kg")
};
std::pair<std::optional<double>, std::string> readQuantity(const std::string& text);
std::pair<std::optional<double>, std::string> quantityOf(const std::string& text);

struct PurchaseLedger {
  std::string name, guid;
};
using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::moneyText;
std::vector<PurchaseLedger> ledgersUnder(pg_conn* conn, const std::string& company, const char* root);
std::vector<PurchaseLedger> purchaseLedgers(pg_conn* conn, const std::string& company);

// `keysMet`, when given, hears the keys of the vouchers that may be read (a JSON list) before they are read.
using KeysMet = std::function<void(const std::string& keys)>;
std::vector<Voucher> readVouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                  const std::vector<PurchaseLedger>& ledgers, const KeysMet& keysMet = {});

// What `work` gives, worked out once within one reply of several answers (the dashboard's): kept under
// `key` (which names the connection too) while the reply's SameReadsOnce lives, else worked out every time.
template <typename T, typename Work>
std::shared_ptr<const T> keptForReply(const std::string& key, Work&& work) {
  std::shared_ptr<const void>* kept = stored_rows::SameReadsOnce::kept(key);
  if (!kept) return std::make_shared<const T>(work());
  if (!*kept) *kept = std::make_shared<const T>(work());
  return std::static_pointer_cast<const T>(*kept);
}

// `keysMet` hears of the keys only when the vouchers are read here, not when they are already held.
std::shared_ptr<const std::vector<Voucher>> sharedVouchers(pg_conn* conn, const std::string& company, const std::string& from,
                                                           const std::string& to, const std::vector<PurchaseLedger>& ledgers,
                                                           const KeysMet& keysMet = {});

std::vector<Voucher> vouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                              const std::vector<PurchaseLedger>& ledgers);

std::vector<ItemLine> itemLines(pg_conn* conn, const std::string& company, const std::vector<Voucher>& vs);

std::shared_ptr<const std::vector<ItemLine>> sharedItemLines(pg_conn* conn, const std::string& company, const std::string& from,
                                                             const std::string& to, const std::vector<PurchaseLedger>& ledgers);

// Keyed rows summed in the order first met.
struct Tally {
  std::vector<std::string> order;
  std::map<std::string, std::pair<std::string, Paise>> rows;
  void add(const std::string& key, const std::string& label, Paise p) {
    auto [it, fresh] = rows.try_emplace(key, label, 0);
    if (fresh) order.push_back(key);
    it->second.second += p;
  }
};
std::string partyKey(const Voucher& v);
std::string partyLabel(const Voucher& v);

struct Question {
  const char* id;
  const char* wording;
  const char* entity;
  bool items, debitNotesOnly, months, needsSupplier, needsItem;
};
extern const Question kQuestions[];

void addChoices(Json& reply, const std::vector<Voucher>& all, const std::vector<PurchaseLedger>& ledgers,
                const std::vector<ItemLine>* lines, const Json selection);
bool matchesSearch(const std::string& label, const QString& search);
using request_fields::boundedInteger;
using stored_rows::booksEnd;
using stored_rows::booksStart;

}  // namespace purchase_rows

namespace purchase_answers {

struct Ask {
  std::string id, company, from, to;
  std::int64_t offset = 0, limit = 10;
  bool exportAll = false;
  Json drill = Json::object();
  std::string kind;  // the drill's kind ("" at the top)
};
bool answers(const std::string& id);
Json answer(pg_conn* conn, Ask a, const Json& request, Json selection);

}  // namespace purchase_answers

namespace cloud_standin {

// The comparison of two periods by supplier, and the TDS on purchases answer (purchase_tds_answer.cpp).
Json purchaseComparison(pg_conn* conn, const Json& request, Json selection);
Json purchaseTds(pg_conn* conn, const Json& request, Json selection, const std::string& company, const std::string& from,
                 const std::string& to, std::int64_t offset, std::int64_t limit);

}  // namespace cloud_standin
