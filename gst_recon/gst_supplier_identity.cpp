/*
 * Finds suppliers whose identity is split or malformed and describes each case in a sentence with
 * the tax involved. One pass over the portal documents gathers tax, a name and the GSTINs of each
 * PAN; one pass over the books gathers tax and the links between GSTINs and ledgers in both
 * directions. Each set with enough members then becomes a row, kind by kind. The totals function
 * works on those finished rows and recognises them by their kind text alone.
 */
#include "gst_recon/gst_supplier_identity.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_note_reconciliation.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {

// These texts are both the "kind" value of a row and the keys of the totals, so they have to stay
// distinct, and rewording one changes both outputs.
const char* const kPan = "one PAN, several registrations";
const char* const kGstinLedgers = "one GSTIN, several ledgers in Tally";
const char* const kLedgerGstins = "one Tally ledger, several GSTINs";
const char* const kShort = "GSTIN is not 15 characters";

using notes::numAt;

// A QSet has no fixed iteration order; sorting keeps the sentences repeatable and makes
// members.first() a stable choice of supplier name.
QStringList sortedMembers(const QSet<QString>& set) {
  QStringList out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

// The keys whose set holds at least `least` members, in sorted order.
QStringList keysWith(const QHash<QString, QSet<QString>>& sets, qsizetype least) {
  QStringList out;
  for (auto it = sets.cbegin(); it != sets.cend(); ++it)
    if (it->size() >= least) out << it.key();
  std::sort(out.begin(), out.end());
  return out;
}

Json identityRow(const char* kind, const QString& key, const QStringList& members, const QString& supplier, double tax,
                 const QString& sentence) {
  Json members_ = Json::array();
  for (const QString& m : members) members_.push_back(json::toStd(m));
  Json row = gstObject(6);
  gstAppend(row, "kind", kind);
  gstAppend(row, "key", json::toStd(key));
  gstAppend(row, "members", std::move(members_));
  gstAppend(row, "supplier", json::toStd(supplier));
  gstAppend(row, "tax", tax);
  gstAppend(row, "sentence", json::toStd(sentence));
  return row;
}

}  // namespace

std::vector<Json> gstIdentityMap(const std::vector<Json>& books, const std::vector<Json>& portal) {
  QHash<QString, double> portalTax;
  QHash<QString, QString> portalName;
  QHash<QString, QSet<QString>> gstinsOfPan;
  for (size_t i = 0; i < portal.size(); ++i) {
    gstPrefetchObjectsAhead(portal, i);
    const Json& doc = portal[i];
    const QString g = s(doc, "supplierGstin").trimmed().toUpper();
    if (g.isEmpty()) continue;
    portalTax[g] += numAt(doc, "totalTax");
    // The first document of a GSTIN settles its name, even when that name is blank; later
    // documents do not replace it.
    if (!portalName.contains(g)) portalName.insert(g, s(doc, "supplierName").trimmed());
    // Other lengths still add to portalTax but stay out of the PAN groups, since a PAN cut from a
    // malformed GSTIN could join unrelated taxpayers.
    if (g.size() == 15) gstinsOfPan[gstPanOf(g)].insert(g);
  }

  QHash<QString, double> booksTax, ledgerTax;
  QHash<QString, QSet<QString>> ledgersOfGstin, gstinsOfLedger, shortOfLedger;
  for (size_t i = 0; i < books.size(); ++i) {
    gstPrefetchObjectsAhead(books, i);
    const Json& row = books[i];
    const QString g = s(row, "party_gstin").trimmed().toUpper();
    const QString ledger = s(row, "party_ledger_name").trimmed();
    // A link needs both ends, so a row lacking either the GSTIN or the ledger name adds neither
    // tax nor members.
    if (g.isEmpty() || ledger.isEmpty()) continue;
    const double t = numAt(row, "cgst") + numAt(row, "sgst") + numAt(row, "igst");
    // Longer texts land here as well as shorter ones, and whatever their tax. ledgerTax is shared
    // with the other branch: a ledger with 100 under a malformed GSTIN and 200 under a full one
    // shows 300 in its row.
    if (g.size() != 15) {
      shortOfLedger[ledger].insert(g);
      ledgerTax[ledger] += t;
    } else if (t > 0) {
      // Only rows with positive tax link a full GSTIN to a ledger, so a second ledger seen only on
      // untaxed rows does not make the GSTIN count as split.
      booksTax[g] += t;
      ledgerTax[ledger] += t;
      ledgersOfGstin[g].insert(ledger);
      gstinsOfLedger[ledger].insert(g);
    }
  }

  std::vector<Json> rows;
  const QString listSeparator = QStringLiteral(", ");
  for (const QString& pan : keysWith(gstinsOfPan, 2)) {
    const QStringList members = sortedMembers(gstinsOfPan[pan]);
    double tax = 0;
    // The amount is portal tax alone: registrations with 1000 and 500 give 1500, shown under the
    // portal name of the GSTIN that sorts first.
    for (const QString& m : members) tax += portalTax.value(m);
    rows.push_back(identityRow(kPan, pan, members, portalName.value(members.first()), crMoney(tax),
                               QStringLiteral("PAN ") + pan + QStringLiteral(" files under ") +
                                   QString::number(members.size()) + QStringLiteral(" registrations: ") +
                                   members.join(listSeparator) +
                                   QStringLiteral(". This is one taxpayer in several states, not several suppliers - a "
                                                  "total for 'this supplier' has to add all of them.")));
  }
  for (const QString& g : keysWith(ledgersOfGstin, 2)) {
    const QStringList members = sortedMembers(ledgersOfGstin[g]);
    // A GSTIN the portal never mentions takes the ledger name that sorts first; one it does
    // mention keeps the portal name, blank or not.
    const QString supplier = portalName.contains(g) ? portalName.value(g) : members.first();
    rows.push_back(identityRow(kGstinLedgers, g, members, supplier, crMoney(booksTax.value(g)),
                               QStringLiteral("GSTIN ") + g + QStringLiteral(" is typed on ") +
                                   QString::number(members.size()) + QStringLiteral(" different Tally ledgers: ") +
                                   members.join(listSeparator) +
                                   QStringLiteral(". One taxpayer, several accounts - the reconciliation still matches, "
                                                  "but this supplier's balance and ageing are split across them.")));
  }
  for (const QString& ledger : keysWith(gstinsOfLedger, 2)) {
    const QStringList members = sortedMembers(gstinsOfLedger[ledger]);
    rows.push_back(identityRow(kLedgerGstins, ledger, members, ledger, crMoney(ledgerTax.value(ledger)),
                               QStringLiteral("The ledger ") + ledger + QStringLiteral(" carries ") +
                                   QString::number(members.size()) + QStringLiteral(" different GSTINs: ") +
                                   members.join(listSeparator) +
                                   QStringLiteral(". At least one of them is wrong, and a voucher carrying the wrong one "
                                                  "cannot match what the supplier filed.")));
  }
  // One malformed GSTIN is enough here, where the other kinds need two members. The same ledger
  // can also have a row of the previous kind, as the two sets are filled separately.
  for (const QString& ledger : keysWith(shortOfLedger, 1)) {
    const QStringList members = sortedMembers(shortOfLedger[ledger]);
    rows.push_back(identityRow(kShort, ledger, members, ledger, crMoney(ledgerTax.value(ledger)),
                               QStringLiteral("The ledger ") + ledger + QStringLiteral(" carries ") +
                                   members.join(listSeparator) +
                                   QStringLiteral(", which is not a 15-character GSTIN. It is reported as unreadable "
                                                  "rather than grouped with anything: a shortened GSTIN yields a PAN that "
                                                  "is not this taxpayer's and could collide with a real one.")));
  }
  return rows;
}

Json gstIdentityTotals(const std::vector<Json>& rows) {
  QMap<QString, qint64> counts;
  for (const Json& row : rows) ++counts[s(row, "kind")];
  Json totals = gstObject(6);
  // A kind without rows reads 0 from value(), so all four keys are written even for an empty list.
  for (const char* kind : {kPan, kGstinLedgers, kLedgerGstins, kShort}) gstAppend(totals, kind, counts.value(kind));
  gstAppend(totals, "rows", qint64(rows.size()));
  // Several registrations under one PAN are normal for a taxpayer, so they count in "rows" only:
  // counts of 2, 1, 0 and 3 give 6 rows and 4 defects.
  gstAppend(totals, "defects", counts.value(kGstinLedgers) + counts.value(kLedgerGstins) + counts.value(kShort));
  return totals;
}

}  // namespace gst_recon
