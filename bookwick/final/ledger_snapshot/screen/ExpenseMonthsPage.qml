pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot

// The months of an expense snapshot, each opening its entries.
Rectangle {
    id: page
    objectName: "expenseMonthsPage"
    property var snapshot
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    color: AppColors.background

    ExpenseMonthsState { id: months; snapshot: page.snapshot ? page.snapshot : null }
    Component.onDestruction: months.setShown(false)

    PageBar { id: bar; width: parent.width; title: "Monthly expense" }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: col.implicitHeight + 32
        clip: true
        Column {
            id: col
            x: (page.width - page.bodyWidth) / 2
            y: 16
            width: page.bodyWidth
            spacing: 10
            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; text: page.snapshot ? page.snapshot.companyName : ""; color: AppColors.textSecondary }
            VText { width: parent.width; wrapMode: Text.WordWrap; text: page.snapshot ? page.snapshot.ledgerName : ""
                    font.pixelSize: 20 * page.s; font.bold: true }
            VText { font.pixelSize: 14 * AppTypography.scale; text: page.snapshot ? page.snapshot.periodText : ""; color: AppColors.textSecondary }
            Rectangle {
                width: parent.width
                height: list.implicitHeight + 16
                radius: 16
                color: AppColors.surface
                border.color: AppColors.divider
                Column {
                    id: list
                    x: 16
                    y: 8
                    width: parent.width - 32
                    Repeater {
                        // A month a row: a year or two.
                        model: page.snapshot ? page.snapshot.months : null
                        delegate: Item {
                            id: monthRow
                            required property string month
                            required property string label
                            required property string exact
                            objectName: "expenseMonth-" + month
                            width: list.width
                            height: monthLabel.implicitHeight + 20
                            VText { font.pixelSize: 14 * AppTypography.scale; id: monthLabel; anchors.verticalCenter: parent.verticalCenter; text: monthRow.label }
                            VText { font.pixelSize: 14 * AppTypography.scale; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    text: monthRow.exact + "  ›" }
                            VTapArea { anchors.fill: parent; onTapped: months.openMonth(monthRow.month) }
                        }
                    }
                }
            }
        }
    }
}
