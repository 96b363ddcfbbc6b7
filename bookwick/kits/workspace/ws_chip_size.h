#pragma once
// The two sizes of the kit's chip.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace WsChipSize {
Q_NAMESPACE
QML_ELEMENT
enum Value { Small, Large };
Q_ENUM_NS(Value)
}  // namespace WsChipSize
