/*
 * Opens the as-on picker, optionally on a FinalDateApi of its own; `own` sits in this coroutine's
 * frame because the options carry only a raw pointer, which must outlast the await.
 */
#include "kits/final_shared/final_as_on_over_call.h"

#include "kits/final_shared/final_date_api.h"

#include <memory>

QCoro::Task<std::optional<QString>> showFinalAsOnOverCall(DialogHost* host, QString date, FinalAsOnOptions options,
                                                          bool periodsThroughCall, CallRoutePtr route) {
  std::unique_ptr<FinalDateApi> own;
  if (periodsThroughCall) {
    own = std::make_unique<FinalDateApi>(std::move(route));
    options.api = own.get();
  }
  auto job = showFinalAsOnDateSelector(host, std::move(date), std::move(options));
  co_return co_await std::move(job);
}
