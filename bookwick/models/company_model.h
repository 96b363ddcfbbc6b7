#pragma once
// The app's light company record: what the app state, the company pickers and the screens hold. Built
// from a row of the `companies` table or from the cloud's company list. (The full record read from Tally
// is `Company` in models/data_model.h; this one lives in its own namespace so both can be used together.)
#include <QString>
#include <optional>

#include "core/json.h"

namespace company_model {

struct Company {
  QString companyGuid;
  QString companyName;
  QString startingFrom;
  QString endingAt;
  std::optional<QString> booksFrom;
  std::optional<QString> address;
  std::optional<QString> gsttin;
  std::optional<QString> lastSyncedAt;  // any value, kept as its text form

  // Throws FormatError when a known key holds a value of the wrong kind.
  static Company fromMap(const Json& map);
};

}  // namespace company_model

using AppCompany = company_model::Company;
