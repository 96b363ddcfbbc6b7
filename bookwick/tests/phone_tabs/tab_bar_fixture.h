#pragma once
// The phone shell offscreen for the tab bar, reports tab and tour tests: a temporary home with its own app
// database and stores, scripted shell services, the root view with its navigator, and a company or none.
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/app/shell_services.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shell_stores.h"
#include "tests/support/test_support.h"

#include <QObject>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class AppShellState;

class TabBarFixture : public ::testing::Test, protected ShellStores {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The phone shell at `size`, opened as the only page.
  QObject* openPhoneShell(QSize size = QSize(390, 844));
  AppShellState* shellState() const;
  bool waitFor(const std::function<bool()>& done, int ms = 3000);
  // The first visible object named `name` under `from` (the current page when null).
  QObject* find(const QString& name, QObject* from = nullptr) const;
  QString textOf(const QString& name) const;
  static QRectF sceneRect(QObject* o);
  // A click in the middle of the named item (or at `at` inside it).
  void click(QObject* item, std::optional<QPointF> at = std::nullopt);
  void setTextScale(double scale);
  void setDark(bool dark);

 public:
  static void selectCompany(const QString& guid, const QString& name, std::optional<QString> gstin = std::nullopt);

 protected:

  std::unique_ptr<QmlHarness> harness;
};
