#pragma once
// The GST ledger set-up sheet: the questions the set-up cannot settle by itself, each answered with one
// tap that is saved at once, and every GST ledger with how it counts. The desktop shows it in a dialog and
// can read the ledgers again from Tally; the phone embeds it without that button.
#include "gst_recon/gst_ledger_setup.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A question as the sheet shows it; `answers` are its buttons, [{label, key}].
struct GstSetupQuestionRow {
  QString ledgerName;
  QString chip;  // "Tally says CGST", or empty
  QString line;
  QVariantList answers;
};

// A listed ledger: its head chip, the chip's tone ("success", "muted", "warning") and whether a person set it.
struct GstSetupLedgerRow {
  QString name;
  QString chip;
  QString tone;
  bool byUser = false;
};

// What the sheet's answers and its read again go through: the screen that opens it gives its own.
class GstLedgerSetupActions {
 public:
  virtual ~GstLedgerSetupActions() = default;
  // One answer saved; gives the refusal to show, empty when saved.
  virtual QCoro::Task<QString> decide(gst_recon::GstLedgerDecisionInput input) = 0;
  // Whether the ledgers can be read again from Tally (not on the phone).
  virtual bool canRefresh() const = 0;
  // The ledgers read again from Tally; gives the refusal to show, empty on success.
  virtual QCoro::Task<QString> refresh() = 0;
};

using GstLedgerSetupActionsPtr = std::shared_ptr<GstLedgerSetupActions>;

class GstLedgerSetupSheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showAll READ showAll NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
  Q_PROPERTY(QString query READ query NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  Q_PROPERTY(bool countWarns READ countWarns NOTIFY changed)
  Q_PROPERTY(QString needYouLabel READ needYouLabel NOTIFY changed)
  Q_PROPERTY(QString allLabel READ allLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* questions READ questionModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* allRows READ allRowModel CONSTANT)
  Q_PROPERTY(QString noMatch READ noMatch NOTIFY changed)
  Q_PROPERTY(QString whereTheRestAre READ whereTheRestAre NOTIFY changed)
  Q_PROPERTY(bool canReadAgain READ canReadAgain NOTIFY changed)
  Q_PROPERTY(QString readAgainLabel READ readAgainLabel NOTIFY changed)

 public:
  explicit GstLedgerSetupSheetState(QObject* parent = nullptr);
  GstLedgerSetupSheetState(gst_recon::GstLedgerSetup setup, GstLedgerSetupActionsPtr actions, QObject* parent = nullptr);

  // The caller keeps the sheet current with the latest set-up.
  void setSetup(gst_recon::GstLedgerSetup setup);
  const gst_recon::GstLedgerSetup& setup() const { return setup_; }

  bool showAll() const { return showAll_; }
  // "Read again from Tally" is the base's read: reading while it runs.
  bool reading() const { return status() == Status::Loading; }
  QString refusal() const { return refusal_; }
  QString query() const { return query_; }
  QString countLine() const;
  bool countWarns() const { return !setup_.questions.empty(); }
  QString needYouLabel() const;
  QString allLabel() const;
  // The questions in the set-up's order.
  std::vector<GstSetupQuestionRow> questions() const;
  // The listed ledgers the search keeps, by lower-cased name.
  std::vector<GstSetupLedgerRow> allRows() const;
  KeyedListModelBase* questionModel() const { return questionModel_; }
  KeyedListModelBase* allRowModel() const { return allRowModel_; }
  QString noMatch() const;
  QString whereTheRestAre() const;
  bool canReadAgain() const { return actions_ && actions_->canRefresh(); }
  QString readAgainLabel() const;

  Q_INVOKABLE void showNeedYou();
  Q_INVOKABLE void showAllLedgers();
  Q_INVOKABLE void setQuery(const QString& text);
  // `key` is "yes", "no" or a head name ("cgst", "sgst", "igst", "cess", "none").
  Q_INVOKABLE void answer(int question, const QString& key);
  Q_INVOKABLE void readAgain();

  // What a tap sends: the decision, then the banner from the reply. Public so tests await them.
  static gst_recon::GstLedgerDecisionInput acceptInput(const gst_recon::GstLedgerOutcome& outcome, gst_recon::GstTaxHead head);
  static gst_recon::GstLedgerDecisionInput rejectInput(const gst_recon::GstLedgerOutcome& outcome);
  QCoro::Task<void> answerFlow(int question, QString key);
  QCoro::Task<void> readAgainFlow();

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  gst_recon::GstLedgerSetup setup_;
  GstLedgerSetupActionsPtr actions_;
  bool showAll_ = false;
  QString refusal_;
  QString query_;
  KeyedListModel<GstSetupQuestionRow>* questionModel_;
  KeyedListModel<GstSetupLedgerRow>* allRowModel_;
  void makeModels();
};
