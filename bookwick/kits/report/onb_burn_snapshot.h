#pragma once
// One Burn Report reading: where the money that left cash and bank went in a window, by section and head,
// its pace cells and an optional comparison. Made whole by the device's fold of the voucher rows, or in part
// by the cloud's payment answers (fromServer); never changed after it is made: a comparison is attached to
// a copy.
#include "core/errors.h"
#include "kits/report/onb_period.h"

#include <QString>
#include <optional>
#include <vector>

// One point of the pace: a day, or the first day of a week or month, and the net money out in it.
struct OnbBurnCell {
  QString ymd;
  double amount = 0;
  bool operator==(const OnbBurnCell&) const = default;
};

// A head or line; a head's amount is its children's sum when the fold made it.
struct OnbBurnUnit {
  QString name;
  double amount = 0;
  std::vector<OnbBurnUnit> children;
  // The money, or some of it, went to a receiver with no proper name in the books.
  bool unnamed = false;
  std::optional<QString> note;
  bool operator==(const OnbBurnUnit&) const = default;
};

// In index order.
enum class OnbBurnSectionId { operating, finance, withdrawals, assets, parked };
// "OnbBurnSectionId.operating": the deck's key of a section.
QString toString(OnbBurnSectionId id);
// The fold's titles: "Operating burn", "Finance burn · EMIs", ...
QString onbBurnSectionTitle(OnbBurnSectionId id);

struct OnbBurnSection {
  OnbBurnSectionId id = OnbBurnSectionId::operating;
  QString title;
  double total = 0;
  std::vector<OnbBurnUnit> units;
  // A section with units is never empty.
  bool isEmpty() const;
  bool operator==(const OnbBurnSection&) const = default;
};

struct OnbBurnSnapshot {
  bool compared = false;
  bool fromServer = false;
  bool noActivity = false;
  std::optional<std::vector<double>> cumulative;
  OnbPeriod period;
  QString booksEndYmd;
  double moneyOut = 0;
  double transfers = 0;
  double totalBurn = 0;
  std::vector<OnbBurnSection> sections;
  std::vector<OnbBurnCell> cells;
  bool cellsAreDays = true;
  qint64 outflowVouchers = 0;
  qint64 activeDays = 0;
  qint64 spanDays = 0;
  std::optional<double> comparisonTotal;
  std::vector<OnbBurnCell> comparisonCells;

  // The cloud's answer says so itself; a fold is empty without outflow vouchers (a window of transfers
  // between own accounts only is not empty).
  bool isEmpty() const { return fromServer ? noActivity : outflowVouchers == 0; }
  // None without a comparison total of 0.005 or more in size; the divisor keeps its sign.
  std::optional<double> deltaPct() const;
  OnbBurnSnapshot withComparison(std::vector<OnbBurnCell> cells, std::optional<double> total) const;
  bool operator==(const OnbBurnSnapshot&) const = default;
};

// The deck's own "cannot show this" failure: the answer is not available, with the reason to show.
class OnbStateError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};
