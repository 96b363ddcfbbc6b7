import QtQuick
import QtQuick.Controls
import Velmora

// The frame every sheet of the prompt sits in: a scrim over the screen, and a sheet from the bottom with a
// drag handle, top corners of 20, the title with its sub line and a close button. A tap on the scrim closes.
Item {
    id: frame
    property string title
    property string sub
    property string closeKey: "sheet.close"
    property string closeTip: "Close"
    default property alias content: body.data
    signal closed()
    readonly property real s: AppTypography.scale
    anchors.fill: parent
    z: 10

    Rectangle {
        anchors.fill: parent
        color: AppColors.scrim
        MouseArea { anchors.fill: parent; onClicked: frame.closed() }
    }
    Rectangle {
        id: sheet
        objectName: "sheet.body"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.min(parent.height - 24, col.implicitHeight + 36)
        radius: 20
        color: AppColors.surface
        // Square the bottom corners.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: AppColors.surface }
        MouseArea { anchors.fill: parent }
        Rectangle {
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: AppColors.line
        }
        Flickable {
            anchors.fill: parent
            anchors.topMargin: 20
            contentHeight: col.implicitHeight + 16
            clip: true
            Column {
                id: col
                x: 20
                width: sheet.width - 40
                spacing: 12
                Item {
                    width: parent.width
                    height: Math.max(44, head.implicitHeight)
                    Column {
                        id: head
                        width: parent.width - 52
                        spacing: 2
                        VText {
                            objectName: "sheet.title"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: frame.title
                            font.pixelSize: 20 * frame.s
                            font.weight: Font.Bold
                            color: AppColors.textPrimary
                        }
                        VText {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: frame.sub
                            font.pixelSize: 13.5 * frame.s
                            color: AppColors.textSecondary
                        }
                    }
                    VButton {
                        objectName: frame.closeKey
                        role: VButton.Icon
                        look: PromptLooks.mark
                        anchors.right: parent.right
                        anchors.top: parent.top
                        iconSize: 18 * frame.s
                        iconName: "✕"
                        accessibleName: "Close"
                        tip: frame.closeTip
                        onTapped: frame.closed()
                    }
                }
                Column {
                    id: body
                    width: parent.width
                    spacing: 12
                }
            }
        }
    }
}
