#include "utils/chart_period_helper.h"

#include "utils/period_label.h"

QString formatChartLabel(const QString& text) {
  if (PeriodLabel::looksLikePeriodKey(text)) return PeriodLabel::formatPeriodLabel(text, true);
  if (text.size() <= 16) return text;
  return text.left(14) + QStringLiteral("..");
}
