#pragma once
// The statements screen: one statement of the selected company as the cloud saved it (the trial balance,
// the balance sheet or the profit and loss account), the periods it was saved for, the period shown and its
// lines in the view the width calls for. Every load and period change carries a request token, so a reply
// of an older request is dropped; a failed read shows its sentence with "Try again".
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "models/report_model.h"
#include "screens/analysis/analysis_services.h"
#include "screens/analysis/report_period.h"
#include "kits/statement_sheet/statement_sections.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

struct AnalysisSheetEntry {
  QString key;
  bool heading = false;
  QString text;
  int period = -1;
  bool selected = false;
  bool operator==(const AnalysisSheetEntry&) const = default;
};

struct AnalysisTbRow {
  QString key;
  QString name;
  QString kind;
  QString debit;
  QColor debitColor;
  QString credit;
  QColor creditColor;
  bool operator==(const AnalysisTbRow&) const = default;
};

struct AnalysisSideRow {
  QString key;
  QString name;
  QString kind;
  QString amount;
  QColor ink;
  QColor band;  // transparent: none
  bool bold = false;
  bool operator==(const AnalysisSideRow&) const = default;
};

class ReportViewScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Kind kind READ kind NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY frameChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY frameChanged)
  Q_PROPERTY(QStringList periodLabels READ periodLabels NOTIFY frameChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY frameChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY frameChanged)
  Q_PROPERTY(bool showTurnover READ showTurnover NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* sheetEntries READ sheetEntries CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tbRows READ tbRows CONSTANT)
  Q_PROPERTY(QString tbDebitTotal READ tbDebitTotal NOTIFY tableChanged)
  Q_PROPERTY(QString tbCreditTotal READ tbCreditTotal NOTIFY tableChanged)
  Q_PROPERTY(QString banner READ banner NOTIFY tableChanged)
  Q_PROPERTY(StatementSections sections READ sections NOTIFY sheetChanged)
  Q_PROPERTY(QString tieSentence READ tieSentence NOTIFY sheetChanged)
  Q_PROPERTY(QStringList tieIssues READ tieIssues NOTIFY sheetChanged)
  Q_PROPERTY(QVariant footnote READ footnote NOTIFY sheetChanged)
  Q_PROPERTY(KeyedListModelBase* leftRows READ leftRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rightRows READ rightRows CONSTANT)
  Q_PROPERTY(QString leftTotal READ leftTotal NOTIFY sidesChanged)
  Q_PROPERTY(QString rightTotal READ rightTotal NOTIFY sidesChanged)
  Q_PROPERTY(QString resultLabel READ resultLabel NOTIFY sidesChanged)
  Q_PROPERTY(QString resultAmount READ resultAmount NOTIFY sidesChanged)
  Q_PROPERTY(bool profit READ profit NOTIFY sidesChanged)

 public:
  enum class Kind { TrialBalance, BalanceSheet, ProfitLoss };
  Q_ENUM(Kind)

  explicit ReportViewScreenState(QObject* parent = nullptr);
  void setServices(AnalysisServicesPtr services);

  // "ReportType.trialBalance" as the reports tab opens the page; then the load.
  Q_INVOKABLE void open(const QString& reportType);
  void openWith(ReportType type);
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void choosePeriod(int index);
  Q_INVOKABLE void setShowTurnover(bool turnover);
  Q_INVOKABLE void setWidth(double width);
  // A line of the trial balance or the balance sheet opens that group's ledgers over the period.
  Q_INVOKABLE void openGroup(const QString& name);
  void retry() override { refresh(); }

  QCoro::Task<void> load();
  QCoro::Task<void> changePeriod(int index);

  ReportType type() const { return type_; }
  Kind kind() const;
  QString title() const;
  // The name the screen-view observer reports.
  QString screenViewName() const;
  QString wireName() const { return report_type::storedName(type_); }
  QString companyName() const { return companyName_.value_or(QString()); }
  std::optional<QString> companyGuid() const { return companyGuid_; }
  QString periodText() const;
  QString emptyTitle() const;
  QStringList periodLabels() const;
  int selectedIndex() const { return selected_.value_or(-1); }
  const std::vector<AnalysisPeriod>& periods() const { return periods_; }
  std::optional<AnalysisPeriod> selected() const;
  const QList<Report>& lines() const { return lines_; }
  bool wide() const { return wide_; }
  bool showTurnover() const { return showTurnover_; }
  KeyedListModelBase* sheetEntries() const { return sheetEntries_; }
  KeyedListModelBase* tbRows() const { return tbRows_; }
  const KeyedListModel<AnalysisSheetEntry>& sheetModel() const { return *sheetEntries_; }
  const KeyedListModel<AnalysisTbRow>& tableModel() const { return *tbRows_; }
  const KeyedListModel<AnalysisSideRow>& leftModel() const { return *leftRows_; }
  const KeyedListModel<AnalysisSideRow>& rightModel() const { return *rightRows_; }
  QString tbDebitTotal() const { return tbDebitTotal_; }
  QString tbCreditTotal() const { return tbCreditTotal_; }
  QString banner() const { return banner_; }
  StatementSections sections() const { return sections_; }
  QString tieSentence() const { return tieSentence_; }
  QStringList tieIssues() const { return tieIssues_; }
  QVariant footnote() const { return footnote_ ? QVariant(*footnote_) : QVariant(); }
  QString tieText() const;
  KeyedListModelBase* leftRows() const { return leftRows_; }
  KeyedListModelBase* rightRows() const { return rightRows_; }
  QString leftTotal() const { return leftTotal_; }
  QString rightTotal() const { return rightTotal_; }
  QString resultLabel() const { return resultLabel_; }
  QString resultAmount() const { return resultAmount_; }
  bool profit() const { return profit_; }

 Q_SIGNALS:
  void frameChanged();
  void tableChanged();
  void sheetChanged();
  void sidesChanged();

 protected:
  // The periods and then the chosen period's lines, or the lines alone after a period change.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  void rebuild();
  void onCompanyChanged();

  AnalysisServicesPtr services_;
  ReportType type_ = ReportType::trialBalance;
  std::optional<QString> companyGuid_;
  std::optional<QString> companyName_;
  std::vector<AnalysisPeriod> periods_;
  std::optional<int> selected_;
  QList<Report> lines_;
  // The running read: whether it reads the periods too, and the lines it found, kept for its reply check.
  bool periodsToo_ = true;
  QList<Report> readLines_;
  bool showTurnover_ = false;
  bool wide_ = false;
  bool started_ = false;
  QMetaObject::Connection companyWatch_;
  KeyedListModel<AnalysisSheetEntry>* sheetEntries_;
  KeyedListModel<AnalysisTbRow>* tbRows_;
  KeyedListModel<AnalysisSideRow>* leftRows_;
  KeyedListModel<AnalysisSideRow>* rightRows_;
  QString tbDebitTotal_, tbCreditTotal_, banner_;
  StatementSections sections_;
  QString tieSentence_;
  QStringList tieIssues_;
  std::optional<QString> footnote_;
  QString leftTotal_, rightTotal_, resultLabel_, resultAmount_;
  bool profit_ = true;
};
