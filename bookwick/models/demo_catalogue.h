#pragma once
// The three sample companies the cloud keeps with prepared books. Their GUIDs are their identity in the
// cloud and in the local company list, and keep them apart from the user's own companies.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct DemoCompany {
  QString companyGuid;
  QString companyName;
  QString segment;
  QString summary;
  std::int64_t voucherCount = 0;
  std::int64_t findingCount = 0;
  QString turnoverLabel;
};

// In catalogue order.
const std::array<DemoCompany, 3>& demoCatalogue();
// The three GUIDs, in catalogue order.
const QStringList& kSampleCompanyGuids();
// Exact text: an upper-case or padded GUID is not a sample.
bool isSampleCompanyGuid(const QString& guid);
