#pragma once
// The debtors ageing screen's words, made from the checked reply: dates, counts, the as-on and basis lines,
// a bill's label, due and age lines, and what a customer owes in words.
#include "core/json.h"
#include "kits/qb/ageing_cells.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace ageing_texts {

// "5 Apr 2025"; "Not recorded" for none.
QString date(const QString& ymd);
// "1 bill", "3 bills"; for "On Account" customers.
QString countLabel(const QString& band, qint64 count);
// "As on 31 Mar 2026 · including GST".
QString scopeLine(const QString& toYmd);
QString matching(const QString& method);
QString basisName(const QString& clock);
// "From payment due date · Oldest bills first".
QString basisLine(const QString& clock, const QString& method);

// A bill row's reference, or "Voucher <number>", or "Bill reference not recorded".
QString billLabel(const Json& row);
QString dueLabel(const Json& row);
QString billAgeLabel(const Json& row, const QString& clock);
// "₹250.00 he owes", "₹250.00 in his favour", "nil" (within 0.004 of zero).
QString owesWords(double amount);

// The lines under a debtor in both debtor tables: money paid to him (unless his band line shows it already)
// and credits not yet matched to his bills.
QStringList ageingRowNotes(const Json& row, bool paidOutShown = false);
// The column table's cells, shared with the creditors' table.
using ageing_cells::ageingNilLedgerGuids;
using ageing_cells::cellText;
using ageing_cells::hasEntries;
// The pencil card's colour of a band by its place among the ordinary bands (empty ones count too): green,
// yellow, orange, deep orange, then red; "muted" for "Date not recorded" and "On Account".
QString pencilBandColour(const QString& band, const QStringList& ordinary);

// The On Account words: what kept-apart entries are called, an entry's kind, the oldest unpaid entry and what
// counted older ones as paid.
QString keptApartNoun(const QString& kind, qint64 count);
QString keptApartHeading(const QString& kind);
QString keptApartKind(const QString& kind);
QString entryKind(const Json& entry);
QString oldestLine(const Json& row);  // empty: none
QString paidByLine(const Json& row);  // empty: none
// A whole-number count, else 0.
qint64 count(const Json& v);

// "-" before the rupee text of a negative amount.
QString signedMoney(double amount);
// A pair Tally shows and Velmora leaves out: its heading ("Cheque on receipt 7 bounced · ₹500.00") and story.
QString pairHeading(const Json& pair);
QString pairStory(const QString& kind);

// One line of an entries sheet: a heading (title over the customer), a pair heading, a story, an entry (a tap
// hands back its voucher, when it has one), a divider or a plain line.
struct SheetLine {
  enum Kind { Heading, Pair, Story, Entry, Divider, Line };
  QString key;
  Kind kind = Line;
  QString title, subtitle, value, voucher;
  bool operator==(const SheetLine&) const = default;
};
// "Why Tally may read differently": the row's `tally_difference`, pair by pair, then both On Account figures.
std::vector<SheetLine> tallyDifferenceLines(const Json& row);
// "What makes up On Account": the row's entries with what is left of each, then the kept-apart ones.
std::vector<SheetLine> onAccountEntryLines(const Json& row);

}  // namespace ageing_texts
