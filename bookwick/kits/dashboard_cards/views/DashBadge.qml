import QtQuick
import Velmora
import Velmora.DashboardCards

// A short coloured label: the tone's text colour on its surface.
//   text; tone: 0 neutral, 1 good, 2 warn, 3 bad.
Rectangle {
    id: badge
    objectName: "dash-badge"
    property string text: ""
    property int tone: 0
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: DashKit.toneBg(tone, DashKit.dark)
    VText {
        id: label
        objectName: "dash-badge-text"
        x: 8
        y: 3
        text: badge.text
        color: DashKit.toneFg(badge.tone, DashKit.dark)
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        font.weight: Font.DemiBold
    }
}
