#pragma once
// An item's latest Purchase bill or bills on or before a day, from any supplier or one: the buying rate, the
// purchase before it and how the rate moved, and each bill to open through the drill-down.
#include "final/sales_bill/item_answer_services.h"
#include "final/sales_bill/item_last_purchase_api.h"
#include "kits/base/keyed_list_model.h"

struct PurchaseBillCard {
  QString key;  // the voucher GUID
  QString number, supplier, dateLine, figures;
  bool operator==(const PurchaseBillCard&) const = default;
};

namespace item_last_purchase {
// "No rate", else the exact rate with " /unit" when the unit is not blank.
QString rate(const Json& row);
// The text with "." unless it ends with one.
QString end(const QString& text);
QString beforeLine(const Json& reply);
QString ownBranchLine(const Json& count);
}  // namespace item_last_purchase

class ItemLastPurchaseScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString question READ question NOTIFY inputsChanged)
  Q_PROPERTY(QString itemName READ itemName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(QString supplierLabel READ supplierLabel NOTIFY inputsChanged)
  Q_PROPERTY(bool supplierSet READ supplierSet NOTIFY inputsChanged)
  Q_PROPERTY(QString chooseLabel READ chooseLabel NOTIFY inputsChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(QString noteText READ noteText NOTIFY answerChanged)
  Q_PROPERTY(QString noteButton READ noteButton NOTIFY answerChanged)
  // The note's action is the retry (the kit draws it), not a choice of its own.
  Q_PROPERTY(bool noteRetries READ noteRetries NOTIFY answerChanged)
  Q_PROPERTY(QString hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(bool heroLarge READ heroLarge NOTIFY answerChanged)
  Q_PROPERTY(QString underHero READ underHero NOTIFY answerChanged)
  Q_PROPERTY(QString beforeLine READ beforeLine NOTIFY answerChanged)
  Q_PROPERTY(QString ownBranchLine READ ownBranchLine NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* cards READ cards CONSTANT)

 public:
  enum class Answer { Reading, Failed, Zero, Available };
  Q_ENUM(Answer)

  explicit ItemLastPurchaseScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel, asOnYmd, wording, call / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString question, QString companyName, QString itemName, ItemLastPurchaseScope scope, CallRoutePtr route);

  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void chooseSupplier();
  QCoro::Task<void> chooseSupplierFlow();
  Q_INVOKABLE void anySupplier();
  Q_INVOKABLE void noteAction();
  Q_INVOKABLE void openBill(const QString& key);

  const ItemLastPurchaseScope& scope() const { return scope_; }
  QString question() const { return question_; }
  QString itemName() const { return itemName_; }
  QString asOnLine() const;
  QString supplierLabel() const;
  bool supplierSet() const { return scope_.supplierGuid.has_value(); }
  QString chooseLabel() const { return scope_.supplierGuid ? QStringLiteral("Change") : QStringLiteral("Choose"); }
  Answer answer() const;
  QString noteText() const;
  QString noteButton() const;
  bool noteRetries() const { return answer() == Answer::Failed; }
  QString hero() const { return hero_; }
  bool heroLarge() const { return heroLarge_; }
  QString underHero() const { return underHero_; }
  QString beforeLine() const { return before_; }
  QString ownBranchLine() const { return ownBranch_; }
  KeyedListModelBase* cards() const { return cards_; }
  const std::vector<PurchaseBillCard>& cardRows() const { return cards_->rows(); }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }

 private:
  void reload(ItemLastPurchaseScope scope);

  QString question_, itemName_;
  ItemLastPurchaseScope scope_;
  bool available_ = false;
  QString reason_, hero_, underHero_, before_, ownBranch_;
  bool heroLarge_ = false;
  KeyedListModel<PurchaseBillCard>* cards_;
};
