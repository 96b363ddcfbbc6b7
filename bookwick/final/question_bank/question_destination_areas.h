#pragma once
// Each area's built-question destinations: its keys with their handlers, in the order its questions list
// them. Every area keeps its own in a file of this folder; the router adds the areas one after another.
#include "final/question_bank/built_question_destination.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"

#include <initializer_list>
#include <vector>

struct BuiltQuestionDestination {
  QString key;
  BuiltQuestionHandlerPtr open;
};
using BuiltQuestionDestinationList = std::vector<BuiltQuestionDestination>;

BuiltQuestionDestinationList supplierLaneQuestionDestinations();
BuiltQuestionDestinationList appDoorQuestionDestinations();
BuiltQuestionDestinationList purchaseQuestionDestinations();
BuiltQuestionDestinationList incomeQuestionDestinations();
BuiltQuestionDestinationList profitQuestionDestinations();
BuiltQuestionDestinationList balanceSnapshotQuestionDestinations();
BuiltQuestionDestinationList ledgerQuestionDestinations();
BuiltQuestionDestinationList cashBankQuestionDestinations();
BuiltQuestionDestinationList stockQuestionDestinations();
BuiltQuestionDestinationList salesQuestionDestinations();
BuiltQuestionDestinationList receivablesQuestionDestinations();
BuiltQuestionDestinationList itemQuestionDestinations();
BuiltQuestionDestinationList customerQuestionDestinations();

// The supplier questions' opener for this call: the supplier lane's keys and the purchase terms question.
SupplierLaneOpen supplierLaneOpen(BuiltQuestionOpen& o);

inline bool builtQuestionKeyIn(const QString& key, std::initializer_list<const char16_t*> keys) {
  for (const auto* k : keys)
    if (key == QStringView(k)) return true;
  return false;
}
