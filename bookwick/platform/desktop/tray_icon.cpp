#include "platform/desktop/tray_icon.h"

#include "core/errors.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
TrayIcon* g_trayOverride = nullptr;
}

TrayIcon& TrayIcon::instance() {
  if (g_trayOverride) return *g_trayOverride;
  static QtTrayIcon* real = new QtTrayIcon();  // lives as long as the application
  return *real;
}

void TrayIcon::setInstance(TrayIcon* icon) { g_trayOverride = icon; }

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon() { delete menu_; }

void QtTrayIcon::ensure() {
  if (icon_) return;
  icon_ = new QSystemTrayIcon(this);
  menu_ = new QMenu();
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) Q_EMIT leftPressed();
    if (r == QSystemTrayIcon::Context) Q_EMIT rightPressed();
  });
}

void QtTrayIcon::setIcon(const QString& path) {
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    throw VelmoraError(QStringLiteral("The system tray is not available on this system."));
  if (!QFileInfo::exists(path)) throw VelmoraError(QStringLiteral("Icon file not found: ") + path);
  ensure();
  icon_->setIcon(QIcon(path));
  icon_->show();
}

void QtTrayIcon::setToolTip(const QString& text) {
  ensure();
  icon_->setToolTip(text);
}

void QtTrayIcon::setMenu(const QList<TrayMenuItem>& items) {
  ensure();
  menu_->clear();
  for (const TrayMenuItem& item : items) {
    if (item.isSeparator()) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(item.label);
    a->setEnabled(item.enabled);
    const QString key = item.key;
    connect(a, &QAction::triggered, this, [this, key] { Q_EMIT menuItemChosen(key); });
  }
}

void QtTrayIcon::popUpMenu() {
  if (menu_ && icon_) menu_->popup(icon_->geometry().center());
}

void QtTrayIcon::remove() {
  if (icon_) icon_->hide();
}

void QtTrayIcon::showMessage(const QString& title, const QString& body) {
  if (!icon_ || !icon_->isVisible() || !QSystemTrayIcon::supportsMessages())
    throw VelmoraError(QStringLiteral("Desktop notifications are not available on this system."));
  icon_->showMessage(title, body, QSystemTrayIcon::Information);
}

void FakeTrayIcon::setIcon(const QString& path) {
  if (failIcon) throw VelmoraError(QStringLiteral("no icon"));
  iconPath = path;
}

void FakeTrayIcon::showMessage(const QString& title, const QString& body) { messages.append({title, body}); }
