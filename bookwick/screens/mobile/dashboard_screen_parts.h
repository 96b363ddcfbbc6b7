#pragma once
// The home screen state's small helpers its files share: the log prefix, whether the screen is still shown,
// a date as the app writes it.
#include "screens/mobile/dashboard_screen_state.h"
#include "period/date_utils.h"
#include <QPointer>
#include <QString>

namespace dashboard_parts {

inline const QString kLog = QStringLiteral("[Dashboard] ");

inline bool shownStill(const QPointer<DashboardScreenState>& state) { return state && state->isShown(); }

inline QString ymd(const QDate& d) { return DateUtils::dateToString(d); }

}  // namespace dashboard_parts
