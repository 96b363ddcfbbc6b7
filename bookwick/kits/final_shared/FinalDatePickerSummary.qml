import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The summary under every page but the main one: the range (or "Check the exact dates"), the draft's
// name (in comparison mode the comparison range instead), the future note and the overlap notice.
//   pickerState.
Column {
    id: summary
    property FinalDatePickerState pickerState
    readonly property var rangeStyle: AppTypography.reportMetric(AppTypography.context,
                                                              pickerState.rangeIsError ? AppColors.errorInk
                                                                                       : AppColors.ink)
    readonly property var nameStyle: AppTypography.reportBody(AppTypography.context)
    readonly property var noteStyle: AppTypography.caption(AppTypography.context)
    spacing: 2

    VText {
        objectName: "final-date-selected-range"
        width: parent.width
        wrapMode: Text.Wrap
        text: summary.pickerState.rangeLine
        font: summary.rangeStyle.font
        color: summary.rangeStyle.color
    }
    VText {
        readonly property var cmp: summary.pickerState.comparison
        readonly property var cmpStyle: AppTypography.plain(AppTypography.context, 14, 600, AppColors.ink)
        objectName: cmp ? "final-compare-selected-range" : "final-date-summary-name"
        width: parent.width
        wrapMode: Text.Wrap
        text: cmp ? cmp.summaryLine : summary.pickerState.draftName
        font: cmp ? cmpStyle.font : summary.nameStyle.font
        color: cmp ? cmpStyle.color : summary.nameStyle.color
    }
    VText {
        objectName: "final-date-future"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: summary.pickerState.futureNote
        font: summary.noteStyle.font
        color: summary.noteStyle.color
    }
    VText {
        objectName: "final-date-overlap"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: summary.pickerState.overlapNote
        font: summary.noteStyle.font
        color: AppColors.errorInk
    }
}
