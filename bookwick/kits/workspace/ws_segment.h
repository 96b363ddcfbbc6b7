#pragma once
// One subset of a list that WsSegmented and WsFilterPills offer: its label and how many rows it holds.
#include "kits/base/keyed_list_model.h"

#include <QString>

struct WsSegment {
  QString label;
  int count = 0;
  bool operator==(const WsSegment&) const = default;

  // The model the two views take; a segment is known by its label.
  static KeyedListModel<WsSegment>* model(QObject* parent) {
    return new KeyedListModel<WsSegment>({{"label", &WsSegment::label}, {"count", &WsSegment::count}},
                                         [](const WsSegment& s) { return s.label; }, parent);
  }
};
