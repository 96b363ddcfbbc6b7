pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.Final.StockSnapshot

// One stock item as on one day: its head, stock, rates and bills, godowns and batches, movement and, on the
// production pages, its production card. Always light.
//   companyGuid, itemGuid, asOnYmd (or asOnDate; empty: the server's day), focusKey; api (optional, from C++).
Rectangle {
    id: screen
    objectName: "stockSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string asOnYmd
    property string asOnDate
    property string focusKey
    property var api: undefined
    readonly property var ctx: AppTypography.lightContext
    color: viewState.colors.page

    StockSnapshotScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, itemGuid: itemGuid, asOnDate: asOnDate || asOnYmd,
                         focusKey: focusKey, api: api })
    }
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    onItemGuidChanged: if (completed) reopen()
    onAsOnYmdChanged: if (completed) reopen()
    onAsOnDateChanged: if (completed) reopen()
    onFocusKeyChanged: if (completed) reopen()

    readonly property int bodyKind: viewState.body

    // The kit's bar on the light palette. Its info button shows from the start and works once a reply is held.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            id: stockBar
            readonly property var colors: StockKit.barColors(screen.ctx.dark === true)
            title: "Item snapshot"
            ownLook: true
            fill: stockBar.colors.page
            lineColor: "transparent"
            minHeight: 48
            titleRoom: 0
            titleStyle: AppTypography.style("deck", screen.ctx, stockBar.colors.ink, 17, undefined, 700)
            titleName: "stockDetailTitle"
            titleCentred: true
            titleEnd: 56
            backGlyph: OnbGlyph { kind: "back"; width: 24; height: 24; color: stockBar.colors.ink }
            backName: "stockDetailBack"
            backShown: Navigator.depth > 1
            backInset: 4
            backTip: "Back"
            infoGlyph: StyledText { role: "deck"; size: 20; weight: 700; tint: stockBar.colors.ink; context: screen.ctx; text: "ⓘ" }
            infoName: "stock-snapshot-information"
            infoTip: "About this answer"
            infoInset: 3
            infoActive: screen.bodyKind === StockSnapshotScreenState.Snapshot
            onInfo: viewState.openInformation()
        }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: screen.bodyKind === StockSnapshotScreenState.Loading
        failedShown: screen.bodyKind === StockSnapshotScreenState.FirstFailed
        emptyShown: false
        loadedShown: screen.bodyKind === StockSnapshotScreenState.Snapshot
        loadingContent: BusyIndicator {
            objectName: "stockSnapshotLoading"
            running: visible
            anchors.centerIn: parent
        }
        failedContent: Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            spacing: 8
            StyledText {
                objectName: "stockSnapshotMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                role: "rowName"
                context: screen.ctx
                text: viewState.firstFailureText
            }
            RetryAction {
                objectName: "stockSnapshotTryAgain"
                width: parent.width
                minHeight: 48
                font: AppTypography.reportAction(AppTypography.context, color).font
                color: viewState.colors.accent
                onRetried: viewState.retry()
            }
        }

        Column {
            visible: screen.bodyKind === StockSnapshotScreenState.Snapshot
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width
            ProgressBar {
                objectName: "stockSnapshotRefreshing"
                visible: viewState.busy
                indeterminate: true
                width: parent.width
                height: visible ? 4 : 0
            }
            Rectangle {
                objectName: "stockSnapshotFailedBanner"
                visible: viewState.failed
                width: parent.width
                height: visible ? bannerRow.implicitHeight + 16 : 0
                color: viewState.colors.warnTint
                Row {
                    id: bannerRow
                    x: 16
                    y: 8
                    width: parent.width - 32
                    spacing: 12
                    StyledText {
                        width: parent.width - retryButton.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        role: "rowName"
                        context: screen.ctx
                        text: viewState.bannerText
                    }
                    VButton {
                        id: retryButton
                        role: VButton.Footer
                        font: AppTypography.reportAction(AppTypography.context, color).font
                        color: viewState.colors.accent
                        objectName: "stock-snapshot-retry"
                        width: 96
                        text: "Retry"
                        onTapped: viewState.retry()
                    }
                }
            }
            StockSnapshotView {
                objectName: "stockSnapshotView"
                width: parent.width
                height: parent.height - y
                // Hidden while reading or failed; kept alive so the scroll and the switches stay.
                visible: !viewState.busy && !viewState.failed
                viewState: viewState
                ctx: screen.ctx
            }
        }
    }

    // The month's movement entries, from the bottom.
    Drawer {
        id: sheet
        objectName: "stockEntriesSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: Math.min(screen.height * 0.7, sheetBody.implicitHeight + 32)
        visible: viewState.entriesOpen
        onClosed: viewState.closeEntries()
        background: Rectangle { color: viewState.colors.card; radius: 16 }
        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: sheetBody.implicitHeight
            clip: true
            Column {
                id: sheetBody
                width: parent.width
                spacing: 10
                StyledText {
                    objectName: "stockEntriesTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "deck"; size: 15; weight: 700
                    context: screen.ctx
                    text: viewState.entries.title || ""
                }
                Repeater {
                    model: viewState.entries.entries || []
                    delegate: Item {
                        id: cellDelegate
                        required property var modelData
                        objectName: modelData.key
                        width: sheetBody.width
                        implicitHeight: entryTitle.implicitHeight + entrySub.implicitHeight + 14
                        StyledText {
                            id: entryTitle
                            y: 6
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "deck"; size: 14; weight: 700; tint: viewState.colors.accent
                            context: screen.ctx
                            text: cellDelegate.modelData.title
                        }
                        StyledText {
                            id: entrySub
                            y: entryTitle.y + entryTitle.implicitHeight + 2
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            context: screen.ctx
                            text: cellDelegate.modelData.subtitle
                        }
                        VTapArea {
                            enabled: cellDelegate.modelData.voucherGuid !== ""
                            Accessible.name: cellDelegate.modelData.title
                            onTapped: viewState.openVoucher(cellDelegate.modelData.voucherGuid)
                        }
                    }
                }
            }
        }
    }

    // The bills of one rate line, from the bottom.
    Drawer {
        id: billsSheet
        objectName: "stockBillsSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: Math.min(screen.height * 0.7, Math.max(screen.height * 0.3, billsBody.implicitHeight + 32))
        visible: viewState.billsOpen
        onClosed: viewState.closeBills()
        background: Rectangle { color: viewState.colors.card; radius: 16 }
        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: billsBody.implicitHeight
            clip: true
            Column {
                id: billsBody
                width: parent.width
                spacing: 10
                StyledText {
                    objectName: "stockBillsTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "deck"; size: 15; weight: 700
                    context: screen.ctx
                    text: viewState.bills.title || ""
                }
                Repeater {
                    model: viewState.bills.notes || []
                    delegate: StyledText {
                        required property var modelData
                        width: billsBody.width
                        wrapMode: Text.Wrap
                        role: "caption"
                        context: screen.ctx
                        text: modelData
                    }
                }
                Repeater {
                    model: viewState.bills.rows || []
                    delegate: Item {
                        id: cellDelegate2
                        required property var modelData
                        objectName: modelData.key
                        width: billsBody.width
                        implicitHeight: billColumn.implicitHeight + 12
                        Column {
                            id: billColumn
                            y: 6
                            width: parent.width - billAmount.width - 12
                            spacing: 2
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "deck"; size: 14; weight: 700; tint: viewState.colors.accent; context: screen.ctx; text: cellDelegate2.modelData.title }
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; context: screen.ctx; text: cellDelegate2.modelData.subtitle }
                            Repeater {
                                model: cellDelegate2.modelData.units
                                delegate: StyledText { required property var modelData; width: billColumn.width; wrapMode: Text.Wrap; role: "caption"; context: screen.ctx; text: modelData }
                            }
                        }
                        StyledText {
                            id: billAmount
                            y: 6
                            anchors.right: parent.right
                            role: "deck"; size: 14; weight: 700
                            context: screen.ctx
                            text: cellDelegate2.modelData.amount
                        }
                        VTapArea {
                            enabled: cellDelegate2.modelData.voucherGuid !== ""
                            Accessible.name: cellDelegate2.modelData.title
                            onTapped: viewState.openVoucher(cellDelegate2.modelData.voucherGuid)
                        }
                    }
                }
            }
        }
    }
}
