pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.AiAskFab
import Velmora.Final.Shared
import Velmora.Final.StockDashboard

// "Stock" (and with `all`, "Stock items"): the value card with its as-on pill and headline, the ranked items
// with their controls, and on the dashboard the report doors and the assistant.
//   companyGuid, companyName, fromYmd, toYmd, initialSort, unit, asOnYmd, all, call / api / rpc.
Rectangle {
    id: screen
    objectName: "stockDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string fromDate
    property string toDate
    property string initialSort
    property var unit: null
    property string asOnYmd
    property bool all: false
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool large: StockKit.largeText(AppTypography.scale)
    readonly property var card: viewState.card
    readonly property var headline: viewState.headline
    color: AppColors.page

    StockDashboardScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd || fromDate, toYmd: toYmd || toDate,
                         initialSort: initialSort, unit: unit, asOnYmd: asOnYmd, all: all, call: call, api: api, rpc: rpc })
    }
    Component.onCompleted: reopen()
    Component.onDestruction: viewState.setShown(false)

    ViewPart {
        id: listHead
        sourceComponent: Component {
            Item {
                implicitHeight: listHeadBody.height
                Column {
                    id: listHeadBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 12
                    topPadding: 12
                    bottomPadding: 4
                    // The value card.
                    StockDetailCard {
                        Item {
                            width: parent.width
                            implicitHeight: Math.max(nameText.implicitHeight, pill.height)
                            StyledText { id: nameText; width: parent.width - pill.width - 8; anchors.verticalCenter: parent.verticalCenter
                                         role: "reportName"; wrapMode: Text.Wrap; text: viewState.companyName }
                            Rectangle {
                                id: pill
                                objectName: "stock-dashboard-as-on"
                                anchors.right: parent.right
                                width: pillRow.implicitWidth + 20; height: Math.max(36, pillRow.implicitHeight + 12); radius: height / 2
                                color: AppColors.track
                                Row { id: pillRow; anchors.centerIn: parent; spacing: 6
                                    StyledText { role: "caption"; text: "📅" }
                                    StyledText { objectName: "stock-dashboard-as-on-text"; role: "reportAction"; text: viewState.asOnText }
                                    OnbGlyph { anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 10; height: 10; color: AppColors.ink } }
                                VTapArea { Accessible.name: "As on " + viewState.asOnText + ". Change date"; onTapped: viewState.chooseAsOn() }
                            }
                        }
                        Column {
                            visible: viewState.failure !== ""
                            width: parent.width
                            spacing: 6
                            StyledText { objectName: "stock-dashboard-error"; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: viewState.failure }
                            OnbTextAction { objectName: "stock-dashboard-retry"; label: "Retry"; onTapped: viewState.retry() }
                        }
                        BusyIndicator {
                            objectName: "stock-dashboard-loading"
                            visible: viewState.failure === "" && !viewState.hasReply
                            running: visible
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        Column {
                            objectName: "stock-dashboard-headline"
                            visible: viewState.hasReply && !viewState.fullList
                            width: parent.width
                            spacing: 6
                            StyledText { role: "reportKicker"; text: screen.headline.label || "" }
                            Flow {
                                width: parent.width
                                spacing: screen.large ? 4 : 12
                                flow: Flow.LeftToRight
                                StyledText { objectName: "stock-dashboard-figure"; role: "reportHero"; text: screen.headline.figure || ""
                                             width: screen.large ? parent.width : implicitWidth }
                                Column {
                                    anchors.bottom: screen.large ? undefined : undefined
                                    Repeater {
                                        model: screen.headline.beside || []
                                        StyledText { required property string modelData; objectName: "stock-dashboard-beside"; role: "caption"; text: modelData }
                                    }
                                }
                            }
                            QbExactAmount { width: parent.width; wrap: true; visible: text !== ""; text: screen.headline.exact || "" }
                            Rectangle {
                                width: parent.width
                                height: basisText.implicitHeight + 16
                                radius: 8
                                color: AppColors.track
                                StyledText { id: basisText; objectName: "stock-dashboard-basis"; x: 10; y: 8; width: parent.width - 20; role: "caption"
                                             wrapMode: Text.Wrap; text: "ⓘ  " + (screen.headline.basisLine || "") }
                            }
                            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; visible: text !== ""
                                         text: screen.headline.information || "" }
                            Column {
                                visible: (screen.headline.subtotal || "") !== ""
                                width: parent.width
                                StyledText { role: "caption"; text: screen.headline.subtotalLabel || "" }
                                StyledText { objectName: "stock-dashboard-subtotal"; role: "reportMetric"; text: screen.headline.subtotal || "" }
                                QbExactAmount { width: parent.width; wrap: true; text: screen.headline.subtotalExact || "" }
                            }
                            Repeater {
                                model: screen.headline.notes || []
                                StyledText { required property string modelData; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: modelData }
                            }
                        }
                    }
                    StyledText {
                        visible: viewState.hasReply && !viewState.fullList
                        role: "reportKicker"
                        text: "STOCK ITEMS"
                    }
                    // The item card's head: the ranking and its controls.
                    StockDetailCard {
                        visible: viewState.hasReply
                        StyledText {
                            objectName: "stock-dashboard-unavailable"
                            visible: !screen.card.stockShown
                            width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                            text: screen.card.unavailable || ""
                        }
                        Column {
                            visible: screen.card.stockShown === true
                            width: parent.width
                            spacing: 10
                            Item {
                                width: parent.width
                                implicitHeight: headerText.implicitHeight
                                StyledText { id: headerText; role: "reportSection"; text: screen.card.header || "" }
                                OnbTextAction { objectName: "stock-dashboard-view-all"; anchors.right: parent.right; visible: !viewState.fullList
                                                label: "View all"; onTapped: viewState.openFullList() }
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Row {
                                    spacing: 4
                                    Repeater {
                                        model: ["Value", "Quantity", "Selling"]
                                        Rectangle {
                                            id: measureSegment
                                            required property string modelData
                                            required property int index
                                            readonly property bool current: screen.card.measureIndex === index
                                            objectName: "stock-dashboard-measure-" + ["value", "qty", "selling"][index]
                                            width: segText.implicitWidth + 24; height: Math.max(36, segText.implicitHeight + 12); radius: 8
                                            color: current ? AppColors.card : AppColors.track
                                            border.width: current ? 1 : 0
                                            border.color: AppColors.border
                                            Accessible.role: Accessible.RadioButton
                                            Accessible.checked: current
                                            StyledText { id: segText; anchors.centerIn: parent; role: measureSegment.current ? "reportAction" : "caption"; text: measureSegment.modelData }
                                            VTapArea { enabled: !measureSegment.current; Accessible.name: measureSegment.modelData; onTapped: viewState.chooseMeasure(measureSegment.index) }
                                        }
                                    }
                                }
                                Rectangle {
                                    objectName: "stock-dashboard-order"
                                    width: orderRow.implicitWidth + 20; height: Math.max(36, orderRow.implicitHeight + 12); radius: height / 2
                                    color: AppColors.track
                                    Row { id: orderRow; anchors.centerIn: parent; spacing: 6
                                        StyledText { role: "caption"; text: "⇅"; transform: Scale { yScale: screen.card.lowest ? -1 : 1; origin.y: 8 } }
                                        StyledText { role: "reportAction"; text: screen.card.orderText || "" } }
                                    VTapArea { Accessible.name: screen.card.orderSpoken || ""; onTapped: viewState.toggleOrder() }
                                }
                            }
                            Flow {
                                visible: (screen.card.units || []).length > 0
                                width: parent.width
                                spacing: 8
                                StyledText { role: "caption"; text: "Compare within unit"; height: unitPill.height; verticalAlignment: Text.AlignVCenter }
                                Rectangle {
                                    id: unitPill
                                    objectName: "stock-dashboard-unit"
                                    width: unitRow.implicitWidth + 20; height: Math.max(36, unitRow.implicitHeight + 12); radius: height / 2
                                    color: AppColors.track
                                    Row { id: unitRow; anchors.centerIn: parent; spacing: 6
                                        StyledText { role: "caption"; text: "📏" }
                                        StyledText { objectName: "stock-dashboard-unit-text"; role: "reportAction"; text: screen.card.unitText || "" }
                                        OnbGlyph { anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 10; height: 10; color: AppColors.ink } }
                                    VTapArea { Accessible.name: "Compare within unit"; onTapped: unitMenu.open() }
                                    Menu {
                                        id: unitMenu
                                        objectName: "stock-dashboard-unit-menu"
                                        Repeater {
                                            model: screen.card.units || []
                                            MenuItem {
                                                required property var modelData
                                                objectName: "stock-dashboard-unit-" + modelData.value
                                                text: (modelData.current ? "✓ " : "") + modelData.text
                                                onTriggered: viewState.chooseUnit(modelData.value)
                                            }
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: screen.card.caption || []
                                StyledText { required property string modelData; objectName: "stock-dashboard-caption"; width: parent.width
                                             role: "caption"; wrapMode: Text.Wrap; text: modelData }
                            }
                            // Selling ranks count the sales of a period: the report period control with its quick choices.
                            BoundLoader {
                                objectName: "stock-dashboard-period"
                                active: screen.card.periodShown === true
                                visible: active
                                width: parent.width
                                sourceComponent: FinalDateControl {
                                    width: parent ? parent.width : 0
                                    showShortcuts: true
                                    selection: viewState.period
                                    onPeriodChosen: (period) => viewState.choosePeriod(period)
                                    Component.onCompleted: viewState.attachPeriodControl(controlState)
                                }
                            }
                            StyledText { objectName: "stock-dashboard-empty"; visible: text !== ""; role: "reportBody"; text: screen.card.empty || "" }
                        }
                    }
                }
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component {
            Item {
                implicitHeight: listFootBody.height
                Column {
                    id: listFootBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 12
                    topPadding: 8
                    visible: viewState.hasReply
                    Rectangle { visible: browse.visible; width: parent.width; height: 1; color: AppColors.border }
                    OnbTextAction {
                        id: browse
                        objectName: "stock-dashboard-browse"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: screen.card.stockShown === true && (screen.card.browse || "") !== ""
                        label: screen.card.browse || ""
                        onTapped: viewState.openFullList()
                    }
                    StyledText { visible: !viewState.fullList; role: "reportKicker"; text: "STOCK REPORTS" }
                    Repeater {
                        model: viewState.fullList ? [] : viewState.doors
                        StockDetailCard {
                            id: door
                            required property string key; required property string title; required property string subtitle
                            required property string mark; required property string tone
                            objectName: "stock-dashboard-door-" + door.key
                            padY: 12
                            Item {
                                width: parent.width
                                implicitHeight: Math.max(40, doorText.implicitHeight)
                                Rectangle {
                                    id: mark
                                    width: 40; height: 40; radius: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: ({ stock: AppColors.toneTintStock, red: AppColors.toneTintRed, green: AppColors.toneTintGreen, amber: AppColors.toneTintAmber })[door.tone]
                                    StyledText { anchors.centerIn: parent; role: "reportAction"
                                                 text: ({ warehouse: "▦", warning: "⚠", "trend-up": "↗", "trend-down": "↘" })[door.mark] }
                                }
                                Column {
                                    id: doorText
                                    x: 52
                                    width: parent.width - 52 - 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: door.title }
                                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: door.subtitle }
                                }
                                StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "caption"; size: 20; text: "›" }
                                VTapArea { Accessible.name: door.title; onTapped: viewState.openDoor(door.key) }
                            }
                        }
                    }
                }
            }
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
                id: stockBar
                readonly property var colors: StockKit.barColors(AppTypography.context.dark === true)
                width: parent ? parent.width : 0
                title: viewState.title
                ownLook: true
                fill: stockBar.colors.page
                lineColor: "transparent"
                minHeight: 48
                titleRoom: 0
                titleStyle: AppTypography.style("deck", AppTypography.context, stockBar.colors.ink, 17, undefined, 700)
                titleName: "stockDetailTitle"
                titleCentred: true
                titleEnd: 56
                backGlyph: OnbGlyph { kind: "back"; width: 24; height: 24; color: stockBar.colors.ink }
                backName: "stockDetailBack"
                backShown: Navigator.depth > 1
                backInset: 4
                backTip: "Back"
                infoGlyph: StyledText { role: "deck"; size: 20; weight: 700; tint: stockBar.colors.ink; context: AppTypography.context; text: "ⓘ" }
                infoName: "stock-dashboard-information"
                infoTip: "About this stock value"
                infoInset: 3
                infoActive: viewState.hasReply && !viewState.loading
                onInfo: viewState.openInformation()
            }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "stock-dashboard-list"
            // The head grows when a reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            bottomMargin: viewState.showAssistant ? 108 : 28
            onDragEnded: if (contentY < originY - 72) viewState.refresh()
            model: viewState.hasReply && viewState.card.stockShown ? viewState.rows : null
            header: listHead.component
            delegate: StockDashboardRow {
                x: screen.bodyX + 16
                width: screen.bodyWidth - 32
                stacked: viewState.stackRow(AppTypography.scale, width)
                onOpen: key => viewState.openRow(key)
                onSales: key => viewState.openSales(key)
            }
            footer: listFoot.component
        }
    }

    AiAskScreenFab {
        objectName: "stock-dashboard-ask"
        visible: viewState.showAssistant
        scopeId: "stock"
        companyGuid: viewState.companyGuid
        companyName: viewState.companyName
        fromYmd: viewState.fromYmd
        toYmd: viewState.asOnYmd
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }
}
