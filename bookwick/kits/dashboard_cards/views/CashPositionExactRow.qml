import QtQuick
import Velmora
import Velmora.DashboardCards

// A day's exact amount under the skyline: the label in the basis grey and the amount in the primary text
// colour, both red for the `bad` tone.
//   label; amount; tone (0 neutral, 1 good, 2 warn, 3 bad).
Item {
    id: row
    property string label: ""
    property string amount: ""
    property int tone: 0
    readonly property bool bad: tone === 3
    implicitWidth: 320
    implicitHeight: Math.max(labelText.implicitHeight, amountText.implicitHeight)
    VText {
        id: labelText
        objectName: "cash-position-row-label"
        width: Math.max(0, row.width - amountText.implicitWidth - 12)
        wrapMode: Text.WordWrap
        text: row.label
        color: row.bad ? DashKit.toneFg(3, DashKit.dark) : AppColors.gstMutedText
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(10 * AppTypography.scale))
        font.weight: Font.Medium
        lineHeight: 1.3
    }
    VText {
        id: amountText
        objectName: "cash-position-row-amount"
        anchors.right: parent.right
        text: row.amount
        color: row.bad ? DashKit.toneFg(3, DashKit.dark) : AppColors.ink
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        font.weight: Font.DemiBold
        lineHeight: 1.3
    }
}
