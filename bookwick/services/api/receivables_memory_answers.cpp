/*
 * Keeps prepared report answers as compact JSON text, keyed by method and canonical arguments, and
 * parses them again on lookup. A preparation enters through seed or merge, and both run accept,
 * which checks every item against the scope before changing anything and then stores each answer
 * through remember. The company set by accept decides what remember will take, so after a clear
 * nothing is stored until a preparation has been accepted. A running byte total keeps the stored
 * answer texts within the cap.
 */
#include "services/api/receivables_memory_answers.h"

#include "core/errors.h"
#include "core/json_compact_text.h"
#include "services/api/fast_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

bool rmaHas(const Json& obj, const char* key) { return obj.is_object() && obj.contains(key); }

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Counts decimal digits, starting at one so that 0 counts as one digit; 1234 is divided three
// times and gives 4.
std::size_t rmaDigits(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// A scalar's compact text's length, or its least: a real number's at least one byte.
std::size_t rmaScalarBound(const Json& x) {
  switch (x.type()) {
    case Json::value_t::string:
      // The string's bytes plus two quotes. Escaping can only lengthen the text, so this stays a
      // lower bound.
      return x.get_ref<const std::string&>().size() + 2;
    case Json::value_t::number_unsigned:
      return rmaDigits(x.get<std::uint64_t>());
    case Json::value_t::number_integer: {
      const std::int64_t i = x.get<std::int64_t>();
      // Negating in unsigned arithmetic avoids overflow for the smallest 64-bit integer. For -42
      // the result is 1 for the sign plus 2 digits, 3 in all.
      return i < 0 ? 1 + rmaDigits(std::uint64_t(0) - std::uint64_t(i)) : rmaDigits(std::uint64_t(i));
    }
    case Json::value_t::boolean:
      return x.get<bool>() ? 4 : 5;
    case Json::value_t::null:
      return 4;
    default:
      return 1;
  }
}

// Whether the compact text of `v` is surely longer than `limit` bytes, from a lower bound of its length: each
// text at least its bytes and quotes, each number its digits, every comma and colon. An answer of tens of
// megabytes past the cap is then refused without being written out to be measured.
bool rmaSurelyLonger(const Json& v, std::size_t limit) {
  // For {"a":[1,22]} the object adds 2, its key 1 + 3, the array 2 plus one comma, and the numbers
  // 1 and 2: 12, the exact length. A limit of 11 gives true and 12 gives false. False does not
  // prove that the text fits, so remember still measures it.
  std::size_t bound = 0;
  // An explicit stack instead of recursion keeps deep nesting off the call stack. The visiting
  // order does not matter, since the lengths are only summed.
  std::vector<const Json*> pending{&v};
  const auto add = [&bound, &pending](const Json& x) {
    if (x.is_structured()) pending.push_back(&x);
    else bound += rmaScalarBound(x);
  };
  while (!pending.empty()) {
    const Json* x = pending.back();
    pending.pop_back();
    if (x->is_object()) {
      const auto& members = x->get_ref<const Json::object_t&>();
      bound += 2 + (members.empty() ? 0 : members.size() - 1);
      for (const auto& [key, value] : members) {
        bound += key.size() + 3;  // its quotes and colon
        add(value);
      }
    } else if (x->is_array()) {
      const auto& items = x->get_ref<const Json::array_t&>();
      bound += 2 + (items.empty() ? 0 : items.size() - 1);
      for (const Json& item : items) add(item);
    } else {
      bound += rmaScalarBound(*x);
    }
    // Tested after each container, so a huge answer is abandoned as soon as the bound passes the
    // limit.
    if (bound > limit) return true;
  }
  return false;
}

}  // namespace

bool ReceivablesMemoryAnswers::supports(const QString& method, const Json& arguments) {
  static const char* const plain[] = {"getFinalReceivablesDashboard", "getFinalReceivablesAgeing",
                                      "getFinalCustomerCollections", "getFinalCustomersPayingSlower",
                                      "getFinalCustomerPaymentSpeed"};
  for (const char* name : plain)
    if (method == QLatin1String(name)) return true;
  // These two methods are accepted for a single report id each; a request without the id is not
  // supported.
  const auto reportId = json::string(arguments, "report_id");
  if (method == QLatin1String("getFinalReceivablesReport")) return reportId == QStringLiteral("R6");
  if (method == QLatin1String("getFinalBusinessQuestionExport"))
    return reportId == QStringLiteral("receivables.collection_priority");
  return false;
}

Json ReceivablesMemoryAnswers::companyOf(const Json& arguments) {
  if (!arguments.is_object()) return nullptr;
  if (json::field(arguments, "company_guid") == json::Field::Present) return arguments["company_guid"];
  if (arguments.contains("companyGuid")) return arguments["companyGuid"];
  return nullptr;
}

// Makes equal argument maps give equal keys whatever their insertion order: {"b":1,"a":2} becomes
// {"a":2,"b":1}. Arrays keep their order because there it carries meaning.
Json ReceivablesMemoryAnswers::canonical(const Json& value) {
  if (value.is_object()) {
    std::vector<std::pair<QString, const Json*>> entries;
    entries.reserve(value.size());
    // Keys are compared as QString because UTF-8 byte order differs from UTF-16 order for
    // characters beyond U+FFFF.
    for (auto it = value.begin(); it != value.end(); ++it) entries.emplace_back(json::toQString(it.key()), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The keys are already distinct: appending spares the map's scan per key.
    Json out = Json::object();
    auto& map = out.get_ref<Json::object_t&>();
    map.reserve(entries.size());
    for (const auto& [key, v] : entries) map.emplace_back(json::toStd(key), canonical(*v));
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& item : value) out.push_back(canonical(item));
    return out;
  }
  return value;
}

// Null arguments and an empty map share one key. Numbers are keyed by their written form, so 1 and
// 1.0 are different requests.
std::string ReceivablesMemoryAnswers::keyFor(const QString& method, const Json& arguments) {
  Json pair = Json::array({json::toStd(method), canonical(arguments.is_null() ? Json::object() : arguments)});
  return pair.dump();
}

// Setting the same epoch again keeps the answers. clear leaves epoch_ alone, so the new value is
// set here after it.
void ReceivablesMemoryAnswers::useEpoch(const QString& epoch) {
  if (epoch_ && *epoch_ == epoch) return;
  clear();
  epoch_ = epoch;
}

void ReceivablesMemoryAnswers::clear() {
  // Every clear moves the generation, even when nothing was held; seeding does not, although it
  // replaces the answers.
  ++generation_;
  answers_.clear();
  totalBytes_ = 0;
  companyGuid_.reset();
}

std::optional<Json> ReceivablesMemoryAnswers::lookup(const QString& method, const Json& arguments) const {
  const auto it = answers_.find(keyFor(method, arguments));
  if (it == answers_.end()) return std::nullopt;
  return fast_json::parse(std::string_view(it->second));
}

bool ReceivablesMemoryAnswers::contains(const QString& method, const Json& arguments) const {
  return answers_.count(keyFor(method, arguments)) > 0;
}

void ReceivablesMemoryAnswers::remember(const QString& method, const Json& arguments, const Json& answer) {
  if (!companyGuid_) return;
  const Json company = companyOf(arguments);
  if (!company.is_string() || json::toQString(company.get<std::string>()) != *companyGuid_) return;
  if (!supports(method, arguments)) return;
  std::string key = keyFor(method, arguments);
  const auto old = answers_.find(key);
  const qint64 oldBytes = old == answers_.end() ? 0 : qint64(old->second.size());
  // The replaced answer's bytes count as free. With 30,000,000 bytes held, 5,000,000 of them under
  // this key, the room is 8,554,432.
  const qint64 room = kSizeCap - totalBytes_ + oldBytes;
  if (room < 0 || rmaSurelyLonger(answer, std::size_t(room))) return;
  std::string text = json::compactText(answer);
  const qint64 total = totalBytes_ + qint64(text.size()) - oldBytes;
  // Returning before any write leaves an earlier answer under this key in place, with the total
  // still matching.
  if (total > kSizeCap) return;
  if (old == answers_.end())
    answers_.emplace(std::move(key), std::move(text));
  else
    old->second = std::move(text);
  totalBytes_ = total;
}

void ReceivablesMemoryAnswers::seed(const Json& preparation, const Json& scope) { accept(preparation, scope, true); }
void ReceivablesMemoryAnswers::merge(const Json& preparation, const Json& scope) { accept(preparation, scope, false); }

void ReceivablesMemoryAnswers::accept(const Json& prep, const Json& scope, bool replace) {
  const char* scopeDiffers = "Receivables preparation scope differs";
  if (!prep.is_object() || !scope.is_object()) refuse(scopeDiffers);
  const Json* selection = json::object(prep, "selection");
  const Json* items = json::array(prep, "prepared_answers");
  // value() throws on a non-object, hence the check above. A missing key reads as null here.
  const Json scopeCompany = scope.value("companyGuid", Json());
  const Json scopeFrom = scope.value("fromDate", Json());
  const Json scopeAsOn = scope.value("asOnDate", Json());
  const Json scopeAgeing = scope.value("ageingAsOnDate", Json());
  // The `selection` test must precede the comparisons that dereference it, and the string test
  // must pass before the company is extracted below.
  const bool scopeMatches = json::string(prep, "page_id") == QStringLiteral("receivables.dashboard") && selection &&
                            scopeCompany.is_string() && items &&
                            json::equals(selection->value("company_guid", Json()), scopeCompany) &&
                            json::equals(selection->value("from_date", Json()), scopeFrom) &&
                            json::equals(selection->value("as_on", Json()), scopeAsOn) &&
                            json::equals(selection->value("ageing_as_on", Json()), scopeAgeing);
  if (!scopeMatches) refuse(scopeDiffers);
  const QString company = json::toQString(scopeCompany.get<std::string>());
  // A merge may only extend the company already held; when none is held, it adopts the scope's
  // company.
  if (!replace && companyGuid_ && *companyGuid_ != company) refuse(scopeDiffers);

  // Pointers into the preparation: an answer can be megabytes, and each is encoded once where it lies.
  struct Accepted {
    QString method;
    const Json* request;
    const Json* answer;
  };
  std::vector<Accepted> accepted;
  std::vector<std::string> seenKeys;
  for (const Json& item : *items) {
    if (!item.is_object() || !item.contains("method") || !item["method"].is_string() || !item.contains("request") ||
        !item["request"].is_object())
      refuse("Incomplete receivables preparation");
    const QString method = json::toQString(item["method"].get<std::string>());
    const Json& request = item["request"];
    const bool ageing = method == QLatin1String("getFinalReceivablesAgeing");
    // The ageing report is dated by ageingAsOnDate, the others by asOnDate.
    const Json& expectedAsOn = ageing ? scopeAgeing : scopeAsOn;

    bool expected = json::equals(companyOf(request), scopeCompany) && supports(method, request);
    // A date key is checked only if the request has it; any of the three spellings must then
    // match.
    for (const char* key : {"as_on", "asOnDate", "to_date"})
      if (expected && request.contains(key)) expected = json::equals(request[key], expectedAsOn);
    if (expected && request.contains("from_date") && !json::equals(request["from_date"], scopeFrom)) {
      // When the period starts after the ageing date, the ageing request may start on the ageing
      // date itself. The dates are compared as text, which follows calendar order only for forms
      // such as year-month-day.
      const bool ageingException = ageing && json::textForm(scopeFrom) > json::textForm(scopeAgeing) &&
                                   json::equals(request["from_date"], scopeAgeing);
      expected = ageingException;
    }
    if (!expected) refuse("Unexpected receivables preparation");

    std::string key = keyFor(method, request);
    // The canonical key catches a repeated request even when its arguments are in another order.
    // Failed items count too.
    if (std::find(seenKeys.begin(), seenKeys.end(), key) != seenKeys.end()) refuse("Duplicate prepared report");
    seenKeys.push_back(std::move(key));

    const bool hasAnswer = item.contains("answer") && item["answer"].is_object();
    if (!hasAnswer) {
      if (!item.contains("error")) refuse("Prepared report has no answer or error");
      // A report that failed on the server is skipped, and the others are still accepted.
      continue;
    }
    if (item.contains("error")) refuse("Failed report contains an answer");
    const Json& answer = item["answer"];
    // The identity may sit at the top level or in any of these nested maps; null pointers for
    // absent ones are skipped below.
    const Json* checked[] = {&answer, json::object(answer, "selection"), json::object(answer, "selections"),
                             json::object(answer, "scope")};
    for (const Json* obj : checked) {
      if (!obj) continue;
      if (rmaHas(*obj, "company_guid") || rmaHas(*obj, "companyGuid")) {
        if (!json::equals(companyOf(*obj), scopeCompany)) refuse("Prepared answer company differs");
      }
      // A key is compared only when the answer and the request both carry it under the same name.
      for (const char* key :
           {"company_guid", "companyGuid", "ledger_guid", "from_date", "to_date", "as_on", "asOnDate"})
        if (rmaHas(*obj, key) && request.contains(key) && !json::equals((*obj)[key], request[key]))
          refuse("Prepared answer identity differs");
    }
    accepted.push_back({method, &request, &answer});
  }

  // Nothing above this point changes the object, so a refusal leaves the earlier answers whole.
  if (replace) {
    answers_.clear();
    totalBytes_ = 0;
  }
  // Must be set before the loop, because remember drops answers for any other company. An answer
  // that does not fit is dropped silently, so fewer may be held than were prepared.
  companyGuid_ = company;
  for (const auto& a : accepted) remember(a.method, *a.request, *a.answer);
}
