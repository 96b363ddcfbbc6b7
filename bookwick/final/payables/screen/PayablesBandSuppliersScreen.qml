pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The suppliers of one ageing band, with chips to move to another band in place.
Rectangle {
    id: page
    objectName: "payablesBandSuppliersScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string band
    property string words
    property string method
    property string clock
    property var bands
    property var rpc
    property var call
    color: AppColors.page
    PayablesBandSuppliersState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, asOn: asOn, band: band, words: words,
                 method: method, clock: clock, bands: bands, rpc: rpc, call: call }
    }
    property bool opened: false
    Component.onCompleted: { pageState.open(inputs()); opened = true }
    // The host's new inputs: the state compares them and reads again only when they differ.
    onCompanyGuidChanged: if (opened) pageState.setInputs(inputs())
    onAsOnChanged: if (opened) pageState.setInputs(inputs())
    onBandChanged: if (opened) pageState.setInputs(inputs())
    onMethodChanged: if (opened) pageState.setInputs(inputs())
    onClockChanged: if (opened) pageState.setInputs(inputs())
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "payablesBandTitle" }
}
