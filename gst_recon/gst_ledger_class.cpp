/*
 * Decides whether a ledger holds GST input tax, under which head, and how firmly that is known.
 * Objections are first gathered from the ledger's name and group. The tax type and duty head
 * stated by Tally are then tried, and the name is read only when they settle nothing. An objection
 * turns a head found either way into a conflict, while its absence lets the head stand. The
 * patterns are compiled once and shared, and most of them expect text already in lower case.
 */
#include "gst_recon/gst_ledger_class.h"

#include <QRegularExpression>
#include <QStringList>

namespace gst_recon {

namespace {
// Case is ignored only on request, so a pattern built without anyCase finds nothing in upper-case
// text and its caller must lower the text first.
QRegularExpression pattern(const char* p, bool anyCase = false) {
  QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
  if (anyCase) options |= QRegularExpression::CaseInsensitiveOption;
  QRegularExpression re(QString::fromLatin1(p), options);
  re.optimize();
  return re;
}

// Whitespace runs made one space and lower-cased, without trimming.
QString flatten(const QString& t) {
  // A leading or trailing run still leaves one space, so a caller comparing whole names has to
  // trim first. "Duties  &  Taxes" becomes "duties & taxes".
  QString out;
  out.reserve(t.size());
  bool inRun = false;
  for (QChar c : t) {
    if (c.isSpace()) {
      if (!inRun) out += u' ';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  return out.toLower();
}

// The names are written flat already (single blanks), so only their case is folded.
bool flatIsOneOf(const QString& g, std::initializer_list<const char*> names) {
  const QString f = flatten(g);
  for (const char* n : names)
    if (f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

const QString kNotGst = QStringLiteral("Not a GST input tax ledger.");
// Opens with the full stop that ends the joined reasons, so a reason must not bring its own.
const QString kUntil = QStringLiteral(". Not counted as input tax until somebody says which it is.");
}  // namespace

// Needs lower-case text. The explicit boundary classes let an underscore separate words, which \b
// would not: "tds_cgst" matches, "outds" does not.
const QRegularExpression& gstDeductionAtSource() {
  static const QRegularExpression re = pattern("(^|[^a-z0-9])t[dc]s($|[^a-z0-9])");
  return re;
}
const QRegularExpression& gstCashLedger() {
  static const QRegularExpression re = pattern("cash\\s*ledger");
  return re;
}
// Only "provision" is held to whole words, so "provisional" passes, while "penal" also catches
// "penalty".
const QRegularExpression& gstCostNotCredit() {
  static const QRegularExpression re = pattern("interest|penal|late\\s*fee|\\bprovision\\b");
  return re;
}
const QRegularExpression& gstToken() {
  static const QRegularExpression re = pattern("(^|[^a-z0-9])(c|s|i|u|ut)?gst($|[^a-z0-9])", true);
  return re;
}

QString GstLedgerVerdict::text() const { return gstName(head) + u'/' + gstName(basis) + QStringLiteral(": ") + why; }

// Blank or unrecognised text gives none, which sends gstClassifyLedger on to the ledger's name.
GstTaxHead gstHeadFromDutyHead(const QString& dutyHead) {
  const QString d = dutyHead.trimmed().toUpper();
  if (d.isEmpty()) return GstTaxHead::none;
  if (d.startsWith(QLatin1String("SGST")) || d.startsWith(QLatin1String("UTGST"))) return GstTaxHead::sgst;
  if (d.startsWith(QLatin1String("CGST"))) return GstTaxHead::cgst;
  if (d.startsWith(QLatin1String("IGST"))) return GstTaxHead::igst;
  if (d.contains(QLatin1String("CESS"))) return GstTaxHead::cess;
  return GstTaxHead::none;
}

GstTaxHead gstHeadFromName(const QString& name) {
  // The class before the letter excludes a slash, so "a/c gst" is not taken for a central tax
  // ledger, while "input c gst" is.
  static const QRegularExpression spaced = pattern("(^|[^a-z0-9/])([csi])[ ]+gst($|[^a-z0-9])");
  const QString l = name.toLower();
  // Must come before the head tests, or "TDS on CGST" would be returned as cgst.
  if (gstDeductionAtSource().match(l).hasMatch()) return GstTaxHead::none;
  if (l.contains(QLatin1String("cgst"))) return GstTaxHead::cgst;
  if (l.contains(QLatin1String("sgst")) || l.contains(QLatin1String("utgst"))) return GstTaxHead::sgst;
  if (l.contains(QLatin1String("igst"))) return GstTaxHead::igst;
  const auto m = spaced.match(l);
  if (!m.hasMatch()) return GstTaxHead::none;
  // Group 1 is the boundary before the letter, so the letter itself is group 2.
  const QChar letter = m.captured(2).at(0);
  return letter == u'c' ? GstTaxHead::cgst : letter == u's' ? GstTaxHead::sgst : GstTaxHead::igst;
}

GstLedgerVerdict gstClassifyLedger(const QString& group, const QString& gstDutyHead, const QString& name,
                                   const QString& taxType) {
  const QString t = taxType.trimmed().toUpper();
  const GstTaxHead h = gstHeadFromName(name);
  const QString l = name.toLower();
  const QString g = group.trimmed();

  // Collected before any head is chosen, because both the duty head route and the name route below
  // turn them into a conflict.
  QStringList reasons;
  if (gstDeductionAtSource().match(l).hasMatch())
    reasons << QStringLiteral(
        "its name says tax DEDUCTED or COLLECTED at source (s.51 / s.52), which is a credit in the electronic cash "
        "ledger rather than input tax on a purchase, and can never appear in 2A/2B");
  const bool cashLedger = gstCashLedger().match(l).hasMatch();
  if (cashLedger)
    reasons << QString::fromUtf8(
        "its name says it is an electronic CASH ledger balance — tax already paid to the government, not credit "
        "earned on a purchase");
  if (gstCostNotCredit().match(l).hasMatch())
    reasons << QString::fromUtf8(
        "its name says interest, penalty, late fee or provision — a cost of paying late or an estimate booked to "
        "expense, not tax paid on a purchase");
  if (!g.isEmpty()) {
    if (flatIsOneOf(g, {"Direct Expenses", "Indirect Expenses", "Direct Incomes", "Indirect Incomes", "Provisions",
                        "Purchase Accounts", "Sales Accounts"}))
      reasons << QStringLiteral("Tally files it under ") + g +
                     QString::fromUtf8(", a profit-and-loss, provision or trading group where no tax-credit asset "
                                       "lives — a ledger there holds an expense, an income or a taxable value, not "
                                       "the tax");
    if (flatten(g) == QLatin1String("sundry debtors"))
      reasons << QStringLiteral("Tally files it under Sundry Debtors, where customers live, not tax on purchases");
    if (flatIsOneOf(g, {"bank accounts", "bank od a/c", "cash-in-hand"}))
      reasons << QStringLiteral("Tally files it under ") + g + QStringLiteral(", a bank or cash account rather than a tax ledger");
  }
  const QString joined = reasons.join(QStringLiteral("; and "));

  // Blank and OTHERS say nothing about GST, so they fall through to the name. Any other type but
  // GST ends the matter here, even for a ledger named "CGST".
  if (!t.isEmpty() && t != QLatin1String("OTHERS")) {
    if (t != QLatin1String("GST"))
      return {GstTaxHead::none, GstHeadBasis::tallyMetadata,
              QStringLiteral("Tally states TAXTYPE=") + t +
                  QStringLiteral(" on this ledger, so it is not a GST input tax head whatever it is called.")};
    const GstTaxHead d = gstHeadFromDutyHead(gstDutyHead);
    if (d != GstTaxHead::none) {
      // The stated head is kept in the conflict, so the verdict still shows which tax is in
      // question.
      if (!reasons.isEmpty())
        return {d, GstHeadBasis::conflict,
                QStringLiteral("Tally marks this a ") + gstDutyHead.trimmed() + QStringLiteral(" ledger, but ") +
                    joined + kUntil};
      const bool dutiesAndTaxes = flatten(g) == QLatin1String("duties & taxes");
      return {d, GstHeadBasis::tallyMetadata,
              QStringLiteral("Tally states TAXTYPE=GST, GSTDUTYHEAD=") + gstDutyHead.trimmed() +
                  QStringLiteral(" on this ledger") +
                  (dutiesAndTaxes ? QStringLiteral(", and files it under Duties & Taxes") : QString()) +
                  QStringLiteral(". Independent of what it is named.")};
    }
  }
  // Reasons are dropped here, since without a head there is nothing to dispute. A name with TDS or
  // TCS always ends here on this route.
  if (h == GstTaxHead::none) return {GstTaxHead::none, GstHeadBasis::none, kNotGst};
  // A cash ledger balance loses its head, unlike the other conflicts: "Electronic Cash Ledger
  // CGST" gives none, "Interest on CGST" keeps cgst.
  if (!reasons.isEmpty())
    return {cashLedger ? GstTaxHead::none : h, GstHeadBasis::conflict,
            QStringLiteral("Its name reads as a GST head, but ") + joined + kUntil};
  return {h, GstHeadBasis::ledgerName,
          QString::fromUtf8("Read from the ledger NAME — Tally stated no GST duty head for it. Re-sync this company "
                            "to classify it on Tally's own structure instead.")};
}

}  // namespace gst_recon
