#include "onb_step_looks.h"

#include "screens/onboarding/onboarding_ui.h"

#include <QColor>

namespace onb_step_looks {

QVariantMap checkBox(bool on) {
  return {{QStringLiteral("fill"), on ? Onb::brand() : Onb::surface()},
          {QStringLiteral("border"), on ? Onb::brand() : QColor(0xFFD1D5DBu)},
          {QStringLiteral("tick"), on}};
}

QString eyeIcon(bool hidden) { return hidden ? QStringLiteral("eye") : QStringLiteral("eye-off"); }

QVariantMap feature(const QString& icon, unsigned ink, unsigned fill, const QString& title, const QString& line) {
  return {{QStringLiteral("icon"), icon},
          {QStringLiteral("ink"), QColor::fromRgba(ink)},
          {QStringLiteral("fill"), QColor::fromRgba(fill)},
          {QStringLiteral("title"), title},
          {QStringLiteral("line"), line}};
}

}  // namespace onb_step_looks
