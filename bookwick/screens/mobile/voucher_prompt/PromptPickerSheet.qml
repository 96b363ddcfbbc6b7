import QtQuick
import QtQuick.Controls
import Velmora

// The master picker of a pick field: the field's alternatives at first, then the synced masters that
// match what is typed (two letters at least). A tap picks.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.pickerSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.pickerOpen
    title: n.pickerTitle
    closeKey: "sheet.picker.close"
    onClosed: n.closePicker()

    TextField {
        id: field
        objectName: "picker.search"
        width: parent.width
        font.pixelSize: 16 * sheet.s
        text: sheet.n.pickerQuery
        placeholderText: "Search by name"
        placeholderTextColor: AppColors.textSecondary
        color: AppColors.textPrimary
        onTextEdited: sheet.n.pickerQuery = text
        background: Rectangle {
            implicitHeight: 50
            radius: 10
            color: AppColors.surface
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppColors.focusRing : AppColors.line
        }
    }
    VText {
        objectName: "picker.empty"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.pickerEmpty
        font.pixelSize: 14 * sheet.s
        color: AppColors.textSecondary
    }
    Column {
        width: parent.width
        Repeater {
            model: sheet.n.pickerRows
            delegate: Rectangle {
                id: row
                required property var model
                objectName: model.rowKey
                width: sheet.width - 40
                height: Math.max(52, name.implicitHeight + 20)
                color: area.pressed ? AppColors.line : "transparent"
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
                VText {
                    id: name
                    x: 4
                    width: parent.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: row.model.name
                    font.pixelSize: 16 * sheet.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                }
                MouseArea { id: area; anchors.fill: parent; onClicked: sheet.n.pickMaster(row.model.guid) }
            }
        }
    }
}
