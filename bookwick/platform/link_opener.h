#pragma once
// Opening a link outside the app (the browser, WhatsApp, the dialler, the mail client): the system's one, or
// a test's stand-in.
#include <QUrl>
#include <qcoro/qcorotask.h>

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Whether an app took the link.
  virtual QCoro::Task<bool> open(QUrl link) = 0;

  static LinkOpener& instance();
  static void setInstance(LinkOpener* opener);  // caller keeps ownership; nullptr restores the system's one
};

class SystemLinkOpener final : public LinkOpener {
 public:
  QCoro::Task<bool> open(QUrl link) override;
};
