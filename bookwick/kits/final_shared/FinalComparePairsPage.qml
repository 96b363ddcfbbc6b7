pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The page "pairs": seven ready-made pairs, each setting the main and the comparison period in one tap,
// with a preview of both when the quick periods are in. While a pair loads no row takes taps.
//   pickerState (in comparison mode).
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property FinalComparePicker cmp: pickerState.comparison
    readonly property var ctx: AppTypography.context
    spacing: 0

    StyledText {
        role: "caption"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Tap one: it sets both periods."
    }
    Item { width: 1; height: 10 }
    FinalPickerProgress {
        objectName: "final-compare-pairs-loading"
        visible: page.cmp.pairsBusy
        width: parent.width
        height: visible ? 2 : 0
    }
    Item {
        objectName: "final-date-quick-error"
        visible: page.pickerState.quickError !== ""
        width: parent.width
        height: visible ? Math.max(quickError.height, retry.height) + 8 : 0
        VText {
            id: quickError
            readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
            width: parent.width - retry.width - 8
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: page.pickerState.quickError
            font: style.font
            color: style.color
        }
        VButton {
            id: retry
            objectName: "final-date-quick-retry"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Retry"
            onTapped: page.pickerState.retryQuick()
            accessibleName: "Retry"
        }
    }
    Item {
        visible: page.cmp.pairsError !== ""
        width: parent.width
        height: visible ? pairsError.height + 8 : 0
        VText {
            id: pairsError
            objectName: "final-compare-error"
            readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
            y: 4
            width: parent.width
            wrapMode: Text.Wrap
            text: page.cmp.pairsError
            font: style.font
            color: style.color
        }
    }
    Item { width: 1; height: 8 }
    FinalPickerFramedList {
        width: parent.width
        Repeater {
            model: page.cmp.pairRows
            FinalPickerChoiceRow {
                id: pairRow
                required property string rowName
                required property bool choosable
                required label
                required detail
                required selected
                required property int index
                objectName: rowName
                width: parent ? parent.width : 0
                detailBelow: true
                last: index === page.cmp.pairRows.count - 1
                live: pairRow.choosable
                onTap: page.cmp.tapPair(index)
            }
        }
    }
}
