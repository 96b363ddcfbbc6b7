pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.DashboardCards
import Velmora.Final.Expenses

// The phone home's top expenses: the biggest heads of the period as booked, three at a time, and the way
// into the expenses dashboard. The state decides; this lays out.
//   companyGuid, companyName, fromYmd, toYmd (from the home dashboard).
HomeMoneyCard {
    id: card
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property alias cardState: viewState
    padding: 0

    HomeExpensesCardState {
        id: viewState
        textScale: AppTypography.scale
    }
    function pushInputs() { viewState.setInputs(companyGuid, companyName, fromYmd, toYmd) }
    property bool completed: false
    onCompanyGuidChanged: if (completed) pushInputs()
    onCompanyNameChanged: if (completed) pushInputs()
    onFromYmdChanged: if (completed) pushInputs()
    onToYmdChanged: if (completed) pushInputs()
    Component.onCompleted: { completed = true; pushInputs() }
    Component.onDestruction: viewState.close()

    Item {
        objectName: "home-money-expenses"
        width: parent.width
        implicitHeight: inner.implicitHeight + 24
        Column {
            id: inner
            y: 16
            width: parent.width
            HomeMoneyCardTitle {
                objectName: "home-expenses-title"
                x: 20
                width: parent.width - 40
                title: "Top expenses"
            }
            Note {
                objectName: "home-expenses-subtitle"
                text: viewState.subtitle
            }
            HomeUspSkeleton {
                objectName: "home-expenses-skeleton"
                visible: viewState.body === HomeExpensesCardState.Loading
                x: 20
                width: parent.width - 40
                implicitHeight: 150
            }
            Note {
                objectName: "home-expenses-message"
                visible: text.length > 0
                text: viewState.message
            }
            RetryAction {
                objectName: "home-expenses-retry"
                visible: viewState.body === HomeExpensesCardState.Failed
                x: 20
                onRetried: viewState.retry()
                // The link look: the strong label, underlined, the whole padded line pressable.
                font: AppTypography.style("labelStrong", AppTypography.context).font
                color: AppTypography.style("labelStrong", AppTypography.context).color
                padding: 0
                minHeight: 0
                Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
            }
            Repeater {
                // Three more a tap: the heads the answer gives.
                model: viewState.body === HomeExpensesCardState.Rows ? viewState.rows : null
                delegate: Item {
                    id: head
                    required property string key
                    required property string barKey
                    required property string name
                    required property string amount
                    required property bool negative
                    required property real fraction
                    objectName: key
                    width: inner.width
                    implicitHeight: block.implicitHeight + 20
                    Column {
                        id: block
                        x: 20
                        y: 8
                        width: parent.width - 40
                        spacing: 4
                        Item {
                            width: parent.width
                            height: viewState.stacked ? nameText.implicitHeight + amountText.implicitHeight + 2
                                                      : Math.max(nameText.implicitHeight, amountText.implicitHeight)
                            VText {
                                id: nameText
                                width: viewState.stacked ? parent.width : parent.width - amountText.implicitWidth - 12
                                wrapMode: Text.Wrap
                                font: AppTypography.companyName.font
                                color: AppTypography.companyName.color
                                text: head.name
                            }
                            VText {
                                id: amountText
                                x: viewState.stacked ? 0 : parent.width - implicitWidth
                                y: viewState.stacked ? nameText.implicitHeight + 2 : 0
                                font.pixelSize: 13 * AppTypography.scale
                                font.weight: Font.DemiBold
                                color: AppTypography.companyName.color
                                text: head.amount
                            }
                        }
                        VText {
                            objectName: "home-expense-credits"
                            visible: head.negative
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.pixelSize: 12 * AppTypography.scale
                            lineHeight: 1.4
                            color: AppTypography.itemSubtitle.color
                            text: "Credits exceed debits"
                        }
                        Item { width: 1; height: 4 }
                        ProgressBar {
                            objectName: head.barKey
                            width: parent.width
                            height: 5
                            from: 0
                            to: 1
                            value: Math.min(1, Math.max(0, head.fraction))
                            background: Rectangle { radius: 4; color: AppColors.track }
                            contentItem: Item {
                                Rectangle {
                                    width: parent.width * Math.min(1, Math.max(0, head.fraction))
                                    height: parent.height
                                    radius: 4
                                    color: AppColors.base(OnbKit.Expense)
                                }
                            }
                        }
                    }
                }
            }
            OnbTextAction {
                objectName: "home-expenses-more"
                visible: viewState.moreShown
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Load more"
                onTapped: viewState.loadMore()
            }
            OnbTextAction {
                objectName: "home-expenses-less"
                visible: viewState.lessShown
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Show top 3"
                onTapped: viewState.showTopThree()
            }
            HomeMoneyDivider { indent: 68 }
            OnbTextAction {
                objectName: "home-expenses-explore"
                x: 12
                label: "Explore expenses →"
                onTapped: viewState.explore()
            }
        }
    }

    component Note: VText {
        x: 20
        width: parent ? parent.width - 40 : 0
        topPadding: 8
        bottomPadding: 12
        wrapMode: Text.Wrap
        font.pixelSize: 12 * AppTypography.scale
        lineHeight: 1.4
        color: AppTypography.itemSubtitle.color
    }
}
