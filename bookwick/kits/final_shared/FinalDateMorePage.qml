pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The More periods page: the units, the year basis (half-years only), the periods that end today with
// "Another number" and its count field, and the full months or years that have ended.
//   pickerState.
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property var ctx: AppTypography.context
    spacing: 0

    FinalPickerGrid {
        objectName: "final-date-units"
        width: parent.width
        columns: page.pickerState.gridColumns
        chips: page.pickerState.unitChips
        onTapChip: (index) => page.pickerState.changeUnit(page.pickerState.unitChips.get(index).value)
    }
    Column {
        visible: page.pickerState.showBasis
        width: parent.width
        Item { width: 1; height: 14 }
        StyledText {
            role: "reportBody"; context: page.ctx
            width: parent.width
            wrapMode: Text.Wrap
            text: "A year runs"
        }
        Item { width: 1; height: 8 }
        FinalPickerGrid {
            objectName: "final-date-bases"
            width: parent.width
            columns: 2
            chips: page.pickerState.basisChips
            onTapChip: (index) => page.pickerState.changeBasis(page.pickerState.basisChips.get(index).value)
        }
    }
    Item { width: 1; height: 14 }
    StyledText {
        objectName: "final-date-ends-today"
        role: "reportBody"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: page.pickerState.endsTodayCaption
    }
    Item { width: 1; height: 10 }
    FinalPickerProgress {
        objectName: "final-date-periods-loading"
        visible: page.pickerState.loadingPeriods
        width: parent.width
        height: visible ? 2 : 0
    }
    Item {
        visible: page.pickerState.periodsError !== ""
        width: parent.width
        height: visible ? Math.max(periodsError.height, retry.height) + 8 : 0
        VText {
            id: periodsError
            objectName: "final-date-periods-error"
            readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
            width: parent.width - retry.width - 8
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: page.pickerState.periodsError
            font: style.font
            color: style.color
        }
        VButton {
            id: retry
            objectName: "final-date-periods-retry"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Retry"
            onTapped: page.pickerState.retryPeriods()
            accessibleName: "Retry"
        }
    }
    FinalPickerFramedList {
        objectName: "final-date-options"
        width: parent.width
        // A short list inside a page that scrolls as a whole: every row is in sight anyway.
        Repeater {
            model: page.pickerState.optionRows
            FinalPickerChoiceRow {
                id: optionRow
                required property string rowName
                required property bool choosable
                required label
                required detail
                required selected
                required property int index
                objectName: rowName
                width: parent ? parent.width : 0
                live: optionRow.choosable
                onTap: page.pickerState.tapOption(index)
            }
        }
        FinalPickerChoiceRow {
            objectName: "final-date-custom"
            width: parent ? parent.width : 0
            label: "Another number"
            selected: page.pickerState.customSelected
            last: true
            live: true
            onTap: page.pickerState.tapAnotherNumber()
            trailing: TextField {
                id: countField
                objectName: "final-date-count"
                width: 84
                height: Math.max(44, contentHeight + 16)
                horizontalAlignment: TextInput.AlignHCenter
                text: page.pickerState.countText
                placeholderText: page.pickerState.countHint
                placeholderTextColor: AppColors.muted
                color: AppColors.ink
                font: AppTypography.plain(page.ctx, 15, 600, AppColors.ink).font
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                Accessible.name: "Another number"
                background: Rectangle {
                    radius: 12
                    color: AppColors.card
                    border.width: countField.activeFocus ? 2 : 1
                    border.color: countField.activeFocus ? AppColors.accent : AppColors.border
                }
                onTextEdited: page.pickerState.typeCount(text)
                onActiveFocusChanged: if (activeFocus) page.pickerState.focusCount()
                Connections {
                    target: page.pickerState
                    function onFocusCountRequested() { countField.forceActiveFocus() }
                }
            }
        }
    }
    Column {
        visible: page.pickerState.fullRows.count > 0
        width: parent.width
        Item { width: 1; height: 20 }
        StyledText {
            objectName: "final-date-full-heading"
            role: "reportSection"; context: page.ctx
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.fullHeading
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 4 }
        StyledText {
            role: "caption"; context: page.ctx
            width: parent.width
            wrapMode: Text.Wrap
            text: "Whole periods that have already ended."
        }
        Item { width: 1; height: 10 }
        FinalPickerFramedList {
            objectName: "final-date-full"
            width: parent.width
            Repeater {
                model: page.pickerState.fullRows
                FinalPickerChoiceRow {
                    id: fullRow
                    required property string rowName
                    required property bool choosable
                    required label
                    required detail
                    required selected
                    required property int index
                    objectName: rowName
                    width: parent ? parent.width : 0
                    last: index === page.pickerState.fullRows.count - 1
                    live: fullRow.choosable
                    onTap: page.pickerState.tapFullPeriod(index)
                }
            }
        }
    }
    Item {
        visible: page.pickerState.moreBoundNote !== ""
        width: parent.width
        height: visible ? moreNote.height + 12 : 0
        StyledText {
            id: moreNote
            objectName: "final-date-bound-note"
            role: "caption"; context: page.ctx
            y: 12
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.moreBoundNote
        }
    }
}
