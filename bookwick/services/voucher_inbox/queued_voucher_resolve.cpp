/*
 * Turns a queued phone voucher, which names its masters by guid, into a sales payload that carries
 * Tally names. Each guid is looked up among the masters just made for this voucher or in the
 * company's fetched rows, and the helpers fill ledger lines, then stock lines, then details. A
 * lookup that fails throws a ResolveStop, which the resolve loop turns into a failed result or,
 * when the kept masters may be out of date, into one more try with newly fetched ones. Masters are
 * kept per company between calls.
 */
#include "core/errors.h"
#include "core/service_code_error.h"
#include "services/api/voucher_masters_api.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"

#include <cmath>

namespace voucher_inbox {

using namespace tally_writer;
using voucher_queue::QueueNewMaster;
using voucher_queue::VoucherQueuePayload;

// Raised inside a resolve to end it with a sentence; `missedGuid`: a master the kept masters lack. Outside
// the anonymous namespace: the coroutine's frame holds one.
struct ResolveStop {
  QString sentence;
  bool missedGuid = false;
};

namespace {

// Trims the text and turns whitespace-only text into none, so callers can use value_or for their
// defaults.
std::optional<QString> blank(const std::optional<QString>& t) {
  if (!t) return std::nullopt;
  const QString s = t->trimmed();
  if (s.isEmpty()) return std::nullopt;
  return s;
}

// Blank lines are dropped and each piece is trimmed: "A\n\n B \n" gives "A" and "B".
QStringList splitLines(const std::optional<QString>& t) {
  QStringList out;
  if (!t) return out;
  for (const QString& piece : t->split(QLatin1Char('\n'))) {
    const QString p = piece.trimmed();
    if (!p.isEmpty()) out << p;
  }
  return out;
}

// Cleans text that came from the masters. Control characters go first, because trimming does not
// remove them: 0x04 followed by " Not Applicable" becomes "Not Applicable" and then none. Tab,
// line feed and carriage return are kept inside the text. An empty list or object in text form
// also counts as no value.
std::optional<QString> sanitize(const std::optional<QString>& t) {
  if (!t) return std::nullopt;
  QString s;
  s.reserve(t->size());
  for (const QChar c : *t) {
    const char16_t u = c.unicode();
    const bool control = u <= 0x08 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
    if (!control) s.append(c);
  }
  s = s.trimmed();
  if (s.isEmpty() || s == QLatin1String("[]") || s == QLatin1String("{}") ||
      s.compare(QLatin1String("not applicable"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return s;
}

std::optional<QString> sanitizeJson(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return sanitize(json::textForm(*it));
}

// The key's value as text; none when the row lacks it.
std::optional<QString> keyText(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return json::textForm(*it);
}

// A name read as text (a name of another kind is a fault of the masters and is raised); none when empty.
std::optional<QString> nameOf(const Json& row) {
  const auto it = row.find("name");
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw FormatError(QStringLiteral("A master's name is not text."));
  const QString n = json::toQString(it->get<std::string>());
  if (n.isEmpty()) return std::nullopt;
  return n;
}

// Compares as text, so a key stored as a number can still match. Callers pass a guid that is set;
// with none, a row lacking the key would compare equal. Rows that are not objects are skipped, and
// the returned pointer lives only as long as `rows`.
const Json* rowByGuid(const Json& rows, const char* key, const std::optional<QString>& guid) {
  for (const Json& row : rows) {
    if (!row.is_object()) continue;
    if (keyText(row, key) == guid) return &row;
  }
  return nullptr;
}

std::optional<QString> nameByGuid(const Json& rows, const QString& guid, const char* key) {
  const Json* row = rowByGuid(rows, key, guid);
  return row ? nameOf(*row) : std::nullopt;
}

// Null has two meanings: the guid is not a ref to a new master, or it is one that is not in the
// map. A caller that must tell them apart asks refOf again, as the ledger lines do. The pointer is
// into `map`.
const QueueNewMaster* made(const QString& guid, const MadeMasters& map) {
  const auto ref = QueueNewMaster::refOf(guid);
  if (!ref) return nullptr;
  const auto it = map.constFind(*ref);
  return it == map.constEnd() ? nullptr : &*it;
}

struct LedgerInfo {
  QString name;
  std::optional<QString> gstin;
  bool billWise = false;
};

struct StockInfo {
  QString name;
  QString unit;
  std::optional<QString> hsn;
  bool batchwise = false;
  std::optional<QString> additionalUnits;
};

// A made master of the wrong kind gives none and does not fall through to the fetched rows.
std::optional<QString> ledgerName(const VoucherMasters& m, const QString& guid, const MadeMasters& map) {
  if (const QueueNewMaster* nm = made(guid, map)) return nm->isLedger() ? std::optional<QString>(nm->name) : std::nullopt;
  return nameByGuid(m.ledgers, guid, "ledger_guid");
}

std::optional<LedgerInfo> ledgerInfo(const VoucherMasters& m, const QString& guid, const MadeMasters& map) {
  if (const QueueNewMaster* nm = made(guid, map)) {
    if (!nm->isLedger()) return std::nullopt;
    return LedgerInfo{nm->name, nm->gstin, nm->billWise.value_or(false)};
  }
  const Json* row = rowByGuid(m.ledgers, "ledger_guid", guid);
  if (!row) return std::nullopt;
  const auto name = nameOf(*row);
  if (!name) return std::nullopt;
  bool billWise = false;
  // Only the integer 1 switches bill-wise on; an absent or null flag means off. A value of another
  // type, a JSON true included, is raised as a FormatError and not read as off.
  if (const auto it = row->find("is_billwise_on"); it != row->end() && !it->is_null()) {
    if (!it->is_number_integer()) throw FormatError(QStringLiteral("A ledger's bill-wise flag is not a number."));
    billWise = it->get<qint64>() == 1;
  }
  return LedgerInfo{*name, sanitizeJson(*row, "gstin"), billWise};
}

std::optional<StockInfo> stockInfo(const VoucherMasters& m, const QString& guid, const MadeMasters& map) {
  if (const QueueNewMaster* nm = made(guid, map)) {
    if (!nm->isStockItem()) return std::nullopt;
    // A stock item made for this voucher is never batch-wise and has no additional units. A
    // missing unit becomes an empty string, which the stock lines refuse later.
    return StockInfo{nm->name, nm->unit.value_or(QString()), nm->hsn, false, std::nullopt};
  }
  const Json* row = rowByGuid(m.stockItems, "stock_item_guid", guid);
  if (!row) return std::nullopt;
  const auto name = nameOf(*row);
  if (!name) return std::nullopt;
  // Read as text and lowercased, so 1 and "Yes" both count; an absent or null flag becomes "null"
  // and means not batch-wise.
  const QString batch = keyText(*row, "is_batchwise_on").value_or(QStringLiteral("null")).toLower();
  return StockInfo{*name, sanitizeJson(*row, "base_units").value_or(QString()), sanitizeJson(*row, "latest_hsn_code"),
                   batch == QLatin1String("1") || batch == QLatin1String("true") || batch == QLatin1String("yes"),
                   sanitizeJson(*row, "additional_units")};
}

// `miss` is for a guid that fresh masters might supply and permits one refetch; `stop` is for a
// fault that refetching would not mend. ResolveStop does not derive from std::exception, so a
// handler for that type does not catch it.
[[noreturn]] void miss(QString sentence) { throw ResolveStop{std::move(sentence), true}; }
[[noreturn]] void stop(QString sentence) { throw ResolveStop{std::move(sentence), false}; }

// Rounds to two decimals, halves away from zero: 3 at 10.333 gives 30.999, which becomes 31.00.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// The voucher's ledger lines by name, each with its bill and bank allocations.
void qvrLedgerEntries(const VoucherQueuePayload& p, const VoucherMasters& m, const MadeMasters& map, bool billWise,
                      SalesVoucherPayload& out) {
  for (const auto& e : p.entries) {
    LedgerEntry le;
    const QString missing = QStringLiteral("Ledger %1 not found.").arg(e.ledgerGuid);
    std::optional<QString> name;
    if (const QueueNewMaster* nm = made(e.ledgerGuid, map)) {
      // A ref to a stock item cannot serve as a ledger, and newer masters would not change that,
      // so this is a stop.
      if (!nm->isLedger()) stop(missing);
      name = nm->name;
    } else if (QueueNewMaster::refOf(e.ledgerGuid)) {
      stop(missing);  // a master this voucher asked for that was not made: no sync can supply it
    } else {
      name = nameByGuid(m.ledgers, e.ledgerGuid, "ledger_guid");
    }
    if (!name) miss(missing);
    le.ledgerName = *name;
    le.isParty = p.partyLedgerGuid && *p.partyLedgerGuid == e.ledgerGuid;
    // A bill-wise party with a party bill gets one allocation for the full line amount, in place
    // of the line's own allocations. Without a party bill the line's own are copied. A party that
    // is not bill-wise gets none, while other ledgers keep theirs whatever the party's setting.
    if (le.isParty && billWise && p.partyBill) {
      le.billAllocations.push_back(BillAllocation{p.partyBill->billName, p.partyBill->billType, e.amount,
                                                  p.partyBill->creditDays});
    } else if (!le.isParty || billWise) {
      for (const auto& b : e.billAllocations)
        le.billAllocations.push_back(BillAllocation{b.name, b.billType, b.amount, b.creditDays});
    }
    le.isDebit = e.isDebit;
    le.amount = e.amount;
    // Judged from the resolved Tally name, so `ledgerName` must be set before this.
    le.isGstTax = MobileVoucherInboxService::looksLikeGstTaxLedger(le.ledgerName);
    for (const auto& b : e.bankAllocations)
      le.bankAllocations.push_back(BankAllocation{blank(b.transactionType), blank(b.instrumentNumber),
                                                  blank(b.instrumentDate), blank(b.favouring), blank(b.transferMode),
                                                  b.amount});
    out.ledgerEntries.push_back(std::move(le));
  }
}

// The stock lines by name, each with its godown, batches and the item's unit from Tally.
void qvrInventoryItems(const VoucherQueuePayload& p, const VoucherMasters& m, const MadeMasters& map,
                       const std::optional<QString>& salesName, SalesVoucherPayload& out) {
  for (const auto& item : p.items) {
    // A stock item of either origin passes through here, so a made item without a unit is stopped
    // by the same test as a fetched one.
    const auto stock = stockInfo(m, item.stockItemGuid, map);
    if (!stock) miss(QStringLiteral("Stock item %1 not found. Re-sync masters.").arg(item.stockItemGuid));
    // Left out, the item's value would stay on the party's line with no stock to match it.
    if (stock->unit.isEmpty()) {
      if (!item.batchAllocations.empty() || item.alternateQty)
        stop(QStringLiteral("An item with batch quantities needs its Tally unit."));
      stop(QStringLiteral("An item of this voucher has no unit in Tally. Add it to the item, sync, then try again."));
    }
    InventoryItem inv;
    if (!item.godownGuid.isEmpty()) {
      const auto g = nameByGuid(m.godowns, item.godownGuid, "godown_guid");
      if (!g) miss(QStringLiteral("Godown %1 not found. Re-sync masters.").arg(item.godownGuid));
      inv.godownName = *g;
    } else {
      inv.godownName = QStringLiteral("Main Location");
    }
    // Unlike the line's own godown, a batch has no default: an empty or unknown godown guid ends
    // the resolve.
    for (const auto& b : item.batchAllocations) {
      const auto g = nameByGuid(m.godowns, b.godownGuid, "godown_guid");
      if (!g) miss(QStringLiteral("The batch godown is not in this company. Re-sync masters."));
      inv.batchAllocations.push_back(InventoryBatchAllocation{b.batchName, *g, b.qty, b.amount, b.alternateQty});
    }
    inv.stockItemName = stock->name;
    // Dereferenced without a test: `build` stops beforehand when there are items but no sales
    // ledger.
    inv.ledgerName = *salesName;
    inv.quantity = item.qty;
    inv.rate = item.rate;
    // The amount is worked out again from quantity and rate, not taken from the payload.
    inv.amount = round2(item.qty * item.rate);
    inv.unit = stock->unit;
    inv.hsn = stock->hsn;
    inv.alternateQty = item.alternateQty;
    inv.alternateUnit = stock->additionalUnits;
    inv.isBatchWise = stock->batchwise;
    // The check runs once quantity, amount and batches are all in place. Its FormatError becomes a
    // stop, so the user gets a sentence and the error does not leave the resolve.
    try {
      inv.validateBatchAllocations();
    } catch (const FormatError& e) {
      stop(e.userMessage());
    }
    out.items.push_back(std::move(inv));
  }
}

// The party, dispatch, e-way bill and e-invoice details as the voucher gives them.
void qvrVoucherDetails(const VoucherQueuePayload& p, SalesVoucherPayload& out) {
  if (p.party) {
    const auto& q = *p.party;
    PartyDetails d;
    d.buyerName = blank(q.buyerName);
    d.buyerAddress = splitLines(q.buyerAddress);
    d.buyerGstin = blank(q.buyerGstin);
    d.consigneeName = blank(q.consigneeName);
    d.consigneeAddress = splitLines(q.consigneeAddress);
    d.consigneeGstin = blank(q.consigneeGstin);
    // The party's state wins; the place of supply stands in when that is blank.
    d.consigneeState = blank(q.partyState) ? blank(q.partyState) : blank(q.placeOfSupply);
    d.consigneeCountry = blank(q.partyCountry).value_or(QStringLiteral("India"));
    d.countryOfResidence = d.consigneeCountry;
    d.placeOfSupply = blank(q.placeOfSupply);
    d.gstRegistrationType = blank(q.gstRegistrationType).value_or(QStringLiteral("Regular"));
    out.party = d;
  }
  // Must come before the e-way part, which takes its vehicle number from the dispatch details set
  // here.
  if (p.dispatch) {
    const auto& q = *p.dispatch;
    out.dispatch = DispatchDetails{blank(q.deliveryNoteNo),  blank(q.dispatchDocNo),    blank(q.dispatchedThrough),
                                   blank(q.destination),     blank(q.carrierName),      blank(q.billOfLadingNo),
                                   blank(q.billOfLadingDate), blank(q.motorVehicleNo), blank(q.lrNo),
                                   blank(q.lrDate)};
  }
  if (p.eway && p.eway->hasAny()) {
    const auto& q = *p.eway;
    EwayBillDetails w;
    w.consignorAddress = splitLines(q.consignorAddress);
    w.consigneeAddress = splitLines(q.consigneeAddress);
    w.billDate = blank(q.billDate);
    w.billNumber = blank(q.billNumber);
    w.documentType = blank(q.documentType).value_or(QStringLiteral("Tax Invoice"));
    w.subType = blank(q.subType).value_or(QStringLiteral("Supply"));
    w.consignorPlace = blank(q.consignorPlace);
    w.consignorPincode = blank(q.consignorPincode);
    w.consigneePlace = blank(q.consigneePlace);
    w.consigneePincode = blank(q.consigneePincode);
    w.shippedFromState = blank(q.shippedFromState);
    w.shippedToState = blank(q.shippedToState);
    w.transporterId = blank(q.transporterId);
    w.distance = blank(q.distance);
    w.vehicleNumber = out.dispatch ? out.dispatch->motorVehicleNo : std::nullopt;
    // Road transport, the regular vehicle type and the voucher date as transport date are filled
    // in only with a vehicle number; otherwise all three stay unset.
    if (w.vehicleNumber) {
      w.transportDocDate = p.date;
      w.transportMode = QStringLiteral("1 - Road");
      w.vehicleType = QStringLiteral("R - Regular");
    }
    out.eway = w;
  }
  if (p.eInvoice && p.eInvoice->hasAny()) {
    const auto& q = *p.eInvoice;
    out.eInvoice = EInvoiceDetails{q.irn, blank(q.ackNo), blank(q.ackDate), blank(q.ackDateTime), blank(q.qrCode)};
  }
}

// Builds the whole payload or throws: ResolveStop for a sentence to show, FormatError for masters
// of the wrong shape. The order of the lookups decides which sentence a voucher with several
// faults gives. The party comes before the ledger lines because its bill-wise flag decides their
// allocations.
SalesVoucherPayload build(const LocalInboxVoucher& row, const VoucherMasters& m, const MadeMasters& map) {
  const VoucherQueuePayload& p = row.payload;
  SalesVoucherPayload out;

  const auto companyName = keyText(m.company, "company_name");
  // keyText would turn a number into text, so the JSON type is tested separately.
  if (const auto it = m.company.find("company_name"); it != m.company.end() && !it->is_null() && !it->is_string())
    throw FormatError(QStringLiteral("The company's name is not text."));
  if (!companyName || companyName->isEmpty()) stop(QStringLiteral("Company name missing on server."));
  out.companyName = *companyName;

  const auto typeName = nameByGuid(m.voucherTypes, p.voucherTypeGuid, "voucher_type_guid");
  if (!typeName) miss(QStringLiteral("Voucher type %1 not found. Re-sync.").arg(p.voucherTypeGuid));
  out.voucherTypeName = *typeName;

  std::optional<LedgerInfo> party;
  const bool hasParty = p.partyLedgerGuid && !p.partyLedgerGuid->isEmpty();
  if (hasParty) {
    party = ledgerInfo(m, *p.partyLedgerGuid, map);
    if (!party) miss(QStringLiteral("Party ledger %1 not found.").arg(*p.partyLedgerGuid));
  }
  // Without a party this is false, and the lines of other ledgers still keep their own
  // allocations.
  const bool billWise = party && party->billWise;

  std::optional<QString> salesName;
  if (p.salesLedgerGuid && !p.salesLedgerGuid->isEmpty()) {
    salesName = ledgerName(m, *p.salesLedgerGuid, map);
    if (!salesName) miss(QStringLiteral("Sales/Purchase ledger %1 not found.").arg(*p.salesLedgerGuid));
  }

  qvrLedgerEntries(p, m, map, billWise, out);

  if (!p.items.empty() && !salesName) stop(QStringLiteral("Invoice has items but no sales/purchase ledger was selected."));
  qvrInventoryItems(p, m, map, salesName, out);

  qvrVoucherDetails(p, out);

  if (const auto it = m.company.find("state"); it != m.company.end() && !it->is_null() && !it->is_string())
    throw FormatError(QStringLiteral("The company's state is not text."));
  out.companyState = blank(keyText(m.company, "state"));
  // With an e-way part present, its GSTIN is used even when blank, and the company row is not
  // consulted.
  if (p.eway) {
    out.companyGstin = blank(p.eway->companyGstin);
  } else {
    // The first key with a non-null value ends the search, even if its text trims to nothing.
    for (const char* key : {"gsttin", "gstin", "company_gstin"})
      if (const auto t = keyText(m.company, key)) {
        out.companyGstin = blank(t);
        break;
      }
  }
  // The GSTIN on the ledger master comes first; the buyer's GSTIN in the voucher is used only when
  // the master has none or there is no party.
  out.partyGstin = party && party->gstin ? party->gstin : (p.party ? blank(p.party->buyerGstin) : std::nullopt);
  // A debit on the party's line makes the voucher outward, as in a sale where the customer owes
  // the amount. A credited party, or no party line, leaves it false.
  out.isOutward = false;
  for (const auto& le : out.ledgerEntries)
    if (le.isParty && le.isDebit) out.isOutward = true;

  out.date = p.date;
  out.voucherNumber = p.voucherNumber;
  out.narration = p.narration;
  out.reference = p.reference;
  out.referenceDate = blank(p.referenceDate);
  out.partyLedgerName = party ? party->name : QString();
  out.remoteId = row.remoteId;
  return out;
}

// Tested before `build`, so that an empty company reads as "not found" and not as a missing name.
bool companyMapEmpty(const VoucherMasters& m) { return !m.company.is_object() || m.company.empty(); }

}  // namespace

// True for failures that may pass by themselves: transport errors, timeouts and server statuses
// from 500, so 503 passes and 404 does not. A service code error with status 0 counts too; an HTTP
// status error with 0 does not.
bool isPassingFailure(const std::exception& e) {
  if (dynamic_cast<const TransportError*>(&e) || dynamic_cast<const TimeoutError*>(&e)) return true;
  if (const auto* h = dynamic_cast<const HttpStatusError*>(&e)) return h->status() >= 500;
  if (const auto* s = dynamic_cast<const ServiceCodeError*>(&e)) return s->statusCode() >= 500 || s->statusCode() == 0;
  return false;
}

// The bare names must match whole, while the input and output forms may sit inside a longer name.
// "Output CGST 9%" matches through "output cgst"; "CGST 9%" matches neither way.
bool MobileVoucherInboxService::looksLikeGstTaxLedger(const QString& ledgerName) {
  const QString n = ledgerName.trimmed().toLower();
  if (n == QLatin1String("igst") || n == QLatin1String("cgst") || n == QLatin1String("sgst")) return true;
  for (const char* part : {"input igst", "input cgst", "input sgst", "output igst", "output cgst", "output sgst"})
    if (n.contains(QLatin1String(part))) return true;
  return false;
}

// Only a successful fetch is kept: an exception leaves the coroutine before the insert, so the
// next call fetches again. The caller gets its own copy, which a later removal from the cache does
// not touch.
QCoro::Task<VoucherMasters> MobileVoucherInboxService::mastersFor(QString companyGuid) {
  if (const auto it = masters_.constFind(companyGuid); it != masters_.constEnd()) co_return *it;
  VoucherMasters m = co_await deps_.fetchMasters(companyGuid);
  masters_.insert(companyGuid, m);
  co_return m;
}

// The arguments are taken by value so that they live in the coroutine's frame across the fetch.
// Errors from `build` other than ResolveStop are not caught here and reach the caller.
QCoro::Task<ResolvedVoucher> MobileVoucherInboxService::resolve(LocalInboxVoucher row, MadeMasters made) {
  const QString notFound = QStringLiteral("Company %1 not found on server. Run a sync.").arg(row.companyGuid);
  // Must be read before mastersFor, which fills the cache and would make fetched masters look like
  // kept ones.
  bool fresh = !masters_.contains(row.companyGuid);
  for (int attempt = 0; attempt < 2; ++attempt) {
    VoucherMasters m;
    try {
      m = co_await mastersFor(row.companyGuid);
    } catch (const std::exception& e) {
      // A passing failure keeps its own text and is flagged with true; any other fetch error is
      // reported as the company not being found.
      if (isPassingFailure(e)) co_return ResolvedVoucher::failed(errorText(e), true);
      co_return ResolvedVoucher::failed(notFound);
    }
    if (companyMapEmpty(m)) co_return ResolvedVoucher::failed(notFound);
    try {
      co_return ResolvedVoucher::ok(build(row, m, made));
    } catch (const ResolveStop& s) {
      // With kept masters, a missed guid falls through to the removal below, and attempt 1 fetches
      // again. If it is missed there too, `fresh` is true and the sentence is returned. The
      // refetch waits for the next round because co_await is not allowed inside a handler.
      if (!s.missedGuid || fresh) co_return ResolvedVoucher::failed(s.sentence);
    }
    // The kept masters may predate a sync: look once more in fresh ones.
    masters_.remove(row.companyGuid);
    fresh = true;
  }
  co_return ResolvedVoucher::failed(notFound);  // not reached: the second attempt is always fresh
}

}  // namespace voucher_inbox
