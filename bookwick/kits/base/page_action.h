#pragma once
// An action one area hands another through a page's properties (a button's callback), carried as a QVariant.
#include <QMetaType>
#include <functional>

struct PageAction {
  std::function<void()> run;
  explicit operator bool() const { return bool(run); }
};
Q_DECLARE_METATYPE(PageAction)
