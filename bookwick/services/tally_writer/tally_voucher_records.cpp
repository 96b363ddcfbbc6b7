/*
 * Checks that a stock line's batches add up to the line, decides whether e-way bill details hold
 * anything, and composes the narration sent to Tally. The batch check turns each figure into an
 * exact decimal through figure, sums the rows and compares the totals, throwing a FormatError with
 * a sentence for the user at the first failure. The remaining methods treat blank text as absent,
 * and narrationForTally joins the user's narration with the line from narrationLine.
 */
#include "services/tally_writer/tally_voucher_records.h"

#include "core/errors.h"
#include "core/json.h"
#include "utils/fixed_decimal.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <cmath>

namespace tally_writer {
namespace {

const QString kChooseBatches = QStringLiteral("Choose the item batch details before posting.");
const QString kCheckItem = QStringLiteral("Check the item and batch quantities.");
const QString kCheckFigure = QStringLiteral("Check the batch quantity or amount.");
const QString kCheckPrecision = QStringLiteral("Check the batch quantity or amount precision.");
const QString kChooseAlternateUnit = QStringLiteral("Choose the item alternate unit from its master.");
const QString kBatchName = QStringLiteral("Each batch needs its exact name and godown.");
const QString kAlternateOnEvery = QStringLiteral("Keep the alternate quantity on every batch.");
const QString kMustMatch = QStringLiteral("Batch quantities and amounts must match the item line.");

constexpr int kMostBatchRows = 200;
// Counted in characters and tested before a decimal is made, so an overlong text is never
// converted.
constexpr qsizetype kLongestFigure = 40;
constexpr qsizetype kLongestBatchName = 256;

[[noreturn]] void refuse(const QString& sentence) { throw FormatError(sentence); }

// Digits with an optional point and more digits: no sign, exponent, grouping or space.
bool plainFigure(const QString& text) {
  if (text.isEmpty() || text.size() > kLongestFigure) return false;
  qsizetype i = 0;
  const auto digits = [&] {
    const qsizetype start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    return i > start;
  };
  // Digits are required on both sides of a point: "12.50" passes, while ".5", "5." and "-1" do
  // not.
  if (!digits()) return false;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

LedgerMovementDecimal figure(const QString& text, int places, bool zeroAllowed) {
  if (!plainFigure(text)) refuse(kCheckFigure);
  const LedgerMovementDecimal d(text);
  static const LedgerMovementDecimal ceiling(QStringLiteral("1000000000000"));
  // Extra decimals are refused rather than rounded away: at two places 1.25 passes and 1.255 does
  // not. The ceiling itself is still allowed.
  if (d.rounded(places) != d || d > ceiling || (!zeroAllowed && d.isZero())) refuse(kCheckPrecision);
  return d;
}

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() <= 0x1F || c.unicode() == 0x7F) return true;
  return false;
}

}  // namespace

void InventoryItem::validateBatchAllocations() const {
  if (batchAllocations.empty()) {
    // Having no batches is fine only for an item that is not batch-wise and carries no alternate
    // quantity.
    if (!isBatchWise && !alternateQty) return;
    refuse(kChooseBatches);
  }
  if (batchAllocations.size() > kMostBatchRows) refuse(kCheckItem);
  // NaN would slip through the comparisons, since each of them is false for it, so finiteness is
  // tested first.
  if (!std::isfinite(quantity) || !std::isfinite(amount) || quantity <= 0 || amount < 0 || unit.trimmed().isEmpty())
    refuse(kCheckItem);

  const LedgerMovementDecimal lineQuantity = figure(json::doubleText(quantity), 3, false);
  // Fixing the amount to two decimals removes binary noise, so a sum such as 0.1 + 0.2 is compared
  // as 0.30.
  const LedgerMovementDecimal lineAmount = figure(fixed_decimal::text(amount, 2), 2, true);
  std::optional<LedgerMovementDecimal> lineAlternate;
  if (alternateQty) {
    lineAlternate = figure(*alternateQty, 3, true);
    if (!alternateUnit || alternateUnit->trimmed().isEmpty()) refuse(kChooseAlternateUnit);
  }

  LedgerMovementDecimal quantitySum = LedgerMovementDecimal::zero();
  LedgerMovementDecimal amountSum = LedgerMovementDecimal::zero();
  LedgerMovementDecimal alternateSum = LedgerMovementDecimal::zero();
  for (const InventoryBatchAllocation& row : batchAllocations) {
    if (row.batchName.trimmed().isEmpty() || row.batchName.size() > kLongestBatchName ||
        hasControlCharacter(row.batchName) || row.godownName.trimmed().isEmpty())
      refuse(kBatchName);
    // A batch must have a quantity above zero, but its amount may be zero, as on a free line.
    quantitySum = quantitySum + figure(row.quantity, 3, false);
    amountSum = amountSum + figure(row.amount, 2, true);
    // All rows or none, in step with the line. Otherwise a row's alternate quantity on a line
    // without one would be summed and never compared.
    if (row.alternateQty.has_value() != alternateQty.has_value()) refuse(kAlternateOnEvery);
    if (row.alternateQty) alternateSum = alternateSum + figure(*row.alternateQty, 3, true);
  }
  // There is no tolerance: rows of 6 and 4 match a line of 10, but three rows of 3.333 make 9.999
  // and are refused.
  if (quantitySum != lineQuantity || amountSum != lineAmount || (lineAlternate && alternateSum != *lineAlternate))
    refuse(kMustMatch);
}

bool EwayBillDetails::hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

bool EwayBillDetails::hasTransportDetails() const {
  for (const auto* t : {&transporterId, &transportDocDate, &transportMode, &vehicleNumber, &vehicleType, &distance})
    if (hasText(*t)) return true;
  return false;
}

bool EwayBillDetails::hasAny() const {
  // Each address line is tested by itself, so a list holding only blank lines counts as no
  // address.
  for (const QStringList* lines : {&consignorAddress, &consigneeAddress})
    for (const QString& line : *lines)
      if (!line.trimmed().isEmpty()) return true;
  for (const auto* t : {&billDate, &documentType, &consigneePincode, &billNumber, &subType, &consignorPlace,
                        &consignorPincode, &consigneePlace, &shippedFromState, &shippedToState})
    if (hasText(*t)) return true;
  return hasTransportDetails();
}

std::optional<QString> EInvoiceDetails::narrationLine() const {
  const QString trimmedIrn = irn.trimmed();
  // Without an IRN there is no line, even when an acknowledgement number or date is present.
  if (trimmedIrn.isEmpty()) return std::nullopt;
  QString line = QStringLiteral("IRN ") + trimmedIrn;
  const QString no = ackNo.value_or(QString()).trimmed();
  if (!no.isEmpty()) line += QStringLiteral(", Ack ") + no;
  const QString date = ackDate.value_or(QString()).trimmed();
  // Only the length is checked before yyyyMMdd is sliced into dd-MM-yyyy; a date of another length
  // is left out and the rest of the line stays.
  if (date.size() == 8)
    line += QStringLiteral(" dated ") + date.mid(6, 2) + u'-' + date.mid(4, 2) + u'-' + date.left(4);
  return line + u'.';
}

std::optional<QString> SalesVoucherPayload::narrationForTally() const {
  const std::optional<QString> trimmed = narration ? std::optional<QString>(narration->trimmed()) : std::nullopt;
  const std::optional<QString> irnLine = eInvoice ? eInvoice->narrationLine() : std::nullopt;
  // Without an IRN line, an absent narration stays absent and a blank one becomes an empty text.
  if (!irnLine) return trimmed;
  // A blank narration falls through, so the IRN line then stands alone without a leading space.
  if (trimmed && !trimmed->isEmpty()) return *trimmed + u' ' + *irnLine;
  return irnLine;
}

}  // namespace tally_writer
