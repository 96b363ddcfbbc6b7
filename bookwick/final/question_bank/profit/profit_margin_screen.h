#pragma once
// The profit levels of a main and an earlier period as shares of sales and direct income, from one read of
// "getFinalProfitComparison": the earlier period the server chose on the first read is sent with every later
// one, and a reply for another earlier period, other period answers or other than six levels is refused.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace profit_margin {
// FormatError "Comparison scope differs", "Profit scope differs" or "Profit levels missing".
void validate(const Json& reply, const Json& request, const std::optional<FinalDateSelection>& held);
}  // namespace profit_margin

// One profit level in both periods.
struct ProfitMarginRow {
  QString key;  // "profit-margin-<head>"
  QString label, previous, current, amounts;
  bool operator==(const ProfitMarginRow&) const = default;
};

class ProfitMarginScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QVariantMap period READ period NOTIFY frameChanged)
  Q_PROPERTY(QVariantMap comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(QString booksEndYmd READ booksEndYmd NOTIFY frameChanged)
  Q_PROPERTY(bool showBooksEnd READ showBooksEnd NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(QString nowLabel READ nowLabel NOTIFY frameChanged)
  Q_PROPERTY(QString beforeLabel READ beforeLabel NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* levels READ levels CONSTANT)

 public:
  explicit ProfitMarginScreenState(QObject* parent = nullptr);
  void setServices(ProfitServices services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(profit_inputs::Inputs inputs);
  Q_INVOKABLE void chooseMain(const QVariantMap& period);
  Q_INVOKABLE void chooseComparison(const QVariantMap& period);
  // The full statement of one period, with that period's answer in hand (no read).
  Q_INVOKABLE void openStatement(bool current);

  QString title() const { return in_.wording.isEmpty() ? QStringLiteral("How did my profit margins change?") : in_.wording; }
  QString companyName() const { return in_.companyName; }
  QVariantMap period() const;
  QVariantMap comparison() const;
  const FinalDateSelection& mainPeriod() const { return main_; }
  const std::optional<FinalDateSelection>& comparisonPeriod() const { return comparison_; }
  QString booksEndYmd() const { return booksEnd_; }
  bool showBooksEnd() const { return !booksEnd_.isEmpty() && booksEnd_ == main_.toYmd; }
  bool available() const;
  QString unavailableText() const;
  QString nowLabel() const;
  QString beforeLabel() const;
  KeyedListModelBase* levels() const { return levels_; }
  const std::vector<ProfitMarginRow>& levelRows() const { return levels_->rows(); }

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  ProfitServices services_ = ProfitServices::defaults();
  profit_inputs::Inputs in_;
  bool opened_ = false;
  FinalDateSelection main_;
  std::optional<FinalDateSelection> comparison_;
  std::optional<Json> reply_;
  QString booksEnd_;
  KeyedListModel<ProfitMarginRow>* levels_;
};
