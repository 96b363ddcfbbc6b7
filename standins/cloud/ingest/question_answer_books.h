#pragma once
// The question bank's answers over the synced books: the books a question reads, what it asks, and the
// questions, answers and drills each part of the bank builds.
#include "core/json.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/question_answers.h"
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

namespace qb_answers {

using cloud_standin::IngestRefusalError;
using stored_rows::flagged;
using stored_rows::jsonRows;
using stored_rows::paise;
using stored_rows::text;
using cloud_standin::QuestionCatalogue;
double rupees(std::int64_t p);
double round2(double v);
std::optional<std::pair<double, std::string>> quantityOf(const std::string& recorded, const std::string& fallbackUnit);
bool isYmd(const std::string& s);

// One sales-family voucher of the period with what the answers read of it.
struct SaleVoucher {
  std::string guid, number, date, type, root, party, partyGuid, state;
  std::int64_t net = 0;  // paise on sales-account lines: credits add, debits (credit notes) take away
};

struct ItemLine {
  std::string voucher, item, itemGuid, unit;
  bool linked = false;  // the line names an uploaded stock item (else it is known by its name alone)
  std::optional<double> quantity;
  std::int64_t value = 0;  // paise; a credit note's line counts against the item
};

// What one request reads of a company's books.
class Books {
 public:
  Books(pg_conn* conn, std::string company, std::string from, std::string to)
      : conn_(conn), company_(std::move(company)), from_(std::move(from)), to_(std::move(to)), model_(conn_, company_) {
    for (const Json& l : masters("ledgers")) ledgers_[text(l, "name")] = l;
  }

  const std::string& company() const { return company_; }

  // The company's customers (ledgers under Sundry Debtors), by name.
  std::vector<const Json*> customers() const {
    std::vector<const Json*> out;
    for (const auto& [name, l] : ledgers_)
      if (model_.under(text(l, "parent"), "Sundry Debtors")) out.push_back(&l);
    return out;
  }
  bool isCustomer(const std::string& guid) const {
    for (const Json* c : customers())
      if (text(*c, "ledger_guid") == guid) return true;
    return false;
  }
  std::string ledgerGuid(const std::string& name) const {
    const auto it = ledgers_.find(name);
    return it == ledgers_.end() ? std::string() : text(it->second, "ledger_guid");
  }

  // Sales bills, debit notes and credit notes of the period (cancelled, optional and deleted ones left out),
  // by date, then number; with `root` set, the vouchers of that reserved type instead.
  std::vector<SaleVoucher> vouchers(const char* onlyRoot = nullptr) {
    std::map<std::string, SaleVoucher*> byGuid;
    std::vector<SaleVoucher> out;
    // The counting vouchers of the period, each with its base type under a key no upload holds.
    // Every question of a period reads these again: kept while the rows stand.
    for (const Json& v : stored_rows::keptJsonRows(conn_,
                               "SELECT row || jsonb_build_object('$base_type', base_type)"
                               " FROM books_vouchers($1, $2, $3) WHERE counts"
                               " ORDER BY row->>'date', row->>'voucher_number', key COLLATE \"default\"",
                               {company_, from_, to_})) {
      SaleVoucher s;
      s.root = text(v, "$base_type");
      const bool sales = s.root == "Sales" || s.root == "Credit Note" || s.root == "Debit Note";
      if (onlyRoot ? s.root != onlyRoot : !sales) continue;
      s.guid = text(v, "voucher_guid");
      s.number = text(v, "voucher_number");
      s.date = text(v, "date");
      s.type = text(v, "voucher_type");
      s.party = text(v, "party_ledger_name");
      s.partyGuid = text(v, "party_ledger_guid");
      if (s.partyGuid.empty()) s.partyGuid = ledgerGuid(s.party);
      s.state = text(v, "state_name").empty() ? text(v, "place_of_supply") : text(v, "state_name");
      out.push_back(std::move(s));
    }
    for (SaleVoucher& s : out) byGuid[s.guid] = &s;
    if (onlyRoot) return out;
    for (const Json& l : linesOfPeriod("voucher_ledger_entries")) {
      const auto it = byGuid.find(text(l, "voucher_guid"));
      if (it == byGuid.end()) continue;
      const auto ledger = ledgers_.find(text(l, "ledger_name"));
      if (ledger != ledgers_.end() && model_.under(text(ledger->second, "parent"), "Sales Accounts"))
        it->second->net += paise(l, "amount");
    }
    return out;
  }

  // The item lines of the given vouchers, in upload order.
  std::vector<ItemLine> itemLines(const std::vector<SaleVoucher>& of) {
    std::map<std::string, const SaleVoucher*> byGuid;
    for (const SaleVoucher& s : of) byGuid[s.guid] = &s;
    std::vector<ItemLine> out;
    for (const Json& l : linesOfPeriod("voucher_inventory_entries")) {
      const auto it = byGuid.find(text(l, "voucher_guid"));
      if (it == byGuid.end()) continue;
      ItemLine line;
      line.voucher = it->first;
      line.item = text(l, "stock_item_name");
      // Items not uploaded as masters are known by their name.
      line.itemGuid = text(l, "stock_item_guid");
      line.linked = !line.itemGuid.empty();
      if (line.itemGuid.empty()) line.itemGuid = line.item;
      const std::string recorded = text(l, "billed_qty").empty() ? text(l, "actual_qty") : text(l, "billed_qty");
      if (auto q = quantityOf(recorded, text(l, "unit"))) {
        line.quantity = q->first;
        line.unit = q->second;
      } else {
        line.unit = text(l, "unit");
      }
      // Stored signed as Tally keeps them: an outward line is positive, a credit note's comes back.
      const std::int64_t amount = std::llabs(paise(l, "amount"));
      line.value = it->second->root == "Credit Note" ? -amount : amount;
      out.push_back(std::move(line));
    }
    return out;
  }

  // Batch and item lines of the period that name an order, as (voucher, item, quantity, order number).
  std::vector<Json> orderLines() {
    return jsonRows(conn_,
                 "SELECT jsonb_build_object('voucher_guid', l.row->>'voucher_guid', 'stock_item_name',"
                 " l.row->>'stock_item_name', 'billed_qty', coalesce(l.row->>'billed_qty', l.row->>'actual_qty'),"
                 " 'order_number', l.row->>'order_number', 'tbl', l.tbl) FROM ingest_rows l"
                 " JOIN ingest_rows v ON v.company_guid = l.company_guid AND v.tbl = 'vouchers' AND v.key = l.scope"
                 " WHERE l.company_guid = $1 AND l.tbl IN ('voucher_inventory_entries', 'voucher_batch_allocations')"
                 " AND coalesce(l.row->>'order_number', '') <> '' AND v.row->>'date' >= $2 ORDER BY l.id",
                 {company_, from_});
  }

  std::vector<Json> linesOf(const char* table, const std::string& voucher) {
    return jsonRows(conn_, "SELECT row FROM books_stored($1, $2) WHERE scope = $3 ORDER BY id",
                 {company_, table, voucher});
  }

 private:
  std::vector<Json> masters(const char* table) {
    return jsonRows(conn_, "SELECT row FROM books_stored($1, $2) ORDER BY id", {company_, table});
  }
  std::vector<Json> linesOfPeriod(const char* table) {
    return stored_rows::keptJsonRows(conn_,
                 "SELECT l.row FROM ingest_rows l JOIN ingest_rows v ON v.company_guid = l.company_guid"
                 " AND v.tbl = 'vouchers' AND v.key = l.scope WHERE l.company_guid = $1 AND l.tbl = $2"
                 " AND v.row->>'date' >= $3 AND v.row->>'date' <= $4 ORDER BY l.id",
                 {company_, table, from_, to_});
  }
  pg_conn* conn_;
  std::string company_, from_, to_;
  books_model::Books model_;
  std::map<std::string, Json> ledgers_;
};

struct Ask {
  std::string question, company, from, to, identity, drillKind;
  Json selections = Json::object();
  const Json* entry = nullptr;
};
Ask readAsk(const QuestionCatalogue& catalogue, const Json& body, bool drill);
std::string selected(const Ask& ask, const char* key);
std::string chosenCustomer(const Ask& ask);
Json echo(const Ask& ask);
std::string compute(const Ask& ask);
Json states();
Json voucherDrill(const char* parentIdentity);
Json lineDrill();
Json customersQuestion(const std::string& id);
Json quantityBlock();
Json itemsQuestion();
Json averageRateQuestion();
Json customerItemsQuestion();
Json orderServiceQuestion();

struct Tally {
  std::string key, name;
  std::int64_t value = 0;
  std::set<std::string> bills;
  double quantity = 0;
  std::string unit;
};

Json rankedRows(std::vector<Tally> tallies, std::int64_t total, const char* identity, const char* label,
                const std::string& company);
Json customersAnswer(Books& books, const Ask& ask);
Json customerItemsAnswer(Books& books, const Ask& ask, std::string& unavailable);
std::map<std::pair<std::string, std::string>, Tally> itemTallies(Books& books, std::int64_t& missingLines);
Json itemsQuantityAnswer(Books& books, const Ask& ask);
Json averageRateAnswer(Books& books, const Ask& ask);
Json composeItemsAnswer(Books& books, const Ask& ask, const std::string& variant);

// Sales orders of the period and the bills that supply them: an order is supplied in full on the date of the
// bill that brings every ordered item's billed quantity up to what was ordered.
struct OrderFill {
  SaleVoucher order;
  std::vector<Json> lines;  // the order's item lines
  std::string fulfilled;    // yyyyMMdd, empty while not supplied in full
  std::vector<std::string> bills;
};
int daysBetween(const std::string& a, const std::string& b);
std::vector<OrderFill> orderFills(Books& books, std::map<std::string, SaleVoucher>& billsByGuid);
Json orderServiceAnswer(Books& books);
Json renamed(Json q, const char* id, const char* wording, const char* family, const char* basis);

Json plainListQuestion(const char* id, const char* wording, const char* family, const char* basis, Json rowFields,
                       const char* heroField, const char* heroInfo, const char* zero);
Json latestBillQuestion();
Json rankByValue(std::vector<Json> rows, Json answer, const char* totalField);
Json latestBillAnswer(Books& books, const Ask& ask, std::string& unavailable);
Json sharesOfWhatIsHeld(Json answer);
Json stockClosingAnswer(pg_conn* conn, const Ask& ask);
std::vector<const cloud_standin::BookBill*> openCustomerBills(Books& books, const cloud_standin::BillBook& book);
Json receivablesAgeingAnswer(pg_conn* conn, Books& books, const Ask& ask);
Json overdueBillsAnswer(pg_conn* conn, Books& books, const Ask& ask);
Json cashBankBalancesAnswer(pg_conn* conn, const Ask& ask);
Json cashBankFlowAnswer(pg_conn* conn, const Ask& ask);
void addRegistryQuestions(QuestionCatalogue& c);
Json drillReply(Json block, Json rows, std::int64_t total, std::int64_t parentTotal, const Ask& ask);
Json voucherRow(const SaleVoucher& v, std::int64_t value);
std::int64_t shareBase(Books& books, const std::string& kind, const Ask& ask, const std::vector<SaleVoucher>& vs);
Json itemLinesDrill(Books& books, const Ask& ask);
Json orderDrill(Books& books, const Ask& ask);

struct ItemSold {
  std::string key, name, unit;
  bool linked = false;
  double gross = 0, returned = 0;
  std::int64_t missingSales = 0, missingReturns = 0;
  double net() const { return gross - returned; }
};
std::string sourceLineKey(const std::string& item);
std::vector<ItemSold> itemsSold(Books& books, std::int64_t& missingLines);
Json topByQuantityQuestion();
Json topByQuantityAnswer(Books& books, const Ask& ask);
Json topByQuantityDrill(Books& books, const Ask& ask, const Json& block);
Json returnsQuantityAnswer(Books& books, const Ask&);
Json returnsDrill(Books& books, const Ask& ask);
QuestionCatalogue sampleCatalogue();

Json answer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request,
            const cloud_standin::SalesDashboardSwitches& sales, const cloud_standin::HomeFiguresSwitches& home);
Json drill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request);
Json subjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request);

}  // namespace qb_answers
