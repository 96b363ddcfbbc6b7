pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The as-on picker's sheet: the header (Back on the inner pages, the page's title, Cancel), the page named
// by the state in a scroll area, and the footer with the chosen date, what it means and Apply.
//   pickerState (in as-on mode); maxHeight; bottomRadius; cancelled(), applied(answer).
FocusScope {
    id: frame
    property FinalDatePickerState pickerState
    readonly property FinalAsOnPicker asOn: pickerState ? pickerState.asOnPicker : null
    property real maxHeight: 800
    property real bottomRadius: 0
    readonly property var ctx: AppTypography.context
    signal cancelled()
    signal applied(var answer)

    implicitHeight: header.height + scrollContent.height + bar.height
    focus: true

    Binding { target: frame.pickerState; property: "textScale"; value: AppTypography.scale }
    Binding { target: frame.pickerState; property: "pageWidth"; value: Math.max(0, frame.width - 32) }
    Binding { target: frame.pickerState; property: "availableHeight"; value: frame.maxHeight }

    function apply() {
        const answer = pickerState.applyAnswer()
        if (answer !== undefined && answer !== null)
            applied(answer)
    }
    // The system back: closes only on the main page, elsewhere goes back one page.
    function systemBack() {
        if (asOn.systemBack())
            cancelled()
    }

    Keys.onEscapePressed: systemBack()
    Keys.onBackPressed: systemBack()
    Shortcut {
        sequences: [Keyboard.backKey]
        onActivated: frame.systemBack()
    }

    Item {
        id: header
        readonly property bool onMain: frame.asOn.page === FinalAsOnPicker.AsOnMainPage
        readonly property var titleStyle: AppTypography.reportTitle(frame.ctx)
        width: frame.width
        height: Math.max(cancel.height, title.height) + 16

        VButton {
            id: back
            objectName: "final-date-back"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            visible: !header.onMain
            x: 4
            y: (header.height - height) / 2
            width: 44
            text: ""
            tip: "Back"
            onTapped: frame.asOn.back()
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 22; color: AppColors.accent }
            accessibleName: "Back"
        }
        VText {
            id: title
            objectName: header.onMain ? "final-date-title" : "final-date-page-title"
            x: header.onMain ? 16 : back.x + back.width + 4
            y: (header.height - height) / 2
            width: cancel.x - x - 8
            wrapMode: Text.Wrap
            text: frame.asOn.title
            font: header.titleStyle.font
            color: header.titleStyle.color
            Accessible.role: Accessible.Heading
        }
        VButton {
            id: cancel
            objectName: "final-date-cancel"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            x: header.width - width - 8
            y: (header.height - height) / 2
            text: "Cancel"
            tip: "Cancel"
            onTapped: frame.cancelled()
            accessibleName: "Cancel"
        }
    }

    Flickable {
        id: scroll
        objectName: "final-date-scroll"
        y: header.height
        width: frame.width
        height: Math.max(0, frame.height - y - bar.height)
        contentWidth: width
        contentHeight: scrollContent.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroll.contentHeight > scroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Item {
            id: scrollContent
            width: scroll.width
            height: page.height + 32
            // The page's own focus scope, as a Loader is one.
            FocusScope {
                id: page
                objectName: "final-date-page-" + frame.asOn.pageName
                x: 16
                y: 16
                width: parent.width - 32
                height: pageLoader.height
                focus: true
                BoundLoader {
                    id: pageLoader
                    width: parent.width
                    // A page starts from a fresh view of its own.
                    sourceComponent: frame.asOn.page === FinalAsOnPicker.ClosingPage ? closingPage
                                   : frame.asOn.page === FinalAsOnPicker.AsOnExactPage ? exactPage : mainPage
                    onLoaded: scroll.contentY = 0
                }
            }
        }
    }

    Rectangle {
        id: bar
        objectName: "final-date-bar"
        y: frame.height - height
        width: frame.width
        height: barRow.height + 32
        radius: frame.bottomRadius
        color: AppColors.card
        // Only the lower corners are rounded.
        Rectangle { width: parent.width; height: Math.min(parent.height, frame.bottomRadius + 1); color: parent.color }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: barRow
            x: 16
            y: 16
            width: parent.width - 32
            height: Math.max(summary.height, applyButton.height)
            Column {
                id: summary
                width: applyButton.x - 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    objectName: "final-date-selected-range"
                    readonly property var style: AppTypography.reportMetric(frame.ctx, frame.asOn.hasError
                                                                         ? AppColors.errorInk : AppColors.ink, 17)
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: frame.asOn.selectedText
                    font: style.font
                    color: style.color
                }
                StyledText {
                    objectName: "final-as-on-meaning"
                    role: "caption"; context: frame.ctx
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: frame.asOn.footerMeaning
                }
                StyledText {
                    objectName: "final-as-on-future"
                    role: "caption"; context: frame.ctx
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: frame.asOn.futureNote
                }
            }
            Rectangle {
                id: applyButton
                objectName: "final-date-apply"
                readonly property var style: AppTypography.plain(AppTypography.context, 16, 700, AppColors.pickerOnAccent)
                enabled: frame.pickerState.applyEnabled
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: applyLabel.implicitWidth + 56
                height: Math.max(48, applyLabel.implicitHeight + 20)
                radius: 12
                color: AppColors.accent
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: "Apply"
                VText {
                    id: applyLabel
                    anchors.centerIn: parent
                    text: "Apply"
                    font: applyButton.style.font
                    color: applyButton.style.color
                }
                VTapArea {
                    enabled: applyButton.enabled
                    onTapped: frame.apply()
                }
            }
        }
    }

    Component {
        id: mainPage
        FinalAsOnMainPage { asOn: frame.asOn }
    }
    Component {
        id: closingPage
        FinalAsOnClosingPage { asOn: frame.asOn }
    }
    Component {
        id: exactPage
        FinalAsOnExactPage { asOn: frame.asOn }
    }
}
