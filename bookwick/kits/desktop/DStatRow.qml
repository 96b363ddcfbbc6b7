import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// One line of a card: the icon and label in the muted tone, the value at the right edge, semi-bold, cut
// with an ellipsis when it does not fit (the label stays whole).
//   icon (optional); label; value.
Item {
    id: stat
    objectName: "dStatRow"
    property string icon: ""
    property string label: ""
    property string value: ""
    property bool fillWidth: true
    readonly property real s: AppTypography.scale

    implicitWidth: labelRow.implicitWidth + 12 + valueText.implicitWidth
    implicitHeight: Math.max(labelRow.implicitHeight, valueText.implicitHeight)

    Row {
        id: labelRow
        anchors.verticalCenter: parent.verticalCenter
        spacing: stat.icon !== "" ? 8 : 0
        WsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: stat.icon !== ""
            width: visible ? size : 0
            name: stat.icon
            size: 15
            color: DesktopUi.muted
        }
        VText {
            id: labelText
            objectName: "dStatLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: stat.label
            color: DesktopUi.muted
            font.pixelSize: 13 * stat.s
            maximumLineCount: 1
        }
    }
    VText {
        id: valueText
        objectName: "dStatValue"
        x: labelRow.width + 12
        width: Math.max(0, stat.width - x)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: stat.value
        color: DesktopUi.text
        font.pixelSize: 13 * stat.s
        font.weight: Font.DemiBold
        // One line beside its label: at a large text size the figure draws smaller to fit, down to the normal size.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 13
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
