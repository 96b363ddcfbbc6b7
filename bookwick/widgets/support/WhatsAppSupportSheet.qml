pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Support

// The WhatsApp support sheet: what the user needs help with, the message it makes, and "Send on WhatsApp",
// which closes the sheet handing back the chat link. Any other way of closing hands back nothing.
//   sheetState (a WhatsAppSupportSheetState, given before it opens); safeTop, safeBottom.
BottomSheet {
    id: sheet
    objectName: "wa-support-sheet"
    property WhatsAppSupportSheetState sheetState: null
    property string chosenLink: ""
    signal answered(string link)

    dragHandle: true
    maxHeightRatio: 0.9
    sheetColor: AppColors.surface
    onClosed: answered(chosenLink)

    readonly property real s: AppTypography.scale

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Item {
        // Screen readers meet the sheet as a page named "Support".
        Accessible.role: Accessible.Dialog
        Accessible.name: "Support"
        implicitHeight: head.height + 1 + body.contentHeight + foot.height

        // ---- header ----
        Item {
            id: head
            width: parent.width
            height: Math.max(64, headText.implicitHeight + 20)
            Rectangle {
                id: badge
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: AppColors.supportChatGreen
                SupportIcon { anchors.centerIn: parent; name: "whatsapp"; size: 24; color: "white"; lineWidth: 1.6 }
            }
            Column {
                id: headText
                anchors.left: badge.right
                anchors.leftMargin: 12
                anchors.right: close.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    width: parent.width
                    text: "Support"
                    font.pixelSize: 17 * sheet.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                    wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    text: "Chat with the Velmora team on WhatsApp"
                    font.pixelSize: 13 * sheet.s
                    color: AppColors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            Item {
                id: close
                objectName: "wa-support-close"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                SupportIcon { anchors.centerIn: parent; name: "close"; size: 22; color: AppColors.textSecondary }
                HoverHandler { id: closeHover }
                VToolTip { text: "Close"; visible: closeHover.hovered }
                VTapArea {
                    radius: 22
                    Accessible.name: "Close"
                    onTapped: sheet.close()
                }
            }
        }
        Rectangle { id: rule; anchors.top: head.bottom; width: parent.width; height: 1; color: AppColors.divider }

        // ---- body: the only part that scrolls ----
        Flickable {
            id: body
            objectName: "wa-support-scroll"
            anchors.top: rule.bottom
            anchors.bottom: foot.top
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: bodyColumn.implicitHeight + 32
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: bodyColumn
                x: 16
                y: 16
                width: body.width - 32
                spacing: 8

                VText {
                    width: parent.width
                    text: "How can we help?"
                    font.pixelSize: 16 * sheet.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                    wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    text: "Tick one or more. WhatsApp opens with your message ready to send."
                    font.pixelSize: 13 * sheet.s
                    color: AppColors.textSecondary
                    wrapMode: Text.Wrap
                    bottomPadding: 4
                }
                // Six fixed rows inside a sheet that scrolls as a whole.
                Repeater {
                    model: sheet.sheetState ? sheet.sheetState.rows : null
                    Rectangle {
                        id: row
                        required property var model
                        objectName: "wa-support-option-" + model.key
                        readonly property bool ticked: model.ticked
                        width: bodyColumn.width
                        height: Math.max(48, rowLabel.implicitHeight + 20)
                        radius: 12
                        color: ticked ? AppColors.supportTickedFill : "transparent"
                        border.width: ticked ? 1.5 : 1
                        border.color: ticked ? AppColors.supportTickedOutline : AppColors.divider
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: ticked
                        Accessible.name: row.model.label

                        Rectangle {
                            id: box
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 5
                            color: row.ticked ? AppColors.supportTickedOutline : "transparent"
                            border.width: 2
                            border.color: row.ticked ? AppColors.supportTickedOutline : AppColors.textSecondary
                            Behavior on color { ColorAnimation { duration: 150 } }
                            SupportIcon {
                                anchors.centerIn: parent
                                visible: row.ticked
                                name: "check"
                                size: 16
                                lineWidth: 2.4
                                color: "white"
                            }
                        }
                        Rectangle {
                            id: tile
                            anchors.left: box.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 8
                            color: AppColors.supportTileFill
                            SupportIcon { anchors.centerIn: parent; name: row.model.icon; size: 18; color: AppColors.textPrimary }
                        }
                        VText {
                            id: rowLabel
                            anchors.left: tile.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.model.label
                            font.pixelSize: 14 * sheet.s
                            font.weight: row.ticked ? Font.DemiBold : Font.Medium
                            color: AppColors.textPrimary
                            wrapMode: Text.Wrap
                        }
                        VTapArea {
                            radius: row.radius
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: row.model.label
                            Accessible.checked: row.ticked
                            onTapped: sheet.sheetState.toggle(row.model.key)
                        }
                    }
                }
                VText {
                    width: parent.width
                    topPadding: 8
                    text: "YOUR MESSAGE"
                    font.pixelSize: 11 * sheet.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: AppColors.textSecondary
                }
                Rectangle {
                    objectName: "wa-support-wallpaper"
                    width: parent.width
                    height: bubble.height + 24
                    radius: 12
                    color: AppColors.supportWallpaper
                    Rectangle {
                        id: bubble
                        readonly property bool hasMessage: sheet.sheetState ? sheet.sheetState.hasMessage : false
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        y: 12
                        width: Math.min(parent.width - 48, preview.implicitWidth + 24)
                        height: preview.implicitHeight + 16
                        radius: 10
                        color: hasMessage ? AppColors.supportBubble : AppColors.supportPlaceholderBubble
                        VText {
                            id: preview
                            objectName: "wa-support-message"
                            x: 12
                            y: 8
                            width: Math.min(implicitWidth, parent.parent.width - 72)
                            text: sheet.sheetState ? sheet.sheetState.preview : ""
                            font.pixelSize: 14 * sheet.s
                            font.italic: !bubble.hasMessage
                            color: bubble.hasMessage ? AppColors.supportBubbleInk : AppColors.supportPlaceholderInk
                            wrapMode: Text.Wrap
                            lineHeight: 1.2
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Accessible.description: "live"
                        }
                    }
                }
                VText {
                    objectName: "wa-support-number"
                    width: parent.width
                    topPadding: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.sheetState ? sheet.sheetState.numberLine : ""
                    font.pixelSize: 12 * sheet.s
                    color: AppColors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        // ---- footer ----
        Rectangle {
            id: foot
            anchors.bottom: parent.bottom
            width: parent.width
            height: send.height + 24
            color: AppColors.surface
            Rectangle { width: parent.width; height: 1; color: AppColors.divider }
            VButton {
                id: send
                objectName: "wa-support-send"
                role: VButton.Primary
                look: SupportLooks.withIcon
                x: 16
                y: 12
                width: parent.width - 32
                height: implicitHeight
                text: "Send on WhatsApp"
                iconName: "whatsapp"
                fill: AppColors.supportSendGreen
                active: sheet.sheetState ? sheet.sheetState.hasMessage : false
                onTapped: {
                    sheet.chosenLink = sheet.sheetState.sendLink()
                    sheet.close()
                }
            }
        }
    }
}
