import QtQuick
import Velmora
import Velmora.Report

// A surface in the card colour with rounded corners and a thin outline, around its content.
Rectangle {
    id: card
    default property alias content: inner.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: inner.implicitHeight + 24
    radius: 12
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border
    Column { id: inner; x: 12; y: 12; width: card.width - 24; spacing: 8 }
}
