pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Sales
import Velmora.SalesMap

// Sales by place as a card of the sales dashboard: the map switch, the crumbs, the map, the pill tabs, the
// search and compact ranked rows. Its dates follow the dashboard; the user walks up by the crumbs or the map.
//   companyGuid, companyName, fromDate, toDate, call, prepared (the dashboard's pending read), syncRevision.
StockDetailCard {
    id: card
    objectName: "sales-geography-card"
    property alias placeState: viewState
    property string companyGuid
    property string companyName
    property var fromDate
    property var toDate
    property var call: undefined
    property var prepared: undefined
    property string syncRevision
    padX: 16
    padY: 14
    radius: 14
    spacing: 12

    FinalSalesGeographyState { id: viewState }
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromDate: fromDate, toDate: toDate, call: call,
                         prepared: prepared, syncRevision: syncRevision, embedded: true })
    }
    property bool ready: false
    Component.onCompleted: { reopen(); ready = true }
    onCompanyGuidChanged: if (ready) reopen()
    onFromDateChanged: if (ready) reopen()
    onToDateChanged: if (ready) reopen()
    onPreparedChanged: if (ready) reopen()
    onSyncRevisionChanged: if (ready) reopen()
    onCompanyNameChanged: if (ready) reopen()
    Component.onDestruction: viewState.setShown(false)

    readonly property bool shown: viewState.hasReply && !viewState.failed

    // The header with the map switch.
    Item {
        width: parent.width
        height: Math.max(headerText.implicitHeight, toggle.height)
        VText { id: headerText; anchors.verticalCenter: parent.verticalCenter; text: "Sales by place"; color: AppColors.ink; font.pixelSize: 16 * AppTypography.scale; font.weight: Font.Bold }
        Rectangle {
            id: toggle
            objectName: "sales-map-toggle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: toggleRow.implicitWidth + 20
            height: Math.max(36, toggleRow.implicitHeight + 12)
            radius: height / 2
            color: AppColors.fill
            Accessible.role: Accessible.Button
            Accessible.name: toggleText.text
            Row {
                id: toggleRow
                anchors.centerIn: parent
                spacing: 6
                VText { text: "▦"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale }
                VText { id: toggleText; text: viewState.mapShown ? "Hide map" : "Show map"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
            }
            VTapArea { onTapped: viewState.toggleMap() }
        }
    }
    // The crumbs: the place shown in bold ink, the others in the accent colour.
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
            spacing: 4
            Repeater {
                model: viewState.crumbs
                delegate: Row {
                    id: crumb
                    required property string label
                    required property bool last
                    required property int index
                    spacing: 4
                    Item {
                        objectName: "sales-geography-crumb-" + crumb.index
                        width: crumbText.implicitWidth + 8
                        height: 36
                        Accessible.role: crumb.last ? Accessible.StaticText : Accessible.Button
                        Accessible.name: crumb.label
                        VText {
                            id: crumbText
                            anchors.centerIn: parent
                            text: crumb.label
                            color: crumb.last ? AppColors.ink : AppColors.accent
                            font.pixelSize: 13 * AppTypography.scale
                            font.weight: crumb.last ? Font.Bold : Font.DemiBold
                        }
                        VTapArea { enabled: !crumb.last && !viewState.reading; onTapped: viewState.openCrumb(crumb.index) }
                    }
                    VText { visible: !crumb.last; anchors.verticalCenter: parent.verticalCenter; text: "›"; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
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
        visible: card.shown && viewState.unavailable
        text: viewState.unavailableText
        font.pixelSize: 12 * AppTypography.scale
    }
    BoundLoader {
        width: parent.width
        active: card.shown && !viewState.unavailable && viewState.mapShown
        visible: active
        sourceComponent: Component { FinalSalesGeographyMap { map: viewState.map } }
    }
    SalesPillTabs {
        objectName: "sales-geography-pills"
        visible: card.shown && !viewState.unavailable && viewState.pills.count > 0
        model: viewState.pills
        onChosen: (id) => viewState.setTab(id)
    }
    TextField {
        objectName: "sales-geography-search"
        visible: card.shown && !viewState.unavailable
        width: parent.width
        placeholderText: "Search this place"
        text: viewState.search
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        leftPadding: 34
        topPadding: 8; bottomPadding: 8
        font.pixelSize: 14 * AppTypography.scale
        color: AppColors.ink
        placeholderTextColor: AppColors.muted
        background: Rectangle {
            radius: 10; color: AppColors.fill
            VText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; color: AppColors.muted; font.pixelSize: 16 * AppTypography.scale }
        }
        onTextEdited: viewState.setSearch(text)
    }
    Column {
        visible: card.shown && !viewState.unavailable && !viewState.reading
        width: parent.width
        spacing: 6
        Repeater {
            model: viewState.lines
            delegate: Column {
                id: line
                required property int index
                required property int type
                required property int section
                required property string text
                required property bool multi
                required property string rowKey
                required property string label
                required property string share
                required property string amount
                required property string exact
                required property string cardBarColor
                required property string ledgerGuid
                required property real fraction
                required property bool canOpen
                required property bool customerLink
                width: parent.width
                spacing: 4
                VText { visible: line.type === 0 && line.multi; width: parent.width; wrapMode: Text.Wrap; text: line.text; color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.Bold }
                SalesNote { visible: line.type === 1; text: line.type === 1 ? line.text : "" }
                Item {
                    objectName: line.type === 2 ? "sales-geography-row-" + line.rowKey : ""
                    visible: line.type === 2
                    width: parent.width
                    height: visible ? rowColumn.implicitHeight : 0
                    Accessible.role: line.canOpen ? Accessible.Button : Accessible.StaticText
                    Accessible.name: line.label
                    VTapArea { enabled: line.type === 2 && line.canOpen && !viewState.reading; onTapped: viewState.openLine(line.index) }
                    Column {
                        id: rowColumn
                        width: parent.width
                        spacing: 4
                        Row {
                            width: parent.width
                            spacing: 8
                            VText {
                                objectName: line.customerLink ? "sales-geography-customer-name-" + line.ledgerGuid : ""
                                width: parent.width - shareText.width - amountText.width - 16 - 24
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: line.label
                                color: line.customerLink ? AppColors.accent : AppColors.ink
                                font.pixelSize: 13 * AppTypography.scale
                                font.weight: Font.DemiBold
                                VTapArea { enabled: line.customerLink && !viewState.reading; onTapped: viewState.openCustomer(line.index) }
                            }
                            VText { id: shareText; anchors.verticalCenter: parent.verticalCenter; text: line.share; color: AppColors.muted; font.pixelSize: 11 * AppTypography.scale }
                            VText {
                                id: amountText
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.amount
                                color: AppColors.ink
                                font.pixelSize: 13 * AppTypography.scale
                                font.weight: Font.ExtraBold
                                HoverHandler { id: amountHover }
                                VToolTip { text: line.exact; visible: amountHover.hovered }
                            }
                            Item {
                                width: 16; height: 16
                                anchors.verticalCenter: parent.verticalCenter
                                VText { anchors.centerIn: parent; visible: line.canOpen; text: "›"; color: AppColors.accent; font.pixelSize: 16 * AppTypography.scale; font.weight: Font.Bold }
                            }
                        }
                        Rectangle {
                            objectName: line.type === 2 ? "sales-geography-bar-" + line.rowKey : ""
                            property string fillColor: line.cardBarColor
                            width: parent.width
                            height: 8
                            radius: 4
                            color: AppColors.fill
                            Rectangle { width: parent.width * line.fraction; height: parent.height; radius: 4; color: line.cardBarColor }
                        }
                    }
                }
                Item {
                    objectName: line.type === 3 ? "sales-geography-more-" + line.rowKey : ""
                    visible: line.type === 3
                    width: parent.width
                    height: visible ? 40 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: line.text
                    VText { anchors.centerIn: parent; text: line.text + " →"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                    VTapArea { enabled: line.type === 3; onTapped: viewState.viewAll(line.section) }
                }
                Item {
                    visible: line.type === 4
                    width: parent.width
                    height: visible ? 40 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: "Show top 3"
                    VText { anchors.centerIn: parent; text: "Show top 3"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                    VTapArea { enabled: line.type === 4; onTapped: viewState.showTop() }
                }
                SalesAmberNote { visible: line.type === 5; width: parent.width; text: line.type === 5 ? line.text : "" }
            }
        }
    }
    SalesNote { objectName: "sales-geography-summary"; visible: card.shown && !viewState.unavailable; text: viewState.summaryLine; font.pixelSize: 12 * AppTypography.scale }
    SalesNote { visible: card.shown && !viewState.unavailable && text !== ""; text: viewState.basis; font.pixelSize: 12 * AppTypography.scale }
    SalesNote { visible: card.shown && !viewState.unavailable && text !== ""; text: viewState.nodeReason; font.pixelSize: 12 * AppTypography.scale }
    Repeater { model: card.shown && !viewState.unavailable ? [...viewState.nodeCaveats, ...viewState.replyCaveats] : []; delegate: SalesAmberNote { required property string modelData; text: modelData } }
}
