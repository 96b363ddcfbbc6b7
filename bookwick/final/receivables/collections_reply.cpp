/*
 * Checks a collections reply against the period that was asked and keeps the screen's state around
 * it. validate() compares the scope, indexes the receipt shares by ledger and voucher, then proves
 * each customer row through that index, so a reply is accepted whole or refused by a throw.
 * CollectionsRead::load() sends the request, runs validate() and turns a throw into the failed
 * state with its sentence. A token and an alive flag, both looked at after the wait, keep an
 * outdated answer from touching the state.
 */
#include "final/receivables/collections_reply.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <nlohmann/json.hpp>

namespace collections_reply {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromLatin1(sentence)); }

// Reads a member without throwing: a missing key, a null and a non-map all give the same shared
// null, so lookups can be nested. The reference may point into m, which must outlive it.
const Json& at(const Json& m, const char* key) {
  static const Json none = nullptr;
  if (!m.is_object()) return none;
  const auto it = m.find(key);
  return it == m.end() ? none : *it;
}

bool is(const Json& v, const QString& want) { return v.is_string() && json::toQString(v.get<std::string>()) == want; }
// The same against a UTF-8 text already converted once: the per-receipt checks compare bytes.
bool is(const Json& v, const std::string& want) { return v.is_string() && v.get_ref<const std::string&>() == want; }
bool is(const Json& v, const char* want) { return v.is_string() && v.get_ref<const std::string&>() == want; }

QString text(const Json& v) { return v.is_null() ? QString() : json::textForm(v); }

}  // namespace

Json request(const Period& p) {
  return Json{{"company_guid", json::toStd(p.companyGuid)}, {"from_date", json::toStd(p.fromDate)},
              {"to_date", json::toStd(p.toDate)}};
}

Json map(const Json& v) { return v.is_object() ? v : Json::object(); }

std::vector<Json> maps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  for (const Json& e : v)
    if (e.is_object()) out.push_back(e);
  return out;
}

std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_null()) return std::nullopt;
  bool ok = false;
  const double d = text(v).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

namespace {

// A plain decimal text read without leaving UTF-8; anything else (blanks, a sign, an exponent) takes the
// general reader, so both read every text alike.
std::optional<double> quickNumber(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string& t = v.get_ref<const std::string&>();
    double d = 0;
    // from_chars stops at the first character it can't use, so the end check matters: "1,200"
    // would read as 1. Such a text falls through to number(), which refuses it.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec == std::errc() && end == t.data() + t.size() && !t.empty() && t.front() != '-' && t.front() != '.') return d;
  }
  return number(v);
}

// An unavailable figure passes without its amount being looked at. An available one needs a finite
// number, so the text "nan" is refused although it parses.
void checkFigure(const Json& state, const Json& amount) {
  if (is(state, "unavailable")) return;
  if (!is(state, "available")) fail("Collections availability is missing");
  const std::optional<double> n = quickNumber(amount);
  if (!n || !std::isfinite(*n)) fail("Available collections amount is missing");
}

// A member's text as the key parts and day comparisons use it: a text as it is, else its text form.
std::string raw(const Json& v) {
  if (v.is_string()) return v.get_ref<const std::string&>();
  return v.is_null() ? std::string() : json::toStd(json::textForm(v));
}

}  // namespace

void checkAmount(const Json& m) { checkFigure(at(m, "state"), at(m, "amount")); }

const Json& CollectionsReply::answer() const { return at(reply_, "answer"); }

CollectionsReply CollectionsReply::validate(Json reply, const Period& asked) {
  static const Json emptyMap = Json::object();
  const Json& answerMember = at(reply, "answer");
  const Json& answer = answerMember.is_object() ? answerMember : emptyMap;
  const std::string company = json::toStd(asked.companyGuid);
  // at() gives null for an absent selected_month too, so leaving it out and sending null both
  // pass. An answer that is no map became the empty map above and fails here.
  if (!is(at(reply, "page_id"), kPageId) || !is(at(reply, "company_guid"), company) ||
      !is(at(reply, "from_date"), asked.fromDate) || !is(at(reply, "to_date"), asked.toDate) ||
      !at(reply, "selected_month").is_null() || !is(at(at(answer, "selections"), "company_guid"), company) ||
      !at(answer, "export_rows").is_array() || !at(reply, "months").is_array() ||
      !at(answer, "evidence_vouchers").is_array())
    fail("Collections scope does not match");
  checkAmount(answer);
  const Json& period = at(answer, "current");
  if (!is(at(period, "from"), asked.fromDate) || !is(at(period, "to"), asked.toDate))
    fail("Collection period does not match");
  const std::string from = raw(at(period, "from")), to = raw(at(period, "to"));

  // Every share of this company under its ledger and voucher, counted: a share found twice proves nothing.
  // Keys stay UTF-8 and the shares stay in the reply: the index holds their addresses.
  struct Placed {
    int count = 0;
    const Json* share = nullptr;
  };
  const Json& evidence = at(answer, "evidence_vouchers");
  std::unordered_map<std::string, Placed> placed;
  placed.reserve(evidence.size() * 2);
  std::string key;
  for (const Json& voucher : evidence) {
    if (!voucher.is_object() || !is(at(voucher, "company_guid"), company)) continue;
    const Json& guid = at(voucher, "voucher_guid");
    const Json& shares = at(voucher, "customer_occurrences");
    if (!shares.is_array()) continue;
    const std::string voucherText = raw(guid);
    for (const Json& share : shares) {
      if (!share.is_object() || !is(at(share, "company_guid"), company) || at(share, "voucher_guid") != guid) continue;
      key = raw(at(share, "ledger_guid"));
      key += '/';
      key += voucherText;
      // The first sight of a key creates an entry with count 0. A second share under "L1/V7" makes
      // the count 2 and replaces the address, which does no harm since the row loop accepts only a
      // count of 1.
      Placed& p = placed[key];
      ++p.count;
      p.share = &share;
    }
  }

  CollectionsReply out;
  const Json& rows = at(answer, "export_rows");
  out.rows_.reserve(rows.size());
  for (const Json& row : rows) {
    if (!row.is_object()) continue;
    const Json& current = at(row, "current");
    const std::string ledger = raw(at(row, "ledger_guid"));
    const Json& guids = at(current, "voucher_guids");
    if (!is(at(row, "company_guid"), company) || ledger.empty() || !guids.is_array() || raw(at(current, "from")) != from ||
        raw(at(current, "to")) != to)
      fail("Customer identity is missing");
    checkAmount(row);
    const QString ledgerText = json::toQString(ledger);
    std::vector<const Json*>& receipts = out.receipts_[ledgerText];
    // When a ledger has a second row, its receipts replace the first row's, in step with lastRow_,
    // so row() and receipts() speak of the same row.
    receipts.clear();
    receipts.reserve(guids.size());
    for (const Json& g : guids) {
      key = ledger;
      key += '/';
      key += raw(g);
      const auto it = placed.find(key);
      if (it == placed.end() || it->second.count != 1) fail("Receipt evidence does not match");
      const Json& share = *it->second.share;
      const std::string day = raw(at(share, "date"));
      // Dates compare as texts, which orders yyyymmdd rightly: in a period of 20240401 to
      // 20240430, the day 20240430 passes and 20240501 is refused.
      if (day < from || day > to) fail("Receipt evidence does not match");
      // A share's figure is its received amount.
      checkFigure(at(share, "state"), at(share, "received_amount"));
      receipts.push_back(&share);
    }
    out.lastRow_[ledgerText] = qsizetype(out.rows_.size());
    out.rows_.push_back(&row);
  }
  // The reply moves in whole: its members keep their addresses, which the index holds.
  out.reply_ = std::move(reply);
  return out;
}

const Json* CollectionsReply::row(const QString& ledgerGuid) const {
  const auto it = lastRow_.constFind(ledgerGuid);
  return it == lastRow_.constEnd() ? nullptr : rows_[size_t(*it)];
}

const std::vector<const Json*>& CollectionsReply::receipts(const QString& ledgerGuid) const {
  static const std::vector<const Json*> none;
  const auto it = receipts_.constFind(ledgerGuid);
  return it == receipts_.constEnd() ? none : *it;
}

CollectionsRead::CollectionsRead(QString companyGuid, QString fromDate, QString toDate, CallRoutePtr rpc,
                                 std::function<void()> changed)
    : period_{std::move(companyGuid), std::move(fromDate), std::move(toDate)},
      rpc_(std::move(rpc)),
      changed_(std::move(changed)) {}

CollectionsRead::~CollectionsRead() { dispose(); }

void CollectionsRead::dispose() {
  // A waiting load() holds only a weak reference to the flag, so it can learn that the object is
  // gone before it reads a member. The destructor calls this too, so a second call must do no
  // harm.
  ++token_;
  *alive_ = false;
}

void CollectionsRead::notify() const {
  if (changed_) changed_();
}

QCoro::Task<> CollectionsRead::load() {
  const quint64 token = ++token_;
  const std::weak_ptr<bool> alive = alive_;
  const std::optional<Json> noted = customer_;
  const QString notedLedger = noted ? text(at(*noted, "ledger_guid")) : QString();
  loading_ = true;
  failed_ = false;
  reply_.reset();
  customerMissing_ = false;
  customersShown = receiptsShown = 5;
  notify();
  // setPeriod() may change period_ during the wait; the copy makes the reply be checked against
  // what was sent.
  const Period asked = period_;
  const CallRoutePtr route = orCloud(rpc_);
  QString error;
  try {
    Json reply = co_await route->call(kCallName, request(asked));
    // The flag is tested before token_, because token_ belongs to an object that may be destroyed
    // by now. The lock keeps only the flag itself alive.
    const auto still = alive.lock();
    if (!still || !*still || token_ != token) co_return;
    CollectionsReply checked = CollectionsReply::validate(std::move(reply), asked);
    // Reached only when validate() accepted the reply; a refusal leaves customer_ as it was.
    customer_.reset();
    if (noted) {
      if (const Json* row = checked.row(notedLedger)) {
        customer_ = *row;
      } else {
        // The substitute carries his name and the new period but no state or amount member of its
        // own, so customerMissing_ must tell it apart from a real row.
        customerMissing_ = true;
        customer_ = Json{{"company_guid", json::toStd(asked.companyGuid)},
                         {"ledger_guid", json::toStd(notedLedger)},
                         {"customer_name", at(*noted, "customer_name")},
                         {"current", map(at(checked.answer(), "current"))}};
      }
    }
    reply_ = std::move(checked);
    loading_ = false;
    notify();
    co_return;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // An old load may also fail late; without this check its error would replace the state of the
  // newer one.
  const auto still = alive.lock();
  if (!still || !*still || token_ != token) co_return;
  loading_ = false;
  failed_ = true;
  error_ = error;
  notify();
}

QCoro::Task<> CollectionsRead::setPeriod(QString fromDate, QString toDate) {
  // The same dates do nothing, even after a failure; load() is the way to ask again.
  if (fromDate == period_.fromDate && toDate == period_.toDate) co_return;
  period_.fromDate = std::move(fromDate);
  period_.toDate = std::move(toDate);
  co_await load();
}

void CollectionsRead::choose(const QString& ledgerGuid) {
  if (!reply_) return;
  const Json* row = reply_->row(ledgerGuid);
  if (!row) return;
  // A copy, so the customer stays when load() drops the reply that the row points into.
  customer_ = *row;
  customerMissing_ = false;
  receiptsShown = 5;
  notify();
}

// With a customer open, the first call closes him and gives false; the next gives true and changes
// nothing.
bool CollectionsRead::back() {
  if (!customer_) return true;
  customer_.reset();
  customerMissing_ = false;
  notify();
  return false;
}

}  // namespace collections_reply
