// The stand-in's read-outs of what it downloaded, each checked against the documents it served: the
// register's filters, paging and summaries, its diagnostics, the export, month statistics, the supplier
// ranking, the credit position and the 2A-versus-2B comparison.
#include "gst_recon/gst_portal_collapse.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "bookwick/tests/gst_engine/standin_http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_engine_standin_readouts_test {

using namespace gst_engine_standin;
using gst_standin_test::call;

// get and post below send this secret with each request, and the constructor puts the same value
// in the Config, so the two sides have to change together.
const QByteArray kSecret = "readout-secret";

// One engine that downloaded everything of the small sample books, shared by the tests of this file.
struct Downloaded {
  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  QNetworkAccessManager nam;

  // Returns when the download has stopped running or the wait has run out, so the tests start from
  // data already fetched and start no download of their own. Checks here are EXPECT, not ASSERT,
  // because a fatal GoogleTest assertion returns from its function and cannot be used in a
  // constructor.
  Downloaded() {
    Config c;
    c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
    c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
    c.secret = kSecret;
    c.stepMs = 0;
    standin = std::make_unique<GstEngineStandin>(c);
    EXPECT_TRUE(standin->listen());
    // The company is saved before the start request, which names it by the same id.
    post("/companies", Json{{"companyId", "Acme"}, {"username", "u"}, {"password", "p"}});
    EXPECT_EQ(post("/returns/start", Json{{"companyId", "Acme"}, {"forms", "ALL"}, {"financialYears", "ALL"}, {"apiKey", "k"}})["started"], true);
    // An upper limit of 20 seconds, so a download that never reports its end cannot hang the
    // suite.
    QDeadlineTimer deadline(20000);
    while (get("/returns/progress?companyId=Acme")["running"] == true && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Parses without exceptions: a body that is not JSON becomes a discarded value instead of ending
  // the test with a throw. The HTTP status is put into the reply under "$status", and only for
  // objects, because indexing an array by a text key throws. Comparing a whole reply would
  // therefore see that extra key; the tests compare its parts.
  Json get(const QString& path) {
    const auto r = call(nam, "GET", standin->baseUrl() + path, kSecret);
    Json j = Json::parse(r.body.toStdString(), nullptr, false);
    if (j.is_object()) j["$status"] = r.status;
    return j;
  }
  Json get(const char* path) { return get(QString::fromUtf8(path)); }
  // Unlike get, this adds no "$status", so callers judge the outcome by fields of the body such as
  // "started" or "ok".
  Json post(const char* path, const Json& body) {
    const auto r = call(nam, "POST", standin->baseUrl() + QString::fromUtf8(path), kSecret, QByteArray::fromStdString(body.dump()));
    return Json::parse(r.body.toStdString(), nullptr, false);
  }
  // The query goes into the URL as given, so a caller has to percent-encode reserved characters
  // itself, as "pb%2F70" does for a slash.
  Json reg(const QString& query) {
    return get(QStringLiteral("/register?companyId=Acme&") + query);
  }
  // Passing filters replaces the whole default, it does not add to it: "source=2B" sends no fy,
  // docType or itc at all. The tests rely on a filter left out narrowing nothing. The limit of
  // 5000 has to stay above the number of sample rows, or the result would be just a first page.
  Json all(const QString& filters = QStringLiteral("fy=ALL&source=ALL&docType=ALL&itc=ALL")) {
    return reg(filters + QStringLiteral("&offset=0&limit=5000"));
  }
};

// The download is made once for the suite and all tests read the same engine. Tests that need
// other documents load them under a company id of their own ("Bench", "Odd"), so the Acme rows
// stay the same whatever order the tests run in.
class GstEngineStandinReadouts : public ::testing::Test {
 public:
  static void SetUpTestSuite() { shared = new Downloaded; }
  static void TearDownTestSuite() {
    delete shared;
    // Cleared so that no pointer to the deleted engine remains if the suite is set up again, as
    // with a repeated run.
    shared = nullptr;
  }
  static Downloaded* shared;
};
Downloaded* GstEngineStandinReadouts::shared = nullptr;

// Usable only between SetUpTestSuite and TearDownTestSuite; outside them the pointer is null. The
// same holds for planted, which calls it.
Downloaded& engine() { return *GstEngineStandinReadouts::shared; }

// Picks the cases of one kind from the portal's manifest, which is the expected answer the
// read-outs are held against. An unknown kind gives an empty list: a loop over it checks nothing,
// and value(0) on it gives a default-constructed case.
QList<PlantedCase> planted(const QString& kind) {
  QList<PlantedCase> out;
  for (const auto& c : engine().standin->portal().manifest)
    if (c.kind == kind) out << c;
  return out;
}

// Adds one field over the rows that keep accepts, or over all rows when no keep is given. A row
// without the field adds 0, while a field holding null would throw.
double sum(const Json& rows, const char* key, const std::function<bool(const Json&)>& keep = {}) {
  double s = 0;
  for (const Json& r : rows)
    if (!keep || keep(r)) s += r.value(key, 0.0);
  // Rounds to two decimals to drop binary drift: 0.1 + 0.2 adds up to 0.30000000000000004, which
  // becomes 30 hundredths and then 0.3.
  return std::round(s * 100) / 100;
}

// The unfiltered list is the yardstick here: the pages are compared with it, and the expected
// count of each filter is worked out from it.
TEST_F(GstEngineStandinReadouts, RegisterFiltersAndPagesOverWhatWasDownloaded) {
  Downloaded& e = engine();
  const Json full = e.all();
  ASSERT_EQ(full["$status"], 200) << full.dump();
  const size_t n = full["rows"].size();
  // More than 20 rows means that pages of 7 take at least three requests: 21 rows are read at
  // offsets 0, 7 and 14.
  ASSERT_GT(n, 20u);
  EXPECT_EQ(full["matched"], n);
  EXPECT_EQ(full["totalRecords"], n);
  EXPECT_EQ(full["financialYears"], (Json{"2023-24", "2024-25"}));

  // Pages of 7 put together give the whole list, in order; past the end there is nothing.
  Json pieces = Json::array();
  // The last page may be short. With 30 rows the offsets are 0, 7, 14, 21 and 28, and the last
  // page holds 2 rows.
  for (size_t offset = 0; offset < n; offset += 7) {
    const Json page = e.reg(QStringLiteral("fy=ALL&source=ALL&docType=ALL&itc=ALL&offset=%1&limit=7").arg(offset));
    EXPECT_EQ(page["offset"], offset);
    for (const Json& r : page["rows"]) pieces.push_back(r);
  }
  // JSON arrays compare element by element, so a row that is skipped, repeated or out of order
  // between pages fails here.
  EXPECT_EQ(pieces, full["rows"]);
  EXPECT_EQ(e.reg(QStringLiteral("fy=ALL&source=ALL&docType=ALL&itc=ALL&offset=%1&limit=7").arg(n))["rows"].size(), 0u);
  // A limit that is no number and a negative offset are refused, not quietly read as some default.
  EXPECT_EQ(e.reg(QStringLiteral("fy=ALL&offset=0&limit=abc"))["$status"], 400);
  EXPECT_EQ(e.reg(QStringLiteral("fy=ALL&offset=-1&limit=5"))["$status"], 400);

  struct Case {
    QString filters;
    std::function<bool(const Json&)> expected;
  };
  // The lambda of the supplier case holds this by reference, so it has to live as long as the
  // cases do.
  const QString gstin = planted(QStringLiteral("creditBarred")).value(0).supplierGstin;
  const Case cases[] = {
      {QStringLiteral("fy=2024-25"), [](const Json& d) { return d["financialYear"] == "2024-25"; }},
      {QStringLiteral("source=2A"), [](const Json& d) { return d["source"] == "2A"; }},
      {QStringLiteral("docType=CN"), [](const Json& d) { return d["docType"] == "CN"; }},
      {QStringLiteral("itc=N"), [](const Json& d) { return d["itcAvailable"] == "No"; }},
      // The register screen's own values.
      {QStringLiteral("itc=No"), [](const Json& d) { return d["itcAvailable"] == "No"; }},
      {QStringLiteral("itc=Yes"), [](const Json& d) { return d["itcAvailable"] != "No"; }},
      {QStringLiteral("search=pb%2F70"), [](const Json& d) { return json::textOf(d, "docNo").startsWith(u"PB/70"); }},
      {QStringLiteral("supplier=") + gstin, [&](const Json& d) { return json::textOf(d, "supplierGstin") == gstin; }},
      {QStringLiteral("fy=2023-24&source=2B&itc=Y"),
       [](const Json& d) { return d["financialYear"] == "2023-24" && d["source"] == "2B" && d["itcAvailable"] != "No"; }},
  };
  // Count and content are checked together: matched shows that no row is missing, the predicate
  // that no wrong row is listed. The search case sends "pb/70" and expects "PB/70", so letter case
  // must not matter.
  for (const Case& c : cases) {
    size_t want = 0;
    for (const Json& d : full["rows"]) want += c.expected(d) ? 1 : 0;
    const Json got = e.all(c.filters);
    // Without this, a filter that fits no sample row would pass with 0 equal to 0.
    EXPECT_GT(want, 0u) << c.filters.toStdString();
    EXPECT_EQ(got["matched"], want) << c.filters.toStdString();
    // totalRecords counts the company's rows before filtering, so it stays n whatever the filter.
    EXPECT_EQ(got["totalRecords"], n) << c.filters.toStdString();
    for (const Json& d : got["rows"]) EXPECT_TRUE(c.expected(d)) << c.filters.toStdString() << d.dump();
  }
}

TEST_F(GstEngineStandinReadouts, SummaryCountsOneCopyOfEachDocumentWhenBothReturnsAreChosen) {
  Downloaded& e = engine();
  // One return: no collapse, and the key is absent.
  const Json only2B = e.all(QStringLiteral("source=2B"));
  const Json& s2 = only2B["summary"];
  EXPECT_FALSE(s2.contains("collapsedDuplicates"));
  // A superseded document is left out of the totals and counted apart, so the expected figures are
  // taken over the remaining rows.
  auto standing = [](const Json& d) { return d["isSuperseded"] != true; };
  EXPECT_EQ(s2["total"]["count"], std::count_if(only2B["rows"].begin(), only2B["rows"].end(), standing));
  EXPECT_DOUBLE_EQ(s2["total"]["totalTax"].get<double>(), sum(only2B["rows"], "totalTax", standing));
  // Each planted amendment accounts for one superseded original and one amending document, so both
  // counts equal the number of planted cases.
  EXPECT_EQ(s2["superseded"], planted(QStringLiteral("amendment")).size());
  EXPECT_EQ(s2["amendments"], planted(QStringLiteral("amendment")).size());

  // Both: the copies that share a collapse key are counted apart.
  const Json both = e.all();
  // Rows that are copies of one document share a collapse key, so the size of this set is the
  // number of distinct documents.
  QSet<QString> keys;
  for (const Json& d : both["rows"]) keys.insert(gst_recon::portalCollapseKey(gst_recon::GstDoc(d)));
  const Json& s = both["summary"];
  // Every row beyond the first of its key is a duplicate: 50 rows with 45 keys would give 5.
  EXPECT_EQ(s["collapsedDuplicates"], both["rows"].size() - size_t(keys.size()));
  EXPECT_GT(s["collapsedDuplicates"].get<int>(), 0);
  // Each distinct document is either in the total or superseded, never both. With 45 keys and 2
  // superseded, the total would be 43.
  EXPECT_EQ(s["total"]["count"].get<int>() + s["superseded"].get<int>(), keys.size());
  // No tax may get lost in the split: standing, collapsed and superseded amounts add up to the sum
  // over all rows, within a small rounding allowance.
  EXPECT_NEAR(s["total"]["totalTax"].get<double>() + s["collapsedDuplicatesTotal"]["totalTax"].get<double>() +
                  s["supersededTotal"]["totalTax"].get<double>(),
              sum(both["rows"], "totalTax"), 0.05);
  EXPECT_EQ(s["itcBlocked"], planted(QStringLiteral("creditBarred")).size());
  EXPECT_EQ(s["supplier3BNotFiled"], planted(QStringLiteral("supplier3BNotFiled")).size());

  const Json& diag = both["diagnostics"];
  const PlantedCase bad = planted(QStringLiteral("unreadableFile")).value(0);
  EXPECT_EQ(diag["unreadableFiles"], 1);
  // The list names a file by its financial year folder and file name, not by its full path.
  EXPECT_EQ(diag["unreadableFileList"], Json::array({json::toStd(financialYearOf(bad.period) + u'/' + bad.file)}));
  // Two years of twelve months with four files each make 96; one of the four is a GSTR2B, hence 24
  // below.
  EXPECT_EQ(diag["totalJsonFiles"], 2 * 12 * 4);
  EXPECT_EQ(diag["filesByForm"]["GSTR2B"], 24);
  EXPECT_EQ(diag["recipientGstins"].size(), 1u);
}

TEST_F(GstEngineStandinReadouts, MonthsSuppliersAndCreditAgreeWithTheRegister) {
  Downloaded& e = engine();
  const Json both = e.all();
  const Json months = e.get("/register/months?companyId=Acme")["months"];
  int docs = 0;
  double tax = 0;
  int blocked = 0;
  // The months have to use the same rules as the register summary, leaving out superseded
  // documents and second copies, or their sums would not meet its totals.
  for (const Json& m : months) {
    docs += m["documents"].get<int>();
    tax += m["totalTax"].get<double>();
    blocked += m["itcBlocked"].get<int>();
    // Tax at risk is a part of the month's tax; 0.005 allows for half a unit of the second
    // decimal.
    EXPECT_LE(m["taxAtRisk"].get<double>(), m["totalTax"].get<double>() + 0.005);
  }
  EXPECT_EQ(docs, both["summary"]["total"]["count"]);
  EXPECT_NEAR(tax, both["summary"]["total"]["totalTax"].get<double>(), 0.05);
  EXPECT_EQ(blocked, both["summary"]["itcBlocked"]);
  QString previous;
  for (const Json& m : months) {
    const QString period = json::textOf(m, "period");
    // The period is year, dash and two-digit month, so comparing text compares time. Strictly
    // greater also rules out a month listed twice.
    EXPECT_GT(period, previous);
    previous = period;
    EXPECT_EQ(period, QStringLiteral("%1-%2").arg(m["year"].get<int>()).arg(m["month"].get<int>(), 2, 10, QLatin1Char('0')));
    // financialYearOf takes the month first: "2024-04" is turned into "042024", which belongs to
    // 2024-25.
    EXPECT_EQ(json::textOf(m, "financialYear"), financialYearOf(period.mid(5) + period.left(4)));
  }

  const Json ranking = e.get("/register/suppliers?companyId=Acme&fy=ALL&limit=6&risky=1");
  // The count covers all suppliers of the register, untouched by the limit and the risky filter of
  // this request.
  EXPECT_EQ(ranking["totalSuppliers"], both["summary"]["suppliers"]);
  ASSERT_GT(ranking["suppliers"].size(), 0u);
  EXPECT_LE(ranking["suppliers"].size(), 6u);
  // Starts above any real amount, so the first supplier passes; after that equal amounts are
  // allowed but no rise.
  double last = 1e18;
  for (const Json& s : ranking["suppliers"]) {
    EXPECT_GT(s["taxAtRisk"].get<double>(), 0);
    EXPECT_LE(s["taxAtRisk"].get<double>(), last);
    last = s["taxAtRisk"].get<double>();
  }
  // Asked again with a high limit, because a barred supplier may rank below the first six.
  const Json everyRisky = e.get("/register/suppliers?companyId=Acme&fy=ALL&limit=500&risky=1");
  for (const auto& c : planted(QStringLiteral("creditBarred"))) {
    bool listed = false;
    for (const Json& s : everyRisky["suppliers"])
      listed = listed || json::textOf(s, "supplierGstin") == c.supplierGstin;
    EXPECT_TRUE(listed) << c.supplierGstin.toStdString();
  }

  const Json years = e.get("/itc/position?companyId=Acme")["years"];
  ASSERT_EQ(years.size(), 2u);
  for (const Json& y : years) {
    const QString fy = json::textOf(y, "financialYear");
    // The available credit of a year is the tax of its 2B documents whose credit is not marked
    // "No", without the superseded ones.
    const Json b = e.all(QStringLiteral("fy=%1&source=2B&itc=Y").arg(fy));
    EXPECT_NEAR(y["available"].get<double>(), sum(b["rows"], "totalTax", [](const Json& d) { return d["isSuperseded"] != true; }), 0.05);
    EXPECT_EQ(y["comparable"], y["availableMonths"] == 12 && y["claimedMonths"] == 12);
    EXPECT_TRUE(y.contains("claimed"));
  }
  // The last month's own 3B was never filed.
  EXPECT_EQ(years[1]["claimedMonths"], 11);
  // With 11 claimed months the year is never comparable, and the reason depends on the other side:
  // a gap in the 2B months is named first, and "partial3b" only when all twelve are there.
  EXPECT_EQ(years[1]["notComparableReason"], years[1]["availableMonths"] == 12 ? "partial3b" : "partial2b");
}

TEST_F(GstEngineStandinReadouts, TwoAVersusTwoBFindsThePlantedDifferences) {
  Downloaded& e = engine();
  Json all = Json::array();
  // The comparison is asked for year by year and the rows are joined, so statusOf can find a case
  // whichever year it falls in.
  for (const QString& fy : e.standin->portal().financialYears) {
    const Json reply = e.get(QStringLiteral("/recon/2a2b?companyId=Acme&fy=") + fy);
    for (const Json& r : reply["rows"]) all.push_back(r);
  }
  // Looks for number and supplier together, since two suppliers may use the same bill number.
  // "absent" is this test's own word for a case with no row.
  auto statusOf = [&](const PlantedCase& c) {
    for (const Json& r : all)
      if (json::textOf(r, "docNo") == c.docNo && json::textOf(r, "ctin") == c.supplierGstin) return json::textOf(r, "status");
    return QStringLiteral("absent");
  };
  for (const auto& c : planted(QStringLiteral("differs2A2B"))) {
    EXPECT_EQ(statusOf(c), u"MISMATCH");
    for (const Json& r : all) {
      if (json::textOf(r, "docNo") == c.docNo) {
        EXPECT_DOUBLE_EQ(r["diff"]["taxable"].get<double>(), -100.0);
      }
    }
  }
  for (const auto& c : planted(QStringLiteral("copies2A2B"))) EXPECT_EQ(statusOf(c), u"MATCHED");
  for (const auto& c : planted(QStringLiteral("billOfEntry"))) EXPECT_EQ(statusOf(c), u"ONLY_2B");
  // The manifest still lists the bills of the file that could not be read, so the expectation for
  // only2A depends on whether the case falls in that file's period.
  const PlantedCase bad = planted(QStringLiteral("unreadableFile")).value(0);
  for (const auto& c : planted(QStringLiteral("only2A")))
    EXPECT_EQ(statusOf(c), c.period == bad.period ? u"absent" : u"ONLY_2A") << "an unreadable 2A file hides its bills";

  const Json one = e.get("/recon/2a2b?companyId=Acme&fy=2024-25");
  int counted = 0;
  // Each row falls into exactly one status bucket, so the bucket counts add up to the number of
  // rows.
  for (const auto& [status, bucket] : one["summary"]["byStatus"].items()) counted += bucket["count"].get<int>();
  EXPECT_EQ(counted, one["rows"].size());
  EXPECT_EQ(one["summary"]["total"]["count"], one["rows"].size());
  EXPECT_EQ(one["unreadableFiles"], 1);
}

TEST_F(GstEngineStandinReadouts, ExportWritesEveryDocumentToAFile) {
  Downloaded& e = engine();
  const Json r = e.post("/register/export", Json{{"companyId", "Acme"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  QFile f(json::textOf(r, "folder") + QStringLiteral("/purchase_register.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Splitting on the bare line break gives the right count only while no field contains one. Three
  // documents make four line breaks and five pieces.
  const QList<QByteArray> lines = f.readAll().split('\n');
  EXPECT_EQ(r["total"], e.all()["rows"].size());
  EXPECT_EQ(lines.size(), r["total"].get<size_t>() + 2);  // the header, and the empty text after the last line break
  // The text has to start at the very first byte, so a byte order mark in front of it would fail
  // too.
  EXPECT_TRUE(lines[0].startsWith("Source,Period,Supplier GSTIN"));
}

TEST_F(GstEngineStandinReadouts, ABenchYearIsServedWholeInPages) {
  // 60,000 documents put in place as if downloaded, read in pages of 2,000.
  Downloaded& e = engine();
  std::vector<Json> docs;
  const Json sample = e.all()["rows"];
  // Sample rows are reused in turn, and each copy gets its own number, B-0 to B-59999, so that a
  // row can be recognised across pages.
  for (int i = 0; i < 60000; ++i) {
    Json d = sample[size_t(i) % sample.size()];
    d["docNo"] = json::toStd(QStringLiteral("B-%1").arg(i));
    docs.push_back(std::move(d));
  }
  e.post("/companies", Json{{"companyId", "Bench"}, {"username", "u"}, {"password", "p"}});
  e.standin->loadDocuments(QStringLiteral("Bench"), std::move(docs));
  QSet<QString> seen;
  for (int offset = 0; offset < 60000; offset += 2000) {
    const Json page = e.get(QStringLiteral("/register?companyId=Bench&fy=ALL&source=ALL&docType=ALL&itc=ALL&offset=%1&limit=2000").arg(offset));
    EXPECT_EQ(page["rows"].size(), 2000u);
    for (const Json& d : page["rows"]) seen.insert(json::textOf(d, "docNo"));
  }
  // Thirty pages of 2,000 rows hold 60,000 rows; as many different numbers means none came twice
  // and none was left out.
  EXPECT_EQ(seen.size(), 60000);
}

TEST_F(GstEngineStandinReadouts, TwoAVersusTwoBPassesOnAStatusADocumentNames) {
  Downloaded& e = engine();
  Json named = e.all()["rows"][0];
  named["standinStatus"] = "PENDING_REVIEW";
  // Set outright, so the result does not depend on whether the first sample row happens to be
  // superseded.
  named["isSuperseded"] = false;
  e.post("/companies", Json{{"companyId", "Odd"}, {"username", "u"}, {"password", "p"}});
  e.standin->loadDocuments(QStringLiteral("Odd"), {named});
  const Json reply = e.get("/recon/2a2b?companyId=Odd&fy=ALL");
  ASSERT_EQ(reply["rows"].size(), 1u) << reply.dump();
  EXPECT_EQ(reply["rows"][0]["status"], "PENDING_REVIEW");
  // The summary has to open a bucket for a status outside the usual ones, not drop the row or
  // count it under another.
  EXPECT_EQ(reply["summary"]["byStatus"]["PENDING_REVIEW"]["count"], 1);
}

}  // namespace gst_engine_standin_readouts_test
