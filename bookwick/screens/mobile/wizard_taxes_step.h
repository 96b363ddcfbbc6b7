#pragma once
// The invoice's Taxes & charges step: the supply card, the GST breakup by rate with its totals, the extra
// charges and deductions, the Tally ledgers the voucher posts to and the round-off switch.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/wizard_step_state.h"

#include <QList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace voucher_draft {
struct LedgerRow;
struct VoucherDraft;
}  // namespace voucher_draft

struct WizardBucketRow {
  QString key;
  QString rate;
  QString taxable;
  QString tax;
  bool operator==(const WizardBucketRow&) const = default;
};

struct WizardChargeRow {
  QString key;
  int position = 0;
  QString ledgerText;
  bool ledgerMuted = true;
  QString sideText;
  QString gstText;
  bool inGstBase = true;
  QString amountText;
  bool bad = false;
  bool operator==(const WizardChargeRow&) const = default;
};

// One ledger picker of the step: its label, what it shows and whether it is marked.
struct WizardTaxLedgerRow {
  QString key;  // the field key: "salesLedger", "cgst", "sgst", "igst", "roundoff"
  QString label;
  QString value;
  bool muted = true;
  bool bad = false;
  bool operator==(const WizardTaxLedgerRow&) const = default;
};

class WizardTaxesStepState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(QString supplyTitle READ supplyTitle NOTIFY changed)
  Q_PROPERTY(QString supplyRoute READ supplyRoute NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* buckets READ buckets CONSTANT)
  Q_PROPERTY(bool noBuckets READ noBuckets NOTIFY changed)
  Q_PROPERTY(QString taxableText READ taxableText NOTIFY changed)
  Q_PROPERTY(QString gstLabel READ gstLabel NOTIFY changed)
  Q_PROPERTY(QString gstText READ gstText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* charges READ charges CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ledgerFields READ ledgerFields CONSTANT)
  Q_PROPERTY(bool applyRoundOff READ applyRoundOff NOTIFY changed)
  Q_PROPERTY(QString roundOffText READ roundOffText NOTIFY changed)

 public:
  explicit WizardTaxesStepState(MobileAddVoucherWizardScreenState* wizard);

  QString supplyTitle() const;
  QString supplyRoute() const;
  KeyedListModelBase* buckets() const { return buckets_; }
  const std::vector<WizardBucketRow>& bucketRows() const { return buckets_->rows(); }
  bool noBuckets() const { return buckets_->rows().empty(); }
  QString taxableText() const;
  QString gstLabel() const;
  QString gstText() const;
  QString totalText() const;
  KeyedListModelBase* charges() const { return charges_; }
  const std::vector<WizardChargeRow>& chargeRows() const { return charges_->rows(); }
  KeyedListModelBase* ledgerFields() const { return ledgers_; }
  const std::vector<WizardTaxLedgerRow>& ledgerRows() const { return ledgers_->rows(); }
  bool applyRoundOff() const;
  QString roundOffText() const;

  // A charge line starts as an addition inside the GST base, and its ledger picker opens at once.
  Q_INVOKABLE void addChargeLine();
  Q_INVOKABLE void removeCharge(int position);
  Q_INVOKABLE void flipChargeSide(int position);
  Q_INVOKABLE void flipChargeGst(int position);
  Q_INVOKABLE void setChargeAmount(int position, const QString& text);
  Q_INVOKABLE void pickChargeLedger(int position);
  QCoro::Task<void> pickChargeLedgerFlow(int position);
  // The picker of the ledger field with that key.
  Q_INVOKABLE void pickLedger(const QString& key);
  QCoro::Task<void> pickLedgerFlow(QString key);
  Q_INVOKABLE void setApplyRoundOff(bool on);

  static bool isDutiesAndTaxes(const voucher_draft::LedgerRow& ledger);
  static bool isChargeLedgerAllowed(const voucher_draft::VoucherDraft& d, const voucher_draft::LedgerRow& ledger);
  // 18%, 0.25%, 2.50%: no decimals for a whole rate, else two.
  static QString bucketRate(double rate);

 protected:
  void rebuild() override;

 private:
  void syncIds();

  KeyedListModel<WizardBucketRow>* buckets_;
  KeyedListModel<WizardChargeRow>* charges_;
  KeyedListModel<WizardTaxLedgerRow>* ledgers_;
  QList<quint64> ids_;
  quint64 nextId_ = 1;
};
