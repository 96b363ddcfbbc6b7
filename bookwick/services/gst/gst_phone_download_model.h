#pragma once
// The phone's reading of a server-run GST download: the job record the server sends under "job", one
// return's result for one month, and what a whole status reply says about held months and retries. A job
// is a snapshot of one reply, replaced whole by the next and never changed.
#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct GstPhoneDownloadStatus;

enum class GstPhoneCell { downloaded, failed, nothing, pending, unknown };

// The trimmed status text, case kept: "downloaded", "failed", "no_download_offered", "generation_requested".
GstPhoneCell gstPhoneCellOf(const QString& status);
// 1..12 from a number's whole part, a whole-number text or a month name (long, or a prefix of three or more
// letters, in the last run of letters); none otherwise.
std::optional<int> gstPhoneMonthOf(const Json& value);
// The first "dddd-dd" in the value's text form; empty without one.
QString gstPhoneFyOf(const Json& value);
// The return period mmyyyy of month `month` of the financial year whose first four characters are its start
// year; empty for a month outside 1..12 or a year that does not read.
QString gstPhoneRtnprd(const QString& fy, int month);

struct GstPhoneOutcome {
  QString form;    // GSTR1, GSTR2A, GSTR2B, GSTR3B or whatever else came, in compact capitals
  QString period;  // mmyyyy, or empty when the month or the year did not read
  GstPhoneCell cell = GstPhoneCell::unknown;
  QString note;

  static GstPhoneOutcome fromJson(const Json& object);
};

// The object elements of a list, sorted by month (those without a period last), then GSTR2A, GSTR2B,
// GSTR3B, GSTR1 with other forms first. Anything but a list gives none.
QList<GstPhoneOutcome> gstPhoneOutcomes(const Json& value);

class GstPhoneJob {
 public:
  // Keeps its own copy; a value that is not an object reads as an empty job.
  explicit GstPhoneJob(const Json& object);

  QString jobId() const;
  QString state() const;
  bool active() const;
  bool otpPending() const;
  std::optional<qint64> monthsDone() const;
  std::optional<qint64> failures() const;
  QList<GstPhoneOutcome> outcomes() const;
  QString error() const;
  QStringList years() const;    // asked.financialYears as texts
  QStringList periods() const;  // asked.periods as texts
  QString plain() const;

  const Json& json() const { return *map_; }

 private:
  std::shared_ptr<const Json> map_;
};

// Held months of the reply and of the job's downloaded or empty 2A/2B outcomes.
QStringList gstPhoneHeld(const GstPhoneDownloadStatus& status);
// The job's failed outcomes in outcome order.
QList<GstPhoneOutcome> gstPhoneFailures(const GstPhoneDownloadStatus& status);
// A finished run that failed, was abandoned, or finished with a failed return.
bool gstPhoneLastRunNeedsRetry(const GstPhoneDownloadStatus& status);
