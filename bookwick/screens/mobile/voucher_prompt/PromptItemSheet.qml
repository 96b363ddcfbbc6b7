pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The item sheet of one stock line: the item (tap to choose another), quantity and rate side by side (or
// the value alone), what the line and the bill total become, save, and taking the line out.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.itemSheet"
    required property var viewState
    readonly property var n: viewState.sheets.item
    visible: n.open
    closeKey: "sheet.item.close"
    onClosed: n.close()

    component NumberField: Column {
        id: fieldCol
        property string label
        property string key
        property string prefix
        property string suffix
        property string value
        signal edited(string text)
        spacing: 4
        VText {
            text: fieldCol.label
            font.pixelSize: 12 * sheet.s
            font.weight: Font.Bold
            color: AppColors.textSecondary
        }
        TextField {
            id: input
            objectName: fieldCol.key
            width: fieldCol.width
            font.pixelSize: 19 * sheet.s
            font.weight: Font.Bold
            text: fieldCol.value
            leftPadding: fieldCol.prefix !== "" ? 30 : 12
            rightPadding: fieldCol.suffix !== "" ? suffixText.implicitWidth + 16 : 12
            inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
            validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
            Accessible.name: fieldCol.label
            color: AppColors.textPrimary
            onTextEdited: fieldCol.edited(text)
            onActiveFocusChanged: if (activeFocus) selectAll()
            background: Rectangle {
                implicitHeight: 52
                radius: 10
                color: AppColors.background
                border.width: input.activeFocus ? 2 : 1
                border.color: input.activeFocus ? AppColors.focusRing : AppColors.line
            }
            VText {
                visible: fieldCol.prefix !== ""
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                text: fieldCol.prefix
                font.pixelSize: 18 * sheet.s
                color: AppColors.textSecondary
            }
            VText {
                id: suffixText
                visible: fieldCol.suffix !== ""
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: fieldCol.suffix
                font.pixelSize: 15 * sheet.s
                color: AppColors.textSecondary
            }
        }
    }

    VText {
        text: "ITEM"
        font.pixelSize: 12 * sheet.s
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: AppColors.textSecondary
    }
    Rectangle {
        objectName: "sheet.item.change"
        width: parent.width
        height: itemCol.implicitHeight + 16
        radius: 12
        color: itemArea.pressed ? AppColors.line : "transparent"
        Column {
            id: itemCol
            y: 8
            width: parent.width
            spacing: 2
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.n.name
                font.pixelSize: 20 * sheet.s
                font.weight: Font.ExtraBold
                color: AppColors.textPrimary
            }
            VText {
                visible: text !== ""
                text: sheet.n.was
                font.pixelSize: 13 * sheet.s
                color: AppColors.textSecondary
            }
            VText {
                text: "Change the item ›"
                font.pixelSize: 14.5 * sheet.s
                font.weight: Font.DemiBold
                color: AppColors.brandInk
            }
        }
        MouseArea { id: itemArea; anchors.fill: parent; onClicked: sheet.n.changeItem() }
    }
    Row {
        width: parent.width
        spacing: 12
        NumberField {
            visible: !sheet.n.valueOnly
            width: (parent.width - 12) / 2
            label: "Quantity"
            key: "sheet.qty"
            suffix: sheet.n.unit
            value: sheet.n.quantity
            onEdited: (text) => sheet.n.quantity = text
        }
        NumberField {
            width: sheet.n.valueOnly ? parent.width : (parent.width - 12) / 2
            label: sheet.n.rateLabel
            key: "sheet.rate"
            prefix: "₹"
            value: sheet.n.rate
            onEdited: (text) => sheet.n.rate = text
        }
    }
    VText {
        visible: sheet.n.valueOnly
        text: "Stock quantity will not change."
        font.pixelSize: 14 * sheet.s
        color: AppColors.textSecondary
    }
    Item {
        width: parent.width
        height: lineLabel.implicitHeight + 4
        Row {
            id: lineLabel
            spacing: 8
            width: parent.width - lineFigure.width - 10
            BusyIndicator {
                visible: sheet.n.figures === "working"
                running: visible
                width: 18
                height: 18
            }
            VText {
                width: parent.width - (sheet.n.figures === "working" ? 26 : 0)
                wrapMode: Text.Wrap
                text: sheet.n.lineLabel
                font.pixelSize: 14.5 * sheet.s
                color: AppColors.textBody
            }
        }
        VText {
            id: lineFigure
            objectName: "sheet.line"
            anchors.right: parent.right
            text: sheet.n.lineFigure
            font.pixelSize: 16 * sheet.s
            font.weight: Font.ExtraBold
            color: sheet.n.figures === "preview" ? AppColors.brandInk : AppColors.textPrimary
        }
    }
    VText {
        visible: text !== ""
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: sheet.n.lineWas
        font.pixelSize: 12.5 * sheet.s
        color: AppColors.textSecondary
    }
    Item {
        visible: sheet.n.totalFigure !== ""
        width: parent.width
        height: visible ? totalLabel.implicitHeight + 4 : 0
        VText {
            id: totalLabel
            text: "Bill total becomes"
            font.pixelSize: 14.5 * sheet.s
            color: AppColors.textBody
        }
        VText {
            objectName: "sheet.total"
            anchors.right: parent.right
            text: sheet.n.totalFigure
            font.pixelSize: 16 * sheet.s
            font.weight: Font.ExtraBold
            color: AppColors.textPrimary
        }
    }
    VText {
        visible: text !== ""
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: sheet.n.totalWas
        font.pixelSize: 12.5 * sheet.s
        color: AppColors.textSecondary
    }
    VText {
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.gstLine
        font.pixelSize: 13.5 * sheet.s
        color: AppColors.textSecondary
    }
    VButton {
        role: VButton.Primary
        look: PromptLooks.sheet
        objectName: "sheet.use"
        width: parent.width
        text: sheet.n.useLabel
        active: sheet.n.canUse
        onTapped: sheet.n.use()
    }
    VButton {
        objectName: "sheet.remove"
        role: VButton.Text
        look: PromptLooks.link
        visible: sheet.n.canRemove
        text: "Take this item out of the bill"
        color: AppColors.dangerFg
        onTapped: sheet.n.remove()
    }
    VText {
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.tiedNote
        font.pixelSize: 13 * sheet.s
        color: AppColors.textSecondary
    }
}
