#pragma once
// The trading and profit and loss account of the selected company for one period. The period starts as the
// app-wide range (moved to the books' last financial year, once, when the books end before today), follows
// that range while the page is open and is shared with it when the user picks one. One call loads the
// figures; the newest request's reply alone is shown. A failed load keeps the last reply and shows a notice.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/statement_sheet/statement_sections.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/profit_loss_body.h"

#include <QColor>
#include <QDate>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>

class ProfitLossScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY headerChanged)
  Q_PROPERTY(int fadeRun READ fadeRun NOTIFY headerChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY periodChanged)
  Q_PROPERTY(QString periodChip READ periodChip NOTIFY periodChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY periodChanged)
  Q_PROPERTY(bool hasData READ hasData NOTIFY headerChanged)
  Q_PROPERTY(bool isProfit READ isProfit NOTIFY headerChanged)
  Q_PROPERTY(QString netLabel READ netLabel NOTIFY headerChanged)
  Q_PROPERTY(QString netAmount READ netAmount NOTIFY headerChanged)
  Q_PROPERTY(bool chipsShown READ chipsShown NOTIFY headerChanged)
  Q_PROPERTY(QString salesChip READ salesChip NOTIFY headerChanged)
  Q_PROPERTY(QString purchaseChip READ purchaseChip NOTIFY headerChanged)
  Q_PROPERTY(KeyedListModelBase* tradingDebit READ tradingDebit CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tradingCredit READ tradingCredit CONSTANT)
  Q_PROPERTY(KeyedListModelBase* plDebit READ plDebit CONSTANT)
  Q_PROPERTY(KeyedListModelBase* plCredit READ plCredit CONSTANT)
  Q_PROPERTY(QString tradingFooterLabel READ tradingFooterLabel NOTIFY cardsChanged)
  Q_PROPERTY(QString tradingFooterAmount READ tradingFooterAmount NOTIFY cardsChanged)
  Q_PROPERTY(bool tradingFooterProfit READ tradingFooterProfit NOTIFY cardsChanged)
  Q_PROPERTY(QString plFooterLabel READ plFooterLabel NOTIFY cardsChanged)
  Q_PROPERTY(QString plFooterAmount READ plFooterAmount NOTIFY cardsChanged)
  Q_PROPERTY(bool plFooterProfit READ plFooterProfit NOTIFY cardsChanged)
  Q_PROPERTY(StatementSections sections READ sections NOTIFY cardsChanged)
  Q_PROPERTY(QString tieSentence READ tieSentence CONSTANT)
  Q_PROPERTY(QStringList tieIssues READ tieIssues NOTIFY cardsChanged)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY noticeChanged)

 public:
  explicit ProfitLossScreenState(QObject* parent = nullptr);
  ~ProfitLossScreenState() override;
  void setServices(AnalysisServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties = {});
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void pickPeriod();
  // A row's or an icon's action: "stock", "group:<name>", "toggle:<flag>"; nothing without a company.
  Q_INVOKABLE void act(const QString& action);
  Q_INVOKABLE QColor tone(const QString& name) const;

  // The load, awaited by tests.
  QCoro::Task<void> loadData();
  QCoro::Task<void> applyPeriod(QDate start, QDate end, QString label, bool shareWithApp = true);

  bool hasReply() const { return reply_.has_value(); }
  int fadeRun() const { return fadeRun_; }
  QString companyName() const { return companyName_; }
  QString companyGuid() const { return companyGuid_; }
  QDate periodStart() const { return start_; }
  QDate periodEnd() const { return end_; }
  QString periodLabel() const { return label_; }
  QString periodChip() const { return label_.isEmpty() ? QStringLiteral("Select Period") : label_; }
  QString periodText() const;
  const pnl::Figures& figures() const { return figures_; }
  bool hasData() const { return pnl::hasData(figures_); }
  bool isProfit() const { return pnl::isProfit(figures_.net); }
  QString netLabel() const { return isProfit() ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss"); }
  QString netAmount() const;
  bool chipsShown() const;
  QString salesChip() const;
  QString purchaseChip() const;
  KeyedListModelBase* tradingDebit() const { return tradingDebit_; }
  KeyedListModelBase* tradingCredit() const { return tradingCredit_; }
  KeyedListModelBase* plDebit() const { return plDebit_; }
  KeyedListModelBase* plCredit() const { return plCredit_; }
  const pnl::Card& trading() const { return trading_; }
  const pnl::Card& profitLoss() const { return pl_; }
  const pnl::Narrow& narrow() const { return narrow_; }
  QString tradingFooterLabel() const { return trading_.footerLabel; }
  QString tradingFooterAmount() const { return trading_.footerAmount; }
  bool tradingFooterProfit() const { return trading_.footerProfit; }
  QString plFooterLabel() const { return pl_.footerLabel; }
  QString plFooterAmount() const { return pl_.footerAmount; }
  bool plFooterProfit() const { return pl_.footerProfit; }
  StatementSections sections() const { return sections_; }
  QString tieSentence() const { return pnl::tieSentence(); }
  QStringList tieIssues() const { return narrow_.issues; }
  QString lastNotice() const { return lastNotice_; }
  const pnl::Expanded& expanded() const { return expanded_; }

 Q_SIGNALS:
  // One change of the figures emits all three.
  void figuresChanged();
  void periodChanged();
  void headerChanged();
  void cardsChanged();
  void noticeChanged();

 protected:
  // Every read ends loaded: the fetch gives {"reply": ...}, {"failure": sentence} (told as a notice) or
  // nothing (no company to ask about).
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override;

 private:
  void onAppDateRangeChanged();
  void redraw();
  void notify(const QString& text);

  AnalysisServicesPtr services_;
  std::optional<Json> reply_;
  pnl::Figures figures_;
  // The outcome the settled status shows: a new reply, a failure's sentence, or neither.
  bool settledReply_ = false;
  std::optional<QString> settledFailure_;
  pnl::Expanded expanded_{false, false, false, false};
  pnl::Card trading_, pl_;
  pnl::Narrow narrow_;
  StatementSections sections_;
  QString companyGuid_, companyName_;
  QDate start_, end_;
  QString label_;
  bool booksYearLooked_ = false;
  int fadeRun_ = 0;
  QString lastNotice_;
  QMetaObject::Connection rangeConnection_;
  KeyedListModel<pnl::BodyRow>* tradingDebit_;
  KeyedListModel<pnl::BodyRow>* tradingCredit_;
  KeyedListModel<pnl::BodyRow>* plDebit_;
  KeyedListModel<pnl::BodyRow>* plCredit_;
};
