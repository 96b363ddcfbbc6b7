/*
 * Decides which parties get a card, how information blocks split into columns and how wide their
 * key column is, and how the reason callout is arranged. Party checks build on each other, from
 * the masthead test through a single party's content to the whole section. Widths are plain
 * arithmetic, apart from measureInfoKey, which needs fonts; infoKeyWidth takes its measure as a
 * parameter and so does not depend on them.
 */
#include "services/drilldown_data/voucher_party_info.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace voucher_view {

bool namedInMasthead(const VoucherDetail& detail, qsizetype partyIndex) {
  return !detail.parties.isEmpty() && partyIndex == 0;
}

bool partyHasContent(const VoucherDetail& detail, qsizetype partyIndex) {
  if (partyIndex < 0 || partyIndex >= detail.parties.size()) return false;
  // Parties after the first are named nowhere else, so their name alone justifies a card.
  if (!namedInMasthead(detail, partyIndex)) return true;
  const VoucherParty& party = detail.parties.at(partyIndex);
  return (party.address && !party.address->trimmed().isEmpty()) || !party.ids.isEmpty();
}

bool partySectionShown(const VoucherDetail& detail) {
  for (qsizetype i = 0; i < detail.parties.size(); ++i)
    if (partyHasContent(detail, i)) return true;
  return false;
}

bool isCodeIdLabel(const QString& label) {
  // Matched exactly, including case. State, City and Country are absent, so they count as plain
  // text.
  static const QStringList codes{QStringLiteral("GSTIN"), QStringLiteral("PAN"), QStringLiteral("PIN"),
                                 QStringLiteral("Reg. type"), QStringLiteral("Registration")};
  return codes.contains(label);
}

QString partySpokenLabel(const VoucherParty& party) {
  QStringList parts{party.role, party.name};
  if (party.address && !party.address->isEmpty()) parts << *party.address;
  for (const VoucherIdField& id : party.ids) parts << id.label + QLatin1Char(' ') + id.value;
  return parts.join(QStringLiteral(", "));
}

QList<VoucherInfoBlock> rowBlocks(const VoucherDetail& detail) {
  QList<VoucherInfoBlock> out;
  for (const VoucherInfoBlock& b : detail.infoBlocks)
    if (!b.narration) out << b;
  return out;
}

QList<VoucherInfoBlock> proseBlocks(const VoucherDetail& detail) {
  QList<VoucherInfoBlock> out;
  for (const VoucherInfoBlock& b : detail.infoBlocks)
    if (b.narration) out << b;
  return out;
}

InfoBlockLayout infoBlockLayout(double bandWidth) {
  InfoBlockLayout layout;
  layout.contentWidth = std::clamp(bandWidth - 2 * (bandWidth >= 520 ? 28.0 : 20.0), 0.0, 900.0);
  // A band of 696 leaves 640 and gives two blocks of (640 - 32) / 2 = 304; a band of 695 leaves
  // 639 and gives one block of that width.
  layout.columns = layout.contentWidth >= 640 ? 2 : 1;
  layout.blockWidth = layout.columns == 2 ? (layout.contentWidth - 32) / 2 : layout.contentWidth;
  return layout;
}

double infoKeyCap(double boxWidth) { return boxWidth >= 420 ? 148 : 116; }

double infoKeyWidth(const QList<VoucherInfoRow>& rows, double textScale, double cap, const KeyMeasure& measure) {
  double widest = 0;
  for (const VoucherInfoRow& row : rows) widest = std::max(widest, measure(row.label, row.monoKey, textScale));
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With no
  // rows the result is 12, or the cap if that is smaller.
  return std::clamp(widest + 12, 0.0, std::max(cap, 0.0));
}

double measureInfoKey(const QString& text, bool mono, double textScale) {
  // Measured at 100 px and scaled: pixel sizes are whole numbers, the scaled 11 is not.
  QFont font(mono ? QStringLiteral("JetBrains Mono") : QStringLiteral("Inter"));
  font.setPixelSize(100);
  font.setWeight(mono ? QFont::Normal : QFont::Medium);
  // A text 600 wide at 100 px becomes 600 × 11 / 100 = 66 at scale 1. A scale of zero or less is
  // read as 1.
  return QFontMetricsF(font).horizontalAdvance(text) * 11 * (textScale > 0 ? textScale : 1.0) / 100;
}

bool reasonCalloutStacks(double givenWidth) { return givenWidth < 520; }

double reasonBodyWidth(double givenWidth) {
  // The 108 is taken off only side by side, so 519 gives a body of 519 and 520 gives 412.
  return std::clamp(reasonCalloutStacks(givenWidth) ? givenWidth : givenWidth - 108, 0.0, 900.0);
}

}  // namespace voucher_view
