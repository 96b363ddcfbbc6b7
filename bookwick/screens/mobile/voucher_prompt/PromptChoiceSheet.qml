pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// A sheet of a few choices, the current one checked; a tap closes it with that choice.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.choiceSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.choiceOpen
    title: n.choiceTitle
    closeKey: "sheet.choice.close"
    onClosed: n.closeChoice()

    Column {
        width: parent.width
        Repeater {
            model: sheet.n.choiceRows
            delegate: Rectangle {
                id: choice
                required property var model
                readonly property bool current: model.value === sheet.n.choiceCurrent
                objectName: model.rowKey
                width: sheet.width - 40
                height: Math.max(choice.model.detail !== "" ? 60 : 54, labelCol.implicitHeight + 20)
                radius: 12
                color: current ? AppColors.infoBg : (area.pressed ? AppColors.line : "transparent")
                Column {
                    id: labelCol
                    x: 14
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: choice.model.label
                        font.pixelSize: 16 * sheet.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VText {
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: choice.model.detail
                        font.pixelSize: 13 * sheet.s
                        color: AppColors.textSecondary
                    }
                }
                VText {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.current ? "✓" : ""
                    font.family: "DejaVu Sans"
                    font.pixelSize: 18 * sheet.s
                    color: AppColors.brandInk
                }
                MouseArea { id: area; anchors.fill: parent; onClicked: sheet.n.choose(choice.model.value) }
            }
        }
    }
}
