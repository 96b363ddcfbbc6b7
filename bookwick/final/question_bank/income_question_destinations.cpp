// The income questions.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/question_bank_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

// The parameter map is built from the inside out: period, then call, then listing. The inserts
// come last, so they replace an entry that already has the same key.
QCoro::Task<void> openBuiltIncomeQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"IncomeQuestionApi"_s));
  p.insert(u"callName"_s, u"getFinalIncomeQuestion"_s);
  p.insert(u"question"_s, u"built_income_question"_s);
  p.insert(u"headName"_s, u"Income"_s);
  p.insert(u"scopeLabelKey"_s, u"income_scope_label"_s);
  p.insert(u"allHeadsLabel"_s, u"All income heads"_s);
  // The page is shared configuration rather than code: these flags switch its columns and rows, so
  // a change here alters what the income page shows without touching the QML.
  p.insert(u"showSelectedHeads"_s, false);
  p.insert(u"showIncomeCreditDebit"_s, true);
  p.insert(u"showLedgerGroupRows"_s, false);
  co_return co_await o.target(ScreenIds::incomeQuestion, p);
}

QCoro::Task<void> openBuiltSalesIncomeQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"SalesIncomeQuestionApi"_s));
  p.insert(u"callName"_s, u"getFinalSalesIncomeQuestion"_s);
  p.insert(u"question"_s, u"built_sales_income_question"_s);
  co_return co_await o.target(ScreenIds::salesIncomeQuestion, p);
}

}  // namespace

// Each key equals the `question` value its opener sends on; rename one and the other has to
// follow.
BuiltQuestionDestinationList incomeQuestionDestinations() {
  return {
      {u"built_income_question"_s, builtQuestionStep<openBuiltIncomeQuestion>()},
      {u"built_sales_income_question"_s, builtQuestionStep<openBuiltSalesIncomeQuestion>()},
  };
}
