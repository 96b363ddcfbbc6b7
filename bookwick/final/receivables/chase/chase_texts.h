#pragma once
// The chase list's words and decisions over one customer row (and its bills) of the collection priority
// answer: the tolerant readers every chase view shares, the five buckets with their colours, where a bill
// falls, the cue under a customer's name, the row notes, the preview bar, a bill's title, facts and reason,
// and the counting sheet's source. All are pure functions of the maps the reply gave: none reads the clock,
// none throws on a missing or odd value.
#include "core/json.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace chase {

// ---- Readers ----
// The member of a map, or null for a missing key or a value that is no map.
const Json& at(const Json& map, const char* key);
Json asMap(const Json& v);                  // a map, else an empty map
std::vector<Json> asMaps(const Json& v);    // a list's elements as maps (an element not a map: empty)
std::int64_t asInt(const Json& v);          // a number rounded; anything else 0
std::optional<std::int64_t> nullableInt(const Json& v);
std::optional<double> money(const Json& v);  // a finite number; anything else none
QString shortMoney(std::optional<double> amount);  // exact below 1,000, compact from there; "—" for none
QString niceName(const Json& v);            // white space runs made one blank, trimmed
QString text(const Json& v);                // the text form; empty for null
QString trimmed(const Json& map, const char* key);
bool isTrue(const Json& map, const char* key);
// The exact amount stands under a short one only when the two differ.
QString exactUnder(std::optional<double> amount);

// ---- Buckets ----
enum class Bucket { overdue, dueNow, notDue, unknown, paidOut };
inline constexpr Bucket kBuckets[] = {Bucket::overdue, Bucket::dueNow, Bucket::notDue, Bucket::unknown, Bucket::paidOut};
QString bucketName(Bucket b);   // "overdue", "dueNow", ...
std::optional<Bucket> bucketNamed(const QString& name);
QString bucketLabel(Bucket b);  // "Overdue", "Due now", "Not due", "Timing unknown", "Paid out"
QString bucketTitle(Bucket b);  // the detail's section title
QString bandLabel(const QString& band);  // "overdue" -> "Overdue", ...
// ARGB. Unknown and paid out take the report theme's muted colour.
quint32 bandColour(bool dark, Bucket b);
quint32 mutedColour(bool dark);
inline constexpr quint32 kNeutralGrey = 0xFF4B5563;
quint32 bucketColour(bool dark, const Json& row, Bucket b);
inline quint32 lateColour(bool dark) { return bandColour(dark, Bucket::overdue); }
// The views' colour names: a bucket's name, "neutral" (the grey of tails-only overdue money and of paid
// out) or "muted"; toneColour gives the colour in either theme.
QString bucketTone(const Json& row, Bucket b);
quint32 toneColour(const QString& tone, bool dark);

bool billInBucket(const Json& bill, Bucket b);
bool hasLiveBill(const Json& row, Bucket b);
std::vector<Bucket> availableBuckets(const Json& row);
Bucket openingBucket(const Json& row);
bool termsRung(const Json& bill);
bool ownHabit(const Json& row);

// ---- Days and dates ----
QString days(std::int64_t n);  // "1 day", "12 days", "1 yr", "1 yr 2 mo"
std::optional<QDate> ymdUtc(const QString& text);  // eight digits, parts rolling over
QString shortDate(const Json& v);  // "5 Apr 2024"; empty unless eight digits
QString shortDateText(const QString& v);
std::int64_t daysBetween(const QDate& from, const QDate& to);
QString fullDate(const QString& ymd);  // "5 April 2025"; "—" for empty

QString bucketCaption(Bucket b, const std::vector<Json>& bills);
struct BasisLine {
  QString text;    // the whole line, plain
  QString figure;  // the habit figure inside it (weight 600), empty without a habit sentence
  QString html;    // the line as rich text, the figure bold, every part escaped
};
std::optional<BasisLine> basisLine(const Json& row);

// ---- Row cues ----
std::optional<Json> leadBill(const Json& row, Bucket b);
QString clockLine(const Json& bill);
QString clockDate(const Json& bill);
QString habitWords(const Json& row, bool alone = true, bool capital = false);
QString rowCue(const Json& row, Bucket b);
std::optional<bool> cueFromTally(const Json& row, Bucket b);
std::optional<double> bucketAmount(const Json& row, Bucket b);

// ---- Row texts ----
std::optional<QString> rankFigure(const Json& row, const QString& order);
QString smallCue(const Json& row);
QStringList rowNotes(const Json& row);
QString shortNote(const Json& row);

// ---- Call-today notes ----
QString andList(const QStringList& names);
QString paymentNote(const Json& row, const QString& booksStart, const QString& asOn);
std::optional<QString> journalNote(const Json& row);
std::optional<QString> saleNote(const Json& row);

// ---- Preview rows ----
bool hasDashboardSplit(const Json& row);
struct BarPart {
  Bucket bucket;
  double amount;
  quint32 colour;
};
std::vector<BarPart> barParts(bool dark, const Json& row);
QString barLabel(const std::vector<BarPart>& parts);
// Widths of the parts drawn against the total balance, gaps of 2 between them; each held inside the bar.
std::vector<double> barWidths(const std::vector<BarPart>& parts, double total, double width);

// ---- Bill rows ----
struct BillFace {
  QString title, subtitle, facts;
  bool openingNoDates = false;
};
BillFace billFace(const Json& bill, const QString& companyGuid);
struct BillReason {
  QString lead;     // with its " · "
  QString timing;   // "today", "in 12 days", "40 days late", ...
  bool late = false;  // the timing in the danger colour at weight 600
  QString text() const { return lead + timing; }
};
std::optional<BillReason> billReason(const Json& bill, const QString& asOn, bool openingNoDates);
QString old(std::int64_t n);
QString entryKey(const Json& bill);

// ---- Counting sheet ----
QString countingSource(const Json& row);  // "Tally and estimate", "Tally", "estimate" or empty

}  // namespace chase
