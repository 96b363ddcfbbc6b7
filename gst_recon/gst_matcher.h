#pragma once
// The small pure functions every stage compares vouchers and portal documents with: canonical dates and
// day numbers, document-number keys and cores, the PAN inside a GSTIN, bank/cash ledger names and whether
// two party names agree. Keys made here are looked up by other stages, so results are exact to the
// character.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace gst_recon {

// Eight digits year-month-day, or "" when the text is no readable date.
QString gstYmd(const QString& text);
// Whole days from 1970-01-01 of an eight-character yyyymmdd text; none for any other length or
// non-numeric parts. Out-of-range months and days roll over as the calendar does.
std::optional<int> gstDayNumber(const QString& text);
QString normalizeDocNo(const QString& docNo);
QString normalizeDocKey(const QString& gstin, const QString& docNo);
// The same key written to `key`, whose storage is reused: a pass keying every document of a year makes no
// new text per document.
void gstNormaliseDocKey(const QString& gstin, const QString& docNo, QString& key);
QString gstStripTallyCounter(const QString& reference);
QSet<QString> gstNameWords(const QString& name);
// The same words once each, in the order the name holds them: a name has a few, and a set of its own
// costs a table allocation large enough to make the allocator sweep its freed small blocks on a large year.
QStringList gstNameWordList(const QString& name);
// Not symmetric: only the books name is tested for being a bank or cash ledger.
bool gstNamesAgree(const QString& portalName, const QString& booksName);
bool gstIsAccountLedger(const QString& ledgerName);
QString panOf(const QString& gstin);
std::optional<QString> numericCore(const QString& docNo);
std::optional<QString> plainCore(const QString& docNo);
std::optional<QString> shortCore(const QString& docNo);
bool gstDistinctiveDocNo(const QString& docNo);
// The three cores at once, from one search of the number (the matcher keys every candidate by them).
struct GstDocCores {
  std::optional<QString> numeric;
  std::optional<QString> plain;
  std::optional<QString> shortCore;
};
GstDocCores gstDocCores(const QString& docNo);
// normalizeDocNo (written to `norm`, whose storage is reused) and the three cores at once, the cores as parts
// of docNo itself, so keying many numbers makes no new texts.
struct GstDocKeyParts {
  QStringView numeric, plain, shortCore;
  bool hasNumeric = false, hasPlain = false, hasShort = false;
};
GstDocKeyParts gstDocKeyParts(const QString& docNo, QString& norm);
// Only the normalised number, for a reader that wants no cores.
void gstNormaliseDocNo(const QString& docNo, QString& norm);
bool gstTaxStandsInForValue(const QString& booksGstin, const QString& docKey, const QString& portalGstin,
                            double booksTax, double portalTax);

// Upper-cased, then everything but A-Z and 0-9 removed.
QString gstAlphanumericKey(const QString& text);
// Whether two ASCII texts give one gstAlphanumericKey, read side by side without making the keys; false
// (not known) when either text is not ASCII.
bool gstSameAsciiAlphanumericKey(QStringView a, QStringView b);
// Days from 1970-01-01 of a proleptic Gregorian date; month and day may be out of range and roll over.
qint64 gstDaysFromCivil(qint64 year, qint64 month, qint64 day);
// True when year, month and day name a real date.
bool gstIsRealDate(int year, int month, int day);

}  // namespace gst_recon
