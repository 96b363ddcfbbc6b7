#pragma once
// Two business questions through the generic business-question calls: the sales change between a period and
// a comparison of the same length with what drove it ("sales.movement_drivers"), and the sales-payment
// warning (every other report id): the customers whose payments slowed, with their sales in both periods,
// and those left unassessed, paged here 25 at a time from the one export reply.
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <optional>

struct BusinessDriverRow {
  QString key, label, amount, info;
  QVariantList items;  // {name, amount}
};

struct BusinessWarningRow {
  QString key, customer, current, earlier, pace;
};

struct BusinessUnassessedRow {
  QString key, customer, reason;
};

namespace business_question {
inline const QString kWrongAnswer = QStringLiteral("Wrong business question answer");
inline const QString kWrongScope = QStringLiteral("Wrong company or period");
inline const QString kBadFigure = QStringLiteral("A figure of the answer is not a number");
inline const QString kMovement = QStringLiteral("sales.movement_drivers");
struct Ask {
  QString reportId, companyGuid, fromYmd, toYmd;
  std::optional<QString> compareFromYmd, compareToYmd;
};
Json request(const Ask& ask);
// The answer's checks: the question, the echo of company and dates, the figures' kinds (the sales change).
// Gives the comparison dates the echo brings that the ask lacked; throws FormatError.
std::pair<std::optional<QString>, std::optional<QString>> check(const Ask& ask, const Json& reply);
// A driver's or item's amount: "—" when absent, else the rupees of its size with "-" before a loss.
QString signedMoney(const Json& v);
}  // namespace business_question

class BusinessQuestionBankScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Mode { Loading, Failed, AskComparison, AskSameLength, Answer };
  Q_ENUM(Mode)

 private:
  Q_PROPERTY(QString appBar READ appBar NOTIFY inputsChanged)
  Q_PROPERTY(bool movement READ movement NOTIFY inputsChanged)
  Q_PROPERTY(QString wording READ wording NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection mainPeriod READ mainPeriod NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY periodChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY answerChanged)
  Q_PROPERTY(QString message READ message NOTIFY answerChanged)
  Q_PROPERTY(bool available READ available NOTIFY answerChanged)
  Q_PROPERTY(QString heroFigure READ heroFigure NOTIFY heroChanged)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY heroChanged)
  Q_PROPERTY(QString heroBasis READ heroBasis NOTIFY heroChanged)
  Q_PROPERTY(QString heroPeriod READ heroPeriod NOTIFY heroChanged)
  Q_PROPERTY(QString heroNote READ heroNote NOTIFY heroChanged)
  Q_PROPERTY(QString currentSales READ currentSales NOTIFY figuresChanged)
  Q_PROPERTY(QString currentSalesExact READ currentSalesExact NOTIFY figuresChanged)
  Q_PROPERTY(QString previousSales READ previousSales NOTIFY figuresChanged)
  Q_PROPERTY(QString previousSalesExact READ previousSalesExact NOTIFY figuresChanged)
  Q_PROPERTY(QAbstractItemModel* drivers READ driversModel CONSTANT)
  Q_PROPERTY(QStringList summaryLines READ summaryLines NOTIFY figuresChanged)
  Q_PROPERTY(QString confirmedLine READ confirmedLine NOTIFY figuresChanged)
  Q_PROPERTY(QAbstractItemModel* confirmed READ confirmedModel CONSTANT)
  Q_PROPERTY(bool moreConfirmed READ moreConfirmed NOTIFY figuresChanged)
  Q_PROPERTY(QString unassessedTitle READ unassessedTitle NOTIFY figuresChanged)
  Q_PROPERTY(QAbstractItemModel* unassessed READ unassessedModel CONSTANT)
  Q_PROPERTY(bool moreUnassessed READ moreUnassessed NOTIFY figuresChanged)

 public:
  explicit BusinessQuestionBankScreenState(QObject* parent = nullptr);
  void setServices(CustomerQuestionServicesPtr services) { services_ = std::move(services); }

  // reportId, wording, companyGuid, companyName, fromYmd, toYmd, api / call. Reads at once but for the sales
  // change, which waits for a comparison.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void load();
  QCoro::Task<void> loadFlow();
  Q_INVOKABLE void applyPeriod(const QVariantMap& selection);
  Q_INVOKABLE void applyComparison(const QVariantMap& selection);
  Q_INVOKABLE void showMoreConfirmed();
  Q_INVOKABLE void showMoreUnassessed();
  Q_INVOKABLE void attachPeriodControl(QObject* control);

  const business_question::Ask& asked() const { return sent_; }
  int calls() const { return calls_; }
  QString appBar() const;
  bool movement() const { return reportId_ == business_question::kMovement; }
  QString wording() const { return wording_; }
  QString companyName() const { return companyName_; }
  FinalDateSelection mainPeriod() const;
  // None (not chosen) without a comparison.
  FinalDateSelection comparison() const;
  Mode mode() const;
  QString message() const;
  bool available() const;
  QString heroFigure() const;
  QString heroExact() const;
  QString heroBasis() const;
  QString heroPeriod() const;
  QString heroNote() const;
  QString currentSales() const;
  QString currentSalesExact() const;
  QString previousSales() const;
  QString previousSalesExact() const;
  QAbstractItemModel* driversModel() { return drivers_; }
  const KeyedListModel<BusinessDriverRow>& driverList() const { return *drivers_; }
  QStringList summaryLines() const;
  QString confirmedLine() const;
  QAbstractItemModel* confirmedModel() { return confirmed_; }
  const KeyedListModel<BusinessWarningRow>& confirmedList() const { return *confirmed_; }
  bool moreConfirmed() const;
  QString unassessedTitle() const;
  QAbstractItemModel* unassessedModel() { return unassessed_; }
  const KeyedListModel<BusinessUnassessedRow>& unassessedList() const { return *unassessed_; }
  bool moreUnassessed() const;

 Q_SIGNALS:
  void inputsChanged();
  void periodChanged();
  void answerChanged();
  void heroChanged();
  void figuresChanged();

 protected:
  // The question's one read; a sales change waits for a comparison of the same length, without a read.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  std::optional<FinalDateSelection> comparisonPeriod() const;
  const std::vector<Json>& confirmedRows() const { return confirmedAll_; }
  const std::vector<Json>& unassessedRows() const { return unassessedAll_; }
  void rebuild();
  // An answer arriving, failing or starting again moves its state, its hero and its figures together.
  void announceAnswer() {
    emit answerChanged();
    emit heroChanged();
    emit figuresChanged();
  }

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  QString reportId_, wording_, companyGuid_, companyName_, fromYmd_, toYmd_;
  std::optional<QString> compareFrom_, compareTo_;
  std::optional<QVariantMap> main_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<Json> answer_;
  std::vector<Json> confirmedAll_, unassessedAll_;  // the export's rows, read once a reply
  business_question::Ask sent_;
  bool opened_ = false;
  int confirmedShown_ = 25, unassessedShown_ = 25, calls_ = 0;
  KeyedListModel<BusinessDriverRow>* drivers_;
  KeyedListModel<BusinessWarningRow>* confirmed_;
  KeyedListModel<BusinessUnassessedRow>* unassessed_;
};
