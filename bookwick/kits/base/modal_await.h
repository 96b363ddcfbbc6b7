#pragma once
// Opens a QML dialog over a page and waits for its answer: the one way a screen awaits a modal.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;
class QQuickItem;

struct ModalRequest {
  QUrl view;               // the dialog: a Popup (opened with open()) or an Item (made visible)
  QVariantMap properties;  // its initial properties; "parent" defaults to the window's content item
  // Called with the dialog once it is made and before it opens (to hand its state what it edits).
  std::function<void(QObject* dialog)> prepare;
  // The dialog's signal that answers: its one argument is the answer (var, bool, int, string or object;
  // a JavaScript object or array arrives as a QVariantMap or QVariantList), or it has none and the answer
  // is an empty QVariant.
  QByteArray answerSignal = "answered";
  // When set, picks the view by the size of the window it opens over (a dialog on wide windows, a sheet on
  // narrow ones) in place of `view`.
  std::function<QUrl(QSizeF window)> viewFor;
};

// How many dialogs and notices are up now (opened through awaitModal or Navigator::showNotice): what opens
// by itself (a first-time deck) waits until none is.
int openModalCount();
// Counts one up for as long as it lives.
class ModalOpen {
 public:
  ModalOpen();
  ~ModalOpen();
  ModalOpen(const ModalOpen&) = delete;
  ModalOpen& operator=(const ModalOpen&) = delete;
};

// Makes the dialog over `owner`'s window, owned by `owner` (it goes when the page goes), and gives its
// first answer, one event-loop turn after the signal. None at once when `owner` has no window or the
// view cannot be made, and none when the dialog or `owner` is destroyed before it answered. The dialog
// is deleted once it answered.
QCoro::Task<std::optional<QVariant>> awaitModal(QQuickItem* owner, ModalRequest request);

// Carries a dialog's one answer to the awaiting call, whatever the type of the answering signal.
class ModalAnswer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Connects `dialog`'s signal `name` to the slot that takes its argument; false when it has no such signal.
  bool listen(QObject* dialog, const QByteArray& name);
  std::optional<QVariant> answer;

 public Q_SLOTS:
  void takeVariant(const QVariant& value);
  void takeBool(bool value) { take(value); }
  void takeInt(int value) { take(value); }
  void takeReal(double value) { take(value); }
  void takeString(const QString& value) { take(value); }
  void takeObject(QObject* value) { take(QVariant::fromValue(value)); }
  void takeNothing() { take(QVariant()); }
  // The dialog went without answering.
  void abandon();

 Q_SIGNALS:
  void done();

 private:
  void take(const QVariant& value);
  bool finished_ = false;
};
