import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The GST hub ("GST Data"): the boot's ring under a header that holds only the back control, then the header
// over the engine-down page, the no-company page or the main view of the shown company. The main view's places for the band, the status column, the month
// grid and the ITC window are named below; what fills them reads the hub's facts.
GstThemed {
    id: screen
    objectName: "gstDownloadScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale

    GstDownloadScreenState { id: viewState }
    // The panels, tiles, band, month grid and ITC window, worked out from the hub's facts.
    GstHubParts { id: parts; objectName: "gstHubParts"; hub: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    WsSpinner {
        objectName: "gstHubBooting"
        visible: viewState.page === GstDownloadScreenState.Booting
        anchors.centerIn: parent
        width: 28
        height: 28
    }

    GstHubHeader {
        id: header
        backOnly: viewState.page === GstDownloadScreenState.Booting
        width: parent.width
        height: implicitHeight
        hub: viewState
    }

    Item {
        id: body
        visible: viewState.page !== GstDownloadScreenState.Booting
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        GstHubCentered {
            objectName: "gstHubEngineDown"
            visible: viewState.page === GstDownloadScreenState.EngineDown
            anchors.fill: parent
            icon: viewState.centeredIcon
            tint: viewState.centeredColor
            title: viewState.centeredTitle
            text: viewState.centeredText
            detail: viewState.centeredDetail
            buttonLabel: viewState.centeredButton
            buttonActive: true
            onButtonTapped: viewState.tryAgain()
        }

        GstHubCentered {
            objectName: "gstHubNoCompany"
            visible: viewState.page === GstDownloadScreenState.NoCompany
            anchors.fill: parent
            icon: viewState.centeredIcon
            tint: viewState.centeredColor
            title: viewState.centeredTitle
            text: viewState.centeredText
            buttonLabel: viewState.centeredButton
            buttonActive: true
            onButtonTapped: viewState.addCompany()
            // An add whose company list could not be read says so here too.
            GstHubErrorNote {
                objectName: "gstHubNoCompanyError"
                visible: viewState.error !== ""
                width: parent.width
                text: viewState.error
                onClosed: viewState.dismissError()
            }
        }

        Flickable {
            id: main
            objectName: "gstHubMain"
            visible: viewState.page === GstDownloadScreenState.Company
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, content.height + 48)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Binding { target: viewState; property: "layoutWidth"; value: main.width }

            Column {
                id: content
                readonly property bool wide: viewState.wide
                width: Math.min(main.width - 48, wide ? 1500 : 760)
                x: (main.width - width) / 2
                y: 24

                // The band about files that could not be read, then 18.
                Column {
                    id: bandSlot
                    objectName: "gstHubBandSlot"
                    visible: viewState.unreadableFiles > 0
                    width: parent.width
                    bottomPadding: 18
                    GstIncompletePortalBand { width: parent.width; texts: parts.band }
                }

                // The action column (6 shares) beside the status column (5 shares), or one over the other.
                Item {
                    id: columns
                    objectName: "gstHubColumns"
                    width: parent.width
                    height: content.wide ? Math.max(actionColumn.height, statusColumn.height)
                                         : actionColumn.height + 22 + statusColumn.height
                    Column {
                        id: actionColumn
                        objectName: "gstHubActionColumn"
                        width: content.wide ? (columns.width - 22) * 6 / 11 : columns.width
                        spacing: 22
                        GstHubPicker {
                            width: parent.width
                            hub: viewState
                        }
                        GstHubTiles {
                            visible: parts.showsTiles
                            width: parent.width
                            tile: parts.featureTile
                            openBooksMatch: function() { parts.openBooksMatch() }
                            openRegister: function() { parts.openRegister() }
                            openReconciliation: function() { parts.openReconciliation() }
                        }
                    }
                    Column {
                        id: statusColumn
                        objectName: "gstHubStatusColumn"
                        x: content.wide ? actionColumn.width + 22 : 0
                        y: content.wide ? 0 : actionColumn.height + 22
                        width: content.wide ? (columns.width - 22) * 5 / 11 : columns.width
                        spacing: 22
                        GstStatusColumn {
                            width: parent.width
                            column: parts.statusColumn
                            openSupplier: function(index) { parts.openRegisterForSupplier(index) }
                        }
                    }
                }

                // The month grid and the ITC window, when there is anything to show.
                Item {
                    id: insights
                    objectName: "gstHubInsights"
                    visible: viewState.hasMonthStats || viewState.hasItcYears
                    width: parent.width
                    height: visible ? 22 + (content.wide ? Math.max(monthGridSlot.height, itcSlot.height)
                                                         : monthGridStrip.height + (itcSlot.visible ? 16 + itcSlot.height : 0))
                                    : 0
                    Flickable {
                        id: monthGridStrip
                        objectName: "gstHubMonthGridStrip"
                        y: 22
                        width: content.wide ? monthGridSlot.width : parent.width
                        height: monthGridSlot.height
                        contentWidth: monthGridSlot.width
                        interactive: !content.wide && contentWidth > width
                        clip: !content.wide
                        flickableDirection: Flickable.HorizontalFlick
                        Column {
                            id: monthGridSlot
                            objectName: "gstHubMonthGridSlot"
                            visible: viewState.hasMonthStats
                            GstMonthGrid { grid: parts.monthGrid }
                        }
                    }
                    Column {
                        id: itcSlot
                        objectName: "gstHubItcWindowSlot"
                        visible: viewState.hasItcYears
                        x: content.wide ? (monthGridSlot.visible && monthGridSlot.width > 0 ? monthGridSlot.width + 22 : 0) : 0
                        y: content.wide ? 22 : 22 + monthGridStrip.height + 16
                        width: parent.width - x
                        GstItcWindow {
                            width: parent.width
                            itc: parts.itcWindow
                            openYear: function(financialYear) { parts.openRegisterForYear(financialYear) }
                        }
                    }
                }
            }
        }
    }
}
