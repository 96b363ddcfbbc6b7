import QtQuick
import QtQuick.Controls
import Velmora

// A centred full-page message with an optional action, no wider than `maxWidth`, scrolling when the
// window is short.
//   icon (a glyph), title, message, actionLabel, action (a function; none: no button), accent,
//   padH (32), padV (48), maxWidth (420); the texts' colours: ink, mutedInk; actionFill; the objectNames
//   titleName, messageName, actionName; children go under the message.
Flickable {
    id: empty
    objectName: "emptyState"
    property string icon: "!"
    property string title
    property string message
    property string actionLabel
    property var action: null
    property color accent: AppColors.brand
    property real padH: 32
    property real padV: 48
    property real maxWidth: 420
    property color ink: AppColors.text
    property color mutedInk: AppColors.mutedText
    // The action button's fill (the accent unless white on it reads too faintly).
    property color actionFill: accent
    property string titleName: "emptyStateTitle"
    property string messageName: "emptyStateMessage"
    property string actionName: "emptyStateAction"
    default property alias extra: extraHolder.data
    contentHeight: Math.max(height, body.implicitHeight + 2 * padV)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: body
        width: Math.min(empty.width - 2 * empty.padH, empty.maxWidth)
        x: (empty.width - width) / 2
        y: Math.max(empty.padV, (empty.height - implicitHeight) / 2)
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72; height: 72; radius: 36
            color: Qt.rgba(empty.accent.r, empty.accent.g, empty.accent.b, 0.12)
            VText { objectName: "emptyStateIcon"; anchors.centerIn: parent; text: empty.icon; font.family: "DejaVu Sans"; color: empty.accent; font.pixelSize: 34; font.bold: true }
        }
        Item { width: 1; height: 20 }
        VText {
            objectName: empty.titleName
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.title
            font.pixelSize: 17 * AppTypography.scale
            font.weight: Font.Bold
            color: empty.ink
        }
        Item { width: 1; height: 8 }
        VText {
            objectName: empty.messageName
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.45
            text: empty.message
            font.pixelSize: 13 * AppTypography.scale
            color: empty.mutedInk
        }
        Item { width: 1; height: 24; visible: actionButton.visible }
        VButton {
            id: actionButton
            objectName: empty.actionName
            role: VButton.Primary
            visible: empty.action !== null && empty.action !== undefined
            anchors.horizontalCenter: parent.horizontalCenter
            fill: empty.actionFill
            color: "white"
            radius: 10
            padding: 22
            minHeight: 44
            labelName: "emptyStateActionLabel"
            text: empty.actionLabel + "  →"
            accessibleName: empty.actionLabel
            onTapped: if (empty.action) empty.action()
        }
        // What a screen adds under the message (a confirmation).
        Column { id: extraHolder; width: parent.width }
    }
}
