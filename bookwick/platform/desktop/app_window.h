#pragma once
// The main window as the tray service drives it: hold back the close button, hide, show, focus,
// visibility, destroy; and the window's close/show/hide events.
#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;

class AppWindow : public QObject {
  Q_OBJECT
 public:
  // While held back, the close button raises closeRequested instead of closing.
  virtual void holdBackClose(bool hold) = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;  // throws VelmoraError when the window cannot be asked
  // Closes the window for good, which ends the program.
  virtual void destroy() = 0;

 Q_SIGNALS:
  // "close", "show" or "hide".
  void windowEvent(const QString& name);
};

// Over a QWindow (the QML root window).
class QtAppWindow final : public AppWindow {
  Q_OBJECT
 public:
  explicit QtAppWindow(QWindow* window);
  void holdBackClose(bool hold) override { hold_ = hold; }
  void show() override;
  void focus() override;
  void hide() override;
  bool isVisible() const override;
  void destroy() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWindow> window_;
  bool hold_ = false;
};

class FakeAppWindow final : public AppWindow {
  Q_OBJECT
 public:
  void holdBackClose(bool hold) override { heldBack = hold; }
  void show() override;
  void focus() override { ++focused; }
  void hide() override;
  bool isVisible() const override;
  void destroy() override { destroyed = true; }
  // What the close button does: a close event while held back, else the window goes.
  void pressClose();

  bool visible = true;
  bool heldBack = false;
  bool destroyed = false;
  bool failVisibility = false;
  int focused = 0;
};
