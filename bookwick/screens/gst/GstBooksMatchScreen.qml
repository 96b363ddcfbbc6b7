import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// Books vs Portal: the app bar with its actions, then the loading view, a blocking card, or the header,
// key figures, tabs and the summary or the row list with the status bar; the row drawer over the result.
Item {
    id: screen
    objectName: "gstBooksMatchScreen"
    property string companyId: ""
    property bool autoStart: true
    property alias screenState: viewState
    readonly property real s: AppTypography.scale

    GstBooksMatchScreenState { id: viewState; companyId: screen.companyId; onLeaveRequested: Navigator.back() }
    GstBvpRowsView { id: rows; objectName: "bvp-rows"; screen: viewState; compact: screen.width < 1280 }
    GstBvpFrameView { id: frame; objectName: "bvp-frame"; screen: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: {
        viewState.setShown(true)
        if (autoStart) frame.start()
    }

    // Only the page on top takes the keys: a page under it keeps its own, unseen.
    Shortcut { sequences: ["Esc", "Alt+Left"]; enabled: screen.visible && !rows.drawerOpen; onActivated: Navigator.back() }

    Rectangle { anchors.fill: parent; color: AppColors.background }
    // The mouse's back button leaves too.
    TapHandler { acceptedButtons: Qt.BackButton; onTapped: Navigator.back() }

    GstThemed {
        anchors.fill: parent

        Item {
            anchors.fill: parent

            Rectangle {
                id: bar
                objectName: "bvp-app-bar"
                width: parent.width
                height: barFlow.implicitHeight + 16
                color: frame.panelColor()
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: frame.borderColor() }
                Flow {
                    id: barFlow
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 6
                    Item {
                        id: back
                        objectName: "bvp-back"
                        width: 36
                        height: 36
                        activeFocusOnTab: true
                        Rectangle { anchors.fill: parent; radius: 6; color: "transparent"; border.width: back.activeFocus ? 2 : 0; border.color: frame.ink(7) }
                        WsIcon { anchors.centerIn: parent; name: "arrow-back"; size: 20; color: frame.ink(1) }
                        TapHandler { onTapped: Navigator.back() }
                        Keys.onReturnPressed: Navigator.back()
                    }
                    VText {
                        height: 36
                        verticalAlignment: Text.AlignVCenter
                        text: "Books vs Portal"
                        font.pixelSize: 18 * screen.s
                        font.weight: Font.DemiBold
                        color: frame.ink(1)
                        rightPadding: 16
                    }
                    VButton {
                        objectName: "bvp-data-issues"
                        role: VButton.Text
                        look: GstLooks.link
                        visible: frame.appBar.dataIssues !== ""
                        text: frame.appBar.dataIssues
                        color: frame.ink(5)
                        onTapped: frame.showDataQuality()
                    }
                    VButton {
                        objectName: "bvp-ledgers"
                        role: VButton.Text
                        look: frame.appBar.ledgerWarns ? GstLooks.strongLink : GstLooks.link
                        visible: frame.appBar.ledgerLabel !== ""
                        text: frame.appBar.ledgerLabel
                        color: frame.ink(frame.appBar.ledgerWarns ? 5 : 2)
                        onTapped: frame.act(frame.appBar.ledgerAction)
                    }
                    VText {
                        objectName: "bvp-ledger-message"
                        visible: frame.appBar.ledgerMessage !== ""
                        width: Math.min(360, implicitWidth)
                        height: 36
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: frame.appBar.ledgerMessage
                        font.pixelSize: 11.5 * screen.s
                        color: frame.ink(4)
                    }
                    VButton {
                        objectName: "bvp-decisions"
                        role: VButton.Text
                        look: GstLooks.link
                        visible: frame.appBar.decisions !== ""
                        text: frame.appBar.decisions
                        color: frame.ink(5)
                        onTapped: frame.act(9)
                    }
                    VComboBox {
                        objectName: "bvp-year"
                        visible: frame.appBar.yearsShown
                        enabled: frame.appBar.yearsEnabled
                        model: frame.years
                        currentIndex: Array.from(frame.years).indexOf(frame.fy)
                        onActivated: (index) => frame.chooseYear(textAt(index))
                    }
                    Item {
                        objectName: "bvp-export"
                        width: 36
                        height: 36
                        enabled: frame.appBar.exportEnabled
                        opacity: enabled ? 1 : 0.4
                        activeFocusOnTab: true
                        Rectangle { anchors.fill: parent; radius: 6; color: "transparent"; border.width: parent.activeFocus ? 2 : 0; border.color: frame.ink(7) }
                        WsIcon { visible: !frame.appBar.exporting; anchors.centerIn: parent; name: "download"; size: 20; color: frame.ink(1) }
                        WsSpinner { visible: frame.appBar.exporting; anchors.centerIn: parent; width: 18; height: 18 }
                        HoverHandler { id: exportHover }
                        TapHandler { onTapped: frame.exportExcel() }
                        Keys.onReturnPressed: frame.exportExcel()
                        VToolTip { text: "Export all buckets to Excel"; visible: exportHover.hovered }
                    }
                    Item {
                        objectName: "bvp-recheck"
                        width: 36
                        height: 36
                        enabled: frame.appBar.recheckEnabled
                        opacity: enabled ? 1 : 0.4
                        activeFocusOnTab: true
                        Rectangle { anchors.fill: parent; radius: 6; color: "transparent"; border.width: parent.activeFocus ? 2 : 0; border.color: frame.ink(7) }
                        WsIcon { anchors.centerIn: parent; name: "refresh"; size: 20; color: frame.ink(1) }
                        HoverHandler { id: recheckHover }
                        TapHandler { onTapped: frame.recheck() }
                        Keys.onReturnPressed: frame.recheck()
                        VToolTip { text: "Recheck"; visible: recheckHover.hovered }
                    }
                }
            }

            Item {
                id: body
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                Column {
                    objectName: "bvp-loading"
                    visible: frame.body === 0
                    anchors.centerIn: parent
                    width: Math.min(520, parent.width - 32)
                    spacing: 12
                    WsSpinner { anchors.horizontalCenter: parent.horizontalCenter; width: 28; height: 28 }
                    VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: frame.progress; font.pixelSize: 13 * screen.s; color: frame.ink(2) }
                }

                BvpBlockingCard {
                    visible: frame.body === 1
                    anchors.fill: parent
                    frame: frame
                    rows: rows
                }

                // The result: on a short window the header, tiles and tabs scroll away with the body under them.
                Flickable {
                    id: result
                    objectName: "bvp-result"
                    visible: frame.body >= 2
                    anchors.top: parent.top
                    anchors.bottom: status.visible ? status.top : parent.bottom
                    width: parent.width
                    readonly property real headTop: header.height + 10 + (kpis.visible ? kpis.height + 10 : 0) + (tabs.visible ? tabs.height + 10 : 0) + 8
                    readonly property bool scrolls: height - headTop < 360
                    contentHeight: headTop + main.height
                    interactive: scrolls
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    BvpHeader {
                        id: header
                        x: 12
                        y: 10
                        width: parent.width - 24
                        frame: frame
                        rows: rows
                        full: frame.body >= 4 && !frame.refused
                        qualified: frame.body >= 4
                    }
                    BvpKpiBand {
                        id: kpis
                        visible: frame.body >= 4
                        anchors.top: header.bottom
                        anchors.topMargin: 10
                        x: 12
                        width: parent.width - 24
                        frame: frame
                        rows: rows
                    }
                    BvpTabs {
                        id: tabs
                        visible: frame.body >= 4
                        anchors.top: kpis.visible ? kpis.bottom : header.bottom
                        anchors.topMargin: 10
                        width: parent.width
                        rows: rows
                    }
                    Item {
                        id: main
                        y: result.headTop
                        width: parent.width
                        height: result.scrolls ? Math.max(360, result.height - 8) : result.height - result.headTop
                        BvpBlockingCard { visible: frame.body >= 2 && frame.body <= 4; anchors.fill: parent; frame: frame; rows: rows }
                        BvpSummaryTab { visible: frame.body === 5; anchors.fill: parent; frame: frame; rows: rows }
                        BvpGrid { visible: frame.body === 6; x: 12; width: parent.width - 24; height: parent.height; rows: rows }
                    }
                }
                BvpStatusBar {
                    id: status
                    visible: frame.body >= 4
                    anchors.bottom: parent.bottom
                    width: parent.width
                    frame: frame
                }

                Rectangle { anchors.fill: parent; visible: rows.drawerOpen; color: AppColors.gstDrawerShade; opacity: 0.25
                    TapHandler { onTapped: rows.closeDrawer() }
                }
                BvpDrawer { anchors.right: parent.right; width: Math.min(480, parent.width); height: parent.height; rows: rows }
            }
        }
    }
}
