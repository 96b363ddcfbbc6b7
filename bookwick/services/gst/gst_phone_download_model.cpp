/*
 * Reads the server's JSON about a download job into outcomes, states and sentences for the phone.
 * Each outcome gets a cell, a form and a six-digit period, and lists are sorted by period and then
 * form. `GstPhoneJob` keeps the JSON and reads from it on demand, so its accessors do their work
 * again on each call. Missing or odd values become empty texts, empty optionals or the unknown
 * cell. The functions at the end answer questions about a whole status by going through the job's
 * outcomes.
 */
#include "services/gst/gst_phone_download_model.h"

#include "services/gst/gst_phone_download_plan.h"
#include "services/gst/gst_phone_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_phone_model_rows {

// A static object, so that functions returning a reference have something lasting to refer to when
// the real object is absent.
const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}

QString textOrEmpty(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  return json::textForm(*it);
}

// An empty result means no usable number, which callers keep apart from 0. Fractions are cut
// toward zero: 3.9 gives 3 and -3.9 gives -3.
std::optional<qint64> wholePart(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  if (it->is_number_integer()) return it->get<qint64>();
  const double d = it->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return qint64(std::trunc(d));
}

QString plural(qint64 n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

// A form outside the list ranks -1 and so sorts ahead of GSTR2A within its period.
int formRank(const QString& form) {
  static const std::array<QString, 4> order{QStringLiteral("GSTR2A"), QStringLiteral("GSTR2B"),
                                            QStringLiteral("GSTR3B"), QStringLiteral("GSTR1")};
  for (int i = 0; i < int(order.size()); ++i)
    if (order[size_t(i)] == form) return i;
  return -1;
}

// Puts the year first so that text order is date order: "042024" becomes "202404" and "012025"
// becomes "202501". A period of another length, the empty one included, gets the prefix 9999 and
// sorts after real months.
QString sortKey(const QString& period) {
  return period.size() == 6 ? period.mid(2) + period.left(2) : QStringLiteral("9999") + period;
}

}  // namespace gst_phone_model_rows

using namespace gst_phone_model_rows;

// Outer blanks are ignored but case is not, and a status not listed here becomes `unknown` instead
// of an error.
GstPhoneCell gstPhoneCellOf(const QString& status) {
  const QString s = status.trimmed();
  if (s == QLatin1String("downloaded")) return GstPhoneCell::downloaded;
  if (s == QLatin1String("failed")) return GstPhoneCell::failed;
  if (s == QLatin1String("no_download_offered")) return GstPhoneCell::nothing;
  if (s == QLatin1String("generation_requested")) return GstPhoneCell::pending;
  return GstPhoneCell::unknown;
}

// Takes a month as a number, as digits in a text or as an English name, and gives 1 to 12 or
// nothing.
std::optional<int> gstPhoneMonthOf(const Json& value) {
  if (value.is_number()) {
    if (value.is_number_integer()) {
      const qint64 n = value.get<qint64>();
      if (n < 1 || n > 12) return std::nullopt;
      return int(n);
    }
    const double whole = std::trunc(value.get<double>());
    // Written as a negated range so that NaN, for which both comparisons are false, is turned away
    // before the cast. 4.7 has already been cut to 4.
    if (!(whole >= 1 && whole <= 12)) return std::nullopt;
    return int(whole);
  }
  const QString text = value.is_null() ? QString() : json::textForm(value).trimmed().toLower();
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
  // A text of digits is settled here and does not go on to the names: "04" gives 4, while "13" or
  // a number too long for an int gives nothing.
  if (wholeNumber.match(text).hasMatch()) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= 12) return n;
    return std::nullopt;
  }
  static const QRegularExpression notLetters(QStringLiteral("[^a-z]+"));
  const QStringList pieces = text.split(notLetters, Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return std::nullopt;
  // The last run of letters decides, so "04-Apr" and "apr 2024" both leave "apr".
  const QString& piece = pieces.last();
  static const std::array<const char*, 12> names{"january", "february", "march",     "april",   "may",      "june",
                                                 "july",    "august",   "september", "october", "november", "december"};
  for (int m = 0; m < 12; ++m) {
    const QLatin1String name(names[size_t(m)]);
    // Three letters are the least that tell the months apart, as "ma" fits March and May and "ju"
    // fits June and July. "sept" matches September and gives 9.
    if (piece == name || (piece.size() >= 3 && name.startsWith(piece))) return m + 1;
  }
  return std::nullopt;
}

QString gstPhoneFyOf(const Json& value) {
  const QString text = value.is_null() ? QString() : json::textForm(value);
  // The pattern is not anchored, so the year is found inside a longer text: "FY 2024-25" gives
  // "2024-25".
  static const QRegularExpression fy(QStringLiteral("[0-9]{4}-[0-9]{2}"));
  const auto m = fy.match(text);
  return m.hasMatch() ? m.captured(0) : QString();
}

QString gstPhoneRtnprd(const QString& fy, int month) {
  const QString head = fy.size() < 4 ? QString() : fy.left(4);
  // Spelled out as 0 to 9 so that digits of other scripts do not pass.
  if (head.isEmpty() || !std::all_of(head.begin(), head.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return {};
  const int start = head.toInt();
  if (month < 1 || month > 12) return {};
  // The financial year starts in April, so January to March fall in the next calendar year: for
  // 2024-25, month 4 gives "042024" and month 2 gives "022025".
  const int year = start + (month <= 3 ? 1 : 0);
  return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QString::number(year);
}

GstPhoneOutcome GstPhoneOutcome::fromJson(const Json& object) {
  GstPhoneOutcome o;
  const Json& map = object.is_object() ? object : emptyObject();
  const auto fyValue = map.find("fy");
  const QString fy = fyValue == map.end() ? QString() : gstPhoneFyOf(*fyValue);
  const auto monthValue = map.find("month");
  const std::optional<int> month = monthValue == map.end() ? std::nullopt : gstPhoneMonthOf(*monthValue);
  o.cell = gstPhoneCellOf(textOrEmpty(map, "status"));
  QString form;
  // Drops everything but letters and digits, so "GSTR-2B" and "gstr 2b" both become "GSTR2B", the
  // spelling `formRank` compares with.
  for (const QChar c : textOrEmpty(map, "form").toUpper())
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) form.append(c);
  o.form = form;
  // A missing month, or a year that cannot be read, leaves the period empty; the outcome is kept
  // and sorts last.
  o.period = month ? gstPhoneRtnprd(fy, *month) : QString();
  o.note = textOrEmpty(map, "note");
  return o;
}

QList<GstPhoneOutcome> gstPhoneOutcomes(const Json& value) {
  QList<GstPhoneOutcome> out;
  if (!value.is_array()) return out;
  for (const Json& e : value)
    if (e.is_object()) out.push_back(GstPhoneOutcome::fromJson(e));
  // The stable sort leaves outcomes with the same period and rank in the order the server sent
  // them, which is also what happens to two unlisted forms.
  std::stable_sort(out.begin(), out.end(), [](const GstPhoneOutcome& a, const GstPhoneOutcome& b) {
    const QString ka = sortKey(a.period), kb = sortKey(b.period);
    if (ka != kb) return ka < kb;
    return formRank(a.form) < formRank(b.form);
  });
  return out;
}

// Whatever comes in, `map_` holds an object, so the accessors can call find without testing the
// type. Copies of a job share the same JSON, which is const.
GstPhoneJob::GstPhoneJob(const Json& object)
    : map_(std::make_shared<const Json>(object.is_object() ? object : Json::object())) {}

QString GstPhoneJob::jobId() const { return textOrEmpty(*map_, "jobId"); }
QString GstPhoneJob::state() const { return textOrEmpty(*map_, "state"); }

// A state not named here, such as a new one from the server, counts as not active.
bool GstPhoneJob::active() const {
  const QString s = state();
  return s == QLatin1String("queued") || s == QLatin1String("starting") || s == QLatin1String("awaiting_otp") ||
         s == QLatin1String("downloading") || s == QLatin1String("pushing");
}

bool GstPhoneJob::otpPending() const {
  const auto it = map_->find("otpPending");
  // Just a JSON true counts; the text "true" or the number 1 reads as false.
  return it != map_->end() && it->is_boolean() && it->get<bool>();
}

namespace gst_phone_model_rows {
// Returns a reference into the job's JSON, or to the static empty object, so it is valid no longer
// than the JSON it was given.
const Json& progressOf(const Json& map) {
  const auto it = map.find("progress");
  return it != map.end() && it->is_object() ? *it : emptyObject();
}
// Reads a list from the `asked` object; entries that are not texts are turned into text, not
// dropped.
QStringList textsOf(const Json& map, const char* key) {
  QStringList out;
  const auto asked = map.find("asked");
  if (asked == map.end() || !asked->is_object()) return out;
  const auto list = asked->find(key);
  if (list == asked->end() || !list->is_array()) return out;
  for (const Json& e : *list) out.push_back(json::textForm(e));
  return out;
}
}  // namespace gst_phone_model_rows

std::optional<qint64> GstPhoneJob::monthsDone() const { return wholePart(progressOf(*map_), "months"); }
std::optional<qint64> GstPhoneJob::failures() const { return wholePart(progressOf(*map_), "failures"); }

// Builds and sorts the list anew on each call, so a caller that needs it more than once should
// keep the result.
QList<GstPhoneOutcome> GstPhoneJob::outcomes() const {
  const auto it = map_->find("outcomes");
  return it == map_->end() ? QList<GstPhoneOutcome>() : gstPhoneOutcomes(*it);
}

QString GstPhoneJob::error() const { return textOrEmpty(*map_, "error"); }
QStringList GstPhoneJob::years() const { return textsOf(*map_, "financialYears"); }
QStringList GstPhoneJob::periods() const { return textsOf(*map_, "periods"); }

// An absent count differs from zero while downloading: no count gives the bare sentence, and 0
// gives "0 months so far". Once done, no count and 0 both read as "Downloaded".
QString GstPhoneJob::plain() const {
  const QString s = state();
  if (s == QLatin1String("queued") || s == QLatin1String("starting")) return QStringLiteral("Starting the download…");
  if (s == QLatin1String("awaiting_otp"))
    return otpPending() ? QStringLiteral("Checking the code…")
                        : QStringLiteral("Waiting for the code sent to the client’s phone");
  if (s == QLatin1String("downloading")) {
    const auto n = monthsDone();
    return n ? QStringLiteral("Downloading returns — ") + plural(*n, "month") + QStringLiteral(" so far")
             : QStringLiteral("Downloading returns…");
  }
  if (s == QLatin1String("pushing")) return QStringLiteral("Saving the returns…");
  if (s == QLatin1String("done")) {
    const auto n = failures();
    if (!n || *n < 1) return QStringLiteral("Downloaded");
    return QStringLiteral("Downloaded, but ") + plural(*n, "return") + QStringLiteral(" could not be fetched");
  }
  if (s == QLatin1String("failed")) {
    const QString e = error();
    return e.isEmpty() ? QStringLiteral("The download did not finish.") : e;
  }
  if (s == QLatin1String("cancelled")) return QStringLiteral("Cancelled");
  if (s == QLatin1String("abandoned"))
    return QStringLiteral("The download stopped answering and was given up. Start it again.");
  // An unfamiliar state is shown as the server sent it.
  return s;
}

QStringList gstPhoneHeld(const GstPhoneDownloadStatus& status) {
  // Without a job the held months still count, joined with an empty list of outcomes.
  return gstPlanHeld(status.job ? status.job->outcomes() : QList<GstPhoneOutcome>(), status.heldMonths);
}

QList<GstPhoneOutcome> gstPhoneFailures(const GstPhoneDownloadStatus& status) {
  QList<GstPhoneOutcome> out;
  if (!status.job) return out;
  for (const auto& o : status.job->outcomes())
    if (o.cell == GstPhoneCell::failed) out.push_back(o);
  return out;
}

bool gstPhoneLastRunNeedsRetry(const GstPhoneDownloadStatus& status) {
  // A running job is never offered for retry, even when some of its outcomes have already failed.
  if (!status.job || status.job->active()) return false;
  const QString s = status.job->state();
  if (s == QLatin1String("failed") || s == QLatin1String("abandoned")) return true;
  // Looks at the outcomes themselves and not at the `failures` count in progress, which `plain()`
  // uses for its sentence. A finished run with one failed outcome gives true; a cancelled run
  // falls through to false.
  if (s == QLatin1String("done")) return !gstPhoneFailures(status).isEmpty();
  return false;
}
