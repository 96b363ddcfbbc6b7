/*
 * Sums the tax on credit and debit notes per supplier GSTIN, once for the books and once for the
 * portal, and turns each GSTIN into one result row. gstNoteReconcile filters the books through
 * gstBooksNotes, gathers both sides into maps, then picks a reading for each GSTIN and has
 * gstNoteSentence word it. gstNoteTotals runs afterwards on those finished rows. The reading texts
 * tie the three together, so a changed spelling has to change in all of them.
 */
#include "gst_recon/gst_note_reconciliation.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_money.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace notes {
double num(const Json& value) { return crMoney(value); }
QString money(double amount) { return gstRsMoney(amount); }
// A row that is no JSON object also gives 0, so a sum over mixed rows goes on.
double numAt(const Json& row, const char* key) {
  if (!row.is_object()) return 0;
  const auto it = row.find(std::string_view(key));
  return it == row.end() ? 0.0 : num(*it);
}
}  // namespace notes

namespace {

using notes::numAt;

// Running sums of one GSTIN on one side. The credit and debit split is filled from portal
// documents only; a default-made one stands for a side without notes.
struct NoteSide {
  qint64 count = 0;
  double tax = 0;
  QString name;
  qint64 creditNotes = 0, debitNotes = 0;
  double creditTax = 0, debitTax = 0;
};

Json noteTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& t : list) out.push_back(json::toStd(t));
  return out;
}

}  // namespace

// Only the length is tested, not the characters.
QString gstPanOf(const QString& gstin) { return gstin.size() == 15 ? gstin.mid(2, 10) : QString(); }

std::vector<Json> gstBooksNotes(const std::vector<Json>& books) {
  std::vector<Json> out;
  for (const Json& row : books) {
    const QString type = s(row, "voucher_type");
    if (type == QLatin1String("Credit Note") || type == QLatin1String("Debit Note")) out.push_back(row);
  }
  return out;
}

// `difference` is books less portal. `samePan` is worded only in the two one-sided readings.
QString gstNoteSentence(const QString& reading, const QString& name, const QStringList& samePan, double booksTax,
                        double portalTax, double difference) {
  using notes::money;
  const QString panNote =
      samePan.isEmpty() ? QString()
                        : QStringLiteral(" Note: the other side holds notes for what looks like the same supplier under ") +
                              samePan.join(QStringLiteral(", ")) +
                              QStringLiteral(" - check whether these are one party before treating this as a gap.");
  if (reading == QLatin1String("agreed"))
    return name + QStringLiteral(": credit and debit notes agree - books ") + money(booksTax) + QStringLiteral(", portal ") +
           money(portalTax) + u'.';
  if (reading == QLatin1String("portal only"))
    return name + QStringLiteral(": your supplier has filed notes worth ") + money(portalTax) +
           QStringLiteral(" and your books hold none. If those notes reverse credit, that credit may still be claimed in "
                          "your books.") +
           panNote;
  if (reading == QLatin1String("books only"))
    return name + QStringLiteral(": your books hold notes worth ") + money(booksTax) +
           QStringLiteral(" and your supplier has filed none. Ask the supplier to file, or check the entry.") + panNote;
  // Any other reading ends here. gstNoteReconcile does not arrive with a zero difference, since
  // that reads as agreed.
  return name + QStringLiteral(": notes do not agree - books ") + money(booksTax) + QStringLiteral(", portal ") +
         money(portalTax) + QStringLiteral(", difference ") + money(std::fabs(difference)) + u' ' +
         (difference > 0 ? QStringLiteral("more in your books") : QStringLiteral("more on the portal")) + u'.';
}

std::vector<Json> gstNoteReconcile(const std::vector<Json>& books, const std::vector<Json>& portal) {
  QMap<QString, NoteSide> bookSide, portalSide;
  for (const Json& row : gstBooksNotes(books)) {
    // Trimming and upper-casing let differently typed GSTINs meet in one entry. Rows without a
    // GSTIN gather under the empty key, which is dropped below.
    NoteSide& side = bookSide[s(row, "party_gstin").trimmed().toUpper()];
    side.tax += numAt(row, "cgst") + numAt(row, "sgst") + numAt(row, "igst");
    // The name comes from the GSTIN's first row alone, even when that one is blank.
    if (side.count++ == 0) side.name = s(row, "party_ledger_name").trimmed();
  }
  for (const Json& doc : portal) {
    NoteSide& side = portalSide[s(doc, "supplierGstin").trimmed().toUpper()];
    const double tax = numAt(doc, "totalTax");
    // Every portal document counts here whatever its type, so the caller passes notes only. One
    // that is neither CN nor DN is in the total but in neither split.
    side.tax += tax;
    if (side.count++ == 0) side.name = s(doc, "supplierName").trimmed();
    const QString type = s(doc, "docType").toUpper();
    if (type == QLatin1String("CN")) {
      side.creditTax += tax;
      ++side.creditNotes;
    } else if (type == QLatin1String("DN")) {
      side.debitTax += tax;
      ++side.debitNotes;
    }
  }
  QStringList gstins = bookSide.keys() + portalSide.keys();
  gstins.removeAll(QString());
  // std::unique drops only neighbouring repeats, so a GSTIN held by both sides needs the sort
  // first.
  std::sort(gstins.begin(), gstins.end());
  gstins.erase(std::unique(gstins.begin(), gstins.end()), gstins.end());

  std::vector<Json> rows;
  rows.reserve(size_t(gstins.size()));
  for (const QString& g : gstins) {
    // value() gives an empty side without inserting it. An entry added here would later show up as
    // a same-PAN GSTIN that holds no notes.
    const NoteSide b = bookSide.value(g);
    const NoteSide p = portalSide.value(g);
    const double booksTax = crMoney(b.tax);
    const double portalTax = crMoney(p.tax);
    const double difference = crMoney(booksTax - portalTax);
    // One percent of the larger side, kept between 0.05 and 2 rupees: 3.00 allows 0.05, 100.00
    // allows 1.00 and 1,000.00 allows 2.00.
    const double tolerance = std::clamp(std::max(std::fabs(booksTax), std::fabs(portalTax)) * 0.01, 0.05, 2.0);
    QString reading;
    // Tested before the counts, so a supplier with notes on one side only still reads agreed when
    // their tax is within tolerance.
    if (std::fabs(difference) <= tolerance)
      reading = QStringLiteral("agreed");
    else if (b.count > 0 && p.count > 0)
      reading = QStringLiteral("amounts differ");
    else if (b.count > 0)
      reading = QStringLiteral("books only");
    else
      reading = QStringLiteral("portal only");
    const QString supplier = !b.name.isEmpty() ? b.name : p.name;
    QStringList samePan;
    if (reading == QLatin1String("books only") || reading == QLatin1String("portal only")) {
      const QString pan = gstPanOf(g);
      const auto& other = reading == QLatin1String("books only") ? portalSide : bookSide;
      // Keys that are not 15 characters long all give an empty PAN and would otherwise match one
      // another.
      if (!pan.isEmpty())
        for (auto it = other.cbegin(); it != other.cend(); ++it)  // a QMap walks its keys in sorted order
          if (!it.key().isEmpty() && it.key() != g && gstPanOf(it.key()) == pan) samePan << it.key();
    }
    Json row = gstObject(14);
    gstAppend(row, "gstin", json::toStd(g));
    gstAppend(row, "supplier", json::toStd(supplier));
    gstAppend(row, "booksNotes", b.count);
    gstAppend(row, "booksTax", booksTax);
    gstAppend(row, "portalNotes", p.count);
    gstAppend(row, "portalTax", portalTax);
    gstAppend(row, "portalCreditNotes", p.creditNotes);
    gstAppend(row, "portalCreditNoteTax", crMoney(p.creditTax));
    gstAppend(row, "portalDebitNotes", p.debitNotes);
    gstAppend(row, "portalDebitNoteTax", crMoney(p.debitTax));
    gstAppend(row, "difference", difference);
    gstAppend(row, "reading", json::toStd(reading));
    gstAppend(row, "alsoUnder", noteTexts(samePan));
    // A supplier without a name is called by its GSTIN in the sentence, while the "supplier"
    // member stays empty.
    gstAppend(row, "sentence",
              json::toStd(gstNoteSentence(reading, supplier.isEmpty() ? g : supplier, samePan, booksTax, portalTax, difference)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Expects rows from gstNoteReconcile; a row with another reading adds to "suppliers" and the sums
// but to no reading's count.
Json gstNoteTotals(const std::vector<Json>& rows) {
  qint64 agreed = 0, booksOnly = 0, portalOnly = 0, differ = 0;
  double books = 0, portal = 0;
  for (const Json& row : rows) {
    const QString reading = s(row, "reading");
    if (reading == QLatin1String("agreed")) ++agreed;
    else if (reading == QLatin1String("books only")) ++booksOnly;
    else if (reading == QLatin1String("portal only")) ++portalOnly;
    else if (reading == QLatin1String("amounts differ")) ++differ;
    books += n(row, "booksTax");
    portal += n(row, "portalTax");
  }
  Json totals = gstObject(9);
  gstAppend(totals, "suppliers", qint64(rows.size()));
  gstAppend(totals, "agreed", agreed);
  gstAppend(totals, "books only", booksOnly);
  gstAppend(totals, "portal only", portalOnly);
  gstAppend(totals, "amounts differ", differ);
  gstAppend(totals, "booksTax", crMoney(books));
  gstAppend(totals, "portalTax", crMoney(portal));
  // Taken from the rounded totals, so it agrees with the two figures shown beside it.
  gstAppend(totals, "difference", crMoney(crMoney(books) - crMoney(portal)));
  gstAppend(totals, "toReview", booksOnly + portalOnly + differ);
  return totals;
}

}  // namespace gst_recon
