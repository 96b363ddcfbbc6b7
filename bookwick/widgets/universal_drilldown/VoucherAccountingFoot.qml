pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The foot of the accounting table: the totals under a heavy rule, the notice when they do not balance,
// then 16 below.
Item {
    id: foot
    property VoucherSectionsState sections
    property var lay: ({})
    readonly property var f: sections ? sections.accountingFooter : ({})
    readonly property bool stacked: lay.stacked === true
    readonly property real lead: lay.particularsWidth || 0
    width: parent ? parent.width : 0
    implicitHeight: visible ? body.implicitHeight + 16 : 0

    Column {
        id: body
        x: foot.lay.padding || 0
        width: foot.lay.content || 0

        Item {
            visible: foot.f.heavyRule === true
            width: parent.width; height: 18
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 2; color: AppColors.voucherInk }
        }
        Item {
            objectName: "vch:accounting:total"
            width: parent.width
            height: totalLine.implicitHeight + 16
            Accessible.role: Accessible.StaticText
            Accessible.name: foot.f.a11y || ""
            Flow {
                id: totalLine
                y: 8
                width: parent.width
                spacing: foot.stacked ? 4 : 0
                Item {
                    width: foot.stacked ? body.width : foot.lead
                    height: totalLabel.implicitHeight
                    VText {
                        id: totalLabel
                        objectName: "vch:accounting:totalLabel"
                        x: foot.stacked ? 0 : Math.max(0, parent.width - 16 - width)
                        width: Math.min(implicitWidth, Math.max(0, parent.width - (foot.stacked ? 0 : 16)))
                        horizontalAlignment: foot.stacked ? Text.AlignLeft : Text.AlignRight
                        text: foot.f.label || ""
                        wrapMode: Text.Wrap
                        font.pixelSize: 13 * AppTypography.scale
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                        color: AppColors.voucherInk
                    }
                }
                Row {
                    Item { visible: foot.stacked; width: foot.lead; height: 1 }
                    VoucherLedgerFigures {
                        lay: foot.lay
                        debit: foot.f.hasDebit ? foot.f.debit : undefined
                        credit: foot.f.hasCredit ? foot.f.credit : undefined
                        debitParen: foot.f.debitParen === true
                        creditParen: foot.f.creditParen === true
                        bold: true
                    }
                }
            }
        }
        // Made only for an entry that does not balance.
        BoundLoader {
            width: parent.width
            active: foot.f.notice === true
            sourceComponent: Column {
                Item { width: 1; height: 8 }
                Row {
                    objectName: "vch:accounting:notice"
                    width: parent.width
                    spacing: 8
                    Rectangle { width: 2; height: 30; color: AppColors.voucherInk }
                    Flow {
                        width: parent.width - 10
                        anchors.verticalCenter: parent.verticalCenter
                        VText {
                            text: "This entry does not balance. "
                            font.pixelSize: 11 * AppTypography.scale; font.weight: Font.Bold; color: AppColors.voucherInk
                        }
                        VText {
                            text: "Debits and credits differ by \u20B9"
                            font.pixelSize: 11 * AppTypography.scale; color: AppColors.voucherSecondaryInk
                        }
                        VText {
                            text: foot.f.difference || ""
                            font.family: AppTypography.monoFamily; font.pixelSize: 11 * AppTypography.scale
                            font.weight: Font.DemiBold; color: AppColors.voucherInk
                        }
                        VText {
                            text: " \u2014 check the voucher in Tally."
                            font.pixelSize: 11 * AppTypography.scale; color: AppColors.voucherSecondaryInk
                        }
                    }
                }
            }
        }
    }
}
