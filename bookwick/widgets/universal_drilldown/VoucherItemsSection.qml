import QtQuick
import Velmora
import Velmora.Drilldown

// The inventory lines: "#", particulars, quantity, rate and amount when wide; particulars and amount when
// narrow, the quantity and rate then moving into each line's particulars. GST splits stand under amounts.
Item {
    id: section
    property VoucherSectionsState sections
    readonly property var lay: sections ? sections.itemsLayout : ({})
    readonly property var foot: sections ? sections.itemsFooter : ({})
    readonly property bool wide: lay.wide === true
    readonly property real n: wide ? (lay.numWidth || 0) : 0
    readonly property real u: lay.particularsWidth || 0
    readonly property real a: lay.amountWidth || 0
    readonly property real s: lay.figureSize || 13
    readonly property real inset: lay.figureInset || 0
    visible: sections !== null && sections.hasItems
    implicitHeight: visible ? body.implicitHeight + 32 : 0

    component ColumnHead: VText {
        font.pixelSize: 10 * AppTypography.scale
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: VoucherViewStyle.muted
    }

    Column {
        id: body
        x: section.lay.padding || 0
        y: 16
        width: section.lay.content || 0

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, count.implicitHeight)
            VoucherSectionTitle { id: title; objectName: "vch:items"; text: "ITEMS" }
            VText {
                id: count
                anchors.right: parent.right
                rightPadding: section.lay.inset || 0
                text: section.foot.countText || ""
                font.pixelSize: 11 * AppTypography.scale
                font.weight: Font.Medium
                color: VoucherViewStyle.muted
            }
        }
        Item { width: 1; height: 12 }
        Row {
            objectName: "vch:items:heads"
            Accessible.ignored: true
            ColumnHead { visible: section.wide; width: section.n; text: "#" }
            ColumnHead { width: section.u; text: "Particulars" }
            VoucherMoneyHead { visible: section.wide; width: section.lay.qtyWidth || 0; text: "Qty"; size: section.lay.headSize || 10; inset: section.lay.inset || 0 }
            Item { visible: section.wide; width: 12; height: 1 }
            VoucherMoneyHead { visible: section.wide; width: section.lay.rateWidth || 0; text: "Rate"; size: section.lay.headSize || 10; inset: section.lay.inset || 0 }
            Item { visible: section.wide; width: 12; height: 1 }
            VoucherMoneyHead { width: section.a; text: "Amount (\u20B9)"; size: section.lay.headSize || 10; inset: section.lay.inset || 0 }
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: VoucherViewStyle.hairline }

        Repeater {
            model: section.sections ? section.sections.itemRows : []
            delegate: Column {
                id: block
                required property var modelData
                required property int index
                readonly property var row: modelData   // read once: each modelData read converts the whole row
                width: body.width
                Item { width: 1; height: 8 }
                Row {
                    objectName: "vch:items:row:" + block.index
                    Accessible.role: Accessible.StaticText
                    Accessible.name: block.row.a11y
                    VText {
                        visible: section.wide
                        width: section.n
                        text: block.row.number
                        font.family: VoucherViewStyle.mono
                        font.pixelSize: 11 * AppTypography.scale
                        lineHeight: 1.2
                        topPadding: 2 * AppTypography.scale
                        color: VoucherViewStyle.muted
                    }
                    VText {
                        width: section.u
                        text: block.row.name
                        wrapMode: Text.Wrap
                        lineHeight: 1.35
                        font.pixelSize: 13 * AppTypography.scale
                        font.weight: Font.DemiBold
                        color: VoucherViewStyle.ink
                    }
                    VoucherMoneyCell {
                        visible: section.wide
                        width: section.lay.qtyWidth || 0
                        value: block.row.qty
                        paren: block.row.qtyParen
                        size: section.lay.qtySize || 13
                        inset: section.lay.qtyInset || 0
                    }
                    Item { visible: section.wide; width: 12; height: 1 }
                    VoucherMoneyCell {
                        visible: section.wide
                        width: section.lay.rateWidth || 0
                        value: block.row.rate
                        paren: block.row.rateParen
                        size: section.s
                        inset: section.inset
                    }
                    Item { visible: section.wide; width: 12; height: 1 }
                    VoucherMoneyCell {
                        width: section.a
                        value: block.row.amount
                        paren: block.row.amountParen
                        size: section.s
                        inset: section.inset
                        bold: true
                    }
                }
                Item { visible: block.row.particulars.length > 0; width: 1; height: 3 }
                VText {
                    visible: block.row.particulars.length > 0
                    x: section.n
                    width: Math.max(0, body.width - section.n)
                    text: block.row.particulars
                    wrapMode: Text.Wrap
                    lineHeight: 1.45
                    font.pixelSize: 11 * AppTypography.scale
                    font.weight: Font.Medium
                    color: VoucherViewStyle.muted
                }
                Item { visible: block.row.taxes.length > 0; width: 1; height: 4 }
                Column {
                    visible: block.row.taxes.length > 0
                    anchors.right: parent.right
                    spacing: 2
                    Repeater {
                        model: block.row.taxes
                        delegate: Row {
                            required property var modelData
                            anchors.right: parent.right
                            spacing: 8
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                font.pixelSize: 10 * AppTypography.scale
                                font.weight: Font.Medium
                                color: VoucherViewStyle.muted
                            }
                            VoucherMoneyCell {
                                width: section.a
                                value: modelData.amount
                                paren: modelData.paren
                                size: section.s
                                inset: section.inset
                                color: VoucherViewStyle.secondaryFigure
                            }
                        }
                    }
                }
                Item { width: 1; height: 8 }
                Rectangle { visible: block.row.hairline; width: parent.width; height: 1; color: VoucherViewStyle.hairline }
            }
        }

        Item {
            visible: section.foot.show === true
            width: parent.width; height: 18
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 2; color: VoucherViewStyle.ink }
        }
        Row {
            objectName: "vch:items:total"
            visible: section.foot.show === true
            Item { visible: section.wide; width: section.n; height: 1 }
            Item {
                width: section.u
                height: totalLabel.implicitHeight
                VText {
                    id: totalLabel
                    objectName: "vch:items:totalLabel"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    width: Math.min(implicitWidth, Math.max(0, parent.width - 16))
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: section.foot.label || ""
                    font.pixelSize: 13 * AppTypography.scale
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: VoucherViewStyle.ink
                }
            }
            Item { visible: section.wide; width: (section.lay.qtyWidth || 0) + 12 + (section.lay.rateWidth || 0) + 12; height: 1 }
            VoucherMoneyCell {
                width: section.a
                value: section.foot.amount
                paren: section.foot.paren === true
                size: section.s
                inset: section.inset
                bold: true
            }
        }
    }
}
