/*
 * Keeps an item line as editable text while its sheet is open and turns it back into numbers at
 * the end. The constructor copies the draft's stock and godowns, fills the fields from the edited
 * line and builds the search list. Setters and choices then change the fields and emit one shared
 * signal, on which the computed texts are read again. confirmProblem() judges the same fields that
 * savedLine() later converts, so it has to pass before a saved line is taken.
 */
#include "screens/mobile/wizard_item_sheet.h"

#include "kits/base/message_helper.h"

#include <cmath>

namespace vd = voucher_draft;

namespace {

// An absent or empty guid finds nothing, and so does one that has left the masters; the sheet then
// opens with no item chosen.
std::optional<vd::StockRow> stockByGuid(const QList<vd::StockRow>& stock, const std::optional<QString>& guid) {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& s : stock)
    if (s.stockItemGuid == *guid) return s;
  return std::nullopt;
}

}  // namespace

WizardItemSheetState::WizardItemSheetState(const vd::VoucherDraft& draft, std::optional<vd::ItemLine> line,
                                           QObject* parent)
    : QObject(parent),
      editing_(line.has_value()),
      fromPrompt_(line && line->fromPrompt),
      intraState_(vd::isIntraState(draft)),
      stock_(draft.stockItems),
      godowns_(draft.godowns) {
  // Unknown rates stay empty instead of showing 0.0, so a prompt line cannot be confirmed until
  // each head is typed.
  if (line && line->gstKnown) {
    cgst_ = rateField(line->cgstRate);
    sgst_ = rateField(line->sgstRate);
    igst_ = rateField(line->igstRate);
  }
  if (line) chosen_ = stockByGuid(stock_, line->stockItemGuid);
  godownGuid_ = line ? line->godownGuid : std::nullopt;
  // With a single godown there is nothing to choose, so it is preselected; a guid already on the
  // line wins, even one not in the list.
  if (!godownGuid_ && godowns_.size() == 1) godownGuid_ = godowns_.first().godownGuid;
  // A zero quantity or rate leaves its field empty, which lets choose() fill in a default.
  if (line && line->quantity > 0) qty_ = vd::qtyText(line->quantity);
  if (line && line->rate > 0) rate_ = QString::number(line->rate, 'f', 2);

  // The search keys are made once: a keystroke looks only at lower-case names and HSNs.
  std::vector<WizardPickItem> items;
  items.reserve(size_t(stock_.size()));
  for (const auto& s : stock_) {
    QString second = s.baseUnits;
    if (s.hsn) second += QStringLiteral("  ·  HSN ") + *s.hsn;
    second += QStringLiteral("  ·  GST ") + combinedRate(s);
    // Rows are added in stock_ order because choose() takes an index into stock_. The newline
    // keeps a search from matching across the end of the name and the start of the HSN.
    items.push_back({s.name, second, s.name + QLatin1Char('\n') + s.hsn.value_or(QString())});
  }
  list_ = new WizardPickList(title(), std::move(items), this);
}

QString WizardItemSheetState::combinedRate(const vd::StockRow& s) const {
  // Within a state the two halves are added, so 9 and 9 show as 18; otherwise the IGST rate stands
  // alone.
  return vd::rateText(intraState_ ? s.cgstRate + s.sgstRate : s.igstRate);
}

QString WizardItemSheetState::itemMeta() const {
  if (!chosen_) return {};
  QString out = chosen_->baseUnits.isEmpty() ? QStringLiteral("no unit") : chosen_->baseUnits;
  out += QStringLiteral("  ·  HSN ") + chosen_->hsn.value_or(QStringLiteral("—"));
  out += fromPrompt_ ? QStringLiteral("  ·  GST rates below") : QStringLiteral("  ·  GST ") + combinedRate(*chosen_);
  return out;
}

QString WizardItemSheetState::godownText() const {
  for (const auto& g : godowns_)
    if (godownGuid_ && g.godownGuid == *godownGuid_ && !godownGuid_->isEmpty()) return g.name;
  // godownMuted() compares against this exact text, so both literals must change together.
  return QStringLiteral("Select godown");
}

bool WizardItemSheetState::godownMuted() const { return godownText() == QStringLiteral("Select godown"); }

QStringList WizardItemSheetState::godownNames() const {
  QStringList out;
  for (const auto& g : godowns_) out.append(g.name);
  return out;
}

void WizardItemSheetState::setCgstText(const QString& t) {
  if (t == cgst_) return;
  cgst_ = t;
  emit changed();
}
void WizardItemSheetState::setSgstText(const QString& t) {
  if (t == sgst_) return;
  sgst_ = t;
  emit changed();
}
void WizardItemSheetState::setIgstText(const QString& t) {
  if (t == igst_) return;
  igst_ = t;
  emit changed();
}
void WizardItemSheetState::setQtyText(const QString& t) {
  // The filtered text is what gets compared and stored, so a keystroke the filter drops emits
  // nothing.
  const QString kept = vd::numericFilter(t);
  if (kept == qty_) return;
  qty_ = kept;
  emit changed();
}
void WizardItemSheetState::setRateText(const QString& t) {
  const QString kept = vd::numericFilter(t);
  if (kept == rate_) return;
  rate_ = kept;
  emit changed();
}

QString WizardItemSheetState::qtyLabel() const {
  if (chosen_ && !chosen_->baseUnits.isEmpty()) return QStringLiteral("Quantity (%1)").arg(chosen_->baseUnits);
  return QStringLiteral("Quantity");
}

QString WizardItemSheetState::lineAmount() const { return vd::money(vd::readNumber(qty_) * vd::readNumber(rate_)); }

void WizardItemSheetState::choose(int stockIndex) {
  if (stockIndex < 0 || stockIndex >= stock_.size()) return;
  chosen_ = stock_.at(stockIndex);
  // Every choice from the list is a change of item: a prompt line's rates are typed again.
  if (fromPrompt_) cgst_ = sgst_ = igst_ = QString();
  // Only empty fields get defaults, so typed values survive a change of item. An MRP rate of 120
  // is filled in as "120.00".
  if (rate_.isEmpty() && chosen_->mrpRate > 0) rate_ = QString::number(chosen_->mrpRate, 'f', 2);
  if (qty_.isEmpty()) qty_ = QStringLiteral("1");
  emit changed();
}

void WizardItemSheetState::change() {
  chosen_.reset();
  list_->setSearch(QString());
  emit changed();
}

void WizardItemSheetState::chooseGodown(int godownIndex) {
  if (godownIndex < 0 || godownIndex >= godowns_.size()) return;
  godownGuid_ = godowns_.at(godownIndex).godownGuid;
  emit changed();
}

bool WizardItemSheetState::validTax(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) && v >= 0;
}

QString WizardItemSheetState::rateField(double rate) {
  if (rate == std::floor(rate) && std::isfinite(rate)) return QString::number(rate, 'f', 1);
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads 0.3.
  return QString::number(rate, 'g', 15);
}

std::optional<QString> WizardItemSheetState::confirmProblem() const {
  // Rates come before the item, so a prompt line with empty rates gets this sentence even when no
  // item is chosen.
  if (fromPrompt_ && !(validTax(cgst_) && validTax(sgst_) && validTax(igst_)))
    return QStringLiteral("Enter each GST rate. Use 0 for a head that does not apply.");
  if (!chosen_) return QStringLiteral("Item is required.");
  bool godownKnown = false;
  for (const auto& g : godowns_)
    if (godownGuid_ && !godownGuid_->isEmpty() && g.godownGuid == *godownGuid_) godownKnown = true;
  // The guid must match a godown of this draft; one kept from the line but missing from the list
  // fails here.
  if (!godownKnown) return QStringLiteral("Godown is required.");
  if (!(vd::readNumber(qty_) > 0)) return QStringLiteral("Quantity is required.");
  if (!(vd::readNumber(rate_) > 0)) return QStringLiteral("Rate is required.");
  return std::nullopt;
}

bool WizardItemSheetState::confirm() {
  if (const auto problem = confirmProblem()) {
    MessageHelper::showError(parent(), *problem);
    return false;
  }
  return true;
}

vd::ItemLine WizardItemSheetState::savedLine(vd::ItemLine line) const {
  // Without a chosen item the line goes back untouched. Otherwise fields not assigned below keep
  // the values they came with.
  if (!chosen_) return line;
  line.stockItemGuid = chosen_->stockItemGuid;
  line.name = chosen_->name;
  line.unit = chosen_->baseUnits;
  line.hsn = chosen_->hsn;
  if (fromPrompt_) {
    // A text that does not parse becomes 0 here without notice; validTax() has to refuse it
    // beforehand.
    line.cgstRate = cgst_.trimmed().toDouble();
    line.sgstRate = sgst_.trimmed().toDouble();
    line.igstRate = igst_.trimmed().toDouble();
  } else {
    line.cgstRate = chosen_->cgstRate;
    line.sgstRate = chosen_->sgstRate;
    line.igstRate = chosen_->igstRate;
  }
  // Marks the rates as known so that reopening this line fills the three rate fields.
  line.gstKnown = true;
  line.godownGuid = godownGuid_;
  line.quantity = vd::readNumber(qty_);
  line.rate = vd::readNumber(rate_);
  return line;
}
