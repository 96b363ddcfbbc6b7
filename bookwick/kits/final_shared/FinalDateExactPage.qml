import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The exact-dates page: the From and To fields (side by side when they fit), the date error, the hint and
// the month calendar.
//   pickerState.
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property var ctx: AppTypography.context
    readonly property bool sideBySide: pickerState.fieldsSideBySide
    readonly property real fieldWidth: sideBySide ? (width - 12) / 2 : width
    spacing: 0

    Grid {
        columns: page.sideBySide ? 2 : 1
        columnSpacing: 12
        rowSpacing: 12
        width: parent.width
        FinalPickerDateField {
            id: fromField
            objectName: "final-date-from"
            width: page.fieldWidth
            label: "From"
            text: page.pickerState.fromText
            editing: page.pickerState.editingFrom
            onTyped: (text) => page.pickerState.typeFrom(text)
            onFocused: () => page.pickerState.focusField(true)
            onCalendar: () => page.pickerState.openFieldCalendar(true)
        }
        FinalPickerDateField {
            id: toField
            objectName: "final-date-to"
            width: page.fieldWidth
            label: "To"
            text: page.pickerState.toText
            editing: !page.pickerState.editingFrom
            onTyped: (text) => page.pickerState.typeTo(text)
            onFocused: () => page.pickerState.focusField(false)
            onCalendar: () => page.pickerState.openFieldCalendar(false)
        }
    }
    Item {
        visible: page.pickerState.dateError !== ""
        width: parent.width
        height: visible ? error.height + 8 : 0
        VText {
            id: error
            objectName: "final-date-error"
            readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
            y: 8
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.dateError
            font: style.font
            color: style.color
        }
    }
    Item { width: 1; height: 8 }
    StyledText {
        role: "caption"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Type DD-MM-YYYY, or tap a day."
    }
    Item { width: 1; height: 4 }
    FinalDateCalendar {
        objectName: "final-date-calendar"
        width: parent.width
        pickerState: page.pickerState
    }
}
