#pragma once
// The payments and receipts questions as the question registry and the cash and bank shelf list them, and
// the tags the repeated payments answer echoes: one definition, so a listing and its reply cannot differ.
#include "core/json.h"

namespace cloud_standin {

Json repeatedPaymentsTags();
// Listings with their destinations: biggest payments and receipts, receipt sources, repeated payments and
// expected receipts, and what the money was paid for.
Json paymentQuestionListings();

}  // namespace cloud_standin
