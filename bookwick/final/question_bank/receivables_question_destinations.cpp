// The receivables questions.
#include "final/question_bank/question_destination_areas.h"
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> openBuiltReceivablesCredits(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period());
  // The credit flag goes in on top of the period and the call, so the receivables balance page
  // opens on credits.
  p.insert(u"credit"_s, true);
  co_return co_await o.target(ScreenIds::receivablesBalanceQuestion, p);
}

QCoro::Task<void> openBuiltReceivablesAgeing(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.withCall(o.period());
  const auto& c = a.preselectedCustomer;
  if (c) {
    // The check comes before the ledger is put into the properties, so a customer that does not
    // fit the company ends in an error and no page is opened.
    if (!BuiltQuestionOpen::partyFits(*c, a.companyGuid)) throw FormatError(BuiltQuestionOpen::customerChanged);
    p.insert(u"ledgerGuid"_s, c->value(u"ledger_guid"_s).toString());
    p.insert(u"customer"_s, c->value(u"customer"_s).toString());
  }
  // A preselected customer switches both focus flags off. Focus "debtors" without a customer
  // passes true and false, while the same focus with a customer passes false and false.
  co_return co_await o.target(ScreenIds::receivablesAgeing,
                            o.ageing(p, !c && focus == u"debtors", !c && focus == u"debtor_rows"));
}

QCoro::Task<void> openBuiltPayingSlower(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.period();
  // Both paying speed questions run this step, so the question key alone tells them apart:
  // built_paying_faster gives true and built_paying_slower gives false.
  p.insert(u"faster"_s, k == u"built_paying_faster");
  p.insert(u"wording"_s, a.listing.wording());
  p.insert(u"api"_s, o.apiValue());
  co_return co_await o.target(ScreenIds::payingSpeedQuestion, p);
}

}  // namespace

BuiltQuestionDestinationList receivablesQuestionDestinations() {
  return {
      {u"built_receivables_credits"_s, builtQuestionStep<openBuiltReceivablesCredits>()},
      {u"built_receivables_ageing"_s, builtQuestionStep<openBuiltReceivablesAgeing>()},
      {u"built_paying_slower"_s, builtQuestionStep<openBuiltPayingSlower>()},
      {u"built_paying_faster"_s, builtQuestionStep<openBuiltPayingSlower>()},
  };
}
