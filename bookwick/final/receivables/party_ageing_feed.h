#pragma once
// What the receivables home hands to the party ageing detail on a customer's page: the as-on day, the rows
// and the bill-age split it holds, and how far its reads have come. Rows and split compare by identity, so
// a rebuild over the same answer publishes nothing while every new answer does. Also the party of a row:
// its name, amount and the whole civil days since its oldest open bill.
#include "core/json.h"
#include "final/receivables/bill_age_split.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class PartyAgeingFeed {
 public:
  PartyAgeingFeed(QString asOn, std::shared_ptr<const Json> rows, bool ready, bool incomplete,
                  std::shared_ptr<const bill_age_split::BillAgeSplit> split, bool billAgesLoading, bool billAgesFailed);

  const QString& asOn() const { return asOn_; }
  const std::shared_ptr<const Json>& rows() const { return rows_; }
  bool ready() const { return ready_; }
  bool incomplete() const { return incomplete_; }
  const std::shared_ptr<const bill_age_split::BillAgeSplit>& split() const { return split_; }
  bool billAgesLoading() const { return billAgesLoading_; }
  bool billAgesFailed() const { return billAgesFailed_; }

  // The first map among the rows whose ledger_guid (its text form) is the one given, as a copy.
  std::optional<Json> rowFor(const QString& ledgerGuid) const;

  bool operator==(const PartyAgeingFeed& other) const;

 private:
  QString asOn_;
  std::shared_ptr<const Json> rows_;
  bool ready_, incomplete_;
  std::shared_ptr<const bill_age_split::BillAgeSplit> split_;
  bool billAgesLoading_, billAgesFailed_;
};

namespace party_ageing {

struct Party {
  Json row;
  QString name;
  double amount = 0;
  QString oldestBillDate;
  std::optional<int> days;
};

// Whole days between two yyyyMMdd texts taken as civil dates, month and day carrying past their range;
// none when either is not eight digits or the first falls after the second.
std::optional<int> daysBetween(const QString& earlier, const QString& later);
Party partyOf(const Json& row, const QString& asOn);
// The parties of rows owing more than half a paisa, in the rows' order.
std::vector<Party> partiesOf(const Json& rows, const QString& asOn);
// Most days first, unknown days last; then largest amount; then name by code unit. None: every party.
std::vector<Party> dayWise(std::vector<Party> parties, std::optional<int> threshold);
// Largest amount first, then name.
std::vector<Party> balanceWise(std::vector<Party> parties);
// The exact text below 1,000 rupees, the compact one from 1,000 on.
QString shortMoney(double amount);
// A row's ledger_guid as text: empty for none, a non-text by its text form.
QString ledgerText(const Json& row);

}  // namespace party_ageing
