import QtQuick
import Velmora
import Velmora.Drilldown

// The ledger entries as a debit and credit table in the reply's order, the totals, and a notice when they
// do not balance. Stacked (names above their figures) when the figures would not fit beside the names.
Item {
    id: section
    property VoucherSectionsState sections
    readonly property var lay: sections ? sections.accountingLayout : ({})
    readonly property var foot: sections ? sections.accountingFooter : ({})
    readonly property bool stacked: lay.stacked === true
    readonly property real m: lay.moneyWidth || 0
    readonly property real lead: lay.particularsWidth || 0
    visible: sections !== null && sections.hasAccounting
    implicitHeight: visible ? body.implicitHeight + 32 : 0

    component NameBlock: Column {
        id: block
        property string name
        property string group
        property string tag
        VoucherTextRow {
            width: block.width
            name: block.name
            tag: block.tag
            tagWidth: section.lay.tagWidth || 0
        }
        VText {
            visible: block.group.length > 0
            width: block.width
            text: block.group
            wrapMode: Text.Wrap
            font.pixelSize: 10 * AppTypography.scale
            font.weight: Font.Medium
            color: VoucherViewStyle.muted
        }
    }

    component Figures: Row {
        property var debit
        property var credit
        property bool paren
        property bool bold: false
        property bool debitParen: paren
        property bool creditParen: paren
        spacing: 16
        VoucherMoneyCell {
            width: section.m
            blank: parent.debit === undefined || parent.debit === null
            value: parent.debit
            paren: parent.debitParen
            bold: parent.bold
            size: section.lay.figureSize || 13
            inset: section.lay.figureInset || 0
        }
        VoucherMoneyCell {
            width: section.m
            blank: parent.credit === undefined || parent.credit === null
            value: parent.credit
            paren: parent.creditParen
            bold: parent.bold
            size: section.lay.figureSize || 13
            inset: section.lay.figureInset || 0
        }
    }

    Column {
        id: body
        x: section.lay.padding || 0
        y: 16
        width: section.lay.content || 0

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, count.implicitHeight)
            VoucherSectionTitle { id: title; objectName: "vch:accounting"; text: "ACCOUNTING" }
            VText {
                id: count
                objectName: "vch:accounting:count"
                anchors.right: parent.right
                rightPadding: section.lay.inset || 0
                text: section.foot.ledgerCount || ""
                font.pixelSize: 11 * AppTypography.scale
                font.weight: Font.Medium
                color: VoucherViewStyle.muted
            }
        }
        Item { width: 1; height: 12 }
        Row {
            spacing: 0
            Accessible.ignored: true
            VText {
                width: section.lead
                text: section.stacked ? "" : "Particulars"
                font.pixelSize: 10 * AppTypography.scale
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: VoucherViewStyle.muted
            }
            VoucherMoneyHead { width: section.m; text: "Debit (\u20B9)"; size: section.lay.headSize || 10; inset: section.lay.inset || 0 }
            Item { width: 16; height: 1 }
            VoucherMoneyHead { width: section.m; text: "Credit (\u20B9)"; size: section.lay.headSize || 10; inset: section.lay.inset || 0 }
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: VoucherViewStyle.hairline }

        Repeater {
            objectName: "vch:accounting:rows"
            model: section.sections ? section.sections.accountingRows : []
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: body.width
                Item {
                    objectName: "vch:accounting:row:" + entry.index
                    width: parent.width
                    height: line.implicitHeight + 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.a11y
                    Flow {
                        id: line
                        y: 8
                        width: parent.width
                        spacing: section.stacked ? 4 : 0
                        NameBlock {
                            width: section.stacked ? body.width : section.lead
                            name: modelData.name
                            group: modelData.group
                            tag: modelData.tag
                        }
                        Row {
                            Item { visible: section.stacked; width: section.lead; height: 1 }
                            Figures { debit: modelData.debit; credit: modelData.credit; paren: modelData.paren }
                        }
                    }
                }
                Rectangle { visible: modelData.hairline; width: parent.width; height: 1; color: VoucherViewStyle.hairline }
            }
        }

        Item {
            visible: section.foot.heavyRule === true
            width: parent.width; height: 18
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 2; color: VoucherViewStyle.ink }
        }
        Item {
            objectName: "vch:accounting:total"
            width: parent.width
            height: totalLine.implicitHeight + 16
            Accessible.role: Accessible.StaticText
            Accessible.name: section.foot.a11y || ""
            Flow {
                id: totalLine
                y: 8
                width: parent.width
                spacing: section.stacked ? 4 : 0
                Item {
                    width: section.stacked ? body.width : section.lead
                    height: totalLabel.implicitHeight
                    VText {
                        id: totalLabel
                        objectName: "vch:accounting:totalLabel"
                        x: section.stacked ? 0 : Math.max(0, parent.width - 16 - width)
                        width: Math.min(implicitWidth, Math.max(0, parent.width - (section.stacked ? 0 : 16)))
                        horizontalAlignment: section.stacked ? Text.AlignLeft : Text.AlignRight
                        text: section.foot.label || ""
                        wrapMode: Text.Wrap
                        font.pixelSize: 13 * AppTypography.scale
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                        color: VoucherViewStyle.ink
                    }
                }
                Row {
                    Item { visible: section.stacked; width: section.lead; height: 1 }
                    Figures {
                        debit: section.foot.debit
                        credit: section.foot.credit
                        debitParen: section.foot.debitParen === true
                        creditParen: section.foot.creditParen === true
                        bold: true
                    }
                }
            }
        }
        Item { visible: section.foot.notice === true; width: 1; height: 8 }
        Row {
            objectName: "vch:accounting:notice"
            visible: section.foot.notice === true
            width: parent.width
            spacing: 8
            Rectangle { width: 2; height: 30; color: VoucherViewStyle.ink }
            Flow {
                width: parent.width - 10
                anchors.verticalCenter: parent.verticalCenter
                VText {
                    text: "This entry does not balance. "
                    font.pixelSize: 11 * AppTypography.scale; font.weight: Font.Bold; color: VoucherViewStyle.ink
                }
                VText {
                    text: "Debits and credits differ by \u20B9"
                    font.pixelSize: 11 * AppTypography.scale; color: VoucherViewStyle.noticeText
                }
                VText {
                    text: section.foot.difference || ""
                    font.family: VoucherViewStyle.mono; font.pixelSize: 11 * AppTypography.scale
                    font.weight: Font.DemiBold; color: VoucherViewStyle.ink
                }
                VText {
                    text: " \u2014 check the voucher in Tally."
                    font.pixelSize: 11 * AppTypography.scale; color: VoucherViewStyle.noticeText
                }
            }
        }
    }

}
