#pragma once
// The payment-purpose answer drills down in place: a ledger's payment details, a month's vouchers, the
// supporting detail with its own pages, and in the cash-spent form one day's payments or the opening-to-
// closing check. The drill levels are one plain record; a back step removes the innermost level present
// and then shows the new level from its top.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

inline const QString kCashSpentQuestion = QStringLiteral("cash_bank.cash_spent.v1");

// From the innermost level out.
struct PaymentPurposeDrill {
  std::optional<Json> dayParty;  // a party row of the open day
  std::optional<Json> openDay;   // a day map from the daily chart
  bool reconciliationOpen = false;
  std::vector<Json> detailPages;  // pages pushed inside the supporting detail
  std::optional<Json> detail;     // the detail call's reply
  bool detailLoading = false, detailFailed = false;
  int detailRequest = 0;         // a detail reply of an older request is dropped
  std::optional<Json> month;     // a month row of the chosen ledger
  QString ledgerGuid, ledgerName;
  std::optional<Json> ledgerRow;
  std::optional<Json> mainReply;
};

enum class PaymentPurposeStep {
  ClearParty,
  CloseDay,
  CloseReconciliation,
  PopDetailPage,
  ClearCardMonth,
  ClearCardLedger,
  ClearDetail,
  Leave,
  ClearLedger,
  ClearMonth,
};

namespace payment_purpose {
bool singleMonth(const PaymentPurposeDrill& d);
// The first matching step, applied to `d` (Leave changes nothing).
PaymentPurposeStep back(PaymentPurposeDrill& d, bool cashSpent);
// The system back may leave at once only with no ledger, no day and the check closed.
bool leavesDirectly(const PaymentPurposeDrill& d);
// The value's text form as a whole or real number; none when it does not read.
std::optional<double> number(const Json& v);
}  // namespace payment_purpose

class PaymentPurposeNavigation {
 public:
  PaymentPurposeNavigation(QString questionId, CallRoutePtr rpc) : questionId_(std::move(questionId)), rpc_(std::move(rpc)) {}

  // Set by the view: the list's jump to offset 0 (nothing while the list has no position) and the leaving.
  std::function<void()> top;
  std::function<void()> leave;

  PaymentPurposeStep back();
  void goTop() const {
    if (top) top();
  }
  bool cashSpent() const { return questionId_ == kCashSpentQuestion; }
  bool singleMonth() const { return payment_purpose::singleMonth(drill_); }
  // A name as the rows show it (display case).
  static QString name(const QString& raw);
  static std::optional<double> number(const Json& v) { return payment_purpose::number(v); }
  CallRoutePtr rpc() const { return rpc_; }

  // A supporting-detail read: its token, then its outcome; a reply of an older token changes nothing.
  int beginDetail();
  bool acceptDetail(int token, Json reply);
  bool failDetail(int token);

  PaymentPurposeDrill& drill() { return drill_; }
  const PaymentPurposeDrill& drill() const { return drill_; }

 private:
  QString questionId_;
  CallRoutePtr rpc_;
  PaymentPurposeDrill drill_;
};
