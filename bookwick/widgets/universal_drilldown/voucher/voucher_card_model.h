#pragma once
// What the desktop card's masthead, strip and text sections show at one width and text scale, as plain
// maps and lists for the view: worked out once per width and scale, never per row.
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_party_info.h"

#include <QVariantList>
#include <QVariantMap>

namespace voucher_view {

struct CardGeometry {
  double width = 0;           // the card's width
  double textScale = 1;
  double documentMoneySize = 13;  // the one figure size of the card's sections at this width
};

// eyebrow (kind upper-cased, use-case chip, chips, company), title, whether the title is the number,
// the headline's label, value and spoken name, the reserve right of it, whether it stacks, and the grid.
QVariantMap mastheadData(const VoucherDetail& detail, const CardGeometry& g);
// cells (label upper-cased, value) and whether they stand in one column.
QVariantMap stripData(const VoucherDetail& detail, const CardGeometry& g);
// The reason callout, the party cards, the information blocks with their key widths, the prose blocks
// and the narration, in the card's order.
QVariantMap textSectionsData(const VoucherDetail& detail, const CardGeometry& g, const KeyMeasure& measure);

}  // namespace voucher_view
