import QtQuick
import Velmora.Report

// A surface in the card colour with rounded corners and a thin outline, around its content.
Rectangle {
    id: card
    default property alias content: inner.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: inner.implicitHeight + 24
    radius: 12
    color: OnbPalette.card
    border.width: 1
    border.color: OnbPalette.border
    Column { id: inner; x: 12; y: 12; width: card.width - 24; spacing: 8 }
}
