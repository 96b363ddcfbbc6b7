/*
 * Removes one level at a time from the payment-purpose drill record and keeps detail replies
 * matched to the request that asked for them. The free back() tests the levels from the innermost
 * out, clears the first one present and names the step; the class method passes it the held drill,
 * calls `leave` on a Leave step and then goes to the top. beginDetail hands out a token, and
 * acceptDetail or failDetail takes effect only while that token is still the latest.
 */
#include "final/question_bank/cash_bank/payment_purpose_navigation.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace payment_purpose {

bool singleMonth(const PaymentPurposeDrill& d) { return d.mainReply && json::member(*d.mainReply, "single_month") == Json(true); }

bool leavesDirectly(const PaymentPurposeDrill& d) { return d.ledgerGuid.isEmpty() && !d.openDay && !d.reconciliationOpen; }

std::optional<double> number(const Json& v) {
  if (v.is_null()) return std::nullopt;
  bool ok = false;
  const double d = json::valueText(v).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

PaymentPurposeStep back(PaymentPurposeDrill& d, bool cashSpent) {
  const bool cardActivity = cashSpent && d.detail && json::member(*d.detail, "card_activity").is_object();
  const bool single = singleMonth(d);
  const auto clearLedger = [&] {
    d.ledgerRow.reset();
    d.month.reset();
    d.ledgerGuid.clear();
    d.ledgerName.clear();
  };
  if (d.dayParty) {
    d.dayParty.reset();
    return PaymentPurposeStep::ClearParty;
  }
  if (d.openDay) {
    d.openDay.reset();
    return PaymentPurposeStep::CloseDay;
  }
  if (d.reconciliationOpen) {
    d.reconciliationOpen = false;
    return PaymentPurposeStep::CloseReconciliation;
  }
  if (!d.detailPages.empty()) {
    d.detailPages.pop_back();
    return PaymentPurposeStep::PopDetailPage;
  }
  if (cardActivity && d.month && !single) {
    d.month.reset();
    return PaymentPurposeStep::ClearCardMonth;
  }
  if (cardActivity) {
    ++d.detailRequest;
    d.detail.reset();
    clearLedger();
    return PaymentPurposeStep::ClearCardLedger;
  }
  if (d.detail || d.detailLoading || d.detailFailed) {
    // Raising the number makes a reply still on its way fail the token check: with request 3
    // pending, this sets 4 and acceptDetail(3) returns false.
    ++d.detailRequest;
    d.detail.reset();
    d.detailLoading = d.detailFailed = false;
    return PaymentPurposeStep::ClearDetail;
  }
  // In a single-month answer the month is no level of its own, so one step clears ledger and month
  // together.
  if (!d.month || single) {
    if (d.ledgerGuid.isEmpty()) return PaymentPurposeStep::Leave;
    clearLedger();
    return PaymentPurposeStep::ClearLedger;
  }
  d.month.reset();
  return PaymentPurposeStep::ClearMonth;
}

}  // namespace payment_purpose

PaymentPurposeStep PaymentPurposeNavigation::back() {
  const PaymentPurposeStep step = payment_purpose::back(drill_, cashSpent());
  if (step == PaymentPurposeStep::Leave && leave) leave();
  goTop();
  return step;
}

QString PaymentPurposeNavigation::name(const QString& raw) { return OnbLedgerName::displayCase(raw); }

int PaymentPurposeNavigation::beginDetail() {
  drill_.detailLoading = true;
  drill_.detailFailed = false;
  return ++drill_.detailRequest;
}

bool PaymentPurposeNavigation::acceptDetail(int token, Json reply) {
  if (token != drill_.detailRequest) return false;
  drill_.detail = std::move(reply);
  drill_.detailLoading = false;
  return true;
}

bool PaymentPurposeNavigation::failDetail(int token) {
  if (token != drill_.detailRequest) return false;
  drill_.detailLoading = false;
  drill_.detailFailed = true;
  return true;
}
