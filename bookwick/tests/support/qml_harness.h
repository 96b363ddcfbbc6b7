#pragma once
// Loads a QML view offscreen for a screen test: any QML warning or error while it lives fails the test,
// controls are found by objectName, and the window can be saved as a PNG for a person to look at.
#include <QObject>
#include <QQmlEngine>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQuickWindow;

class QmlHarness {
 public:
  QmlHarness();
  ~QmlHarness();

  QQmlEngine& engine();
  // Loads a component (a Window or an Item; an Item gets a window of `size`). Gives the root or nullptr.
  QObject* load(const QUrl& url, const QVariantMap& initialProperties = {}, QSize size = QSize(1280, 800));
  // Loads a screen whose state is set up first, as the registry's setup does: `setup` gets the page's
  // `screenState` before the page completes (before its Component.onCompleted starts the state).
  QObject* load(const QUrl& url, const QVariantMap& initialProperties, QSize size,
                const std::function<void(QObject* screenState)>& setup);
  QQuickWindow* window() const;
  QObject* root() const;
  QObject* find(const QString& objectName) const;
  // From here on, for the harness's life, animations run on a test clock: it moves a frame's time each
  // time the event loop ticks it, and the settles below spend animation time rather than wall time, so a
  // 250 ms sheet opens in a few turns of the loop whatever the machine's load. Call it before load().
  // The screen's own timers and sleeps still run on the real clock.
  void stepAnimations();
  // From here on load() returns once the page is made and shown, without its settle's 50 ms: for a bench
  // timing a page to its first frame. Call it before load().
  void loadWithoutSettling();
  // Lets bindings, layout and rendering settle: `ms` of wall time, or of animation time once stepped.
  void settle(int ms = 50);
  // Runs the event loop until the window has laid out every item waiting for it and what that queued
  // (a Qt.callLater, a changed model) has run: however slowly the machine runs. False at the time-out.
  bool settleLayout(int timeoutMs = 5000);
  // Runs the event loop until `done` holds: an animation has ended, a view has caught up. A loaded machine
  // stretches a 200 ms fade well past 200 ms, so a test waits for the end it expects, not for a time.
  // False at the time-out.
  bool settleUntil(const std::function<bool()>& done, int timeoutMs = 5000);
  // Runs the event loop until two pictures of the window taken a few frames apart are the same: every
  // fade and colour change has ended. False at the time-out (a spinner never stops).
  bool settleStill(int timeoutMs = 3000);
  // Saves the window under the test output folder; gives the file path ("" on failure).
  QString savePng(const QString& name);
  QStringList warnings() const;
  // For a test that provokes a warning on purpose.
  void clearWarnings();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
