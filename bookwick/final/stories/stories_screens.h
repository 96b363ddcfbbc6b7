#pragma once
// The ledger and bill stories' pages the registry opens by id, and the journey link's way there.
#include <QObject>
#include <QVariantMap>
#include <qqmlintegration.h>

void registerStoriesScreens();

// Opens a bill's due-date journey over the current page with the link's properties.
class BillJourneyLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE void open(const QVariantMap& properties) const;
};
