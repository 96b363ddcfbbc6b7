pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Stories
import Velmora.Final.Receivables
import Velmora.Final.Shared

// The debtors ageing screen: who owes the company and how old it is, by band, by debtor and by bill. The
// state reads and checks each level and builds its lines; this view lays them out and hands taps back.
Rectangle {
    id: screen
    objectName: "receivablesAgeingScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string customer
    property string customerName
    property string initialBand
    property string band
    property bool showColumns
    property bool showRows
    property bool debtorsOnly
    property bool debtorRows
    property string method
    property string clock
    property bool fromDashboard
    property bool needsToday
    property bool endFromServer
    property bool deferLoad
    property int reloadToken
    property var netReceivable
    property bool popAtInitialBand
    property string backLabel
    property var rpc
    property var call
    property var api
    property bool periodApi
    property var ageingEdges
    property var dateApi
    property bool embedded
    // Inside a host's list (the receivables home's pencil card, or the plain card): no bar, a card as tall as
    // its lines.
    readonly property bool card: viewState.design !== AgeingState.FullPage
    readonly property real bodyWidth: card ? screen.width - 32 : Math.min(screen.width, 760) - 32
    readonly property real bodyX: card ? 16 : (screen.width - bodyWidth) / 2
    color: card ? "transparent" : AppColors.page
    implicitHeight: card ? cardFrame.height : 0

    // The navigator's back (the bar, Escape, Alt+Left): a band opened in place closes first.
    function takeBack() { return viewState.takeBack() }

    AgeingState { id: viewState; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd, toDate: toDate || toYmd,
            ledgerGuid: ledgerGuid, customer: customer || customerName, initialBand: initialBand || band,
            showColumns: showColumns || debtorsOnly, showRows: showRows || debtorRows, method: method, clock: clock,
            fromDashboard: fromDashboard, embedded: embedded, needsToday: needsToday || endFromServer, deferLoad: deferLoad,
            reloadToken: reloadToken, netReceivable: netReceivable, popAtInitialBand: popAtInitialBand, backLabel: backLabel,
            rpc: rpc, call: call, api: api, ageingEdges: ageingEdges, dateApi: dateApi }
    }
    // A host that sets new inputs on the page (a reload epoch, the wait lifted, another date) is heard once per
    // change of them together.
    property bool _opened: false
    // The column table's band strip: one horizontal position for every row; moves asked by the state animate.
    property real bandOffset: 0
    onBandOffsetChanged: viewState.setBandScroll(bandOffset)
    NumberAnimation { id: bandMove; target: screen; property: "bandOffset"; duration: 180; easing.type: Easing.OutCubic }
    Connections {
        target: viewState
        function onScrollRequested(offset, animated) {
            bandMove.stop()
            if (animated && !OnbMotion.animationsOff) { bandMove.to = offset; bandMove.start() }
            else Later.call(function() { screen.bandOffset = offset })
        }
    }
    function _inputsChanged() { if (_opened) Later.call(_updateInputs) }
    function _updateInputs() { viewState.update(inputs()) }
    onCompanyGuidChanged: _inputsChanged()
    onFromDateChanged: _inputsChanged()
    onToDateChanged: _inputsChanged()
    onLedgerGuidChanged: _inputsChanged()
    onNeedsTodayChanged: _inputsChanged()
    onDeferLoadChanged: _inputsChanged()
    onReloadTokenChanged: _inputsChanged()
    onNetReceivableChanged: _inputsChanged()
    Component.onCompleted: { tableWidthShown(); viewState.open(inputs()); _opened = true }
    // The table's width is known before the table shows, so its lines can be made ahead at that width.
    function tableWidthShown() { if (!card && bodyWidth > 0) viewState.setTableWidth(bodyWidth) }
    onBodyWidthChanged: tableWidthShown()
    VToolTip { id: cellTip; objectName: "ageing-cell-tip"; delay: 500 }
    function showCellTip(cell, text) { cellTip.parent = cell; cellTip.text = text; cellTip.visible = true }
    function hideCellTip(cell) { if (cellTip.parent === cell) cellTip.visible = false }
    Component.onDestruction: viewState.setShown(false)

    Rectangle {
        id: bar
        visible: !screen.card
        z: 2
        width: screen.width
        // As tall as the title wraps at the screen's width less the two buttons' room.
        height: screen.card ? 0 : Math.max(64, titleText.implicitHeight + 24)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            visible: viewState.bandBack || Navigator.depth > 1
            x: 8
            width: visible ? 44 : 0
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            property real radius: 10
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea {
                id: backTap
                Accessible.name: viewState.backLabel
                onTapped: if (!viewState.takeBack()) Navigator.back()
                HoverHandler { id: backHover }
            }
            VToolTip { text: viewState.backLabel; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            objectName: "ageing-title"
            x: back.x + back.width + 8
            width: Math.max(0, screen.width - 136)
            lineHeight: 1.4
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: viewState.title
        }
        Item {
            id: info
            objectName: "ageing-info"
            visible: viewState.infoShown
            x: parent.width - width - 8
            width: 44
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            property real radius: 22
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
            VTapArea { Accessible.name: "About ageing"; onTapped: viewState.showInfo() }
        }
    }

    BusyIndicator {
        objectName: "ageing-loading"
        visible: !screen.card && viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
        running: visible
        anchors.centerIn: parent
    }

    RetryPrompt {
        objectName: "ageing-failed"
        visible: !screen.card && viewState.status === ScreenState.Failed
        x: screen.bodyX
        width: screen.bodyWidth
        y: bar.height + 48
        text: viewState.errorText
        actionName: "ageing-try-again"
        onRetried: viewState.retry()
    }

    ListView {
        id: list
        objectName: "ageing-list"
        visible: !screen.card && viewState.status === ScreenState.Loaded
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: screen.card ? null : viewState.items
        readonly property string selectionKey: viewState.listKey
        onSelectionKeyChanged: positionViewAtBeginning()
        ViewPart {
            id: listHead
            sourceComponent: Component { Item { width: 1; height: 16 } }
        }
        header: listHead.component
        ViewPart {
            id: listFoot
            sourceComponent: Component { Item { width: 1; height: 24 } }
        }
        footer: listFoot.component
        delegate: lineView
    }

    // The card inside a host's list: "Ageing bands" with the info button, then the reading, the failure or the
    // lines.
    Rectangle {
        id: cardFrame
        objectName: "ageing-card"
        visible: screen.card
        width: screen.width
        height: visible ? cardColumn.implicitHeight + 24 : 0
        radius: 14
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column {
            id: cardColumn
            y: 12
            width: parent.width
            spacing: 8
            Item {
                x: 16
                width: parent.width - 32
                height: 44
                StyledText {
                    objectName: "ageing-card-title"
                    anchors.verticalCenter: parent.verticalCenter
                    role: "reportTitle"
                    text: "Ageing bands"
                }
                Item {
                    objectName: "ageing-card-info"
                    visible: viewState.infoShown
                    anchors.right: parent.right
                    width: 44; height: 44
                    property real radius: 22
                    StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
                    VTapArea { Accessible.name: "About ageing"; onTapped: viewState.showInfo() }
                    HoverHandler { id: cardInfoHover }
                    VToolTip { text: "About ageing"; visible: cardInfoHover.hovered; delay: 500 }
                }
            }
            Row {
                objectName: "ageing-card-loading"
                visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
                x: 16
                spacing: 8
                BusyIndicator { width: 20; height: 20; running: parent.visible }
                StyledText { anchors.verticalCenter: parent.verticalCenter; role: "reportBody"; text: "Calculating ageing for all customers…" }
            }
            RetryPrompt {
                objectName: "ageing-card-failed"
                visible: viewState.status === ScreenState.Failed
                x: 16
                width: parent.width - 32
                text: viewState.errorText
                actionName: "ageing-try-again"
                onRetried: viewState.retry()
            }
            ListView {
                objectName: "ageing-card-list"
                visible: viewState.status === ScreenState.Loaded
                width: parent.width
                height: visible ? contentHeight : 0
                interactive: false
                model: screen.card ? viewState.items : null
                delegate: lineView
            }
        }
    }

    Component {
        id: lineView
        Item {
            id: line
            required property int index
            required property string viewKey
            required property int kind
            required property string title
            required property string subtitle
            required property string value
            required property string detail
            required property real fraction
            required property bool accent
            required property bool tappable
            required property bool strong
            required property string target
            required property string journey
            required property string party
            required property string asOn
            required property string amount
            required property var cells
            required property var links
            required property string colour
            required property real amountsTop
            required property real rowHeight
            readonly property bool isBand: kind === AgeingState.Band
            readonly property bool isRow: kind === AgeingState.Band || kind === AgeingState.Debtor || kind === AgeingState.Bill
                                          || kind === AgeingState.Section
            objectName: viewKey
            x: screen.bodyX
            width: screen.bodyWidth
            height: content.implicitHeight + (isRow ? 20 : 8)
            property real radius: 8

            Rectangle {
                visible: line.isRow
                anchors.fill: parent
                color: AppColors.card
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
            }

            // Under the lines, so a link among them (the due-date journey) takes its own taps.
            VTapArea {
                enabled: line.tappable
                visible: line.tappable
                Accessible.name: line.title
                onTapped: viewState.tap(line.index)
            }

            Column {
                id: content
                x: line.isRow ? 14 : 0
                y: line.isRow ? 10 : 4
                width: line.width - 2 * x
                spacing: 4

                // the view chips
                BoundLoader {
                    active: line.kind === AgeingState.Chips
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: [{ key: "bands", label: "Ageing bands" }, { key: "debtors", label: "Column-wise" },
                                        { key: "rows", label: "Row-wise" }]
                                delegate: Rectangle {
                                    id: rectangleDelegate
                                    required property var modelData
                                    required property int index
                                    objectName: "ageing-view-" + modelData.key
                                    readonly property bool chosen: viewState.view === index
                                    width: chipText.implicitWidth + 24
                                    height: Math.max(36, chipText.implicitHeight + 12)
                                    radius: height / 2
                                    color: chosen ? AppColors.selectedFill : AppColors.card
                                    border.width: 1
                                    border.color: AppColors.border
                                    StyledText {
                                        id: chipText
                                        anchors.centerIn: parent
                                        role: "chip"
                                        selected: parent.chosen
                                        text: rectangleDelegate.modelData.label
                                    }
                                    VTapArea { Accessible.name: rectangleDelegate.modelData.label; onTapped: viewState.chooseView(rectangleDelegate.index) }
                                }
                            }
                        }
                    }
                }

                // the debtor tables' name filter
                BoundLoader {
                    active: line.kind === AgeingState.Search
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        TextField {
                            id: searchField
                            objectName: line.viewKey + "-field"
                            width: parent.width
                            height: visible ? Math.max(44, contentHeight + 20) : 0
                            leftPadding: 36
                            rightPadding: clear.visible ? clear.width + 8 : 12
                            text: line.value
                            placeholderText: line.title
                            placeholderTextColor: AppColors.muted
                            color: AppColors.ink
                            background: Rectangle {
                                radius: 12
                                color: AppColors.card
                                border.width: parent.activeFocus ? 2 : 1
                                border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                            }
                            font.pixelSize: 14 * AppTypography.scale
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            onTextEdited: viewState.debtorSearch = text
                            Accessible.name: line.title
                            StyledText { x: 12; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: "⌕" }
                            VButton {
                                look: FinalLooks.fieldClear
                                id: clear
                                objectName: line.viewKey + "-clear"
                                visible: searchField.text !== ""
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: "×"
                                accessibleName: "Clear debtor search"
                                onTapped: viewState.debtorSearch = ""
                                tip: "Clear debtor search"
                            }
                        }
                    }
                }

                // the column table's unit switch
                BoundLoader {
                    active: line.kind === AgeingState.Units
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Row {
                            spacing: 8
                            Repeater {
                                model: [{ key: "ageing-columns-lakh", label: line.title, full: false },
                                        { key: "ageing-columns-full", label: line.subtitle, full: true }]
                                delegate: Rectangle {
                                    id: rectangleDelegate2
                                    required property var modelData
                                    objectName: modelData.key
                                    readonly property bool chosen: viewState.fullRupees === modelData.full
                                    width: unitText.implicitWidth + 24
                                    height: Math.max(44, unitText.implicitHeight + 12)
                                    radius: 8
                                    color: chosen ? AppColors.card : AppColors.track
                                    border.width: chosen ? 1 : 0
                                    border.color: AppColors.border
                                    StyledText { id: unitText; anchors.centerIn: parent; role: "chip"; selected: parent.chosen; text: rectangleDelegate2.modelData.label }
                                    VTapArea { Accessible.name: rectangleDelegate2.modelData.label; onTapped: viewState.changeMoney(rectangleDelegate2.modelData.full) }
                                }
                            }
                        }
                    }
                }

                // the bands in view, with the two shifts
                BoundLoader {
                    active: line.kind === AgeingState.BandNav
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Item {
                            width: parent.width
                            height: visible ? Math.max(44, navText.implicitHeight) : 0
                            Column {
                                id: navText
                                width: parent.width - 104
                                StyledText { objectName: line.viewKey + "-title"; role: "reportName"; width: parent.width; wrapMode: Text.Wrap; text: line.title }
                                StyledText { objectName: line.viewKey + "-range"; visible: text !== ""; role: "caption"; text: line.subtitle }
                            }
                            Row {
                                anchors.right: parent.right
                                Repeater {
                                    model: [{ key: "younger", label: "Younger bands", glyph: "‹", on: line.accent, step: -1 },
                                            { key: "older", label: "Older bands", glyph: "›", on: line.strong, step: 1 }]
                                    delegate: Item {
                                        id: itemDelegate
                                        required property var modelData
                                        objectName: line.viewKey + "-" + modelData.key
                                        width: 48; height: 44
                                        property real radius: 8
                                        opacity: modelData.on ? 1 : 0.35
                                        StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 22; text: itemDelegate.modelData.glyph }
                                        VTapArea { enabled: itemDelegate.modelData.on; Accessible.name: itemDelegate.modelData.label; onTapped: viewState.shift(itemDelegate.modelData.step) }
                                        HoverHandler { id: navHover }
                                        VToolTip { text: itemDelegate.modelData.label; visible: navHover.hovered; delay: 500 }
                                    }
                                }
                            }
                        }
                    }
                }

                // one line of the column table: the debtor column, then the band strip (every band, scrolled as one)
                BoundLoader {
                    active: line.kind === AgeingState.Matrix
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Row {
                            id: matrixLine
                            width: parent.width
                            readonly property bool single: viewState.textScale > 1.4
                            readonly property real firstWidth: single ? (line.cells.length === 1 && line.target !== "" && line.title.indexOf("\n") < 0
                                                                         ? 0 : Math.min(224, width * 0.55))
                                                                      : viewState.firstColumnWidth
                            readonly property real rowHeight: Math.max(line.rowHeight, firstBlock.implicitHeight + 9)
                            onWidthChanged: if (line.viewKey === "ageing-columns-header" && width > 0) viewState.setTableWidth(width)
                            Item {
                                width: matrixLine.firstWidth
                                height: matrixLine.rowHeight
                                visible: width > 0
                                VTapArea { enabled: line.tappable; visible: line.tappable; Accessible.name: line.title; onTapped: viewState.tap(line.index) }
                                Column {
                                    id: firstBlock
                                    width: parent.width
                                    StyledText { width: parent.width - 12; wrapMode: Text.Wrap; role: line.strong ? "reportName" : "rowName"; weight: line.strong ? Font.DemiBold : Font.Normal; text: line.title }
                                    StyledText { visible: text !== ""; role: "reportMetric"; text: line.value }
                                    StyledText { visible: text !== ""; width: parent.width - 12; wrapMode: Text.Wrap; role: "caption"; text: line.detail.replace(/,/g, ",\u200b") }
                                    StyledText { visible: text !== ""; width: parent.width - 12; wrapMode: Text.Wrap; role: "caption"; text: line.subtitle }
                                }
                            }
                            Flickable {
                                id: strip
                                objectName: line.viewKey === "ageing-columns-header" ? "ageing-columns-scroll" : ""
                                width: matrixLine.width - matrixLine.firstWidth
                                height: matrixLine.rowHeight
                                clip: true
                                flickableDirection: Flickable.HorizontalFlick
                                boundsBehavior: Flickable.StopAtBounds
                                interactive: !matrixLine.single
                                contentWidth: matrixLine.single ? width : viewState.bandStripWidth
                                contentHeight: height
                                // Every row follows the one strip position; a swipe on any row moves them all.
                                Binding on contentX { value: matrixLine.single ? 0 : screen.bandOffset; when: !strip.moving }
                                onContentXChanged: if (strip.moving) screen.bandOffset = contentX
                                Row {
                                    Repeater {
                                        model: line.cells
                                        delegate: Item {
                                            id: cellDelegate
                                            required property var modelData
                                            readonly property string tip: modelData.head ? "" : viewState.cellTip(line.index, modelData.band)
                                            objectName: modelData.head ? "ageing-column-band-" + modelData.band
                                                      : line.viewKey === "ageing-columns-totals" ? "ageing-column-total-" + modelData.band
                                                      : line.kind === AgeingState.Matrix && line.target !== ""
                                                        ? "ageing-column-cell-" + line.viewKey.substring(21) + "-" + modelData.band : line.viewKey
                                            width: matrixLine.single ? strip.width : viewState.bandWidth
                                            height: matrixLine.rowHeight
                                            property real radius: 4
                                            StyledText {
                                                id: cellText
                                                objectName: parent.objectName + "-text"
                                                y: line.amountsTop > 0 && !matrixLine.single ? line.amountsTop : 4
                                                anchors.right: parent.right
                                                anchors.rightMargin: 10
                                                width: parent.width - 20
                                                horizontalAlignment: Text.AlignRight
                                                wrapMode: Text.Wrap
                                                role: cellDelegate.modelData.head ? "caption" : "reportExact"
                                                tint: cellDelegate.modelData.entries ? AppColors.accent : AppColors.muted
                                                text: String(cellDelegate.modelData.text).replace(/,/g, ",\u200b")
                                            }
                                            VTapArea {
                                                enabled: cellDelegate.modelData.entries === true
                                                Accessible.name: parent.tip || cellDelegate.modelData.text
                                                onTapped: viewState.tapCell(line.index, cellDelegate.modelData.band)
                                            }
                                            // One tooltip for the whole table, moved to the cell under the pointer: a screenful
                                            // of cells makes no popup each.
                                            HoverHandler {
                                                onHoveredChanged: {
                                                    if (hovered && parent.tip !== "") screen.showCellTip(parent, parent.tip)
                                                    else if (!hovered) screen.hideCellTip(parent)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // the age and matching choices
                BoundLoader {
                    active: line.kind === AgeingState.Controls
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Flow {
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: [{ key: "ageing-basis-control", label: line.title, value: line.value },
                                        { key: "ageing-method-control", label: line.subtitle, value: line.detail }]
                                delegate: Column {
                                    id: columnDelegate
                                    required property var modelData
                                    required property int index
                                    objectName: modelData.key
                                    width: Math.max(screen.card ? 120 : 160, (content.width - 12) / 2)
                                    StyledText { visible: text !== ""; role: "reportBody"; text: columnDelegate.modelData.label; width: parent.width; wrapMode: Text.Wrap }
                                    Item {
                                        width: parent.width
                                        height: Math.max(40, choice.implicitHeight)
                                        property real radius: 6
                                        StyledText {
                                            id: choice
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            role: "reportAction"; tint: AppColors.accent
                                            text: columnDelegate.modelData.value + "  ▾"
                                        }
                                        VTapArea {
                                            Accessible.name: columnDelegate.modelData.label
                                            onTapped: columnDelegate.index === 0 ? viewState.chooseBasis() : viewState.chooseMethod()
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // a title with its figure at the right
                BoundLoader {
                    active: line.kind !== AgeingState.Chips && line.kind !== AgeingState.Controls && line.kind !== AgeingState.Search && line.kind !== AgeingState.Units && line.kind !== AgeingState.BandNav && line.kind !== AgeingState.Matrix
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Item {
                            id: lineBody
                            width: parent.width
                            // A figure that would leave the words little room (large text, a narrow screen) goes under them.
                            readonly property bool stacked: valueText.visible && valueText.implicitWidth + 12 > width * 0.55
                            height: stacked ? titleBlock.implicitHeight + 4 + valueText.implicitHeight
                                            : Math.max(titleBlock.implicitHeight, valueText.implicitHeight)
                            // the pencil card's band dot
                            Rectangle {
                                visible: line.colour !== ""
                                y: 6
                                width: 8; height: 8; radius: 2
                                color: line.colour === "muted" ? AppColors.muted : line.colour
                            }
                            Column {
                                id: titleBlock
                                x: line.colour !== "" ? 16 : 0
                                width: parent.width - x - (line.kind === AgeingState.Hero || lineBody.stacked ? 0 : valueText.implicitWidth + 12)
                                StyledText {
                                    objectName: line.viewKey + "-title"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    role: line.kind === AgeingState.Hero || line.kind === AgeingState.Heading ? "reportTitle"
                                        : line.kind === AgeingState.Caption ? "caption"
                                        : line.kind === AgeingState.Debtor ? "rowName"
                                        : line.kind === AgeingState.Recon ? "reportBody"
                                        : line.kind === AgeingState.Bill || line.kind === AgeingState.More
                                          || line.kind === AgeingState.Toggle || line.kind === AgeingState.Apart ? "reportAction"
                                        : line.kind === AgeingState.Tie ? "reportBody" : "reportName"
                                    weight: line.strong ? Font.DemiBold : Font.Normal
                                    tint: line.kind === AgeingState.Bill || line.kind === AgeingState.More || line.kind === AgeingState.Apart
                                          || line.kind === AgeingState.Debtor ? AppColors.accent : undefined
                                    text: line.kind === AgeingState.Toggle ? line.value + " " + line.title : line.title
                                }
                                StyledText {
                                    visible: text !== ""
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    role: "caption"
                                    text: line.subtitle
                                }
                                StyledText {
                                    objectName: line.viewKey + "-figure"
                                    visible: line.kind === AgeingState.Hero && line.value !== ""
                                    role: "reportHero"
                                    size: screen.width < 360 || AppTypography.scale > 1.4 ? 27 : 34
                                    text: line.value
                                }
                                StyledText {
                                    visible: text !== "" && line.kind !== AgeingState.Period
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    role: line.kind === AgeingState.Hero ? "reportExact" : "caption"
                                    text: line.detail
                                }
                            }
                            StyledText {
                                id: valueText
                                objectName: line.viewKey + "-value"
                                visible: line.kind !== AgeingState.Hero && line.kind !== AgeingState.Toggle
                                anchors.right: parent.right
                                y: lineBody.stacked ? titleBlock.implicitHeight + 4 : 0
                                width: Math.min(implicitWidth, parent.width)
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignRight
                                role: line.kind === AgeingState.Period ? "reportAction" : "reportMetric"
                                tint: line.kind === AgeingState.Period ? AppColors.accent : undefined
                                weight: line.strong ? Font.DemiBold : Font.Normal
                                text: line.kind === AgeingState.Band || line.kind === AgeingState.Debtor || line.kind === AgeingState.Section
                                      ? line.value + "  ›" : line.value
                            }
                        }
                    }
                }

                // the row's sheets: why Tally may read differently, what makes up On Account
                Repeater {
                    model: line.links
                    delegate: Item {
                        id: linkDelegate
                        required property var modelData
                        objectName: modelData.key
                        width: Math.min(content.width, linkText.implicitWidth + 8)
                        height: Math.max(40, linkText.implicitHeight)
                        property real radius: 6
                        StyledText {
                            id: linkText
                            width: Math.min(implicitWidth, content.width - 8)
                            anchors.verticalCenter: parent.verticalCenter
                            wrapMode: Text.Wrap
                            role: "reportAction"; tint: AppColors.accent
                            text: linkDelegate.modelData.text
                        }
                        VTapArea { Accessible.name: linkDelegate.modelData.text; onTapped: viewState.openSheet(linkDelegate.modelData.action, linkDelegate.modelData.row) }
                    }
                }

                // a bill's due-date journey
                BoundLoader {
                    active: line.kind === AgeingState.Bill && line.journey !== ""
                    visible: active
                    sourceComponent: Component {
                        BillDueDateJourneyLink {
                            objectName: line.viewKey + "-journey"
                            journey: line.journey
                            companyName: screen.companyName
                            companyGuid: screen.companyGuid
                            party: line.party
                            reference: line.title
                            asOn: line.asOn
                            amount: line.amount
                            voucherGuid: line.target
                            call: viewState.route
                            label: "See due-date journey"
                        }
                    }
                }

                // a band's bar on one rupee scale
                Rectangle {
                    objectName: line.isBand ? "ageing-bar-" + line.viewKey.substring(12) : ""
                    visible: line.isBand
                    width: parent.width
                    height: 6
                    radius: 4
                    color: AppColors.track
                    Accessible.ignored: true
                    Rectangle {
                        width: parent.width * line.fraction
                        height: parent.height
                        radius: 4
                        readonly property color neutral: AppColors.base(OnbKit.Neutral)
                        color: line.colour === "muted" ? AppColors.muted : line.colour !== "" ? line.colour
                             : line.accent ? AppColors.base(OnbKit.Income)
                                           : Qt.rgba((neutral.r + AppColors.border.r) / 2, (neutral.g + AppColors.border.g) / 2,
                                                     (neutral.b + AppColors.border.b) / 2, 1)
                    }
                }
            }

        }
    }
}
