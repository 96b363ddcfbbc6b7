/*
 * Converts the model's enums to the texts kept on the wire and in the store, and back. Both
 * directions read the same tables, so whatever gstName writes, the matching reverse lookup finds
 * again. A text outside its table comes back as nullopt, which the caller has to handle.
 */
#include "gst_recon/gst_ledger_decision_types.h"

namespace gst_recon {

namespace {
// Each table is indexed by the enumerator's value, so its order must follow the enum in the
// header: GstTaxHead::igst is 2 and reads "igst". Changing a text makes records stored with the
// old one unreadable.
const char* const kHeads[] = {"cgst", "sgst", "igst", "cess", "none"};
const char* const kBases[] = {"tallyMetadata", "ledgerName", "conflict", "none"};
const char* const kKinds[] = {"accepted", "excluded"};
const char* const kAuthors[] = {"engine", "user"};

// The position of the match becomes the enumerator. The comparison is exact and case-sensitive:
// "CGST" gives nullopt, while "none" gives the member none, which is a value.
template <class E, size_t N>
std::optional<E> fromName(const char* const (&names)[N], const QString& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1String(names[i])) return E(i);
  return std::nullopt;
}
}  // namespace

QString gstName(GstTaxHead head) { return QString::fromLatin1(kHeads[int(head)]); }
QString gstName(GstHeadBasis basis) { return QString::fromLatin1(kBases[int(basis)]); }
QString gstName(GstLedgerDecisionKind kind) { return QString::fromLatin1(kKinds[int(kind)]); }
QString gstName(GstLedgerDecidedBy by) { return QString::fromLatin1(kAuthors[int(by)]); }
QString gstText(GstTaxHead head) { return QStringLiteral("GstTaxHead.") + gstName(head); }
QString gstText(GstHeadBasis basis) { return QStringLiteral("GstHeadBasis.") + gstName(basis); }

QString gstTaxHeadLabel(GstTaxHead head) {
  switch (head) {
    case GstTaxHead::cgst: return QStringLiteral("CGST");
    case GstTaxHead::sgst: return QStringLiteral("SGST");
    case GstTaxHead::igst: return QStringLiteral("IGST");
    case GstTaxHead::cess: return QStringLiteral("Cess");
    case GstTaxHead::none: break;
  }
  return {};
}

std::optional<GstTaxHead> gstTaxHeadFromName(const QString& name) { return fromName<GstTaxHead>(kHeads, name); }
std::optional<GstHeadBasis> gstHeadBasisFromName(const QString& name) { return fromName<GstHeadBasis>(kBases, name); }
std::optional<GstLedgerDecisionKind> gstLedgerDecisionKindFromName(const QString& name) {
  return fromName<GstLedgerDecisionKind>(kKinds, name);
}
std::optional<GstLedgerDecidedBy> gstLedgerDecidedByFromName(const QString& name) {
  return fromName<GstLedgerDecidedBy>(kAuthors, name);
}

QString GstTallyMaster::text() const { return name + QStringLiteral(" [") + guid + u']'; }

QString GstLedgerDecisionRecord::text() const {
  return ledgerGuid + QStringLiteral(" -> ") + decisionName + u'/' + headName + QStringLiteral(" by ") + decidedByName +
         QStringLiteral(" (rev ") + QString::number(revision) + u')';
}

}  // namespace gst_recon
