#pragma once
// The desktop add-voucher wizard: the one state every step reads and writes. It loads the selected company's
// masters, classifies them, holds the voucher being made (the shared voucher record plus the desktop's own
// texts) and works out every figure on demand from it.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_invoice_rows.h"
#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/tally_writer/tally_voucher_records.h"
#include "services/voucher_draft/voucher_draft.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct VoucherMasters;
class WizardItemDialog;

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

// What the wizard calls outside itself; each member's own body is the program's own (the settings store, the
// app database and the voucher writer at the configured Tally address, with the company check asked of that
// same Tally), and a test derives and overrides what it substitutes.
class AddVoucherWizardServices {
 public:
  // The cloud's masters call over `rpc`; none: the shared cloud client.
  explicit AddVoucherWizardServices(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  virtual ~AddVoucherWizardServices() = default;
  AddVoucherWizardServices(const AddVoucherWizardServices&) = delete;
  AddVoucherWizardServices& operator=(const AddVoucherWizardServices&) = delete;

  // Where the cloud's masters call goes.
  const CallRoutePtr& rpc() const { return rpc_; }
  virtual QCoro::Task<std::optional<QString>> selectedCompanyGuid();
  virtual QCoro::Task<std::optional<Json>> localCompany(QString companyGuid);
  virtual QCoro::Task<tally_writer::TallyWriteResult> postSales(tally_writer::SalesVoucherPayload voucher);
  virtual QCoro::Task<tally_writer::TallyWriteResult> postAccounting(tally_writer::VoucherPayload voucher);
  // Which company Tally holds under the voucher's company name, asked just before the write: Tally writes
  // into whichever open company bears the name.
  virtual QCoro::Task<WriteTargetCheck> checkTallyCompany(TargetCompany target);

 private:
  CallRoutePtr rpc_;
};

using AddVoucherWizardServicesPtr = std::shared_ptr<AddVoucherWizardServices>;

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
  Q_PROPERTY(QString promptText READ promptText WRITE setPromptText NOTIFY textsChanged)
  // The party step: the picker fields and the party card.
  Q_PROPERTY(QString partyCaption READ partyCaption NOTIFY partyChanged)
  Q_PROPERTY(QString partyText READ partyText NOTIFY partyChanged)
  Q_PROPERTY(bool partyMuted READ partyMuted NOTIFY partyChanged)
  Q_PROPERTY(QString placeText READ placeText NOTIFY partyChanged)
  Q_PROPERTY(bool placeMuted READ placeMuted NOTIFY partyChanged)
  Q_PROPERTY(QString gstRegType READ gstRegType NOTIFY partyChanged)
  Q_PROPERTY(QString partyCardTitle READ partyCardTitle NOTIFY partyChanged)
  Q_PROPERTY(bool partyBillWise READ partyBillWise NOTIFY partyChanged)
  Q_PROPERTY(QString partyRegBadge READ partyRegBadge NOTIFY partyChanged)
  Q_PROPERTY(QString partyGstinText READ partyGstinText NOTIFY partyChanged)
  Q_PROPERTY(QString partyStateText READ partyStateText NOTIFY partyChanged)
  Q_PROPERTY(QString partyGroupText READ partyGroupText NOTIFY partyChanged)
  Q_PROPERTY(QString billWiseNote READ billWiseNote NOTIFY partyChanged)
  // The party step's texts and choices: buyer, bill-wise reference, ship-to.
  Q_PROPERTY(QString buyerNameText READ buyerNameText WRITE setBuyerNameText NOTIFY billingChanged)
  Q_PROPERTY(QString buyerAddressText READ buyerAddressText WRITE setBuyerAddressText NOTIFY billingChanged)
  Q_PROPERTY(bool consigneeSameAsBuyer READ consigneeSameAsBuyer WRITE setConsigneeSameAsBuyer NOTIFY billingChanged)
  Q_PROPERTY(QString consigneeNameText READ consigneeNameText WRITE setConsigneeNameText NOTIFY billingChanged)
  Q_PROPERTY(QString consigneeAddressText READ consigneeAddressText WRITE setConsigneeAddressText NOTIFY billingChanged)
  Q_PROPERTY(QString consigneeGstinText READ consigneeGstinText WRITE setConsigneeGstinText NOTIFY billingChanged)
  Q_PROPERTY(QString billRefType READ billRefType WRITE setBillRefType NOTIFY billingChanged)
  Q_PROPERTY(QString billRefNameText READ billRefNameText WRITE setBillRefNameText NOTIFY billingChanged)
  // The items step.
  Q_PROPERTY(bool amountOnly READ amountOnly WRITE setAmountOnly NOTIFY itemsChanged)
  Q_PROPERTY(KeyedListModelBase* itemRows READ itemRows CONSTANT)
  Q_PROPERTY(QString itemsFooterText READ itemsFooterText NOTIFY itemsChanged)
  Q_PROPERTY(QString itemsSubtotalText READ itemsSubtotalText NOTIFY itemsChanged)
  Q_PROPERTY(QString itemsNote READ itemsNote NOTIFY itemsChanged)
  Q_PROPERTY(QString directAmountText READ directAmountText NOTIFY itemsChanged)
  Q_PROPERTY(QString directRateText READ directRateText NOTIFY itemsChanged)
  Q_PROPERTY(QString sacText READ sacText WRITE setSacText NOTIFY itemsChanged)
  // The taxes step: the banner, the GST table and the charges.
  Q_PROPERTY(QString taxBannerTitle READ taxBannerTitle NOTIFY taxesChanged)
  Q_PROPERTY(QString taxBannerDetail READ taxBannerDetail NOTIFY taxesChanged)
  Q_PROPERTY(KeyedListModelBase* gstRows READ gstRows CONSTANT)
  Q_PROPERTY(bool gstEmpty READ gstEmpty NOTIFY taxesChanged)
  Q_PROPERTY(QStringList gstTotalCells READ gstTotalCells NOTIFY taxesChanged)
  Q_PROPERTY(KeyedListModelBase* chargeRows READ chargeRows CONSTANT)

 public:
  using Draft = voucher_draft::VoucherDraft;
  using LedgerRow = voucher_draft::LedgerRow;
  using VoucherTypeRow = voucher_draft::VoucherTypeRow;

  // What the main panel shows for the current step.
  enum class Body { Basics, Party, Items, Taxes, LedgerLines, Review };
  Q_ENUM(Body)

  explicit AddVoucherWizardScreenState(QObject* parent = nullptr);
  ~AddVoucherWizardScreenState() override;

  void setServices(AddVoucherWizardServicesPtr services) { services_ = std::move(services); }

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

  // ---- the party step ----
  static const QStringList& gstRegistrationTypes();
  static const QStringList& billReferenceTypes();
  static const QStringList& placesOfSupply();
  QString partyCaption() const;
  QString partyText() const;
  bool partyMuted() const { return !draft_.partyLedger; }
  QString placeText() const;
  bool placeMuted() const;
  QString gstRegType() const { return gstRegType_; }
  QString partyCardTitle() const;
  bool partyBillWise() const { return draft_.partyLedger && draft_.partyLedger->isBillWise; }
  QString partyRegBadge() const;
  QString partyGstinText() const;
  QString partyStateText() const;
  QString partyGroupText() const;
  QString billWiseNote() const;
  // Makes `row` the party and copies its master data (buyer, consignee, place, registration, reference name).
  void applyPartyLedger(const LedgerRow& row);
  QCoro::Task<void> pickPartyLedger();
  QCoro::Task<void> pickPlaceOfSupply();
  QCoro::Task<void> pickGstRegType();
  Q_INVOKABLE void openPartyPicker() { launchAndLog(pickPartyLedger(), QStringLiteral("[wizard] ")); }
  Q_INVOKABLE void openPlacePicker() { launchAndLog(pickPlaceOfSupply(), QStringLiteral("[wizard] ")); }
  Q_INVOKABLE void openRegTypePicker() { launchAndLog(pickGstRegType(), QStringLiteral("[wizard] ")); }
  QString buyerNameText() const { return partyTexts_.buyerName; }
  void setBuyerNameText(const QString& text);
  QString buyerAddressText() const { return partyTexts_.buyerAddress; }
  void setBuyerAddressText(const QString& text);
  bool consigneeSameAsBuyer() const { return consigneeSameAsBuyer_; }
  // Ticking copies the buyer texts and the party's GSTIN when a party is chosen; unticking only clears the flag.
  void setConsigneeSameAsBuyer(bool same);
  QString consigneeNameText() const { return partyTexts_.consigneeName; }
  void setConsigneeNameText(const QString& text);
  QString consigneeAddressText() const { return partyTexts_.consigneeAddress; }
  void setConsigneeAddressText(const QString& text);
  QString consigneeGstinText() const { return partyTexts_.consigneeGstin; }
  void setConsigneeGstinText(const QString& text);
  QString billRefType() const { return draft_.billType; }
  void setBillRefType(const QString& type);
  QString billRefNameText() const { return draft_.billName; }
  // The user's own edit: from then on a new party leaves the name alone.
  void setBillRefNameText(const QString& text);
  bool billRefNameEdited() const { return billRefNameEdited_; }

  // ---- the items step and the item dialog ----
  bool amountOnly() const { return draft_.amountOnly; }
  // Changes only what the step shows and checks: the lines and the amount stay.
  void setAmountOnly(bool on);
  KeyedListModelBase* itemRows() const;
  std::vector<ItemTableRow> itemRowList() const;
  // "3 items  ·  3.500"; the quantities' sum only when above 0.
  QString itemsFooterText() const;
  QString itemsSubtotalText() const { return voucher_draft::money(subtotalItems()); }
  QString itemsNote() const;
  // What the line's two boxes hold, as typed (filtered).
  QString itemQtyText(int index) const;
  QString itemRateText(int index) const;
  // The inline boxes: the kept (filtered) text, which the line's figure follows.
  Q_INVOKABLE QString setItemQty(int index, const QString& typed);
  Q_INVOKABLE QString setItemRate(int index, const QString& typed);
  Q_INVOKABLE void removeItemLine(int index);
  std::optional<voucher_draft::StockRow> stockByGuid(const std::optional<QString>& guid) const;
  // Adds a line (no index) or edits line `index` through the item dialog, awaited until it closes.
  QCoro::Task<void> openItemLineDialog(std::optional<int> index = std::nullopt);
  Q_INVOKABLE void openItemDialog(int index) {
    launchAndLog(openItemLineDialog(index < 0 ? std::nullopt : std::optional<int>(index)), QStringLiteral("[wizard] "));
  }
  QCoro::Task<void> pickGodownForLine(int index);
  Q_INVOKABLE void openGodownPicker(int index) { launchAndLog(pickGodownForLine(index), QStringLiteral("[wizard] ")); }
  // The item dialog's search, quantity and rate texts, the same for every opening.
  QString itemSearchText() const { return itemSearch_; }
  QString itemDialogQty() const { return itemQty_; }
  QString itemDialogRate() const { return itemRate_; }
  // The amount-only card: the amount before GST, its rate (picked, else the fallback) and a SAC code that
  // nothing posts.
  QString directAmountText() const { return directAmountText_; }
  Q_INVOKABLE QString setDirectAmountText(const QString& typed);
  QString directRateText() const { return voucher_draft::rateText(effectiveDirectGstRate()); }
  QString sacText() const { return sac_; }
  void setSacText(const QString& text);
  static const QStringList& directGstRates();
  QCoro::Task<void> pickDirectGstRate();
  Q_INVOKABLE void openDirectRatePicker() { launchAndLog(pickDirectGstRate(), QStringLiteral("[wizard] ")); }

  // ---- extra charges and the taxes step ----
  KeyedListModelBase* chargeRows() const;
  std::vector<ChargeTableRow> chargeRowList() const;
  // Appends a charge that adds to the invoice and opens its ledger sheet without waiting.
  Q_INVOKABLE void addChargeLine();
  QCoro::Task<void> pickChargeLedger(int index);
  Q_INVOKABLE void openChargeLedgerPicker(int index) { launchAndLog(pickChargeLedger(index), QStringLiteral("[wizard] ")); }
  bool isChargeLedgerAllowed(const LedgerRow& ledger) const;
  Q_INVOKABLE void flipChargeEffect(int index);
  Q_INVOKABLE void flipChargeGstBase(int index);
  Q_INVOKABLE QString setChargeAmount(int index, const QString& typed);
  // A charge added by mistake can go again, as an item line can.
  Q_INVOKABLE void removeChargeLine(int index);
  QString chargeAmountText(int index) const;
  QString taxBannerTitle() const;
  QString taxBannerDetail() const;
  KeyedListModelBase* gstRows() const;
  // By rate, lowest first.
  std::vector<GstTableRow> gstRowList() const;
  bool gstEmpty() const { return taxBuckets().isEmpty(); }
  // The total row: "Total", taxable, CGST, SGST, IGST, line total.
  QStringList gstTotalCells() const;

  // ---- the prompt fill ----
  QString promptText() const { return prompt_; }
  void setPromptText(const QString& text);
  // Reads the typed line against the masters on the device and fills what it names; tells the outcome as a
  // notice. Nothing changes when the line is empty or says nothing the reader knows.
  Q_INVOKABLE void runPromptFill();
  std::optional<LedgerRow> ledgerByGuid(const std::optional<QString>& guid) const;
  std::optional<VoucherTypeRow> voucherTypeByGuid(const std::optional<QString>& guid) const;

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
  void partyChanged();
  void billingChanged();
  void itemsChanged();
  void taxesChanged();
  // The page is to close; `posted` after a post that Tally took.
  void closeRequested(bool posted);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return readFailure_; }
  void statusSettled() override {
    if (status() == Status::Loaded) Q_EMIT changed();
  }

 private:
  // Takes in a loaded company's masters in one change.
  // After any input changed: flags drop as soon as the field they name is filled.
  void inputsChanged();
  void makeEntryCards();
  void refreshEntryCards();
  void makeRowLists();
  void refreshRowLists();
  void applyLoaded(const VoucherMasters& masters, const std::optional<Json>& localRow);
  void makeInvoiceRows();
  void refreshInvoiceRows();
  void makeTaxRows();
  void refreshTaxRows();
  // Keeps one text pair per item line and per charge, made from the figures for lines added elsewhere.
  void syncLineTexts();
  QString newLineKey() { return QString::number(nextLineKey_++); }
  void applyItemDialog(const WizardItemDialog& dialog, const std::optional<QString>& lineKey);
  friend class WizardItemDialog;
  // Fills one ledger line from the prompt's reading: its ledger (a bill-wise one gets the default reference
  // name when it has none) and its amount; what is missing stays as it was.
  void applyPromptEntry(voucher_draft::EntryModel& entry, const std::optional<LedgerRow>& ledger,
                        std::optional<double> amount) const;

  AddVoucherWizardServicesPtr services_ = std::make_shared<AddVoucherWizardServices>();
  Draft draft_;
  std::optional<QString> companyName_;
  QString companyGuid_;  // the selected company whose masters were loaded: the one the voucher is for
  // What the running read found (or why it failed), kept for its reply check.
  QString readGuid_, readFailure_;
  std::shared_ptr<const VoucherMasters> readMasters_;
  std::optional<Json> readLocal_;
  std::optional<QString> companyGstin_;
  QDateTime date_;
  QString narration_;
  QString reference_;
  QString companyGstinText_;
  QString remoteId_;
  InvoicePartyTexts partyTexts_;
  bool posting_ = false;
  QString gstRegType_ = QStringLiteral("Regular");
  bool consigneeSameAsBuyer_ = true;
  bool billRefNameEdited_ = false;
  QString itemSearch_, itemQty_, itemRate_;
  QString directAmountText_;
  QString sac_;
  QString prompt_;
  // The typed texts of each item line (quantity, rate), in line order.
  QList<LineTexts> itemTexts_;
  // The typed amount of each charge, in charge order.
  QList<LineTexts> chargeTexts_;
  int nextLineKey_ = 0;
  KeyedListModel<ItemTableRow>* itemRows_ = nullptr;
  KeyedListModel<ChargeTableRow>* chargeRows_ = nullptr;
  KeyedListModel<GstTableRow>* gstRows_ = nullptr;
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
                       &AddVoucherWizardScreenState::reviewChanged, &AddVoucherWizardScreenState::partyChanged,
                       &AddVoucherWizardScreenState::billingChanged, &AddVoucherWizardScreenState::itemsChanged,
                       &AddVoucherWizardScreenState::taxesChanged};
};
