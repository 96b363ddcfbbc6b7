#include "onb_start_with_step.h"

#include "core/async.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/api/user_messages.h"
#include "services/sync/company_type_resolver.h"

using namespace Qt::StringLiterals;

namespace {
constexpr CompanyType kTypes[] = {CompanyType::trading, CompanyType::manufacturing, CompanyType::services};
}

OnbStartWithStepState::OnbStartWithStepState(QObject* parent)
    : ScreenState(parent),
      services_(registeredOnboardingCompanyStepServices()),
      rows_(new KeyedListModel<CompanyTypeRow>({{"typeId", &CompanyTypeRow::typeId},
                                                {"label", &CompanyTypeRow::label},
                                                {"ticked", &CompanyTypeRow::ticked}},
                                               [](const CompanyTypeRow& r) { return r.typeId; }, this)) {
  setChosen(std::nullopt);
}

void OnbStartWithStepState::setFlow(OnboardingFlowState* flow) {
  if (flow_ == flow) return;
  if (flow_) disconnect(flow_, nullptr, this, nullptr);
  flow_ = flow;
  if (flow_) connect(flow_, &ScreenState::shownChanged, this, [this] { if (!flow_->isShown()) setShown(false); });
  Q_EMIT flowChanged();
}

std::optional<QString> OnbStartWithStepState::companyGuid() const {
  if (!flow_ || !flow_->chosenCompany()) return std::nullopt;
  const QVariant v = flow_->chosenCompany()->value(u"company_guid"_s);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}

void OnbStartWithStepState::setChosen(std::optional<CompanyType> type) {
  chosen_ = type;
  std::vector<CompanyTypeRow> rows;
  for (CompanyType t : kTypes) rows.push_back({company_types::id(t), company_types::label(t), type == t});
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

void OnbStartWithStepState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  if (flow_ && flow_->companyType()) {
    setChosen(flow_->companyType());
    return;
  }
  launchAndLog(restore(), u"[ONBOARDING] "_s);
}

QCoro::Task<void> OnbStartWithStepState::restore() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto read = services_->companyType(companyGuid());
  const std::optional<QString> stored = co_await std::move(read);
  const std::optional<CompanyType> type = company_types::fromId(stored);
  if (type && stillShown(self)) me->setChosen(type);
}

void OnbStartWithStepState::tick(const QString& typeId) {
  if (busy_) return;
  for (CompanyType t : kTypes)
    if (company_types::id(t) == typeId) setChosen(t);
}

void OnbStartWithStepState::continueSetup() {
  if (!continueEnabled()) return;
  launchAndLog(continueFlow(), u"[ONBOARDING] "_s);
}

void OnbStartWithStepState::back() {
  if (!busy_ && flow_) flow_->back();
}

void OnbStartWithStepState::clearSnack() {
  if (snackText_.isEmpty()) return;
  snackText_.clear();
  Q_EMIT snackChanged();
}

QCoro::Task<void> OnbStartWithStepState::continueFlow() {
  if (!chosen_ || busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const CompanyType type = *chosen_;
  const std::optional<QString> guid = companyGuid();
  busy_ = true;
  Q_EMIT changed();
  std::exception_ptr failed;
  try {
    auto save = services_->saveCompanyType(company_types::id(type), guid);
    co_await std::move(save);
    if (!stillShown(self)) co_return;
    if (me->flow_) me->flow_->setCompanyType(type);
    if (!me->services_->selectedAccount()) {
      auto load = me->services_->loadAccounts();
      const std::vector<AccountMembership> accounts = co_await std::move(load);
      if (!stillShown(self)) co_return;
      if (accounts.size() != 1) {
        me->busy_ = false;
        Q_EMIT me->changed();
        if (me->flow_) me->flow_->goTo(OnbStep::Workspace);
        co_return;
      }
      auto select = me->services_->selectAccount(accounts.front());
      co_await std::move(select);
      if (!stillShown(self)) co_return;
    }
    // The choose-company step has usually started this company's first sync already, and it may have ended.
    if (me->flow_ && me->flow_->chosenCompany() && !me->services_->syncRunning() &&
        !me->flow_->firstSyncStartedFor(me->flow_->chosenCompany()->value(u"company_guid"_s).toString())) {
      const QVariantMap row = *me->flow_->chosenCompany();
      const QVariant name = row.value(u"company_name"_s);
      me->services_->startFullSync(row.value(u"company_guid"_s).toString(),
                                  name.isValid() && !name.isNull() ? name.toString() : u"your company"_s);
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    if (!stillShown(self)) co_return;
    me->busy_ = false;
    me->snackText_ = UserMessages::friendly(failed, u"finish setup"_s);
    Q_EMIT me->changed();
    Q_EMIT me->snackChanged();
    co_return;
  }
  if (!stillShown(self)) co_return;
  if (me->flow_) {
    auto finish = me->flow_->finishFlow();
    co_await std::move(finish);
  }
}
