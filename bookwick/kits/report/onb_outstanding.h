#pragma once
// One side's outstanding position as on a day (money customers owe, or money owed to suppliers), read from
// the final receivables and payables answers, each answer compared with its request before a figure of it
// is used; the colours of its age bands, the payables band titles and the read-cache keys of a side.
#include "core/json.h"
#include "kits/report/onb_remote_db.h"

#include <QDateTime>
#include <QHash>
#include <QRgb>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum class OnbOsSide { receivable, payable };
enum class OnbOsView { tallyBillWise, afterPayments };
enum class OnbAgeClock { pastDue, sinceBill };

QString toString(OnbOsSide side);  // "OnbOsSide.receivable"

struct OnbOsParty {
  QString name;
  QString ledgerGuid;
  QString oldestBillDate;
  double amount = 0;
};

struct OnbAgeBucket {
  QString label;
  double amount = 0;
  qint64 count = 0;
};

struct OnbBasisLine {
  QString label;
  std::optional<double> amount;
};

using OnbOsKey = std::pair<OnbOsView, OnbAgeClock>;

struct OnbOutstandingSnapshot {
  std::map<OnbOsKey, QString> methodNotes;
  std::map<OnbOsKey, std::vector<OnbBasisLine>> basisLines;
  QString asOn;
  double total = 0;
  double creditTotal = 0;
  std::vector<OnbOsParty> creditParties;
  std::vector<OnbOsParty> parties;
  std::map<OnbOsKey, std::vector<OnbAgeBucket>> buckets;
  bool hasBillWise = false;
  // Some ageing call failed: the bands, notes and basis lines are missing, not zero (the totals and parties
  // stand).
  bool ageingFailed = false;
  OnbAgeClock defaultClock = OnbAgeClock::pastDue;
  std::vector<OnbAgeClock> clocks{OnbAgeClock::pastDue, OnbAgeClock::sinceBill};
  // The answer's own count of the parties listed (customers owing, suppliers owed), when it gives a whole one.
  std::optional<qint64> partiesCounted;
  // Only the first parties kept (a read of the top parties): the count is then the answer's.
  bool partiesCut = false;

  // A total that is not a number counts as not empty.
  bool isEmpty() const;
  int partyCount() const;
  // Keeps the first `n` parties and credit parties; partyCount still counts them all.
  void keepTopParties(int n);
  std::vector<OnbAgeBucket> bucketsFor(OnbOsView view, OnbAgeClock clock) const;
};

// The read-cache key of a side's position as on a day: "os:<company>:<side>:<asOn>" for the light read, with
// `full` "os:full:<company>:<side>:<asOn>"; a reading of another day never stands under this one.
QString onbOsKey(const QString& companyGuid, OnbOsSide side, const QString& asOn, bool full = false);
// The keys of every day of a side, to forget them together.
QString onbOsKeyPrefix(const QString& companyGuid, OnbOsSide side, bool full = false);
// A read of the side's top parties alone as on a day, "os:<company>:<side>:top:<asOn>": under the light
// read's prefix, never taken for the light read itself.
QString onbOsTopKey(const QString& companyGuid, OnbOsSide side, const QString& asOn);

class OnbOutstandingRepository {
 public:
  OnbOutstandingRepository(std::shared_ptr<OnbRemoteDb> db, OnbOsSide side) : db_(std::move(db)), side_(side) {}
  OnbOsSide side() const { return side_; }
  // The side's position on the reference's calendar day. `fromYmd` counts for receivables only, and only
  // when it has eight characters and is not after the as-on day.
  QCoro::Task<OnbOutstandingSnapshot> load(QDateTime reference, QString companyGuid, std::optional<QString> fromYmd,
                                          bool withBillWise) const;
  // As load without the bill-wise view, each answer asked for its first `parties` rows ("row_limit"; the
  // totals, bands and counts are the whole side's) and the snapshot cut to them whatever it sent.
  QCoro::Task<OnbOutstandingSnapshot> loadTopParties(QDateTime reference, QString companyGuid, std::optional<QString> fromYmd,
                                                     int parties) const;

 private:
  QCoro::Task<OnbOutstandingSnapshot> read(QDateTime reference, QString companyGuid, std::optional<QString> fromYmd,
                                          bool withBillWise, std::optional<int> rowLimit) const;
  std::shared_ptr<OnbRemoteDb> db_;
  OnbOsSide side_;
};

// The checks of the three answers, used by `load`; each throws FormatError naming the broken rule.
OnbOutstandingSnapshot onbReadReceivables(const Json& dashboard, const std::vector<std::pair<OnbOsKey, Json>>& ageing,
                                          bool ageingFailed, const QString& companyGuid, const QString& asOn,
                                          bool withBillWise);
OnbOutstandingSnapshot onbReadPayables(const Json& dueDate, const Json& billDate, const QString& companyGuid,
                                       const QString& asOn);

// The colour of an ageing band by its label, how many bands are shown and the side.
QRgb onbAgeShade(const QString& label, int shownBands, OnbOsSide side);

// The age bars' colour of a band: each side's ramp from young to old, grey for a label off the ramp.
QRgb onbOsBandColour(const QString& label, OnbOsSide side);
// The oldest band ("90+" or "91+").
bool onbOsIsTail(const QString& label);

// One age bar as drawn: its fill of the track (0 when empty, else the share held between 0.02 and 1, so a
// small band still shows), its amount text, its colour and what it is read out as.
struct OnbAgeBarRow {
  QString label;
  QString amountText;  // "—" when empty
  double fill = 0;
  QRgb colour = 0;
  bool empty = false;  // 0.005 or less
  bool selected = false;
  bool tail = false;
  QString spoken;  // "<label>, no outstanding balance" or "View customers in <label>"
};
std::vector<OnbAgeBarRow> onbAgeBarRows(const std::vector<OnbAgeBucket>& bands, std::optional<int> selected, OnbOsSide side);
// A tap on a band: it becomes the selection, or clears it when it already was.
std::optional<int> onbAgeTapped(int index, std::optional<int> selected);

// The parties card: who owes the most (or whom the firm owes), biggest or oldest first, five at a time.
enum class OnbPartySort { biggest, oldest };
// `oldest`: parties with a yyyyMMdd oldest bill date first, oldest first, the larger amount first on a tie.
std::vector<OnbOsParty> onbSortedParties(const std::vector<OnbOsParty>& parties, OnbPartySort sort);
bool onbPartyAgesKnown(const std::vector<OnbOsParty>& parties);
// The number the reveal link names, and the count shown after it.
qint64 onbPartiesNextReveal(qint64 shown, qint64 total);
qint64 onbPartiesRevealed(qint64 shown, qint64 total);
struct OnbPartiesCardText {
  QString kicker;
  bool switchShown = false;
  QString emptyLine;    // no parties
  std::vector<OnbOsParty> rows;  // the ones listed, in order
  QString showingLine;  // above five parties
  bool showLess = false;
  QString revealLabel;  // "Show top 10", "Load 10 more"; empty when all are listed
  QString concentration;
};
OnbPartiesCardText onbPartiesCard(const OnbOutstandingSnapshot& s, OnbOsSide side, OnbPartySort sort, qint64 shown);
// The closing line: the only party's sentence, or the share of those listed in the total ("NA" only when the
// total is 0.005 or less).
QString onbConcentrationLine(const std::vector<OnbOsParty>& ordered, double total, qint64 shown, OnbOsSide side);
// Advances worth listing: 100 or more, in order; and the words for those past the first three.
std::vector<OnbOsParty> onbShownAdvances(const std::vector<OnbOsParty>& creditParties);
QString onbAdvancesOthers(qint64 listed);

// The readout of the selected band, or the hint when none is.
struct OnbAgeReadoutText {
  bool hint = true;  // "Tap a bracket to read it exactly"
  QString label;
  QString amount;
  QString count;
};
OnbAgeReadoutText onbAgeReadout(const std::vector<OnbAgeBucket>& bands, std::optional<int> selected, OnbAgeClock clock);

// The title of a payables band label ("0-30" on the due-date clock gives "1–30 days").
QString payablesBandWords(const QString& label, const QHash<QString, QString>& ownLabels, bool dueDateClock);
