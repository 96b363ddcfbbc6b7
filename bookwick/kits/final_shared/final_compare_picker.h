#pragma once
// The period picker in comparison mode: the comparison period beside the main draft, following it by a
// relation (same period last year, the period before) or standing on the user's own dates, the ready-made
// pairs that set both at once, and what the compare page, "cexact" and "pairs" show. It lives inside the
// picker's state, which calls it whenever the main period moves.
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;
class FinalDatePickerState;

// The period picker in comparison mode, titled "Compare periods", from the main period and the current
// comparison (none: the period before the main one). Gives the applied choice, or none when dismissed.
QCoro::Task<std::optional<FinalCompareChoice>> showFinalCompareDateSelector(
    DialogHost* host, FinalDateApi* api, std::optional<FinalDateSelection> compare, FinalDateSelection main,
    FinalCompareRelation relation = FinalCompareRelation::before);

// The picker's answer in comparison mode ({main, relation, compare}) read back; none when it is not one.
std::optional<FinalCompareChoice> finalCompareChoiceFromAnswer(const QVariant& answer);

class FinalComparePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of a period picker in comparison mode")

  // The compare page
  Q_PROPERTY(QString mainRange READ mainRange NOTIFY rangesChanged)
  Q_PROPERTY(QString mainDetail READ mainDetail NOTIFY rangesChanged)
  Q_PROPERTY(bool mainIsError READ mainIsError NOTIFY rangesChanged)
  Q_PROPERTY(QString compareRange READ compareRange NOTIFY rangesChanged)
  Q_PROPERTY(bool compareRangeIsError READ compareRangeIsError NOTIFY rangesChanged)
  Q_PROPERTY(QString compareDetail READ compareDetail NOTIFY rangesChanged)
  Q_PROPERTY(bool compareDetailIsError READ compareDetailIsError NOTIFY rangesChanged)
  Q_PROPERTY(QString overlapText READ overlapText NOTIFY rangesChanged)
  // The relation rows and "Exact dates"
  Q_PROPERTY(KeyedListModelBase* presetRows READ presetRows CONSTANT)
  Q_PROPERTY(QString hint READ hint NOTIFY rangesChanged)
  // The second line of the summary under the sub-pages.
  Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY rangesChanged)
  // Page "cexact"
  Q_PROPERTY(QString fromText READ fromText NOTIFY fieldsChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY fieldsChanged)
  Q_PROPERTY(QString error READ error NOTIFY fieldsChanged)
  // Page "pairs"
  Q_PROPERTY(bool pairsBusy READ pairsBusy NOTIFY pairsChanged)
  Q_PROPERTY(bool pairLoading READ pairLoading NOTIFY pairsChanged)
  Q_PROPERTY(QString pairsError READ pairsError NOTIFY pairsChanged)
  Q_PROPERTY(KeyedListModelBase* pairRows READ pairRows CONSTANT)

 public:
  explicit FinalComparePicker(FinalDatePickerState* picker);

  // The relation the comparison follows; none: the user's own dates.
  const std::optional<FinalCompareRelation>& relation() const { return rel_; }
  // Row of the ready-made pair applied last.
  const std::optional<int>& pickedPair() const { return pickedPair_; }
  const std::optional<FinalDateSelection>& draft() const { return draft_; }
  const std::optional<QString>& cmpError() const { return error_; }
  bool pairLoading() const { return pairLoading_; }
  bool overlaps() const;
  bool yearAlike() const;
  std::optional<FinalCompareRelation> shownRelation() const;
  QString name() const;
  bool allowsApply() const;
  // What Apply closes with: {main, relation, compare}.
  QVariant answer() const;
  FinalCompareChoice choice() const;

  QString mainRange() const;
  QString mainDetail() const;
  bool mainIsError() const;
  QString compareRange() const;
  bool compareRangeIsError() const { return !draft_ || overlaps(); }
  QString compareDetail() const;
  bool compareDetailIsError() const { return error_.has_value(); }
  QString overlapText() const;
  KeyedListModelBase* presetRows() const { return presetRows_; }
  const std::vector<FinalChoiceRow>& presetRowList() const { return presetRows_->rows(); }
  QString hint() const;
  QString summaryLine() const;
  QString fromText() const { return from_; }
  QString toText() const { return to_; }
  QString error() const { return error_.value_or(QString()); }
  bool pairsBusy() const;
  QString pairsError() const;
  KeyedListModelBase* pairRows() const { return pairRows_; }
  const std::vector<FinalChoiceRow>& pairRowList() const { return pairRows_->rows(); }

  // Compare page
  Q_INVOKABLE void openPick();
  Q_INVOKABLE void openPairs();
  Q_INVOKABLE void openCompareDates();
  // "lastYear" or "before"; ignored while a pair loads.
  Q_INVOKABLE void preset(const QString& relation);
  // Page "cexact"
  Q_INVOKABLE void focusField(bool from);
  Q_INVOKABLE void typeFrom(const QString& text);
  Q_INVOKABLE void typeTo(const QString& text);
  // Page "pairs": row 0 to 6; ignored while a pair loads.
  Q_INVOKABLE void tapPair(int row);
  QCoro::Task<void> pairFlow(int row);

  // Called by the picker: the main period moved, a main choice dropped the pair, the calendar's tap on
  // "cexact", and its redraw.
  void syncCompare();
  void forgetPair() { pickedPair_.reset(); }
  void tapDay(const QString& ymd);
  void refreshViews();

 Q_SIGNALS:
  void changed();
  // The two ranges and the lines about them.
  void rangesChanged();
  // The typed dates and their error.
  void fieldsChanged();
  // The suggested pairs being read.
  void pairsChanged();

 private:
  FinalDatePickerState& p() const { return *picker_; }
  void recompute();
  void setDraft(const FinalDateSelection& d);
  std::optional<FinalDateSelection> window(FinalCompareRelation r) const;

  FinalDatePickerState* picker_;
  std::optional<FinalCompareRelation> rel_;
  std::optional<int> pickedPair_;
  std::optional<FinalDateSelection> draft_;
  QString from_;
  QString to_;
  std::optional<QString> error_;
  bool pairLoading_ = false;
  KeyedListModel<FinalChoiceRow>* presetRows_;
  KeyedListModel<FinalChoiceRow>* pairRows_;
  NotifyGroups groups_{&FinalComparePicker::rangesChanged, &FinalComparePicker::fieldsChanged,
                       &FinalComparePicker::pairsChanged};
};
