#pragma once
// The cloud calls that prepare the sample companies and report how far they are. Neither ever fails.
#include <QMap>
#include <QString>
#include <cstdint>
#include <qcoro/qcorotask.h>

struct DemoStatus {
  QMap<QString, bool> ready;  // company GUID to ready
  std::int64_t readyCount = 0;
  std::int64_t totalCount = 0;

  // A status that counts no samples at all holds nothing back; else the flag held for the GUID (none: not ready).
  bool isReady(const QString& companyGuid) const { return totalCount == 0 || ready.value(companyGuid, false); }
  // Some samples exist and none is ready yet: time to ask for them.
  bool noneReady() const { return totalCount != 0 && readyCount == 0; }
  bool allReady() const { return totalCount == 0 || readyCount == totalCount; }
};

class DemoApi {
 public:
  DemoApi() = delete;
  // "demoSeed" with {"force": false}: true when the call succeeded.
  static QCoro::Task<bool> requestSeed();
  // "demoStatus": an empty status when it could not be read.
  static QCoro::Task<DemoStatus> status();
};
