pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart

// One row of a label and an exact amount; with an action it is tappable and ends in a chevron.
//   label, prefix ("", "+ ", "− "), balanceLabel (a second line under the label, or ""), amount (a decimal
//   text, or nothing for "—"), tappable; tapped() when tappable.
Item {
    id: root
    property string label
    property string prefix
    property string balanceLabel
    property var amount
    property bool tappable: false
    signal tapped()
    readonly property var ctx: AppTypography.context
    readonly property string amountText: AdvancesTexts.pairAmount(prefix, amount)
    width: parent ? parent.width : implicitWidth
    implicitHeight: pair.implicitHeight + 26
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label + " " + amountText

    LedgerMovementPair {
        id: pair
        bound: true
        x: 0
        y: 13
        width: root.width
        lead: Column {
            spacing: 2
            VText {
                objectName: "advancesPairLabel"
                readonly property var style: root.tappable ? AppTypography.reportName(root.ctx) : AppTypography.reportBody(root.ctx)
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: style.font
                color: style.color
            }
            VText {
                objectName: "advancesPairBalanceLabel"
                readonly property var style: AppTypography.reportChart(root.ctx)
                visible: root.balanceLabel !== ""
                width: parent.width
                text: root.balanceLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: style.font
                color: style.color
            }
        }
        // Measured as plain text: the exact text's own width follows the width it is given.
        figure: Item {
            readonly property real chevronRoom: root.tappable ? 24 : 0
            implicitWidth: Math.ceil(metrics.advanceWidth) + 2 + chevronRoom
            implicitHeight: Math.max(amountText.height, chevron.visible ? chevron.implicitHeight : 0)
            TextMetrics {
                id: metrics
                font: AppTypography.reportMetric(root.ctx).font
                text: root.amountText
            }
            QbExactAmount {
                id: amountText
                objectName: "advancesPairAmount"
                x: parent.width - parent.chevronRoom - width
                width: Math.max(0, Math.min(Math.ceil(metrics.advanceWidth) + 2, parent.width - parent.chevronRoom))
                text: root.amountText
                prominent: true
                wrap: true
                align: Text.AlignRight
            }
            VText {
                id: chevron
                objectName: "advancesPairChevron"
                visible: root.tappable
                x: parent.width - 20
                y: (amountText.height - height) / 2
                width: 20
                horizontalAlignment: Text.AlignRight
                text: "\u203A"
                font.family: "DejaVu Sans"
                font.pixelSize: 20
                color: AppColors.accent
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
}
