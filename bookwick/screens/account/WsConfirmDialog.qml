import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The are-you-sure question before something is removed. It answers once: true only for the confirm
// button; cancel, a tap outside and the back action all answer false.
Popup {
    id: dialog
    objectName: "wsConfirmDialog"
    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property string icon
    property string consequence
    property string consequenceIcon: "!"
    property bool confirmed: false
    signal answered(bool yes)

    readonly property real s: AppTypography.scale
    readonly property bool narrow: parent ? parent.width < 720 : false
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: parent ? Math.min(520, parent.width - (narrow ? 32 : 40)) : 520
    padding: narrow ? 18 : 24
    background: Rectangle { objectName: "ws-dialog-card"; color: AppColors.surface; radius: 18 }
    onClosed: answered(confirmed)

    contentItem: ColumnLayout {
        spacing: 18
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 44; Layout.preferredHeight: 44
                radius: 13
                color: AppColors.dangerBg
                VText { anchors.centerIn: parent; text: dialog.icon; color: AppColors.dangerFg; font.pixelSize: 21 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                VText {
                    objectName: "wsConfirmTitle"
                    Layout.fillWidth: true
                    text: dialog.title
                    font.pixelSize: 19 * dialog.s
                    font.weight: Font.ExtraBold
                    wrapMode: Text.WordWrap
                }
                VText {
                    objectName: "wsConfirmMessage"
                    Layout.fillWidth: true
                    text: dialog.message
                    color: AppColors.textSecondary
                    font.pixelSize: 13 * dialog.s
                    lineHeight: 1.45
                    wrapMode: Text.WordWrap
                }
            }
        }
        Rectangle {
            objectName: "wsConfirmConsequence"
            visible: dialog.consequence !== ""
            Layout.fillWidth: true
            implicitHeight: strip.implicitHeight + 22
            radius: 12
            color: AppColors.dangerBg
            border.color: Qt.rgba(AppColors.dangerFg.r, AppColors.dangerFg.g, AppColors.dangerFg.b, 0.28)
            RowLayout {
                id: strip
                x: 13; y: 11
                width: parent.width - 26
                spacing: 10
                VText { Layout.alignment: Qt.AlignTop; text: dialog.consequenceIcon; color: AppColors.dangerFg; font.pixelSize: 16 }
                VText {
                    Layout.fillWidth: true
                    text: dialog.consequence
                    color: AppColors.dangerFg
                    font.pixelSize: 12 * dialog.s
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            layoutDirection: Qt.RightToLeft
            spacing: 10
            Button {
                objectName: "wsConfirmButton"
                text: dialog.confirmLabel
                font.pixelSize: 13.5 * dialog.s
                palette.buttonText: "white"
                leftPadding: 16; rightPadding: 16; topPadding: 10; bottomPadding: 10
                background: Rectangle { radius: 11; color: AppColors.dangerFg }
                onClicked: { dialog.confirmed = true; dialog.close() }
            }
            Button {
                objectName: "wsCancelButton"
                text: dialog.cancelLabel
                flat: true
                font.pixelSize: 13.5 * dialog.s
                onClicked: dialog.close()
            }
        }
    }
}
