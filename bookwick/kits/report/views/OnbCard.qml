import QtQuick
import Velmora
import Velmora.Report

// A card as wide as its parent; its content sits inside a padding of 16 unless one is given.
Rectangle {
    id: root
    default property alias content: inner.data
    property var padding: null
    readonly property real inset: padding === null || padding === undefined ? 16 : padding
    width: parent ? parent.width : implicitWidth
    implicitWidth: inner.childrenRect.width + 2 * inset
    implicitHeight: inner.childrenRect.height + 2 * inset
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border
    radius: 16

    Item {
        id: inner
        x: root.inset
        y: root.inset
        width: Math.max(0, root.width - 2 * root.inset)
        height: childrenRect.height
    }
}
