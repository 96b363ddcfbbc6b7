#include "screens/mobile/mobile_screens.h"

#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"

#include <QUrl>

namespace {
QUrl mobileView(const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Mobile/") + QLatin1String(file)); }
}  // namespace

void registerMobileScreens() {
  ScreenRegistry::registerScreen(ScreenIds::analyticsDeck, mobileView("AnalyticsDeckTab.qml"), QStringLiteral("Analytics"));
  ScreenRegistry::registerScreen(ScreenIds::onbDeckLaunch, mobileView("OnbDeckLaunchScreen.qml"),
                                 QStringLiteral("Insights"));
  ScreenRegistry::registerScreen(ScreenIds::mobileProfile, mobileView("MobileProfileTab.qml"), QStringLiteral("Profile"));
  ScreenRegistry::registerScreen(ScreenIds::mobileAnalytics, mobileView("MobileAnalyticsScreen.qml"),
                                 QStringLiteral("Reports"));
}
