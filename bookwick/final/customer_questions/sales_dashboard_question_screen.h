#pragma once
// A sales question answered with one part of the sales dashboard: the summary, or one contribution tab
// (customers; items and sales ledgers; sales ledgers of sales without items). It reads only what the question
// needs, the full dashboard only for a comparison still to come, searches 300 ms after the last keystroke,
// and opens the vouchers behind a figure or row and a customer's snapshot.
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/loading/loading_message.h"

#include <optional>

struct SalesQuestionRow {
  QString key, kind, label, amount, detail, section, ledgerGuid;
  bool header = false;
};

namespace sales_dashboard_question {
inline const QString kComparisonFailed = QStringLiteral("Comparison could not be read. Current Sales remain available.");
inline const QString kPressCompare = QStringLiteral("Press Compare to see the comparison period.");
// The contribution with only the asked tab; FormatError naming the missing tab.
Json onlyAskedTab(const Json& reply, const QString& focus);
// The list as shown, by comparison failure, the compare flag and a pending comparison.
Json forDisplay(const Json& list, bool comparisonFailed, bool compare);
// The same dates a year earlier (29 February becomes 28 February).
QString yearEarlier(const QString& ymd);
}  // namespace sales_dashboard_question

class SalesDashboardQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Mode { Failed, Preparing, Summary, List };
  Q_ENUM(Mode)

 private:
  Q_PROPERTY(QString wording READ wording NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(bool summaryFocus READ summaryFocus NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection mainPeriod READ mainPeriod NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY periodChanged)
  Q_PROPERTY(bool compare READ compare NOTIFY answerChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY answerChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY answerChanged)
  Q_PROPERTY(QString failureLine READ failureLine NOTIFY answerChanged)
  Q_PROPERTY(QString preparingTitle READ preparingTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY answerChanged)
  Q_PROPERTY(QString netExact READ netExact NOTIFY answerChanged)
  Q_PROPERTY(QStringList summaryLines READ summaryLines NOTIFY answerChanged)
  Q_PROPERTY(QString comparisonLine READ comparisonLine NOTIFY answerChanged)
  Q_PROPERTY(QString listNote READ listNote NOTIFY answerChanged)
  Q_PROPERTY(bool rowsShown READ rowsShown NOTIFY answerChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY answerChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rowsModel CONSTANT)
  Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

 public:
  explicit SalesDashboardQuestionScreenState(QObject* parent = nullptr);
  void setServices(CustomerQuestionServicesPtr services) { services_ = std::move(services); }

  // tab, wording, companyGuid, companyName, fromDate/toDate (dates or yyyyMMdd), call / api. The same inputs
  // again keep the answer, the search and the compare flag.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void read();
  QCoro::Task<void> readFlow();
  Q_INVOKABLE void toggleCompare();
  Q_INVOKABLE void applyDates(const QVariantMap& selection);
  Q_INVOKABLE void applyComparison(const QVariantMap& selection);
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void openFigure(const QString& key);
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void attachPeriodControl(QObject* control);

  Json selection() const;
  int limit() const { return limit_; }
  int calls() const { return calls_; }
  QString wording() const { return wording_; }
  QString companyName() const { return companyName_; }
  bool summaryFocus() const { return focus_ == u"summary"; }
  FinalDateSelection mainPeriod() const;
  // None (not chosen) without a comparison.
  FinalDateSelection comparison() const;
  bool compare() const { return compare_; }
  Mode mode() const;
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  QString failureLine() const;
  QString preparingTitle() const;
  QString netCompact() const;
  QString netExact() const;
  QStringList summaryLines() const;
  QString comparisonLine() const;
  QString listNote() const;
  bool rowsShown() const;
  bool hasMore() const;
  QAbstractItemModel* rowsModel() { return rows_; }
  const KeyedListModel<SalesQuestionRow>& rowList() const { return *rows_; }
  QString searchText() const { return search_; }
  const std::optional<Json>& summary() const { return summary_; }
  const std::optional<Json>& list() const { return list_; }
  bool comparisonFailed() const { return comparisonPart_->failed(); }
  // The messages the server prepared for the voucher drill, bound to the session of the read that brought them.
  const PreparedLoadingHandle& preparedLoading() const { return preparedLoading_; }

 Q_SIGNALS:
  void inputsChanged();
  void periodChanged();
  void answerChanged();
  void searchTextChanged();

 protected:
  // The figures are the page's read (a search shows it reading while the typing pauses); the comparison,
  // read after them when asked or pending, is its More section, so a fresh read drops it.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;
  QCoro::Task<Json> fetchSection(ScreenSection*) override;
  bool acceptSectionReply(ScreenSection*, Json& reply) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  QCoro::Task<void> searchWait(quint64 wave);
  QCoro::Task<void> push(QString id, QVariantMap properties);
  void rebuildRows();
  void clearAnswer();

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  QString focus_ = QStringLiteral("summary"), wording_, companyGuid_, companyName_, openedFrom_, openedTo_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  FinalDateSelection main_, comparison_;
  std::optional<Json> summary_, list_;
  PreparedLoadingHandle preparedLoading_;
  bool compare_ = false, opened_ = false;
  QString shownQuery_, search_;
  // What the page's read asked: its prepared messages' session and its search.
  LoadingSessionStamp askedSession_{};
  QString askedQuery_;
  int limit_ = 3, calls_ = 0;
  quint64 searchWave_ = 0;
  ScreenSection* comparisonPart_ = addSection(SectionKind::More);
  KeyedListModel<SalesQuestionRow>* rows_;
};
