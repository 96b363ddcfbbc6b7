import QtQuick
import QtQuick.Controls
import Velmora

// The number sheet over the screen: the title, the field, the note or the error, "Use this" and the keep
// button.
Rectangle {
    id: sheet
    objectName: "voucher.numberSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    readonly property real s: AppTypography.scale
    visible: n.numberOpen
    color: AppColors.surface
    radius: 18
    height: visible ? col.implicitHeight + 40 : 0

    Column {
        id: col
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12
        VText {
            text: sheet.n.numberTitle
            font.pixelSize: 20 * sheet.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        TextField {
            objectName: "numberSheet.field"
            width: parent.width
            font.pixelSize: 20 * sheet.s
            text: sheet.n.numberText
            leftPadding: 28
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: sheet.n.numberText = text
            color: AppColors.textPrimary
            background: Rectangle {
                implicitHeight: 52
                radius: 10
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.line
            }
            rightPadding: suffixText.visible ? suffixText.implicitWidth + 16 : 8
            VText {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "₹"
                font.pixelSize: 20 * sheet.s
                color: AppColors.textSecondary
            }
            VText {
                id: suffixText
                visible: text !== ""
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.n.numberSuffix
                font.pixelSize: 14 * sheet.s
                color: AppColors.textSecondary
            }
        }
        VText {
            objectName: "sheet.words"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.n.numberWords
            font.pixelSize: 14 * sheet.s
            font.weight: Font.DemiBold
            color: AppColors.textBody
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.n.numberError !== "" ? sheet.n.numberError : sheet.n.numberNote
            font.pixelSize: 14 * sheet.s
            color: sheet.n.numberError !== "" ? AppColors.dangerFg : AppColors.textSecondary
        }
        VButton {
            objectName: "numberSheet.use"
            width: parent.width
            look: PromptLooks.primary
            text: sheet.n.numberUseLabel
            active: sheet.n.numberCanUse
            onTapped: sheet.n.useNumber()
        }
        VButton {
            objectName: "numberSheet.keep"
            visible: text !== ""
            width: parent.width
            look: PromptLooks.secondary
            text: sheet.n.keepLabel
            onTapped: sheet.n.keepNumber()
        }
    }
}
