pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// The findings hub: the customer's header and period, the deck of findings, "Customer context" and "Reports".
// Every figure is the finding's own card; the hub state decides what opens where.
//   hub: the CustomerAnalysisHubState; page: its page; bodyWidth; detail: a view by id under the heading
//   lines ({screenId, properties}) or null.
Flickable {
    id: root
    property var hub: null
    property var page: null
    property real bodyWidth: width - 32
    property var detail: null
    signal periodClicked()
    objectName: "customer-analysis-scroll"
    clip: true
    contentHeight: column.height + 32
    boundsBehavior: Flickable.StopAtBounds
    readonly property var ctx: AppTypography.context
    readonly property real textScale: AppTypography.scale
    readonly property bool dark: AppTypography.isDark
    onTextScaleChanged: if (hub) hub.setLook(textScale, dark)
    onDarkChanged: if (hub) hub.setLook(textScale, dark)
    onHubChanged: if (hub) hub.setLook(textScale, dark)
    // The hub's actions: the report action's accent text wrapping after a 16-px glyph 6 from it (or before it),
    // at least 48 high; the glyph's room is kept from the label, 8 more widen the box while it fits the column.
    readonly property VButtonLook hubAction: VButtonLook {
        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent, true)
        font: style.font
        color: style.color
        padding: 4
        labelLeft: 0
        verticalPadding: 8
        minHeight: 48
        maxWidth: column.width - 32
        lineAtStart: true
        lineWraps: true
        snugLabel: true
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 6
        icon: CustomerLooks.glyph
    }
    Component.onCompleted: if (hub) hub.setLook(textScale, dark)

    BottomSheet {
        id: aboutSheet
        property var paragraphs: []
        objectName: "hub-card-about-sheet"
        parent: Overlay.overlay
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: AboutSheetBody {}
    }

    Column {
        id: column
        x: (root.width - root.bodyWidth) / 2
        y: 16
        width: root.bodyWidth
        spacing: 0
        Row {
            width: parent.width
            spacing: 8
            StyledText {
                objectName: "customer-analysis-customer"
                width: parent.width - (scope.visible ? scope.width + 8 : 0)
                role: "reportTitle"
                wrapMode: Text.Wrap
                text: root.hub.header.customerName
            }
            Item {
                id: scope
                objectName: "customer-party-scope-label"
                visible: root.hub.header.scopeLabel !== ""
                width: 24; height: 24
                Accessible.role: Accessible.Button
                Accessible.name: root.hub.header.scopeLabel
                QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
            }
        }
        StyledText {
            objectName: "customer-analysis-company"
            visible: text !== ""
            width: parent.width
            role: "chartMeta"
            wrapMode: Text.Wrap
            text: root.hub.header.companyName
        }
        Item { width: 1; height: 12 }
        ScreenSlot {
            id: detailSlot
            objectName: "customer-analysis-detail"
            visible: root.detail !== null && root.detail !== undefined
            width: parent.width
            height: visible && item ? item.implicitHeight : 0
            screenId: visible ? root.detail.screenId : ""
            screenProperties: visible ? root.detail.properties : ({})
            Binding { target: detailSlot.item; property: "width"; value: detailSlot.width; when: detailSlot.item !== null }
        }
        Item { width: 1; height: 12; visible: detailSlot.height > 0 }
        VButton {
            look: root.hubAction
            objectName: "customer-analysis-period"
            visible: root.hub.periodKind === CustomerAnalysisHubState.Button
            iconName: "calendar"
            text: root.hub.periodText
            onTapped: root.hub.choosePeriod()
        }
        CustomerReportDates {
            visible: root.hub.periodKind === CustomerAnalysisHubState.FindingDates && shown
            width: parent.width
            reportId: root.hub.currentId
            selection: root.hub.findingDatesMain
            comparison: root.hub.findingDatesComparison
            onMainChosen: (period) => root.hub.applyFindingMain(period)
            onComparisonChosen: (period) => root.hub.applyFindingComparison(period)
        }
        StyledText {
            objectName: "customer-analysis-finding-period"
            visible: root.hub.periodKind === CustomerAnalysisHubState.FindingDates && !root.hub.findingDatesMain.chosen
            width: parent.width
            role: "reportAction"; tint: AppColors.accent
            wrapMode: Text.Wrap
            text: root.hub.periodText
        }
        ProgressBar {
            objectName: "customer-report-dates-loading"
            visible: root.hub.periodKind === CustomerAnalysisHubState.FindingDates && root.hub.currentLoading
            width: parent.width
            indeterminate: true
        }
        VButton {
            look: root.hubAction
            objectName: "customer-analysis-period-error"
            visible: root.hub.periodKind === CustomerAnalysisHubState.FindingDates && root.hub.currentError !== ""
            text: root.hub.currentError
            onTapped: root.hub.retryPeriod()
        }
        Item { width: 1; height: 12; visible: root.hub.metrics !== null }
        CustomerAnalysisMetrics {
            visible: root.hub.metrics !== null
            width: parent.width
            metrics: root.hub.metrics
        }
        Item { width: 1; height: 18 }
        StyledText {
            objectName: "customer-attention-notice"
            visible: text !== ""
            width: parent.width
            role: "reportBody"
            wrapMode: Text.Wrap
            text: root.hub.attentionNotice
        }
        Item { width: 1; height: 12; visible: root.hub.attentionNotice !== "" }
        Item {
            objectName: "customer-deck-heading"
            visible: root.hub.headingShown
            width: parent.width
            height: visible ? Math.max(heading.implicitHeight, position.implicitHeight) : 0
            StyledText {
                id: heading
                width: parent.width - position.implicitWidth - 8
                role: "reportSection"
                wrapMode: Text.Wrap
                text: "Velmora’s Analysis"
            }
            StyledText {
                id: position
                objectName: "customer-deck-position"
                anchors.right: parent.right
                visible: text !== ""
                role: "reportBody"
                text: root.hub.positionText
            }
        }
        Item { width: 1; height: 12; visible: root.hub.headingShown }
        StyledText {
            objectName: "customer-deck-empty"
            visible: root.hub.deckCount === 0
            width: parent.width
            role: "reportBody"
            wrapMode: Text.Wrap
            text: root.hub.emptyText
        }
        ListView {
            id: deck
            objectName: "velmora-analysis-deck"
            visible: root.hub.deckCount > 0
            width: parent.width
            height: visible ? root.hub.deckHeight : 0
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: OnbMotion.durationFor(280)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // The current page and, once the first frame is out, its neighbours: the first frame waits for one
            // finding only, however many the deck holds.
            property bool neighboursMade: false
            cacheBuffer: neighboursMade ? Math.max(0, width) : 0
            Connections {
                target: deck.Window.window
                enabled: !deck.neighboursMade
                function onFrameSwapped() { deck.neighboursMade = true }
            }
            Timer {
                interval: 100
                running: !deck.neighboursMade
                onTriggered: deck.neighboursMade = true
            }
            // Only once it has a width: a view of no width would make every page at once, each of no width.
            model: width > 0 ? root.hub.deck : null
            // The page follows the hub's, and a turn tells the hub; no binding, so a relayout never loops.
            Component.onCompleted: currentIndex = root.hub.deckPage
            onModelChanged: if (model) currentIndex = root.hub.deckPage
            onCurrentIndexChanged: if (root.hub.deckPage !== currentIndex) root.hub.deckPage = currentIndex
            Connections {
                target: root.hub
                function onDeckPageChanged() { if (deck.currentIndex !== root.hub.deckPage) deck.currentIndex = root.hub.deckPage }
            }
            delegate: Item {
                id: pageItem
                required property var modelData
                required property int index
                width: deck.width
                height: deck.height
                Rectangle {
                    id: findingCard
                    objectName: pageItem.modelData.key
                    width: parent.width
                    height: findingColumn.implicitHeight + 12
                    radius: 16
                    color: pageItem.modelData.id === "S6" ? AppColors.page : AppColors.card
                    onHeightChanged: root.hub.setCardHeight(pageItem.modelData.id, height)
                    Component.onCompleted: root.hub.setCardHeight(pageItem.modelData.id, height)
                    Column {
                        id: findingColumn
                        width: parent.width
                        spacing: 0
                        Column {
                            visible: !pageItem.modelData.readable
                            width: parent.width
                            padding: 16
                            spacing: 12
                            StyledText {
                                width: parent.width - 32
                                role: "reportBody"
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: pageItem.modelData.unreadText
                            }
                            // The words start where the hub's buttons start theirs: 4 left of the centred box.
                            RetryAction {
                                objectName: "customer-deck-try-again"
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.horizontalCenterOffset: -4
                                readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                                font: look.font; color: look.color
                                padding: 4; minHeight: 48
                                onRetried: root.page.tryAgain()
                            }
                        }
                        HubConcernCard {
                            objectName: "deck-card-" + pageItem.modelData.id
                            visible: pageItem.modelData.readable
                            width: parent.width
                            card: pageItem.modelData.card
                            page: root.page
                            position: pageItem.modelData.position
                            onAbout: (paragraphs) => { aboutSheet.paragraphs = paragraphs; aboutSheet.open() }
                        }
                        VButton {
                            look: root.hubAction
                            objectName: "open-deck-report-" + pageItem.modelData.id
                            visible: pageItem.modelData.actionShown
                            x: 16
                            iconName: "open"
                            iconPlacement: Qt.AlignRight
                            text: pageItem.modelData.actionLabel
                            onTapped: root.hub.deckAction(pageItem.index)
                        }
                        Repeater {
                            model: pageItem.modelData.related
                            delegate: VButton {
                                required property var modelData
                                look: root.hubAction
                                objectName: modelData.key
                                x: 16
                                iconName: "open"
                                iconPlacement: Qt.AlignRight
                                text: modelData.text
                                onTapped: root.hub.openLink(modelData.id)
                            }
                        }
                    }
                }
            }
        }
        Flow {
            objectName: "customer-deck-dots"
            visible: root.hub.deckCount > 1
            // Wraps onto a second line when the dots outgrow the column.
            width: Math.min(parent.width, root.hub.deckCount * 40)
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: root.hub.deckCount
                // A dot a finding: three items, the target's own ring for keyboard focus.
                delegate: Item {
                    id: dot
                    required property int index
                    readonly property bool current: index === root.hub.deckPage
                    readonly property bool ringShown: AppFocus.fromKeyboard && activeFocus
                    objectName: "customer-deck-dot-" + index
                    width: 40; height: 40
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Analysis " + (index + 1)
                    Accessible.selected: current
                    Accessible.onPressAction: deck.currentIndex = index
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            deck.currentIndex = dot.index
                        }
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: dot.ringShown ? 30 : dot.current ? 18 : 6
                        height: dot.ringShown ? 18 : 6
                        radius: height / 2
                        color: dot.current ? AppColors.accent : AppColors.border
                        border.width: dot.ringShown ? 2 : 0
                        border.color: AppColors.focusRing
                    }
                    MouseArea {
                        signal tapped()
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: tapped()
                        onTapped: deck.currentIndex = dot.index
                    }
                }
            }
        }
        Item { width: 1; height: 18; visible: contextList.count > 0 }
        StyledText { visible: contextList.count > 0; role: "reportSection"; text: "Customer context" }
        Item { width: 1; height: 12; visible: contextList.count > 0 }
        Repeater {
            id: contextList
            model: root.hub.context
            delegate: ListRow { onTapped: root.hub.openLink(modelData.id) }
        }
        Item { width: 1; height: 18 }
        StyledText { role: "reportSection"; text: "Reports" }
        Item { width: 1; height: 12 }
        Rectangle {
            width: parent.width
            height: rowsColumn.implicitHeight
            radius: 16
            color: AppColors.card
            Column {
                id: rowsColumn
                width: parent.width
                Repeater {
                    model: root.hub.rows
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: rowsColumn.width
                        Rectangle { visible: parent.index > 0; width: parent.width; height: 1; color: AppColors.border }
                        ListRow { x: 16; width: parent.width - 32; modelData: parent.modelData; onTapped: root.hub.openRow(modelData.key) }
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Item {
            width: parent.width
            height: Math.max(more.height, all.height)
            VButton {
                id: more
                look: root.hubAction
                objectName: "customer-reports-load-more"
                visible: root.hub.moreRows
                height: visible ? implicitHeight : 0
                text: "Load more"
                onTapped: root.hub.loadMore()
            }
            VButton {
                id: all
                look: root.hubAction
                objectName: "customer-all-reports"
                anchors.right: parent.right
                iconName: "open"
                iconPlacement: Qt.AlignRight
                text: "View all reports"
                onTapped: root.page.showAllReports(true)
            }
        }
    }

    component ListRow: Item {
        id: lr
        required property var modelData
        signal tapped()
        objectName: modelData.key
        width: column.width
        height: Math.max(52, lrText.implicitHeight + 24)
        StyledText {
            id: lrText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            role: "reportName"; size: 15
            wrapMode: Text.Wrap
            text: lr.modelData.text
        }
        StyledText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            role: "reportName"; color: AppColors.accent
            text: "›"
        }
        VTapArea { Accessible.name: lr.modelData.text; onTapped: lr.tapped() }
    }

    component AboutSheetBody: Flickable {
        implicitHeight: Math.min(aboutColumn.implicitHeight + 32, (aboutSheet.parent ? aboutSheet.parent.height : 600) * 0.8)
        contentHeight: aboutColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: aboutColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetClose { anchors.right: parent.right }
            Repeater {
                model: aboutSheet.paragraphs
                delegate: StyledText {
                    required property var modelData
                    width: aboutColumn.width
                    wrapMode: Text.Wrap
                    role: modelData.role === CustomerParagraph.Title ? "reportTitle" : modelData.role === CustomerParagraph.Name ? "reportName" : "reportBody"
                    text: modelData.text
                }
            }
        }
    }
}
