#pragma once
// Screens opened by id: each area registers its views here, so a screen that is not built yet opens a
// clear "not built yet" page instead of failing.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class ScreenRegistry {
 public:
  static void registerScreen(const QString& id, const QUrl& view, const QString& title = {});
  // Names a screen that will come later: opening it shows the "not built yet" page with this title.
  static void registerPlaceholder(const QString& id, const QString& title);
  static std::optional<QUrl> viewFor(const QString& id);
  // Registered, as a screen or a placeholder.
  static bool isKnown(const QString& id);
  static QString titleFor(const QString& id);
  static QUrl notBuiltView();
  // Every registered id, built or named for later, sorted.
  static QStringList ids();
};
