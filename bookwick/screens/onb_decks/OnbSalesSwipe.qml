pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks
import Velmora.Final.Shared

// The sales deck: period controls over the cards of one company's sales in one period. Everything it says is
// made by its state; here it is laid out.
Rectangle {
    id: root
    objectName: "onb-sales-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side
    // OnbSalesContent, by number or name: 0 "all" (the deck list), 1 "rankingsOnly", 2 "summaryWithContributions".
    property var content: 0
    readonly property int mode: typeof content === "string"
                                ? (content === "rankingsOnly" ? 1 : content === "summaryWithContributions" ? 2 : 0)
                                : content
    property string fromYmd
    property string toYmd
    // What the top-sellers card hands over when it opens the list.
    property string title: "Sales"
    property string subtitle
    property string fromDate
    property string toDate
    property bool search: false
    property bool exploreGiven: false
    property bool declineGiven: false
    // The host's own view between the total and the contribution card (mode "summaryWithContributions"): a
    // component whose item, when it declares them, is given `ctx`, `snapshot` (the snapshot drawn, as a map)
    // and `contribution` (the contribution read: its stage, rows and lines).
    property Component summaryExtras: null
    signal exploreRequested(string section, string fromYmd, string toYmd)
    signal rowOpenRequested(string kind, var row, string fromYmd, string toYmd)
    signal salesDeclineRequested(string fromYmd, string toYmd)
    readonly property alias deckState: st
    readonly property bool bento: mode === 0
    readonly property var ctx: AppTypography.context
    // Pushed as a page of its own (the top-sellers list, the registry): a bar with a way back.
    readonly property bool pushed: root.StackView.view !== null
    color: AppColors.page

    Item {
        id: bar
        visible: root.pushed
        width: parent.width
        height: visible ? 48 : 0
        Item {
            objectName: "onb-deck-back"
            width: 48
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            activeFocusOnTab: true
            Keys.onReturnPressed: Navigator.back()
            OnbGlyph {
                anchors.centerIn: parent
                kind: "back"
                width: 20
                height: 20
                color: AppColors.ink
            }
            MouseArea { anchors.fill: parent; onClicked: Navigator.back() }
        }
        StyledText {
            anchors.centerIn: parent
            role: "title"
            text: root.title
        }
    }

    OnbSalesSwipeState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
        content: root.mode
        exploreGiven: root.exploreGiven
        declineGiven: root.declineGiven
        onExploreRequested: (section, from, to) => root.exploreRequested(section, from, to)
        onRowOpenRequested: (kind, row, from, to) => root.rowOpenRequested(kind, row, from, to)
        onSalesDeclineRequested: (from, to) => root.salesDeclineRequested(from, to)
        onNoticeRequested: (text) => { notice.text = text; noticeTimer.restart() }
    }
    // The pickers open over the window through this host.
    PageDialogHost { page: root; screenState: st }
    Component.onDestruction: st.setShown(false)
    Component.onCompleted: {
        st.setShown(true)
        st.setPeriodDates(root.fromYmd !== "" ? root.fromYmd : root.fromDate, root.toYmd !== "" ? root.toYmd : root.toDate)
        st.start()
    }

    Flickable {
        id: scroll
        objectName: "onb-swipe-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        contentHeight: column.height + 8 + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            y: 8
            width: scroll.width
            spacing: 0

            // Deck controls (the deck list): the period pill and the compare button, the compared-with row
            // when comparing, and the quick strip.
            Column {
                visible: root.bento
                width: parent.width
                spacing: 0
                Column {
                    width: parent.width
                    visible: st.refreshing
                    spacing: 4
                    ProgressBar {
                        objectName: root.bento ? "sales-date-reload" : ""
                        width: parent.width
                        height: 2
                        indeterminate: true
                    }
                    StyledText {
                        text: "Updating Sales\u2026"
                        font: AppTypography.deck(root.ctx, 11, 400, AppColors.muted).font
                        color: AppColors.muted
                        bottomPadding: 8
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        id: pill
                        objectName: root.bento ? "final-main-change" : ""
                        width: parent.width - compareButton.width - 8
                        height: pillColumn.height + 18
                        radius: 12
                        color: AppColors.card
                        border.color: AppColors.border
                        Accessible.role: Accessible.Button
                        Accessible.name: st.periodLabel + " " + st.periodRange
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.changeMainPeriod()
                        // The range wraps in the room left of the arrow, never running under it.
                        Row {
                            x: 12
                            y: 9
                            width: pillArrow.x - 6 - x
                            spacing: 8
                            FinalPickerIcon {
                                id: pillIcon
                                anchors.verticalCenter: parent.verticalCenter
                                name: "calendar"
                                size: 16
                                color: AppColors.accent
                            }
                            Column {
                                id: pillColumn
                                width: Math.max(0, parent.width - pillIcon.width - parent.spacing)
                                spacing: 1
                                StyledText {
                                    width: parent.width
                                    text: st.periodLabel
                                    font: AppTypography.deck(root.ctx, 11, 600, AppColors.muted).font
                                    color: AppColors.muted
                                    wrapMode: Text.Wrap
                                }
                                StyledText {
                                    objectName: root.bento ? "final-main-applied" : ""
                                    width: parent.width
                                    text: st.periodRange
                                    font: AppTypography.deck(root.ctx, 14, 700).font
                                    color: AppColors.ink
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        OnbGlyph {
                            id: pillArrow
                            objectName: "sales-period-arrow"
                            kind: "chevronDown"
                            width: 16
                            height: 16
                            color: AppColors.muted
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        MouseArea { anchors.fill: parent; onClicked: st.changeMainPeriod() }
                    }
                    Rectangle {
                        id: compareButton
                        objectName: "sales-compare-toggle"
                        width: compareColumn.width + 20
                        height: pill.height
                        radius: 12
                        color: st.compare ? AppColors.selectedFill : AppColors.card
                        border.color: st.compare ? AppColors.accent : AppColors.border
                        Accessible.role: Accessible.Button
                        Accessible.name: "Compare"
                        Accessible.selected: st.compare
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.openCompare()
                        Column {
                            id: compareColumn
                            anchors.centerIn: parent
                            spacing: 1
                            FinalPickerIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "swap"
                                size: 16
                                color: AppColors.accent
                            }
                            StyledText {
                                text: "Compare"
                                font: AppTypography.deck(root.ctx, 10, 600, AppColors.accent).font
                                color: AppColors.accent
                            }
                        }
                        // Opens the compare picker; it never switches the comparison off.
                        MouseArea { anchors.fill: parent; onClicked: st.openCompare() }
                    }
                }
                Item { width: 1; height: st.compare ? 10 : 0 }
                Rectangle {
                    objectName: "final-comparison-change"
                    visible: st.compare
                    width: parent.width
                    height: visible ? Math.max(comparedRow.height, removeComparison.height) + 18 : 0
                    radius: 12
                    color: AppColors.card
                    border.color: AppColors.border
                    MouseArea { anchors.fill: parent; onClicked: st.openCompare() }
                    Row {
                        id: comparedRow
                        x: 12
                        y: 9
                        spacing: 8
                        FinalPickerIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "swap"
                            size: 16
                            color: AppColors.accent
                        }
                        Column {
                            id: comparedColumn
                            width: Math.min(implicitWidth, parent.parent.width - 12 - 24 - removeComparison.width - 8)
                            spacing: 1
                            StyledText {
                                text: "Compared with"
                                font: AppTypography.deck(root.ctx, 11, 600, AppColors.muted).font
                                color: AppColors.muted
                            }
                            StyledText {
                                objectName: "final-comparison-applied"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: st.compareRange
                                font: AppTypography.deck(root.ctx, 14, 700).font
                                color: AppColors.ink
                            }
                        }
                    }
                    StyledText {
                        id: removeComparison
                        objectName: "sales-compare-remove"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 10
                        bottomPadding: 10
                        text: "Remove comparison"
                        font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                        color: AppColors.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        MouseArea { anchors.fill: parent; onClicked: st.toggleCompare() }
                    }
                }
                Item { width: 1; height: 2 }
                FinalQuickPeriodStrip {
                    objectName: "sales-quick-strip"
                    visible: root.bento
                    width: parent.width
                    inset: 0
                    selection: st.quickSelection
                    onPeriodChosen: (period) => st.applyPicked(period, false)
                }
            }

            // Plain controls (the top-sellers list, the phone dashboard): the period control with its
            // comparison line, and the comparison switch.
            Column {
                visible: !root.bento
                width: parent.width
                spacing: 6
                Column {
                    width: parent.width
                    visible: st.refreshing
                    spacing: 4
                    ProgressBar {
                        objectName: root.bento ? "" : "sales-date-reload"
                        width: parent.width
                        indeterminate: true
                    }
                    StyledText {
                        text: "Updating Sales\u2026"
                        font: AppTypography.caption(root.ctx).font
                        color: AppColors.muted
                    }
                }
                BoundLoader {
                    width: parent.width
                    active: !root.bento
                    sourceComponent: FinalComparisonDateControl {
                        objectName: "sales-date-control"
                        width: parent ? parent.width : 0
                        selection: st.mainSelection
                        comparison: st.compare ? st.comparisonSelection : ({})
                        compare: st.compare
                        plainWhenSingle: true
                        earliestYmd: "20000101"
                        latestYmd: st.latestDate
                        onMainChosen: (period) => st.applyPicked(period, false)
                        onComparisonChosen: (period) => st.applyPicked(period, true)
                    }
                }
                Item {
                    width: parent.width
                    height: compareSwitch.height
                    Row {
                        id: compareSwitch
                        objectName: "sales-compare-switch"
                        anchors.right: parent.right
                        spacing: 4
                        Accessible.role: Accessible.Button
                        Accessible.name: st.compare ? "Remove comparison" : "Compare"
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.toggleCompare()
                        FinalPickerIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: st.compare ? "close" : "add"
                            size: 18
                            color: AppColors.accent
                        }
                        StyledText {
                            topPadding: 8
                            bottomPadding: 8
                            text: st.compare ? "Remove comparison" : "Compare"
                            font: AppTypography.deck(root.ctx, 13, 600, AppColors.accent).font
                            color: AppColors.accent
                        }
                        TapHandler { onTapped: st.toggleCompare() }
                    }
                }
            }

            Item { width: 1; height: root.bento ? 12 : 18 }

            // The placeholder while nothing is there to show.
            Column {
                objectName: "sales-skeleton"
                visible: st.body === OnbSalesSwipeState.Skeleton
                width: parent.width
                spacing: 12
                Repeater {
                    model: root.bento ? [330, 78, 78, 280] : (root.mode === 2 ? [300, 330] : [170, 170])
                    delegate: Rectangle {
                        required property var modelData
                        width: column.width
                        height: modelData
                        radius: 16
                        color: AppColors.card
                        border.color: AppColors.border
                    }
                }
                StyledText {
                    text: "Reading your books"
                    font: root.bento ? AppTypography.deck(root.ctx, 12, 400, AppColors.muted).font : AppTypography.caption(root.ctx).font
                    color: AppColors.muted
                }
            }

            // The failure view: a card in the deck, a padded column elsewhere.
            OnbCard {
                objectName: root.bento ? "sales-failed" : ""
                visible: root.bento && st.body === OnbSalesSwipeState.Failed
                Column {
                    width: parent.width
                    spacing: 6
                    StyledText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Your sales could not be read"
                        font: AppTypography.deck(root.ctx, 14, 600).font
                        color: AppColors.ink
                    }
                    StyledText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.35
                        text: "The books are there, but this reading failed. Nothing on this screen is a partial figure."
                        font: AppTypography.deck(root.ctx, 12, 400, AppColors.muted).font
                        color: AppColors.muted
                    }
                    RetryAction {
                        objectName: root.bento ? "sales-try-again" : ""
                        font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                        color: AppColors.accent
                        padding: 0
                        minHeight: 0
                        onRetried: st.retry()
                    }
                }
            }
            Column {
                objectName: root.bento ? "" : "sales-failed"
                visible: !root.bento && st.body === OnbSalesSwipeState.Failed
                width: parent.width
                padding: 28
                spacing: 0
                StyledText {
                    width: parent.width - 56
                    wrapMode: Text.Wrap
                    text: "Your sales could not be read"
                    font: AppTypography.title(root.ctx).font
                    color: AppColors.ink
                }
                Item { width: 1; height: 8 }
                StyledText {
                    width: parent.width - 56
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: "The books are there, but this reading failed. Nothing on this screen is a partial figure."
                    font: AppTypography.caption(root.ctx).font
                    color: AppColors.muted
                }
                Item { width: 1; height: 16 }
                RetryAction {
                    objectName: root.bento ? "" : "sales-try-again"
                    readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
                    font: linkStyle.font
                    color: linkStyle.color
                    padding: 0
                    minHeight: 0
                    onRetried: st.retry()
                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                }
            }

            // The empty card: no bills in the period read.
            OnbCard {
                objectName: "sales-empty"
                visible: st.body === OnbSalesSwipeState.Empty
                Column {
                    width: parent.width
                    spacing: 10
                    StyledText {
                        text: root.bento ? "SALES SUMMARY \u00b7 NET SALES"
                                         : (root.mode === 1 ? "Who bought the most" : "Sales Summary")
                        font: root.bento ? AppTypography.deck(root.ctx, 11, 700, AppColors.muted).font : AppTypography.title(root.ctx).font
                        color: root.bento ? AppColors.muted : AppColors.ink
                    }
                    StyledText {
                        objectName: "sales-empty-message"
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.35
                        text: st.emptyMessage
                        font: AppTypography.deck(root.ctx, 12, 400, AppColors.muted).font
                        color: AppColors.muted
                    }
                }
            }

            // The cards of the mode: the primary card (but for the rankings), then the ranked cards.
            Column {
                visible: st.body === OnbSalesSwipeState.Cards
                width: parent.width
                spacing: 12
                OnbSalesSummaryCard {
                    objectName: "sales-primary-card"
                    visible: root.mode !== 1
                    summary: st.summary
                    bento: root.bento
                    onSelectPoint: index => st.selectPoint(index)
                }
                BoundLoader {
                    id: extras
                    objectName: "sales-summary-extras"
                    active: root.mode === 2 && root.summaryExtras !== null
                    visible: active && item !== null
                    width: parent.width
                    sourceComponent: root.summaryExtras
                    onLoaded: {
                        if ("ctx" in item) item.ctx = Qt.binding(() => root.ctx)
                        if ("snapshot" in item) item.snapshot = Qt.binding(() => st.shownSnapshot)
                        if ("contribution" in item) item.contribution = st.contributionCard
                        item.width = Qt.binding(() => extras.width)
                    }
                }
                OnbSalesContributionCardView {
                    objectName: "sales-contribution-card"
                    visible: root.mode === 2
                    card: st.contributionCard
                    onChooseView: (view) => st.chooseContributionView(view)
                    onLoadMore: st.loadMoreContribution()
                    onRetry: st.retryContribution()
                    onOpenRow: (index) => st.openContributionRow(index)
                }
                OnbSalesAttentionCard {
                    visible: root.mode === 2 && st.contributionCard.stage === 3
                    opacity: st.contributionCard.dimmed ? 0.62 : 1
                    declineGiven: root.declineGiven
                    onOpenDecline: st.openSalesDecline()
                }
                OnbSalesRankedCardView {
                    objectName: "sales-parties-card"
                    visible: root.mode !== 2
                    card: st.partiesCard
                    bento: root.bento
                    onReveal: st.revealMore(card.kind)
                    onCollapse: st.collapse(card.kind)
                }
                OnbSalesRankedCardView {
                    objectName: "sales-items-card"
                    visible: st.itemsShown && root.mode !== 2
                    card: st.itemsCard
                    bento: root.bento
                    onReveal: st.revealMore(card.kind)
                    onCollapse: st.collapse(card.kind)
                }
            }

            // The explore card, in every state of the read, when the host gives somewhere to go.
            Item { width: 1; height: root.exploreGiven ? 12 : 0 }
            OnbSalesExploreCard {
                visible: root.exploreGiven
                onOpen: section => st.openExplore(section)
            }
        }
    }

    // A passing notice over the foot of the deck, for four seconds.
    Rectangle {
        id: noticeBox
        objectName: "sales-notice"
        property alias text: notice.text
        visible: noticeTimer.running
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, notice.implicitWidth + 32)
        height: notice.height + 24
        radius: 10
        color: AppColors.ink
        StyledText {
            id: notice
            x: 16
            y: 12
            width: parent.width - 32
            wrapMode: Text.Wrap
            font: AppTypography.deck(root.ctx, 13, 500, AppColors.card).font
            color: AppColors.card
        }
        Timer { id: noticeTimer; interval: 4000 }
    }
}
