// A throw-away server holds a gigabyte or more of /tmp: whether its process ends well, crashes or is
// killed, the server stops and its folder goes.
#include "standins/pg/pg_cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gone, or a zombie nobody has reaped yet.
bool processGone(int pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct Started {
  std::string folder;
  int server = -1;
};

// Runs this binary again as the child case, which starts a server, says where it is and ends as `how` says.
Started startInChild(const char* how) {
  const std::string command = std::string("VELMORA_PG_CHILD=") + how + " /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=PgClusterChild.StartsAServerAndEnds 2>/dev/null";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return {};
  Started s;
  char line[4096];
  while (fgets(line, sizeof line, child)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "SERVER") in >> s.folder >> s.server;
  }
  pclose(child);
  return s;
}

}  // namespace

TEST(PgClusterChild, StartsAServerAndEnds) {
  const char* how = std::getenv("VELMORA_PG_CHILD");
  if (!how) GTEST_SKIP() << "run by PgClusterCleanup only";
  auto* pg = new PgCluster();  // never deleted when the case crashes
  std::printf("SERVER %s %d\n", pg->folder().c_str(), pg->serverPid());
  std::fflush(stdout);
  if (std::string(how) == "crash") std::abort();
  if (std::string(how) == "kill") raise(SIGKILL);
  delete pg;
}

TEST(PgClusterCleanup, TheServerAndItsFolderGoHoweverItsProcessEnds) {
  if (std::getenv("VELMORA_PG_CHILD")) GTEST_SKIP();
  for (const char* how : {"well", "crash", "kill"}) {
    SCOPED_TRACE(how);
    const Started s = startInChild(how);
    ASSERT_FALSE(s.folder.empty()) << "the child started no server";
    ASSERT_GT(s.server, 0);
    EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return processGone(s.server); })) << "server " << s.server << " still runs";
    EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return !std::filesystem::exists(s.folder); })) << s.folder << " is still there";
  }
}

TEST(PgClusterCleanup, AServerGivenAFolderKeepsIt) {
  if (std::getenv("VELMORA_PG_CHILD")) GTEST_SKIP();
  char tmpl[] = "/tmp/velmora-pg-kept-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  chmod(tmpl, 0755);  // the server's own user goes through it
  const std::string folder = std::string(tmpl) + "/cluster";
  int server = -1;
  {
    PgCluster pg(folder);
    server = pg.serverPid();
    pg.exec(QStringLiteral("CREATE TABLE kept (n int)"));
  }
  EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return processGone(server); }));
  // Held a while: no watchdog may remove a kept folder after its server stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(std::filesystem::exists(folder + "/data/PG_VERSION"));
  {
    PgCluster again(folder);
    EXPECT_FALSE(again.query(QStringLiteral("SELECT count(*) FROM kept")).failed) << "the data stayed";
  }
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

namespace {

// Sets VELMORA_PG_TEMPLATE for one case and puts back what the runner gave.
struct TemplateFolder {
  TemplateFolder() {
    char tmpl[] = "/tmp/velmora-pg-template-XXXXXX";
    if (mkdtemp(tmpl)) root = tmpl;
    folder = root + "/template";
    if (const char* was = std::getenv("VELMORA_PG_TEMPLATE")) before = was;
    setenv("VELMORA_PG_TEMPLATE", folder.c_str(), 1);
  }
  ~TemplateFolder() {
    if (before)
      setenv("VELMORA_PG_TEMPLATE", before->c_str(), 1);
    else
      unsetenv("VELMORA_PG_TEMPLATE");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root, folder;
  std::optional<std::string> before;
};

bool ranInitdb(const PgCluster& pg) {
  std::ifstream in(pg.folder() + "/log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return log.find("The files belonging to this database system") != std::string::npos;
}

// en_US orders letters before case; the C order puts every capital first.
bool ordersAsEnUs(PgCluster& pg) {
  const auto r = pg.query(QStringLiteral("SELECT 'a' < 'B'"));
  return !r.failed && r.rows.size() == 1 && r.rows[0][0] == QStringLiteral("t");
}

}  // namespace

// The first server made with a template folder leaves its new folder there; later ones copy it instead of
// running initdb, and each copy is a server of its own with the text order built in.
TEST(PgClusterTemplate, LaterServersCopyTheFirstOnesFolder) {
  if (std::getenv("VELMORA_PG_CHILD")) GTEST_SKIP();
  TemplateFolder t;
  ASSERT_FALSE(t.root.empty());
  PgCluster first;
  EXPECT_TRUE(ranInitdb(first));
  ASSERT_TRUE(std::filesystem::exists(t.folder + "/ready"));
  first.exec(QStringLiteral("CREATE TABLE only_first (n int)"));

  PgCluster second, third;
  for (PgCluster* pg : {&second, &third}) {
    EXPECT_FALSE(ranInitdb(*pg)) << pg->folder();
    EXPECT_TRUE(ordersAsEnUs(*pg)) << pg->folder();
    EXPECT_TRUE(pg->query(QStringLiteral("SELECT count(*) FROM only_first")).failed) << "the copy shares data";
  }
  second.exec(QStringLiteral("CREATE TABLE only_second (n int)"));
  EXPECT_TRUE(third.query(QStringLiteral("SELECT count(*) FROM only_second")).failed);
  EXPECT_TRUE(ordersAsEnUs(first));
}

// A template cut short (no ready mark: its maker was killed while copying) is made again, not copied.
TEST(PgClusterTemplate, AHalfMadeTemplateIsMadeAgain) {
  if (std::getenv("VELMORA_PG_CHILD")) GTEST_SKIP();
  TemplateFolder t;
  ASSERT_FALSE(t.root.empty());
  std::filesystem::create_directories(t.folder + "/data");
  std::ofstream(t.folder + "/data/PG_VERSION") << "15\n";
  PgCluster first;
  EXPECT_TRUE(ranInitdb(first));
  EXPECT_TRUE(ordersAsEnUs(first));
  ASSERT_TRUE(std::filesystem::exists(t.folder + "/ready"));
  PgCluster second;
  EXPECT_FALSE(ranInitdb(second));
  EXPECT_TRUE(ordersAsEnUs(second));
}
