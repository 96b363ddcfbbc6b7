pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The bills (or entries) of one ageing band, for one supplier or the whole band.
Rectangle {
    id: page
    objectName: "payablesEntriesScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string band
    property string ledgerGuid
    property string supplier
    property string words
    property string method
    property string clock
    property string note
    property bool showSupplierAgeing
    property bool settled
    property var givenRows
    property var givenAmount
    property var givenBillCount
    property var rpc
    property var call
    color: AppColors.page
    PayablesEntriesState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, asOn: asOn, band: band,
                 ledgerGuid: ledgerGuid, supplier: supplier, words: words, method: method, clock: clock,
                 note: note, showSupplierAgeing: showSupplierAgeing, settled: settled, givenRows: givenRows,
                 givenAmount: givenAmount, givenBillCount: givenBillCount, rpc: rpc, call: call }
    }
    property bool opened: false
    Component.onCompleted: { pageState.open(inputs()); opened = true }
    // The host's new inputs: the state compares them and reads again only when they differ.
    onCompanyGuidChanged: if (opened) pageState.setInputs(inputs())
    onAsOnChanged: if (opened) pageState.setInputs(inputs())
    onLedgerGuidChanged: if (opened) pageState.setInputs(inputs())
    onBandChanged: if (opened) pageState.setInputs(inputs())
    onMethodChanged: if (opened) pageState.setInputs(inputs())
    onClockChanged: if (opened) pageState.setInputs(inputs())
    onGivenRowsChanged: if (opened) pageState.setInputs(inputs())
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "payablesEntriesTitle" }
}
