/*
 * Maps accounting group names to a ledger family by exact table lookup, then maps that family to
 * the verbs and balance side a statement shows. The own-branch test compares PANs, and its result
 * is passed to resolve as a flag that beats every group name. Without the flag, resolve joins the
 * two word lists and the last recognised word decides. The functions keep no state beyond constant
 * tables, so they can be called in any order.
 */
#include "services/drilldown_data/ledger_family.h"

#include <cmath>
#include <optional>

namespace {

// Compares the whole word: " Sundry Debtors " gives debtors, but "Sundry Debtors North" gives
// none, so a renamed group counts only through a standard name elsewhere in the list.
std::optional<LedgerFamily> familyOfWord(const QString& raw) {
  struct Entry {
    const char* word;
    LedgerFamily family;
  };
  // Keys must stay lower-case, because the input is lower-cased before the comparison and a key
  // with a capital would never match. No word leads to branch or other.
  static const Entry kWords[] = {
      {"sundry debtors", LedgerFamily::debtors},
      {"sundry creditors", LedgerFamily::creditors},
      {"bank accounts", LedgerFamily::bank},
      {"bank od a/c", LedgerFamily::bankOd},
      {"bank occ a/c", LedgerFamily::bankOd},
      {"cash-in-hand", LedgerFamily::cash},
      {"duties & taxes", LedgerFamily::taxes},
      {"sales accounts", LedgerFamily::sales},
      {"purchase accounts", LedgerFamily::purchase},
      {"direct expenses", LedgerFamily::expense},
      {"indirect expenses", LedgerFamily::expense},
      {"expenses (direct)", LedgerFamily::expense},
      {"expenses (indirect)", LedgerFamily::expense},
      {"direct incomes", LedgerFamily::income},
      {"indirect incomes", LedgerFamily::income},
      {"income (direct)", LedgerFamily::income},
      {"income (indirect)", LedgerFamily::income},
      {"loans & advances (asset)", LedgerFamily::loansAdvances},
      {"fixed assets", LedgerFamily::assets},
      {"investments", LedgerFamily::assets},
      {"deposits (asset)", LedgerFamily::assets},
      {"stock-in-hand", LedgerFamily::assets},
      {"secured loans", LedgerFamily::loans},
      {"unsecured loans", LedgerFamily::loans},
      {"loans (liability)", LedgerFamily::loans},
      {"capital account", LedgerFamily::capital},
      {"reserves & surplus", LedgerFamily::capital},
  };
  const QString word = raw.trimmed().toLower();
  for (const Entry& e : kWords)
    if (word == QLatin1String(e.word)) return e.family;
  return std::nullopt;
}

// The PAN of one side: inside its GSTIN when that has the GSTIN's length, else its own PAN field.
QString branchPanOf(const QString& gstin, const QString& pan) {
  const QString g = gstin.trimmed().toUpper();
  // A GSTIN holds the PAN in characters 3 to 12, after the two-digit state code. Comparing that
  // part lets registrations in different states match.
  if (g.size() == 15) return g.mid(2, 10);
  const QString p = pan.trimmed().toUpper();
  if (p.size() == 10) return p;
  return {};
}

// Debit verb first, credit verb second; the brace lists below depend on this order.
struct FamilyVerbs {
  const char* debit;
  const char* credit;
};

}  // namespace

LedgerFamily LedgerFamilyWords::resolve(const QStringList& groupKinds, const QStringList& groupPath, bool isOwnBranch) {
  if (isOwnBranch) return LedgerFamily::branch;
  // The kinds go last so that they win: a path naming "Sundry Debtors" with a kind of "Bank
  // Accounts" resolves to bank.
  return of(groupPath + groupKinds);
}

LedgerFamily LedgerFamilyWords::of(const QStringList& words) {
  LedgerFamily found = LedgerFamily::other;
  // No early exit: a later match replaces an earlier one, while an unknown word leaves the family
  // found so far.
  for (const QString& w : words)
    if (const auto f = familyOfWord(w)) found = *f;
  return found;
}

bool LedgerFamilyWords::isOwnBranch(const QString& companyGstin, const QString& companyPan, const QString& ledgerGstin,
                                    const QString& ledgerPan) {
  const QString ledger = branchPanOf(ledgerGstin, ledgerPan);
  // Without the empty check, two sides that both lack a PAN would compare equal and an ordinary
  // ledger would pass as a branch.
  return !ledger.isEmpty() && ledger == branchPanOf(companyGstin, companyPan);
}

bool LedgerFamilyWords::isPooled(LedgerFamily family, std::int64_t voucherLines, double totalDebit, double totalCredit) {
  // Exactly 200 lines is not enough, 201 is. Credits under half a paisa count as none, whatever
  // their sign, but the debit total must be passed as a positive number.
  return family == LedgerFamily::debtors && voucherLines > 200 && std::fabs(totalCredit) < 0.005 && totalDebit > 0;
}

QString LedgerFamilyWords::rowWordFor(LedgerFamily family, const QString& kindWord, bool isDebit) {
  const auto pick = [isDebit](FamilyVerbs w) { return QString::fromUtf8(isDebit ? w.debit : w.credit); };
  switch (family) {
    case LedgerFamily::debtors:
    case LedgerFamily::creditors:
    case LedgerFamily::branch:
    // Here the voucher kind says more than the side alone: a credit on a customer reads "Received"
    // for a receipt but "Sales return" for a sales voucher.
    case LedgerFamily::other: {
      struct KindWords {
        const char* kind;
        FamilyVerbs words;
      };
      static const KindWords kKinds[] = {
          {"sales", {"Billed", "Sales return"}},       {"purchase", {"Purchase return", "Bought"}},
          {"receipt", {"Refunded", "Received"}},       {"payment", {"Paid", "Payment reversed"}},
          {"credit note", {"Credit note", "Credit note"}}, {"debit note", {"Debit note", "Debit note"}},
          {"journal", {"Debit", "Credit"}},            {"contra", {"In", "Out"}},
      };
      const QString kind = kindWord.trimmed().toLower();
      for (const KindWords& k : kKinds)
        if (kind == QLatin1String(k.kind)) return pick(k.words);
      // Reached when the kind word is not in the table, such as a custom voucher type. Customers
      // and suppliers still get a trade verb; branch and other fall back to plain Debit and
      // Credit.
      if (family == LedgerFamily::debtors) return pick({"Billed", "Received"});
      if (family == LedgerFamily::creditors) return pick({"Paid", "Bought"});
      return pick({"Debit", "Credit"});
    }
    case LedgerFamily::bank:
    case LedgerFamily::bankOd:
    case LedgerFamily::cash:
      return pick({"In", "Out"});
    case LedgerFamily::taxes:
      return pick({"Paid", "Charged"});
    case LedgerFamily::sales:
      return pick({"Returned", "Sold"});
    case LedgerFamily::purchase:
      return pick({"Bought", "Returned"});
    case LedgerFamily::expense:
      return pick({"Spent", "Recovered"});
    case LedgerFamily::income:
      return pick({"Paid back", "Earned"});
    case LedgerFamily::loansAdvances:
      return pick({"Given", "Returned"});
    case LedgerFamily::assets:
      return pick({"Bought", "Sold"});
    case LedgerFamily::loans:
      return pick({"Repaid", "Taken"});
    case LedgerFamily::capital:
      return pick({"Drawn", "Put in"});
  }
  // Every enumerator returns above, so this serves only a value outside the enum. Leaving out a
  // default lets compilers warn when a new family has no verbs.
  return pick({"Debit", "Credit"});
}

bool LedgerFamilyWords::debitNature(LedgerFamily family) {
  switch (family) {
    case LedgerFamily::debtors:
    case LedgerFamily::bank:
    case LedgerFamily::cash:
    case LedgerFamily::loansAdvances:
    case LedgerFamily::assets:
    case LedgerFamily::expense:
    case LedgerFamily::purchase:
      return true;
    // A family added to the enum lands here silently as credit-natured. An overdraft account does
    // too, although it shares its verbs with bank.
    default:
      return false;
  }
}
