#pragma once
// The phone GST pages this area owns beside the home screen, whose id the phone's reports tab names.
#include "kits/base/screen_ids.h"

#define VELMORA_GST_PHONE_SCREEN_IDS(X)                   \
  X(gstPhoneRegistrationForm, "Add a GST registration") \
  X(gstPhoneRegistration, "GST registration")          \
  X(gstPhoneBooksMatch, "Books vs Portal")              \
  X(gstPhoneRegister, "Purchase register")              \
  X(gstPhoneCrossCheck, "Portal cross-check")           \
  X(gstPhoneRegisterDoc, "Register document")            \
  X(gstPhoneCrossCheckDoc, "Cross-check document")    \
  X(gstPhoneBooksMatchRow, "Books vs Portal bill")      \
  X(gstPhoneBooksMatchQuestions, "Books vs Portal questions") \
  X(gstPhoneLedgerQuestions, "GST ledger questions")

VELMORA_DECLARE_SCREEN_IDS(declareGstPhoneScreenIds, VELMORA_GST_PHONE_SCREEN_IDS)
