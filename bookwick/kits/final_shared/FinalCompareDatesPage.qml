import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The page "cexact": the main period for reference, the comparison's From and To fields (side by side when
// they fit), their error, the overlap box and the calendar, which fills the comparison dates and marks in
// red the days that fall inside the main period.
//   pickerState (in comparison mode).
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property FinalComparePicker cmp: pickerState.comparison
    readonly property var ctx: AppTypography.context
    readonly property bool sideBySide: pickerState.fieldsSideBySide
    readonly property real fieldWidth: sideBySide ? (width - 12) / 2 : width
    spacing: 0

    Rectangle {
        objectName: "final-compare-main-band"
        width: parent.width
        height: band.height + 20
        radius: 12
        color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.05)
        Column {
            id: band
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 2
            VText {
                readonly property var style: AppTypography.kicker(page.ctx, AppColors.accent)
                text: "MAIN"
                font: style.font
                color: style.color
            }
            VText {
                readonly property var style: AppTypography.reportBody(page.ctx, page.cmp.mainIsError
                                                                   ? AppColors.errorInk : AppColors.ink)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.mainRange
                font: style.font
                color: style.color
            }
        }
    }
    Item { width: 1; height: 12 }
    Grid {
        columns: page.sideBySide ? 2 : 1
        columnSpacing: 12
        rowSpacing: 12
        width: parent.width
        FinalPickerDateField {
            objectName: "final-compare-from"
            width: page.fieldWidth
            label: "From"
            text: page.cmp.fromText
            editing: page.pickerState.editingFrom
            onTyped: (text) => page.cmp.typeFrom(text)
            onFocused: () => page.cmp.focusField(true)
            onCalendar: () => page.cmp.focusField(true)
        }
        FinalPickerDateField {
            objectName: "final-compare-to"
            width: page.fieldWidth
            label: "To"
            text: page.cmp.toText
            editing: !page.pickerState.editingFrom
            onTyped: (text) => page.cmp.typeTo(text)
            onFocused: () => page.cmp.focusField(false)
            onCalendar: () => page.cmp.focusField(false)
        }
    }
    Item {
        visible: page.cmp.error !== ""
        width: parent.width
        height: visible ? error.height + 8 : 0
        VText {
            id: error
            objectName: "final-compare-error"
            readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
            y: 8
            width: parent.width
            wrapMode: Text.Wrap
            text: page.cmp.error
            font: style.font
            color: style.color
        }
    }
    Item {
        visible: page.cmp.overlapText !== ""
        width: parent.width
        height: visible ? overlapBox.height + 10 : 0
        Rectangle {
            id: overlapBox
            objectName: "final-compare-overlap"
            y: 10
            width: parent.width
            height: overlapRow.height + 20
            radius: 10
            color: Qt.rgba(AppColors.errorInk.r, AppColors.errorInk.g, AppColors.errorInk.b, 0.08)
            FinalPickerIcon {
                id: overlapIcon
                x: 10
                y: 10
                name: "error"
                size: 18
                color: AppColors.errorInk
            }
            VText {
                id: overlapRow
                readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
                x: overlapIcon.x + overlapIcon.width + 8
                y: 10
                width: parent.width - x - 10
                wrapMode: Text.Wrap
                text: page.cmp.overlapText
                font: style.font
                color: style.color
            }
        }
    }
    Item { width: 1; height: 8 }
    StyledText {
        role: "caption"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Type DD-MM-YYYY, or tap a day. Red days are inside the main period."
    }
    Item { width: 1; height: 4 }
    FinalDateCalendar {
        objectName: "final-compare-calendar"
        width: parent.width
        pickerState: page.pickerState
    }
}
