pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerAnalysis

// The entries behind a figure: the month rhythm, the buying dates or a day's bills, or the entry cards, with
// the read states. Deeper levels open on `stack` (the month focus's own) when given, else as pages.
//   rows: a SupportingRowsState (this view's page owns it); stack: the month focus's StackView or null;
//   focusPopup: the month focus, which the close button closes.
Item {
    id: root
    property var rows: null
    property var stack: null
    property var focusPopup: null
    function closeFocus() { if (focusPopup) focusPopup.close() }
    readonly property int presentation: rows ? rows.presentation : SupportingRowsState.General
    readonly property int bodyKind: rows ? rows.body : SupportingRowsState.Changed
    readonly property var lines: rows ? rows.lines : ({})
    readonly property bool buying: bodyKind === SupportingRowsState.Shown
                                   && (presentation === SupportingRowsState.BuyingDates || presentation === SupportingRowsState.DayBills)
    readonly property bool month: bodyKind === SupportingRowsState.Shown && presentation === SupportingRowsState.MonthRhythm
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property real bodyX: (width - bodyWidth) / 2

    Component.onDestruction: if (rows) rows.release()

    // The way back: inside the month focus the focus's own stack first.
    function goBack() {
        if (focusPopup) focusPopup.back()
        else Navigator.back()
    }

    Connections {
        target: root.rows
        function onPushRequested(next) {
            if (root.stack)
                root.stack.push(Qt.resolvedUrl("SupportingRowsView.qml"),
                                { rows: next, stack: root.stack, focusPopup: root.focusPopup }, StackView.Immediate)
            else Navigator.open(ScreenIds.customerSupportingRows, { rows: next })
        }
        function onSnack(text) { MessageHelper.error(text) }
    }

    Rectangle {
        id: bar
        width: parent.width
        height: root.month ? 0 : 56
        visible: !root.month
        color: root.rows && root.rows.inMonthFocus ? "transparent" : AppColors.page
        Item {
            objectName: "supporting-rows-back"
            visible: !root.stack || root.stack.depth > 1
            x: 8
            width: backText.implicitWidth + 24; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { id: backText; anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "‹ Back" }
            VTapArea { Accessible.name: "Back"; onTapped: root.goBack() }
        }
        StyledText {
            objectName: "supporting-rows-title"
            x: 100
            width: parent.width - 200
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            role: "reportTitle"
            text: root.buying ? "" : root.rows ? root.rows.appTitle : ""
        }
        Item {
            objectName: "customer-month-close"
            visible: root.rows && root.rows.inMonthFocus
            anchors.right: parent.right; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44
            VText { anchors.centerIn: parent; text: "✕"; font.pixelSize: 18; color: AppColors.ink }
            VTapArea { Accessible.name: "Close month details"; onTapped: root.closeFocus() }
            VToolTip { text: "Close month details" }
        }
    }

    Column {
        objectName: "supporting-rows-state"
        y: bar.height + 24
        x: root.bodyX
        width: root.bodyWidth
        spacing: 12
        visible: root.bodyKind === SupportingRowsState.Changed || root.bodyKind === SupportingRowsState.Failed
        StyledText {
            objectName: "supporting-rows-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "reportBody"; wrapMode: Text.Wrap
            text: root.rows ? root.rows.message : ""
        }
        RetryAction {
            objectName: "supporting-rows-try-again"
            visible: root.bodyKind === SupportingRowsState.Failed
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            font: look.font; color: look.color
            padding: 4; height: Math.max(44, implicitHeight - 4)
            onRetried: root.rows.read()
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: root.bodyKind === SupportingRowsState.Reading
        visible: running
    }

    MonthRhythmView {
        visible: root.month
        anchors.fill: parent
        anchors.margins: 16
        rhythm: root.month ? root.rows.month : null
        closable: root.rows && root.rows.inMonthFocus
        onClose: root.closeFocus()
    }

    Flickable {
        objectName: root.presentation === SupportingRowsState.BuyingDates ? "s3-buying-dates-list"
                  : root.presentation === SupportingRowsState.DayBills ? "s3-day-bills-list" : "supporting-rows-list"
        visible: root.bodyKind === SupportingRowsState.Shown && !root.month
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: list.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: list
            x: root.bodyX
            y: 16
            width: root.bodyWidth
            spacing: 8
            StyledText { objectName: "supporting-rows-heading"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.lines.title || "" }
            StyledText { visible: text !== ""; objectName: "i6-supporting-customer"; width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: root.lines.customer || "" }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.historyLine || "" }
            Repeater {
                model: root.rows && !root.buying ? root.rows.summary : []
                delegate: StyledText { required property string modelData; width: list.width; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
            }
            Flow {
                width: parent.width
                spacing: 18
                Repeater {
                    model: root.rows && !root.buying ? root.rows.metrics : []
                    delegate: Column {
                        id: metricDelegate
                        required property var row
                        Accessible.name: row.label + ", " + row.valueText
                        StyledText { role: "reportBody"; text: metricDelegate.row.label }
                        StyledText { role: "reportMetric"; text: metricDelegate.row.valueText }
                    }
                }
            }
            EntriesAbout {
                objectName: "supporting-rows-about"
                visible: !root.buying
                height: visible ? 44 : 0
                paragraphs: root.rows ? root.rows.about : null
            }
            StyledText { objectName: "supporting-rows-count"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.countLine || "" }
            StyledText { objectName: "supporting-rows-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.emptyText || "" }
            // Goods behind the figure.
            Column {
                objectName: "supporting-effect-rows"
                visible: root.presentation === SupportingRowsState.MovementBills
                width: list.width
                spacing: 8
                Repeater {
                    model: parent.visible && root.rows ? root.rows.goods : []
                    delegate: EffectRows {
                        required property var row
                        width: list.width
                        effectRows: [row.raw]
                        onOpened: root.rows.openGoods(row.index)
                    }
                }
            }
            Repeater {
                model: root.rows && !root.buying && root.presentation !== SupportingRowsState.MovementBills ? root.rows.goods : []
                delegate: Item {
                    id: goodDelegate
                    required property var row
                    objectName: row.key
                    width: list.width
                    height: Math.max(44, goodsRow.implicitHeight + 12)
                    Row {
                        id: goodsRow
                        y: 6
                        width: parent.width
                        StyledText { width: parent.width * 0.6; role: "reportName"; color: goodDelegate.row.drillable ? AppColors.accent : AppColors.ink; wrapMode: Text.Wrap; text: goodDelegate.row.name }
                        StyledText { width: parent.width * 0.4; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: goodDelegate.row.amount }
                    }
                    VTapArea { enabled: goodDelegate.row.drillable; Accessible.name: goodDelegate.row.name; onTapped: root.rows.openGoods(goodDelegate.row.index) }
                }
            }
            // Buying dates.
            Repeater {
                model: root.presentation === SupportingRowsState.BuyingDates && root.rows ? root.rows.dates : []
                delegate: Item {
                    id: dateDelegate
                    required property var row
                    objectName: row.key
                    width: list.width
                    height: dateColumn.implicitHeight + 16
                    Column {
                        id: dateColumn
                        y: 8
                        width: parent.width - 24
                        Item {
                            width: parent.width
                            height: Math.max(dateLabel.implicitHeight, dateMoney.height)
                            StyledText { id: dateLabel; width: parent.width - dateMoney.width - 8; role: "reportName"; wrapMode: Text.Wrap; text: dateDelegate.row.label }
                            CustomerLedgerMoney { id: dateMoney; visible: dateDelegate.row.hasAmount; anchors.right: parent.right; amount: dateDelegate.row.amountValue; signedAmount: true }
                        }
                        StyledText { role: "reportBody"; text: dateDelegate.row.detail }
                    }
                    StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; color: AppColors.accent; text: "›" }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                    VTapArea { enabled: root.rows && !root.rows.opening; Accessible.name: dateDelegate.row.label + ", " + dateDelegate.row.detail; onTapped: root.rows.openDate(dateDelegate.row.index) }
                }
            }
            // Bills: the day's, or entry cards.
            Repeater {
                model: root.rows && root.presentation !== SupportingRowsState.BuyingDates ? root.rows.rows : []
                // One kind of entry made a row: a bill behind why sales changed, or an entry card.
                delegate: Item {
                    id: entry
                    required property var row
                    width: list.width
                    height: shownEntry.item ? shownEntry.item.height : 0
                    BoundLoader {
                        id: shownEntry
                        width: parent.width
                        sourceComponent: root.presentation === SupportingRowsState.MovementBills ? billEntry : cardEntry
                    }
                    Component {
                        id: billEntry
                        MovementBillRow {
                            width: entry.width
                            billRow: entry.row.raw
                            quantityLines: entry.row.quantityLines
                            itemScoped: entry.row.itemScoped
                            busy: root.rows !== null && root.rows.opening
                            onOpened: root.rows.openRow(entry.row.index)
                        }
                    }
                    Component {
                        id: cardEntry
                        Rectangle {
                    id: entryCard
                    readonly property var row: entry.row
                    objectName: root.presentation === SupportingRowsState.DayBills ? row.key : "entry-" + row.index
                    width: list.width
                    height: card.implicitHeight + 24
                    radius: 12
                    color: AppColors.card
                    border.color: AppColors.border
                    Column {
                        id: card
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 4
                        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: entryCard.row.lines }
                        StyledText { visible: entryCard.row.itemLines !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: entryCard.row.itemLines }
                        StyledText { visible: entryCard.row.itemValue !== ""; role: "reportMetric"; text: entryCard.row.itemValue }
                        StyledText { visible: entryCard.row.itemValue !== ""; role: "caption"; text: "Item sales excluding GST" }
                        CustomerLedgerMoney { visible: root.presentation === SupportingRowsState.DayBills; amount: entryCard.row.amountValue; signedAmount: true }
                        StyledText { visible: root.presentation !== SupportingRowsState.DayBills; role: "reportMetric"; text: entryCard.row.amount }
                        StyledText { role: "caption"; text: entryCard.row.amountCaption }
                        AnalysisLink {
                            objectName: root.presentation === SupportingRowsState.DayBills ? "" : entryCard.row.key
                            visible: entryCard.row.guid !== "" && root.presentation !== SupportingRowsState.DayBills
                            active: entryCard.row.enabled
                            text: entryCard.row.action
                            onClicked: root.rows.openRow(entryCard.row.index)
                        }
                    }
                    VTapArea {
                        visible: root.presentation === SupportingRowsState.DayBills
                        enabled: visible && entryCard.row.enabled
                        Accessible.name: entryCard.row.lines
                        onTapped: root.rows.openRow(entryCard.row.index)
                    }
                        }
                    }
                }
            }
            AnalysisLink {
                objectName: root.presentation === SupportingRowsState.BuyingDates ? "s3-dates-load-more"
                          : root.presentation === SupportingRowsState.DayBills ? "s3-bills-load-more" : "i6-bills-load-more"
                visible: (root.lines.loadMore || "") !== ""
                text: root.lines.loadMore || ""
                onClicked: root.rows.loadMore()
            }
        }
    }
}
