// The small report views' decisions drawn side by side, light and dark, at 700 and 1200 px and text
// scale 1.3, saved for a person to look at.
#include "onboarding/onb_fmt.h"
#include "onboarding/onb_widgets.h"
#include "tests/support/qml_harness.h"

#include <QColor>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// Turns the results of the OnbTheme, OnbFmt and OnbWidgets functions into one property map and
// draws it through a single QML page, once for each of the eight mixes of theme, width and text
// scale. The calls are made in C++, so the page receives finished texts, colours and fractions as
// plain variants. Each mix gets a fresh harness, and the picture is saved after the page has
// settled and been checked for warnings and for the hero text.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

QVariantMap galleryProps(bool dark, double width, double scale) {
  const OnbTheme& t = OnbTheme::of(dark);
  QVariantMap theme{{"page", argb(t.page)},   {"card", argb(t.card)},   {"border", argb(t.border)},
                    {"ink", argb(t.ink)},     {"muted", argb(t.muted)}, {"track", argb(t.track)}};
  QVariantList chips;
  // A fall, no change and a rise. The result is dereferenced at once, so deltaChip has to give a
  // chip for all three, zero included.
  for (const double c : {-4.2, 0.0, 12.5}) {
    const auto p = *OnbWidgets::deltaChip(c, OnbFamily::income, QStringLiteral("last month"));
    chips << QVariantMap{{"up", p.up}, {"color", argb(p.color)}, {"figure", p.figure}, {"basis", p.basis}};
  }
  // The long name and the share of 0 put a crowded label and an empty bar into the picture.
  const struct {
    const char* name;
    double amount, share;
  } rows[] = {{"Sunrise Traders", 4200000, 0.62}, {"Gupta Wholesale and Distribution Company", 1850000, 0.27},
              {"Small Retail", 1200, 0}};
  QVariantList ranks;
  for (int i = 0; i < 3; ++i)
    ranks << QVariantMap{{"rank", QString::number(i + 1)},
                         {"name", QString::fromLatin1(rows[i].name)},
                         {"amount", OnbFmt::compact(rows[i].amount)},
                         {"fraction", OnbWidgets::rankBarFraction(rows[i].share)},
                         {"color", argb(OnbTheme::shade(OnbFamily::income, i, 3))}};
  QVariantList entries;
  // The same 30 and 10 go to rowCountButton below, so the button and its entries describe one
  // state.
  for (const auto& e : OnbWidgets::rowCountEntries(30, 10))
    entries << QVariantMap{{"label", e.label}, {"current", e.current}};
  return {{"theme", theme},
          {"chips", chips},
          {"ranks", ranks},
          {"rowCount", QVariantMap{{"button", OnbWidgets::rowCountButton(30, 10)}, {"entries", entries}}},
          {"hero", OnbFmt::compact(12345678.0)},
          {"heroSize", OnbWidgets::heroSize(width)},
          {"textScale", scale},
          {"width", width}};
}

TEST(ReportKitGallery, LightAndDarkAtTwoWidthsAndLargeText) {
  const QUrl url = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/ReportKitGallery.qml"));
  for (const bool dark : {false, true})
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        QmlHarness h;
        // The width goes in twice, as a property and as the window's size, so heroSize is worked
        // out for the width really drawn.
        QObject* root = h.load(url, galleryProps(dark, width, scale), QSize(width, 760));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settle();
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        // galleryProps passes 12345678; a crore is 10,000,000, so 1.2345678 is shown as 1.23.
        EXPECT_EQ(h.find(QStringLiteral("heroFigure"))->property("text").toString(), QString::fromUtf8("₹1.23 Cr"));
        // Dark at 700 and 1.3 gives report_kit_dark_700_x1.3; scale 1.0 adds no ending, so the
        // eight names stay distinct.
        const QString name = QStringLiteral("report_kit_%1_%2%3")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty()) << name.toStdString();
      }
}

}  // namespace
