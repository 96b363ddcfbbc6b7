#pragma once
// The Review & queue step: the voucher's total, one summary per earlier step with a jump back to it, the
// pre-send checks (they inform; only the step checks block the submit) and the narration.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/wizard_step_state.h"

#include <QDateTime>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace voucher_draft {
struct VoucherDraft;
struct DraftFigures;
}  // namespace voucher_draft

struct WizardSummaryRow {
  QString key;
  int step = 0;
  QString title;
  QString text;
  bool operator==(const WizardSummaryRow&) const = default;
};

struct WizardCheckRow {
  QString key;
  QString text;
  bool passed = false;
  bool operator==(const WizardCheckRow&) const = default;
};

class WizardReviewStepState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(QString totalCaption READ totalCaption NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QStringList totalLabels READ totalLabels NOTIFY changed)
  Q_PROPERTY(QStringList totalValues READ totalValues NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* summary READ summary CONSTANT)
  Q_PROPERTY(KeyedListModelBase* checks READ checks CONSTANT)
  Q_PROPERTY(QString narration READ narration WRITE setNarration NOTIFY changed)

 public:
  explicit WizardReviewStepState(MobileAddVoucherWizardScreenState* wizard);

  QString totalCaption() const;
  QString totalText() const;
  QStringList totalLabels() const;
  QStringList totalValues() const;
  KeyedListModelBase* summary() const { return summary_; }
  const std::vector<WizardSummaryRow>& summaryRows() const { return summary_->rows(); }
  KeyedListModelBase* checks() const { return checks_; }
  const std::vector<WizardCheckRow>& checkRows() const { return checks_->rows(); }
  QString narration() const;
  void setNarration(const QString& text);

  // The pre-send checks of the voucher as it stands, `now` the present moment.
  static std::vector<WizardCheckRow> preChecks(const voucher_draft::VoucherDraft& d,
                                               const voucher_draft::DraftFigures& f, const QDateTime& voucherDate,
                                               const QDateTime& now);

 protected:
  void rebuild() override;

 private:
  KeyedListModel<WizardSummaryRow>* summary_;
  KeyedListModel<WizardCheckRow>* checks_;
};
