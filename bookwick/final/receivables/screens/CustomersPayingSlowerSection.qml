pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables
import Velmora.Final.CustomerKit

// Customers paying slower or faster: the count and its basis, then each customer's earlier and recent days
// to pay and his balance on a card that opens his payment speed. The state reads, checks and words.
//   companyGuid, companyName, fromDate / fromYmd, toDate / toYmd, rpc / call / api, faster; or properties,
//   a map of the same (the Question Bank's frame hands one).
OnbCard {
    id: section
    objectName: "customers-paying-" + viewState.direction
    property alias screenState: viewState
    property var properties: null
    property string companyGuid
    property string companyName
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property var rpc
    property var call
    property var api
    property bool faster
    readonly property bool stacked: 14 * AppTypography.scale > 19.6

    CustomersPayingSlowerSectionState { id: viewState }
    PageDialogHost { page: section; screenState: viewState }
    function inputs() {
        if (properties) return properties
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd, toDate: toDate || toYmd,
                 rpc: rpc, call: call, api: api, faster: faster }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onCompanyNameChanged: if (_opened) viewState.open(inputs())
    onFromDateChanged: if (_opened) viewState.open(inputs())
    onToDateChanged: if (_opened) viewState.open(inputs())
    onFasterChanged: if (_opened) viewState.open(inputs())
    onPropertiesChanged: if (_opened) viewState.open(inputs())

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    Column {
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(44, titleText.implicitHeight)
            StyledText {
                id: titleText
                objectName: "paying-title"
                width: parent.width - (info.visible ? info.width + 4 : 0)
                anchors.verticalCenter: parent.verticalCenter
                role: "reportSection"
                wrapMode: Text.Wrap
                text: viewState.title
            }
            Item {
                id: info
                objectName: "paying-info"
                visible: viewState.informationShown
                x: parent.width - width
                width: 44
                height: 44
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
                VTapArea { Accessible.name: "How this comparison works"; onTapped: viewState.information(); HoverHandler { id: infoHover } }
                VToolTip { text: "How this comparison works"; visible: infoHover.hovered; delay: 500 }
            }
        }

        Column {
            objectName: "paying-loading"
            visible: viewState.phase === CustomersPayingSlowerSectionState.Loading
            width: parent.width
            spacing: 6
            ProgressBar { indeterminate: true; width: parent.width }
            Line { role: "caption"; text: "Reading payment history…" }
        }
        RetryPrompt {
            objectName: "paying-failed"
            visible: viewState.phase === CustomersPayingSlowerSectionState.Failed
            width: parent.width
            text: "Payment history could not be read."
            textName: "paying-failed-text"
            actionName: "paying-retry"
            onRetried: viewState.retry()
        }
        Line {
            objectName: "paying-reason"
            visible: viewState.phase === CustomersPayingSlowerSectionState.Unavailable && text !== ""
            text: viewState.reason
        }
        Column {
            objectName: "paying-summary"
            visible: viewState.phase === CustomersPayingSlowerSectionState.Ready
            width: parent.width
            spacing: 4
            Flow {
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: viewState.count + " customers"
                StyledText { objectName: "paying-count"; role: "reportHero"; text: viewState.count }
                StyledText { role: "reportBody"; text: "customers"; height: parent.children[0].height; verticalAlignment: Text.AlignBottom; bottomPadding: 6 }
            }
            Repeater {
                model: viewState.lines
                Line {
                    required property int index
                    required property string modelData
                    objectName: "paying-line-" + index
                    role: "caption"
                    text: modelData
                }
            }
        }

        Repeater {
            model: viewState.rows
            Rectangle {
                id: row
                required property string rowKey
                required property string ledgerGuid
                required property string name
                required property string change
                required property string earlier
                required property string recent
                required property string balanceLabel
                required property real amount
                required property string sample
                objectName: rowKey
                width: parent.width
                height: rowColumn.implicitHeight + 24
                radius: 12
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                Column {
                    id: rowColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(nameText.implicitHeight, 20)
                        Line { id: nameText; width: parent.width - 24; role: "rowName"; text: row.name }
                        StyledText { x: parent.width - width; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
                    }
                    Line { objectName: row.rowKey + "-change"; visible: row.change !== ""; text: row.change }
                    Grid {
                        width: parent.width
                        columns: 2
                        columnSpacing: 12
                        Column {
                            width: (rowColumn.width - 12) / 2
                            Line { role: "caption"; text: "Earlier" }
                            Line { objectName: row.rowKey + "-earlier"; role: "reportMetric"; text: row.earlier }
                        }
                        Column {
                            width: (rowColumn.width - 12) / 2
                            Line { role: "caption"; text: "Recent" }
                            Line { objectName: row.rowKey + "-recent"; role: "reportMetric"; text: row.recent }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Line { objectName: row.rowKey + "-balance"; width: section.stacked ? parent.width : implicitWidth; role: "caption"; text: row.balanceLabel }
                        CustomerLedgerMoney {
                            objectName: row.rowKey + "-amount"
                            amount: row.amount
                            signedAmount: true
                        }
                    }
                    Line { role: "caption"; text: row.sample }
                    Line { role: "caption"; text: "Balance includes GST" }
                }
                VTapArea { Accessible.name: row.name; onTapped: viewState.openCustomer(row.ledgerGuid) }
            }
        }

        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: viewState.direction + "-load-more"
            visible: viewState.loadMoreLabel !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: viewState.loadMoreLabel
            onTapped: viewState.loadMore()
        }
    }
}
