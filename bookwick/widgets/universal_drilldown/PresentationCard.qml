import QtQuick

// A card of the ledger presentation in the light palette its state gives.
Rectangle {
    id: root
    required property var state_
    default property alias content: inner.data
    property real padX: 16
    property real padY: 16
    width: parent ? parent.width : implicitWidth
    implicitHeight: inner.childrenRect.height + 2 * padY
    color: state_.card
    border.width: 1
    border.color: state_.border
    radius: 16
    Item {
        id: inner
        x: root.padX
        y: root.padY
        width: Math.max(0, root.width - 2 * root.padX)
        height: childrenRect.height
    }
}
