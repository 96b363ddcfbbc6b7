#pragma once
// The headline figures of the phone that a home box, tile or row opens, in their fixed order.
#include <QString>

enum class ReportMetric { sales, purchase, profit, receivable, payable, receipts, payments, gst, stock };

// "sales", "purchase", ...: the enumeration's own names, as screens record them.
inline QString reportMetricId(ReportMetric m) {
  switch (m) {
    case ReportMetric::sales:
      return QStringLiteral("sales");
    case ReportMetric::purchase:
      return QStringLiteral("purchase");
    case ReportMetric::profit:
      return QStringLiteral("profit");
    case ReportMetric::receivable:
      return QStringLiteral("receivable");
    case ReportMetric::payable:
      return QStringLiteral("payable");
    case ReportMetric::receipts:
      return QStringLiteral("receipts");
    case ReportMetric::payments:
      return QStringLiteral("payments");
    case ReportMetric::gst:
      return QStringLiteral("gst");
    case ReportMetric::stock:
      break;
  }
  return QStringLiteral("stock");
}
