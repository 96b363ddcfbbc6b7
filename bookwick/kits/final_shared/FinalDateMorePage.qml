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
    readonly property var ctx: OnbPalette.context
    spacing: 0

    FinalPickerGrid {
        objectName: "final-date-units"
        width: parent.width
        columns: page.pickerState.gridColumns
        chips: page.pickerState.unitChips.map((c) => ({ objectName: c.objectName, label: c.label,
                                                         selected: c.selected, enabled: !c.selected }))
        onTapChip: (index) => page.pickerState.changeUnit(page.pickerState.unitChips[index].unit)
    }
    Column {
        visible: page.pickerState.showBasis
        width: parent.width
        Item { width: 1; height: 14 }
        VText {
            readonly property var style: OnbPalette.reportBody(page.ctx)
            width: parent.width
            wrapMode: Text.Wrap
            text: "A year runs"
            font: style.font
            color: style.color
        }
        Item { width: 1; height: 8 }
        FinalPickerGrid {
            objectName: "final-date-bases"
            width: parent.width
            columns: 2
            chips: page.pickerState.basisChips.map((c) => ({ objectName: c.objectName, label: c.label,
                                                             selected: c.selected, enabled: !c.selected }))
            onTapChip: (index) => page.pickerState.changeBasis(page.pickerState.basisChips[index].basis)
        }
    }
    Item { width: 1; height: 14 }
    VText {
        objectName: "final-date-ends-today"
        readonly property var style: OnbPalette.reportBody(page.ctx)
        width: parent.width
        wrapMode: Text.Wrap
        text: page.pickerState.endsTodayCaption
        font: style.font
        color: style.color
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
            readonly property var style: OnbPalette.reportBody(page.ctx, FinalPickerLook.errorInk)
            width: parent.width - retry.width - 8
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: page.pickerState.periodsError
            font: style.font
            color: style.color
        }
        FinalPickerTextButton {
            id: retry
            objectName: "final-date-periods-retry"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "Retry"
            onTap: () => page.pickerState.retryPeriods()
        }
    }
    FinalPickerFramedList {
        objectName: "final-date-options"
        width: parent.width
        // A short list inside a page that scrolls as a whole: every row is in sight anyway.
        Repeater {
            model: page.pickerState.optionRows
            FinalPickerChoiceRow {
                required property var modelData
                required property int index
                objectName: modelData.objectName
                width: parent ? parent.width : 0
                label: modelData.label
                detail: modelData.detail
                selected: modelData.selected
                onTap: modelData.enabled ? () => page.pickerState.tapOption(index) : null
            }
        }
        FinalPickerChoiceRow {
            objectName: "final-date-custom"
            width: parent ? parent.width : 0
            label: "Another number"
            selected: page.pickerState.customSelected
            last: true
            onTap: () => page.pickerState.tapAnotherNumber()
            trailing: TextField {
                id: countField
                objectName: "final-date-count"
                width: 84
                height: Math.max(44, contentHeight + 16)
                horizontalAlignment: TextInput.AlignHCenter
                text: page.pickerState.countText
                placeholderText: page.pickerState.countHint
                placeholderTextColor: FinalPickerLook.muted
                color: FinalPickerLook.ink
                font: OnbPalette.plain(page.ctx, 15, 600, FinalPickerLook.ink).font
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                Accessible.name: "Another number"
                background: Rectangle {
                    radius: 12
                    color: FinalPickerLook.card
                    border.width: countField.activeFocus ? 2 : 1
                    border.color: countField.activeFocus ? FinalPickerLook.accent : FinalPickerLook.border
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
        visible: page.pickerState.fullRows.length > 0
        width: parent.width
        Item { width: 1; height: 20 }
        VText {
            objectName: "final-date-full-heading"
            readonly property var style: OnbPalette.reportSection(page.ctx)
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.fullHeading
            font: style.font
            color: style.color
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 4 }
        VText {
            readonly property var style: OnbPalette.caption(page.ctx)
            width: parent.width
            wrapMode: Text.Wrap
            text: "Whole periods that have already ended."
            font: style.font
            color: style.color
        }
        Item { width: 1; height: 10 }
        FinalPickerFramedList {
            objectName: "final-date-full"
            width: parent.width
            Repeater {
                model: page.pickerState.fullRows
                FinalPickerChoiceRow {
                    required property var modelData
                    required property int index
                    objectName: modelData.objectName
                    width: parent ? parent.width : 0
                    label: modelData.label
                    detail: modelData.detail
                    selected: modelData.selected
                    last: index === page.pickerState.fullRows.length - 1
                    onTap: modelData.enabled ? () => page.pickerState.tapFullPeriod(index) : null
                }
            }
        }
    }
    Item {
        visible: page.pickerState.moreBoundNote !== ""
        width: parent.width
        height: visible ? moreNote.height + 12 : 0
        VText {
            id: moreNote
            objectName: "final-date-bound-note"
            readonly property var style: OnbPalette.caption(page.ctx)
            y: 12
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.moreBoundNote
            font: style.font
            color: style.color
        }
    }
}
