pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The period button of a report screen: the screen's period with "Change", and the shortcuts "This FY",
// "Last FY" and "More periods". The screen owns the period: it passes `selection` in and takes a new one
// from `periodChosen`.
Rectangle {
    id: root
    property var selection: ({})
    property string changeKey: "final-date-change"
    property string rangeKey: "final-date-applied"
    property string earliestYmd: ""
    property string latestYmd: ""
    property bool showShortcuts: true
    // A page drawn in its own palette whatever the app theme (a light page in the dark app) passes it on:
    // `tones` (card, border, accent, muted, track) and the text context `ctx`. By default the app theme's.
    property var tones: null
    property var ctx: AppTypography.context
    readonly property color cardColor: tones ? tones.card : AppColors.card
    readonly property color borderColor: tones ? tones.border : AppColors.border
    readonly property color accentColor: tones ? tones.accent : AppColors.accent
    readonly property color mutedColor: tones ? tones.muted : AppColors.muted
    readonly property alias controlState: viewState
    signal periodChosen(var period)

    implicitWidth: 360
    implicitHeight: column.implicitHeight
    radius: 12
    color: cardColor
    border.width: 1
    border.color: borderColor
    Accessible.role: Accessible.Grouping
    Accessible.name: "Report period"

    FinalDateControlState {
        id: viewState
        selection: root.selection
        earliestYmd: root.earliestYmd
        latestYmd: root.latestYmd
        insideWidth: column.width
        textScale: AppTypography.scale
        onPeriodChosen: (period) => root.periodChosen(period)
    }
    // The picker opens over the window through this host; the controls ask no questions.
    PageDialogHost { page: root; screenState: viewState }
    Component.onCompleted: viewState.setShown(true)
    Component.onDestruction: viewState.setShown(false)

    // The control's text buttons: the report action in the accent unless given a style, centred on one line
    // (cut short when narrower), 8 either side unless told and 6 above and below in 44 at least; at 0.45
    // while they take no taps.
    VButtonLook {
        id: textLook
        readonly property var style: AppTypography.reportAction(root.ctx, root.accentColor, true)
        font: style.font
        color: style.color
        fill: "transparent"
        borderWidth: 0
        padding: 8
        verticalPadding: 6
        minHeight: 44
        elide: Text.ElideRight
        inactiveOpacity: 0.45
    }

    Column {
        id: column
        x: 8
        width: root.width - 16

        // The period line, wide: icon, the range and Change in one row.
        Item {
            visible: !viewState.narrow
            width: parent.width
            height: visible ? Math.max(44, wideRange.implicitHeight + 12) : 0
            FinalPickerIcon {
                id: calendarIcon
                name: "calendar"
                size: 18
                color: root.accentColor
                anchors.verticalCenter: parent.verticalCenter
            }
            StyledText {
                id: wideRange
                objectName: viewState.narrow ? "" : root.rangeKey
                role: "reportBody"
                context: root.ctx
                x: calendarIcon.width + 8
                width: wideChange.x - x
                anchors.verticalCenter: parent.verticalCenter
                text: TextKeep.together(viewState.rangeText)
                // One line from 280 inside at the normal text size; larger text wraps rather than cut a date.
                wrapMode: Text.Wrap
            }
            VButton {
                role: VButton.Secondary
                look: textLook
                id: wideChange
                objectName: viewState.narrow ? "" : root.changeKey
                text: "Change"
                padding: 4
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onTapped: viewState.change()
            }
        }

        // The period line, narrow: the two dates on their own lines, Change under them on the right.
        Column {
            visible: viewState.narrow
            width: parent.width
            topPadding: 8
            StyledText {
                id: narrowRange
                objectName: viewState.narrow ? root.rangeKey : ""
                role: "reportBody"
                context: root.ctx
                width: parent.width
                text: viewState.fromText + "\n" + viewState.toText
                wrapMode: Text.Wrap
            }
            VButton {
                role: VButton.Secondary
                look: textLook
                objectName: viewState.narrow ? root.changeKey : ""
                text: "Change"
                anchors.right: parent.right
                onTapped: viewState.change()
            }
        }

        Rectangle {
            visible: root.showShortcuts
            width: parent.width
            height: 1
            color: root.borderColor
        }

        FinalDateShortcutLayout {
            id: shortcuts
            visible: root.showShortcuts
            narrow: viewState.narrow
            width: parent.width
            VButton {
                role: VButton.Secondary
                look: textLook
                objectName: "final-date-bar-fy"
                text: "This FY"
                width: shortcuts.cellWidth > 0 ? shortcuts.cellWidth : implicitWidth
                active: !viewState.busy
                textStyle: AppTypography.chip(root.ctx,
                                           viewState.thisFySelected ? root.accentColor : root.mutedColor,
                                           viewState.thisFySelected)
                onTapped: viewState.shortcut("fy")
            }
            VButton {
                role: VButton.Secondary
                look: textLook
                objectName: "final-date-bar-lastfy"
                text: "Last FY"
                width: shortcuts.cellWidth > 0 ? shortcuts.cellWidth : implicitWidth
                active: !viewState.busy
                textStyle: AppTypography.chip(root.ctx,
                                           viewState.lastFySelected ? root.accentColor : root.mutedColor,
                                           viewState.lastFySelected)
                onTapped: viewState.shortcut("lastfy")
            }
            Item {
                id: more
                objectName: "final-date-bar-more"
                readonly property var textStyle: AppTypography.chip(root.ctx,
                                                                  viewState.moreSelected ? root.accentColor : root.mutedColor,
                                                                  viewState.moreSelected)
                width: shortcuts.cellWidth > 0 ? shortcuts.cellWidth : moreRow.implicitWidth + 8
                height: Math.max(44, moreRow.implicitHeight + 12)
                opacity: viewState.busy ? 0.45 : 1
                Accessible.role: Accessible.Button
                Accessible.name: "More periods"
                VToolTip { text: "More periods"; visible: moreMouse.containsMouse; delay: 600 }
                Row {
                    id: moreRow
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "More periods"
                        font: more.textStyle.font
                        color: more.textStyle.color
                        maximumLineCount: 1
                    }
                    FinalPickerIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"
                        size: 20
                        color: more.textStyle.color
                    }
                }
                MouseArea {
                    id: moreMouse
                    anchors.fill: parent
                    enabled: !viewState.busy
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: viewState.morePeriods()
                }
            }
        }

        // While a shortcut loads: a thin bar that runs across.
        Item {
            id: progress
            objectName: "final-date-progress"
            visible: viewState.busy
            width: parent.width
            height: visible ? 2 : 0
            clip: true
            Rectangle { anchors.fill: parent; color: root.tones ? root.tones.track : AppColors.track }
            Rectangle {
                id: runner
                width: parent.width / 3
                height: 2
                color: root.accentColor
                NumberAnimation on x {
                    from: -runner.width
                    to: progress.width
                    duration: { OnbMotion.animationsOff; return OnbMotion.durationFor(1100) }
                    loops: Animation.Infinite
                    running: progress.visible && !OnbMotion.animationsOff
                }
            }
        }

        StyledText {
            objectName: "final-date-message"
            role: "reportBody"
            context: root.ctx
            visible: viewState.message !== ""
            width: parent.width
            topPadding: 4
            bottomPadding: 8
            text: viewState.message
            wrapMode: Text.Wrap
        }
    }
}
