#pragma once
// This computer's readable name, sent with cloud calls and shown in the signed-in devices list.
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class SignedInDevicesService {
 public:
  SignedInDevicesService() = delete;
  using NameReader = std::function<QString()>;

  // Empty until loaded.
  static QString deviceName();
  // Reads the computer's name (through the reader, by default the host name) into deviceName.
  static QCoro::Task<void> loadDeviceName();
  // Printable ASCII only, runs of blanks collapsed, trimmed, at most 60 characters.
  static QString cleanDeviceName(const QString& raw);
  static void setNameReader(NameReader reader);  // nullptr restores the host name
};
