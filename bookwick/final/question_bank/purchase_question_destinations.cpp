// The purchase questions: the terms question through the supplier opener, the rest on the purchase question page.
#include "final/question_bank/question_destination_areas.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPurchaseOtherPick = u"Choose the supplier or item in this company."_s;

QCoro::Task<void> openPurchaseSupplierTermsPayment(BuiltQuestionOpen& o) {
  co_return co_await openSupplierTermsPaymentQuestion(supplierLaneOpen(o));
}

QCoro::Task<void> openBuiltPurchaseQuestion(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QString kind;
  if (focus == u"supplier" || focus == u"ledger") kind = u"ledger"_s;
  if (focus == u"item") kind = u"item"_s;
  QVariantMap p = o.withListing(o.withCall(o.period(), u"PurchaseQuestionApi"_s));
  p.insert(u"initialSearch"_s, QString());
  p.insert(u"topN"_s, a.purchaseTopN.value_or(3));
  if (const auto& e = a.preselectedEntity) {
    if (kind.isEmpty()) throw FormatError(kPurchaseOtherPick);
    o.checkRow(*e, kind, true, kPurchaseOtherPick);
    p.insert(focus == u"supplier" ? u"supplierGuid"_s : focus == u"ledger" ? u"ledgerGuid"_s : u"itemGuid"_s,
             e->entityGuid);
  }
  co_return co_await o.target(ScreenIds::purchaseQuestion, p);
}

}  // namespace

BuiltQuestionDestinationList purchaseQuestionDestinations() {
  return {
      {u"purchase_supplier_terms_payment"_s, builtQuestionStep<openPurchaseSupplierTermsPayment>()},
      {u"built_purchase_question"_s, builtQuestionStep<openBuiltPurchaseQuestion>()},
  };
}
