pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Chase
import Velmora.Final.Shared

// The payment reminders, one customer after another: the language, the message as a sent chat bubble, and
// share (and next) or skip.
BottomSheet {
    id: sheet
    objectName: "chase-remind-sheet"
    property var reminders
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    onClosed: answered()
    Connections {
        target: sheet.reminders
        function onFinished() { sheet.close() }
    }
    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Flickable {
        implicitHeight: remindColumn.implicitHeight + 32
        contentHeight: remindColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: remindColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            StyledText { objectName: "chase-remind-position"; visible: text.length > 0; role: "caption"; tint: AppColors.muted; text: sheet.reminders.positionLine }
            StyledText { objectName: "chase-remind-title"; width: parent.width; wrapMode: Text.Wrap; role: "reportTitle"; text: sheet.reminders.customerTitle }
            Row {
                objectName: "chase-remind-language"
                spacing: 0
                Repeater {
                    model: [ { code: "hi", label: "Hindi" }, { code: "en", label: "English" }, { code: "gu", label: "ગુજરાતી" } ]
                    delegate: Rectangle {
                        id: rectangleDelegate
                        required property var modelData
                        readonly property bool chosen: sheet.reminders.language === modelData.code
                        objectName: "chase-remind-language-" + modelData.code
                        width: segText.implicitWidth + 28
                        height: Math.max(36, segText.implicitHeight + 12)
                        color: chosen ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12) : AppColors.card
                        border.width: 1
                        border.color: chosen ? AppColors.accent : AppColors.border
                        Accessible.selected: chosen
                        StyledText { id: segText; anchors.centerIn: parent; role: "reportBody"; tint: parent.chosen ? AppColors.accent : AppColors.ink; text: rectangleDelegate.modelData.label }
                        VTapArea { Accessible.name: rectangleDelegate.modelData.label; onTapped: sheet.reminders.setLanguage(rectangleDelegate.modelData.code) }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: bubble.implicitHeight + 20
                radius: 10
                color: AppColors.messageBubble
                TextEdit {
                    id: bubble
                    objectName: "chase-remind-text"
                    x: 10; y: 10
                    width: parent.width - 20
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    textFormat: TextEdit.PlainText
                    color: AppColors.messageInk
                    font.family: "Inter"
                    font.pixelSize: 15 * AppTypography.scale
                    text: sheet.reminders.message
                }
            }
            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; tint: AppColors.muted; text: "Opens your share sheet. Pick WhatsApp and the contact; you can edit it first." }
            StyledText { objectName: "chase-remind-problem"; visible: text.length > 0; width: parent.width; wrapMode: Text.Wrap; role: "caption"; tint: AppColors.errorInk; text: sheet.reminders.problem }
            Row {
                spacing: 12
                VButton {
                    role: VButton.Primary; look: FinalLooks.mainAction
                    objectName: "chase-remind-share"
                    active: !sheet.reminders.sharing
                    text: sheet.reminders.shareText
                    onTapped: sheet.reminders.share()
                }
                VButton {
                    look: FinalLooks.linkAction
                    objectName: "chase-remind-skip"
                    visible: sheet.reminders.skipShown
                    text: "Skip"
                    onTapped: sheet.reminders.skip()
                }
            }
        }
    }
}
