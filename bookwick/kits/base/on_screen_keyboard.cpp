#include "on_screen_keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

OnScreenKeyboard::OnScreenKeyboard(QObject* parent) : QObject(parent) {
  QInputMethod* input = QGuiApplication::inputMethod();
  if (!input) return;
  connect(input, &QInputMethod::visibleChanged, this, &OnScreenKeyboard::visibleChanged);
  connect(input, &QInputMethod::visibleChanged, this, &OnScreenKeyboard::heightChanged);
  connect(input, &QInputMethod::keyboardRectangleChanged, this, &OnScreenKeyboard::heightChanged);
}

bool OnScreenKeyboard::visible() const {
  const QInputMethod* input = QGuiApplication::inputMethod();
  return input && input->isVisible();
}

qreal OnScreenKeyboard::height() const {
  return visible() ? QGuiApplication::inputMethod()->keyboardRectangle().height() : 0;
}

void OnScreenKeyboard::hide() {
  if (QInputMethod* input = QGuiApplication::inputMethod()) input->hide();
}
