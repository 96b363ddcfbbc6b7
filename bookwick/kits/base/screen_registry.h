#pragma once
// Screens opened by id: each area registers its views here, so a screen that is not built yet opens a
// clear "not built yet" page instead of failing.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ScreenRegistry {
 public:
  // Given the page's state object (its `screenState`) after the page is made and before its
  // Component.onCompleted runs: how an area hands a state its services.
  using StateSetup = std::function<void(QObject* state)>;

  static void registerScreen(const QString& id, const QUrl& view, const QString& title = {}, StateSetup setup = {});
  // Names a screen that will come later: opening it shows the "not built yet" page with this title.
  static void registerPlaceholder(const QString& id, const QString& title);
  // An id that runs a flow in place of showing a page (it opens what it decides itself); its task gives
  // what an awaited push gives. A later registerScreen or registerPlaceholder of the id replaces it.
  class Door {
   public:
    Door() = default;
    virtual ~Door() = default;
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    virtual QCoro::Task<QVariant> open(QVariantMap properties) = 0;
  };
  using DoorPtr = std::shared_ptr<Door>;
  static void registerDoor(const QString& id, const QString& title, DoorPtr door);
  // None (nullptr) for an id that is not a door.
  static DoorPtr doorFor(const QString& id);
  static std::optional<QUrl> viewFor(const QString& id);
  // Registered, as a screen or a placeholder.
  static bool isKnown(const QString& id);
  static QString titleFor(const QString& id);
  static StateSetup setupFor(const QString& id);
  static QUrl notBuiltView();
  // Every registered id, built or named for later, sorted.
  static QStringList ids();

  // A setup that gives a state of type State (and only that type) a copy of `services`.
  template <typename State, typename Services>
  static StateSetup givingServices(Services services) {
    return [services = std::move(services)](QObject* state) {
      if (auto* s = qobject_cast<State*>(state)) s->setServices(services);
    };
  }
};
