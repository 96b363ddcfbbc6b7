// The member access dialog over a page, in invite and edit mode, driven by real taps and keys; the
// windows are saved at a phone and a desktop width and at large text for a person to look at.
#include "tests/support/animations_done.h"
#include "screens/account/member_access_host.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace member_access_dialog_test {

// Each test builds a MemberAccessForm and passes it to open(), which loads the host page, starts
// the dialog as a coroutine and hands the harness to the test's callback. The callback finds
// controls by object name, checks them and then does something that ends the dialog. What the
// dialog handed back comes out of open() and is checked afterwards. Items live only as long as the
// harness inside open(), so item checks belong in the callback and result checks after it.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/DialogHost.qml"));

// Only data_operator is offered. The member from admin() therefore holds a role outside this list,
// which is why the edit test can look for a ws-choice-admin entry beside the offered one.
const std::vector<WsChoice> kOffered = {
    {QStringLiteral("data_operator"), QStringLiteral("Data Operator"),
     QStringLiteral("Fetches data from Tally, uploads it, and can delete company data. Sees no reports, no team and "
                    "no settings.")}};

AccountMember admin() {
  return AccountMember::fromJson(Json{{"user_email", "Boss@Example.com"}, {"role", "admin"}, {"status", "active"}});
}

// No member (std::nullopt) is what makes this an invitation; the closing false leaves out the
// remove link.
MemberAccessForm inviteForm() {
  return MemberAccessForm(QStringLiteral("data_operator"), std::nullopt, {}, kOffered, QStringLiteral("Sharma Traders"),
                          false);
}

// `removable` goes straight into the form's last argument, and it decides whether
// memberDialogRemove is on screen.
MemberAccessForm editForm(bool removable = true) {
  return MemberAccessForm(QStringLiteral("data_operator"), admin(), QStringLiteral("Admin · joined 12 Mar"), kOffered,
                          QStringLiteral("Sharma Traders"), removable);
}

// Gives the first visible match. Null covers both an item that does not exist and one that is
// hidden, so callers can use it to check that a control is absent from the screen.
QQuickItem* shown(QmlHarness& h, const QString& name) {
  for (auto* item : itemsNamed(h.window()->contentItem(), name))
    if (item->isVisible()) return item;
  return nullptr;
}

// Opens the dialog over a page `width` wide, runs `act` on it and gives how it ended (none if it never did).
std::optional<MemberAccessOutcome> open(int width, const MemberAccessForm& form,
                                        const std::function<void(QmlHarness&)>& act, const QString& shot = {},
                                        int height = 800) {
  // Declared first so that it is destroyed last: the dialog's coroutine works on items this
  // harness owns.
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(width, height));
  EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned, so a
  // failed load has to leave by hand.
  if (!root) return std::nullopt;
  std::optional<MemberAccessOutcome> outcome;
  // The coroutine reaches `outcome`, `root` and `form` through the lambda's captures, which live
  // in the lambda object and not in the coroutine. Keeping it in a named local keeps them valid
  // across the co_await; a lambda called as a temporary would be gone by then.
  auto run = [&]() -> QCoro::Task<void> {
    outcome = co_await showMemberAccessDialog(qobject_cast<QQuickItem*>(root), form);
  };
  // A QCoro task starts running when it is called, so the dialog is already being opened here,
  // before anything waits on the task.
  auto task = run();
  animations_done::settle(h);  // past the colour changes' 200 ms
  EXPECT_NE(shown(h, QStringLiteral("ws-dialog-card")), nullptr);
  // Taken before `act`, so the picture shows the dialog as it opens; an empty name saves nothing.
  if (!shot.isEmpty()) h.savePng(shot);
  // A failed ASSERT inside `act` leaves only the callback. The code below still runs, possibly
  // with the dialog open and no outcome to return.
  act(h);
  h.settleUntil([&] { return outcome.has_value(); });
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  return outcome;
}

// A button that is not shown counts as disabled too, so a false here says nothing about whether
// the button is on screen.
bool confirmEnabled(QmlHarness& h) {
  QQuickItem* confirm = shown(h, QStringLiteral("memberDialogConfirm"));
  return confirm && confirm->isEnabled();
}

// The keys go to whatever has the focus in the window, so the field must hold it already. Clearing
// first means each text is judged alone and not appended to the one before.
void selectAllAndType(QmlHarness& h, const QString& text) {
  QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
  pressKey(h.window(), Qt::Key_Backspace);
  typeText(h.window(), text);
}

// Both modes at both widths and text scales: laid out inside the window, saved for a look.
TEST(MemberAccessDialogTest, BothModesFitAtBothWidthsAndLargeText) {
  // Eight rounds in all. The widths lie on either side of the 720 at which the expected margin
  // changes.
  for (const bool edit : {false, true})
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE((edit ? "edit " : "invite ") + std::to_string(width) + " x" + std::to_string(scale));
        // Lives for one round, so the text scale is set before the dialog opens and put back
        // before the next round starts.
        LookScope look(false, scale);
        // For example member_access_edit_700_x1.3, or member_access_invite_1200 at normal text
        // size.
        const QString shot = QStringLiteral("member_access_%1_%2%3")
                                 .arg(edit ? QStringLiteral("edit") : QStringLiteral("invite"))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        const auto outcome = open(
            width, edit ? editForm() : inviteForm(),
            [&](QmlHarness& h) {
              QQuickItem* card = shown(h, QStringLiteral("ws-dialog-card"));
              ASSERT_NE(card, nullptr);
              // At 700 the margins take 32 and the card is 668 wide; at 1200 they would leave
              // 1160, so the cap of 820 applies.
              EXPECT_NEAR(card->width(), std::min(820, width - (width < 720 ? 32 : 40)), 0.5);
              const QRectF box = sceneRect(card);
              EXPECT_TRUE(QRectF(0, 0, width, 800).contains(box));
              // Every control of the mode sits inside the card.
              for (const char* name : {"memberDialogTitle", "memberDialogConfirm", "memberDialogCancel", "memberRoles",
                                       edit ? "memberIdentity" : "memberEmailField"}) {
                QQuickItem* item = shown(h, QString::fromLatin1(name));
                ASSERT_NE(item, nullptr) << name;
                EXPECT_TRUE(box.contains(sceneRect(item))) << name;
              }
              // Comparing with `edit` checks both directions: the link must be there when editing
              // and must be missing from an invitation. The badge below is checked the same way.
              EXPECT_EQ(shown(h, QStringLiteral("memberDialogRemove")) != nullptr, edit);
              EXPECT_EQ(shown(h, QStringLiteral("ws-member-identity-badge")) != nullptr, edit);
              // Every callback has to end the dialog itself, because open() goes on to wait for an
              // outcome.
              pressKey(h.window(), Qt::Key_Escape);
            },
            shot);
        // There are two levels here: the dialog did end, so an outcome exists, but Escape leaves
        // the result inside it empty.
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->result.has_value());
        EXPECT_FALSE(outcome->removeRequested);
      }
}

TEST(MemberAccessDialogTest, InviteStaysDisabledUntilTheAddressLooksRightAndSendsItCleaned) {
  const auto outcome = open(1200, inviteForm(), [](QmlHarness& h) {
    EXPECT_EQ(textNamed(h.window()->contentItem(), "memberDialogTitle"), "Invite someone to Sharma Traders");
    QQuickItem* field = shown(h, QStringLiteral("memberEmailField"));
    ASSERT_NE(field, nullptr);
    // The typing below depends on this, since nothing taps the field first.
    EXPECT_TRUE(field->hasActiveFocus()) << "the field takes the keyboard at once";
    EXPECT_FALSE(confirmEnabled(h));
    tapItem(shown(h, QStringLiteral("memberDialogConfirm")));  // grey: nothing happens
    pressKey(h.window(), Qt::Key_Return);                      // the done key on an empty field: nothing
    EXPECT_NE(shown(h, QStringLiteral("ws-dialog-card")), nullptr);
    // In turn: nothing before the @, nothing after it, no dot in the domain, and a dot with
    // nothing behind it.
    for (const char* bad : {"@example.com", "someone@", "someone@example", "someone@example."}) {
      selectAllAndType(h, QString::fromLatin1(bad));
      EXPECT_FALSE(confirmEnabled(h)) << bad;
      pressKey(h.window(), Qt::Key_Return);
      // The card still being there shows that Return did not submit the bad address.
      EXPECT_NE(shown(h, QStringLiteral("ws-dialog-card")), nullptr) << bad;
    }
    selectAllAndType(h, QStringLiteral("  New.Person@Example.COM "));
    EXPECT_TRUE(confirmEnabled(h));
    tapItem(shown(h, QStringLiteral("memberDialogConfirm")));
  });
  ASSERT_TRUE(outcome && outcome->result);
  EXPECT_EQ(outcome->result->email, "new.person@example.com");
  EXPECT_EQ(outcome->result->role, "data_operator");
}

TEST(MemberAccessDialogTest, TheDoneKeySubmitsAnAcceptableAddress) {
  // Return takes the place of a tap on the confirm button here, at the phone width.
  const auto outcome = open(700, inviteForm(), [](QmlHarness& h) {
    typeText(h.window(), QStringLiteral("a@b.co"));
    pressKey(h.window(), Qt::Key_Return);
  });
  ASSERT_TRUE(outcome && outcome->result);
  EXPECT_EQ(outcome->result->email, "a@b.co");
}

TEST(MemberAccessDialogTest, EditingOpensOnTheMembersOwnRoleAndSavesTheTappedOne) {
  const auto outcome = open(1200, editForm(), [](QmlHarness& h) {
    EXPECT_EQ(textNamed(h.window()->contentItem(), "memberDialogTitle"), "Edit access");
    EXPECT_EQ(textNamed(h.window()->contentItem(), "ws-member-identity-email"), "Boss@Example.com");
    EXPECT_EQ(shown(h, QStringLiteral("memberEmailField")), nullptr);
    // Saving is possible before anything is changed, unlike an invitation, which waits for an
    // address.
    EXPECT_TRUE(confirmEnabled(h));
    QQuickItem* roles = shown(h, QStringLiteral("memberRoles"));
    ASSERT_NE(roles, nullptr);
    // value(0) gives null on an empty list where an index would be out of range, so a missing
    // choice is caught by the ASSERT below.
    QQuickItem* own = itemsNamed(roles, QStringLiteral("ws-choice-admin")).value(0);
    QQuickItem* offered = itemsNamed(roles, QStringLiteral("ws-choice-data_operator")).value(0);
    ASSERT_TRUE(own && offered);
    EXPECT_TRUE(own->property("chosen").toBool());
    tapItem(offered);
    // Lets the tap take effect before the chosen flags are read; the two must swap, as one role is
    // held at a time.
    h.settle();
    EXPECT_FALSE(own->property("chosen").toBool());
    EXPECT_TRUE(offered->property("chosen").toBool());
    tapItem(shown(h, QStringLiteral("memberDialogConfirm")));
  });
  ASSERT_TRUE(outcome && outcome->result);
  EXPECT_EQ(outcome->result->email, "boss@example.com");
  EXPECT_EQ(outcome->result->role, "data_operator");
  EXPECT_TRUE(outcome->result->permissions.empty()) << "another role carries none of the old permissions";
}

// On a short screen the roles scroll between the fixed heading and actions; nothing leaves the window.
TEST(MemberAccessDialogTest, OnAShortScreenTheContentScrollsAndTheActionsStay) {
  // The return value is dropped on purpose: everything this test checks is on screen while the
  // dialog is open.
  open(
      700, editForm(),
      [](QmlHarness& h) {
        QQuickItem* card = shown(h, QStringLiteral("ws-dialog-card"));
        QQuickItem* content = shown(h, QStringLiteral("ws-dialog-content"));
        ASSERT_TRUE(card && content);
        EXPECT_TRUE(QRectF(0, 0, 700, 420).contains(sceneRect(card)));
        EXPECT_NEAR(sceneRect(card).top(), 20, 0.5);  // the narrow margin
        // Proves that the content really is taller than its viewport at a height of 420; without
        // that the checks on scrolling and fixed actions would show nothing.
        EXPECT_GT(content->property("contentHeight").toDouble(), content->height());
        EXPECT_TRUE(content->property("interactive").toBool());
        for (const char* name : {"memberDialogTitle", "memberDialogConfirm", "memberDialogCancel", "memberDialogRemove"})
          EXPECT_TRUE(sceneRect(card).contains(sceneRect(shown(h, QString::fromLatin1(name))))) << name;
        // sceneRect uses the item's own height, so this is the bottom of the viewport and not of
        // the longer content scrolled inside it.
        EXPECT_LE(sceneRect(content).bottom(), sceneRect(shown(h, QStringLiteral("memberDialogRemove"))).top());
        // Saving the untouched member closes the dialog, which lets open() finish.
        tapItem(shown(h, QStringLiteral("memberDialogConfirm")));
      },
      QStringLiteral("member_access_edit_700x420"), 420);
}

// Cancel, a tap outside and the remove link all end without a result; only the link asks for removal.
TEST(MemberAccessDialogTest, LeavingWithoutSavingGivesNoResult) {
  struct Case {
    const char* how;
    std::function<void(QmlHarness&)> act;
    // The expected removeRequested; the result is expected to be empty in every case.
    bool removes;
  } const cases[] = {
      {"cancel", [](QmlHarness& h) { tapItem(shown(h, QStringLiteral("memberDialogCancel"))); }, false},
      {"outside", [](QmlHarness& h) { tapAt(h.window(), QPointF(4, 4)); }, false},
      {"remove link", [](QmlHarness& h) { tapItem(shown(h, QStringLiteral("memberDialogRemove"))); }, true},
  };
  // Every way of leaving gets a newly opened dialog, since each one closes it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const auto outcome = open(1200, editForm(), c.act);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->result.has_value());
    EXPECT_EQ(outcome->removeRequested, c.removes);
  }
  // Without a remove callback there is no link to tap.
  open(1200, editForm(false), [](QmlHarness& h) {
    // Null is the expected answer here because editForm(false) switched the link off; Escape then
    // ends the dialog, there being no link to do it.
    EXPECT_EQ(shown(h, QStringLiteral("memberDialogRemove")), nullptr);
    pressKey(h.window(), Qt::Key_Escape);
  });
}

}  // namespace member_access_dialog_test
