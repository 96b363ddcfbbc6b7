#pragma once
// "What is my bank balance?" on one day: the money in bank across bank and overdraft ledgers, debit and
// credit balances kept apart. One read of "bank.balance_position.v1", checked against the company and day
// asked; the accounts holding money, those in credit with their total, and those at zero.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

inline const QString kBankPositionQuestion = QStringLiteral("bank.balance_position.v1");

struct BankPositionAccountRow {
  QString key;     // the section and the row's place
  QString name;    // display case
  QString amount;  // exact, "—" when the amount does not read
  bool credit = false;
  bool operator==(const BankPositionAccountRow&) const = default;
};

// The checked reply as the page words it.
struct BankPositionView {
  QString totalCompact, totalExact;
  std::vector<BankPositionAccountRow> bank, od, zero;
  bool odShown = false;  // only with "od" rows, whatever `od_used` says
  QString odCompact, odExact;
};

namespace bank_position {
// Throws FormatError "Bank balance changed its scope." for a reply that is not this company's and day's.
void check(const Json& reply, const QString& companyGuid, const QString& asOnYmd);
BankPositionView view(const Json& reply);
}  // namespace bank_position

class BankBalancePositionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(QString totalCompact READ totalCompact NOTIFY answerChanged)
  Q_PROPERTY(QString totalExact READ totalExact NOTIFY answerChanged)
  Q_PROPERTY(bool odShown READ odShown NOTIFY answerChanged)
  Q_PROPERTY(QString odCompact READ odCompact NOTIFY answerChanged)
  Q_PROPERTY(QString odExact READ odExact NOTIFY answerChanged)
  Q_PROPERTY(bool zeroShown READ zeroShown NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* bankRows READ bankRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* odRows READ odRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* zeroRows READ zeroRows CONSTANT)

 public:
  explicit BankBalancePositionScreenState(QObject* parent = nullptr);

  void setPicker(CashBankAsOnPickerPtr picker) { picker_ = std::move(picker); }
  // The openers' inputs (cash_bank_question_inputs.h); reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, QString asOnYmd, CallRoutePtr route, bool periodApi = false);
  Q_INVOKABLE void pickDate();
  QCoro::Task<void> pickDateFlow();

  QString asOn() const { return asOn_; }
  QString companyName() const;
  QString asOnLine() const;
  QString totalCompact() const { return view_.totalCompact; }
  QString totalExact() const { return view_.totalExact; }
  bool odShown() const { return view_.odShown; }
  QString odCompact() const { return view_.odCompact; }
  QString odExact() const { return view_.odExact; }
  bool zeroShown() const { return !view_.zero.empty(); }
  KeyedListModelBase* bankRows() const { return bankRows_; }
  KeyedListModelBase* odRows() const { return odRows_; }
  KeyedListModelBase* zeroRows() const { return zeroRows_; }
  const BankPositionView& view() const { return view_; }

 Q_SIGNALS:
  void inputsChanged();
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }

 private:
  QString companyGuid_, companyName_, asOn_;
  CallRoutePtr route_;
  bool periodApi_ = false;
  bool opened_ = false;
  BankPositionView view_;
  CashBankAsOnPickerPtr picker_ = std::make_shared<CashBankAsOnPicker>();
  KeyedListModel<BankPositionAccountRow>* bankRows_;
  KeyedListModel<BankPositionAccountRow>* odRows_;
  KeyedListModel<BankPositionAccountRow>* zeroRows_;
};
