#pragma once
// Loading a few lines of QML that use the report views, finding their parts and tapping them.
#include "tests/support/qml_snippet_host.h"

class ViewHost : public QmlSnippetHost {
 public:
  // On stepped animation time, unless the test watches an animation run on the real clock.
  explicit ViewHost(bool stepped = true)
      : QmlSnippetHost({QStringLiteral("Velmora.Report")}, QStringLiteral("AppColors.page"), QSize(700, 600),
                       Settle::Brief, Settle::Brief) {
    if (stepped) harness.stepAnimations();
  }
};
