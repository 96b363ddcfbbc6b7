/*
 * Fetches one bill's snapshot from the server and lets a reply through only when it belongs to the
 * bill that was asked for. A scope becomes the call's arguments, the reply is awaited, and
 * validation compares it with that same scope before the caller gets it. The loader wraps this
 * path behind an interface so that a page can carry it as a property. Failed checks surface as
 * FormatError.
 */
#include "kits/qb/sales_bill_snapshot_api.h"

#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

const QString kCallName = QStringLiteral("getFinalSalesBillSnapshot");
const QString kMismatch = QStringLiteral("Bill reply does not match its request");
const QString kIncomplete = QStringLiteral("Bill reply is incomplete");
const QString kIncompleteDetail = QStringLiteral("Bill reply has incomplete detail");
const QString kOutside = QStringLiteral("Bill item is outside its request");
const QString kNotObject = QStringLiteral("Bill reply is not an object");

// A missing key, a value that is not a string and a different text all give false, so callers need
// no separate presence check.
bool isText(const Json& obj, const char* key, const QString& expected) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() && json::toQString(it->get_ref<const std::string&>()) == expected;
}

}  // namespace

// Month and day are padded to two digits: 5 April 2024 gives 20240405.
QString salesBillYmd(const QDate& day) {
  return QStringLiteral("%1%2%3").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}

// The form in which the reply must echo the scope. Its keys are snake_case while request sends
// camelCase, so a new scope field has to be added to both, and to sameAs.
Json SalesBillSnapshotScope::selections() const {
  return Json{{"company_guid", json::toStd(companyGuid)},
              {"voucher_guid", json::toStd(voucherGuid)},
              {"from_date", json::toStd(salesBillYmd(fromDate))},
              {"to_date", json::toStd(salesBillYmd(toDate))}};
}

bool SalesBillSnapshotScope::sameAs(const SalesBillSnapshotScope& other) const {
  return companyGuid == other.companyGuid && voucherGuid == other.voucherGuid && fromDate == other.fromDate &&
         toDate == other.toDate;
}

Json SalesBillSnapshotApi::request(const SalesBillSnapshotScope& scope, int itemLimit) {
  return Json{{"companyGuid", json::toStd(scope.companyGuid)},
              {"voucherGuid", json::toStd(scope.voucherGuid)},
              {"fromDate", json::toStd(salesBillYmd(scope.fromDate))},
              {"toDate", json::toStd(salesBillYmd(scope.toDate))},
              {"itemLimit", itemLimit}};
}

QCoro::Task<Json> SalesBillSnapshotApi::load(SalesBillSnapshotScope scope, int itemLimit) const {
  Json args = request(scope, itemLimit);
  const Call call = orCloud(call_);  // kept for the await: the API object may go first
  auto job = call->call(kCallName, std::move(args));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(kNotObject);
  validate(reply, scope);
  co_return reply;
}

// The checks run from identity to detail, and the first failure decides the message: a reply for
// another bill is reported as a mismatch even if its sections are missing too.
void SalesBillSnapshotApi::validate(const Json& reply, const SalesBillSnapshotScope& scope) {
  if (!reply.is_object()) throw FormatError(kNotObject);
  // 1. The echo, text for text: a date echoed in another form is another request.
  const Json* selections = json::object(reply, "selections");
  // The test of selections comes last so that matches also guarantees a non-null pointer for the
  // loop below.
  bool matches = isText(reply, "page_id", QStringLiteral("sales.bill_snapshot")) && selections;
  if (matches) {
    const Json wanted = scope.selections();
    // Walks the wanted keys only, so extra keys in the echo are ignored. The item limit is not
    // among them and is not compared.
    for (auto it = wanted.begin(); matches && it != wanted.end(); ++it) {
      const auto got = selections->find(it.key());
      matches = got != selections->end() && json::equals(*got, it.value());
    }
  }
  const std::optional<QString> state = json::string(reply, "state");
  if (!matches || !state ||
      (*state != QLatin1String("available") && *state != QLatin1String("unavailable") && *state != QLatin1String("error")))
    throw FormatError(kMismatch);
  // 2. Only an available bill carries sections.
  if (*state != QLatin1String("available")) return;
  // 3.
  const Json* sections = json::object(reply, "sections");
  const Json* bill = sections ? json::object(*sections, "bill") : nullptr;
  const Json* items = sections ? json::object(*sections, "items") : nullptr;
  if (!bill || !items) throw FormatError(kIncomplete);
  // 4.
  const Json* rows = json::array(*items, "rows");
  const std::optional<bool> hasMore = json::boolean(*items, "has_more");
  // The flag has_inventory only has to be present, so false passes. Testing hasMore before the
  // last line makes its dereference valid there; next_limit is required only when more rows
  // remain, so a complete list may omit it.
  const bool detailOk = isText(*bill, "company_guid", scope.companyGuid) &&
                        isText(*bill, "voucher_guid", scope.voucherGuid) && json::object(*bill, "bill_summary") &&
                        rows && json::boolean(*items, "has_inventory") && hasMore &&
                        json::integer(*items, "total_count") && json::integer(*items, "shown_count") &&
                        (!*hasMore || json::integer(*items, "next_limit"));
  if (!detailOk) throw FormatError(kIncompleteDetail);
  // 5.
  for (const Json& row : *rows) {
    const bool inside = row.is_object() && isText(row, "company_guid", scope.companyGuid) &&
                        isText(row, "voucher_guid", scope.voucherGuid) &&
                        json::field(row, "inventory_entry_id") == json::Field::Present;
    if (!inside) throw FormatError(kOutside);
  }
}

namespace {
// Owns its API object by value, so a loader stays usable after the object it was made from is
// gone.
class ApiSalesBills final : public SalesBillSource {
 public:
  explicit ApiSalesBills(SalesBillSnapshotApi api) : api_(std::move(api)) {}
  QCoro::Task<Json> load(SalesBillSnapshotScope scope, int itemLimit) const override {
    return api_.load(std::move(scope), itemLimit);
  }

 private:
  SalesBillSnapshotApi api_;
};
}  // namespace

SalesBillLoader salesBillLoaderOver(SalesBillSnapshotApi api) { return std::make_shared<const ApiSalesBills>(std::move(api)); }

QCoro::Task<Json> salesBillSnapshot(std::shared_ptr<const FinalQuestionApi> api, SalesBillSnapshotScope scope,
                                    int itemLimit) {
  // A null API becomes a null route, which load passes to orCloud. The local lives in the
  // coroutine frame and so outlasts the await.
  const SalesBillSnapshotApi bills(api ? api->requestRoute() : nullptr);
  auto job = bills.load(std::move(scope), itemLimit);
  co_return co_await std::move(job);
}

SalesBillLoader salesBillLoaderOver(std::shared_ptr<const FinalQuestionApi> api) {
  return salesBillLoaderOver(SalesBillSnapshotApi(api ? api->requestRoute() : nullptr));
}

QVariantMap salesBillSnapshotProperties(const SalesBillSnapshotScope& scope, const QString& companyName,
                                        const SalesBillLoader& loader) {
  QVariantMap p{{QStringLiteral("companyGuid"), scope.companyGuid},
                {QStringLiteral("voucherGuid"), scope.voucherGuid},
                {QStringLiteral("fromDate"), salesBillYmd(scope.fromDate)},
                {QStringLiteral("toDate"), salesBillYmd(scope.toDate)},
                {QStringLiteral("companyName"), companyName}};
  // Without a loader the key is left out altogether, rather than set to a null value.
  if (loader) p.insert(QStringLiteral("loader"), QVariant::fromValue(loader));
  return p;
}
