/*
 * Decides which texts and legend cells the bill-age views show, without drawing anything. The home
 * summary and the customer card each go through a fixed order of checks and stop at the first
 * state that applies, so a split is reached after loading, failure and mismatch have been ruled
 * out. Both then take their bands and bridge sentence from the same two helpers, so the limits are
 * equal on both pages.
 */
#include "final/receivables/bill_age_views.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace bill_age_views {

namespace bas = bill_age_split;

std::vector<LegendCell> legendOf(const bas::BillAges& ages) {
  std::vector<LegendCell> out;
  for (const QString& band : ages.bands()) {
    const double a = ages.amount(band);
    // Negated so that a NaN amount is skipped as well; a band with a negative amount is left out
    // too.
    if (!(a > 0.004)) continue;
    out.push_back({band, bas::billAgeLabel(band), QbMoney::compact(a), QbMoney::exact(a), a});
  }
  return out;
}

QString bridgeOf(const bas::BillAges& ages) {
  return std::abs(ages.unappliedCredits()) > 0.004 ? bas::billAgeBridgeText(ages) : QString();
}

Summary summarize(bool loading, bool failed, const bas::BillAgeSplit* split, const Json& balance) {
  Summary s;
  if (loading) return s;
  if (failed || !split) {
    s.mode = SummaryMode::Failed;
    s.line = QStringLiteral("Bill ages could not be read.");
    return s;
  }
  const bas::BillAges& company = split->company();
  // Comes before the test for open bills: ages that disagree with the caller's balance are refused
  // even when they hold no bills.
  if (!company.sameBalance(balance)) {
    s.mode = SummaryMode::Refused;
    s.line = QStringLiteral("Bill ages are not shown: they do not add up to this balance.");
    return s;
  }
  if (!(company.grossOpenBills() > 0.005)) {
    s.mode = SummaryMode::NoOpenBills;
    s.line = QStringLiteral("No open bills.");
    return s;
  }
  if (!company.drawable()) {
    s.mode = SummaryMode::Refused;
    s.line = QStringLiteral("Bill ages are not shown: some bills do not match their ledger.");
    return s;
  }
  s.mode = SummaryMode::Split;
  s.legend = legendOf(company);
  s.bridge = bridgeOf(company);
  return s;
}

bool partyAgeingShows(const Json& row) {
  // A row that is not an object counts as a null amount. A credit balance, being below the limit,
  // hides the card as well.
  const Json amount = row.is_object() ? row.value("amount", Json()) : Json();
  const auto a = bas::readAmount(amount);
  return a && a->rupees > 0.005;
}

QString writtenDate(const QString& ymd) { return OnbFmt::date(ymd).replace(u'-', u' '); }

DetailCard detailCard(const std::optional<PartyAgeingFeed>& feed, const QString& asOn, const QString& ledgerGuid) {
  DetailCard c;
  // A feed for another date leaves the card hidden, so its figures do not appear under this date.
  if (!feed || feed->asOn() != asOn) return c;
  c.asOnLine = QStringLiteral("As on ") + writtenDate(asOn);
  if (!feed->ready()) {
    c.shown = true;
    c.note = feed->incomplete() ? QStringLiteral("Some reports could not finish loading.") : QStringLiteral("Reading bill ages…");
    return c;
  }
  const std::optional<Json> row = feed->rowFor(ledgerGuid);
  if (!row || !partyAgeingShows(*row)) return c;
  c.shown = true;
  c.row = row;
  const bas::BillAgeSplit* split = feed->split().get();
  if (split) c.ages = split->forRow(*row);
  if (!c.ages) {
    const bas::BillAges* entry = split ? split->customer(ledgerGuid) : nullptr;
    // Loading is asked first, because a split that is absent while the read still runs must not be
    // reported as a failure.
    if (feed->billAgesLoading())
      c.note = QStringLiteral("Reading bill ages…");
    else if (feed->billAgesFailed() || !split)
      c.note = QStringLiteral("Bill ages could not be read.");
    else if (!entry || !entry->sameBalance(row->value("amount", Json())))
      c.note = QStringLiteral("Bill ages are not shown: they do not add up to this balance.");
    else if (entry->grossOpenBills() > 0.005)
      c.note = QStringLiteral("Bill ages are not shown: some bills do not match their ledger.");
    else
      c.note = QStringLiteral("No open bills.");
    return c;
  }
  c.bands = legendOf(*c.ages);
  c.bridge = bridgeOf(*c.ages);
  return c;
}

}  // namespace bill_age_views
