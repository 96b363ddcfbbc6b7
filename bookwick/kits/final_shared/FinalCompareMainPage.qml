pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The compare page, first page of the picker in comparison mode: the main period and what it is compared
// with (each with Change), the relation rows and Exact dates, the hint, and the doors to the ready-made
// pairs and the main period's page.
//   pickerState (in comparison mode).
Column {
    id: page
    property FinalDatePickerState pickerState
    readonly property FinalComparePicker cmp: pickerState.comparison
    readonly property var ctx: AppTypography.context
    spacing: 0

    Rectangle {
        id: card
        objectName: "final-compare-summary"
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

            Item {
                width: parent.width
                height: Math.max(mainKicker.height, mainChange.height)
                VText {
                    id: mainKicker
                    readonly property var style: AppTypography.kicker(page.ctx, AppColors.accent)
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - mainChange.width - 8
                    elide: Text.ElideRight
                    text: "MAIN PERIOD"
                    font: style.font
                    color: style.color
                }
                VButton {
                    id: mainChange
                    objectName: "final-compare-main-change"
                    role: VButton.Text; alignment: Qt.AlignHCenter
                    textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
                    padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
                    hoverFill: AppColors.pickerAccentTint; tipDelay: 600
                    anchors.right: parent.right
                    anchors.rightMargin: -8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Change"
                    onTapped: page.cmp.openPick()
                    accessibleName: "Change main period"
                }
            }
            VText {
                objectName: "final-date-selected-range"
                readonly property var style: AppTypography.reportMetric(page.ctx, page.cmp.mainIsError
                                                                     ? AppColors.errorInk : AppColors.ink, 18)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.mainRange
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-compare-main-detail"
                readonly property var style: AppTypography.reportBody(page.ctx, page.cmp.mainIsError
                                                                   ? AppColors.errorInk : undefined)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.mainDetail
                font: style.font
                color: style.color
            }

            // A thin line with "compared with" in its middle.
            Item {
                width: parent.width
                height: Math.max(24, between.height + 8)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: AppColors.border
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: between.width + 16
                    height: between.height
                    color: AppColors.pickerAccentTint
                }
                StyledText {
                    id: between
                    role: "caption"; context: page.ctx
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 64)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    text: "compared with"
                }
            }

            Item {
                width: parent.width
                height: Math.max(cmpKicker.height, cmpChange.height)
                VText {
                    id: cmpKicker
                    readonly property var style: AppTypography.kicker(page.ctx, AppColors.accent)
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - cmpChange.width - 8
                    elide: Text.ElideRight
                    text: "COMPARED WITH"
                    font: style.font
                    color: style.color
                }
                VButton {
                    id: cmpChange
                    objectName: "final-compare-cmp-change"
                    role: VButton.Text; alignment: Qt.AlignHCenter
                    textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
                    padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
                    hoverFill: AppColors.pickerAccentTint; tipDelay: 600
                    anchors.right: parent.right
                    anchors.rightMargin: -8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Change"
                    onTapped: page.cmp.openCompareDates()
                    accessibleName: "Change compare dates"
                }
            }
            VText {
                objectName: "final-compare-selected-range"
                readonly property var style: AppTypography.reportMetric(page.ctx, page.cmp.compareRangeIsError
                                                                     ? AppColors.errorInk : AppColors.ink, 18)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.compareRange
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-compare-detail"
                readonly property var style: AppTypography.reportBody(page.ctx, page.cmp.compareDetailIsError
                                                                   ? AppColors.errorInk : undefined)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.compareDetail
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-compare-overlap"
                readonly property var style: AppTypography.caption(page.ctx)
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: page.cmp.overlapText
                font: style.font
                color: AppColors.errorInk
            }
        }
    }

    Item { width: 1; height: 20 }
    StyledText {
        role: "reportSection"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Compare with"
        Accessible.role: Accessible.Heading
    }
    Item { width: 1; height: 12 }
    FinalPickerFramedList {
        width: parent.width
        Repeater {
            model: page.cmp.presetRows
            FinalPickerChoiceRow {
                id: presetRow
                required property string rowName
                required property bool choosable
                required property bool chevron
                required label
                required detail
                required selected
                required property int index
                objectName: rowName
                width: parent ? parent.width : 0
                detailBelow: true
                last: index === page.cmp.presetRows.count - 1
                live: presetRow.choosable
                onTap: presetRow.chevron ? page.cmp.openCompareDates()
                                         : page.cmp.preset(presetRow.rowName.replace("final-compare-preset-", ""))
                trailing: FinalPickerIcon {
                    visible: presetRow.chevron
                    name: "chevron-right"
                    size: 18
                    color: AppColors.muted
                }
            }
        }
    }
    Item { width: 1; height: 10 }
    StyledText {
        objectName: "final-compare-hint"
        role: "caption"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: page.cmp.hint
    }
    Item { width: 1; height: 20 }
    FinalPickerFramedList {
        width: parent.width
        FinalPickerNavRow {
            objectName: "final-compare-pairs"
            width: parent.width
            icon: "swap"
            title: "Ready-made pairs"
            caption: "Sets both periods in one tap"
            divider: true
            onTap: () => page.cmp.openPairs()
        }
        FinalPickerNavRow {
            objectName: "final-compare-main"
            width: parent.width
            icon: "date-range"
            title: "Change main period"
            caption: "Quick choices, more periods or exact dates"
            onTap: () => page.cmp.openPick()
        }
    }
}
