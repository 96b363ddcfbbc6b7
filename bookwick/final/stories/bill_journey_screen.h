#pragma once
// A bill's due-date journey page: its status, the amount open, the milestones in date order, the "Why this
// date?" lines and the paid bills behind a habit, from the journey the report row holds. A journey of a
// voucher with several references is first resolved through the lookup. The page computes no dates.
#include "core/call_route.h"
#include "final/stories/ledger_story.h"
#include "screens/kit/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace bill_journey_view {

// The trimmed text form, none when absent, null or blank.
std::optional<QString> textOf(const Json& map, const char* key);
// "Date unavailable" or the full date.
QString dateOf(const std::optional<QString>& ymd);
bool recorded(const Json& journey);

struct Milestone {
  QString id;  // "bill", "due", "overdue", "report"
  std::optional<QString> date;
  QString title;
  bool current = false, upcoming = false, nextUpcoming = false, last = false;
};
std::vector<Milestone> milestones(const Json& journey, const QString& asOn);
// The rail's dotted connector: where each 2-long dash starts in a box of that height.
std::vector<double> railDashes(double height);
// The explanation sheet, line by line ({text, key, kind: "line" | "note" | "heading"}).
QVariantList whyLines(const Json& journey);
// The history summary lines and invoice rows.
QVariantMap historySummary(const Json& history);

}  // namespace bill_journey_view

// What opens the page: the row's journey and the words and ways of its report.
struct BillDueDateJourneyInputs {
  StoryValue journey;  // the journey record
  QString companyName, partyName, billLabel, asOn;
  StoryValue amountRemaining;  // number or decimal text; none when absent
  QString companyGuid, voucherGuid;  // the original voucher; empty: none to open
  CallRoutePtr rpc;                  // the report's own call; none: the shared client
};

class BillDueDateJourneyScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mode READ mode NOTIFY changed)  // "journey", "resolving", "references", "unavailable", "failed"
  Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool overdue READ overdue NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(bool hasJourney READ hasJourney NOTIFY changed)
  Q_PROPERTY(QString basisText READ basisText NOTIFY changed)
  Q_PROPERTY(QVariantList milestones READ milestoneList NOTIFY changed)
  Q_PROPERTY(QVariantList whyLines READ whyLineList NOTIFY changed)
  Q_PROPERTY(bool hasHabitHistory READ hasHabitHistory NOTIFY changed)
  Q_PROPERTY(QVariantMap history READ history NOTIFY changed)
  Q_PROPERTY(QString missingHistoryText READ missingHistoryText NOTIFY changed)
  Q_PROPERTY(QString voucherText READ voucherText NOTIFY changed)
  Q_PROPERTY(bool canOpenVoucher READ canOpenVoucher NOTIFY changed)
  Q_PROPERTY(QVariantList references READ references NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
 public:
  explicit BillDueDateJourneyScreenState(QObject* parent = nullptr);

  // From the navigator's properties (the journey as a JSON text or map, the call as a route).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(BillDueDateJourneyInputs inputs);
  const BillDueDateJourneyInputs& inputs() const { return in_; }
  const Json& journey() const;

  QString mode() const { return mode_; }
  QVariantMap header() const;
  QString statusText() const;
  bool overdue() const;
  QString amountText() const;
  bool hasJourney() const;
  QString basisText() const;
  QVariantList milestoneList() const;
  QVariantList whyLineList() const;
  bool hasHabitHistory() const;
  QVariantMap history() const;
  QString missingHistoryText() const;
  QString voucherText() const;
  bool canOpenVoucher() const { return !in_.voucherGuid.isEmpty(); }
  QVariantList references() const { return references_; }
  QString note() const { return note_; }

  Q_INVOKABLE void retry();
  // One reference of the list: its own page over this one.
  Q_INVOKABLE void openReference(int index);
  Q_INVOKABLE void openVoucher();
  Q_INVOKABLE void openPaidBills();

  // What the page opens; the program's push pages through the navigator.
  struct Services {
    std::function<void(BillDueDateJourneyInputs)> openJourney;
    std::function<void(QString companyGuid, QString companyName, QString voucherGuid)> openVoucher;
    std::function<void(Json request, QString companyName, QString partyName, CallRoutePtr rpc)> openPaidBills;
    static Services defaults();
  };
  void setServices(Services services) { services_ = std::move(services); }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> resolve();
  BillDueDateJourneyInputs inputsFor(const Json& element) const;

  BillDueDateJourneyInputs in_;
  StoryValue shown_;  // the journey the page shows (empty for another report date)
  QString mode_ = QStringLiteral("journey");
  std::vector<StoryValue> elements_;
  QVariantList references_;
  QString note_;
  Services services_ = Services::defaults();
};

// The due track of one open bill: the stretches before the due-now window, the window and late, with the
// report date's place on the bar.
class BillDueTrack {
 public:
  // The journey is for the report date and its clock start, due-now window and late day all read.
  static bool canDraw(const Json& journey, const QString& asOn);
  BillDueTrack(const Json& journey, const QString& asOn, const std::optional<QString>& lastPaymentDate);

  double weights[3] = {0, 0, 0};    // before normalising
  double fractions[3] = {0, 0, 0};  // of the bar
  std::int64_t days[3] = {0, 0, 0};
  double reportPosition = 0;
  bool overdue = false;
  QString todayText, billDateText, dueNowText, lateFromText, expectedLine, accessibleText;
  QDate barStart, barEnd;
};
QString dayPhrase(std::int64_t n);
