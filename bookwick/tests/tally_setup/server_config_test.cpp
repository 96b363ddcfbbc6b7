// Reading tally.ini, the set-up status's derived values and captions, and where tally.ini is found.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/host_folders.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "services/tally_setup/tally_setup_status.h"
#include "tally_setup_support.h"

namespace server_config_test {

QStringList fixtureLines(const char* name) {
  return TallyInteractionBot::readLines(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/") + QLatin1String(name));
}

TallySetupStatus statusWith(const TallyServerConfig& config, bool answering = false, bool portOpen = false) {
  TallySetupStatus s;
  s.tallyRunning = true;
  s.serverConfig = config;
  s.tallyAnswering = answering;
  s.portOpen = portOpen;
  s.observedAt = QDateTime::currentDateTime();
  return s;
}

TEST(ServerConfig, LinesAreReadLaterOverEarlierIgnoringCommentsAndSections) {
  struct Case {
    const char* name;
    QStringList lines;
    TallyServerConfig expect;
  };
  using C = TallyServerConfig;
  const Case cases[] = {
      {"ready", {"[Tally]", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000"}, C{"Both", true, 9000}},
      {"keys in other case and spaces round =",
       {"  CLIENT server  =  both ", "enable ODBC SERVER= YES", "serverport =9000"},
       C{"both", true, 9000}},
      {"a ; line is not read",
       {"Client Server=Client", ";Client Server=Both", " ; ServerPort=9000"},
       C{"Client", {}, {}}},
      {"later lines win, an empty mode keeps the earlier",
       {"Client Server=Server", "Client Server=", "ServerPort=1"},
       C{"Server", {}, 1}},
      {"port not a number or out of range leaves the earlier",
       {"ServerPort=9000", "ServerPort=abc", "ServerPort=70000", "ServerPort=0", "ServerPort=9000.0"},
       C{{}, {}, 9000}},
      {"a 64-bit port does not wrap", {"ServerPort=4294976296"}, C{}},
      {"odbc other than yes is false", {"Enable ODBC Server=true"}, C{{}, false, {}}},
      {"value keeps its own = signs", {"Client Server=Both=x"}, C{"Both=x", {}, {}}},
      {"no = at all", {"Client Server Both"}, C{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TallyServerConfig got = TallyInteractionBot::parseServerConfig(c.lines);
    EXPECT_EQ(got.actsAs, c.expect.actsAs);
    EXPECT_EQ(got.odbcEnabled, c.expect.odbcEnabled);
    EXPECT_EQ(got.port, c.expect.port);
  }
}

TEST(ServerConfig, FixturesGiveTheirCaptions) {
  const QString dot = QStringLiteral("  \u00B7  ");
  const TallyServerConfig ready = TallyServerConfig::parse(fixtureLines("ready.ini"));
  EXPECT_TRUE(ready.isReady());
  EXPECT_EQ(ready.summary(), QStringLiteral("Acts as: Both") + dot + "ODBC: Yes" + dot + "Port: 9000");

  // Server / No / 9000: serves the API but is not ready.
  const TallyServerConfig server = TallyServerConfig::parse(fixtureLines("server_no_9000.ini"));
  EXPECT_TRUE(server.servesApi());
  EXPECT_FALSE(server.isReady());
  EXPECT_EQ(statusWith(server).servingCaption(), QStringLiteral("Acts as: Server") + dot + "ODBC: No" + dot +
                                                     "Port: 9000 \u2014 needs Acts as: Both, ODBC: Yes, Port: 9000");

  const TallyServerConfig client = TallyServerConfig::parse(fixtureLines("client.ini"));
  EXPECT_FALSE(client.isReady());
  EXPECT_EQ(statusWith(client).servingCaption(), QStringLiteral("Tally is acting as Client. It needs Acts as: Both."));

  EXPECT_EQ(statusWith(TallyServerConfig{}).servingCaption(),
            QStringLiteral("Turn on Acts as: Both, ODBC: Yes and port 9000"));
  EXPECT_EQ(TallyServerConfig{}.summary(),
            QStringLiteral("Acts as: unknown") + dot + "ODBC: unknown" + dot + "Port: unknown");
  // Answering without a ready file; ready and merely listening; ready but silent.
  EXPECT_EQ(statusWith(client, true).servingCaption(), QStringLiteral("Sharing its data with Velmora"));
  EXPECT_EQ(statusWith(ready, false, true).servingCaption(), ready.summary());
  EXPECT_TRUE(statusWith(ready, false, true).servesVelmora());
  EXPECT_FALSE(statusWith(ready, false, false).servesVelmora());
  EXPECT_EQ(statusWith(ready).servingCaption(), ready.summary());
}

TEST(ServerConfig, StatusEqualityIgnoresTitleAndTimeButNotCompanies) {
  TallySetupStatus a = statusWith(TallyServerConfig{"Both", true, 9000}, true, true);
  a.companyLoaded = true;
  a.loadedCompanies = {{"Alpha", "g1"}};
  a.windowTitle = QStringLiteral("TallyPrime");
  TallySetupStatus b = a;
  b.windowTitle = QStringLiteral("TallyPrime - Alpha");
  b.observedAt = a.observedAt->addSecs(3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.loadedCompanies.append(TallyLoadedCompany{"Beta", "g2"});
  EXPECT_FALSE(a == b);
  // The key separates companies with a control character: "a|b" + "c" is not "a" + "b|c".
  TallySetupStatus c = a;
  TallySetupStatus d = a;
  c.loadedCompanies = {{"x|y", "g"}, {"z", ""}};
  d.loadedCompanies = {{"x", "g"}, {"z", "y"}};
  EXPECT_FALSE(c == d);
  EXPECT_FALSE(TallySetupStatus::placeholder().observedAt.has_value());
}

TEST(ServerConfig, ReadLinesKeepsLinesAndRefusesTextThatIsNotUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tally.ini"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("a\r\n  b = c \n\r\nlast");
  f.close();
  EXPECT_EQ(TallyInteractionBot::readLines(path), (QStringList{"a", "  b = c ", "", "last"}));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Data=C:\\Donn\xe9\x65s\r\n");  // Latin-1
  f.close();
  EXPECT_THROW(TallyInteractionBot::readLines(path), FormatError);
  EXPECT_THROW(TallyInteractionBot::readLines(dir.filePath(QStringLiteral("absent.ini"))), FormatError);
}

class IniDiscovery : public ::testing::Test {
 protected:
  void makeIni(const QString& folder, const char* fixture) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/") + QLatin1String(fixture),
                            folder + QStringLiteral("/tally.ini")));
  }
  QTemporaryDir dir;
  QString rootA = dir.filePath(QStringLiteral("Program Files"));
  QString rootB = dir.filePath(QStringLiteral("Program Files (x86)"));
  FixedHostFolders folders{{rootA, rootB}, dir.path()};
  ScopedHostFolders scopedFolders{folders};
  FakeProcessRunner runner;
  ScopedProcessRunner scopedRunner{runner};
  SimulatedWindows windows{runner};
};

TEST_F(IniDiscovery, TheRunningTallysFolderWinsThenProgramFilesInOrder) {
  makeIni(rootB + "/TallyERP", "client.ini");
  makeIni(rootA + "/tallyprime 4", "ready.ini");
  makeIni(rootA + "/Tally.ERP9", "server_no_9000.ini");
  ASSERT_TRUE(QDir().mkpath(rootA + "/Tally0"));  // no tally.ini inside: passed over
  makeIni(rootA + "/NotTally", "client.ini");
  makeIni(dir.filePath("Elsewhere"), "commented.ini");

  windows.exePath = dir.filePath("Elsewhere") + "/tally.exe";
  EXPECT_EQ(runTask(TallyInteractionBot::tallyIniFile()), dir.filePath("Elsewhere") + "/tally.ini");

  windows.tallyRunning = false;
  // Listing order by name: "Tally.ERP9", "Tally0", "tallyprime 4".
  EXPECT_EQ(runTask(TallyInteractionBot::tallyIniFile()), rootA + "/Tally.ERP9/tally.ini");
  EXPECT_EQ(runTask(TallyInteractionBot::readServerConfig()).actsAs, QStringLiteral("Server"));

  QFile::remove(rootA + "/Tally.ERP9/tally.ini");
  QFile::remove(rootA + "/tallyprime 4/tally.ini");
  EXPECT_EQ(runTask(TallyInteractionBot::tallyIniFile()), rootB + "/TallyERP/tally.ini");
}

TEST_F(IniDiscovery, NoTallyAnywhereGivesTheEmptyConfiguration) {
  windows.tallyRunning = false;
  EXPECT_FALSE(runTask(TallyInteractionBot::tallyIniFile()).has_value());
  EXPECT_EQ(runTask(TallyInteractionBot::readServerConfig()), TallyServerConfig{});
  // Without PowerShell the roots are still searched.
  makeIni(rootA + "/TallyPrime", "ready.ini");
  runner.available = false;
  EXPECT_TRUE(runTask(TallyInteractionBot::readServerConfig()).isReady());
}

TEST_F(IniDiscovery, AnUnreadableFileReadsAsEmptyWithADiagnostic) {
  makeIni(rootA + "/TallyPrime", "ready.ini");
  QFile f(rootA + "/TallyPrime/tally.ini");
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("\xff\xfe");
  f.close();
  windows.tallyRunning = false;
  vlog::Capture log;
  EXPECT_EQ(runTask(TallyInteractionBot::readServerConfig()), TallyServerConfig{});
  EXPECT_TRUE(log.contains(QStringLiteral("tally.ini read failed: ")));
}

}  // namespace server_config_test
