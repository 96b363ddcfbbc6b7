#pragma once
// How a screen's state opens dialogs without knowing its view: it asks its DialogHost. The page gives
// its state a PageDialogHost (over the page's window); a test gives a scripted one instead.
#include "kits/base/modal_await.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQuickItem;
class ScreenState;

// A yes/no question before something is done. The answer is yes only for the confirm button.
struct DialogQuestion {
  QString title;
  QString message;
  QString confirmLabel;
  QString cancelLabel;
  QString icon;
  std::optional<QString> consequence;      // a strip on what will be lost
  std::optional<QString> consequenceIcon;  // the strip's icon when not the view's own
};

class DialogHost : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
 public:
  using QObject::QObject;
  // True only when the user confirmed; false for cancel, dismissal, or no way to ask.
  virtual QCoro::Task<bool> ask(DialogQuestion question) = 0;
  // Opens a dialog and gives its answer; none when it went without one (see awaitModal).
  virtual QCoro::Task<std::optional<QVariant>> open(ModalRequest request) = 0;
};

// The host a page makes for its state:
//   PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/.../ConfirmDialog.qml" }
// Once built it offers itself to `screenState`, which keeps a host it was given before (a test's).
class PageDialogHost : public DialogHost, public QQmlParserStatus {
  Q_OBJECT
  Q_MOC_INCLUDE(<QQuickItem>)
  Q_MOC_INCLUDE("kits/base/screen_state.h")
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
  Q_PROPERTY(ScreenState* screenState READ screenState WRITE setScreenState NOTIFY changed)
  Q_PROPERTY(QUrl questionView READ questionView WRITE setQuestionView NOTIFY changed)

 public:
  explicit PageDialogHost(QObject* parent = nullptr);
  QQuickItem* page() const;
  void setPage(QQuickItem* page);
  ScreenState* screenState() const;
  void setScreenState(ScreenState* state);
  QUrl questionView() const { return questionView_; }
  void setQuestionView(const QUrl& view);

  // The question's view takes title, message, confirmLabel, cancelLabel, icon, consequence and
  // consequenceIcon, and answers with a signal answered(bool) or answered(var).
  QCoro::Task<bool> ask(DialogQuestion question) override;
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void changed();

 private:
  QPointer<QQuickItem> page_;
  QPointer<QObject> state_;
  QUrl questionView_;
};
