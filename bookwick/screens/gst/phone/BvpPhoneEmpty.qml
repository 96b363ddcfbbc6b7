import QtQuick
import Velmora
import Velmora.WorkspaceKit

// Nothing to show: an icon, a title and a body (red with an error icon when `error`), and an optional action.
//   title; body; error; actionLabel; actionActive (the action shows and sends actionTapped()).
Column {
    id: empty
    property string title
    property string body
    property bool error: false
    property string actionLabel
    property bool actionActive: false
    signal actionTapped()
    readonly property real s: AppTypography.scale
    width: parent ? parent.width : implicitWidth
    spacing: 10
    topPadding: 32
    bottomPadding: 32
    WsIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: empty.error ? "error-outline" : "check-circle-outline"
        size: 36
        color: empty.error ? AppColors.dangerFg : AppColors.textSecondary
    }
    VText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.title
        font.pixelSize: 16 * empty.s
        font.weight: Font.DemiBold
        color: empty.error ? AppColors.dangerFg : AppColors.textPrimary
    }
    VText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.body
        font.pixelSize: 13.5 * empty.s
        color: empty.error ? AppColors.dangerFg : AppColors.textSecondary
    }
    VText {
        visible: empty.actionLabel !== "" && empty.actionActive
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.actionLabel
        font.pixelSize: 14 * empty.s
        font.weight: Font.Bold
        color: AppColors.infoFg
        VTapArea { anchors.margins: -8; onTapped: empty.actionTapped() }
    }
}
