#include "final/payables/screen/payables_rows.h"

#include <QHash>
#include <QMetaEnum>

PayablesRows::Kind PayablesRows::of(const QString& word) {
  static const QHash<QString, Kind> kinds = [] {
    QHash<QString, Kind> out;
    const QMetaEnum e = QMetaEnum::fromType<Kind>();
    for (int i = 0; i < e.keyCount(); ++i) {
      QString name = QString::fromLatin1(e.key(i));
      name[0] = name[0].toLower();
      out.insert(name, Kind(e.value(i)));
    }
    return out;
  }();
  return kinds.value(word, Plain);
}
