/*
 * Holds the inputs, the accepted answer and the worded text that the page binds to. Two signals
 * split the changing properties: inputsChanged goes with the question, the customer and the day,
 * answerChanged with the outcome of a read and the bill's details. The bill's own texts are
 * formatted once, when a reply is accepted, and their getters return the stored strings.
 */
#pragma once
// The customer's latest posted Sales bill on or before a day: the invoice value, the bill, its split into net
// sales, GST and other adjustments, and the way to the whole bill. The state reads and words it.
#include "final/sales_bill/item_answer_services.h"
#include "final/sales_bill/latest_sales_bill_api.h"
#include "kits/base/keyed_list_model.h"

#include <optional>

// The key tells the rows apart in the list model (net, gst, other); the amount is finished text,
// not a number to reckon with.
struct AnswerMoneyLine {
  QString key, label, amount;
  bool operator==(const AnswerMoneyLine&) const = default;
};

class LatestSalesBillScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString question READ question NOTIFY inputsChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(QString noteText READ noteText NOTIFY answerChanged)
  Q_PROPERTY(QString invoiceValue READ invoiceValue NOTIFY answerChanged)
  Q_PROPERTY(QVariant invoiceNumber READ invoiceNumber NOTIFY answerChanged)
  Q_PROPERTY(QString voucherNumber READ voucherNumber NOTIFY answerChanged)
  Q_PROPERTY(QString billCustomer READ billCustomer NOTIFY answerChanged)
  Q_PROPERTY(QString dateLine READ dateLine NOTIFY answerChanged)
  Q_PROPERTY(QString closingLine READ closingLine NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* moneyLines READ moneyLines CONSTANT)

 public:
  // Unavailable is a valid reply that carries a reason in place of a bill; Failed means the read
  // itself did not succeed.
  enum class Answer { Reading, Failed, Unavailable, Available };
  Q_ENUM(Answer)

  explicit LatestSalesBillScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, ledgerGuid, customer, asOnYmd, wording, call / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString question, QString companyName, QString customerName, LatestSalesBillScope scope, CallRoutePtr route);

  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void openSnapshot();
  Q_INVOKABLE void about();

  const LatestSalesBillScope& scope() const { return scope_; }
  QString question() const { return question_; }
  QString customerName() const { return customerName_; }
  QString asOnLine() const;
  Answer answer() const;
  QString noteText() const;
  QString invoiceValue() const { return invoice_; }
  // An empty QVariant reaches QML as undefined, so having no bill differs from a bill of 0.
  QVariant invoiceNumber() const { return available_ ? QVariant(invoiceRupees_) : QVariant(); }
  QString voucherNumber() const { return number_; }
  QString billCustomer() const { return billCustomer_; }
  QString dateLine() const { return dateLine_; }
  QString closingLine() const;
  KeyedListModelBase* moneyLines() const { return lines_; }
  const std::vector<AnswerMoneyLine>& lineRows() const { return lines_->rows(); }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }

 private:
  QString question_, customerName_;
  LatestSalesBillScope scope_;
  // Set from each accepted reply; it decides between Available and Unavailable once the status is
  // neither reading nor failed.
  bool available_ = false;
  double invoiceRupees_ = 0;
  QString reason_, invoice_, number_, billCustomer_, dateLine_, voucherGuid_, ymd_;
  // Owned through its QObject parent. A new reply replaces the rows, not the model, which is why
  // moneyLines can be CONSTANT.
  KeyedListModel<AnswerMoneyLine>* lines_;
};
