/*
 * Decides whether the books and portal sides of a year can be compared at all, before anything is
 * published from them. Voucher types from the census are followed up their parent links to a root
 * and sorted into kinds; the check then sets those kinds against the counts of vouchers, purchase
 * bills and portal documents. What it notices becomes a list of findings, in the order the checks
 * run. Only a finding of refusal severity makes refused() true; warnings and notes leave the run
 * standing.
 */
#include "gst_recon/gst_books_universe.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/tally_reserved_name.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace gst_recon {

namespace {

// Anything not in the table is unknown, and that answer matters: the universe check looks for
// renamed purchase types among the unknown ones only. Keys must be written in the form
// docDigitsAndLetters returns, or they are never found.
GstVoucherKind kindOf(const QString& canonicalRoot) {
  static const QHash<QString, GstVoucherKind> table = [] {
    QHash<QString, GstVoucherKind> t{{"PURCHASE", GstVoucherKind::purchase},     {"SALES", GstVoucherKind::sales},
                                     {"JOURNAL", GstVoucherKind::journal},       {"PAYMENT", GstVoucherKind::payment},
                                     {"CREDITNOTE", GstVoucherKind::creditNote}, {"DEBITNOTE", GstVoucherKind::debitNote}};
    // Listed so that these are recognised and left alone. A name dropped from here would turn
    // unknown, and could then be reported as a renamed type that holds bills.
    for (const char* k : {"RECEIPT", "CONTRA", "ATTENDANCE", "DELIVERYNOTE", "RECEIPTNOTE", "PURCHASEORDER",
                          "SALESORDER", "JOBWORKINORDER", "JOBWORKOUTORDER", "MATERIALIN", "MATERIALOUT",
                          "MEMORANDUM", "MEMO", "PHYSICALSTOCK", "REJECTIONSIN", "REJECTIONSOUT",
                          "REVERSINGJOURNAL", "STOCKJOURNAL", "PAYROLL"})
      t.insert(QString::fromLatin1(k), GstVoucherKind::otherStock);
    return t;
  }();
  return table.value(docDigitsAndLetters(canonicalRoot), GstVoucherKind::unknown);
}

// Walks parent links at most ten steps; a cycle stops at the first repeated name.
QString rootOf(const QString& name, const QHash<QString, QString>& parents) {
  QString current = name;
  QSet<QString> seen;
  int steps = 0;
  while (steps < 10) {
    // In a cycle the answer depends on the start: with A under B and B under A, A comes back as
    // its own root and B as its own.
    if (seen.contains(current)) break;
    seen.insert(current);
    // A parent with no census row of its own has no entry here, so the walk ends on that parent's
    // name.
    const QString parent = parents.value(current);
    if (parent.isEmpty() || parent == current) break;
    ++steps;
    // Stops one below Primary, because that name says nothing about the kind. A type "Local" under
    // "Purchase" under "Primary" gives "Purchase".
    if (parent.toUpper() == QLatin1String("PRIMARY")) break;
    current = parent;
  }
  return current;
}

QString quoted(const std::vector<const GstResolvedVoucherType*>& types, size_t limit = SIZE_MAX) {
  QStringList parts;
  for (size_t i = 0; i < types.size() && i < limit; ++i) parts << u'\'' + types[i]->name + u'\'';
  return parts.join(QStringLiteral(", "));
}

QStringList names(const std::vector<const GstResolvedVoucherType*>& types, size_t limit = SIZE_MAX) {
  QStringList out;
  for (size_t i = 0; i < types.size() && i < limit; ++i) out << types[i]->name;
  return out;
}

QString num(qint64 v) { return QString::number(v); }

}  // namespace

// An empty list of findings is not refused.
bool GstBooksUniverseCheck::refused() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const GstBooksFinding& f) { return f.severity == GstBooksSeverity::refusal; });
}

// Once primaryFor recognises the reserved name, the type's own name no longer counts: a type
// called "Purchase" under a root reserved for something else is not primary. The fallback names
// are trimmed but matched with their exact case, so "purchase" does not pass.
bool gstIsPrimaryVoucherType(const QString& voucherType, const QString& rootReserved) {
  if (const auto reserved = TallyReservedName::primaryFor(rootReserved))
    return *reserved == QLatin1String("Purchase");
  const QString t = voucherType.trimmed();
  return t == QLatin1String("Purchase") || t == QLatin1String("Exps Pur");
}

std::vector<GstResolvedVoucherType> gstResolveVoucherTypes(const std::vector<GstVoucherTypeCensusRow>& census) {
  // Both maps are filled from the whole census before any root is looked up, since a type may be
  // listed ahead of its parent. If a name repeats, the last row's parent and reserved name win,
  // yet each row still yields its own result.
  QHash<QString, QString> parents, reserved;
  for (const auto& row : census) {
    const QString name = row.name.trimmed();
    if (name.isEmpty()) continue;
    parents.insert(name, row.parent.trimmed());
    reserved.insert(name, row.reservedName.trimmed());
  }
  std::vector<GstResolvedVoucherType> out;
  for (const auto& row : census) {
    const QString name = row.name.trimmed();
    if (name.isEmpty()) continue;
    GstResolvedVoucherType t;
    t.name = name;
    t.root = rootOf(name, parents);
    // Read from the root's row, not the type's own, so a custom type takes its kind from the
    // ancestor it descends from.
    const QString rootReserved = reserved.value(t.root).trimmed();
    t.viaReservedName = !rootReserved.isEmpty();
    // The reserved name is preferred because it survives a rename: a root renamed "Bills In" but
    // reserved as "Purchase" is still a purchase.
    t.canonicalRoot = t.viaReservedName ? rootReserved : t.root;
    t.kind = kindOf(t.canonicalRoot);
    t.vouchers = row.vouchers;
    t.withInputGst = row.withInputGst;
    t.withSupplierGstin = row.withSupplierGstin;
    out.push_back(t);
  }
  return out;
}

// Counts distinct pairs of GSTIN and number, ignoring case and outer spaces. Rows with both blank
// can't be told apart, so each counts as one document: "27a"/"x1", "27A"/"X1 " and two blank rows
// make 3.
qint64 gstPortalDocumentCount(const std::vector<std::pair<QString, QString>>& gstinAndNumber) {
  QSet<QString> keys;
  qint64 empty = 0;
  for (const auto& [gstin, number] : gstinAndNumber) {
    const QString g = gstin.trimmed().toUpper(), n = number.trimmed().toUpper();
    if (g.isEmpty() && n.isEmpty()) {
      ++empty;
      continue;
    }
    keys.insert(g + u'|' + n);
  }
  return keys.size() + empty;
}

GstBooksUniverseCheck gstCheckBooksUniverse(qint64 booksVouchers, const std::vector<GstVoucherTypeCensusRow>& census,
                                            qint64 portalDocuments, qint64 purchaseBills) {
  const auto resolved = gstResolveVoucherTypes(census);
  const bool censusKnown = !resolved.empty();
  const bool anyReserved =
      std::any_of(resolved.begin(), resolved.end(), [](const auto& t) { return t.viaReservedName; });
  // These point into resolved, which is const and outlives them here; findings receive copies of
  // the names, never the pointers.
  std::vector<const GstResolvedVoucherType*> purchaseTypes, purchaseTypesInUse, billBearing;
  for (const auto& t : resolved) {
    if (t.kind == GstVoucherKind::purchase) {
      purchaseTypes.push_back(&t);
      if (t.vouchers > 0) purchaseTypesInUse.push_back(&t);
    }
    // Both counts must be above zero, so an unknown type without supplier GSTINs or without input
    // GST is not put forward as a renamed purchase type.
    if (t.kind == GstVoucherKind::unknown && t.withSupplierGstin > 0 && t.withInputGst > 0) billBearing.push_back(&t);
  }
  // Most vouchers first; equal counts keep census order.
  std::stable_sort(billBearing.begin(), billBearing.end(),
                   [](const auto* a, const auto* b) { return a->vouchers > b->vouchers; });

  const QString P = num(portalDocuments), B = num(purchaseBills), V = num(booksVouchers),
                T = num(qint64(resolved.size()));
  GstBooksUniverseCheck check;
  auto add = [&](GstBooksSignal s, GstBooksSeverity v, QString h, QString d, QStringList types = {}) {
    check.findings.push_back(GstBooksFinding{s, v, std::move(h), std::move(d), std::move(types)});
  };

  // Zero on both sides draws no refusal, here or in the two branches below.
  if (portalDocuments == 0 && purchaseBills > 0) {
    add(GstBooksSignal::portalEmpty, GstBooksSeverity::refusal,
        "No portal documents came back for this year, and your books hold " + B + " purchase bills for it.",
        "One side of the comparison is absent. Published as it stands, every one of those " + B +
            " bills would be reported as one your supplier never filed. Either the returns for this year have not "
            "been downloaded yet, or they are not filed yet \u2014 check the year selector and the GSTR-2A/2B "
            "download for these months.");
  }
  // Tested ahead of the missing purchase bills, since books without vouchers would normally fail
  // that test as well; the else keeps it to one refusal with the more basic cause.
  if (portalDocuments >= 1 && booksVouchers == 0) {
    add(GstBooksSignal::booksEmpty, GstBooksSeverity::refusal,
        "No Tally vouchers came back for this year, and the portal holds " + P + " invoices for it.",
        "One side of the comparison is absent. Published as it stands, every one of those " + P +
            " invoices would be reported as a bill you never recorded. Check that the year falls inside this "
            "company's book period and that its vouchers have been synced.");
  } else if (portalDocuments >= 1 && purchaseBills == 0) {
    // The explanation narrows with what the census shows: no census, purchase types in use,
    // purchase types without vouchers, or no purchase type at all.
    QString first;
    if (!censusKnown) {
      first = QStringLiteral(
          "This company's voucher types have not been synced, so the screen cannot tell whether those bills are "
          "missing from your books or recorded under a voucher type it does not read. Sync the company and run "
          "this again.");
    } else if (!purchaseTypesInUse.empty()) {
      first = "Tally does hold a purchase voucher type here (" + quoted(purchaseTypesInUse) +
              "), and none of its vouchers reached this comparison \u2014 so the two sides disagree about what a "
              "purchase voucher is, not about what you recorded.";
    } else if (!purchaseTypes.empty()) {
      first = "Tally holds a purchase voucher type here (" + quoted(purchaseTypes) +
              ") with no vouchers at all in this period. Either this year has no purchase bills recorded, or they "
              "are recorded under a voucher type this comparison does not read.";
    } else {
      first = "Not one of this company's " + T +
              " voucher types descends from Tally's Purchase type. Every Tally company has one and it cannot be "
              "deleted, so it has been renamed" +
              (billBearing.empty() ? QString()
                                   : " \u2014 most likely to " + quoted(billBearing, 3) +
                                         ", which carries supplier GSTINs and input GST") +
              ".";
    }
    add(GstBooksSignal::noPurchaseVouchers, GstBooksSeverity::refusal,
        "Your books came back with " + V + " vouchers and not one purchase bill among them, against " + P +
            " invoices on the portal.",
        first + " Nothing is published from this run: with no bills to pair against, all " + P +
            " portal invoices would be reported as bills you never recorded, and that is the one output this tool "
            "must never produce.",
        names(purchaseTypes) + names(billBearing, 3));
  }
  // Needs no portal documents, so it can stand alone or follow the refusal above. An empty census
  // is excluded because it proves nothing about the type tree.
  if (censusKnown && purchaseTypes.empty()) {
    add(GstBooksSignal::noPurchaseVoucherType, GstBooksSeverity::warning,
        "None of this company's " + T + " voucher types descends from Tally's Purchase type.",
        QStringLiteral("Tally ships a Purchase voucher type in every company and it cannot be deleted, so a tree "
                       "with none means it has been renamed and the rename is not being followed. Any bill this "
                       "comparison did find was kept by matching an English name, which the next rename will "
                       "break."),
        names(billBearing, 3));
  }
  if (!billBearing.empty() && !purchaseTypes.empty()) {
    // The headline quotes the type with the most vouchers; the finding still lists them all.
    const auto* f = billBearing.front();
    add(GstBooksSignal::unrecognisedBillBearingType, GstBooksSeverity::warning,
        "Voucher type '" + f->name + "' is not read by this comparison, and " + num(f->withSupplierGstin) +
            " of its " + num(f->vouchers) + " vouchers carry a supplier GSTIN with input GST.",
        "Its type tree ends at '" + f->canonicalRoot +
            "', which is not one of Tally's own voucher types \u2014 so it is a renamed one. Bills booked under it "
            "are invisible here, and their portal invoices will read as never recorded.",
        names(billBearing));
  }
  // Strict: exactly half is not thin. Compared in integers (2x < y) so no rounding can tip it.
  if (purchaseBills > 0 && portalDocuments >= 1 && 2 * portalDocuments < purchaseBills) {
    // With 40 documents against 100 bills, 80 < 100 and this is added; with 50 it is not.
    add(GstBooksSignal::thinPortalAgainstBooks, GstBooksSeverity::warning,
        "The portal holds " + P + " documents for this year against " + B + " purchase bills in your books.",
        "Under " + num(50) +
            "% of what the books hold. Either some months of GSTR-2A/2B have not been downloaded, or those returns "
            "are not filed yet \u2014 a return is only generated around the 14th of the following month. Bills "
            "from the months the portal is missing will read as bills your supplier never reported. This screen "
            "cannot tell those apart, so it states both and asserts neither.");
  }
  // The same test with the sides swapped. For positive counts the two can't both hold, and zero
  // bills were already handled by the refusals above.
  if (portalDocuments >= 1 && purchaseBills > 0 && 2 * purchaseBills < portalDocuments) {
    add(GstBooksSignal::thinAgainstPortal, GstBooksSeverity::warning,
        "Your books hold " + B + " purchase bills for this year against " + P + " invoices on the portal.",
        "Under " + num(50) +
            "% of what your suppliers filed. Either part of the year is not recorded yet, or a voucher type that "
            "holds bills is not being read here. This screen cannot tell those apart, so it states both and "
            "asserts neither.");
  }
  // A single type resolved through a reserved name is enough to leave this note out.
  if (censusKnown && !anyReserved) {
    add(GstBooksSignal::classifiedByNameOnly, GstBooksSeverity::note,
        QStringLiteral("Purchase vouchers were identified by voucher-type name, not by Tally's own reserved name."),
        QStringLiteral("The sync does not ask Tally for RESERVEDNAME, so it is empty for every voucher type. "
                       "Renaming a voucher type in Tally can therefore change what this comparison reads. The "
                       "refusal above covers the total case; a partial one is only visible as a warning."));
  }
  return check;
}

}  // namespace gst_recon
