// The GST hub as a new user meets it in `make run`: the program's own engine client and launcher, the engine
// folder laid out beside the program with the engine stand-in as its node.exe, the hub opened through the
// navigator, and every dialog the real one: a company is added, a download goes through the picture code
// and its progress, and "View data" opens the purchase register.
#include "gst_screens.h"
#include "platform/secure_store.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/gst/gst_screen_ids.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_support::run;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_GST_HUB_TEST_DIR "/GstHubHost.qml"));

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class GstHubRun : public ::testing::Test {
 protected:
  void SetUp() override {
    h.stepAnimations();
    qputenv("GST_STANDIN_STEP_MS", "0");
    const QString engine = tmp.filePath(QStringLiteral("app/gst_engine"));
    write(engine + QStringLiteral("/server.js"), "// the engine stand-in starts from node.exe\n");
    write(engine + QStringLiteral("/node_modules/puppeteer/package.json"), "{}\n");
    write(engine + QStringLiteral("/chrome/chrome/standin/chrome-win64/chrome.exe"), "");
    write(engine + QStringLiteral("/node.exe"), "#!/bin/sh\nexec '" VELMORA_GST_ENGINE_STANDIN "'\n");
    QFile::setPermissions(engine + QStringLiteral("/node.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    gst_engine::GstEngineLauncher::Options o;
    o.port = probe.serverPort();
    probe.close();
    o.executableDir = tmp.filePath(QStringLiteral("app"));
    o.appSupportRoot = [this] { return tmp.filePath(QStringLiteral("support")); };
    launcher = std::make_unique<gst_engine::GstEngineLauncher>(o);
    gst_engine::GstEngineLauncher::setInstance(launcher.get());
    registerGstScreens();
  }
  void TearDown() override {
    run(launcher->stop());
    gst_engine::GstEngineLauncher::setInstance(nullptr);
    qunsetenv("GST_STANDIN_STEP_MS");
  }

  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20000ms) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      h.settle(20);
    }
    return true;
  }
  // An item of the top page, or of a dialog over it.
  QQuickItem* named(const QString& name) {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (!i->isVisible()) continue;
      if (i->objectName() == name) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
  void tap(const QString& name) {
    ASSERT_TRUE(waitUntil([&] { return named(name) != nullptr; })) << name.toStdString();
    QQuickItem* i = named(name);
    const QPointF c = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, c.toPoint());
  }
  // A dialog over the hub: a Popup, owned by the page that opened it.
  QObject* openDialog(const QString& name) {
    QObject* found = nullptr;
    waitUntil([&] {
      found = Navigator::instance().currentPage()->findChild<QObject*>(name);
      return found && found->property("opened").toBool();
    });
    return found;
  }
  QString pictureCode(const QString& company) {
    const QRegularExpression line(QStringLiteral("\\[picture code for %1: (\\d+)\\]").arg(QRegularExpression::escape(company)));
    QString code;
    for (const QString& l : launcher->log())
      if (const auto m = line.match(l); m.hasMatch()) code = m.captured(1);
    return code;
  }

  MemorySecureStore store;
  ScopedSecureStore scoped{store};
  QTemporaryDir tmp;
  std::unique_ptr<gst_engine::GstEngineLauncher> launcher;
  QmlHarness h;
};

TEST_F(GstHubRun, ANewUserAddsACompanyAndDownloadsThroughThePictureCodeToTheRegister) {
  run(AppConfig::setCaptchaApiKey(QString()));
  ASSERT_NE(h.load(kHost, {}, QSize(1280, 800)), nullptr);
  Navigator::instance().open(ScreenIds::gstReturns);
  auto* hub = qobject_cast<GstDownloadScreenState*>(
      Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_NE(hub, nullptr);
  const bool noCompany = waitUntil([&] { return named(QStringLiteral("gstHubNoCompany")) != nullptr; });
  ASSERT_TRUE(noCompany) << int(hub->page()) << " " << hub->error().toStdString() << " "
                         << hub->engineError().toStdString();
  EXPECT_TRUE(launcher->holdsProcess());

  // Add company: the sheet, filled in and saved.
  tap(QStringLiteral("gstHubCenteredButton"));
  QObject* sheet = openDialog(QStringLiteral("gstCompanySheet"));
  ASSERT_NE(sheet, nullptr);
  QObject* form = sheet->property("sheetState").value<QObject*>();
  form->setProperty("name", QStringLiteral("Acme Traders"));
  form->setProperty("gstin", QStringLiteral("29ABCDE1234F1Z5"));
  form->setProperty("username", QStringLiteral("acme_gst"));
  form->setProperty("password", QStringLiteral("portal-password"));
  QMetaObject::invokeMethod(form, "save");
  ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("gstDownloadButton")) != nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return hub->readAt().has_value() && !hub->yearsLoading(); }));
  EXPECT_EQ(hub->companyId(), QStringLiteral("Acme Traders"));

  // One return for one year, then Download: the portal asks for the picture's code.
  tap(QStringLiteral("gstFormTile_GSTR1"));
  tap(QStringLiteral("gstFormTile_GSTR2A"));
  tap(QStringLiteral("gstFormTile_GSTR3B"));
  tap(QStringLiteral("gstYearChip_2023-24"));
  h.settleLayout();
  EXPECT_EQ(hub->summaryLine(), QStringLiteral("GSTR-2B · 2023-24"));
  tap(QStringLiteral("gstDownloadButton"));
  QObject* captcha = openDialog(QStringLiteral("gstCaptchaDialog"));
  ASSERT_NE(captcha, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !pictureCode(QStringLiteral("Acme Traders")).isEmpty(); }));
  QObject* codeState = captcha->property("dialogState").value<QObject*>();
  codeState->setProperty("code", pictureCode(QStringLiteral("Acme Traders")));
  QMetaObject::invokeMethod(codeState, "submit");

  // The download runs to its end and "View data" opens the register of that company.
  QObject* progress = openDialog(QStringLiteral("gstProgressDialog"));
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("gstProgressViewData")) != nullptr; }, 30000ms));
  h.savePng(QStringLiteral("gst_hub_run_done"));
  tap(QStringLiteral("gstProgressViewData"));
  ASSERT_TRUE(waitUntil([&] { return Navigator::instance().currentId() == ScreenIds::gstRegister; }));
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("companyId")).toString(),
            QStringLiteral("Acme Traders"));
  EXPECT_GT(hub->summary()->count(), 0);
  ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("gstRegisterSummary")) != nullptr; }));
  h.savePng(QStringLiteral("gst_hub_run_register"));
  Navigator::instance().back();
  ASSERT_TRUE(waitUntil([&] { return Navigator::instance().currentId() == ScreenIds::gstReturns; }));
}

// The engine's start can take many seconds (a cold start, a loaded machine), and the boot's ring stands that
// long: its back control is there all the while, alone in the bar, and leaves the hub before the boot ends.
TEST_F(GstHubRun, TheHubIsLeftByItsBackWhileItBoots) {
  write(tmp.filePath(QStringLiteral("app/gst_engine/node.exe")),
        "#!/bin/sh\nsleep 4\nexec '" VELMORA_GST_ENGINE_STANDIN "'\n");
  const QString below = QStringLiteral("gstHubTestBelow");
  ScreenRegistry::registerPlaceholder(below, QStringLiteral("Below"));
  ASSERT_NE(h.load(kHost, {}, QSize(1280, 800)), nullptr);
  Navigator::instance().open(below);
  Navigator::instance().open(ScreenIds::gstReturns);
  ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("gstHubBooting")) != nullptr; }));
  auto* hub = qobject_cast<GstDownloadScreenState*>(
      Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_NE(hub, nullptr);
  h.settle(300);
  ASSERT_TRUE(hub->booting());
  EXPECT_NE(named(QStringLiteral("gstHubBack")), nullptr);
  for (const char* name : {"gstHubRecheck", "gstHubAddCompany", "gstHubSettings", "gstHubCompany"})
    EXPECT_EQ(named(QString::fromLatin1(name)), nullptr) << name << " while the hub boots";
  tap(QStringLiteral("gstHubBack"));
  ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 1; }, 2000ms));
  EXPECT_EQ(Navigator::instance().currentId(), below);
  // The boot goes on to its end with the page gone, and nothing of it comes back. A second start joins the
  // one under way, so the launcher is not stopped while its first start still waits on the engine.
  EXPECT_TRUE(run(gst_engine::GstScraperService::instance().startEngine()));
  EXPECT_TRUE(run(launcher->isHealthy(2000ms)));
  h.settle(500);
  EXPECT_EQ(Navigator::instance().currentId(), below);
}

// The books-versus-portal id opens its screen with the engine company id it was opened with.
TEST_F(GstHubRun, TheBooksMatchIdOpensItsScreenWithTheCompanyId) {
  ASSERT_NE(h.load(kHost, {}, QSize(1000, 700)), nullptr);
  Navigator::instance().open(ScreenIds::gstBooksMatch, {{QStringLiteral("companyId"), QStringLiteral("Acme Traders")}});
  ASSERT_TRUE(waitUntil([&] { return Navigator::instance().currentId() == ScreenIds::gstBooksMatch; }));
  EXPECT_EQ(Navigator::instance().currentPage()->objectName(), QStringLiteral("gstBooksMatchScreen"));
  EXPECT_EQ(Navigator::instance().currentPage()->property("companyId").toString(), QStringLiteral("Acme Traders"));

  // It is left by Escape and by Alt+Left, back to the page under it.
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::AltModifier}}) {
    Navigator::instance().open(ScreenIds::gstBooksMatch, {{QStringLiteral("companyId"), QStringLiteral("Other Co")}});
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().currentPage()->property("companyId") == QStringLiteral("Other Co"); }));
    QTest::keyClick(h.window(), key, modifiers);
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 1; })) << int(key);
    EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("companyId")).toString(), QStringLiteral("Acme Traders"));
  }
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("companyId")).toString(),
            QStringLiteral("Acme Traders"));
}

}  // namespace
