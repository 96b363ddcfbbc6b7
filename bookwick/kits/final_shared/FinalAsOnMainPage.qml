pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The as-on picker's first page: the chosen date with what it means, the server's quick dates (one check
// mark at most per date), and the doors to another period end and to an exact date.
//   asOn.
Column {
    id: page
    property FinalAsOnPicker asOn
    readonly property var ctx: AppTypography.context
    spacing: 14

    Rectangle {
        objectName: "final-as-on-selected"
        width: parent.width
        height: box.height + 32
        radius: 16
        color: AppColors.pickerAccentTint
        Column {
            id: box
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
                objectName: "final-as-on-selected-date"
                readonly property var style: AppTypography.plain(page.ctx, 22, 700, page.asOn.hasError
                                                              ? AppColors.errorInk : AppColors.ink)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.asOn.selectedText
                font: style.font
                color: style.color
            }
            VText {
                objectName: "final-as-on-selected-detail"
                readonly property var style: AppTypography.reportBody(page.ctx, page.asOn.hasError
                                                                   ? AppColors.errorInk : undefined)
                width: parent.width
                wrapMode: Text.Wrap
                text: page.asOn.selectedDetail
                font: style.font
                color: style.color
            }
        }
    }

    StyledText {
        role: "reportSection"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: "Quick dates"
        Accessible.role: Accessible.Heading
    }
    FinalPickerProgress {
        objectName: "final-as-on-loading"
        visible: page.asOn.loading
        width: parent.width
    }
    FinalAsOnLoadError {
        visible: page.asOn.loadError !== ""
        width: parent.width
        asOn: page.asOn
    }
    Column {
        objectName: "final-as-on-quick-dates"
        visible: page.asOn.quickRows.count > 0
        width: parent.width
        spacing: 8
        Repeater {
            model: page.asOn.quickRows
            Rectangle {
                id: quick
                required property string rowName
                required property string label
                required property string dateText
                required property bool picked
                required property bool choosable
                required property bool dimmed
                required property int index
                readonly property var labelStyle: AppTypography.plain(page.ctx, 14.5, quick.picked ? 700 : 500,
                                                                   AppColors.ink)
                readonly property var dateStyle: AppTypography.plain(page.ctx, 14, 600, quick.picked
                                                                  ? AppColors.accent : AppColors.muted)
                objectName: quick.rowName
                width: page.width
                height: Math.max(52, Math.max(quickLabel.height, quickDate.height) + 20)
                radius: 12
                color: quick.picked ? AppColors.pickerAccentTint : AppColors.card
                border.width: quick.picked ? 1.5 : 1
                border.color: quick.picked ? AppColors.accent : AppColors.border
                opacity: quick.dimmed ? 0.45 : 1
                Accessible.role: Accessible.Button
                Accessible.name: quick.label + ", " + quick.dateText
                Accessible.checkable: true
                Accessible.checked: quick.picked

                VText {
                    id: quickLabel
                    x: 14
                    width: quickDate.x - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: quick.label
                    font: quick.labelStyle.font
                    color: quick.labelStyle.color
                }
                VText {
                    id: quickDate
                    x: check.x - width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: quick.dateText
                    font: quick.dateStyle.font
                    color: quick.dateStyle.color
                }
                FinalPickerIcon {
                    id: check
                    objectName: quick.picked ? "final-as-on-check" : ""
                    x: parent.width - 14 - width
                    anchors.verticalCenter: parent.verticalCenter
                    name: quick.picked ? "check" : ""
                    size: 20
                    color: AppColors.accent
                }
                VTapArea {
                    radius: 12
                    enabled: quick.choosable
                    onTapped: page.asOn.tapQuick(quick.index)
                }
            }
        }
    }
    StyledText {
        objectName: "final-date-bound-note"
        role: "caption"; context: page.ctx
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: page.asOn.boundNote
    }
    FinalPickerFramedList {
        width: parent.width
        FinalPickerNavRow {
            objectName: "final-as-on-other"
            width: parent.width
            icon: "date-range"
            title: "Another period end"
            caption: "Month, quarter, FY or calendar year end"
            divider: true
            onTap: () => page.asOn.openClosing()
        }
        FinalPickerNavRow {
            objectName: "final-as-on-exact"
            width: parent.width
            icon: "calendar"
            title: "Exact date"
            caption: "Type a date or pick it on a calendar"
            onTap: () => page.asOn.openExact()
        }
    }
}
