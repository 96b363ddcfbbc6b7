#include "services/exporters/gst_export_job.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "services/exporters/export_errors.h"
#include "services/exporters/gst_books_match_exporter.h"

#include <QMutex>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <thread>

struct GstExportWorkerPort::Link {
  QMutex mutex;
  GstExportJob* job = nullptr;  // none once the job has settled: the ports are closed
  std::atomic<bool> stop{false};

  // Runs `handle` on the job's thread, unless the ports are closed. Holding the lock while posting keeps
  // the job alive until the event is queued; Qt drops events queued for an object that is then deleted.
  template <class F>
  void post(F&& handle) {
    QMutexLocker lock(&mutex);
    if (!job) return;
    QMetaObject::invokeMethod(job, [job = job, h = std::forward<F>(handle)]() mutable { h(*job); }, Qt::QueuedConnection);
  }
};

namespace gst_export_job_parts {

// The worker stopped on a kill: it sends nothing more.
struct Stopped {};

const QString kHi = QStringLiteral("hi");
const QString kProgress = QStringLiteral("p");
const QString kOk = QStringLiteral("ok");
const QString kErr = QStringLiteral("err");

}  // namespace gst_export_job_parts

using namespace gst_export_job_parts;

QString GstExportProgress::toString() const {
  return QStringLiteral("GstExportProgress(%1/%2, %3)").arg(done).arg(total).arg(phase);
}

void GstExportWorkerPort::send(QVariantList message, QByteArray bytes) const {
  link_->post([message = std::move(message), bytes = std::move(bytes)](GstExportJob& job) mutable {
    job.onMessage(std::move(message), std::move(bytes));
  });
}

bool GstExportWorkerPort::stopRequested() const { return link_->stop.load(); }

void gstExportWorker(GstExportWorkerPort port, QVariantList start) {
  port.send({kHi, GstExportJob::kDebugName});
  try {
    const GstMatchExportSummary summary = GstMatchExportSummary::fromWire(start.value(0).toList());
    std::vector<GstMatchExportRow> rows;
    const QVariantList wires = start.value(1).toList();
    rows.reserve(size_t(wires.size()));
    for (const QVariant& w : wires) rows.push_back(GstMatchExportRow::fromWire(w.toList()));
    start.clear();
    Clock& clock = Clock::instance();
    auto last = clock.monotonic();
    QString lastPhase;
    // Every change of phase and the final report go out; within a phase at most one report per 80 ms.
    auto progress = [&](int done, int total, const QString& phase) {
      const auto now = clock.monotonic();
      if (done < total && phase == lastPhase && now - last < std::chrono::milliseconds(80)) return;
      lastPhase = phase;
      last = now;
      port.send({kProgress, done, total, phase});
    };
    auto stop = [&] {
      if (port.stopRequested()) throw Stopped{};
    };
    QByteArray bytes = GstBooksMatchExporter::buildExcel(rows, summary, progress, stop);
    port.send({kOk}, std::move(bytes));
  } catch (const Stopped&) {
  } catch (const ExportStateError& e) {
    port.send({kErr, e.userMessage()});
  } catch (const std::exception& e) {
    port.send({kErr, errorText(e)});
  }
}

GstExportJob::GstExportJob() : link_(std::make_shared<GstExportWorkerPort::Link>()), done_(std::make_shared<Latch>()) {
  link_->job = this;
}

GstExportJob::~GstExportJob() {
  link_->stop = true;
  {
    QMutexLocker lock(&link_->mutex);
    link_->job = nullptr;
  }
  // The worker posts without blocking and obeys the stop, so the wait is short.
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<GstExportJob> GstExportJob::start(const std::vector<GstMatchExportRow>& rows, GstMatchExportSummary summary,
                                                  GstExportWorkerEntry entry) {
  if (!summary.selfCheckPassed) throw ExportStateError(GstBooksMatchExporter::refusalText(summary.selfCheckReason));
  std::shared_ptr<GstExportJob> job(new GstExportJob);
  // The stamp is the moment of the request, not of the worker.
  if (!summary.generatedAt) summary = summary.withGeneratedAt(gstExportMoment(Clock::instance().nowUtc()));
  auto link = job->link_;
  try {
    // The thread takes its own copy of the records and flattens them itself: on 20,000 rows the flattening
    // would hold the UI thread for longer than a frame. Its entry gets the start message in the wire form.
    job->worker_ = std::thread([link, entry = std::move(entry), rows = rows, summary = std::move(summary)]() mutable {
      QVariantList wires;
      wires.reserve(qsizetype(rows.size()));
      for (const auto& r : rows) wires.push_back(r.toWire());
      rows = {};
      QVariantList message{summary.toWire(), std::move(wires)};
      try {
        entry(GstExportWorkerPort(link), std::move(message));
      } catch (const std::exception& e) {
        link->post([first = errorText(e)](GstExportJob& j) { j.onWorkerError(first); });
      } catch (...) {
        link->post([](GstExportJob& j) { j.onWorkerError(QString()); });
      }
      // The thread's end is the exit notice.
      link->post([](GstExportJob& j) { j.onExit(); });
    });
  } catch (...) {
    job->settle({}, std::current_exception());
  }
  return job;
}

bool GstExportJob::listen(std::function<void(const GstExportProgress&)> onEvent, std::function<void()> onClosed) {
  if (!progressOpen_) {
    if (onClosed) onClosed();
    return false;
  }
  listeners_.push_back({std::move(onEvent), std::move(onClosed)});
  return true;
}

QCoro::Task<QByteArray> GstExportJob::result() const {
  auto done = done_;
  if (!done->set) co_await waitFor(done);
  if (error_) std::rethrow_exception(error_);
  co_return QByteArray(bytes_);
}

void GstExportJob::killWorker() { link_->stop = true; }

void GstExportJob::onMessage(QVariantList message, QByteArray bytes) {
  if (settled_ || message.isEmpty()) return;
  const QString kind = message[0].toString();
  if (kind == kProgress && message.size() >= 4) {
    if (!progressOpen_) return;
    const GstExportProgress p{message[1].toInt(), message[2].toInt(), message[3].toString()};
    const auto listeners = listeners_;
    for (const auto& l : listeners)
      if (l.onEvent) l.onEvent(p);
  } else if (kind == kOk) {
    settle(std::move(bytes));
  } else if (kind == kErr) {
    settle({}, std::make_exception_ptr(ExportStateError(message.value(1).toString())));
  }
  // "hi" and any other kind: nothing to do.
}

void GstExportJob::onWorkerError(QString first) {
  if (settled_) return;
  settle({}, std::make_exception_ptr(ExportStateError(QStringLiteral("The export worker failed: ") +
                                                      (first.isEmpty() ? QStringLiteral("unknown error") : first))));
}

void GstExportJob::onExit() {
  if (settled_) return;
  // A result sent just before the end may still be on its way.
  [](QPointer<GstExportJob> self) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(std::chrono::milliseconds(50));
    if (self && !self->settled_) self->settle({}, std::make_exception_ptr(ExportStateError(kStoppedText)));
  }(QPointer<GstExportJob>(this));
}

void GstExportJob::settle(QByteArray bytes, std::exception_ptr error) {
  if (settled_) return;
  settled_ = true;
  link_->stop = true;  // kill the worker
  {
    QMutexLocker lock(&link_->mutex);
    link_->job = nullptr;  // close the ports
  }
  bytes_ = std::move(bytes);
  error_ = std::move(error);
  done_->fire();
  if (progressOpen_) {
    progressOpen_ = false;
    const auto listeners = std::move(listeners_);
    listeners_.clear();
    for (const auto& l : listeners)
      if (l.onClosed) l.onClosed();
  }
}

std::shared_ptr<GstExportJob> GstBooksMatchExporter::buildExcelInBackground(const std::vector<GstMatchExportRow>& rows,
                                                                           const GstMatchExportSummary& summary) {
  return GstExportJob::start(rows, summary);
}
