import QtQuick
import QtQuick.Controls
import Velmora

// Covers the window while a voucher loads: every pointer event stops here.
Rectangle {
    id: veil
    objectName: "voucher-wait-veil"
    property color tint
    anchors.fill: parent
    color: tint
    Accessible.role: Accessible.AlertMessage
    Accessible.name: "Opening the voucher"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 22
        running: true
        // The spinner in the theme's text colour, so it shows on a dark window as on a light one.
        palette.dark: AppColors.text
    }
}
