#pragma once
// Same-day repeated payments: cases where one ledger was paid two or more times on one day. This is the
// screen's read of the question's report id and its check, field by field, that the reply answers exactly
// the question, company and period asked and that every case carries its vouchers as evidence.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "final/question_bank/cash_bank/cash_bank_record_rows.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace repeated_payments {
// Throws FormatError with the first broken rule's sentence. `tags`: the question's (none: every reply fails).
void validate(const Json& reply, const Json& request, const Json* tags, const FinalDateSelection& period);
// "^-?\d+(?:\.\d+)?$" in full, as text.
bool decimalText(const Json& v);
// The list under `key` as maps; throws FormatError for anything else.
const Json& rows(const Json& map, const char* key);
// "Payment 142", or "Payment · number not recorded" when Tally kept no number.
QString voucherLabel(const Json& voucher);
// The title: the first " payments" of the wording put on a line of its own.
QString title(const QString& wording);
// One case as its card's record.
QVariantMap caseCard(const Json& kase);
// A label and value pair on one row: wide enough and text not too large.
bool pairInRow(double width, double textScale);
// Tabs stacked: narrow and large text, both.
bool tabsStacked(double width, double textScale);
}  // namespace repeated_payments

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;
struct FinalDatePickerInputs;
class DialogHost;
// The voucher view and the period picker the page opens (a test derives).
class RepeatedPaymentsServices {
 public:
  RepeatedPaymentsServices() = default;
  virtual ~RepeatedPaymentsServices() = default;
  RepeatedPaymentsServices(const RepeatedPaymentsServices&) = delete;
  RepeatedPaymentsServices& operator=(const RepeatedPaymentsServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs inputs);
};

using RepeatedPaymentsServicesPtr = std::shared_ptr<RepeatedPaymentsServices>;

class RepeatedPaymentsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY scopeChanged)
  Q_PROPERTY(int shownCases READ shownCases NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY scopeChanged)
  Q_PROPERTY(QString wording READ wording NOTIFY scopeChanged)
  Q_PROPERTY(QString companyLine READ companyLine NOTIFY scopeChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY scopeChanged)
  Q_PROPERTY(bool unusual READ unusual WRITE setUnusual NOTIFY tabChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY frameChanged)
  Q_PROPERTY(QString coverageNote READ coverageNote NOTIFY frameChanged)
  Q_PROPERTY(QString unusualMessage READ unusualMessage NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* caseCards READ casesModel CONSTANT)
  Q_PROPERTY(bool noCases READ noCases NOTIFY frameChanged)
  Q_PROPERTY(bool moreCases READ moreCases NOTIFY frameChanged)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY frameChanged)
  Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY infoChanged)
  Q_PROPERTY(QString snack READ snack NOTIFY snackChanged)

 public:
  // Message: an "unavailable" or "error" answer's own card.
  enum class Body { Loading, Failed, Message, Answer };
  Q_ENUM(Body)
  explicit RepeatedPaymentsScreenState(QObject* parent = nullptr);
  ~RepeatedPaymentsScreenState() override;

  struct Inputs {
    QString listingId, companyGuid, companyName, fromYmd, toYmd;
    std::shared_ptr<const Json> tags;
    CallRoutePtr route;
    QString wording;
  };
  // listingId, tags (a shared Json), companyGuid, companyName, fromYmd, toYmd, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  // "Load more cases".
  Q_INVOKABLE void showMoreCases();
  Q_INVOKABLE void close();

  void setServices(RepeatedPaymentsServicesPtr services) { services_ = std::move(services); }
  // "Change": the picker over the current period; a new period reads.
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> changePeriodFlow();
  // A payment's or a receipt's voucher; a failure while shown says so for 4 seconds.
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  QCoro::Task<void> openVoucherFlow(QString voucherGuid);
  Q_INVOKABLE void info();
  Q_INVOKABLE void closeInfo();
  Body body() const;
  QString title() const { return repeated_payments::title(in_.wording); }
  QString wording() const { return in_.wording; }
  QString companyLine() const;
  QString periodLine() const;
  bool unusual() const { return unusual_; }
  void setUnusual(bool on);
  QString messageText() const;
  QString coverageNote() const;
  QString unusualMessage() const;
  QVariantList cases() const;
  KeyedListModelBase* casesModel() const { return cases_; }
  bool noCases() const;
  bool moreCases() const;
  QStringList infoParagraphs() const;
  bool infoOpen() const { return infoOpen_; }
  QString snack() const { return snack_; }
  static inline const QString kVoucherFailed = QStringLiteral("This voucher could not open. Please try again.");

  FinalDateSelection period() const { return period_; }
  const FinalDateSelection& selection() const { return period_; }
  int shownCases() const { return shown_; }
  const std::optional<Json>& reply() const { return reply_; }
  Json request() const;

 Q_SIGNALS:
  void frameChanged();
  void infoChanged();
  void snackChanged();
  void scopeChanged();
  void tabChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { changed(); }

 private:
  Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::optional<Json> reply_;
  int shown_ = 3;
  bool unusual_ = false;
  bool infoOpen_ = false;
  QString snack_;
  RepeatedPaymentsServicesPtr services_ = std::make_shared<RepeatedPaymentsServices>();
  CashBankRecordModel* cases_;
  // Every change of the answer or the cases shown: the cards' rows, then the one signal.
  void changed();
};
