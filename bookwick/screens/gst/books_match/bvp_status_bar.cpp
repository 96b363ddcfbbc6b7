// The one-line status bar under the result.
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_bvp_logic.h"

// Builds both ends of the bar from the last run's fields: document counts on the left, run time
// and statement status on the right. A refused comparison still shows its time but drops the
// status.
GstBvpStatusBarView GstBooksMatchScreenState::statusBar() const {
  const bool refused = bvpRefused();
  GstBvpStatusBarView v;
  v.left = gstScopeLine(f_.booksCount, f_.portalCount, f_.skippedNoKey, f_.uncomparedByKind, refused);
  QStringList right;
  if (f_.ranAt) right << QStringLiteral("Run ") + stamp(*f_.ranAt);
  const QString status = gstStatementStatus(f_.statement ? &*f_.statement : nullptr);
  if (!status.isEmpty() && !refused) right << status;
  v.right = right.join(QStringLiteral(" · "));
  return v;
}

// Month names come from a fixed table, so the locale has no say: 6 March 2024, 00:15 gives
// 06-Mar-24 00:15.
QString GstBooksMatchScreenState::stamp(const QDateTime& at) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = at.date();
  const QTime t = at.time();
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(QLatin1String(months[d.month() - 1]))
      .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}
