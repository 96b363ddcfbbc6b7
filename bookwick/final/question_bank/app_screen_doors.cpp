/*
 * Builds the page that stands in front of two app screens and decides whether it offers a button.
 * openAppScreenDoor gathers the facts, appDoorView turns them into texts and an optional action,
 * and AppScreenDoorState::properties packs these with the target into a map for the push. On the
 * page, open() unpacks the same map and openTarget() follows the button. The map's key names are
 * therefore the contract between the two halves. The view is computed before the push and is not
 * refreshed afterwards.
 */
#include "final/question_bank/app_screen_doors.h"

#include "app_state/app_state.h"
#include "models/demo_catalogue.h"
#include "kits/base/app_info.h"
#include "kits/base/navigator.h"
#include "screens/gst/gst_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "utils/secure_storage.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString kGst = u"app_gst_books_vs_portal"_s;
const QString kVoucher = u"app_add_voucher"_s;
const QString kNotForSamples = u"Not available for sample companies."_s;

void refuseUnknown(const QString& destination) {
  if (destination != kGst && destination != kVoucher) throw std::invalid_argument("Unknown app screen door");
}
}  // namespace

AppDoorView appDoorView(const QString& companyGuid, const QString& companyName, const QString& destination,
                        const std::optional<QString>& gstin, bool sampleCompany,
                        const std::optional<QString>& selectedCompanyGuid) {
  refuseUnknown(destination);
  if (destination == kGst) {
    const QString a1 =
        u"Books vs Portal matches the purchase bills in your Tally books with what your suppliers reported in GSTR-2A and GSTR-2B."_s;
    const QString a2 =
        u"It answers only where GSTR-2A and 2B have been downloaded for this company in Velmora on your PC. GSTR-1 and GSTR-3B are not compared."_s;
    if (sampleCompany) return {u"Books vs Portal"_s, {a1, a2, kNotForSamples}, std::nullopt};
    // An absent GSTIN becomes an empty string, and only a trimmed length of 15 is quoted. A
    // 14-character value leaves the sentence reading "choose the GST company, download 2A and 2B";
    // the characters themselves are not checked.
    const QString trimmed = gstin.value_or(QString()).trimmed();
    const QString a3 = u"In GST Returns, choose the GST company"_s +
                       (trimmed.size() == 15 ? u" with GSTIN "_s + trimmed : QString()) +
                       u", download 2A and 2B for the months you need if they are not there yet, then tap Books vs Portal."_s;
    return {u"Books vs Portal"_s, {a1, a2, a3}, u"Open GST Returns"_s};
  }
  const QString b1 = u"Add Voucher enters a new voucher in Tally: Payment, Receipt, Journal, Contra, Sales or Purchase."_s;
  if (sampleCompany) return {u"Add a voucher"_s, {b1, kNotForSamples}, std::nullopt};
  // Sample companies have already returned, so even a selected one gets no button. No stored
  // selection, or another company's, falls through to the text asking the user to select this
  // company.
  if (selectedCompanyGuid && *selectedCompanyGuid == companyGuid)
    return {u"Add a voucher"_s,
            {b1, u"For a payment, choose Payment as the voucher type on the first step. The voucher is written into Tally for "_s +
                     companyName + u"."_s},
            u"Open Add Voucher"_s};
  return {u"Add a voucher"_s,
          {b1, u"Add Voucher writes to the company selected in Velmora. Select "_s + companyName + u" first, then ask again."_s},
          std::nullopt};
}

QString appDoorTarget(const QString& destination) {
  refuseUnknown(destination);
  if (destination == kGst) return ScreenIds::gstReturns;
  // The phone enters a voucher in its own wizard: the desktop's is laid out for a wide window.
  return AppInfo::isPhone() ? ScreenIds::mobileAddVoucherWizard : ScreenIds::addVoucherWizard;
}

QCoro::Task<std::optional<QString>> AppDoorServices::storedSelectedCompanyGuid() {
  auto job = SecureStorage::getSelectedCompanyGuid();
  co_return co_await std::move(job);
}

QCoro::Task<QVariant> AppDoorServices::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

QCoro::Task<void> openAppScreenDoor(QPointer<QObject> context, QString companyGuid, QString companyName,
                                    QString destination, AppDoorServicesPtr services) {
  // Checked before the selection is read, so an unknown destination fails without touching storage
  // or pushing a page.
  refuseUnknown(destination);
  std::optional<QString> stored;
  if (destination == kVoucher) {
    try {
      stored = co_await services->storedSelectedCompanyGuid();
    } catch (...) {
      stored.reset();  // an unreadable selection is no selection
    }
  }
  // The GSTIN is taken only when the selected company in memory is the one asked about; otherwise
  // the text leaves it out instead of quoting another company's number.
  std::optional<QString> gstin;
  if (const auto& selected = AppState::selectedCompany(); selected && selected->companyGuid == companyGuid)
    gstin = selected->gsttin;
  const AppDoorView view = appDoorView(companyGuid, companyName, destination, gstin, isSampleCompanyGuid(companyGuid), stored);
  // The page that asked may have been destroyed during the awaited read; the QPointer is then null
  // and nothing is pushed.
  if (!context) co_return;
  QVariantMap properties = AppScreenDoorState::properties(view, appDoorTarget(destination));
  properties.insert(u"companyGuid"_s, companyGuid);
  co_await services->push(ScreenIds::appScreenDoor, std::move(properties));
}

QVariantMap AppScreenDoorState::properties(const AppDoorView& view, const QString& target) {
  QVariantMap p{{u"title"_s, view.title}, {u"lines"_s, view.lines}, {u"target"_s, target}};
  // The key is left out when there is no action, because open() tests its presence, not its text:
  // an empty string would still count as an action.
  if (view.action) p.insert(u"action"_s, *view.action);
  return p;
}

void AppScreenDoorState::open(const QVariantMap& p) {
  view_.title = p.value(u"title"_s).toString();
  view_.lines = p.value(u"lines"_s).toStringList();
  view_.action = p.contains(u"action"_s) ? std::optional<QString>(p.value(u"action"_s).toString()) : std::nullopt;
  target_ = p.value(u"target"_s).toString();
  Q_EMIT changed();
}

void AppScreenDoorState::openTarget() {
  // The target is filled in even for a view without a button, so the action has to be tested as
  // well.
  if (view_.action && !target_.isEmpty()) Navigator::instance().open(target_);
}
