#pragma once
// The QML singleton `ScreenIds`: one read-only property per registered id (`ScreenIds.gstReturns`), filled
// from the registry, so QML names ids as C++ does without a list of them all.
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class ScreenIdsForQml : public QQmlPropertyMap {
  Q_OBJECT
  QML_NAMED_ELEMENT(ScreenIds)
  QML_SINGLETON

 public:
  explicit ScreenIdsForQml(QObject* parent = nullptr);
  ~ScreenIdsForQml() override;
  // Called by the registry for every id it registers, so singletons already made see it too.
  static void noteRegistered(const QString& id);

 protected:
  QVariant updateValue(const QString& key, const QVariant& input) override;
};
