pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The GST purchase bills unpaid more than 180 days after their book date, for review of their input credit.
Rectangle {
    id: page
    objectName: "itcUnpaidReviewScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string asOnYmd
    property string toYmd
    property string ledgerGuid
    property var rpc
    property var call
    property var api
    color: AppColors.page
    ItcUnpaidReviewState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, asOn: asOn, asOnYmd: asOnYmd, toYmd: toYmd, ledgerGuid: ledgerGuid,
                 rpc: rpc, call: call, api: api }
    }
    property bool opened: false
    Component.onCompleted: { pageState.open(inputs()); opened = true }
    Component.onDestruction: pageState.setShown(false)
    // The opener's new inputs: the state reads again only when they differ.
    onCompanyGuidChanged: if (opened) pageState.setInputs(inputs())
    onAsOnChanged: if (opened) pageState.setInputs(inputs())
    onLedgerGuidChanged: if (opened) pageState.setInputs(inputs())
    onRpcChanged: if (opened) pageState.setInputs(inputs())
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "itcUnpaidReviewTitle"
                         titleLines: 18 * AppTypography.scale > 25 ? 3 : 2 }
}
