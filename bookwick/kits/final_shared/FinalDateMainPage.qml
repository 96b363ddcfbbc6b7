import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The picker's main page: the card with the period chosen so far, the quick choices (the caller's first),
// and the doors to More periods and Exact date range.
//   pickerState.
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property var ctx: AppTypography.context
    spacing: 0

    Rectangle {
        id: card
        objectName: "final-date-selected-card"
        width: parent.width
        height: cardColumn.height + 32
        radius: 16
        color: AppColors.pickerAccentTint
        Column {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4
            VText {
                readonly property var style: AppTypography.kicker(page.ctx, AppColors.accent)
                text: "SELECTED"
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-date-selected-range"
                readonly property var style: AppTypography.reportMetric(page.ctx, page.pickerState.rangeIsError
                                                                     ? AppColors.errorInk : AppColors.ink, 20)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.pickerState.rangeLine
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-date-card-detail"
                readonly property var style: AppTypography.reportBody(page.ctx, page.pickerState.cardDetailIsError
                                                                   ? AppColors.errorInk : undefined)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.pickerState.cardDetail
                font: style.font
                color: style.color
            }
            StyledText {
                objectName: "final-date-future"
                role: "caption"; context: page.ctx
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: page.pickerState.futureNote
            }
            VText {
                objectName: "final-date-overlap"
                readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: page.pickerState.overlapNote
                font: style.font
                color: style.color
            }
        }
    }

    Item { width: 1; height: 20 }
    StyledText {
        role: "reportSection"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Quick choice"
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: 12 }
    FinalPickerProgress {
        objectName: "final-date-quick-loading"
        visible: page.pickerState.quickLoading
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
    FinalPickerGrid {
        objectName: "final-date-quick-grid"
        visible: page.pickerState.quickChips.count > 0
        width: parent.width
        columns: page.pickerState.gridColumns
        chips: page.pickerState.quickChips
        onTapChip: (index) => page.pickerState.tapQuickChip(index)
    }
    Item {
        visible: page.pickerState.mainBoundNote !== ""
        width: parent.width
        height: visible ? boundNote.height + 10 : 0
        StyledText {
            id: boundNote
            objectName: "final-date-bound-note"
            role: "caption"; context: page.ctx
            y: 10
            width: parent.width
            wrapMode: Text.Wrap
            text: page.pickerState.mainBoundNote
        }
    }
    Item { width: 1; height: 20 }
    FinalPickerFramedList {
        width: parent.width
        FinalPickerNavRow {
            objectName: "final-date-more"
            width: parent.width
            icon: "date-range"
            title: "More periods"
            divider: true
            onTap: () => page.pickerState.openMore()
        }
        FinalPickerNavRow {
            objectName: "final-date-exact"
            width: parent.width
            icon: "edit-calendar"
            title: "Exact date range"
            onTap: () => page.pickerState.openExact()
        }
    }
}
