// "Team & roles" seen by an owner and by a viewer, at a phone and a desktop width and at large text;
// the windows are saved for a person to look at. Then the page over the cloud stand-in, driven by taps.
#include "tests/support/animations_done.h"
#include "platform/preferences_store.h"
#include "screens/account/account_settings_screen_state.h"
#include "kits/workspace/ws_ui.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/left_over_pixels.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/workspace_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QQuickWindow>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>

namespace team_screen_test {

AccountMember member(const char* email, const char* role, const char* status, Json extra = Json::object()) {
  Json j{{"user_email", email}, {"role", role}, {"status", status}};
  j.update(extra);
  return AccountMember::fromJson(j);
}

const std::vector<AccountMember> kTeam = {
    member("me@example.com", "owner", "active"),
    member("clerk@example.com", "data_operator", "active"),
    member("boss@example.com", "admin", "active", {{"permissions", {{"delete_workspace", true}}}}),
    member("late.joiner.with.a.long.address@example.com", "data_operator", "pending",
           {{"invitation_email_status", "sent"}}),
    member("<b>unsent</b>@example.com", "data_operator", "pending", {{"invitation_email_status", "failed"}}),
};

// The shown texts of the items named `name`, in the order they stand on the page.
QStringList textsNamed(QObject* root, const char* name) {
  QList<QQuickItem*> items;
  for (auto* item : itemsNamed(root, QString::fromLatin1(name)))
    if (item->isVisible()) items << item;
  std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
    const QPointF pa = a->mapToScene({0, 0}), pb = b->mapToScene({0, 0});
    return pa.y() < pb.y() - 0.5 || (qAbs(pa.y() - pb.y()) <= 0.5 && pa.x() < pb.x());
  });
  QStringList out;
  for (auto* item : items) out << item->property("text").toString();
  return out;
}

// Scrolls the page body to `y` below its top (the body is a list view: its top is its originY).
void scrollPageTo(QQuickItem* flick, double y) {
  const double origin = flick->property("originY").toDouble();
  const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
  QMetaObject::invokeMethod(flick, "scrollTo", Q_ARG(QVariant, origin + std::clamp(y, 0.0, most)));
}

void scrollPageToEnd(QQuickItem* flick) { scrollPageTo(flick, flick->property("contentHeight").toDouble()); }

// Taps `item` as a person would: the page is first scrolled so that the item is in the window.
void tapOnPage(QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  QQuickItem* flick = item->parentItem();
  while (flick && flick->objectName() != QLatin1String("wsPageBody")) flick = flick->parentItem();
  if (flick) {
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    const double y = item->mapToItem(content, QPointF(0, 0)).y() - flick->property("originY").toDouble();
    scrollPageTo(flick, y - flick->height() / 3);
  }
  tapItem(item);
}

int shownCount(QObject* root, const char* name) {
  int n = 0;
  for (auto* item : itemsNamed(root, QString::fromLatin1(name))) n += item->isVisible() ? 1 : 0;
  return n;
}

QQuickItem* shownItem(QQuickItem* root, const QString& name) {
  for (auto* item : itemsNamed(root, name))
    if (item->isVisible()) return item;
  return nullptr;
}

const QUrl kTeamView(QStringLiteral("qrc:/Velmora/Account/AccountSettingsScreen.qml"));

// Loads the team screen with `services` given to its state before it starts, as the registry does.
QObject* loadTeam(QmlHarness& h, QSize size, const AccountSettingsServicesPtr& services) {
  return h.load(kTeamView, {}, size, [services](QObject* state) {
    if (auto* team = qobject_cast<AccountSettingsScreenState*>(state)) team->setServices(services);
  });
}

// Loads the page and waits until its first load is over; null when it did not load (the harness has why).
QObject* loadTeamLoaded(QmlHarness& h, QSize size, const AccountSettingsServicesPtr& services, int rounds = 100) {
  QObject* root = loadTeam(h, size, services);
  if (!root) return nullptr;
  auto* state = root->property("screenState").value<QObject*>();
  h.settleUntil([&] { return !state->property("loading").toBool(); }, rounds * 50);
  h.settle();
  return root;
}

// The screen's calls scripted: who is looking, the members (after a wait, or none asked for), the role's
// sentence and where copied texts go. A call nothing scripted fails as an empty hook did.
class ScriptedTeam : public AccountSettingsServices {
 public:
  struct Script {
    std::optional<AccountMembership> viewer;
    std::vector<AccountMember> members;
    std::optional<QString> restriction;  // none: an empty sentence
    QStringList* copied = nullptr;       // none: the copy goes nowhere
    std::chrono::milliseconds listWait{0};
    bool listForbidden = false;
  };
  explicit ScriptedTeam(Script s) : script(std::move(s)) {}
  // Copies: a member given to co_return is moved from.
  QCoro::Task<std::optional<AccountMembership>> viewer() override {
    co_return std::optional<AccountMembership>(script.viewer);
  }
  QCoro::Task<std::vector<AccountMember>> listMembers() override {
    if (script.listForbidden) ADD_FAILURE() << "no list without a workspace";
    if (script.listWait.count() > 0) co_await QCoro::sleepFor(script.listWait);
    co_return std::vector<AccountMember>(script.members);
  }
  QString restrictionMessage(const QString&) const override { return script.restriction.value_or(QString()); }
  QCoro::Task<std::optional<AccountMember>> inviteMember(QString, QString, AccountMembership::Permissions) override {
    throw std::bad_function_call();
  }
  QCoro::Task<std::optional<AccountMember>> resendInvitation(QString) override { throw std::bad_function_call(); }
  QCoro::Task<void> removeMember(QString) override { throw std::bad_function_call(); }
  void copyText(const QString& text) override {
    if (script.copied) *script.copied << text;
  }

  Script script;
};

class TeamScreenTest : public ::testing::Test {
 protected:

  void install(const char* role, const QString& workspace = QStringLiteral("Sharma Traders")) {
    ScriptedTeam::Script s;
    s.viewer = AccountMembership(QStringLiteral("ws-1"), workspace, QStringLiteral("me@example.com"),
                                 QString::fromLatin1(role));
    s.members = kTeam;
    s.restriction = QStringLiteral("Your role cannot manage team access.");
    s.copied = &copied;
    services = std::make_shared<ScriptedTeam>(std::move(s));
  }

  // Loads the page at each width and text scale, runs `check` and saves the window as `shot`_<width>[_x1.3];
  // `check` gets that suffix for shots of its own.
  void showAll(const char* shot, const std::function<void(QmlHarness&, QObject*, int, const QString&)>& check) {
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = loadTeamLoaded(h, QSize(width, 900), services);
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        const QString suffix = QStringLiteral("%1%2").arg(width).arg(scale > 1 ? "_x1.3" : "");
        check(h, root, width, suffix);
        animations_done::settle(h);  // colour changes animate over 200 ms
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        h.savePng(QString::fromLatin1(shot) + QLatin1Char('_') + suffix);
      }
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }

  std::shared_ptr<ScriptedTeam> services;
  QStringList copied;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
};

TEST_F(TeamScreenTest, AWorkspaceNameWithoutSpacesStaysInsideTheHead) {
  install("owner", QStringLiteral("Sharma") + QString(120, QLatin1Char('X')) + QStringLiteral("Traders"));
  for (const int width : {700, 1200}) {
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadTeamLoaded(h, QSize(width, 900), services);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    EXPECT_TRUE(textNamed(root, "wsPageEyebrow").contains(QStringLiteral("XXXXXXXXXX")));
    for (const char* name : {"wsPageEyebrow", "wsPageSubtitle"}) {
      auto* text = itemsNamed(root, QString::fromLatin1(name)).value(0);
      ASSERT_NE(text, nullptr) << name;
      EXPECT_LE(text->property("contentWidth").toDouble(), text->width() + 0.5) << name << " at " << width;
    }
    h.savePng(QStringLiteral("team_long_name_%1").arg(width));
  }
}

TEST_F(TeamScreenTest, AnOwnerSeesEveryoneWithTheirChipsMenusAndTheUnsentInvite) {
  install("owner");
  showAll("team_owner", [this](QmlHarness& h, QObject* root, int width, const QString& suffix) {
    h.savePng(QStringLiteral("team_owner_top_") + suffix);
    EXPECT_EQ(textNamed(root, "wsPageEyebrow"), QString::fromUtf8("SHARMA TRADERS · YOU ARE OWNER"));
    EXPECT_EQ(textNamed(root, "wsPageTitle"), width < 720 ? "Who has access" : "Team & roles");
    EXPECT_EQ(shownCount(root, "memberRow"), 5);
    EXPECT_EQ(textsNamed(root, "wsRowTrailingText"), QStringList{"That's you"});
    EXPECT_EQ(textsNamed(root, width < 720 ? "ws-pill-count" : "ws-segment-count"), (QStringList{"5", "3", "2"}));
    EXPECT_TRUE(textsNamed(root, "wsRowSubtitle")
                    .contains(QString::fromUtf8(
                        "Invited · Becomes a Data Operator the moment they sign in · Invite email sent")));
    QStringList chips = textsNamed(root, "wsChipLabel");
    EXPECT_TRUE(chips.contains("Can delete workspace") && chips.contains("Invite pending") && chips.contains("You"))
        << chips.join('|').toStdString();
    // The invite button once: in the head when wide, in the bottom bar when narrow.
    EXPECT_EQ(itemsNamed(root, "wsActionBar").value(0)->isVisible(), width < 720);
    EXPECT_TRUE(visibleNamed(root, "inviteButton"));
    EXPECT_EQ(textNamed(root, "wsSectionTitle"), width < 720 ? QString::fromUtf8("PEOPLE · 5")
                                                              : QString::fromUtf8("PEOPLE IN THIS WORKSPACE · 5"));
    EXPECT_EQ(visibleNamed(root, "wsSectionTrailing"), width >= 720);
    EXPECT_FALSE(visibleNamed(root, "messageCard"));
    // The address with markup is shown as typed.
    EXPECT_TRUE(textsNamed(root, "wsRowTitle").contains("<b>unsent</b>@example.com"));

    // Only the invite whose e-mail failed carries the notice, and its copy button fills the clipboard.
    ASSERT_EQ(shownCount(root, "wsRowNotice"), 1);
    EXPECT_EQ(textNamed(root, "wsNoticeTitle"), "The invite email did not go out from here.");
    copied.clear();
    tapOnPage(shownItem(qobject_cast<QQuickItem*>(root), QStringLiteral("copyInviteButton")));
    h.settle();
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(copied[0].endsWith(QString::fromUtf8("as a Data Operator."))) << copied[0].toStdString();
    EXPECT_EQ(textNamed(root, "teamSnackText"), "Invite message copied. Send it to them however you like.");

    // The role guide starts closed; its header opens it.
    EXPECT_FALSE(visibleNamed(root, "ws-disclosure-body"));
    tapOnPage(shownItem(qobject_cast<QQuickItem*>(root), QStringLiteral("ws-disclosure-header")));
    h.settle();
    EXPECT_TRUE(visibleNamed(root, "ws-disclosure-body"));
    EXPECT_TRUE(textsNamed(root, "roleGuideText").contains(
        "Full control. The only one who sees the books and decides who has access."));
    auto* flick = qobject_cast<QQuickItem*>(itemsNamed(root, "wsPageBody").value(0));
    ASSERT_NE(flick, nullptr);
    scrollPageToEnd(flick);
    // Scrolled under the top bar, the search field's icon and the guide's line keep to the page.
    EXPECT_EQ(describeRect(leftOverPixels(h)), "none") << "scrolled to the end";
  });
}

TEST_F(TeamScreenTest, SearchAndFilterNarrowTheListAndNameWhatMatchedNothing) {
  install("owner");
  showAll("team_search", [](QmlHarness& h, QObject* root, int width, const QString&) {
    auto* page = qobject_cast<QQuickItem*>(root);
    auto* state = root->property("screenState").value<QObject*>();
    // Choosing "Invited" in the segments (wide) or the pills (narrow).
    tapOnPage(shownItem(page, QString::fromLatin1(width < 720 ? "ws-pill-2" : "ws-segment-2")));
    h.settle();
    EXPECT_EQ(state->property("filter").toInt(), 2);
    EXPECT_EQ(shownCount(root, "memberRow"), 2);
    if (width >= 720) {
      EXPECT_EQ(textNamed(root, "wsSectionTitle"), QString::fromUtf8("MATCHING PEOPLE · 2"));
    }
    tapOnPage(shownItem(page, QStringLiteral("ws-search-input")));
    typeText(h.window(), QStringLiteral(" NOBODY "));
    h.settle();
    EXPECT_EQ(state->property("search").toString(), " NOBODY ");
    EXPECT_EQ(shownCount(root, "memberRow"), 0);
    EXPECT_EQ(textNamed(root, "teamNoMatchTitle"), "No one matches \"NOBODY\"");
    EXPECT_EQ(textsNamed(root, width < 720 ? "ws-pill-count" : "ws-segment-count"), (QStringList{"5", "3", "2"}))
        << "the counts ignore the search";
    tapOnPage(shownItem(page, QStringLiteral("ws-search-clear")));
    h.settle();
    EXPECT_EQ(state->property("search").toString(), "");
    tapOnPage(shownItem(page, QString::fromLatin1(width < 720 ? "ws-pill-0" : "ws-segment-0")));
    h.settle();
    EXPECT_EQ(shownCount(root, "memberRow"), 5);
    // Whatever a row drew stays inside the part of the window each frame repaints (not over the bar).
    EXPECT_EQ(describeRect(leftOverPixels(h)), "none") << "everyone again";
    tapOnPage(shownItem(page, QString::fromLatin1(width < 720 ? "ws-pill-2" : "ws-segment-2")));
    tapOnPage(shownItem(page, QStringLiteral("ws-search-input")));
    // A key at a time, the list laid out between them: the rows changing under the field keep its keys.
    for (const QChar c : QStringLiteral("CLERK")) {
      typeText(h.window(), QString(c));
      h.settle();
    }
    EXPECT_TRUE(shownItem(page, QStringLiteral("ws-search-input"))->hasActiveFocus());
    EXPECT_EQ(state->property("search").toString(), "CLERK");
    EXPECT_EQ(textNamed(root, "teamNoMatchTitle"), "No one matches \"CLERK\"");
    // The rows' pieces went with the rows: nothing of them is left on the page.
    EXPECT_EQ(describeRect(leftOverPixels(h)), "none") << "no match";
  });
}

TEST_F(TeamScreenTest, AViewerIsToldTheyCannotManageAndSeesNoOne) {
  install("viewer");
  showAll("team_viewer", [](QmlHarness&, QObject* root, int, const QString&) {
    EXPECT_EQ(textNamed(root, "messageTitle"), "You cannot manage team access here");
    EXPECT_EQ(textNamed(root, "messageBody"),
              "Your role cannot manage team access. Ask the workspace Owner if your role needs to change.");
    EXPECT_EQ(shownCount(root, "memberRow"), 0);
    EXPECT_FALSE(visibleNamed(root, "inviteButton"));
    EXPECT_FALSE(visibleNamed(root, "wsActionBar"));
    EXPECT_FALSE(visibleNamed(root, "teamMembers"));
  });
}

// The chips take the dark theme's colours when the app is dark.
TEST_F(TeamScreenTest, ChipsFollowTheTheme) {
  install("owner");
  for (const bool dark : {false, true})
    for (const int width : {700, 1200}) {
      ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = loadTeamLoaded(h, QSize(width, 900), services);
      ASSERT_NE(root, nullptr);
      QMap<QString, QPair<QColor, QColor>> chips;  // label -> fill, ink
      for (auto* chip : itemsNamed(root, "wsChip"))
        if (chip->isVisible())
          chips.insert(chip->property("label").toString(),
                       {chip->property("fill").value<QColor>(), chip->property("ink").value<QColor>()});
      EXPECT_EQ(chips.value("Data Operator").first, QColor(dark ? 0xFF2D2150u : 0xFFF5F3FFu)) << dark;
      EXPECT_EQ(chips.value("Data Operator").second, WsUi::chipTint(QStringLiteral("role"), dark).second);
      EXPECT_EQ(chips.value("Owner").second, WsUi::chipTint(QStringLiteral("owner"), dark).second);
      EXPECT_EQ(chips.value("Can delete workspace").second, QColor(dark ? 0xFFFCA5A5u : 0xFF991B1Bu)) << dark;
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      if (dark) {
        animations_done::settle(h);  // colour changes animate over 200 ms
        h.settleStill();  // however long a loaded machine takes
        // The shot shows the theme's colours, not a step of the change to them.
        if (width < 720) {
          EXPECT_EQ(shownItem(qobject_cast<QQuickItem*>(root), QStringLiteral("ws-pill-1"))->property("color").value<QColor>(),
                    AppColors::surface());
        }
        h.savePng(QStringLiteral("team_owner_dark_%1").arg(width));
      }
      // Every text and icon on the page reads against what is drawn behind it.
      const text_contrast::Report seen = text_contrast::measure(h.window());
      EXPECT_GT(seen.measured, 10);
      EXPECT_TRUE(seen.faults.empty()) << (dark ? "dark " : "light ") << width << "\n"
                                       << seen.describe().join('\n').toStdString();
    }
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

// A row menu is as wide as its longest entry (never wider than the window): on a phone and a desktop, at
// text scale 1.0 (light) and 1.3 (dark), no entry is elided or wrapped, each lies inside the menu and the
// window, the icons grow with the text, and every text in the open menu reads against the menu.
TEST_F(TeamScreenTest, RowMenusShowEveryEntryWholeAtBothTextScales) {
  install("owner");
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      const bool dark = scale > 1;
      SCOPED_TRACE(QStringLiteral("%1 wide at %2").arg(size.width()).arg(scale).toStdString());
      ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      QmlHarness h;
      h.stepAnimations();
      QObject* root = loadTeamLoaded(h, size, services);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      const QRectF window(0, 0, size.width(), size.height());
      QStringList seenLabels;
      bool shot = false;
      for (QQuickItem* more : itemsNamed(root, QStringLiteral("wsRowMore"))) {
        if (!more->isVisible()) continue;
        tapOnPage(itemsNamed(more, QStringLiteral("wsMoreTap")).value(0));
        animations_done::settle(h);
        ASSERT_TRUE(more->property("menuOpen").toBool());
        QQuickItem* panel = nullptr;
        for (QQuickItem* entry : itemsNamed(h.window()->contentItem(), QStringLiteral("wsMenuEntry"))) {
          if (!entry->isVisible()) continue;
          if (!panel) panel = entry->parentItem()->parentItem()->parentItem();
          QQuickItem* label = itemsNamed(entry, QStringLiteral("wsMenuLabel")).value(0);
          ASSERT_NE(label, nullptr);
          const QString text = label->property("text").toString();
          seenLabels << text;
          EXPECT_FALSE(label->property("truncated").toBool()) << text.toStdString();
          EXPECT_EQ(label->property("lineCount").toInt(), 1) << text.toStdString();
          EXPECT_LE(label->implicitWidth(), label->width() + 0.5) << text.toStdString();
          EXPECT_TRUE(window.contains(sceneRect(label))) << text.toStdString();
          EXPECT_LE(sceneRect(label).right(), sceneRect(panel).right() - 6) << text.toStdString();
          for (QQuickItem* icon : entry->childItems().value(0)->childItems())
            if (QString::fromLatin1(icon->metaObject()->className()).startsWith("WsIcon") && icon->isVisible()) {
              EXPECT_NEAR(icon->width(), 15 * scale, 0.01) << text.toStdString();
            }
        }
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->width(), 216);
        EXPECT_TRUE(window.contains(sceneRect(panel)));
        const text_contrast::Report seen = text_contrast::measure(h.window());
        EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
        if (!shot && seenLabels.contains(QStringLiteral("Change what they may do"))) {
          h.savePng(QStringLiteral("team_menu_%1_%2%3")
                        .arg(size.width() < 720 ? "phone" : "desktop", dark ? "dark" : "light", dark ? "_x1.3" : ""));
          shot = true;
        }
        pressKey(h.window(), Qt::Key_Escape);
        animations_done::settle(h);
        EXPECT_FALSE(more->property("menuOpen").toBool());
      }
      EXPECT_TRUE(seenLabels.contains(QStringLiteral("Change what they may do")));
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

TEST_F(TeamScreenTest, WithoutAWorkspaceThePageSaysSoAndOffersNothing) {
  ScriptedTeam::Script s;
  s.listForbidden = true;
  services = std::make_shared<ScriptedTeam>(std::move(s));
  showAll("team_no_workspace", [](QmlHarness&, QObject* root, int, const QString&) {
    EXPECT_EQ(textNamed(root, "wsPageSubtitle"), "Choose a workspace before managing who can open its books.");
    EXPECT_EQ(textNamed(root, "messageTitle"), "No workspace is open");
    EXPECT_FALSE(visibleNamed(root, "wsPageEyebrow"));
    EXPECT_FALSE(visibleNamed(root, "inviteButton"));
    EXPECT_FALSE(visibleNamed(root, "teamMembers"));
  });
}

// A thousand members: the page makes rows only for what is in sight, wherever it is scrolled to, and
// the last member can be reached.
TEST_F(TeamScreenTest, AThousandMembersMakeOnlyTheRowsInSight) {
  install("owner");
  std::vector<AccountMember> many = {kTeam[0]};
  for (int i = 1; i < 1000; ++i)
    many.push_back(member(QStringLiteral("person%1@example.com").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(),
                          "data_operator", i % 7 ? "active" : "pending"));
  services->script.members = many;
  for (const int width : {700, 1200}) {
    SCOPED_TRACE(width);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadTeamLoaded(h, QSize(width, 900), services, 200);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    EXPECT_EQ(textNamed(root, "wsSectionTitle"),
              QString::fromUtf8(width < 720 ? "PEOPLE · 1000" : "PEOPLE IN THIS WORKSPACE · 1000"));
    auto* flick = itemsNamed(root, "wsPageBody").value(0);
    ASSERT_NE(flick, nullptr);
    // A row is at least 50 high: the window holds fewer than 20, with the list's cache on either side.
    const int most = 40;
    int seen = 0;
    for (const double at : {0.0, 0.25, 0.5, 0.999, 1.0}) {
      scrollPageTo(flick, at * (flick->property("contentHeight").toDouble() - flick->height()));
      h.settle();
      const int made = static_cast<int>(itemsNamed(root, "memberRow").size());
      EXPECT_GT(made, 5) << at;
      EXPECT_LE(made, most) << at;
      seen = std::max(seen, made);
    }
    QStringList titles;
    for (auto* row : itemsNamed(root, "memberRow")) titles << row->property("title").toString();
    EXPECT_TRUE(titles.contains("person0999@example.com")) << "the end of the list is reached";
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    std::cout << "[ INFO     ] " << width << " wide: at most " << seen << " of 1000 rows made at once\n";
    h.savePng(QStringLiteral("team_thousand_end_%1").arg(width));
  }
}

// A reload in which a member changed leaves the other rows as they are: the menu open on that very
// member's row stays open, on the same row, and the row shows the change.
TEST_F(TeamScreenTest, AReloadThatChangesOneMemberKeepsAnOpenRowMenuOpen) {
  install("owner");
  for (const int width : {700, 1200}) {
    SCOPED_TRACE(width);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = loadTeamLoaded(h, QSize(width, 900), services);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    auto* state = qobject_cast<AccountSettingsScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_NE(state, nullptr);
    QPointer<QQuickItem> row;
    for (auto* item : itemsNamed(root, "memberRow"))
      if (item->property("title").toString() == "clerk@example.com") row = item;
    ASSERT_TRUE(row);
    QQuickItem* more = itemsNamed(row, "wsRowMore").value(0);
    ASSERT_NE(more, nullptr);
    tapOnPage(itemsNamed(more, "wsMoreTap").value(0));
    animations_done::settle(h);
    ASSERT_TRUE(more->property("menuOpen").toBool());

    std::vector<AccountMember> changed = kTeam;
    changed[1] = member("clerk@example.com", "data_operator", "active", {{"permissions", {{"delete_workspace", true}}}});
    auto reloaded = std::make_shared<ScriptedTeam>(services->script);
    reloaded->script.members = changed;
    state->setServices(reloaded);
    testing_support::run(state->load());
    animations_done::settle(h);
    ASSERT_TRUE(row) << "the row was made anew";
    EXPECT_TRUE(more->property("menuOpen").toBool());
    QStringList chips;
    for (auto* chip : itemsNamed(row, "wsChipLabel")) chips << chip->property("text").toString();
    EXPECT_TRUE(chips.contains("Can delete workspace")) << chips.join('|').toStdString();
    pressKey(h.window(), Qt::Key_Escape);
    animations_done::settle(h);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

// What the page says by who looks, what the list holds, the search and filter, and the width.
TEST_F(TeamScreenTest, TheStateWordsThePageForTheViewerTheListAndTheWidth) {
  const std::vector<AccountMember> onlyMe = {kTeam[0]};
  const std::vector<AccountMember> active = {kTeam[0], kTeam[1], kTeam[2]};
  const struct {
    const char* tag;
    const char* role;  // none: no workspace is open
    const std::vector<AccountMember>* members;
    const char* search;
    int filter;
    bool narrow;
    const char* title;
    const char* action;
    const char* heading;
    const char* trailing;
    const char* message;
    const char* empty;
  } cases[] = {
      {"owner wide", "owner", &active, "", 0, false, "Team & roles", "Invite member", "PEOPLE IN THIS WORKSPACE · 3",
       "Change role and remove live in the row menu", "You cannot manage team access here", "Nothing in this filter"},
      {"owner narrow", "owner", &active, "", 0, true, "Who has access", "Invite member", "PEOPLE · 3", "",
       "You cannot manage team access here", "Nothing in this filter"},
      {"no match", "owner", &active, " Zed ", 0, false, "Team & roles", "Invite member", "MATCHING PEOPLE · 0",
       "Change role and remove live in the row menu", "You cannot manage team access here", "No one matches \"Zed\""},
      {"empty filter", "admin", &active, "", 2, true, "Who has access", "Invite member", "PEOPLE · 0", "",
       "You cannot manage team access here", "Nothing in this filter"},
      {"only me", "owner", &onlyMe, "", 0, false, "Team & roles", "Invite member", "PEOPLE IN THIS WORKSPACE · 1", "",
       "You cannot manage team access here", "Nothing in this filter"},
      {"viewer", "viewer", &active, "", 0, false, "Team & roles", "", "PEOPLE IN THIS WORKSPACE · 0", "",
       "You cannot manage team access here", "Nobody else has access yet"},
      {"no workspace", nullptr, &active, "", 0, true, "Who has access", "", "PEOPLE · 0", "", "No workspace is open",
       "Nobody else has access yet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    ScriptedTeam::Script s;
    if (c.role)
      s.viewer = AccountMembership(QStringLiteral("ws-1"), QStringLiteral("Sharma Traders"),
                                   QStringLiteral("me@example.com"), QString::fromLatin1(c.role));
    s.members = *c.members;
    s.restriction = QStringLiteral("Not for your role.");
    AccountSettingsScreenState state;
    state.setServices(std::make_shared<ScriptedTeam>(std::move(s)));
    state.setShown(true);
    state.setNarrow(c.narrow);
    state.setSearch(QString::fromLatin1(c.search));
    state.setFilter(c.filter);
    testing_support::run(state.load());
    EXPECT_EQ(state.title(), QString::fromUtf8(c.title));
    EXPECT_EQ(state.actionLabel(), QString::fromUtf8(c.action));
    EXPECT_EQ(state.heading(), QString::fromUtf8(c.heading));
    EXPECT_EQ(state.headingTrailing(), QString::fromUtf8(c.trailing));
    EXPECT_EQ(state.messageTitle(), QString::fromUtf8(c.message));
    EXPECT_EQ(state.emptyTitle(), QString::fromUtf8(c.empty));
  }
}

// Narrow, the invite waits in the bottom bar until the list is in; wide, it stands in the head at once.
TEST_F(TeamScreenTest, TheNarrowActionWaitsForTheList) {
  install("owner");
  services->script.listWait = std::chrono::milliseconds(100);
  AccountSettingsScreenState state;
  state.setServices(services);
  state.setShown(true);
  state.setNarrow(true);
  auto loading = state.load();
  ASSERT_TRUE(state.loading());
  EXPECT_EQ(state.actionLabel(), "");
  state.setNarrow(false);
  EXPECT_EQ(state.actionLabel(), "Invite member");
  state.setNarrow(true);
  testing_support::run(std::move(loading));
  EXPECT_EQ(state.actionLabel(), "Invite member");
}

// The screen over the cloud stand-in with its real dialogs: what a person does on the page reaches
// the cloud, and what the cloud says comes back to the page.

using testing_support::run;

class TeamScreenCloudTest : public ::testing::Test, public WorkspaceCloud {
 protected:
  TeamScreenCloudTest() : services(std::make_shared<AccountSettingsServices>(*service)) {}

  AccountSettingsScreenState* open(QmlHarness& h, int width) {
    QObject* root = loadTeam(h, QSize(width, 800), services);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    if (!root) return nullptr;
    auto* state = qobject_cast<AccountSettingsScreenState*>(root->property("screenState").value<QObject*>());
    waitIdle(h, state);
    return state;
  }
  static void waitIdle(QmlHarness& h, AccountSettingsScreenState* state) {
    h.settleUntil([&] { return !state || !(state->loading() || state->busy()); });
    h.settle();
  }
  // Opens the row menu of `email` and chooses the entry `label`, with taps as a person does.
  static void chooseFromRowMenu(QmlHarness& h, const QString& email, const QString& label) {
    QQuickItem* row = nullptr;
    for (auto* item : itemsNamed(h.window()->contentItem(), QStringLiteral("memberRow")))
      if (item->property("title").toString() == email) row = item;
    ASSERT_NE(row, nullptr) << email.toStdString();
    QQuickItem* more = shownItem(row, QStringLiteral("wsMoreTap"));
    ASSERT_NE(more, nullptr) << "no menu on " << email.toStdString();
    tapOnPage(more);
    animations_done::settle(h);
    QQuickItem* entry = nullptr;
    for (auto* item : itemsNamed(h.window()->contentItem(), QStringLiteral("wsMenuEntry")))
      if (item->isVisible() && item->property("label").toString() == label) entry = item;
    ASSERT_NE(entry, nullptr) << label.toStdString();
    tapItem(entry);
    animations_done::settle(h);
  }
  static bool press(QmlHarness& h, const QString& name) {
    QQuickItem* item = shownItem(h.window()->contentItem(), name);
    if (!item) return false;
    tapItem(item);
    return true;
  }

  AccountSettingsServicesPtr services;
};

TEST_F(TeamScreenCloudTest, EditingAnAdminFromTheRowMenuAndSavingUnchangedKeepsThemAnAdmin) {
  book->members["ws-1"].push_back({{"account_id", "ws-1"},
                                   {"user_email", "asha@example.com"},
                                   {"role", "admin"},
                                   {"status", "active"},
                                   {"permissions", {{"delete_workspace", true}, {"sync_data", true}}}});
  const auto permissionsBefore = AccountMember::fromJson(*memberInCloud("ws-1", "asha@example.com")).permissions;
  run(service->selectAccount(membershipOf("ws-1")));
  QmlHarness h;
  auto* state = open(h, 1200);
  ASSERT_NE(state, nullptr);
  chooseFromRowMenu(h, QStringLiteral("asha@example.com"), QStringLiteral("Change what they may do"));
  EXPECT_EQ(textNamed(h.window()->contentItem(), "memberDialogTitle"), "Edit access");
  animations_done::settle(h);
  h.savePng(QStringLiteral("team_edit_admin_1200"));
  ASSERT_TRUE(press(h, QStringLiteral("memberDialogConfirm")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), "Member access saved.");
  EXPECT_EQ(shownItem(h.window()->contentItem(), QStringLiteral("memberDialogTitle")), nullptr) << "closed";
  const Json* after = memberInCloud("ws-1", "asha@example.com");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*after)["role"], "admin");
  EXPECT_EQ(AccountMember::fromJson(*after).permissions, permissionsBefore);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The device believes it owns ws-2; the cloud knows the user is a viewer there and refuses.
TEST_F(TeamScreenCloudTest, AViewerWhoseScreenOfferedRemovalAndInvitingGetsTheCloudsRefusal) {
  book->members["ws-2"].push_back(
      {{"account_id", "ws-2"}, {"user_email", "helper@example.com"}, {"role", "data_operator"}, {"status", "active"}});
  AccountMembership believed = membershipOf("ws-2");
  believed.role = QStringLiteral("owner");
  run(service->selectAccount(believed));
  QmlHarness h;
  h.stepAnimations();
  auto* state = open(h, 700);
  ASSERT_NE(state, nullptr);
  const QString refused = QStringLiteral("You do not have permission to do this in this workspace.");

  chooseFromRowMenu(h, QStringLiteral("helper@example.com"), QStringLiteral("Remove from workspace"));
  h.savePng(QStringLiteral("team_remove_ask_700"));
  ASSERT_TRUE(press(h, QStringLiteral("wsConfirmButton")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t remove member. ") + refused);
  EXPECT_NE(memberInCloud("ws-2", "helper@example.com"), nullptr);

  ASSERT_TRUE(press(h, QStringLiteral("inviteButton")));
  animations_done::settle(h);
  QQuickItem* field = shownItem(h.window()->contentItem(), QStringLiteral("memberEmailField"));
  ASSERT_NE(field, nullptr);
  typeText(h.window(), QStringLiteral("friend@example.com"));
  animations_done::settle(h);
  h.savePng(QStringLiteral("team_invite_700"));
  ASSERT_TRUE(press(h, QStringLiteral("memberDialogConfirm")));
  h.settle(50);
  waitIdle(h, state);
  EXPECT_EQ(state->snackText(), QString::fromUtf8("Couldn’t add member. ") + refused);
  EXPECT_EQ(memberInCloud("ws-2", "friend@example.com"), nullptr);
  h.savePng(QStringLiteral("team_refused_700"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace team_screen_test
