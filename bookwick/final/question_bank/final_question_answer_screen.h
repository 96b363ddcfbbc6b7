#pragma once
// The generic answer screen's state: one question answered for one company and period, laid out by the
// presentation the reply carries. It loads through the question API (only the newest load may change what is
// shown), holds the period and comparison, asks for the entity a question is about, switches measures and
// units, filters and counts the rows, exports the complete answer, and words everything the view draws.
#include "core/json.h"
#include "kits/qb/final_question_api.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/notify_groups.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnswerView;

using FinalQuestionApiPtr = std::shared_ptr<const FinalQuestionApi>;

// What the screen is opened with.
struct FinalQuestionAnswerInputs {
  QString questionId;
  QString title;
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  std::shared_ptr<const Json> subject;     // the listing's subject descriptor (a map), or none
  std::shared_ptr<const Json> selections;  // a map sent unchanged; replaced whole on every change; none: empty
  FinalQuestionApiPtr api;            // none: the shared default
};

// The navigator's properties that open the screen, and back. Maps travel as JSON text; the API as a
// FinalQuestionApiPtr (the drill screen's header declares it to Qt).
QVariantMap finalQuestionAnswerProperties(const FinalQuestionAnswerInputs& inputs);
FinalQuestionAnswerInputs finalQuestionAnswerInputs(const QVariantMap& properties);

// What the answer page reaches outside itself; a test derives.
class FinalQuestionAnswerServices {
 public:
  FinalQuestionAnswerServices() = default;
  virtual ~FinalQuestionAnswerServices() = default;
  FinalQuestionAnswerServices(const FinalQuestionAnswerServices&) = delete;
  FinalQuestionAnswerServices& operator=(const FinalQuestionAnswerServices&) = delete;

  // Opens a screen by id over this one.
  virtual void openScreen(QString id, QVariantMap properties);
  // A short notice on red for four seconds.
  virtual void snack(QString text);
  // The export sheet with the CSV (the Qb kit's).
  virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString title);
};

using FinalQuestionAnswerServicesPtr = std::shared_ptr<FinalQuestionAnswerServices>;

namespace final_question_answer {

// The subject picker's rows for a typed filter: names containing it (lower case), in the server's order.
struct SubjectChoice {
  int index = 0;  // in the server's rows
  QString name;
  QString subtitle;
  bool enabled = false;
  bool operator==(const SubjectChoice&) const = default;
};
std::vector<SubjectChoice> subjectChoices(const std::vector<Json>& rows, const Json& subject, const QString& filter);
// The sheet's sentence when the company has no rows at all.
QString subjectEmptyText(const QString& kind);
// "Selected " + kind + " name unavailable".
QString subjectFallbackLabel(const QString& kind);

// The sentence of an empty list.
struct EmptyWordsInputs {
  QString questionId;
  QString query;
  QString listTitle;
  bool allMasterItems = false;
  QString zeroWords;
  std::vector<QString> ownBranchCustomers;  // given only with a view
  bool withView = true;
};
QString emptyWords(const EmptyWordsInputs& in);

// "Load 5 more items"; empty when there is no more.
QString loadMoreLabel(qint64 more, const QString& listTitle);

}  // namespace final_question_answer

// One drawn row: the reply's row and the view it is read through; its texts are worked out when a delegate
// asks, so rows out of sight cost nothing.
// The chips and short lists beside the answer's rows.
struct QbModeChipRow {
  QString label, key;
  bool selected = false;
};
struct QbUnitChipRow {
  QString unit, key;
  bool highlighted = false;
};
struct QbRowChipRow {
  QString label, key;
  qint64 count = -1;  // -1: "All"
  bool selected = false;
};
struct QbExcludedOrderRow {
  QString number, reason;
};

struct FinalAnswerRowItem {
  QString key;
  std::shared_ptr<const Json> row;
  std::shared_ptr<const AnswerView> view;
  bool serviceTime = false;
  bool operator==(const FinalAnswerRowItem& o) const { return row == o.row && view == o.view && serviceTime == o.serviceTime; }
};

// The subject picker's own state: the filter and the rows it leaves.
class QbSubjectSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by the answer screen")
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
  Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
 public:
  QbSubjectSheetState(std::shared_ptr<const std::vector<Json>> rows, std::shared_ptr<const Json> subject,
                      QObject* parent = nullptr);
  KeyedListModelBase* rows() const { return model_; }
  QString emptyText() const { return emptyText_; }
  QString filter() const { return filter_; }
  // Every change of the search field.
  Q_INVOKABLE void setFilter(const QString& typed);

 Q_SIGNALS:
  void filterChanged();

 private:
  std::shared_ptr<const std::vector<Json>> rows_;
  std::shared_ptr<const Json> subject_;
  QString emptyText_;
  QString filter_;
  KeyedListModel<final_question_answer::SubjectChoice>* model_;
};

// The answer's hero: family, wording, figure, the exact amount (hasExact: there is one), basis line, period, the
// supporting lines and the closing note (hasNote: there is one).
struct QbAnswerHero {
  Q_GADGET
  QML_VALUE_TYPE(qbAnswerHero)
  Q_PROPERTY(QString family MEMBER family)
  Q_PROPERTY(QString wording MEMBER wording)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(bool hasExact MEMBER hasExact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(bool hasNote MEMBER hasNote)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString family;
  QString wording;
  QString figure;
  bool hasExact = false;
  QString exact;
  QString basisLine;
  QString period;
  QStringList lines;
  bool hasNote = false;
  QString note;
  bool operator==(const QbAnswerHero&) const = default;
};

class FinalQuestionAnswerScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The bar.
  Q_PROPERTY(QString barTitle READ barTitle NOTIFY barChanged)
  Q_PROPERTY(bool showInfoAction READ showInfoAction NOTIFY barChanged)
  Q_PROPERTY(bool showExportAction READ showExportAction NOTIFY barChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY barChanged)
  // The period controls.
  Q_PROPERTY(bool usesComparison READ usesComparison NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection mainSelection READ mainSelection NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection comparisonSelection READ comparisonSelection NOTIFY periodChanged)
  Q_PROPERTY(Body body READ body NOTIFY periodChanged)
  Q_PROPERTY(QString chooseSubjectLabel READ chooseSubjectLabel NOTIFY periodChanged)
  Q_PROPERTY(bool picking READ picking NOTIFY periodChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY periodChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY periodChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY periodChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY periodChanged)
  Q_PROPERTY(QbAnswerHero hero READ hero NOTIFY heroChanged)
  Q_PROPERTY(bool showHeroDrill READ showHeroDrill NOTIFY heroChanged)
  // The selection controls.
  Q_PROPERTY(bool hasSubject READ hasSubject NOTIFY selectionControlsChanged)
  Q_PROPERTY(QString subjectButtonText READ subjectButtonText NOTIFY selectionControlsChanged)
  Q_PROPERTY(bool showAllRecordedUnits READ showAllRecordedUnits NOTIFY selectionControlsChanged)
  Q_PROPERTY(KeyedListModelBase* modeChips READ modeChips CONSTANT)
  // The unit picker: {unit, key, highlighted}.
  Q_PROPERTY(bool showUnitPicker READ showUnitPicker NOTIFY selectionControlsChanged)
  Q_PROPERTY(KeyedListModelBase* unitChips READ unitChips CONSTANT)
  // The state card.
  Q_PROPERTY(bool showStateCard READ showStateCard NOTIFY stateCardChanged)
  Q_PROPERTY(QString stateWords READ stateWords NOTIFY stateCardChanged)
  Q_PROPERTY(QStringList stateLines READ stateLines NOTIFY stateCardChanged)
  // The list.
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* rowChips READ rowChips CONSTANT)
  Q_PROPERTY(bool showSearch READ showSearch NOTIFY listChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY listChanged)
  Q_PROPERTY(QString query READ query NOTIFY queryChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
  Q_PROPERTY(QString footerLabel READ footerLabel NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* ownBranchRows READ ownBranchRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* excludedOrders READ excludedOrders CONSTANT)
  Q_PROPERTY(QStringList caveats READ caveats NOTIFY listChanged)
  // The order-fulfilment body.
  Q_PROPERTY(QString serviceAverage READ serviceAverage NOTIFY serviceChanged)
  Q_PROPERTY(QString serviceOrderCount READ serviceOrderCount NOTIFY serviceChanged)
  Q_PROPERTY(QString serviceMedian READ serviceMedian NOTIFY serviceChanged)
  Q_PROPERTY(QString serviceExcludedTitle READ serviceExcludedTitle NOTIFY serviceChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY serviceChanged)

 public:
  // What the screen shows: the read failed, the subject to choose first, the read running, the comparison
  // dates awaited, no answer for these choices, the unit asked for missing, the order-fulfilment body, the
  // answer and its list.
  enum class Body { BodyFailed, ChooseSubject, BodyLoading, WaitingComparison, AnswerUnavailable, UnitUnavailable, ServiceTime, Answer };
  Q_ENUM(Body)

  explicit FinalQuestionAnswerScreenState(QObject* parent = nullptr);
  ~FinalQuestionAnswerScreenState() override;

  void setServices(FinalQuestionAnswerServicesPtr services);
  // The screen's inputs. The first call opens the screen (a load, or the subject picker after the first
  // frame); later calls start afresh only when the company, question or dates changed.
  void setInputs(FinalQuestionAnswerInputs inputs);
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The view's first frame is drawn: a question that needs its entity first opens the picker now.
  Q_INVOKABLE void firstFrameDrawn();

  // The view's controls.
  Q_INVOKABLE void chooseSubject();
  Q_INVOKABLE void applyPeriodMap(const QVariantMap& period);
  Q_INVOKABLE void applyComparisonMap(const QVariantMap& period);
  Q_INVOKABLE void tapMode(const QString& key);
  Q_INVOKABLE void allRecordedUnits();
  Q_INVOKABLE void tapUnit(int index);
  Q_INVOKABLE void tapRowChoice(qint64 count);  // -1: "All"
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void setSearch(const QString& typed);
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void openOwnBranchRow(int index);
  Q_INVOKABLE void openHeroDrill();
  Q_INVOKABLE void openInformation();
  Q_INVOKABLE void exportAnswer();

  // The flows, public so that a test awaits them (load: the skeleton's reload).
  QCoro::Task<void> load();
  QCoro::Task<void> pickSubject(Json subject);
  QCoro::Task<void> exportFlow();
  void applyPeriod(const FinalDateSelection& period);
  void applyComparison(const FinalDateSelection& period);

  // What the flows decide on.
  bool needsInitialSubject() const;
  bool usesComparison() const;
  std::optional<FinalDateSelection> comparisonPeriod() const;
  FinalDateSelection mainPeriod() const;
  const Json& selections() const { return *selections_; }
  const std::optional<FinalQuestionAnswer>& answer() const { return answer_; }
  bool failed() const { return status() == Status::Failed; }
  qint64 wantedRows() const { return wantedRows_; }
  qint64 unitIndex() const { return unitIndex_; }
  const std::optional<QString>& wantedUnit() const { return wantedUnit_; }
  bool unitUnavailable() const { return unitUnavailable_; }
  const std::optional<QString>& subjectLabel() const { return subjectLabel_; }
  const std::optional<QString>& subjectKey() const { return subjectKey_; }
  qint64 shownCount() const { return shownCount_; }
  qint64 filteredCount() const { return qint64(filtered_.size()); }

  QString barTitle() const;
  bool showInfoAction() const { return answer_.has_value(); }
  bool showExportAction() const;
  bool exporting() const { return exporting_; }
  FinalDateSelection mainSelection() const;
  FinalDateSelection comparisonSelection() const;
  Body body() const;
  QString chooseSubjectLabel() const;
  bool picking() const { return picking_; }
  QString companyGuid() const { return inputs_.companyGuid; }
  QString companyName() const { return inputs_.companyName; }
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }
  QbAnswerHero hero() const { return hero_; }
  bool showHeroDrill() const;
  bool hasSubject() const;
  QString subjectButtonText() const;
  bool showAllRecordedUnits() const;
  KeyedListModelBase* modeChips() const { return modeChips_; }
  const std::vector<QbModeChipRow>& modeChipRows() const { return modeChips_->rows(); }
  bool showUnitPicker() const;
  KeyedListModelBase* unitChips() const { return unitChips_; }
  const std::vector<QbUnitChipRow>& unitChipRows() const { return unitChips_->rows(); }
  bool showStateCard() const { return !stateWords_.isEmpty(); }
  QString stateWords() const { return stateWords_; }
  QStringList stateLines() const { return stateLines_; }
  QString listTitle() const;
  KeyedListModelBase* rowChips() const { return rowChips_; }
  const std::vector<QbRowChipRow>& rowChipRows() const { return rowChips_->rows(); }
  bool showSearch() const;
  QString searchHint() const;
  QString query() const { return query_; }
  KeyedListModelBase* rows() const { return rowModel_; }
  QString emptyText() const { return emptyText_; }
  QString footerLabel() const { return footerLabel_; }
  KeyedListModelBase* ownBranchRows() const { return ownModel_; }
  KeyedListModelBase* excludedOrders() const { return excludedOrders_; }
  const std::vector<QbExcludedOrderRow>& excludedOrderRows() const { return excludedOrders_->rows(); }
  QStringList caveats() const;
  QString serviceAverage() const;
  QString serviceOrderCount() const;
  QString serviceMedian() const;
  QString serviceExcludedTitle() const;
  QString basisLine() const;

  // The shown rows' texts, for tests and the bench: the n-th drawn row's role by name.
  QVariant rowRole(int index, const QByteArray& role) const;

 Q_SIGNALS:
  void changed();
  // The view's groups, told only when one of their properties reads otherwise (after `changed`).
  void barChanged();
  void periodChanged();
  void heroChanged();
  void selectionControlsChanged();
  void stateCardChanged();
  void listChanged();
  void serviceChanged();
  void queryChanged();

 protected:
  // The answer's read with its subject's label, and the check that shows it; a failure shows the screen's card.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  struct SubjectLabelOutcome;
  QCoro::Task<std::vector<Json>> subjectRows() const;
  QCoro::Task<SubjectLabelOutcome> subjectLabelFor(std::optional<Json> subject, Json selections,
                                                    std::optional<QString> label, std::optional<QString> key) const;
  void start();
  void applyReply(FinalQuestionAnswer reply);
  // Works the drawn body out from the reply and the list state; the view model is made again only for a
  // new reply or unit.
  void rebuild();
  // The chips and excluded orders, from the answer and the selections, before the view hears of a change.
  void syncChips();
  std::vector<QbModeChipRow> modeChipList() const;
  std::vector<QbUnitChipRow> unitChipList() const;
  std::vector<QbExcludedOrderRow> excludedOrderList() const;
  void replaceSelections(Json next);
  const FinalQuestionApi& api() const;
  void openDrill(const Json& row, const QString& identity, const QString& kind, std::optional<QString> source);
  // A row's drill: by its parent identity, else by its source line.
  void openRowDrill(const Json& row);
  void snack(const QString& text) const;

  FinalQuestionAnswerServicesPtr services_ = std::make_shared<FinalQuestionAnswerServices>();
  FinalQuestionAnswerInputs inputs_;
  bool opened_ = false;
  bool firstFrame_ = false;
  std::shared_ptr<const Json> selections_;
  QString fromYmd_, toYmd_;
  std::optional<FinalDateSelection> period_;
  std::optional<FinalQuestionAnswer> answer_;
  bool lastRequiresComparison_ = false;
  // The answer a read brought and its subject's label, until its check takes them.
  struct Fetched {
    FinalQuestionAnswer answer;
    std::optional<QString> subjectLabel, subjectKey;
  };
  std::optional<Fetched> fetched_;
  bool picking_ = false;
  bool exporting_ = false;
  std::optional<QString> subjectLabel_;
  std::optional<QString> subjectKey_;
  qint64 wantedRows_ = 0;
  QString query_;
  qint64 unitIndex_ = 0;
  std::optional<QString> wantedUnit_;
  bool unitUnavailable_ = false;

  // The drawn body.
  std::shared_ptr<const AnswerView> view_;
  const void* viewReply_ = nullptr;
  qint64 viewUnit_ = -1;
  FinalAnswerRows filtered_;
  qint64 shownCount_ = 0;
  QbAnswerHero hero_;
  QString stateWords_;
  QStringList stateLines_;
  NotifyGroups groups_;
  KeyedListModel<QbModeChipRow>* modeChips_;
  KeyedListModel<QbUnitChipRow>* unitChips_;
  KeyedListModel<QbRowChipRow>* rowChips_;
  KeyedListModel<QbExcludedOrderRow>* excludedOrders_;
  QString emptyText_;
  QString footerLabel_;
  KeyedListModel<FinalAnswerRowItem>* rowModel_;
  KeyedListModel<FinalAnswerRowItem>* ownModel_;
};
