#pragma once
// The letterhead identity of a company on voucher and ledger documents.
#include "core/json.h"

#include <QString>

struct VlCompanyIdentity {
  QString companyName;
  QString addressLine;
  QString phone;
  QString email;
  QString pan;
  QString gstin;
  QString state;
};

// The value's text, trimmed and upper-cased, when it has the shape of a GSTIN; else the empty text.
QString vlValidGstin(const Json& value);
