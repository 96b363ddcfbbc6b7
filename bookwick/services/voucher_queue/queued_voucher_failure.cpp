/*
 * Matches an error text against known phrases to choose a plain sentence, and trims such a text to
 * a line fit for display. Neither function keeps state, and an unmatched or empty error gets the
 * general sentence.
 */
#include "services/voucher_queue/queued_voucher_failure.h"

namespace voucher_queue {

QString queuedVoucherFailureText(const QString& error) {
  // Lower-cased once so the tests ignore case. The first match wins: "Company not found" gets the
  // company sentence, not the missing-ledger one.
  const QString e = error.toLower();
  if (e.contains(QLatin1String("could not be made in tally")))
    return QStringLiteral("A new ledger or stock item for this voucher could not be made in Tally. Open New masters to see why.");
  if (e.contains(QLatin1String("voucher number cannot be left blank")))
    return QStringLiteral(
        "Tally needs a voucher number for this voucher type, and none was given. Enter the voucher again with its number.");
  // Tally's "Could not set 'SVCurrentCompany'" and the inbox's own company checks.
  if (e.contains(QLatin1String("company")))
    return QStringLiteral("This company isn\u2019t open in Tally or hasn\u2019t been synced. Open it in Tally, sync, then try again.");
  if (e.contains(QLatin1String("not found")) || e.contains(QLatin1String("does not exist")))
    return QStringLiteral("A ledger, item or voucher type on this voucher isn\u2019t in Tally. Sync the company, then try again.");
  return QStringLiteral("Tally didn\u2019t accept this voucher. Check its details and try again.");
}

QString queuedVoucherTallyLine(const QString& error) {
  QString line = error.trimmed();
  if (line.size() <= kTallyLineLimit) return line;
  // One place is kept for the ellipsis: 301 characters become 299 plus it, 300 in all.
  qsizetype cut = kTallyLineLimit - 1;
  if (line.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
  return line.left(cut).trimmed() + QChar(u'\u2026');
}

}  // namespace voucher_queue
