pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Drilldown

// The phone ledger sheet: the headline balance, the period bar, the entries (only those on screen are
// built), the opening, totals and closing, and the story from the menu. It presents the statement its
// state holds; every period and link is asked of the dialog through the state's actions.
Rectangle {
    id: root
    objectName: "ledger-white-surface"
    required property LedgerSheetMobileState sheetState
    // The back control and Escape: the host pops the route.
    signal backRequested()
    readonly property real textScale: AppTypography.scale
    readonly property bool stackEntries: 15 * textScale > 22
    readonly property alias list: list
    readonly property alias story: story
    // A month chosen in the story, or cleared, shows the narrowed list from its top.
    readonly property string monthFilter: sheetState.monthFilter
    onMonthFilterChanged: Later.call(list.positionViewAtBeginning)
    color: AppColors.card
    focus: true
    Keys.onEscapePressed: root.backRequested()

    ListView {
        id: list
        objectName: "ledger-sheet"
        anchors.fill: parent
        clip: true
        cacheBuffer: 0
        // No current item: a list keeps its current row's delegate alive even when scrolled far away.
        currentIndex: -1
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        model: root.sheetState.entries
        ScrollBar.vertical: ScrollBar {}

        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    implicitHeight: head.height
                    Column {
                        id: head
                        x: 16
                        width: list.width - 32
                        spacing: 0
                        // The header grew or shrank (the month chip) while shown: keep its top in view.
                        onHeightChanged: if (list.contentY < 0) list.contentY = -height

                        // Top bar: back, and the menu of the story's sections.
                        Item {
                            width: parent.width
                            height: 52
                            Item {
                                id: back
                                objectName: "ledger-sheet-back"
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                width: backRow.implicitWidth + 8
                                height: 44
                                Accessible.role: Accessible.Button
                                Accessible.name: "Back"
                                Row {
                                    id: backRow
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    InfoSheetGlyph {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 22
                                        height: 22
                                        kind: "chevronRight"
                                        rotation: 180
                                        color: AppColors.ink
                                    }
                                    LedgerSheetText { text: "Ledger"; size: 17; weight: Font.DemiBold }
                                }
                                TapHandler { onTapped: root.backRequested() }
                            }
                            Item {
                                id: more
                                objectName: "ledger-sheet-more"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                Accessible.role: Accessible.Button
                                Accessible.name: "More"
                                VToolTip { text: "More"; visible: moreHover.hovered; delay: 500 }
                                HoverHandler { id: moreHover }
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 3
                                    Repeater {
                                        model: 3
                                        Rectangle { width: 4; height: 4; radius: 2; color: AppColors.ink }
                                    }
                                }
                                TapHandler { onTapped: menu.open() }
                                Popup {
                                    id: menu
                                    objectName: "ledger-sheet-menu"
                                    // Modal without a dim: a press on the disabled entry or outside never reaches the sheet.
                                    modal: true
                                    dim: false
                                    x: more.width - width
                                    y: more.height
                                    padding: 0
                                    topPadding: 6
                                    bottomPadding: 6
                                    width: Math.max(200, menuColumn.implicitWidth)
                                    background: Rectangle {
                                        color: AppColors.card
                                        border.width: 1
                                        border.color: AppColors.border
                                        radius: 8
                                    }
                                    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
                                    contentItem: contentBody
                                    property Item contentBody: Column {
                                        id: menuColumn
                                        Repeater {
                                            model: [
                                                { label: root.sheetState.storyTitle, choice: 0 },
                                                { label: "Months", choice: 1 },
                                                { label: "Biggest", choice: 2 },
                                                { label: root.sheetState.booksSynced, choice: -1 }
                                            ]
                                            delegate: Item {
                                                id: entry
                                                required property var modelData
                                                objectName: "ledger-menu-" + modelData.label
                                                enabled: modelData.choice >= 0
                                                width: menu.width
                                                height: entryText.implicitHeight + 20
                                                Accessible.role: Accessible.MenuItem
                                                Accessible.name: modelData.label
                                                LedgerSheetText {
                                                    id: entryText
                                                    x: 14
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    width: parent.width - 28
                                                    text: entry.modelData.label
                                                    size: 14
                                                    muted: !entry.enabled
                                                    wrapMode: Text.Wrap
                                                }
                                                // A mouse area takes the press, so nothing under the menu sees it.
                                                MouseArea {
                                                    anchors.fill: parent
                                                    onClicked: {
                                                        menu.close()
                                                        root.sheetState.openStory(entry.modelData.choice)
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        // Identity.
                        LedgerSheetText {
                            width: parent.width
                            text: root.sheetState.companyName
                            size: 12
                            muted: true
                            wrapMode: Text.Wrap
                        }
                        LedgerSheetText {
                            objectName: "ledger-sheet-name"
                            width: parent.width
                            text: root.sheetState.ledgerTitle
                            size: 23
                            weight: Font.DemiBold
                            spacing: -0.5
                            wrapMode: Text.Wrap
                        }
                        LedgerSheetText {
                            width: parent.width
                            visible: text.length > 0
                            text: root.sheetState.groupLabel
                            size: 13
                            muted: true
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 14 }

                        // Period bar.
                        Rectangle {
                            objectName: "ledger-period-bar"
                            width: parent.width
                            height: Math.max(36, segmentRow.childrenRect.height + 6)
                            radius: 10
                            color: AppColors.track
                            Row {
                                id: segmentRow
                                x: 3
                                y: 3
                                width: parent.width - 6
                                Repeater {
                                    model: root.sheetState.segments
                                    delegate: Rectangle {
                                        id: segment
                                        required property string label
                                        required property bool selected
                                        required property int index
                                        objectName: "ledger-period-" + segment.label
                                        width: segmentRow.width / 4
                                        height: Math.max(30, segmentText.implicitHeight + 8)
                                        radius: 8
                                        color: segment.selected ? AppColors.card : "transparent"
                                        border.width: segment.selected ? 1 : 0
                                        border.color: AppColors.border
                                        Accessible.role: Accessible.Button
                                        Accessible.name: segment.label
                                        Accessible.checkable: true
                                        Accessible.checked: segment.selected
                                        LedgerSheetText {
                                            id: segmentText
                                            anchors.centerIn: parent
                                            width: parent.width - 4
                                            horizontalAlignment: Text.AlignHCenter
                                            text: segment.label
                                            size: 12
                                            weight: segment.selected ? Font.DemiBold : Font.Normal
                                            tint: segment.selected ? AppColors.accent : AppColors.ink
                                            wrapMode: Text.Wrap
                                        }
                                        TapHandler {
                                            onTapped: {
                                                if (segment.index === 0) root.sheetState.recent()
                                                else if (segment.index === 1) root.sheetState.thisYear()
                                                else if (segment.index === 2) root.sheetState.lastYear()
                                                else root.sheetState.chooseDates()
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: 10 }

                        // The month chip, while the story narrows the sheet to a month.
                        Item {
                            objectName: "ledger-month-chip"
                            visible: root.sheetState.monthChip.length > 0
                            width: chipText.implicitWidth + 24
                            height: visible ? chipText.implicitHeight + 12 : 0
                            Accessible.role: Accessible.Button
                            Accessible.name: root.sheetState.monthChip
                            Rectangle {
                                anchors.fill: parent
                                anchors.bottomMargin: 4
                                radius: height / 2
                                color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                            }
                            LedgerSheetText {
                                id: chipText
                                x: 12
                                y: 4
                                text: root.sheetState.monthChip
                                size: 13
                                weight: Font.DemiBold
                                tint: AppColors.accent
                            }
                            TapHandler { onTapped: root.sheetState.clearMonth() }
                        }
                        LedgerSheetText {
                            objectName: "ledger-sheet-period"
                            width: parent.width
                            text: root.sheetState.periodText
                            size: 13
                            muted: true
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 14 }

                        // Headline.
                        LedgerSheetText {
                            objectName: "ledger-sheet-label"
                            width: parent.width
                            text: root.sheetState.headline
                            size: 14
                            wrapMode: Text.Wrap
                        }
                        LedgerSheetText {
                            objectName: "ledger-sheet-figure"
                            width: parent.width
                            text: root.sheetState.bigFigure
                            size: 39
                            weight: Font.DemiBold
                            spacing: -1.5
                            lineHeight: 1.15
                            wrapMode: Text.Wrap
                        }
                        Item {
                            width: parent.width
                            height: exactText.implicitHeight
                            LedgerSheetText {
                                id: exactText
                                objectName: "ledger-sheet-exact"
                                text: root.sheetState.exact
                                size: 15
                            }
                            LedgerSheetText {
                                objectName: "ledger-sheet-exact-side"
                                anchors.left: exactText.right
                                anchors.baseline: exactText.baseline
                                text: root.sheetState.exactSide
                                size: 13
                                muted: true
                            }
                        }
                        Item { width: 1; height: 14 }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Item { width: 1; height: 10 }

                        // Recent heading, or the opening band of a whole period.
                        Rectangle {
                            objectName: "ledger-recent-heading"
                            visible: root.sheetState.recentOnly
                            width: parent.width
                            height: visible ? recentFlow.implicitHeight + 20 : 0
                            radius: 10
                            color: AppColors.fill
                            id: recentCard
                            // "Latest first" at the end, or under the heading when both do not fit on one line.
                            readonly property bool oneLine: recentText.implicitWidth + latest.implicitWidth + 12 <= width - 28
                            Item {
                                id: recentFlow
                                x: 14
                                y: 10
                                width: parent.width - 28
                                implicitHeight: recentCard.oneLine ? Math.max(recentText.implicitHeight, latest.implicitHeight)
                                                               : recentText.implicitHeight + latest.implicitHeight
                                LedgerSheetText {
                                    id: recentText
                                    width: Math.min(implicitWidth, recentFlow.width)
                                    text: "Recent transactions"
                                    size: 14
                                    wrapMode: Text.Wrap
                                }
                                LedgerSheetText {
                                    id: latest
                                    x: recentCard.oneLine ? recentFlow.width - implicitWidth : 0
                                    y: recentCard.oneLine ? recentText.y + (recentText.implicitHeight - implicitHeight) / 2
                                                                 : recentText.implicitHeight
                                    text: "Latest first"
                                    size: 12
                                    muted: true
                                }
                            }
                        }
                        LedgerSheetBand {
                            objectName: "ledger-opening"
                            visible: root.sheetState.openingShown
                            width: parent.width
                            height: visible ? implicitHeight : 0
                            label: "Opening balance"
                            value: root.sheetState.openingText
                        }
                        Item { width: 1; height: 4 }
                    }
                }
            }
        }
        header: listHead.component

        delegate: LedgerSheetEntryRow {
            required property string rowKey
            required property string ledgerName
            required guid
            required day
            required dayRest
            required particulars
            required title
            required amount
            required side
            objectName: "ledger-row-" + rowKey
            x: 16
            width: list.width - 32
            stacked: root.stackEntries
            onOpenVoucher: root.sheetState.openVoucher(guid)
            onOpenLedger: root.sheetState.openLedger(ledgerName)
        }

        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    implicitHeight: listFootBody.height
                    Column {
                        id: listFootBody
                        x: 16
                        width: list.width - 32
                        spacing: 0
                        LedgerSheetText {
                            objectName: "ledger-sheet-empty"
                            visible: list.count === 0
                            width: parent.width
                            topPadding: 18
                            bottomPadding: 18
                            text: "No transactions in this period."
                            size: 15
                            muted: true
                            wrapMode: Text.Wrap
                        }
                        Item {
                            visible: root.sheetState.canLoadMore
                            width: parent.width
                            height: visible ? loadMore.implicitHeight + 8 : 0
                            OnbTextAction {
                                id: loadMore
                                objectName: "ledger-sheet-load-more"
                                anchors.horizontalCenter: parent.horizontalCenter
                                label: "Load more"
                                onTapped: root.sheetState.loadMore()
                            }
                        }
                        Item { width: 1; height: 12 }
                        Item {
                            objectName: "ledger-totals"
                            visible: root.sheetState.totalsShown
                            width: parent.width
                            height: visible ? Math.max(debitTotal.implicitHeight, creditTotal.implicitHeight) + 12 : 0
                            Column {
                                id: debitTotal
                                width: parent.width / 2 - 6
                                LedgerSheetText { text: "Total debit"; size: 12; muted: true }
                                LedgerSheetText {
                                    objectName: "ledger-total-debit"
                                    width: parent.width
                                    text: root.sheetState.totalDebitText
                                    size: 14
                                    weight: Font.Medium
                                    wrapMode: Text.Wrap
                                }
                            }
                            Column {
                                id: creditTotal
                                x: parent.width - width
                                width: parent.width / 2 - 6
                                LedgerSheetText { width: parent.width; horizontalAlignment: Text.AlignRight; text: "Total credit"; size: 12; muted: true }
                                LedgerSheetText {
                                    objectName: "ledger-total-credit"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignRight
                                    text: root.sheetState.totalCreditText
                                    size: 14
                                    weight: Font.Medium
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        LedgerSheetBand {
                            objectName: "ledger-closing"
                            visible: root.sheetState.totalsShown
                            width: parent.width
                            height: visible ? implicitHeight : 0
                            strong: true
                            label: root.sheetState.closingLabel
                            value: root.sheetState.closingText
                        }
                        Item { width: 1; height: 16 }
                        Row {
                            width: parent.width
                            spacing: 10
                            Repeater {
                                model: [{ label: "Download PDF", primary: true }, { label: "Share ledger", primary: false }]
                                delegate: Rectangle {
                                    id: action
                                    required property var modelData
                                    objectName: "ledger-action-" + modelData.label
                                    width: (parent.width - 10) / 2
                                    height: Math.max(44, actionText.implicitHeight + 16)
                                    radius: 10
                                    color: modelData.primary ? AppColors.accent : AppColors.card
                                    border.width: modelData.primary ? 0 : 1
                                    border.color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.35)
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.label
                                    LedgerSheetText {
                                        id: actionText
                                        anchors.centerIn: parent
                                        width: parent.width - 12
                                        horizontalAlignment: Text.AlignHCenter
                                        text: action.modelData.label
                                        size: 14
                                        weight: Font.DemiBold
                                        // The card colour on the accent: white in the light theme, dark on the dark theme's lighter accent.
                                        tint: action.modelData.primary ? AppColors.card : AppColors.accent
                                        wrapMode: Text.Wrap
                                    }
                                    TapHandler { onTapped: root.sheetState.share() }
                                }
                            }
                        }
                        Item { width: 1; height: 24 }
                    }
                }
            }
        }
        footer: listFoot.component
    }

    LedgerStorySheet {
        id: story
        sheetState: root.sheetState
    }
    Connections {
        target: root.sheetState
        function onStoryOpened(section) { story.openAt(section) }
    }
}
