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

// Made once at first use, tinted for the app's brightness at that moment; not remade on a theme change.
const std::vector<KpiMetric>& allKpiMetrics();
std::optional<KpiMetric> getMetricById(const QString& id);
// Where the KPI list reads the app-wide brightness (light until the app shell installs its reader).
void setKpiDarkThemeReader(std::function<bool()> isDark);
