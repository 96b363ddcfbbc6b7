#pragma once
// The recent sales orders finding on the deck: what is still to be supplied, the counts, a due-date warning
// when any pending line needs checking, and the first two pending items.
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"

#include <QVariantMap>

namespace recent_orders {

// figure, counts, window, checking (bool), items [{key, name, value, caption, fill}], more ("" for none).
HubCardFace face(const Json& finding);

}  // namespace recent_orders
