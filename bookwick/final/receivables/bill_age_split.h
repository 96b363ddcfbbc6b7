#pragma once
// How the company's and each customer's open amount spreads over the age of the open bills: the request of
// the bill-age read, the strict checks that its reply answers exactly that question, and the split with its
// two drawing tests. Money is compared in whole paise, worked from each amount's decimal text.
#include "core/json.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace bill_age_split {

// "0-30", "31-60", "61-90", "91+", "Date not recorded": the order every view lists and draws them in.
const QStringList& bandKeys();

// The request map of getFinalReceivablesAgeing for the fixed bill-age scope.
Json billAgeRequest(const QString& companyGuid, const QString& fromDate, const QString& asOn);

// One amount as read: rupees, and whole paise (none for a non-finite amount, which is never drawn).
struct Amount {
  double rupees = 0;
  std::optional<std::int64_t> paise;
};

// A number as it is; anything else as trimmed text read as a floating-point literal; none otherwise.
std::optional<Amount> readAmount(const Json& value);

class BillAges {
 public:
  const QStringList& bands() const { return bandKeys(); }
  double amount(const QString& band) const;
  // The band's whole paise; none for an absent or non-finite amount.
  std::optional<std::int64_t> paise(const QString& band) const;
  double grossOpenBills() const { return gross_.rupees; }
  double unappliedCredits() const { return unapplied_.rupees; }
  double balance() const { return balance_.rupees; }
  bool ties() const { return ties_; }

  // The bands add up to the open bills to the paisa, none below -0.004, over more than half a paisa of bills.
  bool drawable() const;
  // The given amount is the balance this split explains, to the paisa.
  bool sameBalance(const Json& amount) const;

 private:
  friend class BillAgeSplit;
  std::map<QString, Amount> amounts_;
  Amount gross_, unapplied_, balance_;
  bool ties_ = false;
};

class BillAgeSplit {
 public:
  // The split, or FormatError with one of the fixed sentences; nothing partial is kept.
  static BillAgeSplit parse(const Json& reply, const QString& asOn, const QString& companyGuid);

  const BillAges& company() const { return company_; }
  // In the order of the reply.
  const std::vector<std::pair<QString, BillAges>>& customers() const { return customers_; }
  const BillAges* customer(const QString& ledgerGuid) const;
  const std::optional<std::vector<int>>& edges() const { return edges_; }

  // The customer's split when it may be drawn for that row (its amount the split's balance), else none.
  std::optional<BillAges> forRow(const Json& row) const;

 private:
  BillAges company_;
  std::vector<std::pair<QString, BillAges>> customers_;
  std::optional<std::vector<int>> edges_;
};

// One segment of the bill-age bar: a band above 0.004 rupees, its width's share in whole paise (1 to 2^40).
struct BarSegment {
  QString band;
  std::int64_t weight = 0;
};
std::vector<BarSegment> billAgeSegments(const BillAges& ages);
// What a screen reader says for the bar: "Age of bills: 0–30 days ₹…, …".
QString billAgeSpokenLabel(const BillAges& ages);

// "0–30 days", ..., "Bill date not recorded".
QString billAgeLabel(const QString& band);
// Green newest, then yellow, orange, the palette's dark red oldest, its muted grey undated.
QColor billAgeColour(const QString& band, bool dark);
// "Open bills ₹… less credits not set against a bill ₹… = ₹…".
QString billAgeBridgeText(const BillAges& ages);

}  // namespace bill_age_split
