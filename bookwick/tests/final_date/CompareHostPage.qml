import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A report screen's top with the comparison controls as screens hold them: the pair strip, the compare box
// (on or off), the box of question screens with its books-end line, a narrow one and an as-on one. The page
// owns the periods and takes every change.
Rectangle {
    id: page
    color: AppColors.page
    property var period: ({ fromYmd: "20260101", toYmd: "20260331", label: "Last quarter", key: "lastq" })
    property var comparison: ({ fromYmd: "20250101", toYmd: "20250331", label: "Same period last year", key: "compare_last_year" })
    property string relation: "lastYear"
    property var lastChoice: null
    property int compareOns: 0
    property int removals: 0
    readonly property alias strip: strip
    readonly property alias compareControl: compareControl

    function take(choice) {
        page.lastChoice = choice
        page.period = choice.main
        page.comparison = choice.compare
        page.relation = choice.relation
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        Column {
            id: column
            y: 16
            width: page.width
            spacing: 16

            VText {
                x: 16
                readonly property var style: AppTypography.reportTitle(AppTypography.context)
                text: "Sales"
                font: style.font
                color: style.color
            }
            FinalComparePairStrip {
                id: strip
                objectName: "hostPairStrip"
                width: page.width
                inset: 16
                selection: page.period
                comparison: page.comparison
                onChoiceChosen: (choice) => page.take(choice)
            }
            FinalCompareControl {
                id: compareControl
                objectName: "hostCompareControl"
                x: 16
                width: Math.min(560, page.width - 32)
                selection: page.period
                relation: page.relation
                comparison: page.comparison
                note: page.relation === "off" ? "" : "Compared with the same dates a year earlier."
                onChoiceChosen: (choice) => page.take(choice)
                onCompareOn: { page.compareOns += 1; page.relation = "lastYear" }
                onCompareRemoved: { page.removals += 1; page.relation = "off" }
            }
            Column {
                x: 16
                width: Math.min(560, page.width - 32)
                FinalComparisonDateControl {
                    objectName: "hostComparisonControl"
                    width: parent.width
                    compare: true
                    selection: ({ fromYmd: "20260101", toYmd: "20260312", label: "Custom range", key: "custom" })
                    comparison: ({})
                }
                FinalBooksEndLine {
                    width: parent.width
                    booksEndYmd: "20260312"
                }
            }
            Row {
                x: 16
                spacing: 12
                FinalComparisonDateControl {
                    objectName: "hostNarrowComparison"
                    width: Math.min(240, (page.width - 44) / 2)
                    compare: true
                    selection: page.period
                    comparison: page.comparison
                }
                FinalComparisonDateControl {
                    objectName: "hostAsOnControl"
                    width: Math.min(240, (page.width - 44) / 2)
                    asOn: true
                    selection: ({ fromYmd: "20260331", toYmd: "20260331", label: "As on date", key: "custom" })
                }
            }
        }
    }
}
