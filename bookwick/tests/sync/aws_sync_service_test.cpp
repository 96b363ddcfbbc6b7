// The upload service over a scripted transport: schema assurance, parent keys on every child table, the
// order of a voucher batch, description stubs, companies with claims, and the access gate.
#include "core/log.h"
#include "services/workspaces/account_service.h"
#include "services/api/api_cache.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_access.h"
#include "services/tally/tally_xml_parser.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>

namespace aws_sync_service_test {

using namespace api_test;

// Runs the upload service with a real client over a transport that records each request and
// answers from scripted steps; once the steps are used up, requests succeed. Tests read the order
// of the uploads from `paths` and their content from `body`, and clear the recorded requests
// between phases so that positions count from zero again. The service remembers which companies
// have their schema, so `ensureSchema` leads only the first upload of a company and shifts the
// positions by one there. The last test leaves the transport aside and checks who may sync at all.
class AwsSyncTest : public ApiFixture {
 protected:
  AwsSyncTest() : client(makeClient(transport)), api(client.get()), service(&api) {}
  // `i` is the position since `sent` was last cleared; position 0 is the schema request when the
  // company is new to the service.
  Json body(qsizetype i) const { return Json::parse(transport->sent.at(i).body.toStdString()); }
  QStringList paths() const {
    QStringList out;
    for (const auto& r : transport->sent) out << r.url.path().mid(11);  // after "/v1/ingest/"
    return out;
  }
  // Each of the three is built on a pointer to the one before, so this order of declaration must
  // stay: it sets the order of construction and, reversed, of destruction.
  std::unique_ptr<ApiClient> client;
  IngestApi api;
  AwsSyncService service;
};

// Builds a voucher with the given number of lines, the ledger amounts being 10, 20, 30 and so on.
// No bills or batch allocations are added, so those child tables go up with no rows.
Voucher voucher(const QString& guid, int ledgerLines, int stockLines) {
  Voucher v;
  v.voucherGuid = guid;
  v.date = QStringLiteral("20240501");
  v.voucherType = QStringLiteral("Sales");
  for (int i = 0; i < ledgerLines; ++i) {
    LedgerEntry e;
    e.ledgerName = QStringLiteral("L%1").arg(i);
    e.amount = 10 * (i + 1);
    v.ledgerEntries << e;
  }
  for (int i = 0; i < stockLines; ++i) {
    InventoryEntry e;
    e.stockItemName = QStringLiteral("Item");
    v.inventoryEntries << e;
  }
  return v;
}

// A refusal that stands: a server failure (5xx) would be sent again first.
const Json kFail = Json{{"ok", false}, {"error", {{"code", "invalid_request"}, {"message", "no"}}}};

TEST_F(AwsSyncTest, SchemaIsAssuredOncePerCompanyAndAgainAfterAFailureADeleteOrAReset) {
  const Json row = Json::array({Json{{"voucher_guid", "v"}}});
  // The first request of the upload is the schema request, so this refusal meets it and the rows
  // are held back.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.viaApi(QStringLiteral("vouchers"), row, QStringLiteral("co"))), ApiException);
  EXPECT_EQ(paths(), QStringList{QStringLiteral("ensureSchema")});  // no row was sent

  // The failed attempt was not remembered, so this upload asks for the schema again. The one after
  // it does not, which makes four requests in all with the refused one.
  run(service.viaApi(QStringLiteral("vouchers"), row, QStringLiteral("co")));
  run(service.viaApi(QStringLiteral("vouchers"), row, QStringLiteral("co")));
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("ensureSchema"), QStringLiteral("ensureSchema"),
                                  QStringLiteral("vouchers"), QStringLiteral("vouchers")}));

  // Deleting or resetting the company's cloud data drops its schema there: the next upload asks again.
  transport->sent.clear();
  // Both the deletion and the reset must make the service forget the schema; otherwise the next
  // rows would go to a company whose tables are gone.
  run(service.deleteCompanyCloudData(QStringLiteral("co")));
  run(service.viaApi(QStringLiteral("vouchers"), row, QStringLiteral("co")));
  run(service.resetCompanyDataForFreshFullSync(QStringLiteral("co")));
  run(service.viaApi(QStringLiteral("vouchers"), row, QStringLiteral("co")));
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("ops/deleteCompanyData"), QStringLiteral("ensureSchema"),
                                  QStringLiteral("vouchers"), QStringLiteral("ops/resetCompanyData"),
                                  QStringLiteral("ensureSchema"), QStringLiteral("vouchers")}));

  transport->sent.clear();
  // An empty upload sends nothing, not even the schema request for a company the service has not
  // seen.
  run(service.viaApi(QStringLiteral("vouchers"), Json::array(), QStringLiteral("other")));
  EXPECT_TRUE(transport->sent.isEmpty());
}

TEST_F(AwsSyncTest, AVoucherBatchSendsChildTablesFirstEachWithTheBatchsVoucherKeys) {
  vlog::Capture log;
  // Two vouchers with three ledger lines each and no stock lines, and one user field on the first,
  // so that full and empty child tables occur in one batch.
  Voucher a = voucher(QStringLiteral("va"), 3, 0), b = voucher(QStringLiteral("vb"), 3, 0);
  a.udfValues << UdfValue{QStringLiteral("vouchers"), QStringLiteral("Colour"), QStringLiteral("Red"), 1, 0};
  run(service.syncVoucherModels({a, b}, QStringLiteral("co")));
  // The headers go last. If any upload before them fails, no header has reached the cloud without
  // its lines.
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("ensureSchema"), QStringLiteral("voucher_ledger_entries"),
                                  QStringLiteral("voucher_inventory_entries"),
                                  QStringLiteral("voucher_batch_allocations"), QStringLiteral("voucher_bill_allocations"),
                                  QStringLiteral("udf_values"), QStringLiteral("udf_descriptions"),
                                  QStringLiteral("vouchers")}));
  const Json keys{"va", "vb"};
  // Position 0 is the schema, 1 to 5 are the child tables, 6 the descriptions and 7 the headers.
  // Each child table names all vouchers of the batch, also those with no rows in it.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(body(i)["parentKeys"], keys) << paths()[i].toStdString();
  EXPECT_EQ(body(1)["rows"].size(), 6u);
  // No voucher has stock lines now: the request still names both, so the cloud drops their old lines.
  EXPECT_EQ(body(2)["rows"], Json::array());
  EXPECT_EQ(body(6)["rows"].size(), 2u);  // the field's stub and its value's, before the headers
  EXPECT_FALSE(body(7).contains("parentKeys"));
  EXPECT_EQ(body(7)["rows"].size(), 2u);
  // The log counts rows by table: two headers, 3 + 3 ledger lines and one user field.
  EXPECT_TRUE(log.contains(QStringLiteral("[cloud vouchers] counts: headers=2 ledger=6 inv=0 batch=0 bill=0 udf=1 ")));
  EXPECT_EQ(service.pendingUdfDescriptionCount(), 0);

  // A failed ledger upload sends nothing else of the batch.
  transport->sent.clear();
  // The schema is known by now, so the refusal meets the ledger lines, the first request of the
  // batch.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.syncVoucherModels({a}, QStringLiteral("co"))), ApiException);
  EXPECT_EQ(paths(), QStringList{QStringLiteral("voucher_ledger_entries")});
}

TEST_F(AwsSyncTest, MastersSendTheirChildTablesWithParentKeysAndEndWithForeignKeys) {
  Ledger l;
  l.guid = QStringLiteral("lg");
  l.name = QStringLiteral("Cash");
  run(service.syncLedgerModels({l}, QStringLiteral("co")));
  // Masters go the other way round from vouchers: the parent table first, then its children, and
  // the foreign keys once all of them are in.
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("ensureSchema"), QStringLiteral("ledgers"),
                                  QStringLiteral("ledger_contacts"), QStringLiteral("ledger_bill_allocations"),
                                  QStringLiteral("ledger_mailing_details"), QStringLiteral("ledger_gst_registrations"),
                                  QStringLiteral("ops/resolveForeignKeys")}));
  // Positions 0 and 1 are the schema and the ledgers themselves, so the child tables are 2 to 5.
  // The ledger has no details, yet its key goes with each of them.
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(body(i)["parentKeys"], (Json{"lg"}));

  transport->sent.clear();
  // One item has no guid. It comes first in the list, so the check also shows that leaving it out
  // does not stop the items after it.
  StockItem keep, blank;
  keep.guid = QStringLiteral("sg");
  blank.name = QStringLiteral("no guid");
  run(service.syncStockItemModels({blank, keep}, QStringLiteral("co")));
  // There is no schema request here, because the ledger upload above already assured it for the
  // same company.
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("stock_items"), QStringLiteral("stock_item_hsn_history"),
                                  QStringLiteral("stock_item_batch_allocation"), QStringLiteral("stock_item_gst_history"),
                                  QStringLiteral("ops/resolveForeignKeys")}));
  EXPECT_EQ(body(0)["rows"].size(), 1u);
  // The parent keys leave out the item without a guid as well, so no empty key goes up.
  EXPECT_EQ(body(1)["parentKeys"], (Json{"sg"}));

  transport->sent.clear();
  Unit u;
  u.unitGuid = QStringLiteral("ug");
  run(service.syncUnitModels({u}, QStringLiteral("co")));
  EXPECT_EQ(paths()[1], QStringLiteral("unit_uqc_history"));
  // A unit with no reporting code history still gets one row, with both fields empty, rather than
  // none.
  EXPECT_EQ(body(1)["rows"][0], (Json{{"company_guid", "co"}, {"unit_guid", "ug"}, {"applicable_from", ""},
                                      {"reporting_uqc", ""}}));

  transport->sent.clear();
  // An empty list ends early, before the child tables and before the foreign keys.
  run(service.syncGroupModels({}, QStringLiteral("co")));
  run(service.syncLedgerModels({}, QStringLiteral("co")));
  EXPECT_TRUE(transport->sent.isEmpty());

  // A failed contacts upload leaves the ledgers sent and stops before the rest and the foreign keys.
  transport->steps.push_back(ok(Json::object()));
  // The first scripted answer lets the ledgers through and this one refuses the contacts. Nothing
  // takes the ledgers back, so the two paths below are all that was sent.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.syncLedgerModels({l}, QStringLiteral("co"))), ApiException);
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("ledgers"), QStringLiteral("ledger_contacts")}));
}

TEST_F(AwsSyncTest, DescriptionStubsGoUpWithTheirValuesOncePerRunInRequestsOfFiveHundred) {
  Json rows = Json::array();
  // Two equal values and an empty one for the same field of the same voucher. The row added after
  // the loop has no field name, so it can give no stub.
  for (const char* value : {"Red", "Red", ""})
    rows.push_back(Json{{"company_guid", "co"}, {"parent_table", "vouchers"}, {"parent_guid", "v1"},
                        {"udf_name", "Colour"}, {"udf_value", value}, {"udf_index", 1}, {"value_seq", 0}});
  rows.push_back(Json{{"parent_table", "vouchers"}, {"parent_guid", "v1"}, {"udf_name", ""}, {"udf_value", "x"}});
  transport->steps.push_back(ok(Json::object()));
  // The first answer goes to the schema request, so this refusal meets the values. Stubs are
  // queued only after their values went up.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.syncUdfs(rows, QStringLiteral("co"))), ApiException);
  EXPECT_EQ(service.pendingUdfDescriptionCount(), 0);  // a failed upload queues nothing
  EXPECT_EQ(paths().filter(QStringLiteral("udf_descriptions")).size(), 0);

  transport->sent.clear();
  run(service.syncUdfs(rows, QStringLiteral("co")));
  ASSERT_EQ(paths(), (QStringList{QStringLiteral("udf_values"), QStringLiteral("udf_descriptions")}));
  // Four rows shrink to two stubs: one for the field, with an empty value, and one for "Red". The
  // second "Red" is a duplicate, the empty value is the field's own stub, and the nameless row is
  // skipped.
  EXPECT_EQ(body(1)["rows"], (Json{{{"company_guid", "co"}, {"parent_table", "vouchers"}, {"parent_guid", "v1"},
                                    {"udf_name", "Colour"}, {"udf_value", ""}},
                                   {{"company_guid", "co"}, {"parent_table", "vouchers"}, {"parent_guid", "v1"},
                                    {"udf_name", "Colour"}, {"udf_value", "Red"}}}));
  EXPECT_EQ(service.pendingUdfDescriptionCount(), 0);
  // The same values again in this run: their stubs were sent already.
  transport->sent.clear();
  run(service.syncUdfs(rows, QStringLiteral("co")));
  // Stubs already sent are remembered, so neither the repeated upload nor the explicit flush finds
  // anything to send.
  run(service.flushUdfDescriptions(QStringLiteral("co")));
  EXPECT_EQ(paths(), QStringList{QStringLiteral("udf_values")});
  // A new run sends them again.
  service.resetPendingUdfDescriptions();
  // The reset also clears the memory of what was sent, so the same rows bring their stubs along
  // again.
  transport->sent.clear();
  run(service.syncUdfs(rows, QStringLiteral("co")));
  EXPECT_EQ(paths(), (QStringList{QStringLiteral("udf_values"), QStringLiteral("udf_descriptions")}));

  // A failed description upload fails the values' upload and keeps the stubs for the end of the run.
  service.resetPendingUdfDescriptions();
  transport->steps.push_back(ok(Json::object()));
  // This time the values succeed and the refusal meets the descriptions.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.syncUdfs(rows, QStringLiteral("co"))), ApiException);
  // Both stubs, the field's and the one for "Red", stay queued for a later flush.
  EXPECT_EQ(service.pendingUdfDescriptionCount(), 2);

  service.resetPendingUdfDescriptions();
  Json many = Json::array();
  // Each row has a parent of its own and an empty value, so it gives exactly one stub. 1,001 stubs
  // in requests of 500 make 500 + 500 + 1, which is three requests.
  for (int i = 0; i < 1001; ++i)
    many.push_back(Json{{"parent_table", "vouchers"}, {"parent_guid", "v" + std::to_string(i)}, {"udf_name", "N"},
                        {"udf_value", ""}});
  transport->sent.clear();
  run(service.syncUdfs(many, QStringLiteral("co")));
  EXPECT_EQ(paths().filter(QStringLiteral("udf_descriptions")).size(), 3);
}

// A master reply's user fields as the sync's master steps send them (written as text by the masters' pass)
// against the rows its document gives, sent as values: the same requests, byte for byte, and the same
// description stubs. Enough rows for two requests, a ledger's rows at the cut.
TEST_F(AwsSyncTest, AMasterReplysUserFieldsGoUpAsTextInTheBytesTheirValuesWouldSend) {
  QByteArray reply = "<ENVELOPE><BODY><DATA><COLLECTION>";
  // The samples are the ones where text and values could be written differently: quotes, an XML
  // entity, a backslash, a tab and characters outside ASCII.
  const char* const values[] = {"KA 01", "Ravi \"&amp;\" Sons \\ 5", "\xe0\xa4\x97\xe0\xa4\xa3\xe0\xa5\x87\xe0\xa4\xb6",
                                "\xe2\x82\xb9 12,000", "tab\there", "x"};
  // 320 ledgers have one value each, the 160 odd ones a second, and the 64 whose number divides by
  // five a remark: 544 values, enough for more than one request.
  for (int i = 0; i < 320; ++i) {
    reply += "<LEDGER NAME=\"L" + QByteArray::number(i) + "\"><GUID>g-" + QByteArray::number(i) +
             (i % 7 == 0 ? "-\xe0\xa4\x97" : "") + "</GUID><PARENT>Sundry Debtors</PARENT>";
    reply += "<UDF:VEHICLENO.LIST DESC=\"`Vehicle No`\" INDEX=\"" + QByteArray::number(i % 3 + 1) + "\"><UDF:VEHICLENO>" +
             values[i % 6] + "</UDF:VEHICLENO>";
    // The second value makes the ledgers differ in their number of rows, so a cut at a fixed count
    // could fall inside one.
    if (i % 2) reply += QByteArray("<UDF:VEHICLENO>") + values[(i + 1) % 6] + "</UDF:VEHICLENO>";
    reply += "</UDF:VEHICLENO.LIST>";
    if (i % 5 == 0) reply += "<UDF:REMARKS.LIST><UDF:REMARKS>r " + QByteArray::number(i) + "</UDF:REMARKS></UDF:REMARKS.LIST>";
    reply += "</LEDGER>";
  }
  reply += "</COLLECTION></DATA></BODY></ENVELOPE>";
  const QString co = QStringLiteral("co-\u0917");

  // The first way: the reply is read into a document and each user field becomes a JSON value.
  const QList<Json> values_ = TallyXmlParser::parseEntityUdfs(TallyReply::read(reply, QStringLiteral("Ledgers")),
                                                              QStringLiteral("LEDGER"), QStringLiteral("ledgers"), co);
  Json asValues = Json::array();
  for (const Json& r : values_) asValues.push_back(r);
  // Without more rows than one request holds there would be no cut, and the checks on it at the
  // end would prove nothing.
  ASSERT_GT(asValues.size(), std::size_t(IngestApi::kMaxRows));
  // Each way gets a service of its own. A shared one would skip the schema and the stubs on the
  // second run, and the requests would differ for that reason alone.
  AwsSyncService before(&api);
  run(before.syncUdfs(std::move(asValues), co));
  // Keeps a copy, because the recorded requests are cleared before the second run.
  const QList<HttpRequest> sentBefore = transport->sent;

  // The second way: ledgers and user fields are read in one pass, and the fields arrive already
  // written as JSON text.
  auto read = TallyXmlParser::readLedgersAndUdfs(reply, QStringLiteral("Ledgers"), QStringLiteral("ledgers"), co, 1);
  ASSERT_FALSE(read.recordsFailed || read.udfsFailed);
  ASSERT_EQ(read.records.size(), 320);
  // Equal row counts are checked first, so that a lost row is reported as such and not as a
  // difference in bytes.
  ASSERT_EQ(read.udfs.size(), std::size_t(values_.size()));
  transport->sent.clear();
  AwsSyncService asText(&api);
  run(asText.syncUdfs(std::move(read.udfs), co));

  QStringList pathsBefore;
  for (const auto& r : sentBefore) pathsBefore << r.url.path().mid(11);
  // Stops the test unless both runs sent the same paths in the same order, which also keeps the
  // index in the comparison of the bodies within range.
  ASSERT_EQ(paths(), pathsBefore);
  ASSERT_EQ(paths().mid(0, 3), (QStringList{QStringLiteral("ensureSchema"), QStringLiteral("udf_values"),
                                            QStringLiteral("udf_values")}));
  EXPECT_EQ(paths().filter(QStringLiteral("udf_descriptions")).size(), 2);
  for (qsizetype i = 0; i < sentBefore.size(); ++i) EXPECT_EQ(transport->sent[i].body, sentBefore[i].body) << i;
  // The cut keeps a ledger's rows together: the first request ends where a ledger's rows end.
  const Json first = body(1)["rows"], second = body(2)["rows"];
  ASSERT_FALSE(first.empty() || second.empty());
  // The last row before the cut and the first one after it belong to different ledgers. The same
  // guid on both sides would mean a ledger was split.
  EXPECT_NE(first.back()["parent_guid"], second.front()["parent_guid"]);
}

// Rows sent as text queue the stubs their values would: rows of every shape, odd ones among them.
TEST_F(AwsSyncTest, RowsSentAsTextQueueTheStubsTheirValuesWould) {
  // The rows cover changed key order, missing keys, escapes, nulls, numbers, a boolean, an array,
  // and a nested object that has a `udf_name` of its own. A reader of the text must take only the
  // outer keys and treat odd types as the values' way does.
  const char* const rows[] = {
      R"({"company_guid":"co","parent_table":"ledgers","parent_guid":"g-1","udf_name":"Colour","udf_value":"Red","udf_index":1,"value_seq":0})",
      R"({"udf_value":"Blue","udf_name":"Colour","parent_guid":"g-1","parent_table":"ledgers"})",
      R"({"parent_table":"ledgers","parent_guid":"g-2","udf_name":"Tone \"\u0917\" \\ \ud83d\ude00","udf_value":""})",
      R"({"parent_table":null,"parent_guid":"g-3","udf_name":"N","udf_value":null})",
      R"({"parent_table":"ledgers","parent_guid":"g-4","udf_name":7,"udf_value":2.5})",
      R"({"parent_table":"ledgers","parent_guid":"g-5","udf_name":"B","udf_value":true,"x":{"udf_name":"inner"}})",
      R"({"parent_table":"ledgers","parent_guid":{"a":1},"udf_name":"O","udf_value":["v"]})",
      R"({"parent_table":"ledgers","parent_guid":"g-6","udf_name":"","udf_value":"skipped"})",
      R"({"parent_guid":"g-7","udf_value":"no name"})",
  };
  Json values = Json::array();
  JsonRows text;
  // Both forms come from the same source text, so any difference in the stubs comes from how the
  // service reads them.
  for (const char* r : rows) {
    values.push_back(Json::parse(r));
    text.text() += r;
    text.endRow();
  }
  // Two services, so that the stubs the first one has sent do not keep the second from sending its
  // own.
  AwsSyncService asValues(&api), asText(&api);
  run(asValues.syncUdfs(std::move(values), QStringLiteral("co")));
  const QList<HttpRequest> before = transport->sent;
  transport->sent.clear();
  run(asText.syncUdfs(std::move(text), QStringLiteral("co")));
  ASSERT_EQ(transport->sent.size(), before.size());
  ASSERT_EQ(paths().last(), QStringLiteral("udf_descriptions"));
  EXPECT_EQ(transport->sent.last().body, before.last().body);
  // `Colour` gives three stubs (the field, Red and Blue), the empty and the null value only their
  // field's, and the number, boolean and array rows two each: 3 + 1 + 1 + 2 + 2 + 2 = 11. The rows
  // with an empty or missing name give none.
  EXPECT_EQ(body(transport->sent.size() - 1)["rows"].size(), 11u);  // each field and each value once
}

TEST_F(AwsSyncTest, ClaimedCompaniesAreSkippedOtherFailuresStopTheLoop) {
  Company a, b, c;
  a.companyGuid = QStringLiteral("A");
  b.companyGuid = QStringLiteral("B");
  c.companyGuid = QStringLiteral("C");
  const Json claimed{{"ok", false},
                     {"error",
                      {{"code", "company_claimed"},
                       {"message", "claimed"},
                       {"details", {{"reason", "company_claimed"}, {"workspaceName", "Other"}, {"companyName", "A Ltd"}}}}}};
  // Only the first company is refused as claimed; with no further step the second upload succeeds.
  // The claim does not throw: it comes back in a map under the company's guid, and the loop goes
  // on.
  transport->steps.push_back(envelope(409, claimed));
  const auto refused = run(service.syncCompanyModels({a, b}, QStringLiteral("ws-1"), QStringLiteral("Mine"),
                                                     QStringLiteral("  Owner@Example.COM ")));
  ASSERT_EQ(refused.size(), 1u);
  const SyncFailure& f = refused.at(QStringLiteral("A"));
  EXPECT_EQ(f.code(), QStringLiteral("company_claimed"));
  EXPECT_EQ(f.detail(), QStringLiteral("company claimed by another workspace (HTTP 409 company_claimed): claimed"));
  ASSERT_TRUE(f.claim().has_value());
  EXPECT_EQ(f.claim()->workspaceName, QStringLiteral("Other"));
  ASSERT_EQ(transport->sent.size(), 2);
  const Json row = body(1)["company"];
  EXPECT_EQ(row["company_guid"], "B");
  // The address is trimmed and put in lower case before it goes into the row.
  EXPECT_EQ(row["user_id"], "owner@example.com");
  EXPECT_EQ(row["account_id"], "ws-1");
  // The JSON object keeps the order in which keys were added, so this checks that the account is
  // appended last. Sorted by name it would come before `user_id`.
  EXPECT_EQ(std::prev(row.end()).key(), "account_id");

  transport->sent.clear();
  transport->steps.push_back(ok(Json::object()));
  // The second company fails for a reason other than a claim. That throws at once, so two requests
  // were sent and the third company was never tried.
  transport->steps.push_back(envelope(400, kFail));
  EXPECT_THROW(run(service.syncCompanyModels({a, b, c}, QStringLiteral("ws-1"), QString(), std::nullopt)),
               ApiException);
  EXPECT_EQ(transport->sent.size(), 2);
  // With no address given the key is still there and holds null.
  EXPECT_EQ(body(0)["company"]["user_id"], nullptr);
}

TEST_F(AwsSyncTest, StockItemClosingsOnlyForTheNamedItems) {
  QList<StockItemClosingData> closings;
  // The numbers 2, 3 and 6 are the rate, the balance and the value, as the row below shows. "A"
  // appears twice but is not among the named items.
  for (const char* g : {"A", "B", "A"}) closings << StockItemClosingData{QString::fromLatin1(g), 2, 3, 6, "20250331"};
  // The named items are "B" and an empty guid, so one of the three closings is sent and the empty
  // name matches nothing.
  run(service.syncStockItemClosingModels({QStringLiteral("B"), QString()}, closings, QStringLiteral("co"), std::nullopt));
  ASSERT_EQ(paths(), (QStringList{QStringLiteral("ensureSchema"), QStringLiteral("ops/stockItemClosingBalance")}));
  EXPECT_EQ(body(1)["rows"], (Json{{{"company_guid", "co"}, {"stock_item_guid", "B"}, {"closing_balance", 3.0},
                                    {"closing_value", 6.0}, {"closing_rate", 2.0}, {"closing_date", "20250331"}}}));
  // Without dates to delete the key is left out of the request instead of being sent empty.
  EXPECT_FALSE(body(1).contains("deleteDates"));

  transport->sent.clear();
  // The other uploads stay silent when there are no rows, but this one still calls the cloud. The
  // schema is already known, so it is the only request.
  run(service.syncLedgerClosingBalances(Json::array(), QStringLiteral("co"), std::nullopt));
  ASSERT_EQ(transport->sent.size(), 1);  // sent even with no rows
  EXPECT_EQ(body(0), (Json{{"companyGuid", "co"}, {"rows", Json::array()}}));
}

TEST_F(AwsSyncTest, TheAccessGateFollowsTheSelectedRole) {
  AccountService::Deps deps;
  deps.cache = cache.get();
  // The server side answers with no accounts, so a workspace can only come from `selectAccount` or
  // from the cache.
  deps.rpc = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json{{"accounts", Json::array()}}; });
  deps.attachLegacyCompanies = [](QString) -> QCoro::Task<void> { co_return; };
  AccountService accounts(std::move(deps));

  EXPECT_EQ(run(SyncAccess::check(&accounts)), SyncGate::NoWorkspace);
  try {
    run(SyncAccess::requireSyncAccess(&accounts));
    // Reached only if the gate let the call through; without this line a missing exception would
    // go unnoticed.
    ADD_FAILURE() << "no workspace passed the gate";
  } catch (const SyncFailure& f) {
    EXPECT_EQ(f.code(), QStringLiteral("no_workspace_selected"));
    EXPECT_EQ(f.userMessage(), QStringLiteral("Choose a workspace first, then try again."));
  }

  // A workspace is now selected, so the answer changes from no workspace to no access: the role
  // decides, and a viewer may not sync.
  run(accounts.selectAccount(AccountMembership(QStringLiteral("ws-9"), QStringLiteral("Shop"), QString(),
                                               QStringLiteral("viewer"))));
  EXPECT_EQ(run(SyncAccess::check(&accounts)), SyncGate::NoAccess);
  try {
    run(SyncAccess::requireSyncAccess(&accounts));
    ADD_FAILURE() << "a viewer passed the gate";
  } catch (const SyncFailure& f) {
    EXPECT_EQ(f.code(), QStringLiteral("role_restricted"));
    EXPECT_EQ(f.detail(), QStringLiteral("sync_data denied for role viewer in ws-9"));
    // The user's sentence names the action and the workspace, while the detail above has the role
    // and the workspace id for the log.
    EXPECT_EQ(f.userMessage(), UserMessages::noAccess(QStringLiteral("pull data from Tally"), QStringLiteral("Shop")));
    EXPECT_EQ(f.text(), QStringLiteral("SyncFailure(role_restricted): sync_data denied for role viewer in ws-9"));
  }

  run(accounts.selectAccount(AccountMembership(QStringLiteral("ws-8"), QStringLiteral("Ops"), QString(),
                                               QStringLiteral("data_operator"))));
  EXPECT_EQ(run(SyncAccess::check(&accounts)), SyncGate::Allowed);
  // When the gate is open the call returns the selected membership, so the caller need not look it
  // up again.
  EXPECT_EQ(run(SyncAccess::requireSyncAccess(&accounts)).accountId, QStringLiteral("ws-8"));

  // A service with nothing selected in memory falls back to the stored selection.
  AccountService::Deps fresh;
  // The same cache as before, which still holds the choice of `ws-8`. Only the memory of the first
  // service is missing here.
  fresh.cache = cache.get();
  fresh.rpc = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json{{"accounts", Json::array()}}; });
  fresh.attachLegacyCompanies = [](QString) -> QCoro::Task<void> { co_return; };
  AccountService restarted(std::move(fresh));
  // Makes sure that nothing is selected in memory; otherwise the checks below would not show that
  // the stored selection was used.
  ASSERT_FALSE(restarted.selectedAccount().has_value());
  const auto cached = run(SyncAccess::resolve(&restarted));
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(cached->accountId, QStringLiteral("ws-8"));
  EXPECT_EQ(run(SyncAccess::check(&restarted)), SyncGate::Allowed);

  // The status 409 alone does not make a claim: with another code and another reason no claim is
  // read from the error.
  EXPECT_FALSE(companyClaimFailureFrom(ApiException(409, QStringLiteral("x"), QStringLiteral("m"),
                                                    Json{{"reason", "other"}}))
                   .has_value());
}

}  // namespace aws_sync_service_test
