#include "screens/home/voucher_inbox/voucher_inbox_services.h"

#include "core/log.h"
#include "database/database_helper.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"
#include "kits/preflight_door/preflight_sheet_door.h"
#include "kits/base/message_helper.h"

using namespace voucher_inbox;

namespace {

// The service held by the call's own frame: the page may close (and drop its service) while a call waits.
template <typename F>
auto keeping(std::shared_ptr<MobileVoucherInboxService> service, F call)
    -> QCoro::Task<typename decltype(call(*service))::value_type> {
  auto job = call(*service);
  co_return co_await std::move(job);
}

}  // namespace

InboxOps InboxOps::over(std::shared_ptr<MobileVoucherInboxService> s) {
  InboxOps o;
  o.thisPcId = [] { return voucher_queue::CloudVoucherQueueService::thisPcId(); };
  o.fetchNew = [s](QString guid, QString email) {
    return keeping(s, [guid, email](MobileVoucherInboxService& m) { return m.fetchNew(guid, email); });
  };
  o.pendingTargets = [s](QString guid) {
    return keeping(s, [guid](MobileVoucherInboxService& m) { return m.pendingTargetCompanies(guid); });
  };
  o.writePending = [s](std::optional<std::set<QString>> allowed, QString guid,
                       MobileVoucherInboxService::ProgressFn progress) {
    return keeping(s, [allowed, guid, progress](MobileVoucherInboxService& m) {
      return m.writePending(allowed, guid, progress);
    });
  };
  o.writeOne = [s](QString id) {
    return keeping(s, [id](MobileVoucherInboxService& m) { return m.writeOne(id); });
  };
  o.createMastersNow = [s](QString id) {
    return keeping(s, [id](MobileVoucherInboxService& m) { return m.createMastersNow(id); });
  };
  o.listNewMasters = [s](QString guid, std::optional<QString> pc) {
    return keeping(s, [guid, pc](MobileVoucherInboxService& m) { return m.listNewMasters(guid, pc); });
  };
  return o;
}

namespace {

QCoro::Task<std::optional<QString>> storedCompanyName(QString guid) {
  const std::optional<Json> row = co_await DatabaseHelper::instance().getSelectedCompanyByGuid();
  if (!row || !row->is_object()) co_return std::nullopt;
  const auto g = row->find("company_guid");
  if (g == row->end() || !g->is_string() || json::toQString(g->get<std::string>()) != guid) co_return std::nullopt;
  const auto n = row->find("company_name");
  if (n == row->end() || !n->is_string()) co_return std::nullopt;
  const QString name = json::toQString(n->get<std::string>()).trimmed();
  if (name.isEmpty()) co_return std::nullopt;
  co_return name;
}

QCoro::Task<std::optional<QString>> storedEmail() {
  const std::optional<QString> user = co_await SecureStorage::getUser();
  if (!user) co_return std::nullopt;
  try {
    const Json j = Json::parse(user->toStdString());
    const auto e = j.find("email");
    if (e != j.end() && e->is_string()) co_return json::toQString(e->get<std::string>());
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

}  // namespace

VoucherInboxServices VoucherInboxServices::defaults() {
  VoucherInboxServices s;
  s.open = [] { return InboxOps::over(std::make_shared<MobileVoucherInboxService>(MobileVoucherInboxService::Deps{})); };
  s.selectedCompanyGuid = [] { return SecureStorage::getSelectedCompanyGuid(); };
  s.companyName = [](QString guid) { return storedCompanyName(std::move(guid)); };
  s.userEmail = [] { return storedEmail(); };
  s.listRows = [](QString guid) { return LocalVoucherInboxService::instance().listAll(std::move(guid)); };
  s.loadNames = [](QStringList guids) { return voucher_queue::InboxNameBook::load(std::move(guids)); };
  s.preflight = [](const QString& url) { return std::make_unique<TallyCompanyPreflightService>(url); };
  s.preflightSheet = [](DialogHost* host, QList<TargetCompany> loaded, QList<TargetCompany> missing) {
    return openPreflightSheetThroughDoor(host, std::move(loaded), std::move(missing));
  };
  s.snack = [](const QString& text, bool error) {
    MessageHelper::instance().hideCurrent();
    if (error)
      MessageHelper::showError(nullptr, text);
    else
      MessageHelper::showSuccess(nullptr, text);
  };
  return s;
}
