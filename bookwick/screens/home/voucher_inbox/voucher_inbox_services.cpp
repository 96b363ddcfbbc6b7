/*
 * Connects the page's outward calls to the program's own services. The calls of `InboxOps` go
 * through `keeping`, which holds the inbox service until the answer is there, whereas
 * `VoucherInboxServices` forwards to the stored selection, the database, the name book, the Tally
 * check and the messages. The two stored reads, company name and email, turn data that is absent
 * or of the wrong shape into no value, so the caller has one case to handle.
 */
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
  // `service` and `call` are parameters of this coroutine, so both live in its frame until the job
  // ends. The `InboxOps` members are plain functions that return at once; without this frame
  // nothing of theirs would own the service while the job waits.
  auto job = call(*service);
  co_return co_await std::move(job);
}

}  // namespace

QCoro::Task<QString> InboxOps::thisPcId() { return voucher_queue::CloudVoucherQueueService::thisPcId(); }

QCoro::Task<FetchResult> InboxOps::fetchNew(QString guid, QString email) {
  // The captures are copies: `guid` and `email` of this function are gone once it returns, while
  // the job may still need them.
  return keeping(service_, [guid, email](MobileVoucherInboxService& m) { return m.fetchNew(guid, email); });
}

QCoro::Task<QList<TargetCompany>> InboxOps::pendingTargets(QString guid) {
  return keeping(service_, [guid](MobileVoucherInboxService& m) { return m.pendingTargetCompanies(guid); });
}

QCoro::Task<WriteResult> InboxOps::writePending(std::optional<std::set<QString>> allowed, QString guid,
                                                MobileVoucherInboxService::ProgressFn progress) {
  // `allowed` is handed on as it came, so an absent set stays distinct from an empty one.
  return keeping(service_, [allowed, guid, progress](MobileVoucherInboxService& m) {
    return m.writePending(allowed, guid, progress);
  });
}

QCoro::Task<WriteResult> InboxOps::writeOne(QString id) {
  return keeping(service_, [id](MobileVoucherInboxService& m) { return m.writeOne(id); });
}

QCoro::Task<NewMastersOutcome> InboxOps::createMastersNow(QString id) {
  return keeping(service_, [id](MobileVoucherInboxService& m) { return m.createMastersNow(id); });
}

QCoro::Task<std::vector<InboxNewMaster>> InboxOps::listNewMasters(QString guid, std::optional<QString> pc) {
  return keeping(service_, [guid, pc](MobileVoucherInboxService& m) { return m.listNewMasters(guid, pc); });
}

namespace {

// The stored row is that of the company selected now, which may no longer be `guid`. Asked for
// company A while the row holds B, this gives no name, so that B's name is never shown over A's
// vouchers.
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
  // `parse` throws on text that is not JSON; that counts as no email. A failure of `getUser`
  // itself lies outside the try and reaches the caller.
  try {
    const Json j = Json::parse(user->toStdString());
    const auto e = j.find("email");
    if (e != j.end() && e->is_string()) co_return json::toQString(e->get<std::string>());
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

}  // namespace

InboxOpsPtr VoucherInboxServices::open() {
  // Nothing is kept here: two calls give two services, so the caller must hold on to the result to
  // keep its state.
  return std::make_shared<InboxOps>(std::make_shared<MobileVoucherInboxService>(MobileVoucherInboxService::Deps{}));
}

QCoro::Task<std::optional<QString>> VoucherInboxServices::selectedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}

TextNotifier& VoucherInboxServices::companyChanges() { return SecureStorage::selectedCompanyGuidNotifier(); }

QCoro::Task<std::optional<QString>> VoucherInboxServices::companyName(QString guid) {
  return storedCompanyName(std::move(guid));
}

QCoro::Task<std::optional<QString>> VoucherInboxServices::userEmail() { return storedEmail(); }

QCoro::Task<std::vector<LocalInboxVoucher>> VoucherInboxServices::listRows(QString guid) {
  return LocalVoucherInboxService::instance().listAll(std::move(guid));
}

QCoro::Task<voucher_queue::InboxNameBook> VoucherInboxServices::loadNames(QStringList guids) {
  return voucher_queue::InboxNameBook::load(std::move(guids));
}

std::unique_ptr<TallyCompanyPreflightService> VoucherInboxServices::preflight(const QString& url) {
  return std::make_unique<TallyCompanyPreflightService>(url);
}

QCoro::Task<std::optional<PreflightOutcome>> VoucherInboxServices::preflightSheet(DialogHost* host,
                                                                                  QList<TargetCompany> loaded,
                                                                                  QList<TargetCompany> missing) {
  return openPreflightSheetThroughDoor(host, std::move(loaded), std::move(missing));
}

void VoucherInboxServices::snack(const QString& text, bool error) {
  // The message on show is taken down first, so the new one replaces it.
  MessageHelper::instance().hideCurrent();
  if (error)
    MessageHelper::showError(nullptr, text);
  else
    MessageHelper::showSuccess(nullptr, text);
}
