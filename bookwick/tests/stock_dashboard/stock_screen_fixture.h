#pragma once
// The stock dashboard area's screens in their real QML over a scripted call: the pages registered on their
// ids with recording services, opened through the navigator as the program opens them, and the helpers the
// screen cases find, read and tap controls with.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/stock_dashboard/screens/stock_dashboard_screens.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <vector>

namespace stock_screen_fixture {

inline QString u(const char* s) { return QString::fromUtf8(s); }

// A call route that records every call, answers through `answer`, waits the next of `delays` first and fails
// while `failures` is above zero; `answered` counts the calls that have answered or failed.
struct Script {
  struct Call {
    QString name;
    Json params;
  };
  std::vector<Call> calls;
  std::function<Json(const QString&, const Json&)> answer;
  std::deque<int> delays;
  int failures = 0;
  std::size_t answered = 0;
  std::function<void()> fail = [] { throw TransportError(TransportError::Kind::Other, QStringLiteral("offline")); };
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.push_back({name, params});
      int wait = 0;
      if (!delays.empty()) {
        wait = delays.front();
        delays.pop_front();
      }
      const bool failing = failures > 0;
      if (failing) --failures;
      if (wait > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
      ++answered;
      if (failing) fail();
      co_return answer(name, params);
    });
  }
  const Json& last() const { return calls.back().params; }
};

class StockScreens : public ::testing::Test {
 protected:
  // A page's services whose opened pages are recorded and, when they have a view, opened; the rest is the
  // program's own until a case overrides it.
  template <typename Services>
  class RecordingOpen : public Services {
   public:
    explicit RecordingOpen(StockScreens* screens) : screens_(screens) {}
    void open(QString id, QVariantMap p) override {
      screens_->opened.push_back({id, p});
      if (ScreenRegistry::viewFor(id)) Navigator::instance().open(id, p);
    }

   private:
    StockScreens* screens_;
  };

  void SetUp() override {
    h.stepAnimations();
    services.dashboard = std::make_shared<RecordingOpen<StockDashboardServices>>(this);
    services.lowStock = std::make_shared<RecordingOpen<LowStockServices>>(this);
    services.usage = std::make_shared<RecordingOpen<StockUsageServices>>(this);
    services.movement = std::make_shared<RecordingOpen<StockMovementPageServices>>(this);
    configure(services);
    registerStockDashboardScreens(services);
    ScreenRegistry::registerPlaceholder(u("home"), u("Home"));
  }
  // What the pages handed over may hold texts of the QML engine's own: gone before the engine is.
  void TearDown() override { opened.clear(); }
  // Tests change the services before a page opens.
  virtual void configure(StockDashboardAreaServices&) {}
  void reRegister() { registerStockDashboardScreens(services); }

  template <typename State>
  State* open(const QString& id, QVariantMap p, QSize size = QSize(390, 844)) {
    if (!root) {
      root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STOCK_DASHBOARD_TEST_DIR "/PageHost.qml")), {}, size);
      if (!root) return nullptr;
      Navigator::instance().open(u("home"), {});
    }
    auto* rootItem = qobject_cast<QQuickItem*>(root);
    if (h.window()->size() != size || (rootItem && rootItem->size() != QSizeF(size))) {
      h.window()->resize(size);
      if (rootItem) rootItem->setSize(size);
      h.settleLayout();
    }
    if (!p.contains(u("call"))) p.insert(u("call"), QVariant::fromValue(route));
    Navigator::instance().open(id, p);
    return current<State>();
  }
  template <typename State>
  State* current() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QQuickItem* item(const QString& name) {
    std::vector<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (i->objectName() == name && i->isVisible()) return i;
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    return nullptr;
  }
  QQuickItem* item(const char* name) { return item(u(name)); }
  // The app's brightness and text scale of a look, the window at its size once loaded: the look's part of a
  // picture's name, as dark-390x844-1.3.
  QString useLook(bool dark, QSize size, double scale) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    if (root) h.window()->resize(size);
    return QStringLiteral("%1-%2x%3-%4").arg(dark ? u("dark") : u("light")).arg(size.width()).arg(size.height()).arg(scale);
  }
  QString text(const char* name) { return item(name) ? item(name)->property("text").toString() : u("<missing>"); }
  QString label(const char* name) { return item(name) ? item(name)->property("label").toString() : u("<missing>"); }
  bool shown(const char* name) { return item(name) != nullptr; }
  void tap(const QString& name) {
    QQuickItem* found = item(name);
    ASSERT_TRUE(found) << name.toStdString();
    std::vector<QQuickItem*> todo{found};
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (!i->isVisible()) continue;
      if (i->metaObject()->indexOfSignal("tapped()") >= 0) {
        QMetaObject::invokeMethod(i, "tapped");
        return;
      }
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre.toPoint());
  }
  void tap(const char* name) { tap(u(name)); }
  void back() { QTest::keyClick(h.window(), Qt::Key_Escape); }
  // Every call made so far has answered: a late reply is in, and was taken or dropped.
  bool allAnswered() const { return script.answered == script.calls.size(); }
  void noWarnings() { EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString(); }

  StockDashboardAreaServices services = StockDashboardAreaServices::defaults();
  std::vector<std::pair<QString, QVariantMap>> opened;
  Script script;
  CallRoutePtr route = script.route();
  QmlHarness h;
  QObject* root = nullptr;
};

}  // namespace stock_screen_fixture
