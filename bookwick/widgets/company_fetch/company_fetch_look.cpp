/*
 * Picks the colours of the two source cards for the light or the dark theme, and hands them to QML
 * as a map. The title, subtitle and border colours are set ahead of the locked test, as both kinds
 * of card share them. A locked card returns before the source is looked at, so the two sources
 * look alike when locked and neither gets a shadow.
 */
#include "company_fetch_look.h"

#include "kits/base/app_colors.h"

namespace company_fetch {

SourceCardLook sourceCardLook(Source source, bool locked, bool dark) {
  SourceCardLook look;
  look.title = AppColors::textPrimaryFor(dark);
  look.subtitle = AppColors::textSecondaryFor(dark);
  look.border = AppColors::dividerFor(dark);
  if (locked) {
    look.accent = AppColors::textSecondaryFor(dark);
    look.tile = AppColors::companyFetchLockedTileFor(dark);
    look.fill = AppColors::companyFetchLockedFillFor(dark);
    look.trailing = look.accent;
    return look;
  }
  look.accent = source == Source::Tally ? AppColors::companyFetchTallyAccentFor(dark)
                                       : AppColors::companyFetchCloudAccentFor(dark);
  // The tile is the accent colour with its alpha replaced, so a new accent brings its own tint
  // along.
  look.tile = look.accent;
  look.tile.setAlphaF(dark ? 0.16f : 0.10f);
  look.fill = AppColors::surfaceFor(dark);
  look.trailing = AppColors::textSecondaryFor(dark);
  // The card shadow lifts an open card on light; on dark the border alone marks it, as every card there.
  if (!dark) look.shadow = WsShadow{AppColors::companyFetchCardShadow(), 0, 2, 12, 0};
  return look;
}

}  // namespace company_fetch

// The comparison is exact: "cloud" gives the cloud card, while "Cloud" or an empty text falls to
// Tally's.
QVariantMap CompanyFetchLook::sourceCard(const QString& source, bool locked, bool dark) {
  using namespace company_fetch;
  const SourceCardLook l =
      sourceCardLook(source == QStringLiteral("cloud") ? Source::Cloud : Source::Tally, locked, dark);
  return {{QStringLiteral("accent"), l.accent},
          {QStringLiteral("tile"), l.tile},
          {QStringLiteral("fill"), l.fill},
          {QStringLiteral("border"), l.border},
          {QStringLiteral("title"), l.title},
          {QStringLiteral("subtitle"), l.subtitle},
          {QStringLiteral("trailing"), l.trailing},
          {QStringLiteral("shadow"), l.shadow ? QVariant::fromValue(*l.shadow) : QVariant()}};
}
