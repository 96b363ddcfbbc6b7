#pragma once
// An argument a QML caller passes by name in a map (`{weight: 600}`): its value, or the fallback when it is
// missing, undefined or null.
#include <QString>
#include <QVariantMap>

template <typename T>
T namedOr(const QVariantMap& named, const char* key, T fallback) {
  const auto it = named.constFind(QString::fromLatin1(key));
  if (it == named.cend() || !it->isValid() || it->isNull()) return fallback;
  return it->value<T>();
}
