pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The invoice's items: stock lines in a table (added and edited through the item dialog) or one amount.
Column {
    id: itemsStep
    objectName: "wizardItemsStep"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    // Fixed columns grow with the text, as far as the row leaves the item name room.
    readonly property real k: Math.max(1, Math.min(s, (width - 200) / 632))
    spacing: 14

    Row {
        spacing: 8
        WizardPill { objectName: "wizardStockItemsPill"; text: "Stock items"; selected: !itemsStep.wizard.amountOnly; onTapped: itemsStep.wizard.amountOnly = false }
        WizardPill { objectName: "wizardAmountOnlyPill"; text: "Amount only"; selected: itemsStep.wizard.amountOnly; onTapped: itemsStep.wizard.amountOnly = true }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            text: "Service or lump-sum bill? Switch to amount only — no stock item needed."
            color: AppColors.textSecondary
            font.pixelSize: 12 * itemsStep.s
        }
    }

    // ---- the items table ----
    Rectangle {
        objectName: "wizardItemsTable"
        visible: !itemsStep.wizard.amountOnly
        width: itemsStep.width
        height: table.implicitHeight + 2
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        clip: true
        Column {
            id: table
            x: 1
            y: 1
            width: parent.width - 2
            readonly property real flex: width - (34 + 140 + 84 + 54 + 100 + 64 + 126 + 30) * itemsStep.k
            Rectangle {
                width: parent.width
                height: 32 * itemsStep.s
                color: AppColors.pillBg
                Row {
                    anchors.fill: parent
                    HCell { text: "#"; w: 34 * itemsStep.k }
                    HCell { text: "Item / HSN"; w: table.flex }
                    HCell { text: "Godown"; w: 140 * itemsStep.k }
                    HCell { text: "Qty"; w: 84 * itemsStep.k; alignRight: true }
                    HCell { text: "Unit"; w: 54 * itemsStep.k }
                    HCell { text: "Rate"; w: 100 * itemsStep.k; alignRight: true }
                    HCell { text: "GST %"; w: 64 * itemsStep.k; alignRight: true }
                    HCell { text: "Amount"; w: 126 * itemsStep.k; alignRight: true }
                    HCell { text: ""; w: 30 * itemsStep.k }
                }
            }
            Repeater {
                model: itemsStep.wizard.itemRows
                delegate: Rectangle {
                    id: line
                    objectName: "wizardItemRow"
                    required property int index
                    required property string number
                    required property string name
                    required property string hsnText
                    required property string godownText
                    required property string qtyText
                    required property string unitText
                    required property string rateText
                    required property string gstText
                    required property string amountText
                    required property bool nameBad
                    required property bool nameMuted
                    required property bool godownBad
                    required property bool godownMuted
                    required property bool flagged
                    required property bool odd
                    width: table.width
                    height: Math.max(54, nameColumn.implicitHeight + 12)
                    color: flagged ? AppColors.dangerBg : odd ? AppColors.background : AppColors.surface
                    Row {
                        anchors.fill: parent
                        BodyText { objectName: "wizardItemNumber"; w: 34 * itemsStep.k; text: line.number }
                        Item {
                            width: table.flex
                            height: parent.height
                            Column {
                                id: nameColumn
                                x: 8
                                width: parent.width - 16
                                anchors.verticalCenter: parent.verticalCenter
                                VText {
                                    objectName: "wizardItemName"
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: line.name
                                    color: line.nameBad ? AppColors.dangerFg : line.nameMuted ? AppColors.textSecondary : AppColors.textPrimary
                                    font.pixelSize: 13 * itemsStep.s
                                    font.weight: Font.Medium
                                }
                                VText { text: line.hsnText; color: AppColors.textSecondary; font.pixelSize: 10 * itemsStep.s; font.family: "JetBrains Mono" }
                            }
                            TapHandler { onTapped: itemsStep.wizard.openItemDialog(line.index) }
                        }
                        Item {
                            width: 140 * itemsStep.k
                            height: parent.height
                            VText {
                                x: 8
                                width: parent.width - 16
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: line.godownText
                                color: line.godownBad ? AppColors.dangerFg : line.godownMuted ? AppColors.textSecondary : AppColors.textPrimary
                                font.pixelSize: 12 * itemsStep.s
                            }
                            TapHandler { onTapped: itemsStep.wizard.openGodownPicker(line.index) }
                        }
                        Item {
                            width: 84 * itemsStep.k
                            height: parent.height
                            WizardInlineNumber {
                                objectName: "wizardItemQty"
                                x: 8; width: parent.width - 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.qtyText
                                filter: function(t) { return itemsStep.wizard.numericFilter(t) }
                                onEdited: function(t) { itemsStep.wizard.setItemQty(line.index, t) }
                            }
                        }
                        BodyText { w: 54 * itemsStep.k; text: line.unitText; muted: line.unitText === "—" }
                        Item {
                            width: 100 * itemsStep.k
                            height: parent.height
                            WizardInlineNumber {
                                objectName: "wizardItemRate"
                                x: 8; width: parent.width - 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.rateText
                                filter: function(t) { return itemsStep.wizard.numericFilter(t) }
                                onEdited: function(t) { itemsStep.wizard.setItemRate(line.index, t) }
                            }
                        }
                        BodyText { objectName: "wizardItemGst"; w: 64 * itemsStep.k; alignRight: true; text: line.gstText }
                        BodyText { objectName: "wizardItemAmount"; w: 126 * itemsStep.k; alignRight: true; text: line.amountText }
                        Item {
                            width: 30 * itemsStep.k
                            height: parent.height
                            VText {
                                objectName: "wizardItemMenu"
                                anchors.centerIn: parent
                                text: "\u22EE"
                                color: AppColors.textSecondary
                                font.pixelSize: 16 * itemsStep.s
                                HoverHandler { id: menuHover }
                                VToolTip { text: "Line actions"; visible: menuHover.hovered; delay: 400 }
                                TapHandler { onTapped: menu.open() }
                            }
                            WizardMenu {
                                id: menu
                                y: parent.height
                                entries: [{ "text": "Edit item", "danger": false }, { "text": "Remove line", "danger": true }]
                                onChosen: function(i) {
                                    if (i === 0) itemsStep.wizard.openItemDialog(line.index)
                                    else itemsStep.wizard.removeItemLine(line.index)
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "wizardAddItem"
                width: table.width
                height: 44
                color: AppColors.surface
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    VText { text: "+"; color: AppColors.infoFg; font.pixelSize: 14 * itemsStep.s; font.weight: Font.DemiBold }
                    VText { text: "Add item"; color: AppColors.infoFg; font.pixelSize: 13 * itemsStep.s; font.weight: Font.DemiBold }
                    VText { anchors.verticalCenter: parent.verticalCenter; text: "item, godown, quantity and rate in one popup"; color: AppColors.textSecondary; font.pixelSize: 11 * itemsStep.s }
                }
                TapHandler { onTapped: itemsStep.wizard.openItemDialog(-1) }
            }
            Rectangle {
                width: table.width
                height: 40 * itemsStep.s
                color: AppColors.pillBg
                VText {
                    objectName: "wizardItemsFooter"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: itemsStep.wizard.itemsFooterText
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * itemsStep.s
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    VText { text: "Subtotal"; color: AppColors.textSecondary; font.pixelSize: 12 * itemsStep.s }
                    VText { objectName: "wizardItemsSubtotal"; text: itemsStep.wizard.itemsSubtotalText; font.pixelSize: 13 * itemsStep.s; font.weight: Font.DemiBold }
                }
            }
        }
    }

    // ---- the amount-only card ----
    Rectangle {
        objectName: "wizardAmountOnlyCard"
        visible: itemsStep.wizard.amountOnly
        width: itemsStep.width
        height: amountColumn.implicitHeight + 28
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        Column {
            id: amountColumn
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12
            VText { text: "Invoice amount"; font.pixelSize: 14 * itemsStep.s; font.weight: Font.DemiBold }
            Row {
                spacing: 12
                readonly property real cell: (amountColumn.width - 24) / 3
                WizardTextField {
                    objectName: "wizardDirectAmount"
                    width: parent.cell
                    label: "Amount (before GST)"
                    numeric: true
                    filter: function(t) { return itemsStep.wizard.numericFilter(t) }
                    text: itemsStep.wizard.directAmountText
                    flagged: Array.from(itemsStep.wizard.badKeys).indexOf("directAmount") >= 0
                    onEdited: function(t) { itemsStep.wizard.setDirectAmountText(t) }
                }
                WizardPickerField {
                    objectName: "wizardDirectRate"
                    width: parent.cell
                    label: "GST rate"
                    value: itemsStep.wizard.directRateText
                    onTapped: itemsStep.wizard.openDirectRatePicker()
                }
                WizardTextField {
                    objectName: "wizardSac"
                    width: parent.cell
                    label: "SAC code"
                    text: itemsStep.wizard.sacText
                    onEdited: function(t) { itemsStep.wizard.sacText = t }
                }
            }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "The SAC says what service this bills. Needed to raise an e-invoice, and it is what keeps the invoice GST-complete in Tally — 4, 6 or 8 digits."
                color: AppColors.textSecondary
                font.pixelSize: 11 * itemsStep.s
            }
        }
    }

    Rectangle {
        width: parent.width
        height: note.implicitHeight + 20
        radius: 8
        color: AppColors.pillBg
        VText {
            id: note
            objectName: "wizardItemsNote"
            x: 10
            y: 10
            width: parent.width - 20
            wrapMode: Text.Wrap
            lineHeight: 1.5
            text: itemsStep.wizard.itemsNote
            color: AppColors.textSecondary
            font.pixelSize: 12 * itemsStep.s
        }
    }

    component HCell: Item {
        property alias text: label.text
        property real w
        property bool alignRight: false
        width: w
        height: parent ? parent.height : 0
        VText {
            id: label
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: parent.alignRight ? Text.AlignRight : Text.AlignLeft
            color: AppColors.textSecondary
            font.pixelSize: 11 * itemsStep.s
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
        }
    }

    component BodyText: Item {
        property alias text: label.text
        property real w
        property bool alignRight: false
        property bool muted: false
        width: w
        height: parent ? parent.height : 0
        VText {
            id: label
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: parent.alignRight ? Text.AlignRight : Text.AlignLeft
            elide: Text.ElideRight
            color: parent.muted ? AppColors.textSecondary : AppColors.textPrimary
            font.pixelSize: 12 * itemsStep.s
        }
    }
}
