#pragma once
// The desktop profile page over the cloud stand-in (owner@example.com, an owner of ws-1 and a viewer of
// ws-2, with the company-type calls), an app database in a temporary home and a scripted dialog host. The
// clock stands at 15-Apr-2026 06:00 UTC.
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "screens/desktop/desktop_profile_screen_state.h"
#include "services/sync/company_type_resolver.h"
#include "standins/cloud/company_routes.h"
#include "tests/support/test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/workspace_cloud.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

class ProfileFixture : public ::testing::Test, public WorkspaceCloud {
 protected:
  ProfileFixture() {
    companies = cloud_standin::registerCompanyRoutes(standin, book);
    DatabaseHelper::setInstance(&db);
    CompanyTypeResolver::invalidate(QString());
    services = std::make_shared<FixtureProfileServices>(*this);
    storeUser(QStringLiteral("Asha Rao"), clock.nowUtc().addDays(-1));
  }
  ~ProfileFixture() override {
    CompanyTypeResolver::invalidate(QString());
    testing_support::run(db.close());
    DatabaseHelper::setInstance(nullptr);
  }

  void selectWorkspace(const char* id) { testing_support::run(service->selectAccount(membershipOf(id))); }

  // The signed-in user as the sign-in screens store it.
  void storeUser(const QString& fullName, const std::optional<QDateTime>& lastLogin, bool verified = true) {
    Json user{{"user_id", 7},
              {"email", "owner@example.com"},
              {"full_name", fullName.toStdString()},
              {"phone", nullptr},
              {"is_verified", verified},
              {"created_at", "2025-01-05T10:00:00.000Z"},
              {"last_login", lastLogin ? Json(lastLogin->toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr)}};
    testing_support::run(SecureStorage::saveUser(QString::fromStdString(user.dump())));
  }

  // A workspace where owner@example.com holds `role`, with themselves as its only member.
  void addWorkspaceAs(const char* id, const char* name, const char* role) {
    book->accounts.push_back(Json{{"account_id", id},
                                  {"account_name", name},
                                  {"user_email", "owner@example.com"},
                                  {"role", role},
                                  {"status", "active"},
                                  {"permissions", Json::object()},
                                  {"created_at", "2025-03-01T09:00:00.000Z"},
                                  {"company_count", 3}});
    book->members[id] = Json::array(
        {{{"account_id", id}, {"user_email", "owner@example.com"}, {"role", role}, {"status", "active"}}});
  }

  static QString guid(int n) { return QStringLiteral("guid-%1").arg(n); }

  // `count` companies of a workspace in the app database, "Company 1" the oldest; the first `typed` get a
  // type in the cloud, in turn trading, manufacturing, services.
  void addCompanies(const char* workspace, int count, int typed) {
    static const char* types[] = {"type_1", "type_2", "type_3"};
    for (int n = 1; n <= count; ++n) {
      testing_support::run(db.upsertCompanyRow(
          Json{{"master_id", n},
               {"starting_from", "20250401"},
               {"ending_at", "20260331"},
               {"company_guid", guid(n).toStdString()},
               {"company_name", QStringLiteral("Company %1").arg(n).toStdString()},
               {"account_id", workspace},
               {"created_at", QStringLiteral("2026-01-%1T10:00:00.000").arg(n, 2, 10, QLatin1Char('0')).toStdString()}}));
      if (n <= typed)
        companies->types.insert(QString::fromLatin1(workspace) + QChar(0x1f) + guid(n),
                                QString::fromLatin1(types[(n - 1) % 3]));
    }
  }

  bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  // Lets queued work (notifier reloads) run to its end.
  void settle(int ms = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // The page opened on the selected workspace, its four loads done.
  std::unique_ptr<DesktopProfileScreenState> open() {
    auto page = std::make_unique<DesktopProfileScreenState>();
    page->setServices(services);
    page->setDialogs(&dialogs);
    page->start();
    const auto* p = page.get();
    EXPECT_TRUE(waitFor([p] { return p->membersLoaded() && p->workspacesLoaded() && p->companiesLoaded(); }));
    settle(50);
    accountLists = standin.countFor("/v1/rpc/listMyAccounts");
    return page;
  }

  static QStringList factValues(const DesktopProfileScreenState& page) {
    QStringList out;
    for (const ProfileFact& f : page.factsModel()->rows()) out << f.value;
    return out;
  }

  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  std::shared_ptr<cloud_standin::CompanyBook> companies;
  DatabaseHelper db{DatabaseHelper::Options{home.path(), QString()}};
  // The page's calls over this cloud's workspace; the pages it opens and the sign-in page counted.
  class FixtureProfileServices : public DesktopProfileServices {
   public:
    explicit FixtureProfileServices(ProfileFixture& f) : DesktopProfileServices(*f.service), f_(f) {}
    void openPage(const QString& id) override { f_.opened << id; }
    void showSignIn() override { ++f_.signInPages; }

   private:
    ProfileFixture& f_;
  };
  DesktopProfileServicesPtr services;
  ScriptedDialogs dialogs;
  QStringList opened;
  int signInPages = 0;
  int accountLists = 0;
};
