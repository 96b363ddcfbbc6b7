/*
 * Converts a voucher between its C++ records and the JSON text kept in the queue, in both
 * directions. Each record has a toJson and a fromJson that must agree on their keys, and the pair
 * in VoucherQueuePayload reaches the nested ones through listJson, records and block. Blocks made
 * of optional texts share one key table between writer and reader. Optional values are left out
 * when unset, and reading them treats absent and null alike. Required values go through check(),
 * while credit days and a few identifying texts are read leniently.
 */
#include "services/voucher_queue/voucher_queue_payload.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace voucher_queue {
namespace {

// One shared checker, built on first use, so complaints from it carry the same opening words.
const json::ReplyCheck& check() {
  static const json::ReplyCheck c(QStringLiteral("The queued voucher could not be read"));
  return c;
}

QString requiredText(const Json& obj, const char* key) { return check().text(obj, key); }

std::optional<QString> optionalText(const Json& obj, const char* key) {
  const Json* v = check().optionalText(obj, key);
  if (!v) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}

// Whatever the key holds, as text; "" when absent or null.
QString tolerantText(const Json& obj, const char* key) {
  const Json* v = json::find(obj, key);
  return v && !v->is_null() ? json::textForm(*v) : QString();
}

double number(const Json& obj, const char* key) { return check().number(obj, key); }

// Only absent and null take the fallback; another value goes to the checker, so a wrong type is
// not quietly read as the default.
bool booleanOr(const Json& obj, const char* key, bool fallback) {
  const Json* v = json::find(obj, key);
  if (!v || v->is_null()) return fallback;
  return check().boolean(obj, key);
}

// A list of records: absent or null gives none unless required; every element must be a map.
template <class R>
std::vector<R> records(const Json& obj, const char* key, bool required) {
  const Json* list = required ? &check().list(obj, key) : check().optionalList(obj, key);
  std::vector<R> out;
  if (!list) return out;
  // All elements are checked before the first is converted, so R::fromJson can rely on being given
  // a map.
  check().maps(*list, key);
  out.reserve(list->size());
  for (const Json& e : *list) out.push_back(R::fromJson(e));
  return out;
}

template <class R>
std::optional<R> block(const Json& obj, const char* key) {
  const Json* v = check().optionalMap(obj, key);
  // An absent block stays nullopt rather than becoming a record of empty members, so writing it
  // again leaves the key out.
  if (!v) return std::nullopt;
  return R::fromJson(*v);
}

void put(Json& obj, const char* key, const QString& text) { obj[key] = json::toStd(text); }
// A set but empty text is still written as "", which keeps it distinct from an unset one after a
// round trip.
void putIfSet(Json& obj, const char* key, const std::optional<QString>& text) {
  if (text) put(obj, key, *text);
}

template <class R>
Json listJson(const std::vector<R>& list) {
  Json out = Json::array();
  for (const R& r : list) out.push_back(r.toJson());
  return out;
}

// Blocks that are only optional texts are described once, as a table of keys and members.
template <class R>
using TextField = std::pair<const char*, std::optional<QString> R::*>;

// Each table pairs a key with a pointer to member, so r.*member is the field that key fills. The
// same table drives writeTexts, so a field added to it is both read and written; the size in the
// array type must be raised with it.
template <class R, std::size_t N>
void readTexts(const Json& obj, R& r, const std::array<TextField<R>, N>& fields) {
  for (const auto& [key, member] : fields) r.*member = optionalText(obj, key);
}

template <class R, std::size_t N>
void writeTexts(Json& obj, const R& r, const std::array<TextField<R>, N>& fields) {
  for (const auto& [key, member] : fields) putIfSet(obj, key, r.*member);
}

// Texts only: the numeric amount cannot go in this table and is handled by hand in toJson and
// fromJson.
const std::array<TextField<QueueBankAllocation>, 5> kBankFields{{
    {"transaction_type", &QueueBankAllocation::transactionType},
    {"instrument_number", &QueueBankAllocation::instrumentNumber},
    {"instrument_date", &QueueBankAllocation::instrumentDate},
    {"favouring", &QueueBankAllocation::favouring},
    {"transfer_mode", &QueueBankAllocation::transferMode},
}};

const std::array<TextField<QueueTaxLedgers>, 4> kTaxFields{{
    {"cgst_ledger_guid", &QueueTaxLedgers::cgstLedgerGuid},
    {"sgst_ledger_guid", &QueueTaxLedgers::sgstLedgerGuid},
    {"igst_ledger_guid", &QueueTaxLedgers::igstLedgerGuid},
    {"round_off_ledger_guid", &QueueTaxLedgers::roundOffLedgerGuid},
}};

const std::array<TextField<QueueDispatch>, 10> kDispatchFields{{
    {"delivery_note_no", &QueueDispatch::deliveryNoteNo},
    {"dispatch_doc_no", &QueueDispatch::dispatchDocNo},
    {"dispatched_through", &QueueDispatch::dispatchedThrough},
    {"destination", &QueueDispatch::destination},
    {"carrier_name", &QueueDispatch::carrierName},
    {"bill_of_lading_no", &QueueDispatch::billOfLadingNo},
    {"bill_of_lading_date", &QueueDispatch::billOfLadingDate},
    {"motor_vehicle_no", &QueueDispatch::motorVehicleNo},
    {"lr_no", &QueueDispatch::lrNo},
    {"lr_date", &QueueDispatch::lrDate},
}};

const std::array<TextField<QueueEway>, 15> kEwayFields{{
    {"document_type", &QueueEway::documentType},
    {"sub_type", &QueueEway::subType},
    {"company_gstin", &QueueEway::companyGstin},
    {"consignor_address", &QueueEway::consignorAddress},
    {"consignor_place", &QueueEway::consignorPlace},
    {"consignor_pincode", &QueueEway::consignorPincode},
    {"shipped_from_state", &QueueEway::shippedFromState},
    {"consignee_address", &QueueEway::consigneeAddress},
    {"consignee_place", &QueueEway::consigneePlace},
    {"consignee_pincode", &QueueEway::consigneePincode},
    {"shipped_to_state", &QueueEway::shippedToState},
    {"transporter_id", &QueueEway::transporterId},
    {"distance", &QueueEway::distance},
    {"bill_number", &QueueEway::billNumber},
    {"bill_date", &QueueEway::billDate},
}};

// irn is not listed because it is a plain text read with tolerantText, not an optional one.
const std::array<TextField<QueueEInvoice>, 4> kEInvoiceFields{{
    {"ack_no", &QueueEInvoice::ackNo},
    {"ack_date", &QueueEInvoice::ackDate},
    {"ack_date_time", &QueueEInvoice::ackDateTime},
    {"qr_code", &QueueEInvoice::qrCode},
}};

const std::array<TextField<QueueParty>, 10> kPartyFields{{
    {"buyer_name", &QueueParty::buyerName},
    {"buyer_address", &QueueParty::buyerAddress},
    {"buyer_gstin", &QueueParty::buyerGstin},
    {"consignee_name", &QueueParty::consigneeName},
    {"consignee_address", &QueueParty::consigneeAddress},
    {"consignee_gstin", &QueueParty::consigneeGstin},
    {"place_of_supply", &QueueParty::placeOfSupply},
    {"gst_registration_type", &QueueParty::gstRegistrationType},
    {"party_country", &QueueParty::partyCountry},
    {"party_state", &QueueParty::partyState},
}};

// The payload's other texts, voucher_type_guid, date and sales_ledger_guid, are handled
// separately; the first two are required.
const std::array<TextField<VoucherQueuePayload>, 7> kHeadFields{{
    {"effective_date", &VoucherQueuePayload::effectiveDate},
    {"voucher_number", &VoucherQueuePayload::voucherNumber},
    {"narration", &VoucherQueuePayload::narration},
    {"reference", &VoucherQueuePayload::reference},
    {"reference_date", &VoucherQueuePayload::referenceDate},
    {"party_ledger_guid", &VoucherQueuePayload::partyLedgerGuid},
    {"place_of_supply", &VoucherQueuePayload::placeOfSupply},
}};

// A batch figure: a text as it is, a number in its shortest text form (5, 5.0, 2.5).
std::optional<QString> figureText(const Json& v) {
  if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
  if (v.is_number()) return json::textForm(v);
  return std::nullopt;
}

}  // namespace

// Accepts a whole, non-negative count given as a number or as text: 30, 30.0, "30" and " 30 " all
// give 30, while 2.5, -1 and true give none. A bad value is not an error here; the caller just
// gets no count.
std::optional<qint64> queueWholeDays(const Json& value) {
  double d = 0;
  if (value.is_number()) {
    // Integers return from this branch without passing through double, which cannot hold every
    // whole number above 2^53 exactly.
    if (value.is_number_integer()) {
      // The JSON library also reports unsigned values as integers, so they are told apart here:
      // reading one above the qint64 maximum as signed would wrap to a negative number.
      if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
      }
      const auto i = value.get<std::int64_t>();
      return i < 0 ? std::nullopt : std::optional<qint64>(i);
    }
    d = value.get<double>();
  } else if (value.is_string()) {
    const QString t = json::toQString(value.get_ref<const std::string&>()).trimmed();
    bool ok = false;
    d = t.toDouble(&ok);
    if (!ok) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d) || d < 0 || d != std::floor(d)) return std::nullopt;
  // This is 2^63, one more than the largest qint64. Casting a double that large would be undefined
  // behaviour, so the bound has to be checked before the cast.
  if (d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<qint64>(d);
}

// An unreadable count is treated like an absent one, so bad credit days do not refuse the voucher.
static std::optional<qint64> creditDaysOf(const Json& obj) {
  const Json* v = json::find(obj, "credit_days");
  return v ? queueWholeDays(*v) : std::nullopt;
}

// ---- bill and bank allocations, entries

Json QueueBillAllocation::toJson() const {
  Json o = Json::object();
  put(o, "name", name);
  put(o, "bill_type", billType);
  o["amount"] = amount;
  // Tests whether a value is present, not whether it is nonzero, so 0 days is written.
  if (creditDays) o["credit_days"] = *creditDays;
  return o;
}

QueueBillAllocation QueueBillAllocation::fromJson(const Json& obj) {
  QueueBillAllocation r;
  r.name = requiredText(obj, "name");
  r.billType = requiredText(obj, "bill_type");
  r.amount = number(obj, "amount");
  r.creditDays = creditDaysOf(obj);
  return r;
}

Json QueueBankAllocation::toJson() const {
  Json o = Json::object();
  writeTexts(o, *this, kBankFields);
  o["amount"] = amount;
  return o;
}

QueueBankAllocation QueueBankAllocation::fromJson(const Json& obj) {
  QueueBankAllocation r;
  readTexts(obj, r, kBankFields);
  r.amount = number(obj, "amount");
  return r;
}

Json QueueEntry::toJson() const {
  Json o = Json::object();
  put(o, "ledger_guid", ledgerGuid);
  o["is_debit"] = isDebit;
  o["amount"] = amount;
  // bill_allocations is written even when empty, bank_allocations only when it has elements. The
  // reader takes an absent list as empty, so both come back the same.
  o["bill_allocations"] = listJson(billAllocations);
  if (!bankAllocations.empty()) o["bank_allocations"] = listJson(bankAllocations);
  return o;
}

QueueEntry QueueEntry::fromJson(const Json& obj) {
  QueueEntry r;
  r.ledgerGuid = requiredText(obj, "ledger_guid");
  r.isDebit = check().boolean(obj, "is_debit");
  r.amount = number(obj, "amount");
  r.billAllocations = records<QueueBillAllocation>(obj, "bill_allocations", false);
  r.bankAllocations = records<QueueBankAllocation>(obj, "bank_allocations", false);
  return r;
}

// ---- items and batches

Json QueueBatchAllocation::toJson() const {
  Json o = Json::object();
  put(o, "batch_name", batchName);
  put(o, "godown_guid", godownGuid);
  // Quantity and amount are texts here, unlike QueueItem's numbers, so a figure goes out just as
  // it is held.
  put(o, "qty", qty);
  put(o, "amount", amount);
  putIfSet(o, "alternate_qty", alternateQty);
  return o;
}

QueueBatchAllocation QueueBatchAllocation::fromJson(const Json& obj) {
  // A batch is read strictly: an unknown key, a missing name or godown, or an unreadable figure
  // throws FormatError. Nothing on the way up catches it, so one bad batch refuses the whole
  // payload.
  if (!obj.is_object()) throw FormatError(QStringLiteral("Each batch needs its name and godown."));
  // A new batch field must be added to this list of keys as well as to toJson, or batches carrying
  // it cannot be read back.
  for (const auto& [key, value] : obj.items()) {
    (void)value;
    if (key != "batch_name" && key != "godown_guid" && key != "qty" && key != "amount" && key != "alternate_qty")
      throw FormatError(QStringLiteral("This batch contains an unsupported field."));
  }
  const Json* name = json::find(obj, "batch_name");
  const Json* godown = json::find(obj, "godown_guid");
  if (!name || !name->is_string() || !godown || !godown->is_string())
    throw FormatError(QStringLiteral("Each batch needs its name and godown."));
  const Json* qty = json::find(obj, "qty");
  const auto qtyText = qty ? figureText(*qty) : std::nullopt;
  if (!qtyText) throw FormatError(QStringLiteral("Check the batch qty."));
  const Json* amount = json::find(obj, "amount");
  const auto amountText = amount ? figureText(*amount) : std::nullopt;
  if (!amountText) throw FormatError(QStringLiteral("Check the batch amount."));
  QueueBatchAllocation r;
  // Absent or null is accepted, but a value that is there must be text or a number; it is not
  // dropped silently.
  if (const Json* alt = json::find(obj, "alternate_qty"); alt && !alt->is_null()) {
    r.alternateQty = figureText(*alt);
    if (!r.alternateQty) throw FormatError(QStringLiteral("Check the batch alternate_qty."));
  }
  r.batchName = json::toQString(name->get_ref<const std::string&>());
  r.godownGuid = json::toQString(godown->get_ref<const std::string&>());
  r.qty = *qtyText;
  r.amount = *amountText;
  return r;
}

Json QueueItem::toJson() const {
  Json o = Json::object();
  put(o, "stock_item_guid", stockItemGuid);
  put(o, "godown_guid", godownGuid);
  o["qty"] = qty;
  o["rate"] = rate;
  putIfSet(o, "alternate_qty", alternateQty);
  if (!batchAllocations.empty()) o["batch_allocations"] = listJson(batchAllocations);
  return o;
}

QueueItem QueueItem::fromJson(const Json& obj) {
  QueueItem r;
  r.stockItemGuid = requiredText(obj, "stock_item_guid");
  // An absent godown and an empty one are the same to the reader; toJson writes the key in either
  // case.
  r.godownGuid = optionalText(obj, "godown_guid").value_or(QString());
  r.qty = number(obj, "qty");
  r.rate = number(obj, "rate");
  // Other JSON types are also turned into text here, unlike in the batch reader, which accepts
  // only text and numbers.
  if (const Json* alt = json::find(obj, "alternate_qty"); alt && !alt->is_null()) r.alternateQty = json::textForm(*alt);
  r.batchAllocations = records<QueueBatchAllocation>(obj, "batch_allocations", false);
  return r;
}

// ---- charges and detail blocks

Json QueueCharge::toJson() const {
  Json o = Json::object();
  put(o, "ledger_guid", ledgerGuid);
  o["amount"] = amount;
  // Written in both states, since an absent flag reads as true and a false would be lost.
  o["include_in_taxable"] = includeInTaxable;
  return o;
}

QueueCharge QueueCharge::fromJson(const Json& obj) {
  QueueCharge r;
  r.ledgerGuid = requiredText(obj, "ledger_guid");
  r.amount = number(obj, "amount");
  r.includeInTaxable = booleanOr(obj, "include_in_taxable", true);
  return r;
}

Json QueueTaxLedgers::toJson() const {
  Json o = Json::object();
  writeTexts(o, *this, kTaxFields);
  return o;
}
QueueTaxLedgers QueueTaxLedgers::fromJson(const Json& obj) {
  QueueTaxLedgers r;
  readTexts(obj, r, kTaxFields);
  return r;
}

Json QueueDispatch::toJson() const {
  Json o = Json::object();
  writeTexts(o, *this, kDispatchFields);
  return o;
}
QueueDispatch QueueDispatch::fromJson(const Json& obj) {
  QueueDispatch r;
  readTexts(obj, r, kDispatchFields);
  return r;
}

bool QueueEway::hasAny() const {
  // A field counts once it holds a value, even an empty text. Walking the table means a field
  // added there is covered too.
  for (const auto& [key, member] : kEwayFields) {
    (void)key;
    if (this->*member) return true;
  }
  return false;
}
Json QueueEway::toJson() const {
  Json o = Json::object();
  writeTexts(o, *this, kEwayFields);
  return o;
}
QueueEway QueueEway::fromJson(const Json& obj) {
  QueueEway r;
  readTexts(obj, r, kEwayFields);
  return r;
}

// Only a non-blank irn counts; ackNo, ackDate and the other optional texts do not make this true
// by themselves.
bool QueueEInvoice::hasAny() const { return !irn.trimmed().isEmpty(); }
Json QueueEInvoice::toJson() const {
  Json o = Json::object();
  put(o, "irn", irn);
  writeTexts(o, *this, kEInvoiceFields);
  return o;
}
QueueEInvoice QueueEInvoice::fromJson(const Json& obj) {
  QueueEInvoice r;
  // A missing value becomes empty instead of failing the voucher, and hasAny() then reports false.
  r.irn = tolerantText(obj, "irn");
  readTexts(obj, r, kEInvoiceFields);
  return r;
}

Json QueueParty::toJson() const {
  Json o = Json::object();
  writeTexts(o, *this, kPartyFields);
  // Written in both states for the same reason as include_in_taxable: an absent flag reads as
  // true.
  o["ship_same_as_bill"] = shipSameAsBill;
  return o;
}
QueueParty QueueParty::fromJson(const Json& obj) {
  QueueParty r;
  readTexts(obj, r, kPartyFields);
  r.shipSameAsBill = booleanOr(obj, "ship_same_as_bill", true);
  return r;
}

Json QueuePartyBill::toJson() const {
  Json o = Json::object();
  put(o, "bill_type", billType);
  put(o, "bill_name", billName);
  if (creditDays) o["credit_days"] = *creditDays;
  return o;
}
QueuePartyBill QueuePartyBill::fromJson(const Json& obj) {
  QueuePartyBill r;
  r.billType = requiredText(obj, "bill_type");
  r.billName = requiredText(obj, "bill_name");
  r.creditDays = creditDaysOf(obj);
  return r;
}

// ---- new masters

std::optional<QString> QueueNewMaster::refOf(const QString& guid) {
  static const QString prefix = QStringLiteral("new:");
  // The prefix must match exactly, case included; an ordinary GUID gives none.
  if (!guid.startsWith(prefix)) return std::nullopt;
  // "new:12" gives "12", and "new:" alone gives an empty ref, not none.
  return guid.mid(prefix.size());
}

Json QueueNewMaster::toJson() const {
  Json o = Json::object();
  put(o, "ref", ref);
  put(o, "kind", kind);
  put(o, "name", name);
  putIfSet(o, "parent", parent);
  putIfSet(o, "gstin", gstin);
  putIfSet(o, "pan", pan);
  putIfSet(o, "state", state);
  putIfSet(o, "unit", unit);
  // The flag is written only for a stock item; for another kind a true isService is not carried
  // over and reads back as false.
  if (isStockItem()) o["is_service"] = isService;
  putIfSet(o, "hsn", hsn);
  if (gstRate) o["gst_rate"] = *gstRate;
  putIfSet(o, "applicable_from", applicableFrom);
  if (billWise) o["bill_wise"] = *billWise;
  return o;
}

QueueNewMaster QueueNewMaster::fromJson(const Json& obj) {
  QueueNewMaster r;
  // These three are read leniently, so a master lacking one still loads with that member empty;
  // code that uses the list must allow for it.
  r.ref = tolerantText(obj, "ref");
  r.kind = tolerantText(obj, "kind");
  r.name = tolerantText(obj, "name");
  r.parent = optionalText(obj, "parent");
  r.gstin = optionalText(obj, "gstin");
  r.pan = optionalText(obj, "pan");
  r.state = optionalText(obj, "state");
  r.unit = optionalText(obj, "unit");
  r.isService = booleanOr(obj, "is_service", false);
  r.hsn = optionalText(obj, "hsn");
  if (const Json* v = json::find(obj, "gst_rate"); v && !v->is_null()) r.gstRate = number(obj, "gst_rate");
  r.applicableFrom = optionalText(obj, "applicable_from");
  if (const Json* v = json::find(obj, "bill_wise"); v && !v->is_null()) r.billWise = check().boolean(obj, "bill_wise");
  return r;
}

// ---- the payload

Json VoucherQueuePayload::toJson() const {
  Json o = Json::object();
  put(o, "voucher_type_guid", voucherTypeGuid);
  put(o, "date", date);
  writeTexts(o, *this, kHeadFields);
  // Written even when empty, because fromJson requires the key.
  o["entries"] = listJson(entries);
  putIfSet(o, "sales_ledger_guid", salesLedgerGuid);
  if (!items.empty()) o["items"] = listJson(items);
  if (!charges.empty()) o["charges"] = listJson(charges);
  // A block that is present is written even if its fields are all unset; hasAny() is not consulted
  // here.
  if (taxLedgers) o["tax_ledgers"] = taxLedgers->toJson();
  if (dispatch) o["dispatch"] = dispatch->toJson();
  if (eway) o["eway"] = eway->toJson();
  if (eInvoice) o["e_invoice"] = eInvoice->toJson();
  if (party) o["party"] = party->toJson();
  if (partyBill) o["party_bill"] = partyBill->toJson();
  o["apply_round_off"] = applyRoundOff;
  if (!newMasters.empty()) o["new_masters"] = listJson(newMasters);
  return o;
}

VoucherQueuePayload VoucherQueuePayload::fromJson(const Json& obj) {
  // Checked first, so that a text such as [] is refused with a clear message before any key is
  // looked up.
  if (!obj.is_object()) check().fail(QStringLiteral("the voucher must be a map"));
  VoucherQueuePayload r;
  r.voucherTypeGuid = requiredText(obj, "voucher_type_guid");
  r.date = requiredText(obj, "date");
  readTexts(obj, r, kHeadFields);
  // The one list that must be present; the others may be absent and then read as empty.
  r.entries = records<QueueEntry>(obj, "entries", true);
  r.salesLedgerGuid = optionalText(obj, "sales_ledger_guid");
  r.items = records<QueueItem>(obj, "items", false);
  r.charges = records<QueueCharge>(obj, "charges", false);
  r.taxLedgers = block<QueueTaxLedgers>(obj, "tax_ledgers");
  r.dispatch = block<QueueDispatch>(obj, "dispatch");
  r.eway = block<QueueEway>(obj, "eway");
  r.eInvoice = block<QueueEInvoice>(obj, "e_invoice");
  r.party = block<QueueParty>(obj, "party");
  r.partyBill = block<QueuePartyBill>(obj, "party_bill");
  r.applyRoundOff = booleanOr(obj, "apply_round_off", true);
  // Only this list passes over elements that are not maps; every other list refuses them.
  if (const Json* list = check().optionalList(obj, "new_masters")) {
    for (const Json& e : *list)
      if (e.is_object()) r.newMasters.push_back(QueueNewMaster::fromJson(e));
  }
  return r;
}

QByteArray VoucherQueuePayload::toJsonText() const { return json::dump(toJson()); }

VoucherQueuePayload VoucherQueuePayload::fromJsonText(QByteArrayView text) {
  // Malformed JSON is refused while parsing, and well-formed JSON of the wrong shape by fromJson;
  // either way no partly read payload is returned.
  return fromJson(json::parse(text, QStringLiteral("The queued voucher could not be read.")));
}

}  // namespace voucher_queue
