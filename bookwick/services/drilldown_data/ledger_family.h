#pragma once
// What a ledger is, worked out from the names of the Tally groups above it, and the words a statement uses
// for it: the verb of each line, which side its balance normally sits on, and the two rules that reword a
// whole statement (the pooled customer account and the ledger of the business's own other branch).
#include <QString>
#include <QStringList>
#include <cstdint>

enum class LedgerFamily {
  debtors,
  creditors,
  bank,
  bankOd,
  cash,
  taxes,
  sales,
  purchase,
  expense,
  income,
  loansAdvances,
  assets,
  loans,
  capital,
  branch,
  other
};

class LedgerFamilyWords {
 public:
  LedgerFamilyWords() = delete;

  // An own branch is `branch` whatever its groups say; else `of` the group path followed by the group kinds.
  static LedgerFamily resolve(const QStringList& groupKinds, const QStringList& groupPath, bool isOwnBranch);
  // The family named by the last word that names one (trimmed, lower-cased, compared whole); `other` when none.
  static LedgerFamily of(const QStringList& words);
  // The ledger carries the company's PAN: each side's PAN is inside a 15-character GSTIN, else its own
  // 10-character PAN field.
  static bool isOwnBranch(const QString& companyGstin, const QString& companyPan, const QString& ledgerGstin,
                          const QString& ledgerPan);
  // A customer account that only ever gets billed: more than 200 lines, debits and no credits.
  static bool isPooled(LedgerFamily family, std::int64_t voucherLines, double totalDebit, double totalCredit);
  // The verb of one line for the ledger shown; the voucher kind word counts only for the party-like families.
  static QString rowWordFor(LedgerFamily family, const QString& kindWord, bool isDebit);
  // Families whose normal balance is a debit.
  static bool debitNature(LedgerFamily family);
};
