#pragma once
// The base of every screen's state object: whether the view is still shown, the request token that
// drops late replies, and the loading / error / empty states that query-backed screens show.
#include "core/async.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DialogHost;

class ScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ScreenState is the base of a screen's own state object")
  Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

 public:
  explicit ScreenState(QObject* parent = nullptr);

  bool isShown() const { return shown_; }
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool empty() const { return empty_; }

  // The view calls these; the navigator marks a page not shown the moment it leaves.
  Q_INVOKABLE void setShown(bool shown);

  // Starts a request: drops any earlier one, shows loading and clears the error. Keep the token.
  quint64 beginRequest();
  // After an await: true while the screen is shown and `token` is the latest request.
  bool isCurrent(quint64 token) const { return shown_ && tokens_.isCurrent(token); }
  // Ends request `token` with its outcome (ignored when a later request replaced it).
  void finishRequest(quint64 token, bool empty);
  void failRequest(quint64 token, const QString& errorText);
  // Drops the running request: its reply, when it comes, is not used.
  Q_INVOKABLE void cancel();

  // Where the state opens its dialogs: the host it was given (a test's, or a setup's), else the one its
  // page offered; null when it has neither.
  DialogHost* dialogs() const;
  void setDialogs(DialogHost* host);
  // The page's own host: taken only when no host was given.
  void offerDialogs(DialogHost* host);

  // The one check after every await: the state still exists, is shown and `token` is current.
  static bool stillShown(const QPointer<ScreenState>& state, quint64 token) {
    return state && state->isCurrent(token);
  }
  // For work that is not a request (no token to compare): only whether the screen is still shown.
  static bool stillShown(const QPointer<ScreenState>& state) { return state && state->isShown(); }

 Q_SIGNALS:
  void shownChanged();
  void loadingChanged();
  void errorTextChanged();
  void emptyChanged();

 protected:
  void setLoading(bool loading);
  void setErrorText(const QString& text);
  void setEmpty(bool empty);

 private:
  RequestToken tokens_;
  QPointer<DialogHost> givenDialogs_;
  QPointer<DialogHost> offeredDialogs_;
  bool shown_ = false;
  bool loading_ = false;
  bool empty_ = false;
  QString errorText_;
};
