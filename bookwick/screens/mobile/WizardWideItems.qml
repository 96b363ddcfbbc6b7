pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The wide page's items and amount: Stock items or Amount only; the amount fields in one weighted row, or the
// stock lines as a table with fixed columns (no HSN or GST columns under 640); the subtotal strip and the note.
Column {
    id: body
    required property WizardItemsStepState items
    required property WizardWidePageState page
    readonly property real s: AppTypography.scale
    readonly property bool narrow: page.narrowItems(width)
    spacing: 14

    Row {
        spacing: 0
        Repeater {
            model: [["Stock items", false], ["Amount only", true]]
            delegate: Button {
                id: segment
                required property var modelData
                required property int index
                readonly property bool on: body.items.amountOnly === modelData[1]
                objectName: "wide-segment-" + index
                width: 180
                implicitHeight: Math.max(40, implicitContentHeight + 16)
                focusPolicy: Qt.StrongFocus
                onClicked: body.items.setAmountOnly(modelData[1])
                contentItem: VText {
                    text: segment.modelData[0]
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14 * body.s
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

    // Amount only: the amount, its GST rate and the SAC code.
    WizardWideFields {
        objectName: "wide-amount-fields"
        visible: body.items.amountOnly
        page: body.page
        width: parent.width
        weights: [2, 1, 1]
        parts: [
            Component {
                WizardTextField {
                    objectName: "directAmount"
                    label: "Amount (before GST)"
                    numeric: true
                    filter: body.items.numericText
                    bad: body.items.directAmountBad
                    text: body.items.directAmountText
                    onEdited: function(text) { body.items.directAmountText = text }
                }
            },
            Component {
                WizardPickerField {
                    objectName: "directGst"
                    label: "GST rate"
                    value: body.items.directRateText
                    muted: body.items.directRateMuted
                    onTapped: body.items.pickDirectRate()
                }
            },
            Component {
                WizardTextField {
                    objectName: "sac"
                    label: "SAC code"
                    text: body.items.sac
                    onEdited: function(text) { body.items.sac = text }
                }
            }
        ]
    }
    VText {
        visible: body.items.amountOnly
        width: parent.width
        wrapMode: Text.Wrap
        text: "The SAC says what service this bills. Needed to raise an e-invoice, and it is what keeps the invoice GST-complete in Tally — 4, 6 or 8 digits."
        font.pixelSize: 12 * body.s
        lineHeight: 1.2
        color: AppColors.textSecondary
    }

    // The stock lines as a table.
    Column {
        id: table
        objectName: "wide-items-table"
        visible: !body.items.amountOnly
        width: parent.width
        readonly property real itemWidth: width - 28 - 110 - 96 - 120 - 36 - (body.narrow ? 0 : 96 + 56)
        Item {
            id: headRow
            objectName: "wide-items-head"
            visible: itemRepeater.count > 0
            width: parent.width
            height: visible ? headFont.height + 12 : 0
            FontMetrics { id: headFont; font.pixelSize: 11 * body.s }
            Row {
                y: 4
                Repeater {
                    model: body.narrow ? [["#", 28, false], ["Item", table.itemWidth, false], ["Qty", 110, true], ["Rate", 96, true],
                                          ["Amount", 120, true], ["", 36, false]]
                                       : [["#", 28, false], ["Item", table.itemWidth, false], ["HSN", 96, false], ["Qty", 110, true],
                                          ["Rate", 96, true], ["GST", 56, true], ["Amount", 120, true], ["", 36, false]]
                    delegate: VText {
                        required property var modelData
                        objectName: "wide-items-head-" + modelData[0]
                        width: modelData[1]
                        rightPadding: modelData[2] ? 8 : 0
                        horizontalAlignment: modelData[2] ? Text.AlignRight : Text.AlignLeft
                        text: modelData[0]
                        elide: Text.ElideRight
                        font.pixelSize: 11 * body.s
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.6
                        color: AppColors.textSecondary
                    }
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
        }
        Repeater {
            id: itemRepeater
            model: body.items.lines
            delegate: Rectangle {
                id: line
                required property string lineKey
                required property int position
                required property string number
                required property string title
                required property bool titleMuted
                required property string godownText
                required property bool godownRed
                required property bool bad
                required property string hsnText
                required property string qtyUnit
                required property string rateText
                required property string gstText
                required property string narrowLine
                required property string value
                objectName: "wide-item-row-" + position
                width: table.width
                implicitHeight: lineCells.implicitHeight + 16
                color: bad ? AppColors.dangerBg : "transparent"
                TapHandler { onTapped: body.items.editItem(line.position) }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: line.bad ? AppColors.dangerFg : AppColors.divider }
                Row {
                    id: lineCells
                    y: 8
                    VText {
                        width: 28
                        text: line.number
                        font.pixelSize: 13 * body.s
                        color: AppColors.textSecondary
                    }
                    Column {
                        width: table.itemWidth
                        spacing: 3
                        VText {
                            objectName: "wide-item-title-" + line.position
                            width: parent.width - 8
                            text: line.title
                            elide: Text.ElideRight
                            font.pixelSize: 14 * body.s
                            font.weight: Font.DemiBold
                            color: line.titleMuted ? AppColors.mutedText : AppColors.textPrimary
                        }
                        VText {
                            objectName: "wide-item-godown-" + line.position
                            width: parent.width - 8
                            text: "⌂  " + line.godownText
                            elide: Text.ElideRight
                            font.pixelSize: 12 * body.s
                            color: line.godownRed ? AppColors.dangerFg : AppColors.textSecondary
                        }
                        VText {
                            objectName: "wide-item-meta-" + line.position
                            visible: body.narrow
                            width: parent.width - 8
                            text: line.narrowLine
                            elide: Text.ElideRight
                            font.pixelSize: 12 * body.s
                            font.family: "monospace"
                            color: AppColors.textSecondary
                        }
                    }
                    VText {
                        objectName: "wide-item-hsn-" + line.position
                        visible: !body.narrow
                        width: 96
                        text: line.hsnText
                        elide: Text.ElideRight
                        font.pixelSize: 13 * body.s
                        font.family: "monospace"
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-item-qty-" + line.position
                        width: 110
                        rightPadding: 8
                        horizontalAlignment: Text.AlignRight
                        text: line.qtyUnit
                        elide: Text.ElideLeft
                        font.pixelSize: 13 * body.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-item-rate-" + line.position
                        width: 96
                        rightPadding: 8
                        horizontalAlignment: Text.AlignRight
                        text: line.rateText
                        elide: Text.ElideLeft
                        font.pixelSize: 13 * body.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-item-gst-" + line.position
                        visible: !body.narrow
                        width: 56
                        rightPadding: 8
                        horizontalAlignment: Text.AlignRight
                        text: line.gstText
                        font.pixelSize: 13 * body.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-item-amount-" + line.position
                        width: 120
                        rightPadding: 8
                        horizontalAlignment: Text.AlignRight
                        text: line.value
                        elide: Text.ElideLeft
                        font.pixelSize: 13 * body.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VButton {
                        id: menuButton
                        objectName: "wide-item-actions-" + line.position
                        role: VButton.Text
                        look: MobileLooks.link
                        width: 36
                        text: "⋯"
                        tip: "Line actions"
                        tipDelay: 400
                        accessibleName: "Line actions"
                        onTapped: lineMenu.open()
                        Menu {
                            id: lineMenu
                            y: menuButton.height
                            MenuItem {
                                objectName: "wide-item-edit-" + line.position
                                text: "Edit item"
                                onTriggered: body.items.editItem(line.position)
                            }
                            MenuItem {
                                id: removeLine
                                objectName: "wide-item-remove-" + line.position
                                text: "Remove line"
                                contentItem: VText {
                                    text: removeLine.text
                                    font.pixelSize: 14 * body.s
                                    color: AppColors.dangerFg
                                }
                                onTriggered: body.items.removeItem(line.position)
                            }
                        }
                    }
                }
            }
        }
    }

    VButton {
        objectName: "wide-addItem"
        role: VButton.Secondary
        look: MobileLooks.addItem
        visible: !body.items.amountOnly
        width: 180
        text: "+  Add item"
        onTapped: body.items.addItem()
    }

    Rectangle {
        objectName: "wide-itemsSubtotal"
        width: parent.width
        implicitHeight: Math.max(countLabel.implicitHeight, subtotalRow.implicitHeight) + 20
        radius: 10
        color: AppColors.pillBg
        VText {
            id: countLabel
            objectName: "wide-itemsCount"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: body.items.countText
            font.pixelSize: 13 * body.s
            color: AppColors.textSecondary
        }
        Row {
            id: subtotalRow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VText { text: "Subtotal"; font.pixelSize: 13 * body.s; color: AppColors.textSecondary }
            VText {
                objectName: "wide-itemsSubtotalValue"
                text: body.items.subtotalText
                font.pixelSize: 14 * body.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
        }
    }

    WizardNoteStrip {
        objectName: "wide-itemsNote"
        width: parent.width
        text: body.items.note
    }
}
