// The generated books written as Tally replies and read back: the readers' counts and sums equal the
// books' own, to the paisa.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "standins/tally/tally_parse_render.h"
#include "services/tally/tally_xml_parser.h"

namespace books_roundtrip_test {

namespace sb = sample_books;

qint64 paise(double rupees) { return std::llround(rupees * 100); }

// The voucher's user-defined values as the upload keys them: table, position, name, value. A batch's or a
// bill's position counts within its own line, so equal values at equal positions of two lines are one row.
std::set<std::string> udfKeys(const sb::Voucher& v) {
  std::set<std::string> keys;
  const auto add = [&](const char* table, std::size_t pos, const std::vector<sb::Udf>& list) {
    for (const sb::Udf& u : list)
      for (const std::string& value : u.values)
        keys.insert(std::string(table) + "|" + std::to_string(pos) + "|" + u.desc + "|" + value);
  };
  add("vouchers", 0, v.udfs);
  for (std::size_t i = 0; i < v.ledgerLines.size(); ++i) add("voucher_ledger_entries", i, v.ledgerLines[i].udfs);
  for (std::size_t i = 0; i < v.stockLines.size(); ++i) {
    add("voucher_inventory_entries", i, v.stockLines[i].udfs);
    for (std::size_t k = 0; k < v.stockLines[i].batches.size(); ++k)
      add("voucher_batch_allocations", k, v.stockLines[i].batches[k].udfs);
  }
  return keys;
}

std::set<std::string> udfKeys(const Voucher& v) {
  std::set<std::string> keys;
  for (const UdfValue& u : v.udfValues)
    keys.insert((u.parentTable + QLatin1Char('|') + QString::number(u.valueSeq) + QLatin1Char('|') + u.udfName +
                 QLatin1Char('|') + u.udfValue)
                    .toStdString());
  return keys;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

TEST(BooksRoundTrip, MastersReadBackWithTheBooksFigures) {
  const sb::Books books = sb::generate(11, sb::Size::Small);
  const sb::Totals t = sb::totals(books);
  const QString company = text(books.company.guid);

  EXPECT_EQ(TallyXmlParser::parseGroups(text(tally_render::groups(books)), company).size(), t.groups);
  EXPECT_EQ(TallyXmlParser::parseStockGroups(text(tally_render::groups(books)), company).size(), 0);
  EXPECT_EQ(TallyXmlParser::parseUnits(text(tally_render::units(books)), company).size(), t.units);
  EXPECT_EQ(TallyXmlParser::parseGodowns(text(tally_render::godowns(books)), company).size(), t.godowns);
  EXPECT_EQ(TallyXmlParser::parseVoucherTypes(text(tally_render::voucherTypes(books))).size(), t.voucherTypes);

  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(text(tally_render::ledgers(books)));
  ASSERT_EQ(ledgers.size(), t.ledgers);
  qint64 opening = 0, bills = 0, contacts = 0;
  for (int i = 0; i < ledgers.size(); ++i) {
    EXPECT_EQ(ledgers[i].name, text(books.ledgers[size_t(i)].name));
    EXPECT_EQ(ledgers[i].parent, books.ledgers[size_t(i)].parent.empty() ? QStringLiteral("Primary")
                                                                         : text(books.ledgers[size_t(i)].parent));
    opening += paise(ledgers[i].openingBalance);
    bills += ledgers[i].billAllocations.size();
    contacts += ledgers[i].contacts.size();
  }
  EXPECT_EQ(opening, t.ledgerOpeningSum);
  EXPECT_EQ(bills, t.openingBills);
  EXPECT_EQ(contacts, t.contacts);

  const QList<StockItem> items = TallyXmlParser::parseStockItems(text(tally_render::stockItems(books)));
  ASSERT_EQ(items.size(), t.stockItems);
  qint64 itemValue = 0, batchValue = 0;
  for (const StockItem& it : items) {
    itemValue -= paise(it.openingValue);  // the item keeps Tally's debit sign
    for (const auto& b : it.batchAllocations) batchValue += paise(b.openingValue);
  }
  EXPECT_EQ(itemValue, t.itemOpeningValueSum);
  EXPECT_EQ(batchValue, t.itemOpeningValueSum);

  qint64 udfRows = 0;
  for (const auto& [element, xml] :
       {std::pair{"LEDGER", tally_render::ledgers(books)}, std::pair{"STOCKITEM", tally_render::stockItems(books)},
        std::pair{"GROUP", tally_render::groups(books)}})
    udfRows +=
        TallyXmlParser::parseEntityUdfs(text(xml), QString::fromLatin1(element), QStringLiteral("t"), company).size();
  EXPECT_EQ(udfRows, t.masterUdfValues);
}

TEST(BooksRoundTrip, VoucherBatchesReadBackWithTheBooksFigures) {
  const sb::Books books = sb::generate(12, sb::Size::Medium);
  const sb::Totals t = sb::totals(books);
  qint64 vouchers = 0, lines = 0, stockLines = 0, batches = 0, billRefs = 0, udfs = 0;
  qint64 debit = 0, credit = 0, stockAmount = 0, batchAmount = 0, billAmount = 0, qtyMilli = 0;
  for (std::size_t from = 0; from < books.vouchers.size(); from += 150) {
    const QList<Voucher> batch =
        TallyXmlParser::parseVouchers(text(tally_render::voucherBatch(books, from, from + 150)));
    for (const Voucher& v : batch) {
      const sb::Voucher& src = books.vouchers[std::size_t(vouchers)];
      ASSERT_EQ(v.voucherGuid, text(src.guid));
      EXPECT_EQ(v.voucherNumber, text(src.voucherNumber));
      ++vouchers;
      udfs += v.udfValues.size();
      EXPECT_EQ(udfKeys(v), udfKeys(src)) << src.voucherNumber;
      EXPECT_EQ(std::size_t(v.udfValues.size()), udfKeys(src).size());
      for (const LedgerEntry& l : v.ledgerEntries) {
        ++lines;
        (l.amount < 0 ? debit : credit) += paise(l.amount);
        for (const BillAllocation& b : l.billAllocations) {
          ++billRefs;
          billAmount += paise(b.billAmount.value_or(0));
        }
      }
      for (const InventoryEntry& s : v.inventoryEntries) {
        ++stockLines;
        stockAmount += paise(s.amount);
        qtyMilli +=
            std::llround(QStringView(s.actualQty).split(QLatin1Char(' '), Qt::SkipEmptyParts)[0].toDouble() * 1000);
        EXPECT_TRUE(s.unit.has_value());
        for (const BatchAllocation& b : s.batchAllocations) {
          ++batches;
          batchAmount += paise(b.amount);
        }
      }
    }
  }
  EXPECT_EQ(vouchers, t.vouchers);
  EXPECT_EQ(lines, t.ledgerLines);
  EXPECT_EQ(stockLines, t.stockLines);
  EXPECT_EQ(batches, t.batchLines);
  EXPECT_EQ(billRefs, t.voucherBills);
  EXPECT_LE(udfs, t.udfValues);
  EXPECT_GT(udfs, 0);
  EXPECT_EQ(debit, t.voucherDebitSum);
  EXPECT_EQ(credit, t.voucherCreditSum);
  EXPECT_EQ(stockAmount, t.stockLineAmountSum);
  EXPECT_EQ(batchAmount, t.batchAmountSum);
  EXPECT_EQ(billAmount, t.billAmountSum);
  EXPECT_EQ(qtyMilli, t.stockLineQtySum);
}

}  // namespace books_roundtrip_test
