#pragma once
// The desktop add-voucher wizard: the one state every step reads and writes. It loads the selected company's
// masters, classifies them, holds the voucher being made (the shared voucher record plus the desktop's own
// texts) and works out every figure on demand from it.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "services/tally_writer/tally_voucher_records.h"
#include "services/voucher_draft/voucher_draft.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct VoucherMasters;

// One step of the wizard as its rail and header show it.
struct WizardStepDef {
  QString title, subtitle, description;
};

// One pass-or-fail line of the review.
struct WizardCheck {
  QString label;
  bool pass = false;
  bool operator==(const WizardCheck&) const = default;
};

// One step in the rail: its number and whether it is done, the current one or later.
struct WizardRailRow {
  QString number, title, subtitle, state;
  bool operator==(const WizardRailRow&) const = default;
};

// A caption and its money figure: the footer's figures and the rows under the review's total.
struct WizardFigureRow {
  QString label, value;
  bool operator==(const WizardFigureRow&) const = default;
};

// One field of the invoice's ledger card; `key` is the field a refused step flags.
struct LedgerCardField {
  QString key, label, value;
  bool muted = false, disabled = false;
  bool operator==(const LedgerCardField&) const = default;
};

// What one earlier step holds, as the review sums it up (lines kept).
struct ReviewSection {
  QString number, title, summary;
  bool operator==(const ReviewSection&) const = default;
};

// One ledger line's card as the ledger-lines step draws it.
struct EntryCardRow {
  QString key;
  int index = 0;
  bool debit = true;
  QString tag, lineText, flipText, ledgerText, amountText, billType, billName;
  bool removable = false, ledgerMuted = true, billWise = false;
  bool ledgerBad = false, amountBad = false, billBad = false;
};

// A record for the writer, or the sentence why none was made.
template <typename Payload>
struct PayloadOutcome {
  std::optional<Payload> payload;
  QString refusal;
};

// The bill-to and ship-to texts of an invoice.
struct InvoicePartyTexts {
  QString buyerName, buyerAddress, consigneeName, consigneeAddress, consigneeGstin;
};

struct AddVoucherWizardServices {
  std::function<QCoro::Task<std::optional<QString>>()> selectedCompanyGuid;
  std::function<QCoro::Task<VoucherMasters>(QString companyGuid)> fetchMasters;
  std::function<QCoro::Task<std::optional<Json>>(QString companyGuid)> localCompany;
  std::function<QCoro::Task<tally_writer::TallyWriteResult>(tally_writer::SalesVoucherPayload)> postSales;
  std::function<QCoro::Task<tally_writer::TallyWriteResult>(tally_writer::VoucherPayload)> postAccounting;

  // The settings store, the cloud's masters call, the app database and the voucher writer at the configured
  // Tally address.
  static AddVoucherWizardServices defaults();
};

class AddVoucherWizardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ready READ ready NOTIFY loadChanged)
  Q_PROPERTY(QString companyName READ companyNameText NOTIFY loadChanged)
  Q_PROPERTY(QString category READ category NOTIFY loadChanged)
  Q_PROPERTY(QStringList categories READ categories NOTIFY loadChanged)
  Q_PROPERTY(int step READ step NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString typeBadge READ typeBadge NOTIFY frameChanged)
  Q_PROPERTY(QString companyLine READ companyLine NOTIFY frameChanged)
  Q_PROPERTY(QString fyLabel READ fyLabel NOTIFY frameChanged)
  Q_PROPERTY(QString railHeader READ railHeader NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* railRows READ railRows CONSTANT)
  Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY frameChanged)
  Q_PROPERTY(QString stepDescription READ stepDescription NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* footerFigures READ footerFigures CONSTANT)
  Q_PROPERTY(bool backMuted READ backMuted NOTIFY frameChanged)
  Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY frameChanged)
  Q_PROPERTY(bool lastStep READ lastStep NOTIFY frameChanged)
  Q_PROPERTY(bool posting READ posting NOTIFY frameChanged)
  Q_PROPERTY(QStringList badKeys READ badKeys NOTIFY basicsChanged)
  Q_PROPERTY(QString voucherTypeText READ voucherTypeText NOTIFY basicsChanged)
  Q_PROPERTY(QString dateText READ dateText NOTIFY basicsChanged)
  Q_PROPERTY(QString voucherNoHint READ voucherNoHint NOTIFY basicsChanged)
  Q_PROPERTY(KeyedListModelBase* ledgerCardRows READ ledgerCardRows CONSTANT)
  Q_PROPERTY(bool roundOff READ roundOff NOTIFY figuresChanged)
  Q_PROPERTY(QString roundOffText READ roundOffText NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* entryCards READ entryCards CONSTANT)
  Q_PROPERTY(KeyedListModelBase* reviewSections READ reviewSections CONSTANT)
  Q_PROPERTY(QString reviewTotalLabel READ reviewTotalLabel NOTIFY reviewChanged)
  Q_PROPERTY(QString reviewTotalText READ reviewTotalText NOTIFY reviewChanged)
  Q_PROPERTY(KeyedListModelBase* reviewTotalRows READ reviewTotalRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* reviewChecks READ reviewChecks CONSTANT)
  Q_PROPERTY(QString voucherNoText READ voucherNoText WRITE setVoucherNoText NOTIFY textsChanged)
  Q_PROPERTY(QString narrationText READ narrationText WRITE setNarrationText NOTIFY textsChanged)
  Q_PROPERTY(QString referenceText READ referenceText WRITE setReferenceText NOTIFY textsChanged)
  Q_PROPERTY(QString companyGstinText READ companyGstinText WRITE setCompanyGstinText NOTIFY textsChanged)

 public:
  using Draft = voucher_draft::VoucherDraft;
  using LedgerRow = voucher_draft::LedgerRow;
  using VoucherTypeRow = voucher_draft::VoucherTypeRow;

  // What the main panel shows for the current step.
  enum class Body { Basics, Party, Items, Taxes, LedgerLines, Review };
  Q_ENUM(Body)

  explicit AddVoucherWizardScreenState(QObject* parent = nullptr);
  ~AddVoucherWizardScreenState() override;

  void setServices(AddVoucherWizardServices services) { services_ = std::move(services); }

  // Shows the page and loads the masters without waiting.
  Q_INVOKABLE void start();
  // The error view's Retry: loads again; choices already made stay.
  Q_INVOKABLE void retry() override;
  // Fills the masters or sets the error sentence; a test awaits it.
  QCoro::Task<void> loadMasters();

  // ---- what the load filled ----
  bool ready() const { return !loading() && errorText().isEmpty(); }
  std::optional<QString> companyName() const { return companyName_; }
  QString companyNameText() const { return companyName_.value_or(QString()); }
  std::optional<QString> companyState() const { return draft_.companyState; }
  std::optional<QString> companyGstin() const { return companyGstin_; }
  const QList<VoucherTypeRow>& voucherTypes() const { return draft_.voucherTypes; }
  const QList<LedgerRow>& ledgers() const { return draft_.ledgers; }
  const QList<voucher_draft::StockRow>& stockItems() const { return draft_.stockItems; }
  const QList<voucher_draft::GodownRow>& godowns() const { return draft_.godowns; }
  QString remoteId() const { return remoteId_; }
  QDateTime date() const { return date_; }

  // ---- the voucher being made ----
  const Draft& draft() const { return draft_; }
  // Changes the voucher record and tells the views.
  void editDraft(const std::function<void(Draft&)>& change);
  QString category() const { return draft_.voucherPrimary; }
  const std::optional<VoucherTypeRow>& voucherType() const { return draft_.voucherType; }

  QString voucherNoText() const { return draft_.voucherNumber; }
  void setVoucherNoText(const QString& text);
  QString narrationText() const { return narration_; }
  void setNarrationText(const QString& text);
  QString referenceText() const { return reference_; }
  void setReferenceText(const QString& text);
  QString companyGstinText() const { return companyGstinText_; }
  void setCompanyGstinText(const QString& text);

  // ---- kind of voucher and its figures, worked out from the lines on every read ----
  bool isSalesType() const;
  bool isInventoryMode() const;
  bool invoicePostsStock() const;
  bool isIntraState() const;
  voucher_draft::DraftFigures figures() const;
  double drTotal() const { return figures().drTotal; }
  double crTotal() const { return figures().crTotal; }
  bool isBalanced() const { return figures().balanced; }
  double subtotalItems() const { return figures().subtotalItems; }
  double reverseCharges() const { return figures().reverseCharges; }
  double taxableCharges() const { return figures().taxableCharges; }
  double nonTaxableCharges() const { return figures().nonTaxableCharges; }
  double effectiveDirectGstRate() const { return figures().effectiveDirectGstRate; }
  QList<voucher_draft::TaxBucket> taxBuckets() const { return figures().buckets; }
  double taxableTotal() const { return figures().taxableTotal; }
  double cgstTotal() const { return figures().cgstTotal; }
  double sgstTotal() const { return figures().sgstTotal; }
  double igstTotal() const { return figures().igstTotal; }
  double gstTotal() const { return figures().gstTotal; }
  double grossTotal() const { return figures().grossTotal; }
  double roundedTotal() const { return figures().roundedTotal; }
  double roundOffDelta() const { return figures().roundOffDelta; }

  // ---- steps, their problems and the review's checks ----
  QList<WizardStepDef> steps() const;
  int step() const { return draft_.step; }
  const QStringList& badKeys() const { return draft_.flaggedFields; }
  void setDate(const QDateTime& date);
  // The problem of step `index` (missing fields by key, or one broken rule), or none. Changes nothing.
  std::optional<voucher_draft::StepIssue> issueFor(int index) const;
  // With a problem: goes to that step, flags its fields, shows its message, and gives true.
  bool blockedBy(int index);
  // Goes to `index`; moving forward stops at the first step on the way with a problem.
  void jumpTo(int index);
  QList<WizardCheck> preChecks() const;

  // ---- the frame ----
  Body body() const;
  QString typeBadge() const;
  QString companyLine() const;
  // "FY 2024-25" for a date from April 2024 to March 2025.
  QString fyLabel() const;
  QString railHeader() const;
  // One row per step, state "done", "current" or "later"; the model's roles are the fields, state as stepState.
  std::vector<WizardRailRow> railRowList() const;
  KeyedListModelBase* railRows() const;
  QString stepTitle() const;
  QString stepDescription() const;
  // Taxable, GST, Invoice total; or Debit, Credit, Difference. The model's roles: caption, value.
  std::vector<WizardFigureRow> footerFigureList() const;
  KeyedListModelBase* footerFigures() const;
  bool backMuted() const { return draft_.step == 0; }
  QString mainButtonText() const;
  bool lastStep() const { return draft_.step >= steps().size() - 1; }
  bool posting() const { return posting_; }
  // Enter and the main button: the next step, or the post on the last one.
  Q_INVOKABLE void goNext();
  // Esc and Back: the step before, or closing the page on the first.
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void saveDraftNotice();
  Q_INVOKABLE void jumpToStep(int index) { jumpTo(index); }
  // Ctrl+Enter and the last step's main button.
  Q_INVOKABLE void post();
  // Checks every step, builds the record and posts it; a call while one runs does nothing.
  QCoro::Task<void> postTask();

  // ---- the records for the voucher writer ----
  PayloadOutcome<tally_writer::SalesVoucherPayload> buildInventoryPayload() const;
  PayloadOutcome<tally_writer::VoucherPayload> buildGenericPayload() const;
  // The first bill-wise ledger of the ledger lines, or none.
  std::optional<QString> guessPartyLedger() const;
  std::optional<tally_writer::EwayBillDetails> buildEwayBillDetails() const;
  static QStringList splitLines(const QString& text);
  const InvoicePartyTexts& partyTexts() const { return partyTexts_; }
  void setPartyTexts(InvoicePartyTexts texts) { partyTexts_ = std::move(texts); }

  // ---- form controls ----
  // True when `key` is given and the last refused step flagged it.
  Q_INVOKABLE bool bad(const QString& key) const { return !key.isEmpty() && draft_.flaggedFields.contains(key); }
  // What a numeric field keeps of a typed text: the leading number with at most three decimals.
  Q_INVOKABLE QString numericFilter(const QString& typed) const { return voucher_draft::numericFilter(typed); }
  // Opens the search sheet over `items` with an empty search; the tapped row's position, or none.
  QCoro::Task<std::optional<int>> showSearchSheet(QList<struct SheetItem> items, QString title);
  QCoro::Task<std::optional<QString>> pickFromStrings(QString title, QStringList texts);

  // ---- the basics step ----
  QString voucherTypeText() const { return draft_.voucherType ? draft_.voucherType->name : QStringLiteral("Not selected"); }
  // "05-Apr-2025", English month names whatever the system's language.
  QString dateText() const;
  QString voucherNoHint() const;
  // Picking order: by category rank, then primary type, then name, each by character code.
  QList<VoucherTypeRow> sortedVoucherTypes() const { return voucher_draft::sortedVoucherTypes(draft_.voucherTypes); }
  // Makes `row` the type; fills the only account ledger when none is chosen; keeps the step within the steps.
  void applyVoucherType(const VoucherTypeRow& row);
  QCoro::Task<void> pickVoucherType();
  QCoro::Task<void> pickVoucherDate();
  Q_INVOKABLE void openVoucherTypes() { launchAndLog(pickVoucherType(), QStringLiteral("[wizard] ")); }
  Q_INVOKABLE void openDatePicker() { launchAndLog(pickVoucherDate(), QStringLiteral("[wizard] ")); }
  // Where the date picker opens: the voucher date, or the nearer end of the dates it offers.
  QDate datePickerStart() const;

  // ---- ledger picking and the ledger card ----
  // Opens the search sheet on the ledgers passing `test` (name, parent group); a picked row goes to `onPicked`.
  QCoro::Task<void> pickLedgerInto(std::function<bool(const LedgerRow&)> test,
                                   std::function<void(const LedgerRow&)> onPicked, QString title);
  // The card's five fields: account, IGST, CGST, SGST, round-off.
  std::vector<LedgerCardField> ledgerCardList() const;
  KeyedListModelBase* ledgerCardRows() const;
  // Opens the sheet of the card's field `row` (0 account, 1 IGST, 2 CGST, 3 SGST, 4 round-off).
  Q_INVOKABLE void pickCardLedger(int row);
  QCoro::Task<void> pickCardLedgerTask(int row);
  bool roundOff() const { return draft_.applyRoundOff; }
  Q_INVOKABLE void setRoundOff(bool on);
  QString roundOffText() const { return voucher_draft::money(roundOffDelta()); }

  // ---- the ledger-lines step ----
  KeyedListModelBase* entryCards() const;
  Q_INVOKABLE void addEntry(bool debit);
  Q_INVOKABLE void flipEntry(int index);
  // Only while more than two lines are left.
  Q_INVOKABLE void removeEntry(int index);
  Q_INVOKABLE void setEntryAmount(int index, const QString& typed);
  Q_INVOKABLE void setEntryBillName(int index, const QString& text);
  Q_INVOKABLE void pickEntryLedger(int index) { launchAndLog(pickEntryLedgerTask(index), QStringLiteral("[wizard] ")); }
  Q_INVOKABLE void pickEntryBillType(int index) { launchAndLog(pickEntryBillTypeTask(index), QStringLiteral("[wizard] ")); }
  QCoro::Task<void> pickEntryLedgerTask(int index);
  QCoro::Task<void> pickEntryBillTypeTask(int index);
  // The bill name a new reference gets: the voucher number, else the remote id's first eight characters.
  QString defaultBillRefName() const;

  // ---- the review step ----
  // One section per earlier step, numbered "1".."4".
  std::vector<ReviewSection> reviewSectionList() const;
  KeyedListModelBase* reviewSections() const;
  QString reviewTotalLabel() const;
  QString reviewTotalText() const;
  // The rows under the total; the model's roles: label, value.
  std::vector<WizardFigureRow> reviewTotalList() const;
  KeyedListModelBase* reviewTotalRows() const;
  // preChecks() for the view; roles label, pass.
  KeyedListModelBase* reviewChecks() const;
  // "CGST + SGST" within one state, else "IGST".
  QString gstLabel() const;

  // ---- voucher types and categories ----
  // The primary types of the voucher types, by rank, then by character code.
  QStringList categories() const;
  // The preferred voucher type of `category`, or none.
  void selectFirstVoucherTypeFor(const QString& category);

  // ---- ledger finders and predicates, over the loaded ledgers in their order ----
  std::optional<LedgerRow> ledgerByNameHint(const QStringList& hints) const;
  std::optional<LedgerRow> onlyLedgerUnder(const QString& group) const;
  bool isCashOrBankLedger(const LedgerRow& ledger) const;
  bool isDutiesAndTaxesLedger(const LedgerRow& ledger) const;
  bool isInvoicePartyLedger(const LedgerRow& ledger) const;
  bool isInvoiceAccountLedger(const LedgerRow& ledger) const;
  bool isGenericLedgerAllowedForEntry(const LedgerRow& ledger, bool isDebit) const;
  std::optional<LedgerRow> ledgerForEntry(const voucher_draft::EntryModel& entry) const;
  std::optional<voucher_draft::GodownRow> godownByGuid(const std::optional<QString>& guid) const;

 Q_SIGNALS:
  // Something changed: the groups below follow it, each told only when one of its values moved.
  void changed();
  void loadChanged();
  void frameChanged();
  void figuresChanged();
  void basicsChanged();
  void reviewChanged();
  void textsChanged();
  // The page is to close; `posted` after a post that Tally took.
  void closeRequested(bool posted);

 private:
  // Takes in a loaded company's masters in one change.
  // After any input changed: flags drop as soon as the field they name is filled.
  void inputsChanged();
  void makeEntryCards();
  void refreshEntryCards();
  void makeRowLists();
  void refreshRowLists();
  void applyLoaded(const VoucherMasters& masters, const std::optional<Json>& localRow);

  AddVoucherWizardServices services_;
  Draft draft_;
  std::optional<QString> companyName_;
  std::optional<QString> companyGstin_;
  QDateTime date_;
  QString narration_;
  QString reference_;
  QString companyGstinText_;
  QString remoteId_;
  InvoicePartyTexts partyTexts_;
  bool posting_ = false;
  // A key per ledger line, so a line's card (and the box being typed in) stays while others change.
  QList<QString> entryKeys_;
  int nextEntryKey_ = 0;
  KeyedListModel<EntryCardRow>* entryCards_ = nullptr;
  KeyedListModel<WizardRailRow>* railRows_ = nullptr;
  KeyedListModel<WizardFigureRow>* footerFigures_ = nullptr;
  KeyedListModel<LedgerCardField>* ledgerCard_ = nullptr;
  KeyedListModel<ReviewSection>* reviewSections_ = nullptr;
  KeyedListModel<WizardFigureRow>* reviewTotals_ = nullptr;
  KeyedListModel<WizardCheck>* reviewChecks_ = nullptr;
  NotifyGroups groups_{&AddVoucherWizardScreenState::loadChanged, &AddVoucherWizardScreenState::frameChanged,
                       &AddVoucherWizardScreenState::figuresChanged, &AddVoucherWizardScreenState::basicsChanged,
                       &AddVoucherWizardScreenState::reviewChanged};
};
