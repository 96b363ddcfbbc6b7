#pragma once
// The client of the server model's fallback: whether it is offered, one question, and the next page of
// an answer's rows. Whether it is offered is asked once per sign-in (a new sign-in, a sign-out or another
// workspace asks again) and an answer lost to the network or a time-out is not kept, so one offline moment
// does not switch the fallback off.
#include "core/call_route.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class LlmVevoru11OctApi {
 public:
  // Calls go through `route` (the fallback question through `longRoute`, which may take minutes); the
  // cloud's routes when none is given. `sessionRevision` tells when the sign-in or the workspace moved
  // (CloudSession's counter when none is given).
  explicit LlmVevoru11OctApi(CallRoutePtr route = nullptr, CallRoutePtr longRoute = nullptr,
                             std::function<qint64()> sessionRevision = nullptr);
  ~LlmVevoru11OctApi();

  // The program's own client, shared by every screen so the status is asked once per sign-in.
  static std::shared_ptr<LlmVevoru11OctApi> shared();

  // Whether the fallback is offered: only a status reply whose "available" is JSON true says yes. Callers
  // waiting together share one status call.
  QCoro::Task<bool> available();
  // The answer to one question, or none: for an empty company (nothing is sent), when the fallback is
  // not offered, or when the call fails (logged).
  QCoro::Task<std::optional<LlmVevoru11OctAnswer>> fallback(QString companyGuid, QString question, QString fromYmd,
                                                            QString toYmd);
  // One question; failures of the call propagate.
  QCoro::Task<LlmVevoru11OctAnswer> ask(QString companyGuid, QString question, QString fromYmd, QString toYmd);
  // The answer with its next page of rows merged; throws LlmVevoru11OctMoreRefused for a refused page.
  QCoro::Task<LlmVevoru11OctAnswer> more(LlmVevoru11OctAnswer answer);

 // What one status call settled, for this client's callers.
  struct Status;

 private:
  qint64 revision() const;
  CallRoutePtr route_;
  CallRoutePtr longRoute_;
  std::function<qint64()> sessionRevision_;
  std::shared_ptr<Status> status_;
};
