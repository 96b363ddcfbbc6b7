pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The invoice's Items & amount step over its state: the Stock items / Amount only switch, the line cards or
// the amount fields, the subtotal strip and the note.
Column {
    id: step
    required property WizardItemsStepState items
    readonly property real s: AppTypography.scale
    spacing: 14

    Row {
        id: segments
        width: parent.width
        Repeater {
            model: [["Stock items", false], ["Amount only", true]]
            delegate: Button {
                id: segment
                required property var modelData
                required property int index
                readonly property bool on: step.items.amountOnly === modelData[1]
                objectName: "segment-" + index
                width: segments.width / 2
                implicitHeight: Math.max(40, implicitContentHeight + 16)
                focusPolicy: Qt.StrongFocus
                onClicked: step.items.setAmountOnly(modelData[1])
                contentItem: VText {
                    text: segment.modelData[0]
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14 * step.s
                    font.weight: Font.DemiBold
                    color: segment.on ? AppColors.surface : AppColors.textPrimary
                }
                background: Rectangle {
                    radius: 10
                    color: segment.on ? AppColors.brandInk : AppColors.surface
                    border.width: 1
                    border.color: segment.on ? AppColors.brandInk : AppColors.divider
                    VFocusRing { control: segment }
                }
            }
        }
    }

    WizardCard {
        visible: step.items.amountOnly
        width: parent.width
        WizardTextField {
            objectName: "directAmount"
            width: parent.width
            label: "Amount (before GST)"
            numeric: true
            filter: step.items.numericText
            bad: step.items.directAmountBad
            text: step.items.directAmountText
            onEdited: function(text) { step.items.directAmountText = text }
        }
        WizardPickerField {
            objectName: "directGst"
            width: parent.width
            label: "GST rate"
            value: step.items.directRateText
            muted: step.items.directRateMuted
            onTapped: step.items.pickDirectRate()
        }
        WizardTextField {
            objectName: "sac"
            width: parent.width
            label: "SAC code"
            text: step.items.sac
            onEdited: function(text) { step.items.sac = text }
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "The SAC says what service this bills. Needed to raise an e-invoice, and it is what keeps the invoice GST-complete in Tally — 4, 6 or 8 digits."
            font.pixelSize: 12 * step.s
            lineHeight: 1.2
            color: AppColors.textSecondary
        }
    }

    Repeater {
        model: step.items.lines
        delegate: Rectangle {
            id: card
            required property string lineKey
            required property int position
            required property string number
            required property string title
            required property bool titleMuted
            required property string meta
            required property string qtyRate
            required property string value
            required property string godownText
            required property bool godownRed
            required property bool bad
            objectName: "item-card-" + position
            visible: !step.items.amountOnly
            width: step.width
            implicitHeight: cardColumn.implicitHeight + 28
            radius: 14
            color: bad ? AppColors.dangerBg : AppColors.surface
            border.width: 1
            border.color: bad ? AppColors.dangerFg : AppColors.divider
            TapHandler { onTapped: step.items.editItem(card.position) }
            Column {
                id: cardColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                Item {
                    width: parent.width
                    height: Math.max(numberBox.height, actions.height, titleText.implicitHeight)
                    Rectangle {
                        id: numberBox
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.round(24 * step.s)
                        height: width
                        radius: 6
                        color: AppColors.pillBg
                        VText {
                            anchors.centerIn: parent
                            text: card.number
                            font.pixelSize: 12 * step.s
                            color: AppColors.textSecondary
                        }
                    }
                    VText {
                        id: titleText
                        objectName: "item-title-" + card.position
                        anchors.left: numberBox.right
                        anchors.leftMargin: 10
                        anchors.right: actions.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.title
                        elide: Text.ElideRight
                        font.pixelSize: 15 * step.s
                        font.weight: Font.DemiBold
                        color: card.titleMuted ? AppColors.mutedText : AppColors.textPrimary
                    }
                    VButton {
                        id: actions
                        objectName: "item-actions-" + card.position
                        role: VButton.Text
                        look: MobileLooks.link
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "⋯"
                        tip: "Line actions"
                        tipDelay: 400
                        accessibleName: "Line actions"
                        onTapped: menu.open()
                        Menu {
                            id: menu
                            y: actions.height
                            MenuItem {
                                objectName: "item-edit-" + card.position
                                text: "Edit item"
                                onTriggered: step.items.editItem(card.position)
                            }
                            MenuItem {
                                id: removeItem
                                objectName: "item-remove-" + card.position
                                text: "Remove line"
                                contentItem: VText {
                                    text: removeItem.text
                                    font.pixelSize: 14 * step.s
                                    color: AppColors.dangerFg
                                }
                                onTriggered: step.items.removeItem(card.position)
                            }
                        }
                    }
                }
                VText {
                    objectName: "item-meta-" + card.position
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.meta
                    font.pixelSize: 12 * step.s
                    font.family: "monospace"
                    color: AppColors.textSecondary
                }
                Item {
                    width: parent.width
                    height: Math.max(qtyRateText.implicitHeight, valueText.implicitHeight)
                    VText {
                        id: qtyRateText
                        objectName: "item-qtyRate-" + card.position
                        anchors.left: parent.left
                        anchors.right: valueText.left
                        anchors.rightMargin: 8
                        elide: Text.ElideRight
                        text: card.qtyRate
                        font.pixelSize: 14 * step.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        id: valueText
                        objectName: "item-value-" + card.position
                        anchors.right: parent.right
                        text: card.value
                        font.pixelSize: 14 * step.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                }
                VText {
                    objectName: "item-godown-" + card.position
                    width: parent.width
                    elide: Text.ElideRight
                    text: "⌂  " + card.godownText
                    font.pixelSize: 12 * step.s
                    color: card.godownRed ? AppColors.dangerFg : AppColors.textSecondary
                }
            }
        }
    }

    VButton {
        objectName: "addItem"
        role: VButton.Secondary
        look: MobileLooks.addItem
        visible: !step.items.amountOnly
        width: parent.width
        text: "+  Add item"
        onTapped: step.items.addItem()
    }

    Rectangle {
        objectName: "itemsSubtotal"
        width: parent.width
        implicitHeight: Math.max(countLabel.implicitHeight, subtotalRow.implicitHeight) + 20
        radius: 10
        color: AppColors.pillBg
        VText {
            id: countLabel
            objectName: "itemsCount"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: step.items.countText
            font.pixelSize: 13 * step.s
            color: AppColors.textSecondary
        }
        Row {
            id: subtotalRow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VText { text: "Subtotal"; font.pixelSize: 13 * step.s; color: AppColors.textSecondary }
            VText {
                objectName: "itemsSubtotalValue"
                text: step.items.subtotalText
                font.pixelSize: 14 * step.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
        }
    }

    WizardNoteStrip {
        objectName: "itemsNote"
        width: parent.width
        text: step.items.note
    }
}
