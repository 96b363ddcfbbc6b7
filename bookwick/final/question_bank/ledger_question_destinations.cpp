// The ledger questions: a ledger (or party) picked over the current financial year.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Three keys share this flow up to the picked ledger. A statement then opens the drilldown, a
// period answer shows the measure named by the focus, and the remaining key shows the closing
// balance.
QCoro::Task<void> openLedgerClosingAsOn(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  const QString& focus = o.focus;
  static const QHash<QString, QString> measures = {{u"opening"_s, u"Opening balance"_s},
                                                   {u"debit"_s, u"Total debit"_s},
                                                   {u"credit"_s, u"Total credit"_s},
                                                   {u"net"_s, u"Net transactions"_s}};
  // Checked before the first await, so an unknown measure stops the question before a ledger is
  // asked for. A focus of `net` passes; an empty one throws. The other two keys ignore the focus
  // here.
  if (k == u"ledger_period_answer" && !measures.contains(focus))
    throw FormatError(u"This question asks for a measure the ledger answer does not have."_s);
  co_await o.currentYear(false);
  // The page may have gone while the year was being read, so this is asked again before a picker
  // opens.
  if (!o.mounted()) co_return;
  const auto row = co_await o.entity(u"ledger"_s, {});
  if (!row) co_return;
  o.checkRow(*row, u"ledger"_s, true, BuiltQuestionOpen::kindChanged);
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"ledgerGuid"_s, row->entityGuid);
  p.insert(u"label"_s, row->label);
  if (k == u"ledger_statement") {
    p.insert(u"finalFlag"_s, false);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::universalLedgerDrilldown, p);
  }
  if (k == u"ledger_period_answer") {
    p.insert(u"measure"_s, focus);
    p.insert(u"title"_s, measures.value(focus));
  } else {
    // A closing balance is as on one day, so the start date that `period()` put in is taken out
    // and the end date stays.
    p.remove(u"fromYmd"_s);
    p.insert(u"title"_s, u"Closing balance"_s);
  }
  co_return co_await o.target(ScreenIds::ledgerClosingQuestion, p);
}

QCoro::Task<void> openBuiltLedgerLastEntry(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  co_await o.currentYear(true);
  if (!o.mounted()) co_return;
  QString ledgerGuid, name, kind;
  // A receipt question picks from the customers in every case. A payment question picks from the
  // suppliers unless an entity was preselected; then it takes the ledger path, as the plain last
  // entry question does.
  if (k == u"built_customer_last_receipt" ||
      (k == u"built_supplier_last_payment" && !a.preselectedEntity)) {
    const bool supplier = k == u"built_supplier_last_payment";
    const auto picked = co_await o.party(supplier);
    if (!picked) co_return;
    ledgerGuid = picked->value(u"ledger_guid"_s).toString();
    // The party row keeps its name under a column that depends on the side asked for, while the
    // guid column is the same for both.
    name = picked->value(supplier ? u"supplier"_s : u"customer"_s).toString();
  } else {
    const auto row = co_await o.entity(u"ledger"_s, {});
    if (!row) co_return;
    o.checkRow(*row, u"ledger"_s, true, BuiltQuestionOpen::kindChanged);
    ledgerGuid = row->entityGuid;
    name = row->label;
  }
  // Decided by the key, not by the picker used above, so a supplier payment with a preselected
  // entity still asks for `payment`.
  kind = k == u"built_customer_last_receipt" ? u"receipt"_s
         : k == u"built_supplier_last_payment" ? u"payment"_s
                                                 : u"entry"_s;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"kind"_s, kind);
  p.insert(u"wording"_s, a.listing.wording());
  p.insert(u"ledgerName"_s, name);
  p.insert(u"ledgerGuid"_s, ledgerGuid);
  p.insert(u"asOnYmd"_s, a.toYmd);
  p.insert(u"periodApi"_s, true);
  co_return co_await o.target(ScreenIds::latestLedgerDay, p);
}

}  // namespace

// Keys that share an opener are told apart inside it by `o.key`, so a new key also needs its case
// there.
BuiltQuestionDestinationList ledgerQuestionDestinations() {
  return {
      {u"ledger_closing_as_on"_s, builtQuestionStep<openLedgerClosingAsOn>()},
      {u"ledger_period_answer"_s, builtQuestionStep<openLedgerClosingAsOn>()},
      {u"ledger_statement"_s, builtQuestionStep<openLedgerClosingAsOn>()},
      {u"built_ledger_last_entry"_s, builtQuestionStep<openBuiltLedgerLastEntry>()},
      {u"built_customer_last_receipt"_s, builtQuestionStep<openBuiltLedgerLastEntry>()},
      {u"built_supplier_last_payment"_s, builtQuestionStep<openBuiltLedgerLastEntry>()},
  };
}
