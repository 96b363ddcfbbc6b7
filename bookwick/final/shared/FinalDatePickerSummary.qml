import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The summary under every page but the main one: the range (or "Check the exact dates"), the draft's
// name, the future note and the overlap notice.
//   pickerState.
Column {
    id: summary
    property FinalDatePickerState pickerState
    readonly property var rangeStyle: OnbPalette.reportMetric(OnbPalette.lightContext,
                                                              pickerState.rangeIsError ? FinalPickerLook.errorInk
                                                                                       : FinalPickerLook.ink)
    readonly property var nameStyle: OnbPalette.reportBody(OnbPalette.lightContext)
    readonly property var noteStyle: OnbPalette.caption(OnbPalette.lightContext)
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
        objectName: "final-date-summary-name"
        width: parent.width
        wrapMode: Text.Wrap
        text: summary.pickerState.draftName
        font: summary.nameStyle.font
        color: summary.nameStyle.color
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
        color: FinalPickerLook.errorInk
    }
}
