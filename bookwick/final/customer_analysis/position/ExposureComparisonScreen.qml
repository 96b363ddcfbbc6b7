pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerPosition

// "Open exposure": the customer's open bills at the latest and the earlier date, split into overdue, small
// balances, not overdue, due now and unassessed.
//   reply (JSON text), customerName, companyGuid, companyName, rpc.
Rectangle {
    id: screen
    objectName: "exposureComparisonScreen"
    property alias screenState: viewState
    property string reply
    property string customerName
    property string companyGuid
    property string companyName
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    ExposureComparisonState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ reply: reply, customerName: customerName, companyGuid: companyGuid,
                                            companyName: companyName, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    PageBar { id: bar; look: QbLooks.bar; title: "Open exposure"; titleName: "open-exposure-title"; titleLines: 2 }

    Flickable {
        objectName: "open-exposure-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        contentHeight: body.height + 40
        Column {
            id: body
            x: screen.bodyX
            y: 16
            width: screen.bodyWidth
            spacing: 12
            StyledText { role: "title"; width: parent.width; wrapMode: Text.Wrap; text: viewState.customerName }
            Item { width: 1; height: 6 }
            ExposureCard { objectName: "open-exposure-latest"; figures: viewState.latestCard; latestCard: true }
            ExposureCard {
                objectName: "open-exposure-earlier"
                visible: viewState.comparable
                figures: viewState.earlierCard
                latestCard: false
            }
            Rectangle {
                objectName: "open-exposure-no-history"
                visible: !viewState.comparable
                width: parent.width
                height: noHistory.implicitHeight + 32
                radius: 16
                color: AppColors.card
                StyledText { id: noHistory; x: 16; y: 16; role: "title"; text: "Earlier · No customer history" }
            }
        }
    }

    component ExposureCard: Rectangle {
        id: card
        property var figures: ({})
        property bool latestCard: true
        width: parent ? parent.width : 0
        height: cardColumn.height + 32
        radius: 16
        color: AppColors.card
        Column {
            id: cardColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 0
            StyledText { role: "labelStrong"; width: parent.width; wrapMode: Text.Wrap; text: card.figures.title || "" }
            Item { width: 1; height: 12 }
            StyledText { role: "hero"; text: card.figures.compact || "" }
            StyledText { role: "caption"; text: card.figures.exact || "" }
            Item { width: 1; height: 9 }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Item { width: 1; height: 8 }
            AmountRow { label: "Overdue for follow-up"; value: card.figures.overdue || "" }
            Item {
                objectName: "small-balances-" + (card.latestCard ? "Latest" : "Earlier")
                visible: !!card.figures.smallShown
                width: parent.width
                height: visible ? 48 : 0
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    role: "label"; color: AppColors.accent
                    text: "Small balances"
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    StyledText { role: "labelStrong"; text: card.figures.small || "" }
                    StyledText { role: "caption"; size: 18; text: "›" }
                }
                VTapArea { Accessible.name: "Small balances"; onTapped: viewState.openSmallBalances(card.latestCard) }
            }
            AmountRow { label: "Not overdue"; value: card.figures.notDue || "" }
            AmountRow { visible: !!card.figures.dueNowShown; label: "Of which: due now"; value: card.figures.dueNow || "" }
            AmountRow {
                visible: !!card.figures.unassessedShown
                label: "Due basis not available"
                value: card.figures.unassessed || ""
            }
        }
    }

    component AmountRow: Item {
        property string label
        property string value
        width: parent ? parent.width : 0
        height: visible ? Math.max(36, labelText.implicitHeight + 12) : 0
        StyledText {
            id: labelText
            width: parent.width - valueText.width - 12
            anchors.verticalCenter: parent.verticalCenter
            role: "caption"; wrapMode: Text.Wrap
            text: parent.label
        }
        StyledText {
            id: valueText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            role: "labelStrong"
            text: parent.value
        }
    }
}
