// The desktop profile page as drawn, over the cloud stand-in: an owner's page with the team and six
// companies, a data operator's without the team and the business types, in windows 1000 and 1440 wide,
// light and dark, at text scale 1.0 and 1.3 (saved as desktop_profile_*.png); and a type chosen through
// the page's own dialog.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/desktop_screens/profile_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/shown_item.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace desktop_profile_screen_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QUrl kView(u"qrc:/Velmora/Desktop/DesktopProfileScreen.qml"_s);

// The theme and text scale of one look, in the fixture's own settings store; put back when it ends.
using Look = scoped_look::ScopedLook;

class ProfileScreenTest : public ProfileFixture {
 protected:
  // The owner's ws-1 with a failed and a pending invitation and six companies, two without a type.
  void ownerPage() {
    selectWorkspace("ws-1");
    book->inviteEmailStatus = "failed";
    run(service->inviteMember(u"accounts.team@example.com"_s, u"viewer"_s));
    book->inviteEmailStatus = "sent";
    run(service->inviteMember(u"partner@example.com"_s, u"admin"_s));
    addCompanies("ws-1", 6, 4);
  }
  void operatorPage() {
    addWorkspaceAs("ws-3", "Mehta Stores", "data_operator");
    selectWorkspace("ws-3");
    addCompanies("ws-3", 2, 0);
  }

  DesktopProfileScreenState* load(QmlHarness& h, QSize size) {
    DesktopProfileScreenState* state = nullptr;
    QObject* root = h.load(kView, {}, size, [&](QObject* s) {
      state = qobject_cast<DesktopProfileScreenState*>(s);
      if (state) state->setServices(services);
    });
    EXPECT_TRUE(root && state);
    if (!state) return nullptr;
    EXPECT_TRUE(waitFor([state] { return state->membersLoaded() && state->workspacesLoaded() && state->companiesLoaded(); }));
    h.settleLayout();
    h.settle(100);
    return state;
  }
  static QQuickItem* item(QmlHarness& h, const QString& name) { return qobject_cast<QQuickItem*>(h.find(name)); }
  static bool shownItem(QmlHarness& h, const QString& name) {
    QQuickItem* it = item(h, name);
    return it && it->isVisible();
  }
  // Every visible item of that name, in the window.
  static QList<QQuickItem*> all(QmlHarness& h, const QString& name) {
    return allShownNamed(h.window()->contentItem(), name);
  }
  // No visible text of the page runs out of its card.
  static void expectInsideCards(QmlHarness& h) {
    for (QQuickItem* card : all(h, u"dCard"_s)) {
      const QRectF box = sceneRect(card);
      QList<QQuickItem*> stack = card->childItems();
      while (!stack.isEmpty()) {
        QQuickItem* it = stack.takeFirst();
        if (!it->isVisible() || it->width() <= 0) continue;
        const QRectF r = sceneRect(it);
        EXPECT_TRUE(r.left() >= box.left() - 0.5 && r.right() <= box.right() + 0.5)
            << (card->objectName() + u" / "_s + it->objectName() + u" "_s + it->property("text").toString()).toStdString();
        stack << it->childItems();
      }
    }
  }
};

TEST_F(ProfileScreenTest, TheOwnersAndTheDataOperatorsPagesInEveryLook) {
  for (const bool owner : {true, false}) {
    if (owner) ownerPage(); else operatorPage();
    for (const int width : {1000, 1440})
      for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.3}) {
          const QString look = u"%1_%2_%3%4"_s.arg(owner ? "owner" : "operator", dark ? "dark" : "light")
                                   .arg(width)
                                   .arg(scale > 1 ? "_x1.3" : "");
          SCOPED_TRACE(look.toStdString());
          Look scope(dark, scale);
          QmlHarness h;
          h.stepAnimations();
          auto* state = load(h, QSize(width, width == 1440 ? 1150 : 1900));
          ASSERT_TRUE(state);
          EXPECT_EQ(state->twoColumns(), width == 1440);
          EXPECT_EQ(h.find(u"profileInitials"_s)->property("text").toString(), u"AR"_s);
          EXPECT_EQ(h.find(u"profileDisplayName"_s)->property("text").toString(), u"Asha Rao"_s);
          EXPECT_EQ(shownItem(h, u"profileTeamCard"_s), owner);
          EXPECT_EQ(shownItem(h, u"profileTypesCard"_s), owner);
          EXPECT_EQ(shownItem(h, u"profileWorkspaceSettings"_s), owner);
          if (owner) {
            EXPECT_EQ(all(h, u"profileMemberRow"_s).size(), 4);
            EXPECT_EQ(all(h, u"profileCompanyRow"_s).size(), 5);
            EXPECT_EQ(h.find(u"profileTypesPill"_s)->property("label").toString(), u"2 not set"_s);
            QStringList statuses;
            for (QQuickItem* s : all(h, u"profileMemberStatus"_s)) statuses << s->property("label").toString();
            EXPECT_EQ(statuses, (QStringList{u"Active"_s, u"Active"_s, u"Invite not sent"_s, u"Invited"_s}));
            // The e-mail column only where the card is 820 wide.
            EXPECT_EQ(!all(h, u"profileMemberEmail"_s).isEmpty(), sceneRect(item(h, u"profileTeamCard"_s)).width() >= 820);
          }
          expectInsideCards(h);
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join(u'\n').toStdString();
          h.savePng(u"desktop_profile_"_s + look);
        }
  }
}

TEST_F(ProfileScreenTest, ATypeChosenInTheDialogReachesTheCloudAndTheChip) {
  selectWorkspace("ws-1");
  addCompanies("ws-1", 2, 1);
  QmlHarness h;
  h.stepAnimations();
  auto* state = load(h, QSize(1440, 1000));
  ASSERT_TRUE(state);
  const QList<QQuickItem*> chips = all(h, u"profileTypeChip"_s);
  ASSERT_EQ(chips.size(), 2);
  EXPECT_EQ(chips.at(0)->property("label").toString(), u"Set type"_s);
  tapItem(chips.at(0));
  ASSERT_TRUE(waitFor([&] { return !all(h, u"ws-choice-type_3"_s).isEmpty(); }));
  h.settle(300);
  ASSERT_EQ(all(h, u"businessTypeTitle"_s).size(), 1);
  EXPECT_EQ(all(h, u"businessTypeTitle"_s).at(0)->property("text").toString(), u"Company 2"_s);
  h.savePng(u"desktop_profile_type_dialog"_s);
  tapItem(all(h, u"ws-choice-type_3"_s).at(0));
  ASSERT_TRUE(waitFor([&] { return companies->types.value(u"ws-1\x1f"_s + guid(2)) == u"type_3"_s; }));
  ASSERT_TRUE(waitFor([&] { return all(h, u"profileTypeChip"_s).value(0) &&
                                   all(h, u"profileTypeChip"_s).at(0)->property("label") == u"Services / Professional"_s; }));
  EXPECT_EQ(h.find(u"profileTypesPill"_s)->property("label").toString(), u"All set"_s);
}

}  // namespace desktop_profile_screen_test
