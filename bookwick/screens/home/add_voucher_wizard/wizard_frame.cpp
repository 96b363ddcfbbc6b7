// The wizard's frame: the top bar's texts, the rail, the footer's figures and the moves between steps.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/message_helper.h"

// Maps the zero-based draft_.step to the page to show. An invoice walks the four entries of the
// table and then Review. Any other voucher goes from Basics to LedgerLines to Review. The rail and
// the titles index steps() with the same number, so a step added there needs its place here too.
AddVoucherWizardScreenState::Body AddVoucherWizardScreenState::body() const {
  const int i = draft_.step;
  if (isInventoryMode()) {
    static const Body order[] = {Body::Basics, Body::Party, Body::Items, Body::Taxes};
    return i < 4 ? order[i] : Body::Review;
  }
  return i == 0 ? Body::Basics : i == 1 ? Body::LedgerLines : Body::Review;
}

// A chosen voucher type shows both its primary type and its own name. Until one is chosen, the
// primary type alone stands in.
QString AddVoucherWizardScreenState::typeBadge() const {
  if (draft_.voucherType)
    return (draft_.voucherType->primaryType + QStringLiteral(" · ") + draft_.voucherType->name).toUpper();
  return draft_.voucherPrimary.toUpper();
}

QString AddVoucherWizardScreenState::companyLine() const {
  // The dash appears only when there is no company name at all; a name that is present but empty
  // stays empty.
  return companyName_.value_or(QStringLiteral("—")) + QStringLiteral("   ·   ") + fyLabel();
}

QString AddVoucherWizardScreenState::fyLabel() const {
  const QDate d = date_.date();
  // The financial year starts in April, so January to March belong to the year that began the
  // calendar year before. 15 February 2025 gives start 2024 and "FY 2024-25"; 1 April 2025 gives
  // "FY 2025-26". The modulo and zero padding turn a start of 1999 into "1999-00".
  const int start = d.month() <= 3 ? d.year() - 1 : d.year();
  return QStringLiteral("FY %1-%2").arg(start).arg((start + 1) % 100, 2, 10, QLatin1Char('0'));
}

QString AddVoucherWizardScreenState::railHeader() const {
  return QStringLiteral("STEPS  ·  %1 OF %2").arg(draft_.step + 1).arg(steps().size());
}

// Each row's state comes from comparing its position with draft_.step. At step 2 the rows numbered
// 1 and 2 are "done", 3 is "current" and the rest are "later". The number is also the row's key in
// railRows_, so it must stay unique within the list.
std::vector<WizardRailRow> AddVoucherWizardScreenState::railRowList() const {
  std::vector<WizardRailRow> rows;
  const auto list = steps();
  for (int i = 0; i < list.size(); ++i)
    rows.push_back({QString::number(i + 1), list[i].title, list[i].subtitle,
                    QString::fromLatin1(i < draft_.step ? "done" : i == draft_.step ? "current" : "later")});
  return rows;
}

QString AddVoucherWizardScreenState::stepTitle() const {
  const auto list = steps();
  // A step past the end of the list shows the last step's title. An empty list gives index -1, for
  // which value() returns a default step instead of reading out of range.
  return list.value(std::min<qsizetype>(draft_.step, list.size() - 1)).title;
}

QString AddVoucherWizardScreenState::stepDescription() const {
  const auto list = steps();
  return list.value(std::min<qsizetype>(draft_.step, list.size() - 1)).description;
}

// Invoices show tax figures and other vouchers show the two sides of the entry. The difference
// keeps its sign: debit 300 against credit 500 gives -200. Captions serve as row keys in
// footerFigures_, so two figures of one list must not share a caption.
std::vector<WizardFigureRow> AddVoucherWizardScreenState::footerFigureList() const {
  const voucher_draft::DraftFigures f = figures();
  auto figure = [](const char* caption, double value) {
    return WizardFigureRow{QString::fromLatin1(caption), voucher_draft::money(value)};
  };
  if (isInventoryMode())
    return {figure("Taxable", f.taxableTotal), figure("GST", f.gstTotal), figure("Invoice total", f.roundedTotal)};
  return {figure("Debit", f.drTotal), figure("Credit", f.crTotal), figure("Difference", f.drTotal - f.crTotal)};
}

QString AddVoucherWizardScreenState::mainButtonText() const {
  // Tested before the last step, because otherwise the button would go on offering to post while a
  // post is running.
  if (posting_) return QStringLiteral("Posting…");
  if (lastStep()) return QStringLiteral("Post to Tally");
  const QString next = steps().value(draft_.step + 1).title;
  // Only the first word of the next title is used, in lower case, so a title such as "Party
  // details" would give "Continue to party".
  return QStringLiteral("Continue to ") + next.section(QLatin1Char(' '), 0, 0).toLower();
}

// On the last step this posts and leaves the step number alone. On earlier steps blockedBy()
// decides whether the move may happen, and the flagged fields are cleared only after it lets the
// step through, so a blocked step keeps its marks.
void AddVoucherWizardScreenState::goNext() {
  if (lastStep()) {
    post();
    return;
  }
  if (blockedBy(draft_.step)) return;
  draft_.flaggedFields.clear();
  ++draft_.step;
  Q_EMIT changed();
}

// Going back runs no checks, so an incomplete step can always be left this way. From the first
// step there is nowhere to go back to, so the screen asks to be closed instead.
void AddVoucherWizardScreenState::goBack() {
  if (draft_.step > 0) {
    draft_.flaggedFields.clear();
    --draft_.step;
    Q_EMIT changed();
    return;
  }
  Q_EMIT closeRequested(false);
}

void AddVoucherWizardScreenState::saveDraftNotice() {
  MessageHelper::showWarning(this, QStringLiteral("Drafts are not stored yet — finish the steps and post, or keep this screen open."));
}

// The row lists the steps show, made once and refreshed in place after every change.
void AddVoucherWizardScreenState::makeRowLists() {
  // Figures have no id of their own, so their label identifies them in both the footer and the
  // review totals.
  auto byLabel = [](const WizardFigureRow& r) { return r.label; };
  railRows_ = new KeyedListModel<WizardRailRow>({{"number", &WizardRailRow::number},
                                                 {"title", &WizardRailRow::title},
                                                 {"subtitle", &WizardRailRow::subtitle},
                                                 {"stepState", &WizardRailRow::state}},
                                                [](const WizardRailRow& r) { return r.number; }, this);
  footerFigures_ = new KeyedListModel<WizardFigureRow>(
      {{"caption", &WizardFigureRow::label}, {"value", &WizardFigureRow::value}}, byLabel, this);
  ledgerCard_ = new KeyedListModel<LedgerCardField>(
      {{"fieldKey", &LedgerCardField::key}, {"label", &LedgerCardField::label}, {"value", &LedgerCardField::value},
       {"muted", &LedgerCardField::muted}, {"disabled", &LedgerCardField::disabled}},
      [](const LedgerCardField& r) { return r.key; }, this);
  reviewSections_ = new KeyedListModel<ReviewSection>(
      {{"number", &ReviewSection::number}, {"title", &ReviewSection::title}, {"summary", &ReviewSection::summary}},
      [](const ReviewSection& r) { return r.number; }, this);
  reviewTotals_ = new KeyedListModel<WizardFigureRow>(
      {{"label", &WizardFigureRow::label}, {"value", &WizardFigureRow::value}}, byLabel, this);
  reviewChecks_ = new KeyedListModel<WizardCheck>({{"label", &WizardCheck::label}, {"pass", &WizardCheck::pass}},
                                                  [](const WizardCheck& r) { return r.label; }, this);
}

// Rebuilds the rows of all six models from the current draft. The models are used without null
// checks, so makeRowLists() must have run first.
void AddVoucherWizardScreenState::refreshRowLists() {
  railRows_->setRows(railRowList());
  footerFigures_->setRows(footerFigureList());
  ledgerCard_->setRows(ledgerCardList());
  reviewSections_->setRows(reviewSectionList());
  reviewTotals_->setRows(reviewTotalList());
  // Kept in a named list so that begin() and end() below come from the same container; the range
  // then converts the QList into the row type that setRows() takes.
  const QList<WizardCheck> checks = preChecks();
  reviewChecks_->setRows({checks.begin(), checks.end()});
}

KeyedListModelBase* AddVoucherWizardScreenState::railRows() const { return railRows_; }
KeyedListModelBase* AddVoucherWizardScreenState::footerFigures() const { return footerFigures_; }
KeyedListModelBase* AddVoucherWizardScreenState::ledgerCardRows() const { return ledgerCard_; }
KeyedListModelBase* AddVoucherWizardScreenState::reviewSections() const { return reviewSections_; }
KeyedListModelBase* AddVoucherWizardScreenState::reviewTotalRows() const { return reviewTotals_; }
KeyedListModelBase* AddVoucherWizardScreenState::reviewChecks() const { return reviewChecks_; }
