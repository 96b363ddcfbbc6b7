// The supplier questions: their own opener turns the key into its page.
#include "final/question_bank/question_destination_areas.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"
#include "core/errors.h"

using namespace Qt::StringLiterals;

// The supplier questions: their own opener turns the key into its page (the rate question picks the supplier
// when none was preselected).
namespace {
// The lane's pages through the question's own.
class BuiltQuestionLanePusher final : public SupplierLanePusher {
 public:
  explicit BuiltQuestionLanePusher(BuiltQuestionPagesPtr pages) : pages_(std::move(pages)) {}
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    return pages_->push(std::move(id), std::move(properties));
  }

 private:
  BuiltQuestionPagesPtr pages_;
};
}  // namespace

SupplierLaneOpen supplierLaneOpen(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  SupplierLaneOpen l;
  l.context = a.context;
  l.companyGuid = a.companyGuid;
  l.companyName = a.companyName;
  l.compareFromYmd = a.compareFromYmd;
  l.compareToYmd = a.compareToYmd;
  l.questionId = o.key;
  l.fromYmd = a.fromYmd;
  l.toYmd = a.toYmd;
  l.call = o.apiValue();
  l.push = std::make_shared<BuiltQuestionLanePusher>(o.pages);
  return l;
}

namespace {

const QString kSupplierLaneOtherSupplier = u"Choose the supplier in this company."_s;

QCoro::Task<void> openPayablesBillsOlderThan(BuiltQuestionOpen& o) {
  SupplierLaneOpen l = supplierLaneOpen(o);
  if (const auto& e = o.args.preselectedEntity) {
    o.checkRow(*e, u"ledger"_s, true, kSupplierLaneOtherSupplier);
    l.supplierGuid = e->entityGuid;
    l.supplierName = e->label;
  }
  co_return co_await openSupplierLaneQuestion(std::move(l));
}

}  // namespace

BuiltQuestionDestinationList supplierLaneQuestionDestinations() {
  return {
      {u"payables_bills_older_than"_s, builtQuestionStep<openPayablesBillsOlderThan>()},
      {u"purchase_quiet_suppliers"_s, builtQuestionStep<openPayablesBillsOlderThan>()},
      {u"purchase_supplier_rate_change"_s, builtQuestionStep<openPayablesBillsOlderThan>()},
      {u"parties_customer_and_supplier"_s, builtQuestionStep<openPayablesBillsOlderThan>()},
  };
}
