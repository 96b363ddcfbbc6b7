#pragma once
// The phone's GST ledger questions of one company: the set-up the PC stored on the server, read with the
// visit's working papers and shown in the ledger sheet; each answer is saved as the person's and the set-up
// read again.
#include "gst_recon/gst_ledger_setup.h"
#include "kits/base/screen_state.h"
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"
#include "services/gst/gst_phone_bvp.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class GstServerWorkingPapers;

class GstPhoneLedgerQuestionsState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool hasSetup READ hasSetup NOTIFY changed)
  Q_PROPERTY(QString notReadText READ notReadText CONSTANT)
  Q_PROPERTY(GstLedgerSetupSheetState* sheet READ sheet NOTIFY changed)

 public:
  explicit GstPhoneLedgerQuestionsState(QObject* parent = nullptr);
  ~GstPhoneLedgerQuestionsState() override;

  // The page's inputs: the company and the visit's deps (the program's when none are given).
  Q_INVOKABLE void open(const QString& companyGuid, const QVariant& deps);
  void open(const QString& companyGuid, GstPhoneDepsPtr deps);
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();

  bool loaded() const { return loaded_; }
  bool hasSetup() const { return setup_.has_value(); }
  QString notReadText() const;
  GstLedgerSetupSheetState* sheet() const { return sheet_; }
  const std::optional<gst_recon::GstLedgerSetup>& setup() const { return setup_; }

  // The first read; public so tests await it.
  QCoro::Task<void> load();
  // One answer from the sheet: saved as the person's; gives the sentence to show, empty when saved.
  QCoro::Task<QString> decide(gst_recon::GstLedgerDecisionInput input);

 Q_SIGNALS:
  void changed();

 private:
  class GstPhoneLedgerActions;
  void show(gst_recon::GstLedgerSetup setup);

  QString companyGuid_;
  GstPhoneDepsPtr deps_;
  bool loaded_ = false;
  std::optional<gst_recon::GstLedgerSetup> setup_;
  QPointer<GstLedgerSetupSheetState> sheet_;
};
