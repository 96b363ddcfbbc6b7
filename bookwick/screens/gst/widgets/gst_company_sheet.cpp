#include "gst_company_sheet.h"

#include "gst_secret.h"
#include "gst_sheet_answer.h"
#include "platform/preferences_store.h"
#include "kits/base/dialog_host.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"

#include <QUrl>

using gst_engine::GstCompany;
using gst_engine::GstScraperService;

GstSetupNoteValues GstSetupNoteValues::read(const PreferencesStore& prefs) {
  GstSetupNoteValues v;
  v.gsp = prefs.text(QStringLiteral("gst.setup_gsp")).value_or(QString()).trimmed();
  v.asp = prefs.text(QStringLiteral("gst.setup_asp")).value_or(QString()).trimmed();
  if (v.gsp.isEmpty()) v.gsp = QStringLiteral("The GSP your provider names");
  if (v.asp.isEmpty()) v.asp = QStringLiteral("The ASP your provider names");
  return v;
}

namespace {

bool keepsUser(const std::optional<GstCompany>& existing) { return existing && existing->hasUsername; }

bool keepsPass(const std::optional<GstCompany>& existing) {
  // A company that signed in by code and now switches to a password has none stored to keep.
  return existing && existing->hasPassword && existing->authMode == QLatin1String("portal");
}

}  // namespace

GstCompanySave gstCompanySave(const std::optional<GstCompany>& existing, const QString& mode, const QString& name,
                              const QString& gstin, const QString& username, const QString& password) {
  GstCompanySave out;
  const bool otp = mode == QLatin1String("otp");
  out.authMode = mode;
  out.companyId = name.trimmed();
  out.gstin = gstin.trimmed().toUpper();
  out.username = username.trimmed();
  // Spaces may belong to a password: it goes as typed.
  out.password = otp ? QString() : password;
  out.keepSaved = existing.has_value();
  if (out.companyId.isEmpty()) {
    out.refusal = QStringLiteral("Give this company a short name.");
  } else if (out.username.isEmpty() && !keepsUser(existing)) {
    out.refusal = QStringLiteral("Enter the GST portal username.");
  } else if (otp && out.gstin.isEmpty()) {
    out.refusal = QStringLiteral("Enter the GSTIN — the code is sent to the mobile registered against it.");
  } else if (!otp && password.isEmpty() && !keepsPass(existing)) {
    out.refusal = QStringLiteral("Enter the GST portal username and password.");
  }
  return out;
}

GstCompanySheetState::GstCompanySheetState(QObject* parent)
    : ScreenState(parent), setup_(GstSetupNoteValues::read(PreferencesStore::instance())) {
  groups_.follow(this, &GstCompanySheetState::changed);
}

GstCompanySheetState::~GstCompanySheetState() { clearPassword(); }

GstScraperService& GstCompanySheetState::client() const {
  return client_ ? *client_ : GstScraperService::instance();
}

void GstCompanySheetState::setExisting(std::optional<GstCompany> existing) {
  existing_ = std::move(existing);
  if (existing_) {
    name_ = existing_->id;
    gstin_ = existing_->gstin;
    mode_ = existing_->authMode == QLatin1String("otp") ? AuthMode::Otp : AuthMode::Portal;
  }
  username_.clear();
  clearPassword();
  emit changed();
}

void GstCompanySheetState::setSetupNote(GstSetupNoteValues values) {
  setup_ = std::move(values);
  emit changed();
}

void GstCompanySheetState::setName(const QString& v) {
  if (name_ == v || editing()) return;
  name_ = v;
  emit changed();
}

void GstCompanySheetState::setGstin(const QString& v) {
  if (gstin_ == v) return;
  gstin_ = v;
  emit changed();
}

void GstCompanySheetState::setUsername(const QString& v) {
  if (username_ == v) return;
  username_ = v;
  emit changed();
}

void GstCompanySheetState::setPassword(const QString& v) {
  if (password_ == v) return;
  password_ = v;
  emit changed();
}

bool GstCompanySheetState::keepUser() const { return keepsUser(existing_); }
bool GstCompanySheetState::keepPass() const { return keepsPass(existing_); }

QString GstCompanySheetState::title() const {
  if (!existing_) return QStringLiteral("Add GST company");
  return existing_->configured ? QStringLiteral("Edit GST company") : QStringLiteral("Add GST sign-in");
}

QString GstCompanySheetState::nameHint() const { return editing() ? QStringLiteral("Cannot be changed") : QString(); }

QString GstCompanySheetState::gstinLabel() const {
  return otp() ? QStringLiteral("GSTIN") : QStringLiteral("GSTIN (optional)");
}

QString GstCompanySheetState::userHelp() const {
  QStringList parts;
  if (otp()) parts << QStringLiteral("The same one you sign in to the portal with");
  if (keepUser()) parts << QStringLiteral("Leave blank to keep the saved one");
  return parts.join(QStringLiteral(". "));
}

QString GstCompanySheetState::passwordHint() const {
  return keepPass() ? QStringLiteral("Leave blank to keep the saved password") : QString();
}

void GstCompanySheetState::dismissed() {
  setShown(false);
  clearPassword();
}

void GstCompanySheetState::clearPassword() {
  wipeSecret(password_);
  passwordShown_ = false;
  emit changed();
}

void GstCompanySheetState::chooseMode(AuthMode mode) {
  if (saving_ || mode_ == mode) return;
  mode_ = mode;
  emit changed();
}

void GstCompanySheetState::togglePassword() {
  if (saving_) return;
  passwordShown_ = !passwordShown_;
  emit changed();
}

void GstCompanySheetState::save() {
  if (saving_) return;
  launchAndLog(saveFlow(), QStringLiteral("[GST COMPANY] "));
}

void GstCompanySheetState::cancelSheet() {
  if (saving_) return;
  emit finished(QString());
}

QCoro::Task<void> GstCompanySheetState::saveFlow() {
  if (saving_) co_return;
  // The engine keeps the sign-in way by its own name.
  const QString authMode = mode_ == AuthMode::Otp ? QStringLiteral("otp") : QStringLiteral("portal");
  const GstCompanySave request = gstCompanySave(existing_, authMode, name_, gstin_, username_, password_);
  if (request.refusal) {
    error_ = *request.refusal;
    emit changed();
    co_return;
  }
  QPointer<ScreenState> self(this);
  auto* me = this;
  saving_ = true;
  error_.clear();
  emit changed();
  gst_engine::GstSaveCompany company;
  company.authMode = request.authMode;
  company.companyId = request.companyId;
  company.gstin = request.gstin;
  company.username = request.username;
  company.password = request.password;
  company.keepSaved = request.keepSaved;
  std::exception_ptr failure;
  try {
    auto job = client().saveCompany(std::move(company));
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failure) {
    me->saving_ = false;
    me->error_ = gst_engine::gstUserMessage(failure, QStringLiteral("save this company"));
    emit me->changed();
    co_return;
  }
  // Saving stays set until the sheet is gone.
  emit me->finished(request.companyId);
}

QCoro::Task<std::optional<QString>> showGstCompanySheet(DialogHost* host, std::optional<GstCompany> existing,
                                                        GstScraperService* client) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstCompanySheet.qml"));
  request.prepare = [client, existing = std::move(existing)](QObject* sheet) {
    if (auto* state = qobject_cast<GstCompanySheetState*>(sheet->property("sheetState").value<QObject*>())) {
      state->setClient(client);
      state->setExisting(existing);
    }
  };
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  if (!answer || answer->typeId() != QMetaType::QString || answer->toString().isEmpty()) co_return std::nullopt;
  co_return answer->toString();
}
