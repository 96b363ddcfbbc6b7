import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.VoucherInbox

// The desktop page "Mobile vouchers": the phone vouchers of the selected company, fetched from the cloud
// and written into Tally; beside the list (980 wide and more) or in a sheet, one voucher's detail; and the
// new masters the vouchers ask for. Every text, count and colour comes from the state.
Rectangle {
    id: screen
    objectName: "mobileVoucherInboxScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool wide: body.width >= 980
    color: AppColors.background

    MobileVoucherInboxScreenState { id: viewState; wide: screen.wide }
    PageDialogHost { id: host; page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()

    Connections {
        target: viewState
        function onSheetRequested() { sheet.open() }
    }

    // The top bar: back, the title, and "Reload list".
    Rectangle {
        id: topBar
        objectName: "inboxTopBar"
        width: parent.width
        height: Math.max(64, titleText.implicitHeight + 24)
        color: AppColors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
        InboxSquareButton {
            id: backButton
            objectName: "backButton"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: "arrow-back"
            tip: "Back"
            onTap: function() { Navigator.back() }
        }
        VText {
            id: titleText
            anchors.left: backButton.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Mobile vouchers"
            font.pixelSize: 17 * screen.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        InboxSquareButton {
            objectName: "inboxReload"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: "refresh"
            tip: "Reload list"
            enabled: !viewState.busyLoading
            onTap: function() { viewState.reload() }
        }
    }

    Item {
        id: body
        objectName: "inboxBody"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "inboxLoading"
            anchors.centerIn: parent
            running: viewState.busyLoading
            visible: viewState.busyLoading
        }

        Item {
            id: content
            visible: !viewState.busyLoading
            anchors.fill: parent
            anchors.margins: screen.wide ? 24 : 14

            Column {
                id: column
                objectName: "inboxColumn"
                width: viewState.showMasters ? Math.min(content.width, 900) : (screen.wide ? 500 : content.width)
                height: content.height
                spacing: 12

                DPageHeader {
                    id: header
                    objectName: "inboxHeader"
                    width: parent.width
                    title: "Mobile vouchers"
                    subtitle: viewState.subtitle
                }
                InboxSegments {
                    id: sectionSwitch
                    objectName: "inboxSectionSwitch"
                    width: parent.width
                    current: viewState.showMasters ? 1 : 0
                    tabs: [
                        { key: "inbox-section-vouchers", label: "Vouchers", count: viewState.vouchersTab, ink: AppColors.textSecondary },
                        { key: "inbox-section-masters", label: "New masters", count: viewState.mastersTab, ink: viewState.mastersTabInk }
                    ]
                    onPicked: function(i) { viewState.showMasters = i === 1 }
                }
                Row {
                    id: actions
                    objectName: "inboxActions"
                    spacing: 10
                    VButton {
                        objectName: "inboxFetch"
                        role: VButton.Secondary
                        look: DLooks.ghost
                        iconName: "download"
                        text: viewState.fetchLabel
                        busy: viewState.fetching
                        enabled: viewState.fetchEnabled
                        onTapped: viewState.fetchNew()
                    }
                    VButton {
                        objectName: "inboxWrite"
                        role: VButton.Primary
                        look: DLooks.primary
                        iconName: "send"
                        text: viewState.writeLabel
                        busy: viewState.writing
                        enabled: viewState.canWrite
                        onTapped: viewState.writeAll()
                    }
                }
                Rectangle {
                    objectName: "inboxProgress"
                    visible: viewState.progressText !== ""
                    width: parent.width
                    height: visible ? progressColumn.implicitHeight + 20 : 0
                    radius: 10
                    color: AppColors.infoBg
                    Column {
                        id: progressColumn
                        x: 12; y: 10
                        width: parent.width - 24
                        spacing: 6
                        VText { text: viewState.progressText; color: AppColors.infoFg; font.pixelSize: 13 * screen.s }
                        ProgressBar {
                            width: parent.width
                            indeterminate: viewState.progressValue < 0
                            value: Math.max(0, viewState.progressValue)
                        }
                    }
                }
                InboxNote {
                    objectName: "inboxNotice"
                    width: parent.width
                    visible: viewState.notice !== ""
                    icon: "info"
                    text: viewState.notice
                }
                InboxNote {
                    objectName: "inboxMastersNote"
                    width: parent.width
                    visible: viewState.showMasters
                    icon: "info"
                    text: "Each is made in Tally, and checked there, just before its bill is written. Nothing is added to your books here; the next sync brings them in."
                }
                InboxNote {
                    objectName: "inboxNamesNote"
                    width: parent.width
                    visible: !viewState.showMasters && viewState.namesNote !== ""
                    icon: "cloud"
                    text: viewState.namesNote
                }
                InboxSegments {
                    id: filterBar
                    objectName: "inboxFilterBar"
                    visible: !viewState.showMasters
                    width: parent.width
                    current: viewState.filter
                    tabs: viewState.filterTabs
                    onPicked: function(i) { viewState.filter = i }
                }
                InboxList {
                    id: list
                    objectName: "inboxListCard"
                    visible: !viewState.showMasters
                    width: parent.width
                    height: Math.max(120, column.height - y)
                    screenState: viewState
                }
                InboxNewMastersSection {
                    objectName: "inboxMastersSection"
                    visible: viewState.showMasters
                    width: parent.width
                    height: Math.max(120, column.height - y)
                    cards: viewState.masterCards
                    onCreate: function(id) { viewState.createNow(id) }
                }
            }

            // The detail pane beside the list on a wide window.
            Rectangle {
                id: detailCard
                objectName: "inboxDetailCard"
                visible: screen.wide && !viewState.showMasters
                anchors.left: column.right
                anchors.leftMargin: 18
                anchors.right: parent.right
                height: parent.height
                radius: 14
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.divider
                clip: true
                // Read once per change, not by each binding.
                readonly property var detail: viewState.detail
                InboxDetailEmpty {
                    objectName: "inboxDetailEmpty"
                    anchors.fill: parent
                    visible: !detailCard.detail.shown
                    title: viewState.detailEmptyTitle
                }
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 20
                    visible: detailCard.detail.shown
                    contentWidth: width
                    contentHeight: paneDetail.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollIndicator.vertical: ScrollIndicator {}
                    InboxVoucherDetail {
                        id: paneDetail
                        objectName: "inboxDetail"
                        width: parent.width
                        detail: detailCard.detail
                        onTakeOver: function(id) { viewState.takeOver(id) }
                        onCopy: function(id) { viewState.copyReference(id) }
                    }
                }
            }
        }
    }

    // The detail of a voucher tapped on a narrow window.
    BottomSheet {
        id: sheet
        objectName: "inboxDetailSheet"
        parent: Overlay.overlay
        maxHeightRatio: 0.9
        // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
        contentItem: contentBody
        property Item contentBody: Flickable {
            implicitHeight: Math.min(sheetDetail.implicitHeight + 40, screen.height * 0.9)
            contentWidth: width
            contentHeight: sheetDetail.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            InboxVoucherDetail {
                id: sheetDetail
                objectName: "inboxSheetDetail"
                x: 20; y: 20
                width: parent.width - 40
                detail: viewState.sheetDetail
                sheetMode: true
                onTakeOver: function(id) { sheet.close(); viewState.takeOver(id) }
                onCopy: function(id) { viewState.copyReference(id) }
            }
        }
    }
}
