#pragma once
// One books-versus-portal workbook built on its own thread. The thread owns its copy of the rows and the
// summary, flattens them into their wire form for its entry, and speaks to the job only by queued messages:
// ["hi", name], ["p", done, total, phase], ["ok"] with the bytes moved across, ["err", text]. The job settles
// once, on the first of a result, an error, or the thread's end without a result; everything after is dropped.
#include "services/exporters/gst_match_export_row.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <qcoro/qcorotask.h>

struct Latch;

struct GstExportProgress {
  int done = 0;
  int total = 0;
  QString phase;
  // "GstExportProgress(3/149, Matched)".
  QString toString() const;
  bool operator==(const GstExportProgress&) const = default;
};

// The worker's end of the link: it sends messages and reads the stop request.
class GstExportWorkerPort {
 public:
  struct Link;
  explicit GstExportWorkerPort(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  // Dropped once the job has settled.
  void send(QVariantList message, QByteArray bytes = {}) const;
  // A kill: the writer stops at its next check (every 256 rows and before encoding).
  bool stopRequested() const;

 private:
  std::shared_ptr<Link> link_;
};

// The worker's entry: the port and the start message [summary wire, list of row wires].
using GstExportWorkerEntry = std::function<void(GstExportWorkerPort port, QVariantList start)>;
void gstExportWorker(GstExportWorkerPort port, QVariantList start);

class GstExportJob : public QObject {
 public:
  static inline const QString kDebugName = QStringLiteral("gst-books-match-export");
  static inline const QString kStoppedText =
      QStringLiteral("The export worker stopped before it produced a workbook. Nothing was written.");

  // Throws the workbook's refusal, starting nothing, when the self-check did not pass. Otherwise returns at
  // once with the worker started on `entry`.
  static std::shared_ptr<GstExportJob> start(const std::vector<GstMatchExportRow>& rows, GstMatchExportSummary summary,
                                             GstExportWorkerEntry entry = gstExportWorker);
  // Stops the worker and waits for its thread: nothing it uses may go before it does.
  ~GstExportJob() override;

  // Later progress events, in order, delivered from the event loop; onClosed once the job settles. A
  // listener that comes after settling gets onClosed at once and no events (and false).
  bool listen(std::function<void(const GstExportProgress&)> onEvent, std::function<void()> onClosed = {});
  // The workbook's bytes, or the job's error; any number of callers.
  QCoro::Task<QByteArray> result() const;
  bool settled() const { return settled_; }
  // Asks the worker to stop, as a kill from outside; the job then ends on the worker's exit.
  void killWorker();

 private:
  GstExportJob();
  void onMessage(QVariantList message, QByteArray bytes);
  void onWorkerError(QString first);
  void onExit();
  void settle(QByteArray bytes, std::exception_ptr error = {});

  struct Listener {
    std::function<void(const GstExportProgress&)> onEvent;
    std::function<void()> onClosed;
  };
  std::shared_ptr<GstExportWorkerPort::Link> link_;
  std::vector<Listener> listeners_;
  bool progressOpen_ = true;
  bool settled_ = false;
  QByteArray bytes_;
  std::exception_ptr error_;
  std::shared_ptr<Latch> done_;
  std::thread worker_;
  friend class GstExportWorkerPort;
};
