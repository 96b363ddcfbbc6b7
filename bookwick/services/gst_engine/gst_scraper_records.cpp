#include "services/gst_engine/gst_scraper_records.h"

#include "core/clock.h"
#include "services/gst_engine/gst_engine_read.h"

#include <cmath>

namespace gst_engine {

namespace {
using namespace read;

// A number cut towards zero; 0 for anything else, or for a value no count can hold.
qint64 truncated(const Json* v) {
  if (!v || !v->is_number()) return 0;
  if (const auto i = json::asInteger(*v)) return *i;
  const double x = std::trunc(v->get<double>());
  return std::abs(x) < 9.2e18 ? qint64(x) : 0;
}
}  // namespace

GstOtpSession GstOtpSession::fromJson(const Json& j) {
  requireObject(j);
  GstOtpSession s;
  s.active = isTrue(j, "active");
  if (const Json* v = find(j, "expiresAt"); v && v->is_number()) {
    const double ms = v->get<double>();
    // Beyond the dates a QDateTime holds there is no expiry to show.
    if (std::abs(ms) < 8.0e15) s.expiresAt = QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(ms)), Qt::UTC);
  }
  return s;
}

std::optional<qint64> GstOtpSession::minutesLeft() const {
  if (!active || !expiresAt) return std::nullopt;
  const qint64 ms = Clock::instance().nowUtc().msecsTo(*expiresAt);
  return ms <= 0 ? 0 : ms / 60'000;
}

GstStartResult GstStartResult::fromJson(const Json& j) {
  requireObject(j);
  GstStartResult r;
  r.started = isTrue(j, "started");
  r.needsCaptcha = isTrue(j, "needsCaptcha");
  r.dataUrl = text(j, "dataUrl");
  r.reason = text(j, "reason");
  r.needsOtp = isTrue(j, "needsOtp");
  r.upToDate = isTrue(j, "upToDate");
  return r;
}

std::optional<QByteArray> GstStartResult::captchaBytes() const {
  if (dataUrl.isEmpty()) return std::nullopt;
  const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
  const QString payload = comma < 0 ? dataUrl : dataUrl.mid(comma + 1);
  return QByteArray::fromBase64(payload.toLatin1());
}

GstYears GstYears::fromJson(const Json& j) {
  requireObject(j);
  GstYears y;
  y.financialYears = texts(j, "financialYears");
  if (const Json* d = find(j, "downloaded"); d && d->is_object())
    for (const auto& [key, value] : d->items()) y.downloaded.insert(json::toQString(key), truncated(&value));
  return y;
}

GstSupplier::GstSupplier(Json map) {
  requireObject(map);
  checkWhole(map, "itcBlocked");
  checkWhole(map, "gstr3bNotFiled");
  map_ = std::make_shared<const Json>(std::move(map));
}

double GstSupplier::taxAtRisk() const { return amountAt(*map_, "taxAtRisk"); }
double GstSupplier::totalTax() const { return amountAt(*map_, "totalTax"); }
qint64 GstSupplier::itcBlocked() const { return wholeAt(*map_, "itcBlocked"); }
qint64 GstSupplier::gstr3bNotFiled() const { return wholeAt(*map_, "gstr3bNotFiled"); }
QString GstSupplier::gstin() const { return text(*map_, "supplierGstin"); }
QString GstSupplier::name() const { return text(*map_, "supplierName"); }

QString GstSupplier::label() const {
  const QString n = name();
  return n.trimmed().isEmpty() ? gstin() : n;
}

GstSupplierRanking GstSupplierRanking::fromJson(const Json& j) {
  requireObject(j);
  GstSupplierRanking r;
  if (const Json* list = find(j, "suppliers")) {
    if (!list->is_array()) throw unreadable();
    r.suppliers.reserve(list->size());
    for (const auto& e : *list) r.suppliers.emplace_back(e);
  }
  r.totalSuppliers = count(j, "totalSuppliers");
  r.riskySuppliers = count(j, "riskySuppliers");
  r.totalTaxAtRisk = amountAt(j, "totalTaxAtRisk");
  r.suppliersNotYetDue = count(j, "suppliersNotYetDue");
  r.totalTaxNotYetDue = amountAt(j, "totalTaxNotYetDue");
  return r;
}

GstCompanyDeletion GstCompanyDeletion::fromJson(const Json& j) {
  requireObject(j);
  GstCompanyDeletion d;
  if (const Json* deleted = find(j, "deleted"); deleted && deleted->is_object()) d.files = truncated(find(*deleted, "files"));
  return d;
}

GstApiKeyStatus GstApiKeyStatus::fromJson(const Json& j) {
  requireObject(j);
  return {isTrue(j, "configured"), text(j, "hint"), text(j, "source")};
}

}  // namespace gst_engine
