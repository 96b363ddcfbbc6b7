#pragma once
// The two reads a bill's due-date journey asks for: the journeys of a voucher's separate bill references
// ("getFinalBillDueDateJourneys") and the paid bills behind a payment habit
// ("getFinalBillPaymentHabitEvidence"). The client never composes either request: it checks the map the
// server put in the journey, sends a copy of it unchanged, and refuses a reply that does not answer it.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace bill_journey {

// Fixed sentences of the refusals (FormatError); the screens show their own notes instead.
inline constexpr const char* kLookupIncomplete = "Incomplete original bill selection.";
inline constexpr const char* kLookupOtherBill = "The journey belongs to a different bill.";
inline constexpr const char* kLookupNoReason = "The missing bill explanation is unavailable.";
inline constexpr const char* kLookupJourneys = "The separate bill-reference journeys are incomplete.";
inline constexpr const char* kHistoryIncomplete = "The bill has no complete payment-history selection.";
inline constexpr const char* kHistoryOtherBill = "Payment history does not match this bill.";
inline constexpr const char* kHistoryNoReason = "Missing payment-history explanation.";
inline constexpr const char* kHistorySample = "The supporting paid-bill sample is incomplete.";
inline constexpr const char* kHistoryInvoice = "A supporting bill belongs to a different selection.";
inline constexpr const char* kHistoryPayment = "A payment does not match the supporting bill cut.";

// An amount reads when its trimmed text form is an integer or a decimal number ("null" does not).
bool amountReads(const Json& value);
bool isYmdText(const Json& value);  // a text of exactly eight digits

}  // namespace bill_journey

// One of the two reads: its call, the check of the request before it is sent and of the reply against it.
class BillJourneyRead {
 public:
  using RequestCheck = void (*)(const Json& request);
  using ReplyCheck = void (*)(const Json& reply, const Json& request);

  // The reply unchanged once it passes; FormatError with the first failed check's sentence (nothing sent
  // for an incomplete request); the call's own failures pass through.
  QCoro::Task<Json> load(Json request) const;
  const CallRoutePtr& rpc() const { return rpc_; }

 protected:
  // Without a route the shared cloud client's rpc is used, looked up at each load.
  BillJourneyRead(QString call, RequestCheck checkRequest, ReplyCheck validate, CallRoutePtr rpc)
      : call_(std::move(call)), checkRequest_(checkRequest), validate_(validate), rpc_(std::move(rpc)) {}

 private:
  QString call_;
  RequestCheck checkRequest_;
  ReplyCheck validate_;
  CallRoutePtr rpc_;
};

class BillDueDateJourneyApi : public BillJourneyRead {
 public:
  explicit BillDueDateJourneyApi(CallRoutePtr rpc = nullptr);
  static void checkRequest(const Json& request);
  static void validate(const Json& reply, const Json& request);
};

class BillHabitHistoryApi : public BillJourneyRead {
 public:
  explicit BillHabitHistoryApi(CallRoutePtr rpc = nullptr);
  static void checkRequest(const Json& request);
  static void validate(const Json& reply, const Json& request);
};
