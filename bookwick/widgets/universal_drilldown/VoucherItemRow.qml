pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// One inventory line, full width with the standard inset: "#", particulars, quantity, rate and amount when
// wide; particulars and amount when narrow. Its quantity and rate, when narrow, and its batches stand
// under the name; GST splits under the amount.
Item {
    id: line
    // The row's texts, worked out once per voucher.
    property var row: ({})
    property int rowIndex: 0
    // The items' layout for the card's width and scale.
    property var lay: ({})
    readonly property bool wide: lay.wide === true
    readonly property real n: wide ? (lay.numWidth || 0) : 0
    readonly property real a: lay.amountWidth || 0
    readonly property real s: lay.figureSize || 13
    readonly property real inset: lay.figureInset || 0
    readonly property string particulars: row.particulars || ""
    readonly property var taxes: row.taxes || []
    width: parent ? parent.width : 0
    implicitHeight: block.implicitHeight

    Column {
        id: block
        x: line.lay.padding || 0
        width: line.lay.content || 0
        // 8 above and below, and the hairline under the bottom 8 when the line has one.
        topPadding: 8
        bottomPadding: line.row.hairline === true ? 9 : 8
        Row {
            objectName: "vch:items:row:" + line.rowIndex
            Accessible.role: Accessible.StaticText
            Accessible.name: line.row.a11y || ""
            VText {
                visible: line.wide
                width: line.n
                text: line.row.number || ""
                font.family: AppTypography.monoFamily
                font.pixelSize: 11 * AppTypography.scale
                lineHeight: 1.2
                topPadding: 2 * AppTypography.scale
                color: AppColors.voucherMuted
            }
            VText {
                width: line.lay.particularsWidth || 0
                text: line.row.name || ""
                wrapMode: Text.Wrap
                lineHeight: 1.35
                font.pixelSize: 13 * AppTypography.scale
                font.weight: Font.DemiBold
                color: AppColors.voucherInk
            }
            VoucherMoneyCell {
                visible: line.wide
                width: line.lay.qtyWidth || 0
                value: line.row.qty
                paren: line.row.qtyParen === true
                size: line.lay.qtySize || 13
                inset: line.lay.qtyInset || 0
            }
            // The 12 between the figure columns is the leading space of the cell after it.
            VoucherMoneyCell {
                visible: line.wide
                lead: 12
                width: (line.lay.rateWidth || 0) + 12
                value: line.row.rate
                paren: line.row.rateParen === true
                size: line.s
                inset: line.inset
            }
            VoucherMoneyCell {
                lead: line.wide ? 12 : 0
                width: line.a + lead
                value: line.row.amount
                paren: line.row.amountParen === true
                size: line.s
                inset: line.inset
                bold: true
            }
        }
        VText {
            visible: line.particulars.length > 0
            topPadding: 3
            x: line.n
            width: Math.max(0, block.width - line.n)
            text: line.particulars
            wrapMode: Text.Wrap
            lineHeight: 1.45
            font.pixelSize: 11 * AppTypography.scale
            font.weight: Font.Medium
            color: AppColors.voucherMuted
        }
        // The GST splits under the amount, made only for a line that has them.
        BoundLoader {
            anchors.right: parent.right
            active: line.taxes.length > 0
            sourceComponent: Column {
                topPadding: 4
                spacing: 2
                Repeater {
                    model: line.taxes
                    delegate: Row {
                        id: rowDelegate
                        required property var modelData
                        anchors.right: parent ? parent.right : undefined
                        spacing: 8
                        VText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowDelegate.modelData.label
                            font.pixelSize: 10 * AppTypography.scale
                            font.weight: Font.Medium
                            color: AppColors.voucherMuted
                        }
                        VoucherMoneyCell {
                            width: line.a
                            value: rowDelegate.modelData.amount
                            paren: rowDelegate.modelData.paren
                            size: line.s
                            inset: line.inset
                            color: AppColors.voucherSecondaryInk
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        visible: line.row.hairline === true
        x: block.x
        y: block.height - 1
        width: block.width
        height: 1
        color: AppColors.voucherHairline
    }
}
