// The workspace picker page in its main states, each driven by scripted calls, at a phone and a desktop
// width and at large text; the windows are saved for a person to look at. Taps go through the page's
// own controls.
#include "tests/support/animations_done.h"
#include "platform/preferences_store.h"
#include "screens/account/account_screens.h"
#include "services/app/shell_services.h"
#include "screens/account/account_selection_screen_state.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoro/QCoroTimer>
#include <algorithm>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <stdexcept>

namespace account_selection_screen_test {

using List = std::vector<AccountMembership>;

AccountMembership ws(const char* id, const char* name, const char* role, std::optional<qint64> companies = 3) {
  AccountMembership m(QString::fromLatin1(id), QString::fromUtf8(name), QStringLiteral("asha@example.in"),
                      QString::fromLatin1(role));
  m.companyCount = companies;
  m.createdAt = QDateTime(QDate(2025, 1, 5), QTime(10, 0), Qt::UTC);
  return m;
}

const QDateTime kOpened(QDate(2025, 3, 12), QTime(9, 30), Qt::UTC);

struct Script {
  std::optional<List> accounts;  // none: the load fails
  std::optional<List> invitations;
  std::optional<AccountMembership> saved;
  QMap<QString, QDateTime> opened;
};

// What the scripted service was asked to select, in order.
QStringList& selections() {
  static QStringList s;
  return s;
}

// The script's answers; nothing is stored on the device.
class ScriptedPicker : public AccountSelectionServices {
 public:
  explicit ScriptedPicker(Script s) : s_(std::move(s)) {}
  QCoro::Task<List> loadAccounts() override {
    if (!s_.accounts) throw std::runtime_error("Network is unreachable");
    co_return *s_.accounts;
  }
  QCoro::Task<List> listInvitations() override {
    if (!s_.invitations) throw std::runtime_error("Network is unreachable");
    co_return *s_.invitations;
  }
  Maybe selectedAccount() override { return s_.saved; }
  QCoro::Task<Maybe> loadCachedSelectedAccount() override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> userEmail() override { co_return QStringLiteral("asha@sharmatraders.in"); }
  QCoro::Task<QMap<QString, QDateTime>> openedAt() override { co_return s_.opened; }
  // Selecting takes a moment, as storing on the device does.
  QCoro::Task<void> selectAccount(AccountMembership m) override {
    selections() << m.accountId;
    co_await QCoro::sleepFor(std::chrono::milliseconds(40));
  }

 private:
  const Script s_;  // const, so co_return copies from it (an lvalue would be moved out)
};

// The scripted calls the next page opened is given.
AccountSelectionServicesPtr& installed() {
  static AccountSelectionServicesPtr services;
  return services;
}

void install(const Script& s) {
  selections().clear();
  installed() = std::make_shared<ScriptedPicker>(s);
}

// Loads the picker page with the scripted calls, given to its state before the page starts it.
QObject* loadPicker(QmlHarness& h, const QVariantMap& properties, QSize size) {
  return h.load(QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")), properties, size,
                [](QObject* state) { qobject_cast<AccountSelectionScreenState*>(state)->setServices(installed()); });
}

// The visible items named `name`, top to bottom.
QList<QQuickItem*> inOrder(QObject* root, const char* name) {
  QList<QQuickItem*> out;
  for (auto* item : itemsNamed(root, QString::fromLatin1(name)))
    if (item->isVisible()) out << item;
  std::stable_sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
    return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
  });
  return out;
}

QString joinedTexts(QObject* root, const char* name) {
  QStringList out;
  for (auto* item : inOrder(root, name)) out << item->property("text").toString();
  return out.join('|');
}

class AccountSelectionScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    struct NoSignOut final : WorkspacePickerCallbacks::SignOut {
      QCoro::Task<void> signOut() override { co_return; }
    };
    AccountSelectionScreenState::registerOnSignOut(QStringLiteral("test-sign-out"), std::make_shared<NoSignOut>());
  }

  // The picker drawn in `h` at 1200x900 with no callbacks, its workspaces read; null when it did not load.
  static QObject* loadedPicker(QmlHarness& h) {
    h.stepAnimations();
    QObject* root = loadPicker(h, noCallbacks(), QSize(1200, 900));
    if (!root) return nullptr;
    auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
    h.settleUntil([&] { return !state->loading(); });
    return root;
  }
  static QVariantMap noCallbacks() {
    return {{QStringLiteral("selectedHandler"), QString()}, {QStringLiteral("signOutHandler"), QString()}};
  }

  // Loads the page at each width and text scale, checks it with `check` and saves it as `shot`.
  void showAll(const char* shot, const std::function<void(QObject*, int)>& check,
               const QVariantMap& properties = noCallbacks()) {
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(false, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = loadPicker(h, properties,
                               QSize(width, 900));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        auto* state = root->property("screenState").value<QObject*>();
        ASSERT_NE(state, nullptr);
        h.settleUntil([&] { return !state->property("loading").toBool(); });
        animations_done::settle(h);
        EXPECT_FALSE(state->property("loading").toBool());
        check(root, width);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        h.savePng(QStringLiteral("%1_%2%3").arg(QString::fromLatin1(shot)).arg(width).arg(scale > 1 ? "_x1.3" : ""));
      }
  }
};

TEST_F(AccountSelectionScreenTest, EmptyListShowsTheEmptyCard) {
  install({List{}, List{}, std::nullopt, {}});
  showAll("workspaces_empty", [](QObject* root, int width) {
    EXPECT_EQ(textNamed(root, "emptyTitle"), "No workspace found for this login.");
    EXPECT_FALSE(visibleNamed(root, "sectionHeading"));
    EXPECT_FALSE(visibleNamed(root, "toolbar"));
    EXPECT_FALSE(visibleNamed(root, "errorCard"));
    // The phone's action bar stands in for the head's button; the e-mail line is the phone's.
    EXPECT_EQ(visibleNamed(root, "wsActionBar"), width < 720);
    EXPECT_EQ(visibleNamed(root, "wsPageHeadAction"), width >= 720);
    EXPECT_EQ(visibleNamed(root, "emailLine"), width < 720);
  });
}

TEST_F(AccountSelectionScreenTest, TheOnlyWorkspaceOpenedBeforeIsTheOneToResume) {
  const auto mine = ws("ws-1", "Sharma & Sons Accounting Services Private Limited", "owner");
  install({List{mine}, List{}, std::nullopt, {{"ws-1", kOpened}}});
  showAll("workspaces_resume", [](QObject* root, int width) {
    EXPECT_TRUE(visibleNamed(root, "resumeCard"));
    EXPECT_EQ(textNamed(root, "wsResumeName"), "Sharma & Sons Accounting Services Private Limited");
    EXPECT_EQ(textNamed(root, "wsResumeMeta"), QString::fromUtf8("3 companies · Last opened 12 Mar 2025 · Full access: team, company data, sync, and review"));
    EXPECT_EQ(textNamed(root, "wsSectionTitle"), QString::fromUtf8("OTHER WORKSPACES · 0"));
    EXPECT_EQ(textNamed(root, "noMatchTitle"), "Nothing in this filter yet");
    EXPECT_FALSE(visibleNamed(root, "workspaceRow"));
    // The cards after the list take the body's width and stack, the note below the card.
    auto* card = qobject_cast<QQuickItem*>(itemsNamed(root, "noMatchCard").value(0));
    auto* note = qobject_cast<QQuickItem*>(itemsNamed(root, "footerNote").value(0));
    auto* heading = qobject_cast<QQuickItem*>(itemsNamed(root, "sectionHeading").value(0));
    ASSERT_TRUE(card && note && heading);
    EXPECT_EQ(card->width(), heading->width());
    EXPECT_GE(note->mapToScene({0, 0}).y(), card->mapToScene({0, card->height()}).y());
    // The only workspace's menu offers no delete, so the heading gives no hint about the row menu.
    EXPECT_EQ(textNamed(root, "wsSectionTrailing"), "");
    EXPECT_EQ(visibleNamed(root, "ws-segmented"), width >= 720);
    EXPECT_EQ(visibleNamed(root, "ws-filter-pills"), width < 720);
  });
}

TEST_F(AccountSelectionScreenTest, InvitationsAreListedAboveTheWorkspaces) {
  auto empty = ws("ws-3", " sharma traders", "owner", 0);
  install({List{ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "<b>Mehta</b> Exports", "viewer", std::nullopt), empty},
           List{ws("ws-9", "Kapoor Holdings", "admin")}, std::nullopt, {}});
  showAll("workspaces_invitations", [](QObject* root, int width) {
    EXPECT_TRUE(visibleNamed(root, "invitationSection"));
    EXPECT_EQ(joinedTexts(root, "invitationName"), "Kapoor Holdings");
    EXPECT_EQ(joinedTexts(root, "invitationAccess"),
              QString::fromUtf8("Admin · Can manage team, manage company data, sync, and review"));
    EXPECT_EQ(textNamed(root, "wsSectionTitle"), QString::fromUtf8("ALL WORKSPACES · 3"));
    EXPECT_EQ(textNamed(root, "wsSectionTrailing"), width >= 720 ? "Rename and delete live in the row menu" : "");
    // Names from the cloud are shown as typed, never as markup.
    EXPECT_EQ(joinedTexts(root, "wsRowTitle"), "Sharma Traders|<b>Mehta</b> Exports| sharma traders");
    const QString chips = joinedTexts(root, "wsChipLabel");
    EXPECT_EQ(chips.count("Duplicate name"), 2) << chips.toStdString();
    EXPECT_EQ(chips.count("Shared with you"), 1) << chips.toStdString();
    // The invitation's buttons sit beside the text from 520 wide and below it under.
    auto* card = itemsNamed(root, "invitationCard").value(0);
    auto* buttons = itemsNamed(root, "invitationButtons").value(0);
    ASSERT_TRUE(card && buttons);
    const bool beside = card->width() >= 520;
    EXPECT_EQ(buttons->x() > 16, beside);
  });
}

TEST_F(AccountSelectionScreenTest, AFailedLoadOffersTheWorkspaceSavedOnTheDevice) {
  install({std::nullopt, List{}, ws("ws-3", "Saved Firm", "admin"), {}});
  auto properties = noCallbacks();
  properties.insert(QStringLiteral("signOutHandler"), QStringLiteral("test-sign-out"));
  showAll(
      "workspaces_error_saved",
      [](QObject* root, int) {
        EXPECT_TRUE(visibleNamed(root, "errorCard"));
        EXPECT_EQ(textNamed(root, "errorText"),
                  QString::fromUtf8("Couldn’t load accounts. Couldn’t reach the server. Please check your connection "
                                    "and try again."));
        EXPECT_EQ(textNamed(root, "savedName"), "Saved Firm");
        EXPECT_EQ(textNamed(root, "savedAccess"),
                  QString::fromUtf8("Admin · Can manage team, manage company data, sync, and review"));
        EXPECT_TRUE(visibleNamed(root, "continueButton"));
        EXPECT_TRUE(visibleNamed(root, "signInAgainButton"));
        EXPECT_FALSE(visibleNamed(root, "freshSignInText"));
        EXPECT_FALSE(visibleNamed(root, "wsActionBar"));
      },
      properties);
}

TEST_F(AccountSelectionScreenTest, AFailedLoadWithNothingSavedAsksForAFreshSignIn) {
  install({std::nullopt, List{}, std::nullopt, {}});
  showAll("workspaces_error_unsaved", [](QObject* root, int) {
    EXPECT_TRUE(visibleNamed(root, "freshSignInText"));
    EXPECT_FALSE(visibleNamed(root, "continueButton"));
    EXPECT_FALSE(visibleNamed(root, "signInAgainButton")) << "no sign-out callback, no button";
  });
}

TEST_F(AccountSelectionScreenTest, AnErrorHandedInWithAnEmptyListIsShownWithoutLoading) {
  install({List{ws("ws-1", "Never Loaded", "owner")}, List{}, std::nullopt, {}});
  auto properties = noCallbacks();
  properties.insert(QStringLiteral("errorText"), QStringLiteral("Couldn’t load accounts. Please try again."));
  QmlHarness h;
  h.stepAnimations();
  QObject* root = loadPicker(h, properties,
                         QSize(1200, 800));
  ASSERT_NE(root, nullptr);
  h.settle();
  EXPECT_EQ(textNamed(root, "errorText"), QStringLiteral("Couldn’t load accounts. Please try again."));
  EXPECT_FALSE(visibleNamed(root, "workspaceRow"));
  tapItem(itemsNamed(root, "retryButton").value(0));
  h.settle();
  EXPECT_EQ(joinedTexts(root, "wsRowTitle"), "Never Loaded") << "Retry loads";
}

TEST_F(AccountSelectionScreenTest, TwoQuickTapsOnRowsSelectOnlyTheFirst) {
  install({List{ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "Client Books", "viewer")}, List{}, std::nullopt, {}});
  QmlHarness h;
  h.stepAnimations();
  QObject* root = loadPicker(h, noCallbacks(),
                         QSize(1200, 800));
  ASSERT_NE(root, nullptr);
  h.settle();
  auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  QStringList handed;
  struct NotingSelected final : WorkspacePickerCallbacks::Selected {
    explicit NotingSelected(QStringList& handed) : handed(handed) {}
    QCoro::Task<void> chosen(AccountMembership m) override {
      handed << m.accountId;
      co_return;
    }
    QStringList& handed;
  };
  state->setOnSelected(std::make_shared<NotingSelected>(handed));
  const auto taps = inOrder(root, "wsRowTap");
  ASSERT_EQ(taps.size(), 2);
  tapItem(taps[0]);
  tapItem(taps[1]);  // lands while the first is still selecting
  tapItem(taps[0]);
  EXPECT_TRUE(state->busy());
  h.settleUntil([&] { return !state->busy(); });
  ASSERT_TRUE(h.settleLayout());  // the list lets go of the row that became the one to resume
  EXPECT_EQ(selections(), QStringList{"ws-1"});
  EXPECT_EQ(handed, QStringList{"ws-1"});
  // The chosen workspace is now the one to resume; the other row is left.
  ASSERT_EQ(inOrder(root, "wsRowTap").size(), 1);
  tapItem(inOrder(root, "wsRowTap")[0]);
  h.settleUntil([&] { return !state->busy(); });
  EXPECT_EQ(handed, (QStringList{"ws-1", "ws-2"})) << "a later tap works again";
}

TEST_F(AccountSelectionScreenTest, SearchAndFilterNarrowTheList) {
  install({List{ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "Client Books", "viewer"),
                ws("ws-3", "Sharma Textiles", "admin")},
           List{}, std::nullopt, {{"ws-2", kOpened}}});
  for (const int width : {700, 1200}) {
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadPicker(h, noCallbacks(),
                           QSize(width, 900));
    ASSERT_NE(root, nullptr);
    h.settle();
    EXPECT_EQ(textNamed(root, "wsResumeName"), "Client Books");
    tapItem(itemsNamed(root, "workspaceSearch").value(0));
    typeText(h.window(), QStringLiteral("sharma"));
    h.settle();
    EXPECT_FALSE(visibleNamed(root, "resumeCard"));
    EXPECT_EQ(textNamed(root, "wsSectionTitle"), QString::fromUtf8("MATCHING WORKSPACES · 2"));
    // "Shared": the admin's workspace only.
    const QString segment = width >= 720 ? QStringLiteral("ws-segment-2") : QStringLiteral("ws-pill-2");
    tapItem(itemsNamed(root, segment).value(0));
    h.settle();
    EXPECT_EQ(joinedTexts(root, "wsRowTitle"), "Sharma Textiles");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    animations_done::settle(h);
    h.savePng(QStringLiteral("workspaces_search_%1").arg(width));
  }
}

TEST_F(AccountSelectionScreenTest, OpenedAsTheAppOpensItTheChoiceOpensTheAppAndSignInAgainSignsOut) {
  registerAccountScreens();
  QStringList shellCalls;
  ShellServices shell = ShellServices::defaults();
  shell.initializeAppState = [&]() -> QCoro::Task<void> {
    shellCalls << "initialize app state";
    co_return;
  };
  shell.logout = [&]() -> QCoro::Task<void> {
    shellCalls << "log out";
    co_return;
  };
  ShellServices::setInstance(&shell);
  install({std::nullopt, List{}, ws("ws-3", "Saved Firm", "admin"), {}});
  {
    QmlHarness h;
    h.stepAnimations();
    // As the start-up route opens it: only its failure as a parameter.
    QObject* root = loadPicker(h, {{QStringLiteral("errorText"), QStringLiteral("Couldn’t load accounts. Please try again.")}},
                           QSize(1200, 800));
    ASSERT_NE(root, nullptr);
    h.settle();
    auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_NE(state, nullptr);
    tapItem(itemsNamed(root, "continueButton").value(0));
    h.settleUntil([&] { return !state->busy(); });
    EXPECT_EQ(selections(), QStringList{"ws-3"});
    EXPECT_EQ(shellCalls, QStringList{"initialize app state"});
    tapItem(itemsNamed(root, "signInAgainButton").value(0));
    h.settleUntil([&] { return !state->busy(); });
    EXPECT_EQ(shellCalls, (QStringList{"initialize app state", "log out"}));
  }
  ShellServices::setInstance(nullptr);
}

// The picker's states in the dark theme at text scale 1.3, on a phone and a desktop: every text and icon
// reads against what is drawn behind it (chips, rows, the resume card, invitations, the error card).
TEST_F(AccountSelectionScreenTest, EveryStateReadsInTheDarkThemeAtLargeText) {
  const auto mine = ws("ws-1", "Sharma & Sons Accounting Services Private Limited", "owner");
  const struct {
    const char* shot;
    Script script;
  } states[] = {
      {"resume", {List{mine, ws("ws-2", "Client Books", "viewer")}, List{}, std::nullopt, {{"ws-1", kOpened}}}},
      {"invitations", {List{ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "<b>Mehta</b> Exports", "viewer", std::nullopt),
                            ws("ws-3", " sharma traders", "owner", 0)},
                       List{ws("ws-9", "Kapoor Holdings", "admin")}, std::nullopt, {}}},
      {"error_saved", {std::nullopt, List{}, ws("ws-3", "Saved Firm", "admin"), {}}},
      {"empty", {List{}, List{}, std::nullopt, {}}},
  };
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Dark);
  for (const auto& state : states)
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(state.shot).arg(size.width()).toStdString());
      install(state.script);
      LookScope look(true, 1.3);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = loadPicker(h, noCallbacks(), size);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      auto* viewState = root->property("screenState").value<QObject*>();
      h.settleUntil([&] { return !viewState->property("loading").toBool(); });
      animations_done::settle(h);  // colour changes animate over 200 ms
      h.settleStill();  // however long a loaded machine takes
      ASSERT_TRUE(AppBrightness::instance().dark());
      const text_contrast::Report seen = text_contrast::measure(h.window());
      EXPECT_GT(seen.measured, 5);
      EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      h.savePng(QStringLiteral("workspaces_%1_dark_%2_x1.3").arg(state.shot, size.width() < 720 ? "phone" : "desktop"));
    }
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

TEST_F(AccountSelectionScreenTest, AnInvitationsButtonsGoBelowItsTextUnder520AndTheDarkThemeColoursTheChips) {
  install({List{ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "Client Books", "viewer")},
           List{ws("ws-9", "Kapoor Holdings", "admin")}, std::nullopt, {}});
  // The invitation card is the page width less 16 on each side and the list card's edges.
  for (const int card : {519, 520}) {
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadPicker(h, noCallbacks(),
                           QSize(card + 34, 900));
    ASSERT_NE(root, nullptr);
    h.settle();
    auto* invite = inOrder(root, "invitationCard").value(0);
    auto* buttons = inOrder(root, "invitationButtons").value(0);
    ASSERT_TRUE(invite && buttons);
    EXPECT_EQ(invite->width(), card);
    const bool below = buttons->y() > inOrder(root, "invitationAccess").value(0)->mapToItem(invite, QPointF()).y();
    EXPECT_EQ(below, card < 520) << card;
  }
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Dark);
  {
    LookScope look(true, 1.0);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadPicker(h, noCallbacks(),
                           QSize(1200, 900));
    ASSERT_NE(root, nullptr);
    auto* state = root->property("screenState").value<QObject*>();
    ASSERT_TRUE(h.settleUntil([&] { return !state->property("loading").toBool(); }));
    animations_done::settle(h);
    QStringList fills;
    for (auto* chip : inOrder(root, "wsChip")) fills << chip->property("fill").value<QColor>().name();
    EXPECT_TRUE(fills.contains(AppColors::iconBgPurpleFor(true).name())) << fills.join(' ').toStdString();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    h.savePng(QStringLiteral("workspaces_invitations_dark_1200"));
  }
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
}

// The workspaces the reloading script answers with, changed by the test between loads.
List& served() {
  static List list;
  return list;
}

// A thousand workspaces: the page builds rows only for what is in sight, wherever it is scrolled to.
TEST_F(AccountSelectionScreenTest, AThousandWorkspacesBuildOnlyTheRowsInSight) {
  List many;
  for (int i = 0; i < 1000; ++i)
    many.push_back(ws(QByteArray::number(i).constData(), QStringLiteral("Firm %1").arg(i, 4, 10, QChar('0')).toUtf8().constData(),
                      i % 3 ? "owner" : "viewer"));
  install({many, List{}, std::nullopt, {}});
  QmlHarness h;
  QObject* root = loadedPicker(h);
  ASSERT_NE(root, nullptr);
  auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(h.settleLayout());
  auto* list = qobject_cast<QQuickItem*>(itemsNamed(root, "wsPageBody").value(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->property("count").toInt(), 1000);
  // No row is made past the list's edge: a keystroke that brings the rows back would lay those out too.
  for (QQuickItem* row : inOrder(root, "workspaceRow")) {
    const QRectF r = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    EXPECT_LT(r.top(), list->height()) << "row at " << r.top() << " below a list " << list->height() << " high";
    EXPECT_GT(r.bottom(), 0) << "row at " << r.top() << " above the list";
  }
  int most = 0;
  QStringList firstShown;
  // Down the list a window at a time, and straight to its end.
  for (int step = 0; step < 6; ++step) {
    QMetaObject::invokeMethod(list, "scrollTo", Q_ARG(QVariant, list->property("contentY").toDouble() + 900));
    ASSERT_TRUE(h.settleLayout());
    most = std::max(most, int(itemsNamed(root, "workspaceRow").size()));
    firstShown << inOrder(root, "wsRowTitle").value(0)->property("text").toString();
  }
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  ASSERT_TRUE(h.settleLayout());
  most = std::max(most, int(itemsNamed(root, "workspaceRow").size()));
  EXPECT_LT(most, 40) << "rows built at once";
  EXPECT_EQ(firstShown.removeDuplicates(), 0) << "each scroll shows other rows: " << firstShown.join(", ").toStdString();
  EXPECT_TRUE(joinedTexts(root, "wsRowTitle").endsWith("Firm 0999"));
  EXPECT_TRUE(visibleNamed(root, "footerNote")) << "the cards after the rows come at the end";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Whether `item` or a visible item under it at least `width` wide paints through a layer of its own (the
// row's small icons have theirs; the card's frame is as wide as the row).
bool paintsThroughAWideLayer(QQuickItem* item, qreal width) {
  if (!item->isVisible()) return false;
  if (auto* layer = item->property("layer").value<QObject*>();
      layer && layer->property("enabled").toBool() && item->width() >= width)
    return true;
  for (QQuickItem* child : item->childItems())
    if (paintsThroughAWideLayer(child, width)) return true;
  return false;
}

// The list reuses its rows on every keystroke: a row between the first and the last is drawn without a
// layer (only the card's two sides show on it), and a row that becomes the first or the last takes the
// rounded frame again.
TEST_F(AccountSelectionScreenTest, OnlyTheFirstAndLastRowsDrawTheCardsLayeredFrame) {
  List five;
  for (int i = 0; i < 5; ++i)
    five.push_back(ws(QByteArray::number(i).constData(), QStringLiteral("Firm %1").arg(i).toUtf8().constData(), "owner"));
  five.push_back(ws("9", "Other Books", "owner"));
  install({five, List{}, std::nullopt, {}});
  QmlHarness h;
  QObject* root = loadedPicker(h);
  ASSERT_NE(root, nullptr);
  auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(h.settleLayout());
  auto layered = [&] {
    QString out;  // one mark a row, top to bottom: F framed through a layer, s its two sides only
    for (QQuickItem* row : inOrder(root, "wsCardRow")) {
      if (!row->isVisible()) continue;
      const bool sides = std::ranges::any_of(itemsNamed(row, "wsCardRowSide"), [](QQuickItem* i) { return i->isVisible(); });
      out += paintsThroughAWideLayer(row, row->width() - 2) ? (sides ? QStringLiteral("?") : QStringLiteral("F")) : (sides ? QStringLiteral("s") : QStringLiteral("-"));
    }
    return out;
  };
  EXPECT_EQ(layered(), "FssssF");
  state->setSearch(QStringLiteral("firm"));
  ASSERT_TRUE(h.settleLayout());
  EXPECT_EQ(layered(), "FsssF") << "the row that is last now is framed";
  state->setSearch(QStringLiteral("firm 3"));
  ASSERT_TRUE(h.settleLayout());
  EXPECT_EQ(layered(), "F") << "a lone row is both first and last";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A reload that changes rows keeps the rows that stay, so the menu open on one stays open.
TEST_F(AccountSelectionScreenTest, AReloadThatChangesARowKeepsItsOpenMenuOpen) {
  List& list = served();
  list = {ws("ws-1", "Sharma Traders", "owner"), ws("ws-2", "Client Books", "owner"), ws("ws-3", "Mehta Exports", "owner")};
  // The list as served at each load.
  class Served : public ScriptedPicker {
   public:
    using ScriptedPicker::ScriptedPicker;
    QCoro::Task<List> loadAccounts() override { co_return served(); }
  };
  install({list, List{}, std::nullopt, {}});
  installed() = std::make_shared<Served>(Script{list, List{}, std::nullopt, {}});
  QmlHarness h;
  h.stepAnimations();
  QObject* root = loadPicker(h, noCallbacks(), QSize(1200, 900));
  ASSERT_NE(root, nullptr);
  auto* state = qobject_cast<AccountSelectionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(h.settleUntil([&] { return !state->loading(); }));
  animations_done::settle(h);
  const auto rows = inOrder(root, "workspaceRow");
  ASSERT_EQ(rows.size(), 3);
  QPointer<QQuickItem> second = rows[1];
  QQuickItem* more = nullptr;
  for (auto* item : itemsNamed(second, "wsMoreTap")) more = item;
  ASSERT_NE(more, nullptr);
  tapItem(more);
  animations_done::settle(h);
  auto menuOpen = [&] {
    for (auto* menu : itemsNamed(h.window()->contentItem(), "wsMenuEntry"))
      if (menu->isVisible()) return true;
    return false;
  };
  ASSERT_TRUE(menuOpen());
  // The row with the open menu is renamed, another one goes, a new one comes first.
  list = {ws("ws-4", "Gupta Stores", "viewer"), ws("ws-1", "Sharma Traders", "owner"),
          ws("ws-2", "Client Books (Pune)", "owner")};
  state->retry();
  h.settleUntil([&] { return !state->loading(); });
  animations_done::settle(h);
  EXPECT_EQ(joinedTexts(root, "wsRowTitle"), "Gupta Stores|Sharma Traders|Client Books (Pune)");
  EXPECT_TRUE(second) << "the renamed row was rebuilt";
  EXPECT_TRUE(menuOpen()) << "its menu closed";
  if (second) {
    EXPECT_EQ(textNamed(second, "wsRowTitle"), "Client Books (Pune)");
  }
  // A reload that takes the row away takes its menu too; the row waits hidden for the next one.
  list = {ws("ws-4", "Gupta Stores", "viewer"), ws("ws-1", "Sharma Traders", "owner")};
  state->retry();
  h.settleUntil([&] { return !state->loading(); });
  animations_done::settle(h);
  EXPECT_EQ(joinedTexts(root, "wsRowTitle"), "Gupta Stores|Sharma Traders");
  EXPECT_FALSE(menuOpen()) << "the menu of a row that went stayed open";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace account_selection_screen_test
