#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_PAYABLES_SCREEN_IDS(X) \
  X(supplierClosingEntry, "Balance entry") \
  X(payablesDueEvidence, "Payments due") \
  X(supplierDueDetail, "Payment timing") \
  X(itcBillDetail, "Bill review") \
  X(supplierOldBills, "Older bills") \
  X(payablesEntryList, "Entries") \
  X(supplierHabitBills, "Bills behind his payment time") \
  X(payablesAgeing, "Ageing of creditors") \
  X(payablesBandSuppliers, "Band suppliers") \
  X(payablesEntries, "Ageing entries") \
  X(payablesParties, "Whom we owe") \
  X(payablesOlderBills, "Old supplier bills") \
  X(quietSuppliers, "Suppliers gone quiet") \
  X(supplierRateChange, "Supplier rates") \
  X(partiesBothSides, "Customer and supplier") \
  X(supplierTermsPayment, "Credit terms")

VELMORA_DECLARE_SCREEN_IDS(declarePayablesScreenIds, VELMORA_PAYABLES_SCREEN_IDS)
