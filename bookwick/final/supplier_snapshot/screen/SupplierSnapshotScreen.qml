pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Loading
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.SupplierSnapshot

// One supplier for a period: name, period, closing with its daily history, purchases and payments, recent
// entries, and the doors to his ledger and the ageing of his bills. The state composes every text.
//   companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd (yyyyMMdd), companyName, supplierName (or
//   ledgerName, partyName); rpc (optional, from C++).
Rectangle {
    id: screen
    objectName: "supplierSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string supplierName
    property string ledgerName
    property string partyName
    property var rpc: undefined
    color: AppColors.page

    SupplierSnapshotScreenState {
        id: viewState
        layoutWidth: Math.max(0, Math.min(screen.width, 760) - 32)
        screenWidth: screen.width
        textScale: AppTypography.scale
    }
    function reopen() {
        viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate || fromYmd, toDate: toDate || toYmd,
                         companyName: companyName, supplierName: supplierName || ledgerName || partyName, rpc: rpc })
    }
    property bool completed: false
    Component.onCompleted: { completed = true; reopen() }
    onLedgerGuidChanged: if (completed) reopen()
    onFromDateChanged: if (completed) reopen()
    onToDateChanged: if (completed) reopen()

    QbInformationSheet { id: infoSheet; objectName: "supplierInfoSheet" }
    function explain(which) {
        const e = Object.assign({}, viewState.explanation(which))
        infoSheet.title = e.title || ""
        infoSheet.paragraphs = [(e.text || "") !== "" ? e.text : "The explanation is unavailable."]
        infoSheet.open()
    }

    // A purchases or payments card: the label, the compact figure, the exact one, the note and the reason.
    component MetricCard: OnbCard {
        id: card
        property var metric: ({})
        property string sectionKey
        objectName: "supplier-" + sectionKey
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: (metric.label || "") + " " + (metric.figure || "")
        Keys.onReturnPressed: viewState.openEvidence(sectionKey)
        Column {
            width: parent.width
            spacing: 4
            Item {
                width: parent.width
                height: metricLabel.implicitHeight
                StyledText { id: metricLabel; role: "label"; text: card.metric.label || "" }
                SupplierGlyph { kind: "chevronRight"; anchors.right: parent.right; width: 14; height: 14; color: AppColors.muted }
            }
            VText {
                objectName: "supplier-" + card.sectionKey + "-figure"
                readonly property var style: AppTypography.reportMetric(AppTypography.context, undefined, 27)
                width: parent.width
                wrapMode: Text.Wrap
                font: style.font
                color: style.color
                text: card.metric.figure || ""
            }
            QbExactAmount { objectName: "supplier-" + card.sectionKey + "-exact"; width: parent.width; wrap: true; text: card.metric.exact || "" }
            StyledText { width: parent.width; role: "caption"; text: card.metric.note || "" }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: card.metric.reason || "" }
        }
        Rectangle { anchors.fill: parent; radius: 16; color: "transparent"; border.width: card.activeFocus ? 2 : 0; border.color: AppColors.accent }
        TapHandler { onTapped: viewState.openEvidence(card.sectionKey) }
    }

    PageBar { id: bar; look: QbLooks.bar; title: "Supplier snapshot"; titleName: "supplierSnapshotTitle" }

    readonly property int bodyKind: viewState.body

    BoundLoader {
        active: screen.bodyKind === SupplierSnapshotScreenState.Loading
        anchors.centerIn: parent
        width: Math.min(screen.width - 32, 560)
        sourceComponent: LoadingMessagePanel {
            objectName: "supplierSnapshotLoading"
            width: parent ? parent.width : 300
            label: "Preparing supplier snapshot…"
            topic: "supplier"
            companyGuid: viewState.companyGuid
            fromDate: viewState.fromDate
            toDate: viewState.toDate
            prepared: null
            compact: false
        }
    }
    VButton {
        role: VButton.Footer
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "supplierSnapshotRetry"
        visible: screen.bodyKind === SupplierSnapshotScreenState.Failed
        anchors.centerIn: parent
        width: Math.min(screen.width - 32, 480)
        text: viewState.failedText
        onTapped: viewState.retry()
    }
    StyledText {
        objectName: "supplierSnapshotUnavailable"
        visible: screen.bodyKind === SupplierSnapshotScreenState.Unavailable
        anchors.centerIn: parent
        width: Math.min(screen.width - 32, 480)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        role: "reportBody"
        text: viewState.unavailableText
    }

    Flickable {
        id: content
        objectName: "supplier-snapshot-content"
        visible: screen.bodyKind === SupplierSnapshotScreenState.Snapshot
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.max(16, (content.width - 760) / 2 + 16)
            y: 16
            width: Math.min(content.width, 760) - 32
            spacing: 12

            StyledText {
                objectName: "supplierSnapshotCompany"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                role: "reportKicker"
                text: viewState.companyName
            }
            StyledText {
                objectName: "supplierSnapshotName"
                width: parent.width
                wrapMode: Text.Wrap
                role: "reportTitle"
                text: viewState.supplierName
            }
            FinalDateControl {
                objectName: "supplierSnapshotPeriod"
                width: parent.width
                rangeKey: "final-date-applied"
                showShortcuts: false
                latestYmd: Qt.formatDate(new Date(), "yyyyMMdd")
                selection: viewState.periodSelection
                onPeriodChosen: (period) => viewState.applyPeriod(period)
            }

            // The closing.
            OnbCard {
                objectName: "supplierClosingCard"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(meaning.implicitHeight, closingInfo.height)
                        StyledText { id: meaning; width: parent.width - 40; wrapMode: Text.Wrap; role: "reportSection"; text: viewState.closing.meaning || "" }
                        VButton {
                            id: closingInfo
                            role: VButton.Icon
                            look: SupplierSnapshotLooks.info
                            objectName: "supplierClosingInfo"
                            anchors.right: parent.right
                            tip: "How is the closing balance worked out?"
                            onTapped: screen.explain("closing")
                        }
                    }
                    Column {
                        objectName: "supplier-closing"
                        width: parent.width
                        spacing: 2
                        VText {
                            objectName: "supplierClosingFigure"
                            readonly property var style: AppTypography.reportHero(AppTypography.context, viewState.closingSize)
                            width: parent.width
                            wrapMode: Text.Wrap
                            font: style.font
                            color: style.color
                            text: viewState.closing.figure || ""
                        }
                        Row {
                            spacing: 6
                            QbExactAmount { objectName: "supplierClosingExact"; width: implicitWidth; text: viewState.closing.exact || "" }
                            StyledText { role: "caption"; text: viewState.closing.direction || "" }
                        }
                        TapHandler { onTapped: viewState.openClosing() }
                    }
                    StyledText { objectName: "supplierClosingAsOn"; width: parent.width; role: "caption"; text: viewState.closing.asOn || "" }
                    StyledText {
                        objectName: "supplierClosingReason"
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        role: "caption"
                        text: viewState.closing.reason || ""
                    }
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    LedgerBalanceChart {
                        objectName: "supplierBalanceChart"
                        visible: viewState.chartShown
                        width: parent.width
                        chartState: viewState.chart
                    }
                    StyledText {
                        objectName: "supplierChartReason"
                        visible: !viewState.chartShown
                        width: parent.width
                        wrapMode: Text.Wrap
                        role: "caption"
                        text: viewState.chartReason
                    }
                    StyledText { width: parent.width; role: "caption"; text: "Daily closing · includes journal entries" }
                }
            }

            // Purchases and payments: side by side when they fit, else stacked.
            Grid {
                id: metrics
                objectName: "supplierMetrics"
                width: parent.width
                columns: viewState.sideBySide ? 2 : 1
                spacing: 12
                readonly property real cell: viewState.sideBySide ? (width - spacing) / 2 : width
                MetricCard { width: metrics.cell; metric: viewState.purchases; sectionKey: "purchases" }
                MetricCard { width: metrics.cell; metric: viewState.payments; sectionKey: "payments" }
            }

            // The recent entries.
            OnbCard {
                objectName: "supplierRecentCard"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(recentHeading.implicitHeight, recentInfo.height)
                        StyledText { id: recentHeading; objectName: "supplierRecentHeading"; width: parent.width - 40; wrapMode: Text.Wrap; role: "reportSection"; text: viewState.recent.heading || "" }
                        VButton {
                            id: recentInfo
                            role: VButton.Icon
                            look: SupplierSnapshotLooks.info
                            objectName: "supplierRecentInfo"
                            anchors.right: parent.right
                            tip: "What do recent entry amounts mean?"
                            onTapped: screen.explain("recent")
                        }
                    }
                    StyledText { objectName: "supplierRecentReason"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.recent.reason || "" }
                    StyledText { objectName: "supplierRecentEmpty"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.recent.empty || "" }
                    Repeater {
                        model: viewState.recentRows
                        delegate: SupplierEntryRow {
                            id: recentRow
                            width: parent ? parent.width : 0
                            onTapped: viewState.openEntry(recentRow.guid)
                        }
                    }
                }
            }

            SupplierDoor {
                objectName: "supplier-open-ledger"
                width: parent.width
                icon: "book"
                trailing: "arrowRight"
                label: "Open ledger"
                onTapped: viewState.openLedger()
            }
            SupplierDoor {
                objectName: "supplier-open-ageing"
                width: parent.width
                icon: "hourglass"
                trailing: "chevronRight"
                label: "Ageing of his bills"
                onTapped: viewState.openAgeing()
            }
        }
    }
}
