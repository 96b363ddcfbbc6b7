#pragma once
// One GST registration of a company on the phone: the row that tells where the server's downloads stand
// (kept current every 5 seconds while a job runs, and opening the download), and the rows of its reports.
#include "kits/base/screen_state.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "services/gst/gst_phone_download_plan.h"

#include <QDate>
#include <QTimer>
#include <optional>

struct GstPhoneDownloadRow {
  enum class Tone { Plain, Danger, Accent, Warning };
  enum class Action { None, Refresh, OpenSheet, OpenFailures };
  QString icon = QStringLiteral("download");
  QString subtitle;
  Tone tone = Tone::Plain;
  bool primary = false, warning = false, muted = false, busy = false;
  bool retry = false;  // the "Retry" button at its end
  Action action = Action::None;
};

// The first case that applies: a failed read, nothing read yet, downloads not available, an active job,
// a last run that needs a retry, else the idle row. `client` is the word for the taxpayer.
GstPhoneDownloadRow gstPhoneDownloadRow(bool failed, const std::optional<GstPhoneDownloadStatus>& status,
                                        const QString& client);
// The year the reports open on: that of the latest held month, else today's.
QString gstPhoneReportYear(const std::optional<GstPhoneDownloadStatus>& status, const QDate& today);

class GstPhoneRegistrationScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY headerChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
  Q_PROPERTY(QString rowSubtitle READ rowSubtitle NOTIFY rowChanged)
  Q_PROPERTY(QString rowIcon READ rowIcon NOTIFY rowChanged)
  Q_PROPERTY(RowTone rowTone READ rowTone NOTIFY rowChanged)
  Q_PROPERTY(bool rowPrimary READ rowPrimary NOTIFY rowChanged)
  Q_PROPERTY(bool rowWarning READ rowWarning NOTIFY rowChanged)
  Q_PROPERTY(bool rowMuted READ rowMuted NOTIFY rowChanged)
  Q_PROPERTY(bool rowBusy READ rowBusy NOTIFY rowChanged)
  Q_PROPERTY(bool rowRetry READ rowRetry NOTIFY rowChanged)
  Q_PROPERTY(bool rowTappable READ rowTappable NOTIFY rowChanged)

 public:
  enum class RowTone { Plain, Danger, Accent, Warning };
  Q_ENUM(RowTone)
  static constexpr int kRepollMs = 5000;

  explicit GstPhoneRegistrationScreenState(QObject* parent = nullptr);

  // What the home screen opens it with.
  Q_INVOKABLE void open(const QString& companyGuid, const QString& companyName, const QString& companyGstin,
                        const QVariant& registration, const QVariant& deps);
  void setDeps(GstPhoneDepsPtr deps) { deps_ = std::move(deps); }
  void setOpener(GstPhoneOpenerPtr opener) { opener_ = std::move(opener); }
  void setToday(std::function<QDate()> today) { today_ = std::move(today); }

  QString title() const;
  QString subtitle() const;
  QString rowSubtitle() const { return row().subtitle; }
  QString rowIcon() const { return row().icon; }
  RowTone rowTone() const { return RowTone(int(row().tone)); }
  bool rowPrimary() const { return row().primary; }
  bool rowWarning() const { return row().warning; }
  bool rowMuted() const { return row().muted; }
  // A tap while the status is still being read is kept: the row shows it working and acts once it is read.
  bool rowBusy() const { return row().busy || openWhenRead_; }
  bool rowRetry() const { return row().retry; }
  bool rowTappable() const { return row().action != GstPhoneDownloadRow::Action::None || checking(); }
  bool repollArmed() const { return repoll_.isActive(); }
  const std::optional<GstPhoneDownloadStatus>& status() const { return status_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void tapDownload();
  Q_INVOKABLE void openReport(const QString& which);
  // The reports' download-this-year action: closes the calling page and opens the download of that year's
  // missing months.
  Q_INVOKABLE void downloadYear(const QString& fy, QObject* callingPage);
  // A year the user chose on a report: the reports open on it from then on.
  Q_INVOKABLE void reportYearChosen(const QString& fy);

  // The status read on the base's read; a tap's read and a timer's may overlap, the later one counts.
  QCoro::Task<void> refresh();
  QCoro::Task<void> openSheet(GstPlanPick pick, bool failures);

 Q_SIGNALS:
  void headerChanged();
  void rowChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  // The row shows the last read's outcome until the next one is in (a failed read keeps its "try again"
  // while it is read again).
  const GstPhoneDownloadRow& row() const { return shownRow_; }
  void wordRow();
  bool checking() const { return !status_ && row().action == GstPhoneDownloadRow::Action::None; }
  QString client() const;
  QDate today() const;
  QCoro::Task<QVariant> openPage(QString id, QVariantMap properties);
  QCoro::Task<void> openReportPage(QString id, QVariantMap properties);

  QString companyGuid_, companyName_, companyGstin_;
  GstPhoneRegistration registration_;
  GstPhoneDepsPtr deps_;
  GstPhoneOpenerPtr opener_;
  std::function<QDate()> today_;
  std::optional<GstPhoneDownloadStatus> status_, statusRead_;
  GstPhoneDownloadRow shownRow_;
  bool openWhenRead_ = false;
  QString chosenYear_;
  QTimer repoll_;
};
