#include "platform/share_sheet.h"

namespace {
ShareSheet* g_installed = nullptr;
}

ShareSheet& ShareSheet::instance() {
  static DesktopShareSheet desktop;
  return g_installed ? *g_installed : desktop;
}

void ShareSheet::setInstance(ShareSheet* sheet) { g_installed = sheet; }

QCoro::Task<std::optional<QString>> DesktopShareSheet::share(QString, QString) {
  co_return std::optional<QString>(kNotAvailable);
}

QCoro::Task<std::optional<QString>> DesktopShareSheet::shareFile(QByteArray, QString, QString) {
  co_return std::optional<QString>(kNotAvailable);
}
