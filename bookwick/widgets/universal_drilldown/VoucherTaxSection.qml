pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The tax breakup: label, optional rate and value, the closing total under a heavy rule.
Item {
    id: section
    objectName: "vch:tax"
    property VoucherSectionsState sections
    readonly property var lay: sections ? sections.taxLayout : ({})
    readonly property real pad: lay.padding || 0
    visible: sections !== null && sections.hasTax
    implicitHeight: visible ? body.implicitHeight + 32 : 0

    Column {
        id: body
        x: section.pad
        y: 16
        width: section.lay.content || 0

        VoucherSectionTitle { text: "TAX BREAKUP" }
        Item { width: 1; height: 8 }
        Row {
            width: parent.width
            Accessible.ignored: true
            Item { width: section.lay.labelWidth || 0; height: 1 }
            VText {
                visible: (section.lay.rateWidth || 0) > 0
                width: section.lay.rateWidth || 0
                horizontalAlignment: Text.AlignRight
                text: "Rate"
                font.pixelSize: 10 * AppTypography.scale
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: AppColors.voucherMuted
            }
            Item { visible: (section.lay.rateGap || 0) > 0; width: section.lay.rateGap || 0; height: 1 }
            VoucherMoneyHead {
                width: section.lay.valueWidth || 0
                text: "Value (\u20B9)"
                size: section.lay.headSize || 10
                inset: section.lay.inset || 0
            }
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: AppColors.voucherHairline }

        Repeater {
            model: section.sections ? section.sections.taxRows : []
            delegate: Column {
                id: columnDelegate
                required property var model
                readonly property var tax: model
                width: body.width
                Item {
                    visible: columnDelegate.tax.heavyRule
                    width: parent.width; height: 18
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 2; color: AppColors.voucherInk }
                }
                Item {
                    width: parent.width
                    height: taxRow.height + 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: columnDelegate.tax.a11y
                    Row {
                        id: taxRow
                        y: 8
                        VText {
                            width: section.lay.labelWidth || 0
                            text: columnDelegate.tax.label
                            wrapMode: Text.Wrap
                            color: AppColors.voucherInk
                            font.pixelSize: 13 * AppTypography.scale
                            font.weight: columnDelegate.tax.labelWeight === 700 ? Font.Bold : Font.Medium
                            font.letterSpacing: columnDelegate.tax.labelSpacing
                            Accessible.ignored: true
                        }
                        VText {
                            visible: (section.lay.rateWidth || 0) > 0
                            width: section.lay.rateWidth || 0
                            horizontalAlignment: Text.AlignRight
                            text: columnDelegate.tax.rate
                            font.family: AppTypography.monoFamily
                            font.pixelSize: 11 * AppTypography.scale
                            lineHeight: 1.2
                            color: AppColors.voucherMuted
                            Accessible.ignored: true
                        }
                        Item { visible: (section.lay.rateGap || 0) > 0; width: section.lay.rateGap || 0; height: 1 }
                        VoucherMoneyCell {
                            width: section.lay.valueWidth || 0
                            value: columnDelegate.tax.amount
                            paren: columnDelegate.tax.paren
                            size: section.lay.moneySize || 13
                            inset: section.lay.inset || 0
                            bold: columnDelegate.tax.bold
                            Accessible.ignored: true
                        }
                    }
                }
                Rectangle { visible: columnDelegate.tax.hairline; width: parent.width; height: 1; color: AppColors.voucherHairline }
            }
        }
    }
}
