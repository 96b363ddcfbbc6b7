#pragma once
// Short notices at the bottom of the current screen (a floating snack bar) in four kinds. Notices queue:
// a second one waits until the first has had its time (3 seconds unless it asks for its own); the helpers
// never hide a notice themselves.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

class QQmlEngine;
class QJSEngine;

class MessageHelper : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY currentChanged)
  Q_PROPERTY(QString message READ message NOTIFY currentChanged)
  Q_PROPERTY(QColor background READ background NOTIFY currentChanged)
  Q_PROPERTY(int waiting READ waiting NOTIFY currentChanged)
  Q_PROPERTY(QString action READ action NOTIFY currentChanged)
 public:
  enum class Kind { Error, Success, Warning, Info };
  static constexpr std::chrono::milliseconds kShownFor{3000};
  struct Notice {
    Kind kind;
    QString message;
    std::chrono::milliseconds shownFor = kShownFor;
    QString action;  // a button on the notice ("Copy path"); empty: none
    std::function<void()> onAction;
    const QObject* ownedBy = nullptr;  // a screen whose own entries it is about: it goes with that screen
  };

  static MessageHelper& instance();
  // The QML singleton is the process-wide helper.
  static MessageHelper* create(QQmlEngine*, QJSEngine*);

  // `context` is the screen asking; every screen of the app shares the window's one messenger.
  static void showError(QObject* context, const QString& message);
  static void showSuccess(QObject* context, const QString& message);
  static void showWarning(QObject* context, const QString& message);
  static void showInfo(QObject* context, const QString& message);
  // An error about what is entered on `screen` ("Amount is required."): it is taken away, shown or waiting,
  // when that screen goes, so it never stands over the page the user went to.
  static void showFieldError(QObject* screen, const QString& message);
  // A notice that stays for its own time instead of kShownFor.
  static void show(QObject* context, Kind kind, const QString& message, std::chrono::milliseconds shownFor);
  // A notice with one button: pressing it runs `onAction` and takes the notice away.
  static void showWithAction(QObject* context, Kind kind, const QString& message, std::chrono::milliseconds shownFor,
                             const QString& action, std::function<void()> onAction);
  Q_INVOKABLE void runAction();
  Q_INVOKABLE void error(const QString& message) { show(Kind::Error, message); }
  Q_INVOKABLE void success(const QString& message) { show(Kind::Success, message); }
  Q_INVOKABLE void warning(const QString& message) { show(Kind::Warning, message); }
  Q_INVOKABLE void info(const QString& message) { show(Kind::Info, message); }

  bool showing() const { return !held_ && !queue_.isEmpty(); }
  QString kind() const;  // "error", "success", "warning", "info"; "" when none
  QString message() const { return queue_.isEmpty() ? QString() : queue_.first().message; }
  QColor background() const;
  QString action() const { return queue_.isEmpty() ? QString() : queue_.first().action; }
  int waiting() const { return queue_.isEmpty() ? 0 : int(queue_.size() - 1); }
  const QList<Notice>& queue() const { return queue_; }
  static QColor colorFor(Kind kind);
  // Empties the queue (tests; a sign-out).
  void clear();
  // Takes the notice on screen away at once; the next one waiting, if any, shows for its full time.
  void hideCurrent();
  // Notices raised while the window is being made wait until it has drawn its first frame (drawing the
  // bar's box, icon and text would hold that frame back), or `atMost`, whichever comes first: they queue
  // as usual, none shows and none's time runs until `release()`.
  void holdUntilReleased(std::chrono::milliseconds atMost);
  void release();
  bool held() const { return held_; }

 Q_SIGNALS:
  void currentChanged();

 private:
  explicit MessageHelper(QObject* parent = nullptr) : QObject(parent) {}
  void show(Kind kind, const QString& message, std::chrono::milliseconds shownFor = kShownFor);
  void startTimer();
  void dropOwnedBy(const QObject* screen);

  QList<Notice> queue_;
  quint64 shownToken_ = 0;
  bool held_ = false;
  quint64 holdToken_ = 0;
};
