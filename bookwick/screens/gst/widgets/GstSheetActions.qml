import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The GST sheets' buttons, at the right end: a text button (Cancel) and a filled one. While busy both are
// disabled and the filled one shows a small white ring in place of its label.
//   confirmLabel; cancelLabel ("Cancel"); confirmActive (false: the filled button is disabled);
//   confirmed() and cancelled() on the taps; busy; danger (the filled button in the danger colour); confirmName, cancelName.
Item {
    id: actions
    property string confirmLabel
    property string cancelLabel: "Cancel"
    property bool confirmActive: false
    signal confirmed()
    signal cancelled()
    property bool busy: false
    property bool danger: false
    property string confirmName: "gstSheetConfirm"
    property string cancelName: "gstSheetCancel"
    readonly property real s: AppTypography.scale
    readonly property color accent: AccentScope.scoped ? AccentScope.color : WsPaint.accent
    readonly property bool confirmLive: confirmActive && !busy
    implicitWidth: cancel.width + 10 + confirm.width
    implicitHeight: Math.max(cancel.height, confirm.height)

    WsInkSurface {
        id: cancel
        objectName: actions.cancelName
        enabled: !actions.busy
        radius: 10
        width: cancelText.implicitWidth + 28
        height: cancelText.implicitHeight + 20
        x: confirm.x - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        opacity: enabled ? 1 : 0.5
        onClicked: actions.cancelled()
        VText {
            id: cancelText
            anchors.centerIn: parent
            text: actions.cancelLabel
            color: actions.accent
            font.pixelSize: 13.5 * actions.s
            font.weight: Font.DemiBold
        }
    }
    Rectangle {
        id: confirm
        objectName: actions.confirmName
        readonly property bool live: actions.confirmLive
        width: confirmText.implicitWidth + 36
        height: confirmText.implicitHeight + 20
        x: actions.width - width
        anchors.verticalCenter: parent.verticalCenter
        radius: 10
        color: actions.danger ? AppColors.dangerFg : actions.accent
        opacity: live || actions.busy ? 1 : 0.45
        VText {
            id: confirmText
            objectName: actions.confirmName + "-label"
            anchors.centerIn: parent
            // Keeps its width while the ring stands in its place.
            opacity: actions.busy ? 0 : 1
            text: actions.confirmLabel
            color: actions.danger ? WsDecor.buttonLabel(AppColors.dangerFg)
                                  : (AccentScope.scoped ? AccentScope.inkColor : "white")
            font.pixelSize: 13.5 * actions.s
            font.weight: Font.Bold
        }
        WsSpinner {
            objectName: actions.confirmName + "-ring"
            visible: actions.busy
            anchors.centerIn: parent
            width: 15
            height: 15
            color: "white"
        }
        WsInkSurface {
            anchors.fill: parent
            radius: parent.radius
            enabled: confirm.live
            onClicked: actions.confirmed()
        }
    }
}
