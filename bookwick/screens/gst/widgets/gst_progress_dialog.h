#pragma once
// The download progress dialog: polls the engine for a company's download every two seconds and shows
// starting, running, finished (clean or with failures), signed-out or halted, as the last reply says.
// Polls go one at a time and a reply older than the one shown is never installed, so a slow poll that
// lands after the final reply cannot put the dialog back into a running view that nothing polls.
#include "gst_dialog_calls.h"
#include "gst_failure_views.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class DialogHost;

// The running view's activity sentence.
QString gstProgressActivity(const gst_engine::GstProgress& p);
// A form's cell in the month grid: its mark and fill; `failed` cells are the failure view's own.
struct GstMonthCell {
  QString mark;
  QColor fill;  // transparent for none
  bool failed = false;
  QString reason;
  bool operator==(const GstMonthCell&) const = default;
};
GstMonthCell gstMonthCell(const QString& status, const QString& reason, bool dark);

// One figure under the bar; its label is its key. `role` is "success", "warning" or "muted".
struct GstProgressStat {
  QString value;
  QString label;
  QString role;
  bool operator==(const GstProgressStat&) const = default;
};

// One month of the details grid, its forms' cells in the grid's order; its year and month are its key.
// The heading is the year's, on the first month of each year only.
struct GstProgressMonthRow {
  QString key;
  QString heading;
  QString month;
  std::vector<GstMonthCell> cells;
  bool operator==(const GstProgressMonthRow&) const = default;
};

class GstProgressDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(View view READ view NOTIFY progressChanged)
  Q_PROPERTY(bool canEscape READ canEscape NOTIFY progressChanged)
  Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY progressChanged)
  Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
  Q_PROPERTY(double barFraction READ barFraction NOTIFY progressChanged)
  Q_PROPERTY(QString activity READ activity NOTIFY progressChanged)
  Q_PROPERTY(KeyedListModelBase* stats READ statsModel CONSTANT)
  Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY progressChanged)
  Q_PROPERTY(bool detailsShown READ detailsShown NOTIFY progressChanged)
  Q_PROPERTY(QString detailsLabel READ detailsLabel NOTIFY progressChanged)
  Q_PROPERTY(KeyedListModelBase* monthRows READ monthRowsModel CONSTANT)
  Q_PROPERTY(QString pollError READ pollError NOTIFY stopChanged)
  Q_PROPERTY(bool stopping READ stopping NOTIFY stopChanged)
  Q_PROPERTY(QString stopLabel READ stopLabel NOTIFY stopChanged)
  Q_PROPERTY(bool offersClose READ offersClose NOTIFY stopChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY endChanged)
  Q_PROPERTY(QString haltedTitle READ haltedTitle NOTIFY endChanged)
  Q_PROPERTY(QString haltedText READ haltedText NOTIFY endChanged)
  Q_PROPERTY(QString haltedMessage READ haltedMessage NOTIFY endChanged)
  Q_PROPERTY(QString doneLine READ doneLine NOTIFY endChanged)
  Q_PROPERTY(bool offersViewData READ offersViewData NOTIFY endChanged)
  Q_PROPERTY(GstFailureSummaryView failureSummary READ failureSummary NOTIFY endChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY themeChanged)
 public:
  // What the dialog shows: waiting for the first reply, the run, its end with or without failed
  // returns, a lost portal session, or a run that stopped or broke.
  enum class View { Starting, Running, DoneClean, DoneWithFailures, SignedOut, Halted };
  Q_ENUM(View)

  explicit GstProgressDialogState(QObject* parent = nullptr);
  ~GstProgressDialogState() override;

  void setCalls(GstDialogCallsPtr calls) { calls_ = std::move(calls); }
  // Polls at once, then every two seconds on the installed clock.
  void begin(QString companyId);

  // "starting", "running", "doneClean", "doneWithFailures", "signedOut" or "halted".
  View view() const;
  bool canEscape() const { return last_ && !last_->running; }
  const std::optional<gst_engine::GstProgress>& last() const { return last_; }
  QString scopeLabel() const { return last_ ? last_->scopeLabel() : QString(); }
  QString percentText() const;
  double barFraction() const;
  QString activity() const { return last_ ? gstProgressActivity(*last_) : QString(); }
  // [{value, label, role}], role one of "success", "warning", "muted".
  std::vector<GstProgressStat> stats() const;
  KeyedListModel<GstProgressStat>* statsModel() const { return statsModel_; }
  bool hasMonths() const { return last_ && !last_->months.empty(); }
  bool detailsShown() const { return detailsShown_; }
  QString detailsLabel() const;
  // [{heading, month, cells: [{mark, fill, failed, reason}]}]; heading empty within a year.
  std::vector<GstProgressMonthRow> monthRows() const;
  KeyedListModel<GstProgressMonthRow>* monthRowsModel() const { return monthRowsModel_; }
  QString pollError() const { return pollError_; }
  bool stopping() const { return stopping_; }
  QString stopLabel() const;
  // After three failed polls in a row the running view also lets the user go.
  bool offersClose() const { return failedPollsInARow_ >= 3; }
  bool failed() const { return last_ && last_->state == QLatin1String("error"); }
  QString haltedTitle() const;
  QString haltedText() const;
  QString haltedMessage() const;
  QString doneLine() const;
  bool offersViewData() const;
  // The failure view's texts for the finished view with failures.
  GstFailureSummaryView failureSummary() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  bool isOpen() const { return open_; }
  bool polling() const { return polling_; }

  Q_INVOKABLE void toggleDetails();
  Q_INVOKABLE void stop();
  // "View data" (true), "Close" / "OK" (false); the running view's "Close" answers nothing.
  Q_INVOKABLE void answer(bool viewData);
  Q_INVOKABLE void leave();
  // The dialog went without an answer.
  Q_INVOKABLE void close();

  QCoro::Task<void> poll();
  QCoro::Task<void> stopFlow();

 Q_SIGNALS:
  void changed();
  // The run as it goes: the view, the bar and the months.
  void progressChanged();
  // Stopping and the poll's error.
  void stopChanged();
  // How the run ended.
  void endChanged();
  // The theme the dialog draws in.
  void themeChanged();
  void answered(bool viewData);
  void left();

 private:
  bool succeeded() const { return last_ && !last_->running && last_->state == QLatin1String("done"); }
  bool sessionLost() const { return last_ && last_->sessionLost(); }
  bool halted() const { return last_ && !last_->running && !succeeded() && !sessionLost(); }
  qint64 files() const { return last_ ? last_->files : 0; }
  void tickAfter(quint64 run);

  GstDialogCallsPtr calls_ = std::make_shared<GstDialogCalls>();
  QString companyId_;
  std::optional<gst_engine::GstProgress> last_;
  quint64 issued_ = 0;     // polls sent
  quint64 installed_ = 0;  // the poll whose reply is shown
  int pollsOut_ = 0;
  int failedPollsInARow_ = 0;
  quint64 timerRun_ = 0;
  bool polling_ = false;
  bool detailsShown_ = false;
  bool stopping_ = false;
  bool open_ = true;
  bool dark_ = false;
  QString pollError_;
  KeyedListModel<GstProgressStat>* statsModel_ = nullptr;
  KeyedListModel<GstProgressMonthRow>* monthRowsModel_ = nullptr;
  NotifyGroups groups_{&GstProgressDialogState::progressChanged, &GstProgressDialogState::stopChanged,
                       &GstProgressDialogState::endChanged, &GstProgressDialogState::themeChanged};
};

QCoro::Task<std::optional<bool>> showGstProgressDialog(DialogHost& host, QString companyId,
                                                       GstDialogCallsPtr calls = std::make_shared<GstDialogCalls>());
