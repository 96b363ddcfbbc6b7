#pragma once
// The as-on picker of a page that may read its periods over its own call.
#include "core/call_route.h"
#include "kits/final_shared/final_as_on_picker.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

// showFinalAsOnDateSelector with the periods read over `route` (null: the cloud) when `periodsThroughCall`,
// else through `options.api`.
QCoro::Task<std::optional<QString>> showFinalAsOnOverCall(DialogHost* host, QString date, FinalAsOnOptions options,
                                                          bool periodsThroughCall, CallRoutePtr route);
