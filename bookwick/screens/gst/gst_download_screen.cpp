#include "gst_download_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "gst_hub_header.h"
#include "gst_hub_picker.h"
#include "kits/base/app_colors.h"
#include "kits/base/navigator.h"
#include "screens/gst/gst_screen_ids.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "utils/app_config.h"
#include "widgets/gst_captcha_dialog.h"
#include "widgets/gst_company_sheet.h"
#include "widgets/gst_delete_company_dialog.h"
#include "widgets/gst_hub_settings.h"
#include "widgets/gst_otp_dialog.h"
#include "widgets/gst_progress_dialog.h"
#include "widgets/gst_secret.h"
#include "widgets/gst_roles.h"
#include "kits/base/message_helper.h"
#include "kits/base/app_brightness.h"

#include <QPointer>

using gst_engine::GstCompany;
using gst_engine::GstScraperService;

namespace {
const QString kLog = QStringLiteral("[GST HUB] ");
const QString kLoadCompanies = QStringLiteral("load your GST companies");
const QString kLoadCompany = QStringLiteral("load this company\u2019s GST data");
const QString kStartDownload = QStringLiteral("start the download");
const QString kKeptFiles = QStringLiteral(" Already-saved files are kept \u2014 only what is missing is fetched.");

QDateTime localNow() { return Clock::instance().nowUtc().toLocalTime(); }
bool downloadDarkNow() { return AppBrightness::instance().dark(); }
}  // namespace

GstHubServices GstHubServices::defaults() {
  GstHubServices s;
  s.client = &GstScraperService::instance();
  s.dialogCalls = std::make_shared<GstDialogCalls>(*s.client);
  s.openPage = [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
  s.notice = [](const QString& text) { MessageHelper::showSuccess(nullptr, text); };
  return s;
}

GstDownloadScreenState::GstDownloadScreenState(QObject* parent) : ScreenState(parent) {
  monthChipsModel_ = new KeyedListModel<GstMonthChip>(
      {{"period", &GstMonthChip::period},
       {"shortName", &GstMonthChip::shortName},
       {"tooltip", &GstMonthChip::tooltip},
       {"pickable", &GstMonthChip::pickable},
       {"picked", &GstMonthChip::picked}},
      [](const GstMonthChip& r) { return r.period; }, this);
  monthChipsModel_->setRows(monthChips());
  switcherModel_ = new KeyedListModel<GstSwitcherRow>(
      {{"companyId", &GstSwitcherRow::companyId}, {"label", &GstSwitcherRow::label}, {"selected", &GstSwitcherRow::selected}},
      [](const GstSwitcherRow& r) { return r.companyId; }, this);
  switcherModel_->setRows(switcherEntries());

  yearChipsModel_ = new KeyedListModel<GstYearChip>(
      {{"year", &GstYearChip::year},
       {"picked", &GstYearChip::picked},
       {"hasFiles", &GstYearChip::hasFiles}},
      [](const GstYearChip& r) { return r.year; }, this);
  yearChipsModel_->setRows(yearChips());

  formTilesModel_ = new KeyedListModel<GstFormTile>(
      {{"code", &GstFormTile::code},
       {"name", &GstFormTile::name},
       {"line", &GstFormTile::line},
       {"picked", &GstFormTile::picked}},
      [](const GstFormTile& r) { return r.code; }, this);
  formTilesModel_->setRows(formTiles());
}
GstDownloadScreenState::~GstDownloadScreenState() = default;

void GstDownloadScreenState::setServices(GstHubServices services) {
  if (!services.client) services.client = &GstScraperService::instance();
  if (!services.dialogCalls) services.dialogCalls = std::make_shared<GstDialogCalls>(*services.client);
  givenServices_ = services;
  services_ = std::move(services);
}

GstScraperService& GstDownloadScreenState::client() const {
  return services_.client ? *services_.client : GstScraperService::instance();
}

// The chips follow the picks and the years offered, the switcher the companies; each model tells its view only
// of the rows that moved.
void GstDownloadScreenState::refreshChips() {
  monthChipsModel_->setRows(monthChips());
  yearChipsModel_->setRows(yearChips());
  formTilesModel_->setRows(formTiles());
  switcherModel_->setRows(switcherEntries());
}
// The page, header, picks and layout groups are told by value. The facts are news rather than values: the
// panels redraw from the facts themselves, so they hear of every change that may have moved them.
void GstDownloadScreenState::notify() { notifyFacts(); }
void GstDownloadScreenState::notifyFacts() {
  refreshChips();
  groups_.tell(this);
  emit factsChanged();
  emit changed();
}
void GstDownloadScreenState::notifyPicks() {
  refreshChips();
  groups_.tell(this);
  emit changed();
}

const GstCompany* GstDownloadScreenState::company() const {
  if (companies_.empty()) return nullptr;
  if (selectedId_)
    for (const GstCompany& c : companies_)
      if (c.id == *selectedId_) return &c;
  return &companies_.front();
}

void GstDownloadScreenState::select(std::optional<QString> id) {
  if (id == selectedId_) return;
  selectedId_ = std::move(id);
  ++selection_;
}

void GstDownloadScreenState::clearCompanyFacts() {
  registerYears_.clear();
  unreadableFileList_.clear();
  monthStats_.clear();
  itcYears_.clear();
  unreadableFiles_ = 0;
  summary_.reset();
  suppliers_.reset();
  readAt_.reset();
}

void GstDownloadScreenState::setError(const QString& text) {
  if (error_ == text) return;
  error_ = text;
  notify();
}

// ---- boot and refresh ----------------------------------------------------------------------------------

void GstDownloadScreenState::start() {
  if (started_) return;
  started_ = true;
  if (!givenServices_) services_ = GstHubServices::defaults();
  setShown(true);
  launchAndLog(boot(), kLog);
}

void GstDownloadScreenState::tryAgain() { launchAndLog(boot(), kLog); }

QCoro::Task<void> GstDownloadScreenState::boot() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  booting_ = true;
  error_.clear();
  engineError_.clear();
  notify();
  auto starting = client().startEngine();
  const bool up = co_await std::move(starting);
  if (!ScreenState::stillShown(self)) co_return;
  if (!up) {
    me->engineUp_ = false;
    me->booting_ = false;
    me->engineError_ = me->client().engineError();
    me->notify();
    co_return;
  }
  try {
    auto listing = me->client().companies();
    std::vector<GstCompany> list = co_await std::move(listing);
    if (!ScreenState::stillShown(self)) co_return;
    me->companies_ = std::move(list);
    me->select(me->companies_.empty() ? std::nullopt : std::optional<QString>(me->companies_.front().id));
    me->engineUp_ = true;
    me->notify();
    auto refreshing = me->refreshForCompany(false);
    co_await std::move(refreshing);
  } catch (...) {
    if (ScreenState::stillShown(self)) me->setError(gst_engine::gstUserMessage(std::current_exception(), kLoadCompanies));
  }
  if (ScreenState::stillShown(self)) {
    me->booting_ = false;
    me->notify();
  }
}

QCoro::Task<void> GstDownloadScreenState::refreshForCompany(bool force) {
  if (!selectedId_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString id = *selectedId_;
  const quint64 selection = selection_;
  launchAndLog(refreshOtpSession(), kLog);
  try {
    auto asking = me->client().years(id);
    gst_engine::GstYears years = co_await std::move(asking);
    if (!self) co_return;
    auto polling = me->client().progress(id);
    const gst_engine::GstProgress progress = co_await std::move(polling);
    if (!self || !me->current(selection)) co_return;
    me->years_ = std::move(years);
    me->notify();
    auto loading = me->loadInsights(id, force);
    co_await std::move(loading);
    if (!self || !me->current(selection)) co_return;
    if (progress.running) launchAndLog(me->openProgress(), kLog);
  } catch (...) {
    if (self && me->current(selection))
      me->setError(gst_engine::gstUserMessage(std::current_exception(), kLoadCompany));
  }
}

QCoro::Task<void> GstDownloadScreenState::loadInsights(QString companyId, bool force) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // A load for a company other than the selected one installs nothing.
  const quint64 selection = selectedId_ == companyId ? selection_ : selection_ - 1;
  const auto stillFor = [&] { return self && me->current(selection); };
  // One read of the facts: `install` keeps its answer; a failed read leaves what is shown. False once the
  // load no longer applies.
  const auto readFact = [&](auto read, auto install) -> QCoro::Task<bool> {
    try {
      auto reading = read();
      auto answer = co_await std::move(reading);
      if (!stillFor()) co_return false;
      install(std::move(answer));
      me->notifyFacts();
    } catch (...) {
      if (!stillFor()) co_return false;
    }
    co_return true;
  };
  gst_engine::GstRegisterFilter filter;
  filter.refresh = force;
  auto reg = readFact([&] { return me->client().registerPage(companyId, 1, filter); },
                      [me](gst_recon::GstRegister r) {
                        me->summary_ = r.summary;
                        me->registerYears_ = r.financialYears;
                        me->unreadableFiles_ = r.diagnostics.unreadableFiles();
                        me->unreadableFileList_ = r.diagnostics.unreadableFileList();
                        me->readAt_ = localNow();
                      });
  if (!co_await std::move(reg)) co_return;
  auto suppliers = readFact([&] { return me->client().topSuppliers(companyId); },
                            [me](gst_engine::GstSupplierRanking r) { me->suppliers_ = std::move(r); });
  if (!co_await std::move(suppliers)) co_return;
  auto months = readFact([&] { return me->client().monthStats(companyId); },
                         [me](std::vector<gst_engine::GstMonthStat> r) { me->monthStats_ = std::move(r); });
  if (!co_await std::move(months)) co_return;
  auto itc = readFact([&] { return me->client().itcPosition(companyId); },
                      [me](std::vector<gst_engine::GstItcYear> r) { me->itcYears_ = std::move(r); });
  co_await std::move(itc);
}

void GstDownloadScreenState::recheck() { launchAndLog(recheckFlow(), kLog); }

QCoro::Task<void> GstDownloadScreenState::recheckFlow() {
  if (rechecking_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  rechecking_ = true;
  error_.clear();
  notify();
  auto refreshing = refreshForCompany(true);
  co_await std::move(refreshing);
  if (ScreenState::stillShown(self)) {
    me->rechecking_ = false;
    me->notify();
  }
}

// ---- companies -----------------------------------------------------------------------------------------

void GstDownloadScreenState::switchCompany(const QString& companyId) { launchAndLog(switchCompanyFlow(companyId), kLog); }

QCoro::Task<void> GstDownloadScreenState::switchCompanyFlow(QString companyId) {
  select(companyId);
  clearCompanyFacts();
  notifyFacts();
  auto refreshing = refreshForCompany(true);
  co_await std::move(refreshing);
}

void GstDownloadScreenState::addCompany() { launchAndLog(addCompanyFlow(), kLog); }

QCoro::Task<void> GstDownloadScreenState::addCompanyFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto sheet = showGstCompanySheet(dialogs(), std::nullopt, &client());
  const std::optional<QString> name = co_await std::move(sheet);
  if (!name || !ScreenState::stillShown(self)) co_return;
  try {
    auto listing = me->client().companies();
    std::vector<GstCompany> list = co_await std::move(listing);
    if (!ScreenState::stillShown(self)) co_return;
    me->companies_ = std::move(list);
    me->select(gstIdIn(me->companies_, *name).value_or(*name));
    me->notify();
  } catch (...) {
    // The company was saved; the list that would show it could not be read.
    if (ScreenState::stillShown(self)) me->setError(gst_engine::gstUserMessage(std::current_exception(), kLoadCompanies));
    co_return;
  }
  auto refreshing = me->refreshForCompany(false);
  co_await std::move(refreshing);
}

void GstDownloadScreenState::editCompany() { launchAndLog(editCompanyFlow(), kLog); }

QCoro::Task<void> GstDownloadScreenState::editCompanyFlow() {
  const GstCompany* shown = company();
  if (!shown) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const GstCompany existing = *shown;
  auto sheet = showGstCompanySheet(dialogs(), existing, &client());
  const std::optional<QString> name = co_await std::move(sheet);
  if (!name || !ScreenState::stillShown(self)) co_return;
  try {
    auto listing = me->client().companies();
    std::vector<GstCompany> list = co_await std::move(listing);
    if (!ScreenState::stillShown(self)) co_return;
    me->companies_ = std::move(list);
    if (const auto id = gstIdIn(me->companies_, existing.id)) me->select(*id);
    me->otpSession_.reset();
    me->notify();
    auto refreshing = me->refreshForCompany(false);
    co_await std::move(refreshing);
  } catch (...) {
    if (ScreenState::stillShown(self)) me->setError(::errorText(std::current_exception()));
  }
}

void GstDownloadScreenState::deleteCompany() { launchAndLog(deleteCompanyFlow(), kLog); }

QCoro::Task<void> GstDownloadScreenState::deleteCompanyFlow() {
  const GstCompany* shown = company();
  if (!shown) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const GstCompany target = *shown;
  const QString id = target.id;
  bool running = false;
  try {
    auto polling = me->client().progress(id);
    running = (co_await std::move(polling)).running;
  } catch (...) {
    running = false;  // the question failed: the delete goes on to its confirmation
  }
  if (running) {
    if (ScreenState::stillShown(self))
      me->setError(QStringLiteral("A download is running. Let it finish, or stop it, then delete ") + id +
                   QLatin1Char('.'));
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  auto asking = showGstDeleteCompanyDialog(me->dialogs(), target);
  const std::optional<bool> confirmed = co_await std::move(asking);
  if (confirmed != true || !ScreenState::stillShown(self)) co_return;
  me->deleting_ = true;
  me->error_.clear();
  me->notify();

  std::optional<QString> failure;
  qint64 files = 0;
  try {
    auto deleting = me->client().deleteCompany(id);
    files = (co_await std::move(deleting)).files;
  } catch (...) {
    failure = ::errorText(std::current_exception());
    files = 0;
  }
  std::optional<std::vector<GstCompany>> fresh;
  try {
    auto listing = me->client().companies();
    fresh = co_await std::move(listing);
  } catch (...) {
    fresh.reset();
  }
  if (!ScreenState::stillShown(self)) co_return;
  const bool gone = fresh ? !gstIdIn(*fresh, id).has_value() : !failure.has_value();
  if (gone) {
    std::vector<GstCompany> remaining;
    if (fresh) {
      remaining = std::move(*fresh);
    } else {
      for (const GstCompany& c : me->companies_)
        if (c.id != id) remaining.push_back(c);
    }
    me->deleting_ = false;
    me->companies_ = std::move(remaining);
    me->select(me->companies_.empty() ? std::nullopt : std::optional<QString>(me->companies_.front().id));
    me->clearCompanyFacts();
    me->years_.reset();
    me->otpSession_.reset();
    me->pickedYears_.clear();
    me->pickedMonths_.clear();
    me->error_.clear();
    me->notifyFacts();
    if (me->services_.notice)
      me->services_.notice(!failure && files > 0
                               ? QStringLiteral("Deleted %1 and its %2 downloaded files.").arg(id).arg(files)
                               : QStringLiteral("Deleted %1.").arg(id));
    if (me->selectedId_) {
      auto refreshing = me->refreshForCompany(true);
      co_await std::move(refreshing);
    }
    co_return;
  }
  me->deleting_ = false;
  if (fresh) me->companies_ = std::move(*fresh);
  me->error_ = failure ? *failure
                       : id + QStringLiteral(" is still listed after the delete. Close this screen and open it again to "
                                             "see what remains.");
  me->notify();
}

QCoro::Task<void> GstDownloadScreenState::refreshOtpSession() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const GstCompany* shown = company();
  if (shown && shown->usesOtp()) {
    const QString id = shown->id;
    const quint64 selection = selection_;
    try {
      auto reading = me->client().otpSession(id);
      gst_engine::GstOtpSession session = co_await std::move(reading);
      if (self && me->current(selection)) {
        me->otpSession_ = session;
        me->notify();
      }
    } catch (...) {
      // The chip keeps what it showed.
    }
    co_return;
  }
  if (ScreenState::stillShown(self) && otpSession_) {
    otpSession_.reset();
    notify();
  }
}

void GstDownloadScreenState::openSettings() { launchAndLog(openSettingsFlow(), kLog); }

QCoro::Task<void> GstDownloadScreenState::openSettingsFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  QString key = AppConfig::captchaApiKey();
  auto showing = showGstHubSettings(dialogs(), &client(), &key);
  const std::optional<bool> saved = co_await std::move(showing);
  if (saved == true) {
    auto storing = AppConfig::setCaptchaApiKey(key);
    co_await std::move(storing);
    if (ScreenState::stillShown(self)) me->notify();
  }
  wipeSecret(key);
}

// ---- the picker ------------------------------------------------------------------------------------------

void GstDownloadScreenState::toggleForm(const QString& code) {
  const QStringList next = gstToggleForm(forms_, code);
  if (next == forms_) return;
  forms_ = next;
  notifyPicks();
}

void GstDownloadScreenState::setYears(QStringList years) {
  pickedYears_ = std::move(years);
  pickedMonths_.clear();
  notifyPicks();
}

void GstDownloadScreenState::pickAllYears() { setYears({}); }

void GstDownloadScreenState::toggleYear(const QString& financialYear) {
  QStringList years = pickedYears_;
  if (years.contains(financialYear))
    years.removeAll(financialYear);
  else
    years << financialYear;
  setYears(years);
}

void GstDownloadScreenState::pickWholeYear() {
  pickedMonths_.clear();
  notifyPicks();
}

void GstDownloadScreenState::toggleMonth(const QString& period) {
  if (pickedYears_.size() != 1) return;
  const QDateTime now = localNow();
  bool offered = false;
  for (const GstFyMonth& m : gstFyMonths(pickedYears_.front()))
    if (m.period == period) offered = !m.beforeGst() && m.endedBy(now);
  if (!offered) return;
  if (pickedMonths_.contains(period))
    pickedMonths_.removeAll(period);
  else
    pickedMonths_ << period;
  notifyPicks();
}

void GstDownloadScreenState::dismissError() { setError(QString()); }

GstDownloadScreenState::DownloadRequest GstDownloadScreenState::downloadRequest() const {
  DownloadRequest r;
  r.apiKey = AppConfig::captchaApiKey();
  r.companyId = selectedId_.value_or(QString());
  if (!pickedYears_.isEmpty()) r.financialYears = pickedYears_;
  if (forms_.size() != 4) r.forms = forms_;
  r.periods = gstPeriodsToSend(pickedMonths_);
  return r;
}

// ---- the download road -----------------------------------------------------------------------------------

namespace {
gst_engine::GstDownloadScope scopeOf(const GstDownloadScreenState::DownloadRequest& r) {
  gst_engine::GstDownloadScope scope;
  scope.apiKey = r.apiKey;
  scope.companyId = r.companyId;
  scope.financialYears = r.financialYears.value_or(QStringList());
  scope.forms = r.forms.value_or(QStringList());
  scope.periods = r.periods.value_or(QStringList());
  return scope;
}
}  // namespace

void GstDownloadScreenState::download() {
  if (!downloadEnabled()) return;
  launchAndLog(downloadFlow(false), kLog);
}

QCoro::Task<void> GstDownloadScreenState::downloadFlow(bool retried) {
  if (!selectedId_ || forms_.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString id = *selectedId_;
  starting_ = true;
  error_.clear();
  notify();
  const auto setStarting = [&](bool on) {
    me->starting_ = on;
    me->notify();
  };
  std::exception_ptr failure;
  try {
    auto polling = me->client().progress(id);
    const gst_engine::GstProgress progress = co_await std::move(polling);
    if (progress.running) {
      if (!ScreenState::stillShown(self)) co_return;
      setStarting(false);
      auto opening = me->openProgress();
      co_await std::move(opening);
      co_return;
    }
    auto first = me->client().startDownload(scopeOf(me->downloadRequest()));
    gst_engine::GstStartResult reply = co_await std::move(first);
    if (!reply.started && reply.needsCaptcha) {
      if (!ScreenState::stillShown(self)) co_return;
      setStarting(false);
      DialogHost* host = me->dialogs();
      if (!host) co_return;
      auto asking = showGstCaptchaDialog(*host, id, reply.captchaBytes(), reply.reason, me->services_.dialogCalls);
      const std::optional<bool> signedIn = co_await std::move(asking);
      if (signedIn != true || !ScreenState::stillShown(self)) co_return;
      setStarting(true);
      auto again = me->client().startDownload(scopeOf(me->downloadRequest()));
      reply = co_await std::move(again);
    }
    if (!reply.started && reply.needsOtp) {
      if (!ScreenState::stillShown(self)) co_return;
      setStarting(false);
      DialogHost* host = me->dialogs();
      if (!host) co_return;
      auto asking = showGstOtpDialog(*host, id, reply.reason, me->services_.dialogCalls);
      const std::optional<bool> signedIn = co_await std::move(asking);
      if (signedIn != true || !ScreenState::stillShown(self)) co_return;
      setStarting(true);
      auto again = me->client().startDownload(scopeOf(me->downloadRequest()));
      reply = co_await std::move(again);
      launchAndLog(me->refreshOtpSession(), kLog);
    }
    if (!ScreenState::stillShown(self)) co_return;
    setStarting(false);
    if (reply.started) {
      auto opening = me->openProgress();
      co_await std::move(opening);
    } else if (reply.upToDate) {
      me->setError(QString());
      if (me->services_.notice)
        me->services_.notice(reply.reason.isEmpty() ? QStringLiteral("Already up to date \u2014 nothing new to fetch.")
                                                    : gst_engine::gstEngineSentence(reply.reason));
    } else {
      me->setError(reply.reason.isEmpty() ? QStringLiteral("Couldn\u2019t start the download. Please try again.")
                                          : gst_engine::gstEngineSentence(reply.reason, kStartDownload));
    }
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  const bool engineDown = gstLooksLikeEngineDown(failure);
  if (!retried && engineDown) {
    auto restarting = me->client().startEngine();
    const bool up = co_await std::move(restarting);
    if (!ScreenState::stillShown(self)) co_return;
    if (up) {
      auto again = me->downloadFlow(true);
      co_await std::move(again);
      co_return;
    }
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->starting_ = false;
  if (engineDown) {
    const QString said = me->client().engineErrorForUser().trimmed();
    me->error_ = (said.isEmpty() ? QStringLiteral("The GST component stopped and could not be restarted. Close and "
                                                  "reopen the app, then run Download again.")
                                 : said) +
                 kKeptFiles;
  } else {
    me->error_ = gst_engine::gstUserMessage(failure, kStartDownload);
  }
  me->notify();
}

QCoro::Task<void> GstDownloadScreenState::openProgress() {
  if (!selectedId_) co_return;
  DialogHost* host = dialogs();
  if (!host) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto showing = showGstProgressDialog(*host, *selectedId_, services_.dialogCalls);
  const std::optional<bool> viewData = co_await std::move(showing);
  if (!ScreenState::stillShown(self)) co_return;
  auto refreshing = me->refreshForCompany(true);
  co_await std::move(refreshing);
  if (viewData == true && ScreenState::stillShown(self)) me->openRegister();
}

void GstDownloadScreenState::openRegister() {
  if (!selectedId_ || !services_.openPage) return;
  services_.openPage(ScreenIds::gstRegister, {{QStringLiteral("companyId"), *selectedId_}});
}

// ---- what the view shows ---------------------------------------------------------------------------------

GstDownloadScreenState::Page GstDownloadScreenState::page() const {
  if (booting_) return Page::Booting;
  if (!engineUp_) return Page::EngineDown;
  if (companies_.empty()) return Page::NoCompany;
  return Page::Company;
}

QString GstDownloadScreenState::centeredTitle() const {
  if (!engineUp_) return gstEngineDownPage(engineError_).title;
  return QStringLiteral("Add your GST company");
}

QString GstDownloadScreenState::centeredText() const {
  if (!engineUp_) return gstEngineDownPage(engineError_).text;
  return QStringLiteral("Enter your GST portal sign-in once. After that, downloading is a single tap.");
}

QString GstDownloadScreenState::centeredButton() const {
  return engineUp_ ? QStringLiteral("Add company") : QStringLiteral("Try again");
}

QString GstDownloadScreenState::centeredIcon() const {
  return engineUp_ ? QStringLiteral("building") : QStringLiteral("error");
}

QColor GstDownloadScreenState::centeredColor() const {
  return engineUp_ ? AppColors::gstAccent() : gstRoleColor(GstRole::Warning, downloadDarkNow());
}

QString GstDownloadScreenState::centeredDetail() const {
  return engineUp_ ? QString() : gstEngineDownPage(engineError_).detail;
}

QString GstDownloadScreenState::companyId() const {
  const GstCompany* c = company();
  return c ? c->id : QString();
}

QString GstDownloadScreenState::companyGstin() const {
  const GstCompany* c = company();
  return c ? c->gstin : QString();
}

bool GstDownloadScreenState::showsOtpChip() const {
  const GstCompany* c = company();
  return c && c->usesOtp();
}

GstOtpChipLook GstDownloadScreenState::otpChip() const {
  const GstOtpChip chip = gstOtpChip(otpSession_, downloadDarkNow());
  return {chip.signedIn, chip.text, chip.color, AppColors::faded(chip.color, 0.09),
          AppColors::faded(chip.color, 0.42), chip.tooltip};
}

std::vector<GstSwitcherRow> GstDownloadScreenState::switcherEntries() const {
  std::vector<GstSwitcherRow> out;
  const GstCompany* shown = company();
  for (const GstCompany& c : companies_) out.push_back({c.id, c.label(), shown && shown->id == c.id});
  return out;
}

QString GstDownloadScreenState::editLabel() const {
  const GstCompany* c = company();
  return c && !c->configured ? QStringLiteral("Add sign-in") : QStringLiteral("Edit details");
}

QString GstDownloadScreenState::readAtText() const {
  return readAt_ ? QStringLiteral("read ") + gstHubClock(*readAt_) : QString();
}

std::vector<GstFormTile> GstDownloadScreenState::formTiles() const {
  std::vector<GstFormTile> out;
  for (const GstHubForm& f : gstHubForms()) out.push_back({f.code, f.name, f.line, forms_.contains(f.code)});
  return out;
}

QStringList GstDownloadScreenState::offeredYears() const {
  return gstYearChips(registerYears_, years_ ? years_->financialYears : QStringList(), Clock::instance().indiaToday());
}

std::vector<GstYearChip> GstDownloadScreenState::yearChips() const {
  std::vector<GstYearChip> out;
  for (const QString& y : offeredYears())
    out.push_back({y, pickedYears_.contains(y), years_ && years_->filesFor(y) > 0});
  return out;
}

std::vector<GstMonthChip> GstDownloadScreenState::monthChips() const {
  std::vector<GstMonthChip> out;
  if (pickedYears_.size() != 1) return out;
  const QDateTime now = localNow();
  for (const GstFyMonth& m : gstFyMonths(pickedYears_.front())) {
    const bool pickable = !m.beforeGst() && m.endedBy(now);
    QString tooltip = m.label;
    if (!pickable)
      tooltip += m.beforeGst() ? QStringLiteral(" \u2014 before GST began (July 2017)") : QStringLiteral(" \u2014 not over yet");
    out.push_back({m.period, m.shortName, tooltip, pickable, pickable && pickedMonths_.contains(m.period)});
  }
  return out;
}

QString GstDownloadScreenState::summaryLine() const {
  if (starting_) return QStringLiteral("Signing in to the GST portal\u2026");
  return gstDownloadSummary(forms_, pickedYears_, pickedMonths_);
}

void GstDownloadScreenState::setLayoutWidth(double width) {
  if (qFuzzyCompare(width + 1, layoutWidth_ + 1)) return;
  layoutWidth_ = width;
  groups_.tell(this);
  emit changed();
}

bool GstDownloadScreenState::wide() const { return gstHubIsWide(layoutWidth_); }
