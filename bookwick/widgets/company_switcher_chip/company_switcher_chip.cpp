#include "company_switcher_chip.h"

#include "core/async.h"
#include "kits/company/company_views.h"
#include "kits/base/app_brightness.h"
#include "services/sync/company_selection.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<Company>> CompanySwitcherServices::pick(DialogHost* host, QList<Company> companies,
                                                                  std::optional<Company> current) {
  return showCompanyPicker(host, std::move(companies), std::move(current));
}

QCoro::Task<void> CompanySwitcherServices::select(QString guid) {
  return company_selection::selectCompanyEverywhere(std::move(guid));
}

namespace company_switcher {

ChipFace face(const std::optional<AppCompany>& selected) {
  if (!selected) return {u"add-company"_s, u"Select company"_s, true};
  return {u"building"_s, selected->companyName, false};
}

bool pressOpens(const std::optional<AppCompany>& selected, qsizetype companyCount) {
  return selected.has_value() && companyCount > 0;
}

std::optional<QString> guidToSelect(const std::optional<Company>& picked, const std::optional<AppCompany>& atPress) {
  if (!picked) return std::nullopt;
  if (atPress && picked->companyGuid == atPress->companyGuid) return std::nullopt;
  return picked->companyGuid;
}

Company pickerCompany(const AppCompany& company) {
  Company c;
  c.companyGuid = company.companyGuid;
  c.companyName = company.companyName;
  c.startingFrom = company.startingFrom;
  c.endingAt = company.endingAt;
  c.booksFrom = company.booksFrom;
  return c;
}

QList<Company> pickerCompanies(const QList<AppCompany>& companies) {
  QList<Company> out;
  out.reserve(companies.size());
  for (const AppCompany& c : companies) out << pickerCompany(c);
  return out;
}

}  // namespace company_switcher

CompanySwitcherChipState::CompanySwitcherChipState(QObject* parent)
    : ScreenState(parent) {
  face_ = company_switcher::face(AppState::selectedCompany());
}

void CompanySwitcherChipState::start() {
  AppBrightness::instance().syncBrightness();
  setShown(true);
  connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this, &CompanySwitcherChipState::refresh,
          Qt::UniqueConnection);
  connect(&AppState::companiesNotifier(), &AppStateNotifier::changed, this, &CompanySwitcherChipState::refresh,
          Qt::UniqueConnection);
  refresh();
}

void CompanySwitcherChipState::refresh() {
  const auto next = company_switcher::face(AppState::selectedCompany());
  if (next == face_) return;
  face_ = next;
  Q_EMIT faceChanged();
}

void CompanySwitcherChipState::press() { launchAndLog(pressFlow(), u"[SWITCHER] "_s); }

QCoro::Task<void> CompanySwitcherChipState::pressFlow() {
  const std::optional<AppCompany> atPress = AppState::selectedCompany();
  const QList<AppCompany> companies = AppState::companies();
  if (picking_ || !company_switcher::pressOpens(atPress, companies.size())) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  picking_ = true;
  std::optional<Company> current;
  if (atPress) current = company_switcher::pickerCompany(*atPress);
  std::optional<Company> picked;
  std::exception_ptr failed;
  try {
    auto pick = services_->pick(dialogs(), company_switcher::pickerCompanies(companies), std::move(current));
    picked = co_await std::move(pick);
  } catch (...) {
    failed = std::current_exception();
  }
  if (!self) co_return;
  // A picker that failed must not leave the chip deaf to the next press.
  me->picking_ = false;
  if (failed) std::rethrow_exception(failed);
  me->onPicked(picked, atPress);
}

void CompanySwitcherChipState::onPicked(const std::optional<Company>& picked, const std::optional<AppCompany>& atPress) {
  const std::optional<QString> guid = company_switcher::guidToSelect(picked, atPress);
  if (!guid) return;
  // Started without waiting: AppState's notifiers redraw the chip when the selection lands.
  launchAndLog(services_->select(*guid), u"[SWITCHER] "_s);
}
