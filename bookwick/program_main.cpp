// The program, loaded by the launcher (main.cpp) once the window's first frame is up: the root view into that
// window (or into one of its own, hidden, when none was shown), then the start-up steps in their order, then
// the first screen.
#include "program_launch.h"
#include "program_window.h"
#include "kits/base/app_info.h"
#include "services/sync/sync_command.h"
#include "services/sync/sync_service.h"
#include "services/local_store/copy_page_cipher.h"
#include "core/async.h"
#include "platform/desktop/app_window.h"
#include "kits/base/dialog_host.h"
#include "kits/base/host_save_file_dialog.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "app_state/app_date_range.h"
#include "screens/shell/app_startup.h"
#include "screens/shell/db_corrupt_screen_state.h"
#include "kits/base/screen_areas.h"
#include "kits/base/app_theme.h"
#include "services/app/desktop_tray_service.h"
#include "services/api/tls_trust.h"
#include "utils/data_source_log.h"
#include "platform/secure_store.h"
#include "platform/session_bus.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"

#include <QApplication>
#include <QQuickItem>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <thread>

namespace {
// After a reset of an unreadable database, the rest of start-up as a passed check would have run it.
class StartupAfterDatabaseReset final : public DbCorruptAfterReset {
 public:
  explicit StartupAfterDatabaseReset(AppStartup::StepsPtr steps) : steps_(std::move(steps)) {}
  QCoro::Task<void> run() override { return AppStartup::afterCheck(steps_); }

 private:
  AppStartup::StepsPtr steps_;
};
}  // namespace

extern "C" Q_DECL_EXPORT int velmora_program_main(program_launch::Launch* launch) {
  const QElapsedTimer& sinceLaunch = launch->sinceLaunch;
  QApplication& app = *qApp;
  // The window the launcher shows (its first frame drawn) or, when it showed none, one of the program's own.
  const bool shownAtLaunch = launch->window != nullptr;
  // The first OpenGL context (the driver's loading is most of its time) is made on a worker on X11, so this
  // thread builds the engine and answers the QML loader (a module's engine set-up runs here) meanwhile; the
  // root window, whose creation asks the same question, is made only once the answer is in. Elsewhere (other
  // platforms may tie that context to the thread that asks) it is made on this thread, as the views load.
  // A command-line run (--full-sync, --clean-up) shows nothing: it loads no views, no fonts and no OpenGL,
  // which would only add to what it holds through its run.
  const bool commandRun = program_launch::isCommandRun(QApplication::arguments());
  // Blocks of 256 KiB and more (Tally's replies, the uploads' bodies: a sync reads and sends hundreds of
  // MB in them) are mapped for themselves and returned when freed. Left to glibc, the threshold rises to
  // the largest block freed so far, and those blocks then sit in the heap, which keeps what a sync freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
  const bool openGl = !commandRun && QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
  std::jthread openGlProbe;
  if (!shownAtLaunch && openGl && QGuiApplication::platformName() == QLatin1String("xcb"))
    openGlProbe = std::jthread([] { QOpenGLContext::supportsThreadedOpenGL(); });
  // The system's font list (fontconfig's set-up and scan) is read on a worker while the QML loader
  // imports modules; the first text item then finds it ready. The font database is thread-safe.
  std::jthread fontList;
  if (!commandRun) fontList = std::jthread([] { QFontDatabase::families(); });
  // Start-up's secure-store reads begin now on the keychain thread: where no session bus runs but one might
  // be started, the search for it (a helper process, once for the batch) takes a while, and they end while
  // the QML loads; where none can be, they fail at once.
  SecureStore::instance().prefetch(SecureStorage::secretKeys() << AppConfig::kCaptchaApiKeyKey);
  // The accessibility bridge asks for the session bus during the QML load, on this thread; asked here on a
  // worker, the answer (where no bus runs, a search that starts a helper process) is ready by then.
  const std::jthread sessionBus = session_bus::connectInBackground();

  // VELMORA_VERBOSE=1 lets every diagnostic line through, for development.
  if (qEnvironmentVariable("VELMORA_VERBOSE") != QLatin1String("1")) DataSourceLog::installConsoleFilter();

  const QStringList args = QApplication::arguments();
  AppInfo::setPhone(args.contains(QStringLiteral("--phone")));
  // Prints the time from launch to the first frame of the first screen, then quits.
  const bool measure = args.contains(QStringLiteral("--measure-startup"));
  registerScreenAreas();

  std::optional<QQmlApplicationEngine> engine;
  if (!commandRun) engine.emplace();
  // Made after the engine, so it (and the views in it) goes before the engine does.
  const std::unique_ptr<QQuickWindow> ownWindow(shownAtLaunch ? launch->window
                                                              : program_launch::makeRootWindow(AppInfo::isPhone()));
  QQuickWindow* const window = ownWindow.get();
  const QUrl rootView(QStringLiteral("qrc:/Velmora/AppRoot.qml"));
  QQuickItem* root = nullptr;
  if (engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    // The views load on the QML loader thread while the first OpenGL context is made.
    const QQmlComponent loading(&*engine, rootView, QQmlComponent::Asynchronous);
    if (openGlProbe.joinable()) {
      // This thread waits for the types (serving the loader), then for the worker's context.
      const QQmlComponent typesLoaded(&*engine, rootView);
      // Meanwhile the local copies' page cipher is set up (OpenSSL's first use, ~2 ms): the start-up step
      // that needs it finds it done instead of setting it up after the window.
      installCopyPageCipher();
      openGlProbe.join();
    } else if (openGl && !shownAtLaunch) {
      QOpenGLContext::supportsThreadedOpenGL();
    }
    QStringList errors;
    root = program_launch::hostRootView(*engine, window, &errors);
    if (!root) {
      std::fprintf(stderr, "%s\n", qPrintable(errors.join(QLatin1Char('\n'))));
      return 1;
    }
  }
  QtAppWindow appWindow(window);
  DesktopTrayService::instance().setWindow(&appWindow);
  AppStartup::bringWindowForwardOnBrowserSignIn(&appWindow);
  // Every export's save dialog opens over the window, so it outlasts the screen that asked.
  PageDialogHost windowDialogs;
  windowDialogs.setPage(window->contentItem());
  HostSaveFileDialog saveDialog(&windowDialogs);
  SaveFileDialog::setInstance(&saveDialog);

  AppTheme::loadPreferences();
  if (!commandRun) AppTheme::checkFonts();
  const AppStartup::StepsPtr steps = std::make_shared<AppStartup::Steps>();
  DbCorruptScreenState::setAfterReset(std::make_shared<StartupAfterDatabaseReset>(steps));
  SyncService::linkEngine();
  // A notice the start-up raises (no secure store, say) shows once the first screen is up, not in its frame.
  MessageHelper::instance().holdUntilReleased(std::chrono::seconds(2));
  const QString firstScreen = waitForTask(AppStartup::run(args, steps));
  SecureStore::instance().dropPrefetched();
  // --full-sync [--resume]: one full sync of the selected company, then the program ends.
  if (args.contains(QStringLiteral("--full-sync"))) {
    TlsTrust::startReading();
    return AppStartup::runCommand(runFullSyncCommand(args.contains(QStringLiteral("--resume"))));
  }
  // --clean-up [--confirm-removal CODE]: removes what Tally no longer holds, then the program ends.
  if (args.contains(QStringLiteral("--clean-up"))) {
    TlsTrust::startReading();
    const qsizetype at = args.indexOf(QStringLiteral("--confirm-removal"));
    return AppStartup::runCommand(runCleanupCommand(at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString()));
  }

  if (measure) {
    // A threaded render loop queues a few frames before the quit is seen: the first one counts, once. The
    // launcher printed the window's first frame; this is the first screen's.
    auto printed = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&sinceLaunch, firstScreen, printed, shownAtLaunch] {
      if (*printed || Navigator::instance().currentId() != firstScreen) return;
      *printed = true;
      std::printf(shownAtLaunch ? "startup: first screen %s drawn after %lld ms\n"
                                : "startup: first frame of %s after %lld ms\n",
                  qPrintable(firstScreen), static_cast<long long>(sinceLaunch.elapsed()));
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }
  // Back from the background over a date change: a default range follows the calendar.
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) AppDateRange::refreshIfDefault();
  });
  // The TLS roots are decoded once the first frame is up, so the decoding leaves that frame the CPU (a
  // request made before then decodes them itself); a window started hidden draws no frame to wait for.
  if (!AppStartup::shouldStartHidden(args) || measure) {
    auto readRoots = std::make_shared<QMetaObject::Connection>();
    *readRoots = QObject::connect(window, &QQuickWindow::frameSwapped, &app, [readRoots] {
      QObject::disconnect(*readRoots);
      MessageHelper::instance().release();
      TlsTrust::startReading();
    });
    window->show();
  } else {
    MessageHelper::instance().release();
    TlsTrust::startReading();
  }
  Navigator::instance().replaceAll(firstScreen);
  program_launch::tintRootWindow(root);
  return AppStartup::runUntilQuit(app);
}
