#include "final/receivables/party_ageing_feed.h"

#include "kits/qb/qb_widgets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

PartyAgeingFeed::PartyAgeingFeed(QString asOn, std::shared_ptr<const Json> rows, bool ready, bool incomplete,
                                 std::shared_ptr<const bill_age_split::BillAgeSplit> split, bool billAgesLoading,
                                 bool billAgesFailed)
    : asOn_(std::move(asOn)),
      rows_(std::move(rows)),
      ready_(ready),
      incomplete_(incomplete),
      split_(std::move(split)),
      billAgesLoading_(billAgesLoading),
      billAgesFailed_(billAgesFailed) {}

bool PartyAgeingFeed::operator==(const PartyAgeingFeed& o) const {
  // Two numbers are the same rows when equal in value; anything else only when it is the very same value.
  const bool sameRows = rows_ == o.rows_ || (rows_ && o.rows_ && rows_->is_number() && o.rows_->is_number() &&
                                             json::equals(*rows_, *o.rows_));
  return asOn_ == o.asOn_ && sameRows && split_ == o.split_ && ready_ == o.ready_ && incomplete_ == o.incomplete_ &&
         billAgesLoading_ == o.billAgesLoading_ && billAgesFailed_ == o.billAgesFailed_;
}

std::optional<Json> PartyAgeingFeed::rowFor(const QString& ledgerGuid) const {
  if (!rows_ || !rows_->is_array()) return std::nullopt;
  for (const Json& row : *rows_) {
    if (!row.is_object()) continue;
    if (party_ageing::ledgerText(row) == ledgerGuid) return row;
  }
  return std::nullopt;
}

namespace party_ageing {

namespace {

// A value as text: empty for none.
QString valueText(const Json& v) { return v.is_null() ? QString() : json::textForm(v); }

// Days from 1970-01-01 of a proleptic Gregorian date, month and day carrying.
std::int64_t civilDays(std::int64_t y, std::int64_t m, std::int64_t d) {
  const std::int64_t months = y * 12 + (m - 1);
  y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  m = months - y * 12 + 1;
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

std::optional<std::int64_t> dayOf(const QString& ymd) {
  if (ymd.size() != 8) return std::nullopt;
  for (QChar c : ymd)
    if (c < u'0' || c > u'9') return std::nullopt;
  return civilDays(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt());
}

double amountOf(const Json& row) {
  const auto a = bill_age_split::readAmount(row.value("amount", Json()));
  return a && std::isfinite(a->rupees) ? a->rupees : 0;
}

}  // namespace

QString ledgerText(const Json& row) { return row.is_object() ? valueText(row.value("ledger_guid", Json())) : QString(); }

std::optional<int> daysBetween(const QString& earlier, const QString& later) {
  const auto a = dayOf(earlier), b = dayOf(later);
  if (!a || !b || *b < *a) return std::nullopt;
  return int(*b - *a);
}

Party partyOf(const Json& rowIn, const QString& asOn) {
  const Json row = rowIn.is_object() ? rowIn : Json::object();
  Party p;
  p.row = row;
  p.name = valueText(row.value("customer", Json()));
  p.amount = amountOf(row);
  p.oldestBillDate = valueText(row.value("oldest_bill_date", Json())).trimmed();
  p.days = daysBetween(p.oldestBillDate, asOn);
  return p;
}

std::vector<Party> partiesOf(const Json& rows, const QString& asOn) {
  std::vector<Party> out;
  if (!rows.is_array()) return out;
  for (const Json& row : rows) {
    const Json map = row.is_object() ? row : Json::object();
    if (amountOf(map) > 0.005) out.push_back(partyOf(map, asOn));
  }
  return out;
}

std::vector<Party> dayWise(std::vector<Party> parties, std::optional<int> threshold) {
  if (threshold)
    std::erase_if(parties, [&](const Party& p) { return !p.days || *p.days < *threshold; });
  std::stable_sort(parties.begin(), parties.end(), [](const Party& a, const Party& b) {
    if (a.days.has_value() != b.days.has_value()) return a.days.has_value();
    if (a.days && *a.days != *b.days) return *a.days > *b.days;
    if (a.amount != b.amount) return a.amount > b.amount;
    return QString::compare(a.name, b.name) < 0;
  });
  return parties;
}

std::vector<Party> balanceWise(std::vector<Party> parties) {
  std::stable_sort(parties.begin(), parties.end(), [](const Party& a, const Party& b) {
    if (a.amount != b.amount) return a.amount > b.amount;
    return QString::compare(a.name, b.name) < 0;
  });
  return parties;
}

QString shortMoney(double amount) {
  return std::abs(amount) < 1000 ? QbMoney::exact(amount) : QbMoney::compact(amount);
}

}  // namespace party_ageing
