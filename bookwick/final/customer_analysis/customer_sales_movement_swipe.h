#pragma once
// The I6 finding on the deck: the change of Sales and the first two causes the server ranked, each with its
// bars, notes and effect on Sales; a cause with a drill key opens it.
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"

#include <QVariantMap>

namespace movement_swipe {

// A cause point's value text: its own label, else signed compact rupees for "INR", else the exact value.
QString pointText(const Json& point);
// movement, figure, comparison, basis, headline ("" with a cause), causes [{key, drill, title, name, points
// [{label, value, start, end}], notes [{label, value}], quantityNote, effect}].
HubCardFace face(const Json& finding);

}  // namespace movement_swipe
