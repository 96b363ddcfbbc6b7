/*
 * Sorts ledgers into accepted, excluded and exceptions, keeping the input order within each list.
 * For each ledger the parent group is resolved, those without a GST sign are skipped, and the rest
 * go to gstClassifyLedger, whose head and basis pick the list. A head that rests on the name alone
 * or on conflicting signs becomes an exception instead of being accepted.
 */
#include "gst_recon/gst_ledger_split.h"

#include "gst_recon/gst_ledger_class.h"

#include <QHash>
#include <QRegularExpression>

namespace gst_recon {

QString GstLedgerOutcome::text() const {
  static const char* const names[] = {"accepted", "excluded", "exception"};
  QString out = record.name + QStringLiteral(" -> ") + QLatin1String(names[int(decision)]);
  if (head != GstTaxHead::none) out += QStringLiteral(" (") + gstName(head) + u')';
  return out;
}

GstLedgerSplit gstSplitLedgers(const GstGroupIndex& groups, const std::vector<GstLedgerRecord>& ledgers) {
  GstLedgerSplit split;
  // Ledgers share a handful of parent groups: each group's walk up the tree is made once.
  struct Walked {
    GstGroupResolution where;
    bool dutiesAndTaxes;
  };
  QHash<QString, Walked> walks;
  // Stands in for ledgers with no parent name, so walked is never null.
  const Walked noParent{GstGroupResolution::refused(GstGroupRefusal::noParent), false};
  for (const auto& rec : ledgers) {
    const Walked* walked = &noParent;
    if (!rec.parentName.isEmpty()) {
      auto found = walks.constFind(rec.parentName);
      if (found == walks.constEnd()) {
        GstGroupResolution where = GstGroupResolution::refused(GstGroupRefusal::noParent);
        const GstGroupNode* parent = groups.lookup(rec.parentName);
        // The broken node is recognised by its address and must be tested before the walk; a null
        // parent keeps the noParent refusal.
        if (parent == &GstGroupNode::broken())
          where = GstGroupResolution::refused(GstGroupRefusal::brokenChain);
        else if (parent)
          where = groups.walk(*parent);
        // Has to be read before the insert below moves where away.
        const bool dutiesAndTaxes = where.isA(QStringLiteral("Duties & Taxes"));
        found = walks.insert(rec.parentName, Walked{std::move(where), dutiesAndTaxes});
      }
      walked = &*found;
    }
    const GstGroupResolution& where = walked->where;
    const QString t = rec.taxType.trimmed().toUpper();
    // A ledger of type "Others" named "Freight", with no duty head and outside Duties & Taxes, is
    // skipped here, while "Input GST" goes on because its name matches.
    if ((t.isEmpty() || t == QLatin1String("OTHERS")) && rec.gstDutyHead.trimmed().isEmpty() &&
        !walked->dutiesAndTaxes && !gstToken().match(rec.name).hasMatch())
      continue;

    const GstLedgerVerdict v = gstClassifyLedger(where.group.value_or(QString()), rec.gstDutyHead, rec.name, rec.taxType);
    GstLedgerOutcome out{rec, GstLedgerDecision::excluded, v.head, v.basis, v.why, std::nullopt};
    const bool conflict = v.basis == GstHeadBasis::conflict;
    // Without a head, only a tax type of GST and no conflict raises a question; a conflict that
    // yields no head stays excluded.
    if (v.head == GstTaxHead::none) {
      if (!conflict && t == QLatin1String("GST")) {
        out.decision = GstLedgerDecision::exception;
        out.exception = GstLedgerExceptionKind::headNotStated;
      }
    } else if (conflict) {
      out.decision = GstLedgerDecision::exception;
      out.exception = GstLedgerExceptionKind::contradicted;
    } else if (v.basis == GstHeadBasis::ledgerName) {
      out.decision = GstLedgerDecision::exception;
      out.exception = GstLedgerExceptionKind::nameOnly;
    } else {
      out.decision = GstLedgerDecision::accepted;
    }
    switch (out.decision) {
      case GstLedgerDecision::accepted: split.accepted.push_back(std::move(out)); break;
      case GstLedgerDecision::excluded: split.excluded.push_back(std::move(out)); break;
      case GstLedgerDecision::exception: split.exceptions.push_back(std::move(out)); break;
    }
  }
  return split;
}

}  // namespace gst_recon
