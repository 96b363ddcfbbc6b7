#pragma once
// An item's latest Sales bill or bills on or before a day, to any customer or one: the selling rate and
// amount per bill, the same day's other bills, and each bill to open. The state reads and words it.
#include "final/sales_bill/item_answer_services.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "kits/base/keyed_list_model.h"

struct ItemSaleCard {
  QString key;  // the voucher GUID
  QString rate, amount, number, customer, dateLine;
  bool rateKnown = false;
  QString date;
  bool operator==(const ItemSaleCard&) const = default;
};

namespace item_last_sale {
// "Same day: 2 more bills at ₹10.00 to ₹12.00 /Nos."; empty when there are none.
QString sameDayLine(const Json& sameDay);
// The own-branch line for a count above 0; empty otherwise.
QString ownBranchLine(const Json& count);
}  // namespace item_last_sale

class ItemLastSaleScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString question READ question NOTIFY inputsChanged)
  Q_PROPERTY(QString itemName READ itemName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(bool hasChooser READ hasChooser NOTIFY inputsChanged)
  Q_PROPERTY(QString customerLabel READ customerLabel NOTIFY inputsChanged)
  Q_PROPERTY(bool customerSet READ customerSet NOTIFY inputsChanged)
  Q_PROPERTY(QString chooseLabel READ chooseLabel NOTIFY inputsChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(QString noteText READ noteText NOTIFY answerChanged)
  Q_PROPERTY(QString noteButton READ noteButton NOTIFY answerChanged)
  // The note's action is the retry (the kit draws it), not a choice of its own.
  Q_PROPERTY(bool noteRetries READ noteRetries NOTIFY answerChanged)
  Q_PROPERTY(QString moreLine READ moreLine NOTIFY answerChanged)
  Q_PROPERTY(QString sameDayLine READ sameDayLine NOTIFY answerChanged)
  Q_PROPERTY(QString ownBranchLine READ ownBranchLine NOTIFY answerChanged)
  Q_PROPERTY(QString closingLine READ closingLine NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* cards READ cards CONSTANT)

 public:
  enum class Answer { Reading, Failed, Unavailable, Available };
  Q_ENUM(Answer)

  explicit ItemLastSaleScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel, asOnYmd, wording, chooseCustomer (bool), customerGuid and
  // customerName (a buyer set in advance), call / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString question, QString companyName, QString itemName, ItemLastSaleScope scope, bool chooser, CallRoutePtr route);

  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void chooseCustomer();
  QCoro::Task<void> chooseCustomerFlow();
  Q_INVOKABLE void anyCustomer();
  // The note's button: "Try again", or the way back to any customer.
  Q_INVOKABLE void noteAction();
  Q_INVOKABLE void openBill(const QString& key);

  const ItemLastSaleScope& scope() const { return scope_; }
  QString question() const { return question_; }
  QString itemName() const { return itemName_; }
  QString asOnLine() const;
  bool hasChooser() const { return chooser_; }
  QString customerLabel() const;
  bool customerSet() const { return scope_.customerGuid.has_value(); }
  QString chooseLabel() const { return scope_.customerName ? QStringLiteral("Change") : QStringLiteral("Choose"); }
  Answer answer() const;
  QString noteText() const;
  QString noteButton() const;
  bool noteRetries() const { return !(answer() == Answer::Unavailable && scope_.customerName); }
  QString moreLine() const { return moreLine_; }
  QString sameDayLine() const { return sameDay_; }
  QString ownBranchLine() const { return ownBranch_; }
  QString closingLine() const;
  KeyedListModelBase* cards() const { return cards_; }
  const std::vector<ItemSaleCard>& cardRows() const { return cards_->rows(); }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }

 private:
  void reload(ItemLastSaleScope scope);

  QString question_, itemName_;
  ItemLastSaleScope scope_;
  bool chooser_ = false;
  bool available_ = false;
  QString reason_, moreLine_, sameDay_, ownBranch_;
  KeyedListModel<ItemSaleCard>* cards_;
};
