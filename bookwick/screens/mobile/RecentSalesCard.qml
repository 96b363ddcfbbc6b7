pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.WorkspaceKit

// "Recent sales": the newest sale bills of the period with their invoice values, three first and more on
// request; a tap on a bill that can be opened shows its page.
Rectangle {
    id: card
    objectName: "recent-sales-card"
    property PhoneSalesDashboardState pageState: null
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property alias cardState: st
    readonly property real s: AppTypography.scale
    radius: 16
    color: AppColors.surface
    border.color: AppColors.line
    implicitHeight: body.implicitHeight + 32

    RecentSalesCardState { id: st }
    function feed() { if (fromYmd !== "" && toYmd !== "") st.setInputs(companyGuid, companyName, fromYmd, toYmd) }
    onCompanyGuidChanged: feed()
    onFromYmdChanged: feed()
    onToYmdChanged: feed()
    Component.onCompleted: {
        if (pageState) pageState.serve(st)
        st.setShown(true)
        feed()
    }
    Component.onDestruction: st.setShown(false)

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8
        VText {
            text: "Recent sales"
            font.pixelSize: 16 * card.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            width: parent.width
            text: st.line
            wrapMode: Text.Wrap
            font.pixelSize: 12 * card.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "recent-sales-status"
            visible: st.body !== RecentSalesCardState.Rows
            width: parent.width
            text: st.emptyText
            wrapMode: Text.Wrap
            font.pixelSize: 14 * card.s
            color: AppColors.textSecondary
        }
        RetryAction {
            objectName: "recent-sales-retry"
            visible: st.body === RecentSalesCardState.Failed
            font.family: AppTypography.family
            font.pixelSize: 14 * AppTypography.scale
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
            fill: AppColors.surface
            borderColor: AppColors.divider
            borderWidth: 1
            radius: 10
            padding: 16
            minHeight: 0
            height: Math.max(44, implicitHeight + 4)
            onRetried: st.retry()
        }
        Repeater {
            model: st.rows
            delegate: Item {
                id: itemDelegate
                required property int index
                required property string rowKey
                required property string title
                required property string caption
                required property string amount
                required property bool canOpen
                objectName: rowKey
                width: body.width
                height: Math.max(56, col.implicitHeight + 16)
                Rectangle { visible: itemDelegate.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                Column {
                    id: col
                    width: parent.width - figure.width - 40
                    anchors.verticalCenter: parent.verticalCenter
                    VText { width: parent.width; text: itemDelegate.title; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; font.pixelSize: 14 * card.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                    VText { width: parent.width; text: itemDelegate.caption; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; font.pixelSize: 12 * card.s; color: AppColors.textSecondary }
                }
                Item {
                    id: figure
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(amountText.implicitWidth, na.implicitWidth)
                    height: amountText.implicitHeight
                    VText { id: amountText; anchors.right: parent.right; visible: itemDelegate.amount !== ""; text: itemDelegate.amount; font.pixelSize: 14 * card.s; color: AppColors.textPrimary }
                    DataNaText { id: na; anchors.right: parent.right; visible: itemDelegate.amount === ""; font.pixelSize: 14 * card.s; color: AppColors.mutedText }
                }
                WsIcon { visible: itemDelegate.canOpen; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.mutedText }
                VTapArea { visible: itemDelegate.canOpen; enabled: itemDelegate.canOpen; onTapped: st.openRow(itemDelegate.index) }
            }
        }
        VButton {
            role: VButton.Secondary
            look: MobileLooks.salesOutlined
            objectName: "recent-sales-load-next"
            visible: st.body === RecentSalesCardState.Rows && st.hasMore
            width: parent.width
            active: !st.loadingMore
            text: st.loadingMore ? "Loading" : "Load more"
            onTapped: st.loadMore()
        }
    }
}
