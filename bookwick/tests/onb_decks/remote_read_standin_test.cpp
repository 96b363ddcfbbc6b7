// SQL reads through the read-only database against the cloud stand-in over the small books: what reads, and
// every way of writing, reaching another company or reading too much refused with its sentence, nothing changed.
#include "kits/report/onb_remote_db.h"

#include "services/api/api_client.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace remote_read_standin_test {

namespace sb = sample_books;
using namespace Qt::StringLiterals;

QString qs(const std::string& s) { return QString::fromStdString(s); }

const sb::Books& smallBooks() {
  static const sb::Books b = sb::generate(23, sb::Size::Small);
  return b;
}

class RemoteReadCloud : public api_test::ApiFixture {
 protected:
  RemoteReadCloud() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(u"DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases CASCADE"_s);
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", u"owner@example.com"_s);
    routes.ingest->store = store.get();
    cloud_standin::wireRoutes(standin, routes, {"workspaces", "ingest", "read_query"});
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    api = std::make_unique<IngestApi>(client.get());
    service = std::make_unique<AwsSyncService>(api.get());
    const sb::Books& books = smallBooks();
    company = qs(books.company.guid);
    run(service->syncGroupModels(TallyXmlParser::parseGroups(qs(tally_render::groups(books)), company), company));
    run(service->syncLedgerModels(TallyXmlParser::parseLedgers(qs(tally_render::ledgers(books))), company));
    for (const std::string& batch : tally_render::voucherBatches(books, 200))
      run(service->syncVoucherModels(TallyXmlParser::parseVouchers(qs(batch)), company));
    // A company another workspace holds.
    pg.exec(u"INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('7e000000-0000-4000-8000-00000000000b', 'ws-2', '{}')"_s);
  }
  ~RemoteReadCloud() override { ApiClient::setInstance(nullptr); }

  std::shared_ptr<OnbRemoteDb> db(const QString& guid) {
    return std::make_shared<OnbRemoteDb>(guid, cloudRouteOver(client.get()), cloudRouteOver(client.get()));
  }
  static CallRoutePtr cloudRouteOver(ApiClient* c) {
    return makeCallRoute([c](QString name, Json params) -> QCoro::Task<Json> {
      auto asking = c->rpc(std::move(name), std::move(params));
      co_return co_await std::move(asking);
    });
  }
  QString fingerprint() {
    const auto r = PgCluster::shared().query(
        u"SELECT count(*)::text || ':' || md5(coalesce(string_agg(row::text, '|' ORDER BY id), '')) FROM ingest_rows"_s);
    return r.rows.empty() || !r.rows[0][0] ? QString() : *r.rows[0][0];
  }
  QString refusal(const std::shared_ptr<OnbRemoteDb>& d, const QString& sql, Json args = Json::array()) {
    try {
      run(d->rawQuery(sql, std::move(args)));
    } catch (const std::exception& e) {
      return errorText(e);
    }
    return u"(read)"_s;
  }

  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> service;
  QString company;
};

TEST_F(RemoteReadCloud, AReadOfTheCompanysOwnTablesWithBoundValues) {
  const auto d = db(company);
  const std::vector<Json> rows = run(d->rawQuery(
      u"SELECT count(*) AS n FROM vouchers WHERE company_guid = ? -- every voucher\n"_s, Json::array({company.toStdString()})));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["n"], Json(std::int64_t(smallBooks().vouchers.size())));
  // A literal holding "--" and a bound value after it: neither is cut.
  const OnbQueryResult named = run(d->rawQueryWithSchema(
      u"SELECT name, 'a--b' AS note FROM ledgers WHERE name = ? ORDER BY name LIMIT -1"_s,
      Json::array({smallBooks().ledgers.front().name})));
  ASSERT_EQ(named.rows.size(), 1u);
  EXPECT_EQ(named.columns, (QStringList{u"name"_s, u"note"_s}));
  EXPECT_EQ(named.rows[0]["note"], "a--b");
  // A quoted "?" is no mark.
  EXPECT_EQ(run(d->rawQuery(u"SELECT '?' AS q, ? AS v"_s, Json::array({7})))[0].dump(), R"({"q":"?","v":"7"})");
}

TEST_F(RemoteReadCloud, WritesOtherStatementsOtherCompaniesAndTooManyRowsAreRefused) {
  const QString before = fingerprint();
  const QString readOnly = u"Only reads of the company's books can run here; nothing was changed."_s;
  struct Case {
    const char* what;
    QString guid;
    QString sql;
    QString sentence;
  };
  const std::vector<Case> cases = {
      {"an update", company, u"UPDATE vouchers SET voucher_number = 'x'"_s, readOnly},
      {"a delete hidden in a WITH", company, u"WITH x AS (DELETE FROM vouchers RETURNING 1) SELECT * FROM x"_s,
       u"The read could not run: DECLARE CURSOR must not contain data-modifying statements in WITH"_s},
      {"two statements", company, u"SELECT 1; DELETE FROM vouchers"_s, u"Only one statement can run at a time."_s},
      {"the stored rows themselves", company, u"SELECT count(*) FROM public.ingest_rows"_s, u"This read reaches outside the company's books."_s},
      {"taking another role", company, u"SELECT set_config('role', 'postgres', false)"_s,
       u"This read reaches outside the company's books."_s},
      {"another workspace's company", u"7e000000-0000-4000-8000-00000000000b"_s, u"SELECT count(*) FROM vouchers"_s,
       u"This company is not in the selected workspace."_s},
      {"a company nobody holds", u"7e000000-0000-4000-8000-00000000000d"_s, u"SELECT 1"_s, u"This company is not in the selected workspace."_s},
      {"more than 50,000 rows", company, u"SELECT generate_series(1, 60000) AS n"_s,
       u"This read returns more than 50,000 rows. Nothing is shown rather than a part."_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString got = refusal(db(c.guid), c.sql);
    EXPECT_NE(got, u"(read)"_s);
    if (!c.sentence.isEmpty()) EXPECT_TRUE(got.contains(c.sentence)) << got.toStdString();
  }
  EXPECT_EQ(fingerprint(), before) << "no row changed";
  // A function that writes may run, but the read is rolled back whole: nothing stays.
  const auto objects = [] { return PgCluster::shared().query(u"SELECT count(*) FROM pg_largeobject_metadata"_s).rows.at(0).at(0); };
  const auto objectsBefore = objects();
  refusal(db(company), u"SELECT lo_create(0)"_s);
  EXPECT_EQ(objects(), objectsBefore);
  // A lock taken for the session is let go with the read.
  run(db(company)->rawQuery(u"SELECT pg_advisory_lock(4242)"_s));
  EXPECT_EQ(PgCluster::shared().query(u"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'"_s).rows.at(0).at(0),
            std::optional<QString>(u"0"_s));
  // Exactly the cap still reads.
  EXPECT_EQ(run(db(company)->rawQuery(u"SELECT generate_series(1, 50000) AS n"_s)).size(), 50000u);
}

// The largest memory this process has held, in kB.
long peakKb() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// A read is bounded in size as in rows, given up as it passes the bound rather than once it was all held,
// and a read that only waits never runs: the stand-in serves one call at a time.
TEST_F(RemoteReadCloud, DeckReadsAreBoundedInSizeAndNeverWait) {
  const QString tooLarge = u"This read returns more than 32 MB. Nothing is shown rather than a part."_s;
  const long before = peakKb();
  EXPECT_EQ(refusal(db(company), u"SELECT repeat('x', 4000) AS x FROM generate_series(1, 50000)"_s).toStdString(),
            tooLarge.toStdString());
  // 200 MB of values were asked for; what was held on the way stays near the bound.
  EXPECT_LT(peakKb() - before, 256 * 1024) << "peak grew from " << before << " kB";
  // Wide rows under the bound still read whole.
  EXPECT_EQ(run(db(company)->rawQuery(u"SELECT repeat('x', 4000) AS x FROM generate_series(1, 5000)"_s)).size(), 5000u);

  const QString waits = u"This read waits on purpose (pg_sleep), which is not allowed here."_s;
  for (const QString& sql : {u"SELECT pg_sleep(9.5)"_s, u"select PG_CATALOG.Pg_Sleep_For('9 seconds')"_s,
                             u"SELECT \"pg_sleep_until\"(now() + interval '9 seconds')"_s,
                             u"SELECT U&\"pg\\005fsleep\"(9.5)"_s}) {
    SCOPED_TRACE(sql.toStdString());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(refusal(db(company), sql).toStdString(), waits.toStdString());
    EXPECT_LT(timer.elapsed(), 3000);
  }
  // The reader stays usable after each refusal.
  EXPECT_EQ(run(db(company)->rawQuery(u"SELECT 1 AS n"_s)).size(), 1u);
}

TEST_F(RemoteReadCloud, AnotherCompanyOfTheSameWorkspaceIsNeverShown) {
  // The twin's rows even name this company in their own fields: only whose rows they are counts.
  PgCluster& pg = PgCluster::shared();
  pg.exec(u"INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('7e000000-0000-4000-8000-00000000000c', 'ws-1', '{}')"_s);
  const QString claimed = QString::fromUtf8(Json{{"company_guid", company.toStdString()}, {"voucher_guid", "twin-secret"},
                                                 {"date", "20250101"}, {"ledger_name", "Twin Sales"}, {"amount", 5}}.dump());
  for (const char* table : {"vouchers", "voucher_ledger_entries"})
    pg.exec(u"INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) VALUES ('7e000000-0000-4000-8000-00000000000c', '%1', 'twin-secret', %2, '%3')"_s
                .arg(QLatin1StringView(table), QLatin1StringView(std::string_view(table) == "vouchers" ? "'twin-secret'" : "NULL"),
                     claimed));
  const auto count = [&](const QString& guid, const QString& sql) {
    const std::vector<Json> rows = run(db(guid)->rawQuery(sql, Json::array({company.toStdString()})));
    return rows.size() == 1 ? rows[0].value("n", Json()) : Json();
  };
  const QString vouchers = u"SELECT count(*) AS n FROM vouchers WHERE company_guid = ?"_s;
  EXPECT_EQ(count(company, vouchers), Json(std::int64_t(smallBooks().vouchers.size())));
  EXPECT_EQ(count(company, u"SELECT count(*) AS n FROM voucher_ledger_entries WHERE company_guid = ? AND voucher_guid = 'twin-secret'"_s),
            Json(0));
  // A read's own test that fails on the twin's row never meets it: beneath the company's policy only tests
  // that can neither fail nor tell anything of a row may run, a field read by name among them.
  const Json lines = count(company, u"SELECT count(*) AS n FROM voucher_ledger_entries WHERE company_guid = ?"_s);
  ASSERT_TRUE(lines.is_number_integer());
  EXPECT_GT(lines.get<std::int64_t>(), 0);
  EXPECT_EQ(count(company, u"SELECT count(*) AS n FROM voucher_ledger_entries WHERE company_guid = ? AND"
                           " CASE WHEN voucher_guid = 'twin-secret' THEN CAST(ledger_name AS numeric) > 0 ELSE true END"_s),
            lines);
  EXPECT_EQ(count(company, u"SELECT count(*) AS n FROM voucher_ledger_entries l JOIN vouchers v ON v.voucher_guid ="
                           " l.voucher_guid WHERE l.company_guid = ? AND v.voucher_guid <> 'twin-secret'"_s),
            lines);
  // The twin reads its own.
  EXPECT_EQ(count(u"7e000000-0000-4000-8000-00000000000c"_s, vouchers), Json(1));
  // The planner's statistics of the stored rows name the twin, but not to a read.
  pg.exec(u"ANALYZE ingest_rows"_s);
  const QString named = u"SELECT (SELECT count(*) FROM pg_stats WHERE CAST(most_common_vals AS text) LIKE '%7e000000-0000-4000-8000-00000000000c%')"
                        " + (SELECT count(*) FROM pg_stats_ext_exprs WHERE CAST(most_common_vals AS text) LIKE '%7e000000-0000-4000-8000-00000000000c%') AS n"_s;
  const PgCluster::Result seen = pg.query(named);
  ASSERT_FALSE(seen.failed) << seen.error.toStdString();
  EXPECT_NE(seen.rows.at(0).at(0), std::optional<QString>(u"0"_s));
  const std::vector<Json> read = run(db(company)->rawQuery(named));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].value("n", Json()), Json(0));
}

// Some fields are read from columns the stored rows keep beside them: a table whose rows all hold the field
// in that column's kind shows the column, one whose rows hold it in more than one kind shows each row's value
// as it is, and both show what the rows hold.
TEST_F(RemoteReadCloud, AFieldReadsAsTheRowsHoldItWhereverItIsKept) {
  const std::string c = company.toStdString();
  const auto add = [&](const std::string& tbl, const std::string& key, const Json& fields) {
    Json row = fields;
    row["company_guid"] = c;
    const PgCluster::Result r = PgCluster::shared().query(
        u"INSERT INTO ingest_rows (company_guid, tbl, key, row) VALUES ('%1', '%2', '%3', '%4')"_s.arg(
            company, qs(tbl), qs(key), qs(row.dump())));
    ASSERT_FALSE(r.failed) << r.error.toStdString();
  };
  const Json oneKind = Json::parse(R"([
      {"n": 1, "amount": -3, "voucher_guid": "V-2", "is_deleted": 1, "date": null},
      {"n": 2, "amount": 2.5, "voucher_guid": "V-1", "is_deleted": 0, "date": "20250401"}])");
  const Json mixed = Json::parse(R"([
      {"n": 1, "amount": 5, "voucher_guid": "V-3", "is_deleted": 0, "date": "20250402"},
      {"n": 2, "amount": "7.50", "voucher_guid": 12, "is_deleted": true, "date": 20250403}])");
  for (std::size_t i = 0; i < 2; ++i) {
    add("kept_one_kind", "k" + std::to_string(i), oneKind[i]);
    add("kept_mixed", "m" + std::to_string(i), mixed[i]);
  }
  for (const auto& [table, rows] : {std::pair{"kept_one_kind", oneKind}, std::pair{"kept_mixed", mixed}}) {
    const QString sql =
        u"SELECT n, amount, voucher_guid, is_deleted, date, company_guid FROM %1 WHERE company_guid = ? ORDER BY n"_s.arg(
            QLatin1StringView(table));
    Json expected = rows;
    for (Json& r : expected) {
      r["company_guid"] = c;
      if (r["is_deleted"].is_boolean()) r["is_deleted"] = r["is_deleted"].get<bool>() ? 1 : 0;  // as the device's copy
    }
    EXPECT_EQ(Json(run(db(company)->rawQuery(sql, Json::array({c})))), expected) << table;
  }
}

TEST_F(RemoteReadCloud, TheStoredRowsMayBeDroppedAndMadeAgainUnderTheReads) {
  int reads = 0;  // each read its own text, so that no answer the client saved serves it
  const auto count = [&] {
    const QString groups = u"SELECT count(*) AS n, %1 AS read FROM groups WHERE company_guid = ?"_s.arg(++reads);
    const std::vector<Json> rows = run(db(company)->rawQuery(groups, Json::array({company.toStdString()})));
    return rows.size() == 1 ? rows[0].value("n", Json()) : Json();
  };
  const Json before = count();
  ASSERT_TRUE(before.is_number() && before.get<std::int64_t>() > 0) << before.dump();
  // The reads' views must not hold the table: a plain drop goes through.
  const PgCluster::Result dropped = PgCluster::shared().query(u"DROP TABLE ingest_rows"_s);
  ASSERT_FALSE(dropped.failed) << dropped.error.toStdString();
  store = std::make_unique<cloud_standin::IngestStore>(PgCluster::shared().connection());
  routes.ingest->store = store.get();
  EXPECT_EQ(count(), Json(0));
  const sb::Books& books = smallBooks();
  run(service->syncGroupModels(TallyXmlParser::parseGroups(qs(tally_render::groups(books)), company), company));
  EXPECT_EQ(count(), before) << "the new table's rows are read";
}

// A completed sync leaves what the reader's first read needs: the rows vacuumed and counted, its indexes, and
// each table's fields with their kinds (the same as a look at every row finds). The first read after it then
// neither vacuums nor takes the rows apart; rows written after the sync are still shown as they are.
TEST_F(RemoteReadCloud, TheFirstReadAfterACompletedSyncFindsTheBooksReadyForIt) {
  PgCluster& pg = PgCluster::shared();
  const auto one = [&](const QString& sql) {
    const PgCluster::Result r = pg.query(sql);
    return r.failed || r.rows.empty() || !r.rows[0][0] ? u"(none: %1)"_s.arg(r.error) : *r.rows[0][0];
  };
  run(service->setCompanySyncProcess(company, u"complete"_s));
  EXPECT_EQ(one(u"SELECT count(*)::text FROM pg_indexes WHERE tablename = 'ingest_rows'"
                u" AND indexname IN ('ingest_rows_read_vouchers', 'ingest_rows_read_ledgers')"_s),
            u"2"_s);
  const QString scan = u"SELECT string_agg(f, ',' ORDER BY f) FROM (SELECT DISTINCT tbl || '.' || e.key || ':' || jsonb_typeof(e.value) AS f"
                       u" FROM ingest_rows, jsonb_each(row) e) x"_s;
  const QString kept = u"SELECT string_agg(tbl || '.' || key || ':' || kind, ',' ORDER BY tbl || '.' || key || ':' || kind)"
                       u" FROM ingest_row_fields WHERE rel = 'ingest_rows'::regclass"_s;
  EXPECT_EQ(one(kept), one(scan));
  const QString vacuums = u"SELECT pg_stat_get_vacuum_count('ingest_rows'::regclass)::text"_s;
  const QString before = one(vacuums);
  const std::string c = company.toStdString();
  const std::vector<Json> counted = run(db(company)->rawQuery(u"SELECT count(*) AS n FROM vouchers WHERE company_guid = ?"_s, Json::array({c})));
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0]["n"], Json(std::int64_t(smallBooks().vouchers.size())));
  EXPECT_EQ(one(vacuums), before) << "the first read after the sync vacuumed again";

  // A field first written after the sync: the reader looks at the rows again rather than at the sync's list.
  const PgCluster::Result added = pg.query(
      u"INSERT INTO ingest_rows (company_guid, tbl, key, row) VALUES ('%1', 'late_rows', 'x1', '{\"company_guid\": \"%1\", \"late\": 7}')"_s.arg(company));
  ASSERT_FALSE(added.failed) << added.error.toStdString();
  const std::vector<Json> late = run(db(company)->rawQuery(u"SELECT late FROM late_rows WHERE company_guid = ?"_s, Json::array({c})));
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0]["late"], Json(7));
}

TEST(ReadMarks, AreNumberedOutsideQuotesAndCommentsAndStatementsCounted) {
  struct Case {
    const char* sql;
    const char* numbered;
    int count;
    int statements;
  };
  const Case cases[] = {
      {"SELECT ? , ?", "SELECT $1 , $2", 2, 1},
      {"SELECT '?', \"?\" -- ?\n, ?", "SELECT '?', \"?\" \n, $1", 1, 1},
      {"SELECT /* ? */ 1;  ", "SELECT   1", 0, 1},
      {"SELECT 1; SELECT 2", "SELECT 1", 0, 2},
      {"SELECT 1; 'x'", "SELECT 1", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto n = cloud_standin::numberReadMarks(c.sql);
    if (c.statements == 1) {
      EXPECT_EQ(n.sql, c.numbered);
    }
    EXPECT_EQ(n.count, c.count);
    EXPECT_EQ(n.statements, c.statements);
  }
}

}  // namespace remote_read_standin_test
