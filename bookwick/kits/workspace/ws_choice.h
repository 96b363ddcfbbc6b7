#pragma once
// One row of WsChoiceList: the value a tap answers, its title and its line of explanation.
#include "kits/base/keyed_list_model.h"

#include <QString>

struct WsChoice {
  QString value;
  QString title;
  QString subtitle;
  bool operator==(const WsChoice&) const = default;

  // The model the list takes; a choice is known by its value.
  static KeyedListModel<WsChoice>* model(QObject* parent) {
    return new KeyedListModel<WsChoice>(
        {{"value", &WsChoice::value}, {"title", &WsChoice::title}, {"subtitle", &WsChoice::subtitle}},
        [](const WsChoice& c) { return c.value; }, parent);
  }
};
