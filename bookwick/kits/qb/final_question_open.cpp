/*
 * Keeps the single door through which questions are opened, and converts a caller's earlier
 * choices into the shapes different screens take. Opening copies the current door and awaits it,
 * or fails when none is set. The conversions read only the preselect's own fields and give none,
 * or an empty map, when nothing fitting was chosen.
 */
#include "kits/qb/final_question_open.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is made on first use, so setting the door does not depend on the
// order in which other files' statics are built.
FinalQuestionDoorPtr& door() {
  static FinalQuestionDoorPtr d;
  return d;
}

std::string std8(const QString& s) { return s.toStdString(); }

}  // namespace

void setFinalQuestionDoor(FinalQuestionDoorPtr d) { door() = std::move(d); }

QCoro::Task<void> openFinalQuestionThroughDoor(FinalQuestionOpen open) {
  // Held for the call, so a door set again meanwhile outlives the open it runs.
  const FinalQuestionDoorPtr d = door();
  if (!d) throw VelmoraError(kQuestionNotOpened);
  co_await d->open(std::move(open));
}

bool FinalQuestionPreselect::isEmpty() const {
  return !ledgerGuid && !groupGuid && !customerGuid && !itemGuid && !stockGroupGuid && !godownGuid && !voucherGuid;
}

// Picks the guid and name fields by kind, so one return path serves all five. Kinds such as
// "customer" or "stock_group" find no pair here and give none.
std::optional<FinalHomeSearchRow> FinalQuestionPreselect::entityFor(const QString& kind, const QString& companyGuid) const {
  const std::optional<QString>*guid = nullptr, *name = nullptr;
  if (kind == u"ledger") guid = &ledgerGuid, name = &ledgerName;
  else if (kind == u"group") guid = &groupGuid, name = &groupName;
  else if (kind == u"item") guid = &itemGuid, name = &itemName;
  else if (kind == u"godown") guid = &godownGuid, name = &godownName;
  else if (kind == u"voucher") guid = &voucherGuid, name = &voucherLabel;
  if (!guid || !*guid) return std::nullopt;
  // A missing name becomes an empty text; only the guid is required.
  FinalHomeSearchRow row{companyGuid, kind, **guid, name->value_or(QString()), {}, {}};
  // The flags describe a ledger, so they are left at their defaults for other kinds.
  if (kind == u"ledger") {
    row.isFixedAsset = isFixedAsset;
    row.isCapital = isCapital;
    row.isExpense = isExpense;
    row.isSalesLedger = isSalesLedger;
    row.isPurchaseLedger = isPurchaseLedger;
    row.isDutiesTax = isDutiesTax;
    row.isAdvancesLedger = isAdvancesLedger;
    row.isInvestmentLedger = isInvestmentLedger;
    row.isDepositsLedger = isDepositsLedger;
    row.isIncomeLedger = isIncomeLedger;
  }
  if (kind == u"group") row.isIncomeGroup = isIncomeGroup;
  return row;
}

// The customer's guid travels under "ledger_guid", the key this shape uses for it.
std::optional<QVariantMap> FinalQuestionPreselect::customerFor(const QString& companyGuid) const {
  if (!customerGuid) return std::nullopt;
  return QVariantMap{{u"company_guid"_s, companyGuid},
                     {u"ledger_guid"_s, *customerGuid},
                     {u"customer"_s, customerName.value_or(QString())}};
}

// Unchosen masters leave no key. A customer guid of "abc" is sent as counterparty_key
// "customer:abc", while the item and stock group guids go without a prefix.
Json FinalQuestionPreselect::answerSelections() const {
  Json m = Json::object();
  if (itemGuid) m["item_key"] = std8(*itemGuid);
  if (customerGuid) m["counterparty_key"] = "customer:" + std8(*customerGuid);
  if (stockGroupGuid) m["stock_group_guid"] = std8(*stockGroupGuid);
  return m;
}
