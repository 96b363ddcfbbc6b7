#pragma once
// Same-day repeated payments: cases where one ledger was paid two or more times on one day. This is the
// screen's read of the question's report id and its check, field by field, that the reply answers exactly
// the question, company and period asked and that every case carries its vouchers as evidence.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QVariantMap>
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
}  // namespace repeated_payments

class RepeatedPaymentsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap period READ period NOTIFY frameChanged)
  Q_PROPERTY(int shownCases READ shownCases NOTIFY frameChanged)

 public:
  explicit RepeatedPaymentsScreenState(QObject* parent = nullptr);

  struct Inputs {
    QString listingId, companyGuid, companyName, fromYmd, toYmd;
    std::shared_ptr<const Json> tags;
    CallRoutePtr route;
  };
  // listingId, tags (a shared Json), companyGuid, companyName, fromYmd, toYmd, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  // "Load more cases".
  Q_INVOKABLE void showMoreCases();
  Q_INVOKABLE void close();

  QVariantMap period() const;
  const FinalDateSelection& selection() const { return period_; }
  int shownCases() const { return shown_; }
  const std::optional<Json>& reply() const { return reply_; }
  Json request() const;

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::optional<Json> reply_;
  int shown_ = 3;
};
