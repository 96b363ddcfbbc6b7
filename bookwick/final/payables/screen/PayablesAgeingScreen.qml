pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The payables ageing page: the open bills of all creditors or one supplier by age band, the column-wise and
// row-wise views, the in-favour sheet and the drills. The band columns of the column-wise view move as one;
// a requested step animates over 180 ms.
Rectangle {
    id: page
    objectName: "payablesAgeingScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string ledgerGuid
    property string supplier
    property string method
    property string clock
    property var rpc
    property var call
    property var initialAnswer
    color: AppColors.page
    PayablesAgeingScreenState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    NumberAnimation { id: bandMove; target: pageState; property: "bandOffset"; duration: 180; easing.type: Easing.OutCubic }
    Connections {
        target: pageState
        function onScrollRequested(offset, animated) {
            bandMove.stop()
            if (animated && !OnbMotion.animationsOff) { bandMove.to = offset; bandMove.start() }
            else pageState.bandOffset = offset
        }
    }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, asOn: asOn, ledgerGuid: ledgerGuid,
                 supplier: supplier, method: method, clock: clock, rpc: rpc, call: call,
                 initialAnswer: initialAnswer }
    }
    property bool opened: false
    Component.onCompleted: { pageState.open(inputs()); opened = true }
    // The host's new inputs: the state compares them and reads again only when they differ.
    onCompanyGuidChanged: if (opened) pageState.setInputs(inputs())
    onAsOnChanged: if (opened) pageState.setInputs(inputs())
    onLedgerGuidChanged: if (opened) pageState.setInputs(inputs())
    onMethodChanged: if (opened) pageState.setInputs(inputs())
    onClockChanged: if (opened) pageState.setInputs(inputs())
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "payablesAgeingTitle" }
}
