/*
 * Both forms of `call` pass their arguments to the engine's own Qt.callLater, looked up on the
 * global object.
 */
#include "later.h"

#include <QJSEngine>

void Later::call(const QJSValue& fn) { ask({fn}); }

void Later::call(const QJSValue& fn, const QJSValue& argument) { ask({fn, argument}); }

void Later::ask(const QJSValueList& arguments) {
  QJSEngine* engine = qjsEngine(this);
  if (!engine) return;
  QJSValue callLater = engine->globalObject().property(QStringLiteral("Qt")).property(QStringLiteral("callLater"));
  const QJSValue result = callLater.call(arguments);
  // Raised again so the calling script sees it.
  if (result.isError()) engine->throwError(result);
}
