#pragma once
// The period picker's state: the draft period, the pages (main, more periods, exact dates) and their
// way back, the typed dates with their check and the month calendar, the server's counted periods
// with the typed count, and the quick choices with their greyed limits. The views bind to it; every
// text and decision is here.
#include "core/errors.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/notify_groups.h"
#include "kits/base/keyed_list_model.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class FinalAsOnPicker;

// The built-in quick choices ("thism", "lastm", "lastq", "fy", "lastfy", "d30", those the server
// offers, in that order) and every quick period of the months "current" reply.
struct FinalQuickChoices {
  std::vector<FinalDateSelection> choices;
  std::vector<FinalDateSelection> quickPeriods;
};

// Fails when either of its two requests fails.
QCoro::Task<FinalQuickChoices> finalQuickChoices(FinalDateApi& api);

// What a caller opens the picker with.
struct FinalDatePickerInputs {
  FinalDateSelection initial;
  FinalDateApi* api = nullptr;  // null: FinalDateApi::instance()
  QString title = QStringLiteral("Choose period");
  std::optional<FinalDateSelection> mustNotOverlap;
  bool asOn = false;
  std::optional<QString> earliestYmd;
  std::optional<QString> latestYmd;
  std::optional<QString> earliestToYmd;
  std::vector<FinalDateSelection> additionalQuickPeriods;
  bool openMorePeriods = false;
  // Comparison mode (showFinalCompareDateSelector): the main period is `initial`.
  bool compare = false;
  std::optional<FinalDateSelection> initialCompare;
  FinalCompareRelation relation = FinalCompareRelation::before;
};

class FinalComparePicker;

// Thrown before anything opens when the picker's arguments cannot make a picker.
class InvalidArgumentError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// An as-on picker needs a one-day period and nothing to keep clear of: else InvalidArgumentError
// "As on selection must contain exactly one date.".
void checkFinalDateSelectorArguments(const FinalDatePickerInputs& inputs);

namespace final_date_picker {

inline constexpr std::chrono::milliseconds kCountWait{350};

// dd-Mon-yyyy – dd-Mon-yyyy with non-breaking hyphens, so a date never breaks across lines.
QString rangeText(const QString& fromYmd, const QString& toYmd);
// "FY 2024-25" or "Calendar year 2024".
QString yearName(const QString& unit, int year);
// A counted period of the unit named ("This + last 17 months", "Today"); others unchanged.
FinalDateSelection named(const FinalDateSelection& period, const QString& unit, const QString& yearBasis);

}  // namespace final_date_picker

// A day of the month grid; day 0 is an empty cell. `inMain`: a comparison day inside the main period.
struct FinalCalendarCell {
  int day = 0;
  QString ymd, fullDate;
  bool isEnd = false, inBand = false, roundLeft = false, roundRight = false, isToday = false, choosable = false,
       inMain = false;
  bool operator==(const FinalCalendarCell&) const = default;
};

class FinalDatePickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by showFinalDateSelector with the caller's inputs")
  Q_MOC_INCLUDE("kits/final_shared/final_compare_picker.h")

  // The comparison pages' state in comparison mode, else null.
  Q_PROPERTY(FinalComparePicker* comparison READ comparison CONSTANT)
  Q_MOC_INCLUDE("kits/final_shared/final_as_on_picker.h")
  // The as-on pages (as-on mode only, else null)
  Q_PROPERTY(FinalAsOnPicker* asOnPicker READ asOnPicker CONSTANT)

  // Frame
  Q_PROPERTY(Page page READ shownPageKind NOTIFY frameChanged)
  // The page's name, for the object names of its view.
  Q_PROPERTY(QString pageName READ shownPage NOTIFY frameChanged)
  Q_PROPERTY(bool onMain READ onMain NOTIFY frameChanged)
  Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY frameChanged)
  Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY frameChanged)
  // The view reports the text scale, the width of a page's body and the height it has.
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY frameChanged)
  Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY frameChanged)
  Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY frameChanged)
  Q_PROPERTY(bool largeText READ largeText NOTIFY frameChanged)
  Q_PROPERTY(bool compact READ compact NOTIFY frameChanged)
  Q_PROPERTY(int gridColumns READ gridColumns NOTIFY frameChanged)

  // The selected card (main) and the summary (other pages)
  Q_PROPERTY(QString rangeLine READ rangeLine NOTIFY summaryChanged)
  Q_PROPERTY(bool rangeIsError READ rangeIsError NOTIFY summaryChanged)
  Q_PROPERTY(QString draftName READ draftName NOTIFY summaryChanged)
  Q_PROPERTY(QString cardDetail READ cardDetail NOTIFY summaryChanged)
  Q_PROPERTY(bool cardDetailIsError READ cardDetailIsError NOTIFY summaryChanged)
  Q_PROPERTY(QString futureNote READ futureNote NOTIFY summaryChanged)
  Q_PROPERTY(QString overlapNote READ overlapNote NOTIFY summaryChanged)

  // Main page
  Q_PROPERTY(KeyedListModelBase* quickChips READ quickChips CONSTANT)
  Q_PROPERTY(bool quickLoading READ quickLoading NOTIFY mainPageChanged)
  Q_PROPERTY(QString quickError READ quickError NOTIFY mainPageChanged)
  Q_PROPERTY(QString mainBoundNote READ mainBoundNote NOTIFY mainPageChanged)

  // Exact page
  Q_PROPERTY(QString fromText READ fromText NOTIFY exactPageChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY exactPageChanged)
  Q_PROPERTY(bool editingFrom READ editingFrom NOTIFY exactPageChanged)
  Q_PROPERTY(QString dateError READ dateError NOTIFY exactPageChanged)
  Q_PROPERTY(bool fieldsSideBySide READ fieldsSideBySide NOTIFY exactPageChanged)
  Q_PROPERTY(int calendarYear READ calendarYear NOTIFY exactPageChanged)
  Q_PROPERTY(int calendarMonth READ calendarMonth NOTIFY exactPageChanged)
  Q_PROPERTY(QStringList monthNames READ monthNames CONSTANT)
  Q_PROPERTY(QStringList weekdayLetters READ weekdayLetters CONSTANT)
  Q_PROPERTY(int firstYear READ firstYear CONSTANT)
  Q_PROPERTY(int lastYear READ lastYear CONSTANT)
  Q_PROPERTY(bool previousMonthEnabled READ previousMonthEnabled NOTIFY exactPageChanged)
  Q_PROPERTY(bool nextMonthEnabled READ nextMonthEnabled NOTIFY exactPageChanged)
  Q_PROPERTY(QString calendarCaption READ calendarCaption NOTIFY exactPageChanged)
  // Week rows of seven cells
  Q_PROPERTY(KeyedListModelBase* calendarCells READ calendarCells CONSTANT)

  // More periods page
  Q_PROPERTY(KeyedListModelBase* unitChips READ unitChips CONSTANT)
  Q_PROPERTY(bool showBasis READ showBasis NOTIFY morePageChanged)
  Q_PROPERTY(KeyedListModelBase* basisChips READ basisChips CONSTANT)
  Q_PROPERTY(QString endsTodayCaption READ endsTodayCaption NOTIFY morePageChanged)
  Q_PROPERTY(bool loadingPeriods READ loadingPeriods NOTIFY morePageChanged)
  Q_PROPERTY(QString periodsError READ periodsError NOTIFY morePageChanged)
  Q_PROPERTY(KeyedListModelBase* optionRows READ optionRows CONSTANT)
  Q_PROPERTY(bool customSelected READ customSelected NOTIFY morePageChanged)
  Q_PROPERTY(QString countText READ countText NOTIFY morePageChanged)
  Q_PROPERTY(QString countHint READ countHint NOTIFY morePageChanged)
  Q_PROPERTY(QString fullHeading READ fullHeading NOTIFY morePageChanged)
  Q_PROPERTY(KeyedListModelBase* fullRows READ fullRows CONSTANT)
  Q_PROPERTY(QString moreBoundNote READ moreBoundNote NOTIFY morePageChanged)

 public:
  // The page shown: the main page, more periods, the exact range; in comparison mode the main page's pick,
  // the ready-made pairs and the exact compare dates.
  enum class Page { MainPage, MorePage, ExactPage, PickPage, PairsPage, CompareExactPage };
  Q_ENUM(Page)

  explicit FinalDatePickerState(QObject* parent = nullptr);
  ~FinalDatePickerState() override;

  // The caller's inputs, once, before start().
  void setInputs(FinalDatePickerInputs inputs);
  const FinalDatePickerInputs& inputs() const { return in_; }
  FinalComparePicker* comparison() const { return compare_; }
  // The calendar fills the comparison dates (page "cexact") instead of the main ones.
  bool calendarForCompare() const { return calendarForCompare_; }

  // Checks the given dates and starts the periods and quick-choice loads (not awaited).
  Q_INVOKABLE void start();
  // The picker went: the count timer is dropped and no reply changes anything from now on.
  Q_INVOKABLE void end();
  bool ended() const { return ended_; }

  // Apply: the period to close with, or none (the check failed and its message shows).
  std::optional<FinalDateSelection> apply();
  // The same as the dialog's answer: a map of the period, or an undefined value to stay open.
  Q_INVOKABLE QVariant applyAnswer();
  static std::optional<FinalDateSelection> selectionFromAnswer(const QVariant& answer);

  // Navigation
  Q_INVOKABLE void openMore();
  Q_INVOKABLE void openExact();
  Q_INVOKABLE void back();
  // The system back gesture: true when the picker should close (only on the main page).
  Q_INVOKABLE bool systemBack();

  // Main page
  Q_INVOKABLE void tapQuickChip(int index);
  Q_INVOKABLE void retryQuick();

  // Exact page
  Q_INVOKABLE void typeFrom(const QString& text);
  Q_INVOKABLE void typeTo(const QString& text);
  Q_INVOKABLE void focusField(bool from);        // tapping into a field
  Q_INVOKABLE void openFieldCalendar(bool from);  // the calendar button at a field's end
  Q_INVOKABLE void previousMonth();
  Q_INVOKABLE void nextMonth();
  Q_INVOKABLE void chooseMonth(int month);
  Q_INVOKABLE void chooseYear(int year);
  Q_INVOKABLE void tapDay(const QString& ymd);

  // More periods page
  Q_INVOKABLE void changeUnit(const QString& unit);
  Q_INVOKABLE void changeBasis(const QString& basis);
  Q_INVOKABLE void tapOption(int index);
  Q_INVOKABLE void tapFullPeriod(int index);
  Q_INVOKABLE void tapAnotherNumber();
  Q_INVOKABLE void focusCount();
  Q_INVOKABLE void typeCount(const QString& text);
  Q_INVOKABLE void retryPeriods();

  FinalAsOnPicker* asOnPicker() const { return asOn_; }

  // Frame
  QString shownPage() const;
  Page shownPageKind() const;
  const QString& pageName() const { return page_; }
  const QStringList& pageStack() const { return pageStack_; }
  bool onMain() const { return shownPage() == QStringLiteral("main"); }
  QString headerTitle() const;
  bool applyEnabled() const;
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  double pageWidth() const { return pageWidth_; }
  void setPageWidth(double width);
  double availableHeight() const { return availableHeight_; }
  void setAvailableHeight(double height);
  bool largeText() const { return 14.0 * textScale_ > 20.0; }
  bool compact() const { return largeText() || availableHeight_ < 520.0; }
  int gridColumns() const { return largeText() || pageWidth_ < 330.0 ? 2 : 3; }

  // Card and summary
  const FinalDateSelection& draft() const { return draft_; }
  QString rangeLine() const;
  bool rangeIsError() const { return dateError_.has_value(); }
  QString draftName() const;
  QString cardDetail() const { return dateError_.value_or(draftName()); }
  bool cardDetailIsError() const { return dateError_.has_value(); }
  QString futureNote() const;
  QString overlapNote() const;
  bool overlap() const;

  // Main page
  KeyedListModelBase* quickChips() const { return quickChips_; }
  const std::vector<FinalChoiceRow>& quickChipList() const { return quickChips_->rows(); }
  const std::vector<std::pair<QString, FinalDateSelection>>& quickChoices() const { return quickChoices_; }
  const std::vector<FinalDateSelection>& serverQuickPeriods() const { return serverQuickPeriods_; }
  bool quickLoading() const { return quickLoading_; }
  QString quickError() const { return quickError_.value_or(QString()); }
  QString mainBoundNote() const;

  // Exact page
  QString fromText() const { return from_; }
  QString toText() const { return to_; }
  bool editingFrom() const { return editingFrom_; }
  QString dateError() const { return dateError_.value_or(QString()); }
  bool fieldsSideBySide() const { return pageWidth_ >= 330.0 && !largeText(); }
  int calendarYear() const { return month_.year(); }
  int calendarMonth() const { return month_.month(); }
  QStringList monthNames() const;
  QStringList weekdayLetters() const;
  int firstYear() const { return 1900; }
  int lastYear() const { return 2100; }
  bool previousMonthEnabled() const;
  bool nextMonthEnabled() const;
  QString calendarCaption() const;
  KeyedListModelBase* calendarCells() const { return calendarCells_; }
  const std::vector<FinalCalendarCell>& calendarCellList() const { return calendarCells_->rows(); }

  // More periods page
  const QString& unit() const { return unit_; }
  const QString& mode() const { return mode_; }
  const QString& yearBasis() const { return yearBasis_; }
  const std::optional<FinalDatePeriods>& periods() const { return periods_; }
  KeyedListModelBase* unitChips() const { return unitChips_; }
  bool showBasis() const { return unit_ == QStringLiteral("halves"); }
  KeyedListModelBase* basisChips() const { return basisChips_; }
  QString endsTodayCaption() const;
  bool loadingPeriods() const { return loadingPeriods_; }
  bool awaitingSelection() const { return awaitingSelection_; }
  QString periodsError() const { return periodsError_.value_or(QString()); }
  KeyedListModelBase* optionRows() const { return optionRows_; }
  const std::vector<FinalChoiceRow>& optionRowList() const { return optionRows_->rows(); }
  bool customSelected() const { return keepCustom_; }
  const std::optional<QString>& chosenKey() const { return chosenKey_; }
  QString countText() const { return count_; }
  QString countHint() const;
  QString fullHeading() const;
  KeyedListModelBase* fullRows() const { return fullRows_; }
  const std::vector<FinalChoiceRow>& fullRowList() const { return fullRows_->rows(); }
  const std::vector<FinalDateSelection>& fullYears() const { return fullYears_; }
  QString moreBoundNote() const;
  // The end year of a specific choice: filled with today's year by a load that finds it empty.
  const QString& yearText() const { return year_; }

  // Whether a listed period may be chosen, and the sentence that explains greyed ones.
  bool choosable(const FinalDateSelection& period) const;
  std::optional<QString> boundNote(const std::vector<FinalDateSelection>& periods) const;

  // The loads, public so a test awaits them.
  QCoro::Task<void> load(std::optional<qint64> chosenCount = std::nullopt, bool select = false);
  QCoro::Task<void> loadQuick();

 Q_SIGNALS:
  // After every change (for the parts of the picker in C++); the view hears only of its groups that changed.
  void changed();
  void frameChanged();
  void summaryChanged();
  void mainPageChanged();
  void exactPageChanged();
  void morePageChanged();
  // The "Another number" row was tapped: the count field takes the focus.
  void focusCountRequested();

 private:
  friend class FinalComparePicker;
  // The as-on pages work on the shared draft, fields, reply and load token.
  friend class FinalAsOnPicker;
  FinalDateApi& api() const;
  bool validate(bool updateDraft = false);
  bool allowed(const QString& ymd) const;
  void pick(const FinalDateSelection& period);
  void choose(const FinalDateSelection& period, bool keepCustom = false);
  void cancelPending();
  void go(const QString& page);
  void typed();
  void markCustom();
  void numberChanged();
  QCoro::Task<void> countWait(quint64 generation);
  QCoro::Task<void> loadFullYears(FinalDatePeriods reply);
  bool countsAsDraft(const FinalDateSelection& period) const;
  bool selectedPeriod(const FinalDateSelection& period) const;
  bool untitled() const;
  std::vector<FinalDateSelection> mainChipPeriods() const;
  std::vector<FinalDateSelection> namedOptions() const;
  std::vector<FinalDateSelection> fullPeriods() const;
  void setMonth(const QDate& date);
  // Recomputes the lists and tells the view what changed.
  void refresh();

  FinalDatePickerInputs in_;
  FinalAsOnPicker* asOn_ = nullptr;
  bool started_ = false;
  bool ended_ = false;

  FinalDateSelection draft_;
  QString from_;
  QString to_;
  QDate month_;
  bool editingFrom_ = true;
  std::optional<QString> dateError_;
  std::optional<QString> chosenKey_;
  bool keepCustom_ = false;
  QString count_ = QStringLiteral("4");
  QString year_;
  quint64 countTimer_ = 0;  // raised to drop a running count wait
  bool countTimerRunning_ = false;
  QString unit_ = QStringLiteral("months");
  QString mode_ = QStringLiteral("complete");
  QString yearBasis_ = QStringLiteral("financial");
  std::optional<FinalDatePeriods> periods_;
  bool loadingPeriods_ = false;
  bool awaitingSelection_ = false;
  std::optional<QString> periodsError_;
  quint64 loadToken_ = 0;
  std::vector<FinalDateSelection> fullYears_;
  quint64 fullYearsToken_ = 0;
  std::vector<std::pair<QString, FinalDateSelection>> quickChoices_;
  std::vector<FinalDateSelection> serverQuickPeriods_;
  bool quickLoading_ = false;
  std::optional<QString> quickError_;
  FinalComparePicker* compare_ = nullptr;
  bool calendarForCompare_ = false;
  QString page_ = QStringLiteral("main");
  QStringList pageStack_;

  double textScale_ = 1.0;
  double pageWidth_ = 448.0;
  double availableHeight_ = 800.0;

  NotifyGroups groups_;
  KeyedListModel<FinalChoiceRow>* quickChips_;
  KeyedListModel<FinalCalendarCell>* calendarCells_;
  KeyedListModel<FinalChoiceRow>* unitChips_;
  KeyedListModel<FinalChoiceRow>* basisChips_;
  KeyedListModel<FinalChoiceRow>* optionRows_;
  KeyedListModel<FinalChoiceRow>* fullRows_;
};
