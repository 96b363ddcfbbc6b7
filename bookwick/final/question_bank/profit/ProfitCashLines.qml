pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Profit

// The lines of a profit-and-cash page drawn on card slices: titles, rows (a tone, " ›" when they open),
// dividers and the gaps between cards. A page holds a few dozen lines and scrolls as a whole.
//   model (ProfitCashRow roles), tapped(key).
Column {
    id: lines
    property var model: null
    signal tapped(string key)
    width: parent ? parent.width : 360
    Repeater {
        model: lines.model
        delegate: Rectangle {
            id: slice
            required property string key
            required property int kind
            required property string label
            required property string sub
            required property string value
            required property int tone
            required property bool opens
            objectName: key
            width: lines.width
            height: kind === ProfitCashLine.Gap ? 12 : kind === ProfitCashLine.Divider ? 9 : content.height + 8
            color: kind === ProfitCashLine.Gap ? "transparent" : AppColors.card
            Rectangle { visible: slice.kind === ProfitCashLine.Divider; x: 16; y: 4; width: parent.width - 32; height: 1; color: AppColors.border }
            Item {
                id: content
                visible: slice.kind === ProfitCashLine.Title || slice.kind === ProfitCashLine.Row
                x: 16
                y: 4
                width: parent.width - 32
                height: slice.kind === ProfitCashLine.Title ? title.implicitHeight + heading.implicitHeight + 12 : pair.implicitHeight
                StyledText { id: title; visible: slice.kind === ProfitCashLine.Title; y: 8; role: "title"; size: 16; weight: Font.DemiBold; width: parent.width; text: slice.label; wrapMode: Text.Wrap }
                StyledText {
                    id: heading
                    visible: slice.kind === ProfitCashLine.Title && text !== ""
                    anchors.top: title.bottom
                    role: "reportKicker"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: slice.kind === ProfitCashLine.Title ? slice.sub : ""
                }
                ProfitPair {
                    id: pair
                    visible: slice.kind === ProfitCashLine.Row
                    width: parent.width
                    label: slice.label
                    sub: slice.kind === ProfitCashLine.Row ? slice.sub : ""
                    value: slice.value
                    valueColor: slice.tone < 0 ? AppColors.ink : AppColors.base(slice.tone)
                    opens: slice.opens
                    onTapped: lines.tapped(slice.key)
                }
            }
        }
    }
}
