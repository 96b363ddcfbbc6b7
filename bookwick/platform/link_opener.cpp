#include "platform/link_opener.h"

#include <QDesktopServices>

namespace {
LinkOpener* given = nullptr;
}  // namespace

LinkOpener& LinkOpener::instance() {
  static SystemLinkOpener system;
  return given ? *given : system;
}

void LinkOpener::setInstance(LinkOpener* opener) { given = opener; }

QCoro::Task<bool> SystemLinkOpener::open(QUrl link) { co_return QDesktopServices::openUrl(link); }
