#pragma once
// What the bill-age views show, decided apart from drawing: the home's summary (placeholder, failure,
// refusal, "No open bills." or the split with its legend and bridge), and the age-of-bills card on a
// customer's page, which follows the home's feed.
#include "core/json.h"
#include "final/receivables/bill_age_split.h"
#include "final/receivables/party_ageing_feed.h"

#include <QString>
#include <optional>
#include <vector>

namespace bill_age_views {

enum class SummaryMode { Loading, Failed, Refused, NoOpenBills, Split };

struct LegendCell {
  QString band, label, compact, exact;
  double amount = 0;
};

struct Summary {
  SummaryMode mode = SummaryMode::Loading;
  QString line;  // the failure or refusal line, or "No open bills."
  std::vector<LegendCell> legend;
  QString bridge;  // empty: none
};

// The bands above 0.004 rupees, in band order.
std::vector<LegendCell> legendOf(const bill_age_split::BillAges& ages);
// The bridge sentence when the unapplied credits are above 0.004 in size; else empty.
QString bridgeOf(const bill_age_split::BillAges& ages);

Summary summarize(bool loading, bool failed, const bill_age_split::BillAgeSplit* split, const Json& balance);

// A customer row worth an age-of-bills card: its amount above half a paisa.
bool partyAgeingShows(const Json& row);

struct DetailCard {
  bool shown = false;
  QString asOnLine;  // "As on 01 Apr 2024"
  QString note;      // empty: the lines below show
  std::optional<Json> row;
  std::optional<bill_age_split::BillAges> ages;
  std::vector<LegendCell> bands;
  QString bridge;
};
DetailCard detailCard(const std::optional<PartyAgeingFeed>& feed, const QString& asOn, const QString& ledgerGuid);

// 01 Apr 2024: the date as the home writes it.
QString writtenDate(const QString& ymd);

}  // namespace bill_age_views
