#include "platform/desktop/url_launcher.h"

#include <QDesktopServices>

namespace {
UrlLauncher* g_installed = nullptr;
}

UrlLauncher& UrlLauncher::instance() {
  static DesktopUrlLauncher desktop;
  return g_installed ? *g_installed : desktop;
}

void UrlLauncher::setInstance(UrlLauncher* launcher) { g_installed = launcher; }

QCoro::Task<bool> DesktopUrlLauncher::open(QUrl url) { co_return QDesktopServices::openUrl(url); }
