#pragma once
// The screen id this area owns beside the ones the Question Bank's router already names (latestLedgerDay,
// supplierPicker, ledgerClosingQuestion, partyBalanceQuestion, customerBuyingPayments).
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_QUESTION_SCREEN_IDS(X) X(partyBalanceEvidence, "Balance evidence")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerQuestionScreenIds, VELMORA_CUSTOMER_QUESTION_SCREEN_IDS)
