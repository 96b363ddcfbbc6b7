pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.AiAskFab
import Velmora.Final.Purchase

// The purchase dashboard, or the page of one month of it (monthLabel): the period's purchases with their
// months, the Purchase ledger breakup, the top suppliers, items and ledgers with a search, the doors to the
// places and the reconciliation, and the purchase questions. The state words every text; the page draws in
// the app theme's palette.
//   companyGuid, companyName, fromYmd, toYmd, supplierGuid, ledgerGuid, monthLabel, initialTab, call.
Rectangle {
    id: screen
    objectName: "finalPurchaseScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string supplierGuid
    property string ledgerGuid
    property string monthLabel
    property string initialTab
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The month trend as the state words it, read as it comes.
    readonly property var trendInfo: viewState.trendView
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    color: c.page

    FinalPurchaseScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            supplierGuid: supplierGuid, ledgerGuid: ledgerGuid, monthLabel: monthLabel,
                                            initialTab: initialTab, call: call })
    Component.onDestruction: viewState.close()
    // The information sheet, as the other report pages draw theirs: the header, then the reply's own words.
    BottomSheet {
        id: infoSheet
        objectName: "purchase-dashboard-info-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        maxHeightRatio: 1
        contentItem: InfoSheetBody {}
    }

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 300
        implicitHeight: inner.childrenRect.height + 32
        radius: 14
        color: screen.c.card
        border.color: screen.c.border
        Item { id: inner; x: 16; y: 16; width: parent.width - 32; height: childrenRect.height }
    }
    component Line: StyledText { width: parent ? parent.width : 100; wrapMode: Text.Wrap; context: screen.ctx; role: "caption" }
    component Amount: Column {
        property string main
        property string exact
        property int size: 14
        StyledText { anchors.right: parent.right; context: screen.ctx; role: "plain"; size: parent.size; weight: Font.Bold; color: screen.c.ink; text: parent.main }
        QbExactAmount { anchors.right: parent.right; width: implicitWidth; visible: parent.exact !== ""; text: parent.exact; align: Text.AlignRight
                        style: AppTypography.plain(screen.ctx, 10, Font.Normal, screen.c.muted) }
    }
    // The page's text buttons: the report action in the accent, centred and wrapping (kept 4 from each edge),
    // 12 either side and 8 above and below in 44 at least, as wide as their parent unless told; keyboard focus
    // borders the box in the accent.
    VButtonLook {
        id: textLook
        readonly property var style: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        fill: "transparent"
        borderWidth: 0
        radius: 8
        padding: 12
        labelInset: 4
        verticalPadding: 8
        minHeight: 44
        wrap: true
        fillsWidth: true
        focusBorderColor: screen.c.accent
        focusBorderWidth: 2
    }
    component Door: Card {
        id: door
        property string title
        property string sub
        property bool open: false
        signal tapped()
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: title
        Keys.onReturnPressed: door.tapped()
        Column {
            width: parent.width - 24
            spacing: 2
            StyledText { width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "rowName"; text: door.title }
            Line { text: door.sub }
        }
        OnbGlyph { anchors.right: parent.right; y: 4; kind: door.open ? "up" : "chevronRight"; color: screen.c.muted; width: 14; height: 14 }
        TapHandler { onTapped: door.tapped() }
    }
    // The accounting evidence cards of one part; a line with a drill opens it.
    component Evidence: Column {
        id: ev
        property var cards: null
        property string source
        width: parent ? parent.width : 300
        spacing: 12
        visible: cards !== null && cards.count > 0
        Repeater {
            model: ev.cards
            delegate: Card {
                id: evCard
                required property string cardKey
                required property string title
                required property string period
                required property string reason
                required property string info
                required property var lines
                required property int cardIndex
                objectName: cardKey
                Column {
                    id: evLines
                    width: parent.width
                    spacing: 6
                    StyledText { context: screen.ctx; role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: evCard.title }
                    Line { visible: text !== ""; text: evCard.period }
                    Line { visible: text !== ""; text: evCard.reason }
                    Repeater {
                        model: evCard.lines
                        delegate: Column {
                            id: lineDelegate
                            required property var modelData
                            objectName: modelData.key
                            width: evLines.width
                            Line { text: lineDelegate.modelData.label; color: lineDelegate.modelData.opens ? screen.c.accent : screen.c.muted }
                            PurchaseFigure { width: parent.width; figure: lineDelegate.modelData.figure; ctx: screen.ctx }
                            TapHandler { enabled: lineDelegate.modelData.opens; onTapped: viewState.openEvidence(ev.source, evCard.cardIndex, lineDelegate.modelData.index) }
                        }
                    }
                    Line { visible: text !== ""; text: evCard.info }
                }
            }
        }
    }
    component ReadCard: Card {
        id: rc
        property var card: ({})
        Column {
            width: parent.width
            spacing: 6
            BusyIndicator { visible: rc.card.mode === PurchaseRead.Loading; running: visible; width: 28; height: 28 }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "rowName"
                         text: rc.card.title || "" }
            Line { visible: text !== ""; text: rc.card.message || "" }
            VButton { role: VButton.Secondary; look: textLook; visible: rc.card.mode === PurchaseRead.Failed; objectName: "purchase-dashboard-retry"; text: "Retry"
                         onTapped: viewState.read() }
        }
    }

    // The bar, drawn like the page: back, the title and the information button.
    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(56, barTitle.implicitHeight + 20)
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        VButton {
            role: VButton.Secondary
            look: textLook
            id: backButton
            objectName: "backButton"
            x: 4
            width: 84
            anchors.verticalCenter: parent.verticalCenter
            visible: Navigator.depth > 1
            text: "‹ Back"
            onTapped: Navigator.back()
        }
        StyledText {
            id: barTitle
            objectName: "purchaseDashboardTitle"
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? 4 : 16
            anchors.right: info.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            context: screen.ctx
            role: "reportTitle"
            text: viewState.title
        }
        Item {
            id: info
            objectName: "purchase-dashboard-info"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            enabled: viewState.hasReply
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: "About these purchases"
            QbGlyph { anchors.centerIn: parent; kind: "info"; color: screen.c.accent; width: 18; height: 18 }
            HoverHandler { id: infoHover }
            VToolTip { text: "About these purchases"; visible: infoHover.hovered; delay: 500 }
            TapHandler { onTapped: infoSheet.open() }
        }
    }

    BoundLoader {
        anchors.fill: parent
        anchors.topMargin: bar.height
        sourceComponent: screen.monthLabel !== "" ? monthBody : mainBody
    }
    Component {
        id: mainBody
        Flickable {
            id: body
            objectName: "purchase-dashboard-scroll"
            anchors.fill: parent
            contentHeight: Math.max(height + 1, column.implicitHeight + 32 + (viewState.askVelmora ? 80 : 0))
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}
            onDragEnded: if (contentY < -60) viewState.read()

            Column {
                id: column
                x: Math.max(16, (body.width - 760) / 2 + 16)
                y: 16
                width: Math.min(body.width, 760) - 32
                spacing: 12

                FinalDateControl {
                    objectName: "purchaseDashboardPeriod"
                    width: parent.width
                    rangeKey: "final-date-applied"
                    selection: viewState.period
                    tones: screen.c
                    ctx: screen.ctx
                    onPeriodChosen: (period) => viewState.dateChanged(period)
                }
                Item {
                    width: parent.width
                    height: compare.implicitHeight
                    VButton {
                        role: VButton.Secondary
                        look: textLook
                        id: compare
                        objectName: "purchase-compare-toggle"
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width)
                        text: "+ Compare"
                        active: viewState.canCompare
                        opacity: enabled ? 1 : 0.4
                        onTapped: viewState.openComparison()
                    }
                }

                ReadCard { visible: !viewState.shownReply || !viewState.overviewAvailable; card: viewState.readCard }

                // The headline.
                Card {
                    objectName: "purchase-headline"
                    visible: viewState.shownReply && viewState.overviewAvailable
                    Column {
                        width: parent.width
                        spacing: 6
                        StyledText { objectName: "purchase-company"; width: parent.width; wrapMode: Text.Wrap
                                     context: screen.ctx; role: "reportName"; text: viewState.hero.company || "" }
                        Column {
                            objectName: "purchase-hero"
                            width: parent.width
                            spacing: 2
                            StyledText { context: screen.ctx; role: "labelStrong"; color: screen.c.danger; text: viewState.hero.label || "" }
                            StyledText { objectName: "purchase-hero-main"; context: screen.ctx; role: "plain"; size: 32; weight: Font.Bold
                                         color: screen.c.ink; text: viewState.hero.main || "" }
                            QbExactAmount { objectName: "purchase-hero-exact"; width: parent.width; wrap: true
                                            style: AppTypography.reportExact(screen.ctx)
                                            text: viewState.hero.exact || "" }
                            TapHandler { enabled: viewState.hero.opens === true; onTapped: viewState.openHero() }
                        }
                        Line { objectName: "purchase-basis"; visible: text !== ""; text: viewState.hero.basis || "" }
                        Line { visible: text !== ""; text: viewState.hero.trendNote || "" }
                        // The months as the report chart draws them; a tapped month opens its own page.
                        Repeater {
                            model: screen.trendInfo.charts || []
                            delegate: OnbChart {
                                id: monthChart
                                required property var modelData
                                required property int index
                                objectName: "purchase-month-chart"
                                width: column.width - 32
                                points: viewState.trendPoints(index)
                                family: OnbKit.Expense
                                selected: modelData.selected
                                openable: true
                                openLabel: "View month"
                                context: screen.ctx
                                cardColor: screen.c.card
                                borderColor: screen.c.border
                                mutedColor: screen.c.muted
                                accentColor: screen.c.accent
                                onSelectRequested: (position) => viewState.selectMonth(position < 0 ? -1 : monthChart.modelData.points[position].row)
                                onOpened: (tap) => viewState.openMonth(monthChart.modelData.points[tap.index].row)
                            }
                        }
                        Repeater { model: screen.trendInfo.notes || []; delegate: Line { required property string modelData; text: modelData } }
                        Column {
                            width: parent.width
                            visible: !!screen.trendInfo.selected
                            readonly property var sel: screen.trendInfo.selected || ({})
                            spacing: 2
                            StyledText { role: "chartMeta"; context: screen.ctx; width: parent.width; text: parent.sel.label || "" }
                            PurchaseFigure { width: parent.width; figure: parent.sel.figure || ({}); ctx: screen.ctx }
                            Line { text: parent.sel.window || "" }
                            VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-month-open"; width: Math.min(implicitWidth, parent.width); text: "View this month’s purchases"
                                         onTapped: viewState.openMonth(parent.sel.row) }
                        }
                    }
                }

                // The Purchase ledger breakup.
                Card {
                    visible: viewState.shownReply && viewState.overviewAvailable
                    Column {
                        width: parent.width
                        spacing: 8
                        StyledText { objectName: "purchase-breakup"; width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "reportSection"
                                     text: viewState.breakup.heading || "" }
                        Line { visible: text !== ""; text: viewState.breakup.empty || "" }
                        Repeater {
                            model: viewState.ledgerRows
                            delegate: Item {
                                id: ledgerRowDelegate
                                required property string rowKey
                                required property string label
                                required property string main
                                required property string exact
                                required property bool opens
                                required property int rowIndex
                                objectName: rowKey
                                width: column.width - 32
                                height: Math.max(ledgerName.implicitHeight, ledgerAmount.implicitHeight) + 12
                                StyledText { id: ledgerName; y: 6; width: parent.width * 0.5; wrapMode: Text.Wrap; context: screen.ctx; role: "label"; text: ledgerRowDelegate.label }
                                Amount { id: ledgerAmount; y: 6; anchors.right: parent.right; anchors.rightMargin: ledgerRowDelegate.opens ? 18 : 0; main: parent.main; exact: parent.exact }
                                OnbGlyph { visible: ledgerRowDelegate.opens; anchors.right: parent.right; y: 10; kind: "chevronRight"; color: screen.c.muted; width: 12; height: 12 }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
                                TapHandler { enabled: ledgerRowDelegate.opens; onTapped: viewState.openLedger(ledgerRowDelegate.rowIndex) }
                            }
                        }
                        VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-breakup-toggle"; visible: text !== ""; text: viewState.breakup.toggle || ""; onTapped: viewState.toggleLedgers() }
                        VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-breakup-all"; visible: viewState.breakup.viewAll === true; text: "View all Purchase ledgers"
                                     onTapped: viewState.openOverview() }
                        Repeater {
                            model: viewState.breakup.caveats || []
                            delegate: Rectangle {
                                id: caveatDelegate
                                required property string modelData
                                width: column.width - 32
                                height: caveat.implicitHeight + 16
                                radius: 8
                                color: AppColors.warnTint
                                StyledText { id: caveat; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap; context: screen.ctx; role: "caption"
                                             color: AppColors.warnInk; text: caveatDelegate.modelData }
                            }
                        }
                    }
                }

                Door {
                    objectName: "purchase-places-door"
                    title: "Purchases by place"
                    sub: "Place → supplier → month → bills"
                    onTapped: viewState.openPlaces()
                }
                Door {
                    objectName: "purchase-reconciliation-door"
                    visible: viewState.bridge.shown === true
                    title: "Purchase and item reconciliation"
                    sub: viewState.bridge.line || ""
                    open: viewState.bridge.open === true
                    onTapped: viewState.toggleBridge()
                }
                Evidence { objectName: "purchase-bridge-evidence"; source: "bridge"; cards: viewState.bridge.open === true ? viewState.bridgeEvidence : null }
                Evidence { objectName: "purchase-overview-evidence"; source: "overview"; cards: viewState.overviewEvidence }

                // The top suppliers, items and ledgers.
                Card {
                    Column {
                        width: parent.width
                        spacing: 12
                        Item {
                            width: parent.width
                            height: Math.max(topHeading.implicitHeight, 40)
                            StyledText { id: topHeading; anchors.verticalCenter: parent.verticalCenter; context: screen.ctx; role: "reportSection"; text: "Top suppliers and items" }
                            Rectangle {
                                objectName: "purchase-dashboard-search-toggle"
                                anchors.right: parent.right
                                width: 40; height: 40; radius: 8
                                color: viewState.searchVisible ? screen.c.track : "transparent"
                                border.color: screen.c.border
                                Accessible.role: Accessible.Button
                                Accessible.name: "Search"
                                QbGlyph { anchors.centerIn: parent; kind: "search"; color: screen.c.accent; width: 18; height: 18 }
                                TapHandler { onTapped: { const opening = !viewState.searchVisible; viewState.toggleSearch(); if (opening) searchField.forceActiveFocus() } }
                            }
                        }
                        TextField {
                            id: searchField
                            objectName: "purchase-dashboard-search"
                            width: parent.width
                            visible: viewState.searchVisible
                            placeholderText: "Search supplier, item or purchase ledger"
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            color: screen.c.ink
                            placeholderTextColor: screen.c.muted
                            // The page\'s body text at the text scale, not the platform\'s small default.
                            font: AppTypography.reportBody(screen.ctx).font
                            background: Rectangle { radius: 8; color: screen.c.card; border.color: searchField.activeFocus ? screen.c.accent : screen.c.border }
                            text: viewState.searchText
                            onTextEdited: viewState.searchChanged(text)
                        }
                        Row {
                            spacing: 8
                            Repeater {
                                model: viewState.topTabs
                                delegate: Rectangle {
                                    id: topTabDelegate
                                    required property var model
                                    objectName: "purchase-tab-" + model.key
                                    readonly property bool chosen: viewState.tab === model.key
                                    width: tabText.implicitWidth + 24
                                    height: Math.max(36, tabText.implicitHeight + 12)
                                    radius: height / 2
                                    color: chosen ? screen.c.accent : "transparent"
                                    border.color: chosen ? screen.c.accent : screen.c.border
                                    StyledText { id: tabText; anchors.centerIn: parent; context: screen.ctx; role: "label"; color: parent.chosen ? screen.c.card : screen.c.ink
                                                 text: topTabDelegate.model.label + (topTabDelegate.model.count !== "" ? " " + topTabDelegate.model.count : "") }
                                    TapHandler { onTapped: viewState.setTab(topTabDelegate.model.key) }
                                }
                            }
                        }
                        ReadCard { visible: viewState.top.unavailable === true; card: viewState.top.readCard || ({}) }
                        Column {
                            visible: viewState.top.available === true
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: viewState.topRows
                                delegate: Rectangle {
                                    id: topRowDelegate
                                    required property string rowKey
                                    required property string initials
                                    required property string label
                                    required property string secondary
                                    required property string note
                                    required property var extra
                                    required property string main
                                    required property string exact
                                    required property bool first
                                    required property bool opens
                                    required property int rowIndex
                                    objectName: rowKey
                                    width: column.width - 32
                                    height: Math.max(tileText.implicitHeight, tileAmount.implicitHeight) + 20
                                    radius: 10
                                    color: first ? AppColors.dangerTint : screen.c.page
                                    Rectangle {
                                        id: badge
                                        objectName: topRowDelegate.rowKey + "-badge"
                                        x: 10; y: 10; width: 34; height: 34; radius: 17
                                        color: topRowDelegate.first ? screen.c.danger : screen.c.track
                                        StyledText { anchors.centerIn: parent; context: screen.ctx; role: "labelStrong"; color: topRowDelegate.first ? screen.c.card : screen.c.ink; text: topRowDelegate.initials }
                                    }
                                    Column {
                                        id: tileText
                                        x: 54; y: 10
                                        width: parent.width - 64 - Math.min(parent.width / 2, tileAmount.implicitWidth) - 8
                                        spacing: 2
                                        StyledText { width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "rowName"; text: topRowDelegate.label }
                                        Line { visible: text !== ""; text: topRowDelegate.secondary }
                                        Repeater { model: topRowDelegate.extra; delegate: Line { required property string modelData; text: modelData } }
                                        Line { visible: text !== ""; text: topRowDelegate.note }
                                    }
                                    Amount { id: tileAmount; anchors.right: parent.right; anchors.rightMargin: 10; y: 10; main: parent.main; exact: parent.exact }
                                    TapHandler { enabled: topRowDelegate.opens; onTapped: viewState.openTopRow(topRowDelegate.rowIndex) }
                                }
                            }
                            Line { visible: text !== ""; text: viewState.top.empty || "" }
                            Rectangle {
                                width: parent.width
                                height: totals.implicitHeight + 20
                                radius: 8
                                color: screen.c.page
                                Column {
                                    id: totals
                                    x: 10; y: 10
                                    width: parent.width - 20
                                    spacing: 6
                                    Item {
                                        visible: viewState.top.shownTotal !== undefined && (viewState.top.shownTotal.main || "") !== ""
                                        width: parent.width
                                        height: Math.max(shownLabel.implicitHeight, shownAmount.implicitHeight)
                                        Column { id: shownLabel; StyledText { context: screen.ctx; role: "label"; text: "Shown total" }
                                                 Line { width: 160; text: viewState.top.shownTotal ? (viewState.top.shownTotal.caption || "") : "" } }
                                        Amount { id: shownAmount; anchors.right: parent.right; size: 13
                                                 main: viewState.top.shownTotal ? (viewState.top.shownTotal.main || "") : ""
                                                 exact: viewState.top.shownTotal ? (viewState.top.shownTotal.exact || "") : "" }
                                    }
                                    Item {
                                        width: parent.width
                                        height: Math.max(fullLabel.implicitHeight, fullAmount.implicitHeight)
                                        Column { id: fullLabel; StyledText { context: screen.ctx; role: "labelStrong"; text: "Full total" }
                                                 Line { width: 160; text: "All in this selection" } }
                                        Amount { id: fullAmount; objectName: "purchase-full-total"; anchors.right: parent.right; size: 13
                                                 main: viewState.top.fullMain || ""; exact: viewState.top.fullExact || "" }
                                    }
                                }
                            }
                            Row {
                                width: parent.width
                                spacing: 8
                                VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-dashboard-more"; visible: viewState.top.more === true; width: (parent.width - 8) / 2
                                             text: "+ Load more"; onTapped: viewState.loadMore() }
                                VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-view-all"; width: viewState.top.more === true ? (parent.width - 8) / 2 : parent.width
                                             text: (viewState.top.viewAll || "") + " →"; onTapped: viewState.openTab() }
                            }
                        }
                    }
                }

                Evidence { objectName: "purchase-tab-evidence"; source: "tab"; cards: viewState.tabEvidence }

                // The purchase questions.
                Card {
                    visible: viewState.shownReply
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText { context: screen.ctx; role: "reportSection"; text: "Purchase questions" }
                        Repeater {
                            model: viewState.questions
                            delegate: Item {
                                id: questionDelegate
                                required property string rowKey
                                required property string label
                                required property int rowIndex
                                objectName: rowKey
                                width: column.width - 32
                                height: Math.max(44, qText.implicitHeight + 14)
                                StyledText { id: qText; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 24; wrapMode: Text.Wrap
                                             context: screen.ctx; role: "label"; text: "💬 " + questionDelegate.label }
                                OnbGlyph { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; kind: "chevronRight"; color: screen.c.muted; width: 12; height: 12 }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
                                TapHandler { onTapped: viewState.openQuestion(questionDelegate.rowIndex) }
                            }
                        }
                    }
                }
            }
        }
    }

    // The month page: the head and the summary's top, then an item only for the ledgers in view (a month
    // holds up to 500), then the summary's foot and the overview's evidence.
    Component {
        id: monthBody
        ListView {
            id: monthList
            objectName: "purchase-dashboard-scroll"
            readonly property real columnX: Math.max(16, (width - 760) / 2 + 16)
            readonly property real columnWidth: Math.min(width, 760) - 32
            readonly property bool summaryShown: viewState.shownReply && viewState.overviewAvailable
            readonly property var s: viewState.summary
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}
            onDragEnded: if (contentY < -60) viewState.read()
            // Until the user scrolls, a head that grows (a reply landing) stays in view above the ledgers.
            property bool moved: false
            onMovementStarted: moved = true
            model: summaryShown ? viewState.monthLedgers : null
            // Items for the ledgers on screen only: the first frame of a month of 500 makes no more than of three.
            cacheBuffer: 0
            ViewPart {
                id: monthHeadPart
                sourceComponent: Component {
                    Item {
                        width: monthList.width
                        height: monthHead.implicitHeight + 16
                        onHeightChanged: if (!monthList.moved) Later.call(monthList.positionViewAtBeginning)
                        Column {
                            id: monthHead
                            x: monthList.columnX
                            y: 16
                            width: monthList.columnWidth
                            spacing: 12
                            StyledText { objectName: "purchase-company"; width: parent.width; wrapMode: Text.Wrap
                                         context: screen.ctx; role: "reportName"; text: viewState.hero.company || "" }
                            Line { text: viewState.periodText }
                            ReadCard { visible: !monthList.summaryShown; card: viewState.readCard }
                            // The summary card's top: its heading and information button, the exact headline, the basis
                            // and the breakup's heading; the ledgers below continue the card.
                            Item {
                                objectName: "purchase-summary"
                                visible: monthList.summaryShown
                                width: parent.width
                                height: summaryTop.implicitHeight + 24
                                clip: true
                                Rectangle { width: parent.width; height: parent.height + 28; radius: 14; color: screen.c.card; border.color: screen.c.border }
                                Column {
                                    id: summaryTop
                                    x: 16; y: 16
                                    width: parent.width - 32
                                    spacing: 8
                                    Item {
                                        width: parent.width
                                        height: Math.max(summaryHeading.implicitHeight, 44)
                                        StyledText { id: summaryHeading; objectName: "purchase-summary-title"; anchors.verticalCenter: parent.verticalCenter
                                                     width: parent.width - 52; wrapMode: Text.Wrap; context: screen.ctx; role: "reportSection"
                                                     text: monthList.s.heading || "" }
                                        Item {
                                            objectName: "purchase-summary-info"
                                            anchors.right: parent.right
                                            width: 44; height: 44
                                            activeFocusOnTab: true
                                            Accessible.role: Accessible.Button
                                            Accessible.name: "About these purchases"
                                            Keys.onReturnPressed: infoSheet.open()
                                            QbGlyph { anchors.centerIn: parent; kind: "info"; color: screen.c.accent; width: 18; height: 18 }
                                            Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: parent.activeFocus ? 2 : 0; border.color: screen.c.accent }
                                            HoverHandler { id: summaryInfoHover }
                                            VToolTip { text: "About these purchases"; visible: summaryInfoHover.hovered; delay: 500 }
                                            TapHandler { onTapped: infoSheet.open() }
                                        }
                                    }
                                    PurchaseFigure {
                                        objectName: "purchase-hero"
                                        width: parent.width
                                        figure: monthList.s.figure || ({})
                                        ctx: screen.ctx
                                        TapHandler { enabled: monthList.s.heroOpens === true; onTapped: viewState.openHero() }
                                    }
                                    Line { objectName: "purchase-basis"; visible: text !== ""; text: monthList.s.basis || "" }
                                    Rectangle { width: parent.width; height: 1; color: screen.c.border }
                                    StyledText { objectName: "purchase-breakup-heading"; width: parent.width; wrapMode: Text.Wrap; context: screen.ctx
                                                 role: "reportSection"; text: "Purchase ledger breakup" }
                                    QbNote { width: parent.width; visible: (monthList.s.empty || "") !== ""; text: monthList.s.empty || "" }
                                }
                            }
                        }
                    }
                }
            }
            header: monthHeadPart.component
            delegate: Item {
                id: ledgerItem
                required property string rowKey
                required property string label
                required property string main
                required property string exact
                required property bool opens
                required property int rowIndex
                width: monthList.width
                height: ledgerLine.implicitHeight
                // The card's sides, carried down its ledgers.
                Rectangle { x: monthList.columnX; width: monthList.columnWidth; height: parent.height; color: screen.c.card }
                Rectangle { x: monthList.columnX; width: 1; height: parent.height; color: screen.c.border }
                Rectangle { x: monthList.columnX + monthList.columnWidth - 1; width: 1; height: parent.height; color: screen.c.border }
                SalesAmountLine {
                    id: ledgerLine
                    x: monthList.columnX + 16
                    width: monthList.columnWidth - 32
                    key: ledgerItem.rowKey
                    label: ledgerItem.label
                    amount: ledgerItem.main
                    tooltip: ledgerItem.exact
                    linkLabel: true
                    tappable: ledgerItem.opens
                    stacked: viewState.amountLineStacked(width, AppTypography.scale)
                    inkColor: screen.c.ink
                    accentColor: screen.c.accent
                    under: Component {
                        QbExactAmount { wrap: true; align: Text.AlignRight; text: ledgerItem.exact; style: AppTypography.metric(screen.ctx) }
                    }
                    onTapped: viewState.openLedger(ledgerItem.rowIndex)
                }
            }
            ViewPart {
                id: monthFootPart
                sourceComponent: Component {
                    Item {
                        width: monthList.width
                        height: monthFoot.implicitHeight + 28
                        Column {
                            id: monthFoot
                            x: monthList.columnX
                            width: monthList.columnWidth
                            spacing: 12
                            // The summary card's foot: more ledgers than the reply holds, and the caveats.
                            Item {
                                visible: monthList.summaryShown
                                width: parent.width
                                height: summaryFoot.implicitHeight + 16
                                clip: true
                                Rectangle { y: -28; width: parent.width; height: parent.height + 28; radius: 14; color: screen.c.card; border.color: screen.c.border }
                                Column {
                                    id: summaryFoot
                                    x: 16
                                    width: parent.width - 32
                                    spacing: 8
                                    VButton { role: VButton.Secondary; look: textLook; objectName: "purchase-breakup-all"; visible: monthList.s.footer === true; text: "View all Purchase ledgers"
                                                 onTapped: viewState.openOverview() }
                                    Repeater {
                                        model: monthList.s.caveats || []
                                        delegate: QbNote { required property string modelData; width: summaryFoot.width; text: modelData }
                                    }
                                }
                            }
                            Evidence { objectName: "purchase-overview-evidence"; source: "overview"; cards: viewState.overviewEvidence }
                        }
                    }
                }
            }
            footer: monthFootPart.component
        }
    }

    AiAskScreenFab {
        visible: viewState.askVelmora
        scopeId: "purchase"
        companyGuid: screen.companyGuid
        companyName: screen.companyName
        fromYmd: viewState.period.fromYmd || ""
        toYmd: viewState.period.toYmd || ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
    }

    component InfoSheetBody: Flickable {
        implicitHeight: infoColumn.implicitHeight + 32
        contentHeight: infoColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: infoColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            InfoSheetHeader {
                objectName: "purchase-dashboard-info-header"
                title: StyledText { objectName: "purchase-dashboard-info-title"; role: "reportTitle"; context: screen.ctx
                                    text: "About these purchases"; wrapMode: Text.Wrap }
            }
            Item { width: 1; height: 10 }
            Repeater {
                model: infoSheet.visible ? viewState.information : []
                delegate: StyledText { required property string modelData; visible: modelData !== ""; width: infoColumn.width
                                       wrapMode: Text.Wrap; context: screen.ctx; role: "reportBody"; text: modelData }
            }
            Item {
                objectName: "purchase-dashboard-info-close"
                width: infoColumn.width
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                StyledText { anchors.centerIn: parent; context: screen.ctx; role: "reportAction"; tint: screen.c.accent; text: "Close" }
                TapHandler { onTapped: infoSheet.close() }
            }
        }
    }
}
