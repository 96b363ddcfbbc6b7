#pragma once
// The sales, purchase and income snapshots' books: the company's ledgers and groups, and an index of its
// counting vouchers' lines by ledger and day, made once per books version and kept per stand-in.
#include "core/json.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <mutex>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cloud_standin::revenue_books {

using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;
extern const char* const kSales;
extern const char* const kPurchase;
extern const char* const kDuties;
constexpr std::int64_t kLedgerPage = 20;
constexpr std::int64_t kEntryPage = 50;
[[noreturn]] void refuse(const std::string& why);
std::string textAt(const Json& body, const char* key);
QDate dateOf(const std::string& ymd);
std::string ymdOf(const QDate& d);
std::string day(const Json& body, const char* key);
using stored_rows::moneyText;
extern Paise paiseOf(const std::optional<std::string>& v);
std::string fingerprintOf(pg_conn* conn, const std::string& company);

struct Member {
  std::string name, guid, parent;
};

// The company's groups and ledgers as the books model reads them.
struct Company {
  std::string guid, fingerprint;
  std::unique_ptr<books_model::Books> model;
  std::map<std::string, std::string> groupGuid;  // by name
  std::map<std::string, std::string> groupName;  // by GUID
  std::vector<Member> ledgers;                   // one a name, deleted ones left out

  Company(pg_conn* conn, const std::string& company) : guid(company) {
    model = std::make_unique<books_model::Books>(conn, company);
    for (const auto& [name, g] : model->groupGuids()) {
      if (name.empty() || g.empty()) continue;
      groupGuid[name] = g;
      groupName[g] = name;
    }
    std::set<std::string> seen;
    // The deleted flag read as every route reads a flag (books_flag: true, a non-zero number, "1", "true", "Yes").
    for (const TextRow& r : textRows(conn, "SELECT row->>'name', row->>'ledger_guid', coalesce(row->>'parent', ''),"
                                           " books_flag(row, 'is_deleted')::text FROM books_stored($1, 'ledgers')"
                                           " ORDER BY id DESC", {company})) {
      const std::string name = r[0].value_or("");
      if (name.empty() || !seen.insert(name).second || r[3].value_or("") == "true") continue;
      ledgers.push_back({name, r[1].value_or(""), r[2].value_or("")});
    }
    std::sort(ledgers.begin(), ledgers.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
    for (const Member& l : ledgers) byName[l.name] = &l;
    fingerprint = fingerprintOf(conn, company);
  }
  Company(const Company&) = delete;
  std::unordered_map<std::string, const Member*> byName;

  // The books' own group of a reserved name (it may be renamed); empty when the books have none.
  std::string rootNamed(const std::string& reserved) const {
    for (const auto& [name, g] : groupGuid)
      if (name == reserved || model->chain(name).front().reserved == reserved) return name;
    return {};
  }
  std::vector<const Member*> under(const std::string& group) const {
    std::vector<const Member*> out;
    for (const Member& l : ledgers)
      if (!l.parent.empty() && model->under(l.parent, group)) out.push_back(&l);
    return out;
  }
  const Member* ledgerByGuid(const std::string& g) const {
    for (const Member& l : ledgers)
      if (l.guid == g) return &l;
    return nullptr;
  }
};

// One ledger's lines on one counting voucher of the period, netted into a credit and a debit.
struct Line {
  std::string ledger, voucher, day, cls;
  Paise credit = 0, debit = 0;
  Paise net() const { return credit - debit; }
};

// Voucher numbers by key, open-addressed over keys kept elsewhere: the index looks up 350,000 lines' vouchers
// on the large books, and a node-based map paid a cache miss or two for each.
class KeyTable {
 public:
  static constexpr std::size_t npos = std::size_t(-1);
  // Puts 0..n-1 in; a key met before keeps its first number.
  template <typename KeyOf>
  void fill(std::size_t n, const KeyOf& keyOf) {
    std::size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view key = keyOf(i);
      for (std::size_t at = std::hash<std::string_view>{}(key) & mask_;; at = (at + 1) & mask_) {
        if (slots_[at] == 0) {
          slots_[at] = std::uint32_t(i + 1);
          break;
        }
        if (keyOf(slots_[at] - 1) == key) break;
      }
    }
  }
  template <typename KeyOf>
  std::size_t find(std::string_view key, const KeyOf& keyOf) const {
    if (slots_.empty()) return npos;
    for (std::size_t at = std::hash<std::string_view>{}(key) & mask_;; at = (at + 1) & mask_) {
      if (slots_[at] == 0) return npos;
      if (keyOf(slots_[at] - 1) == key) return slots_[at] - 1;
    }
  }

 private:
  std::vector<std::uint32_t> slots_;  // a voucher's number + 1; 0 is empty
  std::size_t mask_ = 0;
};

// The company's books as the revenue routes read them, made once per books version: the masters, and every
// counting voucher with its lines netted by ledger, in date then number order. A read then walks the period's
// vouchers alone, with no query of its own but the books version.
struct BooksIndex {
  struct IndexedLine {
    std::uint32_t ledger = 0;  // into `names`
    Paise credit = 0, debit = 0;
  };
  struct IndexedVoucher {
    std::string key, day, cls, number, type, party;
    std::vector<IndexedLine> lines;
  };
  std::unique_ptr<Company> company;
  std::vector<std::string> names;
  std::unordered_map<std::string, std::uint32_t> nameIndex;
  std::vector<IndexedVoucher> vouchers;  // by day, number, key
  KeyTable byKey;  // over `vouchers`, which do not change once made

  // [first, last) of the vouchers dated from..to.
  std::pair<std::size_t, std::size_t> period(const std::string& from, const std::string& to) const {
    const auto lo = std::lower_bound(vouchers.begin(), vouchers.end(), from,
                                     [](const IndexedVoucher& v, const std::string& d) { return v.day < d; });
    const auto hi = std::upper_bound(lo, vouchers.end(), to, [](const std::string& d, const IndexedVoucher& v) { return d < v.day; });
    return {std::size_t(lo - vouchers.begin()), std::size_t(hi - vouchers.begin())};
  }
  std::vector<char> flags(const std::vector<const Member*>& members) const {
    std::vector<char> out(names.size(), 0);
    for (const Member* m : members)
      if (const auto it = nameIndex.find(m->name); it != nameIndex.end()) out[it->second] = 1;
    return out;
  }
  // The members' lines of the period, one a ledger and voucher.
  std::vector<Line> lines(const std::string& from, const std::string& to, const std::vector<const Member*>& members) const {
    std::vector<Line> out;
    const std::vector<char> in = flags(members);
    const auto [first, last] = period(from, to);
    for (std::size_t i = first; i < last; ++i)
      for (const IndexedLine& l : vouchers[i].lines)
        if (in[l.ledger]) out.push_back({names[l.ledger], vouchers[i].key, vouchers[i].day, vouchers[i].cls, l.credit, l.debit});
    return out;
  }
  auto keyOf() const {
    return [this](std::size_t i) { return std::string_view(vouchers[i].key); };
  }
  const IndexedVoucher* voucher(const std::string& key) const {
    const std::size_t at = byKey.find(key, keyOf());
    return at == KeyTable::npos ? nullptr : &vouchers[at];
  }
};
extern const char* const kIndexVouchersSql;
extern const char* const kIndexLinesSql;
std::shared_ptr<const BooksIndex> buildIndex(pg_conn* conn, pg_conn* side, const std::string& company);

}  // namespace cloud_standin::revenue_books

namespace cloud_standin {

// One stand-in's indexes, by company; an index whose books version has moved is made again.
struct RevenueBooksCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const revenue_books::BooksIndex>> byCompany;
  stored_rows::SideConnections side;

  std::shared_ptr<const revenue_books::BooksIndex> of(pg_conn* conn, const std::string& company) {
    const std::string fingerprint = revenue_books::fingerprintOf(conn, company);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      const auto it = byCompany.find(company);
      if (it != byCompany.end() && it->second->company->fingerprint == fingerprint) return it->second;
    }
    std::shared_ptr<const revenue_books::BooksIndex> made;
    {
      const stored_rows::SideConnection lines(&side, conn);
      made = revenue_books::buildIndex(conn, lines.conn, company);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    byCompany[company] = made;
    return made;
  }
};

}  // namespace cloud_standin
