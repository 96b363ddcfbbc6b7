// Capture and replay files: names, hashing, and that a replay hit never touches the network.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/log.h"
#include "services/tally/tally_service.h"
#include "tally_test_support.h"

namespace capture_test {

// Checks how TallyService keeps replies as files and answers from them. The request text alone
// decides the file: a folder from the company, then the request's id and a hash of the whole text.
// Tests that fetch set the mode and folder through TallySettings, run a service over a scripted
// transport that records request bodies, and compare the number of bodies with the files on disk.
// The settings object is not passed to the service, so it has to be built before the calls that
// depend on it.
const QByteArray kGoodReply =
    "<ENVELOPE><BODY><DATA><COLLECTION><GROUP NAME=\"x\"/></COLLECTION></DATA></BODY></ENVELOPE>";

// The hash runs over UTF-8 bytes and not over QString's 16-bit units. The rupee sign tells the two
// apart: it is three bytes in UTF-8 but a single unit in a QString.
TEST(CaptureNames, Fnv1aOfUtf8Bytes) {
  // Reference values from an independent implementation of 64-bit FNV-1a.
  const std::pair<QString, const char*> cases[] = {
      {QString(), "cbf29ce484222325"},
      {QStringLiteral("abc"), "e71fa2190541574b"},
      {QStringLiteral("a"), "af63dc4c8601ec8c"},
      {QStringLiteral("₹ Tally"), "2b0d8b2fa3057686"},
  };
  for (const auto& [text, hash] : cases)
    EXPECT_EQ(TallyService::fnv1a(text), QLatin1String(hash)) << text.toStdString();
}

// Blanks at the ends are trimmed, and a character that may not stay becomes one underscore: in
// "&amp;" both the ampersand and the semicolon are replaced, which gives "_amp_". Dots are kept
// inside a name, but a name that is just "." or ".." loses them, as it would otherwise point at a
// folder.
TEST(CaptureNames, SanitizedComponentsStayInsideTheFolder) {
  const std::pair<QString, const char*> cases[] = {
      {QStringLiteral("A &amp; B"), "A _amp_ B"},
      {QStringLiteral("Stock Summary"), "Stock Summary"},
      {QStringLiteral("a/b\\c:d"), "a_b_c_d"},
      {QStringLiteral(".."), "__"},
      {QStringLiteral("."), "_"},
      {QStringLiteral("  x.y-z_1  "), "x.y-z_1"},
      {QStringLiteral("Ünï"), "_n_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TallyService::sanitize(in), QLatin1String(out)) << in.toStdString();
}

// The company is taken from the request text, where an ampersand is already escaped, so "A & B /
// Co" ends up as the folder "A _amp_ B _ Co". The detail request names its company as well, yet is
// filed under _no_company like the list.
TEST(CaptureNames, FolderAndIdComeFromTheRequest) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("capture"), dir.path());
  const QString list = TallyRequestText::companyList();
  const QString detail = TallyRequestText::companyDetail(QStringLiteral("A & B"));
  const QString groups = TallyRequestText::master(TallyMaster::Groups, QStringLiteral("A & B / Co"), 0);
  // This text has no id: its file name falls back to "req", while its label is "?".
  const QString bare = QStringLiteral("<ENVELOPE><X>1</X></ENVELOPE>");
  const std::pair<QString, QString> cases[] = {
      {list, QStringLiteral("_no_company/CompanyList__")},
      {detail, QStringLiteral("_no_company/Object__")},
      {groups, QStringLiteral("A _amp_ B _ Co/AllGroups__")},
      {bare, QStringLiteral("_no_company/req__")},
  };
  for (const auto& [request, stem] : cases) {
    // The function returns an optional, so this comparison also fails when there is no path at
    // all.
    EXPECT_EQ(TallyService::captureFilePath(request),
              QDir(dir.path()).filePath(stem + TallyService::fnv1a(request) + QStringLiteral(".xml")));
  }
  EXPECT_EQ(TallyService::requestLabel(bare), QStringLiteral("?"));
  EXPECT_EQ(TallyService::requestLabel(detail), QStringLiteral("Object"));
  // Line breaks and blanks around the id are trimmed, so the label does not depend on how the
  // request is laid out.
  EXPECT_EQ(TallyService::requestLabel(QStringLiteral("<ID>\n  Day Book \n</ID>")), QStringLiteral("Day Book"));
}

TEST(Capture, ReplayHitAnswersFromTheFileWithoutTheNetwork) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("replay"), dir.path());
  // A transport that refuses each call leaves the file as the sole possible source of the answer.
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray&) -> TallyHttpReply {
    throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused"));
  });
  TallyService service(TallyServiceOptions{transport, {}});
  const QString request = TallyRequestText::master(TallyMaster::Groups, QStringLiteral("Acme"), 0);
  const QString path = *TallyService::captureFilePath(request);
  // The temporary folder starts empty and QFile::open() does not create folders, so the company's
  // folder is made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kGoodReply);
  f.close();

  vlog::Capture log;
  EXPECT_EQ(runTask(service.getAllGroups(QStringLiteral("Acme"), 0)), QString::fromUtf8(kGoodReply));
  EXPECT_TRUE(transport->bodies.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("[CAPTURE] replay hit  AllGroups  (%1b)").arg(kGoodReply.size())));
}

TEST(Capture, ReplayMissFetchesOnceAndKeepsTheBytesAsTheyCame) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("replay"), dir.path());
  // Not UTF-8 inside a text: the file keeps the bytes, the caller gets U+FFFD.
  const QByteArray raw = "<ENVELOPE><NAME>Caf\xE9</NAME></ENVELOPE>";
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(raw); });
  TallyService service(TallyServiceOptions{transport, {}});
  const QString request = TallyRequestText::master(TallyMaster::Units, QStringLiteral("Acme"), 7);

  vlog::Capture log;
  const QString first = runTask(service.getAllUnits(QStringLiteral("Acme"), 7));
  EXPECT_TRUE(log.contains(QStringLiteral("[CAPTURE] replay MISS  UnitList  → fetching live + capturing")));
  EXPECT_EQ(first, QStringLiteral("<ENVELOPE><NAME>Caf\uFFFD</NAME></ENVELOPE>"));
  QFile f(*TallyService::captureFilePath(request));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compared as bytes: a file written from the decoded text would differ, since U+FFFD takes three
  // bytes where the reply had one.
  EXPECT_EQ(f.readAll(), raw);

  const QString second = runTask(service.getAllUnits(QStringLiteral("Acme"), 7));
  // The second answer is read from the file and decoded the same way, so the caller cannot tell it
  // from the fetched one; the body count stays at 1.
  EXPECT_EQ(second, first);
  EXPECT_EQ(transport->bodies.size(), 1);
  // Another floor is another request text, so another file.
  runTask(service.getAllUnits(QStringLiteral("Acme"), 8));
  EXPECT_EQ(transport->bodies.size(), 2);
}

// A broken reply on disk would be replayed again and again, so it has to be rejected before the
// write. Sending the same request with a whole reply then creates the file, which proves that its
// absence was looked for at the right path.
TEST(Capture, ABrokenReplyIsNeverCaptured) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("capture"), dir.path());
  QByteArray reply = "<ENVELOPE><BODY><DATA><COLLECTION><GROUP NAME=\"x\">";
  // reply is captured by reference, so the assignment further down changes what this transport
  // answers.
  auto transport = std::make_shared<ScriptedTransport>([&](const QByteArray&) { return ok(reply); });
  TallyService service(TallyServiceOptions{transport, {}});
  EXPECT_THROW(runTask(service.getAllGroups(QStringLiteral("Acme"), 0)), TallyReplyError);
  const QString path =
      *TallyService::captureFilePath(TallyRequestText::master(TallyMaster::Groups, QStringLiteral("Acme"), 0));
  EXPECT_FALSE(QFile::exists(path));
  reply = kGoodReply;
  runTask(service.getAllGroups(QStringLiteral("Acme"), 0));
  EXPECT_TRUE(QFile::exists(path));
}

// Replay mode without a folder has nowhere to look: there is no path, and two identical requests
// both reach the transport.
TEST(Capture, WithoutACaptureFolderEveryRequestGoesToTally) {
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("replay"));
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray&) { return ok(kGoodReply); });
  TallyService service(TallyServiceOptions{transport, {}});
  EXPECT_FALSE(TallyService::captureFilePath(TallyRequestText::companyList()).has_value());
  runTask(service.getCompanyList());
  runTask(service.getCompanyList());
  EXPECT_EQ(transport->bodies.size(), 2);
}

// Here a folder is set, but the mode decides: the second request is fetched again and the folder
// stays empty.
TEST(Capture, LiveModeNeitherReadsNorWrites) {
  QTemporaryDir dir;
  TallySettings settings(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("live"), dir.path());
  auto transport = std::make_shared<ScriptedTransport>([](const QByteArray&) { return ok(kGoodReply); });
  TallyService service(TallyServiceOptions{transport, {}});
  runTask(service.getCompanyList());
  runTask(service.getCompanyList());
  EXPECT_EQ(transport->bodies.size(), 2);
  // The listing covers folders as well as files; "." and ".." are left out because they would keep
  // it from ever being empty.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace capture_test
