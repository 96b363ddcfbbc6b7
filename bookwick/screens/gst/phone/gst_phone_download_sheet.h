/*
 * Declares the row types and the state object that QML binds to. The properties are read-only
 * views computed from a few private fields, except code, which QML also writes. The invokables
 * change those fields or launch a service call, and the result comes back through the changed and
 * codeChanged signals. setInputs has to run before the actions, since it supplies the service and
 * the company they use.
 */
#pragma once
// The download sheet: months picked year by year, the start of the server's download job, the six-digit
// code the portal sends by SMS, the wait until the returns are being fetched, and after a run with
// failures what failed and a retry. Polls the status every 3 seconds while a job is active; closes itself
// once a download it started is fetching or saving.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "services/gst/gst_phone_download_plan.h"

#include <QDate>
#include <QSet>
#include <QTimer>
#include <optional>

// One flat type serves the four kinds of line, so the list needs a single model. rebuild fills the
// Held, Month and NotOver lines by position: a field added or moved here shifts those values.
struct GstPhoneSheetLine {
  enum class Kind { Year, Held, Month, NotOver };
  Kind kind = Kind::Year;
  QString key;      // the line's objectName
  QString fy;
  QString period;   // a month line's
  QString label;
  QString note;
  int tone = 0;     // GstPhoneDownloadSheetState::Tone
  int tick = -1;    // -1 none, 0 unticked, 1 ticked, 2 partial
  bool pickable = false;
  bool expanded = false;
};

struct GstPhoneSheetFailure {
  QString key;
  QString title;
  QString reason;
};

// GSTR1 reads "GSTR-1", GSTR2A "GSTR-2A", GSTR2B "GSTR-2B", GSTR3B "GSTR-3B"; any other form unchanged.
QString gstPhoneFormLabel(const QString& form);

// busy_ feeds properties of both notify signals, startEnabled through changed and continueEnabled
// through codeChanged, so a change to it has to emit both.
class GstPhoneDownloadSheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Step step READ step NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ linesModel CONSTANT)
  Q_PROPERTY(bool olderButton READ olderButton NOTIFY changed)
  Q_PROPERTY(QString summaryWill READ summaryWill NOTIFY changed)
  Q_PROPERTY(QString summaryHave READ summaryHave NOTIFY changed)
  Q_PROPERTY(QString summaryFirst READ summaryFirst NOTIFY changed)
  Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
  Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
  Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY codeChanged)
  Q_PROPERTY(QString codeSubtitle READ codeSubtitle CONSTANT)
  Q_PROPERTY(QString waitText READ waitText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* failures READ failuresModel CONSTANT)
  Q_PROPERTY(QString failuresPlain READ failuresPlain NOTIFY changed)
  Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)

 public:
  enum class Step { Pick, Code, Wait, Failures };
  Q_ENUM(Step)
  enum class Tone { Plain, Muted, Held, Picked };
  Q_ENUM(Tone)
  static constexpr int kPollMs = 3000;

  explicit GstPhoneDownloadSheetState(QObject* parent = nullptr);

  struct Inputs {
    QString companyGuid;
    QString companyName;
    GstPhoneRegistration registration;
    std::shared_ptr<const GstPhoneService> service;
    GstPhoneDownloadStatus status;
    // Unset means that setInputs takes the default pick, worked out from the months held and
    // `now`.
    std::optional<GstPlanPick> pick;
    bool failures = false;
    // The day that decides which months are over; it stays fixed while the sheet is open.
    QDate now;
  };
  void setInputs(Inputs inputs);

  Step step() const;
  QString title() const;
  KeyedListModelBase* linesModel() { return &lines_; }
  KeyedListModelBase* failuresModel() { return &failureRows_; }
  const std::vector<GstPhoneSheetLine>& lineRows() const { return lineRows_; }
  bool olderButton() const;
  QString summaryWill() const;
  QString summaryHave() const;
  QString summaryFirst() const;
  QString startLabel() const;
  bool startEnabled() const;
  bool busy() const { return busy_; }
  QString refusal() const { return refusal_; }
  QString code() const { return code_; }
  void setCode(const QString& code);
  // The error the job itself reports, apart from refusal, which is the error of the sheet's own
  // last call.
  QString codeError() const { return job() ? job()->error() : QString(); }
  // setCode caps the code at six digits, so a plain equality is enough; "12345" keeps the button
  // off.
  bool continueEnabled() const { return code_.size() == 6 && !busy_; }
  QString codeSubtitle() const { return QStringLiteral("Sent by SMS to the mobile registered on the GST portal"); }
  QString waitText() const;
  QString failuresPlain() const;
  // Needs no pick, unlike startEnabled, because a retry takes its months from the last job.
  bool retryEnabled() const { return status_.available && !busy_; }
  bool polling() const { return poll_.isActive(); }
  const GstPlanPick& pick() const { return pick_; }
  const GstPhoneDownloadStatus& status() const { return status_; }

  Q_INVOKABLE void tapYear(const QString& fy);
  Q_INVOKABLE void tickYear(const QString& fy);
  Q_INVOKABLE void tickMonth(const QString& fy, const QString& period);
  Q_INVOKABLE void showOlder();
  Q_INVOKABLE void start();
  Q_INVOKABLE void submitCode();
  Q_INVOKABLE void cancelDownload();
  Q_INVOKABLE void retryRun();
  Q_INVOKABLE void chooseOther();
  Q_INVOKABLE void close();

  // `call` gives the service's task once the sheet shows it busy.
  template <typename Call>
  QCoro::Task<void> act(Call call, bool starting);
  QCoro::Task<void> refresh();

 Q_SIGNALS:
  void changed();
  void codeChanged();
  void closeRequested();

 private:
  // Null without a job. The pointer leads into status_, so it must not be kept across a wait or an
  // assignment to status_.
  const GstPhoneJob* job() const { return status_.job ? &*status_.job : nullptr; }
  QString client() const;
  QStringList ticked(const QString& fy) const;
  void setTicked(const QString& fy, const QStringList& months);
  void schedule();
  void rebuild();

  // in_.status is the status at opening; status_ below is the live one that refresh replaces.
  Inputs in_;
  GstPhoneDownloadStatus status_;
  // Worked out in setInputs and not by refresh, so the missing months stay put while the sheet
  // polls.
  QStringList held_;
  // Ticked months by year; a year with none has no entry.
  GstPlanPick pick_;
  QSet<QString> open_;
  bool failuresView_ = false;
  bool showOlder_ = false;
  bool busy_ = false;
  // Set once a start or retry is accepted; lets refresh close the sheet when the fetching begins.
  bool started_ = false;
  QString refusal_;
  QString code_;
  QTimer poll_;
  std::vector<GstPhoneSheetLine> lineRows_;
  KeyedListModel<GstPhoneSheetLine> lines_;
  KeyedListModel<GstPhoneSheetFailure> failureRows_;
};
