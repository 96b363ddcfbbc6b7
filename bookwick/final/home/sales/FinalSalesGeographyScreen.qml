pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Sales
import Velmora.SalesMap

// "Sales by place" on its own page: the period bar, the crumbs, the map and the place's card with its tabs,
// search and ranked sections. Back walks one place up; at the world it closes the page.
//   companyGuid, companyName, fromDate, toDate (dates or yyyyMMdd), call, syncRevision, embedded (false).
Rectangle {
    id: screen
    objectName: "finalSalesGeographyScreen"
    color: AppColors.page
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var fromDate
    property var toDate
    property var call: undefined
    property string syncRevision
    property bool embedded: false

    FinalSalesGeographyState {
        id: viewState
        onScrollToTop: { list.moved = false; list.positionViewAtBeginning() }
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromDate: fromDate,
        toDate: toDate, call: call, syncRevision: syncRevision, embedded: false })
    // The navigator asks first: deeper than the world, back walks one place up instead of closing.
    function takeBack() { return viewState.back() }

    PageBar { id: bar; look: QbLooks.bar; title: "Sales by place" }
    FinalDateControl {
        id: dates
        objectName: "sales-geography-date-control"
        x: (screen.width - width) / 2
        y: bar.height + 8
        width: Math.min(screen.width, 760) - 32
        selection: viewState.dates
        onPeriodChosen: (period) => viewState.applyDates(period)
    }
    ListView {
        id: list
        objectName: "sales-geography-scroll"
        anchors.fill: parent
        anchors.topMargin: dates.y + dates.height + 8
        clip: true
        currentIndex: -1
        readonly property real bodyWidth: Math.min(width, 760) - 32
        readonly property real margin: (width - bodyWidth) / 2
        readonly property bool narrow: viewState.rowNarrow(width, AppTypography.scale)
        readonly property bool cardShown: viewState.hasReply && !viewState.failed && !viewState.unavailable
        model: cardShown ? viewState.lines : null
        property bool moved: false
        onMovementStarted: moved = true
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listHeadRoot.height
                    Column {
                        id: listHeadRoot
                        // Until the user scrolls, the list stays at its top while the header grows.
                        onHeightChanged: if (!list.moved) list.positionViewAtBeginning()
                        x: list.margin
                        width: list.bodyWidth
                        topPadding: 8
                        spacing: 12
                        VText {
                            objectName: "sales-geography-company"
                            visible: viewState.companyName !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.companyName
                            color: AppColors.ink
                            font.pixelSize: 17 * AppTypography.scale
                            font.weight: Font.Bold
                        }
                        // The crumbs, sideways.
                        Flickable {
                            visible: viewState.crumbs.count > 0
                            width: parent.width
                            height: crumbRow.implicitHeight
                            contentWidth: crumbRow.implicitWidth
                            flickableDirection: Flickable.HorizontalFlick
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            Row {
                                id: crumbRow
                                spacing: 2
                                Repeater {
                                    model: viewState.crumbs
                                    delegate: Row {
                                        id: crumb
                                        required property string label
                                        required property bool last
                                        required property int index
                                        spacing: 2
                                        Item {
                                            objectName: "sales-geography-crumb-" + crumb.index
                                            width: crumbText.implicitWidth + 12
                                            height: 40
                                            Accessible.role: Accessible.Button
                                            Accessible.name: crumb.label
                                            VText { id: crumbText; anchors.centerIn: parent; text: crumb.label; color: viewState.reading ? AppColors.muted : AppColors.accent; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.Bold }
                                            VTapArea { enabled: !viewState.reading; onTapped: viewState.openCrumb(crumb.index) }
                                        }
                                        VText { visible: !crumb.last; anchors.verticalCenter: parent.verticalCenter; text: "›"; color: AppColors.muted; font.pixelSize: 14 * AppTypography.scale }
                                    }
                                }
                            }
                        }
                        SalesReadFailure {
                            objectName: "sales-geography-failure"
                            visible: viewState.failed
                            message: "Sales by place could not be read. Please try again."
                            onRetry: viewState.retry()
                        }
                        SalesThinProgress { objectName: "sales-geography-progress"; visible: viewState.reading }
                        SalesNote {
                            objectName: "sales-geography-unavailable"
                            visible: viewState.hasReply && !viewState.failed && viewState.unavailable
                            text: viewState.unavailableText
                        }
                        BoundLoader {
                            width: parent.width
                            active: list.cardShown && viewState.mapShown
                            visible: active
                            sourceComponent: Component { FinalSalesGeographyMap { map: viewState.map } }
                        }
                        // The card's top: the node, its figures, the tabs and the search.
                        Rectangle {
                            visible: list.cardShown
                            width: parent.width
                            height: visible ? cardTop.implicitHeight + 16 : 0
                            color: AppColors.card
                            radius: 14
                            border.color: AppColors.border
                            Rectangle { anchors.bottom: parent.bottom; anchors.left: parent.left; anchors.right: parent.right; anchors.leftMargin: 1; anchors.rightMargin: 1; height: 16; color: AppColors.card }
                            Column {
                                id: cardTop
                                x: 16; y: 16
                                width: parent.width - 32
                                spacing: 6
                                Item {
                                    width: parent.width
                                    height: Math.max(nodeTitle.implicitHeight, nodeInfo.height)
                                    Row {
                                        width: parent.width - nodeInfo.width
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        VText { id: nodeTitle; objectName: "sales-geography-node"; width: Math.min(implicitWidth, parent.width - levelCaption.implicitWidth - 8); elide: Text.ElideRight; text: viewState.nodeLabel; color: AppColors.ink; font.pixelSize: 17 * AppTypography.scale; font.weight: Font.Bold }
                                        VText { id: levelCaption; visible: text !== ""; anchors.baseline: nodeTitle.baseline; text: viewState.nodeLevel; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                                    }
                                    SalesInformation { id: nodeInfo; key: "sales-geography-information"; anchors.right: parent.right; title: "Sales by place"; notes: viewState.nodeInformation }
                                }
                                VText { objectName: "sales-geography-amount"; text: viewState.amountCompact; color: AppColors.ink; font.pixelSize: 27 * AppTypography.scale; font.weight: Font.Bold }
                                SalesNote { text: viewState.amountExact; font.pixelSize: 12 * AppTypography.scale }
                                SalesNote { visible: text !== ""; text: viewState.basis; font.pixelSize: 12 * AppTypography.scale }
                                SalesNote { objectName: "sales-geography-bills"; text: viewState.billsLine; font.pixelSize: 12 * AppTypography.scale }
                                SalesNote { visible: text !== ""; text: viewState.nodeReason }
                                Repeater { model: viewState.nodeCaveats; delegate: SalesAmberNote { required property string modelData; text: modelData } }
                                OnbSegmented {
                                    objectName: "sales-geography-tabs"
                                    visible: viewState.tabIds.length > 0
                                    width: parent.width
                                    scrollable: true
                                    values: viewState.tabIds
                                    labels: viewState.tabLabels
                                    value: viewState.tab
                                    onChanged: (choice) => viewState.setTab(choice)
                                }
                                TextField {
                                    objectName: "sales-geography-search"
                                    width: parent.width
                                    placeholderText: "Search this place"
                                    text: viewState.search
                                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                    leftPadding: 34
                                    font.pixelSize: 14 * AppTypography.scale
                                    color: AppColors.ink
                                    placeholderTextColor: AppColors.muted
                                    background: Rectangle {
                                        radius: 8; color: AppColors.card; border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                                        VText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; color: AppColors.muted; font.pixelSize: 16 * AppTypography.scale }
                                    }
                                    onTextEdited: viewState.setSearch(text)
                                }
                            }
                        }
                    }
                }
            }
        }
        header: listHead.component
        delegate: Rectangle {
            id: line
            required property int index
            required property int type
            required property int section
            required property string text
            required property var info
            required property int rank
            required property string rowKey
            required property string label
            required property string levelText
            required property string districtText
            required property string shareLine
            required property string amount
            required property string exact
            required property string barColor
            required property string ledgerGuid
            required property real fraction
            required property bool canOpen
            required property bool customerLink
            required property bool negative
            x: list.margin
            width: list.bodyWidth
            height: body.implicitHeight + 8
            color: AppColors.card
            // The rows of the last reply stay while a search reads; dimmed, and their taps are off.
            opacity: viewState.reading ? 0.55 : 1
            Rectangle { width: 1; height: parent.height; color: AppColors.border }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.border }
            Column {
                id: body
                x: 16; y: 4
                width: parent.width - 32
                spacing: 4
                // A section's title with its information.
                Item {
                    visible: line.type === 0
                    width: parent.width
                    height: visible ? Math.max(headingText.implicitHeight, 44) : 0
                    VText { id: headingText; width: parent.width - 48; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap; text: line.text; color: AppColors.ink; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.Bold }
                    BoundLoader {
                        active: line.type === 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Component { SalesInformation { key: "sales-geography-section-information-" + line.section; title: line.text; notes: line.info } }
                    }
                }
                SalesNote { visible: line.type === 1; text: line.type === 1 ? line.text : "" }
                BoundLoader {
                    width: parent.width
                    active: line.type === 2
                    visible: active
                    sourceComponent: rowComponent
                }
                Item {
                    objectName: line.type === 3 ? "sales-geography-more-" + line.rowKey : ""
                    visible: line.type === 3
                    width: parent.width
                    height: visible ? 44 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: line.text
                    VText { anchors.centerIn: parent; text: line.text + " →"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                    VTapArea { enabled: line.type === 3; onTapped: viewState.viewAll(line.section) }
                }
                Item {
                    objectName: line.type === 4 ? "sales-geography-top-" + line.section : ""
                    visible: line.type === 4
                    width: parent.width
                    height: visible ? 44 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: "Show top 3"
                    VText { anchors.centerIn: parent; text: "Show top 3"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                    VTapArea { enabled: line.type === 4; onTapped: viewState.showTop() }
                }
                SalesAmberNote { visible: line.type === 5; width: parent.width; text: line.type === 5 ? line.text : "" }
            }
            Component {
                id: rowComponent
                Item {
                    objectName: "sales-geography-row-" + line.rowKey
                    width: parent ? parent.width : 0
                    height: rowColumn.implicitHeight + 8
                    Accessible.role: line.canOpen ? Accessible.Button : Accessible.StaticText
                    Accessible.name: line.label
                    VTapArea { enabled: line.canOpen && !viewState.reading; onTapped: viewState.openLine(line.index) }
                    Column {
                        id: rowColumn
                        y: 4
                        width: parent.width
                        spacing: 3
                        Row {
                            width: parent.width
                            spacing: 6
                            VText { width: 24; text: String(line.rank); color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                            Column {
                                width: parent.width - 24 - 12 - (list.narrow ? 0 : amountText.width + 6) - (line.canOpen ? chevron.width + 6 : 0)
                                spacing: 2
                                VText {
                                    objectName: line.customerLink ? "sales-geography-customer-name-" + line.ledgerGuid : ""
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: line.label
                                    color: line.customerLink ? AppColors.accent : AppColors.ink
                                    font.pixelSize: 14 * AppTypography.scale
                                    font.weight: Font.DemiBold
                                    VTapArea { enabled: line.customerLink && !viewState.reading; onTapped: viewState.openCustomer(line.index) }
                                }
                                SalesNote { visible: line.levelText !== ""; text: line.levelText; font.pixelSize: 12 * AppTypography.scale }
                                SalesNote { visible: line.districtText !== ""; text: line.districtText; font.pixelSize: 12 * AppTypography.scale }
                            }
                            VText {
                                id: amountText
                                visible: !list.narrow
                                text: line.amount
                                color: line.negative ? AppColors.dangerInk : AppColors.ink
                                font.pixelSize: 14 * AppTypography.scale
                                font.weight: Font.Bold
                                HoverHandler { id: amountHover }
                                VToolTip { text: line.exact; visible: amountHover.hovered }
                            }
                            VText { id: chevron; visible: line.canOpen; text: "›"; color: AppColors.accent; font.pixelSize: 18 * AppTypography.scale; font.weight: Font.Bold }
                        }
                        VText { visible: list.narrow; width: parent.width; horizontalAlignment: Text.AlignRight; text: line.amount; color: line.negative ? AppColors.dangerInk : AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.Bold }
                        SalesNote { x: 24; width: parent.width - 24; text: line.shareLine; font.pixelSize: 12 * AppTypography.scale }
                        Rectangle {
                            x: 24
                            width: parent.width - 24
                            height: 6
                            radius: 3
                            color: AppColors.track
                            Rectangle { width: parent.width * line.fraction; height: parent.height; radius: 3; color: line.barColor }
                        }
                    }
                }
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
                        x: list.margin
                        width: list.bodyWidth
                        bottomPadding: 32
                        spacing: 8
                        Rectangle {
                            visible: list.cardShown
                            width: parent.width
                            height: 16
                            color: "transparent"
                            Rectangle { anchors.fill: parent; radius: 14; color: AppColors.card; border.color: AppColors.border }
                            Rectangle { anchors.top: parent.top; anchors.left: parent.left; anchors.right: parent.right; anchors.leftMargin: 1; anchors.rightMargin: 1; height: 8; color: AppColors.card }
                        }
                        Repeater { model: list.cardShown ? viewState.replyCaveats : []; delegate: SalesAmberNote { required property string modelData; text: modelData } }
                    }
                }
            }
        }
        footer: listFoot.component
    }
}
