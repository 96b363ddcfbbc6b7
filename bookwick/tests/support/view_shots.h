#pragma once
// A drawn view's named texts, and its pictures taken only after every text on them reads.
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QString>
#include <gtest/gtest.h>

// The text of the object named `name` in the view; empty when there is none.
inline QString textOfNamed(QmlHarness& h, const char* name) {
  QObject* o = h.find(QString::fromLatin1(name));
  return o ? o->property("text").toString() : QString();
}

// Every text of the window reads against what is under it; then, when `save`, the window saved as `name`.
inline void expectReadableShot(QmlHarness& h, const QString& name, bool save = true) {
  const auto contrast = text_contrast::measure(h.window());
  EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
  if (save) {
    EXPECT_FALSE(h.savePng(name).isEmpty());
  }
}
