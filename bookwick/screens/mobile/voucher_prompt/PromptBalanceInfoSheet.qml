pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// What the balance figures mean, or why the balance is withheld: label and text pairs and a Close button.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.balanceInfo"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.balanceInfoOpen
    title: "About this balance"
    closeKey: "balance.info.dismiss"
    onClosed: n.closeBalanceInfo()

    Repeater {
        model: sheet.n.balanceInfo
        delegate: Column {
            id: pair
            required property var model
            objectName: model.rowKey
            width: sheet.width - 40
            spacing: 2
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: pair.model.label
                font.pixelSize: 13 * sheet.s
                font.weight: Font.Bold
                color: AppColors.textSecondary
            }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: pair.model.text
                font.pixelSize: 15 * sheet.s
                color: AppColors.textPrimary
            }
        }
    }
    VButton {
        role: VButton.Primary
        look: PromptLooks.sheet
        objectName: "balance.info.close"
        width: parent.width
        text: "Close"
        onTapped: sheet.n.closeBalanceInfo()
    }
}
