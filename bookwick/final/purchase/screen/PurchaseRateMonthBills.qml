pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Purchase

// One month of an item's purchase rate: its days, its weighted rate and each bill, a bill opening its voucher.
// The page draws in the app theme.
Rectangle {
    id: screen
    objectName: "purchaseRateMonthBills"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemName
    property string month
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property var pg: viewState.page
    color: c.page
    focus: true

    Keys.onEscapePressed: (event) => { event.accepted = true; Navigator.back() }
    Keys.onBackPressed: (event) => { event.accepted = true; Navigator.back() }

    PurchaseRateMonthBillsState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemName: itemName,
                                            month: month, call: call })
    Component.onDestruction: viewState.close()

    component Line: StyledText {
        width: parent ? parent.width : 0
        role: "reportBody"; context: screen.ctx
        visible: text !== ""
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        Rectangle {
            id: backButton
            objectName: "backButton"
            x: 8; anchors.verticalCenter: parent.verticalCenter
            implicitWidth: backText.implicitWidth + 28; implicitHeight: 40
            width: implicitWidth; height: implicitHeight
            radius: 8; color: "transparent"; border.color: screen.c.accent
            Accessible.name: "Back"
            StyledText { id: backText; anchors.centerIn: parent; role: "reportAction"; context: screen.ctx; tint: screen.c.accent; text: "‹ Back" }
            MouseArea { anchors.fill: parent; onClicked: Navigator.back() }
        }
        StyledText {
            objectName: "purchase-rate-month-title"
            anchors.left: backButton.right; anchors.leftMargin: 8
            anchors.right: parent.right; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; context: screen.ctx
            text: "Purchase vouchers"
            elide: Text.ElideRight
        }
    }

    Flickable {
        id: body
        anchors.top: bar.bottom; anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16; y: 16
            width: body.width - 32
            spacing: 10
            Line { text: viewState.companyName }
            StyledText { width: parent.width; role: "reportTitle"; context: screen.ctx; text: viewState.itemName; wrapMode: Text.Wrap }
            Line { objectName: "purchase-rate-month-dates"; text: screen.pg.dates || "" }
            StyledText { objectName: "purchase-rate-month-rate"; width: parent.width; role: "reportHero"; context: screen.ctx
                         size: screen.width < 360 ? 27 : 34; text: screen.pg.rate || ""; wrapMode: Text.Wrap }
            Line { role: "caption"; text: "Weighted purchase rate · before GST" }
            Line { text: screen.pg.message || "" }
            ProgressBar { objectName: "purchase-rate-month-progress"; width: parent.width; indeterminate: true; visible: viewState.opening }
            Line { objectName: "purchase-rate-month-error"; text: viewState.error }
            Line { objectName: "purchase-rate-month-empty"; text: screen.pg.empty || "" }
            Repeater {
                model: screen.pg.bills || []
                delegate: Rectangle {
                    id: billCard
                    required property var modelData
                    objectName: modelData.key
                    width: column.width
                    height: billColumn.implicitHeight + 24
                    radius: 12
                    color: screen.c.card
                    border.color: screen.c.border
                    Column {
                        id: billColumn
                        x: 12; y: 12; width: parent.width - 24; spacing: 2
                        StyledText { width: parent.width; role: "reportName"; context: screen.ctx; text: billCard.modelData.supplier; wrapMode: Text.Wrap }
                        StyledText { width: parent.width; role: "reportMetric"; context: screen.ctx; text: billCard.modelData.rate; wrapMode: Text.Wrap }
                        Line { role: "caption"; text: billCard.modelData.message }
                        Line { role: "caption"; text: billCard.modelData.quantity }
                        Line { role: "caption"; text: billCard.modelData.date }
                        StyledText { width: parent.width; role: "reportAction"; context: screen.ctx; tint: screen.c.accent; text: billCard.modelData.voucher }
                    }
                    MouseArea { anchors.fill: parent; enabled: !viewState.opening; onClicked: viewState.openBill(billCard.modelData.index) }
                }
            }
        }
    }
}
