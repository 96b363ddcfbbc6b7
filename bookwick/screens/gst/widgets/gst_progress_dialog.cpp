/*
 * Follows a company's download by polling the engine and turns the last reply into the texts,
 * figures and month grid the dialog shows. begin() launches a first poll and a chain of ticks;
 * each reply that poll() installs in last_ decides view(), and changed() then rebuilds both list
 * models. A reply that says the run is over ends the ticks. stopFlow() asks the engine to stop and
 * polls once more outside the ticks, so two polls can be out together; the sequence numbers
 * issued_ and installed_ settle which reply counts.
 */
#include "gst_progress_dialog.h"

#include "core/async.h"
#include "core/clock.h"
#include "gst_failure_views.h"
#include "gst_roles.h"
#include "kits/base/app_colors.h"
#include "kits/base/dialog_host.h"
#include "services/gst_engine/gst_engine_sentences.h"

#include <algorithm>

using namespace gst_engine;
using namespace std::chrono_literals;

namespace {
constexpr auto kPollEvery = 2s;
constexpr int kClosableAfterFailedPolls = 3;
// The grid's columns, in this order: monthRows() makes one cell for each form here, whether or not
// the month has a status for it.
const QStringList kGridForms = {QStringLiteral("GSTR1"), QStringLiteral("GSTR2A"), QStringLiteral("GSTR2B"),
                                QStringLiteral("GSTR3B")};

GstProgressStat stat(const QString& value, const QString& label, const QString& role) { return {value, label, role}; }

// The cells as the grid's inner repeater reads them.
QVariantList cellMaps(const std::vector<GstMonthCell>& cells) {
  QVariantList out;
  for (const GstMonthCell& c : cells)
    out << QVariantMap{{QStringLiteral("mark"), c.mark},
                       {QStringLiteral("fill"), c.fill},
                       {QStringLiteral("failed"), c.failed},
                       {QStringLiteral("reason"), c.reason}};
  return out;
}
}  // namespace

QString gstProgressActivity(const GstProgress& p) {
  // Files in preparation come first, even when nothing is done yet. Otherwise 0 of 0 reads as the
  // dashboard stage, 48 of 48 as finishing up, and 12 of 48 gives the count.
  if (p.building >= 1) {
    return QStringLiteral("The portal is preparing %1 GSTR-1 %2. Collecting the rest meanwhile — this is the slow part.")
        .arg(p.building)
        .arg(p.building == 1 ? QStringLiteral("file") : QStringLiteral("files"));
  }
  if (p.done == 0) return QStringLiteral("Reading your returns dashboard…");
  if (p.done >= p.total) return QStringLiteral("Finishing up…");
  return QStringLiteral("Fetching returns — %1 of %2 done.").arg(p.done).arg(p.total);
}

GstMonthCell gstMonthCell(const QString& status, const QString& reason, bool dark) {
  // Only a failed cell carries its reason; the other statuses drop it.
  if (status == QLatin1String("failed")) return {QString(), QColor(Qt::transparent), true, reason};
  if (status == QLatin1String("downloaded"))
    return {QStringLiteral("✓"), AppColors::faded(AppColors::gstProgress(), 0.18), false, {}};
  if (status == QLatin1String("generation_requested"))
    return {QStringLiteral("…"), AppColors::faded(AppColors::gstWaiting(), 0.20), false, {}};
  if (status == QLatin1String("no_download_offered"))
    return {QStringLiteral("–"), AppColors::faded(gstRoleColor(GstRole::MutedText, dark), 0.22), false, {}};
  // A status not named above, or an empty one for a form the month lacks, gets a plain dot with no
  // fill.
  return {QStringLiteral("·"), QColor(Qt::transparent), false, {}};
}

GstProgressDialogState::GstProgressDialogState(QObject* parent) : QObject(parent) {
  monthRowsModel_ = new KeyedListModel<GstProgressMonthRow>(
      {{"heading", &GstProgressMonthRow::heading},
       {"month", &GstProgressMonthRow::month},
       {"cells", [](const GstProgressMonthRow& r) { return cellMaps(r.cells); }}},
      [](const GstProgressMonthRow& r) { return r.key; }, this);
  monthRowsModel_->setRows(monthRows());
  // The rows depend on last_, detailsShown_ and dark_, so whatever changes one of them must emit
  // changed() or the grid keeps its old rows.
  connect(this, &GstProgressDialogState::changed, this, [this] { monthRowsModel_->setRows(monthRows()); });

  statsModel_ = new KeyedListModel<GstProgressStat>(
      {{"value", &GstProgressStat::value},
       {"label", &GstProgressStat::label},
       {"role", &GstProgressStat::role}},
      [](const GstProgressStat& r) { return r.label; }, this);
  statsModel_->setRows(stats());
  connect(this, &GstProgressDialogState::changed, this, [this] { statsModel_->setRows(stats()); });
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &GstProgressDialogState::changed);
}

GstProgressDialogState::~GstProgressDialogState() { ++timerRun_; }

void GstProgressDialogState::begin(QString companyId) {
  companyId_ = std::move(companyId);
  polling_ = true;
  launchAndLog(poll(), QStringLiteral("[GST] "));
  // Taking a new number makes ticks of an earlier chain stop. If the first poll has already ended
  // the run, the tick started here finds polling_ false and goes no further.
  tickAfter(++timerRun_);
}

GstProgressDialogState::View GstProgressDialogState::view() const {
  if (!last_) return View::Starting;
  // The order matters: a run that finished counts as done even if its session was lost. A lost
  // session is then tested before halted(), and what is left is still running.
  if (succeeded()) return last_->failed < 1 ? View::DoneClean : View::DoneWithFailures;
  if (sessionLost()) return View::SignedOut;
  if (halted()) return View::Halted;
  return View::Running;
}

QString GstProgressDialogState::percentText() const {
  return last_ ? QString::number(last_->percent) + QLatin1Char('%') : QString();
}

double GstProgressDialogState::barFraction() const {
  if (!last_) return 0;
  // The bar stays within its track whatever the engine reports: 42 gives 0.42, and 120 gives 1.0.
  return std::clamp(static_cast<double>(last_->percent) / 100.0, 0.0, 1.0);
}

std::vector<GstProgressStat> GstProgressDialogState::stats() const {
  if (!last_) return {};
  std::vector<GstProgressStat> out;
  out.push_back(stat(QStringLiteral("%1 / %2").arg(last_->done).arg(last_->total), QStringLiteral("returns done"),
                     QStringLiteral("success")));
  // This figure comes and goes with the files being prepared; the other two stay once a reply is
  // in.
  if (last_->building > 0)
    out.push_back(stat(QString::number(last_->building), QStringLiteral("preparing"), QStringLiteral("warning")));
  out.push_back(stat(QString::number(last_->files), QStringLiteral("files saved"), QStringLiteral("muted")));
  return out;
}

QString GstProgressDialogState::detailsLabel() const {
  return detailsShown_ ? QStringLiteral("Hide details") : QStringLiteral("Details");
}

std::vector<GstProgressMonthRow> GstProgressDialogState::monthRows() const {
  std::vector<GstProgressMonthRow> rows;
  // Hidden details give no rows, so the grid is built only while it is shown.
  if (!last_ || !detailsShown_) return rows;
  QString fy;
  bool first = true;
  for (const GstMonth& m : last_->months) {
    GstProgressMonthRow row;
    row.key = m.fy + QLatin1Char('/') + m.month;
    // The year is compared with the previous row's, so the months of a year must arrive together:
    // two of 2023-24 and then one of 2024-25 put headings on the first and third rows. `first`
    // gives the top row its heading even if its year is empty.
    row.heading = (first || m.fy != fy) ? QStringLiteral("FY ") + m.fy : QString();
    first = false;
    fy = m.fy;
    row.month = m.month;
    for (const QString& form : kGridForms)
      row.cells.push_back(gstMonthCell(m.forms.value(form), m.reasons.value(form), dark_));
    rows.push_back(std::move(row));
  }
  return rows;
}

QString GstProgressDialogState::stopLabel() const {
  return stopping_ ? QStringLiteral("Stopping…") : QStringLiteral("Cancel");
}

QString GstProgressDialogState::haltedTitle() const {
  return failed() ? QStringLiteral("Download failed") : QStringLiteral("Download stopped");
}

QString GstProgressDialogState::haltedText() const {
  return QString::number(files()) +
         QStringLiteral(" files were saved before this stopped. Running Download again picks up from here — "
                        "finished months are skipped.");
}

QString GstProgressDialogState::haltedMessage() const {
  if (!failed()) return {};
  // failed() is true only with a reply in last_, so it can be read here. When that reply names no
  // error, the message of the last failed poll is used, if there was one.
  if (!last_->error.isEmpty()) return gstEngineSentence(last_->error, QStringLiteral("finish the download"));
  return pollError_;
}

QString GstProgressDialogState::doneLine() const {
  if (!last_) return {};
  QString line = QString::number(last_->files) + QStringLiteral(" files ready");
  if (last_->nothing >= 1) line += QStringLiteral(" · %1 periods had nothing filed").arg(last_->nothing);
  return line;
}

bool GstProgressDialogState::offersViewData() const {
  const View v = view();
  if (v == View::DoneClean) return true;
  // These two ends may have saved nothing, so viewing is offered only when there are files.
  if (v == View::DoneWithFailures || v == View::Halted) return files() > 0;
  return false;
}

GstFailureSummaryView GstProgressDialogState::failureSummary() const {
  // Before the first reply an empty progress stands in, so the property can be read at any time.
  return gstFailureSummary(last_ ? *last_ : GstProgress{}).toView();
}

void GstProgressDialogState::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  // The fill of a cell with no download depends on the theme, so the rows must be made again.
  Q_EMIT changed();
}

void GstProgressDialogState::toggleDetails() {
  if (!hasMonths()) return;
  detailsShown_ = !detailsShown_;
  Q_EMIT changed();
}

void GstProgressDialogState::stop() {
  if (stopping_ || !open_ || view() != View::Running) return;
  launchAndLog(stopFlow(), QStringLiteral("[GST] "));
}

void GstProgressDialogState::answer(bool viewData) {
  if (!open_) return;
  const View v = view();
  // An answer needs an ended run; while one is going, leave() is the way out.
  if (v == View::Starting || v == View::Running) return;
  if (viewData && !offersViewData()) return;
  close();
  Q_EMIT answered(viewData);
}

void GstProgressDialogState::leave() {
  if (!open_) return;
  // An ended run can be left at once, a running one only after repeated failed polls. left() is
  // emitted in place of answered(), so no yes or no is given.
  const bool mayLeave = canEscape() || (view() == View::Running && offersClose());
  if (!mayLeave) return;
  close();
  Q_EMIT left();
}

void GstProgressDialogState::close() {
  open_ = false;
  polling_ = false;
  ++timerRun_;
}

void GstProgressDialogState::tickAfter(quint64 run) {
  // The wait is the dialog's own (afterSleep): a dialog that goes leaves nothing of its ticks waiting.
  afterSleep(kPollEvery, this, [this, run] {
    if (!open_ || !polling_ || timerRun_ != run) return;
    // One poll at a time: a tick that finds a poll still out is skipped.
    QPointer<GstProgressDialogState> self(this);
    if (pollsOut_ == 0) launchAndLog(poll(), QStringLiteral("[GST] "));
    // The next tick is set even when the poll was skipped, or the chain would end. The pointer is
    // tested because the launched poll may run receivers that destroy the dialog.
    if (self) self->tickAfter(run);
  });
}

QCoro::Task<void> GstProgressDialogState::poll() {
  if (!open_) co_return;
  QPointer<GstProgressDialogState> self(this);
  // Numbers follow the order of sending, not of arrival.
  const quint64 seq = ++issued_;
  ++pollsOut_;
  try {
    auto job = calls_->progress(companyId_);
    GstProgress reply = co_await std::move(job);
    if (!self) co_return;
    // Counted down before the open_ test and in both outcomes; a missed count would make the ticks
    // skip their polls from then on.
    --self->pollsOut_;
    if (!self->open_) co_return;
    self->failedPollsInARow_ = 0;
    // A reply older than the one shown would undo a later answer.
    if (seq < self->installed_) {
      Q_EMIT self->changed();
      co_return;
    }
    self->installed_ = seq;
    // Read before the move, which leaves `reply` unfit to be asked.
    const bool running = reply.running;
    self->last_ = std::move(reply);
    if (!running) {
      self->polling_ = false;
      ++self->timerRun_;
    }
    Q_EMIT self->changed();
  } catch (...) {
    if (!self) co_return;
    --self->pollsOut_;
    if (!self->open_) co_return;
    // last_ and polling_ stay as they are, so the dialog keeps its last view and the ticks go on
    // trying.
    ++self->failedPollsInARow_;
    self->pollError_ = gstUserMessage(std::current_exception(), QStringLiteral("check the download"));
    Q_EMIT self->changed();
  }
}

QCoro::Task<void> GstProgressDialogState::stopFlow() {
  if (stopping_ || !open_) co_return;
  QPointer<GstProgressDialogState> self(this);
  // Set before the await, so a second press finds the stop under way and is refused.
  stopping_ = true;
  Q_EMIT changed();
  try {
    auto job = calls_->stop();
    co_await std::move(job);
  } catch (...) {
    // The closing poll tells what the engine did.
  }
  if (!self || !self->open_) co_return;
  // This stands after the try block because C++ allows no co_await inside a catch handler. It runs
  // whether or not the stop call failed.
  auto closing = self->poll();
  co_await std::move(closing);
  if (!self || !self->open_) co_return;
  // If the closing reply still says running, the button reads "Cancel" again and the user can
  // retry.
  self->stopping_ = false;
  Q_EMIT self->changed();
}

QCoro::Task<std::optional<bool>> showGstProgressDialog(DialogHost& host, QString companyId, GstDialogCallsPtr calls) {
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/widgets/GstProgressDialog.qml"));
  request.prepare = [companyId, calls](QObject* dialog) {
    auto* state = qvariant_cast<GstProgressDialogState*>(dialog->property("dialogState"));
    if (!state) return;
    state->setCalls(calls);
    state->begin(companyId);
  };
  auto opening = host.open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // A dialog that went with no answer gives nullopt, which callers can tell from false.
  if (!answer || !answer->isValid()) co_return std::nullopt;
  co_return answer->toBool();
}
