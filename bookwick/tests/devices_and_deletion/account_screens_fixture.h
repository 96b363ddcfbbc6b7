#pragma once
// The signed-in devices and account deletion screens in the root window against the stand-ins: the user
// pool, the workspaces, the devices and account deletion on one cloud stand-in, the scripted browser, and
// the start-up wiring of sign-out, revocation and the wipe. This computer is device "gen-aaaa".
#include "screens/shell/app_startup.h"
#include "services/api/cloud_session.h"
#include "services/auth/account_deletion_service.h"
#include "services/auth/session_revocation.h"
#include "services/auth/sign_out_wipe.h"
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/device_routes.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "utils/secure_storage.h"

#include <QSignalSpy>

// A device's session: its id and name on every call, and a signed-out reply reported as the program does.
class DeviceSession : public FakeCloudSession {
 public:
  DeviceSession(const char* id, const char* label) {
    email = QStringLiteral("owner@example.com");
    device = QString::fromLatin1(id);
    name = QString::fromLatin1(label);
  }
  void reportSignedOutElsewhere(const std::optional<QString>& token) override {
    FakeCloudSession::reportSignedOutElsewhere(token);
    SessionRevocation::report(token);
  }
};

class AccountScreensFixture : public SignInScreenFixture {
 protected:
  static inline const QString kEmail = QStringLiteral("owner@example.com");
  static inline const QString kPassword = QStringLiteral("Secret123");

  void SetUp() override {
    // The root window the base loads shares this harness's animation clock: the dialogs' fades and the
    // pages' slides run on stepped time.
    stepping.stepAnimations();
    SignInScreenFixture::SetUp();
    devices = cloud_standin::registerDeviceRoutes(standin);
    deletion = std::make_shared<cloud_standin::AccountDeletionCloud>();
    deletion->companyCount = [this](const std::string& ws) { return companyCounts.value(QString::fromStdString(ws), 0); };
    cloud_standin::registerAccountDeletionRoutes(standin, book, deletion);
    CloudSession::setInstance(&here);
    AppStartup::Steps().installSessionHandlers();
  }
  void TearDown() override {
    SessionRevocation::setOnSignedOutElsewhere({});
    SignOutWipe::setForgetAllCopies({});
    SignOutWipe::setDeleteSyncLog({});
    AccountDeletionService::setPurgeCompany({});
    SignInScreenFixture::TearDown();
    CloudSession::setInstance(nullptr);
  }

  // `email` signed up and signed in with a password, remembered as the program does after a sign-in.
  void signIn(const QString& email = kEmail, const QString& password = kPassword) {
    createUser(email, password);
    ASSERT_TRUE(testing_support::run(AuthService::login(email, password)).value(QStringLiteral("success")).toBool());
    testing_support::run(SecureStorage::saveUser(QStringLiteral("{\"email\":\"%1\"}").arg(email)));
  }

  // The current page's state of the given type.
  template <typename State>
  State* page() {
    return stateOf<State>();
  }
  QQuickItem* item(const QString& name) const { return qobject_cast<QQuickItem*>(findOnPage(name)); }
  bool shown(const QString& name) const { return item(name) != nullptr; }
  // Whether the named control takes a tap (a kit button with a function, a surface that is enabled).
  bool active(const QString& name) const {
    QObject* o = findOnPage(name);
    if (!o) return false;
    const QVariant a = o->property("active");
    return a.isValid() ? a.toBool() : o->property("enabled").toBool();
  }
  // A visible item anywhere in the window (a dialog is drawn over the page), by the visual tree.
  QQuickItem* inWindow(const QString& name) const {
    QList<QQuickItem*> stack{harness->window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* it = stack.takeLast();
      if (!it->isVisible()) continue;
      if (it->objectName() == name) return it;
      stack << it->childItems();
    }
    return nullptr;
  }
  bool asking() const { return inWindow(QStringLiteral("signed-in-devices-confirm")) != nullptr; }
  // The confirmation on screen: its title and message, then a tap on its action (or its cancel).
  QString confirmationTitle() const {
    QQuickItem* title = inWindow(QStringLiteral("wsConfirmTitle"));
    return title ? title->property("text").toString() : QString();
  }
  QString confirmationText() const {
    QQuickItem* message = inWindow(QStringLiteral("wsConfirmMessage"));
    return message ? message->property("text").toString() : QString();
  }
  bool answer(bool yes) {
    QQuickItem* button = inWindow(yes ? QStringLiteral("signed-in-devices-confirm") : QStringLiteral("wsCancelButton"));
    if (!button) return false;
    tapItem(button);
    return true;
  }
  QStringList noticesShown() const {
    QStringList out;
    for (const auto& n : MessageHelper::instance().queue()) out << n.message;
    return out;
  }

  QmlHarness stepping;
  DeviceSession here{"gen-aaaa", "Front Desk PC"};
  std::shared_ptr<cloud_standin::DeviceBook> devices;
  std::shared_ptr<cloud_standin::AccountDeletionCloud> deletion;
  QHash<QString, int> companyCounts;
};
