#pragma once
// The quick period strip: a scrolling row of ready-period chips ending in "More periods". The chip whose
// dates are the screen's period is picked and shown centred; the strip loads its chips once and never shows
// an error (a failed load leaves only "More periods").
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

// The offset that shows a chip centred in the row, held to the row's scroll range, so the first and the last
// chips end flush.
double finalStripCentreOffset(double chipX, double chipWidth, double viewWidth, double minOffset, double maxOffset);

class FinalQuickPeriodStripState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant selection READ selectionPeriod WRITE setSelectionPeriod NOTIFY selectionChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
  // Roles chipName, label, picked per chip, "More periods" not included.
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)
  Q_PROPERTY(int pickedIndex READ pickedIndex NOTIFY chipsChanged)
  Q_PROPERTY(int stripHeight READ stripHeight NOTIFY textScaleChanged)

 public:
  explicit FinalQuickPeriodStripState(QObject* parent = nullptr);

  // The height a screen reserves for the strip: one line of "Last 30 days" at 13 px, weight 600, plus 24.
  static int heightFor(double textScale);

  void setSelection(const FinalDateSelection& selection);
  const FinalDateSelection& selection() const { return selection_; }
  QVariant selectionPeriod() const { return QVariant::fromValue(selection_); }
  void setSelectionPeriod(const QVariant& v) { setSelection(finalSelectionFromInput(v)); }
  void setOnChanged(std::function<void(const FinalDateSelection&)> onChanged) { onChanged_ = std::move(onChanged); }
  void setOpener(FinalDatePickerOpenerPtr opener) { opener_ = std::move(opener); }
  // None: the shared FinalDateApi.
  void setApi(FinalDateApi* api) { api_ = api; }
  double textScale() const { return textScale_; }
  void setTextScale(double s);

  const std::vector<FinalDateSelection>& choices() const { return choices_; }
  KeyedListModelBase* chips() const { return chips_; }
  const std::vector<FinalStripChip>& chipRows() const { return chips_->rows(); }
  int pickedIndex() const;
  int stripHeight() const { return heightFor(textScale_); }
  // The text of a picked chip on the accent fill: white, or the dark page's ink where the dark theme's accent
  // is too light for white to read.
  Q_INVOKABLE QColor pickedInk(bool dark) const { return pickedInkFor(dark); }
  static QColor pickedInkFor(bool dark);
  Q_INVOKABLE double centreOffset(double chipX, double chipWidth, double viewWidth, double minOffset,
                                  double maxOffset) const {
    return finalStripCentreOffset(chipX, chipWidth, viewWidth, minOffset, maxOffset);
  }

  // Marks the strip shown and loads its chips (once).
  Q_INVOKABLE void start();
  QCoro::Task<void> load();
  Q_INVOKABLE void tapChip(int index);
  Q_INVOKABLE void morePeriods();
  QCoro::Task<void> moreFlow();

 Q_SIGNALS:
  void selectionChanged();
  void textScaleChanged();
  void chipsChanged();
  void periodChosen(const QVariantMap& period);
  // The view centres the picked chip after the next frame, when there is one.
  void revealPicked();

 private:
  void syncChips();

  FinalDateSelection selection_;
  std::function<void(const FinalDateSelection&)> onChanged_;
  FinalDatePickerOpenerPtr opener_;
  FinalDateApi* api_ = nullptr;
  std::vector<FinalDateSelection> choices_;
  KeyedListModel<FinalStripChip>* chips_;
  double textScale_ = 1;
  bool started_ = false;
};
