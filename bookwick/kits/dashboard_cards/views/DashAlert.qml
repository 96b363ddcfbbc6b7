import QtQuick
import QtQuick.Controls
import Velmora

// A small alert over the page: a title, a text that scrolls when long, and one button that closes it.
// Made by the view that opens it and gone once closed, so no view keeps it.
Popup {
    id: alert
    objectName: "dash-alert"
    property string title: ""
    property string message: ""
    property string buttonLabel: "OK"

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width - 48, 400) : 300
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 20
    onClosed: alert.destroy()

    background: Rectangle {
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
    }

    // Made with the alert (not deferred), so its parts may have ids.
    contentItem: alert.bodyItem
    readonly property Item bodyItem: Column {
        spacing: 12
        VText {
            objectName: "dash-alert-title"
            width: parent.width
            wrapMode: Text.WordWrap
            text: alert.title
            font: AppTypography.cardTitle.font
            color: AppColors.textPrimary
        }
        Flickable {
            objectName: "dash-alert-scroll"
            width: parent.width
            height: Math.min(contentHeight, alert.parent ? alert.parent.height * 0.5 : 300)
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            VText {
                id: body
                objectName: "dash-alert-message"
                width: parent.width
                wrapMode: Text.WordWrap
                text: alert.message
                color: AppColors.textBody
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(14 * AppTypography.scale))
                lineHeight: 1.4
            }
        }
        Item {
            width: parent.width
            height: button.height
            Rectangle {
                id: button
                objectName: "dash-alert-button"
                anchors.right: parent.right
                width: buttonText.implicitWidth + 24
                height: Math.max(36, buttonText.implicitHeight + 12)
                radius: 8
                color: "transparent"
                Accessible.name: alert.buttonLabel
                VText {
                    id: buttonText
                    anchors.centerIn: parent
                    text: alert.buttonLabel
                    color: AppColors.brandInk
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(14 * AppTypography.scale))
                    font.weight: Font.DemiBold
                }
                VTapArea { onTapped: alert.close() }
            }
        }
    }
}
