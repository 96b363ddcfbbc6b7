#pragma once
// One stable id for this installation: the Windows machine GUID where it can be read, else a random id
// made once and kept in the settings store.
#include <QString>
#include <qcoro/qcorotask.h>

class DeviceIdentity {
 public:
  DeviceIdentity() = delete;

  // Never empty, never fails; every call of a run gives the same id (the first computation is shared).
  static QCoro::Task<QString> current();
  // The MachineGuid value of `reg query` output, lower-cased; empty when there is none or it is no GUID.
  static QString machineGuidFrom(const QString& registryOutput);
  // Forgets the id worked out in this run, as a new start of the program would.
  static void forgetCachedId();

 private:
  static QCoro::Task<QString> compute();
  static QCoro::Task<QString> machineGuid();
};
