#pragma once
// The customer snapshot's words and figures, composed from a checked reply: tile money, the overdue tile,
// comparison lines, the receipts-not-counted caption, activity amounts, the payment habit, the share text and
// the call and WhatsApp links. Each reads through the section reader, so an unreadable figure raises its
// FormatError here, before anything is drawn.
#include "final/customer_snapshot/customer_snapshot_api.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace snapshot_texts {

using Num = std::optional<double>;

// "—" for none; exact below one rupee (above zero), else compact.
QString tileMoney(Num value);
// "As on " and the day written out.
QString asOn(const QString& toYmd);

// The overdue tile from receivables.overdue.
struct OverdueTile {
  QString label, caption;
  Num value;
  bool attention = false;
  bool opens = false;  // the section is available: a tap opens the follow-up list
};
OverdueTile overdueTile(const CustomerSnapshotSection& overdue, const QString& toYmd);

// The comparison block's lines (headline first) and its period text.
struct Comparison {
  bool available = false;
  QStringList lines;
  QString period;
};
Comparison comparison(const CustomerSnapshotSection& salesComparison);

// The receipts-not-counted caption, or none when nothing was left out.
std::optional<QString> notCountedCaption(const CustomerSnapshotSection& notCounted);
QString matchedKindWords(const QString& kind);
// The base alone, or the base, " · " and the caption.
QString receivedBasis(const QString& base, const CustomerSnapshotSection& receipts);

// An activity row's amount text from its debit and credit.
QString activityAmount(const CustomerSnapshotSection& row);

// The payment habit, decided once per build.
enum class HabitCase { Own, CompanyReference, NotEstablished };
struct Habit {
  HabitCase kind = HabitCase::NotEstablished;
  QString headline;  // strong line (own habit), else empty
  QStringList captions;
};
Habit paymentHabit(const CustomerSnapshotSection& habit);

// What an unavailable section says.
QString unavailableCaption(const CustomerSnapshotSection& section);

// The eight lines of the share text and download.
QString shareText(const CustomerSnapshotData& data, const QString& companyName, const QString& customerName);

// A contact action: the link to open, or that the user must give a number first.
struct ContactLink {
  bool asks = false;
  QUrl link;
};
// `kind` "call" or "whatsapp"; `typed` the number the dialog gave, when it asked.
ContactLink contactLink(const CustomerSnapshotSection& identity, const QString& kind,
                        const std::optional<QString>& typed = std::nullopt);
// Whether the number dialog takes the trimmed entry.
bool dialogAccepts(const QString& kind, const QString& entry);

}  // namespace snapshot_texts
