#pragma once
// "Where is my profit?": the period's net profit beside the change in cash and bank less overdraft, the
// book movements between them, and the pages that walk down to a component's ledgers, a ledger's months, a
// month's vouchers and one voucher. Every drill sends the answer's fingerprint back and accepts only a reply
// that echoes it; books that changed since show a notice to refresh instead of other entries.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The kinds of line of a profit-and-cash page: a card's title, a row, a divider, the gap between cards.
class ProfitCashLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are used")
 public:
  enum Kind { Title = 0, Row = 1, Divider = 2, Gap = 3 };
  Q_ENUM(Kind)
};

// One line of a profit-and-cash page, its kind a ProfitCashLine::Kind.
struct ProfitCashRow {
  QString key;
  int kind = ProfitCashLine::Row;
  QString label, sub, value;
  int tone = -1;  // -1 the ink colour, else an OnbKit family (income green, expense red)
  bool opens = false;
  bool operator==(const ProfitCashRow&) const = default;
};

namespace profit_cash {
// "−" and the compact magnitude for a negative amount; the exact signed text.
QString compact(const Json& amount);
QString exact(const Json& amount);
int tone(const Json& item);
QString arrow(const Json& item);
}  // namespace profit_cash

// What a pushed page shows: its title, the lines, a note under them, and what a tapped line does.
struct ProfitCashPageModel {
  QString title, companyName, periodLine, heading, note;
  std::vector<ProfitCashRow> rows;
  std::function<void(const QString& key)> tap;
};
Q_DECLARE_METATYPE(std::shared_ptr<const ProfitCashPageModel>)

// The headline's two blocks: profit in books, then the money measure.
struct ProfitCashHeadline {
  Q_GADGET
  QML_VALUE_TYPE(profitCashHeadline)
  Q_PROPERTY(QString profitTitle MEMBER profitTitle)
  Q_PROPERTY(QString profit MEMBER profit)
  Q_PROPERTY(QString profitExact MEMBER profitExact)
  Q_PROPERTY(QString moneyTitle MEMBER moneyTitle)
  Q_PROPERTY(QString money MEMBER money)
  Q_PROPERTY(QString moneyExact MEMBER moneyExact)
 public:
  QString profitTitle, profit, profitExact, moneyTitle, money, moneyExact;
  bool operator==(const ProfitCashHeadline&) const = default;
};

class ProfitCashScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString reasonText READ reasonText NOTIFY frameChanged)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(ProfitCashHeadline headline READ headline NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit ProfitCashScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(profit_inputs::Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  Q_INVOKABLE void tap(const QString& key);
  Q_INVOKABLE void openCalculation();
  // The answer's notes in the information sheet, over the page's dialog host.
  Q_INVOKABLE void about();

  QString companyName() const;
  FinalDateSelection period() const;
  bool available() const;
  QString reasonText() const;
  QStringList infoParagraphs() const;
  KeyedListModelBase* barActions() const { return barActions_; }
  ProfitCashHeadline headline() const { return headline_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ProfitCashRow>& rowList() const { return rows_->rows(); }

  // The flows behind the pages, public so a test awaits them.
  QCoro::Task<void> openLedger(Json component, Json ledger);
  QCoro::Task<void> openVoucher(Json component, Json ledger, Json voucher);

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Profit and money movements could not be read."); }
  bool canFetch() const override { return opened_; }
  void statusSettled() override;

 private:
  void build();
  void push(ProfitCashPageModel page);
  void openComponent(const Json& component);
  void openSection(const Json& section);
  ProfitCashPageModel page(QString title) const;

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  bool opened_ = false;
  FinalDateSelection dates_;
  std::optional<Json> reply_;
  ProfitCashHeadline headline_;
  KeyedListModel<ProfitCashRow>* rows_;
  KeyedListModel<QbBarAction>* barActions_;
};

// A pushed page of profit and cash: lays out what the main screen gave it.
class ProfitCashPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  explicit ProfitCashPageState(QObject* parent = nullptr);
  Q_INVOKABLE void open(const QVariant& page);
  Q_INVOKABLE void tap(const QString& key);
  QString title() const { return page_ ? page_->title : QString(); }
  QString companyName() const { return page_ ? page_->companyName : QString(); }
  QString periodLine() const { return page_ ? page_->periodLine : QString(); }
  QString heading() const { return page_ ? page_->heading : QString(); }
  QString note() const { return page_ ? page_->note : QString(); }
  KeyedListModelBase* rows() const { return rows_; }
 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<const ProfitCashPageModel> page_;
  KeyedListModel<ProfitCashRow>* rows_;
};
