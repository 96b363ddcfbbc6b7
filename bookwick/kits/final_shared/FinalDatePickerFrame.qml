pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The frame around the picker's pages: the header, the page named by the state, the summary (every page but
// the main one) and Apply. Normally the header stays on top and the summary sits above Apply; with large
// text or little height (a keyboard open) header, page and summary scroll together and only Apply stays.
// The page is the same item in both arrangements, so typed text and focus survive the switch.
//   pickerState; maxHeight (the most the frame may take); bottomRadius (the panel's lower corners, which
//   Apply's bar follows); cancelled(), applied(answer).
FocusScope {
    id: frame
    property FinalDatePickerState pickerState
    property real maxHeight: 800
    property real bottomRadius: 0
    signal cancelled()
    signal applied(var answer)
    readonly property bool compact: pickerState.compact
    readonly property bool onMain: pickerState.onMain

    implicitHeight: (compact ? 0 : topHeader.height) + scrollContent.height + bar.height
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
        if (pickerState.systemBack())
            cancelled()
    }

    Keys.onEscapePressed: systemBack()
    Keys.onBackPressed: systemBack()
    Shortcut {
        sequences: [Keyboard.backKey]
        onActivated: frame.systemBack()
    }

    FinalDatePickerHeader {
        id: topHeader
        visible: !frame.compact
        width: frame.width
        pickerState: frame.pickerState
        onCancel: () => frame.cancelled()
        onBack: () => frame.pickerState.back()
    }

    Flickable {
        id: scroll
        objectName: "final-date-scroll"
        y: frame.compact ? 0 : topHeader.height
        width: frame.width
        height: Math.max(0, frame.height - y - bar.height)
        contentWidth: width
        contentHeight: scrollContent.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroll.contentHeight > scroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: scrollContent
            width: scroll.width

            FinalDatePickerHeader {
                visible: frame.compact
                width: parent.width
                pickerState: frame.pickerState
                onCancel: () => frame.cancelled()
                onBack: () => frame.pickerState.back()
            }
            Item {
                width: parent.width
                height: page.height + 32
                // The page's own focus scope, as a Loader is one.
                FocusScope {
                    id: page
                    objectName: "final-date-page-" + frame.pickerState.pageName
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: pageLoader.height
                    focus: true
                    BoundLoader {
                        id: pageLoader
                        width: parent.width
                        // A page starts from a fresh view of its own.
                        sourceComponent: frame.pickerState.page === FinalDatePickerState.MorePage ? morePage
                                       : frame.pickerState.page === FinalDatePickerState.ExactPage ? exactPage
                                       : frame.pickerState.page === FinalDatePickerState.PairsPage ? comparePairsPage
                                       : frame.pickerState.page === FinalDatePickerState.CompareExactPage ? compareDatesPage
                                       : frame.pickerState.page === FinalDatePickerState.MainPage && frame.pickerState.comparison ? comparePage
                                       : mainPage
                        onLoaded: scroll.contentY = 0
                    }
                }
            }
            Item {
                visible: frame.compact && !frame.onMain
                width: parent.width
                height: visible ? scrolledSummary.height + 32 : 0
                FinalDatePickerSummary {
                    id: scrolledSummary
                    x: 16
                    y: 16
                    width: parent.width - 32
                    pickerState: frame.pickerState
                }
            }
        }
    }

    Rectangle {
        id: bar
        objectName: "final-date-bar"
        y: frame.height - height
        width: frame.width
        height: barColumn.height + 32
        radius: frame.bottomRadius
        color: AppColors.card
        // Only the lower corners are rounded.
        Rectangle { width: parent.width; height: Math.min(parent.height, frame.bottomRadius + 1); color: parent.color }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Column {
            id: barColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            FinalDatePickerSummary {
                visible: !frame.compact && !frame.onMain
                width: parent.width
                pickerState: frame.pickerState
            }
            Rectangle {
                id: applyButton
                objectName: "final-date-apply"
                readonly property var style: AppTypography.plain(AppTypography.context, 16, 700, AppColors.pickerOnAccent)
                enabled: frame.pickerState.applyEnabled
                width: parent.width
                height: Math.max(48, applyLabel.implicitHeight + 20)
                radius: 12
                color: AppColors.accent
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: "Apply"
                VText {
                    id: applyLabel
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 56)
                    horizontalAlignment: Text.AlignHCenter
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
        FinalDateMainPage { pickerState: frame.pickerState }
    }
    Component {
        id: exactPage
        FinalDateExactPage { pickerState: frame.pickerState }
    }
    Component {
        id: morePage
        FinalDateMorePage { pickerState: frame.pickerState }
    }
    Component {
        id: comparePage
        FinalCompareMainPage { pickerState: frame.pickerState }
    }
    Component {
        id: comparePairsPage
        FinalComparePairsPage { pickerState: frame.pickerState }
    }
    Component {
        id: compareDatesPage
        FinalCompareDatesPage { pickerState: frame.pickerState }
    }
}
