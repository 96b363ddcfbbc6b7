#pragma once
// What the receivables screens read from their openers' properties and their replies' maps, once for all.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>

namespace receivables_inputs {

// The member, or null for a missing key or a value that is no map.
const Json& at(const Json& map, const char* key);
// A value's text form; empty for null.
QString text(const Json& value);
// The first of the properties holding a non-empty text.
QString firstText(const QVariantMap& properties, std::initializer_list<const char*> keys);
// The opener's route: a call route ("rpc", "call" or "api"), or a question API whose customer route it is;
// null when none is given (each call then goes through the cloud client).
CallRoutePtr routeOf(const QVariantMap& properties);

}  // namespace receivables_inputs
