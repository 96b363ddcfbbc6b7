#pragma once

#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QObject;

// A screen state with a period input: the page's date control hands its choice in here and borrows the
// state's date reader. Each screen says what a new period does (takePeriod) and which reader the control
// uses (periodDates); the two doors the page calls are written once.
class PeriodScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A period screen state is made by its screen")

 public:
  using ScreenState::ScreenState;

  Q_INVOKABLE void changePeriod(const QVariantMap& selection);
  void changePeriod(const FinalDateSelection& selection) { takePeriod(selection); }
  Q_INVOKABLE void attachPeriodControl(QObject* control);

 protected:
  virtual void takePeriod(const FinalDateSelection& selection) = 0;
  virtual FinalDateApi* periodDates() const = 0;
};
