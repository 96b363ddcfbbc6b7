import QtQuick
import Velmora
import Velmora.DashboardCards

// A blue link with a chevron; the whole row is one tap target.
//   label; action: a function run on a tap.
Rectangle {
    id: link
    objectName: "dash-footer-link"
    property string label: ""
    property var action: null
    implicitWidth: text.implicitWidth + 4 + 16
    implicitHeight: Math.max(16, text.implicitHeight) + 8
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: "transparent"
    Accessible.name: label
    VText {
        id: text
        objectName: "dash-footer-link-label"
        anchors.verticalCenter: parent.verticalCenter
        text: link.label
        color: AppColors.brand
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
        font.weight: Font.DemiBold
    }
    SvgIconView {
        x: text.implicitWidth + 4
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        svg: DashKit.icon("chevronRight", AppColors.brand)
    }
    VTapArea {
        onTapped: if (typeof link.action === "function") link.action()
    }
}
