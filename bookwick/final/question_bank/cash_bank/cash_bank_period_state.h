#pragma once
// The base of the cash and bank answers over one period: opened by its inputs (no read before), the period
// its date control shows, the reply it holds, the reads it started, and the text scale and width its layout
// follows. The frame (the period, whether an answer is held) is told again whenever the status settles.
#include "core/json.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QtQml/qqmlregistration.h>
#include <optional>

class CashBankPeriodState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A cash and bank period state is made by its screen")
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(bool answered READ answered NOTIFY frameChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)

 public:
  using ScreenState::ScreenState;

  FinalDateSelection period() const { return period_; }
  const FinalDateSelection& selection() const { return period_; }
  bool answered() const { return reply_.has_value(); }
  int reads() const { return reads_; }
  double textScale() const { return scale_; }
  // A page whose rows depend on the layout builds them again after the base's change.
  virtual void setTextScale(double s);
  double layoutWidth() const { return width_; }
  virtual void setLayoutWidth(double w);

 Q_SIGNALS:
  void frameChanged();
  void layoutChanged();

 protected:
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

  bool opened_ = false;
  int reads_ = 0;
  FinalDateSelection period_;
  std::optional<Json> reply_;
  double scale_ = 1, width_ = 358;
};
