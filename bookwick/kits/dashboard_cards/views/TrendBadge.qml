import QtQuick
import Velmora
import Velmora.DashboardCards

// A change beside a figure: green when positive, red otherwise, on the same colour at 12 %. The flag
// decides the colour; the text carries the change itself, sign included.
Rectangle {
    id: badge
    objectName: "trend-badge"
    property string text: ""
    property bool positive: false
    readonly property color ink: HomeMoney.badgeColour(positive)
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: Qt.rgba(ink.r, ink.g, ink.b, 0.12)
    VText {
        id: label
        objectName: "trend-badge-text"
        anchors.centerIn: parent
        text: badge.text
        color: badge.ink
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        font.weight: Font.DemiBold
    }
}
