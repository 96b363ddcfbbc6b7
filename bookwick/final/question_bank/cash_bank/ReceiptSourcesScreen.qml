pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// Where the money came from: the sources of a period's receipts, drilled within the page to a source's
// ledgers, a ledger's months and a month's vouchers. The state keeps the trail and words every row.
//   listingId, companyGuid, companyName, fromYmd, toYmd, call: as the router opens it.
Rectangle {
    id: screen
    objectName: "receiptSourcesScreen"
    property alias screenState: viewState
    property string listingId
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    color: AppColors.page

    ReceiptSourcesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ listingId: listingId, companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, call: call })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onListingIdChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    // The navigator's back (and the refused back gesture): a level up while the trail is not empty.
    function takeBack() {
        if (viewState.depth === 0) return false
        goBack()
        return true
    }

    readonly property bool stackRows: 15 * AppTypography.scale > 20 || screen.width < 360
    function offset() { return list.visible ? list.contentY - list.originY : 0 }
    function goDown() { if (list.visible) Later.call(() => { list.contentY = list.originY }) }
    // A tapped row is rebuilt away by the step it starts: the page, not the row, runs it.
    function openSourceRow(id) {
        viewState.openSource(id, offset())
        goDown()
    }
    function openDrillRow(index) {
        const down = viewState.depth < 3
        viewState.openDrillRow(index, offset())
        if (down) goDown()
    }
    function goBack() {
        const saved = viewState.backStep()
        if (saved < 0) return
        Later.call(function() {
            if (!list.visible) return
            list.contentY = list.originY + Math.max(0, Math.min(saved, list.contentHeight - list.height))
        })
    }

    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 0 }
    }
    // One tappable figure row: an optional dot, the text with its detail, the amount (compact or exact), a chevron.
    component FigureRow: Item {
        id: fig
        required property var row
        property color dot: "transparent"
        property bool hasDot: false
        signal tapped()
        objectName: row.key
        width: parent ? parent.width : 0
        implicitHeight: figBody.implicitHeight + 28
        height: implicitHeight
        readonly property real lead: hasDot ? 17 : 0
        readonly property real textWidth: screen.stackRows ? width - lead - 26 : width - lead - 26 - amounts.width - 12
        Item {
            id: figBody
            y: 14
            width: parent.width
            implicitHeight: screen.stackRows ? texts.implicitHeight + 8 + amounts.implicitHeight : Math.max(texts.implicitHeight, amounts.implicitHeight)
            Rectangle { visible: fig.hasDot; width: 7; height: 7; radius: 4; color: fig.dot; y: 8 }
            Column {
                id: texts
                x: fig.lead
                width: fig.textWidth
                spacing: 4
                Styled { style: AppTypography.reportName(AppTypography.context); text: fig.row.text }
                Styled { visible: text !== ""; text: fig.row.detail || "" }
            }
            Column {
                id: amounts
                x: screen.stackRows ? parent.width - 26 - width : parent.width - 26 - width
                y: screen.stackRows ? texts.implicitHeight + 8 : 0
                width: Math.min(Math.max(compactText.visible ? compactText.implicitWidth : 0, exactText.implicitWidth), screen.width - 100)
                Styled {
                    id: compactText
                    visible: !fig.row.showExact
                    horizontalAlignment: Text.AlignRight
                    style: AppTypography.reportMetric(AppTypography.context)
                    text: fig.row.compact
                }
                QbExactAmount {
                    id: exactText
                    objectName: "receipt-exact-" + fig.row.exact
                    visible: fig.row.showExact || fig.row.exactBelow === true
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, screen.width - 100)
                    wrap: true
                    style: fig.row.showExact ? AppTypography.reportMetric(AppTypography.context, fig.row.negative ? AppColors.base(OnbKit.Expense) : undefined) : null
                    text: fig.row.exact
                }
            }
            VText { anchors.right: parent.right; y: 2; text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.muted }
        }
        VTapArea { Accessible.name: fig.row.text + ", " + (fig.row.showExact ? fig.row.exact : fig.row.compact); onTapped: fig.tapped() }
    }

    Rectangle {
        id: bar
        z: 2
        width: parent.width
        height: 18 * AppTypography.scale > 25 ? 104 : 56
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        // Inside the trail the arrow goes a level up; at the main view it leaves the page, as every page can be left.
        Item {
            id: back
            objectName: viewState.depth > 0 ? "receipt-back" : "back"
            x: 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 26 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "Back"; onTapped: if (viewState.depth > 0) screen.goBack(); else Navigator.back() }
            VToolTip { visible: parent.activeFocus; text: "Back" }
        }
        Styled {
            objectName: "receiptTitle"
            x: back.x + back.width + 4
            width: info.x - x - 4
            anchors.verticalCenter: parent.verticalCenter
            style: AppTypography.reportTitle(AppTypography.context)
            maximumLineCount: 2
            elide: Text.ElideRight
            text: viewState.title
        }
        Item {
            id: info
            objectName: "info"
            enabled: viewState.hasAnswer
            opacity: enabled ? 1 : 0.4
            x: parent.width - width - 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: enabled
            VText { anchors.centerIn: parent; text: "ⓘ"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "About these receipts"; onTapped: viewState.info() }
            VToolTip { visible: parent.activeFocus; text: "About these receipts" }
        }
    }

    // One list: the page down to the drill's head as its header, a delegate per drill row (only the rows in
    // sight are made), the drill card's foot as its footer.
    ListView {
        id: list
        objectName: "receipt-sources-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        currentIndex: -1
        highlightFollowsCurrentItem: false
        // Only the rows in sight are made: a drill into a source of a thousand ledgers makes one screenful.
        cacheBuffer: 0
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        readonly property bool drawingRows: viewState.body === ReceiptSourcesScreenState.Drill && viewState.drill.noActivity !== true
        model: drawingRows ? viewState.drillRows : null
        delegate: Rectangle {
            id: drillRow
            required property var record
            required property int index
            x: list.side
            width: list.width - 2 * list.side
            height: figure.height
            color: AppColors.card
            Rectangle { width: 1; height: parent.height; color: AppColors.border }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
            FigureRow {
                id: figure
                x: 16
                width: parent.width - 32
                row: drillRow.record
                onTapped: screen.openDrillRow(drillRow.index)
            }
        }
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    implicitHeight: listFootBody.height
                    Item {
                        id: listFootBody
                        x: list.side
                        width: list.width - 2 * list.side
                        height: list.drawingRows ? 32 : 16
                        Item {
                            visible: list.drawingRows
                            width: parent.width
                            height: 16
                            clip: true
                            Rectangle { y: -16; width: parent.width; height: 32; radius: 16; color: AppColors.card; border.width: 1; border.color: AppColors.border }
                        }
                    }
                }
            }
        }
        footer: listFoot.component
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    implicitHeight: body.height
                    Column {
                        id: body
                        x: list.side
                        width: list.width - 2 * list.side
                        Gap { size: 16 }
                        Styled { objectName: "receiptCompany"; style: AppTypography.reportName(AppTypography.context); text: viewState.companyLine }
                        Gap { size: 8 }
                        FinalDateControl {
                            width: parent.width
                            selection: viewState.period
                            rangeKey: "final-date-applied"
                            onPeriodChosen: (period) => viewState.choosePeriod(period)
                        }
                        Gap { size: 18 }
                        BusyIndicator {
                            objectName: "receiptLoading"
                            visible: viewState.body === ReceiptSourcesScreenState.Loading
                            running: visible
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        Card {
                            objectName: "receiptFailed"
                            visible: viewState.body === ReceiptSourcesScreenState.Failed
                            VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: "retry"; width: parent.width; wrap: true; text: "Receipts could not load. Retry"; onTapped: viewState.retry() }
                        }
                        Card {
                            objectName: "receiptUnavailable"
                            visible: viewState.body === ReceiptSourcesScreenState.Unavailable
                            Styled { objectName: "receiptUnavailableText"; text: viewState.unavailableText }
                        }
                        // The main view.
                        Column {
                            objectName: "receiptMain"
                            visible: viewState.body === ReceiptSourcesScreenState.Main
                            width: parent.width
                            Card {
                                Styled { style: AppTypography.reportTitle(AppTypography.context); text: "Where did our money come from?" }
                                Gap { size: 8 }
                                Styled { text: viewState.main.basis || "" }
                                Gap { size: 20 }
                                Styled { text: "Money received" }
                                Gap { size: 6 }
                                Styled { objectName: "receiptTotal"; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)); text: viewState.main.total || "" }
                                Gap { size: 4 }
                                QbExactAmount { objectName: "receipt-exact-total"; wrap: true; text: viewState.main.totalExact || "" }
                                Gap { size: 22 }
                                Item {
                                    objectName: "receiptBar"
                                    visible: viewState.mainRows.count > 0
                                    width: parent.width
                                    height: 10
                                    clip: true
                                    Rectangle { anchors.fill: parent; radius: 16; color: AppColors.track }
                                    Row {
                                        id: shares
                                        anchors.fill: parent
                                        readonly property real total: viewState.main.barTotal
                                        Repeater {
                                            model: viewState.mainBar
                                            Rectangle {
                                                required property var modelData
                                                objectName: "receipt-bar-" + modelData.shade
                                                width: shares.total > 0 ? shares.width * modelData.weight / shares.total : 0
                                                height: 10
                                                color: AppColors.shade(OnbKit.Income, modelData.shade, modelData.count)
                                            }
                                        }
                                    }
                                }
                                Gap { size: 14 }
                                Repeater {
                                    model: viewState.mainRows
                                    FigureRow {
                                        required property var modelData
                                        row: modelData
                                        hasDot: true
                                        dot: AppColors.shade(OnbKit.Income, modelData.shade, modelData.count)
                                        onTapped: screen.openSourceRow(modelData.id)
                                    }
                                }
                                Styled { objectName: "receiptNoSources"; visible: viewState.mainRows.count === 0; text: "No external receipts in this period." }
                                Rectangle { visible: viewState.main.adjustments.shown; width: parent.width; height: 1; color: AppColors.border }
                                BoundLoader {
                                    width: parent.width
                                    active: viewState.main.adjustments.shown
                                    sourceComponent: FigureRow {
                                        row: viewState.main.adjustments
                                        onTapped: screen.openSourceRow("adjustments")
                                    }
                                }
                                Gap { size: 8 }
                                Styled { text: "Source amounts less adjustments = money received." }
                            }
                            Gap { size: 16; visible: viewState.main.transfers.shown }
                            Card {
                                objectName: "receiptTransfers"
                                visible: viewState.main.transfers.shown
                                BoundLoader {
                                    width: parent.width
                                    active: viewState.main.transfers.shown
                                    sourceComponent: FigureRow {
                                        row: viewState.main.transfers
                                        onTapped: screen.openSourceRow("transfers")
                                    }
                                }
                                Styled { text: "Between our own cash and bank accounts. Excluded from money received above." }
                            }
                        }
                        // The drill view of the trail's last level.
                        Item {
                            objectName: "receiptDrill"
                            visible: viewState.body === ReceiptSourcesScreenState.Drill
                            width: parent.width
                            height: list.drawingRows ? drillCard.height - 16 : drillCard.height
                            clip: true
                        Card {
                            id: drillCard
                            Styled { objectName: "receiptDrillTitle"; style: AppTypography.reportTitle(AppTypography.context); text: viewState.drill.title || "" }
                            Gap { size: 12 }
                            Styled { objectName: "receiptNoActivity"; visible: viewState.drill.noActivity === true; text: "No activity for this selection in this period." }
                            Column {
                                visible: viewState.drill.noActivity !== true
                                width: parent.width
                                Styled { visible: viewState.drill.depth >= 3; style: AppTypography.reportName(AppTypography.context); text: viewState.drill.ledger || "" }
                                Gap { size: 8; visible: viewState.drill.depth >= 3 }
                                QbExactAmount { visible: viewState.drill.depth >= 3; prominent: true; wrap: true; text: viewState.drill.exact || "" }
                                Styled { visible: viewState.drill.depth < 3; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)); text: viewState.drill.compact || "" }
                                Gap { size: 4; visible: viewState.drill.depth < 3 }
                                QbExactAmount { visible: viewState.drill.depth < 3; wrap: true; text: viewState.drill.exact || "" }
                                Gap { size: 8; visible: viewState.drill.hasBasis }
                                Styled { visible: viewState.drill.hasBasis; text: viewState.drill.basis || "" }
                                Gap { size: 8; visible: viewState.drill.hasNote }
                                Styled { objectName: "receiptNote"; visible: viewState.drill.hasNote; text: viewState.drill.note || "" }
                                Gap { size: 20 }
                                Styled { visible: viewState.drill.depth >= 3; text: viewState.drill.caption || "" }
                            }
                        }
                        }
                    }
                }
            }
        }
        header: listHead.component
    }

    Popup {
        id: sheet
        objectName: "receiptInfo"
        parent: screen
        modal: true
        visible: viewState.infoOpen
        onClosed: viewState.closeInfo()
        width: screen.width
        height: Math.min(screen.height, sheetColumn.implicitHeight + 32)
        y: screen.height - height
        padding: 16
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        Overlay.modal: Rectangle { color: AppColors.scrim }
        Flickable {
            anchors.fill: parent
            contentHeight: sheetColumn.implicitHeight
            clip: true
            Column {
                id: sheetColumn
                width: sheet.availableWidth
                InfoSheetHeader {
                    width: parent.width
                    title: Styled { style: AppTypography.reportTitle(AppTypography.context); text: "About these receipts" }
                }
                Gap { size: 16 }
                Repeater {
                    model: viewState.infoParagraphs
                    Column {
                        required property string modelData
                        width: sheetColumn.width
                        Styled { style: AppTypography.caption(AppTypography.context, AppColors.reportSupport); text: parent.modelData }
                        Gap { size: 12 }
                    }
                }
                VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: "receiptInfoClose"; text: "Close"; onTapped: viewState.closeInfo() }
            }
        }
    }
}
