import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.Report

// One tab of the phone's bottom row: a 24-unit icon over its 10-unit label, in the active colour on a faint
// patch when selected. The whole padded slot takes the tap.
//   icon (SVG path on 24 x 24), label, selected, activeColor, inactiveColor; tapped()
Item {
    id: tab
    property string icon: ""
    property string label: ""
    property bool selected: false
    property color activeColor: AppColors.brand
    property color inactiveColor: AppColors.iconGrey
    signal tapped()
    readonly property color tint: selected ? activeColor : inactiveColor
    implicitWidth: body.implicitWidth + 16
    implicitHeight: body.implicitHeight + 8

    Rectangle {
        objectName: "bottomTabPatch"
        anchors.fill: parent
        radius: 12
        color: tab.activeColor
        opacity: tab.selected ? 0.09 : 0
        Behavior on opacity { NumberAnimation { duration: OnbMotion.durationFor(200); easing.type: Easing.OutCubic } }
    }
    Column {
        id: body
        anchors.centerIn: parent
        spacing: 3
        Shape {
            objectName: "bottomTabIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            ShapePath {
                strokeColor: tab.tint
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: tab.icon }
            }
        }
        VText {
            objectName: "bottomTabLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: tab.label
            wrapMode: Text.NoWrap
            color: tab.tint
            font.pixelSize: 10 * AppTypography.scale
            font.weight: tab.selected ? Font.Bold : Font.Medium
        }
    }
    VTapArea {
        objectName: "bottomTabTap"
        radius: 12
        Accessible.name: tab.label
        Accessible.checked: tab.selected
        onTapped: tab.tapped()
    }
}
