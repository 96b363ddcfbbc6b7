// The upload service against the cloud stand-in on a private PostgreSQL: the small sample books arrive with
// exactly their counts and paise totals, a voucher sent again with a line fewer keeps a line fewer, the
// operations read what was stored, and the server refuses a member without the sync right.
#include "standins/tally/tally_parse_render.h"
#include "services/api/http_transport.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <random>

namespace ingest_standin_test {

using namespace api_test;
namespace sb = sample_books;

QString text(const std::string& s) { return QString::fromStdString(s); }

class IngestStandinTest : public standin_books::StandinCloud {
 protected:
  IngestStandinTest() : StandinCloud({"workspaces", "ingest"}, Tables::Drop) {}
  qint64 count(const char* table) {
    return value(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = '%1'").arg(QLatin1String(table)))
        .toLongLong();
  }
  // The sum of a row column in paise, exact.
  qint64 paise(const char* table, const char* column, const char* filter = "true") {
    return value(QStringLiteral("SELECT coalesce(sum((row->>'%2')::numeric), 0) * 100 FROM ingest_rows WHERE tbl = "
                                "'%1' AND %3")
                     .arg(QLatin1String(table), QLatin1String(column), QLatin1String(filter)))
        .section(QLatin1Char('.'), 0, 0)
        .toLongLong();
  }

  void uploadBooks(const sb::Books& books) {
    const QString co = text(books.company.guid);
    run(service->syncGroupModels(TallyXmlParser::parseGroups(text(tally_render::groups(books)), co), co));
    const QList<Unit> units = TallyXmlParser::parseUnits(text(tally_render::units(books)), co);
    uqcRows = 0;
    for (const Unit& u : units) uqcRows += std::max<qsizetype>(1, u.uqcHistory.size());
    run(service->syncUnitModels(units, co));
    run(service->syncGodownModels(TallyXmlParser::parseGodowns(text(tally_render::godowns(books)), co), co));
    run(service->syncVoucherTypeModels(TallyXmlParser::parseVoucherTypes(text(tally_render::voucherTypes(books))), co));
    run(service->syncLedgerModels(TallyXmlParser::parseLedgers(text(tally_render::ledgers(books))), co));
    run(service->syncStockItemModels(TallyXmlParser::parseStockItems(text(tally_render::stockItems(books))), co));
    for (const std::string& batch : tally_render::voucherBatches(books, 150)) {
      const QList<Voucher> vouchers = TallyXmlParser::parseVouchers(text(batch));
      for (const Voucher& v : vouchers) udfs += v.udfValues.size();
      run(service->syncVoucherModels(vouchers, co));
    }
    run(service->resolveForeignKeys(co));
  }

  std::shared_ptr<cloud_standin::IngestCloud> cloud = routes.ingest;
  qint64 udfs = 0;
  qint64 uqcRows = 0;
};

const sb::Books& smallBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Small);
  return b;
}

TEST_F(IngestStandinTest, TheSmallBooksArriveWithTheirCountsAndPaiseTotals) {
  const sb::Books& books = smallBooks();
  const sb::Totals t = sb::totals(books);
  uploadBooks(books);

  EXPECT_EQ(count("groups"), t.groups);
  EXPECT_EQ(count("units"), t.units);
  EXPECT_EQ(count("unit_uqc_history"), uqcRows);  // a unit without history still gets one row
  EXPECT_EQ(count("godowns"), t.godowns);
  EXPECT_EQ(count("voucher_types"), t.voucherTypes);
  EXPECT_EQ(count("ledgers"), t.ledgers);
  EXPECT_EQ(count("ledger_contacts"), t.contacts);
  EXPECT_EQ(count("ledger_bill_allocations"), t.openingBills);
  EXPECT_EQ(count("stock_items"), t.stockItems);
  EXPECT_EQ(count("vouchers"), t.vouchers);
  EXPECT_EQ(count("voucher_ledger_entries"), t.ledgerLines);
  EXPECT_EQ(count("voucher_inventory_entries"), t.stockLines);
  EXPECT_EQ(count("voucher_batch_allocations"), t.batchLines);
  EXPECT_EQ(count("voucher_bill_allocations"), t.voucherBills);
  EXPECT_EQ(count("udf_values"), udfs);

  EXPECT_EQ(paise("ledgers", "opening_balance"), t.ledgerOpeningSum);
  EXPECT_EQ(paise("voucher_ledger_entries", "amount", "(row->>'amount')::numeric < 0"), t.voucherDebitSum);
  EXPECT_EQ(paise("voucher_ledger_entries", "amount", "(row->>'amount')::numeric > 0"), t.voucherCreditSum);
  EXPECT_EQ(paise("voucher_inventory_entries", "amount"), t.stockLineAmountSum);
  EXPECT_EQ(paise("voucher_batch_allocations", "amount"), t.batchAmountSum);
  EXPECT_EQ(paise("voucher_bill_allocations", "amount"), t.billAmountSum);

  // The cloud filled the references from the names.
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = 'voucher_ledger_entries' AND "
                                 "row->>'ledger_guid' IS NULL")),
            QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = 'voucher_inventory_entries' AND "
                                 "row->>'stock_item_guid' IS NULL")),
            QStringLiteral("0"));

  // Sending everything again replaces, it never doubles.
  uploadBooks(books);
  EXPECT_EQ(count("vouchers"), t.vouchers);
  EXPECT_EQ(count("voucher_ledger_entries"), t.ledgerLines);
  EXPECT_EQ(count("ledger_contacts"), t.contacts);
}

TEST_F(IngestStandinTest, AVoucherSentAgainWithALineFewerKeepsALineFewer) {
  const QString co = text(smallBooks().company.guid);
  QList<Voucher> vouchers = TallyXmlParser::parseVouchers(text(tally_render::voucherBatches(smallBooks(), 150).front()));
  qsizetype pick = -1;
  for (qsizetype i = 0; i < vouchers.size() && pick < 0; ++i)
    if (vouchers[i].ledgerEntries.size() >= 3 && !vouchers[i].inventoryEntries.isEmpty()) pick = i;
  ASSERT_GE(pick, 0);
  run(service->syncVoucherModels(vouchers, co));
  Voucher v = vouchers[pick];
  const QString where = QStringLiteral("WHERE tbl = '%1' AND scope = '") + v.voucherGuid + QStringLiteral("'");
  const auto rowsOf = [&](const char* table) {
    return value(QStringLiteral("SELECT count(*) FROM ingest_rows ") + where.arg(QLatin1String(table))).toLongLong();
  };
  const qint64 lines = v.ledgerEntries.size();
  EXPECT_EQ(rowsOf("voucher_ledger_entries"), lines);

  v.ledgerEntries.removeLast();
  v.inventoryEntries.clear();  // and no stock lines at all now
  run(service->syncVoucherModels({v}, co));
  EXPECT_EQ(rowsOf("voucher_ledger_entries"), lines - 1);
  EXPECT_EQ(rowsOf("voucher_inventory_entries"), 0);
  EXPECT_EQ(rowsOf("voucher_batch_allocations"), 0);
  EXPECT_EQ(count("vouchers"), vouchers.size());

  // A failed request stores nothing after it: the voucher rows of that batch never arrive.
  Voucher fresh = vouchers[pick];
  fresh.voucherGuid = QStringLiteral("f53d96f5-3218-4b41-8103-37c91b15f2d5-ffffffff");
  cloud->failNext["voucher_inventory_entries"] = IngestApi::kTries;  // more than the tries of a passing failure
  EXPECT_THROW(run(service->syncVoucherModels({fresh}, co)), ApiException);
  EXPECT_EQ(count("vouchers"), vouchers.size());
}

TEST_F(IngestStandinTest, OperationsReadWhatWasStored) {
  const QString co = text(smallBooks().company.guid);
  const QList<Voucher> vouchers =
      TallyXmlParser::parseVouchers(text(tally_render::voucherBatches(smallBooks(), 150).front()));
  run(service->syncStockItemModels(TallyXmlParser::parseStockItems(text(tally_render::stockItems(smallBooks()))), co));
  run(service->syncVoucherModels(vouchers, co));

  qint64 maxAlter = 0;
  QString from = QStringLiteral("99999999"), to;
  for (const Voucher& v : vouchers) {
    maxAlter = std::max(maxAlter, v.alterId);
    from = std::min(from, v.date);
    to = std::max(to, v.date);
  }
  EXPECT_EQ(run(service->getMaxAlterId(co, QStringLiteral("vouchers"))), maxAlter);
  EXPECT_EQ(run(service->getMaxAlterId(co, QStringLiteral("godowns"))), 0);
  EXPECT_EQ(run(service->getAllVoucherGuidDates(co)).size(), vouchers.size());
  EXPECT_EQ(run(service->getVoucherAlterIdsInRange(co, from, to)).value(vouchers[0].voucherGuid), vouchers[0].alterId);
  EXPECT_TRUE(run(service->getVoucherGuidsBelowCaptureVersion(co, from, 3000, to)).isEmpty());
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_rows SET row = jsonb_set(row, '{capture_version}', '2') "
                                          "WHERE tbl = 'vouchers' AND key = '%1'")
                               .arg(vouchers[1].voucherGuid));
  EXPECT_EQ(run(service->getVoucherGuidsBelowCaptureVersion(co, from, 3000, to)), QStringList{vouchers[1].voucherGuid});
  EXPECT_TRUE(run(service->getVoucherGuidsMissingEntries(co)).isEmpty());
  PgCluster::shared().exec(QStringLiteral("DELETE FROM ingest_rows WHERE tbl IN ('voucher_ledger_entries', "
                                          "'voucher_inventory_entries') AND scope = '%1'")
                               .arg(vouchers[2].voucherGuid));
  EXPECT_EQ(run(service->getVoucherGuidsMissingEntries(co)), QStringList{vouchers[2].voucherGuid});

  // Deleting vouchers removes them with their lines and names the stock items they moved.
  QStringList gone;
  for (const Voucher& v : vouchers)
    if (!v.inventoryEntries.isEmpty()) gone << v.voucherGuid;
  ASSERT_FALSE(gone.isEmpty());
  const auto moved = run(service->deleteVouchersByGuids(gone, co));
  ASSERT_TRUE(moved.has_value());
  EXPECT_FALSE(moved->isEmpty());
  const QHash<QString, QString> byName = run(service->getStockItemGuidByNameMap(co));
  for (const QString& g : *moved) EXPECT_TRUE(std::find(byName.begin(), byName.end(), g) != byName.end()) << g.toStdString();
  EXPECT_EQ(count("vouchers"), vouchers.size() - gone.size());
  EXPECT_EQ(count("voucher_inventory_entries"), 0);

  // Closings: delete dates refresh those dates only; without them the set is replaced.
  const auto closing = [&](const char* item, const char* date, double qty) {
    return StockItemClosingData{QString::fromLatin1(item), 1, qty, qty, QString::fromLatin1(date)};
  };
  run(service->syncStockItemClosingModels({QStringLiteral("A"), QStringLiteral("B")},
                                          {closing("A", "20240331", 1), closing("A", "20250331", 2),
                                           closing("B", "20250331", 3)},
                                          co, std::nullopt));
  run(service->syncStockItemClosingModels({QStringLiteral("A")}, {closing("A", "20250331", 5)}, co,
                                          QStringList{QStringLiteral("20250331")}));
  EXPECT_EQ(paise("stock_item_closing_balance", "closing_balance"), (1 + 5 + 3) * 100);
  run(service->syncStockItemClosingModels({QStringLiteral("B")}, {closing("B", "20260331", 7)}, co, std::nullopt));
  EXPECT_EQ(paise("stock_item_closing_balance", "closing_balance"), (1 + 5 + 7) * 100);

  // Sync state, from this device and from another.
  Company company;
  company.companyGuid = co;
  EXPECT_TRUE(run(service->syncCompanyModels({company}, QStringLiteral("ws-1"), QString(), std::nullopt)).empty());
  EXPECT_EQ(run(service->getCompanySyncProcess(co)), QStringLiteral("not_start"));
  run(service->setCompanySyncProcess(co, QStringLiteral("complete")));
  CompanySyncStatus s = run(service->getCompanySyncStatus(co));
  EXPECT_EQ(s.state, QStringLiteral("complete"));
  EXPECT_FALSE(s.deviceChanged);
  session.device = QStringLiteral("gen-other");
  EXPECT_TRUE(run(service->getCompanySyncStatus(co)).deviceChanged);

  // A company another workspace holds is refused with its claim.
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_companies SET account_id = 'ws-elsewhere', row = "
                                          "jsonb_build_object('company_guid', company_guid, 'company_name', 'Shop', "
                                          "'user_id', 'boss@example.com')"));
  const auto refused = run(service->syncCompanyModels({company}, QStringLiteral("ws-1"), QString(), std::nullopt));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused.begin()->second.claim()->ownerEmail, QStringLiteral("boss@example.com"));
  // Nor may this workspace read or change another's company's books.
  EXPECT_THROW(run(service->getCompanySyncProcess(co)), ApiException);
  EXPECT_THROW(run(service->resetCompanyDataForFreshFullSync(co)), ApiException);
  EXPECT_EQ(count("vouchers"), vouchers.size() - gone.size());
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_companies SET account_id = 'ws-1'"));

  // Reset keeps the company's registration but drops its books; delete drops everything.
  run(service->resetCompanyDataForFreshFullSync(co));
  EXPECT_EQ(count("vouchers"), 0);
  EXPECT_EQ(run(service->getCompanySyncProcess(co)), QStringLiteral("not_start"));
  run(service->deleteCompanyCloudData(co));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ingest_companies")), QStringLiteral("0"));
}

// A completed sync is vacuumed (the reads over the books then go by the indexes alone) unless the caller turned
// that off, when only the statistics are renewed; a sync state short of complete does neither.
TEST_F(IngestStandinTest, ACompletedSyncIsVacuumedUnlessTheCallerAsksForTheStatisticsOnly) {
  const QString co = text(smallBooks().company.guid);
  Company company;
  company.companyGuid = co;
  ASSERT_TRUE(run(service->syncCompanyModels({company}, QStringLiteral("ws-1"), QString(), std::nullopt)).empty());
  const auto vacuumsAndAnalyses = [&] {
    return value(QStringLiteral("SELECT vacuum_count || ' ' || analyze_count FROM pg_stat_user_tables"
                                " WHERE relid = 'ingest_rows'::regclass"));
  };
  ASSERT_EQ(vacuumsAndAnalyses(), QStringLiteral("0 0"));
  run(service->setCompanySyncProcess(co, QStringLiteral("complete")));
  EXPECT_EQ(vacuumsAndAnalyses(), QStringLiteral("1 1"));
  store->setVacuumOnComplete(false);
  run(service->setCompanySyncProcess(co, QStringLiteral("in_progress")));
  EXPECT_EQ(vacuumsAndAnalyses(), QStringLiteral("1 1"));
  run(service->setCompanySyncProcess(co, QStringLiteral("complete")));
  EXPECT_EQ(vacuumsAndAnalyses(), QStringLiteral("1 2"));
  EXPECT_EQ(run(service->getCompanySyncProcess(co)), QStringLiteral("complete"));
}

// While a sync fills the table the planner is kept told its size and the spread of the identities the
// writes look rows up by; the computed columns and the fields under the indexes, which only the reads go by,
// are analysed once the sync completes.
TEST_F(IngestStandinTest, WhileASyncWritesItsIdentitiesAreAnalysedAndOnceItCompletesEveryColumnIs) {
  const std::string co = "c0ffee00-0000-4000-8000-0000000000a1";
  const auto send = [&](int first, int count) {
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
      rows.push_back(Json{{"voucher_guid", "V" + std::to_string(i / 4)}, {"ledger_name", "Ledger " + std::to_string(i % 97)},
                          {"amount", i}});
    store->handle("voucher_ledger_entries", Json{{"companyGuid", co}, {"rows", rows}}, "ws-1");
  };
  const auto analysed = [&] {
    return value(QStringLiteral("SELECT string_agg(attname, ' ' ORDER BY attname) FROM pg_stats WHERE tablename = 'ingest_rows'"
                                " AND attname IN ('company_guid', 'scope', 'line_ledger', 'line_paise', 'row')"));
  };
  send(0, 5000);
  send(5000, 5000);  // the analysis before these rows sees the 5,000 before them
  EXPECT_EQ(value(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE oid = 'ingest_rows'::regclass")),
            QStringLiteral("5000"));
  EXPECT_EQ(analysed(), QStringLiteral("company_guid scope"));
  store->setVacuumOnComplete(false);
  store->setSyncProcess(Json{{"companyGuid", co}, {"state", "complete"}}, "ws-1");
  EXPECT_EQ(analysed(), QStringLiteral("company_guid line_ledger line_paise row scope"));
}

// The identities are kept in byte order for speed, while what a read orders by them keeps the text order of
// the server, in which "B-1" does not come first as in byte order. A table made with the server's order is
// turned over with its rows.
TEST_F(IngestStandinTest, IdentitiesKeepTheServersOrderAndAnOlderTableIsTurnedOver) {
  cloud_standin::IngestStore& s = *store;
  const std::string co = "c0000000-0000-4000-8000-000000000001";
  const auto handle = [&](const std::string& what, Json body) {
    body["companyGuid"] = co;
    return s.handle(what, body, "ws-1");
  };
  const auto voucher = [](const char* guid) {
    return Json{{"voucher_guid", guid}, {"date", "20240401"}, {"capture_version", 1}};
  };
  handle("vouchers", Json{{"rows", Json::array({voucher("a1"), voucher("B-1"), voucher("a-2")})}});
  const auto below = [&](int limit) {
    QStringList out;
    const Json reply = handle("ops/voucherGuidsBelowCaptureVersion", Json{{"fromYmd", "20240401"},
                                                                          {"toYmd", "20240430"},
                                                                          {"version", 3},
                                                                          {"limit", limit}});
    for (const Json& g : reply["guids"]) out << text(g.get<std::string>());
    return out;
  };
  const auto ordered = [&](const char* collation) {
    return value(QStringLiteral("SELECT string_agg(k, ',' ORDER BY k COLLATE \"%1\") FROM (VALUES ('a1'), ('B-1'), "
                                "('a-2')) v(k)")
                     .arg(QLatin1String(collation)))
        .split(QLatin1Char(','));
  };
  const QStringList order = ordered("default");
  ASSERT_NE(order, ordered("C"));
  EXPECT_EQ(below(3), order);
  EXPECT_EQ(below(1), order.mid(0, 1));
  EXPECT_EQ(value(QStringLiteral("SELECT string_agg(c.collname, ',' ORDER BY a.attname) FROM pg_attribute a JOIN "
                                 "pg_collation c ON c.oid = a.attcollation WHERE a.attrelid = 'ingest_rows'::regclass "
                                 "AND a.attname IN ('company_guid', 'tbl', 'scope', 'key')")),
            QStringLiteral("C,C,C,C"));

  // A table made before, with the server's own order, keeps its rows and is answered as before.
  store.reset();
  PgCluster::shared().exec(QStringLiteral(
      "ALTER TABLE ingest_rows ALTER COLUMN company_guid TYPE text COLLATE \"default\", ALTER COLUMN tbl TYPE text "
      "COLLATE \"default\", ALTER COLUMN scope TYPE text COLLATE \"default\", ALTER COLUMN key TYPE text COLLATE "
      "\"default\""));
  store = std::make_unique<cloud_standin::IngestStore>(PgCluster::shared().connection());
  cloud->store = store.get();
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation "
                                 "WHERE a.attrelid = 'ingest_rows'::regclass AND c.collname = 'C'")),
            QStringLiteral("4"));
  cloud_standin::IngestStore& again = *store;
  const Json reply = again.handle("ops/voucherGuidsBelowCaptureVersion",
                                  Json{{"companyGuid", co}, {"fromYmd", "20240401"}, {"toYmd", "20240430"},
                                       {"version", 3}, {"limit", 3}},
                                  "ws-1");
  QStringList after;
  for (const Json& g : reply["guids"]) after << text(g.get<std::string>());
  EXPECT_EQ(after, order);
}

// A new table is made with every kept column at once; a table made before the last of them keeps its rows
// and gains those columns, filled from its rows, so that it stands as a new one.
TEST_F(IngestStandinTest, AnOlderTableGainsTheKeptColumnsItLacks) {
  store->handle("vouchers",
                Json{{"companyGuid", "c0000000-0000-4000-8000-000000000002"},
                     {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"date", "20240401"}, {"voucher_number", "S/17"},
                                                {"voucher_type", "Sales"}, {"party_ledger_name", "Ravi"},
                                                {"party_ledger_guid", "L9"}, {"is_deleted", 0}}})}},
                "ws-1");
  const QString columns = QStringLiteral(
      "SELECT string_agg(attname || ':' || format_type(atttypid, atttypmod) || ':' || attgenerated::text, ',' ORDER BY attnum)"
      " FROM pg_attribute WHERE attrelid = 'ingest_rows'::regclass AND attnum > 0 AND NOT attisdropped");
  const QString indexes = QStringLiteral("SELECT string_agg(indexdef, E'\\n' ORDER BY indexname) FROM pg_indexes"
                                         " WHERE tablename = 'ingest_rows'");
  const QString kept = QStringLiteral(
      "SELECT voucher_day || ' ' || voucher_tail || ' ' || read_deleted || ' ' || array_to_string(voucher_sale_texts, '/')"
      " FROM ingest_rows WHERE company_guid = 'c0000000-0000-4000-8000-000000000002'");
  const QString fresh = value(columns), freshIndexes = value(indexes);
  EXPECT_EQ(value(kept), QStringLiteral("20240401 17 0 V1/S/17/Ravi/L9"));
  EXPECT_EQ(value(QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = 'ingest_rows'::regclass")),
            QStringLiteral("toast_tuple_target=4080"));

  store.reset();
  PgCluster::shared().exec(QStringLiteral(
      "ALTER TABLE ingest_rows RESET (toast_tuple_target), DROP COLUMN voucher_sale_texts CASCADE,"
      " DROP COLUMN read_optional CASCADE, DROP COLUMN read_cancelled CASCADE, DROP COLUMN read_deleted CASCADE"));
  ASSERT_NE(value(columns), fresh);
  ASSERT_NE(value(indexes), freshIndexes);
  store = std::make_unique<cloud_standin::IngestStore>(PgCluster::shared().connection());
  cloud->store = store.get();
  EXPECT_EQ(value(columns), fresh);
  EXPECT_EQ(value(indexes), freshIndexes);
  EXPECT_EQ(value(kept), QStringLiteral("20240401 17 0 V1/S/17/Ravi/L9"));
  EXPECT_EQ(value(QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = 'ingest_rows'::regclass")),
            QStringLiteral("toast_tuple_target=4080"));

  // A counting day kept by the earlier rule, which read a flag only as the texts "true", "1" or "Yes", is made
  // again by the books' rule: a voucher cancelled as 2 has no day.
  store->handle("vouchers",
                Json{{"companyGuid", "c0000000-0000-4000-8000-000000000002"},
                     {"rows", Json::array({Json{{"voucher_guid", "V2"}, {"date", "20240402"}, {"is_cancelled", 2}}})}},
                "ws-1");
  store.reset();
  PgCluster::shared().exec(QStringLiteral(
      "ALTER TABLE ingest_rows DROP COLUMN voucher_day CASCADE, ADD COLUMN voucher_day text GENERATED ALWAYS AS"
      " (CASE WHEN row ? 'date' AND coalesce(row->>'is_cancelled', '') NOT IN ('true', '1', 'Yes') THEN row->>'date' END) STORED"));
  const QString days = QStringLiteral(
      "SELECT string_agg(row->>'voucher_guid' || ':' || coalesce(voucher_day, '-'), ',' ORDER BY id) FROM ingest_rows"
      " WHERE company_guid = 'c0000000-0000-4000-8000-000000000002' AND tbl = 'vouchers'");
  ASSERT_EQ(value(days), QStringLiteral("V1:20240401,V2:20240402"));
  store = std::make_unique<cloud_standin::IngestStore>(PgCluster::shared().connection());
  cloud->store = store.get();
  EXPECT_EQ(value(days), QStringLiteral("V1:20240401,V2:-"));
  EXPECT_EQ(value(indexes), freshIndexes);
}

// A row whose references point at rows already stored is written once, with them filled: the linking then
// finds nothing to change. Rows sent before their parent are filled by the linking, as always.
TEST_F(IngestStandinTest, RowsWhoseParentsAreStoredAreWrittenOnceWithTheirReferencesFilled) {
  const std::string co = "c0ffee00-0000-4000-8000-000000000002";
  cloud_standin::IngestStore& s = *store;
  const auto handle = [&](const std::string& what, Json body) {
    body["companyGuid"] = co;
    return s.handle(what, body, "ws-1");
  };
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L1"}, {"name", "Cash"}},
                                               Json{{"ledger_guid", "L2"}, {"name", "Sales"}}})}});
  handle("stock_items", Json{{"rows", Json::array({Json{{"stock_item_guid", "S1"}, {"name", "Bolt"}}})}});
  handle("godowns", Json{{"rows", Json::array({Json{{"godown_guid", "G1"}, {"name", "Main"}}})}});
  handle("ops/resolveForeignKeys", Json::object());
  handle("vouchers", Json{{"rows", Json::array({Json{{"voucher_guid", "V1"}, {"party_ledger_name", "Cash"},
                                                     {"party_ledger_guid", "stale"}}})}});
  handle("voucher_ledger_entries",
         Json{{"rows", Json::array({Json{{"voucher_guid", "V1"}, {"ledger_name", "Sales"}, {"ledger_guid", nullptr}},
                                    Json{{"voucher_guid", "V1"}, {"ledger_name", "Later"}, {"ledger_guid", nullptr}},
                                    Json{{"voucher_guid", "V1"}, {"ledger_guid", nullptr}}})}});
  handle("voucher_batch_allocations",
         Json{{"rows", Json::array({Json{{"voucher_guid", "V1"}, {"stock_item_name", "Bolt"}, {"godown_name", "Main"},
                                         {"destination_godown_name", "Elsewhere"}}})}});
  const auto rows = [&] {
    return value(QStringLiteral("SELECT string_agg(tbl || ' ' || xmin::text || ' ' || row::text, E'\\n' ORDER BY id)"
                                " FROM ingest_rows WHERE company_guid = '%1' AND tbl IN ('vouchers',"
                                " 'voucher_ledger_entries', 'voucher_batch_allocations')")
                     .arg(text(co)));
  };
  const QString stored = rows();
  EXPECT_EQ(stored.count(QStringLiteral("\"ledger_guid\": \"L2\"")), 1) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QStringLiteral("\"party_ledger_guid\": \"L1\""))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QStringLiteral("\"stock_item_guid\": \"S1\""))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QStringLiteral("\"godown_guid\": \"G1\""))) << stored.toStdString();
  // Nothing names "Elsewhere" or "Later": left as sent.
  EXPECT_FALSE(stored.contains(QStringLiteral("destination_godown_guid"))) << stored.toStdString();
  EXPECT_EQ(stored.count(QStringLiteral("\"ledger_guid\": null")), 2) << stored.toStdString();
  const Json reply = handle("ops/resolveForeignKeys", Json::object());
  EXPECT_EQ(rows(), stored);  // not one row written again
  EXPECT_EQ(reply["stillNull"].value("voucher_ledger_entries.ledger_guid", 0), 1) << reply.dump();

  // The parent comes after its rows: the linking fills them.
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L3"}, {"name", "Later"}}})}});
  handle("ops/resolveForeignKeys", Json::object());
  EXPECT_TRUE(rows().contains(QStringLiteral("\"ledger_guid\": \"L3\""))) << rows().toStdString();
}

// Linking goes over only the rows written since the last one unless that cannot give what a pass over
// every row would: random writes (new and renamed ledgers, vouchers sent, sent again under another party,
// removed), each linking checked against a whole pass over the tables and a count of every empty reference.
TEST_F(IngestStandinTest, EachLinkingLeavesWhatAWholePassWouldAndCountsEveryEmptyReference) {
  const std::string co = "c0ffee00-0000-4000-8000-000000000001";
  cloud_standin::IngestStore& s = *store;
  const auto handle = [&](const std::string& what, Json body) {
    body["companyGuid"] = co;
    return s.handle(what, body, "ws-1");
  };
  std::mt19937 rng(7);
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::map<int, std::string> ledgerNames;  // ledger number -> its current name
  int renames = 0;
  const auto ledgerName = [&](int n) { return "Ledger " + std::to_string(n); };
  const auto sendLedgers = [&](std::vector<int> numbers) {
    Json rows = Json::array();
    for (int n : numbers) {
      // Now and then a ledger comes back under a new name.
      std::string name = ledgerName(n);
      if (ledgerNames.count(n) && pick(3) == 0) name += " (renamed " + std::to_string(++renames) + ")";
      ledgerNames[n] = name;
      rows.push_back(Json{{"ledger_guid", "L" + std::to_string(n)}, {"name", name}, {"parent", "Group " + std::to_string(n % 3)}});
    }
    handle("ledgers", Json{{"rows", rows}});
  };
  // A party is a ledger that exists (by any of its names so far), one yet to come, or nobody.
  const auto partyName = [&]() -> Json {
    const int n = pick(12);
    if (pick(5) == 0) return nullptr;
    return ledgerNames.count(n) && pick(2) == 0 ? Json(ledgerNames[n]) : Json(ledgerName(n));
  };
  const auto sendVouchers = [&](int first, int count) {
    Json heads = Json::array(), lines = Json::array(), parents = Json::array();
    for (int v = first; v < first + count; ++v) {
      const std::string guid = "V" + std::to_string(v);
      heads.push_back(Json{{"voucher_guid", guid}, {"party_ledger_name", partyName()}, {"party_ledger_guid", nullptr}});
      for (int k = 0; k < 2; ++k)
        lines.push_back(Json{{"voucher_guid", guid}, {"ledger_name", partyName()}, {"ledger_guid", nullptr}});
      parents.push_back(guid);
    }
    handle("voucher_ledger_entries", Json{{"rows", lines}, {"parentKeys", parents}});
    handle("vouchers", Json{{"rows", heads}});
  };
  const std::vector<std::array<std::string, 4>> refs = {
      {"vouchers", "party_ledger_guid", "party_ledger_name", "ledgers"},
      {"voucher_ledger_entries", "ledger_guid", "ledger_name", "ledgers"},
      {"ledgers", "parent_guid", "parent", "groups"},
  };
  handle("groups", Json{{"rows", Json::array({Json{{"group_guid", "G0"}, {"name", "Group 0"}}})}});
  int nextVoucher = 0;
  for (int step = 0; step < 40; ++step) {
    switch (pick(6)) {
      case 0: sendLedgers({pick(12), pick(12)}); break;
      case 1:
        // Vouchers already stored come again (another party): rows the last linking saw are replaced.
        if (nextVoucher > 0) sendVouchers(pick(nextVoucher), 1);
        break;
      case 2:
        if (nextVoucher > 0) handle("ops/deleteVouchers", Json{{"guids", Json::array({"V" + std::to_string(pick(nextVoucher))})}});
        break;
      case 3: {
        // A group arrives, or comes back renamed.
        const int g = pick(3);
        const std::string name = "Group " + std::to_string(g) + (pick(2) == 0 ? " (renamed " + std::to_string(++renames) + ")" : "");
        handle("groups", Json{{"rows", Json::array({Json{{"group_guid", "G" + std::to_string(g)}, {"name", name}}})}});
        break;
      }
      default:
        sendVouchers(nextVoucher, 3);
        nextVoucher += 3;
    }
    if (pick(2) != 0 && step != 39) continue;
    const Json reply = handle("ops/resolveForeignKeys", Json::object());
    EXPECT_TRUE(reply["failed"].empty()) << reply.dump();
    for (const auto& [table, guid, name, target] : refs) {
      const QString label = text(table + "." + guid);
      // Nothing a whole pass would still fill or change...
      EXPECT_EQ(value(text("SELECT count(*) FROM ingest_rows r JOIN ingest_rows t ON t.company_guid = r.company_guid"
                           " AND t.tbl = '" + target + "' AND t.row->>'name' = r.row->>'" + name + "' WHERE r.tbl = '" +
                           table + "' AND (r.row->>'" + guid + "') IS DISTINCT FROM t.key")),
                QStringLiteral("0"))
          << "step " << step << " " << label.toStdString();
      // ...and the empty references counted as a count over every row finds them.
      const QString empty = value(text("SELECT count(*) FROM ingest_rows WHERE tbl = '" + table + "' AND coalesce(row->>'" +
                                       name + "', '') <> '' AND row->>'" + guid + "' IS NULL"));
      const Json& still = reply["stillNull"];
      EXPECT_EQ(still.contains(table + "." + guid) ? QString::number(still[table + "." + guid].get<long long>())
                                                   : QStringLiteral("0"),
                empty)
          << "step " << step << " " << label.toStdString();
    }
  }
  EXPECT_GT(nextVoucher, 20);
  EXPECT_GT(renames, 0);
}

// The linking fills a reference from the company's own rows of that name only: a name nobody has, or only
// another company has, stays empty and is counted; an empty name is not; a stale or foreign key is put
// right; of two rows of one name the one stored last is taken, and a row holding the other is moved to it.
// The rows are sent before the ledgers they name, so the linking, not the upload, fills them.
TEST_F(IngestStandinTest, TheLinkingFillsFromTheCompanysOwnRowsAndCountsDanglingDuplicateAndForeignReferences) {
  const std::string a = "c0ffee00-0000-4000-8000-00000000000a", b = "c0ffee00-0000-4000-8000-00000000000b";
  cloud_standin::IngestStore& s = *store;
  const auto handle = [&](const std::string& co, const std::string& what, Json body) {
    body["companyGuid"] = co;
    return s.handle(what, body, "ws-1");
  };
  const auto voucher = [](const char* guid, Json name, Json ledger) {
    Json v{{"voucher_guid", guid}, {"party_ledger_guid", ledger}};
    if (!name.is_null()) v["party_ledger_name"] = name;
    return v;
  };
  // voucher, party name (null: none), party key as sent, key after the linking
  struct Case {
    const char* voucher;
    Json name, sent, linked;
  };
  const std::vector<Case> cases = {
      {"V1", "Cash", nullptr, "L1"},    {"V2", "Cash", "stale", "L1"},  {"V3", "OnlyB", nullptr, nullptr},
      {"V4", "Gone", nullptr, nullptr}, {"V5", "", nullptr, nullptr},   {"V6", nullptr, nullptr, nullptr},
      {"V7", "Dup", nullptr, "L3"},     {"V8", "Dup", "L3", "L2"},       {"V9", "Cash", "B1", "L1"},
      {"V10", "OnlyB", "B2", "B2"},
  };
  Json rows = Json::array();
  for (const Case& c : cases) rows.push_back(voucher(c.voucher, c.name, c.sent));
  handle(a, "vouchers", Json{{"rows", rows}});
  handle(b, "vouchers", Json{{"rows", Json::array({voucher("W1", "Cash", nullptr)})}});
  handle(a, "ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L1"}, {"name", "Cash"}},
                                                  Json{{"ledger_guid", "L2"}, {"name", "Dup"}},
                                                  Json{{"ledger_guid", "L3"}, {"name", "Dup"}}})}});
  handle(b, "ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "B1"}, {"name", "Cash"}},
                                                  Json{{"ledger_guid", "B2"}, {"name", "OnlyB"}}})}});
  const auto partyOf = [&](const std::string& co, const char* guid) {
    return value(text("SELECT coalesce(row->>'party_ledger_guid', '(none)') FROM ingest_rows WHERE company_guid = '" +
                      co + "' AND tbl = 'vouchers' AND key = '" + guid + "'")).toStdString();
  };
  const auto stillNull = [](const Json& reply) { return reply["stillNull"].value("vouchers.party_ledger_guid", 0); };
  const auto expectLinked = [&](const char* when) {
    for (const Case& c : cases)
      EXPECT_EQ(partyOf(a, c.voucher), c.linked.is_null() ? std::string("(none)") : c.linked.get<std::string>())
          << when << " " << c.voucher;
  };

  Json reply = handle(a, "ops/resolveForeignKeys", Json::object());
  EXPECT_TRUE(reply["failed"].empty()) << reply.dump();
  expectLinked("first linking");
  EXPECT_EQ(stillNull(reply), 2) << reply.dump();  // V3 and V4
  EXPECT_EQ(partyOf(b, "W1"), "(none)");  // the other company is not linked with it

  // Nothing written since: the rows the last linking saw stay as they are, and so does the count.
  reply = handle(a, "ops/resolveForeignKeys", Json::object());
  expectLinked("second linking");
  EXPECT_EQ(stillNull(reply), 2) << reply.dump();

  // Rows written after the ledgers: filled on the way in, and the linking goes over them alone.
  handle(a, "vouchers", Json{{"rows", Json::array({voucher("V11", "Dup", nullptr), voucher("V12", "Gone", nullptr),
                                                   voucher("V13", "Cash", "stale")})}});
  reply = handle(a, "ops/resolveForeignKeys", Json::object());
  expectLinked("linking of the rows written since");
  EXPECT_TRUE(partyOf(a, "V11") == "L2" || partyOf(a, "V11") == "L3") << partyOf(a, "V11");
  EXPECT_EQ(partyOf(a, "V12"), "(none)");
  EXPECT_EQ(partyOf(a, "V13"), "L1");
  EXPECT_EQ(stillNull(reply), 3) << reply.dump();
  EXPECT_EQ(value(text("SELECT count(*) FROM ingest_rows WHERE company_guid = '" + a + "' AND tbl = 'vouchers'"
                       " AND coalesce(row->>'party_ledger_name', '') <> '' AND row->>'party_ledger_guid' IS NULL")),
            QStringLiteral("3"));

  reply = handle(b, "ops/resolveForeignKeys", Json::object());
  EXPECT_EQ(partyOf(b, "W1"), "B1");
  EXPECT_EQ(stillNull(reply), 0) << reply.dump();
  expectLinked("after the other company's linking");
}

TEST_F(IngestStandinTest, AViewerIsRefusedByTheServerWhateverTheClientChecked) {
  const QString co = text(smallBooks().company.guid);
  session.accountId = QStringLiteral("ws-2");  // a viewer there
  const QList<Voucher> vouchers =
      TallyXmlParser::parseVouchers(text(tally_render::voucherBatches(smallBooks(), 150).front()));
  const auto expectRefused = [](auto task) {
    try {
      testing_support::run(std::move(task));
      ADD_FAILURE() << "the server accepted a viewer";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.statusCode(), 403);
      EXPECT_EQ(e.code(), QStringLiteral("role_restricted"));
    }
  };
  expectRefused(service->syncVoucherModels(vouchers, co));
  expectRefused(api->ingest(QStringLiteral("vouchers"), Json::array({Json{{"voucher_guid", "x"}}}), co));
  expectRefused(api->resetCompanyData(co));
  expectRefused(api->deleteCompanyData(co));
  expectRefused(api->deleteVouchers({QStringLiteral("x")}, co));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ingest_rows")), QStringLiteral("0"));
  // Reads stay open to a viewer.
  EXPECT_EQ(run(api->allVoucherGuidDates(co)).size(), 0);

  session.accountId = std::nullopt;  // no workspace at all
  expectRefused(api->ensureSchema(co));
}

// An upload under the company's live hold goes in at once; whatever stops one (another workspace's company,
// a hold gone or not its own, a row refused) is answered as the steps one by one answer it, in their order,
// with nothing of the upload left behind and the hold untouched.
TEST_F(IngestStandinTest, AnUploadIsRefusedInTheStepsOrderAndLeavesNothingBehind) {
  using cloud_standin::IngestRefusalError;
  const Json company{{"company_guid", "c0000000-0000-4000-8000-000000000011"}, {"company_name", "One Ltd"}};
  store->handle("company", Json{{"company", company}}, "ws-1");
  store->handle("ops/syncLease", Json{{"companyGuid", "c0000000-0000-4000-8000-000000000011"}, {"leaseId", "L1"}, {"action", "acquire"}}, "ws-1", "d1");
  const auto upload = [](const char* voucher, Json lease, Json alterId = 1) {
    Json body{{"companyGuid", "c0000000-0000-4000-8000-000000000011"},
              {"rows", Json::array({Json{{"voucher_guid", voucher}, {"ledger_name", "Cash"}, {"amount", 10.5},
                                         {"alter_id", alterId}},
                                    Json{{"voucher_guid", voucher}, {"ledger_name", "Sales"}, {"amount", -10.5}}})}};
    if (!lease.is_null()) body["syncLease"] = lease;
    return body;
  };
  const QString expiry = QStringLiteral("SELECT expires_at::text FROM ingest_leases WHERE company_guid = 'c0000000-0000-4000-8000-000000000011'");
  const QString before = value(expiry);
  store->handle("voucher_ledger_entries", upload("v1", "L1"), "ws-1");
  EXPECT_EQ(count("voucher_ledger_entries"), 2);
  EXPECT_GT(value(expiry), before) << "an accepted upload renews the hold";

  struct Case {
    const char* what;
    std::string account;
    Json body;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"another workspace's company", "ws-2", upload("v2", "L1"), 409, "company_claimed"},
      {"the hold comes before a bad row", "ws-2", upload("v2", "L1", "x"), 409, "company_claimed"},
      {"a hold that is not its own", "ws-1", upload("v2", "L2"), 409, "sync_lease_lost"},
      {"no hold while another is live", "ws-1", upload("v2", nullptr), 409, "sync_running"},
      {"a bad row under the live hold", "ws-1", upload("v2", "L1", "x"), 400, "invalid_request"},
      {"no rows", "ws-1", Json{{"companyGuid", "c0000000-0000-4000-8000-000000000011"}, {"syncLease", "L1"}}, 400, "invalid_request"},
  };
  for (const Case& c : cases) {
    const QString held = value(expiry);
    try {
      store->handle("voucher_ledger_entries", c.body, c.account);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const IngestRefusalError& e) {
      EXPECT_EQ(e.status, c.status) << c.what;
      EXPECT_EQ(e.code, c.code) << c.what;
      if (e.code == "company_claimed") {
        EXPECT_EQ(e.details.value("companyName", ""), "One Ltd") << c.what;
      }
    }
    EXPECT_EQ(count("voucher_ledger_entries"), 2) << c.what;
    EXPECT_EQ(value(expiry), held) << c.what;
  }

  // A hold that ran out is gone, and the upload under it with it.
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_leases SET expires_at = clock_timestamp() - interval '1 second'"));
  try {
    store->handle("voucher_ledger_entries", upload("v2", "L1"), "ws-1");
    ADD_FAILURE() << "accepted under a hold that ran out";
  } catch (const IngestRefusalError& e) {
    EXPECT_EQ(e.code, "sync_lease_lost");
  }
  // Without a live hold an upload needs none, and a company nobody holds becomes the writer's.
  store->handle("voucher_ledger_entries", upload("v2", nullptr), "ws-1");
  Json fresh = upload("w1", nullptr);
  fresh["companyGuid"] = "c0000000-0000-4000-8000-000000000012";
  store->handle("voucher_ledger_entries", fresh, "ws-3");
  EXPECT_EQ(store->holderOf("c0000000-0000-4000-8000-000000000012"), "ws-3");
  EXPECT_EQ(count("voucher_ledger_entries"), 6);
  EXPECT_EQ(value(QStringLiteral("SELECT string_agg(row->>'amount', ',' ORDER BY id) FROM ingest_rows WHERE scope = 'v1'")),
            QStringLiteral("10.5,-10.5"));
}

}  // namespace ingest_standin_test
