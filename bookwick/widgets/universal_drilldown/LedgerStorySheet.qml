import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Drilldown

// The story of a ledger's period, over the phone ledger sheet: the movement by cause, the months and the
// ten biggest entries, from figures its state worked out when it opened. A month narrows the sheet; a
// biggest entry opens its voucher; either closes the story first.
BottomSheet {
    id: sheet
    objectName: "ledger-story"
    required property LedgerSheetMobileState sheetState
    readonly property var story: sheetState.story
    property int section: 0
    readonly property alias scroller: flick

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1

    // Opens at a section; after the first frame laid out with it open, that section's anchor scrolls into
    // view over 220 ms (an anchor not laid out by then leaves the story at its top).
    property bool scrollPending: false
    function openAt(s) {
        section = s
        scroll.stop()
        flick.contentY = 0
        scrollPending = true
        if (!opened)
            open()
    }
    onClosed: scrollPending = false
    function scrollToSection() {
        if (!scrollPending || !opened)
            return
        scrollPending = false
        const anchor = section === 1 ? monthsAnchor : section === 2 ? biggestAnchor : titleAnchor
        if (anchor.height <= 0)
            return
        scroll.to = Math.max(0, Math.min(anchor.y, flick.contentHeight - flick.height))
        scroll.restart()
    }
    Connections {
        target: flick.Window.window
        enabled: sheet.scrollPending && sheet.opened
        function onFrameSwapped() { sheet.scrollToSection() }
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        id: flick
        objectName: "ledger-story-list"
        implicitHeight: Math.round(sheet.room * 0.82)
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        NumberAnimation {
            id: scroll
            target: flick
            property: "contentY"
            duration: OnbMotion.durationFor(220)
            easing.type: Easing.OutCubic
        }

        Column {
            id: body
            x: 16
            width: flick.width - 32
            StyledText {
                id: titleAnchor
                objectName: "ledger-story-title"
                role: "title"
                width: parent.width
                text: sheet.story.title || ""
                wrapMode: Text.Wrap
            }
            StyledText {
                role: "caption"
                width: parent.width
                text: sheet.story.period || ""
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 8 }
            LedgerStoryRow {
                objectName: "ledger-story-opening"
                visible: sheet.story.hasOpening === true
                name: visible ? sheet.story.opening.name : ""
                value: visible ? sheet.story.opening.value : ""
            }
            Repeater {
                model: sheet.story.groups || []
                delegate: LedgerStoryRow {
                    required property var modelData
                    objectName: "ledger-story-group"
                    name: modelData.name
                    caption: modelData.caption
                    value: modelData.value
                }
            }
            LedgerStoryRow {
                objectName: "ledger-story-total"
                total: true
                divider: false
                name: sheet.story.total ? sheet.story.total.name : ""
                value: sheet.story.total ? sheet.story.total.value : ""
            }
            Item { width: 1; height: 18 }
            OnbKicker {
                id: monthsAnchor
                objectName: "ledger-story-months"
                width: parent.width
                wrapMode: Text.Wrap
                label: sheet.story.monthsHeading || ""
            }
            Item { width: 1; height: 4 }
            Repeater {
                model: sheet.story.months || []
                delegate: LedgerStoryRow {
                    required property var modelData
                    objectName: "ledger-story-month-" + modelData.monthKey
                    name: modelData.name
                    caption: modelData.caption
                    value: modelData.value
                    tappable: true
                    onTapped: {
                        const key = modelData.monthKey
                        sheet.close()
                        sheet.sheetState.chooseMonth(key)
                    }
                }
            }
            Item { width: 1; height: 18 }
            OnbKicker {
                id: biggestAnchor
                objectName: "ledger-story-biggest"
                label: "Biggest"
            }
            Item { width: 1; height: 4 }
            Repeater {
                model: sheet.story.biggest || []
                delegate: LedgerStoryRow {
                    required property var modelData
                    required property int index
                    objectName: "ledger-story-big-" + index
                    name: modelData.name
                    caption: modelData.caption
                    value: modelData.value
                    tappable: true
                    onTapped: {
                        const guid = modelData.guid
                        sheet.close()
                        sheet.sheetState.openVoucher(guid)
                    }
                }
            }
        }
    }
}
