pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Income

// The income answer in either flavour: the headline of the period (and the comparison), supporting totals and
// the paged evidence rows, drilled into step by step. The state words every text; the page draws light.
//   companyGuid, companyName, fromYmd, toYmd, listingId, wording, call, salesIncome.
Rectangle {
    id: screen
    objectName: "incomeQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string listingId
    property string wording
    property var call: undefined
    property bool salesIncome: false
    readonly property var ctx: AppTypography.lightContext
    readonly property var c: viewState.colours
    color: c.page
    focus: true

    // The back control, Escape, Alt+Left, the mouse back button and the phone's back take one drill step.
    function takeBack() { return viewState.back() }
    Keys.onEscapePressed: (event) => { event.accepted = viewState.back() }
    Keys.onBackPressed: (event) => { event.accepted = viewState.back() }

    IncomeQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: open()
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (viewState.shown) open()
    onListingIdChanged: if (viewState.shown) open()
    onFromYmdChanged: if (viewState.shown) open()
    onToYmdChanged: if (viewState.shown) open()
    function open() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         listingId: listingId, wording: wording, call: call, salesIncome: salesIncome })
    }
    Connections {
        target: viewState
        function onFrameChanged() {
            const y = viewState.takeRestoreOffset()
            if (y >= 0)
                Later.call(() => body.contentY = body.originY + Math.max(0, Math.min(y, body.contentHeight - body.height)))
        }
    }

    // The page's buttons: the report action's label centred in corners of 8, 14 either side (the label kept 8
    // from each edge, cut short when narrower), 8 above and below in 40 at least; outlined in the accent, or filled with it under the card colour;
    // at 0.4 while it takes no taps.
    VButtonLook {
        id: outlineLook
        readonly property var style: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        fill: "transparent"
        borderColor: screen.c.accent
        borderWidth: 1
        radius: 8
        padding: 14
        labelInset: 8
        verticalPadding: 8
        minHeight: 40
        elide: Text.ElideRight
        inactiveOpacity: 0.4
    }
    VButtonLook {
        id: fillLook
        readonly property var style: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        fill: screen.c.accent
        borderWidth: 0
        radius: 8
        padding: 14
        labelInset: 8
        verticalPadding: 8
        minHeight: 40
        elide: Text.ElideRight
        inactiveOpacity: 0.4
    }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 28
        radius: 12
        color: screen.c.card
        border.color: screen.c.border
        Column { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 6 }
    }
    component Pair: Item {
        id: pair
        property string creditLabel
        property string credit
        property string debitLabel
        property string debit
        // Side by side when there is room and 14-point text stays at most 16.
        readonly property bool stacked: viewState.pairStacked(width, AppTypography.scale)
        width: parent ? parent.width : 0
        height: grid.implicitHeight
        Grid {
            id: grid
            objectName: "income-pair"
            width: parent.width
            columns: pair.stacked ? 1 : 2
            columnSpacing: 12
            rowSpacing: 4
            Column {
                width: pair.stacked ? grid.width : (grid.width - 12) / 2
                StyledText { role: "caption"; context: screen.ctx; width: parent.width; text: pair.creditLabel; wrapMode: Text.Wrap }
                QbExactAmount { width: parent.width; text: pair.credit; style: AppTypography.metric(screen.ctx) }
            }
            Column {
                width: pair.stacked ? grid.width : (grid.width - 12) / 2
                StyledText { role: "caption"; context: screen.ctx; width: parent.width; text: pair.debitLabel; wrapMode: Text.Wrap }
                QbExactAmount { width: parent.width; text: pair.debit; style: AppTypography.metric(screen.ctx) }
            }
        }
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        Row {
            x: 8; height: parent.height; spacing: 8
            // One drill step while steps are stacked (through takeBack), else the page closes: on a desktop
            // it is the only way out a mouse has.
            VButton {
                role: VButton.Secondary
                look: outlineLook
                objectName: "backButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "‹ Back"; tip: "Back"
                Accessible.name: "Back"
                onTapped: Navigator.back()
            }
            StyledText {
                objectName: "income-title"
                anchors.verticalCenter: parent.verticalCenter
                role: "reportTitle"; context: screen.ctx
                text: viewState.title
            }
        }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 8; height: parent.height; spacing: 6
            VButton {
                role: VButton.Secondary
                look: outlineLook
                objectName: "income-info"
                anchors.verticalCenter: parent.verticalCenter
                text: "i"; active: viewState.hasReply
                tip: "About this " + viewState.noun.toLowerCase()
                Accessible.name: tip
                onTapped: infoSheet.open()
            }
            VButton {
                role: VButton.Secondary
                look: outlineLook
                objectName: "income-export"
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                active: viewState.canExport
                tip: "Export exact income"
                Accessible.name: tip
                onTapped: viewState.exportAll()
                QbGlyph { objectName: "income-export-icon"; anchors.centerIn: parent; width: 20; height: 20
                          kind: "share"; color: screen.c.accent; visible: !viewState.exporting }
                BusyIndicator { objectName: "income-export-ring"; anchors.centerIn: parent; width: 24; height: 24
                                visible: viewState.exporting; running: visible }
            }
        }
    }

    ViewPart {
        id: bodyHead
        sourceComponent: Component {
            Item {
                width: body.width
                height: listTop.visible ? listTop.y + listTop.height : column.y + column.implicitHeight + 16
                Column {
                    id: column
                    width: body.inner
                    x: body.side
                    y: 16
                    spacing: 12

                    StyledText { role: "reportName"; context: screen.ctx; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
                    BoundLoader {
                        objectName: "income-period"
                        width: parent.width
                        sourceComponent: viewState.compares ? comparePeriod : singlePeriod
                    }
                    QbNote { objectName: "income-export-note"; width: parent.width; visible: viewState.exportNote !== ""; text: viewState.exportNote }

                    Card {
                        objectName: "income-loading"
                        visible: viewState.reading
                        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                        StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; horizontalAlignment: Text.AlignHCenter
                                     text: viewState.card.loadingText; wrapMode: Text.Wrap }
                    }
                    Card {
                        objectName: "income-failed"
                        visible: !viewState.reading && (viewState.failed || !viewState.hasReply)
                        StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: viewState.card.failedTitle; wrapMode: Text.Wrap }
                        StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; text: viewState.card.failedText; wrapMode: Text.Wrap }
                        VButton { role: VButton.Secondary; look: fillLook; objectName: "income-retry"; text: "Retry"; onTapped: viewState.retry() }
                    }
                    Card {
                        objectName: "income-unavailable"
                        visible: !viewState.reading && viewState.hasReply && !viewState.available
                        StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: viewState.card.wording || ""; wrapMode: Text.Wrap }
                        StyledText { objectName: "income-state-message"; role: "reportBody"; context: screen.ctx; width: parent.width
                                     text: viewState.card.unavailableText || ""; wrapMode: Text.Wrap }
                        StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: viewState.card.basis || ""; wrapMode: Text.Wrap }
                        VButton {
                            role: VButton.Secondary
                            look: outlineLook
                            objectName: "income-choose-dates"
                            visible: !!viewState.card.needsComparison
                            text: "Choose dates"
                            onTapped: viewState.chooseDates()
                        }
                    }
                    VButton {
                        role: VButton.Secondary
                        look: outlineLook
                        objectName: visible ? "income-scope" : "income-scope-top"
                        visible: viewState.scopeAllowed && (!viewState.available || viewState.failed)
                        text: "⛃ " + viewState.scopeLabel
                        width: Math.min(implicitWidth, parent.width)
                        onTapped: scopeSheet.open()
                    }

                    Card {
                        objectName: "income-hero"
                        visible: viewState.available
                        StyledText { objectName: "income-heading"; role: "reportSection"; context: screen.ctx; width: parent.width
                                     text: viewState.card.heading || ""; wrapMode: Text.Wrap }
                        StyledText { role: "caption"; context: screen.ctx; width: parent.width; text: viewState.card.heroLabel || ""; wrapMode: Text.Wrap }
                        // The compact headline in the light palette (the kit's own follows the app theme).
                        StyledText { objectName: "income-hero-compact"; width: parent.width; visible: !viewState.inDrill
                                     role: "reportHero"; context: screen.ctx; size: QbKit.heroSize(screen.width)
                                     text: viewState.card.heroCompact || "" }
                        QbExactAmount { objectName: "income-hero-exact"; width: parent.width; prominent: viewState.inDrill
                                        text: viewState.card.heroExact || ""; style: AppTypography.metric(screen.ctx) }
                        StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: viewState.card.basis || ""; wrapMode: Text.Wrap }
                        StyledText { objectName: "income-selected-heads"; role: "caption"; context: screen.ctx; width: parent.width
                                     visible: text !== ""; text: viewState.card.selectedHeads || ""; wrapMode: Text.Wrap }
                        Rectangle { width: parent.width; height: 1; color: screen.c.border; visible: heroPair.visible }
                        Pair { id: heroPair; visible: (viewState.card.credit || "") !== ""
                               creditLabel: viewState.card.creditLabel || ""; credit: viewState.card.credit || ""
                               debitLabel: viewState.card.debitLabel || ""; debit: viewState.card.debit || "" }
                        StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; visible: text !== ""
                                     text: viewState.card.stateMessage || ""; wrapMode: Text.Wrap }
                        StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""
                                     text: viewState.card.counts || ""; wrapMode: Text.Wrap }
                        Repeater {
                            model: viewState.tds
                            delegate: Column {
                                id: tdDelegate
                                required property var modelData
                                width: parent.width
                                StyledText { role: "caption"; context: screen.ctx; width: parent.width; text: tdDelegate.modelData.label; wrapMode: Text.Wrap }
                                QbExactAmount { width: parent.width; text: tdDelegate.modelData.amount; style: AppTypography.metric(screen.ctx) }
                            }
                        }
                        Column {
                            objectName: "income-comparison"
                            width: parent.width
                            spacing: 4
                            visible: viewState.card.comparison.shown
                            id: comparisonColumn
                            readonly property var cmp: viewState.card.comparison
                            StyledText { role: "caption"; context: screen.ctx; text: "Main period" }
                            StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; text: (comparisonColumn.cmp.mainCompact || "") + "  " + (comparisonColumn.cmp.mainExact || ""); wrapMode: Text.Wrap }
                            StyledText { role: "caption"; context: screen.ctx; text: "Compare with" }
                            StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; text: (comparisonColumn.cmp.compareCompact || "") + "  " + (comparisonColumn.cmp.compareExact || ""); wrapMode: Text.Wrap }
                            StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: comparisonColumn.cmp.changeLabel || ""; wrapMode: Text.Wrap }
                            StyledText { objectName: "income-change"; role: "reportBody"; context: screen.ctx; width: parent.width; visible: text !== ""; text: comparisonColumn.cmp.change || "" }
                            StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: comparisonColumn.cmp.deltaNote || ""; wrapMode: Text.Wrap }
                        }
                    }
                    Repeater {
                        model: viewState.available ? viewState.totals : []
                        delegate: Card {
                            id: totalDelegate
                            required property var modelData
                            required property int index
                            objectName: "income-total-" + index
                            StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: totalDelegate.modelData.label; wrapMode: Text.Wrap }
                            StyledText { width: parent.width; visible: totalDelegate.modelData.available; role: "reportMetric"; context: screen.ctx; text: totalDelegate.modelData.compact }
                            QbExactAmount { width: parent.width; visible: totalDelegate.modelData.available; text: totalDelegate.modelData.exact; style: AppTypography.metric(screen.ctx) }
                            StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; visible: !totalDelegate.modelData.available; text: totalDelegate.modelData.message; wrapMode: Text.Wrap }
                            StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: totalDelegate.modelData.basis; wrapMode: Text.Wrap }
                            VButton { role: VButton.Secondary; look: outlineLook; visible: totalDelegate.modelData.drills; text: "See entries"; onTapped: viewState.openTotal(totalDelegate.index) }
                        }
                    }
                    VButton {
                        role: VButton.Secondary
                        look: outlineLook
                        objectName: visible ? "income-scope" : "income-scope-answer"
                        visible: viewState.scopeAllowed && viewState.available && !viewState.failed
                        text: "⛃ " + viewState.scopeLabel
                        width: Math.min(implicitWidth, parent.width)
                        onTapped: scopeSheet.open()
                    }
                }
                // The list card's top: its title, the count, or the note when there are no rows.
                Rectangle {
                    id: listTop
                    objectName: "income-rows"
                    visible: viewState.available
                    x: body.side
                    y: column.y + column.implicitHeight + 12
                    width: body.inner
                    height: listTopColumn.implicitHeight + 20
                    radius: 12
                    color: screen.c.card
                    border.color: screen.c.border
                    Rectangle { x: 1; width: parent.width - 2; height: 14; anchors.bottom: parent.bottom; color: screen.c.card }
                    Column {
                        id: listTopColumn
                        x: 14; y: 14
                        width: parent.width - 28
                        spacing: 6
                        StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: viewState.list.title || ""; wrapMode: Text.Wrap }
                        StyledText { objectName: "income-count"; role: "caption"; context: screen.ctx; width: parent.width; text: viewState.list.count || "" }
                        StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; visible: body.count === 0
                                     text: viewState.list.empty || ""; wrapMode: Text.Wrap }
                    }
                }
            }
        }
    }
    ViewPart {
        id: bodyFoot
        sourceComponent: Component {
            Item {
                width: body.width
                visible: viewState.available
                height: visible ? listFoot.height + 32 : 32
                Rectangle {
                    id: listFoot
                    x: body.side
                    width: body.inner
                    height: listFootColumn.implicitHeight + 22
                    radius: 12
                    color: screen.c.card
                    border.color: screen.c.border
                    Rectangle { x: 1; width: parent.width - 2; height: 14; color: screen.c.card }
                    Column {
                        id: listFootColumn
                        x: 14; y: 8
                        width: parent.width - 28
                        spacing: 6
                            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; visible: viewState.loadingMore; running: visible }
                            VButton {
                                role: VButton.Secondary
                                look: outlineLook
                                objectName: "income-load-more"
                                visible: !viewState.loadingMore && !!viewState.list.hasMore
                                text: "Load more"
                                onTapped: viewState.loadMore()
                            }
                            QbNote { objectName: "income-more-note"; width: parent.width; visible: viewState.moreNote !== ""; text: viewState.moreNote }
                            StyledText { role: "caption"; context: screen.ctx; width: parent.width; text: viewState.list.totalLabel || ""; wrapMode: Text.Wrap }
                            QbExactAmount { width: parent.width; prominent: true; text: viewState.list.total || ""; style: AppTypography.metric(screen.ctx) }
                    }
                }
            }
        }
    }
    // The page's list: what stands above the rows is its header, what follows them its footer, so only the
    // rows in view (and a margin) are made, however many are held.
    ListView {
        id: body
        objectName: "income-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        cacheBuffer: 800
        readonly property real inner: Math.min(screen.width, 760) - 32
        readonly property real side: (screen.width - inner) / 2
        model: viewState.rows
        onContentYChanged: viewState.setOffset(contentY - originY)
        onDragEnded: if (contentY - originY < -72) viewState.read()
        Component.onCompleted: viewState.setOffset(0)

        header: bodyHead.component

        delegate: Item {
            id: rowItem
            required property int index
            required property string key
            required property string label
            required property string rank
            required property string groupPath
            required property string voucherLine
            required property string date
            required property string amount
            required property string credit
            required property string debit
            required property string mainAmount
            required property string compareAmount
            required property string compareNote
            required property string extras
            required property bool tappable
            required property bool comparison
            required property real bar
            required property string barColor
            objectName: key
            width: body.width
            height: rowColumn.implicitHeight + 6
            visible: viewState.available
            Rectangle { x: body.side; width: body.inner; height: parent.height; color: screen.c.card }
            Rectangle { x: body.side; width: 1; height: parent.height; color: screen.c.border }
            Rectangle { x: body.side + body.inner - 1; width: 1; height: parent.height; color: screen.c.border }
            Column {
                id: rowColumn
                x: body.side + 14; y: 6
                width: body.inner - 28
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(line.implicitHeight, amt.implicitHeight) + 8
                        StyledText {
                            id: line
                            y: 4
                            width: parent.width - amt.width - 12
                            role: "reportBody"; context: screen.ctx
                            text: (rowItem.rank !== "" ? rowItem.rank + ". " : "") + rowItem.label + (rowItem.tappable ? "  ›" : "")
                            wrapMode: Text.Wrap
                        }
                        QbExactAmount { id: amt; y: 4; anchors.right: parent.right; prominent: true; text: rowItem.amount
                                        width: Math.min(implicitWidth, parent.width / 2); style: AppTypography.metric(screen.ctx) }
                        MouseArea { anchors.fill: parent; enabled: rowItem.tappable; onClicked: viewState.openRow(rowItem.index) }
                    }
                    StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: rowItem.groupPath; wrapMode: Text.Wrap }
                    StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: rowItem.voucherLine; wrapMode: Text.Wrap }
                    StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: rowItem.date }
                    Pair { visible: rowItem.credit !== ""; creditLabel: viewState.noun + " credits"; credit: rowItem.credit
                           debitLabel: viewState.noun + " debits"; debit: rowItem.debit }
                    Column {
                        visible: rowItem.comparison
                        width: parent.width
                        spacing: 4
                        StyledText { role: "caption"; context: screen.ctx; text: "Main period · " + rowItem.mainAmount; width: parent.width; wrapMode: Text.Wrap }
                        VButton { role: VButton.Secondary; look: outlineLook; objectName: rowItem.key + "-main"; text: "Main entries"; onTapped: viewState.openComparison(rowItem.index, false) }
                        StyledText { role: "caption"; context: screen.ctx; text: "Compare with · " + rowItem.compareAmount; width: parent.width; wrapMode: Text.Wrap }
                        StyledText { role: "caption"; context: screen.ctx; visible: text !== ""; text: rowItem.compareNote; width: parent.width; wrapMode: Text.Wrap }
                        VButton { role: VButton.Secondary; look: outlineLook; objectName: rowItem.key + "-compare"; text: "Compare entries"; onTapped: viewState.openComparison(rowItem.index, true) }
                    }
                    StyledText { role: "caption"; context: screen.ctx; width: parent.width; visible: text !== ""; text: rowItem.extras; wrapMode: Text.Wrap }
                    Rectangle {
                        visible: rowItem.bar >= 0
                        width: Math.max(0, rowItem.bar) * parent.width
                        height: 6; radius: 4
                        color: rowItem.barColor === "" ? "transparent" : rowItem.barColor
                    }
                    Rectangle { width: parent.width; height: 1; color: screen.c.border }
            }
        }

        footer: bodyFoot.component
    }

    Component {
        id: singlePeriod
        FinalDateControl {
            selection: viewState.period
            showShortcuts: true
            tones: screen.c
            ctx: screen.ctx
            onPeriodChosen: (period) => viewState.chooseMain(period)
            Component.onCompleted: viewState.attachPeriodControl(controlState)
        }
    }
    Component {
        id: comparePeriod
        FinalComparisonDateControl {
            selection: viewState.period
            comparison: viewState.comparison
            compare: true
            tones: screen.c
            ctx: screen.ctx
            onMainChosen: (period) => viewState.chooseMain(period)
            onComparisonChosen: (period) => viewState.chooseComparison(period)
            Component.onCompleted: viewState.attachPeriodControl(controlState)
        }
    }

    BottomSheet {
        id: scopeSheet
        objectName: "income-scope-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        contentItem: ScopeSheetBody {}
    }
    BottomSheet {
        id: infoSheet
        objectName: "income-info-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        contentItem: InfoSheetBody {}
    }

    component InfoSheetBody: Flickable {
        implicitHeight: infoSheetColumn.implicitHeight + 32
        contentHeight: infoSheetColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: infoSheetColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            InfoSheetHeader {
                objectName: "income-info-header"
                title: StyledText { objectName: "income-info-title"; role: "reportSection"; context: screen.ctx
                                    text: "About this " + viewState.noun.toLowerCase(); wrapMode: Text.Wrap }
            }
            Repeater {
                model: infoSheet.visible ? viewState.infoLines : []
                delegate: StyledText { required property string modelData; role: "reportBody"; context: screen.ctx
                                       width: infoSheetColumn.width; text: modelData; wrapMode: Text.Wrap }
            }
            VButton { role: VButton.Secondary; look: outlineLook; objectName: "income-info-close"; text: "Close"; onTapped: infoSheet.close() }
        }
    }

    component ScopeSheetBody: Flickable {
        implicitHeight: scopeSheetColumn.implicitHeight + 32
        contentHeight: scopeSheetColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: scopeSheetColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: viewState.scopeTitle; wrapMode: Text.Wrap }
            Repeater {
                model: scopeSheet.visible ? viewState.scopeLines : []
                delegate: Rectangle {
                    id: scopeLineDelegate
                    required property var modelData
                    required property int index
                    objectName: "income-scope-line-" + index
                    width: scopeSheetColumn.width
                    height: lineText.implicitHeight + 20
                    color: modelData.marked ? screen.c.track : "transparent"
                    radius: 8
                    StyledText { id: lineText; x: 8; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 16
                                 role: "reportBody"; context: screen.ctx; wrapMode: Text.Wrap
                                 text: (scopeLineDelegate.modelData.marked ? "✓ " : "") + scopeLineDelegate.modelData.label }
                    // The sheet and this row go when it closes: what the choice needs is held before.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            const state = viewState, guid = scopeLineDelegate.modelData.guid, label = scopeLineDelegate.modelData.label
                            scopeSheet.close()
                            state.chooseScope(guid, label)
                        }
                    }
                }
            }
            VButton { role: VButton.Secondary; look: outlineLook; objectName: "income-scope-cancel"; text: "Cancel"; onTapped: scopeSheet.close() }
        }
    }
}
