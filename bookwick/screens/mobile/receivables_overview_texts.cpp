/*
 * Turns receivables data into the choices and words of the page, with free functions that keep
 * nothing between calls but compiled patterns. A search goes through normaliseQuery first and its
 * result through rankDebtors, which answers with positions, so the caller must read them against
 * the same unchanged party list. Amounts and dates are formatted by shared helpers, and these
 * functions add the wording around them.
 */
#include "screens/mobile/receivables_overview_texts.h"

#include "entity_search/rank_entity_search.h"
#include "final/customer_analysis/kit/customer_ledger_money.h"
#include "sql_lab/fmt.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace receivables_overview {

std::pair<std::optional<QString>, QString> splitTallyCompanyName(const QString& name) {
  // The first group is lazy but the tail is tied to the end, so dashes inside a name survive: "A -
  // B - (from 1-Apr-23)" gives "A - B" and "1-Apr-23".
  static const QRegularExpression tail(QStringLiteral("^\\s*(.+?)\\s*-\\s*\\(\\s*from\\s+(.+?)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = tail.match(name);
  // The pattern can match with only blanks before the dash; the name would then be empty, so the
  // whole text is returned instead.
  if (!m.hasMatch() || m.captured(1).trimmed().isEmpty()) return {std::nullopt, name};
  return {m.captured(2).trimmed(), m.captured(1).trimmed()};
}

QString normaliseQuery(const QString& query) {
  static const QRegularExpression runs(QStringLiteral("[\\s._,&()\\-/]+"));
  // Trimming comes last because leading punctuation has become a space by then: "(A.B.) & Co"
  // turns into " a b co", then "a b co". A query of punctuation alone ends up empty, which
  // rankDebtors answers with no matches.
  return query.toLower().replace(runs, QStringLiteral(" ")).trimmed();
}

BalanceView viewAfterLoad(BalanceView current, const ReceivablesOverview& o) {
  if (current == BalanceView::Advances && !o.inCredit.isEmpty()) return BalanceView::Advances;
  // With nobody owing and nobody in credit this falls through to Owing, even if Advances was
  // chosen.
  if (o.owing.isEmpty() && !o.inCredit.isEmpty()) return BalanceView::Advances;
  return BalanceView::Owing;
}

QString spacedDate(const QString& ymd) { return SqlFmt::date(ymd).replace(u'-', u' '); }

QString ledgersWord(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" ledger") : QStringLiteral(" ledgers"));
}

QString drCrText(double amount) {
  const CustomerMoneyParts p = CustomerLedgerMoney::parts(amount, QString(), amount < 0 ? QStringLiteral("(Cr)") : QStringLiteral("(Dr)"),
                                                          false, false);
  return p.main + p.paise + u' ' + p.suffix;
}

// The half-paisa margin keeps floating-point residue from counting as credit: -0.004 does not,
// -0.01 does.
bool netInCredit(double net) { return net < -0.005; }

std::vector<int> rankDebtors(const QString& normalised, const QList<ReceivablesParty>& parties,
                             entity_search::EntitySearchTextPreparation* preparation) {
  if (normalised.isEmpty()) return {};
  std::vector<entity_search::EntitySearchCandidate<int>> candidates;
  candidates.reserve(std::size_t(parties.size()));
  // Each candidate carries its position as its value, so a match leads back to its party even when
  // two share a name.
  for (int i = 0; i < parties.size(); ++i) candidates.push_back({i, parties[i].name, {}});
  const auto matches = entity_search::rankEntitySearch(normalised, candidates, {.preparation = preparation});
  struct Ranked {
    int index;
    double score, size;
    QString lower;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(matches.size());
  for (const auto& m : matches)
    ranked.push_back({m.value, m.score, std::abs(parties[m.value].amount), parties[m.value].name.toLower()});
  // Scores are compared exactly, since a tolerance would break the consistent ordering std::sort
  // needs. On equal scores -900 comes before 500, because size ignores the sign. Rows equal on all
  // three keys have no guaranteed order.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.size != b.size) return a.size > b.size;
    return a.lower < b.lower;  // code unit by code unit; a prefix sorts first
  });
  std::vector<int> out;
  out.reserve(ranked.size());
  for (const Ranked& r : ranked) out.push_back(r.index);
  return out;
}

QString matchesHeading(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" debtor found") : QStringLiteral(" debtors found"));
}

QString shareText(const QString& companyName, const ReceivablesOverview& o) {
  // An empty company name gets a plain heading, so the text does not begin with the separator.
  return (companyName.isEmpty() ? QStringLiteral("Receivables") : companyName) + QStringLiteral(" · as on ") +
         SqlFmt::date(o.asOn) + u'\n' + QStringLiteral("Total receivable: ") + SqlFmt::stockMoney(o.netReceivable) +
         u'\n' + QStringLiteral("Due to you: ") + SqlFmt::money(o.totalOwed) + u'\n' + QStringLiteral("In credit: ") +
         SqlFmt::money(o.customerCreditTotal);
}

}  // namespace receivables_overview
