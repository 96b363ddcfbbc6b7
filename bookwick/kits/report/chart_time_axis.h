#pragma once
// Labels of chart axes and points, and the test for a time-series chart.
#include "core/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// "Apr 24" for 202404 or 2024-04; the fallback (or the report kit's short month) otherwise.
QString chartMonthLabel(const std::optional<QString>& value, const std::optional<QString>& fallback = std::nullopt);
QString chartMonthLabelOfYmd(const std::optional<QString>& value);
QString chartPointLabel(const Json& point);
double chartX(double n);
// True when the list is not empty and every point's "key" is a month, day, week or financial-year key.
bool chartIsTimeSeries(const std::vector<Json>& points);
bool chartPointsAreTimeSeries(std::span<const Json> points);
std::vector<Json> chartInDrawOrder(const std::vector<Json>& points);
std::vector<Json> chartInDrawOrder(std::vector<Json>&& points);

// What a month label under a chart column shows in `maxWidth`: the label on one line when it fits, else
// its two words on two lines, else the first letter over the second word. `measure` gives a text's
// one-line width in the label's style and the current text scale.
QString chartMonthAxisText(const std::optional<QString>& key, double maxWidth,
                           const std::function<double(const QString&)>& measure);
std::vector<int> chartDrawOrder(int count);
