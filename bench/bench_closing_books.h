// The books the profit and home benches read: generated at the size VELMORA_BENCH_BOOKS names (large unless
// it says otherwise), uploaded into the stand-in with every stock item's closing at the end of every second
// month from the day before the books begin, the company's sync then marked complete.
#pragma once

#include "tests/sales_bill/sales_bill_cloud.h"

#include <QDate>
#include <QStringList>
#include <string>

namespace bench_closing_books {

inline sample_books::Books syncWithClosings(sales_bill_cloud::SalesBillCloud& cloud, sample_books::Size size) {
  namespace sb = sample_books;
  const auto ymdOf = [](const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); };
  const sb::Books books = sb::generate(1, size);
  cloud.company = sales_bill_cloud::qs(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  QStringList guids;
  for (const sb::StockItem& i : books.stockItems) guids << sales_bill_cloud::qs(i.guid);
  QList<StockItemClosingData> closings;
  const QDate first = QDate::fromString(sales_bill_cloud::qs(books.company.startingFrom), QStringLiteral("yyyyMMdd"));
  for (QDate d = first.addDays(-1); ymdOf(d) <= books.company.endingAt; d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1)) {
    const std::vector<sb::ItemClosing> items = sb::stockClosings(books, ymdOf(d));
    for (size_t i = 0; i < items.size(); ++i)
      closings.append({guids[qsizetype(i)], double(items[i].rate) / 100.0, double(items[i].quantity) / 1000.0,
                       double(items[i].value) / 100.0, sales_bill_cloud::qs(ymdOf(d))});
  }
  testing_support::run(cloud.service->syncStockItemClosingModels(guids, closings, cloud.company, std::nullopt));
  testing_support::run(cloud.service->setCompanySyncProcess(cloud.company, QStringLiteral("complete")));
  return books;
}

}  // namespace bench_closing_books
