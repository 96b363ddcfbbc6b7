#pragma once
// Credit and debit notes in the books against the notes suppliers filed, supplier GSTIN by supplier GSTIN:
// agreed, amounts differ, or on one side only, each with a sentence, and their totals.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gst_recon {

// Books rows whose "voucher_type" is exactly "Credit Note" or "Debit Note".
std::vector<Json> gstBooksNotes(const std::vector<Json>& books);
// One row per GSTIN of either side, sorted by GSTIN; keys gstin, supplier, booksNotes, booksTax, portalNotes,
// portalTax, portalCreditNotes, portalCreditNoteTax, portalDebitNotes, portalDebitNoteTax, difference,
// reading, alsoUnder, sentence, in that order.
std::vector<Json> gstNoteReconcile(const std::vector<Json>& books, const std::vector<Json>& portal);
// suppliers, agreed, books only, portal only, amounts differ, booksTax, portalTax, difference, toReview.
Json gstNoteTotals(const std::vector<Json>& rows);
QString gstNoteSentence(const QString& reading, const QString& name, const QStringList& samePan, double booksTax,
                        double portalTax, double difference);
// Characters 3 to 12 of a 15-character GSTIN; "" for any other length.
QString gstPanOf(const QString& gstin);

// The notes' number and money readings, reachable for tests.
namespace notes {
double num(const Json& value);  // a number or numeric text, rounded to the paisa half to even; else 0
double numAt(const Json& row, const char* key);  // num of a member; 0 when absent
QString money(double amount);   // "Rs 12,34,567.50", "Rs -20.00"
}  // namespace notes

}  // namespace gst_recon
