#pragma once
// What a step of the phone wizard shares: the wizard whose record it reads and edits, and one change signal
// that follows every change of that record.
#include <QObject>

class MobileAddVoucherWizardScreenState;

class WizardStepState : public QObject {
  Q_OBJECT
 public:
  explicit WizardStepState(MobileAddVoucherWizardScreenState* wizard);
  MobileAddVoucherWizardScreenState* wizard() const { return wizard_; }
  // The numeric fields' filter: a leading run of digits with one point and three decimals.
  Q_INVOKABLE static QString numericText(const QString& typed);

 Q_SIGNALS:
  void changed();

 protected:
  // Called after every change of the wizard's record, before `changed` goes out.
  virtual void rebuild() {}

 private:
  MobileAddVoucherWizardScreenState* wizard_;
};
