#pragma once
// The chart map a state hands the monthly profit line; compared by identity, so the same map never repaints.
// Header-only: a state that hands it over needs nothing of the chart's library.
#include "core/json.h"

#include <QMetaType>
#include <memory>

struct ProfitChartData {
  std::shared_ptr<const Json> map;
  bool operator==(const ProfitChartData& o) const { return map == o.map; }
};
Q_DECLARE_METATYPE(ProfitChartData)
