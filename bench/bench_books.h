// The generated books as the page benches put them into a cloud stand-in: made at the size asked, sent the way
// the bench's cloud takes them, the sync marked complete where a bench reads after a finished sync, and the
// one line saying how long that took. Also the day helpers and the test of which vouchers count.
#pragma once

#include "standins/sample_books/sample_books.h"
#include "tests/support/test_support.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace bench_books {

// A voucher the books count: not cancelled, deleted or optional.
inline bool counts(const sample_books::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

inline std::string ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
inline QDate day(const std::string& s) { return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")); }

// How many counting lines each ledger has, by name.
inline std::map<std::string, std::int64_t> linesPerLedger(const sample_books::Books& books) {
  std::map<std::string, std::int64_t> lines;
  for (const sample_books::Voucher& v : books.vouchers)
    if (counts(v))
      for (const sample_books::LedgerLine& l : v.ledgerLines) ++lines[l.ledgerName];
  return lines;
}

// How many bills each ledger raised (a "New Ref" on a debit line of a counting voucher), by name.
inline std::map<std::string, int> billsRaised(const sample_books::Books& books) {
  std::map<std::string, int> bills;
  for (const sample_books::Voucher& v : books.vouchers)
    if (counts(v))
      for (const sample_books::LedgerLine& l : v.ledgerLines)
        for (const sample_books::BillRef& b : l.bills)
          if (b.billType == "New Ref" && l.amount < 0) ++bills[l.ledgerName];
  return bills;
}

// The ledger with the most lines (the first by name of those level), as an entry of `lines`.
inline std::map<std::string, std::int64_t>::const_iterator mostLines(const std::map<std::string, std::int64_t>& lines) {
  return std::max_element(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

// The line every bench prints once its books are in: the time from `since` (the bench's own start).
inline void saySynced(sample_books::Size size, const QElapsedTimer& since, const sample_books::Books& books) {
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers)\n", sample_books::sizeName(size),
              since.nsecsElapsed() / 1e9, books.vouchers.size());
}

// The same with the stock items sent.
inline void saySyncedWithItems(sample_books::Size size, const QElapsedTimer& since, const sample_books::Books& books) {
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers, %zu items)\n", sample_books::sizeName(size),
              since.nsecsElapsed() / 1e9, books.vouchers.size(), books.stockItems.size());
}

// Books sent as the bench's cloud `put`s them (each cloud its own way, as the sync it stands for).
template <class Cloud>
sample_books::Books putGenerated(Cloud& cloud, sample_books::Size size) {
  sample_books::Books books = sample_books::generate(1, size);
  cloud.put(books);
  return books;
}


// As a sync ends: the company marked complete (the store vacuums its rows then, so reads go by the indexes).
template <class Cloud>
void markSyncComplete(Cloud& cloud) {
  testing_support::run(cloud.service->setCompanySyncProcess(cloud.company, QStringLiteral("complete")));
}

// Books sent whole, as the cloud's `upload` sends a sync.
template <class Cloud>
sample_books::Books uploadGenerated(Cloud& cloud, sample_books::Size size) {
  sample_books::Books books = sample_books::generate(1, size);
  cloud.upload(books);
  return books;
}

// The same, then the sync marked complete.
template <class Cloud>
sample_books::Books uploadCompleted(Cloud& cloud, sample_books::Size size) {
  sample_books::Books books = uploadGenerated(cloud, size);
  markSyncComplete(cloud);
  return books;
}

// Books sent masters first and vouchers after, under their own company.
template <class Cloud>
sample_books::Books uploadMastersThenVouchers(Cloud& cloud, sample_books::Size size) {
  sample_books::Books books = sample_books::generate(1, size);
  cloud.company = QString::fromStdString(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  return books;
}

// The same with the sync marked complete after.
template <class Cloud>
sample_books::Books uploadMastersThenVouchersCompleted(Cloud& cloud, sample_books::Size size) {
  sample_books::Books books = uploadMastersThenVouchers(cloud, size);
  markSyncComplete(cloud);
  return books;
}

// How most page benches open: a fresh cloud, the books generated at `size` and sent by `send` (one of the ways
// above), and the synced line (naming the stock items sent where `withItems`), timed from before the cloud is made.
template <class Cloud>
struct PutBooks {
  std::unique_ptr<Cloud> cloud;
  sample_books::Books books;
};
template <class Cloud, class Send>
PutBooks<Cloud> sentToNewCloud(sample_books::Size size, Send&& send, bool withItems = false) {
  QElapsedTimer total;
  total.start();
  PutBooks<Cloud> out{std::make_unique<Cloud>(), {}};
  out.books = send(*out.cloud, size);
  (withItems ? saySyncedWithItems : saySynced)(size, total, out.books);
  return out;
}
// The same, the books put as the cloud takes them.
template <class Cloud>
PutBooks<Cloud> putIntoNewCloud(sample_books::Size size, bool withItems = false) {
  return sentToNewCloud<Cloud>(size, putGenerated<Cloud>, withItems);
}

}  // namespace bench_books
