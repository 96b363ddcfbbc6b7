#pragma once
// The small looks the account steps share, decided here so the views only draw them.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace onb_step_looks {

// A tick box of 17: brand blue with a white tick when set, white with the grey border when not.
// Keys: fill, border, tick (bool).
QVariantMap checkBox(bool on);
// The eye at the end of a password field: an open eye while the text is hidden, a crossed one when shown.
QString eyeIcon(bool hidden);
// One row of a side panel: icon, ink and fill of its chip, title and line.
QVariantMap feature(const QString& icon, unsigned ink, unsigned fill, const QString& title, const QString& line);

}  // namespace onb_step_looks
