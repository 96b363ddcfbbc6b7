#pragma once
// The S5 finding on the deck: is the customer's share of our Sales growing or shrinking, with the share
// chart of both periods on one scale; every figure and sentence is the server's `share_view`.
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"

#include <QVariantMap>

namespace share_concern {

// headline, basis, bars [{key, label, share, start, end, current, zero}], scale ("" without bars), priorNote,
// currentNote, closing.
HubCardFace face(const Json& finding);

}  // namespace share_concern
