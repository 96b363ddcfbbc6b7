#include "final/question_bank/cash_bank/receipt_sources_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace receipt_sources {

namespace {
[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Read from the UTF-8 text as it is: a year's tree holds thousands of amounts.
bool readsAsNumber(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  const char* b = t.data();
  const char* e = b + t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  if (b < e && *b == '+') ++b;
  double d = 0;
  const auto [end, ec] = std::from_chars(b, e, d);
  return b < e && ec == std::errc() && end == e;
}
bool nonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }
void amount(const Json& m) {
  if (!readsAsNumber(member(m, "amount"))) fail("Missing receipt amount.");
}
// A list whose elements are all maps.
const Json& rows(const Json& m, const char* key) {
  const Json& list = member(m, key);
  for (const Json& e : list)
    if (!e.is_object()) throw FormatError(QStringLiteral("A receipt list holds something other than a map."));
  return list;
}
std::vector<const Json*> sourcesOf(const Json& reply) {
  std::vector<const Json*> out;
  for (const Json& c : member(reply, "categories")) out.push_back(&c);
  for (const char* extra : {"adjustments", "transfers"})
    if (member(reply, extra).is_object()) out.push_back(&reply[extra]);
  return out;
}
Json missing(const Json& old) {
  Json copy = old;
  copy["_no_activity"] = true;
  return copy;
}
}  // namespace

void validate(const Json& reply, const QString& listingId, const QString& companyGuid, const FinalDateSelection& asked) {
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", listingId) || !s.is_object() || !textIs(s, "company_guid", companyGuid) ||
      !textIs(s, "from_date", asked.fromYmd) || !textIs(s, "to_date", asked.toYmd) || !member(reply, "tags").is_object() ||
      !member(reply, "field_info").is_object() || !json::oneOf(member(reply, "state"), {"available", "unavailable", "error"}))
    fail("Receipt answer changed scope.");
  if (!textIs(reply, "state", QStringLiteral("available"))) return;
  if (!readsAsNumber(member(reply, "total")) || !member(reply, "categories").is_array()) fail("Missing receipt total.");
  rows(reply, "categories");
  for (const Json* source : sourcesOf(reply)) {
    amount(*source);
    if (!member(*source, "label").is_string() || !member(*source, "ledgers").is_array()) fail("Missing source.");
    for (const Json& ledger : rows(*source, "ledgers")) {
      amount(ledger);
      if (!member(ledger, "guid").is_string() || !member(ledger, "name").is_string() || !member(ledger, "months").is_array())
        fail("Missing ledger.");
      for (const Json& month : rows(ledger, "months")) {
        amount(month);
        if (!member(month, "label").is_string() || !member(month, "vouchers").is_array()) fail("Missing month.");
        for (const Json& v : rows(month, "vouchers")) {
          amount(v);
          if (!nonEmptyText(member(v, "guid")) || !member(v, "number").is_string() || !member(v, "date").is_string())
            fail("Missing voucher.");
        }
      }
    }
  }
  for (const Json& c : reply["categories"]) {
    const Json& w = member(c, "chart_weight");
    if (!(w.is_number_integer() || w.is_number_unsigned()) || (w.is_number_integer() && w.get<std::int64_t>() < 0))
      fail("Missing chart weight.");
  }
}

Json savedLevel(const Json& level) {
  Json out = Json::object();
  for (const char* key : {"id", "guid", "name", "label"})
    if (level.is_object() && level.contains(key)) out[key] = level[key];
  return out;
}

Rebuilt restoreTrail(const std::shared_ptr<const Json>& replyPtr, const std::vector<Json>& old) {
  Rebuilt r;
  if (old.empty() || !replyPtr) return r;
  const Json& reply = *replyPtr;
  const auto at = [&](const Json& node) { return ReceiptLevel(replyPtr, &node); };
  const auto gone = [](const Json& level) { return std::make_shared<const Json>(missing(level)); };
  const Json* source = nullptr;
  for (const Json* s : sourcesOf(reply))
    if (json::equals(member(*s, "id"), member(old[0], "id")) && member(*s, "id").is_string()) {
      source = s;
      break;
    }
  r.trail.push_back(source ? at(*source) : gone(old[0]));
  if (old.size() < 2) return r;
  const Json* ledger = nullptr;
  if (source)
    for (const Json& l : member(*source, "ledgers"))
      if (member(l, "guid").is_string() && json::equals(member(l, "guid"), member(old[1], "guid"))) {
        ledger = &l;
        break;
      }
  r.trail.push_back(ledger ? at(*ledger) : gone(old[1]));
  if (old.size() < 3 || !ledger) return r;
  for (const Json& m : member(*ledger, "months"))
    if (member(m, "label").is_string() && json::equals(member(m, "label"), member(old[2], "label"))) {
      r.trail.push_back(at(m));
      return r;
    }
  r.notice = kMonthGone;
  return r;
}

}  // namespace receipt_sources

ReceiptSourcesScreenState::ReceiptSourcesScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[RECEIPT SOURCES] "));
}

void ReceiptSourcesScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  open(Inputs{text(p, "listingId"), text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")),
              dayOr(text(p, "toYmd")), routeOf(p.value(QString::fromLatin1(kCall)))});
}

void ReceiptSourcesScreenState::open(Inputs in) {
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.listingId == in_.listingId && in.fromYmd == in_.fromYmd &&
                    in.toYmd == in_.toYmd;
  in_.companyName = in.companyName;
  in_.route = in.route;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{};
  period_.fromYmd = in_.fromYmd;
  period_.toYmd = in_.toYmd;
  read(false);
}

void ReceiptSourcesScreenState::read(bool preserveDrill) {
  preserve_ = preserveDrill;
  launchAndLog(reload(), QStringLiteral("[RECEIPT SOURCES] "));
}

QVariantMap ReceiptSourcesScreenState::period() const { return finalSelectionToMap(period_); }

Json ReceiptSourcesScreenState::request() const {
  return Json{{"report_id", json::toStd(in_.listingId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)}};
}

QCoro::Task<Json> ReceiptSourcesScreenState::fetch() {
  // The levels cut down to the keys a rebuild looks for: the saved trail, and the old trail this read rebuilds.
  std::vector<Json> kept;
  if (preserve_) {
    if (trail_.empty()) kept = saved_;
    else
      for (const ReceiptLevel& level : trail_) kept.push_back(receipt_sources::savedLevel(*level));
  }
  saved_ = kept;
  old_ = std::move(kept);
  reply_.reset();
  notice_.reset();
  trail_.clear();
  offsets_.clear();
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool ReceiptSourcesScreenState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Receipt answer changed scope."));
  receipt_sources::validate(reply, in_.listingId, in_.companyGuid, period_);
  reply_ = std::make_shared<const Json>(reply);
  if (!old_.empty() && textIs(reply, "state", QStringLiteral("available"))) {
    receipt_sources::Rebuilt r = receipt_sources::restoreTrail(reply_, old_);
    trail_ = std::move(r.trail);
    offsets_.assign(trail_.size(), 0.0);
    notice_ = std::move(r.notice);
    saved_.clear();
  }
  old_.clear();
  return true;
}

QString ReceiptSourcesScreenState::failureText(const std::exception&) { return QStringLiteral("Receipts could not load. Retry"); }

void ReceiptSourcesScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

void ReceiptSourcesScreenState::change(const FinalDateSelection& chosen) {
  const bool same = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  emit frameChanged();
  if (!same) read(true);
}

void ReceiptSourcesScreenState::openLevel(const Json& row, double offset) {
  if (!row.is_object()) return;
  offsets_.push_back(offset);
  trail_.push_back(std::make_shared<const Json>(row));
  notice_.reset();
  emit frameChanged();
}

std::optional<double> ReceiptSourcesScreenState::back() {
  if (trail_.empty()) return std::nullopt;
  const double offset = offsets_.empty() ? 0.0 : offsets_.back();
  if (!offsets_.empty()) offsets_.pop_back();
  trail_.pop_back();
  notice_.reset();
  emit frameChanged();
  return offset;
}

void ReceiptSourcesScreenState::close() {
  dropRequest();
  setShown(false);
}
