/*
 * Builds the dashboard tiles twice, once with light tints and once with dark, and hands out the
 * list that fits the theme. allKpiMetrics asks the installed reader on each call and passes the
 * answer to kpiMetricsFor, which holds both lists; getMetricById searches whichever list comes
 * back. The reader may be installed or replaced between calls, and the next call goes by the new
 * one.
 */
#include "models/kpi_metric.h"

namespace {

std::function<bool()>& darkReader() {
  // Starts empty, and an empty std::function tests false, so allKpiMetrics checks it before the
  // call that would otherwise throw.
  static std::function<bool()> reader;
  return reader;
}

// The two-argument arg() fills both places in one pass, so a percent sign inside the body is not
// taken for a marker.
QString icon(const char* stroke, const char* body) {
  return QStringLiteral(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
             "stroke=\"%1\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">%2</svg>")
      .arg(QLatin1String(stroke), QLatin1String(body));
}

}  // namespace

void setKpiDarkThemeReader(std::function<bool()> isDark) { darkReader() = std::move(isDark); }

const std::vector<KpiMetric>& allKpiMetrics() { return kpiMetricsFor(darkReader() && darkReader()()); }

// Both lists are made once; a theme change picks the other.
const std::vector<KpiMetric>& kpiMetricsFor(bool dark) {
  const auto make = [](bool darkList) {
    auto tint = [darkList](quint32 light, quint32 darkTint) { return darkList ? darkTint : light; };
    return std::vector<KpiMetric>{
        {QStringLiteral("sales"), QStringLiteral("Net Sales"),
         icon("#2D8BE0", "<path d=\"M6 20V14\"/><path d=\"M12 20V9\"/><path d=\"M18 20V4\"/>"),
         tint(0xFFEBF5FF, 0xFF1E3A5F)},
        {QStringLiteral("purchase"), QStringLiteral("Net Purchase"),
         icon("#F59E0B",
              "<path d=\"M5 3l2 2 2-2 2 2 2-2 2 2 2-2 2 2v16l-2-2-2 2-2-2-2 2-2-2-2 2-2-2V3z\"/>"
              "<path d=\"M9 9h6\"/><path d=\"M9 13h6\"/>"),
         tint(0xFFFFFBEB, 0xFF4D3A1A)},
        {QStringLiteral("receivable"), QStringLiteral("Receivables"),
         icon("#16A34A",
              "<circle cx=\"9\" cy=\"7\" r=\"4\"/><path d=\"M3 21v-2a4 4 0 0 1 4-4h4a4 4 0 0 1 4 4v2\"/>"
              "<path d=\"M16 3.1a4 4 0 0 1 0 7.8\"/><path d=\"M21 21v-2a4 4 0 0 0-3-3.9\"/>"),
         tint(0xFFECFDF5, 0xFF1A4D32)},
        {QStringLiteral("receipts"), QStringLiteral("Receipts"),
         icon("#16A34A", "<polyline points=\"3 17 9 11 13 15 21 7\"/><polyline points=\"15 7 21 7 21 13\"/>"),
         tint(0xFFECFDF5, 0xFF1A4D32)},
        {QStringLiteral("payments"), QStringLiteral("Payments"),
         icon("#F59E0B", "<rect x=\"2\" y=\"5\" width=\"20\" height=\"14\" rx=\"2\"/><path d=\"M2 10h20\"/>"),
         tint(0xFFFEF2F2, 0xFF4D1F1F)},
        {QStringLiteral("stock"), QStringLiteral("Stock Value"),
         icon("#8B5CF6",
              "<path d=\"M21 8l-9-5-9 5v8l9 5 9-5V8z\"/><path d=\"M3 8l9 5 9-5\"/><path d=\"M12 13v8\"/>"),
         tint(0xFFF5F3FF, 0xFF2D2150)},
    };
  };
  // Both lists live as long as the program, so a returned reference stays valid, but one kept
  // across a theme change still shows the old tints.
  static const std::vector<KpiMetric> light = make(false), darkList = make(true);
  return dark ? darkList : light;
}

std::optional<KpiMetric> getMetricById(const QString& id) {
  for (const KpiMetric& m : allKpiMetrics())
    if (m.id == id) return m;
  return std::nullopt;
}
