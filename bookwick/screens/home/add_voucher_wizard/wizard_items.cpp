// The items step of an invoice: the table of stock lines with their inline boxes, the godown picker and the
// item dialog that adds or edits a line.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_item_dialog.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "kits/base/dialog_host.h"
#include "kits/base/keyed_list_model.h"

using namespace voucher_draft;

namespace {

// Zero shows as an empty box, so an unfilled line does not look as if a rate of 0.00 had been
// entered.
QString rateBoxText(double rate) { return rate > 0 ? QString::number(rate, 'f', 2) : QString(); }
QString qtyBoxText(double qty) { return qty > 0 ? qtyText(qty) : QString(); }

}  // namespace

// The quoted names are the roles the item table's delegates read, so renaming one means changing
// the view too. The row's key is published as "rowKey". The tax step's models are made in the same
// call.
void AddVoucherWizardScreenState::makeInvoiceRows() {
  using R = ItemTableRow;
  itemRows_ = new KeyedListModel<R>(
      {{"rowKey", &R::key},           {"index", &R::index},           {"number", &R::number},
       {"name", &R::name},            {"hsnText", &R::hsnText},       {"godownText", &R::godownText},
       {"qtyText", &R::qtyText},      {"unitText", &R::unitText},     {"rateText", &R::rateText},
       {"gstText", &R::gstText},      {"amountText", &R::amountText}, {"nameBad", &R::nameBad},
       {"nameMuted", &R::nameMuted},  {"godownBad", &R::godownBad},   {"godownMuted", &R::godownMuted},
       {"flagged", &R::flagged},      {"odd", &R::odd}},
      [](const R& r) { return r.key; }, this);
  makeTaxRows();
}

// Keeps the typed texts parallel to the draft's lines: entry i belongs to line i. It only adds or
// drops entries at the end, so code that removes a line from the middle must remove its text entry
// itself.
void AddVoucherWizardScreenState::syncLineTexts() {
  while (itemTexts_.size() > draft_.items.size()) itemTexts_.removeLast();
  while (itemTexts_.size() < draft_.items.size()) {
    const ItemLine& line = draft_.items[itemTexts_.size()];
    // A line that came into the draft without typed text gets a fresh key and texts formatted from
    // its numbers.
    itemTexts_.append({newLineKey(), qtyBoxText(line.quantity), rateBoxText(line.rate)});
  }
  while (chargeTexts_.size() > draft_.charges.size()) chargeTexts_.removeLast();
  while (chargeTexts_.size() < draft_.charges.size()) {
    const double amount = draft_.charges[chargeTexts_.size()].amount;
    // A charge has a single box, so its second text stays empty.
    chargeTexts_.append({newLineKey(), amount > 0 ? QString::number(amount, 'f', 2) : QString(), QString()});
  }
}

void AddVoucherWizardScreenState::refreshInvoiceRows() {
  // Must come first, because itemRowList() takes each row's key from the text entry at the same
  // position.
  syncLineTexts();
  if (itemRows_) itemRows_->setRows(itemRowList());
  refreshTaxRows();
}

KeyedListModelBase* AddVoucherWizardScreenState::itemRows() const { return itemRows_; }

std::vector<ItemTableRow> AddVoucherWizardScreenState::itemRowList() const {
  const bool intra = isIntraState();
  std::vector<ItemTableRow> rows;
  for (int i = 0; i < draft_.items.size(); ++i) {
    const ItemLine& l = draft_.items[i];
    // Names the line's fields for the flag lookup by position: the godown of the third line is
    // "item:2:godown".
    const QString key = QStringLiteral("item:%1:").arg(i);
    const auto godown = godownByGuid(l.godownGuid);
    ItemTableRow r;
    // The row's identity is the generated key, not its position, so a line stays the same row when
    // one above it is removed.
    r.key = itemTexts_.value(i).key;
    r.index = i;
    r.number = QStringLiteral("0") + QString::number(i + 1);
    r.name = l.name && !l.name->isEmpty() ? *l.name : QStringLiteral("Select item");
    // Depends on the linked stock item and not on the name, so a line with a name but no item is
    // still drawn as unselected.
    r.nameMuted = !l.stockItemGuid;
    r.nameBad = bad(key + "stock");
    r.hsnText = QStringLiteral("HSN ") + (l.hsn && !l.hsn->isEmpty() ? *l.hsn : QStringLiteral("—"));
    r.godownText = godown ? godown->name : QStringLiteral("Select godown");
    r.godownMuted = !godown;
    r.godownBad = bad(key + "godown");
    r.qtyText = itemQtyText(i);
    r.unitText = l.unit && !l.unit->isEmpty() ? *l.unit : QStringLiteral("—");
    r.rateText = itemRateText(i);
    r.gstText = rateText(intra ? l.cgstRate + l.sgstRate : l.igstRate);
    r.amountText = money(l.quantity * l.rate);
    // Quantity and rate have no mark of their own in the row; a problem with either shows only
    // through this flag for the whole line.
    r.flagged = r.nameBad || r.godownBad || bad(key + "qty") || bad(key + "rate");
    r.odd = i % 2 == 1;
    rows.push_back(std::move(r));
  }
  return rows;
}

// The quantities are added up whatever their units. Two lines of 100 and 25 give "2 items  ·
// 125.000", and the sum is left out while it is zero.
QString AddVoucherWizardScreenState::itemsFooterText() const {
  const qsizetype n = draft_.items.size();
  double sum = 0;
  for (const auto& l : draft_.items) sum += l.quantity;
  QString text = QString::number(n) + QStringLiteral(" item") + (n == 1 ? QString() : QStringLiteral("s"));
  if (sum > 0) text += QStringLiteral("  ·  ") + QString::number(sum, 'f', 3);
  return text;
}

QString AddVoucherWizardScreenState::itemsNote() const {
  return draft_.amountOnly
             ? QStringLiteral("Amount-only invoices post through Tally's Accounting Voucher View. The bill-to / "
                              "ship-to block is not sent for these.")
             : QStringLiteral("Rate, HSN and GST% prefill from the stock master and can be overridden per line. "
                              "Quantity is stored exactly as Tally holds it — 125.000 kg, not 125.");
}

void AddVoucherWizardScreenState::setAmountOnly(bool on) {
  if (draft_.amountOnly == on) return;
  editDraft([on](Draft& d) { d.amountOnly = on; });
}

QString AddVoucherWizardScreenState::itemQtyText(int index) const {
  if (index < 0 || index >= draft_.items.size()) return {};
  // The typed text wins over the number, so a box is not reformatted during typing: a rate typed
  // as "5" stays "5", where formatting the number would give "5.00". The number is used only while
  // no text entry exists yet.
  return index < itemTexts_.size() ? itemTexts_[index].first : qtyBoxText(draft_.items[index].quantity);
}

QString AddVoucherWizardScreenState::itemRateText(int index) const {
  if (index < 0 || index >= draft_.items.size()) return {};
  return index < itemTexts_.size() ? itemTexts_[index].second : rateBoxText(draft_.items[index].rate);
}

// Returns the filtered text so the caller can see what was kept, even when the index matches no
// line and nothing is stored.
QString AddVoucherWizardScreenState::setItemQty(int index, const QString& typed) {
  const QString kept = numericFilter(typed);
  if (index < 0 || index >= draft_.items.size()) return kept;
  syncLineTexts();
  // The text is stored before the draft is edited, so rows rebuilt because of that edit already
  // carry what was typed.
  itemTexts_[index].first = kept;
  editDraft([&](Draft& d) { d.items[index].quantity = readNumber(kept); });
  return kept;
}

QString AddVoucherWizardScreenState::setItemRate(int index, const QString& typed) {
  const QString kept = numericFilter(typed);
  if (index < 0 || index >= draft_.items.size()) return kept;
  syncLineTexts();
  itemTexts_[index].second = kept;
  editDraft([&](Draft& d) { d.items[index].rate = readNumber(kept); });
  return kept;
}

void AddVoucherWizardScreenState::removeItemLine(int index) {
  if (index < 0 || index >= draft_.items.size()) return;
  syncLineTexts();
  // The text entry goes together with its line. With lines A, B and C, removing only the item A
  // would make syncLineTexts() drop C's entry, and B and C would then show the texts of A and B.
  itemTexts_.removeAt(index);
  editDraft([index](Draft& d) { d.items.removeAt(index); });
}

// Gives a copy of the stock row, or nothing when the guid is missing, empty or unknown.
std::optional<StockRow> AddVoucherWizardScreenState::stockByGuid(const std::optional<QString>& guid) const {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& s : draft_.stockItems)
    if (s.stockItemGuid == *guid) return s;
  return std::nullopt;
}

QCoro::Task<void> AddVoucherWizardScreenState::openItemLineDialog(std::optional<int> index) {
  DialogHost* host = dialogs();
  if (!host || (index && (*index < 0 || *index >= draft_.items.size()))) co_return;
  // Makes sure every line has a text entry, since the key that identifies the edited line is read
  // from there.
  syncLineTexts();
  // The screen can go away while the dialog is open. This guarded pointer is tested after the
  // wait, before any member is used again.
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The line may move while the dialog is open; it is found again by its key.
  const std::optional<QString> lineKey = index ? std::optional<QString>(itemTexts_[*index].key) : std::nullopt;
  QPointer<WizardItemDialog> dialog = new WizardItemDialog(this, index);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/ItemLineDialog.qml"));
  request.properties = {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(dialog.data()))}};
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !dialog) co_return;
  // A dismissed dialog gives no answer and a refusal gives false; in both cases the draft's line
  // stays as it was.
  if (answer && answer->toBool() && dialog->chosen()) me->applyItemDialog(*dialog, lineKey);
  dialog->deleteLater();
}

void AddVoucherWizardScreenState::applyItemDialog(const WizardItemDialog& dialog, const std::optional<QString>& lineKey) {
  // Stays -1 for a new line, which is then appended. For an edited line the position is looked up
  // again, because lines above it may have been removed since the dialog opened.
  int at = -1;
  if (lineKey) {
    for (int i = 0; i < itemTexts_.size(); ++i)
      if (itemTexts_[i].key == *lineKey) at = i;
    if (at < 0) return;  // the line was removed meanwhile
  }
  const StockRow& stock = *dialog.chosenRow();
  const QString q = itemQty_.trimmed(), r = itemRate_.trimmed();
  // An edit starts from the existing line, so fields that the dialog does not set keep their
  // values.
  ItemLine line = at >= 0 ? draft_.items[at] : ItemLine{};
  line.stockItemGuid = stock.stockItemGuid;
  line.name = stock.name;
  line.unit = stock.baseUnits;
  line.hsn = stock.hsn;
  line.cgstRate = stock.cgstRate;
  line.sgstRate = stock.sgstRate;
  line.igstRate = stock.igstRate;
  line.gstKnown = true;
  line.godownGuid = dialog.godownGuid();
  line.quantity = readNumber(q);
  line.rate = readNumber(r);
  // The texts are updated before the draft, so both lists already match when the edit takes
  // effect. Otherwise a new line would get its texts from syncLineTexts(), reformatted from the
  // numbers.
  if (at >= 0) {
    itemTexts_[at].first = q;
    itemTexts_[at].second = r;
  } else {
    itemTexts_.append({newLineKey(), q, r});
  }
  editDraft([&](Draft& d) {
    if (at >= 0)
      d.items[at] = line;
    else
      d.items.append(line);
  });
}

QCoro::Task<void> AddVoucherWizardScreenState::pickGodownForLine(int index) {
  if (index < 0 || index >= draft_.items.size()) co_return;
  syncLineTexts();
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString key = itemTexts_[index].key;
  // A copy of the list as it was offered. The sheet answers with a position, which must be read
  // against the same list even if the draft's godowns change meanwhile.
  const QList<GodownRow> offered = draft_.godowns;
  QList<SheetItem> items;
  for (const auto& g : offered) items.append({g.name, QString()});
  auto job = showSearchSheet(std::move(items), QStringLiteral("Godown"));
  const std::optional<int> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked || *picked >= offered.size()) co_return;
  // The line is found again by its key, not by the old index. If it was removed while the sheet
  // was open, nothing matches and nothing is changed.
  for (int i = 0; i < me->itemTexts_.size(); ++i)
    if (me->itemTexts_[i].key == key)
      me->editDraft([&](Draft& d) { d.items[i].godownGuid = offered[*picked].godownGuid; });
}

QString AddVoucherWizardScreenState::setDirectAmountText(const QString& typed) {
  const QString kept = numericFilter(typed);
  // The typed text is kept beside the parsed number, so the box can show the input as it was
  // entered.
  directAmountText_ = kept;
  editDraft([&](Draft& d) { d.directAmount = readNumber(kept); });
  return kept;
}

void AddVoucherWizardScreenState::setSacText(const QString& text) {
  if (sac_ == text) return;
  sac_ = text;
  // The text is held outside the draft, so the change is announced directly instead of through
  // editDraft().
  Q_EMIT itemsChanged();
}

const QStringList& AddVoucherWizardScreenState::directGstRates() {
  static const QStringList rates = {"0", "0.25", "3", "5", "12", "18", "28"};
  return rates;
}

QCoro::Task<void> AddVoucherWizardScreenState::pickDirectGstRate() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = pickFromStrings(QStringLiteral("GST rate"), directGstRates());
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked) co_return;
  // "0" stores 0, which counts as no choice: the shown rate falls back to the lines' or the ledgers'.
  me->editDraft([&](Draft& d) { d.directGstRate = readNumber(*picked); });
}
