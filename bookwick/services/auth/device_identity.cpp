#include "services/auth/device_identity.h"

#include "core/log.h"
#include "platform/process_runner.h"
#include "platform/system_programs.h"
#include "core/shared_outcome.h"
#include "utils/secure_storage.h"

#include <QRegularExpression>
#include <openssl/rand.h>
#include <optional>

namespace {

std::optional<SharedOutcome<QString>>& cached() {
  static std::optional<SharedOutcome<QString>> c;
  return c;
}

QString randomId() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw VelmoraError(QStringLiteral("No secure random source."));
  return QStringLiteral("gen-") + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
}

}  // namespace

QString DeviceIdentity::machineGuidFrom(const QString& registryOutput) {
  static const QRegularExpression guid(
      QStringLiteral("\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
  for (const QString& line : registryOutput.split(QLatin1Char('\n'))) {
    if (!line.contains(QLatin1String("REG_SZ")) || !line.contains(QLatin1String("MachineGuid"))) continue;
    const QString value = line.mid(line.indexOf(QLatin1String("REG_SZ")) + 6).trimmed();
    return guid.match(value).hasMatch() ? value.toLower() : QString();
  }
  return QString();
}

QCoro::Task<QString> DeviceIdentity::machineGuid() {
  ProcessRunner& runner = ProcessRunner::instance();
  // Only Windows has the registry; elsewhere the stored random id stands.
  if (!runner.isAvailable(SystemPrograms::reg())) co_return QString();
  try {
    ProcessRequest request;
    request.program = SystemPrograms::reg();
    request.arguments = {QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                         QStringLiteral("/v"), QStringLiteral("MachineGuid"), QStringLiteral("/reg:64")};
    const ProcessResult result = co_await runner.run(request);
    if (result.exitCode != 0) co_return QString();
    co_return machineGuidFrom(QString::fromLocal8Bit(result.standardOutput));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[DEVICE] MachineGuid read failed: ") + errorText(e));
    co_return QString();
  }
}

QCoro::Task<QString> DeviceIdentity::compute() {
  QString stored;
  try {
    stored = co_await SecureStorage::getDeviceId();
  } catch (const std::exception&) {
  }
  const QString guid = co_await machineGuid();
  if (guid.isEmpty() && !stored.isEmpty()) co_return stored;
  QString id = guid;
  if (id.isEmpty()) {
    vlog::print(QStringLiteral("[DEVICE] no machine id available; using a stored random one"));
    id = randomId();
  }
  if (id != stored) {
    try {
      co_await SecureStorage::setDeviceId(id);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[DEVICE] id not stored: ") + errorText(e));
    }
  }
  co_return id;
}

QCoro::Task<QString> DeviceIdentity::current() {
  if (!cached()) cached() = SharedOutcome<QString>::start(compute());
  const SharedOutcome<QString> shared = *cached();
  co_return co_await shared.get();
}

void DeviceIdentity::forgetCachedId() { cached().reset(); }
