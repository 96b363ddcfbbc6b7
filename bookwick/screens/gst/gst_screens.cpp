/*
 * Ties the area's four screen ids to their QML pages and titles; both public overloads go through
 * registerPages and differ only in the setup they hand to the hub page.
 */
#include "gst_screens.h"

#include "screens/gst/gst_screen_ids.h"
#include "kits/base/screen_registry.h"

namespace {
void registerPages(ScreenRegistry::StateSetup hubSetup) {
  // The ids are declared before any view is registered under them, since the registrations below
  // name them.
  declareGstScreenIds();
  // Only the hub takes a setup, moved in here; the other three pages are registered without one,
  // so services given by a test go to the hub alone.
  ScreenRegistry::registerScreen(ScreenIds::gstReturns, QUrl(QStringLiteral("qrc:/Velmora/Gst/GstDownloadScreen.qml")),
                                 QStringLiteral("GST Data"), std::move(hubSetup));
  ScreenRegistry::registerScreen(ScreenIds::gstRegister, QUrl(QStringLiteral("qrc:/Velmora/Gst/GstRegisterScreen.qml")),
                                 QStringLiteral("Purchase Register"));
  ScreenRegistry::registerScreen(ScreenIds::gstReconciliation,
                                 QUrl(QStringLiteral("qrc:/Velmora/Gst/GstReconciliationScreen.qml")),
                                 QStringLiteral("2A / 2B Reconciliation"));
  ScreenRegistry::registerScreen(ScreenIds::gstBooksMatch,
                                 QUrl(QStringLiteral("qrc:/Velmora/Gst/GstBooksMatchScreen.qml")),
                                 QStringLiteral("Books vs Portal"));
}
}  // namespace

void registerGstScreens(GstHubServices hubServices) {
  registerPages(ScreenRegistry::givingServices<GstDownloadScreenState>(std::move(hubServices)));
}

// The hub takes the program's own services when it starts.
void registerGstScreens() { registerPages({}); }
