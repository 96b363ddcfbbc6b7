#pragma once
// A fixture for the start-up and shell screens: a temporary home with its own app database and stores,
// scripted shell services, and the root view loaded offscreen with its navigator.
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/app/shell_services.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shell_stores.h"
#include "tests/support/test_support.h"

#include <QObject>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class ShellFixture : public ::testing::Test, protected ShellStores {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the root window (shown, at the given size) without opening a screen.
  QObject* loadRoot(QSize size = QSize(1280, 800));
  // Opens a screen on the loaded root and waits until it is the current page.
  QObject* openScreen(const QString& id, const QVariantMap& properties = {});
  // Spins the event loop until `done` holds or `ms` pass; gives whether it held.
  bool waitFor(const std::function<bool()>& done, int ms = 3000);
  // Waits until the window's animations and Behaviors have ended (spinners aside) and the layout is done;
  // gives whether that came within `ms`.
  bool settleAnimations(int ms = 5000);
  QObject* currentPage() const;
  QString currentId() const;
  // The text of the first visible object named `name` under the current page ("" when none).
  QString textOf(const QString& name) const;
  QObject* findOnPage(const QString& name) const;
  void setTextScale(double scale);
  QString dbPath() const;

  ShellServices& services = *script;
  std::unique_ptr<QmlHarness> harness;
};

