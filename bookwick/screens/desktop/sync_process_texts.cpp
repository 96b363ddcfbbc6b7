/*
 * Turns a Tally status, sync log entries and a company's stored strings into the labels and
 * colours the page shows. Callers pass in the current time, so the same arguments give the same
 * wording about how long ago something happened. The rows built from a status also feed the header
 * pill, which counts the passes among them, and each row's `ok` is what picks its tone. An absent
 * `ok` means "not known" throughout and is kept apart from a failed check.
 */
#include "screens/desktop/sync_process_texts.h"

#include "kits/base/app_colors.h"
#include "services/tally_setup/tally_interaction_bot.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace sync_process {
namespace {

QColor rgb(QRgb v) { return QColor::fromRgb(v); }

// Tally accepts the connection but never answers, as when one of its screens waits for a key.
bool timedOut(const TallySetupStatus& s) { return s.portOpen && s.probeFailure == TallyProbeFailure::timedOut; }

// Hours 0 and 12 both leave a remainder of 0 and are written as 12: 00:05 gives "12:05 AM", 12:30
// gives "12:30 PM" and 13:05 gives "1:05 PM".
QString timePart(const QTime& t) {
  const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QString::number(h) + u':' + QString::number(t.minute()).rightJustified(2, u'0') +
         (t.hour() < 12 ? u" AM"_s : u" PM"_s);
}

}  // namespace

QList<TallyCheck> tallyConnectionRows(const std::optional<TallySetupStatus>& status, bool paused) {
  const QString waiting = paused ? u"Not checked during the sync"_s : u"Checking…"_s;
  // The port the check tried, which is the one the syncs use.
  const int port = status ? status->checkedPort : TallyInteractionBot::tallyPortAddress().port;
  const QString portTitle = u"Port "_s + QString::number(port);
  if (!status) {
    return {{std::nullopt, u"Tally is running"_s, waiting},
            {std::nullopt, portTitle, waiting},
            {std::nullopt, u"Data sharing"_s, waiting},
            {std::nullopt, u"Company loaded"_s, waiting}};
  }
  const TallySetupStatus& s = *status;
  QList<TallyCheck> rows;
  const QString title = s.windowTitle ? s.windowTitle->trimmed() : QString();
  rows.push_back({s.tallyRunning, u"Tally is running"_s,
                  s.tallyRunning ? (title.isEmpty() ? u"Running on this PC"_s : title) : u"Not running"_s});
  rows.push_back({s.portOpen, portTitle, s.portOpen ? u"Answering"_s : u"Not answering"_s});
  // A timeout with the port open says nothing about data sharing, so that row stays undecided
  // instead of turning red. Any other status that does not serve is a definite no.
  const bool serves = s.servesVelmora();
  if (serves)
    rows.push_back({true, u"Data sharing"_s, s.servingCaption()});
  else if (timedOut(s))
    rows.push_back({std::nullopt, u"Data sharing"_s, u"Not known until Tally replies"_s});
  else
    rows.push_back({false, u"Data sharing"_s, s.servingCaption()});
  QStringList names;
  for (const auto& c : s.loadedCompanies) names << c.name;
  QString loaded;
  if (!names.isEmpty())
    loaded = names.join(u", "_s);
  else if (timedOut(s))
    loaded = u"No reply. Press Esc in Tally"_s;
  else
    loaded = u"No company open in Tally"_s;
  // The tick comes from `companyLoaded` while the text comes from the list of names, so the two
  // are decided separately.
  rows.push_back({s.companyLoaded, u"Company loaded"_s, loaded});
  return rows;
}

Tint connectionPill(const QList<TallyCheck>& rows, bool hasStatus, bool paused, bool dark) {
  const QColor greyFill = rgb(dark ? 0xFF252535 : 0xFFF3F4F6);
  const QColor greyInk = rgb(dark ? 0xFF8A8A9A : 0xFF6B7280);
  if (paused) return {u"Checks paused"_s, QString(), greyFill, greyInk};
  if (!hasStatus) return {u"Checking…"_s, QString(), greyFill, greyInk};
  // An empty optional does not equal true, so an undecided row counts as not passed: three passes
  // and one unknown give "3 of 4 ready" in amber.
  qsizetype passed = 0;
  for (const auto& r : rows) passed += r.ok == true ? 1 : 0;
  if (passed == rows.size())
    return {u"All "_s + QString::number(rows.size()) + u" checks passed"_s, u"check"_s,
            rgb(dark ? 0xFF14532D : 0xFFDCFCE7), rgb(dark ? 0xFF86EFAC : 0xFF166534)};
  return {QString::number(passed) + u" of "_s + QString::number(rows.size()) + u" ready"_s, u"warning"_s,
          rgb(dark ? 0xFF78350F : 0xFFFEF3C7), rgb(dark ? 0xFFFCD34D : 0xFF92400E)};
}

CheckTone checkTone(std::optional<bool> ok, bool dark) {
  if (!ok) return {u"more"_s, rgb(dark ? 0xFF8A8A9A : 0xFF6B7280), rgb(dark ? 0xFF252535 : 0xFFF3F4F6)};
  if (!*ok) return {u"close"_s, rgb(0xFFEF4444), rgb(dark ? 0xFF4D1F1F : 0xFFFEF2F2)};
  return {u"check"_s, rgb(0xFF16A34A), AppColors::successBgSubtleFor(dark)};
}

QString lastCheckedLabel(const std::optional<TallySetupStatus>& status, const QDateTime& nowUtc) {
  if (!status || !status->observedAt || !status->observedAt->isValid()) return u"Checking…"_s;
  // A check stamped later than `nowUtc` is clamped to zero seconds and reads "just now". The
  // divisions drop remainders: 59 seconds is "just now", 60 is "1 min ago", 3599 is "59 min ago"
  // and 3600 is "1h ago". Days are not used, so 90000 seconds reads "25h ago".
  const qint64 seconds = std::max<qint64>(0, status->observedAt->secsTo(nowUtc));
  if (seconds < 60) return u"Checked just now"_s;
  if (seconds >= 3600) return u"Checked "_s + QString::number(seconds / 3600) + u"h ago"_s;
  return u"Checked "_s + QString::number(seconds / 60) + u" min ago"_s;
}

bool atLeast(double width, double from) { return !std::isfinite(width) || width >= from; }

QString whenText(const std::optional<QDateTime>& at, const QDateTime& now) {
  if (!at || !at->isValid()) return u"—"_s;
  const QDateTime local = at->toLocalTime();
  const QDateTime today = now.toLocalTime();
  const QString time = timePart(local.time());
  if (local.date() == today.date()) return u"Today, "_s + time;
  if (local.date() == today.addSecs(-86400).date()) return u"Yesterday, "_s + time;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // month() runs from 1 to 12 for a valid date, hence the minus one. The validity test at the top
  // matters here, because an invalid date has month 0.
  return QString::number(local.date().day()) + u' ' + QLatin1StringView(kMonths[local.date().month() - 1]) + u", "_s +
         time;
}

QString durationText(const std::optional<qint64>& seconds) {
  if (!seconds) return u"—"_s;
  // 59 gives "59s", 125 gives "2m 5s", and 3725 stays in minutes as "62m 5s".
  if (*seconds < 60) return QString::number(*seconds) + u's';
  return QString::number(*seconds / 60) + u"m "_s + QString::number(*seconds % 60) + u's';
}

bool entryFailed(const SyncLogEntry& entry) { return entry.status.toUpper() == u"FAILED"_s; }

Tint statusPill(const SyncLogEntry& entry, bool dark) {
  if (entry.status.toUpper() == u"OK"_s)
    return {u"OK"_s, QString(), AppColors::successBgFor(dark), AppColors::successFgFor(dark)};
  if (entryFailed(entry)) return {u"Failed"_s, QString(), AppColors::dangerBgFor(dark), AppColors::dangerFgFor(dark)};
  return {entry.status, QString(), AppColors::warningBgFor(dark), AppColors::warningFgFor(dark)};
}

// The division drops any remainder, which suits the chip values, where 60 is the only one that
// reaches an hour.
QString intervalChipLabel(int minutes) {
  if (minutes < 60) return QString::number(minutes) + u" min"_s;
  return QString::number(minutes / 60) + u" hour"_s;
}

// The first four characters are taken as the year, so both strings must begin with it:
// "2024-04-01" and "2025-03-31" give "Books 2024–2025".
QString periodLabel(const QString& startingFrom, const QString& endingAt) {
  if (startingFrom.size() < 4 || endingAt.size() < 4) return u"Selected"_s;
  return u"Books "_s + startingFrom.left(4) + u"–"_s + endingAt.left(4);
}

QString companyMeta(const QString& startingFrom, const QString& endingAt, const QString& gstin) {
  QStringList parts;
  // A period with only one end filled is left out here altogether, whereas booksPeriod keeps it
  // and puts a dash for the missing end.
  if (!startingFrom.isEmpty() && !endingAt.isEmpty()) parts << startingFrom + u" → "_s + endingAt;
  if (!gstin.isEmpty()) parts << gstin;
  return parts.isEmpty() ? u"Selected company"_s : parts.join(u"  ·  "_s);
}

QString booksPeriod(const QString& startingFrom, const QString& endingAt) {
  return (startingFrom.isEmpty() ? u"—"_s : startingFrom) + u" → "_s + (endingAt.isEmpty() ? u"—"_s : endingAt);
}

}  // namespace sync_process
