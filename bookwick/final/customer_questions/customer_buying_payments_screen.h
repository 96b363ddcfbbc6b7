#pragma once
// Has this customer stopped buying and paying old bills: the ledger closing, the last sale and the last
// receipt, the latest company entry, and the unpaid bills ten at a time, each bill opening its journey.
#include "final/customer_questions/customer_buying_payments_api.h"
#include "final/customer_questions/customer_answer_state.h"
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/keyed_list_model.h"

#include <optional>
#include <vector>

struct BuyingBillRow {
  QString key;  // the bill's voucher and name
  QString date, number, amount;
  QString invoiceKey, voucherGuid;
  bool operator==(const BuyingBillRow&) const = default;
};

namespace buying_payments {
// The closing block's label; "Balance unavailable" when the closing is not available.
QString closingLabel(const Json& closing);
struct ActivityRow {
  QString value, caption;
  bool tappable = false;
};
ActivityRow lastSale(const Json& reply);
ActivityRow lastReceipt(const Json& reply);
QString latestEntryLine(const Json& reply);
// The bill section's text in place of rows; empty when rows are shown.
QString billsText(const Json& reply, bool rowsGathered);
}  // namespace buying_payments

class CustomerBuyingPaymentsScreenState : public CustomerAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY answerChanged)
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY answerChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY answerChanged)
  Q_PROPERTY(bool closingShown READ closingShown NOTIFY answerChanged)
  Q_PROPERTY(QString closingLabel READ closingLabel NOTIFY answerChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY answerChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY answerChanged)
  Q_PROPERTY(QString saleValue READ saleValue NOTIFY answerChanged)
  Q_PROPERTY(QString saleCaption READ saleCaption NOTIFY answerChanged)
  Q_PROPERTY(bool saleTappable READ saleTappable NOTIFY answerChanged)
  Q_PROPERTY(QString receiptValue READ receiptValue NOTIFY answerChanged)
  Q_PROPERTY(QString receiptCaption READ receiptCaption NOTIFY answerChanged)
  Q_PROPERTY(bool receiptTappable READ receiptTappable NOTIFY answerChanged)
  Q_PROPERTY(QString latestEntryLine READ latestEntryLine NOTIFY answerChanged)
  Q_PROPERTY(QString billsText READ billsText NOTIFY billsChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY billsChanged)
  Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY billsChanged)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)

 public:
  explicit CustomerBuyingPaymentsScreenState(QObject* parent = nullptr);
  ~CustomerBuyingPaymentsScreenState() override;

  // companyGuid, companyName, ledgerGuid, customer, asOnYmd (optional), call / api. Reads once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString ledgerGuid, QString customerName,
            std::optional<QString> asOn, CallRoutePtr route);

  Q_INVOKABLE void loadMore();
  QCoro::Task<void> loadMoreFlow();
  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void openBill(const QString& key);
  Q_INVOKABLE void openSale();
  Q_INVOKABLE void openReceipt();
  QCoro::Task<void> openReceiptFlow();
  Q_INVOKABLE void about();

  const std::optional<QString>& asOn() const { return asOn_; }
  QString companyName() const { return companyName_; }
  QString customerName() const { return customerName_; }
  QString asOnLine() const;
  bool unavailable() const;
  QString unavailableText() const;
  bool closingShown() const;
  QString closingLabel() const;
  QString closingCompact() const;
  QString closingExact() const;
  QString saleValue() const { return sale_.value; }
  QString saleCaption() const { return sale_.caption; }
  bool saleTappable() const { return sale_.tappable; }
  QString receiptValue() const { return receipt_.value; }
  QString receiptCaption() const { return receipt_.caption; }
  bool receiptTappable() const { return receipt_.tappable; }
  QString latestEntryLine() const;
  QString billsText() const;
  bool loadingMore() const { return more_->loading(); }
  // "Load more bills", "Could not load more bills. Retry", or empty when no button shows.
  QString moreLabel() const;
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<BuyingBillRow>& billRows() const { return bills_->rows(); }

  static QString infoText();

 Q_SIGNALS:
  void billsChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Could not load this answer. Retry"); }
  void statusSettled() override;
  // The next page of bills: the More section, its progress and failure its own.
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& page) override;
  void sectionSettled(ScreenSection*) override { emit billsChanged(); }

 private:
  void take(const Json& reply, bool append);

  QString companyGuid_, companyName_, ledgerGuid_, customerName_;
  std::optional<QString> asOn_;
  CallRoutePtr route_;
  std::optional<Json> reply_;
  buying_payments::ActivityRow sale_, receipt_;
  ScreenSection* more_ = addSection(SectionKind::More);
  std::vector<Json> billMaps_;
  KeyedListModel<BuyingBillRow>* bills_;
};
