#pragma once
// A bill's due-date journey page: its status, the amount open, the milestones in date order, the "Why this
// date?" lines and the paid bills behind a habit, from the journey the report row holds. A journey of a
// voucher with several references is first resolved through the lookup. The page computes no dates.
#include "core/call_route.h"
#include "final/stories/ledger_story.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A story page's head: the company, the party, the bill ("" on a party's page) and "As on <date>".
struct StoriesHeader {
  Q_GADGET
  QML_VALUE_TYPE(storiesHeader)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString party MEMBER party)
  Q_PROPERTY(QString bill MEMBER bill)
  Q_PROPERTY(QString asOn MEMBER asOn)
 public:
  QString company, party, bill, asOn;
  bool operator==(const StoriesHeader&) const = default;
};

// A paid bill behind the habit history: its reference and its date and days to pay.
struct StoriesInvoiceRow {
  QString key, title, detail;
  bool operator==(const StoriesInvoiceRow&) const = default;
};

// The habit history under a journey: its summary lines (the invoices are the state's historyInvoices);
// empty for none.
struct StoriesHistorySummary {
  Q_GADGET
  QML_VALUE_TYPE(storiesHistorySummary)
  Q_PROPERTY(QStringList lines MEMBER lines)
 public:
  QStringList lines;
  std::vector<StoriesInvoiceRow> invoices;
  bool operator==(const StoriesHistorySummary&) const = default;
};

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
// One line of the explanation sheet; `key` names the lines a reader looks for.
struct WhyLine {
  QString text, key;
  QString kind = QStringLiteral("line");  // "line" | "note" | "heading"
};
std::vector<WhyLine> whyLines(const Json& journey);
// The history summary lines and invoice rows.
StoriesHistorySummary historySummary(const Json& history);

}  // namespace bill_journey_view

struct JourneyMilestoneRow {
  QString key, date, title;
  bool current = false, upcoming = false, nextUpcoming = false, last = false;
};
struct JourneyReferenceRow {
  QString title, subtitle;
};

// What opens the page: the row's journey and the words and ways of its report.
struct BillDueDateJourneyInputs {
  StoryValue journey;  // the journey record
  QString companyName, partyName, billLabel, asOn;
  StoryValue amountRemaining;  // number or decimal text; none when absent
  QString companyGuid, voucherGuid;  // the original voucher; empty: none to open
  CallRoutePtr rpc;                  // the report's own call; none: the shared client
  std::function<void()> voucherAction;  // the caller's own way to the voucher; wins over the GUIDs
};

class BillDueDateJourneyScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Mode mode READ mode NOTIFY changed)
  Q_PROPERTY(StoriesHeader header READ header NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool overdue READ overdue NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(bool hasJourney READ hasJourney NOTIFY changed)
  Q_PROPERTY(QString basisText READ basisText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* milestones READ milestones CONSTANT)
  // Roles: lineText, key, kind.
  Q_PROPERTY(KeyedListModelBase* whyLines READ whyLines CONSTANT)
  Q_PROPERTY(bool hasHabitHistory READ hasHabitHistory NOTIFY changed)
  Q_PROPERTY(StoriesHistorySummary history READ history NOTIFY changed)
  // The history's paid bills: roles title, detail.
  Q_PROPERTY(KeyedListModelBase* historyInvoices READ historyInvoices CONSTANT)
  Q_PROPERTY(QString missingHistoryText READ missingHistoryText NOTIFY changed)
  Q_PROPERTY(QString voucherText READ voucherText NOTIFY changed)
  Q_PROPERTY(bool canOpenVoucher READ canOpenVoucher NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* references READ references CONSTANT)
  Q_PROPERTY(QString note READ note NOTIFY changed)
 public:
  // What the page shows: the journey, the lookup of its references running, the references to pick from, the
  // reason there is none, or the lookup's failure with "Try again".
  enum class Mode { Journey, Resolving, References, Unavailable, LookupFailed };
  Q_ENUM(Mode)

  explicit BillDueDateJourneyScreenState(QObject* parent = nullptr);

  // From the navigator's properties (the journey as a JSON text or map, the call as a route).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(BillDueDateJourneyInputs inputs);
  const BillDueDateJourneyInputs& inputs() const { return in_; }
  const Json& journey() const;

  Mode mode() const { return mode_; }
  StoriesHeader header() const;
  QString statusText() const;
  bool overdue() const;
  QString amountText() const;
  bool hasJourney() const;
  QString basisText() const;
  KeyedListModelBase* milestones() const { return milestones_; }
  const std::vector<JourneyMilestoneRow>& milestoneList() const { return milestones_->rows(); }
  KeyedListModelBase* whyLines() const { return whyLines_; }
  const std::vector<bill_journey_view::WhyLine>& whyLineList() const { return whyLines_->rows(); }
  bool hasHabitHistory() const;
  StoriesHistorySummary history() const;
  KeyedListModelBase* historyInvoices() const { return historyInvoices_; }
  QString missingHistoryText() const;
  QString voucherText() const;
  bool canOpenVoucher() const { return in_.voucherAction || !in_.voucherGuid.isEmpty(); }
  KeyedListModelBase* references() const { return references_; }
  const std::vector<JourneyReferenceRow>& referenceList() const { return references_->rows(); }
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

 protected:
  // The lookup of the bill's references: a failed lookup is this page's own outcome (LookupFailed), not a
  // failed read, so the fetch gives {"reply": ...} or, when it failed, an empty object.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  QCoro::Task<void> resolve();
  BillDueDateJourneyInputs inputsFor(const Json& element) const;
  // Rebuilds the lists from the journey shown and tells the view.
  void refresh();

  BillDueDateJourneyInputs in_;
  StoryValue shown_;  // the journey the page shows (empty for another report date)
  Mode mode_ = Mode::Journey;
  std::vector<StoryValue> elements_;
  std::optional<BillDueDateJourneyInputs> oneReference_;  // the only reference, opened once the lookup settled
  std::vector<JourneyReferenceRow> referenceRows_;
  KeyedListModel<JourneyMilestoneRow>* milestones_;
  KeyedListModel<bill_journey_view::WhyLine>* whyLines_;
  KeyedListModel<JourneyReferenceRow>* references_;
  KeyedListModel<StoriesInvoiceRow>* historyInvoices_;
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
