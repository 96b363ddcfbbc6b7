// The profile tab drawn offscreen over the cloud stand-in: the owner's page, an unverified user's and the
// demo viewer's, each sheet and the danger dialog, at phone sizes in both themes and text scales, with the
// rows tapped for real.
#include "kits/base/app_brightness.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/phone_tabs/profile_tab_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/scoped_look.h"
#include "tests/support/shown_item.h"
#include "tests/phone_tabs/sized_look_name.h"
#include "widgets/company_fetch/company_fetch_services.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace profile_tab_view_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// The tab's own page is loaded straight from the resources, with no navigator or shell around it,
// so what these tests see comes from the page and its state alone.
const QUrl kTab(u"qrc:/Velmora/Mobile/MobileProfileTab.qml"_s);

class ProfileTabView : public ProfileTabFixture {
 protected:
  ProfileTabView() {
    // This registration reaches beyond the fixture object, so the destructor puts the defaults
    // back; otherwise a later test would still reach this fixture's service.
    registerCompanyFetchServices(CompanyFetchServices::over(*service));
    uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Sahyadri Trading & Co."_s);
    uploadCompany(u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s, u"Kaveri Dyes and Chemicals Private Limited"_s);
    uploadCompany(u"d50c8ff6-db95-4e42-8f11-ee0bc381ad49"_s, u"Rao Services"_s);
    // The key is the workspace id, the separator 0x1f and the company id. The literal is split
    // after \x1f because a hex escape takes in every hex digit that follows, and the company id
    // begins with "6d5494d3". Only this one of the three companies gets a type.
    companies->types.insert(u"ws-1\x1f" u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"type_1"_s);
  }
  ~ProfileTabView() override { registerCompanyFetchServices(CompanyFetchServices::defaults()); }

  // Returns the harness even when the page did not load, so callers must assert root() before
  // using it. The checks here are EXPECTs because gtest's ASSERT needs a function that returns
  // void.
  std::unique_ptr<QmlHarness> load(QSize size) {
    auto h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    // The lambda captures this local copy by value and so does not depend on the fixture's `this`.
    const MobileProfileServicesPtr s = services;
    QObject* root = h->load(kTab, {}, size, [s](QObject* st) { qobject_cast<MobileProfileTabState*>(st)->setServices(s); });
    EXPECT_NE(root, nullptr) << h->warnings().join(u'\n').toStdString();
    if (!root) return h;
    // Page and business types load separately, and both must be done: the types pill and the type
    // rows depend on the second.
    EXPECT_TRUE(waitFor([&] { return !tab(*h)->pageLoading() && !tab(*h)->typesLoading(); }));
    h->settleLayout();
    // The page fades in once loaded.
    EXPECT_TRUE(h->settleUntil([&] {
      // Only full opacity will do, since a page halfway through its fade would give blended
      // colours to the pictures and the contrast measure.
      QQuickItem* f = item(*h, u"profileScroll"_s);
      return f && f->opacity() == 1.0;
    }));
    h->settleLayout();
    return h;
  }
  static MobileProfileTabState* tab(QmlHarness& h) { return h.root()->property("screenState").value<MobileProfileTabState*>(); }
  // The search starts at the window's content item, above the page root, so sheets and dialogs
  // placed outside the page are found too. Null means that nothing by that name is shown, which
  // the tests use to check absence.
  static QQuickItem* item(QmlHarness& h, const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  // A missing item reads as an empty text, so a comparison with a wanted text fails with a message
  // instead of crashing.
  static QString text(QmlHarness& h, const QString& name) {
    QQuickItem* i = item(h, name);
    return i ? i->property("text").toString() : QString();
  }
  // Scrolls the page so that the control named `name` is in sight, then taps it.
  static void tapOnPage(QmlHarness& h, const QString& name) {
    QQuickItem* target = item(h, name);
    ASSERT_TRUE(target) << name.toStdString();
    QQuickItem* f = item(h, u"profileScroll"_s);
    // mapToItem gives the place within the viewport, and adding contentY turns it into a place
    // within the content, whatever the present scroll.
    const double top = target->mapToItem(f, QPointF()).y() + f->property("contentY").toDouble();
    const double range = std::max(0.0, f->property("contentHeight").toDouble() - f->height());
    // Aims to put the target a third of the way down. With a viewport of 600 and content of 1500
    // the range is 900: a target at 1000 scrolls to 800, while one at 100 gives -100 and is held
    // at 0.
    f->setProperty("contentY", std::clamp(top - f->height() / 3, 0.0, range));
    h.settle(50);
    tapItem(target);
  }
  // The fraction runs from 0 for the top to 1 for the end. Content shorter than the viewport has a
  // range of 0 and stays put.
  static void scrollTo(QmlHarness& h, double fraction) {
    QQuickItem* f = item(h, u"profileScroll"_s);
    ASSERT_TRUE(f);
    const double range = std::max(0.0, f->property("contentHeight").toDouble() - f->height());
    f->setProperty("contentY", range * fraction);
    h.settleLayout();
  }
  // Opens a sheet or dialog by `start`, waits for its item `name`, saves it and closes it with Escape.
  void shoot(QmlHarness& h, const QString& name, const QString& png, const std::function<void()>& start) {
    start();
    ASSERT_TRUE(waitFor([&] { return item(h, name) != nullptr; }, 4000)) << name.toStdString();
    EXPECT_TRUE(h.settleStill()) << name.toStdString();  // the opening transition
    h.savePng(png);
    pressKey(h.window(), Qt::Key_Escape);
    // Waiting until the item is gone proves that Escape closes it, and keeps the next sheet from
    // opening over this one.
    ASSERT_TRUE(waitFor([&] { return item(h, name) == nullptr; }, 4000)) << name.toStdString();
    h.settleLayout();
  }
  const QList<QSize> sizes{QSize(390, 844), QSize(360, 640)};
};

TEST_F(ProfileTabView, OwnerPageAndItsSheetsInEveryLook) {
  // The user's saved font size, shown as "Large" on its row. It is separate from the loop's
  // `scale`, which sets the look.
  fontScale = 1.15;
  for (const bool dark : {false, true})
    for (const QSize size : sizes)
      for (const double scale : {1.0, 1.3}) {
        // Declared before the harness and so destroyed after it: the look holds for as long as the
        // page lives.
        ScopedLook scope(dark, scale);
        auto h = load(size);
        ASSERT_TRUE(h->root());
        const QString l = sizedLookName(dark, size, scale);
        EXPECT_EQ(text(*h, u"profileTitle"_s), u"Settings"_s);
        EXPECT_EQ(text(*h, u"profileInitials"_s), u"AR"_s);
        EXPECT_EQ(text(*h, u"profilePillText"_s), u"Verified"_s);
        EXPECT_FALSE(item(*h, u"profileVerifyBanner"_s));
        EXPECT_EQ(text(*h, u"profileWorkspaceName"_s), u"Sharma Traders"_s);
        // Three companies were uploaded and one has a type, which leaves two.
        EXPECT_EQ(text(*h, u"profileTypesPillText"_s), u"2 not set"_s);
        EXPECT_EQ(text(*h, u"profile-font-size-label"_s), u"Font Size  ·  Large"_s);
        // The phone has no Tally to read: the cloud's fetch card alone.
        {
          // findChild also returns hidden items, which item() does not, so a card that exists but
          // is hidden can be told from one that is missing.
          auto* tallyCard = h->root()->findChild<QQuickItem*>(u"companyFetchTallyCard"_s);
          auto* cloudCard = h->root()->findChild<QQuickItem*>(u"companyFetchCloudCard"_s);
          ASSERT_TRUE(tallyCard && cloudCard);
          EXPECT_FALSE(tallyCard->isVisible());
          EXPECT_TRUE(cloudCard->isVisible());
          EXPECT_GT(cloudCard->width(), size.width() * 0.6);
        }
        {
          const text_contrast::Report seen = text_contrast::measure(h->window());
          // Without a least count, a measure that found no text at all would pass with no faults.
          EXPECT_GE(seen.measured, 5) << l.toStdString();
          EXPECT_TRUE(seen.faults.empty()) << l.toStdString() << "\n" << seen.describe().join(u'\n').toStdString();
        }
        h->savePng(u"profile_owner_"_s + l);
        scrollTo(*h, 0.5);
        h->savePng(u"profile_owner_"_s + l + u"_middle"_s);
        scrollTo(*h, 1.0);
        EXPECT_TRUE(item(*h, u"profile-delete-account"_s));
        EXPECT_EQ(text(*h, u"profileVersion"_s), u"v1.0.4"_s);
        h->savePng(u"profile_owner_"_s + l + u"_end"_s);
        scrollTo(*h, 0.0);
        MobileProfileTabState* st = tab(*h);
        // The sheets are opened through the state, which keeps this walk about their looks;
        // RowsTappedForReal covers the way in by touch.
        shoot(*h, u"profileCompanySheetTitle"_s, u"profile_company_sheet_"_s + l, [st] { st->openCompanyPicker(); });
        shoot(*h, u"profileTypeSheetTitle"_s, u"profile_type_sheet_"_s + l, [st] { st->pickType(u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s); });
        shoot(*h, u"profileFontSizeSheetTitle"_s, u"profile_font_sheet_"_s + l, [st] { st->tapAction(u"profile-font-size"_s); });
        shoot(*h, u"profileWorkspaceSheetTitle"_s, u"profile_workspace_sheet_"_s + l, [st] { st->openWorkspaceActions(); });
        // The rename is launched, not waited for, because shoot must go on to find the field and
        // press Escape.
        shoot(*h, u"profileRenameField"_s, u"profile_rename_sheet_"_s + l,
              [st] { launchAndLog(st->renameWorkspace(*st->shownMembership()), u"[test] "_s); });
        shoot(*h, u"wsConfirmButton"_s, u"profile_danger_dialog_"_s + l,
              [st] { st->tapAction(u"profile-delete-company-data"_s); });
        // Opening the danger dialog and leaving it with Escape must send no deletion to the cloud.
        EXPECT_EQ(standin.countFor("/v1/ingest/ops/deleteCompanyData"), 0);
      }
}

TEST_F(ProfileTabView, UnverifiedUserAndDemoViewer) {
  for (const bool dark : {false, true})
    for (const QSize size : sizes)
      for (const double scale : {1.0, 1.3}) {
        ScopedLook scope(dark, scale);
        const QString l = sizedLookName(dark, size, scale);
        {
          // The user is stored before the page loads. Each user has a block of their own, so the
          // first page is gone before the second user is stored.
          storeUser(u"Asha Rao"_s, false);
          auto h = load(size);
          ASSERT_TRUE(h->root());
          EXPECT_TRUE(item(*h, u"profileVerifyBanner"_s));
          EXPECT_EQ(text(*h, u"profilePillText"_s), u"Not Verified"_s);
          EXPECT_TRUE(item(*h, u"profile-verify-email"_s));
          {
            const text_contrast::Report seen = text_contrast::measure(h->window());
            EXPECT_GE(seen.measured, 5) << l.toStdString();
            EXPECT_TRUE(seen.faults.empty()) << l.toStdString() << "\n" << seen.describe().join(u'\n').toStdString();
          }
          h->savePng(u"profile_unverified_"_s + l);
        }
        {
          storeUser(u"Demo Viewer"_s, true, "demo.viewer@velmora.app");
          auto h = load(size);
          ASSERT_TRUE(h->root());
          for (const char* gone : {"profileCompanyCard", "profileTypeCard", "profileWorkspaceCard", "legal-account",
                                   "profile-delete-account", "profile-delete-company-data", "profile-signed-in-devices"})
            EXPECT_FALSE(item(*h, QString::fromLatin1(gone))) << gone;
          // The logout row shows that the page did draw, so the absences above are not those of a
          // blank page.
          EXPECT_TRUE(item(*h, u"profile-logout"_s));
          h->savePng(u"profile_demo_viewer_"_s + l);
          scrollTo(*h, 1.0);
          h->savePng(u"profile_demo_viewer_"_s + l + u"_end"_s);
        }
      }
}

TEST_F(ProfileTabView, RowsTappedForReal) {
  auto h = load(QSize(390, 844));
  ASSERT_TRUE(h->root());
  // Font size: the sheet, then "Small" at once on the row.
  tapOnPage(*h, u"profile-font-size"_s);
  ASSERT_TRUE(waitFor([&] { return item(*h, u"Small"_s) != nullptr; }));
  // The sheet must stand still first, or the tap could land where the row no longer is.
  ASSERT_TRUE(h->settleStill());
  tapItem(item(*h, u"Small"_s));
  ASSERT_TRUE(waitFor([&] { return text(*h, u"profile-font-size-label"_s) == u"Font Size  ·  Small"_s; }));
  // Comparing the whole list also catches a second save of the same choice.
  EXPECT_EQ(savedScales, QList<double>{0.85});

  // The business-type card opens on a tap of its header, and a row opens the type sheet.
  ASSERT_FALSE(item(*h, u"profileTypeList"_s));
  tapOnPage(*h, u"profileTypeHeader"_s);
  ASSERT_TRUE(waitFor([&] { return item(*h, u"profileTypeList"_s) != nullptr; }));
  h->settleLayout();
  tapOnPage(*h, u"profileTypeRow-6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s);
  ASSERT_TRUE(waitFor([&] { return item(*h, u"type_2"_s) != nullptr; }));
  ASSERT_TRUE(h->settleStill());
  tapItem(item(*h, u"type_2"_s));
  ASSERT_TRUE(waitFor([&] { return text(*h, u"profileNoticeText"_s).contains(u"is set to SME Manufacturing"_s); }));
  // The notice alone could be wrong, so the stored type is read back under the same workspace and
  // company key.
  EXPECT_EQ(companies->types.value(u"ws-1\x1f" u"6ac600e9-5bd3-4c32-8f73-235a9b23589f"_s), u"type_2"_s);
}

}  // namespace profile_tab_view_test
