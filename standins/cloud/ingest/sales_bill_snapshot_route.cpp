/*
 * Answers a request for one sales bill by reading a stored voucher with its child rows and
 * reshaping them into a "bill" and an "items" section. salesBillSnapshot checks the request,
 * echoes the selections, decides whether the voucher can be shown, then hands the voucher, its
 * ledger lines and the sign factor `dir` to helpers that each build one part of the reply. Amounts
 * are added up in whole paise, so sums gather no rounding errors, and leave as rupees. A line's
 * absent amount is replied as null, not 0. The helpers keep no state between requests.
 */
#include "standins/cloud/ingest/sales_bill_snapshot_route.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace cloud_standin {

namespace {

using stored_rows::text;

// The upper end of the clamp on itemLimit: a request for 9999 rows is served as 500, not refused.
constexpr std::int64_t kMaxItemLimit = 500;

// A ledger's address is stored as the JSON text of its lines; the bill reads them as one text.
std::string addressOf(const Json& ledger) {
  // Parsing runs with exceptions off, so text that is not JSON gives a discarded value and falls
  // to the next check. An address stored as plain text, or an empty one, is then returned as it
  // stands.
  const std::string stored = text(ledger, "mailing_address");
  const Json lines = Json::parse(stored, nullptr, false);
  if (!lines.is_array()) return stored;
  std::string joined;
  for (const Json& line : lines) {
    // Blank and non-string lines are skipped before the separator is added, so ["12 Road", "",
    // "Pune"] gives "12 Road, Pune" with no doubled comma.
    if (!line.is_string() || line.get<std::string>().empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += line.get<std::string>();
  }
  return joined;
}

// A stored amount in paise; none when absent or not a number.
std::optional<std::int64_t> paise(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  // Rounding to the nearest paisa is needed because the product can land just under the whole
  // number: 0.29 * 100 is 28.999999999999996 as a double, which a plain cast would cut to 28.
  return std::llround(it->get<double>() * 100.0);
}
// The way back from paise to rupees, 123456 to 1234.56; an amount that was none becomes null, so
// the reader can tell it from a real zero.
Json money(std::optional<std::int64_t> p) { return p ? Json(double(*p) / 100.0) : Json(nullptr); }

// A stored value copied as it is, or null.
Json copied(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it == row.end() ? Json(nullptr) : *it;
}

// Stored flags are 1 or 0; the reply names a set flag "1" and leaves an unset one out.
Json flag(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return nullptr;
  // Numbers, booleans and three exact strings count as set. The string match is case-sensitive, so
  // "yes" or "TRUE" reads as unset.
  const bool on = (it->is_number() && it->get<double>() != 0) || (it->is_boolean() && it->get<bool>()) ||
                  (it->is_string() && (*it == "1" || *it == "true" || *it == "Yes"));
  return on ? Json("1") : Json(nullptr);
}

// Checks the shape only, eight digits, and not that the month or day exists. The fixed width is
// what lets the callers compare dates as plain strings.
bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold for bytes of non-ASCII names.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "TDS" or "TCS" when the ledger's name holds it as a word; empty otherwise.
std::string withholdingKind(const std::string& ledger) {
  const std::string u = upper(ledger);
  for (const char* kind : {"TDS", "TCS"}) {
    // Each occurrence is tried in turn, because an early one may sit inside a longer word while a
    // later one stands alone. "TDS-194C" and "Less: tds" match, "TDS2" does not, since a digit
    // counts as part of the word. TDS is looked for first, so a name holding both words gives
    // "TDS".
    for (size_t at = u.find(kind); at != std::string::npos; at = u.find(kind, at + 1)) {
      const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(u[at - 1]));
      const size_t end = at + 3;
      const bool endOk = end >= u.size() || !std::isalnum(static_cast<unsigned char>(u[end]));
      if (startOk && endOk) return kind;
    }
  }
  return {};
}

// The fields the billing party and the consignee have in common. Without a ledger the GUID is an
// empty string, not a missing key, so the shape stays the same for a party known by name only.
Json party(const std::string& name, const std::optional<Json>& ledger, bool customer) {
  Json p = Json::object();
  p["name"] = name;
  p["ledger_guid"] = ledger ? text(*ledger, "ledger_guid") : std::string();
  p["customer_kind"] = customer ? "customer" : "other";
  return p;
}

// Writes the first non-empty text. When both are empty the key is left out altogether, so a reader
// must expect these fields to be missing.
void putText(Json& obj, const char* key, const std::string& first, const std::string& second = {}) {
  if (!first.empty())
    obj[key] = first;
  else if (!second.empty())
    obj[key] = second;
}

// The entries come in two shapes, an object with "info" and a bare string, so a reader has to
// accept both.
Json fieldInfoOfBill() {
  return Json{{"final_total",
               {{"info", "The party's line on the voucher: what the bill comes to after every tax and deduction."},
                {"scope", "This voucher only."},
                {"availability", "Every synced sales voucher."}}},
              {"voucher_guid", "Tally's identity of the voucher."},
              {"total_before_tds_tcs", "The bill before TDS or TCS is withheld or collected."}};
}

Json fieldInfoOfItems() {
  return Json{{"item_amount", {{"info", "The line's value before tax, as recorded."}}},
              {"inventory_entry_id", "The line's place on the voucher."}};
}

// The party's line of the voucher: the one marked as the party's, else the one on the party's ledger.
const Json* partyLineOf(const Json& ledgerLines, const std::string& partyName) {
  // The result points into `ledgerLines`, so the caller must keep that array alive and unchanged
  // while it uses the pointer. Null means that neither the mark nor the name matched.
  const Json* partyLine = nullptr;
  for (const Json& l : ledgerLines)
    if (flag(l, "is_party_ledger") == "1") {
      partyLine = &l;
      break;
    }
  if (!partyLine)
    for (const Json& l : ledgerLines)
      if (!partyName.empty() && text(l, "ledger_name") == partyName) {
        partyLine = &l;
        break;
      }

  return partyLine;
}

// The bill's lines before TDS and TCS, the withholding lines, and the total the party's line carries.
Json billSummaryOf(const Json& ledgerLines, const Json* partyLine, int dir, const SalesBillSwitches& switches) {
  // Stored credits are positive and debits negative. On a sale (dir -1) a party line of -1180
  // gives a final total of 1180, and a sales line of 1000 adds 1000. On a credit note (dir 1) the
  // stored signs are the other way round and the same figures come out positive again.
  Json lines = Json::array(), withholding = Json::array();
  std::int64_t before = 0;
  bool anyLine = false;
  for (const Json& l : ledgerLines) {
    // The party's line is recognised by address, not by ledger name, so a second line on the same
    // ledger still counts in the breakup. This works only while `partyLine` points into this very
    // array.
    if (&l == partyLine) continue;
    const std::optional<std::int64_t> a = paise(l, "amount");
    // A line without an amount adds nothing to the sum but is still listed, with a null amount.
    const std::int64_t adds = a ? -dir * *a : 0;
    // The amount is given without its sign and "effect" carries the direction: a discount that
    // adds -50 is shown as 50 with "less".
    Json line{{"ledger", text(l, "ledger_name")},
              {"amount", a ? Json(double(std::llabs(adds)) / 100.0) : Json(nullptr)},
              {"effect", adds < 0 ? "less" : "add"}};
    // Withholding lines go to their own list and stay out of `before`. With sales 1000, tax 180
    // and TDS -10, the total before TDS is 1180 while the party's line carries 1170.
    if (const std::string kind = withholdingKind(text(l, "ledger_name")); !kind.empty()) {
      line["withholding"] = {{"kind", kind}};
      withholding.push_back(std::move(line));
    } else {
      before += adds;
      // Tells a bill with no ordinary lines, whose total before withholding is null, from one
      // whose lines add up to zero.
      anyLine = true;
      lines.push_back(std::move(line));
    }
  }
  // The final total comes from the party's line alone and is not rebuilt from the other lines;
  // without such a line, or without its amount, it is null.
  const std::optional<std::int64_t> partyPaise = partyLine ? paise(*partyLine, "amount") : std::nullopt;
  Json summary = Json::object();
  summary["final_total"] = partyPaise ? money(dir * *partyPaise) : Json(nullptr);
  summary["lines"] = std::move(lines);
  summary["show_before_tds_tcs"] = !withholding.empty();
  summary["total_before_tds_tcs"] = anyLine ? money(before) : Json(nullptr);
  summary["withholding_lines"] = std::move(withholding);
  // Runs after the number is in place, because the text is read back from the summary itself. A
  // null total is left as null.
  if (switches.amountAsText && partyPaise) summary["final_total"] = text(summary, "final_total");

  return summary;
}

// The voucher's own fields as recorded.
Json recordedVoucherOf(const Json& voucher) {
  Json recorded = Json::object();
  // Each key is present in the result even when the voucher lacks it; the value is then null.
  for (const char* key : {"reference", "narration", "place_of_supply", "gst_registration_type", "effective_date",
                          "voucher_number_series", "e_way_bill_no", "e_way_bill_date", "dispatch_from_name",
                          "dispatch_from_place", "dispatch_from_state_name", "dispatch_from_pincode",
                          "consignor_gstin"})
    recorded[key] = copied(voucher, key);
  for (const char* key : {"is_delivery_same_consignee", "is_dispatch_same_consignor", "is_eway_bill_applicable"})
    recorded[key] = flag(voucher, key);

  return recorded;
}

// Who the bill is to: the voucher's party, its ledger's details where the voucher has none.
Json billingOf(const Json& voucher, const std::string& partyName, const std::optional<Json>& ledger, bool customer) {
  // The voucher's own details come first, so a bill keeps what was recorded on it even if the
  // ledger was changed later. The address is taken from the ledger alone.
  Json billing = party(partyName, ledger, customer);
  putText(billing, "gstin", text(voucher, "party_gstin"), ledger ? text(*ledger, "gstin") : std::string());
  putText(billing, "state", text(voucher, "state_name"), ledger ? text(*ledger, "mailing_state") : std::string());
  putText(billing, "pincode", text(voucher, "party_pincode"), ledger ? text(*ledger, "mailing_pincode") : std::string());
  putText(billing, "country", text(voucher, "country_of_residence"),
          ledger ? text(*ledger, "mailing_country") : std::string());
  if (ledger) putText(billing, "address", addressOf(*ledger));

  return billing;
}

// Where the goods went: the voucher's consignee, with its ledger's address.
Json consigneeOf(IngestStore& store, const std::string& company, const books_model::Books& books, const Json& voucher,
                 const std::string& consigneeName) {
  // A voucher without a consignee skips the lookup, and the result is an object with an empty
  // name. The caller's has_named_consignee tells the two cases apart.
  const std::optional<Json> consigneeLedger =
      consigneeName.empty() ? std::nullopt : store.rowNamed(company, "ledgers", consigneeName);
  Json consignee = party(consigneeName, consigneeLedger,
                         consigneeLedger && books.under(text(*consigneeLedger, "parent"), "Sundry Debtors"));
  // GSTIN, state, place and pincode come from the voucher with no fallback to the ledger, unlike
  // the billing details.
  putText(consignee, "gstin", text(voucher, "consignee_gstin"));
  putText(consignee, "state", text(voucher, "consignee_state_name"));
  putText(consignee, "place", text(voucher, "consignee_place"));
  putText(consignee, "pincode", text(voucher, "consignee_pincode"));
  if (consigneeLedger) putText(consignee, "address", addressOf(*consigneeLedger));

  return consignee;
}

// The voucher's batch lines, bill references and extra fields, each as recorded.
Json batchAllocationsOf(IngestStore& store, const std::string& company, const std::string& voucherGuid) {
  Json batches = Json::array();
  // Quantities and rates are copied untouched; the amount alone goes through paise, which makes a
  // value that is not a number null.
  for (const Json& b : store.rowsUnder(company, "voucher_batch_allocations", voucherGuid)) {
    Json row = Json::object();
    for (const char* key : {"stock_item_name", "batch_name", "godown_name", "destination_godown_name", "actual_qty",
                            "billed_qty", "batch_rate", "order_number", "order_due_date", "tracking_number",
                            "mfg_date", "expiry_date"})
      row[key] = copied(b, key);
    row["amount"] = money(paise(b, "amount"));
    batches.push_back(std::move(row));
  }
  return batches;
}

Json billReferencesOf(IngestStore& store, const std::string& company, const std::string& voucherGuid) {
  Json bills = Json::array();
  // The amounts keep the sign they were stored with; `dir` is not applied to them.
  for (const Json& b : store.rowsUnder(company, "voucher_bill_allocations", voucherGuid)) {
    Json row = Json::object();
    for (const char* key : {"bill_name", "bill_type", "ledger_name", "bill_date", "bill_credit_period"})
      row[key] = copied(b, key);
    row["amount"] = money(paise(b, "amount"));
    bills.push_back(std::move(row));
  }
  return bills;
}

Json extraFieldsOf(IngestStore& store, const std::string& company, const std::string& voucherGuid) {
  Json extra = Json::array();
  // Each stored value becomes a name and value pair of its own, so a name that occurs twice is
  // listed twice.
  for (const Json& u : store.rowsUnder(company, "udf_values", voucherGuid))
    extra.push_back({{"udf_name", copied(u, "udf_name")}, {"udf_value", copied(u, "udf_value")}});
  return extra;
}

// The voucher's ledger lines as stored, each with its recorded bill, cost centre and instrument.
Json originalEntriesOf(const Json& ledgerLines) {
  Json original = Json::array();
  // Takes in all the ledger lines, the party's and the withholding ones too, with stored signs.
  // The party line of a sale that the summary shows as 1180 appears here as -1180.
  for (const Json& l : ledgerLines) {
    Json entry = Json::object();
    for (const char* key : {"bill_name", "bill_type", "bill_date", "cost_center_name", "instrument_number",
                            "instrument_date", "transaction_type"})
      entry[key] = copied(l, key);
    entry["bill_amount"] = money(paise(l, "bill_amount"));
    entry["cost_center_amount"] = money(paise(l, "cost_center_amount"));
    original.push_back({{"ledger", text(l, "ledger_name")}, {"amount", money(paise(l, "amount"))},
                        {"recorded_entry", std::move(entry)}});
  }

  return original;
}

// The first `limit` of the voucher's item lines, with the page's counts.
Json billItemsOf(IngestStore& store, const std::string& company, const std::string& voucherGuid, int dir, std::int64_t limit,
                 const SalesBillSwitches& switches) {
  const Json stock = store.rowsUnder(company, "voucher_inventory_entries", voucherGuid);
  // Counted before the cut, because has_more, total_count and next_limit all describe the whole
  // voucher and not the page.
  const std::int64_t total = std::int64_t(stock.size());
  const std::int64_t shown = std::min(total, limit);
  Json rows = Json::array();
  for (std::int64_t i = 0; i < shown; ++i) {
    const Json& s = stock[size_t(i)];
    Json row = Json::object();
    row["company_guid"] = company;
    // With the switch on, the first row alone carries a GUID that differs from the bill's, so a
    // client that checks each row's owner has something to catch.
    row["voucher_guid"] = switches.foreignItem && i == 0 ? voucherGuid + "-elsewhere" : voucherGuid;
    // The id is the row's place counted from 1, so it means something only together with the
    // voucher's GUID.
    row["inventory_entry_id"] = std::to_string(i + 1);
    row["stock_item_name"] = text(s, "stock_item_name");
    const std::optional<std::int64_t> a = paise(s, "amount");
    // Turned by the same rule as the ledger lines other than the party's, so that items and
    // breakup agree in sign.
    row["item_amount"] = a ? money(-dir * *a) : Json(nullptr);
    for (const char* key : {"actual_qty", "billed_qty", "rate", "hsn_code", "hsn_description", "alternate_unit",
                            "gst_rate", "order_number", "tracking_number", "indent_number", "discount",
                            "discount_percent"})
      row[key] = copied(s, key);
    for (const char* key : {"cgst_amount", "sgst_amount", "igst_amount", "cess_amount"}) row[key] = money(paise(s, key));
    rows.push_back(std::move(row));
  }
  Json items = Json::object();
  items["rows"] = std::move(rows);
  items["has_inventory"] = total > 0;
  items["has_more"] = total > shown;
  items["total_count"] = switches.realTotalCount ? Json(double(total)) : Json(total);
  items["shown_count"] = shown;
  // Offers a larger page, at least 10 and at most the whole count. With 25 lines, a limit of 3
  // offers 10, then 10 offers 20, and 20 offers 25. The key is absent once all the lines are
  // shown.
  if (total > shown) items["next_limit"] = std::min(total, std::max<std::int64_t>(10, limit * 2));
  items["field_info"] = fieldInfoOfItems();

  return items;
}

}  // namespace

Json salesBillSnapshot(IngestStore& store, const Json& request, const SalesBillSwitches& switches) {
  // A value of another type counts as missing: a fromDate sent as the number 20240401 is refused
  // by the date check and not converted.
  const auto textOnly = [&](const char* key) {
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string company = textOnly("companyGuid");
  const std::string voucherGuid = textOnly("voucherGuid");
  const std::string from = textOnly("fromDate");
  const std::string to = textOnly("toDate");
  if (company.empty() || voucherGuid.empty())
    throw IngestRefusalError(400, "invalid_request", "companyGuid and voucherGuid are required.");
  if (!isYmd(from) || !isYmd(to)) throw IngestRefusalError(400, "invalid_request", "Dates must be yyyyMMdd.");
  std::int64_t limit = 3;
  // An absent or null itemLimit means 3 rows. A real such as 3.0 is refused, while a whole number
  // out of range is pulled in, so 0 becomes 1.
  if (const auto it = request.find("itemLimit"); it != request.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw IngestRefusalError(400, "invalid_request", "itemLimit must be a whole number.");
    limit = std::clamp<std::int64_t>(it->get<std::int64_t>(), 1, kMaxItemLimit);
  }

  Json reply = Json::object();
  reply["page_id"] = "sales.bill_snapshot";
  // Filled before the state is decided, so the "error" and "unavailable" replies also say which
  // request they answer.
  reply["selections"] = {{"company_guid", company},
                         {"voucher_guid", voucherGuid},
                         {"from_date", switches.dashedEchoDate
                                           ? from.substr(0, 4) + "-" + from.substr(4, 2) + "-" + from.substr(6, 2)
                                           : from},
                         {"to_date", to}};
  // Returns before the store is touched, so this state does not depend on what was synced.
  if (switches.stateError) {
    reply["state"] = "error";
    return reply;
  }
  const books_model::Books books(store.connection(), company);
  const std::optional<Json> voucher = store.rowWithKey(company, "vouchers", voucherGuid);
  const std::string date = voucher ? text(*voucher, "date") : std::string();
  // The family is judged by the base type, not by the voucher's own type name; the reply carries
  // both, as voucher_root and voucher_type.
  const std::string root = voucher ? books.baseType(text(*voucher, "voucher_type")) : std::string();
  const bool salesFamily = root == "Sales" || root == "Credit Note" || root == "Debit Note";
  // Both ends of the window are included, and yyyyMMdd strings sort as dates do. A window with
  // fromDate after toDate is not refused: no date can lie in it, so it ends here as unavailable.
  if (switches.stateUnavailable || !voucher || !salesFamily || !isYmd(date) || date < from || date > to) {
    reply["state"] = "unavailable";
    return reply;
  }

  // A credit note is money going back to the party: its party line is a credit. Sales and debit notes
  // debit the party. `dir` turns a stored line into what it adds to the bill.
  const int dir = root == "Credit Note" ? 1 : -1;
  const std::string partyName = text(*voucher, "party_ledger_name");
  // This array has to outlive `partyLine`, which points into it, and it is read again for the
  // original entries below.
  const Json ledgerLines = store.rowsUnder(company, "voucher_ledger_entries", voucherGuid);
  const Json* partyLine = partyLineOf(ledgerLines, partyName);

  Json summary = billSummaryOf(ledgerLines, partyLine, dir, switches);

  Json recorded = recordedVoucherOf(*voucher);

  // The lookup goes by the party's name; without a name or a matching ledger the party is labelled
  // "other" and the bill rests on the voucher's own fields.
  const std::optional<Json> ledger = partyName.empty() ? std::nullopt : store.rowNamed(company, "ledgers", partyName);
  const bool customer = ledger && books.under(text(*ledger, "parent"), "Sundry Debtors");
  Json billing = billingOf(*voucher, partyName, ledger, customer);

  const std::string consigneeName = text(*voucher, "consignee_ledger_name");
  Json consignee = consigneeOf(store, company, books, *voucher, consigneeName);

  Json batches = batchAllocationsOf(store, company, voucherGuid);

  Json bills = billReferencesOf(store, company, voucherGuid);

  Json extra = extraFieldsOf(store, company, voucherGuid);

  Json original = originalEntriesOf(ledgerLines);

  Json bill = Json::object();
  bill["company_guid"] = company;
  bill["voucher_guid"] = voucherGuid;
  bill["voucher_root"] = root;
  bill["voucher_number"] = text(*voucher, "voucher_number");
  bill["ymd"] = date;
  bill["voucher_type"] = text(*voucher, "voucher_type");
  bill["bill_summary"] = std::move(summary);
  bill["recorded_voucher"] = std::move(recorded);
  bill["counterparty_kind"] = customer ? "customer" : "other";
  bill["counterparty_label"] = customer ? "Billed to" : "Party ledger";
  bill["billing"] = std::move(billing);
  bill["has_named_consignee"] = !consigneeName.empty();
  bill["consignee"] = std::move(consignee);
  bill["batch_allocations"] = std::move(batches);
  bill["bill_references"] = std::move(bills);
  bill["extra_fields"] = std::move(extra);
  bill["original_ledger_entries"] = std::move(original);
  bill["field_info"] = fieldInfoOfBill();

  Json items = billItemsOf(store, company, voucherGuid, dir, limit, switches);

  reply["state"] = "available";
  reply["sections"] = {{"bill", std::move(bill)}, {"items", std::move(items)}};
  return reply;
}

// The handler holds its own shared pointers, which keeps the cloud and the switches alive as long
// as the route. Switches are read anew for each request, so a test can flip one between calls; a
// null pointer means all of them are off.
void registerSalesBillSnapshotRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<SalesBillSwitches> switches) {
  addCompanyReadRoute(standin, cloud, {.name = "getFinalSalesBillSnapshot", .companyKey = "companyGuid"},
                      [cloud, switches](pg_conn*, const Json& body) {
                        return salesBillSnapshot(*cloud->store, body, switches ? *switches : SalesBillSwitches{});
                      });
}

// Hands over the shared cloud and the bill's switches from `r`, so whoever holds the same switches
// object can bend the replies later.
void wireSalesBillSnapshotRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerSalesBillSnapshotRoute(s, r.ingest, r.salesBill);
}

}  // namespace cloud_standin
