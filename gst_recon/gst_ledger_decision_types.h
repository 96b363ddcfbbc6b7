#pragma once
// The GST ledger model: Tally's ledger and group masters as kept on the server, the tax heads a ledger may
// carry and why, and the ledger decisions the server stores (who said which ledger counts under which head).
#include <QString>
#include <optional>

namespace gst_recon {

enum class GstTaxHead { cgst, sgst, igst, cess, none };
enum class GstHeadBasis { tallyMetadata, ledgerName, conflict, none };
enum class GstLedgerDecisionKind { accepted, excluded };
enum class GstLedgerDecidedBy { engine, user };

// Member names as the wire and the store carry them ("cgst").
QString gstName(GstTaxHead head);
QString gstName(GstHeadBasis basis);
QString gstName(GstLedgerDecisionKind kind);
QString gstName(GstLedgerDecidedBy by);
// "GstTaxHead.cgst" and the like.
QString gstText(GstTaxHead head);
QString gstText(GstHeadBasis basis);
// "CGST", "SGST", "IGST", "Cess"; empty for none.
QString gstTaxHeadLabel(GstTaxHead head);
// The member of exactly that name, else none.
std::optional<GstTaxHead> gstTaxHeadFromName(const QString& name);
std::optional<GstHeadBasis> gstHeadBasisFromName(const QString& name);
std::optional<GstLedgerDecisionKind> gstLedgerDecisionKindFromName(const QString& name);
std::optional<GstLedgerDecidedBy> gstLedgerDecidedByFromName(const QString& name);

// One master as read from Tally; taxType and gstDutyHead only on ledgers, reservedName only on groups.
struct GstTallyMaster {
  QString guid;
  QString name;
  QString parentName;
  QString taxType;
  QString gstDutyHead;
  QString reservedName;
  // "<name> [<guid>]"
  QString text() const;
  bool operator==(const GstTallyMaster&) const = default;
};

struct GstLedgerRecord {
  QString guid;
  QString name;
  QString parentName;
  QString taxType;
  QString gstDutyHead;
};

struct GstLedgerDecisionInput {
  QString ledgerGuid;
  GstLedgerDecisionKind decision = GstLedgerDecisionKind::accepted;
  GstTaxHead head = GstTaxHead::none;
  GstHeadBasis basis = GstHeadBasis::none;
  QString why;
  QString ledgerName;
  bool operator==(const GstLedgerDecisionInput&) const = default;
};

// A stored decision with its texts as the server keeps them; names it does not know read as nothing.
struct GstLedgerDecisionRecord {
  QString ledgerGuid;
  QString decisionName;
  QString headName;
  QString decidedByName;
  QString basis;
  QString why;
  QString ledgerNameAtDecision;
  int revision = 1;

  std::optional<GstLedgerDecisionKind> decision() const { return gstLedgerDecisionKindFromName(decisionName); }
  std::optional<GstTaxHead> head() const { return gstTaxHeadFromName(headName); }
  std::optional<GstLedgerDecidedBy> decidedBy() const { return gstLedgerDecidedByFromName(decidedByName); }
  bool understood() const { return decision() && head() && decidedBy(); }
  // "<guid> -> <decision>/<head> by <author> (rev <n>)"
  QString text() const;
};

}  // namespace gst_recon
