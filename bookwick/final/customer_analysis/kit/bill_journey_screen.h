#pragma once
// One customer bill's journey as of a date, from the bill record a bill-wise answer sent: what the bill was,
// what was added and settled, what is still unpaid, whether payment is due or late and on what basis, and a
// dated timeline of its events, each with its voucher. It reads nothing; every figure is the record's.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// How a bill screen opens the voucher of one record (an event, or the bill itself); completes when done.
class BillVoucherOpening {
 public:
  virtual ~BillVoucherOpening() = default;
  virtual QCoro::Task<void> open(Json record) const = 0;
};

// A bill screen's voucher opening as its pages pass it on; none opens nothing.
struct BillVoucherOpener {
  std::shared_ptr<const BillVoucherOpening> opening;
  explicit operator bool() const { return bool(opening); }
  QCoro::Task<void> open(Json record) const;
};
Q_DECLARE_METATYPE(BillVoucherOpener)

// The kinds of the bill sheet's lines: plain, a title, a supporting note, a fact (a label and its figure).
class BillSheetLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only the kinds of the bill sheet's lines")
 public:
  enum Kind { Line, Title, Support, Fact };
  Q_ENUM(Kind)
};

namespace bill_journey {

// Signed exact rupees without a trailing ".00", the minus sign "−" in front; "—" when unreadable.
QString exact(const Json* value);
// "5 Apr 2024"; "Date unavailable" for a value that does not read as a date.
QString date(const Json* value);
bool closed(const Json& bill);
// The payment-timing judgement: "overdue", "dueNow", "upcoming", or empty for none.
QString band(const Json& chase);
bool recorded(const Json& chase);
QString basisText(const Json& chase);
QString lateDays(const Json& chase);
QString stateText(const Json& bill);
bool late(const Json& bill);
// The as-on fact before the due fact: both dates read and the due date is after the as-on date.
bool asOnFirst(const Json* dueDate, const QString& asOn);
bool nonBillNoun(const Json* noun);
// The events as the timeline shows them: the bill's own event put first when none of them is its voucher.
std::vector<Json> preparedEvents(const Json& bill);
QString eventLabel(const Json& event);
QString velmoraApplied(const Json& event);
QString voucherWords(const Json& event);
// One line of the information sheet; its kind is a BillSheetLine::Kind.
struct SheetLine {
  QString key;
  int kind = 0;
  QString text, money;
  bool operator==(const SheetLine&) const = default;
};
std::vector<SheetLine> sheetLines(const Json& bill);
// A record handed on through a page's properties: its JSON text (or a map from QML); none for anything else.
std::optional<Json> billRecordOf(const QVariant& value);

}  // namespace bill_journey

// One labelled figure.
struct BillJourneyFact {
  QString key, label, money;
  bool muted = false, supporting = true;
  bool operator==(const BillJourneyFact&) const = default;
};

// One point of the timeline.
struct BillJourneyEventRow {
  int index = 0;
  QString heading, label, money, note, left, voucherText, velmoraNote;
  bool muted = false, hasVoucher = false;
  bool operator==(const BillJourneyEventRow&) const = default;
};

// A due link under the status: a timing piece (index >= 0) or the selected reference (-1).
struct BillJourneyDueLink {
  int index = 0;
  QString text;
  bool operator==(const BillJourneyDueLink&) const = default;
};

struct BillJourneyHeader {
  Q_GADGET
  QML_VALUE_TYPE(customerBillJourneyHeader)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString customer MEMBER customer)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString dateLine MEMBER dateLine)
  Q_PROPERTY(QString sourceNoun MEMBER sourceNoun)
 public:
  QString company, customer, title, dateLine, sourceNoun;
  bool operator==(const BillJourneyHeader&) const = default;
};

struct BillJourneySelected {
  Q_GADGET
  QML_VALUE_TYPE(customerBillJourneySelected)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString money MEMBER money)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString timing MEMBER timing)
  Q_PROPERTY(QString link MEMBER link)
 public:
  QString label, money, basis, timing, link;
  bool operator==(const BillJourneySelected&) const = default;
};

struct BillJourneyStatus {
  Q_GADGET
  QML_VALUE_TYPE(customerBillJourneyStatus)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(bool late MEMBER late)
  Q_PROPERTY(bool track MEMBER track)
  Q_PROPERTY(QString journey MEMBER journey)
  Q_PROPERTY(QString lastPayment MEMBER lastPayment)
  Q_PROPERTY(bool asOnFirst MEMBER asOnFirst)
  Q_PROPERTY(QString dueLabel MEMBER dueLabel)
  Q_PROPERTY(QString dueText MEMBER dueText)
  Q_PROPERTY(QString asOnLabel MEMBER asOnLabel)
  Q_PROPERTY(QString asOnText MEMBER asOnText)
  Q_PROPERTY(QString basis MEMBER basis)
 public:
  QString text;
  bool late = false, track = false;
  QString journey, lastPayment;
  bool asOnFirst = false;
  QString dueLabel, dueText, asOnLabel, asOnText, basis;
  bool operator==(const BillJourneyStatus&) const = default;
};

struct BillDueJourneyInputs {
  Q_GADGET
  QML_VALUE_TYPE(customerBillDueJourneyInputs)
  Q_PROPERTY(QString journey MEMBER journey)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString party MEMBER party)
  Q_PROPERTY(QString reference MEMBER reference)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QVariant voucherAction MEMBER voucherAction)
  Q_PROPERTY(QVariant call MEMBER call)
 public:
  QString journey, companyName, party, reference, asOn, amount;
  QVariant voucherAction, call;
  // As the page's properties, with only the actions there are.
  QVariantMap properties() const;
  bool operator==(const BillDueJourneyInputs&) const = default;
};

class BillJourneyScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dueJourneyOnly READ dueJourneyOnly NOTIFY billChanged)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(BillJourneyHeader header READ header NOTIFY billChanged)
  Q_PROPERTY(bool hasSelected READ hasSelected NOTIFY billChanged)
  Q_PROPERTY(BillJourneySelected selected READ selected NOTIFY billChanged)
  Q_PROPERTY(QString heroMoney READ heroMoney NOTIFY billChanged)
  Q_PROPERTY(KeyedListModelBase* facts READ facts CONSTANT)
  Q_PROPERTY(Timing timing READ timing NOTIFY billChanged)
  Q_PROPERTY(BillJourneyStatus status READ status NOTIFY billChanged)
  Q_PROPERTY(KeyedListModelBase* dueLinks READ dueLinks CONSTANT)
  Q_PROPERTY(KeyedListModelBase* events READ events CONSTANT)
  Q_PROPERTY(bool noEvents READ noEvents NOTIFY billChanged)
  Q_PROPERTY(QString closingHeading READ closingHeading NOTIFY billChanged)
  Q_PROPERTY(QString closingLabel READ closingLabel NOTIFY billChanged)
  Q_PROPERTY(QString closingMoney READ closingMoney NOTIFY billChanged)
  Q_PROPERTY(KeyedListModelBase* sheet READ sheet CONSTANT)
  Q_PROPERTY(BillDueJourneyInputs dueJourney READ dueJourney NOTIFY billChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  // Label and figure on one line (at least 270 wide, text scale up to 1.3); else the figure under it.
  Q_PROPERTY(bool factsInline READ factsInline NOTIFY layoutChanged)
  Q_PROPERTY(bool breakMoney READ breakMoney NOTIFY layoutChanged)

 public:
  // What the timing area holds: a note (by reference above), the status card, or one due link a piece.
  enum class Timing { ByReference, Card, Pieces };
  Q_ENUM(Timing)

  struct Inputs {
    Json bill = Json::object();
    std::optional<Json> selectedReference;
    QString companyName, asOn;
    BillVoucherOpener onVoucher;
    CallRoutePtr rpc;
    bool dueJourneyOnly = false;
  };
  // What the screen pushes; the program's go through the navigator, tests record them.
  struct Services {
    std::function<void(Inputs)> openJourney;
    std::function<void(QVariantMap dueJourneyProperties)> openDueJourney;
    static Services defaults();
  };

  explicit BillJourneyScreenState(QObject* parent = nullptr);
  void setServices(Services services) { services_ = std::move(services); }
  // bill (map), selectedReference, companyName, asOn, onVoucher, rpc / call, dueJourneyOnly.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return in_; }

  Q_INVOKABLE void openEventVoucher(int index);
  Q_INVOKABLE void openStatus();
  Q_INVOKABLE void openDueLink(int index);

  bool dueJourneyOnly() const { return in_.dueJourneyOnly; }
  KeyedListModelBase* barActions() const { return barActions_; }
  BillJourneyHeader header() const;
  bool hasSelected() const { return in_.selectedReference.has_value(); }
  BillJourneySelected selected() const;
  QString heroMoney() const;
  KeyedListModelBase* facts() const { return facts_; }
  const std::vector<BillJourneyFact>& factList() const { return facts_->rows(); }
  Timing timing() const;
  BillJourneyStatus status() const;
  KeyedListModelBase* dueLinks() const { return dueLinks_; }
  const std::vector<BillJourneyDueLink>& dueLinkList() const { return dueLinks_->rows(); }
  KeyedListModelBase* events() const { return events_; }
  const std::vector<BillJourneyEventRow>& eventList() const { return events_->rows(); }
  bool noEvents() const { return prepared_.empty(); }
  QString closingHeading() const;
  QString closingLabel() const;
  QString closingMoney() const;
  KeyedListModelBase* sheet() const { return sheet_; }
  const std::vector<bill_journey::SheetLine>& sheetList() const { return sheet_->rows(); }
  // The due-date journey page's properties for a piece (a timing piece, the selected reference, or the bill).
  BillDueJourneyInputs dueJourneyFor(const Json* piece) const;
  BillDueJourneyInputs dueJourney() const { return dueJourneyFor(nullptr); }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool factsInline() const { return layoutWidth_ >= 270 && textScale_ <= 1.3; }
  bool breakMoney() const { return textScale_ > 1.3; }

 Q_SIGNALS:
  void billChanged();
  void layoutChanged();

 private:
  void rebuild();
  std::vector<Json> pieces() const;

  Inputs in_;
  Services services_ = Services::defaults();
  std::vector<Json> prepared_;
  double layoutWidth_ = 390, textScale_ = 1;
  KeyedListModelBase* barActions_;
  KeyedListModel<BillJourneyFact>* facts_;
  KeyedListModel<BillJourneyDueLink>* dueLinks_;
  KeyedListModel<BillJourneyEventRow>* events_;
  KeyedListModel<bill_journey::SheetLine>* sheet_;
  NotifyGroups groups_{&BillJourneyScreenState::billChanged, &BillJourneyScreenState::layoutChanged};
};
