#pragma once
// What the offline parser reads from the words alone: the normal form names are matched on, the figures,
// the date, the reference and the kind of voucher with its rule. Pure functions of the text (and, for
// dates, of the local day).
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace voucher_prompt {

enum class LedgerPolicy {
  none,
  any,
  nonCashBank,
  cashBank,
  salesParty,
  salesAccounts,
  purchaseAccounts,
  debtorsOnly,
  creditorsOnly,
  debtorsCreditors,
  directExpenses,
  payrollDebit,
  payrollCredit
};
enum class StockPolicy { none, optional, required };

struct VoucherPromptRule {
  const char* name;
  LedgerPolicy partyPolicy;
  LedgerPolicy counterPolicy;
  LedgerPolicy linePolicy;
  StockPolicy stockPolicy;
  std::vector<const char*> keywords;
};

// Lower-cased, "&" as " and ", every run of other characters than a-z and 0-9 one space, trimmed.
QString normalise(const QString& text);
// The same, but a point between two digits stays, so figures keep their decimals ("rate 12.5").
QString figuresText(const QString& text);
QStringList tokens(const QString& normalised);
bool isUsefulToken(const QString& token);
bool containsAny(const QString& normalised, const std::vector<const char*>& phrases);

std::optional<double> extractAmount(const QString& raw);
std::optional<double> extractRate(const QString& figures);
std::optional<double> extractQuantity(const QString& figures);
double applyNumberUnit(const QString& unit, double number);
std::optional<QDate> extractDate(const QString& raw, const QDate& today);
std::optional<QString> extractReference(const QString& raw);
std::optional<QString> inferPrimaryType(const QString& normalised);
const VoucherPromptRule& ruleFor(const std::optional<QString>& primaryType);
const std::vector<VoucherPromptRule>& rules();

}  // namespace voucher_prompt
