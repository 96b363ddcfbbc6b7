/*
 * Turns a download job's status and the person's month picks into the rows, texts and enabled
 * flags of the sheet. setInputs seeds the state; after that, taps, service calls run through act,
 * and refresh change it. A timer repeats refresh while the job is active. When rows may have
 * changed, rebuild derives both lists afresh from status_, held_, pick_ and open_ and signals. The
 * page on show is not stored: step works it out from the job and failuresView_.
 */
#include "screens/gst/phone/gst_phone_download_sheet.h"

#include "core/async.h"
#include "services/gst/gst_failure_reason.h"

#include <QPointer>

namespace gst_phone_sheet_rows {

const QString kSheetLog = QStringLiteral("[GST] ");

// Adds a plain "s" except for one: 1 gives "1 month", 0 gives "0 months".
QString counted(qint64 n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace gst_phone_sheet_rows

using namespace gst_phone_sheet_rows;

QString gstPhoneFormLabel(const QString& form) { return gstFailureFormLabel(form); }

GstPhoneDownloadSheetState::GstPhoneDownloadSheetState(QObject* parent)
    : ScreenState(parent),
      lines_({{"lineKey", &GstPhoneSheetLine::key},
              {"kind", [](const GstPhoneSheetLine& l) { return int(l.kind); }},
              {"fy", &GstPhoneSheetLine::fy},
              {"period", &GstPhoneSheetLine::period},
              {"label", &GstPhoneSheetLine::label},
              {"note", &GstPhoneSheetLine::note},
              {"tone", &GstPhoneSheetLine::tone},
              {"tick", &GstPhoneSheetLine::tick},
              {"pickable", &GstPhoneSheetLine::pickable},
              {"expanded", &GstPhoneSheetLine::expanded}},
             [](const GstPhoneSheetLine& l) { return l.key; }),
      failureRows_({{"failureKey", &GstPhoneSheetFailure::key},
                    {"title", &GstPhoneSheetFailure::title},
                    {"reason", &GstPhoneSheetFailure::reason}},
                   [](const GstPhoneSheetFailure& f) { return f.key; }) {
  // Single shot, because schedule arms the next poll once refresh has its answer; a slow answer is
  // not overtaken by another timer poll.
  poll_.setSingleShot(true);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] { launchAndLog(refresh(), kSheetLog); });
}

// The order counts: held_ comes from the status, the default pick from held_ and the open years
// from the pick, and rebuild reads them all. setShown comes before schedule because refresh gives
// up on a sheet that is not shown.
void GstPhoneDownloadSheetState::setInputs(Inputs inputs) {
  in_ = std::move(inputs);
  status_ = in_.status;
  held_ = gstPhoneHeld(status_);
  pick_.clear();
  const GstPlanPick start = in_.pick ? *in_.pick : gstPlanDefaultPick(held_, in_.now);
  for (const auto& [fy, months] : start)
    if (!months.isEmpty()) pick_.emplace_back(fy, months);
  open_.clear();
  for (const auto& entry : pick_) open_.insert(entry.first);
  // A request to open on failures counts only when the last run needs a retry; otherwise the
  // picker shows.
  failuresView_ = in_.failures && gstPhoneLastRunNeedsRetry(status_);
  setShown(true);
  rebuild();
  schedule();
}

QString GstPhoneDownloadSheetState::client() const {
  const QString name = in_.companyName.trimmed();
  return name.isEmpty() ? QStringLiteral("the client") : name;
}

// An inactive job counts like no job, so an ended run leads to the picker or the failures. In
// awaiting_otp, otpPending tells a code already handed in (Wait) from one still to be typed
// (Code). Other active states give Wait.
GstPhoneDownloadSheetState::Step GstPhoneDownloadSheetState::step() const {
  const GstPhoneJob* j = job();
  if (!j || !j->active()) return failuresView_ ? Step::Failures : Step::Pick;
  if (j->state() == QLatin1String("awaiting_otp") && !j->otpPending()) return Step::Code;
  return Step::Wait;
}

QString GstPhoneDownloadSheetState::title() const {
  switch (step()) {
    case Step::Code:
      return QStringLiteral("Enter ") + client() + QStringLiteral("'s code");
    case Step::Failures: {
      const auto failed = gstPhoneFailures(status_);
      return failed.isEmpty() ? QStringLiteral("The last download did not finish")
                              : counted(failed.size(), "return") + QStringLiteral(" could not be downloaded");
    }
    default:
      return QStringLiteral("Download returns");
  }
}

QStringList GstPhoneDownloadSheetState::ticked(const QString& fy) const {
  for (const auto& [y, months] : pick_)
    if (y == fy) return months;
  return {};
}

// Replaces one year's whole month list. An empty list removes the year, so pick_ holds no year
// without months. The loop returns right after erase, which invalidates the iterator.
void GstPhoneDownloadSheetState::setTicked(const QString& fy, const QStringList& months) {
  for (auto it = pick_.begin(); it != pick_.end(); ++it)
    if (it->first == fy) {
      if (months.isEmpty()) pick_.erase(it);
      else it->second = months;
      rebuild();
      return;
    }
  if (!months.isEmpty()) pick_.emplace_back(fy, months);
  rebuild();
}

bool GstPhoneDownloadSheetState::olderButton() const { return !showOlder_ && gstPlanYears(in_.now).size() > 3; }

// Row keys come from the year or month, so a row keeps its key from one rebuild to the next. Below
// an open year come its held months, its missing months, then those not over yet.
void GstPhoneDownloadSheetState::rebuild() {
  std::vector<GstPhoneSheetLine> rows;
  QStringList years = gstPlanYears(in_.now);
  if (!showOlder_ && years.size() > 3) years = years.mid(0, 3);
  for (const QString& fy : years) {
    const QStringList over = gstPlanMonthsOver(fy, in_.now);
    const QStringList missing = gstPlanMissing(fy, held_, in_.now);
    const QStringList picked = ticked(fy);
    GstPhoneSheetLine y;
    y.kind = GstPhoneSheetLine::Kind::Year;
    y.key = QStringLiteral("gst-dl-year-") + fy;
    y.fy = fy;
    y.label = QStringLiteral("FY ") + fy;
    // A year with no month over, or with none missing, offers nothing to pick. The last branch
    // alone reads open_, so a complete year stays folded even if open_ still holds it.
    if (over.isEmpty()) {
      y.note = QStringLiteral("No month over yet");
      y.tone = int(Tone::Muted);
    } else if (missing.isEmpty()) {
      y.note = QStringLiteral("Downloaded");
      y.tone = int(Tone::Held);
    } else {
      y.pickable = true;
      // Counts decide the tick: with 5 months missing, 0 picked gives 0, 5 give 1, and 2 give 2
      // (partial).
      y.tick = picked.isEmpty() ? 0 : picked.size() == missing.size() ? 1 : 2;
      y.note = picked.isEmpty() ? QString::number(missing.size()) + QStringLiteral(" missing") : gstPlanRangeShort(picked);
      y.tone = int(picked.isEmpty() ? Tone::Muted : Tone::Picked);
      y.expanded = open_.contains(fy);
    }
    rows.push_back(y);
    if (!y.expanded) continue;
    QStringList heldOver;
    for (const QString& p : over)
      if (held_.contains(p)) heldOver.push_back(p);
    if (!heldOver.isEmpty())
      rows.push_back({GstPhoneSheetLine::Kind::Held, QStringLiteral("gst-dl-held-") + fy, fy, {},
                      gstPlanRangeLabel(heldOver) + QStringLiteral(" · downloaded"), {}, int(Tone::Held), -1, false, false});
    for (const QString& p : missing)
      rows.push_back({GstPhoneSheetLine::Kind::Month, QStringLiteral("gst-dl-month-") + p, fy, p, gstPlanMonthLong(p), {},
                      int(Tone::Plain), picked.contains(p) ? 1 : 0, true, false});
    if (const auto first = gstPlanFirstNotOver(fy, in_.now))
      rows.push_back({GstPhoneSheetLine::Kind::NotOver, QStringLiteral("gst-dl-notover-") + fy, fy, {},
                      gstPlanMonthShort(*first) + QStringLiteral(" onwards: not over yet"), {}, int(Tone::Muted), -1,
                      false, false});
  }
  // The copy comes first because the next line moves rows into the model.
  lineRows_ = rows;
  lines_.setRows(std::move(rows));

  std::vector<GstPhoneSheetFailure> failed;
  int i = 0;
  for (const auto& o : gstPhoneFailures(status_))
    failed.push_back({QStringLiteral("gst-dl-failure-%1").arg(i++),
                      (o.period.size() == 6 ? gstPlanMonthLong(o.period) : QStringLiteral("A month")) +
                          QStringLiteral(" · ") + gstPhoneFormLabel(o.form),
                      gstFailureReason(o.note)});
  failureRows_.setRows(std::move(failed));
  Q_EMIT changed();
  // continueEnabled reads busy_ but notifies through codeChanged, so act relies on this signal
  // after it clears busy_.
  Q_EMIT codeChanged();
}

QString GstPhoneDownloadSheetState::summaryWill() const {
  return QStringLiteral("Will download: ") + counted(gstPlanSummary(pick_, held_, in_.now).second, "month");
}

QString GstPhoneDownloadSheetState::summaryHave() const {
  const int have = gstPlanSummary(pick_, held_, in_.now).first;
  return have >= 1 ? QStringLiteral("Already have: ") + counted(have, "month") + QStringLiteral(" · not downloaded again")
                   : QString();
}

// An unset serverDownloaded gives no notice; it takes a definite false and at least one month to
// fetch.
QString GstPhoneDownloadSheetState::summaryFirst() const {
  const bool firstEver = status_.serverDownloaded.has_value() && !*status_.serverDownloaded;
  return firstEver && gstPlanSummary(pick_, held_, in_.now).second > 0
             ? QStringLiteral("The first download also fetches any earlier months still missing, so the reports are complete.")
             : QString();
}

QString GstPhoneDownloadSheetState::startLabel() const {
  const int n = gstPlanSummary(pick_, held_, in_.now).second;
  return n > 0 ? QStringLiteral("Download ") + counted(n, "month") : QStringLiteral("Pick months to download");
}

bool GstPhoneDownloadSheetState::startEnabled() const {
  return gstPlanSummary(pick_, held_, in_.now).second > 0 && status_.available && !busy_;
}

// Keeps the first six digits and drops the rest: "12 34-567" becomes "123456". If that equals the
// stored code nothing is emitted, so a bound field writing the same code back causes no further
// round.
void GstPhoneDownloadSheetState::setCode(const QString& code) {
  QString digits;
  for (const QChar c : code)
    if (c.isDigit() && digits.size() < 6) digits.append(c);
  if (digits == code_) return;
  code_ = digits;
  Q_EMIT codeChanged();
}

QString GstPhoneDownloadSheetState::waitText() const {
  const GstPhoneJob* j = job();
  if (!j) return {};
  const QString s = j->state();
  if (s == QLatin1String("queued") || s == QLatin1String("starting"))
    return QStringLiteral("Starting the download. ") + client() + QStringLiteral(" will get a code by SMS in about a minute.");
  if (s == QLatin1String("awaiting_otp")) return QStringLiteral("Checking the code…");
  if (s == QLatin1String("downloading")) {
    const auto n = j->monthsDone();
    return n ? QStringLiteral("Downloading · ") + counted(*n, "month") + QStringLiteral(" so far")
             : QStringLiteral("Downloading…");
  }
  return j->plain();
}

QString GstPhoneDownloadSheetState::failuresPlain() const {
  return gstPhoneFailures(status_).isEmpty() && job() ? job()->plain() : QString();
}

void GstPhoneDownloadSheetState::tapYear(const QString& fy) {
  if (gstPlanMissing(fy, held_, in_.now).isEmpty()) return;
  if (open_.contains(fy)) open_.remove(fy);
  else open_.insert(fy);
  rebuild();
}

// A partial tick fills up before it clears: with 3 missing and 1 ticked, the first tap ticks 3 and
// the next none.
void GstPhoneDownloadSheetState::tickYear(const QString& fy) {
  const QStringList missing = gstPlanMissing(fy, held_, in_.now);
  if (missing.isEmpty()) return;
  setTicked(fy, ticked(fy).size() == missing.size() ? QStringList() : missing);
}

void GstPhoneDownloadSheetState::tickMonth(const QString& fy, const QString& period) {
  QStringList months = ticked(fy);
  if (months.contains(period)) months.removeAll(period);
  else months.push_back(period);
  setTicked(fy, months);
}

void GstPhoneDownloadSheetState::showOlder() {
  showOlder_ = true;
  rebuild();
}

// Shared path of start, code, cancel and retry. busy_ is set before the wait, so a second tap
// fails the callers' checks. `call` is taken by value to keep its captures in the coroutine frame
// until the service answers. A refusal ends here with the status unchanged; otherwise the status
// is read at once instead of at the next poll.
template <typename Call>
QCoro::Task<void> GstPhoneDownloadSheetState::act(Call call, bool starting) {
  QPointer<GstPhoneDownloadSheetState> self(this);
  busy_ = true;
  refusal_.clear();
  Q_EMIT changed();
  Q_EMIT codeChanged();
  const GstPhoneResult result = co_await call();
  // The sheet may be closed or destroyed during the wait. self is null in the second case, so it
  // is tested before a member is read.
  if (!(self && self->isShown())) co_return;
  busy_ = false;
  refusal_ = result.error;
  if (!refusal_.isEmpty()) {
    Q_EMIT changed();
    Q_EMIT codeChanged();
    co_return;
  }
  // Stays true once set: submitCode passes false later, yet refresh must still know that this
  // sheet started the download.
  started_ = started_ || starting;
  failuresView_ = false;
  if (result.job) status_.job = result.job;
  rebuild();
  co_await self->refresh();
}

void GstPhoneDownloadSheetState::start() {
  if (!startEnabled()) return;
  // Mind the order: gstPlanRequest gives periods first, while the service's start takes years
  // first.
  const auto [periods, years] = gstPlanRequest(pick_);
  if (periods.isEmpty()) return;
  auto service = in_.service;
  const QString company = in_.companyGuid;
  const GstPhoneRegistration reg = in_.registration;
  launchAndLog(act([service, company, reg, years, periods] { return service->start(company, reg, years, periods); }, true),
               kSheetLog);
}

void GstPhoneDownloadSheetState::submitCode() {
  if (!continueEnabled() || !job()) return;
  auto service = in_.service;
  // Copied now because job() points into status_, which a poll may replace while the call runs.
  const QString company = in_.companyGuid, jobId = job()->jobId(), code = code_, gstin = in_.registration.recipientGstin;
  launchAndLog(act([service, company, jobId, code, gstin] { return service->submitOtp(company, jobId, code, gstin); }, false),
               kSheetLog);
}

void GstPhoneDownloadSheetState::cancelDownload() {
  if (busy_ || !job()) return;
  auto service = in_.service;
  const QString company = in_.companyGuid, jobId = job()->jobId();
  launchAndLog(act([service, company, jobId] { return service->cancel(company, jobId); }, false), kSheetLog);
}

// Asks again for the years and periods of the whole last job, not just the failed ones. Without
// years there is nothing to repeat, so the picker shows instead.
void GstPhoneDownloadSheetState::retryRun() {
  if (!retryEnabled() || !job()) return;
  const QStringList years = job()->years(), periods = job()->periods();
  if (years.isEmpty()) {
    failuresView_ = false;
    rebuild();
    return;
  }
  auto service = in_.service;
  const QString company = in_.companyGuid;
  const GstPhoneRegistration reg = in_.registration;
  launchAndLog(act([service, company, reg, years, periods] { return service->start(company, reg, years, periods); }, true),
               kSheetLog);
}

void GstPhoneDownloadSheetState::chooseOther() {
  failuresView_ = false;
  rebuild();
}

// Hiding the sheet makes a pending act or refresh leave at its next check. closeRequested goes
// last, when the sheet's own state is already settled.
void GstPhoneDownloadSheetState::close() {
  poll_.stop();
  // The typed code goes with the sheet.
  code_.fill(QChar(u'0'));
  code_.clear();
  setShown(false);
  Q_EMIT closeRequested();
}


QCoro::Task<void> GstPhoneDownloadSheetState::refresh() {
  QPointer<GstPhoneDownloadSheetState> self(this);
  std::optional<GstPhoneDownloadStatus> read;
  try {
    read = co_await in_.service->status(in_.companyGuid, in_.registration.recipientGstin);
  } catch (...) {
    // A failed poll says nothing: the last status stays and the next poll follows.
  }
  if (!(self && self->isShown())) co_return;
  if (read) {
    status_ = std::move(*read);
    rebuild();
    const QString s = job() ? job()->state() : QString();
    // A sheet opened on a run it did not start stays and shows the wait text. The return skips
    // schedule, which could arm the timer that close has just stopped.
    if (started_ && (s == QLatin1String("downloading") || s == QLatin1String("pushing"))) {
      close();
      co_return;
    }
  }
  schedule();
}

// An inactive job ends the polling here. With one timer, two refreshes that finish close together
// leave a single next poll.
void GstPhoneDownloadSheetState::schedule() {
  poll_.stop();
  if (job() && job()->active()) poll_.start();
}
