#pragma once
// How the fetch button's two source cards look: Tally's in teal, the cloud's in blue, a locked card grey
// and flat, an open one on the surface with the card shadow; in the light and the dark theme.
#include "kits/workspace/ws_shadow.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace company_fetch {

enum class Source { Tally, Cloud };

struct SourceCardLook {
  QColor accent;    // the tile's icon, spinner and lock
  QColor tile;      // the tile's tint
  QColor fill;      // the card
  QColor border;
  QColor title;
  QColor subtitle;
  QColor trailing;  // the chevron or the lock at the right
  std::optional<WsShadow> shadow;
  bool operator==(const SourceCardLook&) const = default;
};
SourceCardLook sourceCardLook(Source source, bool locked, bool dark);

}  // namespace company_fetch

class CompanyFetchLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // `source`: "tally" or "cloud". {accent, tile, fill, border, title, subtitle, trailing, shadow (a
  // wsShadow, or null)}.
  Q_INVOKABLE static QVariantMap sourceCard(const QString& source, bool locked, bool dark);
};
