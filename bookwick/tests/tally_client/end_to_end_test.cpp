// The whole small sample company read through the client from the stand-in, and the same read from
// capture files with the stand-in stopped.
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_standin.h"
#include "tally_test_support.h"

namespace end_to_end_test {

using tally_standin::TallyStandin;

qint64 paise(double rupees) { return std::llround(rupees * 100.0); }

qint64 milli(const QString& quantityText) {
  // "10 Nos = 2 Box" -> 10; the first number is the quantity in the base unit.
  const QString first = quantityText.trimmed().section(QLatin1Char(' '), 0, 0);
  return std::llround(first.toDouble() * 1000.0);
}

// What a sync would take from the company: counts and exact sums, compared with the generator's own.
struct ReadBack {
  QString companyGuid;
  qint64 numLedgersReported = 0;
  sample_books::Totals totals;
  QStringList voucherGuids;
  QList<qint64> lastMonthLedgerClosings;
  bool operator==(const ReadBack& o) const {
    const auto& a = totals;
    const auto& b = o.totals;
    return companyGuid == o.companyGuid && numLedgersReported == o.numLedgersReported &&
           voucherGuids == o.voucherGuids && lastMonthLedgerClosings == o.lastMonthLedgerClosings &&
           a.groups == b.groups && a.ledgers == b.ledgers && a.vouchers == b.vouchers &&
           a.ledgerLines == b.ledgerLines && a.voucherDebitSum == b.voucherDebitSum &&
           a.voucherCreditSum == b.voucherCreditSum && a.batchAmountSum == b.batchAmountSum &&
           a.udfValues == b.udfValues && a.masterUdfValues == b.masterUdfValues;
  }
};

ReadBack readCompany(TallyService& service) {
  ReadBack out;
  auto& t = out.totals;
  const QList<CompanyListEntry> companies = TallyXmlParser::parseCompanyList(runTask(service.getCompanyList()));
  if (companies.size() != 1) {
    ADD_FAILURE() << "expected one company, got " << companies.size();
    return out;
  }
  const QString name = companies[0].name;
  const std::optional<CompanyDetail> detail =
      TallyXmlParser::parseCompanyDetail(runTask(service.getCompanyDetail(name)));
  if (!detail) {
    ADD_FAILURE() << "no company detail";
    return out;
  }
  const QString guid = detail->company.companyGuid;
  out.companyGuid = guid;
  out.numLedgersReported = detail->masterCounts.value(QStringLiteral("NUMLEDGERS"));
  const QString from = QString(detail->company.startingFrom).remove(QLatin1Char('-'));
  const QString to = QString(detail->company.endingAt).remove(QLatin1Char('-'));

  auto masterUdfs = [&](const QString& reply, const char* element, const char* table) {
    t.masterUdfValues +=
        TallyXmlParser::parseEntityUdfs(reply, QLatin1String(element), QLatin1String(table), guid).size();
  };
  const QString groups = runTask(service.getAllGroups(name, 0));
  t.groups = TallyXmlParser::parseGroups(groups, guid).size();
  masterUdfs(groups, "GROUP", "groups");
  const QString ledgerReply = runTask(service.getAllLedgers(name, 0, from, to));
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(ledgerReply);
  masterUdfs(ledgerReply, "LEDGER", "ledgers");
  t.ledgers = ledgers.size();
  for (const Ledger& l : ledgers) {
    t.ledgerOpeningSum += paise(l.openingBalance);
    t.openingBills += l.billAllocations.size();
    t.contacts += l.contacts.size();
  }
  t.stockGroups = TallyXmlParser::parseStockGroups(runTask(service.getAllStockGroups(name, 0)), guid).size();
  const QString itemReply = runTask(service.getAllStockItems(name, 0));
  const QList<StockItem> items = TallyXmlParser::parseStockItems(itemReply);
  masterUdfs(itemReply, "STOCKITEM", "stock_items");
  t.stockItems = items.size();
  // Tally writes an opening stock value as a debit: the reader gives it negative.
  for (const StockItem& s : items) t.itemOpeningValueSum -= paise(s.openingValue);
  t.units = TallyXmlParser::parseUnits(runTask(service.getAllUnits(name, 0)), guid).size();
  t.godowns = TallyXmlParser::parseGodowns(runTask(service.getAllGodowns(name, 0)), guid).size();
  t.voucherTypes = TallyXmlParser::parseVoucherTypes(runTask(service.getVoucherTypes(name, 0))).size();

  for (const QString& batch : runTask(service.getAllVouchersBatched(name, from, to))) {
    for (const Voucher& v : TallyXmlParser::parseVouchers(batch)) {
      ++t.vouchers;
      out.voucherGuids << v.voucherGuid;
      t.udfValues += v.udfValues.size();
      for (const LedgerEntry& l : v.ledgerEntries) {
        ++t.ledgerLines;
        (l.amount < 0 ? t.voucherDebitSum : t.voucherCreditSum) += paise(l.amount);
        t.voucherBills += l.billAllocations.size();
        for (const BillAllocation& b : l.billAllocations) t.billAmountSum += paise(b.billAmount.value_or(0));
      }
      for (const InventoryEntry& s : v.inventoryEntries) {
        ++t.stockLines;
        t.stockLineAmountSum += paise(s.amount);
        t.stockLineQtySum += milli(s.actualQty);
        for (const BatchAllocation& b : s.batchAllocations) {
          ++t.batchLines;
          t.batchAmountSum += paise(b.amount);
        }
      }
    }
  }

  // Ledger closings month by month up to the books' last month (the clock stands there).
  QList<LedgerClosingData> lastMonth;
  const LedgerClosingTotals totals = runTask(service.streamLedgerClosingBalances(
      name, from, [&](QList<LedgerClosingData> rows, int, int, QString, QList<MonthEntry>) -> QCoro::Task<void> {
        for (const LedgerClosingData& r : rows)
          if (r.closingDate == to) lastMonth.append(r);
        co_return;
      }));
  EXPECT_TRUE(totals.complete());
  for (const LedgerClosingData& r : lastMonth) out.lastMonthLedgerClosings << paise(r.closingBalance);
  return out;
}

void expectEqualTotals(const sample_books::Totals& got, const sample_books::Totals& want) {
  EXPECT_EQ(got.groups, want.groups);
  EXPECT_EQ(got.ledgers, want.ledgers);
  EXPECT_EQ(got.stockGroups, want.stockGroups);
  EXPECT_EQ(got.units, want.units);
  EXPECT_EQ(got.godowns, want.godowns);
  EXPECT_EQ(got.stockItems, want.stockItems);
  EXPECT_EQ(got.voucherTypes, want.voucherTypes);
  EXPECT_EQ(got.vouchers, want.vouchers);
  EXPECT_EQ(got.ledgerLines, want.ledgerLines);
  EXPECT_EQ(got.stockLines, want.stockLines);
  EXPECT_EQ(got.batchLines, want.batchLines);
  EXPECT_EQ(got.voucherBills, want.voucherBills);
  EXPECT_EQ(got.openingBills, want.openingBills);
  EXPECT_EQ(got.contacts, want.contacts);
  EXPECT_EQ(got.udfValues, want.udfValues);
  EXPECT_EQ(got.masterUdfValues, want.masterUdfValues);
  EXPECT_EQ(got.ledgerOpeningSum, want.ledgerOpeningSum);
  EXPECT_EQ(got.voucherDebitSum, want.voucherDebitSum);
  EXPECT_EQ(got.voucherCreditSum, want.voucherCreditSum);
  EXPECT_EQ(got.stockLineAmountSum, want.stockLineAmountSum);
  EXPECT_EQ(got.batchAmountSum, want.batchAmountSum);
  EXPECT_EQ(got.billAmountSum, want.billAmountSum);
  EXPECT_EQ(got.itemOpeningValueSum, want.itemOpeningValueSum);
  EXPECT_EQ(got.stockLineQtySum, want.stockLineQtySum);
}

struct Company {
  sample_books::Books books = sample_books::generate(11, sample_books::Size::Small);
  sample_books::Totals want = sample_books::totals(books);
  // The clock stands in the books' last month, so the closings stop there.
  FakeClock clock{
      QDateTime(QDate::fromString(QString::fromStdString(books.company.endingAt), QStringLiteral("yyyyMMdd")),
                QTime(6, 0), Qt::UTC)};
  ScopedClock scoped{clock};
};

TEST(EndToEnd, TheSmallCompanyReadsBackWithTheGeneratorsCountsAndTotals) {
  Company c;
  TallyStandin standin(c.books);
  ASSERT_TRUE(standin.start());
  TallySettings settings(standin.url());
  TallyService service;
  const ReadBack got = readCompany(service);
  EXPECT_EQ(got.companyGuid, QString::fromStdString(c.books.company.guid));
  EXPECT_EQ(got.numLedgersReported, c.want.ledgers);
  expectEqualTotals(got.totals, c.want);
  QStringList want;
  for (const auto& v : c.books.vouchers) want << QString::fromStdString(v.guid);
  EXPECT_EQ(got.voucherGuids, want);
  QList<qint64> closings;
  for (const auto p : sample_books::ledgerClosings(c.books, c.books.company.endingAt)) closings << p;
  EXPECT_EQ(got.lastMonthLedgerClosings, closings);
}

TEST(EndToEnd, ACaptureRunReplaysWithTheStandinStopped) {
  Company c;
  QTemporaryDir dir;
  ReadBack captured;
  QString url;
  {
    TallyStandin standin(c.books);
    ASSERT_TRUE(standin.start());
    url = standin.url();
    TallySettings settings(url, QStringLiteral("capture"), dir.path());
    TallyService service;
    captured = readCompany(service);
    EXPECT_GT(standin.requestCount(), 10);
  }
  TallySettings settings(url, QStringLiteral("replay"), dir.path());
  auto refused = std::make_shared<ScriptedTransport>([](const QByteArray&) -> TallyHttpReply {
    throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused"));
  });
  TallyService service(TallyServiceOptions{refused, {}});
  const ReadBack replayed = readCompany(service);
  EXPECT_TRUE(refused->bodies.isEmpty());
  EXPECT_TRUE(replayed == captured);
  EXPECT_EQ(replayed.totals.vouchers, c.want.vouchers);
}

TEST(EndToEnd, ClosingsAndReportsMatchTheBooksAsAtTheirDates) {
  Company c;
  TallyStandin standin(c.books);
  ASSERT_TRUE(standin.start());
  TallySettings settings(standin.url());
  TallyService service;
  const QString name = QString::fromStdString(c.books.company.name);
  const QString from = QString::fromStdString(c.books.company.startingFrom);
  const QString to = QString::fromStdString(c.books.company.endingAt);

  // Stock: the last month's item closings and godown lines against the books' own stock position.
  const StockClosings closings = runTask(service.getStockClosingBalances(name, from));
  EXPECT_TRUE(closings.complete());
  const auto& items = closings.items;
  const auto& godowns = closings.godowns;
  const std::vector<sample_books::ItemClosing> want = sample_books::stockClosings(c.books, c.books.company.endingAt);
  QHash<QString, const StockItemClosingData*> lastByGuid;
  for (const StockItemClosingData& r : items)
    if (r.closingDate == to) lastByGuid.insert(r.stockItemGuid, &r);
  ASSERT_EQ(lastByGuid.size(), static_cast<qsizetype>(c.books.stockItems.size()));
  qint64 wantGodownAmount = 0;
  qint64 wantGodownRows = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const StockItemClosingData* got = lastByGuid.value(QString::fromStdString(c.books.stockItems[i].guid));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::llround(got->closingQty * 1000), want[i].quantity);
    EXPECT_EQ(paise(got->closingValue), want[i].value);
    for (const auto& g : want[i].byGodownBatch) {
      wantGodownAmount += g.amount;
      ++wantGodownRows;
    }
  }
  qint64 gotGodownAmount = 0;
  qint64 gotGodownRows = 0;
  for (const GodownStockClosing& g : godowns) {
    if (g.asOnDate != to) continue;
    gotGodownAmount += paise(g.amount);
    ++gotGodownRows;
  }
  EXPECT_EQ(gotGodownRows, wantGodownRows);
  EXPECT_EQ(gotGodownAmount, wantGodownAmount);

  // Trial balance: credits minus debits over the groups' lines is the sum of the ledgers' closings, and with
  // the opening stock and the results carried forward beside them it balances.
  const QList<ReportLine> tb =
      TallyXmlParser::parseReport(runTask(service.getTrialBalance(name, from, to)), QStringLiteral("TrialBalance"));
  ASSERT_FALSE(tb.isEmpty());
  qint64 tbSum = 0, groupsSum = 0;
  for (const ReportLine& l : tb) {
    tbSum += paise(l.amount);
    if (l.name != u"Opening Stock" && l.name != u"Profit & Loss A/c") groupsSum += paise(l.amount);
  }
  qint64 closingSum = 0;
  for (const auto p : sample_books::ledgerClosings(c.books, c.books.company.endingAt)) closingSum += p;
  EXPECT_EQ(groupsSum, closingSum);
  EXPECT_EQ(tbSum, 0);
  EXPECT_FALSE(
      TallyXmlParser::parseReport(runTask(service.getProfitAndLoss(name, from, to)), QStringLiteral("ProfitLoss"))
          .isEmpty());
  EXPECT_FALSE(
      TallyXmlParser::parseReport(runTask(service.getBalanceSheet(name, from, to)), QStringLiteral("BalanceSheet"))
          .isEmpty());
}

}  // namespace end_to_end_test
