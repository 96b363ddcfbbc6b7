#pragma once
// The receivables page's decisions and words as plain functions: the company name with its books-from tail,
// the debtor search's normal form and ranking, the tab to show after a load, the money and count texts and
// the text the share button sends.
#include "services/api/receivables_overview.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace entity_search {
class EntitySearchTextPreparation;
}

namespace receivables_overview {

enum class BalanceView { Owing, Advances };

// ("1-Apr-23", "ABC Traders") for "ABC Traders - (from 1-Apr-23)"; (none, name) for any other name.
std::pair<std::optional<QString>, QString> splitTallyCompanyName(const QString& name);

// Lower case, each run of blanks and of . _ , & ( ) - / made one space, trimmed.
QString normaliseQuery(const QString& query);

// The view after a load: advances kept while chosen and credits exist; advances when only credits exist.
BalanceView viewAfterLoad(BalanceView current, const ReceivablesOverview& overview);

// "15 Apr 2024": SqlFmt's date with blanks for its dashes.
QString spacedDate(const QString& ymd);
// "1 ledger", "0 ledgers", "3 ledgers".
QString ledgersWord(int count);
// The amount without its sign in the exact money form, then " (Dr)" (zero or more) or " (Cr)".
QString drCrText(double amount);
// In credit when the net is below -0.005.
bool netInCredit(double net);

// Ranked debtors for a normalised query: score, then the amount without sign (largest first), then the
// lower-cased name by code units. Positions into `parties`.
std::vector<int> rankDebtors(const QString& normalised, const QList<ReceivablesParty>& parties,
                             entity_search::EntitySearchTextPreparation* preparation = nullptr);

// "<n> debtor found" / "<n> debtors found".
QString matchesHeading(int count);

// The four lines the share button hands over.
QString shareText(const QString& companyName, const ReceivablesOverview& overview);

}  // namespace receivables_overview
