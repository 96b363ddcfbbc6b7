#include "platform/host_folders.h"

#include <QDir>
#include <atomic>

namespace {
std::atomic<HostFolders*> g_folders{nullptr};
}

HostFolders& HostFolders::instance() {
  if (HostFolders* f = g_folders.load()) return *f;
  static SystemHostFolders folders;
  return folders;
}

void HostFolders::setInstance(HostFolders* folders) { g_folders.store(folders); }

QStringList SystemHostFolders::programFilesRoots() const {
  return {QStringLiteral("C:\\Program Files"), QStringLiteral("C:\\Program Files (x86)")};
}

QString SystemHostFolders::tempFolder() const { return QDir::toNativeSeparators(QDir::tempPath()); }
