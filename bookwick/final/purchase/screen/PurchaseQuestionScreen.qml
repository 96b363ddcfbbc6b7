pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Purchase

// One purchase answer: the hero or the summary, the accounting evidence, the paged evidence rows drilled into
// level by level, the choices, the information sheet and the export. The state words every text; the page and
// its sheets draw in the app theme's palette.
Rectangle {
    id: screen
    objectName: "purchaseQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string listingId
    property string wording
    property string supplierGuid
    property string ledgerGuid
    property string itemGuid
    property string unit
    property string compareFromYmd
    property string compareToYmd
    property string drillJson
    property string drillLabel
    property string initialSearch
    property int topN: 3
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    // The state's open records, read as they come.
    readonly property var breakupInfo: viewState.breakup
    readonly property var listInfo: viewState.list
    readonly property var footInfo: viewState.footer
    color: c.page
    focus: true

    // The back control, Escape, Alt+Left, the mouse back button and the phone's back leave one level first.
    function takeBack() { return viewState.back() }
    Keys.onEscapePressed: (event) => { event.accepted = viewState.back() }
    Keys.onBackPressed: (event) => { event.accepted = viewState.back() }

    PurchaseQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: open()
    Component.onDestruction: viewState.close()
    function open() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         listingId: listingId, wording: wording, supplierGuid: supplierGuid, ledgerGuid: ledgerGuid,
                         itemGuid: itemGuid, unit: unit, compareFromYmd: compareFromYmd, compareToYmd: compareToYmd,
                         drillJson: drillJson, drillLabel: drillLabel, initialSearch: initialSearch, topN: topN,
                         call: call })
    }
    Connections {
        target: viewState
        function onScrollRequested(y) {
            body.pinnedTop = y <= 0
            Later.call(() => { if (body) body.contentY = body.originY + Math.max(0, Math.min(y, body.contentHeight - body.height)) })
        }
        function onChoiceSheetRequested() { choiceSheet.open() }
        function onInfoRequested() { infoSheet.open() }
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
    component Line: StyledText {
        width: parent ? parent.width : 0
        role: "reportBody"; context: screen.ctx
        visible: text !== ""
        wrapMode: Text.Wrap
    }
    // An answer's own body, block by block as the state made them: a leaf line, a row of lines with a tap,
    // a card of leaves and rows.
    component BlockLeaf: BoundLoader {
        id: leaf
        property var b: ({})
        readonly property int kind: b.kind ?? PurchaseBlocks.None
        width: parent ? parent.width : 0
        // One item per line, made for its kind alone: long lists stay light.
        sourceComponent: kind === PurchaseBlocks.Text ? leafText : kind === PurchaseBlocks.Figure ? leafFigure : kind === PurchaseBlocks.Amount ? leafAmount
                       : kind === PurchaseBlocks.Split ? leafSplit : kind === PurchaseBlocks.Ends ? leafEnds : kind === PurchaseBlocks.Bar ? leafBar
                       : kind === PurchaseBlocks.Button ? leafButton : kind === PurchaseBlocks.Total ? leafTotal : kind === PurchaseBlocks.Note ? leafNote
                       : kind === PurchaseBlocks.Busy ? leafBusy : kind === PurchaseBlocks.Divider ? leafDivider : null
        Component {
            id: leafText
            StyledText {
                readonly property var b: leaf.b
                objectName: b.key || ""
                width: parent ? parent.width : 0
                visible: (b.text || "") !== ""
                height: visible ? implicitHeight : 0
                role: b.role || "reportBody"; context: screen.ctx
                size: b.role === "reportHero" ? viewState.heroSize(screen.width) : undefined
                color: b.tone === "danger" ? screen.c.danger : b.tone === "muted" ? screen.c.support : roleStyle.color
                text: b.text || ""
                wrapMode: Text.Wrap
            }
        }
        Component {
            id: leafFigure
            PurchaseFigure {
                readonly property var b: leaf.b
                objectName: b.key || ""
                width: parent ? parent.width : 0
                figure: b.figure || ({}); ctx: screen.ctx
                heroPixel: viewState.heroSize(screen.width)
                align: b.right ? Text.AlignRight : Text.AlignLeft
            }
        }
        // A label with its amount on one line, or the amount under it.
        Component {
            id: leafAmount
            Item {
                id: amt
                readonly property var b: leaf.b
                readonly property bool stack: viewState.lineStacked(width, AppTypography.scale, b.minWidth || 0)
                width: parent ? parent.width : 0
                implicitHeight: stack ? amtLabel.implicitHeight + 2 + amtRight.implicitHeight : Math.max(amtLabel.implicitHeight, amtRight.implicitHeight)
                StyledText {
                    id: amtLabel
                    width: amt.stack ? parent.width : Math.max(0, parent.width - amtRight.width - 12)
                    role: "reportBody"; context: screen.ctx
                    text: amt.b.label || ""
                    wrapMode: Text.Wrap
                }
                Column {
                    id: amtRight
                    objectName: amt.b.key || ""
                    anchors.right: parent.right
                    y: amt.stack ? amtLabel.implicitHeight + 2 : 0
                    // Lines under the amount take a fixed share, so a short amount never squeezes them.
                    width: amt.stack ? parent.width
                                     : (amt.b.under || []).length > 0 ? parent.width * 0.55
                                     : Math.min(parent.width * 0.6, amtValue.advanceWidth)
                    BoundLoader {
                        width: parent.width
                        sourceComponent: amt.b.amountRole === "metric" ? amtMetricText : amtExactText
                        Component {
                            id: amtExactText
                            QbExactAmount {
                                objectName: "purchase-amount-text"
                                align: Text.AlignRight; wrap: true
                                text: amt.b.amount || ""
                                style: amt.b.amountRole === "bold" ? AppTypography.metric(screen.ctx, undefined, 15) : AppTypography.metric(screen.ctx)
                            }
                        }
                        Component {
                            id: amtMetricText
                            StyledText { horizontalAlignment: Text.AlignRight; role: "reportMetric"; context: screen.ctx; text: amt.b.amount || "" }
                        }
                    }
                    Repeater {
                        model: amt.b.under || []
                        delegate: StyledText {
                            required property string modelData
                            width: parent.width; horizontalAlignment: Text.AlignRight
                            role: "caption"; context: screen.ctx; text: modelData; wrapMode: Text.Wrap
                        }
                    }
                }
                // The amount's natural width, for a line whose amount fits beside its label.
                TextMetrics { id: amtValue; font: AppTypography.metric(screen.ctx).font; text: (amt.b.amount || "") + "  " }
            }
        }
        // Captions at the left, the amounts at the right (twice as wide), bottoms aligned.
        Component {
            id: leafSplit
            Item {
                id: spl
                readonly property var b: leaf.b
                readonly property bool stack: viewState.lineStacked(width, AppTypography.scale, b.minWidth || 0)
                width: parent ? parent.width : 0
                implicitHeight: stack ? splitLeft.implicitHeight + 4 + splitRight.implicitHeight : Math.max(splitLeft.implicitHeight, splitRight.implicitHeight)
                Column {
                    id: splitLeft
                    width: spl.stack ? parent.width : parent.width / 3 - 6
                    y: spl.stack ? 0 : parent.height - implicitHeight
                    Repeater {
                        model: spl.b.left || []
                        delegate: StyledText { required property string modelData; width: parent.width; role: "caption"; context: screen.ctx
                                               text: modelData; wrapMode: Text.Wrap }
                    }
                }
                Column {
                    id: splitRight
                    anchors.right: parent.right
                    width: spl.stack ? parent.width : parent.width * 2 / 3 - 6
                    y: spl.stack ? splitLeft.implicitHeight + 4 : parent.height - implicitHeight
                    Repeater {
                        model: spl.b.right || []
                        delegate: BoundLoader {
                            id: splitCell
                            required property var modelData
                            width: parent.width
                            sourceComponent: modelData.exact ? splitExact : splitText
                            Component {
                                id: splitExact
                                QbExactAmount { align: Text.AlignRight; wrap: true; text: splitCell.modelData.text; style: AppTypography.metric(screen.ctx) }
                            }
                            Component {
                                id: splitText
                                StyledText { horizontalAlignment: Text.AlignRight; role: splitCell.modelData.role || "caption"; context: screen.ctx
                                             text: splitCell.modelData.text; wrapMode: Text.Wrap }
                            }
                        }
                    }
                }
            }
        }
        // One text at each end.
        Component {
            id: leafEnds
            Item {
                id: ends
                readonly property var b: leaf.b
                width: parent ? parent.width : 0
                implicitHeight: Math.max(endsLeft.implicitHeight, endsRight.implicitHeight)
                StyledText { id: endsLeft; role: "caption"; context: screen.ctx; text: ends.b.left || "" }
                StyledText { id: endsRight; anchors.right: parent.right; role: "caption"; context: screen.ctx; text: ends.b.right || "" }
            }
        }
        Component {
            id: leafBar
            Rectangle {
                id: barTrack
                readonly property var b: leaf.b
                objectName: b.key || ""
                width: parent ? parent.width : 0
                height: 6; radius: 3; color: screen.c.track
                Rectangle { width: (barTrack.b.fraction || 0) * parent.width; height: parent.height; radius: 3; color: screen.c.accent }
            }
        }
        Component {
            id: leafButton
            Item {
                id: buttonLine
                readonly property var b: leaf.b
                width: parent ? parent.width : 0
                implicitHeight: leafBtn.implicitHeight
                VButton {
                    role: VButton.Secondary
                    look: outlineLook
                    id: leafBtn
                    objectName: buttonLine.b.key || ""
                    width: buttonLine.b.full ? parent.width : Math.min(implicitWidth, parent.width)
                    text: buttonLine.b.label || ""
                    active: buttonLine.b.enabled !== false
                    onTapped: viewState.answerTap(buttonLine.b.action, -1)
                }
            }
        }
        Component {
            id: leafTotal
            Rectangle {
                id: totalLine
                readonly property var b: leaf.b
                readonly property var t: b.total || ({})
                objectName: b.key || ""
                width: parent ? parent.width : 0
                height: totalColumn.implicitHeight + 16
                radius: 8
                color: t.shaded ? screen.c.page : "transparent"
                Column {
                    id: totalColumn
                    x: 8; y: 8; width: parent.width - 16
                    Line { text: totalLine.t.label || "" }
                    Line { role: "caption"; text: totalLine.t.detail || "" }
                    PurchaseFigure { width: parent.width; align: Text.AlignRight; ctx: screen.ctx; figure: totalLine.t.figure || ({}) }
                }
            }
        }
        Component {
            id: leafNote
            QbNote {
                readonly property var b: leaf.b
                objectName: b.key || ""
                width: parent ? parent.width : 0
                text: b.text || ""
            }
        }
        Component {
            id: leafBusy
            Item {
                width: parent ? parent.width : 0
                implicitHeight: 32
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; width: 32; height: 32; running: true }
            }
        }
        Component {
            id: leafDivider
            Rectangle { width: parent ? parent.width : 0; height: 1; color: screen.c.border }
        }
    }
    component BlockRow: Item {
        id: brow
        property var b: ({})
        width: parent ? parent.width : 0
        implicitHeight: browColumn.implicitHeight + 12
        objectName: b.key || ""
        Column {
            id: browColumn
            y: 6; width: parent.width
            spacing: 4
            Repeater { model: brow.b.lines || []; delegate: BlockLeaf { required property var modelData; b: modelData } }
        }
        MouseArea { anchors.fill: parent; z: -1; enabled: !!brow.b.tappable; onClicked: viewState.answerTap(brow.b.action, brow.b.index) }
    }
    // A line of a card: a row or a leaf.
    component CardLine: BoundLoader {
        id: cardLine
        property var b: ({})
        width: parent ? parent.width : 0
        sourceComponent: b.kind === PurchaseBlocks.Row ? lineRow : lineLeaf
        Component { id: lineLeaf; BlockLeaf { b: cardLine.b } }
        Component { id: lineRow; BlockRow { b: cardLine.b } }
    }
    component Block: BoundLoader {
        id: block
        property var b: ({})
        width: parent ? parent.width : 0
        sourceComponent: b.kind === PurchaseBlocks.Card ? blockCard : b.kind === PurchaseBlocks.Row ? blockRow : blockLeaf
        Component { id: blockLeaf; BlockLeaf { b: block.b } }
        Component { id: blockRow; BlockRow { b: block.b } }
        Component {
            id: blockCard
            Rectangle {
                id: card
                readonly property var b: block.b
                objectName: b.key || ""
                width: parent ? parent.width : 0
                height: cardColumn.implicitHeight + 24
                radius: 12
                color: b.shaded ? screen.c.page : screen.c.card
                border.color: screen.c.border
                Column {
                    id: cardColumn
                    x: 14; y: 12; width: parent.width - 28
                    spacing: 6
                    Repeater {
                        model: card.b.lines || []
                        delegate: CardLine { required property var modelData; b: modelData }
                    }
                }
            }
        }
    }
    component TopSelector: ComboBox {
        id: sel
        property var entries: []
        property int current: 0
        signal picked(var value)
        model: entries
        textRole: "text"
        currentIndex: current
        implicitHeight: Math.max(40, (contentItem ? contentItem.implicitHeight : 0) + 16)
        contentItem: StyledText { leftPadding: 12; rightPadding: 28; verticalAlignment: Text.AlignVCenter
                                  role: "reportBody"; context: screen.ctx; text: sel.displayText; elide: Text.ElideRight }
        background: Rectangle { radius: 8; color: screen.c.card; border.color: sel.activeFocus ? screen.c.accent : screen.c.border }
        onActivated: (index) => { if (index !== current && entries[index]) sel.picked(entries[index].value) }
    }
    component Pair: Grid {
        id: pair
        property var pairView: ({})
        property int rowIndex: -1
        readonly property bool stacked: viewState.pairStacked(width, AppTypography.scale)
        width: parent ? parent.width : 0
        columns: stacked ? 1 : 2
        columnSpacing: 18
        rowSpacing: 18
        Repeater {
            model: pair.pairView.sides || []
            delegate: Column {
                id: sideDelegate
                required property var modelData
                required property int index
                width: pair.stacked ? pair.width : (pair.width - 18) / 2
                spacing: 2
                StyledText { role: "reportBody"; context: screen.ctx; width: parent.width; text: sideDelegate.modelData.title; wrapMode: Text.Wrap }
                StyledText { role: "chartMeta"; context: screen.ctx; width: parent.width; visible: text !== ""; text: sideDelegate.modelData.dates; wrapMode: Text.Wrap }
                PurchaseFigure { width: parent.width; figure: sideDelegate.modelData.figure; ctx: screen.ctx }
                VButton {
                    role: VButton.Secondary
                    look: outlineLook
                    objectName: sideDelegate.index === 0 ? (pair.pairView.currentKey || "") : (pair.pairView.comparisonKey || "")
                    visible: sideDelegate.index === 0 ? !!pair.pairView.canCurrent : !!pair.pairView.canComparison
                    text: "View bills"
                    onTapped: viewState.openComparison(pair.rowIndex, sideDelegate.index === 1)
                }
            }
        }
    }
    component Trend: Column {
        id: trendView
        property var view: ({})
        width: parent ? parent.width : 0
        spacing: 8
        QbNote { width: parent.width; visible: !!trendView.view.noRows; text: trendView.view.emptyNote || "" }
        Repeater {
            model: trendView.view.charts || []
            delegate: OnbChart {
                id: monthChart
                required property var modelData
                required property int index
                objectName: "purchase-month-chart"
                width: trendView.width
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
                onOpened: (tap) => viewState.openMonthRow(monthChart.modelData.points[tap.index].row)
            }
        }
        Repeater { model: trendView.view.notes || []; delegate: QbNote { required property string modelData; width: trendView.width; text: modelData } }
        Column {
            width: parent.width
            visible: !!trendView.view.selected
            readonly property var sel: trendView.view.selected || ({})
            spacing: 2
            StyledText { role: "chartMeta"; context: screen.ctx; width: parent.width; text: parent.sel.label || "" }
            PurchaseFigure { width: parent.width; figure: parent.sel.figure || ({}); ctx: screen.ctx }
            Line { role: "caption"; text: parent.sel.window || "" }
            VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-month-open"; visible: !!parent.sel.canOpen; text: "View this month’s purchases"
                      onTapped: viewState.openMonthRow(parent.sel.row) }
        }
    }

    Rectangle {
        id: bar
        width: parent.width
        height: viewState.tallBar(AppTypography.scale) ? 112 : 56
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        VButton {
            role: VButton.Secondary
            look: outlineLook
            id: backButton
            objectName: viewState.hasFrames || viewState.inDrill ? "purchase-back" : "backButton"
            x: 8; anchors.verticalCenter: parent.verticalCenter
            text: "‹ Back"; tip: "Back"
            Accessible.name: "Back"
            onTapped: if (!viewState.back()) Navigator.back()
        }
        StyledText {
            objectName: "purchase-title"
            anchors.left: backButton.right; anchors.leftMargin: 8
            anchors.right: actions.left; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; context: screen.ctx
            text: viewState.title
            wrapMode: viewState.wideTitle ? Text.Wrap : Text.NoWrap
            maximumLineCount: viewState.wideTitle ? 2 : 1
            elide: Text.ElideRight
        }
        Row {
            id: actions
            anchors.right: parent.right; anchors.rightMargin: 8; height: parent.height; spacing: 6
            VButton {
                role: VButton.Secondary
                look: outlineLook
                objectName: "purchase-info"
                anchors.verticalCenter: parent.verticalCenter
                text: "i"; active: viewState.hasAnswer
                tip: "About these purchases"
                Accessible.name: tip
                onTapped: viewState.openInfo()
            }
            VButton {
                role: VButton.Secondary
                look: outlineLook
                objectName: "purchase-export"
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                active: viewState.canExport
                tip: "Export exact purchases"
                Accessible.name: tip
                onTapped: viewState.exportAnswer()
                QbGlyph { anchors.centerIn: parent; width: 20; height: 20; kind: "share"; color: screen.c.accent; visible: !viewState.exporting }
                BusyIndicator { objectName: "purchase-export-ring"; anchors.centerIn: parent; width: 24; height: 24
                                visible: viewState.exporting; running: visible }
            }
        }
    }

    ListView {
        id: body
        objectName: "purchase-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        cacheBuffer: 800
        readonly property real inner: Math.min(screen.width, 760) - 32
        readonly property real side: (screen.width - inner) / 2
        model: viewState.rows
        // The list keeps to its top while the head above the rows grows (the answer landing), until the user
        // moves it.
        property bool pinnedTop: true
        onMovementStarted: pinnedTop = false
        onOriginYChanged: if (pinnedTop) contentY = originY
        onContentYChanged: viewState.setOffset(contentY - originY)
        onDragEnded: if (contentY - originY < -72) viewState.read()

        header: listHead.component
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: column.y + column.implicitHeight + 12
                    Column {
                        id: column
                        width: body.inner
                        x: body.side
                        y: 16
                        spacing: 12

                        StyledText { objectName: "purchase-company"; role: "reportName"; context: screen.ctx; width: parent.width
                                     text: viewState.companyName; wrapMode: Text.Wrap }
                        BoundLoader { objectName: "purchase-period"; width: parent.width; sourceComponent: viewState.compares ? comparePeriod : singlePeriod }
                        // The item landing's picker.
                        Column {
                            width: parent.width
                            visible: viewState.itemLanding
                            spacing: 6
                            Row {
                                width: parent.width
                                spacing: 8
                                Column {
                                    objectName: "purchase-select-item"
                                    width: parent.width - changeItem.width - (viewState.filtersInRow(AppTypography.scale) ? filtersInline.width + 16 : 8)
                                    StyledText { role: "reportBody"; context: screen.ctx; text: "Item" }
                                    StyledText { role: "reportTitle"; context: screen.ctx; width: parent.width; text: viewState.itemLabel; wrapMode: Text.Wrap }
                                    TapHandler { onTapped: viewState.choose("item") }
                                }
                                VButton { role: VButton.Secondary; look: outlineLook; id: changeItem; text: "▾"; tip: "Change item"; onTapped: viewState.choose("item") }
                                VButton { role: VButton.Secondary; look: outlineLook; id: filtersInline; objectName: visible ? "purchase-item-supplier-filters" : "purchase-item-filters-row"
                                          visible: viewState.filtersInRow(AppTypography.scale)
                                          text: "☰ Filters"; onTapped: viewState.toggleItemFilters() }
                            }
                            VButton { role: VButton.Secondary; look: outlineLook; objectName: visible ? "purchase-item-supplier-filters" : "purchase-item-filters-line"
                                      anchors.right: parent.right
                                      visible: !viewState.filtersInRow(AppTypography.scale)
                                      text: "☰ Filters"; onTapped: viewState.toggleItemFilters() }
                            Repeater { model: viewState.showItemFilters ? [] : viewState.itemFilterLines
                                       delegate: Line { required property string modelData; role: "caption"; text: modelData } }
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            visible: controlRepeater.count > 0 && (!viewState.itemLanding || viewState.showItemFilters)
                            Repeater {
                                id: controlRepeater
                                model: viewState.itemLanding && !viewState.showItemFilters ? null : viewState.controls
                                delegate: VButton {
                                    role: VButton.Secondary
                                    look: outlineLook
                                    required property var modelData
                                    objectName: modelData.key
                                    text: modelData.label + "  ▾"
                                    width: Math.min(implicitWidth, column.width)
                                    onTapped: viewState.choose(modelData.kind)
                                }
                            }
                        }
                        // The concentration's basis, count and selection, at its top level only.
                        Column {
                            id: topBox
                            readonly property var t: viewState.topControls
                            readonly property bool stacked: 16 * AppTypography.scale > 24
                            width: parent.width
                            visible: (t.basis || []).length > 0
                            spacing: 8
                            Flow {
                                width: parent.width
                                spacing: 8
                                Column {
                                    width: topBox.stacked ? parent.width : (parent.width - 8) * 2 / 3
                                    Line { role: "caption"; text: "Purchase basis" }
                                    TopSelector { objectName: "purchase-top-basis"; width: parent.width; entries: topBox.t.basis || []; current: topBox.t.basisIndex || 0
                                                  onPicked: (value) => viewState.changeTop(undefined, value) }
                                }
                                Column {
                                    width: topBox.stacked ? parent.width : (parent.width - 8) / 3
                                    Line { role: "caption"; text: "Suppliers" }
                                    TopSelector { objectName: "purchase-top-count"; width: parent.width; entries: topBox.t.counts || []; current: topBox.t.countIndex || 0
                                                  onPicked: (value) => viewState.changeTop(value, "") }
                                }
                            }
                            VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-top-selection"; width: parent.width; text: (topBox.t.selection || "") + "  ▾"
                                      active: !!topBox.t.selectionEnabled; onTapped: viewState.answerTap("selection", -1) }
                        }
                        QbNote { objectName: "purchase-voucher-error"; width: parent.width; visible: viewState.voucherError !== ""; text: viewState.voucherError }
                        QbNote { objectName: "purchase-export-error"; width: parent.width; visible: viewState.exportError !== ""; text: viewState.exportError }

                        Card {
                            id: readBox
                            objectName: "purchase-read-state"
                            visible: !!viewState.readCard.shown
                            readonly property var rs: viewState.readCard
                            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; visible: readBox.rs.mode === PurchaseRead.Loading; running: visible }
                            Line { role: "reportSection"; text: readBox.rs.mode === PurchaseRead.Loading ? "" : (readBox.rs.title || "") }
                            Line { objectName: "purchase-state"; text: readBox.rs.message || "" }
                            Line { role: "caption"; text: readBox.rs.mode === PurchaseRead.Message ? (readBox.rs.basis || "") : "" }
                            VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-retry"; visible: readBox.rs.mode === PurchaseRead.Failed; text: "Retry"; onTapped: viewState.retry() }
                        }

                        // The summary of the overview: the sales summary card in its plain design, every part given.
                        FinalSalesSummary {
                            id: sumCard
                            objectName: "purchase-summary"
                            width: parent.width
                            visible: viewState.mainBlock === PurchaseQuestionScreenState.Summary
                            readonly property var s: viewState.summary
                            // Every part is the page's own: the card takes only the basis, the caveats and its open breakup.
                            source: ({ hasSummary: true, breakupOpen: true, netExactLine: sumCard.s.basis || "", netCompact: "",
                                       netOpens: false, summaryCaveats: sumCard.s.caveats || [], comparisonLines: [], months: null,
                                       monthLines: [], monthPill: "", tiles: null, breakup: null, plainBreakup: null,
                                       summaryInformation: [] })
                            pencil: false
                            showComparison: false
                            showBreakup: true
                            breakupAlwaysOpen: true
                            title: sumCard.s.heading || ""
                            breakupTitle: "Purchase ledger breakup"
                            basisKey: "purchase-basis"
                            breakupKey: "purchase-breakup-heading"
                            cardColor: screen.c.card
                            borderColor: screen.c.border
                            inkColor: screen.c.ink
                            mutedColor: screen.c.muted
                            heroLabel: Component {
                                StyledText { role: "reportSection"; context: screen.ctx; text: sumCard.s.heading || ""; wrapMode: Text.Wrap }
                            }
                            information: Component {
                                VButton { role: VButton.Secondary; look: outlineLook; text: "i"; tip: "About these purchases"; onTapped: viewState.openInfo() }
                            }
                            heroValue: Component {
                                PurchaseFigure {
                                    objectName: "purchase-hero"
                                    figure: sumCard.s.figure || ({}); ctx: screen.ctx
                                    heroPixel: viewState.heroSize(screen.width)
                                    TapHandler { enabled: !!sumCard.s.heroOpens; onTapped: viewState.openHero() }
                                }
                            }
                            chart: Component {
                                Column {
                                    spacing: 8
                                    QbNote { width: parent.width; visible: (sumCard.s.trendNote || "") !== ""; text: sumCard.s.trendNote || "" }
                                    Trend { visible: !!sumCard.s.showTrend; view: viewState.mainBlock === PurchaseQuestionScreenState.Summary ? viewState.trendView : ({}) }
                                }
                            }
                            breakup: Component {
                                Column {
                                    spacing: 4
                                    Repeater {
                                        model: viewState.mainBlock === PurchaseQuestionScreenState.Summary ? screen.breakupInfo.lines : []
                                        delegate: SalesAmountLine {
                                            id: ledgerLine
                                            required property var modelData
                                            key: modelData.key
                                            label: modelData.label
                                            amount: modelData.amount
                                            tooltip: modelData.exact
                                            linkLabel: true
                                            tappable: modelData.tappable
                                            stacked: viewState.amountLineStacked(width, AppTypography.scale)
                                            inkColor: screen.c.ink
                                            accentColor: screen.c.accent
                                            under: Component {
                                                QbExactAmount { wrap: true; align: Text.AlignRight; text: ledgerLine.modelData.exact
                                                                style: AppTypography.metric(screen.ctx) }
                                            }
                                            onTapped: viewState.openBreakup(ledgerLine.modelData.index)
                                        }
                                    }
                                    QbNote { width: parent.width; visible: (screen.breakupInfo.empty || "") !== ""; text: screen.breakupInfo.empty || "" }
                                    VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-breakup"; visible: (screen.breakupInfo.toggle || "") !== ""
                                              text: screen.breakupInfo.toggle || ""; onTapped: viewState.toggleBreakup() }
                                    VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-more"; visible: !!screen.breakupInfo.footer; active: !viewState.loadingMore
                                              text: "Show more Purchase ledgers"; onTapped: viewState.more() }
                                }
                            }
                        }

                        // The hero of every other question.
                        Card {
                            id: heroCard
                            objectName: "purchase-hero-card"
                            visible: viewState.mainBlock === PurchaseQuestionScreenState.Hero
                            readonly property var h: viewState.hero
                            Item {
                                width: parent.width; height: Math.max(heroTitle.implicitHeight, heroInfo.height)
                                StyledText { id: heroTitle; width: parent.width - (heroInfo.visible ? heroInfo.width + 8 : 0)
                                             role: heroCard.h.evidenceMode ? "reportKicker" : "reportTitle"; context: screen.ctx
                                             text: heroCard.h.heading || ""; wrapMode: Text.Wrap }
                                VButton { role: VButton.Secondary; look: outlineLook; id: heroInfo; visible: !!heroCard.h.evidenceMode; anchors.right: parent.right; text: "i"
                                          tip: "About these purchases"; onTapped: viewState.openInfo() }
                            }
                            Line { role: "caption"; text: (heroCard.h.period || "") !== "" ? "Purchase evidence period" : "" }
                            Line { objectName: "purchase-effective-period"; text: heroCard.h.period || "" }
                            Line { text: heroCard.h.evidenceMode ? "" : (heroCard.h.heroLabel || ""); tint: heroCard.h.heroLabelColor || undefined
                                   TapHandler { enabled: !!heroCard.h.heroOpens; onTapped: viewState.openHero() } }
                            PurchaseFigure {
                                objectName: "purchase-hero"
                                width: parent.width; figure: heroCard.h.figure || ({}); ctx: screen.ctx
                                heroPixel: viewState.heroSize(screen.width)
                                TapHandler { enabled: !!heroCard.h.heroOpens; onTapped: viewState.openHero() }
                            }
                            Repeater { model: heroCard.h.warnings || []; delegate: Line { required property string modelData; role: "caption"; text: modelData } }
                            Line { objectName: "purchase-basis"; text: heroCard.h.basis || "" }
                            Line { text: heroCard.h.note || "" }
                            QbNote { width: parent.width; visible: (heroCard.h.unresolvedNote || "") !== ""; text: heroCard.h.unresolvedNote || "" }
                            Repeater { model: heroCard.h.counts || []; delegate: Line { required property string modelData; role: "caption"; text: modelData } }
                            Repeater { model: heroCard.h.caveats || []; delegate: QbNote { required property string modelData; width: parent.width; text: modelData } }
                            Pair { visible: !!heroCard.h.pair; pairView: heroCard.h.pair || ({}) }
                            Rectangle { width: parent.width; height: 1; color: screen.c.border; visible: (heroCard.h.metrics || []).length > 0 }
                            Repeater {
                                model: heroCard.h.metrics || []
                                delegate: Column {
                                    id: metricDelegate
                                    required property var modelData
                                    width: parent.width
                                    topPadding: 12
                                    Line { role: "caption"; text: metricDelegate.modelData.label; tint: metricDelegate.modelData.labelColor }
                                    PurchaseFigure { width: parent.width; figure: metricDelegate.modelData.figure; ctx: screen.ctx }
                                    Line { role: "caption"; text: metricDelegate.modelData.note }
                                    TapHandler { enabled: metricDelegate.modelData.opens; onTapped: viewState.openMetric(metricDelegate.modelData.index) }
                                }
                            }
                        }

                        // The hero of an answer that draws its own.
                        Repeater {
                            model: viewState.answerHead
                            delegate: Block { required property var row; b: row }
                        }

                        // The accounting evidence.
                        Repeater {
                            model: viewState.evidenceCards
                            delegate: Card {
                                id: evCard
                                required property var modelData
                                objectName: modelData.key
                                StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: evCard.modelData.title; wrapMode: Text.Wrap }
                                Line { role: "caption"; text: evCard.modelData.period }
                                Line { text: evCard.modelData.reason }
                                Repeater {
                                    model: evCard.modelData.lines
                                    delegate: Column {
                                        id: lineDelegate
                                        required property var modelData
                                        objectName: modelData.key
                                        width: parent.width
                                        Line { role: "caption"; text: lineDelegate.modelData.label; tint: lineDelegate.modelData.opens ? screen.c.accent : screen.c.muted }
                                        PurchaseFigure { width: parent.width; figure: lineDelegate.modelData.figure; ctx: screen.ctx }
                                        TapHandler { enabled: lineDelegate.modelData.opens; onTapped: viewState.openEvidence(evCard.modelData.index, lineDelegate.modelData.index) }
                                    }
                                }
                                Line { text: evCard.modelData.info }
                            }
                        }

                        TextField {
                            id: searchField
                            objectName: "purchase-search"
                            width: parent.width
                            visible: viewState.showSearch
                            placeholderText: "⌕ " + viewState.searchLabel
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            color: screen.c.ink
                            placeholderTextColor: screen.c.muted
                            // The page\'s body text at the text scale, not the platform\'s small default.
                            font: AppTypography.reportBody(screen.ctx).font
                            background: Rectangle { radius: 8; color: screen.c.card; border.color: searchField.activeFocus ? screen.c.accent : screen.c.border }
                            text: viewState.searchText
                            onTextEdited: viewState.searchChanged(text)
                        }

                        // The body of an answer that draws its own.
                        Repeater {
                            model: viewState.answerBody
                            delegate: Block { required property var row; b: row }
                        }

                        Trend { visible: viewState.listTrend; view: viewState.listTrend ? viewState.trendView : ({}) }

                        // The list's head.
                        Column {
                            width: parent.width
                            visible: viewState.showList
                            spacing: 4
                            Item {
                                width: parent.width
                                height: Math.max(listTitle.implicitHeight, listCount.implicitHeight)
                                StyledText { id: listTitle; width: parent.width - listCount.implicitWidth - 12; role: "reportSection"; context: screen.ctx
                                             text: screen.listInfo.billList ? "" : (screen.listInfo.title || ""); wrapMode: Text.Wrap }
                                StyledText { id: listCount; objectName: "purchase-row-count"; anchors.right: parent.right
                                             role: screen.listInfo.billList ? "caption" : "reportBody"; context: screen.ctx; text: screen.listInfo.countLine || "" }
                            }
                            QbNote { width: parent.width; visible: screen.listInfo.rowCount === 0; text: screen.listInfo.empty || "" }
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: rowItem
            required property string rowKey
            required property var view
            objectName: view.rowKey
            width: body.width
            height: rowColumn.implicitHeight + 12
            Rectangle { x: body.side; width: body.inner; height: parent.height; color: screen.c.card; border.color: screen.c.border }
            Column {
                id: rowColumn
                x: body.side + 14; y: 6
                width: body.inner - 28
                spacing: 4
                // The head line: rank and name, or in the compact form the compact figure beside it.
                Item {
                    width: parent.width
                    height: Math.max(rowName.implicitHeight, compactFig.visible && !compactUnder ? compactFig.implicitHeight : 0)
                    readonly property bool compactUnder: AppTypography.scale > 1.3
                    property alias compactFig: compactFig
                    StyledText {
                        id: rowName
                        objectName: rowItem.view.nameKey || ""
                        width: parent.width - (compactFig.visible && !parent.compactUnder ? compactFig.width + 12 : 0)
                        role: "reportName"; context: screen.ctx
                        color: rowItem.view.layout === "bill" ? screen.c.ink : (rowItem.view.nameColor || (rowItem.view.tappable ? screen.c.accent : screen.c.ink))
                        text: ((rowItem.view.rank || "") !== "" ? rowItem.view.rank + "  " : "") + (rowItem.view.name || "")
                              + (rowItem.view.layout === "compact" && rowItem.view.tappable ? "  ›" : "")
                        wrapMode: Text.Wrap
                    }
                    PurchaseFigure {
                        id: compactFig
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width / 2)
                        visible: rowItem.view.layout === "compact" && !parent.compactUnder
                        figure: rowItem.view.figure || ({}); ctx: screen.ctx; align: Text.AlignRight
                    }
                }
                PurchaseFigure { width: parent.width; visible: rowItem.view.layout === "compact" && AppTypography.scale > 1.3
                                 figure: rowItem.view.figure || ({}); ctx: screen.ctx }
                Line { role: "caption"; text: rowItem.view.layout === "bill" ? (rowItem.view.billLine || "") + "\n" + (rowItem.view.date || "") : "" }
                Line { text: rowItem.view.layout === "card" ? (rowItem.view.date || "") : "" }
                Line { role: rowItem.view.layout === "compact" ? "chartMeta" : "reportBody"; text: rowItem.view.second || "" }
                Line { text: rowItem.view.gstin || "" }
                Line { text: rowItem.view.carries || "" }
                Line { text: rowItem.view.selectedLedger || "" }
                PurchaseFigure { width: parent.width; align: Text.AlignRight
                                 visible: rowItem.view.layout !== "compact" && !!rowItem.view.figure
                                 figure: rowItem.view.figure || ({}); ctx: screen.ctx }
                Line { text: rowItem.view.wholeVoucher ? rowItem.view.wholeVoucher.label : "" }
                PurchaseFigure { width: parent.width; align: Text.AlignRight; visible: !!rowItem.view.wholeVoucher
                                 figure: rowItem.view.wholeVoucher ? rowItem.view.wholeVoucher.figure : ({}); ctx: screen.ctx }
                Line { text: rowItem.view.note || "" }
                Pair { visible: !!rowItem.view.comparison; pairView: rowItem.view.pair || ({}); rowIndex: rowItem.view.index }
                Rectangle { width: parent.width; height: 1; color: screen.c.border; visible: !!rowItem.view.comparison }
                Line { text: rowItem.view.comparison ? "Change in purchases" : "" }
                PurchaseFigure { width: parent.width; visible: !!rowItem.view.comparison; figure: rowItem.view.change || ({}); ctx: screen.ctx }
                Item {
                    width: parent.width; height: 18
                    visible: !!rowItem.view.changeBar
                    readonly property var cb: rowItem.view.changeBar || ({})
                    Rectangle { x: (parent.cb.zeroX || 0) * parent.width; width: 1; height: parent.height; color: parent.cb.lineColor || "transparent" }
                    Rectangle { objectName: parent.cb.key || ""; x: (parent.cb.left || 0) * parent.width; y: 6
                                width: (parent.cb.width || 0) * parent.width; height: 6; color: parent.cb.color || "transparent" }
                }
                Rectangle {
                    width: parent.width; height: rowItem.view.layout === "compact" ? 4 : 6; radius: 4
                    visible: (rowItem.view.bar === undefined ? -1 : rowItem.view.bar) >= 0
                    color: rowItem.view.trackColor || "transparent"
                    Rectangle { objectName: rowItem.view.barKey || ""; width: Math.max(0, rowItem.view.bar || 0) * parent.width
                                height: parent.height; radius: 4; color: rowItem.view.barColor || "transparent" }
                }
            }
            MouseArea { anchors.fill: parent; z: -1; enabled: !!rowItem.view.tappable; onClicked: viewState.openRow(rowItem.view.index) }
        }

        footer: listFoot.component
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: footColumn.implicitHeight + 40
                    Column {
                        id: footColumn
                        x: body.side; y: 8
                        width: body.inner
                        spacing: 8
                        visible: viewState.showList
                        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; visible: viewState.loadingMore; running: visible }
                        VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-more"; visible: !viewState.loadingMore && !!screen.footInfo.hasMore
                                  text: "Load more"; onTapped: viewState.more() }
                        QbNote { objectName: "purchase-paging-error"; width: parent.width; visible: viewState.pagingError !== ""; text: viewState.pagingError }
                        Card {
                            visible: !!screen.listInfo.shownTotal
                            objectName: "purchase-shown-total"
                            Line { text: screen.listInfo.shownTotal ? screen.listInfo.shownTotal.label : "" }
                            Line { role: "caption"; text: screen.listInfo.shownTotal ? screen.listInfo.shownTotal.detail : "" }
                            PurchaseFigure { width: parent.width; align: Text.AlignRight; ctx: screen.ctx
                                             figure: screen.listInfo.shownTotal ? screen.listInfo.shownTotal.figure : ({}) }
                        }
                        Card {
                            objectName: screen.footInfo.fullTotal ? "purchase-full-total" : "purchase-total"
                            color: screen.footInfo.fullTotal ? screen.c.page : screen.c.card
                            Line { text: screen.footInfo.fullTotal ? screen.footInfo.fullTotal.label : (screen.footInfo.totalLabel || "") }
                            Line { role: "caption"; text: screen.footInfo.fullTotal ? screen.footInfo.fullTotal.detail : "" }
                            PurchaseFigure { width: parent.width; ctx: screen.ctx
                                             figure: screen.footInfo.fullTotal ? screen.footInfo.fullTotal.figure : (screen.footInfo.total || ({})) }
                        }
                        Repeater {
                            model: viewState.sections
                            delegate: Card {
                                id: sectionCard
                                required property var modelData
                                StyledText { role: "reportSection"; context: screen.ctx; width: parent.width; text: sectionCard.modelData.list.title || ""; wrapMode: Text.Wrap }
                                Line { text: sectionCard.modelData.list.countLine || "" }
                                QbNote { width: parent.width; visible: (sectionCard.modelData.rows || []).length === 0; text: sectionCard.modelData.list.empty || "" }
                                Repeater {
                                    model: sectionCard.modelData.rows
                                    delegate: Column {
                                        id: rowDelegate
                                        required property var modelData
                                        objectName: modelData.rowKey
                                        width: parent.width
                                        Line { role: "reportName"; text: rowDelegate.modelData.name; color: rowDelegate.modelData.tappable ? screen.c.accent : screen.c.ink }
                                        Line { text: rowDelegate.modelData.second || "" }
                                        PurchaseFigure { width: parent.width; figure: rowDelegate.modelData.figure || ({}); ctx: screen.ctx }
                                        TapHandler { enabled: rowDelegate.modelData.tappable; onTapped: viewState.openSectionRow(sectionCard.modelData.index, rowDelegate.modelData.index) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: singlePeriod
        FinalDateControl {
            selection: viewState.period
            showShortcuts: true
            tones: screen.c
            ctx: screen.ctx
            onPeriodChosen: (period) => viewState.dateChanged(period, false)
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
            onMainChosen: (period) => viewState.dateChanged(period, false)
            onComparisonChosen: (period) => viewState.dateChanged(period, true)
            Component.onCompleted: viewState.attachPeriodControl(controlState)
        }
    }

    BottomSheet {
        id: choiceSheet
        objectName: "purchase-choice-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        maxHeightRatio: 0.85
        onClosed: viewState.pickChoice(-2)
        contentItem: ChoiceSheetBody {}
    }

    BottomSheet {
        id: infoSheet
        objectName: "purchase-info-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        maxHeightRatio: 1
        contentItem: InfoSheetBody {}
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
                objectName: "purchase-info-header"
                title: StyledText { objectName: "purchase-info-title"; role: "reportTitle"; context: screen.ctx
                                    text: "About these purchases"; wrapMode: Text.Wrap }
            }
            Item { width: 1; height: 10 }
            Line { text: infoSheet.visible ? viewState.infoBasis : "" }
            Repeater {
                model: infoSheet.visible ? viewState.infoComponents : null
                delegate: Column {
                    id: infoComponentDelegate
                    required property var modelData
                    objectName: modelData.viewKey
                    width: infoColumn.width
                    Line { role: "caption"; text: infoComponentDelegate.modelData.label; tint: infoComponentDelegate.modelData.labelColor }
                    PurchaseFigure { width: parent.width; figure: infoComponentDelegate.modelData.figure; ctx: screen.ctx }
                    TapHandler {
                        enabled: infoComponentDelegate.modelData.opens
                        onTapped: {
                            const from = infoComponentDelegate.modelData.from, index = infoComponentDelegate.modelData.index
                            infoSheet.close()
                            Later.call(() => viewState.openComponent(from, index))
                        }
                    }
                }
            }
            Repeater { model: infoSheet.visible ? viewState.infoLines : []
                       delegate: Line { required property string modelData; role: "caption"; text: modelData; tint: screen.c.support } }
            Repeater { model: infoSheet.visible ? viewState.infoCaveats : []
                       delegate: QbNote { required property string modelData; width: infoColumn.width; text: modelData } }
            VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-info-close"; text: "Close"; onTapped: infoSheet.close() }
        }
    }

    component ChoiceSheetBody: Item {
        implicitHeight: Math.min(screen.height * 0.85, choiceColumn.implicitHeight + 32)
        // Each time the sheet opens its search starts empty.
        Connections { target: choiceSheet; function onAboutToShow() { choiceSearch.text = "" } }
        Column {
            id: choiceColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            Column {
                id: choiceHead
                width: choiceColumn.width
                spacing: 8
                StyledText { role: "reportTitle"; context: screen.ctx; width: parent.width; text: viewState.choiceTitle; wrapMode: Text.Wrap }
                TextField {
                    id: choiceSearch
                    objectName: "purchase-choice-search"
                    width: parent.width
                    placeholderText: "⌕ " + viewState.choiceSearchLabel
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    color: screen.c.ink
                    placeholderTextColor: screen.c.muted
                    // The page\'s body text at the text scale, not the platform\'s small default.
                    font: AppTypography.reportBody(screen.ctx).font
                    background: Rectangle { radius: 8; color: screen.c.card; border.color: screen.c.border }
                    onTextChanged: viewState.setChoiceQuery(text)
                }
                StyledText {
                    objectName: "purchase-choice-first"
                    width: parent.width; role: "reportName"; context: screen.ctx; color: screen.c.accent
                    text: viewState.choiceFirstTile; topPadding: 8; bottomPadding: 8
                    TapHandler { onTapped: { viewState.pickChoice(-1); choiceSheet.close() } }
                }
                StyledText { objectName: "purchase-choice-empty"; width: parent.width; role: "reportBody"; context: screen.ctx
                             visible: viewState.choicesEmpty; text: viewState.choiceEmpty; wrapMode: Text.Wrap }
            }
            ListView {
                id: choiceList
                objectName: "purchase-choice-list"
                width: choiceColumn.width
                height: Math.max(0, Math.min(contentHeight, screen.height * 0.85 - choiceHead.implicitHeight - choiceCancel.height - 64))
                clip: true
                visible: !viewState.choicesEmpty
                model: viewState.choiceEntries
                delegate: StyledText {
                    id: choiceRow
                    required property var modelData
                    objectName: modelData.key
                    width: choiceList.width; role: "reportName"; context: screen.ctx; color: screen.c.accent
                    text: modelData.text; topPadding: 8; bottomPadding: 8; wrapMode: Text.Wrap
                    TapHandler { onTapped: { viewState.pickChoice(choiceRow.modelData.index); choiceSheet.close() } }
                }
            }
            VButton { role: VButton.Secondary; look: outlineLook; id: choiceCancel; objectName: "purchase-choice-cancel"; text: "Cancel"; onTapped: choiceSheet.close() }
        }
    }
}
