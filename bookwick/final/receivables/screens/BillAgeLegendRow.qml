pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables

// One tappable band line: its dot, its words, the exact amount and a chevron; stacked with large text.
//   band, label, exact; tapped().
Item {
    id: row
    property string band
    property string label
    property string exact
    signal tapped()
    readonly property bool large: ReceivablesHomeKit.largeText(AppTypography.scale)
    width: parent ? parent.width : 0
    implicitHeight: Math.max(40, content.height + 12)
    height: implicitHeight
    Rectangle {
        id: dot
        width: 9; height: 9; radius: 4.5
        anchors.verticalCenter: parent.verticalCenter
        color: ReceivablesHomeKit.bandColour(row.band, AppTypography.isDark)
    }
    Item {
        id: content
        x: 17
        width: row.width - x - 20
        anchors.verticalCenter: parent.verticalCenter
        height: row.large ? words.height + amount.height + 2 : Math.max(words.height, amount.height)
        StyledText {
            id: words
            width: row.large ? parent.width : parent.width - amount.width - 8
            role: "reportBody"
            wrapMode: Text.Wrap
            text: row.label
        }
        QbExactAmount {
            id: amount
            width: row.large ? parent.width : Math.min(implicitWidth, parent.width * 0.5)
            x: row.large ? 0 : parent.width - width
            y: row.large ? words.height + 2 : 0
            align: row.large ? Text.AlignLeft : Text.AlignRight
            wrap: true
            text: row.exact
        }
    }
    StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.muted; text: "›" }
    VTapArea { anchors.fill: parent; Accessible.name: row.label + " " + row.exact; onTapped: row.tapped() }
}
