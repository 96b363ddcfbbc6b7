#include "kits/balance_chart/advances_texts.h"

#include "core/json.h"
#include "kits/qb/qb_widgets.h"

namespace advances_texts {

QString pairAmount(const QString& prefix, const QVariant& amount) {
  // Undefined and null from QML both arrive as no text: the row shows the dash.
  const QString text = amount.isValid() && !amount.isNull() ? amount.toString() : QString();
  if (text.isEmpty()) return prefix + QStringLiteral("\u2014");
  return prefix + QbMoney::exactText(text);
}

}  // namespace advances_texts
