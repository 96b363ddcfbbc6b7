#pragma once
// The customer sales directory: a company's customers for a period, ordered by a measure the server offers,
// five at a time, searched 300 ms after the last keystroke, with an optional comparison and, for the party
// questions (I1 to I7), a choice of party scope. Every page must echo what was asked; a row the server marks
// openable opens that customer's analysis, or for B7 and B8 the customer's dues.
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <optional>

struct CustomerSalesRow {
  QString key, customer, metricLabel, metricText, positionText, rankReason, currentName, currentAmount, priorName,
      priorAmount, openingReason;
  bool openable = false;
  Json row;
};

struct CustomerScopeChip {
  QString key, label;
  bool selected = false;
};

struct CustomerSalesAsk {
  QString reportId, companyGuid, fromYmd, toYmd;
  std::optional<QString> compareFromYmd, compareToYmd, measure, direction, partyScope;
  QString search;
  std::int64_t offset = 0;
};

namespace customer_sales_directory {
inline const QString kOtherSelection = QStringLiteral("Reply belongs to another selection");
inline const QString kScopesIncomplete = QStringLiteral("Party scope choices are incomplete");
inline const QString kOtherCustomer = QStringLiteral("Customer belongs to another selection");
inline const QString kOtherScope = QStringLiteral("Customer belongs to another party scope");
inline const QString kFailed = QStringLiteral("Customer sales could not be read.");
constexpr int kPage = 5;
bool usesPartyScope(const QString& reportId);
Json request(const CustomerSalesAsk& ask);
// The reply's checks in their order; throws FormatError with the check's sentence. The token check between
// the echo and the rest is the caller's.
void checkEcho(const CustomerSalesAsk& ask, const Json& reply);
void checkBody(const CustomerSalesAsk& ask, const Json& reply);
// A metric's figure by its unit; "—" when its value is missing or no number.
QString metricText(const Json& metric);
}  // namespace customer_sales_directory

class CustomerSalesQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection mainPeriod READ mainPeriod NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY periodChanged)
  Q_PROPERTY(bool held READ held NOTIFY replyChanged)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY replyChanged)
  Q_PROPERTY(QString basisLabel READ basisLabel NOTIFY replyChanged)
  Q_PROPERTY(QString comparedLine READ comparedLine NOTIFY replyChanged)
  Q_PROPERTY(QString rankLabel READ rankLabel NOTIFY replyChanged)
  Q_PROPERTY(bool hasMeasures READ hasMeasures NOTIFY replyChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY replyChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY replyChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool freshLoading READ freshLoading NOTIFY loadChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY loadChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY loadChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rowsModel CONSTANT)
  Q_PROPERTY(QAbstractItemModel* scopes READ scopesModel CONSTANT)
  Q_PROPERTY(QAbstractItemModel* measureOptions READ measuresModel CONSTANT)
  Q_PROPERTY(QString measure READ measure NOTIFY replyChanged)
  Q_PROPERTY(QString direction READ direction NOTIFY replyChanged)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY replyChanged)

 public:
  explicit CustomerSalesQuestionScreenState(QObject* parent = nullptr);
  void setServices(CustomerQuestionServicesPtr services) { services_ = std::move(services); }

  // reportId, wording (or title), companyGuid, companyName, fromYmd, toYmd, api / call. New company, report
  // or dates start again; the rest only relabels.
  Q_INVOKABLE void open(const QVariantMap& properties);

  Q_INVOKABLE void load(bool more = false);
  QCoro::Task<void> loadFlow(bool more);
  Q_INVOKABLE void searchChanged(const QString& text);
  QCoro::Task<void> searchFlow(quint64 wave);
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void applyPeriod(const QVariantMap& selection);
  Q_INVOKABLE void applyComparison(const QVariantMap& selection);
  Q_INVOKABLE void chooseScope(const QString& key);
  // The ordering sheet notes the newest load as it opens; its result is dropped when another load started
  // while it was open, and the same measure and direction read nothing.
  Q_INVOKABLE void orderingOpened() { orderingNoted_ = std::pair(currentRequest(), morePart_->currentRequest()); }
  Q_INVOKABLE void applyOrdering(const QString& measure, const QString& direction);
  Q_INVOKABLE void tryAgain();
  Q_INVOKABLE void openRow(int index);
  QCoro::Task<void> openRowFlow(Json row);
  Q_INVOKABLE void attachPeriodControl(QObject* control);

  const CustomerSalesAsk& ask() const { return ask_; }
  QString title() const { return title_; }
  QString companyName() const { return companyName_; }
  FinalDateSelection mainPeriod() const;
  // None (not chosen) without a comparison.
  FinalDateSelection comparison() const;
  bool held() const { return reply_.has_value(); }
  QString periodLabel() const;
  QString basisLabel() const;
  QString comparedLine() const;
  QString rankLabel() const;
  bool hasMeasures() const;
  QString countLine() const;
  QString searchHint() const;
  QString searchText() const { return search_; }
  bool freshLoading() const { return status() == Status::Idle || status() == Status::Loading; }
  bool loadingMore() const { return morePart_->loading(); }
  bool failed() const { return status() == Status::Failed || morePart_->failed(); }
  bool canLoadMore() const;
  QAbstractItemModel* rowsModel() { return rows_; }
  QAbstractItemModel* scopesModel() { return scopes_; }
  const KeyedListModel<CustomerSalesRow>& rowList() const { return *rows_; }
  QAbstractItemModel* measuresModel() { return measures_; }
  const KeyedListModel<CustomerScopeChip>& measureList() const { return *measures_; }
  QString measure() const { return measure_.value_or(QString()); }
  QString direction() const { return direction_.value_or(QString()); }
  QStringList infoParagraphs() const;
  QString noun() const;

 Q_SIGNALS:
  void inputsChanged();
  void periodChanged();
  void replyChanged();
  void searchTextChanged();
  void loadChanged();
  void scrollToTop();

 protected:
  // The first page is the page's read (a search shows it loading while the typing pauses); the next page
  // is its More section. Both replies are taken the same way.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;
  QCoro::Task<Json> fetchSection(ScreenSection*) override;
  bool acceptSectionReply(ScreenSection*, Json& reply) override { return acceptReply(reply); }
  void sectionSettled(ScreenSection*) override { statusSettled(); }

 private:
  CustomerSalesAsk askFor(bool more) const;
  QCoro::Task<Json> readPage(bool more);
  void startFresh();
  CustomerSalesRow rowOf(const Json& row) const;
  void rebuildScopes();

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  QString reportId_, title_, companyGuid_, companyName_, fromYmd_, toYmd_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<QVariantMap> main_;
  std::optional<FinalDateSelection> comparison_;
  std::optional<QString> measure_, direction_, partyScope_;
  QString search_;
  std::optional<Json> reply_;
  CustomerSalesAsk ask_;
  quint64 searchWave_ = 0;
  // The page's and the next page's reads when the ordering sheet opened.
  std::optional<std::pair<quint64, quint64>> orderingNoted_;
  bool opened_ = false;
  ScreenSection* morePart_ = addSection(SectionKind::More);
  KeyedListModel<CustomerSalesRow>* rows_;
  KeyedListModel<CustomerScopeChip>* scopes_;
  KeyedListModel<CustomerScopeChip>* measures_;
};
