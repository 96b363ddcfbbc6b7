import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.VoucherSnapshots

// `_Amount`: one amount, prominent or plain; "Not recorded" for none. A prominent amount wider than its room
// breaks into its signs, digits and paise, the whole text its accessible name.
//   frame; amount (the shown text); noAmount; prominent; whole (never in pieces); lineHeight (of "Not recorded"); screenWidth.
Item {
    id: root
    property var frame
    property string amount
    property bool noAmount: false
    property bool prominent: false
    property bool whole: false
    property real lineHeight: 1
    property real screenWidth: 390
    readonly property var ctx: AppTypography.lightContext
    readonly property var amountStyle: prominent ? AppTypography.reportHero(ctx, frame.prominentSize(screenWidth))
                                                 : AppTypography.reportMetric(ctx)
    readonly property var pieces: prominent && !whole && !noAmount ? frame.amountPieces(amount, metrics.advanceWidth, width) : ({})
    readonly property bool split: pieces.digits !== undefined
    implicitHeight: noAmount ? none.implicitHeight : split ? flow.implicitHeight : wholeText.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: noAmount ? "Not recorded" : amount

    // Each text is laid out once: the measure only where a prominent amount may break, the drawn amount
    // only in the form shown.
    TextMetrics { id: metrics; font: root.amountStyle.font; text: root.prominent && !root.whole && !root.noAmount ? root.amount : "" }

    StyledText {
        id: none
        objectName: "amountNotRecorded"
        visible: root.noAmount
        width: root.width
        role: "reportBody"
        context: root.ctx
        lineHeight: root.lineHeight
        wrapMode: Text.Wrap
        text: root.noAmount ? "Not recorded" : ""
    }
    QbExactAmount {
        id: wholeText
        visible: !root.noAmount && !root.split
        width: root.width
        text: !root.noAmount && !root.split ? root.amount : ""
        style: root.amountStyle
        wrap: true
    }
    Flow {
        id: flow
        objectName: "amountPieces"
        visible: root.split
        width: root.width
        Accessible.ignored: true
        VText {
            font: root.amountStyle.font
            color: root.amountStyle.color
            text: root.pieces.lead || ""
            Accessible.ignored: true
        }
        VText {
            font: root.amountStyle.font
            color: root.amountStyle.color
            text: root.pieces.digits || ""
            Accessible.ignored: true
        }
        VText {
            visible: text !== ""
            font.family: root.amountStyle.font.family
            font.weight: root.amountStyle.font.weight
            font.pixelSize: root.amountStyle.font.pixelSize * 0.7
            color: root.amountStyle.color
            text: root.pieces.paise || ""
            Accessible.ignored: true
        }
    }
}
