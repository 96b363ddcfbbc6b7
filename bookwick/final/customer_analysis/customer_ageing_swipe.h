#pragma once
// The ageing finding on the deck: the open bills by days-past-due band, the largest band darker, a band with a
// readable amount tappable (it opens the customer's ageing at that band).
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"

#include <QString>
#include <QVariantMap>

namespace ageing_swipe {

// "0-30" reads "1–30 days"; an unknown key is shown as it is.
QString bandLabel(const QString& key);
// title, headline, basis, method, bands [{key, band, label, amount, fill, largest, tappable}].
HubCardFace face(const Json& finding);
// The band's label beside its amount on one line.
bool oneLine(double width, double textScale);

}  // namespace ageing_swipe
