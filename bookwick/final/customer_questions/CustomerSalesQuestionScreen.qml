pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerQuestions

// The customer sales directory: the period control above a list of customers, five at a time, with the
// party scope chips, the search, the ordering and "Load more customers"; an openable row opens its customer.
//   reportId, wording/title, companyGuid, companyName, fromYmd, toYmd, api / call: as the opener sends them.
Rectangle {
    id: screen
    objectName: "customerSalesQuestionScreen"
    property alias screenState: viewState
    property string reportId
    property string wording
    property string title
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    CustomerSalesQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function open() {
        viewState.open({ reportId: reportId, wording: wording, title: title, companyGuid: companyGuid,
                         companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, api: api, call: call })
    }
    Component.onCompleted: open()
    Component.onDestruction: viewState.setShown(false)
    onReportIdChanged: if (viewState.shown) open()
    onCompanyGuidChanged: if (viewState.shown) open()
    onFromYmdChanged: if (viewState.shown) open()
    onToYmdChanged: if (viewState.shown) open()
    Connections {
        target: viewState
        function onScrollToTop() { list.positionViewAtBeginning() }
    }

    ListModel {
        id: infoAction
        ListElement { name: "customer-sales-info"; label: "About this ordering"; kind: "info" }
    }
    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    FinalComparisonDateControl {
        id: dates
        objectName: "customerSalesPeriod"
        y: frame.bodyTop + 8
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        compare: true
        selection: viewState.mainPeriod
        comparison: viewState.comparison
        onMainChosen: (period) => viewState.applyPeriod(period)
        onComparisonChosen: (period) => viewState.applyComparison(period)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }

    // A directory read to its end holds every customer: only the rows in sight (and the view's cache) are
    // built, so a page arriving below them costs its frame nothing. The header and footer paddings keep the
    // 10 px gaps that the view's spacing leaves out around them.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: "Customer analysis"
            titleName: "customerSalesTitle"
            actions: viewState.held ? infoAction : null
            onTriggered: infoSheet.open()
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "customerSalesList"
            anchors.fill: parent
            anchors.topMargin: dates.height + 16
            clip: true
            spacing: 10
            // One model throughout (a fresh read empties it) and no current row: a view given a model again, or
            // a current row, hands its focus to that row, out of the search field being typed in.
            model: viewState.rows
            currentIndex: -1
            // The header grows upwards as the reply's lines fill it in; a list shown from its top stays so.
            property bool atTop: true
            onContentYChanged: atTop = contentY <= originY + 0.5
            onOriginYChanged: if (atTop && !moving) positionViewAtBeginning()
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            width: screen.bodyWidth
                            x: (screen.width - width) / 2
                            spacing: 8
                            bottomPadding: 20
                            Line { objectName: "customerSalesCompany"; role: "caption"; text: viewState.companyName; visible: text !== "" }
                            Line { objectName: "customerSalesHeading"; role: "title"; text: viewState.title }
                            Line { objectName: "customerSalesPeriodLabel"; visible: text !== ""; text: viewState.periodLabel }
                            Line { objectName: "customerSalesBasis"; role: "caption"; visible: text !== ""; text: viewState.basisLabel }
                            Line { objectName: "customerSalesCompared"; role: "caption"; visible: text !== ""; text: viewState.comparedLine }
                            Flow {
                                width: parent.width
                                spacing: 8
                                visible: scopeRepeater.count > 0
                                Repeater {
                                    id: scopeRepeater
                                    model: viewState.scopes
                                    QbChip {
                                        id: qbChipDelegate
                                        required property var model
                                        objectName: "customerSalesScope-" + qbChipDelegate.model.key
                                        label: qbChipDelegate.model.label
                                        selected: qbChipDelegate.model.selected
                                        tappable: true
                                        onTapped: viewState.chooseScope(qbChipDelegate.model.key)
                                    }
                                }
                            }
                            TextField {
                                id: searchField
                                objectName: "customerSalesSearch"
                                width: parent.width
                                height: Math.max(44, contentHeight + 20)
                                leftPadding: 36
                                rightPadding: 40
                                text: viewState.searchText
                                maximumLength: 200
                                placeholderText: viewState.searchHint
                                placeholderTextColor: AppColors.muted
                                color: AppColors.ink
                                background: Rectangle {
                                    radius: 10
                                    color: AppColors.card
                                    border.width: parent.activeFocus ? 2 : 1
                                    border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                                    QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                                }
                                font.pixelSize: 14.5 * AppTypography.scale
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                onTextEdited: viewState.searchChanged(text)
                                Accessible.name: placeholderText
                                OnbTextAction {
                                    objectName: "customerSalesClearSearch"
                                    visible: viewState.searchText !== ""
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: "✕"
                                    Accessible.name: "Clear customer search"
                                    onTapped: viewState.clearSearch()
                                    HoverHandler { id: clearHover }
                                    VToolTip { text: "Clear customer search"; visible: clearHover.hovered }
                                }
                            }
                            OnbTextAction {
                                objectName: "customerSalesOrdering"
                                visible: viewState.hasMeasures
                                enabled: !viewState.freshLoading
                                label: viewState.rankLabel
                                onTapped: orderingSheet.open()
                            }
                            Line { objectName: "customerSalesRankCaption"; role: "caption"; visible: viewState.held && !viewState.freshLoading && !viewState.hasMeasures && text !== ""; text: viewState.rankLabel }
                            Line { objectName: "customerSalesCount"; role: "caption"; visible: text !== ""; text: viewState.countLine }
                            BusyIndicator { objectName: "customerSalesLoading"; visible: viewState.freshLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Rectangle {
                required property int index
                required property var model
                id: card
                objectName: "customerSalesRow-" + card.index
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                height: rowColumn.implicitHeight + 24
                radius: 12
                color: AppColors.card
                border.color: AppColors.border
                Column {
                    id: rowColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 8
                        StyledText { role: "labelStrong"; width: parent.width - (openMark.visible ? openMark.width + 8 : 0); wrapMode: Text.Wrap; text: card.model.customer }
                        StyledText { id: openMark; objectName: "customerSalesOpen-" + card.index; role: "caption"; visible: card.model.openable; text: "Open" }
                    }
                    Line { visible: card.model.metricLabel !== "" || card.model.metricText !== ""; text: card.model.metricLabel + (card.model.metricText !== "" ? "  " + card.model.metricText : "") }
                    Line { role: "caption"; visible: text !== ""; text: card.model.positionText }
                    Line { role: "caption"; visible: text !== ""; text: card.model.rankReason }
                    Grid {
                        width: parent.width
                        columns: AppTypography.scale > 1.3 || width < 300 ? 1 : 2
                        columnSpacing: 12
                        rowSpacing: 4
                        Column {
                            width: parent.columns === 1 ? parent.width : (parent.width - 12) / 2
                            Line { role: "caption"; text: "Sales" }
                            Line { role: "caption"; text: card.model.currentName }
                            Line { objectName: "customerSalesCurrent-" + card.index; text: card.model.currentAmount }
                        }
                        Column {
                            width: parent.columns === 1 ? parent.width : (parent.width - 12) / 2
                            Line { role: "caption"; text: "Sales" }
                            Line { role: "caption"; text: card.model.priorName }
                            Line { text: card.model.priorAmount }
                        }
                    }
                    Line { objectName: "customerSalesReason-" + card.index; role: "caption"; visible: text !== ""; text: card.model.openingReason }
                }
                VTapArea {
                    anchors.fill: parent
                    enabled: card.model.openable
                    onTapped: viewState.openRow(card.index)
                }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Column {
                            id: listFootRoot
                            width: screen.bodyWidth
                            x: (screen.width - width) / 2
                            topPadding: list.count > 0 ? 20 : 10
                            bottomPadding: 24
                            spacing: 8
                            visible: !viewState.freshLoading
                            Line { objectName: "customerSalesFailed"; visible: viewState.failed; horizontalAlignment: Text.AlignHCenter; text: "Customer sales could not be read." }
                            RetryAction {
                                objectName: "customerSalesRetry"
                                visible: viewState.failed
                                anchors.horizontalCenter: parent.horizontalCenter
                                // The kit's text link: its words in the strong label style, underlined in the border colour.
                                readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                                font: look.font; color: look.color
                                padding: 0; minHeight: 0
                                Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                                onRetried: viewState.tryAgain()
                            }
                            Line { objectName: "customerSalesEmpty"; visible: !viewState.failed && list.count === 0; horizontalAlignment: Text.AlignHCenter; text: "No customers match this search." }
                            BusyIndicator { visible: viewState.loadingMore; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                            OnbTextAction { objectName: "customerSalesLoadMore"; visible: viewState.canLoadMore; anchors.horizontalCenter: parent.horizontalCenter; label: "Load more customers"; onTapped: viewState.load(true) }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }

    // The ordering sheet works on its own copy; "Apply ordering" hands it back.
    Popup {
        id: orderingSheet
        objectName: "customerSalesOrderingSheet"
        parent: Overlay.overlay
        width: Math.min(screen.width, 560)
        x: (screen.width - width) / 2
        y: screen.height - height
        height: Math.min(screen.height * 0.8, sheetColumn.implicitHeight + 32)
        modal: true
        property string workMeasure
        property string workDirection
        onAboutToShow: { viewState.orderingOpened(); workMeasure = viewState.measure; workDirection = viewState.direction }
        background: Rectangle { color: AppColors.card; radius: 16 }
        Flickable {
            anchors.fill: parent
            contentHeight: sheetColumn.implicitHeight
            clip: true
            Column {
                id: sheetColumn
                width: parent.width
                spacing: 10
                Rectangle { width: 36; height: 4; radius: 2; color: AppColors.border; anchors.horizontalCenter: parent.horizontalCenter }
                StyledText { role: "title"; text: "Order customers" }
                Repeater {
                    model: viewState.measureOptions
                    Item {
                        width: sheetColumn.width
                        height: Math.max(40, measureText.implicitHeight + 12)
                        required property string key
                        required property string label
                        StyledText { id: measureText; anchors.verticalCenter: parent.verticalCenter; text: parent.label }
                        StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; visible: parent.key === orderingSheet.workMeasure; text: "✓" }
                        VTapArea { anchors.fill: parent; onTapped: orderingSheet.workMeasure = parent.key }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    QbChip { objectName: "customerSalesHighest"; label: "Highest first"; selected: orderingSheet.workDirection === "highest"; tappable: true; onTapped: orderingSheet.workDirection = "highest" }
                    QbChip { objectName: "customerSalesLowest"; label: "Lowest first"; selected: orderingSheet.workDirection === "lowest"; tappable: true; onTapped: orderingSheet.workDirection = "lowest" }
                }
                OnbTextAction {
                    objectName: "customerSalesApplyOrdering"
                    label: "Apply ordering"
                    onTapped: { orderingSheet.close(); viewState.applyOrdering(orderingSheet.workMeasure, orderingSheet.workDirection) }
                }
            }
        }
    }

    Popup {
        id: infoSheet
        objectName: "customerSalesInfoSheet"
        parent: Overlay.overlay
        width: Math.min(screen.width, 560)
        x: (screen.width - width) / 2
        y: screen.height - height
        height: Math.min(screen.height * 0.8, infoColumn.implicitHeight + 32)
        modal: true
        background: Rectangle { color: AppColors.card; radius: 16 }
        Flickable {
            anchors.fill: parent
            contentHeight: infoColumn.implicitHeight
            clip: true
            Column {
                id: infoColumn
                width: parent.width
                spacing: 8
                Row {
                    width: parent.width
                    StyledText { role: "title"; width: parent.width - 60; text: "About this ordering" }
                    OnbTextAction { objectName: "customerSalesInfoClose"; label: "Close"; onTapped: infoSheet.close() }
                }
                Repeater {
                    model: viewState.infoParagraphs
                    StyledText {
                        id: styledTextDelegate
                        required property var modelData
                        width: infoColumn.width; wrapMode: Text.Wrap; text: styledTextDelegate.modelData
                    }
                }
            }
        }
    }
}
