// How the signed-in devices and account deletion screens look: each page at phone and desktop size, text
// scale 1.0 and 1.3, light and dark, saved as screens/<page>_<look>.png; every text inside the window, no two
// texts of a page on top of each other, and every text readable on what lies behind it.
#include "screens/account/account_screens.h"
#include "screens/account/account_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/look_grid.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/text_contrast.h"

#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace account_screens_look_test {

using testing_support::run;


SignedInDevice device(const char* id, bool current, const char* label, const char* kind, int minutesAgo) {
  SignedInDevice d;
  d.id = QString::fromLatin1(id);
  d.current = current;
  d.label = QString::fromUtf8(label);
  d.kind = QString::fromLatin1(kind);
  d.appVersion = QStringLiteral("2.4.1");
  d.signedInAt = QDateTime::currentDateTime().addDays(-40);
  d.lastSeenAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
  return d;
}

AccountDeletionPreview ownerPreview() {
  AccountDeletionPreview p;
  p.email = QStringLiteral("asha.rao@sharmatraders.example.com");
  p.ownedWorkspaces = {{QStringLiteral("Sharma Traders"), 3, {QStringLiteral("clerk@example.com"), QStringLiteral("ca@example.com")}}};
  p.memberOf = {QStringLiteral("Client Books"), QStringLiteral("Gupta & Sons")};
  return p;
}

// The deletion's services with every step scripted; `loginFails` makes the login removal refuse. The screen
// ends nowhere.
class ScriptedDeletion : public DeleteAccountServices {
 public:
  ScriptedDeletion(std::optional<QString> provider, bool loginFails)
      : provider_(std::move(provider)), loginFails_(loginFails) {}
  QCoro::Task<AccountDeletionPreview> preview() override { co_return ownerPreview(); }
  // A copy: a member given to co_return is moved from.
  QCoro::Task<std::optional<QString>> federatedProvider() override { co_return std::optional<QString>(provider_); }
  QCoro::Task<QString> reauthenticate(QString) override { co_return QStringLiteral("pool-token"); }
  QCoro::Task<void> deleteServerData() override { co_return; }
  QCoro::Task<void> deleteLogin(QString) override {
    if (loginFails_) throw AccountDeletionException(AccountDeletionService::kLoginNotRemoved);
    co_return;
  }
  QCoro::Task<void> wipeDevice() override { co_return; }
  void endOnLogin(QString, bool, std::chrono::milliseconds) override {}

 private:
  std::optional<QString> provider_;
  bool loginFails_;
};

DeleteAccountServicesPtr deletionServices(std::optional<QString> provider, bool loginFails) {
  return std::make_shared<ScriptedDeletion>(std::move(provider), loginFails);
}

// Every visible text of the page: none may reach past the window's edges or lie over another.
void expectNothingCutOrOverlapping(QQuickWindow* window, const QString& shot) {
  QList<QPair<QQuickItem*, QRectF>> texts;
  QList<QQuickItem*> stack{window->contentItem()};
  while (!stack.isEmpty()) {
    QQuickItem* it = stack.takeLast();
    if (!it->isVisible() || it->opacity() == 0) continue;
    stack << it->childItems();
    if (!it->inherits("QQuickText") || it->property("text").toString().isEmpty()) continue;
    // What is in sight: a text scrolled out of a clipping body is hidden there, not cut.
    QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    for (QQuickItem* p = it->parentItem(); p; p = p->parentItem())
      if (p->clip()) r = r.intersected(p->mapRectToScene(QRectF(0, 0, p->width(), p->height())));
    if (r.height() < 1 || r.width() < 1) continue;
    texts << qMakePair(it, r);
  }
  for (const auto& [item, r] : texts) {
    EXPECT_GE(r.left(), -0.5) << shot.toStdString() << ": " << item->property("text").toString().toStdString();
    EXPECT_LE(r.right(), window->width() + 0.5) << shot.toStdString() << ": " << item->property("text").toString().toStdString();
    EXPECT_FALSE(item->property("truncated").toBool()) << shot.toStdString() << ": " << item->property("text").toString().toStdString();
  }
  for (int i = 0; i < texts.size(); ++i)
    for (int j = i + 1; j < texts.size(); ++j) {
      const QRectF overlap = texts[i].second.intersected(texts[j].second);
      EXPECT_TRUE(overlap.width() < 1 || overlap.height() < 1)
          << shot.toStdString() << ": \"" << texts[i].first->property("text").toString().toStdString() << "\" over \""
          << texts[j].first->property("text").toString().toStdString() << "\"";
    }
}

struct Page {
  const char* name;
  QString screenId;
  // Gives the page's state its services before it starts; `after` brings it to the form shown.
  std::function<void(QObject* state)> setup;
  std::function<void(QObject* state)> after;
};

class AccountScreensLookTest : public ::testing::Test {
 protected:
  // The pages are opened by their ids, as the profile tab will.
  void SetUp() override {
    MessageHelper::instance().clear();
    registerAccountScreens();
  }
  void TearDown() override { MessageHelper::instance().clear(); }

  QTimer gate;  // the sign-out the devices page waits on
  ScriptedDialogs dialogs;
};

TEST_F(AccountScreensLookTest, EachPageFitsPhoneAndDesktopAtBothTextScalesInBothThemes) {
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  gate.setSingleShot(true);
  // Three devices, this one first; a sign-out waits on the gate.
  class ScriptedDevices : public SignedInDevicesServices {
   public:
    explicit ScriptedDevices(QTimer& gate) : gate_(gate) {}
    QCoro::Task<QList<SignedInDevice>> list() override {
      co_return QList<SignedInDevice>{device("a", true, "Front Desk PC", "computer", 0),
                                      device("b", false, "Accounts Laptop (Windows 11, second floor)", "computer", 59),
                                      device("c", false, "Asha’s Phone", "phone", 60 * 25)};
    }
    QCoro::Task<void> signOut(QString) override { co_await qCoro(&gate_, &QTimer::timeout); }
    QCoro::Task<void> signOutOthers() override { co_return; }

   private:
    QTimer& gate_;
  };
  const SignedInDevicesServicesPtr devices = std::make_shared<ScriptedDevices>(gate);

  const std::vector<Page> pages = {
      {"signed_in_devices", ScreenIds::signedInDevices,
       [&](QObject* s) {
         auto* state = qobject_cast<SignedInDevicesScreenState*>(s);
         state->setServices(devices);
         state->setDialogs(&dialogs);
       },
       [](QObject* s) { qobject_cast<SignedInDevicesScreenState*>(s)->signOut(QStringLiteral("c")); }},
      {"delete_account_owner", ScreenIds::deleteAccount,
       [](QObject* s) { qobject_cast<DeleteAccountScreenState*>(s)->setServices(deletionServices(std::nullopt, false)); },
       [](QObject* s) {
         auto* state = qobject_cast<DeleteAccountScreenState*>(s);
         state->setPassword(QStringLiteral("Secret123"));
         state->setUnderstood(true);
       }},
      {"delete_account_browser", ScreenIds::deleteAccount,
       [](QObject* s) {
         qobject_cast<DeleteAccountScreenState*>(s)->setServices(deletionServices(QStringLiteral("google"), false));
       },
       {}},
      {"delete_account_try_again", ScreenIds::deleteAccount,
       [](QObject* s) { qobject_cast<DeleteAccountScreenState*>(s)->setServices(deletionServices(std::nullopt, true)); },
       [](QObject* s) {
         auto* state = qobject_cast<DeleteAccountScreenState*>(s);
         state->setPassword(QStringLiteral("Secret123"));
         state->setUnderstood(true);
         run(state->deleteFlow());
       }},
  };

  for (const Page& page : pages)
    for (const auto& [size, scale, dark] : lookGrid()) {
      const QString shot = QString::fromLatin1(page.name) + QLatin1Char('_') + ScreenLook::suffix(dark, size, scale);
      ScreenLook look(dark, scale);
      QmlHarness h;
      h.stepAnimations();
      const std::optional<QUrl> view = ScreenRegistry::viewFor(page.screenId);
      ASSERT_TRUE(view) << page.screenId.toStdString();
      QObject* root = h.load(*view, {}, size, page.setup);
      ASSERT_TRUE(root) << shot.toStdString();
      auto* state = root->property("screenState").value<ScreenState*>();
      ASSERT_TRUE(state);
      h.settle(100);
      if (page.after) page.after(state);
      ASSERT_TRUE(h.settleLayout());
      // Colours change over 200 ms.
      h.settle(350);
      expectNothingCutOrOverlapping(h.window(), shot);
      const text_contrast::Report seen = text_contrast::measure(h.window());
      EXPECT_GT(seen.measured, 0) << shot.toStdString();
      EXPECT_TRUE(seen.faults.empty()) << shot.toStdString() << ": " << seen.describe().join(QLatin1Char('\n')).toStdString();
      EXPECT_FALSE(h.savePng(shot).isEmpty());
      // The waiting sign-out ends before the page goes.
      gate.start(0);
      h.settle(50);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(QLatin1Char('\n')).toStdString();
      h.clearWarnings();
    }
}

}  // namespace account_screens_look_test
