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
                height: Math.max(54, label.implicitHeight + 20)
                radius: 12
                color: current ? AppColors.infoBg : (area.pressed ? AppColors.line : "transparent")
                VText {
                    id: label
                    x: 14
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: choice.model.label
                    font.pixelSize: 16 * sheet.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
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
