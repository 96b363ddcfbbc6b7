pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The master picker of a pick field: the master in the entry now, the close names the reading offered, and
// (but for the entry type) a search over the company's masters, 260 ms after the last key. A tap picks.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.pickerSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.pickerOpen
    title: n.pickerTitle
    closeKey: "sheet.picker.close"
    onClosed: n.closePicker()
    onVisibleChanged: if (visible && n.pickerSearchFocus) field.forceActiveFocus()

    component PickRow: Rectangle {
        id: row
        property string title
        property string sub
        property bool current: false
        signal picked()
        width: sheet.width - 40
        height: Math.max(60, col.implicitHeight + 20)
        color: current ? AppColors.infoBg : (area.pressed ? AppColors.line : "transparent")
        radius: current ? 10 : 0
        Rectangle { visible: !row.current; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
        Column {
            id: col
            x: 8
            width: parent.width - 16 - (check.visible ? check.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: row.title
                font.pixelSize: 16 * sheet.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: row.sub
                font.pixelSize: 13 * sheet.s
                color: row.current ? AppColors.infoFg : AppColors.textSecondary
            }
        }
        VText {
            id: check
            visible: row.current
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "✓"
            font.family: "DejaVu Sans"
            font.pixelSize: 18 * sheet.s
            color: AppColors.brandInk
        }
        MouseArea { id: area; anchors.fill: parent; onClicked: row.picked() }
    }

    PickRow {
        objectName: "sheet.current"
        visible: sheet.n.pickerCurrent !== ""
        current: true
        title: sheet.n.pickerCurrent
        sub: sheet.n.pickerCurrentSub
        onPicked: sheet.n.pickCurrent()
    }
    VText {
        visible: sheet.n.pickerAlts.count > 0
        text: "CLOSEST NAMES IN YOUR BOOKS"
        font.pixelSize: 12 * sheet.s
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: AppColors.textSecondary
    }
    Column {
        width: parent.width
        Repeater {
            model: sheet.n.pickerAlts
            delegate: PickRow {
                required property var model
                objectName: model.rowKey
                title: model.name
                sub: model.detail
                onPicked: sheet.n.pickMaster(model.guid)
            }
        }
    }
    TextField {
        id: field
        objectName: "sheet.search"
        visible: sheet.n.pickerSearchShown
        width: parent.width
        font.pixelSize: 16 * sheet.s
        text: sheet.n.pickerQuery
        placeholderText: sheet.n.pickerHint
        placeholderTextColor: AppColors.textSecondary
        color: AppColors.textPrimary
        leftPadding: 36
        rightPadding: clear.visible ? 44 : 12
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: sheet.n.pickerQuery = text
        background: Rectangle {
            implicitHeight: 50
            radius: 10
            color: AppColors.surface
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppColors.focusRing : AppColors.line
        }
        VText {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "⌕"
            font.family: "DejaVu Sans"
            font.pixelSize: 18 * sheet.s
            color: AppColors.textSecondary
        }
        VButton {
            id: clear
            objectName: "sheet.search.clear"
            role: VButton.Icon
            look: PromptLooks.mark
            visible: field.text.trim() !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            color: AppColors.textSecondary
            pressFill: "transparent"
            iconSize: 15 * sheet.s
            iconName: "✕"
            accessibleName: "Clear"
            onTapped: sheet.n.pickerQuery = ""
        }
    }
    VText {
        objectName: "sheet.looking"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.pickerLooking
        font.pixelSize: 14 * sheet.s
        color: AppColors.textSecondary
    }
    VText {
        objectName: "sheet.failed"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.pickerFailed
        font.pixelSize: 14 * sheet.s
        color: AppColors.dangerFg
    }
    VText {
        objectName: "sheet.none"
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
            delegate: PickRow {
                required property var model
                objectName: model.rowKey
                title: model.name
                sub: model.detail
                onPicked: sheet.n.pickMaster(model.guid)
            }
        }
    }
}
