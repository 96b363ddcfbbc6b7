import QtQuick
import Velmora
import Velmora.DashboardCards

// One fact of the metric information sheet: an icon chip on its colour at 10 % and the text beside it.
//   icon: a DashKit icon name; colour; text.
Item {
    id: fact
    property string icon: ""
    property color colour: AppColors.accentBlue
    property string text: ""
    implicitWidth: 320
    implicitHeight: Math.max(chip.height, 3 + label.implicitHeight)
    Rectangle {
        id: chip
        width: 27
        height: 27
        radius: 8
        color: Qt.rgba(fact.colour.r, fact.colour.g, fact.colour.b, 0.1)
        SvgIconView {
            anchors.centerIn: parent
            width: 15
            height: 15
            svg: DashKit.icon(fact.icon, fact.colour)
        }
    }
    VText {
        id: label
        objectName: "metric-info-fact-text"
        x: 37
        y: 3
        width: fact.width - 37
        wrapMode: Text.WordWrap
        text: fact.text
        color: AppColors.ink
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(12.5 * AppTypography.scale))
        lineHeight: 1.45
    }
}
