#pragma once
// A stand-in's faults by the names its command line and requests give them: looked up without regard to case,
// listed in the table's order.
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace standin_faults {

template <class Fault>
struct FaultName {
  Fault fault;
  const char* name;
};

template <class Fault, std::size_t N>
std::optional<Fault> faultNamedIn(const FaultName<Fault> (&table)[N], const QString& name) {
  for (const FaultName<Fault>& f : table)
    if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return f.fault;
  return std::nullopt;
}

template <class Fault, std::size_t N>
QStringList namesIn(const FaultName<Fault> (&table)[N]) {
  QStringList out;
  for (const FaultName<Fault>& f : table) out << QLatin1String(f.name);
  return out;
}

}  // namespace standin_faults
