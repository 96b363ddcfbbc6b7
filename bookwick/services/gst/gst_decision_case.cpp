/*
 * Turns one engine case row into a question with its portal bill, any candidate voucher and a
 * sentence on why the engine leaves the choice open. fromEngineRow decides whether the row names a
 * voucher, and that one fact sets the candidate list, the kind of question and the wording.
 * reviewKey then picks the key under which an answer is filed, by voucher when a single one is
 * identified and otherwise by the supplier's GSTIN and invoice number. isAnswerable depends on
 * that key, so a case without one cannot be answered.
 */
#include "services/gst/gst_decision_case.h"

#include "gst_recon/gst_correction_helpers.h"

#include <QStringList>

namespace {
QString text(const Json& row, const char* key) { return gst_recon::s(row, key); }
double number(const Json& row, const char* key) { return gst_recon::n(row, key); }

// Kinds are matched by their exact text, so a changed spelling falls through to the general
// sentences at the end.
QString refusalFor(const QString& kind, bool voucherNamed) {
  // Kinds whose own sentences speak of vouchers or entries in the books. Without a named voucher
  // they get the "nothing to point at" sentence instead, so this test must stay ahead of the
  // others. Each text has to match its twin below letter for letter.
  static const QStringList nothingToPointAt{"Single Tally voucher candidate",
                                            "GST booked separately / monthly bank entry",
                                            "Supplier amendment / withdrawn bill",
                                            "Payment evidence only - not a purchase match",
                                            "Multiple portal bills -> one Tally voucher",
                                            "Different suppliers combined in Tally"};
  if (!voucherNamed && nothingToPointAt.contains(kind))
    return QStringLiteral("Nothing in your books stands at this value, so the engine has nothing to point at.");
  if (kind == QLatin1String("Single Tally voucher candidate"))
    return QStringLiteral("One voucher fits this bill on some of the evidence and not all of it. The engine will not pair them for you.");
  if (kind == QLatin1String("GST booked separately / monthly bank entry"))
    return QStringLiteral("The GST on these vouchers adds up exactly to the GST on this bill, but the totals do not agree - a GST posting, not the "
                          "bill. Open the ledger lines and narration of the voucher before accepting.");
  // The two note kinds and the possible duplicate are not in the list above, so they keep their
  // own sentence even when the row names no voucher.
  if (kind == QLatin1String("Supplier note - is this the one?"))
    return QStringLiteral("Your books hold a note voucher from this supplier at the same value, but its number differs. Whether it is this note is "
                          "what the engine will not decide.");
  if (kind == QLatin1String("Supplier note - which of these?"))
    return QStringLiteral("Your books hold several note vouchers from this supplier at the same value, and none carries this number. Which of them, "
                          "if any, is this note is what the engine will not decide.");
  if (kind == QLatin1String("Supplier amendment / withdrawn bill"))
    return QStringLiteral("The engine can see a voucher that fits, but it will not decide for you whether the supplier withdrew this bill.");
  if (kind == QLatin1String("Payment evidence only - not a purchase match"))
    return QStringLiteral("A voucher carries this exact total but no input GST. That is evidence the money moved, not evidence the purchase was "
                          "booked - and the engine will not read one as the other.");
  if (kind == QLatin1String("Multiple portal bills -> one Tally voucher"))
    return QStringLiteral("These portal bills together equal one voucher. Whether your books really combined them, or the match is arithmetic, is "
                          "what the engine will not decide. The bills stay separate either way.");
  if (kind == QLatin1String("Possible duplicate portal filing"))
    return QStringLiteral("Another bill from this supplier with the same value and GST is already matched to a voucher. Whether this is a second "
                          "filing of it is what the engine will not decide - check with the supplier.");
  if (kind == QLatin1String("Different suppliers combined in Tally"))
    return QStringLiteral("Bills from different suppliers add up, in GST, to bank or cash entries on the same day. Which bill sits in which voucher "
                          "is what the engine will not guess - read their narration.");
  // Reached by kinds not listed here, an empty one included; the wording still depends on whether
  // a voucher is named.
  return voucherNamed ? QStringLiteral("The engine can see a voucher that fits, but it will not decide for you which reading is right.")
                      : QStringLiteral("Nothing in your books stands at the value the supplier first filed, so the engine has nothing to point at.");
}
}  // namespace

QString gstCaseKindText(GstCaseKind kind) {
  return kind == GstCaseKind::isThisTheOne ? QStringLiteral("GstCaseKind.isThisTheOne") : QStringLiteral("GstCaseKind.confirmThis");
}

GstDecisionCase GstDecisionCase::fromEngineRow(const Json& row) {
  GstDecisionCase c;
  const QString voucherNumber = text(row, "voucherNumber");
  // Either field is enough: a row with type "Purchase" and no number still counts as naming a
  // voucher and becomes isThisTheOne with one candidate.
  const bool named = !voucherNumber.isEmpty() || !text(row, "voucherType").isEmpty();
  // Braces fill the struct by position, so reordering its text fields would swap values without a
  // compile error. The same holds for the candidate below.
  c.portal = {text(row, "portalSupplier"), text(row, "portalGstin"), text(row, "portalInvoiceNo"), text(row, "portalDate"),
              number(row, "portalFiledValue"), number(row, "portalGst")};
  // The candidate gets no GUID here, so reviewKey() uses the portal GSTIN and invoice number for
  // cases built from engine rows.
  if (named)
    c.candidates.push_back({QString(), text(row, "voucherType"), voucherNumber, text(row, "booksParty"), text(row, "bookDate"),
                            number(row, "booksValue"), QStringLiteral("same document number, same date, and the value the supplier originally filed")});
  c.kind = named ? GstCaseKind::isThisTheOne : GstCaseKind::confirmThis;
  c.candidateId = text(row, "candidateId");
  c.title = text(row, "kind");
  // Needs the title set just above, as the sentence is chosen by it.
  c.refusal = refusalFor(c.title, named);
  c.amendedFrom = number(row, "amendedFrom");
  return c;
}

// A voucher key is used only when exactly one candidate with a non-blank GUID stands. With two
// candidates there is no single voucher to file the answer under, so the portal bill's own details
// are used.
GstReviewKeyOutcome GstDecisionCase::reviewKey() const {
  if (kind == GstCaseKind::isThisTheOne && candidates.size() == 1 && !candidates[0].voucherGuid.trimmed().isEmpty())
    return gstReviewKeyForRow(candidates[0].voucherGuid);
  return gstReviewKeyForRow({}, portal.gstin, portal.invoiceNo);
}

// A confirmThis case needs only a key, while isThisTheOne also needs a candidate to say yes or no
// to.
bool GstDecisionCase::isAnswerable() const {
  if (!reviewKey().key) return false;
  return kind == GstCaseKind::confirmThis || !candidates.empty();
}
