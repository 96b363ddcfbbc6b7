pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// What falls due for payment to suppliers in a window of payment dates, and what lies outside it.
Rectangle {
    id: page
    objectName: "paymentsDueScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string asOnYmd
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property var rpc
    property var call
    property var api
    color: AppColors.page
    PaymentsDueState { id: pageState; layoutWidth: frame.bodyWidth - 32; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    Component.onCompleted: pageState.open({ companyGuid: companyGuid, companyName: companyName, asOn: asOn, asOnYmd: asOnYmd,
                                            ledgerGuid: ledgerGuid, fromYmd: fromYmd, toYmd: toYmd, rpc: rpc, call: call, api: api })
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "paymentsDueTitle" }
}
