/*
 * Opens the supplier pages that answer built questions. registerSupplierQuestionDestinations()
 * ties question keys to openLane or openTerms; both copy the question's arguments through
 * laneOpen() into a SupplierLaneOpen, from which the page's properties are made. For openLane the
 * question id then picks the page. Pages open through the push function that came with the
 * question, and nothing is pushed once its context is gone.
 */
#include "final/payables/screen/supplier_lane_router.h"

#include "core/errors.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/question_bank_screen_ids.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariantMap base(const SupplierLaneOpen& o) {
  return {{u"companyGuid"_s, o.companyGuid}, {u"companyName"_s, o.companyName}, {u"call"_s, o.call}};
}

// o is only a reference here, so it must outlive the push. The callers keep it by value in their
// own coroutine frames and await this task, which holds it long enough.
QCoro::Task<void> pushWhileThere(const SupplierLaneOpen& o, QString id, QVariantMap p) {
  if (o.context.isNull() || !o.push) co_return;
  co_await o.push(std::move(id), std::move(p));
}

}  // namespace

QCoro::Task<void> openSupplierLaneQuestion(SupplierLaneOpen o) {
  QVariantMap p = base(o);
  const QString& k = o.questionId;
  if (k == u"payables_bills_older_than") {
    p.insert(u"asOn"_s, o.toYmd);
    p.insert(u"days"_s, 90);
    co_return co_await pushWhileThere(o, ScreenIds::payablesOlderBills, std::move(p));
  }
  if (k == u"parties_customer_and_supplier") {
    p.insert(u"asOn"_s, o.toYmd);
    co_return co_await pushWhileThere(o, ScreenIds::partiesBothSides, std::move(p));
  }
  if (k == u"purchase_quiet_suppliers") {
    p.insert(u"fromYmd"_s, o.fromYmd);
    p.insert(u"toYmd"_s, o.toYmd);
    // Both ends or none: one date alone is no comparison period.
    if (o.compareFromYmd && o.compareToYmd && !o.compareFromYmd->isEmpty() && !o.compareToYmd->isEmpty()) {
      p.insert(u"compareFromYmd"_s, *o.compareFromYmd);
      p.insert(u"compareToYmd"_s, *o.compareToYmd);
    }
    co_return co_await pushWhileThere(o, ScreenIds::quietSuppliers, std::move(p));
  }
  if (k == u"purchase_supplier_rate_change") {
    QString guid, name;
    if (o.supplierGuid && !o.supplierGuid->isEmpty()) {
      guid = *o.supplierGuid;
      name = o.supplierName.value_or(QString());
    } else {
      // Tested here because the picker is pushed directly, not through pushWhileThere(): its
      // result is needed to go on.
      if (o.context.isNull() || !o.push) co_return;
      const QVariant r = co_await o.push(ScreenIds::supplierPicker, base(o));
      // A picker closed without a row gives no map. The context is tested again because it may
      // have gone during the wait.
      if (r.typeId() != QMetaType::QVariantMap || o.context.isNull()) co_return;
      const QVariantMap row = r.toMap();
      const QVariant ledger = row.value(u"ledger_guid"_s);
      // The row must name the asked company and carry its ledger guid as text; otherwise the rate
      // page would be opened for one company with another's supplier. Either failure throws the
      // same error.
      if (row.value(u"company_guid"_s).toString() != o.companyGuid || ledger.typeId() != QMetaType::QString)
        throw FormatError(u"Supplier belongs to another company"_s);
      guid = ledger.toString();
      name = row.value(u"supplier"_s).toString();
    }
    p.insert(u"fromYmd"_s, o.fromYmd);
    p.insert(u"toYmd"_s, o.toYmd);
    p.insert(u"supplierGuid"_s, guid);
    p.insert(u"supplierName"_s, name);
    co_return co_await pushWhileThere(o, ScreenIds::supplierRateChange, std::move(p));
  }
  throw ArgumentError(u"Unknown supplier question destination"_s);
}

QCoro::Task<void> openSupplierTermsPaymentQuestion(SupplierLaneOpen o) {
  QVariantMap p = base(o);
  p.insert(u"fromYmd"_s, o.fromYmd);
  p.insert(u"toYmd"_s, o.toYmd);
  co_return co_await pushWhileThere(o, ScreenIds::supplierTermsPayment, std::move(p));
}

namespace {

// The supplier fields stay unset here; openLane() fills them when the question came with a chosen
// entity, and otherwise the rate question asks with the picker.
SupplierLaneOpen laneOpen(BuiltQuestionOpen& q) {
  SupplierLaneOpen o;
  o.context = q.args.context;
  o.companyGuid = q.args.companyGuid;
  o.companyName = q.args.companyName;
  o.compareFromYmd = q.args.compareFromYmd;
  o.compareToYmd = q.args.compareToYmd;
  o.questionId = q.key;
  o.fromYmd = q.args.fromYmd;
  o.toYmd = q.args.toYmd;
  o.call = q.apiValue();
  o.push = q.push;
  return o;
}

QCoro::Task<void> openLane(BuiltQuestionOpen& q) {
  SupplierLaneOpen o = laneOpen(q);
  if (const auto& e = q.args.preselectedEntity) {
    // The check comes before the guid is taken over, so an entity it rejects by throwing never
    // reaches a page.
    q.checkRow(*e, u"ledger"_s, true, u"Choose the supplier in this company."_s);
    o.supplierGuid = e->entityGuid;
    o.supplierName = e->label;
  }
  co_await openSupplierLaneQuestion(std::move(o));
}

QCoro::Task<void> openTerms(BuiltQuestionOpen& q) { co_await openSupplierTermsPaymentQuestion(laneOpen(q)); }

}  // namespace

// The four keys in the loop match the branches of openSupplierLaneQuestion(); a key added here
// without a branch there ends in its ArgumentError.
void registerSupplierQuestionDestinations() {
  for (const char16_t* key : {u"payables_bills_older_than", u"purchase_quiet_suppliers", u"purchase_supplier_rate_change",
                              u"parties_customer_and_supplier"})
    registerBuiltQuestionDestination(QString::fromUtf16(key), openLane);
  registerBuiltQuestionDestination(u"purchase_supplier_terms_payment"_s, openTerms);
}
