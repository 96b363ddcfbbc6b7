/*
 * Holds the state behind the dialog for one stock line: the chosen stock item and godown live
 * here, while the search, quantity and rate texts live in the wizard. The constructor loads those
 * texts from the edited line or blanks them, and the setters write them back and emit changed().
 * Search edits also rebuild the listed rows, whose index leads choose() back to the stock masters.
 * confirm() only checks the input. The draft's items are not touched here; the wizard reads the
 * chosen row, the godown and the shared texts once the dialog has been answered with yes.
 */
#include "screens/home/add_voucher_wizard/wizard_item_dialog.h"

#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/message_helper.h"

using namespace voucher_draft;

WizardItemDialog::WizardItemDialog(AddVoucherWizardScreenState* wizard, std::optional<int> index)
    : QObject(wizard), wizard_(wizard), editing_(index.has_value()) {
  rows_ = new KeyedListModel<ItemSearchRow>(
      {{"name", &ItemSearchRow::name}, {"detail", &ItemSearchRow::detail}, {"index", &ItemSearchRow::index}},
      [](const ItemSearchRow& r) { return r.key; }, this);
  const auto& items = wizard->draft().items;
  // An index outside the items leaves this null, and the inputs then start blank as for a new
  // line.
  const ItemLine* line = index && *index >= 0 && *index < items.size() ? &items[*index] : nullptr;
  if (line) {
    // If the line's item is no longer among the stock items, nothing is chosen and the dialog
    // starts on the search.
    chosen_ = wizard->stockByGuid(line->stockItemGuid);
    godownGuid_ = line->godownGuid;
  }
  // With a single godown there is nothing to decide, so it is preselected, but only when the line
  // does not already name one.
  if (!godownGuid_ && wizard->godowns().size() == 1) godownGuid_ = wizard->godowns().first().godownGuid;
  // These texts outlive the dialog, so each opening must overwrite them or the previous line's
  // input would show up again. Zero becomes a blank box rather than "0", which lets choose() fill
  // it in; a rate of 12.5 becomes "12.50".
  wizard->itemSearch_.clear();
  wizard->itemQty_ = line && line->quantity > 0 ? qtyText(line->quantity) : QString();
  wizard->itemRate_ = line && line->rate > 0 ? QString::number(line->rate, 'f', 2) : QString();
  refreshRows();
}

WizardItemDialog::~WizardItemDialog() = default;

QString WizardItemDialog::title() const { return editing_ ? QStringLiteral("Edit item") : QStringLiteral("Add item"); }

QString WizardItemDialog::mainButtonText() const {
  return editing_ ? QStringLiteral("Save item") : QStringLiteral("Add item");
}

QStringList WizardItemDialog::godownNames() const {
  QStringList out;
  if (wizard_)
    for (const auto& g : wizard_->godowns()) out << g.name;
  return out;
}

KeyedListModelBase* WizardItemDialog::rows() const { return rows_; }

const std::vector<ItemSearchRow>& WizardItemDialog::listedRows() const { return rows_->rows(); }

QString WizardItemDialog::search() const { return wizard_ ? wizard_->itemSearch_ : QString(); }

void WizardItemDialog::setSearch(const QString& text) {
  // Setting the same text again ends here, so a bound search box does not trigger another rebuild
  // and signal.
  if (!wizard_ || wizard_->itemSearch_ == text) return;
  wizard_->itemSearch_ = text;
  refreshRows();
  Q_EMIT changed();
}

QString WizardItemDialog::gstText(const StockRow& row) const {
  const bool intra = wizard_ && wizard_->isIntraState();
  // Within one state the tax is split in two halves that are added up, for example 9 + 9 = 18;
  // between states the single IGST rate applies.
  return rateText(intra ? row.cgstRate + row.sgstRate : row.igstRate);
}

void WizardItemDialog::refreshRows() {
  if (!wizard_) return;
  const QString s = wizard_->itemSearch_.trimmed().toLower();
  std::vector<ItemSearchRow> out;
  const auto& stock = wizard_->stockItems();
  for (int i = 0; i < stock.size(); ++i) {
    const StockRow& row = stock[i];
    // The search ignores case and matches part of the name or of the HSN code. A blank search
    // lists every stock item.
    if (!s.isEmpty() && !row.name.toLower().contains(s) && !row.hsn.value_or(QString()).toLower().contains(s)) continue;
    QString detail = row.baseUnits;
    if (row.hsn && !row.hsn->isEmpty()) detail += QStringLiteral("  ·  HSN ") + *row.hsn;
    detail += QStringLiteral("  ·  GST ") + gstText(row);
    // The index is the position in the full stock list, not among the matches. If only the fourth
    // item matches, its row carries 3, which is what choose() expects.
    out.push_back({QString::number(i), i, row.name, detail});
  }
  rows_->setRows(std::move(out));
}

QString WizardItemDialog::emptyText() const {
  if (!rows_->rows().empty()) return {};
  return QStringLiteral("Nothing matches \"%1\".").arg(search().trimmed().toLower());
}

QString WizardItemDialog::chosenDetail() const {
  if (!chosen_) return {};
  const QString unit = chosen_->baseUnits.isEmpty() ? QStringLiteral("no unit") : chosen_->baseUnits;
  const QString hsn = chosen_->hsn && !chosen_->hsn->isEmpty() ? *chosen_->hsn : QStringLiteral("—");
  return unit + QStringLiteral("  ·  HSN ") + hsn + QStringLiteral("  ·  GST ") + gstText(*chosen_);
}

QString WizardItemDialog::godownText() const {
  const auto g = wizard_ ? wizard_->godownByGuid(godownGuid_) : std::nullopt;
  return g ? g->name : QStringLiteral("Select godown");
}

// A stored guid that no longer matches a godown counts as not selected, the same as no guid.
bool WizardItemDialog::godownMuted() const { return !wizard_ || !wizard_->godownByGuid(godownGuid_); }

QString WizardItemDialog::qty() const { return wizard_ ? wizard_->itemQty_ : QString(); }

void WizardItemDialog::setQty(const QString& typed) {
  const QString kept = numericFilter(typed);
  if (!wizard_ || wizard_->itemQty_ == kept) return;
  wizard_->itemQty_ = kept;
  Q_EMIT changed();
}

QString WizardItemDialog::rate() const { return wizard_ ? wizard_->itemRate_ : QString(); }

void WizardItemDialog::setRate(const QString& typed) {
  const QString kept = numericFilter(typed);
  if (!wizard_ || wizard_->itemRate_ == kept) return;
  wizard_->itemRate_ = kept;
  Q_EMIT changed();
}

QString WizardItemDialog::qtyLabel() const {
  const QString unit = chosen_ ? chosen_->baseUnits : QString();
  return unit.isEmpty() ? QStringLiteral("Quantity") : QStringLiteral("Quantity (%1)").arg(unit);
}

QString WizardItemDialog::lineAmountLabel() const {
  return QStringLiteral("Line amount  ") + qtyText(readNumber(qty())) + QStringLiteral(" × ") +
         QString::number(readNumber(rate()), 'f', 2);
}

// Computed from the texts in the boxes, so it follows the typing before anything is saved: "12.5"
// and "40" give 500.
QString WizardItemDialog::lineAmountText() const { return money(readNumber(qty()) * readNumber(rate())); }

QString WizardItemDialog::footerHint() const {
  return chosen_ ? QStringLiteral("GST% and HSN come from the item master")
                 : QStringLiteral("Pick an item to enter quantity and rate");
}

void WizardItemDialog::choose(int stockIndex) {
  if (!wizard_ || stockIndex < 0 || stockIndex >= wizard_->stockItems().size()) return;
  chosen_ = wizard_->stockItems()[stockIndex];
  // Only a blank box is filled, so a rate already there stays. An item without an MRP leaves the
  // rate blank, and firstProblem() then asks for it.
  if (wizard_->itemRate_.trimmed().isEmpty() && chosen_->mrpRate > 0)
    wizard_->itemRate_ = QString::number(chosen_->mrpRate, 'f', 2);
  if (wizard_->itemQty_.trimmed().isEmpty()) wizard_->itemQty_ = QStringLiteral("1");
  Q_EMIT changed();
}

void WizardItemDialog::changeItem() {
  chosen_.reset();
  // The search is cleared before the rows are rebuilt, so the full list is back when the search
  // shows again.
  if (wizard_) wizard_->itemSearch_.clear();
  refreshRows();
  Q_EMIT changed();
}

void WizardItemDialog::chooseGodown(int index) {
  if (!wizard_ || index < 0 || index >= wizard_->godowns().size()) return;
  godownGuid_ = wizard_->godowns()[index].godownGuid;
  Q_EMIT changed();
}

// Checks in the order the dialog is filled in and reports only the first failure. The godown must
// still exist, not merely have a guid.
QString WizardItemDialog::firstProblem() const {
  if (!chosen_) return QStringLiteral("Item is required.");
  if (!wizard_ || !wizard_->godownByGuid(godownGuid_)) return QStringLiteral("Godown is required.");
  // Written as a negated comparison so that a value that is not a number fails as well as zero and
  // negative ones.
  if (!(readNumber(qty()) > 0)) return QStringLiteral("Quantity is required.");
  if (!(readNumber(rate()) > 0)) return QStringLiteral("Rate is required.");
  return {};
}

bool WizardItemDialog::confirm() {
  const QString problem = firstProblem();
  if (problem.isEmpty()) return true;
  MessageHelper::showFieldError(wizard_, problem);
  return false;
}
