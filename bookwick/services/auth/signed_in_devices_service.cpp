#include "services/auth/signed_in_devices_service.h"

#include "core/errors.h"
#include "core/log.h"

#include <QSysInfo>

namespace {
QString g_deviceName;
SignedInDevicesService::NameReader g_reader;
}  // namespace

QString SignedInDevicesService::deviceName() { return g_deviceName; }

void SignedInDevicesService::setNameReader(NameReader reader) { g_reader = std::move(reader); }

QString SignedInDevicesService::cleanDeviceName(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  bool blank = false;
  for (const QChar c : raw) {
    const char16_t u = c.unicode();
    const bool printable = u >= 0x20 && u <= 0x7E;
    if (!printable || u == u' ') {
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) out += QLatin1Char(' ');
    blank = false;
    out += c;
  }
  if (out.size() > 60) out = out.left(60).trimmed();
  return out;
}

QCoro::Task<void> SignedInDevicesService::loadDeviceName() {
  try {
    const QString raw = g_reader ? g_reader() : QSysInfo::machineHostName();
    g_deviceName = cleanDeviceName(raw);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("SignedInDevicesService: no device name (") + errorText(e) + QLatin1Char(')'));
  }
  co_return;
}
