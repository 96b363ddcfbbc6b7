import QtQuick
import Velmora
import Velmora.Report

// A card of the outstanding deck: the card colour, a border, corners of 16, the content inset.
Rectangle {
    id: root
    default property alias content: column.data
    property real inset: 16
    property real spacing: 10
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 2 * inset
    color: AppColors.card
    border.color: AppColors.border
    border.width: 1
    radius: 16
    Column {
        id: column
        x: root.inset
        y: root.inset
        width: root.width - 2 * root.inset
        spacing: root.spacing
    }
}
