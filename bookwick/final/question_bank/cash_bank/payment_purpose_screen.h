#pragma once
// "What did we pay for?": the external payments of a period out of cash, bank and overdraft accounts, by
// purpose and by party, with what supports a party's payment (the recorded bookings of a supplier, the card
// spending behind a card repayment). In the cash-spent form the answer also carries the money accounts to
// choose from, the daily chart with its day page and the opening-to-closing check.
//
// Two reads with two tokens: the answer, and a party's detail or one card head. The drill levels are the
// navigation's record; every page is made here as a list of plain parts that the view lays out.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "final/question_bank/cash_bank/cash_bank_record_rows.h"
#include "final/question_bank/cash_bank/payment_purpose_navigation.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace payment_purpose {
inline const QString kAnswerScope = QStringLiteral("Payment answer changed its scope.");
inline const QString kLedgerIdentity = QStringLiteral("Payment ledger identity is missing.");
inline const QString kDetailScope = QStringLiteral("Payment detail changed its scope.");
inline const QString kCardScope = QStringLiteral("Card activity changed its scope.");
// The answer against the request sent (throws FormatError).
void validate(const Json& reply, const Json& request);
// A party's detail against the request sent (it carries `ledger_guid`) and the party row asked for.
void validateDetail(const Json& reply, const Json& request, const Json& partyRow);
// One card head's reply against the request sent and the head row asked for.
void validateHead(const Json& reply, const Json& request, const Json& head);
// The month of `row` that the period's first month names; none when it has none.
std::optional<Json> monthFor(const Json& row, const QString& fromYmd);
// "1 supplier", "3 suppliers", "1 ledger".
QString groupNote(const Json& group);
// A row's figure: compact where asked, unless a non-zero amount would read as the compact zero.
struct RowAmount {
  QString text;
  bool exact = false;
};
RowAmount rowAmount(const Json* amount, bool compact);
// The narrow row: the name on its own line, the amount beneath.
bool rowStacked(double width, double textScale);
// An evidence entry's name: its type (or its original voucher's, else "Voucher") and number.
QString voucherName(const Json& entry);
// The option value of a money option, and of the current choice.
QString optionValue(const Json& option);
QString choiceValue(const QString& scope, const std::optional<QString>& ledger);
}  // namespace payment_purpose

// What one part of a payment page is: the view picks its drawing by it.
class PaymentPurposePart : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { Name, Heading, Subheading, Title, Text, Hero, Exact, Row, Divider, Link, Retry, Spinner, DateControl, Chart, Account, Check, Verdict, Fold, CardTop, CardBottom };
  Q_ENUM(Kind)
};

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;
// The voucher view the rows open (a test derives).
class PaymentPurposeServices {
 public:
  PaymentPurposeServices() = default;
  virtual ~PaymentPurposeServices() = default;
  PaymentPurposeServices(const PaymentPurposeServices&) = delete;
  PaymentPurposeServices& operator=(const PaymentPurposeServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
};

using PaymentPurposeServicesPtr = std::shared_ptr<PaymentPurposeServices>;

class PaymentPurposeScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(bool cashSpent READ cashSpent NOTIFY frameChanged)
  Q_PROPERTY(bool leavesDirectly READ leavesDirectly NOTIFY frameChanged)
  Q_PROPERTY(QString information READ information NOTIFY frameChanged)
  Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY infoChanged)
  Q_PROPERTY(KeyedListModelBase* parts READ partsModel CONSTANT)
  Q_PROPERTY(int topRequests READ topRequests NOTIFY topRequested)

 public:
  explicit PaymentPurposeScreenState(QObject* parent = nullptr);
  ~PaymentPurposeScreenState() override;

  struct Inputs {
    QString listingId, wording, companyGuid, companyName, fromYmd, toYmd;
    QString moneyScope = QStringLiteral("all");
    std::optional<QString> moneyLedger;
    CallRoutePtr route;
  };
  // listingId (or questionId), wording, companyGuid, companyName, fromYmd/toYmd (or fromDate/toDate),
  // moneyScope, moneyLedgerGuid, call (or rpc).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  Q_INVOKABLE void close();
  void setServices(PaymentPurposeServicesPtr services) { services_ = std::move(services); }

  // The request both calls start from.
  Json request() const;
  void readDetail();
  QCoro::Task<void> readDetailFlow();
  void openParty(const Json& row);
  void openActivityHead(const Json& head, const QString& kind);
  QCoro::Task<void> activityHeadFlow(std::shared_ptr<int> page, Json head, QString kind);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  // The money account control: the option value chosen.
  Q_INVOKABLE void chooseAccount(const QString& value);
  // A day the chart opened.
  Q_INVOKABLE void openDay(const QVariantMap& day);
  void openDay(const Json& day);
  // A part tapped by its key.
  Q_INVOKABLE void tap(const QString& key);
  // The back arrow and a refused back gesture: one step.
  Q_INVOKABLE void back();
  // The navigator's back: false on the main page (the screen leaves).
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void info();
  Q_INVOKABLE void closeInfo();
  // The period control asks its periods through the screen's call.
  Q_INVOKABLE void attachDates(QObject* controlState);
  Q_INVOKABLE static bool stacked(double width, double textScale) { return payment_purpose::rowStacked(width, textScale); }

  QString title() const;
  FinalDateSelection period() const { return period_; }
  bool cashSpent() const { return nav_.cashSpent(); }
  bool leavesDirectly() const { return payment_purpose::leavesDirectly(nav_.drill()); }
  QString information() const;
  bool infoOpen() const { return infoOpen_; }
  KeyedListModelBase* partsModel() const { return parts_; }
  int topRequests() const { return tops_; }
  // The page now shown, as its parts (made now when a change is pending).
  QVariantList parts() const;

  const PaymentPurposeDrill& drill() const { return nav_.drill(); }
  const FinalDateSelection& selection() const { return period_; }
  const QString& moneyScope() const { return scope_; }
  const std::optional<QString>& moneyLedger() const { return ledger_; }
  const QSet<QString>& expanded() const { return expanded_; }
  bool showAllSpending() const { return showAll_; }
  const Json* answer() const { return nav_.drill().mainReply ? &*nav_.drill().mainReply : nullptr; }
  int activityPages() const;

 Q_SIGNALS:
  void frameChanged();
  void infoChanged();
  void topRequested();
  // The back step found nothing left to close: the page leaves.
  void leaveRequested();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Payments could not load. Retry"); }
  bool canFetch() const override { return opened_; }
  void statusSettled() override { changed(); }

 private:
  Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  QString scope_ = QStringLiteral("all");
  std::optional<QString> ledger_;
  PaymentPurposeNavigation nav_;
  QSet<QString> expanded_, openFolds_;
  bool showAll_ = false;
  bool infoOpen_ = false;
  int tops_ = 0;
  // Each pushed activity head page carries a tag so a late reply finds whether its page is still there.
  int nextPageTag_ = 0;
  PaymentPurposeServicesPtr services_ = std::make_shared<PaymentPurposeServices>();
  std::unique_ptr<FinalDateApi> dates_;
  CashBankRecordModel* parts_;
  QVariantList shownParts_;
  QHash<QString, std::function<void()>> actions_;
  Json sent_;

  // A change marks the page for making once before the next frame: a few taps in a row make it once.
  void changed();
  void ensureBuilt();
  void rebuild();
  bool dirty_ = false, scheduled_ = false;
  void goTop();
  void openVoucher(const Json& row);
  QCoro::Task<void> openVoucherFlow(QString guid);
  void pushEvidence(const QString& title, const Json& rows, const QString& amountKey, const QString& note, const Json& total);

  // The page builders: each adds its parts and the actions of its tappable ones.
  struct Parts;
  void buildMain(Parts& p);
  void buildLedger(Parts& p);
  void buildEvidence(Parts& p);
  void buildEvidenceRows(Parts& p, const Json& page);
  void buildBookings(Parts& p);
  void buildCardActivity(Parts& p);
  void buildActivityHead(Parts& p, const Json& page);
  void buildCardRepayment(Parts& p);
  void buildCardHead(Parts& p, const Json& head);
  void buildPaymentEntries(Parts& p);
  void buildReconciliation(Parts& p);
  void buildDay(Parts& p);
  void evidenceList(Parts& p, const QString& heading, const Json& entries, const QString& amountKey, bool heads);
  QString openName(const QString& fallback) const;
};
