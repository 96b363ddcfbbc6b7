#pragma once
// The three tones of the sign-in notice strip, in this order.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace AuthBandTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Info, Warning, Danger };
Q_ENUM_NS(Value)
}  // namespace AuthBandTone
