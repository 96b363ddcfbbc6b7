#include "platform/desktop/url_launcher.h"
#include "screens/account/account_screens.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/shell/app_shell_state.h"
#include "tab_bar_fixture.h"
#include "tests/support/animations_done.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <optional>
#include <vector>
#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace tab_walk_test {

// The controls under `root` that take a tap: the kit's tap areas and the views that forward one (a tapped()
// signal), shown and sized. Scrolled out of sight counts: a tap is sent to the control itself.
QList<QQuickItem*> tappables(QQuickItem* root) {
  QList<QQuickItem*> out;
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    // A control's own tap area (filling it, as the kit button's does) is the same control: tapped once.
    QQuickItem* parent = item->parentItem();
    const bool ownArea = parent && out.contains(parent) && item->position().isNull() &&
                         item->size() == parent->size();
    // A kit button taking no taps now (inactive or busy) is not tapped either.
    const QVariant live = item->property("live");
    const bool takesTaps = !live.isValid() || live.toBool();
    if (!ownArea && takesTaps && item->width() > 0 && item->height() > 0 &&
        item->metaObject()->indexOfSignal("tapped()") >= 0)
      out << item;
    const auto children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  return out;
}

// The popups shown over the window (a popup's item sits in the window's overlay).
int shownPopups(QQuickItem* root) {
  int n = 0;
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    if (item->inherits("QQuickPopupItem")) {
      ++n;
      continue;
    }
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return n;
}

QString nameOf(QQuickItem* item) {
  for (QQuickItem* p = item; p; p = p->parentItem())
    if (!p->objectName().isEmpty()) return p->objectName();
  return QStringLiteral("(unnamed)");
}

// How many milliseconds until the main loop has work (0: now; -1: nothing scheduled), read from the loop's own
// schedule: posted events, due timers, the timers behind co_await and QTimer::singleShot, animation ticks.
// Qt runs the main thread on GLib's default context here; nullopt where it does not (the walk then waits its
// whole time). One non-blocking turn of the loop: it runs what is ready, as processEvents would.
std::optional<int> msUntilLoopWork(const QList<QObject*>& ignoring = {}) {
#ifndef Q_OS_UNIX
  Q_UNUSED(ignoring);
  return std::nullopt;
#else
  struct PollFd {  // GPollFD
    int fd;
    unsigned short events;
    unsigned short revents;
  };
  using Acquire = int (*)(void*);
  using Release = void (*)(void*);
  using Prepare = int (*)(void*, int*);
  using Query = int (*)(void*, int, int*, PollFd*, int);
  using Check = int (*)(void*, int, PollFd*, int);
  using Dispatch = void (*)(void*);
  static const bool onGlib = [] {
    const QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    return d && QByteArray(d->metaObject()->className()).contains("Glib");
  }();
  static void* const context = [] {
    auto defaultContext = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    return defaultContext ? defaultContext() : nullptr;
  }();
  static const auto acquire = reinterpret_cast<Acquire>(dlsym(RTLD_DEFAULT, "g_main_context_acquire"));
  static const auto release = reinterpret_cast<Release>(dlsym(RTLD_DEFAULT, "g_main_context_release"));
  static const auto prepare = reinterpret_cast<Prepare>(dlsym(RTLD_DEFAULT, "g_main_context_prepare"));
  static const auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "g_main_context_query"));
  static const auto check = reinterpret_cast<Check>(dlsym(RTLD_DEFAULT, "g_main_context_check"));
  static const auto dispatch = reinterpret_cast<Dispatch>(dlsym(RTLD_DEFAULT, "g_main_context_dispatch"));
  if (!onGlib || !context || !acquire || !release || !prepare || !query || !check || !dispatch) return std::nullopt;
  // Timers of `ignoring` (the frame clock) are set aside for the look and put back after it.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QList<std::pair<QObject*, QList<QAbstractEventDispatcher::TimerInfo>>> setAside;
  for (QObject* o : ignoring) {
    const auto timers = dispatcher->registeredTimers(o);
    if (timers.isEmpty()) continue;
    dispatcher->unregisterTimers(o);
    setAside.append({o, timers});
  }
  const auto putBack = qScopeGuard([&] {
    for (const auto& [o, timers] : setAside)
      for (const auto& t : timers) dispatcher->registerTimer(t.timerId, t.interval, t.timerType, o);
  });
  if (!acquire(context)) return 0;
  int priority = 0;
  const bool ready = prepare(context, &priority) != 0;
  int timeout = -1;
  std::vector<PollFd> fds(64);
  int count = query(context, priority, &timeout, fds.data(), int(fds.size()));
  if (count > int(fds.size())) {
    fds.resize(std::size_t(count));
    count = query(context, priority, &timeout, fds.data(), count);
  }
  for (PollFd& fd : fds) fd.revents = 0;  // no poll: only what is ready without one runs
  if (check(context, priority, fds.data(), count)) dispatch(context);
  release(context);
  return ready ? 0 : timeout;
#endif
}

// Whether something under `window` moves that could still end in an opening: a QML timer, or a finite
// animation or transition (its finished handler may open one). Endless ones (a loading tile's spinner) cannot.
bool finiteMotion(QQuickWindow* window) {
  constexpr int kInfinite = -1;  // Animation.Infinite
  return animations_done::anyUnder(window, [](const QObject* o) {
    if (o->inherits("QQmlTimer") || o->inherits("QQuickTransition")) return o->property("running").toBool();
    return o->inherits("QQuickAbstractAnimation") && o->property("running").toBool() &&
           o->property("loops").toInt() != kInfinite && !o->parent()->inherits("QQuickAbstractAnimation");
  });
}

// Notes the animation clock (the driver whose timer ticks the frames) the first time it ticks.
class FrameClockWatch final : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!driver && e->type() == QEvent::Timer && o->inherits("QAnimationDriver")) driver = o;
    return false;
  }
  QPointer<QObject> driver;
};

// Links that leave the app are only counted here: nothing opens outside.
class CountingLauncher final : public UrlLauncher {
 public:
  QCoro::Task<bool> open(QUrl url) override {
    opened << url;
    co_return true;
  }
  QList<QUrl> opened;
};

class TabWalkTest : public TabBarFixture {
 protected:
  void SetUp() override {
    TabBarFixture::SetUp();
    registerAccountScreens();  // the profile's devices and account pages, as the program has them
    UrlLauncher::setInstance(&links);
    qApp->installEventFilter(&frames);
  }
  void TearDown() override {
    qApp->removeEventFilter(&frames);
    TabBarFixture::TearDown();
    UrlLauncher::setInstance(nullptr);
  }
  CountingLauncher links;
  FrameClockWatch frames;

  // The objects whose timers drive frames: the animation clock and the window's update request.
  QList<QObject*> frameClock() const {
    QList<QObject*> out{harness->window()};
    if (frames.driver) out << frames.driver.data();
    return out;
  }

  // Runs the loop until a page is pushed over `depth` or a sheet opens (one may open only after a read, as
  // the period picker does), or until nothing the tap started can still open one: no pooled read running
  // and no event or timer due within the wait. While only endless animations run (a loading tile's spinner),
  // the frame clock's own timers are left out of that look: they are always due and hide every other timer.
  // Without a view of the loop's schedule it waits all `ms`.
  void waitForOpening(int depth, int ms) {
    const auto opened = [&] { return Navigator::instance().depth() > depth || openModalCount() > 0; };
    const QDeadlineTimer deadline(ms);
    int quiet = 0;
    while (!opened() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (opened()) return;
      const bool motion = finiteMotion(harness->window());
      const std::optional<int> next = msUntilLoopWork(motion ? QList<QObject*>() : frameClock());
      const bool pending = motion || !next || QThreadPool::globalInstance()->activeThreadCount() > 0 ||
                           (*next >= 0 && *next <= deadline.remainingTime());
      if (pending) {
        quiet = 0;
        QThread::msleep(1);
      } else if (++quiet >= 3) {
        return;
      }
    }
  }

  // Taps each control of `area` in turn; a control that pushes a page must land on one with a back
  // control, and Escape must bring the shell back on the same tab. Gives how many pushed a page.
  int walk(const QString& area, int tab) {
    AppShellState* state = shellState();
    int pushed = 0;
    for (int i = 0;; ++i) {
      auto* root = qobject_cast<QQuickItem*>(find(area));
      if (!root) {
        ADD_FAILURE() << area.toStdString() << " is not shown";
        return pushed;
      }
      const QList<QQuickItem*> controls = tappables(root);
      if (i >= controls.size()) return pushed;
      QQuickItem* control = controls[i];
      const QString name = nameOf(control);
      SCOPED_TRACE(name.toStdString());
      const int depth = Navigator::instance().depth();
      QMetaObject::invokeMethod(control, "tapped");
      // A page is pushed or a sheet opens (one may open only after a read, as the period picker does);
      // a control that does neither has the whole wait to show it.
      waitForOpening(depth, 900);
      harness->settle();
      if (Navigator::instance().depth() > depth) {
        ++pushed;
        const QString opened = Navigator::instance().currentId();
        // The kit's page bar, the workspace pages' back chip, or the first-insight decks' own back.
        QObject* back = find(QStringLiteral("backButton"));
        if (!back) back = find(QStringLiteral("wsBackChip"));
        if (!back) back = find(QStringLiteral("onb-deck-back"));
        EXPECT_NE(back, nullptr) << opened.toStdString() << " has no back control";
        QTest::keyClick(harness->window(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return Navigator::instance().depth() == depth; }))
            << "Escape leaves " << opened.toStdString();
        harness->settle();
        if (Navigator::instance().depth() > depth) {
          while (Navigator::instance().depth() > depth) Navigator::instance().back();
          harness->settle();
        }
        EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::appShell);
        EXPECT_EQ(state->currentTab(), tab) << "back on the tab it left";
      } else {
        // A sheet or dialog: Escape closes it, and nothing else happens.
        // A sheet with steps of its own (the picker's "More periods") steps back first.
        // A popup a view opens itself (not through the dialog host) counts too.
        const auto open = [&] { return openModalCount() + shownPopups(harness->window()->contentItem()); };
        for (int tries = 0; tries < 3 && open() > 0; ++tries) {
          QTest::keyClick(harness->window(), Qt::Key_Escape);
          waitFor([&] { return open() == 0; }, 800);
        }
        EXPECT_EQ(open(), 0) << "Escape closes what " << name.toStdString() << " opened";
        harness->settle();
      }
    }
  }
};

TEST_F(TabWalkTest, FromEveryTabEachPushedPageHasAWayBackAndEscapeReturns) {
  selectCompany(QStringLiteral("g-1"), QStringLiteral("Shree Traders"), QStringLiteral("27ABCDE1234F1Z5"));
  ASSERT_NE(openPhoneShell(), nullptr);
  AppShellState* state = shellState();
  ASSERT_NE(state, nullptr);
  int total = 0;
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE(tab);
    state->onBottomNavTapped(tab);
    harness->settleLayout();
    total += walk(QStringLiteral("phoneTabContent_") + QString::number(tab), tab);
    // The shell's own buttons over the tab: the Ask disc and label, the floating buttons.
    total += walk(QStringLiteral("phoneFloatingButtons"), tab);
    total += walk(QStringLiteral("askVelmoraTabButton"), tab);
  }
  // At least every reports row, the Ask button from each tab and Add Voucher on Home.
  EXPECT_GE(total, 12 + 4 + 1);
}

}  // namespace tab_walk_test
