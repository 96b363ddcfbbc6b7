/*
 * Gives QML the state objects of the comparison controls, and the replaceable picker object
 * through which they open dialogs. Periods come in as QVariant properties that the setters convert
 * to FinalDateSelection; a choice goes out twice, to a std::function for a C++ owner and as a map
 * in a signal for QML. The three control states share one pattern: pickers held by shared pointer,
 * and a FinalDateApi pointer that is not owned, where null stands for the shared one. An api
 * passed in must therefore outlive the control's use of it.
 */
#pragma once
// The comparison controls of report screens: the period box with "Compare" / "Remove comparison"
// (FinalCompareControlState), the box of question screens with a Change per line and an as-on form
// (FinalComparisonDateControlState), the strip of ready-made pairs (FinalComparePairStripState) and the
// books-end note. They hold only what the screen gives them, and hand every change back.
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// {main, relation ("lastYear"), compare}, the form QML passes a choice in.
QVariantMap finalCompareChoiceToMap(const FinalCompareChoice& choice);

// The pickers the comparison controls open. Each member's own body opens the real picker through the
// control's host; a test derives.
class FinalComparePickers {
 public:
  FinalComparePickers() = default;
  virtual ~FinalComparePickers() = default;
  // Used through a pointer to the base, where a copy would slice a derived set of pickers down to
  // this one.
  FinalComparePickers(const FinalComparePickers&) = delete;
  FinalComparePickers& operator=(const FinalComparePickers&) = delete;

  // An empty result, here and from the two pickers below, means nothing was chosen; the controls
  // then report nothing.
  virtual QCoro::Task<std::optional<FinalDateSelection>> period(DialogHost* host, FinalDatePickerInputs inputs);
  // `compare` is the comparison in force and may be empty, `main` is the period it is set against,
  // and `relation` is the one the picker opens with.
  virtual QCoro::Task<std::optional<FinalCompareChoice>> compare(DialogHost* host, FinalDateApi* api,
                                                                 std::optional<FinalDateSelection> compare,
                                                                 FinalDateSelection main, FinalCompareRelation relation);
  // The as-on date (yyyyMMdd) from a starting date, the service, a title and the limits.
  virtual QCoro::Task<std::optional<QString>> asOn(DialogHost* host, QString date, FinalDateApi* api, QString title,
                                                   std::optional<QString> earliest, std::optional<QString> latest);
  // The constructors of the three control states call this, so pickers_ is set from the start. It
  // is null only after setPickers was given null, and then no picker opens.
  static std::shared_ptr<FinalComparePickers> defaults();
};
using FinalComparePickersPtr = std::shared_ptr<FinalComparePickers>;

// dd-Mon-yyyy, and "dd-Mon-yyyy – dd-Mon-yyyy", with hyphens that do not break.
QString finalCompareDateText(const QString& ymd);
// For example 20250401 and 20250630 read 01-Apr-2025 – 30-Jun-2025.
QString finalCompareRangeText(const FinalDateSelection& s);
// A line under 300 wide, or with 14 px text drawn larger than 19, puts its value under its title.
bool finalComparisonLineNarrow(double lineWidth, double textScale);

// Relation and comparison are separate inputs: turning the relation off does not clear the
// comparison, and comparisonText still gives its dates. The properties share the one signal
// because the texts are worked out from the same few fields, so any accepted change has them all
// read again.
class FinalCompareControlState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant selection READ selectionPeriod WRITE setSelectionPeriod NOTIFY changed)
  Q_PROPERTY(QString relation READ relationName WRITE setRelationName NOTIFY changed)
  Q_PROPERTY(QVariant comparison READ comparisonPeriod WRITE setComparisonPeriod NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  Q_PROPERTY(bool comparing READ comparing NOTIFY changed)
  Q_PROPERTY(QString mainText READ mainText NOTIFY changed)
  Q_PROPERTY(QString compareTitle READ compareTitle NOTIFY changed)
  Q_PROPERTY(QString comparisonText READ comparisonText NOTIFY changed)

 public:
  explicit FinalCompareControlState(QObject* parent = nullptr);

  void setSelection(const FinalDateSelection& s);
  const FinalDateSelection& selection() const { return selection_; }
  QVariant selectionPeriod() const { return QVariant::fromValue(selection_); }
  void setSelectionPeriod(const QVariant& v) { setSelection(finalSelectionFromInput(v)); }
  void setRelation(FinalCompareRelation r);
  FinalCompareRelation relation() const { return relation_; }
  QString relationName() const { return finalRelationName(relation_); }
  void setRelationName(const QString& name);
  void setComparison(std::optional<FinalDateSelection> s);
  const std::optional<FinalDateSelection>& comparison() const { return comparison_; }
  // QML gets the none() value in place of an empty optional, so the property holds the same type
  // with or without a comparison.
  QVariant comparisonPeriod() const { return QVariant::fromValue(comparison_.value_or(FinalDateSelection::none())); }
  // Uses another converter than the selection does, because its result goes into an optional and
  // can stand for "no comparison".
  void setComparisonPeriod(const QVariant& v) { setComparison(finalSelectionFromValue(v)); }
  QString note() const { return note_; }
  void setNote(const QString& n);
  // Emits nothing, as no property depends on it; the next picker opened uses the new service.
  void setApi(FinalDateApi* api) { api_ = api; }
  // Replacing the pickers while a dialog is open does not affect that dialog's result, which
  // arrives through the task already started.
  void setPickers(FinalComparePickersPtr pickers) { pickers_ = std::move(pickers); }
  // A new callback replaces the earlier one. An empty function is allowed, as each of the three is
  // tested before it is called.
  void setOnCompareOn(std::function<void()> f) { onCompareOn_ = std::move(f); }
  void setOnRemove(std::function<void()> f) { onRemove_ = std::move(f); }
  void setOnChoice(std::function<void(const FinalCompareChoice&)> f) { onChoice_ = std::move(f); }

  // Goes by the relation alone, so it can be true while no comparison period is set.
  bool comparing() const { return relation_ != FinalCompareRelation::off; }
  QString mainText() const { return finalCompareRangeText(selection_); }
  QString compareTitle() const;
  // Empty text without a comparison, unlike the question screens' control, which invites the user
  // to choose dates.
  QString comparisonText() const { return comparison_ ? finalCompareRangeText(*comparison_) : QString(); }

  // "Compare", "Remove comparison" and "Change" (the comparison picker).
  Q_INVOKABLE void turnOn();
  Q_INVOKABLE void remove();
  Q_INVOKABLE void change();
  // The awaitable form of change(), for a caller that needs to know when the picker is done.
  QCoro::Task<void> changeFlow();

 Q_SIGNALS:
  void changed();
  void compareOn();
  void compareRemoved();
  // Carries the map of finalCompareChoiceToMap, and follows the onChoice_ callback.
  void choiceChosen(const QVariantMap& choice);

 private:
  // Resolved at each use, not once in the constructor, so setApi works at any time.
  FinalDateApi& api() const { return FinalDateApi::orShared(api_); }

  FinalDateSelection selection_;
  FinalCompareRelation relation_ = FinalCompareRelation::off;
  // Empty means no comparison period; relation_ says whether one is wanted.
  std::optional<FinalDateSelection> comparison_;
  QString note_;
  FinalDateApi* api_ = nullptr;
  FinalComparePickersPtr pickers_;
  std::function<void()> onCompareOn_;
  std::function<void()> onRemove_;
  std::function<void(const FinalCompareChoice&)> onChoice_;
};

// Holds a main line and a comparison line that share one picker flow and one busy flag. asOn swaps
// ranges for single days, in the texts and in the picker opened; compare changes the main title
// and makes the main picker keep clear of the comparison.
class FinalComparisonDateControlState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Set by the screen. An empty comparison map is no comparison.
  Q_PROPERTY(QVariant selection READ selectionPeriod WRITE setSelectionPeriod NOTIFY inputsChanged)
  Q_PROPERTY(QVariant comparison READ comparisonPeriod WRITE setComparisonPeriod NOTIFY inputsChanged)
  Q_PROPERTY(bool asOn READ asOn WRITE setAsOn NOTIFY inputsChanged)
  Q_PROPERTY(bool compare READ compare WRITE setCompare NOTIFY inputsChanged)
  Q_PROPERTY(bool plainWhenSingle READ plainWhenSingle WRITE setPlainWhenSingle NOTIFY inputsChanged)
  Q_PROPERTY(QString earliestYmd READ earliestYmd WRITE setEarliestYmd NOTIFY inputsChanged)
  Q_PROPERTY(QString latestYmd READ latestYmd WRITE setLatestYmd NOTIFY inputsChanged)
  // Set by the view.
  Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  // Shown.
  Q_PROPERTY(bool plain READ plain NOTIFY textsChanged)
  Q_PROPERTY(bool narrow READ narrow NOTIFY layoutChanged)
  Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY textsChanged)
  Q_PROPERTY(QString mainValue READ mainValue NOTIFY textsChanged)
  Q_PROPERTY(QString comparisonValue READ comparisonValue NOTIFY textsChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY textsChanged)

 public:
  explicit FinalComparisonDateControlState(QObject* parent = nullptr);

  void setSelection(const FinalDateSelection& s);
  const FinalDateSelection& selection() const { return selection_; }
  QVariant selectionPeriod() const { return QVariant::fromValue(selection_); }
  void setSelectionPeriod(const QVariant& v) { setSelection(finalSelectionFromInput(v)); }
  void setComparison(std::optional<FinalDateSelection> s);
  const std::optional<FinalDateSelection>& comparison() const { return comparison_; }
  // As in the control above, an empty comparison reaches QML as none().
  QVariant comparisonPeriod() const { return QVariant::fromValue(comparison_.value_or(FinalDateSelection::none())); }
  void setComparisonPeriod(const QVariant& v) { setComparison(finalSelectionFromValue(v)); }
  bool asOn() const { return asOn_; }
  void setAsOn(bool v);
  bool compare() const { return compare_; }
  void setCompare(bool v);
  bool plainWhenSingle() const { return plainWhenSingle_; }
  void setPlainWhenSingle(bool v);
  QString earliestYmd() const { return earliestYmd_; }
  void setEarliestYmd(const QString& v);
  QString latestYmd() const { return latestYmd_; }
  void setLatestYmd(const QString& v);
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  void setApi(FinalDateApi* api) { api_ = api; }
  void setPickers(FinalComparePickersPtr pickers) { pickers_ = std::move(pickers); }
  void setOnMain(std::function<void(const FinalDateSelection&)> f) { onMain_ = std::move(f); }
  void setOnComparison(std::function<void(const FinalDateSelection&)> f) { onComparison_ = std::move(f); }

  // True only when the screen allows it, there is no comparison and the line shows a range; the
  // as-on form is never plain.
  bool plain() const { return plainWhenSingle_ && !compare_ && !asOn_; }
  // The starting values, 400 wide at scale 1, are not narrow, so a line is laid out wide until the
  // view reports otherwise.
  bool narrow() const { return finalComparisonLineNarrow(lineWidth_, textScale_); }
  QString mainTitle() const;
  // The selection always converts to a filled optional, so the main line never reads "Choose
  // dates"; the comparison line does while it is empty.
  QString mainValue() const { return valueOf(selection_); }
  QString comparisonValue() const { return valueOf(comparison_); }
  // True from just before a picker opens until it has closed or failed.
  bool busy() const { return busy_; }

  // "Change" on the main line and on the comparison line.
  Q_INVOKABLE void changeMain();
  Q_INVOKABLE void changeComparison();
  // Does not look at busy_ itself; changeMain and changeComparison do that first, and a direct
  // caller has to do the same to keep to one dialog at a time.
  QCoro::Task<void> changeFlow(bool comparisonLine);

 Q_SIGNALS:
  void changed();
  // What the host gave.
  void inputsChanged();
  // The width and text scale the line lays out at.
  void layoutChanged();
  // What the line reads.
  void textsChanged();
  // This signal and the next carry a period map. They are not sent when the user picks the same
  // two days again.
  void mainChosen(const QVariantMap& period);
  void comparisonChosen(const QVariantMap& period);

 private:
  FinalDateApi& api() const { return FinalDateApi::orShared(api_); }
  QString valueOf(const std::optional<FinalDateSelection>& s) const;

  FinalDateSelection selection_;
  std::optional<FinalDateSelection> comparison_;
  bool asOn_ = false;
  bool compare_ = false;
  bool plainWhenSingle_ = false;
  // Both limits are yyyyMMdd text, and an empty one sets no limit on its side.
  QString earliestYmd_;
  QString latestYmd_;
  double lineWidth_ = 400;
  double textScale_ = 1;
  // Set and cleared by changeFlow alone, which also clears it when the picker throws.
  bool busy_ = false;
  FinalDateApi* api_ = nullptr;
  FinalComparePickersPtr pickers_;
  std::function<void(const FinalDateSelection&)> onMain_;
  std::function<void(const FinalDateSelection&)> onComparison_;
  // Names the signals that follow changed(); the constructor makes the link.
  NotifyGroups groups_{&FinalComparisonDateControlState::inputsChanged,
                       &FinalComparisonDateControlState::layoutChanged,
                       &FinalComparisonDateControlState::textsChanged};
};

// Offers ready-made pairs of a period and its comparison. The loaded pairs do not depend on the
// selection or the comparison the screen sets; those two decide which chip is marked, and where
// "Other dates" opens.
class FinalComparePairStripState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant selection READ selectionPeriod WRITE setSelectionPeriod NOTIFY selectionChanged)
  Q_PROPERTY(QVariant comparison READ comparisonPeriod WRITE setComparisonPeriod NOTIFY selectionChanged)
  // Roles chipName, label, picked per pair chip, "Other dates" not included.
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)

 public:
  explicit FinalComparePairStripState(QObject* parent = nullptr);

  // Keeps the pair's definition beside the dates worked out for it at load time. An entry is made
  // only once its comparison dates are known, so choice.comparison is filled, and a tap hands the
  // choice out as it stands.
  struct Entry {
    FinalComparePair pair;
    FinalCompareChoice choice;
  };

  void setSelection(const FinalDateSelection& s);
  const FinalDateSelection& selection() const { return selection_; }
  QVariant selectionPeriod() const { return QVariant::fromValue(selection_); }
  void setSelectionPeriod(const QVariant& v) { setSelection(finalSelectionFromInput(v)); }
  void setComparison(std::optional<FinalDateSelection> s);
  // none() stands for an empty comparison here as well.
  QVariant comparisonPeriod() const { return QVariant::fromValue(comparison_.value_or(FinalDateSelection::none())); }
  void setComparisonPeriod(const QVariant& v) { setComparison(finalSelectionFromValue(v)); }
  void setPickers(FinalComparePickersPtr pickers) { pickers_ = std::move(pickers); }
  void setOnChanged(std::function<void(const FinalCompareChoice&)> f) { onChanged_ = std::move(f); }
  // None: the shared FinalDateApi.
  void setApi(FinalDateApi* api) { api_ = api; }

  // In the same order as the chip rows: row 2 belongs to entries()[2].
  const std::vector<Entry>& entries() const { return entries_; }
  // The same model for the life of the strip, which is why the property can be CONSTANT; changes
  // show as changes of its rows.
  KeyedListModelBase* chips() const { return chips_; }
  const std::vector<FinalStripChip>& chipRows() const { return chips_->rows(); }
  // The chips are the quick period strip's.
  Q_INVOKABLE QColor pickedInk(bool dark) const;
  // Both this and pickedInk ask the quick period strip, so the two strips keep one look.
  Q_INVOKABLE int stripHeight(double textScale) const;

  // Marks the strip shown and loads its pairs (once).
  Q_INVOKABLE void start();
  // Runs in full whenever it is called, as only start() looks at started_. Its result is dropped
  // unless the strip is marked shown by then. When the request fails, the entries stay as they
  // were.
  QCoro::Task<void> load();
  // `index` is a row of `chips`; one out of range does nothing.
  Q_INVOKABLE void tapChip(int index);
  // "Other dates": the comparison picker.
  Q_INVOKABLE void otherDates();
  QCoro::Task<void> otherFlow();

 Q_SIGNALS:
  void selectionChanged();
  // Sent after a load and also with every accepted change of selection or comparison, because a
  // chip's picked mark rests on all three.
  void chipsChanged();
  void choiceChosen(const QVariantMap& choice);

 private:
  // Calls onChanged_ first and then emits choiceChosen.
  void hand(const FinalCompareChoice& choice);
  void syncChips();

  FinalDateSelection selection_;
  std::optional<FinalDateSelection> comparison_;
  FinalComparePickersPtr pickers_;
  FinalDateApi* api_ = nullptr;
  std::function<void(const FinalCompareChoice&)> onChanged_;
  // Empty until a load succeeds; replaced as a whole, never added to.
  std::vector<Entry> entries_;
  // Made once in the constructor with the strip as its QObject parent, which deletes it.
  KeyedListModel<FinalStripChip>* chips_;
  // Never reset, so start() loads once per object, however often the strip is shown.
  bool started_ = false;
};

// The books-end note for QML: `text` is finalBooksEndNote of `ymd`.
class FinalBooksEndNote : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString ymd READ ymd WRITE setYmd NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
 public:
  using QObject::QObject;
  QString ymd() const { return ymd_; }
  void setYmd(const QString& ymd);
  // Worked out from ymd_ at each read, so one signal serves both properties.
  QString text() const;
 Q_SIGNALS:
  void changed();

 private:
  QString ymd_;
};
