/*
 * Checks a reply once in fromJson, then answers questions about it from one shared, immutable JSON
 * tree. Each reader goes back to that tree and returns copies, so results outlive the view and
 * nothing is cached between calls. Readers built on text, object and list throw on a wrong kind;
 * those built on present, json::member or isTrue tolerate it. The linked entries become views of
 * the same class, and postable joins the other readers into one verdict, calling itself for each
 * linked entry.
 */
#include "services/voucher_understanding/voucher_understanding.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/voucher_understanding/voucher_reading.h"

namespace {

using namespace voucher_reading;

const Json& emptyMap() {
  static const Json empty = Json::object();
  return empty;
}

// A missing list gives an empty result. An element that is not an object throws under strict and
// is otherwise left out, so in the lenient case a place in the result may differ from the place in
// the reply.
std::vector<Json> objectsOf(const Json* list, bool strict, std::string_view key) {
  std::vector<Json> out;
  if (!list) return out;
  for (const Json& e : *list) {
    if (e.is_object())
      out.push_back(e);
    else if (strict)
      wrongKind(key, "a list of objects");
  }
  return out;
}

// A number or other value counts through its text form; absent, null, empty and whitespace-only
// values are blank.
bool blank(const Json& map, const char* key) { return turned(map, key).trimmed().isEmpty(); }

}  // namespace

VoucherUnderstanding VoucherUnderstanding::fromJson(const Json& data, const QString& companyGuid) {
  const Json* company = present(data, "companyGuid");
  if (!company || !company->is_string() || json::toQString(company->get_ref<const std::string&>()) != companyGuid)
    throw FormatError(kOtherCompany);
  if (!json::oneOf(json::member(data, "status"), {"ready", "ask", "unsupported", "unavailable"}))
    throw FormatError(kBadShape);
  // Confirmation must be a real boolean true; a reply that leaves it out or says false is refused.
  const Json* confirm = present(data, "requiresConfirmation");
  if (!confirm || !confirm->is_boolean() || !confirm->get<bool>()) throw FormatError(kBadShape);
  const Json* calls = present(data, "modelCalls");
  // The count must be a whole number, zero or more. The JSON library keeps signed and unsigned
  // integers apart, so both are admitted, and the sign is tested only for the signed kind; 2.0 is
  // a float and is refused.
  const bool count = calls && (calls->is_number_unsigned() || (calls->is_number_integer() && calls->get<qint64>() >= 0));
  if (!count) throw FormatError(kBadShape);
  return VoucherUnderstanding(std::make_shared<const Json>(data));
}

// The fallback matters for views made by linked(), which do not pass through fromJson: an entry
// without a status reads as "" and is therefore not ready.
QString VoucherUnderstanding::status() const { return text(*data_, "status").value_or(QString()); }
bool VoucherUnderstanding::ready() const { return status() == QLatin1String("ready"); }
std::optional<QString> VoucherUnderstanding::kind() const { return text(*data_, "kind"); }
std::optional<QString> VoucherUnderstanding::amount() const { return text(*data_, "amount"); }
std::optional<QString> VoucherUnderstanding::partyText() const { return text(*data_, "partyText"); }
std::optional<QString> VoucherUnderstanding::reference() const { return text(*data_, "reference"); }
std::optional<QString> VoucherUnderstanding::taxReason() const { return text(*data_, "taxReason"); }
std::optional<QString> VoucherUnderstanding::taxMode() const { return text(*data_, "taxMode"); }
std::optional<QString> VoucherUnderstanding::partyMatch() const { return text(*data_, "partyMatch"); }
std::optional<QString> VoucherUnderstanding::linkedAs() const { return text(*data_, "linkedAs"); }

std::optional<Json> VoucherUnderstanding::party() const {
  if (const Json* v = object(*data_, "party")) return *v;
  return std::nullopt;
}
std::optional<Json> VoucherUnderstanding::quote() const {
  if (const Json* v = object(*data_, "quote")) return *v;
  return std::nullopt;
}
std::optional<Json> VoucherUnderstanding::payload() const {
  if (const Json* v = object(*data_, "payload")) return *v;
  return std::nullopt;
}

std::optional<QString> VoucherUnderstanding::dateIso() const {
  const Json* date = object(*data_, "date");
  return date ? text(*date, "iso") : std::nullopt;
}

QString VoucherUnderstanding::dateSource() const {
  const Json* date = object(*data_, "date");
  return date ? text(*date, "source").value_or(QString()) : QString();
}

QStringList VoucherUnderstanding::notes() const {
  QStringList out;
  if (const Json* list = voucher_reading::list(*data_, "notes"))
    for (const Json& e : *list) {
      if (!e.is_string()) wrongKind("notes", "a list of texts");
      out << json::toQString(e.get_ref<const std::string&>());
    }
  return out;
}

// Unlike party(), quote() and payload(), this reader goes through present(), so a text or list
// under the key gives none and does not throw.
std::optional<Json> VoucherUnderstanding::entity(const char* key) const {
  const Json* v = present(*data_, key);
  if (v && v->is_object()) return *v;
  return std::nullopt;
}

std::optional<QString> VoucherUnderstanding::name(const char* key) const {
  const Json* v = object(*data_, key);
  return v ? text(*v, "name") : std::nullopt;
}

std::vector<Json> VoucherUnderstanding::items() const { return objectsOf(list(*data_, "items"), true, "items"); }

std::vector<VoucherLedgerLine> VoucherUnderstanding::ledgerLines() const {
  std::vector<VoucherLedgerLine> out;
  // The order of this table is the order of the result, and the prefixes keep ids from different
  // lists apart.
  const std::pair<const char*, const char*> lists[] = {
      {"accountLines", "acct"}, {"journalLines", "jv"}, {"moneyLines", "line"}};
  for (const auto& [key, prefix] : lists) {
    const Json* l = list(*data_, key);
    if (!l) continue;
    // The index counts skipped elements too, so ids keep matching the reply: journalLines holding
    // an object, a null and an object gives "jv.0" and "jv.2".
    for (size_t i = 0; i < l->size(); ++i)
      if ((*l)[i].is_object())
        out.push_back({QStringLiteral("%1.%2").arg(QLatin1String(prefix)).arg(i), (*l)[i]});
  }
  return out;
}

std::vector<Json> VoucherUnderstanding::reviewLines() const {
  const Json* review = object(*data_, "review");
  return review ? objectsOf(list(*review, "ledgerLines"), false, "ledgerLines") : std::vector<Json>{};
}

std::vector<Json> VoucherUnderstanding::quoteLines() const {
  const Json* quote = object(*data_, "quote");
  return quote ? objectsOf(list(*quote, "lines"), true, "lines") : std::vector<Json>{};
}

// The fallback is taken only when "billAllocations" is absent or null. An empty list there is an
// answer in itself and gives no bills, even if "billSoFar" has some.
std::vector<Json> VoucherUnderstanding::billAllocations() const {
  const char* key = present(*data_, "billAllocations") ? "billAllocations" : "billSoFar";
  return objectsOf(list(*data_, key), false, key);
}

// One malformed span fails the whole list, since the strict check runs for each element before it
// is added.
std::vector<VoucherHeardSpan> VoucherUnderstanding::heard() const {
  std::vector<VoucherHeardSpan> out;
  const Json* l = list(*data_, "heard");
  if (!l) return out;
  for (const Json& e : *l) {
    const Json* start = present(e, "start");
    const Json* end = present(e, "end");
    const Json* role = present(e, "role");
    if (!e.is_object() || !start || !start->is_number_integer() || !end || !end->is_number_integer() || !role ||
        !role->is_string())
      wrongKind("heard", "a list of spans with integer start and end and a text role");
    out.push_back({start->get<qint64>(), end->get<qint64>(), json::toQString(role->get_ref<const std::string&>())});
  }
  return out;
}

// The reply may give one text or a list. Blank entries are dropped and the rest trimmed, so a list
// of " " and " No ledger " gives just "No ledger"; any other kind gives an empty list.
QStringList VoucherUnderstanding::blockedBecause() const {
  QStringList out;
  const Json* v = present(*data_, "blockedBecause");
  if (!v) return out;
  if (v->is_string()) {
    const QString t = json::toQString(v->get_ref<const std::string&>()).trimmed();
    if (!t.isEmpty()) out << t;
  } else if (v->is_array()) {
    for (const Json& e : *v) {
      const QString t = json::valueText(e).trimmed();
      if (!t.isEmpty()) out << t;
    }
  }
  return out;
}

// This is the lenient reading: a review of the wrong kind becomes an empty object here, while
// reviewLines() throws on it.
Json VoucherUnderstanding::review() const {
  const Json* v = present(*data_, "review");
  return v && v->is_object() ? *v : emptyMap();
}

Json VoucherUnderstanding::totals() const {
  const Json* quote = object(*data_, "quote");
  if (!quote) return Json::object();
  const Json* totals = object(*quote, "totals");
  return totals ? *totals : Json::object();
}

std::optional<QString> VoucherUnderstanding::debitTotal() const {
  // The copy needs a name of its own because v refers into it; calling json::member on the
  // temporary directly would leave v dangling.
  const Json review = this->review();
  const Json& v = json::member(review, "debitTotal");
  if (!isDecimalText(v)) return std::nullopt;
  return json::toQString(v.get_ref<const std::string&>());
}

std::optional<QString> VoucherUnderstanding::creditTotal() const {
  const Json review = this->review();
  const Json& v = json::member(review, "creditTotal");
  if (!isDecimalText(v)) return std::nullopt;
  return json::toQString(v.get_ref<const std::string&>());
}

// Throws when a slot holds something other than an object, whereas taxLedgerEntities() skips such
// a slot. A ledger without a name still appears, with an empty text.
std::vector<std::pair<QString, QString>> VoucherUnderstanding::taxLedgers() const {
  std::vector<std::pair<QString, QString>> out;
  const Json* map = object(*data_, "taxLedgers");
  if (!map) return out;
  for (auto it = map->begin(); it != map->end(); ++it) {
    if (!it.value().is_object()) wrongKind("taxLedgers", "a map of ledger objects");
    out.emplace_back(json::toQString(it.key()), turned(it.value(), "name"));
  }
  return out;
}

std::vector<std::pair<QString, Json>> VoucherUnderstanding::taxLedgerEntities() const {
  std::vector<std::pair<QString, Json>> out;
  const Json* map = object(*data_, "taxLedgers");
  if (!map) return out;
  for (auto it = map->begin(); it != map->end(); ++it)
    if (it.value().is_object()) out.emplace_back(json::toQString(it.key()), it.value());
  return out;
}

// With no quote there is nothing to compare, so the answer is true. Otherwise all five amounts
// must be quoted as texts and typed identically, character for character: "900" does not match a
// quoted "900.00", and an amount missing on either side is a mismatch.
bool VoucherUnderstanding::manualInvoiceAmountsMatch(const std::map<QString, QString>& typed) const {
  if (!quote()) return true;
  const Json totals = this->totals();
  for (const char* key : {"taxable", "cgst", "sgst", "igst", "gross"}) {
    const Json& quoted = json::member(totals, key);
    if (!quoted.is_string()) return false;
    const auto it = typed.find(QString::fromLatin1(key));
    if (it == typed.end() || it->second != json::toQString(quoted.get_ref<const std::string&>())) return false;
  }
  return true;
}

Json VoucherUnderstanding::manualQuantityForItem(qint64 position) const {
  const std::vector<Json> items = this->items();
  if (position < 0 || position >= qint64(items.size())) return Json::object();
  const Json& item = items[size_t(position)];
  if (isTrue(item, "account")) return Json::object();
  // The quantities are looked up by a count that leaves account items out. With items account, A,
  // B and position 2, the account adds 0 and A adds 1, so k is 1 and B takes the second quantity.
  size_t k = 0;
  for (qint64 i = 0; i < position; ++i) k += isTrue(items[size_t(i)], "account") ? 0 : 1;
  const Json review = this->review();
  const Json& quantities = json::member(review, "quantities");
  if (!quantities.is_array() || quantities.size() <= k || !quantities[k].is_object()) return Json::object();
  const Json& q = quantities[k];
  const Json& itemObject = json::member(item, "item");
  // The guid comparison keeps a quantity from being shown against another item when the two lists
  // do not line up.
  if (!json::equals(json::member(q, "itemGuid"), json::member(itemObject, "guid"))) return Json::object();
  return q;
}

// Gives a ledger only when the slots of this tax kind agree on it. For "cgst", the slots "cgst@9"
// and "cgst@14" with the same guid give the first ledger; with different guids, or a null guid on
// the first, the result is none.
std::optional<Json> VoucherUnderstanding::manualTaxLedger(const QString& taxKind) const {
  const QString prefix = taxKind + QLatin1Char('@');
  std::optional<Json> first;
  const Json* guid = nullptr;
  // The entities must stay in this local for the whole loop, because guid points into one of them.
  const auto entities = taxLedgerEntities();
  for (const auto& [slot, ledger] : entities) {
    if (!slot.startsWith(prefix)) continue;
    const Json& g = json::member(ledger, "guid");
    if (!first) {
      first = ledger;
      guid = &g;
    } else if (!json::equals(*guid, g)) {
      return std::nullopt;
    }
  }
  if (!first || guid->is_null()) return std::nullopt;
  return first;
}

// Collects bills from each payload entry of the ledger, so several entries for one ledger are
// joined in order. Without isDebit both sides count; with it, an entry whose "is_debit" is not a
// boolean is passed over.
std::vector<Json> VoucherUnderstanding::manualBillsForLedger(const std::optional<QString>& ledgerGuid,
                                                             std::optional<bool> isDebit) const {
  std::vector<Json> out;
  if (!ledgerGuid) return out;
  const std::optional<Json> payload = this->payload();
  if (!payload) return out;
  const Json* entries = list(*payload, "entries");
  if (!entries) return out;
  for (const Json& e : *entries) {
    if (!e.is_object() || !json::textIs(e, "ledger_guid", *ledgerGuid)) continue;
    if (isDebit) {
      const Json& d = json::member(e, "is_debit");
      if (!d.is_boolean() || d.get<bool>() != *isDebit) continue;
    }
    const Json& bills = json::member(e, "bill_allocations");
    if (!bills.is_array()) continue;
    for (const Json& b : bills)
      if (b.is_object()) out.push_back(b);
  }
  return out;
}

std::vector<VoucherUnderstanding> VoucherUnderstanding::linked() const {
  std::vector<VoucherUnderstanding> out;
  const Json* as = present(*data_, "linkedAs");
  const Json* entries = present(*data_, "entries");
  // A single entry is not treated as linked; it takes at least two, along with a text in
  // "linkedAs".
  if (!as || !as->is_string() || !entries || !entries->is_array() || entries->size() < 2) return out;
  for (const Json& e : *entries) {
    if (!e.is_object()) continue;
    Json map = Json::object();
    // The outer company goes in first so that an entry's own "companyGuid" overwrites it.
    // postable() relies on this to notice an entry of another company. No other outer member is
    // passed down, so each entry needs its own status and payload.
    map["companyGuid"] = json::member(*data_, "companyGuid");
    for (auto it = e.begin(); it != e.end(); ++it) map[it.key()] = it.value();
    out.push_back(VoucherUnderstanding(std::make_shared<const Json>(std::move(map))));
  }
  return out;
}

// The gates run from cheap to detailed, and each one can only refuse. The reply's own "postable"
// flag is necessary but not sufficient, and one open mandatory question is enough to refuse. A
// strict reader on the way may still throw a FormatError.
bool VoucherUnderstanding::postable() const {
  if (!ready()) return false;
  if (!isTrue(*data_, "postable")) return false;
  for (const VoucherQuestion& q : questions())
    if (q.mandatory) return false;
  const std::vector<VoucherUnderstanding> linked = this->linked();
  if (!linked.empty()) {
    // linked() drops entries that are not objects, so the sizes reveal a loss: three entries of
    // which one is a text give two views, and 2 against 3 refuses the whole reply.
    if (linked.size() != json::member(*data_, "entries").size()) return false;
    const Json& company = json::member(*data_, "companyGuid");
    for (const VoucherUnderstanding& l : linked)
      if (!json::equals(json::member(l.data(), "companyGuid"), company) || !l.postable()) return false;
    // For linked entries the outer payload and review are not consulted, as each entry has just
    // been judged on its own.
    return true;
  }
  const Json& entries = json::member(json::member(*data_, "payload"), "entries");
  if (!entries.is_array() || entries.empty()) return false;
  const Json review = this->review();
  // Balance is read from the review's flag, which must be a boolean true, and both totals must be
  // present as decimal texts.
  if (!debitTotal() || !creditTotal() || !isTrue(review, "balanced")) return false;
  const std::vector<Json> lines = reviewLines();
  if (lines.empty()) return false;
  for (const Json& line : lines) {
    if (blank(line, "ledgerGuid") || blank(line, "name")) return false;
    if (!json::oneOf(json::member(line, "side"), {"debit", "credit"})) return false;
    if (!isDecimalText(json::member(line, "amount"))) return false;
  }
  return true;
}

bool VoucherUnderstanding::isDecimalText(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  // Consumes a run of ASCII digits by moving the shared index i, and reports whether there was at
  // least one. That is why "-12.50" passes while ".5", "12." and "1,200" fail.
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  ++i;
  return digits() && i == s.size();
}
