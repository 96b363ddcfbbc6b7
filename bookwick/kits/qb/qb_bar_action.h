#pragma once
// One icon action at the right of a page bar in the Question Bank look (QbLooks.bar): its objectName (what a
// tap reports), its label (tooltip and accessible name) and its QbGlyph kind.
#include "kits/base/keyed_list_model.h"

#include <QString>

struct QbBarAction {
  QString name;
  QString label;
  QString kind;
  bool operator==(const QbBarAction&) const = default;

  // The model the bar takes; an action is known by its name.
  static KeyedListModel<QbBarAction>* model(QObject* parent) {
    return new KeyedListModel<QbBarAction>(
        {{"name", &QbBarAction::name}, {"label", &QbBarAction::label}, {"kind", &QbBarAction::kind}},
        [](const QbBarAction& a) { return a.name; }, parent);
  }
};
