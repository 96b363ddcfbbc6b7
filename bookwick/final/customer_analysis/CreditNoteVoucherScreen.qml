pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerAnalysis

// The credit-note vouchers of one period of S6, with their item lines and one search over both.
//   page (the analysis page), period and request (JSON texts), customerName.
Rectangle {
    id: screen
    objectName: "creditNoteVoucherScreen"
    property alias screenState: notes
    property var page
    property string period
    property string request
    property string customerName
    readonly property var lines: notes.lines
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    CreditNoteVoucherScreenState { id: notes }
    Component.onCompleted: notes.open({ page: page, period: period, request: request, customerName: customerName })
    Component.onDestruction: notes.closed()
    Connections {
        target: notes
        function onSnack(text) { MessageHelper.error(text) }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Credit Notes"; titleName: "credit-notes-title" }
        inlineStates: true

        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true
            Column {
                id: column
                x: (screen.width - screen.bodyWidth) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 12
                StyledText { visible: text !== ""; width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: notes.customerName }
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: notes.periodLabel }
                Column {
                    objectName: "credit-notes-failed"
                    visible: notes.body === CreditNoteVoucherScreenState.Failed
                    width: parent.width
                    spacing: 12
                    StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Credit Notes could not be read." }
                    // As tall as its words, in the reports' action style.
                    RetryAction {
                        objectName: "credit-notes-try-again"
                        readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                        font: look.font; color: look.color
                        padding: 0; minHeight: 0; height: implicitHeight - 16
                        onRetried: notes.read()
                    }
                }
                BusyIndicator {
                    visible: notes.body === CreditNoteVoucherScreenState.Reading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    id: shown
                    visible: notes.body === CreditNoteVoucherScreenState.Shown
                    width: parent.width
                    spacing: 12
                    StyledText { objectName: "credit-notes-count"; width: parent.width; role: "reportBody"; text: screen.lines.countLine || "" }
                    StyledText { objectName: "credit-notes-total"; role: "reportHero"; size: screen.width < 360 ? 27 : 34; text: screen.lines.total || "" }
                    StyledText { role: "reportExact"; text: screen.lines.exactLine || "" }
                    Item {
                        objectName: "credit-notes-how"
                        width: howText.implicitWidth + 8
                        height: 44
                        StyledText { id: howText; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "How this is worked out" }
                        VTapArea { Accessible.name: howText.text; onTapped: howSheet.open() }
                    }
                    TextField {
                        id: searchField
                        objectName: "credit-note-search"
                        width: parent.width
                        height: Math.max(44, contentHeight + 20)
                        placeholderText: "Voucher, date, item or amount"
                        Accessible.name: "Search Credit Notes"
                        placeholderTextColor: AppColors.muted
                        color: AppColors.ink
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        // The page's body text at the text scale, not the platform's small default.
                        font: AppTypography.reportBody(AppTypography.context).font
                        leftPadding: 36
                        background: Rectangle { radius: 10; color: AppColors.card; border.width: 1; border.color: searchField.activeFocus ? AppColors.accent : AppColors.border }
                        onTextChanged: notes.search = text
                        QbGlyph { kind: "search"; color: AppColors.muted; width: 18; height: 18; x: 10; anchors.verticalCenter: parent.verticalCenter }
                    }
                    StyledText { visible: screen.lines.unavailable === true; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.lines.summary || "" }
                    Column {
                        visible: screen.lines.unavailable !== true
                        width: parent.width
                        spacing: 12
                        StyledText { role: "reportSection"; text: "Items on Credit Notes" }
                        StyledText { objectName: "credit-note-items-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.lines.itemsEmpty || "" }
                        Repeater {
                            model: notes.items
                            delegate: ItemLine { required property var modelData; item: modelData; objectName: modelData.key }
                        }
                        VButton { objectName: "credit-note-items-load-more"; look: moreLook; text: screen.lines.itemsMore || ""; visible: text !== ""; onTapped: notes.loadMoreItems() }
                        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Recorded item quantity does not by itself prove goods were returned." }
                        Item { width: 1; height: 6 }
                        StyledText { role: "reportSection"; text: "Supporting Credit Notes" }
                        StyledText { objectName: "credit-note-vouchers-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.lines.vouchersEmpty || "" }
                        Repeater {
                            model: notes.vouchers
                            delegate: VoucherTile {}
                        }
                        VButton { objectName: "credit-note-load-more"; look: moreLook; text: screen.lines.vouchersMore || ""; visible: text !== ""; onTapped: notes.loadMoreVouchers() }
                    }
                }
            }
        }
    }

    BottomSheet {
        id: howSheet
        objectName: "credit-notes-how-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: Column {
            padding: 16
            spacing: 12
            StyledText { role: "reportTitle"; text: "Credit Notes" }
            Repeater {
                model: notes.infoTexts
                delegate: StyledText { required property string modelData; width: screen.bodyWidth; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
            }
        }
    }

    // The load-more links: the report action in the accent at the left, 8 spare after it, 44 high.
    VButtonLook {
        id: moreLook
        readonly property var style: AppTypography.style("reportAction", AppTypography.context, AppColors.accent,
                                                      undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        padding: 4
        labelLeft: 0
        verticalPadding: 0
        minHeight: 44
    }

    component ItemLine: Column {
        id: il
        property var item: ({})
        width: shown.width
        topPadding: 18; bottomPadding: 18
        spacing: 4
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: il.item.name || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: il.item.voucherLine || "" }
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: il.item.quantityLine || "" }
        QbExactAmount { width: parent.width; prominent: true; text: il.item.amount || "" }
        StyledText { visible: il.item.reversal === true; role: "reportBody"; text: "Reversal" }
        TapHandler { enabled: il.item.tappable === true; onTapped: notes.openVoucher(il.item.guid) }
    }

    component VoucherTile: Column {
        id: tile
        required property var modelData
        property bool expanded: false
        objectName: modelData.key
        width: shown.width
        spacing: 4
        Item {
            width: parent.width
            height: Math.max(44, head.implicitHeight)
            Column {
                id: head
                width: parent.width - 44
                StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: tile.modelData.title }
                QbExactAmount { width: parent.width; prominent: true; text: tile.modelData.amount }
                StyledText { visible: tile.modelData.reversal; role: "reportBody"; text: "Reversal" }
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: tile.modelData.subtitle }
            }
            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; tint: AppColors.accent; text: tile.expanded ? "▴" : "▾" }
            VTapArea { Accessible.name: tile.modelData.title; onTapped: tile.expanded = !tile.expanded }
        }
        Item {
            objectName: "credit-note-voucher-" + tile.modelData.guid
            width: detailsText.implicitWidth + 8
            height: 44
            opacity: tile.modelData.enabled ? 1 : 0.5
            StyledText { id: detailsText; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "Voucher details" }
            VTapArea { enabled: tile.modelData.enabled; Accessible.name: "Voucher details"; onTapped: notes.openVoucher(tile.modelData.guid) }
        }
        Column {
            visible: tile.expanded
            x: 18
            width: parent.width - 18
            Repeater {
                model: tile.expanded ? tile.modelData.items : []
                delegate: ItemLine { required property var modelData; item: modelData; width: tile.width - 18 }
            }
            StyledText { visible: tile.modelData.items.length === 0; bottomPadding: 18; role: "reportBody"; text: "No item lines recorded." }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
    }
}
