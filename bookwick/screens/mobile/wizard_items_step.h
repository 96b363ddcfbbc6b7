#pragma once
// The invoice's Items & amount step: the stock lines as cards (edited in the item line sheet), or one
// amount before GST with its rate and SAC code; the subtotal strip and the note under it.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/wizard_step_state.h"

#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

struct WizardItemRow {
  QString key;
  int position = 0;
  QString number;
  QString title;
  bool titleMuted = false;
  QString meta;
  QString qtyRate;
  QString value;
  QString godownText;
  bool godownRed = false;
  bool bad = false;
  // The wide page's table: the HSN column, "2.500 kg", "100.00", "18%", and the narrow table's third line.
  QString hsnText, qtyUnit, rateText, gstText, narrowLine;
  bool operator==(const WizardItemRow&) const = default;
};

class WizardItemsStepState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(bool amountOnly READ amountOnly NOTIFY changed)
  Q_PROPERTY(QString directAmountText READ directAmountText WRITE setDirectAmountText NOTIFY changed)
  Q_PROPERTY(bool directAmountBad READ directAmountBad NOTIFY changed)
  Q_PROPERTY(QString directRateText READ directRateText NOTIFY changed)
  Q_PROPERTY(bool directRateMuted READ directRateMuted NOTIFY changed)
  Q_PROPERTY(QString sac READ sac WRITE setSac NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)

 public:
  explicit WizardItemsStepState(MobileAddVoucherWizardScreenState* wizard);

  bool amountOnly() const;
  QString directAmountText() const;
  void setDirectAmountText(const QString& text);
  bool directAmountBad() const;
  QString directRateText() const;
  bool directRateMuted() const;
  QString sac() const;
  void setSac(const QString& text);
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<WizardItemRow>& lineRows() const { return lines_->rows(); }
  QString countText() const;
  QString subtotalText() const;
  QString note() const;

  Q_INVOKABLE void setAmountOnly(bool on);
  Q_INVOKABLE void pickDirectRate();
  QCoro::Task<void> pickDirectRateFlow();
  Q_INVOKABLE void addItem();
  Q_INVOKABLE void editItem(int position);
  Q_INVOKABLE void removeItem(int position);
  // The item line sheet over the line at `index` (none: a new line); the line is written only when the
  // sheet closes saved with an item chosen. Ends when the sheet has closed.
  QCoro::Task<void> openItemLineSheet(std::optional<int> index);

  static QString itemsNote(bool anyGstUnknown, bool amountOnly);

 protected:
  void rebuild() override;

 private:
  void syncIds();

  KeyedListModel<WizardItemRow>* lines_;
  QList<quint64> ids_;
  quint64 nextId_ = 1;
};
