pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.CustomerKit

// One exact rupee amount of the customer screens: prefix and amount in the metric style (34 when large,
// else 14.5), the paise at 0.7 of it, the suffix in the caption style; a large amount may wrap after a comma.
//   amount (a number, or undefined/null for none); prefix; suffix; large; signedAmount; align.
Item {
    id: root
    property var amount
    property string prefix
    property string suffix
    property bool large: false
    property bool signedAmount: false
    property int align: Text.AlignLeft
    readonly property var ctx: AppTypography.context
    readonly property var amountStyle: AppTypography.metric(ctx, undefined, large ? 34 : 14.5)
    readonly property var captionStyle: AppTypography.caption(ctx)
    readonly property var parts: CustomerKit.money(amount, prefix, suffix, large, signedAmount)
    readonly property alias contentWidth: label.contentWidth
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    width: large && parent ? parent.width : implicitWidth
    Accessible.role: Accessible.StaticText
    Accessible.name: parts.spoken

    // Rich text only for the markup the kit builds, in which every text is escaped.
    Text {
        id: label
        objectName: "customerMoneyText"
        width: root.large ? root.width : implicitWidth
        textFormat: Text.RichText
        text: CustomerKit.moneyMarkup(root.amount, root.prefix, root.suffix, root.large, root.signedAmount,
                                      root.amountStyle.font.pixelSize, root.captionStyle.font.pixelSize,
                                      root.captionStyle.color)
        font: root.amountStyle.font
        color: root.amountStyle.color
        lineHeight: 1.3
        wrapMode: root.large ? Text.Wrap : Text.NoWrap
        horizontalAlignment: root.align
    }
}
