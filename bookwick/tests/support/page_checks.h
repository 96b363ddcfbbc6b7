#pragma once
// What every drawn page must hold, whatever it shows.
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QString>
#include <gtest/gtest.h>

// Every text of the window reads against what is under it, and no QML warning came (`name`: the picture, for
// a failure).
inline void expectReadableAndQuiet(QmlHarness& h, const QString& name) {
  const text_contrast::Report report = text_contrast::measure(h.window());
  EXPECT_TRUE(report.faults.empty()) << name.toStdString() << ": " << report.describe().join('\n').toStdString();
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}
