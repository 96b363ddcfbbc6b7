/*
 * Maps a supplier question to a screen id and a property map and hands both to the caller's
 * pusher. Every map starts from the same company and call values, to which each question adds its
 * dates or supplier. The pushes are awaited, so an opener lasts as long as the page it opened.
 */
#include "kits/supplier_lane_door/supplier_lane_router.h"

#include "core/errors.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;
namespace ids = supplier_lane::page_ids;

namespace {

QVariantMap base(const SupplierLaneOpen& o) {
  return {{u"companyGuid"_s, o.companyGuid}, {u"companyName"_s, o.companyName}, {u"call"_s, o.call}};
}

// Taking `o` by reference is sound only because the openers hold it in their own frames and await
// this task. A gone page or an absent pusher ends it quietly, without an error.
QCoro::Task<void> pushWhileThere(const SupplierLaneOpen& o, QString id, QVariantMap p) {
  if (o.context.isNull() || !o.push) co_return;
  co_await o.push->push(std::move(id), std::move(p));
}

}  // namespace

QCoro::Task<void> openSupplierLaneQuestion(SupplierLaneOpen o) {
  QVariantMap p = base(o);
  const QString& k = o.questionId;
  if (k == u"payables_bills_older_than") {
    p.insert(u"asOn"_s, o.toYmd);
    p.insert(u"days"_s, 90);
    co_return co_await pushWhileThere(o, ids::olderBills, std::move(p));
  }
  if (k == u"parties_customer_and_supplier") {
    p.insert(u"asOn"_s, o.toYmd);
    co_return co_await pushWhileThere(o, ids::parties, std::move(p));
  }
  if (k == u"purchase_quiet_suppliers") {
    p.insert(u"fromYmd"_s, o.fromYmd);
    p.insert(u"toYmd"_s, o.toYmd);
    // Both ends or none: one date alone is no comparison period.
    if (o.compareFromYmd && o.compareToYmd && !o.compareFromYmd->isEmpty() && !o.compareToYmd->isEmpty()) {
      p.insert(u"compareFromYmd"_s, *o.compareFromYmd);
      p.insert(u"compareToYmd"_s, *o.compareToYmd);
    }
    co_return co_await pushWhileThere(o, ids::quiet, std::move(p));
  }
  if (k == u"purchase_supplier_rate_change") {
    QString guid, name;
    if (o.supplierGuid && !o.supplierGuid->isEmpty()) {
      guid = *o.supplierGuid;
      name = o.supplierName.value_or(QString());
    } else {
      // The picker is pushed directly, for its result, so the test in pushWhileThere has to be
      // made here too.
      if (o.context.isNull() || !o.push) co_return;
      const QVariant r = co_await o.push->push(ids::supplierPicker, base(o));
      // A result that is not a map counts as no choice. The calling page is looked at again
      // because it may have gone while the picker was open.
      if (r.typeId() != QMetaType::QVariantMap || o.context.isNull()) co_return;
      const QVariantMap row = r.toMap();
      // The type is tested because a missing key gives an invalid variant, which toString would
      // turn into an empty guid.
      const QVariant ledger = row.value(u"ledger_guid"_s);
      if (row.value(u"company_guid"_s).toString() != o.companyGuid || ledger.typeId() != QMetaType::QString)
        throw FormatError(u"Supplier belongs to another company"_s);
      guid = ledger.toString();
      name = row.value(u"supplier"_s).toString();
    }
    p.insert(u"fromYmd"_s, o.fromYmd);
    p.insert(u"toYmd"_s, o.toYmd);
    p.insert(u"supplierGuid"_s, guid);
    p.insert(u"supplierName"_s, name);
    co_return co_await pushWhileThere(o, ids::rateChange, std::move(p));
  }
  // Reached before anything is pushed; the awaiting caller receives the exception.
  throw ArgumentError(u"Unknown supplier question destination"_s);
}

QCoro::Task<void> openSupplierTermsPaymentQuestion(SupplierLaneOpen o) {
  QVariantMap p = base(o);
  p.insert(u"fromYmd"_s, o.fromYmd);
  p.insert(u"toYmd"_s, o.toYmd);
  co_return co_await pushWhileThere(o, ids::terms, std::move(p));
}
