pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The custom-range control of a report's own period: S9 a single period over its history, every other report
// "Main period" and "Compare with". Nothing shows without both dates; a pick of the same dates does nothing
// (the owner's apply works out the request).
//   reportId, selection, comparison (period maps, {} for none); mainChosen(period), comparisonChosen(period).
Item {
    id: root
    property string reportId
    property var selection: ({})
    property var comparison: ({})
    signal mainChosen(var period)
    signal comparisonChosen(var period)
    readonly property bool shown: selection !== undefined && selection.fromYmd !== undefined
    objectName: "customer-report-dates"
    width: parent ? parent.width : 0
    visible: shown
    implicitHeight: shown ? (reportId === "S9" ? single.implicitHeight : pair.implicitHeight) : 0
    height: implicitHeight

    FinalDateControl {
        id: single
        visible: root.reportId === "S9"
        width: root.width
        rangeKey: "final-date-applied"
        showShortcuts: true
        selection: root.selection
        onPeriodChosen: (period) => root.mainChosen(period)
    }
    FinalComparisonDateControl {
        id: pair
        visible: root.reportId !== "S9"
        width: root.width
        compare: true
        selection: root.selection
        comparison: root.comparison
        onMainChosen: (period) => root.mainChosen(period)
        onComparisonChosen: (period) => root.comparisonChosen(period)
    }
}
