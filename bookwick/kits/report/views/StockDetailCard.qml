import QtQuick
import Velmora.Report

// The detail card of the dashboards' pencil designs: as wide as its parent, corners of 14, a soft edge, its
// content in a column inside a padding of 16.
//   content: the column's children; spacing between them (12 unless told).
Rectangle {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 32
    height: implicitHeight
    radius: 14
    color: OnbPalette.card
    border.width: 1
    border.color: OnbPalette.border
    Column {
        id: column
        x: 16
        y: 16
        width: Math.max(0, card.width - 32)
        spacing: 12
    }
}
