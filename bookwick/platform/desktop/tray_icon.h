#pragma once
// The system-tray icon with its tooltip and menu. The menu is given whole, as keyed items; choosing one
// reports its key.
#include <QList>
#include <QObject>
#include <QString>

struct TrayMenuItem {
  QString key;  // empty for a separator
  QString label;
  bool enabled = true;
  bool isSeparator() const { return key.isEmpty(); }
  bool operator==(const TrayMenuItem&) const = default;
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  // Throws VelmoraError when the icon cannot be set.
  virtual void setIcon(const QString& path) = 0;
  virtual void setToolTip(const QString& text) = 0;
  virtual void setMenu(const QList<TrayMenuItem>& items) = 0;
  virtual void popUpMenu() = 0;
  virtual void remove() = 0;
  // Throws VelmoraError when the system shows no notifications.
  virtual void showMessage(const QString& title, const QString& body) = 0;

  static TrayIcon& instance();
  static void setInstance(TrayIcon* icon);  // caller keeps ownership; nullptr restores the system tray

 Q_SIGNALS:
  void leftPressed();
  void rightPressed();
  void menuItemChosen(const QString& key);
};

class QSystemTrayIcon;
class QMenu;

class QtTrayIcon final : public TrayIcon {
  Q_OBJECT
 public:
  QtTrayIcon();
  ~QtTrayIcon() override;
  void setIcon(const QString& path) override;
  void setToolTip(const QString& text) override;
  void setMenu(const QList<TrayMenuItem>& items) override;
  void popUpMenu() override;
  void remove() override;
  void showMessage(const QString& title, const QString& body) override;

 private:
  void ensure();
  QSystemTrayIcon* icon_ = nullptr;
  QMenu* menu_ = nullptr;
};

class FakeTrayIcon final : public TrayIcon {
  Q_OBJECT
 public:
  void setIcon(const QString& path) override;
  void setToolTip(const QString& text) override { toolTip = text; }
  void setMenu(const QList<TrayMenuItem>& items) override { menu = items; }
  void popUpMenu() override { ++popUps; }
  void remove() override { removed = true; }
  void showMessage(const QString& title, const QString& body) override;

  QString iconPath;
  QString toolTip;
  QList<TrayMenuItem> menu;
  int popUps = 0;
  bool removed = false;
  bool failIcon = false;
  QList<QPair<QString, QString>> messages;
};

class ScopedTrayIcon {
 public:
  explicit ScopedTrayIcon(TrayIcon& t) { TrayIcon::setInstance(&t); }
  ~ScopedTrayIcon() { TrayIcon::setInstance(nullptr); }
};
