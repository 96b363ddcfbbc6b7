// The GST engine stand-in as the app's client meets it: the per-launch secret, the companies file, the
// request log and the faults it serves on demand.
#include "standins/gst_engine/gst_engine_standin.h"
#include "bookwick/tests/gst_engine/standin_http.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_engine_standin_test {

using namespace gst_engine_standin;
using gst_standin_test::call;
using gst_standin_test::Reply;

const QByteArray kSecret = "launch-secret-7f3a";

struct Engine {
  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  QNetworkAccessManager nam;

  explicit Engine(Config c = {}) {
    c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
    c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
    c.credPath = dir.filePath(QStringLiteral("gst/sandbox.cred"));
    if (c.secret.isEmpty()) c.secret = kSecret;
    standin = std::make_unique<GstEngineStandin>(c);
    EXPECT_TRUE(standin->listen());
  }
  Reply get(const QString& path, const QByteArray& secret = kSecret) {
    return call(nam, "GET", standin->baseUrl() + path, secret);
  }
  // The body is sent as the JSON library writes it, and always with the right secret; only get
  // lets a test send another one.
  Reply post(const QString& path, const Json& body) {
    return call(nam, "POST", standin->baseUrl() + path, kSecret, QByteArray::fromStdString(body.dump()));
  }
  // The id in the path must already be percent-encoded, and the HTTP client may tidy dot segments
  // before sending.
  Reply del(const QString& path) { return call(nam, "DELETE", standin->baseUrl() + path, kSecret); }
};

// A body that is not JSON gives a discarded value and no exception.
Json bodyOf(const Reply& r) { return Json::parse(r.body.toStdString(), nullptr, false); }

TEST(GstEngineStandinBasics, RefusesEveryRequestWithoutTheLaunchSecret) {
  Engine e;
  // Besides no secret and a wrong one, this tries one byte too many and one too few, which a
  // comparison of only the common beginning would let through.
  for (const QByteArray& secret : {QByteArray(), QByteArray("wrong"), kSecret + "x", kSecret.left(kSecret.size() - 1)}) {
    const Reply r = e.get(QStringLiteral("/health"), secret);
    EXPECT_EQ(r.status, 401) << secret.constData();
    EXPECT_EQ(r.body, R"({"ok":false,"error":"Unauthorized"})");
  }
  EXPECT_EQ(e.get(QStringLiteral("/health")).status, 200);
  // Refused requests are logged as well: four refused and one accepted make five.
  EXPECT_EQ(e.standin->requests().size(), 5);
  // A stand-in started without a secret takes no request at all.
  Config open;
  open.secret = QByteArray();
  GstEngineStandin none(open);
  ASSERT_TRUE(none.listen());
  EXPECT_EQ(call(e.nam, "GET", none.baseUrl() + QStringLiteral("/health"), QByteArray("")).status, 401);
}

TEST(GstEngineStandinBasics, AnEditWithBlankSignInKeepsTheStoredOneAndACodeCompanyKeepsNoPassword) {
  Engine e;
  ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", "Acme"}, {"username", "acme01"},
                                                      {"password", "pw"}, {"authMode", "portal"}}).status, 200);
  ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", "Acme"}, {"username", ""}, {"password", ""},
                                                      {"authMode", "portal"}, {"keepSaved", true}}).status, 200);
  // The listing shows a stored sign-in only as two flags, so these are what tells whether the edit
  // kept it. The company is still the first entry because saving a known id changes it and adds no
  // second one.
  Json acme = bodyOf(e.get(QStringLiteral("/companies")))["companies"][0];
  EXPECT_EQ(acme["hasUsername"], true);
  EXPECT_EQ(acme["hasPassword"], true);
  ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", "Acme"}, {"gstin", "27AAPFU0939F1ZV"},
                                                      {"username", "acme01"}, {"password", "pw"},
                                                      {"authMode", "otp"}, {"keepSaved", true}}).status, 200);
  acme = bodyOf(e.get(QStringLiteral("/companies")))["companies"][0];
  EXPECT_EQ(acme["authMode"], "otp");
  // The change to otp drops the password saved earlier and ignores the one sent with it, even
  // though keepSaved is set.
  EXPECT_EQ(acme["hasPassword"], false);
}

TEST(GstEngineStandinBasics, CompaniesAreKeptInTheFileWithoutTheirPasswords) {
  Engine e;
  // Asked before anything is saved, when the new temporary folder holds no companies file yet:
  // that is an empty list, not an error.
  EXPECT_EQ(bodyOf(e.get(QStringLiteral("/companies"))), (Json{{"ok", true}, {"companies", Json::array()}}));
  Reply r = e.post(QStringLiteral("/companies"), Json{{"companyId", "Acme Traders"}, {"gstin", "27AAPFU0939F1ZV"},
                                                      {"username", "acme01"}, {"password", "pa55-w0rd!"},
                                                      {"authMode", "portal"}});
  ASSERT_EQ(r.status, 200) << r.body.constData();
  r = e.post(QStringLiteral("/companies"),
             Json{{"companyId", "Otp Co"}, {"gstin", "29AAGCB7383J1Z4"}, {"username", ""}, {"password", ""},
                  {"authMode", "otp"}});
  ASSERT_EQ(r.status, 200) << r.body.constData();
  const Json listed = bodyOf(e.get(QStringLiteral("/companies")));
  ASSERT_EQ(listed["companies"].size(), 2u);
  // The whole object is compared, so any further key in the listing, a password among them, would
  // fail here.
  EXPECT_EQ(listed["companies"][0],
            (Json{{"id", "Acme Traders"}, {"gstin", "27AAPFU0939F1ZV"}, {"authMode", "portal"}, {"configured", true},
                  {"hasUsername", true}, {"hasPassword", true}}));
  EXPECT_EQ(listed["companies"][1]["authMode"], "otp");

  // Reads the file from disk directly, since the listing could hide what is stored there.
  QFile f(e.standin->config().companiesPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray file = f.readAll();
  EXPECT_TRUE(file.contains("Acme Traders"));
  EXPECT_FALSE(file.contains("pa55-w0rd!"));
  // What it received stays readable in the request log.
  EXPECT_TRUE(e.standin->requests()[1].body.contains("pa55-w0rd!"));

  // A second engine over the same file lists the same companies.
  Config again = e.standin->config();
  again.port = 0;
  GstEngineStandin second(again);
  ASSERT_TRUE(second.listen());
  const Reply fromSecond = call(e.nam, "GET", second.baseUrl() + QStringLiteral("/companies"), kSecret);
  // The entries include the hasUsername and hasPassword flags, so these too have to survive into a
  // second engine, though the password's text is not in the companies file.
  EXPECT_EQ(bodyOf(fromSecond)["companies"], listed["companies"]);

  // Refusals keep the file as it was.
  for (const Json& bad : {Json{{"companyId", ""}}, Json{{"companyId", "X"}, {"gstin", "27AAPFU0939F1Z"}},
                          Json{{"companyId", "Y"}, {"authMode", "otp"}}}) {
    const Reply refused = e.post(QStringLiteral("/companies"), bad);
    EXPECT_EQ(refused.status, 400) << bad.dump();
    EXPECT_EQ(bodyOf(refused)["ok"], false);
  }
  EXPECT_EQ(bodyOf(e.get(QStringLiteral("/companies")))["companies"].size(), 2u);
}

TEST(GstEngineStandinBasics, DeletingACompanyRemovesOnlyItsOwnFolder) {
  Engine e;
  // The first two ids are accepted as names, but taken as folder names ".." would mean the parent
  // of the download folder and "a/b" a folder inside another. Deleting them must not reach that
  // far.
  for (const char* id : {"..", "a/b", "Acme"})
    ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", id}, {"username", "u"}, {"password", "p"}}).status, 200);
  const QString downloads = e.standin->config().downloadDir;
  // A file the engine keeps beside the company folders, and one inside Acme's.
  QDir().mkpath(downloads + QStringLiteral("/Acme/2024-25"));
  QFile(downloads + QStringLiteral("/Acme/2024-25/GSTR2B_042024.json")).open(QIODevice::WriteOnly);
  QFile(downloads + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);

  // Sent as written: an HTTP client would tidy the dots away.
  const QByteArray dots = gst_standin_test::raw(
      e.standin->port(), "DELETE /companies/%2E%2E HTTP/1.1\r\nHost: x\r\nX-Velmora-Engine-Secret: " + kSecret + "\r\n\r\n");
  EXPECT_TRUE(dots.startsWith("HTTP/1.1 200")) << dots.constData();
  // Deleting ".." succeeds as a company but reports 0 files, so nothing outside its own folder was
  // touched.
  EXPECT_TRUE(dots.contains(R"("deleted":{"companyId":"..","files":0})")) << dots.constData();
  Reply r;
  EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/keep.txt")));
  // "%2F" keeps the slash inside one path segment, so the id arrives as "a/b"; a plain slash makes
  // two segments and is refused at the end of this test.
  r = e.del(QStringLiteral("/companies/a%2Fb"));
  EXPECT_EQ(r.status, 200) << r.body.constData();
  r = e.del(QStringLiteral("/companies/Acme"));
  // The single file lies one level down, in the year folder, so the count has to go through
  // subfolders.
  EXPECT_EQ(bodyOf(r)["deleted"]["files"], 1);
  EXPECT_FALSE(QDir(downloads + QStringLiteral("/Acme")).exists());
  EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/keep.txt")));
  // Three companies were saved and three deleted, the oddly named ones included.
  EXPECT_EQ(bodyOf(e.get(QStringLiteral("/companies")))["companies"].size(), 0u);
  // An unknown company, and an id split over two segments, are refused.
  EXPECT_EQ(e.del(QStringLiteral("/companies/Acme")).status, 404);
  EXPECT_EQ(e.del(QStringLiteral("/companies/a/b")).status, 404);
}

TEST(GstEngineStandinBasics, ServesEachFaultOnceThenAnswersNormally) {
  Engine e;
  // One fault with the status and exact body the client should receive.
  struct Case {
    const char* name;
    Fault fault;
    int status;
    QByteArray body;  // empty: not checked

  };
  const Case cases[] = {
      {"ok:false under 200", {Fault::OkFalse, 200, QStringLiteral("Log in to the GST portal first.")}, 200,
       R"({"ok":false,"error":"Log in to the GST portal first."})"},
      {"ok:false under 500", {Fault::OkFalse, 500, QStringLiteral("boom")}, 500, R"({"ok":false,"error":"boom"})"},
      {"502 HTML", {Fault::Html502}, 502, {}},
      {"a list body", {Fault::ListBody}, 200, R"([{"ok":true}])"},
      {"no ok", {Fault::NoOk}, 200, R"({"companies":[]})"},
      {"a body of the test's own", {Fault::Body, 200, QStringLiteral(R"({"ok":true,"matched":2.5})")}, 200,
       R"({"ok":true,"matched":2.5})"},
  };
  for (const Case& c : cases) {
    // A queued fault is used up by the next request that fits its path, which is why the second
    // GET of each round gets the normal reply.
    e.standin->queueFault(QStringLiteral("/companies"), c.fault);
    const Reply r = e.get(QStringLiteral("/companies"));
    EXPECT_EQ(r.status, c.status) << c.name;
    // Where no body is given, only the opening "<html>" is checked; otherwise the full text is
    // compared just below.
    EXPECT_EQ(r.body.left(6), c.body.isEmpty() ? QByteArray("<html>") : c.body.left(6)) << c.name;
    if (!c.body.isEmpty()) {
      EXPECT_EQ(r.body, c.body) << c.name;
    }
    // The unchanged empty list also shows that the fault left the stored companies alone.
    EXPECT_EQ(e.get(QStringLiteral("/companies")).body, R"({"ok":true,"companies":[]})") << c.name << " then";
  }
  // Drop: the connection closes with nothing sent (over a plain socket: an HTTP client would send a GET again).
  e.standin->queueFault(QStringLiteral("/companies"), {Fault::Drop});
  EXPECT_EQ(gst_standin_test::raw(e.standin->port(),
                                  "GET /companies HTTP/1.1\r\nHost: x\r\nX-Velmora-Engine-Secret: " + kSecret + "\r\n\r\n"),
            QByteArray());
  // Slow: the normal reply after the delay; stall: nothing at all.
  e.standin->queueFault(QStringLiteral("/health"), {Fault::Slow, 200, {}, 400});
  // The client gives up after 150 ms, well before the delay of 400 ms is over, so it sees a
  // timeout.
  EXPECT_TRUE(call(e.nam, "GET", e.standin->baseUrl() + QStringLiteral("/health"), kSecret, {}, 150).timedOut);
  e.standin->queueFault(QStringLiteral("/health"), {Fault::Slow, 200, {}, 100});
  // Here the delay of 100 ms fits within the limit of 3000 ms, and the ordinary reply comes
  // through.
  EXPECT_EQ(call(e.nam, "GET", e.standin->baseUrl() + QStringLiteral("/health"), kSecret, {}, 3000).status, 200);
  // "*" fits a request for any path. A stalled request is never answered, so only the client's
  // limit of 500 ms ends the wait.
  e.standin->queueFault(QStringLiteral("*"), {Fault::Stall});
  EXPECT_TRUE(call(e.nam, "GET", e.standin->baseUrl() + QStringLiteral("/health"), kSecret, {}, 500).timedOut);
  // An older engine's DELETE.
  ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", "Acme"}, {"username", "u"}, {"password", "p"}}).status, 200);
  // The queued path "/companies/" also catches "/companies/Acme", so it works as a beginning and
  // need not be the full path.
  e.standin->queueFault(QStringLiteral("/companies/"), {Fault::RouteNotFound});
  const Reply old = e.del(QStringLiteral("/companies/Acme"));
  EXPECT_EQ(old.status, 404);
  // An unknown company also gives 404, so the error text is what tells a missing route from a
  // missing company.
  EXPECT_EQ(bodyOf(old)["error"], "Route not found: DELETE /companies/Acme");
  // The faulty reply deleted nothing: the company is still there, and the same request now
  // succeeds.
  EXPECT_EQ(e.del(QStringLiteral("/companies/Acme")).status, 200);
}

}  // namespace gst_engine_standin_test
