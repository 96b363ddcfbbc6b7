// The GST look: the role colours light and dark, and what the GST wrapper changes in the kits' views (the
// accent on filled, outlined and text buttons and rings, also for views built later or in a popup) and
// what it leaves alone (surfaces and texts in the dark theme, and every view outside it).
#include "kits/base/app_colors.h"
#include "screens/gst/widgets/gst_roles.h"
#include "kits/base/app_brightness.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_theme_test {

using namespace Qt::StringLiterals;

const QColor kAccent = QColor::fromRgba(0xFF1A6FD8u);

TEST(GstTheme, RolesLightAndDark) {
  struct Case {
    GstRole role;
    quint32 light;
    quint32 dark;
  };
  const Case cases[] = {
      {GstRole::StrongText, 0xFF1A1A2E, 0xFFE8E8ED}, {GstRole::MutedText, 0xFF6B7280, 0xFF8A8A9A},
      {GstRole::Line, 0xFFE5E7EB, 0xFF2C2C3A},       {GstRole::Surface, 0xFFFFFFFF, 0xFF1E1E2A},
      {GstRole::Page, 0xFFF7F8FA, 0xFF121218},       {GstRole::NeutralFill, 0xFFF3F4F6, 0xFF252535},
      {GstRole::Danger, 0xFF991B1B, 0xFFFCA5A5},     {GstRole::DangerFill, 0xFFFEE2E2, 0xFF7F1D1D},
      {GstRole::DangerTint, 0xFFFEF2F2, 0xFF4D1F1F}, {GstRole::Warning, 0xFF92400E, 0xFFFCD34D},
      {GstRole::WarningFill, 0xFFFEF3C7, 0xFF78350F}, {GstRole::WarningTint, 0xFFFFFBEB, 0xFF4D3A1A},
      {GstRole::Success, 0xFF166534, 0xFF86EFAC},    {GstRole::Accent, 0xFF1A6FD8, 0xFF1A6FD8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gstRoleColor(c.role, false).rgba(), c.light) << int(c.role);
    EXPECT_EQ(gstRoleColor(c.role, true).rgba(), c.dark) << int(c.role);
  }
  EXPECT_EQ(AppColors::gstFailure().rgba(), 0xFFEF4444u);
  EXPECT_EQ(AppColors::gstProgress().rgba(), 0xFF16A34Au);
  EXPECT_EQ(AppColors::gstWaiting().rgba(), 0xFFF59E0Bu);
  EXPECT_EQ(AppColors::gstChosen().rgba(), 0xFF2D8BE0u);
  EXPECT_EQ(AppColors::faded(AppColors::gstFailure(), 0.15).alpha(), 38);
}

// A page holding the same kit views twice: inside a GstThemed (names ending "In") and beside it ("Out").
class ThemedPage {
 public:
  explicit ThemedPage(bool dark) {
    harness.stepAnimations();
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    QFile f(dir_.filePath(u"Page.qml"_s));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account
import Velmora.DesktopWidgets
import Velmora.Gst
Rectangle {
  color: AppColors.background
  property alias laterLoader: later
  property alias popup: pop
  GstThemed {
    objectName: "themed"
    x: 0; y: 0; width: 600; height: 380
    Rectangle {
      objectName: "surfaceIn"
      anchors.fill: parent
      color: AppColors.surface
      VText { objectName: "textIn"; text: "Key"; x: 10; y: 4 }
      WsDialogActions {
        objectName: "actionsIn"; x: 10; y: 30; width: 400
        confirmLabel: "Save"; confirmActive: true
        confirmName: "saveIn"; cancelName: "cancelIn"
      }
      VButton { role: VButton.Primary; look: DLooks.primary; objectName: "filledIn"; x: 10; y: 100; text: "Go"; onTapped: {} }
      VButton { role: VButton.Secondary; look: DLooks.ghost; objectName: "outlinedIn"; x: 120; y: 100; text: "Back"; onTapped: {} }
      DTextLink { objectName: "linkIn"; x: 240; y: 100; label: "More" }
      WsSpinner { objectName: "ringIn"; x: 340; y: 100 }
      Item {
        y: 150; width: 400; height: 60
        Loader { id: later; objectName: "laterIn"; active: false
                 sourceComponent: Component { VButton { objectName: "loadedIn"; look: WsLooks.primary; text: "Later"; onTapped: {} } } }
      }
      Popup { id: pop; y: 220; width: 200; height: 60
              contentItem: Item { VButton { objectName: "popupIn"; look: WsLooks.primary; text: "In popup"; onTapped: {} } } }
    }
  }
  Rectangle {
    x: 620; y: 0; width: 600; height: 380
    color: AppColors.surface
    WsDialogActions {
      x: 10; y: 30; width: 400
      confirmLabel: "Save"; confirmActive: true
      confirmName: "saveOut"; cancelName: "cancelOut"
    }
    VButton { role: VButton.Primary; look: DLooks.primary; objectName: "filledOut"; x: 10; y: 100; text: "Go"; onTapped: {} }
    VButton { role: VButton.Secondary; look: DLooks.ghost; objectName: "outlinedOut"; x: 120; y: 100; text: "Back"; onTapped: {} }
    WsSpinner { objectName: "ringOut"; x: 340; y: 100 }
  }
}
)");
    f.close();
    root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, QSize(1240, 400));
    // The buttons' 200 ms colour animation, in animation time however loaded the machine. (The spinners never
    // stand still, so waiting for a still picture only ever ran out its time.)
    harness.settle(250);
  }
  ~ThemedPage() { AppBrightness::instance().set(AppBrightness::Brightness::Light); }

  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(harness.find(name)); }
  static QQuickItem* below(QQuickItem* under, const QString& name) {
    QList<QQuickItem*> todo{under};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i) continue;
      if (i->objectName() == name) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
  // The first text drawn under `under`.
  static QColor textColor(QQuickItem* under) {
    QList<QQuickItem*> todo{under};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i && i->inherits("QQuickText")) return i->property("color").value<QColor>();
      if (i) todo << i->childItems();
    }
    return {};
  }
  QColor color(const QString& name, const char* property = "color") const {
    QQuickItem* i = item(name);
    return i ? i->property(property).value<QColor>() : QColor();
  }

  QmlHarness harness;
  QObject* root = nullptr;

 private:
  QTemporaryDir dir_;
};

TEST(GstThemed, SaveAndCancelTakeTheAccentInLightAndDarkWhileSurfacesAndTextsStay) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemedPage page(dark);
    ASSERT_TRUE(page.root);
    QQuickItem* save = page.item(u"saveIn"_s);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->property("color").value<QColor>(), kAccent);
    EXPECT_EQ(page.textColor(save), QColor(Qt::white));
    EXPECT_EQ(page.textColor(page.item(u"cancelIn"_s)), kAccent);
    EXPECT_EQ(ThemedPage::below(page.item(u"filledIn"_s), u"dButtonLabel"_s)->property("color").value<QColor>(),
              QColor(Qt::white));
    EXPECT_EQ(page.color(u"ringIn"_s), kAccent);
    EXPECT_EQ(page.textColor(page.item(u"outlinedIn"_s)), kAccent);
    EXPECT_EQ(page.textColor(page.item(u"linkIn"_s)), kAccent);
    QQuickItem* face = ThemedPage::below(page.item(u"filledIn"_s), u"dPrimaryFace"_s);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->property("color").value<QColor>(), kAccent);
    // Nothing else changes: the surface and the text keep the app's brightness.
    EXPECT_EQ(page.color(u"surfaceIn"_s).rgba(), dark ? 0xFF1E1E2Au : 0xFFFFFFFFu);
    EXPECT_EQ(page.textColor(page.item(u"textIn"_s)).lightness() > 128, dark);
    // Beside the wrapper the quiet buttons keep the kit's text colours (the kit's own accent happens to be
    // the same blue, so the filled ones cannot tell; the scope test below uses another colour).
    EXPECT_NE(page.textColor(page.item(u"cancelOut"_s)), kAccent);
    EXPECT_NE(page.textColor(page.item(u"outlinedOut"_s)), kAccent);
  }
}

// The scope underneath GstThemed, with a colour no kit uses, so that where it does not reach shows.
TEST(AccentScope, ReachesViewsBuiltLaterOrInAPopupAndLetsGoOfAViewMovedOut) {
  QTemporaryDir dir;
  QFile f(dir.filePath(u"Scope.qml"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"(import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account
import Velmora.DesktopWidgets
Item {
  width: 800; height: 400
  property alias laterLoader: later
  property alias popup: pop
  Item {
    objectName: "scope"
    width: 400; height: 400
    AccentScope.accent: "#ff00ff"
    AccentScope.ink: "#000000"
    Item {
      Item { VButton { role: VButton.Primary; look: DLooks.primary; objectName: "deep"; text: "Deep"; onTapped: {} } }
      Loader { id: later; y: 60; active: false
               sourceComponent: Component { VButton { objectName: "loaded"; look: WsLooks.primary; text: "Later"; onTapped: {} } } }
      Popup { id: pop; y: 200; width: 200; height: 60
              contentItem: Item { WsSpinner { objectName: "inPopup" } } }
    }
  }
  WsSpinner { objectName: "outside"; x: 500 }
}
)");
  f.close();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(f.fileName()), {}, QSize(800, 400));
  ASSERT_TRUE(root);
  h.settle(250);
  const QColor magenta(u"#ff00ff"_s);
  auto colorOf = [&](const QString& name) { return h.find(name)->property("color").value<QColor>(); };
  EXPECT_EQ(ThemedPage::below(qobject_cast<QQuickItem*>(h.find(u"deep"_s)), u"dPrimaryFace"_s)
                ->property("color").value<QColor>(), magenta);
  EXPECT_EQ(ThemedPage::below(qobject_cast<QQuickItem*>(h.find(u"deep"_s)), u"dButtonLabel"_s)
                ->property("color").value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(colorOf(u"outside"_s), kAccent);

  root->property("laterLoader").value<QObject*>()->setProperty("active", true);
  h.settle(250);
  ASSERT_TRUE(h.find(u"loaded"_s));
  auto fillOf = [&](const QString& name) { return h.find(name)->property("fill").value<QColor>(); };
  EXPECT_EQ(fillOf(u"loaded"_s), magenta);

  QMetaObject::invokeMethod(root->property("popup").value<QObject*>(), "open");
  h.settle(100);
  ASSERT_TRUE(h.find(u"inPopup"_s));
  EXPECT_EQ(colorOf(u"inPopup"_s), magenta);

  auto* loaded = qobject_cast<QQuickItem*>(h.find(u"loaded"_s));
  loaded->setParentItem(qobject_cast<QQuickItem*>(root));
  h.settle(250);
  EXPECT_EQ(fillOf(u"loaded"_s), kAccent);

  // A scope that changes its colour tells the views under it.
  h.find(u"scope"_s)->setProperty("visible", true);
  QObject* scopeAttached = nullptr;
  for (QObject* c : h.find(u"scope"_s)->children()) {
    if (c->metaObject()->indexOfProperty("scoped") >= 0) scopeAttached = c;
  }
  ASSERT_TRUE(scopeAttached);
  scopeAttached->setProperty("accent", QColor(u"#00aa00"_s));
  h.settle(250);
  EXPECT_EQ(colorOf(u"inPopup"_s), QColor(u"#00aa00"_s));
}

}  // namespace gst_theme_test
