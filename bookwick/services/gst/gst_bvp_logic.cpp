#include "services/gst/gst_bvp_logic.h"

#include "utils/audit_number_formatter.h"

#include <cmath>

QString gstStatementMoney(double amount) {
  const QString text = AuditNumberFormatter::indianNumber(std::fabs(amount));
  return amount < 0 ? u'(' + text + u')' : text;
}
