// The stand-in's sign-in and download flows as the hub drives them, and its read-outs of what was
// downloaded.
#include "standins/gst_engine/gst_engine_standin.h"
#include "bookwick/tests/gst_engine/standin_http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gst_engine_standin_flows_test {

using namespace gst_engine_standin;
using gst_standin_test::call;
using gst_standin_test::Reply;

const QByteArray kSecret = "flow-secret";

struct Engine {
  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  QNetworkAccessManager nam;
  qint64 now = 1'750'000'000'000;

  Engine() {
    Config c;
    c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
    c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
    c.credPath = dir.filePath(QStringLiteral("gst/sandbox.cred"));
    c.secret = kSecret;
    c.stepMs = 1;
    standin = std::make_unique<GstEngineStandin>(c);
    standin->setClock([this] { return now; });
    EXPECT_TRUE(standin->listen());
  }
  Json get(const QString& path) { return parse(call(nam, "GET", standin->baseUrl() + path, kSecret)); }
  Json post(const QString& path, const Json& body) {
    return parse(call(nam, "POST", standin->baseUrl() + path, kSecret, QByteArray::fromStdString(body.dump())));
  }
  static Json parse(const Reply& r) {
    Json j = Json::parse(r.body.toStdString(), nullptr, false);
    if (j.is_object()) j["$status"] = r.status;
    return j;
  }
  void addPortal(const char* id) {
    ASSERT_EQ(post(QStringLiteral("/companies"), Json{{"companyId", id}, {"gstin", "27VNEFP6656H1ZL"}, {"username", "acme"},
                                                      {"password", "secret-pw"}, {"authMode", "portal"}})["ok"], true);
  }
  Json progress(const QString& id) { return get(QStringLiteral("/returns/progress?companyId=") + id); }
  // Polls as the progress dialog does until the download stops (or `until` holds).
  Json waitStopped(const QString& id, const std::function<bool(const Json&)>& until = {}) {
    QDeadlineTimer deadline(10000);
    Json p;
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      p = progress(id);
      if (p["running"] == false || (until && until(p))) return p;
    } while (!deadline.hasExpired());
    ADD_FAILURE() << "download never stopped: " << p.dump();
    return p;
  }
};

TEST(GstEngineStandinFlows, PictureCodeRefusedThenAccepted) {
  Engine e;
  e.addPortal("Acme");
  const Json start{{"companyId", "Acme"}, {"forms", {"GSTR2B"}}, {"financialYears", {"2023-24"}}, {"periods", {"042023"}}};
  Json r = e.post(QStringLiteral("/returns/start"), start);
  EXPECT_EQ(r["started"], false);
  EXPECT_EQ(r["needsCaptcha"], true);
  // The picture is a PNG.
  const QString url = json::textOf(r, "dataUrl");
  ASSERT_TRUE(url.startsWith(u"data:image/png;base64,"));
  const QImage picture = QImage::fromData(QByteArray::fromBase64(url.section(QLatin1Char(','), 1).toLatin1()), "PNG");
  EXPECT_FALSE(picture.isNull());
  const QString first = e.standin->captchaCode(QStringLiteral("Acme"));
  ASSERT_EQ(first.size(), 6);

  // A wrong code is refused with the portal's sentence and spends the picture.
  r = e.post(QStringLiteral("/submit-captcha"), Json{{"companyId", "Acme"}, {"captcha", "000000x"}});
  EXPECT_EQ(r["ok"], false);
  EXPECT_TRUE(json::textOf(r, "error").startsWith(u"The code was read incorrectly."));
  const QString second = e.standin->captchaCode(QStringLiteral("Acme"));
  ASSERT_EQ(second.size(), 6);
  r = e.post(QStringLiteral("/submit-captcha"), Json{{"companyId", "Acme"}, {"captcha", json::toStd(first)}});
  EXPECT_EQ(r["ok"], false) << "the first picture's code no longer counts";

  // Switched to answer a refusal: not signed in, and the picture is spent all the same.
  e.standin->setCaptchaRefusedAsAnswer(true);
  const QString shown = e.standin->captchaCode(QStringLiteral("Acme"));
  r = e.post(QStringLiteral("/submit-captcha"), Json{{"companyId", "Acme"}, {"captcha", "000000x"}});
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["loggedIn"], false);
  EXPECT_NE(e.standin->captchaCode(QStringLiteral("Acme")), shown);
  e.standin->setCaptchaRefusedAsAnswer(false);

  r = e.post(QStringLiteral("/gst/captcha/refresh"), Json{{"companyId", "Acme"}});
  EXPECT_EQ(r["alreadyLoggedIn"], false);
  r = e.post(QStringLiteral("/submit-captcha"), Json{{"companyId", "Acme"}, {"captcha", json::toStd(e.standin->captchaCode(QStringLiteral("Acme")))}});
  EXPECT_EQ(r["loggedIn"], true) << r.dump();
  r = e.post(QStringLiteral("/returns/start"), start);
  EXPECT_EQ(r["started"], true) << r.dump();
  EXPECT_EQ(e.waitStopped(QStringLiteral("Acme"))["state"], "done");

  // A captcha-solver key signs a company in without a picture; the key never reaches a file.
  e.addPortal("Solo");
  Json withKey = start;
  withKey["companyId"] = "Solo";
  withKey["apiKey"] = "solver-key-123";
  r = e.post(QStringLiteral("/returns/start"), withKey);
  EXPECT_EQ(r["started"], true) << r.dump();
  e.waitStopped(QStringLiteral("Solo"));
  for (QDirIterator it(e.dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("solver-key-123") || bytes.contains("secret-pw")) << f.fileName().toStdString();
  }
}

TEST(GstEngineStandinFlows, OneTimeCodeRequestedVerifiedAndExpired) {
  Engine e;
  ASSERT_EQ(e.post(QStringLiteral("/companies"), Json{{"companyId", "Otp Co"}, {"gstin", "27VNEFP6656H1ZL"}, {"username", ""},
                                                      {"password", ""}, {"authMode", "otp"}})["ok"], true);
  const QString id = QStringLiteral("Otp%20Co");
  // No provider key yet.
  Json r = e.post(QStringLiteral("/gsp/otp"), Json{{"companyId", "Otp Co"}});
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["error"], "GSP API key not configured");
  EXPECT_EQ(e.post(QStringLiteral("/gsp/credentials"), Json{{"apiKey", "k-1"}, {"apiSecret", ""}})["error"],
            "Both the key and the secret are required.");
  r = e.post(QStringLiteral("/gsp/credentials"), Json{{"apiKey", "provider-key-9876"}, {"apiSecret", "provider-secret"}});
  EXPECT_EQ(r["configured"], true);
  EXPECT_EQ(r["hint"], "…9876");
  EXPECT_EQ(e.get(QStringLiteral("/gsp/credentials"))["hint"], "…9876");
  QFile cred(e.standin->config().credPath);
  ASSERT_TRUE(cred.open(QIODevice::ReadOnly));
  const QByteArray credFile = cred.readAll();
  EXPECT_FALSE(credFile.contains("provider-key") || credFile.contains("provider-secret")) << credFile.constData();

  const Json start{{"companyId", "Otp Co"}, {"forms", {"GSTR3B"}}, {"financialYears", {"2023-24"}}, {"periods", {"042023"}}};
  r = e.post(QStringLiteral("/returns/start"), start);
  EXPECT_EQ(r["needsOtp"], true);
  EXPECT_EQ(e.post(QStringLiteral("/gsp/otp/verify"), Json{{"companyId", "Otp Co"}, {"otp", "123456"}})["error"],
            "No code has been requested for this company.");
  r = e.post(QStringLiteral("/gsp/otp"), Json{{"companyId", "Otp Co"}});
  EXPECT_EQ(r["gstin"], "27VNEFP6656H1ZL");
  const QString code = e.standin->otpCode(QStringLiteral("Otp Co"));
  ASSERT_EQ(code.size(), 6);
  EXPECT_EQ(e.post(QStringLiteral("/gsp/otp/verify"), Json{{"companyId", "Otp Co"}, {"otp", "x"}})["error"],
            "Enter the code that was sent to the registered mobile.");
  e.standin->setOtpLifetimeMs(60'000);
  r = e.post(QStringLiteral("/gsp/otp/verify"), Json{{"companyId", "Otp Co"}, {"otp", json::toStd(code)}});
  EXPECT_EQ(r["active"], true);
  EXPECT_EQ(r["expiresAt"], e.now + 60'000);
  r = e.get(QStringLiteral("/gsp/session?companyId=Otp+Co"));
  EXPECT_EQ(r["active"], true) << "a plus sign in the query is a space";
  EXPECT_EQ(e.post(QStringLiteral("/returns/start"), start)["started"], true);
  e.waitStopped(QStringLiteral("Otp Co"));

  // On its clock the session runs out.
  e.now += 60'000;
  EXPECT_EQ(e.get(QStringLiteral("/gsp/session?companyId=") + id)["active"], false);
  Json again = start;
  again["periods"] = {"052023"};
  r = e.post(QStringLiteral("/returns/start"), again);
  EXPECT_EQ(r["needsOtp"], true);
  EXPECT_EQ(r["reason"], "This sign-in has expired. Ask for a new code.");

  // A second engine has the hint but never the key: it says so.
  Config c = e.standin->config();
  GstEngineStandin second(c);
  ASSERT_TRUE(second.listen());
  const Reply back = call(e.nam, "POST", second.baseUrl() + QStringLiteral("/gsp/otp"), kSecret, R"({"companyId":"Otp Co"})");
  EXPECT_EQ(Engine::parse(back)["error"], "The stored key could not be read back. Enter it again.");
}

TEST(GstEngineStandinFlows, DownloadFailsStallsLosesItsSessionResumesThenIsUpToDate) {
  Engine e;
  e.addPortal("Acme");
  const Json start{{"companyId", "Acme"}, {"forms", {"GSTR1", "GSTR2B"}}, {"financialYears", {"2024-25"}}, {"apiKey", "solver"}};
  DownloadPlan plan;
  plan.failures.insert(QStringLiteral("052024/GSTR2B"), QStringLiteral("HTTP 503 Service Unavailable"));
  plan.failures.insert(QStringLiteral("072024/GSTR1"), QStringLiteral("The file you are looking for is not available"));
  plan.building.insert(QStringLiteral("062024"));
  e.standin->planDownload(QStringLiteral("Acme"), plan);

  // First run: 24 returns, two fail, one GSTR-1 is still being generated.
  Json r = e.post(QStringLiteral("/returns/start"), start);
  ASSERT_EQ(r["started"], true) << r.dump();
  EXPECT_EQ(r["total"], 24);
  Json p = e.waitStopped(QStringLiteral("Acme"));
  EXPECT_EQ(p["state"], "done");
  EXPECT_EQ(p["failed"], 2);
  EXPECT_EQ(p["building"], 1);
  EXPECT_EQ(p["done"], 24);
  EXPECT_EQ(p["percent"], 100);
  ASSERT_EQ(p["failures"].size(), 2u);
  EXPECT_EQ(p["failures"][0], (Json{{"fy", "2024-25"}, {"month", "May 2024"}, {"form", "GSTR2B"}, {"reason", "HTTP 503 Service Unavailable"}}));
  EXPECT_EQ(p["months"].size(), 12u);
  EXPECT_EQ(p["months"][2]["forms"]["GSTR1"], "generation_requested");
  EXPECT_TRUE(json::textOf(p["months"][2]["reasons"], "GSTR1").contains(u"is being generated, will be available by 15/07/2024"));
  EXPECT_EQ(p["scope"]["forms"], (Json{"GSTR1", "GSTR2B"}));
  EXPECT_EQ(e.post(QStringLiteral("/returns/start"), start)["started"], true) << "the three missing returns are fetched again";
  p = e.waitStopped(QStringLiteral("Acme"));
  EXPECT_EQ(p["total"], 3);
  EXPECT_EQ(p["failed"], 0);

  // A wider run stalls after two returns and moves no further until stopped.
  Json wide = start;
  wide["forms"] = {"GSTR1", "GSTR2A", "GSTR2B", "GSTR3B"};
  DownloadPlan stall;
  stall.stallAfter = 2;
  e.standin->planDownload(QStringLiteral("Acme"), stall);
  ASSERT_EQ(e.post(QStringLiteral("/returns/start"), wide)["total"], 24);
  p = e.waitStopped(QStringLiteral("Acme"), [](const Json& j) { return j["done"] == 2; });
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  p = e.progress(QStringLiteral("Acme"));
  EXPECT_EQ(p["running"], true);
  EXPECT_EQ(p["done"], 2);
  EXPECT_EQ(e.post(QStringLiteral("/returns/stop"), Json::object())["stopped"], 1);
  p = e.progress(QStringLiteral("Acme"));
  EXPECT_EQ(p["running"], false);
  EXPECT_EQ(p["state"], "stopped");

  // The next run loses its portal session after five returns; the portal then wants a picture again.
  DownloadPlan lost;
  lost.sessionLostAfter = 5;
  e.standin->planDownload(QStringLiteral("Acme"), lost);
  r = e.post(QStringLiteral("/returns/start"), wide);
  EXPECT_EQ(r["total"], 22) << "the two returns of the stalled run are kept";
  p = e.waitStopped(QStringLiteral("Acme"));
  EXPECT_EQ(p["state"], "session_lost");
  EXPECT_EQ(p["done"], 5);
  Json noKey = wide;
  noKey.erase("apiKey");
  EXPECT_EQ(e.post(QStringLiteral("/returns/start"), noKey)["needsCaptcha"], true);

  // An engine error ends the next; the one after resumes past every finished month.
  DownloadPlan broken;
  broken.engineErrorAfter = 1;
  e.standin->planDownload(QStringLiteral("Acme"), broken);
  EXPECT_EQ(e.post(QStringLiteral("/returns/start"), wide)["total"], 17);
  p = e.waitStopped(QStringLiteral("Acme"));
  EXPECT_EQ(p["state"], "error");
  EXPECT_EQ(p["error"], "Browser closed unexpectedly: Target closed");
  EXPECT_EQ(e.post(QStringLiteral("/returns/start"), wide)["total"], 16);
  p = e.waitStopped(QStringLiteral("Acme"));
  EXPECT_EQ(p["state"], "done");
  EXPECT_EQ(p["files"], 16);

  // Nothing new.
  r = e.post(QStringLiteral("/returns/start"), wide);
  EXPECT_EQ(r, (Json{{"ok", true}, {"started", false}, {"upToDate", true}, {"$status", 200}}));
  const Json years = e.get(QStringLiteral("/returns/years?companyId=Acme"));
  EXPECT_EQ(years["financialYears"], (Json{"2023-24", "2024-25"}));
  EXPECT_EQ(years["downloaded"]["2024-25"], 48);
  EXPECT_EQ(years["downloaded"]["2023-24"], 0);
}

TEST(GstEngineStandinFlows, DeletingACompanyEndsItsDownload) {
  Engine e;
  e.addPortal("Acme");
  ASSERT_EQ(e.post(QStringLiteral("/returns/start"), Json{{"companyId", "Acme"}, {"apiKey", "k"}})["started"], true);
  e.waitStopped(QStringLiteral("Acme"), [](const Json& p) { return p["done"].get<int>() >= 3; });
  const Reply r = call(e.nam, "DELETE", e.standin->baseUrl() + QStringLiteral("/companies/Acme"), kSecret);
  ASSERT_EQ(r.status, 200) << r.body.constData();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_FALSE(QDir(e.standin->config().downloadDir + QStringLiteral("/Acme")).exists());
  EXPECT_EQ(e.progress(QStringLiteral("Acme"))["$status"], 404);
}

TEST(GstEngineStandinFlows, WithoutADownloadFolderNothingLandsInTheWorkingFolder) {
  QTemporaryDir cwd;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(cwd.path()));
  {
    Config c;
    c.secret = kSecret;
    c.stepMs = 0;
    GstEngineStandin standin(c);
    ASSERT_TRUE(standin.listen());
    EXPECT_FALSE(standin.config().downloadDir.isEmpty());
    QNetworkAccessManager nam;
    call(nam, "POST", standin.baseUrl() + QStringLiteral("/companies"), kSecret, R"({"companyId":"Acme","username":"u","password":"p"})");
    call(nam, "POST", standin.baseUrl() + QStringLiteral("/returns/start"), kSecret,
         R"({"companyId":"Acme","apiKey":"k","forms":["GSTR2B"],"financialYears":["2023-24"],"periods":["042023"]})");
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(QFile::exists(standin.config().downloadDir + QStringLiteral("/Acme/2023-24/GSTR2B_042023.json")));
  }
  EXPECT_EQ(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  QDir::setCurrent(before);
}

// A killed engine cannot remove its scratch folder; the next start removes those whose process is gone and
// leaves a live process's folder and anything not its own.
TEST(GstEngineStandinFlows, AStartRemovesTheScratchFoldersOfEndedRunsOnly) {
  QTemporaryDir root;
  const QByteArray tmpBefore = qgetenv("TMPDIR");
  qputenv("TMPDIR", root.path().toUtf8());
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const QDir dir(root.path());
  const QString ended = QStringLiteral("velmora-gst-scratch-%1-aaaaaa").arg(child);
  const QString live = QStringLiteral("velmora-gst-scratch-%1-bbbbbb").arg(::getppid());
  const QStringList kept = {live, QStringLiteral("velmora-gst-scratch-x-cccccc"), QStringLiteral("node.exe-dddddd")};
  for (const QString& name : QStringList{ended} + kept) ASSERT_TRUE(dir.mkpath(name + QStringLiteral("/2023-24")));
  QString own;
  {
    Config c;
    c.secret = kSecret;
    GstEngineStandin standin(c);
    own = standin.config().downloadDir;
    EXPECT_TRUE(own.startsWith(root.path() + QStringLiteral("/velmora-gst-scratch-%1-").arg(QCoreApplication::applicationPid())));
    EXPECT_FALSE(dir.exists(ended));
    for (const QString& name : kept) EXPECT_TRUE(dir.exists(name)) << name.toStdString();
  }
  EXPECT_FALSE(QDir(own).exists());
  if (tmpBefore.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", tmpBefore);
}

// Whatever umask the engine runs under, what it keeps is the user's alone.
TEST(GstEngineStandinFlows, WhatItKeepsIsReadableByItsUserAlone) {
  const mode_t umaskBefore = ::umask(022);
  {
    Engine e;
    // A companies file left open to everyone by an earlier run is narrowed at the next save.
    QDir().mkpath(e.dir.filePath(QStringLiteral("gst")));
    QFile old(e.dir.filePath(QStringLiteral("gst/companies.json")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"({"companies":[]})");
    old.close();
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0644);
    e.addPortal("Acme");
    EXPECT_EQ(e.post(QStringLiteral("/gsp/credentials"), Json{{"apiKey", "provider-key-1"}, {"apiSecret", "s"}})["ok"],
              true);
    const Json start{{"companyId", "Acme"}, {"forms", {"GSTR2B"}}, {"financialYears", {"2023-24"}},
                     {"periods", {"042023"}}, {"apiKey", "solver"}};
    ASSERT_EQ(e.post(QStringLiteral("/returns/start"), start)["started"], true);
    EXPECT_EQ(e.waitStopped(QStringLiteral("Acme"))["state"], "done");
    e.post(QStringLiteral("/register/export"), Json{{"companyId", "Acme"}});

    const QString gst = e.dir.filePath(QStringLiteral("gst"));
    QStringList files;
    for (QDirIterator it(gst, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
      const bool folder = S_ISDIR(st.st_mode);
      EXPECT_EQ(st.st_mode & 0777, folder ? 0700u : 0600u) << path.toStdString();
      if (!folder) files << QDir(gst).relativeFilePath(path);
    }
    files.sort();
    EXPECT_TRUE(files.contains(QStringLiteral("companies.json"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("sandbox.cred"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("downloads/Acme/2023-24/GSTR2B_042023.json")))
        << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("downloads/Acme/exports/purchase_register.csv")))
        << files.join(u' ').toStdString();
  }
  ::umask(umaskBefore);
}

TEST(GstEngineStandinFlows, TroublesAreMetByTheFirstDownloadOnly) {
  QTemporaryDir dir;
  QProcessEnvironment env;
  env.insert(QStringLiteral("GST_STANDIN_TROUBLES"), QStringLiteral("1"));
  env.insert(QStringLiteral("GST_STANDIN_STEP_MS"), QStringLiteral("0"));
  env.insert(QStringLiteral("GST_DOWNLOAD_DIR"), dir.filePath(QStringLiteral("dl")));
  env.insert(QLatin1String(kSecretVariable), QString::fromLatin1(kSecret));
  env.insert(QStringLiteral("PORT"), QStringLiteral("0"));
  const Config c = Config::fromEnvironment(env);
  ASSERT_TRUE(c.troubles);
  EXPECT_EQ(c.stepMs, 0);
  EXPECT_EQ(c.port, 0);
  GstEngineStandin standin(c);
  ASSERT_TRUE(standin.listen());
  QNetworkAccessManager nam;
  call(nam, "POST", standin.baseUrl() + QStringLiteral("/companies"), kSecret, R"({"companyId":"Acme","username":"u","password":"p"})");
  const QByteArray start = R"({"companyId":"Acme","apiKey":"k","forms":["GSTR1","GSTR2B"],"financialYears":["2023-24"]})";
  auto finish = [&] {
    Json p;
    for (int i = 0; i < 200; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      p = Engine::parse(call(nam, "GET", standin.baseUrl() + QStringLiteral("/returns/progress?companyId=Acme"), kSecret));
      if (p["running"] == false) break;
    }
    return p;
  };
  call(nam, "POST", standin.baseUrl() + QStringLiteral("/returns/start"), kSecret, start);
  Json p = finish();
  EXPECT_EQ(p["failed"], 1);
  EXPECT_EQ(p["building"], 1);
  EXPECT_EQ(p["failures"][0]["month"], "May 2023");
  EXPECT_EQ(p["months"][11]["forms"]["GSTR1"], "generation_requested");
  call(nam, "POST", standin.baseUrl() + QStringLiteral("/returns/start"), kSecret, start);
  p = finish();
  EXPECT_EQ(p["total"], 2);
  EXPECT_EQ(p["failed"], 0);
  EXPECT_EQ(p["building"], 0);
}

}  // namespace gst_engine_standin_flows_test
