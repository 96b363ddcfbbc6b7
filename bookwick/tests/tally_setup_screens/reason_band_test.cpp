// The reason band drawn offscreen from real diagnoses.
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include "kits/base/app_brightness.h"
#include "services/tally_setup/tally_connection_diagnosis.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickWindow>

// The plugin is linked in statically, so it needs this reference to be registered; without it the
// band's QML module could not be found. The macro belongs at global scope, outside the namespace.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace reason_band_test {

const QUrl kBand(QStringLiteral("qrc:/Velmora/TallyReasonBand.qml"));

TallySetupStatus seen(bool running, bool answering, TallyProbeFailure failure) {
  TallySetupStatus s;
  s.tallyRunning = running;
  s.tallyAnswering = answering;
  s.probeFailure = failure;
  s.observedAt = QDateTime::currentDateTime();
  return s;
}

// The named item must exist, as the result of find is used at once; call this only after a
// successful load.
QString textOf(QmlHarness& h, const char* name) { return h.find(QLatin1String(name))->property("text").toString(); }
bool visibleOf(QmlHarness& h, const char* name) { return h.find(QLatin1String(name))->property("visible").toBool(); }

TEST(ReasonBand, ShowsNothingBeforeTheFirstCheck) {
  QmlHarness h;
  const TallyDiagnosis none = diagnoseTallyConnection(TallySetupStatus::placeholder(), false);
  QObject* band = h.load(kBand, {{"diagnosis", toVariantMap(none)}, {"width", 520}}, QSize(560, 300));
  ASSERT_NE(band, nullptr) << h.warnings().join('\n').toStdString();
  h.settle();
  EXPECT_FALSE(band->property("visible").toBool());
  // The height matters besides visibility: a hidden band that kept its height could still leave a
  // gap in the screen around it.
  EXPECT_EQ(band->property("implicitHeight").toReal(), 0);
}

TEST(ReasonBand, OffersTheManualWayBesideTheAutomaticOneUntilThatFails) {
  QmlHarness h;
  // Tally runs but does not answer, and the last argument says that the automatic attempt has not
  // failed yet. This is the state in which both ways out are offered.
  const TallyDiagnosis closed = diagnoseTallyConnection(seen(true, false, TallyProbeFailure::unreachable), false);
  QObject* band = h.load(kBand, {{"diagnosis", toVariantMap(closed)}, {"width", 520}}, QSize(560, 320));
  ASSERT_NE(band, nullptr) << h.warnings().join('\n').toStdString();
  h.settle();
  EXPECT_TRUE(band->property("visible").toBool());
  EXPECT_EQ(textOf(h, "tallyReasonText"), closed.reason);
  EXPECT_EQ(textOf(h, "tallyActionText"), closed.action);
  EXPECT_TRUE(visibleOf(h, "tallyOrRule"));
  EXPECT_EQ(textOf(h, "tallyDoItYourselfText"),
            QStringLiteral("Do it yourself \u2014 follow steps 1 to 4 under OR DO IT YOURSELF on the right."));
  h.savePng(QStringLiteral("tally_reason_band"));

  // After the automatic attempt failed the action itself names the steps; the second way out goes.
  const TallyDiagnosis failed = diagnoseTallyConnection(seen(true, false, TallyProbeFailure::unreachable), true);
  // The new diagnosis goes into the band already on show, so the test also proves that its texts
  // and visibility follow a change.
  band->setProperty("diagnosis", toVariantMap(failed));
  h.settle();
  EXPECT_EQ(textOf(h, "tallyActionText"), failed.action);
  EXPECT_FALSE(visibleOf(h, "tallyOrRule"));
  EXPECT_FALSE(visibleOf(h, "tallyDoItYourselfText"));
}

// Every text of the band, and its icon's letter, reads on the band in either theme.
TEST(ReasonBand, ReadsInBothThemes) {
  const TallyDiagnosis closed = diagnoseTallyConnection(seen(true, false, TallyProbeFailure::unreachable), false);
  for (const bool dark : {false, true}) {
    // Set before the harness is created, so the band is loaded in the theme being measured.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    QmlHarness h;
    QObject* band = h.load(kBand, {{"diagnosis", toVariantMap(closed)}, {"width", 520}}, QSize(560, 320));
    ASSERT_NE(band, nullptr) << h.warnings().join('\n').toStdString();
    // Contrast is measured on the rendered window, so the area around the band needs the theme's
    // own background.
    h.window()->setColor(AppColors::background());
    h.settle();
    // With the second way out hidden there would be fewer texts to measure.
    ASSERT_TRUE(visibleOf(h, "tallyOrRule"));
    const text_contrast::Report seen = text_contrast::measure(h.window());
    // A lower limit on the count, because an empty measurement would have no faults and pass.
    EXPECT_GE(seen.measured, 5) << (dark ? "dark" : "light");
    EXPECT_TRUE(seen.faults.empty()) << (dark ? "dark:\n" : "light:\n") << seen.describe().join('\n').toStdString();
    h.savePng(dark ? QStringLiteral("tally_reason_band_dark") : QStringLiteral("tally_reason_band_light"));
  }
  // The brightness is shared by the process and would otherwise stay dark for the tests that
  // follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

TEST(ReasonBand, MarkupInATextIsShownAsTyped) {
  QmlHarness h;
  QVariantMap map = toVariantMap(diagnoseTallyConnection(seen(false, false, TallyProbeFailure::none), false));
  // The reason is replaced in the finished map, which puts markup into the band without needing a
  // diagnosis that contains any.
  map[QStringLiteral("reason")] = QStringLiteral("<b>bold</b>");
  QObject* band = h.load(kBand, {{"diagnosis", map}}, QSize(560, 300));
  ASSERT_NE(band, nullptr);
  h.settle();
  // With automatic detection the bold tags would be taken as formatting and vanish from the text.
  EXPECT_EQ(h.find(QStringLiteral("tallyReasonText"))->property("textFormat").toInt(), 0);  // plain text
  EXPECT_FALSE(visibleOf(h, "tallyOrRule"));
}

}  // namespace reason_band_test
