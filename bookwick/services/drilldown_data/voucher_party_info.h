#pragma once
// The desktop card's text sections that are not figure tables: which parties get a card, the information
// blocks' columns and key widths, and the reason callout's layout.
#include "services/drilldown_data/voucher_detail_models.h"

#include <QList>
#include <QString>
#include <functional>

namespace voucher_view {

// The masthead names the first party (the same entry), so its card drops the name line.
bool namedInMasthead(const VoucherDetail& detail, qsizetype partyIndex);
// A party the masthead does not name always has content; the named one only with an address or ids.
bool partyHasContent(const VoucherDetail& detail, qsizetype partyIndex);
// "Parties" is shown when any party has content.
bool partySectionShown(const VoucherDetail& detail);
// Whether an id label's value is a code in the figure face: GSTIN, PAN, PIN, Reg. type, Registration.
bool isCodeIdLabel(const QString& label);
// One node's label for a party card: role, name, address, and each id as "<label> <value>".
QString partySpokenLabel(const VoucherParty& party);

// Row blocks (no narration) in their order; prose blocks in theirs.
QList<VoucherInfoBlock> rowBlocks(const VoucherDetail& detail);
QList<VoucherInfoBlock> proseBlocks(const VoucherDetail& detail);

struct InfoBlockLayout {
  double contentWidth = 0;
  int columns = 1;
  double blockWidth = 0;
};
// Two columns of (w − 32) / 2 when the band's content w is at least 640, else one of w.
InfoBlockLayout infoBlockLayout(double bandWidth);

// The key column's cap: 148 for a box at least 420 wide, else 116.
double infoKeyCap(double boxWidth);
// Measures one key on a single line at the text scale, in its face (figure face when `mono`).
using KeyMeasure = std::function<double(const QString& text, bool mono, double textScale)>;
// The widest key plus 12, bounded to 0..cap.
double infoKeyWidth(const QList<VoucherInfoRow>& rows, double textScale, double cap, const KeyMeasure& measure);
// The house measure: Inter or JetBrains Mono at 11 through the font metrics (needs a GUI application).
double measureInfoKey(const QString& text, bool mono, double textScale);

// Below 520 the callout's title stands above its body; from 520 beside it.
bool reasonCalloutStacks(double givenWidth);
// The callout body's width: the given width (less 108 side by side), bounded to 0..900.
double reasonBodyWidth(double givenWidth);

}  // namespace voucher_view
