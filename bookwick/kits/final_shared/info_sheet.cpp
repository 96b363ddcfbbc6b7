#include "kits/final_shared/info_sheet.h"

#include "kits/base/navigator.h"

#include <QQuickItem>

QString questionNumber(int index) {
  return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QObject* enclosingSheet(QObject* from) {
  // A view declared inside a sheet is owned by it; one placed there later (a loader's) has it as a
  // visual ancestor only, so both chains are walked, owners first.
  for (QObject* o = from; o; o = o->parent())
    if (o->inherits("QQuickPopup")) return o;
  auto* item = qobject_cast<QQuickItem*>(from);
  for (QQuickItem* i = item; i; i = i->parentItem()) {
    if (i->inherits("QQuickPopup")) return i;
    for (QObject* o = i->parent(); o; o = o->parent())
      if (o->inherits("QQuickPopup")) return o;
  }
  return nullptr;
}

bool InfoSheets::closeFrom(QObject* from) const {
  if (QObject* sheet = enclosingSheet(from)) return QMetaObject::invokeMethod(sheet, "close");
  Navigator& nav = Navigator::instance();
  if (nav.depth() <= 1) return false;
  nav.pop();
  return true;
}
