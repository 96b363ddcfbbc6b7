/*
 * Reads one bill for a company, voucher and period, and turns the JSON reply into the cards and
 * list models the page shows. open() converts the page's values and setInputs() decides whether a
 * new read is needed; fetch() reads and checks the reply, and acceptOwnedReply() stores it.
 * rebuild() then derives the whole display from reply_, so the cards hold nothing that cannot be
 * made again. Taps start further reads or call the hooks in services_. The item limit is kept
 * between reads, so a retry asks for the same amount of items as the read before it.
 */
#include "final/sales_bill/sales_bill_snapshot_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const QString kTwoSpaces = QStringLiteral("  ");
// One text for a failed read, an "error" reply and inputs that name no bill, so the reader sees
// the same message whichever way loading fell through.
const QString kCouldNotLoad = QStringLiteral("This bill could not be loaded.");

// ---- lenient readers: a wrong kind reads as nothing ------------------------------------------------------

const Json& emptyObject() {
  // Static because mapAt() and rowsAt() hand out references and pointers to it that outlive the
  // call.
  static const Json e = Json::object();
  return e;
}
using json::member;
// Never gives anything but an object, so lookups can be nested without checks: a missing
// "sections" makes each deeper step read as empty. The reference points into obj, which must stay
// alive while it is used.
const Json& mapAt(const Json& obj, const char* key) {
  const Json& v = member(obj, key);
  return v.is_object() ? v : emptyObject();
}
std::vector<const Json*> rowsAt(const Json& obj, const char* key) {
  std::vector<const Json*> out;
  const Json& v = member(obj, key);
  if (!v.is_array()) return out;
  // An element that is not an object becomes an empty one instead of being skipped, so the result
  // has as many entries as the array. The pointers are valid only while the reply lives.
  for (const Json& e : v) out.push_back(e.is_object() ? &e : &emptyObject());
  return out;
}
// Text made only of spaces counts as absent, so it leaves no label standing without a value.
bool present(const Json& v) { return !v.is_null() && !json::valueText(v).trimmed().isEmpty(); }
std::optional<double> salesBillNumberAt(const Json& obj, const char* key) { return json::asNumber(member(obj, key)); }

QString detailLine(const QString& label, const QString& value) { return label + kTwoSpaces + value; }

struct Labelled {
  const char* key;
  const char* label;
};

// Detail lines of the keys that hold a present value, in the order given.
QStringList detailLines(const Json& row, std::initializer_list<Labelled> keys) {
  // Each value is formatted by its key, so the key decides whether it reads as money, a date, a
  // Yes/No or plain text. A "batch_name" of B1 gives "Batch", two spaces, "B1".
  QStringList out;
  for (const Labelled& k : keys) {
    const Json& v = member(row, k.key);
    if (present(v)) out << detailLine(QString::fromUtf8(k.label), salesBillRecordedText(QString::fromUtf8(k.key), v));
  }
  return out;
}

// Only these keys are formatted as money. Rates, quantities and discounts are left out and show
// the text of the reply. A new amount key in the tables below needs an entry here and a check in
// amountsAreNumbers().
bool isAmountKey(const QString& key) {
  static const QStringList keys = {QStringLiteral("amount"),      QStringLiteral("bill_amount"),
                                   QStringLiteral("cost_center_amount"), QStringLiteral("cgst_amount"),
                                   QStringLiteral("sgst_amount"), QStringLiteral("igst_amount"),
                                   QStringLiteral("cess_amount")};
  return keys.contains(key);
}

// ---- the recorded sections -------------------------------------------------------------------------------

const std::initializer_list<Labelled> kParticulars = {
    {"place_of_supply", "Place of supply"},
    {"gst_registration_type", "GST registration"},
    {"effective_date", "Effective date"},
    {"voucher_number_series", "Number series"},
    {"e_way_bill_no", "E-way bill"},
    {"e_way_bill_date", "E-way bill date"},
    {"dispatch_from_name", "Dispatch from"},
    {"dispatch_from_place", "Dispatch place"},
    {"dispatch_from_state_name", "Dispatch state"},
    {"dispatch_from_pincode", "Dispatch PIN"},
    {"consignor_gstin", "Consignor GSTIN"},
    {"is_delivery_same_consignee", "Delivery same as consignee"},
    {"is_dispatch_same_consignor", "Dispatch same as consignor"},
    {"is_eway_bill_applicable", "E-way bill applicable"},
};
// The lists in this group stand at namespace scope, so their backing arrays live as long as the
// program and can be passed by value. Their order is the order of the lines on the page.
const std::initializer_list<Labelled> kBatches = {
    {"stock_item_name", "Item"},
    {"batch_name", "Batch"},
    {"godown_name", "Godown"},
    {"destination_godown_name", "Destination godown"},
    {"actual_qty", "Actual quantity"},
    {"billed_qty", "Billed quantity"},
    {"batch_rate", "Rate"},
    {"amount", "Amount"},
    {"order_number", "Order reference"},
    {"order_due_date", "Order due date"},
    {"tracking_number", "Tracking number"},
    {"mfg_date", "Manufactured"},
    {"expiry_date", "Expiry"},
};
const std::initializer_list<Labelled> kBillReferences = {
    {"bill_name", "Bill reference"},     {"bill_type", "Reference type"}, {"ledger_name", "Ledger"},
    {"bill_date", "Bill date"},          {"bill_credit_period", "Credit period"},
    {"amount", "Recorded amount"},
};
// A field with only a name or only a value still gives a block, of one line.
const std::initializer_list<Labelled> kExtraFields = {{"udf_name", "Field"}, {"udf_value", "Value"}};
// "ledger_name" and "amount" are written into each row by rebuild() from the outer entry; the
// other keys come from its "recorded_entry".
const std::initializer_list<Labelled> kOriginalEntries = {
    {"ledger_name", "Ledger"},
    {"amount", "Recorded amount"},
    {"bill_name", "Bill reference"},
    {"bill_type", "Reference type"},
    {"bill_date", "Bill date"},
    {"bill_amount", "Bill amount"},
    {"cost_center_name", "Cost centre"},
    {"cost_center_amount", "Cost centre amount"},
    {"instrument_number", "Instrument number"},
    {"instrument_date", "Instrument date"},
    {"transaction_type", "Transaction type"},
};
// Name, quantities, rate and item amount are not listed, because rebuild() places them in the main
// part of the item row.
const std::initializer_list<Labelled> kItemDetails = {
    {"hsn_code", "HSN"},
    {"hsn_description", "HSN description"},
    {"alternate_unit", "Alternate unit"},
    {"gst_rate", "GST rate"},
    {"cgst_amount", "CGST"},
    {"sgst_amount", "SGST"},
    {"igst_amount", "IGST"},
    {"cess_amount", "Cess"},
    {"order_number", "Order reference"},
    {"tracking_number", "Tracking number"},
    {"indent_number", "Indent number"},
    {"discount", "Discount"},
    {"discount_percent", "Discount %"},
};
// The name is not listed here, since person() shows or hides it separately.
const std::initializer_list<Labelled> kParty = {
    {"gstin", "GSTIN"}, {"state", "State"},     {"place", "Place"},
    {"pincode", "PIN"}, {"country", "Country"}, {"address", "Address"},
};

// A section keeps only rows with at least one present value; none left, no section.
std::optional<SalesBillRecordedSection> recordedSection(const QString& key, const QString& title, const std::vector<Json>& rows,
                                                        std::initializer_list<Labelled> keys) {
  // One entry per kept row, each a list of lines, so the page can set the rows apart from one
  // another.
  QVariantList blocks;
  for (const Json& row : rows) {
    const QStringList lines = detailLines(row, keys);
    if (!lines.isEmpty()) blocks << QVariant(lines);
  }
  // No value rather than an empty section, so rebuild() can leave out the title as well.
  if (blocks.isEmpty()) return std::nullopt;
  return SalesBillRecordedSection{key, title, blocks};
}

// recordedSection() takes rows by value type because the ledger rows are assembled in rebuild()
// and exist nowhere in the reply; the other sections are copied to match.
std::vector<Json> copies(const std::vector<const Json*>& rows) {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (const Json* r : rows) out.push_back(*r);
  return out;
}

// ---- amounts the page can show ---------------------------------------------------------------------------

// Every amount of the reply is a JSON number or null: a figure sent as text is refused rather than guessed.
bool amountsAreNumbers(const Json& reply) {
  // Null passes because an amount may be unrecorded; the string "120.50" fails even though it
  // could be parsed.
  const auto ok = [](const Json& obj, const char* key) {
    const Json& v = member(obj, key);
    return v.is_null() || v.is_number();
  };
  // Missing sections read as empty and pass. This function judges only the kind of the amounts,
  // not whether the reply is complete.
  const Json& sections = mapAt(reply, "sections");
  const Json& bill = mapAt(sections, "bill");
  const Json& summary = mapAt(bill, "bill_summary");
  if (!ok(summary, "final_total") || !ok(summary, "total_before_tds_tcs")) return false;
  for (const char* list : {"lines", "withholding_lines"})
    for (const Json* line : rowsAt(summary, list))
      if (!ok(*line, "amount")) return false;
  for (const char* list : {"batch_allocations", "bill_references"})
    for (const Json* row : rowsAt(bill, list))
      if (!ok(*row, "amount")) return false;
  // The "amount" inside recorded_entry is not checked, because rebuild() overwrites it with the
  // outer one tested here. The bill and cost centre amounts are shown from the recorded entry, so
  // they are.
  for (const Json* e : rowsAt(bill, "original_ledger_entries")) {
    const Json& recorded = mapAt(*e, "recorded_entry");
    if (!ok(*e, "amount") || !ok(recorded, "bill_amount") || !ok(recorded, "cost_center_amount")) return false;
  }
  // Quantities and rates are not tested, as they are shown as text and never formatted as money.
  for (const Json* row : rowsAt(mapAt(sections, "items"), "rows"))
    for (const char* key : {"item_amount", "cgst_amount", "sgst_amount", "igst_amount", "cess_amount"})
      if (!ok(*row, key)) return false;
  return true;
}

SalesBillBreakupRow amountRow(const QString& kindLine, const QString& label, const QString& amount, bool strong) {
  return {kindLine, label, amount, strong};
}

// A "less" line of 0.4 without a withholding kind becomes -0.4 with no kind line. A "less" line of
// 100 with the kind "TDS" stays 100 and gets the kind line "Less TDS". An effect other than "less"
// reads as "Add" when there is a kind.
SalesBillBreakupRow moneyRow(const Json& line) {
  const QString kind = json::textOf(mapAt(line, "withholding"), "kind");
  QString kindLine;
  if (present(member(mapAt(line, "withholding"), "kind")))
    kindLine = (json::textOf(line, "effect") == QLatin1String("less") ? QStringLiteral("Less ") : QStringLiteral("Add ")) + kind;
  // The reply's amount is unsigned; a line that takes from the bill (a negative round off, a discount)
  // carries its minus so the rows add up to the total. A withholding line says "Less" in its kind line.
  std::optional<double> amount = salesBillNumberAt(line, "amount");
  if (amount && kindLine.isEmpty() && json::textOf(line, "effect") == QLatin1String("less")) *amount = -*amount;
  return amountRow(kindLine, json::textOf(line, "ledger"), salesBillMoney(amount), false);
}

// showName is false for a party that is not a customer: the card's heading then carries the
// counterparty label and the name stays empty. The detail lines are shown either way.
SalesBillPerson person(const Json& p, bool showName, bool tappable) {
  const QString name = json::textOf(p, "name");
  return SalesBillPerson{showName && present(member(p, "name")) ? name : QString(),
                         QStringLiteral("bill-customer-name-") + json::textOf(p, "ledger_guid"), tappable, detailLines(p, kParty)};
}

// A text that is no real day, such as "20240431", gives an invalid QDate, which setInputs()
// catches before a read.
QDate dayOf(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

}  // namespace

// ---- plain rules -----------------------------------------------------------------------------------------

QString salesBillMoney(const std::optional<double>& amount) { return QbMoney::exact(amount); }

QString salesBillRecordedText(const QString& key, const Json& value) {
  static const QStringList flags = {QStringLiteral("is_delivery_same_consignee"),
                                    QStringLiteral("is_dispatch_same_consignor"),
                                    QStringLiteral("is_eway_bill_applicable")};
  static const QStringList dates = {QStringLiteral("bill_date"),     QStringLiteral("instrument_date"),
                                    QStringLiteral("order_due_date"), QStringLiteral("mfg_date"),
                                    QStringLiteral("expiry_date"),   QStringLiteral("effective_date"),
                                    QStringLiteral("e_way_bill_date")};
  // Flags are compared as text so that 0 and false, or 1 and true, come out alike whether sent as
  // numbers, booleans or strings.
  const QString text = json::valueText(value);
  if (flags.contains(key)) {
    if (text == QLatin1String("0") || text == QLatin1String("false")) return QStringLiteral("No");
    if (text == QLatin1String("1") || text == QLatin1String("true")) return QStringLiteral("Yes");
    // An unexpected flag value is shown as recorded rather than turned into Yes or No.
    return text;
  }
  if (isAmountKey(key)) return salesBillMoney(json::asNumber(value));
  // detailLines() has already dropped null values, so the empty case matters only to other
  // callers.
  if (dates.contains(key)) return OnbFmt::date(value.is_null() ? std::nullopt : std::optional<QString>(text));
  return text;
}

// Both limits are inclusive: 360 wide at scale 1.2 keeps amounts inline, while 359 wide or scale
// 1.3 does not.
bool salesBillAmountsInline(double width, double textScale) { return width >= 360 && textScale <= 1.2; }

// ---- the state -------------------------------------------------------------------------------------------

SalesBillSnapshotScreenState::SalesBillSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      breakupRows_(new KeyedListModel<SalesBillBreakupRow>({{"kindLine", &SalesBillBreakupRow::kindLine},
                                                           {"label", &SalesBillBreakupRow::label},
                                                           {"amount", &SalesBillBreakupRow::amount},
                                                           {"strong", &SalesBillBreakupRow::strong}},
                                                          [](const SalesBillBreakupRow& r) { return r.label; }, this)),
      detailFields_(new KeyedListModel<SalesBillDetailField>({{"label", &SalesBillDetailField::label}, {"value", &SalesBillDetailField::value}},
                                                            [](const SalesBillDetailField& f) { return f.label; }, this)),
      recordedSections_(new KeyedListModel<SalesBillRecordedSection>({{"key", &SalesBillRecordedSection::key},
                                                                     {"title", &SalesBillRecordedSection::title},
                                                                     {"rows", &SalesBillRecordedSection::blocks}},
                                                                    [](const SalesBillRecordedSection& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  // The bar is refilled on each changed(), so code that alters what showInfoAction() depends on
  // must emit changed() afterwards or the button goes stale.
  connect(this, &SalesBillSnapshotScreenState::changed, this, [this] {
    std::vector<QbBarAction> actions;
    if (showInfoAction()) actions.push_back({QStringLiteral("salesBillInfoAction"), QStringLiteral("About these figures"), QStringLiteral("info")});
    barActions_->setRows(std::move(actions));
  });
  groups_.follow(this, &SalesBillSnapshotScreenState::changed);
}

// Starts no read. effectiveLoader() looks at the services when a read begins, so a new default
// loader counts from the next one.
void SalesBillSnapshotScreenState::setServices(SalesBillSnapshotServices services) { services_ = std::move(services); }

// The same bill through the same loader is not read again; only the company name can differ, and
// rebuild() is enough for that. Another scope or loader drops the reply and starts over.
void SalesBillSnapshotScreenState::setInputs(SalesBillSnapshotScope scope, QString companyName, SalesBillLoader loader) {
  // Must be worked out before the moves below, which empty scope and loader.
  const bool same = scope_ && scope_->sameAs(scope) && loader_ == loader;
  companyName_ = std::move(companyName);
  if (same) {
    rebuild();
    return;
  }
  scope_ = std::move(scope);
  loader_ = std::move(loader);
  // Without this the former bill would still count as available() under the new scope.
  reply_.reset();
  // A limit raised by "Load more" belongs to the former bill, so the next one starts from the
  // default again.
  itemLimit_ = SalesBillSnapshotApi::kDefaultItemLimit;
  // A page opened without a bill to read has nothing to ask for.
  if (scope_->companyGuid.isEmpty() || scope_->voucherGuid.isEmpty() || !scope_->fromDate.isValid() ||
      !scope_->toDate.isValid()) {
    failWithoutRead(kCouldNotLoad);
    return;
  }
  start();
}

// The loader argument may hold a SalesBillLoader, a call route or neither. A loader wins over a
// route, and with neither the loader stays null, leaving the choice to effectiveLoader().
void SalesBillSnapshotScreenState::open(const QString& companyGuid, const QString& voucherGuid, const QString& fromYmd,
                                        const QString& toYmd, const QString& companyName, const QVariant& loader) {
  setShown(true);
  SalesBillLoader given = loader.canConvert<SalesBillLoader>() ? loader.value<SalesBillLoader>() : nullptr;
  CallRoutePtr route = !given && loader.canConvert<CallRoutePtr>() ? loader.value<CallRoutePtr>() : nullptr;
  // A call route (a question API's own road) reads the bill through that route. The same route given again
  // is the same loader, so the page does not start afresh for it.
  if (route) given = route == loaderRoute_ ? loader_ : salesBillLoaderOver(SalesBillSnapshotApi(route));
  // Stored only after the comparison above, which needs the former route. It becomes null when a
  // loader or nothing was given, so a route arriving later counts as new.
  loaderRoute_ = std::move(route);
  setInputs(SalesBillSnapshotScope{companyGuid, voucherGuid, dayOf(fromYmd), dayOf(toYmd)}, companyName,
            std::move(given));
}

void SalesBillSnapshotScreenState::start() { launchAndLog(load(), QStringLiteral("[SALES BILL] ")); }

// The order is the loader given to the page, then the services' default, then one built on the
// spot, so a read always has a loader even if setServices() was never called.
SalesBillLoader SalesBillSnapshotScreenState::effectiveLoader() const {
  if (loader_) return loader_;
  if (services_.defaultLoader) return services_.defaultLoader;
  return salesBillLoaderOver(SalesBillSnapshotApi());
}

// Without an argument the last limit is used again, so a retry after a failed "Load more" asks for
// the larger list. The limit is set before reload() because fetch() reads it from the member.
QCoro::Task<void> SalesBillSnapshotScreenState::load(std::optional<int> itemLimit) {
  if (!scope_) co_return;
  if (itemLimit) itemLimit_ = *itemLimit;
  co_await reload();
}

QCoro::Task<Json> SalesBillSnapshotScreenState::fetch() {
  const quint64 mine = currentRequest();  // this read: dropping it must not drop a newer one
  // The state may be destroyed while the read is suspended; the pointer then turns null and the
  // code after the wait uses only local values.
  QPointer<SalesBillSnapshotScreenState> self(this);
  // A copy, because setInputs() may replace scope_ during the wait. It is both the reference for
  // validate() and the test for a stale reply.
  const SalesBillSnapshotScope scope = *scope_;
  const SalesBillLoader loader = effectiveLoader();
  std::optional<Json> got;
  try {
    auto job = loader->load(scope, itemLimit_);
    Json reply = co_await std::move(job);
    // The page checks again whatever its loader gave, and refuses amounts it could only show wrongly.
    SalesBillSnapshotApi::validate(reply, scope);
    // Replies in other states skip the amount check, since rebuild() shows figures only for an
    // available bill.
    if (json::string(reply, "state") == QStringLiteral("available") && !amountsAreNumbers(reply))
      throw FormatError(QStringLiteral("Bill reply has an amount that is not a number"));
    got = std::move(reply);
  } catch (const std::exception&) {
    // The failure is kept as an empty result instead of being thrown here, so that a read for a
    // former bill is dropped below before it can put an error on the bill now shown.
    got.reset();
  }
  // A reply for another bill than the one now shown is not used, failed or not.
  if (self && (!self->scope_ || !self->scope_->sameAs(scope))) {
    // Only this read's own number is dropped, and the null value returned merely ends the
    // coroutine.
    self->dropRequest(mine);
    co_return Json();
  }
  // The cause is replaced by the page's general message, so loader details do not reach the
  // reader.
  if (!got) throw FormatError(kCouldNotLoad);
  co_return std::move(*got);
}

// The reply is stored even when the result is false, because messageText() and showOpenOriginal()
// need its state to choose what to show.
bool SalesBillSnapshotScreenState::acceptOwnedReply(Json& reply) {
  reply_ = std::make_shared<const Json>(std::move(reply));
  // A reply without a bill (not in the period, or the books' own error) shows its message.
  return available();
}

QString SalesBillSnapshotScreenState::failureText(const std::exception&) { return kCouldNotLoad; }

void SalesBillSnapshotScreenState::retry() {
  // Nothing happens while a read is running or before setInputs() has named a bill.
  if (busy() || !scope_) return;
  launchAndLog(load(), QStringLiteral("[SALES BILL] "));
}

// Loading more reads the whole bill again with a larger limit; nothing is appended to the rows
// held. After a failure the kept reply still has the same next_limit, so the "Retry" footer
// repeats that request.
void SalesBillSnapshotScreenState::itemsFooterTapped() {
  if (busy() || !available()) return;
  const Json& items = mapAt(mapAt(*reply_, "sections"), "items");
  const std::optional<qint64> next = json::integer(items, "next_limit");
  // The range is tested before the cast to int, so no oversized value is narrowed. A next_limit of
  // 40 is loaded; 0, 100001 or a missing one is ignored.
  if (!next || *next <= 0 || *next > 100000) return;
  launchAndLog(load(int(*next)), QStringLiteral("[SALES BILL] "));
}

void SalesBillSnapshotScreenState::openCustomer() {
  if (!partyCard_.billed.tappable || busy()) return;
  const Json& billing = mapAt(mapAt(mapAt(*reply_, "sections"), "bill"), "billing");
  // The customer page gets the period of this bill page, not the date of the bill.
  const CustomerSnapshotScope scope{scope_->companyGuid, json::textOf(billing, "ledger_guid"), salesBillYmd(scope_->fromDate),
                                    salesBillYmd(scope_->toDate), std::nullopt, std::nullopt};
  // The hook may be empty, in which case the tap does nothing.
  if (services_.openCustomerSnapshot) services_.openCustomerSnapshot(companyName_, json::textOf(billing, "name"), scope);
}

// Works from the scope alone, since an unavailable reply has no bill to take a voucher from. The
// true asks for the original evidence only.
void SalesBillSnapshotScreenState::openOriginal() {
  if (!showOpenOriginal() || !services_.openVoucher) return;
  services_.openVoucher(UniversalVoucherRequest{scope_->companyGuid, companyName_, scope_->voucherGuid}, true);
}

void SalesBillSnapshotScreenState::openInformation() {
  if (!available()) return;
  launchAndLog(openInformationFlow(), QStringLiteral("[SALES BILL] "));
}

QCoro::Task<void> SalesBillSnapshotScreenState::openInformationFlow() {
  // Lives in the coroutine's frame, so the notes outlast the wait for the dialog even if another
  // reply replaces reply_.
  const Json notes = informationNotes();
  auto showing = showQbInformation(dialogs(), QStringLiteral("As recorded in Tally"), Json::object(), notes,
                                   periodLine(), QStringLiteral("About this bill"));
  co_await std::move(showing);
}

Json SalesBillSnapshotScreenState::informationNotes() const {
  Json out = Json::object();
  if (!available()) return out;
  const Json& sections = mapAt(*reply_, "sections");
  // The prefix keeps equal field names apart: "amount" in both sections becomes "bill.amount" and
  // "items.amount", where one would otherwise overwrite the other. A plain string is wrapped as an
  // object with "info"; other values pass unchanged.
  const auto add = [&](const Json& info, const char* prefix) {
    for (auto it = info.begin(); it != info.end(); ++it)
      out[prefix + it.key()] = it.value().is_string() ? Json{{"info", it.value()}} : it.value();
  };
  add(mapAt(mapAt(sections, "bill"), "field_info"), "bill.");
  add(mapAt(mapAt(sections, "items"), "field_info"), "items.");
  return out;
}

// False both before a reply has come and for a reply that holds no bill. Code that reads the
// bill's sections tests this first.
bool SalesBillSnapshotScreenState::available() const {
  return reply_ && json::string(*reply_, "state") == QStringLiteral("available");
}

// Only the two note kinds replace the general title; with no reply, or another voucher root, it
// stays "Sales Bill Snapshot".
QString SalesBillSnapshotScreenState::title() const {
  const QString root = reply_ ? json::textOf(mapAt(mapAt(*reply_, "sections"), "bill"), "voucher_root") : QString();
  if (root == QLatin1String("Credit Note")) return root;
  if (root == QLatin1String("Debit Note")) return root;
  return QStringLiteral("Sales Bill Snapshot");
}

QString SalesBillSnapshotScreenState::loadingLabel() const { return QStringLiteral("Preparing your bill…"); }

// A read that failed and a reply that reports "error" share one message; the period message covers
// the rest, including "unavailable".
QString SalesBillSnapshotScreenState::messageText() const {
  if (failed() || (reply_ && json::string(*reply_, "state") == QStringLiteral("error"))) return kCouldNotLoad;
  return QStringLiteral("This sales bill is not available for the selected period.");
}

// Offered only when a read succeeded and answered "unavailable", not after a failure or an "error"
// reply, where a retry is the way on.
bool SalesBillSnapshotScreenState::showOpenOriginal() const {
  return !failed() && reply_ && json::string(*reply_, "state") == QStringLiteral("unavailable") && !available();
}

QString SalesBillSnapshotScreenState::periodLine() const {
  if (!scope_) return {};
  return OnbFmt::window(salesBillYmd(scope_->fromDate), salesBillYmd(scope_->toDate));
}

void SalesBillSnapshotScreenState::setLayoutWidth(double width) {
  // An unchanged width emits nothing, which spares the bindings and the action bar a refresh when
  // layout reports the same value again.
  if (width == layoutWidth_) return;
  layoutWidth_ = width;
  Q_EMIT changed();
}

void SalesBillSnapshotScreenState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  Q_EMIT changed();
}

// The stored card changes only in rebuild(), while the footer and note depend on the read in
// progress, so they are filled into a copy at each call.
SalesBillItemsCard SalesBillSnapshotScreenState::itemsCard() const {
  if (!itemsCard_.shown) return itemsCard_;
  SalesBillItemsCard card = itemsCard_;
  // The footer follows the read in flight and the last outcome.
  if (card.hasMore)
    card.footer = busy()     ? QStringLiteral("Loading…")
                  : failed() ? QStringLiteral("Retry")
                             : QStringLiteral("Load more");
  // Matches the guard in itemsFooterTapped(), which ignores taps while busy.
  card.footerEnabled = !busy();
  card.note = failed() ? QStringLiteral("More items could not be loaded. Please retry.") : QString();
  return card;
}

// Everything is cleared first, so without an available bill the cards and lists end up empty
// instead of keeping the former bill. It reads the reply without changing it and can be run again
// at any time.
void SalesBillSnapshotScreenState::rebuild() {
  billCard_ = {};
  partyCard_ = {};
  itemsCard_ = {};
  std::vector<SalesBillBreakupRow> breakup;
  std::vector<SalesBillDetailField> details;
  std::vector<SalesBillRecordedSection> recordedSections;
  if (available()) {
    // These references point into *reply_, so reply_ must not be replaced before this block ends.
    const Json& sections = mapAt(*reply_, "sections");
    const Json& bill = mapAt(sections, "bill");
    const Json& items = mapAt(sections, "items");
    const Json& summary = mapAt(bill, "bill_summary");
    const Json& recorded = mapAt(bill, "recorded_voucher");
    const QString root = json::textOf(bill, "voucher_root");
    const bool note = root == QLatin1String("Credit Note") || root == QLatin1String("Debit Note");

    // A company name that is blank or merely repeats the company guid is not shown.
    const bool showCompany = !companyName_.trimmed().isEmpty() && companyName_ != scope_->companyGuid;
    billCard_ = {
        showCompany ? companyName_ : QString(),
        present(member(bill, "voucher_number")) ? json::textOf(bill, "voucher_number") : QStringLiteral("Bill number not recorded"),
        OnbFmt::date(json::textOf(bill, "ymd")) + QStringLiteral(" · ") + json::textOf(bill, "voucher_type"),
        note ? QStringLiteral("Voucher total including GST") : QStringLiteral("Bill total"),
        salesBillMoney(salesBillNumberAt(summary, "final_total")),
    };

    const bool customer = json::textOf(bill, "counterparty_kind") == QLatin1String("customer");
    const Json& billing = mapAt(bill, "billing");
    // A tap needs "customer" both as the counterparty kind and as the billing's customer kind,
    // plus a ledger guid, because openCustomer() builds its scope from that guid.
    const bool tappable = !busy() && customer && json::textOf(billing, "customer_kind") == QLatin1String("customer") &&
                          !json::textOf(billing, "ledger_guid").isEmpty();
    // Comparing with true makes a missing flag count as no consignee.
    const bool consignee = json::boolean(bill, "has_named_consignee") == true;
    partyCard_ = {
        customer ? QStringLiteral("Billed to") : json::textOf(bill, "counterparty_label"),
        person(billing, customer, tappable),
        consignee ? QStringLiteral("Consignee recorded on bill") : QString(),
        consignee,
        consignee ? person(mapAt(bill, "consignee"), true, false) : SalesBillPerson{},
    };

    // Without inventory the card keeps its default and itemsCard() returns it as it is, with no
    // footer or note.
    if (json::boolean(items, "has_inventory") == true) {
      QVariantList rows;
      for (const Json* row : rowsAt(items, "rows")) {
        rows << QVariantMap{
            {QStringLiteral("key"), QStringLiteral("bill-item-") + json::textOf(*row, "inventory_entry_id")},
            {QStringLiteral("name"), json::textOf(*row, "stock_item_name")},
            {QStringLiteral("amount"), salesBillMoney(salesBillNumberAt(*row, "item_amount"))},
            {QStringLiteral("lines"),
             detailLines(*row, {{"actual_qty", "Actual quantity"}, {"billed_qty", "Billed quantity"}, {"rate", "Rate"}})},
            {QStringLiteral("details"), detailLines(*row, kItemDetails)},
        };
      }
      // Both counts come from the reply, not from the rows: a shown_count of 20 and a total_count
      // of 57 read "20 of 57 items".
      itemsCard_ = {
          true,
          json::textOf(items, "shown_count") + QStringLiteral(" of ") + json::textOf(items, "total_count") + QStringLiteral(" items"),
          rows,
          json::boolean(items, "has_more") == true,
      };
    }

    // The breakup runs from bill lines through the optional subtotal and withholding lines to the
    // final total. Totals are taken from the reply and not added up here: lines of 1000 and "less"
    // 0.4 show as 1000 and -0.4, with the subtotal as sent.
    for (const Json* line : rowsAt(summary, "lines")) breakup.push_back(moneyRow(*line));
    if (json::boolean(summary, "show_before_tds_tcs") == true)
      breakup.push_back(amountRow(QString(), QStringLiteral("Total before TDS/TCS"),
                                  salesBillMoney(salesBillNumberAt(summary, "total_before_tds_tcs")), true));
    for (const Json* line : rowsAt(summary, "withholding_lines")) breakup.push_back(moneyRow(*line));
    // Added even when the breakup has no other rows, and from the same field as the total on the
    // bill card, so the two cannot differ.
    breakup.push_back(amountRow(QString(), QStringLiteral("Final bill total"), salesBillMoney(salesBillNumberAt(summary, "final_total")),
                                true));

    // These two keys are absent from kParticulars, which reads the same recorded voucher, so they
    // do not appear twice.
    for (const Labelled& f : {Labelled{"reference", "Reference"}, Labelled{"narration", "Narration"}})
      if (present(member(recorded, f.key)))
        details.push_back({QString::fromUtf8(f.label), json::textOf(recorded, f.key)});

    std::vector<Json> originals;
    for (const Json* e : rowsAt(bill, "original_ledger_entries")) {
      // A copy, so the stored reply stays as received. mapAt() always gives an object, which makes
      // the assignments by key below valid even for an entry with no recorded part.
      Json row = mapAt(*e, "recorded_entry");
      // The outer entry's ledger and amount take the place of any recorded ones; if they are
      // missing, a null is stored and detailLines() leaves the line out.
      row["ledger_name"] = member(*e, "ledger");
      row["amount"] = member(*e, "amount");
      originals.push_back(std::move(row));
    }
    // The array order is the order on the page. The particulars are one row, the voucher itself,
    // so that section has one block at most.
    const std::optional<SalesBillRecordedSection> sectionsInOrder[] = {
        recordedSection(QStringLiteral("particulars"), QStringLiteral("Other bill particulars"), std::vector<Json>(1, recorded), kParticulars),
        recordedSection(QStringLiteral("batches"), QStringLiteral("Batch and order details"),
                        copies(rowsAt(bill, "batch_allocations")), kBatches),
        recordedSection(QStringLiteral("references"), QStringLiteral("Bill references"),
                        copies(rowsAt(bill, "bill_references")), kBillReferences),
        recordedSection(QStringLiteral("extra"), QStringLiteral("Extra fields"), copies(rowsAt(bill, "extra_fields")),
                        kExtraFields),
        recordedSection(QStringLiteral("ledgers"), QStringLiteral("Original ledger entries"), originals, kOriginalEntries),
    };
    for (const std::optional<SalesBillRecordedSection>& s : sectionsInOrder)
      if (s) recordedSections.push_back(*s);
  }
  // The models are filled before changed() is emitted, so listeners that react to the signal find
  // cards and lists of the same reply.
  breakupRows_->setRows(std::move(breakup));
  detailFields_->setRows(std::move(details));
  recordedSections_->setRows(std::move(recordedSections));
  Q_EMIT changed();
}
