#include "standins/cloud/ingest/receivables_ageing_books.h"

#include "standins/cloud/ingest/connection_data.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace receivables_ageing_books {
namespace {

// The company's bill books of the latest few (day, method) asks, kept with the connection while the stored
// rows stay as they were read (their mark, and the same table): the bands, a band's bills and the columns
// are asked of one company and day again and again, and the book is most of each answer.
struct KeptBooks {
  struct Held {
    std::string key, mark;
    std::shared_ptr<const cloud_standin::BillBook> book;
  };
  std::mutex mutex;
  std::list<Held> recent;  // most recent first
};

KeptBooks* keptBooks(pg_conn* conn) { return cloud_standin::connectionData<KeptBooks>(conn, "velmora ageing books"); }

}  // namespace

// `book` kept as the company's book on the day, read at the rows' `mark`; a book it replaces or pushes out is
// freed on a thread of its own (freeing a company's book took a tenth of a cold read).
void keepBook(pg_conn* conn, const std::string& company, const std::string& asOn, bool fifo,
              std::shared_ptr<const cloud_standin::BillBook> book, const std::string& mark) {
  KeptBooks* kept = keptBooks(conn);
  if (!kept || !book) return;
  const std::string key = company + '\x1f' + asOn + (fifo ? "\x1f" "fifo" : "\x1f" "refs");
  std::list<KeptBooks::Held> dropped;
  {
    std::lock_guard lock(kept->mutex);
    for (auto it = kept->recent.begin(); it != kept->recent.end();) {
      const auto at = it++;
      if (at->key == key) dropped.splice(dropped.end(), kept->recent, at);
    }
    kept->recent.push_front({key, mark, std::move(book)});
    while (kept->recent.size() > 4) dropped.splice(dropped.end(), kept->recent, std::prev(kept->recent.end()));
  }
  if (!dropped.empty()) std::thread([gone = std::move(dropped)]() mutable { gone.clear(); }).detach();
}

std::shared_ptr<const cloud_standin::BillBook> companyBook(pg_conn* conn, const std::string& company, const std::string& asOn,
                                                           bool fifo) {
  const auto read = [&] {
    return std::make_shared<const cloud_standin::BillBook>(cloud_standin::BillBook::readAtOnce(conn, company, asOn, {}, fifo));
  };
  const std::optional<std::string> marked = stored_rows::standingMark(conn);
  KeptBooks* kept = marked ? keptBooks(conn) : nullptr;
  if (!kept) return read();
  const std::string& mark = *marked;
  const std::string key = company + '\x1f' + asOn + (fifo ? "\x1f" "fifo" : "\x1f" "refs");
  {
    std::lock_guard lock(kept->mutex);
    for (auto it = kept->recent.begin(); it != kept->recent.end(); ++it)
      if (it->key == key && it->mark == mark) {
        kept->recent.splice(kept->recent.begin(), kept->recent, it);
        return it->book;
      }
  }
  std::shared_ptr<const cloud_standin::BillBook> book = read();
  keepBook(conn, company, asOn, fifo, book, mark);
  return book;
}

namespace {

// What the ageing reads of a company on a day beside its book (the debtors' closings, the Payment vouchers'
// keys), the latest few kept with the connection while the stored rows stay as they were read.
template <class T>
struct KeptOfDay {
  struct Held {
    std::string key, mark;
    std::shared_ptr<const T> value;
  };
  std::mutex mutex;
  std::list<Held> recent;  // most recent first

  void keep(const std::string& key, std::shared_ptr<const T> value, const std::string& mark) {
    std::lock_guard lock(mutex);
    recent.remove_if([&](const Held& h) { return h.key == key; });
    recent.push_front({key, mark, std::move(value)});
    while (recent.size() > 4) recent.pop_back();
  }
  std::shared_ptr<const T> kept(pg_conn* conn, const std::string& key) {
    {
      std::lock_guard lock(mutex);
      if (std::none_of(recent.begin(), recent.end(), [&](const Held& h) { return h.key == key; }))
        return nullptr;  // nothing kept: no need to ask the rows' mark
    }
    const std::optional<std::string> marked = stored_rows::standingMark(conn);
    if (!marked) return nullptr;
    std::lock_guard lock(mutex);
    for (const Held& h : recent)
      if (h.key == key && h.mark == *marked) return h.value;
    return nullptr;
  }
};

using KeptClosings = KeptOfDay<std::vector<cloud_standin::PartyClosing>>;
using KeptPayments = KeptOfDay<std::set<std::string>>;

KeptClosings* keptClosings(pg_conn* conn) { return cloud_standin::connectionData<KeptClosings>(conn, "velmora ageing closings"); }
KeptPayments* keptPaymentSets(pg_conn* conn) { return cloud_standin::connectionData<KeptPayments>(conn, "velmora ageing payments"); }

}  // namespace

void keepDebtorClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                        std::shared_ptr<const std::vector<cloud_standin::PartyClosing>> closings, const std::string& mark) {
  if (KeptClosings* kept = keptClosings(conn); kept && closings) kept->keep(company + '\x1f' + asOn, std::move(closings), mark);
}

std::shared_ptr<const std::vector<cloud_standin::PartyClosing>> keptDebtorClosings(pg_conn* conn, const std::string& company,
                                                                                  const std::string& asOn) {
  KeptClosings* kept = keptClosings(conn);
  return kept ? kept->kept(conn, company + '\x1f' + asOn) : nullptr;
}

void keepPayments(pg_conn* conn, const std::string& company, const std::string& asOn,
                  std::shared_ptr<const std::set<std::string>> payments, const std::string& mark) {
  if (KeptPayments* kept = keptPaymentSets(conn); kept && payments) kept->keep(company + '\x1f' + asOn, std::move(payments), mark);
}

std::shared_ptr<const std::set<std::string>> keptPayments(pg_conn* conn, const std::string& company, const std::string& asOn) {
  KeptPayments* kept = keptPaymentSets(conn);
  return kept ? kept->kept(conn, company + '\x1f' + asOn) : nullptr;
}

}  // namespace receivables_ageing_books
