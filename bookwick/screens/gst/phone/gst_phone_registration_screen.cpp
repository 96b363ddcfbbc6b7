/*
 * Reads where the server's downloads for one GST registration stand, words that into a single row,
 * and turns a tap on the row into a new read, the download sheet or its list of failures. A read
 * runs through reload(): fetch() parks the answer in statusRead_, acceptReply() moves it into
 * status_ and arms the poll timer, and statusSettled() rewords the row and tells QML. open() has
 * to come before start(), because the first read uses the company and GSTIN it stores. Report
 * pages opened from here call back into downloadYear() and reportYearChosen().
 */
#include "screens/gst/phone/gst_phone_registration_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/gst_phone_download_sheet.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <utility>

namespace {
const QString kRegistrationLog = QStringLiteral("[GST] ");

// Only adds an "s", so the word must have a regular plural: 1 gives "1 month", 0 gives "0 months".
QString plural(qint64 n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

QString jobLine(const GstPhoneJob& job, const QString& client) {
  const QString s = job.state();
  if (s == QLatin1String("awaiting_otp"))
    return job.otpPending() ? QStringLiteral("Checking the code…")
                            : QStringLiteral("Waiting for ") + client + QStringLiteral("'s code");
  if (s == QLatin1String("downloading")) {
    const auto n = job.monthsDone();
    // A count of zero still reads "0 months so far"; only an absent count falls back to the plain
    // line.
    return n ? QStringLiteral("Downloading · ") + plural(*n, "month") + QStringLiteral(" so far")
             : QStringLiteral("Downloading…");
  }
  if (s == QLatin1String("pushing")) return QStringLiteral("Saving the returns…");
  // Any other active state lands here, so a state this function does not know still gets a
  // sensible line.
  return QStringLiteral("Starting the download…");
}
}  // namespace

GstPhoneDownloadRow gstPhoneDownloadRow(bool failed, const std::optional<GstPhoneDownloadStatus>& status,
                                        const QString& client) {
  using Tone = GstPhoneDownloadRow::Tone;
  using Action = GstPhoneDownloadRow::Action;
  GstPhoneDownloadRow row;
  // Tested before the status, because status_ may still hold an older good read when the latest
  // one failed.
  if (failed) {
    row.subtitle = QStringLiteral("Could not be checked. Tap to try again.");
    row.tone = Tone::Danger;
    row.action = Action::Refresh;
    return row;
  }
  // The action stays None here on purpose: checking() recognises an unread status by exactly that,
  // and tapDownload() then keeps the tap for later.
  if (!status) {
    row.subtitle = QStringLiteral("Checking…");
    return row;
  }
  if (!status->available) {
    row.subtitle = status->unavailableReason.isEmpty() ? QStringLiteral("Downloads are not available yet.")
                                                       : status->unavailableReason;
    row.muted = true;
    return row;
  }
  if (status->job && status->job->active()) {
    row.subtitle = jobLine(*status->job, client);
    row.tone = Tone::Accent;
    row.primary = true;
    // Busy in each active state but one: awaiting_otp with no code being checked, where the job
    // waits for a person and a spinner would mislead.
    row.busy = !(status->job->state() == QLatin1String("awaiting_otp") && !status->job->otpPending());
    row.action = Action::OpenSheet;
    return row;
  }
  if (gstPhoneLastRunNeedsRetry(*status)) {
    // Failures are counted by distinct period, so three failures spread over two periods read "2
    // months could not be downloaded".
    QSet<QString> months;
    for (const auto& o : gstPhoneFailures(*status)) months.insert(o.period);
    const qint64 n = months.size();
    row.icon = QStringLiteral("warning");
    // A run can need a retry without listing a single failed period; "0 months" would then be
    // wrong.
    row.subtitle = n == 0 ? QStringLiteral("The last download did not finish")
                          : plural(n, "month") + QStringLiteral(" could not be downloaded");
    row.tone = Tone::Warning;
    row.warning = true;
    row.retry = true;
    row.action = Action::OpenFailures;
    return row;
  }
  row.subtitle = QStringLiteral("From the GST portal");
  row.primary = true;
  row.action = Action::OpenSheet;
  return row;
}

QString gstPhoneReportYear(const std::optional<GstPhoneDownloadStatus>& status, const QDate& today) {
  const QStringList held = status ? gstPhoneHeld(*status) : QStringList();
  // Also keeps held.first() below from being called on an empty list.
  if (held.isEmpty()) return gstPlanFyOf(today);
  QString latest = held.first();
  // The list is not taken to be in order, and periods are compared by the plan's own function
  // rather than as text.
  for (const QString& p : held)
    if (gstPlanComparePeriods(p, latest) > 0) latest = p;
  return gstPlanFyOfPeriod(latest);
}

GstPhoneRegistrationScreenState::GstPhoneRegistrationScreenState(QObject* parent) : ScreenState(parent) {
  // Single shot, so the next poll is armed by an accepted reply and a slow read cannot have
  // further polls pile up behind it.
  repoll_.setSingleShot(true);
  repoll_.setInterval(kRepollMs);
  connect(&repoll_, &QTimer::timeout, this, [this] { launchAndLog(refresh(), kRegistrationLog); });
  wordRow();
}

void GstPhoneRegistrationScreenState::open(const QString& companyGuid, const QString& companyName,
                                           const QString& companyGstin, const QVariant& registration,
                                           const QVariant& deps) {
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  companyGstin_ = companyGstin;
  registration_ = gstPhoneRegistrationFromMap(registration.toMap());
  // Only a non-null value replaces deps_, so dependencies given earlier through setDeps() survive
  // an open() without any.
  if (deps.canConvert<GstPhoneDepsPtr>())
    if (auto given = deps.value<GstPhoneDepsPtr>()) deps_ = std::move(given);
  // The row may name the client, so it is worded again for the new company; during a read that is
  // left to statusSettled().
  if (ScreenState::status() != Status::Loading) wordRow();
  Q_EMIT headerChanged();
  Q_EMIT rowChanged();
}

QString GstPhoneRegistrationScreenState::title() const {
  if (!companyName_.trimmed().isEmpty()) return companyName_.trimmed();
  if (!registration_.label.trimmed().isEmpty()) return registration_.label.trimmed();
  return QStringLiteral("GST registration");
}

QString GstPhoneRegistrationScreenState::subtitle() const {
  // With an empty company name the title already shows the label, so the GSTIN stands alone here.
  if (!registration_.label.isEmpty() && !companyName_.isEmpty())
    return registration_.label + QStringLiteral(" · ") + registration_.recipientGstin;
  return registration_.recipientGstin;
}

QString GstPhoneRegistrationScreenState::client() const {
  const QString name = companyName_.trimmed();
  return name.isEmpty() ? QStringLiteral("the client") : name;
}

QDate GstPhoneRegistrationScreenState::today() const {
  if (today_) return today_();
  // The date in India decides the financial year, whatever time zone the phone is set to.
  return (deps_ && deps_->clock ? deps_->clock : &Clock::instance())->indiaToday();
}

void GstPhoneRegistrationScreenState::start() {
  // Made before anything can be tapped, since openSheet() reads deps_->service without a check of
  // its own.
  if (!deps_) deps_ = GstPhoneDeps::make();
  setShown(true);
  launchAndLog(refresh(), kRegistrationLog);
}

void GstPhoneRegistrationScreenState::stop() {
  repoll_.stop();
  setShown(false);
}

QCoro::Task<void> GstPhoneRegistrationScreenState::refresh() { co_await reload(); }

QCoro::Task<Json> GstPhoneRegistrationScreenState::fetch() {
  // The state may be destroyed while the read is awaited, so members are touched afterwards only
  // through this pointer.
  QPointer<GstPhoneRegistrationScreenState> self(this);
  if (!deps_) deps_ = GstPhoneDeps::make();
  const auto service = deps_->service;
  auto reading = service->status(companyGuid_, registration_.recipientGstin);
  std::optional<GstPhoneDownloadStatus> read = co_await std::move(reading);
  if (self) self->statusRead_ = std::move(read);
  // The status is not JSON; it travels in statusRead_ and the base gets an empty reply.
  co_return Json();
}

bool GstPhoneRegistrationScreenState::acceptReply(const Json&) {
  // Thrown before status_ is touched, so the last good status stays held.
  if (!statusRead_) throw std::runtime_error("no download status");
  // Taking the value also empties statusRead_, so one read cannot be accepted twice.
  status_ = std::exchange(statusRead_, std::nullopt);
  // Stopped first so that a finished job leaves the timer off; an active one waits a full 5
  // seconds from this reply.
  repoll_.stop();
  if (status_->job && status_->job->active()) repoll_.start();
  return true;
}

void GstPhoneRegistrationScreenState::wordRow() {
  shownRow_ = gstPhoneDownloadRow(ScreenState::status() == Status::Failed, status_, client());
}

// A failed read stops polling until the row is tapped.
void GstPhoneRegistrationScreenState::statusSettled() {
  if (ScreenState::status() == Status::Loading || ScreenState::status() == Status::Idle) return;
  wordRow();
  // Cleared before the signal, because rowBusy() includes this flag, and cleared on a failed read
  // too, so that a later read does not open a sheet nobody asked for just then.
  const bool tapped = std::exchange(openWhenRead_, false);
  Q_EMIT rowChanged();
  // The tap made while the status was read opens what the row now offers; a failed read only says so.
  if (tapped && (row().action == GstPhoneDownloadRow::Action::OpenSheet || row().action == GstPhoneDownloadRow::Action::OpenFailures))
    tapDownload();
}

QCoro::Task<QVariant> GstPhoneRegistrationScreenState::openPage(QString id, QVariantMap properties) {
  if (const GstPhoneOpenerPtr opener = opener_) co_return co_await opener->open(std::move(id), std::move(properties));
  co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
}

void GstPhoneRegistrationScreenState::tapDownload() {
  if (checking()) {
    openWhenRead_ = true;
    Q_EMIT rowChanged();
    return;
  }
  switch (row().action) {
    case GstPhoneDownloadRow::Action::None:
      return;
    case GstPhoneDownloadRow::Action::Refresh:
      launchAndLog(refresh(), kRegistrationLog);
      return;
    case GstPhoneDownloadRow::Action::OpenSheet:
      launchAndLog(openSheet({}, false), kRegistrationLog);
      return;
    case GstPhoneDownloadRow::Action::OpenFailures:
      launchAndLog(openSheet({}, true), kRegistrationLog);
      return;
  }
}

QCoro::Task<void> GstPhoneRegistrationScreenState::openSheet(GstPlanPick pick, bool failures) {
  if (!status_) co_return;
  QPointer<GstPhoneRegistrationScreenState> self(this);
  // The sheet polls on its own while it is open.
  repoll_.stop();
  DialogHost* host = dialogs();
  if (!host) co_return;
  GstPhoneDownloadSheetState::Inputs inputs;
  inputs.companyGuid = companyGuid_;
  inputs.companyName = companyName_;
  inputs.registration = registration_;
  inputs.service = deps_->service;
  inputs.status = *status_;
  // A tap on the row passes an empty pick, which leaves the sheet's own default in place.
  if (!pick.empty()) inputs.pick = std::move(pick);
  inputs.failures = failures;
  inputs.now = today();
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneDownloadSheet.qml"));
  // The inputs are captured by value, so the sheet gets the status as it was at the tap.
  request.prepare = [inputs](QObject* dialog) {
    if (auto* st = qobject_cast<GstPhoneDownloadSheetState*>(dialog->property("sheetState").value<QObject*>()))
      st->setInputs(inputs);
  };
  co_await host->open(std::move(request));
  // The timer was stopped for the sheet; this read is what starts it again if a job is now active,
  // and it is skipped once the page is gone or hidden.
  if (!(self && self->isShown())) co_return;
  co_await self->refresh();
}

void GstPhoneRegistrationScreenState::downloadYear(const QString& fy, QObject* callingPage) {
  // The page that asked, by identity, not whatever is on top by now.
  if (callingPage) Navigator::instance().removePageLater(callingPage);
  if (!status_) return;
  const QStringList missing = gstPlanMissing(fy, gstPhoneHeld(*status_), today());
  launchAndLog(openSheet({{fy, missing}}, false), kRegistrationLog);
}

void GstPhoneRegistrationScreenState::reportYearChosen(const QString& fy) {
  // Empty means "no year chosen" in openReport(), so an empty year must not overwrite a choice.
  if (!fy.isEmpty()) chosenYear_ = fy;
}

void GstPhoneRegistrationScreenState::openReport(const QString& which) {
  const QString fy = chosenYear_.isEmpty() ? gstPhoneReportYear(status_, today()) : chosenYear_;
  // The report page calls downloadHost's methods by name, so renaming downloadYear or
  // reportYearChosen breaks it without a compile error.
  QVariantMap props{{QStringLiteral("companyGuid"), companyGuid_},
                    {QStringLiteral("companyName"), companyName_},
                    {QStringLiteral("recipientGstin"), registration_.recipientGstin},
                    {QStringLiteral("fy"), fy},
                    {QStringLiteral("years"), gstPlanYears(today())},
                    {QStringLiteral("deps"), QVariant::fromValue(deps_)},
                    {QStringLiteral("downloadHost"), QVariant::fromValue<QObject*>(this)}};
  // Any word other than "books" or "register" opens the cross-check.
  const QString id = which == QLatin1String("books")      ? ScreenIds::gstPhoneBooksMatch
                     : which == QLatin1String("register") ? ScreenIds::gstPhoneRegister
                                                          : ScreenIds::gstPhoneCrossCheck;
  launchAndLog(openReportPage(id, std::move(props)), kRegistrationLog);
}

// Drops the page's result, which nothing here uses.
QCoro::Task<void> GstPhoneRegistrationScreenState::openReportPage(QString id, QVariantMap properties) {
  co_await openPage(std::move(id), std::move(properties));
}
