// The GST hub drawn offscreen against the engine stand-in: its pages, the two-column break, the header's
// controls, the settings dialog and the picker; screenshots at desktop sizes, light and dark, text scale
// 1.0 and 1.3.
#include "gst_hub_fixture.h"
#include "gst_screens.h"
#include "screens/gst/gst_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/tooltip_probe.h"

#include <QQuickItem>
#include <algorithm>
#include <QQuickWindow>
#include <QTest>

namespace gst_hub_test {

using gst_engine_standin::Fault;

// One appearance to draw: brightness and text scale. suffix() ends the picture's file name, so
// {true, 1.3} gives "dark_x1.3" and {false, 1.0} gives "light"; a scale over 1 is labelled _x1.3,
// which keeps the four looks of kLooks apart.
struct Look {
  bool dark;
  double scale;
  QString suffix() const { return QStringLiteral("%1%2").arg(dark ? "dark" : "light", scale > 1 ? "_x1.3" : ""); }
};
const Look kLooks[] = {{false, 1.0}, {false, 1.3}, {true, 1.0}, {true, 1.3}};

// Draws the hub in a real window over the services HubOnStandin provides. use() must run before
// load(), so that the page is built in the wanted look; tap() and the geometry checks need a
// settled layout.
class HubView : public HubOnStandin {
 protected:
  // Brightness and text scale live in process-wide singletons, so they are put back here. Doing it
  // in the destructor also covers a test that leaves its body early through a failed ASSERT.
  ~HubView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  void use(const Look& look) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
  }
  // The hub as the navigator opens it, with the test's services and the page's own dialog host.
  GstDownloadScreenState* load(QmlHarness& h, QSize size = QSize(1280, 800)) {
    // The view and the set-up are looked up by screen id, and viewFor's result is dereferenced at
    // once, so the screens must be registered first.
    registerGstScreens(services);
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::gstReturns), {}, size,
                           ScreenRegistry::setupFor(ScreenIds::gstReturns));
    // Null comes back when the view did not load, and also from the cast below when the root's
    // screenState is not the hub's state; callers therefore assert on the result before using it.
    if (!root) return nullptr;
    return qobject_cast<GstDownloadScreenState*>(root->property("screenState").value<QObject*>());
  }
  // Null both for an unknown name and for an object that is not a visual item.
  static QQuickItem* item(QmlHarness& h, const QString& name) { return qobject_cast<QQuickItem*>(h.find(name)); }
  // A missing object reads as an empty string, so comparing with an empty text would not prove
  // that the label exists.
  static QString textOf(QmlHarness& h, const QString& name) {
    QObject* o = h.find(name);
    return o ? o->property("text").toString() : QString();
  }
  // isVisible() takes the ancestors into account, so an item in a hidden parent counts as not
  // shown. A missing item does too: expecting false passes whether the control is hidden or was
  // never created.
  static bool shown(QmlHarness& h, const QString& name) {
    QQuickItem* i = item(h, name);
    return i && i->isVisible();
  }
  // Sends a real mouse click to the item's centre in window coordinates: an item at (100, 40)
  // sized 80 by 20 is clicked at (140, 50). Whatever is drawn on top there receives it. A failed
  // ASSERT returns from this helper only, and the calling test runs on.
  static void tap(QmlHarness& h, const QString& name) {
    QQuickItem* i = item(h, name);
    ASSERT_NE(i, nullptr) << name.toStdString();
    const QPointF c = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, c.toPoint());
  }
  // Every text of the page lies inside the window and no two visible texts of the header overlap.
  static void expectHeaderFits(QmlHarness& h) {
    // A read that has just landed may still wait on its layout pass.
    EXPECT_TRUE(h.settleLayout());
    QQuickItem* header = item(h, QStringLiteral("gstHubHeader"));
    ASSERT_NE(header, nullptr);
    QList<QRectF> boxes;
    QStringList names;
    for (QQuickItem* i : header->findChildren<QQuickItem*>()) {
      // QQuickText is a private Qt class, hence the check by class name. Empty texts paint nothing
      // and are left out, as their boxes could only give false overlaps.
      if (!i->isVisible() || !i->inherits("QQuickText") || i->property("text").toString().isEmpty()) continue;
      bool hidden = false;
      for (QQuickItem* p = i; p; p = p->parentItem()) hidden |= !p->isVisible();
      if (hidden) continue;
      const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
      // The right edge has half a unit of slack for fractional widths: in a 1280 wide window a
      // text ending at 1280.4 passes and one ending at 1280.6 fails. The other edges have none.
      EXPECT_TRUE(QRectF(0, 0, h.window()->width() + 0.5, h.window()->height()).contains(r))
          << i->property("text").toString().toStdString();
      // Each text is compared with those already accepted, so a pair is checked once. The earlier
      // box is shrunk by 1 on each side: neighbours that touch or share one unit pass, while an
      // overlap of two units fails.
      for (int k = 0; k < boxes.size(); ++k)
        EXPECT_FALSE(boxes[k].adjusted(1, 1, -1, -1).intersects(r))
            << names[k].toStdString() << " and " << i->property("text").toString().toStdString();
      boxes << r;
      names << i->property("text").toString();
    }
  }
  // Layout settles first and the scene then runs on a little, so the picture does not catch a
  // half-placed page. The result of savePng is handed back for callers that check it for being
  // empty.
  QString shot(QmlHarness& h, const QString& name) {
    h.settleLayout();
    h.settle(80);
    return h.savePng(name);
  }
};

// Two companies are needed, as the switcher stays hidden with one. The test doesn't assume which
// of them opens first: it remembers the id shown and taps the entry that is not checked.
TEST_F(HubView, TheSwitcherListsEveryCompanyTheShownOneBoldAndATapSwitches) {
  addPortalCompany(QStringLiteral("Acme Traders"));
  addOtpCompany(QStringLiteral("Sharma Textiles"));
  QmlHarness h;
  h.stepAnimations();
  GstDownloadScreenState* hub = load(h);
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::Company; }));
  const QString before = hub->companyId();
  ASSERT_TRUE(shown(h, QStringLiteral("gstHubSwitcher")));
  // The company row is laid out once the page shows; the tap goes where it is drawn.
  ASSERT_TRUE(h.settleLayout());
  tap(h, QStringLiteral("gstHubSwitcher"));
  h.settle(50);
  QObject* menu = h.find(QStringLiteral("gstHubSwitcherMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->property("visible").toBool());
  QStringList texts;
  QList<QQuickItem*> entries;
  // The entries are read from the visual children of the popup's content item, so only rows really
  // built and visible in the menu are counted.
  auto* column = menu->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(column, nullptr);
  for (QQuickItem* i : column->childItems())
    if (i->objectName() == QLatin1String("gstHubMenuEntry") && i->isVisible()) entries << i;
  // Child order need not be the drawn order. Sorting by vertical position makes an index here
  // stand for the row on screen, which the lookup in switcherModel()->rows() below depends on.
  std::sort(entries.begin(), entries.end(), [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
  int other = -1;
  for (int k = 0; k < entries.size(); ++k) {
    // A star stands for the checked state, so that one list serves both the count of marked
    // entries and the failure message.
    texts << entries[k]->property("text").toString() + (entries[k]->property("checked").toBool() ? QStringLiteral("*") : QString());
    if (!entries[k]->property("checked").toBool()) other = k;
  }
  ASSERT_EQ(entries.size(), 2) << texts.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(texts.filter(QStringLiteral("*")).size(), 1) << "the shown company, and only it, in bold";
  ASSERT_GE(other, 0);
  const QPointF c = entries[other]->mapToScene(QPointF(entries[other]->width() / 2, entries[other]->height() / 2));
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, c.toPoint());
  ASSERT_TRUE(waitUntil([&] { return hub->companyId() != before; }));
  // Waited for separately, because the new id and the new mark need not arrive in the same turn of
  // the event loop.
  EXPECT_TRUE(waitUntil([&] { return hub->switcherModel()->rows().at(other).selected; }))
      << "the company shown now is the one marked";
  EXPECT_FALSE(menu->property("visible").toBool());
}

// Opens at 1020, the narrowest two-column width, and then goes one unit under it, so that both
// sides of the break are checked on the same page.
TEST_F(HubView, TheCompanyPageInTwoColumnsFrom1020WideAndOneBelow) {
  addPortalCompany(QStringLiteral("Acme Traders"));
  downloadOne(QStringLiteral("Acme Traders"), QStringLiteral("2023-24"), QString(), QStringLiteral("GSTR2B"));
  QmlHarness h;
  h.stepAnimations();
  GstDownloadScreenState* hub = load(h, QSize(1020, 800));
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::Company && hub->readAt(); }));
  h.settleLayout();
  QQuickItem* main = item(h, QStringLiteral("gstHubMain"));
  ASSERT_NE(main, nullptr);
  EXPECT_DOUBLE_EQ(main->width(), 1020);
  EXPECT_TRUE(hub->wide());
  // The status column's x tells the layout: above 0 it stands beside the returns, at 0 it has
  // moved to the left edge in the single column.
  EXPECT_GT(item(h, QStringLiteral("gstHubStatusColumn"))->x(), 0);
  // The root item is resized rather than the window, and the hub must pick up the new width by
  // itself through layoutWidth().
  qobject_cast<QQuickItem*>(h.root())->setWidth(1019);
  h.settleLayout();
  EXPECT_DOUBLE_EQ(hub->layoutWidth(), 1019);
  EXPECT_FALSE(hub->wide());
  EXPECT_EQ(item(h, QStringLiteral("gstHubStatusColumn"))->x(), 0);
  EXPECT_EQ(textOf(h, QStringLiteral("gstHubCompanyId")), QStringLiteral("Acme Traders"));
  EXPECT_FALSE(shown(h, QStringLiteral("gstHubSwitcher")));
  EXPECT_EQ(textOf(h, QStringLiteral("gstDownloadSummary")), QStringLiteral("all 4 returns · all years"));
}

// A company id too long for a narrow header is elided and shown whole in its tooltip, as written: markup in
// it neither rendered nor its images fetched.
TEST_F(HubView, OutsideTextNeverRich) {
  ImageFetchProbe probe;
  ASSERT_TRUE(probe.listening());
  const QString id = probe.markup(QStringLiteral("Sharma Textiles Bhiwandi Unit"));
  addPortalCompany(id);
  QmlHarness h;
  h.stepAnimations();
  GstDownloadScreenState* hub = load(h, QSize(700, 800));
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::Company && hub->readAt(); }));
  h.settleLayout();
  ASSERT_EQ(textOf(h, QStringLiteral("gstHubCompanyId")), id);
  // An id that fitted would leave the tooltip path untested, so elision is a precondition here.
  ASSERT_TRUE(item(h, QStringLiteral("gstHubCompanyId"))->property("truncated").toBool());
  ASSERT_TRUE(hoverUntilShown(item(h, QStringLiteral("gstHubCompanyId")), QStringLiteral("<img")));
  // The hover above has already proved that a popup with this text is up, so the loop does not
  // pass on an empty list.
  for (const PopupText& shown : popupTexts(h.window(), QStringLiteral("<img"))) {
    EXPECT_EQ(shown.text, id);
    // With automatic format detection Qt would treat the tags as rich text; plain text has to be
    // set explicitly.
    EXPECT_EQ(shown.format, int(Qt::PlainText));
  }
  // Checked last, after both header and tooltip have been drawn, and with a wait, because an image
  // request would come asynchronously.
  EXPECT_FALSE(probe.askedWithin(1500));
}

// The widths 1280 and 1000 lie on either side of the 1020 break, so the four looks give eight
// pictures covering both layouts. The second company's long name makes the switcher appear and
// crowds the header.
TEST_F(HubView, ScreenshotsOfTheCompanyPageAtDesktopSizes) {
  addPortalCompany(QStringLiteral("Acme Traders"));
  addOtpCompany(QStringLiteral("Sharma Textiles Private Limited, Bhiwandi Unit"));
  downloadOne(QStringLiteral("Acme Traders"), QStringLiteral("2023-24"), QString(), QStringLiteral("GSTR2B"));
  for (const Look& look : kLooks) {
    for (int width : {1280, 1000}) {
      use(look);
      QmlHarness h;
      h.stepAnimations();
      GstDownloadScreenState* hub = load(h, QSize(width, 800));
      ASSERT_NE(hub, nullptr);
      ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::Company && hub->readAt(); }));
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubSwitcher")));
      expectHeaderFits(h);
      EXPECT_FALSE(shot(h, QStringLiteral("gst_hub_company_%1_%2").arg(look.suffix()).arg(width)).isEmpty());
    }
  }
}

TEST_F(HubView, ScreenshotsOfBootingEngineDownAndNoCompany) {
  for (const Look& look : kLooks) {
    use(look);
    {
      QmlHarness h;
      h.stepAnimations();
      // The slow reply is queued before load(), since the boot asks for the companies. Its 1500
      // delay leaves the booting page up well past the settle(200) below.
      standin->queueFault(QStringLiteral("/companies"), Fault{Fault::Slow, 200, {}, 1500});
      GstDownloadScreenState* hub = load(h);
      ASSERT_NE(hub, nullptr);
      h.settle(200);
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubBooting")));
      // The bar holds its back control alone while the boot runs.
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubBack")));
      EXPECT_FALSE(shown(h, QStringLiteral("gstHubRecheck")));
      shot(h, QStringLiteral("gst_hub_booting_%1").arg(look.suffix()));
      ASSERT_TRUE(waitUntil([&] { return !hub->booting(); }));
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubNoCompany")));
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubAddCompany")));
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubRecheck")));
      EXPECT_TRUE(shown(h, QStringLiteral("gstHubSettings")));
      expectHeaderFits(h);
      shot(h, QStringLiteral("gst_hub_no_company_%1").arg(look.suffix()));
    }
    for (const char* error : {"Port 3000 is held by another program (svchost.exe, C:\\Windows\\System32).",
                              "GST engine files were not found. Expected a \"gst_engine\" folder next to the application."}) {
      // Set before load(), because the boot is what meets the error; it is reset at the end of the
      // pass so that the next look boots normally.
      gate.startError = QString::fromUtf8(error);
      QmlHarness h;
      h.stepAnimations();
      GstDownloadScreenState* hub = load(h);
      ASSERT_NE(hub, nullptr);
      ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::EngineDown; }));
      h.settleLayout();
      EXPECT_EQ(textOf(h, QStringLiteral("gstHubCenteredTitle")), hub->centeredTitle());
      tap(h, QStringLiteral("gstHubTechnicalDetailToggle"));
      h.settleLayout();
      // The technical detail must repeat the engine's message word for word, including quotes and
      // backslashes.
      EXPECT_EQ(textOf(h, QStringLiteral("gstHubTechnicalDetailText")), QString::fromUtf8(error));
      // The first letter tells the two messages apart for the file name: "Port 3000..." gives
      // "port", the other "missing".
      shot(h, QStringLiteral("gst_hub_engine_down_%1_%2").arg(error[0] == 'P' ? "port" : "missing").arg(look.suffix()));
      gate.startError.reset();
    }
  }
}

TEST_F(HubView, ScreenshotsOfTheChipSettingsAndThePickerWithItsErrorBox) {
  // 10 December 2024: the running year's months from December on are not over.
  clock.setNow(QDateTime(QDate(2024, 12, 10), QTime(10, 0), Qt::UTC));
  addOtpCompany(QStringLiteral("Otp Co"));
  // 125 minutes gives the chip both an hour and a minute part to show: 2h 5m.
  standin->setOtpLifetimeMs(125LL * 60 * 1000);
  for (const Look& look : kLooks) {
    use(look);
    QmlHarness h;
    h.stepAnimations();
    GstDownloadScreenState* hub = load(h, QSize(1280, 800));
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(waitUntil([&] { return hub->page() == GstDownloadScreenState::Page::Company && hub->otpSession(); }));
    shot(h, QStringLiteral("gst_hub_chip_not_signed_in_%1").arg(look.suffix()));
    run(client.requestOtp(QStringLiteral("Otp Co")));
    run(client.verifyOtp(QStringLiteral("Otp Co"), standin->otpCode(QStringLiteral("Otp Co"))));
    // The sign-in went through the client and not through the page, so the hub has to be told to
    // read the session again.
    run(hub->refreshOtpSession());
    EXPECT_EQ(textOf(h, QStringLiteral("gstHubOtpChipText")), QStringLiteral("Signed in · 2h 5m left"));
    shot(h, QStringLiteral("gst_hub_chip_125_%1").arg(look.suffix()));
    // 125 less 95 leaves 30 minutes, where the chip drops the hour part.
    clock.advance(std::chrono::minutes(95));
    run(hub->refreshOtpSession());
    EXPECT_EQ(textOf(h, QStringLiteral("gstHubOtpChipText")), QStringLiteral("Signed in · 30m left"));
    shot(h, QStringLiteral("gst_hub_chip_30_%1").arg(look.suffix()));
    // Back to 10:00, so that each look starts from the same time.
    clock.advance(std::chrono::minutes(-95));

    // The picker: one year of the current financial year with its months greyed, and the error box.
    hub->toggleYear(QStringLiteral("2024-25"));
    hub->toggleMonth(QStringLiteral("042024"));
    // The error is set directly, which shows the box without a failing download.
    hub->setError(QStringLiteral("Couldn’t start the download. Please try again."));
    h.settleLayout();
    EXPECT_TRUE(shown(h, QStringLiteral("gstHubError")));
    EXPECT_TRUE(shown(h, QStringLiteral("gstHubMonthGrid")));
    QQuickItem* main = item(h, QStringLiteral("gstHubMain"));
    // Scrolls the page so that the picker is in the picture; the offset is put back to 0 below
    // before the settings are opened.
    main->setProperty("contentY", 200);
    shot(h, QStringLiteral("gst_hub_picker_%1").arg(look.suffix()));
    tap(h, QStringLiteral("gstHubErrorClose"));
    EXPECT_EQ(hub->error(), QString());
    main->setProperty("contentY", 0);

    // Settings, over the page through its own dialog host.
    tap(h, QStringLiteral("gstHubSettings"));
    // A Qt Quick popup reports opened only after its enter transition ends, so the picture is not
    // taken halfway through it.
    ASSERT_TRUE(waitUntil([&] {
      QObject* dialog = h.find(QStringLiteral("gstHubSettingsDialog"));
      return dialog && dialog->property("opened").toBool();
    }));
    shot(h, QStringLiteral("gst_hub_settings_%1").arg(look.suffix()));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settle(100);
    hub->pickAllYears();
  }
}

}  // namespace gst_hub_test
