import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// The inside of the kit's two buttons: the icon, or the progress ring in its place while busy, and the
// label in `ink`.
Row {
    id: content
    property string label: ""
    property string icon: ""
    property bool spinner: false
    property real iconSize: 16
    property real fontSize: 13.5
    property color ink: DesktopUi.text
    readonly property bool leads: icon !== "" || spinner
    spacing: leads ? 8 : 0

    Item {
        anchors.verticalCenter: parent.verticalCenter
        visible: content.leads
        width: visible ? content.iconSize : 0
        height: content.iconSize
        WsIcon {
            objectName: "dButtonIcon"
            visible: !content.spinner
            name: content.icon
            size: content.iconSize
            color: content.ink
        }
        WsSpinner {
            objectName: "dButtonSpinner"
            visible: content.spinner
            anchors.fill: parent
            color: content.ink
        }
    }
    VText {
        objectName: "dButtonLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: content.label
        color: content.ink
        font.pixelSize: content.fontSize * AppTypography.scale
        font.weight: Font.DemiBold
        maximumLineCount: 1
    }
}
