// Month windows and the month-by-month closing requests.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/log.h"
#include "services/tally/tally_service.h"
#include "tally_test_support.h"

namespace closings_test {

// Checks how TallyService turns a start date into month windows and fetches closing balances
// window by window. buildMonthsFrom makes the list, and the ledger and stock calls send their
// requests for each month on it; the scripted transport picks its reply by the end date or report
// id found in the body. Tests that fetch fix the clock first, because today decides which month is
// the last. A month that cannot be read is named in failedMonths beside the rows of the others,
// and complete() is then false.
const QString kCompany = QStringLiteral("Acme Traders");

// A window opens on 1 April of the financial year that holds the start date, and each later one
// keeps that opening day and moves only its end. A start of 15 January 2024 lies in the year begun
// on 1 April 2023, so its first window is 20230401 to 20240131. The current month is taken whole:
// on 2 March 2024 the last window still ends on 20240331.
TEST(ClosingMonths, WindowsRunFromTheFinancialYearStartToEachMonthEnd) {
  struct Case {
    const char* start;
    QDate today;
    QList<MonthEntry> months;
  };
  // Dates with and without dashes give the same windows. A start after today and a text too short
  // to be a date both give an empty list and no error.
  const Case cases[] = {
      {"20240401",
       QDate(2024, 6, 15),
       {{"Apr 2024", "20240401", "20240430"},
        {"May 2024", "20240401", "20240531"},
        {"Jun 2024", "20240401", "20240630"}}},
      {"2024-04-01",
       QDate(2024, 6, 15),
       {{"Apr 2024", "20240401", "20240430"},
        {"May 2024", "20240401", "20240531"},
        {"Jun 2024", "20240401", "20240630"}}},
      {"20240115",
       QDate(2024, 3, 2),
       {{"Jan 2024", "20230401", "20240131"},
        {"Feb 2024", "20230401", "20240229"},
        {"Mar 2024", "20230401", "20240331"}}},
      {"20240310", QDate(2024, 3, 31), {{"Mar 2024", "20230401", "20240331"}}},
      {"20250101", QDate(2024, 6, 15), {}},
      {"2024", QDate(2024, 6, 15), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(TallyService::buildMonthsFrom(QLatin1String(c.start), c.today), c.months);
  }
  // These have the full eight characters but are no dates, one for its letter and one for month
  // 13, so they throw where the short text above gives an empty list.
  EXPECT_THROW(TallyService::buildMonthsFrom(QStringLiteral("20x40401"), QDate(2024, 6, 15)), FormatError);
  EXPECT_THROW(TallyService::buildMonthsFrom(QStringLiteral("20241301"), QDate(2024, 6, 15)), FormatError);
}

// Reads the end of the window from a request body. Without the tag the result is an empty string,
// which equals none of the dates compared below.
QString toDateOf(const QByteArray& body) {
  static const QRegularExpression re(QStringLiteral("<SVTODATE TYPE=\"Date\">(\\d+)</SVTODATE>"));
  return re.match(QString::fromUtf8(body)).captured(1);
}

// April to September is six months, sent in groups of four, so the callback runs twice. June
// fails, which leaves 3 rows in the first batch and 2 in the second.
TEST(ClosingMonths, LedgerClosingsStreamFourMonthsAtATime) {
  FakeClock clock(QDateTime(QDate(2024, 9, 20), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(clock);
  TallySettings settings;
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray& body) -> TallyHttpReply {
    const QString to = toDateOf(body);
    if (to == QLatin1String("20240630")) return TallyHttpReply{500, {}};
    // The balance is built from the last four digits of the end date, so that each month's row can
    // be recognised: 20240430 gives -0430.00. The Nil ledger has no closing balance and yields no
    // row.
    return ok(QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION>"
                             "<LEDGER NAME=\"Cash\"><GUID>g-cash</GUID><CLOSINGBALANCE>-%1.00</CLOSINGBALANCE></LEDGER>"
                             "<LEDGER NAME=\"Nil\"><GUID>g-nil</GUID></LEDGER>"
                             "</COLLECTION></DATA></BODY></ENVELOPE>")
                  .arg(to.right(4))
                  .toUtf8());
  });
  TallyService service(TallyServiceOptions{transport, {}});
  struct Batch {
    QList<LedgerClosingData> rows;
    int done;
    int total;
    QString label;
    QList<MonthEntry> failed;
  };
  QList<Batch> batches;
  vlog::Capture log;
  // The callback stores into a local list by reference; runTask returns the totals once the stream
  // has ended, so the list is complete when it is read.
  const LedgerClosingTotals totals = runTask(service.streamLedgerClosingBalances(
      kCompany, QStringLiteral("2024-04-01"),
      [&](QList<LedgerClosingData> r, int done, int total, QString label,
          QList<MonthEntry> failed) -> QCoro::Task<void> {
        batches.append({r, done, total, label, failed});
        co_return;
      }));
  const int rows = totals.rows;
  ASSERT_EQ(batches.size(), 2);
  // done counts the months tried and not those read: it is 4 although June failed. The label names
  // the last month of the batch.
  EXPECT_EQ(batches[0].done, 4);
  EXPECT_EQ(batches[0].total, 6);
  EXPECT_EQ(batches[0].label, QStringLiteral("Jul 2024"));
  EXPECT_EQ(batches[1].done, 6);
  EXPECT_EQ(batches[1].label, QStringLiteral("Sep 2024"));
  // June failed: the stream goes on without it, and says so, to the batch and in the result, so that a
  // failed month is never taken for a month without closings.
  const MonthEntry june{"Jun 2024", "20240401", "20240630"};
  EXPECT_EQ(batches[0].failed, QList<MonthEntry>{june});
  EXPECT_TRUE(batches[1].failed.isEmpty());
  EXPECT_EQ(totals.failedMonths, QList<MonthEntry>{june});
  EXPECT_FALSE(totals.complete());
  EXPECT_EQ(batches[0].rows.size(), 3);
  EXPECT_EQ(rows, 5);
  EXPECT_TRUE(log.contains(QStringLiteral("[LEDGERCLOSING] month 20240630 failed: Tally error: 500")));
  // The month count in the log includes the failed June, while the row count cannot.
  EXPECT_TRUE(log.contains(QStringLiteral("[LEDGERCLOSING] 5 row(s) over 6 month(s) from 2024-04-01")));
  // Rows carry their month's last day and are joined in month order.
  QStringList dates;
  for (const Batch& b : batches)
    for (const LedgerClosingData& r : b.rows) dates << r.closingDate;
  EXPECT_EQ(dates, (QStringList{"20240430", "20240531", "20240731", "20240831", "20240930"}));
  // April's text -0430.00 is read as -430, with its sign kept; the stock value in the next test
  // loses its minus.
  EXPECT_DOUBLE_EQ(batches[0].rows[0].closingBalance, -430.0);
}

// Three rules for the guid list: an empty list sends nothing, one malformed guid refuses the whole
// call before the first request, and a repeated guid is asked for once.
TEST(ClosingMonths, StockClosingsByGuidAskOnlyForThoseItems) {
  FakeClock clock(QDateTime(QDate(2024, 5, 20), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(clock);
  TallySettings settings;
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray& body) {
    // The report id separates the two requests of a month. In the summary the first stock block is
    // the item's own total and the second, after the batch element, belongs to the godown Main;
    // their figures are equal, so only their place tells them apart.
    if (body.contains("<ID>Stock Summary</ID>"))
      return ok(
          "<ENVELOPE><DSPACCNAME><DSPDISPNAME>Rice</DSPDISPNAME></DSPACCNAME>"
          "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>10 "
          "kg</DSPCLQTY><DSPCLRATE>5</DSPCLRATE><DSPCLAMTA>-50</DSPCLAMTA></DSPSTKCL></DSPSTKINFO>"
          "<SSBATCHNAME><SSGODOWN>Main</SSGODOWN></SSBATCHNAME>"
          "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>10 "
          "kg</DSPCLQTY><DSPCLRATE>5</DSPCLRATE><DSPCLAMTA>-50</DSPCLAMTA></DSPSTKCL></DSPSTKINFO>"
          "</ENVELOPE>");
    return ok(
        "<ENVELOPE><BODY><DATA><COLLECTION><STOCKITEM NAME=\"Rice\"><GUID>s-1</GUID>"
        "<CLOSINGBALANCE>10 kg</CLOSINGBALANCE><CLOSINGVALUE>-50.00</CLOSINGVALUE><CLOSINGRATE>5.00/kg</CLOSINGRATE>"
        "</STOCKITEM><STOCKITEM NAME=\"NoGuid\"><CLOSINGBALANCE>1 kg</CLOSINGBALANCE></STOCKITEM>"
        "</COLLECTION></DATA></BODY></ENVELOPE>");
  });
  TallyService service(TallyServiceOptions{transport, {}});

  // An empty list must not turn into a request without a filter, which would ask for the whole
  // stock.
  const StockClosings none = runTask(service.getStockClosingBalancesByGuids(kCompany, {}, QStringLiteral("20240401")));
  EXPECT_TRUE(none.items.isEmpty() && none.godowns.isEmpty() && none.complete());
  EXPECT_TRUE(transport->bodies.isEmpty());

  const QString g = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000001f");
  // The second guid ends in a line break, which a pattern closed with a plain $ would let through.
  // The good guid beside it does not save the call.
  EXPECT_THROW(runTask(service.getStockClosingBalancesByGuids(kCompany, {g, g + QLatin1Char('\n')},
                                                              QStringLiteral("20240401"))),
               MalformedGuidsError);
  EXPECT_TRUE(transport->bodies.isEmpty());
  const StockClosings closings =
      runTask(service.getStockClosingBalancesByGuids(kCompany, {g, g}, QStringLiteral("20240401")));
  EXPECT_TRUE(closings.complete());
  const auto& items = closings.items;
  const auto& godowns = closings.godowns;
  // Two months, each an item request then the summary.
  ASSERT_EQ(transport->bodies.size(), 4);
  // The guid sits in quotes inside the filter formula; the closing quote directly before the end
  // tag shows that no further condition follows.
  EXPECT_TRUE(transport->bodies[0].contains("$$IsEqual:$GUID:\"" + g.toUtf8() + "\"</SYSTEM>"));
  EXPECT_EQ(countOf(QString::fromUtf8(transport->bodies[0]), QStringLiteral("IsEqual")), 1);
  ASSERT_EQ(items.size(), 2);  // the item without a GUID is dropped
  EXPECT_EQ(items[0].closingDate, QStringLiteral("20240430"));
  EXPECT_EQ(items[1].closingDate, QStringLiteral("20240531"));
  // The reply says -50.00, and the row holds the value as positive.
  EXPECT_DOUBLE_EQ(items[0].closingValue, 50.0);
  ASSERT_EQ(godowns.size(), 2);  // the item's own total line is not a row
  EXPECT_EQ(godowns[0].godownName, QStringLiteral("Main"));
  // The reply names a godown but no batch, so the row gets this default name.
  EXPECT_EQ(godowns[0].batchName, QStringLiteral("Primary Batch"));
  EXPECT_EQ(godowns[1].asOnDate, QStringLiteral("20240531"));
}

// A stock month fails when either of its requests fails or its reply cannot be read; it is named, and
// its rows are missing from both lists (never read as a month without stock).
TEST(ClosingMonths, AFailedStockMonthIsNamedNotEmpty) {
  // 20 July makes four months from April. May fails at its summary and June at its item request,
  // so either half is shown to be enough to lose the month.
  FakeClock clock(QDateTime(QDate(2024, 7, 20), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(clock);
  TallySettings settings;
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray& body) -> TallyHttpReply {
    const QString to = toDateOf(body);
    const bool summary = body.contains("<ID>Stock Summary</ID>");
    if (to == QLatin1String("20240531") && summary) return TallyHttpReply{500, {}};
    // This reply arrives with HTTP success but has STATUS 0 in its header; it counts as a failed
    // month just like the 500 above.
    if (to == QLatin1String("20240630") && !summary)
      return ok("<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>0</STATUS></HEADER><BODY/></ENVELOPE>");
    // A summary without any rows is a valid answer, so April and July do not fail for lack of
    // godowns.
    if (summary) return ok("<ENVELOPE></ENVELOPE>");
    return ok("<ENVELOPE><BODY><DATA><COLLECTION><STOCKITEM NAME=\"Rice\"><GUID>s-1</GUID>"
              "<CLOSINGBALANCE>10 kg</CLOSINGBALANCE><CLOSINGRATE>5.00/kg</CLOSINGRATE></STOCKITEM>"
              "</COLLECTION></DATA></BODY></ENVELOPE>");
  });
  TallyService service(TallyServiceOptions{transport, {}});
  vlog::Capture log;
  const StockClosings closings = runTask(service.getStockClosingBalances(kCompany, QStringLiteral("20240401")));
  EXPECT_FALSE(closings.complete());
  EXPECT_EQ(closings.failedMonths, (QList<MonthEntry>{{"May 2024", "20240401", "20240531"},
                                                      {"Jun 2024", "20240401", "20240630"}}));
  QStringList dates;
  for (const StockItemClosingData& r : closings.items) dates << r.closingDate;
  // May is absent although its item request was answered: rows of a month that is only half read
  // are dropped, not delivered.
  EXPECT_EQ(dates, (QStringList{"20240430", "20240731"}));
  EXPECT_TRUE(log.contains(QStringLiteral("[CLOSING] 2 month(s) could not be read")));
}

}  // namespace closings_test
