#pragma once
// The KPI tiles of the home dashboard, in their fixed order, with their icons and tints.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct KpiMetric {
  QString id;
  QString label;
  QString icon;  // a 24 by 24 line drawing as SVG text
  quint32 tint = 0;  // ARGB
};

// Tinted for the app's brightness as the reader gives it now (light without a reader).
const std::vector<KpiMetric>& allKpiMetrics();
// Tinted for the brightness named.
const std::vector<KpiMetric>& kpiMetricsFor(bool dark);
std::optional<KpiMetric> getMetricById(const QString& id);
// Where the KPI list reads the app-wide brightness (light until the app shell installs its reader).
void setKpiDarkThemeReader(std::function<bool()> isDark);
