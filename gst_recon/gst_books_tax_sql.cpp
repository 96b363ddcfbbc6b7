/*
 * Turns the company's ledger setup into lists of ledger ids per tax head, or into a refusal
 * sentence, and writes the choice out as JSON parameters. The lists are filled only after the
 * setup is ready, some head has a ledger and each id has passed the character check. A refused
 * result keeps the default ledgerNames basis, so refusal has to be read before toParams.
 */
#include "gst_recon/gst_books_tax_sql.h"

#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {
// Letters, digits and inner hyphens only, at least two characters: nothing that can change a query.
bool safeGuid(const QString& g) {
  // Also keeps front() and back() below off an empty string.
  if (g.size() < 2) return false;
  auto alnum = [](QChar c) {
    const auto u = c.unicode();
    // Plain ASCII ranges, so letters and digits of other scripts are rejected too.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
  };
  if (!alnum(g.front()) || !alnum(g.back())) return false;
  for (QChar c : g)
    if (!alnum(c) && c != u'-') return false;
  return true;
}

Json toArray(const QStringList& list) {
  Json a = Json::array();
  for (const auto& s : list) a.push_back(json::toStd(s));
  return a;
}
}  // namespace

Json GstTaxSqlPredicates::toParams() const {
  Json p = Json::object();
  // The names basis sends no id lists at all, which differs from sending empty ones.
  if (basis == GstTaxSqlBasis::ledgerNames) {
    p["taxBasis"] = "names";
    return p;
  }
  p["taxBasis"] = "guids";
  p["cgstGuids"] = toArray(cgstGuids);
  p["sgstGuids"] = toArray(sgstGuids);
  p["igstGuids"] = toArray(igstGuids);
  return p;
}

GstTaxSqlPredicates gstBuildTaxPredicates(const GstLedgerSetup& setup) {
  GstTaxSqlPredicates out;
  switch (setup.gate) {
    case GstSetupGate::blocked: {
      const int n = int(setup.questions.size());
      out.refusal = QStringLiteral("This company has ") + QString::number(n) + QStringLiteral(" GST ledger") +
                    (n == 1 ? QString() : QStringLiteral("s")) +
                    QStringLiteral(" nobody has settled yet. Until they are, any figure on this screen would rest "
                                   "on a guess about which ledgers carry input tax.");
      return out;
    }
    // No refusal here: the default ledgerNames basis goes out as it is.
    case GstSetupGate::notApplicable:
      return out;
    case GstSetupGate::ready:
      break;
  }
  const QStringList c = setup.guidsFor(GstTaxHead::cgst), s = setup.guidsFor(GstTaxHead::sgst),
                    i = setup.guidsFor(GstTaxHead::igst);
  // One head with a ledger is enough to go on; the other lists may stay empty.
  if (c.isEmpty() && s.isEmpty() && i.isEmpty()) {
    out.refusal = QStringLiteral(
        "Not one ledger in this company is accepted as carrying input GST, so every purchase would read as tax "
        "you never claimed. Review the GST ledgers before running the reconciliation.");
    return out;
  }
  // All three lists are checked before any is copied to the result, so one bad id refuses the
  // whole selection.
  for (const QStringList* list : {&c, &s, &i})
    for (const auto& g : *list)
      if (!safeGuid(g)) {
        out.refusal = QStringLiteral("A ledger id from Tally contains characters that cannot go into a query safely (\"") +
                      g + QStringLiteral("\"). Nothing was run.");
        return out;
      }
  out.basis = GstTaxSqlBasis::acceptedGuids;
  out.cgstGuids = c;
  out.sgstGuids = s;
  out.igstGuids = i;
  return out;
}

}  // namespace gst_recon
