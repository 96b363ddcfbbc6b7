#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class SystemClipboard final : public Clipboard {
 public:
  void setText(const QString& text) override {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text, QClipboard::Clipboard);
  }
};

Clipboard* g_clipboard = nullptr;

}  // namespace

Clipboard& Clipboard::instance() {
  static SystemClipboard system;
  return g_clipboard ? *g_clipboard : system;
}

void Clipboard::setInstance(Clipboard* clipboard) { g_clipboard = clipboard; }
