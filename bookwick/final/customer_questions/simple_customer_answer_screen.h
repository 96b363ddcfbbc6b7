#pragma once
// A one-figure answer about one customer (closing balance, receipts or net sales) in one card: the figure
// the server's presentation names for the question's focus, the line that says on what date or period and
// basis, the direction and metadata lines, the explanation sheet, the entries behind the figure and the full
// snapshot. A presentation it cannot use fails the read.
#include "final/customer_questions/customer_answer_state.h"
#include "final/customer_questions/customer_question_services.h"
#include "final/customer_snapshot/customer_snapshot_api.h"

#include <optional>

namespace simple_customer_answer {
inline const QString kPresentationUnavailable = QStringLiteral("This answer presentation is unavailable.");
inline const QString kFigureUnreadable = QStringLiteral("A recorded figure could not be read.");
// The section read for a focus: "net_sales" for "sales", the focus itself otherwise.
QString sectionKey(const QString& focus);
// The presentation's checks and the figure's; throws FormatError.
void check(const CustomerSnapshotData& data, const QString& focus);
// "As on 31-Mar-2025 · <basis>" or "01-Apr-2024 to 31-Mar-2025 · <basis>", then the not-counted caption.
QString basisLine(const CustomerSnapshotData& data, const QString& focus);
}  // namespace simple_customer_answer

class SimpleCustomerAnswerScreenState : public CustomerAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString wording READ wording NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY inputsChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY answerChanged)
  Q_PROPERTY(bool hasFigure READ hasFigure NOTIFY answerChanged)
  Q_PROPERTY(bool exact READ exact NOTIFY answerChanged)
  Q_PROPERTY(QString exactAmount READ exactAmount NOTIFY answerChanged)
  Q_PROPERTY(QString compactAmount READ compactAmount NOTIFY answerChanged)
  Q_PROPERTY(QString direction READ direction NOTIFY answerChanged)
  Q_PROPERTY(QString metadata READ metadata NOTIFY answerChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY answerChanged)
  Q_PROPERTY(QString missingText READ missingText NOTIFY answerChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY answerChanged)
  Q_PROPERTY(bool hasExplanations READ hasExplanations NOTIFY answerChanged)
  Q_PROPERTY(bool sectionFailed READ sectionFailed NOTIFY answerChanged)

 public:
  explicit SimpleCustomerAnswerScreenState(QObject* parent = nullptr);

  // listingId, wording, focus, companyGuid, ledgerGuid, fromYmd, toYmd, companyName, customer, api / call.
  // The same scope, question and API keep the answer.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void about();
  QCoro::Task<void> aboutFlow();
  Q_INVOKABLE void proof();
  Q_INVOKABLE void snapshot();
  QCoro::Task<void> pushSnapshot(bool focused);

  const std::optional<CustomerSnapshotData>& data() const { return data_; }
  QString wording() const { return wording_; }
  QString companyName() const { return companyName_; }
  QString customerName() const { return customerName_; }
  bool ready() const;
  bool hasFigure() const { return ready() && figure_.has_value(); }
  bool exact() const;
  QString exactAmount() const;
  QString compactAmount() const;
  QString direction() const;
  QString metadata() const;
  QString reason() const;
  QString missingText() const;
  QString basis() const;
  bool hasExplanations() const;
  Json explanations() const;
  bool sectionFailed() const;

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  CustomerSnapshotSection focused() const;
  CustomerSnapshotSection presentation() const;

  QString listingId_, wording_, focus_, companyName_, customerName_;
  CustomerSnapshotScope scope_;
  CallRoutePtr route_;
  std::optional<CustomerSnapshotData> pending_, data_;
  std::optional<double> figure_;
};
