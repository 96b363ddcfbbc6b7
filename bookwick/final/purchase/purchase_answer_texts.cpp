#include "final/purchase/purchase_answer_texts.h"

#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"

#include <QRegularExpression>

#include <cmath>

namespace purchase_answer_texts {

QString thresholdLakh(const Json& tds) {
  const std::optional<double> rupees = purchaseNumber(purchase_json::at(tds, "threshold"));
  if (!rupees || !std::isfinite(*rupees) || *rupees <= 0) return QStringLiteral("₹50 lakh");
  // Lakh to two places, without trailing zeros.
  const double lakh = std::round(*rupees / 1000.0) / 100.0;
  return QStringLiteral("₹%1 lakh").arg(QString::number(lakh, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
}

QString tdsSupplierHeading(const Json& tds) { return QStringLiteral("Suppliers above ") + thresholdLakh(tds); }

QString tdsCrossingCaption(const Json& tds, bool provisional) {
  return thresholdLakh(tds) + (provisional ? QStringLiteral(" crossed · same-day vouchers; order unverified")
                                           : QStringLiteral(" crossed here"));
}

}  // namespace purchase_answer_texts
