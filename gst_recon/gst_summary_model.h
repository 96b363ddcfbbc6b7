#pragma once
// The year's month table (tax and documents on each side, April first) and the documents the comparison
// leaves out, one line per document type with the way it moves the credit.
#include "gst_recon/gst_books_rules.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

namespace gst_recon {

struct GstMonthSummary {
  QString yyyymm;
  double booksTax = 0;
  double portalTax = 0;
  qint64 booksDocs = 0;
  qint64 portalDocs = 0;
  bool unsynced = false;

  // "Apr 2024"; a key that is not six characters, or whose month is not 1 to 12, comes back unchanged.
  QString label() const;
  bool operator==(const GstMonthSummary&) const = default;
};

enum class GstMonthState { agree, gap, unsynced };

struct GstUncomparedKindRow {
  QString label;
  QString effect;
  qint64 count = 0;
  double tax = 0;
  bool known = false;
};

// Exactly twelve months from April of `firstYear`; a key missing from a map reads 0.
std::vector<GstMonthSummary> gstMonthSummaries(const QHash<QString, qint64>& booksDocs,
                                               const QHash<QString, double>& booksTax, int firstYear,
                                               const QHash<QString, qint64>& portalDocs,
                                               const QHash<QString, double>& portalTax,
                                               const QSet<QString>& unsyncedMonths);
GstMonthState gstMonthState(const GstMonthSummary& month);
// Types with documents: credit notes, debit notes and bills of entry first, then the others by code units.
std::vector<GstUncomparedKindRow> gstUncomparedRows(const QMap<QString, GstUncomparedCount>& byDocType);

// The month name and year of a text whose characters after the fourth read as 1 to 12; else the text.
QString gstMonthKeyLabel(const QString& key);

}  // namespace gst_recon
