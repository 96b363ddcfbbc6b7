import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Support

// The support views' full-width filled button, at least 48 tall.
//   label; icon (a SupportLook icon name, optional); fill (colour); enabled; busy (a spinner instead of the
//   label); tapped()
Rectangle {
    id: button
    property string label: ""
    property string icon: ""
    property color fill: SupportLook.buttonBlue
    property bool busy: false
    signal tapped()
    readonly property bool live: enabled && !busy
    implicitHeight: Math.max(48, labelText.implicitHeight + 24)
    radius: 12
    color: enabled || busy ? fill : AppColors.pillBg
    opacity: busy ? 0.85 : 1
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 8
        visible: !button.busy
        SupportIcon {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 20
            color: button.enabled ? "white" : AppColors.textSecondary
        }
        VText {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: button.enabled ? "white" : AppColors.textSecondary
            font.pixelSize: 15 * AppTypography.scale
            font.weight: Font.DemiBold
        }
    }
    WsSpinner {
        objectName: "supportButtonSpinner"
        visible: button.busy
        anchors.centerIn: parent
        color: "white"
    }
    VTapArea {
        enabled: button.live
        radius: button.radius
        Accessible.name: button.label
        onTapped: button.tapped()
    }
}
