/*
 * Shows the item lines of the wizard's voucher draft as card rows, or a single amount, and writes
 * the user's edits back into that draft. An edit goes through editDraft() and ends in refresh().
 * The step's own state is the row model and ids_, a list of ids running parallel to the draft's
 * items, so syncIds() has to run before ids_ is indexed. The rate picker and the item sheet are
 * coroutines: the user can leave while they wait, so they check that the step and the wizard are
 * still there before they write.
 */
#include "screens/mobile/wizard_items_step.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/wizard_item_sheet.h"

#include <QPointer>
#include <QUrl>

namespace vd = voucher_draft;

namespace {

const QString kWizardItemsLogPrefix = QStringLiteral("[VOUCHER_WIZARD] ");
const QString kItemSheet = QStringLiteral("qrc:/Velmora/Mobile/WizardItemSheet.qml");
// Shown as they are in the picker and turned into a number by readNumber() once picked, so an
// entry has to stay a plain number without a percent sign.
const QStringList kDirectRates = {"0", "0.25", "3", "5", "12", "18", "28"};

}  // namespace

// The quoted names are the roles a delegate reads, so renaming one means changing the QML too. The
// last function gives the model its row identity: the line's id, not its position.
WizardItemsStepState::WizardItemsStepState(MobileAddVoucherWizardScreenState* wizard)
    : WizardStepState(wizard),
      lines_(new KeyedListModel<WizardItemRow>({{"lineKey", &WizardItemRow::key},
                                                {"position", &WizardItemRow::position},
                                                {"number", &WizardItemRow::number},
                                                {"title", &WizardItemRow::title},
                                                {"titleMuted", &WizardItemRow::titleMuted},
                                                {"meta", &WizardItemRow::meta},
                                                {"qtyRate", &WizardItemRow::qtyRate},
                                                {"value", &WizardItemRow::value},
                                                {"godownText", &WizardItemRow::godownText},
                                                {"godownRed", &WizardItemRow::godownRed},
                                                {"bad", &WizardItemRow::bad},
                                                {"hsnText", &WizardItemRow::hsnText},
                                                {"qtyUnit", &WizardItemRow::qtyUnit},
                                                {"rateText", &WizardItemRow::rateText},
                                                {"gstText", &WizardItemRow::gstText},
                                                {"narrowLine", &WizardItemRow::narrowLine}},
                                               [](const WizardItemRow& r) { return r.key; }, this)) {}

bool WizardItemsStepState::amountOnly() const { return wizard()->draft().amountOnly; }
QString WizardItemsStepState::directAmountText() const { return wizard()->draft().directAmountText; }

// The filtered text is what gets compared and stored, so input that filters down to the stored
// text causes no refresh. Text and number are written together because the field shows one and the
// figures need the other.
void WizardItemsStepState::setDirectAmountText(const QString& text) {
  const QString kept = vd::numericFilter(text);
  if (kept == wizard()->draft().directAmountText) return;
  vd::VoucherDraft& d = wizard()->editDraft();
  d.directAmountText = kept;
  d.directAmount = vd::readNumber(kept);
  wizard()->refresh();
}

bool WizardItemsStepState::directAmountBad() const { return wizard()->isFlagged(QStringLiteral("directAmount")); }

// "Chosen" is a flag of its own because 0 is a real rate: picking "0" stores 0 and sets the flag,
// and the placeholder gives way to the rate text. The rate shown comes from the computed figures,
// not straight from the draft.
QString WizardItemsStepState::directRateText() const {
  if (!wizard()->draft().directRateChosen) return QStringLiteral("Choose GST rate");
  return vd::rateText(wizard()->figures().effectiveDirectGstRate);
}

bool WizardItemsStepState::directRateMuted() const { return !wizard()->draft().directRateChosen; }
QString WizardItemsStepState::sac() const { return wizard()->draft().sac; }

void WizardItemsStepState::setSac(const QString& text) {
  if (text == wizard()->draft().sac) return;
  wizard()->editDraft().sac = text;
  wizard()->refresh();
}

QString WizardItemsStepState::countText() const {
  if (amountOnly()) return QStringLiteral("Amount only");
  const qsizetype n = wizard()->draft().items.size();
  return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
}

QString WizardItemsStepState::subtotalText() const { return vd::money(wizard()->figures().subtotalItems); }

// The order sets the priority: a missing GST rate is reported even when amountOnly is also true.
QString WizardItemsStepState::itemsNote(bool anyGstUnknown, bool amountOnly) {
  if (anyGstUnknown) return QStringLiteral("GST is missing. Open Edit item and enter each GST rate before continuing.");
  if (amountOnly)
    return QStringLiteral("Amount-only invoices post through the accounting voucher view — no stock item is sent for them.");
  return QStringLiteral("Rate, HSN and GST% prefill from the stock master. Tap a line to edit it.");
}

QString WizardItemsStepState::note() const {
  bool unknown = false;
  for (const auto& l : wizard()->draft().items) unknown = unknown || !l.gstKnown;
  return itemsNote(unknown, amountOnly());
}

// Only the flag is switched here; the item lines and the direct amount are not touched by this
// method.
void WizardItemsStepState::setAmountOnly(bool on) {
  if (on == amountOnly()) return;
  wizard()->editDraft().amountOnly = on;
  wizard()->refresh();
}

void WizardItemsStepState::pickDirectRate() { launchAndLog(pickDirectRateFlow(), kWizardItemsLogPrefix); }

QCoro::Task<void> WizardItemsStepState::pickDirectRateFlow() {
  QPointer<WizardItemsStepState> self(this);
  auto pick = wizard()->pickString(QStringLiteral("GST rate"), kDirectRates);
  const std::optional<QString> rate = co_await std::move(pick);
  // No value means nothing was picked. self is tested before self->wizard() is used, since the
  // step may have been destroyed while the picker was open.
  if (!rate || !self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  vd::VoucherDraft& d = self->wizard()->editDraft();
  d.directGstRate = vd::readNumber(*rate);
  d.directRateChosen = true;
  self->wizard()->refresh();
}

void WizardItemsStepState::addItem() { launchAndLog(openItemLineSheet(std::nullopt), kWizardItemsLogPrefix); }

void WizardItemsStepState::editItem(int position) {
  if (position < 0 || position >= wizard()->draft().items.size()) return;
  launchAndLog(openItemLineSheet(position), kWizardItemsLogPrefix);
}

// The ids are brought level first, then the same position is taken out of both lists. With ids 1,
// 2, 3, removing position 1 leaves 1, 3, so the last card keeps its identity. Leaving it to
// syncIds() would drop the tail instead and give 1, 2.
void WizardItemsStepState::removeItem(int position) {
  if (position < 0 || position >= wizard()->draft().items.size()) return;
  syncIds();
  wizard()->editDraft().items.removeAt(position);
  ids_.removeAt(position);
  wizard()->refresh();
}

// Remembers the line by id rather than by position, because the draft can change while the sheet
// is open. Without a valid index both line and lineId stay empty, and the answer is appended as a
// new line.
QCoro::Task<void> WizardItemsStepState::openItemLineSheet(std::optional<int> index) {
  QPointer<WizardItemsStepState> self(this);
  DialogHost* host = wizard()->dialogs();
  if (!host) co_return;
  syncIds();
  const vd::VoucherDraft& d = wizard()->draft();
  std::optional<vd::ItemLine> line;
  std::optional<quint64> lineId;
  if (index && *index >= 0 && *index < d.items.size()) {
    line = d.items.at(*index);
    lineId = ids_.at(*index);
  }
  // The sheet's working values live with the sheet; what it chose is read back before it goes.
  auto result = std::make_shared<std::optional<vd::ItemLine>>();
  ModalRequest request;
  request.view = QUrl(kItemSheet);
  // The draft and the line are captured by value, so the sheet works on a snapshot and later edits
  // to the wizard's draft do not reach it. The result is shared with the coroutine and so outlives
  // the sheet.
  request.prepare = [draft = d, line, result](QObject* sheet) {
    // The sheet is passed as the parent, which ties the working state to the sheet's lifetime.
    auto* state = new WizardItemSheetState(draft, line, sheet);
    sheet->setProperty("sheetState", QVariant::fromValue(state));
    // The line as it would be saved, kept current: the sheet may be gone once its answer arrives.
    const auto keep = [state, line, result] {
      if (state->chosenItem()) *result = state->savedLine(line.value_or(vd::ItemLine{}));
      else result->reset();
    };
    QObject::connect(state, &WizardItemSheetState::changed, state, keep);
    // Fills the result once before any change signal, so saving an existing line without touching
    // it still has something to write back.
    keep();
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!self || !ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Nothing is written when the sheet gave no answer, answered false, or was left without a chosen
  // item.
  if (!answer || !answer->toBool() || !result->has_value()) co_return;
  self->syncIds();
  vd::VoucherDraft& edit = self->wizard()->editDraft();
  if (lineId) {
    // Looks up where the line is now. If position 2 had id 3 and position 0 was removed meanwhile,
    // the ids went from 1, 2, 3 to 2, 3, so the edit lands at position 1.
    const qsizetype at = self->ids_.indexOf(*lineId);
    if (at < 0) co_return;  // removed meanwhile
    edit.items[at] = **result;
  } else {
    edit.items.append(**result);
    // The new line gets its id along with the append, keeping both lists the same length.
    self->ids_.append(self->nextId_++);
  }
  self->wizard()->refresh();
}

// Matches the length of ids_ to the item count by adding fresh ids or cutting from the end. It
// cannot tell which line went away, so a removal from the middle has to update ids_ itself, as
// removeItem() does. nextId_ only grows, so an id is not handed out twice.
void WizardItemsStepState::syncIds() {
  // Lines can arrive from outside this step (a prompt hand-off); each gets an id once.
  const qsizetype n = wizard()->draft().items.size();
  while (ids_.size() < n) ids_.append(nextId_++);
  while (ids_.size() > n) ids_.removeLast();
}

void WizardItemsStepState::rebuild() {
  syncIds();
  const vd::VoucherDraft& d = wizard()->draft();
  // Decides which rates a row adds up: CGST plus SGST within the state (9 + 9 gives 18), otherwise
  // IGST alone.
  const bool intra = wizard()->figures().intraState;
  std::vector<WizardItemRow> rows;
  rows.reserve(size_t(d.items.size()));
  for (int i = 0; i < d.items.size(); ++i) {
    const vd::ItemLine& l = d.items.at(i);
    // Flags are looked up by the zero-based index while the card shows a number one higher: the
    // third line is numbered 3, but its quantity flag is "item:2:qty".
    const QString at = QString::number(i);
    WizardItemRow r;
    r.key = QString::number(ids_.at(i));
    r.position = i;
    r.number = QString::number(i + 1);
    r.title = l.name.value_or(QStringLiteral("Select item"));
    r.titleMuted = !l.name;
    const QString hsn = l.hsn.value_or(QString()).trimmed();
    const QString unit = l.unit.value_or(QString()).trimmed();
    r.meta = (hsn.isEmpty() ? QStringLiteral("no HSN") : QStringLiteral("HSN ") + hsn) + QStringLiteral("  ·  ") +
             (unit.isEmpty() ? QStringLiteral("—") : unit) + QStringLiteral("  ·  GST ") +
             vd::rateText(intra ? l.cgstRate + l.sgstRate : l.igstRate);
    r.qtyRate = vd::qtyText(l.quantity) + QStringLiteral(" × ") + QString::number(l.rate, 'f', 2);
    r.hsnText = hsn.isEmpty() ? QStringLiteral("no HSN") : hsn;
    // Trimmed because a missing unit would leave a trailing space after the quantity.
    r.qtyUnit = (vd::qtyText(l.quantity) + QLatin1Char(' ') + unit).trimmed();
    r.rateText = QString::number(l.rate, 'f', 2);
    r.gstText = vd::rateText(intra ? l.cgstRate + l.sgstRate : l.igstRate);
    r.narrowLine = (hsn.isEmpty() ? QStringLiteral("no HSN") : QStringLiteral("HSN ") + hsn) + QStringLiteral("  ·  GST ") + r.gstText;
    r.value = vd::money(l.quantity * l.rate);
    const auto godown = vd::godownByGuid(d, l.godownGuid);
    r.godownText = godown ? godown->name : QStringLiteral("Select godown");
    r.godownRed = !l.godownGuid || l.godownGuid->isEmpty();
    // A single flagged part is enough to mark the whole card bad.
    for (const char* part : {"stock", "qty", "rate", "godown"})
      r.bad = r.bad || wizard()->isFlagged(QStringLiteral("item:%1:%2").arg(at, QLatin1String(part)));
    rows.push_back(std::move(r));
  }
  lines_->setRows(std::move(rows));
}
