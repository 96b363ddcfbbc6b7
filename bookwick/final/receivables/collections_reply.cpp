#include "final/receivables/collections_reply.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace collections_reply {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromLatin1(sentence)); }

const Json& at(const Json& m, const char* key) {
  static const Json none = nullptr;
  if (!m.is_object()) return none;
  const auto it = m.find(key);
  return it == m.end() ? none : *it;
}

bool is(const Json& v, const QString& want) { return v.is_string() && json::toQString(v.get<std::string>()) == want; }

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

void checkFigure(const Json& state, const Json& amount) {
  if (is(state, QStringLiteral("unavailable"))) return;
  if (!is(state, QStringLiteral("available"))) fail("Collections availability is missing");
  const std::optional<double> n = number(amount);
  if (!n || !std::isfinite(*n)) fail("Available collections amount is missing");
}

}  // namespace

void checkAmount(const Json& m) { checkFigure(at(m, "state"), at(m, "amount")); }

const Json& CollectionsReply::answer() const { return at(reply_, "answer"); }

CollectionsReply CollectionsReply::validate(Json reply, const Period& asked) {
  const Json answer = map(at(reply, "answer"));
  if (!is(at(reply, "page_id"), kPageId) || !is(at(reply, "company_guid"), asked.companyGuid) ||
      !is(at(reply, "from_date"), asked.fromDate) || !is(at(reply, "to_date"), asked.toDate) ||
      !at(reply, "selected_month").is_null() || !is(at(map(at(answer, "selections")), "company_guid"), asked.companyGuid) ||
      !at(answer, "export_rows").is_array() || !at(reply, "months").is_array() ||
      !at(answer, "evidence_vouchers").is_array())
    fail("Collections scope does not match");
  checkAmount(answer);
  const Json period = map(at(answer, "current"));
  const QString from = text(at(period, "from")), to = text(at(period, "to"));
  if (!is(at(period, "from"), asked.fromDate) || !is(at(period, "to"), asked.toDate))
    fail("Collection period does not match");

  // Every share of this company under its ledger and voucher, counted: a share found twice proves nothing.
  struct Placed {
    int count = 0;
    const Json* share = nullptr;
  };
  QHash<QString, Placed> placed;
  const Json& evidence = at(answer, "evidence_vouchers");
  placed.reserve(qsizetype(evidence.size()));
  for (const Json& voucher : evidence) {
    if (!voucher.is_object() || !is(at(voucher, "company_guid"), asked.companyGuid)) continue;
    const Json& guid = at(voucher, "voucher_guid");
    const Json& shares = at(voucher, "customer_occurrences");
    if (!shares.is_array()) continue;
    for (const Json& share : shares) {
      if (!share.is_object() || !is(at(share, "company_guid"), asked.companyGuid) || at(share, "voucher_guid") != guid)
        continue;
      Placed& p = placed[text(at(share, "ledger_guid")) + u'/' + text(guid)];
      ++p.count;
      p.share = &share;
    }
  }

  CollectionsReply out;
  out.rows_ = maps(at(answer, "export_rows"));
  for (qsizetype i = 0; i < qsizetype(out.rows_.size()); ++i) {
    const Json& row = out.rows_[size_t(i)];
    const Json current = map(at(row, "current"));
    const QString ledger = text(at(row, "ledger_guid"));
    const Json& guids = at(current, "voucher_guids");
    if (!is(at(row, "company_guid"), asked.companyGuid) || ledger.isEmpty() || !guids.is_array() ||
        text(at(current, "from")) != from || text(at(current, "to")) != to)
      fail("Customer identity is missing");
    checkAmount(row);
    std::vector<Json>& receipts = out.receipts_[ledger];
    receipts.clear();
    receipts.reserve(guids.size());
    for (const Json& g : guids) {
      const auto it = placed.constFind(ledger + u'/' + text(g));
      if (it == placed.constEnd() || it->count != 1) fail("Receipt evidence does not match");
      const Json& share = *it->share;
      const QString day = text(at(share, "date"));
      if (day < from || day > to) fail("Receipt evidence does not match");
      // A share's figure is its received amount.
      checkFigure(at(share, "state"), at(share, "received_amount"));
      receipts.push_back(share);
    }
    out.lastRow_[ledger] = i;
  }
  out.reply_ = std::move(reply);
  return out;
}

const Json* CollectionsReply::row(const QString& ledgerGuid) const {
  const auto it = lastRow_.constFind(ledgerGuid);
  return it == lastRow_.constEnd() ? nullptr : &rows_[size_t(*it)];
}

const std::vector<Json>& CollectionsReply::receipts(const QString& ledgerGuid) const {
  static const std::vector<Json> none;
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
  const Period asked = period_;
  const CallRoutePtr route = orCloud(rpc_);
  QString error;
  try {
    Json reply = co_await route->call(kCallName, request(asked));
    const auto still = alive.lock();
    if (!still || !*still || token_ != token) co_return;
    CollectionsReply checked = CollectionsReply::validate(std::move(reply), asked);
    customer_.reset();
    if (noted) {
      if (const Json* row = checked.row(notedLedger)) {
        customer_ = *row;
      } else {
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
  const auto still = alive.lock();
  if (!still || !*still || token_ != token) co_return;
  loading_ = false;
  failed_ = true;
  error_ = error;
  notify();
}

QCoro::Task<> CollectionsRead::setPeriod(QString fromDate, QString toDate) {
  if (fromDate == period_.fromDate && toDate == period_.toDate) co_return;
  period_.fromDate = std::move(fromDate);
  period_.toDate = std::move(toDate);
  co_await load();
}

void CollectionsRead::choose(const QString& ledgerGuid) {
  if (!reply_) return;
  const Json* row = reply_->row(ledgerGuid);
  if (!row) return;
  customer_ = *row;
  customerMissing_ = false;
  receiptsShown = 5;
  notify();
}

bool CollectionsRead::back() {
  if (!customer_) return true;
  customer_.reset();
  customerMissing_ = false;
  notify();
  return false;
}

}  // namespace collections_reply
