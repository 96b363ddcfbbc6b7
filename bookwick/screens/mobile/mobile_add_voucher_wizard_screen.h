#pragma once
// The phone's add-voucher wizard by hand: the voucher record with the company's masters, the step frame
// (head, dot rail, totals strip, Continue / Back / jumps), the Basics and Ledger lines steps and the pick
// sheets. Every text, strip value and flagged look is made here; the view lays them out.
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/wizard_pick_list.h"
#include "services/voucher_draft/draft_payload.h"
#include "services/voucher_draft/voucher_draft.h"
#include "services/api/queue_api.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct VoucherMasters;
class AccountMembership;
class User;
class WizardPartyStepState;
class WizardItemsStepState;
class WizardTaxesStepState;
class WizardReviewStepState;
class WizardWidePageState;
Q_MOC_INCLUDE("screens/mobile/wizard_wide_page.h")
Q_MOC_INCLUDE("screens/mobile/wizard_party_step.h")
Q_MOC_INCLUDE("screens/mobile/wizard_items_step.h")
Q_MOC_INCLUDE("screens/mobile/wizard_taxes_step.h")
Q_MOC_INCLUDE("screens/mobile/wizard_review_step.h")
class VoucherPromptMasterResolver;
class VoucherUnderstanding;

// What the wizard calls outside itself; each member's own body is the program's own (the secure store, the
// cloud's getVoucherMasters, the secure random remote id), and a test derives and overrides what it substitutes.
class MobileVoucherWizardServices {
 public:
  MobileVoucherWizardServices() = default;
  virtual ~MobileVoucherWizardServices() = default;
  MobileVoucherWizardServices(const MobileVoucherWizardServices&) = delete;
  MobileVoucherWizardServices& operator=(const MobileVoucherWizardServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> selectedCompanyGuid();
  virtual QCoro::Task<std::optional<QString>> storedUser();
  virtual QCoro::Task<VoucherMasters> fetchMasters(QString companyGuid);
  virtual QString newRemoteId();
  // The selected workspace membership, the cached one when none is selected; the no-access sentence.
  virtual QCoro::Task<std::optional<AccountMembership>> membership();
  virtual QString restrictionMessage(QString action);
  virtual QCoro::Task<QString> enqueue(voucher_queue::PendingVoucher voucher);
  // The voucher prompt's reading route (none: the cloud client's) and its queue of one or two drafts.
  virtual CallRoutePtr understandRoute() const { return nullptr; }
  virtual QCoro::Task<PromptQueueAcknowledgement> enqueuePromptBatch(QString companyGuid,
                                                                     std::vector<QueueApi::PromptDraft> drafts);
};

using MobileVoucherWizardServicesPtr = std::shared_ptr<MobileVoucherWizardServices>;

struct WizardDotRow {
  QString key;
  QString label;
  QString number;
  int look = 0;  // 0 done, 1 current, 2 later
  bool connectorDone = false;  // the line after this cell
  bool operator==(const WizardDotRow&) const = default;
};

struct WizardEntryRow {
  QString key;
  int position = 0;
  bool debit = true;
  QString badge;
  QString title;
  QString ledgerText;
  bool ledgerMuted = true;
  QString amountText;
  bool showBill = false;
  QString billType;
  QString billName;
  bool showRemove = false;
  bool ledgerBad = false, amountBad = false, billBad = false;
  bool operator==(const WizardEntryRow&) const = default;
};

// What one read of the masters found, mapped off the screen's thread.
struct MobileWizardMastersRead;

class MobileAddVoucherWizardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool startWithPrompt READ startWithPrompt WRITE setStartWithPrompt NOTIFY loadChanged)
  Q_PROPERTY(bool onlySpinner READ onlySpinner NOTIFY loadChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY loadChanged)
  Q_PROPERTY(bool canSayIt READ canSayIt NOTIFY loadChanged)
  Q_PROPERTY(int step READ step NOTIFY frameChanged)
  Q_PROPERTY(int stepCount READ stepCount NOTIFY frameChanged)
  Q_PROPERTY(QString stepCounter READ stepCounter NOTIFY frameChanged)
  Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY frameChanged)
  Q_PROPERTY(QString stepSubtitle READ stepSubtitle NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* dots READ dots CONSTANT)
  Q_PROPERTY(QStringList stripLabels READ stripLabels NOTIFY stripChanged)
  Q_PROPERTY(QStringList stripValues READ stripValues NOTIFY stripChanged)
  Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY frameChanged)
  Q_PROPERTY(bool onLastStep READ onLastStep NOTIFY frameChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY frameChanged)
  Q_PROPERTY(QStringList flaggedFields READ flaggedFields NOTIFY frameChanged)
  Q_PROPERTY(QString voucherTypeText READ voucherTypeText NOTIFY basicsChanged)
  Q_PROPERTY(bool voucherTypeMuted READ voucherTypeMuted NOTIFY basicsChanged)
  Q_PROPERTY(bool typeBad READ typeBad NOTIFY basicsChanged)
  Q_PROPERTY(QString dateText READ dateText NOTIFY basicsChanged)
  Q_PROPERTY(QDate voucherDay READ voucherDay NOTIFY basicsChanged)
  Q_PROPERTY(QString voucherNumber READ voucherNumber WRITE setVoucherNumber NOTIFY basicsChanged)
  Q_PROPERTY(QString numberHint READ numberHint NOTIFY basicsChanged)
  Q_PROPERTY(bool vnoBad READ vnoBad NOTIFY basicsChanged)
  Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY basicsChanged)
  Q_PROPERTY(QString promptLineText READ promptLineText NOTIFY basicsChanged)
  Q_PROPERTY(QString promptIssueText READ promptIssueText NOTIFY basicsChanged)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
  Q_PROPERTY(QString companyName READ companyName NOTIFY loadChanged)
  // The top bar's second line: the company and the chosen voucher type.
  Q_PROPERTY(QString barNote READ barNote NOTIFY loadChanged)
  Q_PROPERTY(WizardPartyStepState* partyStep READ partyStep CONSTANT)
  Q_PROPERTY(WizardItemsStepState* itemsStep READ itemsStep CONSTANT)
  Q_PROPERTY(WizardTaxesStepState* taxesStep READ taxesStep CONSTANT)
  Q_PROPERTY(WizardReviewStepState* reviewStep READ reviewStep CONSTANT)
  Q_PROPERTY(WizardWidePageState* widePage READ widePage CONSTANT)
  Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
  Q_PROPERTY(bool followWindow READ followWindow WRITE setFollowWindow NOTIFY wideChanged)

 public:
  enum class Body { Basics, Party, Items, Taxes, Lines, Review };
  Q_ENUM(Body)

  explicit MobileAddVoucherWizardScreenState(QObject* parent = nullptr);
  ~MobileAddVoucherWizardScreenState() override;

  void setServices(MobileVoucherWizardServicesPtr services);
  Q_INVOKABLE void start();
  // The masters load; public so a test awaits it. Runs from the start and from the error view's Retry.
  QCoro::Task<void> loadMasters();
  Q_INVOKABLE void retry() override;

  bool startWithPrompt() const { return startWithPrompt_; }
  void setStartWithPrompt(bool on);
  bool onlySpinner() const;
  bool ready() const { return !loading() && errorText().isEmpty(); }

  int step() const { return draft_.step; }
  int stepCount() const { return voucher_draft::stepCount(draft_); }
  QString stepCounter() const;
  QString stepTitle() const;
  QString stepSubtitle() const;
  Body body() const;
  KeyedListModelBase* dots() const { return dots_; }
  QStringList stripLabels() const;
  QStringList stripValues() const;
  QString mainButtonText() const;
  bool onLastStep() const { return draft_.step >= stepCount() - 1; }
  bool submitting() const { return submitting_; }
  QStringList flaggedFields() const { return draft_.flaggedFields; }
  // A control given a key is flagged while that key is in the set; one given none never is.
  bool isFlagged(const QString& key) const;

  QString voucherTypeText() const;
  bool voucherTypeMuted() const { return !draft_.voucherType.has_value(); }
  bool typeBad() const { return isFlagged(QStringLiteral("type")); }
  QString dateText() const;
  QDate voucherDay() const { return voucherDate_.date(); }
  QString voucherNumber() const { return draft_.voucherNumber; }
  void setVoucherNumber(const QString& text);
  QString numberHint() const;
  bool vnoBad() const { return isFlagged(QStringLiteral("vno")); }
  QString reference() const { return reference_; }
  void setReference(const QString& text);
  QString promptLineText() const;
  QString promptIssueText() const { return draft_.promptIssue.value_or(QString()); }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<WizardEntryRow>& entryRows() const { return entries_->rows(); }
  QString companyName() const { return companyName_.value_or(QString()); }
  QString barNote() const;
  // The invoice steps and the review, each its own state over this one's record.
  WizardPartyStepState* partyStep() const { return partyStep_; }
  WizardItemsStepState* itemsStep() const { return itemsStep_; }
  WizardTaxesStepState* taxesStep() const { return taxesStep_; }
  WizardReviewStepState* reviewStep() const { return reviewStep_; }
  WizardWidePageState* widePage() const { return widePage_; }
  // The single wide page in place of the step frame: with the wide flag, or (when following the window is
  // turned on) from a desktop-wide window on. The program sets neither: it keeps the stepped wizard.
  bool wide() const { return wide_; }
  void setWide(bool on);
  bool followWindow() const { return followWindow_; }
  void setFollowWindow(bool on);
  Q_INVOKABLE bool webWideFor(double windowWidth) const;
  QDateTime voucherDate() const { return voucherDate_; }
  QString narration() const { return narration_; }
  void setNarration(const QString& text);
  const std::optional<QString>& companyNameText() const { return companyName_; }

  // Moves: Continue, Back and a jump from a dot.
  Q_INVOKABLE void goNext();
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void jumpTo(int target);

  // Basics.
  Q_INVOKABLE void pickVoucherType();
  QCoro::Task<void> pickVoucherTypeFlow();
  Q_INVOKABLE void pickVoucherDate();
  QCoro::Task<void> pickVoucherDateFlow();
  void applyVoucherType(const voucher_draft::VoucherTypeRow& row);
  void setVoucherDate(const QDate& day);
  QList<voucher_draft::VoucherTypeRow> sortedVoucherTypes() const;

  // Ledger lines.
  Q_INVOKABLE void addEntry(bool debit);
  Q_INVOKABLE void flipEntry(int position);
  Q_INVOKABLE void removeEntry(int position);
  Q_INVOKABLE void setEntryAmount(int position, const QString& text);
  Q_INVOKABLE void setEntryBillName(int position, const QString& text);
  Q_INVOKABLE void pickEntryLedger(int position);
  Q_INVOKABLE void pickEntryBillType(int position);
  QCoro::Task<void> pickEntryLedgerFlow(int position);
  QCoro::Task<void> pickEntryBillTypeFlow(int position);

  // The generic pick sheet: the tapped item's index, none when dismissed.
  QCoro::Task<std::optional<int>> pickSheet(QString title, std::vector<WizardPickItem> items);
  // Ledgers the filter passes, in the masters' order, each with its parent group below its name.
  QCoro::Task<std::optional<voucher_draft::LedgerRow>> pickLedger(
      QString title, std::function<bool(const voucher_draft::LedgerRow&)> filter);
  QCoro::Task<std::optional<QString>> pickString(QString title, QStringList texts);
  // The party picker's second line: the parent, " · bill-wise", " · " and the GSTIN.
  static QString partySecondLine(const voucher_draft::LedgerRow& ledger);

  // The e-way notice before an invoice with e-way details is queued: true only for "Queue for Tally".
  QCoro::Task<bool> confirmEwayNotice();

  // Queue for Tally: every step checked, the payload built and queued, then the pending list in its place.
  Q_INVOKABLE void submit();
  QCoro::Task<void> submitFlow();
  // The payload of the voucher as it stands (an invoice in inventory mode), or the sentence refusing it.
  voucher_draft::QueuePayloadOutcome buildPayload() const;
  // What the payload takes beyond the record: the head, the dispatch and e-way boxes.
  voucher_draft::QueueTexts queueTexts() const;
  voucher_draft::QueueTexts& editQueueTexts() { return queueTexts_; }

  // The voucher prompt over the wizard ("Say it"): opens only with a company and a resolver, and ends when
  // the prompt closes. The prompt's queue callback and its hand-over to manual entry.
  Q_INVOKABLE void sayIt();
  QCoro::Task<void> openPrompt();
  // What the prompt is given: none without a company and a resolver; queue callbacks only with a user.
  std::shared_ptr<const struct VoucherPromptOpening> promptOpening();
  static QCoro::Task<PromptQueueAcknowledgement> sendPromptEntries(QPointer<MobileAddVoucherWizardScreenState> wizard,
                                                                   std::optional<std::int64_t> userAtOpen,
                                                                   QString guidAtOpen,
                                                                   std::vector<VoucherUnderstanding> readings);
  void continuePromptManually(const VoucherUnderstanding& reading, const QString& text);
  void promptItemLines(const VoucherUnderstanding& reading);
  void promptLedgerLines(const VoucherUnderstanding& reading);
  bool continuedFromPrompt() const { return continuedFromPrompt_; }
  bool canSayIt() const { return companyGuid_ && !companyGuid_->isEmpty(); }

  // A numeric field keeps its leading run of digits with one point and three decimals.
  Q_INVOKABLE static QString numericText(const QString& typed);

  // What a test and the frame read.
  const voucher_draft::VoucherDraft& draft() const { return draft_; }
  // The step's problem as Continue, a jump and the submit find it: the draft's own, and on the basics a
  // day before the books begin.
  std::optional<voucher_draft::StepIssue> issueAt(int step) const;
  const voucher_draft::DraftFigures& figures() const { return figures_; }
  voucher_draft::VoucherDraft& editDraft() { return draft_; }
  // After a change of the record made from outside (a test's, a hand-off): figures, marks and views follow.
  void refresh();
  const QString& remoteId() const { return remoteId_; }
  const std::optional<QString>& companyGuid() const { return companyGuid_; }
  const std::optional<QString>& companyGstin() const { return companyGstin_; }
  void setCompanyGstin(const QString& text) { companyGstin_ = text; }
  bool hasUser() const { return user_ != nullptr; }
  bool hasResolver() const { return resolver_ != nullptr; }

 Q_SIGNALS:
  // Something changed; the groups below follow it, each told only when one of its values moved.
  void changed();
  // The load and its error: the spinner, ready and the company.
  void loadChanged();
  // The step frame: which step, its head, the main button, the marks.
  void frameChanged();
  // The totals strip.
  void stripChanged();
  // The Basics step's fields.
  void basicsChanged();
  // Back on the first step, or the prompt closed without handing over: the page leaves.
  void closeRequested();
  void wideChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return readFailure_; }
  void statusSettled() override;

 private:
  bool blockedBy(int step);
  void trimFlags();
  void rebuildRows();
  QCoro::Task<void> openPromptOnce();

  MobileVoucherWizardServicesPtr services_ = std::make_shared<MobileVoucherWizardServices>();
  voucher_draft::VoucherDraft draft_;
  voucher_draft::DraftFigures figures_;
  QList<quint64> entryIds_;
  quint64 nextEntryId_ = 1;
  QString remoteId_;
  bool startWithPrompt_ = false;
  bool initialPromptPending_ = false;
  bool promptFlagRead_ = false;
  bool continuedFromPrompt_ = false;
  bool submitting_ = false;
  std::optional<QString> companyGuid_, companyName_, companyGstin_, promptLine_;
  std::unique_ptr<User> user_;
  std::shared_ptr<const VoucherPromptMasterResolver> resolver_;
  // The running read's outcome, kept for its reply check.
  std::shared_ptr<MobileWizardMastersRead> read_;
  QString readFailure_;
  QDateTime voucherDate_;
  QString reference_, narration_;
  voucher_draft::QueueTexts queueTexts_;
  KeyedListModel<WizardDotRow>* dots_;
  KeyedListModel<WizardEntryRow>* entries_;
  WizardPartyStepState* partyStep_;
  WizardItemsStepState* itemsStep_;
  WizardTaxesStepState* taxesStep_;
  WizardReviewStepState* reviewStep_;
  WizardWidePageState* widePage_;
  bool wide_ = false;
  bool followWindow_ = false;
  NotifyGroups groups_{&MobileAddVoucherWizardScreenState::loadChanged, &MobileAddVoucherWizardScreenState::frameChanged,
                       &MobileAddVoucherWizardScreenState::stripChanged, &MobileAddVoucherWizardScreenState::basicsChanged};
};
