pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.SalesMap
import Velmora.Final.Purchase

// One level of purchases by place: the crumbs above it, its total, a searchable and paged list of the rows
// below it with the shown and full totals; a row opens the next level, a bill its voucher. Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, title, supplierGuid, ledgerGuid, path, call.
Rectangle {
    id: screen
    objectName: "purchasePlacesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string title
    property string supplierGuid
    property string ledgerGuid
    property var path: []
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    color: c.page

    PurchasePlacesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            title: title, supplierGuid: supplierGuid, ledgerGuid: ledgerGuid, path: path, call: call })
    Component.onDestruction: viewState.close()
    // The information sheet, as the other report pages draw theirs: the header, then the reply's own words.
    BottomSheet {
        id: infoSheet
        objectName: "purchase-places-info-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        maxHeightRatio: 1
        contentItem: InfoSheetBody {}
    }

    component Line: StyledText { width: parent ? parent.width : 100; wrapMode: Text.Wrap; context: screen.ctx; role: "caption" }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 300
        implicitHeight: inner.childrenRect.height + 32
        radius: 14
        color: screen.c.card
        border.color: screen.c.border
        Item { id: inner; x: 16; y: 16; width: parent.width - 32; height: childrenRect.height }
    }
    component Total: Rectangle {
        id: total
        property string label
        property string detail
        property string amount
        property bool shaded: false
        width: parent ? parent.width : 300
        height: Math.max(totalText.implicitHeight, totalAmount.implicitHeight) + 16
        radius: 8
        color: shaded ? screen.c.track : "transparent"
        Column { id: totalText; x: 8; y: 8; StyledText { context: screen.ctx; role: "labelStrong"; text: total.label }
                 Line { width: 180; text: total.detail } }
        QbExactAmount { id: totalAmount; anchors.right: parent.right; anchors.rightMargin: 8; y: 8; width: implicitWidth; align: Text.AlignRight
                        style: AppTypography.reportMetric(screen.ctx); text: total.amount }
    }

    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(56, barTitle.implicitHeight + 20)
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        Item {
            id: backButton
            objectName: "backButton"
            x: 4
            width: 84
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            visible: Navigator.depth > 1
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            StyledText { anchors.centerIn: parent; context: screen.ctx; role: "reportAction"; tint: screen.c.accent; text: "‹ Back" }
            TapHandler { onTapped: Navigator.back() }
        }
        StyledText {
            id: barTitle
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? 4 : 16
            anchors.right: info.left
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            context: screen.ctx
            role: "reportTitle"
            text: "Purchases by place"
        }
        Item {
            id: info
            objectName: "purchase-places-info"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            enabled: viewState.hasAnswer
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: "About purchases by place"
            QbGlyph { anchors.centerIn: parent; kind: "info"; color: screen.c.accent; width: 18; height: 18 }
            HoverHandler { id: infoHover }
            VToolTip { text: "About purchases by place"; visible: infoHover.hovered; delay: 500 }
            TapHandler { onTapped: infoSheet.open() }
        }
    }

    // One list: the page's head, then a row item only for the rows in view, then the totals; a level of
    // every supplier of a state makes no item for its hidden rows.
    ListView {
        id: body
        objectName: "purchase-places-scroll"
        readonly property real columnX: Math.max(16, (width - 760) / 2 + 16)
        readonly property real columnWidth: Math.min(width, 760) - 32
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (contentY < -60) viewState.read()
        model: viewState.hasAnswer && !viewState.unavailable ? viewState.rows : null
        ViewPart {
            id: bodyHead
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: column.implicitHeight + 16 + (body.count > 0 ? 12 : 0)
                    Column {
                        id: column
                        x: body.columnX
                        y: 16
                        width: body.columnWidth
                        spacing: 12

                        StyledText { width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "reportName"; text: viewState.companyName }
                        FinalDateControl {
                            width: parent.width
                            rangeKey: "final-date-applied"
                            selection: viewState.period
                            tones: screen.c
                            ctx: screen.ctx
                            onPeriodChosen: (period) => viewState.dateChanged(period)
                        }
                        Card {
                            visible: viewState.reading || viewState.failed || viewState.unavailable
                            Column {
                                width: parent.width
                                spacing: 6
                                BusyIndicator { visible: viewState.reading; running: visible; width: 28; height: 28 }
                                StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "rowName"
                                             text: viewState.readCard.title || "" }
                                Line { visible: text !== ""; text: viewState.readCard.message || "" }
                                Item {
                                    objectName: "purchase-places-retry"
                                    visible: viewState.failed
                                    width: parent.width
                                    height: 44
                                    StyledText { anchors.centerIn: parent; context: screen.ctx; role: "reportAction"; tint: screen.c.accent; text: "Retry" }
                                    TapHandler { onTapped: viewState.read() }
                                }
                            }
                        }
                        Line { objectName: "purchase-places-crumbs"; visible: text !== "" && viewState.hasAnswer && !viewState.unavailable; text: viewState.level.crumbs || "" }
                        // The map of the place levels, drawn as the page is; a gap of 18 after it.
                        Column {
                            width: parent.width
                            visible: viewState.mapShown
                            BoundLoader {
                                objectName: "purchase-places-map"
                                width: parent.width
                                active: viewState.mapShown
                                sourceComponent: Component { FinalSalesGeographyMap { map: viewState.map; tones: screen.c } }
                            }
                            Item { width: 1; height: 6 }
                        }
                        Card {
                            objectName: "purchase-places-summary"
                            visible: viewState.hasAnswer && !viewState.unavailable
                            Column {
                                width: parent.width
                                spacing: 4
                                StyledText { objectName: "purchase-places-heading"; width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "reportSection"
                                             text: viewState.level.heading || "" }
                                Line { visible: text !== ""; text: viewState.level.word || "" }
                                StyledText { objectName: "purchase-places-hero"; visible: text !== ""; context: screen.ctx; role: "reportHero"; text: viewState.level.hero || "" }
                                QbExactAmount { objectName: "purchase-places-exact"; width: parent.width; wrap: true; text: viewState.level.exact || ""
                                                style: viewState.level.month ? AppTypography.reportMetric(screen.ctx, undefined, 17) : AppTypography.reportBody(screen.ctx) }
                                Line { text: "Before GST · Own branches excluded" }
                                Line { visible: viewState.level.top === true; text: "Supplier mailing address in Tally" }
                            }
                        }
                        Repeater {
                            model: viewState.hasAnswer ? (viewState.level.notes || []) : []
                            delegate: Rectangle {
                                id: noteDelegate
                                required property string modelData
                                width: column.width
                                height: note.implicitHeight + 16
                                radius: 8
                                color: AppColors.warnTint
                                StyledText { id: note; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap; context: screen.ctx; role: "caption"; color: AppColors.warnInk; text: noteDelegate.modelData }
                            }
                        }
                        TextField {
                            id: searchField
                            objectName: "purchase-places-search"
                            visible: !viewState.unavailable
                            width: parent.width
                            placeholderText: "⌕ Search this list"
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            color: screen.c.ink
                            placeholderTextColor: screen.c.muted
                            // The page\'s body text at the text scale, not the platform\'s small default.
                            font: AppTypography.reportBody(screen.ctx).font
                            background: Rectangle { radius: 8; color: screen.c.card; border.color: searchField.activeFocus ? screen.c.accent : screen.c.border }
                            text: viewState.searchText
                            onTextEdited: viewState.searchChanged(text)
                        }
                        Line { visible: viewState.hasAnswer && !viewState.unavailable; text: viewState.level.counts || "" }
                        Line { objectName: "purchase-places-voucher-error"; visible: text !== ""; color: screen.c.danger; text: viewState.voucherError }
                        Line { visible: viewState.hasAnswer && !viewState.unavailable && viewState.rows.count === 0; text: "No purchases match this list." }
                    }
                }
            }
        }
        header: bodyHead.component
        delegate: Item {
            id: placeDelegate
            required property string rowKey
            required property string label
            required property string caption
            required property string amount
            required property int rowIndex
            readonly property bool stacked: AppTypography.scale > 1.3 || width < 270
            objectName: rowKey
            x: body.columnX + 16
            width: body.columnWidth - 32
            // The rows' card, drawn a row at a time.
            Rectangle { x: -16; width: parent.width + 32; height: parent.height; z: -1; color: screen.c.card
                        Rectangle { width: 1; height: parent.height; color: screen.c.border }
                        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: screen.c.border } }
            height: (stacked ? rowText.implicitHeight + rowAmount.implicitHeight + 6 : Math.max(rowText.implicitHeight, rowAmount.implicitHeight)) + 24
            Column {
                id: rowText
                y: 12
                width: parent.stacked ? parent.width - 28 : parent.width * 0.4 - 6
                StyledText { width: parent.width; wrapMode: Text.Wrap; context: screen.ctx; role: "reportName"; text: placeDelegate.label }
                Line { visible: text !== ""; text: placeDelegate.caption }
            }
            QbExactAmount { id: rowAmount; anchors.right: parent.right; anchors.rightMargin: 24; y: parent.stacked ? rowText.y + rowText.implicitHeight + 6 : 12
                            width: parent.stacked ? parent.width - 28 : parent.width * 0.6 - 30; wrap: true; align: Text.AlignRight
                            style: AppTypography.reportMetric(screen.ctx, undefined, 14.5); text: placeDelegate.amount }
            OnbGlyph { anchors.right: parent.right; y: 14; kind: "chevronRight"; color: screen.c.muted; width: 16; height: 16 }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
            TapHandler { enabled: !viewState.openingVoucher; onTapped: viewState.openRow(placeDelegate.rowIndex) }
        }
        ViewPart {
            id: bodyFoot
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: foot.implicitHeight + 28
                    Column {
                        id: foot
                        x: body.columnX
                        y: 12
                        width: body.columnWidth
                        spacing: 12
                        Total { visible: viewState.hasAnswer && !viewState.unavailable; label: "Shown total"; detail: viewState.level.shownDetail || ""; amount: viewState.level.shown || "" }
                        Item {
                            objectName: "purchase-places-more"
                            visible: viewState.hasAnswer && viewState.level.more === true
                            width: parent.width
                            height: 44
                            StyledText { anchors.centerIn: parent; context: screen.ctx; role: "reportAction"; tint: screen.c.accent; text: "Load more" }
                            TapHandler { onTapped: viewState.loadMore() }
                        }
                        Total { visible: viewState.hasAnswer && !viewState.unavailable; label: "Full total"; detail: viewState.level.fullDetail || ""; amount: viewState.level.full || ""; shaded: true }
                    }
                }
            }
        }
        footer: bodyFoot.component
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
                objectName: "purchase-places-info-header"
                title: StyledText { objectName: "purchase-places-info-title"; role: "reportTitle"; context: screen.ctx
                                    text: "Purchases by place"; wrapMode: Text.Wrap }
            }
            Item { width: 1; height: 10 }
            Repeater {
                model: infoSheet.visible ? viewState.information : []
                delegate: StyledText { required property string modelData; visible: modelData !== ""; width: infoColumn.width
                                       wrapMode: Text.Wrap; context: screen.ctx; role: "reportBody"; text: modelData }
            }
            Item {
                objectName: "purchase-places-info-close"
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
