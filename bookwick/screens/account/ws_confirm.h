#pragma once
// Asks before something is removed. The answer is true only when the user pressed the confirm button;
// cancel, a tap outside the dialog and the back action all answer false.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class QQuickItem;

struct WsConfirm {
  QString title;
  QString message;
  QString confirmLabel;
  QString cancelLabel;
  QString icon;
  std::optional<QString> consequence;
  std::optional<QString> consequenceIcon;
};

// Shows the dialog over the window of `context`; false at once when there is no window to show it in,
// and false when `context` is destroyed while the dialog is open (the dialog goes with it).
QCoro::Task<bool> showWsConfirm(QQuickItem* context, WsConfirm ask);

// Carries the dialog's one answer to the awaiting call.
class WsConfirmReply : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool yes = false;
 public Q_SLOTS:
  void take(bool answer) {
    yes = answer;
    Q_EMIT done();
  }
 Q_SIGNALS:
  void done();
};
